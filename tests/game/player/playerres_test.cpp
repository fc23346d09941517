/*
 * Checks how CPlayerRes buys, heals, earns and saves, together with the rule tables and the
 * CTimedJob it relies on. A purchase pays at once and starts a job; Update moves the jobs on by
 * g_dwFrameMs and hands over the amount when one ends. The fakes hold the play sub-state, open
 * menu, buildings, rent and busy people that the tests set, and they record flashed tabs, delays
 * and redraws. Frame time, game mode and both counter sets are globals, so SetUp resets them
 * before each test.
 */
#include "game/player/playerres.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
#include "game/player/gamerules.h"
#include "tests/game/player/resfakes.h"

namespace {

using resfakes::FakePlay;
using resfakes::FakeTown;

TEST(GameRules, CareerUnlockLevelsAndOtherTracks) {
  // The career table, brought forward where a level's goals hand over the blueprint earlier (3 at
  // level 7, 8 at 9, 40 at 13, 4 at 11, 5 at 17, 6 at 26) or at all (10, 11, 13, 14).
  struct Case {
    int model, level;
  } cases[] = {{1, 0},   {18, 0},  {2, 4},   {42, 7},  {12, 8},  {3, 7},   {8, 9},   {33, 11}, {20, 12},
               {31, 14}, {4, 11},  {9, 16},  {43, 17}, {34, 19}, {32, 20}, {5, 17},  {40, 13}, {41, 26},
               {35, 32}, {44, 35}, {6, 26},  {36, 41}, {7, 99},  {10, 6},  {11, 10}, {13, 25}, {14, 30},
               {17, 99}, {19, 99}, {21, 99}, {30, 99}, {37, 99}, {39, 99}, {0, 99},  {45, 99}, {-1, 99}};
  // Asked for mode 0 and track 2. The numbers 0, 45 and -1 lie outside the models 1 to 44 and give
  // 99, the same answer as a model that no level of the table unlocks.
  for (const Case& c : cases) EXPECT_EQ(CGameRules::GetUnlockLevel(c.model, 0, 2), c.level) << c.model;
  // Model 33 unlocks at level 11, so it is open at 13; model 31 needs level 14 and is still
  // closed.
  EXPECT_TRUE(CGameRules::IsUnlocked(33, 13, 0, 2));
  EXPECT_FALSE(CGameRules::IsUnlocked(31, 13, 0, 2));
  // Outside the career table the level does not matter: even model 7, with 99 in the table, is
  // open at level 0 or 1.
  for (int model = 1; model <= 44; ++model) {
    EXPECT_TRUE(CGameRules::IsUnlocked(model, 1, 1, 5)) << model;
    EXPECT_TRUE(CGameRules::IsUnlocked(model, 0, 0, 7)) << model;
  }
  EXPECT_FALSE(CGameRules::IsUnlocked(0, 1, 1, 5));
  // A number past the last model stays locked however high the level is.
  EXPECT_FALSE(CGameRules::IsUnlocked(45, 98, 1, 5));
}

TEST(GameRules, TierTablesEndAtTheirSize) {
  // Tiers count from 0, three for workers and farmers and six for materials. An index outside
  // gives null, so callers must check before they read a cost.
  EXPECT_EQ(CGameRules::GetWorkerTier(-1), nullptr);
  EXPECT_EQ(CGameRules::GetWorkerTier(3), nullptr);
  EXPECT_EQ(CGameRules::GetFarmerTier(3), nullptr);
  EXPECT_EQ(CGameRules::GetMaterialTier(6), nullptr);
  ASSERT_NE(CGameRules::GetMaterialTier(5), nullptr);
  EXPECT_EQ(CGameRules::GetMaterialTier(5)->nAmount, 5000);
  EXPECT_EQ(CGameRules::GetFarmerTier(2)->nCost, 70000);
  EXPECT_EQ(CGameRules::GetHealTier()->nCost, 1000);
}

TEST(TimedJob, ProgressRemainingAndTheFiveWordRecord) {
  struct Case {
    uint32_t elapsed, duration, remaining;
    double progress;
  } cases[] = {{0, 400, 400, 0.0}, {100, 400, 300, 25.0}, {400, 400, 0, 100.0}, {900, 400, 0, 100.0}};
  // At 100 of 400 ms the job has 300 left and stands at 25 percent. At 900 of 400 the remaining
  // time must be 0, where unsigned subtraction would wrap to over four billion.
  for (const Case& c : cases) {
    CTimedJob job;
    job.Start(1, c.duration);
    job.m_dwElapsed = c.elapsed;
    EXPECT_EQ(job.GetRemaining(), c.remaining);
    EXPECT_DOUBLE_EQ(job.GetProgress(), c.progress);
    EXPECT_EQ(job.IsDone(), c.elapsed >= c.duration);
  }
  CTimedJob job;
  // Start puts the speed back to 1, so a speed set before it is lost. That is why the test sets
  // its 0.5 after the start.
  job.m_fSpeed = 3.0f;
  job.Start(250, 5000);
  EXPECT_FLOAT_EQ(job.m_fSpeed, 1.0f);
  job.m_dwElapsed = 7;
  job.m_fSpeed = 0.5f;
  uint8_t buf[CTimedJob::kSaveWords * 4];
  ASSERT_EQ(job.Save(buf, buf + sizeof buf), buf + sizeof buf);
  // Five little-endian words: active 1, amount 250, duration 5000 (0x1388), elapsed 7 and the
  // float bits of 0.5 (0x3f000000). Another order or width would make existing records unreadable.
  const uint8_t expect[] = {1, 0, 0, 0, 250, 0, 0, 0, 0x88, 0x13, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0x3f};
  EXPECT_EQ(0, memcmp(buf, expect, sizeof buf));
  CTimedJob back;
  ASSERT_EQ(back.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(std::tie(back.m_bActive, back.m_nAmount, back.m_dwDuration, back.m_dwElapsed, back.m_fSpeed),
            std::tie(job.m_bActive, job.m_nAmount, job.m_dwDuration, job.m_dwElapsed, job.m_fSpeed));
  // A null position gives null again, so a chain of loads can carry a failure through to its end
  // and check once.
  EXPECT_EQ(back.Load(nullptr, buf), nullptr);
  EXPECT_EQ(back.Load(buf, buf + sizeof buf - 1), nullptr);
}

class PlayerRes : public ::testing::Test {
 protected:
  // With frames of 1000 ms one Update is one second, which lets Run count in seconds. Tests that
  // need finer steps set g_dwFrameMs themselves.
  void SetUp() override {
    g_dwFrameMs = 1000;
    g_nGameMode = 0;
    g_LevelCounters.Reset();
    g_GameCounters.Reset();
  }
  // Frames of a second each until the time has passed.
  void Run(int seconds) {
    for (int i = 0; i < seconds; ++i) res_.Update();
  }
  FakePlay play_;
  FakeTown town_;
  CPlayerRes res_;
};

TEST_F(PlayerRes, TierCostsHalvedByTheirBuildings) {
  enum Kind { kWorkers, kFarmers, kMaterials };
  // Model 8 halves worker and farmer tiers, while 9 and 19 halve materials. Halved seconds are cut
  // to whole ones: 5000 materials take 9 seconds, and 4 with the Quarry.
  struct Case {
    const char* what;
    Kind kind;
    int tier;
    int owned;  // model the player owns, 0 none
    bool ok;
    int cost, amount, seconds;
  } cases[] = {
      {"3 workers", kWorkers, 2, 0, true, 120000, 3, 10},
      {"3 workers, Workshop", kWorkers, 2, 8, true, 60000, 3, 5},
      {"1 worker, Quarry does not count", kWorkers, 0, 9, true, 50000, 1, 5},
      {"2 farmers, Workshop", kFarmers, 1, 8, true, 27500, 2, 3},
      {"5000 materials", kMaterials, 5, 0, true, 250000, 5000, 9},
      {"5000 materials, Quarry", kMaterials, 5, 9, true, 125000, 5000, 4},
      {"250 materials, Recycling Center", kMaterials, 1, 19, true, 11250, 250, 2},
      {"100 materials, Workshop does not count", kMaterials, 0, 8, true, 10000, 100, 4},
      {"no fourth worker tier", kWorkers, 3, 0, false, -1, -1, -1},
      {"no fourth farmer tier", kFarmers, 3, 0, false, -1, -1, -1},
      {"no seventh materials tier", kMaterials, 6, 0, false, -1, -1, -1},
      {"negative tier", kMaterials, -1, 0, false, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The models are cleared for each case, or a building from the case before would go on halving
    // costs.
    town_.models.clear();
    if (c.owned) town_.models[c.owned] = 1;
    // The results start at -1 so that a refused tier can be seen to leave them at -1.
    int cost = -1, amount = -1, seconds = -1;
    bool ok = c.kind == kWorkers   ? res_.GetHireWorkersCost(c.tier, &cost, &amount, &seconds)
              : c.kind == kFarmers ? res_.GetHireFarmersCost(c.tier, &cost, &amount, &seconds)
                                   : res_.GetBuyMaterialsCost(c.tier, &cost, &amount, &seconds);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(std::tie(cost, amount, seconds), std::tie(c.cost, c.amount, c.seconds));
  }
}

TEST_F(PlayerRes, PurchasesRefusedAtCapsShortMoneyOrBusyJobChangeNothing) {
  // The one tier index is tried on both kinds: tier 1 is 2 workers for 90,000 or 250 materials.
  // With 98 workers, one more reaches the cap of 99 but two would pass it. With 999,000 materials,
  // 500 more fit while 1000 would pass 999,999. Tier 3 has no workers at all, so it is refused for
  // them whatever the money.
  struct Case {
    const char* what;
    int workers, materials, money;
    bool busy;
    int tier;
    bool workersOk, materialsOk;
  } cases[] = {
      {"98 workers take 1, not 2", 98, 0, 1000000, false, 0, true, true},
      {"98 workers, tier 1", 98, 0, 1000000, false, 1, false, true},
      {"999,000 materials take 500", 0, 999000, 1000000, false, 2, true, true},
      {"999,000 materials, not 1000", 0, 999000, 1000000, false, 3, false, false},
      {"money just enough", 0, 0, 90000, false, 1, true, true},
      {"money short", 0, 0, 89999, false, 1, false, true},
      {"a purchase of the kind runs", 0, 0, 1000000, true, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset comes before the fields are set, since it would wipe them and must also stop the job
    // of the previous case.
    res_.Reset();
    res_.m_nWorkers = c.workers;
    res_.m_nMaterials = c.materials;
    res_.m_nMoney = c.money;
    if (c.busy) {
      // The jobs are started directly, so no money is taken and the refusal below comes from the
      // running jobs alone.
      res_.m_HireWorkersJob.Start(1, 5000);
      res_.m_MaterialsJob.Start(100, 4000);
    }
    EXPECT_EQ(res_.CanHireWorkers(c.tier), c.workersOk);
    EXPECT_EQ(res_.CanBuyMaterials(c.tier), c.materialsOk);
    // The copy lets the test see that a refused purchase did not restart the job already running.
    CTimedJob before = res_.m_HireWorkersJob;
    EXPECT_EQ(res_.HireWorkers(c.tier), c.workersOk);
    if (!c.workersOk) {
      EXPECT_EQ(res_.m_nMoney, c.money);
      EXPECT_EQ(res_.m_HireWorkersJob.m_dwDuration, before.m_dwDuration);
    }
  }
}

TEST_F(PlayerRes, PurchaseStartsItsJobAndPaysInFull) {
  town_.models[8] = 1;
  res_.m_nMoney = 100000;
  ASSERT_TRUE(res_.HireWorkers(2));
  // The Workshop halves 120,000 to 60,000, which leaves 40,000 of the 100,000, and the 10 seconds
  // become 5000 ms. The money goes at the start, not on delivery.
  EXPECT_EQ(res_.m_nMoney, 40000);
  EXPECT_TRUE(res_.m_HireWorkersJob.m_bActive);
  EXPECT_EQ(res_.m_HireWorkersJob.m_nAmount, 3);
  EXPECT_EQ(res_.m_HireWorkersJob.m_dwDuration, 5000u);
  EXPECT_EQ(g_LevelCounters.m_nMoneySpent, 60000);
  EXPECT_EQ(g_GameCounters.m_nMoneySpent, 60000);
  // One worker would cost 25,000 with the Workshop and 40,000 is left, so it is the running job
  // that refuses this purchase.
  EXPECT_FALSE(res_.HireWorkers(0));
  EXPECT_EQ(res_.m_nMoney, 40000);
}

TEST_F(PlayerRes, TutorialMaterialsTakeFixedTimes) {
  // The fixed 7000 ms need both the tutorial level and a running tutorial, and then the Quarry
  // makes no difference. With either missing the usual time applies: 9 seconds, or 4 with the
  // Quarry.
  struct Case {
    bool level, running;
    int quarry;
    uint32_t ms;
  } cases[] = {{true, true, 0, 7000}, {true, false, 1, 4000}, {true, true, 1, 7000}, {false, true, 0, 9000}};
  for (const Case& c : cases) {
    res_.Reset();
    res_.m_nMoney = 1000000;
    play_.tutorialLevel = c.level;
    play_.tutorialRunning = c.running;
    town_.models[9] = c.quarry;
    ASSERT_TRUE(res_.BuyMaterials(5));
    EXPECT_EQ(res_.m_MaterialsJob.m_dwDuration, c.ms);
  }
}

TEST_F(PlayerRes, HealingCostsPerPersonAndNeverLeavesNegativeSick) {
  int cost, amount, seconds;
  // Each person costs 1000 and takes 5 seconds, so two make 2000 and 10 seconds.
  CPlayerRes::GetHealCost(2, &cost, &amount, &seconds);
  EXPECT_EQ(std::tie(cost, amount, seconds), std::make_tuple(2000, 2, 10));
  res_.m_nWorkers = 5;
  res_.m_nSickWorkers = 2;
  res_.m_nMoney = 2500;
  EXPECT_FALSE(res_.CanHealWorkers(0));
  EXPECT_FALSE(res_.CanHealWorkers(-3));
  // Three fails twice over: only two are sick, and 3000 is more than the 2500 at hand.
  EXPECT_FALSE(res_.CanHealWorkers(3));
  ASSERT_TRUE(res_.HealWorkers(2));
  EXPECT_EQ(res_.m_nMoney, 500);
  EXPECT_EQ(res_.m_HealWorkersJob.m_dwDuration, 10000u);
  // The job still delivers two, so the subtraction has to stop at 0 and not end at -1.
  res_.m_nSickWorkers = 1;  // one got better meanwhile
  Run(10);
  EXPECT_EQ(res_.m_nSickWorkers, 0);
  EXPECT_FALSE(res_.m_HealWorkersJob.m_bActive);

  res_.m_nFarmers = 3;
  res_.m_nSickFarmers = 3;
  res_.m_nMoney = 1000;
  // Three are sick, so here it is the money that refuses: two would cost 2000 and there is 1000.
  EXPECT_FALSE(res_.CanHealFarmers(2));
  ASSERT_TRUE(res_.HealFarmers(1));
  Run(5);
  EXPECT_EQ(res_.m_nSickFarmers, 2);
}

TEST_F(PlayerRes, FreePeopleLeaveOutSickAndBusy) {
  // Free is people less sick less busy, 10 - 2 - 3 = 5, and never below 0: 10 - 4 - 9 would be -3.
  // This matters because the busy count comes from the town and can exceed the healthy people.
  struct Case {
    int people, sick, busy, free;
  } cases[] = {{10, 2, 3, 5}, {10, 0, 0, 10}, {10, 4, 9, 0}, {0, 0, 2, 0}};
  for (const Case& c : cases) {
    res_.m_nWorkers = res_.m_nFarmers = c.people;
    res_.m_nSickWorkers = res_.m_nSickFarmers = c.sick;
    town_.busyWorkers = town_.busyFarmers = c.busy;
    EXPECT_EQ(res_.GetFreeWorkers(), c.free);
    EXPECT_EQ(res_.GetFreeFarmers(), c.free);
  }
}

TEST_F(PlayerRes, IncomeCycleRunsOnlyWhilePlaying) {
  play_.sub = 1;
  Run(20);
  EXPECT_FALSE(res_.m_IncomeJob.m_bActive);
  play_.sub = 2;
  // A short frame shows that the frame which starts the cycle is counted as well: 16 ms have
  // elapsed after one Update.
  g_dwFrameMs = 16;
  res_.Update();  // the first frame of play starts the cycle and counts
  EXPECT_TRUE(res_.m_IncomeJob.m_bActive);
  EXPECT_EQ(res_.m_IncomeJob.m_dwDuration, 15000u);
  EXPECT_EQ(res_.m_IncomeJob.m_dwElapsed, 16u);
  // Leaving play holds the cycle where it is. The elapsed time stays at 16 and is not reset, in
  // sub-state 3 as in 5.
  play_.sub = 3;
  res_.Update();
  EXPECT_EQ(res_.m_IncomeJob.m_dwElapsed, 16u);
  play_.sub = 5;
  res_.Update();
  EXPECT_EQ(res_.m_IncomeJob.m_dwElapsed, 16u);
}

TEST_F(PlayerRes, IncomeCycleCollectsAndRestarts) {
  town_.income = 1250;
  // Model 40 shortens the income cycle from 15 to 12 seconds.
  town_.models[40] = 1;
  res_.m_nMoney = 100;
  // The first Update already counts, so eleven seconds have elapsed here and nothing is paid yet;
  // the twelfth collects the rent.
  Run(11);
  EXPECT_EQ(res_.m_IncomeJob.m_dwDuration, 12000u);
  EXPECT_EQ(res_.m_nMoney, 100);
  res_.Update();
  // 100 + 1250 = 1350. The same Update also plays the rent animation, asks for the delay and
  // counts the cycle in both counter sets.
  EXPECT_EQ(res_.m_nMoney, 1350);
  EXPECT_EQ(town_.rentAnimations, 1);
  EXPECT_EQ(play_.delays, std::vector<int>{3000});
  EXPECT_EQ(g_LevelCounters.m_nIncomeCycles, 1);
  EXPECT_EQ(g_GameCounters.m_nIncomeCycles, 1);
  EXPECT_EQ(g_LevelCounters.m_nMoneyGained, 1250);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 1250);
  EXPECT_EQ(play_.redraws, 1);
  EXPECT_TRUE(res_.m_IncomeJob.m_bActive);
  // The next cycle is started in the frame that ended the last one, but that frame does not count
  // towards it.
  EXPECT_EQ(res_.m_IncomeJob.m_dwElapsed, 0u);
  EXPECT_FALSE(res_.OnIncomeCycle());
}

TEST_F(PlayerRes, TutorialHasOneShortIncomeCycle) {
  play_.tutorialLevel = play_.tutorialRunning = true;
  // Update leaves the cycle alone while the tutorial runs, unlike in normal play, so three seconds
  // pass without one.
  Run(3);
  EXPECT_FALSE(res_.m_IncomeJob.m_bActive);  // the tutorial starts it
  res_.StartIncomeCycle();
  EXPECT_EQ(res_.m_IncomeJob.m_dwDuration, 5000u);
  Run(5);
  EXPECT_EQ(g_GameCounters.m_nIncomeCycles, 1);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 0);
  EXPECT_FALSE(res_.m_IncomeJob.m_bActive);
  // The cycle counted in g_GameCounters is what refuses a second one; setting that counter to 0
  // below allows it again.
  res_.StartIncomeCycle();
  EXPECT_FALSE(res_.m_IncomeJob.m_bActive);
  g_GameCounters.m_nIncomeCycles = 0;  // a fresh game
  res_.StartIncomeCycle();
  EXPECT_TRUE(res_.m_IncomeJob.m_bActive);
  res_.m_IncomeJob.Reset();
  // The level is still the tutorial's, but once the tutorial is no longer running Update starts
  // normal cycles of 15 seconds by itself.
  play_.tutorialRunning = false;
  res_.Update();
  EXPECT_EQ(res_.m_IncomeJob.m_dwDuration, 15000u);
}

TEST_F(PlayerRes, DeliveriesFlashTheirTabUnlessItsMenuIsOpen) {
  // The tabs are 2 for workers, 3 for materials and 5 for farmers. With no menu open the order is
  // hired workers, materials, hired farmers, healed farmers, healed workers: 2, 3, 5, 5, 2. The
  // main worker or farmer menu silences both deliveries of its kind, a hire or heal menu just one.
  struct Case {
    const char* what;
    int open;
    std::vector<int> tabs;
  } cases[] = {
      {"no menu", 0, {2, 3, 5, 5, 2}},         {"worker menu", 2, {3, 5, 5}},
      {"hire workers menu", 6, {3, 5, 5, 2}},  {"heal workers menu", 40, {2, 3, 5, 5}},
      {"materials menu", 7, {2, 5, 5, 2}},     {"farmer menu", 35, {2, 3, 2}},
      {"hire farmers menu", 36, {2, 3, 5, 2}}, {"heal farmers menu", 37, {2, 3, 5, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    res_.Reset();
    res_.m_nMoney = 1000000;
    // 97 and the two delivered land exactly on the cap of 99, so nobody is lost here.
    res_.m_nWorkers = 97;
    res_.m_nSickWorkers = 1;
    res_.m_nFarmers = res_.m_nSickFarmers = 2;
    play_.openMenu = c.open;
    play_.flashedTabs.clear();
    // All end on the same frame: delivered in the order workers, materials, farmers, heal.
    res_.m_HireWorkersJob.Start(2, 3000);
    res_.m_MaterialsJob.Start(500, 3000);
    res_.m_HireFarmersJob.Start(3, 3000);
    // Five are healed while two are sick, so the sick count must stop at 0.
    res_.m_HealFarmersJob.Start(5, 3000);
    res_.m_HealWorkersJob.Start(1, 3000);
    Run(3);
    EXPECT_EQ(play_.flashedTabs, c.tabs);
    EXPECT_EQ(res_.m_nWorkers, 99);
    EXPECT_EQ(res_.m_nSickWorkers, 0);
    EXPECT_EQ(res_.m_nMaterials, 500);
    EXPECT_EQ(res_.m_nFarmers, 5);
    EXPECT_EQ(res_.m_nSickFarmers, 0);
    EXPECT_FALSE(res_.m_HireFarmersJob.m_bActive);
  }
}

TEST_F(PlayerRes, AddersStopAtTheirCapsAndCountWhatTheyAdded) {
  struct Case {
    int start, add, end;
  } money[] = {{99999999, 5, 99999999}, {99999990, 50, 99999999}, {10, 5, 15}},
    people[] = {{98, 5, 99}, {99, 1, 99}, {0, 2, 2}}, materials[] = {{999990, 100, 999999}, {5, 5, 10}};
  for (const Case& c : money) {
    res_.m_nMoney = c.start;
    // The adders return what really went in, not what was asked: 50 on top of 99,999,990 returns
    // 9. The counters below are fed with the same amount.
    EXPECT_EQ(res_.AddMoneyCapped(c.add, false), c.end - c.start);
    EXPECT_EQ(res_.m_nMoney, c.end);
  }
  for (const Case& c : people) {
    res_.m_nWorkers = res_.m_nFarmers = c.start;
    EXPECT_EQ(res_.AddWorkersCapped(c.add), c.end - c.start);
    EXPECT_EQ(res_.AddFarmersCapped(c.add), c.end - c.start);
    EXPECT_EQ(res_.m_nWorkers, c.end);
    EXPECT_EQ(res_.m_nFarmers, c.end);
  }
  for (const Case& c : materials) {
    res_.m_nMaterials = c.start;
    EXPECT_EQ(res_.AddCapped999999(c.add), c.end - c.start);
    EXPECT_EQ(res_.m_nMaterials, c.end);
  }
  // What was really added: 0 + 9 + 5 money, 1 + 0 + 2 people on each adder, 9 + 5 materials.
  EXPECT_EQ(g_LevelCounters.m_nMoneyGained, 14);
  EXPECT_EQ(g_GameCounters.m_nMoneyGained, 14);
  // Both adders feed this counter, so hired farmers count as workers gained too; hence the factor
  // of two.
  EXPECT_EQ(g_LevelCounters.m_nWorkersGained, 2 * (1 + 0 + 2));
  EXPECT_EQ(g_GameCounters.m_nMaterialsGained, 14);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 0);
  // The second argument marks money as earned, but earnings are counted only in mode 0. The same
  // call leaves them at 0 in mode 1 and adds 10 after the switch back.
  g_nGameMode = 1;
  res_.m_nMoney = 0;
  res_.AddMoneyCapped(10, true);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 0);
  g_nGameMode = 0;
  res_.AddMoneyCapped(10, true);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 10);
  // Career earnings are the level's alone; the game's counters keep none.
  EXPECT_EQ(g_GameCounters.m_nEarnings, 0);
  // Money at its cap earns nothing.
  res_.m_nMoney = 99999999;
  res_.AddMoneyCapped(10, true);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 10);
  res_.m_nMoney = 0;
  // Both counters have room for 5 more and are given 10. They must stop at their limits, and for
  // the 32-bit one a plain addition would overflow.
  g_LevelCounters.m_nEarnings = 999999999999LL - 5;
  g_GameCounters.m_nMoneyGained = INT32_MAX - 5;
  res_.AddMoneyCapped(10, true);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 999999999999LL);
  EXPECT_EQ(g_GameCounters.m_nMoneyGained, INT32_MAX);
}

TEST_F(PlayerRes, HotelsAfterTheFirstOrMoreThanThreeHouses) {
  // Only the lowest flag bit opens hotels without houses: flags 1 works with none, flags 2 still
  // needs more than three.
  struct Case {
    uint32_t flags;
    int rentals;
    bool ok;
  } cases[] = {{0, 3, false}, {0, 4, true}, {1, 0, true}, {2, 3, false}};
  for (const Case& c : cases) {
    res_.m_dwFlags = c.flags;
    town_.rentals = c.rentals;
    EXPECT_EQ(res_.CanBuildHotel(), c.ok);
  }
}

TEST_F(PlayerRes, SaveRecordRoundTripsAndRejectsValuesPastTheirLimits) {
  res_.m_nMoney = 123456;
  res_.m_nWorkers = 9;
  res_.m_nSickWorkers = 2;
  res_.m_nFarmers = 4;
  // As many sick as there are farmers is the highest value allowed, so together with materials at
  // their cap this record tests limits that must still load.
  res_.m_nSickFarmers = 4;
  res_.m_nMaterials = 999999;
  res_.m_dwFlags = 1;
  res_.m_anModelCounters[44] = 7;
  res_.m_HealFarmersJob.Start(3, 15000);
  res_.m_HealFarmersJob.m_dwElapsed = 400;
  res_.SetIncomeSpeed(2.5f);
  uint8_t buf[CPlayerRes::kSaveWords * 4];
  // The 82 words are 7 values, 45 model counters and six jobs of 5 words each. Adding a field
  // changes this size and moves every word after it.
  ASSERT_EQ(CPlayerRes::kSaveWords, 82);
  ASSERT_EQ(res_.Save(buf, buf + sizeof buf), buf + sizeof buf);
  // money, workers, sick workers, farmers, sick farmers, materials, flags
  const uint8_t head[] = {0x40, 0xe2, 1, 0, 9, 0, 0,    0,    2,    0, 0, 0, 4, 0,
                          0,    0,    4, 0, 0, 0, 0x3f, 0x42, 0x0f, 0, 1, 0, 0, 0};
  EXPECT_EQ(0, memcmp(buf, head, sizeof head));
  CPlayerRes back;
  ASSERT_EQ(back.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(back.m_nMoney, 123456);
  EXPECT_EQ(back.m_nSickFarmers, 4);
  EXPECT_EQ(back.m_nMaterials, 999999);
  EXPECT_EQ(back.m_anModelCounters[44], 7);
  EXPECT_TRUE(back.m_HealFarmersJob.m_bActive);
  EXPECT_EQ(back.m_HealFarmersJob.m_nAmount, 3);
  EXPECT_EQ(back.m_HealFarmersJob.m_dwDuration, 15000u);
  EXPECT_EQ(back.m_HealFarmersJob.m_dwElapsed, 400u);
  EXPECT_FLOAT_EQ(back.m_IncomeJob.m_fSpeed, 2.5f);
  EXPECT_EQ(back.Load(buf, buf + sizeof buf - 1), nullptr);
  EXPECT_EQ(back.Save(nullptr, buf + sizeof buf), nullptr);

  constexpr int kJobs = 52;  // first word of the income job
  // The record keeps the raw bits of a float, so the bits are copied rather than converted. A NaN
  // needs its own check on loading, because comparing it with a limit is always false.
  float fNan = std::nanf("");
  uint32_t dwNan;
  memcpy(&dwNan, &fNan, sizeof dwNan);
  // Each value breaks one rule against the record saved above: 10 sick is too many because it
  // holds 9 workers. Within a job, word 1 is the amount and word 4 the speed, so word 58 is the
  // amount of the second job, here -2, and 0xbf800000 is a speed of -1.
  struct Case {
    const char* what;
    int word;
    uint32_t value;
  } cases[] = {
      {"money past the cap", 0, 100000000},
      {"negative money", 0, 0xffffffff},
      {"100 workers", 1, 100},
      {"more sick than workers", 2, 10},
      {"negative sick farmers", 4, 0xffffffff},
      {"materials past the cap", 5, 1000000},
      {"negative delivery", kJobs + 5 + 1, 0xfffffffe},
      {"speed not a number", kJobs + 4, dwNan},
      {"negative speed", kJobs + 4, 0xbf800000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Saving again rewrites the whole buffer and so removes the damage of the case before.
    ASSERT_TRUE(res_.Save(buf, buf + sizeof buf));
    for (int i = 0; i < 4; ++i) buf[c.word * 4 + i] = static_cast<uint8_t>(c.value >> (8 * i));
    CPlayerRes kept;
    // The 42 shows that a refused Load leaves the money alone, even when the bad word lies far
    // behind it in the record. Values therefore have to be checked before they are taken over.
    kept.m_nMoney = 42;
    EXPECT_EQ(kept.Load(buf, buf + sizeof buf), nullptr);
    EXPECT_EQ(kept.m_nMoney, 42);
  }
}

}  // namespace
