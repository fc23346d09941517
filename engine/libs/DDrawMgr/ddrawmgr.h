// The display manager: the only owner of the display objects. It opens the display, sets the
// cooperative level and mode, keeps every surface and palette it made, knows the display's depth
// and pixel layout, and routes lost-surface recovery to the game's restore handler.
#pragma once

#include <list>
#include <memory>
#include <vector>

#include "platform/video/ddraw.h"
#include "platform/win/windef.h"

class CDirSurf;
class CDirPal;

// Last-error codes of the manager.
enum {
  kDDMgrErrCreate = 1001,
  kDDMgrErrCoopLevel = 1002,
  kDDMgrErrSetMode = 1004,
  kDDMgrErrReadMode = 1005,
  kDDMgrErrQuery = 1007,
};

// Image types of CreateSurfaceFromMemory and CDirSurf::LoadMemory.
enum {
  kImageBmp = 1,
  kImagePcx = 2,
  kImageRid = 3,
  kImagePid = 4,
  kImageJpg = 5,
  kImagePng = 6,
  kImageJp2 = 7,
  kImageTga = 8,
  kImageRegistered = 9,
  kImageKit = 10,
};

// The display's pixel layout: per channel the index of the lowest mask bit (-1 for an empty mask)
// and 8 minus the number of mask bits. Every conversion and blend reads it.
struct DDPixelLayout {
  int nRedShift = 16;
  int nGreenShift = 8;
  int nBlueShift = 0;
  int nRedLoss = 0;
  int nGreenLoss = 0;
  int nBlueLoss = 0;
};
const DDPixelLayout& GetPixelLayout();
// Computes the layout from channel masks and rebuilds the blend tables.
void SetPixelLayoutFromMasks(DWORD dwRed, DWORD dwGreen, DWORD dwBlue);
bool IsLayout555();
bool IsLayout565();

// The blend tables of the 16-bit blends, one per channel (0 red, 1 green, 2 blue), each indexed
// [level 0..32][x 0..31][y 0..31] = ((x * level + y * (32 - level)) / 32) in the channel's place.
const WORD* GetBlendTable(int nChannel);
inline int BlendIndex(int nLevel, int x, int y) { return nLevel * 1024 + x * 32 + y; }
void BuildBlendTables();

using DDRestoreHandler = int (*)();
using DDErrorCallback = void (*)(void* pContext, const char* pszFile, int nLine, HRESULT hr);

// Report settings: all off, and nothing in the program turns them on.
struct DDErrorReportSettings {
  bool bBeep = false;
  DDErrorCallback pfnCallback = nullptr;
  void* pCallbackContext = nullptr;
  bool bTrace = false;
  bool bMessageBox = false;
};
DDErrorReportSettings& GetDDErrorReportSettings();
// Reports a failing display call through whatever report settings are on.
void DDErrorReport(const char* pszFile, int nLine, HRESULT hr);
// The one-line text of a report (tests and the trace).
void FormatDDError(char* pszOut, size_t nOut, const char* pszFile, int nLine, HRESULT hr);
// Name and text of a result code ("Unknown Error Code" / "Unknown Error Message" when not listed).
void LookupDDError(HRESULT hr, const char** ppszName, const char** ppszText);

class CDDrawMgr {
 public:
  CDDrawMgr();
  ~CDDrawMgr();
  CDDrawMgr(const CDDrawMgr&) = delete;
  CDDrawMgr& operator=(const CDDrawMgr&) = delete;

  bool Init(HWND hWnd, GUID* pDriver, int nWidth, int nHeight, int nDepth, DWORD dwCoopFlags);
  // Releases every display object. Surfaces and palettes still listed lose their display objects
  // but stay allocated (holders may still point at them) until DeleteSurface or the destructor.
  void Free(bool bRestoreMode);
  bool ChangeMode(int nWidth, int nHeight, int nDepth, DWORD dwCoopFlags);
  HRESULT SetDisplayMode(int nWidth, int nHeight, int nDepth, int nRefresh, int nFlags);
  bool GetDisplayMode();

  CDirSurf* CreateSurfaceFromMemory(const void* pData, int nType, int nSize, DWORD dwFlags, DWORD dwColorKey);
  CDirSurf* CreateSurfaceFromFile(const char* pszName, DWORD dwFlags, DWORD dwColorKey);
  CDirSurf* CreateSurface(int nWidth, int nHeight, int nDepth, DWORD dwFlags, DWORD dwColorKey);
  CDirSurf* CreateSurfaceSys(int nWidth, int nHeight, int nDepth, DWORD dwFlags, DWORD dwColorKey);
  CDirSurf* CreateScreenSurface(DWORD dwCaps, DWORD dwDescFlags, int nBackBuffers);
  CDirSurf* CreateFlipChain(int nBackBuffers);
  CDirSurf* GetAttachedSurface(CDirSurf* pSurf, DWORD dwCaps);
  void DeleteSurface(CDirSurf* pSurf);

  CDirPal* CreatePaletteFromFile(const char* pszName, DWORD dwCaps);
  CDirPal* CreatePaletteFromRGB(const BYTE* pRgb768, DWORD dwCaps);
  CDirPal* CreatePaletteFromEntries(const PALETTEENTRY* pEntries, DWORD dwCaps);
  CDirPal* CreatePaletteFromMemory(const void* pData, int nLength, DWORD dwCaps);
  void DeletePalette(CDirPal* pPal);

  static void SetRestoreHandler(DDRestoreHandler pfnHandler);
  static int RestoreSurfaces();

  IDirectDraw2* GetDD() const { return m_pDD; }
  int GetDisplayDepth() const { return m_nDisplayDepth; }
  void SetDisplayDepth(int nDepth) { m_nDisplayDepth = nDepth; }
  int GetDesktopDepth() const { return m_nDesktopDepth; }
  int GetLastError() const { return m_nLastError; }
  bool IsWindowed() const { return m_bWindowed; }
  HWND GetWindow() const { return m_hWnd; }
  DWORD GetBanked() const { return m_dwBanked; }
  bool GetSysMemCopies() const { return m_bSysMemCopies; }
  void SetSysMemCopies(bool bOn) { m_bSysMemCopies = bOn; }
  PALETTEENTRY* GetConversionPalette() { return m_aConvPalette; }
  bool HasConversionPalette() const { return m_bConvPaletteSet; }
  void SetConversionPalette(const PALETTEENTRY* pEntries);
  const std::vector<DDSURFACEDESC>& GetModeList() const { return m_modes; }
  const std::list<CDirSurf*>& GetSurfaces() const { return m_surfaces; }
  size_t GetPaletteCount() const { return m_palettes.size(); }

  // The manager that was initialised last (null after Free).
  static CDDrawMgr* GetCurrent();

 private:
  friend class CDirSurf;
  friend class CDirPal;
  void SetLastError(int nCode) {
    if (m_nLastError == 0) m_nLastError = nCode;
  }
  CDirSurf* AddSurface(std::unique_ptr<CDirSurf> pSurf);
  CDirPal* AddPalette(std::unique_ptr<CDirPal> pPal);
  void DeleteAll();

  IDirectDraw2* m_pDD = nullptr;
  IDirectDraw* m_pDD1 = nullptr;
  DDCAPS m_ddcapsDriver = {};
  DDCAPS m_ddcapsHel = {};
  std::list<CDirSurf*> m_surfaces;  // owned; each surface keeps its position
  std::list<CDirPal*> m_palettes;   // owned
  std::vector<DDSURFACEDESC> m_modes;
  DWORD m_dwBanked = 0;
  int m_nDisplayDepth = 0;
  PALETTEENTRY m_aConvPalette[256] = {};
  bool m_bConvPaletteSet = false;
  int m_nLastError = 0;
  bool m_bWindowed = false;
  HWND m_hWnd = nullptr;
  IDirectDrawClipper* m_pClipper = nullptr;
  bool m_bSysMemCopies = false;
  int m_nDesktopDepth = 0;
};

// Surface creation flags and colour keys: -1 means no key.
constexpr DWORD kNoColorKey = 0xFFFFFFFFu;
