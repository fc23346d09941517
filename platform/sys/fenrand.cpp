#include "platform/sys/fenrand.h"

#include <atomic>
#include <cstdint>

namespace {
std::atomic<uint32_t> g_uRandState{1};
}

namespace fenplat {

int Rand() {
  // A 32-bit linear congruential step; the upper bits are the better ones, so the value is taken
  // from bits 16 to 30.
  uint32_t uOld = g_uRandState.load(std::memory_order_relaxed);
  uint32_t uNew;
  do {
    uNew = uOld * 214013u + 2531011u;
  } while (!g_uRandState.compare_exchange_weak(uOld, uNew, std::memory_order_relaxed));
  return static_cast<int>((uNew >> 16) & 0x7fffu);
}

void SeedRand(unsigned int uSeed) { g_uRandState.store(uSeed, std::memory_order_relaxed); }

}  // namespace fenplat
