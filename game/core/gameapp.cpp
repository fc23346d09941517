#include "game/core/gameapp.h"

#include "game/core/gamemgr.h"
#include "game/core/gamewnd.h"
#include "game/core/startup.h"
#include "platform/win/winheadless.h"

CGameApp::~CGameApp() { CFenApp::Destroy(); }

CFenWnd* CGameApp::NewWindow() { return &g_Wnd; }
CFenGame* CGameApp::NewGame() { return &g_GameMgr; }
// The objects are static: they are shut down, never freed.
void CGameApp::DeleteWindow() { g_Wnd.Destroy(); }
void CGameApp::DeleteGame() { g_GameMgr.Term(); }

void CGameApp::OnIdle() {
  if (!m_pHeadless) {
    CFenApp::OnIdle();
    return;
  }
  if (!m_pHeadless->BeforeFrame()) return;
  const auto before = std::chrono::steady_clock::now();
  CFenApp::OnIdle();
  // A frame that did not reach the frame timer (inactive, Alt held) counts from the idle call.
  const auto workStart = g_GameMgr.GetWorkStart();
  m_pHeadless->AfterFrame(workStart > before ? workStart : before);
}
