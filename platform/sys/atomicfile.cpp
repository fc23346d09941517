#include "platform/sys/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace fenplat {

namespace {
std::atomic<long> g_nFailAfter{-1};
std::atomic<unsigned> g_nTempCounter{0};

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}
}  // namespace

bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize) {
  if (!pszPath || !*pszPath || (!pData && nSize)) return false;
  const std::string path = pszPath;
  char suffix[64];
  snprintf(suffix, sizeof suffix, ".tmp%ld.%u", static_cast<long>(getpid()), g_nTempCounter.fetch_add(1));
  const std::string temp = path + suffix;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = static_cast<const char*>(pData);
  const long nFail = g_nFailAfter.exchange(-1);
  bool ok;
  if (nFail >= 0 && static_cast<size_t>(nFail) < nSize) {
    WriteAll(fd, p, static_cast<size_t>(nFail));
    ok = false;
  } else {
    ok = WriteAll(fd, p, nSize) && fsync(fd) == 0;
  }
  if (close(fd) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  // The rename itself must reach the disk too.
  const int dfd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}

bool ReadWholeFile(const char* pszPath, std::string& out) {
  out.clear();
  if (!pszPath) return false;
  FILE* f = fopen(pszPath, "rb");
  if (!f) return false;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

namespace testing {
void FailNextAtomicWriteAfter(long nBytes) { g_nFailAfter = nBytes; }
}  // namespace testing

}  // namespace fenplat
