/*
 * Reads the village layout into g_Shire and turns the records that are due at the career's level
 * into engine sprites. Init clears the old sprites and loads the records, and Build then draws the
 * background and creates the sprites. Each sprite is remembered by its integer key, with -1 for
 * none, and looked up again in the sprite manager whenever it is needed. FindHover tests those
 * keys against a point, while ShireHouseAniLogic reads its place's model back from g_Shire, so a
 * changed model reaches the animation without a new sprite.
 */
#include "game/shire/shire.h"

#include <cstdio>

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
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/sprites/houseart.h"
#include "game/util/drawutil.h"
#include "game/util/spritegroups.h"

CShire g_Shire;

namespace {

// Null while the engine is missing or not valid. Callers take that as nothing to show, so the
// records can be read and cleared without a display.
CSpriteMgr* Sprites() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p->GetSpriteMgr() : nullptr;
}

// Only flags the sprite for removal. The key goes back to -1 even when the manager or the sprite
// has gone, so a second call does nothing.
void Remove(int& nKey) {
  if (nKey >= 0 && Sprites())
    if (CSprite* p = Sprites()->FindByKey(nKey)) p->AddFlags(kSprRemove);
  nKey = -1;
}

// The art has to be loaded before its set can be found by item name. The engine pointer is used
// untested, so call this only while a sprite manager exists, as ShowPlot does.
CImageSet* HouseSet(int nModel, unsigned nAspect) {
  if (!g_HouseArt.Load(nModel, nAspect)) return nullptr;
  const char* pszSet = g_HouseArt.GetItemName(nModel, nAspect);
  CResourceSets* pSets = g_KilnSeam.GetEngine()->GetImageSets();
  return pSets && pszSet ? pSets->Find(pszSet) : nullptr;
}

// An overlay of the place's house that only stands there.
int AddOverlay(CSpriteMgr* m, const CShirePlot& p, int nDepth, CImageSet* pSet, int nFrame) {
  // A set without the wanted frame gives -1, the same as no overlay, instead of a sprite with no
  // picture.
  if (!pSet || !pSet->GetFrame(nFrame)) return -1;
  CSprite* s = m->AddSpriteByLogicName(1701, p.x, p.y, p.z + nDepth, "DoNothing", 0);
  if (!s) return -1;
  s->SetImageSetPtr(pSet, nFrame);
  return s->GetKey();
}

bool Holds(int nKey, int x, int y) {
  CSprite* p = nKey >= 0 && Sprites() ? Sprites()->FindByKey(nKey) : nullptr;
  return p && PointInSpriteRect(p, x, y, 0, 0);
}

// The defaults equal those of CShireHover, so an entry without a HoverMsg reads as empty and
// FindHover passes over it.
void ReadHover(const CFenInfo& info, const char* pszType, CShireHover& r) {
  r.sHoverMsg = info.GetStringWhere(pszType, nullptr, nullptr, "HoverMsg", "", true);
  r.nHoverDir = info.GetIntWhere(pszType, nullptr, nullptr, "HoverDir", -1, true);
  r.nHoverOffset = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffset", 0, true);
  r.nHoverOffsetX = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffsetX", 0, true);
  r.nHoverOffsetY = info.GetIntWhere(pszType, nullptr, nullptr, "HoverOffsetY", 0, true);
}

}  // namespace

// Models outside 1..6 give 0, which ShowPlot takes as no upgrade overlay.
int ShireUpgradeFrame(int nModel) { return nModel >= 1 && nModel <= 6 ? GetUpgradeOptionId(nModel, 2, 0) : 0; }

int ShireBuildLevel() { return g_CurrentUser.GetLevelStatus(2, 2) >= 1 ? g_CurrentUser.GetHighestUnlockedLevel(2) : -1; }

void CShire::Init() {
  ClearSprites();
  // Set before Load because a missing file leaves the records alone: both overlays then stay off
  // for highest levels below 999.
  m_nLandscapeLevel = m_nUpgradeLevel = 999;
  Load();
}

bool CShire::Load() {
  CFenInfo info;
  if (!LoadInfoFile(info, "Shire\\Plots\\Shire01.fif")) return false;
  Read(info);
  return true;
}

// A plot absent from the file reads as -1 throughout, so IsDue does not pick it and ShowPlot would
// refuse it.
void CShire::Read(const CFenInfo& info) {
  m_nLandscapeLevel = info.GetIntWhere("Config", nullptr, nullptr, "LandscapeLevel", 999, true);
  m_nUpgradeLevel = info.GetIntWhere("Config", nullptr, nullptr, "UpgradeLevel", 999, true);
  for (int i = 0; i < kPlots; ++i) {
    char szType[24];
    std::snprintf(szType, sizeof szType, "Plot %i", i);
    CShirePlot& p = m_aPlots[i];
    p.x = info.GetIntWhere(szType, nullptr, nullptr, "x", -1, true);
    p.y = info.GetIntWhere(szType, nullptr, nullptr, "y", -1, true);
    p.z = info.GetIntWhere(szType, nullptr, nullptr, "z", -1, true);
    p.nModel = info.GetIntWhere(szType, nullptr, nullptr, "Model", -1, true);
    p.nLevel = info.GetIntWhere(szType, nullptr, nullptr, "Level", -1, true);
    ReadHover(info, szType, p);
  }
  // Decorations count from 1, unlike plots, and slot 0 of the array stays unused.
  for (int i = 1; i <= kSprites; ++i) {
    char szType[24];
    std::snprintf(szType, sizeof szType, "Sprite %i", i);
    CShireSprite& s = m_aSprites[i];
    // The old sprite goes now, since Build does not touch a record that is no longer due and its
    // picture would stay.
    Remove(s.nKey);
    s.x = info.GetIntWhere(szType, nullptr, nullptr, "x", -999, true);
    s.y = info.GetIntWhere(szType, nullptr, nullptr, "y", -999, true);
    s.z = info.GetIntWhere(szType, nullptr, nullptr, "z", 0, true);
    s.sImage = info.GetStringWhere(szType, nullptr, nullptr, "Image", "", true);
    s.nFrame = info.GetIntWhere(szType, nullptr, nullptr, "Frame", -1, true);
    s.nLevel = info.GetIntWhere(szType, nullptr, nullptr, "Level", -1, true);
    s.sAni = info.GetStringWhere(szType, nullptr, nullptr, "Ani", "GAME_CYCLE100", true);
    ReadHover(info, szType, s);
  }
}

// Without a sprite manager the house art is left alone, but the keys are still reset, so no record
// refers to a sprite of an engine that has gone.
void CShire::ClearSprites() {
  if (Sprites()) g_HouseArt.UnloadAll();
  for (CShirePlot& p : m_aPlots) {
    Remove(p.nHouseKey);
    Remove(p.nLandscapeKey);
    Remove(p.nUpgradeKey);
    Remove(p.nAniKey);
    p.nShown = 0;
  }
  for (CShireSprite& s : m_aSprites) Remove(s.nKey);
}

void CShire::Build() {
  DrawSetFrameOnPages("SHIRE_SCREENS", 1, 512, 384, false);
  // Read once for both loops. At a highest level of 4, an item of level 4 appears, one of level 5
  // waits and one of level -1 is not due.
  const int nHighest = ShireBuildLevel();
  for (int i = 0; i < kPlots; ++i)
    if (IsDue(m_aPlots[i].nLevel, nHighest)) ShowPlot(i, nHighest);
  for (int i = 1; i <= kSprites; ++i)
    if (IsDue(m_aSprites[i].nLevel, nHighest)) CreateSprite(i);
}

// Replaces the place's sprites, so it can be called again after a model change. Depths stack from
// the plot's z: house at +0, upgrade part at +11, landscape at +12, animation at +15.
void CShire::ShowPlot(int nPlot, int nHighest) {
  if (nPlot < 0 || nPlot >= kPlots) return;
  CShirePlot& p = m_aPlots[nPlot];
  if (p.x < 0 || p.y < 0 || p.nModel < 0 || p.nModel >= CHouseArt::kModels) return;
  Remove(p.nHouseKey);
  Remove(p.nAniKey);
  Remove(p.nLandscapeKey);
  Remove(p.nUpgradeKey);
  // Set before the manager is tested, so the place counts as shown even when no sprite can be
  // made.
  p.nShown = 1;
  CSpriteMgr* m = Sprites();
  if (!m) return;
  g_HouseArt.SetStyle("NORMAL");
  g_HouseArt.Load(p.nModel, kHousePlain);
  if (CSprite* s = m->AddSpriteByLogicName(1701, p.x, p.y, p.z, "ShirePlotLogic", 0)) {
    s->SetImageSet(g_HouseArt.GetImageName(p.nModel), 1);
    p.nHouseKey = s->GetKey();
  }
  if (CSprite* s = m->AddSpriteByLogicName(5521, p.x, p.y, p.z + 15, "ShireHouseAniLogic", 0)) {
    // ShireHouseAniLogic finds its plot through this index, so it must be stored before the logic
    // first runs.
    s->GetLogic()->m_anWords[0] = nPlot;
    p.nAniKey = s->GetKey();
  }
  if (m_nLandscapeLevel <= nHighest)
    if (CImageSet* pSet = HouseSet(p.nModel, kHouseLandscape)) p.nLandscapeKey = AddOverlay(m, p, 12, pSet, pSet->GetLast());
  const int nUpgrade = ShireUpgradeFrame(p.nModel);
  if (m_nUpgradeLevel <= nHighest && nUpgrade > 0)
    p.nUpgradeKey = AddOverlay(m, p, 11, HouseSet(p.nModel, kHouseUpgradePart), nUpgrade);
}

void CShire::CreateSprite(int nSprite) {
  if (nSprite < 1 || nSprite > kSprites) return;
  CShireSprite& d = m_aSprites[nSprite];
  Remove(d.nKey);
  CSpriteMgr* m = Sprites();
  // A record absent from the file has x and y of -999 and stops here, after its old sprite was
  // removed.
  if (d.x < 0 || d.y < 0 || !m || d.sImage.empty()) return;
  CResourceSets* pSets = g_KilnSeam.GetEngine()->GetImageSets();
  // The set is added from the archives only when the engine does not hold it yet. The second Find
  // decides, so closed archives or an unknown path end without a sprite.
  if (!pSets->Find(d.sImage.c_str()))
    if (CRezDir* pDir = g_RezMgr.IsOpen() ? g_RezMgr.GetDirByPath(d.sImage.c_str()) : nullptr)
      pSets->AddSet(pDir, d.sImage.c_str());
  CImageSet* pSet = pSets->Find(d.sImage.c_str());
  if (!pSet) return;
  // A negative frame means animated: the sprite starts at the set's first frame and plays sAni.
  // Otherwise it stands still on the given frame.
  CSprite* s = m->AddSpriteByLogicName(7101, d.x, d.y, d.z, d.nFrame < 0 ? "AniCycle" : "DoNothing", 0);
  if (!s) return;
  s->SetImageSetPtr(pSet, d.nFrame < 0 ? pSet->GetFirst() : d.nFrame);
  if (d.nFrame < 0) s->SetAnimation(d.sAni.c_str(), false);
  d.nKey = s->GetKey();
}

// Array order decides between overlapping sprites, not depth. The result points into this object's
// own records, so a later Read changes what it shows.
const CShireHover* CShire::FindHover(int x, int y) const {
  for (const CShirePlot& p : m_aPlots)
    if (!p.sHoverMsg.empty() && Holds(p.nHouseKey, x, y)) return &p;
  for (int i = 1; i <= kSprites; ++i)
    if (!m_aSprites[i].sHoverMsg.empty() && Holds(m_aSprites[i].nKey, x, y)) return &m_aSprites[i];
  return nullptr;
}

int ShireHouseAniLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  int* w = l->m_anWords;
  if (w[0] < 0 || w[0] >= CShire::kPlots) return 1;
  if (l->m_nState == kStateFirst) {
    p->m_rcClip = {0, 35, 1023, 635};
    w[1] = -1;
    l->m_nState = kStateIdle;
  }
  const int nModel = g_Shire.m_aPlots[w[0]].nModel;
  // Word 1 holds the model shown last. Starting from -1, a plot of model 5 loads its set on the
  // first call, later calls skip this, and a change to 7 loads again.
  if (nModel != w[1]) {
    w[1] = nModel;
    CImageSet* pSet = nModel >= 0 ? HouseSet(nModel, kHouseAni) : nullptr;
    p->SetImageSetPtr(pSet, pSet ? pSet->GetFirst() : 0);
    // content-keys: anim "GAME_HOUSES_HOUSE%i" 0..44
    char szAni[40];
    std::snprintf(szAni, sizeof szAni, "GAME_HOUSES_HOUSE%i", nModel);
    // Without a set or an animation of that name the player is emptied, so the previous model's
    // animation does not run on.
    if (!pSet || !p->SetAnimation(szAni, false)) p->GetPlayer().SetAnimation(nullptr);
  }
  p->m_dwDrawFlags &= ~kDrawHidden;
  p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
  return 1;
}
