// Wall time of the screen transitions at 650 ms in a real window: run under a display (for example
// `xvfb-run -a build/bench/bench_wipe`); each step must reach the screen at once, so a line wipe
// should take its step count times its pace (each step waits until the clock is past its whole
// millisecond share: 513 to 1025 ms for centre-out) and the dissolve about its duration. Without a
// display the presenter keeps the frame in memory. The reference is the pacing alone: the steps of
// the row wipe waited out with nothing drawn, then the whole page shown once, so the figure of each
// wipe over it is what drawing and presenting its steps adds.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "platform/video/ddpresent.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "screens/effects/screenfx.h"
#include "platform/sys/wintime.h"

namespace {

constexpr int kW = 1024, kH = 768, kWipeMs = 650;

struct Stage {
  Stage() {
    if (std::getenv("DISPLAY") && SDL_Init(SDL_INIT_VIDEO) == 0) {
      pWindow = SDL_CreateWindow("wipes", 0, 0, kW, kH, SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    }
    fenplat::SetBackend(pWindow ? fenplat::Backend::Sdl : fenplat::Backend::Null);
    fenplat::SetMainSdlWindow(pWindow);
    HWND hWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000));
    bOk = engine.Init(hWnd, kW, kH, 32, kKilnWindowed | kKilnNoSound);
    if (bOk) SetScreenEffectsEngine(&engine);
  }
  ~Stage() {
    SetScreenEffectsEngine(nullptr);
    engine.Term();
    fenplat::ShutdownPresenter();
    fenplat::SetMainSdlWindow(nullptr);
    if (pWindow) SDL_DestroyWindow(pWindow);
    SDL_Quit();
  }
  SDL_Window* pWindow = nullptr;
  CKilnGame engine;
  bool bOk = false;
};

Stage& GetStage() {
  static Stage stage;
  return stage;
}

void Blocks(int nMs) { ScreenWipeBlocks(40, 30, nMs); }

// The reference: the row wipes' 384 steps at their pace, nothing shown until the end.
void PaceOnly(int nMs) {
  const DWORD dwStep = static_cast<DWORD>(nMs / 384);
  for (int i = 0; i < 384; ++i) ScreenWipePace(dwStep);
  ShowScreenRect(0, 0, kW, kH);
}

void RunWipe(benchmark::State& state, void (*pfnWipe)(int)) {
  Stage& s = GetStage();
  if (!s.bOk) {
    state.SkipWithError("the engine did not start");
    return;
  }
  CDirSurf* pBack = s.engine.GetDisplay()->GetBackPage()->GetSurface();
  DWORD dwColour = 0x204060;
  for (auto _ : state) {
    pBack->Fill(dwColour);
    dwColour ^= 0x00FFFF;
    pfnWipe(kWipeMs);
  }
  state.counters["window"] = s.pWindow ? 1 : 0;
}

BENCHMARK_CAPTURE(RunWipe, reference_pace_only, PaceOnly)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, centre_out, ScreenWipeCentreOut)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, edges_in, ScreenWipeEdgesIn)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, columns_out, ScreenWipeColumnsOut)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, columns_in, ScreenWipeColumnsIn)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, rows_in, ScreenWipeRowsIn)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, rows_out, ScreenWipeRowsOut)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunWipe, blocks, Blocks)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
