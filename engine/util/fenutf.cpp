/*
 * Transcodes between the UTF forms one code point at a time, so that all five conversions share
 * one loop. Convert calls a decoder for the source form, replaces or stops at an illegal sequence,
 * and hands the code to a sink that encodes it for the target form. The sinks advance the caller's
 * target pointer directly, while the source pointer is written back when the loop ends. The
 * wrappers for terminated texts go through ConvertTerminated, which measures the source and keeps
 * room for the terminator.
 */
#include "engine/util/fenutf.h"

#include <cstring>

namespace {

constexpr UTF32 kReplacement = 0xFFFD;
constexpr UTF32 kMaxCode = 0x10FFFF;

bool IsSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDFFF; }
bool IsHighSurrogate(UTF32 c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(UTF32 c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The length a lead byte announces, 0 for a byte that cannot start a character.
int SequenceLength(UTF8 b) {
  if (b < 0x80) return 1;
  if (b < 0xC2) return 0;  // continuation bytes and the overlong leads C0, C1
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  // F5 and above would start codes past U+10FFFF: the lead F5 alone contributes 5 << 18 =
  // 0x140000.
  if (b < 0xF5) return 4;
  return 0;
}

// The range the byte after the lead may take; it is narrower than 80..BF for the leads whose
// plain range would allow overlong forms, surrogates or codes above U+10FFFF.
void SecondByteRange(UTF8 lead, UTF8& lo, UTF8& hi) {
  lo = 0x80;
  hi = 0xBF;
  // What the limits shut out, by example: E0 9F BF would spell U+07FF, which fits two bytes; ED A0
  // 80 would be the surrogate U+D800; F4 90 80 80 would be U+110000.
  if (lead == 0xE0) lo = 0xA0;
  if (lead == 0xED) hi = 0x9F;
  if (lead == 0xF0) lo = 0x90;
  if (lead == 0xF4) hi = 0x8F;
}

// kTruncated means the units so far are well formed but the source ended; kIllegal means more
// input would not help.
enum class Decode { kOk, kTruncated, kIllegal };

// Decodes one character at p. nUsed is the character's length, or for an illegal one the length of
// its longest well-formed start (at least 1), which one replacement character stands for.
Decode DecodeUtf8(const UTF8* p, const UTF8* pEnd, UTF32& cOut, int& nUsed) {
  int nLength = SequenceLength(p[0]);
  nUsed = 1;
  if (nLength == 0) return Decode::kIllegal;
  if (nLength == 1) {
    cOut = p[0];
    return Decode::kOk;
  }
  UTF8 lo, hi;
  SecondByteRange(p[0], lo, hi);
  // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for two, three or four bytes. E2 82
  // AC gives 2, then 0x82, then 0x20AC.
  UTF32 c = p[0] & (0x7F >> nLength);
  for (int i = 1; i < nLength; i++) {
    if (p + i >= pEnd) return Decode::kTruncated;
    UTF8 b = p[i];
    // nUsed does not count the offending byte, so that byte is decoded afresh: in E2 82 41 the
    // first two bytes become one replacement and 41 is still read as "A".
    if (b < lo || b > hi) return Decode::kIllegal;
    c = (c << 6) | (b & 0x3F);
    nUsed = i + 1;
    lo = 0x80;
    hi = 0xBF;
  }
  cOut = c;
  return Decode::kOk;
}

int EncodedLength8(UTF32 c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

// Writes one character of a legal code.
void Encode8(UTF32 c, UTF8* p) {
  switch (EncodedLength8(c)) {
    case 1:
      p[0] = static_cast<UTF8>(c);
      break;
    case 2:
      p[0] = static_cast<UTF8>(0xC0 | (c >> 6));
      p[1] = static_cast<UTF8>(0x80 | (c & 0x3F));
      break;
    case 3:
      p[0] = static_cast<UTF8>(0xE0 | (c >> 12));
      p[1] = static_cast<UTF8>(0x80 | ((c >> 6) & 0x3F));
      p[2] = static_cast<UTF8>(0x80 | (c & 0x3F));
      break;
    default:
      p[0] = static_cast<UTF8>(0xF0 | (c >> 18));
      p[1] = static_cast<UTF8>(0x80 | ((c >> 12) & 0x3F));
      p[2] = static_cast<UTF8>(0x80 | ((c >> 6) & 0x3F));
      p[3] = static_cast<UTF8>(0x80 | (c & 0x3F));
      break;
  }
}

// Output sinks: Put returns false (writing nothing) when the character does not fit.
struct Sink16 {
  // Refers to the caller's target pointer, so progress shows there even though Convert takes the
  // sink by value.
  UTF16*& p;
  UTF16* pEnd;
  bool Put(UTF32 c) {
    if (c > 0xFFFF) {
      if (pEnd - p < 2) return false;
      // The remaining 20 bits are split ten and ten: U+1F600 leaves 0xF600, which gives D83D and
      // DE00.
      c -= 0x10000;
      *p++ = static_cast<UTF16>(0xD800 + (c >> 10));
      *p++ = static_cast<UTF16>(0xDC00 + (c & 0x3FF));
      return true;
    }
    if (p >= pEnd) return false;
    *p++ = static_cast<UTF16>(c);
    return true;
  }
};

struct Sink32 {
  UTF32*& p;
  UTF32* pEnd;
  bool Put(UTF32 c) {
    if (p >= pEnd) return false;
    *p++ = c;
    return true;
  }
};

struct Sink8 {
  UTF8*& p;
  UTF8* pEnd;
  bool Put(UTF32 c) {
    int n = EncodedLength8(c);
    // The full length is checked first, so a character is never written in part.
    if (pEnd - p < n) return false;
    Encode8(c, p);
    p += n;
    return true;
  }
};

// One unit is one character here, so truncation cannot occur; the unused end pointer keeps the
// signature Convert expects.
Decode DecodeUtf32(const UTF32* p, const UTF32*, UTF32& cOut, int& nUsed) {
  nUsed = 1;
  cOut = *p;
  return IsSurrogate(cOut) || cOut > kMaxCode ? Decode::kIllegal : Decode::kOk;
}

Decode DecodeUtf16(const UTF16* p, const UTF16* pEnd, UTF32& cOut, int& nUsed) {
  nUsed = 1;
  cOut = *p;
  if (IsLowSurrogate(cOut)) return Decode::kIllegal;
  if (!IsHighSurrogate(cOut)) return Decode::kOk;
  if (p + 1 >= pEnd) return Decode::kTruncated;
  UTF32 c2 = p[1];
  // Only the high surrogate is consumed, since the unit after it may be a valid character itself.
  if (!IsLowSurrogate(c2)) return Decode::kIllegal;
  // For D83D DE00, 0x3D << 10 is 0xF400; adding 0x200 and 0x10000 makes 0x1F600.
  cOut = ((cOut - 0xD800) << 10) + (c2 - 0xDC00) + 0x10000;
  nUsed = 2;
  return Decode::kOk;
}

// The one conversion loop: decode a character, replace or stop on an illegal one, write it.
template <class Unit, class Sink>
ConversionResult Convert(const Unit** ppSource, const Unit* pSourceEnd, Sink sink, ConversionFlags flags,
                         Decode (*decode)(const Unit*, const Unit*, UTF32&, int&)) {
  const Unit* p = *ppSource;
  ConversionResult result = conversionOK;
  while (p < pSourceEnd) {
    UTF32 c = 0;
    int nUsed = 1;
    Decode d = decode(p, pSourceEnd, c, nUsed);
    // Lenient conversion stops here too, leaving the source at the incomplete character so that a
    // caller can go on once it has more units.
    if (d == Decode::kTruncated) {
      result = sourceExhausted;
      break;
    }
    if (d == Decode::kIllegal) {
      if (flags == strictConversion) {
        result = sourceIllegal;
        break;
      }
      c = kReplacement;
    }
    // p moves only after a successful write, so a character that did not fit can be converted
    // again into a new target.
    if (!sink.Put(c)) {
      result = targetExhausted;
      break;
    }
    p += nUsed;
  }
  *ppSource = p;
  return result;
}

template <class T>
size_t TerminatedLength(const T* p) {
  size_t n = 0;
  while (p[n]) n++;
  return n;
}

}  // namespace

ConversionResult ConvertUTF32toUTF16(const UTF32** ppSource, const UTF32* pSourceEnd, UTF16** ppTarget,
                                     UTF16* pTargetEnd, ConversionFlags flags) {
  return Convert(ppSource, pSourceEnd, Sink16{*ppTarget, pTargetEnd}, flags, DecodeUtf32);
}

ConversionResult ConvertUTF16toUTF32(const UTF16** ppSource, const UTF16* pSourceEnd, UTF32** ppTarget,
                                     UTF32* pTargetEnd, ConversionFlags flags) {
  return Convert(ppSource, pSourceEnd, Sink32{*ppTarget, pTargetEnd}, flags, DecodeUtf16);
}

ConversionResult ConvertUTF8toUTF16(const UTF8** ppSource, const UTF8* pSourceEnd, UTF16** ppTarget,
                                    UTF16* pTargetEnd, ConversionFlags flags) {
  return Convert(ppSource, pSourceEnd, Sink16{*ppTarget, pTargetEnd}, flags, DecodeUtf8);
}

ConversionResult ConvertUTF32toUTF8(const UTF32** ppSource, const UTF32* pSourceEnd, UTF8** ppTarget,
                                    UTF8* pTargetEnd, ConversionFlags flags) {
  return Convert(ppSource, pSourceEnd, Sink8{*ppTarget, pTargetEnd}, flags, DecodeUtf32);
}

ConversionResult ConvertUTF8toUTF32(const UTF8** ppSource, const UTF8* pSourceEnd, UTF32** ppTarget,
                                    UTF32* pTargetEnd, ConversionFlags flags) {
  return Convert(ppSource, pSourceEnd, Sink32{*ppTarget, pTargetEnd}, flags, DecodeUtf8);
}

bool isLegalUTF8(const UTF8* pSource, int nLength) {
  if (!pSource || nLength < 1) return false;
  UTF32 c = 0;
  int nUsed = 0;
  // The length test rejects surplus bytes: 41 42 decodes as "A" but uses one byte of two.
  return DecodeUtf8(pSource, pSource + nLength, c, nUsed) == Decode::kOk && nUsed == nLength;
}

namespace {
// The wrappers' common frame: zero the destination, convert the terminated source into all but its
// last unit.
template <class In, class Out>
bool ConvertTerminated(const In* pSrc, Out* pDst, int nDstCount, ConversionFlags flags,
                       ConversionResult (*convert)(const In**, const In*, Out**, Out*, ConversionFlags)) {
  if (!pDst || nDstCount < 1) return false;
  // Zeroing comes before the null check, so a null source still leaves an empty text. After an
  // early stop, the characters already written stay and these zeros terminate them.
  std::memset(pDst, 0, sizeof(Out) * static_cast<size_t>(nDstCount));
  if (!pSrc) return false;
  Out* pOut = pDst;
  return convert(&pSrc, pSrc + TerminatedLength(pSrc), &pOut, pDst + nDstCount - 1, flags) == conversionOK;
}
}  // namespace

bool Utf8ToUtf16(const char* pszSrc, UTF16* pDst, int nDstCount, ConversionFlags flags) {
  return ConvertTerminated(reinterpret_cast<const UTF8*>(pszSrc), pDst, nDstCount, flags, ConvertUTF8toUTF16);
}

bool Utf16ToUtf32(const UTF16* pSrc, UTF32* pDst, int nDstCount, ConversionFlags flags) {
  return ConvertTerminated(pSrc, pDst, nDstCount, flags, ConvertUTF16toUTF32);
}

bool Utf32ToUtf8(const UTF32* pSrc, char* pDst, int nDstCount, ConversionFlags flags) {
  return ConvertTerminated(pSrc, reinterpret_cast<UTF8*>(pDst), nDstCount, flags, ConvertUTF32toUTF8);
}

bool Utf32ToUtf16(const UTF32* pSrc, UTF16* pDst, int nDstCount, ConversionFlags flags) {
  return ConvertTerminated(pSrc, pDst, nDstCount, flags, ConvertUTF32toUTF16);
}
