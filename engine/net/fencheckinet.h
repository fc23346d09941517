// A one-shot check, on a thread of its own, whether a server can be reached.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class CLog;

class CFenCheckINetConn {
 public:
  static constexpr int kNotInitialised = 0;
  static constexpr int kChecking = 1;
  static constexpr int kConnected = 2;
  static constexpr int kNotConnected = 3;

  CFenCheckINetConn() = default;
  ~CFenCheckINetConn() { Term(); }
  CFenCheckINetConn(const CFenCheckINetConn&) = delete;
  CFenCheckINetConn& operator=(const CFenCheckINetConn&) = delete;

  // Starts the check of the URL's server; nTimeOut (seconds) bounds the connection attempt.
  bool Init(const char* sUrl, int nTimeOut);
  int GetStatus();
  // Stops a check still running (it ends within a moment) and joins its thread.
  void Term();
  void SetLog(CLog* pLog) { m_pLog = pLog; }

 private:
  bool m_bInitialised = false;
  bool m_bRunning = false;
  int64_t m_nStartTime = 0;
  int m_nTimeOut = 0;
  std::mutex m_cs;
  std::thread m_Thread;
  std::string m_sUrl;
  int m_nStatus = kNotInitialised;
  bool m_bFinished = false;
  bool m_bResult = false;
  std::atomic<bool> m_bStop{false};
  CLog* m_pLog = nullptr;
};
