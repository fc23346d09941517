/*
 * Opens DirectDraw, switches modes, and turns the mode's channel masks into a process-wide pixel
 * layout from which the 16-bit blend tables are built. Init must succeed before surfaces or
 * palettes are made; each new one is built in a unique_ptr and joins the manager's lists only when
 * its creation succeeded. Free takes the display objects away and closes DirectDraw, while the
 * wrappers live on until they are deleted singly or by the destructor. Failing calls go through
 * DDErrorReport, and the manager keeps the first error code it records. The layout, the tables,
 * the report settings, the restore handler and the current manager are shared by all managers.
 */
#include "engine/libs/DDrawMgr/ddrawmgr.h"

#include <cstdio>
#include <cstring>

#include "engine/libs/DDrawMgr/blitlevel.h"
#include "engine/libs/DDrawMgr/dirpal.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenlog.h"

#define DDMGR_FILE "libs\\DDrawMgr\\Ddrawmgr"

namespace {

DDPixelLayout g_layout;
DDRestoreHandler g_pfnRestoreHandler = nullptr;
CDDrawMgr* g_pCurrentMgr = nullptr;
DDErrorReportSettings g_reportSettings;
// One table per channel, each with 33 levels of 32 by 32 five-bit pairs. There are 33 levels, not
// 32, because both ends, 0 and 32, are valid weights.
WORD g_aBlendTables[3][33 * 32 * 32];
bool g_bBlendTablesBuilt = false;

struct ErrorRow {
  HRESULT hr;
  const char* pszName;
  const char* pszText;  // null: "No message"
};

// LookupDDError scans this from the top and stops at the first match. A null text is allowed here
// because the lookup replaces it before a caller sees it.
const ErrorRow kErrorRows[] = {
    {DD_OK, "DD_OK", "No error"},
    {DDERR_UNSUPPORTED, "DDERR_UNSUPPORTED", "Action not supported"},
    {DDERR_GENERIC, "DDERR_GENERIC", "Generic failure"},
    {DDERR_OUTOFMEMORY, "DDERR_OUTOFMEMORY", nullptr},
    {DDERR_INVALIDPARAMS, "DDERR_INVALIDPARAMS", nullptr},
    {DDERR_INVALIDCAPS, "DDERR_INVALIDCAPS", "One or more of the caps bits passed to the callback are incorrect"},
    {DDERR_INVALIDMODE, "DDERR_INVALIDMODE", nullptr},
    {DDERR_INVALIDOBJECT, "DDERR_INVALIDOBJECT", nullptr},
    {DDERR_INVALIDPIXELFORMAT, "DDERR_INVALIDPIXELFORMAT", "Pixel format was invalid as specified."},
    {DDERR_INVALIDRECT, "DDERR_INVALIDRECT", nullptr},
    {DDERR_LOCKEDSURFACES, "DDERR_LOCKEDSURFACES", nullptr},
    {DDERR_NO3D, "DDERR_NO3D", nullptr},
    {DDERR_NOALPHAHW, "DDERR_NOALPHAHW", nullptr},
    {DDERR_NOCOLORCONVHW, "DDERR_NOCOLORCONVHW", nullptr},
    {DDERR_NOCOOPERATIVELEVELSET, "DDERR_NOCOOPERATIVELEVELSET",
     "Create function called without DirectDraw object method SetCooperativeLevel being called"},
    {DDERR_NOEXCLUSIVEMODE, "DDERR_NOEXCLUSIVEMODE", nullptr},
    {DDERR_NOGDI, "DDERR_NOGDI", "There is no GDI present"},
    {DDERR_NOMIRRORHW, "DDERR_NOMIRRORHW",
     "Operation could not be carried out because there is no hardware present or available."},
    {DDERR_NOTFOUND, "DDERR_NOTFOUND", "Request item was not found"},
    {DDERR_NOOVERLAYHW, "DDERR_NOOVERLAYHW", nullptr},
    {DDERR_NORASTEROPHW, "DDERR_NORASTEROPHW", nullptr},
    {DDERR_NOROTATEHW, "DDERR_NOROTATEHW", nullptr},
    {DDERR_NOSTRETCHHW, "DDERR_NOSTRETCHHW", nullptr},
    {DDERR_NOT8BITCOLOR, "DDERR_NOT8BITCOLOR", nullptr},
    {DDERR_NOTEXTUREHW, "DDERR_NOTEXTUREHW", nullptr},
    {DDERR_NOVSYNCHW, "DDERR_NOVSYNCHW", nullptr},
    {DDERR_NOZBUFFERHW, "DDERR_NOZBUFFERHW", nullptr},
    {DDERR_OUTOFCAPS, "DDERR_OUTOFCAPS", nullptr},
    {DDERR_OUTOFVIDEOMEMORY, "DDERR_OUTOFVIDEOMEMORY", nullptr},
    {DDERR_PALETTEBUSY, "DDERR_PALETTEBUSY", nullptr},
    {DDERR_SURFACEBUSY, "DDERR_SURFACEBUSY", nullptr},
    {DDERR_SURFACEISOBSCURED, "DDERR_SURFACEISOBSCURED", nullptr},
    {DDERR_SURFACELOST, "DDERR_SURFACELOST", nullptr},
    {DDERR_SURFACENOTATTACHED, "DDERR_SURFACENOTATTACHED", "The requested surface is not attached"},
    {DDERR_TOOBIGSIZE, "DDERR_TOOBIGSIZE", nullptr},
    {DDERR_TOOBIGWIDTH, "DDERR_TOOBIGWIDTH", nullptr},
    {DDERR_VERTICALBLANKINPROGRESS, "DDERR_VERTICALBLANKINPROGRESS", nullptr},
    {DDERR_WASSTILLDRAWING, "DDERR_WASTILLDRAWING",
     "The previous Blt which is transfering information to or from this Surface is incomplete"},
    {DDERR_XALIGN, "DDERR_XALIGN", "Rectangle provided was not horizontally aligned on a DWORD boundary"},
    {DDERR_DIRECTDRAWALREADYCREATED, "DDERR_DIRECTDRAWALREADYCREATED", nullptr},
    {DDERR_NODIRECTDRAWHW, "DDERR_NODIRECTDRAWHW", nullptr},
    {DDERR_PRIMARYSURFACEALREADYEXISTS, "DDERR_PRIMARYSURFACEALREADYEXISTS",
     "This process already has created a primary surface"},
    {DDERR_HWNDSUBCLASSED, "DDERR_HWNDSUBCLASSED", nullptr},
    {DDERR_HWNDALREADYSET, "DDERR_HWNDALREADYSET", nullptr},
    {DDERR_NOPALETTEHW, "DDERR_NOPALETTEHW", "No hardware support for 16 or 256 color palettes"},
    {DDERR_EXCLUSIVEMODEALREADYSET, "DDERR_EXCLUSIVEMODEALREADYSET", nullptr},
    {DDERR_NOTFLIPPABLE, "DDERR_NOTFLIPPABLE", "An attempt has been made to flip a surface that is not flippable."},
    {DDERR_WRONGMODE, "DDERR_WRONGMODE", "This surface can not be restored because it was created in a different mode."},
};
static_assert(sizeof(kErrorRows) / sizeof(kErrorRows[0]) == 48);

// For the 565 masks 0xF800, 0x07E0 and 0x001F this gives red shift 11 and loss 3, green shift 5
// and loss 2, blue shift 0 and loss 3.
void ComputeLayout(DWORD dwRed, DWORD dwGreen, DWORD dwBlue) {
  ddstub::MaskShiftLoss(dwRed, &g_layout.nRedShift, &g_layout.nRedLoss);
  ddstub::MaskShiftLoss(dwGreen, &g_layout.nGreenShift, &g_layout.nGreenLoss);
  ddstub::MaskShiftLoss(dwBlue, &g_layout.nBlueShift, &g_layout.nBlueLoss);
}

}  // namespace

const DDPixelLayout& GetPixelLayout() { return g_layout; }

// The layout has to be stored first, since BuildBlendTables reads it to place the channels.
// Calling this is what keeps the tables in step with the display after a mode change.
void SetPixelLayoutFromMasks(DWORD dwRed, DWORD dwGreen, DWORD dwBlue) {
  ComputeLayout(dwRed, dwGreen, dwBlue);
  BuildBlendTables();
}

// A loss of 3 means five mask bits. Green's shift is 5 in both 16-bit layouts, so what tells them
// apart is red's shift (10 here, 11 in 565) and green's loss.
bool IsLayout555() {
  return g_layout.nRedLoss == 3 && g_layout.nGreenLoss == 3 && g_layout.nBlueLoss == 3 && g_layout.nRedShift == 10 &&
         g_layout.nGreenShift == 5;
}

bool IsLayout565() {
  return g_layout.nRedLoss == 3 && g_layout.nGreenLoss == 2 && g_layout.nBlueLoss == 3 && g_layout.nRedShift == 11 &&
         g_layout.nGreenShift == 5;
}

// Fills all three tables from the current layout. Level l is the weight of x out of 32, so level
// 32 yields x itself and level 0 yields y. With l = 8, x = 31, y = 0 the value is 248 / 32 = 7,
// stored at index 8 * 1024 + 31 * 32 = 9184; in 565 the red entry is 7 << 11 = 14336.
void BuildBlendTables() {
  const bool b555 = IsLayout555();
  // Shifts below 0 (an empty mask) or beyond a 16-bit pixel put nothing in place.
  auto place = [](int nValue, int nShift) -> WORD {
    return (nShift < 0 || nShift > 15) ? WORD{0} : static_cast<WORD>((nValue << nShift) & 0xFFFF);
  };
  const int nRed = b555 ? 10 : g_layout.nRedShift;
  // The blended value has five bits, but a 565 green field has six starting at bit 5. Shifting by
  // one more puts the value in the upper five bits and leaves the lowest green bit 0: 31 becomes
  // 31 << 6 = 0x07C0.
  const int nGreen = b555 ? 5 : g_layout.nGreenShift + 1;
  const int nBlue = g_layout.nBlueShift;
  for (int l = 0; l <= 32; ++l) {
    for (int x = 0; x < 32; ++x) {
      for (int y = 0; y < 32; ++y) {
        // With x and y at most 31 and weights that sum to 32, v never exceeds 31, so it fits a
        // five-bit field without clamping.
        const int v = (x * l + y * (32 - l)) / 32;
        const int i = BlendIndex(l, x, y);
        g_aBlendTables[0][i] = place(v, nRed);
        g_aBlendTables[1][i] = place(v, nGreen);
        g_aBlendTables[2][i] = place(v, nBlue);
      }
    }
  }
  g_bBlendTablesBuilt = true;
}

// Builds the tables on first use if no mode has been read yet. A channel outside 0..2 is clamped
// to the nearest one. The pointer stays valid for the whole run, but a later layout change
// rewrites the entries behind it.
const WORD* GetBlendTable(int nChannel) {
  if (!g_bBlendTablesBuilt) BuildBlendTables();
  return g_aBlendTables[nChannel < 0 ? 0 : (nChannel > 2 ? 2 : nChannel)];
}

DDErrorReportSettings& GetDDErrorReportSettings() { return g_reportSettings; }

// Both outputs are set to the unknown texts before the search, so they are never null, even for a
// code that isn't listed.
void LookupDDError(HRESULT hr, const char** ppszName, const char** ppszText) {
  *ppszName = "Unknown Error Code";
  *ppszText = "Unknown Error Message";
  for (const ErrorRow& row : kErrorRows) {
    if (row.hr == hr) {
      *ppszName = row.pszName;
      *ppszText = row.pszText ? row.pszText : "No message";
      return;
    }
  }
}

void FormatDDError(char* pszOut, size_t nOut, const char* pszFile, int nLine, HRESULT hr) {
  const char *pszName, *pszText;
  LookupDDError(hr, &pszName, &pszText);
  // Only the low 16 bits are printed, which drops the severity and facility parts of the HRESULT:
  // 0x80004005 shows as 16389.
  const int nNumber = static_cast<int>(static_cast<DWORD>(hr) & 0xFFFF);
  if (pszFile && nLine > 0)
    std::snprintf(pszOut, nOut, "%s, line %i: %s (%i) - %s\n", pszFile, nLine, pszName, nNumber, pszText);
  else
    std::snprintf(pszOut, nOut, "%s (%i) - %s\n", pszName, nNumber, pszText);
}

// The callback gets the raw file, line and code and runs whether or not tracing is on. The text is
// formatted only when the trace or message box setting asks for it.
void DDErrorReport(const char* pszFile, int nLine, HRESULT hr) {
  const DDErrorReportSettings& s = g_reportSettings;
  if (s.bBeep) DebugTrace("beep\n");
  if (s.pfnCallback) s.pfnCallback(s.pCallbackContext, pszFile, nLine, hr);
  if (!s.bTrace && !s.bMessageBox) return;
  char szLine[1024];
  FormatDDError(szLine, sizeof(szLine), pszFile, nLine, hr);
  // There is no message box here; both forms go to the trace.
  DebugTrace("%s", szLine);
}

CDDrawMgr::CDDrawMgr() = default;

// Free runs first so that the wrappers give up their display objects while DirectDraw is still
// open; DeleteAll then destroys the wrappers themselves.
CDDrawMgr::~CDDrawMgr() {
  Free(true);
  DeleteAll();
}

CDDrawMgr* CDDrawMgr::GetCurrent() { return g_pCurrentMgr; }

void CDDrawMgr::SetRestoreHandler(DDRestoreHandler pfnHandler) { g_pfnRestoreHandler = pfnHandler; }

// Returns the handler's own result, or 0 when none is set. The handler is static, so it serves
// every manager, and setting it to null removes it.
int CDDrawMgr::RestoreSurfaces() {
  if (!g_pfnRestoreHandler) {
    DebugTrace("WARNING - Surface(s) lost but no restore handler is available\n");
    return 0;
  }
  return g_pfnRestoreHandler();
}

// pEntries must hold 256 entries, as the whole array is copied. Null only clears the flag; the old
// entries stay in the array, so HasConversionPalette has to be asked before they are used.
void CDDrawMgr::SetConversionPalette(const PALETTEENTRY* pEntries) {
  if (!pEntries) {
    m_bConvPaletteSet = false;
    return;
  }
  std::memcpy(m_aConvPalette, pEntries, sizeof(m_aConvPalette));
  m_bConvPaletteSet = true;
}

namespace {
// EnumDisplayModes callback; pContext is the vector in Init. The description is copied because it
// belongs to the enumeration, and DDENUMRET_OK asks for the next mode.
HRESULT CollectMode(DDSURFACEDESC* pDesc, LPVOID pContext) {
  static_cast<std::vector<DDSURFACEDESC>*>(pContext)->push_back(*pDesc);
  return DDENUMRET_OK;
}

// Orders by width, then height, then depth: 640x480x8 comes before 640x480x16, and both come
// before 800x600x8.
bool ModeLess(const DDSURFACEDESC& a, const DDSURFACEDESC& b) {
  if (a.dwWidth != b.dwWidth) return a.dwWidth < b.dwWidth;
  if (a.dwHeight != b.dwHeight) return a.dwHeight < b.dwHeight;
  return a.ddpfPixelFormat.dwRGBBitCount < b.ddpfPixelFormat.dwRGBBitCount;
}
}  // namespace

// Opens the display in a fixed order: create, query the newer interface, set the cooperative
// level, read caps and modes, then switch mode. A zero width or height keeps the current mode, and
// depth 0 means the depth is read back from the display. On a failure after creation the
// interfaces obtained so far stay held until Free releases them.
bool CDDrawMgr::Init(HWND hWnd, GUID* pDriver, int nWidth, int nHeight, int nDepth, DWORD dwCoopFlags) {
  m_hWnd = hWnd;
  m_bConvPaletteSet = false;
  m_bWindowed = (dwCoopFlags & DDSCL_FULLSCREEN) == 0;

  if (m_pDD) return false;  // already open: Free first
  HRESULT hr = DirectDrawCreate(pDriver, &m_pDD1, nullptr);
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    SetLastError(kDDMgrErrCreate);
    return false;
  }
  void* pOut = nullptr;
  hr = m_pDD1->QueryInterface(IID_IDirectDraw2, &pOut);
  if (FAILED(hr)) {
    DDErrorReport(nullptr, 0, hr);
    SetLastError(kDDMgrErrQuery);
    return false;
  }
  m_pDD = static_cast<IDirectDraw2*>(pOut);
  hr = m_pDD->SetCooperativeLevel(hWnd, dwCoopFlags);
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    SetLastError(kDDMgrErrCoopLevel);
    return false;
  }
  m_ddcapsDriver = {};
  m_ddcapsHel = {};
  // DirectDraw checks dwSize to know which structure it was given, so it must be set after the
  // clearing and before the call.
  m_ddcapsDriver.dwSize = m_ddcapsHel.dwSize = sizeof(DDCAPS);
  hr = m_pDD->GetCaps(&m_ddcapsDriver, &m_ddcapsHel);
  // Failing to read the caps or the mode list is reported but doesn't stop the opening.
  if (FAILED(hr)) DDErrorReport(DDMGR_FILE, __LINE__, hr);
  m_dwBanked = m_ddcapsDriver.dwCaps & DDCAPS_BANKSWITCHED;

  std::vector<DDSURFACEDESC> modes;
  hr = m_pDD->EnumDisplayModes(0, nullptr, &modes, CollectMode);
  if (FAILED(hr)) DDErrorReport(DDMGR_FILE, __LINE__, hr);
  // The exchange sort the mode list has always used: each later entry that sorts lower moves up.
  for (size_t i = 0; i < modes.size(); ++i)
    for (size_t j = i + 1; j < modes.size(); ++j)
      if (ModeLess(modes[j], modes[i])) std::swap(modes[i], modes[j]);
  m_modes = std::move(modes);

  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof(desc);
  // This has to be read before SetDisplayMode below; afterwards the display would report the new
  // mode's depth, not the desktop's.
  if (SUCCEEDED(m_pDD->GetDisplayMode(&desc))) m_nDesktopDepth = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);

  if (nWidth > 0 && nHeight > 0) {
    hr = SetDisplayMode(nWidth, nHeight, nDepth, 0, 0);
    if (FAILED(hr)) {
      DDErrorReport(DDMGR_FILE, __LINE__, hr);
      return false;
    }
    m_nDisplayDepth = nDepth;
  }
  if (nDepth == 0) {
    desc = {};
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(m_pDD->GetDisplayMode(&desc))) m_nDisplayDepth = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  }
  // Set only once everything has succeeded, so a failed Init leaves the previous current manager
  // in place.
  g_pCurrentMgr = this;
  return true;
}

// Switches the mode and then rereads it, because the channel masks can differ between modes of the
// same depth. A failed reread returns E_FAIL although the switch itself has taken place. The
// stored display depth is left for the caller to update.
HRESULT CDDrawMgr::SetDisplayMode(int nWidth, int nHeight, int nDepth, int nRefresh, int nFlags) {
  if (!m_pDD) return DDERR_INVALIDOBJECT;
  HRESULT hr = m_pDD->SetDisplayMode(static_cast<DWORD>(nWidth), static_cast<DWORD>(nHeight), static_cast<DWORD>(nDepth),
                                     static_cast<DWORD>(nRefresh), static_cast<DWORD>(nFlags));
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    SetLastError(kDDMgrErrSetMode);
    return hr;
  }
  if (!GetDisplayMode()) {
    SetLastError(kDDMgrErrReadMode);
    return E_FAIL;
  }
  return DD_OK;
}

// Returns no mode to the caller: it refreshes the shared pixel layout and blend tables from the
// display's masks. On failure the previous layout stays in force.
bool CDDrawMgr::GetDisplayMode() {
  if (!m_pDD) return false;
  DDSURFACEDESC desc = {};
  desc.dwSize = sizeof(desc);
  HRESULT hr = m_pDD->GetDisplayMode(&desc);
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    return false;
  }
  SetPixelLayoutFromMasks(desc.ddpfPixelFormat.dwRBitMask, desc.ddpfPixelFormat.dwGBitMask,
                          desc.ddpfPixelFormat.dwBBitMask);
  return true;
}

// Works on the display that is already open and needs the window given to Init. The cooperative
// level is set before the mode because DirectDraw ties the right to change modes to it.
bool CDDrawMgr::ChangeMode(int nWidth, int nHeight, int nDepth, DWORD dwCoopFlags) {
  if (!m_pDD || !m_hWnd) return false;
  m_bWindowed = (dwCoopFlags & DDSCL_FULLSCREEN) == 0;
  HRESULT hr = m_pDD->SetCooperativeLevel(m_hWnd, dwCoopFlags);
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    SetLastError(kDDMgrErrCoopLevel);
    return false;
  }
  if (nWidth > 0 && nHeight > 0) {
    hr = SetDisplayMode(nWidth, nHeight, nDepth, 0, 0);
    if (FAILED(hr)) {
      DDErrorReport(DDMGR_FILE, __LINE__, hr);
      // SetDisplayMode has already recorded a code by now and the first one recorded is kept, so a
      // failed reread still shows as kDDMgrErrReadMode.
      SetLastError(kDDMgrErrSetMode);
      return false;
    }
    m_nDisplayDepth = nDepth;
  }
  if (nDepth == 0) {
    DDSURFACEDESC desc = {};
    desc.dwSize = sizeof(desc);
    if (SUCCEEDED(m_pDD->GetDisplayMode(&desc))) m_nDisplayDepth = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount);
  }
  return true;
}

// The order matters: the mode is restored while the interface is still open, then surfaces,
// palettes and the clipper are let go, and the DirectDraw interfaces go last. Another manager that
// has since become current is left alone.
void CDDrawMgr::Free(bool bRestoreMode) {
  if (bRestoreMode && m_pDD) m_pDD->RestoreDisplayMode();
  m_modes.clear();
  // Holders may still point at these objects: take their display objects away and keep the
  // objects themselves until they are given back (DeleteSurface) or the manager goes.
  for (CDirSurf* p : m_surfaces) p->Release();
  for (CDirPal* p : m_palettes) p->ReleasePalette();
  if (m_pClipper) m_pClipper->Release();
  m_pClipper = nullptr;
  if (g_pCurrentMgr == this) g_pCurrentMgr = nullptr;
  if (m_pDD) m_pDD->Release();
  if (m_pDD1) m_pDD1->Release();
  m_pDD = nullptr;
  m_pDD1 = nullptr;
  ResetBlitLevel();
  m_dwBanked = 0;
  m_nDesktopDepth = 0;
}

// Each object leaves its list before it is deleted, so the lists never hold a pointer to a
// destroyed object.
void CDDrawMgr::DeleteAll() {
  while (!m_surfaces.empty()) {
    CDirSurf* p = m_surfaces.front();
    m_surfaces.pop_front();
    p->m_bListed = false;
    delete p;
  }
  while (!m_palettes.empty()) {
    CDirPal* p = m_palettes.front();
    m_palettes.pop_front();
    delete p;
  }
}

// The list takes the raw pointer while the unique_ptr still owns the surface; ownership is given
// up only on the last line, so a throwing push_back loses nothing. A std::list iterator stays
// valid while other entries come and go, which lets DeleteSurface erase without a search.
CDirSurf* CDDrawMgr::AddSurface(std::unique_ptr<CDirSurf> pSurf) {
  m_surfaces.push_back(pSurf.get());
  pSurf->m_itList = std::prev(m_surfaces.end());
  pSurf->m_bListed = true;
  return pSurf.release();
}

CDirPal* CDDrawMgr::AddPalette(std::unique_ptr<CDirPal> pPal) {
  m_palettes.push_back(pPal.get());
  return pPal.release();
}

// On failure the unique_ptr destroys the unfinished surface and null is returned, with nothing
// added to the list. The other creators follow the same pattern.
CDirSurf* CDDrawMgr::CreateSurfaceFromMemory(const void* pData, int nType, int nSize, DWORD dwFlags,
                                             DWORD dwColorKey) {
  auto p = std::make_unique<COffscreenSurf>();
  if (!p->CreateFromMemory(this, pData, nType, nSize, dwFlags, dwColorKey)) return nullptr;
  return AddSurface(std::move(p));
}

CDirSurf* CDDrawMgr::CreateSurfaceFromFile(const char* pszName, DWORD dwFlags, DWORD dwColorKey) {
  auto p = std::make_unique<COffscreenSurf>();
  if (!p->CreateFromFile(this, pszName, dwFlags, dwColorKey)) return nullptr;
  return AddSurface(std::move(p));
}

CDirSurf* CDDrawMgr::CreateSurface(int nWidth, int nHeight, int nDepth, DWORD dwFlags, DWORD dwColorKey) {
  auto p = std::make_unique<COffscreenSurf>();
  if (!p->CreateOfSize(this, nWidth, nHeight, nDepth, dwFlags, dwColorKey)) return nullptr;
  return AddSurface(std::move(p));
}

CDirSurf* CDDrawMgr::CreateSurfaceSys(int nWidth, int nHeight, int nDepth, DWORD dwFlags, DWORD dwColorKey) {
  return CreateSurface(nWidth, nHeight, nDepth, dwFlags | DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN, dwColorKey);
}

// Creates the primary surface, takes the display depth from it and replaces any earlier clipper.
// In windowed mode a new clipper is tied to the window so that drawing keeps to its visible area.
// A clipper failure is reported, but the surface is still returned.
CDirSurf* CDDrawMgr::CreateScreenSurface(DWORD dwCaps, DWORD dwDescFlags, int nBackBuffers) {
  auto p = std::make_unique<CPrimarySurf>();
  if (!p->Create(this, dwCaps, dwDescFlags, nBackBuffers)) return nullptr;
  CDirSurf* pSurf = AddSurface(std::move(p));
  m_nDisplayDepth = pSurf->GetDepth();
  if (m_pClipper) m_pClipper->Release();
  m_pClipper = nullptr;
  if (m_bWindowed && m_pDD) {
    HRESULT hr = m_pDD->CreateClipper(0, &m_pClipper, nullptr);
    if (SUCCEEDED(hr)) hr = m_pClipper->SetHWnd(0, m_hWnd);
    if (SUCCEEDED(hr)) hr = pSurf->GetSurface()->SetClipper(m_pClipper);
    if (FAILED(hr)) {
      DDErrorReport(DDMGR_FILE, __LINE__, hr);
      if (m_pClipper) m_pClipper->Release();
      m_pClipper = nullptr;
    }
  }
  return pSurf;
}

CDirSurf* CDDrawMgr::CreateFlipChain(int nBackBuffers) {
  return CreateScreenSurface(DDSCAPS_FLIP | DDSCAPS_COMPLEX, DDSD_CAPS | DDSD_BACKBUFFERCOUNT, nBackBuffers);
}

// Each call makes and lists a new wrapper, so asking twice for the same attachment gives two
// wrappers, each to be deleted on its own.
CDirSurf* CDDrawMgr::GetAttachedSurface(CDirSurf* pSurf, DWORD dwCaps) {
  if (!pSurf || !pSurf->GetSurface()) return nullptr;
  DDSCAPS caps = {dwCaps};
  IDirectDrawSurface* pAttached = nullptr;
  HRESULT hr = pSurf->GetSurface()->GetAttachedSurface(&caps, &pAttached);
  if (FAILED(hr)) {
    DDErrorReport(DDMGR_FILE, __LINE__, hr);
    return nullptr;
  }
  // The chain owns the attached surface; the wrapper only uses it.
  pAttached->Release();
  auto p = std::make_unique<CDirSurf>();
  p->m_pMgr = this;
  if (!p->Attach(pAttached)) return nullptr;
  return AddSurface(std::move(p));
}

// Null is ignored. A listed surface must belong to this manager, because its stored iterator is
// erased from this manager's list.
void CDDrawMgr::DeleteSurface(CDirSurf* pSurf) {
  if (!pSurf) return;
  if (pSurf->m_bListed) {
    m_surfaces.erase(pSurf->m_itList);
    pSurf->m_bListed = false;
  }
  delete pSurf;
}

// Like the other palette creators, this returns null when the display isn't open, since the
// palette is made through m_pDD.
CDirPal* CDDrawMgr::CreatePaletteFromFile(const char* pszName, DWORD dwCaps) {
  auto p = std::make_unique<CDirPal>();
  if (!m_pDD || !p->LoadFromFile(m_pDD, pszName, dwCaps)) return nullptr;
  return AddPalette(std::move(p));
}

CDirPal* CDDrawMgr::CreatePaletteFromRGB(const BYTE* pRgb768, DWORD dwCaps) {
  auto p = std::make_unique<CDirPal>();
  if (!m_pDD || !p->CreateFromRGB(m_pDD, pRgb768, dwCaps)) return nullptr;
  return AddPalette(std::move(p));
}

CDirPal* CDDrawMgr::CreatePaletteFromEntries(const PALETTEENTRY* pEntries, DWORD dwCaps) {
  auto p = std::make_unique<CDirPal>();
  if (!m_pDD || !p->Create(m_pDD, pEntries, dwCaps)) return nullptr;
  return AddPalette(std::move(p));
}

CDirPal* CDDrawMgr::CreatePaletteFromMemory(const void* pData, int nLength, DWORD dwCaps) {
  auto p = std::make_unique<CDirPal>();
  if (!m_pDD || !p->CreateFromMemory(m_pDD, pData, nLength, dwCaps)) return nullptr;
  return AddPalette(std::move(p));
}

// Palettes keep no list position, so this searches for the pointer. One that isn't found is
// deleted all the same.
void CDDrawMgr::DeletePalette(CDirPal* pPal) {
  if (!pPal) return;
  for (auto it = m_palettes.begin(); it != m_palettes.end(); ++it) {
    if (*it == pPal) {
      m_palettes.erase(it);
      break;
    }
  }
  delete pPal;
}
