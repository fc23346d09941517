// Where the info reader and the character map fetch items through the archive file loader.
// Until the loader exists these report the item as missing.
#include "fencharmap.h"
#include "feninfo.h"
#include "fenlog.h"

bool CFenInfo::LoadThroughRez(CFenRezFileLoader* pRez, const char* pszPath, const char* pszBlockName) {
  (void)pszBlockName;
  if (m_pLog) m_pLog->Print("CFenInfo::Load no archive loader for %s (%p)\n", pszPath, static_cast<void*>(pRez));
  return false;
}

bool CCharMap::Load(CFenRezFileLoader* pLoader, const char* pszName) {
  (void)pLoader;
  (void)pszName;
  return false;
}
