// Shared game routines: web pages, the registry, e-mail checks, the clipboard, interpolation and
// timers, GUID and version texts, the trace to the log, files and folders, and the digit and flag
// codecs of the profile file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win/windef.h"

// Opens the page in the desktop's browser. Only http and https addresses of at most 255
// characters without blanks or control characters are opened; the address reaches the opener as
// one argument, never through a shell.
bool OpenUrl(const char* pszUrl);
bool IsOpenableUrl(const char* pszUrl);
// The desktop's fixed opener with the address as its one argument: no command line is built from
// a stored browser command, so an address can never become a command.
bool RunBrowserCommand(const char* pszUrl);

// String values under HKEY_CURRENT_USER\keyPath.
bool RegWriteString(const char* pszValueName, const char* pszKeyPath, const char* pszText);
bool RegWriteInt(const char* pszValueName, const char* pszKeyPath, int nValue);
// The value cut to nSize - 1 and terminated; false unless it exists and is a string.
bool RegReadString(const char* pszValueName, const char* pszKeyPath, char* pszBuffer, int nSize);

// At least 6 characters with "@" and ".", and neither "," nor " ".
bool IsValidEmail(const char* pszText);

bool GetClipboardText(char* pszBuffer, int nSize);
bool SetClipboardText(const char* pszText);

// Clamped linear interpolation: y0 at or before x0, y1 at or after x1.
int Lerp(int x0, int x1, int y0, int y1, int x);
uint32_t LerpU(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, uint32_t x);
float LerpF(float x0, float x1, float y0, float y1, float x);
int64_t Lerp64(int64_t x0, int64_t x1, int64_t y0, int64_t y1, int64_t x);
// value × percent / 100 truncated toward zero, then down to a multiple of step (step > 0); the
// value unchanged at 100 percent.
int ScalePercent(int nValue, int nPercent, int nStep);
// Counts the timer down by the frame time; when it runs out it is reloaded with the period and
// the result is true.
bool CountDown(DWORD& dwTimer, DWORD dwPeriod);

// Town clicks are ignored while the game clock is below this time. It is kept on the game clock,
// not the system's tick count, so that a saved value still means the same in a later run.
extern DWORD g_dwTownClickBlockUntil;
DWORD SetClickBlockTime(DWORD dwMilliseconds);

// GUID text: eleven upper-case hexadecimal fields without leading zeros joined by "-", in braces
// unless bNoBraces. The buffer should hold 48 bytes; false for a null or too small buffer.
bool FormatGuidText(const GUID& guid, char* pszBuffer, size_t nSize, bool bNoBraces);
bool MakeGuidText(char* pszBuffer, size_t nSize, bool bNoBraces);
// True for a text made only of hexadecimal digits and "-" (1 to 79 characters), optionally in
// braces: the only GUID texts that may become part of a file name.
bool IsGuidText(const char* pszText);

// "v1.1" gives 1 and 1; a two-digit major number puts the minor one character later.
bool ParseVersionText(const char* pszText, int* pMajor, int* pMinor);

// Formats at most 511 characters and writes them to the log while logging is on.
void DebugLog(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// True when the file exists (names are matched ignoring case where the exact one is missing).
bool FileExists(const char* pszPath);
// The first of program folder + name + ".png", ".jpg", ".jp2" that exists.
bool FindImagePath(const char* pszName, char* pszOut, int nSize);
bool GetSpecialFolderPath(char* pszPath, int nFolder, bool bCreate);

// Each value zero-padded to the width and appended; values are clamped to what the width can
// hold (0 to 10^width - 1) so that a row always reads back at the same positions.
bool EncodeDigits(char* pszOut, size_t nOutSize, const int* pValues, int nCount, int nWidth);
// Reads nCount values of nWidth characters; positions past the end of the text read as 0.
void DecodeDigits(const char* pszText, int* pValues, int nCount, int nWidth);
bool EncodeFlags(char* pszOut, size_t nOutSize, const bool* pFlags, int nCount);
// A flag is set for every character other than "0"; past the end of the text flags are clear.
void DecodeFlags(const char* pszText, bool* pFlags, int nCount);

bool PointInRect(int x, int y, const RECT& rc);
void RectFromCentre(RECT& rc, int cx, int cy, int hw, int hh);
