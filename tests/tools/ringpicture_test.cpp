// The ring generator: an elliptic band of the given thickness touching the picture's edges, the
// transparent colour inside and outside it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/tempdir.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

bool Decode(const std::vector<BYTE>& png, fentest::RgbImage* pOut) {
  const std::filesystem::path dir = fentest::MakeUniqueTempDir("ring");
  const std::filesystem::path file = dir / "ring.png";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  const bool bOk = fentest::ReadPngRgb(file.string(), pOut);
  std::filesystem::remove_all(dir);
  return bOk;
}

bool IsKey(const fentest::RgbImage& img, int x, int y) {
  const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.nWidth + x) * 3];
  return p[0] == 255 && p[1] == 0 && p[2] == 255;
}

TEST(RingPicture, BandTouchesTheEdgesWithTheKeyInsideAndOutside) {
  CContentBuilder builder(CContentSettings{});
  const struct {
    int w, h, t;
  } rings[] = {{260, 160, 6}, {64, 32, 3}, {100, 100, 10}};
  for (const auto& r : rings) {
    const std::string recipe = "[recipe]\nkind=ring\nwidth=" + std::to_string(r.w) + "\nheight=" + std::to_string(r.h) +
                               "\nthickness=" + std::to_string(r.t) + "\ncolour=96,212,84\n";
    std::vector<BYTE> png;
    ASSERT_TRUE(builder.BuildRecipe(recipe, png)) << builder.GetError();
    fentest::RgbImage img;
    ASSERT_TRUE(Decode(png, &img));
    ASSERT_EQ(img.nWidth, r.w);
    ASSERT_EQ(img.nHeight, r.h);
    const int cx = r.w / 2, cy = r.h / 2;
    EXPECT_TRUE(IsKey(img, cx, cy)) << r.w;      // the lot shows through the middle
    EXPECT_TRUE(IsKey(img, 0, 0)) << r.w;        // and round the outside
    EXPECT_FALSE(IsKey(img, 0, cy)) << r.w;      // the band at the four edges
    EXPECT_FALSE(IsKey(img, r.w - 1, cy)) << r.w;
    EXPECT_FALSE(IsKey(img, cx, 0)) << r.w;
    EXPECT_FALSE(IsKey(img, cx, r.h - 1)) << r.w;
    EXPECT_TRUE(IsKey(img, r.t + 1, cy)) << r.w;  // no wider than its thickness
    EXPECT_TRUE(IsKey(img, cx, r.t + 1)) << r.w;
  }
  for (const char* bad : {"width=260\nheight=160\nthickness=6\n",                    // no colour
                          "width=260\nheight=160\ncolour=1,2,3\n",                   // no thickness
                          "width=8\nheight=160\nthickness=2\ncolour=1,2,3\n",        // too small
                          "width=4000\nheight=160\nthickness=2\ncolour=1,2,3\n",     // too large
                          "width=260\nheight=20\nthickness=10\ncolour=1,2,3\n",      // all band
                          "width=260\nheight=160\nthickness=6\ncolour=green\n"}) {
    std::vector<BYTE> png;
    EXPECT_FALSE(builder.BuildRecipe(std::string("[recipe]\nkind=ring\n") + bad, png)) << bad;
  }
}

}  // namespace
