/*
 * Owns the single main window and routes its messages to the application and the game. Create
 * registers the object in a global pointer, through which the static FenWndProc offers each
 * message to OnMessage and then to the handler for its kind. A handler that returns true ends the
 * message with 0; the rest go to DefWindowProcA. Paint, keyboard, character and system-command
 * handlers pass on to m_pGame. Closing runs from OnClose through DestroyWindow to OnDestroy, which
 * has the application destroy the game and then posts the quit message.
 */
#include "engine/app/fenwnd.h"

#include "engine/app/fenapp.h"
#include "engine/app/fengame.h"

namespace {
CFenWnd* g_pRegistered = nullptr;  // the one window object FenWndProc talks to
}

CFenWnd::CFenWnd() = default;

CFenWnd::~CFenWnd() { CFenWnd::Destroy(); }

CFenWnd* CFenWnd::GetRegistered() { return g_pRegistered; }

bool CFenWnd::Create(const CREATESTRUCTA* pCreate, CFenApp* pApp, int nShow) {
  if (!pCreate || !pApp || g_pRegistered) return false;
  m_pApp = pApp;
  m_pGame = pApp->GetGame();
  // Registered before CreateWindowExA because that call already sends messages such as WM_CREATE
  // to FenWndProc. m_hWnd is still null while they are handled.
  g_pRegistered = this;
  m_bClosing = false;
  m_hWnd = CreateWindowExA(pCreate->dwExStyle, pCreate->lpszClass, pCreate->lpszName,
                           static_cast<DWORD>(pCreate->style), pCreate->x, pCreate->y, pCreate->cx, pCreate->cy,
                           pCreate->hwndParent, pCreate->hMenu, pCreate->hInstance, pCreate->lpCreateParams);
  if (!m_hWnd) {
    Clear();
    return false;
  }
  ShowWindow(m_hWnd, nShow);
  return true;
}

void CFenWnd::Destroy() {
  // OnClose may have destroyed the window already without clearing m_hWnd, hence the IsWindow
  // test. DestroyWindow sends WM_DESTROY before it returns, so Clear has to follow it or OnDestroy
  // would not be reached.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  Clear();
}

void CFenWnd::Clear() {
  m_hWnd = nullptr;
  m_pApp = nullptr;
  m_pGame = nullptr;
  m_bClosing = false;
  // An object that is not the registered one, such as a second one whose Create was refused, must
  // not unhook the live one.
  if (g_pRegistered == this) g_pRegistered = nullptr;
}

void CFenWnd::DiscardMessages(UINT msg, int nMaxCount) {
  if (!m_hWnd) return;
  MSG m;
  // The count also bounds the loop for WM_PAINT, which PeekMessageA does not take off the queue
  // while the window has an invalid region.
  for (int i = 0; i < nMaxCount && PeekMessageA(&m, m_hWnd, msg, msg, PM_REMOVE); ++i) {
  }
}

LRESULT CALLBACK CFenWnd::FenWndProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  CFenWnd* p = g_pRegistered;
  if (!p) return DefWindowProcA(hWnd, msg, wParam, lParam);
  if (p->OnMessage(msg, wParam, lParam)) return 0;
  const int x = LOWORD(lParam), y = HIWORD(lParam);  // unsigned: 65535 stays 65535
  bool bHandled = false;
  switch (msg) {
    case WM_CREATE: bHandled = p->OnCreate(lParam); break;
    case WM_DESTROY: bHandled = p->OnDestroy(); break;
    case WM_MOVE: bHandled = p->OnMove(x, y); break;
    case WM_SIZE: bHandled = p->OnSize(wParam, x, y); break;
    case WM_PAINT: bHandled = p->OnPaint(); break;
    case WM_CLOSE: bHandled = p->OnClose(); break;
    case WM_ACTIVATEAPP: bHandled = p->OnActivateApp(wParam, lParam); break;
    case WM_KEYDOWN: bHandled = p->OnKeyDown(wParam, lParam); break;
    case WM_KEYUP: bHandled = p->OnKeyUp(wParam, lParam); break;
    case WM_CHAR: bHandled = p->OnChar(wParam, lParam); break;
    case WM_SYSKEYDOWN: bHandled = p->OnSysKeyDown(wParam, lParam); break;
    case WM_UNICHAR: bHandled = p->OnUniChar(wParam, lParam); break;
    case WM_IME_STARTCOMPOSITION: bHandled = p->OnImeStartComposition(hWnd, wParam, lParam); break;
    case WM_IME_ENDCOMPOSITION: bHandled = p->OnImeEndComposition(hWnd, wParam, lParam); break;
    case WM_IME_COMPOSITION: bHandled = p->OnImeComposition(hWnd, wParam, lParam); break;
    case WM_IME_CHAR: bHandled = p->OnImeChar(wParam, lParam); break;
    case WM_COMMAND: bHandled = p->OnCommandMsg(wParam, lParam); break;
    case WM_SYSCOMMAND: bHandled = p->OnSysCommand(wParam); break;
    case WM_MOUSEMOVE: bHandled = p->OnMouseMove(wParam, x, y); break;
    case WM_LBUTTONDOWN: bHandled = p->OnLButtonDown(wParam, x, y); break;
    case WM_LBUTTONUP: bHandled = p->OnLButtonUp(wParam, x, y); break;
    case WM_LBUTTONDBLCLK: bHandled = p->OnLButtonDblClk(wParam, x, y); break;
    case WM_RBUTTONDOWN: bHandled = p->OnRButtonDown(wParam, x, y); break;
    case WM_RBUTTONUP: bHandled = p->OnRButtonUp(wParam, x, y); break;
    case WM_RBUTTONDBLCLK: bHandled = p->OnRButtonDblClk(wParam, x, y); break;
    default: break;
  }
  return bHandled ? 0 : DefWindowProcA(hWnd, msg, wParam, lParam);
}

bool CFenWnd::OnMessage(UINT, WPARAM, LPARAM) { return false; }
bool CFenWnd::OnCommand(int, int, LPARAM) { return false; }
bool CFenWnd::OnCreate(LPARAM) { return false; }

bool CFenWnd::OnClose() {
  if (!m_bClosing) {
    // Set first because DestroyWindow runs OnDestroy before it returns; a further WM_CLOSE then
    // does nothing. Returning true keeps DefWindowProcA from destroying the window itself.
    m_bClosing = true;
    DestroyWindow(m_hWnd);
  }
  return true;
}

bool CFenWnd::OnMove(int, int) { return false; }
bool CFenWnd::OnSize(WPARAM, int, int) { return false; }
// With no game the forwarding handlers decline and DefWindowProcA takes the message; for WM_PAINT
// it also validates the window, so the paint messages stop.
bool CFenWnd::OnPaint() { return m_pGame ? m_pGame->OnPaint() : false; }
bool CFenWnd::OnChar(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnChar(w, l) : false; }
bool CFenWnd::OnImeChar(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnImeChar(w, l) : false; }
bool CFenWnd::OnImeComposition(HWND h, WPARAM w, LPARAM l) {
  return m_pGame ? m_pGame->OnImeComposition(h, w, l) : false;
}
bool CFenWnd::OnImeStartComposition(HWND h, WPARAM w, LPARAM l) {
  return m_pGame ? m_pGame->OnImeStartComposition(h, w, l) : false;
}
bool CFenWnd::OnImeEndComposition(HWND h, WPARAM w, LPARAM l) {
  return m_pGame ? m_pGame->OnImeEndComposition(h, w, l) : false;
}
bool CFenWnd::OnUniChar(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnUniChar(w, l) : false; }
bool CFenWnd::OnKeyDown(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnKeyDown(w, l) : false; }
bool CFenWnd::OnKeyUp(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnKeyUp(w, l) : false; }
bool CFenWnd::OnSysKeyDown(WPARAM w, LPARAM l) { return m_pGame ? m_pGame->OnSysKeyDown(w, l) : false; }
bool CFenWnd::OnSysCommand(WPARAM w) { return m_pGame ? m_pGame->OnSysCommand(w) : false; }

bool CFenWnd::OnActivateApp(WPARAM wParam, LPARAM) {
  // wParam is nonzero when the application is being activated. DefWindowProcA still gets the
  // message.
  if (m_pApp) m_pApp->SetActive(wParam != 0);
  return false;
}

bool CFenWnd::OnDestroy() {
  // The application destroys the game, so this copy of the pointer is dropped right after and the
  // forwarding handlers decline from then on.
  if (m_pApp) m_pApp->DestroyGame();
  m_pGame = nullptr;
  if (m_pApp) {
    // The game object is gone: the loop must not hand idle time to it before WM_QUIT arrives.
    m_pApp->StopRunning();
    if (m_pApp->IsQuitting()) m_pApp->OnQuitDestroy();
  }
  PostQuitMessage(0);
  return false;
}

// Mouse messages are not forwarded to m_pGame as keys are; a derived window has to override these
// handlers to use them.
bool CFenWnd::OnLButtonDown(WPARAM, int, int) { return false; }
bool CFenWnd::OnRButtonDown(WPARAM, int, int) { return false; }
bool CFenWnd::OnLButtonUp(WPARAM, int, int) { return false; }
bool CFenWnd::OnRButtonUp(WPARAM, int, int) { return false; }
bool CFenWnd::OnMouseMove(WPARAM, int, int) { return false; }
bool CFenWnd::OnLButtonDblClk(WPARAM, int, int) { return false; }
bool CFenWnd::OnRButtonDblClk(WPARAM, int, int) { return false; }

bool CFenWnd::OnCommandMsg(WPARAM wParam, LPARAM lParam) {
  // A wParam of 1200 gives code 0 and id 1200. The application is asked first, then this window,
  // then the game, and the first to return true ends the search.
  const int nCode = HIWORD(wParam), nId = LOWORD(wParam);
  if (m_pApp && m_pApp->OnCommand(nCode, nId, lParam)) return true;
  if (OnCommand(nCode, nId, lParam)) return true;
  return m_pGame && m_pGame->OnCommand(nCode, nId, lParam);
}
