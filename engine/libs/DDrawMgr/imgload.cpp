// Shared loader steps: PCX decoding, pixel conversion, the nearest palette entry, the image switches.
#include "engine/libs/DDrawMgr/imgload.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/video/imagekit.h"

bool g_bPngAlpha = false;
bool g_bJp2Alpha = true;
bool g_bKitAlpha = true;

namespace {

CKilnImageDecoder* s_pDecoder = nullptr;
// Room for a dot, six letters and the terminator; a longer extension is cut to seven characters.
char s_szDecoderExt[8] = "";

// A channel placed by its shift and loss; an empty mask (shift -1) places nothing.
inline unsigned Place(unsigned v, int nShift, int nLoss) {
  if (nShift < 0 || nShift > 31 || nLoss < 0 || nLoss > 8) return 0;
  return (v >> nLoss) << nShift;
}

// A channel of a pixel of the display's layout moved up to 8 bits.
inline BYTE Widen(unsigned p, int nShift, int nLoss) {
  if (nShift < 0 || nShift > 31 || nLoss < 0 || nLoss > 8) return 0;
  // The cut to 8 bits drops the channels above this one: 565 green is shifted down 5, up 2, and
  // keeps its six bits. The low bits stay zero, so a full 5-bit channel widens to 248, not 255.
  return BYTE(((p >> nShift) << nLoss) & 0xFF);
}

inline WORD Pack16(unsigned r, unsigned g, unsigned b, const DDPixelLayout& l) {
  return WORD(Place(b, l.nBlueShift, l.nBlueLoss) | Place(g, l.nGreenShift, l.nGreenLoss) |
              Place(r, l.nRedShift, l.nRedLoss));
}

}  // namespace

// Pointer and extension change together, so clearing the decoder also empties the extension. The
// text is copied, which lets the caller free its string.
void SetRegisteredImageDecoder(CKilnImageDecoder* pDecoder, const char* pszExt) {
  s_pDecoder = pDecoder;
  std::snprintf(s_szDecoderExt, sizeof s_szDecoderExt, "%s", pDecoder && pszExt ? pszExt : "");
}

CKilnImageDecoder* GetRegisteredImageDecoder() { return s_pDecoder; }
const char* GetRegisteredImageExt() { return s_szDecoderExt; }

// Needs a full 256-entry palette. A bestDist of -1 marks that nothing has been measured yet, so
// entry 0 is taken first whatever its distance. For the colour (10, 0, 0), entries (0, 0, 0) and
// (20, 0, 0) both score 100, and the strict comparison keeps the earlier one.
int NearestPaletteIndex(const PALETTEENTRY* pPalette, int nRed, int nGreen, int nBlue) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 256; ++i) {
    long dr = pPalette[i].peRed - nRed, dg = pPalette[i].peGreen - nGreen, db = pPalette[i].peBlue - nBlue;
    long dist = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || dist < bestDist) {
      best = i;
      bestDist = dist;
      // No later entry can beat a distance of zero. After an exact hit on entry 0 the scan simply
      // runs on, with the same result.
      if (dist == 0 && i > 0) break;
    }
  }
  return best;
}

namespace {

// Unpacks the planes of every row (each the width rounded up to even) into one buffer.
std::unique_ptr<BYTE[]> UnpackPcx(const BYTE* pData, size_t nSize, int nWidth, int nHeight, int nPlanes,
                                  size_t* pnLine) {
  if (!pData || nWidth <= 0 || nHeight <= 0) return nullptr;
  // A width of 5 takes 6 bytes per plane, so three planes and two rows make 36.
  size_t line = size_t(nWidth) + (nWidth & 1);
  size_t total = line * nPlanes * size_t(nHeight);
  // Two bytes give at most 63: data too short for the image fails before the allocation.
  if (nSize / 2 * 63 + 1 < total) return nullptr;
  std::unique_ptr<BYTE[]> buf(new (std::nothrow) BYTE[total]);
  if (!buf || !fenkit::PcxRleUnpack(pData, nSize, buf.get(), total)) return nullptr;
  *pnLine = line;
  return buf;
}

}  // namespace

// Unpacks into a scratch buffer first, then copies nWidth bytes per row, so pBuf holds packed rows
// and needs nWidth * nHeight bytes. A failed decode returns before pBuf is touched.
bool DecodePcxRle(BYTE* pBuf, const BYTE* pData, size_t nSize, int nWidth, int nHeight) {
  size_t line = 0;
  auto raw = UnpackPcx(pData, nSize, nWidth, nHeight, 1, &line);
  if (!raw) return false;
  for (int y = 0; y < nHeight; ++y) std::memcpy(pBuf + size_t(y) * nWidth, raw.get() + line * y, size_t(nWidth));
  return true;
}

bool DecodePcx24(BYTE* pBuf, const BYTE* pData, size_t nSize, int nWidth, int nHeight) {
  size_t line = 0;
  auto raw = UnpackPcx(pData, nSize, nWidth, nHeight, 3, &line);
  if (!raw) return false;
  for (int y = 0; y < nHeight; ++y) {
    // One row is three planes in succession; plane k begins line * k bytes in. At width 5, pixel 2
    // takes its channels from bytes 2, 8 and 14.
    const BYTE* row = raw.get() + line * 3 * y;
    BYTE* out = pBuf + size_t(y) * nWidth * 3;
    for (int x = 0; x < nWidth; ++x)
      for (int k = 0; k < 3; ++k) out[x * 3 + k] = row[line * k + x];
  }
  return true;
}

// Checks the depth pair and the pointers before writing anything, then picks a loop: two direct
// ones for 24-bit sources, and a general one that reads a pixel as r, g, b and writes it in the
// target depth. A 16-bit source must be in layout l, the same one that 16-bit output is packed
// with.
bool ConvertRows(BYTE* pDst, size_t nDstPitch, int nDstDepth, const BYTE* pSrc, size_t nSrcStride, int nSrcDepth,
                 int nByteOrder, const PALETTEENTRY* pPal, const DDPixelLayout& l, int nWidth, int nHeight,
                 int nOrientation) {
  bool ok = (nDstDepth == 16 && (nSrcDepth == 8 || nSrcDepth == 24)) ||
            ((nDstDepth == 24 || nDstDepth == 32) && (nSrcDepth == 8 || nSrcDepth == 16 || nSrcDepth == 24)) ||
            (nDstDepth == 8 && (nSrcDepth == 16 || nSrcDepth == 24));
  // 24 to 24 is a copy (CopyRows), not a conversion.
  if (nDstDepth == 24 && nSrcDepth == 24) ok = false;
  if (!ok || !pDst || !pSrc || nWidth <= 0 || nHeight <= 0) return false;
  if ((nSrcDepth == 8 || nDstDepth == 8) && !pPal) return false;
  WORD lut[256];
  // Packing the palette once turns each 8-bit pixel into a table lookup; other depth pairs leave
  // the table unset and do not read it.
  if (nSrcDepth == 8 && nDstDepth == 16)
    for (int i = 0; i < 256; ++i) lut[i] = Pack16(pPal[i].peRed, pPal[i].peGreen, pPal[i].peBlue, l);
  // Green is byte 1 in both orders, so swapping red and blue between 0 and 2 covers them.
  const int ir = nByteOrder == kBytesBgr ? 2 : 0, ib = 2 - ir;
  // For 10 bottom-up rows, destination row 0 reads source row 9.
  auto srcRow = [&](int y) { return pSrc + nSrcStride * (nOrientation == kRowsBottomUp ? nHeight - 1 - y : y); };
  // The conversions of every full-screen picture get loops of their own.
  if (nSrcDepth == 24 && nDstDepth == 32) {
    for (int y = 0; y < nHeight; ++y) {
      const BYTE* s = srcRow(y);
      BYTE* d = pDst + nDstPitch * y;
      for (int x = 0; x < nWidth; ++x, s += 3, d += 4) {
        d[0] = s[ib];
        d[1] = s[1];
        d[2] = s[ir];
        d[3] = 0;
      }
    }
    return true;
  }
  if (nSrcDepth == 24 && nDstDepth == 16) {
    for (int y = 0; y < nHeight; ++y) {
      const BYTE* s = srcRow(y);
      BYTE* d = pDst + nDstPitch * y;
      for (int x = 0; x < nWidth; ++x, s += 3, d += 2) {
        WORD p = Pack16(s[ir], s[1], s[ib], l);
        std::memcpy(d, &p, 2);
      }
    }
    return true;
  }
  for (int y = 0; y < nHeight; ++y) {
    const BYTE* s = srcRow(y);
    BYTE* d = pDst + nDstPitch * y;
    for (int x = 0; x < nWidth; ++x) {
      unsigned r, g, b;
      if (nSrcDepth == 8) {
        if (nDstDepth == 16) {
          std::memcpy(d + x * 2, &lut[s[x]], 2);
          continue;
        }
        r = pPal[s[x]].peRed, g = pPal[s[x]].peGreen, b = pPal[s[x]].peBlue;
      } else if (nSrcDepth == 16) {
        WORD p;
        std::memcpy(&p, s + x * 2, 2);
        r = Widen(p, l.nRedShift, l.nRedLoss), g = Widen(p, l.nGreenShift, l.nGreenLoss),
        b = Widen(p, l.nBlueShift, l.nBlueLoss);
      } else {
        r = s[x * 3 + ir], g = s[x * 3 + 1], b = s[x * 3 + ib];
      }
      switch (nDstDepth) {
        case 8:
          // This searches up to 256 entries for each pixel, so it costs far more than the table
          // lookup for 8-bit sources.
          d[x] = BYTE(NearestPaletteIndex(pPal, int(r), int(g), int(b)));
          break;
        case 16: {
          WORD p = Pack16(r, g, b, l);
          std::memcpy(d + x * 2, &p, 2);
          break;
        }
        case 24:
          d[x * 3] = BYTE(b), d[x * 3 + 1] = BYTE(g), d[x * 3 + 2] = BYTE(r);
          break;
        default:
          d[x * 4] = BYTE(b), d[x * 4 + 1] = BYTE(g), d[x * 4 + 2] = BYTE(r), d[x * 4 + 3] = 0;
      }
    }
  }
  return true;
}

namespace {

// Writes through a callback into the surface where CopyRows writes.
template <typename Fn>
bool WriteSurface(CDirSurf& surf, Fn fn) {
  if (!surf.IsValid()) return false;
  IDirectDrawSurface3* pTarget = surf.GetDrawSurface();
  BYTE* pBits = surf.LockSurface(pTarget, nullptr);
  if (!pBits) return false;
  bool ok = fn(pBits, size_t(surf.GetLockPitch()));
  pTarget->Unlock(nullptr);
  // The surface is unlocked first because DirectDraw refuses blits on a locked one. A failed
  // callback skips the update.
  if (ok && surf.UseSecondary()) surf.UpdateFromSecondary(nullptr);
  return ok;
}

}  // namespace

bool ConvertPixels(CDirSurf& surf, const BYTE* pRows, int nSrcDepth, const PALETTEENTRY* pPalette, int nOrientation,
                   int nByteOrder) {
  if (!pRows) return false;
  int srcBpp = nSrcDepth == 16 ? 2 : nSrcDepth == 24 ? 3 : 1;
  // A 24-bit image 5 pixels wide has rows 15 bytes apart when the surface gives no stride.
  size_t stride = surf.GetSourceStride() > 0 ? size_t(surf.GetSourceStride()) : size_t(surf.GetWidth()) * srcBpp;
  return WriteSurface(surf, [&](BYTE* pBits, size_t pitch) {
    return ConvertRows(pBits, pitch, surf.GetDepth(), pRows, stride, nSrcDepth, nByteOrder, pPalette, GetPixelLayout(),
                       surf.GetWidth(), surf.GetHeight(), nOrientation);
  });
}

// Indices are copied unchanged, so the surface's palette has to match the image's. Unpacking
// finishes before the surface is locked, so bad data leaves the surface untouched.
bool DecodePcx8(CDirSurf& surf, const BYTE* pData, size_t nSize) {
  int w = surf.GetWidth(), h = surf.GetHeight();
  if (surf.GetDepth() != 8) return false;
  size_t line = 0;
  auto raw = UnpackPcx(pData, nSize, w, h, 1, &line);
  if (!raw) return false;
  return WriteSurface(surf, [&](BYTE* pBits, size_t pitch) {
    for (int y = 0; y < h; ++y) std::memcpy(pBits + pitch * y, raw.get() + line * y, size_t(w));
    return true;
  });
}

// The surface's width and height drive the decoding, so the data must describe an image of just
// that size.
bool DecodePcx24Direct(CDirSurf& surf, const BYTE* pData, size_t nSize) {
  int w = surf.GetWidth(), h = surf.GetHeight();
  if (surf.GetDepth() != 24) return false;
  size_t line = 0;
  auto raw = UnpackPcx(pData, nSize, w, h, 3, &line);
  if (!raw) return false;
  return WriteSurface(surf, [&](BYTE* pBits, size_t pitch) {
    for (int y = 0; y < h; ++y) {
      const BYTE* row = raw.get() + line * 3 * y;
      BYTE* d = pBits + pitch * y;
      // Red, green and blue planes go to bytes 2, 1 and 0 of each pixel.
      for (int x = 0; x < w; ++x)
        for (int k = 0; k < 3; ++k) d[x * 3 + 2 - k] = row[line * k + x];
    }
    return true;
  });
}
