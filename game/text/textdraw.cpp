/*
 * Draws texts and pictures onto DirectDraw surfaces and brings the finished back page to the
 * screen. CTextDraw gathers the font, box, colours and alignment of one text and hands them to the
 * text engine. CDrawStatic blits images, builds a CTextDraw for each text it draws, and shows the
 * result with Present. Both need a successful Attach before they draw. A blit marks the drawing
 * dirty and Present clears the mark. The three shared message box surfaces are made on demand,
 * when an Attach asks for them.
 */
#include "game/text/textdraw.h"

#include <algorithm>
#include <cstdio>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/text/fentext.h"
#include "engine/kiln/imageframe.h"
#include "platform/video/imagekit.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"

CDirSurf* g_apMessageBoxStatics[3] = {nullptr, nullptr, nullptr};

namespace {

// The text engine's flags.
constexpr DWORD kTextTop = 0x1, kTextBottom = 0x2, kTextLeft = 0x4, kTextRight = 0x8, kTextNoWrap = 0x10,
                kTextWrapChars = 0x20, kTextOption1Off = 0x400, kTextOption2 = 0x800;

// Packs red into the lowest byte, with each part held to 0..255: {300, 128, 0} becomes 255 + 128 *
// 256 = 0x80FF.
DWORD ColorRef(const int* c) {
  auto b = [](int v) { return static_cast<DWORD>(std::clamp(v, 0, 255)); };
  return b(c[0]) | (b(c[1]) << 8) | (b(c[2]) << 16);
}

CDDrawMgr* DDrawOf(CDisplay* pDisplay) {
  return pDisplay && pDisplay->GetEngine() ? pDisplay->GetEngine()->GetDDrawMgr() : nullptr;
}

CDirSurf* BackSurface(CDisplay* pDisplay) {
  CBufferPage* p = pDisplay ? pDisplay->GetBackPage() : nullptr;
  return p ? p->GetSurface() : nullptr;
}

// One surface stands for the whole set. That holds because CreateMessageBoxStatics frees
// everything when one of the three cannot be made.
bool HasStatics() { return g_apMessageBoxStatics[0] || g_apMessageBoxStatics[1] || g_apMessageBoxStatics[2]; }

}  // namespace

// Starts again from default settings, so the font, colours and box must be set after this call,
// not before. A null page or text engine is refused before anything changes.
bool CTextDraw::Attach(CDirSurf* pPage, CFenText* pText) {
  if (!pPage || !pText) return false;
  *this = CTextDraw();
  m_pPage = pPage;
  m_nPageW = pPage->GetWidth();
  m_nPageH = pPage->GetHeight();
  m_pText = pText;
  m_sFont = "Arial";
  m_rc = RECT{0, 0, m_nPageW - 1, m_nPageH - 1};
  m_bAttached = true;
  return true;
}

void CTextDraw::SetFont(const char* pszName) {
  // Font names are kept to 255 characters.
  m_sFont = std::string(pszName ? pszName : "").substr(0, 255);
}

DWORD CTextDraw::GetColorRef() const { return ColorRef(m_aColor); }

bool CTextDraw::Draw(const char* pszText) {
  if (!m_bAttached) return false;
  return DrawShifted(pszText, 0, 0, GetColorRef());
}

// Shifts the box, then cuts it to the page, with right and bottom as the last pixel inside. On a
// page 800 wide, a box from 700 to 900 shifted by 10 becomes 710 to 799. A box wholly off the page
// comes out reversed, for example left 850 and right 799, which DrawShifted refuses.
RECT CTextDraw::GetDrawRect(int dx, int dy) const {
  RECT rc{m_rc.left + dx, m_rc.top + dy, m_rc.right + dx, m_rc.bottom + dy};
  rc.left = std::max<LONG>(rc.left, 0);
  rc.top = std::max<LONG>(rc.top, 0);
  rc.right = std::min<LONG>(rc.right, m_nPageW - 1);
  rc.bottom = std::min<LONG>(rc.bottom, m_nPageH - 1);
  return rc;
}

// The low two bits of the alignment are horizontal (0 left, 2 right) and bits 0xC vertical (0 top,
// 8 bottom); other values set neither flag of their pair. With m_nVertCenter at 0, an alignment of
// 0x22 gives right, top and no wrap: 0x8 | 0x1 | 0x10 = 0x19, before the options are added.
DWORD CTextDraw::GetDrawFlags() const {
  DWORD f = 0;
  const int h = m_nAlign & 3;
  if (h == 0) f |= kTextLeft;
  if (h == 2) f |= kTextRight;
  if (m_nVertCenter == 0) {
    const int v = m_nAlign & 0xC;
    if (v == 0) f |= kTextTop;
    if (v == 8) f |= kTextBottom;
  }
  if (m_nAlign & 0x20) f |= kTextNoWrap;
  if (m_nWrapOnChars) f |= kTextWrapChars;
  if (!m_nOption1) f |= kTextOption1Off;
  if (m_nOption2) f |= kTextOption2;
  return f;
}

bool CTextDraw::DrawShifted(const char* pszText, int dx, int dy, DWORD dwColor) {
  if (!m_bAttached || !pszText) return false;
  RECT rc = GetDrawRect(dx, dy);
  // Equal edges pass, because the box includes its last pixel and is then one pixel wide or high.
  if (rc.right < rc.left || rc.bottom < rc.top) return false;
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  return m_pText->DrawString(nullptr, nullptr, m_pPage, pszText, l, t, r, b, m_sFont.c_str(), 0, m_nSize * 64,
                             dwColor, m_nAlpha, m_nDx, m_nDy, ColorRef(m_aEffect), m_nEffectAlpha, 0,
                             GetDrawFlags(), 0);
}

bool CDrawStatic::Ready() const { return m_pDisplay && m_pDisplay->IsReady() && m_pDisplay->IsValid(); }

bool CDrawStatic::Attach(CDisplay* pDisplay, bool bColorKey, bool bUseStatics, bool bCopyBack) {
  m_bColorKey = bColorKey;
  m_bUseStatics = bUseStatics;
  m_bCopyBack = bCopyBack;
  m_pDisplay = pDisplay;
  m_bAlpha = false;
  m_nAlpha = 0;
  m_pTarget = nullptr;
  m_bSrcRect = m_bDestRect = false;
  m_bFastBlit = true;
  m_bFullPage = true;
  if (!Ready()) return false;
  if (bUseStatics) {
    CDirSurf* pBack = BackSurface(pDisplay);
    // CreateMessageBoxStatics keeps surfaces that exist, so a set made at another colour depth has
    // to be freed first to be made again at the current one. Testing the first is enough, as the
    // three are created together.
    if (g_apMessageBoxStatics[0] && pBack && g_apMessageBoxStatics[0]->GetDepth() != pBack->GetDepth())
      FreeMessageBoxStatics(pDisplay);
    if (!CreateMessageBoxStatics(pDisplay)) return false;
    if (bCopyBack) {
      CBufferPage* pWork = pDisplay->GetWorkPage();
      // The third surface receives the work page as it was at this moment.
      if (pWork && pWork->GetSurface()) g_apMessageBoxStatics[2]->BltAll(pWork->GetSurface());
    }
  }
  m_bDirty = true;
  m_bAttached = true;
  return true;
}

// A full page leaves the stored clip as it is. Otherwise a coordinate below 1 turns clipping off:
// SetClip(false, 0, 0, 800, 600) makes a windowed Present copy the entire back page, not a clipped
// part.
void CDrawStatic::SetClip(bool bFullPage, int nLeft, int nTop, int nRight, int nBottom) {
  m_bFullPage = bFullPage;
  if (bFullPage) return;
  m_bClip = nLeft >= 1 && nTop >= 1 && nRight >= 1 && nBottom >= 1;
  if (m_bClip) m_rcClip = RECT{nLeft, nTop, nRight, nBottom};
}

bool CDrawStatic::Blit(int x, int y, CDirSurf* pSource, bool bCopyMask) {
  if (!m_bAttached || !Ready() || !pSource) return false;
  CDirSurf* pTarget = m_pTarget ? m_pTarget : BackSurface(m_pDisplay);
  if (!pTarget) return false;
  RECT rs = m_bSrcRect ? m_rcSrc : RECT{0, 0, pSource->GetWidth(), pSource->GetHeight()};
  // Without a destination rectangle, the source's own offset is added to x and y. A source
  // rectangle from 10 to 50 drawn at x = 100 lands at 110 to 150, not at 100.
  RECT rd = m_bDestRect ? m_rcDest : RECT{rs.left + x, rs.top + y, rs.right + x, rs.bottom + y};
  // Faces and captures may reach past the target's edge: an unscaled copy is cut to the target
  // (and its source with it) rather than refused.
  if (rd.right - rd.left == rs.right - rs.left && rd.bottom - rd.top == rs.bottom - rs.top) {
    // A picture 100 wide at x = -30 covers -30 to 70. The left cut is 30, so the target becomes 0
    // to 70 and the source 30 to 100. A scaled copy skips this, because a pixel cut from the
    // target would not match one pixel of the source.
    const LONG cl = std::max<LONG>(0, -rd.left), ct = std::max<LONG>(0, -rd.top);
    const LONG cr = std::max<LONG>(0, rd.right - pTarget->GetWidth()),
               cb = std::max<LONG>(0, rd.bottom - pTarget->GetHeight());
    rd = RECT{rd.left + cl, rd.top + ct, rd.right - cr, rd.bottom - cb};
    rs = RECT{rs.left + cl, rs.top + ct, rs.right - cr, rs.bottom - cb};
    // Lying wholly outside the target counts as success, and the dirty mark stays as it was.
    if (rd.right <= rd.left || rd.bottom <= rd.top) return true;
  }
  // The first mode that applies wins: mask copy, then alpha, then fast blit, then the plain blit.
  // The colour key matters only to the last two.
  if (bCopyMask) {
    pTarget->CopyRectWithMask(&rd, pSource, &rs);
  } else if (m_bAlpha) {
    pTarget->BltAlpha(&rd, pSource, &rs, m_nAlpha, nullptr);
  } else if (m_bFastBlit) {
    // BltFast takes just a corner and cannot stretch, so a destination of another size needs
    // m_bFastBlit off. Attach turns it on.
    DWORD f = DDBLTFAST_WAIT | (m_bColorKey ? DDBLTFAST_SRCCOLORKEY : 0);
    pTarget->BltFastSecondary(rd.left, rd.top, pSource, &rs, f);
    pTarget->BltFast(rd.left, rd.top, pSource, &rs, f);
  } else {
    DWORD f = DDBLT_WAIT | (m_bColorKey ? DDBLT_KEYSRC : 0);
    if (pTarget->UseSecondary()) pTarget->BltSecondary(&rd, pSource, &rs, f, nullptr);
    pTarget->Blt(&rd, pSource, &rs, f, nullptr);
  }
  m_bDirty = true;
  return true;
}

bool CDrawStatic::DrawFrame(int x, int y, CImageSet* pSet, int nIndex) {
  if (!pSet || nIndex < pSet->GetFirst() || nIndex > pSet->GetLast()) return false;
  CImageFrame* pFrame = pSet->GetFrame(nIndex);
  if (!pFrame || !pFrame->GetSurface()) return false;
  return Blit(x, y, pFrame->GetSurface(), false);
}

bool CDrawStatic::DrawFrameCentred(int x, int y, CImageSet* pSet, int nIndex) {
  if (!pSet || nIndex < pSet->GetFirst() || nIndex > pSet->GetLast()) return false;
  CImageFrame* pFrame = pSet->GetFrame(nIndex);
  if (!pFrame || !pFrame->GetSurface()) return false;
  CDirSurf* s = pFrame->GetSurface();
  // Halves are rounded down: a picture 101 wide centred on 400 starts at 350 and ends at 450.
  return Blit(x - s->GetWidth() / 2, y - s->GetHeight() / 2, s, false);
}

// The common end of the three public text calls. Each text gets its own CTextDraw, so no setting
// carries over to the next. A null colour or a negative alignment keeps the CTextDraw default.
bool CDrawStatic::DrawTextWith(CDirSurf* pSurface, const char* pszText, RECT rc, int nSize, int nShadowDx,
                               int nShadowDy, const char* pszFont, CFenText* pText, int nOpacity,
                               int nShadowOpacity, const int* pColor, const int* pShadow, int nAlign) {
  if (!m_bAttached) return false;
  // No pause before each text: a screen of many texts would lose frames for nothing.
  CTextDraw td;
  if (!td.Attach(pSurface, pText)) return false;
  // Must follow td.Attach, which sets Arial; a missing or empty font name becomes Comic Sans MS
  // here.
  td.SetFont(pszFont && *pszFont ? pszFont : "Comic Sans MS");
  td.SetSize(nSize);
  td.SetRect(rc.left, rc.top, rc.right, rc.bottom);
  td.SetAlpha(nOpacity);
  td.SetEffectAlpha(nShadowOpacity);
  td.SetOffset(nShadowDx, nShadowDy);
  if (pColor) td.SetColor(pColor[0], pColor[1], pColor[2]);
  if (pShadow) td.SetEffectColor(pShadow[0], pShadow[1], pShadow[2]);
  if (nAlign >= 0) td.SetAlign(nAlign);
  return td.Draw(pszText);
}

bool CDrawStatic::DrawText(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight,
                           int nBottom, int nSize, int nShadowDx, int nShadowDy, const char* pszFont,
                           CFenText* pText, int nOpacity, int nShadowOpacity) {
  return DrawTextWith(pSurface, pszText, RECT{nLeft, nTop, nRight, nBottom}, nSize, nShadowDx, nShadowDy,
                      pszFont, pText, nOpacity, nShadowOpacity, nullptr, nullptr, -1);
}

bool CDrawStatic::DrawTextColored(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight,
                                  int nBottom, int nSize, int nShadowDx, int nShadowDy, const char* pszFont,
                                  CFenText* pText, int nOpacity, int nShadowOpacity, int r, int g, int b,
                                  int nAlign) {
  const int c[3] = {r, g, b};
  return DrawTextWith(pSurface, pszText, RECT{nLeft, nTop, nRight, nBottom}, nSize, nShadowDx, nShadowDy,
                      pszFont, pText, nOpacity, nShadowOpacity, c, nullptr, nAlign);
}

bool CDrawStatic::DrawTextColoredEx(CDirSurf* pSurface, const char* pszText, int nLeft, int nTop, int nRight,
                                    int nBottom, int nSize, int nShadowDx, int nShadowDy, const char* pszFont,
                                    CFenText* pText, int nOpacity, int nShadowOpacity, int r, int g, int b,
                                    int sr, int sg, int sb, int nAlign) {
  const int c[3] = {r, g, b}, s[3] = {sr, sg, sb};
  return DrawTextWith(pSurface, pszText, RECT{nLeft, nTop, nRight, nBottom}, nSize, nShadowDx, nShadowDy,
                      pszFont, pText, nOpacity, nShadowOpacity, c, s, nAlign);
}

bool CDrawStatic::Darken(CDirSurf* pSurface, int nPercent) {
  if (!m_bAttached || !pSurface) return false;
  return pSurface->ScaleBrightness(nPercent, nullptr);
}

bool CDrawStatic::Present(bool bForce) {
  if (!m_bAttached) return false;
  if (!m_bDirty && !bForce) return false;
  // A forced present drops the narrowed area, so the full clip rectangle is copied.
  if (bForce) m_bNarrow = false;
  if (!Ready()) return false;
  CKilnGame* pEngine = m_pDisplay->GetEngine();
  // A full-screen display flips whole pages; a window gets the changed part copied.
  const bool bWholePages = pEngine && !pEngine->HasFlag(kKilnWindowed);
  // Attach sets m_bFullPage, so even a window flips whole pages until SetClip is called with
  // bFullPage false.
  if (bWholePages || m_bFullPage) {
    m_pDisplay->RestoreWorkPage();
    m_pDisplay->GetScreenPage()->Flip();
  } else {
    CDirSurf* pScreen = m_pDisplay->GetScreenPage()->GetSurface();
    CDirSurf* pBack = BackSurface(m_pDisplay);
    if (!pScreen || !pBack) return false;
    if (m_bClip) {
      // Copies the overlap of the clip and the narrowed area: a clip from 100 to 500 narrowed to
      // 300 to 700 copies 300 to 500. When they do not meet, nothing is copied, but the call still
      // succeeds and clears the dirty mark.
      RECT rc = m_rcClip;
      if (m_bNarrow) {
        rc.left = std::max(rc.left, m_rcNarrow.left);
        rc.top = std::max(rc.top, m_rcNarrow.top);
        rc.right = std::min(rc.right, m_rcNarrow.right);
        rc.bottom = std::min(rc.bottom, m_rcNarrow.bottom);
      }
      if (rc.right > rc.left && rc.bottom > rc.top) {
        if (pScreen->UseSecondary()) pScreen->BltSecondary(&rc, pBack, &rc, DDBLT_WAIT, nullptr);
        pScreen->Blt(&rc, pBack, &rc, DDBLT_WAIT, nullptr);
      }
    } else {
      pScreen->BltFastSecondary(0, 0, pBack, nullptr, DDBLTFAST_WAIT);
      pScreen->BltFast(0, 0, pBack, nullptr, DDBLTFAST_WAIT);
    }
  }
  m_bDirty = false;
  // Narrowing holds for one present only.
  m_bNarrow = false;
  return true;
}

bool CreateMessageBoxStatics(CDisplay* pDisplay) {
  // An existing set is kept whatever its size or depth; Attach does the depth check before it
  // calls here.
  if (HasStatics()) return true;
  CDDrawMgr* pMgr = DDrawOf(pDisplay);
  CDirSurf* pBack = BackSurface(pDisplay);
  if (!pMgr || !pBack) return false;
  for (int i = 0; i < 3; ++i) {
    // The first two get the engine's transparent colour as their key. The third holds a copy of a
    // whole page, so it has none.
    const DWORD dwKey = i < 2 ? GetKilnTransparentColor() : CDirSurf::kNoColorKeyValue;
    g_apMessageBoxStatics[i] =
        pMgr->CreateSurfaceSys(pBack->GetWidth(), pBack->GetHeight(), pBack->GetDepth(), 0, dwKey);
    if (!g_apMessageBoxStatics[i]) {
      // A partial set must not stay behind, since HasStatics would take it for a complete one and
      // the next call would return true.
      FreeMessageBoxStatics(pDisplay);
      return false;
    }
  }
  return true;
}

void FreeMessageBoxStatics(CDisplay* pDisplay) {
  CDDrawMgr* pMgr = DDrawOf(pDisplay);
  for (CDirSurf*& p : g_apMessageBoxStatics) {
    if (p && pMgr) pMgr->DeleteSurface(p);
    // Cleared so that HasStatics reports none and the next create builds a new set.
    p = nullptr;
  }
}

// Tries each surface even after one has failed. Empty slots are skipped, so it returns true when
// there are no surfaces.
bool RestoreMessageBoxStatics() {
  bool bOk = true;
  for (CDirSurf* p : g_apMessageBoxStatics)
    if (p && FAILED(p->Restore())) bOk = false;
  return bOk;
}

bool RecreateMessageBoxStatics(CDisplay* pDisplay) {
  // The pointers are forgotten without deleting the surfaces, because CreateMessageBoxStatics does
  // nothing while one is still set.
  for (CDirSurf*& p : g_apMessageBoxStatics) p = nullptr;
  return CreateMessageBoxStatics(pDisplay);
}

// Gives each pixel whose three channels lie within the low and high bounds, both included, an
// alpha worked out from its colour; other pixels keep theirs. Each channel is multiplied, offset
// and divided, and the alpha is the mean of the three.
bool ApplyColorRangeAlpha(fenkit::CKitImage* pImage, int mr, int mg, int mb, int ar, int ag, int ab, int dr,
                          int dg, int db, int lr, int lg, int lb, int hr, int hg, int hb, int x0, int y0,
                          int x1, int y1) {
  if (!pImage || !pImage->IsValid() || !pImage->HasAlpha()) return false;
  // A zero divisor has no meaning here; refuse it rather than divide by it.
  if (dr == 0 || dg == 0 || db == 0) return false;
  const int w = pImage->GetWidth(), h = pImage->GetHeight();
  // Both corners are included and pulled inside the picture: with a width of 64, x1 = 100 becomes
  // 63. Corners given in reverse order change nothing, as the loops do not run.
  x0 = std::clamp(x0, 0, w - 1), x1 = std::clamp(x1, 0, w - 1);
  y0 = std::clamp(y0, 0, h - 1), y1 = std::clamp(y1, 0, h - 1);
  for (int y = y0; y <= y1; ++y) {
    // The caller's y counts from the top, so in a picture 64 high y = 0 is row 63.
    const int row = h - 1 - y;  // the kit keeps rows from the bottom
    for (int x = x0; x <= x1; ++x) {
      fenkit::KITRGB c = pImage->GetPixel(x, row);
      if (c.r < lr || c.r > hr || c.g < lg || c.g > hg || c.b < lb || c.b > hb) continue;
      // With multipliers of -1, offsets of 255 and divisors of 1, black gives 765 / 3 = 255 and
      // white gives 0. Each channel's division drops its remainder before the sum, and results
      // outside 0..255 are clamped.
      long a = (static_cast<long>(c.r) * mr + ar) / dr + (static_cast<long>(c.g) * mg + ag) / dg +
               (static_cast<long>(c.b) * mb + ab) / db;
      pImage->SetAlpha(x, row, static_cast<uint8_t>(std::clamp(a / 3, 0L, 255L)));
    }
  }
  return true;
}
