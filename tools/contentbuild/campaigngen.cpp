// kind=campaign (a .gen file): the pictures and layouts of the career's screens between levels,
// from the description file it names (`layout`, a dot-file beside it):
//   [globe]   track, look (meadow, autumn, snow), seed, levels (the city of each level, comma
//             separated) and cityN=x,y: the track's map picture globe/images/screens/f<track>.png
//             with the land, its roads and towns, and the layout
//             maps/tracks/track<track>/globe/globe01.fif with a pin place per level around its
//             city (ShirePlot at shire=x,y).
//   [endless] the endless map: endless/images/screens/f1.png with eight town pictures and the
//             locked covers endless/images/locked/f2..f8.
// Always made: the globe's pins (fim/globescreen/pins/<kind>, frames 0..3) and marker, and the
// level dialog's pictures below level/images.
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;
constexpr Colour kKey = {255, 0, 255};
constexpr Colour kWood = {128, 84, 46};

struct Look {
  Colour sea, land, hill, sand, road;
};

Look LookOf(const std::string& s) {
  if (s == "autumn") return {{60, 110, 150}, {196, 150, 70}, {168, 96, 40}, {226, 206, 150}, {120, 80, 50}};
  if (s == "snow") return {{70, 100, 140}, {232, 238, 246}, {176, 196, 214}, {200, 210, 220}, {120, 130, 150}};
  return {{58, 118, 186}, {112, 176, 88}, {70, 132, 60}, {230, 214, 160}, {150, 110, 70}};
}

struct City {
  double x = 0, y = 0;
};

std::vector<int> ReadList(const std::string& s) {
  std::vector<int> v;
  std::stringstream in(s);
  for (std::string a; std::getline(in, a, ',');) v.push_back(std::atoi(a.c_str()));
  return v;
}

// A wooden strip for the buttons along the bottom of a screen.
void Planks(CHouseRaster& r, int y0) {
  for (int y = y0; y < r.nHeight; ++y)
    for (int x = 0; x < r.nWidth; ++x) {
      const int seam = (y - y0) % 28 == 0 || (x + (y - y0) / 28 * 170) % 256 == 0;
      const int grain = ((x * 7 + y * 13) % 23) / 6;
      Colour c = {kWood.r - grain * 4 - seam * 40, kWood.g - grain * 3 - seam * 30, kWood.b - grain * 2 - seam * 18};
      if (y < y0 + 6) c = {70, 42, 22};
      Plot(r, x, y, c);
    }
}

// A tiny house: walls, a pitched roof and a door, about s pixels wide.
void Cottage(CHouseRaster& r, double x, double y, double s, Colour wall, Colour roof) {
  Plate(r, static_cast<int>(x - s / 2), static_cast<int>(y - s * 0.6), static_cast<int>(x + s / 2), static_cast<int>(y),
        wall);
  for (int i = 0; i <= static_cast<int>(s * 0.5); ++i)
    Segment(r, x - s / 2 - 1 + i, y - s * 0.6 - i, x + s / 2 + 1 - i, y - s * 0.6 - i, roof, 1.2);
  Plate(r, static_cast<int>(x - s * 0.1), static_cast<int>(y - s * 0.3), static_cast<int>(x + s * 0.1),
        static_cast<int>(y), kOutline);
}

void Town(CHouseRaster& r, const City& c, Random& rnd) {
  static const Colour kRoofs[] = {{190, 70, 50}, {150, 90, 60}, {80, 90, 150}, {170, 120, 60}};
  Disc(r, c.x, c.y, 30, 20, Dark(Colour{200, 190, 150}), 120);
  for (int i = 0; i < 6; ++i) {
    const double a = i * 1.05 + rnd.Unit();
    Cottage(r, c.x + std::cos(a) * 18, c.y + std::sin(a) * 10 + 4, 10 + rnd.Range(0, 4), {238, 228, 204},
            kRoofs[rnd.Range(0, 3)]);
  }
  Cottage(r, c.x, c.y + 2, 16, {244, 236, 214}, {170, 50, 40});
}

// The land: a wobbly island around the middle of the map with a sandy rim, hills and trees.
void Land(CHouseRaster& r, const Look& look, Random& rnd) {
  std::vector<std::pair<double, double>> rim;
  const double cx = 480, cy = 360;
  std::vector<double> wobble(7);
  for (double& w : wobble) w = rnd.Unit() * 6.28;
  for (int i = 0; i < 180; ++i) {
    const double a = i * 2 * M_PI / 180;
    double k = 1.0;
    for (size_t n = 0; n < wobble.size(); ++n) k += 0.05 * std::sin(a * (n + 2) + wobble[n]);
    rim.push_back({cx + std::cos(a) * 400 * k, cy + std::sin(a) * 270 * k});
  }
  auto fill = [&](double grow, Colour c) {
    std::vector<std::pair<double, double>> p;
    for (auto& q : rim) p.push_back({cx + (q.first - cx) * grow, cy + (q.second - cy) * grow});
    contentpic::ForPolygonSpans(p, [&](int y, int x0, int x1) {
      for (int x = x0; x <= x1; ++x) Plot(r, x, y, c);
    });
  };
  fill(1.03, look.sand);
  fill(1.0, look.land);
  for (int i = 0; i < 40; ++i) {
    const double a = rnd.Unit() * 6.28, d = std::sqrt(rnd.Unit()) * 0.8;
    Disc(r, cx + std::cos(a) * 380 * d, cy + std::sin(a) * 250 * d, 20 + rnd.Range(0, 30), 10 + rnd.Range(0, 10),
         look.hill, 110);
  }
  for (int i = 0; i < 160; ++i) {
    const double a = rnd.Unit() * 6.28, d = std::sqrt(rnd.Unit()) * 0.85;
    const double x = cx + std::cos(a) * 380 * d, y = cy + std::sin(a) * 250 * d;
    Segment(r, x, y, x, y + 5, kTrunk, 1.5);
    Disc(r, x, y - 2, 4, 5, Dark(look.hill));
  }
}

bool Globe(const CFenInfoSection& s, std::vector<CGeneratedFile>& out, std::string& sError) {
  const int nTrack = s.GetInt("track", 0);
  const std::vector<int> levels = ReadList(s.GetString("levels", ""));
  if (nTrack <= 0 || levels.empty() || levels.size() > 49) {
    sError = "a globe needs its track and 1..49 levels";
    return false;
  }
  std::vector<City> cities(64);
  std::vector<bool> known(64, false);
  for (int c : levels) {
    const std::vector<int> xy = ReadList(s.GetString(("city" + std::to_string(c)).c_str(), ""));
    if (c <= 0 || c >= 64 || xy.size() != 2) {
      sError = "a globe names the place of each city of its levels";
      return false;
    }
    cities[c] = {static_cast<double>(xy[0]), static_cast<double>(xy[1])};
    known[c] = true;
  }
  const Look look = LookOf(s.GetString("look", "meadow"));
  Random rnd(static_cast<uint32_t>(s.GetInt("seed", nTrack)));
  CHouseRaster r(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Colour c = Mix(look.sea, Dark(look.sea), y / static_cast<double>(kH));
      if ((x + y * 3) % 97 < 6 && (y / 9) % 3 == 0) c = Light(c);
      Plot(r, x, y, c);
    }
  Land(r, look, rnd);
  // Roads from town to town in the order of the levels.
  for (size_t i = 1; i < levels.size(); ++i) {
    const City a = cities[levels[i - 1]], b = cities[levels[i]];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    for (double t = 0; t < len; t += 12) {
      const double u0 = t / len, u1 = std::min(1.0, (t + 7) / len);
      Segment(r, a.x + (b.x - a.x) * u0, a.y + (b.y - a.y) * u0, a.x + (b.x - a.x) * u1, a.y + (b.y - a.y) * u1,
              look.road, 2.5);
    }
  }
  for (int c = 1; c < 64; ++c)
    if (known[c]) Town(r, cities[c], rnd);
  Planks(r, 680);
  if (!AddPng(out, "globe/images/screens/f" + std::to_string(nTrack) + ".png", r, sError, false)) return false;

  // Pins of the levels of one city sit on a ring around it, the first at its top.
  std::string f = "# The pin places of the track's levels, made by the content builder.\n[Plots]\nNumPlots=" +
                  std::to_string(levels.size()) + "\n";
  const std::vector<int> shire = ReadList(s.GetString("shire", "500,500"));
  if (shire.size() == 2)
    f += "\n[ShirePlot]\nxMap=" + std::to_string(shire[0]) + "\nyMap=" + std::to_string(shire[1]) + "\n";
  std::vector<int> seen(64, 0);
  for (size_t i = 0; i < levels.size(); ++i) {
    const int k = seen[levels[i]]++;
    const double rad = k < 6 ? 34 : 58, a = -M_PI / 2 + (k % 6) * M_PI / 3 + (k >= 6 ? M_PI / 6 : 0);
    const City c = cities[levels[i]];
    f += "\n[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(static_cast<int>(c.x + std::cos(a) * rad)) +
         "\nyMap=" + std::to_string(static_cast<int>(c.y + std::sin(a) * rad * 0.8)) + "\ndir=" +
         std::to_string(1 + static_cast<int>(i % 3)) + "\n";
  }
  out.push_back({"maps/tracks/track" + std::to_string(nTrack) + "/globe/globe01.fif",
                 std::vector<BYTE>(f.begin(), f.end())});
  return true;
}

// A map pin: a coloured head on a needle; frames 1..3 lean the head a little each way.
CHouseRaster Pin(Colour head, int nFrame, bool bStar) {
  CHouseRaster r(26, 44);
  const double lean = nFrame == 2 ? -3 : nFrame == 3 ? 3 : 0;
  Segment(r, 13, 43, 13 + lean, 16, {90, 90, 96}, 2.0);
  Disc(r, 13 + lean, 12, 10, 10, kOutline);
  Disc(r, 13 + lean, 12, 8.5, 8.5, head);
  Disc(r, 10 + lean, 9, 3, 3, Light(Light(head)), 200, false);
  if (bStar) StarShape(r, 13 + lean, 12, 6, 2.6, {255, 250, 210});
  return r;
}

bool Pins(std::vector<CGeneratedFile>& out, std::string& sError) {
  struct Kind {
    const char* pszName;
    Colour head;
    bool bStar;
  } kinds[] = {{"unlocked", {236, 236, 230}, false}, {"normal", {210, 50, 40}, false}, {"expert", {236, 180, 40}, true}};
  for (const Kind& k : kinds)
    for (int n = 0; n <= 3; ++n)
      if (!AddPng(out, std::string("fim/globescreen/pins/") + k.pszName + "/pin" + std::to_string(n) + ".png",
                  Pin(k.head, n, k.bStar), sError))
        return false;
  // The marker: a golden ring that swells and shrinks around the level to play.
  for (int n = 1; n <= 8; ++n) {
    CHouseRaster r(72, 72);
    const double rad = 24 + 5 * std::sin((n - 1) * M_PI / 4);
    for (int a = 0; a < 360; a += 2) {
      const double t = a * M_PI / 180, t2 = (a + 3) * M_PI / 180;
      Segment(r, 36 + std::cos(t) * rad, 36 + std::sin(t) * rad * 0.7, 36 + std::cos(t2) * rad,
              36 + std::sin(t2) * rad * 0.7, kGold, 3.5, 220);
    }
    if (!AddPng(out, "globe/images/marker/normal/f" + std::to_string(n) + ".png", r, sError)) return false;
  }
  return true;
}

// A small town seen from above: streets, lots and houses, different for each map.
void TownThumb(CHouseRaster& r, int x0, int y0, int w, int h, int nSeed) {
  Random rnd(static_cast<uint32_t>(nSeed * 31 + 7));
  static const Colour kGrass[] = {{112, 176, 88}, {130, 170, 80}, {100, 160, 100}, {150, 170, 90}};
  Plate(r, x0, y0, x0 + w - 1, y0 + h - 1, kOutline);
  Plate(r, x0 + 2, y0 + 2, x0 + w - 3, y0 + h - 3, kGrass[nSeed % 4]);
  const int nStreets = 2 + nSeed % 2;
  for (int i = 1; i <= nStreets; ++i) {
    const int y = y0 + h * i / (nStreets + 1);
    Plate(r, x0 + 2, y - 3, x0 + w - 3, y + 3, {170, 160, 150});
    for (int x = x0 + 14; x < x0 + w - 14; x += 24)
      Cottage(r, x + rnd.Range(-2, 2), y - 5, 12, {238, 228, 204}, {static_cast<int>(150 + rnd.Range(0, 60)), 70, 50});
  }
  const int ax = x0 + w * (1 + nSeed % 3) / 4;
  Plate(r, ax - 3, y0 + 2, ax + 3, y0 + h - 3, {170, 160, 150});
}

bool Endless(std::vector<CGeneratedFile>& out, std::string& sError) {
  constexpr int kThumbW = 180, kThumbH = 104;
  CHouseRaster r(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) Plot(r, x, y, Mix(Colour{120, 170, 110}, Colour{80, 130, 90}, y / double(kH)));
  // Two boards on which the towns are pinned.
  for (int col = 0; col < 2; ++col) {
    const int cx = col ? 790 : 296;
    Plate(r, cx - 150, 140, cx + 150, 690, {70, 42, 22});
    Plate(r, cx - 144, 146, cx + 144, 684, {176, 130, 80});
  }
  for (int n = 1; n <= 8; ++n) {
    const int row = (n - 1) % 4, cx = n <= 4 ? 265 : 759, cy = 215 + 137 * row;
    TownThumb(r, cx - kThumbW / 2, cy - kThumbH / 2, kThumbW, kThumbH, n);
    Disc(r, cx - kThumbW / 2 + 8, cy - kThumbH / 2 + 8, 5, 5, kRed);
  }
  Planks(r, 708);
  if (!AddPng(out, "endless/images/screens/f1.png", r, sError, false)) return false;
  for (int n = 2; n <= 8; ++n) {
    // A cover of dark stripes over the town, keyed between them, with a padlock in the middle.
    CHouseRaster c(kThumbW, kThumbH);
    for (int y = 0; y < kThumbH; ++y)
      for (int x = 0; x < kThumbW; ++x) Plot(c, x, y, (x + y) % 4 < 2 ? Colour{40, 40, 48} : kKey);
    const int mx = kThumbW / 2, my = kThumbH / 2;
    for (int a = 0; a <= 180; a += 6) {
      const double t = a * M_PI / 180;
      Plot(c, static_cast<int>(mx + std::cos(t) * 12), static_cast<int>(my - 6 - std::sin(t) * 14), {200, 200, 210});
      Segment(c, mx + std::cos(t) * 12, my - 6 - std::sin(t) * 14, mx + std::cos(t) * 12, my - 6 - std::sin(t) * 14,
              {200, 200, 210}, 4);
    }
    Plate(c, mx - 18, my - 6, mx + 18, my + 22, {220, 180, 60});
    Plate(c, mx - 3, my + 2, mx + 3, my + 14, kOutline);
    if (!AddPng(out, "endless/images/locked/f" + std::to_string(n) + ".png", c, sError, false)) return false;
  }
  return true;
}

// The level dialog: a parchment with five rows, the level buttons' plates, the cities' flags,
// the status badges and the glow round the current level's button.
bool LevelDialog(std::vector<CGeneratedFile>& out, std::string& sError) {
  // Wide enough for a city's title on one line beside its flag and status badge.
  constexpr int kDw = 800, kDh = 490;
  CHouseRaster d(kDw, kDh);
  Plate(d, 0, 0, kDw - 1, kDh - 1, {92, 58, 30});
  Plate(d, 6, 6, kDw - 7, kDh - 7, {200, 160, 70});
  Plate(d, 10, 10, kDw - 11, kDh - 11, {246, 232, 200});
  for (int n = 0; n < 5; ++n) {
    // Dark wood under each row, so that the cities' pale titles read on it.
    const int y = 112 + 68 * n;
    Plate(d, kDw / 2 - 100, y - 6, kDw - 30, y + 46, {150, 110, 64});
    Plate(d, kDw / 2 - 97, y - 3, kDw - 33, y + 43, {84, 56, 32});
  }
  Plate(d, 20, 20, kDw - 21, 60, {170, 112, 62});
  for (int f = 0; f <= 1; ++f)
    if (!AddPng(out, "level/images/dialog/f" + std::to_string(f) + ".png", d, sError, false)) return false;
  constexpr int kBw = 140, kBh = 56;
  static const Colour kPlate[] = {{70, 140, 60}, {50, 110, 44}, {130, 125, 120}, {96, 170, 80}};
  for (int f = 1; f <= 4; ++f) {
    CHouseRaster b(kBw, kBh);
    Plate(b, 0, 0, kBw - 1, kBh - 1, Dark(kPlate[f - 1]));
    Plate(b, 3, 3, kBw - 4, kBh - 4, kPlate[f - 1]);
    Plate(b, 5, 5, kBw - 6, kBh / 3, Light(kPlate[f - 1]));
    if (!AddPng(out, "level/images/buttons/levels/f" + std::to_string(f) + ".png", b, sError, false)) return false;
    for (int n = 1; n <= 5; ++n) {
      char sz[80];
      std::snprintf(sz, sizeof sz, "level/images/buttons/levelbutton%02i/f%i.png", n, f);
      if (!AddPng(out, sz, b, sError, false)) return false;
    }
  }
  for (int n = 1; n <= 45; ++n) {
    // Flags in two colours split three ways, with a dot: every level its own.
    static const Colour kCols[] = {{200, 50, 40}, {40, 90, 180}, {240, 200, 60}, {60, 150, 70},
                                   {240, 240, 240}, {120, 60, 140}, {230, 120, 40}};
    CHouseRaster fl(48, 34);
    const Colour a = kCols[n % 7], b = kCols[(n / 7 + 3) % 7];
    Plate(fl, 0, 0, 2, 33, kTrunk);
    Plate(fl, 3, 1, 47, 27, kOutline);
    for (int y = 2; y < 27; ++y)
      for (int x = 4; x < 47; ++x) Plot(fl, x, y, ((n % 3 == 0 ? y * 3 / 25 : x * 3 / 43) % 2) ? b : a);
    Disc(fl, 25, 14, 4 + n % 3, 4 + n % 3, kCols[(n + 2) % 7]);
    if (!AddPng(out, "level/images/flags/f" + std::to_string(n) + ".png", fl, sError)) return false;
  }
  for (int n = 0; n <= 3; ++n) {
    CHouseRaster s(34, 34);
    if (n == 0) {
      Plate(s, 8, 14, 26, 30, {150, 150, 156});
      Segment(s, 11, 14, 11, 7, {150, 150, 156}, 3);
      Segment(s, 23, 14, 23, 7, {150, 150, 156}, 3);
      Segment(s, 11, 6, 23, 6, {150, 150, 156}, 3);
    } else {
      Disc(s, 17, 17, 15, 15, kOutline);
      Disc(s, 17, 17, 13, 13, n == 1 ? Colour{230, 230, 220} : n == 2 ? Colour{80, 160, 70} : kGold);
      if (n == 2) {
        Segment(s, 10, 17, 15, 23, kWhite, 3);
        Segment(s, 15, 23, 25, 11, kWhite, 3);
      }
      if (n == 3) StarShape(s, 17, 17, 10, 4.2, {255, 250, 210});
    }
    if (!AddPng(out, "level/images/status/f" + std::to_string(n) + ".png", s, sError)) return false;
  }
  const CHouseRaster shape = [&] {
    CHouseRaster r(kBw + 24, kBh + 24);
    Plate(r, 12, 12, 12 + kBw - 1, 12 + kBh - 1, kWhite);
    return r;
  }();
  return AddPng(out, "level/images/glow/f1.png", Glow(shape, {255, 230, 120}, 12, 220), sError);
}

// The home village: a meadow with lanes and a pond, the places of its houses and decorations
// (the layout shire/plots/shire01.fif, each place due from its career level, with the text
// shown beside it under the pointer), the decoration pictures, the hover box and the sheep.
bool Shire(std::vector<CGeneratedFile>& out, std::string& sError) {
  Random rnd(55);
  CHouseRaster r(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      Plot(r, x, y, ((x / 7 + y / 5) % 9 == 0) ? Colour{104, 168, 82} : Colour{112, 176, 88});
  // A stream along the top with a footbridge, a hedge above it, and a lane in front of each row
  // of houses (their pictures stand above the place's y).
  for (int x = 0; x < kW; ++x) {
    const double cy = 78 + 9 * std::sin(x / 70.0);
    for (int y = static_cast<int>(cy) - 11; y <= static_cast<int>(cy) + 11; ++y) {
      const bool bank = std::abs(y - cy) > 8.5;
      Plot(r, x, y, bank ? Colour{150, 130, 90} : Mix(Colour{90, 150, 220}, Colour{60, 120, 200}, std::abs(y - cy) / 9));
    }
  }
  Plate(r, 498, 60, 526, 98, kWood);
  for (int x = 0; x < kW; x += 14) Disc(r, x + 7, 44, 9, 7, Dark(kLeaf));
  const Colour lane = {206, 188, 142};
  for (int row = 0; row < 5; ++row) {
    const int y = 186 + 110 * row;
    Plate(r, 0, y, kW - 1, y + 9, lane);
  }
  for (int i = 0; i < 60; ++i) Disc(r, rnd.Range(0, kW), rnd.Range(100, 640), 2, 2, {240, 220, 90}, 200);
  Planks(r, 680);
  if (!AddPng(out, "shire/images/screens/f1.png", r, sError, false)) return false;
  std::string f = "# The home village, made by the content builder: places and decorations, each shown from\n"
                  "# the career level it names.\n[Config]\nLandscapeLevel=20\nUpgradeLevel=30\n";
  static const int kModels[] = {1, 2, 3, 4, 5, 6, 8, 9, 20, 31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 44};
  for (int i = 0; i < 45; ++i) {
    const int col = i % 9, row = i / 9, model = kModels[(i * 7) % 20];
    // The box opens away from the screen's edges: beside the outer columns, below the top row.
    const int dir = col == 0 ? 3 : col == 8 ? 1 : row == 0 ? 4 : 2;
    f += "\n[Plot " + std::to_string(i) + "]\nx=" + std::to_string(60 + 113 * col) + "\ny=" +
         std::to_string(120 + 110 * row) + "\nz=" + std::to_string(100 + row * 10) + "\nModel=" +
         std::to_string(model) + "\nLevel=" + std::to_string(i + 1) + "\nHoverMsg=FIS_SHIRE_HOVER_HOUSE" +
         std::to_string(model) + "\nHoverDir=" + std::to_string(dir) + "\n";
  }
  static const char* kDecor[] = {"SHIRE_SPRITES_TREE", "SHIRE_SPRITES_FLOWERS", "SHIRE_SPRITES_FOUNTAIN"};
  for (int i = 1; i <= 52; ++i) {
    const int k = i - 1, col = k % 8, row = k / 8;
    const int x = row < 5 ? 117 + 113 * col : 60 + 80 * col + (row - 5) * 40;
    const int y = row < 5 ? 160 + 110 * row : 655;
    f += "\n[Sprite " + std::to_string(i) + "]\nx=" + std::to_string(x) + "\ny=" + std::to_string(y) + "\nz=" +
         std::to_string(150 + row * 10) + "\nImage=" + kDecor[i % 3] + "\nLevel=" + std::to_string(i % 45) +
         (i % 3 == 2 ? "" : "\nFrame=1") + "\nHoverMsg=FIS_SHIRE_HOVER_" + (kDecor[i % 3] + 14) +
         "\nHoverDir=" + (row == 0 ? "4" : "2") + "\nHoverOffset=" + (row == 0 ? "40" : "30") + "\n";
  }
  // The hover box: a paper scroll rolled at both ends; frame 1 is where the text is written.
  CHouseRaster box(340, 110);
  for (int y = 12; y < 98; ++y)
    for (int x = 30; x < 310; ++x) {
      const double t = (y - 12) / 86.0;
      Plot(box, x, y, Mix(Colour{252, 244, 220}, Colour{234, 218, 180}, t));
    }
  Segment(box, 30, 12, 310, 12, kOutline, 1.5);
  Segment(box, 30, 97, 310, 97, kOutline, 1.5);
  for (int end = 0; end < 2; ++end) {
    const double cx = end ? 316 : 24;
    Disc(box, cx, 55, 16, 48, {214, 190, 140});
    Disc(box, cx + (end ? -4 : 4), 55, 6, 40, {236, 220, 182}, 255, false);
  }
  for (int n = 0; n <= 1; ++n)
    if (!AddPng(out, "shire/images/boxes/f" + std::to_string(n) + ".png", box, sError)) return false;
  out.push_back({"shire/plots/shire01.fif", std::vector<BYTE>(f.begin(), f.end())});
  for (int n = 1; n <= 4; ++n) {
    CHouseRaster tree(30, 40), flowers(28, 16), fountain(40, 34), sheep(22, 16);
    Segment(tree, 15, 39, 15, 24, kTrunk, 3);
    Disc(tree, 15, 15, 12, 14, Dark(kLeaf));
    Disc(tree, 13, 13, 8, 9, kLeaf);
    for (int i = 0; i < 6; ++i)
      Disc(flowers, 3 + i * 4.4, 8 + (i % 2) * 3, 2.5, 2.5, i % 2 ? Colour{230, 80, 120} : Colour{250, 220, 80});
    Disc(fountain, 20, 26, 18, 7, kStone);
    Disc(fountain, 20, 24, 14, 5, {90, 150, 220});
    Segment(fountain, 20, 24, 20, 8, kStone, 3);
    for (int d = 0; d < 3; ++d) Disc(fountain, 20 + (d - 1) * (4 + n), 6 + ((n + d) % 3) * 2, 1.6, 1.6, {180, 210, 250});
    Disc(sheep, 11, 8, 9, 6, {246, 246, 240});
    Disc(sheep, 19, 7, 3, 3, kOutline);
    Segment(sheep, 6, 13, 6, 15 - (n % 2), kOutline, 1.5);
    Segment(sheep, 15, 13, 15, 15 - ((n + 1) % 2), kOutline, 1.5);
    const std::string sn = std::to_string(n);
    if (!AddPng(out, "shire/images/sprites/tree/f" + sn + ".png", tree, sError) ||
        !AddPng(out, "shire/images/sprites/flowers/f" + sn + ".png", flowers, sError) ||
        !AddPng(out, "shire/images/sprites/fountain/f" + sn + ".png", fountain, sError) ||
        !AddPng(out, "shire/images/sprites/anisheep/f" + sn + ".png", sheep, sError))
      return false;
  }
  return true;
}

}  // namespace

bool ReadGeneratorLayout(const CFenInfo& gen, const std::string& sSourceDir, CFenInfo& info, std::string& sError) {
  const std::string sLayout = gen.GetStringWhere("generate", nullptr, nullptr, "layout", "", true);
  if (sLayout.empty() || sLayout.find("..") != std::string::npos || sLayout[0] == '/') {
    sError = "names its layout file in its folder";
    return false;
  }
  std::ifstream in(sSourceDir + "/" + sLayout, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.empty() || !info.Load(text.data(), static_cast<int>(text.size()), nullptr)) {
    sError = "cannot read " + sLayout;
    return false;
  }
  return true;
}

bool BuildCampaign(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings&,
                   std::vector<CGeneratedFile>& out, std::string& sError) {
  CFenInfo info;
  if (!ReadGeneratorLayout(gen, sSourceDir, info, sError)) return false;
  CFenInfoType* t = info.FindType("globe");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext())
    if (!Globe(*s, out, sError)) return false;
  return Pins(out, sError) && Endless(out, sError) && LevelDialog(out, sError) && Shire(out, sError);
}
