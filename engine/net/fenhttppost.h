// One HTTP form POST to one host over the asynchronous internet calls. The exchange is cut into
// seven steps (comm states) that each start a call and, on later updates, read what the status
// callback recorded in the post's two callback contexts. Every outcome is a state code.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/wininet.h"

class CLog;
class CFenHTTPPost;
struct CFenHTTPPostContext;

namespace FenHttpState {
constexpr int kCompleted = 0x1;
constexpr int kWaitConnect = 0x10001;
constexpr int kWaitOpenRequest = 0x10002;
constexpr int kWaitSend = 0x10003;
constexpr int kWaitEndRequest = 0x10004;
constexpr int kWaitRead = 0x10005;
constexpr int kErrUnknownMode = 0x20001;
constexpr int kErrInvalidParams = 0x20002;
constexpr int kErrNoMemory = 0x20003;
constexpr int kErrNoInternet = 0x20005;
constexpr int kErrCallback = 0x20006;
constexpr int kErrSend = 0x20007;
constexpr int kErrEndRequest = 0x20008;
constexpr int kErrNotInitialised = 0x20009;
constexpr int kErrOpenRequest = 0x2000a;
constexpr int kErrConnect = 0x2000b;
constexpr int kErrBusy = 0x2000c;
constexpr int kErrThread = 0x2000d;
constexpr int kErrAlreadyInitialised = 0x2000e;
constexpr int kErrRead = 0x2000f;
constexpr int kErrTimeOut = 0x20011;
constexpr int kErrNoContext = 0x20012;
constexpr int kErrWrite = 0x20013;
constexpr int kInitialised = 0x30001;
constexpr int kStarted = 0x30002;

inline bool IsWaiting(int n) { return (n & 0xFFFF0000) == 0x10000; }
inline bool IsError(int n) { return (n & 0xFFFF0000) == 0x20000; }
}  // namespace FenHttpState

class CFenCommStateList;

// One step of the exchange.
class CFenCommState {
 public:
  CFenCommState(CFenCommStateList* pList, CFenHTTPPost* pPost) : m_pList(pList), m_pPost(pPost) {}
  virtual ~CFenCommState() = default;
  virtual void Start() = 0;
  virtual void Update() {}
  virtual void End() {}

 protected:
  CFenCommStateList* m_pList;
  CFenHTTPPost* m_pPost;
};

class CFenCommStateList {
 public:
  static constexpr int kCount = 7;
  void Build(CFenHTTPPost* pPost);
  void Clear();
  void Reset() { m_nIndex = -1; }
  // Ends the current step and starts the next one.
  void Next();
  // Starts the first step when none ran yet, else updates the current one.
  void Update();

 private:
  int m_nIndex = -1;
  std::unique_ptr<CFenCommState> m_apStates[kCount];
};

class CFenHTTPPost {
 public:
  CFenHTTPPost() = default;
  ~CFenHTTPPost() { Term(); }
  CFenHTTPPost(const CFenHTTPPost&) = delete;
  CFenHTTPPost& operator=(const CFenHTTPPost&) = delete;

  // Modes: 1 blocking, 2 polled by Update, 3 on a thread of its own. nTimeOut in seconds.
  int Init(const char* sUrl, const char* sFile, int nMode, int nTimeOut, const char* sVerb = nullptr);
  // The data is the caller's and must stay valid until the post ends; the reply is always a
  // terminated text of at most dwResponseSize - 1 bytes.
  int Post(const void* sData, DWORD dwLength, char* sResponse, DWORD dwResponseSize);
  int PostText(const char* sData, char* sResponse, DWORD dwResponseSize);
  int Update();
  int GetState();
  bool IsTimedOut() const;
  void SessionCleanup();
  void DoCancel();
  void Term();

  void SetLog(CLog* pLog) { m_pLog = pLog; }
  bool IsInitialised() const { return m_bInitialised; }
  const char* GetUrl() const { return m_sUrl.c_str(); }
  // Reply bytes read so far.
  DWORD GetBytesRead() const { return m_dwBytesRead; }
  // The HTTP status of the completed reply (0 when unknown).
  DWORD GetStatusCode() const { return m_dwStatusCode; }

 private:
  friend class CommStateInternetOpen;
  friend class CommStateInternetConnect;
  friend class CommStateOpenRequest;
  friend class CommStateSendRequest;
  friend class CommStateWriteFile;
  friend class CommStateEndRequest;
  friend class CommStateReadFile;
  friend class CFenCompletionState;
  friend void FenHTTPPostInternetCallback(HINTERNET, DWORD_PTR, DWORD, LPVOID, DWORD);

  void Log(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
  void Fail(int nState);  // state and SessionCleanup
  void CloseHandle(HINTERNET& h);
  void PostThread();
  void AttachContexts(CFenHTTPPost* pOwner);
  bool IsActive() const { return FenHttpState::IsWaiting(m_nState) || m_nState == FenHttpState::kStarted; }

  bool m_bInitialised = false;
  std::atomic<bool> m_bThreadRunning{false};
  int m_nMode = 0;
  CFenCommStateList m_States;
  std::string m_sUrl, m_sFile, m_sVerb;
  std::string m_sHeaders = "Content-Type: application/x-www-form-urlencoded";
  std::string m_sAccept = "*/*";
  LPCSTR m_apAccept[2] = {nullptr, nullptr};
  int64_t m_nTimeOut = 0;
  HINTERNET m_hInternet = nullptr;
  INTERNET_STATUS_CALLBACK m_pPrevCallback = nullptr;
  HINTERNET m_hConnect = nullptr;
  HINTERNET m_hHttpRequest = nullptr;
  int64_t m_nStartTime = 0;
  const void* m_pData = nullptr;
  DWORD m_dwLength = 0;
  char* m_pResponse = nullptr;
  DWORD m_dwResponseSize = 0;
  std::recursive_mutex m_cs;
  std::thread m_Thread;
  CFenHTTPPostContext* m_pContext1 = nullptr;  // the connection
  CFenHTTPPostContext* m_pContext2 = nullptr;  // the request
  int m_nState = 0;
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bThreadEnded{false};
  CLog* m_pLog = nullptr;
  INTERNET_BUFFERSA m_SendBuffers{};
  INTERNET_BUFFERSA m_ReadBuffers{};
  bool m_bReadPending = false;
  DWORD m_dwBytesWritten = 0;
  DWORD m_dwBytesRead = 0;
  DWORD m_dwStatusCode = 0;
};
