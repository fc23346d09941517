/*
 * Checks the record that owns a house's set of overlay sprites, one for each aspect. Init asks the
 * lot lookup for a position, creates the sprites there and keeps their keys; later calls reach the
 * sprites through those keys. The fixture registers a do-nothing logic under every aspect's name
 * and installs a small lookup, so no real town is needed. The tests then cover placing, replacing,
 * removal with and without an engine, and a save that holds the lot index and rebuilds the sprites
 * on load.
 */
#include "game/town/sprites/housesprites.h"

#include <gtest/gtest.h>

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/util/spritegroups.h"
#include "tests/support/seamengine.h"

namespace {

// Changes nothing on the sprite, so position and depth stay as Init set them.
int Idle(CSprite*) { return 1; }

// Lots 0 to 3 stand 50 apart from x 100, so lot 2 is at (200, 200). An index outside that range
// returns false and leaves the outputs unwritten.
bool FourLots(int nPlot, int* pX, int* pY) {
  if (nPlot < 0 || nPlot > 3) return false;
  *pX = 100 + 50 * nPlot;
  *pY = 200;
  return true;
}

class HouseSpritesTest : public SeamEngineTest {
 protected:
  // The base goes first because it provides engine_. The logics must be registered before any
  // Init, which creates sprites by logic name.
  void SetUp() override {
    SeamEngineTest::SetUp();
    for (int i = 0; i < kHouseAspects; ++i)
      ASSERT_NE(engine_->GetLogicRegistry()->Register(Idle, GetHouseAspect(i).pszLogic, 0), nullptr);
    SetHouseLotLookup(FourLots);
  }
  // The lookup is set outside the fixture object, so it is cleared here to keep it from reaching
  // other tests.
  void TearDown() override {
    SetHouseLotLookup(nullptr);
    SeamEngineTest::TearDown();
  }
  CSprite* Find(int key) { return engine_->GetSpriteMgr()->FindByKey(key); }
  // Counts live sprites only: a replaced sprite that is marked for removal may still be in the
  // list.
  static int Live(int group) {
    int n = 0;
    for (CSprite* p = GetGameSpriteMgr()->GetHead(); p; p = p->m_pNext)
      n += p->GetId() == group && !p->HasFlags(kSprRemove);
    return n;
  }
};

TEST_F(HouseSpritesTest, CreatesTwentyAspectsWithTheirGroupsDepthsAndLot) {
  CHouseSprites hs;
  ASSERT_TRUE(hs.Init(2));
  // The rows expect lot 2's position unchanged except for the smoke, which sits 55 lower at 200 +
  // 55.
  const struct {
    int aspect, group, depth, y;
  } rows[] = {{kAspectJob, 5502, 100, 200},       {kAspectState, 5503, 110, 200}, {kAspectUpgradePart, 5524, 11, 200},
              {kAspectDemolish, 5508, 35, 200},   {kAspectPaint, 5517, 10, 200},  {kAspectTouch, 5519, 120, 200},
              {kAspectRestore, 5522, 40, 200},    {kAspectSmoke, 5523, 80, 255}};
  for (const auto& r : rows) {
    CSprite* p = Find(hs.GetKey(r.aspect));
    ASSERT_NE(p, nullptr) << r.aspect;
    EXPECT_EQ(p->GetId(), r.group);
    EXPECT_EQ(p->GetDepth(), r.depth);
    EXPECT_EQ(p->m_nX, 200);
    EXPECT_EQ(p->m_nY, r.y);
    EXPECT_EQ(p->GetLogic()->m_anWords[kHouseWordPlot], 2);
  }
  for (int i = 0; i < kHouseAspects; ++i) EXPECT_NE(hs.GetKey(i), kNoSpriteKey) << i;
  // Exactly one live sprite per group also proves that no two aspects share a group.
  for (int i = 0; i < kHouseAspects; ++i) EXPECT_EQ(Live(GetHouseAspect(i).nGroup), 1) << i;
}

TEST_F(HouseSpritesTest, BadIndexLeavesTheRecordAndDoubleAddKeepsOne) {
  CHouseSprites hs;
  ASSERT_TRUE(hs.Init(1));
  const int before = hs.GetKey(kAspectPrice);
  // A refused Init must not touch a record already in use: lot index and sprite keys stay as they
  // were.
  EXPECT_FALSE(hs.Init(-1));
  EXPECT_EQ(hs.GetPlotIndex(), 1);
  EXPECT_EQ(hs.GetKey(kAspectPrice), before);
  ASSERT_TRUE(hs.Add(kAspectPrice));
  // Adding an aspect that is already there replaces its sprite, so the key changes while the group
  // still holds one.
  ASSERT_TRUE(hs.Add(kAspectPrice));
  EXPECT_EQ(Live(5510), 1);
  EXPECT_NE(hs.GetKey(kAspectPrice), before);

  CHouseSprites off;
  EXPECT_FALSE(off.Init(9));  // no such lot
  for (int i = 0; i < kHouseAspects; ++i) EXPECT_EQ(off.GetKey(i), kNoSpriteKey);
}

TEST_F(HouseSpritesTest, RemovalClearsKeysButNotWithoutAnEngine) {
  CHouseSprites empty;
  empty.RemoveAll();
  EXPECT_EQ(empty.GetPlotIndex(), -1);

  CHouseSprites hs;
  ASSERT_TRUE(hs.Init(0));
  const int key = hs.GetKey(kAspectJob);
  // Without an engine there is no sprite manager to remove from, so RemoveAll leaves the keys in
  // place.
  g_KilnSeam.TermEngine();
  hs.RemoveAll();
  EXPECT_EQ(hs.GetKey(kAspectJob), key);
  ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                    kKilnWindowed | kKilnNoSound));
  // The fixture's pointer belonged to the engine that was shut down, so it is fetched again.
  engine_ = g_KilnSeam.GetEngine();
  // Term clears index and keys although the new engine never held those sprites.
  hs.Term();
  EXPECT_EQ(hs.GetPlotIndex(), -1);
  for (int i = 0; i < kHouseAspects; ++i) EXPECT_EQ(hs.GetKey(i), kNoSpriteKey);
}

TEST_F(HouseSpritesTest, SaveAndLoadRecreateFromTheIndex) {
  CHouseSprites hs;
  ASSERT_TRUE(hs.Init(3));
  uint8_t buf[4];
  // A save takes four bytes and returns the position after them. With room for just three, Save
  // and Load both return null.
  ASSERT_EQ(hs.Save(buf, buf + 4), buf + 4);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(hs.Save(buf, buf + 3), nullptr);
  CHouseSprites loaded;
  ASSERT_EQ(loaded.Load(buf, buf + 4), buf + 4);
  EXPECT_EQ(loaded.GetPlotIndex(), 3);
  // Four bytes cannot hold the keys, so Load has to create the sprites again from the index: lot 3
  // gives x 100 + 50 * 3 = 250.
  CSprite* p = Find(loaded.GetKey(kAspectAni));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_nX, 250);
  EXPECT_EQ(loaded.Load(buf, buf + 3), nullptr);
}

}  // namespace
