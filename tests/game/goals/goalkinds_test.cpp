/*
 * Checks the single goal kinds: which data they accept, when they count as met, what they ask the
 * town, and the texts they show. Most tests build a CGoalWorld, add a goal through g_GoalMgr, set
 * counts in the fakes or in g_LevelCounters, and then call Check or GetText on the goal. Where a
 * test runs through a table of cases, either the manager is cleared or a new world is built for
 * each one, because goals and counters are global and would carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/goals/goalkinds.h"
#include "tests/game/goals/goalfakes.h"

namespace {

// Texts of the tests' own, so the checks do not hang on the game's wording.
const char kTexts[] =
    "[string]\nID=FIS_GOAL_BASE_1\nval=(%i left)\n"
    "[string]\nID=FIS_GOAL_BASE_2\nval=(%i ill)\n"
    "[string]\nID=FIS_GOAL_BUY_1\nval=Buy one\n"
    "[string]\nID=FIS_GOAL_BUY_2\nval=Buy %i\n"
    "[string]\nID=FIS_GOAL_BUY_4\nval=B%i\n"
    "[string]\nID=FIS_GOAL_EMPTY_1\nval=Keep %i empty\n"
    "[string]\nID=FIS_GOAL_APPEAL_1\nval=Up to %i\n"
    "[string]\nID=FIS_GOAL_APPEAL_1_NEG\nval=Down to %i\n"
    "[string]\nID=FIS_GOAL_BLUEPRINT_1\nval=Plan of %s\n"
    "[string]\nID=FIS_GOAL_BUYTYPE_2\nval=Buy %i %s\n"
    "[string]\nID=FIS_TYPE_NAME_SHOP_PLURAL\nval=shops\n"
    "[string]\nID=FIS_GOAL_PAINT_1\nval=%i %s in %s\n"
    "[string]\nID=FIS_GOAL_PAINT_2\nval=%i %s %s\n"
    "[string]\nID=FIS_GOAL_PAINT_PAINTED\nval=PAINTED\n"
    "[string]\nID=FIS_COLOR_RED\nval=Red\n"
    "[string]\nID=FIS_HOUSES\nval=houses\n"
    "[string]\nID=FIS_GOAL_FULL_1\nval=Fill 100%\n"
    "[string]\nID=FIS_GOAL_MINAPPEAL_1\nval=All at %i\n"
    "[string]\nID=FIS_GOAL_MINAPPEAL_3\nval=(%i low)\n"
    "[string]\nID=FIS_GOAL_SICKNESS_3\nval=Heal all\n"
    "[string]\nID=FIS_GOAL_OWNTYPE_3\nval=%i %s with %s\n"
    "[string]\nID=FIS_GOAL_OWNTYPE_STAR_2\nval=two stars\n"
    "[string]\nID=FIS_TYPE_NAME_HOUSE_PLURAL\nval=houses\n"
    "[string]\nID=FIS_GOAL_UPGRADE_1\nval=%i %s %s\n"
    "[string]\nID=FIS_GOAL_UPGRADE_8\nval=at 2\n"
    "[string]\nID=FIS_GOAL_HOUSE_2\nval=Own %s\n"
    "[string]\nID=FIS_GOAL_4_LEVEL_9\nval=Level text %i\n"
    "[string]\nID=FIS_GOAL_1_LEVEL_9\nval=Bad %s\n";

// The buffer starts with a known word, so a GetText that fails without writing shows up as
// "untouched" in the comparison. EXPECT is used because ASSERT cannot return from a function that
// gives back a value.
std::string Text(CGoalBase* p) {
  char out[kGoalTextSize] = "untouched";
  EXPECT_TRUE(p->GetText(out));
  return out;
}

// Data go in as the level lists them and come out as the words a goal keeps, which may be in
// another order. For type 31 the data 3, 4 mean category 3 and count 4, and are kept as 4, 3. Zero
// often asks for a default, such as 10000 for type 1, but for type 22 it is a value of its own.
// Type 2 fills in its defaults when both data are 0: 0, 0 becomes 1, 1, while 0, 5 stays 0, 5.
TEST(GoalKinds, SetDataDefaultsAndRefusals) {
  CGoalWorld w;
  const struct {
    int type, d1, d2, d3, d4;
    bool ok;
    int w1 = 0, w2 = 0, w3 = 0, w4 = 0;  // the words kept (a refusal keeps none)
  } cases[] = {
      {6, 0, 0, 0, 0, true, 1, 0, 0, 0},        {6, -1, 0, 0, 0, false},
      {18, -2, 0, 0, 0, true, -2, 0, 0, 0},     {7, 0, 0, 0, 0, true, 1, 0, 0, 0},
      {1, 0, 0, 0, 0, true, 10000, 0, 0, 0},    {1, -5, 0, 0, 0, false},
      {9, 0, 0, 0, 0, true, 5000, 0, 0, 0},     {22, 0, 0, 0, 0, true, 0, 0, 0, 0},
      {22, -10, 0, 0, 0, true, -10, 0, 0, 0},   {4, 0, 0, 0, 0, true, 1, 0, 0, 0},
      {4, 45, 0, 0, 0, false},                  {4, -1, 0, 0, 0, false},
      {31, 0, 0, 0, 0, true, 1, 0, 0, 0},       {31, 3, 4, 0, 0, true, 4, 3, 0, 0},
      {31, -1, 4, 0, 0, false},                 {2, 0, 0, 0, 0, true, 1, 1, 0, 0},
      {2, 0, 5, 0, 0, true, 0, 5, 0, 0},        {13, 45, 1, 0, 0, false},
      {15, 0, 0, 0, 0, true, 1, 1, 1, 0},       {15, 2, 0, 7, 6, false},
      {15, 2, 0, 7, 3, true, 2, 0, 3, 7},       {27, 0, 0, 0, 0, true, 5, 0, 0, 0},
      {27, -3, 0, 0, 0, true, -3, 0, 0, 0},     {26, 0, 0, 0, 0, true, 1, 0, 5, 0},
      {28, 0, 0, 0, 0, true, 1, 2, 0, 0},       {28, 1, 1, -1, 0, false},
      {24, 0, 0, 0, 0, true, 1, 0, 1, 0},       {35, 0, 0, 0, 0, true, 1, 0, 7, 0},
      {23, 0, 0, 0, 0, true, 1, 0, 0, 0},       {23, -1, 0, 0, 0, false},
      {34, 0, 0, 0, 0, true, 0, 0, 0, 0},       {17, 5, 5, 5, 5, true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Without this the manager would be full after four accepted goals, and GetGoal(0) would go on
    // returning the first case's goal.
    g_GoalMgr.Clear();
    ASSERT_EQ(g_GoalMgr.AddGoal(c.type, c.d1, c.d2, c.d3, c.d4), c.ok) << c.type << " " << c.d1;
    // A refused goal leaves the manager empty, so there is nothing to read words from.
    if (!c.ok) continue;
    const CGoalBase* p = g_GoalMgr.GetGoal(0);
    const int want[4] = {c.w1, c.w2, c.w3, c.w4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(p->GetWord(i), want[i]) << c.type << " word " << i;
  }
}

// The rows sit on the edges of each rule. An appeal goal of 0 or less is met at or below its
// value: -10 passes and -9 fails for a goal of -10. A positive one needs at least its value, so 49
// fails for 50. For type 34 the first word picks who counts: with 1, two sick farmers fail it and
// two sick workers do not; with 2, a single sick worker fails it. Type 19 counts sick workers as
// workers.
TEST(GoalKinds, ChecksAgainstTheTown) {
  CGoalWorld w;
  struct Case {
    int type, d1, d2, d3;
    void (*set)(CGoalWorld&);
    bool met;
  };
  const Case cases[] = {
      {18, 3, 0, 0, [](CGoalWorld& g) { g.town.nEmpty = 3, g.town.nConstructJobs = 1; }, false},
      {18, 3, 0, 0, [](CGoalWorld& g) { g.town.nEmpty = 3; }, true},
      {17, 0, 0, 0, [](CGoalWorld& g) { g.town.nDemolishJobs = 1; }, false},
      {17, 0, 0, 0, [](CGoalWorld&) {}, true},
      {34, 0, 0, 0, [](CGoalWorld& g) { g.town.nSickFarmers = 2; }, true},
      {34, 1, 0, 0, [](CGoalWorld& g) { g.town.nSickFarmers = 2; }, false},
      {34, 1, 0, 0, [](CGoalWorld& g) { g.town.nSickWorkers = 2; }, true},
      {34, 2, 0, 0, [](CGoalWorld& g) { g.town.nSickWorkers = 1; }, false},
      {22, -10, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = -10; }, true},
      {22, -10, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = -9; }, false},
      {22, 0, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = 0; }, true},
      {22, 50, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = 49; }, false},
      {4, 0, 0, 0, [](CGoalWorld&) {}, true},
      {3, 2, 0, 0, [](CGoalWorld& g) { g.town.nCategoryUpgraded = 2; }, true},
      {1, 500, 0, 0, [](CGoalWorld& g) { g.town.nMoney = 499; }, false},
      {9, 500, 0, 0, [](CGoalWorld& g) { g.town.nIncome = 500; }, true},
      {31, 3, 2, 0, [](CGoalWorld&) { g_LevelCounters.m_anBoughtByModel[9] = 2; }, true},
      {31, 3, 2, 0, [](CGoalWorld&) {}, false},  // nothing bought
      {25, 0, 0, 0, [](CGoalWorld& g) { g.town.nNegative = 1; }, false},
      {30, 0, 0, 0, [](CGoalWorld& g) { g.town.nRundown = 0; }, true},
      {16, 2, 0, 0, [](CGoalWorld& g) { g.town.nWithParts = 2; }, true},
      {19, 3, 0, 0, [](CGoalWorld& g) { g.town.nWorkers = 3, g.town.nSickWorkers = 3; }, true},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    CGoalWorld g;
    // Set after the world is built, since its constructor zeroes the counters and some cases write
    // to g_LevelCounters instead of to g. Model 9 falls in category 3 of FakeCategory, so two
    // bought meet a goal of type 31 for category 3.
    cases[i].set(g);
    ASSERT_TRUE(g_GoalMgr.AddGoal(cases[i].type, cases[i].d1, cases[i].d2, cases[i].d3, 0));
    EXPECT_EQ(g_GoalMgr.GetGoal(0)->Check(), cases[i].met) << "case " << i;
  }
}

// A model, when given, wins over the category: type 15 with model 4 and category 5 asks for 4, and
// for 5 only when the model is 0. For type 303 the form itself supplies model 3, so the town is
// asked with 3 and 20, where type 26 asks with 0 and 20.
TEST(GoalKinds, ChecksAskTheTownForTheirWords) {
  CGoalWorld w;
  struct Case {
    int type, d1, d2, d3, d4;
    std::vector<int> args;
  };
  const Case cases[] = {
      {15, 2, 0, 5, 3, {5, 3}},   // category 5 with at least 3 parts
      {15, 2, 4, 5, 3, {4, 3}},   // model 4 with at least 3 parts
      {24, 1, 0, 7, 0, {7}},      {24, 1, 3, 7, 0, {3}},
      {23, 1, 2, 5, 0, {2, 5}},   {26, 1, 20, 0, 0, {0, 20}},
      {303, 1, 20, 0, 0, {3, 20}}, {27, -4, 0, 0, 0, {-4, 0}},
      {28, 1, 3, 2, 0, {3, 2}},   {13, 6, 1, 0, 0, {6}},
  };
  for (const Case& c : cases) {
    g_GoalMgr.Clear();
    ASSERT_TRUE(g_GoalMgr.AddGoal(c.type, c.d1, c.d2, c.d3, c.d4));
    // The result does not matter here, as the counts are all 0; the call is made for the arguments
    // it leaves in lastArgs.
    g_GoalMgr.GetGoal(0)->Check();
    EXPECT_EQ(w.town.lastArgs, c.args) << c.type;
  }
}

// The remark appears only between the start and the goal. With 3 to buy, 0 bought gives none, 2
// bought gives 3 - 2 = 1 left, and 3 bought gives none again. A count of 1 takes the text ending
// in _1, a larger one the text ending in _2, and the short text of 3 comes from _4.
TEST(GoalKinds, CountingTextsAndTheProgressRemark) {
  CGoalWorld w(kTexts);
  g_GoalMgr.AddGoal(6, 3, 0, 0, 0);
  CGoalBase* buy = g_GoalMgr.GetGoal(0);
  EXPECT_EQ(Text(buy), "Buy 3");  // no progress yet
  g_LevelCounters.m_nBought = 2;
  EXPECT_EQ(Text(buy), "Buy 3 (1 left)");
  g_LevelCounters.m_nBought = 3;
  EXPECT_EQ(Text(buy), "Buy 3");
  char out[kGoalTextSize];
  ASSERT_TRUE(buy->GetShortText(out));
  EXPECT_STREQ(out, "B3");
  EXPECT_FALSE(buy->GetText(nullptr));
  g_GoalMgr.Clear();
  g_GoalMgr.AddGoal(6, 1, 0, 0, 0);
  EXPECT_EQ(Text(g_GoalMgr.GetGoal(0)), "Buy one");
  // EMPTY: the lots under construction count as progress, so nothing remains in the text.
  g_GoalMgr.Clear();
  g_GoalMgr.AddGoal(18, 3, 0, 0, 0);
  w.town.nEmpty = 3, w.town.nConstructJobs = 1;
  EXPECT_EQ(Text(g_GoalMgr.GetGoal(0)), "Keep 3 empty");
}

// Expected texts are put together from kTexts, so a change there changes the results here. Names
// inserted into the paint texts are in lower case, which is why "PAINTED" and "Red" appear as
// "painted" and "red". An appeal of -5 is no progress towards 50 and gets no remark, while 20
// leaves 50 - 20 = 30.
TEST(GoalKinds, TextsOfTheOtherKinds) {
  CGoalWorld w(kTexts);
  struct Case {
    int type, d1, d2, d3, d4;
    void (*set)(CGoalWorld&);
    const char* text;
  };
  const Case cases[] = {
      {22, -10, 0, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = 5; }, "Down to -10"},
      {22, 0, 0, 0, 0, [](CGoalWorld&) {}, "Down to 0"},
      {22, 50, 0, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = -5; }, "Up to 50"},
      {22, 50, 0, 0, 0, [](CGoalWorld& g) { g.host.nAppeal = 20; }, "Up to 50 (30 left)"},
      {4, 7, 0, 0, 0, [](CGoalWorld&) {}, "Plan of Model7"},
      {31, 3, 4, 0, 0, [](CGoalWorld&) { g_LevelCounters.m_anBoughtByModel[9] = 1; }, "Buy 4 shops (3 left)"},
      {23, 4, 0, 0, 0, [](CGoalWorld&) {}, "4 houses in painted"},
      {205, 4, 3, 0, 0, [](CGoalWorld&) {}, "4 red Model3s"},
      // A remark with "%" in a text copied as it stands, and one formatted afterwards.
      {17, 0, 0, 0, 0, [](CGoalWorld& g) { g.town.nEmpty = 2; }, "Fill 100% (2 left)"},
      {27, -2, 0, 0, 0, [](CGoalWorld& g) { g.town.nBelow = 2; }, "All at -2 (2 low)"},
      {34, 2, 0, 0, 0, [](CGoalWorld& g) { g.town.nSickWorkers = 1, g.town.nSickFarmers = 2; }, "Heal all (3 ill)"},
      {28, 3, 1, 2, 0, [](CGoalWorld&) {}, "3 houses with two stars"},
      {102, 3, 0, 1, 0, [](CGoalWorld& g) { g.town.nCategoryUpgraded = 1; }, "3 houses at 2 (2 left)"},
      // A text whose conversions do not fit the values is shown as it stands.
      {2, 3, 2, 0, 0, [](CGoalWorld&) {}, "Own %s"},
  };
  for (const Case& c : cases) {
    // Loads the texts again for each case, because the previous world's destructor reset the
    // table.
    CGoalWorld g(kTexts);
    c.set(g);
    ASSERT_TRUE(g_GoalMgr.AddGoal(c.type, c.d1, c.d2, c.d3, c.d4)) << c.type;
    EXPECT_EQ(Text(g_GoalMgr.GetGoal(0)), c.text) << c.type;
  }
}

TEST(GoalKinds, LevelTextsOnlyOnTheCareerTrack) {
  CGoalWorld w(kTexts);
  w.level.nLevel = 9;
  // Three goals fill the first slots so that the next one becomes goal 4. Text keys count goals
  // from 1, so slot 3 on level 9 looks for FIS_GOAL_4_LEVEL_9.
  for (int i = 0; i < 3; ++i) g_GoalMgr.AddGoal(7, 1, 0, 0, 0);
  g_GoalMgr.AddGoal(6, 3, 0, 0, 0);
  EXPECT_EQ(Text(g_GoalMgr.GetGoal(3)), "Level text 3");
  // A level text whose conversion does not fit is not used as a format.
  g_GoalMgr.Clear();
  g_GoalMgr.AddGoal(6, 3, 0, 0, 0);
  EXPECT_EQ(Text(g_GoalMgr.GetGoal(0)), "Bad %s");
  w.level.nTrack = 5;
  EXPECT_EQ(Text(g_GoalMgr.GetGoal(0)), "Buy 3");
  // A goal the manager does not hold has no level text.
  w.level.nTrack = 2;
  // The manager still holds a goal of the same type and data in slot 0, which would show "Bad %s"
  // on this track. The loose one gives "Buy 3", so the goal object itself is looked up, not its
  // words.
  CGoalBuy loose;
  loose.SetData(3);
  EXPECT_EQ(Text(&loose), "Buy 3");
}

TEST(GoalKinds, LongTextsStayWithinTheirBuffer) {
  // Both the main text and the remark are 300 letters long, and 2 of 5 bought makes the remark
  // appear, so the joining of the two is tested as well.
  const std::string big(300, 'y');
  const std::string texts = "[string]\nID=FIS_GOAL_BUY_2\nval=" + big + " %i\n[string]\nID=FIS_GOAL_BASE_1\nval=" +
                            big + " %i\n";
  CGoalWorld w(texts.c_str());
  g_GoalMgr.AddGoal(6, 5, 0, 0, 0);
  g_LevelCounters.m_nBought = 2;
  // Eight bytes more than GetText may use. The first of them must still be 'Z' afterwards, and the
  // text must end inside the part before it.
  char out[kGoalTextSize + 8];
  std::memset(out, 'Z', sizeof out);
  ASSERT_TRUE(g_GoalMgr.GetGoal(0)->GetText(out));
  EXPECT_LT(std::strlen(out), static_cast<size_t>(kGoalTextSize));
  EXPECT_EQ(out[kGoalTextSize], 'Z');
}

TEST(GoalKinds, BlueprintWithoutAModelHasNoText) {
  CGoalWorld w(kTexts);
  CGoalBlueprint b;
  b.SetData(3);
  CGoalModelSource none;
  // Replaces the fake source with one that knows no model, so model 3 was accepted by SetData's
  // caller but has no name to show when the text is asked for.
  none.pfnCategory = [](int) { return -1; };
  SetGoalModelSource(none);
  char out[kGoalTextSize];
  EXPECT_FALSE(b.GetText(out));
  EXPECT_FALSE(b.GetShortText(out));
}

TEST(GoalKinds, NamesComeFromTheBuildingModelTable) {
  CGoalWorld w;
  // The default source takes the place of the fakes, so these values come from the game's table.
  // Model 45 is past its end and gives -1; model 0 has an empty name.
  SetGoalModelSource(CGoalModelSource());
  EXPECT_EQ(GoalModelCategory(42), 7);
  EXPECT_EQ(GoalModelCategory(1), 1);
  EXPECT_EQ(GoalModelCategory(45), -1);
  EXPECT_STRNE(GoalModelName(7, false, false), "");
  EXPECT_STREQ(GoalModelName(0, false, false), "");
}

// No CGoalWorld is built, as the call needs neither goals nor fakes.
TEST(GoalMiniBar, RemovesItselfWithoutThePanelGroup) {
  EXPECT_EQ(GoalMiniBarLogic(nullptr), 0);
}

}  // namespace
