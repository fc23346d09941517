// Image scripts at load time: a 1024 x 768 fill and the fills of the game's own loading screen and
// logo ball, beside memset of the same bytes and beside the script that only makes the canvas.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/text/fenfim.h"

namespace {

constexpr int kW = 1024, kH = 768;

// A script of the archive sources without its text lines (those need the game's fonts and texts).
std::string FillsOf(const std::string& sPath) {
  std::ifstream f(std::string(FEN_SOURCE_DIR) + "/data/archive/" + sPath, std::ios::binary);
  std::string sLine, sOut;
  while (std::getline(f, sLine))
    if (sLine.compare(0, 4, "text") != 0) sOut += sLine + "\n";
  return sOut;
}

void RunScript(benchmark::State& state, const std::string& s) {
  fenkit::CKitImage img;
  int nLines = 0;
  for (auto _ : state) {
    nLines = CFimScript::Run(nullptr, s.data(), static_cast<int>(s.size()), &img, 9, 24, nullptr, 0);
    benchmark::DoNotOptimize(img.GetBits(0));
  }
  if (nLines <= 0) state.SkipWithError("the script failed");
  state.counters["lines"] = nLines;
  state.SetBytesProcessed(int64_t(state.iterations()) * img.GetHeight() *
                          static_cast<int64_t>(img.GetEffWidth()));
}

void BM_CanvasOnly(benchmark::State& state) { RunScript(state, "FIM 1.0\nstartsize 1024 768\n"); }
BENCHMARK(BM_CanvasOnly)->Unit(benchmark::kMicrosecond);

void BM_Fill(benchmark::State& state) { RunScript(state, "FIM 1.0\nstartsize 1024 768\nfill 120 170 230\n"); }
BENCHMARK(BM_Fill)->Unit(benchmark::kMicrosecond);

void BM_LoadingScreenFills(benchmark::State& state) {
  RunScript(state, FillsOf("loading/screens/loading.fim"));
}
BENCHMARK(BM_LoadingScreenFills)->Unit(benchmark::kMicrosecond);

void BM_LogoBall(benchmark::State& state) { RunScript(state, FillsOf("logo/images/ball/1.fim")); }
BENCHMARK(BM_LogoBall)->Unit(benchmark::kMicrosecond);

// The reference: the same bytes written by memset.
void BM_Memset(benchmark::State& state) {
  std::vector<uint8_t> v(size_t(kW) * kH * 3);
  for (auto _ : state) {
    std::memset(v.data(), 120, v.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * static_cast<int64_t>(v.size()));
}
BENCHMARK(BM_Memset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
