/*
 * Runs the globe screen, where the agent talks the player towards a level. Init prepares the
 * agent, the map and the buttons and settles on one of four talk cases; Update then drives that
 * case through numbered steps in RunTalk, each waiting for the agent to fall silent, for a time or
 * for the pin to land. Buttons and Escape end in OnCommand, which posts the next state or game
 * command. The map, the agent and the current level are globals, so Init and Term must set them up
 * and put them away in pairs.
 */
#include "screens/globe/globestate.h"

#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "game/util/soundcues.h"
#include "platform/win/winkeys.h"
#include "screens/effects/screenfx.h"
#include "screens/globe/campaignui.h"
#include "screens/globe/globemap.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"

using namespace campaignui;

namespace {

constexpr DWORD kButtonFlags = 640;
constexpr int kButtonY = 715;
constexpr int kBlinkMs = 10000;
constexpr int kBlinkPeriod = 333;

void ReenterGlobe() {
  // Set before the change is posted, because the next Init reads it to choose a reveal.
  g_CurrentUser.m_bGlobeSelectLevel = true;
  Post(kCmdChangeState, kStateGlobe);
}

}  // namespace

void InstallGlobeScreen() {
  CGameStateMgr::SetCreator(kStateGlobe, [] { return static_cast<CGameState*>(new CGlobeState); });
}

bool CGlobeState::Init(int nId, int a, int b, int c) {
  WaitCursor(true);
  if (!CGameState::Init(nId, a, b, c)) return false;
  m_nStep = 0;
  m_dwStepTime = m_dwElapsed = 0;
  m_nNewGameLine = 0;
  m_bReminder = m_bMouseDown = false;
  m_nReminderLeft = kReminderMs;
  m_Gui.Reset();
  m_Gui.Init(g_hMainWnd, nullptr);
  GetTalkMgr().LoadTalks(g_nCurrentTrack, g_nLevel, 1, CPerson::kTypeAgent);
  // The agent keeps a pointer to this member, so Term has to withdraw it before the state object
  // goes away.
  CPerson::SetClickFlag(&m_bMouseDown);
  g_Mayor.SetType(CPerson::kTypeAgent, Engine() != nullptr);
  if (CSpriteMgr* m = Sprites()) {
    // The agent's body takes two logic steps here, ahead of the first drawn frame. It is looked up
    // anew for each.
    for (int i = 0; i < 2; ++i)
      if (CSprite* p = m->FindById(CPerson::GetBodyGroup(CPerson::kTypeAgent))) p->CallLogic();
  }
  const bool bReveal = g_CurrentUser.m_bGlobeSelectLevel;
  g_GlobeMap.Init(&m_Gui, bReveal);
  // The request holds for one visit: it was copied to bReveal above and is cleared so that the
  // next entry is a plain one.
  g_CurrentUser.m_bGlobeSelectLevel = false;
  bool bDrop = false;
  m_nTalkCase = GlobeTalkCase(g_CurrentUser, g_nCurrentTrack, g_nLevel, bReveal, &bDrop);
  // Has to follow g_GlobeMap.Init, which clears the flag, and precede DrawScreen, whose CreatePins
  // decides by it whether a pin waits.
  g_GlobeMap.m_bDropNewPin = bDrop;
  if (m_nTalkCase == kGlobeTalkFinished) g_nLevel = -1;
  CreateButtons();
  PlayMusic(kMusicGlobe, 3000);
  if (CSpriteMgr* m = Sprites()) {
    if (CSprite* p = m->AddSpriteByLogicName(kGlobeGroupTitle, 169, 66, 1890, "DoNothing", 0))
      p->SetImageSet("GLOBE_TITLE", 1);
    // SetSelectedLevel finds this panel by its group id to move it, so it must exist before the
    // talk starts.
    m->AddSpriteByLogicName(kGlobeGroupPanel, 855, 277, 1890, "GlobeLevelData", 0);
  }
  DrawScreen();
  ScreenWipeRandom(750);
  WaitCursor(false);
  return true;
}

void CGlobeState::Term() {
  CGameState::Term();
  if (Sprites()) Sprites()->RemoveAll();
  GetTalkMgr().Reset();
  g_GlobeMap.Clear();
  g_Mayor.Term();
  CPerson::SetClickFlag(nullptr);
  m_Gui.Clear();
  Reset();
}

void CGlobeState::Reset() {
  if (Sprites()) Sprites()->RemoveAll();
  CGameState::Reset();
}

bool CGlobeState::OnLeave(int) {
  if (Engine()) FadeOutMusic(3000);
  return true;
}

// Adds to the GUI without emptying it and so relies on the reset in Init. A passed track changes
// the play button's picture but not its command.
void CGlobeState::CreateButtons() {
  int x = GlobeFirstButtonX(g_nCurrentTrack);
  AddButton(m_Gui, Engine(), kCmdGlobeMenu, x, kButtonY, 10, kCmdGlobeMenu, "GLOBE_BUTTONS_MENU", kButtonFlags);
  x += 200;
  const bool bPassed = g_CurrentUser.IsTrackPassed(g_nCurrentTrack);
  AddButton(m_Gui, Engine(), kCmdGlobePlay, x, kButtonY, 10, kCmdGlobePlay,
            bPassed ? "GLOBE_BUTTONS_JOURNAL" : "GLOBE_BUTTONS_PLAY", kButtonFlags);
  x += 200;
  if (g_nCurrentTrack == 2)
    AddButton(m_Gui, Engine(), kCmdGlobeShire, x, kButtonY, 10, kCmdGlobeShire, "GLOBE_BUTTONS_SHIRE", kButtonFlags);
}

void CGlobeState::DrawScreen() {
  // Comes first because it also paints the background, which would cover the buttons.
  g_GlobeMap.CreatePins();
  m_Gui.Draw(true);
  PresentFrame();
}

bool CGlobeState::Draw(bool) {
  DrawScreen();
  return true;
}

bool CGlobeState::OnScreenChange() {
  const bool b = CGameState::OnScreenChange();
  // The bubble is redrawn after the base class has done its part, so that nothing repainted there
  // lies over it.
  g_Mayor.RedrawBubble();
  return b;
}

bool CGlobeState::OnRestore() {
  const bool b = CGameState::OnRestore();
  g_Mayor.RedrawBubble();
  return b;
}

void CGlobeState::SetStep(int n) {
  m_nStep = n;
  // With the timer back at 0, the waits in RunTalk count from the start of their own step.
  m_dwStepTime = 0;
}

void CGlobeState::BlinkPlay() { Blink(m_Gui, kCmdGlobePlay, kBlinkMs, kBlinkPeriod); }

// The branches of a case exclude each other, so a frame moves the talk on by at most one step.
void CGlobeState::RunTalk() {
  const int nLevel = g_nLevel;
  char szKey[64];
  switch (m_nTalkCase) {
    case kGlobeTalkNewGame:
      if (m_nStep == 0) {
        m_nNewGameLine = 0;
        g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, nLevel, 1);
        SetStep(1);
      } else if (m_nStep == 1 && AgentReady()) {
        std::snprintf(szKey, sizeof szKey, "MGSTMAP_NewGame_%i", m_nNewGameLine);
        const bool bSaid = g_Mayor.Say(szKey, 0, false);
        if (m_nNewGameLine == 2) BlinkPlay();
        ++m_nNewGameLine;
        // The lines are numbered from 0 and the case does not know how many there are; the first
        // one Say refuses ends the series.
        if (!bSaid) SetStep(2);
      } else if (m_nStep == 2 && m_dwStepTime >= 5000) {
        m_bReminder = true;
        SetStep(3);
      }
      break;
    case kGlobeTalkPresent:
      if (m_nStep == 0 && AgentReady()) {
        std::snprintf(szKey, sizeof szKey, "GSTMAP_Level_%02i_1", nLevel);
        g_Mayor.Say(szKey, 0, false);
        SetStep(1);
      } else if (m_nStep == 1 && AgentReady()) {
        // Without a waiting pin this does nothing and IsPinLanded answers true, so the step after
        // it passes as soon as the agent is ready.
        g_GlobeMap.StartPinDrop(nLevel);
        SetStep(2);
      } else if (m_nStep == 2 && AgentReady() && g_GlobeMap.IsPinLanded(nLevel)) {
        SetStep(3);
      } else if (m_nStep == 3 && m_dwStepTime > 2000) {
        PlaySoundKey("GAME_GLOBECROWNAPPEAR");
        g_GlobeMap.SetSelectedLevel(nLevel);
        std::snprintf(szKey, sizeof szKey, "GSTMAP_Level_%02i_2", nLevel);
        // The result is not looked at in this case, so a level without this line still moves on.
        // Level 7 asks for "GSTMAP_Level_07_2".
        g_Mayor.Say(szKey, 0, false);
        SetStep(4);
      } else if (m_nStep == 4 && AgentReady()) {
        std::snprintf(szKey, sizeof szKey, "GSTMAP_Level_%02i_3", nLevel);
        g_Mayor.Say(szKey, 0, false);
        SetStep(5);
      } else if (m_nStep == 5 && m_dwStepTime > 5000) {
        m_bReminder = true;
        BlinkPlay();
        SetStep(6);
      }
      break;
    case kGlobeTalkFinished:
      if (m_nStep == 0) {
        g_GlobeMap.SetSelectedLevel(-1);
        SetStep(1);
      } else if (m_nStep == 1 && AgentReady()) {
        // The step changes only once the line is accepted; until then it is tried again whenever
        // the agent is ready.
        if (g_Mayor.Say("Glober_SelectLevel_0", 0, false)) SetStep(2);
      } else if (m_nStep == 2 && m_dwStepTime >= 5000) {
        m_bReminder = true;
        SetStep(3);
      }
      break;
    case kGlobeTalkReturning:
      if (m_nStep == 0 && m_dwStepTime > 500) {
        g_GlobeMap.SetSelectedLevel(nLevel);
        SetStep(1);
      } else if (m_nStep == 1 && AgentReady()) {
        if (g_Mayor.Say("Glober_ContinueLevel_1", 1000, false)) SetStep(2);
      } else if (m_nStep == 2 && m_dwStepTime >= 5000) {
        BlinkPlay();
        m_bReminder = true;
        SetStep(3);
      }
      break;
    default:
      break;
  }
}

bool CGlobeState::Update() {
  m_dwElapsed += g_dwFrameMs;
  // The times grow before RunTalk so that its waits include this frame. A reminder armed there
  // starts counting with the next frame, and AgentFrameEnd comes last because it forgets the press
  // and presents the picture.
  m_dwStepTime += g_dwFrameMs;
  AgentReminder(m_bReminder, m_nReminderLeft);
  RunTalk();
  AgentFrameEnd(m_Gui, m_bMouseDown);
  return true;
}

bool CGlobeState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  switch (nId) {
    case kCmdGlobeMenu:
      Update();
      Post(kCmdTitleAgain, 0);
      return true;
    case kCmdGlobePlay:
      Update();
      // Taken from the map, where it is -1 for a passed track. That case opens the level state on
      // top of the globe; otherwise a game starts only for a level of 1 or more.
      g_nStartLevel = g_nLevel = g_GlobeMap.m_nSelectedLevel;
      if (g_CurrentUser.IsTrackPassed(g_nCurrentTrack))
        Post(kCmdPushState, kStateLevel);
      else if (g_nLevel >= 1)
        Post(kCmdNewGame, 0);
      return true;
    case kCmdGlobeShire:
      Update();
      Post(kCmdChangeState, kStateShire);
      return true;
    default:
      return CGameState::OnCommand(nNotifyCode, nId, lParam);
  }
}

bool CGlobeState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_ESCAPE) {
    Post(kCmdGlobeMenu, 0);
    return true;
  }
  // The keys below change progress or rebuild the screen and work only in developer mode.
  if (!g_bDevMode) return false;
  switch (wParam) {
    case 'R':
      g_CurrentUser.ResetProgress();
      ReenterGlobe();
      return true;
    case 'C':
      ReenterGlobe();
      return true;
    case 'P':
      // Runs over the pin slots, not over the track's number of levels, and raises each to status
      // 3.
      for (int i = 1; i <= CGlobeMap::kMaxPlots; ++i) g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, i, 3);
      ReenterGlobe();
      return true;
    default:
      return false;
  }
}

bool CGlobeState::OnMouseMove(WPARAM keyFlags, int x, int y) { return m_Gui.OnMouseMove(keyFlags, x, y); }
bool CGlobeState::OnLButtonUp(WPARAM keyFlags, int x, int y) { return m_Gui.OnButtonUp(keyFlags, x, y); }

bool CGlobeState::OnLButtonDown(WPARAM keyFlags, int x, int y) {
  // Records the press in m_bMouseDown, which the agent reads through its click flag during the
  // next Update.
  return AgentLButtonDown(m_Gui, m_bMouseDown, keyFlags, x, y);
}
