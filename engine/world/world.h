// The tile world: a stack of planes with their own parallax, geometry records that say which
// value lies where, and object records that become sprites. The engine object makes one world
// the size of its screen; it stays empty until a world record is loaded.
//
// World records come from outside: every count, offset and size in them is checked against the
// record, a compressed body is inflated into exactly the size it announces (and the announced
// size is bounded before anything is allocated), and a bad record fails the load.
//
// Ownership: the world owns its planes and geometry records. Object sprites belong to the sprite
// manager; the planes' grids refer to them by weak link.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/kiln/kilnbase.h"
#include "engine/world/plane.h"
#include "engine/world/planegeom.h"

class CRezItem;

// The world record (little-endian; offsets from the record's start, counted in the uncompressed
// form: header followed by the body).
enum : size_t {
  kWorldHeaderMax = 1524,
  kWorldHeaderSize = 0,
  kWorldFlags = 8,
  kWorldName = 16,
  kWorldViewX = 720,
  kWorldViewY = 724,
  kWorldPlaneCount = 732,
  kWorldPlanes = 736,
  kWorldGeometry = 740,
  kWorldBodySize = 744,
  kWorldValue = 748,
  kWorldHeaderFields = 752,  // a header must hold every field above

  kGeomBlockHeader = 32,
  kGeomBlockCount = 8,

  kPlaneRecordSize = 160,
  kPlaneSize = 0,
  kPlaneFlags = 8,
  kPlaneName = 16,
  kPlaneTileWidth = 88,
  kPlaneTileHeight = 92,
  kPlaneColumns = 96,
  kPlaneRows = 100,
  kPlaneX = 104,
  kPlaneY = 108,
  kPlaneParallaxX = 112,
  kPlaneParallaxY = 116,
  kPlaneValue = 120,
  kPlaneNameCount = 124,
  kPlaneObjectCount = 128,
  kPlaneTileMap = 132,
  kPlaneNameList = 136,
  kPlaneObjects = 140,
  kPlaneValue2 = 144,

  // Object records: this fixed part, then a text block of the length it gives. Name fields are
  // offsets into the text block (-1 for none) of zero-terminated names.
  kObjectFixedSize = 284,
  kObjId = 0,
  kObjText = 4,
  kObjKeyName = 8,
  kObjLogicName = 12,
  kObjSetName = 16,
  kObjAnimName = 20,
  kObjX = 24,
  kObjY = 28,
  kObjDepth = 32,
  kObjFrame = 36,  // -1: the set's first frame
  kObjFlags = 40,  // ORed into the sprite's flags
  kObjDrawFlags = 44,
  kObjTypeBits = 48,
  kObjHurtBy = 52,
  kObjTouchMask = 56,
  kObjDamage = 60,
  kObjHitPoints = 64,
  kObjState = 68,
  kObjSleep = 72,
  kObjSkip = 76,
  kObjSpriteWordsAt = 80,  // 32 words into the sprite
  kObjSpriteWords = 32,
  kObjLogicWordsAt = 208,  // 19 words into its behaviour
  kObjLogicWords = 19,

  kMaxObjectName = 255,
};

// Flags of the world record.
enum : DWORD { kWorldCompressed = 0x2, kWorldEngineFlag = 0x4 };

// Copies a zero-terminated name of at most nField bytes, cut to the buffer and terminated.
void CopyRecordName(const BYTE* pField, size_t nField, char* pszOut, size_t nOut);

class CWorld : public CKilnBase {
 public:
  static constexpr size_t kMaxName = 63;
  // The largest body a compressed record may announce, and the largest record read.
  static constexpr size_t kMaxBody = size_t(64) << 20;
  static constexpr size_t kMaxRecord = kMaxBody + kWorldHeaderMax;

  explicit CWorld(CKilnGame* pEngine, int nId = 0);
  ~CWorld() override;
  int GetKind() const override { return kKindWorld; }
  bool IsValid() const override;
  void Reset() override;

  bool InitFromRecord(const RECT& rc, const void* pRecord, size_t nSize);
  bool InitFromItem(const RECT& rc, CRezItem* pItem);
  bool InitFromFile(const RECT& rc, const char* pszPath);
  bool SetRect(const RECT& rc);
  bool InitSize(int nWidth, int nHeight);
  bool Load(const void* pRecord, size_t nSize);
  bool LoadItem(CRezItem* pItem);
  bool LoadFile(const char* pszPath);
  void ClearPlanes();
  // The main plane goes to (x, y); every other plane follows its view centre by its parallax.
  void SetView(double x, double y);
  // Empties the planes' object grids (the sprites stay with the sprite manager).
  int ClearSpriteLists();

  // World sprites: plane pixels of the main plane to screen pixels; false without a main plane.
  bool ToScreen(int& x, int& y) const;
  const RECT& GetRect() const { return m_rc; }
  bool HasRect() const { return m_rc.left != kInvalidLeft; }
  DWORD GetFlags() const { return m_dwFlags; }
  void AddFlags(DWORD dw) { m_dwFlags |= dw; }
  size_t GetPlaneCount() const { return m_planes.size(); }
  CPlane* GetPlane(size_t n) const { return n < m_planes.size() ? m_planes[n].get() : nullptr; }
  CPlane* GetMainPlane() const { return m_pMainPlane; }
  int GetMainPlaneIndex() const { return m_nMainPlane; }
  size_t GetGeomCount() const { return m_geoms.size(); }
  CPlaneGeom* GetGeom(size_t n) const { return n < m_geoms.size() ? m_geoms[n].get() : nullptr; }
  const char* GetName() const { return m_szName; }
  int GetValue() const { return m_nValue; }
  const BYTE* GetHeader() const { return m_abHeader; }
  const CWorldGridSettings& GetGridSettings() const { return m_grids; }
  int GetDefaultTileWidth() const { return m_nTileWidth; }
  int GetDefaultTileHeight() const { return m_nTileHeight; }

  static constexpr LONG kInvalidLeft = static_cast<LONG>(0x80000000u);

 private:
  bool LoadData(const CWorldBytes& data);
  bool LoadGeometry(const CWorldBytes& data, size_t nOffset);

  DWORD m_dwFlags = 0;
  RECT m_rc = {kInvalidLeft, 0, 0, 0};
  std::vector<std::unique_ptr<CPlane>> m_planes;
  std::vector<std::unique_ptr<CPlaneGeom>> m_geoms;
  CPlane* m_pMainPlane = nullptr;
  int m_nMainPlane = -1;
  int m_nTileWidth = 64;
  int m_nTileHeight = 64;
  char m_szName[kMaxName + 1] = {};
  int m_nValue = 0;
  CWorldGridSettings m_grids;
  BYTE m_abHeader[kWorldHeaderMax] = {};
};
