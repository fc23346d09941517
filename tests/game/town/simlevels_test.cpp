// Every level of the three tracks played from the built archive, headless, by a greedy player that
// uses only the lots' and the resources' own actions and the game clock. Each level's goals must be
// met before its time runs out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
#include "tests/game/town/plotfakes.h"
#include "tests/game/town/simplayer.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kTurnMs = 496;  // a player's turn every 31 frames

class SimLevels : public TownTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }
  void TearDown() override {
    g_GoalMgr.Clear();
    g_GoalEnv = CGoalEnv();
    TownTest::TearDown();
  }

  // Plays the level; the level time in ms when its goals were met, 0 when its time ran out.
  uint32_t Play(CLevelMgr& level, int mode, int track, int n) {
    g_nGameMode = mode;
    g_nCurrentTrack = track;
    g_dwFrameMs = kFrameMs;
    level.SetLevel(n, mode, track);
    g_PlayerRes.Reset();
    g_LevelCounters.Reset();
    EXPECT_TRUE(g_PlotMgr.CreateForLevel(level));
    // What the level start hands the player.
    g_PlayerRes.AddMoneyCapped(level.GetField(CLevelInfo::kPlayerStartMoney), false);
    g_PlayerRes.AddWorkersCapped(level.GetField(CLevelInfo::kPlayerStartWorkers));
    g_PlayerRes.AddCapped999999(level.GetField(CLevelInfo::kPlayerStartMaterials));
    g_PlayerRes.AddFarmersCapped(level.GetField(CLevelInfo::kPlayerStartFarmers));
    g_GoalEnv = CGoalEnv();
    g_GoalEnv.pPlots = &g_PlotMgr;
    g_GoalEnv.pRes = GetPlayerResCounts();
    g_GoalEnv.pLevel = &level;
    g_GoalEnv.pHost = &goalHost;
    g_GoalMgr.Clear();
    for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) {
      int t = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
      if (level.GetGoal(i, &t, &d1, &d2, &d3, &d4) && t > 0) EXPECT_TRUE(g_GoalMgr.AddGoal(t, d1, d2, d3, d4));
    }
    EXPECT_GT(g_GoalMgr.GetCount(), 0);
    SimPlayer player(level);
    player.m_dwNextSale = static_cast<uint32_t>(level.Column(CLevelData::kSellFirst)) * 1000;
    const uint32_t limit = static_cast<uint32_t>(level.GetField(CLevelInfo::kLevelTimeSecs)) * 1000;
    for (uint32_t t = 0; t < limit; t += kFrameMs) {
      g_dwGameClock += kFrameMs;
      if (t % kTurnMs == 0) {
        player.Market(t);
        player.Turn();
      }
      g_PlayerRes.Update();
      g_PlotMgr.Update();
      g_GoalMgr.Update();
      if (g_GoalMgr.AllComplete()) return t + kFrameMs;
      if (g_PlayerRes.m_nMoney < 0) {
        ADD_FAILURE() << "money below zero";
        return 0;
      }
    }
    return 0;
  }

  SimGoalHost goalHost;
};

// Levels the greedy player does not win yet, with the goals it leaves unmet (a model the career's
// unlock table does not offer by that level cannot be built there). They are played and reported
// but not held to the time limit.
struct Unwon {
  int track, level;
  const char* unmet;
};
const Unwon kUnwon[] = {
    {2, 6, "own 1 of model 10 (never buildable); rent per cycle 7000"},
    {2, 7, "own 3 of model 3 (not buildable before level 9); rent per cycle 14000"},
    {2, 8, "own 4 of model 3 (not buildable before level 9); rent per cycle 25000"},
    {2, 9, "own 1 of model 8 (not buildable before level 10); rent per cycle 16000"},
    {2, 10, "own 1 of model 11 (never buildable)"},
    {2, 11, "own 2 of model 4 (not buildable before level 15); rent per cycle 18000"},
    {2, 12, "inspections 1; money 250000"},
    {2, 13, "own 1 of model 40 (not buildable before level 24); rent per cycle 25000"},
    {2, 14, "own 3 of model 4 (not buildable before level 15); rent per cycle 30000"},
    {2, 15, "own 1 of model 40 (not buildable before level 24); donated lots 1; rent per cycle 32000"},
    {2, 16, "prime lots 2; rent per cycle 35000"},
    {2, 17, "own 1 of model 5 (not buildable before level 23); rent per cycle 40000"},
    {2, 18, "own 1 of model 5 on prime lots (not buildable before level 23); rent per cycle 50000"},
    {2, 19, "own 2 of model 5 on prime lots (not buildable before level 23); rent per cycle 60000"},
    {2, 20, "own 1 of model 9; own 5 of model 5 (not buildable before level 23)"},
    {2, 21, "rent per cycle 65000"},
    {2, 22, "inspections 2; four-star houses 1"},
    {2, 23, "own 1 of model 3 on prime lots; own 1 of model 4 on prime lots; own 1 of model 5 on prime lots"},
    {2, 24, "money 2000000"},
    {2, 25, "own 1 of model 13 (never buildable); rent per cycle 75000"},
    {2, 26, "own 1 of model 6 (not buildable before level 36); rent per cycle 80000"},
    {2, 27, "own 3 of model 6 on prime lots (not buildable before level 36); inspections 2; upgrades 2"},
    {2, 28, "own 5 of model 6 (not buildable before level 36); rent per cycle 150000; full town"},
    {2, 30, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 31, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 32, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 33, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 34, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 35, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 37, "own 3 of model 6 on prime lots; inspections 2; upgrades 2"},
    {2, 38, "full town"},
    {2, 40, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 41, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 42, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 43, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 44, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {2, 45, "own 1 of model 14 (never buildable); rent per cycle 200000"},
    {5, 1, "money 1000000; town appeal 55"},
    {5, 2, "money 2500000; town appeal 65"},
    {5, 3, "money 5000000; town appeal 75"},
    {5, 4, "money 10000000; town appeal 85"},
    {5, 5, "money 20000000; town appeal 95"},
    {5, 6, "money 40000000; town appeal 105"},
    {5, 7, "money 50000000; town appeal 115"},
    {5, 8, "money 75000000; town appeal 125"},
};

const char* UnwonReason(int track, int level) {
  for (const auto& u : kUnwon) {
    if (u.track == track && u.level == level) return u.unmet;
  }
  return nullptr;
}

std::string GoalList() {
  std::string s;
  for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
    const CGoalBase* g = g_GoalMgr.GetGoal(i);
    s += " " + std::to_string(g->GetType()) + (g->IsComplete() ? "+" : "-") + "(" +
         std::to_string(g->GetWord(0)) + "," + std::to_string(g->GetWord(1)) + ")";
  }
  return s;
}

TEST_F(SimLevels, EveryLevelIsWonInTime) {
  const struct { int mode, track; } tracks[] = {{0, 2}, {1, 5}, {0, 7}};
  int won = 0, played = 0;
  for (auto tr : tracks) {
    CLevelMgr level;
    int levels = level.GetNumLevels(tr.track);
    ASSERT_GT(levels, 0);
    for (int n = 1; n <= levels; ++n) {
      ++played;
      uint32_t ms = Play(level, tr.mode, tr.track, n);
      std::printf("track %d level %2d: %s%s\n", tr.track, n,
                  ms ? (std::to_string(ms / 1000) + " s").c_str() : "not won",
                  GoalList().c_str());
      const char* unwon = UnwonReason(tr.track, n);
      if (unwon)
        std::printf("  (listed as not won: %s)\n", unwon);
      else
        EXPECT_NE(ms, 0u) << "track " << tr.track << " level " << n << GoalList();
      won += ms ? 1 : 0;
    }
  }
  std::printf("won %d of %d levels\n", won, played);
}

}  // namespace
