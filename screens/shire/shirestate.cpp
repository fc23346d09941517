/*
 * Runs the home village screen: Init loads the talks and the village and chooses the first-visit
 * or the later talk, then Update moves the timer, the talk, the sign and the agent on, in that
 * order. The play button, Escape and the finished key sequence all end as commands in OnCommand,
 * which chooses where to go or starts the sheep. Mouse moves only pick a hover record; the hover
 * sprite's behaviour notices the new pointer and redraws its box. State and sprites share
 * file-level variables, so Init and Term both clear the hover pointers.
 */
#include "screens/shire/shirestate.h"

#include <cstdio>
#include <cstring>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenlog.h"
#include "engine/util/fenutil.h"
#include "game/core/gamecmds.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/logics/gamelogics.h"
#include "game/play/playhosts.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "game/shire/shire.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/win/winkeys.h"
#include "screens/effects/screenfx.h"
#include "screens/globe/campaignui.h"
#include "ui/signs/signmgr.h"
#include "ui/signs/signview.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"

using namespace campaignui;

bool CShireState::s_bFromTitle = false;

namespace {

constexpr int kRainDrops = 320;
constexpr int kGroupRain = 6702;
constexpr int kGroupHoverBox = 6707;
// Read by StartDrop, so drops that already exist change between rain and sheep only when they
// start their next fall.
bool g_bSheep = false;
// Points at a record owned elsewhere, null for none. ShireHoverBarLogic compares addresses only,
// so text changed inside the same record would not redraw the box.
const CShireHover* g_pHoverTarget = nullptr;
// What the box last started over for.
const CShireHover* g_pHoverDrawn = nullptr;

CImageFrame* BoxFrame(int n) {
  CKilnGame* e = Engine();
  return e && e->GetImageSets() ? e->GetImageSets()->GetImage("SHIRE_BOXES", n) : nullptr;
}

// Frame 1 becomes the plain box (frame 0) with the record's text; false when the record has no text.
bool DrawHoverBox(const CShireHover& r) {
  // Copying the plain box over frame 1 first wipes the text of the previous record. There is one
  // frame 1 for the set, so only one hover text can exist at a time.
  CImageFrame* pPlain = BoxFrame(0);
  CImageFrame* pBox = BoxFrame(1);
  if (!pPlain || !pBox || !CopySurface(pBox, pPlain, false, false)) return false;
  char szText[256];
  CopyText(szText, sizeof szText, r.sHoverMsg.c_str());
  if (!szText[0]) return false;
  CFontStyle style;
  style.m_sFace = "Comic";
  style.m_nSize = 1100;
  style.m_dwColor = 662064;
  style.m_dwFlags = 2048;
  // A margin of 60 at the sides and 20 above and below: a box of 300 by 120 leaves the text
  // 60..240 across and 20..100 down.
  const RECT rc = {60, 20, pBox->GetWidth() - 60, pBox->GetHeight() - 20};
  // A failed text draw is only traced; the result stays true and the box is shown without its
  // words.
  if (!DrawTextOnSurface(pBox, szText, rc, style, 25)) DebugTrace("CShireState: the hover box text was not drawn");
  return true;
}

uint32_t SignClock() { return static_cast<uint32_t>(g_dwGameClock); }

// Slots of the sprite's word array: the two ends of the fall, the clock time it starts and its
// length in milliseconds.
enum : int { kWX0, kWY0, kWX1, kWY1, kWStart, kWLength };
enum : int { kDropWaiting = 5, kDropFalling = 6 };

// Gives the drop a new path, start time and look. It serves the first step and every later
// restart, so it must set all that an earlier fall may have left behind.
void StartDrop(CSprite* p) {
  int* w = p->GetLogic()->m_anWords;
  w[kWX0] = RandomRange(-35, 1024);
  w[kWY0] = RandomRange(-100, 0);
  w[kWY1] = RandomRange(135, 685);
  // The drift is always to the right, from 20 pixels up to 20 plus a fifth of the fall: a drop
  // falling 500 pixels drifts 20 to 120.
  w[kWX1] = RandomRange(w[kWX0] + 20, w[kWX0] + 20 + (w[kWY1] - w[kWY0]) / 5);
  // The random wait of up to a second keeps the drops from falling in step with each other.
  w[kWStart] = static_cast<int>(g_dwGameClock) + RandomRange(0, 1000);
  // A fall of 500 pixels takes 750 ms as rain and 2250 ms as a sheep. The end lies at least 135
  // pixels below the start, so the length is never zero for the Lerp calls.
  w[kWLength] = (w[kWY1] - w[kWY0]) * (g_bSheep ? 9 : 3) / 2;
  p->m_dwDrawFlags |= kDrawHidden;
  p->m_rcClip = {0, 35, 1023, 635};
  p->SetImageSet(g_bSheep ? "SHIRE_SPRITES_ANISHEEP" : "GAME_SPECIALFX_RAIN", g_bSheep ? 1 : 0);
  if (g_bSheep) {
    // The same sprite may have been a translucent raindrop in its last fall.
    p->m_dwDrawFlags &= ~kDrawTranslucent;
  } else {
    p->m_dwDrawFlags |= kDrawTranslucent;
    p->m_bTransparency = static_cast<BYTE>(RandomRange(50, 180));
  }
  p->GetLogic()->m_nState = kDropWaiting;
}

}  // namespace

// The clock alone decides each step: before the start time the drop stays hidden, within the
// length it is placed on its line, and after it StartDrop begins another fall.
int ShireRainDropLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  int* w = l->m_anWords;
  if (l->m_nState == kStateFirst) StartDrop(p);
  const int t = static_cast<int>(g_dwGameClock) - w[kWStart];
  if (t < 0) return 1;
  if (t >= w[kWLength]) {
    StartDrop(p);
    return 1;
  }
  p->m_dwDrawFlags &= ~kDrawHidden;
  p->SetPosition(Lerp(0, w[kWLength], w[kWX0], w[kWX1], t), Lerp(0, w[kWLength], w[kWY0], w[kWY1], t));
  return 1;
}

void SetShireHoverTarget(const CShireHover* pTarget) { g_pHoverTarget = pTarget; }
const CShireHover* GetShireHoverTarget() { return g_pHoverTarget; }

// The result is the middle of the box. With the record at x 400, direction 3, no offset of its own
// and a box 200 wide, x is 400 + 55 + 100 = 555, which leaves a gap of 55 to the box's near edge.
// An nHoverOffset of 0 means the default gap, and an unknown direction puts the box on the record
// itself.
POINT ShireHoverBoxPlace(const CShireHover& r, int nBoxW, int nBoxH) {
  const auto gap = [&](int nDefault) { return r.nHoverOffset ? r.nHoverOffset : nDefault; };
  POINT pt = {r.x, r.y};
  switch (r.nHoverDir) {
    case 1: pt.x -= gap(55) + nBoxW / 2; break;
    case 2: pt.y -= gap(40) + nBoxH / 2; break;
    case 3: pt.x += gap(55) + nBoxW / 2; break;
    case 4: pt.y += gap(60) + nBoxH / 2; break;
    default: break;
  }
  pt.x += r.nHoverOffsetX;
  pt.y += r.nHoverOffsetY;
  return pt;
}

int ShireHoverBarLogic(CSprite* p) {
  if (!p) return 1;
  if (g_pHoverTarget == g_pHoverDrawn) return 1;
  // Noted before the drawing is tried, so a record without text or pictures is tried once and not
  // again every frame.
  g_pHoverDrawn = g_pHoverTarget;
  // Hidden first, so that each early return below leaves no box with the old text in the old
  // place.
  p->m_dwDrawFlags |= kDrawHidden;
  if (!g_pHoverDrawn || !DrawHoverBox(*g_pHoverDrawn)) return 1;
  CImageFrame* f = p->SetImageSet("SHIRE_BOXES", 1);
  if (!f) return 1;
  const POINT pt = ShireHoverBoxPlace(*g_pHoverDrawn, f->GetWidth(), f->GetHeight());
  p->SetPosition(pt.x, pt.y);
  p->m_dwDrawFlags &= ~kDrawHidden;
  return 1;
}

bool ShireSequenceKey(int& nPos, WPARAM key, bool* pbDone) {
  if (pbDone) *pbDone = false;
  const int n = static_cast<int>(std::strlen(kShireSheepKeys));
  // A position out of range starts over, so the index into the keys is always valid.
  if (nPos < 0 || nPos >= n) nPos = 0;
  if (static_cast<int>(key) != kShireSheepKeys[nPos]) {
    // A wrong key may still be the start of a new try.
    nPos = static_cast<int>(key) == kShireSheepKeys[0] ? 1 : 0;
    return nPos == 1;
  }
  if (++nPos == n) {
    nPos = 0;
    if (pbDone) *pbDone = true;
  }
  return true;
}

int ShireReturnCommand(bool bFromTitle, LPARAM* plParam) {
  if (plParam) *plParam = bFromTitle ? 0 : kStateGlobe;
  return bFromTitle ? int{kCmdTitleAgain} : int{kCmdChangeState};
}

void InstallShireScreen() {
  CGameStateMgr::SetCreator(kStateShire, [] { return static_cast<CGameState*>(new CShireState); });
}

bool CShireState::Init(int nId, int a, int b, int c) {
  WaitCursor(true);
  if (!CGameState::Init(nId, a, b, c)) return false;
  m_nStep = 0;
  m_dwStepTime = 0;
  m_nIntroLine = 0;
  m_bReminder = m_bMouseDown = false;
  m_nReminderLeft = 15000;
  m_nKeyPos = 0;
  m_nHoverBoxKey = -1;
  // The old pointers may refer to records of an earlier village, and an equal address would keep
  // the box from being redrawn.
  g_pHoverTarget = g_pHoverDrawn = nullptr;
  m_Gui.Reset();
  m_Gui.Init(g_hMainWnd, nullptr);
  GetTalkMgr().LoadTalks(g_nCurrentTrack, g_nLevel, 1, CPerson::kTypeAgent);
  // CPerson is handed the address of a member of this state, so Term has to take it back before
  // the state goes away.
  CPerson::SetClickFlag(&m_bMouseDown);
  g_Shire.Init();
  GetPlaySigns().Term();
  // Must be read before the visit is stored below, or a first visit could be taken for a later
  // one.
  const bool bLater = g_CurrentUser.m_nLastShireVisit > 0;
  m_bHover = bLater;
  m_nTalkCase = bLater ? 2 : 1;
  if (bLater) g_Mayor.SetType(CPerson::kTypeAgent, Engine() != nullptr);
  g_CurrentUser.m_nLastShireVisit = g_CurrentUser.GetHighestUnlockedLevel(2);
  AddButton(m_Gui, Engine(), kCmdShirePlay, 512, 715, 10, kCmdShirePlay, "SHIRE_BUTTONS_PLAY", 640);
  PlayMusic(kMusicShire, 3000);
  DrawScreen();
  ScreenWipeRandom(750);
  WaitCursor(false);
  // About one visit in twenty starts with rain.
  if (RandomRange(1, 20) == 1) StartRain(false);
  return true;
}

void CShireState::Term() {
  CGameState::Term();
  if (Sprites()) Sprites()->RemoveAll();
  GetTalkMgr().Reset();
  g_Mayor.Term();
  CPerson::SetClickFlag(nullptr);
  g_Shire.ClearSprites();
  m_Gui.Clear();
  GetPlaySigns().Term();
  g_pHoverTarget = g_pHoverDrawn = nullptr;
  m_nHoverBoxKey = -1;
  Reset();
}

void CShireState::Reset() {
  if (Sprites()) Sprites()->RemoveAll();
  CGameState::Reset();
}

bool CShireState::OnLeave(int) {
  // The next visit leads back to the globe unless the title sets the flag again.
  s_bFromTitle = false;
  if (Engine()) FadeOutMusic(3000);
  return true;
}

void CShireState::DrawScreen() {
  g_Shire.Build();
  m_Gui.Draw(true);
  PresentFrame();
}

bool CShireState::Draw(bool) {
  DrawScreen();
  return true;
}

void CShireState::StartRain(bool bSheep) {
  g_bSheep = bSheep;
  CSpriteMgr* m = Sprites();
  if (!m) return;
  // The drops are placed off the screen; the first step of their behaviour hides them and picks
  // the real path.
  for (int i = 0; i < kRainDrops; ++i) m->AddSpriteByLogicName(kGroupRain, -100, -100, 198, "ShireRainDropLogic", 0);
}

void CShireState::EnablePlay(bool bOn) {
  if (CFenGuiElement* e = m_Gui.FindElement(kCmdShirePlay)) {
    bOn ? e->Clear(FENGUI_DISABLED) : e->Set(FENGUI_DISABLED);
    e->Set(FENGUI_DIRTY);
  }
}

void CShireState::SetStep(int n) {
  m_nStep = n;
  m_dwStepTime = 0;
}

// Takes at most one step per frame. The first visit goes from sign to agent to introduction lines
// to closing line, with the play button off while the sign is up; later visits have one greeting
// and then the reminder.
void CShireState::RunTalk() {
  const bool bReady = AgentReady();
  char szKey[64];
  if (m_nTalkCase == 1) {
    if (m_nStep == 0) {
      EnablePlay(false);
      GetPlaySigns().ShowSign(kSignShireIntro, 0, SignClock());
      SetStep(1);
    } else if (m_nStep == 1 && !GetPlaySigns().HasSign()) {
      EnablePlay(true);
      SetStep(2);
    } else if (m_nStep == 2 && bReady) {
      m_nIntroLine = 0;
      SetStep(3);
    } else if (m_nStep == 3 && bReady && m_dwStepTime > 1000) {
      g_Mayor.SetType(CPerson::kTypeAgent, Engine() != nullptr);
      // Says SHIRE_GameIntro_0, then _1 and so on until Say returns false. The step timer is not
      // reset between lines, so the wait of a second comes only before the first one and after
      // that only bReady spaces them.
      std::snprintf(szKey, sizeof szKey, "SHIRE_GameIntro_%i", m_nIntroLine++);
      if (!g_Mayor.Say(szKey, 0, false)) SetStep(4);
    } else if (m_nStep == 4 && bReady && m_dwStepTime > 1000) {
      g_Mayor.Say(s_bFromTitle ? "SHIRE_GameIntro_Last_FromTitle" : "SHIRE_GameIntro_Last", 0, false);
      SetStep(5);
      EnablePlay(true);
      m_bHover = true;
    }
    return;
  }
  if (m_nStep == 0) EnablePlay(true);
  if (m_nStep == 0 && bReady && m_dwStepTime > 1000) {
    // Whole division groups the levels by sixteen: level 37 gives group 2, so one of
    // SHIRE_Welcome_2_0 to SHIRE_Welcome_2_2 is said.
    std::snprintf(szKey, sizeof szKey, "SHIRE_Welcome_%i_%i", g_CurrentUser.GetHighestUnlockedLevel(2) / 16,
                  RandomRange(0, 2));
    g_Mayor.Say(szKey, 0, false);
    SetStep(1);
  } else if (m_nStep == 1 && bReady) {
    SetStep(2);
  } else if (m_nStep == 2 && m_dwStepTime > 5000) {
    // Five seconds after the greeting has ended. Update calls AgentReminder before RunTalk, so the
    // flag takes effect in the next frame.
    m_bReminder = true;
    SetStep(3);
  }
}

bool CShireState::Update() {
  m_dwStepTime += g_dwFrameMs;
  AgentReminder(m_bReminder, m_nReminderLeft);
  RunTalk();
  // The sign's buttons see this frame's pointer and press.
  g_LogicInput.nMouseX = g_ptMouse.x;
  g_LogicInput.nMouseY = g_ptMouse.y;
  g_LogicInput.bClick = m_bMouseDown;
  GetPlaySigns().Update(SignClock());
  AgentFrameEnd(m_Gui, m_bMouseDown);
  // The press counts for this one sign update; left set, other readers of the shared input could
  // take it again.
  g_LogicInput.bClick = false;
  return true;
}

bool CShireState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (GetPlaySigns().OnButton(nId)) return true;
  // Ids in this range end here even when the sign did not take them, so the base class does not
  // see them.
  if (nId >= 19501 && nId <= 19599) return true;
  if (nId == kCmdShirePlay) {
    Update();
    LPARAM lp = 0;
    const int nCommand = ShireReturnCommand(s_bFromTitle, &lp);
    Post(nCommand, lp);
    return true;
  }
  if (nId == kCmdShireSheep) {
    g_bSheep = true;
    StartRain(true);
    return true;
  }
  return CGameState::OnCommand(nNotifyCode, nId, lParam);
}

bool CShireState::OnKeyDown(WPARAM wParam, LPARAM) {
  bool bDone = false;
  // The sequence sees keys first, so an R that is its next key is consumed and does not replay the
  // introduction.
  if (ShireSequenceKey(m_nKeyPos, wParam, &bDone)) {
    if (bDone) Post(kCmdShireSheep, 0);
    return true;
  }
  if (wParam == VK_ESCAPE) {
    Post(kCmdShirePlay, 0);
    return true;
  }
  // Replaying the introduction forgets the visits: a developer's tool.
  if (wParam == 'R' && g_bDevMode) {
    // With the visit at 0, the next Init chooses the first-visit talk.
    g_CurrentUser.m_nLastShireVisit = 0;
    g_Shire.ClearSprites();
    Post(kCmdChangeState, kStateShire);
    return true;
  }
  return false;
}

bool CShireState::OnMouseMove(WPARAM keyFlags, int x, int y) {
  const bool bTaken = m_Gui.OnMouseMove(keyFlags, x, y);
  if (GetPlaySigns().HasSign() || !Sprites()) return bTaken;
  // The box is made at the first mouse move without a sign. It is looked up by key and not by
  // pointer, because RemoveAll may have deleted it; then a new one is made.
  if (m_nHoverBoxKey < 0 || !Sprites()->FindByKey(m_nHoverBoxKey))
    if (CSprite* p = Sprites()->AddSpriteByLogicName(kGroupHoverBox, 2, 2, 2550, "ShireHoverBarLogic", 0)) {
      p->m_dwDrawFlags |= kDrawHidden;
      p->SetImageSet("SHIRE_BOXES", 0);
      m_nHoverBoxKey = p->GetKey();
    }
  // On a first visit m_bHover stays false until the closing line, so no box opens during the
  // introduction.
  if (m_bHover) g_pHoverTarget = g_Shire.FindHover(x, y);
  return bTaken;
}

bool CShireState::OnScreenChange() {
  const bool b = CGameState::OnScreenChange();
  g_Mayor.RedrawBubble();
  if (GetPlaySigns().HasSign()) GetPlaySigns().GetView().Compose();
  return b;
}

bool CShireState::OnRestore() {
  const bool b = CGameState::OnRestore();
  g_Mayor.RedrawBubble();
  if (GetPlaySigns().HasSign()) GetPlaySigns().GetView().Compose();
  return b;
}
bool CShireState::OnLButtonUp(WPARAM keyFlags, int x, int y) { return m_Gui.OnButtonUp(keyFlags, x, y); }
bool CShireState::OnLButtonDown(WPARAM keyFlags, int x, int y) {
  return AgentLButtonDown(m_Gui, m_bMouseDown, keyFlags, x, y);
}
