/*
 * Resolves a file name to one archive item, then hands out its full name and its bytes within the
 * caller's limits. A plain name goes straight to the manager's look-up, while a name with '*' or
 * '?' is split at its last separator and its pattern tried on the items of that one directory. The
 * name is delivered before the data, so a failure with the data has to take back a name allocated
 * here.
 */
#include "engine/rez/rezfileloader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/util/fenutil.h"
#include "engine/rez/rezmgr.h"

namespace {

void UpperCase(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The first item of the directory, in table order, whose "NAME.EXT" matches the pattern.
CRezItem* FindMatch(CRezDir* pDir, const std::string& sPattern, std::string& sMatched) {
  for (CRezType* t = pDir->GetFirstType(); t; t = pDir->GetNextType(t)) {
    char szExt[5];
    RezTypeToExt(t->GetType(), szExt);
    for (CRezItem* i = pDir->GetFirstItem(t); i; i = pDir->GetNextItem(i)) {
      // An item of type 0 is matched as "NAME." with the dot kept, so a pattern has to allow for
      // that dot.
      std::string sName = std::string(i->GetName()) + "." + szExt;
      UpperCase(sName);
      if (WildcardMatch(sPattern.c_str(), sName.c_str())) {
        sMatched = sName;
        return i;
      }
    }
  }
  return nullptr;
}

}  // namespace

void CFenRezFileLoader::FreeData(void* p) { free(p); }

bool CFenRezFileLoader::LoadFile(const char* pszName, void** ppData, int* pnSize, char** ppszFullName,
                                 int* pnFullNameSize) {
  if (!pszName || !m_pMgr) return false;
  CRezItem* pItem = nullptr;
  std::string sFullName;
  if (strpbrk(pszName, "*?")) {
    const char* pszCut = nullptr;
    for (const char* p = pszName; *p; ++p) {
      if (*p == '/' || *p == ':' || *p == '\\') pszCut = p;
    }
    if (!pszCut) return false;
    std::string sDir(pszName, pszCut);
    std::string sPattern(pszCut + 1);
    UpperCase(sPattern);
    CRezDir* pDir = m_pMgr->GetDirByPath(sDir.c_str());
    if (!pDir || sPattern.empty()) return false;
    std::string sMatched;
    pItem = FindMatch(pDir, sPattern, sMatched);
    if (!pItem) return false;
    sFullName = sDir + "/" + sMatched;
  } else {
    pItem = m_pMgr->GetItemByFileName(pszName);
    if (!pItem) return false;
    sFullName = pszName;
  }
  // Sizes are handed out as int, so a larger item could not be reported.
  if (pItem->GetSize() > static_cast<DWORD>(INT_MAX)) return false;

  char* pszAllocatedName = nullptr;
  // Undoes only a name allocated by this call; a name already copied into the caller's own buffer
  // stays there.
  auto fail = [&] {
    if (pszAllocatedName) {
      free(pszAllocatedName);
      *ppszFullName = nullptr;
      if (pnFullNameSize) *pnFullNameSize = 0;
    }
    return false;
  };
  if (ppszFullName) {
    int nNeeded = static_cast<int>(sFullName.size() + 1);
    if (!*ppszFullName) {
      pszAllocatedName = static_cast<char*>(malloc(static_cast<size_t>(nNeeded)));
      if (!pszAllocatedName) return false;
      memcpy(pszAllocatedName, sFullName.c_str(), static_cast<size_t>(nNeeded));
      *ppszFullName = pszAllocatedName;
      if (pnFullNameSize) *pnFullNameSize = nNeeded;
    } else {
      if (!pnFullNameSize || *pnFullNameSize < 1) return false;
      // The name is cut to fit with its NUL: a buffer of 5 bytes gets "INFO" from "INFO/GAME.FIF".
      size_t nCopy = std::min(sFullName.size(), static_cast<size_t>(*pnFullNameSize - 1));
      memcpy(*ppszFullName, sFullName.data(), nCopy);
      (*ppszFullName)[nCopy] = 0;
    }
  }

  int nItemSize = static_cast<int>(pItem->GetSize());
  // An empty item succeeds without a buffer, so *ppData stays as it was.
  if (!ppData || nItemSize == 0) {
    if (pnSize) *pnSize = nItemSize;
    return true;
  }
  int nCount = nItemSize;
  // A limit of 40 on a 100-byte item gives 40, and a negative limit means the whole item.
  if (pnSize && *pnSize >= 0 && *pnSize < nCount) nCount = *pnSize;
  if (nCount == 0) return true;
  if (!*ppData) {
    void* pData = malloc(static_cast<size_t>(nCount));
    if (!pData) return fail();
    // Position 0 is given outright because the item remembers where its last read stopped.
    if (pItem->Read(pData, static_cast<DWORD>(nCount), 0) != static_cast<DWORD>(nCount)) {
      free(pData);
      return fail();
    }
    *ppData = pData;
    if (pnSize) *pnSize = nCount;
    return true;
  }
  // A caller's buffer is filled only within a size it gives.
  if (!pnSize || *pnSize < 0) return fail();
  if (pItem->Read(*ppData, static_cast<DWORD>(nCount), 0) != static_cast<DWORD>(nCount)) return fail();
  *pnSize = nCount;
  return true;
}
