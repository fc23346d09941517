// The house behaviours of work in progress: the job meter and its bar, the bought-parts count, the
// part or paint being revealed, the workers, and the construction, restoration, landscaping and
// demolition frames.
#include <algorithm>
#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/sprite/spritemgr.h"
#include "game/town/housemodel.h"
#include "game/town/plothost.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/housework.h"
#include "game/town/sprites/townmap.h"
#include "game/util/spritegroups.h"

using namespace townfx;

namespace {

// Drives the sprites that show a job on a plot, reading the job's type, activity and percentage
// afresh on each call. The meter creates its bar and the two are linked by key; the bar follows
// the meter's height and removes itself when the meter goes. Progress runs frames along a job for
// construction, restoration and landscaping, while Reveal uncovers a single frame for upgrade
// parts and paint. Demolition starts a blast and holds its own frames back until the blast has had
// the backdrop redrawn.
constexpr int kWordAnchorY = 21;
// One word serves three sprites, each with its own kind of partner. It is a key, so the partner
// must be looked up and may be gone.
constexpr int kWordLinkKey = 22;  // the job meter's bar, the bar's meter, the demolition's blast
// The finished garden standing over a paint job. Progress would ignore this state, so
// HouseLandscapeLogic has to leave it by itself.
enum { kLandscapePainting = 38011 };

// One set serves both meter and bar, as frames 1 and 2. A job type without a case gives null.
const char* MeterSet(int nJob) {
  switch (nJob) {
    case kJobRepair: return "GAME_HOUSES_METERS_REPAIR";
    case kJobUpgrade:
    case kJobUpgradeFarm: return "GAME_HOUSES_METERS_UPGRADE";
    case kJobConstruct: return "GAME_HOUSES_METERS_CONSTRUCT";
    case kJobDemolish: return "GAME_HOUSES_METERS_DEMOLISH";
    case kJobInspect: return "GAME_HOUSES_METERS_INSPECT";
    case kJobPaint: return "GAME_HOUSES_METERS_PAINT";
    case kJobLandscape: return "GAME_HOUSES_METERS_LANDSCAPE";
    case kJobCleanPark: return "GAME_HOUSES_METERS_CLEAN";
    case kJobAssignWorker: return "GAME_HOUSES_METERS_ASSIGN";
    case kJobRestore: return "GAME_HOUSES_METERS_RESTORE";
    case kJobWaterTruck: return "GAME_HOUSES_METERS_WATER";
    case kJobUtilityTruck: return "GAME_HOUSES_METERS_UTILITYCO";
    case kJobMedic: return "GAME_HOUSES_METERS_MEDIC";
    case kJobHarvest: return "GAME_HOUSES_METERS_HARVEST";
    default: return nullptr;
  }
}

// The meter stands over the picture of the model shown, but never under the top bar.
int MeterY(const CPlot& lot, int nAnchorY) {
  // The height follows what stands on the plot during the job: the model being built, which
  // construction keeps in m_nArgument, or bare ground (0) for a demolition.
  int nModel = lot.m_House.m_nModel;
  if (lot.m_Job.m_nType == kJobConstruct) nModel = lot.m_Job.m_nArgument;
  if (lot.m_Job.m_nType == kJobDemolish) nModel = 0;
  int nOffset = 0;
  if (nModel == 0) {
    nOffset = 32;
  } else if (nModel == 2 || nModel == 6) {
    nOffset = 25;
  } else {
    int w = 0, h = 0, off = 0;
    GetModelBox(nModel, &w, &h, &off);
    // With a box 120 high the offset is 65, so an anchor at 100 gives 35. The margin then pushes
    // the meter down to 45, or leaves it at 35 in game mode 1.
    nOffset = h - 55;
  }
  const int y = nAnchorY - nOffset;
  const int nMargin = g_nGameMode == 1 ? 25 : 45;
  return y + std::max(0, nMargin - y);
}

// The condition for appearing is stricter than the one for staying: an active job is needed to
// start, while MeterShown keeps the meter for as long as there is a job at all.
bool MeterShows(const CPlot& lot) { return IsJobActive(lot) && !IsPayoutCycle(lot.m_Job.m_nType); }

// What the meter and its bar do once shown: a payout cycle hides them at once, the job's end fades
// them out.
void MeterShown(CSprite* p, const CPlot& lot) {
  // Tested before HasJob, because a payout cycle may itself count as a job and would otherwise
  // keep the meter up.
  if (IsPayoutCycle(lot.m_Job.m_nType)) {
    Hide(p);
    State(p) = kHouseWaiting;
  } else if (!lot.HasJob()) {
    StartFadeOut(p, 250);
  } else {
    Show(p);
  }
}

// The overlays that show a run of frames along a job of one type.
int Progress(CSprite* p, int nJob, CImageSet* (*pfnSet)(const CPlot&)) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  FirstWaitHidden(p);
  if (State(p) == kHouseWaiting) {
    Hide(p);
    // Stays waiting until the job is active and its pictures are there; a missing set is asked for
    // again on the next call.
    if (!IsActiveJob(*lot, nJob)) return 1;
    CImageSet* pSet = pfnSet(*lot);
    if (!pSet) return 1;
    p->SetImageSetPtr(pSet, pSet->GetFirst());
    // Falls through on purpose, so the right frame shows in the same call.
    State(p) = kStateIdle;
  }
  if (State(p) != kStateIdle) return 1;
  // A sprite that has lost its image set also goes back to waiting, where it fetches the set anew.
  if (!IsActiveJob(*lot, nJob) || !p->GetImageSet()) {
    Hide(p);
    State(p) = kHouseWaiting;
    return 1;
  }
  p->SetFrame(ProgressFrame(p->GetImageSet(), lot->m_Job.GetPercent()));
  Show(p);
  return 1;
}

// An overlay uncovered from its left edge as the job runs.
struct RevealKind {
  // Asked in this order, each only if the one before gave something: pfnSet may rely on the job
  // running, and pfnIndex on there being a set.
  bool (*pfnRuns)(const CPlot&);
  CImageSet* (*pfnSet)(const CPlot&);
  int (*pfnIndex)(const CPlot&);
};

// Takes everything from the plot on each call, so a job that ends or changes its part needs no
// step of its own: without a frame to show, the sprite hides and waits.
int Reveal(CSprite* p, const RevealKind& k) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  FirstWaitHidden(p);
  CImageSet* pSet = k.pfnRuns(*lot) ? k.pfnSet(*lot) : nullptr;
  const int nIndex = pSet ? k.pfnIndex(*lot) : 0;
  CImageFrame* pFrame = pSet ? pSet->GetFrame(nIndex) : nullptr;
  if (!pFrame) {
    Hide(p);
    State(p) = kHouseWaiting;
    return 1;
  }
  // The picture is set again only when it differs from the one shown.
  if (State(p) == kHouseWaiting || p->GetImageSet() != pSet || p->GetFrameIndex() != nIndex) {
    p->SetImageSetPtr(pSet, nIndex);
    State(p) = kStateIdle;
  }
  // The uncovered part reaches the frame's right edge at 97 %.
  const int nRight = p->m_nX + Lerp(0, 97, 0, pFrame->GetWidth(), lot->m_Job.GetPercent()) - pFrame->GetHotX();
  // For a frame 100 wide with hot spot 50 at x 300, the clip ends at 250 for 0 per cent, which
  // shows nothing, and at 350, the full width, for 97.
  p->m_rcClip = {0, 35, nRight, 767};
  Show(p);
  return 1;
}

// A model without demolition pictures of its own comes down as the bungalow does.
CImageSet* DemolishImages(int nModel) {
  CImageSet* pSet = g_TownMap.GetDemolishImages(nModel);
  return pSet ? pSet : g_TownMap.GetDemolishImages(1);
}

}  // namespace

// The first call makes the bar and ties the two together; after that the meter waits for a job,
// fades in and leaves the rest to MeterShown.
int HouseJobLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    // The starting height is kept because m_nY is overwritten. Working from m_nY again would take
    // the offset off twice: 300 becomes 268 on bare ground, then 236.
    Word(p, kWordAnchorY) = p->m_nY;
    p->m_nY = MeterY(*lot, Word(p, kWordAnchorY));
    Hide(p);
    Word(p, kWordLinkKey) = kNoSpriteKey;
    if (CSpriteMgr* mgr = GetGameSpriteMgr()) {
      if (CSprite* bar = mgr->AddSpriteByLogicName(kJobBarGroup, p->m_nX, p->m_nY, 102, "HouseJobBarLogic", 0)) {
        // The bar finds its plot and its meter through these words, so both must be filled before
        // it can do anything.
        Word(bar, kHouseWordPlot) = Word(p, kHouseWordPlot);
        Word(bar, kWordLinkKey) = p->GetKey();
        Word(p, kWordLinkKey) = bar->GetKey();
      }
    }
    State(p) = kHouseWaiting;
  }
  if (StepFades(p, kHouseWaiting)) return 1;
  if (State(p) == kHouseWaiting) {
    Hide(p);
    if (!MeterShows(*lot)) return 1;
    p->SetImageSet(MeterSet(lot->m_Job.m_nType), 1);
    // Worked out again for each job, since the job's type and the model decide the height.
    p->m_nY = MeterY(*lot, Word(p, kWordAnchorY));
    StartFadeIn(p, 250);
    return 1;
  }
  if (State(p) == kStateIdle) MeterShown(p, *lot);
  return 1;
}

// Looks for the meter before the plot, so a bar whose meter has gone is removed whether or not the
// plot is still found.
int HouseJobBarLogic(CSprite* p) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* parent = mgr ? mgr->FindByKey(Word(p, kWordLinkKey)) : nullptr;
  CPlot* lot = LotOf(p);
  if (!parent || parent->HasFlags(kSprRemove)) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    Hide(p);
    State(p) = kHouseWaiting;
  }
  // Follows the meter, whose height changes from job to job.
  p->m_nY = parent->m_nY + 8;
  // A 100-pixel bar centred on x fills from the left.
  p->m_rcClip = {0, 0, p->m_nX + lot->m_Job.GetPercent() - 50, 768};
  if (StepFades(p, kHouseWaiting)) return 1;
  if (State(p) == kHouseWaiting) {
    Hide(p);
    if (!MeterShows(*lot)) return 1;
    p->SetImageSet(MeterSet(lot->m_Job.m_nType), 2);
    StartFadeIn(p, 250);
    return 1;
  }
  if (State(p) == kStateIdle) MeterShown(p, *lot);
  return 1;
}

// The frame index is the number of upgrades itself, so the set needs a frame for each count,
// starting with none.
int HouseUpgradeLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    p->SetImageSetFirst("GAME_HOUSES_ICONS_UPGRADES");
    p->m_nY += 68;
    State(p) = kStateIdle;
  }
  p->SetFrame(lot->m_House.GetNumUpgrades());
  SetShown(p, !IsActiveJob(*lot, kJobDemolish));
  return 1;
}

int HouseUpgradePartLogic(CSprite* p) {
  static const RevealKind k = {
      [](const CPlot& lot) { return IsActiveJob(lot, kJobUpgrade) || IsActiveJob(lot, kJobUpgradeFarm); },
      [](const CPlot& lot) {
        // The job's option picks the set here and also the frame within it, so both have to be
        // numbered alike.
        return g_TownMap.GetUpgradePartImages(lot.m_House.m_nModel, lot.m_Job.m_nOption, lot.m_House.m_nOwner);
      },
      [](const CPlot& lot) { return static_cast<int>(lot.m_Job.m_nOption); }};
  return Reveal(p, k);
}

// The paint chosen for the job is the frame index in the model's paint set.
int HousePaintLogic(CSprite* p) {
  static const RevealKind k = {[](const CPlot& lot) { return IsActiveJob(lot, kJobPaint); },
                               [](const CPlot& lot) { return g_TownMap.GetPaintImages(lot.m_House.m_nModel); },
                               [](const CPlot& lot) { return static_cast<int>(lot.m_Job.m_nArgument); }};
  return Reveal(p, k);
}

// Outside emergency jobs the frame index is the number of trucks that have arrived. A fast job is
// tested first and shows the lightning pictures whatever its type.
int HouseWorkersLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  if (State(p) == kStateFirst) {
    p->m_nX += 50;
    p->m_nY += 62;
    State(p) = kStateIdle;
  }
  const CHouseJob& job = lot->m_Job;
  const bool bFarm = job.m_nType == kJobUpgradeFarm || job.m_nType == kJobHarvest;
  if (job.m_bFast) {
    p->SetImageSet(bFarm ? "GAME_HOUSES_ICONS_FARMERS_LIGHTNING" : "GAME_HOUSES_ICONS_WORKERS_LIGHTNING",
                   job.m_nArrivedTrucks);
  } else if (!IsEmergencyJob(job.m_nType)) {
    p->SetImageSet(bFarm ? "GAME_HOUSES_ICONS_FARMERS" : "GAME_HOUSES_ICONS_WORKERS", job.m_nArrivedTrucks);
  } else if (job.m_bActive) {
    // Starts at frame 3 for the water truck and counts on with the job types, so the emergency
    // types must stay in the order of the frames in this set.
    p->SetImageSet("GAME_HOUSES_ICONS_DRIVE", job.m_nType - kJobWaterTruck + 3);
  } else {
    p->SetImageSet("GAME_HOUSES_ICONS_WORKERS", 0);
  }
  return 1;
}

// Takes the model from the job's argument, as the pictures are of the building to come;
// restoration below uses the model already standing.
int HouseConstructLogic(CSprite* p) {
  return Progress(p, kJobConstruct, [](const CPlot& lot) { return g_TownMap.GetConstructImages(lot.m_Job.m_nArgument); });
}

int HouseRestoreLogic(CSprite* p) {
  return Progress(p, kJobRestore, [](const CPlot& lot) { return g_TownMap.GetRestoreImages(lot.m_House.m_nModel); });
}

int HouseLandscapeLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  auto pictures = [](const CPlot& l) { return g_TownMap.GetLandscapeImages(l.m_House.m_nModel, l.m_House.m_nOwner); };
  // The first state is accepted too, because it is Progress that ends it and this check comes
  // before Progress.
  if (State(p) == kHouseWaiting || State(p) == kStateFirst) {
    const int m = lot->m_House.m_nModel;
    // Painting these two models would cover their garden: the backdrop is drawn without it and
    // the garden stands over the paint.
    if (IsActiveJob(*lot, kJobPaint) && (m == 4 || m == 6) && lot->m_House.m_bLandscaped) {
      // Cleared just for the redraw and put back straight after, so nothing else sees the house
      // without its garden. The condition above guarantees that it was set.
      lot->m_House.m_bLandscaped = false;
      GetTownHost()->DrawPlot(lot->m_nIndex);
      lot->m_House.m_bLandscaped = true;
      // The last landscaping frame serves as the finished garden.
      if (CImageSet* pSet = pictures(*lot); pSet && !pSet->IsEmpty()) p->SetImageSetPtr(pSet, pSet->GetLast());
      p->m_rcClip = kPlayClip;
      Show(p);
      State(p) = kLandscapePainting;
      return 1;
    }
  }
  if (State(p) == kLandscapePainting) {
    // Goes by the job's type alone, so the garden stays up until the paint job is gone. The redraw
    // then puts it back into the backdrop before this sprite hides.
    if (lot->m_Job.m_nType == kJobPaint) return 1;
    GetTownHost()->DrawPlot(lot->m_nIndex);
    Hide(p);
    State(p) = kHouseWaiting;
    return 1;
  }
  return Progress(p, kJobLandscape, pictures);
}

// Starts the blast once per demolition, on leaving the waiting state, then shows the frames that
// match the job's percentage.
int HouseDemolishLogic(CSprite* p) {
  CPlot* lot = LotOf(p);
  if (!lot) return 0;
  // Must be done before FirstWaitHidden ends the first state.
  if (State(p) == kStateFirst) Word(p, kWordLinkKey) = kNoSpriteKey;
  FirstWaitHidden(p);
  const int m = lot->m_House.m_nModel;
  if (State(p) == kHouseWaiting) {
    Hide(p);
    if (!IsActiveJob(*lot, kJobDemolish)) return 1;
    CImageSet* pSet = DemolishImages(m);
    if (!pSet) return 1;
    p->SetImageSetPtr(pSet, pSet->GetFirst());
    CSpriteMgr* mgr = GetGameSpriteMgr();
    if (CSprite* e = mgr ? mgr->AddSpriteByLogicName(kExplosionGroup, p->m_nX, p->m_nY, 38, "HouseDemolishExploLogic", 0)
                         : nullptr) {
      Word(e, kHouseWordPlot) = lot->m_nIndex;
      Word(p, kWordLinkKey) = e->GetKey();
    }
    // Reached without a blast as well; the lookup below then finds none and the frames show at
    // once.
    State(p) = kStateIdle;
  }
  if (State(p) != kStateIdle) return 1;
  if (!IsActiveJob(*lot, kJobDemolish)) {
    Hide(p);
    State(p) = kHouseWaiting;
    return 1;
  }
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* e = mgr ? mgr->FindByKey(Word(p, kWordLinkKey)) : nullptr;
  // The old building stands in the backdrop until the blast has taken it away.
  if (e && !e->HasFlags(kSprRemove) && !Word(e, kExploWordRedrawn)) {
    Hide(p);
    return 1;
  }
  // False means there are no pictures to show, and the sprite is then left as it was.
  if (SetDemolitionFrame(p, g_TownMap, m, lot->GetCategory(), lot->m_Job.GetPercent())) Show(p);
  return 1;
}

// Takes the map as a parameter and touches only the sprite's picture; showing it is up to the
// caller, on true.
bool SetDemolitionFrame(CSprite* p, CTownMap& map, int nModel, int nCategory, int nPercent) {
  CImageSet* pSet = map.GetDemolishImages(nModel);
  if (!pSet) pSet = map.GetDemolishImages(1);
  if (!pSet || pSet->IsEmpty()) return false;
  const bool bRubble = nModel > 1 && nCategory != kCategoryPark;
  // Buildings above model 1 outside the park category end on frame 7, others on the last frame of
  // their set.
  const int nLast = bRubble ? 7 : pSet->GetLast();
  // The last frame is reached at 95 per cent. In a set that starts at frame 1 and ends at 7, 50
  // per cent gives 1 + 6 * 50 / 95, frame 4, which is the shared dust.
  const int nFrame = Lerp(0, 95, pSet->GetFirst(), nLast, nPercent);
  // The bungalow's fourth frame is the dust cloud every building shares.
  if (bRubble && nModel != kModelRefinery && nFrame == 4) {
    // Without the bungalow's set the building falls back on its own fourth frame.
    if (CImageSet* pDust = map.GetDemolishImages(1)) {
      p->SetImageSetPtr(pDust, 4);
      return true;
    }
  }
  p->SetImageSetPtr(pSet, nFrame);
  return true;
}
