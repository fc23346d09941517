// The main window's style, extended style, menu and rectangle, saved when the program goes full
// screen and put back when it returns to a window.
#pragma once

#include "platform/win/windef.h"

class CWindowMode {
 public:
  void Init(HWND hWnd, int nWidth, int nHeight);
  void Reset();
  void SaveRect();
  // SaveRect while the window has its frame (a windowed display rebuilt in place).
  void SaveRectIfFramed();
  void EnterFullScreen();
  void LeaveFullScreen();

  bool IsInitialised() const { return m_bInitialised; }
  bool IsFullScreen() const { return m_bFullScreen; }
  int GetScreenWidth() const { return m_nScreenWidth; }
  int GetScreenHeight() const { return m_nScreenHeight; }
  const RECT& GetSavedRect() const { return m_rcSaved; }

 private:
  bool m_bInitialised = false;
  HWND m_hWnd = nullptr;
  bool m_bFullScreen = false;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  RECT m_rcSaved = {0, 0, 0, 0};
  HMENU m_hMenu = nullptr;
};
