// Archives built into the program as resources.
#include "engine/rez/rezmgr.h"
#include "platform/win/winres.h"

bool CRezMgr::FindBuiltIn(HMODULE hModule, const char* pszName, const char* pszType, const void*& pBlock,
                          DWORD& dwSize) {
  // A null module is the program itself in the resource table.
  if (!pszName) return false;
  HRSRC hRes = FindResourceA(hModule, pszName, pszType ? pszType : "REZFILE");
  if (!hRes) return false;
  dwSize = SizeofResource(hModule, hRes);
  if (dwSize == 0) return false;
  HGLOBAL hData = LoadResource(hModule, hRes);
  if (!hData) return false;
  pBlock = LockResource(hData);
  return pBlock != nullptr;
}
