#include "blitlevel.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

int g_nCurrentLevel = -3;
int g_nProcessorLevel = -1;
int g_nForcedProcessorLevel = -1;
const BlitTable* g_pTable = nullptr;

inline DWORD Load32(const BYTE* p) {
  DWORD v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void Store32(BYTE* p, DWORD v) { std::memcpy(p, &v, 4); }
inline WORD Load16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }

// 32 bits, plain integer code: a <= 1 keeps the pixel, otherwise weights a and 256 - a.
template <bool kOpacity>
void Blit32Plain(const BlitArgs& a) {
  const BYTE* pMask = a.pMask;
  for (int y = 0; y < a.nHeight; ++y, pMask += a.nMaskSkip) {
    BYTE* d = a.pDst + static_cast<size_t>(y) * a.nDstPitch;
    const BYTE* s = a.pSrc + static_cast<size_t>(y) * a.nSrcPitch;
    for (int x = 0; x < a.nWidth; ++x, d += 4, s += 4, ++pMask) {
      const int m = *pMask;
      const int al = kOpacity ? m * a.nOpacity / 255 : m;
      if (al <= 1) continue;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((s[c] * al + d[c] * (256 - al)) >> 8);
    }
  }
}

// 32 bits as the vector code computes it: weights a and 257 - a, the fourth byte cleared.
template <bool kOpacity>
void Blit32Vector(const BlitArgs& a) {
  const BYTE* pMask = a.pMask;
  for (int y = 0; y < a.nHeight; ++y, pMask += a.nMaskSkip) {
    BYTE* d = a.pDst + static_cast<size_t>(y) * a.nDstPitch;
    const BYTE* s = a.pSrc + static_cast<size_t>(y) * a.nSrcPitch;
    for (int x = 0; x < a.nWidth; ++x, d += 4, s += 4, ++pMask) {
      const int m = *pMask;
      int al;
      if (kOpacity) {
        al = ((m + 1) * (a.nOpacity + 1) + 255) >> 8;
      } else {
        if (m == 0) continue;
        al = m + 1;
      }
      if (al >= 256) {
        Store32(d, Load32(s));
        continue;
      }
      if (al <= 1) continue;
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((s[c] * al + d[c] * (257 - al)) >> 8);
      d[3] = 0;
    }
  }
}

template <bool kOpacity>
void Blit24(const BlitArgs& a) {
  const BYTE* pMask = a.pMask;
  const size_t nRow = static_cast<size_t>(a.nWidth) * 3;
  for (int y = 0; y < a.nHeight; ++y, pMask += a.nMaskSkip) {
    BYTE* pDstRow = a.pDst + static_cast<size_t>(y) * a.nDstPitch;
    // Read both rows from the buffers: the surfaces may sit in slow memory.
    std::memcpy(a.pRowBuf1, pDstRow, nRow);
    std::memcpy(a.pRowBuf2, a.pSrc + static_cast<size_t>(y) * a.nSrcPitch, nRow);
    const BYTE* dd = a.pRowBuf1;
    const BYTE* s = a.pRowBuf2;
    BYTE* d = pDstRow;
    for (int x = 0; x < a.nWidth; ++x, d += 3, dd += 3, s += 3, ++pMask) {
      const int m = *pMask;
      const int al = kOpacity ? m * a.nOpacity / 255 : m;
      if (al == 0) continue;
      if (al == 255) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
        continue;
      }
      for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((s[c] * al + dd[c] * (255 - al)) / 255);
    }
  }
}

// 16 bits through the blend tables; t is the transparency of the pixel.
template <bool kOpacity, bool k565>
void Blit16(const BlitArgs& a) {
  const BYTE* pMask = a.pMask;
  const int nOpacityLess = static_cast<BYTE>(a.nOpacity - 1);
  const int nRedShift = k565 ? 11 : 10;
  const int nGreenShift = k565 ? 6 : 5;
  for (int y = 0; y < a.nHeight; ++y, pMask += a.nMaskSkip) {
    BYTE* d = a.pDst + static_cast<size_t>(y) * a.nDstPitch;
    const BYTE* s = a.pSrc + static_cast<size_t>(y) * a.nSrcPitch;
    for (int x = 0; x < a.nWidth; ++x, d += 2, s += 2, ++pMask) {
      const int m = *pMask;
      const int t = kOpacity ? 255 - m * nOpacityLess / 255 : 255 - m;
      if (t == 255) continue;
      const WORD sp = Load16(s);
      if (t == 0) {
        Store16(d, sp);
        continue;
      }
      const WORD dp = Load16(d);
      const int base = (t >> 3) * 1024;
      const int dr = (dp >> nRedShift) & 31, dg = (dp >> nGreenShift) & 31, db = dp & 31;
      const int sr = (sp >> nRedShift) & 31, sg = (sp >> nGreenShift) & 31, sb = sp & 31;
      Store16(d, static_cast<WORD>(a.pRedTable[base + dr * 32 + sr] | a.pGreenTable[base + dg * 32 + sg] |
                                   a.pBlueTable[base + db * 32 + sb]));
    }
  }
}

const BlitTable kPlainTable = {{Blit32Plain<true>, Blit32Plain<false>, Blit24<true>, Blit24<false>,
                                Blit16<true, false>, Blit16<false, false>, Blit16<true, true>, Blit16<false, true>}};
const BlitTable kVectorTable = {{Blit32Vector<true>, Blit32Vector<false>, Blit24<true>, Blit24<false>,
                                 Blit16<true, false>, Blit16<false, false>, Blit16<true, true>,
                                 Blit16<false, true>}};

int DetectProcessorLevel() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx) || eax < 1) return 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return 0;
  if (!(edx & (1u << 23))) return 0;
  if (!(edx & (1u << 15))) return 1;
  // The operating system saves the vector registers on every x86-64 system that runs us.
  if (!(edx & (1u << 24)) || !(edx & (1u << 25))) return 2;
  if (!(edx & (1u << 26))) return 3;
  if (!(ecx & 1u)) return 4;
  return 5;
#else
  return 0;
#endif
}

}  // namespace

int GetProcessorLevel() {
  if (g_nForcedProcessorLevel >= 0) return g_nForcedProcessorLevel;
  if (g_nProcessorLevel < 0) g_nProcessorLevel = DetectProcessorLevel();
  return g_nProcessorLevel;
}

void SetProcessorLevelForTest(int nLevel) {
  g_nForcedProcessorLevel = nLevel;
  g_nProcessorLevel = -1;
}

void SetBlitLevel(int nLevel) {
  if (g_nCurrentLevel == -3 && nLevel == -2) nLevel = -1;
  if (g_pTable) {
    if (nLevel == -2 || nLevel == g_nCurrentLevel) return;
  }
  const int nCpu = GetProcessorLevel();
  const int nChosen = (nLevel >= 0 && nLevel <= nCpu) ? nLevel : nCpu;
  g_nCurrentLevel = nChosen;
  g_pTable = nChosen == 0 ? &kPlainTable : &kVectorTable;
}

void ResetBlitLevel() {
  g_nCurrentLevel = -3;
  g_nProcessorLevel = -1;
  g_pTable = nullptr;
}

int GetBlitLevel() { return g_nCurrentLevel; }

const BlitTable* GetBlitTable() {
  if (!g_pTable) SetBlitLevel(-2);
  return g_pTable;
}
