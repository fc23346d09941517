// The program's entry point and start-up: the start-up info file, one running copy, the advanced
// options, the main window's size, and the application object's run.
#pragma once

#include <cstddef>
#include <string>

#include "engine/util/feninfo.h"
#include "game/core/gameapp.h"
#include "game/core/gamemgr.h"
#include "game/core/gamewnd.h"
#include "screens/dialogs/windialogs.h"
#include "platform/win/windows_shim.h"

extern CGameApp g_App;
extern CGameWnd g_Wnd;
extern CGameMgr g_GameMgr;
extern CFenInfo g_StartupInfo;

extern HINSTANCE g_hInstance;
extern bool g_bNoWindowMenu;
// Set when the application could not start (the process then exits with 1).
extern bool g_bStartupFailed;

constexpr const char* kGameTitle = "Gablestone: The Lantern Years";
constexpr const char* kGameBaseName = "GABLESTONE5";
constexpr DWORD kStartupFlags = 0x115;        // framed, centred, own device context, no sizing border
constexpr DWORD kStartupFlagsNoMenu = 0x135;  // the same without the menu
// Longest DataPathSubName kept.
constexpr size_t kMaxDataPathSubName = 254;

// The built-in resources: the "STARTUP" info file, the "GABLESTONE5" menu and accelerators.
void RegisterGameResources();

// False, with the message, for a start string the game cannot follow: an option with two dashes
// that is not the driver's, or a level or track the game does not have.
bool CheckStartString(const std::string& sCmdLine, std::string* pError);
// "startup.fif" from the current folder, else the built-in "STARTUP" text; false when neither loads.
bool LoadStartupInfo(CFenInfo& info, HINSTANCE hInstance);
// Takes nowindowmenu and DataPathSubName from the first [startup] section into the globals.
void ApplyStartupInfo(const CFenInfo& info);
// A folder name for under the data folder: no separators, no "..", not absolute.
bool IsSafeDataPathSubName(const char* pszName);
// Shift held, or "-ADV" or "-adv" anywhere in the command line. No keyboard state exists before a
// window does here, so at start-up only the command line can ask for the advanced options.
bool WantsAdvancedOptions(const char* pszCmdLine);
// Start-up flags and the outer size for a 1024 by 768 client area.
void GetMainWindowLayout(bool bNoMenu, DWORD* pFlags, int* pWidth, int* pHeight);

// 0 when the program ends during start-up (another copy runs, the options were cancelled, the
// application failed to start), else the result of the application's Run (1 after a quit).
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR pszCmdLine, int nShowCmd);
// The whole program from main's arguments (headless options included); the process exit code.
int RunGame(int argc, const char* const* argv);
