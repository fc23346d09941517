/*
 * Emulates DirectDraw in ordinary memory: surfaces are byte buffers, blits are software copies,
 * and drawing that lands on the primary is passed on to the presenter. The objects share one State
 * holding the display mode, the current primary, the live surfaces and any scheduled failures.
 * SetCooperativeLevel must succeed before CreateSurface, and it must have been exclusive before a
 * primary with back buffers can be made. Each IDirectDrawSurface owns a SurfaceData, which its
 * destructor takes off the live list and deletes. Blt and BltFast refuse lost or locked surfaces,
 * check rectangles and format, copy, then present if the target is the primary.
 */
#include "platform/video/ddraw.h"

#include <algorithm>
#include <cstring>

#include "platform/video/ddinternal.h"

const GUID IID_IDirectDraw = {0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDraw2 = {0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};
const GUID IID_IDirectDrawSurface = {0x6C14DB81, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectDrawSurface3 = {0xDA044E00, 0x69B2, 0x11D0, {0xA1, 0xD5, 0x00, 0xAA, 0x00, 0xB8, 0xDF, 0xBB}};

namespace ddstub {
namespace {

struct Mode {
  int nWidth;
  int nHeight;
  int nBpp;
};

// Process-wide state behind the DirectDraw objects. It outlives each of them, so a mode set
// through one IDirectDraw still holds after that object is released.
struct State {
  // The mode RestoreDisplayMode goes back to; SetDisplayMode changes only the field below it.
  Mode desktop = {1024, 768, 32};
  Mode mode = {1024, 768, 32};
  // Picks the 16-bit masks at the moment a surface or mode description is made. Existing surfaces
  // keep their old masks, so after a switch SameFormat refuses blits between old and new 16-bit
  // surfaces.
  bool b565 = true;
  bool bVideoMemory = false;
  // Both arrays are indexed by Call: the error waiting for that call, and how many calls still
  // succeed before it strikes.
  HRESULT fail[static_cast<int>(Call::Count)] = {};
  int skip[static_cast<int>(Call::Count)] = {};
  // Not an owning reference. The front buffer's destructor clears it, which is what allows another
  // primary to be created.
  IDirectDrawSurface* pPrimary = nullptr;
  // Pointers to every SurfaceData from NewSurfaceData until its surface is destroyed. Back buffers
  // are listed too, so a primary with two back buffers counts as three.
  std::vector<SurfaceData*> live;
};

State& S() {
  static State s;
  return s;
}

// Returns the error scheduled by FailNext and clears it, so it strikes once. With a skip of 2, the
// first two calls return 0 and count the skip down, the third returns the error, and the fourth
// succeeds again. Methods that check their arguments first do not use up a scheduled failure when
// those arguments are bad.
HRESULT TakeFailure(Call call) {
  HRESULT& hr = S().fail[static_cast<int>(call)];
  int& nSkip = S().skip[static_cast<int>(call)];
  if (hr && nSkip > 0) {
    --nSkip;
    return 0;
  }
  HRESULT r = hr;
  hr = 0;
  return r;
}

void DefaultMasks(int nBpp, DWORD* pR, DWORD* pG, DWORD* pB) {
  switch (nBpp) {
    case 16:
      if (S().b565) {
        *pR = 0xF800, *pG = 0x07E0, *pB = 0x001F;
      } else {
        *pR = 0x7C00, *pG = 0x03E0, *pB = 0x001F;
      }
      break;
    case 24:
    case 32:
      *pR = 0xFF0000, *pG = 0x00FF00, *pB = 0x0000FF;
      break;
    // 8-bit pixels are palette indices and have no channel masks.
    default:
      *pR = *pG = *pB = 0;
  }
}

bool ValidDepth(int nBpp) { return nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32; }

// Right and bottom are exclusive, so a right edge equal to the width fits. Empty and inverted
// rectangles are refused, which lets the copy and fill code rely on at least one pixel each way.
bool RectInside(const RECT& r, const SurfaceData& d) {
  return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && r.right <= d.nWidth &&
         r.bottom <= d.nHeight;
}

// The masks count as well as the depth: 565 and 555 are both 16-bit, but copying raw pixels
// between them would change the colours.
bool SameFormat(const SurfaceData& a, const SurfaceData& b) {
  return a.nBpp == b.nBpp && a.dwRMask == b.dwRMask && a.dwGMask == b.dwGMask && a.dwBMask == b.dwBMask;
}

void PresentIfPrimary(const SurfaceData& d, const RECT& r) {
  if (d.bPrimary) PresentRect(d, r);
}

// Expects a rectangle that already passed RectInside; nothing is clipped here. Rows are stepped by
// the pitch, so the padding after each row stays untouched.
void FillRect(SurfaceData& d, const RECT& r, DWORD dwColor) {
  const int nBytes = d.nBytesPerPixel;
  const int w = r.right - r.left;
  for (int y = r.top; y < r.bottom; ++y) {
    BYTE* p = d.bits.data() + static_cast<size_t>(y) * d.nPitch + static_cast<size_t>(r.left) * nBytes;
    // One-byte pixels can be set a whole row at a time; only the low byte of the colour counts.
    if (nBytes == 1) {
      std::memset(p, static_cast<int>(dwColor & 0xFF), static_cast<size_t>(w));
      continue;
    }
    for (int x = 0; x < w; ++x, p += nBytes) WritePixel(p, nBytes, dwColor);
  }
}

}  // namespace

// Finds the lowest set bit of a channel mask and how many bits the channel falls short of 8. For
// 0x07E0 the lowest bit is 5 and six bits are set, giving shift 5 and loss 2. An empty mask gives
// shift -1 and loss 8, so callers must check for that before shifting.
void MaskShiftLoss(DWORD dwMask, int* pShift, int* pLoss) {
  int nShift = -1, nBits = 0;
  for (int i = 0; i < 32; ++i) {
    if (dwMask & (1u << i)) {
      if (nShift < 0) nShift = i;
      ++nBits;
    }
  }
  *pShift = nShift;
  *pLoss = 8 - nBits;
}

// Puts modes, layout, memory reporting and scheduled failures back to their defaults. Surfaces
// belong to their holders and are left alone, so a primary still held at this point keeps blocking
// the creation of another.
void Reset() {
  State& s = S();
  s.desktop = {1024, 768, 32};
  s.mode = s.desktop;
  s.b565 = true;
  s.bVideoMemory = false;
  for (HRESULT& hr : s.fail) hr = 0;
  for (int& n : s.skip) n = 0;
}

// Moves the current mode along with the desktop mode, replacing whatever SetDisplayMode had set.
void SetDesktopMode(int nWidth, int nHeight, int nBpp) {
  S().desktop = {nWidth, nHeight, nBpp};
  S().mode = S().desktop;
}

void Set16BitLayout565(bool b565) { S().b565 = b565; }
void SetReportVideoMemory(bool bOn) { S().bVideoMemory = bOn; }

// Only raises the flag; the pixels stay until Restore clears them. From here on Lock, blits and
// flips that involve the surface return DDERR_SURFACELOST.
void LoseSurface(IDirectDrawSurface* pSurface) {
  if (pSurface && pSurface->Data()) pSurface->Data()->bLost = true;
}

void LoseAllSurfaces() {
  for (SurfaceData* p : S().live) p->bLost = true;
}

// One error is held per call kind, so a second FailNext for the same call replaces the first. An
// hr of 0 cancels a pending failure.
void FailNext(Call call, HRESULT hr, int nSkip) {
  S().fail[static_cast<int>(call)] = hr;
  S().skip[static_cast<int>(call)] = nSkip;
}
int GetLiveSurfaceCount() { return static_cast<int>(S().live.size()); }

// The view borrows the surface's pixels and palette table and adds no reference, so it must not be
// used once the surface is gone. It works on lost and locked surfaces too. A surface without a
// palette gives a null pPalette.
bool GetView(IDirectDrawSurface* pSurface, PixelView* pView) {
  if (!pSurface || !pSurface->Data() || !pView) return false;
  const SurfaceData& d = *pSurface->Data();
  pView->pBits = d.bits.data();
  pView->nWidth = d.nWidth;
  pView->nHeight = d.nHeight;
  pView->nPitch = d.nPitch;
  pView->nBpp = d.nBpp;
  pView->dwRMask = d.dwRMask;
  pView->dwGMask = d.dwGMask;
  pView->dwBMask = d.dwBMask;
  pView->pPalette = d.pPalette ? d.pPalette->GetTable() : nullptr;
  return true;
}

// Adds no reference; the caller must not release the result. Null while no primary exists.
IDirectDrawSurface* GetPrimary() { return S().pPrimary; }
bool GetPrimaryView(PixelView* pView) { return GetView(S().pPrimary, pView); }

}  // namespace ddstub

using ddstub::S;
using ddstub::SurfaceData;

// The count is kept in a local because the object, and m_nRefs with it, may be gone by the return.
ULONG DDRefCounted::Release() {
  ULONG n = --m_nRefs;
  if (n == 0) delete this;
  return n;
}

// A null pDriver means the display driver. The out pointer is cleared before the later checks, so
// a failed call leaves null there rather than an old value.
HRESULT DirectDrawCreate(GUID* pDriver, IDirectDraw** ppDD, void* pOuter) {
  if (!ppDD) return DDERR_INVALIDPARAMS;
  *ppDD = nullptr;
  if (pOuter) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::Create)) return hr;
  // Only the display driver and the emulation-only driver exist.
  if (pDriver && pDriver != DDCREATE_EMULATIONONLY) return DDERR_NODIRECTDRAWHW;
  *ppDD = new IDirectDraw();
  return DD_OK;
}

// The mode stays as it is until RestoreDisplayMode, so that a Free without restoring shows.
IDirectDraw::~IDirectDraw() = default;

HRESULT IDirectDraw::QueryInterface(const GUID& iid, LPVOID* ppOut) {
  if (!ppOut) return DDERR_INVALIDPARAMS;
  *ppOut = nullptr;
  // A refused query leaves the count unchanged; only a successful one gives the caller a reference
  // to release. Both accepted interface IDs return this same object.
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::QueryInterface)) return hr;
  if (!(iid == IID_IDirectDraw) && !(iid == IID_IDirectDraw2)) return E_NOINTERFACE;
  AddRef();
  *ppOut = this;
  return DD_OK;
}

// Stores the level that CreateSurface depends on: m_bCoopSet opens surface creation at all,
// m_bExclusive opens flipping primaries. A refused call keeps the previous level and does not
// reach the presenter.
HRESULT IDirectDraw::SetCooperativeLevel(HWND /*hWnd*/, DWORD dwFlags) {
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::SetCooperativeLevel)) return hr;
  const bool bFull = (dwFlags & DDSCL_FULLSCREEN) != 0;
  const bool bExcl = (dwFlags & DDSCL_EXCLUSIVE) != 0;
  if (bFull != bExcl) return DDERR_INVALIDPARAMS;  // each needs the other
  // Without full screen the caller has to ask for the normal level outright; flags naming neither
  // are refused.
  if (!bFull && !(dwFlags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
  m_dwCoopFlags = dwFlags;
  m_bCoopSet = true;
  m_bExclusive = bExcl;
  ddstub::OnCooperativeLevel(bFull);
  return DD_OK;
}

// Either pointer may be null and is then skipped. Both structures receive the same capabilities.
HRESULT IDirectDraw::GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps) {
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::GetCaps)) return hr;
  for (DDCAPS* p : {pDriverCaps, pHelCaps}) {
    if (!p) continue;
    // The caller's dwSize is saved across the clear and handed back. The clear covers the full
    // DDCAPS whatever dwSize says, so callers must pass a complete structure.
    DWORD dwSize = p->dwSize;
    std::memset(p, 0, sizeof(*p));
    p->dwSize = dwSize;
    p->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_SYSTEMMEMORY;
  }
  return DD_OK;
}

// Offers three sizes at 16 bits, then the same three at 32. The list is fixed and does not limit
// SetDisplayMode. The descriptor is a local of the loop, so a callback that wants to keep a mode
// has to copy it.
HRESULT IDirectDraw::EnumDisplayModes(DWORD, DDSURFACEDESC*, LPVOID pContext, LPDDENUMMODESCALLBACK pfn) {
  if (!pfn) return DDERR_INVALIDPARAMS;
  static const int kSizes[][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (int nBpp : {16, 32}) {
    for (const auto& sz : kSizes) {
      DDSURFACEDESC d = {};
      d.dwSize = sizeof(d);
      d.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_PITCH;
      d.dwWidth = static_cast<DWORD>(sz[0]);
      d.dwHeight = static_cast<DWORD>(sz[1]);
      d.lPitch = sz[0] * nBpp / 8;
      d.ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
      d.ddpfPixelFormat.dwFlags = DDPF_RGB;
      d.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(nBpp);
      ddstub::DefaultMasks(nBpp, &d.ddpfPixelFormat.dwRBitMask, &d.ddpfPixelFormat.dwGBitMask,
                           &d.ddpfPixelFormat.dwBBitMask);
      // A callback that cancels ends the listing early, which still counts as success.
      if (pfn(&d, pContext) == DDENUMRET_CANCEL) return DD_OK;
    }
  }
  return DD_OK;
}

HRESULT IDirectDraw::GetDisplayMode(DDSURFACEDESC* pDesc) {
  if (!pDesc) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::GetDisplayMode)) return hr;
  const auto& m = S().mode;
  DWORD dwSize = pDesc->dwSize;
  std::memset(pDesc, 0, sizeof(*pDesc));
  pDesc->dwSize = dwSize;
  pDesc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
  pDesc->dwWidth = static_cast<DWORD>(m.nWidth);
  pDesc->dwHeight = static_cast<DWORD>(m.nHeight);
  // The row length without padding, so it differs from the pitch of a surface made in this mode:
  // 640 pixels at 16 bits give 1280 here, while NewSurfaceData gives 1296.
  pDesc->lPitch = m.nWidth * (m.nBpp / 8);
  pDesc->dwRefreshRate = 60;
  pDesc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  pDesc->ddpfPixelFormat.dwFlags = m.nBpp == 8 ? DDPF_PALETTEINDEXED8 | DDPF_RGB : DDPF_RGB;
  pDesc->ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(m.nBpp);
  ddstub::DefaultMasks(m.nBpp, &pDesc->ddpfPixelFormat.dwRBitMask, &pDesc->ddpfPixelFormat.dwGBitMask,
                       &pDesc->ddpfPixelFormat.dwBBitMask);
  return DD_OK;
}

// Changes only the recorded mode. Existing surfaces keep their size, depth and pixels and are not
// marked lost, but those that took their depth from the mode can no longer be restored if the
// depth differs.
HRESULT IDirectDraw::SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp, DWORD, DWORD) {
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::SetDisplayMode)) return hr;
  if (dwWidth == 0 || dwHeight == 0 || dwWidth > 4096 || dwHeight > 4096 || !ddstub::ValidDepth(static_cast<int>(dwBpp)))
    return DDERR_INVALIDMODE;
  S().mode = {static_cast<int>(dwWidth), static_cast<int>(dwHeight), static_cast<int>(dwBpp)};
  return DD_OK;
}

HRESULT IDirectDraw::RestoreDisplayMode() {
  S().mode = S().desktop;
  return DD_OK;
}

HRESULT IDirectDraw::CreateClipper(DWORD, IDirectDrawClipper** ppClipper, void* pOuter) {
  if (!ppClipper || pOuter) return DDERR_INVALIDPARAMS;
  *ppClipper = new IDirectDrawClipper();
  return DD_OK;
}

HRESULT IDirectDrawClipper::SetHWnd(DWORD, HWND hWnd) {
  m_hWnd = hWnd;
  return DD_OK;
}

// Copies the whole table, so pEntries must point to a full set of entries even if the caller uses
// only a few.
HRESULT IDirectDraw::CreatePalette(DWORD dwCaps, PALETTEENTRY* pEntries, IDirectDrawPalette** ppPalette,
                                   void* pOuter) {
  if (!ppPalette || pOuter || !pEntries) return DDERR_INVALIDPARAMS;
  *ppPalette = nullptr;
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::CreatePalette)) return hr;
  if (!(dwCaps & DDPCAPS_8BIT)) return DDERR_INVALIDPARAMS;
  auto* p = new IDirectDrawPalette();
  std::memcpy(p->m_entries, pEntries, sizeof(p->m_entries));
  *ppPalette = p;
  return DD_OK;
}

HRESULT IDirectDrawPalette::SetEntries(DWORD, DWORD dwFirst, DWORD dwCount, const PALETTEENTRY* pEntries) {
  // Testing dwFirst first keeps 256 - dwFirst from wrapping below zero. Starting at 250, a count
  // of 6 fits and 7 is refused; starting at 256 only a count of 0 passes.
  if (!pEntries || dwFirst > 256 || dwCount > 256 - dwFirst) return DDERR_INVALIDPARAMS;
  std::memcpy(m_entries + dwFirst, pEntries, dwCount * sizeof(PALETTEENTRY));
  return DD_OK;
}

HRESULT IDirectDrawPalette::GetEntries(DWORD, DWORD dwFirst, DWORD dwCount, PALETTEENTRY* pEntries) const {
  if (!pEntries || dwFirst > 256 || dwCount > 256 - dwFirst) return DDERR_INVALIDPARAMS;
  std::memcpy(pEntries, m_entries + dwFirst, dwCount * sizeof(PALETTEENTRY));
  return DD_OK;
}

// Returns at once, so a loop that waits here is not slowed to the refresh rate.
HRESULT IDirectDraw::WaitForVerticalBlank(DWORD, HANDLE) { return DD_OK; }
HRESULT IDirectDraw::FlipToGDISurface() { return DD_OK; }

namespace {

// Largest surface the stand-in makes: keeps width times height times depth far from overflow.
constexpr int kMaxSide = 16384;
// 256 MiB of pixels, checked before row padding. A 16384 by 16384 surface just fits at 8 bits and
// is refused at 16.
constexpr size_t kMaxBytes = size_t{256} << 20;

// Builds the storage and description of one surface and lists it as live. Size and depth must
// already be checked. The caller has to wrap the result in an IDirectDrawSurface, whose destructor
// is what unlists and deletes it.
SurfaceData* NewSurfaceData(int w, int h, int nBpp, const DDPIXELFORMAT* pFormat, DWORD dwCaps) {
  auto* d = new SurfaceData();
  d->nWidth = w;
  d->nHeight = h;
  d->nBpp = nBpp;
  d->nBytesPerPixel = nBpp / 8;
  const int nRow = w * d->nBytesPerPixel;
  // Rows are padded beyond their length so that code which confuses row bytes with the pitch shows.
  d->nPitch = ((nRow + 15) & ~15) + 16;
  // A given format counts only if at least one mask is set; otherwise the depth's default masks
  // apply, as for a caller that filled in just the bit count.
  if (pFormat && (pFormat->dwRBitMask | pFormat->dwGBitMask | pFormat->dwBBitMask)) {
    d->dwRMask = pFormat->dwRBitMask;
    d->dwGMask = pFormat->dwGBitMask;
    d->dwBMask = pFormat->dwBBitMask;
  } else {
    ddstub::DefaultMasks(nBpp, &d->dwRMask, &d->dwGMask, &d->dwBMask);
  }
  d->dwPfFlags = nBpp == 8 ? DDPF_PALETTEINDEXED8 | DDPF_RGB : DDPF_RGB;
  // The requested memory bits are dropped and decided afresh, so the caps name either system or
  // video memory and not both. With video memory reporting off, even a surface asked for in video
  // memory reports system memory.
  d->dwCaps = dwCaps & ~(DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM);
  if ((dwCaps & DDSCAPS_SYSTEMMEMORY) || !S().bVideoMemory)
    d->dwCaps |= DDSCAPS_SYSTEMMEMORY;
  else
    d->dwCaps |= DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
  static size_t s_nSkew = 0;
  s_nSkew += 576;  // a multiple of 64 that walks through the page
  d->bits.Allocate(static_cast<size_t>(d->nPitch) * static_cast<size_t>(h), s_nSkew);
  S().live.push_back(d);
  return d;
}

}  // namespace

HRESULT IDirectDraw::CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, void* pOuter) {
  if (!ppSurface || !pDesc || pOuter) return DDERR_INVALIDPARAMS;
  *ppSurface = nullptr;
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::CreateSurface)) return hr;
  if (!m_bCoopSet) return DDERR_NOCOOPERATIVELEVELSET;
  if (!(pDesc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
  // Taken after the DDSD_CAPS check, since the caps field means nothing unless that flag is set.
  const DWORD dwCaps = pDesc->ddsCaps.dwCaps;
  if ((dwCaps & DDSCAPS_SYSTEMMEMORY) && (dwCaps & DDSCAPS_VIDEOMEMORY)) return DDERR_INVALIDCAPS;
  const auto& m = S().mode;

  // The primary takes its size and depth from the current mode and ignores any in the description.
  // The mode therefore has to be set before this call.
  if (dwCaps & DDSCAPS_PRIMARYSURFACE) {
    if (S().pPrimary) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    int nBacks = 0;
    if (dwCaps & DDSCAPS_FLIP) {
      // A flip chain must be declared complex and carry a back buffer count from 1 to 3.
      if (!(dwCaps & DDSCAPS_COMPLEX) || !(pDesc->dwFlags & DDSD_BACKBUFFERCOUNT) || pDesc->dwBackBufferCount < 1 ||
          pDesc->dwBackBufferCount > 3)
        return DDERR_INVALIDPARAMS;
      if (!m_bExclusive) return DDERR_NOEXCLUSIVEMODE;
      nBacks = static_cast<int>(pDesc->dwBackBufferCount);
    }
    DWORD dwFront = dwCaps | DDSCAPS_VIDEOMEMORY;
    dwFront &= ~DDSCAPS_SYSTEMMEMORY;
    if (nBacks) dwFront |= DDSCAPS_FRONTBUFFER;
    SurfaceData* d = NewSurfaceData(m.nWidth, m.nHeight, m.nBpp, nullptr, dwFront);
    // Written again because NewSurfaceData turns the caps into system memory while video memory
    // reporting is off. The primary and its back buffers report video memory in either case.
    d->dwCaps = dwFront | DDSCAPS_VIDEOMEMORY;
    d->dwCaps &= ~DDSCAPS_SYSTEMMEMORY;
    d->nCreatedDepth = m.nBpp;
    d->bPrimary = true;
    auto* pFront = new IDirectDrawSurface(d);
    for (int i = 0; i < nBacks; ++i) {
      DWORD dwBack = (dwCaps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_VIDEOMEMORY;
      // Only the first back buffer carries this cap, so asking the front for an attached back
      // buffer finds that one.
      if (i == 0) dwBack |= DDSCAPS_BACKBUFFER;
      SurfaceData* b = NewSurfaceData(m.nWidth, m.nHeight, m.nBpp, nullptr, dwBack);
      b->dwCaps = dwBack & ~DDSCAPS_SYSTEMMEMORY;
      b->nCreatedDepth = m.nBpp;
      // Lets GetAttachedSurface get from a back buffer to the chain. The front deletes its back
      // buffers, so the pointer does not outlive its target.
      b->pFront = pFront;
      // The front holds these directly and deletes them in its destructor; they are not in the
      // caller's hands until GetAttachedSurface adds a reference.
      d->backs.push_back(new IDirectDrawSurface(b));
    }
    S().pPrimary = pFront;
    *ppSurface = pFront;
    // Shows the new primary right away, before anything is drawn on it.
    RECT r = {0, 0, m.nWidth, m.nHeight};
    ddstub::PresentRect(*d, r);
    return DD_OK;
  }

  // Only a primary can head a flip chain here.
  if (dwCaps & DDSCAPS_FLIP) return DDERR_INVALIDCAPS;
  if ((pDesc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
  if (pDesc->dwWidth < 1 || pDesc->dwHeight < 1 || pDesc->dwWidth > kMaxSide || pDesc->dwHeight > kMaxSide)
    return DDERR_INVALIDPARAMS;
  // Without a format of its own the surface follows the display depth, which Restore later
  // compares with the mode.
  int nBpp = m.nBpp;
  const DDPIXELFORMAT* pFormat = nullptr;
  if (pDesc->dwFlags & DDSD_PIXELFORMAT) {
    nBpp = static_cast<int>(pDesc->ddpfPixelFormat.dwRGBBitCount);
    pFormat = &pDesc->ddpfPixelFormat;
  }
  if (!ddstub::ValidDepth(nBpp)) return DDERR_INVALIDPIXELFORMAT;
  const size_t nBytes = static_cast<size_t>(pDesc->dwWidth) * pDesc->dwHeight * static_cast<size_t>(nBpp / 8);
  if (nBytes > kMaxBytes) return DDERR_OUTOFMEMORY;
  SurfaceData* d = NewSurfaceData(static_cast<int>(pDesc->dwWidth), static_cast<int>(pDesc->dwHeight), nBpp, pFormat,
                                  dwCaps);
  // 0 marks a surface with an explicit format; Restore then accepts it in any display mode.
  d->nCreatedDepth = pFormat ? 0 : m.nBpp;
  if (pDesc->dwFlags & DDSD_CKSRCBLT) {
    d->bHasKey = true;
    d->key = pDesc->ddckCKSrcBlt;
  }
  *ppSurface = new IDirectDrawSurface(d);
  return DD_OK;
}

// The palette and clipper references taken by SetPalette and SetClipper are given back here. Each
// back buffer runs this same destructor and takes its own data off the live list.
IDirectDrawSurface::~IDirectDrawSurface() {
  SurfaceData* d = m_pData;
  if (!d) return;
  // The front buffer takes its whole flip chain with it, whatever references remain.
  for (IDirectDrawSurface* b : d->backs) delete b;
  if (d->pPalette) d->pPalette->Release();
  if (d->pClipper) d->pClipper->Release();
  // The presenter is told once the pointer is cleared but before the pixels are freed, so
  // GetPrimaryView already fails when OnPrimaryGone runs.
  if (S().pPrimary == this) {
    S().pPrimary = nullptr;
    ddstub::OnPrimaryGone();
  }
  auto& live = S().live;
  live.erase(std::remove(live.begin(), live.end(), d), live.end());
  delete d;
  m_pData = nullptr;
}

HRESULT IDirectDrawSurface::QueryInterface(const GUID& iid, LPVOID* ppOut) {
  if (!ppOut) return DDERR_INVALIDPARAMS;
  *ppOut = nullptr;
  if (HRESULT hr = ddstub::TakeFailure(ddstub::Call::QueryInterface)) return hr;
  if (!(iid == IID_IDirectDrawSurface) && !(iid == IID_IDirectDrawSurface3)) return E_NOINTERFACE;
  AddRef();
  *ppOut = this;
  return DD_OK;
}

// Describes the whole surface; Lock builds on it and adds the pixel pointer. As in GetDisplayMode,
// only dwSize survives from what the caller passed in.
HRESULT IDirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC* pDesc) {
  if (!pDesc) return DDERR_INVALIDPARAMS;
  const SurfaceData& d = *m_pData;
  DWORD dwSize = pDesc->dwSize;
  std::memset(pDesc, 0, sizeof(*pDesc));
  pDesc->dwSize = dwSize;
  pDesc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  pDesc->dwWidth = static_cast<DWORD>(d.nWidth);
  pDesc->dwHeight = static_cast<DWORD>(d.nHeight);
  pDesc->lPitch = d.nPitch;
  pDesc->dwBackBufferCount = static_cast<DWORD>(d.backs.size());
  // The count is flagged as valid only on a front buffer that has a chain.
  if (!d.backs.empty()) pDesc->dwFlags |= DDSD_BACKBUFFERCOUNT;
  pDesc->ddpfPixelFormat.dwSize = sizeof(DDPIXELFORMAT);
  pDesc->ddpfPixelFormat.dwFlags = d.dwPfFlags;
  pDesc->ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(d.nBpp);
  pDesc->ddpfPixelFormat.dwRBitMask = d.dwRMask;
  pDesc->ddpfPixelFormat.dwGBitMask = d.dwGMask;
  pDesc->ddpfPixelFormat.dwBBitMask = d.dwBMask;
  pDesc->ddsCaps.dwCaps = d.dwCaps;
  if (d.bHasKey) {
    pDesc->dwFlags |= DDSD_CKSRCBLT;
    pDesc->ddckCKSrcBlt = d.key;
  }
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetCaps(DDSCAPS* pCaps) {
  if (!pCaps) return DDERR_INVALIDPARAMS;
  pCaps->dwCaps = m_pData->dwCaps;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* pFormat) {
  if (!pFormat) return DDERR_INVALIDPARAMS;
  DDSURFACEDESC d = {};
  GetSurfaceDesc(&d);
  *pFormat = d.ddpfPixelFormat;
  return DD_OK;
}

// Gives direct access to the pixels and counts the lock; until the matching Unlock, blits and
// flips with this surface return DDERR_SURFACEBUSY. Locks may overlap, and each needs its own
// Unlock.
HRESULT IDirectDrawSurface::Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD, HANDLE) {
  if (!pDesc) return DDERR_INVALIDPARAMS;
  SurfaceData& d = *m_pData;
  if (d.bLost) return DDERR_SURFACELOST;
  RECT r = {0, 0, d.nWidth, d.nHeight};
  if (pRect) {
    if (!ddstub::RectInside(*pRect, d)) return DDERR_INVALIDRECT;
    r = *pRect;
  }
  GetSurfaceDesc(pDesc);
  pDesc->dwFlags |= DDSD_LPSURFACE;
  // The pointer is to the rectangle's top left pixel, while the reported size is still that of the
  // whole surface. For left 10, top 2 at 16 bits and a pitch of 1296, the offset is 2 * 1296 + 10
  // * 2 = 2612 bytes.
  pDesc->lpSurface = d.bits.data() + static_cast<size_t>(r.top) * d.nPitch + static_cast<size_t>(r.left) * d.nBytesPerPixel;
  ++d.nLocks;
  // Writes through the pointer make no further call, so the area is marked when it is handed out.
  // Neither Lock nor Unlock presents.
  if (d.bPrimary) ddstub::MarkDirty(r);
  return DD_OK;
}

HRESULT IDirectDrawSurface::Unlock(LPVOID) {
  SurfaceData& d = *m_pData;
  if (d.nLocks <= 0) return DDERR_NOTLOCKED;
  --d.nLocks;
  return DD_OK;
}

// Fills or copies a rectangle. The order of checks matters: lost and busy first, then the source
// rectangle, clipping, the target rectangle and the format, so that no pixel is touched by a call
// that fails.
HRESULT IDirectDrawSurface::Blt(RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags,
                                DDBLTFX* pFx) {
  SurfaceData& d = *m_pData;
  if (d.bLost || (pSrc && pSrc->m_pData->bLost)) return DDERR_SURFACELOST;
  if (d.nLocks > 0 || (pSrc && pSrc->m_pData->nLocks > 0)) return DDERR_SURFACEBUSY;
  RECT rd = {0, 0, d.nWidth, d.nHeight};
  if (pDestRect) rd = *pDestRect;

  if (dwFlags & DDBLT_COLORFILL) {
    if (!pFx) return DDERR_INVALIDPARAMS;
    // Fills are not trimmed by the clipper; a rectangle reaching outside the surface is refused.
    if (!ddstub::RectInside(rd, d)) return DDERR_INVALIDRECT;
    ddstub::FillRect(d, rd, pFx->dwFillColor);
    ddstub::PresentIfPrimary(d, rd);
    return DD_OK;
  }
  if (!pSrc) return DDERR_INVALIDPARAMS;
  SurfaceData& s = *pSrc->m_pData;
  RECT rs = {0, 0, s.nWidth, s.nHeight};
  if (pSrcRect) rs = *pSrcRect;
  if (!ddstub::RectInside(rs, s)) return DDERR_INVALIDRECT;
  // A window's clipper trims what falls outside the screen; only same-size copies are trimmed.
  if (d.pClipper && rd.right - rd.left == rs.right - rs.left && rd.bottom - rd.top == rs.bottom - rs.top) {
    // The source edge moves by as much as the target edge. A 100 pixel wide copy to left -10
    // becomes target 0 to 90 from source 10 to 100, so the visible pixels stay where they belong.
    if (rd.left < 0) rs.left -= rd.left, rd.left = 0;
    if (rd.top < 0) rs.top -= rd.top, rd.top = 0;
    if (rd.right > d.nWidth) rs.right -= rd.right - d.nWidth, rd.right = d.nWidth;
    if (rd.bottom > d.nHeight) rs.bottom -= rd.bottom - d.nHeight, rd.bottom = d.nHeight;
    // A copy that lies wholly off the surface succeeds without drawing or presenting.
    if (rd.left >= rd.right || rd.top >= rd.bottom) return DD_OK;
  }
  if (!ddstub::RectInside(rd, d)) return DDERR_INVALIDRECT;
  if (!ddstub::SameFormat(d, s)) return DDERR_INVALIDPIXELFORMAT;
  bool bKey = false;
  DWORD dwKey = 0;
  // A key given in the effects wins over the surface's own. Only the low value of a key is used,
  // so it names a single colour and not a range. DDBLT_KEYSRC on a surface without a key makes a
  // plain copy.
  if (dwFlags & DDBLT_KEYSRCOVERRIDE) {
    if (!pFx) return DDERR_INVALIDPARAMS;
    bKey = true;
    dwKey = pFx->ddckSrcColorkey.dwColorSpaceLowValue;
  } else if ((dwFlags & DDBLT_KEYSRC) && s.bHasKey) {
    bKey = true;
    dwKey = s.key.dwColorSpaceLowValue;
  }
  bool bMirrorX = false, bMirrorY = false;
  if (dwFlags & DDBLT_DDFX) {
    if (!pFx) return DDERR_INVALIDPARAMS;
    bMirrorX = (pFx->dwDDFX & DDBLTFX_MIRRORLEFTRIGHT) != 0;
    bMirrorY = (pFx->dwDDFX & DDBLTFX_MIRRORUPDOWN) != 0;
  }
  if (&s == &d) {
    // Copy through a snapshot so that overlapping rectangles of one surface read the old pixels.
    std::vector<BYTE> snapshot(s.bits.begin(), s.bits.end());
    ddstub::CopyRect(d, rd, snapshot.data(), s.nPitch, rs, bKey, dwKey, bMirrorX, bMirrorY);
  } else {
    ddstub::CopyRect(d, rd, s.bits.data(), s.nPitch, rs, bKey, dwKey, bMirrorX, bMirrorY);
  }
  // Passes the trimmed rectangle, which is the area actually written.
  ddstub::PresentIfPrimary(d, rd);
  return DD_OK;
}

// Copies at the source's own size to a position, without stretching, mirroring or clipping: a
// target that sticks out of the surface is refused even when a clipper is set.
HRESULT IDirectDrawSurface::BltFast(DWORD dwX, DWORD dwY, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwTrans) {
  SurfaceData& d = *m_pData;
  if (!pSrc) return DDERR_INVALIDPARAMS;
  SurfaceData& s = *pSrc->m_pData;
  if (d.bLost || s.bLost) return DDERR_SURFACELOST;
  if (d.nLocks > 0 || s.nLocks > 0) return DDERR_SURFACEBUSY;
  RECT rs = {0, 0, s.nWidth, s.nHeight};
  if (pSrcRect) rs = *pSrcRect;
  if (!ddstub::RectInside(rs, s)) return DDERR_INVALIDRECT;
  // Checked while still unsigned: a caller's -1 arrives as 0xFFFFFFFF and is refused here, and the
  // sums below cannot overflow.
  if (dwX > static_cast<DWORD>(kMaxSide) || dwY > static_cast<DWORD>(kMaxSide)) return DDERR_INVALIDRECT;
  RECT rd = {static_cast<LONG>(dwX), static_cast<LONG>(dwY), static_cast<LONG>(dwX) + (rs.right - rs.left),
             static_cast<LONG>(dwY) + (rs.bottom - rs.top)};
  if (!ddstub::RectInside(rd, d)) return DDERR_INVALIDRECT;
  if (!ddstub::SameFormat(d, s)) return DDERR_INVALIDPIXELFORMAT;
  const bool bKey = (dwTrans & DDBLTFAST_SRCCOLORKEY) && s.bHasKey;
  const DWORD dwKey = bKey ? s.key.dwColorSpaceLowValue : 0;
  // A surface copied onto itself goes through a snapshot here too, as in Blt.
  if (&s == &d) {
    std::vector<BYTE> snapshot(s.bits.begin(), s.bits.end());
    ddstub::CopyRect(d, rd, snapshot.data(), s.nPitch, rs, bKey, dwKey, false, false);
  } else {
    ddstub::CopyRect(d, rd, s.bits.data(), s.nPitch, rs, bKey, dwKey, false, false);
  }
  ddstub::PresentIfPrimary(d, rd);
  return DD_OK;
}

// Exchanges pixel buffers, not surface objects, so a caller's front and back pointers keep their
// roles. It can be called only on the front, and the whole chain must be unlocked and not lost.
HRESULT IDirectDrawSurface::Flip(IDirectDrawSurface* pTarget, DWORD) {
  SurfaceData& d = *m_pData;
  if (d.bLost) return DDERR_SURFACELOST;
  if (!d.bPrimary || d.backs.empty()) return DDERR_NOTFLIPPABLE;
  if (d.nLocks > 0) return DDERR_SURFACEBUSY;
  for (IDirectDrawSurface* b : d.backs) {
    if (b->m_pData->bLost) return DDERR_SURFACELOST;
    if (b->m_pData->nLocks > 0) return DDERR_SURFACEBUSY;
  }
  // A named target trades pixels directly with the front; the other back buffers keep theirs.
  if (pTarget) {
    auto it = std::find(d.backs.begin(), d.backs.end(), pTarget);
    if (it == d.backs.end()) return DDERR_INVALIDPARAMS;
    d.bits.swap(pTarget->m_pData->bits);
  } else {
    // The first back buffer's pixels come to the front; the old front goes to the end of the chain.
    d.bits.swap(d.backs[0]->m_pData->bits);
    // With front A and back buffers B and C, the swap above gives B, A, C and this loop makes it
    // B, C, A.
    for (size_t i = 1; i < d.backs.size(); ++i) d.backs[i - 1]->m_pData->bits.swap(d.backs[i]->m_pData->bits);
  }
  RECT r = {0, 0, d.nWidth, d.nHeight};
  ddstub::PresentRect(d, r);
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetFlipStatus(DWORD) {
  if (m_pData->bLost) return DDERR_SURFACELOST;
  return DD_OK;
}

// Walks one step along the flip chain and gives the caller a reference to release. Surfaces
// outside a chain return DDERR_NOTFOUND.
HRESULT IDirectDrawSurface::GetAttachedSurface(DDSCAPS* pCaps, IDirectDrawSurface** ppSurface) {
  if (!pCaps || !ppSurface) return DDERR_INVALIDPARAMS;
  *ppSurface = nullptr;
  SurfaceData& d = *m_pData;
  IDirectDrawSurface* pChainStart = d.bPrimary ? this : d.pFront;
  if (!pChainStart) return DDERR_NOTFOUND;
  const auto& backs = pChainStart->m_pData->backs;
  // The surface attached to this one is the next in the chain (the last back buffer wraps to the front).
  IDirectDrawSurface* pNext = nullptr;
  if (this == pChainStart) {
    pNext = backs.empty() ? nullptr : backs[0];
  } else {
    auto it = std::find(backs.begin(), backs.end(), this);
    pNext = (it + 1 == backs.end()) ? pChainStart : *(it + 1);
  }
  // Every requested cap must be present on that one neighbour; surfaces further along are not
  // searched.
  if (!pNext || (pNext->m_pData->dwCaps & pCaps->dwCaps) != pCaps->dwCaps) return DDERR_NOTFOUND;
  pNext->AddRef();
  *ppSurface = pNext;
  return DD_OK;
}

// A null key removes the current one, after which source-keyed copies draw every pixel.
HRESULT IDirectDrawSurface::SetColorKey(DWORD dwFlags, DDCOLORKEY* pKey) {
  if (!(dwFlags & DDCKEY_SRCBLT)) return DDERR_INVALIDPARAMS;
  if (m_pData->bLost) return DDERR_SURFACELOST;
  m_pData->bHasKey = pKey != nullptr;
  if (pKey) m_pData->key = *pKey;
  return DD_OK;
}

HRESULT IDirectDrawSurface::GetColorKey(DWORD, DDCOLORKEY* pKey) {
  if (!pKey) return DDERR_INVALIDPARAMS;
  if (!m_pData->bHasKey) return DDERR_NOTFOUND;
  *pKey = m_pData->key;
  return DD_OK;
}

HRESULT IDirectDrawSurface::IsLost() { return m_pData->bLost ? DDERR_SURFACELOST : DD_OK; }

// Makes a lost surface usable again, with its pixels zeroed; one that was not lost keeps its
// content. The caller has to redraw whatever was lost.
HRESULT IDirectDrawSurface::Restore() {
  SurfaceData& d = *m_pData;
  // A surface that took its depth from the display mode can come back only while the mode has that
  // depth again.
  if (d.nCreatedDepth && d.nCreatedDepth != S().mode.nBpp) return DDERR_WRONGMODE;
  if (d.bLost) {
    // The memory comes back, its content does not.
    std::fill(d.bits.begin(), d.bits.end(), BYTE{0});
    d.bLost = false;
  }
  // Back buffers were made at the front's depth, so they pass the same depth check.
  for (IDirectDrawSurface* b : d.backs) b->Restore();
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetClipper(IDirectDrawClipper* pClipper) {
  // The new reference is taken before the old one is dropped, so setting the clipper already in
  // place cannot delete it in between. SetPalette keeps the same order.
  if (pClipper) pClipper->AddRef();
  if (m_pData->pClipper) m_pData->pClipper->Release();
  m_pData->pClipper = pClipper;
  return DD_OK;
}

HRESULT IDirectDrawSurface::SetPalette(IDirectDrawPalette* pPalette) {
  if (m_pData->nBpp != 8) return DDERR_INVALIDPIXELFORMAT;
  if (pPalette) pPalette->AddRef();
  if (m_pData->pPalette) m_pData->pPalette->Release();
  m_pData->pPalette = pPalette;
  // A palette changes the look of every pixel without changing a byte, so the whole primary is
  // presented again.
  if (m_pData->bPrimary) {
    RECT r = {0, 0, m_pData->nWidth, m_pData->nHeight};
    ddstub::PresentRect(*m_pData, r);
  }
  return DD_OK;
}
