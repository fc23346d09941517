// The commands no state takes and the answers of the message boxes the game manager asked.
#include "engine/util/fenlog.h"
#include "game/core/engineseam.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "game/util/gameutil.h"
#include "game/core/savegame.h"
#include "screens/msgbox/msgbox.h"
#include "platform/win/winmsg.h"

namespace {

CFenState* CurrentBase() { return g_GameStateMgr.GetCurrentState(); }

void PostClose() {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

}  // namespace

int g_nLastMessageBoxAnswer = 0;

void CGameMgr::TwoFrames() {
  OnIdle();
  OnIdle();
}

bool CGameMgr::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  if (CFenState* p = CurrentBase()) {
    if (p->OnCommand(nNotifyCode, nId, lParam)) return true;
  }
  switch (nId) {
    case 40001:
    case 40012:
      g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    case 40002:
      TwoFrames();
      PostClose();
      return false;
    case 40005:
      TwoFrames();
      if (g_nGameMode == 0 || g_nGameMode == 1) ++m_Options.aNumModeRuns[g_nGameMode];
      g_nSaveDataLength = 0;
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case 40009:
      if (!ToggleScreen()) DebugTrace("Toggle Screen failed!!!\n");
      return true;
    case 40011:
      TwoFrames();
      g_GameStateMgr.ChangeState(16, 0, 0, 0);
      return true;
    case 42023:
      g_GameStateMgr.ChangeState(static_cast<int>(lParam), 0, 0, 0);
      return true;
    case 42024:
      g_GameStateMgr.PushState(static_cast<int>(lParam), 0, 0, 0);
      return true;
    case 42045:
      OnMessageBoxAnswer(lParam);
      return true;
    case 42047:
      g_GameStateMgr.PushState(6, 0, 0, 0);
      return true;
    case 42057:
      TwoFrames();
      g_GameStateMgr.PushState(7, 0, 0, 0);
      return true;
    case 42059:
      if (auto* p = dynamic_cast<CGameState*>(CurrentBase())) {
        p->PreRedraw();
        p->Draw(false);
      }
      return true;
    case 42069:
      TwoFrames();
      g_GameStateMgr.ChangeState(8, 0, 0, 0);
      return true;
    case 42070:
      TwoFrames();
      g_GameStateMgr.ChangeState(9, 0, 0, 0);
      return true;
    case 42076:
      if (auto* p = dynamic_cast<CGameState*>(CurrentBase())) p->Draw(false);
      return true;
    case 42054:
      if (lParam == 42162) {
        const char* pszHeader = "GAME_MESSAGEBOXHEADERS_HIGHSCORES";
        GetEngineSeam()->AddImageSetFolder("GAME_IMAGES_MESSAGEBOXHEADERS_HIGHSCORES", pszHeader);
        CMessageBoxState::ShowMessageBox(42165, pszHeader, "MSG_RESETHOMERECORDSCONFIRMATON", kCmdYes, kCmdNo, 0, 0,
                                         true, 16, true, 1);
      }
      return true;
    case 42063:
    case 42210:
      CMessageBoxState::ShowMessageBoxRes(42064, "GAME_MESSAGEBOXHEADERS_DEFAULT", static_cast<UINT>(lParam), kCmdOk,
                                          0, 0, 0, true, 16, true, 1);
      return true;
    case 42077:
      CMessageBoxState::ShowMessageBox(42064, "GAME_MESSAGEBOXHEADERS_BRAMBLEBUNS", g_szScreenMsgKey, kCmdOk, 0, 0, 0,
                                       true, 16, true, 1);
      return true;
    case 42080:
      if (!CurrentBase() || CurrentBase()->GetId() != kStateTitle) g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0);
      return true;
    case 42167:
      TwoFrames();
      g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0);
      return true;
    case 42214:
      if (lParam != 42094) PostClose();
      return true;
    case 43042:
      TwoFrames();
      if (!LoadGame()) {
        if (g_nGameMode == 0) {
          if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, 42023, 46);
          g_Log.Print("Load game data failure, going to globe screen...\n");
        } else {
          ShowGameMessageBoxKey("ERROR_LOADGAME", false, 42064);
        }
      }
      return true;
    case 43081:
      TwoFrames();
      g_GameStateMgr.PushState(23, 0, 0, 0);
      return true;
    case 43090:
      ShowGameMessageBoxKey("ERROR_LOADGAME", false, 42064);
      return true;
    case 45174:
      TwoFrames();
      g_GameStateMgr.PushState(44, 0, 0, 0);
      return true;
    default:
      return false;
  }
}

bool CGameMgr::OnMessageBoxAnswer(LPARAM nReplyId) {
  switch (nReplyId) {
    case 42046:
      if (g_nLastMessageBoxAnswer == 42036) PostClose();
      return true;
    case 42108:
      UpdateWindowTitle();
      return true;
    default:
      return false;
  }
}
