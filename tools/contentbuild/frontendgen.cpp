// kind=frontend (a .gen file): the pictures of the screens between the logos and a level, from the
// description file it names (`layout`, a dot-file beside it):
//   [title]    the title screen: a town map (streetN=y:mask as the level maps, avenues, seed,
//              theme) drawn with a wooden strip for the buttons, its lot file, and the same map's
//              lot file for the variant with the extra buttons (streetN_buttons=...); frames 2
//              and 3 the same town in the snow and at night (snowtheme, nighttheme); the house
//              that rises under the logo (house: a model, housescale; frames 1..3 by scenery)
//              and three clouds.
//   [button]   path, label (a [text] id), w, h, colour r,g,b, size (1/64 pixel): frames 1..4
//              (normal, pressed, disabled, hovered) as image-meta scripts path/f1.fim ...
//   [box]      path (a file), w, h, title and body ([text] ids, optional), colour (the frame):
//              a parchment box; pages of the guides and the how-to-play box are boxes too.
//   [checkbox] path: frames 1..4 (empty, ticked, disabled, hovered).
//   [knob]     path, track (its width): the slider knob, frame 1, and its track, frame 2.
//   [edit]     path, w, h: the name field, frame 1 idle, frame 2 active.
//   [logo]     path, title, sub ([text] ids): frame 1 and frame 2 (the premium edition's).
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/util/feninfo.h"
#include "platform/video/imagekit.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/housepainter.h"
#include "tools/contentbuild/towngen.h"
#include "tools/contentbuild/townpaint.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb Shade(Rgb c, int d) {
  auto k = [](int v) { return std::max(0, std::min(255, v)); };
  return {k(c.r + d), k(c.g + d), k(c.b + d)};
}

std::string C(Rgb c) { return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b); }

std::string Fill(Rgb c, int x0, int y0, int x1, int y1) {
  return "fill " + C(c) + " " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
         std::to_string(y1) + "\n";
}

std::string Text(const std::string& id, int x0, int y0, int x1, int y1, const char* font, int size, Rgb c,
                 Rgb shadow, int nShadow) {
  return "text " + id + " " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
         std::to_string(y1) + " " + font + " " + std::to_string(size) + " " + std::to_string(size) + " " + C(c) +
         " 255 " + std::to_string(nShadow) + " " + std::to_string(nShadow) + " " + C(shadow) + " 160\n";
}

// Rounded corners: the key colour cut in steps so that plates do not look like bricks.
std::string Corners(int w, int h) {
  std::string s;
  const Rgb key = {255, 0, 255};
  static const int kCut[] = {4, 2, 1, 1};
  for (int i = 0; i < 4; ++i) {
    const int c = kCut[i] - 1;
    s += Fill(key, 0, i, c, i) + Fill(key, w - 1 - c, i, w - 1, i);
    s += Fill(key, 0, h - 1 - i, c, h - 1 - i) + Fill(key, w - 1 - c, h - 1 - i, w - 1, h - 1 - i);
  }
  return s;
}

Rgb ReadColour(const CFenInfoSection& s, const char* key, Rgb def) {
  Rgb c = def;
  std::string v = s.GetString(key, "");
  if (!v.empty()) std::sscanf(v.c_str(), "%d,%d,%d", &c.r, &c.g, &c.b);
  return c;
}

void AddText(std::vector<CGeneratedFile>& out, const std::string& path, const std::string& text) {
  out.push_back({path, std::vector<BYTE>(text.begin(), text.end())});
}

// A plate with a lighter top band, a dark rim and its label; frame 1..4.
std::string ButtonFrame(int w, int h, Rgb base, const std::string& label, int size, int frame) {
  Rgb body = base, rim = Shade(base, -60), band = Shade(base, 25), ink = {255, 245, 220};
  int dy = 0;
  if (frame == 2) body = Shade(base, -30), rim = Shade(base, -80), band = Shade(base, -10), ink = {240, 225, 200}, dy = 1;
  if (frame == 3) body = {130, 125, 120}, rim = {90, 88, 85}, band = {150, 145, 140}, ink = {200, 198, 195};
  if (frame == 4) body = Shade(base, 30), rim = Shade(base, -50), band = Shade(base, 60), ink = {255, 255, 235};
  std::string s = "FIM 1.0\nstartsize " + std::to_string(w) + " " + std::to_string(h) + "\n";
  s += "fill " + C(body) + "\n";
  s += Fill(rim, 0, 0, w - 1, 1) + Fill(rim, 0, h - 2, w - 1, h - 1) + Fill(rim, 0, 0, 1, h - 1) +
       Fill(rim, w - 2, 0, w - 1, h - 1);
  s += Fill(band, 3, 3, w - 4, h / 3);
  s += Corners(w, h);
  if (!label.empty()) s += Text(label, 0, dy, w - 1, h - 1 + dy, "Primary", size, ink, {40, 25, 10}, 1);
  return s;
}

bool Buttons(const CFenInfo& info, std::vector<CGeneratedFile>& out, std::string& sError) {
  CFenInfoType* t = info.FindType("button");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    std::string path = s->GetString("path", "");
    const int w = s->GetInt("w", 120), h = s->GetInt("h", 36);
    if (path.empty() || w < 8 || h < 8) {
      sError = "a button needs a path and a size";
      return false;
    }
    const Rgb base = ReadColour(*s, "colour", {150, 100, 60});
    for (int f = 1; f <= 4; ++f)
      AddText(out, path + "/f" + std::to_string(f) + ".fim",
              ButtonFrame(w, h, base, s->GetString("label", ""), s->GetInt("size", 1280), f));
  }
  return true;
}

bool Boxes(const CFenInfo& info, std::vector<CGeneratedFile>& out, std::string& sError) {
  CFenInfoType* t = info.FindType("box");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    std::string path = s->GetString("path", "");
    const int w = s->GetInt("w", 600), h = s->GetInt("h", 400);
    if (path.empty() || w < 64 || h < 64) {
      sError = "a box needs a path and a size";
      return false;
    }
    const Rgb frame = ReadColour(*s, "colour", {92, 58, 30});
    const Rgb paper = ReadColour(*s, "paper", {246, 232, 200});
    std::string f = "FIM 1.0\nstartsize " + std::to_string(w) + " " + std::to_string(h) + "\n";
    f += "fill " + C(frame) + "\n";
    f += Fill(Shade(frame, 28), 4, 4, w - 5, h - 5);
    f += Fill({200, 160, 70}, 12, 12, w - 13, h - 13);
    f += Fill(paper, 15, 15, w - 16, h - 16);
    f += Fill(Shade(paper, -10), 15, h - 60, w - 16, h - 16);
    f += Corners(w, h);
    const std::string title = s->GetString("title", ""), body = s->GetString("body", "");
    const int top = s->GetInt("texttop", 30);
    if (!title.empty())
      f += Text(title, 30, top, w - 31, top + 50, "Title", s->GetInt("titlesize", 2200), {120, 60, 20},
                {255, 250, 230}, 1);
    if (!body.empty())
      f += Text(body, 50, top + 60, w - 51, h - s->GetInt("bodybottom", 80), "Primary", s->GetInt("bodysize", 1152),
                {60, 40, 25}, {255, 250, 235}, 0);
    // Labels, pictures and bars drawn into the box: labelN=ID,x0,y0,x1,y1,size, pictureN=PATH,x,y and
    // barN=x0,y0,x1,y1.
    for (int i = 1; i <= 9; ++i) {
      std::string v = s->GetString(("label" + std::to_string(i)).c_str(), "");
      char id[64];
      int x0, y0, x1, y1, size;
      if (!v.empty() && std::sscanf(v.c_str(), "%63[^,],%d,%d,%d,%d,%d", id, &x0, &y0, &x1, &y1, &size) == 6)
        f += Text(id, x0, y0, x1, y1, "Primary", size, {80, 50, 25}, {255, 250, 235}, 0);
      // Pictures of the archive, their keyed (fully transparent) pixels left out: pictureN=PATH,x,y.
      v = s->GetString(("picture" + std::to_string(i)).c_str(), "");
      char pic[160];
      if (!v.empty() && std::sscanf(v.c_str(), "%159[^,],%d,%d", pic, &x0, &y0) == 3)
        f += "drawtrans " + std::string(pic) + " " + std::to_string(x0) + " " + std::to_string(y0) + " 0 0 0\n";
      v = s->GetString(("bar" + std::to_string(i)).c_str(), "");
      if (!v.empty() && std::sscanf(v.c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1) == 4)
        f += Fill({92, 58, 30}, x0, y0, x1, y1) + Fill({170, 130, 80}, x0 + 1, y0 + 1, x1 - 1, y1 - 1);
    }
    AddText(out, path, f);
  }
  return true;
}

void Checkboxes(const CFenInfo& info, std::vector<CGeneratedFile>& out) {
  CFenInfoType* t = info.FindType("checkbox");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    const std::string path = s->GetString("path", "");
    for (int n = 1; n <= 4; ++n) {
      const Rgb rim = n == 3 ? Rgb{120, 118, 115} : n == 4 ? Rgb{150, 90, 30} : Rgb{92, 58, 30};
      std::string f = "FIM 1.0\nstartsize 28 28\nfill " + C(rim) + "\n";
      f += Fill(n == 3 ? Rgb{200, 198, 195} : Rgb{252, 244, 220}, 3, 3, 24, 24);
      if (n == 2) {
        // A tick from two strokes of small squares.
        for (int i = 0; i < 5; ++i) f += Fill({40, 120, 40}, 6 + i, 13 + i, 8 + i, 15 + i);
        for (int i = 0; i < 10; ++i) f += Fill({40, 120, 40}, 11 + i, 16 - i, 13 + i, 18 - i);
      }
      AddText(out, std::string(path) + "/f" + std::to_string(n) + ".fim", f);
    }
  }
}

void Knobs(const CFenInfo& info, std::vector<CGeneratedFile>& out) {
  CFenInfoType* t = info.FindType("knob");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    std::string f = "FIM 1.0\nstartsize 24 34\nfill 92 58 30\n";
    f += Fill({200, 150, 80}, 3, 3, 20, 30) + Fill({230, 190, 120}, 5, 5, 18, 12);
    f += Fill({120, 80, 40}, 10, 14, 13, 26) + Corners(24, 34);
    AddText(out, std::string(s->GetString("path", "")) + "/f1.fim", f);
    // Frame 2, the track: drawn under the knob at every move, so it carries the box's paper.
    const int w = s->GetInt("track", 276);
    std::string t = "FIM 1.0\nstartsize " + std::to_string(w) + " 34\nfill 246 232 200\n";
    t += Fill({92, 58, 30}, 12, 14, w - 13, 20) + Fill({170, 130, 80}, 13, 15, w - 14, 19);
    AddText(out, std::string(s->GetString("path", "")) + "/f2.fim", t);
  }
}

void Edits(const CFenInfo& info, std::vector<CGeneratedFile>& out) {
  CFenInfoType* t = info.FindType("edit");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    const int w = s->GetInt("w", 380), h = s->GetInt("h", 44);
    for (int n = 1; n <= 2; ++n) {
      std::string f = "FIM 1.0\nstartsize " + std::to_string(w) + " " + std::to_string(h) + "\n";
      f += "fill " + C(n == 2 ? Rgb{150, 90, 30} : Rgb{92, 58, 30}) + "\n";
      f += Fill(n == 2 ? Rgb{70, 50, 35} : Rgb{90, 70, 55}, 3, 3, w - 4, h - 4) + Corners(w, h);
      AddText(out, std::string(s->GetString("path", "")) + "/f" + std::to_string(n) + ".fim", f);
    }
  }
}

void Logos(const CFenInfo& info, std::vector<CGeneratedFile>& out) {
  CFenInfoType* t = info.FindType("logo");
  for (CFenInfoSection* s = t ? t->GetFirstInstance() : nullptr; s; s = s->GetNext()) {
    const int w = 620, h = 210;
    for (int n = 1; n <= 2; ++n) {
      // A hanging signboard: two chains, a dark rim, a warm board and the name in gold.
      std::string f = "FIM 1.0\nstartsize " + std::to_string(w) + " " + std::to_string(h) + "\nfill 255 0 255\n";
      f += Fill({70, 70, 76}, 96, 0, 103, 40) + Fill({70, 70, 76}, w - 104, 0, w - 97, 40);
      f += Fill({70, 42, 22}, 10, 36, w - 11, h - 11) + Fill({150, 96, 50}, 16, 42, w - 17, h - 17);
      f += Fill({170, 112, 62}, 16, 42, w - 17, 80) + Fill({132, 84, 44}, 16, h - 50, w - 17, h - 17);
      f += Fill({210, 170, 80}, 24, 50, w - 25, 52) + Fill({210, 170, 80}, 24, h - 27, w - 25, h - 25);
      f += Text(s->GetString("title", ""), 20, 52, w - 21, 140, "Title", 4200, {255, 214, 90}, {50, 26, 10}, 3);
      f += Text(n == 2 ? s->GetString("premium", "") : s->GetString("sub", ""), 20, 134, w - 21, h - 28, "Title",
                2000, {255, 240, 200}, {50, 26, 10}, 2);
      AddText(out, std::string(s->GetString("path", "")) + "/f" + std::to_string(n) + ".fim", f);
    }
  }
}

// The title's town map from a [title] section; bButtons reads the streets of the variant with the
// extra buttons (streetN_buttons) where they are given.
bool TitleMap(const CFenInfoSection& s, bool bButtons, towngen::Map& m, std::string& sError) {
  m.sName = "Title";
  m.sTheme = s.GetString("theme", "meadow");
  m.nSeed = static_cast<unsigned>(s.GetInt("seed", 7));
  m.nTrees = s.GetInt("trees", 20);
  std::stringstream av(s.GetString("avenues", "191"));
  for (std::string a; std::getline(av, a, ',');) m.avenues.push_back(std::atoi(a.c_str()));
  for (int i = 1; i <= 5; ++i) {
    std::string key = "street" + std::to_string(i);
    std::string v = bButtons ? s.GetString((key + "_buttons").c_str(), "") : "";
    if (v.empty()) v = s.GetString(key.c_str(), "");
    if (v.empty()) break;
    const size_t colon = v.find(':');
    const std::string mask = colon == std::string::npos ? "" : v.substr(colon + 1);
    if (mask.size() != static_cast<size_t>(towngen::kSlots)) {
      sError = "the title's " + key + " is \"y:\" and seven places";
      return false;
    }
    const int y = std::atoi(v.c_str());
    for (int k = 0; k < towngen::kSlots; ++k)
      if (mask[k] == 'x')
        m.lots.push_back({towngen::kSlotX0 + k * towngen::kSlotStep, y - towngen::kLotAbove,
                          static_cast<int>(m.streets.size())});
    m.streets.push_back(y);
  }
  if (m.streets.empty() || m.streets.back() != towngen::kDepotStreetY || m.lots.empty() || m.lots.size() > 24) {
    sError = "the title's map ends on the depot street and holds 1..24 lots";
    return false;
  }
  return true;
}

std::string TitleLotFile(const towngen::Map& m) {
  std::string s = "# The title town's lots, made by the content builder.\n[Plots]\nNumPlots=" +
                  std::to_string(m.lots.size()) + "\n";
  for (size_t i = 0; i < m.lots.size(); ++i) {
    const towngen::Lot& l = m.lots[i];
    s += "\n[Plot " + std::to_string(i + 1) + "]\nxMap=" + std::to_string(l.x) + "\nyMap=" + std::to_string(towngen::LotFileY(l)) + "\n";
    auto path = towngen::TruckPath(m, l);
    for (size_t k = 0; k < path.size() && k < 100; ++k)
      s += "xPath" + std::to_string(k + 1) + "=" + std::to_string(path[k].first) + "\nyPath" + std::to_string(k + 1) +
           "=" + std::to_string(path[k].second) + "\n";
  }
  return s + "\n[Sprites]\nNumSprites=0\n";
}

// The map picture with a wooden strip under the town for the buttons and the welcome line; at
// night the town is dimmed to a blue dusk.
bool TitlePicture(const towngen::Map& m, bool bNight, std::vector<BYTE>& png, std::string& sError) {
  std::vector<BYTE> town;
  if (!towngen::DrawTownPicture(m, town, sError)) return false;
  fenkit::CKitImage img;
  if (!img.Decode(town.data(), town.size(), fenkit::KIT_FORMAT_PNG)) {
    sError = "cannot read back the title's map picture";
    return false;
  }
  const int w = img.GetWidth(), h = img.GetHeight();
  std::vector<BYTE> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The kit keeps its rows bottom up.
      fenkit::KITRGB c = img.GetPixel(x, h - 1 - y);
      int r = c.r, g = c.g, b = c.b;
      if (bNight && y < 640) r = r * 45 / 100, g = g * 52 / 100, b = b * 75 / 100 + 18;
      if (y >= 640) {
        // Planks: a warm brown with a seam every 32 rows and a darker edge at the top.
        const int seam = (y - 640) % 32 == 0 || (x + (y - 640) / 32 * 170) % 256 == 0;
        const int grain = ((x * 7 + y * 13) % 23) / 6;
        r = 128 - grain * 4 - seam * 40, g = 84 - grain * 3 - seam * 30, b = 46 - grain * 2 - seam * 18;
        if (y < 646) r = 70, g = 42, b = 22;
      }
      BYTE* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<BYTE>(std::max(0, r));
      p[1] = static_cast<BYTE>(std::max(0, g));
      p[2] = static_cast<BYTE>(std::max(0, b));
    }
  if (!EncodeRgbPng(rgb.data(), w, h, png)) {
    sError = "cannot encode the title picture";
    return false;
  }
  return true;
}

// The house that rises out of the ground: a model painted large, standing on the raster's lower
// edge so that its centre (the hot spot) lies well above its door.
bool TitleHouse(int nModel, double dScale, std::vector<CGeneratedFile>& out, std::string& sError) {
  const int w = static_cast<int>(kHouseSceneWidth * dScale) + 8, h = 220;
  CHouseRaster r(w, h);
  CHouseView v;
  v.dScale = dScale;
  v.dOriginX = 4;
  v.dOriginY = h - 10 - kHouseGroundRow * dScale;
  PaintHouseModel(nModel, v, r);
  // Frames 1..3 by day, in the snow and at night, as the title's sceneries number them.
  for (townpaint::ELook e : {townpaint::kLookDay, townpaint::kLookSnow, townpaint::kLookNight}) {
    CHouseRaster looked = r;
    townpaint::ApplyLook(looked, e);
    if (!townpaint::AddPng(out, "title/images/house/f" + std::to_string(e + 1) + ".png", looked, sError)) return false;
  }
  return true;
}

// Soft white clouds of overlapping puffs, frames 1..3 from near (large) to far (small).
bool TitleClouds(std::vector<CGeneratedFile>& out, std::string& sError) {
  static const int kSize[3][2] = {{340, 150}, {280, 124}, {220, 100}};
  for (int f = 0; f < 3; ++f) {
    const int w = kSize[f][0], h = kSize[f][1];
    CHouseRaster r(w, h);
    townpaint::Random rnd(31u + static_cast<uint32_t>(f) * 17u);
    std::vector<std::array<double, 3>> puffs;
    for (int i = 0; i < 9; ++i) {
      const double rx = rnd.Range(h / 5, h * 2 / 5);
      puffs.push_back({rnd.Range(static_cast<int>(rx) + 4, w - static_cast<int>(rx) - 4) * 1.0,
                       rnd.Range(h * 2 / 5, h * 3 / 5) * 1.0, rx});
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double best = 0;
        for (const auto& p : puffs) {
          const double d = std::hypot(x - p[0], (y - p[1]) * 1.4) / p[2];
          best = std::max(best, 1.0 - d);
        }
        if (best <= 0) continue;
        const int a = std::min(150, static_cast<int>(best * 600));
        const int shade = static_cast<int>(236 + best * 18);
        townpaint::Plot(r, x, y, {shade, shade, std::min(255, shade + 4)}, a);
      }
    if (!townpaint::AddPng(out, "title/images/clouds/f" + std::to_string(f + 1) + ".png", r, sError)) return false;
  }
  return true;
}

bool Title(const CFenInfo& info, std::vector<CGeneratedFile>& out, std::string& sError) {
  CFenInfoSection* s = info.FindInstance("title", nullptr, nullptr, true);
  if (!s) return true;
  towngen::Map plain, withButtons;
  if (!TitleMap(*s, false, plain, sError) || !TitleMap(*s, true, withButtons, sError)) return false;
  CGeneratedFile pic{s->GetString("picture", "title/images/screens/f1.png"), {}};
  if (!TitlePicture(plain, false, pic.bytes, sError)) return false;
  out.push_back(std::move(pic));
  // The same town in the snow (frame 2) and at night (frame 3).
  const std::pair<const char*, const char*> kSceneries[] = {{"snowtheme", "winter"}, {"nighttheme", "night"}};
  for (int i = 0; i < 2; ++i) {
    towngen::Map m = plain;
    m.sTheme = s->GetString(kSceneries[i].first, kSceneries[i].second);
    CGeneratedFile f{"title/images/screens/f" + std::to_string(i + 2) + ".png", {}};
    if (!TitlePicture(m, i == 1, f.bytes, sError)) return false;
    out.push_back(std::move(f));
  }
  const int nModel = s->GetInt("house", 5);
  if (nModel < 1 || nModel > 44 || !TitleHouse(nModel, s->GetInt("housescale", 190) / 100.0, out, sError) ||
      !TitleClouds(out, sError))
    return false;
  AddText(out, "maps/plots/title.fif", TitleLotFile(plain));
  AddText(out, "maps/plots/titlewithbuttons.fif", TitleLotFile(withButtons));
  return true;
}

}  // namespace

bool BuildFrontend(const CFenInfo& gen, const std::string& sSourceDir, const CContentSettings&,
                   std::vector<CGeneratedFile>& out, std::string& sError) {
  CFenInfo info;
  if (!ReadGeneratorLayout(gen, sSourceDir, info, sError)) return false;
  if (!Title(info, out, sError) || !Buttons(info, out, sError) || !Boxes(info, out, sError)) return false;
  Checkboxes(info, out);
  Knobs(info, out);
  Edits(info, out);
  Logos(info, out);
  return true;
}
