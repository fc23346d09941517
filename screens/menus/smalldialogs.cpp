/*
 * Runs a set of small modal boxes laid over the screen that opened them. Init picks the frame of
 * the box and opens it through OpenBox, CreateButtons places the widgets relative to m_nBoxLeft
 * and m_nBoxTop, and OnCommand turns a pressed button into a Close followed, where needed, by a
 * posted command or state change. Texts and offsets travel through the shared g_MsgBoxRequest, the
 * quit answer through g_QuitChoice and the connection check through g_pChecker. The button row,
 * page and timing rules sit in plain functions that work from their arguments alone.
 * InstallSmallDialogs has to run before one of these states is asked for.
 */
#include "screens/menus/smalldialogs.h"

#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/net/fencheckinet.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/core/startup.h"
#include "game/levels/levelmgr.h"
#include "game/play/playvalues.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/util/soundcues.h"
#include "game/util/weblink.h"
#include "game/widgets/msgwidgets.h"
#include "platform/sys/wintime.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "screens/globe/leveldialog.h"
#include "screens/shire/shirestate.h"

CQuitChoice g_QuitChoice;

namespace {

// An engine that exists but is not valid counts as none, so callers test one pointer.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

// The half is cut to a whole pixel: l = 100 and w = 401 give 300.
int BoxCentreX(int l, int w) { return l + w / 2; }

// Where a dialog changes or pushes a state, through the game manager's commands.
void PostState(int nCommand, int nState) {
  // The message is queued, so the state changes after the current handler has returned and its
  // dialog has had its Close. The state number rides in lParam; without a main window the request
  // is dropped.
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nCommand), nState);
}

// ---- the connection checker of the game ----

CFenCheckINetConn* g_pConn = nullptr;
bool StartConn(const char* pszUrl, int nTimeOut) {
  // A check left from before is deleted first, so at most one connection object exists.
  delete g_pConn;
  g_pConn = new CFenCheckINetConn;
  return g_pConn->Init(pszUrl, nTimeOut);
}
// With no check running the status is "not connected", which NetCheckStep turns into the cancel
// answer.
int ConnStatus() { return g_pConn ? g_pConn->GetStatus() : CFenCheckINetConn::kNotConnected; }
// Clearing the pointer lets this run twice in a row: Finish stops the checker and Term stops it
// again.
void StopConn() {
  delete g_pConn;
  g_pConn = nullptr;
}
const CNetCheckState::Checker kGameChecker = {StartConn, ConnStatus, StopConn};
// Not null at any time: SetChecker puts the game's own checker back when it is given null.
const CNetCheckState::Checker* g_pChecker = &kGameChecker;

void AddCheckBox(CFenGuiMgr& buttons, int x, int y, int nWiden) {
  AddDialogCheckBox(buttons, x, y, kCmdCheckOff, kCmdCheckOn, nWiden);
}

}  // namespace

// ---- tables ----

int HowToPlayPageCount(int nMode) { return nMode == 1 ? 20 : 21; }

// Pages count from 1, so entry 0 is only filler. The frames are not in page order: page 9 shows
// frame 21 and page 13 shows frame 9. Endless mode stops at page 20 and so does not reach frame
// 22.
int HowToPlayFrame(int nPage) {
  static const int kFrames[22] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 16, 17, 15, 9, 10, 11, 18, 12, 13, 20, 14, 22};
  return nPage >= 1 && nPage <= 21 ? kFrames[nPage] : 0;
}

// Writes up to three entries, so pOut needs room for three. Endless mode uses fixed places and
// ignores the track and the level; the other branch collects its buttons first with x = 0 and sets
// the places once their number is known.
int ModeButtonRow(int nMode, bool bSave, int nTrack, int nHighest, int cx, CModeButton* pOut) {
  int n = 0;
  if (nMode == 1) {
    if (bSave) {
      pOut[n++] = {kCmdModeContinue, "MODE_BUTTONS_CONTINUE", cx - 129};
      pOut[n++] = {kCmdModeNewEndless, "MODE_BUTTONS_NEWENDLESS", cx - 4};
      pOut[n++] = {kCmdModeHighScores, "MODE_BUTTONS_HIGHSCORES", cx + 121};
    } else {
      pOut[n++] = {kCmdModeNewEndless, "MODE_BUTTONS_NEWENDLESS", cx - 73};
      pOut[n++] = {kCmdModeHighScores, "MODE_BUTTONS_HIGHSCORES", cx + 71};
    }
    return n;
  }
  if (bSave) pOut[n++] = {kCmdModeContinue, "MODE_BUTTONS_CONTINUE", 0};
  // Both conditions must hold: on track 2 the button appears from highest level 4 upwards, and on
  // other tracks not at all.
  if (nTrack == 2 && nHighest > 3) pOut[n++] = {kCmdModeVisitShire, "MODE_BUTTONS_VISITSHIRE", 0};
  pOut[n++] = {kCmdModeSelectLevel, "MODE_BUTTONS_SELECTLEVEL", 0};
  // Three buttons stand closer than two. Three land on cx - 135, cx and cx + 135, two on cx - 75
  // and cx + 75, and a single one on cx.
  const int nStep = n == 3 ? 135 : 150;
  // The row is centred on the box: the middle of the first and last centres is cx.
  for (int i = 0; i < n; ++i) pOut[i].x = cx + nStep * i - nStep * (n - 1) / 2;
  return n;
}

// The time is tested first, so even a finished check holds the box for 750 ms and it does not just
// flash up. After that, Esc during a running check gives kCmdCancel, as the status is not yet
// kConnected; Esc on a check that has just succeeded still gives kCmdOk.
int NetCheckStep(int nElapsedMs, int nStatus, bool bEscape) {
  if (nElapsedMs < 750) return 0;
  if (nStatus == CFenCheckINetConn::kChecking && !bEscape) return 0;
  return nStatus == CFenCheckINetConn::kConnected ? int{kCmdOk} : int{kCmdCancel};
}

// ---- MENU ----

bool CMenuState::Init(int nId, int a, int b, int c) {
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 3, "GAME_IMAGES_MESSAGEBOXES", -50)) return false;
  // The message box's key handler posts these ids, so Enter, Space and Esc all go back to the
  // game.
  m_nDefaultId = m_nCancelId = kCmdMenuResume;
  return true;
}

bool CMenuState::CreateButtons() {
  ResetButtons();
  const bool bCareer = g_nGameMode == 0;
  // Passport and restart wait while the level is not in its playing sub-state.
  const bool bLocked = g_pPlayState && g_nPlaySub != 2;
  struct Row {
    int nCommand;
    const char* pszSet;
    bool bShown, bDisabled;
  };
  // The order here is the order on screen. A row that is not shown takes no space, while a
  // disabled one keeps its place.
  const Row rows[] = {{kCmdMenuResume, "GAME_BUTTONS_INGAMEMENU_RESUME", true, false},
                      {44092, "GAME_BUTTONS_INGAMEMENU_QUITSAVE", true, false},
                      {44094, "GAME_BUTTONS_INGAMEMENU_PASSPORT", bCareer, bLocked},
                      {45241, "GAME_BUTTONS_INGAMEMENU_RESTART", true, bLocked},
                      {42051, "GAME_BUTTONS_INGAMEMENU_OPTIONS", true, false},
                      {42050, "GAME_BUTTONS_INGAMEMENU_HELP", true, false}};
  // Career mode shows six rows and the other mode five, so the step differs to fill about the same
  // height: the last row lies at 182 + 5 * 46 = 412 or 182 + 4 * 56 = 406 below the top of the
  // box.
  const int cx = BoxCentreX(m_nBoxLeft, m_nBoxW), nStep = bCareer ? 46 : 56;
  int y = m_nBoxTop + 182, i = 0;
  for (const Row& r : rows) {
    if (!r.bShown) continue;
    // i counts the rows shown, not the table entries. With the passport row the first argument is
    // 1 down to restart and 2 for options and help; without it options moves up into the first
    // four and only help gets 2.
    if (CMsgButton* p = AddButton(i < 4 ? 1 : 2, cx, y, r.nCommand, r.pszSet)) {
      if (r.bDisabled) p->Set(FENGUI_DISABLED | FENGUI_DIRTY);
    }
    y += nStep;
    ++i;
  }
  return true;
}

bool CMenuState::OnCommand(int, int nId, LPARAM) {
  // The ranges are wider than the button list: 44093, for one, has no button here but is taken and
  // closes the menu as well.
  const bool bAccepted = (nId >= 42048 && nId <= 42052) || (nId >= 44092 && nId <= 44094) || nId == 45241;
  if (!bAccepted) return false;
  // The play screen comes back at once; for the others the backdrop waits for the next dialog.
  const bool bRedraw = nId == kCmdMenuResume || nId == 44093 || nId == 44094;
  Close(nId, kCmdMenuReport, !bRedraw);
  return true;
}

// ---- GAMEPLAY ----

bool CGamePlayState::LoadPage() {
  // Brings the picture of m_nPage into the tips set and makes it the frame of the box. The load
  // runs inside this call, so the wait cursor is up for its length.
  CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr;
  if (!s) return false;
  const bool bCursor = true;
  if (bCursor) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  CImageFrame* f = s->LoadFrameOnDemand("GAME_TIPS", HowToPlayFrame(m_nPage), &g_RezMgr, "GAME_IMAGES_TIPS");
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // LayoutBox measures and draws the frame with this index, so it has to follow the page before
  // the box is laid out again.
  m_nBoxIndex = HowToPlayFrame(m_nPage);
  return f != nullptr;
}

// The first page is loaded before OpenBox, because the box takes its size from that picture.
// InitDialog leaves out its popup sound for this state, so the box plays its own, and only once it
// has opened.
bool CGamePlayState::Init(int nId, int a, int b, int c) {
  m_nPage = 1;
  m_nPages = HowToPlayPageCount(g_nGameMode);
  LoadPage();
  if (!OpenBox(nId, a, b, c, "GAME_TIPS", HowToPlayFrame(1), "GAME_IMAGES_TIPS", -70)) return false;
  m_nDefaultId = m_nCancelId = kCmdOk;
  PlaySoundKey("GAME_GAMEPLAYTIP");
  return true;
}

// The resume button sits in the middle, with previous and next 170 pixels to either side. At the
// first or last page the button that would lead outside stays visible but disabled.
bool CGamePlayState::CreateButtons() {
  ResetButtons();
  const int cx = BoxCentreX(m_nBoxLeft, m_nBoxW), y = m_nBoxTop + m_nBoxH - 52;
  AddButton(1, cx, y, kCmdOk, "GAME_BUTTONS_TIPS_RESUME");
  if (CMsgButton* p = AddButton(1, cx + 170, y, kCmdTipNext, "GAME_BUTTONS_TIPS_NEXT"))
    if (m_nPage >= m_nPages) p->Set(FENGUI_DISABLED | FENGUI_DIRTY);
  if (CMsgButton* p = AddButton(1, cx - 170, y, kCmdTipPrevious, "GAME_BUTTONS_TIPS_PREVIOUS"))
    if (m_nPage <= 1) p->Set(FENGUI_DISABLED | FENGUI_DIRTY);
  return true;
}

// The new page is tested before anything changes, so a refused step leaves the box as it was: on
// page 21 of 21 a step of +1 gives 22 and is turned down.
bool CGamePlayState::Turn(int nStep) {
  const int nPage = m_nPage + nStep;
  if (nPage < 1 || nPage > m_nPages) {
    PlayBadClick();
    return false;
  }
  m_nPage = nPage;
  // LoadPage reads m_nPage and sets the box frame, so it has to run between storing the page and
  // Relayout.
  LoadPage();
  Relayout();
  PlaySoundKey("GAME_GAMEPLAYTIPNEXT");
  return true;
}

// Enter, Esc and Space all leave the guide; the posted kCmdOk then closes it in OnCommand.
bool CGamePlayState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_RETURN && wParam != VK_ESCAPE && wParam != VK_SPACE) return false;
  Post(kCmdOk, g_MsgBoxRequest.nReplyId);
  return true;
}

// A refused turn still counts as handled, so the result of Turn is not needed here.
bool CGamePlayState::OnCommand(int, int nId, LPARAM) {
  switch (nId) {
    case kCmdTipPrevious: Turn(-1); return true;
    case kCmdTipNext: Turn(1); return true;
    case kCmdOk:
    case kCmdCancel:
    case kCmdTipClose: Close(nId, kCmdGameplayReport, false); return true;
    default: return false;
  }
}

// ---- MODE ----

bool CModeState::Init(int nId, int a, int b, int c) {
  // Track 7 has its own picture whatever the mode; otherwise mode 0 takes frame 1 and mode 1 takes
  // frame 2.
  const int nFrame = g_nCurrentTrack == 7 ? 3 : g_nGameMode + 1;
  if (!OpenBox(nId, a, b, c, "MODE_MESSAGEBOXES", nFrame, nullptr, -25)) return false;
  PlaySoundKey("GAME_DIALOGPOPUP");
  return true;
}

bool CModeState::CreateButtons() {
  ResetButtons();
  CModeButton row[3];
  // The saved endless game is filed under track 5, so the continue button has to look there and
  // not at the current track.
  const int nTrack = g_nGameMode == 1 ? 5 : g_nCurrentTrack;
  const int n = ModeButtonRow(g_nGameMode, g_GameMgr.SaveGameExists(nTrack), g_nCurrentTrack,
                              g_CurrentUser.GetHighestUnlockedLevel(g_nCurrentTrack), BoxCentreX(m_nBoxLeft, m_nBoxW),
                              row);
  for (int i = 0; i < n; ++i) AddButton(row[i].nCommand, row[i].x, m_nBoxTop + m_nBoxH / 2 + 30, row[i].nCommand, row[i].pszSet);
  return true;
}

// Closes the box directly, since OnCommand does not take kCmdCancel. Enter and Space do nothing
// here, as no button is the default.
bool CModeState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE && wParam != VK_BACK) return false;
  Close(kCmdCancel, 0, false);
  return true;
}

// In each branch the box is closed first, and the next command or state is posted afterwards.
bool CModeState::OnCommand(int, int nId, LPARAM) {
  const int nTrack = g_nCurrentTrack;
  switch (nId) {
    case kCmdModeContinue:
      Close(nId, 0, false);
      Post(43078, 0);
      return true;
    case kCmdModeSelectLevel:
      Close(nId, 0, false);
      g_CurrentUser.m_bGlobeSelectLevel = true;
      // With a saved game and no warning given yet, 45163 is posted in place of opening the level
      // dialog. Otherwise the dialog is set to the highest level before its state is pushed.
      if (g_GameMgr.SaveGameExists(nTrack) && !g_CurrentUser.m_bDidSaveGameWarning) {
        Post(45163, 0);
      } else {
        SetLevelDialogToHighestLevel(g_nGameMode, nTrack);
        PostState(kCmdPushState, kStateLevel);
      }
      return true;
    case kCmdModeNewEndless:
      Close(nId, 0, false);
      if (g_GameMgr.SaveGameExists(5))
        Post(45163, 0);
      else
        PostState(kCmdChangeState, kStateEndless);
      return true;
    case kCmdModeHighScores:
      Close(nId, 0, false);
      Post(45243, 0);
      return true;
    case kCmdModeVisitShire:
      Close(nId, 0, false);
      // Set before the state change is posted, so the flag is already there when the shire state
      // starts.
      CShireState::s_bFromTitle = true;
      PostState(kCmdChangeState, kStateShire);
      return true;
    // 24101 (reset the progress and delete the saved game) has no button and is not taken: it
    // would throw a player's saved game away without asking.
    default: return false;
  }
}

// ---- PREMIUM ----

bool CPremiumBoxState::Init(int nId, int a, int b, int c) {
  if (!OpenBox(nId, a, b, c, "PREMIUM_MESSAGEBOXES", 1, nullptr, -25)) return false;
  PlaySoundKey("GAME_DIALOGPOPUP");
  return true;
}

bool CPremiumBoxState::CreateButtons() {
  ResetButtons();
  const int cx = BoxCentreX(m_nBoxLeft, m_nBoxW), y = m_nBoxTop + m_nBoxH / 2 + 30;
  AddButton(kCmdPremiumLevels, cx - 130, y, kCmdPremiumLevels, "PREMIUM_BUTTONS_LEVELS");
  AddButton(kCmdPremiumStrategy, cx, y, kCmdPremiumStrategy, "PREMIUM_BUTTONS_STRATEGY");
  AddButton(kCmdPremiumMaking, cx + 130, y, kCmdPremiumMaking, "PREMIUM_BUTTONS_MAKING");
  return true;
}

// Esc and Backspace close the box directly with its own close id; there is no button for that.
bool CPremiumBoxState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE && wParam != VK_BACK) return false;
  Close(kCmdPremiumClose, 0, false);
  return true;
}

bool CPremiumBoxState::OnCommand(int, int nId, LPARAM) {
  switch (nId) {
    case kCmdPremiumLevels:
      Close(nId, 0, false);
      // Below status 2 for level 25 of track 2 the player gets the locked message. It comes after
      // Close because the Show operations do nothing while a dialog is up.
      if (g_CurrentUser.GetLevelStatus(2, 25) < 2) {
        ShowGameMessageBoxKey("FIS_PREMIUM_CAMPAIGN_LOCKED", true, kReplyNoAction);
        return true;
      }
      // The mode box picks its picture and buttons from these two values, so they are set before
      // it is shown.
      g_nGameMode = 0;
      g_nCurrentTrack = 7;
      // The mode box appears once there is something to choose: level 1 of track 7 passed, or a
      // saved game of that track. A first visit goes straight to the globe.
      if (g_CurrentUser.IsLevelPassed(7, 1) || g_GameMgr.SaveGameExists(7))
        CModeState::Show(true);
      else
        PostState(kCmdChangeState, kStateGlobe);
      return true;
    case kCmdPremiumStrategy:
      Close(nId, 0, false);
      PostState(kCmdChangeState, kStateStrategy);
      return true;
    case kCmdPremiumMaking:
      Close(nId, 0, false);
      PostState(kCmdChangeState, kStateMaking);
      return true;
    case kCmdPremiumClose: Close(nId, 0, false); return true;
    default: return false;
  }
}

// ---- QUIT ----

void ShowQuitBox(bool bDim) {
  // The request is shared, so it must not be overwritten while another dialog is still using it.
  if (g_GameStateMgr.GetSuspendedState()) return;
  g_MsgBoxRequest.szHeader[0] = 0;
  g_MsgBoxRequest.bHeaderIsImage = false;
  GetText("FIS_MSG_QUIT", g_MsgBoxRequest.szBody, 1023, "");
  // Makes the question two sizes smaller than the request's present body size; ClearRequest brings
  // the default back.
  g_MsgBoxRequest.nBodySize -= 2;
  CFrontDialog::Show(kStateQuit, bDim);
}

bool CQuitBoxState::Init(int nId, int a, int b, int c) {
  // An answer from an earlier quit box must not be read as the answer to this one.
  g_QuitChoice = CQuitChoice();
  // Pushed straight by a command, the box still asks its question.
  if (!g_MsgBoxRequest.szBody[0]) GetText("FIS_MSG_QUIT", g_MsgBoxRequest.szBody, 1023, "");
  // DrawBox adds this to the top and bottom of the text area, so the question starts at 60 - 57 =
  // 3 pixels below the top of the box. It is set before OpenBox because the text is drawn while a
  // box opens.
  g_MsgBoxRequest.nBodyOffsetY = -57;
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 36, "GAME_IMAGES_MESSAGEBOXES", -60)) return false;
  // A stray Enter or Esc resumes the game; quitting takes a press on one of the two other buttons.
  m_nDefaultId = m_nCancelId = kCmdCancel;
  return true;
}

bool CQuitBoxState::CreateButtons() {
  ResetButtons();
  const int cx = BoxCentreX(m_nBoxLeft, m_nBoxW), cy = m_nBoxTop + m_nBoxH / 2;
  AddButton(1, cx, cy + 47, kCmdCancel, "QUIT_BUTTONS_RESUMEGAME");
  AddButton(1, cx, cy + 95, kCmdQuitToTitle, "QUIT_BUTTONS_QUITTOTITLE");
  AddButton(1, cx, cy + 143, kCmdQuitToDesktop, "QUIT_BUTTONS_QUITTODESKTOP");
  return true;
}

// Quitting to the title is the answer with both flags false: resume sets bResume, the desktop sets
// bToDesktop, and the title sets neither.
bool CQuitBoxState::OnCommand(int, int nId, LPARAM) {
  if (nId != kCmdCancel && nId != kCmdQuitToTitle && nId != kCmdQuitToDesktop) return false;
  g_QuitChoice = CQuitChoice();
  g_QuitChoice.bResume = nId == kCmdCancel;
  g_QuitChoice.bToDesktop = nId == kCmdQuitToDesktop;
  Close(nId, 0, false);
  return true;
}

// ---- MOREGAMES ----

bool CMoreGamesState::Init(int nId, int a, int b, int c) {
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 38, "GAME_IMAGES_MESSAGEBOXES", 0)) return false;
  m_nDefaultId = m_nCancelId = kCmdOk;
  return true;
}

bool CMoreGamesState::CreateButtons() {
  ResetButtons();
  AddButton(1, BoxCentreX(m_nBoxLeft, m_nBoxW), m_nBoxTop + m_nBoxH - 55, kCmdOk, "GAME_BUTTONS_OK", 640);
  AddButton(1, BoxCentreX(m_nBoxLeft, m_nBoxW) + 1, m_nBoxTop + 215, kMoreGamesPage, "GAME_BUTTONS_MOREGAMES");
  return true;
}

// Both buttons send the same report command; the id given to Close tells which one was pressed.
bool CMoreGamesState::OnCommand(int, int nId, LPARAM) {
  if (nId != kCmdOk && nId != kMoreGamesPage) return false;
  Close(nId, kCmdMoreGamesOrClose, false);
  return true;
}

// ---- NETCHECK ----

void CNetCheckState::SetChecker(const Checker* pChecker) { g_pChecker = pChecker ? pChecker : &kGameChecker; }

// The check starts only after the box has opened, with the start time and the done flag set before
// it. From then on Update polls the status, and 15 is the time limit in seconds.
bool CNetCheckState::Init(int nId, int a, int b, int c) {
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 9, "GAME_IMAGES_MESSAGEBOXES", 0)) return false;
  m_nStart = static_cast<int>(GetTickCount());
  m_bDone = false;
  g_pChecker->pfnStart(CWebLink::GetUrl(), 15);
  return true;
}

// Stops the check here too, for a box that goes away without passing through Finish.
void CNetCheckState::Term() {
  g_pChecker->pfnStop();
  CFrontDialog::Term();
}

// Update and the Esc key can both come to an answer; the flag lets the first one through, so the
// report goes out once.
void CNetCheckState::Finish(int nAnswer) {
  if (m_bDone) return;
  m_bDone = true;
  g_pChecker->pfnStop();
  Close(nAnswer, kCmdNetCheckReport, false);
}

// The base Update still runs on each frame to keep the box on screen. During the first 750 ms the
// checker is not even asked.
bool CNetCheckState::Update() {
  CMessageBoxState::Update();
  const int nElapsed = static_cast<int>(GetTickCount()) - m_nStart;
  if (nElapsed < 750) return true;
  if (const int nAnswer = NetCheckStep(nElapsed, g_pChecker->pfnStatus(), false)) Finish(nAnswer);
  return true;
}

// Swallows every key, so Enter cannot post the default id of a box that has no buttons. Esc at 500
// ms is ignored; at 900 ms, with the check still running, it ends the box with kCmdCancel.
bool CNetCheckState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE) return true;
  const int nElapsed = static_cast<int>(GetTickCount()) - m_nStart;
  if (const int nAnswer = NetCheckStep(nElapsed, g_pChecker->pfnStatus(), true)) Finish(nAnswer);
  return true;
}

// ---- NONET and NOCOMM ----

bool CNoNetState::Init(int nId, int a, int b, int c) {
  if (!OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 10, "GAME_IMAGES_MESSAGEBOXES", 0)) return false;
  m_nDefaultId = kCmdYes;
  m_nCancelId = kCmdNo;
  return true;
}

bool CNoNetState::CreateButtons() {
  ResetButtons();
  int xs[4] = {};
  // For two buttons 120 wide the centres come out 65 pixels left and right of the middle. The
  // array has four places because ButtonCentres may fill that many.
  ButtonCentres(2, m_nBoxLeft, m_nBoxW, 120, 120, xs);
  const int y = m_nBoxTop + m_nBoxH - 55 - 41;
  AddButton(1, xs[0], y, kCmdYes, "GAME_BUTTONS_YES", 640);
  AddButton(1, xs[1], y, kCmdNo, "GAME_BUTTONS_NO", 640);
  AddCheckBox(m_Buttons, m_nBoxLeft + 45, m_nBoxTop + 262, 290);
  return true;
}

// The check box changes the setting at once and leaves the box open, so the choice holds whether
// Yes or No closes it.
bool CNoNetState::OnCommand(int, int nId, LPARAM) {
  switch (nId) {
    case kCmdCheckOn: g_bAlwaysConnected = true; return true;
    case kCmdCheckOff: g_bAlwaysConnected = false; return true;
    case kCmdYes:
    case kCmdNo: Close(nId, kCmdNoNetReport, false); return true;
    default: return false;
  }
}

bool CNoCommState::Init(int nId, int a, int b, int c) {
  return OpenBox(nId, a, b, c, "GAME_MESSAGEBOXES", 12, "GAME_IMAGES_MESSAGEBOXES", 0);
}

bool CNoCommState::CreateButtons() {
  ResetButtons();
  AddButton(1, BoxCentreX(m_nBoxLeft, m_nBoxW), m_nBoxTop + m_nBoxH - 55, kCmdOk, "GAME_BUTTONS_OK", 640);
  AddCheckBox(m_Buttons, m_nBoxLeft + 81, m_nBoxTop + 232, 200);
  return true;
}

bool CNoCommState::OnCommand(int, int nId, LPARAM) {
  switch (nId) {
    // World records stay off while the game forces them off.
    case kCmdCheckOn: g_bDisableWorldRecords = true; return true;
    case kCmdCheckOff: return true;
    case kCmdOk: Close(nId, kCmdNoCommReport, false); return true;
    default: return false;
  }
}

// Each state number gets a function that makes a new dialog object, so every opening starts with
// fresh members.
void InstallSmallDialogs() {
  CGameStateMgr::SetCreator(kStateMenu, [] { return static_cast<CGameState*>(new CMenuState); });
  CGameStateMgr::SetCreator(kStateGameplay, [] { return static_cast<CGameState*>(new CGamePlayState); });
  CGameStateMgr::SetCreator(kStateMode, [] { return static_cast<CGameState*>(new CModeState); });
  CGameStateMgr::SetCreator(kStatePremium, [] { return static_cast<CGameState*>(new CPremiumBoxState); });
  CGameStateMgr::SetCreator(kStateQuit, [] { return static_cast<CGameState*>(new CQuitBoxState); });
  CGameStateMgr::SetCreator(kStateMoreGames, [] { return static_cast<CGameState*>(new CMoreGamesState); });
  CGameStateMgr::SetCreator(kStateNetCheck, [] { return static_cast<CGameState*>(new CNetCheckState); });
  CGameStateMgr::SetCreator(kStateNoNet, [] { return static_cast<CGameState*>(new CNoNetState); });
  CGameStateMgr::SetCreator(kStateNoComm, [] { return static_cast<CGameState*>(new CNoCommState); });
}
