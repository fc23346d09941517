// Geometry records of the tile world: which value lies at a point, and where along a row or a
// column it changes. Three kinds: one value everywhere, a rectangle inside another value, and a
// byte map.
//
// Positions run over the record's extent, 0..width-1 and 0..height-1. A scan starts at the
// position next to (x, y) in its direction and never leaves the extent; a scan "for a value"
// finds the first position holding it, a plain scan the first whose value differs from the one
// at (x, y).
#pragma once

#include <cstddef>
#include <memory>

#include "engine/kiln/kilnbase.h"

// Little-endian reads that fail instead of reading past the end.
struct CWorldBytes {
  const BYTE* p = nullptr;
  size_t n = 0;
  bool Dword(size_t nOffset, DWORD& v) const;
  bool Int(size_t nOffset, int& v) const;
  // True when [nOffset, nOffset + nLength) lies inside.
  bool Has(size_t nOffset, size_t nLength) const { return nOffset <= n && nLength <= n - nOffset; }
};

enum { kGeomFlat = 1, kGeomRect = 2, kGeomMap = 3 };

class CPlaneGeom : public CKilnObject {
 public:
  // Reads the record at the start of the bytes; false when it is cut short or malformed.
  virtual bool Read(const CWorldBytes& rec) = 0;
  virtual void Free() {}
  virtual int GetKind() const = 0;
  // The value at a point; -1 outside the extent.
  virtual int GetValueAt(int x, int y) const = 0;
  virtual size_t GetRecordSize() const = 0;

  // dx, dy: the direction, one of them 0 and the other -1 or 1.
  virtual bool ScanChange(int x, int y, int dx, int dy, int& nPos, int& nValue) const;
  virtual bool ScanFor(int x, int y, int dx, int dy, int nValue, int& nPos) const;

  bool ScanLeft(int x, int y, int& nPos, int& nValue) const { return ScanChange(x, y, -1, 0, nPos, nValue); }
  bool ScanLeftFor(int x, int y, int nValue, int& nPos) const { return ScanFor(x, y, -1, 0, nValue, nPos); }
  bool ScanUp(int x, int y, int& nPos, int& nValue) const { return ScanChange(x, y, 0, -1, nPos, nValue); }
  bool ScanUpFor(int x, int y, int nValue, int& nPos) const { return ScanFor(x, y, 0, -1, nValue, nPos); }
  bool ScanRight(int x, int y, int& nPos, int& nValue) const { return ScanChange(x, y, 1, 0, nPos, nValue); }
  bool ScanRightFor(int x, int y, int nValue, int& nPos) const { return ScanFor(x, y, 1, 0, nValue, nPos); }
  bool ScanDown(int x, int y, int& nPos, int& nValue) const { return ScanChange(x, y, 0, 1, nPos, nValue); }
  bool ScanDownFor(int x, int y, int nValue, int& nPos) const { return ScanFor(x, y, 0, 1, nValue, nPos); }

  int GetWidth() const { return m_nWidth; }
  int GetHeight() const { return m_nHeight; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight; }

  // A record of the kind, or null for an unknown kind.
  static std::unique_ptr<CPlaneGeom> Make(int nKind);

 protected:
  // Reads kind, the spare word, width and height; false unless the kind matches and both sizes
  // are above 0.
  bool ReadHead(const CWorldBytes& rec, size_t nFixedSize);
  // ScanFor of a record with at most two values: the next position, or the first change after it.
  bool ScanForTwoValued(int x, int y, int dx, int dy, int nValue, int& nPos) const;

  DWORD m_dwWord = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

class CPlaneGeomFlat : public CPlaneGeom {
 public:
  bool Read(const CWorldBytes& rec) override;
  int GetKind() const override { return kGeomFlat; }
  int GetValueAt(int x, int y) const override { return Contains(x, y) ? m_nValue : -1; }
  size_t GetRecordSize() const override { return 20; }
  bool ScanChange(int, int, int, int, int&, int&) const override { return false; }
  bool ScanFor(int x, int y, int dx, int dy, int nValue, int& nPos) const override {
    return ScanForTwoValued(x, y, dx, dy, nValue, nPos);
  }

 private:
  int m_nValue = 0;
};

class CPlaneGeomRect : public CPlaneGeom {
 public:
  bool Read(const CWorldBytes& rec) override;
  int GetKind() const override { return kGeomRect; }
  int GetValueAt(int x, int y) const override;
  size_t GetRecordSize() const override { return 40; }
  bool ScanChange(int x, int y, int dx, int dy, int& nPos, int& nValue) const override;
  bool ScanFor(int x, int y, int dx, int dy, int nValue, int& nPos) const override {
    return ScanForTwoValued(x, y, dx, dy, nValue, nPos);
  }

 private:
  int m_nOutside = 0;
  int m_nInside = 0;
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nRight = 0;
  int m_nBottom = 0;
};

class CPlaneGeomMap : public CPlaneGeom {
 public:
  bool Read(const CWorldBytes& rec) override;
  void Free() override { m_pBytes.reset(); }
  int GetKind() const override { return kGeomMap; }
  int GetValueAt(int x, int y) const override;
  size_t GetRecordSize() const override { return 16 + static_cast<size_t>(m_nWidth) * m_nHeight; }

 private:
  std::unique_ptr<BYTE[]> m_pBytes;
};
