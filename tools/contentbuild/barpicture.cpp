// kind=barpicture: the bottom bar's pictures, PNGs drawn from plain shapes in the look of the bar's
// house pictures: wooden plates, the tab headers and backgrounds, the meter frame, requirement
// icons, upgrade pips, the tab flash and the white splash.
//
//   [recipe]  part = plate (frame 1 the menu canvas, 2 the picture frame) | tabback | header |
//             meter | icon | upgrades | flash | splash
//             tab = money, workers, materials, farmers, plot (tabback, header)
//             look = 2 normal, 3 hovered, 4 current (header); sick = 1 for the ill twin
//             glyph = the icon's glyph; met = 1 or 0 (icon); count = 1..5 (upgrades)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

// Turns one recipe into one encoded PNG, held in memory. BuildBarPicture reads the recipe's
// strings, picks a single drawing function by `part`, and passes the Picture it returns to
// EncodePng, which fills `out`. Each drawing function starts from a transparent canvas of fixed
// size and paints shapes over each other. Pixels are overwritten, not blended, so the order of the
// drawing calls decides what stays visible. No state is kept between calls, and nothing is random,
// so equal recipes give equal pixels.
struct Rgba {
  int r, g, b, a = 255;
};

constexpr Rgba kOutline = {48, 34, 28};
constexpr Rgba kWood = {150, 104, 62};
constexpr Rgba kWoodDark = {112, 74, 42};
constexpr Rgba kPanel = {62, 78, 70};
constexpr Rgba kGold = {246, 196, 48};
constexpr Rgba kWhite = {250, 250, 246};
constexpr Rgba kGreen = {70, 168, 74};
constexpr Rgba kRed = {196, 60, 48};
constexpr Rgba kSkin = {238, 196, 160};
constexpr Rgba kBrick = {178, 92, 66};
constexpr Rgba kStone = {168, 164, 156};
constexpr Rgba kLeaf = {58, 140, 62};
constexpr Rgba kBlue = {70, 120, 200};

// Moves each colour channel from a (t = 0) to b (t = 1) and rounds: 150 towards 0 at t = 0.25 is
// 112.5, stored as 113. Alpha comes from a alone, so Dark and Light keep a colour's opacity.
Rgba Mix(Rgba a, Rgba b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), a.a};
}
Rgba Dark(Rgba c, double t = 0.25) { return Mix(c, {0, 0, 0}, t); }
Rgba Light(Rgba c, double t = 0.3) { return Mix(c, {255, 255, 255}, t); }

// An RGBA canvas, four bytes a pixel, row by row from the top left. Rectangle corners are
// inclusive on both ends, so Fill(0, 0, 9, 9) covers 100 pixels.
class Picture {
 public:
  // Zeroed bytes mean alpha 0, so whatever is never painted stays transparent. The cast comes
  // first so that the product is computed in size_t, not int.
  Picture(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 4, 0) {}
  int W() const { return m_w; }
  int H() const { return m_h; }
  void Set(int x, int y, Rgba c) {
    // Clips every shape, as all drawing ends here; the others may therefore run over the edge
    // without checks of their own.
    if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
    uint8_t* p = &m_px[(static_cast<size_t>(y) * m_w + x) * 4];
    // Clamped before narrowing, since a value such as 256 would otherwise wrap to 0.
    p[0] = static_cast<uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<uint8_t>(std::clamp(c.b, 0, 255));
    p[3] = static_cast<uint8_t>(std::clamp(c.a, 0, 255));
  }
  void Fill(int x0, int y0, int x1, int y1, Rgba c) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
  }
  void Frame(int x0, int y0, int x1, int y1, Rgba c) {
    Fill(x0, y0, x1, y0, c);
    Fill(x0, y1, x1, y1, c);
    Fill(x0, y0, x0, y1, c);
    Fill(x1, y0, x1, y1, c);
  }
  // A raised box: light strip below the top edge, dark strip inside the right edge. The frame goes
  // last so the outline stays whole.
  void Block(int x0, int y0, int x1, int y1, Rgba c) {
    Fill(x0, y0, x1, y1, c);
    Fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, Light(c));
    Fill(x1 - 2, y0 + 1, x1 - 1, y1 - 1, Dark(c));
    Frame(x0, y0, x1, y1, kOutline);
  }
  // The outline lies inside the radius: pixels up to r - 1 from the centre take the colour, those
  // up to r the outline. With r = 2.5 on a whole-pixel centre, a 3 by 3 core is coloured and 12
  // pixels around it are outline.
  void Disc(double cx, double cy, double r, Rgba c) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= r - 1)
          Set(x, y, c);
        else if (d <= r)
          Set(x, y, kOutline);
      }
  }
  void Line(double x0, double y0, double x1, double y1, Rgba c, int nWidth = 1) {
    // One step more than the longer side, so steps stay under a pixel and leave no gaps. It is
    // also at least 1, which keeps the division below valid for a line of no length.
    const int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      const int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t));
      const int y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
      // Thickness grows right and down from the path, not evenly around it.
      Fill(x, y, x + nWidth - 1, y + nWidth - 1, c);
    }
  }
  // Planks across the rectangle with grain lines.
  void Planks(int x0, int y0, int x1, int y1, Rgba c, int nPlank) {
    // nPlank is the plank height in pixels and must not be zero, as it divides below.
    for (int y = y0; y <= y1; ++y) {
      const int nRow = (y - y0) / nPlank;
      const Rgba base = nRow % 2 ? Dark(c, 0.08) : c;
      for (int x = x0; x <= x1; ++x) {
        // A grain streak falls on every 23rd column and shifts from plank to plank: x = 0, 23, 46
        // on the first, x = 8, 31, 54 on the second.
        const int grain = ((x * 7 + nRow * 13) % 23 == 0) ? 1 : 0;
        // The seam on a plank's first row wins over the grain.
        Set(x, y, (y - y0) % nPlank == 0 ? Dark(c, 0.35) : grain ? Dark(base, 0.12) : base);
      }
    }
  }
  const std::vector<uint8_t>& Pixels() const { return m_px; }

 private:
  int m_w, m_h;
  std::vector<uint8_t> m_px;
};

bool EncodePng(const Picture& pic, std::vector<BYTE>& out) {
  return EncodeRgbaPng(pic.Pixels().data(), pic.W(), pic.H(), out);
}

std::string Text(const CFenInfo& recipe, const char* pszKey) {
  return recipe.GetStringWhere("recipe", nullptr, nullptr, pszKey, "", true);
}
// The default applies only to an empty value; text that is not a number reads as 0 through atoi.
int Number(const CFenInfo& recipe, const char* pszKey, int nDefault) {
  const std::string s = Text(recipe, pszKey);
  return s.empty() ? nDefault : std::atoi(s.c_str());
}

Rgba TabColour(const std::string& tab) {
  if (tab == "money") return {214, 168, 52};
  if (tab == "workers") return {72, 124, 196};
  if (tab == "materials") return {164, 104, 58};
  if (tab == "farmers") return {96, 160, 70};
  // Reached by the plot tab, and by any name not listed above.
  return {92, 134, 132};
}

// A glyph in a box of about 16 pixels with its top left at (x, y).
void Glyph(Picture& p, const std::string& g, int x, int y) {
  // A name that matches no branch leaves the picture untouched.
  if (g == "money") {
    p.Disc(x + 8, y + 8, 7.5, kGold);
    p.Line(x + 8, y + 3, x + 8, y + 13, kWoodDark);
    p.Line(x + 5, y + 5, x + 11, y + 5, kWoodDark);
    p.Line(x + 5, y + 8, x + 11, y + 8, kWoodDark);
    p.Line(x + 5, y + 11, x + 11, y + 11, kWoodDark);
  } else if (g == "workers" || g == "farmers") {
    p.Fill(x + 3, y + 10, x + 12, y + 15, g == "workers" ? kBlue : kGreen);
    p.Frame(x + 3, y + 10, x + 12, y + 15, kOutline);
    p.Disc(x + 7.5, y + 6.5, 3.5, kSkin);
    if (g == "workers") {
      p.Fill(x + 3, y + 2, x + 12, y + 4, kGold);
      p.Frame(x + 3, y + 2, x + 12, y + 4, kOutline);
    } else {
      p.Fill(x + 1, y + 3, x + 14, y + 4, {226, 196, 92});
      p.Fill(x + 5, y + 0, x + 10, y + 3, {226, 196, 92});
    }
  } else if (g == "materials") {
    // A pile of three, two and one bricks. Each row starts 2 pixels further right and 5 higher;
    // bricks are 6 wide but set 5 apart, so neighbours share an outline column.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3 - r; ++c)
        p.Block(x + c * 5 + r * 2, y + 11 - r * 5, x + c * 5 + r * 2 + 5, y + 15 - r * 5, kBrick);
  } else if (g == "houses") {
    p.Block(x + 3, y + 8, x + 13, y + 15, kWhite);
    // The roof widens by a pixel on each side per row, from 1 pixel at the top to 15 at the eaves.
    for (int i = 0; i <= 7; ++i) p.Line(x + 8 - i, y + 1 + i, x + 8 + i, y + 1 + i, kRed);
    p.Fill(x + 7, y + 11, x + 9, y + 15, kWoodDark);
  } else if (g == "carpenter") {
    p.Line(x + 3, y + 14, x + 11, y + 6, kWood, 2);
    p.Block(x + 8, y + 1, x + 15, y + 6, kStone);
  } else if (g == "stonemason") {
    p.Block(x + 1, y + 8, x + 14, y + 15, kStone);
    p.Line(x + 10, y + 1, x + 6, y + 8, kWoodDark, 2);
  } else if (g == "quarry") {
    p.Disc(x + 5, y + 11, 4.5, kStone);
    p.Disc(x + 11, y + 10, 5, Dark(kStone, 0.1));
    p.Disc(x + 8, y + 5, 3.5, Light(kStone, 0.2));
  } else if (g == "permit") {
    p.Block(x + 3, y + 1, x + 13, y + 15, kWhite);
    for (int i = 0; i < 3; ++i) p.Line(x + 5, y + 4 + i * 3, x + 11, y + 4 + i * 3, kStone);
    p.Disc(x + 10, y + 12, 2.5, kRed);
  } else if (g == "prime" || g == "unique") {
    for (int i = 0; i < 5; ++i) {
      // y grows downwards, so -90 degrees points the first ray up; the others follow at steps of
      // 72 degrees.
      const double a = -M_PI / 2 + i * 2 * M_PI / 5;
      p.Line(x + 8, y + 8, x + 8 + 7 * std::cos(a), y + 8 + 7 * std::sin(a), g == "prime" ? kGold : kWhite,
             2);
    }
    p.Disc(x + 8, y + 8, 3, g == "prime" ? kGold : kBlue);
  } else if (g == "landscape" || g == "donate") {
    if (g == "landscape") {
      p.Fill(x + 7, y + 10, x + 9, y + 15, kWood);
      p.Disc(x + 8, y + 6, 5.5, kLeaf);
    } else {
      p.Disc(x + 5.5, y + 6, 3.5, kRed);
      p.Disc(x + 10.5, y + 6, 3.5, kRed);
      // Rows shrink from 13 pixels to 1 to form the heart's point, and cover the lower outlines of
      // the two discs.
      for (int i = 0; i <= 6; ++i) p.Line(x + 2 + i, y + 7 + i, x + 14 - i, y + 7 + i, kRed);
    }
  } else if (g == "tick") {
    p.Disc(x + 8, y + 8, 7.5, kWhite);
    p.Line(x + 4, y + 8, x + 7, y + 11, kGreen, 2);
    p.Line(x + 7, y + 11, x + 12, y + 4, kGreen, 2);
  } else if (g == "lightning") {
    p.Line(x + 10, y + 1, x + 5, y + 8, kGold, 2);
    p.Line(x + 5, y + 8, x + 11, y + 8, kGold, 2);
    p.Line(x + 11, y + 8, x + 6, y + 15, kGold, 2);
  } else if (g == "appealpos" || g == "appealneg") {
    const bool bPos = g == "appealpos";
    p.Disc(x + 8, y + 8, 7.5, bPos ? kGreen : kRed);
    p.Line(x + 4, y + 8, x + 12, y + 8, kWhite, 2);
    if (bPos) p.Line(x + 8, y + 4, x + 8, y + 12, kWhite, 2);
  } else if (g == "plot") {
    p.Fill(x + 1, y + 4, x + 15, y + 15, {106, 176, 76});
    p.Frame(x + 1, y + 4, x + 15, y + 15, kWhite);
    p.Line(x + 8, y + 0, x + 8, y + 6, kWood);
    p.Fill(x + 9, y + 0, x + 13, y + 3, kRed);
  }
}

// The glyph drawn twice its size, for the tab headers.
void GlyphLarge(Picture& p, const std::string& g, int x, int y) {
  // Drawn at (1, 1) on a scratch canvas, leaving a pixel of margin for strokes that spill past the
  // 16-pixel box. The doubled result spans 36 pixels.
  Picture small(18, 18);
  Glyph(small, g, 1, 1);
  const std::vector<uint8_t>& px = small.Pixels();
  for (int sy = 0; sy < 18; ++sy)
    for (int sx = 0; sx < 18; ++sx) {
      const uint8_t* q = &px[(static_cast<size_t>(sy) * 18 + sx) * 4];
      // Copying transparent pixels would punch holes in the header beneath, because Set replaces
      // alpha too.
      if (q[3] == 0) continue;
      p.Fill(x + 2 * sx, y + 2 * sy, x + 2 * sx + 1, y + 2 * sy + 1, {q[0], q[1], q[2], q[3]});
    }
}

// A tab header: a raised tab with its glyph at the left and room for the title and value.
// The lot tab stands at the screen's left edge under the money tab: its header shows nothing.
Picture Header(const std::string& tab, int nLook, bool bSick) {
  Picture p(160, 50);
  // The picture is still full size, only wholly transparent.
  if (tab == "plot") return p;
  // A hovered tab moves up as a whole: rows 4 to 45 instead of 8 to 49, with the rows below left
  // transparent.
  const int lift = nLook == 3 ? 4 : 0;
  Rgba c = TabColour(tab);
  if (bSick) c = Mix(c, {120, 190, 60}, 0.55);
  if (nLook == 4) c = Light(c, 0.25);
  const int top = 8 - lift, bottom = 49 - lift;
  for (int y = top; y <= bottom; ++y) {
    // Cuts the upper corners at a slant: 6 pixels in on the top row, one less on each row down,
    // none from the seventh.
    const int inset = y < top + 6 ? top + 6 - y : 0;
    for (int x = 2 + inset; x <= 157 - inset; ++x) p.Set(x, y, y < top + 3 ? Light(c) : c);
  }
  p.Line(2 + 6, top, 157 - 6, top, kOutline);
  p.Line(2, top + 6, 2 + 6, top, kOutline);
  p.Line(157, top + 6, 157 - 6, top, kOutline);
  p.Line(2, top + 6, 2, bottom, kOutline);
  p.Line(157, top + 6, 157, bottom, kOutline);
  // The text well.
  p.Fill(44, top + 10, 157, bottom - 3, Dark(c, 0.45));
  p.Frame(44, top + 10, 157, bottom - 3, Dark(c, 0.65));
  // The doubled glyph ends at x = 41, just short of the text well at 44.
  GlyphLarge(p, tab, 6, top + 6);
  // Painted after the glyph, so that the sick mark lies on top of it.
  if (bSick) p.Disc(34, top + 12, 4, {120, 200, 60});
  return p;
}

Picture TabBack(const std::string& tab) {
  Picture p(1024, 140);
  // Ten planks of 14 rows fill the height of 140 exactly.
  p.Planks(0, 0, 1023, 139, kWood, 14);
  const Rgba c = TabColour(tab);
  p.Fill(0, 0, 1023, 8, Dark(c, 0.2));
  p.Fill(0, 9, 1023, 10, kOutline);
  p.Fill(8, 18, 1015, 131, Mix(kPanel, c, 0.25));
  p.Frame(8, 18, 1015, 131, kOutline);
  p.Frame(9, 19, 1014, 130, Light(Mix(kPanel, c, 0.25), 0.2));
  return p;
}

// Frame 2 is the picture frame; any other number gives the menu canvas.
Picture Plate(int nFrame) {
  if (nFrame == 2) {
    Picture p(116, 100);
    p.Fill(0, 0, 115, 99, kWoodDark);
    p.Fill(6, 6, 109, 93, {208, 232, 246});
    // Covers the lower part of the pale blue just filled, leaving it visible in rows 6 to 69.
    p.Fill(6, 70, 109, 93, {106, 176, 76});
    p.Frame(0, 0, 115, 99, kOutline);
    p.Frame(5, 5, 110, 94, kOutline);
    p.Fill(2, 2, 113, 3, Light(kWoodDark));
    return p;
  }
  Picture p(1002, 120);
  p.Fill(0, 0, 1001, 119, kPanel);
  p.Frame(0, 0, 1001, 119, kOutline);
  p.Frame(1, 1, 1000, 118, Light(kPanel, 0.2));
  return p;
}

Picture Meter() {
  Picture p(420, 40);
  p.Block(0, 0, 419, 39, kWoodDark);
  p.Fill(8, 10, 411, 29, {30, 36, 34});
  p.Frame(8, 10, 411, 29, kOutline);
  // Nine marks, 40 pixels apart, from x = 48 to x = 368.
  for (int i = 1; i < 10; ++i) p.Line(8 + i * 40, 26, 8 + i * 40, 29, kStone);
  return p;
}

Picture Icon(const std::string& glyph, int nMet) {
  Picture p(22, 22);
  // nMet has three states: negative draws no disc, 0 a red one, anything else green. The glyph
  // then goes on top.
  if (nMet >= 0) p.Disc(11, 11, 10.5, nMet ? kGreen : kRed);
  Glyph(p, glyph, 3, 3);
  return p;
}

Picture Upgrades(int nCount) {
  Picture p(64, 14);
  // All five pips are drawn; the first nCount are gold. A count of 3 leaves those at x = 45 and 58
  // grey.
  for (int i = 0; i < 5; ++i) p.Disc(6 + i * 13, 7, 5.5, i < nCount ? kGold : Dark(kStone, 0.3));
  return p;
}

Picture Flash() {
  Picture p(160, 50);
  // Matches the canvas size and rows of an unlifted header. Alpha 160 is stored as it is, leaving
  // the flash translucent.
  p.Fill(2, 8, 157, 49, {255, 255, 240, 160});
  return p;
}

Picture Splash() {
  Picture p(48, 48);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      // The centre falls between pixels on this even-sized canvas, at 23.5.
      const double dx = x - 23.5, dy = y - 23.5, d = std::hypot(dx, dy);
      // The absolute cosine of four times the angle peaks eight times a turn, giving eight rays
      // that reach 23 pixels, with gaps between them reaching 10.
      const double ray = std::abs(std::cos(4 * std::atan2(dy, dx)));
      const double reach = 10 + 13 * ray;
      // Opacity fades linearly to the edge: on a ray with reach 23, a pixel 11.5 away would get
      // alpha 127.
      if (d < reach) p.Set(x, y, {255, 255, 255, static_cast<int>(255 * (1 - d / reach))});
    }
  return p;
}

}  // namespace

// Returns false with sError set when the recipe fits no part or encoding fails.
bool BuildBarPicture(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                     std::string& sError) {
  const std::string part = Text(recipe, "part");
  const std::string tab = Text(recipe, "tab");
  const std::string glyph = Text(recipe, "glyph");
  static const char* const kTabs[] = {"money", "workers", "materials", "farmers", "plot"};
  // An unknown or empty tab makes the tabback and header branches fail, so it ends in the final
  // error.
  const bool bTab = std::find_if(std::begin(kTabs), std::end(kTabs),
                                 [&](const char* p) { return tab == p; }) != std::end(kTabs);
  // A placeholder, since Picture has no default constructor; each successful branch replaces it.
  Picture pic(1, 1);
  if (part == "plate") {
    pic = Plate(Number(recipe, "frame", 1));
  } else if (part == "tabback" && bTab) {
    pic = TabBack(tab);
  } else if (part == "header" && bTab) {
    const int nLook = Number(recipe, "look", 2);
    // An out-of-range look is refused, whereas an upgrade count is pulled into range: 0 becomes 1
    // and 9 becomes 5.
    if (nLook < 2 || nLook > 4) {
      sError = "a tab header's look is 2, 3 or 4";
      return false;
    }
    pic = Header(tab, nLook, Number(recipe, "sick", 0) == 1);
  } else if (part == "meter") {
    pic = Meter();
  } else if (part == "icon" && !glyph.empty()) {
    // Without `met` the value is -1, which yields the bare glyph.
    pic = Icon(glyph, Number(recipe, "met", -1));
  } else if (part == "upgrades") {
    pic = Upgrades(std::clamp(Number(recipe, "count", 1), 1, 5));
  } else if (part == "flash") {
    pic = Flash();
  } else if (part == "splash") {
    pic = Splash();
  } else {
    sError = "a bar picture names a known part (and its tab or glyph)";
    return false;
  }
  if (!EncodePng(pic, out)) {
    sError = "cannot encode the picture";
    return false;
  }
  return true;
}
