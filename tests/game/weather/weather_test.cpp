#include "game/weather/weather.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/util/spritegroups.h"
#include "tests/support/seamengine.h"
#include "tests/game/events/scripteddraws.h"

namespace {

std::vector<int>& g_draws = scripted::Draws();
constexpr auto Scripted = scripted::Range;
int High(int, int hi) { return hi; }
bool Never(int) { return false; }

TEST(RainDrop, FallsSlantedAtOnePixelPerOneAndAHalfMs) {
  struct Case {
    int (*range)(int, int);
  } cases[] = {{Scripted}, {High}};
  for (const Case& c : cases) {
    g_draws.clear();
    CRainDrop d;
    d.Step(1000, false, c.range);
    ASSERT_EQ(d.nState, kStateIdle);
    EXPECT_FALSE(d.bShown);
    const int dist = d.ye - d.ys;
    EXPECT_GE(d.xe, d.xs + 20);
    EXPECT_LE(d.xe, d.xs + 20 + dist / 5);
    EXPECT_EQ(d.t1, d.t0 + static_cast<uint32_t>(dist * 3 / 2));
  }
  // From (-35, -100) to (-15, 685) starting at once: halfway in time is halfway down.
  g_draws = {-35, -100, 685, 50, -15, 0};
  CRainDrop d;
  d.Step(2000, false, Scripted);
  EXPECT_EQ(d.t0, 2000u);
  EXPECT_EQ(d.t1, 2000u + 1177u);
  d.Step(1999, false, Scripted);
  EXPECT_FALSE(d.bShown);
  d.Step(2000 + 1177 / 2, false, Scripted);
  EXPECT_TRUE(d.bShown);
  EXPECT_NEAR(d.y, 292, 1);
  // The end of the fall: a new drop unless the rain is stopping.
  d.Step(2000 + 1177, false, Scripted);
  EXPECT_FALSE(d.bRemove);
  EXPECT_EQ(d.nState, 0);
  d.Step(5000, false, Scripted);
  d.Step(d.t1, true, Scripted);
  EXPECT_TRUE(d.bRemove);
}

TEST(SnowFlake, CarriesFractionsAndRestartsOnlyBelowTheView) {
  // First call: placed in the view, speed 200 * 0.0001 px/ms.
  g_draws = {500, 300, 0, 100, 200};
  CSnowFlake f;
  f.Step(10000, 0, Scripted, Never);
  EXPECT_TRUE(f.bPlaced);
  EXPECT_EQ(f.x, 500);
  EXPECT_EQ(f.y, 300);
  // A frame time of 0 settles the fraction at 0.1 and the flake stays.
  EXPECT_FLOAT_EQ(f.fCarry, 0.1f);
  for (int i = 0; i < 5; ++i) f.Step(10000, 0, Scripted, Never);
  EXPECT_EQ(f.y, 300);
  EXPECT_FLOAT_EQ(f.fCarry, 0.1f);
  // 30 ms at 0.02 px/ms is 0.6 px; with 0.1 carried that rounds to one pixel, 0.3 short.
  f.Step(10000, 30, Scripted, Never);
  EXPECT_EQ(f.y, 301);
  EXPECT_NEAR(f.fCarry, -0.3f, 1e-5);
  // Past 640 it hides; between 641 and 645 it keeps falling from there.
  f.y = 642;
  f.Step(10000, 20, Scripted, Never);
  EXPECT_FALSE(f.bShown);
  EXPECT_EQ(f.nState, 23);
  g_draws = {0, 100, 200};
  f.Step(10000, 20, Scripted, Never);
  EXPECT_GE(f.y, 642);
  EXPECT_EQ(f.dwStart, 0u);
  // Past 645 it starts again at the top after a pause.
  f.y = 646;
  f.nState = 23;
  g_draws = {10, 5, 300};
  f.Step(10000, 20, Scripted, Never);
  EXPECT_EQ(f.x, 10);
  EXPECT_EQ(f.y, 5);
  EXPECT_EQ(f.dwStart, 10300u);
  EXPECT_FALSE(f.bShown);
}

class WeatherTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    ASSERT_TRUE(RegisterGameLogics(engine_));
    SetWeatherRandom(Scripted, Never);
    g_draws.clear();
    g_dwGameClock = 1000;
  }
  void TearDown() override {
    SetWeatherRandom(nullptr, nullptr);
    SeamEngineTest::TearDown();
  }
};

TEST_F(WeatherTest, GentleStopLetsEveryDropFinishItsFall) {
  StartRain();
  EXPECT_EQ(CountSpriteGroup(kRainGroup), kRainDrops);
  EXPECT_TRUE(IsRainActive());
  engine_->GetSpriteMgr()->Update(false);
  const CSprite* p = engine_->GetSpriteMgr()->FindById(kRainGroup);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->HasFlags(kSprNoCollide));
  EXPECT_EQ(p->m_rcClip.top, 35);
  EXPECT_EQ(p->m_rcClip.bottom, 635);
  SetRainStopping();
  // Every drop's fall ends within 1000 + 1177 ms of its start.
  for (int t = 0; t <= 2200 && IsRainActive(); t += 100) {
    g_dwGameClock += 100;
    engine_->GetSpriteMgr()->Update(false);
  }
  EXPECT_FALSE(IsRainActive());
}

TEST_F(WeatherTest, SnowAndRainStopAtOnce) {
  StartSnow();
  StartRain();
  EXPECT_EQ(CountSpriteGroup(kSnowGroup), kSnowFlakes);
  engine_->GetSpriteMgr()->Update(false);
  StopSnow();
  StopRain();
  engine_->GetSpriteMgr()->Update(false);
  EXPECT_FALSE(IsSnowActive());
  EXPECT_FALSE(IsRainActive());
}

}  // namespace
