// Rain and snow over the town: screens full of small sprites between the top bar and the bottom
// bar, each moved by its own behaviour. Rain can stop gently (every drop finishes its fall) or at
// once; snow only at once.
#pragma once

#include <cstdint>

class CSprite;

constexpr int kSnowGroup = 6701;
constexpr int kRainGroup = 6702;
constexpr int kSnowFlakes = 250;
constexpr int kRainDrops = 320;
constexpr int kWeatherDepth = 198;

// Set: every drop vanishes when its current fall ends.
extern bool g_bRainStopping;

void StartSnow();
void StopSnow();
bool IsSnowActive();
// A second start while drops fall adds as many again; callers ask IsRainActive first.
void StartRain();
void SetRainStopping();
void StopRain();
bool IsRainActive();

int EffectRainDropLogic(CSprite* pSprite);
int EffectSnowFlakeLogic(CSprite* pSprite);

// One rain drop's fall, kept apart from the sprite so that it can be stepped on its own.
struct CRainDrop {
  int nState = 0;  // 0 new, 15 falling
  int xs = 0, ys = 0, xe = 0, ye = 0;
  int nAlpha = 0;
  uint32_t t0 = 0, t1 = 0;
  // Results of a step for the sprite.
  int x = 0, y = 0;
  bool bShown = false;
  bool bRemove = false;

  void Step(uint32_t dwClock, bool bStopping, int (*pfnRange)(int, int));
};

// One snow flake.
struct CSnowFlake {
  int nState = 0;  // 0 new, 15 falling, 23 at the bottom
  int x = 0, y = 0;
  uint32_t dwStart = 0;
  int nAlphaTop = 0, nAlphaBottom = 0;
  float fSpeed = 0;  // pixels per ms
  float fCarry = 0;  // the fraction of a pixel carried between frames
  int nAlpha = 0;
  bool bShown = false;
  bool bPlaced = false;  // the first call placed the flake

  void Step(uint32_t dwClock, uint32_t dwFrameMs, int (*pfnRange)(int, int), bool (*pfnChance)(int));
};

// The draws the behaviours use (the shared generator by default; tests script them).
void SetWeatherRandom(int (*pfnRange)(int, int), bool (*pfnChance)(int));
