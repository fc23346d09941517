// One display surface with its size and pixel layout, an optional system-memory copy of a
// video-memory surface, an optional colour key, an optional alpha mask and a scratch copy for
// recolouring. Every surface is made and deleted through CDDrawMgr.
#pragma once

#include <list>
#include <memory>

#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/recolortable.h"
#include "platform/win/windef.h"

class CDDrawMgr;

// Row order of image data handed to CopyRows and ConvertPixels.
enum { kRowsTopDown = 1, kRowsBottomUp = 2 };

class CDirSurf {
 public:
  using RestoreHook = int (*)(CDirSurf* pSurf);

  CDirSurf();
  virtual ~CDirSurf();
  CDirSurf(const CDirSurf&) = delete;
  CDirSurf& operator=(const CDirSurf&) = delete;

  // Making and releasing.
  virtual bool Attach(IDirectDrawSurface3* pSurface);
  virtual bool CreateFromDesc(CDDrawMgr* pMgr, const DDSURFACEDESC* pDesc);
  virtual bool CreateOfSize(CDDrawMgr* pMgr, int nWidth, int nHeight, int nDepth, DWORD dwCaps);
  virtual void Release();
  virtual bool IsValid() const;
  virtual int GetKind() const { return 0; }
  virtual bool HandleLost();
  virtual bool Create(CDDrawMgr* pMgr);
  virtual bool Recreate(bool bKeepScratch);

  bool IsLost() const;
  bool IsSystemMemory() const;
  bool IsVideoMemory() const;
  void CreateSecondary();

  // Pixel access: the locked surface's pitch and pointer are left in the description.
  BYTE* Lock(RECT* pRect);
  BYTE* LockSecondary(RECT* pRect);
  BYTE* LockSurface(IDirectDrawSurface3* pSurface, RECT* pRect);
  HRESULT UpdateFromSecondary(RECT* pRect);
  void FlipVertical();
  // Rows of the surface's own format; the source advances by the source stride (0 = row bytes).
  bool CopyRows(const BYTE* pRows, int nOrientation);

  // Fills and flips.
  bool Fill(DWORD dwColor);
  bool FillRect(RECT* pRect, DWORD dwColor);
  HRESULT Flip(CDirSurf* pTarget);
  HRESULT WaitFlipDone();

  HRESULT SetColorKey(DWORD dwKey);
  DWORD GetColorKey() const { return m_dwColorKey; }
  bool HasColorKey() const { return m_bColorKey != 0; }

  // Blits through the display objects (a source with an alpha mask goes through BltMasked).
  HRESULT Blt(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);
  HRESULT BltAll(CDirSurf* pSrc);
  HRESULT BltFast(int x, int y, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags);
  HRESULT BltSecondary(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);
  HRESULT BltAllSecondary(CDirSurf* pSrc);
  HRESULT BltFastSecondary(int x, int y, CDirSurf* pSrc, RECT* pSrcRect, DWORD dwFlags);

  // Alpha masks: one byte per pixel, rows from the top, 0 transparent to 255 opaque.
  bool CreateAlphaMask(BYTE bValue);
  bool FillAlphaMask(BYTE bValue);
  BYTE* GetAlphaMask() const { return m_pAlphaMask.get(); }
  void FreeAlphaMask() { m_pAlphaMask.reset(); }
  // A drawing target can be marked as masked without mask bytes: the drawing into it then
  // leaves its system-memory copy alone, as for a masked target. The previous mark is returned.
  bool HasAlphaMask() const { return m_pAlphaMask || m_bAlphaMarked; }
  bool MarkAlphaMask(bool bMarked) {
    const bool bOld = m_bAlphaMarked;
    m_bAlphaMarked = bMarked;
    return bOld;
  }

  // Software drawing (transparency 0 opaque .. 255 invisible).
  bool BltMasked(RECT* pDestRect, IDirectDrawSurface3* pDestSurface, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                 RECT* pSrcRect, int nTransparency);
  bool BltAlpha(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, int nTransparency, const CRecolorTable* pChain);
  bool BltAlphaMasked(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, int nTransparency,
                      const CRecolorTable* pChain);
  bool BltAdditive(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, const CRecolorTable* pChain);
  bool ScaleBrightness(int nPercent, RECT* pRect);
  bool Recolor(const CRecolorTable* pTable);
  bool EnsureScratch();
  bool CopyRectWithMask(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect);

  // Image loading (the loaders: dirsurfload.cpp).
  bool CreateFromImage(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwCaps, DWORD dwColorKey);
  bool CreateFromImageFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwCaps, DWORD dwColorKey);
  bool LoadMemory(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwColorKey);
  bool LoadFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwColorKey);

  HRESULT Restore();

  // Accessors.
  IDirectDrawSurface3* GetSurface() const { return m_pSurface; }
  IDirectDrawSurface3* GetSecondary() const { return m_pSecondary; }
  // The surface drawing goes to: the secondary when there is one and it is not suspended.
  IDirectDrawSurface3* GetDrawSurface() const { return UseSecondary() ? m_pSecondary : m_pSurface; }
  bool UseSecondary() const { return m_pSecondary && m_nSuspendSecondary == 0; }
  int GetSuspendSecondary() const { return m_nSuspendSecondary; }
  void SetSuspendSecondary(int n) { m_nSuspendSecondary = n; }
  int& SavedSuspend() { return m_nSavedSuspend; }
  const DDSURFACEDESC& GetDesc() const { return m_ddsd; }
  int GetWidth() const { return static_cast<int>(m_ddsd.dwWidth); }
  int GetHeight() const { return static_cast<int>(m_ddsd.dwHeight); }
  const RECT& GetFullRect() const { return m_rcFull; }
  int GetDepth() const { return m_nDepth; }
  int GetBytesPerPixel() const { return m_nBytesPerPixel; }
  int GetRowBytes() const { return m_nRowBytes; }
  int GetSizeBytes() const { return m_nSize; }
  int GetPitchPixels() const { return m_nPitchPixels; }
  // Pitch in bytes of the last lock.
  int GetLockPitch() const { return static_cast<int>(m_ddsd.lPitch); }
  bool IsAttached() const { return (m_dwFlags & 1u) != 0; }
  void SetRestoreHook(RestoreHook pfn) { m_pfnRestoreHook = pfn; }
  int GetSourceStride() const { return m_nSourceStride; }
  void SetSourceStride(int nStride) { m_nSourceStride = nStride; }
  CDirSurf* GetScratch() const { return m_pScratch.get(); }
  CDDrawMgr* GetMgr() const { return m_pMgr; }

 protected:
  void FillDerived();
  // One call of a display operation with the lost-surface rule of the blits: on a loss the
  // restore path runs and, when it answers true, the call is made once more.
  template <typename Fn>
  HRESULT CallWithLoss(Fn fn, bool bReport, int nLine);
  HRESULT DoBlt(IDirectDrawSurface3* pDest, RECT* pDestRect, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);
  HRESULT DoBltFast(IDirectDrawSurface3* pDest, int x, int y, CDirSurf* pSrc, IDirectDrawSurface3* pSrcSurface,
                    RECT* pSrcRect, DWORD dwFlags);
  IDirectDrawSurface3* SourceForMain(CDirSurf* pSrc) const;
  static IDirectDrawSurface3* SourceForSecondary(CDirSurf* pSrc);
  bool CheckRects(RECT* pDestRect, CDirSurf* pSrc, RECT* pSrcRect, RECT* pOutDest, RECT* pOutSrc) const;
  CDirSurf* RecolorChain(CDirSurf* pSrc, const CRecolorTable* pChain);

  friend class CDDrawMgr;

  std::list<CDirSurf*>::iterator m_itList;
  bool m_bListed = false;
  CDDrawMgr* m_pMgr = nullptr;
  IDirectDrawSurface3* m_pSurface = nullptr;
  IDirectDrawSurface* m_pSurface1 = nullptr;
  IDirectDrawSurface3* m_pSecondary = nullptr;
  IDirectDrawSurface* m_pSecondary1 = nullptr;
  int m_nSuspendSecondary = 0;
  int m_nSavedSuspend = 0;
  DDSURFACEDESC m_ddsd = {};
  DDSURFACEDESC m_ddsdSecondary = {};
  DWORD m_dwFlags = 0;
  RECT m_rcFull = {0, 0, 0, 0};
  int m_nSize = 0;
  int m_nDepth = 0;
  int m_nRowBytes = 0;
  int m_nBytesPerPixel = 1;
  int m_nPitchPixels = 0;
  RestoreHook m_pfnRestoreHook = nullptr;
  int m_nSourceStride = 0;
  int m_bColorKey = 0;
  DWORD m_dwColorKey = kNoColorKeyValue;
  std::unique_ptr<BYTE[]> m_pAlphaMask;
  bool m_bAlphaMarked = false;
  std::unique_ptr<CDirSurf> m_pScratch;
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);  // false once the object is gone

 public:
  static constexpr DWORD kNoColorKeyValue = 0xFFFFFFFFu;
};

class COffscreenSurf : public CDirSurf {
 public:
  int GetKind() const override { return 2; }
  virtual bool CreateFromMemory(CDDrawMgr* pMgr, const void* pData, int nType, int nSize, DWORD dwCaps,
                                DWORD dwColorKey);
  virtual bool CreateFromFile(CDDrawMgr* pMgr, const char* pszName, DWORD dwCaps, DWORD dwColorKey);
  using CDirSurf::CreateOfSize;
  virtual bool CreateOfSize(CDDrawMgr* pMgr, int nWidth, int nHeight, int nDepth, DWORD dwCaps, DWORD dwColorKey);
};

class CPrimarySurf : public CDirSurf {
 public:
  bool CreateFromDesc(CDDrawMgr* pMgr, const DDSURFACEDESC* pDesc) override;
  int GetKind() const override { return 1; }
  virtual bool Create(CDDrawMgr* pMgr, DWORD dwCaps, DWORD dwDescFlags, int nBackBuffers);
  using CDirSurf::Create;
  virtual void ComputeColorShifts();
};
