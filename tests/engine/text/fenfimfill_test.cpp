// The fills of image scripts: rectangles in top-down canvas coordinates, cut at every edge, for
// the colours and for the alpha mask.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/fenfim.h"

namespace {

struct FillCase {
  const char* pszRect;
  int x0, y0, x1, y1;  // the filled pixels, inclusive, top-down; x1 < x0 for none
};

const FillCase kCases[] = {
    {"1 0 3 2", 1, 0, 3, 2},   {"3 2 1 0", 1, 0, 3, 2},  // corners in either order
    {"-2 -1 1 1", 0, 0, 1, 1}, {"3 2 10 10", 3, 2, 4, 3},     {"0 3 4 3", 0, 3, 4, 3},  // the bottom row
    {"5 0 9 3", 0, 0, -1, -1}, {"-9 -9 -1 -1", 0, 0, -1, -1},
};

bool Inside(const FillCase& c, int x, int y) { return x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1; }

int RunScript(const std::string& s, fenkit::CKitImage& img) {
  return CFimScript::Run(nullptr, s.data(), static_cast<int>(s.size()), &img, 9, 24, nullptr, 0);
}

TEST(FimFillTest, ColourFillsCoverTheirRectangleOnly) {
  for (const FillCase& c : kCases) {
    fenkit::CKitImage img;
    ASSERT_EQ(
        RunScript(std::string("FIM 1.0\nstartsize 5 4\nfill 1 2 3\nfill 200 100 50 ") + c.pszRect + "\n",
                  img),
        3);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x) {
        const fenkit::KITRGB p = img.GetPixel(x, 3 - y);  // the kit keeps its rows from the bottom
        const bool bFilled = p.r == 200 && p.g == 100 && p.b == 50;
        const bool bOld = p.r == 1 && p.g == 2 && p.b == 3;
        EXPECT_TRUE(bFilled || bOld) << c.pszRect << " at " << x << "," << y;
        EXPECT_EQ(bFilled, Inside(c, x, y)) << c.pszRect << " at " << x << "," << y;
      }
  }
}

TEST(FimFillTest, MaskFillsCoverTheirRectangleOnly) {
  CFimScript::SetKeepAlpha(true);
  for (const FillCase& c : kCases) {
    fenkit::CKitImage img;
    ASSERT_EQ(RunScript(std::string("FIM 1.0\nstartsize 5 4\ncreatemask\nfillmask 7\nfillmask 300 ") +
                            c.pszRect + "\n",
                        img),
              4);
    ASSERT_TRUE(img.HasAlpha());
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(img.GetAlpha(x, 3 - y), Inside(c, x, y) ? 255 : 7) << c.pszRect << " at " << x << "," << y;
  }
  CFimScript::SetKeepAlpha(false);
}

}  // namespace
