/*
 * Runs the tutorial manager frame by frame against a fake world and checks what the mayor says,
 * where arrows point and which events are forced. A test sets the fake's lots, menus and clock,
 * starts a level, then alternates between ticking until a line is recorded and changing the fake
 * as a player would. The manager reads the fake and writes its lines, arrows, gates and forced
 * events back into it, so a test asserts on those records afterwards. Tests that begin in the
 * middle of a level write progress slots in m_anLevel directly, after Start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "game/tutorial/tutormgr.h"
#include "tests/game/tutorial/tutorfake.h"

namespace {

class ScriptTest : public ::testing::Test {
 protected:
  void Start(int nLevel) {
    env.nMoney = 20000;  // keeps the general "TrySelling" tip quiet
    mgr.Init(nLevel);
  }
  // Frames with a mayor who is always ready, until he says something; returns what he said.
  std::string NextLine(int nMaxFrames = 500) {
    // The count is taken before Tick, so a line left over from an earlier call is not mistaken for
    // a new one. The frame limit keeps a stuck script from looping forever.
    for (int i = 0; i < nMaxFrames; ++i) {
      env.Quiet();
      const size_t n = env.said.size();
      mgr.Tick();
      if (env.said.size() > n) return env.Last();
    }
    return "";
  }
  int Count(const std::string& key) const {
    return static_cast<int>(std::count(env.said.begin(), env.said.end(), key));
  }

  // Declaration order matters: scope takes the address of env, and mgr is destroyed first, then
  // scope, then env, so the fake outlives both users.
  FakeTutorEnv env;
  TutorEnvScope scope{&env};
  CTutorialMgr mgr;
};

// The player does what each line asks, and the script goes through to its end.
TEST_F(ScriptTest, LevelOneFromTheFirstLineToItsEnd) {
  env.lots = {MakeLot(0, 1, 0, 0), MakeLot(0, 1, 0, 0), MakeLot(0, 1, 1, 1)};
  Start(1);
  // This refers to an element of env.lots, so the steps may change lots but must not add or
  // reassign them, or the reference would dangle.
  CTutorLot& built = env.lots[0];
  const struct {
    const char* pszKey;
    std::function<void()> then;
  } kSteps[] = {
      {"Intro2", [] {}},
      {"TutYouOwnHouses", [] {}},
      {"TutYouCollectRent", [&] { env.nOpenMenu = 1; }},
      {"TutMoneyMenu", [] {}},
      {"TutMoneyMenuGoals", [&] { env.nOpenMenu = 0; }},
      {"TutConstructHouse0", [&] { env.nSelected = 0; }},
      {"TutConstructHouse2", [&] { env.nOpenMenu = 10; }},
      {"TutConstructHouse4",
       [&] {
         // A progress of 20 is past the tenth of the job that the "ten percent done" steps wait
         // for.
         built.nState = 6, built.nJob = 3, built.bJobActive = true, built.nProgress = 20;
       }},
      {"TutConstructHouse6",
       [&] {
         // The finished house is described in one go: the job is cleared in the same frame in
         // which model and category are set, so the script never sees half of the change.
         built.nState = 0, built.nJob = 0, built.nModel = 1, built.nCategory = 1;
         env.nOpenMenu = 13;
       }},
      {"TutConstructHouse8", [] {}},
      {"TutUpdatedGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutUpdatedGoals2", [] {}},
      {"TutUpdatedGoals3", [&] { env.nSelected = 1; }},
  };
  // The action runs only after its line has been heard, so no step finds its condition met early.
  // ASSERT stops at the first wrong line because the later steps build on it.
  for (const auto& s : kSteps) {
    ASSERT_EQ(NextLine(), s.pszKey);
    s.then();
  }
  // The last action has been applied but no frame has run since, so the script must still be
  // active here. It then gets at most three ticks to notice and end.
  EXPECT_TRUE(mgr.m_bActive);
  for (int i = 0; i < 3 && mgr.m_bActive; ++i) mgr.Tick();
  EXPECT_FALSE(mgr.m_bActive);
  EXPECT_TRUE(env.bSkipHidden);
  EXPECT_FALSE(env.bPinned);
  EXPECT_EQ(std::count(env.gates.begin(), env.gates.end(), kGateFreeConstructHouse), 1);
  // The last step marks the construct button for the lot just picked, and stays for a click.
  EXPECT_EQ(env.arrows.back().button, 3045);
  EXPECT_EQ(env.arrows.back().flag, 1);
  // The fake player acts as soon as a line asks for something, so the reminder never gets its
  // turn.
  EXPECT_EQ(Count("TutClickMoney"), 0);
}

TEST_F(ScriptTest, LevelTwoFromTheFirstLineToItsEnd) {
  env.lots = {MakeLot(0, 1, 1, 1), MakeLot(3, 0, 1, 1), MakeLot(0, 0, 1, 1)};
  env.lots[1].dwStateTime = 1000;
  Start(2);
  // Lot 1 is the house to buy and lot 0 the one to upgrade; lot 2 is left alone until the last
  // step.
  CTutorLot& bought = env.lots[1];
  CTutorLot& own = env.lots[0];
  const struct {
    const char* pszKey;
    std::function<void()> then;
  } kSteps[] = {
      {"Intro2", [] {}},
      {"TutReviewGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutReviewGoals2", [&] { env.nOpenMenu = 0; }},
      {"TutBuyHouse0", [] {}},
      {"TutBuyHouse2", [&] { env.nSelected = 1; }},
      {"TutBuyHouse4", [&] { bought.nState = 0, bought.nOwner = 1; }},
      {"TutBuyHouse6", [] {}},
      {"TutUpgradeHouse0", [] {}},
      {"TutUpgradeHouse1", [&] { env.nOpenMenu = 42; }},
      {"TutUpgradeHouse3", [&] { env.nHover = 4221; }},
      // After reading the options for three seconds the player is asked to pick one.
      {"TutUpgradeHouseClickUpgrade",
       [&] {
         env.nSelected = 0;
         own.nJob = 2, own.bJobActive = true, own.nProgress = 15;
       }},
      {"TutUpgradeHouse5", [&] { own.nJob = 0; }},
      {"TutUpgradeHouse7", [] {}},
      {"TutUpdatedGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutUpdatedGoals2", [] {}},
      {"TutUpdatedGoals3",
       [&] {
         // Lot 2 enters state 3, the state lot 1 had at the start, and is then picked, which gives
         // the script its last condition.
         env.lots[2].nState = 3;
         env.nSelected = 2;
       }},
  };
  for (const auto& s : kSteps) {
    ASSERT_EQ(NextLine(), s.pszKey);
    s.then();
  }
  for (int i = 0; i < 3 && mgr.m_bActive; ++i) mgr.Tick();
  EXPECT_FALSE(mgr.m_bActive);
  EXPECT_EQ(env.forced[kForceSale], 2);  // the first house to buy and the one after the lessons
  EXPECT_EQ(env.arrows.back().button, 3024);
  // The hover follows its line at once, so that reminder stays silent, while the request to pick
  // an upgrade does come because nothing is chosen in time.
  EXPECT_EQ(Count("TutUpgradeHouse_HoverOverUpgrade"), 0);
}

TEST_F(ScriptTest, LevelThreeFromTheFirstLineToItsEnd) {
  env.lots = {MakeLot(0, 1, 0, 0), MakeLot(0, 1, 0, 0)};
  Start(3);
  // Lot 0 passes through states 6, 0, 3 and 7 and back to 0, where its owner is cleared. Lot 1
  // stays untouched and is the one picked in the last step.
  CTutorLot& lot = env.lots[0];
  const struct {
    const char* pszKey;
    std::function<void()> then;
  } kSteps[] = {
      {"Intro2", [] {}},
      {"TutReviewGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutReviewGoals2", [&] { env.nOpenMenu = 0; }},
      {"TutConstructHouse0", [&] { env.nSelected = 0; }},
      {"TutConstructHouse2", [&] { env.nOpenMenu = 10; }},
      {"TutConstructHouse4", [&] { env.nHover = 3061; }},
      {"TutConstructHouse6", [&] { env.nTab = 3; }},
      {"TutConstructHouse8", [&] { env.bBuyingMaterials = true; }},
      {"TutConstructHouse10", [&] { env.bBuyingMaterials = false; }},
      {"TutConstructHouse12", [] {}},
      {"TutConstructHouse14", [&] { env.nOpenMenu = 10; }},
      {"TutConstructHouse16", [&] { lot.nState = 6, lot.nJob = 3, lot.bJobActive = true, lot.nProgress = 30; }},
      {"TutConstructHouse18", [&] { lot.nState = 0, lot.nJob = 0, lot.nModel = 1, lot.nCategory = 1; }},
      {"TutUpdatedGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutUpdatedGoals2", [] {}},
      {"TutSellHouse0", [&] { env.nSelected = 0; }},
      {"TutSellHouse2", [&] { lot.nState = 3; }},
      {"TutSellHouse4", [&] { lot.nState = 7; }},
      {"TutSellHouse6", [&] { lot.nState = 0, lot.nOwner = 0; }},
      {"TutFinalGoals0", [&] { env.nOpenMenu = 1; }},
      {"TutFinalGoals2", [] {}},
      {"TutFinalGoals3", [&] { env.nSelected = 1; }},
  };
  for (const auto& s : kSteps) {
    ASSERT_EQ(NextLine(), s.pszKey);
    s.then();
  }
  for (int i = 0; i < 3 && mgr.m_bActive; ++i) mgr.Tick();
  EXPECT_FALSE(mgr.m_bActive);
  EXPECT_EQ(env.arrows.back().button, 3045);
  for (const char* nag : {"TutClickMoney", "TutConstructHouseClickLot", "TutClickMaterialsTab", "TutSellHouseClickHouse"})
    EXPECT_EQ(Count(nag), 0) << nag;
}

TEST_F(ScriptTest, LevelOneNagsForTheMoneyMenuAndNeverMovesOnByTime) {
  Start(1);
  ASSERT_EQ(NextLine(), "Intro2");
  ASSERT_EQ(NextLine(), "TutYouOwnHouses");
  ASSERT_EQ(NextLine(), "TutYouCollectRent");
  // Nothing changes in the fake between the calls, so each one must end in the same reminder.
  for (int i = 0; i < 20; ++i) ASSERT_EQ(NextLine(), "TutClickMoney") << i;
  EXPECT_EQ(mgr.m_anLevel[5], 1);
  const size_t nArrows = env.arrows.size();
  // A nag waits for the mayor: while he talks it neither speaks nor points.
  env.bTalking = true;
  // The ticks bypass NextLine because it calls Quiet before each frame, which would make the mayor
  // ready again.
  for (int i = 0; i < 100; ++i) mgr.Tick();
  EXPECT_EQ(env.arrows.size(), nArrows);
  EXPECT_EQ(Count("TutClickMoney"), 20);
  env.nOpenMenu = 1;
  EXPECT_EQ(NextLine(), "TutMoneyMenu");
}

TEST_F(ScriptTest, SkippingInTheUpgradeStageEndsNextFrameWithOneLine) {
  Start(2);
  // Writing the slots places the manager in the middle of the level without playing the earlier
  // steps.
  mgr.m_anLevel[2] = 1;   // "Intro2" said
  mgr.m_anLevel[31] = 3;  // goals reviewed
  mgr.m_anLevel[22] = 7;  // a house bought
  mgr.m_anLevel[20] = 3;  // in the upgrade stage, hovering over the options
  env.bTalking = true;
  mgr.SkipTutorial();
  // The skip cuts off the current talk at once, while the script itself ends only in the next
  // Tick.
  EXPECT_FALSE(env.bTalking);
  mgr.Tick();
  EXPECT_FALSE(mgr.m_bActive);
  EXPECT_TRUE(env.bSkipHidden);
  EXPECT_TRUE(env.bPinned);  // until the skip line is said
  EXPECT_EQ(NextLine(), "TutSkipTutorial");
  EXPECT_FALSE(env.bPinned);
  // The full run of level two counts two forced sales; with the buying stage jumped over, one is
  // left.
  EXPECT_EQ(env.forced[kForceSale], 1);
  for (int i = 0; i < 200; ++i) NextLine(1);
  EXPECT_EQ(Count("TutSkipTutorial"), 1);
  EXPECT_EQ(Count("TutUpgradeHouse5"), 0);
  // Off a tutorial level, or once ended, the skip does nothing.
  mgr.SkipTutorial();
  EXPECT_EQ(mgr.m_anLevel[29], 2);
}

TEST_F(ScriptTest, LevelSevenForcesTheFloodUntilAHouseIsFlooded) {
  env.lots = {MakeLot(0, 1, 42, 7), MakeLot(0, 1, 42, 7)};
  env.nElapsed = 14000;
  Start(7);
  mgr.m_anLevel[2] = 1;
  for (int i = 0; i < 10; ++i) mgr.Tick();
  EXPECT_EQ(env.forced[kForceSmoke], 0);  // not before 15 s
  env.nElapsed = 16000;
  for (int i = 0; i < 500; ++i) mgr.Tick();
  // One count for each of the 500 ticks: an attempt that finds no house is repeated in the next
  // frame instead of being marked as done.
  EXPECT_EQ(env.forced[kForceSmoke], 500);  // a farm-only player: tried every frame
  EXPECT_EQ(Count("FoodInfestation"), 0);
  env.lots.push_back(MakeLot(20, 1, 1, 1));  // a house floods at last
  EXPECT_EQ(NextLine(), "FoodInfestation");
  // The count stands still once a house qualifies, even in the frame that says the line.
  EXPECT_EQ(env.forced[kForceSmoke], 500);
}

TEST_F(ScriptTest, LevelTipRows) {
  const struct {
    const char* pszName;
    int nLevel;
    std::function<void(FakeTutorEnv&, CTutorialMgr&)> setup;
    const char* pszKey;
    int nArrowX, nArrowY, nArrowDir;  // the first arrow; dir 0 for none
  } kCases[] = {
      {"deadline meter", 4, [](FakeTutorEnv& e, CTutorialMgr&) { e.nElapsed = 3000; }, "DeadlineMeter", 85, 38, 8},
      {"second cottage without a lot", 4,
       [](FakeTutorEnv& e, CTutorialMgr& m) {
         e.nElapsed = 61000;
         m.m_anLevel[51] = 2;  // the deadline lines said
         e.lots = {MakeLot(0, 1, 1, 1), MakeLot(0, 1, 1, 1)};
       },
       "SecondCottageHelp", 0, 0, 0},
      {"second cottage with a lot", 4,
       [](FakeTutorEnv& e, CTutorialMgr& m) {
         e.nElapsed = 61000;
         m.m_anLevel[51] = 2;  // the deadline lines said
         // The third lot is the only difference from the row before; it changes the line and adds
         // an arrow.
         e.lots = {MakeLot(0, 1, 1, 1), MakeLot(0, 1, 1, 1), MakeLot(0, 1, 0, 0)};
       },
       "SecondCottageHelpHaveLot", 200, 276, 2},
      {"appeal icon", 5,
       [](FakeTutorEnv& e, CTutorialMgr& m) {
         m.m_anLevel[93] = 2;  // the hood lines said
         e.lots = {MakeLot(18, 1, 1, 1)};
       },
       "ExplainHouseAppealIcon", 130, 370, 9},
      {"premium only in the premium edition", 26, [](FakeTutorEnv& e, CTutorialMgr&) { e.nElapsed = 8000; }, "", 0, 0, 0},
      {"premium", 26,
       [](FakeTutorEnv& e, CTutorialMgr&) {
         e.nElapsed = 8000;
         // The flag alone separates this row from the one before, which has the same level and
         // elapsed time.
         e.bPremium = true;
       },
       "PremiumLevelsUnlocked", 0, 0, 0},
      {"no script on level 6", 6, [](FakeTutorEnv& e, CTutorialMgr&) { e.nElapsed = 100000; }, "", 0, 0, 0},
  };
  // Each row has its own fake and manager, so lines, arrows and slots from one row cannot satisfy
  // the next.
  for (const auto& k : kCases) {
    FakeTutorEnv e;
    TutorEnvScope s(&e);
    e.nMoney = 20000;
    CTutorialMgr m;
    m.Init(k.nLevel);
    // Slot 2 marks "Intro2" as said; otherwise the greeting could take the single tick that the
    // row gets.
    m.m_anLevel[2] = 1;
    k.setup(e, m);
    m.Tick();
    EXPECT_EQ(e.Last(), k.pszKey) << k.pszName;
    if (k.nArrowDir == 0) {
      EXPECT_TRUE(e.arrows.empty()) << k.pszName;
      continue;
    }
    // This stops the test before arrows[0] is read from an empty list.
    ASSERT_FALSE(e.arrows.empty()) << k.pszName;
    EXPECT_EQ(e.arrows[0].x, k.nArrowX) << k.pszName;
    EXPECT_EQ(e.arrows[0].y, k.nArrowY) << k.pszName;
    EXPECT_EQ(e.arrows[0].dir, k.nArrowDir) << k.pszName;
  }
}

// The sell reminder shares the materials reminder's timer: time counted there brings it forward.
TEST_F(ScriptTest, LevelThreeSellReminderRunsOnTheMaterialsTimer) {
  Start(3);
  mgr.m_bActive = false;  // the script has ended
  mgr.m_anLevel[2] = 1;
  mgr.m_anLevel[29] = 2;
  mgr.m_anLevel[42] = 1;  // the materials reminder said
  mgr.m_anLevel[45] = 1;  // the construct reminder said
  // The wait is already counted when the only frame runs, so the reminder can come in that frame
  // only if it reads this slot.
  mgr.m_anLevel[86] = 5000;
  env.counts[kCountConstructed] = 2;
  EXPECT_EQ(NextLine(1), "TutSellReminder");
}

}  // namespace
