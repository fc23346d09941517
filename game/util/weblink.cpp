/*
 * Opens web addresses from game commands, asking about the connection first where needed. Open
 * stores the address and either shows the connection check or goes straight to Launch, which acts
 * on the answer; Relaunch tries the stored address again. The address and two flags are shared by
 * all calls, and each outside action goes through a table of hooks that can be replaced.
 */
#include "game/util/weblink.h"

#include <cstdio>

#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/profile/options.h"
#include "game/text/gametext.h"
#include "game/util/gameutil.h"
#include "platform/sys/wintime.h"
#include "platform/win/winmsg.h"
#include "screens/menus/frontdialog.h"
#include "screens/msgbox/msgbox.h"

namespace {

char g_szUrl[CWebLink::kUrlSize] = {};
bool g_bQuitAfter = false;
bool g_bLaunched = false;

void ShowNetCheck() { CFrontDialog::Show(kStateNetCheck, true); }
void ShowNoNet() { CFrontDialog::Show(kStateNoNet, false); }
void ShowError() { ShowGameMessageBoxKey("FIS_ERROR_CANTLAUNCHWEBLINK", false, kReplyNoAction); }
void Quit() {
  // Posted rather than sent, so the current command finishes before the window handles the close.
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

const CWebLink::Hooks kGameHooks = {OpenUrl, RunBrowserCommand, ShowNetCheck, ShowNoNet, ShowError, Quit};
const CWebLink::Hooks* g_pHooks = &kGameHooks;

}  // namespace

// The table is not copied, so it must outlive its use; null brings back the game's own.
void CWebLink::SetHooks(const Hooks* pHooks) { g_pHooks = pHooks ? pHooks : &kGameHooks; }

void CWebLink::Reset() {
  g_szUrl[0] = 0;
  g_bQuitAfter = g_bLaunched = false;
}

const char* CWebLink::GetUrl() { return g_szUrl; }
bool CWebLink::WasLaunched() { return g_bLaunched; }

void CWebLink::Open(const char* pszUrl, bool bQuitAfter) {
  if (!pszUrl || !*pszUrl) return;
  std::snprintf(g_szUrl, sizeof g_szUrl, "%s", pszUrl);
  g_bQuitAfter = bQuitAfter;
  // The check is skipped once a launch has been accepted, until Reset clears that flag. While it
  // is shown, the address waits in g_szUrl.
  if (!g_bAlwaysConnected && !g_bLaunched)
    g_pHooks->pfnShowNetCheck();
  else
    Launch(kCmdOk);
}

void CWebLink::Launch(LPARAM nAnswer) {
  if (nAnswer == kCmdOk) {
    g_bLaunched = true;
    // The opener takes only plain http and https addresses, as one argument and never through a
    // shell; the direct browser start is the last try.
    if (g_pHooks->pfnOpen(g_szUrl)) {
      // Quitting follows only a successful opener; a start through the browser command leaves the
      // game running.
      if (g_bQuitAfter) g_pHooks->pfnQuit();
    } else if (!g_pHooks->pfnBrowser(g_szUrl)) {
      g_pHooks->pfnShowError();
    }
  } else {
    // This blocks the calling thread for a tenth of a second before the dialog.
    Sleep(100);
    if (g_szUrl[0] && !g_bAlwaysConnected) g_pHooks->pfnShowNoNet();
  }
  // A quit request holds for one answer, whatever it was, so it cannot carry over to a later
  // launch.
  g_bQuitAfter = false;
}

// Takes OK or Yes and needs an address kept from an earlier Open. It tries the same two ways as
// Launch but never quits the game.
void CWebLink::Relaunch(LPARAM nAnswer) {
  if ((nAnswer != kCmdOk && nAnswer != kCmdYes) || !g_szUrl[0]) return;
  g_bLaunched = true;
  if (!g_pHooks->pfnOpen(g_szUrl) && !g_pHooks->pfnBrowser(g_szUrl)) g_pHooks->pfnShowError();
}

void ShowAboutBox() {
  char szBody[3024];
  // The version is an argument of the text; a text whose conversions do not fit is shown as it stands.
  FormatText(szBody, sizeof szBody, "MSG_ABOUT", static_cast<const char*>(g_szVersion));
  CMessageBoxState::ShowMessageBoxText(kReplyNoAction, "", szBody, kCmdOk, 0, 0, 0, false, 12, true, 2);
}

// True means the command was recognised, not that a page was opened.
bool OnWebLinkCommand(int nId, LPARAM lParam) {
  char szUrl[CWebLink::kUrlSize];
  switch (nId) {
    case 42094:
    case 42213:
      GetInfoText(szUrl, sizeof szUrl, "BUILD", "MORE_GAMES_URL", "");
      CWebLink::Open(szUrl, false);
      return true;
    case 42212:
      GetInfoText(szUrl, sizeof szUrl, "BUILD", "STUDIO_URL", "");
      CWebLink::Open(szUrl, false);
      return true;
    case 42097: CWebLink::Launch(lParam); return true;
    case 42098: CWebLink::Relaunch(lParam); return true;
    case kCmdAbout: ShowAboutBox(); return true;
    default: return false;
  }
}
