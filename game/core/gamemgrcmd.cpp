// The commands no state takes and the answers of the message boxes the game manager asked.
#include "engine/util/fenlog.h"
#include "game/core/filenotices.h"
#include "game/core/engineseam.h"
#include "game/core/gamecmds.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "game/util/gameutil.h"
#include "game/util/weblink.h"
#include "game/core/gamestatics.h"
#include "game/core/savegame.h"
#include "game/scores/highscore.h"
#include "screens/scores/emailcapture.h"
#include "screens/msgbox/msgbox.h"
#include "platform/win/winmsg.h"

namespace {

CFenState* CurrentBase() { return g_GameStateMgr.GetCurrentState(); }

// Posted rather than sent, so the command being handled finishes before the window sees WM_CLOSE.
// Without a window nothing is posted.
void PostClose() {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

}  // namespace

int g_nLastMessageBoxAnswer = 0;

// Each call may return early without drawing, for instance while Alt is held, so no caller may
// count on two finished frames.
void CGameMgr::TwoFrames() {
  OnIdle();
  OnIdle();
}

// The current state is asked first, and a command it takes never reaches the switch. The switch
// therefore acts when there is no state or the state returned false.
bool CGameMgr::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (CFenState* p = CurrentBase()) {
    if (p->OnCommand(nNotifyCode, nId, lParam)) return true;
  }
  switch (nId) {
    case kCmdTitle:
    case kCmdTitleAgain:
      g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    case kCmdExit:
      TwoFrames();
      PostClose();
      return false;
    case kCmdNewGame:
      TwoFrames();
      // The check keeps any other mode from indexing the run counters.
      if (g_nGameMode == 0 || g_nGameMode == 1) ++m_Options.aNumModeRuns[g_nGameMode];
      // A new game must not start from kept save data, so its length is cleared before the play
      // state begins. kCmdPlay enters the same state but leaves the length alone.
      g_nSaveDataLength = 0;
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case kCmdToggleScreen:
      if (!ToggleScreen()) DebugTrace("Toggle Screen failed!!!\n");
      return true;
    case kCmdSelect:
      TwoFrames();
      g_GameStateMgr.ChangeState(kStateSelect, 0, 0, 0);
      return true;
    case kCmdChangeState:
      // The state id travels in lParam, as in the kStateGlobe message posted after a failed career
      // load.
      g_GameStateMgr.ChangeState(static_cast<int>(lParam), 0, 0, 0);
      return true;
    case kCmdPushState:
      g_GameStateMgr.PushState(static_cast<int>(lParam), 0, 0, 0);
      return true;
    case kCmdMessageBoxAnswer:
      OnMessageBoxAnswer(lParam);
      return true;
    case kCmdMenu:
      g_GameStateMgr.PushState(kStateMenu, 0, 0, 0);
      return true;
    case kCmdOptionsDialog:
      TwoFrames();
      g_GameStateMgr.PushState(kStateOptions, 0, 0, 0);
      return true;
    case kCmdRedraw:
      // The cast gives null both for no state and for a state that is not a CGameState, and then
      // nothing is drawn.
      if (auto* p = dynamic_cast<CGameState*>(CurrentBase())) {
        p->PreRedraw();
        p->Draw(false);
      }
      return true;
    case kCmdScoreName:
      TwoFrames();
      // Over the play screen the dialog files the level's result, so the screen below must stay.
      g_GameStateMgr.PushState(kStateScoreName, 0, 0, 0);
      return true;
    case kCmdScores:
      TwoFrames();
      g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0);
      return true;
    case kCmdRedrawForDialog:
      if (auto* p = dynamic_cast<CGameState*>(CurrentBase())) p->Draw(false);
      return true;
    case kCmdResetRecords:
      // This only asks. The tables are cleared in OnMessageBoxAnswer, once the box reports
      // kReplyResetRecords with a yes.
      if (lParam == kResetRecordsAsk) {
        const char* pszHeader = "GAME_MESSAGEBOXHEADERS_HIGHSCORES";
        GetEngineSeam()->AddImageSetFolder("GAME_IMAGES_MESSAGEBOXHEADERS_HIGHSCORES", pszHeader);
        CMessageBoxState::ShowMessageBox(kReplyResetRecords, pszHeader, "MSG_RESETHOMERECORDSCONFIRMATON",
                                         kCmdYes, kCmdNo, 0, 0, true, 16, true, 1);
      }
      return true;
    case kCmdStringBox:
    case kCmdStringBoxToo:
      CMessageBoxState::ShowMessageBoxRes(kReplyNoAction, "GAME_MESSAGEBOXHEADERS_DEFAULT",
                                          static_cast<UINT>(lParam), kCmdOk, 0, 0, 0, true, 16, true, 1);
      return true;
    case kCmdScreenMessage:
      // ToggleScreen fills g_szScreenMsgKey before it sends this command.
      CMessageBoxState::ShowMessageBox(kReplyNoAction, "GAME_MESSAGEBOXHEADERS_BRAMBLEBUNS", g_szScreenMsgKey,
                                       kCmdOk, 0, 0, 0, true, 16, true, 1);
      return true;
    case kCmdBackToTitle:
      // A title screen already showing is left running, whereas kCmdTitle starts it again.
      if (!CurrentBase() || CurrentBase()->GetId() != kStateTitle) g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    case kCmdPlay:
      TwoFrames();
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case kCmdMoreGamesOrClose:
      if (lParam != kMoreGamesPage) PostClose();
      return true;
    case kCmdLoadGame:
      TwoFrames();
      if (!LoadGame()) {
        if (g_nGameMode == 0) {
          // What went wrong with the file is told on the globe.
          HoldFileNotices(true);
          // Posted messages arrive in order, so the globe is current before kCmdLoadFailed lifts
          // the hold. The hold has to come first because the frame step also calls ShowFileNotices
          // and could otherwise open the box on the old screen.
          if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdChangeState, kStateGlobe);
          if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdLoadFailed, 0);
          g_Log.Print("Load game data failure, going to globe screen...\n");
        } else {
          // The general message is added only when loading left no notice of its own, so the
          // player is not told twice.
          if (!AreFileNoticesWaiting()) TellPlayer("ERROR_LOADGAME", "");
          ShowFileNotices();
        }
      }
      return true;
    case kCmdDownload:
      TwoFrames();
      g_GameStateMgr.PushState(kStateDownload, 0, 0, 0);
      return true;
    case kCmdLoadFailed:
      // The box of what was done with the saved game opens on this screen.
      HoldFileNotices(false);
      if (!AreFileNoticesWaiting()) TellPlayer("ERROR_LOADGAME", "");
      ShowFileNotices();
      return true;
    case kCmdEmailDialog:
      OpenEmailDialogOnce();
      return true;
    case kCmdEmailAnswer:
      PostEmailAddress(static_cast<int>(lParam), &g_ServerPost);
      return true;
    case kCmdTellAFriend:
      TwoFrames();
      g_GameStateMgr.PushState(kStateWorkingTellAFriend, 0, 0, 0);
      return true;
    default:
      // The web links and the About box.
      return OnWebLinkCommand(nId, lParam);
  }
}

// The reply id names the question that was asked; the button pressed is read from
// g_nLastMessageBoxAnswer. False means the id belongs to no question handled here.
bool CGameMgr::OnMessageBoxAnswer(LPARAM nReplyId) {
  switch (nReplyId) {
    case kReplyQuit:
      if (g_nLastMessageBoxAnswer == kCmdYes) PostClose();
      return true;
    case kReplyWindowTitle:
      UpdateWindowTitle();
      return true;
    case kReplyResetRecords:
      if (g_nLastMessageBoxAnswer == kCmdYes) ClearLocalScoreTables();
      return true;
    default:
      return false;
  }
}
