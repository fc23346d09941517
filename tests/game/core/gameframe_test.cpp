/*
 * Steps the game manager by hand, with OnIdle as one frame, and checks the clock, the pauses, the
 * commands and the volumes. The fixture puts a null backend and a virtual clock beneath it and
 * installs a screen that counts its updates, so elapsed time and skipped frames can be checked as
 * exact numbers. Commands are judged by their return value, the current screen and the messages
 * left in the queue. Nearly everything tested lives in globals, so SetUp resets them before each
 * test and TearDown takes the screens and the window away again.
 */
#include "game/core/gameframe.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/fenbackend.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "game/profile/options.h"
#include "game/core/savegame.h"
#include "tests/game/core/testwindow.h"
#include "game/profile/user.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"
#include "tests/support/tempdir.h"

namespace {

// Shared by all CountingState objects, so the count carries on when one screen replaces another.
int g_nUpdates = 0;

// A screen that counts its updates and declines every key.
class CountingState : public CGameState {
 public:
  bool Update() override {
    ++g_nUpdates;
    return true;
  }
};
// Each call makes a new object, which lets CommandTable tell a screen that stayed from one that
// was rebuilt by comparing pointers.
CGameState* MakeCounting() { return new CountingState; }

class FrameTest : public ::testing::Test {
 protected:
  // The order matters: the clock is set before anything can read it, the creators are in place
  // before the change to the title, and the counters are cleared after that change so it leaves no
  // trace in them. ResetTiming comes last, so the first frame is measured from the virtual time
  // set here.
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(100000);
    fenplat::ResetMessageQueue();
    fenplat::ResetKeyState();
    g_hMainWnd = gametest::OpenTestWindow("FrameTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    for (int id : {kStateTitle, kStatePlay}) CGameStateMgr::SetCreator(id, MakeCounting);
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
    g_nUpdates = 0;
    g_dwGameClock = g_dwFrameMs = g_dwAltPauseMs = 0;
    g_nFrameCount = 0;
    g_bClockFrozen = g_bDevPause = g_bDevMode = false;
    mgr_.SetTargetFps(0);
    mgr_.ResetTiming();
  }
  // The screens end while the window still exists. The creators are then cleared, so later tests
  // cannot build this file's screen by accident.
  void TearDown() override {
    g_GameStateMgr.Term();
    for (int id : {kStateTitle, kStatePlay}) CGameStateMgr::SetCreator(id, nullptr);
    fenplat::ResetKeyState();
    g_bDevMode = g_bClockFrozen = g_bDevPause = false;
    gametest::CloseTestWindow(g_hMainWnd, "FrameTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  std::vector<MSG> Posted() { return gametest::TakePostedMessages(); }
  // Frames until the state updates again (the paused calls).
  int PausedCalls() {
    int n = 0;
    const int before = g_nUpdates;
    while (g_nUpdates == before && n < 1000) {
      mgr_.OnIdle();
      ++n;
    }
    // The last call is the one that updated, so it is not a paused one: an update on the sixth
    // call gives 5. If no update ever comes, the loop stops at 1000 calls and the result is 999,
    // which matches no expected value.
    return n - 1;
  }
  CGameMgr mgr_;
};

TEST_F(FrameTest, ClockAdvancesByTheCappedDelta) {
  mgr_.OnIdle();
  fenplat::AdvanceVirtualClock(40);
  const DWORD before = g_dwGameClock;
  mgr_.OnIdle();
  // One millisecond of slack is allowed on top of the 40 by which the clock was moved.
  EXPECT_GE(g_dwFrameMs, 40u);
  EXPECT_LE(g_dwFrameMs, 41u);
  EXPECT_EQ(g_dwGameClock, before + g_dwFrameMs);
  fenplat::AdvanceVirtualClock(5000);  // a stall counts as one long frame at most
  mgr_.OnIdle();
  EXPECT_EQ(g_dwFrameMs, 100u);
  EXPECT_EQ(g_nFrameCount, 3u);
  EXPECT_EQ(g_nUpdates, 3);
}

// The pause left after Alt is 500 ms, and each paused call takes off the length of the last frame:
// 500 / 25 gives 20 calls and 500 / 100 gives 5. A 600 ms frame uses it up in one call. With a
// frame length of 0 the expected 25 calls come to 20 ms each, so the pause still ends.
TEST_F(FrameTest, AltPausesWhileHeldAndForAboutHalfASecondAfter) {
  struct Case {
    DWORD frameMs;
    int pausedAfter;
  } cases[] = {{25, 20}, {0, 25}, {100, 5}, {600, 1}};
  for (const Case& c : cases) {
    fenplat::SetAsyncKeyDown(VK_RMENU, true);
    const DWORD clock = g_dwGameClock, start = timeGetTime();
    const int updates = g_nUpdates;
    // A paused call moves the virtual clock by 10 ms, so the loop cannot spin without time
    // passing: 30 calls make the 300 ms checked below, while the game clock stands still.
    for (int i = 0; i < 30; ++i) mgr_.OnIdle();  // 300 ms of Alt held
    EXPECT_EQ(g_nUpdates, updates);
    EXPECT_EQ(g_dwGameClock, clock);
    EXPECT_EQ(timeGetTime() - start, 300u);
    EXPECT_EQ(g_dwAltPauseMs, 500u);
    fenplat::SetAsyncKeyDown(VK_RMENU, false);
    // Set by hand, because this is the length the countdown uses on the calls that follow.
    g_dwFrameMs = c.frameMs;
    EXPECT_EQ(PausedCalls(), c.pausedAfter) << c.frameMs;
  }
}

TEST_F(FrameTest, DeveloperPauseStopsClockAndStates) {
  EXPECT_FALSE(mgr_.OnKeyDown(VK_PAUSE, 0));  // outside developer mode the state alone sees it
  EXPECT_FALSE(g_bDevPause);
  g_bDevMode = true;
  EXPECT_TRUE(mgr_.OnKeyDown(VK_PAUSE, 0));
  mgr_.OnIdle();
  fenplat::AdvanceVirtualClock(50);
  mgr_.OnIdle();
  EXPECT_EQ(g_nUpdates, 0);
  EXPECT_EQ(g_dwGameClock, 0u);
  // The same key ends the pause, and the very next frame updates the screen again.
  EXPECT_TRUE(mgr_.OnKeyDown(VK_PAUSE, 0));
  mgr_.OnIdle();
  EXPECT_EQ(g_nUpdates, 1);
}

// Unlike the developer pause, a frozen clock holds back time alone: five frames of 30 ms leave the
// clock and the frame length at 0, but all five are counted and updated.
TEST_F(FrameTest, FrozenClockStillCountsFramesAndRunsStates) {
  g_bClockFrozen = true;
  for (int i = 0; i < 5; ++i) {
    fenplat::AdvanceVirtualClock(30);
    mgr_.OnIdle();
  }
  EXPECT_EQ(g_dwGameClock, 0u);
  EXPECT_EQ(g_dwFrameMs, 0u);
  EXPECT_EQ(g_nFrameCount, 5u);
  EXPECT_EQ(g_nUpdates, 5);
}

TEST_F(FrameTest, CommandTable) {
  // Quit: posted, and still reported as not handled.
  EXPECT_FALSE(mgr_.OnCommand(0, 40002, 0));
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(g_nUpdates, 2);  // two frames first

  // Title while the title is current: the same screen object stays.
  CFenState* title = g_GameStateMgr.GetCurrentState();
  EXPECT_TRUE(mgr_.OnCommand(0, 42080, 0));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState(), title);
  EXPECT_TRUE(mgr_.OnCommand(0, 40001, 0));
  EXPECT_NE(g_GameStateMgr.GetCurrentState(), title);

  // The quit question's answer: only yes closes.
  g_nLastMessageBoxAnswer = 42037;
  EXPECT_TRUE(mgr_.OnCommand(0, 42045, 42046));
  EXPECT_TRUE(Posted().empty());
  g_nLastMessageBoxAnswer = 42036;
  EXPECT_TRUE(mgr_.OnCommand(0, 42045, 42046));
  posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_CLOSE));
  g_nLastMessageBoxAnswer = 0;

  // A new game empties the kept data.
  g_nSaveDataLength = 10;
  EXPECT_TRUE(mgr_.OnCommand(0, 40005, 0));
  EXPECT_EQ(g_nSaveDataLength, 0);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);

  EXPECT_FALSE(mgr_.OnCommand(0, 12345, 0));
}

TEST_F(FrameTest, AFailedLoadInCareerModeGoesToTheGlobe) {
  g_UserList.Clear();
  fentest::ScopedTempDir data("gameframe_test");
  ASSERT_TRUE(data.Ok());
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", data.Path().c_str());
  ASSERT_TRUE(g_UserList.Add("NoSave", true));
  g_nGameMode = 0;
  // Empties the queue, so that the two messages counted below come from the load command.
  Posted();
  EXPECT_TRUE(mgr_.OnCommand(0, 43042, 0));
  auto posted = Posted();
  // The order is part of the check: the change to the globe has to be handled before the message
  // about the file, which is shown on it.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(posted[0].wParam), 42023);
  EXPECT_EQ(posted[0].lParam, 46);
  // Then what went wrong with the file is told on the globe.
  EXPECT_EQ(LOWORD(posted[1].wParam), 43090);
  g_UserList.Clear();
}

TEST_F(FrameTest, VolumesAreClamped) {
  mgr_.SetVolumes(-5, 150);
  EXPECT_EQ(g_nEffectsVolume, 0);
  EXPECT_EQ(g_nMusicVolume, 100);
  mgr_.SetVolumes(40, 60);
  EXPECT_EQ(g_nEffectsVolume, 40);
  EXPECT_EQ(g_nMusicVolume, 60);
  // SetUp does not reset the volumes, so they are put back to 100 for the tests that follow.
  g_nEffectsVolume = g_nMusicVolume = 100;
}

// The fixture opens a window but starts no engine. Both calls must cope with that and report that
// nothing was switched or restored.
TEST_F(FrameTest, NoScreenSwitchWithoutAnEngine) {
  EXPECT_FALSE(mgr_.ToggleScreen());
  EXPECT_EQ(RestorationHandler(), 0);
}

}  // namespace
