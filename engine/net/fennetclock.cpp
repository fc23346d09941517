/*
 * Gives whole seconds of the steady clock, or of a replacement held in an atomic pointer that
 * another thread may swap.
 */
#include "engine/net/fennetclock.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<int64_t (*)()> g_pfnClock{nullptr};
}

int64_t FenNetSeconds() {
  if (auto fn = g_pfnClock.load()) return fn();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void FenSetNetClock(int64_t (*pfnSeconds)()) { g_pfnClock = pfnSeconds; }
