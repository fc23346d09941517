/*
 * Sends a job's trucks from their start point to the lot and starts the job when the first one
 * gets there. LaunchWorkerTrucks takes the count, spacing and sound from PlanWorkerTrucks and adds
 * one sleeping sprite per truck. PlotHardhatDriveLogic then drives each sprite: it builds the path
 * on setting off, follows it by the game clock and leaves fading copies behind. What a truck must
 * remember between calls lies in its behaviour words, with the path held in slot 0.
 */
#include "game/town/sprites/trucks.h"

#include "engine/sprite/fenpath.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/sprites/launchers.h"
#include "game/town/plothost.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"

namespace {

enum { kTruckSetOff = 38005, kTruckDriving = 38006 };
// The truck is cut off above y 35, while its trail copies may draw up to the top edge.
constexpr RECT kPlayClip = {0, 35, 1023, 635};
constexpr RECT kTrailClip = {0, 0, 1023, 635};

// The fast flag changes the picture for farm and ordinary jobs; the three response jobs have one
// frame each, fast or not.
int TruckFrame(const CHouseJob& job) {
  switch (job.m_nType) {
    case kJobUpgradeFarm:
    case kJobHarvest: return job.m_bFast ? 7 : 6;
    case kJobMedic: return 5;
    case kJobUtilityTruck: return 4;
    case kJobWaterTruck: return 3;
    default: return job.m_bFast ? 2 : 1;
  }
}

// The sprite keeps the lot's index and not a pointer, so the lot is looked up afresh on each call
// and may come back null.
CPlot* LotOf(CSprite* p) { return g_PlotMgr.GetPlot(p->GetLogic()->m_anWords[kHouseWordPlot]); }

}  // namespace

std::unique_ptr<CFenKeyPath> BuildTruckPath(int nNowMs, const int* pX, const int* pY, int nPoints, bool bFast,
                                            bool bBlacksmith) {
  if (!pX || !pY || nPoints <= 0) return nullptr;
  auto path = std::make_unique<CFenKeyPath>();
  if (!path->Init(nNowMs, 0, false, 100)) return nullptr;
  // The blacksmith's speed outranks the fast one, but a fast job still gains the steps below on
  // top of it.
  float fSpeed = bBlacksmith ? kTruckSpeedBlacksmith : bFast ? kTruckSpeedFast : kTruckSpeed;
  // The step shrinks as the path gets longer, from 0.05 at 1 point to 0.01 at 16.
  const float fStep = LerpF(1, 16, 0.05f, 0.01f, static_cast<float>(nPoints));
  path->AddPoint(0, pX[0], pY[0]);
  for (int i = 1; i < nPoints && i < 100; ++i) {
    // A point on top of the one before adds no leg.
    path->AddPointAtSpeed(fSpeed, pX[i], pY[i]);
    // Raised after the leg is added, so the first leg runs at the base speed. With 16 points a
    // fast truck starts at 0.40 and reaches 0.45 on its sixth leg.
    if (bFast && i <= 5) fSpeed += fStep;
  }
  return path;
}

CTruckPlan PlanWorkerTrucks(int nJob, int nWorkers) {
  CTruckPlan plan;
  const bool bResponse = nJob == kJobWaterTruck || nJob == kJobUtilityTruck || nJob == kJobMedic;
  plan.nTrucks = bResponse ? 1 : nWorkers;
  // More trucks leave closer together. Ten workers give a gap of 200, so the last truck sets off
  // 250 + 9 * 200 = 2050 ms after the launch.
  plan.nGapMs = Lerp(1, 10, 400, 200, plan.nTrucks);
  plan.pszSound = nJob == kJobWaterTruck     ? "GAME_JOBWATERDRIVESTART"
                  : nJob == kJobUtilityTruck ? "GAME_JOBUTILITYCODRIVESTART"
                  : nJob == kJobMedic   ? "GAME_JOBMEDICDRIVESTART"
                                        : "GAME_JOBDRIVESTART";
  return plan;
}

bool LaunchWorkerTrucks(int nPlot) {
  CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (!lot || !lot->HasJob() || !mgr) return false;
  const CTruckPlan plan = PlanWorkerTrucks(lot->m_Job.m_nType, lot->m_Job.m_nWorkers);
  for (int i = 0; i < plan.nTrucks; ++i) {
    CSprite* p = mgr->AddSpriteByLogicName(kTruckGroup, 0, 0, 1, "PlotHardhatDriveLogic", 0);
    if (!p) return false;
    p->GetLogic()->m_anWords[kHouseWordPlot] = nPlot;
    p->GetLogic()->m_anWords[kTruckWordFirst] = i == 0;
    // The sleep spaces the trucks out; each path is timed from the clock at which its truck wakes,
    // not from the launch.
    p->GetLogic()->m_nSleep = plan.DelayMs(i);
  }
  PlaySoundKey(plan.pszSound);
  return true;
}

bool OnTruckArrived(CPlot& lot) {
  if (!lot.HasJob()) return false;
  // A job already running is left alone, so its start sound and redraw are not repeated.
  if (lot.m_Job.m_bActive) return true;
  lot.m_Job.m_bActive = true;
  PlaySoundKey("GAME_HOUSE_JOBSTART");
  SetJobSoundVolume(lot.m_nIndex, 100);
  // The building site replaces the empty lot in the backdrop.
  if (lot.m_Job.m_nType == kJobConstruct) GetTownHost()->DrawPlot(lot.m_nIndex);
  return true;
}

int PlotHardhatDriveLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  // Handled before the lot is looked up, so the path is released even when the lot no longer
  // exists.
  if (l->m_nState == kStateRemove) {
    l->m_pSlots[0].reset();
    return 1;
  }
  CPlot* lot = LotOf(p);
  if (!lot) {
    p->AddFlags(kSprRemove);
    return 0;
  }
  const int now = static_cast<int>(g_dwGameClock);
  if (l->m_nState == kStateFirst) {
    // Asks for the closing call with kStateRemove, which frees the path in slot 0.
    p->AddFlags(kSprRemoveCall);
    p->m_nX = 191;
    p->m_nY = 616;
    p->m_rcClip = kPlayClip;
    l->m_nState = kTruckSetOff;
  }
  // The states follow on within one call: a waking truck is placed, gets its path and takes its
  // first position at once.
  if (l->m_nState == kTruckSetOff) {
    p->SetImageSet("GAME_HOUSES_ICONS_DRIVE", TruckFrame(lot->m_Job));
    l->m_anWords[kTruckWordTrail] = 100;
    l->m_anWords[kLwStart] = now;
    l->m_anWords[kLwEnd] = now + 1000;
    auto path = BuildTruckPath(now, lot->m_anPathX, lot->m_anPathY, lot->m_nPathCount, lot->m_Job.m_bFast,
                               g_PlotMgr.HasBlacksmith());
    // Without a path the state stays kTruckSetOff, so the next call tries again.
    if (!path) return 1;
    l->HoldInSlot(0, std::move(path));
    l->m_nState = kTruckDriving;
  }
  if (l->m_nState != kTruckDriving) return 1;
  CFenKeyPath* path = l->HeldInSlot<CFenKeyPath>(0);
  if (!path) return 1;
  double x = p->m_nX, y = p->m_nY;
  path->GetPos(static_cast<double>(now), x, y);
  if (path->HasEnded()) {
    // Each truck counts as arrived, but just the one marked first starts the job and the splash.
    ++lot->m_Job.m_nArrivedTrucks;
    PlaySoundKey("GAME_JOBWORKERARRIVE");
    if (l->m_anWords[kTruckWordFirst]) {
      OnTruckArrived(*lot);
      AnimateSplash(lot->m_nIndex);
    }
    p->AddFlags(kSprRemove);
    return 1;
  }
  p->m_nX = FenPathToInt(x);
  p->m_nY = FenPathToInt(y);
  // CountDown works on a DWORD and the words are ints, so the value is copied out and then stored
  // back for the next call.
  DWORD dwTrail = static_cast<DWORD>(l->m_anWords[kTruckWordTrail]);
  if (CountDown(dwTrail, 20)) AddTruckTrail(p, now, kTrailClip);
  l->m_anWords[kTruckWordTrail] = static_cast<int>(dwTrail);
  return 1;
}

void AddTruckTrail(CSprite* p, int nNow, const RECT& rcClip) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* t = mgr ? mgr->AddSpriteByLogicName(kTrailGroup, p->m_nX, p->m_nY, p->GetDepth(), "AlphaTrailLogic", 0)
                   : nullptr;
  if (!t) return;
  t->m_dwDrawFlags |= kDrawHidden;
  t->SetImageSetPtr(p->GetImageSet(), p->GetFrameIndex());
  t->GetLogic()->m_anWords[kLwStart] = nNow;
  t->GetLogic()->m_anWords[kLwEnd] = nNow + 125;
  // Set by hand so that the trail logic starts from the picture and times given here and not from
  // kStateFirst.
  t->GetLogic()->m_nState = kStateIdle;
  t->m_rcClip = rcClip;
}
