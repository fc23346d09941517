/*
 * Builds one directory tree from archives, memory blocks and disk folders, and owns the streams,
 * directories and item records behind it. Opening a main source creates the root; additional
 * sources are merged into that same tree, where the override flag decides whether an item of equal
 * name and type is replaced or kept. Archive blocks go through ReadTree and ReadDirectory, folders
 * through MountFolder, and both end in FindOrAddSubDir and AddItem. Item records come from a pool
 * and return to it, and an open manager must be closed before it takes another main source.
 */
#include "engine/rez/rezmgr.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <set>
#include <unordered_set>

#include "engine/util/fenlog.h"

namespace {

// Reads the lowest byte first whatever the machine's own order and alignment: bytes 01 02 00 00
// give 513.
DWORD GetU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

void UpperCase(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Length of the NUL-terminated text at p that must end before pEnd; -1 when it has no NUL there.
int64_t BoundedLength(const BYTE* p, const BYTE* pEnd) {
  if (p >= pEnd) return -1;
  const void* pNul = memchr(p, 0, static_cast<size_t>(pEnd - p));
  return pNul ? static_cast<const BYTE*>(pNul) - p : -1;
}

}  // namespace

// The raw header bytes, with fields picked out by offset. Several fields start at odd offsets such
// as 127, so they are assembled from bytes rather than laid out as members.
struct CRezMgr::Header {
  BYTE bytes[kHeaderSize];
  DWORD Field(int nOffset) const { return GetU32(bytes + nOffset); }
  bool BannerOk() const { return bytes[0] == 13 && bytes[63] == 10 && bytes[126] == 0x1A && Field(127) == 1; }
};

// One pass over the blocks of an archive. The blocks already read guard against blocks that name
// themselves or each other, which would otherwise recurse without end.
struct CRezMgr::TreeRead {
  CRezStream* pStream;
  bool bOverride;
  std::unordered_set<DWORD> visited;
};

CRezMgr::CRezMgr() = default;

// Close returns the items to the free list, so that list is emptied before the blocks holding the
// items are released.
CRezMgr::~CRezMgr() {
  Close();
  m_FreeItems.FreeBuckets();
  m_ItemBlocks.clear();
}

// The list takes over the stream and Close deletes it. A stream whose opening fails later also
// stays listed until then.
CRezStream* CRezMgr::Track(std::unique_ptr<CRezStream> pStream) {
  CRezStream* p = pStream.release();
  m_Streams.AddHead(p);
  return p;
}

// ---- opening ----

bool CRezMgr::Open(const char* pszPath, bool bReadOnly, bool bCreate) {
  // Only reading an existing source is supported, and a manager that is already open refuses.
  if (!pszPath || !bReadOnly || bCreate || m_bOpen) return false;
  m_bReadOnly = bReadOnly;
  m_sPath = pszPath;
  struct stat st;
  if (stat(pszPath, &st) == 0 && S_ISDIR(st.st_mode)) return OpenDirectory(pszPath);
  CRezStream* p = Track(std::make_unique<CRezStdioStream>(this));
  if (!p->Open(pszPath, true, false)) return false;
  return OpenMain(p);
}

bool CRezMgr::OpenDirectory(const char* pszPath) {
  auto* pPool = static_cast<CRezStreamPool*>(Track(std::make_unique<CRezStreamPool>(this, kOpenFileLimit)));
  pPool->Open(nullptr, true, false);
  // A folder has no directory block, so the root gets offset and size 0 and the current time.
  m_pRoot = std::make_unique<CRezDir>(this, nullptr, "", 0, 0, static_cast<DWORD>(time(nullptr)));
  m_pMainStream = pPool;
  m_bOpen = true;
  // Too deep a nesting is only logged: whatever was mounted stays usable and the open still
  // succeeds.
  if (!MountDirectory(m_pRoot.get(), pPool, pszPath, false)) {
    g_Log.Print("CRezMgr: %s nests too deep; the deepest folders are left out\n", pszPath);
  }
  return true;
}

bool CRezMgr::OpenMemory(const void* pBlock, size_t nSize) {
  if (!pBlock || m_bOpen) return false;
  m_sPath.clear();
  auto pMem = std::make_unique<CRezMemStream>(this);
  pMem->SetBlock(pBlock, nSize);
  return OpenMain(Track(std::move(pMem)));
}

bool CRezMgr::OpenResource(HMODULE hModule, const char* pszName, const char* pszType) {
  const void* pBlock = nullptr;
  DWORD dwSize = 0;
  if (!FindBuiltIn(hModule, pszName, pszType, pBlock, dwSize)) return false;
  return OpenMemory(pBlock, dwSize);
}

bool CRezMgr::ReadHeader(CRezStream* pStream, Header& h) {
  return pStream->Read(0, 0, kHeaderSize, h.bytes) == static_cast<DWORD>(kHeaderSize);
}

bool CRezMgr::OpenMain(CRezStream* pStream) {
  Header h;
  // Nothing in the manager's fields changes until the header is complete and its banner fits.
  if (!ReadHeader(pStream, h) || !h.BannerOk()) return false;
  m_dwVersion = h.Field(127);
  m_dwRootOffset = h.Field(131);
  m_dwRootSize = h.Field(135);
  m_dwRootTime = h.Field(139);
  m_dwNextWrite = h.Field(143);
  m_dwArchiveTime = h.Field(147);
  m_dwMaxKeys = h.Field(151);
  m_dwMaxDirName = h.Field(155);
  m_dwMaxItemName = h.Field(159);
  m_dwMaxDesc = h.Field(163);
  m_byFlags = h.bytes[167];
  // The title takes bytes 64 to 123 and need not end in a NUL, so one is added before strlen
  // measures it. The loop then cuts the padding spaces from the end.
  memcpy(m_szUserTitle, h.bytes + 64, 60);
  m_szUserTitle[60] = 0;
  for (int i = static_cast<int>(strlen(m_szUserTitle)) - 1; i >= 0 && m_szUserTitle[i] == ' '; --i) {
    m_szUserTitle[i] = 0;
  }
  m_pRoot = std::make_unique<CRezDir>(this, nullptr, "", m_dwRootOffset, m_dwRootSize, m_dwRootTime);
  // Without override, the first of two equal items within the main archive is the one kept.
  TreeRead read{pStream, false, {}};
  if (!ReadTree(m_pRoot.get(), read, m_dwRootOffset, m_dwRootSize, 0)) {
    // A main archive that cannot be read whole is not used at all, so that a fallback can be tried.
    g_Log.Print("CRezMgr: damaged archive %s\n", m_sPath.c_str());
    // FreeDir empties the root but does not delete it; the reset does that.
    FreeDir(m_pRoot.get());
    m_pRoot.reset();
    return false;
  }
  // Set only once the whole tree is read, so a failed archive does not count as open.
  m_pMainStream = pStream;
  m_bOpen = true;
  return true;
}

bool CRezMgr::OpenAdditional(const char* pszPath, bool bOverride) {
  // Merging needs the root that a main source created.
  if (!m_bOpen || !pszPath) return false;
  m_byFlags = 0;
  m_sPath = pszPath;
  struct stat st;
  if (stat(pszPath, &st) == 0 && S_ISDIR(st.st_mode)) {
    auto* pPool = static_cast<CRezStreamPool*>(Track(std::make_unique<CRezStreamPool>(this, kOpenFileLimit)));
    pPool->Open(nullptr, true, false);
    return MountDirectory(m_pRoot.get(), pPool, pszPath, bOverride);
  }
  CRezStream* p = Track(std::make_unique<CRezStdioStream>(this));
  if (!p->Open(pszPath, true, false)) return false;
  return AddArchive(p, bOverride);
}

bool CRezMgr::OpenAdditionalMemory(const void* pBlock, size_t nSize, bool bOverride) {
  if (!m_bOpen || !pBlock) return false;
  m_byFlags = 0;
  m_sPath.clear();
  auto pMem = std::make_unique<CRezMemStream>(this);
  pMem->SetBlock(pBlock, nSize);
  return AddArchive(Track(std::move(pMem)), bOverride);
}

bool CRezMgr::OpenAdditionalResource(HMODULE hModule, const char* pszName, bool bOverride,
                                     const char* pszType) {
  const void* pBlock = nullptr;
  DWORD dwSize = 0;
  if (!m_bOpen || !FindBuiltIn(hModule, pszName, pszType, pBlock, dwSize)) return false;
  return OpenAdditionalMemory(pBlock, dwSize, bOverride);
}

bool CRezMgr::AddArchive(CRezStream* pStream, bool bOverride) {
  Header h;
  if (!ReadHeader(pStream, h)) return false;
  // The limits only grow, so they cover the longest entries of all archives merged so far.
  m_dwMaxKeys = std::max(m_dwMaxKeys, h.Field(151));
  m_dwMaxDirName = std::max(m_dwMaxDirName, h.Field(155));
  m_dwMaxItemName = std::max(m_dwMaxItemName, h.Field(159));
  m_dwMaxDesc = std::max(m_dwMaxDesc, h.Field(163));
  TreeRead read{pStream, bOverride, {}};
  // There is no rollback: items merged before a damaged block stay in the tree when this returns
  // false.
  return ReadTree(m_pRoot.get(), read, h.Field(131), h.Field(135), 0);
}

// ---- reading the blocks of an archive ----

bool CRezMgr::ReadTree(CRezDir* pDir, TreeRead& read, DWORD dwOffset, DWORD dwSize, int nDepth) {
  if (dwSize == 0) return true;
  // Blocks are recognised by their offset, and the set starts empty for each archive because
  // offsets mean nothing across streams.
  if (nDepth > kMaxTreeDepth || !read.visited.insert(dwOffset).second) {
    g_Log.Print("CRezMgr: directory block at %u nests too deep or is named twice\n", dwOffset);
    return false;
  }
  // Subdirectories from earlier sources still hold offsets into other streams. Zeroing them first
  // leaves a nonzero offset only on those this block names, so the loop below does not read
  // foreign offsets from this stream.
  for (CRezDir* p = pDir->GetFirstSubDir(); p; p = pDir->GetNextSubDir(p)) p->m_dwOffset = 0;
  if (!ReadDirectory(pDir, read, dwOffset, dwSize)) return false;
  for (CRezDir* p = pDir->GetFirstSubDir(); p; p = pDir->GetNextSubDir(p)) {
    if (p->m_dwOffset != 0 && !ReadTree(p, read, p->m_dwOffset, p->m_dwSize, nDepth + 1)) return false;
  }
  return true;
}

bool CRezMgr::ReadDirectory(CRezDir* pDir, TreeRead& read, DWORD dwOffset, DWORD dwSize) {
  uint64_t nLength = read.pStream->GetLength();
  // The sum is formed in 64 bits so that a large offset cannot wrap past the test. A length of 0
  // from the stream skips the range check.
  if (dwSize > kMaxBlockSize || (nLength && static_cast<uint64_t>(dwOffset) + dwSize > nLength)) {
    g_Log.Print("CRezMgr: directory block at %u of %u bytes lies outside the archive\n", dwOffset, dwSize);
    return false;
  }
  std::vector<BYTE> block(dwSize);
  if (read.pStream->Read(dwOffset, 0, dwSize, block.data()) != dwSize) return false;
  const BYTE* pEnd = block.data() + dwSize;
  const BYTE* p = block.data();
  while (p < pEnd) {
    size_t nLeft = static_cast<size_t>(pEnd - p);
    if (nLeft < 4) return false;
    // A record starting with 1 is a subdirectory and any other value is an item. The subdirectory
    // has 16 fixed bytes and a name with its NUL, so "INFO" takes 21 bytes and the shortest record
    // 17.
    if (GetU32(p) == 1) {
      if (nLeft < 17) return false;
      int64_t nName = BoundedLength(p + 16, pEnd);
      if (nName < 0) return false;
      FindOrAddSubDir(pDir, reinterpret_cast<const char*>(p + 16), GetU32(p + 4), GetU32(p + 8),
                      GetU32(p + 12));
      p += 16 + nName + 1;
      continue;
    }
    // An item has 28 fixed bytes, then a name and a description, each with a NUL, which makes 30
    // the minimum. The keys follow at 4 bytes each: "GAME" with no description and 2 keys takes 28
    // + 5 + 1 + 8 = 42.
    if (nLeft < 30) return false;
    DWORD dwData = GetU32(p + 4), dwDataSize = GetU32(p + 8), dwTime = GetU32(p + 12);
    DWORD dwType = GetU32(p + 20), dwKeys = GetU32(p + 24);
    const BYTE* pName = p + 28;
    int64_t nName = BoundedLength(pName, pEnd);
    if (nName < 0) return false;
    // When the name's NUL is the last byte of the block, this starts at pEnd and BoundedLength
    // returns -1.
    int64_t nDesc = BoundedLength(pName + nName + 1, pEnd);
    if (nDesc < 0) return false;
    const BYTE* pKeys = pName + nName + 1 + nDesc + 1;
    // In 32 bits a count of 0x40000000 times 4 would wrap to 0 and pass.
    if (static_cast<uint64_t>(dwKeys) * 4 > static_cast<uint64_t>(pEnd - pKeys)) return false;
    if (nLength && static_cast<uint64_t>(dwData) + dwDataSize > nLength) {
      g_Log.Print("CRezMgr: item %s points past the end of its archive\n",
                  reinterpret_cast<const char*>(pName));
      return false;
    }
    // The item remembers its own stream, since the tree mixes items from several sources.
    AddItem(pDir, dwType, reinterpret_cast<const char*>(pName), dwData, dwDataSize, dwTime, read.pStream,
            read.bOverride);
    p = pKeys + static_cast<size_t>(dwKeys) * 4;
  }
  return true;
}

CRezDir* CRezMgr::FindOrAddSubDir(CRezDir* pDir, const char* pszName, DWORD dwOffset, DWORD dwSize,
                                  DWORD dwTime) {
  CRezDir* pSub = pDir->FindSubDir(pszName);
  if (!pSub) {
    pSub = new CRezDir(this, pDir, pszName, dwOffset, dwSize, dwTime);
    pDir->m_SubDirs.Insert(pSub);
  } else {
    // An existing directory keeps its contents and takes the new block's place, so ReadTree
    // descends into the right block and merges there.
    pSub->m_dwOffset = dwOffset;
    pSub->m_dwSize = dwSize;
    pSub->m_dwTime = dwTime;
  }
  return pSub;
}

void CRezMgr::AddItem(CRezDir* pDir, DWORD dwType, const char* pszName, DWORD dwOffset, DWORD dwSize,
                      DWORD dwTime, CRezStream* pStream, bool bOverride) {
  CRezType* pType = pDir->FindType(dwType);
  if (!pType) {
    pType = new CRezType(dwType, pDir);
    pDir->m_Types.Insert(pType);
  }
  if (CRezItem* pOld = pType->FindItem(pszName)) {
    if (!bOverride) return;
    // The old record is cleared and may be reused at once, so an item pointer fetched before an
    // override must not be used after it.
    FreeItem(pOld);
    m_byFlags = 0;
  }
  CRezItem* pItem = AllocItem();
  // The name has to be set before the insert below, because the bucket is worked out from it.
  pItem->m_sName = pszName;
  pItem->m_pType = pType;
  pItem->m_dwSize = dwSize;
  pItem->m_dwOffset = dwOffset;
  pItem->m_dwTime = dwTime;
  pItem->m_pDir = pDir;
  pItem->m_pStream = pStream;
  pType->m_Items.Insert(pItem);
}

// ---- mounted directory trees ----

// One mount of a folder tree. Each folder on disk is mounted once, so that links that lead back
// up the tree cannot make it endless.
struct CRezMgr::MountPass {
  CRezStreamPool* pPool;
  bool bOverride;
  std::set<std::pair<dev_t, ino_t>> seen;
};

bool CRezMgr::MountDirectory(CRezDir* pDir, CRezStreamPool* pPool, const std::string& sDiskPath,
                             bool bOverride) {
  MountPass pass{pPool, bOverride, {}};
  return MountFolder(pDir, pass, sDiskPath, 0);
}

bool CRezMgr::MountFolder(CRezDir* pDir, MountPass& pass, const std::string& sDiskPath, int nDepth) {
  struct stat stFolder;
  // Depth is the only cause of a false result; a folder that cannot be examined or listed, or was
  // already seen, is passed over as success.
  if (nDepth > kMaxTreeDepth) return false;
  if (stat(sDiskPath.c_str(), &stFolder) != 0) return true;
  if (!pass.seen.insert({stFolder.st_dev, stFolder.st_ino}).second) return true;
  std::string sBase = sDiskPath;
  if (sBase.empty() || sBase.back() != '/') sBase += '/';
  DIR* pListing = opendir(sBase.c_str());
  if (!pListing) return true;
  std::vector<std::string> names;
  while (dirent* pEntry = readdir(pListing)) {
    if (strcmp(pEntry->d_name, ".") != 0 && strcmp(pEntry->d_name, "..") != 0)
      names.emplace_back(pEntry->d_name);
  }
  closedir(pListing);
  // The listing order decides which of two names that differ only in case wins and the order of
  // the tables, so it must not depend on the file system.
  std::sort(names.begin(), names.end());
  bool bOk = true;
  for (const std::string& sName : names) {
    std::string sFull = sBase + sName;
    struct stat st;
    // stat follows links, so a linked file or folder is mounted like a real one and a broken link
    // is skipped.
    if (stat(sFull.c_str(), &st) != 0) continue;
    DWORD dwTime = static_cast<DWORD>(st.st_mtime);
    if (S_ISDIR(st.st_mode)) {
      std::string sUpper = sName;
      UpperCase(sUpper);
      if (sUpper.find(".SVN") != std::string::npos) continue;
      // The extra 1 counts the NUL.
      m_dwMaxDirName = std::max(m_dwMaxDirName, static_cast<DWORD>(sUpper.size() + 1));
      CRezDir* pSub = FindOrAddSubDir(pDir, sUpper.c_str(), 0, 0, dwTime);
      // The recursive call stands before bOk so that it still runs after an earlier folder failed.
      bOk = MountFolder(pSub, pass, sFull, nDepth + 1) && bOk;
      continue;
    }
    // Item sizes are 32-bit, so larger files are left out, as are devices, pipes and other special
    // files.
    if (!S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFu) continue;
    // The name splits at its last dot: "game.fif" becomes "GAME" of type "FIF". A file such as
    // ".cfg" has nothing before the dot and is skipped below.
    size_t nDot = sName.rfind('.');
    std::string sItem = sName.substr(0, nDot);
    std::string sExt = nDot == std::string::npos ? "" : sName.substr(nDot + 1);
    UpperCase(sItem);
    UpperCase(sExt);
    // Extensions longer than four characters have no type code: such files cannot be found.
    if (sItem.empty() || sExt.size() > 4) continue;
    DWORD dwType = RezExtToType(sExt.c_str());
    // Checking first avoids adding a file to the pool that would not be used. With "GAME.FIF" and
    // "game.fif" in one folder, the upper-case name sorts first and wins without override; with
    // override the later one replaces it.
    if (!pass.bOverride && pDir->FindItem(sItem.c_str(), dwType)) continue;
    m_dwMaxItemName = std::max(m_dwMaxItemName, static_cast<DWORD>(sItem.size() + 1));
    AddItem(pDir, dwType, sItem.c_str(), 0, static_cast<DWORD>(st.st_size), dwTime,
            pass.pPool->AddFile(sFull), true);
  }
  return bOk;
}

// ---- records ----

CRezItem* CRezMgr::AllocItem() {
  if (m_FreeItems.IsEmpty()) {
    constexpr int kBlock = 100;
    m_ItemBlocks.push_back(std::make_unique<CRezItem[]>(kBlock));
    for (int i = 0; i < kBlock; ++i) m_FreeItems.Insert(&m_ItemBlocks.back()[i]);
  }
  auto* pItem = static_cast<CRezItem*>(m_FreeItems.First());
  m_FreeItems.Remove(pItem);
  return pItem;
}

// Clearing the name while the item is still linked does no harm, because the table unlinks it by
// its stored bucket number. The insert then moves it out of its type's table.
void CRezMgr::FreeItem(CRezItem* pItem) {
  pItem->Clear();
  m_FreeItems.Insert(pItem);
}

// Empties a directory from the bottom up and leaves the directory itself to the caller. Type nodes
// and subdirectories are gathered before any is deleted, since deleting one unlinks it and would
// break the walk.
void CRezMgr::FreeDir(CRezDir* pDir) {
  std::vector<CRezType*> types;
  for (CRezType* t = pDir->GetFirstType(); t; t = pDir->GetNextType(t)) types.push_back(t);
  // This inner loop ends because FreeItem moves each item out of the table.
  for (CRezType* t : types) {
    while (auto* pItem = static_cast<CRezItem*>(t->m_Items.First())) FreeItem(pItem);
    delete t;
  }
  std::vector<CRezDir*> subs;
  for (CRezDir* d = pDir->GetFirstSubDir(); d; d = pDir->GetNextSubDir(d)) subs.push_back(d);
  for (CRezDir* d : subs) {
    FreeDir(d);
    delete d;
  }
}

// Also cleans up after a failed open, when streams may be listed though nothing counts as open.
// True is returned only if the manager was open and its main stream closed well.
bool CRezMgr::Close() {
  bool bResult = false;
  if (m_pMainStream) {
    bResult = m_pMainStream->Close();
    // Taken off the list before deletion so that the loop below does not delete it again.
    m_Streams.Remove(m_pMainStream);
    delete m_pMainStream;
    m_pMainStream = nullptr;
  }
  while (CRezStream* p = m_Streams.GetHead()) {
    p->Close();
    m_Streams.Remove(p);
    delete p;
  }
  if (m_pRoot) {
    // Items still point to the deleted streams until this clears them, so nothing may read an item
    // in between.
    FreeDir(m_pRoot.get());
    m_pRoot.reset();
  }
  m_sPath.clear();
  bool bWasOpen = m_bOpen;
  m_bOpen = false;
  return bWasOpen && bResult;
}

// ---- look-ups from the root ----

CRezDir* CRezMgr::GetDirByPath(const char* pszPath) const {
  return m_pRoot ? m_pRoot->GetDirByPath(pszPath) : nullptr;
}

CRezItem* CRezMgr::GetItemByPath(const char* pszPath, DWORD dwType) const {
  return m_pRoot ? m_pRoot->GetItemByPath(pszPath, dwType) : nullptr;
}

CRezItem* CRezMgr::GetItemByFileName(const char* pszPath) const {
  return m_pRoot ? m_pRoot->GetItemByFileName(pszPath) : nullptr;
}
