// Screen effects shared by the screens: transitions that copy a freshly drawn back page to the
// screen piece by piece (blocking for their duration), and an image explosion that throws the
// pieces of a picture along ballistic arcs while they fade.
#pragma once

#include <functional>
#include <memory>

#include "engine/sprite/fenpath.h"
#include "platform/win/windef.h"

class CKilnGame;
class CLogicRegistry;
class CSprite;

// The engine whose display, sprites, image sets and sound fades the effects use.
void SetScreenEffectsEngine(CKilnGame* pEngine);
// Tests: every rectangle a transition shows (inclusive) goes here as well.
void SetScreenRectObserver(std::function<void(const RECT&)> fn);

// Copies the inclusive rectangle of the back page to the screen; nothing when x1 > x2 or y1 > y2.
void ShowScreenLine(int x1, int y1, int x2, int y2);
void ShowScreenRect(int x, int y, int w, int h);
// Waits out the rest of a step (the time since the last one counted as at most 60 ms) and keeps
// the sound fades running.
void ScreenWipePace(DWORD dwStepMs);

// Each returns at once for a duration of 0.
void ScreenWipeRandom(int nMs);
void ScreenWipeCentreOut(int nMs);
void ScreenWipeEdgesIn(int nMs);
void ScreenWipeColumnsOut(int nMs);
void ScreenWipeColumnsIn(int nMs);
void ScreenWipeRowsIn(int nMs);
void ScreenWipeRowsOut(int nMs);
void ScreenWipeBlocks(int nBlockWidth, int nBlockHeight, int nMs);

// A ballistic arc computed with y growing upward from the bottom of the screen, answered in
// screen rows.
class CExplodePiecePath : public CFenArcPath {
 public:
  explicit CExplodePiecePath(int nScreenHeight) : m_nScreenHeight(nScreenHeight) {}
  using CFenArcPath::GetPos;
  bool GetPos(int nMs, int& x, int& y) override;

 private:
  int m_nScreenHeight;
};

// Frames 1..count of the set fly from their places in the picture (centred on cx, cy) to random
// landing points and fade out. False for missing tables, a count below 1 or a minimum above its
// maximum.
bool ExplodeImage(const char* pszImageSet, const int* pXOffsets, const int* pYOffsets, int nCount, int nCentreX,
                  int nCentreY, int nDepth, int nWidth, int nHeight, int nRiseMin, int nRiseMax, int nDropMin,
                  int nDropMax, int nTravelMin, int nTravelMax, int nDurationMs, int nDelayMs, int nFadeStartMs,
                  int nSpriteId, int nShiftX, int nShiftY);

// "ExplodeImagePiecesLogic", "FireworksBallLogic" and "GameOverSignLogic".
bool RegisterScreenEffectLogics(CLogicRegistry* pRegistry);
// A fireworks ball (a "FireworksBallLogic" sprite) needs its motion path before its first frame; it
// bursts at the given game-clock time.
bool SetFireworksBallPath(CSprite* pBall, std::unique_ptr<CFenMsPath> pPath, DWORD dwBurstTime);
// The fireworks balls alive now.
int GetFireworksBallCount();
