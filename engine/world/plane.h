// A plane (layer) of the tile world: a map of tiles with its own parallax and wrapping, the view
// onto it, the image sets its tiles name, and the grids that hold its object sprites by place.
//
// Ownership: a plane owns its tiles, names and grids; the grids own their entries. An entry
// refers to its sprite by weak link: the sprite manager owns every object sprite (through its full
// map, see RegisterFull), so a sprite a behaviour removes reads as null in the grid.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/util/fenlist.h"
#include "engine/kiln/kilnbase.h"
#include "engine/world/planegeom.h"

class CImageSet;
class CSprite;
class CSpriteMgr;

enum { kKindWorld = 25, kKindPlane = 26 };

// Plane flags.
enum : DWORD {
  kPlaneMain = 0x1,
  kPlaneWrapX = 0x4,
  kPlaneWrapY = 0x8,
  kPlaneSizeFromGeom = 0x10,
};

// The node by which a cell of a grid holds an object sprite.
struct CWorldEntry : CFenListLink<CWorldEntry> {
  int x = 0;
  int y = 0;
  int nCell = -1;
  bool bListed = false;  // handed to the sprite manager
  TKilnLink<CSprite> sprite;
};

class CCellGrid {
 public:
  // More cells than this are refused: the grids come from untrusted plane sizes.
  static constexpr size_t kMaxCells = size_t(1) << 20;

  CCellGrid() = default;
  ~CCellGrid() { Clear(); }
  CCellGrid(const CCellGrid&) = delete;
  CCellGrid& operator=(const CCellGrid&) = delete;

  bool Init(int nLeft, int nTop, int nRight, int nBottom, int nCellWidth, int nCellHeight);
  // Takes the entry and links it into the cell of its (x, y), clamped to the grid.
  bool Insert(std::unique_ptr<CWorldEntry> pEntry);
  // Deletes every entry; the number removed.
  int Clear();

  const CIntrusiveList<CWorldEntry>* GetCell(int nCol, int nRow) const;
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  int GetShiftX() const { return m_nShiftX; }
  int GetShiftY() const { return m_nShiftY; }
  int GetCount() const { return m_nCount; }
  bool IsValid() const { return m_bValid; }

 private:
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nSpanX = 0;
  int m_nSpanY = 0;
  int m_nShiftX = 0;
  int m_nShiftY = 0;
  int m_nCellWidth = 0;
  int m_nCellHeight = 0;
  int m_nColumns = 0;
  int m_nRows = 0;
  std::vector<CIntrusiveList<CWorldEntry>> m_cells;
  int m_nCount = 0;
  bool m_bValid = false;
};

// The grid settings of a world: cell sizes of the three object grids and their three ranges.
struct CWorldGridSettings {
  int anCell[3][2] = {{500, 250}, {1000, 1000}, {250, 125}};
  int anRange[3][2] = {{1600, 1200}, {2560, 1920}, {768, 576}};
};

class CPlaneGrids {
 public:
  explicit CPlaneGrids(CSpriteMgr* pSpriteMgr) : m_pSpriteMgr(pSpriteMgr) {}
  virtual ~CPlaneGrids() = default;
  CPlaneGrids(const CPlaneGrids&) = delete;
  CPlaneGrids& operator=(const CPlaneGrids&) = delete;

  bool Create(const RECT& rcPlane, const CWorldGridSettings& settings);
  // Hands the entry's sprite to the sprite manager (listed and under its key), once.
  virtual bool Activate(CWorldEntry* pEntry);
  CCellGrid& GetGrid(int n) { return m_grids[n]; }
  // Empties the three grids; the number of entries removed.
  int Clear();
  // Asks the sprite manager to remove every sprite of the grids.
  void MarkRemove();

 private:
  CSpriteMgr* m_pSpriteMgr;
  CCellGrid m_grids[3];
  int m_anRange[3][2] = {};
  int m_anHalf[3][2] = {};
  RECT m_rcPlane = {0, 0, 0, 0};
};

class CPlane : public CKilnBase {
 public:
  // Sanity bounds on what a record may ask for.
  static constexpr int kMaxTileSize = 4096;
  static constexpr int kMaxPixels = 1 << 24;
  static constexpr size_t kMaxName = 63;

  explicit CPlane(CKilnGame* pEngine) : CKilnBase(pEngine) {}
  ~CPlane() override;
  int GetKind() const override { return kKindPlane; }
  bool IsValid() const override { return m_pTiles != nullptr && m_pRows != nullptr; }

  // An empty plane of that size (tiles 0); parallax in percent.
  bool Create(int nColumns, int nRows, int nTileWidth, int nTileHeight, int nParallaxX, int nParallaxY,
              const RECT& rcView, const char* pszName);
  // The 160-byte record at nOffset of the world data; pFirstGeom for a plane sized by it.
  bool Load(const CWorldBytes& data, size_t nOffset, const RECT& rcView, const CPlaneGeom* pFirstGeom,
            const CWorldGridSettings& grids);
  void SetPosition(double x, double y);
  // The view's rectangle on the screen (the world's rectangle); UpdateView applies it.
  void SetViewRect(const RECT& rc);
  void UpdateView();
  // Plane pixels to screen pixels through the view (for world sprites).
  void ToScreen(int& x, int& y) const;

  DWORD GetFlags() const { return m_dwFlags; }
  bool IsMain() const { return (m_dwFlags & kPlaneMain) != 0; }
  double GetX() const { return m_dX; }
  double GetY() const { return m_dY; }
  int GetCentreX() const { return m_nCentreX; }
  int GetCentreY() const { return m_nCentreY; }
  RECT GetViewEdges() const { return {m_nViewLeft, m_nViewTop, m_nViewRight, m_nViewBottom}; }
  const RECT& GetViewRect() const { return m_rcView; }
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  int GetTileWidth() const { return m_nTileWidth; }
  int GetTileHeight() const { return m_nTileHeight; }
  int GetPixelWidth() const { return m_nPixelWidth; }
  int GetPixelHeight() const { return m_nPixelHeight; }
  double GetParallaxX() const { return m_dParallaxX; }
  double GetParallaxY() const { return m_dParallaxY; }
  // The tile value at a column and row; 0 outside the map.
  DWORD GetTile(int nCol, int nRow) const;
  size_t GetImageSetCount() const { return m_sets.size(); }
  // Null for an index out of range, a name that matched no set, or a set removed since.
  CImageSet* GetImageSet(size_t n) const { return n < m_sets.size() ? m_sets[n].Get() : nullptr; }
  const std::string& GetImageSetName(size_t n) const { return m_setNames[n]; }
  const char* GetName() const { return m_szName; }
  int GetValue() const { return m_nValue; }
  int GetValue2() const { return m_nValue2; }
  CPlaneGrids* GetGrids() const { return m_pGrids.get(); }

 private:
  bool SetSize(int nColumns, int nRows, int nTileWidth, int nTileHeight);
  bool LoadNames(const CWorldBytes& data, size_t nOffset, int nCount);
  bool LoadObjects(const CWorldBytes& data, size_t nOffset, int nCount, const CWorldGridSettings& grids);
  bool LoadObject(const CWorldBytes& rec, size_t nTextSize);

  DWORD m_dwFlags = 0;
  double m_dX = 0;
  double m_dY = 0;
  double m_dParallaxX = 1;
  double m_dParallaxY = 1;
  std::unique_ptr<DWORD[]> m_pTiles;
  std::unique_ptr<int[]> m_pRows;
  int m_nColumns = 0;
  int m_nRows = 0;
  int m_nTileWidth = 0;
  int m_nTileHeight = 0;
  int m_nPixelWidth = 0;
  int m_nPixelHeight = 0;
  RECT m_rcView = {0, 0, 0, 0};
  int m_nViewWidth = 0;
  int m_nViewHeight = 0;
  int m_nHalfWidth = 0;
  int m_nHalfHeight = 0;
  int m_nViewLeft = 0;
  int m_nViewTop = 0;
  int m_nViewRight = 0;
  int m_nViewBottom = 0;
  int m_nCentreX = 0;
  int m_nCentreY = 0;
  std::vector<TKilnLink<CImageSet>> m_sets;
  std::vector<std::string> m_setNames;
  char m_szName[kMaxName + 1] = {};
  int m_nValue = 0;
  int m_nValue2 = -999999;
  std::unique_ptr<CPlaneGrids> m_pGrids;
};
