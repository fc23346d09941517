// Run-length PID images. The run data is checked once when it is parsed (every row adds up to the
// width, no run crosses it, all rows are there), and every walk is bounded by the data length too.
#include "engine/libs/DDrawMgr/pidimage.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/video/imagekit.h"
#include "engine/libs/DDrawMgr/imgload.h"

const PIDTABLE* g_apPidDefaultTables[12] = {};
const WORD* g_pPidMode7Map = nullptr;

namespace {

constexpr int kHeader = 32;
// 256 red, green, blue triples at the very end of the file, after the run data.
constexpr int kPalBytes = 768;
constexpr DWORD kFlagMode2 = 0x40;
constexpr DWORD kFlagPalette = 0x80;
constexpr DWORD kFlagTransparent = 0x100;
constexpr DWORD kFlagKeep8 = 0x200;

inline uint32_t Le32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Walks one row from pos; calls fn(x, n, pixels) for each run. False when the row does not add up
// to the width exactly or the data ends.
template <typename Fn>
bool WalkRow(const BYTE* data, int len, int& pos, int width, int bpp, Fn fn) {
  // A byte of 0x80 or more is a gap of its low 7 bits and has no data; a smaller one is a count of
  // pixels that follow. At width 10, 0x83 skips three columns and 0x07 plus seven indices finishes
  // the row. pos moves on for the next row, since rows carry no offsets.
  int x = 0;
  while (x < width) {
    if (pos >= len) return false;
    BYTE b = data[pos++];
    int n = b & 0x7f;
    // Checked before fn runs, so a callback is not handed a column past the width. A zero count
    // leaves x in place, but pos still moves, so the loop ends at len.
    if (n > width - x) return false;
    if (b < 0x80) {
      if (n * bpp > len - pos) return false;
      fn(x, n, data + pos);
      pos += n * bpp;
    }
    x += n;
  }
  return true;
}

// Mode 5 writes the bare level and mode 8 blends through GetBlendTable, so neither reads
// m_pModeTable.
bool NeedsTable(int mode) { return mode == 2 || mode == 3 || mode == 4 || mode == 6 || mode == 7 || mode == 10 || mode == 11; }

}  // namespace

// The order matters: palette and size first, then a private copy of the runs, then a dry walk over
// the rows, conversion last. ConvertRuns relies on that walk, since its own copy loop has no
// bounds checks.
bool CPidImage::Parse(const BYTE* pData, int nSize, int nDisplayDepth) {
  if (!pData || nSize < kHeader) return false;
  if (nDisplayDepth != 8 && nDisplayDepth != 16) return false;
  DWORD flags = Le32(pData + 4);
  bool convert = nDisplayDepth == 16 && !(flags & (kFlagMode2 | kFlagKeep8));
  m_nSrcBpp = 1;
  m_nDstBpp = nDisplayDepth == 16 ? 2 : 1;
  m_nTransparent = (flags & kFlagTransparent) ? pData[24] : -1;
  int len = nSize - kHeader;
  m_pPalette.reset();
  if (flags & kFlagPalette) {
    if (len < kPalBytes) return false;
    // Taking the palette off len here keeps it out of the runs. An 8-bit display skips the entries
    // themselves.
    len -= kPalBytes;
    if (nDisplayDepth == 16) {
      m_pPalette.reset(new (std::nothrow) PALETTEENTRY[256]);
      if (!m_pPalette) return false;
      const BYTE* rgb = pData + kHeader + len;
      for (int i = 0; i < 256; ++i) m_pPalette[i] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 0};
    }
  }
  int32_t w = int32_t(Le32(pData + 8)), h = int32_t(Le32(pData + 12));
  if (w <= 0 || h <= 0 || w > fenkit::kKitMaxSide || h > fenkit::kKitMaxSide) return false;
  m_pRunData.reset(new (std::nothrow) BYTE[size_t(len) + 1]);
  if (!m_pRunData) return false;
  std::memcpy(m_pRunData.get(), pData + kHeader, size_t(len));
  m_nRunLength = len;
  m_nWidth = w;
  m_nHeight = h;
  int pos = 0;
  for (int y = 0; y < h; ++y)
    if (!WalkRow(m_pRunData.get(), len, pos, w, 1, [](int, int, const BYTE*) {})) return false;
  bool ok = !convert || ConvertRuns();
  m_pPalette.reset();
  return ok;
}

// Rewrites the indices as 16-bit pixels, low byte first, keeping the run bytes. Fails when the
// file brought no palette.
bool CPidImage::ConvertRuns() {
  if (!m_pPalette) return false;
  WORD lut[256];
  BYTE idx[256];
  for (int i = 0; i < 256; ++i) idx[i] = BYTE(i);
  if (!ConvertRows(reinterpret_cast<BYTE*>(lut), sizeof lut, 16, idx, 256, 8, kBytesRgb, m_pPalette.get(),
                   GetPixelLayout(), 256, 1, kRowsTopDown))
    return false;
  // A gap keeps its byte; a run of n takes 1 + 2n.
  int newLen = 0, pos = 0;
  for (int y = 0; y < m_nHeight; ++y)
    WalkRow(m_pRunData.get(), m_nRunLength, pos, m_nWidth, 1, [&](int, int n, const BYTE*) { newLen += n; });
  // pos now holds the bytes walked and newLen one extra byte per opaque pixel. A gap byte and a
  // run of 7 take 9 bytes and grow to 16.
  newLen += pos;
  std::unique_ptr<BYTE[]> out(new (std::nothrow) BYTE[size_t(newLen) + 1]);
  if (!out) return false;
  const BYTE* in = m_pRunData.get();
  int o = 0;
  pos = 0;
  for (int y = 0; y < m_nHeight; ++y) {
    int x = 0;
    while (x < m_nWidth) {
      BYTE b = in[pos++];
      out[o++] = b;
      int n = b & 0x7f;
      if (b < 0x80)
        for (int i = 0; i < n; ++i) {
          WORD p = lut[in[pos++]];
          out[o++] = BYTE(p);
          out[o++] = BYTE(p >> 8);
        }
      x += n;
    }
  }
  m_pRunData = std::move(out);
  m_nRunLength = newLen;
  m_nSrcBpp = 2;
  return true;
}

// The table is borrowed and must outlive its use in Draw. A mode that reads none leaves the
// earlier table in place.
void CPidImage::SetDrawMode(int nMode, const PIDTABLE* pTable) {
  m_nDrawMode = nMode;
  if (pTable) m_pModeTable = pTable;
  else if (NeedsTable(nMode)) m_pModeTable = g_apPidDefaultTables[nMode];
}

bool CPidImage::Draw(const RECT* pDest, CDirSurf* pSurf, const RECT* pSrc, bool bMirror, bool bFlip) {
  if (!pDest || !pSurf || !pSrc || !m_pRunData) return false;
  const RECT s = *pSrc;
  if (s.left < 0 || s.top < 0 || s.right > m_nWidth - 1 || s.bottom > m_nHeight - 1 || s.left > s.right ||
      s.top > s.bottom)
    return false;
  m_nDstBpp = BYTE(pSurf->GetBytesPerPixel());
  if (m_nDstBpp != 1 && m_nDstBpp != 2) return false;
  if (m_nDstBpp == 2) m_b555 = IsLayout555() ? 1 : 0;
  const int mode = m_nDrawMode;
  // Each mode works on one pairing of source and destination pixels.
  if (mode == 7 || mode == 10 || mode == 11) {
    if (m_nSrcBpp != 1 || m_nDstBpp != 2) return false;
  } else if (mode == 8) {
    if (m_nSrcBpp != 2 || m_nDstBpp != 2) return false;
  } else if (mode >= 2 && mode <= 6) {
    if (m_nSrcBpp != 1 || m_nDstBpp != 1) return false;
  } else if (mode == 1) {
    if (m_nSrcBpp != m_nDstBpp) return false;
  } else {
    return mode == 9;  // 9 draws nothing; unknown modes fail
  }
  // The level is cut to 0..255 for the byte tables; the blend modes use its top five bits, so 128
  // selects step 16.
  const int level = std::clamp(m_nLevel, 0, 255);
  if (mode == 8 || mode == 11)
    for (int k = 0; k < 3; ++k) m_apBlendRows[k] = GetBlendTable(k) + BlendIndex(level >> 3, 0, 0);
  if (NeedsTable(mode) && (!m_pModeTable || !m_pModeTable->pTable)) return true;
  if (mode == 7 && !g_pPidMode7Map) return true;

  const int sw = s.right - s.left + 1, sh = s.bottom - s.top + 1;
  // The destination's right and bottom edges are exclusive, unlike the source corners. Mirrored
  // from right 100 with 10 columns, x0 is 99 and xLo is 90.
  const int x0 = bMirror ? pDest->right - 1 : pDest->left, y0 = bFlip ? pDest->bottom - 1 : pDest->top;
  const int xLo = bMirror ? x0 - sw + 1 : x0, yLo = bFlip ? y0 - sh + 1 : y0;
  // Nothing is clipped to the surface: an area that sticks out fails before the lock.
  if (xLo < 0 || yLo < 0 || xLo + sw > pSurf->GetWidth() || yLo + sh > pSurf->GetHeight()) return false;

  BYTE* pBits = pSurf->Lock(nullptr);
  if (!pBits) return false;
  const long pitch = pSurf->GetLockPitch();
  const BYTE* tb = m_pModeTable ? static_cast<const BYTE*>(m_pModeTable->pTable) : nullptr;
  const WORD* tw = m_pModeTable ? static_cast<const WORD*>(m_pModeTable->pTable) : nullptr;
  // Five bits per channel index the blend rows, so 565 green is read without its lowest bit.
  const int rs = m_b555 ? 10 : 11, gs = m_b555 ? 5 : 6;
  auto blend = [&](WORD d, WORD p) -> WORD {
    const WORD* const* r = m_apBlendRows;
    return WORD(r[0][((d >> rs) & 31) * 32 + ((p >> rs) & 31)] | r[1][((d >> gs) & 31) * 32 + ((p >> gs) & 31)] |
                r[2][(d & 31) * 32 + (p & 31)]);
  };
  const BYTE* data = m_pRunData.get();
  int pos = 0;
  // Rows above the source rectangle are still walked, with row null, because that is how pos gets
  // to the first one drawn.
  for (int y = 0; y <= s.bottom; ++y) {
    const int dy = y - s.top;
    BYTE* row = dy >= 0 ? pBits + pitch * (bFlip ? y0 - dy : y0 + dy) : nullptr;
    bool whole = WalkRow(data, m_nRunLength, pos, m_nWidth, m_nSrcBpp, [&](int x, int n, const BYTE* px) {
      if (!row) return;
      // A run wholly outside the source columns gives b < a and draws nothing.
      int a = std::max(x, int(s.left)), b = std::min(x + n - 1, int(s.right));
      for (int i = a; i <= b; ++i) {
        const BYTE* sp = px + (i - x) * m_nSrcBpp;
        int dx = i - s.left;
        BYTE* dp = row + long(bMirror ? x0 - dx : x0 + dx) * m_nDstBpp;
        if (m_nDstBpp == 1) {
          BYTE d = *dp, sv = *sp, L = BYTE(level);
          switch (mode) {
            case 1: *dp = sv; break;
            case 2: *dp = tb[d * 256 + sv]; break;
            case 3: *dp = tb[d * 256 + L]; break;
            case 4: *dp = tb[sv * 256 + L]; break;
            case 5: *dp = L; break;
            case 6: {
              // Both pixels become positions through the second 256 bytes of the table, and the
              // first 256 turn the result back. Level 0 keeps the destination's position and 255
              // gives the source's; ii 100, jj 40 and level 128 give 100 - 30 = 70.
              int ii = tb[256 + d], jj = tb[256 + sv];
              *dp = tb[ii + (-(level * (ii - jj)) / 255)];
              break;
            }
          }
        } else {
          WORD d, v;
          std::memcpy(&d, dp, 2);
          switch (mode) {
            case 1: std::memcpy(&v, sp, 2); break;
            // The source's top four bits choose one of 16 blocks of 4096 entries, and the mapped
            // destination pixel chooses the entry in it.
            case 7: v = tw[(*sp >> 4) * 4096 + g_pPidMode7Map[d]]; break;
            case 8: {
              WORD p;
              std::memcpy(&p, sp, 2);
              v = blend(d, p);
              break;
            }
            case 10: v = tw[*sp]; break;
            default: v = blend(d, tw[*sp]); break;  // 11
          }
          std::memcpy(dp, &v, 2);
        }
      }
    });
    if (!whole) break;  // cannot happen after Parse, but never read past the data
  }
  pSurf->GetSurface()->Unlock(nullptr);
  return true;
}
