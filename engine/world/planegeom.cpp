/*
 * Decodes geometry records from a bounded block of bytes and answers which value lies at a cell
 * and where it changes along a row or column. Make picks the class for a kind, and its Read must
 * succeed before the lookups and scans mean anything. The general scans step cell by cell through
 * GetValueAt, while the rectangle works out its change point from its edges.
 */
#include "engine/world/planegeom.h"

#include <cstdint>
#include <cstring>

// A failed read leaves v as it was, so a caller's default survives. The lowest byte comes first:
// 10 27 00 00 (hex) reads as 10000.
bool CWorldBytes::Dword(size_t nOffset, DWORD& v) const {
  if (!Has(nOffset, 4)) return false;
  const BYTE* q = p + nOffset;
  v = DWORD(q[0]) | DWORD(q[1]) << 8 | DWORD(q[2]) << 16 | DWORD(q[3]) << 24;
  return true;
}

bool CWorldBytes::Int(size_t nOffset, int& v) const {
  DWORD dw;
  if (!Dword(nOffset, dw)) return false;
  v = static_cast<int>(dw);
  return true;
}

std::unique_ptr<CPlaneGeom> CPlaneGeom::Make(int nKind) {
  switch (nKind) {
    case kGeomFlat:
      return std::make_unique<CPlaneGeomFlat>();
    case kGeomRect:
      return std::make_unique<CPlaneGeomRect>();
    case kGeomMap:
      return std::make_unique<CPlaneGeomMap>();
    default:
      return nullptr;
  }
}

bool CPlaneGeom::ReadHead(const CWorldBytes& rec, size_t nFixedSize) {
  int nKind;
  if (!rec.Has(0, nFixedSize) || !rec.Int(0, nKind) || nKind != GetKind()) return false;
  rec.Dword(4, m_dwWord);
  rec.Int(8, m_nWidth);
  rec.Int(12, m_nHeight);
  return m_nWidth > 0 && m_nHeight > 0;
}

// Stepping, for any record: extents of the byte map are bounded by its data.
bool CPlaneGeom::ScanChange(int x, int y, int dx, int dy, int& nPos, int& nValue) const {
  if (!Contains(x, y)) return false;
  const int v0 = GetValueAt(x, y);
  // The start cell sets the reference and is not reported. At least one of dx and dy must be
  // nonzero, or the walk never leaves it.
  for (x += dx, y += dy; Contains(x, y); x += dx, y += dy) {
    const int v = GetValueAt(x, y);
    if (v != v0) {
      nPos = dx ? x : y;
      nValue = v;
      return true;
    }
  }
  return false;
}

bool CPlaneGeom::ScanFor(int x, int y, int dx, int dy, int nValue, int& nPos) const {
  if (!Contains(x, y)) return false;
  for (x += dx, y += dy; Contains(x, y); x += dx, y += dy) {
    if (GetValueAt(x, y) == nValue) {
      nPos = dx ? x : y;
      return true;
    }
  }
  return false;
}

bool CPlaneGeom::ScanForTwoValued(int x, int y, int dx, int dy, int nValue, int& nPos) const {
  if (!Contains(x, y)) return false;
  const int nx = x + dx, ny = y + dy;
  if (!Contains(nx, ny)) return false;
  if (GetValueAt(nx, ny) == nValue) {
    nPos = dx ? nx : ny;
    return true;
  }
  int nNew;
  // With two values in play the first change decides. On a row 0 0 1 2, looking for 2 from the
  // start gives false, although ScanFor would find it at 3.
  return ScanChange(nx, ny, dx, dy, nPos, nNew) && nNew == nValue;
}

bool CPlaneGeomFlat::Read(const CWorldBytes& rec) { return ReadHead(rec, 20) && rec.Int(16, m_nValue); }

bool CPlaneGeomRect::Read(const CWorldBytes& rec) {
  if (!ReadHead(rec, 40)) return false;
  rec.Int(16, m_nOutside);
  rec.Int(20, m_nInside);
  rec.Int(24, m_nLeft);
  rec.Int(28, m_nTop);
  rec.Int(32, m_nRight);
  rec.Int(36, m_nBottom);
  return m_nLeft <= m_nRight && m_nTop <= m_nBottom;
}

int CPlaneGeomRect::GetValueAt(int x, int y) const {
  if (!Contains(x, y)) return -1;
  return x >= m_nLeft && x <= m_nRight && y >= m_nTop && y <= m_nBottom ? m_nInside : m_nOutside;
}

bool CPlaneGeomRect::ScanChange(int x, int y, int dx, int dy, int& nPos, int& nValue) const {
  if (!Contains(x, y) || m_nInside == m_nOutside) return false;
  // Along the scan: the position, the rectangle's near and far edge; across it: the cross line.
  const int64_t p = dx ? x : y, c = dx ? y : x;
  const int64_t lo = dx ? m_nLeft : m_nTop, hi = dx ? m_nRight : m_nBottom;
  const int64_t cLo = dx ? m_nTop : m_nLeft, cHi = dx ? m_nBottom : m_nRight;
  const int64_t nExtent = dx ? m_nWidth : m_nHeight;
  const int nDir = dx ? dx : dy;
  if (c < cLo || c > cHi) return false;
  int64_t q;
  int v;
  // For a rectangle of 10..19, a scan to the right gives 10 from 5, 20 from 15 and nothing from
  // 30.
  if (p >= lo && p <= hi) {
    q = nDir > 0 ? hi + 1 : lo - 1;
    v = m_nOutside;
  } else if ((nDir > 0 && p < lo) || (nDir < 0 && p > hi)) {
    q = nDir > 0 ? lo : hi;
    v = m_nInside;
  } else {
    return false;
  }
  // The rectangle may reach past the plane; a change beyond the plane's edge does not count.
  if (q < 0 || q >= nExtent) return false;
  nPos = static_cast<int>(q);
  nValue = v;
  return true;
}

bool CPlaneGeomMap::Read(const CWorldBytes& rec) {
  m_pBytes.reset();
  if (!ReadHead(rec, 16)) return false;
  // Accepts only widths that are a power of two: 128 & 127 is 0, but 96 & 95 is 64.
  if ((m_nWidth & (m_nWidth - 1)) != 0) return false;
  const size_t nBytes = static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight);
  if (!rec.Has(16, nBytes)) return false;
  m_pBytes.reset(new (std::nothrow) BYTE[nBytes]);
  if (!m_pBytes) return false;
  std::memcpy(m_pBytes.get(), rec.p + 16, nBytes);
  return true;
}

// Cells are unsigned bytes, 0..255, so -1 cannot be mistaken for one.
int CPlaneGeomMap::GetValueAt(int x, int y) const {
  if (!m_pBytes || !Contains(x, y)) return -1;
  return m_pBytes[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}
