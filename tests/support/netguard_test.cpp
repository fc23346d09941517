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

sockaddr_in V4(const char* text, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, text, &a.sin_addr);
  return a;
}

sockaddr_in6 V6(const char* text, int port) {
  sockaddr_in6 a{};
  a.sin6_family = AF_INET6;
  a.sin6_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET6, text, &a.sin6_addr);
  return a;
}

TEST(NetGuard, OnlyTheLoopbackRangeCounts) {
  struct {
    const char* text;
    bool bLoop;
  } v4[] = {{"127.0.0.1", true}, {"127.255.1.2", true}, {"10.255.255.1", false}, {"192.168.0.1", false},
            {"128.0.0.1", false}, {"0.0.0.0", false}};
  for (const auto& c : v4) {
    const sockaddr_in a = V4(c.text, 80);
    EXPECT_EQ(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.bLoop) << c.text;
    EXPECT_EQ(fentest::IsLoopbackName(c.text), c.bLoop) << c.text;
  }
  struct {
    const char* text;
    bool bLoop;
  } v6[] = {{"::1", true}, {"::ffff:127.0.0.9", true}, {"::ffff:10.0.0.1", false}, {"fe80::1", false}, {"::", false}};
  for (const auto& c : v6) {
    const sockaddr_in6 a = V6(c.text, 80);
    EXPECT_EQ(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), sizeof a), c.bLoop) << c.text;
  }
  const sockaddr_in a = V4("127.0.0.1", 80);
  EXPECT_FALSE(fentest::IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&a), 4)) << "a cut address";
  EXPECT_TRUE(fentest::IsLoopbackName("localhost"));
  EXPECT_FALSE(fentest::IsLoopbackName("example.invalid"));
  EXPECT_FALSE(fentest::IsLoopbackName("localhost.example"));
}

TEST(NetGuard, RefusesAConnectionAndFailsTheTest) {
  fentest::ResetRefused();
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  const sockaddr_in away = V4("10.255.255.1", 9);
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
  EXPECT_EQ(fentest::LastRefused(), "address 10.255.255.1");

  const int udp = socket(AF_INET6, SOCK_DGRAM, 0);
  ASSERT_GE(udp, 0);
  const sockaddr_in6 far6 = V6("2001:db8::1", 53);
  ssize_t sent = 0;
  EXPECT_NONFATAL_FAILURE(sent = sendto(udp, "x", 1, 0, reinterpret_cast<const sockaddr*>(&far6), sizeof far6),
                          "outside the loopback range");
  close(udp);
  EXPECT_EQ(sent, -1);

  addrinfo* res = nullptr;
  int gai = 0;
  EXPECT_NONFATAL_FAILURE(gai = getaddrinfo("example.invalid", "80", nullptr, &res), "outside the loopback range");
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
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(ok = fenplat::CheckConnection("http://10.255.255.1:9/", 2000, nullptr),
                                         "outside the loopback range");
  EXPECT_FALSE(ok);
  EXPECT_GE(fentest::RefusedCount(), 1);
  fentest::ResetRefused();
}

}  // namespace
