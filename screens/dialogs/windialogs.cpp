/*
 * Runs two modal dialogs built from text templates: one edits ten on/off switches kept in an ini
 * file, the other picks a game mode and a level. The caller of each fills a record on its own
 * stack, points a file-level pointer at it and stays in DialogBoxParamA while the dialog procedure
 * works on the record through that pointer. The start-up procedure writes the file itself on OK,
 * whereas the level procedure only fills its record and the caller applies it afterwards.
 * RegisterDialogTemplates stores the templates under the names those calls use, so it has to run
 * before either dialog is opened.
 */
#include "screens/dialogs/windialogs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/util/fenlog.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/util/iniutil.h"
#include "platform/sys/atomicfile.h"
#include "platform/ui/windlg.h"
#include "platform/win/windows_shim.h"
#include "platform/win/winres.h"

namespace {

// The number after each control word is the id that kKeys and the radio and button constants refer
// to, so an id has to change in both places. Buttons 1 and 2 arrive as IDOK and IDCANCEL.
const char kStartupOptionsTemplate[] =
    "CAPTION \"Gablestone: The Lantern Years - Advanced Options\"\n"
    "SIZE 470 464\n"
    "GROUPBOX -1 \"Display Options\" 10 10 450 150\n"
    "RADIO 1002 \"Full Screen\" 24 32 200 22\n"
    "RADIO 1004 \"Windowed mode\" 240 32 210 22\n"
    "CHECK 1010 \"Disable 32-bit color\" 24 60 420 22\n"
    "CHECK 1006 \"Disable optimized drawing\" 24 88 420 22\n"
    "CHECK 1016 \"Disable Quick Mode Switching\" 24 116 420 22\n"
    "GROUPBOX -1 \"Audio Options\" 10 170 450 140\n"
    "CHECK 1009 \"Disable all audio\" 24 192 420 22\n"
    "CHECK 1011 \"Disable low-memory down-sampling\" 24 220 430 22\n"
    "CHECK 1013 \"Disable frequency control\" 24 248 420 22\n"
    "CHECK 1012 \"Force audio down-sampling\" 24 276 420 22\n"
    "GROUPBOX -1 \"Internal Options\" 10 320 450 84\n"
    "CHECK 1015 \"Enable Sleep instead of Snooze\" 24 342 420 22\n"
    "CHECK 1008 \"Enable logging\" 24 370 420 22\n"
    "DEFBUTTON 1 \"&Play Game\" 10 420 150 32\n"
    "BUTTON 2 \"Cancel\" 170 420 130 32\n"
    "BUTTON 1014 \"Folder...\" 310 420 150 32\n";

// LIMIT 30 goes with the 31-byte buffers that read the field: 30 characters and the terminator.
// Ids 1015 and 1016 also occur in the start-up template with another meaning, which works because
// each procedure handles its own dialog only.
const char kGotoLevelTemplate[] =
    "CAPTION \"Goto Level\"\n"
    "SIZE 360 172\n"
    "LABEL -1 \"Level Number:\" 16 18 170 28\n"
    "EDIT 1015 \"\" 190 18 150 28 NUMBER LIMIT 30\n"
    "RADIO 1016 \"Campaign Mode\" 16 60 330 22\n"
    "RADIO 1017 \"Casual Mode\" 16 88 330 22\n"
    "DEFBUTTON 1 \"OK\" 60 126 110 32\n"
    "BUTTON 2 \"Cancel\" 190 126 110 32\n";

constexpr int kFullScreenRadio = 1002, kWindowedRadio = 1004;
constexpr int kLevelEdit = 1015, kCareerRadio = 1016, kEndlessRadio = 1017;
constexpr int kFolderButton = 1014;
constexpr int kEndlessLevels = 8;
constexpr int kDefaultTrackLevels = 49;

// Every key of the dialog; the full-screen key belongs to the radio pair, the others to a check
// box each (an inverted one is checked when the value is 0).
struct OptionKey {
  const char* pszSection;
  const char* pszKey;
  int CStartupOptions::*pValue;
  int nDefault;
  int nCheckBox;  // 0: the radio pair
  bool bInverted;
};
// This table drives loading, saving and the check boxes alike, so a new switch needs a row here, a
// field in CStartupOptions and a control in the template. The defaults repeat the field
// initialisers and have to agree with them.
const OptionKey kKeys[] = {
    {"Display", "FullScreen", &CStartupOptions::nFullScreen, 1, 0, false},
    {"Display", "FullScreen32Bit", &CStartupOptions::nFullScreen32Bit, 1, 1010, true},
    {"Display", "DisableOptiBlits", &CStartupOptions::nDisableOptiBlits, 0, 1006, false},
    {"Display", "DisableQuickSwitch", &CStartupOptions::nDisableQuickSwitch, 0, 1016, false},
    {"Audio", "DisableAllAudio", &CStartupOptions::nDisableAllAudio, 0, 1009, false},
    {"Audio", "DisableLowMemDS", &CStartupOptions::nDisableLowMemDS, 0, 1011, false},
    {"Audio", "DisableFreqControl", &CStartupOptions::nDisableFreqControl, 0, 1013, false},
    {"Audio", "ForceAudioDS", &CStartupOptions::nForceAudioDS, 0, 1012, false},
    {"Internal", "EnableSleep", &CStartupOptions::nEnableSleep, 0, 1015, false},
    {"Internal", "EnableLogging", &CStartupOptions::nEnableLogging, 0, 1008, false},
};

// The dialog procedures' data while their dialog is open (window thread only).
struct StartupDialogData {
  CStartupOptions opts;
  // Both strings are borrowed; the caller is blocked while the dialog is open, so they outlive
  // their use.
  const char* pszIni = nullptr;
  const char* pszDataFolder = nullptr;
};
// Null while no start-up dialog is open, and the procedure then leaves every message unhandled.
StartupDialogData* g_pStartup = nullptr;

struct GotoDialogData {
  int nMode = 0;
  int nLevel = 1;
};
GotoDialogData* g_pGoto = nullptr;

// The three callbacks are tested one by one where they are used, so a partly filled link works.
CGotoLevelLink g_GotoLink;
int g_nStandInLevel = 1;

// The folder goes to the desktop's opener as one argument; only an absolute path without
// control characters is passed on, so it can never read as an option.
bool OpenDataFolder(const char* pszFolder) {
  if (!pszFolder || pszFolder[0] != '/') return false;
  // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed, and
  // accented folder names would be refused as control characters.
  for (const char* p = pszFolder; *p; ++p)
    if (static_cast<unsigned char>(*p) < 0x20 || *p == 0x7f) return false;
  return fenplat::LaunchBrowser(pszFolder);
}

// Closes with 1 after saving or with 2 without touching the file; the folder button leaves the
// dialog open.
INT_PTR StartupOptionsDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  StartupDialogData* d = g_pStartup;
  if (!d) return FALSE;
  if (msg == WM_INITDIALOG) {
    CheckRadioButton(hDlg, kFullScreenRadio, kWindowedRadio,
                     d->opts.nFullScreen ? kFullScreenRadio : kWindowedRadio);
    // For an inverted row the comparison flips the box: FullScreen32Bit at 1 gives true != true,
    // so "Disable 32-bit color" starts unchecked.
    for (const OptionKey& k : kKeys)
      if (k.nCheckBox)
        CheckDlgButton(hDlg, k.nCheckBox,
                       ((d->opts.*k.pValue != 0) != k.bInverted) ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK:
      // If neither radio button is checked, the loaded value stays.
      if (IsDlgButtonChecked(hDlg, kFullScreenRadio) == BST_CHECKED)
        d->opts.nFullScreen = 1;
      else if (IsDlgButtonChecked(hDlg, kWindowedRadio) == BST_CHECKED)
        d->opts.nFullScreen = 0;
      // The same comparison undoes the flip: a checked "Disable 32-bit color" gives true != true,
      // which stores 0.
      for (const OptionKey& k : kKeys)
        if (k.nCheckBox)
          d->opts.*k.pValue = ((IsDlgButtonChecked(hDlg, k.nCheckBox) == BST_CHECKED) != k.bInverted);
      SaveStartupOptions(d->opts, d->pszIni);
      EndDialog(hDlg, 1);
      return TRUE;
    case IDCANCEL:
      EndDialog(hDlg, 2);
      return TRUE;
    case kFolderButton:
      if (!OpenDataFolder(d->pszDataFolder)) DebugTrace("The data folder could not be opened\n");
      return TRUE;
    default:
      return FALSE;
  }
}

int TrackLevels(int nTrack) {
  return g_GotoLink.pfnTrackLevels ? g_GotoLink.pfnTrackLevels(nTrack) : kDefaultTrackLevels;
}

INT_PTR GotoLevelDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM) {
  GotoDialogData* d = g_pGoto;
  if (!d) return FALSE;
  if (msg == WM_INITDIALOG) {
    // A mode other than 0 or 1 checks neither button, and OK then keeps that mode unless the
    // player picks one.
    if (d->nMode == 0) CheckDlgButton(hDlg, kCareerRadio, BST_CHECKED);
    if (d->nMode == 1) CheckDlgButton(hDlg, kEndlessRadio, BST_CHECKED);
    char text[16];
    std::snprintf(text, sizeof text, "%i", d->nLevel);
    SetDlgItemText(hDlg, kLevelEdit, text);
    return TRUE;
  }
  if (msg != WM_COMMAND) return FALSE;
  switch (LOWORD(wParam)) {
    case IDOK: {
      if (IsDlgButtonChecked(hDlg, kCareerRadio) == BST_CHECKED)
        d->nMode = 0;
      else if (IsDlgButtonChecked(hDlg, kEndlessRadio) == BST_CHECKED)
        d->nMode = 1;
      char text[31];
      GetDlgItemText(hDlg, kLevelEdit, text, sizeof text);
      // The mode has to be read from the radio buttons first, because it decides which upper limit
      // applies.
      d->nLevel = ClampGotoLevel(text, d->nMode, TrackLevels(g_nCurrentTrack));
      EndDialog(hDlg, 1);
      return TRUE;
    }
    case IDCANCEL:
      EndDialog(hDlg, 2);
      return TRUE;
    default:
      return FALSE;
  }
}

// Keeps the trailing slash so that a file name can be appended: "/opt/game/bin" gives
// "/opt/game/". Falls back to the current folder when the path is unavailable or has no slash.
std::string ProgramFolder() {
  char exe[MAX_PATH];
  if (!GetModuleFileNameA(nullptr, exe, sizeof exe)) return "./";
  std::string s = exe;
  size_t slash = s.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : s.substr(0, slash + 1);
}

}  // namespace

void LoadStartupOptions(CStartupOptions& opts, const char* pszIniPath) {
  for (const OptionKey& k : kKeys)
    opts.*k.pValue = ReadIniSwitch(k.pszSection, k.pszKey, k.nDefault != 0, pszIniPath);
}

void SaveStartupOptions(const CStartupOptions& opts, const char* pszIniPath) {
  fenplat::CDeferredWrites batch;  // the switches go to the file in one write
  for (const OptionKey& k : kKeys) WriteIniInt(k.pszSection, k.pszKey, opts.*k.pValue ? 1 : 0, pszIniPath);
}

int RunStartupOptionsDialog(const char* pszIniPath, const char* pszDataFolder) {
  StartupDialogData data;
  data.pszIni = pszIniPath;
  data.pszDataFolder = pszDataFolder;
  LoadStartupOptions(data.opts, pszIniPath);
  // The previous pointer is put back afterwards, so a nested call does not leave an outer dialog
  // without its record.
  StartupDialogData* pOuter = g_pStartup;
  g_pStartup = &data;
  INT_PTR n = DialogBoxParamA(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), "STARTUP_OPTIONS",
                              nullptr, StartupOptionsDlgProc, 0);
  g_pStartup = pOuter;
  return static_cast<int>(n);
}

int ShowStartupOptionsDialog() {
  std::string folder = FindDataFolder(ProgramFolder());
  // The temporary path string lives until the whole expression ends, which is after the dialog has
  // closed. The file name is appended directly, so the folder has to end in a slash.
  return RunStartupOptionsDialog((folder + "Gablestone5.ini").c_str(), folder.c_str());
}

// Reads leading digits and ignores the rest. With 49 levels in mode 0, "12x" gives 12, "60" gives
// 49, and "abc", an empty text or null give 1; in mode 1, "20" gives 8.
int ClampGotoLevel(const char* pszText, int nMode, int nTrackLevels) {
  char text[31];
  std::snprintf(text, sizeof text, "%s", pszText ? pszText : "");
  errno = 0;
  long n = std::strtol(text, nullptr, 10);
  // A number too large for long is swapped for one that still converts to int, and the limits
  // below then settle it.
  if (errno == ERANGE) n = n < 0 ? 0 : 1000000;
  // A track that reports no levels still allows level 1.
  int nMax = nMode == 1 ? kEndlessLevels : (nTrackLevels < 1 ? 1 : nTrackLevels);
  if (n < 1) return 1;
  return n > nMax ? nMax : static_cast<int>(n);
}

void SetGotoLevelLink(const CGotoLevelLink& link) { g_GotoLink = link; }

bool ShowGotoLevelDialog() {
  // A full-screen display here is a desktop-sized window; the dialog window opens over it.
  GotoDialogData data;
  data.nMode = g_nGameMode;
  data.nLevel = g_GotoLink.pfnGetLevel ? g_GotoLink.pfnGetLevel() : g_nStandInLevel;
  GotoDialogData* pOuter = g_pGoto;
  g_pGoto = &data;
  INT_PTR n = DialogBoxParamA(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), "GOTO_LEVEL",
                              g_hMainWnd, GotoLevelDlgProc, 0);
  g_pGoto = pOuter;
  // Cancel (2) and a dialog that failed to open (-1) both leave the mode and level as they were.
  if (n != 1) return false;
  // Mode and level are stored before the command is posted, so its handler finds both already
  // changed.
  g_nGameMode = data.nMode;
  if (g_GotoLink.pfnSetLevel)
    g_GotoLink.pfnSetLevel(data.nLevel);
  else
    g_nStandInLevel = data.nLevel;
  PostMessageA(g_hMainWnd, WM_COMMAND, 43034, 1);
  return true;
}

void RegisterDialogTemplates() {
  // The size leaves out the string's terminating zero.
  fenplat::RegisterResource("DIALOG", "STARTUP_OPTIONS", kStartupOptionsTemplate,
                            sizeof kStartupOptionsTemplate - 1);
  fenplat::RegisterResource("DIALOG", "GOTO_LEVEL", kGotoLevelTemplate, sizeof kGotoLevelTemplate - 1);
}
