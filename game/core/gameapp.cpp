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
  CFenApp::OnIdle();
  m_pHeadless->AfterFrame();
}
