// The game-object base: input handlers that decline by default and the frame timer.
#pragma once

#include <chrono>

#include "platform/win/windows_shim.h"

class CFenApp;
class CFenWnd;

class CFenGame {
 public:
  CFenGame();
  virtual ~CFenGame();
  CFenGame(const CFenGame&) = delete;
  CFenGame& operator=(const CFenGame&) = delete;

  virtual bool Init(CFenWnd* pWnd, const char* pszStartString);
  virtual void Term();
  virtual void Reset();
  virtual bool IsValid();
  // One frame of pacing: measures the delta (at most 100 ms) and waits out the frame period.
  virtual bool Frame();
  virtual bool InactiveFrame();

  virtual bool OnCommand(int nNotifyCode, int nId, LPARAM lParam);
  virtual bool OnPaint();
  virtual bool OnMouseMove(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonDown(WPARAM keyFlags, int x, int y);
  virtual bool OnLButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool OnRButtonUp(WPARAM keyFlags, int x, int y);
  virtual bool OnUnusedInput();  // no message reaches it
  virtual bool OnSysCommand(WPARAM wParam);
  virtual bool OnSysKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyDown(WPARAM wParam, LPARAM lParam);
  virtual bool OnKeyUp(WPARAM wParam, LPARAM lParam);
  virtual bool OnChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnUniChar(WPARAM wParam, LPARAM lParam);
  virtual bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);
  virtual bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam);

  // fps above 0: period 1000 / fps; 0 keeps the period but stops waiting.
  void SetTargetFps(DWORD dwFps);
  void ResetTiming();
  void ResetFpsCount(bool bClearFps);
  // Waits until the clock is later than now + ms: sleeps until just before that, then spins, so
  // that the spin and not the sleep ends the wait and the period stays exact.
  void BusyWait(DWORD dwMs);
  // How long before the tick the sleep ends: it grows at once to half again the latest overshoot
  // of a sleep (a loaded machine wakes a sleeper late) and shrinks slowly back while sleeps wake
  // in time, so a quiet machine spins for little more than the minimum.
  static constexpr int kMinSpinMarginUs = 300;
  static constexpr int kMaxSpinMarginUs = 4000;
  static int NextSpinMargin(int nMarginUs, int nLateUs);
  int GetSpinMargin() const { return m_nSpinMarginUs; }

  void SetUseSleep(bool bUseSleep) { m_bUseSleep = bUseSleep; }
  bool GetUseSleep() const { return m_bUseSleep; }
  DWORD GetFps() const { return m_dwFps; }
  DWORD GetTargetFps() const { return m_dwTargetFps; }
  DWORD GetFrameCount() const { return m_dwFrameCount; }
  DWORD GetFramePeriod() const { return m_dwFramePeriod; }
  DWORD GetFrameStart() const { return m_dwFrameStart; }
  DWORD GetDelta() const { return m_dwDelta; }
  DWORD GetLastFrameEnd() const { return m_dwLastFrameEnd; }
  // When the last frame's wait ended and its work began (for frame-time logs).
  std::chrono::steady_clock::time_point GetWorkStart() const { return m_tWorkStart; }
  CFenWnd* GetWindow() const { return m_pWnd; }
  CFenApp* GetApp() const { return m_pApp; }

  static constexpr DWORD kMaxDelta = 100;

 protected:
  CFenWnd* m_pWnd = nullptr;
  CFenApp* m_pApp = nullptr;
  bool m_bUseSleep = false;
  DWORD m_dwFps = 0;
  DWORD m_dwTargetFps = 0;
  DWORD m_dwFrameCount = 0;
  DWORD m_dwSecondStart = 0;
  DWORD m_dwFramePeriod = 0;
  DWORD m_dwFrameStart = 0;
  DWORD m_dwDelta = 0;
  DWORD m_dwLastFrameEnd = 0;
  std::chrono::steady_clock::time_point m_tWorkStart;
  int m_nSpinMarginUs = kMinSpinMarginUs;
};
