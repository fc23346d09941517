// Fuzz target: PNG data through the image kit and through the loader into 32-bit and 16-bit
// surfaces, with the alpha plane kept as the game keeps it.
#include "fuzz/imagefuzz.h"
#include "engine/libs/DDrawMgr/imgload.h"
#include "platform/video/imagekit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  g_bPngAlpha = true;
  fenkit::CKitImage img;
  if (img.Decode(pData, nSize, fenkit::KIT_FORMAT_PNG)) {
    // Every row and the alpha plane must be there to read.
    unsigned sum = 0;
    for (int y = 0; y < img.GetHeight(); ++y) sum += img.GetBits(y)[img.GetWidth() * 3 - 1];
    if (img.HasAlpha()) sum += img.GetAlphaBits()[size_t(img.GetWidth()) * img.GetHeight() - 1];
    asm volatile("" : : "r"(sum));  // keep the reads
  }
  FuzzLoad(FuzzDisplay(32), pData, nSize, kImagePng);
  FuzzLoad(FuzzDisplay(16), pData, nSize, kImagePng);
  return 0;
}
