// Where the info reader and the character map fetch items through the archive file loader.
#include "engine/util/fencharmap.h"
#include "engine/util/feninfo.h"
#include "engine/util/fenlog.h"
#include "engine/rez/rezfileloader.h"

// Both loaders here have the archive loader allocate the whole item, parse it by its byte count
// and free it before returning, so nothing parsed may keep a pointer into that buffer.
bool CFenInfo::LoadThroughRez(CFenRezFileLoader* pRez, const char* pszPath, const char* pszBlockName) {
  void* pData = nullptr;
  int nSize = -1;
  if (!pRez->LoadFile(pszPath, &pData, &nSize, nullptr, nullptr) || !pData) {
    if (m_pLog) m_pLog->Print("CFenInfo::Load failed to load %s from the archives\n", pszPath);
    CFenRezFileLoader::FreeData(pData);
    return false;
  }
  bool bOk = Load(static_cast<const char*>(pData), nSize, pszBlockName);
  CFenRezFileLoader::FreeData(pData);
  return bOk;
}

bool CCharMap::Load(CFenRezFileLoader* pLoader, const char* pszName) {
  if (!pLoader || !pszName) return false;
  void* pData = nullptr;
  int nSize = -1;
  if (!pLoader->LoadFile(pszName, &pData, &nSize, nullptr, nullptr) || !pData) {
    CFenRezFileLoader::FreeData(pData);
    return false;
  }
  // The cast relies on LoadFile having replaced the -1 with the count read; left at -1, it would
  // turn into the largest size_t.
  bool bOk = LoadFromBuffer(pData, static_cast<size_t>(nSize));
  CFenRezFileLoader::FreeData(pData);
  return bOk;
}
