// kind=barmenus: the pictures of the bar's menus: the button sets of the resource, lot and
// construction menus (normal, pressed, disabled and hovered frames, the locked and discount
// twins), the menus' plate pictures, the purchase and job meters and the goal check boxes. The
// construction buttons show the building they build, drawn by the house painter; the plain
// action buttons are image scripts with their label, so the label follows the language file.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"
#include "tools/contentbuild/townpaint.h"

namespace {

using namespace townpaint;

// Paints every picture in memory with simple shapes and appends it to a list of generated files,
// as PNG or, for text labels, as a small script. Buttons follow one path: a plate for the look,
// the content on top, then a finishing pass that darkens, greys or locks the whole. Meters, menu
// plates, goal boxes and job pictures are drawn directly from fixed coordinates. The groups run
// one after another and the first failure ends the build. Paths and frame numbers are the link to
// whoever loads the pictures, so they must stay as they are.
constexpr Colour kWood = {150, 104, 62};
constexpr Colour kWoodDark = {112, 74, 42};
constexpr Colour kSky = {196, 226, 244};
constexpr Colour kPanel = {62, 78, 70};

// The values are the frame numbers in the file names and also the indexes into LabelScript's
// colour tables, so they start at 1 and must stay consecutive.
enum ELook { kNormal = 1, kPressed = 2, kDisabled = 3, kHovered = 4 };

std::string Frame(const std::string& sDir, int n) { return sDir + "/frame" + std::to_string(n) + ".png"; }

// Replaces each colour with its weighted brightness and scales it by 1 - dDark; alpha is kept.
// White with 0.15 becomes 216. A negative dDark brightens: with -0.2 a brightness of 240 would be
// 288 and is capped at 255.
void Grey(CHouseRaster& r, double dDark) {
  for (size_t i = 0; i + 3 < r.rgba.size(); i += 4) {
    const int v = static_cast<int>((r.rgba[i] * 30 + r.rgba[i + 1] * 59 + r.rgba[i + 2] * 11) / 100 * (1 - dDark));
    r.rgba[i] = r.rgba[i + 1] = r.rgba[i + 2] = static_cast<uint8_t>(std::min(v, 255));
  }
}

// Scales the colour channels by 1 - t and leaves alpha alone, so 255 with t = 0.18 becomes 209. t
// must lie between 0 and 1, as the result is not clamped.
void Darken(CHouseRaster& r, double t) {
  for (size_t i = 0; i + 3 < r.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k) r.rgba[i + k] = static_cast<uint8_t>(r.rgba[i + k] * (1 - t));
}

// A wooden button with a light panel; the content is drawn by the caller onto the panel.
CHouseRaster ButtonPlate(int w, int h, ELook look) {
  // Drawn from back to front: wood, a light strip at the top, then the panel, which starts 4
  // pixels in from each edge. Only the hovered look changes anything here; pressed and disabled
  // are left to FinishLook.
  CHouseRaster r(w, h);
  Plate(r, 0, 0, w - 1, h - 1, look == kHovered ? Light(kWood) : kWood);
  Plate(r, 0, 0, w - 1, 2, Light(kWood));
  Plate(r, 4, 4, w - 5, h - 5, kSky);
  // The outline comes after the plates, because they reach the outermost pixels and would cover
  // it.
  for (int x = 0; x < w; ++x) Plot(r, x, 0, kOutline), Plot(r, x, h - 1, kOutline);
  for (int y = 0; y < h; ++y) Plot(r, 0, y, kOutline), Plot(r, w - 1, y, kOutline);
  // The gold lines lie on the wooden rim, above and below the panel, so they never touch the
  // content.
  if (look == kHovered)
    for (int x = 2; x < w - 2; ++x) Plot(r, x, 2, kGold), Plot(r, x, h - 3, kGold);
  return r;
}

// The look applied after the content: pressed darker, disabled grey, locked grey with a padlock.
void FinishLook(CHouseRaster& r, ELook look, bool bLocked) {
  // Works on the whole raster, so it must come after the plate and content are complete. Pressed
  // and locked can both apply; disabled and locked together grey only once.
  if (look == kPressed) Darken(r, 0.18);
  if (look == kDisabled || bLocked) Grey(r, 0.15);
  // The padlock is drawn after the greying so that its gold stays bright.
  if (bLocked) {
    const double cx = r.nWidth / 2.0, cy = r.nHeight / 2.0 + 4;
    Disc(r, cx, cy - 9, 7, 7, kStone);
    // A smaller disc in a sky colour turns the stone disc into a ring, the shackle. The body drawn
    // next hides its lower part: on a 78 x 62 button the ring spans rows 19 to 33 and the body
    // starts at row 29.
    Disc(r, cx, cy - 9, 4, 4, housepalette::kSkyLow);
    Plate(r, static_cast<int>(cx - 10), static_cast<int>(cy - 6), static_cast<int>(cx + 10), static_cast<int>(cy + 9),
          kGold);
    Disc(r, cx, cy + 1, 2.5, 2.5, kOutline);
  }
}

// Paints a building at reduced scale on a raster of its own, lays that over the plate and applies
// the look last. nModel is a house painter model number.
CHouseRaster ModelButton(int nModel, ELook look, bool bLocked) {
  CHouseRaster r = ButtonPlate(78, 62, look);
  CHouseView view;
  view.dScale = 0.56;
  // One pixel right and down when pressed, so that the building seems to move with the button.
  view.dOriginX = 5 + (look == kPressed ? 1 : 0);
  view.dOriginY = 4 + (look == kPressed ? 1 : 0);
  CHouseRaster scene(78, 62);
  PaintHouseModel(nModel, view, scene);
  Over(r, scene);
  FinishLook(r, look, bLocked);
  return r;
}

// Glyphs of the purchase buttons.
void Worker(CHouseRaster& r, double x, double y, Colour hat) {
  // x, y is the centre of the head; the body hangs 12 pixels lower. The order matters: the head
  // covers the top of the body and the hat covers the top of the head.
  Disc(r, x, y + 12, 6, 8, {70, 120, 200});
  Disc(r, x, y, 5, 5, {238, 196, 160});
  Disc(r, x, y - 4, 6, 3, hat);
}
void Crate(CHouseRaster& r, int x, int y) {
  // x, y is the top-left corner of a 12 x 10 box. Callers stack crates at least 11 pixels apart
  // vertically so that the outlines stay visible.
  Plate(r, x, y, x + 11, y + 9, kWood);
  Segment(r, x, y, x + 11, y + 9, kWoodDark, 1.2);
  for (int i = 0; i <= 11; ++i) Plot(r, x + i, y, kOutline), Plot(r, x + i, y + 9, kOutline);
}

// The glyph picks the drawing in PurchaseButton. kGlyphHeal is also what tells Buttons to leave
// out the discount twin.
enum EPurchaseGlyph { kGlyphWorkers, kGlyphMaterials, kGlyphFarmers, kGlyphHeal };

// Draws nCount figures or crates, or a red cross that ignores nCount. Discount buttons differ only
// by a gold star in the top-right corner.
CHouseRaster PurchaseButton(EPurchaseGlyph glyph, int nCount, bool bDiscount, ELook look) {
  CHouseRaster r = ButtonPlate(80, 62, look);
  const int d = look == kPressed ? 1 : 0;
  switch (glyph) {
    case kGlyphWorkers:
    case kGlyphFarmers:
      for (int i = 0; i < nCount; ++i)
        Worker(r, 40 + (i - (nCount - 1) / 2.0) * 18 + d, 24 + d, glyph == kGlyphWorkers ? kGold : housepalette::kWheat);
      break;
    case kGlyphMaterials:
      // Rows of three, filled from the bottom: crates 0 to 2 start at y = 40, crates 3 to 5 at y =
      // 28. Six crates make two full rows.
      for (int i = 0; i < nCount; ++i) Crate(r, 16 + (i % 3) * 16 + d, 40 - (i / 3) * 12 + d);
      break;
    case kGlyphHeal:
      Plate(r, 34 + d, 14 + d, 45 + d, 47 + d, kRed);
      Plate(r, 23 + d, 25 + d, 56 + d, 36 + d, kRed);
      break;
  }
  // Added before the finishing pass, so the star is darkened or greyed with the rest. It does not
  // shift when pressed.
  if (bDiscount) StarShape(r, 68, 12, 8, 4, kGold);
  FinishLook(r, look, false);
  return r;
}

// An image script: a wooden plate with the label of a [text] id.
std::string LabelScript(const std::string& sTextId, ELook look) {
  // The three tables are indexed by the look, so slot 0 is an unused filler. Each entry is an "r g
  // b" text that goes straight into the script.
  const char* fill[] = {"", "150 100 60", "120 80 45", "110 104 98", "175 125 80"};
  const char* edge[] = {"", "90 55 30", "70 40 20", "70 66 62", "110 70 35"};
  const char* ink[] = {"", "255 245 220", "240 225 200", "190 186 180", "255 250 230"};
  const int w = 78, h = 52, dy = look == kPressed ? 1 : 0;
  std::string s = "FIM 1.0\n# A bar menu button with its label.\n";
  s += "startsize " + std::to_string(w) + " " + std::to_string(h) + "\n";
  s += std::string("fill ") + fill[look] + "\n";
  // Four strips, two pixels thick, frame the plate. Their ends 77 and 51 are w - 1 and h - 1
  // written out, so a new size has to be changed here as well.
  s += std::string("fill ") + edge[look] + " 0 0 77 1\n";
  s += std::string("fill ") + edge[look] + " 0 50 77 51\n";
  s += std::string("fill ") + edge[look] + " 0 0 1 51\n";
  s += std::string("fill ") + edge[look] + " 76 0 77 51\n";
  if (look == kHovered) s += "fill 246 196 48 2 2 75 3\n";
  // The text box spans the button inside its side edges and moves down by one row when pressed:
  // rows 0 to 51 become 1 to 52. The script stores only the text id, not the label itself.
  s += "text " + sTextId + " 2 " + std::to_string(dy) + " 75 " + std::to_string(h - 1 + dy) + " Primary 1150 1150 " +
       ink[look] + " 255 1 1 40 25 10 160\n";
  return s;
}

// Stores the characters without a terminating zero. It cannot report failure: the result is always
// true, which is why Buttons does not test it.
bool AddText(std::vector<CGeneratedFile>& files, const std::string& sPath, const std::string& s) {
  files.push_back({sPath, std::vector<BYTE>(s.begin(), s.end())});
  return true;
}

// Adds the building, label and purchase buttons in turn, four frames for each set. It stops at the
// first picture that fails, and files added before that stay in the list.
bool Buttons(std::vector<CGeneratedFile>& files, std::string& sError) {
  struct Model {
    const char* pszName;
    int nModel;
    // Whether a second set with a padlock is written to the "locked" subfolder.
    bool bLockedTwin;
  };
  // Names are folders and numbers are models. Several names share a model, such as house05 and
  // victorian with 5, or house01 and constructhouse with 1, so a change to a model shows on all of
  // them.
  const Model kModels[] = {
      {"house01", 1, true},       {"house02", 2, true},     {"house03", 3, true},      {"house04", 4, true},
      {"house05", 5, true},       {"house06", 6, true},     {"victorian", 5, false},   {"palace", 6, false},
      {"workshop", 8, true},      {"stonemason", 20, true}, {"quarry", 9, true},       {"taxoffice", 40, true},
      {"farm01", 42, true},       {"farm02", 43, true},     {"pub", 33, true},         {"gardenspace", 34, true},
      {"theatre", 35, true},      {"abbey", 36, true},      {"windmill", 12, true},    {"well", 31, true},
      {"apothecary", 32, true},   {"blacksmith", 41, true}, {"carpenter", 44, true},   {"marketplace", 18, true},
      {"coffee", 27, false},      {"florist", 28, false},   {"bookstore", 29, false},  {"cafe", 30, false},
      {"inn", 37, false},         {"chalet", 38, false},    {"grandhotel", 39, false}, {"constructhouse", 1, false},
      {"constructfarm", 42, false}, {"constructservice", 12, false}, {"constructbuilding", 8, false},
      {"constructlandmark", 33, false},
  };
  for (const Model& m : kModels) {
    const std::string sDir = std::string("game/images/bar/buttons/") + m.pszName;
    for (int f = kNormal; f <= kHovered; ++f) {
      if (!AddPng(files, Frame(sDir, f), ModelButton(m.nModel, static_cast<ELook>(f), false), sError)) return false;
      // The twin keeps all four looks, for example pub/locked/frame3.png. Its frames are grey even
      // in the normal look, because FinishLook greys whatever is locked.
      if (m.bLockedTwin &&
          !AddPng(files, Frame(sDir + "/locked", f), ModelButton(m.nModel, static_cast<ELook>(f), true), sError))
        return false;
    }
  }
  struct Label {
    const char* pszName;
    const char* pszTextId;
  };
  const Label kLabels[] = {{"buy", "BAR_BUTTON_BUY"},     {"buyofferless", "BAR_BUTTON_BUYOFFERLESS"},
                           {"buylowball", "BAR_BUTTON_BUYLOWBALL"}, {"sell", "BAR_BUTTON_SELL"},
                           {"unlist", "BAR_BUTTON_UNLIST"}, {"back", "BAR_BUTTON_BACK"}};
  // Label buttons get the same frame numbers as the painted ones, but with the .fim extension.
  for (const Label& l : kLabels)
    for (int f = kNormal; f <= kHovered; ++f)
      AddText(files, std::string("game/images/bar/buttons/") + l.pszName + "/frame" + std::to_string(f) + ".fim",
              LabelScript(l.pszTextId, static_cast<ELook>(f)));
  struct Purchase {
    const char* pszDir;
    EPurchaseGlyph glyph;
    int nCount;
  };
  // The directory carries the amount too, so nCount has to match the number in the name. For the
  // heal entries the count has no effect.
  const Purchase kPurchases[] = {
      {"workers/work1", kGlyphWorkers, 1},   {"workers/work2", kGlyphWorkers, 2},   {"workers/work3", kGlyphWorkers, 3},
      {"workers/heal", kGlyphHeal, 1},       {"farmers/farmers1", kGlyphFarmers, 1}, {"farmers/farmers2", kGlyphFarmers, 2},
      {"farmers/farmers3", kGlyphFarmers, 3}, {"farmers/heal", kGlyphHeal, 1},       {"materials/mat1", kGlyphMaterials, 1},
      {"materials/mat2", kGlyphMaterials, 2}, {"materials/mat3", kGlyphMaterials, 3}, {"materials/mat4", kGlyphMaterials, 4},
      {"materials/mat5", kGlyphMaterials, 5}, {"materials/mat6", kGlyphMaterials, 6},
  };
  for (const Purchase& p : kPurchases) {
    const std::string sDir = std::string("game/images/bar/res/buttons/") + p.pszDir;
    // Heal buttons have no discount set; the others get one in a "discount" subfolder with the
    // same frame numbers.
    const bool bTwin = p.glyph != kGlyphHeal;
    for (int f = kNormal; f <= kHovered; ++f) {
      if (!AddPng(files, Frame(sDir, f), PurchaseButton(p.glyph, p.nCount, false, static_cast<ELook>(f)), sError))
        return false;
      if (bTwin && !AddPng(files, Frame(sDir + "/discount", f),
                           PurchaseButton(p.glyph, p.nCount, true, static_cast<ELook>(f)), sError))
        return false;
    }
  }
  return true;
}

// Frame 1 the bar that grows, frame 2 the trough under it with the meter's colour as a border.
bool Meters(std::vector<CGeneratedFile>& files, std::string& sError) {
  struct Meter {
    const char* pszName;
    Colour fill;
    int nWidth;
  };
  // The width is that of the growing bar; the trough is derived from it. Money is the only
  // narrower one, at 300 pixels.
  const Meter kMeters[] = {
      {"money", kGold, 300},           {"workers", {70, 120, 210}, 392},  {"farmers", housepalette::kWheat, 392},
      {"materials", kWood, 392},       {"illness", {120, 200, 90}, 392},  {"repairing", {214, 84, 64}, 392},
      {"upgrading", kGold, 392},       {"constructing", {236, 176, 40}, 392}, {"demolishing", {150, 110, 80}, 392},
      {"inspecting", kGreen, 392},     {"painting", {150, 90, 190}, 392}, {"landscaping", kLeaf, 392},
      {"cleaning", {120, 200, 220}, 392}, {"assigning", kBlue, 392},     {"restoring", {200, 140, 90}, 392},
      {"water", {70, 140, 210}, 392},  {"utilityco", {240, 150, 50}, 392}, {"medic", {230, 70, 80}, 392},
      {"harvest", housepalette::kWheat, 392},
  };
  for (const Meter& m : kMeters) {
    const std::string sDir = std::string("game/images/bar/meters/") + m.pszName;
    CHouseRaster bar(m.nWidth, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < m.nWidth; ++x) Plot(bar, x, y, y < 4 ? Light(m.fill) : (y > 12 ? Dark(m.fill) : m.fill));
    // Twelve pixels more than the bar in both directions leave a margin of 6 on each side when the
    // bar is centred.
    CHouseRaster trough(m.nWidth + 12, 28);
    Plate(trough, 0, 0, m.nWidth + 11, 27, kWoodDark);
    Plate(trough, 2, 2, m.nWidth + 9, 25, Dark(m.fill));
    // The dark groove is one pixel larger than a centred bar on every side. For a 392-pixel bar
    // the trough is 404 x 28 and the groove 394 x 18.
    Plate(trough, 5, 5, m.nWidth + 6, 22, {30, 36, 34});
    if (!AddPng(files, Frame(sDir, 1), bar, sError) || !AddPng(files, Frame(sDir, 2), trough, sError)) return false;
  }
  // The plain meter a sprite shows before its own picture is set.
  CHouseRaster plain(392, 16);
  Plate(plain, 0, 0, 391, 15, kStone);
  return AddPng(files, "game/images/bar/meters/meter1.png", plain, sError);
}

// The pictures in the plate's frame (104 by 88) of the resource menus.
bool Plates(std::vector<CGeneratedFile>& files, std::string& sError) {
  // Shared background of the four resource pictures: sky down to row 63, grass from row 64. Each
  // call returns a fresh raster, so they do not draw on one another.
  auto scene = [] {
    CHouseRaster r(104, 88);
    Plate(r, 0, 0, 103, 63, housepalette::kSkyLow);
    Plate(r, 0, 64, 103, 87, housepalette::kGrass);
    return r;
  };
  CHouseRaster money = scene();
  // Coins are stacked from the bottom up, 7 pixels apart, so each overlaps the one below.
  // Alternating gold and dark gold keeps them distinct.
  for (int i = 0; i < 5; ++i) Disc(money, 38, 70 - i * 7, 16, 5, i % 2 ? kGold : Dark(kGold));
  for (int i = 0; i < 3; ++i) Disc(money, 68, 72 - i * 7, 14, 5, i % 2 ? kGold : Dark(kGold));
  CHouseRaster workers = scene();
  Worker(workers, 36, 40, kGold);
  Worker(workers, 66, 44, kGold);
  Segment(workers, 76, 40, 90, 24, kTrunk, 2.5);
  // The stone head goes on after the handle and hides its upper end at 90,24.
  Plate(workers, 84, 18, 96, 26, kStone);
  CHouseRaster materials = scene();
  // Three crates below and two above; the 11-pixel step is just more than a crate's height.
  for (int i = 0; i < 5; ++i) Crate(materials, 18 + (i % 3) * 14, 62 - (i / 3) * 11);
  // Each brick layer is 6 pixels high with a step of 7, which leaves a line of background as the
  // joint.
  for (int i = 0; i < 4; ++i) Plate(materials, 66, 66 - i * 7, 92, 71 - i * 7, i % 2 ? housepalette::kBrick : Dark(housepalette::kBrick));
  CHouseRaster farmers = scene();
  for (int x = 8; x < 100; x += 8) Segment(farmers, x, 86, x + 2, 60, housepalette::kWheat, 2.0);
  // Drawn after the stalks, so the farmer stands in front of the wheat.
  Worker(farmers, 52, 36, housepalette::kWheat);
  // The lot menus' panel behind their row of buttons.
  CHouseRaster house(620, 112);
  Plate(house, 0, 0, 619, 111, kOutline);
  // Inset by two pixels, so that the outline colour beneath remains as a border.
  Plate(house, 2, 2, 617, 109, Mix(kPanel, kWood, 0.35));
  // The chain stops at the first failure. The lot panel is frame 3 of its set, while the resource
  // pictures are frame 1.
  return AddPng(files, Frame("game/images/bar/menus/money", 1), money, sError) &&
         AddPng(files, Frame("game/images/bar/menus/workers", 1), workers, sError) &&
         AddPng(files, Frame("game/images/bar/menus/materials", 1), materials, sError) &&
         AddPng(files, Frame("game/images/bar/menus/farmers", 1), farmers, sError) &&
         AddPng(files, Frame("game/images/bar/menus/house", 3), house, sError);
}

// The goal list's boxes: frame 1 open, frame 2 ticked.
bool GoalIcons(std::vector<CGeneratedFile>& files, std::string& sError) {
  // Both frames start from the same empty box; only the second gets the tick, so the box does not
  // jump when a goal is reached.
  for (int f = 1; f <= 2; ++f) {
    CHouseRaster r(16, 16);
    Plate(r, 0, 0, 15, 15, kOutline);
    Plate(r, 2, 2, 13, 13, kWhite);
    if (f == 2) {
      // The two strokes share the point 7,12, which makes the corner of the tick.
      Segment(r, 3, 8, 7, 12, kGreen, 2.2);
      Segment(r, 7, 12, 14, 2, kGreen, 2.2);
    }
    if (!AddPng(files, Frame("game/images/bar/icons/goals", f), r, sError)) return false;
  }
  return true;
}

// The job menu's pictures: frames 1..4 the damage categories (plumbing, electrical, structural,
// pest); the upgrade options 1..54 the house with its part, 55..65 a farm's new field or barn.
bool JobPictures(std::vector<CGeneratedFile>& files, std::string& sError) {
  // The same sky and grass as in Plates, as a local copy: a change to the background has to be
  // made in both places.
  auto scene = [] {
    CHouseRaster r(104, 88);
    Plate(r, 0, 0, 103, 63, housepalette::kSkyLow);
    Plate(r, 0, 64, 103, 87, housepalette::kGrass);
    return r;
  };
  for (int f = 1; f <= 4; ++f) {
    CHouseRaster r = scene();
    // The wall behind each kind of damage. It is drawn first, and the pipe deliberately runs 12
    // pixels past it on both sides.
    Plate(r, 22, 18, 82, 70, housepalette::kBrick);
    switch (f) {
      case 1:  // a burst pipe
        Plate(r, 10, 40, 94, 46, kStone);
        Disc(r, 52, 54, 6, 9, housepalette::kWater);
        Disc(r, 64, 58, 4, 6, housepalette::kWater);
        break;
      case 2:  // a spark
        Segment(r, 60, 10, 44, 44, kGold, 4);
        Segment(r, 44, 44, 62, 44, kGold, 4);
        Segment(r, 62, 44, 46, 78, kGold, 4);
        break;
      case 3:  // a crack
        Segment(r, 40, 18, 54, 40, kOutline, 2.5);
        Segment(r, 54, 40, 46, 56, kOutline, 2.5);
        Segment(r, 46, 56, 60, 70, kOutline, 2.5);
        break;
      default:  // a bug
        Disc(r, 52, 48, 12, 9, kOutline);
        Disc(r, 52, 36, 6, 5, kOutline);
        // Three legs on each side, mirrored around x = 52. They start 6 pixels apart at the body
        // and end 10 apart, so they spread outwards.
        for (int i = -1; i <= 1; ++i) Segment(r, 40, 48 + i * 6, 30, 44 + i * 10, kOutline, 1.5);
        for (int i = -1; i <= 1; ++i) Segment(r, 64, 48 + i * 6, 74, 44 + i * 10, kOutline, 1.5);
        break;
    }
    if (!AddPng(files, Frame("game/images/bar/menus/pictures/damages", f), r, sError)) return false;
  }
  for (int id = 1; id <= 65; ++id) {
    CHouseRaster r = scene();
    CHouseView view;
    view.dScale = 0.85;
    view.dOriginX = 1;
    view.dOriginY = 2;
    if (id <= 54) {
      // Ids count variants fastest, then levels, then models: nine per model, three per level. Id
      // 14 gives model 2, level 1, variant 1; id 54 gives model 6, level 2, variant 2. Levels and
      // variants count from 0, models from 1.
      const int nModel = (id - 1) / 9 + 1, nLevel = ((id - 1) % 9) / 3, nVariant = (id - 1) % 3;
      // House and part need separate rasters, because Grey changes a whole raster and the part
      // must keep its colour.
      CHouseRaster house(104, 88), part(104, 88);
      PaintHouseModel(nModel, view, house);
      // The negative amount makes a pale grey house, against which the coloured upgrade part
      // stands out.
      Grey(house, -0.2);
      PaintHouseUpgradePart(nModel, nLevel, nVariant, view, part);
      Over(r, house);
      Over(r, part);
    } else {
      CHouseRaster farm(104, 88);
      // Ids 55 to 59 show model 42 and 60 to 65 show model 43. Within each range the pictures are
      // identical.
      PaintHouseModel(id < 60 ? 42 : 43, view, farm);
      Over(r, farm);
      StarShape(r, 88, 14, 10, 5, kGold);
    }
    if (!AddPng(files, Frame("game/images/bar/menus/pictures/upgrades", id), r, sError)) return false;
  }
  return true;
}

}  // namespace

// The unnamed parameters are ignored, so the recipe and settings do not affect the output. Groups
// run in the order written, and a false result skips the rest; files may then hold an incomplete
// set.
bool BuildBarMenuPictures(const CFenInfo&, const std::string&, const CContentSettings&,
                          std::vector<CGeneratedFile>& files, std::string& sError) {
  return Buttons(files, sError) && Meters(files, sError) && Plates(files, sError) && GoalIcons(files, sError) &&
         JobPictures(files, sError);
}
