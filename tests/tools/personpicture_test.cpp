// The people and their bubbles: one PNG per look, mood and blink, and per bubble shape, each on the
// game's colour key so that only the figure is drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"

namespace {

bool Build(const std::string& recipe, std::vector<BYTE>& out) {
  CContentBuilder builder(CContentSettings{});
  return builder.BuildRecipe("[recipe]\n" + recipe, out);
}

uint32_t Be32(const std::vector<BYTE>& v, size_t at) {
  return uint32_t{v[at]} << 24 | uint32_t{v[at + 1]} << 16 | uint32_t{v[at + 2]} << 8 | v[at + 3];
}

TEST(PersonPicture, EveryLookMoodAndBlinkIsItsOwnPicture) {
  std::set<std::vector<BYTE>> seen;
  int n = 0;
  for (const char* look : {"mayor1", "mayor2", "mayor3", "mayor4", "mayor5", "mayor6", "mayor7", "mayor8", "mayor9",
                           "worker", "rush", "agent1", "agent2", "agent3", "agent4"}) {
    for (int mood = 0; mood <= 4; ++mood) {
      for (int blink : {0, 1}) {
        std::vector<BYTE> png;
        const std::string r = "kind=person\nlook=" + std::string(look) + "\nmood=" + std::to_string(mood) +
                              "\nblink=" + std::to_string(blink) + "\n";
        ASSERT_TRUE(Build(r, png)) << r;
        ASSERT_GT(png.size(), 24u);
        EXPECT_EQ(Be32(png, 16), 150u);
        EXPECT_EQ(Be32(png, 20), 170u);
        // Closed eyes look the same in every mood.
        if (!blink || mood == 0) seen.insert(png), ++n;
      }
    }
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(n));
}

TEST(PersonPicture, BubblesAreBigEnoughForTheirTextBoxes) {
  const struct {
    const char* shape;
    uint32_t nMinW, nMinH;  // the text box's right and bottom edges
  } kCases[] = {{"small", 245, 90}, {"large", 396, 147}, {"worker", 346, 89}, {"global", 425, 86}};
  for (auto c : kCases) {
    std::vector<BYTE> png;
    ASSERT_TRUE(Build(std::string("kind=bubble\nshape=") + c.shape + "\n", png)) << c.shape;
    EXPECT_GT(Be32(png, 16), c.nMinW) << c.shape;
    EXPECT_GT(Be32(png, 20), c.nMinH) << c.shape;
  }
}

TEST(PersonPicture, UnknownLooksMoodsAndShapesAreRefused) {
  for (const char* r : {"kind=person\nlook=pirate\nmood=0\n", "kind=person\nlook=mayor1\nmood=5\n",
                        "kind=person\nlook=mayor1\n", "kind=bubble\nshape=round\n", "kind=bubble\n"}) {
    std::vector<BYTE> png;
    EXPECT_FALSE(Build(r, png)) << r;
  }
}

}  // namespace
