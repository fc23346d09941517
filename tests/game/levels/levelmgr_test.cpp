/*
 * Checks how a level's data comes together and how it is kept. LoadBuiltIn takes a row of a
 * built-in table and fills in defaults, LoadFromArchive or the editor's own file then overrides
 * single columns, and Save and Load carry the result through a byte buffer. The other tests ask
 * the loaded level about its city, title, tutorial state and the player's agent. Game mode and
 * current track are globals, so tests that depend on them hold a `Globals` object while they work.
 */
#include "game/levels/levelmgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/goals/goalmgr.h"
#include "game/goals/levelgoalsdlg.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/town/saveword.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/goals/goalfakes.h"

namespace {

using C = CLevelData;

// Sets mode and track for one scope. The destructor puts the old values back even when an ASSERT
// leaves the test early.
struct Globals {
  // The old values are saved in the initializer list, which runs before the body overwrites the
  // globals.
  Globals(int nMode, int nTrack) : mode(g_nGameMode), track(g_nCurrentTrack) {
    g_nGameMode = nMode;
    g_nCurrentTrack = nTrack;
  }
  ~Globals() {
    g_nGameMode = mode;
    g_nCurrentTrack = track;
  }
  int mode, track;
};

// Mixes values set by a row with computed defaults. Career level 5 expects 60 for kDamageFirst,
// where the line from 120 would give 120 - 60 * 4 / 44 = 115, so that one is no lerp result. A
// goal takes five columns, its type and four data values: for level 27, kGoals + 15 is the type of
// the fourth goal and kGoals + 17 its second data value.
TEST(LevelMgr, BuiltInRowsAndDefaults) {
  struct Case {
    int mode, track, level, column, expected;
  } cases[] = {
      // Lerp from level 1 to 45: 120 - 60 * 9 / 44.
      {0, 2, 10, C::kDamageFirst, 108},
      {0, 2, 10, C::kExpertTime, 450},  // set by the row
      {0, 2, 11, C::kExpertTime, 300},  // half the level time
      {0, 2, 1, C::kSellFirst, 45},
      {0, 2, 2, C::kSellFirst, 10},  // set by the row
      {0, 2, 45, C::kSellFirst, 30},
      {0, 2, 45, C::kHelpWantedMax, 5},
      {0, 2, 5, C::kDamageFirst, 60},
      {0, 2, 13, C::kRowdyFirst, 180000},
      {0, 2, 1, C::kIllnessFirst, 150},
      {0, 2, 45, C::kHarvestInterval, 45},
      {1, 5, 1, C::kSellFirst, 30},
      {1, 5, 8, C::kSellFirst, 30},
      {1, 5, 1, C::kDamageFirst, 90},
      {1, 5, 8, C::kDamageFirst, 30},
      {1, 5, 8, C::kHelpWantedMax, 6},
      {1, 5, 1, C::kIllnessFirst, 0},
      {1, 5, 1, C::kHarvestFirst, 0},
      {1, 5, 7, C::kRow, 6},
      {1, 5, 8, C::kRow, 6},
      {1, 5, 8, C::kStartMoney, 250000},
      {0, 7, 10, C::kExpertTime, 450},
      {0, 7, 6, C::kCityId, 11},
      {0, 2, 27, C::kGoals + 15, 102},
      {0, 2, 27, C::kGoals + 17, 4},
      {0, 2, 24, C::kGoals, 1},
      {0, 2, 24, C::kGoals + 1, 2000000},
      {0, 2, 24, C::kGoals + 5, 0},
      {0, 2, 30, C::kHarvestRewardMaterials, 150},
      {0, 2, 30, C::kMaxProductivity, 100},
      // Beyond the table: a zero row with its defaults; other tracks: nothing at all.
      {0, 2, 46, C::kLevelTime, 0},
      {0, 2, 46, C::kDamageFirst, 60},
      {0, 3, 1, C::kSellFirst, 0},
      {2, 2, 1, C::kSellFirst, 0},
  };
  for (const Case& c : cases) {
    Globals g(c.mode, c.track);
    CLevelMgr m;
    // The order here is level, mode, track, while GetRow takes mode, track, level. All are ints,
    // so the compiler does not catch a swap.
    m.LoadBuiltIn(c.level, c.mode, c.track);
    EXPECT_EQ(m.GetData()[c.column], c.expected)
        << c.mode << "/" << c.track << "/" << c.level << " col " << c.column;
  }
}

// Map and layout names go separate ways outside the career track. Endless level 3 plays on Level36
// with the layout Endless3, and bonus level 1 plays on Level70 but uses the career layout Level01.
TEST(LevelMgr, NamesOfTheRows) {
  struct Case {
    int track, level;
    const char *map, *layout, *desc, *info;
  } cases[] = {
      {2, 1, "Level01", "Level01", "FIS_LEVEL_DESC_CAREER01", "FIS_LEVEL_INFO_CAREER01"},
      {2, 45, "Level45", "Level45", "FIS_LEVEL_DESC_CAREER45", "FIS_LEVEL_INFO_CAREER45"},
      {5, 3, "Level36", "Endless3", "FIS_LEVEL_DESC_ENDLESS03", "FIS_LEVEL_INFO_ENDLESS03"},
      {5, 8, "Level45", "Endless8", "FIS_LEVEL_DESC_ENDLESS08", "FIS_LEVEL_INFO_ENDLESS08"},
      {7, 1, "Level70", "Level01", "FIS_LEVEL_DESC_BONUS01", "FIS_LEVEL_INFO_BONUS01"},
      {7, 10, "Level79", "Level10", "FIS_LEVEL_DESC_BONUS10", "FIS_LEVEL_INFO_BONUS10"},
  };
  for (const Case& c : cases) {
    const CLevelData* p = CLevelMgr::GetRow(0, c.track, c.level);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->Text(C::kHouseStyle), "Normal");
    EXPECT_STREQ(p->Text(C::kMapName), c.map);
    EXPECT_STREQ(p->Text(C::kPlotFile), c.map);
    EXPECT_STREQ(p->Text(C::kLayoutName), c.layout);
    EXPECT_STREQ(p->Text(C::kDescKey), c.desc);
    EXPECT_STREQ(p->Text(C::kInfoKey), c.info);
  }
  // Levels count from 1 to 45 on this track, and on both sides of that range there is no row.
  EXPECT_EQ(CLevelMgr::GetRow(0, 2, 46), nullptr);
  EXPECT_EQ(CLevelMgr::GetRow(0, 2, 0), nullptr);
  EXPECT_EQ(CLevelMgr::GetTable(0, 6), nullptr);
  CLevelMgr m;
  EXPECT_EQ(m.GetNumLevels(2), 45);
  EXPECT_EQ(m.GetNumLevels(5), 8);
  EXPECT_EQ(m.GetNumLevels(7), 10);
  // A track without a table has 0 levels for the manager but 999 for the free function, so the two
  // calls cannot replace each other.
  EXPECT_EQ(m.GetNumLevels(6), 0);
  EXPECT_EQ(GetNumLevelsOfTrack(6), 999);
}

// The clamp is to 1..999, not to the length of the table, so a level such as 46 stays valid and
// just has a zero row. Tutorials need mode 0, track 2 and a level up to 3 together: {1, 2, 2}
// fails on the mode alone.
TEST(LevelMgr, LevelIsClampedAndTutorialsAreTheFirstThreeCareerLevels) {
  CLevelMgr m;
  m.LoadBuiltIn(0, 0, 2);
  EXPECT_EQ(m.GetLevel(), 1);
  m.LoadBuiltIn(1000, 0, 2);
  EXPECT_EQ(m.GetLevel(), 999);
  struct Case {
    int mode, track, level;
    bool tutorial;
  } cases[] = {{0, 2, 1, true},  {0, 2, 3, true},  {0, 2, 4, false},
               {0, 7, 2, false}, {1, 5, 2, false}, {1, 2, 2, false}};
  for (const Case& c : cases) {
    m.LoadBuiltIn(c.level, c.mode, c.track);
    // With 0 as the argument the answer follows the loaded level.
    EXPECT_EQ(m.IsTutorial(0), c.tutorial) << c.mode << "/" << c.track << "/" << c.level;
  }
}

// Next is the first level of the following city, previous the last level of the one before, and -1
// means none. From level 5 the next city starts at 6 and the previous one ended at 3. Level 3
// closes the first city, so it has a next, 4, but no previous.
TEST(LevelMgr, CityNavigation) {
  struct Case {
    int mode, track, level;
    bool last;
    int next, prev;
  } cases[] = {
      {0, 2, 1, false, 4, -1},   {0, 2, 3, true, 4, -1},   {0, 2, 5, true, 6, 3},  {0, 2, 28, false, 30, -1},
      {0, 2, 44, false, -1, 40}, {0, 2, 45, true, -1, 40}, {0, 7, 5, true, 6, -1}, {1, 5, 2, false, -1, -1},
  };
  for (const Case& c : cases) {
    CLevelMgr m;
    m.LoadBuiltIn(c.level, c.mode, c.track);
    EXPECT_EQ(m.IsLastOfCity(-1), c.last) << c.level;
    EXPECT_EQ(m.GetNextCityLevel(), c.next) << c.level;
    EXPECT_EQ(m.GetPrevCityLevel(), c.prev) << c.level;
  }
}

// A directory archive holding level files; the level manager reads it through g_RezMgr.
class LevelFiles : public ::testing::Test {
 protected:
  // The folder is named after the test, so tests running side by side do not touch each other's
  // files.
  void SetUp() override {
    root = std::string(FEN_BINARY_DIR) + "/levelfiles-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/MAPS/TRACKS/TRACK2/LEVELS");
  }
  void TearDown() override {
    // The archive is closed before its folder is removed, since an open file can block the removal
    // on Windows.
    g_RezMgr.Close();
    std::filesystem::remove_all(root);
  }
  // Level numbers are padded to two digits, so 10 gives LEVEL10.FIF.
  void Write(int nLevel, const std::string& text) {
    char name[32];
    std::snprintf(name, sizeof name, "/LEVEL%02i.FIF", nLevel);
    std::ofstream(root + "/MAPS/TRACKS/TRACK2/LEVELS" + name) << text;
  }
  std::string root;
};

// A file changes just the columns whose keys it names, and the rest of the row stays. Goal2_Type
// lands in kGoals + 5 because the first goal takes columns 0 to 4.
TEST_F(LevelFiles, OneKeyChangesOneColumn) {
  Write(10, "[Goals]\nLevelTimeSecs=900\n");
  // RowdyFirstTimeSecs=0 checks that a zero in the file counts as a value and is not filled up
  // again with the default.
  Write(11,
        "[Goals]\nRowdyFirstTimeSecs=0\nGoal2_Type=6\nGoal2_Data1=3\nPlayerStartMaterials=77\n"
        "[Level]\nCityID=12\nPerson=3\n");
  Write(12, "not an info file [");
  ASSERT_TRUE(g_RezMgr.Open(root.c_str()));
  Globals g(0, 2);
  struct Case {
    int level;
    bool read;
    std::vector<std::pair<int, int>> changed;
  } cases[] = {
      {10, true, {{C::kLevelTime, 900}}},
      {11,
       true,
       {{C::kRowdyFirst, 0},
        {C::kGoals + 5, 6},
        {C::kGoals + 6, 3},
        {C::kStartMaterials, 77},
        {C::kCityId, 12},
        {C::kPerson, 3}}},
      {13, false, {}},
  };
  for (const Case& c : cases) {
    CLevelMgr plain, m;
    plain.LoadBuiltIn(c.level, 0, 2);
    m.LoadBuiltIn(c.level, 0, 2);
    EXPECT_EQ(m.LoadFromArchive(), c.read) << c.level;
    // The expected row is the built-in one plus the listed changes. Comparing every column also
    // catches a key that spills into a neighbour.
    CLevelData expected = plain.GetData();
    for (auto [col, value] : c.changed) expected[col] = value;
    for (int col = 0; col < C::kColumns; ++col)
      EXPECT_EQ(m.GetData()[col], expected[col]) << c.level << " col " << col;
  }
  CLevelMgr m;
  EXPECT_TRUE(m.SetLevel(13, 0, 2));  // no file: the row stands
  EXPECT_EQ(m.GetData()[C::kLevelTime], 600);
  EXPECT_EQ(CountTrackLevels(2), 0);  // the files do not start at level 1
}

// The dialog writes the file and the level manager reads it, so this test ties the key names of
// both sides together.
TEST(LevelMgr, TheEditorsFileReadsBackWithTheSameGoals) {
  fenplat::SetBackend(fenplat::Backend::Null);
  std::string dir = std::string(FEN_BINARY_DIR) + "/levelmgr-devfile";
  std::filesystem::remove_all(dir);
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir.c_str());
  CGoalWorld w;
  CLevelMgr m;
  // The dialog takes its level data from here, so this must point at the real manager before
  // SaveLevelFif runs.
  g_GoalEnv.pLevel = &m;
  Globals g(0, 2);
  m.SetLevel(6, 0, 2);
  // These values differ from the built-in row, so finding them after the reload shows that the
  // file was read.
  m.SetField(CLevelInfo::kLevelTimeSecs, 480);
  m.SetField(CLevelInfo::kPlayerStartFarmers, 7);
  const int defs[][5] = {{2, 3, 2, 0, 0}, {13, 5, 2, 0, 0}, {104, 2, 0, 5, 0}, {1, 700, 0, 0, 0}};
  g_GoalMgr.Clear();
  for (const auto& d : defs) ASSERT_TRUE(g_GoalMgr.AddGoal(d[0], d[1], d[2], d[3], d[4]));
  // Taken from the goals, not from `defs`, because AddGoal may arrange the data in its own way.
  // They must be copied before the manager is cleared.
  std::vector<std::vector<int>> before;
  for (int i = 0; i < 4; ++i) {
    before.emplace_back();
    for (int k = 0; k < 4; ++k) before.back().push_back(g_GoalMgr.GetGoal(i)->GetWord(k));
  }
  g_LevelGoalsDlg = CLevelGoalsDlg();
  ASSERT_TRUE(g_LevelGoalsDlg.SaveLevelFif());

  bool dev = g_bDevMode;
  // The second SetLevel looks for the editor's file only with dev mode on and a reload asked for.
  // The flag is put back before the first check.
  g_bDevMode = true;
  m.SetDevReload();
  m.SetLevel(6, 0, 2);
  g_bDevMode = dev;
  EXPECT_EQ(m.GetField(CLevelInfo::kLevelTimeSecs), 480);
  EXPECT_EQ(m.GetField(CLevelInfo::kPlayerStartFarmers), 7);
  g_GoalMgr.Clear();
  for (int i = 0; i < 4; ++i) {
    int t, a, b, c, d;
    ASSERT_TRUE(m.GetGoal(i, &t, &a, &b, &c, &d));
    ASSERT_TRUE(g_GoalMgr.AddGoal(t, a, b, c, d)) << i;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(g_GoalMgr.GetGoal(i)->GetWord(k), before[i][k]) << i << " word " << k;
  }
  // There are four goal slots, 0 to 3, so index 4 is refused and the null outputs are not written.
  EXPECT_FALSE(m.GetGoal(4, nullptr, nullptr, nullptr, nullptr, nullptr));
  // `m` is local to this test, so the pointer would dangle once it returns.
  g_GoalEnv.pLevel = nullptr;
  g_szDataFolder[0] = 0;
  fenplat::SetBackend(fenplat::Backend::Sdl);
  std::filesystem::remove_all(dir);
}

TEST(LevelMgr, SaveRoundTripsAndAnOutOfRangeRecordIsRefused) {
  CLevelMgr m;
  m.LoadBuiltIn(27, 0, 2);
  // A value that no longer matches the built-in row shows that Load takes the record's data and
  // does not look the row up again.
  m.GetData()[C::kStartMoney] = 123456;
  // The eight spare bytes make sure that Save returns the end of what it wrote, 824, and not the
  // end of the buffer.
  std::vector<uint8_t> buf(CLevelMgr::kSaveSize + 8);
  EXPECT_EQ(m.Save(buf.data(), buf.data() + 100), nullptr);
  uint8_t* end = m.Save(buf.data(), buf.data() + buf.size());
  ASSERT_EQ(end, buf.data() + 824);
  CLevelMgr back;
  // One byte too few is refused. The full buffer is accepted although it is longer than the
  // record.
  EXPECT_EQ(back.Load(buf.data(), buf.data() + 823), nullptr);
  ASSERT_EQ(back.Load(buf.data(), buf.data() + buf.size()), buf.data() + 824);
  EXPECT_EQ(back.GetLevel(), 27);
  EXPECT_EQ(std::memcmp(&back.GetData(), &m.GetData(), sizeof(CLevelData)), 0);

  // Words 0..2 are level, mode and track; the map name starts at word 3 + 62.
  struct Case {
    int word;
    uint32_t value;
    bool ok;
  } cases[] = {{0, 0, false}, {0, 1000, false},       {0, 999, true}, {1, 2, false},
               {1, 1, true},  {2, 0xFFFFFFFF, false}, {2, 100, false}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = buf;
    // Every word takes four bytes, so the track, word 2, sits at byte 8.
    PutSaveWord(bad.data() + c.word * 4, c.value);
    CLevelMgr l;
    l.LoadBuiltIn(3, 0, 2);
    EXPECT_EQ(l.Load(bad.data(), bad.data() + bad.size()) != nullptr, c.ok) << c.word << "=" << c.value;
    if (!c.ok) {
      // A refused record must leave the level loaded before it in place.
      EXPECT_EQ(l.GetLevel(), 3);
    }
  }
  // A name without its terminator is cut within its column.
  std::vector<uint8_t> bad = buf;
  // The three leading words take 12 bytes, so the name starts at byte 12 + 62 * 4 = 260. All 128
  // bytes of its column are filled, and Load has to give up the last one for the terminator, which
  // leaves 127 characters.
  std::memset(bad.data() + 12 + C::kMapName * 4, 'A', 128);
  ASSERT_NE(back.Load(bad.data(), bad.data() + bad.size()), nullptr);
  EXPECT_EQ(std::strlen(back.GetData().Text(C::kMapName)), 127u);
}

TEST(LevelMgr, TitlesCityNamesAndAgents) {
  ResetGameInfo();
  const char texts[] =
      "[string]\nID=FIS_LEVELMGR_TITLE_CAREER\nval=%s - Level %i\n"
      "[string]\nID=FIS_LEVELMGR_TITLE_TUTORIAL\nval=%s - Lesson %i\n"
      "[string]\nID=FIS_LEVELMGR_TITLE_CASUAL\nval=%s at leisure\n"
      "[string]\nID=FIS_LEVELMGR_CITY_1\nval=Millbrook\n"
      "[string]\nID=FIS_LEVELMGR_CITY_2\nval=Ashford\n"
      "[string]\nID=FIS_LEVELMGR_CASUAL_2\nval=Quiet Ashford\n";
  // The size is passed without the terminating zero of the literal.
  g_GameInfo.Load(texts, sizeof texts - 1, nullptr);
  bool english = g_bEnglish;
  g_bEnglish = true;
  struct Case {
    int mode, track, level;
    const char* title;
  } cases[] = {{0, 2, 2, "Millbrook - Lesson 2"},
               {0, 2, 4, "Ashford - Level 4"},
               {1, 5, 1, "Quiet Ashford at leisure"}};
  for (const Case& c : cases) {
    Globals g(c.mode, c.track);
    CLevelMgr m;
    // Level 1 is loaded on purpose: the title must follow the level passed to GetTitle, not the
    // loaded one.
    m.LoadBuiltIn(1, c.mode, c.track);
    char title[64], other[64];
    ASSERT_TRUE(m.GetTitle(c.level, title, sizeof title));
    EXPECT_STREQ(title, c.title);
    // Two titles side by side do not share a buffer.
    m.GetTitle(5, other, sizeof other);
    EXPECT_STREQ(title, c.title);
  }
  {
    Globals g(0, 6);
    CLevelMgr m;
    // Starts non-empty to show that a failed call clears the buffer.
    char title[64] = "x";
    EXPECT_FALSE(m.GetTitle(1, title, sizeof title));
    EXPECT_STREQ(title, "");
  }
  Globals g(0, 2);
  char a[32], b[32];
  // Capitals are made only for English. With g_bEnglish off, the same call further down gives
  // "Ashford".
  EXPECT_STREQ(CLevelMgr::GetCityName(2, true, a, sizeof a), "ASHFORD");
  EXPECT_STREQ(CLevelMgr::GetCityName(1, false, b, sizeof b), "Millbrook");
  EXPECT_STREQ(a, "ASHFORD");
  EXPECT_STREQ(CLevelMgr::GetCityName(31, false, a, sizeof a), "");
  g_bEnglish = false;
  EXPECT_STREQ(CLevelMgr::GetCityName(2, true, a, sizeof a), "Ashford");
  g_bEnglish = english;
  ResetGameInfo();

  // The agent checks overwrite the current user, so the whole object is saved here and put back at
  // the end.
  CUser saved = g_CurrentUser;
  // The agent changes at 14, 28 and 36 levels with a status, and the cases sit on both sides of
  // each step.
  struct Agent {
    int highest;
    const char* image;
  } agents[] = {{1, "GAME_PEOPLE_AGENT01"},  {13, "GAME_PEOPLE_AGENT01"}, {14, "GAME_PEOPLE_AGENT02"},
                {27, "GAME_PEOPLE_AGENT02"}, {28, "GAME_PEOPLE_AGENT03"}, {35, "GAME_PEOPLE_AGENT03"},
                {36, "GAME_PEOPLE_AGENT04"}};
  for (const Agent& ag : agents) {
    g_CurrentUser = CUser();
    for (int l = 1; l <= ag.highest; ++l) g_CurrentUser.SetLevelStatus(2, l, 1);
    EXPECT_STREQ(CLevelMgr::GetAgentImage(2), ag.image) << ag.highest;
  }
  // Uses the profile left by the last round, which has levels 1 to 36 set, so 1 is reached and 40
  // is not.
  EXPECT_TRUE(CLevelMgr::HasProfileCount(2, 1));
  EXPECT_FALSE(CLevelMgr::HasProfileCount(2, 40));
  g_CurrentUser = saved;
}

}  // namespace
