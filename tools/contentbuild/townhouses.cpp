// kind=townhouses (a .gen file): every picture of the buildings on the town map, drawn by the bar's house
// painter so that a model looks the same in the bar and in the town.
//
//   [generate]  style (the house style folder, e.g. normal), seed, box0..box44 = width, height,
//             vertical offset of each model's picture box; further = style:look pairs, each a
//             further style of the same buildings (look snow: white caps on every top edge,
//             night: dimmed with lit windows) without the style-free pictures again
//
// Each model's pictures share one raster: the box's width, and its height with room above for the
// offset, so the hot spot (the raster's centre) is the lot's anchor and the box centre lies the
// offset below it. Per model the set makes, under maps/houses/<style>/house<i>/: frames 0 town,
// 1 player, 2 town rundown, 3 player rundown; construct, demolish, restore (0..7, building up,
// breaking down, mending); landscape and landscape/none (0..7, the garden growing; the player's and
// the town's); landscapeglow (0); ani (0..3, the building's own motion); upgradepart and
// upgradepart/none (frame = option id). Under game/images/houses/: models/common/house<i>/paint and
// paintglow (frames = colours 1..8), upgrade (0), models/common/smoke (0..7, the flood the lots
// call smoke), and the markers
// mouse/selected/house<i> and mouse/hover/house<i> (0, 1 outline; 2, 3 the good and bad appeal
// tints). The animations game/anis/houses/house<i>.ani play the ani frames.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

constexpr int kModels = 45;
constexpr int kProgressFrames = 8;  // construct, demolish, restore and landscape runs: 0..7
constexpr int kMaxRasterW = 146;    // the town redraws a lot's area of x - 73 .. x + 73
constexpr int kMaxRasterH = 148;    // and y - 74 .. y + 75

// The eight paint colours in the order of the colour ids 1..8 (the names the texts give them):
// brown, light blue, pink, orange, red, yellow, green, blue.
constexpr Colour kPaints[8] = {{150, 100, 64},  {140, 196, 236}, {236, 150, 180}, {236, 140, 60},
                               {214, 70, 60},   {240, 200, 70},  {90, 170, 90},   {70, 110, 200}};

struct Layout {
  int nBoxW = 0, nBoxH = 0, nOffset = 0;
  int nW = 0, nH = 0;  // the raster
  int nBoxBottom = 0;  // last row of the box inside the raster
  CHouseView view;
  int nGround = 0;              // the ground row on the raster
  int nLeft = 0, nRight = 0;    // the drawn columns of the plain house
  int nTop = 0, nBottom = 0;    // and rows
};

struct Bounds {
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

Bounds Measure(const CHouseRaster& r) {
  Bounds b;
  for (int y = 0; y < r.nHeight; ++y)
    for (int x = 0; x < r.nWidth; ++x)
      if (r.At(x, y)[3]) b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x), b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
  return b;
}

// The scene's front yard reaches its bottom edge; the town shows only its first rows.
constexpr int kYardRows = 12;

void CutBelowGround(CHouseRaster& r, const CHouseView& v) {
  int from = static_cast<int>(std::ceil(v.dOriginY + (kHouseGroundRow + kYardRows) * v.dScale));
  for (int y = std::max(0, from); y < r.nHeight; ++y) std::memset(r.At(0, y), 0, static_cast<size_t>(r.nWidth) * 4);
}

// The scale and place of a model's scene on its raster: the drawing (with every upgrade part it can
// get) as large as fits the box, centred across it, standing on the box's bottom.
Layout MakeLayout(int nModel, int nBoxW, int nBoxH, int nOffset) {
  Layout l;
  l.nBoxW = nBoxW, l.nBoxH = nBoxH, l.nOffset = nOffset;
  l.nW = std::min(nBoxW, kMaxRasterW);
  l.nH = std::min(nBoxH + 2 * std::max(0, nOffset), kMaxRasterH) & ~1;
  l.nBoxBottom = std::min(l.nH - 1, l.nH / 2 + nOffset + nBoxH / 2 - 1);
  // Measure the scene at scale 1 on a large raster.
  CHouseView probe;
  probe.dOriginX = kHouseSceneWidth / 2.0, probe.dOriginY = kHouseSceneHeight / 2.0;
  CHouseRaster big(kHouseSceneWidth * 2, kHouseSceneHeight * 2);
  PaintHouseModel(nModel, probe, big);
  // The fence part runs across the whole scene and is cut to the raster instead.
  for (int level = 1; level < 3; ++level) PaintHouseUpgradePart(nModel, level, 0, probe, big);
  CutBelowGround(big, probe);
  Bounds b = Measure(big);
  double bw = b.x1 - b.x0 + 1, bh = b.y1 - b.y0 + 1;
  double s = std::min((l.nW - 2) / bw, (l.nBoxBottom - 2 * std::max(0, nOffset) - 1) / bh);
  s = std::clamp(std::floor(s * 4) / 4, 0.75, 2.0);
  l.view.dScale = s;
  double sceneX0 = b.x0 - probe.dOriginX, sceneX1 = b.x1 + 1 - probe.dOriginX, sceneY1 = b.y1 + 1 - probe.dOriginY;
  l.view.dOriginX = std::floor(l.nW / 2.0 - s * (sceneX0 + sceneX1) / 2);
  l.view.dOriginY = std::floor(l.nBoxBottom - 1 - s * sceneY1);
  l.nGround = static_cast<int>(l.view.dOriginY + kHouseGroundRow * s);
  CHouseRaster plain(l.nW, l.nH);
  PaintHouseModel(nModel, l.view, plain);
  CutBelowGround(plain, l.view);
  Bounds p = Measure(plain);
  l.nLeft = p.x0, l.nRight = p.x1, l.nTop = p.y0, l.nBottom = p.y1;
  return l;
}

CHouseRaster Plain(int nModel, const Layout& l, int nWall = -1, int nRoof = -1) {
  CHouseRaster r(l.nW, l.nH);
  CHouseView v = l.view;
  v.nWall = nWall, v.nRoof = nRoof;
  PaintHouseModel(nModel, v, r);
  CutBelowGround(r, v);
  return r;
}

// The pixels where two drawings of the model differ: the walls (or the roof) found by painting them
// once more in another colour.
CHouseRaster Changed(const CHouseRaster& a, const CHouseRaster& b) {
  CHouseRaster out(a.nWidth, a.nHeight);
  for (int y = 0; y < a.nHeight; ++y)
    for (int x = 0; x < a.nWidth; ++x)
      if (std::memcmp(a.At(x, y), b.At(x, y), 4) != 0) std::memcpy(out.At(x, y), b.At(x, y), 4);
  return out;
}

bool Has(const CHouseRaster& mask, int x, int y) { return Inside(mask, x, y) && mask.At(x, y)[3] > 0; }

// The player's house carries a small blue board with a gold star beside its door.
void OwnerBoard(CHouseRaster& r, const Layout& l) {
  int x = std::min(l.nW - 8, l.nRight - 2), y = std::min(l.nBoxBottom - 1, l.nGround + 3);
  Segment(r, x + 2, y - 14, x + 2, y, kTrunk, 2);
  Plate(r, x - 3, y - 19, x + 7, y - 10, kBlue);
  StarShape(r, x + 2.5, y - 14.5, 3.6, 1.6, kGold);
}

// Wear: faded and dirtied colours, stains and cracks on the walls, gaps in the roof, dark and
// boarded windows, weeds along the base.
CHouseRaster Rundown(int nModel, const Layout& l, const CHouseRaster& clean, uint32_t uSeed) {
  CHouseRaster r = clean;
  CHouseRaster walls = Changed(clean, Plain(nModel, l, 0x102030));
  CHouseRaster roof = Changed(clean, Plain(nModel, l, -1, 0x102030));
  Random rnd(uSeed);
  const Colour kGrime = {110, 96, 74};
  for (int y = 0; y < r.nHeight; ++y)
    for (int x = 0; x < r.nWidth; ++x) {
      uint8_t* p = r.At(x, y);
      if (!p[3]) continue;
      Colour c{p[0], p[1], p[2]};
      bool glass = c.b > 200 && c.g > 190 && c.r < 200;
      int grey = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
      Colour faded = Mix(Mix(c, {grey, grey, grey}, 0.45), kGrime, 0.22);
      if (glass) faded = Mix({70, 80, 92}, kGrime, 0.2);
      p[0] = static_cast<uint8_t>(faded.r), p[1] = static_cast<uint8_t>(faded.g), p[2] = static_cast<uint8_t>(faded.b);
    }
  const Bounds wb = Measure(walls), rb = Measure(roof);
  const int nArea = std::max(1, (l.nRight - l.nLeft) * (l.nBottom - l.nTop) / 900);
  auto spotIn = [&](const CHouseRaster& mask, const Bounds& b, int& x, int& y) {
    if (b.x1 < 0) return false;
    for (int tries = 0; tries < 40; ++tries) {
      x = rnd.Range(b.x0, b.x1), y = rnd.Range(b.y0, b.y1);
      if (Has(mask, x, y)) return true;
    }
    return false;
  };
  int x, y;
  for (int i = 0; i < 2 + nArea; ++i)  // stains
    if (spotIn(walls, wb, x, y))
      for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
          if (dx * dx * 9 + dy * dy * 16 <= 144 && Has(walls, x + dx, y + dy)) Plot(r, x + dx, y + dy, {84, 72, 56}, 110);
  for (int i = 0; i < 2 + nArea / 2; ++i)  // cracks
    if (spotIn(walls, wb, x, y)) {
      double cx = x, cy = y;
      for (int k = 0; k < 9; ++k) {
        double nx = cx + rnd.Range(-2, 2) * 0.7, ny = cy + 1.2;
        if (Has(walls, static_cast<int>(nx), static_cast<int>(ny))) Segment(r, cx, cy, nx, ny, kOutline);
        cx = nx, cy = ny;
      }
    }
  for (int i = 0; i < 3 + nArea; ++i)  // missing tiles
    if (spotIn(roof, rb, x, y))
      for (int dy = 0; dy < 3; ++dy)
        for (int dx = 0; dx < 4; ++dx)
          if (Has(roof, x + dx, y + dy)) Plot(r, x + dx, y + dy, dy == 0 ? kOutline : Colour{62, 50, 44});
  for (int i = 0; i < 2; ++i) {  // boards across windows
    for (int tries = 0; tries < 60; ++tries) {
      x = rnd.Range(l.nLeft, l.nRight), y = rnd.Range(l.nTop, l.nGround);
      const uint8_t* p = clean.At(x, y);
      if (p[3] && p[2] > 200 && p[1] > 190 && p[0] < 200) {
        Segment(r, x - 5, y - 3, x + 5, y + 2, {150, 112, 70}, 2);
        Segment(r, x - 5, y - 4, x + 5, y + 1, kOutline);
        break;
      }
    }
  }
  for (int gx = l.nLeft; gx <= l.nRight; gx += rnd.Range(3, 7)) {  // weeds along the base
    int h = rnd.Range(2, 5);
    Colour weed = rnd.Range(0, 2) ? Colour{96, 120, 52} : Colour{128, 118, 60};
    Segment(r, gx, l.nGround, gx - 1, l.nGround - h, weed);
    Segment(r, gx + 1, l.nGround, gx + 2, l.nGround - h + 1, weed);
  }
  return r;
}

// Poles and planks of a building site over the columns x0..x1 from the ground up to row top.
void Scaffold(CHouseRaster& r, int x0, int x1, int top, int ground) {
  const Colour kWood = {196, 156, 96};
  for (int x : {x0, (x0 + x1) / 2, x1}) {
    Segment(r, x, top, x, ground, kOutline, 2);
    Segment(r, x, top, x, ground, kWood);
  }
  for (int y = ground - 10; y >= top; y -= 12) {
    for (int k = 0; k < 3; ++k) Segment(r, x0 - 2, y + k, x1 + 2, y + k, k == 1 ? kWood : kOutline);
  }
}

void SiteGround(CHouseRaster& r, const Layout& l) {
  double cx = (l.nLeft + l.nRight) / 2.0, rx = (l.nRight - l.nLeft) / 2.0 + 2;
  Disc(r, cx, l.nGround + 1, rx, std::min(6.0, (l.nBoxBottom - l.nGround) + 2.0), kSoil, 255);
}

// Rows of src at or below row `from` (the part of a building standing so far).
CHouseRaster RowsFrom(const CHouseRaster& src, int from) {
  CHouseRaster out(src.nWidth, src.nHeight);
  for (int y = std::max(0, from); y < src.nHeight; ++y)
    std::memcpy(out.At(0, y), src.At(0, y), static_cast<size_t>(src.nWidth) * 4);
  return out;
}

std::vector<CHouseRaster> Construction(const Layout& l, const CHouseRaster& house) {
  std::vector<CHouseRaster> frames;
  for (int k = 0; k < kProgressFrames; ++k) {
    double t = static_cast<double>(k) / (kProgressFrames - 1);
    CHouseRaster f(l.nW, l.nH);
    SiteGround(f, l);
    int from = k == 0 ? l.nH : static_cast<int>(l.nGround - t * (l.nGround - l.nTop));
    if (k > 0) Over(f, RowsFrom(house, std::min(from, l.nGround + 1)));
    if (k == 0) {
      for (int x = l.nLeft + 2; x <= l.nRight - 2; x += std::max(6, (l.nRight - l.nLeft) / 5))  // stakes and a string
        Segment(f, x, l.nGround - 6, x, l.nGround, kTrunk, 2);
      Segment(f, l.nLeft + 2, l.nGround - 5, l.nRight - 2, l.nGround - 5, kWhite);
    } else if (k < kProgressFrames - 1) {
      Scaffold(f, l.nLeft + 3, l.nRight - 3, std::max(l.nTop + 2, from - 4), l.nGround);
    } else {  // done but for the leftover planks
      Plate(f, l.nRight - 16, l.nGround - 3, l.nRight - 2, l.nGround, {196, 156, 96});
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

std::vector<CHouseRaster> Demolition(const Layout& l, const CHouseRaster& house, uint32_t uSeed) {
  std::vector<CHouseRaster> frames;
  for (int k = 0; k < kProgressFrames; ++k) {
    double t = static_cast<double>(k) / (kProgressFrames - 1);
    CHouseRaster f(l.nW, l.nH);
    SiteGround(f, l);
    if (k < kProgressFrames - 1) {
      CHouseRaster part = RowsFrom(house, static_cast<int>(l.nTop + t * 1.05 * (l.nGround - l.nTop)));
      for (size_t i = 0; i < part.rgba.size(); i += 4)  // dust darkens what still stands
        for (int c = 0; c < 3; ++c) part.rgba[i + c] = static_cast<uint8_t>(part.rgba[i + c] * (1.0 - 0.3 * t));
      Over(f, part);
    }
    Random rnd(uSeed);
    int nRubble = 3 + static_cast<int>(t * 10);
    for (int i = 0; i < nRubble; ++i) {
      double x = rnd.Range(l.nLeft + 4, std::max(l.nLeft + 4, l.nRight - 4));
      double size = 2 + t * rnd.Range(2, 5);
      Disc(f, x, l.nGround - size / 2, size * 1.3, size, i % 3 ? kStone : Colour{150, 110, 80});
    }
    if (k > 0 && k < kProgressFrames - 1)  // clouds of dust
      for (int i = 0; i < 3; ++i)
        Disc(f, rnd.Range(l.nLeft, l.nRight), l.nGround - 8 - rnd.Range(0, 20) * t, 8 + 6 * t, 6 + 4 * t, kSmoke, 150,
             false);
    frames.push_back(std::move(f));
  }
  return frames;
}

// The rundown house mended from left to right behind a scaffold.
std::vector<CHouseRaster> Restoration(const Layout& l, const CHouseRaster& clean, const CHouseRaster& worn) {
  std::vector<CHouseRaster> frames;
  for (int k = 0; k < kProgressFrames; ++k) {
    double t = static_cast<double>(k) / (kProgressFrames - 1);
    int edge = static_cast<int>(l.nLeft + t * (l.nRight - l.nLeft + 1));
    CHouseRaster f(l.nW, l.nH);
    for (int y = 0; y < l.nH; ++y)
      for (int x = 0; x < l.nW; ++x) std::memcpy(f.At(x, y), (x < edge ? clean : worn).At(x, y), 4);
    if (k > 0 && k < kProgressFrames - 1) Scaffold(f, std::max(l.nLeft, edge - 10), std::min(l.nRight, edge + 10), l.nTop + 4, l.nGround);
    frames.push_back(std::move(f));
  }
  return frames;
}

struct GardenItem {
  char kind;  // b bush, f flower bed, h hedge, t small tree, s stepping stone
  int x, y;
};

// Garden items around the house's base, the same for both owners.
std::vector<GardenItem> GardenPlan(const Layout& l, uint32_t uSeed) {
  Random rnd(uSeed);
  std::vector<GardenItem> items;
  int front = std::min(l.nBoxBottom - 3, l.nGround + 4);
  int mid = (l.nLeft + l.nRight) / 2;
  items.push_back({'h', l.nLeft + 6, l.nGround});
  items.push_back({'h', l.nRight - 6, l.nGround});
  for (int x = l.nLeft + 4; x < mid - 10; x += rnd.Range(9, 13)) items.push_back({'f', x, front});
  for (int x = l.nRight - 4; x > mid + 10; x -= rnd.Range(9, 13)) items.push_back({'f', x, front});
  for (int y = l.nGround + 2; y <= l.nBoxBottom - 2; y += 4) items.push_back({'s', mid + (y % 8 ? 1 : -1), y});
  if (l.nLeft > 8) items.push_back({'t', l.nLeft - 2, l.nGround});
  if (l.nRight < l.nW - 9) items.push_back({'t', l.nRight + 2, l.nGround});
  items.push_back({'b', l.nLeft + 2, l.nGround - 2});
  items.push_back({'b', l.nRight - 2, l.nGround - 2});
  return items;
}

void DrawGardenItem(CHouseRaster& r, const GardenItem& g, bool bPlayer, int nIndex) {
  static const Colour kPlayerBlooms[] = {{220, 60, 90}, {246, 196, 48}, {180, 90, 210}, {250, 130, 60}};
  static const Colour kTownBlooms[] = {{250, 250, 240}, {240, 220, 120}};
  Colour bloom = bPlayer ? kPlayerBlooms[nIndex % 4] : kTownBlooms[nIndex % 2];
  switch (g.kind) {
    case 'h':
      Plate(r, g.x - 6, g.y - 7, g.x + 6, g.y, kLeaf);
      break;
    case 'f':
      Disc(r, g.x, g.y, 4.5, 3, kLeaf);
      for (int dx : {-2, 0, 2}) Disc(r, g.x + dx, g.y - 1 - (dx == 0), 1.3, 1.3, bloom, 255, false);
      break;
    case 's':
      Disc(r, g.x, g.y, 2.5, 1.5, kStone);
      break;
    case 't':
      Segment(r, g.x, g.y - 8, g.x, g.y, kTrunk, 2);
      Disc(r, g.x + 0.5, g.y - 12, 5, 6, kLeaf);
      break;
    default:
      Disc(r, g.x, g.y, 5, 4, Mix(kLeaf, {30, 90, 40}, 0.3));
      Disc(r, g.x + 1, g.y - 2, 1.4, 1.4, bloom, 255, false);
  }
}

std::vector<CHouseRaster> Landscaping(const Layout& l, uint32_t uSeed, bool bPlayer) {
  std::vector<GardenItem> plan = GardenPlan(l, uSeed);
  std::vector<CHouseRaster> frames;
  for (int k = 0; k < kProgressFrames; ++k) {
    CHouseRaster f(l.nW, l.nH);
    size_t n = (plan.size() * (k + 1) + kProgressFrames - 1) / kProgressFrames;
    for (size_t i = 0; i < n; ++i) DrawGardenItem(f, plan[i], bPlayer, static_cast<int>(i));
    frames.push_back(std::move(f));
  }
  return frames;
}

// The building's own motion: smoke from its chimney, or two butterflies over it.
std::vector<CHouseRaster> Motion(int nModel, const Layout& l) {
  std::vector<CHouseRaster> frames;
  double cx, cy;
  bool bChimney = GetHouseChimney(nModel, &cx, &cy);
  if (bChimney) cx = l.view.dOriginX + cx * l.view.dScale, cy = l.view.dOriginY + cy * l.view.dScale;
  for (int k = 0; k < 4; ++k) {
    CHouseRaster f(l.nW, l.nH);
    if (bChimney) {
      for (int p = 0; p < 3; ++p) {
        double age = (k + p * 4) / 12.0;
        double y = cy - 3 - age * 26, x = cx + age * 8 + (p % 2 ? 1 : -1);
        if (y > 3) Disc(f, x, y, 2.5 + age * 4, 2 + age * 3, kSmoke, static_cast<int>(230 - age * 120), false);
      }
    } else {
      for (int b = 0; b < 2; ++b) {
        double x = l.nLeft + (l.nRight - l.nLeft) * (0.3 + 0.4 * b) + 3 * std::sin((k + b) * M_PI / 2);
        double y = std::max(6, l.nTop + 6) + 2 * std::cos((k + 2 * b) * M_PI / 2);
        int wing = k % 2 ? 1 : 3;
        Colour c = b ? Colour{246, 196, 48} : Colour{236, 120, 180};
        Disc(f, x - 2, y, 2, wing, c, 255, false);
        Disc(f, x + 2, y, 2, wing, c, 255, false);
        Segment(f, x, y - 2, x, y + 2, kOutline);
      }
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

// The upgrade parts: the rental houses' fence, porch and wing in three variants (ids 1..54), the
// farms' five extras in two sets (55..59 and 60..64). The town's own houses get plainer parts.
bool UpgradeParts(int nModel, const Layout& l, bool bPlayer, std::vector<std::pair<int, CHouseRaster>>& out) {
  if (nModel >= 1 && nModel <= 6) {
    for (int id = (nModel - 1) * 9 + 1; id <= nModel * 9; ++id) {
      CHouseRaster r(l.nW, l.nH);
      int level = ((id - 1) % 9) / 3, variant = bPlayer ? (id - 1) % 3 : 0;
      PaintHouseUpgradePart(nModel, level, variant, l.view, r);
      CutBelowGround(r, l.view);
      out.push_back({id, std::move(r)});
    }
    return true;
  }
  if (GetHouseModelKind(nModel) != 'f') return false;
  for (int set = 0; set < 2; ++set)
    for (int i = 0; i < 5; ++i) {
      CHouseRaster r(l.nW, l.nH);
      int x = l.nLeft + 6 + i * std::max(8, (l.nRight - l.nLeft - 12) / 5), y = std::min(l.nBoxBottom - 2, l.nGround + 6);
      Colour tone = set ? Colour{196, 60, 48} : Colour{90, 130, 200};
      if (!bPlayer) tone = Mix(tone, kStone, 0.6);
      switch (i) {
        case 0:  // hay bale
          Disc(r, x, y - 3, 5, 4, {226, 196, 92});
          break;
        case 1:  // water trough
          Plate(r, x - 6, y - 4, x + 6, y, kTrunk);
          Segment(r, x - 4, y - 3, x + 4, y - 3, {70, 140, 210});
          break;
        case 2:  // scarecrow
          Segment(r, x, y - 16, x, y, kTrunk, 2);
          Segment(r, x - 6, y - 11, x + 6, y - 11, kTrunk, 2);
          Plate(r, x - 3, y - 12, x + 3, y - 6, tone);
          Disc(r, x + 0.5, y - 15, 2.5, 2.5, {226, 196, 92});
          break;
        case 3:  // cart
          Plate(r, x - 6, y - 8, x + 6, y - 3, tone);
          Disc(r, x - 3, y - 2, 2.2, 2.2, kOutline, 255, false);
          Disc(r, x + 3, y - 2, 2.2, 2.2, kOutline, 255, false);
          break;
        default:  // bee hives
          Plate(r, x - 4, y - 8, x + 4, y, {240, 210, 120});
          Segment(r, x - 4, y - 4, x + 4, y - 4, kOutline);
      }
      out.push_back({55 + set * 5 + i, std::move(r)});
    }
  return true;
}

// The walls in paint colour c: the model drawn again with those walls, kept where it changed. A
// model without painted walls (a park) takes the colour on its roofs, or as a light wash.
CHouseRaster PaintOverlay(int nModel, const Layout& l, const CHouseRaster& clean, Colour c) {
  int packed = c.r << 16 | c.g << 8 | c.b;
  CHouseRaster r = Changed(clean, Plain(nModel, l, packed));
  if (Empty(r)) r = Changed(clean, Plain(nModel, l, -1, packed));
  if (Empty(r)) {
    r = clean;
    for (size_t i = 0; i < r.rgba.size(); i += 4)
      if (r.rgba[i + 3]) {
        Colour k = Mix({r.rgba[i], r.rgba[i + 1], r.rgba[i + 2]}, c, 0.35);
        r.rgba[i] = static_cast<uint8_t>(k.r), r.rgba[i + 1] = static_cast<uint8_t>(k.g), r.rgba[i + 2] = static_cast<uint8_t>(k.b);
      }
  }
  return r;
}

std::string Frame(const std::string& sDir, int n) { return sDir + "/frame" + std::to_string(n) + ".png"; }

bool AddRun(std::vector<CGeneratedFile>& files, const std::string& sDir, const std::vector<CHouseRaster>& run,
            std::string& sError) {
  for (size_t i = 0; i < run.size(); ++i)
    if (!AddPng(files, Frame(sDir, static_cast<int>(i)), run[i], sError)) return false;
  return true;
}

bool ReadBox(const CFenInfo& gen, int nModel, int& w, int& h, int& off, std::string& sError) {
  std::string key = "box" + std::to_string(nModel);
  std::string s = gen.GetStringWhere("generate", nullptr, nullptr, key.c_str(), "", true);
  if (std::sscanf(s.c_str(), "%d , %d , %d", &w, &h, &off) != 3 || w < 16 || h < 16 || w > 160 || h > 160 ||
      off < 0 || off > 40) {
    sError = "the generator needs " + key + " = width, height, offset (16..160, 16..160, 0..40)";
    return false;
  }
  return true;
}

// The flood around a house (the lot state the texts call "Flooded"): a pool over the yard with
// rings spreading through eight frames and drops falling in.
std::vector<CHouseRaster> FloodPool() {
  std::vector<CHouseRaster> frames;
  const Colour kPool = {70, 140, 210}, kFoam = {200, 230, 250};
  for (int k = 0; k < 8; ++k) {
    CHouseRaster f(140, 110);
    Disc(f, 70, 88, 64, 16, kPool, 200);
    Disc(f, 70, 86, 52, 11, Light(kPool), 150, false);
    for (int ring = 0; ring < 3; ++ring) {
      double age = std::fmod((k + ring * 8 / 3.0) / 8.0, 1.0);
      double cx = 40 + ring * 30, rx = 4 + age * 16, ry = 1.5 + age * 4;
      for (int i = 0; i < 48; ++i) {
        double a = i * M_PI / 24;
        Plot(f, static_cast<int>(cx + rx * std::cos(a)), static_cast<int>(88 + ry * std::sin(a)), kFoam,
             static_cast<int>(230 * (1 - age)));
      }
    }
    for (int d = 0; d < 4; ++d) {
      double y = std::fmod(20 + d * 17 + k * 9, 80.0);
      Segment(f, 20 + d * 33, y, 19 + d * 33, y + 5, kFoam, 1.5, 220);
    }
    frames.push_back(std::move(f));
  }
  return frames;
}

bool BuildStyle(const CFenInfo& gen, std::string sStyle, ELook eLook, bool bCommon, std::vector<CGeneratedFile>& files,
                std::string& sError) {
  if (sStyle.empty() || sStyle.find_first_of("_/\\:. ") != std::string::npos) {
    sError = "a town house set names its style folder (no separators)";
    return false;
  }
  for (char& ch : sStyle) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const uint32_t uSeed = static_cast<uint32_t>(gen.GetIntWhere("generate", nullptr, nullptr, "seed", 1, true));
  const std::string sMaps = "maps/houses/" + sStyle, sGame = "game/images/houses";
  auto addRun = [&](const std::string& sDir, std::vector<CHouseRaster> run) {
    for (CHouseRaster& r : run) ApplyLook(r, eLook);
    return AddRun(files, sDir, run, sError);
  };
  auto addPng = [&](const std::string& sPath, CHouseRaster r) {
    ApplyLook(r, eLook);
    return AddPng(files, sPath, r, sError);
  };
  for (int m = 0; m < kModels; ++m) {
    int w, h, off;
    if (!ReadBox(gen, m, w, h, off, sError)) return false;
    const Layout l = MakeLayout(m, w, h, off);
    const uint32_t uModelSeed = uSeed * 977u + static_cast<uint32_t>(m) * 7919u;
    const std::string sHouse = sMaps + "/house" + std::to_string(m);
    CHouseRaster town = Plain(m, l), player = town;
    OwnerBoard(player, l);
    CHouseRaster worn = Rundown(m, l, town, uModelSeed), wornPlayer = worn;
    OwnerBoard(wornPlayer, l);
    if (!addRun(sHouse, {town, player, worn, wornPlayer}) || !addRun(sHouse + "/construct", Construction(l, town)) ||
        !addRun(sHouse + "/demolish", Demolition(l, town, uModelSeed)) ||
        !addRun(sHouse + "/restore", Restoration(l, town, worn)) || !addRun(sHouse + "/ani", Motion(m, l)))
      return false;
    std::vector<CHouseRaster> garden = Landscaping(l, uModelSeed, true);
    if (!addRun(sHouse + "/landscape", garden) || !addRun(sHouse + "/landscape/none", Landscaping(l, uModelSeed, false)) ||
        !addPng(Frame(sHouse + "/landscapeglow", 0), Glow(garden.back(), {170, 240, 120}, 5, 200)))
      return false;
    for (bool bPlayer : {true, false}) {
      std::vector<std::pair<int, CHouseRaster>> parts;
      if (!UpgradeParts(m, l, bPlayer, parts)) break;
      for (auto& [id, r] : parts)
        if (!addPng(Frame(sHouse + (bPlayer ? "/upgradepart" : "/upgradepart/none"), id), r)) return false;
    }
    if (!bCommon) continue;
    // The style-free overlays and the markers.
    const std::string sCommon = sGame + "/models/common/house" + std::to_string(m);
    for (int c = 1; c <= 8; ++c) {
      if (!AddPng(files, Frame(sCommon + "/paint", c), PaintOverlay(m, l, town, kPaints[c - 1]), sError) ||
          !AddPng(files, Frame(sCommon + "/paintglow", c), Glow(town, Light(kPaints[c - 1]), 6, 230), sError))
        return false;
    }
    if (!AddPng(files, Frame(sCommon + "/upgrade", 0), Glow(town, {255, 226, 110}, 7, 240), sError)) return false;
    const std::string sIndex = "/house" + std::to_string(m);
    for (int k = 0; k < 4; ++k) {
      CHouseRaster sel = Ring(town, k % 2 ? Light(kGold) : kGold, 0, 2.0 + (k == 1 || k == 2));
      static const Colour kHover[4] = {{250, 250, 246}, {226, 236, 250}, {120, 220, 90}, {230, 80, 60}};
      if (!AddPng(files, Frame(sGame + "/mouse/selected" + sIndex, k), sel, sError) ||
          !AddPng(files, Frame(sGame + "/mouse/hover" + sIndex, k), Ring(town, kHover[k], 0, 2.0), sError))
        return false;
    }
    files.push_back({"game/anis/houses/house" + std::to_string(m) + ".ani",
                     CycleAnimation("HOUSES_HOUSE" + std::to_string(m), 180, false)});
  }
  return !bCommon || AddRun(files, sGame + "/models/common/smoke", FloodPool(), sError);
}

}  // namespace

bool BuildTownHouses(const CFenInfo& gen, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& files,
                     std::string& sError) {
  if (!BuildStyle(gen, gen.GetStringWhere("generate", nullptr, nullptr, "style", "", true), kLookDay, true, files, sError))
    return false;
  std::stringstream further(gen.GetStringWhere("generate", nullptr, nullptr, "further", "", true));
  for (std::string item; std::getline(further, item, ',');) {
    const size_t colon = item.find(':');
    const std::string sLook = colon == std::string::npos ? "" : item.substr(colon + 1);
    if (sLook != "snow" && sLook != "night") {
      sError = "a further house style is style:snow or style:night";
      return false;
    }
    if (!BuildStyle(gen, item.substr(0, colon), sLook == "snow" ? kLookSnow : kLookNight, false, files, sError))
      return false;
  }
  return true;
}
