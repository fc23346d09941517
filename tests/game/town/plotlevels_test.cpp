// The towns of every level as the built archive holds them: each one builds through the plot
// manager from its level record's names, its lots lie on the play area with truck paths that end at
// the lot, and the start of each level leaves the player something to do.
#include <gtest/gtest.h>

#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
#include "game/levels/levelmgr.h"
#include "tests/game/town/plotfakes.h"

namespace {

class PlotLevels : public TownTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }
};

TEST_F(PlotLevels, EveryLevelsTownBuildsFromTheArchive) {
  const struct { int mode, track; } tracks[] = {{0, 2}, {1, 5}, {0, 7}};
  for (auto t : tracks) {
    CLevelMgr level;
    int levels = level.GetNumLevels(t.track);
    ASSERT_GT(levels, 0) << t.track;
    for (int n = 1; n <= levels; ++n) {
      SCOPED_TRACE("track " + std::to_string(t.track) + " level " + std::to_string(n));
      g_nGameMode = t.mode;
      g_nCurrentTrack = t.track;
      level.SetLevel(n, t.mode, t.track);
      ASSERT_TRUE(g_PlotMgr.CreateForLevel(level));
      ASSERT_GT(g_PlotMgr.GetPlotCount(), 0);
      int owned = 0, forSale = 0;
      for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) {
        EXPECT_LT(lot->m_nY, 632) << lot->m_nIndex;
        EXPECT_LT(lot->m_nX, 1024) << lot->m_nIndex;
        ASSERT_GE(lot->m_nPathCount, 2) << lot->m_nIndex;
        EXPECT_EQ(lot->m_anPathX[lot->m_nPathCount - 1], lot->m_nX);
        EXPECT_EQ(lot->m_anPathY[lot->m_nPathCount - 1], lot->m_nY + 40);
        EXPECT_TRUE(GetHouseModel(lot->m_House.m_nModel)) << lot->m_nIndex;
        owned += lot->IsPlayers() ? 1 : 0;
        forSale += lot->m_House.m_nOwner == kOwnerTown ? 1 : 0;
      }
      // The player starts with a lot of their own or one the town may offer.
      EXPECT_GT(owned + forSale, 0);
      // The sale order names every lot once.
      int named = 0;
      for (int i = 0; i < CPlotMgr::kMaxPlots; ++i) named += g_PlotMgr.GetSaleOrder(i) >= 0 ? 1 : 0;
      EXPECT_EQ(named, g_PlotMgr.GetPlotCount());
    }
  }
}

}  // namespace
