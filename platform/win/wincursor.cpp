/*
 * Provides the Win32 cursor calls on top of SDL. A cursor handle is the address of an entry in a
 * fixed table: LoadCursorA finds the entry by id, and SetCursor casts the handle back and creates
 * the SDL cursor on first use. The current handle and display count are kept even when video is
 * down, so callers get consistent return values. Positions are converted between screen and frame
 * coordinates through the main window's client origin.
 */
#include "platform/win/wincursor.h"

#include <SDL.h>

#include <cstdio>

#include "platform/video/ddpresent.h"
#include "platform/sys/fenbackend.h"
#include "platform/ui/winmenu.h"
#include "platform/win/wininternal.h"

namespace {
struct SysCursor {
  WORD id;
  SDL_SystemCursor sdl;
  // Null until SetCursor first needs it, then reused.
  SDL_Cursor* pCursor;
};
SysCursor g_cursors[] = {
    {32512, SDL_SYSTEM_CURSOR_ARROW, nullptr},    {32513, SDL_SYSTEM_CURSOR_IBEAM, nullptr},
    {32514, SDL_SYSTEM_CURSOR_WAIT, nullptr},     {32515, SDL_SYSTEM_CURSOR_CROSSHAIR, nullptr},
    {32646, SDL_SYSTEM_CURSOR_SIZEALL, nullptr},  {32648, SDL_SYSTEM_CURSOR_NO, nullptr},
    {32649, SDL_SYSTEM_CURSOR_HAND, nullptr},     {32650, SDL_SYSTEM_CURSOR_WAITARROW, nullptr},
};
int g_nDisplayCount = 0;
HCURSOR g_hCurrent = nullptr;

bool VideoUp() { return !fenplat::IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO); }
}  // namespace

HCURSOR LoadCursorA(HINSTANCE, LPCSTR pszName) {
  // An integer resource packs the id into the pointer itself, so a real string must be turned away
  // before the cast below.
  if (!pszName || !IS_INTRESOURCE(pszName)) return nullptr;
  WORD id = static_cast<WORD>(reinterpret_cast<uintptr_t>(pszName));
  for (SysCursor& c : g_cursors)
    if (c.id == id) return reinterpret_cast<HCURSOR>(&c);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  HCURSOR old = g_hCurrent;
  g_hCurrent = hCursor;
  SysCursor* c = reinterpret_cast<SysCursor*>(hCursor);
  if (c && VideoUp()) {
    if (!c->pCursor) c->pCursor = SDL_CreateSystemCursor(c->sdl);
    if (c->pCursor)
      SDL_SetCursor(c->pCursor);
    else
      std::fprintf(stderr, "SDL_CreateSystemCursor failed: %s\n", SDL_GetError());
  }
  return old;
}

int ShowCursor(BOOL bShow) {
  // Calls are counted, so two hides need two shows.
  g_nDisplayCount += bShow ? 1 : -1;
  if (VideoUp()) SDL_ShowCursor(g_nDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return g_nDisplayCount;
}

BOOL GetCursorPos(LPPOINT pPoint) {
  if (!pPoint) return FALSE;
  POINT o = fenplat::detail::MainClientOrigin();
  POINT m = fenplat::detail::LastMousePos();
  *pPoint = POINT{o.x + m.x, o.y + m.y};
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  POINT o = fenplat::detail::MainClientOrigin();
  int cx = x - o.x, cy = y - o.y;
  fenplat::InjectMouseMove(cx, cy);
  // The window has a strip above the frame, so frame y is moved down by its height for SDL.
  if (SDL_Window* w = fenplat::GetMainSdlWindow(); w && VideoUp())
    SDL_WarpMouseInWindow(w, cx, cy + fenplat::GetPresentStripHeight());
  return TRUE;
}

BOOL ClipCursor(const RECT* pRect) {
  if (SDL_Window* w = fenplat::GetMainSdlWindow(); w && VideoUp()) SDL_SetWindowGrab(w, pRect ? SDL_TRUE : SDL_FALSE);
  return TRUE;
}

namespace fenplat {
int GetCursorDisplayCount() { return g_nDisplayCount; }
void ResetCursorState() {
  g_nDisplayCount = 0;
  g_hCurrent = nullptr;
}
}  // namespace fenplat
