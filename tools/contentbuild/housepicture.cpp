// kind=housebar: the bottom bar's picture of a building model, a PNG drawn from parts (walls,
// roof, door, windows, chimney, fences, fields, awnings ...) in the model's own shape and colours
// on a small sky-and-grass vignette.
//
//   [recipe]  model (0..44), owner (1: the player's gold star on the picture), option (an upgrade
//             option id 1..54: the house with its three upgrade parts, the third one this option)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/canvas.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

// The drawing functions below place things in these pixel units, mostly as offsets up or down from
// kGround. Rows grow downwards, so kGround - 14 is 14 rows above the grass, and rows 70..89 are
// the lawn where paths, fences and fields go.
constexpr int kWidth = 120;
constexpr int kHeight = 90;
constexpr int kGround = 70;  // first row of the grass

using contentpic::Mix;
using contentpic::Rgb;

// The shared palette.
constexpr Rgb kOutline = {48, 34, 28};
constexpr Rgb kSkyTop = {118, 184, 232};
constexpr Rgb kSkyLow = {208, 232, 246};
constexpr Rgb kGrass = {106, 176, 76};
constexpr Rgb kGrassDark = {80, 146, 58};
constexpr Rgb kGlass = {168, 214, 240};
constexpr Rgb kFrame = {250, 246, 236};
constexpr Rgb kDoor = {124, 78, 44};
constexpr Rgb kStone = {168, 164, 156};
constexpr Rgb kStoneDark = {120, 116, 110};
constexpr Rgb kGold = {246, 196, 48};
constexpr Rgb kWhite = {250, 250, 246};
constexpr Rgb kPath = {212, 190, 150};
constexpr Rgb kWater = {70, 140, 210};
constexpr Rgb kLeaf = {58, 140, 62};
constexpr Rgb kTrunk = {116, 80, 50};
constexpr Rgb kSoil = {140, 100, 62};
constexpr Rgb kWheat = {226, 196, 92};
constexpr Rgb kRed = {196, 60, 48};
constexpr Rgb kBrick = {178, 92, 66};

Rgb Dark(Rgb c) { return Mix(c, {0, 0, 0}, 0.25); }
Rgb Light(Rgb c) { return Mix(c, {255, 255, 255}, 0.3); }

// Adds the shaded shapes that the models are built from. Later calls paint over earlier ones, so
// the order of calls in the drawing functions decides what stands in front.
class Canvas : public contentpic::RgbCanvas {
 public:
  Canvas() : RgbCanvas(kWidth, kHeight) {}

  // A shaded block: lit top, shadowed right side, dark outline.
  void Block(int x0, int y0, int x1, int y1, Rgb c) {
    // Both corners belong to the block, so x0..x1 covers x1 - x0 + 1 columns. The frame comes last
    // because the highlight and shadow strips would otherwise cut into the outline.
    Fill(x0, y0, x1, y1, c);
    Fill(x0 + 1, y0 + 1, x1 - 1, y0 + 2, Light(c));
    Fill(x1 - 3, y0 + 1, x1 - 1, y1 - 1, Dark(c));
    Frame(x0, y0, x1, y1, kOutline);
  }
  void Frame(int x0, int y0, int x1, int y1, Rgb c) {
    Fill(x0, y0, x1, y0, c);
    Fill(x0, y1, x1, y1, c);
    Fill(x0, y0, x0, y1, c);
    Fill(x1, y0, x1, y1, c);
  }
  void Line(double x0, double y0, double x1, double y1, Rgb c) {
    // One step more than the longer side keeps neighbouring points at most a pixel apart, so the
    // line has no gaps. It also makes n at least 1, so a line of zero length doesn't divide by
    // zero below. From (30, 40) to (22, 70) n is 31, which sets 32 points including both ends.
    int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
    for (int i = 0; i <= n; ++i) {
      double t = static_cast<double>(i) / n;
      Set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
          static_cast<int>(std::lround(y0 + (y1 - y0) * t)), c);
    }
  }
  // A filled polygon with an outline; the left half lit and the right half shaded.
  void Poly(const std::vector<std::pair<double, double>>& pts, Rgb c) {
    // The shading splits at the middle of the polygon's own bounds, not of its centre of mass, so
    // a lopsided shape such as a sawtooth roof is still divided half way across its width.
    double left = 1e9, right = -1e9;
    for (auto& p : pts) left = std::min(left, p.first), right = std::max(right, p.first);
    double mid = (left + right) / 2;
    contentpic::ForPolygonSpans(pts, [&](int y, int x0, int x1) {
      for (int x = x0; x <= x1; ++x) Set(x, y, x > mid + 1 ? Dark(c) : c);
    });
    // The outline goes on after the fill so that it covers the ragged span ends. The modulo joins
    // the last point back to the first, so callers list each corner once.
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      Line(a.first, a.second, b.first, b.second, kOutline);
    }
  }
  // Both radii must be above zero, since they divide the offsets. d is 1 on the rim, and the
  // outline takes everything past 0.7, so its thickness grows with the size. With radius 3, a
  // pixel 3 to the side has d = 1 and is outline, while one 2 to the side has d = 0.44 and is
  // filled. dx + dy grows towards the lower right, which puts the shade there and the light at the
  // upper left.
  void Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
      for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
        double dx = (x - cx) / rx, dy = (y - cy) / ry, d = dx * dx + dy * dy;
        if (d <= 1.0)
          Set(x, y, d > 0.7 ? kOutline : (dx + dy > 0.35 ? Dark(c) : (dx + dy < -0.6 ? Light(c) : c)));
      }
    }
  }
};

// For the usual 8 by 9 window the glint takes columns x + 1..x + 3 of the second row and the bar
// stands at x + 4. The bar is drawn after the frame but stops one row short of it at both ends, so
// the outline stays whole.
void Window(Canvas& c, int x, int y, int w, int h) {
  c.Fill(x, y, x + w - 1, y + h - 1, kGlass);
  c.Fill(x + 1, y + 1, x + w / 2 - 1, y + 1, kWhite);
  c.Frame(x, y, x + w - 1, y + h - 1, kOutline);
  c.Fill(x + w / 2, y + 1, x + w / 2, y + h - 2, kFrame);
}

void Door(Canvas& c, int x, int w, int h) {
  c.Block(x, kGround - h, x + w - 1, kGround - 1, kDoor);
  c.Set(x + w - 3, kGround - h / 2, kGold);
  // The path is two pixels wider than the door on either side and runs to the last row, over the
  // picture's frame. BuildHouseBarPicture therefore draws the frame again at the end.
  c.Fill(x - 2, kGround, x + w + 1, kHeight - 1, kPath);
}

// Rows of windows over the storeys, leaving the door's column free on the ground floor.
void Windows(Canvas& c, int x0, int x1, int top, int storeys, int storeyH, int doorX, int doorW) {
  // About one column of windows for each 14 pixels of wall. A narrow wall such as the refinery
  // hut's, 98..112, gives (14 - 4) / 14 = 0, and the max raises that to 1 so that step has a valid
  // divisor.
  int cols = std::max(1, (x1 - x0 - 4) / 14);
  double step = static_cast<double>(x1 - x0) / cols;
  for (int s = 0; s < storeys; ++s) {
    // Storey 0 is the topmost one, so the last storey is the ground floor. The offset sets the
    // 9-row window near the middle of its storey: 3 rows down when a storey has 16 rows, 2 when it
    // has 14.
    int y = top + s * storeyH + storeyH / 2 - 5;
    for (int i = 0; i < cols; ++i) {
      int wx = static_cast<int>(x0 + step * i + step / 2 - 4);
      // A window stays only if at least one free column separates it from the door. With the
      // Bungalow's door at 56..64, the window at 47..54 is kept, and the one that would start at
      // 65 is dropped.
      if (s == storeys - 1 && wx + 8 > doorX - 1 && wx < doorX + doorW + 1) continue;
      Window(c, wx, y, 8, 9);
    }
  }
}

enum RoofKind { kGable, kHip, kFlat, kSawtooth, kDome };

// A building standing on the ground: walls, roof, windows, door and optional chimney.
struct Building {
  // Both are columns of the wall itself, so a building of width w covers w + 1 columns. Callers
  // fill this struct by position and set roofH, storeyH or chimney afterwards, so the order of the
  // fields matters.
  int x0, x1;  // walls
  int storeys;
  Rgb wall, roof;
  RoofKind roofKind = kGable;
  int roofH = 16;
  bool chimney = false;
  int storeyH = 16;
};

// Paints from back to front: chimney, walls, roof, windows, door. The heights all derive from top,
// the first wall row; two storeys of 16 rows put it at 70 - 32 = 38, and a gable of 16 then peaks
// at row 22.
void Draw(Canvas& c, const Building& b) {
  int top = kGround - b.storeys * b.storeyH;
  int mid = (b.x0 + b.x1) / 2;
  // Drawn before the roof, so the slope hides the chimney's foot and only the part above it shows.
  if (b.chimney) c.Block(b.x1 - 12, top - b.roofH + 2, b.x1 - 6, top - 2, kBrick);
  c.Block(b.x0, top, b.x1, kGround - 1, b.wall);
  switch (b.roofKind) {
    case kGable:
      c.Poly({{b.x0 - 4.0, top + 0.0}, {mid + 0.0, top - b.roofH + 0.0}, {b.x1 + 4.0, top + 0.0}}, b.roof);
      break;
    case kHip:
      c.Poly({{b.x0 - 4.0, top + 0.0},
              {b.x0 + 8.0, top - b.roofH + 0.0},
              {b.x1 - 8.0, top - b.roofH + 0.0},
              {b.x1 + 4.0, top + 0.0}},
             b.roof);
      break;
    case kFlat:
      // A flat roof is a slab of fixed height, so roofH has no effect on it.
      c.Block(b.x0 - 2, top - 4, b.x1 + 2, top, b.roof);
      break;
    case kSawtooth:
      // Only whole teeth are drawn. The Workshop's walls at 25..95 get five, starting at 25, 37,
      // 49, 61 and 73; a sixth would end at 97, past the wall.
      for (int x = b.x0; x + 12 <= b.x1; x += 12)
        c.Poly({{x + 0.0, top + 0.0}, {x + 12.0, top - b.roofH + 0.0}, {x + 12.0, top + 0.0}}, b.roof);
      break;
    case kDome:
      c.Block(b.x0 - 2, top - 3, b.x1 + 2, top, b.roof);
      // The ellipse is drawn whole, with its centre just above the walls, so its lower half lies
      // over them. The windows and the door have to come later to stay visible.
      c.Ellipse(mid, top - 4, (b.x1 - b.x0) / 4.0, b.roofH * 0.8, b.roof);
      break;
  }
  int doorW = 9, doorX = mid - doorW / 2;
  // Windows needs the door's place beforehand to leave it free; the same doorX and doorW must go
  // to both calls.
  Windows(c, b.x0 + 2, b.x1 - 2, top, b.storeys, b.storeyH, doorX, doorW);
  Door(c, doorX, doorW, 14);
}

// The size is the height of the crown's centre above the ground. At size 14 the centre is row 56
// and the crown reaches down to about row 64, while the trunk starts at row 61, so the crown,
// drawn second, hides the trunk's top.
void Tree(Canvas& c, int x, int size) {
  c.Block(x - 1, kGround - size / 2 - 2, x + 1, kGround + 2, kTrunk);
  c.Ellipse(x, kGround - size, size * 0.55, size * 0.6, kLeaf);
}

void Bush(Canvas& c, int x, int y, Rgb flower) {
  c.Ellipse(x, y, 6, 4, kLeaf);
  // Each flower is a 2 by 2 spot. The comparison dx == 0 counts as 1, which lifts the middle
  // flower one row above its neighbours.
  for (int dx : {-3, 0, 3}) c.Fill(x + dx - 1, y - 1 - (dx == 0), x + dx, y - (dx == 0), flower);
}

void Fence(Canvas& c, int x0, int x1, int y, Rgb color) {
  c.Fill(x0, y - 4, x1, y - 4, color);
  c.Fill(x0, y - 1, x1, y - 1, color);
  // Posts are two columns wide and start every 4 columns, so when x1 - x0 is a multiple of 4 the
  // last post reaches one column past x1.
  for (int x = x0; x <= x1; x += 4) {
    c.Fill(x, y - 6, x + 1, y + 1, color);
    c.Set(x, y - 7, kOutline);
  }
}

void Awning(Canvas& c, int x0, int x1, int y, Rgb color) {
  for (int x = x0; x <= x1; ++x) {
    // Stripes are five columns wide and alternate, starting with the given colour at x0: offsets
    // 0..4 are coloured, 5..9 white, and so on.
    Rgb s = ((x - x0) / 5) % 2 ? kWhite : color;
    c.Fill(x, y, x, y + 5, s);
    c.Set(x, y + 6 + ((x - x0) % 5 == 2), s);
  }
  c.Line(x0, y, x1, y, kOutline);
}

// A sign board over a door: a plate with a simple glyph.
void Sign(Canvas& c, int cx, int y, Rgb plate, Rgb glyph, char kind) {
  c.Block(cx - 8, y, cx + 8, y + 8, plate);
  switch (kind) {
    case '$':
      c.Ellipse(cx, y + 4, 3, 3, glyph);
      break;
    case '+':
      c.Fill(cx - 3, y + 3, cx + 3, y + 5, glyph);
      c.Fill(cx - 1, y + 1, cx + 1, y + 7, glyph);
      break;
    case 'b':  // book
      c.Fill(cx - 4, y + 2, cx + 4, y + 6, glyph);
      c.Fill(cx, y + 2, cx, y + 6, kOutline);
      break;
    case 'c':  // cup
      c.Fill(cx - 3, y + 2, cx + 2, y + 6, glyph);
      c.Frame(cx + 2, y + 3, cx + 4, y + 5, glyph);
      break;
    case 'f':  // flower
      c.Ellipse(cx, y + 4, 2.5, 2.5, glyph);
      break;
    // Letters without a picture of their own, such as 's', 'p', 'n' and '?', end up here and show
    // a plain bar.
    default:
      c.Fill(cx - 4, y + 3, cx + 4, y + 5, glyph);
  }
}

void Columns(Canvas& c, int x0, int x1, int top, Rgb stone) {
  c.Poly({{x0 - 4.0, top + 0.0}, {(x0 + x1) / 2.0, top - 12.0}, {x1 + 4.0, top + 0.0}}, stone);
  c.Block(x0 - 2, top, x1 + 2, top + 4, stone);
  // A column takes five pixels and is left out if it wouldn't fit. A front at 25..95 gets seven,
  // starting at 27, 37 and so on up to 87.
  for (int x = x0 + 2; x + 4 <= x1; x += 10) c.Block(x, top + 5, x + 4, kGround - 3, Light(stone));
  c.Block(x0 - 3, kGround - 3, x1 + 3, kGround - 1, stone);
}

void Field(Canvas& c, int x0, int x1, Rgb crop) {
  for (int y = kGround + 2; y < kHeight - 2; y += 4) {
    c.Fill(x0, y, x1, y + 1, kSoil);
    // Alternate rows are shifted by one pixel so the crop doesn't line up in vertical stripes: row
    // 72 gives 18 % 2 = 0, row 76 gives 19 % 2 = 1. The crop sits one row above its strip of soil.
    for (int x = x0 + (y / 4) % 2; x <= x1; x += 3) c.Set(x, y - 1, crop);
  }
}

void Animal(Canvas& c, int x, int y, Rgb coat) {
  c.Ellipse(x, y, 5, 3, coat);
  c.Ellipse(x + 5, y - 2, 2.2, 2, coat);
  c.Fill(x - 3, y + 2, x - 3, y + 4, kOutline);
  c.Fill(x + 3, y + 2, x + 3, y + 4, kOutline);
}

// Ten corners lie 36 degrees apart and alternate between the outer radius 7.5 and the inner 3.2.
// The first angle, -90 degrees, points up because rows grow downwards.
void Star(Canvas& c, int cx, int cy) {
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < 10; ++i) {
    double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.2 : 7.5;
    pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  c.Poly(pts, kGold);
}

void Scene(Canvas& c) {
  for (int y = 0; y < kGround; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Ordered dither between the two nearest shades keeps the gradient free of bands.
      double t = static_cast<double>(y) / kGround * 24.0;
      // The sky has 24 steps over 70 rows, and the fraction decides which pixels already take the
      // next one. Row 10 gives t = 3.43, and its thresholds are 0.125 for even columns and 0.875
      // for odd ones, so even columns use shade 4 and odd ones shade 3. On row 69 t is 23.66, so
      // step ends at 24 at most and the mix weight doesn't pass 1.
      int step = static_cast<int>(t);
      double frac = t - step;
      static const double kBayer[4] = {0.125, 0.625, 0.875, 0.375};
      if (frac > kBayer[(x & 1) * 2 + (y & 1)]) ++step;
      c.Set(x, y, Mix(kSkyTop, kSkyLow, step / 24.0));
    }
  }
  c.Fill(0, kGround, kWidth - 1, kHeight - 1, kGrass);
  // The tufts look scattered but follow from the column alone, so every build gives the same
  // picture. Column 3 gives 21 % 13 = 8, row 82; column 10 gives 70 % 13 = 5, row 79. The rows
  // stay within 74..86.
  for (int x = 3; x < kWidth; x += 7) c.Set(x, kGround + 4 + (x * 7) % 13, kGrassDark);
  c.Fill(0, kGround, kWidth - 1, kGround, kGrassDark);
  c.Frame(0, 0, kWidth - 1, kHeight - 1, kOutline);
}

// The three upgrade parts of a rental house, the third one in the option's variant.
void Upgrades(Canvas& c, const Building& b, int nOption) {
  // Options run in groups of three variants: 1, 2, 3 give 0, 1, 2 and 4 starts again at 0. nOption
  // must be at least 1, because 0 would give -1 and index before the colour table; DrawModel calls
  // this only for a non-zero option.
  int variant = (nOption - 1) % 3;
  static const Rgb kVariant[3] = {{90, 130, 200}, {196, 80, 60}, {90, 160, 90}};
  int mid = (b.x0 + b.x1) / 2;
  // Part 1: a front fence either side of the path, with flowers.
  Fence(c, 3, mid - 8, kGround + 14, kWhite);
  // The gap from mid - 8 to mid + 8 leaves room for the door's path, which covers mid - 6..mid +
  // 6.
  Fence(c, mid + 8, kWidth - 4, kGround + 14, kWhite);
  Bush(c, b.x0 + 6, kGround + 5, kRed);
  // Part 2: a porch roof over the door.
  c.Poly({{mid - 10.0, kGround - 15.0}, {mid + 0.0, kGround - 21.0}, {mid + 10.0, kGround - 15.0}}, b.roof);
  // Part 3: a side wing.
  int wx0 = b.x1 + 2, wx1 = std::min(kWidth - 4, b.x1 + 22);
  // The wing needs room for its 8-pixel window. DrawModel moves houses with options to the left
  // for this: the Palace, at 84 the widest of them, stands at 6..90 and gets a full wing at
  // 92..112. With less room the variant's colour goes onto a block at roof height instead.
  if (wx1 - wx0 >= 10) {
    int top = kGround - 22;
    c.Block(wx0, top, wx1, kGround - 1, b.wall);
    c.Poly({{wx0 - 2.0, top + 0.0}, {wx0 + 0.0, top - 8.0}, {wx1 + 0.0, top - 8.0}, {wx1 + 2.0, top + 0.0}},
           kVariant[variant]);
    Window(c, (wx0 + wx1) / 2 - 4, top + 6, 8, 9);
  } else {
    c.Block(b.x1 - 14, kGround - b.storeys * b.storeyH - b.roofH, b.x1 - 6, kGround - b.storeys * b.storeyH,
            kVariant[variant]);
  }
}

// The kind chooses the drawing function and the glyph is read within that kind, so one letter can
// stand for different things: 'b' is a book on a shop's sign but the marina among the special
// drawings. Entries whose drawing is fully fixed leave the colours and sizes empty.
struct Look {
  char kind;  // h house, o office, p park, s shop, f farm, m special
  Rgb wall, roof;
  int width, storeys;
  RoofKind roofKind;
  char glyph;  // sign glyph, or the special drawing
};

// One look per model id.
const Look kLooks[45] = {
    {'l', {}, {}, 0, 0, kGable, 0},                               // lot
    {'h', {236, 214, 168}, {196, 84, 60}, 40, 1, kGable, 0},      // Bungalow
    {'h', {246, 236, 210}, {150, 74, 52}, 34, 2, kGable, 0},      // Farmhouse
    {'h', {200, 120, 96}, {92, 84, 96}, 56, 2, kGable, 0},        // Townhome
    {'h', {236, 240, 244}, {90, 96, 110}, 62, 2, kFlat, 0},       // Modern
    {'h', {240, 226, 196}, {70, 90, 140}, 70, 2, kHip, 0},        // Mansion
    {'h', {248, 240, 220}, {170, 60, 70}, 84, 3, kHip, 0},        // Palace
    {'o', {206, 204, 196}, {150, 150, 146}, 70, 2, kGable, '$'},  // Bank
    {'o', {168, 120, 80}, {110, 110, 120}, 70, 1, kSawtooth, 0},  // Workshop
    {'m', {}, {}, 0, 0, kGable, 'q'},                             // Quarry
    {'o', {226, 214, 180}, {60, 120, 80}, 50, 1, kGable, '?'},    // chance office
    {'o', {214, 200, 170}, {130, 70, 50}, 66, 2, kGable, 'b'},    // Library
    {'m', {}, {}, 0, 0, kGable, 'w'},                             // Windmill
    {'o', {230, 226, 214}, {120, 150, 170}, 72, 2, kDome, 0},     // Museum
    {'m', {}, {}, 0, 0, kGable, 'i'},                             // Ice Rink
    {'s', {90, 190, 210}, {236, 200, 90}, 56, 1, kFlat, 's'},     // Surf Shop
    {'s', {150, 96, 60}, {90, 60, 40}, 56, 2, kGable, 'p'},       // Pub
    {'m', {}, {}, 0, 0, kGable, 'b'},                             // Marina
    {'m', {}, {}, 0, 0, kGable, 'k'},                             // Marketplace
    {'o', {120, 170, 110}, {70, 110, 70}, 70, 1, kFlat, 'r'},     // Recycling Center
    {'o', {180, 172, 160}, {120, 100, 90}, 64, 1, kGable, 'm'},   // Stone Mason
    {'m', {}, {}, 0, 0, kGable, 'r'},                             // Refinery
    {'o', {150, 180, 210}, {90, 100, 120}, 46, 4, kFlat, 0},      // Business Center
    {'p', {}, {}, 0, 0, kGable, 'k'},                             // Play Park
    {'p', {}, {}, 0, 0, kGable, 't'},                             // Picnic Park
    {'p', {}, {}, 0, 0, kGable, 'z'},                             // Zen Park
    {'p', {}, {}, 0, 0, kGable, 'f'},                             // Formal Park
    {'s', {236, 220, 190}, {120, 80, 50}, 52, 1, kGable, 'c'},    // Coffee Shop
    {'s', {246, 226, 230}, {200, 90, 130}, 52, 1, kGable, 'f'},   // Florist
    {'s', {210, 190, 150}, {60, 90, 140}, 56, 2, kGable, 'b'},    // Bookstore
    {'s', {250, 236, 200}, {190, 70, 60}, 60, 2, kHip, 'c'},      // Cafe
    {'m', {}, {}, 0, 0, kGable, 'e'},                             // Well
    {'o', {230, 236, 220}, {70, 130, 90}, 50, 2, kGable, '+'},    // Apothecary
    {'p', {150, 96, 60}, {90, 60, 40}, 44, 1, kGable, 'p'},       // the parks' pub
    {'p', {}, {}, 0, 0, kGable, 'g'},                             // Garden
    {'p', {170, 60, 70}, {230, 200, 90}, 60, 2, kDome, 'h'},      // Theatre
    {'p', {190, 180, 160}, {90, 80, 90}, 48, 2, kGable, 'a'},     // Abbey
    {'h', {220, 190, 140}, {120, 70, 50}, 60, 2, kGable, 'n'},    // Inn
    {'h', {190, 140, 90}, {240, 240, 240}, 70, 2, kGable, 'n'},   // Chalet
    {'h', {240, 230, 210}, {170, 60, 60}, 84, 4, kFlat, 'n'},     // Grand Hotel
    {'o', {214, 206, 190}, {110, 100, 90}, 70, 2, kGable, '$'},   // Tax Office
    {'o', {120, 110, 104}, {70, 60, 60}, 54, 1, kGable, 'a'},     // Blacksmith
    {'f', {196, 60, 48}, {110, 60, 50}, 40, 1, kGable, 'c'},      // crop farm
    {'f', {196, 60, 48}, {110, 60, 50}, 40, 1, kGable, 'l'},      // livestock farm
    {'o', {196, 150, 100}, {120, 80, 50}, 60, 1, kGable, 'w'},    // Carpenter
};

void DrawLot(Canvas& c) {
  for (int x = 20; x <= 100; x += 40) {
    c.Block(x - 1, kGround - 6, x + 1, kGround + 10, kTrunk);
  }
  // Drawn after the posts so that the rail crosses them; it starts and ends at the outer posts, 20
  // and 100.
  c.Fill(20, kGround + 2, 100, kGround + 2, kWhite);
  c.Block(54, kGround - 24, 74, kGround - 12, kWhite);  // the plot's board
  c.Fill(58, kGround - 20, 70, kGround - 16, kGrassDark);
  c.Block(63, kGround - 12, 65, kGround, kTrunk);
}

// The first five glyphs are open scenes at fixed places that use nothing else from the look. The
// remaining ones fall to the default, which puts a building from the table's sizes and colours
// around column 60.
void DrawPark(Canvas& c, const Look& look) {
  switch (look.glyph) {
    case 'k':  // swings and a slide
      c.Line(30, kGround - 30, 22, kGround, kRed);
      c.Line(30, kGround - 30, 38, kGround, kRed);
      c.Line(60, kGround - 30, 52, kGround, kRed);
      c.Line(60, kGround - 30, 68, kGround, kRed);
      c.Fill(30, kGround - 30, 60, kGround - 29, kRed);
      c.Line(40, kGround - 29, 40, kGround - 10, kOutline);
      c.Fill(37, kGround - 10, 43, kGround - 9, kTrunk);
      c.Poly({{76.0, kGround - 26.0}, {100.0, kGround + 0.0}, {94.0, kGround + 0.0}, {72.0, kGround - 22.0}},
             {90, 130, 220});
      Tree(c, 108, 16);
      break;
    case 't':  // picnic tables
      for (int x : {30, 76}) {
        c.Block(x - 12, kGround - 8, x + 12, kGround - 5, kTrunk);
        c.Fill(x - 9, kGround - 5, x - 8, kGround + 2, kOutline);
        c.Fill(x + 8, kGround - 5, x + 9, kGround + 2, kOutline);
      }
      Tree(c, 52, 22);
      Tree(c, 104, 18);
      break;
    case 'z':  // raked sand, stones and a pond
      // The sand has to come first, since the pond and the stones lie on it.
      c.Ellipse(60, kGround + 8, 40, 8, {226, 214, 180});
      c.Ellipse(82, kGround + 9, 14, 5, kWater);
      c.Ellipse(40, kGround + 4, 7, 5, kStone);
      c.Ellipse(54, kGround + 10, 5, 3.5, kStoneDark);
      Tree(c, 22, 18);
      c.Block(90, kGround - 26, 110, kGround - 23, kRed);  // a gate
      c.Block(93, kGround - 23, 95, kGround, kRed);
      c.Block(105, kGround - 23, 107, kGround, kRed);
      break;
    case 'f':  // hedges and a fountain
      c.Block(8, kGround - 8, 40, kGround + 2, kLeaf);
      c.Block(80, kGround - 8, 112, kGround + 2, kLeaf);
      c.Ellipse(60, kGround + 4, 16, 5, kStone);
      c.Ellipse(60, kGround + 3, 12, 3, kWater);
      c.Block(58, kGround - 16, 62, kGround + 2, kStone);
      c.Line(60, kGround - 18, 52, kGround - 4, kWater);
      c.Line(60, kGround - 18, 68, kGround - 4, kWater);
      break;
    case 'g':  // flower beds
      for (int i = 0; i < 6; ++i) {
        static const Rgb kFlowers[] = {kRed, kGold, {200, 90, 200}, kWhite};
        // Six bushes stand 18 columns apart on alternating rows 74 and 80. There are four flower
        // colours, so the fifth bush starts over with the first.
        Bush(c, 14 + i * 18, kGround + 4 + (i % 2) * 6, kFlowers[i % 4]);
      }
      Tree(c, 60, 26);
      break;
    default: {  // a building in the park: pub, theatre, abbey
      Building b{60 - look.width / 2, 60 + look.width / 2, look.storeys, look.wall, look.roof, look.roofKind};
      if (look.glyph == 'a') {
        // The steeple is painted before Draw so that the abbey's walls and roof cover its lower
        // part. Its walls begin at row 10, above the ridge at row 38 - 20 = 18.
        c.Block(54, kGround - 60, 66, kGround - 32, look.wall);  // the steeple
        c.Poly({{52.0, kGround - 60.0}, {60.0, kGround - 80.0}, {68.0, kGround - 60.0}}, look.roof);
        b.roofH = 20;
      }
      Draw(c, b);
      if (look.glyph == 'h') Awning(c, b.x0 + 2, b.x1 - 2, kGround - b.storeyH - 4, kRed);
      // The pub's glyph 'p' only selects this drawing, so the sign is given 'c' explicitly to show
      // a cup.
      if (look.glyph == 'p') Sign(c, b.x1 - 10, kGround - 28, kGold, kDoor, 'c');
      Tree(c, 14, 18);
      Tree(c, 106, 20);
    }
  }
}

// Everything here stands at fixed places and only the glyph is read from the look. There is no
// default case: a new glyph without a case of its own would leave just the empty scene.
void DrawSpecial(Canvas& c, const Look& look) {
  switch (look.glyph) {
    case 'q':  // quarry: rock face, blocks and a crane
      c.Poly({{6.0, kGround + 0.0}, {20.0, kGround - 36.0}, {56.0, kGround - 42.0}, {70.0, kGround + 0.0}},
             kStone);
      c.Block(74, kGround - 10, 88, kGround - 1, kStone);
      c.Block(90, kGround - 10, 104, kGround - 1, kStoneDark);
      // The third block rests on the other two: they begin at row 60 and this one ends at row 59,
      // straddling the gap between them.
      c.Block(82, kGround - 20, 96, kGround - 11, kStone);
      c.Block(100, kGround - 50, 103, kGround - 1, kGold);
      c.Fill(70, kGround - 50, 103, kGround - 48, kGold);
      c.Line(76, kGround - 48, 76, kGround - 30, kOutline);
      break;
    case 'w': {  // windmill: tower and sails
      c.Poly({{44.0, kGround + 0.0}, {52.0, kGround - 50.0}, {68.0, kGround - 50.0}, {76.0, kGround + 0.0}},
             {236, 226, 200});
      c.Poly({{50.0, kGround - 50.0}, {60.0, kGround - 62.0}, {70.0, kGround - 50.0}}, {150, 74, 52});
      // Four arms of length 30 start at 45 degrees and stand a quarter turn apart. The white edge
      // lies about 2 pixels off the arm near the hub and nearly 6 at the tip, so each sail widens
      // outwards.
      for (int i = 0; i < 4; ++i) {
        double a = M_PI / 4 + i * M_PI / 2;
        double ex = 60 + 30 * std::cos(a), ey = kGround - 48 + 30 * std::sin(a);
        c.Line(60, kGround - 48, ex, ey, kTrunk);
        c.Line(60 + 6 * std::cos(a + 0.4), kGround - 48 + 6 * std::sin(a + 0.4), ex + 6 * std::cos(a + 1.2),
               ey + 6 * std::sin(a + 1.2), kWhite);
      }
      // Covers the spot where the four arms meet, so it has to follow the loop.
      c.Ellipse(60, kGround - 48, 3, 3, kTrunk);
      Door(c, 56, 8, 12);
      break;
    }
    case 'i':  // ice rink: a white oval under a roof
      c.Ellipse(60, kGround + 6, 46, 10, {230, 244, 250});
      c.Ellipse(60, kGround + 6, 38, 6, {200, 230, 246});
      c.Poly({{18.0, kGround - 8.0}, {60.0, kGround - 40.0}, {102.0, kGround - 8.0}}, {90, 140, 200});
      c.Block(20, kGround - 8, 24, kGround + 2, kStone);
      c.Block(96, kGround - 8, 100, kGround + 2, kStone);
      break;
    case 'b':  // marina: water, a jetty and a sail boat
      // Replaces the lawn from row 74 down but stays inside the picture's frame. The jetty and the
      // boat are drawn on top, so the water must come first.
      c.Fill(1, kGround + 4, kWidth - 2, kHeight - 2, kWater);
      c.Block(10, kGround, 60, kGround + 4, kTrunk);
      c.Poly({{70.0, kGround + 6.0}, {104.0, kGround + 6.0}, {98.0, kGround + 12.0}, {76.0, kGround + 12.0}},
             kWhite);
      c.Fill(86, kGround - 30, 87, kGround + 6, kOutline);
      c.Poly({{88.0, kGround - 28.0}, {104.0, kGround + 2.0}, {88.0, kGround + 2.0}}, kWhite);
      Draw(c, Building{14, 44, 1, {240, 240, 236}, {70, 120, 180}, kGable});
      break;
    case 'k':  // marketplace: stalls with awnings
      for (int i = 0; i < 3; ++i) {
        // Stalls are 36 columns apart and their awnings reach 2 columns past each side, covering
        // 6..40, 42..76 and 78..112, which leaves one free column between neighbours.
        int x = 8 + i * 36;
        c.Block(x, kGround - 14, x + 30, kGround - 1, {200, 160, 110});
        static const Rgb kStall[] = {kRed, {60, 130, 200}, {70, 160, 80}};
        Awning(c, x - 2, x + 32, kGround - 24, kStall[i]);
        c.Fill(x + 1, kGround - 18, x + 1, kGround - 14, kOutline);
        c.Fill(x + 29, kGround - 18, x + 29, kGround - 14, kOutline);
        c.Ellipse(x + 10, kGround - 16, 3, 2, kGold);
        c.Ellipse(x + 20, kGround - 16, 3, 2, kRed);
      }
      break;
    case 'r':  // refinery: tanks, pipes and a smoking stack
      c.Block(10, kGround - 30, 40, kGround - 1, kStone);
      c.Ellipse(25, kGround - 30, 15, 4, Light(kStone));
      c.Block(46, kGround - 22, 70, kGround - 1, kStoneDark);
      c.Fill(40, kGround - 12, 46, kGround - 10, kOutline);
      c.Block(82, kGround - 56, 90, kGround - 1, kBrick);
      c.Fill(82, kGround - 50, 90, kGround - 48, kWhite);
      c.Ellipse(92, kGround - 62, 6, 4, {200, 200, 200});
      c.Ellipse(102, kGround - 66, 7, 5, {220, 220, 220});
      Draw(c, Building{96, 114, 1, kStone, kStoneDark, kFlat});
      break;
    case 'e':  // the town well
      c.Ellipse(60, kGround - 4, 20, 6, kStone);
      c.Block(40, kGround - 14, 80, kGround - 2, kStone);
      c.Ellipse(60, kGround - 14, 20, 5, kStoneDark);
      c.Block(42, kGround - 40, 44, kGround - 14, kTrunk);
      c.Block(76, kGround - 40, 78, kGround - 14, kTrunk);
      c.Poly({{34.0, kGround - 38.0}, {60.0, kGround - 54.0}, {86.0, kGround - 38.0}}, {150, 74, 52});
      c.Fill(44, kGround - 32, 76, kGround - 31, kTrunk);
      c.Line(60, kGround - 31, 60, kGround - 20, kOutline);
      // The bucket comes after the rope and hides its end: the rope stops at row 50 and the bucket
      // begins at row 48.
      c.Block(56, kGround - 22, 64, kGround - 16, kTrunk);
      Tree(c, 16, 18);
      Tree(c, 102, 20);
      break;
  }
}

void DrawFarm(Canvas& c, const Look& look) {
  Building barn{66, 106, 1, look.wall, look.roof, kGable};
  barn.roofH = 20;
  barn.storeyH = 24;
  Draw(c, barn);
  // Painted over the finished barn. Columns 79..93 are centred on the barn's middle, (66 + 106) /
  // 2 = 86, so moving the barn means moving these lines too.
  c.Frame(79, kGround - 20, 93, kGround - 6, kWhite);  // the barn doors' cross
  c.Line(79, kGround - 20, 93, kGround - 6, kWhite);
  c.Line(93, kGround - 20, 79, kGround - 6, kWhite);
  if (look.glyph == 'c') {
    Field(c, 4, 60, kWheat);
    c.Block(20, kGround - 26, 32, kGround - 1, {190, 190, 200});  // the silo
    c.Ellipse(26, kGround - 26, 6, 4, {150, 150, 160});
    // Comes after the silo so that the stalks at columns 20, 26 and 32 stand in front of its foot.
    for (int x = 8; x <= 56; x += 6) c.Fill(x, kGround - 3, x + 1, kGround - 1, kWheat);
  } else {
    // The fence is behind the animals because they are drawn after it.
    Fence(c, 4, 60, kGround + 12, {220, 200, 160});
    Animal(c, 18, kGround + 2, kWhite);
    Animal(c, 42, kGround + 8, {150, 96, 60});
    Animal(c, 30, kGround + 16, kWhite);
  }
}

// The model number indexes the table unchecked, so the caller has to keep it within 0..44. Lots,
// parks, special buildings and farms are finished in their own functions; houses, shops and
// offices go on to the shared building code below.
void DrawModel(Canvas& c, int nModel, int nOption) {
  const Look& look = kLooks[nModel];
  switch (look.kind) {
    case 'l':
      DrawLot(c);
      return;
    case 'p':
      DrawPark(c, look);
      return;
    case 'm':
      DrawSpecial(c, look);
      return;
    case 'f':
      DrawFarm(c, look);
      return;
  }
  int w = look.width;
  // A house with upgrade parts is centred on column 46 instead of 60, to leave room for the side
  // wing. For the Palace that gives 46 - 42 = 4, which the next line moves to 6, clear of the
  // frame.
  int x0 = nOption ? 46 - w / 2 : 60 - w / 2;
  x0 = std::max(x0, 6);
  Building b{x0, x0 + w, look.storeys, look.wall, look.roof, look.roofKind};
  b.chimney = look.kind == 'h' && look.roofKind != kFlat;
  // At 16 rows a storey, four storeys would start at row 6 and leave almost no sky; 14 rows put
  // the top of the walls at row 14.
  if (look.storeys >= 4) b.storeyH = 14;
  // The glyph is tested first because strchr also finds the terminating zero: without the test an
  // office with glyph 0, such as the Workshop, would get columns.
  if (look.kind == 'o' && look.glyph && std::strchr("$?b", look.glyph)) {  // a stone front with columns
    Columns(c, b.x0, b.x1, kGround - 34, look.wall);
    Door(c, (b.x0 + b.x1) / 2 - 4, 9, 14);
    // The plate takes rows 24..32, over the pediment that Columns drew at rows 24..36, so it must
    // come later.
    Sign(c, (b.x0 + b.x1) / 2, kGround - 46, kGold, kOutline, look.glyph);
    return;
  }
  Draw(c, b);
  int top = kGround - b.storeys * b.storeyH;
  switch (look.kind) {
    case 's':
      Awning(c, b.x0 + 1, b.x1 - 1, kGround - 22, look.roof);
      Sign(c, (b.x0 + b.x1) / 2, top + 2, kWhite, look.roof, look.glyph);
      if (look.glyph == 's')
        c.Poly({{b.x1 + 4.0, kGround + 0.0}, {b.x1 + 8.0, kGround - 30.0}, {b.x1 + 12.0, kGround + 0.0}},
               kGold);
      break;
    case 'o':
      if (look.glyph == 'a' || look.glyph == 'w' || look.glyph == 'm') {
        // A yard with the trade's goods: an anvil, planks or cut stone.
        Rgb goods = look.glyph == 'a' ? kOutline : (look.glyph == 'w' ? kWheat : kStone);
        // The right edge is held at column 117 so that the goods beside a wide building stay
        // inside the frame.
        c.Block(b.x1 + 4, kGround - 8, std::min(b.x1 + 20, kWidth - 3), kGround - 1, goods);
        c.Ellipse(b.x1 - 8, top - 16, 5, 4, {210, 210, 210});  // smoke from the forge or saw
      } else if (look.glyph == '+') {
        Sign(c, (b.x0 + b.x1) / 2, top + 3, kWhite, {60, 160, 80}, '+');
      } else if (look.glyph == 'r') {
        for (int i = 0; i < 3; ++i) {
          static const Rgb kBins[] = {{60, 150, 70}, {60, 110, 200}, {230, 190, 50}};
          // Each bin is five columns wide and the step is also five, so the three stand side by
          // side without overlapping.
          c.Block(b.x1 + 3 + i * 5, kGround - 8, b.x1 + 7 + i * 5, kGround - 1, kBins[i]);
        }
      }
      break;
    case 'h':
      if (look.glyph == 'n') Sign(c, b.x1 - 10, top + 2, kGold, kDoor, 'n');
      if (nOption) {
        Upgrades(c, b, nOption);
      } else {
        // The tree goes to the left of the house if there is room, otherwise to column 110. The
        // Palace starts at 18, and 18 - 6 = 12 passes the test, so its tree stands at column 10.
        Tree(c, b.x0 - 6 > 8 ? b.x0 - 8 : kWidth - 10, 14);
      }
      break;
  }
}

// An empty value gives the default. Text that doesn't start with a number becomes 0 through atoi,
// not the default.
int Number(const CFenInfo& recipe, const char* pszKey, int nDefault) {
  std::string s = recipe.GetStringWhere("recipe", nullptr, nullptr, pszKey, "", true);
  return s.empty() ? nDefault : std::atoi(s.c_str());
}

}  // namespace

bool BuildHouseBarPicture(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                          std::string& sError) {
  // The default of -1 makes a recipe without a model fail the range check below instead of drawing
  // model 0.
  int nModel = Number(recipe, "model", -1);
  int nOwner = Number(recipe, "owner", 0);
  int nOption = Number(recipe, "option", 0);
  if (nModel < 0 || nModel >= 45) {
    sError = "a house picture names a model 0..44";
    return false;
  }
  // Option 0 means no upgrade and goes with any model. This check also keeps Upgrades within its
  // colour table, which relies on options from 1 up.
  if (nOption < 0 || nOption > 54 || (nOption && (nModel < 1 || nModel > 6))) {
    sError = "only the rental houses 1..6 have upgrade options, 1..54";
    return false;
  }
  Canvas c;
  Scene(c);
  DrawModel(c, nModel, nOption);
  // Drawn after the model so that nothing covers the star; its points stay clear of the frame, the
  // topmost at about row 3.
  if (nOwner == 1) Star(c, 11, 11);
  c.Frame(0, 0, kWidth - 1, kHeight - 1, kOutline);
  // On failure sError holds the reason and the result is false, as with the checks above.
  if (!c.EncodePng(out)) {
    sError = "cannot encode the picture";
    return false;
  }
  return true;
}
