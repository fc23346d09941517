// The game's named sprite behaviours: the one list of every name the game creates sprites by,
// its registration, and the generic behaviours many features share (fades, pulses, flashes,
// pop-up hints, flights, trails, timed removal).
#pragma once

#include <cstddef>

#include "engine/sprite/logicreg.h"

class CKilnGame;
class CSprite;

// Where the callback of a name comes from: this list, the registration function of the feature
// that owns it, or nowhere yet (a feature still to come: the name is listed but not registered).
enum EGameLogicSource { kLogicOwn, kLogicByOwner, kLogicPending };

struct CGameLogicName {
  const char* pszName;
  KilnLogicProc pfnCallback;  // for kLogicOwn
  EGameLogicSource eSource;
};

// The list in registration order (138 names).
const CGameLogicName* GetGameLogicNames(size_t* pCount);

// Registers every name of the list that has its behaviour. False for a null engine, and when a
// name is already registered (nothing of the list is registered then).
bool RegisterGameLogics(CKilnGame* pEngine);
// The list's names are in the registry already.
bool AreGameLogicsRegistered(const CLogicRegistry* pRegistry);

// Roles of the behaviour words of the generic behaviours; creators preset them.
enum : int {
  kLwStart = 0,  // a time window on the game clock (ms)
  kLwEnd = 1,
  kLwT0 = 2,  // a second window, for fades
  kLwT1 = 3,
  kLwFromX = 4,
  kLwToX = 5,
  kLwFromY = 6,
  kLwToY = 7,
  kLwCommand = 8,  // posted to the main window on completion when above 0
  kLwCommandParam = 9,
  kLwForwardFrames = 10,
  kLwReverseFrames = 11,
  kLwFade = 12,
  kLwTrail = 13,
  kLwCounter = 14,
  kLwLogicFlags = 15,  // bit 0: the held path belongs to the logic
  kLwExpiry = 16,
  kLwEarliest = 17,
  kLwFadeLength = 18,
};

// States of the generic behaviours.
enum : int {
  kLsRunning = 5,
  kLsFadeIn = 20001,
  kLsFadeOut = 20002,
  kLsPulseUp = 20002,
  kLsPulseDown = 20001,
  kLsFlashShown = 20003,
  kLsFlashHidden = 20004,
  kLsFlight = 90007,
  kLsDelayedFadeIn = 12042,
  kLsStaticRemove = 11,
  kLsButtonFadeOut = 11,  // the menu button's fade out and in
  kLsButtonFadeIn = 10,
};

constexpr int kTrailGroup = 1701;
// A flight that falls below this line has left the 768-pixel frame.
constexpr int kFlightBottom = 818;

// What the generic behaviours read of the play screen's frame: the input seen this frame and the
// mouse in client coordinates. The play state fills it each frame; without it nothing was pressed.
struct CLogicFrameInput {
  bool bClick = false;
  bool bRightClick = false;
  bool bKey = false;
  bool bPageClick = false;
  int nMouseX = 0;
  int nMouseY = 0;
};
extern CLogicFrameInput g_LogicInput;

// The generic behaviours.
int DoNothingLogic(CSprite* p);
int FadeInDoNothingLogic(CSprite* p);
int AniCycleLogic(CSprite* p);
int AniCycleRemoveLogic(CSprite* p);
int DoNothingRemoveLogic(CSprite* p);
int AlphaCycleLogic(CSprite* p);
int FlyingObjectLogic(CSprite* p);
int DirectFlyingObjectLogic(CSprite* p);
int GenericFenFuncBaseTXYLogic(CSprite* p);
int AlphaTrailLogic(CSprite* p);
int TileFadeInLogic(CSprite* p);
int AniAlphaForwardLogic(CSprite* p);
int AniAlphaForwardCustomLogic(CSprite* p);
int FadeInOutSignLogic(CSprite* p);
int AttentionFlashLogic(CSprite* p);
int AttentionContinueFlashLogic(CSprite* p);
int FlashLogic(CSprite* p);
int PopupHintLogic(CSprite* p);
int PopupCursorHintLogic(CSprite* p);
int PopupStaticHintLogic(CSprite* p);
int PopupPartyHintLogic(CSprite* p);
int DemolishCheatLogic(CSprite* p);
int MenuButtonLogic(CSprite* p);
