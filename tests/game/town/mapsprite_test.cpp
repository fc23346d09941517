/*
 * Checks how a map decoration stores its names, creates its sprite and survives saving. Set and
 * Load both fill the object and then try to make the sprite, so a missing image set leaves valid
 * data with IsCreated false. The fixture supplies frames 2 to 4 of a single set, GAME_TREE, and
 * names that match no set exercise the other path.
 */
#include "game/town/sprites/mapsprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/logics/gamelogics.h"
#include "tests/support/seamengine.h"

namespace {

class MapSpriteTest : public SeamEngineTest {
 protected:
  void SetUp() override {
    SeamEngineTest::SetUp();
    ASSERT_TRUE(RegisterGameLogics(engine_));
    // Names are stored in upper case, so the set is created in upper case for the lookup to match.
    for (int i = 2; i <= 4; ++i) ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(8, 8, "GAME_TREE", i, true), nullptr);
  }
};

TEST_F(MapSpriteTest, SetRefusesMissingNamesAndUpperCases) {
  CMapSprite m;
  EXPECT_FALSE(m.Set(1, 2, 3, nullptr, "a", -1));
  EXPECT_FALSE(m.Set(1, 2, 3, "", "a", -1));
  // A null animation name is refused, while the empty one used in the save test is accepted.
  EXPECT_FALSE(m.Set(1, 2, 3, "game_tree", nullptr, -1));
  EXPECT_TRUE(m.IsEmpty());
  ASSERT_TRUE(m.Set(40, 50, 7, "game_tree", "game_cycle100", 3));
  EXPECT_STREQ(m.GetImage(), "GAME_TREE");
  EXPECT_STREQ(m.GetAni(), "GAME_CYCLE100");
  EXPECT_TRUE(m.IsCreated());
  EXPECT_EQ(m.CreateSprite(3), nullptr);  // made once only
  CSprite* p = nullptr;
  // Set does not hand back the sprite it makes, so the test finds it in the manager's list by its
  // group.
  for (CSprite* s = engine_->GetSpriteMgr()->GetHead(); s; s = s->m_pNext)
    if (s->GetId() == kDecorGroup) p = s;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetFrameIndex(), 3);
  EXPECT_EQ(p->GetDepth(), 7);
  EXPECT_EQ(p->m_nX, 40);

  const std::string longName(200, 'q');
  CMapSprite n;
  EXPECT_TRUE(n.Set(0, 0, 0, longName.c_str(), longName.c_str(), -1));  // no such set: kept, not made
  // 200 characters are cut to 127, which leaves room for the terminator in a 128-byte field.
  EXPECT_EQ(std::strlen(n.GetImage()), 127u);
  EXPECT_EQ(n.GetImage()[0], 'Q');
  EXPECT_FALSE(n.IsCreated());
}

TEST_F(MapSpriteTest, SavedRecordRoundTripsAndNamesAreTerminated) {
  CMapSprite m;
  ASSERT_TRUE(m.Set(-20, 300, 12, "Game_Tree", "", 2));
  uint8_t buf[CMapSprite::kSaveWords * 4];
  // Three 4-byte coordinates and two 128-byte names: 12 + 256 = 268.
  ASSERT_EQ(sizeof buf, 268u);
  ASSERT_EQ(m.Save(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(m.Save(buf, buf + sizeof buf - 1), nullptr);
  CMapSprite back;
  ASSERT_EQ(back.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(back.GetX(), -20);
  EXPECT_EQ(back.GetY(), 300);
  EXPECT_EQ(back.GetZ(), 12);
  EXPECT_STREQ(back.GetImage(), "GAME_TREE");
  EXPECT_TRUE(back.IsCreated());

  // Overwrites both name fields to the last byte, terminators included. Load must end each name
  // itself, or strlen would run on past the field.
  std::memset(buf + 12, 'X', 256);
  CMapSprite bad;
  ASSERT_EQ(bad.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(std::strlen(bad.GetImage()), 127u);
  EXPECT_EQ(std::strlen(bad.GetAni()), 127u);
  EXPECT_FALSE(bad.IsCreated());
  EXPECT_EQ(bad.Load(buf, buf + 100), nullptr);
}

}  // namespace
