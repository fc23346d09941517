// Fuzz target: Ogg Vorbis streams, with and without halving and 8-bit output. Each page's
// checksum is set right first, so that mutated pages reach the decoder instead of being dropped.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/sound/oggdecode.h"

namespace {

uint32_t PageCrc(const uint8_t* p, size_t n) {
  static const std::vector<uint32_t> table = [] {
    std::vector<uint32_t> t(256);
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
      t[i] = r;
    }
    return t;
  }();
  uint32_t crc = 0;
  for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xFF];
  return crc;
}

// Sets the checksum of every whole page found at a capture pattern.
void RepairPages(std::vector<uint8_t>& d) {
  for (size_t pos = 0; pos + 27 <= d.size();) {
    if (std::memcmp(&d[pos], "OggS", 4) != 0) {
      ++pos;
      continue;
    }
    const size_t nSegs = d[pos + 26];
    if (pos + 27 + nSegs > d.size()) break;
    size_t nBody = 0;
    for (size_t i = 0; i < nSegs; ++i) nBody += d[pos + 27 + i];
    const size_t nPage = 27 + nSegs + nBody;
    if (pos + nPage > d.size()) break;
    std::memset(&d[pos + 22], 0, 4);
    const uint32_t crc = PageCrc(&d[pos], nPage);
    for (int i = 0; i < 4; ++i) d[pos + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    pos += nPage;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize) {
  if (nSize > 0xFFFFFFu) return 0;
  std::vector<uint8_t> data(pInput, pInput + nSize);
  RepairPages(data);
  const uint8_t* pData = data.data();
  for (int nMode = 0; nMode < 4; ++nMode) {
    std::unique_ptr<WAVEFORMATEX> pFormat;
    std::unique_ptr<BYTE[]> pPcm;
    DWORD dwSize = 0;
    DecodeOggToPcm(pData, static_cast<DWORD>(nSize), &pFormat, &pPcm, &dwSize, nMode & 1 ? 22050 : -1,
                   nMode & 2 ? kOggFlag8Bit : 0);
  }
  return 0;
}
