// The levels as the built archive holds them: every level of the three tracks has its level file,
// lot file, layout and map picture, and they fit together and ask only what a player can do.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/town/housemodel.h"
#include "game/levels/levelmgr.h"
#include "game/player/gamerules.h"
#include "ui/bar/menus/constructmenus.h"

namespace {

using C = CLevelData;

// A button of one of the construction pages builds the model.
bool OnAConstructionPage(int nModel) {
  // FindDef may return null for a page; the test in the loop condition then skips that page.
  for (int nMenu : {10, 12, 21, 22, 32, 33, 38}) {
    const CConstructMenuDef* pDef = CBarMenuConstruct::FindDef(nMenu);
    for (size_t i = 0; pDef && i < pDef->nModels; ++i)
      if (pDef->pModels[i].nModel == nModel) return true;
  }
  return false;
}

// The archive and the English texts are opened once and shared by the tests, which only read them.
class LevelContent : public ::testing::Test {
 protected:
  // The content is registered before the archive is opened, and the loader must exist before the
  // texts are read through it.
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
    s_loader = new CFenRezFileLoader(&g_RezMgr);
    s_texts = new CFenInfo;
    ASSERT_TRUE(s_texts->Load("info\\lang-english.fif", s_loader, nullptr));
  }
  // Runs in the reverse order of the setup: the loader was built on the archive, so it goes before
  // the archive is closed.
  static void TearDownTestSuite() {
    delete s_texts;
    delete s_loader;
    g_RezMgr.Close();
  }
  // Returns false for a missing item as well as for one that cannot be read. The parsing happens
  // before Unload, while the item's bytes are still held.
  static bool Load(const std::string& path, CFenInfo& info) {
    CRezItem* item = g_RezMgr.GetItemByPath(path.c_str(), RezExtToType("FIF"));
    if (!item) return false;
    const BYTE* data = item->Load();
    bool ok =
        data && info.Load(reinterpret_cast<const char*>(data), static_cast<int>(item->GetSize()), nullptr);
    item->Unload();
    return ok;
  }
  // Only the return value counts here, so no buffer is passed for the text itself.
  static bool HasText(const char* key) {
    return s_texts->GetStringWhere("string", "ID", key, "val", nullptr, true);
  }
  static CFenRezFileLoader* s_loader;
  static CFenInfo* s_texts;
};
CFenRezFileLoader* LevelContent::s_loader = nullptr;
CFenInfo* LevelContent::s_texts = nullptr;

// PNG stores its numbers with the highest byte first: 00 00 04 00 is 4 * 256 = 1024. The bytes are
// widened before the shift because shifting a promoted int by 24 could reach its sign bit.
uint32_t Be32(const BYTE* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

TEST_F(LevelContent, EveryLevelHasFilesThatFitTogether) {
  const struct { int mode, track; } tracks[] = {{0, 2}, {1, 5}, {0, 7}};
  for (auto t : tracks) {
    int levels = CLevelMgr().GetNumLevels(t.track);
    // The level manager and the level table count separately, and the loop below relies on the two
    // agreeing.
    EXPECT_EQ(CountTrackLevels(t.track), levels) << t.track;
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE("track " + std::to_string(t.track) + " level " + std::to_string(level));
      CLevelMgr m;
      // LoadFromArchive takes no arguments, so it depends on this call having set level, mode and
      // track. A new manager for each level keeps data from the previous one out.
      m.LoadBuiltIn(level, t.mode, t.track);
      ASSERT_TRUE(m.LoadFromArchive());
      const CLevelData& d = m.GetData();
      EXPECT_GT(d[C::kLevelTime], 0);
      EXPECT_GT(d[C::kStartWorkers], 0);

      // The map picture: a 1024 by 768 PNG.
      std::string map = std::string("MAPS_IMAGES_BKGNDS_") + d.Text(C::kMapName);
      CRezItem* pic = g_RezMgr.GetItemByPath(map.c_str(), RezExtToType("PNG"));
      ASSERT_NE(pic, nullptr) << map;
      const BYTE* png = pic->Load();
      // Bytes 16 to 23 are read next, so a shorter file must stop the test here.
      ASSERT_TRUE(png && pic->GetSize() > 24);
      // A PNG opens with 8 signature bytes, then the header chunk's 4-byte length and 4-byte type.
      // That puts the width at byte 16 and the height at byte 20.
      EXPECT_EQ(Be32(png + 16), 1024u);
      EXPECT_EQ(Be32(png + 20), 768u);
      pic->Unload();

      // Lots inside the play area, apart from each other, their trucks leaving from the depot.
      CFenInfo lots;
      ASSERT_TRUE(Load(std::string("MAPS_PLOTS_") + d.Text(C::kPlotFile), lots));
      int count = lots.GetIntWhere("Plots", nullptr, nullptr, "NumPlots", 0, true);
      ASSERT_GE(count, 1);
      ASSERT_LE(count, 24);
      std::vector<std::pair<int, int>> at;
      for (int k = 1; k <= count; ++k) {
        std::string s = "Plot " + std::to_string(k);
        int x = lots.GetIntWhere(s.c_str(), nullptr, nullptr, "xMap", 0, true);
        int y = lots.GetIntWhere(s.c_str(), nullptr, nullptr, "yMap", 0, true);
        EXPECT_TRUE(x > 0 && x < 1024 && y > 35 && y < 632) << s;
        // A distance of 100 along one axis is enough. Lots at (200, 200) and (290, 310) pass
        // because y differs by 110; (200, 200) and (290, 290) fail.
        for (auto [ox, oy] : at) EXPECT_TRUE(std::abs(ox - x) >= 100 || std::abs(oy - y) >= 100) << s;
        at.emplace_back(x, y);
        // A missing key reads as 0, so a lot without a path fails here too.
        EXPECT_EQ(lots.GetIntWhere(s.c_str(), nullptr, nullptr, "xPath1", 0, true), 191) << s;
        EXPECT_GE(lots.GetIntWhere(s.c_str(), nullptr, nullptr, "yPath1", 0, true), 600) << s;
        // Finds the last waypoint by asking for the next one until the key is absent and reads as
        // 0. Numbering must have no gaps, and an x of 0 would end the path early. The bound keeps
        // a faulty file from looping for long.
        int n = 1;
        while (n <= 100 && lots.GetIntWhere(s.c_str(), nullptr, nullptr,
                                            ("xPath" + std::to_string(n + 1)).c_str(), 0, true))
          ++n;
        EXPECT_EQ(
            lots.GetIntWhere(s.c_str(), nullptr, nullptr, ("xPath" + std::to_string(n)).c_str(), 0, true), x)
            << s;
        // The path ends below the lot: for a lot at y 300 the last waypoint must lie between 390
        // and 394.
        EXPECT_NEAR(
            lots.GetIntWhere(s.c_str(), nullptr, nullptr, ("yPath" + std::to_string(n)).c_str(), 0, true),
            y + 92, 2)
            << s;
      }

      // The layout asks for no more lots than the map has.
      char path[96];
      std::snprintf(path, sizeof path, "MAPS_TRACKS_TRACK%i_LAYOUTS_%s", t.track, d.Text(C::kLayoutName));
      CFenInfo layout;
      ASSERT_TRUE(Load(path, layout)) << path;
      int fixed = 0, asked = 0;
      for (int k = 1; k <= 24; ++k) {
        // The default is -1 because 0 is a valid model number; a negative result means the layout
        // fixes no building on that lot.
        int model =
            layout.GetIntWhere(("Plot " + std::to_string(k)).c_str(), nullptr, nullptr, "Model", -1, true);
        if (model < 0) continue;
        EXPECT_LE(k, count);
        EXPECT_LE(model, 44);
        ++fixed;
      }
      // Adds up how many houses of each model the layout wants, sound or rundown, for both sides.
      // Together with the fixed lots they must fit: with 8 lots and 2 fixed, at most 6 more can be
      // asked for.
      for (const char* section : {"Player Plots", "Game Plots"})
        for (int mdl = 0; mdl < 45; ++mdl)
          for (const char* key : {"HouseModel", "RundownModel"})
            asked +=
                layout.GetIntWhere(section, nullptr, nullptr, (key + std::to_string(mdl)).c_str(), 0, true);
      EXPECT_LE(asked + fixed, count);
      // Counts the HouseModel entries of the player's section alone, so rundown houses and fixed
      // lots do not satisfy this check.
      int playerLots = 0;
      for (int mdl = 0; mdl < 45; ++mdl)
        playerLots += layout.GetIntWhere("Player Plots", nullptr, nullptr,
                                         ("HouseModel" + std::to_string(mdl)).c_str(), 0, true);
      EXPECT_GT(playerLots, 0) << "the player starts with something to work on";

      // Goals a player can reach with the buttons the game has: no permits or paint, no shops or
      // hotels, and a building the goals name either has a button on a construction page from this
      // level on, or stands on one of the player's fixed lots from the start.
      std::set<int> given;
      // Collects the models standing on fixed lots with owner 1, which the player has without
      // building them.
      for (int k = 1; k <= 24; ++k) {
        const std::string lot = "Plot " + std::to_string(k);
        if (layout.GetIntWhere(lot.c_str(), nullptr, nullptr, "Owner", 0, true) == 1)
          given.insert(layout.GetIntWhere(lot.c_str(), nullptr, nullptr, "Model", -1, true));
      }
      // The goal checks run with the level's own mode and track in the globals; both are put back
      // to 0 and 2 after the loop.
      g_nGameMode = t.mode;
      g_nCurrentTrack = t.track;
      for (int g = 0; g < 4; ++g) {
        int type, d1, d2, d3, d4;
        ASSERT_TRUE(m.GetGoal(g, &type, &d1, &d2, &d3, &d4));
        EXPECT_NE(type, 12) << "goal " << g;
        EXPECT_FALSE(type == 23 || (type >= 201 && type <= 208)) << "goal " << g;
        // For these goal types the first value is a model number. For other types it may mean
        // something else, so it is not looked up as a building.
        if (type == 2 || type == 4 || type == 13) {
          int category = GetModelCategory(d1);
          EXPECT_TRUE(category != 3 && category != 6) << "goal " << g << " model " << d1;
          // A button alone is not enough, because the model must also be unlocked by this level. A
          // building the player already owns needs neither.
          EXPECT_TRUE(given.count(d1) || (OnAConstructionPage(d1) && CGameRules::IsUnlocked(d1, level, t.mode, t.track)))
              << "goal " << g << " model " << d1 << " can be neither built nor had";
        }
      }
      g_nGameMode = 0;
      g_nCurrentTrack = 2;
      EXPECT_TRUE(HasText(d.Text(C::kDescKey))) << d.Text(C::kDescKey);
      EXPECT_TRUE(HasText(d.Text(C::kInfoKey))) << d.Text(C::kInfoKey);
    }
  }
}

TEST_F(LevelContent, EveryCityHasAName) {
  for (int track : {2, 5, 7}) {
    int rows = 0;
    const CLevelData* table = GetBuiltInLevelTable(track, &rows);
    for (int level = 1; level <= rows; ++level) {
      // Track 5 takes its names from a different key family than tracks 2 and 7. Levels count from
      // 1 and index the table directly, so row 0 is not read.
      std::string key = std::string(track == 5 ? "FIS_LEVELMGR_CASUAL_" : "FIS_LEVELMGR_CITY_") +
                        std::to_string(table[level][C::kCityId]);
      EXPECT_TRUE(HasText(key.c_str())) << key;
    }
  }
}

}  // namespace
