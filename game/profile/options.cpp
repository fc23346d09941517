/*
 * Moves the game's settings between the settings file and the option globals, with the game
 * manager's fields passed in a CGameOptions. LoadGameOptions fills both, limits the volumes,
 * decides whether sounds go down to 8 bits and counts the new run. SaveGameOptions writes the
 * registry values and then the file, taking sound, effects volume and window mode from the
 * engine's state instead of the globals. The score tables take part through hooks, which have to
 * be set before either call to have an effect.
 */
#include "game/profile/options.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "engine/libs/DDrawMgr/blitlevel.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/scores/highscore.h"
#include "game/util/gameutil.h"
#include "game/util/iniutil.h"
#include "platform/sys/winprofile.h"
#include "platform/sys/winsys.h"

int g_nMusicVolume = 100;
int g_nEffectsVolume = 100;
int g_nMusicTrack = 0;
bool g_bConvertSoundsTo8Bit = false;
bool g_bDisableFreqControl = false;
bool g_bAlwaysDownload = false, g_bNeverDownload = false;
bool g_bDisableAllAudio = false, g_bDisableLowMemDS = false, g_bForceAudioDS = false;
bool g_bDisableSysMemToVid = false, g_bFullScreen32Bit = true, g_bDisableOptiBlits = false,
     g_bDisableQuickSwitch = false;
bool g_bPreLoadAllImages = false;
bool g_bAlwaysConnected = false;
bool g_bDisableWorldRecords = false;
bool g_bEmailPosted = false, g_bDidEmailDlg = false;
char g_szEmail[255] = {};
char g_szAppGuid[63] = {};
char g_szSavedVersionSuffix[30] = {};
int64_t g_i64LastGetContentTime = 0;

namespace {

// Both pointers are null until SetScoreTableHooks is called, and a null one is skipped.
CScoreTableHooks g_ScoreHooks;

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

// For example -5 becomes 0 and 130 becomes 100.
int Percent(int v) { return v < 0 ? 0 : (v > 100 ? 100 : v); }

// A missing key gives an empty text, and a longer one is cut to size - 1 characters with its end
// mark, so size is the whole buffer.
void ReadString(const char* section, const char* key, char* dst, int size, const char* file) {
  GetPrivateProfileStringA(section, key, "", dst, static_cast<DWORD>(size), file);
}

void WriteSwitch(const char* section, const char* key, bool value, const char* file) {
  WriteIniInt(section, key, value ? 1 : 0, file);
}

}  // namespace

void SetScoreTableHooks(const CScoreTableHooks& hooks) { g_ScoreHooks = hooks; }

void LoadGameOptions(CGameOptions& opts, const char* ini) {
  for (int mode = 0; mode < 2; ++mode) {
    char key[32];
    // The mode number is part of the key: LastLevel0 and MaxLevel0 for career, LastLevel1 and
    // MaxLevel1 for endless.
    std::snprintf(key, sizeof key, "LastLevel%i", mode);
    opts.aLastLevel[mode] = ReadIniInt("Levels", key, 20, ini);
    std::snprintf(key, sizeof key, "MaxLevel%i", mode);
    opts.aMaxLevel[mode] = ReadIniInt("Levels", key, 20, ini);
  }
  g_bAlwaysDownload = ReadIniSwitch("Content", "AlwaysDownload", false, ini);
  g_bNeverDownload = ReadIniSwitch("Content", "NeverDownload", false, ini);

  g_nMusicVolume = Percent(ReadIniInt("Audio", "MusicVolume", 100, ini));
  // No track is playing yet at load time, whatever MusicTrack the file holds.
  g_nMusicTrack = 0;
  g_nEffectsVolume = Percent(ReadIniInt("Audio", "EffectsVolume", 100, ini));
  g_bDisableAllAudio = ReadIniSwitch("Audio", "DisableAllAudio", false, ini);
  // The current value is passed as the default here and in the similar reads below, so a setting
  // made before loading stands when the file has no such key.
  g_bDisableLowMemDS = ReadIniSwitch("Audio", "DisableLowMemDS", g_bDisableLowMemDS, ini);
  g_bDisableFreqControl = ReadIniSwitch("Audio", "DisableFreqControl", g_bDisableFreqControl, ini);
  g_bForceAudioDS = ReadIniSwitch("Audio", "ForceAudioDS", g_bForceAudioDS, ini);

  // ForceAudioDS asks for 8 bits without looking at the memory; otherwise the memory decides,
  // unless DisableLowMemDS is set. Neither branch sets the flag back to false, so a true from
  // before the load stays.
  if (g_bForceAudioDS) {
    g_bConvertSoundsTo8Bit = true;
  } else if (!g_bDisableLowMemDS) {
    MEMORYSTATUS ms;
    GlobalMemoryStatus(&ms);
    DebugLog("Checking memory for audio down-sample. Available memory is: %lu\n",
             static_cast<unsigned long>(ms.dwTotalPhys));
    // The limit is 250 * 1024 * 1024 bytes, compared with all the physical memory and not with
    // what is free. A machine with 128 MB gets 8-bit sounds, one with 512 MB does not.
    if (ms.dwTotalPhys < kLowMemoryBytes) g_bConvertSoundsTo8Bit = true;
  }
  DebugLog("g_bConvertSounds44to22 = %s\n", TrueFalse(false));
  DebugLog("g_bConvertSoundsTo8Bit = %s\n", TrueFalse(g_bConvertSoundsTo8Bit));
  DebugLog("g_bDisableFreqControl = %s\n", TrueFalse(g_bDisableFreqControl));

  opts.bFullScreen = ReadIniSwitch("Display", "FullScreen", true, ini) ? 1 : 0;
  g_bDisableSysMemToVid = ReadIniSwitch("Display", "DisableSysMemToVid", false, ini);
  g_bFullScreen32Bit = ReadIniSwitch("Display", "FullScreen32Bit", g_bFullScreen32Bit, ini);
  g_bPreLoadAllImages = ReadIniSwitch("Internal", "PreLoadAllImages", false, ini);
  g_bDisableOptiBlits = ReadIniSwitch("Display", "DisableOptiBlits", g_bDisableOptiBlits, ini);
  g_bDisableQuickSwitch = ReadIniSwitch("Display", "DisableQuickSwitch", g_bDisableQuickSwitch, ini);
  // The blit level is touched only when the switch is on; otherwise it stays as it was.
  if (g_bDisableOptiBlits) {
    DebugLog("Disabling optimized blits\n");
    SetBlitLevel(0);
  }

  g_bAlwaysConnected = ReadIniSwitch("Net", "AlwaysConnected", false, ini);

  int runs = ReadIniInt("Misc", "NumRuns", 0, ini);
  // The run that is starting is counted here: a stored 4 gives 5, and a missing or negative count
  // gives 1. At INT_MAX the count stays there, because adding 1 would overflow a signed int.
  opts.nNumRuns = runs < 0 ? 1 : (runs < INT_MAX ? runs + 1 : INT_MAX);
  opts.aNumModeRuns[0] = ReadIniInt("Misc", "NumModeRuns0", 0, ini);
  opts.aNumModeRuns[1] = ReadIniInt("Misc", "NumModeRuns1", 0, ini);
  opts.nNumScoreSubmits = ReadIniInt("Misc", "NumScoreSubmits", 0, ini);

  if (g_ScoreHooks.pfnLoadAll) g_ScoreHooks.pfnLoadAll(ini);

  // Off unless the build names a leader-board host and the player turned them on.
  g_bDisableWorldRecords = g_bWorldRecordsForcedOff || ReadIniSwitch("Misc", "DisableWorldRecords", true, ini);

  if (g_Build.bDoEmailCapture) {
    g_bEmailPosted = ReadIniSwitch("Misc", "EmailPosted", false, ini);
    g_bDidEmailDlg = ReadIniSwitch("Misc", "DidEmailDlg", false, ini);
    ReadString("Misc", "Email", g_szEmail, sizeof g_szEmail, ini);
  }

  ReadString("Misc", "AppGuid", g_szAppGuid, sizeof g_szAppGuid, ini);
  // The first run has no stored GUID and makes one; SaveGameOptions writes it, so later runs read
  // the same one back.
  if (!g_szAppGuid[0]) MakeGuidText(g_szAppGuid, sizeof g_szAppGuid, false);

  char text[63];
  ReadString("Misc", "LastGetContentTime", text, sizeof text, ini);
  // An empty text means that no time was stored, and 0 stands for that.
  g_i64LastGetContentTime = text[0] ? ParseInt64Text(text) : 0;

  ReadString("Misc", "VersionSuffix", g_szSavedVersionSuffix, sizeof g_szSavedVersionSuffix, ini);
}

void SaveGameOptions(const CGameOptions& opts, const CEngineOptionState& engine, const char* ini) {
  const char* reg = g_Build.szRegistryFolder;
  RegWriteString("Version", reg, g_szVersion);
  int major = 0, minor = 0;
  // A failed parse may have filled one of the two numbers, so both are set back to 0.
  if (!ParseVersionText(g_szVersion, &major, &minor)) major = minor = 0;
  RegWriteInt("VersionMajor", reg, major);
  RegWriteInt("VersionMinor", reg, minor);
  RegWriteString("ExePath", reg, g_szProgramFolder);

  for (int mode = 0; mode < 2; ++mode) {
    char key[32];
    std::snprintf(key, sizeof key, "LastLevel%i", mode);
    WriteIniInt("Levels", key, opts.aLastLevel[mode], ini);
    std::snprintf(key, sizeof key, "MaxLevel%i", mode);
    WriteIniInt("Levels", key, opts.aMaxLevel[mode], ini);
  }
  WritePrivateProfileStringA("Info", "Game", "Gablestone: The Lantern Years", ini);
  WritePrivateProfileStringA("Info", "Version", g_szVersion, ini);
  WriteSwitch("Content", "AlwaysDownload", g_bAlwaysDownload, ini);
  WriteSwitch("Content", "NeverDownload", g_bNeverDownload, ini);
  // Without a valid engine state these keys and FullScreen below are not written, so the file
  // keeps its earlier values instead of the struct's defaults.
  if (engine.bValid) {
    WriteSwitch("Audio", "MuteSound", engine.bSoundsOff, ini);
    WriteIniInt("Audio", "EffectsVolume", engine.nEffectsVolume, ini);
  }
  WriteIniInt("Audio", "MusicVolume", g_nMusicVolume, ini);
  WriteIniInt("Audio", "MusicTrack", g_nMusicTrack, ini);
  if (engine.bValid) WriteSwitch("Display", "FullScreen", !engine.bWindowed, ini);
  WriteSwitch("Net", "AlwaysConnected", g_bAlwaysConnected, ini);
  WriteIniInt("Misc", "NumRuns", opts.nNumRuns, ini);
  WriteIniInt("Misc", "NumModeRuns0", opts.aNumModeRuns[0], ini);
  WriteIniInt("Misc", "NumModeRuns1", opts.aNumModeRuns[1], ini);
  WriteIniInt("Misc", "NumScoreSubmits", opts.nNumScoreSubmits, ini);

  if (g_ScoreHooks.pfnSaveAll) g_ScoreHooks.pfnSaveAll(ini);

  WriteSwitch("Misc", "DisableWorldRecords", g_bDisableWorldRecords, ini);
  if (g_Build.bDoEmailCapture) {
    WriteSwitch("Misc", "EmailPosted", g_bEmailPosted, ini);
    WriteSwitch("Misc", "DidEmailDlg", g_bDidEmailDlg, ini);
    WritePrivateProfileStringA("Misc", "Email", g_szEmail, ini);
  }
  WritePrivateProfileStringA("Misc", "AppGuid", g_szAppGuid, ini);
  WriteIniInt64("Misc", "LastGetContentTime", g_i64LastGetContentTime, ini);
  // At most 29 characters are taken, which leaves room for the end mark in the 30-byte buffer. The
  // global then holds this build's label and no longer the one that was loaded.
  std::snprintf(g_szSavedVersionSuffix, sizeof g_szSavedVersionSuffix, "%.29s", g_Build.szVersionSuffix);
  WritePrivateProfileStringA("Misc", "VersionSuffix", g_szSavedVersionSuffix, ini);
}
