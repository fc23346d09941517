/*
 * Moves one window between a framed place on the desktop and a topmost full-screen one, and back.
 * Init must come first, since the saving and switching methods do nothing until it has stored the
 * window. EnterFullScreen reads the style and menu afresh but not the rectangle, so a caller that
 * wants the latest place kept must call SaveRect or SaveRectIfFramed before it.
 */
#include "engine/kiln/kilnwindow.h"

#include "platform/win/winwndpos.h"

void CWindowMode::Init(HWND hWnd, int nWidth, int nHeight) {
  Reset();
  m_hWnd = hWnd;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_dwStyle = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_STYLE));
  m_dwExStyle = static_cast<DWORD>(GetWindowLongPtrA(hWnd, GWL_EXSTYLE));
  m_hMenu = GetMenu(hWnd);
  GetWindowRect(hWnd, &m_rcSaved);
  m_bInitialised = true;
}

void CWindowMode::Reset() { *this = CWindowMode(); }

void CWindowMode::SaveRect() {
  if (m_bInitialised) GetWindowRect(m_hWnd, &m_rcSaved);
}

void CWindowMode::SaveRectIfFramed() {
  // A framed window is where the player put it; a full-screen one has no place of its own.
  if (m_bInitialised && (static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE)) & WS_CAPTION)) SaveRect();
}

void CWindowMode::EnterFullScreen() {
  if (!m_bInitialised) return;
  ShowWindow(m_hWnd, SW_HIDE);
  m_dwStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_STYLE));
  m_dwExStyle = static_cast<DWORD>(GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
  m_hMenu = GetMenu(m_hWnd);
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(WS_VISIBLE | WS_SYSMENU));
  SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(WS_EX_TOPMOST));
  SetMenu(m_hWnd, nullptr);
  // SWP_FRAMECHANGED makes the system work the frame out again from the new style; without it the
  // old caption and border could stay.
  SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, m_nWidth, m_nHeight, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  m_bFullScreen = true;
}

void CWindowMode::LeaveFullScreen() {
  if (!m_bInitialised) return;
  SetWindowLongPtrA(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(m_dwStyle));
  SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>(m_dwExStyle));
  SetMenu(m_hWnd, m_hMenu);
  // The saved rectangle holds edges while the call wants a size: left 100 and right 740 give a
  // width of 640.
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, m_rcSaved.left, m_rcSaved.top, m_rcSaved.right - m_rcSaved.left,
               m_rcSaved.bottom - m_rcSaved.top, SWP_SHOWWINDOW | SWP_FRAMECHANGED);
  m_bFullScreen = false;
}
