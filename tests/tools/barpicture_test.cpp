// The bottom bar's pictures: each part has the size the bar's drawing relies on (the canvas takes
// the tab background's copied rectangle, the headers hold the title and value boxes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"

namespace {

// Puts the section header and kind in front, so params holds just the keys that differ between
// cases and must start with a key line.
bool Build(const std::string& params, std::vector<BYTE>& out, std::string* pError = nullptr) {
  CContentBuilder builder(CContentSettings{});
  const bool b = builder.BuildRecipe("[recipe]\nkind=barpicture\n" + params, out);
  if (pError) *pError = builder.GetError();
  return b;
}

// Reads four bytes, highest first, as PNG stores its integers. There is no bounds check: callers
// must first make sure that at + 3 lies inside v.
uint32_t Be32(const std::vector<BYTE>& v, size_t at) {
  return uint32_t{v[at]} << 24 | uint32_t{v[at + 1]} << 16 | uint32_t{v[at + 2]} << 8 | v[at + 3];
}

}  // namespace

TEST(BarPicture, PartsHaveTheSizesTheBarDrawsWith) {
  struct Case {
    const char* pszRecipe;
    uint32_t w, h;
  };
  // The first size follows from the rectangle: 1013 - 11 = 1002 wide and 133 - 13 = 120 high.
  const Case cases[] = {
      {"part=plate\nframe=1\n", 1002, 120},  // the tab background's (11, 13)-(1013, 133)
      {"part=plate\nframe=2\n", 116, 100},
      {"part=tabback\ntab=money\n", 1024, 140},
      {"part=tabback\ntab=plot\n", 1024, 140},
      {"part=header\ntab=workers\nlook=2\n", 160, 50},
      {"part=header\ntab=workers\nlook=3\nsick=1\n", 160, 50},
      {"part=header\ntab=farmers\nlook=4\n", 160, 50},
      {"part=meter\n", 420, 40},
      {"part=icon\nglyph=money\nmet=1\n", 22, 22},
      {"part=icon\nglyph=lightning\n", 22, 22},
      {"part=upgrades\ncount=5\n", 64, 14},
      {"part=flash\n", 160, 50},
      {"part=splash\n", 48, 48},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> png, again;
    ASSERT_TRUE(Build(c.pszRecipe, png)) << c.pszRecipe;
    // A PNG opens with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. Within
    // them the width is at 16, the height at 20 and the colour type at 25, so this check must
    // precede those reads.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    EXPECT_EQ(Be32(png, 16), c.w) << c.pszRecipe;
    EXPECT_EQ(Be32(png, 20), c.h) << c.pszRecipe;
    EXPECT_EQ(png[25], 6) << c.pszRecipe;  // RGBA
    // A second builder must give identical bytes, so the output may not depend on time, chance or
    // builder state.
    ASSERT_TRUE(Build(c.pszRecipe, again));
    EXPECT_EQ(png, again) << c.pszRecipe;
  }
}

// Each pair differs in a single key, so equal bytes would mean that the key has no effect on the
// drawing.
TEST(BarPicture, TwinsDifferWhereTheyShould) {
  std::vector<BYTE> normal, hovered, sick, met, unmet;
  ASSERT_TRUE(Build("part=header\ntab=workers\nlook=2\n", normal));
  ASSERT_TRUE(Build("part=header\ntab=workers\nlook=3\n", hovered));
  ASSERT_TRUE(Build("part=header\ntab=workers\nlook=2\nsick=1\n", sick));
  ASSERT_TRUE(Build("part=icon\nglyph=permit\nmet=1\n", met));
  ASSERT_TRUE(Build("part=icon\nglyph=permit\nmet=0\n", unmet));
  EXPECT_NE(normal, hovered);
  EXPECT_NE(normal, sick);
  EXPECT_NE(met, unmet);
}

TEST(BarPicture, BadRecipesSayWhy) {
  const char* const kBad[] = {"",
                              "part=roof\n",
                              "part=tabback\ntab=castle\n",
                              "part=header\ntab=money\nlook=5\n",
                              "part=header\n",
                              "part=icon\n"};
  // Only the presence of a message is checked, not its wording.
  for (const char* r : kBad) {
    std::vector<BYTE> out;
    std::string error;
    EXPECT_FALSE(Build(r, out, &error)) << r;
    EXPECT_FALSE(error.empty()) << r;
  }
}
