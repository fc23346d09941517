// Directories, type nodes and items of the archive tree; path look-ups and item data.
#include <cstring>
#include <new>

#include "engine/rez/rezmgr.h"

namespace {

// GetDirByPath relies on kMaxName for its stack buffer, so a longer name is refused there before
// it is copied.
constexpr size_t kMaxPath = 1023;  // item paths this long or longer find nothing
constexpr size_t kMaxName = 1023;

}  // namespace

// Packs the characters with the first one highest, so "FIF" becomes 0x464946. The case is kept as
// given, so callers that want upper-case codes convert first. A null, empty or overlong extension
// gives 0, the same code that items without an extension carry.
DWORD RezExtToType(const char* pszExt) {
  if (!pszExt) return 0;
  size_t n = strlen(pszExt);
  if (n == 0 || n > 4) return 0;
  DWORD dwType = 0;
  for (size_t i = 0; i < n; ++i) dwType = dwType << 8 | static_cast<unsigned char>(pszExt[i]);
  return dwType;
}

// The reverse of RezExtToType: zero bytes are skipped, so 0x464946 gives "FIF" and 0 gives an
// empty text. The buffer needs room for five characters, four and the NUL.
char* RezTypeToExt(DWORD dwType, char* pszBuffer) {
  if (!pszBuffer) return nullptr;
  char* p = pszBuffer;
  for (int nShift = 24; nShift >= 0; nShift -= 8) {
    char c = static_cast<char>((dwType >> nShift) & 0xFF);
    if (c) *p++ = c;
  }
  *p = 0;
  return pszBuffer;
}

// ---- items ----

void CRezItem::Clear() {
  m_sName.clear();
  m_pType = nullptr;
  m_dwTime = m_dwSize = m_dwOffset = m_dwPos = 0;
  m_pDir = nullptr;
  m_pStream = nullptr;
  m_pData.reset();
}

DWORD CRezItem::GetType() const { return m_pType ? m_pType->GetType() : 0; }

// Reads the whole item once and keeps it, so later calls return the same buffer until Unload or
// Clear frees it. An empty item gives null, just like a failed read.
BYTE* CRezItem::Load() {
  if (m_pData) return m_pData.get();
  if (m_dwSize == 0 || !m_pStream) return nullptr;
  std::unique_ptr<BYTE[]> pData(new (std::nothrow) BYTE[m_dwSize]);
  if (!pData || m_pStream->Read(m_dwOffset, 0, m_dwSize, pData.get()) != m_dwSize) return nullptr;
  // Stored only after a full read, so a short read never leaves a partial buffer for the next call
  // to return.
  m_pData = std::move(pData);
  return m_pData.get();
}

bool CRezItem::Unload() {
  m_pData.reset();
  return true;
}

// A position of -1 continues from where the last read stopped, and other negative values read
// nothing. A position past the end is pulled back to the end, so the read then returns 0.
DWORD CRezItem::Read(void* pBuffer, DWORD dwLength, int64_t nPosition) {
  if (nPosition != -1) {
    if (nPosition < 0) return 0;
    m_dwPos = nPosition > m_dwSize ? m_dwSize : static_cast<DWORD>(nPosition);
  }
  if (!pBuffer || m_dwPos >= m_dwSize) return 0;
  // The request is cut to what is left: with 10 bytes, position 8 and a length of 5, the count is
  // 2. The subtraction cannot wrap because the position is below the size here.
  DWORD dwCount = dwLength < m_dwSize - m_dwPos ? dwLength : m_dwSize - m_dwPos;
  if (dwCount == 0) return 0;
  if (m_pData) {
    // Data kept by Load is used before the stream. From the stream, a short read counts as 0 bytes
    // and leaves the position where it was.
    memcpy(pBuffer, m_pData.get() + m_dwPos, dwCount);
  } else if (!m_pStream || m_pStream->Read(m_dwOffset, m_dwPos, dwCount, pBuffer) != dwCount) {
    return 0;
  }
  m_dwPos += dwCount;
  return dwCount;
}

// ---- type nodes ----

CRezType::CRezType(DWORD dwType, CRezDir* pDir)
    : m_dwType(dwType), m_Items(CRezMgr::kItemBuckets), m_pDir(pDir) {}

// Names compare without regard to case, and only items of this one type are searched.
CRezItem* CRezType::FindItem(const char* pszName) const {
  return static_cast<CRezItem*>(m_Items.FindByName(pszName, true));
}

// ---- directories ----

CRezDir::CRezDir(CRezMgr* pMgr, CRezDir* pParent, std::string sName, DWORD dwOffset, DWORD dwSize,
                 DWORD dwTime)
    : m_sName(std::move(sName)),
      m_dwOffset(dwOffset),
      m_dwSize(dwSize),
      m_dwTime(dwTime),
      m_pMgr(pMgr),
      m_pParent(pParent),
      m_SubDirs(CRezMgr::kDirBuckets),
      m_Types(CRezMgr::kTypeBuckets) {}

// The hash tables only unlink their entries when destroyed, so CRezMgr::FreeDir has to delete the
// type nodes and subdirectories before this runs.
CRezDir::~CRezDir() = default;

// The first range runs from space to '.', stopping just before '/'. Every byte outside the four
// ranges, such as '/', '\\', ':' or '_', separates names in a path.
bool CRezDir::IsNameChar(unsigned char c) {
  return (c >= 0x20 && c <= 0x2E) || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c >= 'a' && c <= 'z');
}

CRezDir* CRezDir::GetDirByPath(const char* pszPath) {
  if (!pszPath) return nullptr;
  const auto* p = reinterpret_cast<const unsigned char*>(pszPath);
  // One leading separator is dropped, but only when something follows it, so a lone "/" finds no
  // name and returns null.
  if (p[0] && p[1] && !IsNameChar(p[0])) ++p;
  CRezDir* pDir = this;
  char szName[kMaxName + 1];
  for (;;) {
    size_t n = 0;
    while (IsNameChar(p[n])) ++n;
    if (n == 0 || n > kMaxName) return nullptr;
    memcpy(szName, p, n);
    szName[n] = 0;
    pDir = pDir->FindSubDir(szName);
    if (!pDir) return nullptr;
    // A run of separators counts as one, and separators at the end are ignored: "A//B/" leads to B
    // inside A.
    p += n;
    while (*p && !IsNameChar(*p)) ++p;
    if (!*p) return pDir;
  }
}

// Splits off the last name and resolves the rest. For "INFO\\GAME.FIF" nLast stops at 5, sLast
// gets "GAME.FIF" and the prefix is the 4 characters of "INFO". A path that ends in a separator
// leaves sLast empty.
CRezDir* CRezDir::WalkToLast(const char* pszPath, std::string& sLast) {
  if (!pszPath) return nullptr;
  size_t nLen = strlen(pszPath);
  if (nLen >= kMaxPath) return nullptr;
  const char* p = pszPath;
  if (nLen > 1 && !IsNameChar(static_cast<unsigned char>(p[0]))) {
    ++p;
    --nLen;
  }
  size_t nLast = nLen;
  while (nLast > 0 && IsNameChar(static_cast<unsigned char>(p[nLast - 1]))) --nLast;
  sLast.assign(p + nLast, nLen - nLast);
  // Returning here also keeps nLast - 1 below from wrapping.
  if (nLast == 0) return this;
  std::string sPrefix(p, nLast - 1);
  bool bHasName = false;
  for (char c : sPrefix) bHasName = bHasName || IsNameChar(static_cast<unsigned char>(c));
  // GetDirByPath returns null for a text without names, so a prefix of separators alone is taken
  // as this directory.
  return bHasName ? GetDirByPath(sPrefix.c_str()) : this;
}

CRezItem* CRezDir::GetItemByPath(const char* pszPath, DWORD dwType) {
  std::string sName;
  CRezDir* pDir = WalkToLast(pszPath, sName);
  return pDir ? pDir->FindItem(sName.c_str(), dwType) : nullptr;
}

CRezItem* CRezDir::GetItemByFileName(const char* pszPath) {
  std::string sName;
  CRezDir* pDir = WalkToLast(pszPath, sName);
  if (!pDir) return nullptr;
  DWORD dwType = 0;
  // The last dot splits the name: "A.B.FIF" looks for "A.B" of type "FIF". Without a dot the type
  // is 0.
  size_t nDot = sName.rfind('.');
  if (nDot != std::string::npos) {
    std::string sExt = sName.substr(nDot + 1);
    if (sExt.size() > 4) return nullptr;
    // Type codes are compared as numbers, so the extension needs its case evened out here, while
    // the name can keep its own.
    for (char& c : sExt) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    dwType = RezExtToType(sExt.c_str());
    sName.resize(nDot);
  }
  return pDir->FindItem(sName.c_str(), dwType);
}

CRezDir* CRezDir::FindSubDir(const char* pszName) const {
  return static_cast<CRezDir*>(m_SubDirs.FindByName(pszName, true));
}

CRezType* CRezDir::FindType(DWORD dwType) const { return static_cast<CRezType*>(m_Types.FindById(dwType)); }

// A name is unique only within its type, so the type node is chosen first.
CRezItem* CRezDir::FindItem(const char* pszName, DWORD dwType) const {
  CRezType* pType = FindType(dwType);
  return pType ? pType->FindItem(pszName) : nullptr;
}

CRezDir* CRezDir::GetFirstSubDir() const { return static_cast<CRezDir*>(m_SubDirs.First()); }

CRezDir* CRezDir::GetNextSubDir(const CRezDir* pDir) const {
  return static_cast<CRezDir*>(m_SubDirs.Next(pDir));
}

CRezType* CRezDir::GetFirstType() const { return static_cast<CRezType*>(m_Types.First()); }

CRezType* CRezDir::GetNextType(const CRezType* pType) const {
  return static_cast<CRezType*>(m_Types.Next(pType));
}

CRezItem* CRezDir::GetFirstItem(const CRezType* pType) const {
  return pType ? static_cast<CRezItem*>(pType->m_Items.First()) : nullptr;
}

// The walk ends with the last item of the same type; to cover a directory, callers step through
// the types as well.
CRezItem* CRezDir::GetNextItem(const CRezItem* pItem) const {
  if (!pItem || !pItem->GetTypeNode()) return nullptr;
  return static_cast<CRezItem*>(pItem->GetTypeNode()->m_Items.Next(pItem));
}
