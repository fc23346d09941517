/*
 * Drives the WinINet calls against small servers on this machine. An exchange goes from session to
 * connection to request, then send, write, end and read, and calls out of that order are refused.
 * In an asynchronous session the connect and the end of the request return at once with
 * ERROR_IO_PENDING, and their results reach a recorder through the status callback, on which the
 * tests wait. A session without the asynchronous flag gives the same results directly. Closing a
 * session also closes the handles under it.
 */
#include "platform/net/wininet.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopserver.h"
#include "tests/support/stalledlistener.h"

namespace {

using fentest::LoopServer;
using fentest::StalledListener;

TEST(WinInetUrl, SchemeAndPortByHost) {
  struct Case {
    const char* host;
    int port;
    const char* path;
    const char* url;  // null: refused
  } cases[] = {
      {"127.0.0.1:8080", 80, "/a/b", "http://127.0.0.1:8080/a/b"},
      {"127.0.0.1", 80, "x", "http://127.0.0.1:80/x"},
      {"localhost:99", 80, "/", "http://localhost:99/"},
      {"[::1]:5000", 80, "/p", "http://[::1]:5000/p"},
      {"try1.srv3.example.invalid", 80, "/FenLeaderBoard1Servlet/FenLeaderBoard1Servlet",
       "https://try1.srv3.example.invalid/FenLeaderBoard1Servlet/FenLeaderBoard1Servlet"},
      {"example.invalid", 8443, "/p", "https://example.invalid:8443/p"},
      {"example.invalid:81", 80, "/p", "https://example.invalid:81/p"},
      {"127.0.0.1.example.invalid", 80, "/p", "https://127.0.0.1.example.invalid/p"},
      {"user@evil.invalid", 80, "/p", nullptr},
      {"evil.invalid/steal?x=", 80, "/p", nullptr},
      {"evil.invalid#", 80, "/p", nullptr},
      {"a b", 80, "/p", nullptr},
      {"", 80, "/p", nullptr},
      {"-x.invalid", 80, "/p", nullptr},
      {"host:0", 80, "/p", nullptr},
      {"host:65536", 80, "/p", nullptr},
      {"host:", 80, "/p", nullptr},
      {"[::1", 80, "/p", nullptr},
      {"host", 80, "/a b", nullptr},
      {"host", 80, "/a\r\nX: y", nullptr},
  };
  for (const auto& c : cases) {
    std::string url;
    const bool ok = fenplat::BuildRequestUrl(c.host, c.port, c.path, url);
    EXPECT_EQ(ok, c.url != nullptr) << c.host;
    if (ok && c.url) {
      EXPECT_EQ(url, c.url) << c.host;
    }
  }
  EXPECT_TRUE(fenplat::IsLoopbackHost("127.1.2.3:7"));
  EXPECT_FALSE(fenplat::IsLoopbackHost("128.0.0.1"));
}

// Records the notices of one exchange.
struct Recorder {
  // Guards notices, which the callback fills while the test waits on another thread.
  std::mutex cs;
  std::condition_variable cv;
  struct Notice {
    DWORD status;
    INTERNET_ASYNC_RESULT result;
    HINTERNET handle;
  };
  std::vector<Notice> notices;

  // The context value is the address of the recorder, so one callback serves connections and
  // requests alike.
  static void Callback(HINTERNET h, DWORD_PTR ctx, DWORD status, LPVOID info, DWORD len) {
    auto* r = reinterpret_cast<Recorder*>(ctx);
    // Handles opened with context 0 have no recorder, and their notices are dropped.
    if (!r) return;
    std::lock_guard lock(r->cs);
    // The result stays zeroed unless the status carries one and the length fits, so info is not
    // read as the wrong type.
    Notice n{status, {}, h};
    if ((status == INTERNET_STATUS_REQUEST_COMPLETE || status == INTERNET_STATUS_HANDLE_CREATED) &&
        len == sizeof(INTERNET_ASYNC_RESULT))
      n.result = *static_cast<INTERNET_ASYNC_RESULT*>(info);
    r->notices.push_back(n);
    r->cv.notify_all();
  }
  // Searches all notices so far, so one that came before the wait is not missed. Notices are not
  // removed: a second wait for the same status would return the old one, which is why a recorder
  // serves a single exchange. On timeout it returns false and leaves out unchanged.
  bool Wait(DWORD status, Notice& out, int ms = 3000) {
    std::unique_lock lock(cs);
    return cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
      for (auto& n : notices)
        if (n.status == status) {
          out = n;
          return true;
        }
      return false;
    });
  }
  size_t Count() {
    std::lock_guard lock(cs);
    return notices.size();
  }
};

class WinInetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_hSession = InternetOpenA("FEN", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    ASSERT_NE(m_hSession, nullptr);
    // Null means that no callback was set before. Set on the session, it also serves the
    // connections and requests opened under it.
    EXPECT_EQ(InternetSetStatusCallback(m_hSession, Recorder::Callback), nullptr);
  }
  void TearDown() override {
    // Null when the session could not be opened or the test has closed it already.
    if (m_hSession) {
      EXPECT_TRUE(InternetCloseHandle(m_hSession));
    }
  }
  // Opens the connection and waits for its handle.
  HINTERNET Connect(const std::string& host) {
    HINTERNET h = InternetConnectA(m_hSession, host.c_str(), INTERNET_DEFAULT_HTTP_PORT, nullptr, nullptr,
                                   INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(&m_conn));
    EXPECT_EQ(h, nullptr);
    // The call returns null in either case, and only this error tells a pending connect from a
    // refused one.
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    Recorder::Notice n{};
    EXPECT_TRUE(m_conn.Wait(INTERNET_STATUS_HANDLE_CREATED, n));
    m_connResult = n.result;
    return reinterpret_cast<HINTERNET>(n.result.dwResult);
  }
  // Sends body and waits for the end of the exchange; returns its result.
  INTERNET_ASYNC_RESULT Exchange(HINTERNET hConnect, const std::string& body, HINTERNET& hRequest) {
    LPCSTR accept[] = {"*/*", nullptr};
    hRequest = HttpOpenRequestA(hConnect, "POST", "FenTest/Servlet", nullptr, nullptr, accept,
                                INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                                reinterpret_cast<DWORD_PTR>(&m_req));
    EXPECT_NE(hRequest, nullptr);
    const char kHeader[] = "Content-Type: application/x-www-form-urlencoded";
    INTERNET_BUFFERSA in{};
    in.dwStructSize = sizeof in;
    in.lpcszHeader = kHeader;
    in.dwHeadersLength = sizeof kHeader - 1;
    // Announces the length of the body, which follows in a separate write.
    in.dwBufferTotal = static_cast<DWORD>(body.size());
    EXPECT_TRUE(HttpSendRequestExA(hRequest, &in, nullptr, 0, reinterpret_cast<DWORD_PTR>(&m_req)));
    DWORD written = 0;
    EXPECT_TRUE(InternetWriteFile(hRequest, body.data(), static_cast<DWORD>(body.size()), &written));
    EXPECT_EQ(written, body.size());
    EXPECT_FALSE(HttpEndRequestA(hRequest, nullptr, HSR_INITIATE, reinterpret_cast<DWORD_PTR>(&m_req)));
    // The request is now under way. Its success or failure comes with the notice awaited below.
    EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
    Recorder::Notice n{};
    EXPECT_TRUE(m_req.Wait(INTERNET_STATUS_REQUEST_COMPLETE, n));
    return n.result;
  }
  // Reads until a call succeeds with no bytes, which marks the end. The text "<fail>" keeps a
  // failed read apart from an empty reply.
  std::string ReadAll(HINTERNET hRequest, DWORD chunk) {
    std::string out;
    std::vector<char> buf(chunk);
    for (;;) {
      INTERNET_BUFFERSA b{};
      b.dwStructSize = sizeof b;
      b.lpvBuffer = buf.data();
      // Goes in as the room available and comes back as the bytes read, so the structure is set up
      // anew for each read.
      b.dwBufferLength = chunk;
      if (!InternetReadFileExA(hRequest, &b, 0, 0)) return "<fail>";
      if (b.dwBufferLength == 0) return out;
      out.append(buf.data(), b.dwBufferLength);
    }
  }

  HINTERNET m_hSession = nullptr;
  // Separate recorders keep the notices of the connection and of the request apart. Both must
  // outlive the session, which TearDown closes before the members are destroyed.
  Recorder m_conn, m_req;
  INTERNET_ASYNC_RESULT m_connResult{};
};

TEST_F(WinInetTest, PostsBodyAndReadsReply) {
  LoopServer server;
  const std::string reply(5000, 'r');
  server.SetReply(reply);
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest;
  // The explicit length keeps the zero byte in the middle and takes in the literal's closing zero
  // as the tenth byte; without it the string would end after "b=".
  const std::string body("a=1&b=\0x\xff", 10);
  const INTERNET_ASYNC_RESULT res = Exchange(hConnect, body, hRequest);
  EXPECT_EQ(res.dwResult, static_cast<DWORD_PTR>(TRUE));
  // 777 does not divide 5000, so a read that fills only part of the buffer is covered as well.
  EXPECT_EQ(ReadAll(hRequest, 777), reply);

  const auto reqs = server.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  // The object name was given without a leading slash, which is added.
  EXPECT_EQ(reqs[0].path, "/FenTest/Servlet");
  EXPECT_EQ(reqs[0].body, body);  // the zero byte travels as data
  EXPECT_NE(reqs[0].headers.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_NE(reqs[0].headers.find("Accept: */*"), std::string::npos);
  EXPECT_NE(reqs[0].headers.find("User-Agent: FEN"), std::string::npos);
  // Without an Expect header the body goes out with no wait for the server's go-ahead.
  EXPECT_EQ(reqs[0].headers.find("Expect"), std::string::npos);
  EXPECT_TRUE(InternetCloseHandle(hRequest));
  EXPECT_TRUE(InternetCloseHandle(hConnect));
  EXPECT_FALSE(InternetCloseHandle(hConnect));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(WinInetTest, ReplyWithoutLengthEndsAtClose) {
  LoopServer server;
  // With no length in the headers, only the close of the connection marks the end of the body.
  server.SetReply("retval=ok", LoopServer::Mode::NoLength);
  server.SetStatus(404);
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest;
  EXPECT_EQ(Exchange(hConnect, "x=1", hRequest).dwResult, static_cast<DWORD_PTR>(TRUE));
  // The body is kept whatever the status says.
  EXPECT_EQ(ReadAll(hRequest, 4), "retval=ok");
  // With the number flag the status is stored as a DWORD; without it, further down, as text.
  DWORD dwStatus = 0, dwLen = sizeof dwStatus;
  ASSERT_TRUE(
      HttpQueryInfoA(hRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &dwLen, nullptr));
  EXPECT_EQ(dwStatus, 404u);
  char text[8];
  // Set again because the call uses it both for the room available and for the length written.
  dwLen = sizeof text;
  ASSERT_TRUE(HttpQueryInfoA(hRequest, HTTP_QUERY_STATUS_CODE, text, &dwLen, nullptr));
  EXPECT_STREQ(text, "404");
}

TEST_F(WinInetTest, UnreachableServerGivesNoHandle) {
  int port;
  {
    // Takes a port and frees it at the end of the block, leaving a number on which nobody listens.
    LoopServer closed;
    port = closed.Port();
  }
  EXPECT_EQ(Connect("127.0.0.1:" + std::to_string(port)), nullptr);
  // A failed connect is also reported as a created handle, with a null result and the reason
  // beside it.
  EXPECT_EQ(m_connResult.dwError, ERROR_INTERNET_CANNOT_CONNECT);
  // A host that is no host name fails at once, without a notice.
  const size_t before = m_conn.Count();
  EXPECT_EQ(InternetConnectA(m_hSession, "evil.invalid/x", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
            nullptr);
  // The host is checked before any work starts, so this is the final error and not
  // ERROR_IO_PENDING.
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INVALID_URL);
  EXPECT_EQ(m_conn.Count(), before);
}

TEST_F(WinInetTest, HugeReplyIsBounded) {
  LoopServer server;
  server.SetReply(std::string(5u << 20, 'h'));
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest;
  EXPECT_EQ(Exchange(hConnect, "x=1", hRequest).dwResult, static_cast<DWORD_PTR>(TRUE));
  // Of the 5 MiB sent the first 4 MiB are kept. The rest is dropped without an error, and the
  // exchange still counts as complete.
  EXPECT_EQ(ReadAll(hRequest, 1 << 20), std::string(4u << 20, 'h'));
}

TEST_F(WinInetTest, ResetConnectionFailsTheRequest) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Reset);
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest;
  const INTERNET_ASYNC_RESULT res = Exchange(hConnect, "x=1", hRequest);
  // The completion notice arrives for a failed exchange too, so a caller must look at the result
  // and not just wait for the notice.
  EXPECT_EQ(res.dwResult, static_cast<DWORD_PTR>(FALSE));
  EXPECT_NE(res.dwError, ERROR_SUCCESS);
  EXPECT_EQ(ReadAll(hRequest, 16), "<fail>");
}

// Closing the session while the server keeps silent ends the worker at once; nothing is
// reported afterwards.
TEST_F(WinInetTest, CloseDuringSilentExchangeIsPrompt) {
  LoopServer server;
  server.SetMode(LoopServer::Mode::Silent);
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  LPCSTR accept[] = {"*/*", nullptr};
  HINTERNET hRequest = HttpOpenRequestA(hConnect, "POST", "/p", nullptr, nullptr, accept, 0,
                                        reinterpret_cast<DWORD_PTR>(&m_req));
  ASSERT_NE(hRequest, nullptr);
  ASSERT_TRUE(HttpSendRequestExA(hRequest, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(HttpEndRequestA(hRequest, nullptr, 0, 0));
  // Waits until the server has the request, so that the close falls in the middle of an exchange
  // and not before it.
  ASSERT_TRUE(fentest::WaitFor([&] { return server.RequestCount() == 1; }));
  INTERNET_BUFFERSA b{};
  char buf[8];
  b.lpvBuffer = buf;
  b.dwBufferLength = sizeof buf;
  EXPECT_FALSE(InternetReadFileExA(hRequest, &b, 0, 0));
  // Reading is refused while the exchange is still running; the call does not block until data
  // comes.
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(InternetCloseHandle(m_hSession));
  // Keeps TearDown from closing the session a second time.
  m_hSession = nullptr;
  EXPECT_LT(std::chrono::steady_clock::now() - start, fentest::kPromptly);
  // Counted after the close. The pause then gives a late notice time to show up.
  const size_t n = m_req.Count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(m_req.Count(), n);
  // Handles under the closed session are gone too.
  EXPECT_FALSE(InternetCloseHandle(hRequest));
}

TEST_F(WinInetTest, CallsOutOfOrderAreRefused) {
  LoopServer server;
  HINTERNET hConnect = Connect(server.Host());
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest = HttpOpenRequestA(hConnect, "POST", "/p", nullptr, nullptr, nullptr, 0, 0);
  ASSERT_NE(hRequest, nullptr);
  DWORD written;
  EXPECT_FALSE(InternetWriteFile(hRequest, "x", 1, &written));  // before the send
  EXPECT_FALSE(HttpEndRequestA(hRequest, nullptr, 0, 0));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // A request needs a connection handle; a session is valid but of the wrong type.
  EXPECT_EQ(HttpOpenRequestA(m_hSession, "POST", "/p", nullptr, nullptr, nullptr, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
  // Only the session takes a callback, so a connection is answered with the invalid marker.
  EXPECT_EQ(InternetSetStatusCallback(hConnect, Recorder::Callback), INTERNET_INVALID_STATUS_CALLBACK);
}

TEST(WinInetCheck, ConnectionCheck) {
  LoopServer server;
  EXPECT_TRUE(
      InternetCheckConnectionA(("http://" + server.Host() + "/x").c_str(), FLAG_ICC_FORCE_CONNECTION, 0));
  int port;
  {
    LoopServer closed;
    port = closed.Port();
  }
  EXPECT_FALSE(fenplat::CheckConnection(("http://127.0.0.1:" + std::to_string(port)).c_str(), 1000, nullptr));
  // A file URL is refused, although the file may well exist.
  EXPECT_FALSE(fenplat::CheckConnection("file:///etc/passwd", 1000, nullptr));
  // The reserved domain of the built-in placeholder hosts fails without asking any name server.
  EXPECT_FALSE(fenplat::CheckConnection("https://www.example.invalid/", 1000, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
  // The reserved domain is recognised in capitals and with a trailing dot.
  EXPECT_FALSE(fenplat::CheckConnection("https://INVALID./", 1000, nullptr));
  EXPECT_FALSE(fenplat::CheckConnection("", 1000, nullptr));
  // A stop request ends a check that would otherwise wait for a handshake that never comes.
  StalledListener stalled;
  ASSERT_TRUE(stalled.Ok());
  // Already set before the call, so the check must notice it long before its limit of 20 seconds.
  std::atomic<bool> stop{true};
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(fenplat::CheckConnection(stalled.Url().c_str(), 20000, &stop));
  EXPECT_LT(std::chrono::steady_clock::now() - start, fentest::kPromptly);
}

TEST(WinInetSync, BlockingSessionWorksWithoutCallback) {
  LoopServer server;
  server.SetReply("ok sync");
  HINTERNET hSession = InternetOpenA("FEN", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(hSession, nullptr);
  HINTERNET hConnect =
      InternetConnectA(hSession, server.Host().c_str(), 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  // Here the handle comes back from the call itself, with no notice to wait for.
  ASSERT_NE(hConnect, nullptr);
  HINTERNET hRequest = HttpOpenRequestA(hConnect, "POST", "/p", nullptr, nullptr, nullptr, 0, 0);
  ASSERT_TRUE(HttpSendRequestExA(hRequest, nullptr, nullptr, 0, 0));
  // Returns TRUE once the exchange is over, so the reply can be read straight away.
  ASSERT_TRUE(HttpEndRequestA(hRequest, nullptr, 0, 0));
  char buf[32] = {};
  INTERNET_BUFFERSA b{};
  b.lpvBuffer = buf;
  // One zeroed byte is held back, which ends the text for the comparison below.
  b.dwBufferLength = sizeof buf - 1;
  ASSERT_TRUE(InternetReadFileExA(hRequest, &b, 0, 0));
  EXPECT_STREQ(buf, "ok sync");
  EXPECT_TRUE(InternetCloseHandle(hSession));
}

}  // namespace
