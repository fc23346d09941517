/*
 * Fills the town view with rain drops and snow flakes, each of them a sprite with a named
 * behaviour. Starting adds a group of sprites at (0, 0); on every call the behaviour loads its
 * state from the sprite's logic words into a plain struct, steps that with the game clock, stores
 * it back and applies position, visibility and alpha to the sprite. The struct lives for one call,
 * so a value that must last has to be copied both ways. The drops share one stopping flag, which
 * they read as a fall ends.
 */
#include "game/weather/weather.h"

#include <cstring>

#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/util/gameutil.h"
#include "game/util/spritegroups.h"

bool g_bRainStopping = false;

namespace {

int (*g_pfnWeatherRange)(int, int) = nullptr;
bool (*g_pfnWeatherChance)(int) = nullptr;

int Range(int a, int b) { return (g_pfnWeatherRange ? g_pfnWeatherRange : RandomRange)(a, b); }
bool Chance(int n) { return (g_pfnWeatherChance ? g_pfnWeatherChance : RandomChance)(n); }

// The town view between the top bar and the bottom bar.
constexpr RECT kViewClip = {0, 35, 1023, 635};
// A flake below this line starts again at the top.
constexpr int kFlakeRestartY = 645;
// A flake past this line is hidden and gets state 23, but it goes back to the top only once it is
// past 645. At 641 to 645 it sinks on unseen, with speed and alpha drawn anew at each step.
constexpr int kFlakeBottomY = 640;

void AddGroup(int nGroup, int nCount, const char* pszLogic) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  if (!pMgr) return;
  for (int i = 0; i < nCount; ++i) pMgr->AddSpriteByLogicName(nGroup, 0, 0, kWeatherDepth, pszLogic, 0);
}

// Hiding leaves the old transparency alone; showing clamps the value to 0..255 so that the cast to
// BYTE cannot wrap.
void Show(CSprite* p, bool bShown, int nTransparency) {
  if (!bShown) {
    p->m_dwDrawFlags |= kDrawHidden;
    return;
  }
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(nTransparency < 0 ? 0 : nTransparency > 255 ? 255 : nTransparency);
}

// The logic words are ints, so floats are stored bit for bit: a plain cast would turn a speed of
// 0.04 into 0.
int FloatWord(float f) {
  int n;
  std::memcpy(&n, &f, sizeof n);
  return n;
}
float WordFloat(int n) {
  float f;
  std::memcpy(&f, &n, sizeof f);
  return f;
}

}  // namespace

// A null pointer brings back the shared generator for that kind of draw.
void SetWeatherRandom(int (*pfnRange)(int, int), bool (*pfnChance)(int)) {
  g_pfnWeatherRange = pfnRange;
  g_pfnWeatherChance = pfnChance;
}

void StartSnow() { AddGroup(kSnowGroup, kSnowFlakes, "EffectSnowFlakeLogic"); }
void StopSnow() { RemoveSpriteGroup(kSnowGroup, false); }
bool IsSnowActive() { return SpriteGroupExists(kSnowGroup); }

void StartRain() {
  // Cleared before the drops are added, or the new ones would vanish after one fall.
  g_bRainStopping = false;
  AddGroup(kRainGroup, kRainDrops, "EffectRainDropLogic");
}
void SetRainStopping() { g_bRainStopping = true; }
void StopRain() { RemoveSpriteGroup(kRainGroup, false); }
bool IsRainActive() { return SpriteGroupExists(kRainGroup); }

// ---- rain ----

void CRainDrop::Step(uint32_t dwClock, bool bStopping, int (*pfnRange)(int, int)) {
  bRemove = false;
  // State 0 draws a whole fall and waits up to a second, so the drops do not start together. With
  // ys = -50 and ye = 350, d is 400: the drop drifts 20 to 100 pixels to the right and takes 600
  // ms.
  if (nState == 0) {
    xs = pfnRange(-35, 1024);
    ys = pfnRange(-100, 0);
    x = xs;
    y = ys;
    bShown = false;
    ye = pfnRange(135, 685);
    nAlpha = pfnRange(50, 180);
    const int d = ye - ys;
    // Drops slant to the right, more for longer falls.
    xe = pfnRange(xs + 20, xs + 20 + d / 5);
    t0 = dwClock + static_cast<uint32_t>(pfnRange(0, 1000));
    t1 = t0 + static_cast<uint32_t>(d * 3 / 2);
    nState = kStateIdle;
    return;
  }
  // The signed difference still works when the 32-bit clock wraps: clock 5 against t0 = 0xFFFFFFF0
  // gives 21, not a huge wait.
  if (static_cast<int32_t>(dwClock - t0) < 0) return;
  bShown = true;
  const int nSpan = static_cast<int>(t1 - t0);
  const int nAt = static_cast<int>(dwClock - t0);
  x = Lerp(0, nSpan, xs, xe, nAt);
  y = Lerp(0, nSpan, ys, ye, nAt);
  if (static_cast<int32_t>(dwClock - t1) >= 0) {
    // Removal is decided only here, so a drop still waiting for its start falls once more before
    // it goes.
    bRemove = bStopping;
    bShown = false;
    nState = 0;
  }
}

int EffectRainDropLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  if (!pLogic) return 1;
  int* w = pLogic->m_anWords;
  CRainDrop d;
  d.nState = pLogic->m_nState;
  d.xs = w[0], d.ys = w[1], d.xe = w[2], d.ye = w[3], d.nAlpha = w[4];
  d.t0 = static_cast<uint32_t>(w[5]), d.t1 = static_cast<uint32_t>(w[6]);
  // Taken before Step, which leaves state 0. It is true at the start of each fall, so the sprite's
  // setup below is repeated then.
  const bool bNew = d.nState == 0;
  d.Step(g_dwGameClock, g_bRainStopping, Range);
  pLogic->m_nState = d.nState;
  w[0] = d.xs, w[1] = d.ys, w[2] = d.xe, w[3] = d.ye, w[4] = d.nAlpha;
  w[5] = static_cast<int>(d.t0), w[6] = static_cast<int>(d.t1);
  if (bNew) {
    pSprite->AddFlags(kSprNoCollide);
    pSprite->m_rcClip = kViewClip;
    pSprite->SetImageSetFirst("GAME_SPECIALFX_RAIN");
  }
  // x and y are not kept in the words; without this test a waiting drop would be moved to (0, 0).
  if (d.bShown || bNew) pSprite->SetPosition(d.x, d.y);
  Show(pSprite, d.bShown, d.nAlpha);
  if (d.bRemove) pSprite->AddFlags(kSprRemove);
  return 1;
}

// ---- snow ----

void CSnowFlake::Step(uint32_t dwClock, uint32_t dwFrameMs, int (*pfnRange)(int, int), bool (*pfnChance)(int)) {
  bPlaced = false;
  // A new flake runs on into the state 23 block with y at most 635, so it gets no delay and shows
  // in the same step.
  if (nState == 0) {
    // The first flakes fill the view at once.
    x = pfnRange(0, 1023);
    y = pfnRange(35, 635);
    bPlaced = true;
    nState = 23;
  }
  if (nState == 23) {
    if (y > kFlakeRestartY) {
      x = pfnRange(0, 1023);
      y = pfnRange(-16, 30);
      dwStart = dwClock + static_cast<uint32_t>(pfnRange(100, 500));
    } else {
      dwStart = 0;
    }
    nAlphaTop = pfnRange(0, 16);
    nAlphaBottom = pfnRange(96, 150);
    fSpeed = static_cast<float>(pfnRange(200, 600)) * 0.0001f;
    fCarry = 0;
    nState = kStateIdle;
  }
  // A dwStart of 0 means no wait. While waiting, bShown keeps the false it was built with.
  if (dwStart && static_cast<int32_t>(dwClock - dwStart) < 0) return;
  bShown = true;
  nAlpha = Lerp(0, 635, nAlphaTop, nAlphaBottom, y);
  // Rounds to whole pixels and carries the error on. At 0.04 pixels per ms and 16 ms a frame, v is
  // 0.64, then 0.28, then 0.92: steps of 1, 0 and 1.
  const float v = static_cast<float>(dwFrameMs) * fSpeed + fCarry;
  const int nStep = static_cast<int>(v + 0.5f);
  fCarry = v - static_cast<float>(nStep);
  // A flake that has settled exactly keeps a little drift so that a paused frame stays put.
  if (fCarry == 0.0f && nStep == 0) fCarry = 0.1f;
  y += nStep;
  if (pfnChance(10)) x += pfnChance(50) ? 1 : -1;
  if (y > kFlakeBottomY) {
    bShown = false;
    nState = 23;
  }
}

int EffectSnowFlakeLogic(CSprite* pSprite) {
  CSpriteLogic* pLogic = pSprite ? pSprite->GetLogic() : nullptr;
  if (!pLogic) return 1;
  int* w = pLogic->m_anWords;
  CSnowFlake f;
  f.nState = pLogic->m_nState;
  // The flake's position is kept in the sprite itself, so setting it again during a wait changes
  // nothing.
  f.x = pSprite->m_nX, f.y = pSprite->m_nY;
  f.dwStart = static_cast<uint32_t>(w[0]);
  f.nAlphaTop = w[1], f.nAlphaBottom = w[2];
  f.fSpeed = WordFloat(w[3]), f.fCarry = WordFloat(w[4]);
  f.Step(g_dwGameClock, g_dwFrameMs, Range, Chance);
  pLogic->m_nState = f.nState;
  w[0] = static_cast<int>(f.dwStart);
  w[1] = f.nAlphaTop, w[2] = f.nAlphaBottom;
  w[3] = FloatWord(f.fSpeed), w[4] = FloatWord(f.fCarry);
  if (f.bPlaced) {
    pSprite->AddFlags(kSprNoCollide);
    pSprite->m_rcClip = kViewClip;
    pSprite->SetImageSetFirst("GAME_SPECIALFX_SNOWFLAKES");
  }
  pSprite->SetPosition(f.x, f.y);
  Show(pSprite, f.bShown, f.nAlpha);
  return 1;
}
