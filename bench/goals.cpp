// A tick of the goal manager: four goals, each with a trigger goal, checked against a town of 24
// lots whose counts walk the lots as the plot manager's do. The reference is one walk of the lots
// per goal and trigger with the standard library over plain records (none of the game's code), the
// least a check that recounts the town can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>

#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/town/plotcounts.h"

namespace {

// Times one update of the global goal manager against a fixed town of 24 of these records.
// CBenchTown answers the count and resource queries by walking its lots, and CBenchHost gives
// constant answers about the level and screen. Setup must run before the timed loop: it points
// g_GoalEnv at these two global objects and refills g_GoalMgr with four goals and their triggers.
// The reference walks a copy of the same lots without the manager.
struct Lot {
  int model, category, owner, parts, appeal, job, color;
  bool prime, landscaped, rundown, donating;
};

// Implements both query interfaces, so one object serves as pPlots and pRes.
class CBenchTown : public CPlotCounts, public CPlayerResCounts {
 public:
  CBenchTown() {
    // Every field comes from the index, so the town is the same in each run. Lot 7 gets model 2,
    // category 1, owner 1, 3 parts and appeal 49 % 30 - 10 = 9. The player's lots (owner 1) are
    // the odd ones, so they have 1 or 3 parts and models 2, 4 or 6, and none is prime, as prime
    // lots are multiples of 4.
    for (int i = 0; i < 24; ++i)
      m_lots[i] = {1 + i % 6, i % 5 == 0 ? 0 : 1, i % 2, i % 4, (i * 7) % 30 - 10, i % 9 == 0 ? 3 : 0, i % 3,
                   i % 4 == 0,   i % 3 == 0,        i % 7 == 0, false};
  }
  // Visits all 24 lots with no early exit or cached result, so each query costs a full walk.
  template <class F>
  int Count(F f) const {
    int n = 0;
    for (const Lot& l : m_lots) n += f(l) ? 1 : 0;
    return n;
  }
  int CountEmptyLots() const override { return Count([](const Lot& l) { return l.category == 0; }); }
  // Empty lots (category 0) are left out even when their appeal is negative. With p false this
  // gives 6 lots, with p true only the player's 3: lots 1, 9 and 13.
  int CountNegativeAppeal(bool p) const override {
    return Count([p](const Lot& l) { return l.category == 1 && l.appeal < 0 && (!p || l.owner == 1); });
  }
  int CountAppealBelow(int m, bool p) const override {
    return Count([=](const Lot& l) { return l.category == 1 && l.appeal < m && (!p || l.owner == 1); });
  }
  // Model 0 stands for any model, and lots of both owners count. The limit is inclusive here but
  // exclusive in CountAppealBelow, so with limit 0 the 19 category 1 lots split into 13 and 6.
  int CountAppealAtLeast(int m, int n) const override {
    return Count([=](const Lot& l) { return l.category == 1 && (m == 0 || l.model == m) && l.appeal >= n; });
  }
  int CountPlayerPrimePlots() const override { return Count([](const Lot& l) { return l.owner == 1 && l.prime; }); }
  int CountPlayerPrimeModel(int m) const override {
    return Count([m](const Lot& l) { return l.owner == 1 && l.prime && l.model == m; });
  }
  // Exact match, unlike the upgraded counts below, which accept n or more: 1 part gives 6 lots, 2
  // parts gives none.
  int CountPlayerWithParts(int n) const override {
    return Count([n](const Lot& l) { return l.owner == 1 && l.parts == n; });
  }
  int CountPlayerModelUpgraded(int m, int n) const override {
    return Count([=](const Lot& l) { return l.owner == 1 && l.model == m && l.parts >= n; });
  }
  int CountPlayerCategoryUpgraded(int c, int n) const override {
    return Count([=](const Lot& l) { return l.owner == 1 && l.category == c && l.parts >= n; });
  }
  int CountPlayerModel(int m) const override { return Count([m](const Lot& l) { return l.owner == 1 && l.model == m; }); }
  int CountByJob(int j) const override { return Count([j](const Lot& l) { return l.job == j; }); }
  int CountBusyPlots() const override { return Count([](const Lot& l) { return l.job != 0; }); }
  // Jobs 5 and 9 do not count as busy here. This town has only jobs 0 and 3, so the result equals
  // CountBusyPlots: 3.
  int CountBusyPlotsExceptPayouts() const override {
    return Count([](const Lot& l) { return l.job != 0 && l.job != 5 && l.job != 9; });
  }
  int CountPlayerLandscapedModel(int m) const override {
    return Count([m](const Lot& l) { return l.owner == 1 && l.landscaped && (m == 0 || l.model == m); });
  }
  int CountPlayerLandscaped(int c) const override {
    return Count([c](const Lot& l) { return l.owner == 1 && l.landscaped && (c == 0 || l.category == c); });
  }
  // Colour 0 on a lot means it is not painted and never counts, while 0 as an argument accepts any
  // model or any paint colour. With both arguments 0 the result is 8.
  int CountPlayerPainted(int m, int c) const override {
    return Count([=](const Lot& l) {
      return l.owner == 1 && l.color != 0 && (m == 0 || l.model == m) && (c == 0 || l.color == c);
    });
  }
  int CountDonated() const override { return Count([](const Lot& l) { return l.donating; }); }
  int CountRundown() const override { return Count([](const Lot& l) { return l.rundown; }); }
  // 500 for each of the player's category 1 lots: ten of them here, so 5000.
  int GetCycleIncome() const override {
    int n = 0;
    for (const Lot& l : m_lots) n += l.owner == 1 && l.category == 1 ? 500 : 0;
    return n;
  }
  int GetMoney() const override { return 12345; }
  int GetWorkers() const override { return 4; }
  int GetSickWorkers() const override { return 1; }
  int GetFarmers() const override { return 2; }
  int GetSickFarmers() const override { return 0; }

  Lot m_lots[24];
};

class CBenchHost : public CGoalHost {
 public:
  bool IsLevelRunning() const override { return true; }
  int GetTownAppeal() const override { return 12; }
  bool IsMayorTalking() const override { return true; }
  bool MayorSay(const char*, int) override { return false; }
  int GetOpenMenuId() const override { return 0; }
  void SetBottomBarRedraw() override {}
  void SetTopBarRedraw() override {}
};

// Global because g_GoalEnv keeps plain pointers to them, which must stay valid for as long as the
// manager uses them.
CBenchTown g_Town;
CBenchHost g_Host;

void Setup() {
  // Starts from a default environment and an empty goal list, so repeated calls do not add up
  // goals.
  g_GoalEnv = CGoalEnv();
  g_GoalEnv.pPlots = &g_Town;
  g_GoalEnv.pRes = &g_Town;
  g_GoalEnv.pHost = &g_Host;
  g_GoalMgr.Clear();
  g_GoalMgr.AddGoal(15, 3, 0, 1, 2);   // upgraded houses
  g_GoalMgr.AddGoal(26, 2, 20, 0, 0);  // houses with appeal
  g_GoalMgr.AddGoal(23, 2, 0, 1, 0);   // painted houses
  g_GoalMgr.AddGoal(9, 99999, 0, 0, 0);
  // Goals 0 and 2 get trigger 2, goals 1 and 3 get 24.
  for (int i = 0; i < 4; ++i) g_GoalMgr.SetTriggerGoal(i, i % 2 ? 24 : 2);
}

void BM_GoalTick(benchmark::State& state) {
  Setup();
  for (auto _ : state) benchmark::DoNotOptimize(g_GoalMgr.Update());
  // The rate counts 4 goals per iteration and is then inverted into time per goal: a tick of 200
  // ns shows as 50 ns.
  state.counters["ns_per_goal"] =
      benchmark::Counter(4, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  g_GoalMgr.Clear();
}
BENCHMARK(BM_GoalTick);

// Reference: eight walks of 24 plain records with std::count_if, one per goal and trigger.
void BM_ReferenceEightLotWalks(benchmark::State& state) {
  std::array<Lot, 24> lots{};
  for (int i = 0; i < 24; ++i) lots[static_cast<size_t>(i)] = g_Town.m_lots[i];
  // Lets the address escape, so the compiler cannot treat the records as known only to this
  // function.
  benchmark::DoNotOptimize(lots.data());
  for (auto _ : state)
    for (int i = 0; i < 8; ++i) {
      // Runs through 0 to 3 twice, so the eight walks do not all ask the same question; the counts
      // are 10, 10, 5, 5 and again.
      const int parts = i & 3;
      benchmark::DoNotOptimize(std::count_if(lots.begin(), lots.end(), [parts](const Lot& l) {
        return l.owner == 1 && l.category == 1 && l.parts >= parts;
      }));
    }
}
BENCHMARK(BM_ReferenceEightLotWalks);

}  // namespace

BENCHMARK_MAIN();
