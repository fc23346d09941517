/*
 * Scrambles bytes with two substitution tables built at compile time, then writes them either as
 * pairs of lower-case letters with a check byte or as raw bytes. Encoding and decoding both run a
 * Scrambler, whose state advances with every byte, so a buffer must be processed from its first
 * byte and in order with a fresh Scrambler. The text functions end in FenEncodeBytes or
 * DecodeLetters, which hold the length and capacity checks. The request functions put a readable
 * "action=decrypt&" head before the scrambled data, and the matching decoders find the data again
 * by its "=" signs.
 */
#include "engine/util/fencrypt.h"

#include <strings.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using Table = std::array<uint8_t, 256>;

// A fixed shuffle of 0..255. The seeds and the generator are part of the stored format.
constexpr Table MakePermutation(uint32_t nSeed) {
  // Starts from the identity and swaps entries, so the result is a permutation whatever the
  // generator yields. Invert depends on that.
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<uint8_t>(i);
  uint32_t x = nSeed;
  for (int i = 255; i > 0; --i) {
    // One step of a 32-bit xorshift generator. A zero state would stay zero for good, so a seed
    // must not be 0.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The range shrinks with i: j lies in 0..i, so positions above i are final once they have been
    // swapped.
    const int j = static_cast<int>(x % static_cast<uint32_t>(i + 1));
    const uint8_t v = t[i];
    t[i] = t[j];
    t[j] = v;
  }
  return t;
}

constexpr Table Invert(const Table& t) {
  Table inv{};
  // If t maps 0 to 57, inv maps 57 back to 0. A repeated value in t would overwrite one entry and
  // leave another at 0, and decoding would no longer undo encoding.
  for (int i = 0; i < 256; ++i) inv[t[i]] = static_cast<uint8_t>(i);
  return inv;
}

constexpr Table kFirst = MakePermutation(0x6A09E667u);
constexpr Table kSecond = MakePermutation(0xBB67AE85u);
constexpr Table kFirstInv = Invert(kFirst);
constexpr Table kSecondInv = Invert(kSecond);
constexpr uint8_t kChainStart = 0x5C;

// Letters for the high and the low nibble; they share letters, only the position within a
// pair tells which alphabet a letter belongs to.
constexpr char kHighLetters[] = "kqmwbtzfhxjdnvpr";
// The 16 letters of an alphabet must differ from one another, or two nibbles would share a letter.
// "b" stands for 4 in the high position and for 13 in the low one.
constexpr char kLowLetters[] = "aeiouylscgwmrbtn";

constexpr std::array<int8_t, 26> LetterIndex(const char* pAlphabet) {
  std::array<int8_t, 26> idx{};
  // Letters outside the alphabet keep -1, which lets GetByte tell them from the valid index 0.
  for (auto& v : idx) v = -1;
  for (int i = 0; i < 16; ++i) idx[pAlphabet[i] - 'a'] = static_cast<int8_t>(i);
  return idx;
}
constexpr auto kHighIndex = LetterIndex(kHighLetters);
constexpr auto kLowIndex = LetterIndex(kLowLetters);

// Both wrappers hold exactly four "=" signs, the last one directly before the data.
// SimpbinDecodeReply counts on this. With key 0 either head is 39 characters long.
const char kFenWrapper[] = "action=decrypt&type=fenenc1&key=%i&data=";
const char kSimpbinWrapper[] = "action=decrypt&type=simpbin&key=%i&data=";
const char kRequestPrefix[] = "action=decrypt&";
// The zero byte is left out, which gives 15 characters to compare.
constexpr size_t kRequestPrefixLen = sizeof(kRequestPrefix) - 1;

// Each byte goes through both tables; the first table's output chains into the next byte,
// so equal bytes scramble differently in different places.
struct Scrambler {
  uint8_t chain = kChainStart;
  uint32_t pos = 0;
  uint8_t Encode(uint8_t b) {
    // The value carried to the next byte is the first table's output, before the position is
    // added. Decode recovers the same value, so both sides chain alike.
    const uint8_t mid = kFirst[static_cast<uint8_t>(b ^ chain)];
    chain = mid;
    // The cast keeps the low 8 bits, so the position offset repeats after 256 bytes and the wrap
    // of pos at 2^32 leaves no jump.
    return kSecond[static_cast<uint8_t>(mid + pos++)];
  }
  uint8_t Decode(uint8_t s) {
    // Undoes the steps of Encode in reverse order: second table, position, first table, chain. One
    // wrong input byte also spoils the byte after it, because its mid becomes the chain.
    const uint8_t mid = static_cast<uint8_t>(kSecondInv[s] - pos++);
    const uint8_t b = static_cast<uint8_t>(kFirstInv[mid] ^ chain);
    chain = mid;
    return b;
  }
};

void PutLetters(uint8_t b, char* pOut) {
  // 0x4D becomes "bb": high nibble 4 and low nibble 13. No zero byte is added, so the caller
  // terminates the text.
  pOut[0] = kHighLetters[b >> 4];
  pOut[1] = kLowLetters[b & 0x0F];
}

bool GetByte(const char* p, uint8_t& b) {
  const unsigned char h = static_cast<unsigned char>(p[0]);
  const unsigned char l = static_cast<unsigned char>(p[1]);
  // The range test must come before the look-ups, since the index tables have just 26 entries.
  if (h < 'a' || h > 'z' || l < 'a' || l > 'z') return false;
  const int hi = kHighIndex[h - 'a'];
  const int lo = kLowIndex[l - 'a'];
  if (hi < 0 || lo < 0) return false;
  b = static_cast<uint8_t>(hi << 4 | lo);
  return true;
}

bool IsLetter(char c) { return c >= 'a' && c <= 'z'; }

// Decodes the letters of pText[0..nTextLen) (trailing non-letters dropped) into pOut.
// nExtra is the room the caller needs beyond the data (1 for a terminator in place of the
// check byte). Returns the data length or -1.
int DecodeLetters(const char* pText, size_t nTextLen, uint8_t* pOut, int nCapacity, int nExtra, int nKey) {
  if (!pText || !pOut || nCapacity <= 0 || nKey != 0) return -1;
  // strnlen stops at a zero byte or at nTextLen, so one routine serves both terminated and bounded
  // texts.
  size_t nLen = strnlen(pText, nTextLen);
  while (nLen > 0 && !IsLetter(pText[nLen - 1])) --nLen;
  const size_t nBytes = nLen / 2;
  // Two bytes are the least possible: one data byte and the check byte. The upper bound keeps
  // nData + nExtra, with nExtra at most 1, within an int.
  if (nBytes < 2 || nBytes - 1 > static_cast<size_t>(INT32_MAX - 1)) return -1;
  const int nData = static_cast<int>(nBytes - 1);
  // Eight letters are 4 bytes, of which 3 are data: a capacity of 3 is enough for bytes, 4 for a
  // string.
  if (nData + nExtra > nCapacity) return -1;
  Scrambler s;
  uint8_t check = 0;
  for (size_t i = 0; i < nBytes; ++i) {
    uint8_t b;
    if (!GetByte(pText + 2 * i, b)) return -1;
    b = s.Decode(b);
    if (i + 1 < nBytes) {
      // Data is stored before the check byte has been seen, so after a failure pOut may hold part
      // of the decoded bytes.
      pOut[i] = b;
      check ^= b;
    } else if (b != check) {
      return -1;
    }
  }
  return nData;
}

bool StartsWithRequest(const char* p, size_t nLen) {
  return nLen > kRequestPrefixLen && strncasecmp(p, kRequestPrefix, kRequestPrefixLen) == 0;
}

}  // namespace

bool FenEncodeBytes(const void* pData, int n, char* pOut, int nCapacity, int nKey) {
  if (!pData || !pOut || n <= 0 || nKey != 0) return false;
  // The first test keeps 2 * n + 4 from overflowing. For n = 3 the function writes 8 letters and a
  // zero byte, and asks for a capacity of 10.
  if (n > (INT32_MAX - 4) / 2 || nCapacity < 2 * n + 4) return false;
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  Scrambler s;
  uint8_t check = 0;
  for (int i = 0; i < n; ++i) {
    // The check is the XOR of the plain bytes, and it is scrambled last, in sequence with the
    // data.
    check ^= p[i];
    PutLetters(s.Encode(p[i]), pOut + 2 * i);
  }
  PutLetters(s.Encode(check), pOut + 2 * n);
  pOut[2 * n + 2] = '\0';
  return true;
}

bool FenDecodeBytesN(const char* pText, size_t nTextLen, void* pOut, int nCapacity, int& nOut, int nKey) {
  const int n = DecodeLetters(pText, nTextLen, static_cast<uint8_t*>(pOut), nCapacity, 0, nKey);
  if (n < 0) return false;
  // nOut is set on success alone; after a failure it keeps the caller's value.
  nOut = n;
  return true;
}

bool FenDecodeBytes(const char* pText, void* pOut, int nCapacity, int& nOut, int nKey) {
  return FenDecodeBytesN(pText, SIZE_MAX, pOut, nCapacity, nOut, nKey);
}

bool FenEncodeString(const char* pText, char* pOut, int nCapacity, int nKey) {
  if (!pText) return false;
  // An empty text gives length 0, which FenEncodeBytes refuses, so it has no encoded form.
  const size_t n = strlen(pText);
  if (n > static_cast<size_t>(INT32_MAX)) return false;
  return FenEncodeBytes(pText, static_cast<int>(n), pOut, nCapacity, nKey);
}

bool FenDecodeStringN(const char* pText, size_t nTextLen, char* pOut, int nCapacity, int nKey) {
  const int n = DecodeLetters(pText, nTextLen, reinterpret_cast<uint8_t*>(pOut), nCapacity, 1, nKey);
  if (n < 0) return false;
  pOut[n] = '\0';
  return true;
}

bool FenDecodeString(const char* pText, char* pOut, int nCapacity, int nKey) {
  return FenDecodeStringN(pText, SIZE_MAX, pOut, nCapacity, nKey);
}

bool FenMakeDecryptRequest(const char* pText, char* pOut, int nCapacity, int nKey) {
  if (!pText || !pOut || nCapacity <= 0 || nKey != 0) return false;
  // The encoded letters start at nHead and overwrite the zero byte that snprintf put there. A text
  // of 3 characters needs 39 + 10 = 49 bytes in all.
  const int nHead = snprintf(pOut, static_cast<size_t>(nCapacity), kFenWrapper, nKey);
  if (nHead < 0 || nHead >= nCapacity) {
    pOut[0] = '\0';
    return false;
  }
  if (!FenEncodeString(pText, pOut + nHead, nCapacity - nHead, nKey)) {
    pOut[0] = '\0';
    return false;
  }
  return true;
}

bool FenDecodeRequest(const char* pText, char* pOut, int nCapacity, int nKey) {
  if (!pText || !pOut || nCapacity <= 0) return false;
  const size_t nLen = strlen(pText);
  if (StartsWithRequest(pText, nLen)) {
    // The encoded letters contain no "=", so the last one in the text marks where they begin. The
    // key comes from the argument and is not read from the text.
    const char* pEq = strrchr(pText, '=');
    // Requires an "=" beyond the 15-character prefix. In "action=decrypt&abc" the last "=" is at
    // index 6, so the text is copied as it is.
    if (pEq && pEq - pText > static_cast<ptrdiff_t>(kRequestPrefixLen - 1) &&
        FenDecodeString(pEq + 1, pOut, nCapacity, nKey))
      return true;
  }
  // A failed decode may have written into pOut; this copy replaces it from the start.
  const size_t nCopy = nLen < static_cast<size_t>(nCapacity - 1) ? nLen : static_cast<size_t>(nCapacity - 1);
  memcpy(pOut, pText, nCopy);
  pOut[nCopy] = '\0';
  return false;
}

bool SimpbinEncode(const void* pData, void* pOut, int n, int nKey) {
  if (!pData || !pOut || n <= 0 || nKey != 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  uint8_t* q = static_cast<uint8_t*>(pOut);
  Scrambler s;
  for (int i = 0; i < n; ++i) q[i] = s.Encode(p[i]);
  // The zero is scrambled with the chain left by the data, so decoding n + 1 bytes yields
  // terminated text.
  q[n] = s.Encode(0);
  return true;
}

int SimpbinBuildRequest(const void* pData, void* pOut, int n, int nCapacity, int nKey) {
  if (!pData || !pOut || n <= 0 || nCapacity <= 0 || nKey != 0) return 0;
  char* q = static_cast<char*>(pOut);
  // Measures the head without writing, so a buffer that is too small is refused before it is
  // touched.
  const int nHead = snprintf(nullptr, 0, kSimpbinWrapper, nKey);
  // Head, data and the scrambled zero must fit: 100 data bytes need 39 + 100 + 1 = 140.
  if (nHead < 0 || n > nCapacity - nHead - 1) return 0;
  snprintf(q, static_cast<size_t>(nHead) + 1, kSimpbinWrapper, nKey);
  if (!SimpbinEncode(pData, q + nHead, n, nKey)) return 0;
  return nHead + n;
}

bool SimpbinDecode(const void* pData, void* pOut, int n, int nKey) {
  if (!pData || !pOut || n <= 0 || nKey != 0) return false;
  const uint8_t* p = static_cast<const uint8_t*>(pData);
  uint8_t* q = static_cast<uint8_t*>(pOut);
  Scrambler s;
  // A byte is read before its place is written, so pData and pOut may be the same buffer.
  for (int i = 0; i < n; ++i) q[i] = s.Decode(p[i]);
  return true;
}

bool SimpbinDecodeReply(const void* pReply, int nLength, void* pOut, int nCapacity, int& nOut, int nKey) {
  // The minimum of 16 bytes keeps the 15-character prefix comparison inside a reply that need not
  // be terminated.
  if (!pReply || !pOut || nLength < 16 || nCapacity <= 0 || nKey != 0) return false;
  const char* p = static_cast<const char*>(pReply);
  if (strncasecmp(p, kRequestPrefix, kRequestPrefixLen) != 0) return false;
  int nFound = 0;
  int nPos = -1;
  // Scrambled data can contain any byte, "=" included, so the signs are counted from the front.
  // With key 0 the fourth is at index 38, and a reply of 139 bytes carries 100 data bytes.
  for (int i = 0; i < nLength && i < 64; ++i) {
    if (p[i] == '=' && ++nFound == 4) {
      nPos = i;
      break;
    }
  }
  if (nPos < 0) return false;
  const int nData = nLength - nPos - 1;
  if (nData <= 0 || nData >= nCapacity) return false;
  if (!SimpbinDecode(p + nPos + 1, pOut, nData, nKey)) return false;
  static_cast<char*>(pOut)[nData] = '\0';
  nOut = nData;
  return true;
}

void FreeCryptBuffers() {}
