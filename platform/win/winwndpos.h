// Window styles, placement and rectangles set by the engine when it moves between a window and
// full screen. Full screen itself is the presenter's desktop full screen (chosen by the display's
// cooperative level); these keep the window record's style, rectangle and visibility in step.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/winwnd.h"

#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080

// GWL_STYLE and GWL_EXSTYLE; the old value, 0 for another index or no window.
LONG_PTR SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR nValue);
// The outer rectangle in screen co-ordinates.
BOOL GetWindowRect(HWND hWnd, LPRECT pRect);
// Moves and sizes the outer rectangle (unless SWP_NOMOVE / SWP_NOSIZE) and shows or hides the
// window. The client area stays the frame's size: the frame is fixed, full screen scales it.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL OffsetRect(LPRECT pRect, int dx, int dy);
