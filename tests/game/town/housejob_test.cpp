/*
 * Checks a house job through its life: the values Start takes, how Update adds time, when the job
 * counts as done, and its 40-byte saved form. Update reads global state (the frame time, the
 * developer flag, the key state and the play queries), so the fixture holds a fake play screen and
 * resets the flag and keys after each test. Start leaves a job inactive, and an inactive job gains
 * no time, so the tests set m_bActive themselves. The last test covers the text keys and names of
 * upgrade options.
 */
#include "game/town/housejob.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"
#include "game/town/upgradeoption.h"
#include "platform/win/winkeys.h"
#include "tests/game/player/resfakes.h"

namespace {

using resfakes::FakePlay;

// The odd duration shows that halving drops the remainder: 20001 / 2 is stored as 10000. The two
// truck jobs and the medic keep all 20001 even when fast.
TEST(HouseJob, StartHalvesFastJobsExceptEmergencies) {
  struct Case {
    int type;
    bool fast;
    uint32_t stored;
  } cases[] = {
      {kJobRepair, true, 10000},     {kJobConstruct, true, 10000},    {kJobHarvest, true, 10000},
      {kJobWaterTruck, true, 20001}, {kJobUtilityTruck, true, 20001}, {kJobMedic, true, 20001},
      {kJobRepair, false, 20001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CHouseJob job;
    // Left-overs of an earlier run, which Start has to set back to zero.
    job.m_nArrivedTrucks = 2;
    job.m_dwElapsed = 7;
    ASSERT_TRUE(job.Start(3, c.type, 11, 4, 20001, 2, c.fast));
    EXPECT_EQ(job.m_dwDuration, c.stored);
    EXPECT_EQ(job.m_nPlot, 3);
    EXPECT_EQ(job.m_nArgument, 11);
    EXPECT_EQ(job.m_nOption, 4);
    EXPECT_EQ(job.m_nWorkers, 2);
    EXPECT_EQ(job.m_dwElapsed, 0u);
    EXPECT_EQ(job.m_nArrivedTrucks, 0);
    // Start only fills the job in; something else has to make it active before time counts.
    EXPECT_FALSE(job.m_bActive);
    EXPECT_EQ(job.m_bFast, c.fast);
  }
}

TEST(HouseJob, StartRefusesNegativeLotAndUnknownTypes) {
  // Each pair breaks one rule: a lot of -1, or a type of 0, -3 or 18.
  for (auto [plot, type] : {std::pair{-1, 1}, {0, 0}, {0, -3}, {0, 18}}) {
    CHouseJob job;
    ASSERT_TRUE(job.Start(5, kJobPaint, 2, 0, 900, 1, false));
    EXPECT_FALSE(job.Start(plot, type, 0, 0, 100, 0, false));
    // The values are still those of the paint job, so a refused Start must not overwrite any part
    // of a job.
    EXPECT_EQ(job.m_nPlot, 5);
    EXPECT_EQ(job.m_nType, kJobPaint);
    EXPECT_EQ(job.m_dwDuration, 900u);
  }
}

class HouseJobUpdate : public ::testing::Test {
 protected:
  // The developer flag and the keys are global; left set, they would make jobs in later tests run
  // eight times as fast.
  void TearDown() override {
    g_bDevMode = false;
    fenplat::ResetKeyState();
  }
  FakePlay play_;
};

// The last column follows from the frame time: at 30 ms, halving gives 15, nine frames give 270
// and eight give 240. At 8 ms the half would be 4, which is below the floor, so 5 is added.
TEST_F(HouseJobUpdate, FrameStepBySubStateWeatherAndDeveloperKey) {
  struct Case {
    const char* what;
    int type;
    int sub;
    bool wet;
    bool devSpace;
    bool active;
    DWORD frame;
    uint32_t advanced;
  } cases[] = {
      {"playing", kJobRepair, 2, false, false, true, 30, 30},
      {"paint in the rain, at least 5 ms", kJobPaint, 2, true, false, true, 8, 5},
      {"paint in the rain, halved", kJobPaint, 2, true, false, true, 30, 15},
      {"landscape in the snow", kJobLandscape, 2, true, false, true, 30, 15},
      {"repair ignores the weather", kJobRepair, 2, true, false, true, 30, 30},
      {"goals met: nine frames", kJobRepair, 5, false, false, true, 30, 270},
      {"developer space: eight frames", kJobRepair, 2, false, true, true, 30, 240},
      {"paused sub-state", kJobRepair, 3, false, false, true, 30, 0},
      {"loading sub-state", kJobRepair, 1, false, false, true, 30, 0},
      {"not yet on site", kJobRepair, 2, false, false, false, 30, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CHouseJob job;
    // The duration is far above the largest step, 270, so Update cannot report the job as done
    // here.
    ASSERT_TRUE(job.Start(0, c.type, 0, 0, 100000, 1, false));
    job.m_bActive = c.active;
    play_.sub = c.sub;
    play_.wet = c.wet;
    g_bDevMode = c.devSpace;
    fenplat::SetAsyncKeyDown(VK_SPACE, c.devSpace);
    g_dwFrameMs = c.frame;
    EXPECT_FALSE(job.Update());
    EXPECT_EQ(job.m_dwElapsed, c.advanced);
  }
}

TEST_F(HouseJobUpdate, SpaceWithoutDeveloperModeAndNoPlayScreenDoNothing) {
  CHouseJob job;
  ASSERT_TRUE(job.Start(0, kJobRepair, 0, 0, 100000, 1, false));
  job.m_bActive = true;
  g_dwFrameMs = 30;
  fenplat::SetAsyncKeyDown(VK_SPACE, true);
  job.Update();
  EXPECT_EQ(job.m_dwElapsed, 30u);
  // Without play queries there is no sub-state to go by, and Update adds nothing: the time stays
  // at 30.
  SetPlayQueries(nullptr);
  job.Update();
  EXPECT_EQ(job.m_dwElapsed, 30u);
  SetPlayQueries(&play_);
}

TEST_F(HouseJobUpdate, DoneWhenElapsedReachesDurationAndStopsCounting) {
  CHouseJob job;
  ASSERT_TRUE(job.Start(0, kJobInspect, 0, 0, 50, 1, false));
  job.m_bActive = true;
  g_dwFrameMs = 30;
  // The first frame reaches 30 of 50. The second reaches 60, which is kept as it is and not cut
  // back to 50; the third adds nothing, because the job is done.
  EXPECT_FALSE(job.Update());
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.m_dwElapsed, 60u);
  EXPECT_TRUE(job.Update());
  EXPECT_EQ(job.m_dwElapsed, 60u);
  // 60 of 50 would be 120 percent, so the result is capped at 100.
  EXPECT_EQ(job.GetPercent(), 100);
}

// 299 of 300 is 99.67 percent, which GetPercent rounds to 100 while GetProgress keeps the
// fraction. A percentage of 100 therefore does not mean that the job is done; ask IsDone for that.
// A duration of 0 counts as complete, with no division by zero.
TEST(HouseJob, PercentRoundsWhileProgressDoesNot) {
  struct Case {
    uint32_t elapsed, duration;
    int percent;
    double progress;
  } cases[] = {{0, 300, 0, 0.0},       {1, 300, 0, 1 / 3.0},
               {150, 300, 50, 50.0},   {299, 300, 100, 29900 / 300.0},
               {300, 300, 100, 100.0}, {0, 0, 100, 100.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    CHouseJob job;
    ASSERT_TRUE(job.Start(0, kJobRepair, 0, 0, c.duration, 1, false));
    job.m_bActive = true;
    job.m_dwElapsed = c.elapsed;
    EXPECT_EQ(job.GetPercent(), c.percent);
    EXPECT_DOUBLE_EQ(job.GetProgress(), c.progress);
  }
  CHouseJob job;
  ASSERT_TRUE(job.Start(0, kJobRepair, 0, 0, 300, 1, false));
  job.m_bActive = true;
  job.m_dwElapsed = 299;
  EXPECT_FALSE(job.IsDone());
  job.m_dwElapsed = 300;
  EXPECT_TRUE(job.IsDone());
  // An inactive job is not done, even with its full time elapsed.
  job.m_bActive = false;
  EXPECT_FALSE(job.IsDone());
}

TEST(HouseJob, SaveRecordRoundTripsARunningJob) {
  CHouseJob job;
  ASSERT_TRUE(job.Start(23, kJobUpgradeFarm, 4, 57, 40000, 3, true));
  job.m_bActive = true;
  job.m_dwElapsed = 1234;
  job.m_nArrivedTrucks = 2;
  uint8_t buf[CHouseJob::kSaveWords * 4];
  ASSERT_EQ(job.Save(buf, buf + sizeof buf), buf + sizeof buf);
  // Ten words, low byte first: lot, type, argument, option, workers, duration, elapsed time,
  // active, arrived trucks, fast. The duration is 0x4e20, or 20000, because the fast job was
  // halved from 40000; the elapsed 1234 is 0x04d2.
  const uint8_t expect[] = {23,   0,    0, 0, 16,   0, 0, 0, 4, 0, 0, 0, 57, 0, 0, 0, 3, 0, 0, 0,
                            0x20, 0x4e, 0, 0, 0xd2, 4, 0, 0, 1, 0, 0, 0, 2,  0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(0, memcmp(buf, expect, sizeof buf));
  CHouseJob back;
  ASSERT_EQ(back.Load(buf, buf + sizeof buf), buf + sizeof buf);
  auto fields = [](const CHouseJob& j) {
    return std::tuple(j.m_nPlot, j.m_nType, j.m_nArgument, j.m_nOption, j.m_nWorkers, j.m_dwDuration,
                      j.m_dwElapsed, j.m_bActive, j.m_nArrivedTrucks, j.m_bFast);
  };
  // Comparing all ten fields also catches a Load that halves a fast job's duration a second time.
  EXPECT_EQ(fields(back), fields(job));
  EXPECT_EQ(job.Save(nullptr, buf + sizeof buf), nullptr);
  EXPECT_EQ(job.Save(buf, buf + sizeof buf - 1), nullptr);
  EXPECT_EQ(back.Load(buf, buf + sizeof buf - 1), nullptr);
}

TEST(HouseJob, LoadRefusesValuesOutOfRangeAndKeepsTheJob) {
  // The word is a position in the saved record: 0 lot, 1 type, 3 option, 4 workers, 8 arrived
  // trucks. Lot 23 loads in the test above and 24 does not; -1 is a cleared job, so -2 is the
  // first bad value below it.
  struct Case {
    int word;
    int32_t value;
  } cases[] = {{0, 24}, {0, -2}, {1, 18}, {1, -1}, {3, 66}, {3, -1}, {4, -1}, {8, -1}};
  CHouseJob good;
  ASSERT_TRUE(good.Start(2, kJobRepair, 0, 0, 500, 1, false));
  uint8_t buf[CHouseJob::kSaveWords * 4];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ASSERT_TRUE(good.Save(buf, buf + sizeof buf));
    auto v = static_cast<uint32_t>(c.value);
    // Stored low byte first as in the record, whatever the byte order of the machine.
    for (int i = 0; i < 4; ++i) buf[c.word * 4 + i] = static_cast<uint8_t>(v >> (8 * i));
    CHouseJob job = good;
    // Differs from the saved argument, 0, so a Load that wrote fields before it had checked them
    // all would lose the 77.
    job.m_nArgument = 77;
    EXPECT_EQ(job.Load(buf, buf + sizeof buf), nullptr);
    EXPECT_EQ(job.m_nArgument, 77);
  }
  // Flags read any non-zero word as set; a cleared job (lot -1, no type) loads.
  ASSERT_TRUE(CHouseJob().Save(buf, buf + sizeof buf));
  // Byte 28 starts word 7, the active flag, and byte 36 starts word 9, the fast flag.
  buf[28] = 9;
  buf[36] = 0xff;
  CHouseJob job;
  ASSERT_TRUE(job.Load(buf, buf + sizeof buf));
  EXPECT_EQ(job.m_nPlot, -1);
  EXPECT_TRUE(job.m_bActive);
  EXPECT_TRUE(job.m_bFast);
}

// House ids run nine to a model and three to a level. For id 14, 14 - 1 = 13 = 9 + 3 + 1, so it is
// the second model, second level, second option. Ids 55 to 59 are crops and 60 to 64 livestock; 0
// and 65 fall outside and take the default key.
TEST(UpgradeOptionName, TextKeyByIdAndDefaultText) {
  struct Case {
    int id;
    const char* key;
  } cases[] = {
      {1, "FIS_HOUSE_UPGRADE_1BR_LEVEL1_OPTION1"},
      {9, "FIS_HOUSE_UPGRADE_1BR_LEVEL3_OPTION3"},
      {14, "FIS_HOUSE_UPGRADE_2BR_LEVEL2_OPTION2"},
      {54, "FIS_HOUSE_UPGRADE_6BR_LEVEL3_OPTION3"},
      {55, "FIS_FARM_CROPS_UPGRADE_OPTION1"},
      {59, "FIS_FARM_CROPS_UPGRADE_OPTION5"},
      {60, "FIS_FARM_LIVESTOCK_UPGRADE_OPTION1"},
      {64, "FIS_FARM_LIVESTOCK_UPGRADE_OPTION5"},
      {65, "FIS_HOUSE_UPGRADE_DEFAULT"},
      {0, "FIS_HOUSE_UPGRADE_DEFAULT"},
  };
  std::string text;
  // Each text contains its own key, so a name found under the wrong key cannot pass.
  for (const Case& c : cases) text += std::string("[string]\nID=") + c.key + "\nval=name of " + c.key + "\n";
  ResetGameInfo();
  ASSERT_TRUE(g_GameInfo.Load(text.c_str(), static_cast<int>(text.size()), nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    char key[48];
    CUpgradeOption::GetTextKey(c.id, key, sizeof key);
    EXPECT_STREQ(key, c.key);
    CUpgradeOption o;
    o.m_nType = c.id;
    EXPECT_EQ(o.GetName(), std::string("name of ") + c.key);
  }
  // With no texts loaded, even a valid option falls back to the built-in word.
  ResetGameInfo();
  CUpgradeOption o;
  ASSERT_TRUE(o.Set(3));
  EXPECT_STREQ(o.GetName(), "None");
}

}  // namespace
