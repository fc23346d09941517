/*
 * Filters the main window's messages for the game and passes input on to the game manager.
 * OnMessage returns true for what it has dealt with and false for the rest. Changes of screen mode
 * and activation are posted as WM_COMMAND, so they run after the current message has returned.
 */
#include "game/core/gamewnd.h"

#include "engine/app/fenapp.h"
#include "game/core/gamemgr.h"
#include "game/core/startup.h"

CGameWnd::~CGameWnd() { CFenWnd::Destroy(); }

bool CGameWnd::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_ERASEBKGND:
      return g_GameMgr.IsInitDone() && OnPaint();
    case WM_GETMINMAXINFO: {
      auto* p = reinterpret_cast<MINMAXINFO*>(lParam);
      // Windows sends this message very early in window creation, so the application pointer is
      // tested before its startup record is read.
      if (!p || !m_pApp) return false;
      const StartupRecord& rec = m_pApp->GetStartupRecord();
      // Equal minimum and maximum sizes keep the user from resizing the window by its border.
      p->ptMinTrackSize = p->ptMaxTrackSize = POINT{rec.nWidth, rec.nHeight};
      return true;
    }
    case WM_WINDOWPOSCHANGING: {
      auto* p = reinterpret_cast<WINDOWPOS*>(lParam);
      // Until the time set by the game manager, a windowed game refuses any move or resize,
      // whoever asks for it.
      if (!p || !g_GameMgr.IsWindowed() || timeGetTime() >= g_GameMgr.GetNoMoveUntil()) return false;
      p->flags |= SWP_NOSIZE | SWP_NOMOVE;
      return true;
    }
    case WM_DISPLAYCHANGE:
      g_GameMgr.OnDisplayChange();
      return true;
    case WM_NCLBUTTONDBLCLK:
    case WM_INITMENU:
      return true;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of this value itself, so they are masked off: 0xF032, from
      // a double click on the title bar, still matches SC_MAXIMIZE, 0xF030.
      switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
          return !g_GameMgr.IsWindowed();
        case SC_MAXIMIZE:
          if (!g_GameMgr.IsWindowed()) return false;
          // Maximising means "full screen" here; the window itself keeps its size.
          ShowWindow(m_hWnd, SW_RESTORE);
          SetForegroundWindow(m_hWnd);
          PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdToggleScreen, 0), 0);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

bool CGameWnd::OnClose() { return CFenWnd::OnClose(); }

bool CGameWnd::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  // The game sees the key first; the base class gets it if there is no game or the game declines
  // it.
  if (m_pGame && m_pGame->OnKeyDown(wParam, lParam)) return true;
  return CFenWnd::OnKeyDown(wParam, lParam);
}

bool CGameWnd::OnActivateApp(WPARAM wParam, LPARAM lParam) {
  // Frees the mouse for other programs when this one loses activation.
  if (!wParam) ClipCursor(nullptr);
  bool bResult = CFenWnd::OnActivateApp(wParam, lParam);
  if (wParam) PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(kCmdActivated, 0), 0);
  return bResult;
}

bool CGameWnd::OnLButtonDown(WPARAM f, int x, int y) { return m_pGame && m_pGame->OnLButtonDown(f, x, y); }
bool CGameWnd::OnRButtonDown(WPARAM f, int x, int y) { return m_pGame && m_pGame->OnRButtonDown(f, x, y); }
bool CGameWnd::OnLButtonUp(WPARAM f, int x, int y) { return m_pGame && m_pGame->OnLButtonUp(f, x, y); }
bool CGameWnd::OnRButtonUp(WPARAM f, int x, int y) { return m_pGame && m_pGame->OnRButtonUp(f, x, y); }
bool CGameWnd::OnMouseMove(WPARAM f, int x, int y) { return m_pGame && m_pGame->OnMouseMove(f, x, y); }
