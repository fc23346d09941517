// The map picture of a town: grass of the map's theme, the roads from the depot, the lots as
// fenced plots with their driveways, ponds and trees; the title strip and the strip under the
// bar are plain grass.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/contentbuild/canvas.h"
#include "tools/contentbuild/housepainter.h"
#include "tools/contentbuild/towngen.h"

namespace towngen {
namespace {

using contentpic::Mix;
using contentpic::Rgb;

// The sum is not clamped, so a light colour can leave 0..255 here: winter's lawn blue of 248
// shaded by 19 gives 267. CutPicture::Set clamps as it stores.
Rgb Shade(Rgb c, int d) { return {c.r + d, c.g + d, c.b + d}; }

struct Theme {
  const char* pszName;
  // Crown takes a fruit colour with a red of 0 to mean no fruit, so a new theme with fruit needs
  // some red in it.
  Rgb grass, lawn, crown, trunk, fruit;
  bool bPines, bSnow;
};

// The first row doubles as the fallback: FindTheme returns it for a name that matches none.
const Theme kThemes[] = {
    {"meadow", {104, 170, 72}, {138, 196, 98}, {56, 132, 56}, {110, 76, 46}, {0, 0, 0}, false, false},
    {"orchard", {112, 176, 78}, {146, 200, 104}, {64, 140, 58}, {116, 80, 48}, {206, 56, 48}, false, false},
    {"riverside", {92, 160, 86}, {128, 188, 110}, {48, 120, 70}, {100, 72, 48}, {0, 0, 0}, false, false},
    {"autumn", {138, 158, 70}, {170, 182, 96}, {204, 112, 40}, {104, 70, 40}, {224, 176, 52}, false, false},
    {"hills", {84, 148, 66}, {120, 178, 92}, {38, 100, 58}, {92, 66, 44}, {0, 0, 0}, true, false},
    {"winter", {222, 230, 238}, {240, 244, 248}, {46, 96, 70}, {92, 66, 44}, {0, 0, 0}, true, true},
    {"night", {40, 70, 60}, {56, 88, 74}, {24, 58, 48}, {52, 40, 32}, {0, 0, 0}, false, false},
};

constexpr Rgb kAsphalt = {94, 94, 100};
constexpr Rgb kKerb = {168, 166, 160};
constexpr Rgb kLine = {236, 222, 132};
constexpr Rgb kFence = {128, 90, 54};
constexpr Rgb kGravel = {204, 192, 168};
constexpr Rgb kWater = {64, 132, 204};
constexpr Rgb kOutline = {40, 34, 30};

// Mixes the coordinates and the seed by wrapping unsigned arithmetic and keeps no state, so a
// pixel's value does not depend on the order of drawing and repeats when the map is painted again.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A shaded ellipse: lit towards the top left, an outline at its rim.
template <class Surface>
void BlobOn(Surface& p, double cx, double cy, double rx, double ry, Rgb c, bool bOutline) {
  // The casts cut towards zero, so the box is widened by one pixel on each side; the test on d
  // then drops whatever lies outside the ellipse.
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
      if (d > 1.0) continue;
      // On the rim dx + dy runs from about -1.41 at the top left to 1.41 at the bottom right, so
      // the shade goes from +19 to -19.
      Rgb k = bOutline && d > 0.8 ? Mix(c, kOutline, 0.5) : Shade(c, static_cast<int>(-(dx + dy) * 14));
      p.Set(x, y, k);
    }
}

class Picture : public contentpic::RgbCanvas {
 public:
  Picture() : RgbCanvas(kMapWidth, kMapHeight) {}
  void Frame(int x0, int y0, int x1, int y1, int w, Rgb c) {
    Fill(x0, y0, x1, y0 + w - 1, c);
    Fill(x0, y1 - w + 1, x1, y1, c);
    Fill(x0, y0, x0 + w - 1, y1, c);
    Fill(x1 - w + 1, y0, x1, y1, c);
  }
  void Blob(double cx, double cy, double rx, double ry, Rgb c, bool bOutline) { BlobOn(*this, cx, cy, rx, ry, c, bOutline); }
};

// A surface with an alpha plane over a part of the map, for the pieces drawn in front of the
// houses: map coordinates in, nothing drawn outside its box.
class CutPicture {
 public:
  // Both corners are inclusive, hence the + 1: a box from 7 to 61 is 55 pixels wide.
  CutPicture(int x0, int y0, int x1, int y1) : m_nX0(x0), m_nY0(y0), m_raster(x1 - x0 + 1, y1 - y0 + 1) {}
  void Set(int x, int y, Rgb c) {
    x -= m_nX0, y -= m_nY0;
    if (x < 0 || y < 0 || x >= m_raster.nWidth || y >= m_raster.nHeight) return;
    uint8_t* p = m_raster.At(x, y);
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
    p[3] = 255;
  }
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  const CHouseRaster& Raster() const { return m_raster; }
  // Replaces the colour of the pixels already set and leaves their alpha alone, so the drawn shape
  // acts as a mask. The source must be kMapWidth pixels wide with three bytes each, as the index
  // is worked out from that; parts of the box off the map keep the colours they were drawn with.
  void TakeColours(const contentpic::RgbCanvas& from) {
    for (int y = 0; y < m_raster.nHeight; ++y)
      for (int x = 0; x < m_raster.nWidth; ++x) {
        const int mx = m_nX0 + x, my = m_nY0 + y;
        if (!m_raster.At(x, y)[3] || mx < 0 || my < 0 || mx >= kMapWidth || my >= kMapHeight) continue;
        std::copy_n(&from.Pixels()[(static_cast<size_t>(my) * kMapWidth + mx) * 3], 3, m_raster.At(x, y));
      }
  }

 private:
  int m_nX0, m_nY0;
  CHouseRaster m_raster;
};

const Theme& FindTheme(const std::string& s) {
  for (const Theme& t : kThemes)
    if (s == t.pszName) return t;
  return kThemes[0];
}

void Grass(Picture& p, const Map& m, const Theme& t) {
  for (int y = 0; y < kMapHeight; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      // The wave adds at most 7 either way and the grain -4..4, so grass strays at most 11 from
      // the theme's colour. From kTitleTop down a flat -6 replaces both.
      double wave = std::sin(x * 0.021 + m.nSeed) * std::sin(y * 0.017 + m.nSeed * 0.7) * 7;
      int grain = static_cast<int>(Hash(x, y, m.nSeed) % 9) - 4;
      int d = y >= kTitleTop ? -6 : static_cast<int>(wave) + grain;
      p.Set(x, y, Shade(t.grass, d));
    }
}

void Roads(Picture& p, const Map& m) {
  // The first street is taken as the topmost one and the avenues start there, so the list must not
  // be empty and must begin with the smallest y.
  int top = m.streets.front();
  for (int pass = 0; pass < 2; ++pass) {
    // Kerbs first, then the asphalt over them, so crossings join cleanly.
    int w = kRoadHalf + (pass == 0 ? 2 : 0);
    Rgb c = pass == 0 ? kKerb : kAsphalt;
    // With w two larger in the first pass, two pixels of kerb stay visible on each side of the
    // asphalt. The avenues' ends shift with w as well, which leaves two rows of kerb at their head
    // and foot.
    for (int st : m.streets) p.Fill(0, st - w, kMapWidth - 1, st + w, c);
    for (int a : m.avenues)
      p.Fill(a - w, top - w, a + w, (a == kDepotX ? kDepotY + 10 : kDepotStreetY) + w - 2, c);
  }
  auto onAvenue = [&](int x) {
    return std::any_of(m.avenues.begin(), m.avenues.end(),
                       [&](int a) { return std::abs(a - x) <= kRoadHalf + 2; });
  };
  // Dashes are 14 pixels on and 14 off, counted from the map's edge rather than from a crossing.
  // Those that would fall on an avenue or its kerb are left out.
  for (int st : m.streets)
    for (int x = 0; x < kMapWidth; ++x)
      if (x % 28 < 14 && !onAvenue(x)) p.Fill(x, st - 1, x, st, kLine);
  for (int a : m.avenues)
    for (int y = top; y < kDepotStreetY; ++y)
      if (y % 28 < 14 && std::none_of(m.streets.begin(), m.streets.end(),
                                      [&](int st) { return std::abs(st - y) <= kRoadHalf + 2; }))
        p.Fill(a - 1, y, a, y, kLine);
  // The depot: a yard where the trucks wait, at the foot of the avenue.
  p.Fill(kDepotX - 26, kDepotY + 2, kDepotX + 26, kTitleTop - 2, Shade(kAsphalt, -18));
  // Bars four pixels wide start at -22, -14, -6, 2, 10 and 18 from the depot's centre; the last
  // ends at 21, inside the yard's 26.
  for (int x = kDepotX - 22; x <= kDepotX + 22; x += 8) p.Fill(x, kDepotY + 4, x + 3, kTitleTop - 4, kLine);
}

void Lots(Picture& p, const Map& m, const Theme& t) {
  for (const Lot& l : m.lots) {
    int x0 = l.x - kLotHalfW, x1 = l.x + kLotHalfW, y0 = l.y - kLotHalfH, y1 = l.y + kLotHalfH;
    // The driveway down to the street's kerb.
    p.Fill(l.x - 9, y1, l.x + 9, m.streets[l.nStreet] - kRoadHalf - 1, kGravel);
    // Squares of 8 by 8 pixels alternate between shades -2 and +3. The squares are counted in map
    // coordinates, so the pattern does not restart at each lot.
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) p.Set(x, y, Shade(t.lawn, ((x / 8 + y / 8) % 2) * 5 - 2));
    p.Frame(x0, y0, x1, y1, 2, kFence);
    for (int x : {x0, l.x - kLotHalfW / 2, l.x + kLotHalfW / 2, x1})
      for (int y : {y0, y1}) p.Fill(x - 2, y - 2, x + 2, y + 2, Shade(kFence, -24));
    // The frame's lower side covers rows y1 - 1 and y1, and the gravel goes over just these two,
    // so this must come after the fence.
    p.Fill(l.x - 9, y1 - 1, l.x + 9, y1, kGravel);  // the gate
  }
}

void Ponds(Picture& p, const Map& m, const Theme& t) {
  for (const Pond& w : m.ponds) {
    // The bank is a blob four pixels larger all round, drawn first so that the water leaves a rim
    // of it.
    p.Blob(w.x, w.y, w.rx + 4, w.ry + 4, t.bSnow ? Rgb{200, 210, 220} : Rgb{176, 160, 120}, false);
    p.Blob(w.x, w.y, w.rx, w.ry, t.bSnow ? Rgb{170, 204, 230} : kWater, false);
    p.Fill(w.x - w.rx / 3, w.y - w.ry / 2, w.x, w.y - w.ry / 2 + 1, Shade(kWater, 60));
  }
}

// Tells whether a tree of crown radius r may stand at x, y. The extra 8 below leaves room for the
// trunk, which Trees draws down to y + r + 4. Other trees are not looked at, so crowns may
// overlap.
bool IsFree(const Map& m, int x, int y, int r) {
  if (x - r < 4 || x + r >= kMapWidth - 4 || y - r < 38 || y + r + 8 >= kTitleTop - 2) return false;
  // The margin below a lot is far larger than above, 26 rows against 2, which keeps trees off the
  // upper part of the driveway.
  for (const Lot& l : m.lots)
    if (std::abs(x - l.x) < kLotHalfW + r + 2 && y + r + 8 > l.y - kLotHalfH - 2 &&
        y - r < l.y + kLotHalfH + 26)
      return false;
  for (int st : m.streets)
    if (std::abs(y - st) < kRoadHalf + r + 10) return false;
  // Avenues begin at the first street, so a tree above that street may stand in line with one.
  for (int a : m.avenues)
    if (std::abs(x - a) < kRoadHalf + r + 4 && y + r > m.streets.front() - kRoadHalf) return false;
  // The pond is tested as a box, so the corners outside its ellipse are refused too.
  for (const Pond& w : m.ponds)
    if (std::abs(x - w.x) < w.rx + r + 6 && std::abs(y - w.y) < w.ry + r + 10) return false;
  if (std::abs(x - kDepotX) < 40 && y > kDepotY - 40) return false;
  return true;
}

struct Tree {
  int x, y, r;
};

// The list depends on the map alone. Trees and DrawTownCutouts each call this and need the same
// trees, or the cut-outs would not lie on the painted crowns. Adding, dropping or reordering a
// call of next changes every later tree.
std::vector<Tree> PlaceTrees(const Map& m) {
  uint32_t state = m.nSeed * 2654435761u + 12345;
  auto next = [&](uint32_t n) {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator modulo a power of two repeat after short periods, so the lowest
    // eight are dropped.
    return (state >> 8) % n;
  };
  std::vector<Tree> trees;
  // The limit of 200 tries per wanted tree ends the search on a crowded map, which then gets fewer
  // trees than nTrees.
  for (int tries = 0; static_cast<int>(trees.size()) < m.nTrees && tries < m.nTrees * 200; ++tries) {
    int r = 10 + static_cast<int>(next(8));
    int x = static_cast<int>(next(kMapWidth)), y = 40 + static_cast<int>(next(kTitleTop - 40));
    if (IsFree(m, x, y, r)) trees.push_back({x, y, r});
  }
  return trees;
}

// The crown of a tree, the part that stands above whatever is behind it.
template <class Surface>
void Crown(Surface& p, const Tree& tr, const Theme& t) {
  const int x = tr.x, y = tr.y, r = tr.r;
  if (t.bPines) {
    // Each layer is a triangle of r rows that widens downwards. For r = 16 the layers start at y -
    // 16, y - 8 and y with widths w of 16, 12 and 8, and each later one is drawn over the one
    // before.
    for (int k = 0; k < 3; ++k) {
      int w = r - k * r / 4, top = y - r + k * r / 2;
      for (int yy = 0; yy < r; ++yy) {
        int half = w * yy / r;
        Rgb c = t.bSnow && yy < 3 ? Rgb{246, 248, 252} : Shade(t.crown, (yy < r / 2 ? 10 : -8));
        p.Fill(x - half, top + yy, x + half, top + yy, c);
      }
    }
  } else {
    BlobOn(p, x, y - r / 3, r, r, t.crown, true);
    // Four squares of 3 by 3 pixels, set in turn on a higher and a lower row.
    if (t.fruit.r)
      for (int k = 0; k < 4; ++k)
        p.Fill(x - r / 2 + k * r / 3, y - r / 2 + (k % 2) * r / 3, x - r / 2 + k * r / 3 + 2,
               y - r / 2 + (k % 2) * r / 3 + 2, t.fruit);
  }
}

// The box a crown covers: the blob's rows and columns, or the pine's three layers.
void CrownBox(const Tree& tr, const Theme& t, int& x0, int& y0, int& x1, int& y1) {
  // This must match what Crown draws, since CutPicture drops anything outside the box. The third
  // pine layer starts at y and has r rows, so the last row is y + r - 1. The extra pixel around a
  // blob is the margin of BlobOn's loops.
  if (t.bPines) {
    x0 = tr.x - tr.r, x1 = tr.x + tr.r, y0 = tr.y - tr.r, y1 = tr.y + tr.r - 1;
  } else {
    const int cy = tr.y - tr.r / 3;
    x0 = tr.x - tr.r - 1, x1 = tr.x + tr.r + 1, y0 = cy - tr.r - 1, y1 = cy + tr.r + 1;
  }
}

void Trees(Picture& p, const Map& m, const Theme& t) {
  // Shadow, trunk and crown go down in that order, so the crown hides the top of the trunk. A
  // later tree in the list covers an earlier one, whatever their rows.
  for (const Tree& tr : PlaceTrees(m)) {
    const int x = tr.x, y = tr.y, r = tr.r;
    p.Blob(x + 4, y + r + 4, r, r / 3.0, Shade(t.grass, -30), false);  // shadow
    p.Fill(x - 2, y, x + 2, y + r + 4, t.trunk);
    Crown(p, tr, t);
  }
}

// The area a lot's building pictures may cover around its anchor, and the row it stands on.
constexpr int kLotPictureHalfW = 73, kLotPictureUp = 74, kLotPictureDown = 75;

// Appends one picture for each crown that may stand in front of the buildings. Without a map no
// lots are tested and every crown is cut; without a picture the crowns keep the theme's colours.
// On failure the cut-outs made so far stay in out.
bool CutCrowns(const std::vector<Tree>& trees, const Theme& t, const Map* pMap, const Picture* pPicture,
               std::vector<Cutout>& out, std::string& sError) {
  for (const Tree& tr : trees) {
    int x0, y0, x1, y1;
    CrownBox(tr, t, x0, y0, x1, y1);
    // A tree standing behind a building's picture must stay under it.
    bool bBehind = false;
    for (const Lot& l : pMap ? pMap->lots : std::vector<Lot>{}) {
      const int ax = l.x, ay = LotFileY(l);
      const bool bMeets = x1 >= ax - kLotPictureHalfW && x0 <= ax + kLotPictureHalfW && y1 >= ay - kLotPictureUp &&
                          y0 <= ay + kLotPictureDown;
      // The tree's foot, the last row of its trunk, is compared with the lot's lower edge: a foot
      // above it counts as behind. One such lot is enough to leave the crown out.
      bBehind = bBehind || (bMeets && tr.y + tr.r + 4 < l.y + kLotHalfH);
    }
    if (bBehind) continue;
    CutPicture cut(x0, y0, x1, y1);
    Crown(cut, tr, t);
    // Trees overlap: the piece shows the map as drawn, only shaped by the crown.
    if (pPicture) cut.TakeColours(*pPicture);
    Cutout c;
    // Sprites stand on the centre of their picture.
    c.x = x0 + cut.Raster().nWidth / 2;
    // For a round crown of radius 26 at 34, 716 the box is 7..61 by 681..735, so the sprite stands
    // at 7 + 27 = 34 and 681 + 27 = 708, the centre of the blob.
    c.y = y0 + cut.Raster().nHeight / 2;
    if (!EncodeHousePng(cut.Raster(), true, c.png)) {
      sError = "cannot encode a cut-out";
      return false;
    }
    out.push_back(std::move(c));
  }
  return true;
}

}  // namespace

namespace {
// Later steps paint over earlier ones, so the order matters: the driveways must follow the roads
// to cover the kerb where they join the street, and the crowns come last.
Picture Paint(const Map& m) {
  const Theme& t = FindTheme(m.sTheme);
  Picture p;
  Grass(p, m, t);
  Ponds(p, m, t);
  Roads(p, m);
  Lots(p, m, t);
  Trees(p, m, t);
  return p;
}
}  // namespace

bool DrawTownPicture(const Map& m, std::vector<BYTE>& png, std::string& sError) {
  if (!Paint(m).EncodePng(png)) {
    sError = "cannot encode the map picture of " + m.sName;
    return false;
  }
  return true;
}

bool DrawTownCutouts(const Map& m, std::vector<Cutout>& out, std::string& sError) {
  // Painting again gives the same pixels as DrawTownPicture for the same map, so the cut-outs
  // match that picture without a copy of it being passed in.
  const Picture p = Paint(m);
  return CutCrowns(PlaceTrees(m), FindTheme(m.sTheme), &m, &p, out, sError);
}

bool DrawCornerCutouts(const std::string& sTheme, std::vector<Cutout>& out, std::string& sError) {
  // Two trees framing the lower corners of the screen.
  const std::vector<Tree> trees = {{34, 716, 26}, {990, 716, 26}, {78, 742, 18}, {946, 742, 18}};
  // No map and no picture: no crown is left out and the colours come from the theme.
  return CutCrowns(trees, FindTheme(sTheme), nullptr, nullptr, out, sError);
}

}  // namespace towngen
