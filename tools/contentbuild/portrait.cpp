// kind=portrait: a head-and-shoulders picture of a person, 96 by 112, on a plain backdrop.
//
//   [recipe]  skin, hair, suit, backdrop ("r,g,b"), hairstyle (0 short, 1 parted, 2 long, 3 bald
//             with a rim), glasses (0/1), tie ("r,g,b", none when missing)
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/canvas.h"

namespace {

constexpr int kW = 96, kH = 112;

using contentpic::Rgb;

// False when the key is empty or does not start with three numbers separated by commas; c may then
// be partly filled, so callers use it only on success.
bool Colour(const CFenInfo& recipe, const char* pszKey, Rgb& c) {
  std::string s = recipe.GetStringWhere("recipe", nullptr, nullptr, pszKey, "", true);
  return !s.empty() && std::sscanf(s.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b) == 3;
}

class Face : public contentpic::RgbCanvas {
 public:
  Face() : RgbCanvas(kW, kH) {}
  // Pixels inside the ellipse, darker towards its lower right.
  void Oval(double cx, double cy, double rx, double ry, Rgb c) {
    // Scans the whole picture instead of the oval's own box, so an oval may reach past the border,
    // as the shoulders do.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry;
        if (dx * dx + dy * dy > 1) continue;
        // The shade runs from about +14 at the upper left rim through 0 in the centre to -14 at
        // the lower right.
        int d = static_cast<int>(-(dx + dy) * 10);
        Set(x, y, {c.r + d, c.g + d, c.b + d});
      }
  }
  void Rect(int x0, int y0, int x1, int y1, Rgb c) { Fill(x0, y0, x1, y1, c); }
};

}  // namespace

bool BuildPortrait(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                   std::string& sError) {
  Rgb skin, hair, suit, back, tie{0, 0, 0};
  if (!Colour(recipe, "skin", skin) || !Colour(recipe, "hair", hair) || !Colour(recipe, "suit", suit) ||
      !Colour(recipe, "backdrop", back)) {
    sError = "a portrait needs skin, hair, suit and backdrop colours";
    return false;
  }
  // The tie alone is optional: a missing or unreadable one just leaves it out.
  bool bTie = Colour(recipe, "tie", tie);
  int style = recipe.GetIntWhere("recipe", nullptr, nullptr, "hairstyle", 0, true);
  bool bGlasses = recipe.GetIntWhere("recipe", nullptr, nullptr, "glasses", 0, true) != 0;
  Face f;
  // The backdrop darkens by one step every six rows, 18 in all at the bottom row.
  for (int y = 0; y < kH; ++y) f.Rect(0, y, kW - 1, y, {back.r - y / 6, back.g - y / 6, back.b - y / 6});
  // From here on, parts are painted from back to front, so the order of the calls decides what
  // covers what. The centre lies below the picture, and only the top of this oval shows.
  f.Oval(48, 118, 44, 36, suit);           // shoulders
  f.Rect(40, 76, 56, 88, skin);            // neck
  f.Oval(48, 88, 10, 6, {240, 240, 236});  // collar
  if (bTie) f.Oval(48, 100, 4, 12, tie);
  if (style == 2) f.Oval(48, 52, 30, 36, hair);            // long hair behind the face
  f.Oval(48, 52, 23, 28, skin);                            // face
  f.Oval(25, 54, 4, 7, skin), f.Oval(71, 54, 4, 7, skin);  // ears
  // Long hair gets its top here, over the face, after the back part drawn earlier. Style 3 and any
  // unknown number leave the crown bare and add hair only at the sides.
  switch (style) {
    case 0:
      f.Oval(48, 30, 24, 12, hair);
      break;
    case 1:
      f.Oval(44, 30, 25, 12, hair), f.Rect(58, 22, 60, 30, {hair.r + 30, hair.g + 30, hair.b + 30});
      break;
    case 2:
      f.Oval(48, 30, 26, 14, hair);
      break;
    default:
      f.Oval(26, 42, 5, 10, hair), f.Oval(70, 42, 5, 10, hair);
      break;
  }
  Rgb eye{40, 36, 40};
  f.Oval(39, 50, 3, 3, eye), f.Oval(57, 50, 3, 3, eye);
  f.Rect(35, 44, 43, 45, hair), f.Rect(53, 44, 61, 45, hair);  // brows
  if (bGlasses) {
    for (int cx : {39, 57}) {
      // Each lens is a box 15 pixels wide and 11 high around its eye; they end at x = 46 and start
      // again at x = 50, where the bridge joins them.
      for (int a = -7; a <= 7; ++a) f.Set(cx + a, 45, eye), f.Set(cx + a, 55, eye);
      for (int b = 45; b <= 55; ++b) f.Set(cx - 7, b, eye), f.Set(cx + 7, b, eye);
    }
    f.Rect(46, 49, 50, 49, eye);
  }
  f.Oval(48, 60, 3, 4, {skin.r - 24, skin.g - 30, skin.b - 30});  // nose
  f.Rect(41, 68, 55, 69, {150, 60, 60});                          // smile
  // One pixel higher than the line on either side, which turns the corners of the mouth up.
  f.Set(40, 67, {150, 60, 60}), f.Set(56, 67, {150, 60, 60});
  if (!f.EncodePng(out)) {
    sError = "cannot encode the portrait";
    return false;
  }
  return true;
}
