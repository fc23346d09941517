/*
 * Runs short effects over a lot, with each sprite's progress kept in its own state and words. The
 * first call picks the picture and start values, later calls move, fade or animate it by the
 * game's time, and the sprite is flagged for removal when the effect ends. Rise serves the stars
 * and flowers and Glow the three house glows, while the firework plays an animation. The glows
 * read their model, and the paint glow its colour, from words that must be set before the first
 * call.
 */
#include "game/town/sprites/particles.h"

#include <cstdio>

#include "engine/kiln/imageset.h"
#include "engine/util/fenutil.h"
#include "game/town/sprites/houseart.h"
#include "game/town/sprites/spritefx.h"
#include "game/town/sprites/townmap.h"
#include "game/util/soundcues.h"

using namespace townfx;

namespace {

enum { kGlowFadeIn = 12041, kGlowFadingIn = 12042, kGlowFadeOut = 12049, kGlowFadingOut = 12050 };
constexpr int kRiseMs = 600;
constexpr int kWordFirstFrame = 25;
constexpr int kWordLastFrame = 26;

// A particle that rises to a random point above where it started, fading as it goes.
int Rise(CSprite* p, const char* pszFormat, int nVariants, int nSpreadX, int nLowY, int nHighY) {
  if (State(p) == kStateFirst) {
    char name[64];
    std::snprintf(name, sizeof name, pszFormat, RandomRange(1, nVariants));
    p->SetImageSetFirst(name);
    CImageSet* pSet = p->GetImageSet();
    if (!pSet || pSet->IsEmpty()) {
      p->AddFlags(kSprRemove);
      return 0;
    }
    // The frame range and both end points are stored once, as every later step works from them. A
    // star at (500, 300) heads for an x between 475 and 525 and a y between 215 and 265.
    Word(p, kWordFirstFrame) = pSet->GetFirst();
    Word(p, kWordLastFrame) = pSet->GetLast();
    Hide(p);
    SetWindow(p, kRiseMs);
    Word(p, kLwFromX) = p->m_nX;
    Word(p, kLwFromY) = p->m_nY;
    Word(p, kLwToX) = p->m_nX + RandomRange(-nSpreadX, nSpreadX);
    Word(p, kLwToY) = p->m_nY - RandomRange(nLowY, nHighY);
    State(p) = kStateIdle;
  }
  if (State(p) != kStateIdle) return 1;
  if (WindowOver(p)) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  const int a = Word(p, kLwStart), b = Word(p, kLwEnd);
  // Transparency 0 is opaque, so the particle starts solid and is about half faded after 300 of
  // its 600 ms. This also lifts the hiding set at the start.
  FadeAlong(p, 0, 255);
  p->SetFrame(Lerp(a, b, Word(p, kWordFirstFrame), Word(p, kWordLastFrame), Now()));
  p->m_nX = Lerp(a, b, Word(p, kLwFromX), Word(p, kLwToX), Now());
  p->m_nY = Lerp(a, b, Word(p, kLwFromY), Word(p, kLwToY), Now());
  return 1;
}

// Lights up over half a second, holds for a second and a half, and fades away again.
int Glow(CSprite* p, void (*pfnPicture)(CSprite*)) {
  switch (State(p)) {
    case kStateFirst:
      pfnPicture(p);
      Hide(p);
      p->m_rcClip = kPlayClip;
      State(p) = kGlowFadeIn;
      [[fallthrough]];
    case kGlowFadeIn:
      SetWindow(p, 500);
      State(p) = kGlowFadingIn;
      [[fallthrough]];
    case kGlowFadingIn:
      if (!WindowOver(p)) {
        FadeAlong(p, 255, 0);
        break;
      }
      Opaque(p);
      State(p) = kGlowFadeOut;
      // The fade-out window is opened in the next state, after the pause; opened here, its 500 ms
      // would run out within the 1500 ms hold.
      p->GetLogic()->m_nSleep = 1500;
      break;
    case kGlowFadeOut:
      SetWindow(p, 500);
      State(p) = kGlowFadingOut;
      [[fallthrough]];
    case kGlowFadingOut:
      if (WindowOver(p)) p->AddFlags(kSprRemove);
      else FadeAlong(p, 0, 255);
      break;
    default: break;
  }
  return 1;
}

void SetModelPicture(CSprite* p, const char* pszKey, const char* pszFormat, int nFrame) {
  char name[160];
  // For the upgrade glow of model 7 this gives GAME_HOUSES_MODELS_COMMON_HOUSE7_UPGRADE.
  std::snprintf(name, sizeof name, pszFormat, pszKey, Word(p, kGlowWordModel));
  if (nFrame < 0) p->SetImageSetFirst(name);
  else p->SetImageSet(name, nFrame);
}

}  // namespace

int PlotFireworkLogic(CSprite* p) {
  if (State(p) == kStateFirst) {
    static const char* const kColours[] = {"GAME_PARTICLES_FIREWORKS_RED", "GAME_PARTICLES_FIREWORKS_PURPLE",
                                           "GAME_PARTICLES_FIREWORKS_YELLOW"};
    p->SetImageSetFirst(kColours[RandomRange(1, 3) - 1]);
    p->SetAnimation("GAME_FORWARD100", false);
    p->m_rcClip = kPlayClip;
    PlayHouseSoundFireworkExplode();
    State(p) = kStateIdle;
  }
  if (State(p) != kStateIdle) return 1;
  // The behaviour moves the animation on itself, and the animation's end decides how long the
  // burst lives.
  p->GetPlayer().Advance(FrameMs());
  if (p->GetPlayer().IsFinished()) p->AddFlags(kSprRemove);
  return 1;
}

// content-keys: image "GAME_PARTICLES_STARS_STAR0%i" 1..2
int PlotStarLogic(CSprite* p) { return Rise(p, "GAME_PARTICLES_STARS_STAR0%i", 2, 25, 35, 85); }

// content-keys: image "GAME_PARTICLES_FLOWERS_FLOWER%i" 1..4
int PlotFlowerLogic(CSprite* p) { return Rise(p, "GAME_PARTICLES_FLOWERS_FLOWER%i", 4, 65, 65, 100); }

int PlotGlowLogic(CSprite* p) {
  return Glow(p, [](CSprite* s) { SetModelPicture(s, g_TownMap.GetModelsKey(), "%s_HOUSE%i_UPGRADE", -1); });
}

int PlotPaintGlowLogic(CSprite* p) {
  return Glow(p, [](CSprite* s) {
    SetModelPicture(s, g_TownMap.GetModelsKey(), "%s_HOUSE%i_PAINTGLOW", Word(s, kGlowWordColour));
  });
}

int PlotLandscapeGlowLogic(CSprite* p) {
  return Glow(p, [](CSprite* s) {
    // The art is loaded before its set is looked up by name. This set goes by the style's prefix,
    // not by the models key of the other two glows.
    g_HouseArt.Load(Word(s, kGlowWordModel), kHouseLandscapeGlow);
    SetModelPicture(s, g_TownMap.GetPrefix(), "%s_HOUSE%i_LANDSCAPEGLOW", -1);
  });
}
