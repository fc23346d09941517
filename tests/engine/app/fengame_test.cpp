#include "engine/app/fengame.h"

#include <gtest/gtest.h>

#include "engine/app/fenapp.h"
#include "engine/app/fenwnd.h"

namespace {

// A window object with a handle but no window, enough for the game object's Init.
class FakeWnd : public CFenWnd {
 public:
  FakeWnd() { m_hWnd = reinterpret_cast<HWND>(0x7); }
  ~FakeWnd() override { m_hWnd = nullptr; }
};

class PacingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(5000);
    ASSERT_TRUE(game.Init(&wnd, ""));
  }
  void TearDown() override { fenplat::UseVirtualClock(false); }
  FakeWnd wnd;
  CFenGame game;
};

TEST_F(PacingTest, FrameTable) {
  struct Row {
    const char* what;
    DWORD fps;        // target set before the frame
    bool bSleep;
    DWORD work;       // virtual ms spent before the frame
    DWORD delta;      // expected
    DWORD waited;     // clock advance inside Frame
  };
  const Row rows[] = {
      {"first frame after ResetTiming does not wait", 60, false, 0, 0, 0},
      {"busy wait runs until later than the period", 60, false, 0, 0, 17},
      {"sleeping waits the period exactly", 60, true, 0, 17, 16},
      {"work inside the period shortens the wait", 60, true, 10, 26, 6},
      {"work beyond the period: no wait", 60, true, 20, 26, 0},
      {"a stall is capped at 100", 60, true, 5000, 100, 0},
      {"fps 0 keeps the period but stops waiting", 0, true, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    game.SetTargetFps(r.fps);
    game.SetUseSleep(r.bSleep);
    fenplat::AdvanceVirtualClock(r.work);
    DWORD before = timeGetTime();
    ASSERT_TRUE(game.Frame());
    EXPECT_EQ(game.GetDelta(), r.delta);
    EXPECT_EQ(timeGetTime() - before, r.waited);
    EXPECT_EQ(game.GetFramePeriod(), 16u);
  }
}

TEST_F(PacingTest, FpsCountsFramesOfAFullSecond) {
  game.SetTargetFps(50);
  game.SetUseSleep(true);
  game.Frame();
  EXPECT_EQ(game.GetFps(), 0u);
  int nFrames = 1;
  while (timeGetTime() - 5000 < 1000) {
    EXPECT_EQ(game.GetFps(), 0u) << "changed before a second passed";
    game.Frame();
    ++nFrames;
  }
  // The frame that starts at or after the second's end closes the count, itself included.
  game.Frame();
  ++nFrames;
  EXPECT_EQ(game.GetFps(), static_cast<DWORD>(nFrames));
  EXPECT_EQ(game.GetFrameCount(), 0u);
  EXPECT_GE(nFrames, 50);
}

TEST_F(PacingTest, SixtyFpsNeverExceedsTheCap) {
  game.SetTargetFps(60);
  DWORD start = timeGetTime();
  for (int i = 0; i < 120; ++i) game.Frame();
  // 16 ms at least between frame starts: at most 62.5 a second.
  EXPECT_GE(timeGetTime() - start, 119u * 16u);
}

// The sleep before the final spin ends early enough that the spin, not an oversleeping wake, ends
// the wait: the margin jumps to what a late wake needs and eases back while wakes come in time.
TEST(CFenGame, SpinMarginFollowsHowLateSleepsWake) {
  struct {
    const char* what;
    int margin, late, next;
  } rows[] = {
      {"a wake in time at the minimum stays there", 300, 0, 300},
      {"a little late, still inside the margin", 1000, 200, 989},
      {"late by 2 ms: half again as much, plus a little", 300, 2000, 3100},
      {"a stall of the machine is capped at a quarter of the frame", 300, 50000, 4000},
      {"wakes in time ease it back by a sixty-fourth of the way", 3100, 0, 3056},
      {"never under the minimum", 301, 0, 300},
  };
  for (const auto& r : rows)
    EXPECT_EQ(CFenGame::NextSpinMargin(r.margin, r.late), r.next) << r.what;
  // A run of wakes in time brings a raised margin back near the minimum within a few seconds.
  int margin = CFenGame::kMaxSpinMarginUs;
  for (int i = 0; i < 300; ++i) margin = CFenGame::NextSpinMargin(margin, 0);
  EXPECT_LT(margin, 400);
}

TEST(CFenGame, InitNeedsAWindowWithAHandle) {
  CFenGame game;
  EXPECT_FALSE(game.Init(nullptr, ""));
  CFenWnd noHandle;
  EXPECT_FALSE(game.Init(&noHandle, ""));
  EXPECT_FALSE(game.IsValid());
}

TEST(ShowCursorOn, StopsAtZeroOrWhenTheCountStaysAtMinusOne) {
  static int s_count, s_calls, s_limit;
  auto rising = [](BOOL) { ++s_calls; return s_count < s_limit ? ++s_count : s_count; };
  struct Row {
    int start;
    int limit;
    int calls;
  };
  const Row rows[] = {{-3, 100, 3}, {0, 100, 1}, {-5, -1, 5}};
  for (const Row& r : rows) {
    s_count = r.start;
    s_limit = r.limit;
    s_calls = 0;
    ShowCursorOn(rising);
    EXPECT_EQ(s_calls, r.calls) << "from " << r.start;
  }
}

}  // namespace
