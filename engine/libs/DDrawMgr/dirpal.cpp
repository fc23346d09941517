/*
 * Builds an 8-bit DirectDraw palette from ready entries, an image or palette file, a program
 * resource or raw colour bytes. Each source is turned into 256 entries and ends in Create, which
 * stores them in m_aEntries and makes the palette object. Later changes go through SetEntries,
 * which updates the stored entries first and the palette object second, so it succeeds only after
 * a palette has been created.
 */
#include "engine/libs/DDrawMgr/dirpal.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

#include "platform/win/winres.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"

#define DIRPAL_FILE "libs\\DDrawMgr\\DIRPAL"

namespace {

// Appends to pOut. An empty file succeeds with no bytes, so the caller has to check the size
// before reading colours.
bool ReadFileBytes(const char* pszPath, std::vector<BYTE>* pOut) {
  FILE* f = std::fopen(pszPath, "rb");
  if (!f) return false;
  BYTE buf[65536];
  size_t n;
  // Palette files are small; anything beyond a few megabytes is not one.
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) {
    pOut->insert(pOut->end(), buf, buf + n);
    if (pOut->size() > (size_t{16} << 20)) {
      std::fclose(f);
      return false;
    }
  }
  // fread returns 0 both at the end of the file and on an error; ferror tells them apart and must
  // be asked before fclose.
  const bool bOk = !std::ferror(f);
  std::fclose(f);
  return bOk;
}

// Takes no length: pRgb must hold 768 bytes, entry 255 coming from bytes 765 to 767.
void FromRgb(PALETTEENTRY* pOut, const BYTE* pRgb) {
  for (int i = 0; i < 256; ++i) pOut[i] = {pRgb[i * 3], pRgb[i * 3 + 1], pRgb[i * 3 + 2], 0};
}

// The twenty static colours of an 8-bit desktop: ten at each end.
const PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

}  // namespace

CDirPal::~CDirPal() { ReleasePalette(); }

void CDirPal::ReleasePalette() {
  if (m_pPalette) m_pPalette->Release();
  m_pPalette = nullptr;
}

bool CDirPal::Create(IDirectDraw2* pDD, const PALETTEENTRY* pEntries, DWORD dwCaps) {
  if (!pDD || !pEntries) return false;
  // The entries are replaced before the palette is made, so a failure below leaves the new entries
  // without a palette object.
  std::memcpy(m_aEntries, pEntries, sizeof(m_aEntries));
  ReleasePalette();
  HRESULT hr = pDD->CreatePalette(dwCaps, m_aEntries, &m_pPalette, nullptr);
  if (FAILED(hr)) {
    DDErrorReport(DIRPAL_FILE, __LINE__, hr);
    m_pPalette = nullptr;
    return false;
  }
  return true;
}

bool CDirPal::LoadFromFile(IDirectDraw2* pDD, const char* pszName, DWORD dwCaps) {
  if (!pDD || !pszName) return false;
  const char* pszDot = std::strrchr(pszName, '.');
  enum { kBmp, kPcx, kPal, kResource } kind = kResource;
  if (pszDot && strcasecmp(pszDot, ".BMP") == 0)
    kind = kBmp;
  else if (pszDot && strcasecmp(pszDot, ".PCX") == 0)
    kind = kPcx;
  else if (pszDot && strcasecmp(pszDot, ".PAL") == 0)
    kind = kPal;
  std::vector<BYTE> data;
  if (kind == kResource) {
    // Any other name is a palette built into the program: 256 x red, green, blue.
    HMODULE hModule = GetModuleHandleA(nullptr);
    HRSRC hRes = FindResourceA(hModule, pszName, "PALETTE");
    // The bytes belong to the loaded module, so nothing is freed here.
    const BYTE* pRgb = hRes ? static_cast<const BYTE*>(LockResource(LoadResource(hModule, hRes))) : nullptr;
    if (!pRgb || SizeofResource(hModule, hRes) < 768) return false;
    return CreateFromRGB(pDD, pRgb, dwCaps);
  }
  if (!ReadFileBytes(pszName, &data)) return false;
  PALETTEENTRY entries[256];
  switch (kind) {
    case kBmp:
      // 54 bytes of headers and 256 colours of 4 bytes each make 1078 bytes at least.
      if (data.size() < 54 + 1024) return false;
      for (int i = 0; i < 256; ++i) {
        // A bitmap stores blue, green, red and a spare byte, hence the reversed indices.
        const BYTE* q = data.data() + 54 + i * 4;
        entries[i] = {q[2], q[1], q[0], 0};
      }
      break;
    case kPcx:
      if (data.size() < 768) return false;
      FromRgb(entries, data.data() + data.size() - 768);
      break;
    case kPal:
      if (data.size() < 768) return false;
      FromRgb(entries, data.data());
      break;
    case kResource:
      return false;
  }
  return Create(pDD, entries, dwCaps);
}

bool CDirPal::CreateFromRGB(IDirectDraw2* pDD, const BYTE* pRgb768, DWORD dwCaps) {
  if (!pRgb768) return false;
  PALETTEENTRY entries[256];
  FromRgb(entries, pRgb768);
  return Create(pDD, entries, dwCaps);
}

bool CDirPal::CreateFromMemory(IDirectDraw2* pDD, const void* pData, int nLength, DWORD dwCaps) {
  if (!pData || nLength < 768) return false;
  return CreateFromRGB(pDD, static_cast<const BYTE*>(pData) + nLength - 768, dwCaps);
}

HRESULT CDirPal::SetEntries(int nFirst, int nCount, const PALETTEENTRY* pEntries) {
  // Comparing with 256 - nFirst cannot overflow as nFirst + nCount could: from 250, a count of 6
  // passes and 7 fails.
  if (!pEntries || nFirst < 0 || nCount < 0 || nFirst > 256 || nCount > 256 - nFirst) return DDERR_INVALIDPARAMS;
  // Stored even when there is no palette object and the call ends in DDERR_INVALIDOBJECT.
  std::memcpy(m_aEntries + nFirst, pEntries, static_cast<size_t>(nCount) * sizeof(PALETTEENTRY));
  if (CDDrawMgr* pMgr = CDDrawMgr::GetCurrent())
    if (pMgr->GetDD()) pMgr->GetDD()->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
  if (!m_pPalette) return DDERR_INVALIDOBJECT;
  return m_pPalette->SetEntries(0, static_cast<DWORD>(nFirst), static_cast<DWORD>(nCount), pEntries);
}

bool CDirPal::GetSystemPalette() {
  const int nSize = 256, nHalf = 10;
  for (int i = 0; i < nHalf; ++i) {
    const PALETTEENTRY& lo = kStatic[i];
    const PALETTEENTRY& hi = kStatic[nHalf + i];
    // Only entries 0 to 9 and 246 to 255 change, and each keeps its own peFlags.
    m_aEntries[i] = {lo.peRed, lo.peGreen, lo.peBlue, m_aEntries[i].peFlags};
    PALETTEENTRY& e = m_aEntries[nSize - nHalf + i];
    e = {hi.peRed, hi.peGreen, hi.peBlue, e.peFlags};
  }
  // SetEntries copies into m_aEntries with memcpy, which must not be given overlapping memory, so
  // it gets a separate copy.
  PALETTEENTRY copy[256];
  std::memcpy(copy, m_aEntries, sizeof(copy));
  HRESULT hr = SetEntries(0, 256, copy);
  if (FAILED(hr)) {
    DDErrorReport(DIRPAL_FILE, __LINE__, hr);
    return false;
  }
  return true;
}
