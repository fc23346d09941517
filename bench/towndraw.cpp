// One frame of a full career town drawn into 1024 x 768 pages of 32 and 16 bits: the map with its
// 24 built lots and decor, state icons, job meters, two trucks on the road and a burst of upgrade
// stars, run and drawn by the sprite list and presented. The reference, measured in the same run,
// is one full-page copy of the same depth; "page_copies" is the frame as a number of such copies
// (the goal is under 6).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "bench/benchplay.h"
#include "data/builtincontent.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/logics/gamelogics.h"
#include "game/player/timedjob.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/houseart.h"
#include "game/town/sprites/launchers.h"
#include "game/town/sprites/particles.h"
#include "game/town/sprites/townmap.h"
#include "game/town/sprites/townscreen.h"
#include "game/town/sprites/trucks.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"

namespace {


CBenchPlay g_Play;
CTownScreenHost g_Host;

constexpr int kStarLot = 5;
constexpr int kTruckLots[2] = {2, 9};

// The engine on the null backends with the game's pictures, and a career level's town in it.
bool OpenTown(int nBits) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::UseVirtualClock(true);
  RegisterBuiltInContent();
  if (!g_RezMgr.IsOpen() && !g_RezMgr.OpenResource(nullptr, "MAIN")) return false;
  if (!g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, nBits,
                             kKilnWindowed | kKilnNoSound))
    return false;
  g_KilnSeam.AddDecoders();
  g_KilnSeam.SetupSets(0);
  g_KilnSeam.AddGlobalSets(0, g_RezMgr.GetDirByPath("GAME_IMAGES"));
  g_KilnSeam.AddGlobalSets(2, g_RezMgr.GetDirByPath("GAME_ANIS"));
  if (!AreGameLogicsRegistered(g_KilnSeam.GetEngine()->GetLogicRegistry()) || !g_HouseArt.Init()) return false;
  SetPlayQueries(&g_Play);
  SetTownHost(&g_Host);
  g_nGameMode = 0;
  g_nCurrentTrack = 2;
  g_dwGameClock = 100000;
  CLevelMgr level;
  level.SetLevel(12, 0, 2);
  if (!g_PlotMgr.CreateForLevel(level)) return false;
  // Every lot built, a third of them with a state icon and most of the player's with a job.
  static const int kModels[] = {1, 2, 3, 4, 5, 6, 7, 18, 21, 27, 28, 42, 43, 41, 23, 40, 3, 5, 1, 3, 2, 29, 37, 12};
  static const int kStates[] = {1, 3, 7, 8, 20, 0, 1, 22, 0, 0, 24, 3, 0, 13, 0, 0, 9, 0, 1, 0, 27, 0, 3, 0};
  for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) {
    g_PlotMgr.PlaceBuilding(i, kModels[i % 24], i % 3 ? kOwnerPlayer : kOwnerTown, false, i % 7 == 0);
    CPlot& lot = *g_PlotMgr.GetPlot(i);
    lot.m_nState = kStates[i % 24];
    if (i % 3 && lot.m_nState == 0) {
      lot.m_Job.Start(i, kJobRepair, 0, 0, 0xF0000000u, 2, false);
      lot.m_Job.m_bActive = true;
      lot.m_Job.m_dwElapsed = 0x50000000u;
    }
  }
  if (!g_Host.CreateSprites() || !g_TownMap.DrawAllTownHouses() || !g_TownMap.ShowBackdrop()) return false;
  g_PlotMgr.Select(g_PlotMgr.GetPlot(1));
  return true;
}

void CloseTown() {
  g_Host.RemoveSprites();
  g_PlotMgr.Term();
  g_TownMap.Clear();
  g_HouseArt.UnloadAll();
  SetTownHost(nullptr);
  SetPlayQueries(nullptr);
  g_KilnSeam.TermEngine();
  g_KilnSeam.RemoveDecoders();
}

// Keeps the scene full: trucks set off again once they arrive, stars rise again once they fade.
void Refill() {
  if (CountSpriteGroup(kTruckGroup) < 2)
    for (int n : kTruckLots) {
      CPlot* lot = g_PlotMgr.GetPlot(n);
      if (lot && !lot->HasJob()) lot->m_Job.Start(n, kJobRepair, 0, 0, 0xF0000000u, 1, false);
      if (lot) lot->m_Job.m_bActive = false;
      LaunchTruck(n);
    }
  if (CountSpriteGroup(kEffectGroup) < 4) LaunchUpgradeStars(kStarLot);
}

void Frame() {
  fenplat::AdvanceVirtualClock(16);
  g_dwFrameMs = 16;
  g_dwGameClock += 16;
  g_KilnSeam.PresentFrame();
}

double PageCopyNs() {
  CDisplay* pDisplay = g_KilnSeam.GetEngine()->GetDisplay();
  CDirSurf* pWork = pDisplay->GetWorkPage()->GetSurface();
  CDirSurf* pBack = pDisplay->GetBackPage()->GetSurface();
  constexpr int kCopies = 200;
  const auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kCopies; ++i) {
    pWork->BltFast(0, 0, pBack, nullptr, DDBLTFAST_WAIT);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / kCopies;
}

void BM_TownFrame(benchmark::State& state) {
  if (!OpenTown(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the town did not open");
    CloseTown();
    return;
  }
  for (int i = 0; i < 30; ++i) {
    Refill();
    Frame();
  }
  const double copy = PageCopyNs();
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Refill();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    Frame();
    total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    ++frames;
  }
  state.counters["page_copies"] = frames && copy > 0 ? total / frames / copy : 0;
  state.counters["sprites"] = static_cast<double>(g_KilnSeam.GetEngine()->GetSpriteMgr()->GetCount());
  CloseTown();
}
BENCHMARK(BM_TownFrame)->Arg(32)->Arg(16)->ArgName("bits")->Unit(benchmark::kMicrosecond);

// The reference: one copy of the whole page at the same depth.
void BM_ReferencePageCopy(benchmark::State& state) {
  if (!OpenTown(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the town did not open");
    CloseTown();
    return;
  }
  CDisplay* pDisplay = g_KilnSeam.GetEngine()->GetDisplay();
  CDirSurf* pWork = pDisplay->GetWorkPage()->GetSurface();
  CDirSurf* pBack = pDisplay->GetBackPage()->GetSurface();
  for (auto _ : state) {
    pWork->BltFast(0, 0, pBack, nullptr, DDBLTFAST_WAIT);
    benchmark::ClobberMemory();
  }
  CloseTown();
}
BENCHMARK(BM_ReferencePageCopy)->Arg(32)->Arg(16)->ArgName("bits")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
