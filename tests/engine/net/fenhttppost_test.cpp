/*
 * Drives the HTTP post object through its life: Init, a post, polling with Update until a final
 * state, then another post or Term. Requests go to a local loop server that can reply, reset the
 * connection or stay silent, and the tests compare the states, the reply buffer and what the
 * server received. Time-outs are measured on a fake seconds clock that moves only when a test
 * moves it, so real waiting cannot cause one. The reply is written into the caller's buffer, which
 * therefore has to outlive the post.
 */
#include "engine/net/fenhttppost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "engine/net/fennetclock.h"
#include "tests/support/loopserver.h"

namespace {

using namespace FenHttpState;
using fentest::LoopServer;
using fentest::WaitFor;

// Atomic, so that a read of the clock from a worker thread cannot race with a test that moves it.
std::atomic<int64_t> g_nFakeNow{1000};
int64_t FakeNow() { return g_nFakeNow.load(); }

class HttpPostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_nFakeNow = 1000;
    FenSetNetClock(FakeNow);
  }
  // Term comes first, so the post is stopped while the fake clock is still installed and the reply
  // buffer still exists.
  void TearDown() override {
    m_Post.Term();
    FenSetNetClock(nullptr);
  }
  // Polls until the post leaves the waiting states; returns the states seen in order.
  std::vector<int> Run(int nMs = 3000) {
    std::vector<int> seen;
    WaitFor(
        [&] {
          const int n = m_Post.Update();
          // Only changes are recorded. A state polled many times appears once, and one that passes
          // between two polls does not appear at all.
          if (seen.empty() || seen.back() != n) seen.push_back(n);
          // kStarted needs its own test because IsWaiting does not cover it.
          return !IsWaiting(n) && n != kStarted;
        },
        nMs);
    // If the wait runs out, the list simply ends in an unfinished state, and the caller's check of
    // the last entry fails.
    return seen;
  }

  CFenHTTPPost m_Post;
  char m_szReply[64] = {};
};

TEST_F(HttpPostTest, InitAndPostGuards) {
  // Each row spoils one argument. Modes 0 and 4 lie just outside the valid range of 1 to 3.
  struct Case {
    const char *url, *file;
    int mode, timeout;
  } bad[] = {{"", "/p", 2, 5},  {nullptr, "/p", 2, 5}, {"h", "", 2, 5},
             {"h", "/p", 0, 5}, {"h", "/p", 4, 5},     {"h", "/p", 2, 0}};
  for (const auto& c : bad) EXPECT_EQ(m_Post.Init(c.url, c.file, c.mode, c.timeout), kErrInvalidParams);
  // The failed Init calls must leave the object uninitialised, so posting and polling are still
  // refused.
  EXPECT_EQ(m_Post.Post("x", 1, m_szReply, sizeof m_szReply), kErrNotInitialised);
  EXPECT_EQ(m_Post.Update(), kErrNotInitialised);
  EXPECT_EQ(m_Post.GetState(), kErrNotInitialised);
  ASSERT_EQ(m_Post.Init("127.0.0.1:1", "/p", 2, 5), kInitialised);
  EXPECT_EQ(m_Post.Init("127.0.0.1:1", "/p", 2, 5), kErrAlreadyInitialised);
  EXPECT_EQ(m_Post.Post("x", 1, nullptr, 10), kErrInvalidParams);
  EXPECT_EQ(m_Post.Post("x", 1, m_szReply, 0), kErrInvalidParams);
}

TEST_F(HttpPostTest, CompletesThroughTheStepsInOrder) {
  LoopServer server;
  server.SetReply("retval=ok&rank=3");
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "FenTest/Servlet", 2, 5), kInitialised);
  ASSERT_EQ(m_Post.PostText("name[1]=bob&", m_szReply, sizeof m_szReply), kStarted);
  const std::vector<int> seen = Run();
  ASSERT_EQ(seen.back(), kCompleted);
  EXPECT_STREQ(m_szReply, "retval=ok&rank=3");
  // The count covers the 16 characters of the reply and leaves out the terminating zero.
  EXPECT_EQ(m_Post.GetBytesRead(), 16u);
  // The states only move forward through the steps.
  const std::vector<int> order = {kStarted,        kWaitConnect, kWaitOpenRequest, kWaitSend,
                                  kWaitEndRequest, kWaitRead,    kCompleted};
  // The cursor never moves back, so steps may be skipped but not revisited. If kWaitConnect came
  // after kWaitSend, the search would run to the end, at would reach 7 and the check would fail.
  size_t at = 0;
  for (int s : seen) {
    while (at < order.size() && order[at] != s) ++at;
    EXPECT_LT(at, order.size()) << std::hex << s;
  }
  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  // Init was given the path without a leading slash, and the request carries one.
  EXPECT_EQ(reqs[0].path, "/FenTest/Servlet");
  EXPECT_EQ(reqs[0].body, "name[1]=bob&");  // no terminating zero is sent

  // A finished post can be posted again.
  server.SetReply("ok again");
  ASSERT_EQ(m_Post.PostText("x", m_szReply, sizeof m_szReply), kStarted);
  EXPECT_EQ(Run().back(), kCompleted);
  EXPECT_STREQ(m_szReply, "ok again");
}

TEST_F(HttpPostTest, ReplyIsCutToTheBufferAndTerminated) {
  LoopServer server;
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "/p", 2, 5), kInitialised);
  // With a 16-byte buffer, 15 characters just fit beside the terminating zero, 16 is the first
  // length to be cut, and 100000 is far beyond it.
  for (size_t n : {size_t{15}, size_t{16}, size_t{100000}}) {
    const std::string reply(n, 'z');
    server.SetReply(reply);
    // The buffer is one byte longer than the size passed to the post, and that last byte is the
    // guard checked at the end.
    char buf[17];
    memset(buf, 'x', sizeof buf);
    ASSERT_EQ(m_Post.PostText("x", buf, 16), kStarted);
    EXPECT_EQ(Run().back(), kCompleted) << n;
    EXPECT_EQ(std::string(buf), reply.substr(0, 15)) << n;
    EXPECT_EQ(buf[16], 'x');  // nothing written past the buffer
  }
}

TEST_F(HttpPostTest, PostWhileWaitingIsRefused) {
  LoopServer server;
  server.SetReply("ok");
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "/p", 2, 5), kInitialised);
  ASSERT_EQ(m_Post.PostText("first", m_szReply, sizeof m_szReply), kStarted);
  m_Post.Update();
  char other[8];
  // The refusal must not disturb the post under way: its reply still arrives, and the server sees
  // one request, with the first body.
  EXPECT_EQ(m_Post.PostText("second", other, sizeof other), kErrBusy);
  EXPECT_EQ(Run().back(), kCompleted);
  EXPECT_STREQ(m_szReply, "ok");
  ASSERT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(server.Requests()[0].body, "first");
}

TEST_F(HttpPostTest, FailuresGiveTheirCodes) {
  LoopServer reset;
  reset.SetMode(LoopServer::Mode::Reset);
  int closedPort;
  {
    LoopServer closed;
    // The server is destroyed at the end of this block, which leaves a port number with nothing
    // listening on it.
    closedPort = closed.Port();
  }
  struct Case {
    std::string host;
    int state;
  } cases[] = {
      {reset.Host(), kErrEndRequest},
      {"127.0.0.1:" + std::to_string(closedPort), kErrConnect},
      {"nohost.invalid", kErrConnect},  // the name fails to resolve on the worker
      {"bad host/", kErrNoInternet},    // not a host name at all: fails at once
  };
  for (const auto& c : cases) {
    CFenHTTPPost post;
    ASSERT_EQ(post.Init(c.host.c_str(), "/p", 2, 5), kInitialised);
    // Even a host name that cannot work gives kStarted here; the failure is reported by a later
    // Update.
    ASSERT_EQ(post.PostText("x", m_szReply, sizeof m_szReply), kStarted);
    int n = kStarted;
    WaitFor([&] { return !IsWaiting(n = post.Update()) && n != kStarted; });
    EXPECT_EQ(n, c.state) << c.host;
    EXPECT_STREQ(m_szReply, "") << c.host;
  }
}

TEST_F(HttpPostTest, SilentServerTimesOutByTheSecondsClock) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Silent);
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "/p", 2, 3), kInitialised);
  ASSERT_EQ(m_Post.PostText("x", m_szReply, sizeof m_szReply), kStarted);
  // Both conditions must hold before the clock moves, so that the time-out is tested while the
  // post waits for an answer to a request that has arrived.
  ASSERT_TRUE(WaitFor([&] { return m_Post.Update() == kWaitEndRequest && server.RequestCount() == 1; }));
  // The limit is 3 seconds and must be exceeded: at 1003 exactly 3 have passed and the post still
  // waits, at 1004 it is 4 and it times out.
  g_nFakeNow += 3;
  EXPECT_EQ(m_Post.Update(), kWaitEndRequest);  // not yet past the time-out
  g_nFakeNow += 1;
  EXPECT_EQ(m_Post.Update(), kErrTimeOut);
  // A finished post keeps its state whatever the clock says.
  g_nFakeNow += 100;
  EXPECT_EQ(m_Post.Update(), kErrTimeOut);
}

TEST_F(HttpPostTest, TermInTheMiddleIsPrompt) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Silent);
  for (int mode : {2, 3}) {
    // The fake clock stands still, so the 60-second limit can never end this post; only Term can.
    CFenHTTPPost post;
    ASSERT_EQ(post.Init(server.Host().c_str(), "/p", mode, 60), kInitialised);
    ASSERT_EQ(post.PostText("x", m_szReply, sizeof m_szReply), kStarted);
    const size_t before = server.RequestCount();
    ASSERT_TRUE(WaitFor([&] {
      // Mode 2 advances only when it is polled, so the wait has to call Update to get the request
      // sent.
      post.Update();
      return server.RequestCount() > before;
    }));
    // The real clock is used here, because the fake one would show no time passing however long
    // Term took.
    const auto start = std::chrono::steady_clock::now();
    post.Term();
    EXPECT_LT(std::chrono::steady_clock::now() - start, fentest::kPromptly);
    EXPECT_EQ(post.GetState(), kErrNotInitialised);
  }
}

TEST_F(HttpPostTest, BlockingAndThreadModes) {
  LoopServer server;
  server.SetReply("ok blocking");
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "/p", 1, 5), kInitialised);
  // Mode 1 runs the whole exchange inside the call and returns the final state, so no polling
  // follows.
  EXPECT_EQ(m_Post.PostText("x", m_szReply, sizeof m_szReply), kCompleted);
  EXPECT_STREQ(m_szReply, "ok blocking");
  // Without Term the next Init would be refused as already initialised, so this is how the mode is
  // changed.
  m_Post.Term();

  server.SetReply("ok thread");
  ASSERT_EQ(m_Post.Init(server.Host().c_str(), "/p", 3, 5), kInitialised);
  EXPECT_EQ(m_Post.PostText("x", m_szReply, sizeof m_szReply), kStarted);
  // Mode 3 finishes without Update; reading the state is enough.
  EXPECT_TRUE(WaitFor([&] { return m_Post.GetState() == kCompleted; }));
  EXPECT_STREQ(m_szReply, "ok thread");
}

}  // namespace
