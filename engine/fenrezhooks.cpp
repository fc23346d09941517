// Where the character map fetches items through the archive file loader.
// Until the loader exists this reports the item as missing.
#include "fencharmap.h"

bool CCharMap::Load(CFenRezFileLoader* pLoader, const char* pszName) {
  (void)pLoader;
  (void)pszName;
  return false;
}
