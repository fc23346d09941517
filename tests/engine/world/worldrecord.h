// Builds world records for the tests and the fuzz target: planes with tile maps, image-set
// name lists and object records, geometry records, and the compressed form.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/world/world.h"

namespace worldrec {

using Bytes = std::vector<uint8_t>;

// Stores v low byte first, so 0x01020304 becomes 04 03 02 01. A write that would pass the end
// first grows the buffer with zero bytes, which lets the builders use it both to patch fields and
// to append.
inline void Set32(Bytes& b, size_t nAt, uint32_t v) {
  if (b.size() < nAt + 4) b.resize(nAt + 4, 0);
  for (int i = 0; i < 4; ++i) b[nAt + i] = static_cast<uint8_t>(v >> (8 * i));
}
// Reads the order Set32 writes. The length is not checked, so four bytes must exist at nAt. Each
// byte is widened before its shift, because 0x80 or more shifted by 24 as an int would reach the
// sign bit.
inline uint32_t Get32(const Bytes& b, size_t nAt) {
  return uint32_t(b[nAt]) | uint32_t(b[nAt + 1]) << 8 | uint32_t(b[nAt + 2]) << 16 |
         uint32_t(b[nAt + 3]) << 24;
}
// Writing at the current end makes Set32 grow the buffer by exactly four bytes.
inline void Append32(Bytes& b, uint32_t v) { Set32(b, b.size(), v); }

inline Bytes Flat(int w, int h, int v) {
  Bytes b;
  for (int x : {int(kGeomFlat), 0, w, h, v}) Append32(b, static_cast<uint32_t>(x));
  return b;
}
// Ten words, 40 bytes, stored in the order of this list; negative edges keep their two's
// complement form.
inline Bytes Rect(int w, int h, int out, int in, int l, int t, int r, int bottom) {
  Bytes b;
  for (int x : {int(kGeomRect), 0, w, h, out, in, l, t, r, bottom}) Append32(b, static_cast<uint32_t>(x));
  return b;
}
// A 16-byte head, then the cells as they come. Their number is not compared with w * h.
inline Bytes Map(int w, int h, const Bytes& cells) {
  Bytes b;
  for (int x : {int(kGeomMap), 0, w, h}) Append32(b, static_cast<uint32_t>(x));
  b.insert(b.end(), cells.begin(), cells.end());
  return b;
}

struct Object {
  int nId = 1;
  int x = 0, y = 0, nDepth = 0, nFrame = -1;
  uint32_t dwFlags = 0;
  std::string key, logic, set, anim;
  int nWord0 = 0;       // first sprite word
  int nLogicWord0 = 0;  // first behaviour word
};

struct Plane {
  uint32_t dwFlags = 0;
  std::string name = "plane";
  int nTileW = 64, nTileH = 64, nCols = 4, nRows = 3, x = 0, y = 0, nParX = 100, nParY = 100;
  std::vector<uint32_t> tiles;  // nCols * nRows; value col + 100 * row when empty
  std::vector<std::string> sets;
  std::vector<Object> objects;
  int nValue = 0, nValue2 = -999999;
};

struct World {
  std::string name = "town";
  int nViewX = 0, nViewY = 0, nValue = 0;
  uint32_t dwFlags = 0;
  size_t nHeaderSize = 1524;
  std::vector<Plane> planes;
  std::vector<Bytes> geoms;
};

// The fixed part, then a block of zero-ended names whose offsets count from the start of that
// block. With key "oak", logic "ThingLogic" and no set or animation, the offsets are 0 and 4 and
// the text is 15 bytes long.
inline Bytes ObjectBytes(const Object& o) {
  Bytes text;
  auto name = [&](const std::string& s) -> uint32_t {
    // An absent name is offset -1 and takes no room in the text block.
    if (s.empty()) return 0xFFFFFFFFu;
    const uint32_t at = static_cast<uint32_t>(text.size());
    text.insert(text.end(), s.begin(), s.end());
    text.push_back(0);
    return at;
  };
  Bytes b(kObjectFixedSize, 0);
  Set32(b, kObjId, static_cast<uint32_t>(o.nId));
  Set32(b, kObjKeyName, name(o.key));
  Set32(b, kObjLogicName, name(o.logic));
  Set32(b, kObjSetName, name(o.set));
  Set32(b, kObjAnimName, name(o.anim));
  Set32(b, kObjX, static_cast<uint32_t>(o.x));
  Set32(b, kObjY, static_cast<uint32_t>(o.y));
  Set32(b, kObjDepth, static_cast<uint32_t>(o.nDepth));
  Set32(b, kObjFrame, static_cast<uint32_t>(o.nFrame));
  Set32(b, kObjFlags, o.dwFlags);
  Set32(b, kObjSpriteWordsAt, static_cast<uint32_t>(o.nWord0));
  Set32(b, kObjLogicWordsAt, static_cast<uint32_t>(o.nLogicWord0));
  // Has to come after the four name() calls, since they fill the text block.
  Set32(b, kObjText, static_cast<uint32_t>(text.size()));
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

// The uncompressed record: header, plane records, then each plane's tile map, names and objects,
// then the geometry block.
inline Bytes Build(const World& w) {
  // The buffer has room for the named header fields even when nHeaderSize is smaller; the size
  // field still stores nHeaderSize as given.
  Bytes b(w.nHeaderSize < kWorldHeaderFields ? kWorldHeaderFields : w.nHeaderSize, 0);
  Set32(b, kWorldHeaderSize, static_cast<uint32_t>(w.nHeaderSize));
  Set32(b, kWorldFlags, w.dwFlags);
  for (size_t i = 0; i < w.name.size(); ++i) b[kWorldName + i] = static_cast<uint8_t>(w.name[i]);
  Set32(b, kWorldViewX, static_cast<uint32_t>(w.nViewX));
  Set32(b, kWorldViewY, static_cast<uint32_t>(w.nViewY));
  Set32(b, kWorldPlaneCount, static_cast<uint32_t>(w.planes.size()));
  Set32(b, kWorldValue, static_cast<uint32_t>(w.nValue));
  const size_t nPlanes = b.size();
  Set32(b, kWorldPlanes, static_cast<uint32_t>(nPlanes));
  // Room for the whole plane table is made before any tile map or name list is appended, so the
  // records stay adjacent and each "at" stays valid while the buffer grows.
  b.resize(nPlanes + w.planes.size() * kPlaneRecordSize, 0);
  for (size_t i = 0; i < w.planes.size(); ++i) {
    const Plane& p = w.planes[i];
    const size_t at = nPlanes + i * kPlaneRecordSize;
    Set32(b, at + kPlaneSize, kPlaneRecordSize);
    Set32(b, at + kPlaneFlags, p.dwFlags);
    for (size_t k = 0; k < p.name.size() && k < 71; ++k)
      b[at + kPlaneName + k] = static_cast<uint8_t>(p.name[k]);
    // Nine consecutive 32-bit fields; this order must match the record layout from kPlaneTileWidth
    // on.
    const int v[] = {p.nTileW, p.nTileH, p.nCols, p.nRows, p.x, p.y, p.nParX, p.nParY, p.nValue};
    for (size_t k = 0; k < 9; ++k) Set32(b, at + kPlaneTileWidth + 4 * k, static_cast<uint32_t>(v[k]));
    Set32(b, at + kPlaneNameCount, static_cast<uint32_t>(p.sets.size()));
    Set32(b, at + kPlaneObjectCount, static_cast<uint32_t>(p.objects.size()));
    Set32(b, at + kPlaneValue2, static_cast<uint32_t>(p.nValue2));
    Set32(b, at + kPlaneTileMap, static_cast<uint32_t>(b.size()));
    // A zero or negative count is still written to the record but yields no tiles, which also
    // keeps the division by nCols below from running with zero.
    const size_t nTiles = size_t(p.nCols > 0 ? p.nCols : 0) * size_t(p.nRows > 0 ? p.nRows : 0);
    // Tile 5 of a plane with 4 columns gets 1 + 100 * 1 = 101.
    for (size_t t = 0; t < nTiles; ++t)
      Append32(b, t < p.tiles.size() ? p.tiles[t] : static_cast<uint32_t>(t % p.nCols + 100 * (t / p.nCols)));
    Set32(b, at + kPlaneNameList, static_cast<uint32_t>(b.size()));
    for (const std::string& s : p.sets) {
      b.insert(b.end(), s.begin(), s.end());
      b.push_back(' ');
    }
    b.push_back(0);
    // Without objects the offset stays zero from the resize above.
    if (!p.objects.empty()) {
      Set32(b, at + kPlaneObjects, static_cast<uint32_t>(b.size()));
      for (const Object& o : p.objects) {
        Bytes ob = ObjectBytes(o);
        b.insert(b.end(), ob.begin(), ob.end());
      }
    }
  }
  if (!w.geoms.empty()) {
    Set32(b, kWorldGeometry, static_cast<uint32_t>(b.size()));
    Bytes head(kGeomBlockHeader, 0);
    Set32(head, kGeomBlockCount, static_cast<uint32_t>(w.geoms.size()));
    b.insert(b.end(), head.begin(), head.end());
    for (const Bytes& g : w.geoms) b.insert(b.end(), g.begin(), g.end());
  }
  return b;
}

// The compressed form of an uncompressed record: the header as it is (with the compressed flag
// and the body size), the body deflated after it.
inline Bytes Compress(const Bytes& rec) {
  // The header length comes from the record itself and must not exceed the record's size.
  const size_t nHeader = Get32(rec, kWorldHeaderSize);
  Bytes out(rec.begin(), rec.begin() + nHeader);
  Set32(out, kWorldFlags, Get32(out, kWorldFlags) | kWorldCompressed);
  Set32(out, kWorldBodySize, static_cast<uint32_t>(rec.size() - nHeader));
  // compressBound gives the largest possible output; compress2 then lowers n to the real length,
  // and just those bytes are appended.
  uLongf n = compressBound(rec.size() - nHeader);
  Bytes packed(n);
  compress2(packed.data(), &n, rec.data() + nHeader, rec.size() - nHeader, 9);
  out.insert(out.end(), packed.begin(), packed.begin() + n);
  return out;
}

}  // namespace worldrec
