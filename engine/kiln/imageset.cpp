/*
 * Keeps frames in a vector indexed by the number in their item names and fills it from an archive
 * directory. Each add path checks the slot, loads a frame on the side and stores it only on
 * success, so a failed load leaves the set unchanged. Store widens the bounds m_nFirst and
 * m_nLast, RemoveFrame narrows them, and lookups and counts depend on them. Deferred items are
 * passed over by LoadDirectory and come in through LoadFrameOnDemand. Reloading works inside the
 * existing frames, so pointers and links to them keep their targets.
 */
#include "engine/kiln/imageset.h"

#include <cctype>
#include <climits>
#include <cstring>

#include "engine/util/fenlog.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"

int FrameIndexOfName(const char* pszName) {
  if (!pszName) return 0;
  const char* p = pszName;
  while (*p && !std::isdigit(static_cast<unsigned char>(*p))) ++p;
  long long n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    n = n * 10 + (*p - '0');
    // Stopping here keeps n far from overflow however long the digits run. INT_MAX lies above
    // kMaxIndex, so SlotFree then turns the item away. A name like "walk012b7" gives 12, as only
    // the first run of digits counts.
    if (n > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(n);
}

bool NameHasHint(const char* pszName, const char* pszHint) {
  if (!pszName || !pszHint || std::strlen(pszHint) != 2) return false;
  // Needs a separator and two more characters, so the scan stops before the terminator. What
  // follows the two letters is not looked at: "walk_small" carries the hint "SM", while "walk_Sm"
  // does not, being in mixed case.
  for (const char* p = pszName; p[0] && p[1] && p[2]; ++p) {
    if (p[0] != '-' && p[0] != '_') continue;
    const char a = p[1], b = p[2];
    // Either the hint in upper case or in lower case, as the names are written.
    if ((a == pszHint[0] && b == pszHint[1]) ||
        (a == std::tolower(static_cast<unsigned char>(pszHint[0])) &&
         b == std::tolower(static_cast<unsigned char>(pszHint[1]))))
      return true;
  }
  return false;
}

CImageSet::~CImageSet() { Reset(); }

void CImageSet::Reset() {
  m_frames.clear();
  // In an empty set the first bound lies above the last, so range loops and GetFrame find nothing
  // without a special case.
  m_nFirst = kEmptyFirst;
  m_nLast = 0;
}

bool CImageSet::Init(const char* pszName) {
  if (!pszName) return false;
  std::strncpy(m_szName, pszName, kMaxName);
  // strncpy writes no terminator when the name has 63 characters or more; longer names are cut.
  m_szName[kMaxName] = '\0';
  m_bDeferred = false;
  return true;
}

// A slot past the end of the vector is free because Store grows it. The upper limit keeps a large
// number in a name from growing the vector beyond 65536 slots.
bool CImageSet::SlotFree(int nIndex) const {
  if (nIndex < 0 || nIndex > kMaxIndex) return false;
  return static_cast<size_t>(nIndex) >= m_frames.size() || !m_frames[static_cast<size_t>(nIndex)];
}

// Expects an index that SlotFree has accepted; an occupied slot would lose its frame. A first
// frame at 5 makes six slots and sets both bounds to 5. Growing the vector moves only the owning
// pointers, so frame addresses stay the same.
CImageFrame* CImageSet::Store(std::unique_ptr<CImageFrame> pFrame, int nIndex) {
  const size_t i = static_cast<size_t>(nIndex);
  if (i >= m_frames.size()) m_frames.resize(i + 1);
  m_frames[i] = std::move(pFrame);
  if (nIndex < m_nFirst) m_nFirst = nIndex;
  if (nIndex > m_nLast) m_nLast = nIndex;
  return m_frames[i].get();
}

template <typename Fn>
static std::unique_ptr<CImageFrame> MakeFrame(CKilnGame* pEngine, int nIndex, Fn load) {
  auto p = std::make_unique<CImageFrame>(pEngine, nIndex);
  // On failure the local pointer deletes the frame, whose destructor hands back a surface it may
  // have taken.
  if (!load(*p)) return nullptr;
  return p;
}

CImageFrame* CImageSet::CreateEmptyFrame(int nWidth, int nHeight, int nIndex, bool bKeyed) {
  if (!SlotFree(nIndex)) return nullptr;
  auto p = MakeFrame(m_pEngine, nIndex, [&](CImageFrame& f) { return f.CreateEmpty(nWidth, nHeight, bKeyed, false); });
  return p ? Store(std::move(p), nIndex) : nullptr;
}

// The index comes before the size here but after it in AddFrameFromDataEx; both are int, so the
// compiler won't notice a swap.
CImageFrame* CImageSet::AddFrameFromData(const void* pData, int nKind, int nIndex, int nSize) {
  return AddFrameFromDataEx(pData, nKind, nSize, nIndex, true, false);
}

CImageFrame* CImageSet::AddFrameFromDataEx(const void* pData, int nKind, int nSize, int nIndex, bool bKeyed,
                                           bool bSystemMemory) {
  if (!SlotFree(nIndex)) return nullptr;
  auto p = MakeFrame(m_pEngine, nIndex,
                     [&](CImageFrame& f) { return f.LoadData(pData, nKind, nSize, bKeyed, bSystemMemory); });
  return p ? Store(std::move(p), nIndex) : nullptr;
}

CImageFrame* CImageSet::AddFrameFromFile(const char* pszPath, int nIndex, bool bKeyed) {
  if (!SlotFree(nIndex)) return nullptr;
  auto p = MakeFrame(m_pEngine, nIndex, [&](CImageFrame& f) { return f.LoadFile(pszPath, bKeyed); });
  return p ? Store(std::move(p), nIndex) : nullptr;
}

CImageFrame* CImageSet::AddFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed) {
  if (!SlotFree(nIndex)) return nullptr;
  auto p = MakeFrame(m_pEngine, nIndex, [&](CImageFrame& f) { return f.LoadFromItem(pItem, bKeyed); });
  return p ? Store(std::move(p), nIndex) : nullptr;
}

// Null is a normal answer inside the bounds too, since the numbers in item names may have gaps.
CImageFrame* CImageSet::GetFrame(int nIndex) const {
  if (nIndex < m_nFirst || nIndex > m_nLast || nIndex < 0) return nullptr;
  const size_t i = static_cast<size_t>(nIndex);
  return i < m_frames.size() ? m_frames[i].get() : nullptr;
}

bool CImageSet::RemoveFrame(int nIndex) {
  if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_frames.size() || !m_frames[static_cast<size_t>(nIndex)])
    return false;
  m_frames[static_cast<size_t>(nIndex)].reset();
  if (m_nFirst == m_nLast) {
    m_nFirst = kEmptyFirst;
    m_nLast = 0;
  } else if (nIndex == m_nFirst) {
    // With frames at 2, 5 and 6, removing 2 moves the first bound to 3, an empty slot. The bounds
    // therefore enclose the frames but need not name one.
    ++m_nFirst;
  } else if (nIndex == m_nLast && m_nLast > 1) {
    --m_nLast;
  }
  // The bounds move by one only, so they can end on empty slots; a set left without any frame
  // is empty again rather than a range of nothing.
  if (CountFrames() == 0) {
    m_nFirst = kEmptyFirst;
    m_nLast = 0;
  }
  return true;
}

int CImageSet::CountFrames() const {
  int n = 0;
  for (int i = m_nFirst; i <= m_nLast && static_cast<size_t>(i) < m_frames.size(); ++i)
    if (i >= 0 && m_frames[static_cast<size_t>(i)]) ++n;
  return n;
}

// Keeps the window answering during a long reload: at most every 500 ms one look at the queue
// that removes nothing.
static void ServiceMessageQueue() {
  static DWORD s_dwLast = 0;
  const DWORD dwNow = timeGetTime();
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFF00 to
  // 0x00000100 is 512.
  if (dwNow - s_dwLast < 500) return;
  s_dwLast = dwNow;
  MSG msg;
  // The call itself tells Windows that the thread still responds, and messages sent from other
  // threads are delivered during it.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

static bool IsImageItem(const CRezItem* pItem) { return ImageKindOfType(pItem->GetType()) != 0; }

int CImageSet::LoadDirectory(CRezDir* pDir) {
  if (!pDir) return 0;
  const DWORD dwFlags = m_pEngine ? m_pEngine->GetFlags() : 0;
  int nCount = 0;
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      const int nIndex = FrameIndexOfName(pItem->GetName());
      // With kKilnPreload, deferred items load like the others. Otherwise m_bDeferred records that
      // this set has pictures still to be fetched.
      if (!(dwFlags & kKilnPreload) && NameIsDeferred(pItem->GetName())) {
        m_bDeferred = true;
        continue;
      }
      // Items that are no image, fail to load or repeat a number already taken are passed over
      // uncounted, so the first item with a given number wins.
      if (!AddFrameFromItem(pItem, nIndex, true)) continue;
      ++nCount;
      // A null engine gave flags of 0 above, so m_pEngine is set whenever this test gets past its
      // first half. The item is noted before the callback runs, so that the callback can ask the
      // engine for it.
      if ((dwFlags & kKilnProgress) && m_pEngine->GetProgressCallback()) {
        m_pEngine->SetProgressItem(pItem);
        m_pEngine->GetProgressCallback()(m_pEngine);
      }
      if (dwFlags & kKilnFirstFrameOnly) return nCount;
    }
  }
  return nCount;
}

CImageFrame* CImageSet::LoadFrameOnDemand(int nIndex, CRezMgr* pArchives, const char* pszPath) {
  // A loaded frame is returned without touching the archive; after a failure, the next call
  // searches the directory again.
  if (CImageFrame* p = GetFrame(nIndex)) return p;
  if (!pArchives || !pszPath) return nullptr;
  CRezDir* pDir = pArchives->GetDirByPath(pszPath);
  if (!pDir) return nullptr;
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      // Items of other types may carry the same number, so the type is tested too; the first image
      // that matches ends the search, even if it fails to load.
      if (!IsImageItem(pItem) || FrameIndexOfName(pItem->GetName()) != nIndex) continue;
      return AddFrameFromItem(pItem, nIndex, !NameIsUnkeyed(pItem->GetName()));
    }
  }
  return nullptr;
}

// Walks the directory's items, not the frames. The result is -1 for a null directory, a failed
// item or fewer reloads than frames: with 8 frames and 7 matching items, one frame has no source
// here and the whole call fails.
int CImageSet::ReloadAll(CRezDir* pDir, bool bRecreate) {
  if (!pDir) return -1;
  const int nExpected = CountFrames();
  const bool bPeek = m_pEngine && (m_pEngine->GetFlags() & kKilnPeekWhileLoading);
  int nCount = 0;
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      if (!IsImageItem(pItem)) continue;
      const int nIndex = FrameIndexOfName(pItem->GetName());
      // Skips pictures the set doesn't hold, such as deferred ones not yet asked for.
      if (!GetFrame(nIndex)) continue;
      const bool bOk = bRecreate ? RecreateFrameFromItem(pItem, nIndex, true) : ReloadFrameFromItem(pItem, nIndex, true);
      // Stops at the first failure; frames handled before it stay reloaded.
      if (!bOk) return -1;
      ++nCount;
      if (bPeek) ServiceMessageQueue();
    }
  }
  return nCount < nExpected ? -1 : nCount;
}

int CImageSet::ReloadDirectory(CRezDir* pDir) { return ReloadAll(pDir, false); }
int CImageSet::RecreateDirectory(CRezDir* pDir) { return ReloadAll(pDir, true); }

bool CImageSet::ReloadFrameFromFile(const char* pszPath, int nIndex, bool bKeyed) {
  CImageFrame* p = GetFrame(nIndex);
  return p && p->ReloadFile(pszPath, bKeyed);
}

bool CImageSet::ReloadFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed) {
  CImageFrame* p = GetFrame(nIndex);
  return p && p->ReloadItem(pItem, bKeyed);
}

// After a new display object the old surfaces are empty shells: give them back and load anew.
bool CImageSet::RecreateFrameFromFile(const char* pszPath, int nIndex, bool bKeyed) {
  CImageFrame* p = GetFrame(nIndex);
  return p && p->ForceReloadFile(pszPath, bKeyed);
}

bool CImageSet::RecreateFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed) {
  CImageFrame* p = GetFrame(nIndex);
  return p && p->ForceReloadItem(pItem, bKeyed);
}
