// CPU of the whole present in a real window, every thread of the process counted (the renderer's
// threads too), at 60 frames a second: a still screen and one with a small moving picture, each
// with the change tracking and with the reference that uploads and shows every frame as a plain
// presenter does; the frame waits with today's pacing and with the one that spun from 2 ms
// before the frame. Run under a display, for example
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_present
// The "cores" counter is process CPU time over wall time.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "engine/app/fengame.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddpresent.h"

namespace {

constexpr int kW = 1024, kH = 768, kPeriodMs = 16;

struct Stage {
  SDL_Window* pWindow = nullptr;
  CDDrawMgr mgr;
  CDirSurf* pScreen = nullptr;
  CDirSurf* pPage = nullptr;
  CDirSurf* pSprite = nullptr;
  bool bOk = false;
  Stage() {
    if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO) != 0) return;
    pWindow = SDL_CreateWindow("present", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
    if (!pWindow) return;
    fenplat::SetBackend(fenplat::Backend::Sdl);
    fenplat::SetMainSdlWindow(pWindow);
    if (!mgr.Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(1)), nullptr, 0, 0, 0, DDSCL_NORMAL)) return;
    pScreen = mgr.CreateScreenSurface(0, 0, 0);
    pPage = mgr.CreateSurface(kW, kH, 0, 0, kNoColorKey);
    pSprite = mgr.CreateSurface(64, 64, 0, 0, kNoColorKey);
    if (!pScreen || !pPage || !pSprite) return;
    for (int y = 0; y < kH; y += 32) {
      RECT r = {0, y, kW, y + 32};
      pPage->FillRect(&r, static_cast<DWORD>(0x203050 + (y / 32) * 0x050301));
    }
    pSprite->Fill(0xE0C060);
    bOk = true;
  }
  ~Stage() {
    if (pSprite) mgr.DeleteSurface(pSprite);
    if (pPage) mgr.DeleteSurface(pPage);
    if (pScreen) mgr.DeleteSurface(pScreen);
    fenplat::ShutdownPresenter();
    fenplat::SetMainSdlWindow(nullptr);
    if (pWindow) SDL_DestroyWindow(pWindow);
    SDL_Quit();
  }
};

Stage& TheStage() {
  static Stage s;
  return s;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double WallSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

// The frame pacing before: sleep all but the last 2 ms, then spin.
void OldBusyWait(DWORD dwMs) {
  const DWORD start = timeGetTime();
  if (dwMs > 2) Sleep(dwMs - 2);
  while (timeGetTime() - start <= dwMs) std::this_thread::yield();
}

// range(0): 1 = change tracking, 0 = every frame uploaded and shown; range(1): 1 = a 64 x 64
// picture moves each frame; range(2): 1 = today's pacing, 0 = the spin from 2 ms before.
void BM_PresentInWindow(benchmark::State& state) {
  Stage& s = TheStage();
  if (!s.bOk) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  const bool bTracked = state.range(0) != 0, bMoving = state.range(1) != 0, bNewPacing = state.range(2) != 0;
  fenplat::SetPresentEveryFrame(!bTracked);
  CFenGame pacer;
  int nFrame = 0;
  const fenplat::PresentStats before = fenplat::GetPresentStats();
  const double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
  for (auto _ : state) {
    const DWORD dwStart = timeGetTime();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    // The windowed game's frame: the work page (here the page with the picture on it) is blitted
    // whole onto the primary.
    RECT all = {0, 0, kW, kH};
    if (bMoving) {
      RECT back = {0, 0, kW, kH};
      s.pPage->FillRect(&back, 0);  // stands in for restoring the work page from the back page
      for (int y = 0; y < kH; y += 32) {
        RECT r = {0, y, kW, y + 32};
        s.pPage->FillRect(&r, static_cast<DWORD>(0x203050 + (y / 32) * 0x050301));
      }
      RECT src = {0, 0, 64, 64};
      s.pPage->BltFast((nFrame * 4) % (kW - 64), 300, s.pSprite, &src, DDBLTFAST_WAIT);
    }
    s.pScreen->BltFast(0, 0, s.pPage, &all, DDBLTFAST_WAIT);
    ++nFrame;
    const DWORD dwUsed = timeGetTime() - dwStart;
    if (dwUsed < kPeriodMs) {
      if (bNewPacing)
        pacer.BusyWait(kPeriodMs - dwUsed);
      else
        OldBusyWait(kPeriodMs - dwUsed);
    }
  }
  const double cpu = ProcessCpuSeconds() - cpu0, wall = WallSeconds() - wall0;
  const fenplat::PresentStats after = fenplat::GetPresentStats();
  state.counters["cores"] = wall > 0 ? cpu / wall : 0;
  state.counters["shown"] = after.nShown - before.nShown;
  state.counters["rows/frame"] =
      nFrame ? static_cast<double>(after.nRowsUploaded - before.nRowsUploaded) / nFrame : 0;
  fenplat::SetPresentEveryFrame(false);
}
BENCHMARK(BM_PresentInWindow)
    ->ArgNames({"tracked", "moving", "pacing"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 0})
    ->Args({1, 1, 1})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({0, 0, 1})
    ->Iterations(180)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
