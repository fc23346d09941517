// The options kept in the settings file: read once at start-up, written once at shutdown.
#pragma once

#include <cstdint>

// Option values used across the game.
extern int g_nMusicVolume;    // percent
extern int g_nEffectsVolume;  // percent
extern int g_nMusicTrack;     // the music track playing now (0 none)
extern bool g_bConvertSoundsTo8Bit;
extern bool g_bDisableFreqControl;
extern bool g_bAlwaysDownload, g_bNeverDownload;
extern bool g_bDisableAllAudio, g_bDisableLowMemDS, g_bForceAudioDS;
extern bool g_bDisableSysMemToVid, g_bFullScreen32Bit, g_bDisableOptiBlits, g_bDisableQuickSwitch;
extern bool g_bPreLoadAllImages;
extern bool g_bAlwaysConnected;
extern bool g_bDisableWorldRecords;
extern bool g_bEmailPosted, g_bDidEmailDlg;
extern char g_szEmail[255];
extern char g_szAppGuid[63];
extern char g_szSavedVersionSuffix[30];  // the build label of the run that last wrote the file
extern int64_t g_i64LastGetContentTime;

// Below this much physical memory Ogg sounds are decoded to 8 bits.
constexpr unsigned long long kLowMemoryBytes = 262144000ull;

// The game manager's option fields (by game mode: 0 career, 1 endless).
struct CGameOptions {
  int aLastLevel[2] = {20, 20};
  int aMaxLevel[2] = {20, 20};
  int nNumRuns = 0;
  int nNumScoreSubmits = 0;
  int aNumModeRuns[2] = {0, 0};
  int bFullScreen = 1;
};

// What the engine says at shutdown; its keys are only written while it is valid.
struct CEngineOptionState {
  bool bValid = false;
  bool bWindowed = false;
  bool bSoundsOff = false;
  int nEffectsVolume = 100;
};

// The local high-score tables keep their rows in [Scores]; they load and save themselves.
struct CScoreTableHooks {
  void (*pfnLoadAll)(const char* pszIniPath) = nullptr;
  void (*pfnSaveAll)(const char* pszIniPath) = nullptr;
};
void SetScoreTableHooks(const CScoreTableHooks& hooks);

// Volumes out of 0..100 in the file are clamped.
void LoadGameOptions(CGameOptions& opts, const char* pszIniPath);
// The registry values first (under the build's registry folder), then the file's keys.
void SaveGameOptions(const CGameOptions& opts, const CEngineOptionState& engine, const char* pszIniPath);
