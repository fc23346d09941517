// The queue of form posts to the game's web services. One worker thread sends each post as up
// to N polled tries to hosts a host selector picks, starts a parallel try when one is slow,
// checks and unscrambles the reply and publishes the post's state; the window thread polls it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/fenhostselect.h"
#include "engine/net/fenhttppost.h"
#include "engine/util/fenlist.h"

class CLog;

// Post flags.
constexpr int FENPOST_FIXEDHOST = 0x1;  // the server name is the host name
constexpr int FENPOST_RAWBODY = 0x2;    // the data is sent as it is
constexpr int FENPOST_RAWREPLY = 0x4;   // the reply is not unscrambled
constexpr int FENPOST_NOCHECK = 0x8;    // with 0x4: no reply check at all
constexpr int FENPOST_SIMPBIN = 0x10;   // body scrambled with simpbin instead of fenenc1

// Post states.
constexpr int FENPOST_FREE = 0;
constexpr int FENPOST_RUNNING = 1;
constexpr int FENPOST_SUCCEEDED = 2;
constexpr int FENPOST_CANCELLED = 3;  // cancelled, stopped or timed out
constexpr int FENPOST_BADREPLY = 4;   // a reply failed the check or the unscrambling
constexpr int FENPOST_ALLFAILED = 5;
constexpr int FENPOST_NOCONNECTION = 6;  // every try failed within about a second

class CFenServerPostEntry : public CFenListLink<CFenServerPostEntry> {
 public:
  std::string m_sPath;
  std::vector<char> m_Body;
  int m_nBodyLength = 0;
  char* m_pReply = nullptr;
  int m_nReplySize = 0;
  int m_nTimeOut = 0;
  int m_nTries = 0;
  int m_nInterval = 0;
  int m_nFlags = 0;
  int m_nReserved = 0;
  std::string m_sText;
  bool m_bHeld = false;
  bool m_bCancelled = false;
  bool m_bFailedCheck = false;
  CFenHostSelector* m_pSelector = nullptr;
  int m_nState = FENPOST_FREE;
  int64_t m_nStartTime = 0, m_nNextTryTime = 0, m_nDeadline = 0;
  int m_nTriesStarted = 0;
  std::string m_sLastHost, m_sHostBefore;
  std::vector<std::unique_ptr<CFenHTTPPost>> m_Tries;
  std::vector<std::vector<char>> m_TryReplies;
  std::vector<bool> m_TryActive;
  int m_nReplyLength = 0;
};

class CFenServerPost {
 public:
  CFenServerPost() = default;
  virtual ~CFenServerPost() { Term(); }
  CFenServerPost(const CFenServerPost&) = delete;
  CFenServerPost& operator=(const CFenServerPost&) = delete;

  bool Init();
  // Queues a post; false when refused. With ppPost the record is held for the caller, who polls
  // GetPostState and must ReleasePost it. The reply buffer may be null (reply not kept).
  virtual bool Post(const char* pszServerName, const char* pszPath, const void* pData, int nLength,
                    int nFlags, char* pReply, int nReplySize, CFenServerPostEntry** ppPost, int nReserved,
                    int nTimeOut, int nTries, int nInterval, const char* pszText);
  // Post of a zero-terminated text (the terminator is not sent).
  bool PostText(const char* pszServerName, const char* pszPath, const char* pszText, int nFlags, char* pReply,
                int nReplySize, CFenServerPostEntry** ppPost, int nReserved, int nTimeOut, int nTries,
                int nInterval, const char* pszExtraText);
  virtual int GetPostState(CFenServerPostEntry* pPost);
  virtual bool CancelPost(CFenServerPostEntry* pPost);
  virtual bool ReleasePost(CFenServerPostEntry* pPost);
  void Term();

  void SetLog(CLog* pLog) { m_pLog = pLog; }
  bool IsInitialised() const { return m_bInitialised; }

 private:
  void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void WorkerThread();
  void DoUpdateThread();
  bool IsActivePost(CFenServerPostEntry* pPost) const;
  CFenHostSelector* FindSelector(const char* pszServerName, bool bFixed);
  bool CheckReply(CFenServerPostEntry& e, int nTry);
  void EndTries(CFenServerPostEntry& e);
  void StartTry(CFenServerPostEntry& e);
  void Recycle(CFenServerPostEntry* pPost);
  void DeleteList(CIntrusiveList<CFenServerPostEntry>& list);

  bool m_bInitialised = false;
  std::atomic<bool> m_bWorkerRunning{false};
  std::recursive_mutex m_cs;
  std::thread m_Worker;
  std::vector<std::unique_ptr<CFenHostSelector>> m_Selectors;
  CIntrusiveList<CFenServerPostEntry> m_Active;
  CIntrusiveList<CFenServerPostEntry> m_Free;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bWorkerEnded{false};
  CLog* m_pLog = nullptr;
};
