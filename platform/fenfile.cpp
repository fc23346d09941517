/*
 * Replaces files atomically and reads whole files up to a size limit. WriteFileAtomic writes and
 * syncs a temporary file, renames it over the target and then syncs the folder, so a reader finds
 * the old content or the new, not a part.
 */
#include "fenfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace fenplat {

namespace {

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    // One write may take fewer bytes than asked, so the loop continues with the rest.
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// The rename is only durable once the folder itself is synced.
void SyncFolderOf(const std::string& path) {
  std::string dir = ".";
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos) dir = slash == 0 ? "/" : path.substr(0, slash);
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize) {
  if (!pszPath || !*pszPath || (!pData && nSize)) return false;
  std::string path = pszPath;
  // It sits in the target's folder because rename can't cross file systems; the process id keeps
  // processes apart.
  std::string tmp = path + ".tmp" + std::to_string(::getpid());
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const char*>(pData), nSize) && ::fsync(fd) == 0;
  // Close comes first in the expression so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolderOf(path);
  return true;
}

bool ReadWholeFile(const char* pszPath, std::string& out, size_t nMaxSize) {
  out.clear();
  if (!pszPath) return false;
  int fd = ::open(pszPath, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > nMaxSize) {
    ::close(fd);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (r == 0) break;
    // The file can grow after fstat, so the limit is checked again here.
    if (out.size() + static_cast<size_t>(r) > nMaxSize) {
      ok = false;
      break;
    }
    out.append(buf, static_cast<size_t>(r));
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

}  // namespace fenplat
