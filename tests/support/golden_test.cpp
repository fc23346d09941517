// The golden comparison: a missing, resized or changed golden fails, an equal one passes, and only
// the explicit update switch writes goldens.
#include "tests/support/golden.h"

#include <stdlib.h>

#include <fstream>

#include "tests/support/tempdir.h"

namespace {

// The bytes run 0, 37, 74, 111 and so on, wrapping at 256, so neighbouring pixels differ and a
// shifted or swapped pixel would show. The buffer holds exactly w * h * 3 bytes, as the comparison
// demands.
fentest::RgbImage Checker(int w, int h) {
  fentest::RgbImage img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  for (size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = static_cast<uint8_t>(i * 37);
  return img;
}

// Works on paths inside a temporary folder, so the project's own goldens are not involved. The
// switch is cleared before each test because a value inherited from the shell would turn
// comparisons into writes, and again afterwards for the tests that follow.
class GoldenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.Ok());
    unsetenv("FEN_UPDATE_GOLDENS");
  }
  void TearDown() override { unsetenv("FEN_UPDATE_GOLDENS"); }
  // Writes the golden through the update switch, as scripts/update-goldens.sh does.
  void Keep(const fentest::RgbImage& img) {
    setenv("FEN_UPDATE_GOLDENS", "1", 1);
    // If this fails, the assertion leaves Keep before the switch is cleared; TearDown then does
    // it.
    ASSERT_TRUE(fentest::CompareWithGoldenImage(Golden(), Out(), img));
    unsetenv("FEN_UPDATE_GOLDENS");
  }
  std::filesystem::path Golden() const { return m_dir.Path() / "golden" / "a.png"; }
  std::filesystem::path Out() const { return m_dir.Path() / "out" / "a.png"; }
  fentest::ScopedTempDir m_dir{"golden_test"};
};

TEST_F(GoldenTest, MissingGoldenFailsAndWritesNothingThere) {
  auto r = fentest::CompareWithGoldenImage(Golden(), Out(), Checker(4, 3));
  EXPECT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("missing"), std::string::npos) << r.message();
  EXPECT_FALSE(std::filesystem::exists(Golden()));
  // The drawing is kept for a look.
  fentest::RgbImage out;
  // Reading the drawing back also checks that the PNG writer and reader agree on every byte.
  ASSERT_TRUE(fentest::ReadPngRgb(Out().string(), &out));
  EXPECT_EQ(out.rgb, Checker(4, 3).rgb);
}

TEST_F(GoldenTest, DifferencesFail) {
  const fentest::RgbImage base = Checker(5, 4);
  Keep(base);
  EXPECT_TRUE(fentest::CompareWithGoldenImage(Golden(), Out(), base));

  fentest::RgbImage onePixel = base;
  // The index is (1 * 5 + 2) * 3 + 1 = 22. Flipping the lowest bit of one channel is the smallest
  // change there is, so the comparison is shown to have no tolerance.
  onePixel.rgb[(1 * 5 + 2) * 3 + 1] ^= 1;  // green of (2, 1), by one step
  fentest::RgbImage wider = Checker(6, 4), taller = Checker(5, 5), empty;
  struct Case {
    const char* pszName;
    const fentest::RgbImage* pImg;
    const char* pszSays;
  } cases[] = {
      {"one pixel", &onePixel, "1 pixels differ, first at (2, 1)"},
      {"wider", &wider, "is 5x4, the drawing 6x4"},
      {"taller", &taller, "is 5x4, the drawing 5x5"},
      {"nothing drawn", &empty, "nothing was drawn"},
  };
  // Each case checks the message as well as the failure, so a case cannot pass by failing for
  // another reason.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    auto r = fentest::CompareWithGoldenImage(Golden(), Out(), *c.pImg);
    EXPECT_FALSE(r);
    EXPECT_NE(std::string(r.message()).find(c.pszSays), std::string::npos) << r.message();
  }
  // Failing never touched the golden.
  fentest::RgbImage kept;
  ASSERT_TRUE(fentest::ReadPngRgb(Golden().string(), &kept));
  EXPECT_EQ(kept.rgb, base.rgb);
}

TEST_F(GoldenTest, UnreadableGoldenFails) {
  // An ofstream does not create folders, and no golden has been written yet in this test, so the
  // folder is made by hand.
  std::filesystem::create_directories(Golden().parent_path());
  std::ofstream(Golden(), std::ios::binary) << "not a picture";
  EXPECT_FALSE(fentest::CompareWithGoldenImage(Golden(), Out(), Checker(2, 2)));
}

TEST_F(GoldenTest, UpdateSwitchRewritesAChangedGolden) {
  Keep(Checker(3, 3));
  fentest::RgbImage changed = Checker(3, 3);
  // Flips the top bit of the first byte, 0 to 128.
  changed.rgb[0] ^= 0x80;
  EXPECT_FALSE(fentest::CompareWithGoldenImage(Golden(), Out(), changed));
  Keep(changed);
  EXPECT_TRUE(fentest::CompareWithGoldenImage(Golden(), Out(), changed));
  // The old picture must fail now, which proves that the golden was replaced.
  EXPECT_FALSE(fentest::CompareWithGoldenImage(Golden(), Out(), Checker(3, 3)));
}

TEST_F(GoldenTest, Texts) {
  const auto golden = m_dir.Path() / "golden" / "t.txt", out = m_dir.Path() / "out" / "t.txt";
  EXPECT_FALSE(fentest::CompareWithGoldenText(golden, out, "a\nb\n"));
  // Keep handles pictures only, so the switch is set by hand here.
  setenv("FEN_UPDATE_GOLDENS", "1", 1);
  EXPECT_TRUE(fentest::CompareWithGoldenText(golden, out, "a\nb\n"));
  unsetenv("FEN_UPDATE_GOLDENS");
  EXPECT_TRUE(fentest::CompareWithGoldenText(golden, out, "a\nb\n"));
  struct Case {
    const char* pszText;
    const char* pszSays;
  } cases[] = {{"a\nc\n", "from line 2"}, {"a\nb", "from line 2"}, {"x\nb\n", "from line 1"}, {"", "from line 1"}};
  for (const Case& c : cases) {
    auto r = fentest::CompareWithGoldenText(golden, out, c.pszText);
    EXPECT_FALSE(r) << c.pszText;
    EXPECT_NE(std::string(r.message()).find(c.pszSays), std::string::npos) << r.message();
  }
}

TEST(TempDir, EachFolderIsNewAndGoesAway) {
  std::filesystem::path kept;
  {
    // Both folders are asked for with the same name and exist at the same time, so the class
    // itself must tell them apart.
    fentest::ScopedTempDir a("tempdir_test"), b("tempdir_test");
    ASSERT_TRUE(a.Ok());
    ASSERT_TRUE(b.Ok());
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(std::filesystem::is_directory(a.Path()));
    EXPECT_TRUE(std::filesystem::is_empty(a.Path()));
    // With a file inside, the folder can only go away if its contents are removed too.
    std::ofstream(a.File("x")) << "x";
    // The path is copied out because the object is gone by the time the folder's absence is
    // checked.
    kept = a.Path();
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
