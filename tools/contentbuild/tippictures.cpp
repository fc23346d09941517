// kind=tippictures (a .gen file): the pictures of the tutorial and the tips, written below
// game/images:
//   popups/arrows/dir1..9 (frame 1): a gold arrow pointing the keypad way (5: a ring);
//   popups (1..35): the hint bubbles; popups/sign (0, 1): the tip sign's board;
//   popups/buttons/ok|disable, popuptips/buttons/resumegame|disabletips, talktest/buttons/*:
//     image-meta plates (1 normal, 2 pressed, 3 disabled, 4 hovered) with their labels;
//   popuptips/dialogs (1..9): the tip box with its tail towards the anchor;
//   talktest/menu (0, 1): the talk test panel; spotlight (0); endlevel (1, 2), ratings (0..5),
//   endlevel/stars/gold (1..20), layouts/party/signs (1) and its lights (1..4).
//
//   [generate]  (no settings)
#include <cmath>
#include <cstdio>
#include <utility>

#include "tools/contentbuild/canvas.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

constexpr Colour kWood = {170, 118, 70};
constexpr Colour kPaper = {250, 244, 226};
constexpr Colour kSky = {120, 170, 225};

using Points = std::vector<std::pair<double, double>>;

// The end column x1 is included in every span, so a span with x0 equal to x1 still paints one
// pixel. The alpha a applies to the whole polygon and is opaque unless the caller says otherwise.
void FillPolygon(CHouseRaster& r, const Points& pts, Colour c, int a = 255) {
  contentpic::ForPolygonSpans(pts, [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) Plot(r, x, y, c, a);
  });
}

// Moves each point along its line to (cx, cy), so a factor below 1 insets the shape. Drawing the
// full polygon in the outline colour and a scaled copy over it leaves the rim visible. With centre
// 24 and factor 0.82, x = 45 becomes 24 + 21 * 0.82 = 41.2.
Points Scaled(const Points& pts, double cx, double cy, double s) {
  Points out;
  for (auto [x, y] : pts) out.push_back({cx + (x - cx) * s, cy + (y - cy) * s});
  return out;
}

// A gold arrow on a 48-pixel square, pointing at angle a (0 right, clockwise, y down).
CHouseRaster Arrow(double dAngle) {
  CHouseRaster r(48, 48);
  // The arrow at angle 0, symmetric about y = 24. Its farthest corner, the tip at (45, 24), is 21
  // pixels from the centre (24, 24), so the arrow stays inside the 48-pixel square at every angle.
  // Moving a point farther out than 24 would break that.
  const Points shape = {{4, 18}, {24, 18}, {24, 7}, {45, 24}, {24, 41}, {24, 30}, {4, 30}};
  Points rot;
  const double c = std::cos(dAngle), s = std::sin(dAngle);
  // Rotates about the centre of the square. Because y grows downwards, a positive angle turns
  // clockwise: at 90 degrees c is 0 and s is 1, so the tip (45, 24) lands at (24, 45), at the
  // bottom.
  for (auto [x, y] : shape) rot.push_back({24 + (x - 24) * c - (y - 24) * s, 24 + (x - 24) * s + (y - 24) * c});
  FillPolygon(r, rot, kOutline);
  FillPolygon(r, Scaled(rot, 24, 24, 0.82), kGold);
  // The upper half catches the light.
  CHouseRaster shine(48, 48);
  // This second raster serves only as a mask: the loop below reads its alpha and never its colour.
  // It holds the inset shape, so the highlight stays off the outline.
  FillPolygon(shine, Scaled(rot, 24, 24, 0.82), Light(kGold));
  // Only rows 0 to 23 are lit, and this happens after the rotation, so the light comes from above
  // whichever way the arrow points.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 48; ++x)
      if (shine.At(x, y)[3]) Plot(r, x, y, Light(kGold), 150);
  return r;
}

// Each plate covers the middle of the one before, so the order makes the frame: a 2-pixel outline,
// a dark band up to nBorder, then the face. nBorder must be above 2 or the dark band disappears.
// The last plate lightens the top fifth of the face: for height 150 and border 10 it ends at y =
// 10 + 130 / 5 = 36.
CHouseRaster Board(int w, int h, Colour face, int nBorder) {
  CHouseRaster r(w, h);
  Plate(r, 0, 0, w - 1, h - 1, kOutline);
  Plate(r, 2, 2, w - 3, h - 3, Dark(face));
  Plate(r, nBorder, nBorder, w - 1 - nBorder, h - 1 - nBorder, face);
  Plate(r, nBorder, nBorder, w - 1 - nBorder, nBorder + (h - 2 * nBorder) / 5, Light(face));
  return r;
}

// An image-meta plate with its label: frames 1 normal, 2 pressed, 3 disabled, 4 hovered.
std::string ButtonScript(const std::string& sWhat, const std::string& sLabel, int w, int h, Colour c, int nFrame) {
  static const char* kLooks[] = {"", "normal", "pressed", "disabled", "hovered"};
  Colour face = c;
  if (nFrame == 2) face = Dark(c);
  if (nFrame == 3) face = Mix(c, {150, 150, 150}, 0.7);
  if (nFrame == 4) face = Light(c);
  // Edge and highlight derive from the face already adjusted for the frame, so pressed, disabled
  // and hovered plates keep the same relief without colours of their own.
  const Colour edge = Dark(Dark(face)), top = Light(face);
  const Colour ink = nFrame == 3 ? Colour{205, 200, 190} : Colour{255, 245, 220};
  char buf[1024];
  // The pressed frame moves its label down by one pixel, at both the top and the bottom of the
  // text box, so the box keeps its height.
  const int dy = nFrame == 2 ? 1 : 0;
  // The fills go from back to front: the whole plate, the top, bottom, left and right edges, then
  // the highlight inside them, and the label last. For a 110 by 36 button the highlight runs from
  // (2, 2) to (107, 9). The arguments follow the placeholders strictly in order, so a change to
  // the format needs the same change in the list. Output beyond the buffer would be cut off by
  // snprintf.
  snprintf(buf, sizeof buf,
           "FIM 1.0\n# %s, %s: a plate with a lighter top and its label.\nstartsize %d %d\nfill %d %d %d\n"
           "fill %d %d %d 0 0 %d 1\nfill %d %d %d 0 %d %d %d\nfill %d %d %d 0 0 1 %d\nfill %d %d %d %d 0 %d %d\n"
           "fill %d %d %d 2 2 %d %d\ntext %s 0 %d %d %d Primary 1280 1280 %d %d %d 255 1 1 40 25 10 160\n",
           sWhat.c_str(), kLooks[nFrame], w, h, face.r, face.g, face.b, edge.r, edge.g, edge.b, w - 1, edge.r,
           edge.g, edge.b, h - 2, w - 1, h - 1, edge.r, edge.g, edge.b, h - 1, edge.r, edge.g, edge.b, w - 2, w - 1,
           h - 1, top.r, top.g, top.b, w - 3, h / 4, sLabel.c_str(), dy, w - 1, h - 1 + dy, ink.r, ink.g, ink.b);
  return buf;
}

// Writes the four frames as .fim text. It has no failing path, so the callers below ignore its
// result, unlike that of AddPng.
bool AddButton(std::vector<CGeneratedFile>& out, const std::string& sFolder, const std::string& sWhat,
               const std::string& sLabel, int w, int h, Colour c) {
  for (int f = 1; f <= 4; ++f) {
    const std::string s = ButtonScript(sWhat, sLabel, w, h, c, f);
    out.push_back({sFolder + "/frame" + std::to_string(f) + ".fim", std::vector<BYTE>(s.begin(), s.end())});
  }
  return true;
}

// The tip box: a paper card with a tail to the side or corner the anchor lies on.
CHouseRaster TipBox(int nDirection) {
  // The margin m around the card is the room the tail is drawn in; the card itself never reaches
  // the raster's border.
  const int w = 460, h = 280, m = 26;
  CHouseRaster r(w, h);
  // The tables are indexed by keypad direction: (ax, ay) is the tail's root on the card's edge and
  // (tx, ty) its tip near the raster's edge. Entry 0 is filler, and entry 5 is never read because
  // of the test below.
  const double ax[] = {0, m, w / 2.0, w - m, m, w / 2.0, w - m, m, w / 2.0, w - m};
  const double ay[] = {0, h - m, h - m, h - m, h / 2.0, h / 2.0, h / 2.0, m, m, m};
  const double tx[] = {0, 2, w / 2.0, w - 3.0, 2, 0, w - 3.0, 2, w / 2.0, w - 3.0};
  const double ty[] = {0, h - 3.0, h - 3.0, h - 3.0, h / 2.0, 0, h / 2.0, 2, 2, 2};
  if (nDirection != 5) {
    const double bx = ax[nDirection], by = ay[nDirection];
    // Two triangles share one tip, the first with a horizontal base and the second with a vertical
    // one. For 4 and 6 the first collapses to a line, for 2 and 8 the second does, and in the
    // corners both add up to a wide tail.
    FillPolygon(r, {{bx - 24, by}, {tx[nDirection], ty[nDirection]}, {bx + 24, by}}, kOutline);
    FillPolygon(r, {{bx, by - 24}, {tx[nDirection], ty[nDirection]}, {bx, by + 24}}, kOutline);
    // The fill has a narrower base and is shrunk towards the root, which leaves the outline
    // showing. For direction 2 the root is at y = 254 and the tip at 277, so the fill ends at 254
    // + 23 * 0.9 = 274.7.
    FillPolygon(r, Scaled({{bx - 20, by}, {tx[nDirection], ty[nDirection]}, {bx + 20, by}}, bx, by, 0.9), Mix(kSky, {30, 60, 120}, 0.45));
    FillPolygon(r, Scaled({{bx, by - 20}, {tx[nDirection], ty[nDirection]}, {bx, by + 20}}, bx, by, 0.9), Mix(kSky, {30, 60, 120}, 0.45));
  }
  // The card comes after the tail and hides the part of it that reaches inwards, so the tail seems
  // to grow out of the edge.
  Plate(r, m, m, w - 1 - m, h - 1 - m, kOutline);
  Plate(r, m + 3, m + 3, w - 4 - m, h - 4 - m, Dark(kSky));
  Plate(r, m + 6, m + 6, w - 7 - m, h - 7 - m, Mix(kSky, {30, 60, 120}, 0.45));
  Plate(r, m + 6, m + 6, w - 7 - m, m + 50, Mix(kSky, {30, 60, 120}, 0.25));
  return r;
}

// Ten corners, 36 degrees apart, alternate between the outer and inner radius. The quarter turn
// taken off makes a point face straight up at dAngle 0. For size 44 the centre is 22, the outer
// radius 21 and the inner 9.45.
CHouseRaster Star(int nSize, double dAngle, Colour c) {
  CHouseRaster r(nSize, nSize);
  const double cx = nSize / 2.0, ro = nSize / 2.0 - 1, ri = ro * 0.45;
  Points pts;
  for (int i = 0; i < 10; ++i) {
    const double a = dAngle - M_PI / 2 + i * M_PI / 5, rr = i % 2 ? ri : ro;
    pts.push_back({cx + rr * std::cos(a), cx + rr * std::sin(a)});
  }
  FillPolygon(r, pts, kOutline);
  FillPolygon(r, Scaled(pts, cx, cx, 0.8), c);
  return r;
}

// Lays src over dst with its top left corner at (x0, y0). Pixels with zero alpha are skipped and
// partly covered ones are passed on with their own alpha, so the background shows around the
// shape.
void Stamp(CHouseRaster& dst, const CHouseRaster& src, int x0, int y0) {
  for (int y = 0; y < src.nHeight; ++y)
    for (int x = 0; x < src.nWidth; ++x) {
      const uint8_t* p = src.At(x, y);
      if (p[3]) Plot(dst, x0 + x, y0 + y, {p[0], p[1], p[2]}, p[3]);
    }
}

}  // namespace

// Stops at the first picture AddPng refuses and leaves the files added so far in out, so the
// caller must not use out after a false result.
bool BuildTipPictures(const CFenInfo&, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& out,
                      std::string& sError) {
  const std::string img = "game/images/";
  // Keypad directions as angles: 6 right, 3 down-right, 2 down, 1 down-left, 4 left, 7, 8, 9.
  const double kAngle[] = {0, 135, 90, 45, 180, 0, 0, 225, 270, 315};
  for (int d = 1; d <= 9; ++d) {
    CHouseRaster a(48, 48);
    if (d == 5) {
      Disc(a, 24, 24, 20, 20, kOutline);
      Disc(a, 24, 24, 17, 17, kGold);
      Disc(a, 24, 24, 9, 9, kOutline);
      Disc(a, 24, 24, 6, 6, kPaper);
    } else {
      a = Arrow(kAngle[d] * M_PI / 180);
    }
    if (!AddPng(out, img + "popups/arrows/dir" + std::to_string(d) + "/frame1.png", a, sError)) return false;
  }
  // Hint bubbles: a paper bubble with a light bulb.
  for (int n = 1; n <= 35; ++n) {
    CHouseRaster b(120, 84);
    Disc(b, 60, 38, 58, 36, kOutline);
    Disc(b, 60, 38, 55, 33, kPaper);
    // The bubble's tail is painted after both ellipses, so its upper end overlaps the rim and
    // joins it.
    FillPolygon(b, {{40, 66}, {30, 83}, {58, 70}}, kOutline);
    Disc(b, 60, 32, 13, 13, kOutline);
    Disc(b, 60, 32, 11, 11, kGold);
    Disc(b, 56, 28, 4, 4, Light(kGold));
    Plate(b, 54, 45, 66, 54, kStone);
    Plate(b, 54, 48, 66, 49, Dark(kStone));
    if (!AddPng(out, img + "popups/popup" + std::to_string(n) + ".png", b, sError)) return false;
  }
  const CHouseRaster sign = Board(384, 150, kWood, 10);
  for (int f = 0; f <= 1; ++f)
    if (!AddPng(out, img + "popups/sign/frame" + std::to_string(f) + ".png", sign, sError)) return false;
  for (int d = 1; d <= 9; ++d)
    if (!AddPng(out, img + "popuptips/dialogs/frame" + std::to_string(d) + ".png", TipBox(d), sError)) return false;

  const Colour kGreenPlate = {70, 140, 70}, kRedPlate = {170, 70, 60}, kBluePlate = {60, 100, 170};
  AddButton(out, img + "popups/buttons/ok", "The tip sign's OK button", "BUTTON_TIP_OK", 110, 36, kGreenPlate);
  AddButton(out, img + "popups/buttons/disable", "The tip sign's Disable button", "BUTTON_TIP_DISABLE", 110, 36,
            kRedPlate);
  AddButton(out, img + "popuptips/buttons/resumegame", "The tip box's Resume button", "BUTTON_TIP_RESUME", 150, 40,
            kGreenPlate);
  AddButton(out, img + "popuptips/buttons/disabletips", "The tip box's Disable Tips button", "BUTTON_TIP_DISABLETIPS",
            150, 40, kRedPlate);
  const struct {
    const char* pszName;
    int nWidth;
  } kTalkButtons[] = {{"mayordialogs", 200},   {"generalbubbles", 200}, {"levelbubbles", 200}, {"workerbubbles", 200},
                      {"globerbubbles", 200},  {"close", 200},          {"intro", 200},        {"pass", 200},
                      {"fail", 200},           {"gift", 200},           {"rate", 200},         {"first", 100},
                      {"last", 100},           {"prev", 100},           {"next", 100},         {"jumpback", 100},
                      {"jumpahead", 100}};
  for (const auto& b : kTalkButtons) {
    // The label key is built from the folder name, so a renamed entry also changes its key:
    // "close" gives BUTTON_TALKTEST_CLOSE. The cast to unsigned char is needed because toupper is
    // undefined for negative char values.
    std::string sKey = std::string("BUTTON_TALKTEST_") + b.pszName;
    for (char& ch : sKey) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    AddButton(out, img + "talktest/buttons/" + b.pszName, std::string("The talk test's ") + b.pszName + " button",
              sKey, b.nWidth, 34, kBluePlate);
  }
  const CHouseRaster panel = Board(240, 360, Mix(kStone, {40, 50, 70}, 0.5), 8);
  for (int f = 0; f <= 1; ++f)
    if (!AddPng(out, img + "talktest/menu/frame" + std::to_string(f) + ".png", panel, sError)) return false;

  // The spotlight: a soft pool of warm light.
  CHouseRaster spot(200, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 200; ++x) {
      // 99.5 is the exact middle of the pixels 0..199, which keeps the pool symmetric. The alpha
      // falls with the square of the distance, from about 170 in the middle to 127 halfway out and
      // 0 at the rim. The test d < 1 keeps the corners, where the alpha would turn negative,
      // untouched.
      const double d = std::hypot(x - 99.5, y - 99.5) / 100;
      if (d < 1) Plot(spot, x, y, {255, 244, 190}, static_cast<int>(170 * (1 - d * d)));
    }
  if (!AddPng(out, img + "spotlight/frame0.png", spot, sError)) return false;

  // The level-end sign and its highlight.
  CHouseRaster end = Board(420, 300, kWood, 12);
  // The stars start at x = 60, 122, 184, 246 and 308; the last ends at 352, inside the 420-pixel
  // board.
  for (int i = 0; i < 5; ++i) Stamp(end, Star(44, 0, kGold), 60 + i * 62, 24);
  if (!AddPng(out, img + "endlevel/frame1.png", end, sError)) return false;
  CHouseRaster glow(420, 60);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 420; ++x) {
      // Dividing by the half axes 210 and 30 turns the flat ellipse into a unit circle, so the
      // same d < 1 test works here. The fade is linear this time.
      const double d = std::hypot((x - 209.5) / 210, (y - 29.5) / 30);
      if (d < 1) Plot(glow, x, y, Light(kGold), static_cast<int>(200 * (1 - d)));
    }
  if (!AddPng(out, img + "endlevel/frame2.png", glow, sError)) return false;
  // Frame k shows k gold stars followed by 5 - k stone ones, so frame 0 is a rating without stars.
  // The fifth star ends at 4 + 4 * 47 + 44 = 236 of 240.
  for (int k = 0; k <= 5; ++k) {
    CHouseRaster strip(240, 48);
    for (int i = 0; i < 5; ++i) Stamp(strip, Star(44, 0, i < k ? kGold : kStone), 4 + i * 47, 2);
    if (!AddPng(out, img + "ratings/frame" + std::to_string(k) + ".png", strip, sError)) return false;
  }
  for (int f = 1; f <= 20; ++f) {
    // t runs from 0 to 1 over the twenty frames. The size grows from 16 to 32 in frames 10 and 11
    // and returns to 16. The star turns by 144 degrees in all, two of its five points, so the last
    // frame matches the first and the animation can loop.
    const double t = (f - 1) / 19.0;
    const int nSize = 16 + static_cast<int>(std::lround(16 * std::sin(t * M_PI)));
    CHouseRaster star(32, 32);
    // Half the spare space goes on each side, which keeps the growing star centred. The largest
    // size, 32, fills the raster exactly.
    Stamp(star, Star(nSize, t * M_PI * 0.8, kGold), (32 - nSize) / 2, (32 - nSize) / 2);
    if (!AddPng(out, img + "endlevel/stars/gold/frame" + std::to_string(f) + ".png", star, sError)) return false;
  }
  CHouseRaster party = Board(260, 120, kRed, 10);
  // Six pennants, each 20 wide and 20 apart, hang from y = 10, where the board's border ends, and
  // cover x = 20 to 240.
  for (int i = 0; i < 6; ++i) FillPolygon(party, {{20.0 + i * 40, 10}, {40.0 + i * 40, 10}, {30.0 + i * 40, 34}}, kGold);
  if (!AddPng(out, img + "layouts/party/signs/frame1.png", party, sError)) return false;
  for (int f = 1; f <= 4; ++f) {
    // The canvas has the size of the party sign, so the lamps fit over the sign when both are
    // placed at the same point.
    CHouseRaster lights(260, 120);
    for (int i = 0; i < 12; ++i) {
      // Neighbouring lamps differ, and each frame swaps them, with the bottom row opposite to the
      // top. Frames 1 and 3 are therefore the same picture, as are 2 and 4.
      const bool bOn = (i + f) % 2 == 0;
      const double x = 12 + i * 21.5;
      Disc(lights, x, 4, 4, 4, kOutline);
      Disc(lights, x, 4, 3, 3, bOn ? Light(kGold) : Dark(kGold));
      Disc(lights, x, 115, 4, 4, kOutline);
      Disc(lights, x, 115, 3, 3, bOn ? Dark(kGold) : Light(kGold));
    }
    if (!AddPng(out, img + "layouts/party/signs/lights/frame" + std::to_string(f) + ".png", lights, sError))
      return false;
  }
  return true;
}
