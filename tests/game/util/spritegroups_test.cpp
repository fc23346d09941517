/*
 * Checks the helpers that count, find, change, run and remove sprites by their group number, and
 * the test for a point inside a sprite. The fixture starts a windowed engine without sound and
 * adds four sprites whose logic is Record, which notes the state it was called with. Tests then
 * compare that record with the states left on the sprites. The record is shared by the whole
 * program, so SetUp clears it.
 */
#include "game/util/spritegroups.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/sys/fenbackend.h"
#include "game/core/kilnseam.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/sys/wintime.h"

namespace {

// Record is registered as a plain function and cannot capture anything, so its results go to this
// shared list.
std::vector<int>& Runs() {
  static std::vector<int> runs;
  return runs;
}

// Records the state each run sees; removal calls are noted as -1.
int Record(CSprite* p) {
  Runs().push_back(p->GetLogic()->m_nState == kStateRemove ? -1 : p->GetLogic()->m_nState);
  return 1;
}

class SpriteGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    Runs().clear();
    EXPECT_EQ(CountSpriteGroup(7), 0);  // no engine yet
    // The handle is a made-up value and not a real window, which serves here because the null
    // backend is in use.
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed | kKilnNoSound));
    CKilnGame* engine = g_KilnSeam.GetEngine();
    ASSERT_NE(engine->GetLogicRegistry()->Register(Record, "GroupTestLogic", 0), nullptr);
    mgr_ = engine->GetSpriteMgr();
    // The sprite of group 8 sits at index 2, between those of group 7, so a helper that stopped at
    // the first other group would count too few.
    for (int group : {7, 7, 8, 7}) {
      CSprite* p = mgr_->AddSpriteByLogicName(group, 100, 100, 0, "GroupTestLogic", 0);
      ASSERT_NE(p, nullptr);
      sprites_.push_back(p);
    }
  }
  void TearDown() override {
    g_KilnSeam.TermEngine();
    fenplat::UseVirtualClock(false);
  }
  CSpriteMgr* mgr_ = nullptr;
  std::vector<CSprite*> sprites_;
};

TEST_F(SpriteGroupTest, CountFindAndStates) {
  EXPECT_EQ(CountSpriteGroup(7), 3);
  EXPECT_TRUE(SpriteGroupExists(8));
  EXPECT_FALSE(SpriteGroupExists(9));
  sprites_[1]->GetLogic()->m_nState = 40;
  EXPECT_EQ(FindSpriteInGroupByState(7, 40), sprites_[1]);
  EXPECT_EQ(FindSpriteInGroupByState(8, 40), nullptr);
  // Every sprite of group 7 but the one in state 40 goes to state 50.
  EXPECT_EQ(SetSpriteGroupState(7, 50, 40), 2);
  EXPECT_EQ(sprites_[0]->GetLogic()->m_nState, 50);
  EXPECT_EQ(sprites_[1]->GetLogic()->m_nState, 40);
  EXPECT_EQ(sprites_[2]->GetLogic()->m_nState, 0);
  // Each run sees state 61 for the length of the call, and the sprite's own state is restored
  // afterwards.
  EXPECT_EQ(RunSpriteGroupLogicAs(7, 61), 3);
  EXPECT_EQ(Runs(), (std::vector<int>{61, 61, 61}));
  EXPECT_EQ(sprites_[1]->GetLogic()->m_nState, 40);  // put back
  Runs().clear();
  EXPECT_EQ(RunSpriteGroupLogic(8), 1);
  EXPECT_EQ(Runs(), (std::vector<int>{0}));
}

TEST_F(SpriteGroupTest, RemovalMarksOrDeletes) {
  EXPECT_EQ(RemoveSpriteGroup(9, true), 0);
  EXPECT_EQ(RemoveSpriteGroup(7, false), 3);
  EXPECT_TRUE(sprites_[0]->HasFlags(kSprRemove));
  EXPECT_EQ(mgr_->GetCount(), 4u);  // only marked
  // The key is read first because the sprite is gone after the next call and its pointer must not
  // be used again.
  int key = sprites_[2]->GetKey();
  EXPECT_TRUE(RemoveSprite(key, true));
  // The count falls from 4 to 0: the three sprites marked earlier go together with the one removed
  // by key.
  EXPECT_EQ(mgr_->GetCount(), 0u);
  EXPECT_FALSE(RemoveSprite(key, true));
}

TEST_F(SpriteGroupTest, PointInTheCurrentFrame) {
  CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
  ASSERT_NE(sets->CreateEmptyFrame(10, 6, "GROUPTEST", 1, false), nullptr);
  CSprite* p = sprites_[0];
  EXPECT_FALSE(PointInSpriteRect(p, 100, 100, 0, 0));  // no frame yet
  ASSERT_NE(p->SetImageSet("GROUPTEST", 1), nullptr);
  CImageFrame* f = p->GetFrame();
  // The frame hangs on its hot spot, so its top left corner is the sprite's position less the hot
  // spot.
  int left = 100 - f->GetHotX(), top = 100 - f->GetHotY();
  EXPECT_TRUE(PointInSpriteRect(p, left, top, 0, 0));
  // With 10 by 6 pixels the last one inside is at offset (9, 5); offset 10 is already outside. A
  // margin of 3 widens the right edge to offset 12.
  EXPECT_TRUE(PointInSpriteRect(p, left + 9, top + 5, 0, 0));
  EXPECT_FALSE(PointInSpriteRect(p, left + 10, top, 0, 0));
  EXPECT_TRUE(PointInSpriteRect(p, left + 12, top - 2, 3, 2));
  EXPECT_FALSE(PointInSpriteRect(nullptr, 0, 0, 0, 0));
}

}  // namespace
