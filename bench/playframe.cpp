// One frame of the play screen on a career level of the built archive (the world advanced in its
// order, the page and the sprites drawn and presented on the null display), against the copy of
// one full 1024 x 768 page; and the save chain of the largest world written and read back, against
// a copy of the same number of bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/builtincontent.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/core/savegame.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/player/playerres.h"
#include "game/profile/user.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "game/weather/weather.h"
#include "platform/sys/fenbackend.h"
#include "ui/signs/signmgr.h"

namespace {

void Drop(int, int, bool) {}

// The engine on the null display with the game's sets, and a play state past its intro on a
// career level with rain falling.
class CPlayBench {
 public:
  CPlayBench() {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    RegisterBuiltInContent();
    g_RezMgr.OpenResource(nullptr, "MAIN");
    g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                          kKilnWindowed | kKilnNoSound);
    g_KilnSeam.SetupSets(100);
    g_KilnSeam.AddDecoders();
    g_KilnSeam.LocaliseHouseData();
    for (int k = 0; k < 3; ++k) {
      static const char* const kDirs[] = {"GAME_IMAGES", "GAME_SOUNDS", "GAME_ANIS"};
      g_KilnSeam.AddGlobalSets(k, g_RezMgr.GetDirByPath(kDirs[k]));
    }
    SetGameStateHost(&g_KilnSeam);
    SetPlayCommandSink(Drop);
    g_UserList.EnsureDefaultUser();
    g_nGameMode = 0;
    g_nCurrentTrack = 2;
    g_nStartLevel = 12;
    g_dwFrameMs = 16;
    m_State.Init(4, 0, 0, 0);
    m_State.SetSub(kSubPlay);
    GetPlaySigns().CloseNow();
    StartRain();
  }
  ~CPlayBench() {
    m_State.Term();
    SetPlayCommandSink(nullptr);
    SetGameStateHost(nullptr);
    g_KilnSeam.TermEngine();
    g_RezMgr.Close();
  }
  void Frame() {
    g_dwGameClock += g_dwFrameMs;
    m_State.Update();
  }
  // Every lot built, every count at its limit.
  void Fill() {
    for (CPlot* p = g_PlotMgr.GetFirstPlot(); p; p = g_PlotMgr.GetNextPlot())
      g_PlotMgr.PlaceBuilding(p->m_nIndex, kModelBungalow, kOwnerPlayer, false, true);
    g_PlayerRes.m_nMoney = CPlayerRes::kMaxMoney;
  }
  CPlayState m_State;
};

CPlayBench& Bench() {
  static CPlayBench s_Bench;
  return s_Bench;
}

void BM_PlayFrame(benchmark::State& state) {
  CPlayBench& b = Bench();
  for (auto _ : state) b.Frame();
  state.counters["lots"] = g_PlotMgr.GetPlotCount();
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFullPageCopy(benchmark::State& state) {
  std::vector<uint32_t> a(1024 * 768, 0x336633), c(1024 * 768);
  for (auto _ : state) {
    std::memcpy(c.data(), a.data(), a.size() * sizeof a[0]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceFullPageCopy)->Unit(benchmark::kMicrosecond);

void BM_SaveLargestWorld(benchmark::State& state) {
  CPlayBench& b = Bench();
  b.Fill();
  std::vector<uint8_t> buf(kSaveDataBufferSize);
  size_t n = 0;
  for (auto _ : state) {
    uint8_t* p = b.m_State.SaveData(buf.data(), buf.size());
    n = p ? static_cast<size_t>(p - buf.data()) : 0;
    benchmark::ClobberMemory();
  }
  state.counters["bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_SaveLargestWorld)->Unit(benchmark::kMicrosecond);

void BM_LoadLargestWorld(benchmark::State& state) {
  CPlayBench& b = Bench();
  b.Fill();
  std::vector<uint8_t> buf(kSaveDataBufferSize);
  uint8_t* pEnd = b.m_State.SaveData(buf.data(), buf.size());
  const size_t n = pEnd ? static_cast<size_t>(pEnd - buf.data()) : 0;
  for (auto _ : state) benchmark::DoNotOptimize(b.m_State.LoadData(buf.data(), n));
  state.counters["bytes"] = static_cast<double>(n);
}
BENCHMARK(BM_LoadLargestWorld)->Unit(benchmark::kMicrosecond);

void BM_ReferenceChainCopy(benchmark::State& state) {
  std::vector<uint8_t> a(40000, 7), c(40000);
  for (auto _ : state) {
    std::memcpy(c.data(), a.data(), a.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceChainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
