/*
 * Checks the top bar's rules mostly as plain functions over tables of cases: what shows on a
 * level, which frame or width a number gives, label colours and text sizes. Two tests carry state
 * from call to call: the goal hook, fed glyphs by hand in drawing order, and the bar itself, which
 * goes through a four-byte record and back. No window or engine is started.
 */
#include "ui/topbar/topbar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(TopBar, WhatShowsByTrackAndLevel) {
  // On career track 2 meter and earnings begin at level 4 and appeal at level 5; track 5 has all
  // three from level 1. Endless mode shows appeal alone.
  const struct {
    int nMode, nTrack, nLevel;
    bool bMeter, bEarnings, bAppeal;
  } cases[] = {
      {CTopBar::kCareer, 2, 2, false, false, false}, {CTopBar::kCareer, 2, 3, false, false, false},
      {CTopBar::kCareer, 2, 4, true, true, false},   {CTopBar::kCareer, 2, 5, true, true, true},
      {CTopBar::kCareer, 5, 1, true, true, true},    {CTopBar::kEndless, 2, 1, false, false, true},
  };
  for (const auto& c : cases) {
    const TopBarShows s = TopBarVisibility(c.nMode, c.nTrack, c.nLevel);
    EXPECT_EQ(s.bMeter, c.bMeter) << c.nTrack << "/" << c.nLevel;
    EXPECT_EQ(s.bEarnings, c.bEarnings) << c.nTrack << "/" << c.nLevel;
    EXPECT_EQ(s.bAppeal, c.bAppeal) << c.nTrack << "/" << c.nLevel;
  }
}

TEST(TopBar, AppealSignAndSmiley) {
  // The values sit at the edges: a negative appeal has its own sign and smiley, the sign stays at
  // 14 from 100 upwards, and the smiley changes only at 101.
  const struct {
    int nAppeal, nSign, nSmiley;
  } cases[] = {{-12, 15, 4}, {0, 0, 3}, {100, 14, 3}, {101, 14, 2}, {150, 14, 2}, {-1, 15, 4}};
  for (const auto& c : cases) {
    EXPECT_EQ(TopBarAppealSignFrame(c.nAppeal), c.nSign) << c.nAppeal;
    EXPECT_EQ(TopBarSmileyFrame(c.nAppeal), c.nSmiley) << c.nAppeal;
  }
}

TEST(TopBar, DeadlineBarByTimeLeft) {
  // The percentage is cut, not rounded: 25000000 of 25200000 ms is 99. That time multiplied by 100
  // exceeds a signed 32-bit value, and in the last case the level's 40000000000 ms exceed even an
  // unsigned one.
  const struct {
    uint32_t nLeftMs;
    int nLevelSecs, nPercent, nFrame, nWidth;
  } cases[] = {
      {90000, 1000, 9, 5, 9},
      {240000, 1000, 24, 4, 24},
      {250000, 1000, 25, 2, 25},
      {0, 1000, 0, 0, 0},
      {300000, 0, 50, 2, 50},  // no level time: ten minutes
      // Seven hours: the percentage must not overflow.
      {25000000, 25200, 99, 2, 99},
      {4000000000u, 40000000, 10, 4, 10},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TopBarTimeLeftPercent(c.nLeftMs, c.nLevelSecs), c.nPercent) << c.nLeftMs;
    EXPECT_EQ(TopBarDeadlineBarFrame(c.nLeftMs, c.nLevelSecs), c.nFrame) << c.nLeftMs;
    // With a full width of 100 the bar's width equals the percentage.
    EXPECT_EQ(TopBarDeadlineBarWidth(c.nLeftMs, c.nLevelSecs, 100), c.nWidth) << c.nLeftMs;
  }
}

TEST(TopBar, ExpertNotch) {
  // The offset falls from 85 to 0 as the second value nears the first. Halfway is 42.5, rounded to
  // 43, and beyond the end it stays 0.
  EXPECT_EQ(TopBarNotchOffset(600, 300), 43);
  EXPECT_EQ(TopBarNotchOffset(600, 0), 85);
  EXPECT_EQ(TopBarNotchOffset(600, 600), 0);
  EXPECT_EQ(TopBarNotchOffset(600, 900), 0);
  EXPECT_EQ(TopBarNotchOffset(3000000, 1500000), 43);  // wide enough for very long levels
}

TEST(TopBar, LabelColoursByType) {
  // Types 0 and 9 share the fallback colour. One shadow column serves both directions, as the
  // offsets are equal.
  const struct {
    int nType;
    uint32_t dwColour;
    int nOpacity, nShadow;
  } cases[] = {{1, 0xFFFFFF, 255, 1}, {2, 0x0000FF, 255, 1}, {3, 0x00FF00, 255, 1}, {4, 0xFF0000, 255, 1},
               {5, 0x000000, 255, 0}, {6, 0x0A1A30, 128, 0}, {0, 0xE0FFFF, 255, 1}, {9, 0xE0FFFF, 255, 1}};
  for (const auto& c : cases) {
    const TopBarTextColour t = TopBarColourOfType(c.nType);
    EXPECT_EQ(t.dwColour, c.dwColour) << c.nType;
    EXPECT_EQ(t.nOpacity, c.nOpacity) << c.nType;
    EXPECT_EQ(t.nShadowDx, c.nShadow) << c.nType;
    EXPECT_EQ(t.nShadowDy, c.nShadow) << c.nType;
  }
}

TEST(TopBar, ShrinkingStopsWhenTheTextFitsOrAtTheSmallestSize) {
  // A text 0.6 px wide for each unit of height.
  const auto measure = [](int nSize) { return nSize * 6 / 10; };
  // A width equal to the limit fits, so 1000 stays. For a limit of 100 shrinking ends at 500
  // although the text is still too wide, and a start of 400 is not raised to 500.
  EXPECT_EQ(TopBarShrinkToFit(1000, 600, measure), 1000);
  EXPECT_EQ(TopBarShrinkToFit(1000, 480, measure), 800);
  EXPECT_EQ(TopBarShrinkToFit(1000, 100, measure), 500);
  EXPECT_EQ(TopBarShrinkToFit(400, 100, measure), 400);
}

TEST(TopBar, GoalCheckFrames) {
  EXPECT_EQ(TopBarGoalCheckFrame({true, false, 3, true}), 6);
  EXPECT_EQ(TopBarGoalCheckFrame({true, true, 3, false}), 5);
  // This case and the next each change one value of the first one, and either change alone turns
  // frame 6 into 0.
  EXPECT_EQ(TopBarGoalCheckFrame({true, false, 0, true}), 0);
  EXPECT_EQ(TopBarGoalCheckFrame({false, false, 3, true}), 0);
}

TEST(TopBar, GoalLineHookSkipsHiddenGoalsAndHidesItsMarks) {
  // The second flag of the first goal makes the hook pass it over, so the two marks go to goals 1
  // and 2. The last entry is all zero and gets no mark.
  const TopBarGoal goals[4] = {{true, true, 1, false}, {true, false, 2, false}, {true, false, 3, true}, {}};
  CTopBarGoalHook hook(goals);
  hook.m_nOpacity = 255;
  long y = 0;
  // "#a #b" with the marks at pen 10 px and 40 px, drawn twice: the shadow pass, then the face.
  for (int pass = 0; pass < 2; ++pass) {
    // Pen positions count in 64ths of a pixel: 640 is 10 px, and the second pass lies one pixel
    // further right.
    long x = 640 + 64 * pass;
    EXPECT_FALSE(hook.OnDrawGlyph('#', 3, x, y));
    EXPECT_TRUE(hook.m_bSkipNextDraw);
    // Cleared by hand, so the check after 'a' shows that an ordinary glyph does not set it.
    hook.m_bSkipNextDraw = false;
    long xa = 700 + 64 * pass;
    EXPECT_FALSE(hook.OnDrawGlyph('a', 68, xa, y));
    EXPECT_FALSE(hook.m_bSkipNextDraw);
    x = 2560 + 64 * pass;
    EXPECT_FALSE(hook.OnDrawGlyph('#', 3, x, y));
    hook.m_bSkipNextDraw = false;
  }
  EXPECT_EQ(hook.GetCheckX(0), CTopBarGoalHook::kOffScreen);
  EXPECT_EQ(hook.GetCheckX(1), 17);
  EXPECT_EQ(hook.GetCheckX(2), 47);
  EXPECT_EQ(hook.GetCheckX(3), CTopBarGoalHook::kOffScreen);
  // More marks than goals move nothing further.
  for (long x = 3000; x < 4000; x += 100) hook.OnDrawGlyph('#', 3, x, y);
  EXPECT_EQ(hook.GetCheckX(1), 17);
  EXPECT_EQ(hook.GetCheckX(2), 47);
  // An index past the four goals gives the off-screen value too.
  EXPECT_EQ(hook.GetCheckX(4), CTopBarGoalHook::kOffScreen);
  hook.Reset();
  EXPECT_EQ(hook.GetCheckX(1), CTopBarGoalHook::kOffScreen);
}

TEST(TopBar, SavedModeRebuildsTheBar) {
  CTopBar bar;
  bar.Start(CTopBar::kEndless);
  EXPECT_TRUE(bar.IsBuilt());
  uint8_t rec[4];
  bar.Save(rec);
  CTopBar loaded;
  const uint8_t* p = rec;
  EXPECT_TRUE(loaded.Load(p, rec + 4));
  // Load moves the pointer past the four bytes it read, so the caller can go on with what follows.
  EXPECT_EQ(p, rec + 4);
  EXPECT_EQ(loaded.GetMode(), CTopBar::kEndless);
  EXPECT_TRUE(loaded.NeedsRedraw());

  const uint8_t bad[4] = {7, 0, 0, 0};
  p = bad;
  EXPECT_FALSE(loaded.Load(p, bad + 4));
  // An unknown mode is refused and also leaves the bar, built by the load before, no longer built.
  EXPECT_FALSE(loaded.IsBuilt());
  p = bad;
  // Three bytes are too few for the record, whatever they hold.
  EXPECT_FALSE(loaded.Load(p, bad + 3));
}

}  // namespace
