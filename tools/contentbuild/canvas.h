// The RGB drawing surface of the picture generators.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tools/contentbuild/contentbuild.h"

namespace contentpic {

// Channels are plain ints, so sums and mixes may leave 0..255 on the way; RgbCanvas::Set clamps
// them when a pixel is stored.
struct Rgb {
  int r, g, b;
};

// Each channel is interpolated and rounded by itself: from 10 to 20 at t = 0.25 gives 12.5, stored
// as 13. t is not clamped, so values outside 0..1 extrapolate.
inline Rgb Mix(Rgb a, Rgb b, double t) {
  return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
          static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
          static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

class RgbCanvas {
 public:
  RgbCanvas(int nWidth, int nHeight)
      : m_nWidth(nWidth), m_nHeight(nHeight), m_px(static_cast<size_t>(nWidth) * nHeight * 3, 0) {}

  // Outside the surface nothing is drawn; channels are clamped to 0..255.
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    // Rows lie top down without padding: on a canvas 10 wide, pixel (2, 1) starts at byte 36.
    uint8_t* p = &m_px[(static_cast<size_t>(y) * m_nWidth + x) * 3];
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
  }
  // Both corners are inclusive, so equal corners paint one pixel and reversed ones paint nothing.
  void Fill(int x0, int y0, int x1, int y1, Rgb c) {
    for (int y = std::max(y0, 0); y <= std::min(y1, m_nHeight - 1); ++y)
      for (int x = std::max(x0, 0); x <= std::min(x1, m_nWidth - 1); ++x) Set(x, y, c);
  }
  const std::vector<uint8_t>& Pixels() const { return m_px; }
  bool EncodePng(std::vector<BYTE>& out) const { return EncodeRgbPng(m_px.data(), m_nWidth, m_nHeight, out); }

 protected:
  int m_nWidth, m_nHeight;
  std::vector<uint8_t> m_px;
};

}  // namespace contentpic
