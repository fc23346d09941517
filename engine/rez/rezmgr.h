// The archive manager: every archive file, built-in archive image and mounted directory tree of
// the program shown as one read-only tree of directories and items, found by path and type code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/rez/rezhash.h"
#include "engine/rez/rezstream.h"
#include "platform/win/windef.h"

class CRezMgr;
class CRezDir;
class CRezType;

// The type code of an extension of one to four characters, first character in the highest byte
// used ("PNG" is 0x504E47); 0 for a null or empty text and for longer extensions.
DWORD RezExtToType(const char* pszExt);
// Writes the extension of a code into a buffer of at least 5 bytes (empty for 0).
char* RezTypeToExt(DWORD dwType, char* pszBuffer);

class CRezItem : public CRezHashEntry {
 public:
  const char* GetHashName() const override { return m_sName.c_str(); }

  // The whole data, read on the first call and kept until Unload; null for an empty item or a
  // short read.
  BYTE* Load();
  bool Unload();
  // Copies up to length bytes from the read position (a position of -1 keeps the current one)
  // and advances it; returns the count.
  DWORD Read(void* pBuffer, DWORD dwLength, int64_t nPosition = -1);
  DWORD GetType() const;

  const char* GetName() const { return m_sName.c_str(); }
  DWORD GetSize() const { return m_dwSize; }
  DWORD GetTime() const { return m_dwTime; }
  DWORD GetDataOffset() const { return m_dwOffset; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezType* GetTypeNode() const { return m_pType; }
  CRezStream* GetStream() const { return m_pStream; }
  bool IsLoaded() const { return m_pData != nullptr; }

 private:
  friend class CRezMgr;
  void Clear();

  std::string m_sName;
  CRezType* m_pType = nullptr;
  DWORD m_dwTime = 0;
  DWORD m_dwSize = 0;
  DWORD m_dwOffset = 0;
  CRezDir* m_pDir = nullptr;
  DWORD m_dwPos = 0;
  CRezStream* m_pStream = nullptr;
  std::unique_ptr<BYTE[]> m_pData;
};

class CRezType : public CRezCodeHashEntry {
 public:
  CRezType(DWORD dwType, CRezDir* pDir);
  DWORD GetHashCode() const override { return m_dwType; }

  DWORD GetType() const { return m_dwType; }
  CRezDir* GetDir() const { return m_pDir; }
  CRezItem* FindItem(const char* pszName) const;

 private:
  friend class CRezMgr;
  friend class CRezDir;
  DWORD m_dwType;
  CRezHashTable m_Items;
  CRezDir* m_pDir;
};

class CRezDir : public CRezHashEntry {
 public:
  CRezDir(CRezMgr* pMgr, CRezDir* pParent, std::string sName, DWORD dwOffset, DWORD dwSize, DWORD dwTime);
  ~CRezDir() override;
  const char* GetHashName() const override { return m_sName.c_str(); }

  // Characters that belong to names; every other byte separates the names of a path.
  static bool IsNameChar(unsigned char c);

  CRezDir* GetDirByPath(const char* pszPath);
  CRezItem* GetItemByPath(const char* pszPath, DWORD dwType);
  CRezItem* GetItemByFileName(const char* pszPath);
  CRezDir* FindSubDir(const char* pszName) const;
  CRezItem* FindItem(const char* pszName, DWORD dwType) const;
  CRezType* FindType(DWORD dwType) const;

  // Iteration in table order; each returns null at the end.
  CRezDir* GetFirstSubDir() const;
  CRezDir* GetNextSubDir(const CRezDir* pDir) const;
  CRezType* GetFirstType() const;
  CRezType* GetNextType(const CRezType* pType) const;
  CRezItem* GetFirstItem(const CRezType* pType) const;
  CRezItem* GetNextItem(const CRezItem* pItem) const;

  const char* GetName() const { return m_sName.c_str(); }
  CRezDir* GetParent() const { return m_pParent; }
  DWORD GetTime() const { return m_dwTime; }

 private:
  friend class CRezMgr;
  // Splits a path into the directory that holds its last part and that part; null when the
  // path is too long or a directory is missing.
  CRezDir* WalkToLast(const char* pszPath, std::string& sLast);

  std::string m_sName;
  DWORD m_dwOffset;
  DWORD m_dwSize;
  DWORD m_dwTime;
  CRezMgr* m_pMgr;
  CRezDir* m_pParent;
  CRezHashTable m_SubDirs;
  CRezHashTable m_Types;
};

class CRezMgr {
 public:
  CRezMgr();
  virtual ~CRezMgr();
  CRezMgr(const CRezMgr&) = delete;
  CRezMgr& operator=(const CRezMgr&) = delete;

  // Hooks of the manager's interface; nothing calls the first two.
  virtual bool Hook1(void*) { return false; }
  virtual void Hook2(void*) {}
  // Asked by the streams after a failed file call: true makes them try again.
  virtual bool ShouldRetry() { return false; }

  bool Open(const char* pszPath, bool bReadOnly = true, bool bCreate = false);
  // An archive image in memory; the block must stay valid while the archive is open.
  bool OpenMemory(const void* pBlock, size_t nSize);
  bool OpenResource(HMODULE hModule, const char* pszName, const char* pszType = nullptr);
  bool OpenAdditional(const char* pszPath, bool bOverride);
  bool OpenAdditionalMemory(const void* pBlock, size_t nSize, bool bOverride);
  bool OpenAdditionalResource(HMODULE hModule, const char* pszName, bool bOverride,
                              const char* pszType = nullptr);
  bool Close();

  bool IsOpen() const { return m_bOpen; }
  CRezDir* GetRootDir() const { return m_pRoot.get(); }
  CRezDir* GetDirByPath(const char* pszPath) const;
  CRezItem* GetItemByPath(const char* pszPath, DWORD dwType) const;
  CRezItem* GetItemByFileName(const char* pszPath) const;

  // Values of the main archive's header, raised by later archives and mounted names.
  DWORD GetVersion() const { return m_dwVersion; }
  DWORD GetRootOffset() const { return m_dwRootOffset; }
  DWORD GetRootSize() const { return m_dwRootSize; }
  DWORD GetNextWriteOffset() const { return m_dwNextWrite; }
  DWORD GetArchiveTime() const { return m_dwArchiveTime; }
  DWORD GetMaxKeys() const { return m_dwMaxKeys; }
  DWORD GetMaxDirName() const { return m_dwMaxDirName; }
  DWORD GetMaxItemName() const { return m_dwMaxItemName; }
  DWORD GetMaxDesc() const { return m_dwMaxDesc; }
  BYTE GetFlags() const { return m_byFlags; }
  const char* GetUserTitle() const { return m_szUserTitle; }
  const char* GetPath() const { return m_sPath.c_str(); }

  static constexpr int kHeaderSize = 168;
  static constexpr int kOpenFileLimit = 3;
  static constexpr unsigned kDirBuckets = 5;
  static constexpr unsigned kTypeBuckets = 9;
  static constexpr unsigned kItemBuckets = 19;
  // Limits on untrusted archives: how deep directories nest and how large one block may be.
  static constexpr int kMaxTreeDepth = 128;
  static constexpr DWORD kMaxBlockSize = 64u << 20;

 private:
  friend class CRezDir;
  struct Header;
  struct TreeRead;

  bool OpenDirectory(const char* pszPath);
  bool OpenMain(CRezStream* pStream);
  bool AddArchive(CRezStream* pStream, bool bOverride);
  // The data and size of a built-in resource (type "REZFILE" when none is given).
  static bool FindBuiltIn(HMODULE hModule, const char* pszName, const char* pszType, const void*& pBlock,
                          DWORD& dwSize);
  bool ReadHeader(CRezStream* pStream, Header& h);
  bool ReadTree(CRezDir* pDir, TreeRead& read, DWORD dwOffset, DWORD dwSize, int nDepth);
  bool ReadDirectory(CRezDir* pDir, TreeRead& read, DWORD dwOffset, DWORD dwSize);
  struct MountPass;
  bool MountDirectory(CRezDir* pDir, CRezStreamPool* pPool, const std::string& sDiskPath, bool bOverride);
  bool MountFolder(CRezDir* pDir, MountPass& pass, const std::string& sDiskPath, int nDepth);
  CRezDir* FindOrAddSubDir(CRezDir* pDir, const char* pszName, DWORD dwOffset, DWORD dwSize, DWORD dwTime);
  // Adds an item unless one of that name and type exists; with override the old one goes.
  void AddItem(CRezDir* pDir, DWORD dwType, const char* pszName, DWORD dwOffset, DWORD dwSize, DWORD dwTime,
               CRezStream* pStream, bool bOverride);
  CRezItem* AllocItem();
  void FreeItem(CRezItem* pItem);
  void FreeDir(CRezDir* pDir);
  CRezStream* Track(std::unique_ptr<CRezStream> pStream);

  CRezStreamList m_Streams;
  CRezStream* m_pMainStream = nullptr;
  std::unique_ptr<CRezDir> m_pRoot;
  bool m_bOpen = false;
  bool m_bReadOnly = true;
  DWORD m_dwVersion = 0;
  DWORD m_dwRootOffset = 0;
  DWORD m_dwRootSize = 0;
  DWORD m_dwRootTime = 0;
  DWORD m_dwNextWrite = 0;
  DWORD m_dwArchiveTime = 0;
  DWORD m_dwMaxKeys = 0;
  DWORD m_dwMaxDirName = 0;
  DWORD m_dwMaxItemName = 0;
  DWORD m_dwMaxDesc = 0;
  BYTE m_byFlags = 0;
  char m_szUserTitle[61] = {};
  std::string m_sPath;
  std::vector<std::unique_ptr<CRezItem[]>> m_ItemBlocks;
  CRezHashTable m_FreeItems{1};
};
