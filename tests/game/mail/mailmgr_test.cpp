/*
 * Follows a mail list through its life: letters parsed from text or added by hand, picked at
 * random or by a met goal, then saved, loaded and cleared. Random picks draw on a counting source,
 * so results repeat from run to run. Money goals read the global goal surroundings, which
 * GoalWorld points at a fake town while it lives. The last test does without the fixture and
 * checks the letter files of the built-in archive.
 */
#include "game/mail/mailmgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "game/goals/goalbase.h"
#include "game/goals/goalenv.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/game/mail/moneygoal.h"
#include "game/goals/goalmgr.h"

namespace {

int g_next = 0;
// Walks from lo to hi in order and wraps: for 0 to 2, successive calls give 0, 1, 2, 0. The range
// must hold at least one value, or the remainder divides by zero.
int Counting(int lo, int hi) { return lo + (g_next++ % (hi - lo + 1)); }

class MailTest : public ::testing::Test {
 protected:
  CMailMgr mail;
  void SetUp() override {
    // The counter is global and outlives the fixture, so without this a test's picks would depend
    // on the tests run before it.
    g_next = 0;
    mail.SetRandom(Counting);
  }
  bool Read(const std::string& text) {
    CFenInfo info;
    if (!info.Load(text.c_str(), static_cast<int>(text.size()), nullptr)) return false;
    mail.ReadLetters(info);
    return true;
  }
};

TEST_F(MailTest, LettersReadWithTheirDefaults) {
  ASSERT_TRUE(Read(
      "[A]\nText=Zero max\nMaxLevel=0\nMoney=-2500\nIsChance=1\n"
      "[B]\nText=No max\nMinLevel=3\nFontAdj=80\n"
      "[C]\nMoney=5\n"  // no text: skipped
      "[D]\nText=Unknown goal\nTriggerGoal_Type=NOTAGOAL\n"
      "[E]\nText=Waits for money\nTriggerGoal_Type=MONEY\nTriggerGoal_Data1=5000\n"));
  // Five sections give four letters because C has no text, so D sits at index 2 and E at index 3.
  // A MaxLevel of 0 reads as 99, a missing one as 9999.
  ASSERT_EQ(mail.GetCount(), 4);
  const CMail* a = mail.GetItem(0);
  EXPECT_EQ(a->m_nMaxLevel, 99);
  EXPECT_EQ(a->m_nMoney, -2500);
  EXPECT_TRUE(a->m_bIsChance);
  const CMail* b = mail.GetItem(1);
  EXPECT_EQ(b->m_nMaxLevel, 9999);
  EXPECT_EQ(b->m_nMinLevel, 3);
  EXPECT_EQ(b->m_nFontAdj, 80);
  EXPECT_FALSE(b->m_bIsChance);
  EXPECT_EQ(mail.GetItem(2)->m_pTriggerGoal, nullptr);
  ASSERT_NE(mail.GetItem(3)->m_pTriggerGoal, nullptr);
  EXPECT_EQ(mail.GetItem(3)->m_pTriggerGoal->GetType(), GoalTypeFromKeyword("MONEY"));
}

// Kind 1 asks for chance letters, 2 for the others, 0 for both. At level 5 "late" is outside its
// range of 20 to 30, and a letter with a trigger goal is never drawn at random.
TEST_F(MailTest, PickRandomHonoursKindLevelUseAndTriggers) {
  mail.Add("chance 1", 10, 1, 10, 0, true);
  mail.Add("chest 1", 10, 1, 10, 0, false);
  mail.Add("chance 2", 10, 1, 10, 0, true);
  mail.Add("late", 10, 20, 30, 0, true);
  CMail* trig = mail.Add("triggered", 10, 1, 10, 0, true);
  trig->SetTriggerGoal(CGoalMgr::CreateGoal(GoalTypeFromKeyword("MONEY")));
  struct Case {
    int kind;
    std::set<std::string> may;
  } cases[] = {{1, {"chance 1", "chance 2"}}, {2, {"chest 1"}}, {0, {"chance 1", "chest 1", "chance 2"}}};
  for (const Case& c : cases) {
    std::set<std::string> got;
    for (int i = 0; i < 10; ++i) {
      const CMail* m = mail.PickRandom(5, c.kind);
      ASSERT_NE(m, nullptr);
      got.insert(m->m_szText);
    }
    EXPECT_EQ(got, c.may) << "kind " << c.kind;
  }
  // A used letter is never picked again.
  for (int i = 0; i < mail.GetCount(); ++i) mail.GetItem(i)->m_nTimesUsed = i == 1 ? 0 : 1;
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(mail.PickRandom(5, 0)->m_szText, "chest 1");
  mail.GetItem(1)->m_nTimesUsed = 1;
  EXPECT_EQ(mail.PickRandom(5, 0), nullptr);
  // Level 25 lies only in the range of "late", which is already used and is a chance letter, so
  // kind 2 finds nothing.
  EXPECT_EQ(mail.PickRandom(25, 2), nullptr);
}

TEST_F(MailTest, TriggeredLetterOnlyInItsRangeOnceItsGoalIsMet) {
  CMail* m = mail.Add("well done", 100, 5, 8, 0, false);
  m->SetTriggerGoal(mailtest::MoneyGoal(1000));
  mailtest::GoalWorld world;
  CFakeTown& town = world.town;
  town.nMoney = 10;
  EXPECT_EQ(mail.FindTriggered(6), nullptr);
  town.nMoney = 5000;
  // The money now meets the goal, so the nulls at 4 and 9, one step outside the range of 5 to 8,
  // come from the level alone.
  EXPECT_EQ(mail.FindTriggered(4), nullptr);
  EXPECT_EQ(mail.FindTriggered(9), nullptr);
  EXPECT_EQ(mail.FindTriggered(6), m);
  EXPECT_EQ(mail.PickRandom(6, 0), nullptr);
  m->m_nTimesUsed = 1;
  EXPECT_EQ(mail.FindTriggered(6), nullptr);
}

TEST_F(MailTest, SaveRoundTripKeepsUseAndGoalProgress) {
  mail.Add("plain", 100, 1, 10, 0, true)->m_nTimesUsed = 2;
  CMail* m = mail.Add(std::string(600, 'x').c_str(), -50, 2, 20, 40, false);
  EXPECT_EQ(std::strlen(m->m_szText), 511u);
  CGoalBase* goal = mailtest::MoneyGoal(1000);
  // Set by hand, with no town to evaluate the goal, so the loaded goal can be complete only if the
  // flag itself was saved.
  goal->m_bComplete = true;
  m->SetTriggerGoal(goal);
  // Moves the cursor off its start before the save. The loaded list's own GetNext comes last in
  // this test, because it moves the cursor too and would upset the byte comparison.
  mail.GetNext();
  std::vector<uint8_t> buf(4096);
  uint8_t* end = mail.SaveState(buf.data(), buf.data() + buf.size());
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(mail.SaveState(buf.data(), end - 1), nullptr);
  CMailMgr loaded;
  ASSERT_EQ(loaded.LoadState(buf.data(), end), end);
  ASSERT_EQ(loaded.GetCount(), 2);
  EXPECT_EQ(loaded.GetItem(0)->m_nTimesUsed, 2);
  EXPECT_TRUE(loaded.GetItem(0)->m_bIsChance);
  ASSERT_NE(loaded.GetItem(1)->m_pTriggerGoal, nullptr);
  EXPECT_TRUE(loaded.GetItem(1)->m_pTriggerGoal->IsComplete());
  std::vector<uint8_t> again(4096);
  uint8_t* end2 = loaded.SaveState(again.data(), again.data() + again.size());
  ASSERT_EQ(end2 - again.data(), end - buf.data());
  EXPECT_TRUE(std::equal(buf.data(), end, again.data()));
  EXPECT_EQ(loaded.GetNext(), loaded.GetItem(1));  // the cursor came back
}

TEST_F(MailTest, DamagedRecordsLoadNothing) {
  mail.Add("one", 1, 1, 2, 0, true);
  CMail* m = mail.Add("two", 1, 1, 2, 0, true);
  m->SetTriggerGoal(CGoalMgr::CreateGoal(GoalTypeFromKeyword("MONEY")));
  std::vector<uint8_t> buf(4096);
  uint8_t* end = mail.SaveState(buf.data(), buf.data() + buf.size());
  ASSERT_NE(end, nullptr);
  // The record is an 8-byte head that begins with the count, low byte first, then two letters of
  // fixed size, then the goal data. Setting byte 3 to 0x80 therefore makes the count negative. The
  // two cut cases write the count of 2 that is already there, so only the missing bytes do the
  // damage.
  const size_t goalType = 8 + 2 * CMailMgr::kItemSaveSize;
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
    size_t cut;
  } cases[] = {
      {"count past 200", 0, 201, 0},
      {"negative count", 3, 0x80, 0},
      {"unknown goal type", goalType, 0xEE, 0},
      {"cut inside a letter", 0, 2, 300},
      {"cut inside the goal", 0, 2, static_cast<size_t>(end - buf.data()) - 3},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad(buf.data(), end);
    bad[c.at] = c.value;
    if (c.cut) bad.resize(c.cut);
    CMailMgr loaded;
    // A letter already in the list shows that a failed load also empties what was there before.
    loaded.Add("old", 1, 1, 1, 0, true);
    EXPECT_EQ(loaded.LoadState(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
    EXPECT_EQ(loaded.GetCount(), 0) << c.what;
  }
  // A text without its terminator is cut at 511 characters.
  std::vector<uint8_t> open(buf.data(), end);
  std::memset(open.data() + 8, 'y', 514);
  CMailMgr loaded;
  ASSERT_NE(loaded.LoadState(open.data(), open.data() + open.size()), nullptr);
  EXPECT_EQ(std::strlen(loaded.GetItem(0)->m_szText), 511u);
}

TEST_F(MailTest, AFullListIgnoresTheRest) {
  for (int i = 0; i < CMailMgr::kMaxMail; ++i) ASSERT_NE(mail.Add("x", 0, 0, 1, 0, false), nullptr);
  EXPECT_EQ(mail.Add("one more", 0, 0, 1, 0, false), nullptr);
  EXPECT_EQ(mail.Add(nullptr, 0, 0, 1, 0, false), nullptr);
  mail.Term();
  EXPECT_EQ(mail.GetCount(), 0);
  EXPECT_EQ(mail.GetFirst(), nullptr);
}

}  // namespace

namespace {

// The letters the game ships: every one reads whole (its text uncut, its trigger goal known), and
// the list's share of a saved game stays within its budget.
TEST(MailFiles, TheShippedLettersReadWholeAndFitTheSavedGame) {
  constexpr size_t kBudget = 16 * 1024;
  gametest::BuiltInArchive archive;
  archive.Open({});
  for (int mode : {0, 1}) {
    CFenInfo info;
    ASSERT_TRUE(info.Load(GetMailFileName(mode), &archive.loader, nullptr)) << mode;
    CMailMgr mail;
    const int n = mail.ReadLetters(info);
    EXPECT_GE(n, 8) << mode;
    int triggers = 0;
    // Counts the triggers written in the file. A misspelt goal keyword still yields a letter, only
    // without a goal, so it shows up as fewer attached goals than triggers.
    for (CFenInfoType* t = info.GetFirstType(); t; t = t->GetNext()) {
      if (t->GetFirstInstance()->FindKey("TriggerGoal_Type")) ++triggers;
    }
    int chances = 0, attached = 0;
    for (int i = 0; i < n; ++i) {
      const CMail* m = mail.GetItem(i);
      // Loading cuts a text at 511 characters without an error, so a length below 400 proves that
      // nothing was lost.
      EXPECT_LT(std::strlen(m->m_szText), 400u) << mode << ": " << m->m_szText;
      EXPECT_LE(m->m_nMinLevel, m->m_nMaxLevel) << m->m_szText;
      chances += m->m_bIsChance;
      attached += m->m_pTriggerGoal != nullptr;
    }
    EXPECT_EQ(attached, triggers) << mode;
    EXPECT_GT(chances, 0) << mode;
    EXPECT_LT(chances, n) << mode;
    std::vector<uint8_t> buf(kBudget);
    EXPECT_NE(mail.SaveState(buf.data(), buf.data() + buf.size()), nullptr) << mode;
  }
}

}  // namespace
