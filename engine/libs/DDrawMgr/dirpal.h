// A 256-entry display palette with a copy of its entries. Only an 8-bit display shows palettes;
// the game runs at 16 or 32 bits, where they are made but never applied.
#pragma once

#include "platform/video/ddraw.h"
#include "platform/win/windef.h"

constexpr DWORD kDirPalCaps = DDPCAPS_8BIT | DDPCAPS_ALLOW256;

class CDirPal {
 public:
  CDirPal() = default;
  ~CDirPal();
  CDirPal(const CDirPal&) = delete;
  CDirPal& operator=(const CDirPal&) = delete;

  bool Create(IDirectDraw2* pDD, const PALETTEENTRY* pEntries, DWORD dwCaps);
  // The source is chosen by the extension: ".BMP" (colour table at 54), ".PCX" (last 768 bytes),
  // ".PAL" (first 768 bytes); any other name is a built-in resource, of which there are none.
  bool LoadFromFile(IDirectDraw2* pDD, const char* pszName, DWORD dwCaps);
  bool CreateFromRGB(IDirectDraw2* pDD, const BYTE* pRgb768, DWORD dwCaps);
  // The last 768 bytes of a block of at least 768.
  bool CreateFromMemory(IDirectDraw2* pDD, const void* pData, int nLength, DWORD dwCaps);
  HRESULT SetEntries(int nFirst, int nCount, const PALETTEENTRY* pEntries);
  // Keeps the display's static colours at both ends. There is no system palette here: the
  // standard twenty static colours stand for it.
  bool GetSystemPalette();
  // Drops the display palette and keeps the entries (the manager's Free).
  void ReleasePalette();

  IDirectDrawPalette* GetPalette() const { return m_pPalette; }
  const PALETTEENTRY* GetEntries() const { return m_aEntries; }

 private:
  IDirectDrawPalette* m_pPalette = nullptr;
  PALETTEENTRY m_aEntries[256] = {};
};

