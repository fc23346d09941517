/*
 * Gives the process-wide values their storage and the state they hold before start-up: no window,
 * empty folder paths, English, and a game clock at zero.
 */
#include "game/core/gameglobals.h"

int g_nWinVersion = 0;
char g_szProgramFolder[MAX_PATH] = {};
char g_szDataFolder[MAX_PATH] = {};
char g_szIniPath[MAX_PATH] = {};
char g_szDataPathSubName[MAX_PATH] = "Fenmoor";
bool g_bDevMode = false;
bool g_bLoggingOn = false;
uint64_t g_i64ProgStart = 0;
char g_szLanguage[1024] = "english";
bool g_bEnglish = true;
bool g_bPremium = false;
char g_szVersion[1024] = "v1.1";
char g_szVersionStamp[2048] = {};
char g_szChannelId[128] = {};
bool g_bInitDone = false;
HWND g_hMainWnd = nullptr;
CLanguageMeta g_LanguageMeta;

DWORD g_dwGameClock = 0;
DWORD g_dwFrameMs = 0;

// Mode 0 goes with track 2, the career pair.
int g_nGameMode = 0;
int g_nCurrentTrack = 2;
