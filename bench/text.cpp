// Laying out and drawing a 40-line paragraph into a 24-bit image, with the glyphs cached; beside it
// the plainest cached drawer of the same characters as the reference: FreeType glyphs rendered
// once per character, placed by their advance, lines broken at the last blank that fits, and
// blended into the same image.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "engine/text/fentext.h"
#include "platform/video/imagekit.h"

namespace {

// The font list and the text drawer live together because the drawer is given the list's address;
// declared first, the list is destroyed last. bOk stays false if any step fails.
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

// Sixty-four sentences of 49 or 50 characters each, 3190 in all: ten with a one-digit number and
// 54 with two digits.
std::string Paragraph() {
  std::string s;
  for (int i = 0; i < 64; ++i) s += "Rent is due on the first of the month, tenant " + std::to_string(i) + ". ";
  return s;
}

void BM_Paragraph40Lines(benchmark::State& state) {
  // Static, so the font is loaded once and both arguments share the same drawer.
  static TextBench b;
  if (!b.bOk) {
    state.SkipWithError("no font");
    return;
  }
  fenkit::CKitImage img;
  img.Create(480, 700);
  const std::string s = Paragraph();
  // Argument 0 passes no image, argument 1 the 24-bit one, so the two runs can be compared.
  const bool bDraw = state.range(0) != 0;
  for (auto _ : state) {
    int l = 0, t = 0, r = 480, bottom = 700;
    b.text.DrawString(bDraw ? &img : nullptr, nullptr, nullptr, s.c_str(), l, t, r, bottom, "Sans", 12 * 64, 12 * 64,
                      0xFFFFFF, 255, 0, 0, 0, 128, 0, FENTEXT_HLEFT | FENTEXT_VTOP, 0);
  }
  state.counters["lines"] = b.text.GetLineCount();
}
BENCHMARK(BM_Paragraph40Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_CachedGlyphsReference(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  // FreeType returns nonzero on failure, so the first failing step ends the chain. Sizes are in
  // 64ths of a point; at 72 dpi 12 * 64 means 12 pixels.
  if (FT_Init_FreeType(&lib) ||
      FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) ||
      FT_Set_Char_Size(face, 12 * 64, 12 * 64, 72, 72)) {
    state.SkipWithError("no font");
    return;
  }
  struct Glyph {
    std::vector<unsigned char> cov;
    int w = 0, rows = 0, left = 0, top = 0, advance = 0;
  };
  std::vector<Glyph> glyphs(128);
  for (int c = 32; c < 128; ++c) {
    // A character that fails to load keeps an empty glyph with no advance.
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_NO_HINTING)) continue;
    const FT_Bitmap& bm = face->glyph->bitmap;
    Glyph& g = glyphs[c];
    g.w = static_cast<int>(bm.width), g.rows = static_cast<int>(bm.rows);
    g.left = face->glyph->bitmap_left, g.top = face->glyph->bitmap_top;
    // The advance is in 64ths of a pixel and the shift drops the fraction: 500 becomes 7. Rows are
    // then copied without their padding, because the next load overwrites the face's one glyph
    // slot.
    g.advance = static_cast<int>(face->glyph->advance.x >> 6);
    for (int y = 0; y < g.rows; ++y)
      g.cov.insert(g.cov.end(), bm.buffer + y * bm.pitch, bm.buffer + y * bm.pitch + g.w);
  }
  fenkit::CKitImage img;
  img.Create(480, 700);
  const std::string s = Paragraph();
  const int nLine = 14, nAscent = static_cast<int>(face->size->metrics.ascender >> 6);
  int nLines = 0;
  for (auto _ : state) {
    int x = 0, y = 0;
    nLines = 1;
    for (size_t i = 0; i < s.size(); ++i) {
      // Break before a word that would not fit.
      if (s[i] == ' ') {
        // Measures the word after this blank. With x at 470, a blank of 4 and a word of 10 reach
        // 484, so the line breaks and the blank itself is dropped.
        int wWord = 0;
        for (size_t j = i + 1; j < s.size() && s[j] != ' '; ++j)
          wWord += glyphs[static_cast<unsigned char>(s[j]) & 127].advance;
        if (x + glyphs[' '].advance + wWord > 480) {
          x = 0, y += nLine, ++nLines;
          continue;
        }
      }
      const Glyph& g = glyphs[static_cast<unsigned char>(s[i]) & 127];
      for (int gy = 0; gy < g.rows; ++gy) {
        // The baseline lies nAscent below the line's top, and g.top counts upwards from it. The
        // image is addressed from its bottom row, hence 699 - py below.
        const int py = y + nAscent - g.top + gy;
        if (py < 0 || py >= 700) continue;
        uint8_t* row = img.GetBits(699 - py);
        for (int gx = 0; gx < g.w; ++gx) {
          const int px = x + g.left + gx;
          const unsigned v = g.cov[static_cast<size_t>(gy) * g.w + gx];
          if (!v || px < 0 || px >= 480) continue;
          // Blends white by coverage: over black, 128 gives 127 and 255 gives 254, so a byte
          // cannot overflow.
          for (int c = 0; c < 3; ++c)
            row[px * 3 + c] = uint8_t(row[px * 3 + c] * (255 - v) / 256 + 255 * v / 256);
        }
      }
      x += g.advance;
    }
    benchmark::DoNotOptimize(img.GetBits(0));
  }
  state.counters["lines"] = nLines;
  // The face belongs to the library and must go first.
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_CachedGlyphsReference)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
