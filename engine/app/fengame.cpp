/*
 * Paces and times the game's frames. Frame measures the time since the previous one, waits out the
 * rest of the period if a target rate is set, and turns its frame count into a rate about once a
 * second. Init starts the clocks and sets no target, so frames run unpaced until SetTargetFps is
 * called.
 */
#include "engine/app/fengame.h"

#include <algorithm>
#include <thread>

#include "engine/app/fenapp.h"
#include "engine/app/fenwnd.h"

CFenGame::CFenGame() = default;

CFenGame::~CFenGame() = default;

bool CFenGame::Init(CFenWnd* pWnd, const char*) {
  if (!pWnd || !pWnd->GetHandle()) return false;
  m_pWnd = pWnd;
  m_pApp = pWnd->GetApp();
  m_dwTargetFps = 0;
  ResetFpsCount(true);
  ResetTiming();
  return true;
}

void CFenGame::Term() { Reset(); }

void CFenGame::Reset() {
  m_pWnd = nullptr;
  m_pApp = nullptr;
  m_bUseSleep = false;
  m_dwFps = 0;
  m_dwTargetFps = 0;
  m_dwFrameCount = 0;
  m_dwSecondStart = 0;
  m_dwFramePeriod = 0;
  m_dwFrameStart = 0;
  m_dwDelta = 0;
}

bool CFenGame::IsValid() { return m_pWnd != nullptr; }

bool CFenGame::Frame() {
  timeBeginPeriod(1);
  DWORD now = timeGetTime();
  // Unsigned subtraction survives the wrap of the millisecond counter: from 0xFFFFFFF0 to 0x10 is
  // 32. The cap keeps a long stall from reaching the game as one huge step.
  DWORD delta = now - m_dwFrameStart;
  m_dwDelta = delta > kMaxDelta ? kMaxDelta : delta;
  m_dwFrameStart = now;
  // A last end of 0 means no frame since ResetTiming, so the first one is not held back.
  if (m_dwTargetFps > 0 && m_dwLastFrameEnd > 0) {
    DWORD elapsed = now - m_dwLastFrameEnd;
    if (elapsed < m_dwFramePeriod) {
      DWORD wait = m_dwFramePeriod - elapsed;
      if (m_bUseSleep)
        Sleep(wait);
      else
        BusyWait(wait);
    }
  }
  // The wait has moved the clock; the next period is measured from its end.
  if (m_dwTargetFps > 0) now = timeGetTime();
  m_tWorkStart = std::chrono::steady_clock::now();
  ++m_dwFrameCount;
  m_dwLastFrameEnd = now;
  if (m_dwFrameStart - m_dwSecondStart >= 1000) {
    m_dwFps = m_dwFrameCount;
    ResetFpsCount(false);
  }
  timeEndPeriod(1);
  return true;
}

// Leaves the clocks alone, so unless ResetTiming is called, the next Frame sees the whole gap,
// capped.
bool CFenGame::InactiveFrame() { return false; }

void CFenGame::SetTargetFps(DWORD dwFps) {
  m_dwTargetFps = dwFps;
  // Whole milliseconds: 60 gives 16, and rates above 1000 give 0, which never waits.
  if (dwFps > 0) m_dwFramePeriod = 1000 / dwFps;
}

void CFenGame::ResetTiming() {
  m_dwFrameStart = timeGetTime();
  m_dwDelta = 0;
  m_dwLastFrameEnd = 0;
}

void CFenGame::ResetFpsCount(bool bClearFps) {
  m_dwFrameCount = 0;
  m_dwSecondStart = timeGetTime();
  if (bClearFps) m_dwFps = 0;
}

void CFenGame::BusyWait(DWORD dwMs) {
  timeBeginPeriod(1);
  const DWORD start = timeGetTime();
  // Sleeping to just before the tick keeps a core free; the spin of the last moment keeps the
  // period exact. The margin follows what the sleeps of this machine overshoot by.
  const int nLateUs = fenplat::SleepUntilNearTick(start + dwMs + 1, m_nSpinMarginUs);
  // Sleeps on the virtual clock say nothing about this machine's overshoot, so they must not
  // change the margin.
  if (!fenplat::IsVirtualClock()) m_nSpinMarginUs = NextSpinMargin(m_nSpinMarginUs, nLateUs);
  // Runs until the difference exceeds dwMs: a wait of 6 ends when it reads 7.
  while (timeGetTime() - start <= dwMs) {
    if (fenplat::IsVirtualClock())
      Sleep(0);  // the virtual clock moves only while the program waits
    else
      std::this_thread::yield();
  }
  timeEndPeriod(1);
}

// Grows at once to one and a half times the lateness plus a third of the minimum, but shrinks by
// only a 64th of the excess, rounded up: an excess of 640 loses 10, and an excess of 1 still loses
// 1, so the minimum is reached.
int CFenGame::NextSpinMargin(int nMarginUs, int nLateUs) {
  const int nWanted = nLateUs + nLateUs / 2 + kMinSpinMarginUs / 3;
  if (nWanted > nMarginUs) return std::min(nWanted, kMaxSpinMarginUs);
  return std::max(kMinSpinMarginUs, nMarginUs - (nMarginUs - kMinSpinMarginUs + 63) / 64);
}

// The default handlers ignore their arguments, change nothing and answer false.
bool CFenGame::OnCommand(int, int, LPARAM) { return false; }
bool CFenGame::OnPaint() { return false; }
bool CFenGame::OnMouseMove(WPARAM, int, int) { return false; }
bool CFenGame::OnLButtonDown(WPARAM, int, int) { return false; }
bool CFenGame::OnRButtonDown(WPARAM, int, int) { return false; }
bool CFenGame::OnLButtonUp(WPARAM, int, int) { return false; }
bool CFenGame::OnRButtonUp(WPARAM, int, int) { return false; }
bool CFenGame::OnUnusedInput() { return false; }
bool CFenGame::OnSysCommand(WPARAM) { return false; }
bool CFenGame::OnSysKeyDown(WPARAM, LPARAM) { return false; }
bool CFenGame::OnKeyDown(WPARAM, LPARAM) { return false; }
bool CFenGame::OnKeyUp(WPARAM, LPARAM) { return false; }
bool CFenGame::OnChar(WPARAM, LPARAM) { return false; }
bool CFenGame::OnImeChar(WPARAM, LPARAM) { return false; }
bool CFenGame::OnUniChar(WPARAM, LPARAM) { return false; }
bool CFenGame::OnImeComposition(HWND, WPARAM, LPARAM) { return false; }
bool CFenGame::OnImeStartComposition(HWND, WPARAM, LPARAM) { return false; }
bool CFenGame::OnImeEndComposition(HWND, WPARAM, LPARAM) { return false; }
