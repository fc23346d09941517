// Fuzz target: BMP files through the loader into 32-bit and 16-bit surfaces.
#include "fuzz/imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  FuzzLoad(FuzzDisplay(32), pData, nSize, kImageBmp);
  FuzzLoad(FuzzDisplay(16), pData, nSize, kImageBmp);
  return 0;
}
