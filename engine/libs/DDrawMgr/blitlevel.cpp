// Choosing the masked-blend routine table by processor level.
#include "engine/libs/DDrawMgr/blitlevel.h"

#include "engine/libs/DDrawMgr/blitrows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

constexpr int kNoLevel = -3;

int s_nCurrentLevel = kNoLevel;
bool s_bProcessorFound = false;
int s_nProcessorLevel = 0;
int s_nInjectedLevel = -1;
const BlitTable* s_pTable = nullptr;

// Four tables as the processor levels group them; all but the first use the vector formula for
// the 32-bit entries. The other entries are the same everywhere.
const BlitTable kTablePlain = {{Blit32PlainOpacity, Blit32PlainMask, Blit24Opacity, Blit24Mask, Blit555Opacity,
                                Blit555Mask, Blit565Opacity, Blit565Mask}};
const BlitTable kTableMmx = {{Blit32VecOpacity, Blit32VecMask, Blit24Opacity, Blit24Mask, Blit555Opacity,
                              Blit555Mask, Blit565Opacity, Blit565Mask}};
const BlitTable kTableSse = kTableMmx;
const BlitTable kTableSse2 = kTableMmx;

#if defined(__x86_64__) || defined(__i386__)
// Whether the operating system saves the XMM registers: change a word of XMM6's saved image,
// load and save again, and see whether the change stayed. The word is put back before leaving.
bool OsKeepsXmm() {
  alignas(16) unsigned char area[512] = {};
  unsigned before = 0, after = 0;
  asm volatile(
      "fxsave (%[a])\n\t"
      "movl 268(%[a]), %%eax\n\t"
      "movl %%eax, %[before]\n\t"
      "xorl $0x5a5a5a5a, 268(%[a])\n\t"
      "fxrstor (%[a])\n\t"
      "fxsave (%[a])\n\t"
      "movl 268(%[a]), %%eax\n\t"
      "movl %%eax, %[after]\n\t"
      "xorl $0x5a5a5a5a, 268(%[a])\n\t"
      "fxrstor (%[a])\n\t"
      : [before] "=m"(before), [after] "=m"(after)
      : [a] "r"(area)
      : "eax", "memory", "xmm6");
  return after == (before ^ 0x5a5a5a5au);
}

int FindProcessorLevel() {
  unsigned a, b, c, d;
  if (__get_cpuid_max(0, nullptr) < 1 || !__get_cpuid(1, &a, &b, &c, &d)) return 0;
  if (!(d & (1u << 23))) return 0;  // MMX
  if (!(d & (1u << 15))) return 1;  // CMOV
  if (!(d & (1u << 24)) || !(d & (1u << 25))) return 2;  // FXSR, SSE
  if (!OsKeepsXmm()) return 2;
  if (!(d & (1u << 26))) return 3;  // SSE2
  if (!(c & 1u)) return 4;          // SSE3
  return 5;
}
#else
int FindProcessorLevel() { return 0; }
#endif

const BlitTable* TableFor(int nLevel) {
  if (nLevel >= 4) return &kTableSse2;
  if (nLevel == 3) return &kTableSse;
  if (nLevel >= 1) return &kTableMmx;
  return &kTablePlain;
}

}  // namespace

int GetProcessorLevel() {
  if (!s_bProcessorFound) {
    s_nProcessorLevel = s_nInjectedLevel >= 0 ? s_nInjectedLevel : FindProcessorLevel();
    s_bProcessorFound = true;
  }
  return s_nProcessorLevel;
}

void SetProcessorLevelForTest(int nLevel) {
  s_nInjectedLevel = nLevel;
  s_bProcessorFound = false;
}

void SetBlitLevel(int nLevel) {
  if (s_nCurrentLevel == kNoLevel && nLevel == -2) nLevel = -1;
  if (s_pTable) {
    if (s_nCurrentLevel != kNoLevel && nLevel == -2) return;
    if (nLevel == s_nCurrentLevel) return;
  }
  int nCpu = GetProcessorLevel();
  int nChosen = (nLevel >= 0 && nLevel <= nCpu) ? nLevel : nCpu;
  s_nCurrentLevel = nChosen;
  s_pTable = TableFor(nChosen);
}

void ResetBlitLevel() {
  s_bProcessorFound = false;
  s_nCurrentLevel = kNoLevel;
  s_pTable = nullptr;
}

int GetBlitLevel() { return s_nCurrentLevel; }

const BlitTable* GetBlitTable() {
  if (!s_pTable) SetBlitLevel(-2);
  return s_pTable;
}
