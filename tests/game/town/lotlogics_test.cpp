/*
 * Drives the lot-marker and lot-icon sprite logics by hand, with no game loop. Each test creates a
 * sprite by logic name, changes the shared g_PlotMgr or g_dwGameClock, runs CallLogic and then
 * reads back position, frame, image set and flags. The clock moves only where a test adds to it,
 * so an animation step lands on an exact frame. The fixture rebuilds two lots for each test and
 * resets the manager and clock afterwards, because both are globals.
 */
#include "game/town/sprites/lotlogics.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/logics/gamelogics.h"
#include "game/town/housemodel.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/player/timedjob.h"
#include "tests/game/player/resfakes.h"
#include "tests/support/seamengine.h"

namespace {

class LotLogicsTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    ASSERT_TRUE(RegisterGameLogics(engine_));
    g_PlotMgr.Reset();
    g_dwGameClock = 1000;
    g_dwFrameMs = 10;
    for (int i = 0; i < 2; ++i) {
      // Puts lot 0 at x 200 and lot 1 at x 500, so a marker's m_nX tells which lot it follows.
      lots_[i] = g_PlotMgr.AddPlot(200 + 300 * i, 300, 0);
      ASSERT_NE(lots_[i], nullptr);
    }
    lots_[0]->m_House.m_nModel = 3;
    lots_[1]->m_House.m_nModel = kModelMarketplace;
    // The set names end in the lot's model number, so the sets for both lots must exist before a
    // logic looks them up. Frames 0 to 20 are made because the rent icon runs up to frame 20.
    for (const char* set : {"GAME_HOUSES_MOUSE_SELECTED_HOUSE3", "GAME_HOUSES_MOUSE_HOVER_HOUSE3",
                            "GAME_HOUSES_MOUSE_HOVER_HOUSE18", "GAME_HOUSES_ICONS_COLLECTRENT",
                            "GAME_HOUSES_ICONS_COLLECTRENT_GOLD"})
      for (int f = 0; f <= 20; ++f) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(4, 4, set, f, true), nullptr);
  }
  void TearDown() override {
    g_PlotMgr.Reset();
    // Clears the global while play_ still exists, so no pointer to it can outlast the fixture.
    SetPlayQueries(nullptr);
    g_dwGameClock = 0;
    SeamEngineTest::TearDown();
  }
  CSprite* Add(int group, const char* logic, int plot = -1) {
    CSprite* p = engine_->GetSpriteMgr()->AddSpriteByLogicName(group, 0, 0, 50, logic, 0);
    // The logic reads its lot index from this word, so it has to be set before the first
    // CallLogic. The selection and hover markers keep -1 and follow the manager's choice instead.
    if (p) p->GetLogic()->m_anWords[kHouseWordPlot] = plot;
    return p;
  }
  static bool Hidden(const CSprite* p) { return p->m_dwDrawFlags & kDrawHidden; }
  static std::string SetName(const CSprite* p) { return p->GetImageSet() ? p->GetImageSet()->GetName() : ""; }
  resfakes::FakePlay play_;
  CPlot* lots_[2] = {};
};

TEST_F(LotLogicsTest, SelectionShowsOnlyWhilePlayingAndHoverSkipsTheSelectedLot) {
  CSprite* sel = Add(kSelectionGroup, "PlotSelectionLogic");
  CSprite* hov = Add(kHoverGroup, "PlotHoverLogic");
  sel->CallLogic();
  hov->CallLogic();
  EXPECT_TRUE(Hidden(sel));
  EXPECT_TRUE(Hidden(hov));

  g_PlotMgr.Select(lots_[0]);
  g_PlotMgr.SetHovered(lots_[0]);
  sel->CallLogic();
  hov->CallLogic();
  EXPECT_FALSE(Hidden(sel));
  EXPECT_EQ(sel->m_nX, 200);
  EXPECT_EQ(SetName(sel), "GAME_HOUSES_MOUSE_SELECTED_HOUSE3");
  EXPECT_TRUE(Hidden(hov));  // the selected lot is outlined already

  g_PlotMgr.SetHovered(lots_[1]);
  // Lot 0 stays selected here; the changed sub-state alone hides its outline.
  play_.sub = 9;
  sel->CallLogic();
  hov->CallLogic();
  EXPECT_TRUE(Hidden(sel));
  EXPECT_FALSE(Hidden(hov));  // the hover marker does not ask the sub-state
  EXPECT_EQ(hov->m_nX, 500);
  EXPECT_EQ(SetName(hov), "GAME_HOUSES_MOUSE_HOVER_HOUSE18");
}

TEST_F(LotLogicsTest, RentIconRisesSettlesAndLeavesGoldOnAPrimeLot) {
  for (int prime : {0, 1}) {
    lots_[0]->m_nPrime = prime;
    CSprite* p = Add(1701, "PlotCollectRentAniLogic", 0);
    p->CallLogic();
    EXPECT_EQ(SetName(p), prime ? "GAME_HOUSES_ICONS_COLLECTRENT_GOLD" : "GAME_HOUSES_ICONS_COLLECTRENT");
    EXPECT_EQ(p->m_nY, 300);
    // Half of the 300 ms run gives frame 10 of 20.
    g_dwGameClock += 150;
    p->CallLogic();
    EXPECT_EQ(p->GetFrameIndex(), 10);
    EXPECT_FALSE(Hidden(p));
    g_dwGameClock += 150;
    p->CallLogic();  // the top of the run
    EXPECT_EQ(p->GetFrameIndex(), 20);
    g_dwGameClock += 125;
    p->CallLogic();
    EXPECT_EQ(p->GetFrameIndex(), 10);
    // The icon has settled back on frame 10 and asks to rest. The test clears the sleep itself
    // rather than waiting it out.
    EXPECT_EQ(p->GetLogic()->m_nSleep, 500);
    p->GetLogic()->m_nSleep = 0;
    p->CallLogic();  // rising away
    g_dwGameClock += 225;
    p->CallLogic();
    // Halfway through the 450 ms departure the icon is 15 above its start at 300; the second half
    // ends with the removal flag.
    EXPECT_EQ(p->m_nY, 285);
    g_dwGameClock += 225;
    p->CallLogic();
    EXPECT_TRUE(p->HasFlags(kSprRemove));
  }
  // Only lots 0 and 1 exist, so index 7 finds no lot and the logic must return 0 instead of using
  // a null one.
  CSprite* orphan = Add(1701, "PlotSoldAniLogic", 7);
  EXPECT_EQ(orphan->CallLogic(), 0);
}

}  // namespace
