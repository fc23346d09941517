/*
 * Steps the title town's sprites: each behaviour is a small state machine that keeps its times and
 * positions in the sprite's word array and marks the sprite for removal when it is finished.
 * AddTitleLotSprite writes the lot's index into one of those words, and the behaviours tied to a
 * lot look it up again at each step. Building, demolition and landscape pictures follow the
 * percent of the lot's job, while most other effects follow the game clock. RegisterTitleLotLogics
 * binds the functions to the names that sprites are added by, so it has to run first.
 */
#include "screens/title/titlelogics.h"

#include <cmath>
#include <cstdio>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/town/housemodel.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/trucks.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "screens/title/titletown.h"

namespace {

constexpr RECT kTruckClip = {0, 0, 1023, 664};
constexpr RECT kGlowClip = {0, 35, 1023, 635};
// Slots of the word array, which must stay clear of kTitleWordLot or the lot's index is
// overwritten. kWFrame changes its meaning with the behaviour: a done flag for the explosion, the
// last trail time for the truck, the chosen colour for the rent icon and the shown model for the
// building's motion.
enum : int { kWStart = 0, kWEnd = 1, kWX = 2, kWY = 3, kWDx = 4, kWDy = 5, kWFrame = 6 };
enum : int { kRun = 15, kSettle = 16, kRest = 17, kLeave = 18, kGlowIn = 19, kGlowStay = 20, kGlowOut = 21 };

int Now() { return static_cast<int>(g_dwGameClock); }

// Looked up anew at each step and not kept, so callers test for null each time.
CTitlePlot* LotOf(CSprite* p) { return g_TitleTown.GetPlot(p->GetLogic()->m_anWords[kTitleWordLot]); }

void Remove(CSprite* p) { p->AddFlags(kSprRemove); }

void Fade(CSprite* p, int nTransparency) {
  p->m_dwDrawFlags |= kDrawTranslucent;
  // 0 is full strength and 255 is invisible. Without the limits a value of 256 would wrap to 0 in
  // the byte and show the sprite in full.
  p->m_bTransparency = static_cast<BYTE>(std::max(0, std::min(255, nTransparency)));
}

// Frames first..last of the set by the job's percent, hidden while the job has not started.
void FollowJob(CSprite* p, CImageSet* pSet, int nKind) {
  CTitlePlot* lot = LotOf(p);
  // A job that has ended or been replaced by another kind ends the sprite, so nobody else needs to
  // remove it.
  if (!lot || !lot->m_Job.IsSet() || lot->m_Job.m_nKind != nKind) {
    Remove(p);
    return;
  }
  // Missing pictures only hide the sprite; it lives on until the job ends.
  if (!pSet || pSet->IsEmpty() || !lot->m_Job.m_bStarted) {
    p->m_dwDrawFlags |= kDrawHidden;
    return;
  }
  p->m_dwDrawFlags &= ~kDrawHidden;
  // The last picture is reached at 95 percent, a little before the job ends. With frames 1 to 20,
  // 47 percent gives about frame 10.
  p->SetImageSetPtr(pSet, Lerp(0, 95, pSet->GetFirst(), pSet->GetLast(), lot->m_Job.Percent()));
}

int ConstructLogic(CSprite* p) {
  CTitlePlot* lot = LotOf(p);
  // The argument is read before the job's kind is known. If the job is another one, FollowJob
  // removes the sprite before it uses the set.
  FollowJob(p, lot ? g_TitleTown.Map().GetConstructImages(lot->m_Job.m_nArgument) : nullptr, kTitleJobConstruct);
  return 1;
}

int DemolishLogic(CSprite* p) {
  CTitlePlot* lot = LotOf(p);
  CSpriteLogic* l = p->GetLogic();
  // The state change makes the explosion start once, at the first step, even if the job has not
  // started yet.
  if (lot && l->m_nState == kStateFirst) {
    l->m_nState = kRun;
    AddTitleLotSprite(kTitleGroupExplo, lot->m_nX, lot->m_nY - 32, 38, "TitleHouseDemolishExploLogic", lot->m_nIndex, 0);
  }
  if (!lot || !lot->m_Job.IsSet() || lot->m_Job.m_nKind != kTitleJobDemolish) {
    Remove(p);
    return 1;
  }
  // The play town's frames: rubble and the shared dust cloud.
  if (lot->m_Job.m_bStarted &&
      SetDemolitionFrame(p, g_TitleTown.Map(), lot->m_House.m_nModel, lot->GetCategory(), lot->m_Job.Percent()))
    p->m_dwDrawFlags &= ~kDrawHidden;
  else
    p->m_dwDrawFlags |= kDrawHidden;
  return 1;
}

int DemolishExploLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  CTitlePlot* lot = LotOf(p);
  int* w = l->m_anWords;
  if (l->m_nState == kStateFirst) {
    // The blast belongs to the beginning of the job: if more than 10 percent is already done,
    // there is neither picture nor sound.
    if (!lot || lot->m_Job.Percent() > 10 || !p->SetImageSetFirst("GAME_HOUSES_EXPLO")) {
      Remove(p);
      return 1;
    }
    PlaySoundKey("TITLE_DEMOLISHEXPLO");
    w[kWStart] = Now();
    w[kWEnd] = Now() + 1000;
    w[kWFrame] = 0;
    l->m_nState = kRun;
  }
  CImageSet* pSet = p->GetImageSet();
  if (Now() >= w[kWEnd] || !pSet) {
    Remove(p);
    return 1;
  }
  // The lot is redrawn once, at the first step 300 ms or more into the blast; the flag in kWFrame
  // stops the later steps from doing it again.
  if (!w[kWFrame] && Now() - w[kWStart] >= 300 && lot) {
    w[kWFrame] = 1;
    g_TitleTown.RedrawLot(*lot);
  }
  p->SetFrame(Lerp(w[kWStart], w[kWEnd], pSet->GetFirst(), pSet->GetLast(), Now()));
  return 1;
}

int LandscapeLogic(CSprite* p) {
  // The pictures depend on the house model and its owner, so they are looked up again at each
  // step.
  CTitlePlot* lot = LotOf(p);
  FollowJob(p, lot ? g_TitleTown.Map().GetLandscapeImages(lot->m_House.m_nModel, lot->m_House.m_nOwner) : nullptr,
            kTitleJobLandscape);
  return 1;
}

// The icons' pop-up: frames 1..20 over 300 ms, then back to the resting frame over 125 ms; true
// when it has come to rest (the state is then kRest).
bool PopUp(CSprite* p, const char* pszSet, int nRestFrame) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  if (l->m_nState == kStateFirst) {
    // The set's name is used only in this first step. Callers may pass another name later without
    // changing the icon.
    if (!p->SetImageSet(pszSet, 1)) {
      Remove(p);
      return false;
    }
    w[kWStart] = Now(), w[kWEnd] = Now() + 300, l->m_nState = kRun;
  }
  if (l->m_nState == kRun) {
    p->SetFrame(Lerp(w[kWStart], w[kWEnd], 1, 20, Now()));
    // Both times are set anew from now, because the settling below measures its 125 ms with the
    // same two words.
    if (Now() >= w[kWEnd]) w[kWStart] = Now(), w[kWEnd] = Now() + 125, l->m_nState = kSettle;
    return false;
  }
  // Runs backwards from frame 19: with a resting frame of 10, the half-way point shows about frame
  // 14.
  p->SetFrame(Lerp(w[kWStart], w[kWEnd], 19, nRestFrame, Now()));
  if (Now() < w[kWEnd]) return false;
  l->m_nState = kRest;
  return true;
}

// The for-sale sign: pops up and stays while the lot is for sale, then fades out.
int StateLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  CTitlePlot* lot = LotOf(p);
  int* w = l->m_anWords;
  if (!lot) {
    Remove(p);
    return 1;
  }
  switch (l->m_nState) {
    case kStateFirst:
    case kRun:
    case kSettle:
      // The colour follows the owner at the first step and stays, since PopUp ignores the name
      // afterwards. Its result is not needed here because it sets kRest itself.
      PopUp(p, lot->IsPlayers() ? "GAME_HOUSES_ICONS_FORSALE_BLUE" : "GAME_HOUSES_ICONS_FORSALE_RED", 12);
      break;
    case kRest:
      if (lot->m_nState != kTitleLotForSale) w[kWStart] = Now(), w[kWEnd] = Now() + 250, l->m_nState = kLeave;
      break;
    case kLeave:
      Fade(p, Lerp(w[kWStart], w[kWEnd], 0, 255, Now()));
      if (Now() >= w[kWEnd]) {
        // The lot's slot is cleared only if it still holds this sprite; a newer sign may have
        // taken it during the fade.
        if (lot->m_Sprites.nState == p->GetKey()) lot->m_Sprites.nState = -1;
        Remove(p);
      }
      break;
    default: break;
  }
  return 1;
}

// Rent and sold icons: frames 1..20 over 300 ms, 19..10 over 125 ms, a rest, then up and away.
int IconLogic(CSprite* p, const char* pszSet) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  switch (l->m_nState) {
    case kStateFirst:
    case kRun:
    case kSettle:
      // The sleep is the icon's rest: the next step, which sets up the leaving, comes 500 ms
      // later.
      if (PopUp(p, pszSet, 10)) l->m_nSleep = 500;
      break;
    case kRest:
      w[kWStart] = Now(), w[kWEnd] = Now() + 450, w[kWY] = p->m_nY, l->m_nState = kLeave;
      break;
    case kLeave:
      Fade(p, Lerp(w[kWStart], w[kWEnd], 0, 255, Now()));
      // Counted from the stored height and not from the last one, so frame times do not matter: an
      // icon at 200 is at 185 after 225 ms and at 170 at the end.
      p->m_nY = Lerp(w[kWStart], w[kWEnd], w[kWY], w[kWY] - 30, Now());
      if (Now() >= w[kWEnd]) Remove(p);
      break;
    default: break;
  }
  return 1;
}

int CollectRentLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  // Drawn once and kept. A new draw at each step could not change the icon, but the word keeps the
  // name the same throughout.
  if (l->m_nState == kStateFirst) l->m_anWords[kWFrame] = RandomChance(50);
  return IconLogic(p, l->m_anWords[kWFrame] ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD" : "GAME_HOUSES_ICONS_COLLECTRENT");
}

int SoldLogic(CSprite* p) { return IconLogic(p, "GAME_HOUSES_ICONS_SOLD"); }

// The worker truck along the lot's path at 0.25 px/ms (0.35 for a fast job).
int TruckLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  CTitlePlot* lot = LotOf(p);
  int* w = l->m_anWords;
  // A path needs at least one point. With exactly one there is no leg to drive, and the truck
  // arrives at its first step.
  if (!lot || lot->m_nPathCount < 1) {
    Remove(p);
    return 1;
  }
  if (l->m_nState == kStateFirst) {
    p->SetImageSet("GAME_HOUSES_ICONS_DRIVE", lot->m_Job.m_bFast ? 2 : 1);
    p->m_rcClip = kTruckClip;
    w[kWStart] = w[kWFrame] = Now();
    l->m_nState = kRun;
  }
  const double speed = lot->m_Job.m_bFast ? 0.35 : 0.25;
  // The distance is worked out from the start each time, so uneven frames add no error. After 2000
  // ms at 0.25 it is 500; with legs of 300 and 400 the first leg takes 300 off, and the remaining
  // 200 put the truck half-way along the second.
  double d = (Now() - w[kWStart]) * speed;
  // A fading copy every 20 ms.
  if (Now() - w[kWFrame] >= 20) {
    w[kWFrame] = Now();
    AddTruckTrail(p, Now(), kTruckClip);
  }
  for (int i = 1; i < lot->m_nPathCount; ++i) {
    const double x0 = lot->m_anPath[i - 1][0], y0 = lot->m_anPath[i - 1][1];
    const double x1 = lot->m_anPath[i][0], y1 = lot->m_anPath[i][1];
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Two equal points give a leg of length 0, which is skipped because the position below divides
    // by the length.
    if (d <= len && len > 0) {
      p->m_nX = static_cast<int>(x0 + (x1 - x0) * d / len);
      p->m_nY = static_cast<int>(y0 + (y1 - y0) * d / len);
      return 1;
    }
    d -= len;
  }
  // Reached only when the distance exceeds all legs. The lot is told once, as the sprite is
  // removed straight after.
  lot->OnTruckArrived();
  Remove(p);
  return 1;
}

int FireworkLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == kStateFirst) {
    static const char* const kColours[] = {"GAME_PARTICLES_FIREWORKS_RED", "GAME_PARTICLES_FIREWORKS_PURPLE",
                                           "GAME_PARTICLES_FIREWORKS_YELLOW"};
    // Either a missing picture set or a missing animation ends the firework before its sound is
    // played.
    if (!p->SetImageSetFirst(kColours[RandomRange(0, 2)]) || !p->SetAnimation("GAME_FORWARD100", false)) {
      Remove(p);
      return 1;
    }
    PlayHouseSoundFireworkExplode();
    l->m_nState = kRun;
    return 1;
  }
  CImageSet* pSet = p->GetImageSet();
  // There is no clock here: the animation moves the frame, and reaching the last one ends the
  // sprite.
  if (!pSet || p->GetFrameIndex() >= pSet->GetLast()) Remove(p);
  return 1;
}

// Stars: over 600 ms the frames run through while the sprite rises and fades.
int Particle(CSprite* p, const char* pszSet, int nRiseLow, int nRiseHigh) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  if (l->m_nState == kStateFirst) {
    if (!p->SetImageSetFirst(pszSet)) {
      Remove(p);
      return 1;
    }
    // The starting point is stored because each later position is worked out from it; moving on
    // from the current position would add the whole way again at every step.
    w[kWStart] = Now(), w[kWEnd] = Now() + 600, w[kWX] = p->m_nX, w[kWY] = p->m_nY;
    w[kWDx] = RandomRange(-25, 25), w[kWDy] = RandomRange(nRiseLow, nRiseHigh);
    l->m_nState = kRun;
  }
  CImageSet* pSet = p->GetImageSet();
  if (Now() >= w[kWEnd] || !pSet) {
    Remove(p);
    return 1;
  }
  p->SetFrame(Lerp(w[kWStart], w[kWEnd], pSet->GetFirst(), pSet->GetLast(), Now()));
  Fade(p, Lerp(w[kWStart], w[kWEnd], 0, 255, Now()));
  p->m_nX = Lerp(w[kWStart], w[kWEnd], w[kWX], w[kWX] + w[kWDx], Now());
  p->m_nY = Lerp(w[kWStart], w[kWEnd], w[kWY], w[kWY] + w[kWDy], Now());
  return 1;
}

int StarLogic(CSprite* p) {
  char name[40];
  // content-keys: image "GAME_PARTICLES_STARS_STAR0%i" 1..2
  std::snprintf(name, sizeof name, "GAME_PARTICLES_STARS_STAR0%i", RandomRange(1, 2));
  // A name is drawn at every step, but Particle uses only the first, so a star keeps its picture.
  // The negative range makes it rise by 35 to 85 pixels.
  return Particle(p, name, -85, -35);
}

// A glow over the house: in over 500 ms, 1500 ms at full strength, out over 500 ms.
int Glow(CSprite* p, CImageSet* pSet, const RECT* pClip) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  if (l->m_nState == kStateFirst) {
    if (!pSet || pSet->IsEmpty()) {
      Remove(p);
      return 1;
    }
    p->SetImageSetPtr(pSet, pSet->GetFirst());
    if (pClip) p->m_rcClip = *pClip;
    w[kWStart] = Now();
    l->m_nState = kRun;
  }
  // One start time serves all three phases, so no state change is needed between them.
  const int t = Now() - w[kWStart];
  if (t >= 2500) {
    Remove(p);
    return 1;
  }
  // At 250 ms the glow is about half visible, from 500 to 2000 it is at full strength, and at 2250
  // it is about half gone.
  Fade(p, t < 500 ? Lerp(0, 500, 255, 0, t) : t < 2000 ? 0 : Lerp(2000, 2500, 0, 255, t));
  return 1;
}

int GlowLogic(CSprite* p) {
  CTitlePlot* lot = LotOf(p);
  char name[96];
  if (lot) std::snprintf(name, sizeof name, "%s_HOUSE%i_UPGRADE", g_TitleTown.Map().GetModelsKey(), lot->m_House.m_nModel);
  CKilnGame* e = g_KilnSeam.GetEngine();
  // The name is filled in only when there is a lot, so the lot is tested before Find reads it. A
  // null set makes Glow remove the sprite at its first step.
  return Glow(p, lot && e && e->GetImageSets() ? e->GetImageSets()->Find(name) : nullptr, nullptr);
}

int LandscapeGlowLogic(CSprite* p) {
  CTitlePlot* lot = LotOf(p);
  char name[96];
  if (lot) std::snprintf(name, sizeof name, "%s_HOUSE%i_LANDSCAPEGLOW", g_TitleTown.Map().GetPrefix(), lot->m_House.m_nModel);
  CKilnGame* e = g_KilnSeam.GetEngine();
  // Unlike the upgrade glow, this one is kept within a clip rectangle.
  return Glow(p, lot && e && e->GetImageSets() ? e->GetImageSets()->Find(name) : nullptr, &kGlowClip);
}

// The building's own motion; shown again with the new model's pictures when the lot changes.
int AniLogic(CSprite* p) {
  CTitlePlot* lot = LotOf(p);
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  if (!lot) {
    Remove(p);
    return 1;
  }
  if (l->m_nState == kStateFirst) {
    // No model has been shown yet; -1 makes the test below load the pictures in this same step.
    w[kWFrame] = -1;
    l->m_nState = kRun;
  }
  const int m = lot->m_House.m_nModel;
  if (m != w[kWFrame]) {
    w[kWFrame] = m;
    CImageSet* pSet = g_TitleTown.Map().GetAniImages(m);
    p->SetImageSetPtr(pSet, pSet ? pSet->GetFirst() : 0);
    char name[40];
    // content-keys: anim "GAME_HOUSES_HOUSE%i" 0..44
    std::snprintf(name, sizeof name, "GAME_HOUSES_HOUSE%i", m);
    // Without pictures or an animation for the new model the player is emptied, or it would go on
    // with the old model's motion.
    if (!pSet || !p->SetAnimation(name, false)) p->GetPlayer().SetAnimation(nullptr);
  }
  const CTitleTimer& job = lot->m_Job;
  // A building job hides the motion as soon as it is set, a demolition only once it has started,
  // so the house stays alive until then.
  const bool bHide = !p->GetImageSet() || (job.IsSet() && job.m_nKind == kTitleJobConstruct) ||
                     (job.m_bStarted && job.m_nKind == kTitleJobDemolish);
  if (bHide)
    p->m_dwDrawFlags |= kDrawHidden;
  else
    p->m_dwDrawFlags &= ~kDrawHidden;
  // Advanced even while hidden, so the motion has moved on when it is shown again.
  p->GetPlayer().Advance(g_dwFrameMs);
  return 1;
}

}  // namespace

CSprite* AddTitleLotSprite(int nGroup, int x, int y, int nDepth, const char* pszLogic, int nLot, int nDelayMs) {
  CKilnGame* e = g_KilnSeam.GetEngine();
  CSpriteMgr* m = e && e->IsValid() ? e->GetSpriteMgr() : nullptr;
  CSprite* p = m ? m->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  // A sprite without a behaviour has no words to fill and is returned as it is, with neither lot
  // nor delay.
  if (!p || !p->GetLogic()) return p;
  p->GetLogic()->m_anWords[kTitleWordLot] = nLot;
  // The lot is written before the first step can run, so even a delay of 0 finds it in place.
  p->GetLogic()->m_nSleep = nDelayMs;
  return p;
}

bool RegisterTitleLotLogics(CLogicRegistry* r) {
  // The chain stops at the first failure and returns false; the behaviours registered before it
  // stay registered. The names must match those given to AddTitleLotSprite letter for letter.
  return r && r->Register(ConstructLogic, "TitleHouseConstructLogic", 0) &&
         r->Register(DemolishLogic, "TitleHouseDemolishLogic", 0) &&
         r->Register(DemolishExploLogic, "TitleHouseDemolishExploLogic", 0) &&
         r->Register(StateLogic, "TitleHouseStateLogic", 0) &&
         r->Register(LandscapeLogic, "TitleHouseLandscapeLogic", 0) && r->Register(AniLogic, "TitleHouseAniLogic", 0) &&
         r->Register(TruckLogic, "TitlePlotHardhatDriveLogic", 0) &&
         r->Register(CollectRentLogic, "TitlePlotCollectRentAniLogic", 0) &&
         r->Register(SoldLogic, "TitlePlotSoldAniLogic", 0) && r->Register(FireworkLogic, "TitlePlotFireworkLogic", 0) &&
         r->Register(StarLogic, "TitlePlotStarLogic", 0) &&
         r->Register(GlowLogic, "TitlePlotGlowLogic", 0) &&
         r->Register(LandscapeGlowLogic, "TitlePlotLandscapeGlowLogic", 0);
}
