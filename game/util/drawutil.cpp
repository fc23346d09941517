#include "game/util/drawutil.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/text/fentext.h"
#include "game/core/kilnseam.h"
#include "game/text/textdraw.h"
#include "platform/video/imagekit.h"

namespace {

CDirSurf* SurfaceOf(CImageFrame* p) { return p ? p->GetSurface() : nullptr; }

CDisplay* GameDisplay() {
  CKilnGame* pEngine = g_KilnSeam.GetEngine();
  return pEngine ? pEngine->GetDisplay() : nullptr;
}

CDirSurf* PageSurface(CBufferPage* pPage) { return pPage ? pPage->GetSurface() : nullptr; }

CDirSurf* BackSurface() {
  CDisplay* p = GameDisplay();
  return p ? PageSurface(p->GetBackPage()) : nullptr;
}

CDirSurf* WorkSurface() {
  CDisplay* p = GameDisplay();
  return p ? PageSurface(p->GetWorkPage()) : nullptr;
}

// Cuts the source rectangle to the source and the copy placed at (x, y) to the target, moving the
// other side along; false when nothing is left.
bool ClipCopy(CDirSurf* pDst, CDirSurf* pSrc, int64_t& x, int64_t& y, RECT& rs) {
  int64_t l = rs.left, t = rs.top, r = rs.right, b = rs.bottom;
  const int64_t cutLeft = std::max<int64_t>({0, -l, -x}), cutTop = std::max<int64_t>({0, -t, -y});
  l += cutLeft, x += cutLeft;
  t += cutTop, y += cutTop;
  r = std::min<int64_t>({r, pSrc->GetWidth(), l + (pDst->GetWidth() - x)});
  b = std::min<int64_t>({b, pSrc->GetHeight(), t + (pDst->GetHeight() - y)});
  if (r <= l || b <= t) return false;
  rs = RECT{static_cast<LONG>(l), static_cast<LONG>(t), static_cast<LONG>(r), static_cast<LONG>(b)};
  return true;
}

// The surface blit of the engine: into the secondary copy first (a masked target keeps its copy
// as it is), then into the surface. A copy cut away entirely draws nothing and succeeds.
bool BlitCut(CDirSurf* pDst, int64_t nX, int64_t nY, CDirSurf* pSrc, RECT rs, bool bKeyed) {
  if (!pDst || !pSrc) return false;
  if (!ClipCopy(pDst, pSrc, nX, nY, rs)) return true;
  const int x = static_cast<int>(nX), y = static_cast<int>(nY);
  const DWORD dwFlags = DDBLTFAST_WAIT | (bKeyed ? DDBLTFAST_SRCCOLORKEY : 0);
  if (pDst->UseSecondary() && !pDst->HasAlphaMask()) {
    RECT s = rs;
    pDst->BltFastSecondary(x, y, pSrc, &s, dwFlags);
  }
  return SUCCEEDED(pDst->BltFast(x, y, pSrc, &rs, dwFlags));
}

bool BlitFrame(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y, bool bKeyed) {
  CDirSurf* pSrc = SurfaceOf(pFrame);
  if (!pSrc) return false;
  return BlitCut(SurfaceOf(pTarget), int64_t{x} - pFrame->GetHotX(), int64_t{y} - pFrame->GetHotY(), pSrc,
                 pSrc->GetFullRect(), bKeyed);
}

bool MakeOpaque(CDirSurf* p) { return p->GetAlphaMask() ? p->FillAlphaMask(255) : p->CreateAlphaMask(255); }

bool SameSize(CDirSurf* a, CDirSurf* b) {
  return a && b && a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight();
}

bool DrawStyled(fenkit::CKitImage* pImage, CDirSurf* pSurface, const char* pszText, const RECT& rc,
                const CFontStyle& s, DWORD dwColor, int nOpacity, DWORD dwEffectColor, int nLineSpacing) {
  int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
  // The fonts are loaded into the engine seam's text; the global one stays empty in the game.
  CFenText* pText = g_KilnSeam.GetText();
  if (!pText || !pText->IsInitialised()) pText = &g_FenText;
  return pText->DrawString(pImage, nullptr, pSurface, pszText, l, t, r, b, s.m_sFace.c_str(), s.m_nSize,
                              s.m_nSize2, dwColor, nOpacity, s.m_nEffectX, s.m_nEffectY, dwEffectColor,
                              s.m_nEffectOpacity, nLineSpacing, s.m_dwFlags, 0);
}

// A surface of the kit image with the image's alpha as its mask.
CDirSurf* SurfaceFromKit(CDDrawMgr* pMgr, const fenkit::CKitImage& img) {
  CDirSurf* p = pMgr->CreateSurfaceFromMemory(&img, kImageKit, 1, DDSCAPS_SYSTEMMEMORY, kNoColorKey);
  if (!p) return nullptr;
  const int w = img.GetWidth(), h = img.GetHeight();
  if (!p->GetAlphaMask() && !p->CreateAlphaMask(0)) {
    pMgr->DeleteSurface(p);
    return nullptr;
  }
  // The kit keeps its rows from the bottom, the mask from the top.
  for (int y = 0; y < h; ++y)
    std::memcpy(p->GetAlphaMask() + static_cast<size_t>(y) * w,
                img.GetAlphaBits() + static_cast<size_t>(h - 1 - y) * w, static_cast<size_t>(w));
  return p;
}

// Drawn over black, an edge pixel holds its colour already scaled by its coverage; blended by that
// coverage once more it would come out dark. Dividing by the alpha gives the colour back, so the
// soft text matches text drawn straight onto the target.
void Unpremultiply(fenkit::CKitImage& img) {
  const int w = img.GetWidth(), h = img.GetHeight();
  for (int y = 0; y < h; ++y) {
    uint8_t* p = img.GetBits(y);
    const uint8_t* a = img.GetAlphaBits() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x, p += 3) {
      const int nAlpha = a[x];
      if (nAlpha == 0 || nAlpha == 255) continue;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::min(255, (p[c] * 255 + nAlpha / 2) / nAlpha));
    }
  }
}

}  // namespace

bool DrawTextOnSurface(CImageFrame* pTarget, const char* pszText, const RECT& rc, const CFontStyle& style,
                       int nLineSpacing) {
  CDirSurf* pSurface = pTarget ? pTarget->GetSurface() : WorkSurface();
  if (!pSurface || !pszText) return false;
  return DrawStyled(nullptr, pSurface, pszText, rc, style, style.m_dwColor, style.m_nOpacity,
                    style.m_dwEffectColor, nLineSpacing);
}

bool DrawTextOnPages(const char* pszText, const RECT& rc, const char* pszFace, int nCharWidth,
                     int nCharHeight, DWORD dwColor, int nOpacity, int nShadowDx, int nShadowDy,
                     DWORD dwShadowColor, int nShadowOpacity, int nLineSpacing, DWORD dwFlags,
                     int nLetterSpacing) {
  CDirSurf* pBack = BackSurface();
  CDirSurf* pWork = WorkSurface();
  if (!pBack || !pWork) return false;
  for (CDirSurf* p : {pBack, pWork})
    DrawTextInRect(p, pszText, &rc, pszFace, nCharWidth, nCharHeight, dwColor, nOpacity, nShadowDx, nShadowDy,
                   dwShadowColor, nShadowOpacity, nLineSpacing, dwFlags, nLetterSpacing);
  return true;
}

bool DrawTextOnSurfaceAlpha(const char* pszText, CImageFrame* pTarget, const CFontStyle& style) {
  CDirSurf* pSurface = SurfaceOf(pTarget);
  if (!pszText || !pSurface || !pSurface->GetMgr()) return false;
  if (!MakeOpaque(pSurface)) return false;
  const int w = pSurface->GetWidth(), h = pSurface->GetHeight();
  fenkit::CKitImage img;
  if (!img.Create(w, h) || !img.AlphaCreate(255)) return false;
  const RECT rc{0, 0, w - 1, h - 1};
  // White on black gives the coverage of text and shadow, the shadow at its own opacity.
  DrawStyled(&img, nullptr, pszText, rc, style, 0xFFFFFF, 255, 0xFFFFFF, 0);
  ApplyColorRangeAlpha(&img, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, w - 1, h - 1);
  for (int y = 0; y < h; ++y) std::memset(img.GetBits(y), 0, static_cast<size_t>(w) * 3);
  DrawStyled(&img, nullptr, pszText, rc, style, style.m_dwColor, style.m_nOpacity, style.m_dwEffectColor, 0);
  Unpremultiply(img);
  CDDrawMgr* pMgr = pSurface->GetMgr();
  CDirSurf* pWork = SurfaceFromKit(pMgr, img);
  if (!pWork) return false;
  RECT rd = pSurface->GetFullRect(), rs = pWork->GetFullRect();
  const bool bOk = pSurface->BltAlpha(&rd, pWork, &rs, 0, nullptr);
  pMgr->DeleteSurface(pWork);
  return bOk;
}

bool BlitImage(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y) {
  return BlitFrame(pTarget, pFrame, x, y, false);
}

bool BlitImageTransparent(CImageFrame* pTarget, CImageFrame* pFrame, int x, int y) {
  return BlitFrame(pTarget, pFrame, x, y, true);
}

bool BlitSurface(CImageFrame* pTarget, int x, int y, CImageFrame* pSource, const RECT* prcSource) {
  CDirSurf* pSrc = SurfaceOf(pSource);
  if (!pSrc) return false;
  return BlitCut(SurfaceOf(pTarget), x, y, pSrc, prcSource ? *prcSource : pSrc->GetFullRect(), false);
}

bool BlitToPages(CImageFrame* pSource, const RECT& rc) {
  CDirSurf* pSrc = SurfaceOf(pSource);
  CDirSurf* pBack = BackSurface();
  CDirSurf* pWork = WorkSurface();
  if (!pSrc || !pBack || !pWork) return false;
  const bool bBack = BlitCut(pBack, rc.left, rc.top, pSrc, rc, false);
  const bool bWork = BlitCut(pWork, rc.left, rc.top, pSrc, rc, false);
  return bBack && bWork;
}

bool CopySurface(CImageFrame* pTarget, CImageFrame* pSource, bool bBlend, bool bMask) {
  CDirSurf* pDst = SurfaceOf(pTarget);
  CDirSurf* pSrc = SurfaceOf(pSource);
  if (!SameSize(pDst, pSrc) || pDst == pSrc) return false;
  if (bMask && !MakeOpaque(pDst)) return false;
  RECT rd = pDst->GetFullRect(), rs = pSrc->GetFullRect();
  if (bBlend) return pDst->BltAlpha(&rd, pSrc, &rs, 0, nullptr);
  if (!pSrc->GetAlphaMask()) {
    // An opaque source leaves an opaque twin.
    if (pDst->GetAlphaMask()) pDst->FillAlphaMask(255);
    return BlitCut(pDst, 0, 0, pSrc, rs, false);
  }
  if (!pDst->GetAlphaMask() && !pDst->CreateAlphaMask(0)) return false;
  const bool bSecondary = pDst->UseSecondary();
  if (!pDst->CopyRectWithMask(&rd, pSrc, &rs)) return false;
  if (bSecondary) pDst->UpdateFromSecondary(&rd);
  // Asked to be opaque, the copy keeps the colours and not the source's alpha.
  if (bMask) pDst->FillAlphaMask(255);
  return true;
}

bool CopySurfaceBlend(CImageFrame* pTarget, CImageFrame* pSource, bool bBlend) {
  return CopySurface(pTarget, pSource, bBlend, bBlend);
}

bool DrawSetFrameOnPages(const char* pszSet, int nFrame, int x, int y, bool bKeyed) {
  CKilnGame* pEngine = g_KilnSeam.GetEngine();
  CResourceSets* pSets = pEngine ? pEngine->GetImageSets() : nullptr;
  CImageSet* pSet = pSets && pszSet ? pSets->Find(pszSet) : nullptr;
  return DrawFrameOnPages(pSet ? pSet->GetFrame(nFrame) : nullptr, x, y, bKeyed);
}

bool DrawFrameOnPages(CImageFrame* pFrame, int x, int y, bool bKeyed) {
  CDirSurf* pSrc = SurfaceOf(pFrame);
  CDirSurf* pBack = BackSurface();
  CDirSurf* pWork = WorkSurface();
  if (!pSrc || !pBack || !pWork) return false;
  const int64_t l = int64_t{x} - pFrame->GetHotX(), t = int64_t{y} - pFrame->GetHotY();
  const bool bBack = BlitCut(pBack, l, t, pSrc, pSrc->GetFullRect(), bKeyed);
  const bool bWork = BlitCut(pWork, l, t, pSrc, pSrc->GetFullRect(), bKeyed);
  return bBack && bWork;
}
