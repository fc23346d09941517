/*
 * Draws town houses onto a small flat-coloured map picture and checks the result pixel by pixel.
 * The fixture writes the picture to a temporary folder, opens it through a resource manager and
 * hands both that and the engine's image sets to the map code. Town() then adds solid-colour
 * frames and loads the map. Frame 0 stays the bare map while houses go onto frame 1, so one pixel
 * tells which house frame was used. The later tests feed lots through the global plot manager.
 */
#include "game/town/sprites/townmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "game/core/kilnseam.h"
#include "game/town/sprites/houseart.h"
#include "platform/sys/fenbackend.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include <png.h>

#include "tests/support/tempdir.h"
#include "tests/support/seamengine.h"

namespace {

constexpr int kW = 64, kH = 48;
// Must match the 0x33, 0x66, 0x33 picture that SetUp writes, since a pixel of this colour means
// that no house covers it.
constexpr DWORD kGrass = 0x336633;

// A map picture of one colour as an 8-bit RGB PNG.
bool WriteFlatPng(const std::string& sPath, int w, int h, png_byte r, png_byte g, png_byte b) {
  FILE* f = std::fopen(sPath.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports an error by jumping back to this setjmp, so it has to be armed before the first
  // write call. A failed create call takes the same way out.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row;
  for (int x = 0; x < w; ++x) row.insert(row.end(), {r, g, b});
  for (int y = 0; y < h; ++y) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered bytes, so a write that fails only now still counts as a failure.
  return std::fclose(f) == 0;
}

class TownMapTest : public SeamEngineTest {
 protected:
  // The base class goes first because the image sets come from its engine. The picture is on disk
  // before the folder is opened.
  void SetUp() override {
    SeamEngineTest::SetUp();
    sets_ = g_KilnSeam.GetEngine()->GetImageSets();
    ASSERT_TRUE(dir_.Ok());
    std::filesystem::create_directories(dir_.Path() / "maps" / "images" / "bkgnds");
    ASSERT_TRUE(WriteFlatPng((dir_.Path() / "maps" / "images" / "bkgnds" / "meadow.png").string(), kW, kH, 0x33, 0x66, 0x33));
    ASSERT_TRUE(rez_.Open(dir_.Path().string().c_str()));
    CTownMap::SetSources(sets_, g_KilnSeam.GetEngine()->GetAniSets(), &rez_);
    CHouseArt::SetImageManager(sets_, &rez_);
  }
  // The map and house art hold pointers to rez_ and the engine's sets, so they are cleared before
  // either goes away.
  void TearDown() override {
    CHouseArt::SetImageManager(nullptr, nullptr);
    CTownMap::SetSources(nullptr, nullptr, nullptr);
    rez_.Close();
    SeamEngineTest::TearDown();
  }
  // Each colour's position in the list becomes its frame number. A failed ASSERT leaves only this
  // helper, not the test that called it.
  void Frames(const char* set, std::vector<DWORD> colours, int w, int h) {
    for (size_t i = 0; i < colours.size(); ++i) {
      CImageFrame* f = sets_->CreateEmptyFrame(w, h, set, static_cast<int>(i), false);
      ASSERT_NE(f, nullptr);
      f->GetSurface()->Fill(colours[i]);
    }
  }
  // A backdrop and title of two frames each, and model 5's four house frames in distinct colours.
  void Town() {
    // Both backdrops start black, so finding grass in them later proves that Load painted them.
    Frames("GAME_DUMMY_MAPS", {0, 0}, kW, kH);
    Frames("GAME_MAP_TITLE", {1, 1}, 8, 8);
    Frames("MAPS_HOUSES_NORMAL_HOUSE5", {0x100000, 0x200000, 0x300000, 0x400000}, 4, 4);
    ASSERT_TRUE(map_.Load("Meadow", "Normal"));
  }
  // The mask drops the top byte, leaving only the 24 colour bits to compare.
  DWORD At(int frame, int x, int y) { return GetPx(map_.GetFrame(frame)->GetSurface(), x, y) & 0xFFFFFF; }
  CResourceSets* sets_ = nullptr;
  fentest::ScopedTempDir dir_{"townmap"};
  CRezMgr rez_;
  CTownMap map_;
};

TEST(TownMapAreas, ClippedToTheScreenAndThePlayArea) {
  // Unclipped, an area runs 73 pixels to each side, 74 up and 75 down: (500, 600) gives 427, 526,
  // 573, 675. The top never goes above 35. The house area stops at 1023 and 767, the display area
  // at 1024 and 632. For (1000, 720) the display top of 646 therefore lies below its bottom of
  // 632, an empty area.
  struct Row {
    int x, y;
    RECT house, display;
  } rows[] = {
      {60, 90, {0, 35, 133, 165}, {0, 35, 133, 165}},
      {500, 600, {427, 526, 573, 675}, {427, 526, 573, 632}},
      {1000, 720, {927, 646, 1023, 767}, {927, 646, 1024, 632}},
      {300, 109, {227, 35, 373, 184}, {227, 35, 373, 184}},
  };
  for (const Row& r : rows) {
    const RECT h = CTownMap::HouseArea(r.x, r.y), d = CTownMap::DisplayArea(r.x, r.y);
    EXPECT_EQ(std::memcmp(&h, &r.house, sizeof h), 0) << r.x << "," << r.y;
    EXPECT_EQ(std::memcmp(&d, &r.display, sizeof d), 0) << r.x << "," << r.y;
  }
}

TEST_F(TownMapTest, LoadsTheMapIntoBothCopiesAndBuildsTheKeys) {
  Town();
  EXPECT_EQ(At(0, 10, 10), kGrass);
  EXPECT_EQ(At(1, 63, 47), kGrass);
  EXPECT_STREQ(map_.GetPrefix(), "MAPS_HOUSES_NORMAL");
  EXPECT_STREQ(map_.GetModelsKey(), "GAME_HOUSES_MODELS_COMMON");
  EXPECT_STRCASEEQ(g_HouseArt.GetStyle(), "Normal");
}

// Each step supplies one more thing that Load needs: a name, a first backdrop frame, a second one,
// and a picture that exists. The last call shows that earlier failures do not block a later load.
TEST_F(TownMapTest, LoadFailsWithoutTwoBackdropFramesOrAPicture) {
  EXPECT_FALSE(map_.Load(nullptr, "Normal"));
  EXPECT_FALSE(map_.Load("Meadow", "Normal"));  // no backdrop set
  Frames("GAME_DUMMY_MAPS", {0}, kW, kH);
  EXPECT_FALSE(map_.Load("Meadow", "Normal"));
  ASSERT_NE(sets_->CreateEmptyFrame(kW, kH, "GAME_DUMMY_MAPS", 1, false), nullptr);
  EXPECT_FALSE(map_.Load("Marsh", "Normal"));
  EXPECT_TRUE(map_.Load("Meadow", "Normal"));
}

// The house frame is the owner plus 2 when run down: owner 1 and run down gives frame 3, colour
// 0x400000.
TEST_F(TownMapTest, HouseFrameFollowsOwnerAndWearAndSitesAreLeftToSprites) {
  Town();
  struct Row {
    int owner;
    bool rundown;
    int job;
    DWORD want;
  } rows[] = {
      {0, false, 0, 0x100000}, {1, false, 0, 0x200000}, {0, true, 0, 0x300000}, {1, true, 0, 0x400000},
      {1, false, kJobConstruct, kGrass}, {1, false, kJobDemolish, kGrass}, {0, true, kJobRestore, kGrass},
  };
  for (const Row& r : rows) {
    // Drawing no lots puts the bare map back in frame 1. Without it the fourth row's house would
    // still stand where the job rows expect grass.
    ASSERT_TRUE(map_.DrawAllHouses(nullptr, 0));
    CHouseLook lot;
    lot.x = 30;
    lot.y = 20;
    lot.nModel = 5;
    lot.nOwner = r.owner;
    lot.bRundown = r.rundown;
    lot.nJob = r.job;
    // A lot with a building job is skipped, yet that counts as success.
    EXPECT_TRUE(map_.DrawPlotHouse(&lot));
    EXPECT_EQ(At(1, 30, 20), r.want) << r.owner << r.rundown << r.job;
    EXPECT_EQ(At(0, 30, 20), kGrass);
  }
}

TEST_F(TownMapTest, MissingPictureFailsOnlyThatLotAndLeftLotsRaiseTheTopBar) {
  Town();
  CHouseLook lots[2];
  lots[0].nModel = 7;  // no pictures
  lots[0].x = 300;
  lots[1].nModel = 5;
  lots[1].x = 10;
  lots[1].y = 10;
  EXPECT_FALSE(map_.DrawPlotHouse(&lots[0]));
  EXPECT_FALSE(map_.m_bTopBarRedraw);
  // The whole list succeeds although lot 0 has no picture, and lot 1 is still drawn. Its x of 10
  // raises the top bar flag, which lot 0 at 300 had left down.
  EXPECT_TRUE(map_.DrawAllHouses(lots, 2));
  EXPECT_EQ(At(1, 10, 10), 0x100000u);
  EXPECT_TRUE(map_.m_bTopBarRedraw);
}

TEST_F(TownMapTest, SavedNamesRoundTripAndAreTerminated) {
  Town();
  uint8_t buf[CTownMap::kSaveBytes];
  ASSERT_EQ(map_.SaveState(buf, buf + sizeof buf), buf + sizeof buf);
  // One byte too few must be refused outright.
  EXPECT_EQ(map_.SaveState(buf, buf + sizeof buf - 1), nullptr);
  CTownMap other;
  ASSERT_EQ(other.LoadState(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_STREQ(other.GetMapName(), "Meadow");
  EXPECT_STREQ(other.GetHouseStyle(), "Normal");
  EXPECT_STREQ(other.GetPrefix(), "MAPS_HOUSES_NORMAL");
  EXPECT_EQ(GetPx(other.GetFrame(1)->GetSurface(), 5, 5) & 0xFFFFFF, kGrass);

  // No name in this buffer has an end, so each must be cut to 63 characters plus a terminator. The
  // names are taken over even though the load then fails.
  std::memset(buf, 'A', sizeof buf);
  EXPECT_EQ(other.LoadState(buf, buf + sizeof buf), nullptr);  // no such map picture
  EXPECT_EQ(std::strlen(other.GetMapName()), 63u);
  EXPECT_EQ(std::strlen(other.GetModelsKey()), 63u);
}

}  // namespace

#include "game/town/plot.h"
#include "game/town/plotmgr.h"

namespace {

// The plot manager reaches the town's map that the screen set: it draws the map's title strip,
// and its Term leaves no map behind.
TEST_F(TownMapTest, ThePlotManagerDrawsTheTitleStripAndItsTermClearsTheMap) {
  Town();
  CPlotMgr& mgr = g_PlotMgr;
  mgr.SetTownMap(nullptr);
  EXPECT_FALSE(mgr.DrawMapTitle()) << "no map set";
  mgr.SetTownMap(&map_);
  EXPECT_TRUE(mgr.DrawMapTitle());
  mgr.Term();
  EXPECT_STREQ(map_.GetMapName(), "");
  EXPECT_EQ(map_.GetFrame(1), nullptr);
  EXPECT_FALSE(mgr.DrawMapTitle());
  // The manager is global and map_ dies with the test, so the pointer must not stay behind.
  mgr.SetTownMap(nullptr);
}

TEST_F(TownMapTest, TownLotsDrawFromTheirRecordsAndOneLotRedrawsAlone) {
  Town();
  Frames("MAPS_HOUSES_NORMAL_HOUSE6", {0x500000, 0x600000, 0x700000, 0x800000}, 4, 4);
  g_PlotMgr.Reset();
  CPlot* a = g_PlotMgr.AddPlot(10, 10, 0);
  CPlot* b = g_PlotMgr.AddPlot(40, 30, 0);
  ASSERT_TRUE(a && b);
  a->m_House.m_nModel = 5;
  a->m_House.m_nOwner = kOwnerPlayer;
  b->m_House.m_nModel = 6;
  b->m_House.m_bRundown = true;
  ASSERT_TRUE(map_.DrawAllTownHouses());
  // A player's lot uses frame 1 of its model. Lot b keeps the default owner, so being run down
  // gives it frame 2.
  EXPECT_EQ(At(1, 10, 10), 0x200000u);
  EXPECT_EQ(At(1, 40, 30), 0x700000u);
  b->m_House.m_bRundown = false;
  a->m_House.m_nOwner = kOwnerTown;
  ASSERT_TRUE(map_.RedrawPlot(b->m_nIndex));
  EXPECT_EQ(At(1, 40, 30), 0x500000u);
  EXPECT_EQ(At(1, 10, 10), 0x200000u);  // the other lot keeps its old picture until it redraws
  EXPECT_FALSE(map_.RedrawPlot(9));
  g_PlotMgr.Reset();
}

}  // namespace
