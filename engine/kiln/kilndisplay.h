// The display of an engine object: the screen page (what is shown), the work page (where a frame
// is composed) and the back page (a kept background).
//
// Ownership: every surface is made and deleted through the display manager. A buffer page deletes
// the surface it made (never an attached or flip-chain one it only uses); the screen page deletes
// the screen surface. When the display manager is released (a mode switch) the surfaces it still
// lists lose their pixels but stay allocated, so frames that point at them never see freed memory;
// they are reloaded by the restore handler or deleted by their owners.
#pragma once

#include <memory>
#include <vector>

#include "engine/kiln/kilnbase.h"
#include "platform/win/windef.h"

class CDirSurf;
class CDDrawMgr;
class CRezItem;

// Page kinds.
enum { kPageScreen = 0, kPageWork = 1, kPageBack = 2, kPageForeign = 99 };

// Last-error codes of the display pages.
enum {
  kErrScreenPage = 2001,
  kErrWorkPage = 2002,
  kErrBackPage = 2003,
  kErrDDStart = 3001,
  kErrScreenSurface = 3002,
  kErrDDMgrBase = 32000,
  kErrWorkSize = 4001,
  kErrBackSize = 4002,
  kErrWorkSurface = 4003,
  kErrBackSurface = 4004,
};

class CDisplayPage : public CKilnBase {
 public:
  CDisplayPage(CKilnGame* pEngine, int nPageKind);
  bool IsValid() const override { return m_nWidth > 0 && m_pEngine && m_nPageKind >= 0; }
  void Reset() override { m_nWidth = 0; }
  int GetKind() const override { return 1; }

  bool SetSize(int nWidth, int nHeight, int nDepth);
  bool SetSizeChecked(int nWidth, int nHeight, int nDepth);

  // Copies a rectangle of the source page to the same place on this page (waiting fast blit),
  // first into this surface's system-memory copy when it keeps one and has no alpha mask.
  HRESULT BlitWithBackup(CDisplayPage* pSource, const RECT& rc);

  int GetPageKind() const { return m_nPageKind; }
  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  int GetDepth() const { return m_nDepth; }
  const RECT& GetRect() const { return m_rc; }
  CDirSurf* GetSurface() const { return m_pSurface; }
  DWORD GetPageFlags() const { return m_dwPageFlags; }

 protected:
  int m_nPageKind;
  DWORD m_dwPageFlags = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  int m_nDepth = 0;
  RECT m_rc = {0, 0, 0, 0};
  CDirSurf* m_pSurface = nullptr;
};

class CBufferPage;

class CScreenPage : public CDisplayPage {
 public:
  explicit CScreenPage(CKilnGame* pEngine) : CDisplayPage(pEngine, kPageScreen) {}
  ~CScreenPage() override;
  int GetKind() const override { return 2; }
  bool IsValid() const override { return m_pSurface && CDisplayPage::IsValid(); }

  bool Create(int nWidth, int nHeight, int nDepth);
  bool SetMode(int nWidth, int nHeight, int nDepth);
  bool RecreateKeepDD(int nWidth, int nHeight, int nDepth);
  // Gives the screen surface back to the display manager.
  void ReleaseSurface();

  // Shows the work page: a blit into the client area in a window, a flip in full screen.
  bool Flip();
  bool ShowPage(CDisplayPage* pPage);
  bool ShowPageRect(CDisplayPage* pPage, const RECT& rc);

 private:
  bool MakeSurface(int nDepth);
  bool Windowed() const;
};

class CBufferPage : public CDisplayPage {
 public:
  CBufferPage(CKilnGame* pEngine, int nPageKind) : CDisplayPage(pEngine, nPageKind) {}
  ~CBufferPage() override;
  int GetKind() const override { return 3; }
  bool IsValid() const override { return m_pSurface && CDisplayPage::IsValid(); }
  void Reset() override;

  bool Resize(int nWidth, int nHeight, int nDepth);
  // Uses a foreign surface (not owned): size and depth from it, kind 99.
  bool Attach(CDirSurf* pSurface);
  bool CreateSurface(int nWidth, int nHeight, int nDepth, DWORD dwPageFlags);
  bool LoadItem(CRezItem* pItem);
  bool LoadFile(const char* pszPath);
  bool CopyFrom(CDisplayPage* pOther);
  bool OwnsSurface() const { return m_bOwnsSurface; }

 private:
  bool LoadImage(const void* pData, int nKind, int nSize, const char* pszPath);
  void ReleaseSurface();
  bool m_bOwnsSurface = false;
};

// The work and back pages' pixels, kept while the display is rebuilt for a mode switch.
struct KeptPages {
  int nWidth = 0, nHeight = 0, nDepth = 0;
  std::vector<BYTE> work, back;
};

class CDisplay : public CKilnBase {
 public:
  explicit CDisplay(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CDisplay() override;
  bool IsValid() const override { return m_pScreen && m_pWork && m_pBack; }
  void Reset() override;
  int GetKind() const override { return kKindDisplay; }

  bool Create(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags);
  bool RecreateKeepDD(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags);
  bool Rebuild();
  bool RecreateSameMode();

  // which 2 = back page, anything else = work page.
  bool LoadPageFile(const char* pszPath, int nWhich);
  bool LoadPageItem(CRezItem* pItem, int nWhich);
  bool RestorePages();
  bool CapturePage(CBufferPage* pPage);
  bool CaptureScreen();
  bool SaveWorkPage();
  bool RestoreWorkPage();
  void ClearOnce(DWORD dwColor);
  void ClearScreen(DWORD dwColor);
  void FlipAndRestore();
  // A mode switch makes new pages; these carry the picture over when size and depth stay, so
  // the screen shows what it showed before (the restore handler may still redraw it).
  void KeepPages(KeptPages* pKept) const;
  void PutBackPages(const KeptPages& kept);

  CScreenPage* GetScreenPage() const { return m_pScreen.get(); }
  CBufferPage* GetWorkPage() const { return m_pWork.get(); }
  CBufferPage* GetBackPage() const { return m_pBack.get(); }

 private:
  bool MakePages(int nWidth, int nHeight, int nDepth, DWORD dwEngineFlags, bool bKeepDD);

  std::unique_ptr<CScreenPage> m_pScreen;
  std::unique_ptr<CBufferPage> m_pWork;
  std::unique_ptr<CBufferPage> m_pBack;
};

// The image kind of an archive type code (0 when the code is not an image).
int ImageKindOfType(DWORD dwType);
