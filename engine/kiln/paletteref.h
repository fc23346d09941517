// The engine's holder of one named palette of the display manager. Palettes only show on an
// 8-bit display; at other depths they are made and kept but applying them changes nothing.
#pragma once

#include "platform/video/ddraw.h"
#include "engine/kiln/kilnbase.h"
#include "platform/win/windef.h"

class CDirPal;

// Option bit of the loaders: the palette is the activated one and keeps the display's static
// colours at both ends.
constexpr DWORD kPaletteActivate = 0x1;

// Tracked, so the palette sets' current palette lets go of a holder that is replaced.
class CPaletteRef : public CKilnBase, public CKilnTracked {
 public:
  explicit CPaletteRef(CKilnGame* pEngine, int nNumber = 0) : CKilnBase(pEngine), m_nNumber(nNumber) {}
  ~CPaletteRef() override;
  CPaletteRef(const CPaletteRef&) = delete;
  CPaletteRef& operator=(const CPaletteRef&) = delete;

  // Gives the palette back to the display manager.
  virtual void Release();
  int GetKind() const override { return kKindPalette; }
  // Each loader replaces a palette held before; false when the manager makes none.
  virtual bool LoadFromEntries(const PALETTEENTRY* pEntries, DWORD dwOptions);
  virtual bool LoadFromRez(const BYTE* pRgb768, DWORD dwOptions);
  virtual bool LoadFromFile(const char* pszName, DWORD dwOptions);
  virtual bool LoadFromMemory(const void* pData, int nLength, DWORD dwOptions);
  // Puts the palette on the screen surface of an 8-bit display; true at any other depth.
  virtual bool Apply();

  CDirPal* GetPalette() const { return m_pPal; }
  int GetNumber() const { return m_nNumber; }
  bool IsActivated() const { return (m_dwFlags & kPaletteActivate) != 0; }

 private:
  bool Hold(CDirPal* pPal, DWORD dwOptions);

  int m_nNumber;
  DWORD m_dwFlags = 0;
  CDirPal* m_pPal = nullptr;  // owned by the display manager's list
};
