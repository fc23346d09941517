// Fuzz target: the character map and the recolour tables. The input is read as a character map
// and as an info file of [recolor] sections; every table made is applied to a surface.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/kiln/recolor.h"
#include "engine/util/fencharmap.h"
#include "engine/util/feninfo.h"
#include "fuzz/imagefuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  if (nSize > 65536) return 0;
  static CCharMap map;
  map.Reset();
  map.LoadFromBuffer(pData, nSize);
  unsigned sum = 0;
  for (unsigned c : {0u, 0x41u, 0xC4u, 0xFFFFu, 0x10041u}) sum += map.Map(c);
  asm volatile("" : : "r"(sum));

  CFenInfo info;
  info.Load(reinterpret_cast<const char*>(pData), static_cast<int>(nSize), nullptr);
  CRecolorTables tables;
  tables.LoadFromInfo(&info);
  CFenInfoType* pType = info.FindType("recolor");
  if (!pType) return 0;
  CDDrawMgr* pMgr = FuzzDisplay(32);
  static CDirSurf* pSurf = nullptr;
  if (!pSurf) pSurf = pMgr->CreateSurface(16, 4, 0, 0, 0);
  int nEntries = 0;
  for (CFenInfoSection* s = pType->GetFirstInstance(); s && nEntries < 64; s = s->GetNext(), ++nEntries) {
    const char* pszName = s->GetString("name", nullptr);
    CRecolorEntry* pEntry = pszName ? tables.FindEntry(pszName) : nullptr;
    if (!pEntry) continue;
    // A chain ends: every table in it is one the tables made.
    int nLinks = 0;
    for (CRecolorTable* t = pEntry->m_pTable; t; t = t->m_pNext)
      if (++nLinks > tables.GetTableCount()) abort();
    if (pSurf && pEntry->m_pTable) pSurf->Recolor(pEntry->m_pTable);
  }
  return 0;
}
