// Window classes and windows. The first top-level window made is the main window: with the SDL
// backend it is an SDL window whose client area is the frame (1024 by 768 for the game) plus the
// menu strip when it has a menu; with the null backend it exists only here.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/winmsg.h"

struct SDL_Window;

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020

// Window styles.
#define WS_OVERLAPPED 0x00000000u
#define WS_POPUP 0x80000000u
#define WS_CHILD 0x40000000u
#define WS_MINIMIZE 0x20000000u
#define WS_VISIBLE 0x10000000u
#define WS_CAPTION 0x00C00000u
#define WS_BORDER 0x00800000u
#define WS_DLGFRAME 0x00400000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_EX_TOPMOST 0x00000008u
#define WS_EX_APPWINDOW 0x00040000u

#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// ShowWindow commands.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWNA 8
#define SW_RESTORE 9

// GetSystemMetrics indexes.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXFIXEDFRAME 7
#define SM_CYFIXEDFRAME 8
#define SM_CYMENU 15
#define SM_SWAPBUTTON 23

// SetWindowPos / WINDOWPOS flags.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004

#define BLACK_BRUSH 4

#ifndef MAKEINTRESOURCEA
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<uintptr_t>(static_cast<WORD>(i))))
#endif
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
#endif

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Class registration is by name; a second class of the same name fails.
ATOM RegisterClassA(const WNDCLASSA* pWndClass);
BOOL UnregisterClassA(LPCSTR pszClassName, HINSTANCE hInstance);

// Sends WM_CREATE (with the CREATESTRUCTA) before it returns; -1 from it fails the creation.
HWND CreateWindowExA(DWORD dwExStyle, LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam);
// Sends WM_DESTROY, drops the window's waiting messages, then removes it.
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
// Activating commands on a hidden main window also send WM_ACTIVATEAPP (TRUE), as Windows does.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsIconic(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL SetForegroundWindow(HWND hWnd);
BOOL SetWindowTextA(HWND hWnd, LPCSTR pszText);
int GetWindowTextA(HWND hWnd, LPSTR pszText, int nMaxCount);
// The window with that class and title (either null matches any).
HWND FindWindowA(LPCSTR pszClassName, LPCSTR pszWindowName);
HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);
BOOL GetClientRect(HWND hWnd, LPRECT pRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT pPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT pPoint);
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* pPaint);
int GetSystemMetrics(int nIndex);
HICON LoadIconA(HINSTANCE hInstance, LPCSTR pszName);
HANDLE GetStockObject(int nObject);
LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex);

#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)

namespace fenplat {

// The first top-level window still alive (null when none).
HWND GetMainWindow();
// The window procedure of a window (null when it is not one).
WNDPROC GetWindowProc(HWND hWnd);
UINT GetWindowClassStyle(HWND hWnd);
// The desktop size the null backend reports (default 1920 by 1080).
void SetVirtualScreenSize(int nWidth, int nHeight);
// Fixed frame metrics the outer window size is made of; CreateWindowExA takes them off again so
// the SDL window's client area is exact.
constexpr int kFixedFrame = 3;
constexpr int kCaption = 22;
// Height of the menu strip drawn above the frame (and SM_CYMENU).
constexpr int kMenuStripHeight = 20;
// Starts SDL video once (SDL backend); false with the null backend or on failure.
bool EnsureVideo();

}  // namespace fenplat
