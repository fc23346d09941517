// Loading [recolor] sections into tables and chains.
#include "engine/kiln/recolor.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/util/feninfo.h"
#include "engine/util/fenutil.h"

CRecolorTables g_RecolorTables;

namespace {

// Three integers of a key (missing ones read as 0), each clamped.
void ReadTriple(const CFenInfoSection* s, const char* pszKey, int nLow, int nHigh, int out[3]) {
  const char* psz = s->GetString(pszKey, "");
  int nPos = 0;
  for (int c = 0; c < 3; ++c) out[c] = std::clamp(NextTokenInt(psz, nPos), nLow, nHigh);
}

}  // namespace

// Tables are held by pointer, so the addresses given to entries and chains stay good while the
// vector grows. A failed allocation gives null instead of throwing.
CRecolorTable* CRecolorTables::NewTable() {
  auto p = std::unique_ptr<CRecolorTable>(new (std::nothrow) CRecolorTable);
  if (!p) return nullptr;
  m_tables.push_back(std::move(p));
  return m_tables.back().get();
}

// Works in two passes: the first makes the single tables, the second builds the "multi" chains
// from them. A chain can therefore name a table whose section comes later in the info file.
bool CRecolorTables::LoadFromInfo(const CFenInfo* pInfo) {
  if (m_bLoaded) return true;
  // Set before the lookup, so a null info or one without the type also counts as loaded. Another
  // info is read only after Free.
  m_bLoaded = true;
  CFenInfoType* pType = pInfo ? pInfo->FindType("recolor") : nullptr;
  if (!pType) return true;

  for (CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext()) {
    const char* pszName = s->GetString("name", nullptr);
    const char* pszType = s->GetString("type", nullptr);
    if (!pszName || !pszType) continue;
    const bool bLinear = strcasecmp(pszType, "rangemap_linear") == 0;
    const bool bRaw = strcasecmp(pszType, "rangemap_raw") == 0;
    const bool bSelect = strcasecmp(pszType, "rgbselect") == 0;
    // A "multi" section drops out here as well and waits for the second pass.
    if (!bLinear && !bRaw && !bSelect) continue;
    CRecolorTable* t = NewTable();
    // Out of memory ends the loading, but the entries made so far stay usable.
    if (!t) return true;
    if (bSelect) {
      int sel[3], col[3], add[3];
      ReadTriple(s, "select", 0, 63, sel);
      ReadTriple(s, "color", 0, 255, col);
      ReadTriple(s, "add", -255, 255, add);
      t->m_nKind = kRecolorSelect;
      for (int c = 0; c < 3; ++c) {
        t->m_anSelect[c] = sel[c];
        t->m_abColor[c] = static_cast<BYTE>(col[c]);
        t->m_anAdd[c] = static_cast<SHORT>(add[c]);
      }
      // Without a divisor key the three select values are summed: 1, 2 and 1 give 4.
      int nDivisor = sel[0] + sel[1] + sel[2];
      if (s->FindKey("divisor")) {
        const char* psz = s->GetString("divisor", "");
        int nPos = 0;
        nDivisor = NextTokenInt(psz, nPos);
      }
      // The lower bound keeps the divisor from being zero: select values of 0, 0 and 0 give 1.
      t->m_wDivisor = static_cast<WORD>(std::clamp(nDivisor, 1, 65535));
    } else {
      int lo[3], hi[3];
      ReadTriple(s, "fromlow", 0, 255, lo);
      ReadTriple(s, "fromhigh", 0, 255, hi);
      t->m_nKind = kRecolorRangeMap;
      for (int c = 0; c < 3; ++c) t->m_abLow[c] = static_cast<BYTE>(lo[c]), t->m_abHigh[c] = static_cast<BYTE>(hi[c]);
      if (bLinear) {
        // Either end may come first: the range is the span between them.
        for (int c = 0; c < 3; ++c)
          if (lo[c] > hi[c]) std::swap(t->m_abLow[c], t->m_abHigh[c]);
        int to0[3], to1[3];
        ReadTriple(s, "tolow", INT32_MIN, INT32_MAX, to0);
        ReadTriple(s, "tohigh", INT32_MIN, INT32_MAX, to1);
        for (int c = 0; c < 3; ++c) {
          const int a = std::min(lo[c], hi[c]), b = std::max(lo[c], hi[c]);
          // The target ends are masked to a byte, not clamped: 256 becomes 0 and -1 becomes 255.
          // Both source bounds are included, and equal bounds fill a single entry.
          for (int i = a; i <= b; ++i) t->m_abMap[c][i] = static_cast<BYTE>(MapRangeLinear(a, b, to0[c] & 0xFF, to1[c] & 0xFF, i));
        }
      } else {
        static const char* const kKeys[3] = {"red", "green", "blue"};
        for (int c = 0; c < 3; ++c) {
          const char* psz = s->GetString(kKeys[c], "");
          int nPos = 0;
          // The values fill the range in order, and missing ones read as 0. With bounds 10 and 12,
          // "5 300 7" sets entry 10 to 5, entry 11 to 255 after the clamp and entry 12 to 7.
          for (int i = lo[c]; i <= hi[c]; ++i) t->m_abMap[c][i] = static_cast<BYTE>(std::clamp(NextTokenInt(psz, nPos), 0, 255));
        }
      }
    }
    auto e = std::make_unique<CRecolorEntry>();
    e->m_sName = pszName;
    e->m_pTable = t;
    m_entries.push_back(std::move(e));
  }

  for (CFenInfoSection* s = pType->GetFirstInstance(); s; s = s->GetNext()) {
    const char* pszName = s->GetString("name", nullptr);
    const char* pszType = s->GetString("type", nullptr);
    if (!pszName || !pszType || strcasecmp(pszType, "multi") != 0) continue;
    CRecolorTable* pHead = nullptr;
    CRecolorTable* pTail = nullptr;
    for (CFenInfoPair* kv = s->GetFirstPair(); kv; kv = kv->m_pNext) {
      const char* pszKey = kv->GetKey();
      // Something must follow the word: "recolor1" counts, "recolor" alone does not. The links
      // follow the order of the keys in the section, not the numbers in their names.
      if (std::strlen(pszKey) <= 7 || strncasecmp(pszKey, "recolor", 7) != 0) continue;
      char szRef[256];
      CopyTrimmed(kv->GetValue(), static_cast<int>(std::strlen(kv->GetValue())), szRef, sizeof(szRef));
      CRecolorEntry* pRef = FindEntry(szRef);
      if (!pRef || !pRef->m_pTable) continue;
      // A chain links copies because the link is stored in the table itself; joining the originals
      // would alter the single entries and other chains using them. An earlier "multi" can be
      // named too and gives just its first table.
      CRecolorTable* pCopy = NewTable();
      if (!pCopy) return true;
      *pCopy = *pRef->m_pTable;
      // The copy starts a link of its own: it must not drag the source chain's tail along.
      pCopy->m_pNext = nullptr;
      (pTail ? pTail->m_pNext : pHead) = pCopy;
      pTail = pCopy;
    }
    // A chain in which no reference was found gets no entry.
    if (!pHead) continue;
    auto e = std::make_unique<CRecolorEntry>();
    e->m_sName = pszName;
    e->m_pTable = pHead;
    m_entries.push_back(std::move(e));
  }
  return true;
}

// Entries and tables handed out before are dead after this, so users must let go of them first.
// Clearing the flag lets LoadFromInfo read again.
void CRecolorTables::Free() {
  if (!m_bLoaded) return;
  m_entries.clear();
  m_tables.clear();
  m_bLoaded = false;
}

CRecolorEntry* CRecolorTables::FindEntry(const char* pszName) {
  if (!pszName) return nullptr;
  // The search runs in the order of loading, so the first of two entries with the same name wins.
  for (auto& e : m_entries)
    if (strcasecmp(e->m_sName.c_str(), pszName) == 0) return e.get();
  return nullptr;
}
