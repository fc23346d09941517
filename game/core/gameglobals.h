// Process-wide values of the game: the start-up values the game manager's Init sets, and the frame
// values its frame step sets.
#pragma once

#include <cstdint>

#include "platform/win/windef.h"

// Start-up values.
extern int g_nWinVersion;
extern char g_szProgramFolder[MAX_PATH];  // with a trailing "/"
extern char g_szDataFolder[MAX_PATH];     // with a trailing "/"
extern char g_szIniPath[MAX_PATH];
extern char g_szDataPathSubName[MAX_PATH];  // from the start-up file; "Fenmoor" unless it says otherwise
constexpr const char* kDefaultDataPathSubName = "Fenmoor";
extern bool g_bDevMode;
extern bool g_bLoggingOn;
extern uint64_t g_i64ProgStart;
extern char g_szLanguage[1024];
extern bool g_bEnglish;
extern bool g_bPremium;
extern char g_szVersion[1024];
extern char g_szVersionStamp[2048];
extern char g_szChannelId[128];
extern bool g_bInitDone;
extern HWND g_hMainWnd;

// The language's texts came from a loose meta file (the data-file loaders then read their
// localised blocks from it too).
struct CLanguageMeta {
  bool bActive = false;       // a meta file supplied the language
  bool bLoose = false;        // it lay in the program folder rather than in the archives
  char szMetaFile[MAX_PATH] = {};
};
extern CLanguageMeta g_LanguageMeta;

// Frame values: the game clock advanced by the capped frame delta and that delta.
extern DWORD g_dwGameClock;
extern DWORD g_dwFrameMs;

// The running game: mode 0 career, 1 endless; the campaign track (2 career, 5 endless, 7 premium,
// 6 the title town's layouts).
extern int g_nGameMode;
extern int g_nCurrentTrack;
