// The game manager: the one game object. Start-up and shutdown, the frame step, input and
// commands grow here; for now it paces frames and takes nothing.
#pragma once

#include "fengame.h"

class CGameMgr : public CFenGame {
 public:
  CGameMgr() = default;
  ~CGameMgr() override;

  bool Init(CFenWnd* pWnd, const char* pszStartString) override;
  void Term() override;
  // The application's idle time: one frame step.
  bool Frame() override;
  bool OnIdle();
  // Idle time while the application is in the background.
  bool InactiveFrame() override;
  // WM_DISPLAYCHANGE from the window's pre-filter; true.
  virtual bool OnDisplayChange();

  // The display's windowed flag and the time until which a windowed display's window may not be
  // moved or sized (the window's pre-filter reads both).
  bool IsWindowed() const { return m_bWindowed; }
  DWORD GetNoMoveUntil() const { return m_dwNoMoveUntil; }
  bool IsInitDone() const { return m_bInitDone; }

 protected:
  bool m_bInitDone = false;
  bool m_bWindowed = true;
  DWORD m_dwNoMoveUntil = 0;
};
