// An image set: the pictures of one archive directory, each at the index given by the number in
// its item name, with the loading hints of item names.
//
// Ownership: the set owns its frames; the resource sets own the sets. Sprites refer to sets and
// frames by weak links, so a removed frame or set reads as null in every sprite that showed it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/kiln/kilnbase.h"

#include "engine/kiln/imageframe.h"
class CRezDir;
class CRezItem;
class CRezMgr;

// The frame index of an item name: the decimal number that begins at its first digit (0 without
// digits; values too large for an int saturate).
int FrameIndexOfName(const char* pszName);
// The loading hints of an item name: "-sm"/"_sm" system memory, "-il"/"_il" on demand, "-nt"/"_nt"
// no colour key (either case).
bool NameHasHint(const char* pszName, const char* pszHint);
inline bool NameWantsSystemMemory(const char* p) { return NameHasHint(p, "SM"); }
inline bool NameIsDeferred(const char* p) { return NameHasHint(p, "IL"); }
inline bool NameIsUnkeyed(const char* p) { return NameHasHint(p, "NT"); }

class CImageSet : public CKilnBase, public CKilnTracked {
 public:
  static constexpr int kEmptyFirst = 99999;
  static constexpr size_t kMaxName = 63;
  // Frame indexes beyond this are refused (they come from untrusted item names).
  static constexpr int kMaxIndex = 65535;

  explicit CImageSet(CKilnGame* pEngine, int nId = 0) : CKilnBase(pEngine) { m_nId = nId; }
  ~CImageSet() override;
  void Reset() override;
  int GetKind() const override { return kKindImageSet; }
  bool Init(const char* pszName);

  int LoadDirectory(CRezDir* pDir);
  CImageFrame* CreateEmptyFrame(int nWidth, int nHeight, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromData(const void* pData, int nKind, int nIndex, int nSize);
  CImageFrame* AddFrameFromFile(const char* pszPath, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromDataEx(const void* pData, int nKind, int nSize, int nIndex, bool bKeyed,
                                  bool bSystemMemory);
  CImageFrame* LoadFrameOnDemand(int nIndex, CRezMgr* pArchives, const char* pszPath);
  int ReloadDirectory(CRezDir* pDir);
  // One frame after lost surfaces (reload) or a new display object (recreate); false without a
  // frame at the index or when its source fails.
  bool ReloadFrameFromFile(const char* pszPath, int nIndex, bool bKeyed);
  bool ReloadFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed);
  int RecreateDirectory(CRezDir* pDir);
  bool RecreateFrameFromFile(const char* pszPath, int nIndex, bool bKeyed);
  bool RecreateFrameFromItem(CRezItem* pItem, int nIndex, bool bKeyed);

  CImageFrame* GetFrame(int nIndex) const;
  bool RemoveFrame(int nIndex);
  int CountFrames() const;

  const char* GetName() const { return m_szName; }
  int GetFirst() const { return m_nFirst; }
  int GetLast() const { return m_nLast; }
  bool IsDeferred() const { return m_bDeferred; }
  bool IsEmpty() const { return m_nFirst == kEmptyFirst; }

 private:
  bool SlotFree(int nIndex) const;
  CImageFrame* Store(std::unique_ptr<CImageFrame> pFrame, int nIndex);
  int ReloadAll(CRezDir* pDir, bool bRecreate);

  std::vector<std::unique_ptr<CImageFrame>> m_frames;
  char m_szName[kMaxName + 1] = {};
  int m_nFirst = kEmptyFirst;
  int m_nLast = 0;
  bool m_bDeferred = false;
};
