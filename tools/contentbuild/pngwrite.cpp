/*
 * Packs a raw block of RGB pixels into a PNG held in memory, using libpng with a callback that
 * appends to the caller's vector.
 */
#include <png.h>

#include "tools/contentbuild/contentbuild.h"

// pRgb must hold nWidth * nHeight * 3 bytes, rows from the top down; null or an empty size is
// refused before libpng is set up.
bool EncodeRgbPng(const BYTE* pRgb, int nWidth, int nHeight, std::vector<BYTE>& out) {
  if (!pRgb || nWidth <= 0 || nHeight <= 0) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Errors in the later libpng calls jump back here, where both structs are freed.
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
  png_set_IHDR(png, info, nWidth, nHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < nHeight; ++y)
    png_write_row(png, const_cast<png_bytep>(pRgb + static_cast<size_t>(y) * nWidth * 3));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
