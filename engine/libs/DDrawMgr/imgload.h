// The steps the image loaders share: PCX run-length decoding, conversion of image rows into a
// surface's pixel format, the nearest palette entry, and the module's image switches (the
// registered decoder and the alpha switches).
#pragma once

#include <cstddef>

#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "platform/win/windef.h"

namespace fenkit {
class CKitImage;
}
class CDirSurf;

// Byte order of 24-bit source rows: the kit and BMP rows are blue, green, red; decoded PCX rows are
// red, green, blue.
enum { kBytesRgb = 0, kBytesBgr = 1 };

// A decoder the game registers for its own image format (the image-meta scripts): it fills an
// empty kit image from the item's bytes.
class CKilnImageDecoder {
 public:
  virtual ~CKilnImageDecoder() = default;
  virtual bool Decode(fenkit::CKitImage* pImage, const void* pData, int nSize) = 0;
};

// One decoder at a time, not owned; null clears it. pszExt is its extension with the dot (".FIM").
void SetRegisteredImageDecoder(CKilnImageDecoder* pDecoder, const char* pszExt);
CKilnImageDecoder* GetRegisteredImageDecoder();
const char* GetRegisteredImageExt();  // "" while none is registered

// Alpha switches: when on and the decoded image has alpha, the surface gets an alpha mask.
// PNG starts off (the game turns it on), JPEG 2000 and already-decoded kit images start on.
extern bool g_bPngAlpha;
extern bool g_bJp2Alpha;
extern bool g_bKitAlpha;

// The index of the entry nearest to the colour (smallest sum of squared differences; ties keep the
// lower index).
int NearestPaletteIndex(const PALETTEENTRY* pPalette, int nRed, int nGreen, int nBlue);

// PCX run-length data of nSize bytes into pBuf: width x height indices (DecodePcxRle) or three
// bytes per pixel, red, green, blue, from three planes per row (DecodePcx24). Each plane of a row
// is stored as the width rounded up to an even count; the padding byte is dropped. False when the
// data ends early or a run reaches past the image.
bool DecodePcxRle(BYTE* pBuf, const BYTE* pData, size_t nSize, int nWidth, int nHeight);
bool DecodePcx24(BYTE* pBuf, const BYTE* pData, size_t nSize, int nWidth, int nHeight);

// Converts nHeight rows of nWidth pixels of depth nSrcDepth (8, 16 or 24; rows nSrcStride bytes
// apart) into rows of depth nDstDepth (8, 16, 24 or 32) at pDst. nOrientation kRowsBottomUp means
// the first source row is the bottom one. The palette is needed for 8-bit sources and 8-bit
// destinations. False for a pair of depths it does not convert.
bool ConvertRows(BYTE* pDst, size_t nDstPitch, int nDstDepth, const BYTE* pSrc, size_t nSrcStride, int nSrcDepth,
                 int nByteOrder, const PALETTEENTRY* pPalette, const DDPixelLayout& layout, int nWidth, int nHeight,
                 int nOrientation);

// The same into a surface, written where CopyRows writes (the secondary copy when in use, then the
// main surface updated from it). Rows advance by the surface's source stride, or are packed when it
// is 0. The source must hold the surface's width x height pixels.
bool ConvertPixels(CDirSurf& surf, const BYTE* pRows, int nSrcDepth, const PALETTEENTRY* pPalette, int nOrientation,
                   int nByteOrder);
// PCX run-length data straight into an 8-bit or a 24-bit surface of the image's size.
bool DecodePcx8(CDirSurf& surf, const BYTE* pData, size_t nSize);
bool DecodePcx24Direct(CDirSurf& surf, const BYTE* pData, size_t nSize);
