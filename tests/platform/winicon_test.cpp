// Window icons from PNG resources.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/win/winres.h"
#include "platform/win/winwnd.h"

namespace {

// Encodes a picture of a single colour as PNG. Returns an empty vector when encoding fails, which
// the caller must check.
std::vector<uint8_t> Png(int w, int h, uint32_t rgba) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4) std::memcpy(&px[i], &rgba, 4);
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGBA;
  // The first write has no buffer and only stores the needed size in n; the second fills a buffer
  // of that size.
  png_alloc_size_t n = 0;
  png_image_write_to_memory(&image, nullptr, &n, 0, px.data(), 0, nullptr);
  std::vector<uint8_t> out(n);
  if (!png_image_write_to_memory(&image, out.data(), &n, 0, px.data(), 0, nullptr)) out.clear();
  return out;
}

TEST(WinIconTest, PngResourcesBecomeIconsAndBadOnesNone) {
  // Static, so the bytes stay alive while they are registered. The pixel bytes are FF 00 00 FF in
  // either byte order, which is red 255, alpha 255.
  static const std::vector<uint8_t> good = Png(16, 8, 0xFF0000FFu);  // opaque red
  // A well-formed PNG, so that its refusal below comes from its width and not from its data.
  static const std::vector<uint8_t> huge = Png(600, 2, 0xFF0000FFu);
  static const char kJunk[] = "not a picture";
  ASSERT_FALSE(good.empty());
  ASSERT_TRUE(fenplat::RegisterResource("ICON", "TESTICON", good.data(), good.size()));
  ASSERT_TRUE(fenplat::RegisterResource("ICON", "JUNKICON", kJunk, sizeof kJunk));
  ASSERT_TRUE(fenplat::RegisterResource("ICON", "HUGEICON", huge.data(), huge.size()));
  HICON h = LoadIconA(nullptr, "TESTICON");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "testicon"), h);  // names without regard to case, decoded once
  // The icon handle is really a pointer to an SDL surface.
  auto* s = reinterpret_cast<SDL_Surface*>(h);
  EXPECT_EQ(s->w, 16);
  EXPECT_EQ(s->h, 8);
  Uint8 r, g, b, a;
  // Pixel 3 lies in the first row. SDL_GetRGBA translates it by the surface's format, so the
  // channel order does not matter, but the index assumes four bytes per pixel.
  SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[3], s->format, &r, &g, &b, &a);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(a, 255);
  EXPECT_EQ(LoadIconA(nullptr, "JUNKICON"), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "HUGEICON"), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, "MISSINGICON"), nullptr);
  EXPECT_EQ(LoadIconA(nullptr, nullptr), nullptr);
  fenplat::UnregisterResource("ICON", "TESTICON");
  fenplat::UnregisterResource("ICON", "JUNKICON");
  fenplat::UnregisterResource("ICON", "HUGEICON");
}

}  // namespace
