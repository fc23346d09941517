#include <gtest/gtest.h>

#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "platform/win/winkeys.h"
#include "screens/menus/smalldialogs.h"
#include "screens/msgbox/msgbox.h"
#include "tests/game/play/playfixture.h"
#include "ui/signs/signmgr.h"

namespace {

class PlayInputTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Start(0, 2, 4);
    ASSERT_TRUE(PassIntro());
    Posted().clear();
  }
};

TEST_F(PlayInputTest, AClickToContinueTakesAnyKeyButEscapeWhichOpensTheMenu) {
  state_->SetClickToContinue(kSubLost, 45235, 0);
  EXPECT_TRUE(state_->OnKeyDown(VK_ESCAPE, 0));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(40019, 0));
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  Posted().clear();
  // Any other key is a click at (0, 0): the command goes out, then the sub-state is entered.
  EXPECT_TRUE(state_->OnKeyDown('Q', 0));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(45235, 0));
  EXPECT_EQ(state_->GetSub(), kSubLost);
  EXPECT_EQ(g_ptLastClick.x, 0);
}

TEST_F(PlayInputTest, BlockedAndFrozenClicksNeverReachTheTown) {
  const DWORD dwUntil = SetClickBlockTime(750);
  state_->SetClickToContinue(0, 45235, 0);
  state_->OnLButtonDown(0, 500, 300);
  EXPECT_TRUE(Posted().empty()) << "the town block holds the click";
  EXPECT_EQ(g_dwTownClickBlockUntil, dwUntil);
  g_dwGameClock = dwUntil;
  state_->OnLButtonDown(0, 500, 300);
  EXPECT_EQ(g_dwTownClickBlockUntil, 0u);
  ASSERT_EQ(Posted().size(), 1u);
  Posted().clear();
  ASSERT_TRUE(state_->SetSub(kSubFrozen));
  state_->SetClickToContinue(0, 45235, 0);
  state_->OnLButtonDown(0, 500, 300);
  state_->OnKeyDown('Q', 0);
  const DWORD dwPlay = g_dwPlayTime;
  Frames(5);
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(g_dwPlayTime, dwPlay) << "a frozen screen runs nothing";
}

TEST_F(PlayInputTest, CommandTable) {
  // The end confirmation's yes loses after half a second and blocks the town for 750 ms.
  g_nLastMessageBoxAnswer = kCmdYes;
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 42058));
  EXPECT_EQ(state_->GetPendingSub(), kSubLost);
  EXPECT_EQ(g_dwTownClickBlockUntil, g_dwGameClock + 750);
  // The skip-tutorial answer acts and still leaves the answer to the game manager.
  g_nLastMessageBoxAnswer = kCmdNo;
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45252));

  // Money commands keep to the cap and to zero.
  g_PlayerRes.m_nMoney = CPlayerRes::kMaxMoney - 5;
  state_->OnCommand(0, 45248, 100);
  EXPECT_EQ(g_PlayerRes.m_nMoney, CPlayerRes::kMaxMoney);
  state_->OnCommand(0, 45265, CPlayerRes::kMaxMoney + 10);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  state_->OnCommand(0, 45248, 0);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);

  // 43035 asks for sub-state 4, which leaves the level idle.
  EXPECT_TRUE(state_->OnCommand(0, 43035, 0));
  EXPECT_EQ(state_->GetSub(), 0);
  EXPECT_TRUE(state_->OnCommand(0, 40010, 5));
  EXPECT_TRUE(state_->OnCommand(0, 44210, 50));
  EXPECT_EQ(g_nSpareCounter, 0);
  EXPECT_FALSE(state_->OnCommand(0, 12345, 0));
  // The talk test's whole range goes to its menu and is not taken while it is closed.
  EXPECT_FALSE(state_->OnCommand(0, 8818, 0));

  // The quit warning's yes acts on the quit box's choice and leaves the answer to the game manager.
  g_nLastMessageBoxAnswer = kCmdYes;
  g_QuitChoice = CQuitChoice();
  Posted().clear();
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45267));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(40012, 0));
  g_QuitChoice.bOther = true;
  Posted().clear();
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45267));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(42023, 46));
  EXPECT_TRUE(g_bTravel);
  g_bTravel = false;
  g_QuitChoice = CQuitChoice();
}

TEST_F(PlayInputTest, TheSaveWarningsYesLeavesTheLevelOnlyOnceTheSignHasGone) {
  g_nLastMessageBoxAnswer = kCmdYes;
  ASSERT_FALSE(GetPlaySigns().HasSign());
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(43034, static_cast<int>(kSubLevelExit)));
  Posted().clear();

  ASSERT_TRUE(GetPlaySigns().ShowSign(kSignFail, 0, g_dwGameClock));
  Frames(1);
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  EXPECT_TRUE(Posted().empty()) << "the sign is still up";
  EXPECT_FALSE(GetPlaySigns().IsActive());
  Seen().clear();
  for (int i = 0; i < 600 && GetPlaySigns().HasSign(); ++i) Frames(1);
  EXPECT_FALSE(GetPlaySigns().HasSign());
  EXPECT_TRUE(WasPosted(43034, kSubLevelExit));
  EXPECT_EQ(state_->GetSub(), kSubLevelExit);

  // No: the career goes on from the profile's highest open level in the village.
  g_nLastMessageBoxAnswer = kCmdNo;
  Posted().clear();
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(42024, 55));
  EXPECT_EQ(g_nLevel, g_CurrentUser.GetHighestUnlockedLevel(2));
}

}  // namespace
