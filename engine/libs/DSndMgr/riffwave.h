// RIFF/WAVE file images: finds the "fmt " and "data" chunks, bounded by the image.
#pragma once

#include "platform/win/windef.h"

struct CRiffWave {
  const BYTE* pFormat = nullptr;  // the "fmt " chunk's data
  DWORD dwFormatSize = 0;
  const BYTE* pData = nullptr;    // the "data" chunk's data
  DWORD dwDataSize = 0;
};

// True when the image holds "RIFF" .. "WAVE", a "fmt " chunk of at least 16 bytes and after it a
// "data" chunk that lies wholly inside the image. Other chunks are skipped; odd sizes are padded.
bool ParseRiffWave(const BYTE* pImage, DWORD dwImageSize, CRiffWave* pOut);
