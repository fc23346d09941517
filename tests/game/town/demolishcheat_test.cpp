// The developer's demolition round: every idle or damaged rental house and every idle business of
// the player goes, with the workers it needs hired on the spot; a rundown house stays.
#include <gtest/gtest.h>

#include "engine/sprite/sprite.h"
#include "game/player/playerres.h"
#include "game/town/housejob.h"
#include "tests/game/town/townsprites.h"

namespace {

class DemolishCheatTest : public TownSpriteTest {};

TEST_F(DemolishCheatTest, DemolishesEveryIdleHouseAndBusinessThenGoes) {
  g_PlayerRes.Reset();
  CPlot* house = g_PlotMgr.AddPlot(500, 200, 0);
  CPlot* workshop = g_PlotMgr.AddPlot(700, 200, 0);
  CPlot* townLot = g_PlotMgr.AddPlot(300, 400, 0);
  CPlot* damaged = g_PlotMgr.AddPlot(100, 400, 0);
  CPlot* rundown = g_PlotMgr.AddPlot(900, 400, 0);
  ASSERT_TRUE(house && workshop && townLot && damaged && rundown);
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(house->m_nIndex, kModelBungalow, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(workshop->m_nIndex, kModelWorkshop, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(townLot->m_nIndex, kModelBungalow, kOwnerTown, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(damaged->m_nIndex, kModelBungalow, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(rundown->m_nIndex, kModelBungalow, kOwnerPlayer, false, false));
  damaged->m_nState = kPlotDamaged;
  rundown->m_nState = kPlotRundown;
  ASSERT_EQ(g_PlayerRes.m_nWorkers, 0);

  CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(3, 0, 0, 10, "DemolishCheatLogic", 0);
  ASSERT_NE(p, nullptr);
  // The sprite is deleted once it has removed itself: only its key is kept.
  const int nKey = p->GetKey();
  for (int i = 0; i < 100 && engine_->GetSpriteMgr()->FindByKey(nKey); ++i) Step(250);

  for (CPlot* lot : {lot_, house, workshop, damaged}) EXPECT_EQ(lot->m_Job.m_nType, kJobDemolish) << lot->m_nIndex;
  for (CPlot* lot : {townLot, rundown}) EXPECT_NE(lot->m_Job.m_nType, kJobDemolish) << lot->m_nIndex;
  EXPECT_GT(g_PlayerRes.m_nWorkers, 0);
  EXPECT_EQ(engine_->GetSpriteMgr()->FindByKey(nKey), nullptr);
}

}  // namespace
