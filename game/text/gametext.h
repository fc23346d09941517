// Texts by key: the [string] instances (ID, val) of the game's merged info files, and the
// settings read from its other sections.
#pragma once

#include <cstddef>

#include "engine/util/feninfo.h"
#include "game/text/textformat.h"

// Every info file of the game, merged; settings and texts are read from it.
extern CFenInfo g_GameInfo;

// The text of the first [string] instance whose ID matches the key (case and surrounding blanks
// ignored), else the default (empty when null), cut to nSize - 1. Returns its length; 0 and the
// buffer untouched for a null buffer or nSize <= 0.
int GetText(const char* pszKey, char* pszBuffer, int nSize, const char* pszDefault);
// The text (at most 254 characters, empty when missing) copied into a buffer of nSize bytes.
char* CopyText(char* pszBuffer, size_t nSize, const char* pszKey);
// The value of [section] key of the first instance, or the default, cut to nSize - 1; returns the
// buffer, or null for a null buffer or a size below 1.
const char* GetInfoText(char* pszBuffer, int nSize, const char* pszSection, const char* pszKey,
                        const char* pszDefault);

// The key's text (at most 254 characters) used as a printf format for the arguments, checked
// against them first (a text that does not fit them is shown unformatted). Returns the characters
// written; 0 and an empty text for a null key or a missing text.
template <class... A>
int FormatText(char* pszBuffer, size_t nSize, const char* pszKey, const A&... args) {
  if (!pszBuffer || nSize == 0) return 0;
  pszBuffer[0] = 0;
  if (!pszKey) return 0;
  char format[256];
  if (GetText(pszKey, format, 255, "") <= 0) return 0;
  return FormatCheckedArgs(pszBuffer, nSize, format, args...);
}
template <size_t N, class... A>
int FormatText(char (&szBuffer)[N], const char* pszKey, const A&... args) {
  return FormatText(szBuffer, N, pszKey, args...);
}

// Empties the game info (a fresh start-up, tests).
void ResetGameInfo();

// Loads a data file with its localised block first: when the language came with a meta file, the
// block named after the file is read from it (from disk or the archives, wherever the meta file
// was), then the file itself through the archives. The info reader keeps the first value of a
// key, so the localised block wins.
bool LoadInfoFile(CFenInfo& info, const char* pszName);
// The same, but the file itself is read from the disk at pszPlainPath.
bool LoadInfoFileAs(CFenInfo& info, const char* pszName, const char* pszPlainPath);
