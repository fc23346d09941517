/*
 * Locates the format and the sample data of a WAVE image by walking its chunks up to the first
 * "data". Nothing is copied: the results point into the image, which must outlive them.
 */
#include "engine/libs/DSndMgr/riffwave.h"

#include <cstring>

namespace {
// Builds the little-endian value bytewise, so the address need not be aligned.
DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
}  // namespace

bool ParseRiffWave(const BYTE* pImage, DWORD dwImageSize, CRiffWave* pOut) {
  if (!pImage || !pOut || dwImageSize < 12) return false;
  *pOut = CRiffWave{};
  if (std::memcmp(pImage, "RIFF", 4) != 0 || std::memcmp(pImage + 8, "WAVE", 4) != 0) return false;
  // The RIFF size may lie; the image's own length bounds the scan.
  uint64_t nEnd = 8ull + ReadDword(pImage + 4);
  if (nEnd > dwImageSize) nEnd = dwImageSize;
  // Positions are 64-bit, so a chunk size near 4 GB cannot wrap the sum and pass the bounds
  // checks.
  uint64_t nPos = 12;
  bool bHaveFormat = false;
  while (nPos + 8 <= nEnd) {
    const BYTE* pChunk = pImage + nPos;
    const uint64_t nSize = ReadDword(pChunk + 4);
    const uint64_t nBody = nPos + 8;
    if (std::memcmp(pChunk, "fmt ", 4) == 0) {
      if (nSize < 16 || nBody + nSize > dwImageSize) return false;
      pOut->pFormat = pImage + nBody;
      pOut->dwFormatSize = static_cast<DWORD>(nSize);
      bHaveFormat = true;
    } else if (std::memcmp(pChunk, "data", 4) == 0) {
      if (!bHaveFormat || nBody + nSize > dwImageSize) return false;
      pOut->pData = pImage + nBody;
      pOut->dwDataSize = static_cast<DWORD>(nSize);
      return true;
    }
    // Chunks start at even offsets: a body at 20 with size 5 puts the next header at 26.
    nPos = nBody + nSize + (nSize & 1);
  }
  return false;
}
