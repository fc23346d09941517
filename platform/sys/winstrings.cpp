/*
 * Texts are found by a linear scan of one registered table, which is pointed to and not copied, so
 * it must outlive the lookups.
 */
#include "platform/sys/winstrings.h"

#include <cstring>

namespace {
const fenplat::StringResource* g_pTable = nullptr;
size_t g_nCount = 0;
}  // namespace

void fenplat::SetStringTable(const StringResource* pTable, size_t nCount) {
  g_pTable = pTable;
  g_nCount = pTable ? nCount : 0;
}

int LoadStringA(HINSTANCE, UINT uId, char* pszBuffer, int nMax) {
  if (!pszBuffer || nMax <= 0) return 0;
  pszBuffer[0] = 0;
  for (size_t i = 0; i < g_nCount; ++i) {
    // An entry with a null text is passed over, so a later one with the same id can still answer.
    if (g_pTable[i].uId != uId || !g_pTable[i].pszText) continue;
    size_t n = std::strlen(g_pTable[i].pszText);
    if (n > static_cast<size_t>(nMax - 1)) n = static_cast<size_t>(nMax - 1);
    std::memcpy(pszBuffer, g_pTable[i].pszText, n);
    pszBuffer[n] = 0;
    return static_cast<int>(n);
  }
  return 0;
}
