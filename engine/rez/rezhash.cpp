/*
 * Keeps records in doubly linked bucket chains that run through the records themselves. Each
 * linked entry remembers its table and bucket number, and removal and iteration work from these
 * instead of hashing again. A look-up repeats the formula of the matching Hash method, so the two
 * must change together, and a linked record must keep its name length or code to stay findable.
 */
#include "engine/rez/rezhash.h"

#include <strings.h>

#include <cstring>

// Unlinking here means a deleted record leaves no stale pointer in its neighbours. Remove calls no
// virtual method, which matters because the derived part is already gone.
CRezHashEntry::~CRezHashEntry() {
  if (m_pTable) m_pTable->Remove(this);
}

unsigned CRezHashEntry::Hash(unsigned nBuckets) const {
  const char* pszName = GetHashName();
  if (!pszName || nBuckets == 0) return 0;
  return static_cast<unsigned>(strlen(pszName) % nBuckets);
}

unsigned CRezCodeHashEntry::Hash(unsigned nBuckets) const {
  if (nBuckets == 0) return 0;
  return static_cast<unsigned>(GetHashCode() % nBuckets);
}

CRezHashTable::~CRezHashTable() { FreeBuckets(); }

void CRezHashTable::Init(unsigned nBuckets) {
  FreeBuckets();
  m_nBuckets = nBuckets ? nBuckets : 1;
  m_pBuckets = std::make_unique<Bucket[]>(m_nBuckets);
}

void CRezHashTable::Insert(CRezHashEntry* pEntry) {
  if (!pEntry) return;
  if (!m_pBuckets) Init(1);
  // An entry has one pair of links and so can be in one table at a time; moving it starts with
  // leaving the old one.
  if (pEntry->m_pTable) pEntry->m_pTable->Remove(pEntry);
  unsigned nBucket = pEntry->Hash(m_nBuckets);
  // Hash can be overridden, so a result outside the table falls back to bucket 0.
  if (nBucket >= m_nBuckets) nBucket = 0;
  Bucket& b = m_pBuckets[nBucket];
  pEntry->m_pTable = this;
  pEntry->m_nBucket = nBucket;
  pEntry->m_pPrev = nullptr;
  pEntry->m_pNext = b.pHead;
  if (b.pHead) b.pHead->m_pPrev = pEntry;
  b.pHead = pEntry;
  if (!b.pTail) b.pTail = pEntry;
}

void CRezHashTable::Remove(CRezHashEntry* pEntry) {
  if (!pEntry || pEntry->m_pTable != this) return;
  Bucket& b = m_pBuckets[pEntry->m_nBucket];
  if (pEntry->m_pPrev)
    pEntry->m_pPrev->m_pNext = pEntry->m_pNext;
  else
    b.pHead = pEntry->m_pNext;
  if (pEntry->m_pNext)
    pEntry->m_pNext->m_pPrev = pEntry->m_pPrev;
  else
    b.pTail = pEntry->m_pPrev;
  pEntry->m_pNext = pEntry->m_pPrev = nullptr;
  pEntry->m_pTable = nullptr;
}

CRezHashEntry* CRezHashTable::FindByName(const char* pszName, bool bIgnoreCase) const {
  if (!pszName || !m_pBuckets) return nullptr;
  // Hashing by length puts names that differ only in case in the same bucket: "Game" and "GAME"
  // both give 4 modulo the bucket count.
  unsigned nBucket = static_cast<unsigned>(strlen(pszName) % m_nBuckets);
  for (CRezHashEntry* p = m_pBuckets[nBucket].pHead; p; p = p->m_pNext) {
    const char* pszKey = p->GetHashName();
    if (!pszKey) continue;
    if (bIgnoreCase ? strcasecmp(pszKey, pszName) == 0 : strcmp(pszKey, pszName) == 0) return p;
  }
  return nullptr;
}

CRezHashEntry* CRezHashTable::FindById(DWORD dwCode) const {
  if (!m_pBuckets) return nullptr;
  for (CRezHashEntry* p = m_pBuckets[dwCode % m_nBuckets].pHead; p; p = p->m_pNext) {
    if (p->GetHashCode() == dwCode) return p;
  }
  return nullptr;
}

CRezHashEntry* CRezHashTable::FirstFrom(unsigned nBucket) const {
  for (; m_pBuckets && nBucket < m_nBuckets; ++nBucket) {
    if (m_pBuckets[nBucket].pHead) return m_pBuckets[nBucket].pHead;
  }
  return nullptr;
}

CRezHashEntry* CRezHashTable::First() const { return FirstFrom(0); }

// Needs the entry still linked here, so a loop that deletes or moves records must fetch the next
// one beforehand.
CRezHashEntry* CRezHashTable::Next(const CRezHashEntry* pEntry) const {
  if (!pEntry || pEntry->m_pTable != this) return nullptr;
  if (pEntry->m_pNext) return pEntry->m_pNext;
  return FirstFrom(pEntry->m_nBucket + 1);
}

void CRezHashTable::FreeBuckets() {
  // Remove advances pHead, which is what ends the inner loop.
  for (unsigned i = 0; m_pBuckets && i < m_nBuckets; ++i) {
    while (CRezHashEntry* p = m_pBuckets[i].pHead) Remove(p);
  }
  m_pBuckets.reset();
  m_nBuckets = 0;
}
