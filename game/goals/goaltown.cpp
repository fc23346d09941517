/*
 * Gives the goals a town and player resources to read even when the goal environment has none.
 * Each accessor returns the environment's object if set, else a shared one whose counts are all 0,
 * so callers need no null test.
 */
#include "game/goals/goaltown.h"

#include "game/goals/goalenv.h"

namespace {

// A new pure virtual in CPlotCounts needs an override here too, or s_None no longer compiles.
class CNoPlots : public CPlotCounts {
 public:
  int CountEmptyLots() const override { return 0; }
  int CountNegativeAppeal(bool) const override { return 0; }
  int CountAppealBelow(int, bool) const override { return 0; }
  int CountAppealAtLeast(int, int) const override { return 0; }
  int CountPlayerPrimePlots() const override { return 0; }
  int CountPlayerPrimeModel(int) const override { return 0; }
  int CountPlayerWithParts(int) const override { return 0; }
  int CountPlayerModelUpgraded(int, int) const override { return 0; }
  int CountPlayerCategoryUpgraded(int, int) const override { return 0; }
  int CountPlayerModel(int) const override { return 0; }
  int CountByJob(int) const override { return 0; }
  int CountBusyPlots() const override { return 0; }
  int CountBusyPlotsExceptPayouts() const override { return 0; }
  int CountPlayerLandscapedModel(int) const override { return 0; }
  int CountPlayerLandscaped(int) const override { return 0; }
  int CountPlayerPainted(int, int) const override { return 0; }
  int CountDonated() const override { return 0; }
  int CountRundown() const override { return 0; }
  int GetCycleIncome() const override { return 0; }
};

class CNoRes : public CPlayerResCounts {
 public:
  int GetMoney() const override { return 0; }
  int GetWorkers() const override { return 0; }
  int GetSickWorkers() const override { return 0; }
  int GetFarmers() const override { return 0; }
  int GetSickFarmers() const override { return 0; }
};

}  // namespace

const CPlotCounts& GoalPlots() {
  static const CNoPlots s_None;
  // The pointer is tested on each call, so a town set later is seen by the next call. A reference
  // kept from an earlier call would not follow the change.
  if (g_GoalEnv.pPlots) return *g_GoalEnv.pPlots;
  return s_None;
}

// Works like GoalPlots; without resources, money and workers read as 0.
const CPlayerResCounts& GoalRes() {
  static const CNoRes s_None;
  if (g_GoalEnv.pRes) return *g_GoalEnv.pRes;
  return s_None;
}
