/*
 * Exercises a lot's rules for costs, jobs, trading, timed states and saving through the fixture's
 * small town. A typical test places lots, writes state or clocks directly to reach the moment of
 * interest, then starts an action or runs 10 ms frames and compares the lot with the global
 * resources and counters. Table-driven tests reset the manager for each case, since neighbouring
 * buildings change prices, payouts and outcomes. Writing m_nState directly skips the clock changes
 * that SetState makes, so most setups do that and one test covers SetState itself.
 */
#include "game/town/plot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "game/town/saveword.h"
#include "tests/game/town/plotfakes.h"

namespace {

using Plot = TownTest;

// A blacksmith takes a fifth off the time: 5 s becomes 4 and 10 s becomes 8. The tutorial fixes
// the time at 7 s, whatever the severity or the blacksmith. Damage levels 1, 2 and 3 add 5, 15 and
// 20 materials to the base 40, and level 3 also needs a second worker.
TEST_F(Plot, RepairCostsWithBlacksmithTutorialAndDamageLevel) {
  struct Case {
    bool blacksmith, tutorial;
    int damageLevel, severity;
    int workers, materials, seconds;
  } cases[] = {
      {false, false, 0, 0, 1, 40, 5}, {true, false, 0, 0, 1, 40, 4},  {true, true, 0, 0, 1, 40, 7},
      {false, true, 0, 1, 1, 25, 7},  {true, false, 0, 1, 1, 25, 8},  {false, false, 1, 0, 1, 45, 5},
      {false, false, 2, 0, 1, 55, 5}, {false, false, 3, 0, 2, 60, 5},
  };
  for (const Case& c : cases) {
    // Removes the previous case's blacksmith, which would otherwise shorten this case's time too.
    g_PlotMgr.Reset();
    CPlot& house = Lot(kModelBungalow);
    if (c.blacksmith) Lot(kModelBlacksmith);
    play.tutorialLevel = c.tutorial;
    house.m_House.m_nDamageLevel = c.damageLevel;
    int w = -1, m = -1, s = -1;
    ASSERT_TRUE(house.GetRepairCost(c.severity, &w, &m, &s));
    EXPECT_EQ(w, c.workers) << c.blacksmith << c.tutorial << c.damageLevel << c.severity;
    EXPECT_EQ(m, c.materials) << c.blacksmith << c.tutorial << c.damageLevel << c.severity;
    EXPECT_EQ(s, c.seconds) << c.blacksmith << c.tutorial << c.damageLevel << c.severity;
  }
  // The last case's house is still plot 0, because the reset made it the first lot added.
  CPlot& house = *g_PlotMgr.GetPlot(0);
  // Severities 0 and 1 have costs; 2 is refused. The null outputs show that a caller may ask for
  // the verdict alone.
  EXPECT_FALSE(house.GetRepairCost(2, nullptr, nullptr, nullptr));
  house.m_House.m_nModel = 45;
  EXPECT_FALSE(house.GetRepairCost(0, nullptr, nullptr, nullptr));
}

TEST_F(Plot, BlacksmithQuotesFourFifthsAndTheJobRunsHalfOfThat) {
  Rich();
  CPlot& house = Lot(kModelBungalow);
  Lot(kModelBlacksmith);
  house.m_House.m_nDamage = kDamagePlumbing;
  house.m_House.m_nSeverity = kSeverityMajor;  // 10 s in the table
  int s = 0;
  ASSERT_TRUE(house.GetRepairCost(kSeverityMajor, nullptr, nullptr, &s));
  EXPECT_EQ(s, 8);
  // The quote stays at 8 s; the halving is applied when the job starts, giving 4000 ms.
  ASSERT_TRUE(house.StartRepair());
  EXPECT_EQ(house.m_Job.m_dwDuration, 4000u);
  // Responses are neither scaled nor halved.
  CPlot& flooded = Lot(kModelBungalow);
  flooded.SetState(kPlotFlooded);
  ASSERT_TRUE(flooded.StartWaterResponse());
  EXPECT_EQ(flooded.m_Job.m_dwDuration, 8000u);
}

// Adjustment 1 subtracts the worker change and adds the material change; adjustment 2 does the
// reverse. From a base of 1 worker and 15 materials, with changes of 5 and 10, option 1 gives 1 -
// 5, held at 1 worker, and 25 materials. Option 2 gives 6 workers and 5 materials.
TEST_F(Plot, UpgradeCostAdjustmentsKeepOneWorker) {
  CPlot& house = Lot(kModelBungalow);
  // This edits the model table that the whole program shares, so the saved copy has to be put back
  // before the test ends.
  CHouseModel& model = const_cast<CHouseModel&>(*GetHouseModel(kModelBungalow));
  const CHouseModel saved = model;
  model.m_aWorkerAdjust[0] = 5;
  model.m_aMaterialAdjust[0] = 10;
  struct Case {
    int adjust, workers, materials;
  } cases[] = {{0, 1, 15}, {1, 1, 25}, {2, 6, 5}};
  for (const Case& c : cases) {
    int w = 0, m = 0, s = 0;
    ASSERT_TRUE(house.GetUpgradeCost(0, c.adjust, &w, &m, &s));
    EXPECT_EQ(w, c.workers) << c.adjust;
    EXPECT_EQ(m, c.materials) << c.adjust;
  }
  // 15 - 40 would be negative, so the material cost stops at 0. Workers stop at 1 instead.
  model.m_aMaterialAdjust[0] = 40;
  int m = -1;
  ASSERT_TRUE(house.GetUpgradeCost(0, 2, nullptr, &m, nullptr));
  EXPECT_EQ(m, 0);
  model = saved;
  EXPECT_FALSE(house.GetUpgradeCost(5, 0, nullptr, nullptr, nullptr));
}

// Every start pays its whole cost and starts, or refuses and changes nothing.
TEST_F(Plot, StartsPayInFullOrChangeNothing) {
  auto noWorkers = [] { g_PlayerRes.m_nWorkers = 0; };
  auto noFarmers = [] { g_PlayerRes.m_nFarmers = 0; };
  auto fewMaterials = [] { g_PlayerRes.m_nMaterials = 5; };
  // One less than the 10000 that a utility response costs, which tests the exact limit.
  auto littleMoney = [] { g_PlayerRes.m_nMoney = 9999; };
  struct Case {
    const char* name;
    int model, state;
    std::function<void(CPlot&)> prepare;
    std::function<bool(CPlot&)> start;
    int newState, money;
    // Each entry makes one resource too scarce. Only resources that the action really needs belong
    // here, since every entry must cause a refusal.
    std::vector<std::function<void()>> shorts;
  } cases[] = {
      {"repair",
       kModelBungalow,
       kPlotDamaged,
       [](CPlot& l) { l.m_House.m_nDamage = kDamagePest; },
       [](CPlot& l) { return l.StartRepair(); },
       kPlotRepairing,
       0,
       {noWorkers, fewMaterials}},
      {"construct",
       kModelLot,
       kPlotNormal,
       nullptr,
       [](CPlot& l) { return l.StartConstruct(kModelTownhome); },
       kPlotConstructing,
       0,
       {noWorkers, fewMaterials}},
      {"upgrade",
       kModelBungalow,
       kPlotNormal,
       nullptr,
       [](CPlot& l) { return l.StartUpgrade(0, 0, 1); },
       kPlotUpgrading,
       0,
       {noWorkers, fewMaterials}},
      {"demolish",
       kModelBungalow,
       kPlotNormal,
       nullptr,
       [](CPlot& l) { return l.StartDemolish(); },
       kPlotDemolishing,
       0,
       {noWorkers}},
      {"paint",
       kModelBungalow,
       kPlotNormal,
       nullptr,
       [](CPlot& l) { return l.StartPaint(3); },
       kPlotPainting,
       0,
       {noWorkers, fewMaterials}},
      {"restore",
       kModelBungalow,
       kPlotRundown,
       [](CPlot& l) { l.m_House.m_bRundown = true; },
       [](CPlot& l) { return l.StartRestore(); },
       kPlotRestoring,
       0,
       {noWorkers, fewMaterials}},
      {"clean",
       kModelPlayPark,
       kPlotParkDirty,
       nullptr,
       [](CPlot& l) { return l.StartCleanPark(); },
       kPlotCleaning,
       0,
       {noWorkers}},
      {"harvest",
       kModelCropFarm,
       kPlotHarvestReady,
       nullptr,
       [](CPlot& l) { return l.StartHarvest(); },
       kPlotHarvesting,
       0,
       {noFarmers}},
      {"utility",
       kModelBungalow,
       kPlotOutage,
       nullptr,
       [](CPlot& l) { return l.StartUtilityResponse(); },
       kPlotUtilityResponse,
       10000,
       {littleMoney}},
  };
  for (const Case& c : cases) {
    // The rounds below shorts.size() each apply one shortage; the extra last round has plenty of
    // everything and must succeed.
    for (size_t k = 0; k <= c.shorts.size(); ++k) {
      g_PlotMgr.Reset();
      g_LevelCounters.Reset();
      CPlot& lot = Lot(c.model);
      lot.m_nState = c.state;
      if (c.prepare) c.prepare(lot);
      Rich(100000, 20, 5000, 20);
      // Has to follow Rich, which sets all four resources and would undo the shortage.
      if (k < c.shorts.size()) c.shorts[k]();
      // Taken after the shortage, so the comparison shows what the start itself changed.
      const int money = g_PlayerRes.m_nMoney, materials = g_PlayerRes.m_nMaterials;
      bool started = c.start(lot);
      if (k < c.shorts.size()) {
        EXPECT_FALSE(started) << c.name << " short " << k;
        EXPECT_FALSE(lot.HasJob()) << c.name;
        EXPECT_EQ(lot.m_nState, c.state) << c.name;
        EXPECT_EQ(g_PlayerRes.m_nMoney, money) << c.name;
        EXPECT_EQ(g_PlayerRes.m_nMaterials, materials) << c.name;
      } else {
        ASSERT_TRUE(started) << c.name;
        EXPECT_EQ(lot.m_nState, c.newState) << c.name;
        EXPECT_TRUE(lot.m_Job.m_bActive) << c.name;
        // Compares the materials spent with the level counter, so the payment and its bookkeeping
        // cannot drift apart. Jobs that need no materials pass with 0 on both sides.
        EXPECT_EQ(materials - g_PlayerRes.m_nMaterials, g_LevelCounters.m_nMaterialsUsed) << c.name;
        EXPECT_EQ(money - g_PlayerRes.m_nMoney, c.money) << c.name;
        // A second start finds the job running and changes nothing more.
        EXPECT_FALSE(c.start(lot)) << c.name;
      }
    }
  }
}

TEST_F(Plot, RefusedUpgradeOnThePermitKeepsTheChosenOptionOnly) {
  Rich();
  SetLevelNumber(999);
  CPlot& farm = Lot(kModelLivestockFarm);
  // Part 0 is bought through the normal job, so that the end of the test can try to buy it again.
  ASSERT_TRUE(farm.StartUpgrade(0, 0, 60));
  RunJob(farm);
  // Parts 1 and 2 are marked as bought directly, which makes part 3 the next one to start.
  farm.m_House.m_aParts[1].m_bDone = farm.m_House.m_aParts[2].m_bDone = true;
  farm.m_House.m_bLandscaped = true;  // a landscaped farm takes five parts
  // Read after the first upgrade has been paid for, so that only the refused start is measured.
  const int money = g_PlayerRes.m_nMoney, materials = g_PlayerRes.m_nMaterials;
  EXPECT_FALSE(farm.StartUpgrade(3, 0, 63));
  EXPECT_EQ(farm.m_House.m_aParts[3].m_nType, 63);  // written before the permit test
  EXPECT_FALSE(farm.HasJob());
  EXPECT_EQ(farm.m_nState, kPlotNormal);
  EXPECT_EQ(g_PlayerRes.m_nMoney, money);
  EXPECT_EQ(g_PlayerRes.m_nMaterials, materials);
  // The query asks the permit for part 3 only; the start for parts 3 and 4.
  EXPECT_FALSE(farm.CanUpgradePart(3, 0));
  EXPECT_TRUE(farm.CanUpgradePart(4, 0));
  EXPECT_FALSE(farm.StartUpgrade(4, 0, 64));
  // A bought part is never started again: that would clear its bought mark.
  EXPECT_FALSE(farm.StartUpgrade(0, 0, 60));
  EXPECT_TRUE(farm.m_House.m_aParts[0].m_bDone);
}

// Going from for sale to normal turns a clock of 25000 into 15000 and leaves 8000 alone. Entering
// normal from the other states listed clears both clocks, even when the lot was normal already.
// Moves to for sale or to an offer keep them, so time already gathered is not lost while the lot
// is on the market.
TEST_F(Plot, SetStateClockRules) {
  struct Case {
    int from, to;
    uint32_t clock, expected;
  } cases[] = {{kPlotForSale, kPlotNormal, 25000, 15000}, {kPlotForSale, kPlotNormal, 8000, 8000},
               {kPlotDamaged, kPlotNormal, 25000, 0},     {kPlotNormal, kPlotNormal, 25000, 0},
               {kPlotNormal, kPlotForSale, 25000, 25000}, {kPlotForSale, kPlotOffer, 25000, 25000}};
  CPlot& lot = Lot(kModelBungalow);
  for (const Case& c : cases) {
    lot.m_nState = c.from;
    lot.m_dwDamageClock = lot.m_dwHarvestClock = c.clock;
    lot.m_dwStateTime = lot.m_dwStateTime2 = 777;
    lot.SetState(c.to);
    EXPECT_EQ(lot.m_dwDamageClock, c.expected) << c.from << "->" << c.to;
    EXPECT_EQ(lot.m_dwHarvestClock, c.expected) << c.from << "->" << c.to;
    // Both state times restart at each change, including normal to normal.
    EXPECT_EQ(lot.m_dwStateTime, 0u);
    EXPECT_EQ(lot.m_dwStateTime2, 0u);
  }
  // 29 and -1 lie outside the states and are ignored, so the lot keeps the offer state left by the
  // last case.
  lot.SetState(29);
  lot.SetState(-1);
  EXPECT_EQ(lot.m_nState, kPlotOffer);
}

// The wait depends on how many checks have been made, and it does not rise steadily: 6 checks give
// 90000 ms, 7 give 65000 and 20 give 120000.
TEST_F(Plot, RefineryRoyaltyThresholds) {
  struct Case {
    int checks;
    uint32_t threshold;
  } cases[] = {{0, 30000}, {2, 60000}, {3, 60000}, {6, 90000}, {7, 65000}, {20, 120000}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    CPlot& refinery = Lot(kModelRefinery);
    g_GameCounters.m_nRoyaltyChecks = c.checks;
    // With 10 ms frames, a threshold of 30000 starts at 29980. The first frame reaches 29990 and
    // must do nothing; the second reaches 30000 and must bring the check.
    refinery.m_dwStateTime = c.threshold - 20;
    Frames(1);
    EXPECT_EQ(refinery.m_nState, kPlotNormal) << c.checks;
    Frames(1);
    EXPECT_EQ(refinery.m_nState, kPlotRoyaltyCheck) << c.checks;
  }
  // Not while it is the selected lot.
  g_PlotMgr.Reset();
  CPlot& refinery = Lot(kModelRefinery);
  g_PlotMgr.Select(&refinery);
  // Well past the longest threshold in the table, so the selection is what holds the check back.
  refinery.m_dwStateTime = 200000;
  Frames(1);
  EXPECT_EQ(refinery.m_nState, kPlotNormal);
}

// One bank pays 10 percent of the player's money, two pay 6, five pay 2 and eleven pay 1. A
// donation doubles the single bank's share, from 4500 to 9000. The payout has a floor: 10 percent
// of 400 is 40, but 50 is paid.
TEST_F(Plot, BankPayoutByMoneyBanksAndDonation) {
  struct Case {
    int money, banks;
    bool donated;
    int gain;
  } cases[] = {{45000, 1, false, 4500}, {400, 1, false, 50},      {45000, 2, false, 2700},
               {45000, 1, true, 9000},  {100000, 5, false, 2000}, {100000, 11, false, 1000}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    for (int i = 0; i < c.banks; ++i) Lot(kModelBank);
    CPlot& bank = *g_PlotMgr.GetPlot(0);
    bank.m_House.m_bDonated = c.donated;
    g_PlayerRes.m_nMoney = c.money;
    ASSERT_TRUE(bank.StartPayouts());
    // Puts the job at its end, so that a single update pays out.
    bank.m_Job.m_dwElapsed = bank.m_Job.m_dwDuration;
    // Updates this bank alone rather than the whole town, so the gain is one bank's payout.
    bank.Update();
    EXPECT_EQ(g_PlayerRes.m_nMoney - c.money, c.gain) << c.money << " " << c.banks;
    EXPECT_EQ(bank.m_Job.m_nType, kJobPayout);  // restarted
    EXPECT_EQ(bank.m_Job.m_dwElapsed, 0u);
  }
}

TEST_F(Plot, IncomeJobsPayByTownHouses) {
  Rich(0);
  CPlot& market = Lot(kModelMarketplace);
  CPlot& cafe = Lot(kModelCafe);
  Lot(kModelBungalow, kOwnerTown);
  Lot(kModelTownhome, kOwnerTown);
  ASSERT_TRUE(market.StartPayouts());
  ASSERT_TRUE(cafe.StartShopIncome());
  // Both jobs are brought to 30 s, so the same frame pays both. The money check is therefore a
  // sum, and the player starts with 0 to make the balance equal the income.
  market.m_Job.m_dwElapsed = 30000;
  cafe.m_Job.m_dwElapsed = 30000;
  const int materials = g_PlayerRes.m_nMaterials;
  Frames(1);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 2000 + 11000);
  EXPECT_EQ(g_PlayerRes.m_nMaterials - materials, 500);
  EXPECT_TRUE(host.Animated(market.m_nIndex, CTownHost::kAnimPayout));
  EXPECT_TRUE(host.Animated(cafe.m_nIndex, CTownHost::kAnimShopIncome));
}

// A high offer needs one other lot of the same model for sale, and a low offer needs two. Lots of
// a different model do not count: a bungalow and a townhome are not enough for a low offer on a
// bungalow.
TEST_F(Plot, OffersAcceptedByCompetition) {
  struct Case {
    std::vector<int> others;  // models of other lots for sale
    bool high, accepted;
  } cases[] = {{{kModelBungalow}, true, true},
               {{kModelTownhome}, true, false},
               {{}, true, false},
               {{kModelBungalow, kModelBungalow}, false, true},
               {{kModelBungalow, kModelTownhome}, false, false}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    g_LevelCounters.Reset();
    g_PlayerRes.m_nMoney = 1000000;
    CPlot& lot = Lot(kModelBungalow, kOwnerTown);
    lot.m_nState = kPlotForSale;
    for (int model : c.others) Lot(model, kOwnerTown).m_nState = kPlotForSale;
    int price = c.high ? lot.m_House.GetOfferHigh() : lot.m_House.GetOfferLow();
    // The host lives through all the cases, so tips left by an earlier one must go before the
    // exact comparison.
    host.tips.clear();
    bool bought = c.high ? lot.BuyWithHighOffer() : lot.BuyWithLowOffer();
    EXPECT_EQ(bought, c.accepted) << c.others.size() << c.high;
    // The lot leaves the market whether the offer was accepted or refused.
    EXPECT_EQ(lot.m_nState, kPlotNormal);
    if (c.accepted) {
      EXPECT_EQ(g_PlayerRes.m_nMoney, 1000000 - price);
      EXPECT_EQ(lot.m_House.m_nOwner, kOwnerPlayer);
      EXPECT_EQ(g_LevelCounters.m_anBoughtByModel[kModelBungalow], 1);
    } else {
      EXPECT_EQ(g_PlayerRes.m_nMoney, 1000000);
      EXPECT_EQ(lot.m_House.m_nOwner, kOwnerTown);
      // Tip 1 belongs to a refused high offer and tip 2 to a refused low one; exactly one is set.
      EXPECT_EQ(host.tips, std::vector<int>{c.high ? 1 : 2});
    }
  }
}

TEST_F(Plot, SellingAndBuyingMoveTheLotAndTheResaleCountdown) {
  g_PlayerRes.m_nMoney = 0;
  CPlot& lot = Lot(kModelBungalow);
  // A price of 0 and an owner other than the town or the player are both refused, with nothing
  // sold.
  EXPECT_FALSE(lot.Sell(0, kOwnerTown));
  EXPECT_FALSE(lot.Sell(100, 2));
  ASSERT_TRUE(lot.Sell(40000, kOwnerTown));
  EXPECT_EQ(g_PlayerRes.m_nMoney, 40000);
  // Selling starts a countdown of 120 s, which buying the lot back sets to 0.
  EXPECT_EQ(lot.m_dwResaleCountdown, 120000u);
  EXPECT_EQ(g_GameCounters.m_nSold, 1);
  EXPECT_FALSE(lot.Sell(100, kOwnerPlayer));  // the town's now
  lot.m_nState = kPlotForSale;
  // The sale brought in 40000, but buying asks the house's value and not the last price, so the
  // player is 10000 short.
  EXPECT_FALSE(lot.Buy());  // value 50,000
  g_PlayerRes.m_nMoney = 50000;
  ASSERT_TRUE(lot.Buy());
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  EXPECT_EQ(lot.m_dwResaleCountdown, 0u);
  EXPECT_EQ(g_LevelCounters.m_nMoneySpent, 50000);
}

// Each bought part adds the level's base reward once more. With the fixture's 150 money and 200
// materials, two parts give 150 * 3 = 450 and 200 * 3 = 600. Kind 1 is money, 2 is materials, and
// 0 means the building has no harvest.
TEST_F(Plot, HarvestRewardsByFarmAndParts) {
  struct Case {
    int model, parts, kind, amount;
  } cases[] = {{kModelLivestockFarm, 2, 1, 450},
               {kModelCropFarm, 2, 2, 600},
               {kModelCropFarm, 0, 2, 200},
               {kModelBungalow, 0, 0, 0}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    CPlot& farm = Lot(c.model);
    for (int i = 0; i < c.parts; ++i) farm.m_House.m_aParts[i].m_bDone = true;
    // Starts at -1 to prove that the amount is written, as 0, even for a model without a harvest.
    int amount = -1;
    EXPECT_EQ(farm.GetHarvestReward(&amount), c.kind) << c.model;
    EXPECT_EQ(amount, c.amount) << c.model;
  }
  // No workers and no materials: a harvest needs farmers alone.
  Rich(0, 0, 0, 20);
  CPlot& farm = *g_PlotMgr.GetPlot(0);
  g_PlotMgr.Reset();
  CPlot& cows = Lot(kModelLivestockFarm);
  (void)farm;
  cows.m_nState = kPlotHarvestReady;
  ASSERT_TRUE(cows.StartHarvest());
  EXPECT_GT(g_PlotMgr.CountBusyFarmers(kOwnerPlayer), 0);
  RunJob(cows);
  // No parts have been bought on this farm, so the reward is the plain 150.
  EXPECT_EQ(g_PlayerRes.m_nMoney, 150);
  EXPECT_EQ(g_LevelCounters.m_nHarvests, 1);
  EXPECT_EQ(cows.m_nState, kPlotNormal);
}

// A town lot for sale stays through 40000 ms and is withdrawn at 40010, so the limit itself still
// counts as in time. A prime lot gets 60000. The tutorial, being selected or belonging to the
// player stops that expiry. An offer falls back to for sale rather than to normal. The harvest
// case shows that neither the tutorial nor selection delays its end.
TEST_F(Plot, TimedExpiries) {
  struct Case {
    int state, owner;
    bool prime, tutorial, selected;
    uint32_t after;
    int expected;
  } cases[] = {
      {kPlotForSale, kOwnerTown, false, false, false, 40000, kPlotForSale},
      {kPlotForSale, kOwnerTown, false, false, false, 40010, kPlotNormal},
      {kPlotForSale, kOwnerTown, true, false, false, 40010, kPlotForSale},
      {kPlotForSale, kOwnerTown, true, false, false, 60010, kPlotNormal},
      {kPlotForSale, kOwnerTown, false, true, false, 90000, kPlotForSale},
      {kPlotForSale, kOwnerTown, false, false, true, 90000, kPlotForSale},
      {kPlotForSale, kOwnerPlayer, false, false, false, 90000, kPlotForSale},
      {kPlotOffer, kOwnerTown, false, false, false, 25010, kPlotForSale},
      {kPlotOffer, kOwnerTown, false, false, true, 25010, kPlotOffer},
      {kPlotRoyaltyCheck, kOwnerPlayer, false, false, false, 30000, kPlotNormal},
      {kPlotHarvestReady, kOwnerPlayer, false, true, true, 30000, kPlotNormal},
  };
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    CPlot& lot = Lot(kModelBungalow, c.owner);
    // The prime mark holds a model number, here the one that stands on the lot.
    if (c.prime) lot.m_nPrime = kModelBungalow;
    lot.m_nState = c.state;
    // One 10 ms frame carries the clock to exactly the time named in the case.
    lot.m_dwStateTime = c.after - 10;
    play.tutorialLevel = c.tutorial;
    if (c.selected) g_PlotMgr.Select(&lot);
    Frames(1);
    EXPECT_EQ(lot.m_nState, c.expected) << c.state << " after " << c.after;
  }
}

TEST_F(Plot, EmergenciesResolveWithTheRightBuilding) {
  struct Case {
    int state, helper;
  } cases[] = {{kPlotOutage, kModelWell}, {kPlotFlooded, kModelWindmill}, {kPlotMedical, kModelApothecary}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    CPlot& lot = Lot(kModelBungalow);
    lot.m_nState = c.state;
    CPlot& helper = Lot(c.helper);
    // The model is already in place, so the construct job alone keeps the helper from counting.
    helper.m_Job.m_nType = kJobConstruct;  // still being built: not yet there
    Frames(1);
    EXPECT_EQ(lot.m_nState, c.state);
    // With the job gone the building counts, and the next frame ends the emergency without any
    // response being started.
    helper.m_Job.Clear();
    Frames(1);
    EXPECT_EQ(lot.m_nState, kPlotNormal);
  }
}

// The refund comes from the model's own demolish entry. The centre must still count as the town's
// recycling centre when its job ends, or the tripling would be missed on its own demolition.
TEST_F(Plot, DemolishingTheOnlyRecyclingCenterTriplesItsRefund) {
  Rich();
  CPlot& center = Lot(kModelRecycling);
  const int refund = GetHouseModel(kModelRecycling)->m_aJobCost[kJobCostDemolish].m_nMaterials;
  ASSERT_GT(refund, 0);
  // Read before the start, so any materials charged for demolishing would show up as a smaller
  // gain.
  const int materials = g_PlayerRes.m_nMaterials;
  ASSERT_TRUE(center.StartDemolish());
  RunJob(center);
  EXPECT_EQ(g_PlayerRes.m_nMaterials - materials, 3 * refund);
  EXPECT_EQ(center.m_House.m_nModel, kModelLot);
  EXPECT_EQ(g_LevelCounters.m_nDemolished, 1);
  EXPECT_EQ(host.sounds.back(), "GAME_HOUSE_REVERSE");
}

TEST_F(Plot, ConstructionSetsUpTheBuildingAndStartsItsIncome) {
  Rich();
  CPlot& lot = Lot(kModelLot);
  EXPECT_FALSE(lot.CanConstruct(kModelRefinery));  // never offered in the career
  ASSERT_TRUE(lot.CanConstruct(kModelMarketplace));
  ASSERT_TRUE(lot.StartConstruct(kModelMarketplace));
  // While the job runs the lot already shows the coming building, although its own model changes
  // only at the end.
  EXPECT_EQ(lot.GetPictureModel(), kModelMarketplace);
  // The lot is selected so that finishing the job opens its menu. The menu list is cleared next,
  // so that what it holds afterwards comes from the job.
  g_PlotMgr.Select(&lot);
  host.menus.clear();
  RunJob(lot);
  EXPECT_EQ(lot.m_House.m_nModel, kModelMarketplace);
  // The payout job replaces the finished construction by itself. RunJob stops at this type, so the
  // marketplace is caught with its income just begun.
  EXPECT_EQ(lot.m_Job.m_nType, kJobPayout);
  EXPECT_TRUE(lot.m_Job.m_bActive);
  EXPECT_EQ(g_LevelCounters.m_anConstructedByModel[kModelMarketplace], 1);
  ASSERT_FALSE(host.menus.empty());
  EXPECT_EQ(host.menus.back(), std::make_pair(29, true));  // a service building
  EXPECT_EQ(host.sounds.back(), "GAME_HOUSE_ELEVATOR");
  EXPECT_TRUE(lot.CanDemolish());     // past its payouts
  EXPECT_FALSE(lot.StartDemolish());  // the menu clears the payouts first
}

TEST_F(Plot, TaxesAndPermits) {
  CPlot& lot = Lot(kModelBungalow);
  lot.m_nState = kPlotTaxesDue;
  const int taxes = lot.m_House.GetTaxes();
  ASSERT_GT(taxes, 0);
  // One short of the taxes: the payment is refused and the lot stays due. The exact sum is enough
  // and leaves 0.
  g_PlayerRes.m_nMoney = taxes - 1;
  EXPECT_FALSE(lot.PayTaxes());
  EXPECT_EQ(lot.m_nState, kPlotTaxesDue);
  g_PlayerRes.m_nMoney = taxes;
  EXPECT_TRUE(lot.PayTaxes());
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  EXPECT_EQ(lot.m_nState, kPlotNormal);

  g_PlayerRes.m_nMoney = 100000;
  EXPECT_FALSE(lot.CanBuyPermit());  // no Quarry
  // A permit can be bought only once the town has a quarry.
  Lot(kModelQuarry);
  ASSERT_TRUE(lot.BuyPermit());
  EXPECT_EQ(g_PlayerRes.m_nMoney, 100000 - GetHouseModel(kModelBungalow)->m_nPermitPrice);
  // There is one permit per lot; the second purchase fails and the counter stays at 1.
  EXPECT_FALSE(lot.BuyPermit());
  EXPECT_EQ(g_GameCounters.m_nPermits, 1);
}

// A load either takes the whole record or returns null and leaves the lot as it was. A lot that
// already holds data is used as the target, so a partial write would be noticed.
TEST_F(Plot, RecordRoundTripsAndRefusesOutOfRangeFields) {
  CPlot& lot = Lot(kModelTownhome);
  lot.AddPathPoint(10, 20);
  lot.m_nState = kPlotDamaged;
  lot.m_dwDamageClock = 1234;
  lot.m_bLocked = true;
  lot.m_nPrime = 3;
  std::vector<uint8_t> buf(CPlot::kSaveSize);
  ASSERT_EQ(lot.Save(buf.data(), buf.data() + buf.size()), buf.data() + buf.size());
  CPlot copy;
  ASSERT_EQ(copy.Load(buf.data(), buf.data() + buf.size()), buf.data() + buf.size());
  EXPECT_EQ(copy.m_nIndex, lot.m_nIndex);
  EXPECT_EQ(copy.m_nState, kPlotDamaged);
  EXPECT_EQ(copy.m_dwDamageClock, 1234u);
  EXPECT_TRUE(copy.m_bLocked);
  EXPECT_EQ(copy.m_nPrime, 3);
  EXPECT_EQ(copy.m_nPathCount, 1);
  EXPECT_EQ(copy.m_House.m_nModel, kModelTownhome);

  // Each entry spoils one 4-byte word: word 0 the plot index, word 3 the state and word 13 the
  // path count. The values sit just outside the range, such as state 29, which SetState refuses as
  // well, and 101 points where a path holds 100.
  struct Bad {
    int word;
    uint32_t value;
  } bads[] = {{0, 24}, {0, static_cast<uint32_t>(-2)}, {3, 29}, {13, 101}, {13, static_cast<uint32_t>(-1)}};
  for (const Bad& b : bads) {
    // Starts from the good record each time, so that a single bad word is the reason for the
    // refusal.
    std::vector<uint8_t> bad = buf;
    PutSaveWord(bad.data() + 4 * b.word, b.value);
    CPlot target = lot;
    EXPECT_EQ(target.Load(bad.data(), bad.data() + bad.size()), nullptr) << b.word;
    EXPECT_EQ(target.m_nState, kPlotDamaged);
    EXPECT_EQ(target.m_nPathCount, 1);
  }
  // One byte too few is refused before reading past the end, and a null buffer is refused too.
  EXPECT_EQ(copy.Load(buf.data(), buf.data() + buf.size() - 1), nullptr);
  EXPECT_EQ(copy.Load(nullptr, buf.data()), nullptr);
}

TEST_F(Plot, PathHoldsAHundredPoints) {
  CPlot& lot = Lot(kModelLot);
  for (int i = 0; i < CPlot::kMaxPath; ++i) ASSERT_TRUE(lot.AddPathPoint(i + 1, i + 1));
  // Point 101 is refused and the count stays at 100, so the array is not overrun.
  EXPECT_FALSE(lot.AddPathPoint(5, 5));
  EXPECT_EQ(lot.m_nPathCount, 100);
  CPlot other;
  // A negative index, an x of 0 and a negative y are each refused.
  EXPECT_FALSE(other.Init(-1, 5, 5, 0));
  EXPECT_FALSE(other.Init(0, 0, 5, 0));
  EXPECT_FALSE(other.Init(0, 5, -1, 0));
  EXPECT_TRUE(other.Init(3, 5, 5, 7));
  // The last argument, 7, does not become the prime mark, which starts at 0.
  EXPECT_EQ(other.m_nPrime, 0);
}

}  // namespace
