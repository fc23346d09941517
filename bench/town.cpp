// One frame of a full town: 24 lots in mixed states, most of them running a job, ticked by the plot
// manager. The reference is thirteen walks over 24 plain records of a lot's size with the standard
// library (none of the game's code), one per step of a lot's tick: the least a tick that looks at
// every lot in every step can cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "game/player/timedjob.h"
#include "bench/benchplay.h"

namespace {

CBenchPlay g_Play;

void BuildTown() {
  SetPlayQueries(&g_Play);
  g_dwFrameMs = 16;
  g_PlotMgr.Reset();
  CTownLevel level;
  level.nLevel = 20;
  level.dwDamageHouseIntervalSecs = 90;
  level.dwHarvestIntervalSecs = 60;
  g_PlotMgr.SetLevel(level);
  g_PlayerRes.Reset();
  g_PlayerRes.m_nMoney = 5000000;
  g_PlayerRes.m_nWorkers = g_PlayerRes.m_nFarmers = 99;
  g_PlayerRes.m_nMaterials = 900000;
  static const int kModels[] = {1,  2,  3,  4,  5, 6, 7, 18, 21, 27, 28, 42,
                                43, 41, 23, 40, 0, 0, 1, 3,  2,  29, 37, 12};
  for (int i = 0; i < 24; ++i) {
    CPlot* pLot = g_PlotMgr.AddPlot(40 + 40 * i, 100 + 20 * (i % 10), 0);
    g_PlotMgr.PlaceBuilding(pLot->m_nIndex, kModels[i], i % 5 == 4 ? kOwnerTown : kOwnerPlayer, false,
                            i % 7 == 0);
  }
  // Jobs of every kind, long enough to run through the whole measurement.
  static const int kJobs[] = {kJobRepair,     kJobUpgrade,    kJobPaint,       kJobLandscape, kJobInspect,
                              kJobRestore,    kJobPayout,     kJobPayout,      kJobNone,      kJobShopIncome,
                              kJobShopIncome, kJobHarvest,    kJobUpgradeFarm, kJobNone,      kJobCleanPark,
                              kJobPayout,     kJobConstruct,  kJobNone,        kJobRepair,    kJobNone,
                              kJobNone,       kJobShopIncome, kJobNone,        kJobNone};
  static const int kStates[] = {2, 4, 11, 12, 10, 19, 0, 0, 3,  0, 0,  28,
                                4, 0, 15, 0,  6,  7,  2, 8, 24, 0, 20, 0};
  for (int i = 0; i < 24; ++i) {
    CPlot& lot = *g_PlotMgr.GetPlot(i);
    lot.m_nState = kStates[i];
    if (kJobs[i] != kJobNone) {
      lot.m_Job.Start(i, kJobs[i], kJobs[i] == kJobConstruct ? 3 : 0, 0, 0xF0000000u, 1, false);
      lot.m_Job.m_bActive = true;
    }
  }
  g_PlayerRes.StartIncomeCycle();
}

void BM_TownFrame(benchmark::State& state) {
  BuildTown();
  for (auto _ : state) {
    g_PlotMgr.Update();
    benchmark::ClobberMemory();
  }
  state.counters["lots"] = g_PlotMgr.GetPlotCount();
  g_PlotMgr.Reset();
  SetPlayQueries(nullptr);
}
BENCHMARK(BM_TownFrame);

// A record as large as a lot, with its state where a walk reads it.
struct PlainLot {
  int nState;
  unsigned char rest[sizeof(CPlot) > sizeof(int) ? sizeof(CPlot) - sizeof(int) : 1];
};

void BM_ReferenceThirteenLotWalks(benchmark::State& state) {
  std::vector<PlainLot> lots(24);
  for (size_t i = 0; i < lots.size(); ++i) lots[i].nState = static_cast<int>(i % 13);
  benchmark::DoNotOptimize(lots.data());
  for (auto _ : state)
    for (int i = 0; i < 13; ++i)
      benchmark::DoNotOptimize(
          std::count_if(lots.begin(), lots.end(), [i](const PlainLot& l) { return l.nState == i; }));
}
BENCHMARK(BM_ReferenceThirteenLotWalks);

}  // namespace

BENCHMARK_MAIN();
