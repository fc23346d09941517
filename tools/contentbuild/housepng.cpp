// PNG encoding of the generated pictures.
#include <png.h>

#include <map>

#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"

namespace {

// Encodes an RGBA raster as PNG bytes in memory. Without alpha, the pixels are cut to three bytes
// each and passed to EncodeRgbPng. With alpha, a copy is normalised and its colours counted, which
// decides between a palette and plain RGBA, and libpng then appends the file to the caller's
// vector. The struct owns the two libpng handles, so each return after their creation frees them.
struct PngWriter {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriter() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
  }
};

}  // namespace

bool EncodeHousePng(const CHouseRaster& raster, bool bAlpha, std::vector<BYTE>& out) {
  const int w = raster.nWidth, h = raster.nHeight;
  // Every index below relies on this size: a 62 by 52 raster must hold exactly 12896 bytes.
  if (w <= 0 || h <= 0 || raster.rgba.size() != static_cast<size_t>(w) * h * 4) return false;
  if (!bAlpha) {
    std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i)
      for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = raster.rgba[i * 4 + k];
    return EncodeRgbPng(rgb.data(), w, h, out);
  }
  // RGBA with magenta under empty pixels, so that a keyed load and an alpha load agree; a palette
  // when the colours fit one.
  std::vector<uint8_t> px(raster.rgba);
  std::map<uint32_t, int> colours;
  for (size_t i = 0; i < px.size(); i += 4) {
    if (px[i + 3] == 0) px[i] = 255, px[i + 1] = 0, px[i + 2] = 255;
    // The map may reach 257 entries, which is enough to mean "too many". The loop still runs on,
    // because the magenta has to reach every empty pixel.
    if (colours.size() <= 256) {
      uint32_t key = uint32_t{px[i]} << 24 | uint32_t{px[i + 1]} << 16 | uint32_t{px[i + 2]} << 8 | px[i + 3];
      colours.emplace(key, 0);
    }
  }
  const bool bPalette = colours.size() <= 256;
  PngWriter wr;
  wr.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!wr.png) return false;
  wr.info = png_create_info_struct(wr.png);
  // A libpng error in any later call jumps back here with a nonzero value and ends as false.
  if (!wr.info || setjmp(png_jmpbuf(wr.png))) return false;
  out.clear();
  png_set_write_fn(
      wr.png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<BYTE>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  png_set_compression_level(wr.png, 9);
  std::vector<uint8_t> rows;
  int nStride = 0;
  if (bPalette) {
    // Opaque colours after the translucent ones keep the tRNS chunk short.
    std::vector<uint32_t> order;
    for (auto& [key, index] : colours)
      if ((key & 0xFF) != 255) order.push_back(key);
    size_t nTrans = order.size();
    for (auto& [key, index] : colours)
      if ((key & 0xFF) == 255) order.push_back(key);
    std::vector<png_color> pal(order.size());
    std::vector<png_byte> trans(nTrans);
    for (size_t i = 0; i < order.size(); ++i) {
      // The map's value now becomes the palette index that the pixel loop looks up.
      colours[order[i]] = static_cast<int>(i);
      pal[i] = {static_cast<png_byte>(order[i] >> 24), static_cast<png_byte>(order[i] >> 16),
                static_cast<png_byte>(order[i] >> 8)};
      if (i < nTrans) trans[i] = static_cast<png_byte>(order[i]);
    }
    png_set_IHDR(wr.png, wr.info, w, h, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(wr.png, wr.info, pal.data(), static_cast<int>(pal.size()));
    // Palette entries beyond the end of tRNS count as opaque, so only the first nTrans need an
    // alpha.
    if (nTrans) png_set_tRNS(wr.png, wr.info, trans.data(), static_cast<int>(nTrans), nullptr);
    nStride = w;
    rows.resize(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < rows.size(); ++i) {
      const uint8_t* p = &px[i * 4];
      rows[i] = static_cast<uint8_t>(
          colours[uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]]);
    }
  } else {
    png_set_IHDR(wr.png, wr.info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    nStride = w * 4;
    rows = px;
  }
  // The header, palette and transparency must be set before this call writes them, and the rows
  // can only follow it.
  png_write_info(wr.png, wr.info);
  for (int y = 0; y < h; ++y) png_write_row(wr.png, &rows[static_cast<size_t>(y) * nStride]);
  png_write_end(wr.png, nullptr);
  return true;
}
