// Text layout and drawing: line breaks, wrapping, alignment, measuring and glyph blending into kit
// images and surfaces.
#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/text/fentext.h"
#include "engine/util/fenutf.h"
#include "platform/video/imagekit.h"

namespace {

// True as soon as one character is 32 or above, so a line of blanks counts as ink, while an empty
// line or one with only control characters doesn't. Measuring, wrapping and drawing skip the same
// characters below 32.
bool HasInk(const uint32_t* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] >= 32) return true;
  return false;
}

// Counts of distinct values in order of first appearance; the most frequent wins, the first on a tie.
class CModeCounter {
 public:
  void Add(int v) {
    for (auto& e : m_values)
      if (e.first == v) {
        ++e.second;
        return;
      }
    m_values.emplace_back(v, 1);
  }
  // The strict comparison keeps the earliest value on a tie. With nothing added the result is 0.
  int Mode() const {
    int nBest = 0, nCount = 0;
    for (auto& e : m_values)
      if (e.second > nCount) nBest = e.first, nCount = e.second;
    return nBest;
  }
  void Clear() { m_values.clear(); }

 private:
  std::vector<std::pair<int, int>> m_values;
};

// The result stays within 0..63 for negative values too, where a plain % would give a negative
// remainder.
int Mod64(int v) { return v >= 0 ? v % 64 : 63 - ((-v) % 64); }

// One locked pixel buffer a run draws into.
struct RunTarget {
  // kImage rows are stored bottom up and are blended inside BlendGlyph; the other kinds run top
  // down and go through BlendPixel.
  enum Kind { kImage, k32, k24, k555, k565 } eKind;
  BYTE* pBits;
  int nPitch, nWidth, nHeight;
  int nRed, nGreen, nBlue;  // bit shifts (32) or byte positions (24)
};

// Each product is divided by 256 and truncated separately, so the ends aren't exact: 255 over 255
// at v = 255 gives 254. Callers therefore write the colour directly at v = 255 and leave the pixel
// alone at v = 0.
inline BYTE Mix(int nOld, int nNew, int v) { return static_cast<BYTE>(nOld * (255 - v) / 256 + nNew * v / 256); }

// Coordinates must already be clipped to the target, since nothing is checked here. v is the final
// coverage, 1..255, and r, g, b are full 8-bit channels whatever the target's depth.
void BlendPixel(const RunTarget& t, int x, int y, int v, int r, int g, int b) {
  BYTE* pRow = t.pBits + static_cast<size_t>(y) * t.nPitch;
  switch (t.eKind) {
    case RunTarget::k32: {
      uint32_t px;
      std::memcpy(&px, pRow + x * 4, 4);
      if (v == 255) {
        // An opaque pixel replaces all 32 bits, so the bits outside the three channels become 0;
        // the partial path below keeps them.
        px = (uint32_t(r) << t.nRed) | (uint32_t(g) << t.nGreen) | (uint32_t(b) << t.nBlue);
      } else {
        auto ch = [&](int nShift, int nNew) {
          const int nOld = static_cast<int>((px >> nShift) & 0xFF);
          px = (px & ~(0xFFu << nShift)) | (uint32_t(Mix(nOld, nNew, v)) << nShift);
        };
        ch(t.nRed, r), ch(t.nGreen, g), ch(t.nBlue, b);
      }
      std::memcpy(pRow + x * 4, &px, 4);
      break;
    }
    case RunTarget::k24: {
      BYTE* p = pRow + x * 3;
      if (v == 255) {
        p[t.nRed] = static_cast<BYTE>(r), p[t.nGreen] = static_cast<BYTE>(g), p[t.nBlue] = static_cast<BYTE>(b);
      } else {
        p[t.nRed] = Mix(p[t.nRed], r, v), p[t.nGreen] = Mix(p[t.nGreen], g, v), p[t.nBlue] = Mix(p[t.nBlue], b, v);
      }
      break;
    }
    case RunTarget::k555:
    case RunTarget::k565: {
      const bool b565 = t.eKind == RunTarget::k565;
      WORD px;
      std::memcpy(&px, pRow + x * 2, 2);
      int nr = b565 ? (px >> 11) & 31 : (px >> 10) & 31;
      int ng = b565 ? (px >> 5) & 63 : (px >> 5) & 31;
      int nb = px & 31;
      const int nGreenShift = b565 ? 2 : 3;
      if (v == 255) {
        nr = r >> 3, ng = g >> nGreenShift, nb = b >> 3;
      } else {
        // The stored channel is widened to 8 bits for the mix and narrowed again. With 31 stored,
        // a new value of 0 and v = 128, 31 becomes 248, mixes to 123 and is stored as 15.
        nr = Mix(nr << 3, r, v) >> 3;
        ng = Mix(ng << nGreenShift, g, v) >> nGreenShift;
        nb = Mix(nb << 3, b, v) >> 3;
      }
      px = static_cast<WORD>(b565 ? (nr << 11) | (ng << 5) | nb : (nr << 10) | (ng << 5) | nb);
      std::memcpy(pRow + x * 2, &px, 2);
      break;
    }
    default:
      break;
  }
}

// Locks the targets of one run and unlocks them when it ends.
class CRunTargets {
 public:
  CRunTargets(const FenTextTargets& t) {
    // A kit image needs no lock, so its m_locked entry stays null and the destructor passes over
    // it.
    if (t.pImage && t.pImage->IsValid()) {
      fenkit::CKitImage* p = t.pImage;
      m_targets[m_nCount++] = {RunTarget::kImage, p->GetBits(0), static_cast<int>(p->GetEffWidth()), p->GetWidth(),
                               p->GetHeight(), 0, 0, 0};
    }
    if (t.pSurface) {
      // The main and secondary surfaces are separate targets, so a run is blended into both. With
      // the image that makes at most three entries, the size of the arrays.
      for (IDirectDrawSurface3* s : {t.pSurface->GetSurface(), t.pSurface->GetSecondary()}) {
        if (!s) continue;
        RunTarget rt{};
        // The depth is shared by both surfaces, so an unsupported one ends the loop. This is
        // decided before locking, so no lock is left behind; a surface that fails to lock is just
        // left out.
        if (!Describe(t.pSurface->GetDepth(), rt)) break;
        BYTE* pBits = t.pSurface->LockSurface(s, nullptr);
        if (!pBits) continue;
        rt.pBits = pBits;
        // The pitch is read straight after this surface's lock, before the next pass locks the
        // other one.
        rt.nPitch = t.pSurface->GetLockPitch();
        rt.nWidth = t.pSurface->GetWidth();
        rt.nHeight = t.pSurface->GetHeight();
        m_locked[m_nCount] = s;
        m_targets[m_nCount++] = rt;
      }
    }
  }
  ~CRunTargets() {
    for (int i = 0; i < m_nCount; ++i)
      if (m_locked[i]) m_locked[i]->Unlock(nullptr);
  }
  // A copy would unlock the same surfaces a second time in its destructor.
  CRunTargets(const CRunTargets&) = delete;
  CRunTargets& operator=(const CRunTargets&) = delete;

  int Count() const { return m_nCount; }
  const RunTarget& operator[](int i) const { return m_targets[i]; }

 private:
  static bool Describe(int nDepth, RunTarget& rt) {
    const DDPixelLayout& l = GetPixelLayout();
    const bool bFull = l.nRedLoss == 0 && l.nGreenLoss == 0 && l.nBlueLoss == 0;
    if (nDepth == 32 || nDepth == 24) {
      rt.eKind = nDepth == 32 ? RunTarget::k32 : RunTarget::k24;
      // The reported shifts are used only when each channel has its full 8 bits; otherwise blue is
      // taken as the lowest byte, then green, then red. For 24 bits the shifts become byte
      // positions, so 16, 8, 0 turns into 2, 1, 0.
      rt.nRed = bFull ? l.nRedShift : 16, rt.nGreen = bFull ? l.nGreenShift : 8, rt.nBlue = bFull ? l.nBlueShift : 0;
      if (nDepth == 24) rt.nRed /= 8, rt.nGreen /= 8, rt.nBlue /= 8;
      // The highest position that keeps a whole channel inside the pixel: shift 24 in four bytes,
      // byte 2 in three. A layout outside this range is refused, since BlendPixel would shift or
      // write beyond the pixel.
      const int nMax = nDepth == 32 ? 24 : 2;
      return rt.nRed >= 0 && rt.nRed <= nMax && rt.nGreen >= 0 && rt.nGreen <= nMax && rt.nBlue >= 0 &&
             rt.nBlue <= nMax;
    }
    if (nDepth == 16 && IsLayout565()) return rt.eKind = RunTarget::k565, true;
    if (nDepth == 16 && IsLayout555()) return rt.eKind = RunTarget::k555, true;
    return false;
  }

  RunTarget m_targets[3] = {};
  IDirectDrawSurface3* m_locked[3] = {};
  int m_nCount = 0;
};

// nCol and nRow place the bitmap's top left corner in target pixels, y down, and may be negative.
// The drawn area is the overlap of the bitmap, the clip rectangle and the target: a bitmap 10 wide
// at nCol = -3 draws its columns 3..9 at x = 0..6.
void BlendGlyph(const CRunTargets& targets, const CFontFace::Bitmap& bm, int nCol, int nRow, const BYTE* pCov,
                DWORD dwColor, const RECT& rcClip) {
  const int r = dwColor & 0xFF, g = (dwColor >> 8) & 0xFF, b = (dwColor >> 16) & 0xFF;
  for (int i = 0; i < targets.Count(); ++i) {
    const RunTarget& t = targets[i];
    const int x0 = std::max({nCol, static_cast<int>(rcClip.left), 0});
    const int x1 = std::min({nCol + bm.nWidth, static_cast<int>(rcClip.right), t.nWidth});
    const int y0 = std::max({nRow, static_cast<int>(rcClip.top), 0});
    const int y1 = std::min({nRow + bm.nRows, static_cast<int>(rcClip.bottom), t.nHeight});
    // Nothing to cover (a bitmap without columns has no coverage to index at all).
    if (x0 >= x1 || y0 >= y1) continue;
    for (int y = y0; y < y1; ++y) {
      // Moving the row pointer back by nCol lets the target's x index the coverage directly.
      // Coverage rows are nWidth bytes apart, without padding.
      const BYTE* pSrc = &bm.coverage[static_cast<size_t>(y - nRow) * bm.nWidth] - nCol;
      if (t.eKind == RunTarget::kImage) {
        // The kit's rows run from the bottom; its pixels are blue, green, red.
        BYTE* pDst = t.pBits + static_cast<size_t>(t.nHeight - 1 - y) * t.nPitch;
        for (int x = x0; x < x1; ++x) {
          const int v = pCov[pSrc[x]];
          if (!v) continue;
          BYTE* d = pDst + x * 3;
          if (v == 255) {
            d[0] = static_cast<BYTE>(b), d[1] = static_cast<BYTE>(g), d[2] = static_cast<BYTE>(r);
          } else {
            d[0] = Mix(d[0], b, v), d[1] = Mix(d[1], g, v), d[2] = Mix(d[2], r, v);
          }
        }
        continue;
      }
      for (int x = x0; x < x1; ++x) {
        const int v = pCov[pSrc[x]];
        if (v) BlendPixel(t, x, y, v, r, g, b);
      }
    }
  }
}

// The coverage of each glyph byte after opacity, the curve and the hard-edge choice. Scaled by
// 255 so that a fully covered pixel at full opacity takes the colour itself.
void BuildCoverage(BYTE* pCov, const BYTE* pGamma, int nOpacity, bool bHardEdge) {
  nOpacity = std::clamp(nOpacity, 0, 255);
  for (int i = 0; i < 256; ++i) {
    int b = i;
    if (bHardEdge) b = pGamma[b * nOpacity / 255] >= 128 ? 255 : 0;
    pCov[i] = pGamma[b * nOpacity / 255];
  }
}

// While measuring, the targets and clip rectangle are passed as null and keep their earlier
// values, and m_dwFlags holds the measuring flags 1 and 2 instead of the FENTEXT ones. The
// one-shot fields are left untouched.
void FillHook(CFenTextGlyphCallback* h, const FenTextTargets* t, const uint32_t* pText, int nChars, int x, int y,
              int nCharWidth, int nCharHeight, DWORD dwColor, int nOpacity, DWORD dwFlags, int nLetterSpacing,
              const RECT* pClip, CFontFace& face) {
  if (t) h->m_Targets = *t;
  h->m_pText = pText;
  h->m_nX = x, h->m_nY = y;
  h->m_nCharWidth = nCharWidth, h->m_nCharHeight = nCharHeight;
  h->m_dwColor = dwColor, h->m_nOpacity = nOpacity, h->m_dwFlags = dwFlags, h->m_nLetterSpacing = nLetterSpacing;
  if (pClip) h->m_rcClip = *pClip;
  h->m_nChars = nChars;
  h->m_bKerning = face.HasKerning();
  h->m_pFace = face.GetFace();
}

}  // namespace

bool CFenText::MeasureString(CFontFace& face, const uint32_t* pText, int nChars, RECT& box, int nCharWidth,
                             int nCharHeight, int nPenX, int nPenY, int nFlags, int nLetterSpacing, int* pnCommonTop,
                             int* pnCommonBottom) {
  if (!face.SetSize(nCharWidth, nCharHeight)) return false;
  // The pen runs in 1/64 pixel from here on. py is the top of the line, not the baseline.
  long px = static_cast<long>(nPenX) * 64, py = static_cast<long>(nPenY) * 64;
  // The font box stands in for the edges of the first and last characters when they are drawn.
  const int nFirst = nChars > 0 && pText[0] >= 32 ? 0 : -1;
  const int nLast = nChars > 0 && pText[nChars - 1] >= 32 ? nChars - 1 : -1;
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  auto widen = [&](long gl, long gt, long gr, long gb) {
    l = std::min(l, static_cast<int>(gl)), t = std::min(t, static_cast<int>(gt));
    r = std::max(r, static_cast<int>(gr)), b = std::max(b, static_cast<int>(gb));
  };
  // The counters keep their storage between calls on a thread, so the previous call's counts must
  // be cleared first.
  static thread_local CModeCounter tops, bottoms;
  tops.Clear(), bottoms.Clear();
  CFenTextGlyphCallback* pHook = face.GetCallback();
  if (pHook)
    FillHook(pHook, nullptr, pText, nChars, nPenX, nPenY, nCharWidth, nCharHeight, 0, 0, static_cast<DWORD>(nFlags),
             nLetterSpacing, nullptr, face);
  const bool bKerning = face.HasKerning();
  const long nAsc = face.Ascender(), nDesc = face.Descender();
  // 0 means no previous glyph, so the first glyph gets no kerning. Skipped characters leave it
  // unchanged.
  unsigned nPrev = 0;
  for (int i = 0; i < nChars; ++i) {
    const uint32_t c = pText[i];
    if (c < 32) continue;
    const unsigned nIndex = face.GetIndex(c);
    if (pHook) {
      pHook->m_nPrevGlyph = nPrev;
      int hl = 0, ht = 0, hr = 0, hb = 0;
      // A glyph taken by the hook advances only as far as the hook moved px, and nPrev stays, so
      // the next glyph is kerned against the last real one. The hook's box is in pixels, hence the
      // factor 64 for the tallies.
      if (pHook->OnMeasureGlyph(c, static_cast<int>(nIndex), px, py, hl, ht, hr, hb)) {
        widen(hl, ht, hr, hb);
        tops.Add(ht * 64 + pHook->m_nMeasuredTopAdj);
        bottoms.Add(hb * 64 + pHook->m_nMeasuredBottomAdj);
        continue;
      }
    }
    if (bKerning && nPrev) px += face.GetKerning(nPrev, nIndex);
    const CFontFace::Metrics* m = face.GetMetrics(nIndex);
    if (!m) return false;
    long gl = (px + m->nBearingX) / 64, gr = (px + m->nBearingX + m->nWidth) / 64;
    if (!(nFlags & 2)) {
      if (i == nFirst) gl = (px + face.BoxMinX()) / 64;
      if (i == nLast) gr = (px + face.BoxMaxX()) / 64;
    }
    // The baseline lies at py + nAsc and y grows downwards, while the bearing counts upwards. With
    // an ascender of 1024, bearing 700 and height 720, the top is 324 and the bottom 1044, which
    // is pixels 5 and 16.
    const long nTop64 = py + nAsc - m->nBearingY, nBottom64 = nTop64 + m->nHeight;
    if (nFlags & 1)
      widen(gl, nTop64 / 64, gr, nBottom64 / 64);
    else
      widen(gl, py / 64, gr, (py + nAsc - nDesc) / 64);
    tops.Add(static_cast<int>(nTop64));
    bottoms.Add(static_cast<int>(nBottom64));
    px += m->nAdvance + nLetterSpacing;
    nPrev = nIndex;
  }
  // With nothing measured the edges still hold their start values, so the box collapses to an
  // empty one at the pen.
  if (l > r) l = r = nPenX, t = b = nPenY;
  box = {l, t, r, b};
  if (pnCommonTop) *pnCommonTop = tops.Mode();
  if (pnCommonBottom) *pnCommonBottom = bottoms.Mode();
  return true;
}

// Widths (glyph edges) of the prefixes of a line, in one pass, until one is wider than nMaxWidth:
// they never shrink as the prefix grows, so every later one would be wider too. Gives the count of
// prefixes measured (pWidths[k] is the width of the first k characters) and whether it stopped early.
bool CFenText::MeasurePrefixes(CFontFace& face, const uint32_t* p, int nChars, int nMaxWidth, int nLetterSpacing,
                               std::vector<int>& widths) {
  // Works at the face's current size, so the caller must have called SetSize. Entry 0 is the empty
  // prefix, which keeps each index equal to its number of characters.
  widths.assign(1, 0);
  const bool bKerning = face.HasKerning();
  long px = 0;
  int l = INT_MAX, r = INT_MIN;
  unsigned nPrev = 0;
  for (int i = 0; i < nChars; ++i) {
    const uint32_t c = p[i];
    if (c >= 32) {
      const unsigned nIndex = face.GetIndex(c);
      if (bKerning && nPrev) px += face.GetKerning(nPrev, nIndex);
      const CFontFace::Metrics* m = face.GetMetrics(nIndex);
      if (!m) return false;
      l = std::min(l, static_cast<int>((px + m->nBearingX) / 64));
      r = std::max(r, static_cast<int>((px + m->nBearingX + m->nWidth) / 64));
      px += m->nAdvance + nLetterSpacing;
      nPrev = nIndex;
    }
    // Before the first printable character l is still above r, and the width is 0.
    const int w = l > r ? 0 : r - l;
    // The prefix that is too wide isn't stored, so the last entry belongs to the longest one that
    // fits.
    if (w > nMaxWidth) return true;
    widths.push_back(w);
  }
  return true;
}

// Cuts each line that is too wide and puts the remainder in right behind it, where the same loop
// reaches it and may cut it again. A cut keeps at least one character, so remainders keep
// shrinking and the loop ends. If measuring fails, the line stays uncut.
void CFenText::WrapLines(CFontFace& face, bool bCharWrap, int nRectWidth, int nCharWidth, int nCharHeight,
                         DWORD dwFlags, int nLetterSpacing) {
  const int nMeasureFlags = (dwFlags & FENTEXT_FONTBOX) ? 0 : 2;
  // Prefix widths stand for one measurement per cut; a hook or the font box needs the real thing.
  const bool bFast = !(dwFlags & FENTEXT_FONTBOX) && !face.GetCallback();
  for (size_t i = 0; i < m_lines.size(); ++i) {
    Line& line = m_lines[i];
    const uint32_t* p = m_text.data() + line.nStart;
    line.nWidth = 0;
    if (!HasInk(p, line.nLength)) continue;
    RECT box;
    bool bCut = false;
    int nCut = line.nLength, nCutWidth = 0;
    if (bFast && !(dwFlags & FENTEXT_NOWRAP)) {
      if (!MeasurePrefixes(face, p, line.nLength, nRectWidth, nLetterSpacing, m_prefix)) continue;
      const int nFit = static_cast<int>(m_prefix.size()) - 1;
      if (nFit == line.nLength) {
        line.nWidth = m_prefix.back();
        continue;
      }
      // nCut is both the length kept and the index of the first character left out, so a word may
      // end exactly at the edge. For "ab cd" with four characters fitting, indexes 4 and 3 are
      // letters and index 2 is the blank, which leaves "ab" and then "cd".
      for (nCut = std::min(nFit, line.nLength - 1); nCut > 0; --nCut)
        if (bCharWrap || p[nCut] == ' ') break;
      if (nCut > 0) {
        bCut = true;
        // Without a usable break the line stays whole and too wide. The prefix widths stopped
        // early, so its full width has to be measured separately.
        nCutWidth = m_prefix[nCut];
      } else if (MeasureString(face, p, line.nLength, box, nCharWidth, nCharHeight, 0, 0, nMeasureFlags,
                               nLetterSpacing)) {
        line.nWidth = box.right - box.left;
      }
    } else {
      if (!MeasureString(face, p, line.nLength, box, nCharWidth, nCharHeight, 0, 0, nMeasureFlags, nLetterSpacing))
        continue;
      line.nWidth = box.right - box.left;
      if ((dwFlags & FENTEXT_NOWRAP) || line.nWidth <= nRectWidth) continue;
      // Back one character, then (word wrap) to the blank before it, until the part before fits.
      while (true) {
        // Stepping back first moves off the blank tried in the last pass; without it the word
        // search would stop there again forever.
        --nCut;
        if (!bCharWrap)
          while (nCut > 0 && p[nCut] != ' ') --nCut;
        if (nCut <= 0) break;
        if (!MeasureString(face, p, nCut, box, nCharWidth, nCharHeight, 0, 0, nMeasureFlags, nLetterSpacing)) break;
        nCutWidth = box.right - box.left;
        if (nCutWidth <= nRectWidth) {
          bCut = true;
          break;
        }
      }
    }
    if (!bCut) continue;
    // Word wrap drops the blanks at the cut; character wrap keeps them at the start of the next
    // line.
    int nRest = nCut;
    if (!bCharWrap)
      while (nRest < line.nLength && p[nRest] == ' ') ++nRest;
    // The remainder is copied and the current line updated before the insert, which may move the
    // vector's storage and leave the reference `line` dangling. A remainder of nothing but dropped
    // blanks adds no line.
    const Line rest{line.nStart + nRest, line.nLength - nRest, 0, 0};
    line.nLength = nCut;
    line.nWidth = nCutWidth;
    if (rest.nLength > 0) m_lines.insert(m_lines.begin() + static_cast<long>(i) + 1, rest);
  }
}

bool CFenText::DrawString(fenkit::CKitImage* pImage, HDC hDC, CDirSurf* pSurface, const char* pszText, int& nLeft,
                          int& nTop, int& nRight, int& nBottom, const char* pszFont, int nCharWidth, int nCharHeight,
                          DWORD dwColor, int nOpacity, int nShadowDx, int nShadowDy, DWORD dwShadowColor,
                          int nShadowOpacity, int nLineSpacing, DWORD dwFlags, int nLetterSpacing) {
  if (!pszText || !*pszText || (nCharWidth == 0 && nCharHeight == 0)) return false;
  // Work is done on copies, so the caller's rectangle changes only on success and only with
  // FENTEXT_BOUNDS.
  int left = nLeft, top = nTop, right = nRight, bottom = nBottom;
  const bool bBounds = (dwFlags & FENTEXT_BOUNDS) != 0;
  int bl = INT_MAX, bt = INT_MAX, br = INT_MIN, bb = INT_MIN;
  m_bOverflow = false;
  // An unknown name falls back to the default font just as a null one does.
  CFenFont* pFont = pszFont ? FindFont(pszFont) : nullptr;
  if (!pFont) pFont = m_pDefault;
  if (!pFont) return false;
  CFontFace& face = pFont->m_Face;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);

  // 32-bit characters; anything that is not well-formed UTF-8 draws nothing.
  const size_t nBytes = std::strlen(pszText);
  // UTF-8 never yields more characters than it has bytes, so nBytes entries are enough for the
  // conversion.
  m_text.assign(nBytes + 1, 0);
  const UTF8* pSrc = reinterpret_cast<const UTF8*>(pszText);
  UTF32* pDst = m_text.data();
  if (ConvertUTF8toUTF32(&pSrc, pSrc + nBytes, &pDst, m_text.data() + nBytes, strictConversion) != conversionOK)
    return false;
  const int nChars = static_cast<int>(pDst - m_text.data());

  // Each of CR, LF, CR LF and LF CR is one break.
  m_lines.clear();
  // A pair is consumed together, but equal characters are separate breaks: "a\r\n\r\nb" gives the
  // lines "a", "" and "b".
  int nStart = 0;
  for (int i = 0; i < nChars; ++i) {
    const uint32_t c = m_text[i];
    if (c != '\r' && c != '\n') continue;
    m_lines.push_back({nStart, i - nStart, 0, 0});
    const uint32_t n = i + 1 < nChars ? m_text[i + 1] : 0;
    if ((c == '\r' && n == '\n') || (c == '\n' && n == '\r')) ++i;
    nStart = i + 1;
  }
  // The last line is added even when empty, so m_lines always has a front and a back, and a
  // trailing break takes up a line of its own.
  m_lines.push_back({nStart, nChars - nStart, 0, 0});

  // Must come before WrapLines, whose prefix pass measures at whatever size is current.
  if (!face.SetSize(nCharWidth, nCharHeight)) return false;
  const bool bCharWrap = pFont->m_bWrapOnChars || (dwFlags & FENTEXT_WRAPCHARS);
  WrapLines(face, bCharWrap, right - left, nCharWidth, nCharHeight, dwFlags, nLetterSpacing);
  if (!face.SetSize(nCharWidth, nCharHeight)) return false;

  const int nLineHeight = static_cast<int>((face.Ascender() - face.Descender()) / 64);
  // Spacing is the distance from one line's top to the next, not an extra gap. The default is 110%
  // of the font height in pixels: 1280 / 64 is 20, and 1280 * 11 / 640 gives 22.
  const int nSpacing = nLineSpacing ? nLineSpacing : static_cast<int>(face.Height() * 11 / 640);
  const int nVertFlags = ((dwFlags & FENTEXT_FONTBOX) ? 0 : 2) | ((dwFlags & FENTEXT_FULLHEIGHT) ? 0 : 1);
  // Only the first line's top and the last line's bottom are needed, relative to each line's own
  // top. A line without ink counts from 0 to the full line height.
  auto edge = [&](const Line& line, bool bFirst, int& nOut) {
    const uint32_t* p = m_text.data() + line.nStart;
    if (!HasInk(p, line.nLength)) {
      nOut = bFirst ? 0 : nLineHeight;
      return true;
    }
    RECT box;
    if (!MeasureString(face, p, line.nLength, box, nCharWidth, nCharHeight, 0, 0, nVertFlags, nLetterSpacing))
      return false;
    nOut = bFirst ? box.top : box.bottom;
    return true;
  };
  int nFirstTop = 0, nLastBottom = 0;
  if (!edge(m_lines.front(), true, nFirstTop) || !edge(m_lines.back(), false, nLastBottom)) return false;

  const int nLines = static_cast<int>(m_lines.size());
  // Measured from the first line's top: three lines at spacing 22 with a last bottom of 17 and a
  // shadow of 2 make 44 + 17 + 2 = 63.
  const int nTotal = (nLines - 1) * nSpacing + nLastBottom + nShadowDy;
  // y is the top of the first line, not of its ink, so top alignment takes nFirstTop off. Centring
  // 63 with a first top of 4 in a height of 100 gives y = 16: ink from 20 to 79. Top wins if both
  // vertical flags are set.
  int y;
  if (dwFlags & FENTEXT_VTOP)
    y = top - nFirstTop;
  else if (dwFlags & FENTEXT_VBOTTOM)
    y = bottom - nTotal;
  else
    y = top + (bottom - top - nTotal - nFirstTop) / 2;
  if (bBounds) bt = y + nFirstTop, bb = y + nTotal;

  const FenTextTargets targets{pImage, hDC, pSurface};
  // A device context alone doesn't count, so such a call only measures.
  const bool bDraw = pImage || pSurface;
  // Without clipping the rectangle is unbounded, and BlendGlyph still limits drawing to each
  // target's size.
  const RECT rcClip = (dwFlags & FENTEXT_CLIP) ? RECT{left, top, right, bottom} : RECT{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  for (const Line& line : m_lines) {
    const int nWidth = line.nWidth + nShadowDx;
    int x;
    if (dwFlags & FENTEXT_HLEFT)
      x = left;
    else if (dwFlags & FENTEXT_HRIGHT)
      x = right - nWidth;
    else
      x = left + (right - nWidth - left) / 2;
    if (bBounds) bl = std::min(bl, x), br = std::max(br, x + nWidth);
    if (x + nWidth > right) m_bOverflow = true;
    if (bDraw) {
      const uint32_t* p = m_text.data() + line.nStart;
      // The shadow goes first so that the line's own text covers it.
      if (nShadowDx || nShadowDy)
        DrawGlyphRun(targets, face, p, line.nLength, x + nShadowDx, y + nShadowDy, nCharWidth, nCharHeight,
                     dwShadowColor, nShadowOpacity, dwFlags, nLetterSpacing, rcClip);
      DrawGlyphRun(targets, face, p, line.nLength, x, y, nCharWidth, nCharHeight, dwColor, nOpacity, dwFlags,
                   nLetterSpacing, rcClip);
    }
    y += nSpacing;
  }
  m_nLineCount = nLines;
  if (bBounds) nLeft = bl, nTop = bt, nRight = br, nBottom = bb;
  return true;
}

// Draws one line with its top at y and its first glyph's left edge at x. Placement is vertical by
// the bottom of the measured ink, horizontal by a pen that advances glyph by glyph. A glyph that
// can't be rendered ends the run, leaving the earlier ones drawn.
bool CFenText::DrawGlyphRun(const FenTextTargets& t, CFontFace& face, const uint32_t* pText, int nChars, int x, int y,
                            int nCharWidth, int nCharHeight, DWORD dwColor, int nOpacity, DWORD dwFlags,
                            int nLetterSpacing, const RECT& rcClip) {
  if (!HasInk(pText, nChars)) return true;
  RECT ink;
  int nCommonTop = 0, nCommonBottom = 0;
  // Measured from pen 0, 0 by glyph edges and without letter spacing, so the box handed to the
  // hook leaves the spacing out.
  if (!MeasureString(face, pText, nChars, ink, nCharWidth, nCharHeight, 0, 0, 3, 0, &nCommonTop, &nCommonBottom))
    return false;
  const int nInkBottom = ink.bottom;
  // The HasInk test above guarantees that this search ends inside the run.
  int nFirst = 0;
  while (pText[nFirst] < 32) ++nFirst;
  const CFontFace::Metrics* pFirst = face.GetMetrics(face.GetIndex(pText[nFirst]));
  if (!pFirst) return false;
  // Taking off the left bearing puts the glyph's edge exactly at x: for x = 10 and a bearing of 96
  // the pen starts at 640 - 96 = 544.
  long px = static_cast<long>(x) * 64 - ((dwFlags & FENTEXT_FONTBOX) ? face.BoxMinX() : pFirst->nBearingX);
  // Only the hook sees py; the engine's own glyphs take their height from ty.
  long py = static_cast<long>(y) * 64;
  int nAdj = 0;
  // Shifts the baseline by an amount taken from the sub-pixel part of the most common glyph bottom
  // or top. The bottom is used when both flags are set.
  if (dwFlags & (FENTEXT_ADJBOTTOM | FENTEXT_ADJTOP)) {
    const int g = Mod64((dwFlags & FENTEXT_ADJBOTTOM) ? nCommonBottom : nCommonTop);
    nAdj = g < 32 ? g : -g;
  }
  // The baseline's height above the ink bottom, counted upwards. An ink bottom of 20 and an
  // ascender of 1000 give 280, which is 4 pixels and 24/64.
  const long ty = static_cast<long>(nInkBottom) * 64 - face.Ascender() - nAdj;
  const bool bHinted = (dwFlags & FENTEXT_HINTED) != 0;
  const bool bHard = (dwFlags & FENTEXT_HARDEDGE) != 0;

  BYTE abCov[256], abOneShot[256];
  BuildCoverage(abCov, face.GetGammaTable(), nOpacity, bHard);
  CFenTextGlyphCallback* pHook = face.GetCallback();
  // This has to follow MeasureString, which fills the same fields with its measuring values.
  if (pHook) {
    FillHook(pHook, &t, pText, nChars, x, y, nCharWidth, nCharHeight, dwColor, nOpacity, dwFlags, nLetterSpacing,
             &rcClip, face);
    pHook->m_nInkHeight = ink.bottom - ink.top;
    pHook->m_nInkTop = ink.top;
    pHook->m_rcBox = ink;
    pHook->m_nCommonTop = nCommonTop, pHook->m_nCommonBottom = nCommonBottom;
  }
  // Surfaces stay locked until the function returns by whichever path, so OnDrawGlyph runs while
  // they are locked.
  CRunTargets targets(t);
  const bool bKerning = face.HasKerning();
  unsigned nPrev = 0;
  for (int i = nFirst; i < nChars; ++i) {
    const uint32_t c = pText[i];
    if (c < 32) continue;
    const unsigned nIndex = face.GetIndex(c);
    DWORD dwGlyphColor = dwColor;
    const BYTE* pCov = abCov;
    bool bSkip = false;
    if (pHook) {
      pHook->m_nPrevGlyph = nPrev;
      // One-shot values set by a hook that returns true stay pending until a glyph it lets
      // through. They are cleared once used.
      if (pHook->OnDrawGlyph(c, static_cast<int>(nIndex), px, py)) continue;
      if (pHook->m_bNextColor) dwGlyphColor = pHook->m_dwNextColor, pHook->m_bNextColor = false;
      if (pHook->m_bNextOpacity) {
        BuildCoverage(abOneShot, face.GetGammaTable(), pHook->m_nNextOpacity, bHard);
        pCov = abOneShot;
        pHook->m_bNextOpacity = false;
      }
      if (pHook->m_bSkipNextDraw) bSkip = true, pHook->m_bSkipNextDraw = false;
    }
    if (bKerning && nPrev) px += face.GetKerning(nPrev, nIndex);
    // The mask and the shift below split the pen consistently for negative values too: -10 is
    // pixel -1 plus 54/64.
    const CFontFace::Bitmap* bm = face.GetBitmap(nIndex, static_cast<int>(px & 63), static_cast<int>(ty & 63), bHinted);
    if (!bm) return false;
    // A glyph without an outline, or one the hook hides, still moves the pen and counts for
    // kerning.
    if (bm->bOutline && !bSkip && targets.Count()) {
      const int nCol = bm->nLeft + static_cast<int>(px >> 6);
      const int nRow = y + nInkBottom - (bm->nTop + static_cast<int>(ty >> 6));
      BlendGlyph(targets, *bm, nCol, nRow, pCov, dwGlyphColor, rcClip);
    }
    // This advance follows the hinting choice, while MeasureString adds unhinted ones, so a hinted
    // line can end slightly off its measured width.
    px += bm->nAdvance + nLetterSpacing;
    nPrev = nIndex;
  }
  return true;
}
