// The town generator: lot files with truck paths along the roads, layouts, level files and map
// pictures from map and level descriptions, and the descriptions it refuses.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "tests/engine/rez/rezfixture.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

using reztest::ScratchDir;

// Checks the town generator from description text to finished bytes. Most tests go through
// Generate, which writes a map and a level description into a scratch folder, runs the builder's
// generating step and returns success, error text and the files keyed by path. Text files are then
// read back with Get and pictures with Rgba. Each row of the refusal table alters one of kMap,
// kLevel and kGen, so these three must stay valid together. The last test runs a whole build from
// a source folder to an output folder.
const char kGen[] = "[generate]\nkind=towns\nmaps=.d/maps.fif\ntracks=.d/levels.fif\n";
// A street's pattern has one character per building place, with x for a lot. Places start at x 121
// and step by 140, so street 332 gives lots at 121 and 961, and street 612 gives lots at 261 and
// 541.
const char kMap[] =
    "[map]\nname=Hill\ntheme=winter\nseed=3\navenues=191,611\n"
    "street1=332:x.....x\nstreet2=612:.x.x...\npond1=400,150,40,20\ntrees=5\ndecor1=boat,404,152\n";
// Lots count from 0 here but from 1 in the written sections, so fixed=0:2:1:0:0 becomes Plot 1
// with model 2 and owner 1. The player and game entries are model:count. One fixed lot, one player
// house and two game houses use up exactly the four lots of kMap.
const char kLevel[] =
    "[level]\ntrack=2\nlevel=4\nmap=hill\nlayout=Hill\nfixed=0:2:1:0:0\nplayer=0:1\ngame=1:1 0:1\n"
    "LevelTimeSecs=420\nGoal2_Type=11\nCityID=3\n";

struct Result {
  bool ok;
  std::string error;
  std::map<std::string, std::string> files;
};

// The bytes are copied into the result, so it stays usable after the scratch folder and the
// builder, both local to this call, are gone.
Result Generate(const std::string& maps, const std::string& levels, const std::string& gen = kGen) {
  ScratchDir dir;
  dir.Write(".d/maps.fif", maps);
  dir.Write(".d/levels.fif", levels);
  CContentBuilder builder(CContentSettings{});
  std::vector<CGeneratedFile> out;
  // Braced initialisers run left to right, so BuildGenerated has filled out and set any error
  // before GetError is read.
  Result r{builder.BuildGenerated(gen, dir.Path(), out), builder.GetError(), {}};
  for (const CGeneratedFile& f : out) r.files[f.sPath] = std::string(f.bytes.begin(), f.bytes.end());
  return r;
}

// A missing key comes back as -12345, which the tests compare against to prove that a key was not
// written.
int Get(const std::string& text, const char* section, const char* key) {
  CFenInfo info;
  info.Load(text.data(), static_cast<int>(text.size()), nullptr);
  return info.GetIntWhere(section, nullptr, nullptr, key, -12345, true);
}

TEST(TownGen, LotsPathsLayoutAndLevelFile) {
  Result r = Generate(kMap, kLevel);
  ASSERT_TRUE(r.ok) << r.error;
  // The lot file, the picture, the layout, the level file, and the covers' list with its five crowns.
  ASSERT_EQ(r.files.size(), 10u);
  // Indexing the map with a missing path would add an empty entry, so the count above has to be
  // checked before the first lookup.
  const std::string& lots = r.files["plots/hill.fif"];
  EXPECT_EQ(Get(lots, "Plots", "NumPlots"), 4);
  EXPECT_EQ(Get(lots, "Sprites", "NumSprites"), 1);
  EXPECT_EQ(Get(lots, "Sprite 1", "x"), 404);
  EXPECT_NE(lots.find("Image=MAPS_DECOR_BOAT\nAni=GAME_CYCLE100"), std::string::npos);
  // Lot 1: top street, first place; its truck leaves the depot and turns up the depot's avenue.
  // A lot stands 92 px above its street, where the buildings' picture boxes end at the road.
  struct Point {
    const char* section;
    int x, y;
    std::vector<std::pair<int, int>> path;
  } points[] = {
      {"Plot 1", 121, 240, {{191, 612}, {191, 332}, {121, 332}}},
      {"Plot 2", 961, 240, {{191, 612}, {611, 612}, {611, 332}, {961, 332}}},
      {"Plot 3", 261, 520, {{191, 612}, {261, 612}}},
      {"Plot 4", 541, 520, {{191, 612}, {541, 612}}},
  };
  // Lots are numbered street by street and then from left to right. Plot 2 at x 961 shows the
  // choice of avenue: the truck drives along the lower street to 611, the avenue nearer to the
  // lot, and only then turns up.
  for (const Point& p : points) {
    EXPECT_EQ(Get(lots, p.section, "xMap"), p.x) << p.section;
    EXPECT_EQ(Get(lots, p.section, "yMap"), p.y) << p.section;
    for (size_t i = 0; i < p.path.size(); ++i) {
      std::string k = std::to_string(i + 1);
      EXPECT_EQ(Get(lots, p.section, ("xPath" + k).c_str()), p.path[i].first) << p.section << " " << k;
      EXPECT_EQ(Get(lots, p.section, ("yPath" + k).c_str()), p.path[i].second) << p.section << " " << k;
    }
    // The key after the last expected point must be missing, or a path with extra points would
    // pass.
    EXPECT_EQ(Get(lots, p.section, ("xPath" + std::to_string(p.path.size() + 1)).c_str()), -12345);
  }
  const std::string& layout = r.files["tracks/track2/layouts/hill.fif"];
  EXPECT_EQ(Get(layout, "Plot 1", "Model"), 2);
  EXPECT_EQ(Get(layout, "Plot 1", "Owner"), 1);
  EXPECT_EQ(Get(layout, "Player Plots", "HouseModel0"), 1);
  EXPECT_EQ(Get(layout, "Game Plots", "HouseModel1"), 1);
  // The level asks for models 1 and 0 only, so no key may appear for model 2.
  EXPECT_EQ(Get(layout, "Game Plots", "HouseModel2"), -12345);
  const std::string& level = r.files["tracks/track2/levels/level04.fif"];
  EXPECT_EQ(Get(level, "Goals", "LevelTimeSecs"), 420);
  EXPECT_EQ(Get(level, "Goals", "Goal2_Type"), 11);
  EXPECT_EQ(Get(level, "Level", "CityID"), 3);
  // CityID belongs to the Level section, and a copy among the goals would be a mistake in sorting
  // the keys.
  EXPECT_EQ(Get(level, "Goals", "CityID"), -12345);
  const std::string& png = r.files["images/bkgnds/hill.png"];
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Joins four bytes with the highest first, as PNG stores its numbers. The casts matter where
  // char is signed: a byte of 0x80 or more would otherwise spread its sign over the higher bits.
  auto be32 = [&](size_t at) {
    return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) | (uint8_t(png[at + 2]) << 8) |
           uint8_t(png[at + 3]);
  };
  // Eight signature bytes, a four-byte length and the four-byte IHDR name come first, so the width
  // starts at 16 and the height at 20.
  EXPECT_EQ(be32(16), 1024u);
  EXPECT_EQ(be32(20), 768u);
  // The same description gives the same bytes.
  EXPECT_EQ(Generate(kMap, kLevel).files, r.files);
}

// Decodes a PNG into tightly packed rows of four bytes per pixel. An empty vector means failure;
// if the header cannot be read, the width and height are left untouched, so callers set them to 0
// first.
std::vector<uint8_t> Rgba(const std::string& bytes, int* pW, int* pH) {
  png_image im;
  std::memset(&im, 0, sizeof im);
  im.version = PNG_IMAGE_VERSION;
  std::vector<uint8_t> px;
  if (!png_image_begin_read_from_memory(&im, bytes.data(), bytes.size())) return px;
  // Must be set between the two read calls: the first fills in the file's own format, and both the
  // buffer size and the decoded layout follow from this field.
  im.format = PNG_FORMAT_RGBA;
  px.resize(PNG_IMAGE_SIZE(im));
  if (!png_image_finish_read(&im, nullptr, px.data(), 0, nullptr)) px.clear();
  *pW = static_cast<int>(im.width), *pH = static_cast<int>(im.height);
  return px;
}

// Every cover stands, by its centre, exactly over the crown the map picture drew; a tree behind a
// building's picture is left out, so the building stays in front of it.
TEST(TownGen, CoversAreTheMapsOwnCrownsInPlace) {
  const char kBehind[] =
      "[map]\nname=Hill\ntheme=orchard\nseed=3\navenues=191,611\n"
      "street1=332:x.....x\nstreet2=612:.x.x...\ntrees=40\n";
  Result r = Generate(kBehind, kLevel);
  ASSERT_TRUE(r.ok) << r.error;
  int mw = 0, mh = 0;
  const std::vector<uint8_t> map = Rgba(r.files["images/bkgnds/hill.png"], &mw, &mh);
  ASSERT_EQ(mw, 1024);
  CFenInfo list;
  // This reference survives the frame lookups below, since adding to a std::map does not move its
  // other entries.
  const std::string& text = r.files["images/cutouts/hill.fif"];
  ASSERT_TRUE(list.Load(text.data(), static_cast<int>(text.size()), nullptr));
  int n = 0;
  for (CFenInfoSection* s = list.FindType("SPRITE")->GetFirstInstance(); s; s = s->GetNext(), ++n) {
    // The section order, imagenum and the number in the frame's file name must all agree.
    EXPECT_EQ(s->GetInt("imagenum", -1), n);
    int w = 0, h = 0;
    const std::vector<uint8_t> cut = Rgba(r.files["images/cutouts/hill/frame" + std::to_string(n) + ".png"], &w, &h);
    ASSERT_FALSE(cut.empty()) << n;
    // The list stores the picture's centre, so half the size is taken off to reach the top left
    // corner: a 61 wide crown at x 300 starts at 270.
    const int x0 = s->GetInt("xstart", 0) - w / 2, y0 = s->GetInt("ystart", 0) - h / 2;
    int nOpaque = 0, nSame = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* c = &cut[(static_cast<size_t>(y) * w + x) * 4];
        // Fully transparent pixels show nothing of the crown, and those beyond the map's edge have
        // no counterpart to compare with.
        if (c[3] == 0 || x0 + x < 0 || y0 + y < 0 || x0 + x >= mw || y0 + y >= mh) continue;
        const uint8_t* m = &map[(static_cast<size_t>(y0 + y) * mw + x0 + x) * 4];
        ++nOpaque;
        nSame += c[0] == m[0] && c[1] == m[1] && c[2] == m[2];
      }
    // Without a minimum, a blank cutout would pass the next check with 0 equal to 0.
    EXPECT_GT(nOpaque, 100) << n;
    EXPECT_EQ(nSame, nOpaque) << n;
    // Lot 1's pictures reach from y 240 - 74 down; a crown ending above its anchor stands behind it.
    EXPECT_FALSE(y0 + h < 240 && y0 + h > 166 && std::abs(x0 + w / 2 - 121) < 73 + w / 2) << n;
  }
  EXPECT_GT(n, 10);
  // Forty trees were asked for, so fewer than 40 covers shows that some were left out, while the
  // lower limit keeps the loop from proving too little.
  EXPECT_LT(n, 40);
}

// A screen's covers alone, in a theme of the maps; a cover without its theme is refused.
TEST(TownGen, ScreenCoversAlone) {
  Result r = Generate("", "", "[generate]\nkind=towns\ncovers=Night03:night\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.files.size(), 5u);
  EXPECT_EQ(r.files.count("images/cutouts/Night03.fif"), 1u);
  // The same line without the colon and theme.
  EXPECT_FALSE(Generate("", "", "[generate]\nkind=towns\ncovers=Night03\n").ok);
}

TEST(TownGen, RefusesDescriptionsThatCannotBePlayed) {
  // Replaces the first match only. If the text is no longer in kMap, find gives npos and replace
  // throws, so an outdated row cannot pass unnoticed.
  auto map = [](const std::string& from, const std::string& to) {
    std::string s = kMap;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  auto level = [](const std::string& from, const std::string& to) {
    std::string s = kLevel;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // The last field is a piece of the expected message, which ties a refusal to its own cause. For
  // example, game=1:2 0:1 asks for three game houses beside one player house, but the fixed house
  // leaves only three free lots. Likewise fixed=4 is one past the last lot, and the boat at
  // 700,150 is outside the pond around 400,150.
  struct Case {
    std::string maps, levels, gen, error;
  } cases[] = {
      {map("612:.x.x...", "600:.x.x..."), kLevel, kGen, "depot"},
      {map("avenues=191,611", "avenues=611"), kLevel, kGen, "191"},
      {map("avenues=191,611", "avenues=191,600"), kLevel, kGen, "between"},
      {map("x.....x", "x..x..xx"), kLevel, kGen, "seven"},
      {map("street1=332", "street1=560"), kLevel, kGen, "room"},
      {map("pond1=400,150,40,20", "pond1=400,300,40,20"), kLevel, kGen, "pond1"},
      {map("theme=winter", "theme=lava"), kLevel, kGen, "theme"},
      {map("decor1=boat,404,152", "decor1=boat,700,150"), kLevel, kGen, "floats off"},
      {map("decor1=boat,404,152", "decor1=flag,121,240"), kLevel, kGen, "stands on a lot"},
      {map("decor1=boat,404,152", "decor1=tower,700,150"), kLevel, kGen, "fountain, flag or boat"},
      {map("name=Hill", "name=Hill_2"), kLevel, kGen, "name"},
      {std::string(kMap) + kMap, kLevel, kGen, "twice"},
      {kMap, level("map=hill", "map=dale"), kGen, "map"},
      {kMap, level("fixed=0:2:1:0:0", "fixed=4:2:1:0:0"), kGen, "fixed"},
      {kMap, level("fixed=0:2:1:0:0", "fixed=0:2:1:0:0 0:3:0:0:0"), kGen, "fixed"},
      {kMap, level("game=1:1 0:1", "game=1:2 0:1"), kGen, "free lots"},
      {kMap, level("player=0:1", "player=45:1"), kGen, "model"},
      {kMap, level("LevelTimeSecs=420", "LevelTimeSeconds=420"), kGen, "unknown key"},
      {kMap, level("LevelTimeSecs=420", "LevelTimeSecs=soon"), kGen, "number"},
      {kMap, std::string(kLevel) + kLevel, kGen, "twice"},
      {kMap, kLevel, "[generate]\nkind=towns\nmaps=../maps.fif\n", "map description"},
      {kMap, kLevel, "[generate]\nkind=towns\nmaps=.d/maps.fif\ntracks=../x.fif\n", "folder"},
      {kMap, kLevel, "[generate]\nkind=castles\n", "unknown generator"},
  };
  for (const Case& c : cases) {
    Result r = Generate(c.maps, c.levels, c.gen);
    EXPECT_FALSE(r.ok) << c.error;
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
  }
}

TEST(TownGen, GeneratedFilesLandBesideTheGenFileAndStaleOnesGo) {
  ScratchDir src, out;
  src.Write("maps/towns.gen", kGen);
  src.Write("maps/.d/maps.fif", kMap);
  src.Write("maps/.d/levels.fif", kLevel);
  src.Write("info/game.fif", "[game]\n");
  // Stands for the leftover of an earlier build, which no source file accounts for.
  out.Write("maps/plots/old.fif", "gone");
  CContentBuilder builder(CContentSettings{});
  ASSERT_TRUE(builder.Build(src.Path(), out.Path())) << builder.GetError();
  for (const char* f :
       {"maps/plots/hill.fif", "maps/images/bkgnds/hill.png", "maps/tracks/track2/layouts/hill.fif",
        "maps/tracks/track2/levels/level04.fif", "info/game.fif"})
    EXPECT_TRUE(std::filesystem::exists(out.Path() + "/" + f)) << f;
  // Neither the .gen file nor the descriptions in the dot folder may reach the output.
  for (const char* f : {"maps/plots/old.fif", "maps/towns.gen", "maps/.d/maps.fif", "maps/towns"})
    EXPECT_FALSE(std::filesystem::exists(out.Path() + "/" + f)) << f;
  // A plain file in the way of a generated one is made twice.
  src.Write("maps/plots/hill.fif", "[Plots]\n");
  // The added source file is the only change since the build that succeeded, so the failure must
  // come from the clash.
  EXPECT_FALSE(builder.Build(src.Path(), out.Path()));
  EXPECT_NE(builder.GetError().find("twice"), std::string::npos) << builder.GetError();
}

}  // namespace
