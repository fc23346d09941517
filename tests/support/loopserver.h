// A small HTTP server on 127.0.0.1 with a port the system picks, for the network tests. Each
// connection is served on its own thread; every thread stops by a flag and is joined.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fentest {

class LoopServer {
 public:
  enum class Mode {
    Reply,    // answer with the body (Content-Length)
    Silent,   // read the request and never answer
    Reset,    // read the request and reset the connection
    NoLength  // answer without Content-Length and close to end the body
  };
  struct Request {
    std::string method, path, headers, body;
  };

  LoopServer() {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_fd, 64) != 0)
      return;
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_nPort = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }
  ~LoopServer() { Stop(); }

  void Stop() {
    m_bStop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    std::vector<std::thread> workers;
    {
      std::lock_guard lock(m_cs);
      workers.swap(m_workers);
    }
    for (auto& t : workers) t.join();
    if (m_fd >= 0) close(m_fd);
    m_fd = -1;
  }

  int Port() const { return m_nPort; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(m_nPort); }

  void SetReply(const std::string& body, Mode mode = Mode::Reply) {
    std::lock_guard lock(m_cs);
    m_reply = body;
    m_mode = mode;
  }
  void SetStatus(int nStatus) {
    std::lock_guard lock(m_cs);
    m_nStatus = nStatus;
  }
  void SetMode(Mode mode) {
    std::lock_guard lock(m_cs);
    m_mode = mode;
  }
  std::vector<Request> Requests() {
    std::lock_guard lock(m_cs);
    return m_requests;
  }
  size_t RequestCount() {
    std::lock_guard lock(m_cs);
    return m_requests.size();
  }

 private:
  void AcceptLoop() {
    while (!m_bStop) {
      pollfd p{m_fd, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const int c = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      std::lock_guard lock(m_cs);
      m_workers.emplace_back([this, c] { Serve(c); });
    }
  }

  // Reads until the predicate holds, the peer closes or the server stops.
  bool ReadUntil(int c, std::string& data, const std::function<bool()>& done) {
    char buf[65536];
    while (!done()) {
      if (m_bStop) return false;
      pollfd p{c, POLLIN, 0};
      if (poll(&p, 1, 10) <= 0) continue;
      const ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) return false;
      data.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  void Serve(int c) {
    std::string data;
    size_t headEnd = std::string::npos;
    if (!ReadUntil(c, data, [&] { return (headEnd = data.find("\r\n\r\n")) != std::string::npos; })) {
      close(c);
      return;
    }
    Request req;
    const std::string head = data.substr(0, headEnd);
    const size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
    req.method = head.substr(0, sp1);
    req.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    req.headers = head.substr(head.find("\r\n") + 2);
    size_t nBody = 0;
    for (const char* key : {"Content-Length:", "content-length:"}) {
      const size_t at = head.find(key);
      if (at != std::string::npos) nBody = strtoul(head.c_str() + at + strlen(key), nullptr, 10);
    }
    ReadUntil(c, data, [&] { return data.size() >= headEnd + 4 + nBody; });
    req.body = data.substr(headEnd + 4, nBody);
    Mode mode;
    std::string reply;
    int nStatus;
    {
      std::lock_guard lock(m_cs);
      m_requests.push_back(req);
      mode = m_mode;
      reply = m_reply;
      nStatus = m_nStatus;
    }
    if (mode == Mode::Silent) {
      std::string ignored;
      ReadUntil(c, ignored, [] { return false; });
    } else if (mode == Mode::Reset) {
      linger l{1, 0};
      setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    } else {
      std::string out =
          "HTTP/1.1 " + std::to_string(nStatus) + " X\r\nContent-Type: text/plain\r\nConnection: close\r\n";
      if (mode == Mode::Reply) out += "Content-Length: " + std::to_string(reply.size()) + "\r\n";
      out += "\r\n" + reply;
      size_t sent = 0;
      while (sent < out.size() && !m_bStop) {
        const ssize_t n = send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
    }
    close(c);
  }

  int m_fd = -1;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_acceptor;
  std::mutex m_cs;
  std::vector<std::thread> m_workers;
  std::vector<Request> m_requests;
  std::string m_reply = "ok";
  Mode m_mode = Mode::Reply;
  int m_nStatus = 200;
};

// Polls a condition for at most nMs of real time.
// How soon a stop or a close must end a wait that would otherwise last until its time-out: far
// below every time-out these tests set (15 s and more), far above what a loaded machine adds.
constexpr std::chrono::milliseconds kPromptly{5000};

inline bool WaitFor(const std::function<bool()>& cond, int nMs = 3000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace fentest
