#include "tests/support/netguard.h"

#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>

#include "platform/net/wininet.h"
#include "tests/support/loopserver.h"

namespace {

sockaddr_in6 V6(const char* text, int port) {
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET6, text, &a.sin6_addr);
  return a;
}

sockaddr_in V4(uint32_t host, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(host);
  return a;
}

// The range by its edges: the first and last address of 127/8 count, the neighbours outside do not.
// No test here sends anything: the addresses refused below are the unspecified ones, which would
// stay on this machine even if the guard let them through.
TEST(NetGuard, OnlyTheLoopbackRangeCounts) {
  struct {
    uint32_t host;
    bool bLoop;
  } v4[] = {{0x7F000000u, true}, {0x7F000001u, true}, {0x7FFFFFFFu, true},
            {0x7EFFFFFFu, false}, {0x80000000u, false}, {0u, false}};
  for (const auto& c : v4) {
    const sockaddr_in a = V4(c.host, 80);
    EXPECT_EQ(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.bLoop) << c.host;
  }
  struct {
    const char* text;
    bool bLoop;
  } v6[] = {{"::1", true}, {"::ffff:127.0.0.9", true}, {"::ffff:0.0.0.0", false}, {"::", false}};
  for (const auto& c : v6) {
    const sockaddr_in6 a = V6(c.text, 80);
    EXPECT_EQ(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.bLoop) << c.text;
  }
  const sockaddr_in a = V4(0x7F000001u, 80);
  EXPECT_FALSE(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), 4)) << "a cut address";
  for (const char* name : {"localhost", "127.0.0.1", "127.1.2.3", "::1"}) EXPECT_TRUE(fentest::IsLoopbackName(name)) << name;
  for (const char* name : {"0.0.0.0", "game.invalid", "localhost.invalid"})
    EXPECT_FALSE(fentest::IsLoopbackName(name)) << name;
}

TEST(NetGuard, RefusesAConnectionAndFailsTheTest) {
  fentest::ResetRefused();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const sockaddr_in away = V4(0u, 9);  // 0.0.0.0: outside the range, yet never leaves the machine
  int rc = 0, err = 0;
  EXPECT_NONFATAL_FAILURE(
      {
        rc = connect(fd, reinterpret_cast<const sockaddr*>(&away), sizeof away);
        err = errno;
      },
      "outside the loopback range");
  close(fd);
  EXPECT_EQ(rc, -1);
  EXPECT_EQ(err, ENETUNREACH);
  EXPECT_EQ(fentest::RefusedCount(), 1);
  EXPECT_EQ(fentest::LastRefused(), "address 0.0.0.0");

  const int udp = socket(AF_INET6, SOCK_DGRAM, 0);
  ASSERT_GE(udp, 0);
  const sockaddr_in6 far6 = V6("::", 9);
  ssize_t sent = 0;
  EXPECT_NONFATAL_FAILURE(sent = sendto(udp, "x", 1, 0, reinterpret_cast<const sockaddr*>(&far6), sizeof far6),
                          "outside the loopback range");
  close(udp);
  EXPECT_EQ(sent, -1);

  addrinfo* res = nullptr;
  int gai = 0;
  EXPECT_NONFATAL_FAILURE(gai = getaddrinfo("0.0.0.0", "80", nullptr, &res), "outside the loopback range");
  EXPECT_EQ(gai, EAI_FAIL);
  fentest::ResetRefused();
}

// The network stand-in connects from its own threads; the guard sees those too.
TEST(NetGuard, SeesTheNetworkLayersConnections) {
  fentest::LoopServer server;
  const int before = fentest::ConnectCount();
  EXPECT_TRUE(fenplat::CheckConnection(("http://" + server.Host() + "/").c_str(), 2000, nullptr));
  // Only once the guard is known to stand in front of the network layer is a far address tried.
  ASSERT_GT(fentest::ConnectCount(), before);
  fentest::ResetRefused();
  BOOL ok = TRUE;
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(ok = fenplat::CheckConnection("http://0.0.0.0:9/", 2000, nullptr),
                                         "outside the loopback range");
  EXPECT_FALSE(ok);
  EXPECT_GE(fentest::RefusedCount(), 1);
  fentest::ResetRefused();
}

}  // namespace
