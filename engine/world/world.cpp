/*
 * Turns a world record into planes and geometry records and then keeps the planes positioned as
 * the view moves. The InitFrom calls set the rectangle first, because planes are given it while
 * they load, and fall back to Reset when loading fails. Item and file loading both end in Load,
 * which checks the header, inflates a compressed body and passes one flat block to LoadData. That
 * reads geometry, then planes, then applies the record's starting view.
 */
#include "engine/world/world.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/util/fenlog.h"
#include "engine/rez/rezmgr.h"
#include "platform/sys/winfile.h"

namespace {
// Deflate cannot shrink data by more than this factor: a body announced larger than that for
// its compressed size is a lie, refused before anything is allocated.
constexpr size_t kMaxInflateRatio = 1032;
}  // namespace

// Stops at the first zero, at the field's end or one short of the buffer, so a field without a
// terminator is fine and a 64-byte buffer gets at most 63 characters.
void CopyRecordName(const BYTE* pField, size_t nField, char* pszOut, size_t nOut) {
  if (!pszOut || nOut == 0) return;
  size_t n = 0;
  while (n < nField && n + 1 < nOut && pField[n]) ++n;
  std::memcpy(pszOut, pField, n);
  pszOut[n] = 0;
}

CWorld::CWorld(CKilnGame* pEngine, int nId) : CKilnBase(pEngine) { m_nId = nId; }

CWorld::~CWorld() = default;

bool CWorld::IsValid() const { return HasRect() && m_pEngine && m_nId != -1; }

// The main plane pointer refers into m_planes, so it is dropped along with the planes and must
// never outlive them.
void CWorld::ClearPlanes() {
  m_pMainPlane = nullptr;
  m_nMainPlane = -1;
  m_planes.clear();
  m_geoms.clear();
}

// The invalid left edge makes HasRect, and with it IsValid, false until SetRect runs again. Name,
// flags and value keep their last contents.
void CWorld::Reset() {
  ClearPlanes();
  m_rc = {kInvalidLeft, 0, 0, 0};
  std::memset(m_abHeader, 0, sizeof(m_abHeader));
}

// Also puts the grid settings back to their defaults; planes that already exist get the new view
// rectangle.
bool CWorld::SetRect(const RECT& rc) {
  m_rc = rc;
  m_grids = CWorldGridSettings();
  for (auto& p : m_planes) p->SetViewRect(rc);
  return true;
}

// The right and bottom edges are inclusive: 800 by 600 gives 0, 0, 799, 599.
bool CWorld::InitSize(int nWidth, int nHeight) { return SetRect({0, 0, nWidth - 1, nHeight - 1}); }

bool CWorld::InitFromRecord(const RECT& rc, const void* pRecord, size_t nSize) {
  SetRect(rc);
  if (Load(pRecord, nSize)) return true;
  Reset();
  return false;
}

bool CWorld::InitFromItem(const RECT& rc, CRezItem* pItem) {
  SetRect(rc);
  if (LoadItem(pItem)) return true;
  Reset();
  return false;
}

bool CWorld::InitFromFile(const RECT& rc, const char* pszPath) {
  SetRect(rc);
  if (LoadFile(pszPath)) return true;
  Reset();
  return false;
}

bool CWorld::LoadItem(CRezItem* pItem) {
  if (!pItem) return false;
  // Asked before Load, since afterwards the item would count as loaded either way.
  const bool bWasLoaded = pItem->IsLoaded();
  const BYTE* p = pItem->Load();
  const bool bOk = p && Load(p, pItem->GetSize());
  // Data someone else loaded stays for them.
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CWorld::LoadFile(const char* pszPath) {
  if (!pszPath) return false;
  FILE* f = fenplat::OpenFile(pszPath, "rb");
  if (!f) {
    g_Log.Print("World file %s: cannot open\n", pszPath);
    return false;
  }
  std::vector<BYTE> data;
  BYTE buf[65536];
  bool bOk = true;
  for (;;) {
    const size_t n = std::fread(buf, 1, sizeof(buf), f);
    // A zero count means end of file or a read error; ferror below tells them apart and has to run
    // before the file is closed.
    if (n == 0) break;
    if (data.size() + n > kMaxRecord) {
      bOk = false;
      break;
    }
    data.insert(data.end(), buf, buf + n);
  }
  if (std::ferror(f)) bOk = false;
  std::fclose(f);
  if (!bOk) {
    g_Log.Print("World file %s: unreadable or too large\n", pszPath);
    return false;
  }
  return Load(data.data(), data.size());
}

bool CWorld::Load(const void* pRecord, size_t nSize) {
  ClearPlanes();
  if (!pRecord) return false;
  const CWorldBytes rec{static_cast<const BYTE*>(pRecord), nSize};
  DWORD dwHeader = 0, dwFlags = 0;
  // A header of 752 to 1524 bytes that fits the record guarantees that every fixed field can be
  // read, so later reads of those fields ignore their results.
  if (!rec.Dword(kWorldHeaderSize, dwHeader) || dwHeader > kWorldHeaderMax || dwHeader < kWorldHeaderFields ||
      dwHeader > nSize) {
    g_Log.Print("World record: bad header size %u\n", static_cast<unsigned>(dwHeader));
    return false;
  }
  // The copy takes what the record has of the first 1524 bytes, never more.
  std::memset(m_abHeader, 0, sizeof(m_abHeader));
  std::memcpy(m_abHeader, rec.p, std::min(nSize, size_t(kWorldHeaderMax)));
  rec.Dword(kWorldFlags, dwFlags);
  if (!(dwFlags & kWorldCompressed)) return LoadData(rec);

  DWORD dwBody = 0;
  rec.Dword(kWorldBodySize, dwBody);
  const size_t nPacked = nSize - dwHeader;
  // With 1000 packed bytes, up to 1000 * 1032 + 64 = 1032064 bytes may be announced, provided that
  // stays within kMaxBody.
  if (dwBody == 0 || dwBody > kMaxBody || dwBody > nPacked * kMaxInflateRatio + 64) {
    g_Log.Print("World record: body of %u bytes refused\n", static_cast<unsigned>(dwBody));
    return false;
  }
  std::unique_ptr<BYTE[]> pCopy(new (std::nothrow) BYTE[size_t(dwBody) + dwHeader + 64]);
  if (!pCopy) return false;
  // Offsets in the record count from its start in uncompressed form, so the header has to sit
  // directly before the inflated body.
  std::memcpy(pCopy.get(), rec.p, dwHeader);
  // The source is what follows the header in the record; the output is bounded by the announced
  // size, so a stream that would inflate further fails instead of running on.
  uLongf nOut = dwBody;
  const int nZ = uncompress(pCopy.get() + dwHeader, &nOut, rec.p + dwHeader, static_cast<uLong>(nPacked));
  // A stream that ends early is refused too, as the tail of the body would be uninitialised.
  if (nZ != Z_OK || nOut != dwBody) {
    g_Log.Print("World record: inflate failed (%d, %lu of %u bytes)\n", nZ, static_cast<unsigned long>(nOut),
                static_cast<unsigned>(dwBody));
    return false;
  }
  return LoadData(CWorldBytes{pCopy.get(), size_t(dwHeader) + dwBody});
}

// Records lie back to back after the 32-byte block header, each one's size giving the start of the
// next: a flat record at +32 puts the next at +52. An excessive count fails once the data runs
// out.
bool CWorld::LoadGeometry(const CWorldBytes& data, size_t nOffset) {
  int nCount = 0;
  if (!data.Has(nOffset, kGeomBlockHeader) || !data.Int(nOffset + kGeomBlockCount, nCount) || nCount < 0)
    return false;
  size_t nAt = nOffset + kGeomBlockHeader;
  for (int i = 0; i < nCount; ++i) {
    int nKind = 0;
    if (!data.Int(nAt, nKind)) return false;
    std::unique_ptr<CPlaneGeom> pGeom = CPlaneGeom::Make(nKind);
    if (!pGeom || !pGeom->Read(CWorldBytes{data.p + nAt, data.n - nAt})) {
      g_Log.Print("World record: geometry record %d (kind %d) refused\n", i, nKind);
      return false;
    }
    nAt += pGeom->GetRecordSize();
    m_geoms.push_back(std::move(pGeom));
  }
  return true;
}

bool CWorld::LoadData(const CWorldBytes& data) {
  CopyRecordName(data.p + kWorldName, kWorldViewX - kWorldName, m_szName, sizeof(m_szName));
  DWORD dwFlags = 0, dwPlanes = 0, dwGeom = 0;
  int nPlanes = 0, nViewX = 0, nViewY = 0;
  data.Dword(kWorldFlags, dwFlags);
  data.Int(kWorldValue, m_nValue);
  data.Int(kWorldViewX, nViewX);
  data.Int(kWorldViewY, nViewY);
  data.Int(kWorldPlaneCount, nPlanes);
  data.Dword(kWorldPlanes, dwPlanes);
  data.Dword(kWorldGeometry, dwGeom);
  // Replaces the flags, including those set earlier through AddFlags.
  m_dwFlags = dwFlags;
  // The geometry goes first: a plane may take its size from the first geometry record.
  if (dwGeom != 0 && !LoadGeometry(data, dwGeom)) return false;
  // Checks the whole plane table at once; nPlanes is tested for negative first because the cast to
  // size_t would turn it into a huge number.
  if (nPlanes < 0 || !data.Has(dwPlanes, size_t(nPlanes) * kPlaneRecordSize)) {
    g_Log.Print("World record: %d planes do not fit\n", nPlanes);
    return false;
  }
  for (int i = 0; i < nPlanes; ++i) {
    auto pPlane = std::make_unique<CPlane>(m_pEngine);
    pPlane->SetId(i);
    const bool bOk = pPlane->Load(data, dwPlanes + size_t(i) * kPlaneRecordSize, m_rc,
                                  m_geoms.empty() ? nullptr : m_geoms[0].get(), m_grids);
    if (!bOk) {
      g_Log.Print("World record: plane %d refused\n", i);
      return false;
    }
    // If several planes are marked main, the last one wins.
    if (pPlane->IsMain()) {
      m_pMainPlane = pPlane.get();
      m_nMainPlane = i;
    }
    m_planes.push_back(std::move(pPlane));
  }
  SetView(nViewX, nViewY);
  return true;
}

// The main plane moves first because the others are placed from its resulting view centre, not
// from x and y. Without a main plane, all get the same position.
void CWorld::SetView(double x, double y) {
  if (!m_pMainPlane) {
    for (auto& p : m_planes) p->SetPosition(x, y);
    return;
  }
  m_pMainPlane->SetPosition(x, y);
  const double cx = m_pMainPlane->GetCentreX(), cy = m_pMainPlane->GetCentreY();
  for (auto& p : m_planes)
    if (p.get() != m_pMainPlane) p->SetPosition(cx, cy);
}

int CWorld::ClearSpriteLists() {
  int n = 0;
  for (auto& p : m_planes)
    if (CPlaneGrids* pGrids = p->GetGrids()) n += pGrids->Clear();
  return n;
}

// On false, x and y are left as they were.
bool CWorld::ToScreen(int& x, int& y) const {
  if (!m_pMainPlane) return false;
  m_pMainPlane->ToScreen(x, y);
  return true;
}
