/*
 * Drives the outlines on the selected and hovered lots and the icons that rise over a lot and fade
 * away. The two outlines have no end of their own and follow the plot manager's current lot,
 * taking picture and place from it. The icons all run through Icon, which keeps state and times in
 * the sprite's logic; each behaviour only hands it a constant IconKind with pictures, sounds and
 * timing. Since that record is shared by all sprites of a kind, nothing about a single icon may be
 * kept there.
 */
#include "game/town/sprites/lotlogics.h"

#include <cstdio>

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/housemodel.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/player/timedjob.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"

namespace {

constexpr RECT kPlayClip = {0, 35, 1023, 635};
constexpr int kMarkerWordModel = 24;
enum {
  kIconRise = 38001,
  kIconRising = 38002,
  kIconSettle = 38003,
  kIconSettling = 38004,
  kIconLeave = 12049,
  kIconLeaving = 12050,
};

int Now() { return static_cast<int>(g_dwGameClock); }

// The model a marker outlines: the one being built during a construction, none (0) while the
// house is coming down.
int MarkerModel(const CPlot& lot) {
  if (lot.m_Job.m_bActive && lot.m_Job.m_nType == kJobConstruct) return lot.m_Job.m_nArgument;
  if (lot.m_Job.m_bActive && lot.m_Job.m_nType == kJobDemolish) return 0;
  return lot.m_House.m_nModel;
}

void MarkerStart(CSprite* p) {
  p->SetAnimation("GAME_CYCLE100", false);
  p->m_rcClip = kPlayClip;
}

void MarkerSet(CSprite* p, const char* pszFormat, int nModel) {
  char name[64];
  std::snprintf(name, sizeof name, pszFormat, nModel);
  p->SetImageSetFirst(name);
}

// The members of the icon family.
struct IconKind {
  bool bClip;
  bool bHarvest;  // runs 1..50 over 3000 ms and leaves at once
  // Gets the sprite as well, because the harvest icon picks its picture by a word stored there.
  const char* (*pfnSet)(const CSprite*, const CPlot&);
  // Any of the three sound callbacks may be null, and a callback may itself return null; both are
  // silent.
  const char* (*pfnStartSound)(const CPlot&);
  const char* (*pfnRiseEndSound)(const CPlot&);
  const char* (*pfnSettleEndSound)(const CPlot&);
};

bool IsTrainIncome(const CPlot& lot) {
  return lot.m_House.m_nModel == kModelTaxOffice || lot.m_House.m_nModel == kModelMarketplace;
}

// A plain icon rises for 300 ms, settles for 125, holds for 500 and leaves in 450, about 1375 ms
// in all plus the steps between states. A harvest icon rises for 3000 ms and goes straight to
// leaving.
int Icon(CSprite* p, const IconKind& k) {
  CSpriteLogic* l = p->GetLogic();
  CPlot* lot = g_PlotMgr.GetPlot(l->m_anWords[kHouseWordPlot]);
  if (!lot) return 0;
  int* w = l->m_anWords;
  auto play = [&](const char* (*pfn)(const CPlot&)) {
    if (const char* s = pfn ? pfn(*lot) : nullptr) PlaySoundKey(s);
  };
  switch (l->m_nState) {
    case kStateFirst:
      p->m_nX = lot->m_nX;
      p->m_nY = lot->m_nY;
      p->SetImageSetFirst(k.pfnSet(p, *lot));
      // Hidden until the first rising step has set a frame, so the set's opening picture doesn't
      // flash up.
      p->m_dwDrawFlags |= kDrawHidden;
      if (k.bClip) p->m_rcClip = kPlayClip;
      l->m_nState = kIconRise;
      [[fallthrough]];
    case kIconRise:
      w[kLwStart] = Now();
      w[kLwEnd] = Now() + (k.bHarvest ? 3000 : 300);
      play(k.pfnStartSound);
      l->m_nState = kIconRising;
      break;
    case kIconRising:
      if (Now() < w[kLwEnd]) {
        // Started at 1000, a plain icon at 1150 is halfway from frame 1 to 20, near frame 10.
        p->SetFrame(Lerp(w[kLwStart], w[kLwEnd], 1, k.bHarvest ? 50 : 20, Now()));
        p->m_dwDrawFlags &= ~kDrawHidden;
        break;
      }
      p->SetFrame(k.bHarvest ? 50 : 20);
      play(k.pfnRiseEndSound);
      if (k.bHarvest) {
        l->m_nState = kIconLeave;
        break;
      }
      w[kLwStart] = Now();
      w[kLwEnd] = Now() + 125;
      l->m_nState = kIconSettling;
      break;
    case kIconSettling:
      if (Now() < w[kLwEnd]) {
        p->SetFrame(Lerp(w[kLwStart], w[kLwEnd], 19, 10, Now()));
        break;
      }
      p->SetFrame(10);
      play(k.pfnSettleEndSound);
      l->m_nState = kIconLeave;
      // The pause comes before kIconLeave, which reads the clock only when it runs; a 450 ms
      // window opened here would be used up during the 500 ms.
      l->m_nSleep = 500;
      break;
    case kIconLeave:
      w[kLwStart] = Now();
      w[kLwEnd] = Now() + 450;
      // The height is kept because m_nY is overwritten on each step; reckoned from the current
      // value, the 30 pixels would add up.
      w[kLwFromY] = p->m_nY;
      l->m_nState = kIconLeaving;
      break;
    case kIconLeaving:
      if (Now() >= w[kLwEnd]) {
        p->AddFlags(kSprRemove);
        break;
      }
      p->m_dwDrawFlags |= kDrawTranslucent;
      // Halfway, at 225 ms, the transparency is near 127 and the icon 15 pixels higher.
      p->m_bTransparency = static_cast<BYTE>(Lerp(w[kLwStart], w[kLwEnd], 0, 255, Now()));
      p->m_nY = Lerp(w[kLwStart], w[kLwEnd], w[kLwFromY], w[kLwFromY] - 30, Now());
      break;
    default: break;
  }
  return 1;
}

const char* Fixed(const char* s) { return s; }

}  // namespace

int PlotSelectionLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == kStateFirst) {
    MarkerStart(p);
    p->m_dwDrawFlags |= kDrawHidden;
    // -1 is no model, while 0 is a possible answer of MarkerModel, so the first lot shown gets its
    // pictures set.
    l->m_anWords[kMarkerWordModel] = -1;
    l->m_nState = kStateIdle;
  }
  if (l->m_nState != kStateIdle) return 1;
  p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
  const CPlot* lot = g_PlotMgr.GetSelectedPlot();
  if (!lot || PlaySubState() != kPlaySubPlaying) {
    p->m_dwDrawFlags |= kDrawHidden;
    return 1;
  }
  p->m_nX = lot->m_nX;
  p->m_nY = lot->m_nY;
  // The house is still standing at the start of its demolition: no outline yet.
  if (lot->m_Job.m_bActive && lot->m_Job.m_nType == kJobDemolish && lot->m_Job.GetPercent() < 5) {
    p->m_dwDrawFlags |= kDrawHidden;
    return 1;
  }
  p->m_dwDrawFlags &= ~kDrawHidden;
  const int nModel = MarkerModel(*lot);
  // Set only on a change of model; moving to another lot with the same model keeps the present
  // pictures.
  if (nModel != l->m_anWords[kMarkerWordModel]) {
    // content-keys: image "GAME_HOUSES_MOUSE_SELECTED_HOUSE%i" 0..44
    MarkerSet(p, "GAME_HOUSES_MOUSE_SELECTED_HOUSE%i", nModel);
    l->m_anWords[kMarkerWordModel] = nModel;
  }
  return 1;
}

int PlotHoverLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == kStateFirst) {
    MarkerStart(p);
    l->m_nState = kStateIdle;
  }
  if (l->m_nState != kStateIdle) return 1;
  // Hidden first, so the early return below leaves no outline; only a hovered lot that isn't the
  // selected one undoes it.
  p->m_dwDrawFlags |= kDrawHidden;
  p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
  const CPlot* lot = g_PlotMgr.GetHoveredPlot();
  if (!lot || lot == g_PlotMgr.GetSelectedPlot()) return 1;
  p->m_nX = lot->m_nX;
  p->m_nY = lot->m_nY;
  // content-keys: image "GAME_HOUSES_MOUSE_HOVER_HOUSE%i" 0..44
  MarkerSet(p, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i", MarkerModel(*lot));
  p->m_dwDrawFlags &= ~kDrawHidden;
  return 1;
}

int PlotCollectRentAniLogic(CSprite* p) {
  // The two sounds come at the end of the rise and of the settling, about 300 and 425 ms in. A Tax
  // Office or Marketplace plays one sound at the first and stays silent at the second.
  static const IconKind k = {
      true, false,
      [](const CSprite*, const CPlot& lot) {
        return lot.m_nPrime ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD" : "GAME_HOUSES_ICONS_COLLECTRENT";
      },
      nullptr,
      [](const CPlot& lot) { return IsTrainIncome(lot) ? "GAME_HOUSE_TRAININCOME" : "GAME_HOUSE_COLLECTRENT1"; },
      [](const CPlot& lot) -> const char* { return IsTrainIncome(lot) ? nullptr : "GAME_HOUSE_COLLECTRENT2"; }};
  return Icon(p, k);
}

int PlotSoldAniLogic(CSprite* p) {
  static const IconKind k = {true, false, [](const CSprite*, const CPlot&) { return Fixed("GAME_HOUSES_ICONS_SOLD"); },
                             [](const CPlot&) { return Fixed("GAME_HOUSE_SOLD"); }, nullptr, nullptr};
  return Icon(p, k);
}

int PlotRejectOfferAniLogic(CSprite* p) {
  static const IconKind k = {false, false,
                             [](const CSprite*, const CPlot&) { return Fixed("GAME_HOUSES_ICONS_REJECTOFFER"); },
                             [](const CPlot&) { return Fixed("GAME_HOUSE_SORRY"); }, nullptr, nullptr};
  return Icon(p, k);
}

int PlotCompoundAniLogic(CSprite* p) {
  static const IconKind k = {false, false,
                             [](const CSprite*, const CPlot&) { return Fixed("GAME_HOUSES_ICONS_COMPOUND"); }, nullptr,
                             nullptr, nullptr};
  return Icon(p, k);
}

int PlotDoHarvestAniLogic(CSprite* p) {
  static const IconKind k = {false, true,
                             [](const CSprite* s, const CPlot&) {
                               // Only kind 2 shows materials; any other value shows money.
                               return s->GetLogic()->m_anWords[kIconWordKind] == 2 ? "GAME_HOUSES_ICONS_HARVESTMATERIALS"
                                                                                    : "GAME_HOUSES_ICONS_HARVESTMONEY";
                             },
                             nullptr, nullptr, nullptr};
  return Icon(p, k);
}
