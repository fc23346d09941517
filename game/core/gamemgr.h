// The game manager: the one game object. Its Init puts the program together in a fixed order, its
// Term takes it down and keeps the settings and profiles; the frame step, input and commands grow
// here too.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/app/fengame.h"
#include "game/profile/options.h"
#include "game/util/spriteset.h"

class CKilnGame;

// The data folder: the common application-data folder, DataPathSubName and "Gablestone5", made
// when missing and ending in "/"; sFallback (the program folder) when it cannot be made.
std::string FindDataFolder(const std::string& sFallback);

class CGameMgr : public CFenGame {
 public:
  CGameMgr() { Clear(); }
  // Term is explicit (the application's DeleteGame calls it): at exit the objects it would touch
  // may already be gone.
  ~CGameMgr() override;

  bool Init(CFenWnd* pWnd, const char* pszStartString) override;
  // Runs once; later calls only log their early return.
  void Term() override;
  void Clear();
  // The application's idle time: one frame step.
  bool Frame() override;
  bool OnIdle();
  // Idle time while the application is in the background.
  bool InactiveFrame() override;
  // WM_DISPLAYCHANGE from the window's pre-filter; true.
  virtual bool OnDisplayChange();

  void LoadOptions();
  void SaveOptions();
  static bool FindCustomChannelId();
  static bool ReadPlwChannelId();
  static bool ReadTmbChannelId();
  void UpdateWindowTitle();

  // Input goes to the current state.
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeChar(WPARAM wParam, LPARAM lParam) override;
  bool OnUniChar(WPARAM wParam, LPARAM lParam) override;
  bool OnImeComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeStartComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnImeEndComposition(HWND hWnd, WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnRButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnPaint() override;
  // Commands no state takes.
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool ToggleScreen();
  void SetVolumes(int nEffects, int nMusic);
  // Cover sprites of a map: level above 0 a play level, -1..-3 the title's themes, 0 none.
  void SetMapCoverSprites(int nTheme, int nLevel);
  void ReloadMapCoverSprites();
  void RestoreMapCoverSprites();
  // The engine the cover sprites are placed in (the start-up gives it; null drops the holder).
  void SetCoverSpriteEngine(CKilnGame* pEngine);
  int GetCoverLevel() const { return m_nCoverLevel; }
  int GetCoverTheme() const { return m_nCoverTheme; }

  // Saved games of the current profile and track.
  bool SerializePlayState();
  bool SaveGame();
  // SaveGame in two halves: the file's image of the kept data and its path, then the atomic write
  // (which may run off the window thread: it touches nothing but its arguments and the file, and
  // logs nothing).
  bool BuildSaveImage(std::string& sPath, std::vector<char>& image);
  static bool WriteSaveImage(const std::string& sPath, const std::vector<char>& image);
  // Loads the current track's saved game, or its last good copy when the file is damaged or gone
  // (a damaged file is kept as "<name>.damaged"); a file that cannot be read is left alone. The
  // player is told of each.
  bool LoadGame();
  // The loaded data proved unusable: the file it came from is set aside and the player told; the
  // last good copy is loaded into the kept data when there is one not tried yet (true).
  bool LoadSaveBackup();
  bool SaveGameExists(int nTrack);
  bool DeleteSaveGame(int nTrack);
  void SetScoreName(const char* pszName);
  char* GetScoreName();

  // The display's windowed flag and the time until which a windowed display's window may not be
  // moved or sized (the window's pre-filter reads both).
  bool IsWindowed() const { return m_bWindowed; }
  DWORD GetNoMoveUntil() const { return m_dwNoMoveUntil; }
  bool IsInitDone() const { return m_bInitDone; }
  CGameOptions& GetOptions() { return m_Options; }
  int GetScreenWidth() const { return m_nScreenWidth; }
  int GetScreenHeight() const { return m_nScreenHeight; }

  // Tests and tools: the folder taken as the program's (its archives and loose files) instead of
  // the executable's; empty goes back to the executable's.
  static void OverrideProgramFolder(const char* pszFolder);

 protected:
  bool FindFolders(const char* pszStartString);
  // Runs the frame step twice so that a pressed button and the screen are drawn once more.
  void TwoFrames();
  bool OnMessageBoxAnswer(LPARAM nReplyId);
  void ShowMapCover(int nTheme, int nLevel);

  std::unique_ptr<CSpriteSet> m_pCoverSprites;
  int m_nCoverLevel = 0;
  int m_nCoverTheme = 0;

  bool m_bInitDone = false;
  bool m_bWindowed = true;
  DWORD m_dwNoMoveUntil = 0;
  CGameOptions m_Options;
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  bool m_bPalettized = false;
  DWORD m_dwLastTick = 0;
  bool m_bTermDone = false;
  bool m_bOptionsLoaded = false;
  bool m_bUsersLoaded = false;
  bool m_bSurveyOpened = false;
  std::string m_sProgramName;
  std::string m_sProgramPath;
};

// The partner logo pictures found at start-up (empty when there are none).
extern char g_szPartnerLogoF[MAX_PATH];
extern char g_szPartnerLogoT[MAX_PATH];
