// The title's town as a model (no engine: no sprites, sounds or pictures) and the title's routing.
#include "screens/title/titletown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "game/profile/user.h"
#include "game/core/buildsettings.h"
#include "game/core/gamestatemgr.h"
#include "game/profile/options.h"
#include "screens/title/titlestate.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winmsg.h"
#include "screens/scores/tellfriend.h"
#include "tests/game/core/testwindow.h"

namespace {

// The info file of a text; each call replaces the last one.
const CFenInfo& Info(const std::string& text) {
  // The static pointer keeps the newest CFenInfo alive after the return, so the reference holds
  // only until the next call of Info. A test must finish with one result before it asks for
  // another. On the first call the delete gets null, which does nothing.
  static CFenInfo* s_pInfo = nullptr;
  delete s_pInfo;
  s_pInfo = new CFenInfo;
  // EXPECT_TRUE and not ASSERT_TRUE, because a fatal assertion returns without a value and so
  // needs a void function. A failed load is recorded and the object is still returned.
  EXPECT_TRUE(s_pInfo->Load(text.data(), static_cast<int>(text.size()), nullptr));
  return *s_pInfo;
}

// Three lots; the second has no position and is skipped; one path point lacks its y.
const char* const kPlots =
    "[Plots]\nNumPlots=4\n"
    "[Plot 1]\nxMap=100\nyMap=200\nxPath1=10\nyPath1=20\nxPath2=30\nyPath2=0\n"
    "[Plot 2]\nxMap=0\nyMap=300\n"
    "[Plot 3]\nxMap=300\nyMap=200\n"
    "[Plot 4]\nxMap=500\nyMap=200\n";

// The town under test is the global g_TitleTown, so a change made by one test would reach the
// next. Clearing before and after each test, and loading the same lots each time, keeps the tests
// independent of their order.
class TitleTown : public ::testing::Test {
 protected:
  void SetUp() override {
    town.Clear();
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can rely on
    // the lots being there.
    ASSERT_TRUE(town.ReadPlots(Info(kPlots)));
  }
  void TearDown() override { town.Clear(); }
  CTitleTown& town = g_TitleTown;
};

TEST_F(TitleTown, LotsWithoutAPlaceAreSkippedAndPathsEndAtTheLot) {
  ASSERT_EQ(town.GetCount(), 3);
  const CTitlePlot* lot = town.GetPlot(0);
  ASSERT_NE(lot, nullptr);
  // (30, 0) is dropped; the truck's last point is 40 pixels below the lot.
  ASSERT_EQ(lot->m_nPathCount, 2);
  EXPECT_EQ(lot->m_anPath[0][0], 10);
  // The last point comes from the lot itself: x is xMap 100, y is yMap 200 plus 40, so 240.
  EXPECT_EQ(lot->m_anPath[1][0], 100);
  EXPECT_EQ(lot->m_anPath[1][1], 240);
  // Skipped lots leave no gap. Index 1 is the section [Plot 3], so an index is not the section's
  // number less one.
  EXPECT_EQ(town.GetPlot(1)->m_nX, 300);
}

TEST_F(TitleTown, ALayoutWithMoreBuildingsThanLotsGivesTheSurplusToNoLot) {
  // This asks for two houses of model 1 for the player and five of model 8 for the town, seven in
  // all for three lots. The player's two are placed, the town gets the one lot left, and its other
  // four are dropped.
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel1=2\n[Game Plots]\nHouseModel8=5\n")));
  int players = 0, rentals = 0, town8 = 0;
  for (int i = 0; i < town.GetCount(); ++i) {
    const CTitleHouse& h = town.GetPlot(i)->m_House;
    // A comparison adds 0 or 1, so each sum counts the lots that match.
    players += h.m_nOwner == 1;
    rentals += h.m_nModel == 1;
    town8 += h.m_nModel == 8 && h.m_nOwner == 0;
  }
  EXPECT_EQ(players, 2);
  EXPECT_EQ(rentals, 2);
  EXPECT_EQ(town8, 1);
  EXPECT_EQ(town.CountEmptyLots(), 0);
}

TEST_F(TitleTown, PicksOnlyLotsThatMatchAndNullWhenNoneDoes) {
  // The player gets one empty lot (model 0) and one house of model 1. The third lot stays with the
  // town, so each question below has at most one right answer.
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel0=1\nHouseModel1=1\n")));
  // The arguments after the state are the owner (1 the player, 0 the town) and the model.
  CTitlePlot* empty = town.PickPlot(kTitleLotNormal, 1, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->m_House.m_nModel, 0);
  // PickBuiltPlot takes no model but must pass over the player's empty lot.
  CTitlePlot* built = town.PickBuiltPlot(kTitleLotNormal, 1);
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->m_House.m_nModel, 1);
  // The player does own a house of model 1, but it is in the normal state, so the state alone
  // rules it out.
  EXPECT_EQ(town.PickPlot(kTitleLotForSale, 1, 1), nullptr);
  EXPECT_EQ(town.PickBuiltPlot(kTitleLotNormal, 0), nullptr);  // the town's lot is empty
}

TEST_F(TitleTown, JobsRefuseBusyLotsTheTownsHousesAndTheWrongKindOfLot) {
  // The three lots become the player's empty lot, the player's house and the town's house, one for
  // each ground of refusal.
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel0=1\nHouseModel1=1\n[Game Plots]\nHouseModel1=1\n")));
  CTitlePlot* empty = town.PickPlot(kTitleLotNormal, 1, 0);
  CTitlePlot* rental = town.PickPlot(kTitleLotNormal, 1, 1);
  CTitlePlot* theirs = town.PickPlot(kTitleLotNormal, 0, 1);
  ASSERT_TRUE(empty && rental && theirs);
  // Tearing down and landscaping need a house, and this lot has none.
  EXPECT_FALSE(empty->StartDemolish());
  EXPECT_FALSE(empty->StartLandscape());
  // Building needs an empty lot, and this one already has a house.
  EXPECT_FALSE(rental->StartConstruct(2));
  // There is a house here, but its owner is 0.
  EXPECT_FALSE(theirs->StartDemolish());
  // The two refusals above must leave the lot as it was, or this start would fail too.
  EXPECT_TRUE(empty->StartConstruct(2));
  EXPECT_EQ(empty->m_nState, kTitleLotConstructing);
  EXPECT_FALSE(empty->StartConstruct(3));
  EXPECT_TRUE(rental->StartLandscape());
  // Demolition would suit this house; it is the running landscaping that blocks it.
  EXPECT_FALSE(rental->StartDemolish());
}

TEST_F(TitleTown, AConstructionStartsWithTheTruckAndBuildsTheModel) {
  // Three empty lots for the player fill the town, so lot 0 is sure to be one of them.
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel0=3\n")));
  CTitlePlot* lot = town.GetPlot(0);
  ASSERT_TRUE(lot->StartConstruct(5));
  lot->Tick(10000, 1);
  EXPECT_EQ(lot->m_Job.m_nElapsed, 0u) << "no progress before the worker arrives";
  lot->OnTruckArrived();
  // Stopping one short of the duration and then adding 1 pins the end exactly: the job finishes
  // when the elapsed time reaches the duration, not a tick later.
  lot->Tick(lot->m_Job.m_nDuration - 1, 1);
  EXPECT_TRUE(lot->m_Job.IsSet());
  lot->Tick(1, 1);
  EXPECT_FALSE(lot->m_Job.IsSet());
  EXPECT_EQ(lot->m_House.m_nModel, 5);
  EXPECT_EQ(lot->m_House.m_nOwner, 1);
  EXPECT_EQ(lot->m_nState, kTitleLotNormal);
}

TEST_F(TitleTown, HeldSpaceMakesJobsRunEightTimesAsFast) {
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel1=1\n")));
  CTitlePlot* lot = town.PickPlot(kTitleLotNormal, 1, 1);
  ASSERT_TRUE(lot && lot->StartDemolish());
  lot->OnTruckArrived();
  // The duration is copied first because the job is no longer set once Tick has finished it.
  const uint32_t nDuration = lot->m_Job.m_nDuration;
  // The division rounds up so that eight times the tick covers the whole duration. With 6001, 6008
  // / 8 is 751 and 751 * 8 is 6008; plain division gives 750, which reaches only 6000 and leaves
  // the job running.
  lot->Tick((nDuration + 7) / 8, 8);
  EXPECT_FALSE(lot->m_Job.IsSet());
  EXPECT_EQ(lot->m_House.m_nModel, 0) << "a demolished house leaves an empty lot";
}

TEST_F(TitleTown, AHouseForSaleReturnsToNormalAfterTenSeconds) {
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel1=1\n")));
  CTitlePlot* lot = town.PickPlot(kTitleLotNormal, 1, 1);
  ASSERT_TRUE(lot->SetState(kTitleLotForSale));
  // The limit itself still counts as for sale: 10000 keeps the state and 10001 ends it. Jobs
  // differ, as they end on reaching their duration.
  lot->Tick(10000, 1);
  EXPECT_EQ(lot->m_nState, kTitleLotForSale);
  lot->Tick(1, 1);
  EXPECT_EQ(lot->m_nState, kTitleLotNormal);
  EXPECT_FALSE(lot->Sell()) << "only a house for sale is sold";
}

TEST_F(TitleTown, TheDemolitionSoundStaysWhileAnotherLotStillDemolishes) {
  ASSERT_TRUE(town.ReadModels(Info("[Player Plots]\nHouseModel1=2\n")));
  CTitlePlot* a = town.PickPlot(kTitleLotNormal, 1, 1);
  ASSERT_TRUE(a && a->StartDemolish());
  // The same question must now give another lot, because the first one left the normal state when
  // its demolition started.
  CTitlePlot* b = town.PickPlot(kTitleLotNormal, 1, 1);
  ASSERT_TRUE(b && b != a && b->StartDemolish());
  a->OnTruckArrived();
  b->OnTruckArrived();
  EXPECT_TRUE(town.IsJobRunning(kTitleJobDemolish, a));
  // Each lot is ticked by itself, so finishing this job leaves the other at no progress.
  a->Tick(a->m_Job.m_nDuration, 1);
  EXPECT_TRUE(town.IsJobRunning(kTitleJobDemolish, nullptr)) << "b still runs";
  b->Tick(b->m_Job.m_nDuration, 1);
  EXPECT_FALSE(town.IsJobRunning(kTitleJobDemolish, nullptr));
  EXPECT_STREQ(TitleJobSound(kTitleJobDemolish), "GAME_HOUSE_DEMOLISH");
  // Landscaping has no sound name, so the pointer itself is compared with null.
  EXPECT_EQ(TitleJobSound(kTitleJobLandscape), nullptr);
}

TEST(TitleTimer, PercentRoundsAndAFastJobTakesHalfTheTime) {
  CTitleTimer t;
  // Start refuses -1 as its first argument and 0 as its second.
  EXPECT_FALSE(t.Start(-1, 3, 0, 6000, 1, false));
  EXPECT_FALSE(t.Start(0, 0, 0, 6000, 1, false));
  // The last argument halves the time, 6000 to 3000. The Start at the end of the test passes false
  // and keeps its 5000.
  ASSERT_TRUE(t.Start(0, 3, 7, 6000, 1, true));
  EXPECT_EQ(t.m_nDuration, 3000u);
  EXPECT_EQ(t.Percent(), 0);
  struct Case {
    uint32_t elapsed;
    int percent;
  };
  // With a duration of 3000 one percent is 30, and halves round up: 14 is 0.47 and gives 0, 15 is
  // 0.5 and gives 1, 2984 gives 99 and 2985 gives 100. Past the end, 9000 stays at 100.
  for (const Case& c : {Case{14, 0}, Case{15, 1}, Case{1499, 50}, Case{2984, 99}, Case{2985, 100}, Case{3000, 100},
                        Case{9000, 100}}) {
    t.m_nElapsed = c.elapsed;
    EXPECT_EQ(t.Percent(), c.percent) << c.elapsed;
  }
  ASSERT_TRUE(t.Start(0, 4, 0, 5000, 1, false));
  EXPECT_EQ(t.m_nDuration, 5000u);
}

TEST(TitleHouse, SetChecksLotModelAndOwner) {
  CTitleHouse h;
  EXPECT_FALSE(h.Set(-1, 1, 1));
  // Model 45 is refused here and 44 is accepted below, which fixes the upper end of the range.
  // Owners are 0 or 1, so 2 is refused as well.
  EXPECT_FALSE(h.Set(0, 45, 1));
  EXPECT_FALSE(h.Set(0, 1, 2));
  // The flag is set by hand so that the check below proves a successful Set clears it.
  h.m_bLandscaped = true;
  EXPECT_TRUE(h.Set(2, 44, 0));
  EXPECT_FALSE(h.m_bLandscaped);
  EXPECT_EQ(h.m_nModel, 44);
}

TEST(TitleRouting, PlayCareerGoesToTheGlobeOnlyForAFreshProfile) {
  CUser user;
  user.Init("Ada");
  EXPECT_EQ(TitleCareerTarget(user, false), kStateGlobe);
  // The second argument sends even a fresh profile to the mode screen.
  EXPECT_EQ(TitleCareerTarget(user, true), kStateMode);
  // One level with status 2 is enough for the profile to count as no longer fresh.
  user.SetLevelStatus(2, 1, 2);
  EXPECT_EQ(TitleCareerTarget(user, false), kStateMode);
}

TEST(TitleRouting, EndlessOpensWithTheThirdCareerLevelOnly) {
  CUser user;
  user.Init("Ada");
  user.SetLevelStatus(2, 1, 3);
  // Statuses on levels 1 and 2 do not open endless mode, whatever their value here; a 2 on level 3
  // does.
  user.SetLevelStatus(2, 2, 2);
  EXPECT_FALSE(TitleEndlessUnlocked(user)) << "career level 1 passed is not enough";
  user.SetLevelStatus(2, 3, 2);
  EXPECT_TRUE(TitleEndlessUnlocked(user));
}

TEST(TitleCommands, OnlyEveryThirdRestartKeyRestartsTheTitle) {
  CTitleState title;
  // Both values are static and outlive any one CTitleState, so they are set here and not taken
  // from whatever ran before.
  CTitleState::s_nRestartCount = 0;
  CTitleState::s_bMusicStarted = true;
  // The command is reported as handled on each press, even when nothing restarts. The count runs
  // 1, 2 and then back to 0.
  EXPECT_TRUE(title.OnCommand(0, kCmdTitleRestart, 0));
  EXPECT_TRUE(title.OnCommand(0, kCmdTitleRestart, 0));
  EXPECT_EQ(title.GetRestartCount(), 2);
  EXPECT_TRUE(CTitleState::s_bMusicStarted) << "one or two presses do nothing";
  EXPECT_TRUE(title.OnCommand(0, kCmdTitleRestart, 0));
  EXPECT_EQ(title.GetRestartCount(), 0);
  EXPECT_FALSE(CTitleState::s_bMusicStarted) << "the third restarts the title and its music";
  EXPECT_FALSE(title.OnCommand(0, 40002, 0)) << "the exit button is the game manager's";
}

TEST(TitleCommands, TellAFriendResultsComeBackAsTheirBoxes) {
  // Messages left in the queue by an earlier test would be counted as results here.
  fenplat::ResetMessageQueue();
  g_hMainWnd = gametest::OpenTestWindow("TitleTellClass");
  // Empties the queue and returns the command ids found, leaving out redraws. Since messages are
  // removed as they are read, each call reports only what was posted since the last one.
  auto posted = [] {
    std::vector<WPARAM> v;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_COMMAND && m.wParam != kCmdRedraw) v.push_back(m.wParam);
    return v;
  };
  struct Row {
    int nTold;
    bool bCancelled;
    // Friends told give the done box, none told without a cancel gives the error box, and a cancel
    // posts nothing.
    std::vector<WPARAM> want;
  } rows[] = {{3, false, {kCmdTitleTellFriendDone}}, {0, false, {kCmdTitleTellFriendCommError}}, {0, true, {}}};
  CTitleState title;
  for (const Row& r : rows) {
    g_TellFriend.nTold = r.nTold;
    g_TellFriend.bCancelled = r.bCancelled;
    EXPECT_TRUE(title.OnResume(kStateWorkingTellAFriend));
    EXPECT_EQ(posted(), r.want) << r.nTold << " " << r.bCancelled;
  }
  // A form with bad values shows its box; accepted values went on to the working box already.
  g_TellFriend.bInvalid = true;
  EXPECT_TRUE(title.OnCommand(0, kCmdTitleTellFriendSent, 0));
  EXPECT_EQ(posted(), std::vector<WPARAM>{kCmdTitleTellFriendBadValues});
  g_TellFriend.bInvalid = false;
  EXPECT_TRUE(title.OnCommand(0, kCmdTitleTellFriendSent, 0));
  EXPECT_TRUE(posted().empty());
  g_TellFriend = CTellFriendRecord();
  // The handle is still needed to close the window, so it is set to null only afterwards.
  gametest::CloseTestWindow(g_hMainWnd, "TitleTellClass");
  g_hMainWnd = nullptr;
  fenplat::ResetMessageQueue();
}

TEST(TitleEmailOffer, RunsOncePerRunAndNeverOnceAnAddressWasPosted) {
  const bool bCapture = g_Build.bDoEmailCapture;
  g_Build.bDoEmailCapture = true;
  g_szEmail[0] = 0;
  struct Case {
    bool posted;
    bool dialogAfterFirst;
  };
  for (const Case& c : {Case{true, false}, Case{false, true}}) {
    // This static flag is what carries the offer's state from one title object to the next.
    // Resetting it per case stands for a new run; it is left alone between the two entries below,
    // as that is what is tested.
    CTitleState::s_bEmailOfferDone = false;
    g_bEmailPosted = c.posted;
    g_bDidEmailDlg = false;
    CTitleState title;
    title.Init(kStateTitle, 0, 0, 0);
    EXPECT_EQ(g_bDidEmailDlg, c.dialogAfterFirst) << c.posted;
    title.Term();
    // Cleared so that a second offer would show as true again.
    g_bDidEmailDlg = false;
    CTitleState again;
    again.Init(kStateTitle, 0, 0, 0);
    EXPECT_FALSE(g_bDidEmailDlg) << "a second entry in the same run offers nothing";
    again.Term();
  }
  // The build settings are global, so the flag goes back to what it was for later tests.
  g_Build.bDoEmailCapture = bCapture;
  g_bEmailPosted = false;
}

}  // namespace
