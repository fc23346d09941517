/*
 * Runs a blocking connection check on a worker thread and lets the owner poll for its outcome. The
 * worker posts its result under m_cs, GetStatus turns it into a status, and Term ends the run so
 * that Init can start another. The other state is not locked, so these three calls belong on one
 * thread.
 */
#include "engine/net/fencheckinet.h"

#include "engine/util/fenlog.h"
#include "engine/net/fennetclock.h"
#include "platform/net/wininet.h"

bool CFenCheckINetConn::Init(const char* sUrl, int nTimeOut) {
  if (m_bInitialised || !sUrl || !*sUrl || nTimeOut <= 0) return false;
  if (m_pLog) m_pLog->Print("CFenCheckINetConn::Init sUrl=%s nTimeOut=%i\n", sUrl, nTimeOut);
  m_sUrl = sUrl;
  m_bRunning = true;
  m_bFinished = false;
  m_bResult = false;
  m_bStop = false;
  m_nTimeOut = nTimeOut;
  m_nStartTime = FenNetSeconds();
  try {
    m_Thread = std::thread([this] {
      const BOOL ok =
          fenplat::CheckConnection(m_sUrl.c_str(), static_cast<DWORD>(m_nTimeOut) * 1000u, &m_bStop);
      std::lock_guard lock(m_cs);
      m_bResult = ok != FALSE;
      m_bFinished = true;
    });
  } catch (...) {
    // Without a thread the object stays uninitialised, and Init may be called again.
    m_sUrl.clear();
    m_bRunning = false;
    return false;
  }
  m_nStatus = kChecking;
  m_bInitialised = true;
  return true;
}

int CFenCheckINetConn::GetStatus() {
  if (!m_bInitialised) return kNotInitialised;
  if (m_nStatus == kChecking) {
    std::lock_guard lock(m_cs);
    if (m_bFinished) {
      m_nStatus = m_bResult ? kConnected : kNotConnected;
      m_bRunning = false;
    }
  }
  return m_nStatus;
}

void CFenCheckINetConn::Term() {
  if (!m_bInitialised) return;
  // Must precede the join, which would otherwise wait out the attempt. The URL is cleared after it
  // because the worker reads that string.
  m_bStop = true;
  if (m_Thread.joinable()) m_Thread.join();
  m_bRunning = false;
  m_sUrl.clear();
  m_nStatus = kNotInitialised;
  m_bInitialised = false;
}
