// Run-length PID images: rows of transparent gaps and opaque runs, drawn straight into a surface,
// optionally mirrored or flipped and optionally through a colour-mapping draw mode.
#pragma once

#include <memory>

#include "platform/video/ddraw.h"
#include "platform/win/windef.h"

class CDirSurf;

// A draw mode's table: the record the mode reads its table through.
struct PIDTABLE {
  const void* pTable;
};

// Default tables of modes 2, 3, 4, 6, 7 and 10/11 and the map of mode 7: declared for the game to
// fill; nothing fills them, so a mode chosen without a table draws nothing.
extern const PIDTABLE* g_apPidDefaultTables[12];
extern const WORD* g_pPidMode7Map;

class CPidImage {
 public:
  CPidImage() = default;
  ~CPidImage() = default;
  CPidImage(const CPidImage&) = delete;
  CPidImage& operator=(const CPidImage&) = delete;

  // Takes a whole PID file. On a 16-bit display the runs are converted once to 16-bit pixels
  // through the file's palette unless flag 0x40 or 0x200 keeps the indices. Only 8-bit and 16-bit
  // displays are served. False for a short file, a size out of range, or rows that do not add up.
  bool Parse(const BYTE* pData, int nSize, int nDisplayDepth);
  // Modes 1..11; without a table the mode's default table is taken for the modes that read one.
  void SetDrawMode(int nMode, const PIDTABLE* pTable);
  // Draws the source rectangle (inclusive corners) at the destination rectangle's top-left, or
  // from its right edge leftward (mirror), or from its bottom row upward (flip). False when the
  // source rectangle is outside the image, the drawn area is outside the surface, or the surface
  // cannot take these pixels.
  bool Draw(const RECT* pDest, CDirSurf* pSurf, const RECT* pSrc, bool bMirror, bool bFlip);

  int m_nWidth = 0;
  int m_nHeight = 0;
  std::unique_ptr<BYTE[]> m_pRunData;
  int m_nRunLength = 0;
  const PIDTABLE* m_pModeTable = nullptr;
  int m_nLevel = 128;
  int m_nDrawMode = 1;
  std::unique_ptr<PALETTEENTRY[]> m_pPalette;  // only while loading
  int m_nTransparent = -1;
  BYTE m_nSrcBpp = 1;
  BYTE m_nDstBpp = 1;
  int m_b555 = 0;
  const WORD* m_apBlendRows[3] = {};

 private:
  bool ConvertRuns();
};
