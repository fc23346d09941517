// The presenter's change tracking: which rows of a frame go up to the window.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/video/ddpresent.h"

namespace {

using Runs = fenplat::CFrameDiff::Runs;

// Rows carry 12 spare bytes, so the pitch never equals the packed width: 64 pixels at 24 bits take
// 192 bytes in a 204-byte row. Code that steps by width instead of pitch then lands in the wrong
// row.
struct Frame {
  int w, h, nBpp, nPitch;
  std::vector<BYTE> bits;
  PALETTEENTRY pal[256] = {};
  Frame(int w_, int h_, int nBpp_) : w(w_), h(h_), nBpp(nBpp_), nPitch(w_ * nBpp_ / 8 + 12), bits(nPitch * h_, 0) {}
  // Borrows the pixel and palette storage, so the frame must outlive the view. The 16-bit masks
  // describe 5-6-5; 8-bit and 24-bit views carry zero masks, and only 8-bit ones carry a palette.
  ddstub::PixelView View() const {
    ddstub::PixelView v;
    v.pBits = bits.data();
    v.nWidth = w, v.nHeight = h, v.nPitch = nPitch, v.nBpp = nBpp;
    v.dwRMask = nBpp == 32 ? 0xFF0000 : nBpp == 16 ? 0xF800 : 0;
    v.dwGMask = nBpp == 32 ? 0xFF00 : nBpp == 16 ? 0x07E0 : 0;
    v.dwBMask = nBpp == 32 ? 0xFF : nBpp == 16 ? 0x1F : 0;
    v.pPalette = nBpp == 8 ? pal : nullptr;
    return v;
  }
  // XOR with a non-zero value changes the byte whatever it held, but a second poke at the same
  // place would undo the first. Only the pixel's first byte changes: x = 5 at 24 bits is byte 15
  // of its row.
  void Poke(int x, int y) { bits[static_cast<size_t>(y) * nPitch + x * nBpp / 8] ^= 0x5A; }
};

const RECT kAll = {0, 0, 64, 48};

TEST(FrameDiffTest, FirstTakeIsTheWholeFrameThenOnlyChangedRows) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pokes;  // x, y
    RECT rc;
    Runs want;
  };
  const Case cases[] = {
      {"still frame", {}, kAll, {}},
      {"one pixel", {{5, 7}}, kAll, {{7, 8}}},
      {"last pixel of the last row", {{63, 47}}, kAll, {{47, 48}}},
      {"rows a few apart join", {{0, 10}, {0, 14}}, kAll, {{10, 15}}},
      {"rows far apart stay apart", {{0, 2}, {0, 40}}, kAll, {{2, 3}, {40, 41}}},
      // Changes outside the rectangle are not looked for (nothing marked them).
      {"outside the rectangle", {{50, 20}}, RECT{0, 0, 32, 48}, {}},
      {"rectangle off the frame", {{1, 1}}, RECT{70, 60, 90, 80}, {}},
  };
  for (int nBpp : {8, 16, 24, 32}) {
    for (const Case& c : cases) {
      Frame f(64, 48, nBpp);
      fenplat::CFrameDiff diff;
      // With no earlier copy to compare against, the 1 x 1 rectangle is ignored and all 48 rows
      // are reported. Runs are half-open, first row to one past the last.
      EXPECT_EQ(diff.Take(f.View(), RECT{0, 0, 1, 1}), (Runs{{0, 48}})) << c.what << " " << nBpp;
      for (auto [x, y] : c.pokes) f.Poke(x, y);
      EXPECT_EQ(diff.Take(f.View(), c.rc), c.want) << c.what << " " << nBpp;
      // What was taken is not reported again.
      EXPECT_EQ(diff.Take(f.View(), c.rc), Runs{}) << c.what << " " << nBpp;
    }
  }
}

TEST(FrameDiffTest, ChangedSizeFormatPaletteOrForgottenCopyTakeTheWholeFrame) {
  Frame f(64, 48, 8);
  fenplat::CFrameDiff diff;
  diff.Take(f.View(), kAll);
  f.pal[3].peGreen = 9;  // same indexes, other colours
  EXPECT_EQ(diff.Take(f.View(), kAll), (Runs{{0, 48}}));
  EXPECT_EQ(diff.Take(f.View(), kAll), Runs{});
  // The pixels are the same as in the call before, so only the dropped copy can explain the full
  // run that follows.
  diff.Forget();
  EXPECT_EQ(diff.Take(f.View(), kAll), (Runs{{0, 48}}));
  Frame g(64, 30, 32);
  EXPECT_EQ(diff.Take(g.View(), kAll), (Runs{{0, 30}}));
  ddstub::PixelView v = g.View();
  // Swapping the red and blue masks leaves size, depth and bytes alone, so the masks themselves
  // must be part of the comparison.
  v.dwRMask = 0xFF, v.dwBMask = 0xFF0000;
  EXPECT_EQ(diff.Take(v, kAll), (Runs{{0, 30}}));
  EXPECT_EQ(diff.Take(ddstub::PixelView{}, kAll), Runs{});
}

}  // namespace
