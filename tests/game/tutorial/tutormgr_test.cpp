#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/tutorial/tutormgr.h"
#include "tests/game/tutorial/tutorfake.h"

namespace {

class TutorialTest : public ::testing::Test {
 protected:
  void SetUp() override { mgr.Init(nLevel); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) mgr.Tick();
  }
  int Count(const std::string& key) const {
    return static_cast<int>(std::count(env.said.begin(), env.said.end(), key));
  }

  FakeTutorEnv env;
  TutorEnvScope scope{&env};
  CTutorialMgr mgr;
  int nLevel = 6;  // a career level without a script
};

TEST_F(TutorialTest, TheRecordRoundTripsIn968Bytes) {
  mgr.m_nScript = 3;
  mgr.m_bActive = true;
  mgr.m_anPlay[2] = 7;
  mgr.m_anLevel[0] = -5;
  mgr.m_anLevel[119] = 0x12345678;
  std::vector<uint8_t> buf(CTutorialMgr::kSaveSize + 4, 0xEE);
  uint8_t* end = mgr.Save(buf.data(), buf.data() + buf.size());
  ASSERT_EQ(end - buf.data(), 968);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[4], 1);
  EXPECT_EQ(buf[8 + 2 * 4], 7);
  EXPECT_EQ(buf[967], 0x12);  // little-endian, the last level counter last
  EXPECT_EQ(mgr.Save(buf.data(), buf.data() + 967), nullptr);

  CTutorialMgr back;
  ASSERT_EQ(back.Load(buf.data(), buf.data() + buf.size()), end);
  EXPECT_EQ(back.m_nScript, 3);
  EXPECT_TRUE(back.m_bActive);
  EXPECT_EQ(back.m_anPlay[2], 7);
  EXPECT_EQ(back.m_anLevel[0], -5);
  EXPECT_EQ(back.m_anLevel[119], 0x12345678);
  EXPECT_EQ(back.Load(buf.data(), buf.data() + 967), nullptr);
  buf[4] = 2;  // an active flag that is neither 0 nor 1
  EXPECT_EQ(back.Load(buf.data(), buf.data() + buf.size()), nullptr);
}

TEST_F(TutorialTest, TheFirstGeneralRowThatHoldsIsTheOneThatSpeaks) {
  env.counts[kCountHouseChecks] = 1;  // row "FirstInspection"
  env.nSickWorkers = 2;               // row "HealWorker", later in the table
  Frames(1);
  EXPECT_EQ(env.said, std::vector<std::string>{"FirstInspection"});
  EXPECT_EQ(env.tips[19], 1);
  EXPECT_EQ(env.tips[29], 0);
  env.Quiet();
  Frames(1);
  EXPECT_EQ(env.Last(), "HealWorker");
  EXPECT_EQ(env.tips[29], 1);
  ASSERT_EQ(env.arrows.size(), 1u);  // the workers' tab
  EXPECT_EQ(env.arrows[0].x, 200);
}

TEST_F(TutorialTest, ARefusedTalkKeepsTheRowForTheNextFrame) {
  env.nSickWorkers = 1;
  env.refused.insert("HealWorker");
  mgr.m_anLevel[2] = 1;  // "Intro2" said
  Frames(3);
  EXPECT_TRUE(env.said.empty());
  EXPECT_EQ(env.tips[29], 0);
  EXPECT_TRUE(env.arrows.empty());
  env.refused.clear();
  Frames(1);
  EXPECT_EQ(env.said, std::vector<std::string>{"HealWorker"});
  EXPECT_EQ(env.tips[29], 1);
}

TEST_F(TutorialTest, NothingRunsOutsideThePlayingSubState) {
  env.nSub = 3;
  env.nSickWorkers = 1;
  Frames(5);
  EXPECT_TRUE(env.said.empty());
}

TEST_F(TutorialTest, EarningsMilestonesIn64BitsSkipOnesAlreadyPassed) {
  const struct {
    int64_t nEarnings;
    int nTipBefore;
    const char* pszSaid;  // "" for none
    int nTipAfter;
  } kCases[] = {
      {500000, 0, "", 0},                    // must exceed the milestone
      {500001, 0, "Earnings_0", 1},          // between milestones 0 and 1
      {1000000, 0, "", 1},                   // reaches milestone 1: 0 is skipped silently
      {6000000, 1, "", 2},                   // a second frame would say 3; one frame skips one
      {20000000000LL, 8, "", 9},             // beyond 32 bits
      {20000000000LL, 9, "Earnings_9", 10},  // 10^10 < E < 9 * 10^11
      {950000000000LL, 10, "", 10},          // no milestone after the tenth
  };
  for (const auto& k : kCases) {
    FakeTutorEnv e;
    TutorEnvScope s(&e);
    e.nEarnings = k.nEarnings;
    e.tips[10] = k.nTipBefore;
    e.tips[8] = 1;  // "FirstCareerEarnings" said already
    e.nIdle = 6000;
    CTutorialMgr m;
    m.Init(6);
    m.m_anLevel[2] = 1;     // "Intro2" said
    m.m_anLevel[24] = 1;    // "DeadlineApproaching" said
    m.m_anLevel[54] = 1;    // "GoalReminder" said
    m.Tick();
    EXPECT_EQ(e.Last(), k.pszSaid) << k.nEarnings;
    EXPECT_EQ(e.tips[10], k.nTipAfter) << k.nEarnings;
  }
  EXPECT_EQ(GetEarningsThreshold(10), 900000000000LL);
}

TEST_F(TutorialTest, DamageAfterGoalsPointsAndARepairClearsIt) {
  env.nGoals = env.nGoalsComplete = 2;
  env.lots = {MakeLot(1, 1, 1, 1), MakeLot(0, 1, 1, 1), MakeLot(1, 1, 2, 1)};
  env.tips[18] = 1;  // "TrySelling" said
  mgr.m_anLevel[2] = 1;
  env.nArrowClears = 0;
  Frames(1);
  EXPECT_EQ(env.said, std::vector<std::string>{"GoalMetWithDamage"});
  EXPECT_EQ(env.arrows.size(), 2u);
  EXPECT_EQ(mgr.m_anLevel[3], 1);
  env.nLastCommand = 3028;
  Frames(1);
  EXPECT_FALSE(env.bTalking);
  EXPECT_EQ(env.nArrowClears, 1);
  EXPECT_EQ(mgr.m_anLevel[3], 2);
}

TEST_F(TutorialTest, ServiceCallsPickThePluralWhenMoreThanOne) {
  env.nGoals = env.nGoalsComplete = 1;
  env.lots = {MakeLot(20, 1, 1, 1), MakeLot(24, 1, 1, 1)};
  mgr.m_anLevel[2] = 1;
  Frames(1);
  EXPECT_EQ(env.Last(), "GoalMetWithServices");
  EXPECT_EQ(env.arrows.size(), 2u);
  EXPECT_EQ(env.arrows[0].flag, 1);
}

TEST_F(TutorialTest, TheEndlessDamageIntroComesBackUntilTheDamageTipIsSeen) {
  env.nTrack = 5;
  env.nElapsed = 20000;
  env.nIdle = 7000;
  env.lots = {MakeLot(1, 1, 1, 1)};
  env.tips[11] = env.tips[12] = env.tips[13] = env.tips[14] = 1;  // the other intros said
  mgr.Init(999);
  Frames(150);  // 3000 ms of damage in a row
  EXPECT_EQ(Count("EndlessIntro_FirstDamage"), 1);
  EXPECT_EQ(env.tips[15], 0);
  env.Quiet(7000);
  Frames(1);
  EXPECT_EQ(Count("EndlessIntro_FirstDamage"), 2);
  EXPECT_EQ(Count("EndlessIntro_CompoundDamage"), 0);
  // The pop-up tip marks the damage tip seen: the compound-damage tip follows instead.
  env.tips[15] = 1;
  env.Quiet(7000);
  Frames(1);
  EXPECT_EQ(Count("EndlessIntro_FirstDamage"), 2);
  EXPECT_EQ(Count("EndlessIntro_CompoundDamage"), 1);
}

// The endless introductions come in their order, each while the player's furthest town is early
// enough for it; one town further on, the one it outgrew is left out.
TEST_F(TutorialTest, TheEndlessIntroductionsFollowEachOtherByTheFurthestTown) {
  const struct {
    int nHighest;
    const char* pszOrder;
  } rows[] = {
      {12, "EndlessIntro_PremierLots EndlessIntro_Inspections EndlessIntro_Donations EndlessIntro_Permits"},
      {13, "EndlessIntro_PremierLots EndlessIntro_Donations EndlessIntro_Permits"},
      {16, "EndlessIntro_PremierLots EndlessIntro_Permits"},
      {17, "EndlessIntro_Permits"},
      {23, ""},
  };
  for (const auto& r : rows) {
    FakeTutorEnv e;
    TutorEnvScope s{&e};
    CTutorialMgr m;
    e.nTrack = 5;
    e.nElapsed = 20000;
    e.nHighest = r.nHighest;
    e.nPrimeLots = 2;
    m.Init(999);
    std::string order;
    for (int i = 0; i < 6; ++i) {
      e.Quiet(7000);
      const size_t n = e.said.size();
      for (int f = 0; f < 5 && e.said.size() == n; ++f) m.Tick();
      if (e.said.size() > n) order += (order.empty() ? "" : " ") + e.said.back();
    }
    EXPECT_EQ(order, r.pszOrder) << "furthest town " << r.nHighest;
  }
}

TEST_F(TutorialTest, ArrowsPointAtTheLotsAndButtons) {
  env.lots = {MakeLot(3, 0, 1, 1), MakeLot(3, 1, 0, 0), MakeLot(3, 0, 0, 0)};
  EXPECT_EQ(mgr.PointAtPlotsByState(3, 0, false, 1, 250), 2);
  EXPECT_EQ(mgr.PointAtPlotsByModelAndState(0, 3, 0, false, 0, 0), 1);
  EXPECT_EQ(mgr.PointAtPlotsByModel(5, 1, false, 0, 0), 0);
  ASSERT_EQ(env.arrows.size(), 3u);
  EXPECT_EQ(env.arrows[0].y, 276);  // 24 pixels over the lot, pointing down
  EXPECT_EQ(env.arrows[0].dir, 2);
  EXPECT_EQ(env.arrows[0].wait, 250);
  // Buttons: the top-right corner for 1, the top centre for 2, the top-left corner for 3.
  const int kExpectX[] = {0, 85, 65, 45, 65};
  for (int d = 1; d <= 4; ++d) {
    env.arrows.clear();
    ASSERT_TRUE(mgr.HighlightBarButton(3045, d, 0, 0));
    EXPECT_EQ(env.arrows[0].x, kExpectX[d]) << d;
    EXPECT_EQ(env.arrows[0].y, d <= 3 ? 600 : 620) << d;
    EXPECT_EQ(env.arrows[0].button, 3045);
  }
  env.nTimeLeft = 150000;
  EXPECT_EQ(mgr.GetTimeLeftPercent(), 25);
}

// One arrow's life: hidden for its wait, then invisible, a fade in, bobbing, a fade out.
TEST(TipArrow, WaitsFadesInPointsAndFadesOut) {
  CTipArrowState s;
  s.nDirection = 6;
  s.nFlag = 0;
  s.bHidden = true;
  s.dwWakeAt = 1000;
  CTipArrowInput in;
  in.nFrameMs = 25;
  in.bMayorTalking = true;
  const struct {
    uint32_t dwNow;
    int nState, nTransparency;
    bool bHidden;
  } kSteps[] = {
      {500, 0, 255, true},        // still waiting
      {1000, 12041, 255, false},  // shown, transparent, 450 ms more
      {1400, 12041, 255, false},
      {1450, 12042, 255, false},  // the fade starts
      {1625, 12042, 128, false},
      {1800, 5, 0, false},
  };
  for (const auto& k : kSteps) {
    in.dwNow = k.dwNow;
    StepTipArrow(s, in);
    EXPECT_EQ(s.nState, k.nState) << k.dwNow;
    EXPECT_EQ(s.nTransparency, k.nTransparency) << k.dwNow;
    EXPECT_EQ(s.bHidden, k.bHidden) << k.dwNow;
  }
  // Bobbing: 11 pixels back against its direction, then forwards.
  for (int i = 0; i < 11; ++i) StepTipArrow(s, in);
  EXPECT_EQ(s.nOffsetX, -11);
  for (int i = 0; i < 5; ++i) StepTipArrow(s, in);
  EXPECT_EQ(s.nOffsetX, -6);
  EXPECT_EQ(s.nOffsetY, 0);
  in.bMayorTalking = false;
  StepTipArrow(s, in);
  EXPECT_EQ(s.nState, 12049);
  in.dwNow = 2000;
  StepTipArrow(s, in);
  in.dwNow = 2275;
  StepTipArrow(s, in);
  EXPECT_TRUE(s.bRemove);
  EXPECT_EQ(s.nTransparency, 255);
}

TEST(TipArrow, AnArrowBoundToAGoneButtonGoes) {
  CTipArrowState s;
  s.nState = 12041;
  CTipArrowInput in;
  in.bButtonGone = true;
  StepTipArrow(s, in);
  EXPECT_TRUE(s.bRemove);
  CTipArrowState t;
  t.nState = 5;
  t.nFlag = 1;
  in.bButtonGone = false;
  in.bMayorTalking = false;
  StepTipArrow(t, in);
  EXPECT_EQ(t.nState, 5);  // flag 1 waits for a click, not for the mayor
  in.bScreenClicked = true;
  StepTipArrow(t, in);
  EXPECT_EQ(t.nState, 12049);
}

}  // namespace
