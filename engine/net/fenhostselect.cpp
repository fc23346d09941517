/*
 * Chooses the host name for the next connection attempt, either one fixed name or a rotation over
 * names of the form "try1.srv2.name". GetHost prefers a host reported good, then another try on
 * the same server, then a further server. ReportGood and ReportFailed steer that choice between
 * calls. Returned pointers refer to member strings and last only until those change.
 */
#include "engine/net/fenhostselect.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool CFenFixedHost::Init(const char* pszServerName) {
  if (!pszServerName || !*pszServerName) return false;
  m_sServerName = pszServerName;
  return true;
}

bool CFenHostRotator::Init(const char* pszServerName) {
  if (!pszServerName || !*pszServerName) return false;
  m_sServerName = pszServerName;
  m_Random.seed(static_cast<unsigned>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count()));
  // Servers count from 1; the time-based seed varies the first one between runs.
  m_nServer = 1 + static_cast<int>(m_Random() % kServers);
  m_sBuilt.clear();
  m_sFailed.clear();
  m_sGood.clear();
  m_nGoodServer = m_nGoodTry = m_nFailedServer = m_nFailedTry = 0;
  m_bInitialised = true;
  return true;
}

void CFenHostRotator::Term() {
  m_sServerName.clear();
  m_sBuilt.clear();
  m_sFailed.clear();
  m_sGood.clear();
  m_bInitialised = false;
}

// Takes the first two digit runs: "try2.srv3.name" gives try 2 and server 3. A missing run leaves
// 0, which matches no real try or server.
void CFenHostRotator::ParseNumbers(const char* pszHost, int& nTry, int& nServer) {
  nTry = nServer = 0;
  if (!pszHost) return;
  int* apOut[2] = {&nTry, &nServer};
  int nRun = 0;
  for (const char* p = pszHost; *p && nRun < 2;) {
    if (isdigit(static_cast<unsigned char>(*p))) {
      long v = 0;
      while (isdigit(static_cast<unsigned char>(*p))) {
        // Further digits are consumed but not added, so a long run cannot overflow.
        if (v < 1000000) v = v * 10 + (*p - '0');
        ++p;
      }
      *apOut[nRun++] = static_cast<int>(v);
    } else {
      ++p;
    }
  }
}

// Host copies are held to the size of a built name.
std::string CFenHostRotator::Cut(const char* psz) const {
  std::string s = psz ? psz : "";
  const size_t nMax = m_sServerName.size() + 17;
  if (s.size() > nMax) s.resize(nMax);
  return s;
}

const char* CFenHostRotator::Build(int nTry, int nServer) {
  char buf[32];
  snprintf(buf, sizeof buf, "try%i.srv%i.", nTry, nServer);
  m_sBuilt = Cut((buf + m_sServerName).c_str());
  return m_sBuilt.c_str();
}

const char* CFenHostRotator::GetHost(const char* pszLast, const char* pszBefore) {
  if (!m_bInitialised) return nullptr;
  const bool bLast = pszLast && *pszLast;
  const bool bBefore = pszBefore && *pszBefore;
  const bool bGood = !m_sGood.empty();
  if (!bLast) {
    if (bGood) return m_sGood.c_str();
    Build(1, m_nServer);
    // Offset 5 skips "try1.", so server and name are compared whatever the try was: a failed
    // "try2.srv3.name" also rules out "try1.srv3.name".
    if (!m_sFailed.empty() && m_sBuilt.size() >= 5 && m_sFailed.size() >= 5 &&
        m_sBuilt.compare(5, std::string::npos, m_sFailed, 5, std::string::npos) == 0) {
      Advance();
      Build(1, m_nServer);
    }
    return m_sBuilt.c_str();
  }
  // The good host is offered again unless it was one of the two just used.
  if (bGood && m_sGood != pszLast && (!bBefore || m_sGood != pszBefore)) return m_sGood.c_str();
  int nLastTry, nLastServer, nBeforeTry = 0, nBeforeServer = 0;
  ParseNumbers(pszLast, nLastTry, nLastServer);
  if (bBefore) ParseNumbers(pszBefore, nBeforeTry, nBeforeServer);
  int nServer = bBefore ? nBeforeServer : nLastServer;
  // A host without usable numbers falls back to the current server.
  if (nServer < 1 || nServer > kServers) nServer = m_nServer;
  // The failed try counts only against its own server; 0 excludes nothing, as tries start at 1.
  const int nFailedTry = (!m_sFailed.empty() && m_nFailedServer == nServer) ? m_nFailedTry : 0;
  for (int t = 1; t <= kTries; ++t)
    if (t != nLastTry && (!bBefore || t != nBeforeTry) && t != nFailedTry) return Build(t, nServer);
  // Every name of this server was used or failed: move on to the next server.
  if (nServer == m_nServer) Advance();
  return Build(1, m_nServer);
}

void CFenHostRotator::ReportGood(const char* pszHost) {
  if (!pszHost || !*pszHost) return;
  m_sGood = Cut(pszHost);
  ParseNumbers(m_sGood.c_str(), m_nGoodTry, m_nGoodServer);
  // The latest report wins: a host is not kept as both good and failed. Both copies went through
  // Cut, so they compare equal even when shortened.
  if (m_sFailed == m_sGood) m_sFailed.clear();
}

void CFenHostRotator::ReportFailed(const char* pszHost) {
  if (!pszHost || !*pszHost) return;
  m_sFailed = Cut(pszHost);
  ParseNumbers(m_sFailed.c_str(), m_nFailedTry, m_nFailedServer);
  if (m_sGood == m_sFailed) m_sGood.clear();
}
