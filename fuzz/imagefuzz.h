// Shared by the image fuzz targets: a display manager over the in-memory stand-in at 32 or 16 bits
// with a conversion palette, and one loader run that deletes what it made.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"

inline CDDrawMgr* FuzzDisplay(int nDepth) {
  static CDDrawMgr* apMgr[2] = {};
  CDDrawMgr*& pMgr = apMgr[nDepth == 16];
  if (!pMgr) {
    fenplat::SetBackend(fenplat::Backend::Null);
    pMgr = new CDDrawMgr;
    bool bOk = nDepth == 16 ? pMgr->Init(reinterpret_cast<HWND>(uintptr_t(0x1000)), nullptr, 1024, 768, 16,
                                         DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)
                            : pMgr->Init(reinterpret_cast<HWND>(uintptr_t(0x1000)), nullptr, 0, 0, 0, DDSCL_NORMAL);
    if (bOk) pMgr->GetDisplayMode();
    PALETTEENTRY pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = {BYTE(i), BYTE(255 - i), BYTE(i * 7), 0};
    pMgr->SetConversionPalette(pal);
  }
  return pMgr;
}

// Creates a surface from the bytes as an image of the given type, then loads the same bytes into
// it again, and gives it back.
inline void FuzzLoad(CDDrawMgr* pMgr, const uint8_t* pData, size_t nSize, int nType) {
  if (nSize == 0 || nSize > (1u << 24)) return;
  CDirSurf* pSurf = pMgr->CreateSurfaceFromMemory(pData, nType, int(nSize), 0, 0x1234);
  if (!pSurf) return;
  pSurf->LoadMemory(pMgr, pData, nType, int(nSize), 0x1234);
  pMgr->DeleteSurface(pSurf);
}
