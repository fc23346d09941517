/*
 * Makes and releases DirectDraw surfaces, and locks, fills, flips and blits them. Create turns the
 * request in m_ddsd into a surface, reads the real description back and derives sizes from it; a
 * video-memory surface may also get a system-memory secondary. Pixel edits go to the secondary
 * while it is in use and are then copied to the main surface. Each lock rewrites m_ddsd, so pitch
 * and pointer belong to the latest lock. Operations that find a surface lost go through
 * HandleLost, which may remake or delete surfaces, before any second try.
 */
#include "engine/libs/DDrawMgr/dirsurf.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "engine/libs/DDrawMgr/blitlevel.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"

#define DIRSURF_FILE "libs\\DDrawMgr\\Dirsurf"

namespace {

// DDLOCK_WAIT retries while the surface is busy, and DDLOCK_NOSYSLOCK keeps DirectDraw from
// holding its system-wide lock meanwhile.
constexpr DWORD kLockFlags = DDLOCK_WAIT | DDLOCK_NOSYSLOCK;

// The two interfaces of a surface each hold a reference of their own, so both are released. Null
// pointers are accepted.
void ReleaseBoth(IDirectDrawSurface3** pp3, IDirectDrawSurface** pp1) {
  if (*pp3) (*pp3)->Release();
  if (*pp1) (*pp1)->Release();
  *pp3 = nullptr;
  *pp1 = nullptr;
}

}  // namespace

CDirSurf::CDirSurf() {
  // DirectDraw checks dwSize and rejects a description where it is not set, so it is set again
  // wherever a description is cleared.
  m_ddsd.dwSize = sizeof(m_ddsd);
  m_ddsdSecondary.dwSize = sizeof(m_ddsdSecondary);
  SetBlitLevel(-2);
}

// The flag is cleared first: a LockSurface call still on the stack holds a share of it and learns
// there that the object is gone.
CDirSurf::~CDirSurf() {
  *m_pAlive = false;
  CDirSurf::Release();
}

bool CDirSurf::Create(CDDrawMgr* pMgr) {
  // A null manager keeps the one set earlier.
  if (pMgr) m_pMgr = pMgr;
  if (!m_pMgr || !m_pMgr->GetDD()) return false;
  IDirectDrawSurface* p1 = nullptr;
  m_ddsd.dwSize = sizeof(m_ddsd);
  HRESULT hr = m_pMgr->GetDD()->CreateSurface(&m_ddsd, &p1, nullptr);
  if (FAILED(hr)) {
    DDErrorReport(DIRSURF_FILE, __LINE__, hr);
    return false;
  }
  void* p3 = nullptr;
  hr = p1->QueryInterface(IID_IDirectDrawSurface3, &p3);
  if (FAILED(hr)) {
    DDErrorReport(nullptr, 0, hr);
    // The first interface is the only reference at this point; without this release the surface
    // would leak.
    p1->Release();
    return false;
  }
  m_pSurface1 = p1;
  m_pSurface = static_cast<IDirectDrawSurface3*>(p3);
  m_ddsd.dwSize = sizeof(m_ddsd);
  // Replaces the request with what was really made, including pitch and pixel format. A failure is
  // reported, but the surface is kept and Create still succeeds.
  hr = m_pSurface->GetSurfaceDesc(&m_ddsd);
  if (FAILED(hr)) DDErrorReport(DIRSURF_FILE, __LINE__, hr);
  FillDerived();
  return true;
}

// Works out the layout from m_ddsd. At 640 x 480, 16 bits and a pitch of 1280 this gives 1280 row
// bytes, 640 pitch pixels and a size of 614400. The size counts pixels only, not padding at the
// row ends.
void CDirSurf::FillDerived() {
  m_nDepth = static_cast<int>(m_ddsd.ddpfPixelFormat.dwRGBBitCount);
  switch (m_nDepth) {
    case 16:
      m_nBytesPerPixel = 2;
      break;
    case 24:
      m_nBytesPerPixel = 3;
      break;
    case 32:
      m_nBytesPerPixel = 4;
      break;
    // Every other depth counts as one byte per pixel, which also keeps the pitch division below
    // from dividing by zero.
    default:
      m_nBytesPerPixel = 1;
  }
  const int w = static_cast<int>(m_ddsd.dwWidth), h = static_cast<int>(m_ddsd.dwHeight);
  m_nRowBytes = w * m_nBytesPerPixel;
  m_nPitchPixels = static_cast<int>(m_ddsd.lPitch) / m_nBytesPerPixel;
  m_rcFull = {0, 0, w, h};
  m_nSize = h * m_nRowBytes;
  // Making or attaching a surface forgets its colour key, so SetColorKey has to come afterwards.
  m_bColorKey = 0;
  m_dwColorKey = kNoColorKeyValue;
  if (m_pMgr && m_pMgr->GetSysMemCopies() && IsVideoMemory()) CreateSecondary();
}

// The copy is optional: any failure returns quietly with m_pSecondary still null, and drawing then
// goes to the main surface. The screen surface never gets one.
void CDirSurf::CreateSecondary() {
  if ((m_ddsd.ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) || !m_pMgr || !m_pMgr->GetDD()) return;
  DDSURFACEDESC d = {};
  d.dwSize = sizeof(d);
  d.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  d.dwWidth = m_ddsd.dwWidth;
  d.dwHeight = m_ddsd.dwHeight;
  d.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
  // A surface of a depth other than the display's keeps that depth in its copy.
  if (m_ddsd.ddpfPixelFormat.dwRGBBitCount != 0) {
    d.dwFlags |= DDSD_PIXELFORMAT;
    d.ddpfPixelFormat = m_ddsd.ddpfPixelFormat;
  }
  IDirectDrawSurface* p1 = nullptr;
  if (FAILED(m_pMgr->GetDD()->CreateSurface(&d, &p1, nullptr))) return;
  void* p3 = nullptr;
  if (FAILED(p1->QueryInterface(IID_IDirectDrawSurface3, &p3))) {
    p1->Release();
    return;
  }
  m_pSecondary1 = p1;
  m_pSecondary = static_cast<IDirectDrawSurface3*>(p3);
  m_ddsdSecondary.dwSize = sizeof(m_ddsdSecondary);
  m_pSecondary->GetSurfaceDesc(&m_ddsdSecondary);
}

bool CDirSurf::CreateFromDesc(CDDrawMgr* pMgr, const DDSURFACEDESC* pDesc) {
  // Without a description, the request already in m_ddsd is used.
  if (pDesc) m_ddsd = *pDesc;
  return Create(pMgr);
}

bool CDirSurf::CreateOfSize(CDDrawMgr* pMgr, int nWidth, int nHeight, int nDepth, DWORD dwCaps) {
  if (pMgr) m_pMgr = pMgr;
  if (nWidth <= 0 || nHeight <= 0) return false;
  m_ddsd = {};
  m_ddsd.dwSize = sizeof(m_ddsd);
  m_ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_ddsd.dwWidth = static_cast<DWORD>(nWidth);
  m_ddsd.dwHeight = static_cast<DWORD>(nHeight);
  m_ddsd.ddsCaps.dwCaps = dwCaps;
  // Depth 0 or the display's own depth leaves the pixel format out, and DirectDraw then uses the
  // display's format.
  if (nDepth != 0 && m_pMgr && nDepth != m_pMgr->GetDisplayDepth()) {
    m_ddsd.dwFlags |= DDSD_PIXELFORMAT;
    m_ddsd.ddpfPixelFormat.dwSize = 32;
    m_ddsd.ddpfPixelFormat.dwFlags = DDPF_RGB;
    m_ddsd.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(nDepth);
  }
  return Create(m_pMgr);
}

bool CDirSurf::Attach(IDirectDrawSurface3* pSurface) {
  if (!pSurface) return false;
  m_pSurface = pSurface;
  m_pSurface1 = nullptr;
  // Bit 0 is what IsAttached tests. No reference is added above, so Release must only forget the
  // pointer, not release it.
  m_dwFlags |= 1u;
  m_ddsd.dwSize = sizeof(m_ddsd);
  HRESULT hr = m_pSurface->GetSurfaceDesc(&m_ddsd);
  if (FAILED(hr)) DDErrorReport(DIRSURF_FILE, __LINE__, hr);
  FillDerived();
  return true;
}

void CDirSurf::Release() {
  // The secondary copy is always this object's own; an attached main surface belongs to its chain.
  ReleaseBoth(&m_pSecondary, &m_pSecondary1);
  if (!IsAttached()) {
    ReleaseBoth(&m_pSurface, &m_pSurface1);
  } else {
    m_pSurface = nullptr;
    m_pSurface1 = nullptr;
  }
  m_pAlphaMask.reset();
  m_pScratch.reset();
  m_pfnRestoreHook = nullptr;
}

// Replaces the surface with a plain off-screen one of the same size in the display's format. The
// old pixels, colour key and memory type are not carried over. An attached surface is refused
// because its chain owns it.
bool CDirSurf::Recreate(bool bKeepScratch) {
  if (!m_pMgr || !m_pMgr->GetDD() || IsAttached()) return false;
  const DWORD w = m_ddsd.dwWidth, h = m_ddsd.dwHeight;
  // Create overwrites these pointers, so the old surfaces have to be released first.
  ReleaseBoth(&m_pSecondary, &m_pSecondary1);
  ReleaseBoth(&m_pSurface, &m_pSurface1);
  m_ddsd = {};
  m_ddsd.dwSize = sizeof(m_ddsd);
  m_ddsd.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  m_ddsd.dwWidth = w;
  m_ddsd.dwHeight = h;
  m_ddsd.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  const bool bOk = Create(m_pMgr);
  // Passing true stops the call at the scratch copy instead of going on to a scratch of its own.
  if (!bKeepScratch && m_pScratch) m_pScratch->Recreate(true);
  return bOk;
}

bool CDirSurf::IsValid() const { return m_pSurface && m_ddsd.dwWidth > 0 && m_ddsd.dwHeight > 0; }

// A missing surface counts as lost.
bool CDirSurf::IsLost() const { return !m_pSurface || FAILED(m_pSurface->IsLost()); }

// Also false when there is no surface or the query fails, so false here does not mean video
// memory.
bool CDirSurf::IsSystemMemory() const {
  DDSCAPS caps = {};
  if (!m_pSurface || FAILED(m_pSurface->GetCaps(&caps))) return false;
  return (caps.dwCaps & DDSCAPS_SYSTEMMEMORY) != 0;
}

bool CDirSurf::IsVideoMemory() const {
  DDSCAPS caps = {};
  if (!m_pSurface || FAILED(m_pSurface->GetCaps(&caps))) return false;
  return (caps.dwCaps & DDSCAPS_VIDEOMEMORY) != 0;
}

bool CDirSurf::HandleLost() {
  // True tells the caller that the operation may be repeated. Without a hook that succeeds, all
  // restoring is left to the manager and the answer is false.
  if (m_pfnRestoreHook && m_pfnRestoreHook(this)) return true;
  CDDrawMgr::RestoreSurfaces();
  return false;
}

HRESULT CDirSurf::Restore() {
  if (!m_pSurface) return DDERR_NOTFOUND;
  HRESULT hr = m_pSurface->Restore();
  // In the wrong display mode the copies are not tried. After other failures they still are, but
  // only the main surface's result is returned.
  if (hr == DDERR_WRONGMODE) return hr;
  if (m_pSecondary) m_pSecondary->Restore();
  if (m_pScratch) m_pScratch->Restore();
  return hr;
}

// Returns the first byte of the locked area and leaves its pitch in m_ddsd, whichever surface was
// locked. The caller must unlock that same surface. Null means nothing is locked.
BYTE* CDirSurf::LockSurface(IDirectDrawSurface3* pSurface, RECT* pRect) {
  if (!pSurface) return nullptr;
  m_ddsd.dwSize = sizeof(m_ddsd);
  HRESULT hr = pSurface->Lock(pRect, &m_ddsd, kLockFlags, nullptr);
  if (hr == DDERR_SURFACELOST) {
    // The restore handler reloads images and may delete this surface or remake its display
    // surfaces: try again only when both are still there.
    const std::shared_ptr<bool> pAlive = m_pAlive;
    const bool bRestored = HandleLost();
    // Only the local share of the flag may be read before this test, since the members may no
    // longer exist.
    if (!*pAlive) return nullptr;
    // The pointer is only compared, not used, because the surface behind it may have been
    // released.
    if (pSurface != m_pSurface && pSurface != m_pSecondary) return nullptr;
    if (!bRestored) DDErrorReport(DIRSURF_FILE, __LINE__, hr);
    hr = pSurface->Lock(pRect, &m_ddsd, kLockFlags, nullptr);
  }
  if (FAILED(hr)) {
    DDErrorReport(DIRSURF_FILE, __LINE__, hr);
    return nullptr;
  }
  return static_cast<BYTE*>(m_ddsd.lpSurface);
}

BYTE* CDirSurf::Lock(RECT* pRect) { return LockSurface(m_pSurface, pRect); }
BYTE* CDirSurf::LockSecondary(RECT* pRect) { return m_pSecondary ? LockSurface(m_pSecondary, pRect) : nullptr; }

// Copies the same rectangle from the secondary to the main surface; null means all of it. No
// secondary or an empty rectangle counts as success.
HRESULT CDirSurf::UpdateFromSecondary(RECT* pRect) {
  if (!m_pSecondary || !m_pSurface) return DD_OK;
  RECT r = pRect ? *pRect : m_rcFull;
  if (r.left >= r.right || r.top >= r.bottom) return DD_OK;
  HRESULT hr = m_pSurface->BltFast(static_cast<DWORD>(r.left), static_cast<DWORD>(r.top), m_pSecondary, &r, DDBLTFAST_WAIT);
  if (hr == DDERR_SURFACELOST) {
    if (!HandleLost()) return DDERR_SURFACELOST;
    hr = m_pSurface->BltFast(static_cast<DWORD>(r.left), static_cast<DWORD>(r.top), m_pSecondary, &r, DDBLTFAST_WAIT);
  }
  if (FAILED(hr)) DDErrorReport(DIRSURF_FILE, __LINE__, hr);
  return hr;
}

// Swaps rows from both ends towards the middle. With 5 rows, 0 and 4 then 1 and 3 change places,
// and row 2 stays.
void CDirSurf::FlipVertical() {
  const int h = GetHeight();
  if (h < 2) return;
  const bool bSecondary = UseSecondary();
  IDirectDrawSurface3* pSurface = bSecondary ? m_pSecondary : m_pSurface;
  BYTE* pBits = LockSurface(pSurface, nullptr);
  if (!pBits) return;
  // Read after the lock, because the secondary and the main surface can have different pitches.
  const size_t nPitch = static_cast<size_t>(m_ddsd.lPitch);
  const size_t nRow = static_cast<size_t>(m_nRowBytes);
  std::vector<BYTE> row(nRow);
  for (int i = 0; i < h / 2; ++i) {
    BYTE* a = pBits + static_cast<size_t>(i) * nPitch;
    BYTE* b = pBits + static_cast<size_t>(h - 1 - i) * nPitch;
    std::memcpy(row.data(), a, nRow);
    std::memcpy(a, b, nRow);
    std::memcpy(b, row.data(), nRow);
  }
  // The surface must be unlocked before the copy below, as DirectDraw refuses to blit a locked
  // one.
  pSurface->Unlock(nullptr);
  if (bSecondary) UpdateFromSecondary(nullptr);
}

// The source has no length argument: pRows must hold a full stride for each row but the last,
// which needs only the bytes copied.
bool CDirSurf::CopyRows(const BYTE* pRows, int nOrientation) {
  if (!pRows || !IsValid()) return false;
  const bool bSecondary = UseSecondary();
  IDirectDrawSurface3* pSurface = bSecondary ? m_pSecondary : m_pSurface;
  BYTE* pBits = LockSurface(pSurface, nullptr);
  if (!pBits) return false;
  const int h = GetHeight();
  const size_t nStride = m_nSourceStride > 0 ? static_cast<size_t>(m_nSourceStride) : static_cast<size_t>(m_nRowBytes);
  // The smaller of the two keeps a wide source from running past the row and a narrow one from
  // being read too far.
  const size_t nCopy = std::min(nStride, static_cast<size_t>(m_nRowBytes));
  for (int y = 0; y < h; ++y) {
    // For 3 rows stored bottom up, surface row 0 takes source row 2. Any other orientation value
    // is read top down.
    const int nSrcRow = nOrientation == kRowsBottomUp ? h - 1 - y : y;
    std::memcpy(pBits + static_cast<size_t>(y) * static_cast<size_t>(m_ddsd.lPitch),
                pRows + static_cast<size_t>(nSrcRow) * nStride, nCopy);
  }
  pSurface->Unlock(nullptr);
  if (bSecondary) UpdateFromSecondary(nullptr);
  return true;
}

// Runs fn at most twice. nLine is the caller's line, so that the report points to the operation
// and not to this helper.
template <typename Fn>
HRESULT CDirSurf::CallWithLoss(Fn fn, bool bReport, int nLine) {
  HRESULT hr = fn();
  if (hr == DDERR_SURFACELOST) {
    // The restore handler may reload or delete surfaces, this one too: touch nothing after a refusal.
    if (!HandleLost()) return DDERR_SURFACELOST;
    hr = fn();
  }
  if (FAILED(hr) && bReport) DDErrorReport(DIRSURF_FILE, nLine, hr);
  return hr;
}

bool CDirSurf::Fill(DWORD dwColor) { return FillRect(&m_rcFull, dwColor); }

// Fills the secondary and then the main surface, so that both show the same colour. While the
// secondary is suspended, only the main surface is filled.
bool CDirSurf::FillRect(RECT* pRect, DWORD dwColor) {
  if (!pRect || !m_pSurface) return false;
  DDBLTFX fx = {};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = dwColor;
  RECT r = *pRect;
  if (UseSecondary()) {
    IDirectDrawSurface3* p = m_pSecondary;
    // After a loss this object may be gone, so the main surface is not touched. Other failures
    // here are only reported, and the main fill decides the result.
    if (CallWithLoss([&] { return p->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); }, true, __LINE__) ==
        DDERR_SURFACELOST)
      return false;
  }
  IDirectDrawSurface3* p = m_pSurface;
  return SUCCEEDED(
      CallWithLoss([&] { return p->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx); }, true, __LINE__));
}

HRESULT CDirSurf::Flip(CDirSurf* pTarget) {
  if (!m_pSurface) return DDERR_INVALIDOBJECT;
  IDirectDrawSurface3* pMain = m_pSurface;
  // A null target lets DirectDraw take the next surface in the flipping chain.
  IDirectDrawSurface3* pTo = pTarget ? pTarget->m_pSurface : nullptr;
  return CallWithLoss([&] { return pMain->Flip(pTo, DDFLIP_WAIT); }, true, __LINE__);
}

HRESULT CDirSurf::WaitFlipDone() {
  if (!m_pSurface) return DDERR_INVALIDOBJECT;
  HRESULT hr;
  // Polls without sleeping. Any answer other than "still drawing" ends the loop, errors included,
  // and is returned.
  do {
    hr = m_pSurface->GetFlipStatus(DDGFS_ISFLIPDONE);
  } while (hr == DDERR_WASSTILLDRAWING);
  return hr;
}

HRESULT CDirSurf::SetColorKey(DWORD dwKey) {
  // The key is remembered even when there is no surface to set it on.
  m_dwColorKey = dwKey;
  m_bColorKey = dwKey != kNoColorKeyValue;
  if (!m_pSurface) return DDERR_INVALIDOBJECT;
  // Low and high ends are equal, so exactly one pixel value is transparent.
  DDCOLORKEY ck = {dwKey, dwKey};
  // "No key" clears the key instead of keying out the pixel value 0xFFFFFFFF.
  DDCOLORKEY* pKey = m_bColorKey ? &ck : nullptr;
  HRESULT hr = m_pSurface->SetColorKey(DDCKEY_SRCBLT, pKey);
  if (FAILED(hr)) {
    DDErrorReport(DIRSURF_FILE, __LINE__, hr);
    return hr;
  }
  if (m_pSecondary) m_pSecondary->SetColorKey(DDCKEY_SRCBLT, pKey);
  return hr;
}

IDirectDrawSurface3* CDirSurf::SourceForMain(CDirSurf* pSrc) const {
  // When the target is in system memory, the source's system-memory copy is read instead, because
  // reading back from video memory is slow.
  if (pSrc->m_pSecondary && pSrc->IsVideoMemory() && IsSystemMemory()) return pSrc->m_pSecondary;
  return pSrc->m_pSurface;
}

IDirectDrawSurface3* CDirSurf::SourceForSecondary(CDirSurf* pSrc) {
  // The source's secondary is taken even while it is suspended; suspension only affects drawing
  // into a surface.
  return pSrc->m_pSecondary ? pSrc->m_pSecondary : pSrc->m_pSurface;
}

HRESULT CDirSurf::DoBlt(IDirectDrawSurface3* pDest, RECT* pDestRect, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                        RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx) {
  if (!pDest) return DDERR_INVALIDOBJECT;
  // A masked source is drawn in software at transparency 0, and dwFlags and pFx are not used on
  // that path.
  if (pSrc && pSrc->m_pAlphaMask) {
    return BltMasked(pDestRect, pDest, pSrc, pSrcSurface, pSrcRect, 0) ? DD_OK : E_FAIL;
  }
  // A null pSrc is allowed, for blits that need no source, but a source object without a surface
  // is not.
  if (pSrc && !pSrcSurface) return DDERR_INVALIDOBJECT;
  return CallWithLoss([&] { return pDest->Blt(pDestRect, pSrcSurface, pSrcRect, dwFlags, pFx); }, true, __LINE__);
}

HRESULT CDirSurf::DoBltFast(IDirectDrawSurface3* pDest, int x, int y, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                            RECT* pSrcRect, DWORD dwFlags) {
  if (!pDest || !pSrc || !pSrcSurface) return DDERR_INVALIDOBJECT;
  if (pSrc->m_pAlphaMask) {
    const RECT rs = pSrcRect ? *pSrcRect : pSrc->m_rcFull;
    // BltMasked needs a full rectangle: the source {5, 5, 15, 25} drawn at (10, 20) gives {10, 20,
    // 20, 40}.
    RECT rd = {x, y, x + (rs.right - rs.left), y + (rs.bottom - rs.top)};
    RECT rsCopy = rs;
    return BltMasked(&rd, pDest, pSrc, pSrcSurface, &rsCopy, 0) ? DD_OK : E_FAIL;
  }
  // BltFast takes unsigned positions, so -1 would turn into 4294967295. The masked path above
  // passes negative positions on.
  if (x < 0 || y < 0) return DDERR_INVALIDRECT;
  return CallWithLoss([&] { return pDest->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), pSrcSurface, pSrcRect, dwFlags); },
                      true, __LINE__);
}

// Draws to the main surface only; BltSecondary has to be called as well to keep the secondary in
// step.
HRESULT CDirSurf::Blt(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx) {
  return DoBlt(m_pSurface, pDestRect, pSrc, pSrc ? SourceForMain(pSrc) : nullptr, pSrcRect, dwFlags, pFx);
}

HRESULT CDirSurf::BltAll(CDirSurf* pSrc) {
  if (!pSrc) return DDERR_INVALIDPARAMS;
  // Whole onto whole, so sources of another size are stretched: 100 x 50 onto 200 x 100 is
  // doubled.
  RECT rd = m_rcFull, rs = pSrc->m_rcFull;
  return Blt(&rd, pSrc, &rs, DDBLT_WAIT, nullptr);
}

HRESULT CDirSurf::BltFast(int x, int y, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags) {
  if (!pSrc) return DDERR_INVALIDPARAMS;
  return DoBltFast(m_pSurface, x, y, pSrc, SourceForMain(pSrc), pSrcRect, dwFlags);
}

HRESULT CDirSurf::BltSecondary(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx) {
  // With no secondary in use there is nothing to do, which counts as success, so callers need not
  // ask first.
  if (!UseSecondary()) return DD_OK;
  return DoBlt(m_pSecondary, pDestRect, pSrc, pSrc ? SourceForSecondary(pSrc) : nullptr, pSrcRect, dwFlags, pFx);
}

HRESULT CDirSurf::BltAllSecondary(CDirSurf* pSrc) {
  if (!pSrc) return DDERR_INVALIDPARAMS;
  RECT rd = m_rcFull, rs = pSrc->m_rcFull;
  return BltSecondary(&rd, pSrc, &rs, DDBLT_WAIT, nullptr);
}

HRESULT CDirSurf::BltFastSecondary(int x, int y, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags) {
  if (!pSrc) return DDERR_INVALIDPARAMS;
  if (!UseSecondary()) return DD_OK;
  return DoBltFast(m_pSecondary, x, y, pSrc, SourceForSecondary(pSrc), pSrcRect, dwFlags);
}

// Takes one byte per pixel whatever the depth: 64 x 32 needs 2048. An existing mask is left as it
// is and the call returns false; FillAlphaMask changes its values.
bool CDirSurf::CreateAlphaMask(BYTE bValue) {
  const int w = GetWidth(), h = GetHeight();
  if (m_pAlphaMask || w <= 0 || h <= 0) return false;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  m_pAlphaMask.reset(new BYTE[n]);
  std::memset(m_pAlphaMask.get(), bValue, n);
  return true;
}

bool CDirSurf::FillAlphaMask(BYTE bValue) {
  if (!m_pAlphaMask) return false;
  std::memset(m_pAlphaMask.get(), bValue, static_cast<size_t>(GetWidth()) * static_cast<size_t>(GetHeight()));
  return true;
}

// Off-screen surfaces.

bool COffscreenSurf::CreateOfSize(CDDrawMgr* pMgr, int nWidth, int nHeight, int nDepth, DWORD dwCaps,
                                  DWORD dwColorKey) {
  if (!CDirSurf::CreateOfSize(pMgr, nWidth, nHeight, nDepth, dwCaps | DDSCAPS_OFFSCREENPLAIN)) return false;
  // Has to follow the creation, which resets the key. A failure to set it does not fail the call.
  if (dwColorKey != kNoColorKeyValue) SetColorKey(dwColorKey);
  return true;
}

bool COffscreenSurf::CreateFromMemory(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwCaps,
                                      DWORD dwColorKey) {
  if (nSize == 0 || !pData) return false;
  m_pMgr = pMgr;
  if (!CreateFromImage(pMgr, pData, nType, nSize, dwCaps | DDSCAPS_OFFSCREENPLAIN, dwColorKey)) return false;
  // For kImagePid the key is handed to the loader but not set again here.
  if (dwColorKey != kNoColorKeyValue && nType != kImagePid) SetColorKey(dwColorKey);
  return true;
}

bool COffscreenSurf::CreateFromFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwCaps, DWORD dwColorKey) {
  if (!pszName) return false;
  m_pMgr = pMgr;
  if (!CreateFromImageFile(pMgr, pszName, dwCaps | DDSCAPS_OFFSCREENPLAIN, dwColorKey)) return false;
  const char* pszDot = std::strrchr(pszName, '.');
  // Matches the kImagePid exception of CreateFromMemory, here judged by the extension in any
  // letter case.
  const bool bPid = pszDot && strcasecmp(pszDot, ".PID") == 0;
  if (dwColorKey != kNoColorKeyValue && !bPid) SetColorKey(dwColorKey);
  return true;
}

// The screen surface.

bool CPrimarySurf::CreateFromDesc(CDDrawMgr* pMgr, const DDSURFACEDESC* pDesc) {
  if (!CDirSurf::CreateFromDesc(pMgr, pDesc)) return false;
  // The colour masks are known only after the surface has been made and its description read back.
  ComputeColorShifts();
  return true;
}

bool CPrimarySurf::Create(CDDrawMgr* pMgr, DWORD dwCaps, DWORD dwDescFlags, int nBackBuffers) {
  m_ddsd = {};
  m_ddsd.dwSize = sizeof(m_ddsd);
  m_ddsd.dwFlags = dwDescFlags | DDSD_CAPS;
  m_ddsd.ddsCaps.dwCaps = dwCaps | DDSCAPS_PRIMARYSURFACE;
  // DirectDraw reads this count only if dwDescFlags contains DDSD_BACKBUFFERCOUNT. Negative counts
  // become 0.
  m_ddsd.dwBackBufferCount = nBackBuffers > 0 ? static_cast<DWORD>(nBackBuffers) : 0;
  if (!CDirSurf::Create(pMgr)) return false;
  ComputeColorShifts();
  return true;
}

// Passes on the screen's red, green and blue masks, so it must run again whenever the screen
// surface is remade in another format.
void CPrimarySurf::ComputeColorShifts() {
  const DDPIXELFORMAT& pf = m_ddsd.ddpfPixelFormat;
  SetPixelLayoutFromMasks(pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask);
}
