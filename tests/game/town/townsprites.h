// A town of one player's townhome at (300, 200) on the game's engine, with every behaviour
// registered and a frame step that moves the game clock and runs the sprite list.
#pragma once

#include <gtest/gtest.h>

#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "platform/sys/fenbackend.h"
#include "tests/support/seamengine.h"

class TownSpriteTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    ASSERT_TRUE(RegisterGameLogics(engine_));
    g_PlotMgr.Reset();
    g_dwGameClock = 1000;
    g_dwFrameMs = 10;
    lot_ = g_PlotMgr.AddPlot(300, 200, 0);
    ASSERT_NE(lot_, nullptr);
    ASSERT_TRUE(g_PlotMgr.PlaceBuilding(lot_->m_nIndex, 3, kOwnerPlayer, false, false));
  }
  void TearDown() override {
    g_PlotMgr.Reset();
    g_dwGameClock = 0;
    g_nGameMode = 0;
    SeamEngineTest::TearDown();
  }
  void Step(int ms) {
    g_dwFrameMs = static_cast<DWORD>(ms);
    g_dwGameClock += static_cast<DWORD>(ms);
    fenplat::AdvanceVirtualClock(static_cast<DWORD>(ms));
    engine_->GetSpriteMgr()->Update(true);
  }
  CPlot* lot_ = nullptr;
};
