/*
 * Builds the pass sign's time texts into buffers the caller supplies. Append joins the language's
 * pieces one after another, and the public functions return 0 for a null or empty buffer.
 */
#include "ui/signs/signtext.h"

#include <cstring>

#include "game/text/gametext.h"

// Cuts the text to the room left and returns the new length. With size 8 and nAt 5, "abc" adds
// "ab" and returns 7; further calls then return 7 unchanged.
static size_t Append(char* pszBuffer, size_t nSize, size_t nAt, const char* pszText) {
  if (nAt + 1 >= nSize) return nAt;
  const size_t n = std::min(std::strlen(pszText), nSize - 1 - nAt);
  std::memcpy(pszBuffer + nAt, pszText, n);
  pszBuffer[nAt + n] = 0;
  return nAt + n;
}

// Hours are left out when zero, minutes and seconds are not: 3605000 ms is one hour, 0 minutes and
// 5 seconds, with the plural text for the 0.
int FormatTimeInWords(char* pszBuffer, size_t nSize, uint32_t nElapsedMs) {
  if (!pszBuffer || nSize == 0) return 0;
  pszBuffer[0] = 0;
  int nHours = 0, nMinutes = 0, nSeconds = 0;
  SplitMilliseconds(nElapsedMs, &nHours, &nMinutes, &nSeconds);
  char part[256];
  size_t nAt = 0;
  if (nHours > 0) {
    FormatText(part, nHours == 1 ? "FIS_HOUR" : "FIS_HOURS", nHours);
    nAt = Append(pszBuffer, nSize, nAt, part);
  }
  if (nAt > 0) nAt = Append(pszBuffer, nSize, nAt, ", ");
  FormatText(part, nMinutes == 1 ? "FIS_MINUTE" : "FIS_MINUTES", nMinutes);
  nAt = Append(pszBuffer, nSize, nAt, part);
  nAt = Append(pszBuffer, nSize, nAt, " ");
  CopyText(part, sizeof part, "FIS_AND");
  nAt = Append(pszBuffer, nSize, nAt, part);
  nAt = Append(pszBuffer, nSize, nAt, " ");
  FormatText(part, nSeconds == 1 ? "FIS_SECOND" : "FIS_SECONDS", nSeconds);
  nAt = Append(pszBuffer, nSize, nAt, part);
  return static_cast<int>(nAt);
}

int ComposeEndlessPassText(char* pszBuffer, size_t nSize, const char* pszLine, uint32_t nElapsedMs) {
  if (!pszBuffer || nSize == 0) return 0;
  char words[512], sentence[600];
  FormatTimeInWords(words, sizeof words, nElapsedMs);
  // Offering 599 of the 600 bytes keeps one free: at most 598 characters, then the full stop at
  // 598 and the zero at 599.
  const size_t n = static_cast<size_t>(FormatText(sentence, sizeof sentence - 1, "FIS_ENDLESS_LEVEL_TIME", words));
  sentence[n] = '.';
  sentence[n + 1] = 0;
  return FormatCheckedArgs(pszBuffer, nSize, "%s\n\n%s", pszLine ? pszLine : "", sentence);
}

int FormatCompletionLine(char* pszBuffer, size_t nSize, uint32_t nElapsedMs, uint32_t nLeftMs) {
  if (!pszBuffer || nSize == 0) return 0;
  char elapsed[32], left[32], format[256];
  FormatTime(elapsed, nElapsedMs);
  FormatTime(left, nLeftMs);
  // The format must take two strings, elapsed first.
  GetText("FIS_COMPLETION_TIME_REMAINING_FORMAT", format, sizeof format, "completion time: %s (remaining: %s)");
  return FormatCheckedArgs(pszBuffer, nSize, format, elapsed, left);
}
