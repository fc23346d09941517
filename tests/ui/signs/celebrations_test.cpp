#include "ui/signs/celebrations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Confetti, PaletteByCity) {
  using V = std::vector<int>;
  const struct {
    int nCity;
    V colours;
  } cases[] = {
      {1, {1, 7, 3}}, {2, {1, 7, 2}}, {3, {1, 7}}, {4, {1, 4, 2}}, {5, {1, 4, 7}},
      {6, {2, 7, 6}}, {7, {8, 1, 4}}, {8, {1, 7, 3}}, {9, {3, 7}},
      {0, {1, 2, 3, 4, 6, 7, 8}}, {10, {1, 2, 3, 4, 6, 7, 8}}, {-3, {1, 2, 3, 4, 6, 7, 8}},
  };
  for (const auto& c : cases) {
    int got[8] = {};
    const size_t n = GetConfettiPalette(c.nCity, got, 8);
    EXPECT_EQ(V(got, got + n), c.colours) << c.nCity;
    for (size_t i = 0; i < n; ++i) EXPECT_NE(GetConfettiColourName(got[i]), nullptr) << c.nCity;
  }
  int two[2];
  EXPECT_EQ(GetConfettiPalette(0, two, 2), 2u);
  EXPECT_EQ(GetConfettiColourName(5), nullptr);
  EXPECT_STREQ(GetConfettiColourName(6), "ORANGE");
}

class CRecordingSounds : public IRatingSounds {
 public:
  void PlayStarRating(int nStars) override { ratings.push_back(nStars); }
  void PlayStarRated() override { ++nRated; }
  void AddSplash(int nX, int nY) override { splashes.push_back({nX, nY}); }
  std::vector<int> ratings;
  int nRated = 0;
  std::vector<std::vector<int>> splashes;
};

TEST(RatingRow, StarsFollowThePointerAcrossTheRow) {
  CRecordingSounds sounds;
  CRatingRow row(400, 450, 600, 480, &sounds);
  const struct {
    int x, nFrame;
  } path[] = {{400, 1}, {500, 2}, {540, 3}, {599, 4}, {650, 0}, {700, 0}, {300, 0}};
  for (const auto& p : path) {
    row.Step(p.x, 460, false, true);
    EXPECT_EQ(row.GetFrame(), p.nFrame) << p.x;
  }
  EXPECT_EQ(sounds.ratings, (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST(RatingRow, AClickSettlesTheStarsAndAnotherClickInsideMovesThem) {
  CRecordingSounds sounds;
  CRatingRow row(400, 450, 600, 480, &sounds);
  row.Step(500, 460, false, false);  // still falling: nothing
  EXPECT_EQ(row.GetFrame(), 0);
  row.Step(500, 460, true, true);
  EXPECT_TRUE(row.IsRated());
  EXPECT_EQ(sounds.nRated, 1);
  EXPECT_EQ(sounds.splashes, (std::vector<std::vector<int>>{{500, 460}}));
  row.Step(700, 460, false, true);  // rated: the stars stay when the pointer leaves
  row.Step(410, 460, false, true);
  EXPECT_EQ(row.GetFrame(), 2);
  row.Step(700, 460, true, true);  // a click outside changes nothing
  EXPECT_TRUE(row.IsRated());
  row.Step(410, 460, true, true);
  EXPECT_TRUE(row.IsRated());
  EXPECT_EQ(row.GetFrame(), 1);
  EXPECT_EQ(sounds.nRated, 2);
}

}  // namespace
