// The masked blend routines behind CDirSurf::BltMasked and BltAlphaMasked: one table of eight
// row routines per processor level, chosen by SetBlitLevel.
#pragma once

#include "platform/win/windef.h"

// Table entries by destination layout; the "opacity" entries also take a global opacity.
enum BlitEntry {
  kBlit32Opacity = 0,
  kBlit32Mask,
  kBlit24Opacity,
  kBlit24Mask,
  kBlit555Opacity,
  kBlit555Mask,
  kBlit565Opacity,
  kBlit565Mask,
  kBlitEntryCount
};

// One rectangle for a routine. Pointers are at the rectangle's first pixel and mask byte.
struct BlitArgs {
  BYTE* pDst = nullptr;
  int nDstPitch = 0;
  const BYTE* pSrc = nullptr;
  int nSrcPitch = 0;
  int nWidth = 0;
  int nHeight = 0;
  int nOpacity = 255;           // 0..255, opacity entries only
  const BYTE* pMask = nullptr;  // one byte per source pixel, 0 transparent .. 255 opaque
  int nMaskSkip = 0;            // mask bytes to skip after each row
  BYTE* pRowBuf1 = nullptr;     // row buffers of kBlitRowBufferBytes
  BYTE* pRowBuf2 = nullptr;
  const WORD* pRedTable = nullptr;  // blend tables (16 bits only), see BlendTable
  const WORD* pGreenTable = nullptr;
  const WORD* pBlueTable = nullptr;
};

constexpr int kBlitRowBufferBytes = 12800;

using BlitRoutine = void (*)(const BlitArgs& args);
struct BlitTable {
  BlitRoutine apfn[kBlitEntryCount];
};

// -2 keeps the current choice (or chooses automatically when none was made), -1 chooses
// automatically, 0 and above force that level, limited to the processor's.
void SetBlitLevel(int nLevel);
// Forgets the choice and the processor level (the display manager's Free).
void ResetBlitLevel();
// -3 until a level has been chosen.
int GetBlitLevel();
// The table in use, choosing automatically when none was chosen yet.
const BlitTable* GetBlitTable();
// Levels 0..5 from the processor's features (cached).
int GetProcessorLevel();
// Tests: pretend the processor has this level (-1 = ask the processor again).
void SetProcessorLevelForTest(int nLevel);
