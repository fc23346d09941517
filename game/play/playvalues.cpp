/*
 * Holds the play screen's shared values with the state a fresh program starts from, and a few
 * helpers that read or clear them. The tutorial test combines mode, track and level, so code that
 * changes one of the three can change its answer at once.
 */
#include "game/play/playvalues.h"

#include <chrono>

#include "game/core/gameglobals.h"

CPlayState* g_pPlayState = nullptr;
int g_nLevel = 1;
int g_nStartLevel = 1;
int g_nTrackLevelCount = 0;
int g_nPlaySub = 0;
POINT g_ptLastClick = {-1, -1};
char g_szQuitConfirmKey[64] = "MSG_QUITCONFIRMATION_PLAY";
int g_nLevelStarts = 0;
DWORD g_dwPlayTime = 0;
int g_nPlayFrames = 0;
DWORD g_dwLevelElapsed = 0;
DWORD g_dwLevelRemaining = 0;
DWORD g_dwLevelStartClock = 0;
int g_nTownAppeal = 0;
int64_t g_i64GameStart = 0;
char g_szGameGuid[64] = {};
int g_nLevelStarted = 0;
int g_nSpareCounter = 0;
int g_nReservedWord = 20;

bool g_bCheated = false;
bool g_bNoAutoSave = false;
bool g_bTravel = false;
bool g_bLevelEnding = false;
bool g_bCityComplete = false;
bool g_bCampaignEnded = false;
bool g_bHasBlacksmith = false;
bool g_bFpsInfo = false;
bool g_bFirstFrame = false;
bool g_bInPlayTerm = false;
bool g_bPlayEntered = false;
bool g_bDevSavedFlag = false;
bool g_bDevUnsavedFlag = false;

bool g_bClicked = false;
bool g_bRightClicked = false;
bool g_bKeyPressed = false;
bool g_bGuiClicked = false;
bool g_bLeftClicked = false;

// The five flags fall together, so no handler's input reaches the next frame alone.
void ClearPlayInputFlags() { g_bClicked = g_bRightClicked = g_bKeyPressed = g_bGuiClicked = g_bLeftClicked = false; }

bool IsTutorialLevelOf(int nMode, int nTrack, int nLevel) { return nMode == 0 && nTrack == 2 && nLevel >= 1 && nLevel <= 3; }

bool IsCurrentTutorialLevel() { return IsTutorialLevelOf(g_nGameMode, g_nCurrentTrack, g_nLevel); }

int64_t SystemFileTimeNow() {
  // 11644473600 s lie between 1601 and 1970.
  using namespace std::chrono;
  // Nanoseconds divided by 100 give file time ticks. The offset is 11644473600 s times 10000000
  // ticks, which moves the 1970 epoch to 1601.
  const int64_t n100 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
  return n100 + INT64_C(116444736000000000);
}
