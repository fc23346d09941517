// What the display stand-in and its presenter share; not for the engine.
#pragma once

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

// Presenter entry points called by the stand-in (ddpresent.cpp).
void PresentRect(const SurfaceData& front, const RECT& rcDirty);
// A lock may write anywhere in its rectangle: shown with the next present.
void MarkDirty(const RECT& rc);
void OnCooperativeLevel(bool bFullScreen);
void OnPrimaryGone();

}  // namespace ddstub
