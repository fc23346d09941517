/*
 * Checks how a player's name is typed and how it ends up in the score tables. CScoreNameEntry
 * edits a UTF-8 name under a character limit and a byte limit. The dialog tests set the finished
 * level's values first, then push the score-name state, because the state reads them as it opens.
 * Accepting with OK adds a row to the level's table and updates the profile, while a cheated game
 * adds none. Keys and closing are passed on as posted window messages, which the tests take from
 * the queue themselves.
 */
#include "screens/scores/scorename.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/gui/fengui.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/goals/goalbase.h"
#include "game/play/playvalues.h"
#include "game/player/playerres.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/scores/highscore.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winmsg.h"
#include "tests/game/core/testwindow.h"

namespace {

TEST(ScoreNameEntry, TypingRules) {
  CScoreNameEntry e;
  // False means the text did not change, so a backspace with nothing to remove counts as refused,
  // like a tab or Esc.
  EXPECT_FALSE(e.InsertChar(8));  // backspace on an empty name
  EXPECT_STREQ(e.GetText(), "");
  EXPECT_FALSE(e.InsertChar('\t'));
  EXPECT_FALSE(e.InsertChar(27));
  EXPECT_TRUE(e.InsertChar('A'));
  EXPECT_TRUE(e.InsertChar(0xE9));     // é
  EXPECT_TRUE(e.InsertChar(0x1F3E1));  // a character beyond the basic plane stays whole
  EXPECT_STREQ(e.GetText(), "A\xC3\xA9\xF0\x9F\x8F\xA1");
  EXPECT_FALSE(e.InsertChar(0xD800));  // half of a pair is no character
  // One backspace removes the whole last character, here all four bytes of it, and leaves valid
  // UTF-8.
  EXPECT_TRUE(e.InsertChar(8));
  EXPECT_STREQ(e.GetText(), "A\xC3\xA9");

  // The size setting limits characters.
  CScoreNameEntry s;
  // With a limit of 3, "abc" is taken and "d" is dropped.
  s.SetMaxChars(3);
  for (char c : std::string("abcd")) s.InsertChar(static_cast<uint32_t>(c));
  EXPECT_STREQ(s.GetText(), "abc");

  // 42 three-byte characters make 126 bytes; a 43rd would reach 129 and is not taken, nor is a
  // two-byte one (128); a one-byte one still fits (127).
  CScoreNameEntry u;
  for (int i = 0; i < 42; ++i) ASSERT_TRUE(u.InsertChar(0x2603));
  EXPECT_FALSE(u.InsertChar(0x2603));
  EXPECT_FALSE(u.InsertChar(0xE9));
  EXPECT_TRUE(u.InsertChar('x'));
  EXPECT_EQ(std::strlen(u.GetText()), 127u);
  // Length counts characters, not bytes: 42 + 1 = 43, though the text is 127 bytes long.
  EXPECT_EQ(u.GetLength(), 43);

  // A stored name starts the field, cut to the limits.
  CScoreNameEntry t;
  t.SetText("Maud");
  EXPECT_EQ(t.GetLength(), 4);
  t.InsertChar('!');
  EXPECT_STREQ(t.GetText(), "Maud!");
}

class ScoreNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("ScoreNameTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    // Pictures for the message boxes these tests may open; the fill colour has no part in the
    // checks.
    for (int box : {1, 12, 34}) sets->CreateEmptyFrame(600, 300, "GAME_MESSAGEBOXES", box, false)->GetSurface()->Fill(0xF0E0C0);
    for (int i = 1; i <= 4; ++i) sets->CreateEmptyFrame(100, 40, "GAME_BUTTONS_OK", i, false)->GetSurface()->Fill(0x305090);
    g_MsgBoxRequest = MsgBoxRequest{};
    // Dropping the tables first gives each test empty ones, whatever ran before.
    TermScoreTables();
    InitLocalScoreTables();
    // Kept so that TearDown can put the player's setting back. With world records off, the dialog
    // has nothing to post.
    saved_ = g_bDisableWorldRecords;
    g_bDisableWorldRecords = true;
  }
  void TearDown() override {
    // States end before the engine and the tables they work with.
    g_GameStateMgr.Term();
    g_KilnSeam.TermEngine();
    SetScoreResult(CScoreResult());
    TermScoreTables();
    g_bDisableWorldRecords = saved_;
    g_MsgBoxRequest = MsgBoxRequest{};
    gametest::CloseTestWindow(g_hMainWnd, "ScoreNameTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  // Looks at the top state each time and gives null when that is not the name dialog.
  static CScoreNameState* Dialog() { return dynamic_cast<CScoreNameState*>(g_GameStateMgr.GetCurrentState()); }
  bool saved_ = false;
};

TEST_F(ScoreNameTest, OverTheTitleWithWorldRecordsOffItClosesAndLeavesTheClock) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  // The two clock values differ so that a dialog putting back the time it opened at would show:
  // the clock must stay at 130000, not return to 123456.
  g_dwGameClock = 123456;
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateScoreName, 0, 0, 0));
  ASSERT_NE(Dialog(), nullptr);
  // With no level to score and no posting, the dialog is closing from the start and the next
  // Update removes it.
  EXPECT_TRUE(Dialog()->IsClosing());
  g_dwGameClock = 130000;
  Dialog()->Update();
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateTitle);
  EXPECT_EQ(g_dwGameClock, 130000u);
}

TEST_F(ScoreNameTest, OverPlayTheNameGoesIntoTheMapsTableAndTheProfile) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  // The profile's last name starts the field, so typing continues after "Jo".
  std::snprintf(g_CurrentUser.m_szScoreName, sizeof g_CurrentUser.m_szScoreName, "%s", "Jo");
  // The play screen hands its finished level to the dialog as it opens.
  g_nLevel = 2;
  g_dwLevelElapsed = 61000;
  g_PlayerRes.m_nWorkers = 7;
  g_LevelCounters.m_nMaterialsUsed = 450;
  std::snprintf(g_szGameGuid, sizeof g_szGameGuid, "%s", "{G}");
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateScoreName, 0, 0, 0));
  CScoreNameState* d = Dialog();
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->IsClosing());
  EXPECT_STREQ(d->GetName(), "Jo");
  d->OnChar('e', 0);
  // The backspace takes this character out again: "Jo", "Joe", "Joeő", "Joe", "Joey". It shows
  // that both input paths edit the same text.
  d->OnUniChar(0x0151, 0);  // ő, outside the single-byte page
  d->OnChar(8, 0);
  d->OnChar('y', 0);
  EXPECT_STREQ(d->GetName(), "Joey");
  // Esc accepts like OK.
  ASSERT_TRUE(d->OnKeyDown(VK_ESCAPE, 0));
  MSG m{};
  // Takes the posted command off the queue; nothing dispatches it here, so the test hands it to
  // the dialog itself.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_EQ(LOWORD(m.wParam), kCmdOk);
  d->OnCommand(0, kCmdOk, 0);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);
  ASSERT_EQ(g_aHighScores[1].GetCount(), 1);
  const CHighScoreEntry* row = g_aHighScores[1].GetEntry(0);
  EXPECT_STREQ(row->m_szName, "Joey");
  EXPECT_EQ(row->m_nTime, 61000);
  EXPECT_EQ(row->m_nWorkers, 7);
  EXPECT_EQ(row->m_nMaterials, 450);
  EXPECT_STREQ(row->m_szGameGuid, "{G}");
  // Compares addresses: g_pNewScore points at the row inside the table, not at a copy.
  EXPECT_EQ(g_pNewScore, row);
  EXPECT_STREQ(g_CurrentUser.m_szScoreName, "Joey");
  // The resumed play screen posts its own commands too; the dialog's closing note is among them.
  bool bClosed = false;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    bClosed |= m.message == WM_COMMAND && LOWORD(m.wParam) == kCmdScoreNameClosed && m.lParam == kCmdOk;
  EXPECT_TRUE(bClosed);
}

TEST_F(ScoreNameTest, AFailedPostOffersToTurnWorldRecordsOff) {
  CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
  // The extra pictures cover the cancel button, the working box and the check box that appear on
  // this path.
  for (int i = 1; i <= 4; ++i) sets->CreateEmptyFrame(100, 40, "GAME_BUTTONS_CANCEL", i, false)->GetSurface()->Fill(0x305090);
  sets->CreateEmptyFrame(600, 300, "GAME_WORKING", 1, false)->GetSurface()->Fill(0xF0E0C0);
  for (int i = 1; i <= 8; ++i) sets->CreateEmptyFrame(20, 20, "GAME_CHECKBOXES", i, false)->GetSurface()->Fill(0xFFFFFF);
  // TearDown doesn't restore this flag, so the test keeps it and puts it back at the end.
  const bool forced = g_bWorldRecordsForcedOff;
  g_bWorldRecordsForcedOff = false;
  // Must be off before the push; otherwise the dialog over the title would close at once, as in
  // the first dialog test.
  g_bDisableWorldRecords = false;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateScoreName, 0, 0, 0));
  CScoreNameState* d = Dialog();
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->IsPosting());
  // Element 2 is the check box. It is missing while the post is running and appears once the post
  // has been cancelled.
  EXPECT_EQ(d->Buttons().FindElement(2), nullptr);
  d->OnCommand(0, kCmdCancel, 0);
  const CFenGuiElement* box = d->Buttons().FindElement(2);
  ASSERT_NE(box, nullptr);
  // It stands under the box's text, with its label inside its hit area.
  EXPECT_GE(box->GetRect().right - box->GetRect().left, 200);
  // Checking it turns world records off, clearing it turns them back on.
  d->OnCommand(0, kCmdWorldRecordsOff, 0);
  EXPECT_TRUE(g_bDisableWorldRecords);
  d->OnCommand(0, kCmdWorldRecordsOn, 0);
  EXPECT_FALSE(g_bDisableWorldRecords);
  g_bWorldRecordsForcedOff = forced;
}

TEST_F(ScoreNameTest, ACheatedGameGivesNoRow) {
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  g_nLevel = 1;
  g_dwLevelElapsed = 5;
  // Set before the push, so the dialog opens as the cheater box instead of the name field.
  g_bCheated = true;
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateScoreName, 0, 0, 0));
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(Dialog()->IsCheaterBox());
  // The cheater box takes no typing.
  EXPECT_FALSE(Dialog()->InsertChar('a'));
  Dialog()->OnCommand(0, kCmdOk, 0);
  // OK is accepted, but level 1's table, at index 0, stays empty.
  EXPECT_EQ(g_aHighScores[0].GetCount(), 0);
}

}  // namespace
