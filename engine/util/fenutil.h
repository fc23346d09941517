// Small shared routines: random numbers, clocks, blank-insensitive text compares, wildcard and
// token reading, a clamped linear map and the system version code.
#pragma once

#include <cstdint>

#include "platform/sys/fenrand.h"
#include "platform/sys/winver.h"

// A random value from lo to hi, both included. Bounds given the wrong way round are swapped; the
// range spanning every int gives one of the two bounds.
int RandomRange(int nLow, int nHigh);
// True with the given chance in percent.
bool RandomChance(int nPercent);

// Hands out the values of a range once each, in random order.
class CFenRandomPicker {
 public:
  static constexpr int kMaxValues = 4096;

  // False for an empty range or one of more than kMaxValues values (the picker is then empty).
  bool Init(int nLow, int nHigh);
  // A random value of the range, drawn or not.
  int Random() const;
  // A value not handed out since the last reset. When all are out: nDefault, or with bAllowReset
  // a new cycle begins. An empty picker gives nDefault.
  int Next(int nDefault, bool bAllowReset);
  int GetLow() const { return m_nLow; }
  int GetHigh() const { return m_nHigh; }
  int GetCount() const { return m_nCount; }

 private:
  int m_aValues[kMaxValues] = {};
  uint8_t m_aUsed[kMaxValues] = {};
  int m_nLow = 0;
  int m_nHigh = -1;
  int m_nCount = 0;
};

// Wall-clock time as a file time (100 ns units since 1601-01-01, UTC); 0 when it cannot be read.
uint64_t GetSystemFileTime();
uint64_t GetTimeSeconds();
uint64_t GetTimeMillis();
// Spins on the multimedia clock until more than nMs milliseconds have passed.
void WaitMilliseconds(DWORD nMs);

// A blank for the trimmed compares and the token reader: a byte whose signed value is at most 32,
// i.e. control characters, space and every byte from 128 up.
inline bool IsFenBlank(char c) { return static_cast<signed char>(c) <= 32; }

// Compares two texts without their leading and trailing blanks (strcmp's sign). A null text sorts
// before every text and equals only another null.
int CompareTrimmed(const char* pszA, const char* pszB, bool bIgnoreCase);
// Copies pText[0..nLength-1] without its outer blanks into pDst, cut to nDstSize - 1 characters and
// always terminated.
void CopyTrimmed(const char* pText, int nLength, char* pDst, int nDstSize);
// Whole-text match; "*" is any run (also none), "?" any one character; case counts.
bool WildcardMatch(const char* pszPattern, const char* pszText);

// Reads the next blank-separated token of pszText from nPos into pBuf (nBufSize bytes, terminated).
// The byte that ended the token is consumed; nPos never moves past the text's terminator.
bool NextToken(const char* pszText, int& nPos, char* pBuf, int nBufSize);
// The next token as a decimal integer (0 when there is none; out-of-range values saturate).
int NextTokenInt(const char* pszText, int& nPos);
// Three integer tokens r g b packed as r | g << 8 | b << 16, each cut to 8 bits.
uint32_t NextTokenRgb(const char* pszText, int& nPos);

// Maps x from x0..x1 onto y0..y1 in integers, clamped to the ends.
int MapRangeLinear(int x0, int x1, int y0, int y1, int x);

// A code for the running system version (see the table in the implementation); 0 on failure.
int GetWindowsVersionCode();
int GetWindowsVersionCodeFor(const OSVERSIONINFOEXA& info);
