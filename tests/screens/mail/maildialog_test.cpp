/*
 * Covers how a letter is chosen and what the mail dialog does with it afterwards. The MailLetter
 * tests call ChooseMailLetter directly on a local list, with a random source that returns a set
 * number. The dialog tests open letters over the play screen and step time in 20 ms frames,
 * handing the dialog's own commands back to it as the main window would. What is left in the queue
 * is what the rest of the game would receive, above all the money command, which is how payment is
 * checked.
 */
#include "screens/mail/maildialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/goals/goalbase.h"
#include "game/text/gametext.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "platform/win/winkeys.h"
#include "tests/game/core/testwindow.h"
#include "tests/game/mail/moneygoal.h"

namespace {

int g_pick = 0;
// Holds g_pick within the range asked for, so one setting gives a legal draw whatever limits the
// caller uses. It is a plain function without captures, which is why the value is a global.
int Fixed(int lo, int hi) { return g_pick < lo ? lo : g_pick > hi ? hi : g_pick; }

TEST(MailLetter, RoyaltyChecksPayFortyToOneHundredFiftyTimesFiveHundred) {
  CMailMgr mail;
  CMail letter;
  struct Case {
    int draw;
    int money;
  } cases[] = {{0, 20000}, {40, 20000}, {97, 48500}, {150, 75000}, {999, 75000}};
  // The draw is held to 40..150 and multiplied by 500: 0 becomes 40 and pays 20000, 97 pays 48500,
  // and 999 becomes 150 and pays 75000.
  for (const Case& c : cases) {
    g_pick = c.draw;
    ChooseMailLetter(letter, true, false, 30, mail, Fixed);
    EXPECT_EQ(letter.m_nMoney, c.money) << c.draw;
    EXPECT_EQ(letter.m_nMinLevel, 23);
    EXPECT_EQ(letter.m_nMaxLevel, 99);
  }
}

TEST(MailLetter, KindsComeFromTheListAndTheBuiltInLetterWhenNoneFits) {
  CMailMgr mail;
  mail.Add("chance", 300, 1, 10, 0, true);
  mail.Add("chest", -2500, 1, 10, 0, false);
  CMail letter;
  g_pick = 0;
  // The first flag asks for a royalty check and the second for a chest letter; with both false a
  // chance letter is chosen. The last argument of Add marks the same split, true for chance.
  ChooseMailLetter(letter, false, true, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "chest");
  ChooseMailLetter(letter, false, false, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "chance");
  // Both are used now.
  EXPECT_EQ(mail.GetItem(0)->m_nTimesUsed, 1);
  // A letter that has been used is not drawn again here, so the list has nothing left for this
  // kind and the built-in letter is given.
  ChooseMailLetter(letter, false, false, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "You are doing a great job!");
  EXPECT_EQ(letter.m_nMoney, 100);
  EXPECT_EQ(letter.m_nMaxLevel, 9999);
}

TEST(MailLetter, ALetterWhoseGoalIsMetComesFirstInItsKind) {
  mailtest::GoalWorld world;
  CMailMgr mail;
  mail.Add("random chance", 1, 0, 10, 0, true);
  mail.Add("random chest", 2, 0, 10, 0, false);
  CMail* waiting = mail.Add("well done", 3, 0, 10, 0, true);
  waiting->SetTriggerGoal(mailtest::MoneyGoal(1000));
  // 5000 is above the 1000 that the goal asks for, so the goal is met from here on.
  world.town.nMoney = 5000;
  CMail letter;
  g_pick = 0;
  // A draw of 0 would take the first letter in the list that fits. The met goal does not disturb
  // the other kind, but for chance letters it beats the draw, and once that letter is used the
  // random one has its turn.
  ChooseMailLetter(letter, false, true, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "random chest");
  ChooseMailLetter(letter, false, false, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "well done");
  EXPECT_EQ(waiting->m_nTimesUsed, 1);
  ChooseMailLetter(letter, false, false, 5, mail, Fixed);
  EXPECT_STREQ(letter.m_szText, "random chance");
}

class MailDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("MailDialogTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    for (const char* kind : {"CHANCE", "COMMUNITYCHEST", "ROYALTYCHECK"}) {
      const std::string zoom = std::string("GAME_HOUSES_ICONS_") + kind + "_ZOOM";
      const std::string cover = std::string("GAME_HOUSES_ICONS_") + kind + "_COVER";
      // The zoom frames grow from 30 x 15 at index 1 to 320 x 160 at index 30. The cover frames
      // below count from 0, unlike the zoom and button frames.
      for (int i = 1; i <= 30; ++i) ASSERT_NE(sets->CreateEmptyFrame(20 + i * 10, 10 + i * 5, zoom.c_str(), i, false), nullptr);
      for (int i = 0; i <= 1; ++i) ASSERT_NE(sets->CreateEmptyFrame(564, 240, cover.c_str(), i, false), nullptr);
    }
    for (int i = 1; i <= 4; ++i) ASSERT_NE(sets->CreateEmptyFrame(100, 40, "GAME_BUTTONS_OK", i, false), nullptr);
    g_MailMgr.Term();
    // The dialog opens over a running screen, which it suspends, so play has to be current first.
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
    g_LevelCounters.Reset();
    g_GameCounters.Reset();
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    g_KilnSeam.TermEngine();
    g_MailMgr.Term();
    gametest::CloseTestWindow(g_hMainWnd, "MailDialogTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
    fenplat::UseVirtualClock(false);
  }
  // Null whenever some other state is current, which also makes it the test for a closed dialog.
  static CMailDialogState* Dialog() { return dynamic_cast<CMailDialogState*>(g_GameStateMgr.GetCurrentState()); }
  // Frames of 20 ms; the commands the dialog posts go back to it as the main window would send
  // them, and the rest are collected.
  std::vector<MSG> Run(int ms) {
    std::vector<MSG> others;
    // Time moves before the update, so each frame sees 20 ms more than the last. Run(400) is 20
    // frames and Run(20) exactly one.
    for (int t = 0; t < ms; t += 20) {
      Sleep(20);
      if (CFenState* s = g_GameStateMgr.GetCurrentState()) s->Update();
      for (const MSG& m : gametest::TakePostedMessages()) {
        const int id = LOWORD(m.wParam);
        // Dialog() is asked again for every message because an earlier one in the same batch may
        // have closed it. Commands posted while a batch is handled wait for the next frame.
        if (Dialog() && (id == kCmdMailOk || id == kCmdMailFadedOut || id == kCmdMailNextLetter))
          Dialog()->OnCommand(0, id, m.lParam);
        else
          others.push_back(m);
      }
    }
    return others;
  }
  // Keeps the id and lParam of WM_COMMAND messages and drops the others, so that a whole run can
  // be compared in one go.
  static std::vector<std::pair<int, LPARAM>> Commands(const std::vector<MSG>& msgs) {
    std::vector<std::pair<int, LPARAM>> v;
    for (const MSG& m : msgs)
      if (m.message == WM_COMMAND) v.emplace_back(LOWORD(m.wParam), m.lParam);
    return v;
  }
};

TEST_F(MailDialogTest, ALetterRunsItsPhasesAndPaysOnceWhenConfirmed) {
  g_MailMgr.Add("A gift from the fair", 1500, 0, 99, 0, true);
  ASSERT_TRUE(OpenChanceMail(200, 500));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_STREQ(g_MailDialog.letter.m_szText, "A gift from the fair");
  EXPECT_TRUE(Commands(Run(400)).empty());
  // The comparison by order allows the letter to be further along than the zoom.
  EXPECT_GE(g_MailDialog.nPhase, kMailPhaseZoom);
  Run(1400);
  ASSERT_EQ(g_MailDialog.nPhase, kMailPhaseButton);
  EXPECT_NE(g_MailDialog.gui.FindElement(1), nullptr);
  // Opening another letter while this one is up is refused.
  EXPECT_FALSE(OpenCommunityChestMail(10, 10));
  // Two confirmations pay once.
  ASSERT_TRUE(Dialog()->OnKeyDown(VK_RETURN, 0));
  ASSERT_TRUE(Dialog()->OnCommand(0, kCmdMailOk, 0));
  const auto posted = Commands(Run(1500));
  // The amount travels in lParam and appears once although both the key and the command confirmed
  // the letter. The long run leaves time for the fade, after which play is current again.
  EXPECT_EQ(posted, (std::vector<std::pair<int, LPARAM>>{{kCmdAddMoney, 1500}}));
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
}

TEST_F(MailDialogTest, EnterDuringTheZoomFadesOutWithoutAButton) {
  g_MailMgr.Add("Your share of the roof", -2500, 0, 99, 0, false);
  ASSERT_TRUE(OpenCommunityChestMail(300, 400));
  Run(100);
  ASSERT_EQ(g_MailDialog.nPhase, kMailPhaseZoom);
  Dialog()->OnKeyDown(VK_RETURN, 0);
  const auto posted = Commands(Run(1500));
  // A negative amount is sent as a positive one with the command that takes money, so -2500
  // becomes 2500.
  EXPECT_EQ(posted, (std::vector<std::pair<int, LPARAM>>{{kCmdTakeMoney, 2500}}));
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
}

TEST_F(MailDialogTest, AFreeLetterPaysNothingAndRoyaltyChecksAreCounted) {
  g_MailMgr.Add("Thank you!", 0, 0, 99, 0, true);
  ASSERT_TRUE(OpenChanceMail(300, 400));
  Dialog()->OnKeyDown(VK_ESCAPE, 0);
  // A letter worth 0 posts no money command at all.
  EXPECT_TRUE(Commands(Run(1500)).empty());
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  ASSERT_TRUE(OpenRoyaltyCheckMail(300, 400));
  // Both counters go up at the opening, before any frame has run or the check is confirmed.
  EXPECT_EQ(g_LevelCounters.m_nRoyaltyChecks, 1);
  EXPECT_EQ(g_GameCounters.m_nRoyaltyChecks, 1);
  // The real random source is in use here, so only the step of 500 is certain, not the amount.
  EXPECT_EQ(g_MailDialog.letter.m_nMoney % 500, 0);
}

TEST_F(MailDialogTest, DeveloperPagingWalksTheListAndStopsAtItsEnd) {
  g_MailMgr.Add("first", 1, 0, 99, 0, true);
  g_MailMgr.Add("second", 2, 0, 99, 0, true);
  ASSERT_TRUE(OpenChanceMail(300, 400));
  // The developer flag is global, so its value is kept and put back once both key presses are
  // done.
  const bool dev = g_bDevMode;
  g_bDevMode = false;
  EXPECT_FALSE(Dialog()->OnKeyDown(VK_SPACE, 0));
  g_bDevMode = true;
  EXPECT_TRUE(Dialog()->OnKeyDown(VK_SPACE, 0));
  g_bDevMode = dev;
  // One frame carries the posted paging command back to the dialog. Paging begins at the head of
  // the list whichever letter was drawn at the opening.
  Run(20);
  EXPECT_STREQ(g_MailDialog.letter.m_szText, "first");
  Dialog()->OnCommand(0, kCmdMailNextLetter, 0);
  EXPECT_STREQ(g_MailDialog.letter.m_szText, "second");
  Dialog()->OnCommand(0, kCmdMailNextLetter, 0);
  // At the end of the list the last letter stays up; it does not wrap to the first.
  EXPECT_STREQ(g_MailDialog.letter.m_szText, "second");
  EXPECT_EQ(g_MailDialog.letter.m_nMoney, 2);
}

}  // namespace
