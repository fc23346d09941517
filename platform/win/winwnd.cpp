/*
 * Keeps the table of window classes and the list of live windows behind a Win32-style window API,
 * with SDL doing the real work for the main window only. A class must be registered before a
 * window can be created from it; creation copies what it needs from the class into a record, and
 * later calls find that record by handle. The main window gets an SDL window unless the backend is
 * headless, so code here tests the record's SDL pointer before touching SDL. Class, window and
 * handle state is held in file-level globals with no locking. Screen size queries and icon loading
 * also live here.
 */
#include "platform/win/winwnd.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/ddpresent.h"
#include "platform/sys/fenbackend.h"
#include "platform/ui/winmenu.h"
#include "platform/win/wininternal.h"
#include "platform/win/winres.h"

namespace fenplat::detail {
namespace {
// A registered class. The two string pointers inside wc are nulled on registration, so the name
// must be read from sName or the map key.
struct ClassRec {
  WNDCLASSA wc{};
  std::string sName;
};
std::map<std::string, ClassRec> g_classes;
// Held in creation order, which the searches below follow. Each record is its own allocation, so a
// WindowRec pointer survives growth of the vector but not the destruction of its window.
std::vector<std::unique_ptr<WindowRec>> g_windows;
uintptr_t g_nextHandle = 0x1000;  // handles are never reused, so a stale one stays invalid
int g_nVirtualScreenW = 1920;
int g_nVirtualScreenH = 1080;
bool g_bVideoStarted = false;
}  // namespace

// Linear search by handle. A null, unknown or destroyed handle gives null, and callers rely on
// that as their validity check. Don't keep the result across a message send that could destroy the
// window.
WindowRec* FindWindowRec(HWND hWnd) {
  if (!hWnd) return nullptr;
  for (auto& p : g_windows)
    if (p->hWnd == hWnd) return p.get();
  return nullptr;
}

// Screen position of the main window's client area, or 0,0 when there is no main window. Mouse and
// point conversions for every window go through this one origin.
POINT MainClientOrigin() {
  POINT pt{0, 0};
  HWND hMain = GetMainWindow();
  WindowRec* pRec = FindWindowRec(hMain);
  if (!pRec) return pt;
  if (pRec->pSdl) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(pRec->pSdl, &x, &y);
    pt.x = x;
    // The SDL window also contains the strip above the frame, so client row 0 lies below it: an
    // SDL window at y 80 with a strip of 20 gives 100.
    pt.y = y + GetPresentStripHeight();
  } else {
    pt.x = pRec->rcWindow.left;
    pt.y = pRec->rcWindow.top;
  }
  return pt;
}

}  // namespace fenplat::detail

using fenplat::detail::FindWindowRec;
using fenplat::detail::WindowRec;

namespace fenplat {

HWND GetMainWindow() {
  for (auto& p : detail::g_windows)
    if (p->bMain) return p->hWnd;
  return nullptr;
}

WNDPROC GetWindowProc(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  return pRec ? pRec->pfnProc : nullptr;
}

UINT GetWindowClassStyle(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  return pRec ? pRec->uClassStyle : 0;
}

// Only later GetSystemMetrics calls see the new size; windows that already exist are not moved or
// resized.
void SetVirtualScreenSize(int nWidth, int nHeight) {
  detail::g_nVirtualScreenW = nWidth;
  detail::g_nVirtualScreenH = nHeight;
}

bool EnsureVideo() {
  if (IsHeadless()) return false;
  // Only success is remembered, so after a failed start the next call tries again.
  if (detail::g_bVideoStarted) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video init failed: %s\n", SDL_GetError());
    return false;
  }
  detail::g_bVideoStarted = true;
  return true;
}

}  // namespace fenplat

// Returns 0 for a missing name or procedure and for a name already taken. Names are compared
// exactly, including case.
ATOM RegisterClassA(const WNDCLASSA* pWndClass) {
  if (!pWndClass || !pWndClass->lpszClassName || !pWndClass->lpszClassName[0] || !pWndClass->lpfnWndProc)
    return 0;
  std::string name = pWndClass->lpszClassName;
  if (fenplat::detail::g_classes.count(name)) return 0;
  fenplat::detail::ClassRec rec;
  rec.wc = *pWndClass;
  rec.sName = name;
  rec.wc.lpszClassName = nullptr;  // the copy of the name lives in the map key
  rec.wc.lpszMenuName = nullptr;
  fenplat::detail::g_classes.emplace(name, rec);
  // The size is read after the insert, so the first class yields 0xC001. Classes are looked up by
  // name here, not by this value.
  return static_cast<ATOM>(0xC000 + fenplat::detail::g_classes.size());
}

BOOL UnregisterClassA(LPCSTR pszClassName, HINSTANCE) {
  if (!pszClassName) return FALSE;
  for (auto& p : fenplat::detail::g_windows)
    if (p->sClass == pszClassName) return FALSE;  // still in use
  return fenplat::detail::g_classes.erase(pszClassName) ? TRUE : FALSE;
}

void fenplat::detail::FrameInsets(DWORD dwStyle, int* pLeft, int* pTop, int* pRight, int* pBottom) {
  int left = 0, top = 0, right = 0, bottom = 0;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be set; one alone falls
  // through to the thin one-pixel frame. A captioned window gets 3 on the left, right and bottom
  // and 3 + 22 = 25 on top.
  if ((dwStyle & WS_CAPTION) == WS_CAPTION) {
    left = right = bottom = fenplat::kFixedFrame;
    top = fenplat::kFixedFrame + fenplat::kCaption;
  } else if (dwStyle & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME)) {
    left = right = top = bottom = 1;
  }
  *pLeft = left, *pTop = top, *pRight = right, *pBottom = bottom;
}

namespace {
// Client size of a window of the given outer size, taking off what GetSystemMetrics reports.
void OuterToClient(DWORD dwStyle, bool bMenu, int nW, int nH, int* pW, int* pH, int* pLeft, int* pTop) {
  // Worked example: an outer size of 1030 by 816 with a caption and a menu loses 3 + 3 across and
  // 45 + 3 down, leaving 1024 by 768. The result is held to at least 1 by 1, and the top offset
  // returned includes the menu strip.
  int left = 0, top = 0, right = 0, bottom = 0;
  fenplat::detail::FrameInsets(dwStyle, &left, &top, &right, &bottom);
  if (bMenu) top += fenplat::kMenuStripHeight;
  *pW = std::max(1, nW - left - right);
  *pH = std::max(1, nH - top - bottom);
  *pLeft = left;
  *pTop = top;
}
}  // namespace

HWND CreateWindowExA(DWORD dwExStyle, LPCSTR pszClassName, LPCSTR pszWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID pParam) {
  using namespace fenplat::detail;
  if (!pszClassName) return nullptr;
  auto it = g_classes.find(pszClassName);
  if (it == g_classes.end()) return nullptr;
  const WNDCLASSA& wc = it->second.wc;

  auto rec = std::make_unique<WindowRec>();
  rec->hWnd = reinterpret_cast<HWND>(g_nextHandle);
  g_nextHandle += 0x10;
  rec->sClass = pszClassName;
  rec->sTitle = pszWindowName ? pszWindowName : "";
  rec->pfnProc = wc.lpfnWndProc;
  rec->uClassStyle = wc.style;
  // Visibility is kept apart in bVisible, which ShowWindow maintains; GetWindowLongPtrA puts the
  // bit back when asked for the style.
  rec->dwStyle = dwStyle & ~WS_VISIBLE;
  rec->dwExStyle = dwExStyle;
  rec->hMenu = hMenu;
  // Evaluated before the record joins the list, so the window can't find itself. Once a main
  // window is destroyed, the next parentless window can become main.
  rec->bMain = !hWndParent && !fenplat::GetMainWindow();

  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // Default sizes must be settled before default positions, which centre the window by its size:
  // on a 1920 by 1080 screen, 1024 by 768 lands at 448, 156.
  if (nWidth == CW_USEDEFAULT) nWidth = 1024;
  if (nHeight == CW_USEDEFAULT) nHeight = 768;
  if (x == CW_USEDEFAULT) x = screenW / 2 - nWidth / 2;
  if (y == CW_USEDEFAULT) y = screenH / 2 - nHeight / 2;
  int left = 0, top = 0;
  OuterToClient(dwStyle, hMenu != nullptr, nWidth, nHeight, &rec->nClientW, &rec->nClientH, &left, &top);
  rec->rcWindow = RECT{x, y, x + nWidth, y + nHeight};

  // From here to the end of the block, a failure returns before the record is listed, so no
  // message is sent and the record is simply freed.
  if (rec->bMain && !fenplat::IsHeadless()) {
    if (!fenplat::EnsureVideo()) return nullptr;
    // A borderless window the size of the screen is the full-screen case.
    bool bFull = !(dwStyle & WS_CAPTION) && nWidth >= screenW && nHeight >= screenH;
    // Created hidden; it appears through ShowWindow, either below for WS_VISIBLE or when the
    // caller asks.
    Uint32 flags = SDL_WINDOW_HIDDEN;
    int w = rec->nClientW, h = rec->nClientH + (hMenu ? fenplat::kMenuStripHeight : 0);
    if (bFull) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The top offset includes the menu strip, but the SDL window contains that strip, so it is
    // taken off again. With a caption, a menu and y = 100, the SDL window starts at 100 + 45 - 20
    // = 125.
    SDL_Window* pSdl = SDL_CreateWindow(rec->sTitle.c_str(), x + left, y + top - (hMenu ? fenplat::kMenuStripHeight : 0),
                                        w, h, flags);
    if (!pSdl) {
      std::fprintf(stderr, "SDL_CreateWindow failed: %s\n", SDL_GetError());
      return nullptr;
    }
    rec->pSdl = pSdl;
    // An HICON is an SDL_Surface pointer in disguise, as LoadIconA returns it.
    if (wc.hIcon) SDL_SetWindowIcon(pSdl, reinterpret_cast<SDL_Surface*>(wc.hIcon));
    fenplat::SetMainSdlWindow(pSdl);
    // The menu strip is drawn by the presenter above the frame, in the rows the window has for it.
    if (hMenu) fenplat::SetPresentOverlay([](SDL_Renderer* r) { fenplat::DrawMenuStrip(r, 1024); }, fenplat::kMenuStripHeight);
  }

  // Copied out first because the record is moved away on the next line. It must be listed before
  // WM_CREATE so that the window procedure can already use the handle.
  HWND hWnd = rec->hWnd;
  g_windows.push_back(std::move(rec));

  CREATESTRUCTA cs{};
  cs.lpCreateParams = pParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = pszWindowName;
  cs.lpszClass = pszClassName;
  cs.dwExStyle = dwExStyle;
  if (SendMessageA(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    // A refused creation goes through the full teardown, so the procedure also gets WM_DESTROY and
    // the menu passed in is destroyed.
    DestroyWindow(hWnd);
    return nullptr;
  }
  if (dwStyle & WS_VISIBLE) ShowWindow(hWnd, SW_SHOW);
  return hWnd;
}

// The record stays listed while WM_DESTROY is handled, so the procedure can still query its
// window. It is then taken off the list before the resources go, so lookups during the cleanup no
// longer find it.
BOOL DestroyWindow(HWND hWnd) {
  using namespace fenplat::detail;
  if (!FindWindowRec(hWnd)) return FALSE;
  SendMessageA(hWnd, WM_DESTROY, 0, 0);
  // The procedure may have destroyed it already (re-entrant close).
  auto it = std::find_if(g_windows.begin(), g_windows.end(), [&](auto& p) { return p->hWnd == hWnd; });
  if (it == g_windows.end()) return TRUE;
  std::unique_ptr<WindowRec> rec = std::move(*it);
  g_windows.erase(it);
  RemoveMessagesFor(hWnd);
  if (rec->bMain) ResetMenuState();
  if (rec->pSdl) {
    fenplat::ShutdownPresenter();  // its renderer belongs to this window
    fenplat::SetPresentOverlay(nullptr, 0);
    if (fenplat::GetMainSdlWindow() == rec->pSdl) fenplat::SetMainSdlWindow(nullptr);
    SDL_DestroyWindow(rec->pSdl);
  }
  // The window owns the menu attached at this moment and destroys it with itself.
  if (rec->hMenu) DestroyMenu(rec->hMenu);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return FindWindowRec(hWnd) ? TRUE : FALSE; }

// Returns whether the window was visible before the call, not whether the call worked. A minimized
// window still counts as visible.
BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  BOOL bWasVisible = pRec->bVisible ? TRUE : FALSE;
  bool bWasIconic = pRec->bIconic;
  bool bActivate = false;
  switch (nCmdShow) {
    case SW_HIDE:
      pRec->bVisible = false;
      if (pRec->pSdl) SDL_HideWindow(pRec->pSdl);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      pRec->bVisible = true;
      pRec->bIconic = true;
      if (pRec->pSdl) SDL_MinimizeWindow(pRec->pSdl);
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWMAXIMIZED:
      pRec->bIconic = false;
      pRec->bVisible = true;
      bActivate = true;
      if (pRec->pSdl) {
        SDL_ShowWindow(pRec->pSdl);
        SDL_RestoreWindow(pRec->pSdl);
      }
      break;
    default:  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE
      pRec->bVisible = true;
      bActivate = nCmdShow == SW_SHOW;
      if (pRec->pSdl) SDL_ShowWindow(pRec->pSdl);
      break;
  }
  // WM_SIZE goes out only when the minimized state changes, with zero size on minimizing and the
  // client size on restoring.
  if (pRec->bIconic != bWasIconic)
    SendMessageA(hWnd, WM_SIZE, pRec->bIconic ? SIZE_MINIMIZED : SIZE_RESTORED,
                 pRec->bIconic ? 0 : MAKELPARAM(pRec->nClientW, pRec->nClientH));
  if (bActivate && pRec->bMain) fenplat::detail::NoteShownActive();
  return bWasVisible;
}

BOOL IsIconic(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  // SDL is asked directly because the user can minimize the window without ShowWindow being
  // called.
  if (pRec->pSdl) return (SDL_GetWindowFlags(pRec->pSdl) & SDL_WINDOW_MINIMIZED) ? TRUE : FALSE;
  return pRec->bIconic ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  return pRec && pRec->bVisible ? TRUE : FALSE;
}

BOOL SetForegroundWindow(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  if (pRec->pSdl) SDL_RaiseWindow(pRec->pSdl);
  return TRUE;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR pszText) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  pRec->sTitle = pszText ? pszText : "";
  if (pRec->pSdl) SDL_SetWindowTitle(pRec->pSdl, pRec->sTitle.c_str());
  return TRUE;
}

// Copies at most nMaxCount - 1 characters and always terminates the buffer: "Hello" with a count
// of 4 gives "Hel" and returns 3. An unknown window leaves an empty string.
int GetWindowTextA(HWND hWnd, LPSTR pszText, int nMaxCount) {
  if (!pszText || nMaxCount <= 0) return 0;
  pszText[0] = 0;
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return 0;
  size_t n = std::min(pRec->sTitle.size(), static_cast<size_t>(nMaxCount - 1));
  std::memcpy(pszText, pRec->sTitle.data(), n);
  pszText[n] = 0;
  return static_cast<int>(n);
}

// Returns the oldest match; comparisons are exact, including case.
HWND FindWindowA(LPCSTR pszClassName, LPCSTR pszWindowName) {
  for (auto& p : fenplat::detail::g_windows) {
    if (pszClassName && p->sClass != pszClassName) continue;
    if (pszWindowName && p->sTitle != pszWindowName) continue;
    return p->hWnd;
  }
  return nullptr;
}

HMENU GetMenu(HWND hWnd) {
  WindowRec* pRec = FindWindowRec(hWnd);
  return pRec ? pRec->hMenu : nullptr;
}

// The previous menu is not destroyed, so it remains the caller's. An open menu is closed because
// it may belong to the one being replaced.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return FALSE;
  pRec->hMenu = hMenu;
  fenplat::CloseMenu();
  fenplat::InvalidatePresent();  // the strip comes or goes with the next frame
  return TRUE;
}

BOOL GetClientRect(HWND hWnd, LPRECT pRect) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec || !pRect) return FALSE;
  *pRect = RECT{0, 0, pRec->nClientW, pRec->nClientH};
  return TRUE;
}

// The handle is only checked for validity; the offset is the main window's. ScreenToClient
// subtracts the same origin, so the two undo each other while the window stays put.
BOOL ClientToScreen(HWND hWnd, LPPOINT pPoint) {
  if (!FindWindowRec(hWnd) || !pPoint) return FALSE;
  POINT o = fenplat::detail::MainClientOrigin();
  pPoint->x += o.x;
  pPoint->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT pPoint) {
  if (!FindWindowRec(hWnd) || !pPoint) return FALSE;
  POINT o = fenplat::detail::MainClientOrigin();
  pPoint->x -= o.x;
  pPoint->y -= o.y;
  return TRUE;
}

HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec || !pPaint) return nullptr;
  *pPaint = PAINTSTRUCT{};
  // There is no tracking of dirty areas here, so the whole client area is reported as needing
  // paint.
  pPaint->rcPaint = RECT{0, 0, pRec->nClientW, pRec->nClientH};
  // There is no device context; a distinct non-null value tells the caller painting may go on.
  pPaint->hdc = reinterpret_cast<HDC>(pRec->hWnd);
  return pPaint->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT*) { return FindWindowRec(hWnd) ? TRUE : FALSE; }

int GetSystemMetrics(int nIndex) {
  switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
      // Asking for the screen size may start SDL video as a side effect. Headless runs and SDL
      // failures fall back to the virtual size.
      if (fenplat::EnsureVideo()) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return nIndex == SM_CXSCREEN ? mode.w : mode.h;
        std::fprintf(stderr, "SDL_GetDesktopDisplayMode failed: %s\n", SDL_GetError());
      }
      return nIndex == SM_CXSCREEN ? fenplat::detail::g_nVirtualScreenW : fenplat::detail::g_nVirtualScreenH;
    }
    case SM_CYCAPTION:
      return fenplat::kCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXFIXEDFRAME:
    case SM_CYFIXEDFRAME:
      return fenplat::kFixedFrame;
    case SM_CYMENU:
      return fenplat::kMenuStripHeight;
    case SM_SWAPBUTTON:
      return 0;
    default:
      return 0;
  }
}

// Icons are PNG resources of type "ICON"; each is decoded once and kept to the end of the process,
// as the system keeps a program's resource icons.
HICON LoadIconA(HINSTANCE, LPCSTR pszName) {
  HMODULE hModule = GetModuleHandleA(nullptr);  // the program holds every resource
  // Icons are shared for the program's life, as the system's are; freed at exit.
  struct FreeSurface {
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  };
  static std::map<std::string, std::unique_ptr<SDL_Surface, FreeSurface>> s_icons;
  if (!pszName || IS_INTRESOURCE(pszName)) return nullptr;
  // The upper-cased name is the cache key, so "app" and "App" share one surface. Failed loads are
  // not cached and are tried again.
  std::string sKey = pszName;  // resource names do not heed case
  for (char& c : sKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto it = s_icons.find(sKey);
  if (it != s_icons.end()) return reinterpret_cast<HICON>(it->second.get());
  HRSRC hRes = FindResourceA(hModule, pszName, "ICON");
  const DWORD nSize = hRes ? SizeofResource(hModule, hRes) : 0;
  const void* pData = hRes ? LockResource(LoadResource(hModule, hRes)) : nullptr;
  if (!pData || nSize == 0) return nullptr;
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, pData, nSize)) return nullptr;
  image.format = PNG_FORMAT_BGRA;  // ARGB8888 in memory on a little-endian machine
  // Checked before the surface is allocated, so a bad header can't ask for a huge one. Leaving
  // between the begin and finish reads requires png_image_free.
  if (image.width == 0 || image.height == 0 || image.width > 512 || image.height > 512) {
    png_image_free(&image);
    return nullptr;
  }
  SDL_Surface* pIcon = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height),
                                                      32, SDL_PIXELFORMAT_ARGB8888);
  if (!pIcon) {
    png_image_free(&image);
    return nullptr;
  }
  // The surface pitch is passed as the row stride, so any row padding SDL adds is respected.
  // libpng releases its own state here even on failure, leaving only the surface to free.
  if (!png_image_finish_read(&image, nullptr, pIcon->pixels, pIcon->pitch, nullptr)) {
    std::fprintf(stderr, "icon %s: %s\n", pszName, image.message);
    SDL_FreeSurface(pIcon);
    return nullptr;
  }
  s_icons[sKey].reset(pIcon);
  return reinterpret_cast<HICON>(pIcon);
}

HANDLE GetStockObject(int nObject) {
  // Only its address matters: a distinct non-null handle for the black brush.
  static int s_brush;
  return nObject == BLACK_BRUSH ? &s_brush : nullptr;
}

LONG_PTR GetWindowLongPtrA(HWND hWnd, int nIndex) {
  WindowRec* pRec = FindWindowRec(hWnd);
  if (!pRec) return 0;
  if (nIndex == GWL_STYLE) return static_cast<LONG_PTR>(pRec->dwStyle | (pRec->bVisible ? WS_VISIBLE : 0u));
  if (nIndex == GWL_EXSTYLE) return static_cast<LONG_PTR>(pRec->dwExStyle);
  return 0;
}
