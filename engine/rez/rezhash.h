// Small fixed-size hash tables whose entries are embedded in the records they hold (archive
// directories, type nodes and items). Iteration runs by bucket and, within a bucket, from the entry
// inserted last, which the archive's set builders and wildcard loader depend on.
#pragma once

#include <memory>

#include "platform/win/windef.h"

class CRezHashTable;

class CRezHashEntry {
 public:
  CRezHashEntry() = default;
  virtual ~CRezHashEntry();
  CRezHashEntry(const CRezHashEntry&) = delete;
  CRezHashEntry& operator=(const CRezHashEntry&) = delete;

  // The bucket of this entry in a table of nBuckets buckets. By default the key is the name:
  // bucket = length of the name modulo the bucket count (0 for a missing name).
  virtual unsigned Hash(unsigned nBuckets) const;
  // The keys a table compares; a record keyed by name returns null from neither.
  virtual const char* GetHashName() const { return nullptr; }
  virtual DWORD GetHashCode() const { return 0; }

  CRezHashTable* GetTable() const { return m_pTable; }

 private:
  friend class CRezHashTable;
  CRezHashEntry* m_pNext = nullptr;
  CRezHashEntry* m_pPrev = nullptr;
  CRezHashTable* m_pTable = nullptr;
  unsigned m_nBucket = 0;
};

class CRezHashTable {
 public:
  CRezHashTable() = default;
  explicit CRezHashTable(unsigned nBuckets) { Init(nBuckets); }
  ~CRezHashTable();
  CRezHashTable(const CRezHashTable&) = delete;
  CRezHashTable& operator=(const CRezHashTable&) = delete;

  // Allocates n empty buckets (at least one). Entries still in the table are unlinked first.
  void Init(unsigned nBuckets);
  // Puts the entry at the head of its bucket; an entry already in a table is moved.
  void Insert(CRezHashEntry* pEntry);
  void Remove(CRezHashEntry* pEntry);
  CRezHashEntry* FindByName(const char* pszName, bool bIgnoreCase) const;
  CRezHashEntry* FindById(DWORD dwCode) const;
  CRezHashEntry* First() const;
  CRezHashEntry* Next(const CRezHashEntry* pEntry) const;
  // Unlinks every entry and frees the buckets; the records themselves belong to their owners.
  void FreeBuckets();

  unsigned GetBucketCount() const { return m_nBuckets; }
  bool IsEmpty() const { return First() == nullptr; }

 private:
  struct Bucket {
    CRezHashEntry* pHead = nullptr;
    CRezHashEntry* pTail = nullptr;
  };
  CRezHashEntry* FirstFrom(unsigned nBucket) const;

  unsigned m_nBuckets = 0;
  std::unique_ptr<Bucket[]> m_pBuckets;
};

// A record keyed by a type code: bucket = the code, unsigned, modulo the bucket count.
class CRezCodeHashEntry : public CRezHashEntry {
 public:
  unsigned Hash(unsigned nBuckets) const override;
};
