/*
 * Moves bytes between storage and callers that address data by a base plus an offset, and hands
 * back either the full length asked for or 0. Opening, seeking, reading, writing and flushing of
 * disk files run through WithRetry, so a failed call is repeated for as long as the owner wants.
 * The pool keeps its streams in two lists, and a pooled stream moves from the closed to the open
 * one when its first read or write opens its file. A memory stream skips all this and copies from
 * a block it borrows.
 */
#include "engine/rez/rezstream.h"

#include <sys/stat.h>

#include <cstring>

#include "engine/rez/rezmgr.h"

// The stream must be in no other list, because both links are overwritten.
void CRezStreamList::AddHead(CRezStream* pStream) {
  if (!pStream) return;
  pStream->m_pPrev = nullptr;
  pStream->m_pNext = m_pHead;
  if (m_pHead) m_pHead->m_pPrev = pStream;
  m_pHead = pStream;
  if (!m_pTail) m_pTail = pStream;
}

void CRezStreamList::Remove(CRezStream* pStream) {
  if (!pStream) return;
  // A stream without a predecessor is either the head or not in this list; the test against
  // m_pHead tells them apart, so removing an unlinked stream changes nothing.
  if (pStream->m_pPrev) {
    pStream->m_pPrev->m_pNext = pStream->m_pNext;
  } else if (m_pHead == pStream) {
    m_pHead = pStream->m_pNext;
  }
  if (pStream->m_pNext) {
    pStream->m_pNext->m_pPrev = pStream->m_pPrev;
  } else if (m_pTail == pStream) {
    m_pTail = pStream->m_pPrev;
  }
  pStream->m_pNext = pStream->m_pPrev = nullptr;
}

bool CRezStream::ShouldRetry() const { return m_pOwner && m_pOwner->ShouldRetry(); }

// Creating needs write access, so read-only with create gives null and the callers fail. "w+b"
// empties an existing file, while "r+b" needs one to exist.
const char* CRezStream::ModeFor(bool bReadOnly, bool bCreate) {
  if (bCreate) return bReadOnly ? nullptr : "w+b";
  return bReadOnly ? "rb" : "r+b";
}

// ---- one archive file ----

CRezStdioStream::~CRezStdioStream() {
  if (m_pFile) Close();
}

bool CRezStdioStream::Open(const char* pszName, bool bReadOnly, bool bCreate) {
  if (!pszName || m_pFile) return false;
  const char* pszMode = ModeFor(bReadOnly, bCreate);
  if (!pszMode) return false;
  if (!WithRetry([&] { return (m_pFile = fopen(pszName, pszMode)) != nullptr; })) return false;
  m_sName = pszName;
  m_bReadOnly = bReadOnly;
  m_nFilePos = -1;
  struct stat st;
  // The length is taken once here and later writes do not update it; a failed fstat leaves it 0.
  m_nLength = (fstat(fileno(m_pFile), &st) == 0 && st.st_size > 0) ? static_cast<uint64_t>(st.st_size) : 0;
  return true;
}

bool CRezStdioStream::Close() {
  if (!m_pFile) return false;
  FILE* pFile = m_pFile;
  bool bOk = WithRetry([&] { return fclose(pFile) == 0; });
  m_pFile = nullptr;
  m_sName.clear();
  m_nFilePos = -1;
  return bOk;
}

bool CRezStdioStream::Seek(uint64_t nPos) {
  // Reads that follow each other cost no seek: 100 bytes read at position 168 leave 268 cached,
  // and a read at base 168, offset 100 goes straight to fread.
  if (m_nFilePos >= 0 && static_cast<uint64_t>(m_nFilePos) == nPos) return true;
  ++m_nSeeks;
  if (!WithRetry([&] { return fseeko(m_pFile, static_cast<off_t>(nPos), SEEK_SET) == 0; })) {
    m_nFilePos = -1;
    return false;
  }
  m_nFilePos = static_cast<int64_t>(nPos);
  return true;
}

DWORD CRezStdioStream::Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) {
  if (!m_pFile || !pBuffer || dwLength == 0) return 0;
  // Widened before the addition, so that base plus offset cannot wrap at 32 bits.
  uint64_t nPos = static_cast<uint64_t>(dwBase) + dwOffset;
  bool bOk = WithRetry([&] {
    if (!Seek(nPos)) return false;
    if (fread(pBuffer, 1, dwLength, m_pFile) == dwLength) return true;
    clearerr(m_pFile);
    // A short read leaves the file at an unknown place. Forgetting the position makes the next try
    // seek again instead of trusting the cache.
    m_nFilePos = -1;
    return false;
  });
  if (!bOk) {
    m_nFilePos = -1;
    return 0;
  }
  m_nFilePos = static_cast<int64_t>(nPos + dwLength);
  return dwLength;
}

DWORD CRezStdioStream::Write(DWORD dwBase, DWORD dwOffset, DWORD dwLength, const void* pBuffer) {
  if (!m_pFile || !pBuffer || dwLength == 0 || m_bReadOnly) return 0;
  uint64_t nPos = static_cast<uint64_t>(dwBase) + dwOffset;
  // Forces a real fseeko even when the cached position matches, since stdio demands a positioning
  // call between reading and writing one file. The reset after the seek does the same for a read
  // that follows.
  m_nFilePos = -1;
  if (!Seek(nPos)) return 0;
  m_nFilePos = -1;
  bool bOk = WithRetry([&] { return fwrite(pBuffer, 1, dwLength, m_pFile) == dwLength; });
  return bOk ? dwLength : 0;
}

bool CRezStdioStream::Flush() {
  if (!m_pFile) return false;
  return WithRetry([&] { return fflush(m_pFile) == 0; });
}

bool CRezStdioStream::Check() {
  if (!m_pFile) return false;
  if (ftello(m_pFile) >= 0) return true;
  // Copied first because Close clears m_sName. The file is reopened without create, which would
  // empty it.
  std::string sName = m_sName;
  bool bReadOnly = m_bReadOnly;
  Close();
  return Open(sName.c_str(), bReadOnly, false);
}

// ---- the pool of a mounted tree ----

CRezStreamPool::~CRezStreamPool() {
  // Closing moves the open streams into the closed list, so the loop below reaches all of them.
  // Each is unlinked before its deletion, as the list would otherwise keep a dangling head.
  Close();
  while (CRezStream* p = m_Closed.GetHead()) {
    m_Closed.Remove(p);
    delete p;
  }
}

// Touches no file; it just stores the mode that OpenFile uses later.
bool CRezStreamPool::Open(const char*, bool bReadOnly, bool bCreate) {
  m_bReadOnly = bReadOnly;
  m_bCreate = bCreate;
  return true;
}

bool CRezStreamPool::Close() {
  while (CRezStream* p = m_Open.GetHead()) CloseFile(static_cast<CRezPooledStream*>(p));
  return true;
}

CRezPooledStream* CRezStreamPool::AddFile(const std::string& sPath) {
  auto* pStream = new CRezPooledStream(this, sPath);
  m_Closed.AddHead(pStream);
  return pStream;
}

bool CRezStreamPool::OpenFile(CRezPooledStream* pStream) {
  // With a limit of 3, the fourth file still opens beside the others, and the fifth first closes
  // the tail. The order is that of opening: reading from a stream does not move it forward.
  if (m_nOpen > m_nOpenLimit) {
    if (CRezStream* pOldest = m_Open.GetTail()) CloseFile(static_cast<CRezPooledStream*>(pOldest));
  }
  const char* pszMode = ModeFor(m_bReadOnly, m_bCreate);
  if (!pszMode) return false;
  FILE* pFile = nullptr;
  // On failure the stream stays in the closed list, so a later read can try again.
  if (!WithRetry([&] { return (pFile = fopen(pStream->m_sPath.c_str(), pszMode)) != nullptr; })) return false;
  pStream->m_pFile = pFile;
  m_Closed.Remove(pStream);
  m_Open.AddHead(pStream);
  ++m_nOpen;
  return true;
}

void CRezStreamPool::CloseFile(CRezPooledStream* pStream) {
  if (!pStream->m_pFile) return;
  FILE* pFile = pStream->m_pFile;
  WithRetry([&] { return fclose(pFile) == 0; });
  pStream->m_pFile = nullptr;
  --m_nOpen;
  m_Open.Remove(pStream);
  m_Closed.AddHead(pStream);
}

// ---- one file of a mounted tree ----

CRezPooledStream::CRezPooledStream(CRezStreamPool* pPool, std::string sPath)
    : CRezStream(pPool->GetOwner()), m_sPath(std::move(sPath)), m_pPool(pPool) {}

CRezPooledStream::~CRezPooledStream() {
  if (m_pFile) m_pPool->CloseFile(this);
}

// No position is cached here, so each read and write seeks, which also covers switches between the
// two.
bool CRezPooledStream::Seek(uint64_t nPos) {
  return WithRetry([&] { return fseeko(m_pFile, static_cast<off_t>(nPos), SEEK_SET) == 0; });
}

DWORD CRezPooledStream::Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) {
  if (!pBuffer || dwLength == 0) return 0;
  if (!m_pFile && !m_pPool->OpenFile(this)) return 0;
  uint64_t nPos = static_cast<uint64_t>(dwBase) + dwOffset;
  bool bOk = WithRetry([&] {
    if (!Seek(nPos)) return false;
    if (fread(pBuffer, 1, dwLength, m_pFile) == dwLength) return true;
    clearerr(m_pFile);
    return false;
  });
  return bOk ? dwLength : 0;
}

DWORD CRezPooledStream::Write(DWORD dwBase, DWORD dwOffset, DWORD dwLength, const void* pBuffer) {
  if (!pBuffer || dwLength == 0) return 0;
  if (!m_pFile && !m_pPool->OpenFile(this)) return 0;
  uint64_t nPos = static_cast<uint64_t>(dwBase) + dwOffset;
  // The seek belongs to the retried call, so that another try starts at the same position and not
  // behind a partial write.
  bool bOk = WithRetry([&] { return Seek(nPos) && fwrite(pBuffer, 1, dwLength, m_pFile) == dwLength; });
  return bOk ? dwLength : 0;
}

bool CRezPooledStream::Flush() {
  // A closed file has nothing buffered, which counts as success.
  if (!m_pFile) return true;
  return WithRetry([&] { return fflush(m_pFile) == 0; });
}

// ---- an image in memory ----

bool CRezMemStream::SetBlock(const void* pBlock, size_t nLength) {
  m_pBlock = static_cast<const BYTE*>(pBlock);
  m_nLength = pBlock ? nLength : 0;
  return m_pBlock != nullptr;
}

bool CRezMemStream::Close() {
  m_pBlock = nullptr;
  m_nLength = 0;
  return true;
}

DWORD CRezMemStream::Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) {
  if (!m_pBlock || !pBuffer || dwLength == 0) return 0;
  uint64_t nPos = static_cast<uint64_t>(dwBase) + dwOffset;
  // The first test keeps the subtraction from wrapping. With 100 bytes held, 20 bytes at 90 exceed
  // the 10 left and give 0, not a partial copy.
  if (nPos > m_nLength || dwLength > m_nLength - nPos) return 0;
  memcpy(pBuffer, m_pBlock + nPos, dwLength);
  return dwLength;
}
