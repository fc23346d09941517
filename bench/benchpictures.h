// Pictures for the benchmarks, made from the game's own content: the logo's keyed sprites run
// from their scripts in the repository and scattered over a page, and the soft coverage of a
// paragraph of text, so that masks and keys have the runs and edges of real pictures.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/fenfim.h"
#include "engine/text/fentext.h"
#include "engine/util/feninfo.h"
#include "platform/video/imagekit.h"

namespace benchpic {

constexpr uint32_t kMagenta = 0xFF00FF;

// A picture script of the game's archive sources, by its path below data/archive/.
inline fenkit::CKitImage RunPicture(const std::string& sPath) {
  std::ifstream f(std::string(FEN_SOURCE_DIR) + "/data/archive/" + sPath, std::ios::binary);
  const std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  fenkit::CKitImage img;
  CFimScript::Run(nullptr, s.data(), static_cast<int>(s.size()), &img, 9, 24, nullptr, 0);
  return img;
}

// The ball's five and the star's four frames, keyed on magenta.
inline const std::vector<fenkit::CKitImage>& Sprites() {
  static const std::vector<fenkit::CKitImage> s = [] {
    std::vector<fenkit::CKitImage> v;
    for (int i = 1; i <= 5; ++i) v.push_back(RunPicture("logo/images/ball/" + std::to_string(i) + ".fim"));
    for (int i = 0; i <= 3; ++i) v.push_back(RunPicture("logo/images/star/" + std::to_string(i) + ".fim"));
    return v;
  }();
  return s;
}

// A page of w x h pixels (0x00RRGGBB, rows from the top): magenta, with the sprites drawn over it
// at scattered places that follow no block boundary.
inline std::vector<uint32_t> SpritePage(int w, int h) {
  std::vector<uint32_t> page(static_cast<size_t>(w) * h, kMagenta);
  const auto& sprites = Sprites();
  int n = 0;
  for (int y = -20; y < h; y += 53)
    for (int x = -30 + (y * 7) % 41; x < w; x += 61 + (n % 5) * 3, ++n) {
      const fenkit::CKitImage& img = sprites[n % sprites.size()];
      for (int sy = 0; sy < img.GetHeight(); ++sy)
        for (int sx = 0; sx < img.GetWidth(); ++sx) {
          const int px = x + sx, py = y + sy;
          if (px < 0 || py < 0 || px >= w || py >= h) continue;
          const fenkit::KITRGB c = img.GetPixel(sx, img.GetHeight() - 1 - sy);
          const uint32_t v = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
          if (v != kMagenta) page[static_cast<size_t>(py) * w + px] = v;
        }
    }
  return page;
}

// 0 where the sprite page is magenta, 255 where a sprite is.
inline std::vector<uint8_t> KeyedMask(int w, int h) {
  const std::vector<uint32_t> page = SpritePage(w, h);
  std::vector<uint8_t> m(page.size());
  std::transform(page.begin(), page.end(), m.begin(), [](uint32_t v) { return v == kMagenta ? 0 : 255; });
  return m;
}

// The coverage of lines of text over the page: every value from 0 to 255 along the glyphs' edges.
inline std::vector<uint8_t> TextMask(int w, int h) {
  CFenInfo info;
  CFenText text;
  const std::string s =
      "[font]\nname=Sans\nfile=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\ndefault=true\n";
  std::vector<uint8_t> m(static_cast<size_t>(w) * h, 0);
  fenkit::CKitImage img;
  if (!info.Load(s.c_str(), static_cast<int>(s.size()), nullptr) ||
      !text.Init(&info, nullptr, nullptr, true) || !img.Create(w, h))
    return m;
  std::string para;
  for (int i = 0; i < 200; ++i)
    para += "Rent is due on the first of the month, tenant " + std::to_string(i) + ". ";
  int l = 0, t = 0, r = w - 1, b = h - 1;
  text.DrawString(&img, nullptr, nullptr, para.c_str(), l, t, r, b, "Sans", 20 * 64, 20 * 64, 0xFFFFFF, 255,
                  2, 2, 0x808080, 160, 0, FENTEXT_HLEFT | FENTEXT_VTOP | FENTEXT_CLIP, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) m[static_cast<size_t>(y) * w + x] = img.GetPixel(x, h - 1 - y).r;
  return m;
}

}  // namespace benchpic
