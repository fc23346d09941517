// A loopback port whose connections never complete: the listener's queue holds one connection
// that nobody accepts, so the system drops every further handshake and a client waits until it
// gives up or is stopped. Stands in for "a server that never answers" without leaving the machine.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace fentest {

class StalledListener {
 public:
  StalledListener() {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listen, 0) != 0)
      return;
    socklen_t len = sizeof addr;
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
    // The one connection the queue holds.
    m_filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_filler < 0 || connect(m_filler, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    m_nPort = ntohs(addr.sin_port);
  }
  ~StalledListener() {
    if (m_filler >= 0) close(m_filler);
    if (m_listen >= 0) close(m_listen);
  }
  StalledListener(const StalledListener&) = delete;
  StalledListener& operator=(const StalledListener&) = delete;

  bool Ok() const { return m_nPort != 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_nPort) + "/"; }

 private:
  int m_listen = -1;
  int m_filler = -1;
  int m_nPort = 0;
};

}  // namespace fentest
