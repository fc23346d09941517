/*
 * Checks the leaderboard client against a fake post layer, with no network or worker thread. A
 * request goes from the board through Post into the fake, which records it and keeps the reply
 * pointer; Answer then writes the reply there and sets the state that the next Poll reads. Poll
 * hands ranks to the caller's variables and leaves fetched rows for the result getters. Answer
 * needs an accepted Post before it, and the fake's state carries over from one post to the next
 * within a test.
 */
#include "engine/net/fenleaderboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/util/fencrypt.h"
#include "engine/net/fenserverpost.h"
#include "platform/sys/winprofile.h"
#include "tests/support/tempdir.h"

namespace {

// Records what the client posts and plays the worker's part.
class FakeServerPost : public CFenServerPost {
 public:
  // Records the arguments before deciding to refuse, so a refused post is counted and its body
  // kept too. The entry pointer is handed out on acceptance only. m_nState is left as it was, so
  // after an Answer a test must set it back to FENPOST_RUNNING itself.
  bool Post(const char* pszServerName, const char* pszPath, const void* pData, int nLength, int nFlags,
            char* pReply, int nReplySize, CFenServerPostEntry** ppPost, int, int nTimeOut, int nTries,
            int nInterval, const char*) override {
    ++m_nPosts;
    m_sServer = pszServerName;
    m_sPath = pszPath;
    // Copied by length, since the body is bytes with a count, and copied at all because the tests
    // read it after Post has returned.
    m_sData.assign(static_cast<const char*>(pData), static_cast<size_t>(nLength));
    m_nFlags = nFlags;
    m_pReply = pReply;
    m_nReplySize = nReplySize;
    m_nTimeOut = nTimeOut;
    m_nTries = nTries;
    m_nInterval = nInterval;
    if (m_bRefuse) return false;
    *ppPost = &m_Entry;
    return true;
  }
  // Knows one entry; a client that polls with another pointer gets 0 instead of the scripted
  // state.
  int GetPostState(CFenServerPostEntry* p) override { return p == &m_Entry ? m_nState : 0; }
  // Counts the call and reports success without touching m_nState, so a cancelled post still reads
  // as whatever the test last set.
  bool CancelPost(CFenServerPostEntry*) override { return ++m_nCancelled, true; }
  bool ReleasePost(CFenServerPostEntry*) override { return ++m_nReleased, true; }
  // Plays the end of a post: the reply goes into the client's own buffer, cut to its size and
  // terminated, and then the state changes. Without an accepted Post before it there is no buffer
  // to write to.
  void Answer(const char* pszReply, int nState) {
    snprintf(m_pReply, static_cast<size_t>(m_nReplySize), "%s", pszReply);
    m_nState = nState;
  }

  CFenServerPostEntry m_Entry;
  bool m_bRefuse = false;
  int m_nPosts = 0, m_nFlags = 0, m_nReplySize = 0, m_nTimeOut = 0, m_nTries = 0, m_nInterval = 0;
  int m_nState = FENPOST_RUNNING, m_nCancelled = 0, m_nReleased = 0;
  std::string m_sServer, m_sPath, m_sData;
  // Points into the client's memory, which must still exist when Answer runs.
  char* m_pReply = nullptr;
};

const char kPath[] = "/FenLeaderBoard1Servlet/FenLeaderBoard1Servlet";

class LeaderBoardTest : public ::testing::Test {
 protected:
  // The two nulls are language and region, which then default to english and northamerica in the
  // request. The assertion keeps a test body from running on a board that did not initialise.
  void SetUp() override {
    ASSERT_TRUE(m_Board.Init(&m_Server, "scores.example.invalid", kPath, "gst5", "1.0", nullptr, nullptr, 0,
                             "p7", "c9"));
  }
  // Declared before the board, which holds a pointer to it, so it is destroyed after the board.
  FakeServerPost m_Server;
  CFenLeaderBoard m_Board;
};

TEST_F(LeaderBoardTest, SubmissionFormAndRanks) {
  ASSERT_TRUE(m_Board.AddField(1, "name", "a&b"));
  ASSERT_TRUE(m_Board.AddInt(1, "score", 1234));
  ASSERT_TRUE(m_Board.AddInt64(1, "time", 9000000000LL));
  ASSERT_TRUE(m_Board.AddBool(2, "won", true));
  // Starts non-empty, and the ranks start at -5, so that a cleared text and written ranks can be
  // told from untouched ones.
  char text[64] = "old";
  int rank = -5, daily = -5;
  ASSERT_EQ(m_Board.SubmitScores("casual_1_daily", text, 0, -1, &rank, 3, &daily), FENLB_STARTED);
  EXPECT_STREQ(text, "");
  // Rows come first, in the order they were added, and the request part follows. The ampersand in
  // the name is sent as \046 so that it cannot split the field, and the time is too large for 32
  // bits.
  EXPECT_EQ(m_Server.m_sData,
            "name[1]=a\\046b&score[1]=1234&time[1]=9000000000&won[2]=true&action=addscores&game=gst5&board="
            "casual_1_"
            "daily&version=1.0&region=northamerica&language=english&partnerid=p7&channelid=c9");
  EXPECT_EQ(m_Server.m_sServer, "scores.example.invalid");
  EXPECT_EQ(m_Server.m_sPath, kPath);
  EXPECT_EQ(m_Server.m_nFlags, 0);
  EXPECT_EQ(m_Server.m_nReplySize, 0x40000);
  EXPECT_EQ(m_Server.m_nTimeOut, 90);
  EXPECT_EQ(m_Server.m_nTries, 3);
  EXPECT_EQ(m_Server.m_nInterval, 10);
  EXPECT_EQ(m_Board.SubmitScores("casual_1_daily", text, 0, -1, &rank, 3, &daily), FENLB_PENDING);

  EXPECT_EQ(m_Board.Poll(), FENLB_STARTED);
  // "rank" is matched as a whole name, not inside "dailyrank".
  m_Server.Answer("retval=ok&dailyrank=4&rank=12&dailyrank[3]=2", FENPOST_SUCCEEDED);
  EXPECT_EQ(m_Board.Poll(), FENLB_SUCCEEDED);
  // No rank[3] is in the reply, so the plain rank=12 counts for the 3 given at submission, while
  // dailyrank[3]=2 is taken over the plain dailyrank=4.
  EXPECT_EQ(rank, 12);
  EXPECT_EQ(daily, 2);
  // Success ends the submission by itself: the post is released once, the form is emptied for new
  // rows, and a further Poll finds nothing pending.
  EXPECT_EQ(m_Server.m_nReleased, 1);
  EXPECT_EQ(m_Board.GetFormLength(), 0);
  EXPECT_EQ(m_Board.Poll(), FENLB_NOTPENDING);
}

TEST_F(LeaderBoardTest, ResultCodes) {
  CFenLeaderBoard idle;
  char text[8];
  int rank = 0;
  EXPECT_EQ(idle.SubmitScores("b", text, 0, 0, &rank, 0, nullptr), FENLB_NOTINITIALISED);
  EXPECT_EQ(idle.GetScores("b", 1, 2, text, 0, &rank, 0, nullptr, 0, nullptr, 0), FENLB_NOTINITIALISED);
  EXPECT_EQ(idle.Poll(), FENLB_NOTINITIALISED);
  EXPECT_EQ(idle.Cancel(), FENLB_NOTINITIALISED);
  // Before Init the getter returns 0, not the caller's default of 5; on an initialised board a
  // value that is not found gives the default.
  EXPECT_EQ(idle.GetResultInt(1, "score", 5), 0);
  EXPECT_FALSE(idle.Init(nullptr, "s", kPath, "g", "v", nullptr, nullptr, 0, nullptr, nullptr));
  EXPECT_FALSE(idle.Init(&m_Server, "s", kPath, "g", nullptr, nullptr, nullptr, 0, nullptr, nullptr));

  // The fixture's board has no rows yet. Once a row exists, the same call gets as far as the board
  // name, and an empty one is rejected.
  EXPECT_EQ(m_Board.SubmitScores("b", text, 0, 0, &rank, 0, nullptr), FENLB_NOFIELDS);
  ASSERT_TRUE(m_Board.AddInt(1, "score", 1));
  EXPECT_EQ(m_Board.SubmitScores("", text, 0, 0, &rank, 0, nullptr), FENLB_BADBOARD);
  // Ranges start at 1 and must not run backwards, so 0 to 5 and 5 to 4 both fail.
  EXPECT_EQ(m_Board.GetScores("b", 0, 5, text, 0, &rank, 0, nullptr, 0, nullptr, 0), FENLB_BADBOARD);
  EXPECT_EQ(m_Board.GetScores("b", 5, 4, text, 0, &rank, 0, nullptr, 0, nullptr, 0), FENLB_BADBOARD);
  EXPECT_EQ(m_Board.Poll(), FENLB_NOTPENDING);
  EXPECT_EQ(m_Board.Cancel(), FENLB_NOTPENDING);
  // A refused submission keeps the rows and does not repeat the request part next time.
  m_Server.m_bRefuse = true;
  EXPECT_EQ(m_Board.SubmitScores("b", text, 0, 0, &rank, 0, nullptr), FENLB_REFUSED);
  EXPECT_STREQ(m_Board.GetForm(), "score[1]=1&");
  m_Server.m_bRefuse = false;
  EXPECT_EQ(m_Board.SubmitScores("b", text, 0, 0, &rank, 0, nullptr), FENLB_STARTED);
  // The first and last occurrence are at the same place, so the request part was not appended a
  // second time after the refusal.
  EXPECT_EQ(m_Server.m_sData.find("action="), m_Server.m_sData.rfind("action="));
  EXPECT_EQ(m_Board.GetScores("b", 1, 5, text, 0, &rank, 0, nullptr, 0, nullptr, 0), FENLB_PENDING);
}

// After a failed post, Poll repeats the same code until Cancel ends it. The reply holds rank=1 in
// each case, yet rank keeps its 77, because a reply counts only when the post succeeded.
TEST_F(LeaderBoardTest, FailureStaysPendingUntilCancel) {
  struct Case {
    int post, poll;
  } cases[] = {{FENPOST_CANCELLED, FENLB_CANCELLED},
               {FENPOST_BADREPLY, FENLB_BADREPLY},
               {FENPOST_ALLFAILED, FENLB_ALLFAILED},
               {FENPOST_NOCONNECTION, FENLB_NOCONNECTION},
               {FENPOST_FREE, FENLB_BADREPLY}};
  for (const auto& c : cases) {
    ASSERT_TRUE(m_Board.AddInt(1, "score", 1));
    int rank = 77;
    m_Server.m_nState = FENPOST_RUNNING;
    ASSERT_EQ(m_Board.SubmitScores("b", nullptr, 0, -1, &rank, 0, nullptr), FENLB_STARTED);
    m_Server.Answer("retval=ok&rank=1", c.post);
    EXPECT_EQ(m_Board.Poll(), c.poll);
    EXPECT_EQ(m_Board.Poll(), c.poll);
    EXPECT_EQ(rank, 77);
    // The counter runs on through the cases, so the check is made against its value just before
    // Cancel.
    const int nCancelled = m_Server.m_nCancelled;
    EXPECT_EQ(m_Board.Cancel(), FENLB_CANCELLED);
    EXPECT_EQ(m_Server.m_nCancelled, nCancelled + 1);
    EXPECT_EQ(m_Board.Poll(), FENLB_NOTPENDING);
  }
}

TEST_F(LeaderBoardTest, FetchRequestAndRows) {
  char text[8];
  int rank = 0;
  ASSERT_EQ(m_Board.GetScores("casual_2_alltime", 1, 20, text, 0, &rank, 4, nullptr, 0, nullptr, 0),
            FENLB_STARTED);
  EXPECT_EQ(
      m_Server.m_sData,
      "action=getscores&board=casual_2_alltime&game=gst5&version=1.0&region=northamerica&language=english&"
      "start=1&end=20&partnerid=p7&channelid=c9");
  m_Server.Answer(
      "retval=ok&name[1]=bob\\046co&score[1]=500&time[1]=12345678901&won[1]=TRUE&rank[4]=9&name[2]=",
      FENPOST_SUCCEEDED);
  ASSERT_EQ(m_Board.Poll(), FENLB_SUCCEEDED);
  // Taken from rank[4], because 4 was passed to GetScores.
  EXPECT_EQ(rank, 9);
  char name[16];
  ASSERT_TRUE(m_Board.GetResultString(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "bob&co");
  EXPECT_EQ(m_Board.GetResultInt(1, "score", -1), 500);
  EXPECT_EQ(m_Board.GetResultInt64(1, "time", -1), 12345678901LL);
  EXPECT_TRUE(m_Board.GetResultBool(1, "won", false));
  // The reply has no row 3, so the default comes back.
  EXPECT_EQ(m_Board.GetResultInt(3, "score", -1), -1);
  EXPECT_FALSE(m_Board.GetResultString(2, "name", name, sizeof name));  // "=" ends the text
  EXPECT_FALSE(m_Board.GetResultString(0, "name", name, sizeof name));

  // Saved request bytes go out instead of the formatted request; flags map to the post's.
  CFenLeaderBoard raw;
  ASSERT_TRUE(
      raw.Init(&m_Server, "s", kPath, "gst5", "1.0", "deutsch", "europe", FENLB_RAW, nullptr, nullptr));
  m_Server.m_nState = FENPOST_RUNNING;
  // Five bytes go out exactly as given; board name and range do not appear in the body.
  ASSERT_EQ(raw.GetScores("b", 1, 2, nullptr, 0, nullptr, 0, "saved", 5, nullptr, 0), FENLB_STARTED);
  EXPECT_EQ(m_Server.m_sData, "saved");
  EXPECT_EQ(m_Server.m_nFlags, FENPOST_RAWBODY | FENPOST_RAWREPLY);
  CFenLeaderBoard simp;
  ASSERT_TRUE(
      simp.Init(&m_Server, "s", kPath, "gst5", "1.0", nullptr, nullptr, FENLB_SIMPBIN, nullptr, nullptr));
  ASSERT_EQ(simp.GetScores("b", 1, 2, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), FENLB_STARTED);
  EXPECT_EQ(m_Server.m_nFlags, FENPOST_SIMPBIN);
  // Null partner and channel ids at Init leave their parameters out of the request altogether.
  EXPECT_EQ(m_Server.m_sData.find("&partnerid"), std::string::npos);
}

// The size includes the terminator: with 4, "abc" fits and "abcdef" fails instead of being cut. An
// empty value is found when "&" follows it but not at the end of the text, a control byte ends a
// value, and the first of two equal names wins. The literal after \x01 is split because c and d
// would otherwise be read as part of the hex escape.
TEST(LeaderBoardForm, FindFormParam) {
  struct Case {
    const char *text, *name;
    int size;
    bool found;
    const char* value;
  } cases[] = {
      {"a=1&b=&c=3", "b", 16, true, ""},
      {"a=1&b=", "b", 16, false, ""},
      {"x=ab\x01"
       "cd&y=2",
       "x", 16, true, "ab"},
      {"a=1", "z", 16, false, ""},
      {"dailyrank=4&rank=9", "rank", 16, true, "9"},
      {"xrank=4", "rank", 16, false, ""},
      {"rank=1&rank=2", "rank", 16, true, "1"},
      {"n=a\\046b%2B", "n", 16, true, "a&b+"},
      {"n=abcdef", "n", 4, false, ""},
      {"n=abc", "n", 4, true, "abc"},
      {"name[1]=x&name[10]=y", "name[10]", 16, true, "y"},
  };
  for (const auto& c : cases) {
    char out[16] = "";
    EXPECT_EQ(CFenLeaderBoard::FindFormParam(c.text, c.name, out, c.size), c.found) << c.text;
    if (c.found) {
      EXPECT_STREQ(out, c.value) << c.text;
    }
  }
}

// Rows count from 1 and names may have 1 to 256 characters; a null value is refused as well.
TEST_F(LeaderBoardTest, AddFieldLimits) {
  EXPECT_FALSE(m_Board.AddField(0, "name", "x"));
  EXPECT_FALSE(m_Board.AddField(1, "", "x"));
  EXPECT_FALSE(m_Board.AddField(1, std::string(257, 'n').c_str(), "x"));
  EXPECT_TRUE(m_Board.AddField(1, std::string(256, 'n').c_str(), "x"));
  EXPECT_FALSE(m_Board.AddField(1, "v", std::string(0x18001, 'v').c_str()));
  EXPECT_FALSE(m_Board.AddField(1, "v", nullptr));
  // Rows that no longer fit are refused whole; the form stays terminated and well formed.
  const std::string big(0x8000, '&');  // escapes to four times its size
  // A row's value takes 0x8000 * 4 = 131072 bytes once escaped, so the form fills after a few
  // rows. The bound of 100 stops the loop should AddField never refuse.
  int n = 0;
  while (m_Board.AddField(++n, "v", big.c_str())) ASSERT_LT(n, 100);
  EXPECT_LT(m_Board.GetFormLength(), CFenLeaderBoard::kBufferSize);
  EXPECT_EQ(static_cast<int>(strlen(m_Board.GetForm())), m_Board.GetFormLength());
  // The row with the 256-character name was accepted above, so the form is not empty and the index
  // is valid. A trailing "&" shows that no part of the refused row stayed behind.
  EXPECT_EQ(m_Board.GetForm()[m_Board.GetFormLength() - 1], '&');
}

TEST_F(LeaderBoardTest, SavedScoresRoundTrip) {
  fentest::ScopedTempDir tmp("fenscores_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string file = tmp.File("scores.ini");
  const char* path = file.c_str();
  CFenLeaderBoard board;
  ASSERT_TRUE(board.Init(&m_Server, "s", kPath, "gst5", "1.0", "deutsch", nullptr, 0, nullptr, nullptr));
  ASSERT_TRUE(board.AddField(1, "name", "first"));
  // Saving empties the form, and the second save under the same board name replaces this entry.
  ASSERT_TRUE(board.SaveScores("casual_1", path, "Scores"));
  ASSERT_TRUE(board.AddField(1, "name", "a&b"));
  ASSERT_TRUE(board.AddInt(1, "score", 42));
  ASSERT_TRUE(board.SaveScores("casual_1", path, "Scores"));
  EXPECT_EQ(board.GetFormLength(), 0);

  char stored[512];
  // Section and key are spelled in another case than when saved, as profile lookups ignore case.
  GetPrivateProfileStringA("scores", "CASUAL_1", "", stored, sizeof stored, path);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test.
  EXPECT_EQ(std::string(stored).rfind("action=decrypt&type=fenenc1&key=0&data=", 0), 0u);

  ASSERT_TRUE(board.LoadSaved("casual_1", path, "Scores"));
  // Only the second save's rows: a save never repeats earlier rows.
  EXPECT_STREQ(board.GetFetchReply(),
               "name[1]=a\\046b&score[1]=42&game=gst5&board=casual_1&version=1.0&region=northamerica&"
               "language=deutsch");
  char name[16];
  ASSERT_TRUE(board.GetResultString(1, "name", name, sizeof name));
  EXPECT_STREQ(name, "a&b");
  EXPECT_EQ(board.GetResultInt(1, "score", 0), 42);
  ASSERT_TRUE(CFenLeaderBoard::FindFormParam(board.GetFetchReply(), "language", name, sizeof name));
  EXPECT_STREQ(name, "deutsch");

  // A missing or damaged entry reads as nothing saved.
  EXPECT_FALSE(board.LoadSaved("casual_2", path, "Scores"));
  // The prefix is 39 characters long, so index 45 is the seventh character of the scrambled data.
  // Choosing between two letters makes sure the character really changes.
  stored[45] = stored[45] == 'k' ? 'q' : 'k';
  ASSERT_TRUE(WritePrivateProfileStringA("Scores", "casual_3", stored, path));
  EXPECT_FALSE(board.LoadSaved("casual_3", path, "Scores"));
  // The rows loaded from casual_1 must not remain readable after a failed load.
  EXPECT_FALSE(board.GetResultString(1, "name", name, sizeof name));
}

}  // namespace
