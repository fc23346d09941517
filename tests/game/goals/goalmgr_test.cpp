/*
 * Checks the goal manager and what surrounds it: keywords, adding and editing goals, hidden goals
 * and their triggers, the short text line, the counters and the save records. The tests drive the
 * global manager in a CGoalWorld by changing the fakes and calling Update, since completion and
 * reveals change only there. Several tests are one long sequence in which each step builds on the
 * state left by the one before, so steps cannot be reordered freely.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/goals/goalkinds.h"
#include "tests/game/goals/goalfakes.h"

namespace {

// Case is ignored, and two spellings lead to type 25. Keywords such as UPGRADE3 or red give a form
// (103, 205), not a plain type. NONE is a known keyword with type 0, which differs from the -1 for
// an unknown, empty or null one.
TEST(GoalKeywords, TableOrderCaseAndUnknowns) {
  const struct {
    const char* kw;
    int type;
  } cases[] = {{"PERMIT", 12}, {"pErMiT", 12}, {"permit", 12}, {"PRIME", -1},       {"UPGRADE3", 103},
               {"NONEGAPPEAL", 25}, {"NONNEGAPPEAL", 25}, {"red", 205}, {"LightBlue", 202}, {"HOUSEAPPEAL_6BR", 306},
               {"NONE", 0},   {"", -1},      {"RESTORE", -1}, {"BUYTYPE", 31}};
  for (const auto& c : cases) EXPECT_EQ(GoalTypeFromKeyword(c.kw), c.type) << c.kw;
  EXPECT_EQ(GoalTypeFromKeyword(nullptr), -1);
}

TEST(GoalMgr, AddGoalRefusesUnknownTypesAndAFifthGoal) {
  CGoalWorld w;
  // 5 and 32 are gaps among the plain types and 36 lies past their end; 106, 209 and 307 each lie
  // one past a range of forms.
  for (int t : {5, 32, 36, 106, 209, 307, -1, 100}) EXPECT_FALSE(g_GoalMgr.AddGoal(t, 1, 1, 1, 1)) << t;
  EXPECT_EQ(g_GoalMgr.GetCount(), 0);
  // Type 0 adds nothing, so the goals after it move up.
  EXPECT_TRUE(g_GoalMgr.AddGoal(1, 0, 0, 0, 0));
  EXPECT_TRUE(g_GoalMgr.AddGoal(0, 0, 0, 0, 0));
  EXPECT_TRUE(g_GoalMgr.AddGoal(9, 0, 0, 0, 0));
  EXPECT_TRUE(g_GoalMgr.AddGoal(0, 0, 0, 0, 0));
  ASSERT_EQ(g_GoalMgr.GetCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 1);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetType(), 9);
  EXPECT_TRUE(g_GoalMgr.AddGoal(6, 1, 0, 0, 0));
  EXPECT_TRUE(g_GoalMgr.AddGoal(7, 1, 0, 0, 0));
  // The manager has four slots, so the fifth goal is refused and the four before it stay.
  EXPECT_FALSE(g_GoalMgr.AddGoal(8, 1, 0, 0, 0));
  EXPECT_EQ(g_GoalMgr.GetCount(), 4);
  // Refused data adds nothing.
  g_GoalMgr.Clear();
  EXPECT_FALSE(g_GoalMgr.AddGoal(6, -1, 0, 0, 0));
  EXPECT_EQ(g_GoalMgr.GetCount(), 0);
}

// A form is a type number with one value built in. 203 is stored as type 23 with colour 3, 104 as
// type 15 with at least 4 parts, and 305 as type 26 for model 5. Code that looks at GetType
// therefore sees only plain types, and the value has to be read from the words.
TEST(GoalMgr, FormsReportThePlainTypeAndKeepTheirValueInTheWords) {
  CGoalWorld w;
  ASSERT_TRUE(g_GoalMgr.AddGoal(203, 2, 4, 7, 0));
  ASSERT_TRUE(g_GoalMgr.AddGoal(104, 3, 0, 2, 9));
  ASSERT_TRUE(g_GoalMgr.AddGoal(305, 2, 40, 0, 0));
  const CGoalBase* paint = g_GoalMgr.GetGoal(0);
  EXPECT_EQ(paint->GetType(), 23);
  EXPECT_EQ(paint->GetWord(2), 3);  // colour from the form, Data3 not read
  const CGoalBase* upgrade = g_GoalMgr.GetGoal(1);
  EXPECT_EQ(upgrade->GetType(), 15);
  EXPECT_EQ(upgrade->GetWord(2), 4);  // minimum parts from the form, Data4 not read
  const CGoalBase* appeal = g_GoalMgr.GetGoal(2);
  EXPECT_EQ(appeal->GetType(), 26);
  EXPECT_EQ(appeal->GetWord(1), 5);
  EXPECT_EQ(appeal->GetWord(2), 40);
  // Every form is accepted for a trigger goal too.
  for (int t = 101; t <= 105; ++t) {
    // CreateGoal hands over a goal that the caller owns, as no manager holds it yet. Zero data are
    // enough for these forms, since the defaults fill in the rest.
    std::unique_ptr<CGoalBase> p(CGoalMgr::CreateGoal(t));
    EXPECT_TRUE(CGoalMgr::SetGoalData(p.get(), t, 0, 0, 0, 0)) << t;
  }
  std::vector<int> forms;
  for (int t = 201; t <= 208; ++t) forms.push_back(t);
  for (int t = 301; t <= 306; ++t) forms.push_back(t);
  for (int t : forms) {
    CGoalBase* p = CGoalMgr::CreateGoal(t);
    EXPECT_TRUE(CGoalMgr::SetGoalData(p, t, 1, 2, 3, 0)) << t;
    delete p;
  }
}

// The same type reads its data differently on the two paths. SetGoalData turns 3, 20, 4 into the
// words 3, 4, 20, with the model in the middle; AddGoal leaves the model at 0.
TEST(GoalMgr, SetGoalDataTakesTheHouseAppealModelFromData3) {
  CGoalWorld w;
  CGoalBase* p = CGoalMgr::CreateGoal(26);
  ASSERT_TRUE(CGoalMgr::SetGoalData(p, 26, 3, 20, 4, 0));
  EXPECT_EQ(p->GetWord(0), 3);
  EXPECT_EQ(p->GetWord(1), 4);
  EXPECT_EQ(p->GetWord(2), 20);
  // A goal of another kind is not given these data.
  EXPECT_FALSE(CGoalMgr::SetGoalData(p, 1, 5, 0, 0, 0));
  EXPECT_FALSE(CGoalMgr::SetGoalData(nullptr, 1, 5, 0, 0, 0));
  delete p;
  g_GoalMgr.AddGoal(26, 3, 20, 4, 0);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetWord(1), 0);  // a level goal of type 26 is for any house
}

TEST(GoalMgr, AllMetTestsHiddenGoalsRentAndOverrides) {
  CGoalWorld w;
  EXPECT_FALSE(g_GoalMgr.AllComplete());  // no goals: not won at once
  g_GoalMgr.AddGoal(1, 100, 0, 0, 0);
  g_GoalMgr.AddGoal(9, 100, 0, 0, 0);
  g_GoalMgr.AddGoal(7, 1, 0, 0, 0);
  // Gives goal 2 a trigger of the money kind, which hides it. The trigger's default of 10000 is
  // far above the 100 set below, so it is not met in this test.
  g_GoalMgr.SetTriggerGoal(2, 1);
  w.town.nMoney = 100;
  g_GoalMgr.Update();
  EXPECT_FALSE(g_GoalMgr.AllComplete());
  // Leaving out the income goal does not help yet, because the hidden sale goal is still not met.
  EXPECT_FALSE(g_GoalMgr.AllCompleteExceptRent());
  EXPECT_FALSE(g_GoalMgr.AllVisibleComplete());
  w.town.nIncome = 100;
  // Time left on the reveal keeps goal 2 hidden through the next update. Otherwise
  // AllVisibleComplete would have to count it, and it is not met.
  g_GoalMgr.m_apGoals[2]->m_nRevealLeft = 5000;
  g_GoalMgr.Update();
  EXPECT_EQ(g_GoalMgr.CountComplete(), 2);
  EXPECT_TRUE(g_GoalMgr.AllVisibleComplete());
  EXPECT_FALSE(g_GoalMgr.AllComplete());
  // A hidden goal can be met before it is shown, and AllComplete counts it like the others.
  g_LevelCounters.m_nSold = 1;
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.AllComplete());
  // Goals are checked anew on each update, so a met one can be lost again. The goal left out by
  // AllCompleteExceptRent is type 9, the income goal.
  w.town.nIncome = 0;
  g_GoalMgr.Update();
  EXPECT_FALSE(g_GoalMgr.AllComplete());
  EXPECT_TRUE(g_GoalMgr.AllCompleteExceptRent());
  EXPECT_TRUE(g_GoalMgr.HasGoalType(9));
  EXPECT_FALSE(g_GoalMgr.HasGoalType(2));
  // This wins over the unmet income goal, and m_bForceIncomplete wins over both.
  g_GoalMgr.m_bForceComplete = true;
  EXPECT_TRUE(g_GoalMgr.AllComplete());
  g_GoalMgr.m_bForceIncomplete = true;
  EXPECT_FALSE(g_GoalMgr.AllComplete());
}

TEST(GoalMgr, UpdateWaitsForPlayAndATriggerStaysMet) {
  CGoalWorld w;
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  g_GoalMgr.SetTriggerGoal(0, 19);  // workers, default 1
  // While the level is not running, Update leaves the goals alone, so enough money alone does not
  // complete the goal.
  w.host.bRunning = false;
  w.town.nMoney = 500;
  g_GoalMgr.Update();
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->IsComplete());
  w.host.bRunning = true;
  // A refused line keeps the goal from being revealed, so the steps below look at completion
  // alone.
  w.host.bAccept = false;
  w.town.nWorkers = 1;
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsComplete());
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsTriggerComplete());
  // Both conditions are taken away at once. The trigger keeps its result, while the goal itself
  // goes back to not met.
  w.town.nWorkers = 0;
  w.town.nMoney = 0;
  g_GoalMgr.Update();
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsTriggerComplete());
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->IsComplete());
}

TEST(GoalMgr, RevealWaitsForItsTimerWhileTheMayorIsSilentAndRetries) {
  CGoalWorld w;
  // One update now counts as 1000 ms, so a timer of 3000 takes three ticks. CGoalWorld does not
  // touch the frame time, so a test that counts ticks has to set it.
  g_dwFrameMs = 1000;
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  g_GoalMgr.AddGoal(6, 1, 0, 0, 0);
  CFenInfo info;
  // Keys count goals from 1, so TriggerGoal2 belongs to index 1.
  const char text[] = "[Triggers]\nTriggerGoal2_Type=19\nTriggerGoal2_Data1=2\nTriggerGoal2_RevealTimer=3000\n";
  ASSERT_TRUE(info.Load(text, sizeof text - 1, nullptr));
  EXPECT_FALSE(g_GoalMgr.LoadTrigger(info, 0));  // goal 1 has no trigger keys
  ASSERT_TRUE(g_GoalMgr.LoadTrigger(info, 1));
  CGoalBase* hidden = g_GoalMgr.GetGoal(1);
  EXPECT_TRUE(hidden->m_bHidden);
  EXPECT_EQ(hidden->m_nRevealLeft, 3000u);
  EXPECT_EQ(hidden->GetTriggerType(), 19);
  g_GoalMgr.Update();  // trigger not met, goal 1 not met: no countdown
  EXPECT_EQ(hidden->m_nRevealLeft, 3000u);
  w.town.nWorkers = 2;
  g_GoalMgr.Update();  // trigger met on this tick
  EXPECT_EQ(hidden->m_nRevealLeft, 2000u);
  // The countdown stands still while the mayor talks: 2000 stays 2000, and the next silent tick
  // brings it to 1000.
  w.host.bTalking = true;
  g_GoalMgr.Update();
  EXPECT_EQ(hidden->m_nRevealLeft, 2000u);
  w.host.bTalking = false;
  g_GoalMgr.Update();
  w.host.bAccept = false;
  // The last 1000 ms run out on this tick and the announcement is tried at once. The timer then
  // stays at 0, so each later tick tries again until the mayor accepts.
  g_GoalMgr.Update();
  EXPECT_EQ(hidden->m_nRevealLeft, 0u);
  EXPECT_TRUE(hidden->m_bHidden);  // refused: tried again on the next tick
  w.host.bAccept = true;
  g_GoalMgr.Update();
  EXPECT_FALSE(hidden->m_bHidden);
  ASSERT_FALSE(w.host.said.empty());
  // The refused try was recorded too, so the accepted line is the last one. Its number counts from
  // 1, like the keys.
  EXPECT_EQ(w.host.said.back(), "NewGoal2");
  EXPECT_GT(w.host.nTopRedraws, 0);
}

// Type 32 does not exist, so no trigger is attached and the goal stays visible; a goal hidden
// without a trigger would have nothing of its own to bring it back. Index 3 fails because no goal
// is there.
TEST(GoalMgr, BadTriggersAreLeftOut) {
  CGoalWorld w;
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  CFenInfo info;
  const char text[] = "[Triggers]\nTriggerGoal1_Type=32\n";
  ASSERT_TRUE(info.Load(text, sizeof text - 1, nullptr));
  EXPECT_FALSE(g_GoalMgr.LoadTrigger(info, 0));
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->m_bHidden);
  EXPECT_FALSE(g_GoalMgr.LoadTrigger(info, 3));
}

TEST(GoalMgr, MiniTextIsBoundedAndSkipsHiddenGoals) {
  CGoalWorld w(
      "[string]\nID=FIS_GOAL_MONEY_2\nval=Have %s\n"
      "[string]\nID=FIS_GOAL_SELL_3\nval=Sell one\n");
  char out[CGoalMgr::kMiniTextSize];
  ASSERT_TRUE(g_GoalMgr.BuildMiniText(out, sizeof out));
  // Even with no goals the text is a single space, not an empty string.
  EXPECT_STREQ(out, " ");
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  g_GoalMgr.AddGoal(7, 1, 0, 0, 0);
  g_GoalMgr.SetTriggerGoal(1, 1);
  ASSERT_TRUE(g_GoalMgr.BuildMiniText(out, sizeof out));
  // The five spaces after the first goal are there although the next one is hidden. The last goal
  // has none after it, as the text below shows.
  EXPECT_STREQ(out, " # Have $500     ");
  g_GoalMgr.GetGoal(1)->m_bHidden = false;
  ASSERT_TRUE(g_GoalMgr.BuildMiniText(out, sizeof out));
  EXPECT_STREQ(out, " # Have $500     # Sell one");
  EXPECT_FALSE(g_GoalMgr.BuildMiniText(nullptr, 10));
  // Four long short texts stay within the buffer.
  CGoalWorld longTexts(("[string]\nID=FIS_GOAL_SELL_4\nval=" + std::string(200, 'x') + "\n").c_str());
  // Building the second world cleared the manager, so all four slots are free. A count of 2 picks
  // the text ending in _4, and four times 200 letters fill the buffer up to its closing zero.
  for (int i = 0; i < 4; ++i) g_GoalMgr.AddGoal(7, 2, 0, 0, 0);
  ASSERT_TRUE(g_GoalMgr.BuildMiniText(out, sizeof out));
  EXPECT_EQ(std::strlen(out), sizeof out - 1);
}

TEST(GoalMgr, EditorOperationsKeepTriggersAndOrder) {
  CGoalWorld w;
  g_GoalMgr.AddGoal(1, 500, 0, 0, 0);
  g_GoalMgr.AddGoal(7, 3, 0, 0, 0);
  ASSERT_TRUE(g_GoalMgr.SetTriggerGoal(0, 19));
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->m_bHidden);
  // A type change gives the kind's defaults and keeps the trigger goal.
  ASSERT_TRUE(g_GoalMgr.ReplaceGoal(0, 9));
  EXPECT_EQ(g_GoalMgr.GetCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 9);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetWord(0), 5000);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetTriggerType(), 19);
  // A failed replacement leaves the old goal in its slot, so the new one has to be created before
  // the old one is let go.
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(0, 32));
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 9);
  EXPECT_TRUE(g_GoalMgr.ReplaceGoal(2, 6));  // into the first empty slot
  EXPECT_EQ(g_GoalMgr.GetCount(), 3);
  EXPECT_FALSE(g_GoalMgr.ReplaceGoal(4, 6));
  EXPECT_FALSE(g_GoalMgr.SetTriggerGoal(3, 1));
  // The goals behind the removed one move up and the freed slot becomes null, so the used slots
  // stay without gaps.
  ASSERT_TRUE(g_GoalMgr.RemoveGoal(0));
  EXPECT_EQ(g_GoalMgr.GetCount(), 2);
  EXPECT_EQ(g_GoalMgr.GetGoal(0)->GetType(), 7);
  EXPECT_EQ(g_GoalMgr.GetGoal(1)->GetType(), 6);
  EXPECT_EQ(g_GoalMgr.m_apGoals[2], nullptr);
  // Replacing with type 0 is the same as removing: the count drops from 2 to 1, and slot 1 is then
  // empty.
  EXPECT_TRUE(g_GoalMgr.ReplaceGoal(1, 0));
  EXPECT_EQ(g_GoalMgr.GetCount(), 1);
  EXPECT_FALSE(g_GoalMgr.RemoveGoal(1));
}

// Fixes the place of each word in the record, since a round trip alone would not notice two fields
// that swapped places in both Save and Load. Constructed models start at word 23 and bought models
// end at word 86, which makes 64 words for two tables of 32. Earnings take words 21 and 22:
// 0x123456789A is split into 0x3456789A and 0x12.
TEST(GoalCounters, RecordRoundTripWithEarningsLowWordFirst) {
  CGoalCounters c;
  c.m_nBought = 1, c.m_nRestored = 16, c.m_nWorkersGained = 17, c.m_nMoneySpent = 21, c.m_nHarvests = 88;
  c.m_nEarnings = 0x123456789ALL;
  c.m_anConstructedByModel[0] = 24, c.m_anBoughtByModel[31] = 87, c.m_nRoyaltyChecks = 3;
  uint8_t buf[CGoalCounters::kSaveWords * 4];
  ASSERT_EQ(c.Save(buf, buf + sizeof buf), buf + sizeof buf);
  // Puts each word together from its bytes, lowest first, so the result does not depend on the
  // byte order of the machine.
  auto word = [&](int i) { return buf[i * 4] | buf[i * 4 + 1] << 8 | buf[i * 4 + 2] << 16 | buf[i * 4 + 3] << 24; };
  EXPECT_EQ(word(0), 1);
  EXPECT_EQ(word(15), 16);
  EXPECT_EQ(word(16), 17);
  EXPECT_EQ(word(20), 21);
  EXPECT_EQ(static_cast<uint32_t>(word(21)), 0x3456789Au);
  EXPECT_EQ(word(22), 0x12);
  EXPECT_EQ(word(23), 24);
  EXPECT_EQ(word(86), 87);
  EXPECT_EQ(word(87), 88);
  EXPECT_EQ(word(88), 3);
  CGoalCounters d;
  ASSERT_EQ(d.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(d.m_nEarnings, c.m_nEarnings);
  EXPECT_EQ(d.m_anBoughtByModel[31], 87);
  EXPECT_EQ(d.m_nRoyaltyChecks, 3);
  // One byte too few fails both ways, and the failure is reported as null instead of an end
  // pointer.
  EXPECT_EQ(d.Load(buf, buf + sizeof buf - 1), nullptr);
  EXPECT_EQ(c.Save(buf, buf + sizeof buf - 1), nullptr);
}

TEST(GoalCounters, PurchasesByCategoryCountModelsBelow32Only) {
  CGoalWorld w;
  g_LevelCounters.m_anBoughtByModel[3] = 2;   // house
  g_LevelCounters.m_anBoughtByModel[20] = 5;  // shop
  g_LevelCounters.m_anBoughtByModel[7] = 1;   // business
  EXPECT_EQ(g_LevelCounters.CountForCategory(1), 2);
  EXPECT_EQ(g_LevelCounters.CountForCategory(3), 5);
  // This 7 is a category, not model 7, whose one purchase belongs to category 2.
  EXPECT_EQ(g_LevelCounters.CountForCategory(7), 0);  // farms are models 42 and 43
}

// Every kind with data of its own and a trigger goal, saved and loaded into an empty manager.
TEST(GoalSave, EveryKindRoundTripsWithATrigger) {
  CGoalWorld w;
  const int types[] = {1,  2,  3,  4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                       19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 33, 34, 35};
  for (int t : types) {
    g_GoalMgr.Clear();
    ASSERT_TRUE(g_GoalMgr.AddGoal(t, 3, 2, 1, 2)) << t;
    // The trigger gets the default count 1 for type 7, which is checked again after loading.
    // Setting it also hides the goal, so m_bHidden needs no line of its own below.
    ASSERT_TRUE(g_GoalMgr.SetTriggerGoal(0, 7)) << t;
    CGoalBase* p = g_GoalMgr.GetGoal(0);
    p->m_bComplete = true;
    p->m_nRevealLeft = 1234;
    p->m_nRevealTimer = 4000;
    p->GetTrigger()->m_bComplete = true;
    uint8_t buf[512];
    uint8_t* end = g_GoalMgr.Save(buf, buf + sizeof buf);
    ASSERT_NE(end, nullptr);
    CGoalMgr other;
    // Load must stop exactly at the end that Save returned. A field written but not read, or the
    // other way round, would shift that position.
    ASSERT_EQ(other.Load(buf, end), end) << t;
    ASSERT_EQ(other.GetCount(), 1);
    const CGoalBase* q = other.GetGoal(0);
    EXPECT_EQ(q->GetType(), t);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q->GetWord(i), p->GetWord(i)) << t << " word " << i;
    EXPECT_TRUE(q->m_bComplete);
    EXPECT_TRUE(q->m_bHidden);
    EXPECT_EQ(q->m_nRevealLeft, 1234u);
    EXPECT_EQ(q->m_nRevealTimer, 4000);
    ASSERT_EQ(q->GetTriggerType(), 7);
    EXPECT_TRUE(q->IsTriggerComplete());
    EXPECT_EQ(q->GetTrigger()->GetWord(0), 1);
    // A short buffer fails the save.
    EXPECT_EQ(g_GoalMgr.Save(buf, buf + (end - buf) - 1), nullptr);
  }
}

// Builds a record by hand, lowest byte first. The cast to unsigned makes the shifts well defined
// for negative words such as -1.
std::vector<uint8_t> Words(std::initializer_list<int32_t> words) {
  std::vector<uint8_t> out;
  for (int32_t w : words)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * i)));
  return out;
}

TEST(GoalSave, DamagedRecordsFailToLoad) {
  CGoalWorld w;
  // Each record starts with four words, the first being the number of goals. A goal then has six
  // words, from its type to the has-trigger word, and its own values come later. The last record
  // is long enough, with six nested goals and six values, so it is the depth that makes it fail.
  const std::vector<std::vector<uint8_t>> bad = {
      Words({1, 0, 0, 0, 32, 0, 0, 0, 0, 0}),               // type 32
      Words({1, 0, 0, 0, 203, 0, 0, 0, 0, 0, 1, 0, 3}),     // a form instead of the plain type
      Words({5, 0, 0, 0}),                                   // more than four goals
      Words({-1, 0, 0, 0}),                                  // a negative count
      Words({1, 0, 0, 0, 1, 0, 0, 0, 0, 0}),                 // cut before the money word
      Words({1, 0, 0, 0, 1, 0, 0, 0, 0, 2, 500}),            // has-trigger word 2
      Words({1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1,
             1, 0, 1, 0, 0, 0, 9, 9, 9, 9, 9, 9}),          // a chain of triggers too deep
  };
  for (size_t i = 0; i < bad.size(); ++i) {
    CGoalMgr m;
    EXPECT_EQ(m.Load(bad[i].data(), bad[i].data() + bad[i].size()), nullptr) << i;
    // Even after a failed load the count must stay in range, because other code loops over the
    // slots with it.
    EXPECT_LE(m.GetCount(), CGoalMgr::kMaxGoals);
  }
  CGoalMgr m;
  EXPECT_EQ(m.Load(nullptr, nullptr), nullptr);
}

}  // namespace
