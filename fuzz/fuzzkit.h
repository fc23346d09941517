// Shared by the fuzz targets: a private folder for the files a reader takes from the disk, and
// the game's built-in archive behind the real archive loader.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezfileloader.h"
#include "engine/rez/rezmgr.h"

// One folder per process, removed at exit; in memory where the system has a memory file system,
// since the readers' writes sync every file.
inline const std::string& FuzzFolder() {
  static const std::string sDir = [] {
    const char* pszTmp = getenv("TMPDIR");
    std::error_code ec;
    const char* pszBase = pszTmp && *pszTmp ? pszTmp : std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : "/tmp";
    std::string s = std::string(pszBase) + "/fenfuzz.XXXXXX";
    if (!mkdtemp(&s[0])) abort();
    static std::string sRemove;
    sRemove = s;
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(sRemove, ec);
    });
    return s + "/";
  }();
  return sDir;
}

inline bool FuzzWriteFile(const std::string& sPath, const void* pData, size_t nSize) {
  FILE* f = std::fopen(sPath.c_str(), "wb");
  if (!f) return false;
  const bool bOk = std::fwrite(pData, 1, nSize, f) == nSize;
  return std::fclose(f) == 0 && bOk;
}

// The game's own archive, opened once, as the program opens it.
inline CRezMgr* FuzzGameArchive() {
  static CRezMgr* pMgr = [] {
    RegisterBuiltInContent();
    auto* p = new CRezMgr;
    if (!p->OpenResource(nullptr, "MAIN")) abort();
    return p;
  }();
  return pMgr;
}
