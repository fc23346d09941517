// The base of every screen and dialog: the state's own archive folder (named by its key), whose
// images, sounds and animations are loaded as sets named "KEY_..." while the state lives.
#pragma once

#include "engine/app/fenstate.h"

class CRezDir;
class CRezItem;

// What states need of the engine's sets and display. The engine main object provides it; without
// one the states start and end but load and draw nothing.
class CGameStateHost {
 public:
  virtual ~CGameStateHost() = default;
  virtual bool IsEngineReady() = 0;
  virtual bool IsEngineBusy() = 0;
  // Each adds the folder's items as sets named prefix + separator + item; returns the count.
  virtual int AddImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) = 0;
  virtual int AddSounds(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) = 0;
  virtual int AddAnis(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) = 0;
  // Removes the image sets, sounds and animations whose names begin with the prefix.
  virtual void RemoveSetsWithPrefix(const char* pszPrefix) = 0;
  // Re-creates the folder's image sets after a screen switch: the count, or -1 on failure.
  virtual int RecreateImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) = 0;
  virtual bool RestoreImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) = 0;
  // Loads a picture item into display page 2 (the back page) or the work page (any other).
  virtual bool LoadPageItem(CRezItem* pItem, int nPage) = 0;
  virtual bool FlipScreen() = 0;
  // One line of text at the bottom left of the work page, black then white one pixel up-left.
  virtual bool DrawFpsText(const char* pszText) = 0;
  virtual int GetFps() = 0;
  // The sprite update, object and sprite drawing and the page flip of one frame.
  virtual void PresentFrame() = 0;
};
void SetGameStateHost(CGameStateHost* pHost);
CGameStateHost* GetGameStateHost();

// Bits of the third Init value.
constexpr int kStateNoLoad = 1;    // do not load the folder's sets (nor reload them on a screen change)
constexpr int kStateKeepSets = 2;  // leave the sets loaded at Term

class CGameState : public CFenState {
 public:
  CGameState();
  ~CGameState() override;

  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  virtual bool OnScreenChange();
  virtual bool OnRestore();
  virtual bool PreRedraw();
  virtual bool Draw(bool bFull);

  int LoadImages();
  int LoadSounds();
  int LoadAnis();
  // "SCREENS\name" of the folder as PCX, JPG, PNG, JP2 or FIM, the first found.
  bool LoadScreen(const char* pszName, int nPage, bool bFlip);
  bool DrawFps(const char* pszExtra);

  const char* GetName() const { return GetStateName(m_nId); }
  static const char* GetStateName(int nId);
  CRezDir* GetRezDir() const { return m_pRezDir; }
  const char* GetScreenName() const { return m_szScreen; }

 protected:
  int LoadSubFolder(const char* pszSub, int (CGameStateHost::*pfnAdd)(CRezDir*, const char*, const char*),
                    const char* pszTrace);

  CRezDir* m_pRezDir = nullptr;
  char m_szScreen[128] = {};
  bool m_bInScreenChange = false;
};

// Draws and flips one frame when the engine is ready and not busy.
void PresentFrame();
