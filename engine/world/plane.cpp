/*
 * Turns one plane record of the world data, or a set of plain sizes, into a tile map with a view
 * onto it, and sorts the record's objects into three cell grids. Load checks the fields, resolves
 * the image set names, copies the tiles and then makes a sprite for each accepted object; the
 * sprite manager takes the sprite over while the grid keeps a weak link. SetPosition feeds
 * UpdateView, which stores the centre and edges that ToScreen reads later, so size, flags and view
 * rectangle must be in place before a position is set.
 */
#include "engine/world/plane.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/util/fenlog.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/world/world.h"

// ---- cell grids ----

bool CCellGrid::Init(int nLeft, int nTop, int nRight, int nBottom, int nCellWidth, int nCellHeight) {
  // Entries from an earlier Init are deleted while their cells still exist, and the grid stays
  // invalid until the end, so Insert and GetCell refuse it after a failure.
  Clear();
  m_cells.clear();
  m_bValid = false;
  if (nCellWidth <= 0 || nCellHeight <= 0) return false;
  const int64_t nSpanX = std::llabs(int64_t(nRight) - nLeft), nSpanY = std::llabs(int64_t(nBottom) - nTop);
  if (nSpanX > INT32_MAX || nSpanY > INT32_MAX) return false;
  // Cell sizes are rounded down to a power of two so that Insert can shift instead of divide: 500
  // has a log2 of about 8.97, giving shift 8 and cells 256 wide.
  m_nShiftX = static_cast<int>(std::floor(std::log2(double(nCellWidth))));
  m_nShiftY = static_cast<int>(std::floor(std::log2(double(nCellHeight))));
  m_nCellWidth = 1 << m_nShiftX;
  m_nCellHeight = 1 << m_nShiftY;
  // The span is last minus first, so one cell more is needed to hold its far end: 0..999 spans
  // 999, and 999 / 256 + 1 gives 4 columns.
  const int64_t nCols = nSpanX / m_nCellWidth + 1, nRows = nSpanY / m_nCellHeight + 1;
  if (nCols * nRows > int64_t(kMaxCells)) return false;
  m_nLeft = std::min(nLeft, nRight);
  m_nTop = std::min(nTop, nBottom);
  m_nSpanX = static_cast<int>(nSpanX);
  m_nSpanY = static_cast<int>(nSpanY);
  m_nColumns = static_cast<int>(nCols);
  m_nRows = static_cast<int>(nRows);
  m_cells = std::vector<CIntrusiveList<CWorldEntry>>(static_cast<size_t>(nCols * nRows));
  m_bValid = true;
  return true;
}

// A position outside the grid lands in the nearest border cell: with left 0, span 999 and shift 8,
// x = 1500 becomes 999 and column 3. A refused entry is destroyed with the argument.
bool CCellGrid::Insert(std::unique_ptr<CWorldEntry> pEntry) {
  if (!m_bValid || !pEntry) return false;
  const int64_t dx = std::clamp<int64_t>(int64_t(pEntry->x) - m_nLeft, 0, m_nSpanX);
  const int64_t dy = std::clamp<int64_t>(int64_t(pEntry->y) - m_nTop, 0, m_nSpanY);
  const int64_t nCell = (dx >> m_nShiftX) + (dy >> m_nShiftY) * m_nColumns;
  pEntry->nCell = static_cast<int>(nCell);
  m_cells[static_cast<size_t>(nCell)].AddTail(pEntry.release());
  ++m_nCount;
  return true;
}

int CCellGrid::Clear() {
  const int n = m_nCount;
  for (auto& cell : m_cells) cell.DeleteAll();
  m_nCount = 0;
  return n;
}

const CIntrusiveList<CWorldEntry>* CCellGrid::GetCell(int nCol, int nRow) const {
  if (!m_bValid || nCol < 0 || nRow < 0 || nCol >= m_nColumns || nRow >= m_nRows) return nullptr;
  return &m_cells[static_cast<size_t>(nRow) * m_nColumns + nCol];
}

bool CPlaneGrids::Create(const RECT& rcPlane, const CWorldGridSettings& settings) {
  m_rcPlane = rcPlane;
  for (int i = 0; i < 3; ++i) {
    if (!m_grids[i].Init(rcPlane.left, rcPlane.top, rcPlane.right, rcPlane.bottom, settings.anCell[i][0],
                         settings.anCell[i][1]))
      return false;
    m_anRange[i][0] = settings.anRange[i][0];
    m_anRange[i][1] = settings.anRange[i][1];
    m_anHalf[i][0] = m_anRange[i][0] / 2;
    m_anHalf[i][1] = m_anRange[i][1] / 2;
  }
  return true;
}

// The weak link reads null once the sprite is gone, which counts as a failure. bListed takes the
// manager's answer, so an entry it refused can be tried again.
bool CPlaneGrids::Activate(CWorldEntry* pEntry) {
  CSprite* pSprite = pEntry ? pEntry->sprite.Get() : nullptr;
  if (!pSprite || !m_pSpriteMgr) return false;
  // Listing a sprite twice would link it into the manager's list twice.
  if (pEntry->bListed) return true;
  pEntry->bListed = m_pSpriteMgr->InsertSprite(pSprite);
  return pEntry->bListed;
}

void CPlaneGrids::MarkRemove() {
  for (CCellGrid& g : m_grids)
    for (int r = 0; r < g.GetRows(); ++r)
      for (int c = 0; c < g.GetColumns(); ++c)
        for (CWorldEntry* e = g.GetCell(c, r)->GetHead(); e; e = e->m_pNext)
          if (CSprite* p = e->sprite.Get()) p->AddFlags(kSprRemove);
}

int CPlaneGrids::Clear() { return m_grids[0].Clear() + m_grids[1].Clear() + m_grids[2].Clear(); }

// ---- planes ----

CPlane::~CPlane() = default;

// The old arrays go first, so each failure leaves the plane invalid by IsValid. The size members
// are written only after both allocations succeed.
bool CPlane::SetSize(int nColumns, int nRows, int nTileWidth, int nTileHeight) {
  m_pTiles.reset();
  m_pRows.reset();
  if (nColumns <= 0 || nRows <= 0 || nTileWidth <= 0 || nTileHeight <= 0 || nTileWidth > kMaxTileSize ||
      nTileHeight > kMaxTileSize)
    return false;
  const int64_t nPixW = int64_t(nColumns) * nTileWidth, nPixH = int64_t(nRows) * nTileHeight;
  if (nPixW > kMaxPixels || nPixH > kMaxPixels) return false;
  const size_t nTiles = size_t(nColumns) * size_t(nRows);
  m_pTiles.reset(new (std::nothrow) DWORD[nTiles]());
  m_pRows.reset(new (std::nothrow) int[size_t(nRows)]);
  if (!m_pTiles || !m_pRows) {
    m_pTiles.reset();
    m_pRows.reset();
    return false;
  }
  for (int r = 0; r < nRows; ++r) m_pRows[r] = static_cast<int>(int64_t(r) * nColumns);
  m_nColumns = nColumns;
  m_nRows = nRows;
  m_nTileWidth = nTileWidth;
  m_nTileHeight = nTileHeight;
  m_nPixelWidth = static_cast<int>(nPixW);
  m_nPixelHeight = static_cast<int>(nPixH);
  return true;
}

// Both edges belong to the view: 0..639 gives a width of 640 and a half of 320. The plane edges
// computed earlier are not refreshed here; that takes UpdateView or SetPosition.
void CPlane::SetViewRect(const RECT& rc) {
  m_rcView = rc;
  // An unset rectangle (left 0x80000000) or a reversed one gives an empty view.
  m_nViewWidth = static_cast<int>(std::clamp<int64_t>(int64_t(rc.right) - rc.left + 1, 0, kMaxPixels));
  m_nViewHeight = static_cast<int>(std::clamp<int64_t>(int64_t(rc.bottom) - rc.top + 1, 0, kMaxPixels));
  m_nHalfWidth = m_nViewWidth / 2;
  m_nHalfHeight = m_nViewHeight / 2;
}

// SetPosition comes last because ViewAxis needs the plane size and the view's width. Flags are
// left alone, so a new plane neither wraps nor counts as main.
bool CPlane::Create(int nColumns, int nRows, int nTileWidth, int nTileHeight, int nParallaxX, int nParallaxY,
                    const RECT& rcView, const char* pszName) {
  if (!SetSize(nColumns, nRows, nTileWidth, nTileHeight)) return false;
  m_dParallaxX = nParallaxX * 0.01;
  m_dParallaxY = nParallaxY * 0.01;
  std::snprintf(m_szName, sizeof(m_szName), "%s", pszName ? pszName : "");
  SetViewRect(rcView);
  SetPosition(0, 0);
  return true;
}

DWORD CPlane::GetTile(int nCol, int nRow) const {
  if (!IsValid() || nCol < 0 || nRow < 0 || nCol >= m_nColumns || nRow >= m_nRows) return 0;
  return m_pTiles[size_t(m_pRows[nRow]) + size_t(nCol)];
}

// The main plane takes the position as given, the others scaled: x = 200 at 50 percent parallax is
// stored as 100. UpdateView then wraps or clamps it, so GetX can differ from both.
void CPlane::SetPosition(double x, double y) {
  if (IsMain()) {
    m_dX = x;
    m_dY = y;
  } else {
    m_dX = x * m_dParallaxX;
    m_dY = y * m_dParallaxY;
  }
  UpdateView();
}

namespace {

// One axis of the view: the position wrapped or clamped, the centre, the near and far edge.
void ViewAxis(double& v, bool bWrap, int nSize, int nView, int nHalf, int& nCentre, int& nLo, int& nHi) {
  if (nSize <= 0) return;
  // A NaN would pass through clamp, and fmod turns an infinity into NaN; converting that to int is
  // undefined.
  if (!std::isfinite(v)) v = 0;
  if (bWrap) {
    // fmod keeps the sign of its argument, so -10 on a size of 1000 stays -10 and is then moved up
    // to 990.
    v = std::fmod(v, double(nSize));
    if (v < 0) v += nSize;
    if (v >= nSize) v = 0;  // -tiny + size rounds up to size
  } else {
    v = std::clamp(v, 0.0, double(nSize - 1));
  }
  nCentre = static_cast<int>(v);
  // With size 1000, view 640 and position 100, the near edge comes out at -220. A clamped plane
  // shows 0..639; a wrapping one gets 780..1419, and a far edge past the size is how ScreenAxis
  // recognises a view across the seam.
  int64_t lo = int64_t(nCentre) - nHalf;
  if (lo < 0) lo = bWrap ? lo + nSize : 0;
  int64_t hi = lo + nView - 1;
  // At position 900 the view 580..1219 is pushed back to 360..999. A plane smaller than the view
  // gets a negative near edge: size 300 under a view of 640 gives -340..299.
  if (!bWrap && hi >= nSize) {
    lo = int64_t(nSize) - nView;
    hi = nSize - 1;
  }
  nLo = static_cast<int>(lo);
  nHi = static_cast<int>(hi);
}

// One axis of the plane-to-screen transform.
int ScreenAxis(int v, bool bWrap, int nSize, int nLo, int nHi, int nScreen) {
  int64_t p = v;
  // Brings a coordinate at most one plane size off back into the plane. Then, for a view of
  // 780..1419 on size 1000, 50 is no more than 419 and becomes 1050, drawn 270 pixels in; 500
  // stays and falls left of the view.
  if (bWrap && nSize > 0) {
    if (p < 0)
      p += nSize;
    else if (p >= nSize)
      p -= nSize;
    // A view across the seam shows the start of the plane after its end.
    if (nHi >= nSize && p < nLo && p <= int64_t(nHi) - nSize) p += nSize;
  }
  p = p - nLo + nScreen;
  return static_cast<int>(std::clamp<int64_t>(p, INT32_MIN, INT32_MAX));
}

}  // namespace

void CPlane::UpdateView() {
  ViewAxis(m_dX, (m_dwFlags & kPlaneWrapX) != 0, m_nPixelWidth, m_nViewWidth, m_nHalfWidth, m_nCentreX,
           m_nViewLeft, m_nViewRight);
  ViewAxis(m_dY, (m_dwFlags & kPlaneWrapY) != 0, m_nPixelHeight, m_nViewHeight, m_nHalfHeight, m_nCentreY,
           m_nViewTop, m_nViewBottom);
}

void CPlane::ToScreen(int& x, int& y) const {
  x = ScreenAxis(x, (m_dwFlags & kPlaneWrapX) != 0, m_nPixelWidth, m_nViewLeft, m_nViewRight,
                 static_cast<int>(m_rcView.left));
  y = ScreenAxis(y, (m_dwFlags & kPlaneWrapY) != 0, m_nPixelHeight, m_nViewTop, m_nViewBottom,
                 static_cast<int>(m_rcView.top));
}

// ---- plane records ----

bool CPlane::Load(const CWorldBytes& data, size_t nOffset, const RECT& rcView, const CPlaneGeom* pFirstGeom,
                  const CWorldGridSettings& grids) {
  // Once the whole record is known to be present, the field reads below go unchecked; one that
  // failed would leave its variable at the starting value.
  if (!data.Has(nOffset, kPlaneRecordSize)) return false;
  CWorldBytes rec{data.p + nOffset, kPlaneRecordSize};
  DWORD dwSize = 0, dwFlags = 0, dwNameList = 0, dwObjects = 0, dwTiles = 0;
  int nTileW = 0, nTileH = 0, nCols = 0, nRows = 0, nX = 0, nY = 0, nParX = 0, nParY = 0, nNames = 0,
      nObjects = 0;
  rec.Dword(kPlaneSize, dwSize);
  if (dwSize != kPlaneRecordSize) return false;
  rec.Dword(kPlaneFlags, dwFlags);
  rec.Int(kPlaneTileWidth, nTileW);
  rec.Int(kPlaneTileHeight, nTileH);
  rec.Int(kPlaneColumns, nCols);
  rec.Int(kPlaneRows, nRows);
  rec.Int(kPlaneX, nX);
  rec.Int(kPlaneY, nY);
  rec.Int(kPlaneParallaxX, nParX);
  rec.Int(kPlaneParallaxY, nParY);
  rec.Int(kPlaneValue, m_nValue);
  rec.Int(kPlaneNameCount, nNames);
  rec.Int(kPlaneObjectCount, nObjects);
  rec.Dword(kPlaneTileMap, dwTiles);
  rec.Dword(kPlaneNameList, dwNameList);
  rec.Dword(kPlaneObjects, dwObjects);
  rec.Int(kPlaneValue2, m_nValue2);
  m_dwFlags = dwFlags;
  if (dwFlags & kPlaneSizeFromGeom) {
    if (!pFirstGeom) return false;
    nCols = pFirstGeom->GetWidth();
    nRows = pFirstGeom->GetHeight();
  }
  if (nCols <= 0 || nRows <= 0) return false;
  // The tile map must be in the record before anything is allocated for it.
  const size_t nMapBytes = size_t(nCols) * size_t(nRows) * 4;
  if (!data.Has(dwTiles, nMapBytes)) return false;
  if (nNames < 0 || !LoadNames(data, dwNameList, nNames)) return false;
  m_dParallaxX = nParX * 0.01;
  m_dParallaxY = nParY * 0.01;
  CopyRecordName(rec.p + kPlaneName, kPlaneTileWidth - kPlaneName, m_szName, sizeof(m_szName));
  SetViewRect(rcView);
  if (!SetSize(nCols, nRows, nTileW, nTileH)) return false;
  const BYTE* pMap = data.p + dwTiles;
  for (size_t i = 0, n = size_t(nCols) * size_t(nRows); i < n; ++i)
    m_pTiles[i] = DWORD(pMap[4 * i]) | DWORD(pMap[4 * i + 1]) << 8 | DWORD(pMap[4 * i + 2]) << 16 |
                  DWORD(pMap[4 * i + 3]) << 24;
  SetPosition(nX, nY);
  // A count or an offset of 0 makes no grids. After a failure from here on the tiles are already
  // in place and IsValid is true, so callers have to go by the result.
  if (nObjects < 0) return false;
  if (nObjects > 0 && dwObjects != 0 && !LoadObjects(data, dwObjects, nObjects, grids)) {
    // The sprites this plane made so far go with it.
    if (m_pGrids) m_pGrids->MarkRemove();
    return false;
  }
  return true;
}

bool CPlane::LoadNames(const CWorldBytes& data, size_t nOffset, int nCount) {
  m_sets.clear();
  m_setNames.clear();
  if (nCount == 0) return true;
  if (!data.Has(nOffset, 1)) return false;
  CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
  // A name is a run of bytes from '0' (0x30) up; anything lower, such as a zero, space, comma or
  // hyphen, separates. "A-B" therefore counts as two names.
  size_t i = nOffset;
  for (int n = 0; n < nCount; ++n) {
    while (i < data.n && data.p[i] < '0') ++i;
    const size_t nStart = i;
    while (i < data.n && data.p[i] >= '0') ++i;
    const size_t nLen = i - nStart;
    if (nLen == 0 || nLen > kMaxObjectName) return false;
    std::string name(reinterpret_cast<const char*>(data.p + nStart), nLen);
    CImageSet* pSet = pSets ? pSets->Find(name.c_str()) : nullptr;
    m_sets.emplace_back(pSet);
    m_setNames.push_back(std::move(name));
  }
  return true;
}

bool CPlane::LoadObjects(const CWorldBytes& data, size_t nOffset, int nCount,
                         const CWorldGridSettings& grids) {
  CSpriteMgr* pMgr = m_pEngine ? m_pEngine->GetSpriteMgr() : nullptr;
  if (!pMgr) return false;
  m_pGrids = std::make_unique<CPlaneGrids>(pMgr);
  if (!m_pGrids->Create({0, 0, m_nPixelWidth - 1, m_nPixelHeight - 1}, grids)) return false;
  size_t nAt = nOffset;
  for (int n = 0; n < nCount; ++n) {
    DWORD dwText = 0;
    // Objects vary in length: a fixed part, then as many text bytes as it announces, with the next
    // object right behind.
    if (!data.Has(nAt, kObjectFixedSize) || !data.Dword(nAt + kObjText, dwText)) return false;
    if (!data.Has(nAt + kObjectFixedSize, dwText)) return false;
    // The block passed on covers this object alone, so its name offsets are bounded by its own
    // text.
    if (!LoadObject(CWorldBytes{data.p + nAt, kObjectFixedSize + size_t(dwText)}, dwText)) return false;
    nAt += kObjectFixedSize + size_t(dwText);
  }
  return true;
}

namespace {

// A name of the object's text block at the offset a field gives; "" for none (-1), null when the
// offset or the name's end lies outside the block.
const char* TextName(const CWorldBytes& rec, size_t nField, size_t nTextSize, std::string& out) {
  int nOff = -1;
  rec.Int(nField, nOff);
  out.clear();
  if (nOff == -1) return out.c_str();
  if (nOff < 0 || size_t(nOff) >= nTextSize) return nullptr;
  const char* p = reinterpret_cast<const char*>(rec.p + kObjectFixedSize + nOff);
  // One byte more than the longest name is searched, for its terminator; a longer name is
  // rejected, not cut.
  const size_t nMax = std::min(nTextSize - size_t(nOff), kMaxObjectName + 1);
  const void* pEnd = std::memchr(p, 0, nMax);
  if (!pEnd) return nullptr;
  out.assign(p, static_cast<const char*>(pEnd));
  return out.c_str();
}

}  // namespace

// False ends the loading of the whole plane, while true also covers an object left out. Until it
// is released to the manager, the sprite belongs to a local pointer, so an early return destroys
// it.
bool CPlane::LoadObject(const CWorldBytes& rec, size_t nTextSize) {
  std::string key, logic, set, anim;
  if (!TextName(rec, kObjKeyName, nTextSize, key) || !TextName(rec, kObjLogicName, nTextSize, logic) ||
      !TextName(rec, kObjSetName, nTextSize, set) || !TextName(rec, kObjAnimName, nTextSize, anim))
    return false;
  int nId = 0, x = 0, y = 0, nDepth = 0, nFrame = -1;
  DWORD dwFlags = 0, dwDraw = 0;
  rec.Int(kObjId, nId);
  rec.Int(kObjX, x);
  rec.Int(kObjY, y);
  rec.Int(kObjDepth, nDepth);
  rec.Int(kObjFrame, nFrame);
  rec.Dword(kObjFlags, dwFlags);
  rec.Dword(kObjDrawFlags, dwDraw);
  CLogicRegistry* pReg = m_pEngine->GetLogicRegistry();
  const CSpriteLogic* pProto = pReg && !logic.empty() ? pReg->Lookup(logic.c_str()) : nullptr;
  // Objects off the plane or with an unknown behaviour are left out of the world.
  if (x < 0 || y < 0 || x >= m_nPixelWidth || y >= m_nPixelHeight || !pProto) {
    g_Log.Print("World object %d skipped (behaviour \"%s\")\n", nId, logic.c_str());
    return true;
  }
  // Object positions are plane pixels: the sprite draws through the view.
  auto pSprite = std::make_unique<CSprite>(m_pEngine, nId, dwFlags | kSprWorld);
  if (!pSprite->Setup(x, y, nDepth, pProto)) return false;
  pSprite->AddFlags(dwFlags | kSprWorld);
  if (!set.empty()) {
    CResourceSets* pSets = m_pEngine->GetImageSets();
    CImageSet* pSet = pSets ? pSets->Find(set.c_str()) : nullptr;
    if (!pSet) return false;
    pSprite->SetImageSetPtr(pSet, nFrame == -1 ? pSet->GetFirst() : nFrame);
  }
  if (!anim.empty() && !pSprite->SetAnimation(anim.c_str(), false)) return false;
  pSprite->m_sName = key;
  pSprite->m_dwDrawFlags = dwDraw;
  rec.Dword(kObjTypeBits, pSprite->m_dwTypeBits);
  rec.Dword(kObjHurtBy, pSprite->m_dwHurtBy);
  rec.Dword(kObjTouchMask, pSprite->m_dwTouchMask);
  rec.Int(kObjDamage, pSprite->m_nDamage);
  rec.Int(kObjHitPoints, pSprite->m_nHitPoints);
  for (size_t i = 0; i < kObjSpriteWords; ++i) rec.Int(kObjSpriteWordsAt + 4 * i, pSprite->m_anWords[i]);
  if (CSpriteLogic* pLogic = pSprite->GetLogic()) {
    rec.Int(kObjState, pLogic->m_nState);
    rec.Int(kObjSleep, pLogic->m_nSleep);
    rec.Int(kObjSkip, pLogic->m_nSkip);
    for (size_t i = 0; i < kObjLogicWords; ++i) rec.Int(kObjLogicWordsAt + 4 * i, pLogic->m_anWords[i]);
  }
  // kSprWorldList2 wins if both flags are set; with neither, the object goes to grid 0.
  const int nGrid = pSprite->HasFlags(kSprWorldList2) ? 1 : pSprite->HasFlags(kSprWorldList3) ? 2 : 0;
  auto pEntry = std::make_unique<CWorldEntry>();
  pEntry->x = x;
  pEntry->y = y;
  pEntry->sprite.Set(pSprite.get());
  // Insert takes over the entry, but the node stays at the same address in its cell, so this plain
  // pointer remains usable for Activate.
  CWorldEntry* pAt = pEntry.get();
  if (!m_pGrids->GetGrid(nGrid).Insert(std::move(pEntry))) return false;
  // From here the sprite manager owns the sprite.
  CSprite* p = pSprite.release();
  m_pEngine->GetSpriteMgr()->RegisterFull(p);
  // The result is ignored: a sprite the manager does not list stays in the grid with bListed false
  // and can be activated later.
  m_pGrids->Activate(pAt);
  return true;
}
