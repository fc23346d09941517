// Software drawing on surfaces: masked and alpha blends, additive drawing, brightness, recolouring.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/libs/DDrawMgr/blendrows.h"
#include "engine/libs/DDrawMgr/blitlevel.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"

namespace {

// Rows read back during a blend are copied here first; window thread only.
BYTE g_abRowBuf1[kBlitRowBufferBytes];
BYTE g_abRowBuf2[kBlitRowBufferBytes];

// Other covers any display that is neither 5-5-5 nor 5-6-5. It matters only for 16-bit surfaces,
// where every blend below refuses it; at 24 and 32 bits the value is ignored.
enum class Layout16 { Other, L555, L565 };

Layout16 Current16() {
  if (IsLayout555()) return Layout16::L555;
  if (IsLayout565()) return Layout16::L565;
  return Layout16::Other;
}

// The offsets are widened to ptrdiff_t before multiplying, so a large row times its pitch cannot
// overflow an int. The point must already lie inside the surface, since nothing is checked here.
inline BYTE* PixelAt(BYTE* pBits, int nPitch, int x, int y, int nBytes) {
  return pBits + static_cast<ptrdiff_t>(y) * nPitch + static_cast<ptrdiff_t>(x) * nBytes;
}

// A locked pair of surfaces, unlocked when it goes.
class LockPair {
 public:
  // The destination is locked first, and a failure there leaves both pointers null and the source
  // untouched. A null pSrc asks for the destination alone, as ScaleBrightness does when it works
  // in place.
  LockPair(CDirSurf* pDest, IDirectDrawSurface3* pDestSurface, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface)
      : m_pDestSurface(pDestSurface), m_pSrcSurface(pSrcSurface) {
    m_pDst = pDest->LockSurface(pDestSurface, nullptr);
    if (!m_pDst) return;
    m_nDstPitch = pDest->GetLockPitch();
    if (pSrc) {
      m_pSrc = pSrc->LockSurface(pSrcSurface, nullptr);
      m_nSrcPitch = pSrc->GetLockPitch();
    }
  }
  // Only locks that succeeded are released, so a pair whose source failed still gives back its
  // destination. Callers can therefore return from any point while the pair is alive.
  ~LockPair() {
    if (m_pSrc) m_pSrcSurface->Unlock(nullptr);
    if (m_pDst) m_pDestSurface->Unlock(nullptr);
  }
  // Must be asked before the pointers are used. Work in place passes false, because a null source
  // is then expected and not a failure.
  bool Ok(bool bNeedSource) const { return m_pDst && (!bNeedSource || m_pSrc); }
  BYTE* m_pDst = nullptr;
  BYTE* m_pSrc = nullptr;
  int m_nDstPitch = 0;
  int m_nSrcPitch = 0;

 private:
  IDirectDrawSurface3* m_pDestSurface;
  IDirectDrawSurface3* m_pSrcSurface;
};

// Blends read from the secondary surface when the source has one. This is why RecolorChain has to
// fill a scratch's secondary as well as its main surface.
IDirectDrawSurface3* SourceLockSurface(CDirSurf* pSrc) {
  return pSrc->GetSecondary() ? pSrc->GetSecondary() : pSrc->GetSurface();
}

// Runs the masked routine of the current table over one checked rectangle.
bool RunMaskRoutine(CDirSurf* pDest, IDirectDrawSurface3* pDestSurface, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                    const RECT& rd, const RECT& rs, int nTransparency) {
  if (!pSrc->GetAlphaMask()) return false;
  const int nDepth = pDest->GetDepth();
  const int w = rd.right - rd.left, h = rd.bottom - rd.top;
  // Zero transparency picks the plain mask entry; any other value picks the entry that also weighs
  // the whole image by nOpacity.
  const bool bOpacity = nTransparency != 0;
  int nEntry;
  switch (nDepth) {
    case 32:
      nEntry = bOpacity ? kBlit32Opacity : kBlit32Mask;
      break;
    case 24:
      nEntry = bOpacity ? kBlit24Opacity : kBlit24Mask;
      // The row buffers have a fixed size, so a 24-bit row of three bytes a pixel that would not
      // fit is refused before anything is locked.
      if (w * 3 > kBlitRowBufferBytes) return false;
      break;
    case 16:
      switch (Current16()) {
        case Layout16::L555:
          nEntry = bOpacity ? kBlit555Opacity : kBlit555Mask;
          break;
        case Layout16::L565:
          nEntry = bOpacity ? kBlit565Opacity : kBlit565Mask;
          break;
        default:
          return false;
      }
      break;
    default:
      return false;
  }
  // Depth, layout and row width are settled before this point, so an unsupported format never
  // costs a lock.
  LockPair lk(pDest, pDestSurface, pSrc, pSrcSurface);
  if (!lk.Ok(true)) return false;
  // An empty rectangle counts as drawn, and the row routines never see a zero width or height.
  if (w == 0 || h == 0) return true;
  const int nBytes = pDest->GetBytesPerPixel();
  BlitArgs a;
  a.pDst = PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top, nBytes);
  a.nDstPitch = lk.m_nDstPitch;
  a.pSrc = PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top, nBytes);
  a.nSrcPitch = lk.m_nSrcPitch;
  a.nWidth = w;
  a.nHeight = h;
  // Transparency is turned into its opposite: 55 becomes an opacity of 200. The callers have
  // already limited nTransparency to 0 through 254.
  a.nOpacity = 255 - nTransparency;
  // The mask holds one byte a pixel in rows exactly as wide as the source, without the padding a
  // surface pitch may have. For a source 64 wide, left 5 and top 2 start at byte 2 * 64 + 5 = 133.
  a.pMask = pSrc->GetAlphaMask() + static_cast<size_t>(rs.top) * pSrc->GetWidth() + rs.left;
  // After the w mask bytes of a row this many are stepped over to reach the next one: 54 when 10
  // pixels are drawn from a mask 64 wide.
  a.nMaskSkip = pSrc->GetWidth() - w;
  a.pRowBuf1 = g_abRowBuf1;
  a.pRowBuf2 = g_abRowBuf2;
  a.pRedTable = GetBlendTable(0);
  a.pGreenTable = GetBlendTable(1);
  a.pBlueTable = GetBlendTable(2);
  GetBlitTable()->apfn[nEntry](a);
  return true;
}

}  // namespace

// Gate for all two-surface drawing here. A null rectangle means the whole surface, and the outputs
// are written only on success, so callers must not read them after false.
bool CDirSurf::CheckRects(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, RECT* pOutDest, RECT* pOutSrc) const {
  if (!pSrc) return false;
  const RECT rd = pDestRect ? *pDestRect : m_rcFull;
  const RECT rs = pSrcRect ? *pSrcRect : pSrc->m_rcFull;
  // Nothing here stretches, so both rectangles must have the same width and height.
  if (rd.right - rd.left != rs.right - rs.left || rd.bottom - rd.top != rs.bottom - rs.top) return false;
  // Right and bottom are exclusive, so they may equal the surface size, and an empty rectangle
  // passes. Rectangles reaching outside are refused, not clipped.
  auto inside = [](const RECT& r, int w, int h) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right <= w && r.bottom <= h;
  };
  if (!inside(rd, GetWidth(), GetHeight()) || !inside(rs, pSrc->GetWidth(), pSrc->GetHeight())) return false;
  // Blends read and write the same layout: no conversion happens here.
  if (m_nDepth != pSrc->m_nDepth) return false;
  *pOutDest = rd;
  *pOutSrc = rs;
  return true;
}

// Draws between surfaces named by the caller, without recolouring. Unlike BltAlphaMasked it does
// not call UpdateFromSecondary, so that step stays with the caller.
bool CDirSurf::BltMasked(RECT* pDestRect, IDirectDrawSurface3* pDestSurface, CDirSurf* pSrc,
                         IDirectDrawSurface3* pSrcSurface, RECT* pSrcRect, int nTransparency) {
  // Full transparency succeeds before the source is looked at. At 16 bits everything from 248 up
  // counts as full, so 247 is the highest value that still draws; at other depths it is 254.
  if (nTransparency >= 255 || (m_nDepth == 16 && nTransparency >= 248)) return true;
  if (nTransparency < 0) return false;
  RECT rd, rs;
  if (!CheckRects(pDestRect, pSrc, pSrcRect, &rd, &rs) || !pSrc->GetAlphaMask()) return false;
  return RunMaskRoutine(this, pDestSurface, pSrc, pSrcSurface, rd, rs, nTransparency);
}

// Each table works on a copy: the source is copied to its scratch, that scratch to its own scratch
// for a second table, and so on, so pSrc keeps its colours. The result is pSrc itself for an empty
// chain, otherwise a surface owned by the one before it and overwritten by the next recolouring.
// The caller must rule out a null pSrc.
CDirSurf* CDirSurf::RecolorChain(CDirSurf* pSrc, const CRecolorTable* pChain) {
  CDirSurf* pCur = pSrc;
  for (const CRecolorTable* pTable = pChain; pTable; pTable = pTable->m_pNext) {
    pCur->EnsureScratch();
    CDirSurf* pScratch = pCur->GetScratch();
    // EnsureScratch returns true even when creation failed, so the pointer is what has to be
    // tested. The table is then skipped and the later ones still apply to the image reached so
    // far.
    if (!pScratch) continue;
    // The scratch follows a mask that came or went after it was made.
    if (pCur->GetAlphaMask() && !pScratch->GetAlphaMask()) pScratch->CreateAlphaMask(255);
    if (!pCur->GetAlphaMask() && pScratch->GetAlphaMask()) pScratch->FreeAlphaMask();
    // No source colour key is asked for in either copy, so pixels in the key colour are carried
    // over too and the scratch keeps nothing from its previous use.
    if (pScratch->GetSecondary()) pScratch->BltFastSecondary(0, 0, pCur, nullptr, DDBLTFAST_WAIT);
    pScratch->BltFast(0, 0, pCur, nullptr, DDBLTFAST_WAIT);
    // The masked routines read the mask of the surface they draw from, so the scratch needs the
    // current mask bytes and not just the fill value it was created with.
    if (pCur->GetAlphaMask()) pScratch->CopyRectWithMask(nullptr, pCur, nullptr);
    pCur = pScratch;
    // Recolor changes pixels in place, so it has to follow every copy into the scratch; a later
    // copy would bring the old colours back.
    pCur->Recolor(pTable);
  }
  return pCur;
}

// Makes the scratch once and keeps it for later calls. It is built in a local pointer and handed
// over only when complete, so a failed creation leaves m_pScratch null and the next call tries
// again.
bool CDirSurf::EnsureScratch() {
  if (m_pScratch) return true;
  auto p = std::make_unique<CDirSurf>();
  if (!p->CreateOfSize(m_pMgr, GetWidth(), GetHeight(), m_nDepth, DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN))
    return true;
  // The key is taken when the scratch is made, whereas RecolorChain compares the mask on every
  // use.
  if (m_bColorKey) p->SetColorKey(m_dwColorKey);
  if (m_pAlphaMask) p->CreateAlphaMask(255);
  m_pScratch = std::move(p);
  return true;
}

// This and BltAlpha pass a source to each other according to whether it has a mask. Each keeps the
// case the other gives away, so the calls cannot go round in a circle.
bool CDirSurf::BltAlphaMasked(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, int nTransparency,
                              const CRecolorTable* pChain) {
  if (!pSrc) return false;
  if (!pSrc->GetAlphaMask()) return BltAlpha(pDestRect, pSrc, pSrcRect, nTransparency, pChain);
  if (nTransparency >= 255 || (m_nDepth == 16 && nTransparency >= 248)) return true;
  if (nTransparency < 0) return false;
  // Recolouring copies the whole image for each table, so it waits until the transparency is known
  // to leave something visible.
  CDirSurf* pCur = RecolorChain(pSrc, pChain);
  RECT rd, rs;
  if (!CheckRects(pDestRect, pCur, pSrcRect, &rd, &rs)) return false;
  const bool bSecondary = UseSecondary();
  if (!RunMaskRoutine(this, GetDrawSurface(), pCur, SourceLockSurface(pCur), rd, rs, nTransparency)) return false;
  // RunMaskRoutine has dropped its locks by the time it returns, so the update runs on unlocked
  // surfaces and covers only the drawn rectangle.
  if (bSecondary) UpdateFromSecondary(&rd);
  return true;
}

bool CDirSurf::BltAlpha(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, int nTransparency, const CRecolorTable* pChain) {
  if (!pSrc) return false;
  if (pSrc->GetAlphaMask()) return BltAlphaMasked(pDestRect, pSrc, pSrcRect, nTransparency, pChain);
  if (nTransparency < 0) return false;
  CDirSurf* pCur = RecolorChain(pSrc, pChain);
  const bool b16 = m_nDepth == 16;
  if (nTransparency >= 255 || (b16 && nTransparency >= 248)) return true;
  RECT rd, rs;
  if (!CheckRects(pDestRect, pCur, pSrcRect, &rd, &rs)) return false;
  // At 16 bits 0 through 7 are treated as opaque and copied, so blending covers 8 through 247,
  // which gives levels 9 >> 3 = 1 up to 248 >> 3 = 31.
  if (nTransparency == 0 || (b16 && nTransparency <= 7)) {
    const DWORD dwFlags = pCur->HasColorKey() ? (DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT) : DDBLTFAST_WAIT;
    if (rd.left == rd.right || rd.top == rd.bottom) return true;
    // With a secondary in use the opaque copy goes to both surfaces, so no UpdateFromSecondary is
    // needed on this path. The return value reports the main surface only.
    if (UseSecondary()) BltFastSecondary(rd.left, rd.top, pCur, &rs, dwFlags);
    return SUCCEEDED(BltFast(rd.left, rd.top, pCur, &rs, dwFlags));
  }
  if (m_nDepth != 16 && m_nDepth != 24 && m_nDepth != 32) return false;
  const Layout16 layout = Current16();
  if (b16 && layout == Layout16::Other) return false;
  const bool bSecondary = UseSecondary();
  {
    LockPair lk(this, GetDrawSurface(), pCur, SourceLockSurface(pCur));
    if (!lk.Ok(true)) return false;
    const int w = rd.right - rd.left, h = rd.bottom - rd.top;
    const int nBytes = m_nBytesPerPixel;
    // The two weights add up to 256, so the shift by 8 yields a weighted mean that stays within a
    // byte. With transparency 127 both are 128, and source 200 over destination 100 gives (25600 +
    // 12800) >> 8 = 150.
    const int a = 255 - nTransparency, wt = nTransparency + 1;
    const bool bKey = pCur->HasColorKey();
    const DWORD dwKey = pCur->GetColorKey();
    if (b16) {
      // The tables' level (t + 1) >> 3, computed in place of looked up.
      for (int y = 0; y < h; ++y)
        AlphaRow16(PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top + y, 2),
                   PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top + y, 2), w, wt >> 3, bKey,
                   static_cast<WORD>(dwKey), layout == Layout16::L565);
    } else if (m_nDepth == 32) {
      for (int y = 0; y < h; ++y)
        AlphaRow32(PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top + y, 4),
                   PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top + y, 4), w, a, wt, bKey, dwKey);
    } else {
      // A 24-bit pixel has no fourth byte, so the key's top byte is dropped; left in, it could
      // keep the key from ever matching.
      const DWORD dwKey24 = dwKey & 0xFFFFFF;
      for (int y = 0; y < h; ++y) {
        BYTE* d = PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top + y, nBytes);
        const BYTE* s = PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top + y, nBytes);
        for (int x = 0; x < w; ++x, d += nBytes, s += nBytes) {
          if (bKey && (static_cast<DWORD>(s[0]) | (static_cast<DWORD>(s[1]) << 8) | (static_cast<DWORD>(s[2]) << 16)) == dwKey24)
            continue;
          d[0] = static_cast<BYTE>((s[0] * a + d[0] * wt) >> 8);
          d[1] = static_cast<BYTE>((s[1] * a + d[1] * wt) >> 8);
          d[2] = static_cast<BYTE>((s[2] * a + d[2] * wt) >> 8);
        }
      }
    }
  }
  // The inner block ends before this so that the lock pair is gone when the surfaces are updated.
  if (bSecondary) UpdateFromSecondary(&rd);
  return true;
}

// Neither colour key nor mask is consulted: a black source pixel adds nothing and so acts as
// transparent by itself.
bool CDirSurf::BltAdditive(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, const CRecolorTable* pChain) {
  if (!pSrc) return false;
  CDirSurf* pCur = RecolorChain(pSrc, pChain);
  RECT rd, rs;
  if (!CheckRects(pDestRect, pCur, pSrcRect, &rd, &rs)) return false;
  if (m_nDepth != 16 && m_nDepth != 24 && m_nDepth != 32) return false;
  const Layout16 layout = Current16();
  if (m_nDepth == 16 && layout == Layout16::Other) return false;
  const bool bSecondary = UseSecondary();
  {
    LockPair lk(this, GetDrawSurface(), pCur, SourceLockSurface(pCur));
    if (!lk.Ok(true)) return false;
    const int w = rd.right - rd.left, h = rd.bottom - rd.top;
    const int nBytes = m_nBytesPerPixel;
    for (int y = 0; y < h; ++y) {
      BYTE* d = PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top + y, nBytes);
      const BYTE* s = PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top + y, nBytes);
      if (m_nDepth == 16) {
        AddRow16(d, s, w, layout == Layout16::L565);
      } else if (m_nDepth == 32) {
        AddRow32(d, s, w);
      } else {
        for (int x = 0; x < w; ++x, d += nBytes, s += nBytes) {
          // The sum is formed as an int and capped, so 200 + 100 gives 255; stored straight into a
          // byte it would wrap to 44.
          for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>(std::min(d[c] + s[c], 255));
        }
      }
    }
  }
  if (bSecondary) UpdateFromSecondary(&rd);
  return true;
}

// Darkens in place and can never brighten, as the factor is at most 32 of 32. A rectangle that
// does not fit is refused, not clipped.
bool CDirSurf::ScaleBrightness(int nPercent, RECT* pRect) {
  if (nPercent > 100 || nPercent < 0) return false;
  RECT r = m_rcFull;
  if (pRect) {
    r = *pRect;
    if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right > GetWidth() || r.bottom > GetHeight())
      return false;
  }
  if (m_nDepth != 16 && m_nDepth != 24 && m_nDepth != 32) return false;
  const Layout16 layout = Current16();
  if (m_nDepth == 16 && layout == Layout16::Other) return false;
  // 100 per cent would give level 33, past the last table level and past a byte: it keeps the pixels.
  const int f = std::min(nPercent * 33 / 100, 32);
  const bool bSecondary = UseSecondary();
  {
    LockPair lk(this, GetDrawSurface(), nullptr, nullptr);
    if (!lk.Ok(false)) return false;
    const int w = r.right - r.left;
    const int nBytes = m_nBytesPerPixel;
    const bool b565 = layout == Layout16::L565;
    for (int y = r.top; y < r.bottom; ++y) {
      BYTE* d = PixelAt(lk.m_pDst, lk.m_nDstPitch, r.left, y, nBytes);
      if (m_nDepth == 16) {
        ScaleRow16(d, w, f, b565);
      } else if (m_nDepth == 32) {
        ScaleRow32(d, w, f);
      } else {
        // 50 per cent gives f = 1650 / 100 = 16, and a byte of 200 becomes 16 * 200 >> 5 = 100.
        // From 97 per cent up f is already 32, which returns the byte unchanged.
        for (int x = 0; x < w; ++x, d += nBytes)
          for (int c = 0; c < 3; ++c) d[c] = static_cast<BYTE>((f * d[c]) >> 5);
      }
    }
  }
  if (bSecondary) UpdateFromSecondary(&r);
  return true;
}

// Works on the whole surface, in place. Depths other than 32 and other table kinds are left alone
// and still report success.
bool CDirSurf::Recolor(const CRecolorTable* pTable) {
  if (!pTable || m_nDepth != 32) return true;
  if (pTable->m_nKind != kRecolorRangeMap && pTable->m_nKind != kRecolorSelect) return true;
  BYTE* pBits = Lock(nullptr);
  if (!pBits) return false;
  const int nPitch = GetLockPitch();
  const int w = GetWidth(), h = GetHeight();
  const CRecolorTable& t = *pTable;
  // A zero divisor counts as 1, so the division below is always defined.
  const int nDivisor = t.m_wDivisor ? t.m_wDivisor : 1;
  for (int y = 0; y < h; ++y) {
    BYTE* p = pBits + static_cast<size_t>(y) * nPitch;
    for (int x = 0; x < w; ++x, p += 4) {
      // Pixels are stored blue, green, red, while the tables are indexed red, green, blue, hence
      // the crossed indices below. The fourth byte is never written.
      const int b = p[0], g = p[1], r = p[2];
      if (t.m_nKind == kRecolorRangeMap) {
        // The limits are inclusive and all three channels must lie within them; otherwise the
        // pixel keeps its colour.
        if (r < t.m_abLow[0] || r > t.m_abHigh[0] || g < t.m_abLow[1] || g > t.m_abHigh[1] || b < t.m_abLow[2] ||
            b > t.m_abHigh[2])
          continue;
        p[0] = t.m_abMap[2][b];
        p[1] = t.m_abMap[1][g];
        p[2] = t.m_abMap[0][r];
        continue;
      }
      // A channel with a zero selector must be zero in the pixel. Selectors 1, 0, 0 therefore
      // touch pure reds and black, while a red of 200 with a green of 1 is left alone.
      if ((r && !t.m_anSelect[0]) || (g && !t.m_anSelect[1]) || (b && !t.m_anSelect[2])) continue;
      // The selected channels are reduced to one intensity, which then scales the target colour.
      // With selectors 1, 0, 0 and divisor 1, a red of 200 gives 200; an added 100 is clamped to
      // 255, and a target channel of 128 comes out as 128 * 255 / 255 = 128.
      const int e = (t.m_anSelect[0] * r + t.m_anSelect[1] * g + t.m_anSelect[2] * b) / nDivisor;
      int v[3];
      for (int i = 0; i < 3; ++i) v[i] = std::clamp(e + t.m_anAdd[i], 0, 255);
      p[2] = static_cast<BYTE>(t.m_abColor[0] * v[0] / 255);
      p[1] = static_cast<BYTE>(t.m_abColor[1] * v[1] / 255);
      p[0] = static_cast<BYTE>(t.m_abColor[2] * v[2] / 255);
    }
  }
  m_pSurface->Unlock(nullptr);
  return true;
}

// Both surfaces must already have a mask; none is created here. Rows are copied with memcpy, so
// source and destination rows must not overlap.
bool CDirSurf::CopyRectWithMask(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect) {
  if (!pSrc || !m_pAlphaMask || !pSrc->GetAlphaMask()) return false;
  RECT rd, rs;
  if (!CheckRects(pDestRect, pSrc, pSrcRect, &rd, &rs)) return false;
  LockPair lk(this, GetDrawSurface(), pSrc, SourceLockSurface(pSrc));
  if (!lk.Ok(true)) return false;
  const int w = rd.right - rd.left, h = rd.bottom - rd.top;
  const int nBytes = m_nBytesPerPixel;
  for (int y = 0; y < h; ++y) {
    // Rows go one at a time because the two pitches may differ. The mask rows below are stepped by
    // surface width instead, as they carry no padding.
    std::memcpy(PixelAt(lk.m_pDst, lk.m_nDstPitch, rd.left, rd.top + y, nBytes),
                PixelAt(lk.m_pSrc, lk.m_nSrcPitch, rs.left, rs.top + y, nBytes), static_cast<size_t>(w) * nBytes);
    std::memcpy(m_pAlphaMask.get() + static_cast<size_t>(rd.top + y) * GetWidth() + rd.left,
                pSrc->GetAlphaMask() + static_cast<size_t>(rs.top + y) * pSrc->GetWidth() + rs.left, static_cast<size_t>(w));
  }
  return true;
}
