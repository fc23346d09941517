#include "platform/sys/atomicfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <deque>
#include <mutex>
#include <vector>

namespace fenplat {

namespace {
std::atomic<long> g_nFailAfter{-1};
std::atomic<unsigned> g_nTempCounter{0};
std::atomic<long> g_nWrites{0};

struct Faults {
  std::mutex cs;
  std::deque<FileFault> waiting;
};
Faults& TheFaults() {
  static Faults f;
  return f;
}
constexpr size_t kMaxWaitingFaults = 8;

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

std::string TempName(const std::string& path) {
  char suffix[64];
  snprintf(suffix, sizeof suffix, ".tmp%ld.%u", static_cast<long>(getpid()), g_nTempCounter.fetch_add(1));
  return path + suffix;
}

// The copy goes in under a temporary name first, so "<path>.bak" is always whole.
bool KeepCopy(const std::string& path, const std::string& copy) {
  const std::string temp = TempName(copy);
  if (link(path.c_str(), temp.c_str()) != 0) {
    // No hard links here: copy the bytes.
    std::string data;
    return ReadWholeFile(path.c_str(), data) && WriteFileAtomic(copy.c_str(), data.data(), data.size());
  }
  if (rename(temp.c_str(), copy.c_str()) == 0) return true;
  unlink(temp.c_str());
  return false;
}

// pszKeep: where the file in place goes just before the new one replaces it (null: nowhere).
bool Fail(const std::string& path, int nErr) {
  NoteFileFault(path, nErr, true);
  errno = nErr;
  return false;
}

bool WriteAtomic(const char* pszPath, const void* pData, size_t nSize, const char* pszKeep) {
  if (!pszPath || !*pszPath || (!pData && nSize)) return false;
  const std::string path = pszPath;
  // The player's own choices stand: a read-only file stays as it is, and a folder is no file.
  struct stat old {};
  const bool bOld = stat(pszPath, &old) == 0;
  if (bOld && S_ISDIR(old.st_mode)) return Fail(path, EISDIR);
  if (bOld && !(old.st_mode & S_IWUSR)) return Fail(path, EACCES);
  const std::string temp = TempName(path);
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(path, errno);
  if (bOld) fchmod(fd, old.st_mode & 07777);
  const char* p = static_cast<const char*>(pData);
  const long nFail = g_nFailAfter.exchange(-1);
  bool ok;
  int nErr = 0;
  if (nFail >= 0 && static_cast<size_t>(nFail) < nSize) {
    WriteAll(fd, p, static_cast<size_t>(nFail));
    ok = false;
    nErr = ENOSPC;
  } else {
    ok = WriteAll(fd, p, nSize) && fsync(fd) == 0;
    if (!ok) nErr = errno;
  }
  if (close(fd) != 0 && ok) ok = false, nErr = errno;
  // A copy that cannot be kept does not stop the write: the new file is good too.
  if (ok && pszKeep && bOld) KeepCopy(path, pszKeep);
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false, nErr = errno;
  if (!ok) {
    unlink(temp.c_str());
    return Fail(path, nErr ? nErr : EIO);
  }
  // The rename itself must reach the disk too.
  const int dfd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  ++g_nWrites;
  return true;
}

bool IsBlankText(const std::string& s) {
  size_t i = s.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (; i < s.size(); ++i)
    if (!strchr(" \t\r\n\f\v", s[i]) || s[i] == '\0') return false;
  return true;
}

size_t HashText(const std::string& s) { return std::hash<std::string>()(s); }

timespec Now() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// File times are coarse: a file changed this soon after its stamp was taken may have changed
// again without its stamp showing it.
constexpr time_t kRacySeconds = 2;

}  // namespace

bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize) {
  return WriteAtomic(pszPath, pData, nSize, nullptr);
}

bool WriteFileAtomicKeeping(const char* pszPath, const void* pData, size_t nSize, const char* pszKeep) {
  return WriteAtomic(pszPath, pData, nSize, pszKeep);
}

void NoteFileFault(const std::string& sPath, int nErr, bool bWrite) {
  Faults& f = TheFaults();
  std::lock_guard lock(f.cs);
  for (const FileFault& w : f.waiting)
    if (w.sPath == sPath && w.nErr == nErr && w.bWrite == bWrite) return;
  if (f.waiting.size() >= kMaxWaitingFaults) f.waiting.pop_front();
  f.waiting.push_back({sPath, nErr, bWrite});
}

bool TakeFileFault(FileFault& out) {
  Faults& f = TheFaults();
  std::lock_guard lock(f.cs);
  if (f.waiting.empty()) return false;
  out = std::move(f.waiting.front());
  f.waiting.pop_front();
  return true;
}

int RemoveStaleTempFiles(const char* pszFolder) {
  if (!pszFolder || !*pszFolder) return 0;
  DIR* d = opendir(pszFolder);
  if (!d) return 0;
  std::string folder = pszFolder;
  if (folder.back() != '/') folder += '/';
  int nRemoved = 0;
  while (const dirent* e = readdir(d)) {
    // "<name>.tmp<pid>.<n>": the writer's process id, then its counter.
    const char* pTmp = strstr(e->d_name, ".tmp");
    if (!pTmp || pTmp == e->d_name) continue;
    for (const char* q = strstr(pTmp + 1, ".tmp"); q; q = strstr(q + 1, ".tmp")) pTmp = q;
    char* pEnd = nullptr;
    const long nPid = strtol(pTmp + 4, &pEnd, 10);
    if (pEnd == pTmp + 4 || *pEnd != '.' || nPid <= 0) continue;
    const char* pCount = pEnd + 1;
    if (!*pCount || strspn(pCount, "0123456789") != strlen(pCount)) continue;
    // A write of this run, or of another run still going, is left alone.
    if (nPid == static_cast<long>(getpid())) continue;
    if (kill(static_cast<pid_t>(nPid), 0) == 0 || errno != ESRCH) continue;
    const std::string path = folder + e->d_name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) ++nRemoved;
  }
  closedir(d);
  return nRemoved;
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
  const int nErr = errno;
  fclose(f);
  errno = nErr;
  return ok;
}

CSettingsFile::CSettingsFile(std::string sPath, UsableFn pfnUsable, WholeFn pfnWhole)
    : m_sPath(std::move(sPath)), m_pfnUsable(pfnUsable), m_pfnWhole(pfnWhole) {}

bool CSettingsFile::IsGood(const std::string& text) const {
  std::string sWhy;
  return !IsBlankText(text) && m_pfnUsable(text) && (!m_pfnWhole || m_pfnWhole(text, sWhy));
}

bool CSettingsFile::TakeStamp(const std::string& sPath, Stamp& st) {
  st = Stamp();
  struct stat s {};
  if (stat(sPath.c_str(), &s) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;
    NoteFileFault(sPath, errno, false);
    return false;
  }
  if (S_ISDIR(s.st_mode)) {
    NoteFileFault(sPath, EISDIR, false);
    return false;
  }
  st.bExists = true;
  st.dev = s.st_dev;
  st.ino = s.st_ino;
  st.size = s.st_size;
  st.mtime = s.st_mtim;
  st.ctime = s.st_ctim;
  return true;
}

bool CSettingsFile::SameStamp(const Stamp& a, const Stamp& b) {
  if (a.bExists != b.bExists) return false;
  if (!a.bExists) return true;
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
         a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
}

void CSettingsFile::Remember(const Stamp& st, const std::string& text) {
  m_Stamp = st;
  m_nHash = HashText(text);
  m_tTaken = Now();
  m_bKnown = true;
  m_bGood = st.bExists && IsGood(text);
}

// Moves the damaged file aside and puts the last good copy, when it is good, in its place; with
// bSalvage, what is left of the damaged file serves when there is no good copy.
bool CSettingsFile::LoadDamaged(const std::string& sWhy, std::string& text, bool bSalvage) {
  std::string left;
  left.swap(text);
  const std::string copy = m_sPath + ".bak";
  std::string good;
  struct stat s {};
  const bool bGoodCopy = stat(copy.c_str(), &s) == 0 && S_ISREG(s.st_mode) &&
                         static_cast<size_t>(s.st_size) <= kMaxSettingsFileSize &&
                         ReadWholeFile(copy.c_str(), good) && IsGood(good);
  // With nothing better, what is left stays where it is and serves.
  if (bSalvage && !bGoodCopy) {
    fprintf(stderr, "settings file %s is %s: no good copy, using what is left of it\n", m_sPath.c_str(), sWhy.c_str());
    text = std::move(left);
    return true;
  }
  // An empty file holds nothing for the player and is simply replaced.
  const bool bKeep = sWhy != "empty";
  std::string aside;
  for (int n = 1; bKeep && n <= 9; ++n) {
    aside = m_sPath + ".damaged" + (n > 1 ? std::to_string(n) : std::string());
    if (access(aside.c_str(), F_OK) != 0) break;  // the ninth is replaced when all are taken
  }
  if (bKeep && rename(m_sPath.c_str(), aside.c_str()) != 0) {
    fprintf(stderr, "settings file %s is %s and cannot be moved aside: %s\n", m_sPath.c_str(), sWhy.c_str(),
            strerror(errno));
    return false;
  }
  const std::string kept = bKeep ? " (kept as " + aside + ")" : std::string();
  if (bGoodCopy) {
    fprintf(stderr, "settings file %s is %s%s: using its last good copy\n", m_sPath.c_str(), sWhy.c_str(),
            kept.c_str());
    // Restored on the disk too, so the next start and other readers find it; in memory it
    // serves even when that write fails.
    WriteAtomic(m_sPath.c_str(), good.data(), good.size(), nullptr);
    text = std::move(good);
  } else {
    fprintf(stderr, "settings file %s is %s%s: no good copy to use\n", m_sPath.c_str(), sWhy.c_str(),
            kept.c_str());
  }
  return true;
}

CSettingsFile::Result CSettingsFile::Refresh(std::string& text) {
  text.clear();
  Stamp st;
  if (!TakeStamp(m_sPath, st)) {
    m_bKnown = false;
    return Result::Unreadable;
  }
  const bool bSame = m_bKnown && SameStamp(st, m_Stamp);
  const bool bRacy = st.bExists && st.mtime.tv_sec + kRacySeconds >= m_tTaken.tv_sec;
  if (bSame && !bRacy) return Result::Unchanged;
  if (!st.bExists) {
    Remember(st, text);
    return Result::Loaded;
  }
  std::string sWhy;
  bool bSalvage = false;
  if (static_cast<size_t>(st.size) > kMaxSettingsFileSize) {
    sWhy = "too large";
  } else {
    if (!ReadWholeFile(m_sPath.c_str(), text)) {
      NoteFileFault(m_sPath, errno ? errno : EIO, false);
      m_bKnown = false;
      text.clear();
      return Result::Unreadable;
    }
    if (bSame && HashText(text) == m_nHash) {
      m_tTaken = Now();
      return Result::Unchanged;
    }
    if (IsBlankText(text)) {
      // Empty: nothing in it is lost, but a good copy is worth more.
      const std::string copy = m_sPath + ".bak";
      if (access(copy.c_str(), F_OK) == 0) sWhy = "empty";
    } else if (!m_pfnUsable(text)) {
      sWhy = "damaged";
    } else if (m_pfnWhole && !m_pfnWhole(text, sWhy)) {
      bSalvage = true;
      if (sWhy.empty()) sWhy = "cut short";
    }
  }
  if (!sWhy.empty() && !LoadDamaged(sWhy, text, bSalvage)) {
    m_bKnown = false;
    text.clear();
    return Result::Unreadable;
  }
  if (!TakeStamp(m_sPath, st)) st = Stamp();
  Remember(st, text);
  return Result::Loaded;
}

bool CSettingsFile::Write(const std::string& text) {
  const std::string copy = m_sPath + ".bak";
  const bool bBlank = IsBlankText(text);
  // Only a file that was read as good becomes the copy.
  const bool bKeep = !bBlank && m_bKnown && m_bGood;
  if (!WriteAtomic(m_sPath.c_str(), text.data(), text.size(), bKeep ? copy.c_str() : nullptr)) {
    m_bKnown = false;
    return false;
  }
  if (bBlank) unlink(copy.c_str());
  Stamp st;
  if (TakeStamp(m_sPath, st))
    Remember(st, text);
  else
    m_bKnown = false;
  return true;
}

namespace {
struct Deferred {
  std::mutex cs;
  int nDepth = 0;
  std::vector<bool (*)()> flushes;
};
Deferred& Defer() {
  static Deferred d;
  return d;
}
}  // namespace

CDeferredWrites::CDeferredWrites() {
  std::lock_guard lock(Defer().cs);
  ++Defer().nDepth;
}

CDeferredWrites::~CDeferredWrites() {
  std::vector<bool (*)()> flushes;
  {
    std::lock_guard lock(Defer().cs);
    if (--Defer().nDepth > 0) return;
    flushes.swap(Defer().flushes);
  }
  for (auto pfn : flushes) pfn();
}

bool AreWritesDeferred() {
  std::lock_guard lock(Defer().cs);
  return Defer().nDepth > 0;
}

void AddDeferredFlush(bool (*pfnFlush)()) {
  std::lock_guard lock(Defer().cs);
  auto& v = Defer().flushes;
  if (std::find(v.begin(), v.end(), pfnFlush) == v.end()) v.push_back(pfnFlush);
}

namespace testing {
void FailNextAtomicWriteAfter(long nBytes) { g_nFailAfter = nBytes; }
long AtomicWriteCount() { return g_nWrites; }
}  // namespace testing

}  // namespace fenplat
