// What the display stand-in and its presenter share; not for the engine.
#pragma once

#include <cstring>
#include <utility>
#include <vector>

#include "platform/video/ddraw.h"

namespace ddstub {

// A surface's pixels. Each surface starts at its own offset within a 4 KiB page, so that copies
// between surfaces of one size do not read and write addresses that alias in the cache.
struct PixelStore {
  std::vector<BYTE> mem;
  size_t nOffset = 0;
  size_t nSize = 0;
  BYTE* data() { return mem.data() + nOffset; }
  const BYTE* data() const { return mem.data() + nOffset; }
  BYTE* begin() { return data(); }
  BYTE* end() { return data() + nSize; }
  const BYTE* begin() const { return data(); }
  const BYTE* end() const { return data() + nSize; }
  void swap(PixelStore& other) {
    mem.swap(other.mem);
    std::swap(nOffset, other.nOffset);
    std::swap(nSize, other.nSize);
  }
  void Allocate(size_t n, size_t nSkew) {
    mem.assign(n + 4096, 0);
    nOffset = nSkew % 4096;
    nSize = n;
  }
};

struct SurfaceData {
  int nWidth = 0;
  int nHeight = 0;
  int nBpp = 0;
  int nBytesPerPixel = 0;
  int nPitch = 0;
  DWORD dwRMask = 0;
  DWORD dwGMask = 0;
  DWORD dwBMask = 0;
  DWORD dwPfFlags = 0;
  DWORD dwCaps = 0;
  int nCreatedDepth = 0;  // display depth at creation for surfaces in the display's format, else 0
  PixelStore bits;
  int nLocks = 0;
  bool bLost = false;
  bool bHasKey = false;
  DDCOLORKEY key = {};
  IDirectDrawPalette* pPalette = nullptr;
  IDirectDrawClipper* pClipper = nullptr;
  bool bPrimary = false;                      // the front buffer of the screen
  std::vector<IDirectDrawSurface*> backs;     // front buffer only: its flip chain, in order
  IDirectDrawSurface* pFront = nullptr;       // back buffers only
};

// One pixel of 1 to 4 bytes, little-endian.
inline DWORD ReadPixel(const BYTE* p, int nBytes) {
  switch (nBytes) {
    case 1:
      return p[0];
    case 2: {
      WORD w;
      std::memcpy(&w, p, 2);
      return w;
    }
    case 3:
      return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16);
    default: {
      DWORD d;
      std::memcpy(&d, p, 4);
      return d;
    }
  }
}

inline void WritePixel(BYTE* p, int nBytes, DWORD v) {
  switch (nBytes) {
    case 1:
      p[0] = static_cast<BYTE>(v);
      break;
    case 2: {
      WORD w = static_cast<WORD>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    case 3:
      p[0] = static_cast<BYTE>(v);
      p[1] = static_cast<BYTE>(v >> 8);
      p[2] = static_cast<BYTE>(v >> 16);
      break;
    default:
      std::memcpy(p, &v, 4);
  }
}

// Copies one rectangle between surfaces of the same format, stretched when the sizes differ,
// mirrored and colour-keyed when asked (ddcopy.cpp).
void CopyRect(SurfaceData& dst, const RECT& rd, const BYTE* pSrcBits, int nSrcPitch, const RECT& rs,
              bool bKey, DWORD dwKey, bool bMirrorX, bool bMirrorY);

// Presenter entry points called by the stand-in (ddpresent.cpp).
void PresentRect(const SurfaceData& front, const RECT& rcDirty);
// A lock may write anywhere in its rectangle: shown with the next present.
void MarkDirty(const RECT& rc);
void OnCooperativeLevel(bool bFullScreen);
void OnPrimaryGone();

}  // namespace ddstub
