// The house behaviours of icons and motion: the state icon with its reminder, the prime, flag and
// appeal icons, the placing outline, the building's own animation, smoke, and the value flying to
// the earnings.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/player/timedjob.h"
#include "game/profile/user.h"
#include "game/town/housemodel.h"
#include "game/town/radiussel.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/housework.h"
#include "game/town/sprites/launchers.h"
#include "game/town/sprites/particles.h"
#include "game/town/sprites/townmap.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "ui/numbers/spritenum.h"

using namespace townfx;

namespace {

// Steps the small sprites around a building, one call at a time. A behaviour finds its plot with
// LotOf, gives up with 0 when there is none, and keeps its progress in the sprite's own state and
// words. Flag and Smoke carry the common cycle: wait hidden, fade in when the plot's condition
// holds, rest, fade out when it stops, wait again. The state icon puts a pop and a settling step
// before its rest. The appeal icon and the value flying to the earnings also own a separate number
// display, which they drop on their removal call.
constexpr int kWordShown = 21;
// Holds the display's key instead of a pointer, so every use looks it up again and copes with a
// display that has gone.
constexpr int kWordDisplay = 22;
// Steps of the state icon and of the flying value. They share the state word with kStateIdle,
// kHouseWaiting and the fades, so their values must not collide with those.
enum {
  kIconPop = 38001,
  kIconPopping = 38002,
  kIconSettle = 38003,
  kIconSettling = 38004,
  kFlyWaitStart = 38020,
  kFlyWaitFly = 38021,
  kFlyFlying = 38022,
  kFlyLeaving = 38023,
  kFlyDone = 38024,
};

// A null pszIcon leaves the picture to IconSet; a null pszReminder lets the icon rest without an
// animation.
struct StateIcon {
  int nState;
  const char* pszIcon;
  const char* pszSound;
  const char* pszReminder;
};

// A plot state without a row here gets no icon, sound or reminder. The for-sale row names no
// picture because that depends on the plot itself.
const StateIcon kStateIcons[] = {
    {kPlotDamaged, "GAME_HOUSES_ICONS_DAMAGED", "GAME_HOUSE_DAMAGEAPPEAR", "GAME_DAMAGEREMINDER"},
    {kPlotForSale, nullptr, "GAME_HOUSE_FORSALEAPPEAR", nullptr},
    {kPlotOffer, "GAME_HOUSES_ICONS_BUYOFFER", "GAME_HOUSE_BUYOFFERAPPEAR", "GAME_OFFERREMINDER"},
    {kPlotTaxesDue, "GAME_HOUSES_ICONS_TAXES", "GAME_HOUSE_TAXESAPPEAR", "GAME_TAXREMINDER"},
    {kPlotChanceMail, "GAME_HOUSES_ICONS_CHANCE", "GAME_HOUSE_MAILAPPEAR", "GAME_MAILREMINDER"},
    {kPlotHelpWanted, "GAME_HOUSES_ICONS_HELPWANTED", "GAME_HOUSE_HELPWANTEDAPPEAR", "GAME_HELPWANTEDREMINDER"},
    {kPlotParkDirty, "GAME_HOUSES_ICONS_PARKDIRTY", "GAME_HOUSE_PARKDIRTYAPPEAR", "GAME_PARKDIRTYREMINDER"},
    {kPlotCommunityChest, "GAME_HOUSES_ICONS_COMMUNITYCHEST", "GAME_HOUSE_MAILAPPEAR", "GAME_MAILREMINDER"},
    {kPlotFlooded, "GAME_HOUSES_ICONS_SMOKE", "GAME_HOUSE_SMOKEAPPEAR", "GAME_SMOKEREMINDER"},
    {kPlotMedical, "GAME_HOUSES_ICONS_MEDIC", "GAME_HOUSE_MEDICAPPEAR", "GAME_MEDICREMINDER"},
    {kPlotOutage, "GAME_HOUSES_ICONS_ROWDY", "GAME_HOUSE_ROWDYAPPEAR", "GAME_ROWDYREMINDER"},
    {kPlotRoyaltyCheck, "GAME_HOUSES_ICONS_ROYALTYCHECK", "GAME_HOUSE_ROYALTYCHECKAPPEAR", "GAME_ROYALTYCHECKREMINDER"},
    {kPlotHarvestReady, "GAME_HOUSES_ICONS_HARVEST", "GAME_HOUSE_HARVESTAPPEAR", "GAME_HARVESTREMINDER"},
};

// Null is an ordinary answer, meaning the state has no icon, so callers must test it.
const StateIcon* IconOf(int nState) {
  for (const StateIcon& i : kStateIcons)
    if (i.nState == nState) return &i;
  return nullptr;
}

// Prime is tested before ownership, so the player's own prime plot shows gold and not blue.
const char* IconSet(const StateIcon& i, const CPlot& lot) {
  if (i.pszIcon) return i.pszIcon;
  if (lot.m_nPrime) return "GAME_HOUSES_ICONS_FORSALE_GOLD";
  return lot.IsPlayers() ? "GAME_HOUSES_ICONS_FORSALE_BLUE" : "GAME_HOUSES_ICONS_FORSALE_RED";
}

// The lowest row of the icon column. Prime plots start 55 - 29 = 26 pixels higher, the same step
// the flag icons use to move up a row: a plot at y 300 gives 355, or 329 when prime.
int IconColumnY(const CPlot& lot) { return lot.m_nY + (lot.m_nPrime ? 29 : 55); }

// A flag icon beside the house: fades in when its condition holds, out when it stops.
struct FlagIcon {
  // The position functions are asked on every call unless bPlaceOnce is set, as a neighbouring
  // icon that comes or goes can shift the row.
  const char* pszIcon;
  int (*pfnX)(const CPlot&);
  int (*pfnY)(const CPlot&);
  bool (*pfnShows)(const CPlot&);
  bool bPlaceOnce;
};

// Clears the key as well, so the word no longer names a display that is on its way out.
void DropDisplay(CSprite* p) {
  if (CSpriteNum* n = FindNumberDisplay(Word(p, kWordDisplay))) n->AddFlags(kSprRemove);
  Word(p, kWordDisplay) = kNoSpriteKey;
}

// The appeal's number follows its icon: placed beside it, shown and faded with it.
void FollowIcon(CSprite* p) {
  CSpriteNum* n = FindNumberDisplay(Word(p, kWordDisplay));
  if (!n) return;
  const CImageFrame* f = p->GetFrame();
  // Five pixels right of the picture's right edge: an icon at x 200 with hot spot 10 and width 20
  // puts the number at 215. Without a frame the icon's own x serves.
  n->SetPosition(f ? p->m_nX - f->GetHotX() + f->GetWidth() + 5 : p->m_nX + 5, p->m_nY);
  const bool bHidden = (p->m_dwDrawFlags & kDrawHidden) != 0;
  n->m_dwDrawFlags = bHidden ? (n->m_dwDrawFlags | kDrawHidden) : (n->m_dwDrawFlags & ~kDrawHidden);
  // 255 is fully see-through and 0 solid, so a hidden icon leaves no digits behind and a fading
  // one passes its own transparency on.
  if (bHidden) n->SetDigitsTranslucent(true, 255);
  else n->SetDigitsTranslucent(true, (p->m_dwDrawFlags & kDrawTranslucent) ? p->m_bTransparency : 0);
}

// The condition is acted on in two states alone: waiting starts the fade in, idle starts the fade
// out. The first call sets picture and place and leaves the sprite hidden and waiting.
int Flag(CSprite* p, const FlagIcon& f) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    p->SetImageSetFirst(f.pszIcon);
    Hide(p);
    p->m_nX = f.pfnX(*lot);
    p->m_nY = f.pfnY(*lot);
    State(p) = kHouseWaiting;
  }
  // Placed before the fades are stepped, so the icon keeps to its row while fading too.
  if (!f.bPlaceOnce) {
    p->m_nX = f.pfnX(*lot);
    p->m_nY = f.pfnY(*lot);
  }
  // A condition that changes during a fade is noticed once the fade has ended; the icon does not
  // turn round halfway.
  if (StepFades(p, kHouseWaiting)) return 1;
  const bool bShows = f.pfnShows(*lot);
  if (State(p) == kHouseWaiting) {
    Hide(p);
    if (bShows) {
      StartFadeIn(p, 200);
    }
  } else if (State(p) == kStateIdle && !bShows) {
    StartFadeOut(p, 500);
  }
  return 1;
}

// Smoke over a flooded house, and the like over a farm ready for its harvest.
int Smoke(CSprite* p, int nState, int nResponseState) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  // Must come before FirstWaitHidden, which ends the first state.
  if (State(p) == kStateFirst) p->SetAnimation("GAME_CYCLE75", false);
  FirstWaitHidden(p);
  p->GetPlayer().Advance(FrameMs());
  if (StepFades(p, kHouseWaiting)) return 1;
  if (State(p) == kHouseWaiting) {
    Hide(p);
    if (lot->m_nState != nState) return 1;
    if (CImageSet* pSet = g_TownMap.GetSmokeImages()) p->SetImageSetPtr(pSet, pSet->GetFirst());
    StartFadeIn(p, 1000);
    return 1;
  }
  if (State(p) != kStateIdle) return 1;
  // Smoke outlasts its own plot state into the response: at 24 per cent of the response job it
  // still stands, at 25 the long fade out begins.
  const bool bStays =
      lot->m_nState == nState || (lot->m_nState == nResponseState && lot->m_Job.GetPercent() < 25);
  if (!bStays) {
    StartFadeOut(p, 3000);
  }
  return 1;
}

// Levels 1 to 3 of track 2 are left out, and so is every game mode but 0. Level 4 of track 2
// counts.
bool ScoresCareerEarnings() {
  const int nLevel = g_PlotMgr.GetLevel().nLevel;
  return g_nGameMode == 0 && !(g_nCurrentTrack == 2 && nLevel >= 1 && nLevel <= 3);
}

}  // namespace

// Runs waiting, pop, settle, idle, fade out and back to waiting. The plot's state is compared with
// the shown one only at rest, so a change during the pop is answered after the icon has settled.
int HouseStateLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    Hide(p);
    State(p) = kHouseWaiting;
  }
  if (StepFades(p, kHouseWaiting)) return 1;
  // Read before the switch, so on the waiting call it still names the previous icon. The sound
  // therefore belongs to kIconPop, which runs a call later with the new one.
  const StateIcon* pShown = IconOf(Word(p, kWordShown));
  switch (State(p)) {
    case kHouseWaiting: {
      Hide(p);
      const StateIcon* i = IconOf(lot->m_nState);
      if (!i) break;
      Word(p, kWordShown) = lot->m_nState;
      p->SetImageSetFirst(IconSet(*i, *lot));
      State(p) = kIconPop;
      break;
    }
    case kIconPop:
      // A freshly loaded level shows its icons silently.
      if (pShown && g_HouseLevelClock.dwElapsedMs >= 1000) PlaySoundKey(pShown->pszSound);
      SetWindow(p, 300);
      State(p) = kIconPopping;
      [[fallthrough]];
    case kIconPopping:
      Show(p);
      if (!WindowOver(p)) {
        // Frames 1 to 20 over a window of 300; halfway through, about frame 10 is shown. The
        // settling step then runs back from 19 to 12, the resting frame.
        p->SetFrame(Lerp(Word(p, kLwStart), Word(p, kLwEnd), 1, 20, Now()));
        break;
      }
      p->SetFrame(20);
      SetWindow(p, 125);
      State(p) = kIconSettling;
      break;
    case kIconSettling:
      if (!WindowOver(p)) {
        p->SetFrame(Lerp(Word(p, kLwStart), Word(p, kLwEnd), 19, 12, Now()));
        break;
      }
      p->SetFrame(12);
      // The for-sale icon has no reminder and simply stays on frame 12.
      if (pShown && pShown->pszReminder) p->SetAnimation(pShown->pszReminder, false);
      State(p) = kStateIdle;
      break;
    case kStateIdle:
      Show(p);
      // The reminder stands still while play is in any other sub-state.
      if (PlaySubState() == kPlaySubPlaying) p->GetPlayer().Advance(FrameMs());
      if (lot->m_nState != Word(p, kWordShown)) {
        // Takes the reminder off so that it cannot run on under the next icon, which may have none
        // of its own.
        p->GetPlayer().SetAnimation(nullptr);
        StartFadeOut(p, 250);
      }
      break;
    default: break;
  }
  return 1;
}

// Whether the plot is prime is asked on the first call alone; a plot that is not loses this sprite
// for good. The offsets are added to the sprite's starting place and so must be applied once.
int HousePrimeLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    if (!lot->m_nPrime) {
      p->AddFlags(kSprRemove);
      return 1;
    }
    p->m_nX -= 57;
    p->m_nY += 55;
    p->SetImageSetFirst("GAME_HOUSES_ICONS_PRIME");
    p->SetAnimation("GAME_PRIME", false);
    State(p) = kStateIdle;
  }
  p->GetPlayer().Advance(FrameMs());
  return 1;
}

// Moves up one row of 26 pixels while the house has an appeal, whose icon takes the lowest row:
// 355 becomes 329 on an ordinary plot at y 300.
int HouseInspectedLogic(CSprite* p) {
  static const FlagIcon f = {"GAME_HOUSES_ICONS_INSPECTED", [](const CPlot& l) { return l.m_nX - 60; },
                             [](const CPlot& l) { return IconColumnY(l) - (l.m_House.m_nAppeal ? 26 : 0); },
                             [](const CPlot& l) { return l.m_House.m_bInspected; }, false};
  return Flag(p, f);
}

int HouseLightningLogic(CSprite* p) {
  static const FlagIcon f = {"GAME_HOUSES_ICONS_LIGHTNING", [](const CPlot& l) { return l.m_nX - 58; },
                             [](const CPlot& l) { return IconColumnY(l) - (l.m_House.m_nAppeal ? 26 : 0); },
                             [](const CPlot& l) { return l.m_House.m_bLightningRod; }, false};
  return Flag(p, f);
}

// Makes room for the inspected icon in the same way, and goes once the house has more than three
// upgrades even if the permit is still held.
int HousePermitLogic(CSprite* p) {
  static const FlagIcon f = {"GAME_HOUSES_ICONS_PERMIT", [](const CPlot& l) { return l.m_nX - 60; },
                             [](const CPlot& l) { return IconColumnY(l) - (l.m_House.m_bInspected ? 26 : 0); },
                             [](const CPlot& l) { return l.m_House.m_bPermit && l.m_House.GetNumUpgrades() <= 3; },
                             false};
  return Flag(p, f);
}

// Sits 26 pixels above the column's lowest row (29 against 55, or 3 against 29 when prime)
// whatever other icons show, so it is placed once.
int HouseDonateLogic(CSprite* p) {
  static const FlagIcon f = {"GAME_HOUSES_ICONS_DONATE", [](const CPlot& l) { return l.m_nX - 60; },
                             [](const CPlot& l) { return l.m_nY + (l.m_nPrime ? 3 : 29); },
                             [](const CPlot& l) { return l.m_House.m_bDonated; }, true};
  return Flag(p, f);
}

// Uses Flag for the icon and keeps a number display beside it. Flag's result can be ignored
// because the plot has already been checked.
int HouseAppealLogic(CSprite* p) {
  static const FlagIcon f = {"GAME_HOUSES_ICONS_APPEAL_POS", [](const CPlot& l) { return l.m_nX - 47; },
                             [](const CPlot& l) { return IconColumnY(l); },
                             [](const CPlot& l) { return l.m_House.m_nAppeal != 0; }, false};
  if (State(p) == kStateRemove) {
    // While the level is ending the display is left alone.
    if (!g_HouseLevelClock.bEnding) DropDisplay(p);
    return 1;
  }
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    // Asks for the call in kStateRemove, where the number is dropped; without it the number would
    // outlive its icon.
    p->AddFlags(kSprRemoveCall);
    CSpriteNum* n = CSpriteNum::Create(kAppealNumberGroup, 0, "GAME_NUMBERS_GOLD", p->m_nX, p->m_nY, 112, 8, -1, 8);
    Word(p, kWordDisplay) = n ? n->GetKey() : kNoSpriteKey;
  }
  const int nAppeal = lot->m_House.m_nAppeal;
  // While the level is set up again the icon stands at once, without a fade.
  if (PlaySubState() == 1 && nAppeal != 0 && State(p) != kStateFirst) {
    // Going straight to idle makes Flag skip its waiting step and the fade in. The first call is
    // excluded because Flag still has to set picture and place then.
    Opaque(p);
    Show(p);
    State(p) = kStateIdle;
  }
  Flag(p, f);
  // Chosen after Flag, whose first call sets the positive picture. At zero nothing is changed, so
  // an icon fading out keeps its last sign, and the number its last value.
  if (nAppeal != 0) p->SetImageSet(nAppeal > 0 ? "GAME_HOUSES_ICONS_APPEAL_POS" : "GAME_HOUSES_ICONS_APPEAL_NEG", 0);
  if (CSpriteNum* n = FindNumberDisplay(Word(p, kWordDisplay))) {
    if (nAppeal != 0) n->SetValue(nAppeal);
    n->Layout();
  }
  // Comes last, to copy the place and transparency this call has just given the icon.
  FollowIcon(p);
  return 1;
}

// Marks the plots within reach of the current radius selection with the sign of the appeal they
// would get. It has no fades: each call decides anew.
int HouseTouchLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  FirstWaitHidden(p);
  const int nCategory = lot->GetCategory();
  const bool bReach = g_RadiusSelection.m_nMode != 0 && g_RadiusSelection.Contains(lot) &&
                      (nCategory == kCategoryLot || nCategory == kCategoryHouse) &&
                      (State(p) != kStateIdle || PlaySubState() == kPlaySubPlaying);
  const int nAppeal = bReach ? g_RadiusSelection.GetShownAppeal() : 0;
  if (!bReach) {
    Hide(p);
    State(p) = kHouseWaiting;
    return 1;
  }
  State(p) = kStateIdle;
  char name[48];
  // content-keys: image "GAME_HOUSES_MOUSE_HOVER_HOUSE%i" 0..44
  std::snprintf(name, sizeof name, "GAME_HOUSES_MOUSE_HOVER_HOUSE%i", ShownModel(*lot));
  // Frame 2 is for a gain, frame 3 for a loss. The plot under the mouse gets no marker, nor does
  // an appeal of 0.
  if (nAppeal != 0) p->SetImageSet(name, nAppeal > 0 ? 2 : 3);
  SetShown(p, nAppeal != 0 && g_PlotMgr.GetHoveredPlot() != lot);
  return 1;
}

int HouseAniLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    p->m_rcClip = kPlayClip;
    // No model has number -1, so the first call loads pictures even for model 0.
    Word(p, kWordShown) = -1;
    State(p) = kStateIdle;
  }
  const int m = lot->m_House.m_nModel;
  // Pictures and animation are swapped on a change of model only, so the animation is not
  // restarted on every call.
  if (m != Word(p, kWordShown)) {
    Word(p, kWordShown) = m;
    if (CImageSet* pSet = g_TownMap.GetAniImages(m)) p->SetImageSetPtr(pSet, pSet->GetFirst());
    else p->SetImageSetPtr(nullptr, 0);
    char name[40];
    // content-keys: anim "GAME_HOUSES_HOUSE%i" 0..44
    std::snprintf(name, sizeof name, "GAME_HOUSES_HOUSE%i", m);
    if (!p->SetAnimation(name, false)) p->GetPlayer().SetAnimation(nullptr);
  }
  // A construction job hides the animation from the moment it is set, a demolition only once it is
  // active.
  SetShown(p, lot->m_Job.m_nType != kJobConstruct && !IsActiveJob(*lot, kJobDemolish));
  p->GetPlayer().Advance(FrameMs());
  return 1;
}

// The smoke also lasts through the first quarter of the water response; the harvest below pairs
// with kPlotHarvesting likewise.
int HouseSmokeLogic(CSprite* p) { return Smoke(p, kPlotFlooded, kPlotWaterResponse); }
int HouseHarvestLogic(CSprite* p) { return Smoke(p, kPlotHarvestReady, kPlotHarvesting); }

// Waits, fades the number in, flies it to the target, adds the value, fades it out and then stays
// hidden in kFlyDone. The times in kFlyWordStart and kFlyWordFly are only read here and must be in
// place before the first wait.
int HouseAddValueToEarningsLogic(CSprite* p) {
  if (State(p) == kStateRemove) {
    if (!g_HouseLevelClock.bEnding) DropDisplay(p);
    return 1;
  }
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  // May be null. The steps, sounds and scoring still run without a display.
  CSpriteNum* n = FindNumberDisplay(Word(p, kWordDisplay));
  switch (State(p)) {
    case kStateFirst:
      p->AddFlags(kSprRemoveCall);
      Hide(p);
      n = CSpriteNum::Create(kPriceGroup, lot->m_House.GetValue(0), "GAME_EARNINGS_NUMBERS", lot->m_nX, lot->m_nY + 40,
                             112, 8, -1, kNumCentred | kNumThousands | kNumPrefix);
      if (n) n->SetDigitsTranslucent(true, 255);
      Word(p, kWordDisplay) = n ? n->GetKey() : kNoSpriteKey;
      State(p) = kFlyWaitStart;
      break;
    case kFlyWaitStart:
      if (Now() < Word(p, kFlyWordStart)) break;
      PlaySoundKey("GAME_HOUSE_ADDEARNINGSSTART");
      SetWindow(p, 250);
      State(p) = kFlyWaitFly;
      [[fallthrough]];
    case kFlyWaitFly:
      if (n) n->SetDigitsTranslucent(true, Lerp(Word(p, kLwStart), Word(p, kLwEnd), 255, 0, Now()));
      if (Now() < Word(p, kFlyWordFly)) break;
      PlaySoundKey("GAME_HOUSE_ADDEARNINGSFLY");
      // The flight takes longer from further down the screen: a plot at y 400 gets a window of
      // 600.
      SetWindow(p, 200 + lot->m_nY);
      Word(p, kLwFromX) = n ? n->m_nX : lot->m_nX;
      Word(p, kLwFromY) = n ? n->m_nY : lot->m_nY + 40;
      State(p) = kFlyFlying;
      [[fallthrough]];
    case kFlyFlying: {
      const int a = Word(p, kLwStart), b = Word(p, kLwEnd);
      if (n) {
        n->SetPosition(Lerp(a, b, Word(p, kLwFromX), kFlyTargetX, Now()), Lerp(a, b, Word(p, kLwFromY), kFlyTargetY, Now()));
        n->Layout();
      }
      if (!WindowOver(p)) break;
      CSpriteMgr* mgr = GetGameSpriteMgr();
      int nDelay = 0;
      for (int i = 0; i < 4 && mgr; ++i) {
        CSprite* s = mgr->AddSpriteByLogicName(kEffectGroup, 330 + RandomRange(-50, 50), 22 + RandomRange(-14, 14), 51,
                                               "AniCycleRemove", 0);
        if (!s) break;
        s->m_dwDrawFlags |= kDrawHidden;
        s->SetImageSetFirst("GAME_PARTICLES_SPARKLE");
        s->SetAnimation("GAME_FORWARD100", false);
        // The delays add up, so the sparkles go off one after another: the first at once, the
        // fourth after 90 to 180.
        s->GetLogic()->m_nSleep = nDelay;
        nDelay += RandomRange(30, 60);
      }
      PlaySoundKey("GAME_HOUSE_ADDEARNINGSLAND");
      if (ScoresCareerEarnings()) {
        int64_t& e = g_CurrentUser.m_nCareerEarnings;
        // Added once, as the state leaves kFlyFlying in this same call, and held at the career
        // maximum.
        e = std::min<int64_t>(CUser::kMaxCareerEarnings, e + lot->m_House.GetValue(0));
      }
      SetWindow(p, 250);
      State(p) = kFlyLeaving;
      break;
    }
    case kFlyLeaving:
      if (n) n->SetDigitsTranslucent(true, Lerp(Word(p, kLwStart), Word(p, kLwEnd), 0, 255, Now()));
      if (!WindowOver(p)) break;
      DropDisplay(p);
      Hide(p);
      State(p) = kFlyDone;
      break;
    default: break;
  }
  return 1;
}
