/*
 * Takes form posts from callers, scrambles or copies each body at once and leaves the sending to
 * one worker thread. Post puts a record in the active list. About every 50 ms the worker advances
 * its tries, checks finished replies, settles the state or starts a further try, and moves settled
 * records that are not held to the free list for reuse. The lists, selectors and records are
 * guarded by m_cs. Init must come before any post, and a held record stays in the active list
 * until it is released or Term runs.
 */
#include "engine/net/fenserverpost.h"

#include <strings.h>

#include <chrono>
#include <cstdarg>
#include <cstring>

#include "engine/util/fencrypt.h"
#include "engine/util/fenlog.h"
#include "engine/net/fennetclock.h"

namespace {

bool StartsWithNoCase(const char* p, int nLen, const char* pszPrefix) {
  const int n = static_cast<int>(strlen(pszPrefix));
  return nLen >= n && strncasecmp(p, pszPrefix, static_cast<size_t>(n)) == 0;
}

// Transport failures of the stand-in (curl's texts: hosts and causes, no data) go to the log.
void LogInternet(const char* pszLine) { g_Log.Print("%s", pszLine); }

// The first characters of a reply for the log, with anything unprintable masked.
std::string Peek(const char* p, int nLen) {
  std::string s;
  for (int i = 0; i < nLen && i < 9; ++i) s += (p[i] >= 32 && p[i] < 127) ? p[i] : '.';
  return s;
}

}  // namespace

void CFenServerPost::Log(const char* pszFormat, ...) {
  if (!m_pLog) return;
  va_list args;
  va_start(args, pszFormat);
  m_pLog->PrintV(pszFormat, args);
  va_end(args);
}

bool CFenServerPost::Init() {
  if (m_bInitialised) return false;
  Log("CFenServerPost::Init\n");
  fenplat::SetInternetLog(LogInternet);
  std::lock_guard lock(m_cs);
  m_bStop = false;
  m_bWorkerEnded = false;
  m_bWorkerRunning = true;
  m_bInitialised = true;
  try {
    // The worker's first act is to take m_cs, which Init still holds, so it does nothing before
    // Init lets go.
    m_Worker = std::thread([this] { WorkerThread(); });
  } catch (...) {
    m_bWorkerRunning = false;
    m_bInitialised = false;
    return false;
  }
  return true;
}

void CFenServerPost::WorkerThread() {
  std::unique_lock lock(m_cs);
  while (!m_bStop) {
    DoUpdateThread();
    lock.unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    lock.lock();
  }
  // One more step with m_bStop set turns posts still running into FENPOST_CANCELLED and recycles
  // those not held.
  DoUpdateThread();
  m_bWorkerEnded = true;
  m_bWorkerRunning = false;
}

namespace {
// A numeric address (IPv4 with an optional port, or a bracketed IPv6 one) names one machine: the
// farm's "tryN.srvN." names cannot be put in front of it.
bool IsNumericHost(const char* pszServerName) {
  if (*pszServerName == '[') return true;
  bool bDigit = false;
  for (const char* p = pszServerName; *p && *p != ':' && *p != '/'; ++p) {
    if (*p >= '0' && *p <= '9') {
      bDigit = true;
    } else if (*p != '.') {
      return false;
    }
  }
  return bDigit;
}
}  // namespace

// Called with m_cs held. Posts with the same name (case ignored) and fixed flag share one
// selector, and with it what ReportGood and ReportFailed tell it. Records keep the bare pointer,
// so selectors must live until Term.
CFenHostSelector* CFenServerPost::FindSelector(const char* pszServerName, bool bFixed) {
  bFixed = bFixed || IsNumericHost(pszServerName);
  for (auto& s : m_Selectors)
    if (s->IsFixed() == bFixed && strcasecmp(s->GetServerName().c_str(), pszServerName) == 0) return s.get();
  std::unique_ptr<CFenHostSelector> p;
  if (bFixed)
    p = std::make_unique<CFenFixedHost>();
  else
    p = std::make_unique<CFenHostRotator>();
  if (!p->Init(pszServerName)) return nullptr;
  m_Selectors.push_back(std::move(p));
  return m_Selectors.back().get();
}

// The body is copied or scrambled here, so pData may go once this returns. pReply is different:
// the worker writes into it later, so it must stay valid while the post is running, even after
// ReleasePost.
bool CFenServerPost::Post(const char* pszServerName, const char* pszPath, const void* pData, int nLength,
                          int nFlags, char* pReply, int nReplySize, CFenServerPostEntry** ppPost,
                          int nReserved, int nTimeOut, int nTries, int nInterval, const char* pszText) {
  if (!m_bInitialised || !pszServerName || !*pszServerName || !pszPath || !*pszPath || !pData ||
      nLength <= 0 || nTimeOut <= 0 || nTries <= 0 || nInterval <= 0)
    return false;
  // The form holds names and e-mail addresses: only its size reaches the log.
  Log("CFenServerPost::Post sURLSuffix=%s sFileName=%s, sData=(%i bytes) flags=%i\n", pszServerName, pszPath,
      nLength, nFlags);
  std::lock_guard lock(m_cs);
  CFenServerPostEntry* e = m_Free.GetHead();
  std::unique_ptr<CFenServerPostEntry> pNew;
  if (e) {
    m_Free.Remove(e);
  } else {
    pNew = std::make_unique<CFenServerPostEntry>();
    e = pNew.get();
  }
  // A record taken from the free list is in no list at this point, so each refusal must put it
  // back or it is lost.
  auto giveBack = [&] {
    if (pNew) return;  // freed by the unique_ptr
    m_Free.AddTail(e);
  };
  e->m_pSelector = FindSelector(pszServerName, (nFlags & FENPOST_FIXEDHOST) != 0);
  if (!e->m_pSelector) {
    giveBack();
    return false;
  }
  e->m_sPath = pszPath;
  const char* pBytes = static_cast<const char*>(pData);
  if (nFlags & FENPOST_RAWBODY) {
    e->m_Body.assign(pBytes, pBytes + nLength);
    e->m_nBodyLength = nLength;
  } else if (nFlags & FENPOST_SIMPBIN) {
    e->m_Body.assign(static_cast<size_t>(nLength) + 64, '\0');
    e->m_nBodyLength = SimpbinBuildRequest(pData, e->m_Body.data(), nLength, nLength + 64, 0);
    if (e->m_nBodyLength <= 0) {
      giveBack();
      return false;
    }
  } else {
    // The letter form scrambles a text: the data up to its first zero byte, never past nLength.
    std::string text(pBytes, strnlen(pBytes, static_cast<size_t>(nLength)));
    // Room for twice the data plus 64: 100 bytes get a 264-byte buffer, against 164 for simpbin
    // above.
    e->m_Body.assign(2 * static_cast<size_t>(nLength) + 64, '\0');
    if (!FenMakeDecryptRequest(text.c_str(), e->m_Body.data(), static_cast<int>(e->m_Body.size()), 0)) {
      giveBack();
      return false;
    }
    e->m_nBodyLength = static_cast<int>(strlen(e->m_Body.data()));
  }
  // A reused record keeps its post objects when the number of tries is the same. The worker uses
  // one index for tries, replies and active marks, so all three must have nTries elements.
  if (static_cast<int>(e->m_Tries.size()) != nTries) {
    for (auto& t : e->m_Tries) t->Term();
    e->m_Tries.clear();
    for (int i = 0; i < nTries; ++i) e->m_Tries.push_back(std::make_unique<CFenHTTPPost>());
    e->m_TryReplies.assign(static_cast<size_t>(nTries), {});
  }
  e->m_TryActive.assign(static_cast<size_t>(nTries), false);
  e->m_sText = pszText ? pszText : "";
  e->m_pReply = pReply;
  e->m_nReplySize = pReply && nReplySize > 0 ? nReplySize : 0;
  e->m_nTimeOut = nTimeOut;
  e->m_nTries = nTries;
  e->m_nInterval = nInterval;
  e->m_nFlags = nFlags;
  e->m_nReserved = nReserved;
  e->m_bHeld = ppPost != nullptr;
  e->m_bCancelled = false;
  e->m_bFailedCheck = false;
  e->m_nState = FENPOST_RUNNING;
  e->m_nTriesStarted = 0;
  e->m_sLastHost.clear();
  e->m_sHostBefore.clear();
  e->m_nStartTime = e->m_nNextTryTime = FenNetSeconds();
  // A start at 100 with a time-out of 90 gives the deadline 190; the worker cancels only when the
  // clock is past it, at 191.
  e->m_nDeadline = e->m_nStartTime + nTimeOut;
  e->m_nReplyLength = 0;
  pNew.release();
  m_Active.AddTail(e);
  if (ppPost) *ppPost = e;
  return true;
}

bool CFenServerPost::PostText(const char* pszServerName, const char* pszPath, const char* pszText, int nFlags,
                              char* pReply, int nReplySize, CFenServerPostEntry** ppPost, int nReserved,
                              int nTimeOut, int nTries, int nInterval, const char* pszExtraText) {
  // An empty text is refused too: its length is 0, which Post does not take.
  if (!pszText) return false;
  return Post(pszServerName, pszPath, pszText, static_cast<int>(strlen(pszText)), nFlags, pReply, nReplySize,
              ppPost, nReserved, nTimeOut, nTries, nInterval, pszExtraText);
}

bool CFenServerPost::IsActivePost(CFenServerPostEntry* pPost) const {
  for (CFenServerPostEntry* e = m_Active.GetHead(); e; e = e->m_pNext)
    if (e == pPost) return true;
  return false;
}

// The pointer is looked up in the active list before it is read, so a recycled record gives
// FENPOST_FREE. The record may later carry another post, so drop the pointer after ReleasePost.
int CFenServerPost::GetPostState(CFenServerPostEntry* pPost) {
  if (!m_bInitialised || !pPost) return FENPOST_FREE;
  std::lock_guard lock(m_cs);
  return IsActivePost(pPost) ? pPost->m_nState : FENPOST_FREE;
}

// Only sets a mark: a running post stays FENPOST_RUNNING until the worker's next step. The reply
// buffer is not written after this, because the worker skips CheckReply for cancelled posts.
bool CFenServerPost::CancelPost(CFenServerPostEntry* pPost) {
  if (!m_bInitialised || !pPost) return false;
  std::lock_guard lock(m_cs);
  if (!IsActivePost(pPost)) return false;
  pPost->m_bCancelled = true;
  return true;
}

// Does not stop a running post: it goes on to its end and is then recycled.
bool CFenServerPost::ReleasePost(CFenServerPostEntry* pPost) {
  if (!m_bInitialised || !pPost) return false;
  std::lock_guard lock(m_cs);
  if (!IsActivePost(pPost)) return false;
  pPost->m_bHeld = false;
  return true;
}

// Checks a completed try's reply and hands it to the caller's buffer, always terminated.
bool CFenServerPost::CheckReply(CFenServerPostEntry& e, int nTry) {
  CFenHTTPPost& t = *e.m_Tries[static_cast<size_t>(nTry)];
  const char* pResp = e.m_TryReplies[static_cast<size_t>(nTry)].data();
  const int nLen = static_cast<int>(t.GetBytesRead());
  // FENPOST_NOCHECK counts only together with FENPOST_RAWREPLY. A plain "ok" or "retval=ok" start
  // passes under all flags; with FENPOST_RAWREPLY alone nothing else does, and without it a
  // scrambled reply starting "action=de" is taken as well.
  const bool bNoCheck = (e.m_nFlags & FENPOST_RAWREPLY) && (e.m_nFlags & FENPOST_NOCHECK);
  const bool bPlain = StartsWithNoCase(pResp, nLen, "retval=ok") || StartsWithNoCase(pResp, nLen, "ok");
  // Without a reply check, at least an error page of the server must not count as success.
  const DWORD dwStatus = t.GetStatusCode();
  if (bNoCheck && !bPlain && (dwStatus < 200 || dwStatus > 299)) {
    Log("CFenServerPost::DoUpdateThread : Failed response check. sUrl=%s status=%u flags=%i post=%p\n",
        t.GetUrl(), dwStatus, e.m_nFlags, static_cast<void*>(&e));
    return false;
  }
  if (bNoCheck || bPlain) {
    if (e.m_pReply && e.m_nReplySize > 0) {
      // One byte is kept for the terminator: 300 bytes for a 256-byte buffer are cut to 255, while
      // m_nReplyLength still says 300.
      const int n = nLen < e.m_nReplySize - 1 ? nLen : e.m_nReplySize - 1;
      memcpy(e.m_pReply, pResp, static_cast<size_t>(n));
      e.m_pReply[n] = '\0';
    }
    e.m_nReplyLength = nLen;
    return true;
  }
  if ((e.m_nFlags & FENPOST_RAWREPLY) || !StartsWithNoCase(pResp, nLen, "action=de")) {
    Log("CFenServerPost::DoUpdateThread : Failed response check. sUrl=%s checkRet=%s (%i bytes) flags=%i "
        "post=%p\n",
        t.GetUrl(), Peek(pResp, nLen).c_str(), nLen, e.m_nFlags, static_cast<void*>(&e));
    return false;
  }
  if (!e.m_pReply || e.m_nReplySize <= 0) {
    e.m_nReplyLength = nLen;
    return true;
  }
  bool ok;
  if (e.m_nFlags & FENPOST_SIMPBIN) {
    int nOut = 0;
    ok = SimpbinDecodeReply(pResp, nLen, e.m_pReply, e.m_nReplySize, nOut, 0);
  } else {
    ok = FenDecodeRequest(pResp, e.m_pReply, e.m_nReplySize, 0);
  }
  if (!ok) {
    e.m_pReply[0] = '\0';
    Log("CFenServerPost::DoUpdateThread : Decryption failed. sUrl=%s flags=%i post=%p\n", t.GetUrl(),
        e.m_nFlags, static_cast<void*>(&e));
    return false;
  }
  e.m_nReplyLength = nLen;
  return true;
}

// Also ends parallel tries still under way, so a settled post gets no second reply and no try is
// using the body when Recycle clears it.
void CFenServerPost::EndTries(CFenServerPostEntry& e) {
  for (size_t i = 0; i < e.m_Tries.size(); ++i) {
    e.m_Tries[i]->Term();
    e.m_TryActive[i] = false;
  }
}

void CFenServerPost::StartTry(CFenServerPostEntry& e) {
  // Counted before anything can fail, so a try without a host or with a failed Init is used up as
  // well and the post still comes to an end.
  const int i = e.m_nTriesStarted++;
  e.m_nNextTryTime += e.m_nInterval;
  const char* pszHost = e.m_pSelector->GetHost(e.m_sLastHost.empty() ? nullptr : e.m_sLastHost.c_str(),
                                               e.m_sHostBefore.empty() ? nullptr : e.m_sHostBefore.c_str());
  if (!pszHost || !*pszHost) return;
  const std::string host = pszHost;
  // A scrambled reply gets more room than its text: 256 bytes wanted give a 562-byte buffer. The
  // raise to 64 touches only raw replies, as the other formula gives at least 50.
  int nSize = (e.m_nFlags & FENPOST_RAWREPLY) ? e.m_nReplySize : 2 * e.m_nReplySize + 50;
  if (nSize < 16) nSize = 64;
  auto& buf = e.m_TryReplies[static_cast<size_t>(i)];
  buf.assign(static_cast<size_t>(nSize), '\0');
  CFenHTTPPost& t = *e.m_Tries[static_cast<size_t>(i)];
  t.Term();
  t.SetLog(m_pLog);
  if (t.Init(host.c_str(), e.m_sPath.c_str(), 2, e.m_nTimeOut + 1) != FenHttpState::kInitialised) return;
  e.m_sHostBefore = e.m_sLastHost;
  e.m_sLastHost = host;
  t.Post(e.m_Body.data(), static_cast<DWORD>(e.m_nBodyLength), buf.data(), static_cast<DWORD>(buf.size()));
  e.m_TryActive[static_cast<size_t>(i)] = true;
}

void CFenServerPost::DoUpdateThread() {
  const int64_t now = FenNetSeconds();
  for (CFenServerPostEntry* e = m_Active.GetHead(); e; e = e->m_pNext)
    for (size_t i = 0; i < e->m_Tries.size(); ++i)
      if (e->m_TryActive[i]) e->m_Tries[i]->Update();

  for (CFenServerPostEntry* e = m_Active.GetHead(); e;) {
    CFenServerPostEntry* pNext = e->m_pNext;
    if (e->m_nState == FENPOST_RUNNING && !m_bStop && !e->m_bCancelled) {
      // Replies are looked at before the deadline, so one found complete in the step where time
      // runs out still counts.
      for (int i = 0; i < e->m_nTriesStarted; ++i) {
        if (!e->m_TryActive[static_cast<size_t>(i)]) continue;
        CFenHTTPPost& t = *e->m_Tries[static_cast<size_t>(i)];
        const int n = t.GetState();
        if (FenHttpState::IsWaiting(n) || n == FenHttpState::kStarted) continue;
        bool bFailed = FenHttpState::IsError(n);
        if (n == FenHttpState::kCompleted) {
          if (CheckReply(*e, i)) {
            e->m_nState = FENPOST_SUCCEEDED;
            e->m_pSelector->ReportGood(t.GetUrl());
            EndTries(*e);
            break;
          }
          // Stays set for the whole post: one bad reply and two dead connections end as
          // FENPOST_BADREPLY, not FENPOST_ALLFAILED.
          e->m_bFailedCheck = true;
          bFailed = true;
        }
        if (bFailed) {
          e->m_pSelector->ReportFailed(t.GetUrl());
          t.Term();
          e->m_TryActive[static_cast<size_t>(i)] = false;
        }
      }
    }
    bool bAnyActive = false;
    for (size_t i = 0; i < e->m_TryActive.size(); ++i) bAnyActive = bAnyActive || e->m_TryActive[i];
    // Failure is settled only when all allowed tries were started and none is under way. Without a
    // bad reply, a post begun at 100 ends as FENPOST_NOCONNECTION up to 101 and as
    // FENPOST_ALLFAILED from 102.
    if (e->m_nState == FENPOST_RUNNING && e->m_nTriesStarted >= e->m_nTries && !bAnyActive) {
      e->m_nState = e->m_bFailedCheck
                        ? FENPOST_BADREPLY
                        : (now > e->m_nStartTime + 1 ? FENPOST_ALLFAILED : FENPOST_NOCONNECTION);
      EndTries(*e);
    }
    if (e->m_nState == FENPOST_RUNNING && (m_bStop || e->m_bCancelled || now > e->m_nDeadline)) {
      EndTries(*e);
      e->m_nState = FENPOST_CANCELLED;
    }
    // With nothing running the next try starts at once; a slow try gets company after the interval.
    if (!bAnyActive) e->m_nNextTryTime = now;
    // With an interval of 10 and slow hosts, three tries start at about 0, 10 and 20 seconds and
    // run side by side.
    if (e->m_nState == FENPOST_RUNNING && now >= e->m_nNextTryTime && e->m_nTriesStarted < e->m_nTries)
      StartTry(*e);
    e = pNext;
  }

  for (CFenServerPostEntry* e = m_Active.GetHead(); e;) {
    // Read first, because Recycle moves the record, and its link, into the free list.
    CFenServerPostEntry* pNext = e->m_pNext;
    if (e->m_nState != FENPOST_FREE && e->m_nState != FENPOST_RUNNING && !e->m_bHeld) Recycle(e);
    e = pNext;
  }
}

// Called only for settled posts, whose tries EndTries has ended. The post objects and reply
// buffers stay for the next use.
void CFenServerPost::Recycle(CFenServerPostEntry* e) {
  m_Active.Remove(e);
  e->m_sPath.clear();
  e->m_Body.clear();
  e->m_sText.clear();
  e->m_sLastHost.clear();
  e->m_sHostBefore.clear();
  e->m_pReply = nullptr;
  e->m_nState = FENPOST_FREE;
  m_Free.AddTail(e);
}

void CFenServerPost::DeleteList(CIntrusiveList<CFenServerPostEntry>& list) {
  while (CFenServerPostEntry* e = list.GetHead()) {
    list.Remove(e);
    for (auto& t : e->m_Tries) t->Term();
    delete e;
  }
}

void CFenServerPost::Term() {
  if (!m_bInitialised) return;
  Log("CFenServerPost::Term start\n");
  // The worker finishes its step and ends; it is joined, never killed.
  m_bStop = true;
  // m_cs must not be held here: the worker needs it for its last step, so the join would never
  // return.
  if (m_Worker.joinable()) m_Worker.join();
  std::lock_guard lock(m_cs);
  for (auto& s : m_Selectors) s->Term();
  // Records still point to these selectors, but the worker has ended and DeleteList does not use
  // them.
  m_Selectors.clear();
  // Held records go too, so pointers handed out through ppPost are dead after this.
  DeleteList(m_Active);
  DeleteList(m_Free);
  m_bInitialised = false;
  Log("CFenServerPost::Term end\n");
}
