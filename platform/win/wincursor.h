// The mouse cursor: system cursors, the display count, position and clipping.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/winwnd.h"

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDC_HAND MAKEINTRESOURCEA(32649)
#define IDC_APPSTARTING MAKEINTRESOURCEA(32650)

// System cursors by IDC_ id; a named cursor resource is not carried (null).
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR pszName);
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);
// Raises or lowers the display count and returns it; the cursor shows while it is 0 or more.
int ShowCursor(BOOL bShow);
// Screen coordinates of the last mouse position (the client origin plus frame pixels).
BOOL GetCursorPos(LPPOINT pPoint);
BOOL SetCursorPos(int x, int y);
// A rectangle keeps the mouse in the window; null releases it.
BOOL ClipCursor(const RECT* pRect);

namespace fenplat {
int GetCursorDisplayCount();
void ResetCursorState();
}  // namespace fenplat
