// Fuzz target: Ogg Vorbis streams, with and without halving and 8-bit output.
#include <cstddef>
#include <cstdint>

#include "engine/sound/oggdecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 0xFFFFFFu) return 0;
  for (int nMode = 0; nMode < 4; ++nMode) {
    std::unique_ptr<WAVEFORMATEX> pFormat;
    std::unique_ptr<BYTE[]> pPcm;
    DWORD dwSize = 0;
    DecodeOggToPcm(pData, static_cast<DWORD>(nSize), &pFormat, &pPcm, &dwSize, nMode & 1 ? 22050 : -1,
                   nMode & 2 ? kOggFlag8Bit : 0);
  }
  return 0;
}
