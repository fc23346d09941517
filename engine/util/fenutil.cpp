#include "engine/util/fenutil.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/sys/wintime.h"

// ---------------------------------------------------------------------------------------------
// Random numbers

namespace {
// A uniform-ish value below uSpan (uSpan >= 1) built from as many 15-bit draws as the span needs,
// so that wide ranges reach their top part. Spans up to 32768 take exactly one draw.
uint32_t RandBelow(uint32_t uSpan) {
  uint64_t uValue = static_cast<uint32_t>(fenplat::Rand());
  uint64_t uLimit = FEN_RAND_MAX + 1ull;
  while (uLimit < uSpan) {
    uValue = (uValue << 15) | static_cast<uint32_t>(fenplat::Rand());
    uLimit <<= 15;
  }
  return static_cast<uint32_t>(uValue % uSpan);
}
}  // namespace

int RandomRange(int nLow, int nHigh) {
  if (nHigh < nLow) {
    int t = nLow;
    nLow = nHigh;
    nHigh = t;
  }
  // Unsigned arithmetic: the span of a wide range does not fit an int.
  uint32_t uSpan = static_cast<uint32_t>(nHigh) - static_cast<uint32_t>(nLow) + 1u;
  if (uSpan == 0) return (fenplat::Rand() & 1) ? nHigh : nLow;
  return static_cast<int>(static_cast<uint32_t>(nLow) + RandBelow(uSpan));
}

bool RandomChance(int nPercent) { return fenplat::Rand() % 100 < nPercent; }

bool CFenRandomPicker::Init(int nLow, int nHigh) {
  long long nCount = static_cast<long long>(nHigh) - nLow + 1;
  if (nCount < 1 || nCount > kMaxValues) {
    m_nLow = 0;
    m_nHigh = -1;
    m_nCount = 0;
    return false;
  }
  m_nLow = nLow;
  m_nHigh = nHigh;
  m_nCount = static_cast<int>(nCount);
  for (int i = 0; i < m_nCount; i++) m_aValues[i] = nLow + i;
  std::memset(m_aUsed, 0, sizeof(m_aUsed));
  return true;
}

int CFenRandomPicker::Random() const { return RandomRange(m_nLow, m_nHigh); }

int CFenRandomPicker::Next(int nDefault, bool bAllowReset) {
  if (m_nCount < 1) return nDefault;
  for (;;) {
    int nIndex = Random() - m_nLow;
    if (!m_aUsed[nIndex]) {
      m_aUsed[nIndex] = 1;
      return m_aValues[nIndex];
    }
    for (int i = 1; i < m_nCount; i++) {
      nIndex = (nIndex + 1) % m_nCount;
      if (!m_aUsed[nIndex]) {
        m_aUsed[nIndex] = 1;
        return m_aValues[nIndex];
      }
    }
    if (!bAllowReset) return nDefault;
    std::memset(m_aUsed, 0, sizeof(m_aUsed));
    bAllowReset = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Time

uint64_t GetSystemFileTime() {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

uint64_t GetTimeSeconds() { return GetSystemFileTime() / 10000000ull; }

uint64_t GetTimeMillis() { return GetSystemFileTime() / 10000ull; }

void WaitMilliseconds(DWORD nMs) {
  timeBeginPeriod(1);
  DWORD dwStart = timeGetTime();
  // An end beyond the 32-bit clock would never be seen as reached.
  if (static_cast<uint64_t>(dwStart) + nMs <= UINT32_MAX) {
    DWORD dwEnd = dwStart + nMs;
    // Sleep(0) only yields on the real clock and moves the virtual one, so the spin ends in both.
    while (timeGetTime() <= dwEnd) Sleep(0);
  }
  timeEndPeriod(1);
}

// ---------------------------------------------------------------------------------------------
// Text

namespace {
void TrimRange(const char*& pBegin, const char*& pEnd) {
  while (pBegin < pEnd && IsFenBlank(*pBegin)) pBegin++;
  while (pEnd > pBegin && IsFenBlank(pEnd[-1])) pEnd--;
}

int FoldByte(char c, bool bIgnoreCase) {
  int n = static_cast<unsigned char>(c);
  return bIgnoreCase ? std::tolower(n) : n;
}
}  // namespace

int CompareTrimmed(const char* pszA, const char* pszB, bool bIgnoreCase) {
  if (!pszA || !pszB) return (pszA ? 1 : 0) - (pszB ? 1 : 0);
  const char* pA = pszA;
  const char* pAEnd = pszA + std::strlen(pszA);
  const char* pB = pszB;
  const char* pBEnd = pszB + std::strlen(pszB);
  TrimRange(pA, pAEnd);
  TrimRange(pB, pBEnd);
  for (;; pA++, pB++) {
    int a = pA < pAEnd ? FoldByte(*pA, bIgnoreCase) : 0;
    int b = pB < pBEnd ? FoldByte(*pB, bIgnoreCase) : 0;
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

void CopyTrimmed(const char* pText, int nLength, char* pDst, int nDstSize) {
  if (!pDst || nDstSize < 1) return;
  pDst[0] = 0;
  if (!pText || nLength < 1 || nDstSize < 2) return;
  const char* pBegin = pText;
  const char* pEnd = pText + nLength;
  TrimRange(pBegin, pEnd);
  size_t n = static_cast<size_t>(pEnd - pBegin);
  if (n > static_cast<size_t>(nDstSize - 1)) n = static_cast<size_t>(nDstSize - 1);
  std::memcpy(pDst, pBegin, n);
  pDst[n] = 0;
}

bool WildcardMatch(const char* pszPattern, const char* pszText) {
  if (!pszPattern || !pszText) return false;
  const char* p = pszPattern;
  const char* t = pszText;
  // The last "*" seen and the text position it is trying; on a mismatch it takes one more
  // character. Linear backtracking is enough because a later "*" supersedes an earlier one.
  const char* pStar = nullptr;
  const char* tStar = nullptr;
  while (*t) {
    if (*p == '*') {
      pStar = p++;
      tStar = t;
    } else if (*p && (*p == '?' || *p == *t)) {
      p++;
      t++;
    } else if (pStar) {
      p = pStar + 1;
      t = ++tStar;
    } else {
      return false;
    }
  }
  while (*p == '*') p++;
  return *p == 0;
}

bool NextToken(const char* pszText, int& nPos, char* pBuf, int nBufSize) {
  if (!pszText || nPos < 0 || !pBuf || nBufSize < 2) return false;
  pBuf[0] = 0;
  char c = pszText[nPos++];
  while (c >= 1 && c <= 32) c = pszText[nPos++];
  if (c == 0) {
    nPos--;  // stay on the terminator so that a further call does not read past it
    return false;
  }
  int n = 0;
  while (!IsFenBlank(c) && n < nBufSize - 1) {
    pBuf[n++] = c;
    c = pszText[nPos++];
  }
  pBuf[n] = 0;
  if (c == 0) nPos--;
  return true;
}

int NextTokenInt(const char* pszText, int& nPos) {
  char szToken[64];
  if (!NextToken(pszText, nPos, szToken, sizeof(szToken))) return 0;
  long long n = std::strtoll(szToken, nullptr, 10);
  if (n > INT_MAX) return INT_MAX;
  if (n < INT_MIN) return INT_MIN;
  return static_cast<int>(n);
}

uint32_t NextTokenRgb(const char* pszText, int& nPos) {
  uint32_t r = static_cast<uint32_t>(NextTokenInt(pszText, nPos)) & 0xffu;
  uint32_t g = static_cast<uint32_t>(NextTokenInt(pszText, nPos)) & 0xffu;
  uint32_t b = static_cast<uint32_t>(NextTokenInt(pszText, nPos)) & 0xffu;
  return r | (g << 8) | (b << 16);
}

int MapRangeLinear(int x0, int x1, int y0, int y1, int x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  // Here x0 < x < x1. 64-bit products so wide ranges do not overflow; the result lies between
  // y0 and y1 and fits.
  long long nOffset = static_cast<long long>(x) - x0;
  long long nSpan = static_cast<long long>(x1) - x0;
  if (y1 > y0) return static_cast<int>(y0 + nOffset * (static_cast<long long>(y1) - y0) / nSpan);
  return static_cast<int>(y0 - nOffset * (static_cast<long long>(y0) - y1) / nSpan);
}

// ---------------------------------------------------------------------------------------------
// System

int GetWindowsVersionCodeFor(const OSVERSIONINFOEXA& info) {
  DWORD dwMajor = info.dwMajorVersion;
  DWORD dwMinor = info.dwMinorVersion;
  if (dwMajor <= 3) return 1000;
  if (dwMajor == 4) {
    switch (info.dwPlatformId) {
      case VER_PLATFORM_WIN32s:
        return 1000;
      case VER_PLATFORM_WIN32_WINDOWS:
        return dwMinor < 10 ? 1200 : 1300;
      case VER_PLATFORM_WIN32_NT:
        return 1500;
      default:
        return 1650;
    }
  }
  if (dwMajor == 5) {
    if (dwMinor == 0) return 1600;
    if (dwMinor == 1) return 1700;
    if (dwMinor == 2) return 1710;
    return 1790;
  }
  if (dwMajor == 6 && dwMinor <= 1) {
    bool bWorkstation = info.wProductType == VER_NT_WORKSTATION;
    if (dwMinor == 0) return bWorkstation ? 1800 : 1810;
    return bWorkstation ? 1830 : 1820;
  }
  return INT_MAX;
}

int GetWindowsVersionCode() {
  OSVERSIONINFOEXA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return 0;
  return GetWindowsVersionCodeFor(info);
}
