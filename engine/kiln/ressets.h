// The named collections of the engine object: image sets, animations and palettes, filled from
// archive directories and emptied by name prefix when a state ends.
//
// Ownership: each collection owns what its map holds and deletes it on removal or replacement.
// Sprites and players refer to sets, frames and animations through weak links, so a removal
// before the sprites that use them (a state's end) leaves those sprites with nothing to draw or
// run instead of freed memory.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/sprite/animation.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilnbase.h"
#include "engine/kiln/paletteref.h"
#include "platform/win/windef.h"

class CImageSet;
class CImageFrame;
class CRezAnim;
class CRezDir;
class CRezItem;
class CRezMgr;
class CDirPal;
class CKilnImageDecoder;

// Joins prefix, separator and name ("%s%s%s") into a 256-byte name; the name alone for an empty
// prefix. Cut at 255 characters.
std::string KilnJoinName(const char* pszPrefix, const char* pszSeparator, const char* pszName);

class CResourceSets : public CKilnBase {
 public:
  explicit CResourceSets(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CResourceSets() override;
  bool IsValid() const override { return m_pEngine != nullptr; }
  void Reset() override;
  int GetKind() const override { return kKindResourceSets; }

  CImageSet* Find(const char* pszName) const;
  CImageSet* FindOrMake(const char* pszName);
  CImageFrame* GetImage(const char* pszSetName, int nIndex) const;

  CImageFrame* CreateEmptyFrame(int nWidth, int nHeight, const char* pszSetName, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromData(const void* pData, int nKind, const char* pszSetName, int nIndex, int nSize);
  CImageFrame* AddFrameFromItem(CRezItem* pItem, const char* pszSetName, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromFile(const char* pszPath, const char* pszSetName, int nIndex, bool bKeyed);
  CImageFrame* AddFrameFromDataEx(const void* pData, int nKind, int nSize, const char* pszSetName, int nIndex,
                                  bool bKeyed);

  int AddDirectoryByName(CRezMgr* pArchives, const char* pszName);
  int AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  // How many load-progress calls AddDirectory would make for the folder: one for each frame it
  // loads and one for each set.
  int CountDirectoryItems(CRezDir* pDir, const char* pszPrefix) const;
  int AddSet(CRezDir* pDir, const char* pszName);
  CImageFrame* LoadFrameOnDemand(const char* pszSetName, int nIndex, CRezMgr* pArchives, const char* pszPath);
  int ReloadDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  int RecreateDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator);

  void RemoveSet(CImageSet* pSet);
  void RemoveByName(const char* pszName);
  int RemoveByPrefix(const char* pszPrefix, const char* pszSuffix);
  void RemoveAll();
  size_t GetCount() const { return m_sets.size(); }

  // The pixel value of a colour in the display's format; 0 when refused.
  DWORD SetTransparentColor(int nRed, int nGreen, int nBlue);
  // One decoder at a time (not owned; null refused): archive items of its type code load as
  // image kind 9 through it, and image files with its extension (".FIM", cut at 4 characters).
  bool RegisterImageDecoder(CKilnImageDecoder* pDecoder, DWORD dwType, const char* pszExt);
  // The type code alone, for a decoder registered with the loaders already.
  bool RegisterImageDecoderType(DWORD dwType);

 private:
  int AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);
  int CountDirectoryAt(CRezDir* pDir, bool bSet, int nDepth) const;
  int ReloadAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, bool bRecreate, int nDepth);
  std::map<std::string, std::unique_ptr<CImageSet>> m_sets;
};

class CAniSets : public CKilnBase {
 public:
  explicit CAniSets(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CAniSets() override;
  bool IsValid() const override { return m_pEngine != nullptr; }
  void Reset() override { m_anims.clear(); }

  // An 'ANI' item as an animation under the name (replacing, and deleting, an older one).
  CRezAnim* CreateAnimation(const char* pszName, CRezItem* pItem);
  int AddDirectory(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator);
  CRezAnim* Find(const char* pszName) const;
  int RemoveByPrefix(const char* pszPrefix, const char* pszSuffix);
  const char* GetName(const CRezAnim* pAnim) const;
  size_t GetCount() const { return m_anims.size(); }

 private:
  int AddDirectoryAt(CRezDir* pDir, const char* pszPrefix, const char* pszSeparator, int nDepth);
  std::map<std::string, std::unique_ptr<CRezAnim>> m_anims;
};

class CPaletteSets : public CKilnBase {
 public:
  explicit CPaletteSets(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CPaletteSets() override;
  bool IsValid() const override { return m_pEngine != nullptr; }
  void Reset() override;
  int GetKind() const override { return kKindPaletteSets; }

  CPaletteRef* AddFromItem(CRezItem* pItem, const char* pszName, DWORD dwActivate);
  CPaletteRef* AddFromRgb(const BYTE* pRgb768, const char* pszName, DWORD dwActivate);
  CPaletteRef* AddFromFile(const char* pszPath, const char* pszName, DWORD dwActivate);
  CPaletteRef* AddFromPcxItem(CRezItem* pItem, const char* pszName, DWORD dwActivate);
  CPaletteRef* Find(const char* pszName) const;
  CPaletteRef* GetCurrent() const { return m_pCurrent.Get(); }

 private:
  CPaletteRef* Finish(std::unique_ptr<CPaletteRef> pHolder, bool bOk, const char* pszName, DWORD dwActivate);
  std::map<std::string, std::unique_ptr<CPaletteRef>> m_holders;
  TKilnLink<CPaletteRef> m_pCurrent;  // cleared when its holder goes
  int m_nNextNumber = 0;
};
