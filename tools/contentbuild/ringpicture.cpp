// kind=ring: an elliptic ring on the transparent colour, drawn flat on the ground around a lot.
//
//   [recipe]  width, height (the picture, even numbers), thickness (pixels), colour ("r,g,b")
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/canvas.h"

using contentpic::Rgb;

bool BuildRingPicture(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                      std::string& sError) {
  const int w = recipe.GetIntWhere("recipe", nullptr, nullptr, "width", 0, true);
  const int h = recipe.GetIntWhere("recipe", nullptr, nullptr, "height", 0, true);
  const int t = recipe.GetIntWhere("recipe", nullptr, nullptr, "thickness", 0, true);
  const std::string s = recipe.GetStringWhere("recipe", nullptr, nullptr, "colour", "", true);
  Rgb c{};
  if (w < 16 || h < 16 || w > 1024 || h > 768 || t < 1 || 2 * t >= h ||
      std::sscanf(s.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) != 3) {
    sError = "a ring needs a width and height of 16 to 1024 by 768, a thickness below half the height and a colour";
    return false;
  }
  contentpic::RgbCanvas pic(w, h);
  pic.Fill(0, 0, w - 1, h - 1, {255, 0, 255});
  // The ring's middle line is the ellipse half a thickness inside the picture; the distance from
  // it is measured across the band, so the band keeps its thickness all round. Its edges are
  // darker, so it reads on grass and on roads alike.
  const double rx = (w - t) / 2.0, ry = (h - t) / 2.0, cx = (w - 1) / 2.0, cy = (h - 1) / 2.0;
  const Rgb edge = contentpic::Mix(c, {0, 0, 0}, 0.45);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = (x - cx) / rx, dy = (y - cy) / ry;
      const double f = std::sqrt(dx * dx + dy * dy) - 1.0;
      // The length of the gradient turns the ellipse's value into pixels.
      const double g = std::sqrt(dx * dx / (rx * rx) + dy * dy / (ry * ry)) / std::max(1e-9, std::sqrt(dx * dx + dy * dy));
      const double d = std::fabs(f) / std::max(g, 1e-9);
      if (d > t / 2.0) continue;
      const double across = d / (t / 2.0);
      pic.Set(x, y, across > 0.6 ? edge : contentpic::Mix(c, {255, 255, 255}, 0.25 * (1.0 - across)));
    }
  if (!pic.EncodePng(out)) {
    sError = "cannot encode the ring";
    return false;
  }
  return true;
}
