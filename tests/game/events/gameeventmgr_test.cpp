/*
 * Tests the timers that bring events to the town: damage, sales, offers, mail, illness and the
 * like. A test usually places lots, sets the countdowns by hand, calls Update once and then reads
 * the countdowns and the states of the lots. One Update takes 10 ms off a running timer, so a
 * countdown of 1 makes a timer due in the next call, while 100000 keeps it out of the way. A timer
 * that comes due is set to a long time if its event happened and to a shorter retry time if it did
 * not, which is how the tests tell the two apart. Random draws come from a scripted list, and the
 * town and the player's resources are globals shared with the base fixture.
 */
#include "game/events/gameeventmgr.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/mail/mailmgr.h"
#include "game/town/housemodel.h"
#include "game/town/saveword.h"
#include "platform/sys/fenrand.h"
#include "tests/game/mail/moneygoal.h"
#include "tests/game/town/plotfakes.h"
#include "tests/game/events/scripteddraws.h"

namespace {

class FakeEventHost : public CGameEventHost {
 public:
  // In milliseconds, and large, so the first times of a level are past unless a test lowers it.
  uint32_t elapsed = 10000000;
  bool goalsComplete = false;
  bool rain = false;
  uint32_t GetLevelElapsed() const override { return elapsed; }
  bool AllGoalsComplete() const override { return goalsComplete; }
  bool IsRainActive() const override { return rain; }
};

// The same list the scripted generator reads, so a test sets the coming draws by assigning to it.
std::vector<int>& g_draws = scripted::Draws();
constexpr auto Scripted = scripted::Range;

class EventTest : public TownTest {
 protected:
  CGameEventMgr events;
  CMailMgr mail;
  FakeEventHost eventHost;

  void SetUp() override {
    TownTest::SetUp();
    g_draws.clear();
    events.SetWorld(&g_PlotMgr, &g_PlayerRes, &mail);
    events.SetHost(&eventHost);
    events.SetRandom(Scripted);
    g_PlotMgr.SetRandom(Scripted, nullptr);
  }
  void TearDown() override {
    // The plot manager is global and outlives the test, so the scripted generator is taken out
    // again.
    g_PlotMgr.SetRandom(nullptr, nullptr);
    TownTest::TearDown();
  }
  // Long intervals keep every timer but the one under test quiet.
  static CEventLevel QuietLevel(int nLevel = 40, int nMode = 0, int nTrack = 2) {
    CEventLevel l;
    l.nMode = nMode;
    l.nTrack = nTrack;
    l.nLevel = nLevel;
    l.nSeed = 7;
    l.dwDamageIntervalSecs = l.dwHarvestIntervalSecs = 1000;
    return l;
  }
  uint32_t Countdown(int timer) const { return events.GetTimer(timer).m_dwCountdown; }
  // Reaches the spare timers too, so a test can also show that they stand still.
  void SetCountdowns(uint32_t ms) {
    for (int i = 0; i < CGameEventMgr::kTimers; ++i) events.GetTimer(i).m_dwCountdown = ms;
  }
  // The town's sale order as the lots were placed (a town read from its files shuffles it).
  void PlainSaleOrder() {
    // Goes through the save record: the town is saved, the order words are replaced by 0, 1, 2 and
    // so on, and the record is loaded back. Call it after the lots are placed, as it numbers only
    // those present. Tests keep using CPlot references taken before the call.
    std::vector<uint8_t> b(CPlotMgr::kSaveSize);
    ASSERT_NE(g_PlotMgr.Save(b.data(), b.data() + b.size()), nullptr);
    // The order table holds kMaxPlots words and ends two words before the end of the record; a
    // word takes four bytes.
    const int first = CPlotMgr::kSaveWords - 2 - CPlotMgr::kMaxPlots;
    for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) PutSaveWord(&b[(first + i) * 4], static_cast<uint32_t>(i));
    ASSERT_NE(g_PlotMgr.Load(b.data(), b.data() + b.size()), nullptr);
  }
  CPlot& ForSale(int model, uint32_t stateMs) {
    CPlot& lot = Lot(model);
    lot.m_nState = kPlotForSale;
    lot.m_dwStateTime = stateMs;
    return lot;
  }
};

TEST_F(EventTest, TutorialLevelsHoldDamageSaleAndHarvestAndDelayTheOffer) {
  play.tutorialLevel = true;
  struct Case {
    int level;
    uint32_t waitMs;
  } cases[] = {{2, 25000}, {3, 6000}, {4, 5000}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    ASSERT_TRUE(events.Reset(QuietLevel(c.level)));
    // One millisecond short of the wait. On level 3 the lot is 5999 ms old and gets no offer; at
    // 6000 ms it does.
    CPlot& lot = ForSale(kModelBungalow, c.waitMs - 1);
    SetCountdowns(500);
    events.Update();
    for (int t : {CGameEventMgr::kDamage, CGameEventMgr::kSale, CGameEventMgr::kHarvest})
      EXPECT_EQ(Countdown(t), 500u) << "level " << c.level << " timer " << t;
    // The offer timer alone runs on: 500 less the 10 ms of one frame.
    EXPECT_EQ(Countdown(CGameEventMgr::kOffer), 490u);
    events.GetTimer(CGameEventMgr::kOffer).m_dwCountdown = 1;
    events.Update();
    EXPECT_EQ(lot.m_nState, kPlotForSale) << "level " << c.level << ": too early";
    lot.m_dwStateTime = c.waitMs;
    // Set again because the failed attempt above replaced the countdown with a retry time.
    events.GetTimer(CGameEventMgr::kOffer).m_dwCountdown = 1;
    events.Update();
    EXPECT_EQ(lot.m_nState, kPlotOffer) << "level " << c.level;
    EXPECT_EQ(lot.m_House.m_nOfferOwner, 0);
  }
}

TEST_F(EventTest, ModeGatesOpenRowdySmokeAndIllnessByLevel) {
  struct Case {
    int mode, track, level;
    bool rowdy, smoke, illness;
  } cases[] = {
      {0, 2, 6, false, false, false}, {0, 2, 7, false, true, false}, {0, 2, 12, false, true, false},
      {0, 2, 13, true, true, true},   {0, 7, 1, true, true, true},   {1, 5, 0, false, false, false},
      {1, 5, 1, false, true, true},   {1, 5, 3, true, true, true},   {3, 2, 0, true, true, true},
  };
  // A timer that is open loses 10 ms and falls below 50000; a shut one keeps the exact value. On
  // mode 0, track 2, smoke opens at level 7 and the other two at 13, while track 7 has them from
  // level 1.
  for (const Case& c : cases) {
    ASSERT_TRUE(events.Reset(QuietLevel(c.level, c.mode, c.track)));
    SetCountdowns(50000);
    events.Update();
    EXPECT_EQ(Countdown(CGameEventMgr::kRowdy) < 50000u, c.rowdy) << c.mode << "/" << c.track << "/" << c.level;
    EXPECT_EQ(Countdown(CGameEventMgr::kSmoke) < 50000u, c.smoke) << c.mode << "/" << c.track << "/" << c.level;
    EXPECT_EQ(Countdown(CGameEventMgr::kIllness) < 50000u, c.illness) << c.mode << "/" << c.track << "/" << c.level;
    EXPECT_EQ(Countdown(CGameEventMgr::kSpareA), 50000u);  // never runs
  }
}

TEST_F(EventTest, FailedAttemptsRetryAfterTheirOwnTimes) {
  // Nothing can happen in an empty town before the first times of the level.
  CEventLevel level = QuietLevel();
  level.dwDamageFirstSecs = level.dwSellFirstSecs = level.dwHarvestFirstSecs = 100;
  level.dwRowdyFirstSecs = level.dwSmokeFirstSecs = level.dwIllnessFirstSecs = 100;
  // One millisecond short of the 100 seconds set as the first times above.
  eventHost.elapsed = 99999;
  ASSERT_TRUE(events.Reset(level));
  Lot(kModelChanceOffice);  // opens the mail timer, which finds no letter
  SetCountdowns(1);
  // One frame: each timer that failed got its retry time (none fired, so none raised another);
  // the two spare timers stand still here, the second being shut on career track 2.
  events.Update();
  const uint32_t expected[CGameEventMgr::kTimers] = {1067, 3025, 1000, 1, 203, 1024, 1024, 1, 1024, 1067};
  for (int t = 0; t < CGameEventMgr::kTimers; ++t) EXPECT_EQ(Countdown(t), expected[t]) << t;
  // Rain keeps the smoke away, a Well the rowdies, whatever the time.
  eventHost.elapsed = 200000;
  eventHost.rain = true;
  Lot(kModelWell);
  CPlot& house = Lot(kModelBungalow);
  // Old enough for an event, so that only the rain or the Well can hold one back.
  house.m_dwStateTime = 100000;
  house.m_House.m_dwOwnedTime = 100000;
  for (int t : {CGameEventMgr::kRowdy, CGameEventMgr::kSmoke}) {
    SetCountdowns(100000);
    events.GetTimer(t).m_dwCountdown = 1;
    events.Update();
    // 1024 is the retry time of a failed attempt.
    EXPECT_EQ(Countdown(t), 1024u) << t;
    EXPECT_EQ(house.m_nState, kPlotNormal) << t;
  }
  eventHost.rain = false;
  // The same house and the same countdown as before: with the rain gone the attempt succeeds, so
  // it was the rain that stopped it.
  events.GetTimer(CGameEventMgr::kSmoke).m_dwCountdown = 1;
  events.Update();
  EXPECT_EQ(house.m_nState, 20);  // smoking
}

TEST_F(EventTest, NothingRunsOutsidePlayOrNearTheRentCollection) {
  ASSERT_TRUE(events.Reset(QuietLevel()));
  SetCountdowns(20000);
  // In this state, and once the goals are complete, Update returns false. The freeze before the
  // rent is different: Update still returns true and only the countdowns stop.
  play.sub = kPlaySubGoalsMet;
  EXPECT_FALSE(events.Update());
  play.sub = kPlaySubPlaying;
  eventHost.goalsComplete = true;
  EXPECT_FALSE(events.Update());
  eventHost.goalsComplete = false;
  // The last 4000 ms of the income cycle freeze every timer.
  g_PlayerRes.m_IncomeJob.Start(0, 10000);
  // 10000 - 6001 leaves 3999 ms, inside the frozen stretch. At 6000 exactly 4000 ms are left, and
  // the timers run again.
  g_PlayerRes.m_IncomeJob.m_dwElapsed = 6001;
  EXPECT_TRUE(events.Update());
  EXPECT_EQ(Countdown(CGameEventMgr::kOffer), 20000u);
  g_PlayerRes.m_IncomeJob.m_dwElapsed = 6000;
  EXPECT_TRUE(events.Update());
  EXPECT_EQ(Countdown(CGameEventMgr::kOffer), 19990u);
}

TEST_F(EventTest, AFiringHoldsTheOtherTimersSoOneEventComesAFrame) {
  ASSERT_TRUE(events.Reset(QuietLevel()));
  Lot(kModelApothecary);
  SetCountdowns(1);
  // Not due in this frame, so the mail does not fire itself and shows how far it is raised.
  events.GetTimer(CGameEventMgr::kMail).m_dwCountdown = 100;
  // Illness fires (the Apothecary keeps everyone well); the offer before it finds nothing for sale.
  events.Update();
  EXPECT_EQ(events.GetTimer(CGameEventMgr::kIllness).m_dwLastFired, g_dwGameClock);
  // The time set after a firing, although nobody fell ill; a failed attempt would show 1024.
  EXPECT_EQ(Countdown(CGameEventMgr::kIllness), 60000u);
  // Raised after the illness, then counted down in the same frame.
  EXPECT_EQ(Countdown(CGameEventMgr::kHarvest), 2990u);
  EXPECT_EQ(Countdown(CGameEventMgr::kMail), 1400u);     // the mail waits less
  for (int t : {CGameEventMgr::kRowdy, CGameEventMgr::kSmoke, CGameEventMgr::kSpareB})
    EXPECT_EQ(Countdown(t), 40000u) << t;
  EXPECT_EQ(g_PlayerRes.m_nSickWorkers + g_PlayerRes.m_nSickFarmers, 0);
  // Raising never shortens.
  events.DelayAll(100);
  // Raising keeps the larger of the two times, so 60000 is not replaced by a smaller one.
  EXPECT_EQ(Countdown(CGameEventMgr::kIllness), 60000u);
}

TEST_F(EventTest, IllnessCountsAsFiredEvenWithNobodyFree) {
  ASSERT_TRUE(events.Reset(QuietLevel()));
  // With no one to fall ill the event still counts and redraws, but no tab flashes.
  g_PlayerRes.m_nWorkers = g_PlayerRes.m_nFarmers = 0;
  SetCountdowns(100000);
  events.GetTimer(CGameEventMgr::kIllness).m_dwCountdown = 1;
  const int redraws = play.redraws;
  events.Update();
  EXPECT_EQ(Countdown(CGameEventMgr::kIllness), 60000u);
  EXPECT_GT(play.redraws, redraws);
  EXPECT_TRUE(play.flashedTabs.empty());
  // With free workers the draw picks workers (d < w) and up to two fall ill; tab 2 flashes.
  g_PlayerRes.m_nWorkers = 5;
  g_PlayerRes.m_nFarmers = 3;
  // The first draw picks the group and the second gives the number: 0 is below the 5 workers, so 2
  // workers fall ill.
  g_draws = {0, 2};
  EXPECT_TRUE(events.ForceIllness());
  EXPECT_EQ(g_PlayerRes.m_nSickWorkers, 2);
  EXPECT_EQ(play.flashedTabs, std::vector<int>{2});
  // d at or past w gives the farmers.
  g_draws = {5, 3};
  EXPECT_TRUE(events.ForceIllness());
  EXPECT_EQ(g_PlayerRes.m_nSickFarmers, 3);
  // A running healing purchase protects from the timed event.
  g_PlayerRes.m_HealWorkersJob.Start(1, 10000);
  events.GetTimer(CGameEventMgr::kIllness).m_dwCountdown = 1;
  events.Update();
  // The retry time, not the 60000 of a firing: the timed illness was turned away.
  EXPECT_EQ(Countdown(CGameEventMgr::kIllness), 1024u);
}

TEST_F(EventTest, PrivateOfferPriceFallsWithCompetitionDownToSixtyPercent) {
  CPlot& target = ForSale(kModelBungalow, 0);
  const int value = target.m_House.GetValue(0);
  // Keeps the offers below from rounding to nothing: 60 percent of 1001 is 600, which still rounds
  // down to 500.
  ASSERT_GT(value, 1000);
  // Whole-number division rounds down to a step of 500, so a value of 12300 gives 12000. At 80
  // percent it would be 9840, and so 9500.
  EXPECT_EQ(events.GetPrivatePartyOffer(&target), value / 500 * 500);
  ForSale(kModelBungalow, 0);
  ForSale(kModelTownhome, 0);
  ForSale(kModelTownhome, 0);
  // One other of the model (-10) and two others (-5 each).
  EXPECT_EQ(events.GetPrivatePartyOffer(&target), value * 80 / 100 / 500 * 500);
  g_PlotMgr.Reset();
  CPlot& again = ForSale(kModelBungalow, 0);
  // Eight rivals of the same model would take off 80 percent, but the price stops at 60.
  for (int i = 0; i < 8; ++i) ForSale(kModelBungalow, 0);
  EXPECT_EQ(events.GetPrivatePartyOffer(&again), value * 60 / 100 / 500 * 500);
  EXPECT_EQ(events.GetPrivatePartyOffer(nullptr), 0);
}

TEST_F(EventTest, TownSalesAskWhatThePlayerCouldPay) {
  ASSERT_TRUE(events.Reset(QuietLevel()));
  CPlot& lot = Lot(kModelTownhome, kOwnerTown);
  // Makes the order known, so that the sale looks at the lot placed here.
  PlainSaleOrder();
  lot.m_dwStateTime = 0;
  const int value = lot.m_House.GetValue(0);
  struct Case {
    int state;
    int prime;
    int money;
    bool sold;
  } cases[] = {
      {kPlotNormal, 0, static_cast<int>(value * 0.75) - 1, false},
      {kPlotNormal, 0, static_cast<int>(value * 0.75), true},
      // The run-down factor is the single-precision 0.45.
      {kPlotRundown, 0, static_cast<int>(value * 0.44999998807907104) - 1, false},
      {kPlotRundown, 0, static_cast<int>(value * 0.44999998807907104), true},
      {kPlotNormal, 1, 0, true},
  };
  // The rows come in pairs around the limit: one unit of money too little, then just enough. For a
  // run-down house worth 10000 the limit is 4499, where an exact 0.45 would give 4500. A lot with
  // m_nPrime set goes on sale even when the player has nothing.
  for (const Case& c : cases) {
    lot.m_nState = c.state;
    lot.m_nPrime = c.prime;
    g_PlayerRes.m_nMoney = c.money;
    // Starts the event state afresh, so a row does not depend on the sale before it.
    events.Reset(QuietLevel());
    EXPECT_EQ(events.ForceSale(), c.sold) << c.state << " " << c.prime << " " << c.money;
    EXPECT_EQ(lot.m_nState, c.sold ? kPlotForSale : c.state);
  }
  // A town building of the same kind already for sale keeps the next one back.
  CPlot& twin = Lot(kModelTownhome, kOwnerTown);
  // Done again because the order must now cover two lots.
  PlainSaleOrder();
  lot.m_nState = kPlotForSale;
  // More than enough, so a shortage of money cannot be the reason for the refusal.
  g_PlayerRes.m_nMoney = 10000000;
  events.Reset(QuietLevel());
  EXPECT_FALSE(events.ForceSale());
  EXPECT_EQ(twin.m_nState, kPlotNormal);
}

TEST_F(EventTest, SaleOrderIsFixedBySeedAndLeavesTheSharedGeneratorAlone) {
  int32_t a[24], b[24], c[24];
  fenplat::SeedRand(99);
  // The first number after seed 99. Drawing it again after MakeSaleOrder shows that the call took
  // nothing from the shared generator.
  const int before = fenplat::Rand();
  fenplat::SeedRand(99);
  MakeSaleOrder(5, 12, a);
  EXPECT_EQ(fenplat::Rand(), before);
  MakeSaleOrder(5, 12, b);
  MakeSaleOrder(6, 12, c);
  EXPECT_TRUE(std::equal(a, a + 24, b));
  // Compares only the 12 places in use; the rest are zero for any seed and would tell nothing.
  EXPECT_FALSE(std::equal(a, a + 12, c));
  std::vector<int> seen(a, a + 12);
  // Sorted, the entries must read 0 to 11, so each lot comes up exactly once.
  std::sort(seen.begin(), seen.end());
  for (int i = 0; i < 12; ++i) EXPECT_EQ(seen[i], i);
  for (int i = 12; i < 24; ++i) EXPECT_EQ(a[i], 0);
}

TEST_F(EventTest, MailComesToAnIdleRentalHouseButNeverTheSelectedOne) {
  ASSERT_TRUE(events.Reset(QuietLevel(10)));
  Lot(kModelChanceOffice);
  CPlot& house = Lot(kModelBungalow);
  CPlot& selected = Lot(kModelBungalow);
  // Both houses are equally old, so the selection is the only difference between them.
  house.m_dwStateTime = selected.m_dwStateTime = 20000;
  g_PlotMgr.Select(&selected);
  ASSERT_NE(mail.Add("A letter", 100, 1, 20, 0, true), nullptr);
  SetCountdowns(100000);
  events.GetTimer(CGameEventMgr::kMail).m_dwCountdown = 1;
  events.Update();
  EXPECT_EQ(house.m_nState, kPlotChanceMail);
  EXPECT_EQ(selected.m_nState, kPlotNormal);
  // The time set after a letter has been delivered.
  EXPECT_EQ(Countdown(CGameEventMgr::kMail), 120000u);
}

TEST_F(EventTest, ALetterWhoseGoalIsMetIsSentSoonerInItsKind) {
  mailtest::GoalWorld world;
  ASSERT_TRUE(events.Reset(QuietLevel(10)));
  Lot(kModelChanceOffice);
  CPlot& house = Lot(kModelBungalow);
  house.m_dwStateTime = 7000;  // past the 6 s a waiting letter asks, short of the usual 10 s
  mail.Add("random chance", 1, 1, 20, 0, true);
  // Add returns the letter, so its goal can be set at once. The goal asks for 1000, and the 5000
  // set below meets it.
  mail.Add("well done", 1, 1, 20, 0, false)->SetTriggerGoal(mailtest::MoneyGoal(1000));
  world.town.nMoney = 5000;
  SetCountdowns(100000);
  // The waiting letter pulls the mail timer forward to 20 s.
  events.Update();
  EXPECT_EQ(Countdown(CGameEventMgr::kMail), 20000u - 10u);
  events.GetTimer(CGameEventMgr::kMail).m_dwCountdown = 1;
  events.Update();
  // The state shows which letter came: one added with true as its last argument arrives as
  // kPlotChanceMail, as in the test above, so this is the letter with the goal.
  EXPECT_EQ(house.m_nState, kPlotCommunityChest);
}

TEST_F(EventTest, SaveRecordRoundTripsAndRefusesShortBuffers) {
  ASSERT_TRUE(events.Reset(QuietLevel()));
  for (int i = 0; i < CGameEventMgr::kTimers; ++i) {
    // Different values in each timer, so that fields mixed up in saving would be noticed.
    events.GetTimer(i).m_dwLastFired = 1000u + i;
    events.GetTimer(i).m_dwCountdown = 70000u + i;
  }
  uint8_t buf[CGameEventMgr::kSaveSize + 8] = {};
  uint8_t* end = events.Save(buf, buf + sizeof buf);
  // The returned pointer marks the end of the record, not of the buffer, which is 8 bytes longer.
  ASSERT_EQ(end, buf + CGameEventMgr::kSaveSize);
  EXPECT_EQ(events.Save(buf, buf + CGameEventMgr::kSaveSize - 1), nullptr);
  EXPECT_EQ(events.Save(nullptr, buf + sizeof buf), nullptr);
  // Words 2 and 3 are the sale timer's, then its cursor and 24 order entries.
  EXPECT_EQ(buf[2 * 4], 1001 & 0xFF);
  CGameEventMgr loaded;
  EXPECT_EQ(loaded.Load(buf, buf + CGameEventMgr::kSaveSize - 1), nullptr);
  ASSERT_EQ(loaded.Load(buf, end), end);
  // Saving the loaded copy again compares the whole record without naming its fields.
  uint8_t again[CGameEventMgr::kSaveSize] = {};
  loaded.Save(again, again + sizeof again);
  EXPECT_TRUE(std::equal(buf, buf + CGameEventMgr::kSaveSize, again));
}

TEST_F(EventTest, ABadSavedCursorOrOrderEntryPicksNothing) {
  CPlot& lot = Lot(kModelTownhome, kOwnerTown);
  PlainSaleOrder();
  // Plenty of money, so only the damaged record can stop the sale.
  g_PlayerRes.m_nMoney = 10000000;
  ASSERT_TRUE(events.Reset(QuietLevel()));
  uint8_t buf[CGameEventMgr::kSaveSize] = {};
  events.Save(buf, buf + sizeof buf);
  // Cursor 77 restarts at 0; the order entry 50 names no lot of this town.
  buf[16] = 77;
  // The cursor is word 4, at byte 16, and the first order entry is word 5, at byte 20.
  buf[20] = 50;
  ASSERT_NE(events.Load(buf, buf + sizeof buf), nullptr);
  EXPECT_FALSE(events.ForceSale());
  EXPECT_EQ(lot.m_nState, kPlotNormal);
  EXPECT_EQ(events.GetSaleTimer().m_nCursor, 0);
  // Entry 0 names the one lot of this town. The cursor is still 77 in the record, so this sale
  // also shows that the restart at 0 reads the first entry.
  buf[20] = 0;
  ASSERT_NE(events.Load(buf, buf + sizeof buf), nullptr);
  EXPECT_TRUE(events.ForceSale());
  EXPECT_EQ(lot.m_nState, kPlotForSale);
}

// Owner 0 is the private party. Another owner, or a null buffer, gives false.
TEST(PrivatePartyOwner, NamesOnlyThePrivateParty) {
  char sz[64];
  EXPECT_TRUE(FormatPrivatePartyOwner(sz, sizeof sz, 0));
  EXPECT_STREQ(sz, "A private party");
  EXPECT_FALSE(FormatPrivatePartyOwner(sz, sizeof sz, 1));
  EXPECT_FALSE(FormatPrivatePartyOwner(nullptr, 8, 0));
}

}  // namespace
