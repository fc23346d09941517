#include "platform/win/winwndpos.h"

#include <SDL.h>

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

BOOL GetWindowRect(HWND hWnd, LPRECT pRect) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec || !pRect) return FALSE;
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
  if (pRec->pSdl && !(SDL_GetWindowFlags(pRec->pSdl) & SDL_WINDOW_FULLSCREEN)) {
    if (!(uFlags & SWP_NOMOVE)) SDL_SetWindowPosition(pRec->pSdl, static_cast<int>(rc.left), static_cast<int>(rc.top));
  }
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
