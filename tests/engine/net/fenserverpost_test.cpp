#include "engine/net/fenserverpost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/net/fencheckinet.h"
#include "engine/util/fencrypt.h"
#include "engine/net/fenformvalue.h"
#include "engine/util/fenlog.h"
#include "engine/net/fennetclock.h"
#include "tests/support/loopserver.h"
#include "tests/support/stalledlistener.h"
#include "tests/support/tempdir.h"

namespace {

using fentest::LoopServer;
using fentest::StalledListener;
using fentest::WaitFor;

TEST(HostRotator, SequencesOfHosts) {
  CFenHostRotator r;
  ASSERT_TRUE(r.Init("example.invalid"));
  r.SetCurrentServer(5);
  EXPECT_STREQ(r.GetHost(nullptr, nullptr), "try1.srv5.example.invalid");
  EXPECT_STREQ(r.GetHost("try1.srv5.example.invalid", nullptr), "try2.srv5.example.invalid");
  EXPECT_STREQ(r.GetHost("try2.srv5.example.invalid", "try1.srv5.example.invalid"),
               "try3.srv5.example.invalid");
  // With try 3 of server 5 failed, the third try of a post that used tries 1 and 2 there moves on.
  r.ReportFailed("try3.srv5.example.invalid");
  EXPECT_STREQ(r.GetHost("try2.srv5.example.invalid", "try1.srv5.example.invalid"),
               "try1.srv6.example.invalid");
  EXPECT_EQ(r.GetCurrentServer(), 6);
  // A second try on the failed host's server skips the failed name.
  EXPECT_STREQ(r.GetHost("try1.srv5.example.invalid", nullptr), "try2.srv5.example.invalid");
  EXPECT_STREQ(r.GetHost("try2.srv5.example.invalid", nullptr), "try1.srv5.example.invalid");
  // A first try avoids the failed host's server.
  r.SetCurrentServer(5);
  EXPECT_STREQ(r.GetHost(nullptr, nullptr), "try1.srv6.example.invalid");
  // A host that worked is preferred, unless it is one of the hosts just used.
  r.ReportGood("try2.srv9.example.invalid");
  EXPECT_STREQ(r.GetHost(nullptr, nullptr), "try2.srv9.example.invalid");
  EXPECT_STREQ(r.GetHost("try2.srv9.example.invalid", nullptr), "try1.srv9.example.invalid");
  EXPECT_STREQ(r.GetHost("try1.srv9.example.invalid", "try2.srv9.example.invalid"),
               "try3.srv9.example.invalid");
  // Reporting it failed forgets it as good.
  r.ReportFailed("try2.srv9.example.invalid");
  r.SetCurrentServer(12);
  EXPECT_STREQ(r.GetHost(nullptr, nullptr), "try1.srv12.example.invalid");
  EXPECT_STREQ(r.GetHost("try3.srv12.example.invalid", "try1.srv12.example.invalid"),
               "try2.srv12.example.invalid");
  EXPECT_STREQ(r.GetHost("try3.srv12.example.invalid", "try2.srv12.example.invalid"),
               "try1.srv12.example.invalid");
  r.ReportFailed("try1.srv12.example.invalid");
  EXPECT_STREQ(r.GetHost("try3.srv12.example.invalid", "try2.srv12.example.invalid"),
               "try1.srv1.example.invalid");
}

TEST(HostRotator, NeverLeavesItsRange) {
  CFenHostRotator r;
  ASSERT_TRUE(r.Init("s2.example.invalid"));
  std::mt19937 rng(3);
  std::string last, before;
  for (int i = 0; i < 5000; ++i) {
    const char* h =
        r.GetHost(last.empty() ? nullptr : last.c_str(), before.empty() ? nullptr : before.c_str());
    ASSERT_NE(h, nullptr);
    int t, s;
    CFenHostRotator::ParseNumbers(h, t, s);
    ASSERT_TRUE(t >= 1 && t <= 3 && s >= 1 && s <= 12) << h;
    const std::string host = h;
    switch (rng() % 4) {
      case 0:
        r.ReportFailed(host.c_str());
        break;
      case 1:
        r.ReportGood(host.c_str());
        break;
      default:
        break;
    }
    before = rng() % 3 ? last : "";
    last = rng() % 5 ? host : "";
  }
  EXPECT_FALSE(CFenHostRotator().GetHost(nullptr, nullptr));  // not initialised
  CFenFixedHost f;
  ASSERT_TRUE(f.Init("127.0.0.1:80"));
  EXPECT_STREQ(f.GetHost("a", "b"), "127.0.0.1:80");
}

TEST(FormValue, EscapeTable) {
  struct Case {
    const char *src, *escaped;
  } cases[] = {
      {"a&b", "a\\046b"},
      {"x=y[1]", "x\\075y\\1331\\135"},
      {"back\\slash", "back\\\\slash"},
      {"\xc8", "\\310"},
      {"100% +1", "100%25%20%2B1"},
      {"line\nbreak\t", "line%0Abreak%09"},
      {"plain.text-_~", "plain.text-_~"},
      {"", ""},
  };
  for (const auto& c : cases) {
    char out[64], back[64];
    ASSERT_TRUE(EscapeFormValue(c.src, out, sizeof out)) << c.src;
    EXPECT_STREQ(out, c.escaped);
    ASSERT_TRUE(UnescapeFormValue(out, back, sizeof back));
    EXPECT_STREQ(back, c.src);
  }
  char out[16];
  // Escapes need four places left; plain bytes and the terminator need their own.
  EXPECT_FALSE(EscapeFormValue("ab&", out, 5));
  EXPECT_TRUE(EscapeFormValue("ab&", out, 7));
  EXPECT_FALSE(EscapeFormValue("abc", out, 3));
  EXPECT_TRUE(EscapeFormValue("abc", out, 4));
  EXPECT_FALSE(EscapeFormValue("&", out, 4));  // four places, but none left for the terminator
  EXPECT_TRUE(EscapeFormValue("&", out, 5));
  // Unescaping leaves what is no escape.
  struct Un {
    const char *src, *out;
  } un[] = {{"\\000", "\\000"}, {"\\08", "\\08"}, {"\\", "\\"},
            {"%zz%4", "%zz%4"}, {"%00", "%00"},   {"\\101%41", "AA"}};
  for (const auto& u : un) {
    ASSERT_TRUE(UnescapeFormValue(u.src, out, sizeof out)) << u.src;
    EXPECT_STREQ(out, u.out);
  }
  EXPECT_FALSE(UnescapeFormValue("abc", out, 3));
  EXPECT_TRUE(UnescapeFormValue("a\\046", out, 3));
  EXPECT_STREQ(out, "a&");
}

TEST(FormValue, RandomBytesRoundTrip) {
  std::mt19937 rng(11);
  for (int i = 0; i < 200; ++i) {
    std::string s;
    for (int n = static_cast<int>(rng() % 40); n > 0; --n) s += static_cast<char>(1 + rng() % 255);
    char out[256], back[64];
    ASSERT_TRUE(EscapeFormValue(s.c_str(), out, sizeof out));
    EXPECT_EQ(strpbrk(out, "&=[]+ \r\n"), nullptr);
    ASSERT_TRUE(UnescapeFormValue(out, back, sizeof back));
    EXPECT_EQ(back, s);
  }
}

std::atomic<int64_t> g_nNow{5000};
std::atomic<int> g_nClockReads{0};
int64_t FakeNow() {
  ++g_nClockReads;
  return g_nNow.load();
}

// Returns once the post worker has gone round its loop with the clock as it is now: a worker pass
// reads the clock at its start and once for each try it follows, so ten reads span whole passes.
// What has not happened by then does not happen at this time of the clock.
void LetTheWorkerSeeTheClock() {
  const int nBefore = g_nClockReads.load();
  ASSERT_TRUE(WaitFor([&] { return g_nClockReads.load() >= nBefore + 10; }));
}

class ServerPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nNow = 5000;
    FenSetNetClock(FakeNow);
    ASSERT_TRUE(m_Post.Init());
  }
  void TearDown() override {
    m_Post.Term();
    FenSetNetClock(nullptr);
  }
  // Waits for a final state of a held post.
  int Finish(CFenServerPostEntry* p, int nMs = 3000) {
    int n = FENPOST_RUNNING;
    WaitFor([&] { return (n = m_Post.GetPostState(p)) != FENPOST_RUNNING; }, nMs);
    return n;
  }
  CFenServerPost m_Post;
};

TEST_F(ServerPostTest, RefusedPosts) {
  char reply[64];
  CFenServerPostEntry* p = nullptr;
  struct Case {
    const char *server, *path, *data;
    int len, timeout, tries, interval;
  } cases[] = {{"", "/p", "x", 1, 5, 1, 1},  {nullptr, "/p", "x", 1, 5, 1, 1},
               {"h", "", "x", 1, 5, 1, 1},   {"h", "/p", nullptr, 1, 5, 1, 1},
               {"h", "/p", "x", 0, 5, 1, 1}, {"h", "/p", "x", 1, 0, 1, 1},
               {"h", "/p", "x", 1, 5, 0, 1}, {"h", "/p", "x", 1, 5, 1, 0}};
  for (const auto& c : cases)
    EXPECT_FALSE(m_Post.Post(c.server, c.path, c.data, c.len, 1, reply, sizeof reply, &p, 0, c.timeout,
                             c.tries, c.interval, nullptr));
  EXPECT_EQ(p, nullptr);
  CFenServerPost idle;
  EXPECT_FALSE(idle.PostText("h", "/p", "x", 1, reply, sizeof reply, &p, 0, 5, 1, 1, nullptr));
  EXPECT_EQ(idle.GetPostState(reinterpret_cast<CFenServerPostEntry*>(&idle)), FENPOST_FREE);
  EXPECT_EQ(m_Post.GetPostState(nullptr), FENPOST_FREE);
  EXPECT_FALSE(m_Post.ReleasePost(reinterpret_cast<CFenServerPostEntry*>(&idle)));  // not one of ours
}

std::string Fen(const char* text) {
  char buf[512];
  EXPECT_TRUE(FenMakeDecryptRequest(text, buf, sizeof buf, 0));
  return buf;
}
std::string Simp(const char* text) {
  char buf[512];
  const int n = SimpbinBuildRequest(text, buf, static_cast<int>(strlen(text)), sizeof buf, 0);
  return std::string(buf, static_cast<size_t>(n));
}

TEST_F(ServerPostTest, ReplyChecks) {
  struct Case {
    std::string reply;
    int flags, replySize;
    int state;
    const char* copied;
    int status = 200;
  } cases[] = {
      {"OK, thanks", 0x1, 64, FENPOST_SUCCEEDED, "OK, thanks"},
      {"retval=ok&rank=3", 0x1, 64, FENPOST_SUCCEEDED, "retval=ok&rank=3"},
      {"retval=ok&rank=3", 0x1, 8, FENPOST_SUCCEEDED, "retval="},  // cut and terminated
      {"ok" + std::string(3000, 'x'), 0x1, 16, FENPOST_SUCCEEDED, "okxxxxxxxxxxxxx"},
      {Fen("rank=5&dailyrank=9"), 0x1, 64, FENPOST_SUCCEEDED, "rank=5&dailyrank=9"},
      {Fen("rank=5&dailyrank=9"), 0x1, 8, FENPOST_BADREPLY, ""},  // does not fit the caller's buffer
      {Simp("rank=7"), 0x11, 64, FENPOST_SUCCEEDED, "rank=7"},
      {Simp("rank=7"), 0x11, 6, FENPOST_BADREPLY, ""},
      {"error", 0x1, 64, FENPOST_BADREPLY, ""},
      {"error", 0x1 | 0x4 | 0x8, 64, FENPOST_SUCCEEDED, "error"},
      {Fen("rank=5"), 0x1 | 0x4, 64, FENPOST_BADREPLY, ""},  // scrambled, but a plain reply was asked for
      {"action=decrypt&type=fenenc1&key=0&data=zzzz", 0x1, 64, FENPOST_BADREPLY, ""},
      {"action=decrypt&x", 0x11, 64, FENPOST_BADREPLY, ""},
      {"", 0x1, 64, FENPOST_BADREPLY, ""},
      // Without a check the HTTP status still has to say success; checked replies pass anyway.
      {"Internal error", 0x1 | 0x4 | 0x8, 64, FENPOST_BADREPLY, "", 500},
      {"retval=ok", 0x1, 64, FENPOST_SUCCEEDED, "retval=ok", 500},
  };
  // All cases run at once, each against its own server.
  const size_t n = std::size(cases);
  std::vector<std::unique_ptr<LoopServer>> servers;
  std::vector<std::array<char, 128>> replies(n);
  std::vector<CFenServerPostEntry*> posts(n, nullptr);
  for (size_t i = 0; i < n; ++i) {
    servers.push_back(std::make_unique<LoopServer>());
    servers[i]->SetReply(cases[i].reply);
    servers[i]->SetStatus(cases[i].status);
    replies[i].fill('Q');
    replies[i][0] = '\0';
    ASSERT_TRUE(m_Post.PostText(servers[i]->Host().c_str(), "/p", "a=1", cases[i].flags, replies[i].data(),
                                cases[i].replySize, &posts[i], 0, 5, 1, 1, nullptr));
  }
  for (size_t i = 0; i < n; ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(Finish(posts[i]), c.state) << c.reply.substr(0, 30);
    EXPECT_STREQ(replies[i].data(), c.copied) << c.reply.substr(0, 30);
    EXPECT_EQ(replies[i][static_cast<size_t>(c.replySize)], 'Q');  // nothing past the buffer
    EXPECT_TRUE(m_Post.ReleasePost(posts[i]));
  }
}

TEST_F(ServerPostTest, ANumericAddressIsTheHostItself) {
  // No fixed-host flag: a farm name would get its "tryN.srvN." prefixes, an address cannot.
  LoopServer server;
  server.SetReply("retval=ok");
  char reply[64] = {};
  CFenServerPostEntry* p = nullptr;
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0, reply, sizeof reply, &p, 0, 5, 1, 1, nullptr));
  EXPECT_EQ(Finish(p), FENPOST_SUCCEEDED);
  EXPECT_STREQ(reply, "retval=ok");
  EXPECT_EQ(server.Requests().size(), 1u);
  EXPECT_TRUE(m_Post.ReleasePost(p));
}

TEST_F(ServerPostTest, BodiesScrambledAndRaw) {
  LoopServer server;
  const char form[] = "name[1]=bob&email[1]=bob@example.invalid&";
  for (int flags : {0x1, 0x1 | 0x2, 0x1 | 0x10}) {
    CFenServerPostEntry* p = nullptr;
    char reply[64];
    ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", form, flags, reply, sizeof reply, &p, 0, 5, 1, 1,
                                nullptr));
    EXPECT_EQ(Finish(p), FENPOST_SUCCEEDED);
    m_Post.ReleasePost(p);
    const std::string body = server.Requests().back().body;
    if (flags & 0x2) {
      EXPECT_EQ(body, form);
    } else if (flags & 0x10) {
      EXPECT_EQ(body, Simp(form));
    } else {
      EXPECT_EQ(body, Fen(form));
      char back[128];
      EXPECT_TRUE(FenDecodeRequest(body.c_str(), back, sizeof back, 0));
      EXPECT_STREQ(back, form);
    }
  }
}

TEST_F(ServerPostTest, NothingPersonalInTheLog) {
  fentest::ScopedTempDir tmp("fenpost_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string file = tmp.File("post.log");
  const char* path = file.c_str();
  CLog log;
  ASSERT_TRUE(log.Open(path, true, false));
  m_Post.SetLog(&log);
  LoopServer server;
  server.SetReply("error bob@example.invalid");
  CFenServerPostEntry* p = nullptr;
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "email=bob@example.invalid", 0x1 | 0x2, nullptr, 0,
                              &p, 0, 5, 1, 1, nullptr));
  EXPECT_EQ(Finish(p), FENPOST_BADREPLY);
  m_Post.SetLog(nullptr);
  log.Close();
  FILE* f = fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  std::string text(1 << 16, '\0');
  text.resize(fread(text.data(), 1, text.size(), f));
  fclose(f);
  EXPECT_NE(text.find("CFenServerPost::Post"), std::string::npos);
  EXPECT_NE(text.find("Failed response check"), std::string::npos);
  EXPECT_EQ(text.find("bob@"), std::string::npos);
}

// Tries start at 0, 10 and 20 s against a server that never answers; the post ends at its
// deadline, and a held post keeps that state until released.
TEST_F(ServerPostTest, SilentServerTriesAndDeadline) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Silent);
  CFenServerPostEntry* p = nullptr;
  char reply[64];
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0x1, reply, sizeof reply, &p, 0, 90, 3, 10,
                              nullptr));
  auto requestsReach = [&](size_t n) { return WaitFor([&] { return server.RequestCount() >= n; }); };
  ASSERT_TRUE(requestsReach(1));
  g_nNow += 9;
  LetTheWorkerSeeTheClock();
  EXPECT_EQ(server.RequestCount(), 1u);
  g_nNow += 1;
  ASSERT_TRUE(requestsReach(2));
  g_nNow += 10;
  ASSERT_TRUE(requestsReach(3));
  g_nNow += 70;  // 90 s: not yet past the deadline
  LetTheWorkerSeeTheClock();
  EXPECT_EQ(m_Post.GetPostState(p), FENPOST_RUNNING);
  EXPECT_EQ(server.RequestCount(), 3u);
  g_nNow += 1;
  EXPECT_EQ(Finish(p), FENPOST_CANCELLED);
  LetTheWorkerSeeTheClock();
  EXPECT_EQ(m_Post.GetPostState(p), FENPOST_CANCELLED);
  EXPECT_TRUE(m_Post.ReleasePost(p));
  EXPECT_TRUE(WaitFor([&] { return m_Post.GetPostState(p) == FENPOST_FREE; }));
}

TEST_F(ServerPostTest, FailedTriesFollowEachOther) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Reset);
  CFenServerPostEntry* p = nullptr;
  char reply[64];
  // All tries fail within the first second: no connection.
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0x1, reply, sizeof reply, &p, 0, 90, 3, 10,
                              nullptr));
  EXPECT_EQ(Finish(p), FENPOST_NOCONNECTION);
  EXPECT_EQ(server.RequestCount(), 3u);  // the next try started as soon as one failed
  m_Post.ReleasePost(p);
  // The same later than a second after the start.
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0x1, reply, sizeof reply, &p, 0, 90, 3, 10,
                              nullptr));
  g_nNow += 2;
  EXPECT_EQ(Finish(p), FENPOST_ALLFAILED);
  m_Post.ReleasePost(p);
  // A cancelled post ends as cancelled.
  server.SetMode(LoopServer::Mode::Silent);
  ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0x1, reply, sizeof reply, &p, 0, 90, 3, 10,
                              nullptr));
  EXPECT_TRUE(m_Post.CancelPost(p));
  EXPECT_EQ(Finish(p), FENPOST_CANCELLED);
  m_Post.ReleasePost(p);
}

// A host handed over by a reply (tell-a-friend) is used only when it is a plain host name.
TEST_F(ServerPostTest, HostsFromRepliesAreChecked) {
  LoopServer server;
  const std::string hosts[] = {"evil.invalid/steal?x=", "user@" + server.Host(), server.Host() + "/x",
                               " " + server.Host(), "scores.example.invalid"};
  for (const auto& h : hosts) {
    CFenServerPostEntry* p = nullptr;
    char reply[64];
    ASSERT_TRUE(m_Post.PostText(h.c_str(), "/p", "a=1", 0x1, reply, sizeof reply, &p, 0, 5, 2, 1, nullptr));
    EXPECT_EQ(Finish(p), FENPOST_NOCONNECTION) << h;
    m_Post.ReleasePost(p);
  }
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(ServerPostTest, TermWhilePostsRunIsPrompt) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Silent);
  char reply[64];
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(m_Post.PostText(server.Host().c_str(), "/p", "a=1", 0x1, reply, sizeof reply, nullptr, 0, 90,
                                3, 1, nullptr));
  ASSERT_TRUE(WaitFor([&] { return server.RequestCount() >= 3; }));
  const auto start = std::chrono::steady_clock::now();
  m_Post.Term();
  EXPECT_LT(std::chrono::steady_clock::now() - start, fentest::kPromptly);
  EXPECT_FALSE(m_Post.IsInitialised());
  EXPECT_TRUE(m_Post.Init());  // and it can start again
}

TEST(CheckINetConn, StatusOfTheCheck) {
  LoopServer server;
  CFenCheckINetConn check;
  EXPECT_EQ(check.GetStatus(), CFenCheckINetConn::kNotInitialised);
  EXPECT_FALSE(check.Init("", 15));
  EXPECT_FALSE(check.Init("http://x/", 0));
  ASSERT_TRUE(check.Init(("http://" + server.Host() + "/").c_str(), 15));
  EXPECT_FALSE(check.Init("http://x/", 15));
  EXPECT_TRUE(WaitFor([&] { return check.GetStatus() == CFenCheckINetConn::kConnected; }));
  check.Term();
  int port;
  {
    LoopServer closed;
    port = closed.Port();
  }
  ASSERT_TRUE(check.Init(("http://127.0.0.1:" + std::to_string(port) + "/").c_str(), 15));
  EXPECT_TRUE(WaitFor([&] { return check.GetStatus() == CFenCheckINetConn::kNotConnected; }));
  check.Term();
  // Term while the check still waits for a server that never completes the connection.
  StalledListener stalled;
  ASSERT_TRUE(stalled.Ok());
  ASSERT_TRUE(check.Init(stalled.Url().c_str(), 15));
  const auto start = std::chrono::steady_clock::now();
  check.Term();
  EXPECT_LT(std::chrono::steady_clock::now() - start, fentest::kPromptly);
}

}  // namespace
