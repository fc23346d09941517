// A small town played for ten minutes of game time with nothing but what a player can do: the lots'
// can queries and starts, buying what is offered, selling, buying materials and hiring, and the game
// clock. The rent cycle, the jobs and the purchases must carry the player forward without ever
// taking more than the player has.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/town/plotfakes.h"

namespace {

using TownPlay = TownTest;

void PlayerTurn() {
  CPlayerRes& res = g_PlayerRes;
  if (res.GetFreeWorkers() < 2) res.HireWorkers(0);
  if (res.m_nMaterials < 100) res.BuyMaterials(0);
  for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) {
    if (lot->CanRepair()) lot->StartRepair();
    if (lot->CanRestore()) lot->StartRestore();
    if (lot->CanConstruct(kModelTownhome))
      lot->StartConstruct(kModelTownhome);
    else if (lot->CanConstruct(kModelBungalow))
      lot->StartConstruct(kModelBungalow);
    int part = lot->m_House.GetNumUpgrades();
    if (lot->GetCategory() == kCategoryHouse && lot->CanUpgradePart(part, 0)) {
      int option = GetUpgradeOptionId(lot->m_House.m_nModel, part, 0);
      lot->StartUpgrade(part, 0, option);
    }
    if (lot->m_nState == kPlotForSale && lot->CanAffordPlot() && res.m_nMoney > 2 * lot->m_House.GetValue(0))
      lot->Buy();
  }
}

TEST_F(TownPlay, TenMinutesOfPlayerActionsBuildTheTownUp) {
  std::string plots = "[Plots]\nNumPlots=6\n";
  for (int k = 1; k <= 6; ++k)
    plots += "[Plot " + std::to_string(k) + "]\nxMap=" + std::to_string(140 * k) +
             "\nyMap=300\nxPath1=191\nyPath1=616\n";
  ASSERT_TRUE(g_PlotMgr.LoadPlotsText(plots.data(), static_cast<int>(plots.size())));
  const std::string layout =
      "[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=1\nOwner=1\nRundown=1\n[Player Plots]\nHouseModel0=2\n"
      "[Game Plots]\nHouseModel1=2\n";
  ASSERT_TRUE(g_PlotMgr.LoadLayoutText(layout.data(), static_cast<int>(layout.size())));
  SetLevelNumber(12);
  g_PlayerRes.AddMoneyCapped(120000, false);
  g_PlayerRes.AddWorkersCapped(6);
  g_PlayerRes.AddCapped999999(300);
  g_PlotMgr.GetPlot(0)->m_House.m_nDamage = kDamagePlumbing;
  g_PlotMgr.GetPlot(0)->m_nState = kPlotDamaged;
  // The town offers one of its lots now and then, as its sale event does.
  int offered = 0;
  for (uint32_t t = 0; t < 600000; t += g_dwFrameMs) {
    g_dwGameClock += g_dwFrameMs;
    if (t % 90000 == 0) {
      for (int k = 0; k < 6; ++k) {
        CPlot* lot = g_PlotMgr.GetPlot(g_PlotMgr.GetSaleOrder(k));
        if (lot && lot->m_House.m_nOwner == kOwnerTown && lot->m_nState == kPlotNormal &&
            lot->m_dwResaleCountdown == 0) {
          lot->SetState(kPlotForSale);
          ++offered;
          break;
        }
      }
    }
    if (t % 500 == 0) PlayerTurn();
    g_PlayerRes.Update();
    g_PlotMgr.Update();
    ASSERT_GE(g_PlayerRes.m_nMoney, 0);
    ASSERT_GE(g_PlayerRes.m_nMaterials, 0);
    ASSERT_GE(g_PlayerRes.GetFreeWorkers(), 0);
  }
  EXPECT_GT(offered, 0);
  EXPECT_GE(g_GameCounters.m_nIncomeCycles, 30);
  EXPECT_EQ(g_LevelCounters.m_nRepaired, 1);
  EXPECT_EQ(g_LevelCounters.m_nRestored, 1);
  EXPECT_EQ(g_LevelCounters.m_nConstructed, 2);
  EXPECT_GE(g_LevelCounters.m_nBought, 1);
  EXPECT_GE(g_LevelCounters.m_nPartsUpgraded, 4);
  EXPECT_EQ(g_PlotMgr.CountEmptyLots(), 0);
  EXPECT_GT(g_PlotMgr.GetNetWorth(&g_PlayerRes), 120000);
}

}  // namespace
