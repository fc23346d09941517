/*
 * Checks the rules behind the signs' celebrations without drawing anything: confetti colours, the
 * star rating row, star burst plans, balloon drift and blinking. The rating row is stepped by hand
 * with a pointer position and a click, and reports to a recording listener. The random parts are
 * seeded so that runs repeat, yet they are checked mostly against ranges and relations between
 * values. Time is passed in as plain numbers, so no clock is needed.
 */
#include "ui/signs/celebrations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/sys/fenrand.h"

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
  // The capacity limits the result: seven colours are cut to the two that fit.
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
  // Seven steps give five sounds, since one plays only when the star count changes; 700 and 300
  // stay at zero stars.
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
  // Following the pointer would give one star at 410, so the two stars checked next prove that the
  // rating holds.
  row.Step(410, 460, false, true);
  EXPECT_EQ(row.GetFrame(), 2);
  row.Step(700, 460, true, true);  // a click outside changes nothing
  EXPECT_TRUE(row.IsRated());
  row.Step(410, 460, true, true);
  EXPECT_TRUE(row.IsRated());
  EXPECT_EQ(row.GetFrame(), 1);
  // The clicks at 500 and 410 count; the one outside at 700 doesn't.
  EXPECT_EQ(sounds.nRated, 2);
}

TEST(StarBursts, PairsCrossFromTheLowerCornersOneAfterAnother) {
  fenplat::SeedRand(11);
  EXPECT_TRUE(PlanStarBursts(0, 5000).empty());
  const std::vector<StarBurstShot> shots = PlanStarBursts(7, 5000);
  ASSERT_EQ(shots.size(), 14u);
  // Shots come in pairs, left then right, and the size check above keeps i + 1 in range.
  for (size_t i = 0; i < shots.size(); i += 2) {
    const StarBurstShot& l = shots[i];
    const StarBurstShot& r = shots[i + 1];
    const int b = -l.x0;
    SCOPED_TRACE(i);
    // Both start below the screen, as far out from their corner as they are low.
    EXPECT_GE(b, 25);
    EXPECT_LE(b, 100);
    EXPECT_EQ(l.y0, 768 + b);
    EXPECT_EQ(r.x0, 1024 + b);
    EXPECT_EQ(r.y0, 768 + b);
    // They cross: the left one lands right of the other's landing point by a screen's width.
    EXPECT_EQ(l.x1 - 1024, -r.x1);
    EXPECT_EQ(l.y1, r.y1);
    EXPECT_EQ(l.nArc, r.nArc);
    EXPECT_GE(l.y1 - l.nArc, 50);
    EXPECT_LE(l.y1 - l.nArc, 150);
    EXPECT_EQ(l.nStart, r.nStart);
    EXPECT_EQ(l.nEnd, r.nEnd);
    EXPECT_TRUE(l.nPicture == 1 || l.nPicture == 2);
    EXPECT_TRUE(r.nPicture == 1 || r.nPicture == 2);
    if (i == 0) {
      EXPECT_EQ(l.nStart, 5250);
      EXPECT_EQ(l.nEnd - l.nStart, 1250);
    } else {
      // Index i - 2 is the left shot of the previous pair. With gaps of 150 to 300, the seventh
      // pair starts between 6150 and 7050.
      EXPECT_GE(l.nStart - shots[i - 2].nStart, 150);
      EXPECT_LE(l.nStart - shots[i - 2].nStart, 300);
      EXPECT_GE(l.nEnd - l.nStart, 1050);
      EXPECT_LE(l.nEnd - l.nStart, 1450);
    }
  }
}

TEST(Balloon, DriftsOnePixelAtATimeAndKeepsItsFirstDirection) {
  for (unsigned seed : {1u, 2u, 3u}) {
    fenplat::SeedRand(seed);
    BalloonDrift drift;
    int before = 0, steps = 0, after = 0;
    // The cap keeps a drift that never starts from hanging the test.
    while (drift.nDir == 0 && steps < 1000) {
      ++steps;
      const int dx = drift.Step();
      // The step that picks the direction also makes the first move.
      EXPECT_EQ(dx != 0, drift.nDir != 0);
    }
    ASSERT_NE(drift.nDir, 0) << seed;
    before = steps;
    const int dir = drift.nDir;
    for (int i = 0; i < 2000; ++i) {
      const int dx = drift.Step();
      EXPECT_TRUE(dx == 0 || dx == dir);
      after += dx != 0;
    }
    EXPECT_EQ(drift.nDir, dir);
    // Half the steps drift once it has begun.
    EXPECT_GT(after, 850);
    EXPECT_LT(after, 1150);
    EXPECT_GE(before, 1);
  }
}

TEST(SignBlink, EyesStayOpenTwoToFourSecondsAndShutBriefly) {
  fenplat::SeedRand(5);
  SignBlink blink;
  std::vector<int> open, shut;
  bool bShut = false;
  int since = 1000;
  for (int now = 1000; now < 60000; ++now) {
    const bool b = blink.Step(now);
    // On a change, bShut still holds the state that just ended, so the elapsed time goes to that
    // state's list. The spell still running at the end is not recorded.
    if (b != bShut) {
      (bShut ? shut : open).push_back(now - since);
      since = now;
      bShut = b;
    }
  }
  // Spells start open, so this also ensures that open isn't empty when its extremes are read
  // below.
  ASSERT_GE(shut.size(), 10u);
  for (int ms : open) {
    EXPECT_GE(ms, SignBlink::kOpenMin);
    EXPECT_LE(ms, SignBlink::kOpenMax + 1);
  }
  for (int ms : shut) {
    EXPECT_GE(ms, SignBlink::kShutMin);
    EXPECT_LE(ms, SignBlink::kShutMax);
  }
  EXPECT_NE(*std::min_element(open.begin(), open.end()), *std::max_element(open.begin(), open.end()));
}

}  // namespace
