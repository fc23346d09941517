/*
 * Runs an HTTP post over asynchronous WinINet calls as a chain of seven steps. Each step starts
 * one call and either moves on at once or leaves a waiting state code for a later update to
 * resolve. WinINet reports to a callback that just records counts and results in a pooled context,
 * and the steps read that record under the context's lock. The chain is driven by the blocked
 * caller, by a polling caller or by the post's own thread, depending on the mode. Init must come
 * before Post, and Term gives back the handles and contexts.
 */
#include "engine/net/fenhttppost.h"

#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <mutex>

#include "engine/util/fenlog.h"
#include "engine/net/fennetclock.h"

using namespace FenHttpState;

// What the status callback records for one post's connection or request.
struct CFenHTTPPostContext {
  // Changed under m_cs. The callback holds the same lock while it uses the pointer, so clearing it
  // waits for a notice in progress.
  CFenHTTPPost* m_pPost = nullptr;  // null: detached, notices are ignored
  int m_nKind = 0;                  // 1 connection, 2 request
  DWORD m_dwStatus = 0;
  DWORD m_dwError = 0;
  DWORD_PTR m_dwResult = 0;
  int m_nCountRequestCompleted = 0;
  int m_nCountHandleCreated = 0;
  int m_nCountReceivingResponse = 0;
  int m_nCountResponseReceived = 0;
  DWORD m_dwResponseBytes = 0;
  std::mutex m_cs;
  // Written under the pool's lock but read by the callback under m_cs alone, hence atomic.
  std::atomic<bool> m_bInUse{false};

  // Clears the results but keeps the owner and kind. Steps call this before an asynchronous call
  // and not after it, because the notice can arrive on another thread before the call itself
  // returns, and a later reset would wipe it out.
  void Reset() {
    std::lock_guard lock(m_cs);
    m_dwStatus = m_dwError = 0;
    m_dwResult = 0;
    m_nCountRequestCompleted = m_nCountHandleCreated = m_nCountReceivingResponse = m_nCountResponseReceived =
        0;
    m_dwResponseBytes = 0;
  }
};

namespace {

constexpr int kPoolSize = 64;

// cs guards the search and nLast. Starting nLast at the last slot makes the first search begin at
// (63 + 1) % 64 = 0.
struct ContextPool {
  CFenHTTPPostContext aContexts[kPoolSize];
  std::mutex cs;
  int nLast = kPoolSize - 1;
};

ContextPool& Pool() {
  // Never destroyed: a late notice at exit must still find its context.
  static ContextPool* p = new ContextPool;
  return *p;
}

std::atomic<int> g_nLivePosts{0};

// Searches onward from the slot handed out last, so a context just returned is not the first to be
// taken again and a late notice for its old post is less likely to meet a new owner. Returns null
// when all slots are in use.
CFenHTTPPostContext* TakeContext(int nKind) {
  ContextPool& pool = Pool();
  std::lock_guard lock(pool.cs);
  for (int i = 0, n = (pool.nLast + 1) % kPoolSize; i < kPoolSize + 1; ++i, n = (n + 1) % kPoolSize) {
    CFenHTTPPostContext& c = pool.aContexts[n];
    if (!c.m_bInUse) {
      c.m_bInUse = true;
      c.m_nKind = nKind;
      pool.nLast = n;
      return &c;
    }
  }
  return nullptr;
}

// Detaches the owner first, then frees the slot, each under its own lock and never both at once.
// The caller's pointer is nulled, so a repeated return does nothing.
void ReturnContext(CFenHTTPPostContext*& p) {
  if (!p) return;
  {
    std::lock_guard lock(p->m_cs);
    p->m_pPost = nullptr;
  }
  std::lock_guard lock(Pool().cs);
  p->m_bInUse = false;
  p = nullptr;
}

int64_t NowMs() { return FenNetSeconds() * 1000; }

// Reads a context's counters and results under its lock.
struct Seen {
  int nCompleted, nCreated;
  DWORD_PTR dwResult;
};
// Copies the values in one locked read, so a step cannot pair a new count with an old result.
Seen Look(CFenHTTPPostContext* p) {
  std::lock_guard lock(p->m_cs);
  return {p->m_nCountRequestCompleted, p->m_nCountHandleCreated, p->m_dwResult};
}

}  // namespace

// Runs on whatever thread WinINet uses, so it advances no step and changes no state code; it
// records the notice and leaves the rest to the next update. dwContext is the context pointer that
// the step passed to its call.
void FenHTTPPostInternetCallback(HINTERNET /*hInternet*/, DWORD_PTR dwContext, DWORD dwStatus, LPVOID pInfo,
                                 DWORD dwInfoLength) {
  if (g_nLivePosts.load() == 0 || !dwContext) return;
  auto* c = reinterpret_cast<CFenHTTPPostContext*>(dwContext);
  // Held to the end, logging included. Once AttachContexts(nullptr) has returned, no notice can
  // still be using the post.
  std::lock_guard lock(c->m_cs);
  if (!c->m_bInUse || !c->m_pPost) return;
  CFenHTTPPost* p = c->m_pPost;
  const auto* res =
      dwInfoLength >= sizeof(INTERNET_ASYNC_RESULT) ? static_cast<INTERNET_ASYNC_RESULT*>(pInfo) : nullptr;
  const char* pszCounter = nullptr;
  int nCount = 0;
  switch (dwStatus) {
    // For a finished call dwResult is its success value, which the completion steps test against
    // zero.
    case INTERNET_STATUS_REQUEST_COMPLETE:
      c->m_dwStatus = dwStatus;
      c->m_dwError = res ? res->dwError : 0;
      c->m_dwResult = res ? res->dwResult : 0;
      nCount = ++c->m_nCountRequestCompleted;
      pszCounter = "countRequestCompleted";
      break;
    // Here dwResult carries the new handle itself. The connect and open-request steps pick it up
    // from the context when their call did not return one directly.
    case INTERNET_STATUS_HANDLE_CREATED:
      c->m_dwResult = res ? res->dwResult : 0;
      c->m_dwError = res && res->dwResult ? res->dwError : 0;
      nCount = ++c->m_nCountHandleCreated;
      pszCounter = "countHandleCreated";
      break;
    case INTERNET_STATUS_RECEIVING_RESPONSE:
      nCount = ++c->m_nCountReceivingResponse;
      pszCounter = "countReceivingResponse";
      break;
    case INTERNET_STATUS_RESPONSE_RECEIVED:
      // The notice's data is a byte count, copied with memcpy once its size has been checked.
      if (pInfo && dwInfoLength >= sizeof(DWORD)) memcpy(&c->m_dwResponseBytes, pInfo, sizeof(DWORD));
      nCount = ++c->m_nCountResponseReceived;
      pszCounter = "countResponseReceived";
      break;
    default:
      p->Log("FenHTTPPostInternetCallback type=%i pFenHTTPPost=%p status=%u time=%" PRId64 "\n", c->m_nKind,
             static_cast<void*>(p), dwStatus, NowMs());
      return;
  }
  p->Log("FenHTTPPostInternetCallback type=%i %s=%i pFenHTTPPost=%p status=%u error=%u result=%u\n",
         c->m_nKind, pszCounter, nCount, static_cast<void*>(p), dwStatus, c->m_dwError,
         static_cast<unsigned>(c->m_dwResult));
}

// The seven steps. Each logs its Start and Update.
#define FEN_STATE_LOG(name, what)                                                       \
  m_pPost->Log("CFenHTTPPost::" name "::" what " m_pFenHTTPPost=%p time=%" PRId64 "\n", \
               static_cast<void*>(m_pPost), NowMs())

// Opens the session. INTERNET_FLAG_ASYNC is what lets the later calls return ERROR_IO_PENDING
// instead of blocking.
class CommStateInternetOpen : public CFenCommState {
 public:
  using CFenCommState::CFenCommState;
  void Start() override {
    FEN_STATE_LOG("CommStateInternetOpen", "Start");
    CFenHTTPPost& p = *m_pPost;
    // A post made again reuses nothing of the last session.
    p.CloseHandle(p.m_hInternet);
    p.m_hInternet = InternetOpenA("FEN", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, INTERNET_FLAG_ASYNC);
    if (!p.m_hInternet) {
      p.m_nState = kErrNoInternet;
      return;
    }
    // Set on the session before anything is opened under it, since connection and request handles
    // inherit the callback from their parent.
    p.m_pPrevCallback = InternetSetStatusCallback(p.m_hInternet, FenHTTPPostInternetCallback);
    if (p.m_pPrevCallback == INTERNET_INVALID_STATUS_CALLBACK) {
      p.CloseHandle(p.m_hInternet);
      p.m_nState = kErrCallback;
      return;
    }
    m_pList->Next();
  }
};

// Connects to the server. The handle may come back directly or later through a handle-created
// notice, and both ways store it in m_hConnect before moving on.
class CommStateInternetConnect : public CFenCommState {
 public:
  using CFenCommState::CFenCommState;
  void Start() override {
    FEN_STATE_LOG("CommStateInternetConnect", "Start");
    CFenHTTPPost& p = *m_pPost;
    // Set before the call so that the post counts as active while the connection is pending. If
    // the call succeeds at once, this code stands until a later step replaces it.
    p.m_nState = kWaitConnect;
    p.m_pContext1->Reset();
    HINTERNET h =
        InternetConnectA(p.m_hInternet, p.m_sUrl.c_str(), INTERNET_DEFAULT_HTTP_PORT, nullptr, nullptr,
                         INTERNET_SERVICE_HTTP, 0, reinterpret_cast<DWORD_PTR>(p.m_pContext1));
    if (h) {
      p.m_hConnect = h;
      m_pList->Next();
    } else if (GetLastError() != ERROR_IO_PENDING) {
      p.m_nState = kErrNoInternet;
    }
  }
  void Update() override {
    FEN_STATE_LOG("CommStateInternetConnect", "Update");
    CFenHTTPPost& p = *m_pPost;
    const Seen s = Look(p.m_pContext1);
    // No notice yet: the step stays current and looks again at the next update.
    if (s.nCreated <= 0) return;
    if (!s.dwResult) {
      p.m_nState = kErrConnect;
      return;
    }
    p.m_hConnect = reinterpret_cast<HINTERNET>(s.dwResult);
    m_pList->Next();
  }
};

// Creates the request under the connection, using the second context so that its notices do not
// mix with those of the connection.
class CommStateOpenRequest : public CFenCommState {
 public:
  using CFenCommState::CFenCommState;
  void Start() override {
    FEN_STATE_LOG("CommStateOpenRequest", "Start");
    CFenHTTPPost& p = *m_pPost;
    p.m_pContext2->Reset();
    // The accept list ends at its null second entry. The two flags make WinINet fetch from the
    // server and keep the reply out of its cache.
    HINTERNET h = HttpOpenRequestA(p.m_hConnect, p.m_sVerb.c_str(), p.m_sFile.c_str(), nullptr, nullptr,
                                   p.m_apAccept, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE,
                                   reinterpret_cast<DWORD_PTR>(p.m_pContext2));
    if (h) {
      p.m_hHttpRequest = h;
      // Set before Next, because Next runs the following step's Start before it returns and that
      // step may set a newer state.
      p.m_nState = kWaitOpenRequest;
      m_pList->Next();
    } else if (GetLastError() == ERROR_IO_PENDING) {
      p.m_nState = kWaitOpenRequest;
    } else {
      p.m_nState = kErrOpenRequest;
      // There is no request handle yet, so closing the connection is enough.
      p.CloseHandle(p.m_hConnect);
    }
  }
  void Update() override {
    FEN_STATE_LOG("CommStateOpenRequest", "Update");
    CFenHTTPPost& p = *m_pPost;
    const Seen s = Look(p.m_pContext2);
    if (s.nCreated <= 0) return;
    if (!s.dwResult) {
      p.m_nState = kErrOpenRequest;
      p.CloseHandle(p.m_hConnect);
      return;
    }
    p.m_hHttpRequest = reinterpret_cast<HINTERNET>(s.dwResult);
    m_pList->Next();
  }
};

// The three steps that wait for one request-completed notice and fail with their own code.
class CFenCompletionState : public CFenCommState {
 public:
  CFenCompletionState(CFenCommStateList* pList, CFenHTTPPost* pPost, const char* pszName, int nError)
      : CFenCommState(pList, pPost), m_pszName(pszName), m_nError(nError) {}
  // Waits for the completion count to leave zero, then lets the result decide: non-zero moves to
  // the next step, zero fails with this step's code and closes the handles.
  void Update() override {
    m_pPost->Log("CFenHTTPPost::%s::Update m_pFenHTTPPost=%p time=%" PRId64 "\n", m_pszName,
                 static_cast<void*>(m_pPost), NowMs());
    const Seen s = Look(m_pPost->m_pContext2);
    if (s.nCompleted <= 0) return;
    if (s.dwResult)
      m_pList->Next();
    else
      m_pPost->Fail(m_nError);
  }

 protected:
  void LogStart() {
    m_pPost->Log("CFenHTTPPost::%s::Start m_pFenHTTPPost=%p time=%" PRId64 "\n", m_pszName,
                 static_cast<void*>(m_pPost), NowMs());
  }
  // Next on success, the waiting state when pending, else the error.
  void Started(BOOL bOk, int nWaiting) {
    if (bOk)
      m_pList->Next();
    else if (GetLastError() == ERROR_IO_PENDING)
      m_pPost->m_nState = nWaiting;
    else
      m_pPost->Fail(m_nError);
  }
  const char* m_pszName;
  int m_nError;
};

// Sends the headers and announces the body, which the next step writes.
class CommStateSendRequest : public CFenCompletionState {
 public:
  CommStateSendRequest(CFenCommStateList* pList, CFenHTTPPost* pPost)
      : CFenCompletionState(pList, pPost, "CommStateSendRequest", kErrSend) {}
  void Start() override {
    LogStart();
    CFenHTTPPost& p = *m_pPost;
    // The buffers are a member rather than a local because a pending call may outlast Start.
    p.m_SendBuffers = {};
    p.m_SendBuffers.dwStructSize = sizeof(INTERNET_BUFFERSA);
    p.m_SendBuffers.lpcszHeader = p.m_sHeaders.c_str();
    p.m_SendBuffers.dwHeadersLength = static_cast<DWORD>(p.m_sHeaders.size());
    // Announces the full body length, although no body bytes are attached here. The write step
    // must supply exactly this many.
    p.m_SendBuffers.dwBufferTotal = p.m_dwLength;
    p.m_pContext2->Reset();
    Started(HttpSendRequestExA(p.m_hHttpRequest, &p.m_SendBuffers, nullptr, 0,
                               reinterpret_cast<DWORD_PTR>(p.m_pContext2)),
            kWaitSend);
  }
};

// Writes the whole body in one call. m_dwBytesWritten is a member so that it still exists when a
// pending write finishes. The wait shares kWaitSend with the send step.
class CommStateWriteFile : public CFenCompletionState {
 public:
  CommStateWriteFile(CFenCommStateList* pList, CFenHTTPPost* pPost)
      : CFenCompletionState(pList, pPost, "CommStateWriteFile", kErrWrite) {}
  void Start() override {
    LogStart();
    CFenHTTPPost& p = *m_pPost;
    p.m_dwBytesWritten = 0;
    // With no body there is nothing to write, so the exchange goes straight to ending the request.
    if (!p.m_pData || !p.m_dwLength) {
      m_pList->Next();
      return;
    }
    p.m_pContext2->Reset();
    Started(InternetWriteFile(p.m_hHttpRequest, p.m_pData, p.m_dwLength, &p.m_dwBytesWritten), kWaitSend);
  }
};

// Tells WinINet that the body is complete. The reply can be read only after this has succeeded.
class CommStateEndRequest : public CFenCompletionState {
 public:
  CommStateEndRequest(CFenCommStateList* pList, CFenHTTPPost* pPost)
      : CFenCompletionState(pList, pPost, "CommStateEndRequest", kErrEndRequest) {}
  void Start() override {
    LogStart();
    CFenHTTPPost& p = *m_pPost;
    p.m_pContext2->Reset();
    Started(
        HttpEndRequestA(p.m_hHttpRequest, nullptr, HSR_INITIATE, reinterpret_cast<DWORD_PTR>(p.m_pContext2)),
        kWaitEndRequest);
  }
};

// Reads the reply piece by piece into the caller's buffer. Start just prepares the state; each
// Update issues one read or collects one that was pending, until a read yields nothing or the
// buffer is full.
class CommStateReadFile : public CFenCommState {
 public:
  using CFenCommState::CFenCommState;
  void Start() override {
    FEN_STATE_LOG("CommStateReadFile", "Start");
    m_pPost->m_dwBytesRead = 0;
    m_pPost->m_nState = kWaitRead;
    m_pPost->m_bReadPending = false;
  }
  void Update() override {
    FEN_STATE_LOG("CommStateReadFile", "Update");
    CFenHTTPPost& p = *m_pPost;
    // One byte is kept for the terminator. Post refuses a size of 0, so this cannot wrap. A
    // 1024-byte buffer has room for 1023; after 400 bytes the next read is offered 623.
    const DWORD dwRoom = p.m_dwResponseSize - 1;
    // A pending read must be collected before another is issued, because both use m_ReadBuffers
    // and the same context.
    if (p.m_bReadPending) {
      const Seen s = Look(p.m_pContext2);
      if (s.nCompleted <= 0) return;
      p.m_bReadPending = false;
      if (!s.dwResult) {
        p.Fail(kErrEndRequest);
        return;
      }
    } else {
      p.m_pContext2->Reset();
      p.m_ReadBuffers = {};
      p.m_ReadBuffers.dwStructSize = sizeof(INTERNET_BUFFERSA);
      p.m_ReadBuffers.lpvBuffer = p.m_pResponse + p.m_dwBytesRead;
      p.m_ReadBuffers.dwBufferLength = dwRoom - p.m_dwBytesRead;
      if (!InternetReadFileExA(p.m_hHttpRequest, &p.m_ReadBuffers, 0,
                               reinterpret_cast<DWORD_PTR>(p.m_pContext2))) {
        if (GetLastError() == ERROR_IO_PENDING) {
          // The next update then waits for the notice. WinINet fills in the length in
          // m_ReadBuffers when the read completes.
          p.m_bReadPending = true;
          return;
        }
        p.Fail(kErrRead);
        return;
      }
    }
    // Never trust a reported length beyond the room that was offered.
    DWORD dwGot = p.m_ReadBuffers.dwBufferLength;
    if (dwGot > dwRoom - p.m_dwBytesRead) dwGot = dwRoom - p.m_dwBytesRead;
    p.m_dwBytesRead += dwGot;
    // Zero bytes marks the end of the reply and a full buffer ends it too, cutting a longer reply.
    // Anything else leaves this step current for another read.
    if (dwGot > 0 && p.m_dwBytesRead < dwRoom) return;
    DWORD dwLen = sizeof p.m_dwStatusCode;
    // Must come before SessionCleanup, which closes the request handle that is queried. The
    // exchange counts as completed whatever the status is, so a 404 also ends in kCompleted and
    // the caller has to check GetStatusCode.
    if (!HttpQueryInfoA(p.m_hHttpRequest, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &p.m_dwStatusCode,
                        &dwLen, nullptr))
      p.m_dwStatusCode = 0;
    p.SessionCleanup();
    p.m_nState = kCompleted;
    p.m_pResponse[p.m_dwBytesRead] = '\0';
  }
};

// The array order is the order of the exchange, and each step relies on the handles that earlier
// ones stored. Index -1 means that no step has started.
void CFenCommStateList::Build(CFenHTTPPost* pPost) {
  m_apStates[0] = std::make_unique<CommStateInternetOpen>(this, pPost);
  m_apStates[1] = std::make_unique<CommStateInternetConnect>(this, pPost);
  m_apStates[2] = std::make_unique<CommStateOpenRequest>(this, pPost);
  m_apStates[3] = std::make_unique<CommStateSendRequest>(this, pPost);
  m_apStates[4] = std::make_unique<CommStateWriteFile>(this, pPost);
  m_apStates[5] = std::make_unique<CommStateEndRequest>(this, pPost);
  m_apStates[6] = std::make_unique<CommStateReadFile>(this, pPost);
  m_nIndex = -1;
}

// The steps hold plain pointers to this list and to the post, so no step may be running when they
// are destroyed.
void CFenCommStateList::Clear() {
  for (auto& p : m_apStates) p.reset();
  m_nIndex = -1;
}

// The index moves before Start runs, because Start may call Next again when its call succeeds at
// once. One update can thus pass through several steps, nested in each other. A step must
// therefore store its results before calling Next and do no further work afterwards.
void CFenCommStateList::Next() {
  if (m_nIndex >= 0 && m_nIndex < kCount) m_apStates[m_nIndex]->End();
  if (++m_nIndex < kCount) m_apStates[m_nIndex]->Start();
}

void CFenCommStateList::Update() {
  if (m_nIndex < 0)
    Next();
  else if (m_nIndex < kCount)
    m_apStates[m_nIndex]->Update();
}

void CFenHTTPPost::Log(const char* pszFormat, ...) {
  if (!m_pLog) return;
  va_list args;
  va_start(args, pszFormat);
  m_pLog->PrintV(pszFormat, args);
  va_end(args);
}

// Takes the handle by reference and nulls it, so the overlapping clean-up paths can each call this
// without closing a handle twice.
void CFenHTTPPost::CloseHandle(HINTERNET& h) {
  if (h) InternetCloseHandle(h);
  h = nullptr;
}

// Ends the exchange with an error code. The session handle and contexts are kept for another Post;
// the step index stays where it failed until Post resets it.
void CFenHTTPPost::Fail(int nState) {
  m_nState = nState;
  SessionCleanup();
}

// Sets or clears the post that notices are delivered to. Null contexts are skipped.
void CFenHTTPPost::AttachContexts(CFenHTTPPost* pOwner) {
  for (CFenHTTPPostContext* c : {m_pContext1, m_pContext2}) {
    if (!c) continue;
    std::lock_guard lock(c->m_cs);
    c->m_pPost = pOwner;
  }
}

int CFenHTTPPost::Init(const char* sUrl, const char* sFile, int nMode, int nTimeOut, const char* sVerb) {
  std::lock_guard lock(m_cs);
  if (m_bInitialised) return kErrAlreadyInitialised;
  // Everything is checked before anything is taken, so a refused Init leaves the post as it was.
  if (!sUrl || !*sUrl || !sFile || !*sFile || nMode < 1 || nMode > 3 || nTimeOut <= 0)
    return kErrInvalidParams;
  Log("CFenHTTPPost::Init sUrl=%s sFile=%s nMode=%i nTimeOut=%i\n", sUrl, sFile, nMode, nTimeOut);
  m_sUrl = sUrl;
  m_sFile = sFile;
  m_sVerb = sVerb && *sVerb ? sVerb : "POST";
  // WinINet wants an array of C strings, so this points into m_sAccept, which must not change
  // while a request uses it.
  m_apAccept[0] = m_sAccept.c_str();
  m_pContext1 = TakeContext(1);
  m_pContext2 = TakeContext(2);
  // Both contexts are needed. If just one was free it goes back to the pool, and since
  // m_bInitialised is still false, Init can be tried again.
  if (!m_pContext1 || !m_pContext2) {
    ReturnContext(m_pContext1);
    ReturnContext(m_pContext2);
    return kErrNoContext;
  }
  AttachContexts(this);
  m_nMode = nMode;
  m_bThreadRunning = false;
  m_bThreadEnded = false;
  m_nTimeOut = nTimeOut;
  m_nStartTime = FenNetSeconds();
  m_bInitialised = true;
  // Until this count is above zero the callback ignores every notice, so it is raised before any
  // step can run.
  ++g_nLivePosts;
  m_States.Build(this);
  m_nState = kInitialised;
  return m_nState;
}

// Prepares the post under the lock, then drives it according to the mode: 1 returns the final
// state, 2 returns at once and leaves the work to Update, and 3 hands it to a thread.
int CFenHTTPPost::Post(const void* sData, DWORD dwLength, char* sResponse, DWORD dwResponseSize) {
  {
    std::lock_guard lock(m_cs);
    if (!m_bInitialised) return kErrNotInitialised;
    if (m_bThreadRunning || FenHttpState::IsWaiting(m_nState)) return kErrBusy;
    // The reply is always terminated, so it needs room for at least the terminator.
    if (!sResponse || !dwResponseSize || (!sData && dwLength)) return kErrInvalidParams;
    Log("CFenHTTPPost::Post m_sUrl=%s m_sFile=%s m_nMode=%i m_nTimeOut=%" PRId64
        " sData=%p sResponse=%p dwResponseSize=%u\n",
        m_sUrl.c_str(), m_sFile.c_str(), m_nMode, m_nTimeOut, sData, static_cast<void*>(sResponse),
        dwResponseSize);
    // A finished thread stays joinable, and assigning a new one over it would end the program.
    // Joining under the lock cannot hang: the thread clears m_bThreadRunning while holding the
    // lock and does not take it again.
    if (m_Thread.joinable()) m_Thread.join();
    m_States.Reset();
    // Needed again here because DoCancel detaches the contexts.
    AttachContexts(this);
    m_pData = sData;
    m_dwLength = dwLength;
    m_pResponse = sResponse;
    m_dwResponseSize = dwResponseSize;
    m_pResponse[0] = '\0';
    m_dwBytesRead = 0;
    m_dwStatusCode = 0;
    m_hConnect = m_hHttpRequest = nullptr;
    m_nState = kStarted;
    // The time-out counts from the post, not from Init.
    m_nStartTime = FenNetSeconds();
  }
  switch (m_nMode) {
    case 1:
      // Bounded by the time-out too, so a silent server cannot hold the caller for ever.
      while (IsActive()) {
        if (IsTimedOut()) {
          Fail(kErrTimeOut);
          break;
        }
        m_States.Update();
        if (IsActive()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return m_nState;
    case 2:
      return kStarted;
    case 3: {
      // The new thread's first act is to take this lock, so it cannot run a step before the flags
      // and m_Thread are set.
      std::lock_guard lock(m_cs);
      m_bStop = false;
      m_bThreadEnded = false;
      m_bThreadRunning = true;
      try {
        m_Thread = std::thread([this] { PostThread(); });
      } catch (...) {
        // Without this every later Post would be refused as busy.
        m_bThreadRunning = false;
        m_nState = kErrThread;
      }
      return m_nState;
    }
    default:
      return kErrUnknownMode;
  }
}

int CFenHTTPPost::PostText(const char* sData, char* sResponse, DWORD dwResponseSize) {
  return Post(sData, sData ? static_cast<DWORD>(strlen(sData)) : 0, sResponse, dwResponseSize);
}

// Holds the lock for each step and lets go of it during the sleep, which is when GetState and
// DoCancel get their turn.
void CFenHTTPPost::PostThread() {
  std::unique_lock lock(m_cs);
  while (!m_bStop) {
    if (IsTimedOut()) {
      Fail(kErrTimeOut);
      break;
    }
    if (!IsActive()) break;
    m_States.Update();
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock.lock();
  }
  // Changed with the lock still held; the join in Post depends on that.
  m_bThreadEnded = true;
  m_bThreadRunning = false;
}

// Only mode 2 advances here. In the other modes this just reports the state.
int CFenHTTPPost::Update() {
  std::lock_guard lock(m_cs);
  if (!m_bInitialised) return kErrNotInitialised;
  if (m_nMode == 2 && IsActive()) {
    // Only a running exchange can time out; a finished one keeps its result.
    if (IsTimedOut())
      Fail(kErrTimeOut);
    else
      m_States.Update();
  }
  return m_nState;
}

int CFenHTTPPost::GetState() {
  std::lock_guard lock(m_cs);
  return m_bInitialised ? m_nState : kErrNotInitialised;
}

// The limit itself still counts as in time: started at 100 with a time-out of 30, the post runs on
// at 130 and times out beyond it.
bool CFenHTTPPost::IsTimedOut() const { return FenNetSeconds() > m_nStartTime + m_nTimeOut; }

// Closes the request before the connection it belongs to. The session handle stays open until the
// next post's first step or Term.
void CFenHTTPPost::SessionCleanup() {
  Log("CFenHTTPPost::SessionCleanup  this=%p time=%" PRId64 "\n", static_cast<void*>(this), NowMs());
  CloseHandle(m_hHttpRequest);
  CloseHandle(m_hConnect);
}

void CFenHTTPPost::DoCancel() {
  {
    std::lock_guard lock(m_cs);
    Log("CFenHTTPPost::DoCancel this=%p m_nState=%i start\n", static_cast<void*>(this), m_nState);
  }
  // The post thread stops at its next step; it is joined, never killed.
  m_bStop = true;
  // Joined without holding m_cs, because the thread takes that lock between steps and would
  // otherwise wait for this caller for ever.
  if (m_Thread.joinable()) m_Thread.join();
  m_bThreadRunning = false;
  std::lock_guard lock(m_cs);
  // Detached before the handles are closed, so notices caused by the closing do not reach the
  // post.
  AttachContexts(nullptr);
  Log("CFenHTTPPost::DoCancel this=%p m_nState=%i middle\n", static_cast<void*>(this), m_nState);
  if (FenHttpState::IsWaiting(m_nState)) {
    // The state tells which handles exist. At 0x10004 both the request and the connection are
    // closed, at 0x10002 just the connection, and at 0x10001 neither.
    if (m_nState >= kWaitSend && m_nState <= kWaitRead) {
      Log("CFenHTTPPost::DoCancel this=%p m_nState=%i m_hHttpRequest=%p\n", static_cast<void*>(this),
          m_nState, m_hHttpRequest);
      CloseHandle(m_hHttpRequest);
    }
    if (m_nState >= kWaitOpenRequest && m_nState <= kWaitRead) {
      Log("CFenHTTPPost::DoCancel this=%p m_nState=%i m_hConnect=%p\n", static_cast<void*>(this), m_nState,
          m_hConnect);
      CloseHandle(m_hConnect);
    }
  }
  Log("CFenHTTPPost::DoCancel this=%p m_nState=%i end\n", static_cast<void*>(this), m_nState);
}

void CFenHTTPPost::Term() {
  // Lets the destructor follow an explicit Term without doing the work twice.
  if (!m_bInitialised) return;
  Log("CFenHTTPPost::Term this=%p start\n", static_cast<void*>(this));
  // Comes first: it joins the thread that could be inside a step, and Clear destroys those steps
  // below.
  DoCancel();
  std::lock_guard lock(m_cs);
  Log("CFenHTTPPost::Term this=%p middle 1\n", static_cast<void*>(this));
  // Closing the session also ends a connection still being opened and every handle under it.
  CloseHandle(m_hHttpRequest);
  CloseHandle(m_hConnect);
  CloseHandle(m_hInternet);
  m_sUrl.clear();
  m_sFile.clear();
  m_sVerb.clear();
  Log("CFenHTTPPost::Term this=%p middle 2\n", static_cast<void*>(this));
  m_States.Clear();
  --g_nLivePosts;
  Log("CFenHTTPPost::Term this=%p middle 3\n", static_cast<void*>(this));
  // The contexts go back last, after the handles that carry their addresses have been closed.
  ReturnContext(m_pContext1);
  ReturnContext(m_pContext2);
  m_bInitialised = false;
  m_nState = 0;
  Log("CFenHTTPPost::Term this=%p end\n", static_cast<void*>(this));
}
