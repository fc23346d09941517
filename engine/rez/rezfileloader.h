// The file loader over the archive tree: fetches an item by file name ("INFO\\GAME.FIF"), with "*"
// and "?" allowed in the last part of the name. The info reader, the fonts and the image scripts
// read their files through it.
#pragma once

class CRezMgr;

class CFenRezFileLoader {
 public:
  explicit CFenRezFileLoader(CRezMgr* pMgr = nullptr) : m_pMgr(pMgr) {}
  virtual ~CFenRezFileLoader() = default;

  // Every pointer but the name is optional (in and out):
  // - ppData: null wanted data pointer (*ppData null) gets a buffer allocated with malloc, which the
  //   caller frees with FreeData; a caller's buffer (*ppData set) is filled within *pnSize bytes.
  // - pnSize: in, the most bytes wanted (-1 for the whole item); out, the count read (or the item's
  //   size when no data is wanted). The data carries no terminating NUL.
  // - ppszFullName / pnFullNameSize: the name found (for a wildcard, "DIR/NAME.EXT"); a null
  //   *ppszFullName gets a malloc'd text and its size, otherwise the caller's buffer of
  //   *pnFullNameSize bytes is filled.
  virtual bool LoadFile(const char* pszName, void** ppData, int* pnSize, char** ppszFullName,
                        int* pnFullNameSize);

  static void FreeData(void* p);

  void SetMgr(CRezMgr* pMgr) { m_pMgr = pMgr; }
  CRezMgr* GetMgr() const { return m_pMgr; }

 private:
  CRezMgr* m_pMgr;
};
