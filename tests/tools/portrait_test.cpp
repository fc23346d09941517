// The portrait generator: a 96 by 112 PNG per recipe, different people different pictures.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"

namespace {

TEST(Portrait, RecipesMakeDistinctPicturesAndNeedTheirColours) {
  // Holds every needed colour except the suit, so each case can leave it out or spoil it alone.
  const std::string base =
      "[recipe]\nkind=portrait\nskin=236,196,160\nhair=120,72,40\nbackdrop=196,224,240\n";
  struct Case {
    std::string extra;
    bool ok;
  } cases[] = {
      {"suit=70,110,170\n", true},
      {"suit=70,110,170\nhairstyle=2\nglasses=1\n", true},
      {"suit=70,110,170\nhairstyle=3\ntie=160,40,60\n", true},
      {"suit=20,20,20\n", true},
      {"", false},               // no suit
      {"suit=70,110\n", false},  // two channels
      {"suit=blue\n", false},
  };
  // One builder serves all cases, so failures and successes follow one another on the same object.
  CContentBuilder builder(CContentSettings{});
  std::set<std::vector<BYTE>> seen;
  for (const Case& c : cases) {
    std::vector<BYTE> png;
    ASSERT_EQ(builder.BuildRecipe(base + c.extra, png), c.ok) << c.extra;
    if (!c.ok) continue;
    // be32(20) reads bytes 20 to 23 of the PNG header, so the size must be known first.
    ASSERT_GT(png.size(), 24u);
    auto be32 = [&](size_t at) {
      return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    EXPECT_EQ(be32(16), 96u);
    EXPECT_EQ(be32(20), 112u);
    // Fails if two accepted recipes give the same bytes, for instance if hairstyle or tie were
    // ignored.
    EXPECT_TRUE(seen.insert(png).second) << c.extra;
  }
}

}  // namespace
