// Fuzz target: PID files, as surfaces (PCX run-length data) and as run-length images drawn with
// every mode, mirrored and flipped, on 16-bit and 8-bit pages.
#include <vector>

#include "fuzz/imagefuzz.h"
#include "engine/libs/DDrawMgr/pidimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  CDDrawMgr* pMgr = FuzzDisplay(16);
  FuzzLoad(FuzzDisplay(32), pData, nSize, kImagePid);
  FuzzLoad(pMgr, pData, nSize, kImagePid);
  if (nSize > (1u << 24)) return 0;
  static std::vector<BYTE> table(1 << 17, 3);
  static const PIDTABLE rec = {table.data()};
  for (int nDepth : {16, 8}) {
    CPidImage img;
    if (!img.Parse(pData, int(nSize), nDepth)) continue;
    CDirSurf* pPage = pMgr->CreateSurface(64, 64, nDepth, 0, kNoColorKey);
    if (!pPage) continue;
    RECT src = {0, 0, img.m_nWidth - 1, img.m_nHeight - 1};
    if (src.right > 40) src.right = 40;
    if (src.bottom > 40) src.bottom = 40;
    RECT dst = {3, 2, 3 + src.right + 1, 2 + src.bottom + 1};
    for (int nMode = 1; nMode <= 11; ++nMode) {
      img.SetDrawMode(nMode, nMode == 7 ? nullptr : &rec);
      img.m_nLevel = nMode * 23;
      img.Draw(&dst, pPage, &src, nMode & 1, nMode & 2);
    }
    pMgr->DeleteSurface(pPage);
  }
  return 0;
}
