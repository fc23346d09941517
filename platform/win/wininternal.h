// Shared state of the window, queue and menu stand-ins (not for callers outside platform/).
#pragma once

#include <string>

#include "platform/win/winmsg.h"
#include "platform/win/winwnd.h"

namespace fenplat::detail {

struct WindowRec {
  HWND hWnd = nullptr;
  std::string sClass;
  std::string sTitle;
  WNDPROC pfnProc = nullptr;
  UINT uClassStyle = 0;
  DWORD dwStyle = 0;
  DWORD dwExStyle = 0;
  HMENU hMenu = nullptr;
  RECT rcWindow{};  // outer rectangle in screen coordinates
  int nClientW = 0;
  int nClientH = 0;
  bool bVisible = false;
  bool bIconic = false;
  bool bMain = false;
  SDL_Window* pSdl = nullptr;
};

WindowRec* FindWindowRec(HWND hWnd);
// The frame around the client area (and the menu strip above it) that the style adds to the
// outer rectangle, as GetSystemMetrics reports it.
void FrameInsets(DWORD dwStyle, int* pLeft, int* pTop, int* pRight, int* pBottom);
// Moves and sizes a windowed SDL window to the record's outer rectangle; nothing in full screen.
void PlaceSdlWindow(WindowRec* pRec);
// Client origin of the main window on the screen.
POINT MainClientOrigin();

// Queue internals used by the window functions.
void RemoveMessagesFor(HWND hWnd);
void PostToMain(UINT msg, WPARAM wParam, LPARAM lParam);
// Last mouse position given to the queue, in frame pixels.
POINT LastMousePos();
// Called when the main window becomes visible and activated.
void NoteShownActive();
// Forgets the menu's open popup and hover (window destroyed or tests).
void ResetMenuState();
// Checks for a raise request from a second copy (single-instance support; cheap, rate limited).
void PollRaiseRequest();

}  // namespace fenplat::detail
