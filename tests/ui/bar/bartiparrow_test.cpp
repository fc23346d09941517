// The bar's pointing arrow over a lot (a refused press on a park the player already has).
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "game/core/kilnseam.h"
#include "game/tutorial/tutormgr.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "ui/bar/barenv.h"

namespace {

TEST(BarTipArrow, StandsAboveTheLotHiddenForItsWait) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::UseVirtualClock(true);
  ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                    kKilnWindowed | kKilnNoSound));
  g_KilnSeam.SetupSets(100);
  ASSERT_NE(g_KilnSeam.GetEngine()->GetImageSets()->CreateEmptyFrame(48, 48, "GAME_POPUPS_ARROWS_DIR2", 1, false),
            nullptr);
  CBarEnv env;
  ASSERT_TRUE(env.ShowTipArrow(300, 200, 2, 1, 500));
  EXPECT_EQ(CountSpriteGroup(kTipArrowGroup), 1);
  CSprite* p = FindSpriteInGroupByState(kTipArrowGroup, 0);
  ASSERT_NE(p, nullptr);
  // A down arrow stands over the point, its tip on it.
  int x = 0, y = 0;
  GetArrowPlace(300, 200, 2, &x, &y);
  EXPECT_EQ(p->m_nX, x);
  EXPECT_EQ(p->m_nY, y);
  EXPECT_LT(y, 200);
  EXPECT_TRUE(p->m_dwDrawFlags & kDrawHidden);
  g_KilnSeam.TermEngine();
  fenplat::UseVirtualClock(false);
}

}  // namespace
