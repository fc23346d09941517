// Whole-file writes that a crash cannot tear: the data goes to a temporary file beside the
// target, is flushed to disk and then renamed over it, so readers see the old or the new file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <string>

namespace fenplat {

// A file in place that is read-only (no write permission for its owner) or a folder is never
// replaced: the write fails with EACCES or EISDIR. The new file keeps the old one's permissions.
bool WriteFileAtomic(const char* pszPath, const void* pData, size_t nSize);
// The same; the file in place, when there is one, becomes pszKeep first (a whole copy).
bool WriteFileAtomicKeeping(const char* pszPath, const void* pData, size_t nSize, const char* pszKeep);

// A file of the player's that could not be read or written, kept for the program to tell.
struct FileFault {
  std::string sPath;
  int nErr = 0;
  bool bWrite = false;
};
// Every failed atomic write and every settings file that cannot be read is noted here (at most a
// few wait; a fault already waiting is not noted twice).
void NoteFileFault(const std::string& sPath, int nErr, bool bWrite);
// The oldest fault not yet taken; false when none waits.
bool TakeFileFault(FileFault& out);
// Files of interrupted writes ("<name>.tmp<pid>.<n>") in the folder whose writer is no longer
// running; returns how many were removed.
int RemoveStaleTempFiles(const char* pszFolder);
// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const char* pszPath, std::string& out);

// Far larger than any settings file the program writes; a larger one is treated as damaged.
constexpr size_t kMaxSettingsFileSize = 4u << 20;

// A settings file that is read often and rewritten now and then (the INI files, the registry
// file). It is read again only when it changed on the disk. Every write first keeps the file in
// place as its last good copy, "<path>.bak". A file found damaged (too large, or text its owner
// cannot use) is moved aside to "<path>.damaged" (".damaged2" ... when that is taken) for the
// player, and the last good copy takes its place. A file that exists but cannot be read is never
// replaced.
class CSettingsFile {
 public:
  // Judges text that is not blank: false for garbage.
  using UsableFn = bool (*)(const std::string& text);
  // Judges usable text: false, with the reason, when settings were lost from it (a file cut short).
  // The last good copy then takes its place; when there is none, the file stays and what is left
  // of it is used, but it never becomes the last good copy.
  using WholeFn = bool (*)(const std::string& text, std::string& sWhy);
  enum class Result { Unchanged, Loaded, Unreadable };

  CSettingsFile(std::string sPath, UsableFn pfnUsable, WholeFn pfnWhole = nullptr);
  const std::string& GetPath() const { return m_sPath; }
  // Loaded: text holds what the file holds now (empty for a missing file). Unchanged: the file
  // is what the last Refresh or Write saw. Unreadable: it can neither be read nor replaced.
  Result Refresh(std::string& text);
  // Only after a Refresh that did not report Unreadable; the file in place becomes the last good
  // copy when it was read as good. Blank text drops the copy instead, so that an old one cannot
  // come back over a file emptied on purpose.
  bool Write(const std::string& text);
  // The next Refresh reads the file again.
  void Forget() { m_bKnown = false; }

 private:
  struct Stamp {
    bool bExists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{}, ctime{};
  };
  // False when the file is there but cannot be looked at.
  static bool TakeStamp(const std::string& sPath, Stamp& st);
  static bool SameStamp(const Stamp& a, const Stamp& b);
  void Remember(const Stamp& st, const std::string& text);
  bool LoadDamaged(const std::string& sWhy, std::string& text, bool bSalvage);
  bool IsGood(const std::string& text) const;

  std::string m_sPath;
  UsableFn m_pfnUsable;
  WholeFn m_pfnWhole;
  bool m_bKnown = false;
  bool m_bGood = false;  // the file in place holds usable settings
  Stamp m_Stamp;
  size_t m_nHash = 0;
  timespec m_tTaken{};
};

// Writes that the settings stand-ins defer: while one of these lives anywhere in the process,
// INI and registry changes stay in memory; when the last one ends, each changed file is written
// once.
class CDeferredWrites {
 public:
  CDeferredWrites();
  ~CDeferredWrites();
  CDeferredWrites(const CDeferredWrites&) = delete;
  CDeferredWrites& operator=(const CDeferredWrites&) = delete;
};
bool AreWritesDeferred();
// A stand-in holding deferred changes names the function that writes them (once is enough).
void AddDeferredFlush(bool (*pfnFlush)());

namespace testing {
// Makes the next atomic write fail after nBytes of the temporary file were written (-1 = off).
void FailNextAtomicWriteAfter(long nBytes);
// Atomic writes that reached the disk since the process started.
long AtomicWriteCount();
}  // namespace testing

}  // namespace fenplat
