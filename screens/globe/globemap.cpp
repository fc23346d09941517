/*
 * Keeps the globe's plots, its pin sprites and the marker on the chosen level. Init reads the
 * track's layout and picks the level, and CreatePins then builds the sprites from that layout and
 * the user's progress. Pins are remembered by sprite key and looked up afresh at each use. The
 * logic functions at the end are the sprites' own steps; CGlobeMap talks to them through the words
 * of their logic, where a dropping pin passes from waiting through drop start and falling to
 * resting.
 */
#include "screens/globe/globemap.h"

#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"

CGlobeMap g_GlobeMap;

namespace {

// Behaviour words of the pins and the marker.
enum : int { kWLandingY = 0, kWPlotX = 1, kWPin = 2, kWLevel = 3, kWFadeStart = 4 };
// The marker and the gift both use 5 without a clash, since each value is the state of a different
// logic.
enum : int { kMarkerRunning = 5, kGiftHidden = 5, kGiftFading = 6, kGiftResting = 7 };
constexpr int kGiftFadeMs = 750;

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}
CSpriteMgr* Sprites() { return Engine() ? Engine()->GetSpriteMgr() : nullptr; }

// Pin sets live outside the globe's folder and are loaded the first time a pin needs them.
CImageSet* PinSet(const char* pszName) {
  CResourceSets* pSets = Engine() ? Engine()->GetImageSets() : nullptr;
  if (!pSets) return nullptr;
  // A set already loaded is returned at once, so the archive is searched only while the set is
  // missing. The result stays null when neither place has it.
  if (CImageSet* p = pSets->Find(pszName)) return p;
  CRezDir* pDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(pszName) : nullptr;
  if (pDir) pSets->AddSet(pDir, pszName);
  return pSets->Find(pszName);
}

void Hide(CSprite* p) { p->m_dwDrawFlags |= kDrawHidden; }
void Show(CSprite* p) { p->m_dwDrawFlags &= ~kDrawHidden; }

}  // namespace

// The step is fixed per call and not scaled by time, and the last one is cut to the landing row.
// From -50 towards 213 a pin reaches 210 after 26 steps; the next would be 220, so it answers 213
// and landed.
int GlobePinFallStep(int y, int nLandingY, bool* pbLanded) {
  const int nNext = y + kPinDropStep;
  const bool bLanded = nNext >= nLandingY;
  if (pbLanded) *pbLanded = bLanded;
  return bLanded ? nLandingY : nNext;
}

void CGlobeMap::Init(CFenGuiMgr* pGui, bool bReveal) {
  m_pGui = pGui;
  m_bReveal = bReveal;
  m_ptShire = {500, 500};
  // Plots are zeroed before loading because LoadLayout changes nothing when the file is missing;
  // without this the previous track's cities would remain.
  for (int i = 0; i <= kMaxPlots; ++i) m_aPlots[i] = {0, 0}, m_aPinFrame[i] = 1;
  Clear();
  m_bDropNewPin = false;
  LoadLayout(g_nCurrentTrack);
  if (g_nLevel > GetNumLevelsOfTrack(g_nCurrentTrack)) g_nLevel = 1;
  // A passed track selects no level. Otherwise a reveal moves g_nLevel to the first open level,
  // while a plain visit keeps the level the player was on.
  if (g_CurrentUser.IsTrackPassed(g_nCurrentTrack)) {
    m_nSelectedLevel = -1;
  } else if (bReveal) {
    m_nSelectedLevel = g_nLevel = g_CurrentUser.GetFirstOpenLevel(g_nCurrentTrack);
  } else {
    m_nSelectedLevel = g_nLevel;
  }
}

void CGlobeMap::Clear() {
  if (Sprites()) {
    for (int i = 1; i <= kMaxPlots; ++i)
      if (CSprite* p = GetPin(i)) p->AddFlags(kSprRemove);
  }
  // The keys are forgotten after the loop above, which needs them to find the sprites.
  for (int& k : m_aPinSprites) k = kNoPin;
  m_nSelectedLevel = 1;
}

bool CGlobeMap::LoadLayout(int nTrack) {
  char szPath[96];
  std::snprintf(szPath, sizeof szPath, "Maps\\Tracks\\Track%i\\Globe\\Globe01.fif", nTrack);
  CFenInfo info;
  if (!LoadInfoFile(info, szPath)) return false;
  ReadLayout(info);
  return true;
}

void CGlobeMap::ReadLayout(const CFenInfo& info) {
  m_ptShire.x = info.GetIntWhere("ShirePlot", nullptr, nullptr, "xMap", 0, true);
  m_ptShire.y = info.GetIntWhere("ShirePlot", nullptr, nullptr, "yMap", 0, true);
  // Further plots than the globe has pins for are left out.
  const int n = info.GetIntWhere("Plots", nullptr, nullptr, "NumPlots", 0, true);
  // Plots count from 1 like the levels, so "Plot 1" fills entry 1 and entry 0 is not used.
  for (int i = 1; i <= n && i <= kMaxPlots; ++i) {
    char szType[24];
    std::snprintf(szType, sizeof szType, "Plot %i", i);
    m_aPlots[i].x = info.GetIntWhere(szType, nullptr, nullptr, "xMap", 0, true);
    m_aPlots[i].y = info.GetIntWhere(szType, nullptr, nullptr, "yMap", 0, true);
    m_aPinFrame[i] = info.GetIntWhere(szType, nullptr, nullptr, "dir", 1, true);
  }
}

// Draws the globe's background as well, so anything that belongs on top must be drawn after it.
// Levels with status 0 get no pin.
void CGlobeMap::CreatePins() {
  DrawSetFrameOnPages("GLOBE_SCREENS", g_nCurrentTrack, 512, 384, false);
  for (int i = 1; i <= kMaxPlots; ++i)
    if (g_CurrentUser.GetLevelStatus(g_nCurrentTrack, i) != 0) CreatePin(i);
}

CSprite* CGlobeMap::GetPin(int nLevel) const {
  if (nLevel < 1 || nLevel > kMaxPlots || m_aPinSprites[nLevel] == kNoPin || !Sprites()) return nullptr;
  return Sprites()->FindByKey(m_aPinSprites[nLevel]);
}

void CGlobeMap::CreatePin(int nLevel) {
  if (nLevel < 1 || nLevel > kMaxPlots) return;
  // The old pin goes and its slot is emptied before the early returns below, so a failure leaves
  // no key of a removed sprite.
  if (CSprite* pOld = GetPin(nLevel)) pOld->AddFlags(kSprRemove);
  m_aPinSprites[nLevel] = kNoPin;
  const POINT pt = m_aPlots[nLevel];
  if (pt.x < 0 || pt.y < 0 || !Sprites()) return;
  const int nStatus = g_CurrentUser.GetLevelStatus(g_nCurrentTrack, nLevel);
  const char* pszSet = nStatus == 1   ? "FIM_GLOBESCREEN_PINS_UNLOCKED"
                       : nStatus == 2 ? "FIM_GLOBESCREEN_PINS_NORMAL"
                                      : "FIM_GLOBESCREEN_PINS_EXPERT";
  // An unlocked pin rests on frame 0; the others take the frame the layout gives for their plot.
  const int nFrame = nStatus == 1 ? 0 : m_aPinFrame[nLevel];
  CImageSet* pSet = PinSet(pszSet);
  CImageFrame* pFrame = pSet ? pSet->GetFrame(nFrame) : nullptr;
  if (!pFrame) return;
  // Raised by half the frame's height: a plot at y 300 with a 40 px frame puts the pin at 280.
  const int y = pt.y - pFrame->GetHeight() / 2;
  CSprite* p = Sprites()->AddSpriteByLogicName(kGlobeGroupPin, pt.x, y, 15, "GlobePinLogic", 0);
  if (!p) return;
  p->SetImageSetPtr(pSet, nFrame);
  int* w = p->GetLogic()->m_anWords;
  w[kWLandingY] = y;
  w[kWPlotX] = pt.x;
  // A pin waits only when its level is unlocked and a drop was announced through m_bDropNewPin,
  // which must therefore be set before the pins are created. It is hidden at once so that it does
  // not show before its first logic step.
  w[kWPin] = nStatus == 1 && m_bDropNewPin ? kPinWaiting : kPinResting;
  if (w[kWPin] == kPinWaiting) Hide(p);
  m_aPinSprites[nLevel] = p->GetKey();
}

void CGlobeMap::StartPinDrop(int nLevel) {
  if (CSprite* p = GetPin(nLevel)) {
    int& nPin = p->GetLogic()->m_anWords[kWPin];
    // Only a waiting pin starts, so a repeated call does not restart one that falls or rests.
    if (nPin == kPinWaiting) nPin = kPinDropStart;
  }
}

bool CGlobeMap::IsPinLanded(int nLevel) const {
  CSprite* p = GetPin(nLevel);
  // A missing pin counts as landed, otherwise the talk that waits for it would never go on.
  return !p || p->GetLogic()->m_anWords[kWPin] == kPinResting;
}

void CGlobeMap::SetSelectedLevel(int nLevel) {
  CSpriteMgr* m = Sprites();
  if (!m) return;
  // The old marker goes before the range check, so a call with -1 just takes it away.
  // m_nSelectedLevel is not changed here.
  if (CSprite* p = m->FindById(kGlobeGroupMarker)) p->AddFlags(kSprRemove);
  if (nLevel < 1 || nLevel > GetNumLevelsOfTrack(g_nCurrentTrack) || nLevel > kMaxPlots) return;
  const POINT pt = m_aPlots[nLevel];
  m->AddSpriteByLogicName(kGlobeGroupMarker, pt.x, pt.y, 2550, "GlobeButtonMarkerLogic", 0);
  if (CSprite* pPanel = m->FindById(kGlobeGroupPanel)) {
    pPanel->SetPosition(pt.x, pt.y - 90);
    pPanel->GetLogic()->m_anWords[kWLevel] = nLevel;
  }
}

int GlobeTalkCase(const CUser& user, int nTrack, int nLevel, bool bReveal, bool* pbDrop) {
  if (pbDrop) *pbDrop = false;
  if (user.IsTrackPassed(nTrack)) return kGlobeTalkFinished;
  // Tested before the reveal, so level 1 counts as a new game until level 2 is open. Later, a
  // revealed level 4 with status 1 is presented with a drop, but with status 2 without one.
  if (nLevel == 1 && user.GetLevelStatus(nTrack, 2) < 1) return kGlobeTalkNewGame;
  if (bReveal) {
    if (pbDrop) *pbDrop = user.GetLevelStatus(nTrack, nLevel) == 1;
    return kGlobeTalkPresent;
  }
  return user.GetLevelStatus(nTrack, nLevel) >= 1 ? kGlobeTalkReturning : kGlobeTalkPresent;
}

// Buttons stand 200 px apart around x 512: three at 312, 512 and 712, two at 412 and 612.
int GlobeFirstButtonX(int nTrack) { return nTrack == 2 ? 312 : 412; }

int GlobePinLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  int* w = l->m_anWords;
  switch (w[kWPin]) {
    case kPinWaiting:
      Hide(p);
      p->SetFrame(1);
      break;
    case kPinDropStart:
      PlaySoundKey("GAME_GLOBEPINDROP");
      Show(p);
      // Starts above the top edge; the fall itself begins with the next step.
      p->SetPosition(w[kWPlotX], kPinDropTop);
      w[kWPin] = kPinFalling;
      break;
    case kPinFalling: {
      bool bLanded = false;
      const int y = GlobePinFallStep(p->m_nY, w[kWLandingY], &bLanded);
      p->SetPosition(w[kWPlotX], y);
      if (bLanded) {
        PlaySoundKey("GAME_GLOBEPINLAND");
        p->SetFrame(0);
        w[kWPin] = kPinResting;
      }
      break;
    }
    default:
      break;
  }
  return 1;
}

int GlobeButtonMarkerLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  if (l->m_nState == kStateFirst) {
    Hide(p);
    p->SetAnimation("GAME_CYCLE100", false);
    l->m_nState = kMarkerRunning;
    return 1;
  }
  CImageSet* pSet = Engine() && Engine()->GetImageSets() ? Engine()->GetImageSets()->Find("GLOBE_MARKER_NORMAL") : nullptr;
  // The set is assigned only when it differs, so the running animation is not thrown back to frame
  // 1 at each step.
  if (pSet && p->GetImageSet() != pSet) p->SetImageSetPtr(pSet, 1);
  p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
  Show(p);
  return 1;
}

int GlobeGiftLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  int* w = l->m_anWords;
  const int nNow = static_cast<int>(g_dwGameClock);
  switch (l->m_nState) {
    case kStateFirst:
      Hide(p);
      l->m_nState = kGiftHidden;
      break;
    case kGiftHidden:
      PlaySoundKey("GAME_GLOBEGIFTAPPEAR");
      w[kWFadeStart] = nNow;
      l->m_nState = kGiftFading;
      [[fallthrough]];
    case kGiftFading: {
      const int t = nNow - w[kWFadeStart];
      p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
      // Falls from 255 to 0, where the picture is solid and the translucent flag can go. At t =
      // 375 it is 255 - 127 = 128.
      p->m_bTransparency = static_cast<BYTE>(t >= kGiftFadeMs ? 0 : 255 - 255 * t / kGiftFadeMs);
      if (t >= kGiftFadeMs) {
        p->m_dwDrawFlags &= ~kDrawTranslucent;
        l->m_nState = kGiftResting;
      }
      break;
    }
    default:
      break;
  }
  return 1;
}
