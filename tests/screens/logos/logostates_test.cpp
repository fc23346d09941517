/*
 * Runs the loading and logo screens through the global state manager, with a null platform
 * backend, a virtual clock and a real message queue to read back. LogoTest installs the screens'
 * creators and checks the bar's arithmetic, the order of the logos, their timing and the input
 * that skips them. LogoEngineTest adds the display engine on top, for the parts that need image
 * sets, sprites or pixels. Screens report through posted commands or a direct state change, so the
 * tests look either at the queue or at the manager's current state. Globals that a test changes
 * have to be put back in TearDown, because the next test shares them.
 */
#include "screens/logos/logostates.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/kilnseam.h"
#include "platform/sys/fenbackend.h"
#include "screens/effects/screenfx.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "tests/game/core/testwindow.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"

namespace {

class LogoTest : public ::testing::Test {
 protected:
  // The window has to exist before anything is posted to it, and g_Build is copied before a test
  // can alter it.
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("LogoTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    saved_ = g_Build;
    InstallFirstScreens();
  }
  // The running state is ended first, while its window and build settings are still there; only
  // then are the creators taken out. g_dwFrameMs goes back to 0 because the script test sets it to
  // 10.
  void TearDown() override {
    g_GameStateMgr.Term();
    for (int id : {kStateLoading, kStateLogo, kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5})
      CGameStateMgr::SetCreator(id, nullptr);
    g_Build = saved_;
    g_dwFrameMs = 0;
    gametest::CloseTestWindow(g_hMainWnd, "LogoTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  std::vector<MSG> Posted() { return gametest::TakePostedMessages(); }
  CBuildSettings saved_;
};

TEST_F(LogoTest, BarFillsAndNeverPassesItsFrame) {
  // The expected right edges fit 318 + 390 * percent / 100 in integers, held at 707. So 50 gives
  // 318 + 195 = 513 and 99 gives 318 + 386 = 704, while 100 would give 708 and is cut. Even at 0
  // or below the bar stays one pixel wide.
  struct Case {
    int percent, right;
  } cases[] = {{-5, 318}, {0, 318}, {50, 513}, {99, 704}, {100, 707}, {150, 707}};
  for (const Case& c : cases) {
    RECT rc = CLoadingState::GetBarRect(c.percent);
    EXPECT_EQ(rc.left, 317);
    EXPECT_EQ(rc.top, 705);
    EXPECT_EQ(rc.bottom, 724);
    EXPECT_EQ(rc.right, c.right) << c.percent;
  }
  // Counts turn into percent with rounding down against 3338 items: 33 * 100 / 3338 is still 0, 34
  // is the first to reach 1, and larger counts stay at 100.
  EXPECT_EQ(CLoadingState::PercentOf(0), 0);
  EXPECT_EQ(CLoadingState::PercentOf(33), 0);
  EXPECT_EQ(CLoadingState::PercentOf(34), 1);
  EXPECT_EQ(CLoadingState::PercentOf(3338), 100);
  EXPECT_EQ(CLoadingState::PercentOf(9000), 100);
}

TEST_F(LogoTest, ChainFollowsTheBuildSettings) {
  // A logo that is switched off ends the chain rather than being stepped over: with logo 4 off,
  // logo 5 is not reached although it is on. The partner flag brings in logo 2 even when its
  // setting is off.
  struct Case {
    bool l2, l3, l4, l5, partner;
    std::vector<int> chain;  // from LOGO
  } cases[] = {
      {false, false, false, false, false, {kStateTitle}},
      {false, false, false, false, true, {kStateLogo2, kStateTitle}},
      {true, true, false, true, false, {kStateLogo2, kStateLogo3, kStateTitle}},
      {true, true, true, true, false, {kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5, kStateTitle}},
      {false, true, true, true, false, {kStateTitle}},
  };
  for (const Case& c : cases) {
    g_Build.bDoLogo2 = c.l2;
    g_Build.bDoLogo3 = c.l3;
    g_Build.bDoLogo4 = c.l4;
    g_Build.bDoLogo5 = c.l5;
    std::vector<int> chain;
    int id = kStateLogo;
    // The guard stops the walk after eight steps, so a chain that loops fails the comparison
    // instead of hanging. The partner flag is passed for the first logo alone.
    for (int guard = 0; guard < 8 && id != kStateTitle; ++guard) {
      id = NextAfterLogo(id, c.partner && id == kStateLogo);
      chain.push_back(id);
    }
    EXPECT_EQ(chain, c.chain);
  }
}

TEST_F(LogoTest, LogoAsksForTheTitleAfterItsScript) {
  // With logo 2 off the title is the next screen, which the lParam check at the end relies on.
  g_Build.bDoLogo2 = false;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  auto* logo = dynamic_cast<CLogoState*>(g_GameStateMgr.GetCurrentState());
  ASSERT_NE(logo, nullptr);
  EXPECT_FALSE(logo->OnCommand(0, 40001, 0));
  g_dwFrameMs = 10;
  int ms = 0;
  std::vector<MSG> posted;
  // The logo only posts its request and stays current, so the loop watches the queue. The 20000 ms
  // limit ends the loop if nothing is ever posted.
  while (posted.empty() && ms < 20000) {
    logo->Update();
    ms += 10;
    posted = Posted();
  }
  // 1500 + 1300 + 50 + 700 + 1500 + 4000 ms, one frame per step.
  EXPECT_NEAR(ms, 9050, 80);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(LOWORD(posted[0].wParam), 42023);
  EXPECT_EQ(posted[0].lParam, kStateTitle);
}

TEST_F(LogoTest, ClickSpaceOrEscSkipsALogo) {
  // A skip leads straight to the title from whichever logo is up, and not to the next logo in the
  // chain.
  struct Case {
    const char* name;
    int logo;
    WPARAM key;  // 0: a click
    bool skips;
  } cases[] = {
      {"space", kStateLogo, VK_SPACE, true},       {"esc", kStateLogo, VK_ESCAPE, true},
      {"click", kStateLogo, 0, true},              {"other key", kStateLogo, 'A', false},
      {"picture logo", kStateLogo3, VK_SPACE, true}, {"last logo", kStateLogo5, 0, true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(g_GameStateMgr.ChangeState(c.logo, 0, 0, 0)) << c.name;
    CFenState* s = g_GameStateMgr.GetCurrentState();
    if (c.key) {
      EXPECT_EQ(s->OnKeyDown(c.key, 0), c.skips) << c.name;
    } else {
      EXPECT_TRUE(s->OnLButtonDown(0, 10, 10)) << c.name;
    }
    // The handler changes the state before it returns, so the current state is read again from the
    // manager instead of through s.
    EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), c.skips ? kStateTitle : c.logo) << c.name;
  }
}

TEST_F(LogoTest, LoadingSwallowsCommandsAndDropsInputMadeMeanwhile) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLoading, 0, 0, 0));
  CFenState* s = g_GameStateMgr.GetCurrentState();
  // Any command is reported as handled while loading, even an arbitrary id such as 12345.
  EXPECT_TRUE(s->OnCommand(0, 40002, 0));
  EXPECT_TRUE(s->OnCommand(0, 12345, 0));
  PostMessageA(g_hMainWnd, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(g_hMainWnd, WM_KEYDOWN, VK_SPACE, 0);
  PostMessageA(g_hMainWnd, WM_COMMAND, 40001, 0);
  // Leaving the loading screen removes the waiting click and key press, which would otherwise skip
  // the logo at once. The posted command has to survive.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  auto left = Posted();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].message, static_cast<UINT>(WM_COMMAND));
}

// The same screens over the program's engine on the in-memory display.
class LogoEngineTest : public LogoTest {
 protected:
  void SetUp() override {
    LogoTest::SetUp();
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    engine_ = g_KilnSeam.GetEngine();
  }
  // States end while the engine they draw with is still alive, and the engine ends before the base
  // class closes its window. The base TearDown calls Term on the state manager a second time.
  void TearDown() override {
    g_GameStateMgr.Term();
    SetScreenRectObserver(nullptr);
    g_dwGameClock = 0;
    g_KilnSeam.TermEngine();
    LogoTest::TearDown();
  }
  // Page 0 is the screen and any other number the back page. The cast gives both arms of the
  // conditional the same type.
  CDirSurf* Page(int n) {
    CDisplay* d = engine_->GetDisplay();
    CDisplayPage* p = n == 0 ? static_cast<CDisplayPage*>(d->GetScreenPage()) : d->GetBackPage();
    return p->GetSurface();
  }
  CKilnGame* engine_ = nullptr;
};

TEST_F(LogoEngineTest, TheAddressStaysOnItsLastFrame) {
  CResourceSets* sets = engine_->GetImageSets();
  for (int i = 1; i <= 4; ++i) ASSERT_NE(sets->CreateEmptyFrame(40, 10, "LOGO_URL", i, false), nullptr);
  g_dwGameClock = 1000;
  CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(11003, 0, 0, 100, "LogoUrlLogic", 0);
  ASSERT_NE(p, nullptr);
  // Only changes of frame are recorded, so the list shows the order without depending on how long
  // each frame lasts. A sprite that started over would add a second 1 after the 4.
  std::vector<int> frames;
  for (int t = 0; t <= 1000; t += 10) {
    g_dwGameClock = 1000 + static_cast<DWORD>(t);
    engine_->GetSpriteMgr()->Update(false);
    ASSERT_NE(p->GetFrame(), nullptr) << t;
    if (frames.empty() || frames.back() != p->GetFrameIndex()) frames.push_back(p->GetFrameIndex());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4}));
  // Neither coordinate is among the arguments that added the sprite.
  EXPECT_EQ(p->m_nX, 512);
  EXPECT_EQ(p->m_nY, 366);
}

TEST_F(LogoEngineTest, LoadingAsksImageSetsForProgress) {
  EXPECT_FALSE(engine_->HasFlag(kKilnProgress));
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLoading, 0, 0, 0));
  EXPECT_TRUE(engine_->HasFlag(kKilnProgress));
  EXPECT_EQ(engine_->GetProgressCallback(), &CLoadingState::ProgressCallback);
  // The item count is static and may already be above zero, so only its growth by one is checked.
  const int before = CLoadingState::GetItemsLoaded();
  engine_->GetProgressCallback()(engine_);
  EXPECT_EQ(CLoadingState::GetItemsLoaded(), before + 1);
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateLogo, 0, 0, 0));
  // Leaving the screen has to unhook the callback, or later image loading would still count
  // towards the bar.
  EXPECT_EQ(engine_->GetProgressCallback(), nullptr);
}

// The picture logos come in by their wipe: the screen still shows the old picture when the wipe
// starts and the new one when it ends.
TEST_F(LogoEngineTest, PictureLogosWipeInFromTheOldScreen) {
  for (int id : {kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5}) {
    Page(0)->Fill(0x112233);
    Page(1)->Fill(0x00AA55);
    std::vector<DWORD> corner;
    // The first rectangle drawn to the screen marks the start of the wipe, and only that moment is
    // sampled. The size check below also proves that the observer was called at all.
    SetScreenRectObserver([&](const RECT&) {
      if (corner.empty()) corner.push_back(GetPx(Page(0), 0, 0));
    });
    ASSERT_TRUE(g_GameStateMgr.ChangeState(id, 0, 0, 0)) << id;
    // The observer holds a reference to corner, so it is removed before corner goes out of scope
    // at the end of the pass.
    SetScreenRectObserver(nullptr);
    ASSERT_EQ(corner.size(), 1u) << id;
    EXPECT_EQ(corner[0], 0x112233u) << id;
    // Opposite corners show that the wipe covered the whole screen by the time ChangeState
    // returned.
    EXPECT_EQ(GetPx(Page(0), 0, 0), 0x00AA55u) << id;
    EXPECT_EQ(GetPx(Page(0), 1023, 767), 0x00AA55u) << id;
  }
}

}  // namespace
