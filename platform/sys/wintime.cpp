/*
 * Answers the Windows timing calls from the steady clock or, in virtual mode, from a counter that
 * stands still until something sets or advances it. One atomic flag selects the source for
 * timeGetTime, Sleep and SleepUntilNearTick, so readings and waits agree. In virtual mode Sleep
 * adds to the counter instead of blocking the thread.
 */
#include "platform/sys/wintime.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
std::atomic<bool> g_bVirtual{false};
std::atomic<DWORD> g_dwVirtualNow{0};

uint64_t MonotonicMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
}  // namespace

namespace fenplat {
void UseVirtualClock(bool bVirtual) { g_bVirtual = bVirtual; }
bool IsVirtualClock() { return g_bVirtual; }
void AdvanceVirtualClock(DWORD dwMilliseconds) { g_dwVirtualNow += dwMilliseconds; }
void SetVirtualClock(DWORD dwNow) { g_dwVirtualNow = dwNow; }

int SleepUntilNearTick(DWORD dwTick, int nMarginUs) {
  using namespace std::chrono;
  if (g_bVirtual) return 0;
  // timeGetTime counts whole milliseconds of the steady clock, so tick t begins exactly there.
  const auto now = steady_clock::now();
  const auto nowMs = duration_cast<milliseconds>(now.time_since_epoch());
  // The unsigned difference read as signed survives the counter's wrap: tick 5 seen from
  // 0xFFFFFFFB is 10 ms ahead. Zero or less means the tick is reached, and a tick over a minute
  // ahead is not slept for.
  const auto nAhead = static_cast<int32_t>(dwTick - static_cast<DWORD>(nowMs.count()));
  if (nAhead <= 0 || nAhead > 60000) return 0;
  // Built on the whole-millisecond reading, so the fraction in now does not shift the target: at
  // 100.7 ms, tick 103 with a margin of 500 wakes at 102.5 ms.
  const steady_clock::time_point tick(nowMs + milliseconds(nAhead));
  const steady_clock::time_point wake = tick - microseconds(nMarginUs);
  if (wake <= now) return 0;
  std::this_thread::sleep_until(wake);
  const auto late = duration_cast<microseconds>(steady_clock::now() - wake).count();
  return late > 0 ? static_cast<int>(std::min<int64_t>(late, 60000000)) : 0;
}
}  // namespace fenplat

DWORD timeGetTime() {
  if (g_bVirtual) return g_dwVirtualNow;
  return static_cast<DWORD>(MonotonicMs());  // wraps like the real counter
}

DWORD GetTickCount() { return timeGetTime(); }

void Sleep(DWORD dwMilliseconds) {
  if (g_bVirtual) {
    // A zero sleep still yields one millisecond of virtual time so busy loops end.
    fenplat::AdvanceVirtualClock(dwMilliseconds ? dwMilliseconds : 1);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

UINT timeBeginPeriod(UINT) { return 0; }
UINT timeEndPeriod(UINT) { return 0; }

void GetSystemTimeAsFileTime(FILETIME* pTime) {
  if (!pTime) return;
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // 100 ns intervals since 1601-01-01.
  uint64_t v = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
               static_cast<uint64_t>(ts.tv_nsec) / 100u;
  pTime->dwLowDateTime = static_cast<DWORD>(v);
  pTime->dwHighDateTime = static_cast<DWORD>(v >> 32);
}
