/*
 * Measures text and draws it through an SDL renderer, with FreeType glyphs from a font linked into
 * the program as bytes. The public functions take one mutex before they ask for the face, because
 * they share a single face object whose pixel size and glyph slot change with use. Drawing
 * measures the line, gathers the glyphs' coverage in a byte buffer and turns that into a texture
 * that lives for one call.
 */
#include "platform/ui/winuifont.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

// These symbols mark the first byte of the font and the byte past its last; their distance is the
// length given to FreeType.
extern "C" const unsigned char fen_ui_font_face[];
extern "C" const unsigned char fen_ui_font_face_end[];

namespace fenplat::detail {
namespace {

struct Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  int nPx = 0;
};

std::mutex g_cs;

// Made on first use and kept to the end of the process (the face is in read-only data).
FT_Face FaceAt(int nPx) {
  static Face f;
  static bool bTried = false;
  // One attempt per process: after a failure later calls return null without opening the face
  // again or repeating the message.
  if (!bTried) {
    bTried = true;
    if (FT_Init_FreeType(&f.lib) != 0 ||
        FT_New_Memory_Face(f.lib, fen_ui_font_face, static_cast<FT_Long>(fen_ui_font_face_end - fen_ui_font_face), 0,
                           &f.face) != 0) {
      std::fprintf(stderr, "the built-in text face could not be opened\n");
      f.face = nullptr;
    }
  }
  if (!f.face) return nullptr;
  if (f.nPx != nPx) {
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(std::clamp(nPx, 4, 200))) != 0) return nullptr;
    // Remembers the size asked for, not the clamped one: a request for 300 sets 200 pixels and
    // stores 300, so the next request for 300 changes nothing.
    f.nPx = nPx;
  }
  return f.face;
}

// Windows-1252 to Unicode; the five unassigned bytes show as a space.
FT_ULong CodePoint(unsigned char c) {
  static const uint16_t k80[32] = {0x20AC, 0x20, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                   0x2039, 0x0152, 0x20,   0x017D, 0x20,   0x20,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                   0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x20,   0x017E, 0x0178};
  return c >= 0x80 && c < 0xA0 ? k80[c - 0x80] : c;
}

// Advances are in 1/64 pixel, so the shift by 6 gives whole pixels. DrawUiText moves its pen by
// the same rounding, and a character that fails to load adds nothing in either place.
int Width(FT_Face face, const std::string& text) {
  int w = 0;
  for (unsigned char c : text)
    if (FT_Load_Char(face, CodePoint(c), FT_LOAD_DEFAULT) == 0) w += static_cast<int>(face->glyph->advance.x >> 6);
  return w;
}

int Ascent(FT_Face face) { return static_cast<int>(face->size->metrics.ascender >> 6); }
// The descender is negative, so subtracting it adds the depth below the baseline: 768 and -192
// give 960, which is 15 pixels.
int LineHeight(FT_Face face) {
  return static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
}

}  // namespace

int UiTextWidth(const std::string& text, int nPx) {
  std::lock_guard<std::mutex> lock(g_cs);
  FT_Face face = FaceAt(nPx);
  return face ? Width(face, text) : 0;
}

int UiTextHeight(int nPx) {
  std::lock_guard<std::mutex> lock(g_cs);
  FT_Face face = FaceAt(nPx);
  return face ? LineHeight(face) : nPx;
}

bool DrawUiText(SDL_Renderer* pRenderer, const std::string& text, int x, int y, int nPx) {
  if (!pRenderer) return false;
  if (text.empty()) return true;
  std::lock_guard<std::mutex> lock(g_cs);
  FT_Face face = FaceAt(nPx);
  if (!face) return false;
  const int w = Width(face, text) + 2, h = LineHeight(face) + 2, nAscent = Ascent(face);
  if (w <= 2) return true;
  // Coverage becomes the alpha of the draw colour; the texture blends over what is there.
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h, 0);
  int pen = 0;
  for (unsigned char c : text) {
    if (FT_Load_Char(face, CodePoint(c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row) {
      // bitmap_top counts up from the baseline: with an ascent of 12 and a top of 9 the glyph
      // starts at row 3. Cells outside the buffer are dropped.
      const int ty = nAscent - g->bitmap_top + static_cast<int>(row);
      if (ty < 0 || ty >= h) continue;
      for (unsigned col = 0; col < bm.width; ++col) {
        const int tx = pen + g->bitmap_left + static_cast<int>(col);
        if (tx < 0 || tx >= w) continue;
        uint8_t& a = alpha[static_cast<size_t>(ty) * w + tx];
        // The larger coverage wins, so the empty corner of one glyph's box cannot erase a
        // neighbour that it overlaps.
        a = std::max(a, bm.buffer[static_cast<size_t>(row) * static_cast<size_t>(bm.pitch) + col]);
      }
    }
    pen += static_cast<int>(g->advance.x >> 6);
  }
  Uint8 r, gr, b, a0;
  SDL_GetRenderDrawColor(pRenderer, &r, &gr, &b, &a0);
  SDL_Surface* pSurf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!pSurf) {
    std::fprintf(stderr, "SDL_CreateRGBSurfaceWithFormat failed: %s\n", SDL_GetError());
    return false;
  }
  const uint32_t rgb = (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(gr) << 8) | b;
  for (int ty = 0; ty < h; ++ty) {
    auto* pRow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pSurf->pixels) + static_cast<size_t>(ty) * pSurf->pitch);
    for (int tx = 0; tx < w; ++tx) pRow[tx] = (static_cast<uint32_t>(alpha[static_cast<size_t>(ty) * w + tx]) << 24) | rgb;
  }
  SDL_Texture* pTex = SDL_CreateTextureFromSurface(pRenderer, pSurf);
  // The texture has its own copy of the pixels, so the surface can go before the result is
  // checked.
  SDL_FreeSurface(pSurf);
  if (!pTex) {
    std::fprintf(stderr, "SDL_CreateTextureFromSurface failed: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(pTex, SDL_BLENDMODE_BLEND);
  SDL_Rect dst = {x, y, w, h};
  const bool bOk = SDL_RenderCopy(pRenderer, pTex, nullptr, &dst) == 0;
  SDL_DestroyTexture(pTex);
  return bOk;
}

}  // namespace fenplat::detail
