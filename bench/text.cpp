// Laying out and drawing a 40-line paragraph into a 32-bit image, with the glyphs cached.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "engine/text/fentext.h"
#include "platform/video/imagekit.h"

namespace {

struct TextBench {
  CFenInfo info;
  CFenText text;
  bool bOk = false;
  TextBench() {
    const std::string s = "[font]\nname=Sans\nfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\ndefault=true\n";
    bOk = info.Load(s.c_str(), static_cast<int>(s.size()), nullptr) && text.Init(&info, nullptr, nullptr, true) &&
          text.GetDefaultFont();
  }
};

std::string Paragraph() {
  std::string s;
  for (int i = 0; i < 64; ++i) s += "Rent is due on the first of the month, tenant " + std::to_string(i) + ". ";
  return s;
}

void BM_Paragraph40Lines(benchmark::State& state) {
  static TextBench b;
  if (!b.bOk) {
    state.SkipWithError("no font");
    return;
  }
  fenkit::CKitImage img;
  img.Create(480, 700);
  const std::string s = Paragraph();
  const bool bDraw = state.range(0) != 0;
  for (auto _ : state) {
    int l = 0, t = 0, r = 480, bottom = 700;
    b.text.DrawString(bDraw ? &img : nullptr, nullptr, nullptr, s.c_str(), l, t, r, bottom, "Sans", 12 * 64, 12 * 64,
                      0xFFFFFF, 255, 0, 0, 0, 128, 0, FENTEXT_HLEFT | FENTEXT_VTOP, 0);
  }
  state.counters["lines"] = b.text.GetLineCount();
}
BENCHMARK(BM_Paragraph40Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
