/*
 * Steps the tip sign by a hand-set clock, checking its state, events and transparency, and then
 * checks the level-end star rating and when stars may fly. No engine or drawing is involved.
 */
#include "game/tutorial/tipsprites.h"

#include <gtest/gtest.h>

namespace {

// Runs 10 ms frames until the sign rests in state 5, collecting the events on the way. The time
// handed back is one frame after the settling step.
CTipSignState SettledSign(uint32_t* pNow) {
  CTipSignState s;
  CTipSignInput in;
  unsigned ev = 0;
  for (in.dwNow = 0; s.nState != 5; in.dwNow += 10) ev |= StepTipSign(s, in);
  EXPECT_EQ(ev, kSignEvSlideIn | kSignEvSlideStop | kSignEvShowButtons);
  EXPECT_EQ(s.y, 287);
  *pNow = in.dwNow;
  return s;
}

TEST(TipSign, ClicksCountOnlyFrom650MsAfterSettling) {
  uint32_t now = 0;
  CTipSignState s = SettledSign(&now);
  CTipSignInput in;
  in.bClicked = true;
  in.dwNow = s.dwSettled + 649;
  EXPECT_EQ(StepTipSign(s, in), 0u);
  EXPECT_EQ(s.nState, 5);
  in.dwNow = s.dwSettled + 650;
  StepTipSign(s, in);
  EXPECT_EQ(s.nState, 18013);
  in.bClicked = false;
  // The click only changes the state; the fade event comes with the next step. The fade lasts 500
  // ms, so halfway 255 * 250 / 500 gives 127.
  EXPECT_EQ(StepTipSign(s, in), kSignEvFadeOut);
  in.dwNow += 250;
  EXPECT_EQ(StepTipSign(s, in), 0u);
  EXPECT_EQ(s.nTransparency, 127);
  in.dwNow += 250;
  EXPECT_EQ(StepTipSign(s, in), kSignEvGone);
}

TEST(TipSign, LeavingPlayClosesItAfterItsPause) {
  uint32_t now = 0;
  CTipSignState s = SettledSign(&now);
  CTipSignInput in;
  in.nSubState = 3;
  in.dwNow = s.dwSettled + 100;
  StepTipSign(s, in);
  EXPECT_EQ(s.nState, 5);
  in.dwNow = s.dwSettled + 650;
  StepTipSign(s, in);
  EXPECT_EQ(s.nState, 18013);
}

TEST(LevelEnd, RatingAlongTheStrip) {
  // A strip from 100 to 300: one star at its left edge, five well before its right edge.
  const struct {
    int x, nStars;
  } kCases[] = {{100, 1}, {130, 1}, {140, 2}, {160, 2}, {220, 4}, {250, 4}, {270, 5}, {300, 5}};
  for (const auto& k : kCases) EXPECT_EQ(LevelEndRatingAt(k.x, 100, 300), k.nStars) << k.x;
  // A strip without width rates 0.
  EXPECT_EQ(LevelEndRatingAt(150, 100, 100), 0);
}

TEST(LevelEnd, StarsFlyUntilStoppedAndNotDuringPlay) {
  EXPECT_TRUE(LevelStarMayFly(3, false));
  EXPECT_FALSE(LevelStarMayFly(3, true));
  for (int s : {1, 2, 9, 10, 14}) EXPECT_FALSE(LevelStarMayFly(s, false)) << s;
}

}  // namespace
