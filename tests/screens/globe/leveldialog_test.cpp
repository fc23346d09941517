/*
 * Checks the dialog that lists a track's levels five to a page, from its page arithmetic to
 * opening, paging, choosing and closing. The dialog is a state on top of a plain globe state, and
 * it closes over several frames through commands it posts to itself. The fixture's frame loop
 * moves the clocks, updates the current state and returns those commands to the dialog, while the
 * rest are collected for the test. A choice sets the level at once, but the new game is posted
 * only while the dialog closes.
 */
#include "screens/globe/leveldialog.h"

#include <gtest/gtest.h>

#include "game/core/gamecmds.h"
#include "game/play/playvalues.h"
#include "platform/sys/wintime.h"
#include "platform/win/winkeys.h"
#include "tests/screens/globe/campaignfixture.h"

namespace {

TEST(LevelDialogPages, TheStartPageShowsTheCurrentLevelWithinTheTrack) {
  struct Case {
    // The level is first held between 1 and the count, then grouped by five: 5 is on page 1, 6 on
    // page 2, and 46 of 45 counts as 45 on page 9.
    int level, count, page;
  } cases[] = {{12, 45, 3}, {0, 45, 1}, {-4, 45, 1}, {1, 45, 1}, {5, 45, 1}, {6, 45, 2},
               {45, 45, 9}, {46, 45, 9}, {10, 10, 2}, {8, 8, 2}, {12, 12, 3}};
  for (const Case& c : cases) EXPECT_EQ(LevelDialogStartPage(c.level, c.count), c.page) << c.level << "/" << c.count;
}

TEST(LevelDialogPages, ALastShortPageKeepsItsLevels) {
  EXPECT_EQ(LevelDialogLastPage(45), 9);
  EXPECT_EQ(LevelDialogLastPage(8), 2);
  EXPECT_EQ(LevelOfSlot(2, 3, 8), 8);
  // Slots count from 1, so page 2 slot 3 is 5 + 3 = 8. Slot 4 would be level 9 of 8 and gives 0,
  // meaning no level.
  EXPECT_EQ(LevelOfSlot(2, 4, 8), 0);
  EXPECT_EQ(LevelOfSlot(9, 5, 45), 45);
}

class LevelDialogTest : public CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    InstallLevelDialog();
    AddFrames("LEVEL_DIALOG", 0, 1, 560, 490);
    AddFrames("LEVEL_BUTTONS_LEVELS", 1, 4, 140, 56);
    for (const char* s : {"LEVEL_BUTTONS_LEVELBUTTON01", "LEVEL_BUTTONS_LEVELBUTTON02", "LEVEL_BUTTONS_LEVELBUTTON03",
                          "LEVEL_BUTTONS_LEVELBUTTON04", "LEVEL_BUTTONS_LEVELBUTTON05"})
      AddFrames(s, 1, 4, 140, 56);
    for (const char* s : {"LEVEL_BUTTONS_CLOSE", "LEVEL_BUTTONS_PREVIOUS", "LEVEL_BUTTONS_NEXT"})
      AddFrames(s, 1, 4, 130, 40);
    g_pPlayState = nullptr;
    // A plain screen for the dialog to open over.
    CGameStateMgr::SetCreator(kStateGlobe, [] { return new CGameState; });
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateGlobe, 0, 0, 0));
  }
  static CLevelState* Dialog() { return dynamic_cast<CLevelState*>(g_GameStateMgr.GetCurrentState()); }
  // An element that does not exist counts as disabled, since it cannot be clicked either.
  static bool Disabled(int nId) {
    CFenGuiElement* e = g_LevelDialog.gui.FindElement(nId);
    return !e || e->Has(FENGUI_DISABLED);
  }
  // Frames of 20 ms; the dialog's own commands go back to it, the rest are collected.
  std::vector<std::pair<int, LPARAM>> Run(int ms) {
    std::vector<std::pair<int, LPARAM>> others;
    for (int t = 0; t < ms; t += 20) {
      // The system clock and the game clock are separate and are moved by the same 20 ms, so
      // timers on either one advance together.
      Sleep(20);
      g_dwGameClock += 20;
      g_dwFrameMs = 20;
      if (CFenState* s = g_GameStateMgr.GetCurrentState()) s->Update();
      for (auto [id, lp] : Commands()) {
        // Checked for each command, because handling one may close the dialog and leave the next
        // without a receiver.
        if (Dialog() && (id == kCmdLevelClose || id == kCmdLevelFadedOut))
          Dialog()->OnCommand(0, id, lp);
        else
          others.emplace_back(id, lp);
      }
    }
    return others;
  }
};

TEST_F(LevelDialogTest, PagingStopsAtBothEnds) {
  g_nLevel = 3;
  ASSERT_TRUE(CLevelState::Show(512, 300));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(g_LevelDialog.nPage, 1);
  // Element 6 is the previous button and 7 the next one, so the first page disables 6 and the last
  // page 7.
  EXPECT_TRUE(Disabled(6));
  EXPECT_FALSE(Disabled(7));
  // A second dialog over this one is refused.
  EXPECT_FALSE(CLevelState::Show(10, 10));
  // Eight presses reach page 9 from page 1. The other four must have no effect, which the single
  // step back to page 8 confirms.
  for (int i = 0; i < 12; ++i) Dialog()->OnCommand(0, kCmdLevelNextPage, 0);
  EXPECT_EQ(g_LevelDialog.nPage, 9);
  EXPECT_FALSE(Disabled(6));
  EXPECT_TRUE(Disabled(7));
  Dialog()->OnCommand(0, kCmdLevelPrevPage, 0);
  EXPECT_EQ(g_LevelDialog.nPage, 8);
}

TEST_F(LevelDialogTest, OnlyOpenLevelsCanBeChosenAndAChoiceStartsANewGame) {
  g_CurrentUser.SetLevelStatus(2, 6, 2);
  g_CurrentUser.SetLevelStatus(2, 7, 1);
  g_nLevel = 7;
  ASSERT_TRUE(CLevelState::Show(512, 300));
  EXPECT_EQ(g_LevelDialog.nPage, 2);
  // Element ids of the slots start at 0 while the slot commands start at 1, so element 0 and
  // kCmdLevelSlot + 1 both mean level 6 on page 2.
  EXPECT_FALSE(Disabled(0));  // level 6
  EXPECT_FALSE(Disabled(1));  // level 7
  EXPECT_TRUE(Disabled(2));   // level 8, not open
  // Gives the dialog time to finish opening before a slot is chosen.
  Run(1000);
  ASSERT_TRUE(Dialog()->OnCommand(0, kCmdLevelSlot + 1, 0));
  EXPECT_EQ(g_nLevel, 6);
  // By the end of this run the dialog has closed, the globe is current again and exactly one new
  // game has been posted.
  const auto posted = Run(2000);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateGlobe);
  EXPECT_EQ(posted, (std::vector<std::pair<int, LPARAM>>{{kCmdNewGame, 0}}));
  EXPECT_EQ(g_nStartLevel, 6);
}

TEST_F(LevelDialogTest, SelectLevelFromTheTitleOpensOnTheHighestOpenLevel) {
  for (int l = 1; l <= 12; ++l) g_CurrentUser.SetLevelStatus(2, l, l < 12 ? 2 : 1);
  g_nLevel = 1;  // the current level a fresh run starts with
  // Picks the highest level with a status, here 12, so the dialog opens on page 3 and not on the
  // page of level 1.
  SetLevelDialogToHighestLevel(0, 2);
  EXPECT_EQ(g_nLevel, 12);
  ASSERT_TRUE(CLevelState::Show(512, 300));
  EXPECT_EQ(g_LevelDialog.nPage, 3);
}

TEST_F(LevelDialogTest, ClosingWithoutAChoiceStartsNothing) {
  ASSERT_TRUE(CLevelState::Show(512, 300));
  Run(1000);
  EXPECT_TRUE(Dialog()->OnKeyDown(VK_ESCAPE, 0));
  // Closing uses the same frames as a choice, but nothing is left over for the game to act on.
  EXPECT_TRUE(Run(2000).empty());
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateGlobe);
}

TEST_F(LevelDialogTest, SevenCtrlUPressesOpenTheTrackOnlyInDeveloperMode) {
  ASSERT_TRUE(CLevelState::Show(512, 300));
  // Presses outside developer mode are not counted. If they were, the first press after switching
  // it on would already open the track.
  for (int i = 0; i < 7; ++i) Dialog()->OnCommand(0, kCmdLevelCheat, 0);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 45), 0);
  g_bDevMode = true;
  for (int i = 0; i < 6; ++i) Dialog()->OnCommand(0, kCmdLevelCheat, 0);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 45), 0);
  Dialog()->OnCommand(0, kCmdLevelCheat, 0);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 1), 2);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 45), 2);
  // The buttons on the open page follow the new statuses at once, without closing the dialog.
  EXPECT_FALSE(Disabled(0));
}

}  // namespace
