// The effects launched over a lot, stepped by the game clock: how many sprites each launcher makes,
// how the particles rise and fade, how long a glow stays, and who gets a first-time talk.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/profile/user.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/launchers.h"
#include "game/town/sprites/particles.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/town/townsprites.h"

namespace {

// Supplies the star frames that the launchers and the star logic draw with, on top of the base
// fixture's engine and lot.
class LotFxTest : public TownSpriteTest {
 protected:
  void SetUp() override {
    TownSpriteTest::SetUp();
    for (const char* set : {"GAME_PARTICLES_STARS_STAR01", "GAME_PARTICLES_STARS_STAR02"})
      for (int f = 0; f <= 5; ++f) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(8, 8, set, f, true), nullptr);
  }
  // Particles and glows share one group, so the logic callback tells them apart. The name must be
  // registered, since the lookup result is dereferenced.
  std::vector<CSprite*> Group(int group, const char* logic) {
    std::vector<CSprite*> out;
    CLogicRegistry* reg = engine_->GetLogicRegistry();
    for (CSprite* p = engine_->GetSpriteMgr()->GetHead(); p; p = p->m_pNext)
      if (p->GetId() == group && !p->HasFlags(kSprRemove) &&
          p->GetLogic()->GetCallback() == reg->Lookup(logic)->GetCallback())
        out.push_back(p);
    return out;
  }
};

TEST_F(LotFxTest, LaunchersMakeTheirParticlesSpacedOutAndOneGlow) {
  // The gaps bound the whole show: 20 stars with 50 to 250 ms between starts put the last one 950
  // to 4750 ms after the first.
  const struct {
    bool (*launch)(int);
    const char* particle;
    int count, gapLow, gapHigh;
    const char* glow;
  } rows[] = {{LaunchUpgradeStars, "PlotStarLogic", 20, 50, 250, "PlotGlowLogic"},
              {LaunchPaintGlow, "AniCycleRemove", 12, 150, 250, "PlotPaintGlowLogic"},
              {LaunchLandscapeFlowers, "PlotFlowerLogic", 17, 80, 175, "PlotLandscapeGlowLogic"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.particle);
    // Effects of the previous launcher are in the same group and would be counted with this row's.
    RemoveSpriteGroup(kEffectGroup, true);
    lot_->m_House.m_nPaint = 6;
    ASSERT_TRUE(r.launch(lot_->m_nIndex));
    std::vector<CSprite*> parts = Group(kEffectGroup, r.particle);
    ASSERT_EQ(static_cast<int>(parts.size()), r.count);
    std::vector<int> delays;
    // Nothing has been stepped since the launch, so the sleep times are still the full start
    // delays. They are sorted because the list need not be in starting order.
    for (CSprite* p : parts) delays.push_back(p->GetLogic()->m_nSleep);
    std::sort(delays.begin(), delays.end());
    EXPECT_EQ(delays[0], 0);
    for (size_t i = 1; i < delays.size(); ++i) {
      EXPECT_GE(delays[i] - delays[i - 1], r.gapLow);
      EXPECT_LE(delays[i] - delays[i - 1], r.gapHigh);
    }
    std::vector<CSprite*> glows = Group(kEffectGroup, r.glow);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0]->GetDepth(), 0);
    EXPECT_EQ(glows[0]->GetLogic()->m_anWords[kGlowWordModel], 3);
    // The house has paint 6 in every row, but just the paint glow carries it; the others keep 0.
    EXPECT_EQ(glows[0]->GetLogic()->m_anWords[kGlowWordColour], r.launch == LaunchPaintGlow ? 6 : 0);
  }
  // The rent icon only rises over the buildings that pay rent of its kind.
  EXPECT_TRUE(AnimateRentCollection(lot_->m_nIndex));
  EXPECT_FALSE(AnimateShopIncome(lot_->m_nIndex));
  EXPECT_FALSE(AnimatePayout(lot_->m_nIndex));
  EXPECT_FALSE(AnimateSold(99));
}

TEST_F(LotFxTest, StarRisesFadingToItsTargetAndLeavesAfterSixHundredMs) {
  CSprite* star = engine_->GetSpriteMgr()->AddSpriteByLogicName(kEffectGroup, 300, 200, kEffectDepth, "PlotStarLogic", 0);
  ASSERT_NE(star, nullptr);
  Step(10);
  const int* w = star->GetLogic()->m_anWords;
  // The first step picks the target at random within limits: up to 25 to either side, and 35 to 85
  // above the start, so y lies between 200 - 85 and 200 - 35.
  const int toX = w[kLwToX], toY = w[kLwToY];
  EXPECT_GE(toX, 275);
  EXPECT_LE(toX, 325);
  EXPECT_GE(toY, 115);
  EXPECT_LE(toY, 165);
  Step(300);
  // 300 of 600 ms is half the way, so the star is midway to its target and its transparency near
  // half of 255.
  EXPECT_NEAR(star->m_nY, (200 + toY) / 2, 1);
  EXPECT_NEAR(star->m_bTransparency, 128, 3);
  EXPECT_NE(star->m_dwDrawFlags & kDrawTranslucent, 0u);
  Step(300);
  EXPECT_EQ(CountSpriteGroup(kEffectGroup), 0);
}

TEST_F(LotFxTest, GlowFadesInHoldsAndFadesOutInTwoAndAHalfSeconds) {
  CSprite* glow = engine_->GetSpriteMgr()->AddSpriteByLogicName(kEffectGroup, 300, 200, 0, "PlotGlowLogic", 0);
  ASSERT_NE(glow, nullptr);
  Step(10);
  Step(250);
  EXPECT_NEAR(glow->m_bTransparency, 128, 3);
  // Together with the 250 ms before, this passes the 500 ms fade-in. A lit glow is drawn opaque,
  // so neither flag remains.
  Step(260);  // lit, held
  EXPECT_EQ(glow->m_dwDrawFlags & (kDrawTranslucent | kDrawHidden), 0u);
  // The hold lasts 1500 ms, so 1490 ms later the glow must still be opaque. Stepping by 10 ms
  // keeps the change of phase close to its due time.
  for (int t = 0; t < 1490; t += 10) Step(10);
  EXPECT_EQ(glow->m_dwDrawFlags & kDrawTranslucent, 0u);
  for (int t = 0; t < 260; t += 10) Step(10);
  // The tolerance is wider than for the fade-in because a 10 ms shift in the phase change moves
  // the transparency by about 5.
  EXPECT_NEAR(glow->m_bTransparency, 128, 10);
  EXPECT_EQ(CountSpriteGroup(kEffectGroup), 1);
  for (int t = 0; t < 260; t += 10) Step(10);
  EXPECT_EQ(CountSpriteGroup(kEffectGroup), 0);
}

TEST_F(LotFxTest, FirstTimeTalkSkipsTheModelsACareerLevelTellsItself) {
  // In mode 0 model 12 is silent on level 8 and talks on level 9, so the silence belongs to one
  // level and not to all later ones. Mode 1 talks on level 8 as well.
  const struct {
    int mode, model, level;
    bool talks;
  } rows[] = {{0, 12, 8, false}, {0, 12, 9, true}, {1, 12, 8, true}, {0, 23, 3, false},
              {0, 15, 3, false}, {1, 15, 3, true}, {0, 40, 24, false}, {0, 40, 23, true}};
  for (const auto& r : rows) {
    g_nGameMode = r.mode;
    CTownLevel level;
    level.nLevel = r.level;
    g_PlotMgr.SetLevel(level);
    // A model already marked for this user gives no talk, so the marks are cleared to leave mode,
    // model and level as the deciding values.
    for (bool& b : g_CurrentUser.m_aHouseConstructs) b = false;
    EXPECT_EQ(FirstTimeHouseTalk(r.model) != nullptr, r.talks) << r.mode << " " << r.model << " " << r.level;
  }
  g_CurrentUser.m_aHouseConstructs[12] = true;
  EXPECT_EQ(FirstTimeHouseTalk(12), nullptr);  // once per user
  for (bool& b : g_CurrentUser.m_aHouseConstructs) b = false;
  g_nGameMode = 0;
}

}  // namespace
