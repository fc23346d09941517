/*
 * Tests the high score screen from its pure helpers up to the drawn picture. ChooseScoresKind is
 * checked on plain numbers, then CScoresState::BuildLines on real local tables, and at last the
 * whole screen as the state manager runs it. Results go in two steps, SetScoreResult and then
 * AddLocalScore, so the result set last is also the one the screen treats as newest. That result
 * and the score tables are global, and both fixtures therefore start from fresh tables and clear
 * them again.
 */
#include "screens/scores/scores.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/kiln/kilngame.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/scores/highscore.h"
#include "game/text/gametext.h"
#include "platform/sys/fenbackend.h"
#include "platform/video/ddpresent.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/game/core/testwindow.h"
#include "screens/title/titlestate.h"
#include "tests/support/golden.h"

namespace {

// With tabs the all-time table comes first, then the daily one, and a value of 0 or 21 makes a
// table unusable: 3/5 gives all-time, 21/5 gives daily, 0/21 with local rows falls to local. With
// nothing to show anywhere the answer is daily. Without tabs it is local even when both other
// tables have values.
TEST(ScoresKind, TheScreenOpensOnATableThatCanHaveRows) {
  const struct {
    bool bTabs;
    int nAllTime, nDaily;
    bool bLocalRows;
    int nKind;
  } cases[] = {
      {false, 3, 3, false, kScoresLocal},  // the shipping build: no internet tabs
      {true, 3, 5, false, kScoresAllTime}, {true, 21, 5, false, kScoresDaily},
      {true, 0, 0, true, kScoresLocal},    {true, 0, 0, false, kScoresDaily},
      {true, 0, 21, true, kScoresLocal},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChooseScoresKind(c.bTabs, c.nAllTime, c.nDaily, c.bLocalRows), c.nKind) << c.nAllTime << "/" << c.nDaily;
}

class ScoresTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tables left by an earlier test are dropped first, so places and row counts start from
    // nothing.
    TermScoreTables();
    InitLocalScoreTables();
  }
  void TearDown() override {
    SetScoreResult(CScoreResult());
    TermScoreTables();
  }
  // AddLocalScore takes only the name; map, time, counts and guid come from the result stored just
  // before. The order of calls therefore decides which row is the newest.
  static void Result(int map, int time, const char* name, const char* guid) {
    CScoreResult r;
    r.nLevel = map;
    r.nTimeMs = time;
    r.nWorkers = 1200;
    r.nFarmers = 3;
    r.nMaterials = 45000;
    r.pszGameGuid = guid;
    SetScoreResult(r);
    // A failing ASSERT returns from this helper only, so the calling test would still go on to its
    // own checks.
    ASSERT_TRUE(AddLocalScore(name));
  }
};

TEST_F(ScoresTables, TheNewestResultTopsOnlyItsOwnMap) {
  Result(2, 90000, "Old", "{1}");
  Result(2, 0, "Zero", "{2}");
  Result(2, 3725000, "Newest", "{3}");
  ScoresLine lines[CScoresState::kLines];
  // The second argument is the map whose table is listed, the third the current map; the top line
  // appears here because both are 2.
  CScoresState::BuildLines(kScoresLocal, 2, 2, lines);
  EXPECT_TRUE(lines[0].bUsed);
  EXPECT_TRUE(lines[0].bHighlight);
  EXPECT_STREQ(lines[0].szName, "Newest");
  EXPECT_STREQ(lines[0].szPlace, "3");
  EXPECT_STREQ(lines[0].szTime, "1:02:05");
  EXPECT_STREQ(lines[0].szCrew, "1,200/3");
  EXPECT_STREQ(lines[0].szMaterials, "45,000");
  EXPECT_STREQ(lines[1].szName, "Zero");
  EXPECT_STREQ(lines[1].szTime, "00:00");
  EXPECT_FALSE(lines[1].bHighlight);
  EXPECT_TRUE(lines[3].bHighlight);
  EXPECT_FALSE(lines[4].bUsed);  // fewer rows than lines leave the rest empty
  // Another map's table, or the current map seen from another, has no top line.
  CScoresState::BuildLines(kScoresLocal, 2, 5, lines);
  EXPECT_FALSE(lines[0].bUsed);
  EXPECT_FALSE(lines[3].bHighlight);
  CScoresState::BuildLines(kScoresLocal, 4, 2, lines);
  EXPECT_FALSE(lines[0].bUsed);
  EXPECT_FALSE(lines[1].bUsed);
}

class ScoresScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("ScoresTestClass");
    // An ASSERT inside Open would only leave Open; this wrapper makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(rez_.Open({"info\\config.fif", "info\\lang-english.fif"}));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez_.loader, nullptr));
    // The archive manager is global and may be open already. opened_ remembers who opened it, so
    // that TearDown closes only what this fixture opened.
    if (!g_RezMgr.IsOpen()) {
      ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
      opened_ = true;
    }
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(rez_.info, &rez_.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez_.mgr.GetDirByPath("GAME_IMAGES")), 0);
    SetGameStateHost(&g_KilnSeam);
    TermScoreTables();
    InitLocalScoreTables();
  }
  void TearDown() override {
    if (opened_) g_RezMgr.Close();
    // The current screen is ended while its host and the engine still exist; both are taken away
    // only afterwards.
    g_GameStateMgr.Term();
    SetGameStateHost(nullptr);
    SetScoreResult(CScoreResult());
    TermScoreTables();
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    gametest::CloseTestWindow(g_hMainWnd, "ScoresTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
    fenplat::UseVirtualClock(false);
  }
  gametest::BuiltInArchive rez_;
  bool opened_ = false;
};

TEST_F(ScoresScreen, PagesThroughTheMaps) {
  const char* names[] = {"Wren", "Hollis", "Marguerite", "Bo"};
  for (int i = 0; i < 4; ++i) {
    CScoreResult r;
    r.nLevel = 1;
    // Times rise from 400 s to 583 s, so the last result added is the newest and also the slowest,
    // which keeps the order of entry apart from the order by newest.
    r.nTimeMs = 400000 + 61000 * i;
    r.nWorkers = 5 + i;
    r.nFarmers = i;
    r.nMaterials = 1500 * (i + 1);
    r.pszGameGuid = names[i];
    SetScoreResult(r);
    ASSERT_TRUE(AddLocalScore(names[i]));
  }
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  auto* s = dynamic_cast<CScoresState*>(g_GameStateMgr.GetCurrentState());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetKind(), kScoresLocal);
  // No game loop runs here, so the test itself drives the updates before it takes the picture.
  for (int i = 0; i < 5; ++i) s->Update();
  EXPECT_TRUE(fentest::MatchesGoldenImage("scores", "map1", fentest::ImageOfScreen()));
  // Redraws are counted from here: asking for the map already shown adds none, and maps 2 to 8 add
  // one each, seven in all.
  const int redraws = s->GetRedraws();
  s->OnCommand(0, kCmdScoresMap1, 0);  // the map shown already
  EXPECT_EQ(s->GetRedraws(), redraws);
  for (int map = 2; map <= 8; ++map) {
    // The map commands are consecutive numbers, so map 8 is kCmdScoresMap1 + 7.
    s->OnCommand(0, kCmdScoresMap1 + map - 1, 0);
    EXPECT_EQ(s->GetMap(), map);
  }
  EXPECT_EQ(s->GetRedraws(), redraws + 7);
  s->Update();
  EXPECT_TRUE(fentest::MatchesGoldenImage("scores", "map8-empty", fentest::ImageOfScreen()));
}

TEST_F(ScoresScreen, LeavingForAnythingButTheTitleLetsTheTitleStartItsMusicAgain) {
  CTitleState::s_bMusicStarted = false;
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateScores, 0, 0, 0));
  auto* s = dynamic_cast<CScoresState*>(g_GameStateMgr.GetCurrentState());
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(CTitleState::s_bMusicStarted);  // the screen plays the title music
  EXPECT_TRUE(s->OnLeave(kStateTitle));
  EXPECT_TRUE(CTitleState::s_bMusicStarted);  // back on the title it plays on
  // OnLeave is called directly and the manager does not switch, which is why the same screen can
  // be left twice in one test.
  EXPECT_TRUE(s->OnLeave(kStateEndless));
  EXPECT_FALSE(CTitleState::s_bMusicStarted);  // faded out: the next title entry starts it
}

}  // namespace
