// The stand-ins' built-in pixel font (platform/ only). Characters it lacks leave a blank.
#pragma once

#include <string>

struct SDL_Renderer;

namespace fenplat::detail {

// Glyphs are 5 by 7 cells, each nScale pixels, advancing 6 cells; drawn in the draw colour.
void DrawPixelText(SDL_Renderer* pRenderer, const std::string& text, int x, int y, int nScale = 2);
int PixelTextWidth(const std::string& text, int nScale = 2);
// Glyph height in pixels.
constexpr int PixelTextHeight(int nScale = 2) { return 7 * nScale; }

}  // namespace fenplat::detail
