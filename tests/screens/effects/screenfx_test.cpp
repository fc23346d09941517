/*
 * Checks the screen wipes, their pacing and the exploding image on a test engine. An observer
 * records each rectangle brought to the screen, and the tests compare those records, the screen
 * pixels and the elapsed virtual time with what each effect should produce. The explosion is
 * driven by hand instead, by moving the game clock and updating the sprite manager. The engine
 * pointer, the observer and the clock are globals that the fixture sets and clears around each
 * test.
 */
#include "screens/effects/screenfx.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "tests/engine/kiln/kilnfixture.h"
#include "game/core/gameglobals.h"

namespace {

// One wipe in the common form the loops need, taking only a duration. The block dissolve also
// needs a block size, so a small wrapper fixes it at 40 x 30.
struct Wipe {
  const char* name;
  void (*run)(int);
  int expectMs;  // virtual time a 650 ms wipe takes
};

// A 650 ms line wipe steps 650 / 512 or 650 / 384 = 1 ms, and each step waits until the clock is
// past that: two virtual milliseconds per step. The dissolve runs to its clock: 100 ms lead + 650.


void Blocks(int ms) { ScreenWipeBlocks(40, 30, ms); }

// The times are step counts times two: edges in takes 1025 steps and so 2050 ms, rows take 384
// steps and 768 ms. Changing how many lines a wipe shows changes its time here.
const Wipe kWipes[] = {
    {"centre out", ScreenWipeCentreOut, 513 * 2},  {"edges in", ScreenWipeEdgesIn, 1025 * 2},
    {"columns out", ScreenWipeColumnsOut, 512 * 2}, {"columns in", ScreenWipeColumnsIn, 512 * 2},
    {"rows in", ScreenWipeRowsIn, 384 * 2},        {"rows out", ScreenWipeRowsOut, 384 * 2},
    {"blocks", Blocks, 750},
};

class ScreenFxTest : public kilntest::KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    SetScreenEffectsEngine(&m_engine);
    // The observer captures this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    SetScreenRectObserver([this](const RECT& rc) { rects_.push_back(rc); });
    ASSERT_TRUE(RegisterScreenEffectLogics(m_engine.GetLogicRegistry()));
  }
  // The effects let go of the engine before the base class ends it, and the game clock goes back
  // to 0 so that later tests do not inherit the explosion's time.
  void TearDown() override {
    g_dwGameClock = 0;
    SetScreenRectObserver(nullptr);
    SetScreenEffectsEngine(nullptr);
    KilnTest::TearDown();
  }
  CDirSurf* Screen() { return m_engine.GetDisplay()->GetScreenPage()->GetSurface(); }
  CDirSurf* Back() { return m_engine.GetDisplay()->GetBackPage()->GetSurface(); }
  std::vector<RECT> rects_;
};

// A duration of 0 returns at once: no time passes and no rectangle is shown, so the back page does
// not reach the screen this way.
TEST_F(ScreenFxTest, NoDurationNoWipe) {
  for (const Wipe& w : kWipes) {
    const DWORD before = timeGetTime();
    w.run(0);
    EXPECT_EQ(timeGetTime(), before) << w.name;
    EXPECT_TRUE(rects_.empty()) << w.name;
  }
}

TEST_F(ScreenFxTest, EveryWipeShowsTheWholeBackPageInItsTime) {
  for (const Wipe& w : kWipes) {
    // The two pages get different colours, so a pixel that the wipe missed keeps the old colour
    // and is noticed.
    Screen()->Fill(0x112233);
    Back()->Fill(0x00AA55);
    rects_.clear();
    std::vector<bool> covered(1024 * 768, false);
    const DWORD before = timeGetTime();
    w.run(650);
    const int took = static_cast<int>(timeGetTime() - before);
    EXPECT_NEAR(took, w.expectMs, 3) << w.name;
    for (const RECT& rc : rects_) {
      // The recorded rectangles include their right and bottom edges, so 1023 and 767 are the
      // largest values allowed and the loops below run with <=.
      ASSERT_TRUE(rc.left >= 0 && rc.top >= 0 && rc.right <= 1023 && rc.bottom <= 767) << w.name;
      for (int y = rc.top; y <= rc.bottom; ++y)
        for (int x = rc.left; x <= rc.right; ++x) covered[static_cast<size_t>(y * 1024 + x)] = true;
    }
    size_t missing = 0;
    for (bool b : covered) missing += !b;
    EXPECT_EQ(missing, 0u) << w.name;
    // The record above shows that each pixel was announced; this samples every seventh pixel both
    // ways to see that the colour really arrived.
    for (int y = 0; y < 768; y += 7)
      for (int x = 0; x < 1024; x += 7) ASSERT_EQ(kilntest::Pixel(Screen(), x, y), 0x00AA55u) << w.name << " " << x << "," << y;
  }
}

// A step waits only for what is left of its time since the last one ended; more than 60 ms since
// then counts as 60, and the wait ends once the clock is past the step.
TEST_F(ScreenFxTest, PacingWaitsTheRestOfAStep) {
  struct Case {
    // A rest above zero takes one millisecond more than itself: gap 3 of step 5 leaves 2 and waits
    // 3. Gap 100 counts as 60, so step 80 leaves 20 and waits 21. With nothing left, as for gap 5
    // of step 5, there is no wait.
    DWORD gap, step, waited;
  } cases[] = {{0, 5, 6}, {3, 5, 3}, {5, 5, 0}, {100, 5, 0}, {100, 80, 21}, {0, 0, 0}};
  for (const Case& c : cases) {
    // Ends a step now, so the gap is measured from a known moment.
    ScreenWipePace(0);
    fenplat::AdvanceVirtualClock(c.gap);
    const DWORD before = timeGetTime();
    ScreenWipePace(c.step);
    EXPECT_EQ(timeGetTime() - before, c.waited) << c.gap << " " << c.step;
  }
}

TEST_F(ScreenFxTest, DissolveShowsEachBlockOnceThenTheStripsOutsideTheGrid) {
  ScreenWipeBlocks(40, 30, 650);
  std::set<std::pair<int, int>> blocks;
  size_t nBlocks = 0;
  for (const RECT& rc : rects_) {
    // Edges are inclusive, hence the + 1. The strips have other sizes and are not counted as
    // blocks.
    if (rc.right - rc.left + 1 == 40 && rc.bottom - rc.top + 1 == 30) {
      ++nBlocks;
      blocks.insert({rc.left, rc.top});
    }
  }
  // The grid is 25 x 25 blocks and covers 1000 x 750 pixels. The set drops repeats, so equal
  // counts mean that no block was shown twice. The last block starts at 960, 720, and none starts
  // at 1000, where the strip begins.
  EXPECT_EQ(nBlocks, 625u);
  EXPECT_EQ(blocks.size(), 625u);
  EXPECT_EQ(blocks.count({960, 720}), 1u);
  EXPECT_EQ(blocks.count({1000, 0}), 0u);
}

TEST_F(ScreenFxTest, LinesOutsideThePageOrInvertedShowNothing) {
  // The right edge 9 lies left of 10, and in the next call the bottom lies above the top. The
  // rectangle after them has no width.
  ShowScreenLine(10, 10, 9, 20);
  ShowScreenLine(10, 10, 20, 9);
  ShowScreenRect(5, 5, 0, 10);
  EXPECT_TRUE(rects_.empty());
  ShowScreenRect(5, 6, 10, 20);
  ASSERT_EQ(rects_.size(), 1u);
  // Position and size become inclusive edges: 5 + 10 - 1 = 14 and 6 + 20 - 1 = 25.
  EXPECT_EQ(rects_[0].right, 14);
  EXPECT_EQ(rects_[0].bottom, 25);
}

TEST_F(ScreenFxTest, ExplosionRefusesBadArguments) {
  const int xs[2] = {0, 10}, ys[2] = {0, 0};
  EXPECT_FALSE(ExplodeImage(nullptr, xs, ys, 2, 100, 100, 5, 20, 10, 50, 100, 75, 150, 25, 100, 750, 0, 600, 1, 0, 0));
  EXPECT_FALSE(ExplodeImage("P", nullptr, ys, 2, 100, 100, 5, 20, 10, 50, 100, 75, 150, 25, 100, 750, 0, 600, 1, 0, 0));
  EXPECT_FALSE(ExplodeImage("P", xs, ys, 0, 100, 100, 5, 20, 10, 50, 100, 75, 150, 25, 100, 750, 0, 600, 1, 0, 0));
  // Each of the last three calls raises one number just above the one after it, such as 151 before
  // 150, so the range it starts is inverted.
  EXPECT_FALSE(ExplodeImage("P", xs, ys, 2, 100, 100, 5, 20, 10, 101, 100, 75, 150, 25, 100, 750, 0, 600, 1, 0, 0));
  EXPECT_FALSE(ExplodeImage("P", xs, ys, 2, 100, 100, 5, 20, 10, 50, 100, 151, 150, 25, 100, 750, 0, 600, 1, 0, 0));
  EXPECT_FALSE(ExplodeImage("P", xs, ys, 2, 100, 100, 5, 20, 10, 50, 100, 75, 150, 101, 100, 750, 0, 600, 1, 0, 0));
}

// Pieces fly from their places, rise at least 5 px, land at least 5 px lower, fade and go.
TEST_F(ScreenFxTest, ExplosionPiecesArcFadeAndGo) {
  SolidSet("PIECES", 1, {0xFF0000, 0x00FF00, 0x0000FF}, 10, 10);  // frame 4 is missing
  const int xs[4] = {0, 10, 0, 10}, ys[4] = {0, 0, 10, 10};
  for (int round = 0; round < 20; ++round) {
    g_dwGameClock = 10000;
    // Zero rise and drop ranges: the 5 px limits decide.
    ASSERT_TRUE(ExplodeImage("PIECES", xs, ys, 4, 500, 400, 7, 20, 20, 0, 0, 0, 0, 25, 100, 750, 0, 600, 77, 0, 0));
    std::vector<CSprite*> pieces;
    for (CSprite* p = Mgr()->GetHead(); p; p = p->m_pNext)
      if (p->GetId() == 77) pieces.push_back(p);
    // Four places were given but the set has three frames, so the fourth place gets no piece and
    // the call still succeeds.
    ASSERT_EQ(pieces.size(), 3u);
    std::vector<int> startY, minY(3, 1 << 30);
    for (CSprite* p : pieces) startY.push_back(p->m_nY);
    // The 20 x 20 image is centred on 500, 400, so its corner is at 490, 390, and the middle of
    // the first 10 px piece is 5 px further in.
    EXPECT_EQ(pieces[0]->m_nX, 500 - 10 + 5);
    EXPECT_EQ(pieces[0]->m_nY, 400 - 10 + 5);
    // The samples stop at 10740, just before the 750 ms are over, so the piece pointers are still
    // good for the checks after the loop.
    for (DWORD t = 10000; t < 10750; t += 10) {
      g_dwGameClock = t;
      Mgr()->Update(false);
      for (size_t i = 0; i < 3; ++i) minY[i] = std::min(minY[i], pieces[i]->m_nY);
    }
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_LE(minY[i], startY[i] - 4) << round;  // the arc peaks 5 px up, sampled every 10 ms
      EXPECT_GE(pieces[i]->m_nY, startY[i] + 4) << round;
      EXPECT_GT(pieces[i]->m_bTransparency, 200) << round;
    }
    // Past the end of the flight the sprites may be deleted, so the saved pointers are not used
    // again and the manager's list is searched by id instead.
    g_dwGameClock = 10760;
    Mgr()->Update(false);
    Mgr()->Update(false);
    for (CSprite* p = Mgr()->GetHead(); p; p = p->m_pNext) ASSERT_NE(p->GetId(), 77) << round;
  }
}

}  // namespace
