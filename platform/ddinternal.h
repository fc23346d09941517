// What the display stand-in and its presenter share; not for the engine.
#pragma once

#include <vector>

#include "ddraw.h"

namespace ddstub {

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
  std::vector<BYTE> bits;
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
