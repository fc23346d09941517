/*
 * Numbers go to the private-profile functions as decimal text and come back parsed. The 64-bit
 * read hands over its default as text too, so a missing key and a stored value take the same path
 * through ParseInt64Text. The 32-bit read leaves the parsing to GetPrivateProfileIntA, and a
 * switch is a 32-bit read compared with 0.
 */
#include "game/util/iniutil.h"

#include <cinttypes>
#include <climits>
#include <cstdio>

#include "platform/sys/winprofile.h"

bool WriteIniInt(const char* pszSection, const char* pszKey, int nValue, const char* pszFile) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", nValue);
  return WritePrivateProfileStringA(pszSection, pszKey, text, pszFile) != FALSE;
}

bool WriteIniInt64(const char* pszSection, const char* pszKey, int64_t nValue, const char* pszFile) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRId64, nValue);
  return WritePrivateProfileStringA(pszSection, pszKey, text, pszFile) != FALSE;
}

int64_t ParseInt64Text(const char* p) {
  if (!p) return 0;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  uint64_t v = 0;
  // The negative range reaches one further: 9223372036854775808 is kept behind a minus sign but
  // becomes 9223372036854775807 without one.
  const uint64_t limit = neg ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > limit) {
      v = limit;
      while (*p >= '0' && *p <= '9') ++p;
      break;
    }
  }
  // The magnitude 2^63 has no positive int64_t to negate, so it is mapped to INT64_MIN directly.
  if (neg) return v == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(v);
  return static_cast<int64_t>(v);
}

int64_t ReadIniInt64(const char* pszSection, const char* pszKey, int64_t nDefault, const char* pszFile) {
  char def[32], text[64];
  std::snprintf(def, sizeof def, "%" PRId64, nDefault);
  GetPrivateProfileStringA(pszSection, pszKey, def, text, sizeof text, pszFile);
  return ParseInt64Text(text);
}

int ReadIniInt(const char* pszSection, const char* pszKey, int nDefault, const char* pszFile) {
  return static_cast<int>(GetPrivateProfileIntA(pszSection, pszKey, nDefault, pszFile));
}

bool ReadIniSwitch(const char* pszSection, const char* pszKey, bool bDefault, const char* pszFile) {
  return ReadIniInt(pszSection, pszKey, bDefault ? 1 : 0, pszFile) != 0;
}
