#include "platform/win/winwndpos.h"

#include <SDL.h>

#include "platform/video/ddpresent.h"
#include "platform/win/wininternal.h"

using fenplat::detail::FindWindowRec;
using fenplat::detail::WindowRec;


LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR nValue) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return 0;
  const DWORD dwValue = static_cast<DWORD>(nValue);
  if (nIndex == GWL_STYLE) {
    LONG_PTR nOld = static_cast<LONG_PTR>(pRec->dwStyle);
    pRec->dwStyle = dwValue & ~WS_VISIBLE;
    return nOld;
  }
  if (nIndex == GWL_EXSTYLE) {
    LONG_PTR nOld = static_cast<LONG_PTR>(pRec->dwExStyle);
    pRec->dwExStyle = dwValue;
    return nOld;
  }
  return 0;
}

void fenplat::detail::PlaceSdlWindow(WindowRec* pRec) {
  // Full screen places the window itself, also when it is still waiting to be shown.
  if (!pRec || !pRec->pSdl || fenplat::IsPresentFullScreen() || (SDL_GetWindowFlags(pRec->pSdl) & SDL_WINDOW_FULLSCREEN))
    return;
  int left = 0, top = 0, right = 0, bottom = 0;
  FrameInsets(pRec->dwStyle, &left, &top, &right, &bottom);
  // The SDL window is the client area with the menu strip; the frame around it is the system's.
  const int w = pRec->nClientW, h = pRec->nClientH + (pRec->hMenu ? fenplat::kMenuStripHeight : 0);
  int nowW = 0, nowH = 0;
  SDL_GetWindowSize(pRec->pSdl, &nowW, &nowH);
  if (nowW != w || nowH != h) SDL_SetWindowSize(pRec->pSdl, w, h);
  SDL_SetWindowPosition(pRec->pSdl, static_cast<int>(pRec->rcWindow.left) + left,
                        static_cast<int>(pRec->rcWindow.top) + top);
}

BOOL GetWindowRect(HWND hWnd, LPRECT pRect) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec || !pRect) return FALSE;
  // A windowed SDL window may have been moved by the user: its place is the one to keep.
  if (pRec->pSdl && !(SDL_GetWindowFlags(pRec->pSdl) & SDL_WINDOW_FULLSCREEN)) {
    int left = 0, top = 0, right = 0, bottom = 0, x = 0, y = 0;
    fenplat::detail::FrameInsets(pRec->dwStyle, &left, &top, &right, &bottom);
    SDL_GetWindowPosition(pRec->pSdl, &x, &y);
    RECT& rc = pRec->rcWindow;
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    rc = {x - left, y - top, x - left + w, y - top + h};
  }
  *pRect = pRec->rcWindow;
  return TRUE;
}

BOOL SetWindowPos(HWND hWnd, HWND, int x, int y, int cx, int cy, UINT uFlags) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  RECT& rc = pRec->rcWindow;
  if (!(uFlags & SWP_NOMOVE)) {
    const LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    rc = {x, y, x + w, y + h};
  }
  if (!(uFlags & SWP_NOSIZE) && cx > 0 && cy > 0) {
    rc.right = rc.left + cx;
    rc.bottom = rc.top + cy;
  }
  // The SDL window is placed by the presenter in full screen; in a window it takes the new place.
  if (!(uFlags & SWP_NOMOVE) || (uFlags & SWP_FRAMECHANGED)) fenplat::detail::PlaceSdlWindow(pRec);
  if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, SW_SHOW);
  else if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
  return TRUE;
}

BOOL OffsetRect(LPRECT pRect, int dx, int dy) {
  if (!pRect) return FALSE;
  pRect->left += dx;
  pRect->right += dx;
  pRect->top += dy;
  pRect->bottom += dy;
  return TRUE;
}
