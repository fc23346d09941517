/*
 * Fills an image frame from memory, an archive item or a picture file, and draws it for a sprite
 * onto a page. A loaded frame holds either a display surface, taken over in TakeSurface, or a
 * run-length image in m_pRle; both give Draw the same size, hot spot and offsets. The Reload calls
 * act only on a lost surface, while the ForceReload calls build the picture again whether it was
 * lost or not. Draw turns the sprite's position into a clipped page rectangle, takes one of
 * several blit paths and notes the outcome in the sprite's drawn record.
 */
#include "engine/kiln/imageframe.h"

#include <algorithm>
#include <cstring>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/pidimage.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/sprite.h"
#include "engine/world/world.h"

namespace {
// Read at load time and not kept per frame, so a new colour reaches a keyed frame only when it is
// loaded or reloaded.
DWORD g_dwTransparentColor = 0;
DWORD g_dwDecoderType = 0;
}  // namespace

DWORD GetKilnTransparentColor() { return g_dwTransparentColor; }
void SetKilnTransparentColor(DWORD dwColor) { g_dwTransparentColor = dwColor; }
DWORD GetKilnDecoderType() { return g_dwDecoderType; }
void SetKilnDecoderType(DWORD dwType) { g_dwDecoderType = dwType; }

// A null engine gives a null manager, which CreateEmpty, LoadData and LoadFile turn into a failure
// before they touch the current picture.
static CDDrawMgr* MgrOf(CKilnGame* pEngine) { return pEngine ? pEngine->GetDDrawMgr() : nullptr; }

CImageFrame::CImageFrame(CKilnGame* pEngine, int nIndex) : CKilnBase(pEngine) { m_nId = nIndex; }

CImageFrame::~CImageFrame() { Unload(); }

// The surface goes back through the manager, while the run-length image is freed directly. Detach
// then clears the rest, so a second call finds nothing left to release.
void CImageFrame::Unload() {
  if (m_pSurface) {
    if (CDDrawMgr* pMgr = MgrOf(m_pEngine)) pMgr->DeleteSurface(m_pSurface);
  }
  m_pRle.reset();
  Detach();
}

void CImageFrame::Detach() {
  m_pSurface = nullptr;
  m_pRle.reset();  // owned memory of no display object: freed, not leaked
  // Width 0 is what IsValid and Draw test, so from here on the frame counts as having no picture.
  m_nWidth = m_nHeight = 0;
  m_nHotX = m_nHotY = 0;
  m_nOffsetX = m_nOffsetY = 0;
  m_dwPlainFlags = 0;
}

// Last step of each surface load. A null surface means creation failed, and the frame stays as the
// caller's Unload left it. The hot spot is the centre by integer division: a 33 by 20 picture gets
// (16, 10).
bool CImageFrame::TakeSurface(CDirSurf* pSurf, int, const void*, int) {
  if (!pSurf) return false;
  m_pSurface = pSurf;
  m_nWidth = pSurf->GetWidth();
  m_nHeight = pSurf->GetHeight();
  m_nHotX = m_nWidth / 2;
  m_nHotY = m_nHeight / 2;
  m_nOffsetX = m_nOffsetY = 0;
  // The source key flag is requested only for a surface that has a key. Draw uses these flags in
  // its plain path alone.
  m_dwPlainFlags = DDBLTFAST_WAIT | (pSurf->HasColorKey() ? DDBLTFAST_SRCCOLORKEY : 0);
  return true;
}

bool CImageFrame::CreateEmpty(int nWidth, int nHeight, bool bKeyed, bool bSystemMemory) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  if (!pMgr || nWidth <= 0 || nHeight <= 0) return false;
  Unload();
  const DWORD dwKey = bKeyed ? g_dwTransparentColor : kNoColorKey;
  CDirSurf* p = bSystemMemory ? pMgr->CreateSurfaceSys(nWidth, nHeight, 0, 0, dwKey)
                              : pMgr->CreateSurface(nWidth, nHeight, 0, 0, dwKey);
  if (p) p->Fill(0);
  return TakeSurface(p, 0, nullptr, 0);
}

bool CImageFrame::LoadData(const void* pData, int nKind, int nSize, bool bKeyed, bool bSystemMemory) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  // Kinds are accepted as one range, so a new kind has to lie between these two constants. A
  // refusal here still leaves the old picture in place; after Unload it is gone even if the load
  // fails.
  if (!pMgr || !pData || nSize <= 0 || nKind < kImageBmp || nKind > kImageRegistered) return false;
  Unload();
  const BYTE* p = static_cast<const BYTE*>(pData);
  // Builds a little-endian 32-bit value byte by byte, so the data needs no alignment. Bytes FC FF
  // FF FF give -4, which lets the offsets be negative.
  auto header32 = [p](int at) {
    return static_cast<int>(static_cast<DWORD>(p[at]) | static_cast<DWORD>(p[at + 1]) << 8 |
                            static_cast<DWORD>(p[at + 2]) << 16 | static_cast<DWORD>(p[at + 3]) << 24);
  };
  constexpr int kPidHeader = 32;
  // The size test must come first, because header32 checks no bounds. A shorter picture falls
  // through to the surface path.
  if (nKind == kImagePid && nSize >= kPidHeader && (header32(4) & 0x20)) {
    // Run-length pictures stay in their compact form and draw their runs themselves.
    auto pRle = std::make_unique<CPidImage>();
    if (!pRle->Parse(p, nSize, m_pEngine ? m_pEngine->GetScreenDepth() : 0)) return false;
    // Bit 0x40 of the same header word selects draw mode 2 as the starting mode; a sprite with
    // m_nRleUse set brings its own mode in Draw.
    if (header32(4) & 0x40) pRle->SetDrawMode(2, nullptr);
    m_nWidth = pRle->m_nWidth;
    m_nHeight = pRle->m_nHeight;
    m_nHotX = m_nWidth / 2;
    m_nHotY = m_nHeight / 2;
    m_nOffsetX = header32(16);
    m_nOffsetY = header32(20);
    m_pRle = std::move(pRle);
    return m_nWidth > 0;
  }
  if (nKind == kImageJpg || nKind == kImageJp2) bSystemMemory = true;
  const DWORD dwCaps = bSystemMemory ? DDSCAPS_SYSTEMMEMORY : 0;
  CDirSurf* pSurf = pMgr->CreateSurfaceFromMemory(pData, nKind, nSize, dwCaps, bKeyed ? g_dwTransparentColor : kNoColorKey);
  if (!TakeSurface(pSurf, nKind, pData, nSize)) return false;
  // TakeSurface has just zeroed the offsets, so the header's values must be written after it.
  if (nKind == kImagePid && nSize >= kPidHeader) {
    m_nOffsetX = header32(16);
    m_nOffsetY = header32(20);
  }
  return true;
}

bool CImageFrame::LoadFromItem(CRezItem* pItem, bool bKeyed) {
  if (!pItem) return false;
  const int nKind = ImageKindOfType(pItem->GetType());
  if (nKind == 0) return false;
  // Remembers whether the item was in memory before, so that only data loaded by this call is
  // released again.
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  if (!pData) return false;
  bool bOk = LoadData(pData, nKind, static_cast<int>(pItem->GetSize()), bKeyed, NameWantsSystemMemory(pItem->GetName()));
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CImageFrame::LoadFile(const char* pszPath, bool bKeyed) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  if (!pMgr || !pszPath) return false;
  Unload();
  return TakeSurface(pMgr->CreateSurfaceFromFile(pszPath, 0, bKeyed ? g_dwTransparentColor : kNoColorKey), 0, nullptr, 0);
}

// A frame without a surface, such as a run-length picture, has nothing to lose and reports
// success. For a lost surface, Restore brings back the memory but not the pixels, so these are
// read in again; if Restore fails, LoadData builds a new surface instead.
bool CImageFrame::ReloadData(const void* pData, int nKind, int nSize, bool bKeyed) {
  if (!m_pSurface || !m_pSurface->IsLost()) return true;
  if (!pData) return false;
  if (FAILED(m_pSurface->Restore())) return LoadData(pData, nKind, nSize, bKeyed, false);
  return m_pSurface->LoadMemory(MgrOf(m_pEngine), pData, nKind, nSize, bKeyed ? g_dwTransparentColor : kNoColorKey);
}

bool CImageFrame::ReloadItem(CRezItem* pItem, bool bKeyed) {
  // Tested here as well as in ReloadData, so that an intact frame costs no archive read.
  if (!m_pSurface || !m_pSurface->IsLost()) return true;
  if (!pItem || pItem->GetSize() == 0) return false;
  const int nKind = ImageKindOfType(pItem->GetType());
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  bool bOk = pData && ReloadData(pData, nKind, static_cast<int>(pItem->GetSize()), bKeyed);
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CImageFrame::ReloadFile(const char* pszPath, bool bKeyed) {
  if (!m_pSurface || !m_pSurface->IsLost()) return true;
  if (!pszPath) return false;
  if (FAILED(m_pSurface->Restore())) return LoadFile(pszPath, bKeyed);
  return m_pSurface->LoadFile(MgrOf(m_pEngine), pszPath, bKeyed ? g_dwTransparentColor : kNoColorKey);
}

bool CImageFrame::ForceReloadData(const void* pData, int nKind, int nSize, bool bKeyed) {
  if (!pData) return false;
  return LoadData(pData, nKind, nSize, bKeyed, false);
}

// LoadFromItem can return before LoadData reaches its own Unload, for instance on a null item;
// unloading first gives the old surface back in that case too.
bool CImageFrame::ForceReloadItem(CRezItem* pItem, bool bKeyed) {
  Unload();
  return LoadFromItem(pItem, bKeyed);
}

bool CImageFrame::ForceReloadFile(const char* pszPath, bool bKeyed) {
  Unload();
  return LoadFile(pszPath, bKeyed);
}

// Both frames need a surface, so run-length pictures can't take part. The sizes must match because
// the whole source goes to (0, 0) unscaled, and a mismatch is refused before the target is
// cleared. Without a key flag, transparent pixels are copied too.
bool CImageFrame::CopyFrom(const CImageFrame* pOther) {
  if (!pOther || !m_pSurface || !pOther->m_pSurface) return false;
  if (m_nWidth != pOther->m_nWidth || m_nHeight != pOther->m_nHeight) return false;
  m_pSurface->Fill(0);
  RECT rc = pOther->m_pSurface->GetFullRect();
  return SUCCEEDED(m_pSurface->BltFast(0, 0, pOther->m_pSurface, &rc, DDBLTFAST_WAIT));
}

void CImageFrame::FlipVertical() {
  if (m_pSurface) m_pSurface->FlipVertical();
}

namespace {
// One static block serves each mirrored blit; Draw clears it and sets dwSize before use, since
// DirectDraw expects the structure size there.
DDBLTFX& MirrorFx() {
  static DDBLTFX fx = {};
  return fx;
}

// Blink bookkeeping; true while the sprite is in its visible phase.
bool BlinkVisible(CSpriteBase* p) {
  // Each call spends the clock's elapsed time, so two draws in one tick advance the blink twice.
  // With period 400 and kDrawBlinkHalfHidden, the sprite shows for 400 and hides for 200. Time
  // beyond the countdown is dropped: 10 left and 25 elapsed flips the phase once and starts a full
  // new countdown.
  const int nElapsed = static_cast<int>(GetKilnClock().dwElapsed);
  if (nElapsed < p->m_nBlinkCountdown) {
    p->m_nBlinkCountdown -= nElapsed;
  } else {
    p->m_nBlinkCountdown = p->m_nBlinkPeriod;
    p->m_dwDrawFlags ^= kDrawBlinkVisible;
    if (!(p->m_dwDrawFlags & kDrawBlinkVisible) && (p->m_dwDrawFlags & kDrawBlinkHalfHidden))
      p->m_nBlinkCountdown = p->m_nBlinkPeriod / 2;
  }
  return (p->m_dwDrawFlags & kDrawBlinkVisible) != 0;
}
}  // namespace

void CImageFrame::Draw(CSpriteBase* pSprite, CDisplayPage* pPage) {
  if (!pSprite) return;
  CDrawnRecord& drawn = pSprite->m_drawn;
  // Marks the sprite as not drawn up front; the exits below leave it so, and only a successful
  // blit sets 0 at the end.
  drawn.nDrawn = -1;
  const DWORD dwDraw = pSprite->m_dwDrawFlags;
  if (dwDraw & kDrawHidden) return;
  // Comes before the page and picture tests, so the blink keeps time even when nothing can be
  // drawn, whereas a hidden sprite's blink stands still.
  if ((dwDraw & kDrawBlink) && !BlinkVisible(pSprite)) return;
  if (!pPage || !pPage->GetSurface() || (!m_pSurface && !m_pRle) || m_nWidth <= 0) return;

  const bool bMirrorX = (dwDraw & kDrawMirrorX) != 0;
  const bool bMirrorY = (dwDraw & kDrawMirrorY) != 0;
  // World sprites are placed in plane pixels: the main plane's view takes them to the screen.
  int nX = pSprite->m_nX, nY = pSprite->m_nY;
  const CWorld* pWorld =
      pSprite->HasFlags(kSprWorld) && pSprite->GetEngine() ? pSprite->GetEngine()->GetWorld() : nullptr;
  // False for a sprite without kSprWorld, an engine or a world; its position then counts as page
  // pixels and its own clip rectangle applies.
  const bool bInWorld = pWorld && pWorld->ToScreen(nX, nY);
  // Mirroring negates both offsets but not the hot spot. With nX 100, offsets 5 and 3 and hot spot
  // 10, the left edge is 98 normally and 82 mirrored.
  const int nLeft = bMirrorX ? nX - pSprite->m_nOffsetX - m_nOffsetX - m_nHotX
                             : nX + pSprite->m_nOffsetX + m_nOffsetX - m_nHotX;
  const int nTop = bMirrorY ? nY - pSprite->m_nOffsetY - m_nOffsetY - m_nHotY
                            : nY + pSprite->m_nOffsetY + m_nOffsetY - m_nHotY;
  // Inclusive rectangles; world sprites clip to the world's view, and nothing leaves the page.
  RECT rcClip;
  if (bInWorld) {
    const RECT& rcView = pWorld->GetRect();
    rcClip = {std::max<LONG>(rcView.left, 0), std::max<LONG>(rcView.top, 0),
              std::min<LONG>(rcView.right, pPage->GetWidth() - 1),
              std::min<LONG>(rcView.bottom, pPage->GetHeight() - 1)};
  } else if (pSprite->m_rcClip.left == kUnset) {
    rcClip = {0, 0, pPage->GetWidth() - 1, pPage->GetHeight() - 1};
  } else {
    rcClip = pSprite->m_rcClip;
  }
  const int l = std::max(nLeft, static_cast<int>(rcClip.left));
  const int t = std::max(nTop, static_cast<int>(rcClip.top));
  const int r = std::min(nLeft + m_nWidth - 1, static_cast<int>(rcClip.right));
  const int b = std::min(nTop + m_nHeight - 1, static_cast<int>(rcClip.bottom));
  // The bounds are inclusive, so l == r is still one visible column.
  if (l > r || t > b) return;

  RECT rcSrc;
  // Maps the visible part back to picture pixels, with right and bottom exclusive. When mirrored,
  // what is cut on one side of the page comes off the opposite side of the picture. For width 20
  // at nLeft -5, visible from 0 to 14, the source columns are 5 to 20 normally and 0 to 15
  // mirrored.
  rcSrc.left = bMirrorX ? (nLeft + m_nWidth - 1) - r : l - nLeft;
  rcSrc.right = bMirrorX ? (nLeft + m_nWidth) - l : r - nLeft + 1;
  rcSrc.top = bMirrorY ? (nTop + m_nHeight - 1) - b : t - nTop;
  rcSrc.bottom = bMirrorY ? (nTop + m_nHeight) - t : b - nTop + 1;
  RECT rcDest = {l, t, r + 1, b + 1};
  CDirSurf* pDest = pPage->GetSurface();
  // The page counts as masked for this draw only; the mark it had comes back afterwards.
  struct MarkGuard {
    CDirSurf* p;
    bool bSet;
    bool bOld;
    ~MarkGuard() {
      if (bSet) p->MarkAlphaMask(bOld);
    }
  };
  const bool bPageAlpha = pSprite->HasFlags(kSprPageAlpha);
  // MarkAlphaMask runs only for kSprPageAlpha sprites, and its result is kept as the mark to put
  // back. The destructor does that on the failure return as well.
  const MarkGuard guard{pDest, bPageAlpha, bPageAlpha && pDest->MarkAlphaMask(true)};
  // Must be read after the guard has set its mark, so that a kSprPageAlpha draw is judged as
  // masked and leaves the secondary surface alone.
  const bool bToSecondary = pDest->GetSecondary() && !pDest->HasAlphaMask();

  bool bOk;
  // The first matching path wins, so a mirrored surface ignores the custom, additive, recolour and
  // translucent settings, and a custom blit ignores the last three.
  if (m_pRle) {
    if (pSprite->m_nRleUse) {
      m_pRle->SetDrawMode(pSprite->m_nRleMode, static_cast<const PIDTABLE*>(pSprite->m_pRleTable));
      m_pRle->m_nLevel = pSprite->m_nRleLevel;
    }
    // The run-length image takes an inclusive source but an exclusive destination: source columns
    // 5 to 20 become 5 to 19.
    const RECT rcSrcIncl = {rcSrc.left, rcSrc.top, rcSrc.right - 1, rcSrc.bottom - 1};
    bOk = m_pRle->Draw(&rcDest, pDest, &rcSrcIncl, bMirrorX, bMirrorY);
  } else if (bMirrorX || bMirrorY) {
    DDBLTFX& fx = MirrorFx();
    fx = {};
    fx.dwSize = sizeof(DDBLTFX);
    fx.dwDDFX = (bMirrorX ? DDBLTFX_MIRRORLEFTRIGHT : 0) | (bMirrorY ? DDBLTFX_MIRRORUPDOWN : 0);
    const DWORD dwFlags = DDBLT_KEYSRC | DDBLT_DDFX;
    if (bToSecondary) {
      // Copies keep the rectangles of the main blit unchanged whatever this call does to its own.
      // Only the main blit decides bOk.
      RECT d = rcDest, s = rcSrc;
      pDest->BltSecondary(&d, m_pSurface, &s, dwFlags, &fx);
    }
    bOk = SUCCEEDED(pDest->Blt(&rcDest, m_pSurface, &rcSrc, dwFlags, &fx));
  } else if (dwDraw & kDrawCustom) {
    bOk = SUCCEEDED(pDest->Blt(&rcDest, m_pSurface, &rcSrc, pSprite->m_dwCustomBlt | DDBLT_WAIT, &pSprite->m_fx));
  } else if (dwDraw & kDrawAdditive) {
    bOk = pDest->BltAdditive(&rcDest, m_pSurface, &rcSrc, (dwDraw & kDrawRecolor) ? pSprite->m_pRecolor : nullptr);
  } else if (dwDraw & kDrawRecolor) {
    bOk = pDest->BltAlpha(&rcDest, m_pSurface, &rcSrc, (dwDraw & kDrawTranslucent) ? pSprite->m_bTransparency : 0,
                          pSprite->m_pRecolor);
  } else if (dwDraw & kDrawTranslucent) {
    bOk = pDest->BltAlpha(&rcDest, m_pSurface, &rcSrc, pSprite->m_bTransparency, nullptr);
  } else if (m_pSurface->GetAlphaMask()) {
    bOk = pDest->BltAlphaMasked(&rcDest, m_pSurface, &rcSrc, 0, nullptr);
  } else {
    if (bToSecondary) {
      RECT s = rcSrc;
      pDest->BltFastSecondary(l, t, m_pSurface, &s, m_dwPlainFlags);
    }
    bOk = SUCCEEDED(pDest->BltFast(l, t, m_pSurface, &rcSrc, m_dwPlainFlags));
  }
  if (!bOk) return;
  drawn.nLeft = l;
  drawn.nTop = t;
  // The record keeps the clipped area with inclusive right and bottom, hence the + 1 in the sizes:
  // 0 to 14 is 15 wide.
  drawn.rc = {l, t, r, b};
  drawn.nWidth = r - l + 1;
  drawn.nHeight = b - t + 1;
  drawn.nDrawn = 0;
}
