// A set of sprites placed from a list in an archive info item: each "SPRITE" section names a frame
// of one image set and a screen position. The game keeps one for the map cover cut-outs that are
// drawn over the town.
#pragma once

#include <string>
#include <vector>

class CKilnGame;
class CLogicRegistry;
class CRezMgr;
class CSprite;

class CSpriteSet {
 public:
  struct Entry {
    std::string sImageSet;
    std::string sFolder;
    int nFrame = 0;
    int x = 0;
    int y = 0;
    CSprite* pSprite = nullptr;  // owned by the engine's sprite list
  };

  CSpriteSet(CKilnGame* pEngine, bool bRemoveOnEnd) : m_pEngine(pEngine), m_bRemoveOnEnd(bRemoveOnEnd) {}
  ~CSpriteSet();
  CSpriteSet(const CSpriteSet&) = delete;
  CSpriteSet& operator=(const CSpriteSet&) = delete;

  // Archives for the lists and frames (default: the game's).
  static void SetArchives(CRezMgr* pArchives);
  // The behaviour the sets' sprites run by default ("DoNothing").
  static bool RegisterLogics(CLogicRegistry* pRegistry);

  bool Show(const char* pszDirPath, const char* pszItem, const char* pszImageSet, const char* pszFolder, int nDepth,
            int nGroup, const char* pszBehaviour, bool bCreateNow);
  bool Load(const char* pszDirPath, const char* pszItem, const char* pszImageSet, const char* pszFolder);
  void CreateSprites();
  void RemoveSprites(bool bDeleteNow);
  void Clear(bool bRemoveSprites);

  const std::vector<Entry>& GetEntries() const { return m_entries; }
  bool IsLoaded() const { return m_bLoaded; }
  int GetGroup() const { return m_nGroup; }

 private:
  CKilnGame* m_pEngine;
  std::vector<Entry> m_entries;
  int m_nDepth = 0;
  int m_nGroup = 0;
  std::string m_sBehaviour = "DoNothing";
  bool m_bLoaded = false;
  bool m_bRemoveOnEnd;
};
