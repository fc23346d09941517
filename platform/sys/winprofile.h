// INI profile functions with the behaviour the game relies on: sections and keys are found
// ignoring case (the first match wins), values are trimmed and may be very long, writes update
// the file in place keeping every other line, and every write replaces the file atomically.
// A file is parsed once and again only when it changed on the disk; each write keeps the last
// good copy, and a damaged file gives way to it (fenplat::CSettingsFile). While a
// fenplat::CDeferredWrites lives, writes stay in memory and each file is written once at its end.
#pragma once

#include <string>

#include "platform/win/windef.h"

// Copies the value of [lpAppName] lpKeyName (or lpDefault, trailing blanks removed, when it is
// missing) cut to nSize - 1 characters; returns the characters copied. A null key lists the
// section's key names and a null section the section names, each terminated, with one more zero
// at the end (returning nSize - 2 when cut).
DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);
// The value as an integer: blanks, an optional sign, then decimal digits (or 0x hexadecimal),
// stopping at the first other character; text without digits is 0. A missing key or an empty
// value gives nDefault.
UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// Sets a value, creating the key, the section and the file as needed. A null lpString deletes
// the key, a null lpKeyName the whole section. Texts that would break the line structure (line
// breaks anywhere, "=" in a key, "]" in a section name) are refused, and so is a value that would
// make the file larger than fenplat::kMaxSettingsFileSize. All three null writes the file's
// deferred changes now.
BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);

namespace fenplat {
// The program's own settings file. Each write of it begins with a check line that says how many
// lines the file has, so that a file cut short is found (files written before have no such line);
// pfnWhole, when given, also judges what the lines say (false, with the reason, when settings were
// lost; bChecked tells a file this program wrote whole from one written before or by hand). A file
// found cut gives way to its last good copy, or, with none, is used as it is but never becomes the
// last good copy.
using ProfileWholeFn = bool (*)(const std::string& text, bool bChecked, std::string& sWhy);
void SetCheckedProfile(const char* pszFile, ProfileWholeFn pfnWhole);
}  // namespace fenplat
