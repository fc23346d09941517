// The town's picture sets: the house painter's sets of every model and the small lot pictures.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/video/imagekit.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

const std::string kArchive = std::string(FEN_SOURCE_DIR) + "/data/archive";

// Reads a file below the source folder as raw bytes. An unreadable file gives an empty string,
// which the caller passes to the builder as the spec.
std::string ReadSource(const char* pszPath) {
  std::ifstream in(std::string(FEN_SOURCE_DIR) + "/" + pszPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A decoded picture of four bytes a pixel, red, green, blue and alpha, top row first and without
// padding. The default value, 0 by 0, stands for a picture that could not be had.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  // Counts pixels that are visible at all, half-transparent ones included.
  int Opaque() const {
    int n = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) n += rgba[i] > 0;
    return n;
  }
  // The mean spread between the strongest and weakest channel: how colourful the picture is.
  double Colourfulness() const {
    // Visible pixels only. A pixel of 200, 150, 100 adds 100 and a grey one adds 0; a picture with
    // nothing visible gives 0 instead of a division by zero.
    double sum = 0;
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
      if (rgba[i + 3]) sum += std::max({rgba[i], rgba[i + 1], rgba[i + 2]}) - std::min({rgba[i], rgba[i + 1], rgba[i + 2]}), ++n;
    return n ? sum / n : 0;
  }
  // The pixels this picture shares with another: how much of a finished house it shows.
  int Shared(const Picture& o) const {
    // A pixel counts when all four channels agree and it is visible in the other picture, so
    // shared empty space adds nothing. Pixels are matched by index, which means the same place
    // only when both pictures have the same width.
    int n = 0;
    for (size_t i = 0; i + 3 < rgba.size() && i + 3 < o.rgba.size(); i += 4)
      n += o.rgba[i + 3] && std::memcmp(&rgba[i], &o.rgba[i], 4) == 0;
    return n;
  }
};

// Decodes through libpng's simplified interface, which converts palette pictures to RGBA. Returns
// false on a bad header or bad data.
bool Decode(const std::vector<BYTE>& bytes, Picture& p) {
  png_image im;
  std::memset(&im, 0, sizeof im);
  im.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&im, bytes.data(), bytes.size())) return false;
  // Must be set before PNG_IMAGE_SIZE, which computes the buffer size from the chosen format.
  im.format = PNG_FORMAT_RGBA;
  p.w = static_cast<int>(im.width), p.h = static_cast<int>(im.height);
  p.rgba.resize(PNG_IMAGE_SIZE(im));
  // A row stride of 0 means tightly packed rows, as Picture's index arithmetic expects. The call
  // also releases libpng's state, whether it succeeds or not.
  return png_image_finish_read(&im, nullptr, p.rgba.data(), 0, nullptr) != 0;
}

// Generates the town's pictures once for the whole suite and keeps the files in a shared map from
// path to PNG bytes. The tests read the map and decode just the pictures they need.
class TownArt : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_files = new std::map<std::string, std::vector<BYTE>>;
    for (const char* gen : {"data/archive/townhouses.gen", "data/archive/townicons.gen"}) {
      CContentBuilder builder(CContentSettings{});
      std::vector<CGeneratedFile> files;
      ASSERT_TRUE(builder.BuildGenerated(ReadSource(gen), kArchive, files)) << gen << ": " << builder.GetError();
      // A path that is already present fails the setup, so two generated files can never silently
      // claim the same name, even across the two specs.
      for (CGeneratedFile& f : files) ASSERT_TRUE(s_files->emplace(f.sPath, std::move(f.bytes)).second) << f.sPath;
    }
  }
  // Frees the shared map after the last test; the tests must not keep references into it any
  // longer.
  static void TearDownTestSuite() { delete s_files; }

  // Finds and decodes one picture. A missing or broken one records a failure but still returns an
  // empty Picture, so the test goes on and its later size checks may fail as well.
  static Picture Get(const std::string& sPath) {
    Picture p;
    auto it = s_files->find(sPath);
    EXPECT_NE(it, s_files->end()) << sPath;
    if (it != s_files->end()) {
      EXPECT_TRUE(Decode(it->second, p)) << sPath;
    }
    return p;
  }
  // Path of a picture in the normal style. sSub is empty or starts with a slash: House(5, "/ani",
  // 3) gives maps/houses/normal/house5/ani/frame3.png.
  static std::string House(int m, const std::string& sSub, int f) {
    return "maps/houses/normal/house" + std::to_string(m) + sSub + "/frame" + std::to_string(f) + ".png";
  }
  // Path of a picture kept in the common folder instead of under a style.
  static std::string Common(int m, const std::string& sSub, int f) {
    return "game/images/houses/models/common/house" + std::to_string(m) + sSub + "/frame" + std::to_string(f) + ".png";
  }

  // A pointer, so that the map is built in the suite's setup and freed in its teardown, not during
  // static initialisation and exit.
  static std::map<std::string, std::vector<BYTE>>* s_files;
};

std::map<std::string, std::vector<BYTE>>* TownArt::s_files = nullptr;

// Every picture drawn over a house shares the house's raster, so that their centres (the hot
// spots) land on the lot's anchor together; and the raster stays inside the area the town
// redraws around a lot (x - 73 .. x + 73, y - 74 .. y + 75).
TEST_F(TownArt, EveryPictureOfAModelSharesItsRasterInsideTheRedrawArea) {
  // Sub-folder and frames to look at, mostly the first and last of a sequence; the empty name is
  // the house itself.
  const std::vector<std::pair<std::string, std::vector<int>>> kSets = {
      {"", {0, 1, 2, 3}},         {"/construct", {0, 7}}, {"/demolish", {0, 7}},       {"/restore", {0, 7}},
      {"/landscape", {0, 7}},     {"/landscape/none", {7}}, {"/landscapeglow", {0}}, {"/ani", {0, 3}}};
  for (int m = 0; m < 45; ++m) {
    Picture base = Get(House(m, "", 0));
    // The redraw area reaches 73 to either side, hence 146, and 74 up and 75 down, which a height
    // of 148 stays within.
    EXPECT_LE(base.w, 146) << m;
    EXPECT_LE(base.h, 148) << m;
    EXPECT_GT(base.Opaque(), 200) << m;
    for (auto& [sub, frames] : kSets)
      for (int f : frames) {
        Picture p = Get(House(m, sub, f));
        EXPECT_EQ(p.w, base.w) << m << sub << f;
        EXPECT_EQ(p.h, base.h) << m << sub << f;
      }
    // One frame stands for each overlay set. These must also show something, while the sets above
    // are checked for size alone.
    for (const std::string& s : {Common(m, "/paint", 1), Common(m, "/paintglow", 8), Common(m, "/upgrade", 0),
                                 "game/images/houses/mouse/selected/house" + std::to_string(m) + "/frame0.png",
                                 "game/images/houses/mouse/hover/house" + std::to_string(m) + "/frame3.png"}) {
      Picture p = Get(s);
      EXPECT_EQ(p.w, base.w) << s;
      EXPECT_EQ(p.h, base.h) << s;
      EXPECT_GT(p.Opaque(), 0) << s;
    }
  }
}

TEST_F(TownArt, OwnerWearAndProgressShowInTheFrames) {
  // A sample of models. Frames 0 and 1 are the town's and the player's house, and 2 and 3 the worn
  // versions of the same two.
  for (int m : {0, 1, 5, 12, 18, 26, 42}) {
    SCOPED_TRACE(m);
    Picture town = Get(House(m, "", 0)), player = Get(House(m, "", 1)), worn = Get(House(m, "", 2)),
            wornPlayer = Get(House(m, "", 3));
    EXPECT_NE(town.rgba, player.rgba) << m;
    EXPECT_NE(worn.rgba, wornPlayer.rgba) << m;
    // Wear must change more than half of the house's visible pixels, not just add a few marks.
    EXPECT_LT(worn.Shared(town), town.Opaque() / 2) << m;
    if (m == 0) continue;  // the empty lot is no building
    EXPECT_LT(worn.Colourfulness(), town.Colourfulness() * 0.8) << "a rundown house is duller: " << m;
    // A building site starts bare and ends with the whole house; a demolition the other way.
    const int whole = town.Opaque();
    // Progress is measured in pixels that already equal the finished house. With 5000 visible
    // pixels, frame 0 must match fewer than 1000 and frame 7 more than 4000.
    EXPECT_LT(Get(House(m, "/construct", 0)).Shared(town), whole / 5) << m;
    EXPECT_GT(Get(House(m, "/construct", 7)).Shared(town), whole * 8 / 10) << m;
    EXPECT_GT(Get(House(m, "/demolish", 0)).Shared(town), whole * 8 / 10) << m;
    EXPECT_LT(Get(House(m, "/demolish", 7)).Shared(town), whole / 5) << m;
    // A restoration starts from a house that is still standing, so its first frame may match up to
    // half, but the end must match more than nine tenths.
    EXPECT_LT(Get(House(m, "/restore", 0)).Shared(town), whole / 2) << m;
    EXPECT_GT(Get(House(m, "/restore", 7)).Shared(town), whole * 9 / 10) << m;
    // Landscaping is compared by visible area, which has to grow from the first frame to the last.
    EXPECT_LT(Get(House(m, "/landscape", 0)).Opaque(), Get(House(m, "/landscape", 7)).Opaque()) << m;
    EXPECT_NE(Get(House(m, "/landscape", 7)).rgba, Get(House(m, "/landscape/none", 7)).rgba) << m;
  }
}

TEST_F(TownArt, PaintColoursAndUpgradePartsAreTheirOwnPictures) {
  for (int m : {1, 3, 6, 15, 24}) {
    std::vector<std::vector<uint8_t>> seen;
    for (int c = 1; c <= 8; ++c) {
      Picture p = Get(Common(m, "/paint", c));
      // Each colour is compared with all earlier ones, so the eight colours of a model are checked
      // in all 28 pairs.
      for (auto& s : seen) EXPECT_NE(s, p.rgba) << m << " colour " << c;
      seen.push_back(p.rgba);
    }
  }
  // Rental houses own option ids 9 (m - 1) + 1 .. 9 m; the farms 55..64.
  const std::vector<std::pair<int, std::vector<int>>> kParts = {{1, {1, 5, 9}}, {4, {28, 32, 36}}, {6, {46, 50, 54}},
                                                                {42, {55, 59, 60, 64}}, {43, {55, 64}}};
  // Model 4, for example, owns 9 * 3 + 1 = 28 to 36. The sampled ids include both ends of each
  // range.
  for (auto& [m, ids] : kParts)
    for (int id : ids) {
      EXPECT_GT(Get(House(m, "/upgradepart", id)).Opaque(), 10) << m << " " << id;
      EXPECT_GT(Get(House(m, "/upgradepart/none", id)).Opaque(), 10) << m << " " << id;
    }
  // Looked up with count, because Get would record a failure for a missing path. Model 7 has no
  // parts of its own, and id 10 already belongs to model 2.
  EXPECT_EQ(s_files->count(House(7, "/upgradepart", 1)), 0u);
  EXPECT_EQ(s_files->count(House(1, "/upgradepart", 10)), 0u);
}

TEST_F(TownArt, IconsPopAndFontsHaveEveryGlyph) {
  // The icons grow in over frames 1..10 and rest at frame 12.
  Picture first = Get("game/images/houses/icons/damaged/frame1.png"),
          rest = Get("game/images/houses/icons/damaged/frame12.png");
  // The first frame must cover less than a quarter of the area of the resting one.
  EXPECT_LT(first.Opaque() * 4, rest.Opaque());
  EXPECT_EQ(s_files->count("game/images/houses/icons/harvestmoney/frame50.png"), 1u);
  Picture trough = Get("game/images/houses/meters/water/frame1.png"), fill = Get("game/images/houses/meters/water/frame2.png");
  EXPECT_EQ(fill.w, 100);
  // The trough has to be wider than the fill that is drawn in it.
  EXPECT_GT(trough.w, fill.w);
  // The number is the last frame, inclusive: 13 means 14 pictures.
  const std::vector<std::pair<std::string, int>> kFonts = {{"numbers/gold", 13},     {"numbers/red", 13},
                                                           {"earnings/numbers", 13}, {"bar/numbers/offer", 13},
                                                           {"topbar/numbers", 15}};
  for (auto& [font, last] : kFonts) {
    std::vector<std::vector<uint8_t>> glyphs;
    for (int g = 0; g <= last; ++g) {
      Picture p = Get("game/images/" + font + "/frame" + std::to_string(g) + ".png");
      EXPECT_GT(p.Opaque(), 0) << font << g;
      glyphs.push_back(p.rgba);
    }
    // Only the ten digits must differ from one another, 45 pairs in all; the frames after 9 need
    // only show something.
    for (int a = 0; a <= 9; ++a)
      for (int b = a + 1; b <= 9; ++b) EXPECT_NE(glyphs[a], glyphs[b]) << font << " digits " << a << " and " << b;
  }
  Picture page = Get("game/images/dummy/maps/frame1.png");
  EXPECT_EQ(page.w, 1024);
  EXPECT_EQ(page.h, 768);
}

// The pictures are stored with a palette; the game's image kit must read them with their alpha,
// and with the key colour under the empty pixels for a keyed load.
TEST_F(TownArt, TheImageKitReadsThePicturesAsDrawn) {
  for (const std::string& s : {House(5, "", 2), Common(3, "/paintglow", 4), std::string("game/images/houses/icons/taxes/frame12.png")}) {
    Picture p = Get(s);
    // The kit gets the stored bytes, while p holds libpng's decoding of the same bytes as the
    // reference.
    const std::vector<BYTE>& bytes = s_files->at(s);
    fenkit::CKitImage kit;
    ASSERT_TRUE(kit.Decode(bytes.data(), bytes.size(), fenkit::KIT_FORMAT_PNG)) << s << ": " << kit.GetLastError();
    ASSERT_EQ(kit.GetWidth(), p.w) << s;
    ASSERT_TRUE(kit.HasAlpha()) << s;
    int nEmpty = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const uint8_t* q = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
        // For a height of 100, row 0 of the reference is row 99 in the kit.
        const int ky = p.h - 1 - y;  // the kit keeps its rows bottom up
        // Fatal, so one wrong picture stops at its first bad pixel instead of reporting thousands.
        ASSERT_EQ(kit.GetAlpha(x, ky), q[3]) << s << " at " << x << "," << y;
        fenkit::KITRGB c = kit.GetPixel(x, ky);
        if (q[3] == 0) {
          ++nEmpty;
          // The colour is joined into one number, red highest: 255, 0, 255 gives 0xFF00FF.
          EXPECT_EQ(c.r * 65536 + c.g * 256 + c.b, 0xFF00FF) << s;
        }
      }
    // Makes sure that the key colour check above ran at least once for this picture.
    EXPECT_GT(nEmpty, 0) << s;
  }
}

// Rebuilds the icon spec with a new builder and compares it, path by path, with the files from the
// suite's setup.
TEST_F(TownArt, TheSetsAreRepeatable) {
  CContentBuilder builder(CContentSettings{});
  std::vector<CGeneratedFile> again;
  ASSERT_TRUE(builder.BuildGenerated(ReadSource("data/archive/townicons.gen"), kArchive, again));
  for (const CGeneratedFile& f : again) EXPECT_EQ(s_files->at(f.sPath), f.bytes) << f.sPath;
}

// Needs none of the generated pictures, so it stays outside the fixture.
TEST(TownArtGenerators, BadSpecsSayWhy) {
  const char* const kBad[] = {
      "[generate]\nkind=townhouses\n",                   // no style
      "[generate]\nkind=townhouses\nstyle=no_rth\n",     // a separator in the folder name
      "[generate]\nkind=townhouses\nstyle=normal\n",     // no boxes
      "[generate]\nkind=townhouses\nstyle=normal\nbox0=300,20,0\n",
  };
  for (const char* r : kBad) {
    // A new builder for each spec, so an earlier message cannot pass for this one's.
    CContentBuilder builder(CContentSettings{});
    std::vector<CGeneratedFile> files;
    EXPECT_FALSE(builder.BuildGenerated(r, kArchive, files)) << r;
    EXPECT_FALSE(builder.GetError().empty()) << r;
  }
}

}  // namespace
