// The stand-ins' text (platform/ only): the menu strip and the dialogs draw Windows-1252 text
// with a TrueType face built into the program, anti-aliased in the renderer's draw colour.
#pragma once

#include <string>

struct SDL_Renderer;

namespace fenplat::detail {

// Pixel size of the face: fits the 20-pixel menu strip with room for descenders.
constexpr int kUiTextPx = 13;
// Draws the text with its line box's top at y; false when the face or the renderer failed.
bool DrawUiText(SDL_Renderer* pRenderer, const std::string& text, int x, int y, int nPx = kUiTextPx);
int UiTextWidth(const std::string& text, int nPx = kUiTextPx);
// Height of a line (ascent plus descent) in pixels.
int UiTextHeight(int nPx = kUiTextPx);

}  // namespace fenplat::detail
