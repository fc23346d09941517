/*
 * These tests build world records in memory with the worldrec helpers, load them into a CWorld
 * without an engine, and check planes, geometry, views and the cell grid. A record is used plain
 * or compressed, and damaged ones are made by patching one field of a good record or cutting it
 * short. Loading comes first; after that SetView moves the main plane, and the other planes follow
 * its centre. The geometry kinds and the grid are also tested on their own, without a world around
 * them.
 */
#include "engine/world/world.h"

#include <gtest/gtest.h>

#include "tests/engine/world/worldrecord.h"
#include "tests/support/tempdir.h"

namespace {

using worldrec::Bytes;

// Right and bottom are inclusive, so the view is 640 by 480. Half of that, 320 and 240, is the
// distance from a view's left and top edge to its centre in the numbers below.
const RECT kScreen = {0, 0, 639, 479};

// A world of two planes (a main one and a 50 % background) with one geometry record of each kind.
worldrec::World TwoPlanes() {
  worldrec::World w;
  w.name = "harbour";
  w.nValue = 77;
  w.nViewX = 700;
  w.nViewY = 300;
  worldrec::Plane main;
  main.dwFlags = kPlaneMain;
  main.name = "ground";
  main.nCols = 20;
  main.nRows = 10;
  main.sets = {"GAME_TILES", "GAME_ROCKS"};
  worldrec::Plane back;
  back.name = "sky";
  back.nCols = 20;
  back.nRows = 10;
  back.nParX = back.nParY = 50;
  back.dwFlags = kPlaneWrapX;
  // The background comes first in the list, so the main plane has index 1 and must be found by its
  // flag and not by its position.
  w.planes = {back, main};
  // The arguments of Rect are width, height, outside value, inside value, and then left, top,
  // right and bottom, both ends inclusive.
  w.geoms = {worldrec::Flat(8, 8, 3), worldrec::Rect(100, 50, 0, 9, 10, 5, 19, 14),
             worldrec::Map(4, 2, {1, 1, 2, 2, 0, 0, 0, 5})};
  return w;
}

TEST(WorldLoad, PlainAndCompressedRecordsGiveTheSameWorld) {
  const Bytes plain = worldrec::Build(TwoPlanes());
  // Both forms must pass the same checks, so inflating has to give back exactly what the plain
  // record holds.
  for (const Bytes& rec : {plain, worldrec::Compress(plain)}) {
    CWorld world(nullptr);
    ASSERT_TRUE(world.InitFromRecord(kScreen, rec.data(), rec.size()));
    EXPECT_STREQ(world.GetName(), "harbour");
    EXPECT_EQ(world.GetValue(), 77);
    ASSERT_EQ(world.GetPlaneCount(), 2u);
    EXPECT_EQ(world.GetMainPlaneIndex(), 1);
    CPlane* main = world.GetMainPlane();
    ASSERT_NE(main, nullptr);
    EXPECT_STREQ(main->GetName(), "ground");
    // 20 columns in 1280 pixels make 64 pixels a tile.
    EXPECT_EQ(main->GetPixelWidth(), 1280);
    // The expected tile numbers follow row * 100 + column, so 203 is row 2, column 3. A wrong row
    // length would return a different number.
    EXPECT_EQ(main->GetTile(3, 2), 203u);
    EXPECT_EQ(main->GetTile(20, 0), 0u);  // outside the map
    ASSERT_EQ(main->GetImageSetCount(), 2u);
    EXPECT_EQ(main->GetImageSetName(1), "GAME_ROCKS");
    EXPECT_EQ(main->GetImageSet(1), nullptr);  // no engine, no sets
    EXPECT_EQ(main->GetValue2(), -999999);
    // The view starts where the header says; the background follows at half.
    EXPECT_EQ(main->GetCentreX(), 700);
    // The background moves at 50 %: 700 becomes 350 and 300 becomes 150.
    EXPECT_EQ(world.GetPlane(0)->GetCentreX(), 350);
    EXPECT_EQ(world.GetPlane(0)->GetCentreY(), 150);
    ASSERT_EQ(world.GetGeomCount(), 3u);
    // Column 3 of row 1 in a map 4 wide is byte 1 * 4 + 3 = 7, the last of the eight.
    EXPECT_EQ(world.GetGeom(2)->GetValueAt(3, 1), 5);
    EXPECT_EQ(world.GetHeader()[kWorldName], 'h');
  }
}

// Every way the record may lie fails the load cleanly (the sanitizers watch the reads).
TEST(WorldLoad, DamagedRecordsFail) {
  const Bytes good = worldrec::Build(TwoPlanes());
  struct Case {
    const char* what;
    size_t nAt;
    uint32_t v;
  } cases[] = {
      {"header of 1525", kWorldHeaderSize, 1525},
      {"header without its fields", kWorldHeaderSize, 700},
      {"planes beyond the end", kWorldPlanes, 0x7FFFFFF0},
      {"more planes than fit", kWorldPlaneCount, 1000},
      {"negative plane count", kWorldPlaneCount, 0xFFFFFFFF},
      {"geometry beyond the end", kWorldGeometry, 0xFFFFFFF0},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so one field is wrong at a time and a failure can be
    // traced to it.
    Bytes rec = good;
    worldrec::Set32(rec, c.nAt, c.v);
    CWorld world(nullptr);
    EXPECT_FALSE(world.InitFromRecord(kScreen, rec.data(), rec.size())) << c.what;
    EXPECT_EQ(world.GetPlaneCount(), 0u) << c.what;
    EXPECT_FALSE(world.HasRect()) << c.what;  // a failed init resets
  }
  // Fields of the second plane record (the main plane, with its two names).
  const size_t p1 = worldrec::Get32(good, kWorldPlanes) + kPlaneRecordSize;
  // The offsets here are relative to one plane record, and p1 moves them to the second record by
  // skipping one record size from the start of the plane list.
  const struct {
    const char* what;
    size_t nAt;
    uint32_t v;
  } planeCases[] = {
      {"record size", kPlaneSize, 159},
      {"tile map beyond the end", kPlaneTileMap, static_cast<uint32_t>(good.size() - 8)},
      {"huge map", kPlaneColumns, 0x40000000},
      {"no rows", kPlaneRows, 0},
      {"tile width 0", kPlaneTileWidth, 0},
      {"tile width 5000", kPlaneTileWidth, 5000},
      {"negative name count", kPlaneNameCount, 0xFFFFFFFF},
      {"names beyond the end", kPlaneNameList, 0xFFFFFF00},
      {"names at the very end", kPlaneNameList, static_cast<uint32_t>(good.size())},
      {"objects beyond the end", kPlaneObjectCount, 3},
  };
  for (const auto& c : planeCases) {
    Bytes rec = good;
    worldrec::Set32(rec, p1 + c.nAt, c.v);
    // A count of 3 needs a matching list to be wrong, so the list is placed 4 bytes before the
    // end, where three objects do not fit.
    if (c.nAt == kPlaneObjectCount)
      worldrec::Set32(rec, p1 + kPlaneObjects, static_cast<uint32_t>(good.size() - 4));
    CWorld world(nullptr);
    world.SetRect(kScreen);
    EXPECT_FALSE(world.Load(rec.data(), rec.size())) << c.what;
  }
  // Geometry: an unknown kind, a map of width 100.
  for (const Bytes& g : {Bytes{9, 0, 0, 0, 0, 0, 0, 0}, worldrec::Map(100, 1, Bytes(100, 0))}) {
    // The bad record is appended after three good ones, so the load must also fail when the fault
    // comes late in the list.
    worldrec::World w = TwoPlanes();
    w.geoms.push_back(g);
    const Bytes rec = worldrec::Build(w);
    CWorld world(nullptr);
    world.SetRect(kScreen);
    EXPECT_FALSE(world.Load(rec.data(), rec.size()));
  }
  CWorld world(nullptr);
  EXPECT_FALSE(world.Load(nullptr, 10));
  EXPECT_FALSE(world.LoadItem(nullptr));
  EXPECT_FALSE(world.LoadFile("/nonexistent/world.wld"));
}

TEST(WorldLoad, PlaneSizedByTheFirstGeometryRecord) {
  worldrec::World w;
  worldrec::Plane p;
  p.dwFlags = kPlaneMain | kPlaneSizeFromGeom;
  p.nCols = 20;
  p.nRows = 10;
  w.planes = {p};
  w.geoms = {worldrec::Flat(20, 10, 1), worldrec::Rect(8, 8, 0, 1, 0, 0, 1, 1)};
  Bytes rec = worldrec::Build(w);
  // The helper needs the true 20 columns to write the tile map, so the field is overwritten
  // afterwards. The 3 must have no effect, because the size comes from the Flat record of 20 by
  // 10.
  worldrec::Set32(rec, worldrec::Get32(rec, kWorldPlanes) + kPlaneColumns, 3);  // ignored
  CWorld world(nullptr);
  ASSERT_TRUE(world.InitFromRecord(kScreen, rec.data(), rec.size()));
  EXPECT_EQ(world.GetMainPlane()->GetColumns(), 20);
  // Row 9, column 19 is the last tile of the map, so 919 shows that rows are 20 tiles long and
  // that all 200 tiles are in reach.
  EXPECT_EQ(world.GetMainPlane()->GetTile(19, 9), 919u);
  // A first record larger than the tile map, or no geometry at all, fails.
  w.geoms = {worldrec::Rect(100, 50, 0, 1, 0, 0, 1, 1)};
  // The first geometry record now asks for 100 * 50 = 5000 tiles, while the map has 200.
  rec = worldrec::Build(w);
  EXPECT_FALSE(world.Load(rec.data(), rec.size()));
  w.geoms.clear();
  rec = worldrec::Build(w);
  EXPECT_FALSE(world.Load(rec.data(), rec.size()));
}

TEST(WorldLoad, EveryTruncationFails) {
  const Bytes plain = worldrec::Build(TwoPlanes());
  for (const Bytes& rec : {plain, worldrec::Compress(plain)}) {
    // The loop runs from an empty record up to one byte short of the full one. The full length is
    // left out because it loads.
    for (size_t n = 0; n < rec.size(); ++n) {
      // An exact-size copy, so that a read past the cut is a read past the allocation.
      Bytes cut(rec.begin(), rec.begin() + n);
      CWorld world(nullptr);
      world.SetRect(kScreen);
      EXPECT_FALSE(world.Load(cut.data(), cut.size())) << n;
    }
  }
}

TEST(WorldLoad, CompressedBodiesMustInflateToTheAnnouncedSize) {
  const Bytes plain = worldrec::Build(TwoPlanes());
  const Bytes packed = worldrec::Compress(plain);
  // The announced size is the yardstick for the cases below; being off by a single byte in either
  // direction must already fail.
  const uint32_t nBody = worldrec::Get32(packed, kWorldBodySize);
  const struct {
    const char* what;
    uint32_t nBody;
  } cases[] = {
      {"one byte less", nBody - 1},
      {"one byte more", nBody + 1},
      {"zero", 0},
      {"beyond any inflate ratio", 0x7FFFFFFF},
      {"beyond the body limit", static_cast<uint32_t>(CWorld::kMaxBody + 1)},
  };
  for (const auto& c : cases) {
    Bytes rec = packed;
    worldrec::Set32(rec, kWorldBodySize, c.nBody);
    CWorld world(nullptr);
    world.SetRect(kScreen);
    EXPECT_FALSE(world.Load(rec.data(), rec.size())) << c.what;
  }
  // A damaged stream.
  Bytes rec = packed;
  // The compressed body starts behind the 1524 header bytes. Offsets 5 and 6 lie past the two-byte
  // zlib header, so the damage hits the data itself.
  rec[1524 + 5] ^= 0x55;
  rec[1524 + 6] ^= 0x55;
  CWorld world(nullptr);
  world.SetRect(kScreen);
  EXPECT_FALSE(world.Load(rec.data(), rec.size()));
  // A bomb: 16 MiB of zeros packed into a few KiB but announced as 1 MiB stops at 1 MiB.
  Bytes zeros(16 << 20, 0);
  // compressBound gives the largest size the result can have. compress2 takes n as the room
  // available and sets it to the length used, which is why n and not z.size() limits the insert
  // below.
  uLongf n = compressBound(zeros.size());
  Bytes bomb(1524, 0);
  // Apart from these three fields the header is zero.
  worldrec::Set32(bomb, kWorldHeaderSize, 1524);
  worldrec::Set32(bomb, kWorldFlags, kWorldCompressed);
  worldrec::Set32(bomb, kWorldBodySize, 1 << 20);
  Bytes z(n);
  ASSERT_EQ(compress2(z.data(), &n, zeros.data(), zeros.size(), 9), Z_OK);
  bomb.insert(bomb.end(), z.begin(), z.begin() + n);
  EXPECT_FALSE(world.Load(bomb.data(), bomb.size()));
}

TEST(WorldLoad, ItemsAndFilesAreReadWhole) {
  // The file holds the compressed form, so this path goes through inflating as well.
  const Bytes rec = worldrec::Compress(worldrec::Build(TwoPlanes()));
  fentest::ScopedTempDir tmp("world_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string path = tmp.File("world.wld");
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(rec.data(), 1, rec.size(), f);
  std::fclose(f);
  CWorld world(nullptr);
  ASSERT_TRUE(world.InitFromFile(kScreen, path.c_str()));
  EXPECT_EQ(world.GetPlaneCount(), 2u);
  std::remove(path.c_str());
  // Reset returns the world to its empty state, including the header bytes, so the first byte of
  // the name reads 0.
  world.Reset();
  EXPECT_EQ(world.GetPlaneCount(), 0u);
  EXPECT_EQ(world.GetMainPlane(), nullptr);
  EXPECT_EQ(world.GetHeader()[kWorldName], 0);
}

TEST(WorldGeometry, RectangleScans) {
  // 100 x 50, inside value 9 from (10, 5) to (19, 14), 0 outside.
  CPlaneGeomRect g;
  const Bytes b = worldrec::Rect(100, 50, 0, 9, 10, 5, 19, 14);
  ASSERT_TRUE(g.Read(CWorldBytes{b.data(), b.size()}));
  EXPECT_EQ(g.GetValueAt(10, 5), 9);
  EXPECT_EQ(g.GetValueAt(20, 5), 0);
  // -1 stands for a position outside the world, which keeps it apart from 0, the value outside the
  // rectangle.
  EXPECT_EQ(g.GetValueAt(100, 5), -1);
  // A scan reports the first position where the value differs from that at the start, along with
  // the new value. From x = 12, inside, the far edge is 19, so the change is at 20 with value 0.
  // From x = 2 in row 7 it is at 10 with value 9, while row 20 misses the rectangle and has no
  // change.
  const struct {
    const char* what;
    int x, y, dx, dy;
    bool bFound;
    int nPos, nValue;
  } cases[] = {
      {"right from outside: near edge", 2, 7, 1, 0, true, 10, 9},
      {"right from inside: past far edge", 12, 7, 1, 0, true, 20, 0},
      {"right from beyond", 30, 7, 1, 0, false, 0, 0},
      {"row not crossed", 2, 20, 1, 0, false, 0, 0},
      {"left from outside", 50, 14, -1, 0, true, 19, 9},
      {"left from inside", 10, 14, -1, 0, true, 9, 0},
      {"down from outside", 15, 0, 0, 1, true, 5, 9},
      {"down from inside", 15, 5, 0, 1, true, 15, 0},
      {"up from inside", 15, 14, 0, -1, true, 4, 0},
      {"column not crossed", 40, 0, 0, 1, false, 0, 0},
  };
  for (const auto& c : cases) {
    int nPos = -7, nValue = -7;
    EXPECT_EQ(g.ScanChange(c.x, c.y, c.dx, c.dy, nPos, nValue), c.bFound) << c.what;
    // The results are compared only after a successful scan; what they hold after a failed one is
    // left open here.
    if (c.bFound) {
      EXPECT_EQ(nPos, c.nPos) << c.what;
      EXPECT_EQ(nValue, c.nValue) << c.what;
    }
  }
  // A rectangle at the world's edge has nothing beyond it.
  CPlaneGeomRect edge;
  // The rectangle covers 0 to 19 in a world 20 wide and 20 high, so no position with the outside
  // value exists.
  const Bytes e = worldrec::Rect(20, 20, 1, 2, 0, 0, 19, 19);
  ASSERT_TRUE(edge.Read(CWorldBytes{e.data(), e.size()}));
  int nPos, nValue;
  EXPECT_FALSE(edge.ScanRight(5, 5, nPos, nValue));
  EXPECT_FALSE(edge.ScanUp(5, 5, nPos, nValue));
  // Scans for a value.
  EXPECT_TRUE(g.ScanRightFor(2, 7, 9, nPos));
  EXPECT_EQ(nPos, 10);
  // The search begins next to the start. Position 2 already has value 0, but the answer is 3.
  EXPECT_TRUE(g.ScanRightFor(2, 7, 0, nPos));
  EXPECT_EQ(nPos, 3);
  EXPECT_FALSE(g.ScanRightFor(2, 7, 4, nPos));
  EXPECT_TRUE(g.ScanLeftFor(12, 7, 0, nPos));
  EXPECT_EQ(nPos, 9);
  EXPECT_TRUE(g.ScanDownFor(15, 0, 9, nPos));
  EXPECT_EQ(nPos, 5);
  // Inverted rectangles are refused.
  CPlaneGeomRect bad;
  // Left is 10 and right is 5.
  const Bytes r = worldrec::Rect(20, 20, 1, 2, 10, 0, 5, 19);
  EXPECT_FALSE(bad.Read(CWorldBytes{r.data(), r.size()}));
}

TEST(WorldGeometry, ByteMapAndFlatScans) {
  CPlaneGeomMap m;
  // 4 x 3:  1 1 2 2 / 0 0 0 5 / 7 0 0 0
  const Bytes b = worldrec::Map(4, 3, {1, 1, 2, 2, 0, 0, 0, 5, 7, 0, 0, 0});
  ASSERT_TRUE(m.Read(CWorldBytes{b.data(), b.size()}));
  // A map record has 16 bytes ahead of its cells and one byte for each of the 4 * 3 cells.
  EXPECT_EQ(m.GetRecordSize(), 16u + 12u);
  int nPos = -1, nValue = -1;
  EXPECT_TRUE(m.ScanRight(0, 0, nPos, nValue));
  EXPECT_EQ(nPos, 2);
  EXPECT_EQ(nValue, 2);
  // Columns 2 and 3 of row 0 both hold 2. The next byte in memory is the 0 that starts row 1, and
  // the scan must not run on into it.
  EXPECT_FALSE(m.ScanRight(2, 0, nPos, nValue));  // stops at the edge
  EXPECT_TRUE(m.ScanDown(0, 0, nPos, nValue));
  EXPECT_EQ(nPos, 1);
  EXPECT_EQ(nValue, 0);
  // The scan starts on the 0 in the bottom right corner, and the cell above it in row 1 holds 5.
  EXPECT_TRUE(m.ScanUp(3, 2, nPos, nValue));
  EXPECT_EQ(nPos, 1);
  EXPECT_EQ(nValue, 5);
  EXPECT_TRUE(m.ScanLeftFor(3, 2, 7, nPos));
  EXPECT_EQ(nPos, 0);
  EXPECT_FALSE(m.ScanLeftFor(3, 2, 9, nPos));
  EXPECT_FALSE(m.ScanLeft(9, 9, nPos, nValue));  // outside the map
  // Widths must be powers of two; the height need not be; the bytes must be there.
  for (const auto& [w, h, bOk] :
       {std::tuple{100, 1, false}, {64, 100, true}, {0, 4, false}, {4, -1, false}}) {
    CPlaneGeomMap g;
    // Zero and negative sizes get no cell bytes, and the conditions keep a negative number from
    // turning into a huge size_t.
    const Bytes r = worldrec::Map(w, h, Bytes(size_t(w > 0 ? w : 0) * size_t(h > 0 ? h : 0), 3));
    EXPECT_EQ(g.Read(CWorldBytes{r.data(), r.size()}), bOk) << w << "x" << h;
  }
  CPlaneGeomMap shortMap;
  // 8 by 8 cells need 64 bytes, and one is left out.
  const Bytes s = worldrec::Map(8, 8, Bytes(63, 0));
  EXPECT_FALSE(shortMap.Read(CWorldBytes{s.data(), s.size()}));
  // Flat: nothing ever changes; a value scan finds the next position or nothing.
  CPlaneGeomFlat f;
  const Bytes fb = worldrec::Flat(10, 10, 4);
  ASSERT_TRUE(f.Read(CWorldBytes{fb.data(), fb.size()}));
  EXPECT_FALSE(f.ScanRight(0, 0, nPos, nValue));
  EXPECT_FALSE(f.ScanDown(0, 0, nPos, nValue));
  EXPECT_TRUE(f.ScanRightFor(0, 0, 4, nPos));
  // The whole area has value 4, so the very next position matches. From column 9 of 10 there is no
  // next position, and the scan fails.
  EXPECT_EQ(nPos, 1);
  EXPECT_FALSE(f.ScanRightFor(9, 0, 4, nPos));
  EXPECT_FALSE(f.ScanRightFor(0, 0, 5, nPos));
}

TEST(WorldPlane, WrapClampAndViewEdges) {
  const struct {
    const char* what;
    DWORD dwFlags;
    double x;
    int nCentre, nLeft, nRight;
  } cases[] = {
      {"wrap -10", kPlaneMain | kPlaneWrapX, -10, 990, 670, 1309},
      {"no wrap -10", kPlaneMain, -10, 0, 0, 639},
      {"no wrap 1000", kPlaneMain, 1000, 999, 360, 999},
      {"wrap 2500", kPlaneMain | kPlaneWrapX, 2500, 500, 180, 819},
      {"wrap near the start", kPlaneMain | kPlaneWrapX, 100, 100, 780, 1419},
      {"middle", kPlaneMain, 500, 500, 180, 819},
  };
  for (const auto& c : cases) {
    worldrec::World w;
    worldrec::Plane p;
    p.dwFlags = c.dwFlags;
    p.nCols = 10;
    p.nTileW = 100;  // 1000 pixels wide
    w.planes = {p};
    const Bytes rec = worldrec::Build(w);
    CWorld world(nullptr);
    ASSERT_TRUE(world.InitFromRecord(kScreen, rec.data(), rec.size()));
    // The centre is brought into 0 to 999 first, by wrapping or by clamping, and the edges follow.
    // Wrapping -10 gives 990, so left is 990 - 320 = 670 and right 1309, which may pass the
    // plane's end. Wrapping at 100 gives left -220, moved up by 1000 to 780. Without wrapping the
    // view is pushed back inside the plane, so centre 999 has the edges 360 and 999.
    world.SetView(c.x, 0);
    CPlane* plane = world.GetMainPlane();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->GetCentreX(), c.nCentre) << c.what;
    EXPECT_EQ(plane->GetViewEdges().left, c.nLeft) << c.what;
    EXPECT_EQ(plane->GetViewEdges().right, c.nRight) << c.what;
  }
}

TEST(WorldPlane, ScreenTransformAcrossTheSeam) {
  CPlane plane(nullptr);
  ASSERT_TRUE(plane.Create(10, 10, 100, 100, 100, 100, kScreen, "p"));
  // A plain plane: screen = plane - view left (+ the view's screen origin).
  plane.SetPosition(500, 240);
  // With the centre at 500 and 240 the view's left edge is 500 - 320 = 180 and its top edge is 0.
  int x = 300, y = 100;
  plane.ToScreen(x, y);
  EXPECT_EQ(x, 300 - 180);
  EXPECT_EQ(y, 100 - 0);
  // A wrapping plane viewed across its end: the start of the plane appears after the end.
  CWorld world(nullptr);
  worldrec::World w;
  worldrec::Plane p;
  p.dwFlags = kPlaneMain | kPlaneWrapX;
  p.nCols = 10;
  p.nRows = 10;
  p.nTileW = 100;
  w.planes = {p};
  const Bytes rec = worldrec::Build(w);
  // The rectangle is again 640 by 480, but it starts at 100, 50. That origin is added to each
  // result below.
  ASSERT_TRUE(world.InitFromRecord({100, 50, 739, 529}, rec.data(), rec.size()));
  world.SetView(950, 0);  // view 630 .. 1269
  // Plane x and its place in the view; the view starts at screen x 100.
  const struct {
    int x, nInView;
  } cases[] = {{700, 70}, {999, 369}, {0, 370}, {100, 470}, {1050, 420}, {-5, 365}, {400, -230}};
  // Plane x 0 lies left of the view's edge at 630, so it is taken one width further on: 1000 - 630
  // = 370. 1050 is the same place as 50 and gives 420, and -5 counts as 995 and gives 365. 400
  // would not be visible one width further either, as the view ends at 1269, so it stays at 400 -
  // 630 = -230.
  for (const auto& c : cases) {
    int sx = c.x, sy = 0;
    ASSERT_TRUE(world.ToScreen(sx, sy));
    EXPECT_EQ(sx, c.nInView + 100) << c.x;
    EXPECT_EQ(sy, 50);
  }
}

TEST(WorldPlane, ParallaxFollowsTheMainPlaneCentre) {
  worldrec::World w = TwoPlanes();
  const Bytes rec = worldrec::Build(w);
  CWorld world(nullptr);
  ASSERT_TRUE(world.InitFromRecord(kScreen, rec.data(), rec.size()));
  world.SetView(900, 400);
  EXPECT_EQ(world.GetMainPlane()->GetCentreX(), 900);
  EXPECT_EQ(world.GetPlane(0)->GetCentreX(), 450);
  EXPECT_EQ(world.GetPlane(0)->GetCentreY(), 200);
  // The main plane clamps first; the background follows the clamped centre.
  world.SetView(5000, 5000);
  // The main plane is 1280 pixels wide, so its centre stops at 1279. Half of that is 639.5, cut to
  // 639.
  EXPECT_EQ(world.GetMainPlane()->GetCentreX(), 1279);
  EXPECT_EQ(world.GetPlane(0)->GetCentreX(), 639);
  // Loaded without a rectangle, the planes have an empty view.
  CWorld noRect(nullptr);
  ASSERT_TRUE(noRect.Load(rec.data(), rec.size()));
  // The centre still comes from the record's header, even though there is no rectangle to show it
  // in.
  EXPECT_EQ(noRect.GetMainPlane()->GetCentreX(), 700);
  EXPECT_FALSE(noRect.IsValid());
  // An empty world has no main plane and maps nothing.
  CWorld empty(nullptr);
  ASSERT_TRUE(empty.InitSize(1024, 768));
  EXPECT_EQ(empty.GetRect().right, 1023);
  EXPECT_EQ(empty.GetMainPlane(), nullptr);
  int x = 5, y = 5;
  EXPECT_FALSE(empty.ToScreen(x, y));
  // With no planes there is nothing to move, and the call just has to return.
  empty.SetView(10, 10);
}

TEST(WorldGrid, CellsByShiftAndClear) {
  CCellGrid grid;
  EXPECT_FALSE(grid.Init(0, 0, 100, 100, 0, 10));
  // The cell size is rounded down to a power of two, 500 to 256 and 250 to 128, so that a shift by
  // 8 or 7 bits turns a coordinate into a cell.
  ASSERT_TRUE(grid.Init(0, 0, 1999, 999, 500, 250));  // cells 256 x 128
  EXPECT_EQ(grid.GetShiftX(), 8);
  EXPECT_EQ(grid.GetShiftY(), 7);
  EXPECT_EQ(grid.GetColumns(), 1999 / 256 + 1);
  EXPECT_EQ(grid.GetRows(), 999 / 128 + 1);
  for (const auto& [x, y] : {std::pair{0, 0}, {300, 200}, {1999, 999}, {-50, 5000}}) {
    auto e = std::make_unique<CWorldEntry>();
    e->x = x;
    e->y = y;
    // The entry is moved into the grid, which owns it from here on.
    ASSERT_TRUE(grid.Insert(std::move(e)));
  }
  EXPECT_EQ(grid.GetCell(1, 1)->GetHead()->x, 300);
  // Cells are numbered row by row: 300 >> 8 is column 1 and 200 >> 7 is row 1, so with 8 columns
  // the number is 1 + 1 * 8 = 9.
  EXPECT_EQ(grid.GetCell(1, 1)->GetHead()->nCell, 1 + 1 * grid.GetColumns());
  EXPECT_EQ(grid.GetCell(7, 7)->GetHead()->x, 1999);
  EXPECT_EQ(grid.GetCell(0, 7)->GetHead()->x, -50);  // clamped into the grid
  // Columns run from 0 to 7. Inserting clamps a position into the grid, but asking for a cell
  // outside it gives null.
  EXPECT_EQ(grid.GetCell(8, 0), nullptr);
  // The result is the number of entries removed, including the one that was clamped.
  EXPECT_EQ(grid.Clear(), 4);
  EXPECT_TRUE(grid.GetCell(1, 1)->IsEmpty());
  // Grids of more cells than allowed are refused.
  EXPECT_FALSE(grid.Init(0, 0, 1 << 24, 1 << 24, 2, 2));
}

}  // namespace
