// The two dialogs the game shows as system dialogs: the advanced start-up options, before the
// game window exists, and the developers' go-to-level dialog.
#pragma once

// The start-up options the dialog edits; the game reads the same keys from the settings file
// when it starts.
struct CStartupOptions {
  int nFullScreen = 1;
  int nFullScreen32Bit = 1;
  int nDisableOptiBlits = 0;
  int nDisableQuickSwitch = 0;
  int nDisableAllAudio = 0;
  int nDisableLowMemDS = 0;
  int nDisableFreqControl = 0;
  int nForceAudioDS = 0;
  int nEnableSleep = 0;
  int nEnableLogging = 0;
};

// Any non-zero value in the file counts as 1; missing keys keep the defaults above.
void LoadStartupOptions(CStartupOptions& opts, const char* pszIniPath);
// All ten keys, as 0 or 1.
void SaveStartupOptions(const CStartupOptions& opts, const char* pszIniPath);

// The dialog over one settings file: 1 play (the keys are written), 2 cancel (nothing is written),
// -1 when it could not be shown. "Folder..." opens pszDataFolder.
int RunStartupOptionsDialog(const char* pszIniPath, const char* pszDataFolder);
// The dialog over the game's own settings file in the data folder; 2 means Cancel.
int ShowStartupOptionsDialog();

// The level typed into the go-to-level dialog (up to 30 characters): at least 1, at most 8 in
// endless mode (1) and at most nTrackLevels in career mode (0).
int ClampGotoLevel(const char* pszText, int nMode, int nTrackLevels);

// What the go-to-level dialog reads and changes: the current level and the number of levels of
// a track. The level manager installs them; until then a level of its own stands in, and every
// track has 49 levels.
struct CGotoLevelLink {
  int (*pfnGetLevel)() = nullptr;
  void (*pfnSetLevel)(int nLevel) = nullptr;
  int (*pfnTrackLevels)(int nTrack) = nullptr;
};
void SetGotoLevelLink(const CGotoLevelLink& link);

// Shows the dialog over the game mode and the current level; on OK they are changed and command
// 43034 (restart the level) is posted with lParam 1. True when OK was pressed.
bool ShowGotoLevelDialog();

// The dialog templates in the resource table.
void RegisterDialogTemplates();
