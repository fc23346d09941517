// Linked into every test program: a test may talk to this machine only. A connection, a datagram
// or a name look-up aimed anywhere but the loopback range (127.0.0.0/8, ::1) is refused before a
// packet leaves and fails the test that started it, naming the address.
#include "tests/support/netguard.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

namespace fentest {

std::atomic<int> g_nConnects{0};

namespace {

std::atomic<int> g_nRefused{0};
std::mutex g_lastCs;
std::string g_last;

void Refuse(const std::string& what) {
  g_nRefused.fetch_add(1);
  {
    std::lock_guard lock(g_lastCs);
    g_last = what;
  }
  std::fprintf(stderr, "netguard: refused %s: tests talk only to 127.0.0.0/8 and ::1\n", what.c_str());
  // Failures may be added from any thread (the network stand-in posts from its workers).
  ADD_FAILURE() << "a test tried to reach " << what << " outside the loopback range";
}

std::string Describe(const sockaddr* addr) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (addr->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, text, sizeof text);
  else if (addr->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, text, sizeof text);
  return text;
}

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

bool IsLoopbackAddress(const sockaddr* addr, socklen_t len) {
  if (!addr) return true;  // an unaddressed send goes to the peer connect() already checked
  switch (addr->sa_family) {
    case AF_UNIX:
    case AF_UNSPEC:  // connect(AF_UNSPEC) dissolves a datagram socket's association
      return true;
    case AF_INET: {
      if (len < static_cast<socklen_t>(sizeof(sockaddr_in))) return false;
      const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(addr)->sin_addr.s_addr);
      return (a >> 24) == 127;
    }
    case AF_INET6: {
      if (len < static_cast<socklen_t>(sizeof(sockaddr_in6))) return false;
      const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr;
      if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
      return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
    }
    default:
      return false;
  }
}

bool IsLoopbackName(const char* node) {
  if (!node) return true;  // a passive look-up of a local service
  if (strcasecmp(node, "localhost") == 0 || strcasecmp(node, "localhost.") == 0) return true;
  in_addr v4;
  if (inet_pton(AF_INET, node, &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6;
  if (inet_pton(AF_INET6, node, &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

int RefusedCount() { return g_nRefused.load(); }
int ConnectCount() { return g_nConnects.load(); }

std::string LastRefused() {
  std::lock_guard lock(g_lastCs);
  return g_last;
}

void ResetRefused() {
  g_nRefused = 0;
  std::lock_guard lock(g_lastCs);
  g_last.clear();
}

}  // namespace fentest

// The program's own definitions take the place of the C library's for the program and for every
// library it loads (curl among them); the real calls are found behind them.
extern "C" {

int connect(int fd, const sockaddr* addr, socklen_t len) {
  fentest::g_nConnects.fetch_add(1);
  if (!fentest::IsLoopbackAddress(addr, len)) {
    fentest::Refuse("address " + fentest::Describe(addr));
    errno = ENETUNREACH;
    return -1;
  }
  static const auto real = fentest::Next<int (*)(int, const sockaddr*, socklen_t)>("connect");
  return real(fd, addr, len);
}

ssize_t sendto(int fd, const void* buf, size_t n, int flags, const sockaddr* addr, socklen_t len) {
  if (addr && !fentest::IsLoopbackAddress(addr, len)) {
    fentest::Refuse("address " + fentest::Describe(addr));
    errno = ENETUNREACH;
    return -1;
  }
  static const auto real =
      fentest::Next<ssize_t (*)(int, const void*, size_t, int, const sockaddr*, socklen_t)>("sendto");
  return real(fd, buf, n, flags, addr, len);
}

ssize_t sendmsg(int fd, const msghdr* msg, int flags) {
  if (msg && msg->msg_name &&
      !fentest::IsLoopbackAddress(static_cast<const sockaddr*>(msg->msg_name), msg->msg_namelen)) {
    fentest::Refuse("address " + fentest::Describe(static_cast<const sockaddr*>(msg->msg_name)));
    errno = ENETUNREACH;
    return -1;
  }
  static const auto real = fentest::Next<ssize_t (*)(int, const msghdr*, int)>("sendmsg");
  return real(fd, msg, flags);
}

// A name other than the loopback's would be sent to the name servers.
int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  if (!fentest::IsLoopbackName(node)) {
    fentest::Refuse(std::string("name ") + node);
    return EAI_FAIL;
  }
  static const auto real =
      fentest::Next<int (*)(const char*, const char*, const addrinfo*, addrinfo**)>("getaddrinfo");
  return real(node, service, hints, res);
}

}  // extern "C"
