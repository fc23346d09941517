// A window on the null backend for tests that post and read window messages.
#pragma once

#include <vector>

#include "platform/win/winmsg.h"
#include "platform/win/winwnd.h"

namespace gametest {

// Registers a class of the given name over DefWindowProcA and makes a window of it; null on failure.
inline HWND OpenTestWindow(const char* pszClass) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = pszClass;
  if (RegisterClassA(&wc) == 0) return nullptr;
  return CreateWindowExA(0, pszClass, "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
}

inline void CloseTestWindow(HWND hWnd, const char* pszClass) {
  if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
  UnregisterClassA(pszClass, nullptr);
}

// Everything waiting in the queue, in order; the queue is left empty.
inline std::vector<MSG> TakePostedMessages() {
  std::vector<MSG> v;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) v.push_back(m);
  return v;
}

}  // namespace gametest
