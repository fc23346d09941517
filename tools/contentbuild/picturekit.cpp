// Drawing helpers the picture generators share: polygon spans and PNG encoding.
#include <png.h>

#include <algorithm>
#include <cmath>

#include "tools/contentbuild/contentbuild.h"

// Walks the rows from the highest to the lowest point and reports each filled stretch as span(y,
// first x, last x), both ends included. The last point joins the first, and an empty list gives no
// rows.
void ForPolygonSpans(const std::vector<std::pair<double, double>>& pts, const std::function<void(int, int, int)>& span) {
  double top = 1e9, bottom = -1e9;
  for (auto& p : pts) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  for (int y = static_cast<int>(std::ceil(top)); y <= static_cast<int>(bottom); ++y) {
    std::vector<double> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      // Each edge includes its upper end but not its lower one, so a corner passed on the way down
      // counts once and crossings stay paired. Level edges never match, which also keeps the
      // division from having a zero divisor.
      if ((a.second <= y && b.second > y) || (b.second <= y && a.second > y))
        xs.push_back(a.first + (y - a.second) * (b.first - a.first) / (b.second - a.second));
    }
    std::sort(xs.begin(), xs.end());
    // Crossings at 2.3 and 7.8 fill 3 to 7. A gap without a whole pixel, such as 2.3 to 2.8, gives
    // 3 to 2, which a receiver must treat as empty.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      span(y, static_cast<int>(std::ceil(xs[i])), static_cast<int>(xs[i + 1]));
  }
}

bool EncodeRgbPng(int nWidth, int nHeight, const std::vector<uint8_t>& rgb, std::vector<BYTE>& out) {
  if (nWidth <= 0 || nHeight <= 0 || rgb.size() < static_cast<size_t>(nWidth) * nHeight * 3) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  out.clear();
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<BYTE>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, nWidth, nHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < nHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * nWidth * 3]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

