// Conversions between UTF-8, UTF-16 and UTF-32.
//
// The Convert* calls work on [*ppSource, pSourceEnd) into [*ppTarget, pTargetEnd) and move both
// pointers past what they converted; on a stop they point at the unit that stopped them. Strict
// conversion stops at anything illegal; lenient conversion writes U+FFFD for it and goes on.
#pragma once

#include <cstdint>

#include "platform/win/windef.h"

using UTF32 = uint32_t;
using UTF16 = WCHAR;
using UTF8 = uint8_t;

enum ConversionResult {
  conversionOK = 0,     // everything converted
  sourceExhausted = 1,  // the source ends inside a character
  targetExhausted = 2,  // no room for the next character
  sourceIllegal = 3     // an illegal sequence (strict conversion only)
};

enum ConversionFlags { strictConversion = 0, lenientConversion = 1 };

ConversionResult ConvertUTF32toUTF16(const UTF32** ppSource, const UTF32* pSourceEnd, UTF16** ppTarget,
                                     UTF16* pTargetEnd, ConversionFlags flags);
ConversionResult ConvertUTF16toUTF32(const UTF16** ppSource, const UTF16* pSourceEnd, UTF32** ppTarget,
                                     UTF32* pTargetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF16(const UTF8** ppSource, const UTF8* pSourceEnd, UTF16** ppTarget,
                                    UTF16* pTargetEnd, ConversionFlags flags);
ConversionResult ConvertUTF32toUTF8(const UTF32** ppSource, const UTF32* pSourceEnd, UTF8** ppTarget,
                                    UTF8* pTargetEnd, ConversionFlags flags);
ConversionResult ConvertUTF8toUTF32(const UTF8** ppSource, const UTF8* pSourceEnd, UTF32** ppTarget,
                                    UTF32* pTargetEnd, ConversionFlags flags);

// True when the nLength bytes form exactly one well-formed UTF-8 character (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isLegalUTF8(const UTF8* pSource, int nLength);

// Convert a terminated text into dst of nDstCount units: the whole destination is zeroed first, at
// most nDstCount - 1 units are written so the result stays terminated, and the result is true only
// when everything converted.
bool Utf8ToUtf16(const char* pszSrc, UTF16* pDst, int nDstCount, ConversionFlags flags);
bool Utf16ToUtf32(const UTF16* pSrc, UTF32* pDst, int nDstCount, ConversionFlags flags);
bool Utf32ToUtf8(const UTF32* pSrc, char* pDst, int nDstCount, ConversionFlags flags);
bool Utf32ToUtf16(const UTF32* pSrc, UTF16* pDst, int nDstCount, ConversionFlags flags);
