/*
 * Carries HTTP exchanges over libcurl behind handle-based calls. A session, its connections and
 * their requests are all Object records, found through one global table of numeric handles, and
 * closing a parent closes its children. A request is opened, given headers, filled with body data
 * and then ended; only that last call uses the network, and its reply is buffered whole before it
 * can be read. In an asynchronous session RunOp moves connecting and exchanging to a thread owned
 * by the object, and Notify reports through the session's callback. A per-object stop flag, polled
 * by Perform, lets a close cut a transfer short.
 */
#include "platform/net/wininet.h"

#include <curl/curl.h>
#include <strings.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Bounds on what an untrusted server can make us hold or wait for.
constexpr size_t kMaxReply = 4u << 20;
// Caps the stored body at 16 MiB, and with it the memory reserved for an announced size.
constexpr size_t kMaxBody = 16u << 20;
// Ten minutes for a whole transfer, on top of the separate limit for connecting.
constexpr long kMaxTransferMs = 600000;
// The longest single wait in Perform, so a stop flag is normally noticed within about 20 ms.
constexpr long kPollMs = 20;

// Atomic because workers read it while another thread may replace it.
std::atomic<void (*)(const char*)> g_pfnLog{nullptr};
// Read when a transfer is set up, so a change affects later transfers and not running ones.
std::atomic<DWORD> g_dwConnectTimeoutMs{30000};

// The attribute makes the compiler check the arguments against the format string.
void Log(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* pszFormat, ...) {
  // Loaded once, so a change to null between the test and the call cannot matter. Lines over 511
  // characters are cut, and the function may be called on a worker thread.
  auto fn = g_pfnLog.load();
  if (!fn) return;
  char line[512];
  va_list args;
  va_start(args, pszFormat);
  vsnprintf(line, sizeof line, pszFormat, args);
  va_end(args);
  fn(line);
}

// The first caller initialises curl while concurrent callers wait. The result is kept, so a
// failure is not retried but reported again on each call.
bool GlobalInit() {
  static std::once_flag once;
  static CURLcode rc = CURLE_OK;
  std::call_once(once, [] { rc = curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (rc != CURLE_OK) Log("WinINet: curl_global_init failed: %s\n", curl_easy_strerror(rc));
  return rc == CURLE_OK;
}

// Translates curl results into the codes callers read from SetLastError or INTERNET_ASYNC_RESULT.
// CURLE_ABORTED_BY_CALLBACK is what Perform returns for a stop request, hence "cancelled"; results
// not listed become the internal error.
DWORD MapCurlError(CURLcode rc) {
  switch (rc) {
    case CURLE_OK:
      return ERROR_SUCCESS;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_INTERNET_TIMEOUT;
    case CURLE_ABORTED_BY_CALLBACK:
      return ERROR_INTERNET_OPERATION_CANCELLED;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INTERNET_INVALID_URL;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
      return ERROR_INTERNET_SEC_CERT_ERRORS;
    case CURLE_SSL_CONNECT_ERROR:
      return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    case CURLE_SEND_ERROR:
      return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
      return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
      return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    default:
      return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Runs one easy handle to its end on the calling thread, giving up when *pStop is set.
CURLcode Perform(CURL* easy, const std::atomic<bool>* pStop) {
  // A multi handle with one transfer is used because curl_easy_perform would block to the end,
  // with no chance to look at the stop flag between steps.
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  CURLcode result = CURLE_OK;
  CURLMcode mrc = curl_multi_add_handle(multi, easy);
  if (mrc != CURLM_OK) {
    Log("WinINet: curl_multi_add_handle failed: %s\n", curl_multi_strerror(mrc));
    curl_multi_cleanup(multi);
    return CURLE_FAILED_INIT;
  }
  for (;;) {
    int nRunning = 0;
    mrc = curl_multi_perform(multi, &nRunning);
    if (mrc != CURLM_OK) {
      Log("WinINet: curl_multi_perform failed: %s\n", curl_multi_strerror(mrc));
      result = CURLE_FAILED_INIT;
      break;
    }
    int nQueued = 0;
    bool bDone = false;
    // The return value of curl_multi_perform covers only the multi handle itself; the transfer's
    // own result arrives as a DONE message in this queue.
    while (CURLMsg* msg = curl_multi_info_read(multi, &nQueued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
        result = msg->data.result;
        bDone = true;
      }
    }
    // Tested before the stop flag, so a transfer that finished in this round keeps its real
    // result.
    if (bDone) break;
    if (pStop && pStop->load()) {
      result = CURLE_ABORTED_BY_CALLBACK;
      break;
    }
    // Sleeps until a socket is ready, a curl timer is due or kPollMs has passed.
    mrc = curl_multi_poll(multi, nullptr, 0, kPollMs, nullptr);
    if (mrc != CURLM_OK) {
      Log("WinINet: curl_multi_poll failed: %s\n", curl_multi_strerror(mrc));
      result = CURLE_FAILED_INIT;
      break;
    }
  }
  // The easy handle must leave the multi handle before cleanup. It still belongs to the caller,
  // who may query it afterwards.
  curl_multi_remove_handle(multi, easy);
  curl_multi_cleanup(multi);
  return result;
}

// Options every transfer shares; false when one is refused.
bool SetCommonOptions(CURL* easy, const char* pszUrl, char* pErrorBuffer) {
  // The first refusal stays in rc and the remaining options are skipped. curl keeps the error
  // buffer's address, so the buffer must live as long as the transfer. Each transfer opens its own
  // connection and leaves none for reuse.
  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption opt, auto value) {
    if (rc == CURLE_OK) rc = curl_easy_setopt(easy, opt, value);
  };
  set(CURLOPT_ERRORBUFFER, pErrorBuffer);
  set(CURLOPT_URL, pszUrl);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(g_dwConnectTimeoutMs.load()));
  set(CURLOPT_TIMEOUT_MS, kMaxTransferMs);
  set(CURLOPT_FRESH_CONNECT, 1L);
  set(CURLOPT_FORBID_REUSE, 1L);
  // Leaving a slow name look-up behind instead of waiting for it keeps closes prompt.
  set(CURLOPT_QUICK_EXIT, 1L);
  if (rc != CURLE_OK) Log("WinINet: curl_easy_setopt failed: %s\n", curl_easy_strerror(rc));
  return rc == CURLE_OK;
}

// Names under the reserved "invalid" domain never resolve; the built-in placeholder hosts
// live there, so they fail at once instead of asking the name servers.
bool IsReservedInvalid(const char* pszUrl) {
  // curl's own parser extracts the host, so ports, paths and user parts do not confuse the test. A
  // URL it cannot parse counts as not reserved and is left for the transfer to reject.
  CURLU* u = curl_url();
  if (!u) return false;
  char* pszHost = nullptr;
  bool bInvalid = false;
  if (curl_url_set(u, CURLUPART_URL, pszUrl, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &pszHost, 0) == CURLUE_OK) {
    // Trailing dots only mark a fully qualified name, so "host.invalid." must match as well.
    std::string host = pszHost;
    while (!host.empty() && host.back() == '.') host.pop_back();
    // The suffix ".invalid" has 8 characters, dot included. "a.invalid" has 9 and is compared from
    // offset 1, while "notinvalid" fails because its last 8 characters lack the dot.
    bInvalid = strcasecmp(host.c_str(), "invalid") == 0 ||
               (host.size() > 8 && strcasecmp(host.c_str() + host.size() - 8, ".invalid") == 0);
  }
  curl_free(pszHost);
  curl_url_cleanup(u);
  return bInvalid;
}

// Opens a connection to the URL's server, including the TLS handshake for https, and drops it
// without sending a request. Blocks the calling thread; pStop may be null.
CURLcode ConnectOnly(const char* pszUrl, DWORD dwTimeoutMs, const std::atomic<bool>* pStop) {
  if (!GlobalInit()) return CURLE_FAILED_INIT;
  if (IsReservedInvalid(pszUrl)) return CURLE_COULDNT_RESOLVE_HOST;
  CURL* easy = curl_easy_init();
  if (!easy) return CURLE_OUT_OF_MEMORY;
  // Zeroed so that an empty first byte means curl left no text, and the generic message is logged
  // instead.
  char err[CURL_ERROR_SIZE] = {};
  CURLcode rc = CURLE_FAILED_INIT;
  // The caller's time-out has to be set after SetCommonOptions, which puts in the global one.
  if (SetCommonOptions(easy, pszUrl, err) && curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L) == CURLE_OK &&
      curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(dwTimeoutMs)) == CURLE_OK) {
    // A cancelled attempt is expected during a close, so it is not logged.
    rc = Perform(easy, pStop);
    if (rc != CURLE_OK && rc != CURLE_ABORTED_BY_CALLBACK)
      Log("WinINet: connection failed: %s\n", err[0] ? err : curl_easy_strerror(rc));
  }
  curl_easy_cleanup(easy);
  return rc;
}

// Find compares this with what the caller expects, so a request handle cannot pass for a
// connection.
enum class Kind { Session, Connect, Request };

struct Object;
using ObjectPtr = std::shared_ptr<Object>;

// One record serves all three kinds, and each uses only its own group of fields. Parents own their
// children, and children hold the session, which forms a reference cycle; CloseObject breaks it by
// emptying the children list.
struct Object {
  Kind kind;
  // Stays 0 until Register assigns the handle number.
  uintptr_t id = 0;
  // The caller's value, handed back unchanged with each notice.
  DWORD_PTR context = 0;
  // Requests also point straight to the session, for its agent, asynchronous flag and callback.
  ObjectPtr session;  // null for a session itself
  // Guards the children list and, in a request, the stage and the data that goes with it. It is
  // not recursive, so it must be free when a callback runs or a worker is joined.
  std::mutex cs;
  std::vector<ObjectPtr> children;
  std::thread worker;
  // Set once and never cleared: it ends the transfer in Perform and silences Notify.
  std::atomic<bool> stop{false};

  // Session.
  std::string agent;
  // Fixed before the session is registered, so workers read it without a lock.
  bool bAsync = false;
  std::atomic<INTERNET_STATUS_CALLBACK> callback{nullptr};
  // Connection.
  std::string host;
  // Used only when the host string carries no port of its own.
  int port = 0;
  // Request.
  std::string url, verb, accept, headers, body, reply;
  // Moves forward only: Opened, Sent after the headers, Running once ended, then Done or Failed. A
  // request handle therefore serves one exchange.
  enum class Stage { Opened, Sent, Running, Done, Failed } stage = Stage::Opened;
  DWORD dwError = ERROR_SUCCESS;
  long nStatus = 0;
  // Offset of the next reply byte to hand out; never beyond the reply's size.
  size_t nReadPos = 0;

  explicit Object(Kind k) : kind(k) {}
  // Destroying a std::thread that is still joinable would terminate the program.
  ~Object() { StopWorker(); }
  HINTERNET Handle() const { return reinterpret_cast<HINTERNET>(id); }
  void StopWorker() {
    stop = true;
    if (!worker.joinable()) return;
    // A thread cannot join itself. This happens when a callback closes its own handle, or when the
    // worker drops the last reference to its object.
    if (worker.get_id() == std::this_thread::get_id())
      worker.detach();
    else
      worker.join();
  }
};

// Handles are numbers looked up here and never dereferenced, so a closed one is simply not found.
struct HandleTable {
  std::mutex cs;
  std::unordered_map<uintptr_t, ObjectPtr> objects;
  // Numbers run 0x1000, 0x1008 and so on. They are never null and are not handed out again, so a
  // stale handle does not reach a newer object.
  uintptr_t nNext = 0x1000;
};

HandleTable& Table() {
  // Never destroyed: workers may still look handles up while the program exits.
  static HandleTable* p = new HandleTable;
  return *p;
}

void Register(const ObjectPtr& obj) {
  auto& t = Table();
  std::lock_guard lock(t.cs);
  // The id is set before the object becomes visible in the table.
  obj->id = t.nNext;
  t.nNext += 8;
  t.objects[obj->id] = obj;
}

// Returns a counted reference, so the object outlives the call even if another thread closes the
// handle meanwhile. On failure the last error is already set and callers just return.
ObjectPtr Find(HINTERNET h, Kind kind) {
  auto& t = Table();
  std::lock_guard lock(t.cs);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (it->second->kind != kind) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return it->second;
}

void Unregister(const ObjectPtr& obj) {
  auto& t = Table();
  std::lock_guard lock(t.cs);
  t.objects.erase(obj->id);
}

// The handle goes first, so new calls cannot find the object. The worker is then stopped without
// holding obj->cs, which RunRequest takes at its end; joining under that lock would deadlock.
void CloseObject(const ObjectPtr& obj) {
  Unregister(obj);
  obj->StopWorker();
  std::vector<ObjectPtr> children;
  {
    // Swapped out under the lock and closed outside it, since each child's close may wait for a
    // transfer to end.
    std::lock_guard lock(obj->cs);
    children.swap(obj->children);
  }
  for (auto& c : children) CloseObject(c);
}

// Runs the callback on the current thread, which is a worker or the API caller. The session's
// callback is loaded for each notice, so a replacement takes effect at the next one.
void Notify(const Object& obj, HINTERNET h, DWORD dwStatus, void* pInfo, DWORD dwLen) {
  const Object& session = obj.session ? *obj.session : obj;
  INTERNET_STATUS_CALLBACK cb = session.callback.load();
  // The invalid marker is the address -1 and must not be called. Nothing is sent once the object
  // is being stopped.
  if (cb && cb != INTERNET_INVALID_STATUS_CALLBACK && !obj.stop) cb(h, obj.context, dwStatus, pInfo, dwLen);
}

void AddChild(const ObjectPtr& parent, const ObjectPtr& child) {
  std::lock_guard lock(parent->cs);
  parent->children.push_back(child);
}

// Runs fn on the object's worker in an asynchronous session, else right here.
template <class Fn>
void RunOp(const ObjectPtr& obj, Fn fn) {
  if (obj->session && obj->session->bAsync) {
    // A finished thread stays joinable until joined, and assigning over a joinable std::thread
    // terminates the program.
    if (obj->worker.joinable()) obj->worker.join();
    // The captured reference keeps the object alive while fn runs, which is why the callers'
    // lambdas may hold a raw pointer.
    obj->worker = std::thread([obj, fn] { fn(); });
  } else {
    fn();
  }
}

// curl's write callback; a return value other than n makes curl end the transfer with
// CURLE_WRITE_ERROR.
size_t OnReply(char* pData, size_t nSize, size_t nCount, void* pUser) {
  auto* obj = static_cast<Object*>(pUser);
  const size_t n = nSize * nCount;
  // With 4194000 bytes held and 1000 arriving, the limit of 4194304 leaves room for 304; those are
  // kept and the transfer ends. RunRequest then counts the cut reply as a success.
  if (obj->reply.size() + n > kMaxReply) {
    // Far more than any caller reads; keep what fits and end the transfer.
    obj->reply.append(pData, kMaxReply - obj->reply.size());
    return 0;
  }
  obj->reply.append(pData, n);
  return n;
}

// The whole exchange: connect, send the body, read the reply.
void RunRequest(Object& req) {
  // Runs without req.cs. The Running stage keeps other calls away from the body and reply until
  // the result is published at the end.
  req.reply.clear();
  CURL* easy = curl_easy_init();
  // Stays the result if no easy handle could be made; with a handle it becomes CURLE_FAILED_INIT
  // until Perform has run.
  CURLcode rc = CURLE_OUT_OF_MEMORY;
  curl_slist* list = nullptr;
  char err[CURL_ERROR_SIZE] = {};
  if (easy) {
    rc = CURLE_FAILED_INIT;
    bool ok = SetCommonOptions(easy, req.url.c_str(), err);
    auto set = [&](CURLoption opt, auto value) {
      if (ok) ok = curl_easy_setopt(easy, opt, value) == CURLE_OK;
    };
    size_t start = 0;
    // Either CR or LF ends a header. For "A: 1\r\nB: 2" the first line ends at 4, the empty piece
    // at 5 is skipped, and the second line starts at 6.
    while (start < req.headers.size()) {
      size_t end = req.headers.find_first_of("\r\n", start);
      if (end == std::string::npos) end = req.headers.size();
      // curl copies the text, so the temporary string may go.
      if (end > start) list = curl_slist_append(list, req.headers.substr(start, end - start).c_str());
      start = end + 1;
    }
    if (!req.accept.empty()) list = curl_slist_append(list, ("Accept: " + req.accept).c_str());
    // No wait for a "100 Continue" the game's servers never send.
    list = curl_slist_append(list, "Expect:");
    set(CURLOPT_HTTPHEADER, list);
    set(CURLOPT_USERAGENT, req.session->agent.c_str());
    set(CURLOPT_WRITEFUNCTION, OnReply);
    set(CURLOPT_WRITEDATA, &req);
    // curl reads the POST body in place, so req.body must not change during the transfer. The
    // explicit size lets it contain zero bytes.
    if (req.verb == "POST") {
      set(CURLOPT_POST, 1L);
      set(CURLOPT_POSTFIELDS, req.body.data());
      set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
    } else if (req.verb == "GET") {
      set(CURLOPT_HTTPGET, 1L);
    } else {
      set(CURLOPT_CUSTOMREQUEST, req.verb.c_str());
    }
    if (ok) {
      rc = Perform(easy, &req.stop);
    } else {
      Log("WinINet: curl_easy_setopt failed for a request\n");
    }
  }
  // A write error with a full reply comes from the limit in OnReply and not from a broken
  // transfer.
  if (rc == CURLE_WRITE_ERROR && req.reply.size() >= kMaxReply) rc = CURLE_OK;
  long nStatus = 0;
  // Must be read before the easy handle is cleaned up; 0 means no status was received.
  if (easy && curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &nStatus) != CURLE_OK) nStatus = 0;
  if (rc != CURLE_OK && rc != CURLE_ABORTED_BY_CALLBACK)
    Log("WinINet: request failed: %s\n", err[0] ? err : curl_easy_strerror(rc));
  // curl does not copy the header list, so it can be freed only after the transfer.
  curl_slist_free_all(list);
  if (easy) curl_easy_cleanup(easy);
  {
    // Error, status and stage change together, so a reader that sees Done also sees the matching
    // status.
    std::lock_guard lock(req.cs);
    req.dwError = MapCurlError(rc);
    req.nStatus = nStatus;
    req.stage = rc == CURLE_OK ? Object::Stage::Done : Object::Stage::Failed;
  }
}

// The cast matters because isalnum is undefined for negative char values.
bool IsHostChar(char c) { return isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'; }

// Splits "name", "name:port", "[v6]" or "[v6]:port"; checks the characters of each part.
bool SplitHost(const char* pszHost, std::string& name, int& port) {
  if (!pszHost) return false;
  std::string s = pszHost;
  // 0 tells the caller that the host named no port.
  port = 0;
  size_t nameEnd;
  // For "[::1]:8080" the bracket is found at 4, the name becomes "[::1]" with the brackets a URL
  // needs, and parsing resumes at 5, where the colon starts the port. "[]" fails because its
  // bracket is at 1.
  if (!s.empty() && s[0] == '[') {
    nameEnd = s.find(']');
    if (nameEnd == std::string::npos || nameEnd < 2) return false;
    for (size_t i = 1; i < nameEnd; ++i)
      if (!isxdigit(static_cast<unsigned char>(s[i])) && s[i] != ':' && s[i] != '.') return false;
    name = s.substr(0, nameEnd + 1);
    ++nameEnd;
  } else {
    // An IPv6 address without brackets fails here: "::1" has its first colon at 0, which leaves an
    // empty name.
    nameEnd = s.find(':');
    if (nameEnd == std::string::npos) nameEnd = s.size();
    name = s.substr(0, nameEnd);
    if (name.empty() || name.size() > 253 || name.front() == '-' || name.front() == '.') return false;
    for (char c : name)
      if (!IsHostChar(c)) return false;
  }
  if (nameEnd == s.size()) return true;
  // At most five digits, so atoi cannot overflow; 99999 gets this far and fails the range check
  // below, as does port 0.
  if (s[nameEnd] != ':' || nameEnd + 1 == s.size() || s.size() - nameEnd - 1 > 5) return false;
  for (size_t i = nameEnd + 1; i < s.size(); ++i)
    if (!isdigit(static_cast<unsigned char>(s[i]))) return false;
  port = atoi(s.c_str() + nameEnd + 1);
  return port >= 1 && port <= 65535;
}

// Decides whether plain HTTP is used, so the match is narrow: localhost, [::1] or a full dotted
// 127.x.x.x address.
bool IsLoopbackName(const std::string& name) {
  if (strcasecmp(name.c_str(), "localhost") == 0 || name == "[::1]") return true;
  unsigned a, b, c, d;
  char tail;
  return sscanf(name.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) == 4 && a == 127 && b < 256 &&
         c < 256 && d < 256;
}

}  // namespace

namespace fenplat {

// A port in the host is accepted and ignored; an invalid host gives false.
bool IsLoopbackHost(const char* pszHost) {
  std::string name;
  int port;
  return SplitHost(pszHost, name, port) && IsLoopbackName(name);
}

bool BuildRequestUrl(const char* pszHost, int nPort, const char* pszPath, std::string& out) {
  std::string name;
  int nHostPort;
  if (!SplitHost(pszHost, name, nHostPort) || !pszPath) return false;
  // A '#' would start a fragment, which is not sent to the server, so the path would be cut there.
  for (const char* p = pszPath; *p; ++p)
    if (static_cast<unsigned char>(*p) <= 32 || *p == 127 || *p == '#') return false;
  const bool bLoop = IsLoopbackName(name);
  // A port inside the host string wins over nPort.
  int port = nHostPort;
  if (!port && nPort > 0 && nPort <= 65535) {
    // The plain-HTTP default port means "the service's default" once the request is secure.
    if (bLoop || (nPort != INTERNET_DEFAULT_HTTP_PORT && nPort != INTERNET_DEFAULT_HTTPS_PORT)) port = nPort;
  }
  // out is written only from here on, so a rejected host or path leaves it untouched.
  out = bLoop ? "http://" : "https://";
  out += name;
  if (port) out += ":" + std::to_string(port);
  if (pszPath[0] != '/') out += '/';
  out += pszPath;
  return true;
}

BOOL CheckConnection(LPCSTR lpszUrl, DWORD dwTimeoutMs, const std::atomic<bool>* pStop) {
  if (!lpszUrl || !*lpszUrl) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return FALSE;
  }
  // A time-out of 0 selects the global connect time-out.
  const CURLcode rc = ConnectOnly(lpszUrl, dwTimeoutMs ? dwTimeoutMs : g_dwConnectTimeoutMs.load(), pStop);
  if (rc != CURLE_OK) {
    SetLastError(MapCurlError(rc));
    return FALSE;
  }
  return TRUE;
}

void SetInternetLog(void (*pfnLog)(const char*)) { g_pfnLog = pfnLog; }
void SetInternetConnectTimeout(DWORD dwMs) { g_dwConnectTimeoutMs = dwMs; }

}  // namespace fenplat

// Of the flags only INTERNET_FLAG_ASYNC has an effect.
HINTERNET InternetOpenA(LPCSTR lpszAgent, DWORD /*dwAccessType*/, LPCSTR /*lpszProxy*/,
                        LPCSTR /*lpszProxyBypass*/, DWORD dwFlags) {
  // Proxies come from the environment, as curl reads them.
  if (!GlobalInit()) {
    SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
    return nullptr;
  }
  auto obj = std::make_shared<Object>(Kind::Session);
  obj->agent = lpszAgent ? lpszAgent : "";
  obj->bAsync = (dwFlags & INTERNET_FLAG_ASYNC) != 0;
  // Registered last, because from then on other threads can find the session.
  Register(obj);
  return obj->Handle();
}

INTERNET_STATUS_CALLBACK InternetSetStatusCallback(HINTERNET hInternet,
                                                   INTERNET_STATUS_CALLBACK lpfnCallback) {
  ObjectPtr s = Find(hInternet, Kind::Session);
  if (!s) return INTERNET_INVALID_STATUS_CALLBACK;
  return s->callback.exchange(lpfnCallback);
}

HINTERNET InternetConnectA(HINTERNET hInternet, LPCSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCSTR /*lpszUserName*/, LPCSTR /*lpszPassword*/, DWORD dwService,
                           DWORD /*dwFlags*/, DWORD_PTR dwContext) {
  ObjectPtr session = Find(hInternet, Kind::Session);
  if (!session) return nullptr;
  // Building a URL for "/" validates the host and port, and the same URL is then used for the
  // trial connection.
  std::string probe;
  if (dwService != INTERNET_SERVICE_HTTP ||
      !fenplat::BuildRequestUrl(lpszServerName, nServerPort, "/", probe)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  auto conn = std::make_shared<Object>(Kind::Connect);
  conn->session = session;
  conn->context = dwContext;
  // Kept as given, with any port of its own, because HttpOpenRequestA builds each request's URL
  // from it.
  conn->host = lpszServerName;
  conn->port = nServerPort;
  AddChild(session, conn);
  // A synchronous connect gets its handle only after the server was reached. The trial connection
  // is not kept; each request opens its own.
  if (!session->bAsync) {
    const CURLcode rc = ConnectOnly(probe.c_str(), g_dwConnectTimeoutMs, &conn->stop);
    if (rc != CURLE_OK) {
      SetLastError(MapCurlError(rc));
      return nullptr;
    }
    Register(conn);
    return conn->Handle();
  }
  // Registered before the worker runs, so the handle it announces is already valid.
  Register(conn);
  Object* pConn = conn.get();
  RunOp(conn, [pConn, probe] {
    const CURLcode rc = ConnectOnly(probe.c_str(), g_dwConnectTimeoutMs, &pConn->stop);
    INTERNET_ASYNC_RESULT res{};
    if (rc == CURLE_OK) {
      res.dwResult = reinterpret_cast<DWORD_PTR>(pConn->Handle());
    } else {
      // The handle is withdrawn before the failure is announced. The table lock ends with this
      // block, since a callback may call functions that take it.
      auto& t = Table();
      std::lock_guard lock(t.cs);
      t.objects.erase(pConn->id);
      res.dwError = MapCurlError(rc);
    }
    Notify(*pConn, res.dwResult ? pConn->Handle() : nullptr, INTERNET_STATUS_HANDLE_CREATED, &res,
           sizeof res);
  });
  // The worker may already have sent its notice by the time the caller sees this error.
  SetLastError(ERROR_IO_PENDING);
  return nullptr;
}

HINTERNET HttpOpenRequestA(HINTERNET hConnect, LPCSTR lpszVerb, LPCSTR lpszObjectName, LPCSTR /*lpszVersion*/,
                           LPCSTR /*lpszReferrer*/, LPCSTR* lplpszAcceptTypes, DWORD /*dwFlags*/,
                           DWORD_PTR dwContext) {
  // No network use here: the call only fixes the verb, URL and accepted types for the later
  // exchange.
  ObjectPtr conn = Find(hConnect, Kind::Connect);
  if (!conn) return nullptr;
  auto req = std::make_shared<Object>(Kind::Request);
  req->session = conn->session;
  req->context = dwContext;
  req->verb = lpszVerb && *lpszVerb ? lpszVerb : "GET";
  if (!fenplat::BuildRequestUrl(conn->host.c_str(), conn->port, lpszObjectName ? lpszObjectName : "/",
                                req->url)) {
    SetLastError(ERROR_INTERNET_INVALID_URL);
    return nullptr;
  }
  // The array ends with a null entry; "text/html" and "image/png" become "text/html, image/png".
  for (LPCSTR* p = lplpszAcceptTypes; p && *p; ++p) {
    if (!req->accept.empty()) req->accept += ", ";
    req->accept += *p;
  }
  AddChild(conn, req);
  Register(req);
  // Sent on the caller's own thread, in synchronous sessions too, so the callback sees the handle
  // before this function returns it.
  INTERNET_ASYNC_RESULT res{reinterpret_cast<DWORD_PTR>(req->Handle()), 0};
  Notify(*req, req->Handle(), INTERNET_STATUS_HANDLE_CREATED, &res, sizeof res);
  return req->Handle();
}

BOOL HttpSendRequestExA(HINTERNET hRequest, INTERNET_BUFFERSA* lpBuffersIn,
                        INTERNET_BUFFERSA* /*lpBuffersOut*/, DWORD /*dwFlags*/, DWORD_PTR /*dwContext*/) {
  ObjectPtr req = Find(hRequest, Kind::Request);
  if (!req) return FALSE;
  std::lock_guard lock(req->cs);
  // Headers are accepted once; a second call finds the stage at Sent and fails.
  if (req->stage != Object::Stage::Opened) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (lpBuffersIn && lpBuffersIn->lpcszHeader) {
    // A length of -1 means the text is null-terminated; otherwise copying stops at n or at an
    // earlier terminator.
    const DWORD n = lpBuffersIn->dwHeadersLength;
    req->headers.assign(lpBuffersIn->lpcszHeader, n == static_cast<DWORD>(-1)
                                                      ? strlen(lpBuffersIn->lpcszHeader)
                                                      : strnlen(lpBuffersIn->lpcszHeader, n));
  }
  // The announced size only reserves memory. InternetWriteFile enforces the real limit against the
  // bytes written.
  if (lpBuffersIn && lpBuffersIn->dwBufferTotal <= kMaxBody) req->body.reserve(lpBuffersIn->dwBufferTotal);
  req->stage = Object::Stage::Sent;
  return TRUE;
}

BOOL InternetWriteFile(HINTERNET hFile, LPCVOID lpBuffer, DWORD dwNumberOfBytesToWrite,
                       DWORD* lpdwNumberOfBytesWritten) {
  ObjectPtr req = Find(hFile, Kind::Request);
  if (!req) return FALSE;
  std::lock_guard lock(req->cs);
  // A write is taken whole or refused whole. A null buffer is accepted only with a length of 0.
  if (req->stage != Object::Stage::Sent || (!lpBuffer && dwNumberOfBytesToWrite) ||
      req->body.size() + dwNumberOfBytesToWrite > kMaxBody) {
    SetLastError(req->stage != Object::Stage::Sent ? ERROR_INTERNET_INCORRECT_HANDLE_STATE
                                                   : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  req->body.append(static_cast<const char*>(lpBuffer), dwNumberOfBytesToWrite);
  if (lpdwNumberOfBytesWritten) *lpdwNumberOfBytesWritten = dwNumberOfBytesToWrite;
  return TRUE;
}

BOOL HttpEndRequestA(HINTERNET hRequest, INTERNET_BUFFERSA* /*lpBuffersOut*/, DWORD /*dwFlags*/,
                     DWORD_PTR /*dwContext*/) {
  ObjectPtr req = Find(hRequest, Kind::Request);
  if (!req) return FALSE;
  {
    // Test and change share one lock, so two simultaneous calls cannot both start the exchange. It
    // is released before RunOp, because in a synchronous session RunRequest takes the same mutex
    // on this thread.
    std::lock_guard lock(req->cs);
    if (req->stage != Object::Stage::Sent) {
      SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
      return FALSE;
    }
    req->stage = Object::Stage::Running;
  }
  Object* p = req.get();
  RunOp(req, [p] {
    RunRequest(*p);
    // Synchronous callers get the outcome from the return value instead of notices.
    if (!p->session->bAsync) return;
    DWORD nBytes = static_cast<DWORD>(p->reply.size());
    // Sent after a failed exchange as well, with the count of bytes that did arrive; the next
    // notice tells success from failure.
    Notify(*p, p->Handle(), INTERNET_STATUS_RESPONSE_RECEIVED, &nBytes, sizeof nBytes);
    INTERNET_ASYNC_RESULT res{};
    {
      // Copied under the lock and announced after its release, so the callback can read the reply
      // at once.
      std::lock_guard lock(p->cs);
      res.dwResult = p->stage == Object::Stage::Done ? TRUE : FALSE;
      res.dwError = p->dwError;
    }
    Notify(*p, p->Handle(), INTERNET_STATUS_REQUEST_COMPLETE, &res, sizeof res);
  });
  // FALSE with ERROR_IO_PENDING is the normal start of an asynchronous exchange, not a failure.
  if (req->session->bAsync) {
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  std::lock_guard lock(req->cs);
  if (req->stage == Object::Stage::Done) return TRUE;
  SetLastError(req->dwError);
  return FALSE;
}

BOOL InternetReadFileExA(HINTERNET hFile, INTERNET_BUFFERSA* lpBuffersOut, DWORD /*dwFlags*/,
                         DWORD_PTR /*dwContext*/) {
  ObjectPtr req = Find(hFile, Kind::Request);
  if (!req) return FALSE;
  if (!lpBuffersOut || (!lpBuffersOut->lpvBuffer && lpBuffersOut->dwBufferLength)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(req->cs);
  if (req->stage != Object::Stage::Done) {
    // A failed exchange repeats its transport error here; any earlier stage is a wrong call order.
    SetLastError(req->stage == Object::Stage::Failed ? req->dwError : ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  // A 10-byte reply read through a 4-byte buffer yields 4, 4, 2 and then 0 bytes, each call
  // returning TRUE.
  const size_t nLeft = req->reply.size() - req->nReadPos;
  const size_t n = nLeft < lpBuffersOut->dwBufferLength ? nLeft : lpBuffersOut->dwBufferLength;
  if (n) memcpy(lpBuffersOut->lpvBuffer, req->reply.data() + req->nReadPos, n);
  req->nReadPos += n;
  lpBuffersOut->dwBufferLength = static_cast<DWORD>(n);
  return TRUE;
}

BOOL HttpQueryInfoA(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, DWORD* lpdwBufferLength,
                    DWORD* /*lpdwIndex*/) {
  ObjectPtr req = Find(hRequest, Kind::Request);
  if (!req) return FALSE;
  // The low 16 bits choose the item and the high bits modify it: 0x20000013 asks for item 19 as a
  // number.
  if ((dwInfoLevel & 0xFFFF) != HTTP_QUERY_STATUS_CODE || !lpBuffer || !lpdwBufferLength) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(req->cs);
  if (req->stage != Object::Stage::Done) {
    SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    return FALSE;
  }
  if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
    if (*lpdwBufferLength < sizeof(DWORD)) {
      *lpdwBufferLength = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return FALSE;
    }
    const DWORD dw = static_cast<DWORD>(req->nStatus);
    // Copied bytewise because the caller's buffer need not be aligned for a DWORD.
    memcpy(lpBuffer, &dw, sizeof dw);
    *lpdwBufferLength = sizeof dw;
    return TRUE;
  }
  char text[16];
  const int n = snprintf(text, sizeof text, "%ld", req->nStatus);
  // Status 200 has n = 3 and needs 4 bytes with its terminator. A short buffer is told 4, while a
  // successful call reports 3.
  if (*lpdwBufferLength < static_cast<DWORD>(n) + 1) {
    *lpdwBufferLength = static_cast<DWORD>(n) + 1;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  memcpy(lpBuffer, text, static_cast<size_t>(n) + 1);
  *lpdwBufferLength = static_cast<DWORD>(n);
  return TRUE;
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  ObjectPtr obj;
  {
    // Looks the handle up directly instead of through Find, since any kind may be closed. The lock
    // must end before CloseObject, which takes it again.
    auto& t = Table();
    std::lock_guard lock(t.cs);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(hInternet));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    obj = it->second;
  }
  CloseObject(obj);
  return TRUE;
}

// Uses the global connect time-out and cannot be stopped early.
BOOL InternetCheckConnectionA(LPCSTR lpszUrl, DWORD /*dwFlags*/, DWORD /*dwReserved*/) {
  return fenplat::CheckConnection(lpszUrl, 0, nullptr);
}
