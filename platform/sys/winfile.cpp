/*
 * Tries the path as written and, only after fopen reports ENOENT, looks for it again ignoring
 * case. That search goes part by part from the left, keeps a part that exists, otherwise takes the
 * first folder entry that matches, and gives up at the first part with no match.
 */
#include "platform/sys/winfile.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>

namespace {

bool Exists(const std::string& sPath) {
  struct stat st {};
  return stat(sPath.c_str(), &st) == 0;
}

// The entry of folder sDir whose name equals sName ignoring case, or an empty text.
std::string FindCaseless(const std::string& sDir, const std::string& sName) {
  DIR* pDir = opendir(sDir.empty() ? "." : sDir.c_str());
  if (!pDir) return std::string();
  std::string sFound;
  while (dirent* pEntry = readdir(pDir)) {
    if (strcasecmp(pEntry->d_name, sName.c_str()) == 0) {
      sFound = pEntry->d_name;
      break;
    }
  }
  closedir(pDir);
  return sFound;
}

// Resolves each part of the path in turn; empty when a part is missing.
std::string ResolveCaseless(const std::string& sPath) {
  std::string sResult;
  size_t nStart = 0;
  if (!sPath.empty() && sPath[0] == '/') {
    sResult = "/";
    nStart = 1;
  }
  // With "data/map.txt" on a case-sensitive disk, "Data//MAP.TXT" grows as "data/", then
  // "data/map.txt"; the empty part between the slashes is skipped.
  while (nStart <= sPath.size()) {
    size_t nEnd = sPath.find('/', nStart);
    if (nEnd == std::string::npos) nEnd = sPath.size();
    std::string sPart = sPath.substr(nStart, nEnd - nStart);
    nStart = nEnd + 1;
    if (sPart.empty()) continue;
    std::string sNext = sResult + sPart;
    if (sPart == "." || sPart == ".." || Exists(sNext)) {
      sResult = sNext;
    } else {
      std::string sFound = FindCaseless(sResult, sPart);
      if (sFound.empty()) return std::string();
      sResult += sFound;
    }
    if (nEnd < sPath.size()) sResult += '/';
  }
  return sResult;
}

}  // namespace

namespace fenplat {

std::string NativePath(const char* pszPath) {
  std::string sPath = pszPath ? pszPath : "";
  for (char& c : sPath) {
    if (c == '\\') c = '/';
  }
  return sPath;
}

FILE* OpenFile(const char* pszPath, const char* pszMode) {
  if (!pszPath || !*pszPath || !pszMode) {
    errno = EINVAL;
    return nullptr;
  }
  std::string sPath = NativePath(pszPath);
  FILE* pFile = std::fopen(sPath.c_str(), pszMode);
  // Other failures, such as EACCES, go back with fopen's own errno.
  if (pFile || errno != ENOENT) return pFile;
  std::string sFound = ResolveCaseless(sPath);
  // The search may have changed errno, so it is set again; an unchanged path is not worth a second
  // try.
  if (sFound.empty() || sFound == sPath) {
    errno = ENOENT;
    return nullptr;
  }
  return std::fopen(sFound.c_str(), pszMode);
}

}  // namespace fenplat
