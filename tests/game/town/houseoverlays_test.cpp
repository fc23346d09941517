// The house behaviours over a lot, stepped by the game clock: job meters, state icons, workers and
// the number of bought parts.
#include <gtest/gtest.h>

#include <string>

#include "engine/kiln/imageset.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/housesprites.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/town/townsprites.h"

namespace {

// Adds helpers that hang one behaviour sprite on the base fixture's lot. The tests then edit the
// lot's fields directly and step the clock, so what they observe is how the sprite's logic reads
// the lot.
class HouseOverlaysTest : public TownSpriteTest {
 protected:
  // Both ends are included, so 1 to 2 makes two blank frames. A failed ASSERT in a void helper
  // leaves the helper but not the test that called it.
  void Frames(const char* set, int first, int last) {
    for (int f = first; f <= last; ++f)
      ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(8, 8, set, f, true), nullptr) << set;
  }
  // The lot index goes into the logic's words before the first Step, because that is how the
  // behaviour finds its lot. A function that returns a value cannot use ASSERT, hence the EXPECT
  // followed by a null check.
  CSprite* Make(int group, const char* logic, int x, int y) {
    CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(group, x, y, 100, logic, 0);
    EXPECT_NE(p, nullptr) << logic;
    if (p) p->GetLogic()->m_anWords[kHouseWordPlot] = lot_->m_nIndex;
    return p;
  }
  // A sprite marked kSprRemove can still be linked in the list, so it is passed over. The result
  // is null when no live sprite has the group.
  CSprite* FirstOf(int group) {
    for (CSprite* p = engine_->GetSpriteMgr()->GetHead(); p; p = p->m_pNext)
      if (p->GetId() == group && !p->HasFlags(kSprRemove)) return p;
    return nullptr;
  }
  static bool Hidden(const CSprite* p) { return (p->m_dwDrawFlags & kDrawHidden) != 0; }
  // With a duration of 10000, one percent is 100 units: 30 percent gives 3000 elapsed. Other job
  // fields keep their values, so a test that needs an argument sets it after this call.
  void RunJob(int type, int percent) {
    lot_->m_Job.m_nType = type;
    lot_->m_Job.m_bActive = true;
    lot_->m_Job.m_dwDuration = 10000;
    lot_->m_Job.m_dwElapsed = static_cast<uint32_t>(percent * 100);
  }
};

TEST_F(HouseOverlaysTest, MeterShowsForARunningJobStaysBelowTheTopAndItsBarFillsFromTheLeft) {
  Frames("GAME_HOUSES_METERS_REPAIR", 1, 2);
  // At anchor 20 the meter is held at a lowest y, 45 in mode 0 and 25 in mode 1. Anchor 400 is far
  // enough down for the offset from the building's height to apply.
  const struct {
    int mode, anchorY, wantY;
  } rows[] = {{0, 20, 45}, {1, 20, 25}, {0, 400, 400 - 55}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.anchorY);
    // Meter and bar of the previous row have to go first, or FirstOf could return the old bar
    // instead of the one belonging to this row's meter.
    RemoveSpriteGroup(5502, true);
    RemoveSpriteGroup(kJobBarGroup, true);
    g_nGameMode = r.mode;
    lot_->m_Job.Reset();
    CSprite* meter = Make(5502, "HouseJobLogic", 300, r.anchorY);
    // One step without a job is enough for the meter's logic to create its bar, while the meter
    // itself stays hidden.
    Step(10);
    CSprite* bar = FirstOf(kJobBarGroup);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(Hidden(meter));
    RunJob(1, 30);
    // The short step lets the logic notice the job and the long one carries the fade-in through.
    Step(10);
    Step(250);
    ASSERT_FALSE(Hidden(meter));
    EXPECT_EQ(meter->GetFrameIndex(), 1);
    EXPECT_STREQ(meter->GetImageSet()->GetName(), "GAME_HOUSES_METERS_REPAIR");
    if (r.mode == 0 && r.anchorY == 400) {
      // The expected height comes from the box of model 3 rather than from a literal, so the test
      // still holds if that building's picture changes size. A box 155 high would put the meter at
      // 400 - 100 = 300.
      int w = 0, h = 0, off = 0;
      GetModelBox(3, &w, &h, &off);
      EXPECT_EQ(meter->m_nY, 400 - (h - 55));
    } else {
      EXPECT_EQ(meter->m_nY, r.wantY);
    }
    EXPECT_EQ(bar->GetFrameIndex(), 2);
    EXPECT_EQ(bar->m_nY, meter->m_nY + 8);
    // The bar starts 50 left of the meter's x and grows one pixel per percent: 250 + 30 = 280. The
    // 260 ms stepped above do not advance the job, since that would add 2 percent; the meter only
    // reads the elapsed time.
    EXPECT_EQ(bar->m_rcClip.right, 300 + 30 - 50);
  }
  // A payout cycle hides the meter at once; the job's end fades it out.
  CSprite* meter = FirstOf(5502);
  // The job stays active here and just its type changes, so the hiding comes from the type. One 10
  // ms step is too short for a fade, which shows that the meter goes at once.
  lot_->m_Job.m_nType = kJobPayout;
  Step(10);
  EXPECT_TRUE(Hidden(meter));
  // The meter has to be fully visible again before the job ends, otherwise there would be no
  // fade-out to measure.
  RunJob(1, 50);
  Step(10);
  Step(260);
  ASSERT_FALSE(Hidden(meter));
  lot_->m_Job.Reset();
  Step(10);
  // The fade takes about 250 ms, so 125 ms leaves the transparency near half of 255. The next 130
  // ms pass the end, and the meter is hidden.
  Step(125);
  EXPECT_FALSE(Hidden(meter));
  EXPECT_NEAR(meter->m_bTransparency, 128, 3);
  Step(130);
  EXPECT_TRUE(Hidden(meter));
}

TEST_F(HouseOverlaysTest, StateIconPopsSettlesAndSwapsWhenTheStateChanges) {
  for (const char* set : {"GAME_HOUSES_ICONS_BUYOFFER", "GAME_HOUSES_ICONS_FORSALE_BLUE", "GAME_HOUSES_ICONS_FORSALE_GOLD"})
    Frames(set, 1, 20);
  // One sprite serves the whole test. It starts hidden because the lot's state has no icon yet.
  CSprite* icon = Make(5503, "HouseStateLogic", 300, 200);
  Step(10);
  EXPECT_TRUE(Hidden(icon));
  lot_->m_nState = kPlotOffer;
  Step(10);  // binds the icon
  Step(10);  // starts its pop
  // The pop runs through 20 frames in about 300 ms, so halfway through it shows frame 10, give or
  // take one for rounding.
  Step(150);
  EXPECT_FALSE(Hidden(icon));
  EXPECT_STREQ(icon->GetImageSet()->GetName(), "GAME_HOUSES_ICONS_BUYOFFER");
  EXPECT_NEAR(icon->GetFrameIndex(), 10, 1);
  Step(150);  // frame 20, then settling
  Step(130);
  // After reaching frame 20 the icon runs back and rests on frame 12, not on its last frame.
  EXPECT_EQ(icon->GetFrameIndex(), 12);

  // A new state does not swap the picture at once. The old icon fades out over about 250 ms and is
  // hidden, and the step after that binds the new set.
  lot_->m_nState = kPlotForSale;
  Step(10);
  Step(125);
  EXPECT_NEAR(icon->m_bTransparency, 128, 3);
  Step(130);
  EXPECT_TRUE(Hidden(icon));
  Step(10);
  EXPECT_STREQ(icon->GetImageSet()->GetName(), "GAME_HOUSES_ICONS_FORSALE_BLUE");
  // A prime lot's sale shows the gold sign.
  lot_->m_nState = kPlotNormal;
  // 800 ms in the normal state give the blue sign time to leave. The prime flag is changed after
  // that, so the gold sign comes from a fresh choice of image set.
  for (int i = 0; i < 80; ++i) Step(10);
  lot_->m_nPrime = 1;
  lot_->m_nState = kPlotForSale;
  for (int i = 0; i < 3; ++i) Step(10);
  EXPECT_STREQ(icon->GetImageSet()->GetName(), "GAME_HOUSES_ICONS_FORSALE_GOLD");
}

TEST_F(HouseOverlaysTest, WorkersCountArrivedTrucksAndResponsesShowTheirVehicle) {
  // Frames start at 0 here because a count of no workers has a picture of its own.
  for (const char* set : {"GAME_HOUSES_ICONS_WORKERS", "GAME_HOUSES_ICONS_WORKERS_LIGHTNING", "GAME_HOUSES_ICONS_FARMERS"})
    Frames(set, 0, 8);
  Frames("GAME_HOUSES_ICONS_DRIVE", 1, 7);
  CSprite* w = Make(5504, "HouseWorkersLogic", 300, 200);
  // For crews the frame is the number of arrived trucks, and the fast flag picks the lightning
  // set. The utility truck shows frame 4 with one truck arrived, so there the frame stands for the
  // vehicle and not for a count. The inactive medic row falls back to the plain workers set at
  // frame 0.
  const struct {
    int job;
    bool active, fast;
    int arrived;
    const char* set;
    int frame;
  } rows[] = {
      {kJobRepair, true, false, 3, "GAME_HOUSES_ICONS_WORKERS", 3},
      {kJobRepair, true, true, 2, "GAME_HOUSES_ICONS_WORKERS_LIGHTNING", 2},
      {kJobHarvest, true, false, 1, "GAME_HOUSES_ICONS_FARMERS", 1},
      {kJobUtilityTruck, true, false, 1, "GAME_HOUSES_ICONS_DRIVE", 4},
      {kJobMedic, false, false, 0, "GAME_HOUSES_ICONS_WORKERS", 0},
  };
  // The same sprite goes through the rows in turn, so each row also checks that set and frame are
  // chosen anew from the job on a single step.
  for (const auto& r : rows) {
    lot_->m_Job.m_nType = r.job;
    lot_->m_Job.m_bActive = r.active;
    lot_->m_Job.m_bFast = r.fast;
    lot_->m_Job.m_nArrivedTrucks = r.arrived;
    Step(10);
    EXPECT_STREQ(w->GetImageSet()->GetName(), r.set) << r.job;
    EXPECT_EQ(w->GetFrameIndex(), r.frame) << r.job;
  }
  // The icon sits 50 right of and 62 below the point it was created at, (300, 200).
  EXPECT_EQ(w->m_nX, 350);
  EXPECT_EQ(w->m_nY, 262);
}

TEST_F(HouseOverlaysTest, UpgradeCountFollowsBoughtPartsAndHidesDuringADemolition) {
  Frames("GAME_HOUSES_ICONS_UPGRADES", 0, 5);
  CSprite* u = Make(5501, "HouseUpgradeLogic", 300, 200);
  Step(10);
  // The counter moves itself 68 below its anchor: 200 + 68. With nothing bought it shows frame 0
  // and is not hidden.
  EXPECT_EQ(u->m_nY, 268);
  EXPECT_EQ(u->GetFrameIndex(), 0);
  lot_->m_House.m_aParts[0].m_bDone = true;
  lot_->m_House.m_aParts[1].m_bDone = true;
  Step(10);
  // The house's own count is the reference, so the frame has to agree with whatever GetNumUpgrades
  // counts as an upgrade.
  EXPECT_EQ(u->GetFrameIndex(), lot_->m_House.GetNumUpgrades());
  EXPECT_FALSE(Hidden(u));
  // The parts are still marked as bought, so it is the demolition job alone that hides the
  // counter.
  RunJob(kJobDemolish, 20);
  Step(10);
  EXPECT_TRUE(Hidden(u));
}

}  // namespace

#include "game/profile/user.h"
#include "game/town/sprites/launchers.h"
#include "ui/numbers/spritenum.h"

namespace {

TEST_F(HouseOverlaysTest, EarningsFlyUpAddsTheValueOnceAndStopsAtTheCap) {
  // The value is drawn with number sprites, so their frames must exist before the launch.
  for (int f = 0; f <= 13; ++f) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(10, 12, "GAME_EARNINGS_NUMBERS", f, true), nullptr);
  g_nGameMode = 0;
  g_nCurrentTrack = 2;
  CTownLevel level;
  level.nLevel = 5;
  g_PlotMgr.SetLevel(level);
  const int value = lot_->m_House.GetValue(0);
  // A value of zero would let the first row pass without anything having been added.
  ASSERT_GT(value, 0);
  // The second row starts one below the cap, so any positive value would overshoot it and the
  // total must stop exactly at the cap.
  const struct {
    int64_t before, after;
  } rows[] = {{1000, 1000 + value}, {CUser::kMaxCareerEarnings - 1, CUser::kMaxCareerEarnings}};
  for (const auto& r : rows) {
    g_CurrentUser.m_nCareerEarnings = r.before;
    const int now = static_cast<int>(g_dwGameClock);
    ASSERT_TRUE(LaunchEarningsFlyUp(lot_->m_nIndex, now + 100, now + 400));
    // 1500 ms run well past the end of the flight at 400 ms, so a second addition would show in
    // the total.
    for (int i = 0; i < 150; ++i) Step(10);
    EXPECT_EQ(g_CurrentUser.m_nCareerEarnings, r.after);
    RemoveSpriteGroup(kEarningsGroup, true);
  }
  // No fly-up for the town's house, in endless mode or on the first career levels.
  lot_->m_House.m_nOwner = kOwnerTown;
  EXPECT_FALSE(LaunchEarningsFlyUp(lot_->m_nIndex, 0, 0));
  // The player owns the house again, which leaves the low level as the reason for the next
  // refusal.
  lot_->m_House.m_nOwner = kOwnerPlayer;
  level.nLevel = 2;
  g_PlotMgr.SetLevel(level);
  EXPECT_FALSE(LaunchEarningsFlyUp(lot_->m_nIndex, 0, 0));
  // User and track are globals that outlive the fixture, so they are put back for later tests.
  g_CurrentUser.m_nCareerEarnings = 0;
  g_nCurrentTrack = 0;
}

}  // namespace

#include "game/town/plothost.h"

namespace {

// Counts redraws and notes the landscaped flag at the moment of each one, which the test could not
// see afterwards. The lot must be set before the first draw because DrawPlot dereferences it.
struct DrawCounter : CTownHost {
  int draws = 0;
  bool landscapedWhileDrawn = true;
  const CPlot* lot = nullptr;
  bool DrawPlot(int) override {
    ++draws;
    landscapedWhileDrawn = lot->m_House.m_bLandscaped;
    return false;  // a failed redraw must not leave the garden lost
  }
};

// Painting a landscaped Modern house or Palace draws the backdrop without its garden and keeps the
// garden over the paint; the house stays landscaped throughout, and the backdrop is drawn again once
// the paint job is over.
TEST_F(HouseOverlaysTest, PaintingAGardenHouseRedrawsWithoutTheGardenAndKeepsItsFlag) {
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(lot_->m_nIndex, 4, kOwnerPlayer, false, false));
  lot_->m_House.m_bLandscaped = true;
  DrawCounter host;
  host.lot = lot_;
  SetTownHost(&host);
  CSprite* l = Make(5518, "HouseLandscapeLogic", 300, 200);
  Step(10);
  EXPECT_EQ(host.draws, 0);
  RunJob(kJobPaint, 10);
  // RunJob leaves the argument alone, so the paint job's argument is set separately, before the
  // step that starts the painting.
  lot_->m_Job.m_nArgument = 2;
  Step(10);
  EXPECT_EQ(host.draws, 1);
  // The flag is off during the draw and on again after it, even though DrawPlot returned false.
  // The house therefore gets its flag back whatever the result of the redraw.
  EXPECT_FALSE(host.landscapedWhileDrawn);
  EXPECT_TRUE(lot_->m_House.m_bLandscaped);
  EXPECT_FALSE(Hidden(l));
  // A second step of the same job must not draw again, or the backdrop would be repainted on every
  // tick.
  Step(10);
  EXPECT_EQ(host.draws, 1);
  lot_->m_Job.Reset();
  Step(10);
  EXPECT_EQ(host.draws, 2);
  EXPECT_TRUE(host.landscapedWhileDrawn);
  EXPECT_TRUE(Hidden(l));
  // The host lives on this test's stack, so it is unhooked before it goes out of scope.
  SetTownHost(nullptr);
}

}  // namespace
