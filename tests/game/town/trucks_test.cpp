/*
 * Covers worker trucks from plan to arrival. The first tests call the planning and path functions
 * directly and compare delays, sounds and leg times with worked-out numbers. The later ones launch
 * real truck sprites for a lot, step the engine in 10 ms frames until the sprites are gone, and
 * read the arrivals and the active flag from the lot's job.
 */
#include "game/town/sprites/trucks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sprite/fenpath.h"

namespace {

// The first truck waits 250 ms and each later one a gap more: with four workers the gap is 334, so
// the third leaves at 250 + 2 * 334 = 918. The gap shrinks from 400 for one worker to 200 for ten.
// Jobs 13 to 15 send one truck even with six workers.
TEST(WorkerTrucks, OnePerWorkerSpacedByTheGapAndOneForAResponse) {
  const CTruckPlan four = PlanWorkerTrucks(1, 4);
  ASSERT_EQ(four.nTrucks, 4);
  const int want[] = {250, 584, 918, 1252};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(four.DelayMs(i), want[i]) << i;
  EXPECT_STREQ(four.pszSound, "GAME_JOBDRIVESTART");
  const struct {
    int job;
    const char* sound;
  } response[] = {{13, "GAME_JOBWATERDRIVESTART"}, {14, "GAME_JOBUTILITYCODRIVESTART"}, {15, "GAME_JOBMEDICDRIVESTART"}};
  for (const auto& r : response) {
    const CTruckPlan plan = PlanWorkerTrucks(r.job, 6);
    EXPECT_EQ(plan.nTrucks, 1) << r.job;
    EXPECT_EQ(plan.DelayMs(0), 250);
    EXPECT_STREQ(plan.pszSound, r.sound);
  }
  EXPECT_EQ(PlanWorkerTrucks(1, 10).nGapMs, 200);
  EXPECT_EQ(PlanWorkerTrucks(1, 1).nGapMs, 400);
}

// Times at which the path reaches each point, from its start.
std::vector<double> LegEnds(const CFenKeyPath& path) {
  std::vector<double> t;
  for (int i = 0; i < path.GetCount(); ++i) t.push_back(path.GetPoints()[i].t);
  return t;
}

TEST(WorkerTrucks, PathSpeedsBySkillAndFastRampsFiveLegsThenHolds) {
  std::vector<int> xs, ys;
  // Level points 100 pixels apart make each leg's time simply 100 divided by its speed in pixels
  // per millisecond.
  for (int i = 0; i < 8; ++i) {
    xs.push_back(100 * i);
    ys.push_back(50);
  }
  EXPECT_EQ(BuildTruckPath(0, xs.data(), ys.data(), 0, false, false), nullptr);
  const struct {
    bool fast, blacksmith;
    float speed;
  } plain[] = {{false, false, 0.35f}, {true, true, 0.45f}, {false, true, 0.45f}};
  // With the Blacksmith the speed is 0.45 whether or not fast is set. Point times count from the
  // path's start, so the 5000 does not appear in them.
  for (const auto& r : plain) {
    auto path = BuildTruckPath(5000, xs.data(), ys.data(), 2, r.fast, r.blacksmith);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetStartTime(), 5000);
    EXPECT_NEAR(LegEnds(*path)[1], 100 / r.speed, 0.01) << r.speed;
  }
  // Fast without the Blacksmith: 0.40 and then one step more after each of points 1 to 5.
  auto path = BuildTruckPath(0, xs.data(), ys.data(), 8, true, false);
  ASSERT_NE(path, nullptr);
  const std::vector<double> t = LegEnds(*path);
  ASSERT_EQ(t.size(), 8u);
  // About 0.0313, so leg 1 runs at 0.40 and takes 250 ms, while legs 6 and 7 hold about 0.557 and
  // take about 180 ms.
  const double step = 0.05 - (7.0 / 15.0) * 0.04;
  for (int i = 1; i < 8; ++i) {
    const double speed = 0.40 + step * std::min(i - 1, 5);
    EXPECT_NEAR(t[i] - t[i - 1], 100 / speed, 0.05) << "leg " << i;
  }
  double x = 0, y = 0;
  // Past its last point the path still gives a position, the end of the road, and counts as ended.
  ASSERT_TRUE(path->GetPos(t[7] + 1, x, y));
  EXPECT_EQ(x, 700);
  EXPECT_TRUE(path->HasEnded());
}

}  // namespace

#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/town/townsprites.h"

namespace {

class TruckDriveTest : public TownSpriteTest {
 protected:
  void SetUp() override {
    TownSpriteTest::SetUp();
    // From the depot up the road to the lot: 350 px, one second at the plain speed.
    ASSERT_TRUE(lot_->AddPathPoint(191, 616));
    ASSERT_TRUE(lot_->AddPathPoint(191, 266));
    lot_->m_Job.m_nType = 1;
    lot_->m_Job.m_nWorkers = 3;
  }
};

TEST_F(TruckDriveTest, EveryTruckCountsAndTheFirstStartsTheJob) {
  ASSERT_TRUE(LaunchWorkerTrucks(lot_->m_nIndex));
  EXPECT_EQ(CountSpriteGroup(kTruckGroup), 3);
  bool activeBeforeAll = false;
  // The 4000 ms limit ends the loop if a truck never arrives.
  for (int t = 0; t < 4000 && CountSpriteGroup(kTruckGroup) > 0; t += 10) {
    Step(10);
    // Sampled only while exactly one truck has arrived, so it shows that the job did not wait for
    // the others.
    if (lot_->m_Job.m_nArrivedTrucks == 1) activeBeforeAll = lot_->m_Job.m_bActive;
  }
  EXPECT_EQ(lot_->m_Job.m_nArrivedTrucks, 3);
  EXPECT_TRUE(activeBeforeAll);
  EXPECT_TRUE(lot_->m_Job.m_bActive);
}

TEST_F(TruckDriveTest, LaterTrucksDoNotStartTheJob) {
  ASSERT_TRUE(LaunchWorkerTrucks(lot_->m_nIndex));
  // The truck marked as first is taken out before any frame runs. The other two still count as
  // arrived, but neither may start the job.
  for (CSprite* p = engine_->GetSpriteMgr()->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == kTruckGroup && p->GetLogic()->m_anWords[kTruckWordFirst]) p->AddFlags(kSprRemove);
  for (int t = 0; t < 4000 && CountSpriteGroup(kTruckGroup) > 0; t += 10) Step(10);
  EXPECT_EQ(lot_->m_Job.m_nArrivedTrucks, 2);
  EXPECT_FALSE(lot_->m_Job.m_bActive);
}

TEST_F(TruckDriveTest, NoJobNoTrucks) {
  lot_->m_Job.m_nType = 0;
  EXPECT_FALSE(LaunchWorkerTrucks(lot_->m_nIndex));
  EXPECT_FALSE(LaunchWorkerTrucks(5));
  EXPECT_EQ(CountSpriteGroup(kTruckGroup), 0);
}

}  // namespace
