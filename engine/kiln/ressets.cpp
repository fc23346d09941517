/*
 * Keeps image sets, animations and palettes under names and fills the first two from whole archive
 * directories. A walk joins the directory names on its way down into the entry's name, handles the
 * subdirectories first and then the directory itself. The maps own what they hold, so removing or
 * replacing an entry destroys the object behind it. Image adders go through FindOrMake, while
 * on-demand loading and reloading only use sets that exist already. The palette loaders all end in
 * Finish, which stores the holder and may make it current.
 */
#include "engine/kiln/ressets.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "engine/sprite/animation.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirpal.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/libs/DDrawMgr/imgload.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"

namespace {
// Archive trees are bounded by the archive reader already; this keeps our own walk bounded too.
constexpr int kMaxDirDepth = 64;

// Deletes every entry whose name begins with prefix + suffix; the count.
template <class Map>
int EraseByPrefix(Map& map, const char* pszPrefix, const char* pszSuffix) {
  // Prefix "LEVEL1" with suffix "_" removes "LEVEL1_HERO" but not "LEVEL10_HERO". An empty prefix
  // drops the suffix too, and the empty head then matches every name, so the whole map is cleared.
  const std::string sHead = KilnJoinName(pszPrefix, pszSuffix, "");
  int n = 0;
  for (auto it = map.begin(); it != map.end();) {
    if (it->first.compare(0, sHead.size(), sHead) == 0) {
      // The erased position is no longer valid, so the walk goes on from the one erase returns.
      it = map.erase(it);
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

// Calls fn for each direct subdirectory with its joined name; going deeper is left to fn. The walk
// cannot be stopped from inside fn.
template <class Fn>
void ForEachSubDir(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, Fn fn) {
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub))
    fn(pSub, KilnJoinName(pszPrefix, pszSeparator, pSub->GetName()));
}
}  // namespace

// "GAME", "_" and "HERO" give "GAME_HERO"; with an empty prefix the separator is left out and the
// result is "HERO".
std::string KilnJoinName(const char* pszPrefix, const char* pszSeparator, const char* pszName) {
  std::string s;
  if (pszPrefix && *pszPrefix) {
    s = pszPrefix;
    if (pszSeparator) s += pszSeparator;
  }
  if (pszName) s += pszName;
  // Names that differ only after the first 255 characters end up as the same entry.
  if (s.size() > 255) s.resize(255);
  return s;
}

// Image sets.

CResourceSets::~CResourceSets() { RemoveAll(); }

void CResourceSets::Reset() {
  RemoveAll();
  // The transparent colour is kept outside the sets, so it needs its own reset; RemoveAll alone
  // leaves it as it is.
  SetKilnTransparentColor(0);
}

CImageSet* CResourceSets::Find(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_sets.find(pszName);
  return it == m_sets.end() ? nullptr : it->second.get();
}

CImageSet* CResourceSets::FindOrMake(const char* pszName) {
  if (!pszName) return nullptr;
  if (CImageSet* p = Find(pszName)) return p;
  auto p = std::make_unique<CImageSet>(m_pEngine, static_cast<int>(m_sets.size()));
  // The set enters the map only after Init succeeds, so a failure leaves no half-made entry
  // behind.
  if (!p->Init(pszName)) return nullptr;
  CImageSet* pSet = p.get();
  m_sets[pszName] = std::move(p);
  return pSet;
}

CImageFrame* CResourceSets::GetImage(const char* pszSetName, int nIndex) const {
  CImageSet* p = Find(pszSetName);
  return p ? p->GetFrame(nIndex) : nullptr;
}

// Like the other single-frame adders below, this makes the set when it is missing, and the set
// stays even if no frame comes of it.
CImageFrame* CResourceSets::CreateEmptyFrame(int nWidth, int nHeight, const char* pszSetName, int nIndex, bool bKeyed) {
  CImageSet* p = FindOrMake(pszSetName);
  return p ? p->CreateEmptyFrame(nWidth, nHeight, nIndex, bKeyed) : nullptr;
}

CImageFrame* CResourceSets::AddFrameFromData(const void* pData, int nKind, const char* pszSetName, int nIndex, int nSize) {
  CImageSet* p = FindOrMake(pszSetName);
  return p ? p->AddFrameFromData(pData, nKind, nIndex, nSize) : nullptr;
}

CImageFrame* CResourceSets::AddFrameFromItem(CRezItem* pItem, const char* pszSetName, int nIndex, bool bKeyed) {
  CImageSet* p = FindOrMake(pszSetName);
  return p ? p->AddFrameFromItem(pItem, nIndex, bKeyed) : nullptr;
}

CImageFrame* CResourceSets::AddFrameFromFile(const char* pszPath, const char* pszSetName, int nIndex, bool bKeyed) {
  CImageSet* p = FindOrMake(pszSetName);
  return p ? p->AddFrameFromFile(pszPath, nIndex, bKeyed) : nullptr;
}

CImageFrame* CResourceSets::AddFrameFromDataEx(const void* pData, int nKind, int nSize, const char* pszSetName,
                                               int nIndex, bool bKeyed) {
  CImageSet* p = FindOrMake(pszSetName);
  return p ? p->AddFrameFromDataEx(pData, nKind, nSize, nIndex, bKeyed, false) : nullptr;
}

// The empty prefix means the named directory gives no set and adds nothing to the names: its
// subdirectory "HERO" becomes the set "HERO". Images lying directly in the named directory are not
// loaded.
int CResourceSets::AddDirectoryByName(CRezMgr* pArchives, const char* pszName) {
  if (!pArchives || !pszName || !pArchives->GetRootDir()) return 0;
  CRezDir* pDir = pArchives->GetRootDir()->FindSubDir(pszName);
  return pDir ? AddDirectory(pDir, "", "_") : 0;
}

int CResourceSets::AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return AddDirectoryAt(pDir, pszPrefix, pszSeparator, 0);
}

int CResourceSets::AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth) {
  // Stops a tree that is too deep or runs in a circle; what lies below the limit counts as
  // nothing.
  if (!pDir || nDepth > kMaxDirDepth) return 0;
  int nCount = 0;
  ForEachSubDir(pDir, pszPrefix, pszSeparator, [&](CRezDir* pSub, const std::string& sName) {
    nCount += AddDirectoryAt(pSub, sName.c_str(), pszSeparator, nDepth + 1);
  });
  if (pszPrefix && *pszPrefix) {
    CImageSet* pSet = FindOrMake(pszPrefix);
    if (!pSet) return 0;
    pSet->LoadDirectory(pDir);
    // A deferred set is kept although it has no frames yet, because LoadFrameOnDemand finds only
    // sets that exist. One with neither frames nor deferred ones is removed again.
    if (!pSet->IsEmpty() || pSet->IsDeferred()) ++nCount;
    else RemoveSet(pSet);
    if (m_pEngine && m_pEngine->GetProgressCallback()) {
      // The null item marks this call as the step of a whole directory, and clears an item that
      // may be left from loading.
      m_pEngine->SetProgressItem(nullptr);
      m_pEngine->GetProgressCallback()(m_pEngine);
    }
  }
  return nCount;
}

// Counts ahead what AddDirectory would take from the same tree, and must follow the same rules. As
// there, a top directory without a prefix is no set and does not count itself.
int CResourceSets::CountDirectoryItems(CRezDir* pDir, const char* pszPrefix) const {
  return CountDirectoryAt(pDir, pszPrefix && *pszPrefix, 0);
}

int CResourceSets::CountDirectoryAt(CRezDir* pDir, bool bSet, int nDepth) const {
  if (!pDir || nDepth > kMaxDirDepth) return 0;
  int nCount = 0;
  for (CRezDir* pSub = pDir->GetFirstSubDir(); pSub; pSub = pDir->GetNextSubDir(pSub))
    nCount += CountDirectoryAt(pSub, true, nDepth + 1);
  if (!bSet) return nCount;
  const DWORD dwFlags = m_pEngine ? m_pEngine->GetFlags() : 0;
  // One frame for each index, as the set takes them.
  std::set<int> frames;
  for (CRezType* pType = pDir->GetFirstType(); pType; pType = pDir->GetNextType(pType)) {
    // Types that no image loader takes add no step.
    if (ImageKindOfType(pType->GetType()) == 0) continue;
    for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
      const int nIndex = FrameIndexOfName(pItem->GetName());
      // Deferred frames are not loaded up front, so they count only when everything is preloaded.
      if ((dwFlags & kKilnPreload) || !NameIsDeferred(pItem->GetName())) frames.insert(nIndex);
    }
  }
  // Indexes outside the range a set accepts are dropped only here: items with indexes 3, 3 and -1
  // leave one frame.
  int nFrames = static_cast<int>(std::count_if(frames.begin(), frames.end(), [](int n) { return n >= 0 && n <= CImageSet::kMaxIndex; }));
  if ((dwFlags & kKilnFirstFrameOnly) && nFrames > 1) nFrames = 1;
  // The extra one stands for the progress call that AddDirectoryAt makes for each named directory.
  // Five frames give 6, or 2 when only the first frame is loaded.
  return nCount + nFrames + 1;
}

// Loads this one directory under the given name, without its subdirectories. The result is that of
// the load, even when the set turned out empty and was removed.
int CResourceSets::AddSet(CRezDir* pDir, const char* pszName) {
  if (!pDir || !pszName) return 0;
  CImageSet* pSet = FindOrMake(pszName);
  if (!pSet) return 0;
  const int n = pSet->LoadDirectory(pDir);
  if (pSet->IsEmpty() && !pSet->IsDeferred()) RemoveSet(pSet);
  return n;
}

CImageFrame* CResourceSets::LoadFrameOnDemand(const char* pszSetName, int nIndex, CRezMgr* pArchives,
                                              const char* pszPath) {
  if (!pszSetName || !pArchives || !pszPath) return nullptr;
  CImageSet* p = Find(pszSetName);
  return p ? p->LoadFrameOnDemand(nIndex, pArchives, pszPath) : nullptr;
}

// Refreshes the sets that exist and makes none, so directories without a set are passed over. The
// result counts the sets that hold frames afterwards, or is -1 after a failure. Sets refreshed
// before the failure are not put back.
int CResourceSets::ReloadAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, bool bRecreate,
                            int nDepth) {
  if (!pDir || nDepth > kMaxDirDepth) return -1;
  int nCount = 0;
  bool bFailed = false;
  ForEachSubDir(pDir, pszPrefix, pszSeparator, [&](CRezDir* pSub, const std::string& sName) {
    // The walk itself cannot be broken off, so after a failure the remaining subdirectories are
    // skipped one by one.
    if (bFailed) return;
    const int n = ReloadAt(pSub, sName.c_str(), pszSeparator, bRecreate, nDepth + 1);
    if (n < 0) bFailed = true;
    else nCount += n;
  });
  if (bFailed) return -1;
  if (pszPrefix && *pszPrefix) {
    if (CImageSet* pSet = Find(pszPrefix)) {
      const int n = bRecreate ? pSet->RecreateDirectory(pDir) : pSet->ReloadDirectory(pDir);
      if (n < 0) return -1;
      if (pSet->CountFrames() > 0) ++nCount;
    }
  }
  return nCount;
}

int CResourceSets::ReloadDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return ReloadAt(pDir, pszPrefix, pszSeparator, false, 0);
}

int CResourceSets::RecreateDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  if (!IsValid() || !pDir) return -1;
  return ReloadAt(pDir, pszPrefix, pszSeparator, true, 0);
}

// The map is keyed by name, so the set is looked for by its address. The caller's pointer is dead
// afterwards.
void CResourceSets::RemoveSet(CImageSet* pSet) {
  if (!pSet) return;
  for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
    if (it->second.get() == pSet) {
      m_sets.erase(it);
      // Leaving at once matters: the loop would otherwise step on from an erased position.
      return;
    }
  }
}

void CResourceSets::RemoveByName(const char* pszName) {
  if (pszName) m_sets.erase(pszName);
}

int CResourceSets::RemoveByPrefix(const char* pszPrefix, const char* pszSuffix) {
  return EraseByPrefix(m_sets, pszPrefix, pszSuffix);
}

void CResourceSets::RemoveAll() { m_sets.clear(); }

// Turns a colour into the pixel value for the screen's depth and stores it. The display must
// exist, since the depth comes from it; without one nothing changes and the result is 0, which is
// also the value of black at 16 bits and above.
DWORD CResourceSets::SetTransparentColor(int nRed, int nGreen, int nBlue) {
  if (!IsValid()) return 0;
  const int nDepth = m_pEngine->GetScreenDepth();
  if (nDepth == 0) return 0;
  // Each channel keeps its low byte, so 300 becomes 44 and not 255.
  const DWORD r = static_cast<DWORD>(nRed & 0xFF), g = static_cast<DWORD>(nGreen & 0xFF), b = static_cast<DWORD>(nBlue & 0xFF);
  // The old value stays when no branch below finds a new one.
  DWORD dwValue = GetKilnTransparentColor();
  if (nDepth >= 24) {
    dwValue = (r << 16) | (g << 8) | b;
  } else if (nDepth == 16) {
    const DDPixelLayout& l = GetPixelLayout();
    // The loss drops the low bits the layout has no room for, and blue sits in the lowest bits
    // without a shift. On a 5-6-5 layout, 255, 0, 255 gives 0xF81F.
    dwValue = ((r >> l.nRedLoss) << l.nRedShift) | ((g >> l.nGreenLoss) << l.nGreenShift) | (b >> l.nBlueLoss);
  } else if (nDepth == 8) {
    // At 8 bits the value is a palette index, so a palette must have been made current first. Only
    // an exact match counts, the lowest index wins, and a later change of palette does not update
    // the value.
    CPaletteRef* pCur = m_pEngine->GetPaletteSets() ? m_pEngine->GetPaletteSets()->GetCurrent() : nullptr;
    if (pCur && pCur->GetPalette()) {
      const PALETTEENTRY* pe = pCur->GetPalette()->GetEntries();
      for (DWORD i = 0; i < 256; ++i) {
        if (pe[i].peRed == r && pe[i].peGreen == g && pe[i].peBlue == b) {
          dwValue = i;
          break;
        }
      }
    }
  }
  SetKilnTransparentColor(dwValue);
  return dwValue;
}

bool CResourceSets::RegisterImageDecoder(CKilnImageDecoder* pDecoder, DWORD dwType, const char* pszExt) {
  if (!pDecoder) return false;
  // Zeroed and one longer than the copy, so the text is ended even when four characters are taken.
  // A longer extension is cut.
  char szExt[5] = {};
  if (pszExt) std::strncpy(szExt, pszExt, 4);
  SetRegisteredImageDecoder(pDecoder, szExt);
  return RegisterImageDecoderType(dwType);
}

bool CResourceSets::RegisterImageDecoderType(DWORD dwType) {
  if (dwType == 0) return false;
  SetKilnDecoderType(dwType);
  return true;
}

// Animations.

CAniSets::~CAniSets() = default;

CRezAnim* CAniSets::Find(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_anims.find(pszName);
  return it == m_anims.end() ? nullptr : it->second.get();
}

CRezAnim* CAniSets::CreateAnimation(const char* pszName, CRezItem* pItem) {
  if (!pszName || !pItem) return nullptr;
  auto p = std::make_unique<CRezAnim>();
  // Loading comes before the map is touched, so a failed load leaves an animation of the same name
  // in place.
  if (!p->Load(pItem)) return nullptr;
  // The old animation goes; players that ran it are unbound through their links.
  CRezAnim* pAnim = p.get();
  m_anims[pszName] = std::move(p);
  return pAnim;
}

int CAniSets::AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator) {
  return AddDirectoryAt(pDir, pszPrefix, pszSeparator, 0);
}

// Unlike the image walk, this takes the items of the top directory even with an empty prefix. Each
// item is an entry of its own: "WALK" under the prefix "HERO" becomes "HERO_WALK" with the
// separator "_".
int CAniSets::AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth) {
  if (!pDir || nDepth > kMaxDirDepth) return 0;
  int nCount = 0;
  ForEachSubDir(pDir, pszPrefix, pszSeparator, [&](CRezDir* pSub, const std::string& sName) {
    nCount += AddDirectoryAt(pSub, sName.c_str(), pszSeparator, nDepth + 1);
  });
  CRezType* pType = pDir->FindType(RezExtToType("ANI"));
  // A directory without animations still reports those found below it.
  if (!pType) return nCount;
  for (CRezItem* pItem = pDir->GetFirstItem(pType); pItem; pItem = pDir->GetNextItem(pItem)) {
    if (CreateAnimation(KilnJoinName(pszPrefix, pszSeparator, pItem->GetName()).c_str(), pItem)) ++nCount;
  }
  return nCount;
}

int CAniSets::RemoveByPrefix(const char* pszPrefix, const char* pszSuffix) {
  return EraseByPrefix(m_anims, pszPrefix, pszSuffix);
}

// Searches by address without looking into the animation. An unknown one gives an empty text, not
// null. The name belongs to the map and lasts as long as the entry.
const char* CAniSets::GetName(const CRezAnim* pAnim) const {
  for (const auto& [name, p] : m_anims)
    if (p.get() == pAnim) return name.c_str();
  return "";
}

// Palettes.

CPaletteSets::~CPaletteSets() { Reset(); }

// Each holder gives its palette back as it goes, so the engine's display manager must still be
// there.
void CPaletteSets::Reset() { m_holders.clear(); }

CPaletteRef* CPaletteSets::Find(const char* pszName) const {
  if (!pszName) return nullptr;
  auto it = m_holders.find(pszName);
  return it == m_holders.end() ? nullptr : it->second.get();
}

// On failure the holder is destroyed on return, and a palette it had already loaded goes back to
// the display manager. On success it replaces a holder of the same name, whose pointers are then
// dead.
CPaletteRef* CPaletteSets::Finish(std::unique_ptr<CPaletteRef> pHolder, bool bOk, const char* pszName,
                                  DWORD dwActivate) {
  if (!bOk || !pszName) return nullptr;
  CPaletteRef* p = pHolder.get();
  m_holders[pszName] = std::move(pHolder);
  // Without the option the current palette stays as it was. Becoming current does not put the
  // palette on the screen; that is left to Apply.
  if (dwActivate & kPaletteActivate) m_pCurrent.Set(p);
  return p;
}

CPaletteRef* CPaletteSets::AddFromItem(CRezItem* pItem, const char* pszName, DWORD dwActivate) {
  if (!pItem) return nullptr;
  auto p = std::make_unique<CPaletteRef>(m_pEngine, ++m_nNextNumber);
  // Remembered so that only data loaded here is unloaded again; an item that was loaded before may
  // still be in use elsewhere.
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  // The size is tested here because LoadFromRez gets no length and needs 768 bytes. The palette
  // must be made before the item is unloaded.
  const bool bOk = pData && pItem->GetSize() >= 768 && p->LoadFromRez(pData, dwActivate);
  if (!bWasLoaded) pItem->Unload();
  return Finish(std::move(p), bOk, pszName ? pszName : pItem->GetName(), dwActivate);
}

// Null data is refused by LoadFromRez and a null name by Finish. The number is used up in either
// case, so numbers can have gaps.
CPaletteRef* CPaletteSets::AddFromRgb(const BYTE* pRgb768, const char* pszName, DWORD dwActivate) {
  auto p = std::make_unique<CPaletteRef>(m_pEngine, ++m_nNextNumber);
  const bool bOk = p->LoadFromRez(pRgb768, dwActivate);
  return Finish(std::move(p), bOk, pszName, dwActivate);
}

CPaletteRef* CPaletteSets::AddFromFile(const char* pszPath, const char* pszName, DWORD dwActivate) {
  auto p = std::make_unique<CPaletteRef>(m_pEngine, ++m_nNextNumber);
  const bool bOk = p->LoadFromFile(pszPath, dwActivate);
  return Finish(std::move(p), bOk, pszName, dwActivate);
}

CPaletteRef* CPaletteSets::AddFromPcxItem(CRezItem* pItem, const char* pszName, DWORD dwActivate) {
  if (!pItem || pItem->GetType() != RezExtToType("PCX")) return nullptr;
  auto p = std::make_unique<CPaletteRef>(m_pEngine, ++m_nNextNumber);
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  // LoadFromMemory gets the length and refuses data that is too short, so no size test is needed
  // here.
  const bool bOk = pData && p->LoadFromMemory(pData, static_cast<int>(pItem->GetSize()), dwActivate);
  if (!bWasLoaded) pItem->Unload();
  return Finish(std::move(p), bOk, pszName ? pszName : pItem->GetName(), dwActivate);
}
