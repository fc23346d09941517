// Small sprite behaviours of the tips and the level end: the pop-up tip sign and its buttons, the
// pop-up tip arrows, the spotlight, and the level-end sign, rating, bonus plate, party sign and
// gold stars. Only the tip sign and its buttons are made by the game itself; the others behave
// as below for whatever creates a sprite under their names.
#pragma once

#include <cstdint>

class CLogicRegistry;

constexpr int kCmdPopupSignOk = 45104;
constexpr int kCmdPopupSignDisable = 45105;

// The tip sign's life without its sprite: what the step asks of the game comes back as events.
enum : unsigned {
  kSignEvSlideIn = 1u << 0,
  kSignEvSlideStop = 1u << 1,
  kSignEvShowButtons = 1u << 2,
  kSignEvFadeOut = 1u << 3,  // the fade sound, the arrows closed and the buttons removed
  kSignEvGone = 1u << 4,     // the last-tip time set, the sprite and buttons removed
};
struct CTipSignState {
  int nState = 0;
  int y = 0;
  int nFromY = 0;
  uint32_t dwStart = 0;
  uint32_t dwEnd = 0;
  uint32_t dwSettled = 0;
  bool bSlideSound = false;
  int nTransparency = 0;
};
struct CTipSignInput {
  uint32_t dwNow = 0;
  bool bClicked = false;  // the play screen's click, or one outside the sign's buttons
  bool bSpaceHeld = false;
  int nSubState = 2;
};
unsigned StepTipSign(CTipSignState& s, const CTipSignInput& in);

// The level-end rating under a mouse x on a strip from left to right: 1 at the left edge, 5 well
// before the right edge.
int LevelEndRatingAt(int nMouseX, int nLeft, int nRight);
// A gold star asked to start a flight removes itself in these play sub-states or once stopped.
bool LevelStarMayFly(int nSubState, bool bStopped);

void ShowPopupButtons(bool bTransparent);
void SetPopupButtonsTransparency(int nTransparency);
void RemovePopupButtons();
void ClosePopupTipArrows();
void SpawnLevelStars(int nCount, int nWaitMs);
void StopLevelStars();
// Written by the rating, read when the level-end sign is dismissed.
extern int g_nLevelEndRating;
// The play state's last-tip time, set when a tip sign has gone.
extern uint32_t g_dwLastTipTime;

bool RegisterTipSpriteLogics(CLogicRegistry* pRegistry);
