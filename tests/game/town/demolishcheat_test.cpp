// The developer's demolition round: every idle rental house and business of the player goes, with
// the workers it needs hired on the spot.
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
  ASSERT_TRUE(house && workshop && townLot);
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(house->m_nIndex, kModelBungalow, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(workshop->m_nIndex, kModelWorkshop, kOwnerPlayer, false, false));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(townLot->m_nIndex, kModelBungalow, kOwnerTown, false, false));
  ASSERT_EQ(g_PlayerRes.m_nWorkers, 0);

  CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(3, 0, 0, 10, "DemolishCheatLogic", 0);
  ASSERT_NE(p, nullptr);
  // The sprite is deleted once it has removed itself: only its key is kept.
  const int nKey = p->GetKey();
  for (int i = 0; i < 100 && engine_->GetSpriteMgr()->FindByKey(nKey); ++i) Step(250);

  for (CPlot* lot : {lot_, house, workshop}) EXPECT_EQ(lot->m_Job.m_nType, kJobDemolish) << lot->m_nIndex;
  EXPECT_NE(townLot->m_Job.m_nType, kJobDemolish);
  EXPECT_GT(g_PlayerRes.m_nWorkers, 0);
  EXPECT_EQ(engine_->GetSpriteMgr()->FindByKey(nKey), nullptr);
}

}  // namespace
