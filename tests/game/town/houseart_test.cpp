/*
 * Tests the town's house pictures and map cut-out sprites against small PNG files and lists
 * written into a temporary folder. Where files are needed, a test writes them first, mounts the
 * folder through the resource manager and only then loads. The house art builds image set names
 * from the style, the model and one aspect flag; the sets land in the engine's shared image
 * manager, where the tests look them up by name. The style record test needs only a byte buffer.
 */
#include "game/town/sprites/houseart.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/rez/rezmgr.h"
#include "game/util/spriteset.h"
#include "tests/engine/kiln/kilnfixture.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// An engine over the in-memory display and a folder mounted as the archives.
class TownArtTest : public kilntest::KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    root_ = fentest::MakeUniqueTempDir("townart_");
    // Stops on an empty path, because the helpers below would then write relative to the working
    // directory.
    ASSERT_FALSE(root_.empty());
    // Both pointers are set on the classes and not on art_, so they outlive a test unless TearDown
    // clears them.
    CHouseArt::SetImageManager(Sets(), &rez_);
    CSpriteSet::SetArchives(&rez_);
    art_.SetStyle("");
  }
  void TearDown() override {
    // The class-wide pointers go first, while the archives and the engine's image sets still
    // exist; the folder is deleted only after the archives are closed.
    CHouseArt::SetImageManager(nullptr);
    CSpriteSet::SetArchives(nullptr);
    rez_.Close();
    fs::remove_all(root_);
    KilnTest::TearDown();
  }
  // Puts an 8-bit PNG into the folder as 1.png, which the tests later fetch as frame 1 of the set.
  void Picture(const std::string& folder) {
    fs::create_directories(root_ / folder);
    fs::copy_file(fs::path(FEN_PNGSUITE_DIR) / "png/basn2c08.png", root_ / folder / "1.png",
                  fs::copy_options::overwrite_existing);
  }
  // Binary mode keeps the line ends as given, and the temporary stream closes at the end of its
  // statement, so the file is complete before Mount.
  void Text(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  // An ASSERT in a helper leaves only the helper: the calling test goes on after a failed mount.
  void Mount() {
    rez_.Close();
    ASSERT_TRUE(rez_.Open(root_.c_str()));
  }
  CRezMgr rez_;
  fs::path root_;
  CHouseArt art_;
};

TEST_F(TownArtTest, PictureNamesByModelAndAspect) {
  EXPECT_EQ(art_.GetImageName(3), nullptr);  // no style yet
  EXPECT_EQ(art_.GetItemName(3, kHousePaint), nullptr);
  ASSERT_TRUE(art_.SetStyle("Normal"));
  EXPECT_STREQ(art_.GetStyle(), "NORMAL");
  EXPECT_STREQ(art_.GetItemName(3, kHousePaint), "MAPS_HOUSES_NORMAL_HOUSE3_PAINT");
  EXPECT_STREQ(art_.GetItemName(3, kHousePlain), "MAPS_HOUSES_NORMAL_HOUSE3");
  EXPECT_STREQ(art_.GetItemName(44, kHouseUpgradePartNone), "MAPS_HOUSES_NORMAL_HOUSE44_UPGRADEPART_NONE");
  EXPECT_EQ(art_.GetItemName(3, 0x3), nullptr);  // not one flag
  // A single bit this time, but one without a picture name, so it is refused too.
  EXPECT_EQ(art_.GetItemName(3, 0x2000), nullptr);
  EXPECT_FALSE(art_.SetStyle(nullptr));
}

TEST_F(TownArtTest, LoadingOnDemandAndUnloadingOnAStyleChange) {
  Picture("MAPS/HOUSES/NORMAL/HOUSE3");
  Picture("MAPS/HOUSES/NORMAL/HOUSE3/PAINT");
  Mount();
  ASSERT_TRUE(art_.SetStyle("normal"));
  // Model 45 lies just past the last id, 44; a bad model or an empty mask is a failure.
  EXPECT_FALSE(art_.LoadMask(45, kHousePlain));
  EXPECT_FALSE(art_.LoadMask(-1, kHousePlain));
  EXPECT_FALSE(art_.LoadMask(3, 0));
  EXPECT_TRUE(
      art_.LoadMask(3, kHousePlain | kHousePaint | kHouseDemolish));  // no demolition picture: skipped
  EXPECT_NE(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3"), nullptr);
  EXPECT_NE(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3_PAINT"), nullptr);
  EXPECT_EQ(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3_DEMOLISH"), nullptr);
  // Asked for by itself the missing picture is a failure, while the mask above succeeded without
  // it.
  EXPECT_FALSE(art_.Load(3, kHouseDemolish));
  // Already loaded: the archives are not needed any more.
  rez_.Close();
  EXPECT_TRUE(art_.Load(3, kHousePaint));
  // The same style in other letters keeps everything.
  EXPECT_TRUE(art_.SetStyle("NoRmAl"));
  EXPECT_NE(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3_PAINT"), nullptr);
  // A set under a foreign name, to show that a style change drops the house sets and not
  // everything in the shared manager.
  Sets()->CreateEmptyFrame(4, 4, "OTHER_SET", 1, false);
  EXPECT_TRUE(art_.SetStyle("Snow"));
  EXPECT_EQ(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3"), nullptr);
  EXPECT_EQ(Sets()->Find("MAPS_HOUSES_NORMAL_HOUSE3_PAINT"), nullptr);
  EXPECT_NE(Sets()->Find("OTHER_SET"), nullptr);
}

TEST_F(TownArtTest, StyleCarriedInFiftyBytes) {
  ASSERT_TRUE(art_.SetStyle("Winter"));
  uint8_t buf[60] = {};
  // 49 bytes are one too few. With 60 on offer, the returned pointer still moves by exactly 50.
  EXPECT_EQ(art_.SaveState(buf, buf + 49), nullptr);
  ASSERT_EQ(art_.SaveState(buf, buf + sizeof buf), buf + 50);
  CHouseArt other;
  ASSERT_EQ(other.LoadState(buf, buf + 50), buf + 50);
  EXPECT_STREQ(other.GetStyle(), "WINTER");
  // No terminator in the 50 bytes: cut to 49.
  std::memset(buf, 'q', sizeof buf);
  ASSERT_EQ(other.LoadState(buf, buf + 50), buf + 50);
  // Loading upper-cases the style as well, so the q bytes come back as Q.
  EXPECT_EQ(std::string(other.GetStyle()), std::string(49, 'Q'));
  EXPECT_EQ(other.LoadState(buf, buf + 10), nullptr);
}

TEST_F(TownArtTest, ReloadAndRestoreWithoutAStyleSucceed) {
  EXPECT_TRUE(art_.ReloadFolder());
  EXPECT_TRUE(art_.RestoreFolder());
  Picture("MAPS/HOUSES/NORMAL/HOUSE1");
  Mount();
  ASSERT_TRUE(art_.SetStyle("Normal"));
  ASSERT_TRUE(art_.Load(1, kHousePlain));
  EXPECT_TRUE(art_.ReloadFolder());
  EXPECT_TRUE(art_.RestoreFolder());
  EXPECT_NE(Sets()->GetImage("MAPS_HOUSES_NORMAL_HOUSE1", 1), nullptr);
}

// Map cover cut-outs from a list of SPRITE sections.
TEST_F(TownArtTest, CoverSpritesFromTheList) {
  ASSERT_TRUE(CSpriteSet::RegisterLogics(m_engine.GetLogicRegistry()));
  Picture("MAPS/IMAGES/CUTOUTS/LEVEL01");
  Text("MAPS/IMAGES/CUTOUTS/LEVEL01.FIF",
       "[SPRITE]\nimagenum=1\nxstart=10\nystart=20\n[SPRITE]\nxstart=30\nystart=40\n[SPRITE]\nimagenum="
       "1\nxstart=50\n"
       "ystart=60\n");
  Text("MAPS/IMAGES/CUTOUTS/LEVEL02.FIF", "[SPRITE]\nimagenum=1\nxstart=5\nystart=6\n");
  Mount();
  CSpriteSet set(&m_engine, true);
  ASSERT_TRUE(set.Show("maps/images/cutouts", "level01", "MAPCOVERSPRITES", "MAPS_IMAGES_CUTOUTS_LEVEL01", 2,
                       6401, nullptr, true));
  ASSERT_EQ(set.GetEntries().size(), 3u);
  // Frame, x and y of each section in list order; the second section has no imagenum, so its frame
  // is 0.
  const int expected[3][3] = {{1, 10, 20}, {0, 30, 40}, {1, 50, 60}};
  for (int i = 0; i < 3; ++i) {
    const auto& e = set.GetEntries()[static_cast<size_t>(i)];
    EXPECT_EQ(e.nFrame, expected[i][0]);
    EXPECT_EQ(e.x, expected[i][1]);
    EXPECT_EQ(e.y, expected[i][2]);
    // The entry with frame 0 gets a sprite as well, although the folder holds only 1.png.
    ASSERT_NE(e.pSprite, nullptr);
    EXPECT_EQ(e.pSprite->GetId(), 6401);
    EXPECT_EQ(e.pSprite->GetDepth(), 2);
  }
  EXPECT_NE(Sets()->GetImage("MAPCOVERSPRITES", 1), nullptr);
  EXPECT_EQ(Mgr()->GetCount(), 3u);
  // A second list: the first one's sprites go.
  ASSERT_TRUE(set.Show("maps/images/cutouts", "level02", "MAPCOVERSPRITES", "MAPS_IMAGES_CUTOUTS_LEVEL01", 2,
                       6401, nullptr, true));
  // The count is taken after the marked sprites are deleted: the three old ones are gone and the
  // one from LEVEL02 remains.
  Mgr()->DeleteMarked();
  EXPECT_EQ(Mgr()->GetCount(), 1u);
  // Without a list: loaded, nothing shown.
  ASSERT_TRUE(set.Show(nullptr, nullptr, "MAPCOVERSPRITES", nullptr, 2, 6401, nullptr, true));
  Mgr()->DeleteMarked();
  EXPECT_TRUE(set.IsLoaded());
  EXPECT_TRUE(set.GetEntries().empty());
  EXPECT_EQ(Mgr()->GetCount(), 0u);
  // A named list that cannot be found is a failure, whereas passing no list at all succeeded
  // above.
  EXPECT_FALSE(set.Load("maps/images/cutouts", "level99", "X", nullptr));
}

}  // namespace
