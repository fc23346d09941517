// The play state's input: keys, clicks and window commands, offered to the play screen's parts
// in a fixed order, the developer keys and the state's own command table.
#include <strings.h>

#include <algorithm>

#include "engine/gui/fengui.h"
#include "engine/libs/DDrawMgr/blitlevel.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenlog.h"
#include "game/core/filenotices.h"
#include "game/core/debugkeys.h"
#include "game/core/gamecmds.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/startup.h"
#include "game/core/gamestatemgr.h"
#include "game/goals/goalmgr.h"
#include "game/goals/levelgoalsdlg.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhooks.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/play/playworld.h"
#include "game/player/playerres.h"
#include "game/profile/user.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/townmap.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "screens/dialogs/windialogs.h"
#include "screens/menus/smalldialogs.h"
#include "screens/msgbox/msgbox.h"
#include "screens/popuptip/popuptip.h"
#include "ui/bar/bottombar.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"

// Turns keys, clicks and commands into sub-state changes, edits of the level and player globals,
// and further commands. Much of the work takes a detour: a key, click or message box answer posts
// a command, which comes back through OnCommand and ends in OnOwnCommand. A pending click to
// continue is held in m_nClickCmd and m_nClickSub; a key press is turned into a click to release
// it. While the sub-state is frozen, keys and left clicks are swallowed, though commands still
// arrive. Game progress is usually stored before a command leaves for another state.
CDebugKeys& GetPlayDebugKeys();

namespace {

// Upper limit of the career earnings, applied by RaiseCareerEarnings.
constexpr int64_t kEarningsCap = INT64_C(999999999999);

// The high bit says the key is down at this moment; the low bit is ignored.
bool KeyHeld(int nKey) { return (GetAsyncKeyState(nKey) & 0x8000) != 0; }

// A talk may be skipped once its line is up.
bool CanSkip(const CPerson& p) { return p.m_bTalking && static_cast<int32_t>(g_dwGameClock - p.m_dwStartTime) >= 0; }

// The click lands on a part of a person (body or bubble) that stands on screen: the part's state
// is the person's own, its sprite only draws it.
bool HitPerson(int nGroup, const CPersonPart& part, int x, int y, int nAdjustY) {
  // The person's part must be present as well, since a sprite with the right id may still be in
  // the list when the part is not.
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  if (!pMgr || part.nState != CPerson::kStatePresent) return false;
  for (CSprite* p = pMgr->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == nGroup && PointInSpriteRect(p, x, y - nAdjustY, 0, 0)) return true;
  return false;
}

void QuitConfirmation() {
  CMessageBoxState::ShowMessageBox(kReplyQuit, "GAME_MESSAGEBOXHEADERS_QUITCONFIRMATION", g_szQuitConfirmKey, kCmdYes,
                                   kCmdNo, 0, 0, true, 16, true, 1);
}

void CheatCue() { PlaySoundKey("GAME_CHEAT"); }

// The sum is cut at the cap: 999999000000 plus 1500000 gives 999999999999.
void RaiseCareerEarnings(int64_t n) {
  g_CurrentUser.m_nCareerEarnings = std::min(kEarningsCap, g_CurrentUser.m_nCareerEarnings + n);
}

}  // namespace

// ---- keys ----

bool CPlayState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (m_nSub == kSubFrozen) return true;
  const UINT nKey = static_cast<UINT>(wParam);
  g_bKeyPressed = true;
  // Sees the key before any branch below can consume it.
  GetPlayDebugKeys().OnKey(nKey);
  // While a click to continue is awaited, a key stands for a click at 0,0. Escape and Pause are
  // left out so that they still open the menu.
  if ((m_nClickCmd || m_nClickSub) && nKey != VK_ESCAPE && nKey != VK_PAUSE) {
    OnLButtonDown(0, 0, 0);
    return true;
  }
  // One press ends one talk, the mayor's before the worker's. With nobody to skip, the key goes on
  // to the code below.
  if (nKey == VK_SPACE) {
    if (CanSkip(g_Mayor)) {
      g_Mayor.ShortenTalk();
      return true;
    }
    if (CanSkip(g_Worker)) {
      g_Worker.ShortenTalk();
      return true;
    }
  }
  if (nKey == VK_ESCAPE || nKey == VK_PAUSE) {
    // Escape and Pause do not count as a key press for readers of this flag.
    g_bKeyPressed = false;
    // In developer mode Pause is reported as not handled and opens no menu.
    if (nKey == VK_PAUSE && g_bDevMode) return false;
    PostPlayCommand(40019, 0);
  }
  if (!g_bDevMode) return true;
  OnDevKey(nKey);
  return true;
}

// Checks Ctrl with Shift first, then keys that work with or without modifiers, then Shift letters,
// then Ctrl plot keys. A key unmatched in one group falls through to the next, so a new key in an
// early group hides the same key further down.
bool CPlayState::OnDevKey(UINT nKey) {
  const bool bCtrl = KeyHeld(VK_CONTROL), bShift = KeyHeld(VK_SHIFT);
  const bool bPlaying = m_nSub == kSubPlay;
  if (bCtrl && bShift) {
    switch (nKey) {
      case 'T':
        // Running talks are cut short before the menu opens; with the menu already open the key
        // does nothing.
        if (!GetPlayTutorial()->IsTalkTestOpen()) {
          g_Mayor.ShortenTalk();
          g_Worker.ShortenTalk();
          GetPlayTutorial()->OpenTalkTest();
        }
        return true;
      case 'L': ShowGotoLevelDialog(); return true;
      case 'O': ShowSign(kSignGift, 0); return true;
      case 'G':
        if (g_nGameMode == 0) g_LevelGoalsDlg.DoModal();
        return true;
      default: break;
    }
  }
  switch (nKey) {
    case VK_DOWN: if (bPlaying) SetSub(kSubLost); return true;
    // Ctrl chooses the goals-met sub-state instead of the won one.
    case VK_UP: if (bPlaying) SetSub(bCtrl ? kSubGoalsMet : kSubWon); return true;
    case VK_LEFT:
      // Level 1 is the lowest, so the key has no effect there.
      if (bPlaying && g_nLevel > 1) {
        --g_nLevel;
        SetSub(kSubStart);
      }
      return true;
    case VK_RIGHT:
      // The level manager takes levels up to 999 only.
      if (bPlaying) {
        g_nLevel = std::min(g_nLevel + 1, 999);
        SetSub(kSubStart);
      }
      return true;
    // Page Up and Page Down share the code of commands 45242 and 45243, which look up the next and
    // previous city level.
    case VK_PRIOR: PostPlayCommand(45242, 0); return true;
    case VK_NEXT: PostPlayCommand(45243, 0); return true;
    // Set before the post, so the flag already holds when the title command is handled.
    case VK_F9: g_bNoAutoSave = true; PostPlayCommand(kCmdTitleAgain, 0); return true;
    case VK_F2:
      g_PlayerRes.AddMoneyCapped(100000, false);
      g_PlayerRes.AddCapped999999(2500);
      // The limit is tested before adding, so 49 workers still ask for five more, while 50 ask for
      // none.
      if (g_PlayerRes.m_nWorkers < 50) g_PlayerRes.AddWorkersCapped(5);
      if (g_PlayerRes.m_nFarmers < 50) g_PlayerRes.AddFarmersCapped(5);
      g_BottomBar.m_bRedraw = true;
      return true;
    case VK_F3: g_PlayerRes.AddMoneyCapped(500000, false); g_BottomBar.m_bRedraw = true; return true;
    case VK_F4:
      g_PlayerRes.AddCapped999999(250);
      if (g_PlayerRes.m_nWorkers < 75) g_PlayerRes.AddWorkersCapped(1);
      g_BottomBar.m_bRedraw = true;
      return true;
    case VK_F6: playworld::ForceEvent(playworld::kForceDamage); return true;
    case VK_F7: playworld::ForceEvent(playworld::kForceOffer); return true;
    case VK_F8: playworld::ForceEvent(playworld::kForceSale); return true;
    default: break;
  }
  if (bShift) {
    switch (nKey) {
      case 'C':
        for (int i = 1; i <= 45; ++i) g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, i, 2);
        return true;
      case 'R':
        // The three reload requests are made before the restart is posted, so the level start
        // finds them set.
        g_LevelMgr.SetDevReload();
        g_PlotMgr.RequestDevReload();
        g_GoalMgr.m_bDevReload = true;
        PostPlayCommand(43034, kSubStart);
        return true;
      case 'N': playworld::ForceEvent(playworld::kForceRowdy); return true;
      case 'B': playworld::ForceEvent(playworld::kForceSmoke); return true;
      case 'I': playworld::ForceEvent(playworld::kForceIllness); return true;
      case 'H': playworld::ForceEvent(playworld::kForceHarvest); return true;
      case 'U':
        if (CPlot* p = g_PlotMgr.GetSelectedPlot()) GetTownHost()->Animate(p->m_nIndex, CTownHost::kAnimUpgradeStars);
        return true;
      case 'E': SetSubDelayed(kSubGoalsMet, 250); return true;
      case 'A':
        if (g_nGameMode == 0) {
          // Time moves from remaining to elapsed, so their sum stays the same. At exactly 10000 ms
          // left nothing happens, and 10001 leaves 1, so this key cannot run the level out.
          if (g_dwLevelRemaining > 10000) {
            g_dwLevelRemaining -= 10000;
            g_dwLevelElapsed += 10000;
          }
        } else {
          g_dwLevelElapsed += 60000;
        }
        return true;
      case 'S':
        if (g_nGameMode == 0 && !IsCurrentTutorialLevel()) RaiseCareerEarnings(1500000);
        return true;
      case 'T': g_Mayor.Say("DeadlineApproaching", 0, false); return true;
      case 'L':
        if (CPlot* p = g_PlotMgr.GetSelectedPlot()) {
          // The flag is set for houses only; another selected plot is left alone.
          if (p->GetCategory() == kCategoryHouse) p->m_House.m_bLandscaped = true;
        }
        return true;
      case 'D':
        if (CPlot* p = g_PlotMgr.PickRandomByStateOwnerCategory(0, 1, kCategoryPark))
          p->m_House.UpdatePark(p->m_nIndex, 999999);
        return true;
      default: break;
    }
  }
  if (bCtrl) {
    int nPlot = -1;
    // Keys map to plot indices: 1 to 9 give 0 to 8, and B to Z give 9 to 33. A is not used, and 0
    // sends trucks to each plot.
    if (nKey >= '1' && nKey <= '9') nPlot = static_cast<int>(nKey - '1');
    if (nKey >= 'B' && nKey <= 'Z') nPlot = 9 + static_cast<int>(nKey - 'B');
    if (nKey == '0') {
      for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) GetTownHost()->LaunchWorkerTrucks(i);
      return true;
    }
    if (nPlot >= 0) {
      // A key beyond the last plot is consumed without effect.
      if (nPlot < g_PlotMgr.GetPlotCount()) GetTownHost()->LaunchWorkerTrucks(nPlot);
      return true;
    }
  }
  if (bShift && nKey == 'F') GetPlaySigns().LaunchStarBursts(7);
  if (bShift && nKey == 'W') {
    if (playworld::IsRainActive()) StopRain();
    else StartRain();
  }
  return true;
}

// ---- mouse ----

bool CPlayState::OnLButtonDown(WPARAM keyFlags, int x, int y) {
  if (m_nSub == kSubFrozen) return true;
  // Set before the click is offered to anyone; the page branch below takes g_bClicked back when
  // the page uses the click.
  g_bClicked = g_bLeftClicked = true;
  g_ptLastClick = {x, y};
  // People come before the page and the town, so a click on a bubble does not reach what lies
  // under it. The mayor's body is tested 14 pixels lower: a click at y 200 is checked as 214.
  if (HitPerson(5701, g_Mayor.GetBody(), x, y, -14) || HitPerson(5703, g_Mayor.GetBubble(), x, y, 0)) {
    g_Mayor.ShortenTalk();
    return true;
  }
  if (HitPerson(5704, g_Worker.GetBody(), x, y, 0) || HitPerson(5706, g_Worker.GetBubble(), x, y, 0)) {
    g_Worker.ShortenTalk();
    return true;
  }
  // A click elsewhere also ends the worker's talk but, unlike a direct hit, goes on to the page
  // and the town. The talk test menu is spared.
  if (CanSkip(g_Worker) && !GetPlayTutorial()->IsTalkTestOpen()) g_Worker.ShortenTalk();
  const bool bClickToContinue = m_nClickCmd || m_nClickSub;
  // While a click to continue is awaited the page is not asked, so its buttons do not react.
  if (!bClickToContinue && GetPage()->OnLButtonDown(keyFlags, x, y)) {
    g_bClicked = false;
    // Clicks the page takes inside x 15 to 375 and y 275 to 365, edges included, do not count as
    // GUI clicks: 375,300 gives false and 376,300 gives true.
    g_bGuiClicked = !(x >= 15 && x <= 375 && y >= 275 && y <= 365);
    return true;
  }
  // The resting intro sign is told of the click but does not consume it.
  if (GetPlaySigns().IsResting() && GetPlaySigns().GetKind() == kSignIntro) GetPlaySigns().OnPlayScreenClick();
  // Blocked input keeps the click from the town and also leaves a pending click to continue
  // waiting.
  if (m_bInputBlocked) return true;
  if (g_dwTownClickBlockUntil != 0) {
    // The signed difference stays right when the clock wraps. With a block until 5000, a click at
    // 4999 is swallowed, and one at 5000 lifts the block and goes on. Zero means no block.
    if (static_cast<int32_t>(g_dwGameClock - g_dwTownClickBlockUntil) < 0) return true;
    g_dwTownClickBlockUntil = 0;
  }
  // A click taken by a plot does not release the click to continue.
  if (g_PlotMgr.OnClick(x, y)) return true;
  if (m_nClickCmd) {
    PostPlayCommand(m_nClickCmd, m_nClickParam);
    m_nClickCmd = m_nClickParam = 0;
  }
  if (m_nClickSub) {
    const int n = m_nClickSub;
    // Cleared before SetSub, so a new wait set during the change would not be wiped afterwards.
    m_nClickSub = 0;
    SetSub(n);
  }
  return true;
}

bool CPlayState::OnLButtonUp(WPARAM keyFlags, int x, int y) {
  if (m_nSub == kSubFrozen) return true;
  // While a click to continue is awaited the page gets no release, just as it gets no press.
  if (!m_nClickCmd && !m_nClickSub) GetPage()->OnButtonUp(keyFlags, x, y);
  g_PlotMgr.OnRightButton(x, y);
  return true;
}

// Unlike presses, moves reach both the page and the plots, even while a click to continue is
// awaited.
bool CPlayState::OnMouseMove(WPARAM keyFlags, int x, int y) {
  if (m_nSub == kSubFrozen) return true;
  GetPage()->OnMouseMove(keyFlags, x, y);
  g_PlotMgr.OnMouseMove(x, y);
  return true;
}

bool CPlayState::OnRButtonDown(WPARAM keyFlags, int x, int y) {
  // Set even when frozen; only the page is kept from the click then.
  g_bRightClicked = true;
  if (m_nSub != kSubFrozen) GetPage()->OnRButtonDown(keyFlags, x, y);
  return true;
}

// ---- commands ----

bool CPlayState::OnCommand(int, int nId, LPARAM lParam) {
  // The bottom bar has first claim on each command. Sign buttons and talk test commands follow by
  // id range, and whatever they decline still reaches the state's own table.
  if (g_BottomBar.GetHolder().HandleCommand(nId)) return true;
  if (nId >= 19501 && nId <= 19513 && GetPlaySigns().OnButton(nId)) return true;
  if (nId >= kTalkTestFirst && nId <= kTalkTestLast && GetPlayTutorial()->IsTalkTestOpen() &&
      GetPlayTutorial()->OnTalkTestCommand(nId, static_cast<int>(lParam)))
    return true;
  return OnOwnCommand(nId, lParam);
}

void CPlayState::MoneyTabFlash() { FlashBarTab(1); }

// An amount of zero or less changes no money and flashes nothing, but the cue still plays and the
// bar is redrawn. Spending stops at zero: 300 less 500 leaves 0.
void CPlayState::OnMoneyChange(int nAmount, bool bAdd) {
  if (nAmount > 0) {
    if (bAdd) {
      g_PlayerRes.AddMoneyCapped(nAmount, true);
    } else {
      g_PlayerRes.m_nMoney = std::max(0, g_PlayerRes.m_nMoney - nAmount);
    }
    MoneyTabFlash();
  }
  PlaySoundKeyEx("GAME_MONEYADD", -80);
  g_BottomBar.m_bRedraw = true;
}

// Level + 1 with its status raised, then the given command.
void CPlayState::NextLevelTravel(int nCommand, int nParam, bool bRaise) {
  // Raised first, so the status goes to the new level: from level 7, level 8 is raised to status 1
  // and the posted command finds 8.
  ++g_nLevel;
  if (bRaise) g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel, 1);
  PostPlayCommand(nCommand, nParam);
}

// The state's own command table. False means the id is unknown here; an id that is known but does
// not apply at the moment still returns true.
bool CPlayState::OnOwnCommand(int nId, LPARAM lParam) {
  const int nParam = static_cast<int>(lParam);
  switch (nId) {
    case 40010: g_nSpareCounter += nParam; return true;
    case 40013: ShowQuitBox(true); return true;
    case 40019:
      // Updates the play state before the menu is pushed on top of it; the other pushes of a state
      // in this table do the same.
      Update();
      g_GameStateMgr.PushState(kStateMenu, 0, 0, 0);
      return true;
    case 40020: case 42131: case 42200: return true;
    case 40026:
      if (GetPlayTutorial()->IsTalkTestOpen()) GetPlayTutorial()->ReloadTalkTest();
      return true;
    // Both ids change the sub-state at once; code that must wait until the current handler is done
    // posts one of them.
    case kCmdSetPlaySub: case 43034: SetSub(nParam); return true;
    case 43035: SetSub(4); return true;
    case 42039: g_bDevMode = !g_bDevMode; PlaySoundKey("GAME_CHEAT"); return true;
    case 42040:
      // Rain can be switched only during play and not in a town whose house style is Snow, in any
      // letter case.
      if (strcasecmp(GetPlayTownMap().GetHouseStyle(), "Snow") != 0 && m_nSub == kSubPlay) {
        if (playworld::IsRainActive()) StopRain();
        else StartRain();
      }
      return true;
    case kCmdMessageBoxAnswer: return OnMessageBoxAnswer(nParam);
    case 42053: return OnMenuItem(nParam);
    case 42060:
      // Refused while a click to continue is awaited or the state is frozen; the command still
      // counts as handled.
      if (!(m_nClickCmd || m_nClickSub) && m_nSub != kSubFrozen) {
        Update();
        g_GameStateMgr.PushState(kStateGameplay, 1, 0, 0);
      }
      return true;
    case 42192: g_bDevSavedFlag = !g_bDevSavedFlag; PlaySoundKey("GAME_CHEAT"); return true;
    case 43040:
      Update();
      // The game is stored before the file is written, and the title follows only if the write
      // succeeded. After a failure play goes on, so nothing is lost by leaving.
      StoreGame();
      LogWorld("saved");
      if (WriteSaveFile()) {
        g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      } else {
        // The box says why, and in which folder.
        TellFileFaults("ERROR_SAVEGAME");
      }
      return true;
    // Ignored when another sub-state change is already pending, so the first one wins.
    case 43067: if (m_nPendingSub == 0) SetSubDelayed(nParam, 500); return true;
    case 43079:
      if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
      return true;
    case 43080: QuitConfirmation(); return true;
    case 43142:
      // The same step as NextLevelTravel, except that the sub-state changes at once instead of by
      // a posted command.
      ++g_nLevel;
      g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel, 1);
      SetSub(kSubLevelExit);
      return true;
    case 43143:
      Update();
      g_GameStateMgr.PushState(kStateLevel, 512, 320, 0);
      return true;
    case 44056: g_bDevUnsavedFlag = !g_bDevUnsavedFlag; PlaySoundKey("GAME_CHEAT"); return true;
    case 44068: ShowRequestedTip(); return true;
    case 44150: g_bFpsInfo = !g_bFpsInfo; if (g_bFpsInfo) CheatCue(); return true;
    case 44151: case 44152: case 44153: case 44154: case 44155: {
      // Indexed from 44151, so 44153 sets level 1 and 44154 sets level 3; level 2 has no command.
      static const int kLevels[] = {-1, 0, 1, 3, 4};
      SetBlitLevel(kLevels[nId - 44151]);
      CheatCue();
      return true;
    }
    // Winning works only during play, while 44205 below loses from whichever sub-state is current.
    case 44204: if (m_nSub == kSubPlay) { CheatCue(); SetSub(kSubWon); } return true;
    case 44205: CheatCue(); SetSub(kSubLost); return true;
    case 44210: g_nSpareCounter = std::max(0, g_nSpareCounter - nParam); return true;
    case 44233: playworld::ToggleMusicChannelSound(250); return true;
    case 45043: NextLevelTravel(kCmdSetPlaySub, kSubLevelExit, true); return true;
    case 45102: ShowRequestedHint(); return true;
    case 45103: ShowRequestedTipSign(); return true;
    case 45104: ClosePopupTipSign(); return true;
    case 45105:
      ClosePopupTipSign();
      // Stays off until menu item 44093 resets the tips and allows them again.
      g_CurrentUser.m_bDisableTips = true;
      return true;
    case 45106: g_CurrentUser.m_bDidSaveGameWarning = true; return true;
    case 45107: g_CurrentUser.m_bDidSaveGameWarning = false; return true;
    case kCmdOpenBarMenu: g_BottomBar.OpenMenu(nParam, false); return true;
    case kCmdCycleBarMode: g_BottomBar.CycleMode(); return true;
    case 45233: Update(); GetPlayTutorial()->SkipTutorial(); return true;
    case 45234:
      // The developers' demolition round.
      if (m_nSub == kSubPlay) {
        if (CSpriteMgr* pMgr = GetGameSpriteMgr()) pMgr->AddSpriteByLogicName(2401, 0, 0, 0, "DemolishCheatLogic", 0);
      }
      return true;
    case 45235: ShowSign(kSignGift, 0); return true;
    case 45238:
      ++g_nLevel;
      // The travel flag and the raised level are set before StoreGame, so both are in place when
      // the game is stored.
      g_bTravel = true;
      StoreGame();
      PostPlayCommand(kCmdSetPlaySub, kSubLevelExit);
      return true;
    case 45242: case 45243: {
      const int n = nId == 45242 ? g_LevelMgr.GetNextCityLevel() : g_LevelMgr.GetPrevCityLevel();
      // A result of zero or less means there is no such city level; the current level then stays
      // as it is.
      if (n > 0) {
        g_nLevel = n;
        PostPlayCommand(kCmdSetPlaySub, kSubStart);
      }
      return true;
    }
    case 45244:
      ++g_nLevel;
      g_bTravel = true;
      StoreGame();
      g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel, 1);
      PostPlayCommand(kCmdChangeState, kStateGlobe);
      return true;
    case 45245: PlaySoundKey("GAME_CHEAT"); g_PlayerRes.AddMoneyCapped(100000, false); return true;
    case 45246:
      PlaySoundKey("GAME_CHEAT");
      g_PlayerRes.AddCapped999999(2000);
      g_PlayerRes.AddWorkersCapped(7);
      return true;
    case 45247: case 45264: case 45254:
      if (CPlot* p = g_PlotMgr.GetSelectedPlot()) {
        // The page is updated and drawn before the dialog opens. The three commands choose mail
        // kind 0, 1 or 2, and without a selected plot nothing opens.
        GetPage()->Update();
        GetPage()->Draw(false);
        playworld::OpenMailDialog(nId == 45247 ? 0 : nId == 45264 ? 1 : 2, p->m_nIndex);
      }
      return true;
    case 45248: OnMoneyChange(nParam, true); return true;
    case 45249: SetSub(kSubLevelExit); return true;
    case 45251:
      Update();
      // The first argument names the box; its answer returns through OnMessageBoxAnswer as case
      // 45252.
      CMessageBoxState::ShowMessageBox(45252, "GAME_MESSAGEBOXHEADERS_SKIPTUTORIALS", "FIS_SKIP_ENTIRE_TUTORIAL_BODY",
                                       kCmdYes, kCmdNo, 0, 0, true, 16, true, 1);
      return true;
    case 45253: ShowSign(kSignRate, 500); return true;
    case 45261: ShowSign(kSignEndCampaign, 500); return true;
    case 45256:
      g_nLevel = 30;
      g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, 30, 1);
      SetSub(kSubStart);
      return true;
    case 45265: OnMoneyChange(nParam, false); return true;
    case 45270:
      ++g_nLevel;
      g_bTravel = true;
      StoreGame();
      PostPlayCommand(kCmdChangeState, kStateShire);
      return true;
    default: return false;
  }
}

// nReply tells which box was answered, while the button pressed is read from
// g_nLastMessageBoxAnswer. That global must be read before another box can overwrite it.
bool CPlayState::OnMessageBoxAnswer(int nReply) {
  const bool bYes = g_nLastMessageBoxAnswer == kCmdYes;
  switch (nReply) {
    case 42058:
      if (bYes && m_nSub != kSubFrozen) {
        // Giving up loses the level after half a second, and the click block is set to 750 so that
        // it covers the change.
        SetSubDelayed(kSubLost, 500);
        SetClickBlockTime(750);
      }
      return true;
    case 42130: SendPlayCommand(42131, 0); return true;
    case 43043:
      // Yes and answer 44036 both save and go to the title through 43040; it is sent, so the save
      // has run when this returns.
      if (bYes || g_nLastMessageBoxAnswer == 44036) SendPlayCommand(43040, 0);
      return true;
    case 45120: PostCommandDelayed(kCmdTitleAgain, 200); return true;
    case 45164:
      if (bYes) {
        // A sign that is up leaves first; the level exit follows once it has gone.
        if (GetPlaySigns().HasSign()) {
          // The follow-up command is registered before the sign is told to leave, so it is in
          // place whenever the sign goes.
          GetPlaySigns().SendWhenGone(43034, kSubLevelExit);
          GetPlaySigns().ClearActive();
        } else {
          PostPlayCommand(43034, kSubLevelExit);
        }
      } else if (g_nGameMode == 0) {
        // Declining in mode 0 returns to the highest unlocked level of the track before the next
        // screen opens.
        g_nLevel = g_CurrentUser.GetHighestUnlockedLevel(g_nCurrentTrack);
        PostPlayCommand(kCmdPushState, kStateShire);
      } else {
        PostPlayCommand(kCmdChangeState, kStateEndless);
      }
      return true;
    case 45252:
      if (!bYes) return false;
      // The skipped levels 1 to 3 get status 3 and a best time of 30000, as if they had been
      // played; play then continues at level 4.
      for (int i = 1; i <= 3; ++i) {
        g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, i, 3);
        g_CurrentUser.SetBestTime(g_nCurrentTrack, i, 30000);
      }
      g_nLevel = 4;
      GetPage()->RemoveElementById(45251);
      g_bTravel = g_bCityComplete = true;
      // Tested before the status is raised on the next line; afterwards it would no longer show
      // whether level 4 was new.
      if (g_CurrentUser.GetLevelStatus(g_nCurrentTrack, 4) == 0) g_CurrentUser.m_bGlobeSelectLevel = true;
      g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, 4, 1);
      // Called after the level, flags and statuses are set, so the stored game has the tutorial
      // already skipped.
      StoreGame();
      PostPlayCommand(kCmdChangeState, kStateGlobe);
      return false;
    case 45267:
      if (!bYes) return false;
      // Yes leads three ways: closing the main window, storing the game and going to the globe, or
      // returning to the title. The title branch does not call StoreGame.
      if (g_QuitChoice.bToDesktop) {
        if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
      } else if (g_QuitChoice.bOther) {
        g_bTravel = true;
        g_CurrentUser.m_bGlobeSelectLevel = true;
        StoreGame();
        PostPlayCommand(kCmdChangeState, kStateGlobe);
      } else {
        PostPlayCommand(kCmdTitleAgain, 0);
      }
      return false;
    default: return false;
  }
}

bool CPlayState::OnMenuItem(int nItem) {
  switch (nItem) {
    case 42048:
      // The answer arrives as reply 42058, which loses the level on yes.
      CMessageBoxState::ShowMessageBox(42058, "GAME_MESSAGEBOXHEADERS_ENDCONFIRMATION", "MSG_ENDCONFIRMATION", kCmdYes,
                                       kCmdNo, 0, 0, true, 16, true, 1);
      return true;
    case 42049: QuitConfirmation(); return true;
    // Goes through command 42060, so its checks for a frozen state or an awaited click apply here
    // too.
    case 42050: SendPlayCommand(42060, 0); return true;
    case 42051: g_GameStateMgr.PushState(kStateOptions, 1, 0, 0); return true;
    case 44092: ShowQuitBox(true); return true;
    case 44093:
      g_CurrentUser.ResetTips();
      g_CurrentUser.m_bDisableTips = false;
      return true;
    case 44094: SendPlayCommand(43143, 0); return true;
    case 45241:
      // Restarts are counted for the level and for the whole game before the posted command starts
      // the level again.
      ++g_LevelCounters.m_nRestarts;
      ++g_GameCounters.m_nRestarts;
      PostPlayCommand(43034, kSubStart);
      return true;
    // Unknown items are reported as handled, unlike unknown commands in OnOwnCommand.
    default: return true;
  }
}
