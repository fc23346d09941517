// The program-wide values of the play screen: the level being played, its clocks, the run's flags
// and the one-frame input flags. They outlive the play state and most are saved with the game.
#pragma once

#include <cstdint>

#include "platform/win/windef.h"

class CPlayState;

extern CPlayState* g_pPlayState;
extern int g_nLevel;
extern int g_nStartLevel;
extern int g_nTrackLevelCount;
extern int g_nPlaySub;
extern POINT g_ptLastClick;
extern char g_szQuitConfirmKey[64];
extern int g_nLevelStarts;
extern DWORD g_dwPlayTime;
extern int g_nPlayFrames;
extern DWORD g_dwLevelElapsed;
extern DWORD g_dwLevelRemaining;
extern DWORD g_dwLevelStartClock;
extern int g_nTownAppeal;
extern int64_t g_i64GameStart;
extern char g_szGameGuid[64];
extern int g_nLevelStarted;
extern int g_nSpareCounter;
extern int g_nReservedWord;

extern bool g_bCheated;
extern bool g_bNoAutoSave;
extern bool g_bTravel;
extern bool g_bLevelEnding;
extern bool g_bCityComplete;
// The end-campaign sign has acknowledged the end of the track in this play state.
extern bool g_bCampaignEnded;
extern bool g_bHasBlacksmith;
extern bool g_bFpsInfo;
extern bool g_bFirstFrame;
extern bool g_bInPlayTerm;
extern bool g_bPlayEntered;
extern bool g_bDevSavedFlag;    // toggled by a developer command, kept with the game
extern bool g_bDevUnsavedFlag;  // toggled by a developer command, not kept

// Set by the input handlers, cleared at the end of every play frame.
extern bool g_bClicked;
extern bool g_bRightClicked;
extern bool g_bKeyPressed;
extern bool g_bGuiClicked;
extern bool g_bLeftClicked;
void ClearPlayInputFlags();

// The level is one of the career's three tutorial levels (track 2, levels 1..3).
bool IsTutorialLevelOf(int nMode, int nTrack, int nLevel);
bool IsCurrentTutorialLevel();
// The 64-bit file time (100 ns ticks since 1601) of now.
int64_t SystemFileTimeNow();
