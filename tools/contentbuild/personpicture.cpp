// kind=person: a figure of the people at the screen's right edge, from the chest up, in one of five
// moods; with blink=1 only its closed eyelids on the colour key, laid over the figure by the eyes'
// sprite. kind=bubble: an empty speech bubble with its tail towards the speaker.
//
//   [recipe]  kind=person, look (mayor1..mayor9, worker, rush, agent1..agent4), mood (0 normal, 1 looking,
//             2 happy, 3 concerned, 4 surprised), blink (0 or 1)
//   [recipe]  kind=bubble, shape (small, large, worker, global)
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/canvas.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

using contentpic::Rgb;

constexpr Rgb kKey = {255, 0, 255};  // the game's transparent colour
constexpr Rgb kInk = {40, 30, 28};
constexpr Rgb kWhite = {252, 252, 248};

// Scales each channel and clamps it, so lightening cannot overflow: 250 at 1.08 gives 270 and is
// stored as 255.
Rgb Shade(Rgb c, double t) {
  auto f = [t](int v) { return std::clamp(static_cast<int>(std::lround(v * t)), 0, 255); };
  return {f(c.r), f(c.g), f(c.b)};
}

// Everything not drawn stays the colour key.
class Canvas : public contentpic::RgbCanvas {
 public:
  Canvas(int w, int h) : RgbCanvas(w, h) { Fill(0, 0, w - 1, h - 1, kKey); }
  // A filled ellipse with an outline of the given width (0: none).
  void Oval(double cx, double cy, double rx, double ry, Rgb c, double outline) {
    for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y) {
      for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
        // Distance from the centre in units of the radii: 0 in the middle, 1 on the rim.
        const double dx = (x - cx) / rx, dy = (y - cy) / ry, d = std::sqrt(dx * dx + dy * dy);
        if (d > 1.0) continue;
        // The outline's width is divided by the smaller radius. For an eye of 7 by 8 with outline
        // 1.5 the ink starts at d = 0.79, so it is 1.5 pixels wide across and about 1.7 up and
        // down.
        const bool edge = outline > 0 && d > 1.0 - outline / std::min(rx, ry);
        // The upper left part gets a slightly lighter tone as a highlight, also when there is no
        // outline.
        Set(x, y, edge ? kInk : (dx + dy < -0.7 ? Shade(c, 1.08) : c));
      }
    }
  }
  // Draws a line with round ends by stamping discs of diameter w along it, about half a pixel
  // apart on the longer axis.
  void Thick(double x0, double y0, double x1, double y1, double w, Rgb c) {
    // The added 1 keeps n above zero, so a line whose ends coincide becomes a dot instead of a
    // division by zero.
    const int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0)) * 2) + 1;
    for (int i = 0; i <= n; ++i) {
      const double t = static_cast<double>(i) / n;
      Oval(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, w / 2, w / 2, c, 0);
    }
  }
  // A filled polygon (even-odd rule) with an ink outline.
  void Poly(const std::vector<std::pair<double, double>>& pts, Rgb c, bool bOutline = true) {
    // The fill comes first, because the outline is centred on the edges and must cover the fill's
    // rim; it reaches about one pixel outside the points.
    contentpic::ForPolygonSpans(pts, [&](int y, int x0, int x1) {
      for (int x = x0; x <= x1; ++x) Set(x, y, c);
    });
    if (!bOutline) return;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      Thick(a.first, a.second, b.first, b.second, 2, kInk);
    }
  }
};

// The colours and flags from which Person builds a figure. Some fields do more than their name
// says: coat also colours the cap and the overall straps, tie also colours the top hat's band, and
// an all-zero tie means that none is drawn.
struct Look {
  const char* pszName;
  // hair also gives the brows, in a darker shade, as well as the beard and the moustache.
  Rgb skin, hair, coat, shirt, tie;
  // The hard hat also switches the clothes from coat and tie to overalls.
  int nHat;  // 0 none, 1 top hat, 2 bowler, 3 hard hat, 4 cap
  bool bMoustache, bGlasses, bBeard, bLongHair;
};

// Each row follows the field order of Look, the four flags last. The name is what a recipe's look
// must match exactly, and the error text in BuildPersonPicture lists the names by hand, so a new
// row needs a change there too.
const Look kLooks[] = {
    {"mayor1", {246, 206, 170}, {120, 84, 52}, {52, 70, 120}, {250, 250, 246}, {190, 40, 48}, 1, true, false, false, false},
    {"mayor2", {226, 180, 140}, {60, 40, 30}, {112, 40, 56}, {250, 244, 230}, {230, 180, 60}, 0, false, true, false, true},
    {"mayor3", {250, 214, 184}, {200, 200, 204}, {60, 96, 60}, {246, 246, 240}, {160, 40, 40}, 2, true, true, false, false},
    {"mayor4", {176, 122, 88}, {30, 24, 22}, {70, 60, 110}, {248, 246, 240}, {230, 120, 40}, 0, false, false, true, false},
    {"mayor5", {240, 196, 160}, {196, 90, 40}, {40, 110, 120}, {250, 250, 244}, {240, 200, 80}, 1, false, false, false, true},
    {"mayor6", {236, 190, 150}, {90, 70, 60}, {110, 80, 50}, {246, 240, 226}, {60, 110, 170}, 2, true, false, false, false},
    {"mayor7", {140, 96, 70}, {24, 20, 20}, {150, 50, 40}, {250, 248, 240}, {240, 210, 90}, 0, false, true, false, true},
    {"mayor8", {248, 212, 176}, {230, 200, 120}, {50, 50, 60}, {250, 250, 250}, {170, 50, 140}, 1, false, false, true, false},
    {"mayor9", {214, 166, 126}, {110, 110, 116}, {90, 40, 90}, {248, 244, 236}, {80, 160, 90}, 0, true, true, false, false},
    {"worker", {236, 188, 146}, {110, 70, 40}, {60, 110, 190}, {200, 120, 60}, {0, 0, 0}, 3, false, false, true, false},
    {"rush", {244, 204, 170}, {50, 36, 28}, {200, 70, 40}, {250, 240, 220}, {250, 250, 250}, 4, false, false, false, false},
    {"agent1", {232, 190, 154}, {70, 50, 40}, {70, 80, 90}, {240, 240, 236}, {40, 120, 160}, 2, false, true, false, false},
    {"agent2", {200, 150, 110}, {40, 30, 26}, {120, 90, 60}, {246, 240, 228}, {170, 60, 60}, 0, true, false, false, false},
    {"agent3", {244, 208, 176}, {210, 170, 90}, {60, 90, 70}, {248, 246, 238}, {220, 180, 60}, 4, false, false, false, true},
    {"agent4", {160, 110, 80}, {90, 90, 96}, {40, 40, 56}, {250, 250, 250}, {150, 40, 120}, 1, false, true, true, false},
};

constexpr int kPersonW = 150;
constexpr int kPersonH = 170;
// Face, hair and hats are placed relative to these, but the coat, neck, tie and chain use fixed
// coordinates. Moving the head means moving those as well.
constexpr double kHeadX = 75, kHeadY = 72, kHeadR = 34;

// The eyes of a mood: pupils looking ahead (or aside when looking), brows by mood.
void Eyes(Canvas& c, const Look& look, int nMood) {
  const double ey = kHeadY - 4;
  for (int side = -1; side <= 1; side += 2) {
    const double ex = kHeadX + side * 13;
    c.Oval(ex, ey, 7, 8, kWhite, 1.5);
    // When looking, both pupils move 3 pixels to the picture's right; when surprised, they sit
    // higher and are drawn smaller.
    const double px = ex + (nMood == 1 ? 3 : 0), py = ey + (nMood == 4 ? -1 : 1);
    c.Oval(px, py, nMood == 4 ? 2.5 : 3.5, nMood == 4 ? 2.5 : 4, kInk, 0);
    // Brows: raised when happy or surprised, sloping up inwards when concerned.
    double inner = ey - 12, outer = ey - 12;
    if (nMood == 2 || nMood == 4) inner = outer = ey - 16;
    if (nMood == 3) inner = ey - 16, outer = ey - 11;
    if (nMood == 1) inner = ey - 13, outer = ey - 14;
    // Multiplying by side mirrors the brow, so that the inner end faces the nose: the left eye at
    // x = 62 gets a brow from 64 to 54.
    c.Thick(ex - side * 2, inner, ex + side * 8, outer, 3, Shade(look.hair, 0.7));
  }
  if (look.bGlasses) {
    for (int side = -1; side <= 1; side += 2) {
      const double ex = kHeadX + side * 13;
      // Two rings of 64 dots, half a pixel apart in radius, make the rim; one ring is about 63
      // pixels round, so the dots lie close together.
      for (int a = 0; a < 64; ++a) {
        const double t = a * 2 * M_PI / 64;
        c.Set(static_cast<int>(ex + 10 * std::cos(t)), static_cast<int>(ey + 10 * std::sin(t)), kInk);
        c.Set(static_cast<int>(ex + 10.5 * std::cos(t)), static_cast<int>(ey + 10.5 * std::sin(t)), kInk);
      }
    }
    c.Thick(kHeadX - 3, ey - 2, kHeadX + 3, ey - 2, 2, kInk);
  }
}

// The lids are half a pixel larger each way than the eye whites in Eyes (7.5 by 8.5 against 7 by
// 8) and share their centres, so they hide the open eyes when laid over the figure. A change to
// the eyes' place or size must be made in both functions.
void ClosedEyes(Canvas& c, const Look& look) {
  const double ey = kHeadY - 4;
  for (int side = -1; side <= 1; side += 2) {
    const double ex = kHeadX + side * 13;
    c.Oval(ex, ey, 7.5, 8.5, look.skin, 0);
    c.Thick(ex - 6, ey + 1, ex + 6, ey + 1, 2.5, kInk);
  }
}

void Mouth(Canvas& c, int nMood, const Look& look) {
  const double my = kHeadY + 17;
  switch (nMood) {
    case 2:  // a broad open smile
      c.Poly({{kHeadX - 14, my - 3}, {kHeadX + 14, my - 3}, {kHeadX + 8, my + 8}, {kHeadX - 8, my + 8}},
             {170, 50, 50});
      // The teeth go over the open mouth, so this strip has to follow the polygon.
      c.Fill(static_cast<int>(kHeadX) - 11, static_cast<int>(my) - 2, static_cast<int>(kHeadX) + 11,
             static_cast<int>(my), kWhite);
      break;
    case 3:  // a worried frown
      // A parabola of small dots: the middle lies at about my + 0.4 and the ends at my + 4, so the
      // corners hang down.
      for (int i = -10; i <= 10; ++i) c.Oval(kHeadX + i, my + 4 - (100 - i * i) / 28.0, 1.3, 1.3, kInk, 0);
      break;
    case 4:  // surprise
      c.Oval(kHeadX, my + 2, 5, 6, {150, 40, 40}, 1.5);
      break;
    default:  // a kind smile
      // The opposite curve: the middle lies at about my + 2 and the ends at my - 2, so the corners
      // turn up.
      for (int i = -11; i <= 11; ++i) c.Oval(kHeadX + i, my + (121 - i * i) / 30.0 - 2, 1.3, 1.3, kInk, 0);
      break;
  }
  // Drawn after the mouth, so that the moustache lies over the lip where the two meet.
  if (look.bMoustache) {
    c.Oval(kHeadX - 7, my - 6, 9, 4, look.hair, 1);
    c.Oval(kHeadX + 7, my - 6, 9, 4, look.hair, 1);
  }
}

void Hat(Canvas& c, const Look& look) {
  // The reference height for the hats, y = 38, just below the top of the head's oval. The top
  // hat's crown rises 34 above it to y = 4, which leaves room for its outline.
  const double top = kHeadY - kHeadR;
  switch (look.nHat) {
    case 1:  // top hat
      c.Poly({{kHeadX - 24, top + 8}, {kHeadX + 24, top + 8}, {kHeadX + 22, top - 34}, {kHeadX - 22, top - 34}},
             {36, 34, 40});
      c.Fill(static_cast<int>(kHeadX) - 23, static_cast<int>(top) - 2, static_cast<int>(kHeadX) + 23,
             static_cast<int>(top) + 4, look.tie);
      // The brim comes after the crown and the band and hides the crown's lower edge.
      c.Oval(kHeadX, top + 9, 40, 6, {36, 34, 40}, 1.5);
      break;
    case 2:  // bowler
      c.Oval(kHeadX, top + 4, 28, 22, {54, 44, 40}, 1.5);
      c.Oval(kHeadX, top + 12, 40, 6, {54, 44, 40}, 1.5);
      break;
    case 3:  // hard hat
      c.Oval(kHeadX, top + 8, 35, 24, {250, 200, 40}, 1.5);
      c.Fill(static_cast<int>(kHeadX) - 44, static_cast<int>(top) + 10, static_cast<int>(kHeadX) + 44,
             static_cast<int>(top) + 16, {236, 180, 30});
      c.Fill(static_cast<int>(kHeadX) - 3, static_cast<int>(top) - 14, static_cast<int>(kHeadX) + 3,
             static_cast<int>(top) + 8, {236, 180, 30});
      break;
    case 4:  // cap
      c.Oval(kHeadX, top + 8, 32, 18, look.coat, 1.5);
      c.Poly({{kHeadX - 6, top + 14}, {kHeadX - 48, top + 18}, {kHeadX - 44, top + 24}, {kHeadX - 6, top + 22}},
             Shade(look.coat, 0.8));
      break;
    default:
      break;
  }
}

// Paints from back to front, so each part covers what was drawn before it and the order of the
// calls matters. With bBlink only the lids are drawn, in the same coordinates, and the mood plays
// no part.
void Person(Canvas& c, const Look& look, int nMood, bool bBlink) {
  if (bBlink) {
    ClosedEyes(c, look);
    return;
  }
  // Shoulders and coat.
  c.Poly({{10, kPersonH - 1}, {22, 122}, {50, 108}, {100, 108}, {128, 122}, {140, kPersonH - 1}}, look.coat);
  const bool bWorker = look.nHat == 3;
  if (bWorker) {
    // Overall straps over a work shirt.
    c.Poly({{48, 110}, {102, 110}, {96, kPersonH - 1}, {54, kPersonH - 1}}, look.shirt);
    // The straps take the coat's colour and run down over the shirt; the two buttons must come
    // after them.
    c.Fill(58, 112, 66, kPersonH - 1, look.coat);
    c.Fill(84, 112, 92, kPersonH - 1, look.coat);
    c.Oval(62, 140, 4, 4, {230, 200, 80}, 1);
    c.Oval(88, 140, 4, 4, {230, 200, 80}, 1);
  } else {
    c.Poly({{58, 108}, {92, 108}, {86, 150}, {75, kPersonH - 1}, {64, 150}}, look.shirt);
    // A tie of 0, 0, 0 counts as no tie, so a black one needs at least one channel above zero.
    if (look.tie.r || look.tie.g || look.tie.b) {
      c.Poly({{70, 112}, {80, 112}, {83, 150}, {75, 160}, {67, 150}}, look.tie);
    }
    // Lapels, and the mayor's chain of office.
    c.Poly({{58, 108}, {48, 116}, {68, 150}}, Shade(look.coat, 0.8));
    c.Poly({{92, 108}, {102, 116}, {82, 150}}, Shade(look.coat, 0.8));
    // The chain depends on the look's name: any name that starts with "mayor" gets it.
    if (std::strncmp(look.pszName, "mayor", 5) == 0) {
      for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        // The links hang in half a sine wave, from (50, 118) through (75, 140) to (100, 118); the
        // medallion is then set at the lowest point.
        c.Oval(50 + 50 * t, 118 + 22 * std::sin(t * M_PI), 2.2, 2.2, {236, 196, 60}, 0);
      }
      c.Oval(75, 144, 7, 7, {246, 206, 70}, 1.5);
    }
  }
  // Neck, long hair behind the head, head, ears, nose.
  c.Fill(66, 96, 84, 110, Shade(look.skin, 0.9));
  // Larger than the head by 9 pixels at the sides and drawn before it, so only a rim of hair stays
  // visible around the face.
  if (look.bLongHair) c.Oval(kHeadX, kHeadY - 2, kHeadR + 9, kHeadR + 8, look.hair, 1.5);
  c.Oval(kHeadX - kHeadR + 2, kHeadY + 2, 7, 9, look.skin, 1.5);
  c.Oval(kHeadX + kHeadR - 2, kHeadY + 2, 7, 9, look.skin, 1.5);
  c.Oval(kHeadX, kHeadY, kHeadR, kHeadR + 2, look.skin, 1.5);
  // Between the head and Mouth, so the beard covers the chin but the mouth stays visible on it.
  if (look.bBeard) c.Poly({{kHeadX - 30, kHeadY + 6}, {kHeadX + 30, kHeadY + 6}, {kHeadX + 18, kHeadY + 36},
                           {kHeadX, kHeadY + 40}, {kHeadX - 18, kHeadY + 36}},
                          look.hair);
  // Short hair is left out under a hat, while long hair keeps its fringe. It is drawn before Eyes,
  // which puts the brows on top of it.
  if (look.nHat == 0 || look.bLongHair) c.Oval(kHeadX, kHeadY - 24, 30, 14, look.hair, 1.5);
  c.Oval(kHeadX + (nMood == 1 ? 2 : 0), kHeadY + 6, 5, 6, Shade(look.skin, 0.88), 1.2);
  c.Oval(kHeadX - 22, kHeadY + 12, 6, 3.5, {240, 150, 140}, 0);
  c.Oval(kHeadX + 22, kHeadY + 12, 6, 3.5, {240, 150, 140}, 0);
  Eyes(c, look, nMood);
  Mouth(c, nMood, look);
  // Last, so that the hat covers the hair and the top of the head.
  Hat(c, look);
}

// The picture has to be larger than the body, since the tail runs out to three pixels from the
// picture's lower right corner. For small, the body ends at (255, 99) and the tail's tip is at
// (283, 115).
struct BubbleShape {
  const char* pszName;
  int w, h;        // the picture
  int bodyW, bodyH;  // the rounded body, from (2, 2)
};

const BubbleShape kBubbles[] = {
    {"small", 286, 118, 254, 98},
    {"large", 440, 178, 404, 156},
    {"worker", 386, 120, 352, 98},
    {"global", 466, 116, 432, 94},
};

// A plain disc in one colour. Oval would add its lighter highlight, and the corners would then
// differ from the flat rectangles they join.
void Disc(Canvas& c, int cx, int cy, int r, Rgb col) {
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x)
      if (x * x + y * y <= r * r) c.Set(cx + x, cy + y, col);
}

// The outlined tail comes first, the body then covers its root, and finally a borderless inner
// tail wipes out the body's ink line between the two.
void Bubble(Canvas& c, const BubbleShape& s) {
  const int r = 18, x0 = 2, y0 = 2, x1 = x0 + s.bodyW - 1, y1 = y0 + s.bodyH - 1;
  const Rgb paper = {252, 250, 236};
  // The tail points down and right, towards the speaker.
  const std::vector<std::pair<double, double>> tail = {
      {x1 - 70.0, y1 - 10.0}, {x1 - 16.0, y1 - 34.0}, {s.w - 3.0, s.h - 3.0}};
  c.Poly(tail, paper);
  // Rounded body: the outline first, then the paper inset by two pixels.
  for (int pass = 0; pass < 2; ++pass) {
    const int in = pass * 2;
    const Rgb col = pass ? paper : kInk;
    // Two crossing rectangles and four corner discs make up the rounded shape. In the second pass
    // the rectangles shrink by 2 and the discs keep their centres but lose 2 of their radius,
    // which leaves an even ink border.
    c.Fill(x0 + r, y0 + in, x1 - r, y1 - in, col);
    c.Fill(x0 + in, y0 + r, x1 - in, y1 - r, col);
    for (int cy : {y0 + r, y1 - r})
      for (int cx : {x0 + r, x1 - r}) Disc(c, cx, cy, r - in, col);
  }
  // Open the outline where the tail joins the body: the tail's inside, a little inset, drawn over it.
  const double mx = (tail[0].first + tail[1].first + tail[2].first) / 3;
  const double my = (tail[0].second + tail[1].second + tail[2].second) / 3;
  std::vector<std::pair<double, double>> inside;
  // Moves each corner 14% of the way to the centroid, so the tail's own outline survives. For
  // small, the left corner at x = 185 moves to about 192.
  for (auto [x, y] : tail) inside.emplace_back(x + (mx - x) * 0.14, y + (my - y) * 0.14);
  c.Poly(inside, paper, false);
  // A faint shadow line just above the bottom border, ending where the tail begins.
  for (int x = x0 + r; x <= x1 - 70; ++x) c.Set(x, y1 - 4, {236, 230, 210});
}

std::string Value(const CFenInfo& recipe, const char* pszKey) {
  return recipe.GetStringWhere("recipe", nullptr, nullptr, pszKey, "", true);
}

}  // namespace

// Fails with a message in sError for an unknown look, a missing mood or one outside 0 to 4; out is
// filled only by the final encoding.
bool BuildPersonPicture(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                        std::string& sError) {
  const std::string sLook = Value(recipe, "look");
  const Look* look = nullptr;
  for (const Look& l : kLooks) {
    if (sLook == l.pszName) look = &l;
  }
  const std::string sMood = Value(recipe, "mood");
  // A missing mood becomes -1 and is refused below; atoi alone would turn it into 0, the normal
  // mood.
  const int nMood = sMood.empty() ? -1 : std::atoi(sMood.c_str());
  if (!look || nMood < 0 || nMood > 4) {
    sError = "a person picture names a look (mayor1..mayor9, worker, rush, agent1..agent4) and a mood 0..4";
    return false;
  }
  Canvas c(kPersonW, kPersonH);
  // Only the exact text "1" asks for the eyelids; anything else, or no value, gives the whole
  // figure.
  Person(c, *look, nMood, Value(recipe, "blink") == "1");
  if (!c.EncodePng(out)) {
    sError = "cannot encode the picture";
    return false;
  }
  return true;
}

// The shape's name picks both the canvas size and the body, and a name that matches no row falls
// through to the error at the end.
bool BuildBubblePicture(const CFenInfo& recipe, const CContentSettings&, std::vector<BYTE>& out,
                        std::string& sError) {
  const std::string sShape = Value(recipe, "shape");
  for (const BubbleShape& s : kBubbles) {
    if (sShape != s.pszName) continue;
    Canvas c(s.w, s.h);
    Bubble(c, s);
    if (c.EncodePng(out)) return true;
    sError = "cannot encode the picture";
    return false;
  }
  sError = "a bubble names its shape: small, large, worker or global";
  return false;
}
