// Typed values of the settings file over the private-profile functions.
#pragma once

#include <cstdint>

bool WriteIniInt(const char* pszSection, const char* pszKey, int nValue, const char* pszFile);
bool WriteIniInt64(const char* pszSection, const char* pszKey, int64_t nValue, const char* pszFile);
// A signed decimal (blanks, sign, digits, stopping at anything else; out-of-range values
// saturate); the default when the key is missing; 0 for text that is not a number.
int64_t ReadIniInt64(const char* pszSection, const char* pszKey, int64_t nDefault, const char* pszFile);
// GetPrivateProfileIntA's reading as a signed value.
int ReadIniInt(const char* pszSection, const char* pszKey, int nDefault, const char* pszFile);
// A switch: any non-zero value is on.
bool ReadIniSwitch(const char* pszSection, const char* pszKey, bool bDefault, const char* pszFile);
// Parses a decimal text as ReadIniInt64 does.
int64_t ParseInt64Text(const char* pszText);
