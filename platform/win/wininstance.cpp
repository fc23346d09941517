#include "platform/win/wininstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/win/wininternal.h"
#include "platform/sys/wintime.h"
#include "platform/sys/winsys.h"
#include "platform/win/winwnd.h"

namespace {
int g_fd = -1;
std::string g_sPath;
std::string g_sRaisePath;
DWORD g_dwLastPoll = 0;

std::string Sanitize(const char* p) {
  std::string s;
  for (; p && *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    s.push_back((std::isalnum(c) || c == '-' || c == '.') ? static_cast<char>(c) : '_');
  }
  return s;
}
}  // namespace

namespace fenplat {

std::string GetInstanceLockPath(const char* pszClassName, const char* pszTitle, const char* pszFolder) {
  std::string folder;
  if (pszFolder && *pszFolder) {
    folder = pszFolder;
  } else {
    char common[MAX_PATH];
    if (!SHGetSpecialFolderPathA(nullptr, common, CSIDL_COMMON_APPDATA, TRUE)) return std::string();
    folder = common;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder + "/" + Sanitize(pszClassName) + "-" + Sanitize(pszTitle) + ".lock";
}

InstanceResult AcquireSingleInstance(const char* pszClassName, const char* pszTitle, const char* pszFolder) {
  if (g_fd >= 0) return InstanceResult::First;
  std::string path = GetInstanceLockPath(pszClassName, pszTitle, pszFolder);
  if (path.empty()) return InstanceResult::Error;
  std::string raise = path + ".raise";
  // The holder removes the file as it ends; a lock won on a file that has just been removed holds
  // nothing, so the file is opened again until the lock is on the one the path names.
  for (int nTry = 0; nTry < 8; ++nTry) {
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
      std::fprintf(stderr, "cannot open %s: %s\n", path.c_str(), std::strerror(errno));
      return InstanceResult::Error;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      close(fd);
      if (err != EWOULDBLOCK) return InstanceResult::Error;
      int r = open(raise.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      if (r >= 0) close(r);
      return InstanceResult::Other;
    }
    struct stat held {}, named {};
    if (fstat(fd, &held) != 0 || ::stat(path.c_str(), &named) != 0 || held.st_ino != named.st_ino ||
        held.st_dev != named.st_dev) {
      close(fd);
      continue;
    }
    unlink(raise.c_str());  // a request left for a copy that has gone
    g_fd = fd;
    g_sPath = path;
    g_sRaisePath = raise;
    return InstanceResult::First;
  }
  return InstanceResult::Error;
}

void ReleaseSingleInstance() {
  if (g_fd < 0) return;
  // Removed while still locked, so that no other copy can take a lock on it in between.
  unlink(g_sPath.c_str());
  unlink(g_sRaisePath.c_str());
  flock(g_fd, LOCK_UN);
  close(g_fd);
  g_fd = -1;
  g_sPath.clear();
  g_sRaisePath.clear();
}

}  // namespace fenplat

namespace fenplat::detail {

void PollRaiseRequest() {
  if (g_fd < 0) return;
  DWORD now = timeGetTime();
  if (now - g_dwLastPoll < 250) return;
  g_dwLastPoll = now;
  if (unlink(g_sRaisePath.c_str()) != 0) return;
  HWND hMain = GetMainWindow();
  if (!hMain) return;
  if (IsIconic(hMain))
    PostMessageA(hMain, WM_SYSCOMMAND, SC_RESTORE, 0);
  else
    SetForegroundWindow(hMain);
}

}  // namespace fenplat::detail
