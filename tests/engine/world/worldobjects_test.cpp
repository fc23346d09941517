// The world inside the engine object: its size, its object sprites, their drawing through the
// view, and the sprites' removal while the world's grids refer to them.
#include <gtest/gtest.h>

#include "tests/engine/kiln/kilnfixture.h"
#include "tests/engine/world/worldrecord.h"
#include "engine/sound/soundsets.h"
#include "engine/world/world.h"

namespace {

using kilntest::KilnTest;
using worldrec::Bytes;

int RemoveSelfLogic(CSprite* p) {
  p->AddFlags(kSprRemove);
  return 1;
}

class WorldObjects : public KilnTest {
 protected:
  // A main plane of 2000 x 1000 pixels with the given objects.
  Bytes Record(const std::vector<worldrec::Object>& objects) {
    worldrec::World w;
    worldrec::Plane p;
    p.dwFlags = kPlaneMain;
    p.nCols = 20;
    p.nRows = 10;
    p.nTileW = p.nTileH = 100;
    p.objects = objects;
    p.sets = {"GAME_TREE", "GAME_NONE"};
    w.planes = {p};
    w.nViewX = 1000;
    w.nViewY = 500;
    return worldrec::Build(w);
  }
  static worldrec::Object Thing(int x, int y, const char* pszLogic, const char* pszSet = "") {
    worldrec::Object o;
    o.x = x;
    o.y = y;
    o.logic = pszLogic;
    o.set = pszSet;
    return o;
  }
  CWorld* World() { return m_engine.GetWorld(); }
  CCellGrid& Grid(int n) { return World()->GetMainPlane()->GetGrids()->GetGrid(n); }
  static CSprite* First(CCellGrid& g) {
    for (int r = 0; r < g.GetRows(); ++r)
      for (int c = 0; c < g.GetColumns(); ++c)
        if (const auto* cell = g.GetCell(c, r); cell && cell->GetHead()) return cell->GetHead()->sprite.Get();
    return nullptr;
  }
};

TEST_F(WorldObjects, EngineMakesAnEmptyWorldOfTheScreenSize) {
  ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | kKilnWorldFlag, 800, 600));
  ASSERT_NE(World(), nullptr);
  EXPECT_TRUE(World()->IsValid());
  EXPECT_EQ(World()->GetRect().right, 799);
  EXPECT_EQ(World()->GetRect().bottom, 599);
  EXPECT_EQ(World()->GetFlags() & kWorldEngineFlag, kWorldEngineFlag);
  EXPECT_EQ(World()->GetMainPlane(), nullptr);
  // Without a main plane positional sounds centre on the screen, with one on its view.
  EXPECT_EQ(m_engine.GetSoundSets()->GetDefaultCentre(), 400);
  const Bytes rec = Record({});
  ASSERT_TRUE(World()->Load(rec.data(), rec.size()));
  EXPECT_EQ(m_engine.GetSoundSets()->GetDefaultCentre(), 1000);
  // A secondary engine object has a world of its own.
  CKilnGame second;
  ASSERT_TRUE(second.InitShared(&m_engine));
  ASSERT_NE(second.GetWorld(), nullptr);
  EXPECT_NE(second.GetWorld(), World());
  EXPECT_EQ(second.GetWorld()->GetRect().right, 799);
  EXPECT_EQ(second.GetWorld()->GetMainPlane(), nullptr);
}

TEST_F(WorldObjects, ObjectsBecomeWorldSpritesInTheirGrids) {
  ASSERT_TRUE(Start());
  SolidSet("GAME_TREE", 3, {0xFF0000, 0x00FF00});
  Register("ThingLogic");
  Register("ListThreeLogic", kilntest::RecordLogic, 2);
  worldrec::Object tree = Thing(1100, 400, "ThingLogic", "GAME_TREE");
  tree.nId = 11;
  tree.nDepth = 5;
  tree.key = "oak";
  tree.nWord0 = 42;
  tree.nLogicWord0 = 43;
  worldrec::Object second = tree;
  second.nId = 12;
  second.nFrame = 4;
  second.dwFlags = kSprWorldList2;
  worldrec::Object third = tree;
  third.nId = 13;
  third.logic = "ListThreeLogic";
  worldrec::Object offPlane = tree;
  offPlane.nId = 14;
  offPlane.x = 2000;
  worldrec::Object unknown = tree;
  unknown.nId = 15;
  unknown.logic = "NoSuchLogic";
  const Bytes rec = Record({tree, offPlane, second, unknown, third});
  ASSERT_TRUE(World()->Load(rec.data(), rec.size()));
  EXPECT_EQ(World()->GetMainPlane()->GetImageSet(0), Sets()->Find("GAME_TREE"));
  EXPECT_EQ(World()->GetMainPlane()->GetImageSet(1), nullptr);
  // Skipped records leave nothing behind; the others are listed once and sit in their grid.
  ASSERT_EQ(Mgr()->GetCount(), 3u);
  ASSERT_EQ(Grid(0).GetCount(), 1);
  ASSERT_EQ(Grid(1).GetCount(), 1);
  ASSERT_EQ(Grid(2).GetCount(), 1);
  CSprite* p = First(Grid(0));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetId(), 11);
  EXPECT_EQ(Mgr()->FindByKey(p->GetKey()), p);
  EXPECT_TRUE(p->HasFlags(kSprWorld));
  EXPECT_EQ(p->m_sName, "oak");
  EXPECT_EQ(p->GetDepth(), 5);
  EXPECT_EQ(p->GetFrameIndex(), 3);  // the set's first frame
  EXPECT_EQ(p->m_anWords[0], 42);
  EXPECT_EQ(p->GetLogic()->m_anWords[0], 43);
  EXPECT_EQ(First(Grid(1))->GetFrameIndex(), 4);
  EXPECT_EQ(First(Grid(2))->GetId(), 13);
  // Listing again through the grid does not list twice.
  CWorldEntry* e = Grid(0).GetCell(1100 >> Grid(0).GetShiftX(), 400 >> Grid(0).GetShiftY())->GetHead();
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(World()->GetMainPlane()->GetGrids()->Activate(e));
  EXPECT_EQ(Mgr()->GetCount(), 3u);
}

TEST_F(WorldObjects, BadObjectRecordsFailTheLoad) {
  ASSERT_TRUE(Start());
  SolidSet("GAME_TREE", 1, {0xFF0000});
  Register("ThingLogic");
  worldrec::Object o = Thing(10, 10, "ThingLogic", "GAME_TREE");
  const Bytes good = Record({o});
  ASSERT_TRUE(World()->Load(good.data(), good.size()));
  const size_t nObj = worldrec::Get32(good, worldrec::Get32(good, kWorldPlanes) + kPlaneObjects);
  const struct {
    const char* what;
    size_t nAt;
    uint32_t v;
  } cases[] = {
      {"text longer than the record", kObjText, 1000},
      {"name offset past the text", kObjLogicName, 500},
      {"negative name offset", kObjSetName, 0xFFFFFFF0},
  };
  for (const auto& c : cases) {
    Bytes rec = good;
    worldrec::Set32(rec, nObj + c.nAt, c.v);
    EXPECT_FALSE(World()->Load(rec.data(), rec.size())) << c.what;
  }
  // A name without its terminator inside the text block.
  Bytes rec = good;
  rec.back() = 'X';
  EXPECT_FALSE(World()->Load(rec.data(), rec.size()));
  // More objects than records.
  rec = good;
  worldrec::Set32(rec, worldrec::Get32(good, kWorldPlanes) + kPlaneObjectCount, 2);
  EXPECT_FALSE(World()->Load(rec.data(), rec.size()));
  // A set or animation that is not there fails the sprite's setup.
  o.set = "GAME_MISSING";
  rec = Record({o});
  EXPECT_FALSE(World()->Load(rec.data(), rec.size()));
  o.set.clear();
  o.anim = "GAME_NOANIM";
  rec = Record({o});
  EXPECT_FALSE(World()->Load(rec.data(), rec.size()));
  // Sprites the failing plane made before the bad record go at the next update.
  Frame(20);
  const size_t nBefore = Mgr()->GetCount();
  worldrec::Object bad = Thing(20, 20, "ThingLogic", "GAME_MISSING");
  rec = Record({Thing(10, 10, "ThingLogic"), bad});
  EXPECT_FALSE(World()->Load(rec.data(), rec.size()));
  EXPECT_EQ(Mgr()->GetCount(), nBefore + 1);
  Frame(20);
  EXPECT_EQ(Mgr()->GetCount(), nBefore);
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + n);
    EXPECT_FALSE(World()->Load(cut.data(), cut.size())) << n;
  }
}

TEST_F(WorldObjects, RemovedSpritesReadAsNullInTheGrids) {
  ASSERT_TRUE(Start());
  Register("GoneLogic", RemoveSelfLogic);
  Register("StayLogic");
  worldrec::Object gone = Thing(10, 10, "GoneLogic");
  gone.dwFlags = kSprRemoveCall;
  worldrec::Object stay = gone;
  stay.logic = "StayLogic";
  stay.x = 1500;
  const Bytes rec = Record({gone, stay});
  ASSERT_TRUE(World()->Load(rec.data(), rec.size()));
  ASSERT_EQ(Grid(0).GetCount(), 2);
  Frame(20);
  EXPECT_EQ(Mgr()->GetCount(), 1u);
  const auto* cell = Grid(0).GetCell(0, 0);
  ASSERT_NE(cell->GetHead(), nullptr);
  EXPECT_EQ(cell->GetHead()->sprite.Get(), nullptr);
  EXPECT_FALSE(World()->GetMainPlane()->GetGrids()->Activate(cell->GetHead()));
  // Removing all empties the grids first; a reload after that starts clean.
  Mgr()->RemoveAll();
  EXPECT_EQ(Grid(0).GetCount(), 0);
  EXPECT_EQ(Mgr()->GetCount(), 0u);
  ASSERT_TRUE(World()->Load(rec.data(), rec.size()));
  // Deleting the world before the sprites leaves the sprites to the manager.
  World()->ClearPlanes();
  Frame(20);
  Mgr()->RemoveAll();
}

TEST_F(WorldObjects, WorldSpritesDrawThroughTheView) {
  ASSERT_TRUE(Start());
  SolidSet("GAME_TREE", 1, {0x00FF00}, 8, 8);
  Register("StayLogic");
  worldrec::Object tree = Thing(1100, 400, "StayLogic", "GAME_TREE");
  worldrec::Object far = tree;
  far.x = 100;
  const Bytes rec = Record({tree, far});
  ASSERT_TRUE(World()->Load(rec.data(), rec.size()));
  // View centre (1000, 500) on a 1024 x 768 screen: left 488, top 116.
  const RECT view = World()->GetMainPlane()->GetViewEdges();
  ASSERT_EQ(view.left, 488);
  ASSERT_EQ(view.top, 116);
  Work()->GetSurface()->Fill(0);
  m_engine.DrawSprites();
  CSprite* pTree = First(Grid(0));
  ASSERT_NE(pTree, nullptr);
  // The frame's hot spot is its centre: the tree covers (1096..1103, 396..403) in the plane.
  const int sx = 1100 - 488, sy = 400 - 116;
  EXPECT_EQ(kilntest::Pixel(Work()->GetSurface(), sx, sy) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(kilntest::Pixel(Work()->GetSurface(), sx - 5, sy) & 0xFFFFFF, 0u);
  int nDrawn = 0;
  for (CSprite* p = Mgr()->GetHead(); p; p = p->m_pNext) nDrawn += p->IsDrawn();
  EXPECT_EQ(nDrawn, 1);  // the one at x 100 is left of the view
  // Scrolling moves the picture.
  World()->SetView(1050, 500);
  Work()->GetSurface()->Fill(0);
  m_engine.DrawSprites();
  EXPECT_EQ(kilntest::Pixel(Work()->GetSurface(), sx - 50, sy) & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
