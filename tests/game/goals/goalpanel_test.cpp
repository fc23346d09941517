// The mini goal panel as a player sees it: the level's goals written on the panel picture of the
// built-in archive with the game's fonts and English texts, kept up to date on the game clock while
// the town changes, a hidden goal joining the line once it is revealed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/text/gametext.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddpresent.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/game/goals/goalfakes.h"
#include "tests/support/golden.h"

namespace {

constexpr int kWidth = 640, kHeight = 64;

class GoalPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    ASSERT_NO_FATAL_FAILURE(rez_.Open({"info\\config.fif"}));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez_.loader, nullptr));
    // The real model names, so the line reads as in a level.
    SetGoalModelSource(CGoalModelSource());
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), kWidth, kHeight, 32,
                                      kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(rez_.info, &rez_.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez_.mgr.GetDirByPath("GAME_IMAGES")), 0);
    // Grass under the panel, so its edges show.
    CDirSurf* back = g_KilnSeam.GetEngine()->GetDisplay()->GetBackPage()->GetSurface();
    back->Fill(0x3C8A46);
    g_KilnSeam.GetEngine()->GetDisplay()->RestoreWorkPage();
  }
  void TearDown() override {
    g_GoalMgr.Clear();
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    fenplat::UseVirtualClock(false);
  }
  // One frame of play: the game clock moves, the goals are checked, the sprites run and are drawn.
  static void Frame() {
    fenplat::AdvanceVirtualClock(20);
    g_dwFrameMs = 20;
    g_dwGameClock += 20;
    g_GoalMgr.Update();
    g_KilnSeam.PresentFrame();
  }
  static fentest::RgbImage Screen() {
    ddstub::PixelView view;
    fentest::RgbImage img;
    EXPECT_TRUE(ddstub::GetPrimaryView(&view));
    EXPECT_TRUE(fentest::ImageOfView(view, &img));
    // The page is the top left of the desktop's frame.
    return fentest::CropImage(img, 0, 0, kWidth, kHeight);
  }
  CGoalWorld world_;
  gametest::BuiltInArchive rez_;
};

TEST_F(GoalPanelTest, TheLineFollowsTheTownAndTheReveal) {
  g_GoalMgr.Reset();
  ASSERT_TRUE(SpriteGroupExists(kGoalMiniGroup));
  ASSERT_TRUE(g_GoalMgr.AddGoal(1, 25000, 0, 0, 0));    // money
  ASSERT_TRUE(g_GoalMgr.AddGoal(2, 2, 3, 0, 0));        // three of a house model
  ASSERT_TRUE(g_GoalMgr.AddGoal(22, 150, 0, 0, 0));     // town appeal
  ASSERT_TRUE(g_GoalMgr.AddGoal(18, 2, 0, 0, 0));       // empty lots, hidden until the money is made
  ASSERT_TRUE(g_GoalMgr.SetTriggerGoal(3, 1));
  ASSERT_TRUE(CGoalMgr::SetGoalData(g_GoalMgr.GetGoal(3)->GetTrigger(), 1, 25000, 0, 0, 0));
  ASSERT_TRUE(g_GoalMgr.RefreshMiniText());
  // The panel picture is shown by the mini bar, which lives as long as the panel does.
  CSprite* bar =
      g_KilnSeam.GetEngine()->GetSpriteMgr()->AddSpriteByLogicName(kGoalMiniBarGroup, kWidth / 2, kHeight / 2, 10,
                                                                  "GoalMiniBarLogic", 0);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->SetImageSet("GAME_GOALS_MINI", 1), nullptr);

  world_.town.nModel = 1;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(world_.host.said.size(), 0u);
  EXPECT_TRUE(fentest::MatchesGoldenImage("goalpanel", "three-goals", Screen()));

  // The money is made: its goal is met, the hidden goal's trigger with it, and the mayor reveals it.
  world_.town.nMoney = 30000;
  world_.town.nModel = 2;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsComplete());
  EXPECT_FALSE(g_GoalMgr.GetGoal(3)->m_bHidden);
  ASSERT_EQ(world_.host.said.size(), 1u);
  EXPECT_EQ(world_.host.said[0], "NewGoal4");
  EXPECT_TRUE(fentest::MatchesGoldenImage("goalpanel", "four-goals", Screen()));

  // Without the panel the bar goes at its next run.
  g_GoalMgr.Clear();
  Frame();
  EXPECT_FALSE(SpriteGroupExists(kGoalMiniBarGroup));
}

}  // namespace
