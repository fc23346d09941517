/*
 * Small helpers that mostly stand alone: each checks its arguments, does one job and reports
 * failure through its return value. Several that fill a caller's text buffer empty it before doing
 * anything that can fail, so a caller who ignores the result still holds a terminated string.
 * State is slight: the click block deadline is defined here, while the frame time, game clock, log
 * switch, program folder and main window are globals that this code only reads. The digit and flag
 * codecs come in pairs, and the encoder's fixed width is what lets the decoder find a value by
 * position alone.
 */
#include "game/util/gameutil.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/fenlog.h"
#include "game/core/gameglobals.h"
#include "platform/sys/winfile.h"
#include "platform/sys/winreg.h"
#include "platform/sys/winsys.h"

DWORD g_dwTownClickBlockUntil = 0;

namespace {

// The text need not be terminated, since len alone says how much to take. size must be at least 1,
// because size - 1 would wrap at 0; both callers reject nSize <= 0 beforehand.
void CopyCut(char* out, size_t size, const char* text, size_t len) {
  if (len >= size) len = size - 1;
  std::memcpy(out, text, len);
  out[len] = 0;
}

}  // namespace

bool IsOpenableUrl(const char* pszUrl) {
  if (!pszUrl) return false;
  // Looking at no more than 256 bytes bounds the scan; a longer text comes back as 256 and is
  // refused by the next test.
  size_t len = strnlen(pszUrl, 256);
  if (len == 0 || len > 255) return false;
  size_t scheme = 0;
  if (strncasecmp(pszUrl, "http://", 7) == 0) scheme = 7;
  else if (strncasecmp(pszUrl, "https://", 8) == 0) scheme = 8;
  if (!scheme || len == scheme) return false;
  for (size_t i = 0; i < len; ++i) {
    // Through unsigned char, bytes from 0x80 up compare above the blank and pass; as negative
    // chars they would be taken for control characters.
    unsigned char c = static_cast<unsigned char>(pszUrl[i]);
    if (c <= ' ' || c == 0x7f) return false;
  }
  return true;
}

// Repeats the test made in OpenUrl because this function is public too and can be called directly.
bool RunBrowserCommand(const char* pszUrl) { return IsOpenableUrl(pszUrl) && fenplat::LaunchBrowser(pszUrl); }

bool OpenUrl(const char* pszUrl) {
  if (!IsOpenableUrl(pszUrl)) {
    DebugLog("OpenUrl refused an address that is not a plain http or https address\n");
    return false;
  }
  return RunBrowserCommand(pszUrl);
}

bool RegWriteString(const char* pszValueName, const char* pszKeyPath, const char* pszText) {
  if (!pszValueName || !pszKeyPath || !pszText) return false;
  HKEY hKey = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, pszKeyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &hKey,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool ok = RegSetValueExA(hKey, pszValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszText),
                           static_cast<DWORD>(std::strlen(pszText))) == ERROR_SUCCESS;
  // Registry writes normally reach the disk lazily; the flush waits until this one is there.
  RegFlushKey(hKey);
  RegCloseKey(hKey);
  return ok;
}

// Stored as decimal text, so it is read back with RegReadString. The longest value, -2147483648,
// takes 12 bytes with its terminator.
bool RegWriteInt(const char* pszValueName, const char* pszKeyPath, int nValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%i", nValue);
  return RegWriteString(pszValueName, pszKeyPath, text);
}

bool RegReadString(const char* pszValueName, const char* pszKeyPath, char* pszBuffer, int nSize) {
  if (!pszBuffer || nSize <= 0) return false;
  pszBuffer[0] = 0;
  if (!pszValueName || !pszKeyPath) return false;
  HKEY hKey = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, pszKeyPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
  // The first query only fetches type and size, so that the buffer can be allocated to fit.
  DWORD type = 0, size = 0;
  bool ok = RegQueryValueExA(hKey, pszValueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_SZ;
  if (ok) {
    // RegWriteString passes the length without a terminator, so the stored bytes may have none;
    // the extra zero byte and the strnlen bound cover both cases.
    std::vector<char> data(size + 1, 0);
    // The value can change between the two queries, so the type is checked again; one that has
    // grown makes this call fail instead of overrunning the buffer.
    ok = RegQueryValueExA(hKey, pszValueName, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) ==
             ERROR_SUCCESS &&
         type == REG_SZ;
    if (ok) CopyCut(pszBuffer, static_cast<size_t>(nSize), data.data(), strnlen(data.data(), size));
  }
  RegCloseKey(hKey);
  return ok;
}

bool IsValidEmail(const char* pszText) {
  if (!pszText || std::strlen(pszText) < 6) return false;
  return std::strchr(pszText, '@') && std::strchr(pszText, '.') && !std::strchr(pszText, ',') &&
         !std::strchr(pszText, ' ');
}

bool GetClipboardText(char* pszBuffer, int nSize) {
  if (!pszBuffer || nSize <= 0) return false;
  pszBuffer[0] = 0;
  std::string text;
  if (!fenplat::GetClipboardTextA(text)) return false;
  CopyCut(pszBuffer, static_cast<size_t>(nSize), text.c_str(), text.size());
  return true;
}

bool SetClipboardText(const char* pszText) { return fenplat::SetClipboardTextA(pszText); }

// The products are formed in a wider type so that large spans cannot overflow.
int Lerp(int x0, int x1, int y0, int y1, int x) {
  // These two returns also protect the division: past them x lies strictly between x0 and x1, so
  // span is at least 2, even if a caller passes x0 equal to x1.
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  int64_t dx = static_cast<int64_t>(x) - x0, span = static_cast<int64_t>(x1) - x0;
  // Division truncates the distance from y0, so both directions round towards y0: x = 1 in 0..3
  // gives 3 for 0 to 10, and 10 - 3 = 7 for 10 to 0.
  if (y1 > y0) return static_cast<int>(y0 + dx * (static_cast<int64_t>(y1) - y0) / span);
  return static_cast<int>(y0 - (static_cast<int64_t>(y0) - y1) * dx / span);
}

uint32_t LerpU(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  uint64_t dx = x - x0, span = x1 - x0;
  // The falling case is separate because y1 - y0 would wrap in unsigned arithmetic.
  if (y1 > y0) return static_cast<uint32_t>(y0 + dx * (y1 - y0) / span);
  return static_cast<uint32_t>(y0 - static_cast<uint64_t>(y0 - y1) * dx / span);
}

float LerpF(float x0, float x1, float y0, float y1, float x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  if (y1 > y0) return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
  return y0 - (y0 - y1) * (x - x0) / (x1 - x0);
}

int64_t Lerp64(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t x) {
  if (x <= x0) return y0;
  if (x >= x1) return y1;
  __int128 dx = static_cast<__int128>(x) - x0, span = static_cast<__int128>(x1) - x0;
  if (y1 > y0) return static_cast<int64_t>(y0 + dx * (static_cast<__int128>(y1) - y0) / span);
  return static_cast<int64_t>(y0 - (static_cast<__int128>(y0) - y1) * dx / span);
}

int ScalePercent(int nValue, int nPercent, int nStep) {
  if (nPercent == 100) return nValue;
  // The product is formed in double, as it could overflow an int. With 137, 50 percent and step 5:
  // 68.5 becomes 68, then 65.
  int r = static_cast<int>(static_cast<double>(nValue) * nPercent / 100.0);
  if (nStep > 0) r = r / nStep * nStep;
  return r;
}

// Time past the end is dropped, not carried over: with 10 left, a 16 ms frame reloads the full
// period. A timer at 0 fires at once.
bool CountDown(DWORD& dwTimer, DWORD dwPeriod) {
  if (g_dwFrameMs < dwTimer) {
    dwTimer -= g_dwFrameMs;
    return false;
  }
  dwTimer = dwPeriod;
  return true;
}

// Replaces the deadline rather than extending it, so a later call with a shorter time can end the
// block sooner.
DWORD SetClickBlockTime(DWORD dwMilliseconds) {
  g_dwTownClickBlockUntil = g_dwGameClock + dwMilliseconds;
  return g_dwTownClickBlockUntil;
}

bool FormatGuidText(const GUID& g, char* pszBuffer, size_t nSize, bool bNoBraces) {
  if (!pszBuffer || nSize == 0) return false;
  char text[64];
  std::snprintf(text, sizeof text, "%s%X-%X-%X-%X-%X-%X-%X-%X-%X-%X-%X%s", bNoBraces ? "" : "{", g.Data1, g.Data2,
                g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7],
                bNoBraces ? "" : "}");
  size_t len = std::strlen(text);
  // A text that does not fit is refused whole, never cut. The longest is 44 characters: 32 digits,
  // 10 dashes and 2 braces.
  if (len + 1 > nSize) {
    pszBuffer[0] = 0;
    return false;
  }
  std::memcpy(pszBuffer, text, len + 1);
  return true;
}

bool MakeGuidText(char* pszBuffer, size_t nSize, bool bNoBraces) {
  if (!pszBuffer || nSize == 0) return false;
  pszBuffer[0] = 0;
  GUID g{};
  if (FAILED(CoCreateGuid(&g))) return false;
  return FormatGuidText(g, pszBuffer, nSize, bNoBraces);
}

bool IsGuidText(const char* pszText) {
  if (!pszText) return false;
  // 82 is one more than the longest accepted text, 79 characters plus two braces, so anything
  // longer still fails the length test below.
  size_t len = strnlen(pszText, 82);
  const char* p = pszText;
  if (len >= 2 && p[0] == '{' && p[len - 1] == '}') {
    ++p;
    len -= 2;
  }
  if (len == 0 || len > 79) return false;
  for (size_t i = 0; i < len; ++i) {
    char c = p[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex && c != '-') return false;
  }
  return true;
}

namespace {

// Decimal digits at p (at most 9, so the value fits), stopping at anything else.
int ReadNumber(const char* p, size_t len) {
  int v = 0;
  for (size_t i = 0; i < len && i < 9 && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

}  // namespace

bool ParseVersionText(const char* pszText, int* pMajor, int* pMinor) {
  if (!pszText || !pMajor || !pMinor) return false;
  size_t len = std::strlen(pszText);
  if (len <= 2) return false;
  const char* p = pszText;
  // One leading character that is not a digit is skipped: "v1.1" is read as "1.1".
  if (!(*p >= '0' && *p <= '9')) {
    if (len < 4) return false;
    ++p;
    --len;
  }
  int major = ReadNumber(p, len);
  // Steps over the major digits and one separator, whatever character that is: "10.25" has its
  // minor number at index 3.
  size_t skip = major > 9 ? 3 : 2;
  *pMajor = major;
  *pMinor = skip < len ? ReadNumber(p + skip, len - skip) : 0;
  return true;
}

void DebugLog(const char* pszFormat, ...) {
  if (!g_bLoggingOn || !pszFormat) return;
  char text[512];
  va_list args;
  va_start(args, pszFormat);
  std::vsnprintf(text, sizeof text, pszFormat, args);
  va_end(args);
  // Passed as an argument, so percent signs in the finished text are not read as format codes
  // again.
  g_Log.Print("%s", text);
}

bool FileExists(const char* pszPath) {
  if (!pszPath || !*pszPath) return false;
  struct stat st {};
  // A directory ends the search here with false; only a failed stat goes on to try opening the
  // file.
  if (::stat(fenplat::NativePath(pszPath).c_str(), &st) == 0) return S_ISREG(st.st_mode);
  FILE* f = fenplat::OpenFile(pszPath, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool FindImagePath(const char* pszName, char* pszOut, int nSize) {
  if (!pszOut || nSize <= 0) return false;
  pszOut[0] = 0;
  if (!pszName) return false;
  // The 4 is the extension's length, and >= leaves room for the terminator; the memcpy below
  // relies on this check.
  if (std::strlen(g_szProgramFolder) + std::strlen(pszName) + 4 >= static_cast<size_t>(nSize)) return false;
  for (const char* ext : {".png", ".jpg", ".jp2"}) {
    std::string path = std::string(g_szProgramFolder) + pszName + ext;
    if (FileExists(path.c_str())) {
      std::memcpy(pszOut, path.c_str(), path.size() + 1);
      return true;
    }
  }
  return false;
}

bool GetSpecialFolderPath(char* pszPath, int nFolder, bool bCreate) {
  return SHGetSpecialFolderPathA(g_hMainWnd, pszPath, nFolder, bCreate ? TRUE : FALSE) != FALSE;
}

bool EncodeDigits(char* pszOut, size_t nOutSize, const int* pValues, int nCount, int nWidth) {
  if (!pszOut || nOutSize == 0) return false;
  pszOut[0] = 0;
  // Nine digits is the limit because 10^9 still fits an int, and ReadNumber stops at nine as well.
  if (!pValues || nCount < 0 || nWidth < 1 || nWidth > 9) return false;
  if (static_cast<size_t>(nCount) * static_cast<size_t>(nWidth) + 1 > nOutSize) return false;
  int nMax = 1;
  for (int i = 0; i < nWidth; ++i) nMax *= 10;
  --nMax;
  char* p = pszOut;
  for (int i = 0; i < nCount; ++i) {
    // With width 2, the values 7, 123 and -4 become "079900".
    int v = pValues[i] < 0 ? 0 : (pValues[i] > nMax ? nMax : pValues[i]);
    for (int d = nWidth - 1; d >= 0; --d, v /= 10) p[d] = static_cast<char>('0' + v % 10);
    p += nWidth;
  }
  *p = 0;
  return true;
}

void DecodeDigits(const char* pszText, int* pValues, int nCount, int nWidth) {
  if (!pValues || nCount <= 0) return;
  size_t len = pszText ? std::strlen(pszText) : 0;
  for (int i = 0; i < nCount; ++i) {
    size_t pos = static_cast<size_t>(i) * static_cast<size_t>(nWidth > 0 ? nWidth : 0);
    if (nWidth <= 0 || pos >= len) {
      pValues[i] = 0;
      continue;
    }
    // The last field may be short: "01205" at width 2 gives 1, 20 and 5.
    size_t n = len - pos < static_cast<size_t>(nWidth) ? len - pos : static_cast<size_t>(nWidth);
    pValues[i] = ReadNumber(pszText + pos, n);
  }
}

bool EncodeFlags(char* pszOut, size_t nOutSize, const bool* pFlags, int nCount) {
  if (!pszOut || nOutSize == 0) return false;
  pszOut[0] = 0;
  if (!pFlags || nCount < 0 || static_cast<size_t>(nCount) + 1 > nOutSize) return false;
  for (int i = 0; i < nCount; ++i) pszOut[i] = pFlags[i] ? '1' : '0';
  pszOut[nCount] = 0;
  return true;
}

void DecodeFlags(const char* pszText, bool* pFlags, int nCount) {
  if (!pFlags) return;
  size_t len = pszText ? std::strlen(pszText) : 0;
  for (int i = 0; i < nCount; ++i) pFlags[i] = static_cast<size_t>(i) < len && pszText[i] != '0';
}

// The right and bottom edges count as inside, unlike in the Win32 PtInRect.
bool PointInRect(int x, int y, const RECT& rc) {
  return x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
}

// hw and hh are half sizes: cx 100 and hw 10 give 90 to 110, which PointInRect treats as 21
// columns.
void RectFromCentre(RECT& rc, int cx, int cy, int hw, int hh) {
  rc.left = cx - hw;
  rc.top = cy - hh;
  rc.right = cx + hw;
  rc.bottom = cy + hh;
}
