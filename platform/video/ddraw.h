// Software display objects with the DirectDraw call shapes the engine is written against: plain
// memory surfaces with a padded pitch, locks, colour fills, source colour keys, mirrored and
// stretched Blt, BltFast, flip chains, palettes and display modes. The primary surface is "live":
// every blit or flip onto it is presented at once (ddpresent.h).
#pragma once

#include "platform/win/windef.h"

// Result codes.
#ifndef E_NOINTERFACE
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)
#endif
#define DD_OK S_OK
#define DD_FALSE S_FALSE
#define MAKE_DDHRESULT(code) static_cast<HRESULT>(0x88760000u | static_cast<DWORD>(code))
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_GENERIC E_FAIL
#define DDERR_OUTOFMEMORY E_OUTOFMEMORY
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_INVALIDCAPS MAKE_DDHRESULT(100)
#define DDERR_INVALIDMODE MAKE_DDHRESULT(120)
#define DDERR_INVALIDOBJECT MAKE_DDHRESULT(130)
#define DDERR_INVALIDPIXELFORMAT MAKE_DDHRESULT(145)
#define DDERR_INVALIDRECT MAKE_DDHRESULT(150)
#define DDERR_LOCKEDSURFACES MAKE_DDHRESULT(160)
#define DDERR_NO3D MAKE_DDHRESULT(170)
#define DDERR_NOALPHAHW MAKE_DDHRESULT(180)
#define DDERR_NOCOLORCONVHW MAKE_DDHRESULT(210)
#define DDERR_NOCOOPERATIVELEVELSET MAKE_DDHRESULT(212)
#define DDERR_NOEXCLUSIVEMODE MAKE_DDHRESULT(225)
#define DDERR_NOGDI MAKE_DDHRESULT(240)
#define DDERR_NOMIRRORHW MAKE_DDHRESULT(250)
#define DDERR_NOTFOUND MAKE_DDHRESULT(255)
#define DDERR_NOOVERLAYHW MAKE_DDHRESULT(260)
#define DDERR_NORASTEROPHW MAKE_DDHRESULT(280)
#define DDERR_NOROTATEHW MAKE_DDHRESULT(290)
#define DDERR_NOSTRETCHHW MAKE_DDHRESULT(310)
#define DDERR_NOT8BITCOLOR MAKE_DDHRESULT(320)
#define DDERR_NOTEXTUREHW MAKE_DDHRESULT(330)
#define DDERR_NOVSYNCHW MAKE_DDHRESULT(335)
#define DDERR_NOZBUFFERHW MAKE_DDHRESULT(340)
#define DDERR_OUTOFCAPS MAKE_DDHRESULT(360)
#define DDERR_OUTOFVIDEOMEMORY MAKE_DDHRESULT(380)
#define DDERR_PALETTEBUSY MAKE_DDHRESULT(387)
#define DDERR_SURFACEBUSY MAKE_DDHRESULT(430)
#define DDERR_SURFACEISOBSCURED MAKE_DDHRESULT(440)
#define DDERR_SURFACELOST MAKE_DDHRESULT(450)
#define DDERR_SURFACENOTATTACHED MAKE_DDHRESULT(460)
#define DDERR_TOOBIGSIZE MAKE_DDHRESULT(480)
#define DDERR_TOOBIGWIDTH MAKE_DDHRESULT(490)
#define DDERR_VERTICALBLANKINPROGRESS MAKE_DDHRESULT(537)
#define DDERR_WASSTILLDRAWING MAKE_DDHRESULT(540)
#define DDERR_XALIGN MAKE_DDHRESULT(560)
#define DDERR_DIRECTDRAWALREADYCREATED MAKE_DDHRESULT(562)
#define DDERR_NODIRECTDRAWHW MAKE_DDHRESULT(563)
#define DDERR_PRIMARYSURFACEALREADYEXISTS MAKE_DDHRESULT(564)
#define DDERR_HWNDSUBCLASSED MAKE_DDHRESULT(570)
#define DDERR_HWNDALREADYSET MAKE_DDHRESULT(571)
#define DDERR_NOPALETTEHW MAKE_DDHRESULT(573)
#define DDERR_EXCLUSIVEMODEALREADYSET MAKE_DDHRESULT(581)
#define DDERR_NOTFLIPPABLE MAKE_DDHRESULT(582)
#define DDERR_NOTLOCKED MAKE_DDHRESULT(584)
#define DDERR_WRONGMODE MAKE_DDHRESULT(587)

// Cooperative levels.
#define DDSCL_FULLSCREEN 0x00000001u
#define DDSCL_ALLOWREBOOT 0x00000002u
#define DDSCL_NOWINDOWCHANGES 0x00000004u
#define DDSCL_NORMAL 0x00000008u
#define DDSCL_EXCLUSIVE 0x00000010u
#define DDSCL_ALLOWMODEX 0x00000040u

// Surface description fields.
#define DDSD_CAPS 0x00000001u
#define DDSD_HEIGHT 0x00000002u
#define DDSD_WIDTH 0x00000004u
#define DDSD_PITCH 0x00000008u
#define DDSD_BACKBUFFERCOUNT 0x00000020u
#define DDSD_LPSURFACE 0x00000800u
#define DDSD_PIXELFORMAT 0x00001000u
#define DDSD_CKSRCBLT 0x00010000u
#define DDSD_REFRESHRATE 0x00040000u

// Surface caps.
#define DDSCAPS_BACKBUFFER 0x00000004u
#define DDSCAPS_COMPLEX 0x00000008u
#define DDSCAPS_FLIP 0x00000010u
#define DDSCAPS_FRONTBUFFER 0x00000020u
#define DDSCAPS_OFFSCREENPLAIN 0x00000040u
#define DDSCAPS_PRIMARYSURFACE 0x00000200u
#define DDSCAPS_SYSTEMMEMORY 0x00000800u
#define DDSCAPS_VIDEOMEMORY 0x00004000u
#define DDSCAPS_LOCALVIDMEM 0x10000000u

// Pixel format flags.
#define DDPF_PALETTEINDEXED8 0x00000020u
#define DDPF_RGB 0x00000040u

// Locks.
#define DDLOCK_WAIT 0x00000001u
#define DDLOCK_READONLY 0x00000010u
#define DDLOCK_WRITEONLY 0x00000020u
#define DDLOCK_NOSYSLOCK 0x00000800u

// Blt and BltFast.
#define DDBLT_COLORFILL 0x00000400u
#define DDBLT_DDFX 0x00000800u
#define DDBLT_KEYSRC 0x00008000u
#define DDBLT_KEYSRCOVERRIDE 0x00010000u
#define DDBLT_WAIT 0x01000000u
#define DDBLTFX_MIRRORLEFTRIGHT 0x00000002u
#define DDBLTFX_MIRRORUPDOWN 0x00000004u
#define DDBLTFAST_NOCOLORKEY 0x00000000u
#define DDBLTFAST_SRCCOLORKEY 0x00000001u
#define DDBLTFAST_DESTCOLORKEY 0x00000002u
#define DDBLTFAST_WAIT 0x00000010u

// Flips, colour keys, palettes, vertical blank, caps.
#define DDFLIP_WAIT 0x00000001u
#define DDGFS_CANFLIP 0x00000001u
#define DDGFS_ISFLIPDONE 0x00000002u
#define DDCKEY_SRCBLT 0x00000008u
#define DDPCAPS_8BIT 0x00000004u
#define DDPCAPS_ALLOW256 0x00000040u
#define DDWAITVB_BLOCKBEGIN 0x00000001u
#define DDCAPS_BANKSWITCHED 0x08000000u
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

// The driver "GUID" for emulation only is the small number 2 passed as a pointer.
#define DDCREATE_EMULATIONONLY (reinterpret_cast<GUID*>(static_cast<uintptr_t>(2)))

struct DDCOLORKEY {
  DWORD dwColorSpaceLowValue;
  DWORD dwColorSpaceHighValue;
};

struct DDSCAPS {
  DWORD dwCaps;
};

struct DDPIXELFORMAT {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwFourCC;
  DWORD dwRGBBitCount;
  DWORD dwRBitMask;
  DWORD dwGBitMask;
  DWORD dwBBitMask;
  DWORD dwRGBAlphaBitMask;
};

struct DDSURFACEDESC {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHeight;
  DWORD dwWidth;
  LONG lPitch;
  DWORD dwBackBufferCount;
  DWORD dwRefreshRate;
  DWORD dwAlphaBitDepth;
  DWORD dwReserved;
  LPVOID lpSurface;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};

struct DDBLTFX {
  DWORD dwSize;
  DWORD dwDDFX;
  DWORD dwROP;
  DWORD dwFillColor;
  DDCOLORKEY ddckDestColorkey;
  DDCOLORKEY ddckSrcColorkey;
};

struct DDCAPS {
  DWORD dwSize;
  DWORD dwCaps;
  DWORD dwCaps2;
  DWORD dwCKeyCaps;
  DWORD dwFXCaps;
  DWORD dwPalCaps;
  DWORD dwVidMemTotal;
  DWORD dwVidMemFree;
  DDSCAPS ddsCaps;
};

struct PALETTEENTRY {
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}

extern const GUID IID_IDirectDraw;
extern const GUID IID_IDirectDraw2;
extern const GUID IID_IDirectDrawSurface;
extern const GUID IID_IDirectDrawSurface3;

class IDirectDrawPalette;
class IDirectDrawClipper;
class IDirectDrawSurface;
namespace ddstub {
struct SurfaceData;
struct PaletteData;
}  // namespace ddstub

using LPDDENUMMODESCALLBACK = HRESULT (*)(DDSURFACEDESC* pDesc, LPVOID pContext);

// Reference counting as COM has it: the object goes when the last reference is released.
class DDRefCounted {
 public:
  ULONG AddRef() { return ++m_nRefs; }
  ULONG Release();

 protected:
  virtual ~DDRefCounted() = default;
  ULONG m_nRefs = 1;
};

class IDirectDraw : public DDRefCounted {
 public:
  HRESULT QueryInterface(const GUID& iid, LPVOID* ppOut);
  HRESULT SetCooperativeLevel(HWND hWnd, DWORD dwFlags);
  HRESULT GetCaps(DDCAPS* pDriverCaps, DDCAPS* pHelCaps);
  HRESULT EnumDisplayModes(DWORD dwFlags, DDSURFACEDESC* pFilter, LPVOID pContext, LPDDENUMMODESCALLBACK pfn);
  HRESULT GetDisplayMode(DDSURFACEDESC* pDesc);
  HRESULT SetDisplayMode(DWORD dwWidth, DWORD dwHeight, DWORD dwBpp, DWORD dwRefresh, DWORD dwFlags);
  HRESULT RestoreDisplayMode();
  HRESULT CreateClipper(DWORD dwFlags, IDirectDrawClipper** ppClipper, void* pOuter);
  HRESULT CreateSurface(DDSURFACEDESC* pDesc, IDirectDrawSurface** ppSurface, void* pOuter);
  HRESULT CreatePalette(DWORD dwCaps, PALETTEENTRY* pEntries, IDirectDrawPalette** ppPalette, void* pOuter);
  HRESULT WaitForVerticalBlank(DWORD dwFlags, HANDLE hEvent);
  HRESULT FlipToGDISurface();

  DWORD GetCooperativeFlags() const { return m_dwCoopFlags; }

 private:
  friend HRESULT DirectDrawCreate(GUID*, IDirectDraw**, void*);
  IDirectDraw() = default;
  ~IDirectDraw() override;
  DWORD m_dwCoopFlags = 0;
  bool m_bCoopSet = false;
  bool m_bExclusive = false;
};
using IDirectDraw2 = IDirectDraw;
using LPDIRECTDRAW = IDirectDraw*;
using LPDIRECTDRAW2 = IDirectDraw*;

HRESULT DirectDrawCreate(GUID* pDriver, IDirectDraw** ppDD, void* pOuter);

class IDirectDrawClipper : public DDRefCounted {
 public:
  HRESULT SetHWnd(DWORD dwFlags, HWND hWnd);
  HWND GetHWnd() const { return m_hWnd; }

 private:
  friend class IDirectDraw;
  IDirectDrawClipper() = default;
  HWND m_hWnd = nullptr;
};

class IDirectDrawPalette : public DDRefCounted {
 public:
  HRESULT SetEntries(DWORD dwFlags, DWORD dwFirst, DWORD dwCount, const PALETTEENTRY* pEntries);
  HRESULT GetEntries(DWORD dwFlags, DWORD dwFirst, DWORD dwCount, PALETTEENTRY* pEntries) const;
  const PALETTEENTRY* GetTable() const { return m_entries; }

 private:
  friend class IDirectDraw;
  IDirectDrawPalette() = default;
  PALETTEENTRY m_entries[256] = {};
};

class IDirectDrawSurface : public DDRefCounted {
 public:
  HRESULT QueryInterface(const GUID& iid, LPVOID* ppOut);
  HRESULT Lock(RECT* pRect, DDSURFACEDESC* pDesc, DWORD dwFlags, HANDLE hEvent);
  HRESULT Unlock(LPVOID pRect);
  HRESULT Blt(RECT* pDestRect, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwFlags, DDBLTFX* pFx);
  HRESULT BltFast(DWORD dwX, DWORD dwY, IDirectDrawSurface* pSrc, RECT* pSrcRect, DWORD dwTrans);
  HRESULT Flip(IDirectDrawSurface* pTarget, DWORD dwFlags);
  HRESULT GetFlipStatus(DWORD dwFlags);
  HRESULT GetAttachedSurface(DDSCAPS* pCaps, IDirectDrawSurface** ppSurface);
  HRESULT GetSurfaceDesc(DDSURFACEDESC* pDesc);
  HRESULT GetCaps(DDSCAPS* pCaps);
  HRESULT GetPixelFormat(DDPIXELFORMAT* pFormat);
  HRESULT SetColorKey(DWORD dwFlags, DDCOLORKEY* pKey);
  HRESULT GetColorKey(DWORD dwFlags, DDCOLORKEY* pKey);
  HRESULT IsLost();
  HRESULT Restore();
  HRESULT SetClipper(IDirectDrawClipper* pClipper);
  HRESULT SetPalette(IDirectDrawPalette* pPalette);

  // Not DirectDraw: the stand-in's own view of the pixels, for the presenter and the tests.
  ddstub::SurfaceData* Data() const { return m_pData; }

 private:
  friend class IDirectDraw;
  explicit IDirectDrawSurface(ddstub::SurfaceData* pData) : m_pData(pData) {}
  ~IDirectDrawSurface() override;
  ddstub::SurfaceData* m_pData;
};
using IDirectDrawSurface3 = IDirectDrawSurface;
using LPDIRECTDRAWSURFACE = IDirectDrawSurface*;
using LPDIRECTDRAWSURFACE3 = IDirectDrawSurface*;

namespace ddstub {

// One surface's memory and format as the stand-in keeps it.
struct PixelView {
  const BYTE* pBits = nullptr;
  int nWidth = 0;
  int nHeight = 0;
  int nPitch = 0;
  int nBpp = 0;
  DWORD dwRMask = 0;
  DWORD dwGMask = 0;
  DWORD dwBMask = 0;
  const PALETTEENTRY* pPalette = nullptr;  // 8 bits only; null without a palette
};

bool GetView(IDirectDrawSurface* pSurface, PixelView* pView);
// The front buffer of the primary surface (or of its flip chain); false when there is none.
bool GetPrimaryView(PixelView* pView);
IDirectDrawSurface* GetPrimary();

// Test and device switches. Reset puts every switch and the display back to the start state.
void Reset();
// The desktop's mode: reported before any SetDisplayMode and restored by RestoreDisplayMode.
void SetDesktopMode(int nWidth, int nHeight, int nBpp);
// The 16-bit layout the "hardware" offers: 565 (true, the default) or 555.
void Set16BitLayout565(bool b565);
// When on, surfaces that do not ask for system memory report video memory.
void SetReportVideoMemory(bool bOn);
// Marks one surface (or every surface) lost until Restore.
void LoseSurface(IDirectDrawSurface* pSurface);
void LoseAllSurfaces();
// Makes a later call of that kind fail with the given code: the next one after nSkip calls.
enum class Call { Create, QueryInterface, SetCooperativeLevel, SetDisplayMode, GetDisplayMode, CreateSurface,
                  CreatePalette, GetCaps, Count };
void FailNext(Call call, HRESULT hr, int nSkip = 0);
int GetLiveSurfaceCount();

// Mask layout of a channel: index of the lowest set bit (-1 for none) and 8 minus the set bits.
void MaskShiftLoss(DWORD dwMask, int* pShift, int* pLoss);

}  // namespace ddstub
