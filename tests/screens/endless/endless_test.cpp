/*
 * Checks which endless maps are open and what the screen's buttons do. A map's status decides
 * whether its button starts the map or explains the lock. Clicks are simulated by passing command
 * ids to the state, which sets globals and posts follow-up commands that the fixture collects.
 * Frames must exist before the buttons are created, and the queue is drained before each expected
 * list of commands.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gui/fenguisprite.h"
#include "engine/sprite/sprite.h"
#include "game/core/gamecmds.h"
#include "game/play/playvalues.h"
#include "platform/win/winkeys.h"
#include "screens/endless/endlessstate.h"
#include "screens/msgbox/msgbox.h"
#include "tests/screens/globe/campaignfixture.h"

namespace {

TEST(EndlessMap, MapOneIsAlwaysOpenAndTheOthersByTheirStatus) {
  CUser u;
  u.Clear();
  u.SetEndlessLevelStatus(4, 1);
  // Indexed by map number. Map 1 is open without any status, 4 by its status, and 0 and 9 lie
  // outside the eight maps and stay closed.
  const bool expected[] = {false, true, false, false, true, false, false, false, false, false};
  for (int n = 0; n <= 9; ++n) EXPECT_EQ(IsEndlessMapOpen(u, n), expected[n]) << n;
}

class EndlessScreenTest : public CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    for (const char* s : {"ENDLESS_BUTTONS_PLAYGREEN", "ENDLESS_BUTTONS_PLAYLOCKED", "ENDLESS_BUTTONS_MENU"})
      AddFrames(s, 1, 4, 100, 34);
  }
  // The button container is shared by the state objects and outlives them, so it is emptied while
  // the engine behind its sprites still exists.
  void TearDown() override {
    CEndlessState::Gui().Clear();
    CampaignFixture::TearDown();
  }
};

TEST_F(EndlessScreenTest, LockedMapsHaveTheirOwnButtonsWhichExplainTheLock) {
  g_CurrentUser.SetEndlessLevelStatus(6, 1);
  CEndlessState s;
  s.CreateButtons();
  CFenGuiMgr& gui = CEndlessState::Gui();
  for (int n = 1; n <= 8; ++n) {
    const bool bOpen = n == 1 || n == 6;
    EXPECT_EQ(gui.FindElement(kCmdEndlessOpen + n) != nullptr, bOpen) << n;
    // Exactly one of the two ids exists for each map, so a closed map cannot be started through
    // its button.
    EXPECT_EQ(gui.FindElement(kCmdEndlessLocked + n) != nullptr, !bOpen) << n;
  }
  auto* p7 = dynamic_cast<CFenGuiLogicButton*>(gui.FindElement(kCmdEndlessLocked + 7));
  ASSERT_NE(p7, nullptr);
  ASSERT_NE(p7->GetSprite(), nullptr);
  EXPECT_EQ(p7->GetSprite()->m_nX, 843);
  EXPECT_EQ(p7->GetSprite()->m_nY, 240 + 137 * 2);
  ASSERT_NE(gui.FindElement(kCmdEndlessMenu), nullptr);

  LoadTexts("[string]\nID=EndlessLocked3\nval=Win the second town first.\n");
  // The message body is looked up by map number, so map 3 shows the text stored under
  // EndlessLocked3.
  ASSERT_TRUE(s.OnCommand(0, kCmdEndlessLocked + 3, 0));
  EXPECT_STREQ(g_MsgBoxRequest.szHeader, "GAME_MESSAGEBOXHEADERS_MAPLOCKED");
  EXPECT_STREQ(g_MsgBoxRequest.szBody, "Win the second town first.");
  // Discards what has been posted so far, leaving only the start of the new game for the
  // comparison below.
  Commands();
  g_bTravel = true;  // a career left on the travel map
  ASSERT_TRUE(s.OnCommand(0, kCmdEndlessOpen + 6, 0));
  EXPECT_EQ(g_nStartLevel, 6);
  EXPECT_FALSE(g_bTravel);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdNewGame, 0}}));
}

TEST_F(EndlessScreenTest, EscapeAndMenuReturnToTheTitle) {
  CEndlessState s;
  s.CreateButtons();
  Commands();
  // Escape only posts the menu command; handling that command then posts the return to the title,
  // so key and button share one path.
  EXPECT_TRUE(s.OnKeyDown(VK_ESCAPE, 0));
  EXPECT_FALSE(s.OnKeyDown(VK_RETURN, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdEndlessMenu, 0}}));
  ASSERT_TRUE(s.OnCommand(0, kCmdEndlessMenu, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdTitleAgain, 0}}));
}

}  // namespace
