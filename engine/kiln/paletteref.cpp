/*
 * Holds one palette made by the display manager and puts it on an 8-bit screen. The loaders share
 * one path: check the manager and the data, release the old palette, have the manager make a new
 * one and pass it to Hold. Loading does not show a palette; that takes a call to Apply.
 */
#include "engine/kiln/paletteref.h"

#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirpal.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenlog.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"

namespace {
constexpr const char* kDirSurfFile = "libs\\DDrawMgr\\Dirsurf";

CDDrawMgr* MgrOf(CKilnGame* p) { return p ? p->GetDDrawMgr() : nullptr; }
}  // namespace

CPaletteRef::~CPaletteRef() { Release(); }

// May be called repeatedly, as the pointer is cleared. The engine must still have its display
// manager here, for without one the pointer is only dropped.
void CPaletteRef::Release() {
  if (!m_pPal) return;
  if (CDDrawMgr* pMgr = MgrOf(m_pEngine)) pMgr->DeletePalette(m_pPal);
  m_pPal = nullptr;
}

// A null palette means the manager made none. The old one is already released by then, so the
// holder stays empty, whereas arguments refused earlier leave the old palette in place.
bool CPaletteRef::Hold(CDirPal* pPal, DWORD dwOptions) {
  if (!pPal) return false;
  m_pPal = pPal;
  if (dwOptions & kPaletteActivate) {
    m_dwFlags |= kPaletteActivate;
    // Failing to keep the static colours is only logged; the palette is still held and the load
    // succeeds.
    if (!m_pPal->GetSystemPalette()) g_Log.Print("Palette %d: the static colours could not be kept\n", m_nNumber);
  }
  return true;
}

bool CPaletteRef::LoadFromEntries(const PALETTEENTRY* pEntries, DWORD dwOptions) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  if (!pMgr || !pEntries) return false;
  Release();
  return Hold(pMgr->CreatePaletteFromEntries(pEntries, kDirPalCaps), dwOptions);
}

bool CPaletteRef::LoadFromRez(const BYTE* pRgb768, DWORD dwOptions) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  if (!pMgr || !pRgb768) return false;
  Release();
  return Hold(pMgr->CreatePaletteFromRGB(pRgb768, kDirPalCaps), dwOptions);
}

bool CPaletteRef::LoadFromFile(const char* pszName, DWORD dwOptions) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  if (!pMgr || !pszName) return false;
  Release();
  return Hold(pMgr->CreatePaletteFromFile(pszName, kDirPalCaps), dwOptions);
}

bool CPaletteRef::LoadFromMemory(const void* pData, int nLength, DWORD dwOptions) {
  CDDrawMgr* pMgr = MgrOf(m_pEngine);
  // 768 bytes are 256 colours of 3 bytes each.
  if (!pMgr || !pData || nLength < 768) return false;
  Release();
  return Hold(pMgr->CreatePaletteFromMemory(pData, nLength, kDirPalCaps), dwOptions);
}

bool CPaletteRef::Apply() {
  CDisplay* pDisplay = m_pEngine ? m_pEngine->GetDisplay() : nullptr;
  CScreenPage* pScreen = pDisplay ? pDisplay->GetScreenPage() : nullptr;
  // Having no screen page counts as success too, like a depth without palettes.
  if (!pScreen || pScreen->GetDepth() != 8) return true;
  CDirSurf* pSurf = pScreen->GetSurface();
  if (!pSurf || !pSurf->GetSurface() || !m_pPal) return false;
  const HRESULT hr = pSurf->GetSurface()->SetPalette(m_pPal->GetPalette());
  if (FAILED(hr)) {
    DDErrorReport(kDirSurfFile, __LINE__, hr);
    return false;
  }
  return true;
}
