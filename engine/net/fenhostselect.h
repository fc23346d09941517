// Host selectors: turn a server name into the host of each try of a post.
#pragma once

#include <random>
#include <string>

class CFenHostSelector {
 public:
  virtual ~CFenHostSelector() = default;
  virtual bool Init(const char* pszServerName) = 0;
  virtual void Term() = 0;
  // The host for the next try, given the hosts of the last two tries (null when none); null
  // when there is no host. The text stays valid until the next call.
  virtual const char* GetHost(const char* pszLast, const char* pszBefore) = 0;
  virtual void ReportGood(const char* pszHost) = 0;
  virtual void ReportFailed(const char* pszHost) = 0;
  virtual bool IsFixed() const = 0;
  const std::string& GetServerName() const { return m_sServerName; }

 protected:
  std::string m_sServerName;
};

// The name as given.
class CFenFixedHost : public CFenHostSelector {
 public:
  bool Init(const char* pszServerName) override;
  void Term() override { m_sServerName.clear(); }
  const char* GetHost(const char*, const char*) override {
    return m_sServerName.empty() ? nullptr : m_sServerName.c_str();
  }
  void ReportGood(const char*) override {}
  void ReportFailed(const char*) override {}
  bool IsFixed() const override { return true; }
};

// Twelve servers with three names each, "try%i.srv%i.%s", remembering one host that worked
// and one that failed.
class CFenHostRotator : public CFenHostSelector {
 public:
  static constexpr int kServers = 12;
  static constexpr int kTries = 3;

  // Picks the first server at random with a generator of its own (the game's stream of random
  // numbers is left alone).
  bool Init(const char* pszServerName) override;
  void Term() override;
  const char* GetHost(const char* pszLast, const char* pszBefore) override;
  void ReportGood(const char* pszHost) override;
  void ReportFailed(const char* pszHost) override;
  bool IsFixed() const override { return false; }

  int GetCurrentServer() const { return m_nServer; }
  void SetCurrentServer(int nServer) { m_nServer = nServer; }

  // The try and server numbers of a host: its first and second runs of digits (0 when absent).
  static void ParseNumbers(const char* pszHost, int& nTry, int& nServer);

 private:
  const char* Build(int nTry, int nServer);
  void Advance() { m_nServer = m_nServer % kServers + 1; }
  std::string Cut(const char* psz) const;

  std::mt19937 m_Random;
  int m_nServer = 1;
  std::string m_sBuilt, m_sFailed, m_sGood;
  int m_nGoodServer = 0, m_nGoodTry = 0, m_nFailedServer = 0, m_nFailedTry = 0;
  bool m_bInitialised = false;
};
