// kind=lotmenus: the buttons of the menus of a built lot: their action buttons (image scripts with a
// label, so the label follows the language file), the paint colour buttons, and the upgrade buttons
// of the houses and farms, drawn by the house painter so that each shows the part it adds.
#include <string>
#include <vector>

#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"
#include "tools/contentbuild/townpaint.h"

namespace {

using namespace townpaint;

// Generates three families of buttons, each in four looks that become frames 1 to 4. Action
// buttons are text scripts, while paint and upgrade buttons are rasters. A raster starts as a
// plank, gets a separately painted house laid over it, is tinted for its look and is then added as
// a PNG. All families append to the same file list, and the first PNG that fails stops the run.
constexpr Colour kWood = {150, 104, 62};
constexpr Colour kWoodDark = {112, 74, 42};
constexpr Colour kSky = {196, 226, 244};

// The values are both the frame numbers in the paths and the indexes into LabelButton's tables.
// They must stay consecutive, since the loops count from kNormal to kHovered.
enum ELook { kNormal = 1, kPressed = 2, kDisabled = 3, kHovered = 4 };

std::string FramePath(const std::string& sDir, int n) { return sDir + "/frame" + std::to_string(n) + ".png"; }

bool AddScript(std::vector<CGeneratedFile>& files, const std::string& sPath, const std::string& s) {
  files.push_back({sPath, std::vector<BYTE>(s.begin(), s.end())});
  return true;
}

// A labelled wooden plate; the label is the [text] layout of the language file.
std::string LabelButton(const std::string& sTextId, ELook look) {
  // Entry 0 is a filler because the looks start at 1; the rest follow the order of ELook.
  static const char* const kFill[] = {"", "150 100 60", "120 80 45", "110 104 98", "175 125 80"};
  static const char* const kEdge[] = {"", "90 55 30", "70 40 20", "70 66 62", "110 70 35"};
  static const char* const kInk[] = {"", "255 245 220", "240 225 200", "190 186 180", "255 250 230"};
  // A pressed label sits one row lower: its box goes from rows 0 to 51 to rows 1 to 52, while the
  // plate stays put.
  const int dy = look == kPressed ? 1 : 0;
  std::string s = "FIM 1.0\n# A lot menu's action button.\nstartsize 78 52\n";
  s += std::string("fill ") + kFill[look] + "\n";
  // These edges are written for the 78 by 52 start size, with 77 and 51 as the last column and
  // row, so a new size means changing them as well.
  for (const char* pszRect : {" 0 0 77 1", " 0 50 77 51", " 0 0 1 51", " 76 0 77 51"})
    s += std::string("fill ") + kEdge[look] + pszRect + "\n";
  if (look == kHovered) s += "fill 246 196 48 2 2 75 3\n";
  s += "text " + sTextId + " 2 " + std::to_string(dy) + " 75 " + std::to_string(51 + dy) + " Primary 1100 1100 " +
       kInk[look] + " 255 1 1 40 25 10 160\n";
  return s;
}

CHouseRaster Plank(int w, int h, ELook look) {
  CHouseRaster r(w, h);
  Plate(r, 0, 0, w - 1, h - 1, look == kHovered ? Light(kWood) : kWood);
  Plate(r, 0, 0, w - 1, 2, Light(kWood));
  Plate(r, 4, 4, w - 5, h - 5, kSky);
  // For a height of 52 the grass covers rows 38 to 47, inside the wooden rim.
  Plate(r, 4, h - 14, w - 5, h - 5, housepalette::kGrass);
  // The outline comes after the plates, which would otherwise cover it.
  for (int x = 0; x < w; ++x) Plot(r, x, 0, kOutline), Plot(r, x, h - 1, kOutline);
  for (int y = 0; y < h; ++y) Plot(r, 0, y, kOutline), Plot(r, w - 1, y, kOutline);
  if (look == kHovered)
    for (int x = 2; x < w - 2; ++x) Plot(r, x, 2, kGold), Plot(r, x, h - 3, kGold);
  return r;
}

// Tints the whole picture, so it has to run after the house is laid over the plank. Normal and
// hovered pictures pass unchanged, and alpha is never touched.
void Finish(CHouseRaster& r, ELook look) {
  for (size_t i = 0; i + 3 < r.rgba.size(); i += 4) {
    uint8_t* p = &r.rgba[i];
    if (look == kPressed)
      for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(p[k] * 0.82);
    if (look == kDisabled) {
      // Weighted grey, then darkened to 85 percent: kWood (150, 104, 62) gives 113 and ends as 96.
      // White ends as 216, so the byte cannot overflow.
      const int v = (p[0] * 30 + p[1] * 59 + p[2] * 11) / 100 * 85 / 100;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(v);
    }
  }
}

// The building pale, so the part drawn over it in full colour stands out.
void Pale(CHouseRaster& r) {
  // One third of the pixel and two thirds of 236: 0 becomes 157 and 255 becomes 242. Alpha is
  // kept, so empty pixels stay empty for Over.
  for (size_t i = 0; i + 3 < r.rgba.size(); i += 4)
    for (int k = 0; k < 3; ++k) r.rgba[i + k] = static_cast<uint8_t>((r.rgba[i + k] + 2 * 236) / 3);
}

// Only PaintButtons passes a wall colour; upgrade scenes keep the default of -1.
CHouseView View(double dScale, double x, double y, int nWall = -1) {
  CHouseView v;
  v.dScale = dScale;
  v.dOriginX = x;
  v.dOriginY = y;
  v.nWall = nWall;
  return v;
}

// The five farm parts: hay bales, a trough, a scarecrow, a cart and bee hives.
void FarmPart(CHouseRaster& r, int nPart, double x, double y, double s) {
  // The point (x, y) is the middle of the part's foot and s scales every offset from it. With an s
  // of 0.784 the scarecrow's pole is about 17 pixels high. Any number outside 0 to 3 draws the
  // hives.
  switch (nPart) {
    case 0:
      Disc(r, x - 5 * s, y - 4 * s, 6 * s, 5 * s, housepalette::kWheat);
      Disc(r, x + 6 * s, y - 4 * s, 6 * s, 5 * s, Dark(housepalette::kWheat));
      break;
    case 1:
      Plate(r, static_cast<int>(x - 9 * s), static_cast<int>(y - 7 * s), static_cast<int>(x + 9 * s),
            static_cast<int>(y), kTrunk);
      Segment(r, x - 7 * s, y - 5 * s, x + 7 * s, y - 5 * s, housepalette::kWater, 2 * s);
      break;
    case 2:
      Segment(r, x, y - 22 * s, x, y, kTrunk, 2 * s);
      Segment(r, x - 9 * s, y - 15 * s, x + 9 * s, y - 15 * s, kTrunk, 2 * s);
      Plate(r, static_cast<int>(x - 4 * s), static_cast<int>(y - 17 * s), static_cast<int>(x + 4 * s),
            static_cast<int>(y - 8 * s), kRed);
      Disc(r, x, y - 21 * s, 3.5 * s, 3.5 * s, housepalette::kWheat);
      break;
    case 3:
      Plate(r, static_cast<int>(x - 10 * s), static_cast<int>(y - 12 * s), static_cast<int>(x + 10 * s),
            static_cast<int>(y - 4 * s), kBlue);
      Disc(r, x - 5 * s, y - 3 * s, 3.5 * s, 3.5 * s, kOutline);
      Disc(r, x + 5 * s, y - 3 * s, 3.5 * s, 3.5 * s, kOutline);
      break;
    default:
      for (int i = 0; i < 2; ++i) {
        const double hx = x + (i ? 7 : -7) * s;
        Plate(r, static_cast<int>(hx - 5 * s), static_cast<int>(y - 12 * s), static_cast<int>(hx + 5 * s),
              static_cast<int>(y), {240, 210, 120});
        Segment(r, hx - 5 * s, y - 6 * s, hx + 5 * s, y - 6 * s, kOutline);
      }
  }
}

// A house model with one of its upgrade parts, or a farm with one of its parts, in a w by h box.
CHouseRaster UpgradeScene(int nModel, int nPart, int nOption, int w, int h, double dScale) {
  // The part gets a raster of its own so that Pale fades the building alone.
  CHouseRaster house(w, h), part(w, h);
  // Centres the scene and puts its ground row 10 pixels above the bottom edge, or 16 in boxes at
  // least 80 high. For a height of 52 the ground lies at y = 42.
  const double ox = (w - kHouseSceneWidth * dScale) / 2, oy = h - (h >= 80 ? 16 : 10) - kHouseGroundRow * dScale;
  const CHouseView view = View(dScale, ox, oy);
  PaintHouseModel(nModel, view, house);
  Pale(house);
  // Models 1 to 6 are houses. Any other model gets a farm part, which ignores nOption and stands
  // 20 scene units to the right of the part before it.
  if (nModel >= 1 && nModel <= 6)
    PaintHouseUpgradePart(nModel, nPart, nOption, view, part);
  else
    FarmPart(part, nPart, ox + (20 + nPart * 20) * dScale, oy + kHouseGroundRow * dScale, dScale * 1.4);
  Over(house, part);
  return house;
}

bool ActionButtons(std::vector<CGeneratedFile>& files) {
  struct Label {
    const char* pszName;
    const char* pszTextId;
  };
  const Label kLabels[] = {
      {"accept", "BAR_BUTTON_ACCEPT"},          {"reject", "BAR_BUTTON_REJECT"},
      {"increase", "BAR_BUTTON_INCREASE"},      {"decrease", "BAR_BUTTON_DECREASE"},
      {"paytaxes", "BAR_BUTTON_PAYTAXES"},      {"respondwater", "BAR_BUTTON_RESPONDWATER"},
      {"respondutilityco", "BAR_BUTTON_RESPONDUTILITYCO"}, {"respondmedic", "BAR_BUTTON_RESPONDMEDIC"},
      {"houseupgrade", "BAR_BUTTON_HOUSEUPGRADE"}, {"repair", "BAR_BUTTON_REPAIR"},
      {"demolish", "BAR_BUTTON_DEMOLISH"},      {"inspect", "BAR_BUTTON_INSPECT"},
      {"landscape", "BAR_BUTTON_LANDSCAPE"},    {"restore", "BAR_BUTTON_RESTORE"},
      {"farmupgrade", "BAR_BUTTON_FARMUPGRADE"}, {"harvest", "BAR_BUTTON_HARVEST"},
      {"donate", "BAR_BUTTON_DONATE"},          {"clean", "BAR_BUTTON_CLEAN"},
      {"assign", "BAR_BUTTON_ASSIGN"},
  };
  // 19 labels in four looks make 76 scripts.
  for (const Label& l : kLabels)
    for (int f = kNormal; f <= kHovered; ++f)
      AddScript(files, std::string("game/images/bar/buttons/") + l.pszName + "/frame" + std::to_string(f) + ".fim",
                LabelButton(l.pszTextId, static_cast<ELook>(f)));
  return true;
}

// The paint buttons: the player's first house in the colour.
bool PaintButtons(std::vector<CGeneratedFile>& files, std::string& sError) {
  struct Paint {
    const char* pszName;
    int nWall;
  };
  const Paint kPaints[] = {{"colorbrown", 0x8C5A34},  {"colorlightblue", 0x8CC8EC}, {"colorpink", 0xF0A0C0},
                           {"colororange", 0xF08C30}, {"colorred", 0xC83C30},       {"coloryellow", 0xF0D040},
                           {"colorgreen", 0x5AAA50},  {"colorblue", 0x3C64C8}};
  for (const Paint& p : kPaints)
    for (int f = kNormal; f <= kHovered; ++f) {
      const ELook look = static_cast<ELook>(f);
      CHouseRaster r = Plank(62, 52, look), house(62, 52);
      // A pressed button shifts the house one pixel right and down, while the plank stays where it
      // is.
      const int d = look == kPressed ? 1 : 0;
      PaintHouseModel(1, View(0.5, 1 + d, 7 + d, p.nWall), house);
      Over(r, house);
      Finish(r, look);
      if (!AddPng(files, FramePath(std::string("game/images/bar/buttons/paintcolors/") + p.pszName, f), r, sError))
        return false;
    }
  return true;
}

bool UpgradeButtonSet(std::vector<CGeneratedFile>& files, const std::string& sDir, int nModel, int nPart,
                      int nOption, std::string& sError) {
  for (int f = kNormal; f <= kHovered; ++f) {
    const ELook look = static_cast<ELook>(f);
    CHouseRaster r = Plank(78, 52, look);
    // The scene is the same for all four looks; the plank and Finish make the difference.
    Over(r, UpgradeScene(nModel, nPart, nOption, 78, 52, 0.56));
    Finish(r, look);
    if (!AddPng(files, FramePath(sDir, f), r, sError)) return false;
  }
  return true;
}

// The option buttons of the houses' three parts and the farms' five.
bool Upgrades(std::vector<CGeneratedFile>& files, std::string& sError) {
  char sz[128];
  for (int m = 1; m <= 6; ++m)
    for (int part = 0; part < 3; ++part)
      for (int o = 0; o < 3; ++o) {
        // Folder numbers start at 1 but the painter's parts and options at 0, so house 2 with part
        // 0 and option 2 goes to house02/upgrade01/option03.
        std::snprintf(sz, sizeof sz, "game/images/bar/buttons/houseupgrades/house%02i/upgrade%02i/option%02i", m,
                      part + 1, o + 1);
        if (!UpgradeButtonSet(files, sz, m, part, o, sError)) return false;
      }
  for (int set = 1; set <= 2; ++set)
    for (int part = 0; part < 5; ++part) {
      // Both models lie outside 1 to 6, which sends UpgradeScene to FarmPart.
      const int nModel = set == 1 ? 42 : 43;
      std::snprintf(sz, sizeof sz, "game/images/bar/buttons/farmupgrade%02i/option%02i", set, part + 1);
      if (!UpgradeButtonSet(files, sz, nModel, part, 0, sError)) return false;
    }
  return true;
}

}  // namespace

// Files added before a failure stay in the list.
bool BuildLotMenuPictures(const CFenInfo&, const std::string&, const CContentSettings&,
                          std::vector<CGeneratedFile>& files, std::string& sError) {
  return ActionButtons(files) && PaintButtons(files, sError) && Upgrades(files, sError);
}
