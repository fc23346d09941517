/*
 * Packs raw 8-bit pixels into a PNG in memory through libpng, and separately reads whole numbers
 * out of a recipe with a fallback for missing ones.
 */
#include <png.h>

#include <cstdlib>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"

// pPixels must hold nHeight rows without padding between them; the size cannot be checked here.
bool EncodePngRows(const uint8_t* pPixels, int nWidth, int nHeight, bool bAlpha, std::vector<BYTE>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this setjmp, so a failure in any later call ends
  // here, and out may then hold part of a picture.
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
  png_set_IHDR(png, info, nWidth, nHeight, 8, bAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const size_t nRow = static_cast<size_t>(nWidth) * (bAlpha ? 4 : 3);
  for (int y = 0; y < nHeight; ++y) png_write_row(png, const_cast<png_bytep>(pPixels + nRow * y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The default stands in only for an empty value; a written 0 is returned as 0.
int RecipeNumber(const CFenInfo& recipe, const char* pszKey, int nDefault) {
  const std::string s = recipe.GetStringWhere("recipe", nullptr, nullptr, pszKey, "", true);
  return s.empty() ? nDefault : std::atoi(s.c_str());
}
