/*
 * Makes the three drawing surfaces of an engine object and moves pixels between them. A frame is
 * built on the work page, the screen page brings it into view, and the back page's picture is then
 * copied over the work page for the next frame. In full screen the work page is the back buffer of
 * the screen's flip chain, while in a window it is a surface of its own. The screen page therefore
 * has to be made first, and the depth it really got is handed on to the other two. Surfaces are
 * created and deleted through the engine's display manager, so that manager has to be there until
 * the pages are gone.
 */
#include "engine/kiln/kilndisplay.h"

#include <cstring>

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenlog.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"

// Each extension in the table is turned into a type code and compared with the given one. The
// registered decoder's type is tried last, so a built-in format wins if both have the same code.
int ImageKindOfType(DWORD dwType) {
  static const struct {
    const char* pszExt;
    int nKind;
  } kTypes[] = {{"BMP", kImageBmp}, {"PCX", kImagePcx}, {"RID", kImageRid}, {"PID", kImagePid},
                {"JPG", kImageJpg}, {"PNG", kImagePng}, {"JP2", kImageJp2}, {"TGA", kImageTga}};
  // Zero is turned away before any comparison, so it cannot match a decoder type that is itself
  // zero.
  if (dwType == 0) return 0;
  for (const auto& t : kTypes)
    if (RezExtToType(t.pszExt) == dwType) return t.nKind;
  if (dwType == GetKilnDecoderType()) return kImageRegistered;
  return 0;
}

// Pages.

CDisplayPage::CDisplayPage(CKilnGame* pEngine, int nPageKind) : CKilnBase(pEngine), m_nPageKind(nPageKind) {}

// A width or height of zero or less is refused and the old values stay as they were. The depth is
// not checked: a windowed display is created with depth 0 and learns the real one from its
// surface.
bool CDisplayPage::SetSize(int nWidth, int nHeight, int nDepth) {
  if (nWidth <= 0 || nHeight <= 0) return false;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nDepth = nDepth;
  m_rc = {0, 0, nWidth, nHeight};
  return true;
}

// Takes only the four listed depths, so unlike SetSize it refuses 0.
bool CDisplayPage::SetSizeChecked(int nWidth, int nHeight, int nDepth) {
  if (nDepth != 8 && nDepth != 16 && nDepth != 24 && nDepth != 32) return false;
  return SetSize(nWidth, nHeight, nDepth);
}

// The same rectangle serves as source and destination. Only the result of the blit to the main
// surface is returned; a failed copy to the secondary one goes unreported.
HRESULT CDisplayPage::BlitWithBackup(CDisplayPage* pSource, const RECT& rc) {
  if (!pSource || !m_pSurface || !pSource->m_pSurface) return DDERR_INVALIDPARAMS;
  RECT rcSrc = rc;
  if (m_pSurface->GetSecondary() && !m_pSurface->HasAlphaMask())
    m_pSurface->BltFastSecondary(rc.left, rc.top, pSource->m_pSurface, &rcSrc, DDBLTFAST_WAIT);
  // The blit calls take the rectangle through a non-const pointer, so it is filled again before
  // its second use.
  rcSrc = rc;
  return m_pSurface->BltFast(rc.left, rc.top, pSource->m_pSurface, &rcSrc, DDBLTFAST_WAIT);
}

CScreenPage::~CScreenPage() { ReleaseSurface(); }

// The pointer is cleared even when there is no manager to delete the surface, so a second call
// does nothing.
void CScreenPage::ReleaseSurface() {
  if (m_pSurface && m_pEngine && m_pEngine->GetDDrawMgr()) m_pEngine->GetDDrawMgr()->DeleteSurface(m_pSurface);
  m_pSurface = nullptr;
}

bool CScreenPage::Windowed() const { return m_pEngine && (m_pEngine->GetFlags() & kKilnWindowed) != 0; }

// Full-screen widths up to 320 also allow Mode X, which low-resolution modes such as 320x240 may
// need; a width of 640 does not get the flag.
static DWORD CoopFlags(bool bWindowed, int nWidth) {
  if (bWindowed) return DDSCL_NORMAL;
  DWORD dw = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;
  if (nWidth <= 320) dw |= DDSCL_ALLOWMODEX;
  return dw;
}

// Needs an initialised display manager, and expects the old surface to be released already because
// it overwrites the pointer.
bool CScreenPage::MakeSurface(int nDepth) {
  CDDrawMgr* pMgr = m_pEngine->GetDDrawMgr();
  if (Windowed()) {
    m_pSurface = pMgr->CreateScreenSurface(0, DDSD_CAPS, 0);
  } else {
    // The count is of back buffers only, so the whole chain holds two surfaces, or three with
    // kKilnTwoBackBuffers.
    m_pSurface = pMgr->CreateFlipChain((m_pEngine->GetFlags() & kKilnTwoBackBuffers) ? 2 : 1);
  }
  if (!m_pSurface) {
    m_pEngine->SetLastError(kErrScreenSurface);
    return false;
  }
  // The depth is read from the surface, not from the request, since a windowed request may be 0.
  m_nDepth = m_pSurface->GetDepth();
  (void)nDepth;
  return true;
}

// Starts the display manager afresh and then makes the screen surface. In a window the manager
// gets zeros for the mode, while the page itself keeps the requested width and height.
bool CScreenPage::Create(int nWidth, int nHeight, int nDepth) {
  CDDrawMgr* pMgr = m_pEngine ? m_pEngine->GetDDrawMgr() : nullptr;
  if (!pMgr || !SetSize(nWidth, nHeight, nDepth)) return false;
  ReleaseSurface();
  const bool bWindowed = Windowed();
  GUID* pDriver = (m_pEngine->GetFlags() & kKilnEmulation) ? DDCREATE_EMULATIONONLY : nullptr;
  bool bOk = bWindowed ? pMgr->Init(m_pEngine->GetWindow(), pDriver, 0, 0, 0, CoopFlags(true, nWidth))
                       : pMgr->Init(m_pEngine->GetWindow(), pDriver, nWidth, nHeight, nDepth, CoopFlags(false, nWidth));
  if (!bOk) {
    int nMgrError = pMgr->GetLastError();
    // Manager errors 1001 to 1005 are moved up by the base, so 1003 becomes 33003; any other value
    // is reported as kErrDDStart.
    m_pEngine->SetLastError(nMgrError >= 1001 && nMgrError <= 1005 ? kErrDDMgrBase + nMgrError : kErrDDStart);
    return false;
  }
  return MakeSurface(nDepth);
}

// Does the work of Create but changes the mode of the running manager in place of initialising it.
// The windowed flag of the engine must already have its new value, because the zeros, the
// cooperative flags and the kind of surface all follow from it.
bool CScreenPage::RecreateKeepDD(int nWidth, int nHeight, int nDepth) {
  CDDrawMgr* pMgr = m_pEngine ? m_pEngine->GetDDrawMgr() : nullptr;
  if (!pMgr || !SetSize(nWidth, nHeight, nDepth)) return false;
  ReleaseSurface();
  const bool bWindowed = Windowed();
  if (!pMgr->ChangeMode(bWindowed ? 0 : nWidth, bWindowed ? 0 : nHeight, bWindowed ? 0 : nDepth,
                        CoopFlags(bWindowed, nWidth))) {
    m_pEngine->SetLastError(kErrScreenSurface);
    return false;
  }
  return MakeSurface(nDepth);
}

// The old surface goes before the mode changes, so after a failure the page has none. The early
// return also asks for a surface, so a repeat of the same request then tries again.
bool CScreenPage::SetMode(int nWidth, int nHeight, int nDepth) {
  if (nWidth == m_nWidth && nHeight == m_nHeight && nDepth == m_nDepth && m_pSurface) return true;
  CDDrawMgr* pMgr = m_pEngine ? m_pEngine->GetDDrawMgr() : nullptr;
  if (!pMgr) return false;
  ReleaseSurface();
  if (FAILED(pMgr->SetDisplayMode(nWidth, nHeight, nDepth, 0, 0))) return false;
  if (!SetSize(nWidth, nHeight, nDepth)) return false;
  m_pSurface = pMgr->CreateFlipChain((m_pEngine->GetFlags() & kKilnTwoBackBuffers) ? 2 : 1);
  if (m_pSurface) m_nDepth = m_pSurface->GetDepth();
  return m_pSurface != nullptr;
}

// The stand-in's primary is client-sized with its origin at the client origin, so the client
// rectangle in screen co-ordinates is the page's own rectangle.
bool CScreenPage::Flip() {
  if (!m_pSurface || !m_pEngine || !m_pEngine->GetDisplay()) return false;
  if (Windowed()) return ShowPage(m_pEngine->GetDisplay()->GetWorkPage());
  return SUCCEEDED(m_pSurface->Flip(nullptr));
}

bool CScreenPage::ShowPage(CDisplayPage* pPage) {
  if (!m_pSurface || !pPage || !pPage->GetSurface()) return false;
  if (Windowed()) {
    CDisplayPage* pWork = m_pEngine->GetDisplay() ? m_pEngine->GetDisplay()->GetWorkPage() : nullptr;
    if (!pWork || !pWork->GetSurface()) return false;
    RECT rcDest = pWork->GetRect();
    RECT rcSrc = pWork->GetRect();
    return SUCCEEDED(m_pSurface->Blt(&rcDest, pWork->GetSurface(), &rcSrc, DDBLT_WAIT, nullptr));
  }
  // A flip may still be pending, and the blit writes straight to the screen surface, so the flip
  // is waited for first.
  m_pSurface->WaitFlipDone();
  RECT rcDest = m_rc;
  RECT rcSrc = pPage->GetRect();
  return SUCCEEDED(m_pSurface->Blt(&rcDest, pPage->GetSurface(), &rcSrc, DDBLT_WAIT, nullptr));
}

// The rectangle is used unchanged on both sides, so the part appears on the screen surface at the
// same place it has on the page.
bool CScreenPage::ShowPageRect(CDisplayPage* pPage, const RECT& rc) {
  if (!m_pSurface || !pPage || !pPage->GetSurface()) return false;
  RECT rcDest = rc;
  RECT rcSrc = rc;
  return SUCCEEDED(m_pSurface->Blt(&rcDest, pPage->GetSurface(), &rcSrc, DDBLT_WAIT, nullptr));
}

CBufferPage::~CBufferPage() { ReleaseSurface(); }

// An attached surface is only forgotten, not deleted. Clearing the ownership flag as well keeps a
// later Attach from inheriting it.
void CBufferPage::ReleaseSurface() {
  if (m_pSurface && m_bOwnsSurface && m_pEngine && m_pEngine->GetDDrawMgr())
    m_pEngine->GetDDrawMgr()->DeleteSurface(m_pSurface);
  m_pSurface = nullptr;
  m_bOwnsSurface = false;
}

// The zero width is what makes IsValid and a later size comparison in Resize see an empty page.
void CBufferPage::Reset() {
  ReleaseSurface();
  m_nWidth = 0;
}

// A null surface leaves the page unchanged. Otherwise the page's kind becomes foreign, and its old
// surface is released before the new one is taken.
bool CBufferPage::Attach(CDirSurf* pSurface) {
  if (!pSurface) return false;
  ReleaseSurface();
  m_pSurface = pSurface;
  m_nPageKind = kPageForeign;
  return SetSize(pSurface->GetWidth(), pSurface->GetHeight(), pSurface->GetDepth());
}

bool CBufferPage::CreateSurface(int nWidth, int nHeight, int nDepth, DWORD dwPageFlags) {
  const bool bWork = m_nPageKind == kPageWork;
  if (!m_pEngine) return false;
  // A bad size is refused before the release below, so the existing surface survives it.
  if (nWidth <= 0 || nHeight <= 0) {
    m_pEngine->SetLastError(bWork ? kErrWorkSize : kErrBackSize);
    return false;
  }
  ReleaseSurface();
  SetSize(nWidth, nHeight, nDepth);
  m_dwPageFlags = dwPageFlags;
  CDDrawMgr* pMgr = m_pEngine->GetDDrawMgr();
  CDisplay* pDisplay = m_pEngine->GetDisplay();
  CScreenPage* pScreen = pDisplay ? pDisplay->GetScreenPage() : nullptr;
  if (pMgr) {
    // A full-screen work page borrows its pixels from the flip chain, so drawing on it needs no
    // extra copy before a flip. Without a screen surface it falls through to a separate one.
    if (bWork && !(m_pEngine->GetFlags() & kKilnWindowed) && pScreen && pScreen->GetSurface())
      m_pSurface = pMgr->GetAttachedSurface(pScreen->GetSurface(), DDSCAPS_BACKBUFFER);
    else
      m_pSurface = pMgr->CreateSurface(nWidth, nHeight, nDepth, 0, kNoColorKey);
  }
  if (!m_pSurface) {
    m_pEngine->SetLastError(bWork ? kErrWorkSurface : kErrBackSurface);
    return false;
  }
  m_bOwnsSurface = true;
  m_nDepth = m_pSurface->GetDepth();
  return true;
}

// Returns at once when size and depth match and a surface exists. After a failure further down the
// page is left without a surface.
bool CBufferPage::Resize(int nWidth, int nHeight, int nDepth) {
  if (nWidth == m_nWidth && nHeight == m_nHeight && nDepth == m_nDepth && m_pSurface) return true;
  if (!m_pEngine || !m_pEngine->GetDDrawMgr()) return false;
  // Must be read before the release: it decides whether the new surface is again put in system
  // memory.
  const bool bSys = m_pSurface && m_pSurface->IsSystemMemory();
  ReleaseSurface();
  if (!SetSize(nWidth, nHeight, nDepth)) return false;
  CDDrawMgr* pMgr = m_pEngine->GetDDrawMgr();
  if (m_nPageKind == kPageWork && !(m_pEngine->GetFlags() & kKilnWindowed)) {
    CScreenPage* pScreen = m_pEngine->GetDisplay() ? m_pEngine->GetDisplay()->GetScreenPage() : nullptr;
    if (!pScreen || !pScreen->GetSurface()) return false;
    m_pSurface = pMgr->GetAttachedSurface(pScreen->GetSurface(), DDSCAPS_BACKBUFFER);
  } else {
    m_pSurface = bSys ? pMgr->CreateSurfaceSys(nWidth, nHeight, nDepth, 0, kNoColorKey)
                      : pMgr->CreateSurface(nWidth, nHeight, nDepth, 0, kNoColorKey);
  }
  m_bOwnsSurface = m_pSurface != nullptr;
  return m_pSurface != nullptr;
}

// Pages never get an alpha mask: the loaders' alpha switches are not on for page loads (their
// defaults are off for every format the pages use, and this loads with no colour key).
bool CBufferPage::LoadImage(const void* pData, int nKind, int nSize, const char* pszPath) {
  // A path takes priority, and the memory arguments are then ignored.
  if (!m_pSurface || !m_pEngine) return false;
  bool bOk = pszPath ? m_pSurface->LoadFile(m_pEngine->GetDDrawMgr(), pszPath, kNoColorKey)
                     : m_pSurface->LoadMemory(m_pEngine->GetDDrawMgr(), pData, nKind, nSize, kNoColorKey);
  if (bOk) m_pSurface->FreeAlphaMask();
  return bOk;
}

// The type is checked before the data is loaded, so an item that is no image costs no read.
bool CBufferPage::LoadItem(CRezItem* pItem) {
  if (!pItem) return false;
  int nKind = ImageKindOfType(pItem->GetType());
  if (nKind == 0) return false;
  // An item that was already loaded belongs to someone else's use and stays loaded; only one
  // loaded here is unloaded, after the image has been decoded from its data.
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  if (!pData) return false;
  bool bOk = LoadImage(pData, nKind, static_cast<int>(pItem->GetSize()), nullptr);
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CBufferPage::LoadFile(const char* pszPath) { return pszPath && LoadImage(nullptr, 0, 0, pszPath); }

// Copies the whole of the other page to the top left corner, the secondary surface first. Only the
// main copy decides the result.
bool CBufferPage::CopyFrom(CDisplayPage* pOther) {
  if (!pOther || !m_pSurface || !pOther->GetSurface()) return false;
  RECT rc = pOther->GetRect();
  if (m_pSurface->GetSecondary() && !m_pSurface->HasAlphaMask())
    m_pSurface->BltFastSecondary(0, 0, pOther->GetSurface(), &rc, DDBLTFAST_WAIT);
  rc = pOther->GetRect();
  return SUCCEEDED(m_pSurface->BltFast(0, 0, pOther->GetSurface(), &rc, DDBLTFAST_WAIT));
}

// The display.

CDisplay::~CDisplay() { Reset(); }

void CDisplay::Reset() {
  // The work page may use the screen's flip chain: it goes first.
  m_pBack.reset();
  m_pWork.reset();
  m_pScreen.reset();
}

bool CDisplay::MakePages(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags, bool bKeepDD) {
  CScreenPage* pOldScreen = m_pScreen.get();
  if (bKeepDD && pOldScreen) pOldScreen->ReleaseSurface();
  Reset();
  m_pScreen = std::make_unique<CScreenPage>(m_pEngine);
  m_pWork = std::make_unique<CBufferPage>(m_pEngine, kPageWork);
  m_pBack = std::make_unique<CBufferPage>(m_pEngine, kPageBack);
  bool bOk = bKeepDD ? m_pScreen->RecreateKeepDD(nWidth, nHeight, nDepth) : m_pScreen->Create(nWidth, nHeight, nDepth);
  if (!bOk) {
    m_pEngine->SetLastError(kErrScreenPage);
    return false;
  }
  // Replaces the request with the real depth: asking for 0 in a window on a 32-bit desktop gives
  // 32-bit work and back pages.
  nDepth = m_pScreen->GetDepth();
  if (!m_pWork->CreateSurface(nWidth, nHeight, nDepth, 0)) {
    m_pEngine->SetLastError(kErrWorkPage);
    return false;
  }
  // The back page object still exists, only without a surface. The display thus stays valid, and
  // code that uses the back page has to test its surface.
  if (dwEngineFlags & kKilnNoBackPage) return true;
  if (!m_pBack->CreateSurface(nWidth, nHeight, nDepth, 0)) {
    m_pEngine->SetLastError(kErrBackPage);
    return false;
  }
  return true;
}

bool CDisplay::Create(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags) {
  return m_pEngine && MakePages(nWidth, nHeight, nDepth, dwEngineFlags, false);
}

bool CDisplay::RecreateKeepDD(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags) {
  return m_pEngine && MakePages(nWidth, nHeight, nDepth, dwEngineFlags, true);
}

// Width, height and depth are copied first because Reset destroys the screen page they come from.
// The pages go before the manager is freed, as they delete their surfaces through it.
bool CDisplay::Rebuild() {
  if (!m_pScreen || !m_pEngine || !m_pEngine->GetDDrawMgr()) return false;
  const int w = m_pScreen->GetWidth(), h = m_pScreen->GetHeight(), d = m_pScreen->GetDepth();
  Reset();
  m_pEngine->GetDDrawMgr()->Free(true);
  return Create(w, h, d, 0);
}

bool CDisplay::RecreateSameMode() {
  if (!m_pScreen) return false;
  // The three values are passed as copies, so they outlive the screen page that is destroyed on
  // the way.
  return RecreateKeepDD(m_pScreen->GetWidth(), m_pScreen->GetHeight(), m_pScreen->GetDepth(), 0);
}

bool CDisplay::LoadPageFile(const char* pszPath, int nWhich) {
  CBufferPage* p = nWhich == 2 ? m_pBack.get() : m_pWork.get();
  return p && p->LoadFile(pszPath);
}

bool CDisplay::LoadPageItem(CRezItem* pItem, int nWhich) {
  CBufferPage* p = nWhich == 2 ? m_pBack.get() : m_pWork.get();
  return p && p->LoadItem(pItem);
}

// A surface that is not lost counts as restored. With bImplicitOk a failure is accepted, as the
// surface may have come back with its chain; without it one more attempt is made.
static bool RestoreSurface(CDirSurf* pSurf, bool bImplicitOk) {
  if (!pSurf) return false;
  if (!pSurf->IsLost()) return true;
  HRESULT hr = pSurf->Restore();
  if (FAILED(hr) && !bImplicitOk) hr = pSurf->Restore();
  return SUCCEEDED(hr) || bImplicitOk;
}

bool CDisplay::RestorePages() {
  if (!m_pScreen || !RestoreSurface(m_pScreen->GetSurface(), false)) return false;
  bool bOk = true;
  // The work page in full screen belongs to the flip chain, which the screen restore brought back.
  if (m_pWork && m_pWork->GetSurface()) bOk = RestoreSurface(m_pWork->GetSurface(), true) && bOk;
  // The call stands before bOk in the condition, so the back page is tried even when an earlier
  // step failed.
  if (m_pBack && m_pBack->GetSurface()) bOk = RestoreSurface(m_pBack->GetSurface(), false) && bOk;
  return bOk;
}

// Each side uses its own page's rectangle, so a page of another size gets a scaled picture. Both
// rectangles are filled again between the two blits.
bool CDisplay::CapturePage(CBufferPage* pPage) {
  if (!m_pScreen || !m_pScreen->GetSurface() || !pPage || !pPage->GetSurface()) return false;
  CDirSurf* pScreen = m_pScreen->GetSurface();
  RECT rcSrc = m_pScreen->GetRect();
  RECT rcDest = pPage->GetRect();
  if (pPage->GetSurface()->GetSecondary()) pPage->GetSurface()->BltSecondary(&rcDest, pScreen, &rcSrc, DDBLT_WAIT, nullptr);
  rcSrc = m_pScreen->GetRect();
  rcDest = pPage->GetRect();
  return SUCCEEDED(pPage->GetSurface()->Blt(&rcDest, pScreen, &rcSrc, DDBLT_WAIT, nullptr));
}

bool CDisplay::CaptureScreen() { return m_pBack && m_pBack->GetSurface() && CapturePage(m_pBack.get()); }

bool CDisplay::SaveWorkPage() {
  if (!m_pWork || !m_pBack || !m_pBack->GetSurface()) return false;
  return m_pBack->CopyFrom(m_pWork.get());
}

bool CDisplay::RestoreWorkPage() {
  if (!m_pWork || !m_pBack || !m_pBack->GetSurface()) return false;
  return m_pWork->CopyFrom(m_pBack.get());
}

void CDisplay::ClearOnce(DWORD dwColor) {
  if (!m_pWork || !m_pWork->GetSurface() || !m_pScreen) return;
  m_pWork->GetSurface()->Fill(dwColor);
  m_pScreen->Flip();
}

// Each pass fills one surface and flips to the next, so there must be as many as the chain holds:
// the front plus one back buffer makes 2, plus two makes 3.
void CDisplay::ClearScreen(DWORD dwColor) {
  const int nTimes = (m_pEngine && (m_pEngine->GetFlags() & kKilnTwoBackBuffers)) ? 3 : 2;
  for (int i = 0; i < nTimes; ++i) ClearOnce(dwColor);
}

// After a flip the work page holds an older frame, so the kept background is laid over it. Without
// a back surface the work page is left as it is.
void CDisplay::FlipAndRestore() {
  if (!m_pScreen) return;
  m_pScreen->Flip();
  if (m_pWork && m_pBack && m_pBack->GetSurface()) m_pWork->CopyFrom(m_pBack.get());
}

namespace {

// Stores the rows tightly packed, top row first. An empty result means that there was no surface
// or it could not be locked.
void ReadPage(const CBufferPage* pPage, std::vector<BYTE>* pOut) {
  pOut->clear();
  CDirSurf* pSurf = pPage ? pPage->GetSurface() : nullptr;
  if (!pSurf) return;
  IDirectDrawSurface3* pDraw = pSurf->GetDrawSurface();
  BYTE* pBits = pSurf->LockSurface(pDraw, nullptr);
  if (!pBits) return;
  // The pitch can be larger than a row. With rows of 1280 bytes and a pitch of 1536, row 2 is read
  // at 3072 and stored at 2560.
  const size_t nRow = static_cast<size_t>(pSurf->GetRowBytes()), nPitch = static_cast<size_t>(pSurf->GetLockPitch());
  pOut->resize(nRow * static_cast<size_t>(pSurf->GetHeight()));
  for (int y = 0; y < pSurf->GetHeight(); ++y)
    std::memcpy(pOut->data() + nRow * static_cast<size_t>(y), pBits + nPitch * static_cast<size_t>(y), nRow);
  pDraw->Unlock(nullptr);
}

// Writes only when width, height, depth and byte count all agree, since the rows are raw pixels
// that would be misread in another format. Empty rows, as kept for a page without a surface, are
// skipped.
void WritePage(CBufferPage* pPage, const std::vector<BYTE>& rows, const KeptPages& kept) {
  CDirSurf* pSurf = pPage ? pPage->GetSurface() : nullptr;
  if (!pSurf || rows.empty() || pSurf->GetWidth() != kept.nWidth || pSurf->GetHeight() != kept.nHeight ||
      pSurf->GetDepth() != kept.nDepth || rows.size() != static_cast<size_t>(pSurf->GetRowBytes()) * kept.nHeight)
    return;
  // The stride setting belongs to the surface, so it is changed just for this copy and then put
  // back.
  const int nStride = pSurf->GetSourceStride();
  pSurf->SetSourceStride(0);
  pSurf->CopyRows(rows.data(), kRowsTopDown);
  pSurf->SetSourceStride(nStride);
}

}  // namespace

// Starts from an empty record, so without a work surface nothing is left over from an earlier use.
// The size and depth come from the work page and stand for both pages.
void CDisplay::KeepPages(KeptPages* pKept) const {
  if (!pKept) return;
  *pKept = KeptPages();
  if (!m_pWork || !m_pWork->GetSurface()) return;
  pKept->nWidth = m_pWork->GetSurface()->GetWidth();
  pKept->nHeight = m_pWork->GetSurface()->GetHeight();
  pKept->nDepth = m_pWork->GetSurface()->GetDepth();
  ReadPage(m_pWork.get(), &pKept->work);
  ReadPage(m_pBack.get(), &pKept->back);
}

void CDisplay::PutBackPages(const KeptPages& kept) {
  WritePage(m_pWork.get(), kept.work, kept);
  WritePage(m_pBack.get(), kept.back, kept);
}
