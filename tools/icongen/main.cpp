// Makes the program's window icon: a small house (walls, roof, door and window) on a
// transparent ground, written as an RGBA PNG of the given size.
//   icongen OUT.png [SIZE]
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The pixel array goes to libpng as it is, so the fields must stay four bytes in the order of
// PNG_FORMAT_RGBA.
struct Rgba {
  uint8_t r, g, b, a;
};

void Put(std::vector<Rgba>* p, int n, int x, int y, Rgba c) {
  if (x >= 0 && y >= 0 && x < n && y < n) (*p)[static_cast<size_t>(y) * n + x] = c;
}

void Box(std::vector<Rgba>* p, int n, double x0, double y0, double x1, double y1, Rgba c) {
  for (int y = static_cast<int>(y0 * n); y < static_cast<int>(y1 * n); ++y)
    for (int x = static_cast<int>(x0 * n); x < static_cast<int>(x1 * n); ++x) Put(p, n, x, y, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: icongen OUT.png [SIZE]\n");
    return 2;
  }
  // Text that is not a number reads as 0 and so becomes 16.
  const int n = argc > 2 ? std::clamp(std::atoi(argv[2]), 16, 256) : 64;
  std::vector<Rgba> px(static_cast<size_t>(n) * n, Rgba{0, 0, 0, 0});
  const Rgba wall{236, 214, 170, 255}, roof{176, 58, 46, 255}, door{110, 70, 40, 255}, glass{120, 180, 230, 255},
      edge{60, 40, 30, 255}, chimney{130, 110, 100, 255};
  // Drawn before the roof, which then covers the chimney's foot.
  Box(&px, n, 0.66, 0.14, 0.76, 0.40, chimney);
  // The roof: a triangle over the whole width, outlined.
  for (int y = static_cast<int>(0.08 * n); y < static_cast<int>(0.46 * n); ++y) {
    // Runs from about 0 at the ridge to nearly 1 at the eaves, where each half is almost 0.47 of
    // the width.
    const double t = (y - 0.08 * n) / (0.38 * n);
    const int half = static_cast<int>(t * 0.47 * n);
    for (int x = n / 2 - half; x <= n / 2 + half; ++x)
      Put(&px, n, x, y, (x <= n / 2 - half + 1 || x >= n / 2 + half - 1) ? edge : roof);
  }
  // The wall is inset at the sides and the bottom, so this darker box remains as its outline
  // there.
  Box(&px, n, 0.14, 0.46, 0.86, 0.92, edge);
  Box(&px, n, 0.16, 0.46, 0.84, 0.90, wall);
  Box(&px, n, 0.24, 0.62, 0.42, 0.90, door);
  Box(&px, n, 0.54, 0.56, 0.76, 0.74, edge);
  Box(&px, n, 0.56, 0.58, 0.74, 0.72, glass);
  Box(&px, n, 0.645, 0.58, 0.655, 0.72, edge);
  png_image image;
  std::memset(&image, 0, sizeof(image));
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(n);
  image.height = static_cast<png_uint_32>(n);
  image.format = PNG_FORMAT_RGBA;
  // Writing beside the target and renaming at the end keeps an existing icon whole if the write
  // fails.
  const std::string tmp = std::string(argv[1]) + ".tmp";
  if (!png_image_write_to_file(&image, tmp.c_str(), 0, px.data(), n * 4, nullptr)) {
    std::fprintf(stderr, "icongen: writing %s failed: %s\n", tmp.c_str(), image.message);
    return 1;
  }
  if (std::rename(tmp.c_str(), argv[1]) != 0) {
    std::perror("icongen: rename");
    return 1;
  }
  return 0;
}
