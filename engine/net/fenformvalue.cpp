/*
 * Converts form values to and from their escaped text, one pass over the source into the caller's
 * buffer. A null argument or a capacity below 1 returns false with the buffer untouched.
 */
#include "engine/net/fenformvalue.h"

#include <cstdio>

namespace {

// Takes an unsigned char because bytes from 128 up would be negative as signed ones and miss the
// last test.
bool NeedsOctal(unsigned char c) { return c == '&' || c == '=' || c == '[' || c == ']' || c >= 127; }
bool NeedsPercent(unsigned char c) { return c == '%' || c == '+' || c <= 32; }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool EscapeFormValue(const char* pszSrc, char* pDst, int nCapacity) {
  if (!pszSrc || !pDst || nCapacity <= 0) return false;
  int n = 0;
  for (const char* p = pszSrc; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (NeedsOctal(c) || c == '\\' || NeedsPercent(c)) {
      // Every escape needs four places left before the end.
      if (nCapacity - n < 4) {
        pDst[n < nCapacity ? n : nCapacity - 1] = '\0';
        return false;
      }
      if (c == '\\') {
        pDst[n++] = '\\';
        pDst[n++] = '\\';
      } else if (NeedsPercent(c)) {
        // Three characters and a terminator, which the next character overwrites: "+" becomes
        // "%2B".
        n += snprintf(pDst + n, 4, "%%%02X", c);
      } else {
        n += snprintf(pDst + n, 5, "\\%03o", c);
      }
    } else {
      if (n >= nCapacity - 1) {
        pDst[nCapacity - 1] = '\0';
        return false;
      }
      pDst[n++] = static_cast<char>(c);
    }
  }
  if (n >= nCapacity) {
    pDst[nCapacity - 1] = '\0';
    return false;
  }
  pDst[n] = '\0';
  return true;
}

bool UnescapeFormValue(const char* pszSrc, char* pDst, int nCapacity) {
  if (!pszSrc || !pDst || nCapacity <= 0) return false;
  int n = 0;
  for (const char* p = pszSrc; *p;) {
    char c = *p;
    int nUsed = 1;
    // Tested before the octal form, so an escaped backslash followed by 046 comes back as the text
    // "\046" and not as "&".
    if (p[0] == '\\' && p[1] == '\\') {
      nUsed = 2;
    } else if (p[0] == '\\' && IsOctal(p[1]) && IsOctal(p[2]) && IsOctal(p[3])) {
      const int v = (p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0');
      // "\046" gives 4 * 8 + 6 = 38, "&". Three octal digits reach 511, beyond a byte, and 0 would
      // end the text early; such sequences stay literal.
      if (v >= 1 && v <= 255) {
        c = static_cast<char>(v);
        nUsed = 4;
      }
    } else if (p[0] == '%' && HexValue(p[1]) >= 0 && HexValue(p[2]) >= 0) {
      const int v = HexValue(p[1]) * 16 + HexValue(p[2]);
      // "%41" gives 65, "A", while "%00" is copied as it stands.
      if (v != 0) {
        c = static_cast<char>(v);
        nUsed = 3;
      }
    }
    // Keeps the last place for the terminator.
    if (n >= nCapacity - 1) {
      pDst[nCapacity - 1] = '\0';
      return false;
    }
    pDst[n++] = c;
    p += nUsed;
  }
  pDst[n] = '\0';
  return true;
}
