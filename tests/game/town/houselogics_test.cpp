/*
 * Runs the sprite logics that show a lot's price and its demolition explosion on a real plot and
 * engine. A logic sprite carries the index of its lot in one of its logic words, and the tests
 * move g_dwGameClock by hand before each call, so fades and frames depend only on the times given
 * here. The price logic owns a separate number sprite and changes it as the lot's state changes.
 * The plots, the clock and the town host are global and are reset afterwards.
 */
#include "game/town/sprites/houselogics.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kiln/imageset.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/util/spritegroups.h"
#include "tests/support/seamengine.h"
#include "ui/numbers/spritenum.h"

namespace {

class HouseLogicsTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    ASSERT_TRUE(RegisterGameLogics(engine_));
    g_PlotMgr.Reset();
    g_dwGameClock = 1000;
    lot_ = g_PlotMgr.AddPlot(300, 200, 0);
    ASSERT_NE(lot_, nullptr);
    lot_->m_House.m_nModel = 1;
    // Empty frames are enough for the digits, since the test reads only set names, values,
    // positions and transparency.
    for (const char* font : {"GAME_NUMBERS_RED", "GAME_NUMBERS_BLUE", "GAME_NUMBERS_GOLD"})
      for (int f = 0; f <= 13; ++f) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(10, 12, font, f, true), nullptr);
    price_ = engine_->GetSpriteMgr()->AddSpriteByLogicName(kPriceGroup, 300, 200, 112, "HousePriceLogic", 0);
    ASSERT_NE(price_, nullptr);
    price_->GetLogic()->m_anWords[kHouseWordPlot] = lot_->m_nIndex;
  }
  void TearDown() override {
    g_PlotMgr.Reset();
    g_dwGameClock = 0;
    SeamEngineTest::TearDown();
  }
  // Finds the first number sprite that is not flagged for removal; a faded-out number may still be
  // in the list until the manager deletes it.
  CSpriteNum* Shown() {
    for (CSprite* p = engine_->GetSpriteMgr()->GetHead(); p; p = p->m_pNext)
      if (auto* n = dynamic_cast<CSpriteNum*>(p); n && !n->HasFlags(kSprRemove)) return n;
    return nullptr;
  }
  // Moves the clock first and then calls the logic once, so a step of any length reaches the logic
  // as a single update.
  void Run(int ms = 0) {
    g_dwGameClock += static_cast<DWORD>(ms);
    price_->CallLogic();
  }
  CPlot* lot_ = nullptr;
  CSprite* price_ = nullptr;
};

TEST_F(HouseLogicsTest, OfferThenSaleSwapsValueAndColourAndLeavingFadesTheNumberOut) {
  Run();
  EXPECT_EQ(Shown(), nullptr);  // a lot at rest shows no price
  lot_->m_nState = kPlotOffer;
  lot_->m_House.m_nOfferPrice = 4321;
  lot_->m_House.m_nOwner = kOwnerPlayer;
  Run();
  CSpriteNum* n = Shown();
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetValue(), 4321);
  EXPECT_STREQ(n->GetImageSet()->GetName(), "GAME_NUMBERS_RED");
  // 40 below the lot's own y of 200.
  EXPECT_EQ(n->m_nY, 240);
  EXPECT_EQ(n->GetChildren()[0]->m_bTransparency, 255);  // starts unseen
  Run(150);
  EXPECT_NEAR(n->GetChildren()[0]->m_bTransparency, 128, 1);

  lot_->m_nState = kPlotForSale;
  // The fade goes on across the change of state: about 128 after 150 ms and 0, fully visible,
  // after 300. A fade restarted by the sale would not be at 0 here.
  Run(150);
  EXPECT_EQ(n->GetValue(), lot_->m_House.GetValue(0));
  EXPECT_STREQ(n->GetImageSet()->GetName(), "GAME_NUMBERS_BLUE");
  EXPECT_EQ(n->GetChildren()[0]->m_bTransparency, 0);
  lot_->m_nPrime = 1;
  Run(10);
  EXPECT_STREQ(n->GetImageSet()->GetName(), "GAME_NUMBERS_GOLD");

  lot_->m_nState = 0;
  Run(10);  // begins its fade out
  // Fading out is quicker than fading in: half way after 125 ms and gone after 250.
  Run(125);
  EXPECT_NEAR(n->GetChildren()[0]->m_bTransparency, 128, 1);
  Run(125);
  EXPECT_EQ(Shown(), nullptr);
  lot_->m_nState = kPlotForSale;
  Run(10);
  EXPECT_NE(Shown(), nullptr);  // shown again for the next sale
}

}  // namespace

#include "game/town/plothost.h"

namespace {

struct DrawCounter : CTownHost {
  int draws = 0;
  bool DrawPlot(int) override {
    ++draws;
    return true;
  }
};

TEST_F(HouseLogicsTest, ExplosionRedrawsTheLotOnceAndIsSkippedInARestoredDemolition) {
  for (int f = 0; f <= 9; ++f) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(8, 8, "GAME_HOUSES_EXPLO", f, true), nullptr);
  DrawCounter host;
  SetTownHost(&host);
  lot_->m_Job.m_nType = 4;
  lot_->m_Job.m_bActive = true;
  lot_->m_Job.m_dwDuration = 10000;
  // The job's elapsed time when the logic first runs. At 0 and 1000 ms the explosion plays; at
  // 1100 the demolition counts as already under way, and the sprite is flagged for removal at
  // once.
  const struct {
    uint32_t elapsed;
    bool plays;
  } rows[] = {{0, true}, {1000, true}, {1100, false}};
  for (const auto& r : rows) {
    host.draws = 0;
    lot_->m_Job.m_dwElapsed = r.elapsed;
    CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(kExplosionGroup, 300, 200, 38, "HouseDemolishExploLogic", 0);
    ASSERT_NE(p, nullptr);
    p->GetLogic()->m_anWords[kHouseWordPlot] = lot_->m_nIndex;
    p->CallLogic();
    EXPECT_EQ(p->HasFlags(kSprRemove), !r.plays) << r.elapsed;
    if (!r.plays) continue;
    // 32 above the lot's y of 200.
    EXPECT_EQ(p->m_nY, 168);
    EXPECT_EQ(p->GetFrameIndex(), 0);
    // Counted from the start, frame 4 shows at 500 ms, the lot has been redrawn by 600, and at
    // 1000 the last frame, 9, ends the sprite. The count is read again there, because the redraw
    // must not repeat.
    g_dwGameClock += 500;
    p->CallLogic();
    EXPECT_EQ(p->GetFrameIndex(), 4);
    g_dwGameClock += 100;
    p->CallLogic();
    EXPECT_EQ(host.draws, 1);
    g_dwGameClock += 400;
    p->CallLogic();
    EXPECT_EQ(p->GetFrameIndex(), 9);
    EXPECT_TRUE(p->HasFlags(kSprRemove));
    EXPECT_EQ(host.draws, 1);
  }
  // The host is a local variable, so the global pointer must be cleared before it goes out of
  // scope.
  SetTownHost(nullptr);
}

}  // namespace
