/*
 * Checks a printf-style format against a typed argument list before using it, and builds grouped
 * number, money and clock texts. FormatChecked runs IsFormatValid over the whole text first; both
 * walk it with ParseConversion, so the formatting pass can take arguments in order without testing
 * them again. The number texts end in FormatThousands64, which falls back on the shared
 * g_NumberFormat separator, and FormatTime gets its parts from SplitMinutes.
 */
#include "game/text/textformat.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

CNumberFormat g_NumberFormat;

namespace {

enum class Size { kDefault, kLong64 };

// One parsed conversion: the conversion text to hand to snprintf (with a portable 64-bit size), its
// conversion letter and size.
struct Conversion {
  char szSpec[48];
  char cType;
  Size eSize;
};

// Parses the conversion that starts at p (just after "%"). Returns the characters used, 0 when it
// is not one this formatter accepts.
size_t ParseConversion(const char* p, Conversion& conv) {
  const char* start = p;
  std::string spec = "%";
  while (*p && std::strchr("-+ #0", *p)) spec += *p++;
  // At most four digits are taken and a fifth refuses the conversion. Leading zeros don't count,
  // as the flag loop has already eaten them.
  for (int n = 0; *p >= '0' && *p <= '9'; ++n) {
    if (n >= 4) return 0;
    spec += *p++;
  }
  if (*p == '.') {
    spec += *p++;
    for (int n = 0; *p >= '0' && *p <= '9'; ++n) {
      if (n >= 4) return 0;
      spec += *p++;
    }
  }
  // The size prefix is read but not copied to the spec; only a 64-bit one is put back later as
  // "ll". So "%I64d" becomes "%lld", and "%ld" or "%hhd" becomes "%d".
  conv.eSize = Size::kDefault;
  if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
    conv.eSize = Size::kLong64;
    p += 3;
  } else if (p[0] == 'l' && p[1] == 'l') {
    conv.eSize = Size::kLong64;
    p += 2;
  } else if (p[0] == 'h' && p[1] == 'h') {
    p += 2;
  } else if (*p == 'h' || *p == 'l') {
    ++p;  // 32-bit on the platform the texts were written for
  }
  char c = *p;
  // The test for NUL is needed because strchr also finds the terminator of its search string;
  // without it a text ending in "%" would be accepted.
  if (!c || !std::strchr("diuxXocsefgEG", c)) return 0;
  bool bInteger = std::strchr("diuxXoc", c) != nullptr;
  if (!bInteger && conv.eSize != Size::kDefault) return 0;
  if (c == 'c' && conv.eSize != Size::kDefault) return 0;
  if (bInteger && c != 'c') spec += conv.eSize == Size::kLong64 ? "ll" : "";
  spec += c;
  // Flags may repeat without limit, so this is what keeps the spec and its terminator inside
  // szSpec.
  if (spec.size() >= sizeof conv.szSpec) return 0;
  std::memcpy(conv.szSpec, spec.c_str(), spec.size() + 1);
  conv.cType = c;
  // The count includes the conversion letter, so a caller's p += n lands on that letter and its
  // loop increment steps past it.
  return static_cast<size_t>(p + 1 - start);
}

bool Matches(const Conversion& conv, const FmtArg& arg) {
  switch (conv.cType) {
    case 's': return arg.eKind == FmtArg::kString;
    case 'e': case 'f': case 'g': case 'E': case 'G': return arg.eKind == FmtArg::kDouble;
    default:
      return conv.eSize == Size::kLong64 ? arg.eKind == FmtArg::kInt64 : arg.eKind == FmtArg::kInt32;
  }
}

// The size must be at least 1, since size - 1 would wrap at 0; FormatChecked has returned before
// that.
int CopyRaw(char* buf, size_t size, const char* text) {
  size_t n = std::strlen(text);
  if (n >= size) n = size - 1;
  std::memcpy(buf, text, n);
  buf[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

bool IsFormatValid(const char* pszFormat, const FmtArg* pArgs, size_t nArgs) {
  if (!pszFormat) return false;
  size_t used = 0;
  for (const char* p = pszFormat; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    Conversion conv;
    size_t n = ParseConversion(p + 1, conv);
    // The count is tested before pArgs is indexed, so a null list with nArgs 0 is never read.
    if (!n || used >= nArgs || !Matches(conv, pArgs[used])) return false;
    ++used;
    p += n;
  }
  return true;
}

int FormatChecked(char* pszBuffer, size_t nSize, const char* pszFormat, const FmtArg* pArgs, size_t nArgs) {
  if (!pszBuffer || nSize == 0) return 0;
  pszBuffer[0] = 0;
  if (!pszFormat) return 0;
  if (!IsFormatValid(pszFormat, pArgs, nArgs)) return CopyRaw(pszBuffer, nSize, pszFormat);
  size_t out = 0, used = 0;
  auto room = [&] { return nSize - out; };
  // One byte stays reserved for the terminator; with nSize 1 nothing but the terminator is
  // written.
  for (const char* p = pszFormat; *p && out + 1 < nSize; ++p) {
    if (*p != '%') {
      pszBuffer[out++] = *p;
      continue;
    }
    if (p[1] == '%') {
      pszBuffer[out++] = '%';
      ++p;
      continue;
    }
    Conversion conv;
    size_t n = ParseConversion(p + 1, conv);
    const FmtArg& arg = pArgs[used++];
    int w = 0;
    if (conv.cType == 's') {
      w = std::snprintf(pszBuffer + out, room(), conv.szSpec, arg.pszValue ? arg.pszValue : "(null)");
    } else if (arg.eKind == FmtArg::kDouble) {
      w = std::snprintf(pszBuffer + out, room(), conv.szSpec, arg.dValue);
    } else if (conv.eSize == Size::kLong64) {
      w = std::snprintf(pszBuffer + out, room(), conv.szSpec, static_cast<long long>(arg.nValue));
    } else {
      // Unsigned values were widened without sign; the cast keeps their 32 bits, so 3000000000
      // still prints as such under %u.
      w = std::snprintf(pszBuffer + out, room(), conv.szSpec, static_cast<int>(arg.nValue));
    }
    if (w < 0) break;
    // snprintf returns the full length even when it cuts. With nSize 8 and out at 5, a
    // 10-character text leaves room 3, writes 2, and out becomes 7, which ends the loop.
    out += static_cast<size_t>(w) < room() ? static_cast<size_t>(w) : room() - 1;
    p += n;
  }
  pszBuffer[out] = 0;
  return static_cast<int>(out);
}

namespace {

// Inserts the separator whole between groups of three digits counted from the right.
void Group(char* buf, const char* digits, const char* sep) {
  size_t n = std::strlen(digits);
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[i];
    // For "1234567" a separator follows the digits with 6 and 3 left, giving "1,234,567".
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out.append(sep, strnlen(sep, 63));
  }
  // A 19-digit value has six separators of up to 63 bytes, which can exceed the 256 bytes callers
  // must provide.
  if (out.size() > 255) out.resize(255);
  std::memcpy(buf, out.c_str(), out.size() + 1);
}

}  // namespace

bool FormatThousands64(char* pszBuffer, int64_t nValue, const char* pszSeparator) {
  if (!pszBuffer) return false;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRId64, nValue);
  // Negatives must stay out of Group, which would count the sign as a digit: "-123456" would
  // become "-,123,456".
  if (nValue < 1000) {
    std::memcpy(pszBuffer, digits, std::strlen(digits) + 1);
    return true;
  }
  Group(pszBuffer, digits, pszSeparator ? pszSeparator : g_NumberFormat.szThousandsSeparator);
  return true;
}

bool FormatThousands(char* pszBuffer, int32_t nValue, const char* pszSeparator) {
  return FormatThousands64(pszBuffer, nValue, pszSeparator);
}

bool FormatMoney(char* pszBuffer, int32_t nValue) {
  if (!pszBuffer) return false;
  char number[256];
  FormatThousands(number, nValue, nullptr);
  std::string cur(g_NumberFormat.szCurrencySymbol, strnlen(g_NumberFormat.szCurrencySymbol, 62));
  std::string text = g_NumberFormat.bCurrencyAtEnd ? number + cur : cur + number;
  // A long separator and symbol can together pass 255 characters; the cut falls on the end, so a
  // trailing currency text loses its tail.
  if (text.size() > 255) text.resize(255);
  std::memcpy(pszBuffer, text.c_str(), text.size() + 1);
  return true;
}

bool FormatTime(char* pszBuffer, uint32_t nMilliseconds) {
  if (!pszBuffer) return false;
  int minutes = 0, seconds = 0;
  // The minutes are a total that includes the hours. 3725000 ms gives 62 and 5, printed as
  // "1:02:05".
  SplitMinutes(nMilliseconds, &minutes, &seconds);
  if (minutes >= 60) {
    std::snprintf(pszBuffer, 32, "%i:%02i:%02i", minutes / 60, minutes % 60, seconds);
  } else {
    std::snprintf(pszBuffer, 32, "%02i:%02i", minutes, seconds);
  }
  return true;
}

void SplitMilliseconds(uint32_t nMs, int* pHours, int* pMinutes, int* pSeconds) {
  uint32_t m = (nMs / 60000) % 60;
  if (pHours) *pHours = static_cast<int>(nMs / 3600000);
  if (pMinutes) *pMinutes = static_cast<int>(m);
  // Takes the seconds within the hour and removes the whole minutes: 3725000 ms gives 125 - 2 * 60
  // = 5.
  if (pSeconds) *pSeconds = static_cast<int>((nMs / 1000) % 3600 - m * 60);
}

void SplitMinutes(uint32_t nMs, int* pTotalMinutes, int* pSeconds) {
  uint32_t m = (nMs / 3600000) * 60 + (nMs / 60000) % 60;
  if (pTotalMinutes) *pTotalMinutes = static_cast<int>(m);
  if (pSeconds) *pSeconds = static_cast<int>(nMs / 1000 - m * 60);
}

void SplitSeconds(int nSeconds, int* pMinutes, int* pSeconds) {
  if (pMinutes) *pMinutes = nSeconds / 60;
  if (pSeconds) *pSeconds = nSeconds % 60;
}
