// kind=scoresart (a .gen file in scores/): the scores screen, written below scores/images and
// scores/anis: background (1, the board with the table's column heads), headers (1..8, the map's
// name on a plate, image-meta scripts), buttons/<name> (frames 1 normal, 2 pressed, 3 disabled, 4
// hovered; the eight maps, menu and play), logo (0..3, a trophy that glints) and its animation.
//
// The board's column heads are texts of the language file, written over the board picture.
//
//   [generate]  (no settings)
#include <cctype>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

// Draws the scores screen's pictures in code and pairs them with small text scripts that lay
// language-file texts over the drawn plates. BuildScoresArt drives it all: the board, button,
// header and logo rasters go through AddPng, while the scripts and the logo animation are pushed
// straight into the output list. Scripts refer to plates by path text alone, so a plate's output
// name and the name in its scripts must change together. Output paths are relative to the scores
// folder, but the scripts spell that folder out.
const Colour kBoard = {150, 104, 62};
const Colour kParchment = {248, 240, 214};

// Both corners are inclusive, so a full-width fill of a 1024 pixel raster ends at 1023. A reversed
// range paints nothing.
void Fill(CHouseRaster& r, int x0, int y0, int x1, int y1, Colour c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Plot(r, x, y, c);
}

CHouseRaster Background() {
  CHouseRaster r(1024, 768);
  Fill(r, 0, 0, 1023, 767, {106, 176, 76});
  // Odd rows start 24 pixels in, which makes the chequerboard. On even rows the last square starts
  // at 1008 and runs to 1031, so Plot has to cope with x beyond 1023.
  for (int y = 0; y < 768; y += 24)
    for (int x = (y / 24) % 2 * 24; x < 1024; x += 48) Fill(r, x, y, x + 23, y + 23, {98, 166, 70});
  townpaint::Plate(r, 20, 20, 1003, 747, kBoard);
  // The map list on the left and the table on the right.
  townpaint::Plate(r, 40, 180, 192, 650, Mix(kBoard, Colour{0, 0, 0}, 0.2));
  Fill(r, 272, 180, 920, 680, kParchment);
  for (int x : {272, 920}) Fill(r, x, 180, x, 680, kOutline);
  for (int y : {180, 680}) Fill(r, 272, y, 920, y, kOutline);
  // Column rules and line stripes: place, name, crew, materials, time.
  for (int line = 0; line <= 20; ++line) {
    const int y = 187 + 21 * line + 40;
    if (line % 2) Fill(r, 274, y, 918, y + 19, Mix(kParchment, Colour{0, 0, 0}, 0.05));
  }
  // The column heads in BuildScoresArt are placed by hand around these x positions; move both
  // together.
  for (int x : {332, 657, 718, 815}) Fill(r, x, 186, x, 674, Mix(kParchment, Colour{0, 0, 0}, 0.3));
  Fill(r, 274, 206, 918, 207, Mix(kParchment, Colour{0, 0, 0}, 0.4));
  return r;
}

CHouseRaster Logo(int nFrame) {
  CHouseRaster r(140, 110);
  Disc(r, 70, 44, 40, 32, kGold);
  Fill(r, 62, 74, 78, 90, Mix(kGold, Colour{0, 0, 0}, 0.2));
  townpaint::Plate(r, 40, 90, 100, 104, {104, 68, 38});
  Disc(r, 24, 40, 12, 14, kGold);
  Disc(r, 116, 40, 12, 14, kGold);
  StarShape(r, 70, 42, 18, 8, kRed);
  // The glint steps right by 20 pixels a frame, to x 60, 80 and 100, and frame 0 has none. It is
  // painted last so that it lies over the cup.
  if (nFrame > 0) StarShape(r, 40 + 20 * nFrame, 24, 8, 2, kWhite, 4);
  return r;
}

// The text box leaves 4 pixels at the sides and 2 above and below: a 150 by 44 plate gives 4 2 145
// 41. So w and h must be the size of the plate picture.
std::string PlateScript(const std::string& sPlate, const std::string& sKey, int w, int h, int nSize) {
  return "FIM 1.0\nstartimage " + sPlate + "\ntext " + sKey + " 4 2 " + std::to_string(w - 5) + " " +
         std::to_string(h - 3) + " Primary " + std::to_string(nSize) + " " + std::to_string(nSize) +
         " 255 250 236 255 1 1 0 0 0 120\n";
}

// The cast to unsigned char is needed because toupper is undefined for negative char values.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

bool BuildScoresArt(const CFenInfo&, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& out,
                    std::string& sError) {
  bool ok = AddPng(out, "plates/board.png", Background(), sError, false);
  std::string board = "FIM 1.0\nstartimage scores/plates/board.png\n";
  const struct {
    const char* pszKey;
    int x0, x1;
  } heads[] = {{"SCORES_HEAD_PLACE", 280, 330}, {"SCORES_HEAD_NAME", 338, 653}, {"SCORES_HEAD_CREW", 640, 730},
               {"SCORES_HEAD_MATERIALS", 722, 812}, {"SCORES_HEAD_TIME", 818, 912}};
  for (const auto& h : heads)
    board += std::string("text ") + h.pszKey + " " + std::to_string(h.x0) + " 156 " + std::to_string(h.x1) +
             " 178 Primary 900 900 255 244 214 255 1 1 0 0 0 140\n";
  out.push_back({"images/background/background1.fim", std::vector<BYTE>(board.begin(), board.end())});
  const Colour looks[] = {{70, 110, 150}, {50, 84, 120}, {130, 130, 124}, {96, 140, 186}};
  for (int f = 1; f <= 4; ++f) {
    CHouseRaster plate(150, 44);
    townpaint::Plate(plate, 0, 0, 149, 43, looks[f - 1]);
    ok = ok && AddPng(out, "plates/button" + std::to_string(f) + ".png", plate, sError);
  }
  CHouseRaster header(420, 56);
  townpaint::Plate(header, 0, 0, 419, 55, {196, 60, 48});
  // The short circuit skips further drawing after a failure, so sError keeps the first message.
  ok = ok && AddPng(out, "plates/header.png", header, sError);
  // The order is the map number: derby is second, so its buttons use SCORES_MAP_2, as header2
  // does.
  static const char* const kMaps[] = {"norwich", "derby", "lancaster", "dover", "york", "bath", "chester", "london"};
  auto text = [&](const std::string& path, const std::string& body) {
    out.push_back({path, std::vector<BYTE>(body.begin(), body.end())});
  };
  for (int m = 1; m <= 8; ++m) {
    const std::string key = "SCORES_MAP_" + std::to_string(m);
    text("images/headers/header" + std::to_string(m) + ".fim", PlateScript("scores/plates/header.png", key, 420, 56, 1800));
    const std::string name = kMaps[m - 1];
    for (int f = 1; f <= 4; ++f)
      text("images/buttons/" + name + "/" + name + std::to_string(f) + ".fim",
           PlateScript("scores/plates/button" + std::to_string(f) + ".png", key, 150, 44, 1100));
  }
  for (const char* name : {"menu", "play"})
    for (int f = 1; f <= 4; ++f)
      text(std::string("images/buttons/") + name + "/" + name + std::to_string(f) + ".fim",
           PlateScript("scores/plates/button" + std::to_string(f) + ".png", "SCORES_BUTTON_" + Upper(name), 150, 44,
                       1250));
  for (int f = 0; f < 4; ++f) ok = ok && AddPng(out, "images/logo/logo" + std::to_string(f) + ".png", Logo(f), sError);
  // Scripts and animation are added even when a picture failed, so only the return value tells
  // whether the list is complete.
  out.push_back({"anis/logo.ani", CycleAnimation("SCORES_LOGO", 180, false)});
  return ok;
}
