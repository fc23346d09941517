// The stand-ins' TrueType text, drawn by a software renderer on a memory surface.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "platform/ui/winuifont.h"

namespace {

using fenplat::detail::DrawUiText;
using fenplat::detail::UiTextHeight;
using fenplat::detail::UiTextWidth;

// Ink of one text in black on white: the rows and columns that have any.
struct Ink {
  int top = -1, bottom = -1, left = -1, right = -1, n = 0;
};

Ink Draw(const std::string& text, int nPx = fenplat::detail::kUiTextPx) {
  Ink ink;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 60, 32, SDL_PIXELFORMAT_XRGB8888);
  if (!s) return ink;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  if (!r) {
    SDL_FreeSurface(s);
    return ink;
  }
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderClear(r);
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  EXPECT_TRUE(DrawUiText(r, text, 10, 10, nPx));
  SDL_RenderPresent(r);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      if ((static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFF) > 128) continue;
      ++ink.n;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
    }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
  return ink;
}

TEST(UiTextTest, DescendersReachBelowTheLineAndTheLineBoxHoldsThem) {
  const Ink help = Draw("Help"), hel = Draw("Hel");
  ASSERT_GT(hel.n, 0);
  EXPECT_EQ(help.top, hel.top);
  EXPECT_GE(help.bottom, hel.bottom + 2);  // the tail of the "p"
  EXPECT_LT(help.bottom, 10 + UiTextHeight());
  EXPECT_GE(help.top, 10);
  // The menu strip is 20 rows high.
  EXPECT_LE(UiTextHeight(), 18);
}

TEST(UiTextTest, WidthsAreProportionalAndMatchTheInk) {
  EXPECT_EQ(UiTextWidth(""), 0);
  EXPECT_LT(UiTextWidth("i"), UiTextWidth("W"));
  EXPECT_EQ(UiTextWidth("ab") + UiTextWidth("cd"), UiTextWidth("abcd"));
  EXPECT_GT(UiTextWidth("Help", 26), UiTextWidth("Help", 13));
  const Ink ink = Draw("Options");
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + UiTextWidth("Options") + 1);
  // Windows-1252 bytes: the euro sign and e acute have glyphs.
  EXPECT_GT(Draw("\x80").n, 10);
  EXPECT_GT(Draw("\xE9").n, 5);
  EXPECT_EQ(Draw("").n, 0);
  EXPECT_FALSE(DrawUiText(nullptr, "x", 0, 0));
}

}  // namespace
