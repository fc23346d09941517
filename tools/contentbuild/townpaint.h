// Small drawing helpers on RGBA rasters for the town's generated pictures: shaded discs and
// plates with dark outlines in the shared palette, glows around a shape, and a repeatable random
// source, so that every picture of the town is made the same way on every build.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"

namespace townpaint {

using Colour = housepalette::Rgb;
using housepalette::kGold;
using housepalette::kLeaf;
using housepalette::kOutline;
using housepalette::kRed;
using housepalette::kSoil;
using housepalette::kStone;
using housepalette::kTrunk;
using housepalette::kWhite;

constexpr Colour kBlue = {70, 120, 210};
constexpr Colour kGreen = {90, 170, 80};
constexpr Colour kSmoke = {196, 196, 200};

using housepalette::Dark;
using housepalette::Light;
using housepalette::Mix;

// A xorshift generator: the same seed gives the same pictures.
class Random {
 public:
  explicit Random(uint32_t seed) : m_u(seed * 2654435761u + 0x9E3779B9u) {
    if (!m_u) m_u = 1;
  }
  uint32_t Next() {
    m_u ^= m_u << 13;
    m_u ^= m_u >> 17;
    m_u ^= m_u << 5;
    return m_u;
  }
  // a..b, both ends included.
  int Range(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint32_t>(b - a + 1)); }
  double Unit() { return (Next() & 0xFFFFFF) / static_cast<double>(0x1000000); }

 private:
  uint32_t m_u;
};

inline bool Inside(const CHouseRaster& r, int x, int y) { return x >= 0 && y >= 0 && x < r.nWidth && y < r.nHeight; }

// Blends a colour with coverage a (0..255) over the pixel.
inline void Plot(CHouseRaster& r, int x, int y, Colour c, int a = 255) {
  if (!Inside(r, x, y) || a <= 0) return;
  uint8_t* p = r.At(x, y);
  a = std::min(a, 255);
  const int da = p[3], oa = a + da * (255 - a) / 255;
  if (oa <= 0) return;
  auto blend = [&](int src, int dst) { return (src * a + dst * da * (255 - a) / 255) / oa; };
  p[0] = static_cast<uint8_t>(std::clamp(blend(c.r, p[0]), 0, 255));
  p[1] = static_cast<uint8_t>(std::clamp(blend(c.g, p[1]), 0, 255));
  p[2] = static_cast<uint8_t>(std::clamp(blend(c.b, p[2]), 0, 255));
  p[3] = static_cast<uint8_t>(oa);
}

// A plate with an outline, a lit top row and a shaded right side.
inline void Plate(CHouseRaster& r, int x0, int y0, int x1, int y1, Colour c, int a = 255) {
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      bool edge = x == x0 || x == x1 || y == y0 || y == y1;
      Colour k = edge ? kOutline : (y <= y0 + 2 ? Light(c) : (x >= x1 - 2 ? Dark(c) : c));
      Plot(r, x, y, k, a);
    }
  }
}

// A shaded disc with an outline (the look of bushes, puffs, coins and blossoms).
inline void Disc(CHouseRaster& r, double cx, double cy, double rx, double ry, Colour c, int a = 255,
                 bool bOutline = true) {
  for (int y = static_cast<int>(std::floor(cy - ry - 1)); y <= static_cast<int>(std::ceil(cy + ry + 1)); ++y) {
    for (int x = static_cast<int>(std::floor(cx - rx - 1)); x <= static_cast<int>(std::ceil(cx + rx + 1)); ++x) {
      double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
      if (d > 1.0) continue;
      double edge = 1.0 - 1.6 / std::max(rx, ry);
      Colour k = bOutline && d > edge * edge ? kOutline
                                             : (dx + dy > 0.45 ? Dark(c) : (dx + dy < -0.7 ? Light(c) : c));
      Plot(r, x, y, k, a);
    }
  }
}

inline void Segment(CHouseRaster& r, double x0, double y0, double x1, double y1, Colour c, double width = 1.0,
                    int a = 255) {
  int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2) + 1;
  for (int i = 0; i <= n; ++i) {
    double t = static_cast<double>(i) / n, x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    for (int dy = 0; dy < static_cast<int>(std::ceil(width)); ++dy)
      for (int dx = 0; dx < static_cast<int>(std::ceil(width)); ++dx)
        if (Inside(r, static_cast<int>(x) + dx, static_cast<int>(y) + dy)) {
          uint8_t* p = r.At(static_cast<int>(x) + dx, static_cast<int>(y) + dy);
          if (p[3] < a || p[0] != c.r || p[1] != c.g) Plot(r, static_cast<int>(x) + dx, static_cast<int>(y) + dy, c, a);
        }
  }
}

// A filled star of n points.
inline void StarShape(CHouseRaster& r, double cx, double cy, double ro, double ri, Colour c, int nPoints = 5,
                      int a = 255, double turn = 0) {
  for (int y = static_cast<int>(cy - ro - 1); y <= static_cast<int>(cy + ro + 1); ++y) {
    for (int x = static_cast<int>(cx - ro - 1); x <= static_cast<int>(cx + ro + 1); ++x) {
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::hypot(dx, dy);
      double ang = std::atan2(dy, dx) + M_PI / 2 - turn, seg = 2 * M_PI / nPoints;
      double f = std::fmod(std::fmod(ang, seg) + seg, seg) / seg;  // 0 at a point, 0.5 between points
      double lim = ro + (ri - ro) * (1 - std::abs(1 - 2 * f));
      if (d <= lim) Plot(r, x, y, d > lim - 1.2 ? kOutline : (dx + dy > 0 ? Dark(c) : c), a);
    }
  }
}

// Distances (in pixels, capped) from every pixel to the nearest drawn one of a raster.
inline std::vector<float> DistanceToShape(const CHouseRaster& r, int nMax) {
  const int w = r.nWidth, h = r.nHeight;
  std::vector<float> d(static_cast<size_t>(w) * h, static_cast<float>(nMax + 1));
  std::vector<std::pair<int, int>> edge;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (r.At(x, y)[3] > 0) d[static_cast<size_t>(y) * w + x] = 0, edge.push_back({x, y});
  for (auto [ex, ey] : edge) {
    bool border = false;
    for (int k = 0; k < 4 && !border; ++k) {
      int nx = ex + (k == 0) - (k == 1), ny = ey + (k == 2) - (k == 3);
      border = Inside(r, nx, ny) && r.At(nx, ny)[3] == 0;
    }
    if (!border) continue;
    for (int y = std::max(0, ey - nMax); y <= std::min(h - 1, ey + nMax); ++y)
      for (int x = std::max(0, ex - nMax); x <= std::min(w - 1, ex + nMax); ++x) {
        float v = std::hypot(static_cast<float>(x - ex), static_cast<float>(y - ey));
        float& cell = d[static_cast<size_t>(y) * w + x];
        if (v < cell) cell = v;
      }
  }
  return d;
}

// A soft glow of a colour around a shape (outside it only), fading out over nRadius pixels.
inline CHouseRaster Glow(const CHouseRaster& shape, Colour c, int nRadius, int nPeak) {
  CHouseRaster out(shape.nWidth, shape.nHeight);
  std::vector<float> d = DistanceToShape(shape, nRadius);
  for (int y = 0; y < shape.nHeight; ++y)
    for (int x = 0; x < shape.nWidth; ++x) {
      float v = d[static_cast<size_t>(y) * shape.nWidth + x];
      if (v > 0 && v <= nRadius) {
        double t = 1.0 - (v - 1) / nRadius;
        // Quantised steps keep the picture within a palette.
        int a = static_cast<int>(std::lround(nPeak * t * t / 16.0)) * 16;
        Plot(out, x, y, c, a);
      }
    }
  return out;
}

// A ring of a colour at distance d0..d1 outside a shape (the hover and selection outlines).
inline CHouseRaster Ring(const CHouseRaster& shape, Colour c, double d0, double d1, int a = 255) {
  CHouseRaster out(shape.nWidth, shape.nHeight);
  std::vector<float> d = DistanceToShape(shape, static_cast<int>(std::ceil(d1)) + 2);
  for (int y = 0; y < shape.nHeight; ++y)
    for (int x = 0; x < shape.nWidth; ++x) {
      float v = d[static_cast<size_t>(y) * shape.nWidth + x];
      if (v > d0 && v <= d1) Plot(out, x, y, c, a);
      else if (v > d1 && v <= d1 + 1) Plot(out, x, y, kOutline, a * 2 / 3);
    }
  return out;
}

// Draws src over dst.
inline void Over(CHouseRaster& dst, const CHouseRaster& src) {
  for (int y = 0; y < std::min(dst.nHeight, src.nHeight); ++y)
    for (int x = 0; x < std::min(dst.nWidth, src.nWidth); ++x) {
      const uint8_t* p = src.At(x, y);
      if (p[3]) Plot(dst, x, y, {p[0], p[1], p[2]}, p[3]);
    }
}

inline bool Empty(const CHouseRaster& r) {
  for (size_t i = 3; i < r.rgba.size(); i += 4)
    if (r.rgba[i]) return false;
  return true;
}

enum ELook { kLookDay, kLookSnow, kLookNight };

// The same picture in the snow or at night: snow settles on the top three rows of every column,
// and at night the walls darken while the glass glows warm.
inline void ApplyLook(CHouseRaster& r, ELook e) {
  if (e == kLookDay) return;
  for (int x = 0; x < r.nWidth; ++x) {
    int nCap = 0;
    for (int y = 0; y < r.nHeight; ++y) {
      uint8_t* p = r.At(x, y);
      if (p[3] == 0) {
        nCap = 0;
        continue;
      }
      Colour c = {p[0], p[1], p[2]};
      if (e == kLookSnow) {
        c = nCap < 3 && p[3] > 128 ? Colour{244, 247, 252} : Mix(c, {226, 234, 246}, 0.18);
        ++nCap;
      } else {
        const bool bGlass = std::abs(c.r - 168) < 24 && std::abs(c.g - 214) < 24 && std::abs(c.b - 240) < 24;
        c = bGlass ? Colour{255, 216, 120} : Colour{c.r * 45 / 100, c.g * 50 / 100, c.b * 70 / 100 + 16};
      }
      p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
      p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
      p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
    }
  }
}

// Adds the PNG of a raster to the files of a set.
inline bool AddPng(std::vector<CGeneratedFile>& files, const std::string& sPath, const CHouseRaster& r,
                   std::string& sError, bool bAlpha = true) {
  CGeneratedFile f{sPath, {}};
  if (!EncodeHousePng(r, bAlpha, f.bytes)) {
    sError = "cannot encode " + sPath;
    return false;
  }
  files.push_back(std::move(f));
  return true;
}

// An animation item (the engine's ANI program) that steps to the next frame every nWaitMs,
// round and round; or, with bOnce, plays the frames once and stops on the last.
std::vector<BYTE> CycleAnimation(const std::string& sName, int nWaitMs, bool bOnce);

}  // namespace townpaint
