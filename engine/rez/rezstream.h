// The streams an archive manager reads its archives through: one stdio file, a pool of per-file
// streams for a mounted directory tree (opened on demand, few open at once), and a memory image.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/win/windef.h"

class CRezMgr;
class CRezStream;

// Intrusive list of streams; it neither allocates nor frees them.
class CRezStreamList {
 public:
  void AddHead(CRezStream* pStream);
  void Remove(CRezStream* pStream);
  CRezStream* GetHead() const { return m_pHead; }
  CRezStream* GetTail() const { return m_pTail; }

 private:
  CRezStream* m_pHead = nullptr;
  CRezStream* m_pTail = nullptr;
};

class CRezStream {
 public:
  explicit CRezStream(CRezMgr* pOwner) : m_pOwner(pOwner) {}
  virtual void Hook() {}
  virtual ~CRezStream() = default;
  CRezStream(const CRezStream&) = delete;
  CRezStream& operator=(const CRezStream&) = delete;

  // Reads length bytes at base + offset; returns the count read, 0 on failure or for length 0.
  virtual DWORD Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) = 0;
  virtual DWORD Write(DWORD dwBase, DWORD dwOffset, DWORD dwLength, const void* pBuffer) = 0;
  virtual bool Open(const char* pszName, bool bReadOnly, bool bCreate) = 0;
  virtual bool Close() = 0;
  virtual bool Flush() = 0;
  virtual bool Check() = 0;
  // The number of bytes the stream holds, as far as it is known (0 for a pool), so that the
  // reader can refuse offsets and sizes that point past the end before it allocates for them.
  virtual uint64_t GetLength() const { return 0; }

  CRezStream* GetNext() const { return m_pNext; }
  CRezMgr* GetOwner() const { return m_pOwner; }

 protected:
  // True while the owner asks for another try of a failed file call.
  bool ShouldRetry() const;
  // Runs a file call until it succeeds or the owner declines another try.
  template <class F>
  bool WithRetry(F fnCall) const {
    while (!fnCall()) {
      if (!ShouldRetry()) return false;
    }
    return true;
  }
  static const char* ModeFor(bool bReadOnly, bool bCreate);

 private:
  friend class CRezStreamList;
  CRezStream* m_pNext = nullptr;
  CRezStream* m_pPrev = nullptr;
  CRezMgr* m_pOwner;
};

class CRezStdioStream : public CRezStream {
 public:
  explicit CRezStdioStream(CRezMgr* pOwner) : CRezStream(pOwner) {}
  ~CRezStdioStream() override;

  DWORD Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) override;
  DWORD Write(DWORD dwBase, DWORD dwOffset, DWORD dwLength, const void* pBuffer) override;
  bool Open(const char* pszName, bool bReadOnly, bool bCreate) override;
  bool Close() override;
  bool Flush() override;
  bool Check() override;
  uint64_t GetLength() const override { return m_nLength; }

  // The cached file position (-1 unknown) and the number of seeks made, for inspection.
  int64_t GetFilePos() const { return m_nFilePos; }
  unsigned GetSeekCount() const { return m_nSeeks; }

 private:
  bool Seek(uint64_t nPos);

  FILE* m_pFile = nullptr;
  std::string m_sName;
  bool m_bReadOnly = true;
  int64_t m_nFilePos = -1;
  uint64_t m_nLength = 0;
  unsigned m_nSeeks = 0;
};

class CRezPooledStream;

// Owner of the file streams of one mounted directory tree. Opening a file first closes the one
// opened longest ago while more than the limit are open, so limit + 1 files can be open at once.
class CRezStreamPool : public CRezStream {
 public:
  CRezStreamPool(CRezMgr* pOwner, int nOpenLimit) : CRezStream(pOwner), m_nOpenLimit(nOpenLimit) {}
  ~CRezStreamPool() override;

  DWORD Read(DWORD, DWORD, DWORD, void*) override { return 0; }
  DWORD Write(DWORD, DWORD, DWORD, const void*) override { return 0; }
  bool Open(const char* pszName, bool bReadOnly, bool bCreate) override;
  bool Close() override;
  bool Flush() override { return true; }
  bool Check() override { return true; }

  // A new, closed stream for one file of the tree; the pool owns it.
  CRezPooledStream* AddFile(const std::string& sPath);
  int GetOpenCount() const { return m_nOpen; }

 private:
  friend class CRezPooledStream;
  bool OpenFile(CRezPooledStream* pStream);
  void CloseFile(CRezPooledStream* pStream);

  int m_nOpenLimit;
  int m_nOpen = 0;
  bool m_bReadOnly = true;
  bool m_bCreate = false;
  CRezStreamList m_Open;  // most recently opened first
  CRezStreamList m_Closed;
};

class CRezPooledStream : public CRezStream {
 public:
  CRezPooledStream(CRezStreamPool* pPool, std::string sPath);
  ~CRezPooledStream() override;

  DWORD Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) override;
  DWORD Write(DWORD dwBase, DWORD dwOffset, DWORD dwLength, const void* pBuffer) override;
  bool Open(const char*, bool, bool) override { return false; }
  bool Close() override { return false; }
  bool Flush() override;
  bool Check() override { return false; }

  bool IsOpen() const { return m_pFile != nullptr; }
  const std::string& GetPath() const { return m_sPath; }

 private:
  friend class CRezStreamPool;
  bool Seek(uint64_t nPos);

  std::string m_sPath;
  FILE* m_pFile = nullptr;
  CRezStreamPool* m_pPool;
};

// An archive image in memory. The block is used, not owned; reads beyond its length are refused.
class CRezMemStream : public CRezStream {
 public:
  explicit CRezMemStream(CRezMgr* pOwner) : CRezStream(pOwner) {}

  DWORD Read(DWORD dwBase, DWORD dwOffset, DWORD dwLength, void* pBuffer) override;
  DWORD Write(DWORD, DWORD, DWORD, const void*) override { return 0; }
  bool Open(const char*, bool, bool) override { return false; }
  bool Close() override;
  bool Flush() override { return true; }
  bool Check() override { return m_pBlock != nullptr; }
  uint64_t GetLength() const override { return m_nLength; }

  bool SetBlock(const void* pBlock, size_t nLength);

 private:
  const BYTE* m_pBlock = nullptr;
  size_t m_nLength = 0;
};
