/*
 * Answers Windows-style questions about the program path, user, memory and folders from Linux
 * calls, makes random ids, and reaches the browser and clipboard through xdg-open and SDL.
 * Overrides, the launch hook and the in-process clipboard text share one mutex. It is held just
 * long enough to read or change that state, so system calls, SDL and the hook run outside it.
 * Headless runs touch neither the desktop's browser nor its clipboard.
 */
#include "platform/sys/winsys.h"

#include <SDL.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sys/fenbackend.h"

extern char** environ;

namespace {

std::mutex g_cs;
bool g_bUserOverride = false;
std::optional<std::string> g_userName;
unsigned long long g_nMemOverride = 0;
fenplat::LaunchFn g_launch;
std::string g_clipboard;

// Refuses a text that does not fit instead of cutting it: "abc" needs a size of at least 4, for
// the zero.
bool CopyOut(const std::string& s, LPSTR out, DWORD size) {
  if (!out || size == 0 || s.size() + 1 > size) return false;
  std::memcpy(out, s.c_str(), s.size() + 1);
  return true;
}

// Creates each prefix in turn: for "/a/b" it tries "/a", then "/a/b". A prefix that exists already
// is no failure.
bool MakeFolders(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    if (i < path.size()) part += path[i];
  }
  // EEXIST is also what mkdir reports for a plain file, so the end result must be checked to be a
  // folder.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return home;
  if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return {};
}

// Spawns without a shell and reaps the opener so no zombie is left (it detaches on its own).
bool SpawnArgv(const char* const* argv) {
  pid_t pid = 0;
  int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
  if (rc != 0) return false;
  int status = 0;
  // A signal can interrupt the wait, which is then repeated; the caller blocks until the opener
  // exits.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE, LPSTR lpFilename, DWORD nSize) {
  if (!lpFilename || nSize == 0) return 0;
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return 0;
  size_t len = static_cast<size_t>(n);
  // A result equal to nSize tells the caller the path was cut: 10 characters into a buffer of 10
  // give 9 plus the zero and return 10, while a buffer of 11 holds them whole.
  if (len + 1 > nSize) {
    std::memcpy(lpFilename, buf, nSize - 1);
    lpFilename[nSize - 1] = 0;
    return nSize;
  }
  std::memcpy(lpFilename, buf, len);
  lpFilename[len] = 0;
  return static_cast<DWORD>(len);
}

BOOL GetUserNameA(LPSTR lpBuffer, DWORD* pcbBuffer) {
  if (!pcbBuffer) return FALSE;
  std::string name;
  bool bOverride = false;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    bOverride = g_bUserOverride;
    if (bOverride) {
      // An override with no name makes the call fail on purpose, without falling back to the
      // system's name.
      if (!g_userName) return FALSE;
      name = *g_userName;
    }
  }
  if (!bOverride) {
    if (passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) name = pw->pw_name;
    if (name.empty()) {
      const char* env = std::getenv("USER");
      if (env) name = env;
    }
  }
  // The size handed back counts the zero, so "Ann" gives 4; on failure it is left as it was.
  if (name.empty() || !CopyOut(name, lpBuffer, *pcbBuffer)) return FALSE;
  *pcbBuffer = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

void GlobalMemoryStatus(MEMORYSTATUS* p) {
  if (!p) return;
  std::memset(p, 0, sizeof *p);
  p->dwLength = sizeof *p;
  unsigned long long total = 0;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    total = g_nMemOverride;
  }
  if (!total) {
    long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) total = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(size);
  }
  p->dwTotalPhys = static_cast<size_t>(total);
  long avail = ::sysconf(_SC_AVPHYS_PAGES), size = ::sysconf(_SC_PAGESIZE);
  p->dwAvailPhys = avail > 0 && size > 0 ? static_cast<size_t>(avail) * static_cast<size_t>(size) : 0;
  // Keeps free memory within the total, which matters under an override: with 1 GiB set and 3 GiB
  // really free, both fields report 1 GiB.
  if (p->dwAvailPhys > p->dwTotalPhys) p->dwAvailPhys = p->dwTotalPhys;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  unsigned char bytes[16];
  size_t got = 0;
  // getrandom may be interrupted or deliver fewer bytes than asked, so the loop goes on from what
  // it has.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += static_cast<size_t>(n);
  }
  std::memcpy(&pguid->Data1, bytes, 4);
  std::memcpy(&pguid->Data2, bytes + 4, 2);
  std::memcpy(&pguid->Data3, bytes + 6, 2);
  std::memcpy(pguid->Data4, bytes + 8, 8);
  return S_OK;
}

BOOL SHGetSpecialFolderPathA(HWND, LPSTR pszPath, int csidl, BOOL fCreate) {
  if (!pszPath) return FALSE;
  pszPath[0] = 0;
  std::string path;
  if (csidl == CSIDL_PERSONAL) {
    path = HomeFolder();
  } else if (csidl == CSIDL_APPDATA || csidl == CSIDL_LOCAL_APPDATA || csidl == CSIDL_COMMON_APPDATA) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as if it were unset.
    if (xdg && *xdg == '/') {
      path = xdg;
    } else {
      std::string home = HomeFolder();
      if (!home.empty()) path = home + "/.local/share";
    }
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // The path may have at most MAX_PATH - 1 characters, leaving room for the zero; pszPath stays an
  // empty text on failure.
  if (path.empty() || path.size() >= MAX_PATH) return FALSE;
  if (fCreate && !MakeFolders(path)) return FALSE;
  if (!fCreate) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return FALSE;
  }
  std::memcpy(pszPath, path.c_str(), path.size() + 1);
  return TRUE;
}

namespace fenplat {

void OverrideUserName(const char* pszName) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_bUserOverride = true;
  g_userName = pszName ? std::optional<std::string>(pszName) : std::nullopt;
}

void ResetUserName() {
  std::lock_guard<std::mutex> lock(g_cs);
  g_bUserOverride = false;
  g_userName.reset();
}

// Zero stands for no override, so the real amount is reported again.
void OverridePhysicalMemory(unsigned long long nBytes) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_nMemOverride = nBytes;
}

void ResetPhysicalMemory() { OverridePhysicalMemory(0); }

void SetLaunchHook(LaunchFn fn) {
  std::lock_guard<std::mutex> lock(g_cs);
  g_launch = std::move(fn);
}

bool LaunchBrowser(const char* pszUrl) {
  if (!pszUrl || !*pszUrl) return false;
  const char* argv[] = {"xdg-open", pszUrl, nullptr};
  LaunchFn fn;
  {
    std::lock_guard<std::mutex> lock(g_cs);
    // The hook is copied so that it runs without the lock; it may then call functions here that
    // take the same mutex.
    fn = g_launch;
  }
  // A hook takes precedence even in a headless run. The argument array lives on this stack frame,
  // so a hook must copy what it wants to keep.
  if (fn) return fn(argv);
  // A headless run has no desktop to open a page on; it says what a player's click would open.
  if (IsHeadless()) {
    std::fprintf(stderr, "headless: a browser would open %s\n", pszUrl);
    return true;
  }
  return SpawnArgv(argv);
}

bool SetClipboardTextA(const char* pszText) {
  if (!pszText) return false;
  // SDL's clipboard needs its video part running; otherwise the text is kept in this process
  // alone.
  if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) return SDL_SetClipboardText(pszText) == 0;
  std::lock_guard<std::mutex> lock(g_cs);
  g_clipboard = pszText;
  return true;
}

bool GetClipboardTextA(std::string& out) {
  out.clear();
  if (!IsHeadless() && SDL_WasInit(SDL_INIT_VIDEO)) {
    if (!SDL_HasClipboardText()) return false;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    out = text;
    SDL_free(text);
    return true;
  }
  std::lock_guard<std::mutex> lock(g_cs);
  out = g_clipboard;
  // A stored empty text counts as no text.
  return !out.empty();
}

}  // namespace fenplat
