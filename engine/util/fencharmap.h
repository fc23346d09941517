// A table that remaps 16-bit character codes, read from lines such as "0x0041,0x00C4".
#pragma once

#include <cstddef>
#include <cstdint>

class CFenRezFileLoader;

class CCharMap {
 public:
  static constexpr size_t kSize = 65536;

  CCharMap() { Reset(); }

  // Every code maps to itself.
  void Reset();
  // Applies the mapping lines of a text. False for null or empty data.
  bool LoadFromBuffer(const void* pData, size_t nSize);
  // Reads the named item through the archive file loader and applies its lines. False when the
  // loader or name is null, or the item is missing or empty.
  bool Load(CFenRezFileLoader* pLoader, const char* pszName);
  uint16_t Map(unsigned int uCode) const { return m_aMap[uCode & 0xffffu]; }

 private:
  uint16_t m_aMap[kSize];
};
