/*
 * Checks the high score tables in three settings: tables built on the spot, the global
 * g_aHighScores tables with their settings file, and a table that talks to a loopback server. Rows
 * go in through Add or AddLocalScore, and the checks read them back by rank or as one string from
 * Names. The global tables outlive a test, so tests that use them call TermScoreTables before they
 * start and again when they end. Online work begins with a Begin call and moves on through
 * PollServer, which gives 1 while a request runs, 2 when it ended well, 3 when it failed and 0
 * when there is none.
 */
#include "game/scores/highscore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/net/fennetclock.h"
#include "engine/net/fenserverpost.h"
#include "engine/util/fencrypt.h"
#include "engine/util/fenutil.h"
#include "platform/sys/winprofile.h"
#include "tests/support/looppost.h"
#include "tests/support/loopserver.h"
#include "tests/support/tempdir.h"

namespace {

bool Add(CHighScoreMgr& t, const char* name, int time, int workers, int farmers, int materials,
         const char* guid = "g", int64_t end = 0, int daily = 0, int alltime = 0) {
  return t.AddEntry(name, time, workers, farmers, materials, guid, "install", 1, 2, end, false, daily, alltime);
}

// Walks the table with its own GetFirst and GetNext cursor. Each name is followed by a space, so
// expected strings end in one and an empty table gives "".
std::string Names(CHighScoreMgr& t) {
  std::string s;
  for (const CHighScoreEntry* e = t.GetFirst(); e; e = t.GetNext()) s += std::string(e->m_szName) + " ";
  return s;
}

TEST(HighScores, BestFirstByTimeThenWorkersThenMaterials) {
  CHighScoreMgr t;
  ASSERT_TRUE(t.Init("casual_1", 25));
  ASSERT_TRUE(Add(t, "slow", 9000, 1, 1, 1));
  ASSERT_TRUE(Add(t, "crowd", 5000, 9, 0, 1));
  ASSERT_TRUE(Add(t, "lean", 5000, 3, 50, 9));
  ASSERT_TRUE(Add(t, "thrifty", 5000, 3, 99, 2));
  ASSERT_TRUE(Add(t, "twin", 5000, 3, 0, 2));  // equal to thrifty but for farmers: stays after it
  // The four rows at 5000 are split by workers first, which puts crowd with 9 behind those with 3,
  // then by materials, 2 before 9. Farmers play no part: thrifty with 99 stays ahead of twin with
  // 0 because it was added first.
  EXPECT_EQ(Names(t), "thrifty twin lean crowd slow ");
  EXPECT_TRUE(t.GetEntry(0)->IsSameEntry(*t.GetEntry(1)) == false);
  CHighScoreEntry a = *t.GetEntry(0), b = a;
  // Only the farmers differ now, and the two still count as the same entry.
  b.m_nFarmers = 1;
  EXPECT_TRUE(a.IsSameEntry(b));
  // Refused: no name, a negative time.
  EXPECT_FALSE(Add(t, "", 1, 0, 0, 0));
  EXPECT_FALSE(t.AddEntry(nullptr, 1, 0, 0, 0, "", "", 0, 0, 0, false, 0, 0));
  EXPECT_FALSE(Add(t, "neg", -1, 0, 0, 0));
  EXPECT_EQ(t.GetCount(), 5);
}

TEST(HighScores, NamesAreCutOnCharacterBoundaries) {
  char out[8];
  // Eight bytes hold seven and the terminator: five letters and the two bytes of the é fit
  // exactly, and xyz is cut.
  CopyUtf8Cut(out, sizeof out, "abcde\xC3\xA9xyz");  // the é would end at byte 7
  EXPECT_STREQ(out, "abcde\xC3\xA9");
  // Here the é would need bytes 7 and 8, so it is dropped whole rather than leaving half a
  // character behind.
  CopyUtf8Cut(out, sizeof out, "abcdef\xC3\xA9");
  EXPECT_STREQ(out, "abcdef");
  CopyUtf8Cut(out, 4, "\xE2\x98\x91\xE2\x98\x91");
  EXPECT_STREQ(out, "\xE2\x98\x91");
}

class LocalTables : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.Ok());
    ini_ = tmp_.File("game.ini");
    // Tables left by an earlier test go first, so that each test starts with empty ones.
    TermScoreTables();
    InitLocalScoreTables();
  }
  void TearDown() override {
    SetScoreResult(CScoreResult());
    TermScoreTables();
  }
  // Sets the pending result that AddLocalScore files under the name it is given. Workers, farmers
  // and materials are fixed, so the time alone decides the rank between two such results.
  static void Result(int level, int time, const char* guid) {
    CScoreResult r;
    r.nLevel = level;
    r.nTimeMs = time;
    r.nWorkers = 4;
    r.nFarmers = 2;
    r.nMaterials = 30;
    r.pszGameGuid = guid;
    r.pszInstallGuid = "{INSTALL}";
    SetScoreResult(r);
  }
  fentest::ScopedTempDir tmp_{"highscore_test"};
  std::string ini_;
};

TEST_F(LocalTables, AResultGoesToItsMapAndAFullTableStillTakesABetterOne) {
  Result(3, 60000, "{G1}");
  ASSERT_TRUE(AddLocalScore("Ada"));
  // Levels count from 1 and tables from 0, so level 3 lands in table 2.
  CHighScoreMgr& t = g_aHighScores[2];
  ASSERT_EQ(t.GetCount(), 1);
  ASSERT_NE(g_pNewScore, nullptr);
  EXPECT_STREQ(g_pNewScore->m_szName, "Ada");
  EXPECT_STREQ(g_pNewScore->m_szInstallGuid, "{INSTALL}");
  // Result sets no end time, so a positive value shows that it was filled in on the way to the
  // table.
  EXPECT_GT(g_pNewScore->m_nGameEnd, 0);
  EXPECT_FALSE(AddLocalScore(""));
  // Level 9 has no local table, so even a time of 1 with a good name is refused.
  Result(9, 1, "{G}");
  EXPECT_FALSE(AddLocalScore("Ada"));

  // Fill the table with results never posted.
  for (int i = 1; i < 25; ++i) ASSERT_TRUE(Add(t, "Bo", 100000 + i, 1, 1, 1, "{old}"));
  // Ada and the 24 rows from 100001 to 100024 make 25.
  ASSERT_TRUE(t.IsFull());
  Result(3, 99999999, "{worse}");
  // True does not mean that the row is in the table: this time is worse than all 25 rows, and the
  // next checks show that Cy was left out.
  ASSERT_TRUE(AddLocalScore("Cy"));
  EXPECT_EQ(t.GetCount(), 25);
  EXPECT_EQ(Names(t).find("Cy"), std::string::npos);
  // A record time enters in place of the worst row.
  Result(3, 5, "{best}");
  ASSERT_TRUE(AddLocalScore("Di"));
  EXPECT_EQ(t.GetCount(), 25);
  EXPECT_STREQ(t.GetEntry(0)->m_szName, "Di");
  // Di pushed out 100024, the worst, which leaves 100023 in the last place.
  EXPECT_EQ(t.GetEntry(24)->m_nTime, 100023);
  // A posted row from the 21st on makes room first, even for a worse result.
  t.GetEntry(22)->m_nDailyPosts = 2;
  // The time is copied now because the add below removes the row. It is 100021, and times are
  // unique in this table, so the time alone can show that the row has gone.
  const int posted = t.GetEntry(22)->m_nTime;
  Result(3, 99999999, "{last}");
  ASSERT_TRUE(AddLocalScore("Ed"));
  // With the same time as Cy, Ed gets in only because the posted row made room: 24 rows stay, and
  // Ed becomes the 25th.
  EXPECT_STREQ(t.GetEntry(24)->m_szName, "Ed");
  for (int i = 0; i < 25; ++i) EXPECT_NE(t.GetEntry(i)->m_nTime, posted);
}

TEST(HighScores, TrimDropsTheFirstRowOfTheMostPostsCountedInThrees) {
  const struct {
    int posts[5];  // of the rows 21 to 25
    int dropped;   // the row dropped, 21..25; 0 for none
  } cases[] = {
      {{3, 5, 0, 4, 2}, 21},  // 3, 5 and 4 are all one three: the first goes
      {{0, 2, 1, 7, 6}, 24},  // 7 and 6 are two threes
      {{0, 2, 1, 0, 0}, 22},  // no full three: the first row posted at all
      {{0, 0, 0, 0, 0}, 0},   // rows never posted stay
  };
  for (const auto& c : cases) {
    CHighScoreMgr t;
    ASSERT_TRUE(t.Init("casual_1", 25));
    // The first twenty rows carry posts too, two of each kind, yet none of them may be dropped:
    // only the rows from the 21st on are candidates.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(Add(t, "Top", 100 + i, 1, 1, 1, "g", 0, 2, 2));
    // Each of these rows has the time 1000 plus its place, 1021 for the 21st, so the loop below
    // can look for the dropped row by its time.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Add(t, "Row", 1021 + i, 1, 1, 1, "g", 0, c.posts[i], 0));
    EXPECT_EQ(t.TrimTable(), c.dropped != 0);
    EXPECT_EQ(t.GetCount(), c.dropped ? 24 : 25);
    for (int i = 0; i < t.GetCount(); ++i) EXPECT_NE(t.GetEntry(i)->m_nTime, 1000 + c.dropped) << c.dropped;
  }
}

TEST_F(LocalTables, TablesRoundTripThroughTheSettingsFile) {
  // The reference stays good across TermScoreTables and the load, since the tables are elements of
  // a global array.
  CHighScoreMgr& t = g_aHighScores[0];
  for (int i = 0; i < 25; ++i)
    ASSERT_TRUE(Add(t, i % 2 ? "Ann & Bo = [1]" : "Zo\xC3\xAB +100%", 1000 + i, i, 2 * i, 3 * i, "{GUID}",
                    12345678901234LL + i, i % 4, (i + 1) % 4 == 0 ? 3 : 1));
  ASSERT_TRUE(Add(g_aHighScores[7], "Eve", 0, 1, 1, 1));
  SaveLocalScoreTables(ini_.c_str());
  // Empties the tables in memory, so that what is found afterwards can only come from the file. No
  // InitLocalScoreTables follows: the load has to make the tables usable itself.
  TermScoreTables();
  LoadLocalScoreTables(ini_.c_str());
  ASSERT_EQ(t.GetCount(), 25);
  // The times rise with i, so sorting keeps row i at index i and each row can be checked against
  // the values it was made from. The names hold &, =, brackets, + and %, which have a meaning of
  // their own in the saved form.
  for (int i = 0; i < 25; ++i) {
    const CHighScoreEntry* e = t.GetEntry(i);
    EXPECT_STREQ(e->m_szName, i % 2 ? "Ann & Bo = [1]" : "Zo\xC3\xAB +100%");
    EXPECT_EQ(e->m_nTime, 1000 + i);
    EXPECT_EQ(e->m_nFarmers, 2 * i);
    EXPECT_EQ(e->m_nGameEnd, 12345678901234LL + i);
    EXPECT_EQ(e->m_nDailyPosts, i % 4);
    EXPECT_EQ(e->m_nAllTimePosts, (i + 1) % 4 == 0 ? 3 : 1);
    EXPECT_FALSE(e->m_bDemo);
  }
  // A zero time is not kept; the other tables stay empty.
  EXPECT_EQ(g_aHighScores[7].GetCount(), 0);
  EXPECT_EQ(g_aHighScores[1].GetCount(), 0);
}

TEST_F(LocalTables, DamagedRowsAreLeftOut) {
  // Rows 1 and 6 are whole. Row 2 has a letter after its number, row 3 no name, row 4 a time
  // beyond 32 bits and row 5 no workers. A bad row costs only itself, and reading goes on after
  // it.
  const char form[] =
      "name[1]=Good&completiontime[1]=500&workersemployed[1]=1&farmersemployed[1]=1&materialsused[1]=1&"
      "name[2]=Bad&completiontime[2]=5x&workersemployed[2]=1&farmersemployed[2]=1&materialsused[2]=1&"
      "completiontime[3]=400&workersemployed[3]=1&farmersemployed[3]=1&materialsused[3]=1&"
      "name[4]=Huge&completiontime[4]=99999999999&workersemployed[4]=1&farmersemployed[4]=1&materialsused[4]=1&"
      "name[5]=NoWorkers&completiontime[5]=300&farmersemployed[5]=1&materialsused[5]=1&"
      "name[6]=Also good&completiontime[6]=200&workersemployed[6]=-2&farmersemployed[6]=0&materialsused[6]=7&"
      "successfulpostsdaily[6]=9&game=gst5";
  static char scrambled[4096];
  // The load expects scrambled text, so the form is scrambled before it goes into the settings
  // file.
  ASSERT_TRUE(FenMakeDecryptRequest(form, scrambled, sizeof scrambled, 0));
  ASSERT_TRUE(WritePrivateProfileStringA("Scores", "casual_2", scrambled, ini_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Scores", "casual_3", "not a table at all", ini_.c_str()));
  LoadLocalScoreTables(ini_.c_str());
  // Row 6 comes first with 200 against 500, and its workers of -2 do not keep it out.
  EXPECT_EQ(Names(g_aHighScores[1]), "Also good Good ");
  // The 9 given for daily posts is not taken over, but the row itself stays.
  EXPECT_EQ(g_aHighScores[1].GetEntry(0)->m_nDailyPosts, 0);
  EXPECT_EQ(g_aHighScores[2].GetCount(), 0);
}


// Atomic because the clock may be read on the posts' worker thread while Finish moves it on.
std::atomic<int64_t> s_nNow{1000};
int64_t FakeNow() { return s_nNow.load(); }

// The online half against the loopback server the network tests use.
class OnlineTables : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake clock is in place before the posts start, so their deadlines run on it from the
    // beginning.
    FenSetNetClock(FakeNow);
    ASSERT_TRUE(post_.Init());
    host_ = server_.Host();
    // The server settings hold bare pointers, so host_ is a member and keeps the text alive as
    // long as the table uses it.
    server.pszHost = host_.c_str();
    server.pszVersion = "1.0&board=evil";
    server.pszChannelId = "c 9";
    ASSERT_TRUE(table_.Init("casual_1", 25, &post_, &server));
    ClearNewScore();
  }
  void TearDown() override {
    // The table goes before the posts it was given, and the clock is handed back last, when
    // nothing here still runs on it.
    table_.Term();
    post_.Term();
    ClearNewScore();
    FenSetNetClock(nullptr);
  }
  // Polls until the request ends, the posts' clock running a second every ten polls so that
  // retries and deadlines come quickly.
  int Finish() {
    // Still 1 on return means that the request never ended: 4000 polls of 5 ms are at least 20
    // seconds of real time and 400 on the fake clock.
    int n = 1;
    for (int i = 0; i < 4000 && (n = table_.PollServer()) == 1; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (i % 10 == 9) ++s_nNow;
    }
    return n;
  }
  // Members are destroyed from the last to the first, so the table goes before the posts and the
  // loopback server goes last.
  fentest::LoopServer server_;
  std::string host_;
  CHighScoreServer server;
  fentest::LoopPost post_;
  CHighScoreMgr table_;
};

TEST_F(OnlineTables, PutSendsFreshRowsDailyAndEveryRowAllTime) {
  const int64_t now = static_cast<int64_t>(GetSystemFileTime());
  // Ended a little more than a day ago, so it is too old for the daily board but not for the
  // all-time one.
  ASSERT_TRUE(Add(table_, "Old", 700, 1, 1, 1, "{A}", now - CHighScoreMgr::kDayUnits - 1000000000));
  ASSERT_TRUE(Add(table_, "New", 800, 1, 1, 1, "{B}", now));
  ASSERT_TRUE(Add(table_, "fenmoor", 900, 1, 1, 1, "{C}", now));
  server_.SetReply("retval=ok&rank[1]=4");
  ASSERT_TRUE(table_.BeginPutEntriesToServer());
  // A table runs one exchange at a time: a fetch is refused while the put is under way.
  EXPECT_FALSE(table_.BeginGetEntriesFromServer());
  EXPECT_EQ(Finish(), 2);
  // Each form numbers its rows from 1 on its own, so New is row 1 in the daily form and row 2 in
  // the all-time form, behind Old.
  const std::string daily = table_.GetLastForm(true), alltime = table_.GetLastForm(false);
  EXPECT_EQ(daily.find("Old"), std::string::npos);
  EXPECT_NE(daily.find("name[1]=New&"), std::string::npos) << daily;
  EXPECT_NE(alltime.find("name[1]=Old&"), std::string::npos) << alltime;
  EXPECT_NE(alltime.find("name[2]=New&"), std::string::npos);
  EXPECT_EQ(alltime.find("fenmoor"), std::string::npos);
  ASSERT_GE(server_.Requests().size(), 2u);
  std::string boards;
  for (const auto& r : server_.Requests()) {
    char plain[8192];
    ASSERT_TRUE(FenDecodeRequest(r.body.c_str(), plain, sizeof plain, 0));
    const std::string body = plain;
    // The settings' ids cannot add fields of their own.
    EXPECT_NE(body.find("version=1.0%26board%3Devil&"), std::string::npos) << body;
    EXPECT_NE(body.find("channelid=c%209"), std::string::npos) << body;
    // 22 characters are just enough for "board=casual_1_alltime"; for the daily board they also
    // take in the & and one character more.
    boards += body.substr(body.find("board=")).substr(0, 22) + " ";
  }
  EXPECT_NE(boards.find("board=casual_1_daily&"), std::string::npos) << boards;
  EXPECT_NE(boards.find("board=casual_1_alltime"), std::string::npos) << boards;
  // Answered posts count: the old row only on the all-time board (its day is over).
  EXPECT_EQ(table_.GetEntry(0)->m_nAllTimePosts, 1);
  EXPECT_EQ(table_.GetEntry(1)->m_nDailyPosts, 1);
  EXPECT_EQ(table_.GetEntry(2)->m_nDailyPosts, 0);
}

TEST_F(OnlineTables, AFailedDailyPostWithNothingForAllTimeStillEndsWell) {
  const int64_t now = static_cast<int64_t>(GetSystemFileTime());
  ASSERT_TRUE(Add(table_, "Fresh", 800, 1, 1, 1, "{B}", now, 0, 3));  // posted to all-time three times
  server_.SetReply("garbage without fields");
  ASSERT_TRUE(table_.BeginPutEntriesToServer());
  // The put ends well although its daily half got no usable answer; the unchanged post count below
  // is what shows the failure.
  EXPECT_EQ(Finish(), 2);
  EXPECT_FALSE(server_.Requests().empty());
  EXPECT_EQ(table_.GetEntry(0)->m_nDailyPosts, 0);  // unanswered: it goes again next time
}

TEST_F(OnlineTables, RepliesGoodMalformedAndSilent) {
  server_.SetReply(
      "retval=ok&name[1]=Top&completiontime[1]=100&workersemployed[1]=2&name[2]=&completiontime[2]=5&"
      "name[3]=Mid&completiontime[3]=oops&name[4]=Low&completiontime[4]=900");
  ASSERT_TRUE(table_.BeginGetEntriesFromServer());
  EXPECT_EQ(Finish(), 2);
  // Row 2 has no name and row 3 no readable time, so both are left out. Low gives no workers and
  // is still kept, where a row in the settings file would be dropped for that.
  EXPECT_EQ(Names(table_), "Top Low ");
  EXPECT_EQ(table_.GetEntry(0)->m_nWorkers, 2);

  server_.SetReply("garbage without fields");
  ASSERT_TRUE(table_.BeginGetEntriesFromServer());
  EXPECT_EQ(Finish(), 3);
  // A failed fetch does not leave the rows of the one before it: Top and Low are gone.
  EXPECT_EQ(table_.GetCount(), 0);

  // A server that never answers is cancelled without a hang.
  server_.SetMode(fentest::LoopServer::Mode::Silent);
  ASSERT_TRUE(table_.BeginGetEntriesFromServer());
  EXPECT_EQ(table_.PollServer(), 1);
  table_.CancelServer();
  // After the cancel the table is idle at once, with no further polls needed.
  EXPECT_EQ(table_.PollServer(), 0);
}

TEST(HighScores, OnlyAConfiguredHostLetsTheWorldRecordsOn) {
  const struct {
    const char* host;
    bool configured;
  } cases[] = {{nullptr, false},
               {"", false},
               {"highscore.fenmoor.invalid", false},
               {"SCORES.EXAMPLE.INVALID.", false},
               {"invalid", false},
               {"scores.invalid:8080", false},
               {"127.0.0.1:8080", true},
               {"scores.example.org", true},
               {"invalid.example.org", true}};
  // Only the last label counts, whatever its case and with a final dot or a port set aside:
  // "scores.invalid:8080" is refused, while "invalid.example.org" passes.
  for (const auto& c : cases) EXPECT_EQ(IsConfiguredScoreHost(c.host), c.configured) << (c.host ? c.host : "null");
}

TEST(HighScores, TheGamesTablesPostToTheConfiguredHost) {
  fentest::LoopServer server;
  server.SetReply("retval=ok&rank[1]=1");
  CFenServerPost post;  // the game's own worker: a numeric host is taken as it is
  ASSERT_TRUE(post.Init());
  // Kept in a variable of its own because s.pszHost only points into it.
  const std::string host = server.Host();
  CHighScoreServer s;
  s.pszHost = host.c_str();
  TermScoreTables();
  ASSERT_TRUE(StartOnlineScoreTables(&post, s));
  EXPECT_FALSE(g_bWorldRecordsForcedOff);
  CHighScoreMgr& local = g_aHighScores[2];
  ASSERT_TRUE(Add(local, "Ada", 5000, 1, 1, 1, "{G}", static_cast<int64_t>(GetSystemFileTime())));
  ASSERT_TRUE(local.BeginPutEntriesToServer());
  int n = 1;
  // The real clock runs here, so the loop allows about ten seconds before it gives up with n still
  // 1.
  for (int i = 0; i < 2000 && (n = local.PollServer()) == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(n, 2);
  EXPECT_EQ(local.GetEntry(0)->m_nDailyPosts, 1);
  EXPECT_TRUE(g_aHighScores[kAllTimeFirst + 5].BeginGetEntriesFromServer());
  for (int i = 0; i < 2000 && (n = g_aHighScores[kAllTimeFirst + 5].PollServer()) == 1; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(n, 2);
  // Two posts, daily and all-time, and one fetch; a retry may add more.
  EXPECT_GE(server.Requests().size(), 3u);
  EXPECT_FALSE(g_aHighScores[kDailyFirst + 6].IsInitialised());  // the last two places stay empty
  TermScoreTables();
  // The placeholder keeps them off.
  s.pszHost = "highscore.fenmoor.invalid";
  // True here as well, so the return value does not tell whether the boards are on;
  // g_bWorldRecordsForcedOff does.
  EXPECT_TRUE(StartOnlineScoreTables(&post, s));
  EXPECT_TRUE(g_bWorldRecordsForcedOff);
  TermScoreTables();
  post.Term();
}

TEST(HighScores, ATableWithoutAHostStillKeepsItsRows) {
  CHighScoreMgr t;
  CHighScoreServer none;
  CFenServerPost post;
  // The posts are never initialised and no host is set, yet Init succeeds: the table works locally
  // and refuses only the online calls.
  ASSERT_TRUE(t.Init("casual_4", 25, &post, &none));
  EXPECT_FALSE(t.IsOnline());
  EXPECT_FALSE(t.BeginPutEntriesToServer());
  EXPECT_EQ(t.PollServer(), 0);
  fentest::ScopedTempDir tmp("highscore_test");
  ASSERT_TRUE(Add(t, "Kit", 42, 0, 0, 0));
  EXPECT_EQ(t.SaveToText(tmp.File("g.ini").c_str()), 1);
  // Emptied first, so that the load can find the row only in the file.
  t.ClearEntries();
  EXPECT_EQ(t.LoadFromText(tmp.File("g.ini").c_str()), 1);
}

}  // namespace
