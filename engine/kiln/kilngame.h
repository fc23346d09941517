// The engine main object: creates, owns and wires together the display, the sprite manager, the
// one-shot drawing objects, the image, palette and animation sets, the logic registry and the
// display and sound managers. A secondary object shares the main one's display and sets and owns
// only its sprite manager and object list.
//
// Ownership and teardown: a main object owns every holder; a secondary one only uses the shared
// ones. A main object ends its secondaries before itself, so no secondary outlives what it
// shares. Term removes the sprites first (their removal calls may still use sets, sounds and the
// display), then the holders, and the display manager last, because frames and pages hand their
// surfaces back to it.
#pragma once

#include <memory>
#include <vector>

#include "engine/kiln/kilnbase.h"
#include "engine/kiln/kilnwindow.h"
#include "platform/win/windef.h"

class CDisplay;
class CSpriteMgr;
class CObjectList;
class CResourceSets;
class CLogicRegistry;
class CPaletteSets;
class CAniSets;
class CSoundSets;
class CDDrawMgr;
class CDSndMgr;
class CWorld;
class CRezItem;

// Engine flags (the flags of Init).
enum : DWORD {
  kKilnNoBackPage = 0x1,
  kKilnTwoBackBuffers = 0x2,
  kKilnNoSound = 0x4,
  kKilnSoundRequired = 0x8,
  kKilnEmulation = 0x10,
  kKilnWorldFlag = 0x20,
  kKilnReportOnce = 0x40,
  kKilnPrioritySound = 0x80,
  kKilnFirstFrameOnly = 0x100,
  kKilnWindowed = 0x200,
  kKilnSysMemCopies = 0x400,
  kKilnPreload = 0x800,
  kKilnCapSleep = 0x1000,
  kKilnSecondary = 0x2000,
  kKilnProgress = 0x4000,
  kKilnPeekWhileLoading = 0x8000,
};

// Last-error codes of Init.
enum {
  kErrSpriteMgr = 1001,
  kErrObjectList = 1002,
  kErrImageSets = 1003,
  kErrLogicRegistry = 1004,
  kErrPaletteSets = 1005,
  kErrAniSets = 1006,
  kErrWorld = 1007,
  kErrDisplay = 1008,
  kErrSound = 1009,
  kErrSoundSets = 1010,
};

class CKilnGame;
using KilnProgressProc = void (*)(CKilnGame* pEngine);
using KilnRestoreProc = int (*)();

// The sprite clock: when the last measured sprite update ran and the elapsed ms of that frame.
struct CKilnClock {
  DWORD dwLastUpdate = 0;
  DWORD dwElapsed = 0;
};
CKilnClock& GetKilnClock();

class CKilnGame : public CKilnBase {
 public:
  CKilnGame();
  ~CKilnGame() override;

  bool IsValid() const override;
  virtual bool Init(HWND hWnd, int nWidth, int nHeight, int nDepth, DWORD dwFlags);
  virtual void Term();
  virtual bool InitShared(CKilnGame* pMain);
  virtual void TermShared();

  static void SetRestoreHandler(KilnRestoreProc pfn);

  bool SetWindowed();
  bool SetFullScreen();
  bool SetWindowedKeepDD();
  bool SetFullScreenKeepDD();
  // Sets or clears the windowed flag without switching: cleared on a windowed display, the next
  // switch to a window rebuilds that display (for a new desktop).
  void MarkWindowed(bool bWindowed) { m_dwFlags = bWindowed ? (m_dwFlags | kKilnWindowed) : (m_dwFlags & ~kKilnWindowed); }

  void DrawObjects();
  void DrawSprites();
  // The frame of a screen with sprites: update with time measuring, stamps, sprites, flip and
  // restore the work page from the back page. Skipped while not valid or busy.
  void RunFrame();

  CDisplay* GetDisplay() const { return m_pDisplay; }
  CSpriteMgr* GetSpriteMgr() const { return m_pSpriteMgr.get(); }
  CObjectList* GetObjectList() const { return m_pObjectList.get(); }
  CWorld* GetWorld() const { return m_pWorld.get(); }
  CResourceSets* GetImageSets() const { return m_pImageSets; }
  CLogicRegistry* GetLogicRegistry() const { return m_pLogicRegistry; }
  CPaletteSets* GetPaletteSets() const { return m_pPaletteSets; }
  CAniSets* GetAniSets() const { return m_pAniSets; }
  CSoundSets* GetSoundSets() const { return m_pSoundSets; }
  CDDrawMgr* GetDDrawMgr() const { return m_pDDrawMgr; }
  CDSndMgr* GetDSndMgr() const { return m_pDSndMgr; }
  HWND GetWindow() const { return m_hWnd; }
  const CWindowMode& GetWindowMode() const { return m_WindowMode; }
  DWORD GetFlags() const { return m_dwFlags; }
  bool HasFlag(DWORD dwFlag) const { return (m_dwFlags & dwFlag) == dwFlag; }
  void AddFlags(DWORD dwFlags) { m_dwFlags |= dwFlags; }
  int GetLastError() const { return m_nLastError; }
  int GetRequestedDepth() const { return m_nRequestedDepth; }
  bool IsBusy() const { return m_bBusy; }
  void SetBusy(bool b) { m_bBusy = b; }
  bool IsInitialised() const { return m_bInitialised; }
  bool IsSecondary() const { return (m_dwFlags & kKilnSecondary) != 0; }
  // The depth the screen page runs at (0 before the display exists).
  int GetScreenDepth() const;
  void SetLastError(int nCode) {
    if (m_nLastError == 0) m_nLastError = nCode;
  }

  void SetProgressCallback(KilnProgressProc pfn) { m_pfnProgress = pfn; }
  KilnProgressProc GetProgressCallback() const { return m_pfnProgress; }
  void SetProgressItem(CRezItem* pItem) { m_pProgressItem = pItem; }
  CRezItem* GetProgressItem() const { return m_pProgressItem; }

 private:
  friend class CDisplay;
  bool SwitchMode(bool bWindowed, bool bKeepDD);
  // The world at the screen size, with the world flag of the engine flags.
  bool MakeWorld(int nWidth, int nHeight);
  void ClearHolders();

  // Owned by a main object; a secondary object keeps these empty and uses the main one's.
  std::unique_ptr<CDisplay> m_pOwnDisplay;
  std::unique_ptr<CResourceSets> m_pOwnImageSets;
  std::unique_ptr<CLogicRegistry> m_pOwnLogicRegistry;
  std::unique_ptr<CPaletteSets> m_pOwnPaletteSets;
  std::unique_ptr<CAniSets> m_pOwnAniSets;
  std::unique_ptr<CSoundSets> m_pOwnSoundSets;
  std::unique_ptr<CDDrawMgr> m_pOwnDDrawMgr;
  std::unique_ptr<CDSndMgr> m_pOwnDSndMgr;
  // Always owned. The world is declared first so that it outlives the sprite manager, whose
  // last RemoveAll empties the world's grids.
  std::unique_ptr<CWorld> m_pWorld;
  std::unique_ptr<CSpriteMgr> m_pSpriteMgr;
  std::unique_ptr<CObjectList> m_pObjectList;

  CDisplay* m_pDisplay = nullptr;
  CResourceSets* m_pImageSets = nullptr;
  CLogicRegistry* m_pLogicRegistry = nullptr;
  CPaletteSets* m_pPaletteSets = nullptr;
  CAniSets* m_pAniSets = nullptr;
  CSoundSets* m_pSoundSets = nullptr;
  CDDrawMgr* m_pDDrawMgr = nullptr;
  CDSndMgr* m_pDSndMgr = nullptr;

  CWindowMode m_WindowMode;
  CKilnGame* m_pMain = nullptr;             // of a secondary object
  std::vector<CKilnGame*> m_secondaries;   // of a main object
  HWND m_hWnd = nullptr;
  DWORD m_dwFlags = 0;
  int m_nLastError = 0;
  int m_nRequestedDepth = 0;
  bool m_bBusy = false;
  bool m_bInitialised = false;
  KilnProgressProc m_pfnProgress = nullptr;
  CRezItem* m_pProgressItem = nullptr;
};
