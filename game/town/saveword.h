// The 4-byte little-endian words of the town's save records.
#pragma once

#include <cstdint>

// Needs 4 writable bytes at p; 0x01020304 is stored as 04 03 02 01.
inline uint8_t* PutSaveWord(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
  return p + 4;
}

inline uint32_t GetSaveWord(const uint8_t* p) {
  // Bytes are widened before shifting, since a top byte of 0x80 would overflow a signed int.
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
