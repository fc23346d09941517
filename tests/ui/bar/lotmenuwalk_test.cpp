// Seeded random walks over the lot menus as the bar holds them: lots of every kind in random
// states, random money, presses of every menu's commands, hovers, refused clicks, rebuilds and
// the posted menu switches coming back, with the town running between. Nothing may crash, leak or
// leave the player's stores below zero (the sanitizer builds run the same walks).
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "tests/ui/bar/lotmenufakes.h"

using namespace lotfakes;

namespace {

class LotMenuWalk : public LotMenuTest {};

const int kCommands[] = {3024, 3025, 3026, 3027, 3028, 3029, 3030, 3031, 3032, 3033, 3034, 3035, 3036, 3037,
                         3351, 3352, 3354, 3362, 3363, 3365, 3366, 3370, 3371, 3372, 3395, 3411, 3415, 3418,
                         3701, 3702, 3801, 3802, 3901, 3902, 3903, 4001, 4220, 4221, 4222, 4230, 4232, 4234};
const int kStates[] = {kPlotNormal,  kPlotDamaged,  kPlotForSale,  kPlotOffer,   kPlotTaxesDue, kPlotHelpWanted,
                       kPlotParkDirty, kPlotRundown, kPlotFlooded, kPlotMedical, kPlotOutage,   kPlotHarvestReady};
const int kModels[] = {kModelLot,  kModelBungalow, kModelTownhome, kModelPalace, kModelBank,  kModelWorkshop,
                       kModelWell, kModelPlayPark, kModelFlorist,  kModelInn,    kModelCropFarm, kModelLivestockFarm};
const int kMenus[] = {13, 15, 17, 18, 19, 20, 27, 28, 29, 30, 39, 41, 42};

}  // namespace

TEST_F(LotMenuWalk, ThousandsOfRandomClicksKeepTheBarAndTheStoresSound) {
  std::set<int> opened;
  for (uint32_t seed : {1u, 7u, 42u}) {
    SetUp();
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    std::vector<CPlot*> lots;
    for (int m : kModels) lots.push_back(&Lot(m, pick(3) ? kOwnerPlayer : kOwnerTown, pick(5) == 0));
    for (int step = 0; step < 3000; ++step) {
      CPlot& lot = *lots[pick(static_cast<int>(lots.size()))];
      switch (pick(8)) {
        case 0:
          g_PlotMgr.Select(&lot);
          g_BottomBar.OpenMenu(pick(2) ? CPlotMgr::GetPlotMenuId(&lot) : kMenus[pick(std::size(kMenus))], false);
          break;
        case 1:
          if (!lot.HasJob()) lot.SetState(kStates[pick(std::size(kStates))]);
          lot.m_House.m_nDamage = pick(4) == 0 ? 1 + pick(4) : 0;
          lot.m_House.m_nPaint = pick(9);
          lot.m_House.m_bLandscaped = pick(2);
          break;
        case 2:
          g_PlayerRes.m_nMoney = pick(3) ? pick(300000) : pick(2000);
          g_PlayerRes.m_nWorkers = pick(20);
          g_PlayerRes.m_nMaterials = pick(500);
          g_PlayerRes.m_nFarmers = pick(10);
          break;
        case 3:
        case 4:
          g_BottomBar.GetHolder().HandleCommand(kCommands[pick(std::size(kCommands))]);
          break;
        case 5:
          env.ptPointer = POINT{330 + pick(660), 670 + pick(50)};
          env.bPressed = pick(2);
          g_BottomBar.GetHolder().Tick();
          env.bPressed = false;
          break;
        case 6:
          RequestBarRefresh();
          g_BottomBar.GetHolder().Tick();
          break;
        default:
          for (int i = 0; i < 20; ++i) g_PlotMgr.Update();
          break;
      }
      // The posted switches come back as the play screen hands them over.
      for (const auto& [nCommand, lParam] : env.DrainCommands())
        if (nCommand == kCmdOpenBarMenu) g_BottomBar.OpenMenu(static_cast<int>(lParam), false);
      ASSERT_GE(g_PlayerRes.m_nMoney, 0) << seed << " " << step;
      ASSERT_GE(g_PlayerRes.m_nMaterials, 0) << seed << " " << step;
      ASSERT_GE(g_PlayerRes.GetFreeWorkers(), 0) << seed << " " << step;
      const int nOpen = g_BottomBar.GetOpenMenuId();
      ASSERT_TRUE(nOpen == 0 || FindBarMenuInfo(nOpen)) << seed << " " << step;
      opened.insert(nOpen);
    }
    TearDown();
  }
  // The walks reached every one of the menus but the amount picker, whose number display needs the
  // game's sprites.
  for (int nId : kMenus)
    if (nId != 17) {
      EXPECT_EQ(opened.count(nId), 1u) << nId;
    }
}
