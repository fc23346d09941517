// One picture of an image set: a display surface with its size, hot spot and header offsets, and
// the draw of that picture for a sprite onto a page (hidden, blink, mirror, custom, additive,
// translucent, recoloured, masked or plain, clipped to the page or the sprite's clip rectangle).
//
// Ownership: the frame owns its surface (or its run-length image); it hands the surface back to
// the display manager on Unload or deletion (the manager outlives every frame). Detach forgets
// both without freeing them.
#pragma once

#include <memory>

#include "engine/kiln/kilnbase.h"
#include "platform/win/windef.h"

class CDirSurf;
class CPidImage;
class CRezItem;
class CSpriteBase;
class CDisplayPage;

// The transparent colour of keyed frames (display format) and the registered image decoder's
// archive type code.
DWORD GetKilnTransparentColor();
void SetKilnTransparentColor(DWORD dwColor);
DWORD GetKilnDecoderType();
void SetKilnDecoderType(DWORD dwType);

class CImageFrame : public CKilnBase, public CKilnTracked {
 public:
  explicit CImageFrame(CKilnGame* pEngine, int nIndex = 0);
  ~CImageFrame() override;
  bool IsValid() const override { return m_nWidth > 0; }
  int GetKind() const override { return kKindImageFrame; }

  void Unload();
  void Detach();
  bool CreateEmpty(int nWidth, int nHeight, bool bKeyed, bool bSystemMemory);
  bool LoadData(const void* pData, int nKind, int nSize, bool bKeyed, bool bSystemMemory);
  bool LoadFromItem(CRezItem* pItem, bool bKeyed);
  bool LoadFile(const char* pszPath, bool bKeyed);
  bool ReloadData(const void* pData, int nKind, int nSize, bool bKeyed);
  bool ReloadItem(CRezItem* pItem, bool bKeyed);
  bool ReloadFile(const char* pszPath, bool bKeyed);
  bool ForceReloadData(const void* pData, int nKind, int nSize, bool bKeyed);
  bool ForceReloadItem(CRezItem* pItem, bool bKeyed);
  bool ForceReloadFile(const char* pszPath, bool bKeyed);
  bool CopyFrom(const CImageFrame* pOther);
  void Draw(CSpriteBase* pSprite, CDisplayPage* pPage);
  void FlipVertical();
  // Left-right mirroring happens at draw time, so flipping both ways only turns the rows over here.
  void FlipBoth() { FlipVertical(); }

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetHotX() const { return m_nHotX; }
  int GetHotY() const { return m_nHotY; }
  int GetOffsetX() const { return m_nOffsetX; }
  int GetOffsetY() const { return m_nOffsetY; }
  CDirSurf* GetSurface() const { return m_pSurface; }
  CPidImage* GetRunLengthImage() const { return m_pRle.get(); }
  DWORD GetPlainFlags() const { return m_dwPlainFlags; }

 private:
  bool TakeSurface(CDirSurf* pSurf, int nKind, const void* pData, int nSize);
  CDirSurf* m_pSurface = nullptr;
  std::unique_ptr<CPidImage> m_pRle;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nHotX = 0;
  int m_nHotY = 0;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  DWORD m_dwPlainFlags = 0;
};
