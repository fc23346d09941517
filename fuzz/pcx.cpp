// Fuzz target: PCX files through the image kit and through the loader into 32-bit and 16-bit surfaces.
#include "fuzz/imagefuzz.h"
#include "platform/video/imagekit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  fenkit::CKitImage img;
  img.Decode(pData, nSize, fenkit::KIT_FORMAT_PCX);
  FuzzLoad(FuzzDisplay(32), pData, nSize, kImagePcx);
  FuzzLoad(FuzzDisplay(16), pData, nSize, kImagePcx);
  return 0;
}
