// The start-up's and the states' view of the engine main object: the display, the sets, sound,
// fonts, recolour tables and the image-script decoder, all owned here for the program's life.
#pragma once

#include "game/core/engineseam.h"
#include <memory>

#include "game/core/gamestate.h"

class CFenGame;
class CKilnGame;
class CFenText;
class CRecolorTables;

class CKilnEngineSeam : public CGameEngineSeam, public CGameStateHost {
 public:
  CKilnEngineSeam();
  ~CKilnEngineSeam() override;

  // CGameEngineSeam
  void KeepImageAlpha() override;
  bool InitFontLibrary() override;
  void TermFontLibrary() override;
  bool BuildRecolorTables(CFenInfo& info) override;
  void FreeRecolorTables() override;
  bool InitText(CFenInfo& info, CFenRezFileLoader* pRez, const char* pszFontFolder) override;
  void TermText() override;
  bool InitEngine(HWND hWnd, int nWidth, int nHeight, int nDepth, DWORD dwFlags) override;
  void TermEngine() override;
  bool IsValid() override;
  bool IsWindowed() override;
  void SetupSets(int nEffectsVolume) override;
  int GetEffectsVolume() override;
  void SwitchSoundsOff() override;
  bool AreSoundsOff() override;
  bool HasSoundManager() override;
  const char* GetSoundDeviceName() override;
  void DisableFrequencyControl() override;
  void AddDecoders() override;
  bool HasDecoders() override;
  void RemoveDecoders() override;
  int AddGlobalSets(int nKind, CRezDir* pDir) override;
  int CountGlobalItems(int nKind, CRezDir* pDir) override;
  bool SetPrimarySoundFormat() override;
  void SetSoundGap(const char* pszSound, DWORD dwMs) override;
  bool CreateMessageBoxStatics() override;
  bool AddImageSetFolder(const char* pszFolder, const char* pszSet) override;
  bool RecreateMessageBoxStatics() override;
  bool RestoreMessageBoxStatics() override;

  // CGameStateHost
  bool IsEngineReady() override;
  bool IsEngineBusy() override;
  int AddImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) override;
  int AddSounds(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) override;
  int AddAnis(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) override;
  void RemoveSetsWithPrefix(const char* pszPrefix) override;
  int RecreateImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) override;
  bool RestoreImageSets(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) override;
  bool LoadPageItem(CRezItem* pItem, int nPage) override;
  bool FlipScreen() override;
  bool DrawFpsText(const char* pszText) override;
  void CreateCoverSpriteHolder() override;
  void DeleteCoverSpriteHolder() override;
  void ClearSoundCache() override;
  void ClearHouseStyle() override;
  void LocaliseHouseData() override;
  int GetFps() override;
  void PresentFrame() override;

  // The frame timer whose frames per second the developer display shows.
  void SetFrameTimer(const CFenGame* pGame) { m_pFrameTimer = pGame; }
  CKilnGame* GetEngine() const { return m_pEngine.get(); }
  CFenText* GetText() const { return m_pText; }

 private:
  void WireGameModules(bool bOn);
  struct Decoders;
  std::unique_ptr<CKilnGame> m_pEngine;
  // The engine's one text object, which the drawing helpers write through as well.
  CFenText* m_pText;
  std::unique_ptr<CRecolorTables> m_pRecolor;
  std::unique_ptr<Decoders> m_pDecoders;
  bool m_bFontLibrary = false;
  const CFenGame* m_pFrameTimer = nullptr;
};

// The engine the program runs on.
extern CKilnEngineSeam g_KilnSeam;
