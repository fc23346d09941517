// The taken-park refusal in the running game: the bar's own environment hands the arrow to the
// tutorial, which puts a pointing arrow on the sprite list over the park already built.
#include <gtest/gtest.h>

#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/tutorial/tutormgr.h"
#include "tests/support/seamengine.h"
#include "ui/bar/barenv.h"

namespace {

class ParkArrow : public SeamEngineTest {};

TEST_F(ParkArrow, TheGameEnvironmentPutsTheArrowOverThePoint) {
  CBarEnv env;
  EXPECT_FALSE(env.ShowTipArrow(300, 376, 2, 1, 500)) << "no arrow behaviour registered yet";
  ASSERT_TRUE(RegisterTutorialLogics(engine_->GetLogicRegistry()));
  ASSERT_TRUE(env.ShowTipArrow(300, 376, 2, 1, 500));
  const CSprite* pArrow = engine_->GetSpriteMgr()->FindById(kTipArrowGroup);
  ASSERT_NE(pArrow, nullptr);
  int x = 0, y = 0;
  GetArrowPlace(300, 376, 2, &x, &y);
  EXPECT_EQ(pArrow->m_nX, x);
  EXPECT_EQ(pArrow->m_nY, y);
  EXPECT_EQ(pArrow->GetDepth(), kTipArrowDepth);
}

}  // namespace
