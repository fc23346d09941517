// kind=signart (a .gen file in game/): the pictures of the top bar and of the level signs, written
// below game/images and game/plates:
//   topbar/main (0 the empty strip, 1 the copy the labels are painted into), topbar/icons (2..4
//   smileys happy, neutral, unhappy; 5 open and 6 ticked check box; 7 the clock), bar/opp/meter
//   (1 the deadline frame, 2 the bar, 3 the expert notch, 4 and 5 the warning and critical bars).
//   signs/mayormessage (1 the board, 12 the end-of-campaign board, 99 the face the sign is
//   composed on), signs/headers (image-meta scripts: a plate with the header's text), the sign
//   buttons (scripts: frames 1 normal, 2 pressed, 3 disabled, 4 hovered), signs/ratings (1 the
//   rating panel; stars 0..4 lit), signs/ends (1 the trophy, 2 the golden one), signs/perfect.
//   signs/goals/track2|5|7 (the intro sign's picture of each level, frame = level),
//   signs/gifts (the gift sign's picture of each city, frame = city 1..30),
//   working (1 the box of the score posts; animation 1..5 its wheel),
//   particles/confetti/<colour>, particles/money/flip1..3, particles/stars/bigstar01..02,
//   particles/balloon (a balloon whose string swings over four frames).
//
//   [generate]  seed
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

const Colour kWood = {150, 104, 62};
const Colour kWoodDark = {104, 68, 38};
const Colour kPaper = {248, 240, 214};
const Colour kInk = {48, 26, 10};
const Colour kWell = {40, 30, 22};

void Fill(CHouseRaster& r, int x0, int y0, int x1, int y1, Colour c, int a = 255) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (Inside(r, x, y)) {
        uint8_t* p = r.At(x, y);
        p[0] = static_cast<uint8_t>(c.r), p[1] = static_cast<uint8_t>(c.g), p[2] = static_cast<uint8_t>(c.b);
        p[3] = static_cast<uint8_t>(a);
      }
}

// Planks across the rectangle, a darker seam every nPlank rows and a little grain.
void Planks(CHouseRaster& r, int x0, int y0, int x1, int y1, Colour c, int nPlank) {
  for (int y = y0; y <= y1; ++y) {
    const int row = (y - y0) / nPlank;
    const Colour base = row % 2 ? Mix(c, Colour{0, 0, 0}, 0.08) : c;
    for (int x = x0; x <= x1; ++x) {
      const bool grain = (x * 7 + row * 13) % 29 == 0;
      Fill(r, x, y, x, y, (y - y0) % nPlank == 0 ? Mix(c, Colour{0, 0, 0}, 0.35) : grain ? Mix(base, Colour{0, 0, 0}, 0.12) : base);
    }
  }
}

void Frame(CHouseRaster& r, int x0, int y0, int x1, int y1, Colour c) {
  Fill(r, x0, y0, x1, y0, c);
  Fill(r, x0, y1, x1, y1, c);
  Fill(r, x0, y0, x0, y1, c);
  Fill(r, x1, y0, x1, y1, c);
}

// Wells light above for the dark labels and dark below for the pale numbers and the goal line.
CHouseRaster TopBarStrip() {
  CHouseRaster r(1024, 34);
  const Colour oak = {206, 166, 112};
  Planks(r, 0, 0, 1023, 33, oak, 11);
  Fill(r, 0, 32, 1023, 33, kOutline);
  const int wells[][2] = {{8, 152}, {158, 276}, {280, 372}, {378, 1016}};
  for (auto& w : wells) {
    Fill(r, w[0], 2, w[1], 15, {240, 226, 190});
    Fill(r, w[0], 16, w[1], 30, {86, 58, 36});
    Frame(r, w[0], 2, w[1], 30, kOutline);
    Fill(r, w[0] + 1, 3, w[1] - 1, 3, {252, 246, 228});
  }
  return r;
}

CHouseRaster Smiley(int nFrame) {
  CHouseRaster r(22, 22);
  const Colour face = nFrame == 2 ? Colour{250, 210, 60} : nFrame == 3 ? Colour{236, 206, 120} : Colour{220, 120, 90};
  Disc(r, 11, 11, 10, 10, face);
  Disc(r, 7.5, 8.5, 1.4, 1.8, kOutline, 255, false);
  Disc(r, 14.5, 8.5, 1.4, 1.8, kOutline, 255, false);
  for (int i = 0; i <= 8; ++i) {
    const double t = (i - 4) / 4.0;
    const double bend = nFrame == 2 ? 2.5 * (1 - t * t) : nFrame == 4 ? -2.5 * (1 - t * t) : 0;
    Fill(r, 7 + i, static_cast<int>(14 + bend), 7 + i, static_cast<int>(14 + bend), kOutline);
  }
  return r;
}

CHouseRaster CheckBox(bool bTicked) {
  CHouseRaster r(16, 16);
  Fill(r, 1, 1, 14, 14, kPaper);
  Frame(r, 1, 1, 14, 14, kOutline);
  if (bTicked) {
    Segment(r, 3, 8, 6, 12, {40, 150, 50}, 2);
    Segment(r, 6, 12, 13, 2, {40, 150, 50}, 2);
  }
  return r;
}

CHouseRaster Clock() {
  CHouseRaster r(22, 22);
  Disc(r, 11, 11, 10, 10, kPaper);
  Segment(r, 11, 11, 11, 4, kInk, 1.5);
  Segment(r, 11, 11, 16, 12, kInk, 1.5);
  return r;
}

CHouseRaster Meter(int nFrame) {
  if (nFrame == 1) {
    CHouseRaster r(140, 20);
    Fill(r, 0, 0, 139, 19, kWoodDark);
    Frame(r, 0, 0, 139, 19, kOutline);
    Fill(r, 12, 5, 127, 14, kWell);
    Frame(r, 11, 4, 128, 15, kOutline);
    return r;
  }
  if (nFrame == 3) {
    CHouseRaster r(4, 18);
    Fill(r, 0, 0, 3, 17, {250, 250, 246});
    Frame(r, 0, 0, 3, 17, kOutline);
    return r;
  }
  const Colour c = nFrame == 5 ? Colour{214, 58, 44} : nFrame == 4 ? Colour{240, 190, 40} : Colour{82, 180, 70};
  CHouseRaster r(114, 8);
  Fill(r, 0, 0, 113, 7, c);
  Fill(r, 0, 0, 113, 1, Mix(c, Colour{255, 255, 255}, 0.35));
  Fill(r, 0, 6, 113, 7, Mix(c, Colour{0, 0, 0}, 0.25));
  return r;
}

// The hanging board the mayor's messages are written on.
CHouseRaster SignBoard(bool bCampaign) {
  CHouseRaster r(670, 500);
  const Colour wood = bCampaign ? Colour{128, 84, 150} : kWood;
  // Ropes from the top edge.
  Fill(r, 150, 0, 155, 40, {196, 170, 120});
  Fill(r, 515, 0, 520, 40, {196, 170, 120});
  Planks(r, 10, 36, 659, 489, wood, 22);
  Frame(r, 10, 36, 659, 489, kOutline);
  Frame(r, 11, 37, 658, 488, Mix(wood, Colour{255, 255, 255}, 0.2));
  // The paper the text and the picture sit on, the mayor stands right of it.
  Fill(r, 80, 110, 465, 470, kPaper);
  Frame(r, 80, 110, 465, 470, Mix(kPaper, Colour{0, 0, 0}, 0.5));
  for (int y = 140; y < 330; y += 24) Fill(r, 100, y + 20, 420, y + 20, Mix(kPaper, Colour{0, 0, 0}, 0.08));
  // Nails in the corners.
  for (int x : {30, 640})
    for (int y : {56, 470}) Disc(r, x, y, 4, 4, {190, 190, 196});
  if (bCampaign)
    for (int i = 0; i < 6; ++i) StarShape(r, 520 + (i % 3) * 45, 420 + (i / 3) * 35, 12, 5, kGold);
  return r;
}

CHouseRaster Plate(int w, int h, Colour c) {
  CHouseRaster r(w, h);
  townpaint::Plate(r, 0, 0, w - 1, h - 1, c);
  return r;
}

// The stars of the rating row: four stars, n of them lit.
CHouseRaster RatingStars(int nLit) {
  CHouseRaster r(240, 60);
  for (int i = 0; i < 4; ++i)
    StarShape(r, 30 + i * 60, 30, 26, 11, i < nLit ? kGold : Colour{150, 144, 132});
  return r;
}

CHouseRaster RatingPanel() {
  CHouseRaster r(300, 80);
  Fill(r, 0, 0, 299, 79, Mix(kPaper, Colour{0, 0, 0}, 0.1));
  Frame(r, 0, 0, 299, 79, Mix(kPaper, Colour{0, 0, 0}, 0.5));
  return r;
}

CHouseRaster Trophy(bool bGold) {
  CHouseRaster r(180, 90);
  const Colour c = bGold ? kGold : Colour{196, 196, 204};
  Disc(r, 90, 30, 34, 26, c);
  Fill(r, 84, 52, 96, 70, Mix(c, Colour{0, 0, 0}, 0.15));
  Fill(r, 66, 70, 114, 84, Mix(c, Colour{0, 0, 0}, 0.3));
  Frame(r, 66, 70, 114, 84, kOutline);
  Disc(r, 52, 26, 10, 12, c);
  Disc(r, 128, 26, 10, 12, c);
  if (bGold) {
    StarShape(r, 24, 40, 14, 6, kGold);
    StarShape(r, 156, 40, 14, 6, kGold);
  }
  return r;
}

CHouseRaster Rosette() {
  CHouseRaster r(96, 110);
  Segment(r, 40, 60, 26, 106, kRed, 8);
  Segment(r, 56, 60, 70, 106, kRed, 8);
  StarShape(r, 48, 44, 44, 32, kGold, 16);
  Disc(r, 48, 44, 26, 26, {250, 226, 120});
  StarShape(r, 48, 44, 16, 7, kRed);
  return r;
}

// The intro sign's picture of a level: a little street of its town, more houses as the track
// goes on, with a flag on the first one.
CHouseRaster GoalPicture(int nTrack, int nLevel) {
  CHouseRaster r(240, 90);
  Random rnd(static_cast<uint32_t>(nTrack * 100 + nLevel));
  for (int y = 0; y < 90; ++y) Fill(r, 0, y, 239, y, Mix(Colour{150, 200, 240}, Colour{220, 236, 248}, y / 90.0));
  Fill(r, 0, 62, 239, 89, {106, 176, 76});
  Fill(r, 0, 74, 239, 79, {120, 120, 124});
  const int houses = 1 + std::min(5, (nLevel + 4) / 5 + (nTrack == 7 ? 1 : 0));
  for (int i = 0; i < houses; ++i) {
    const int x = 14 + i * 36 + rnd.Range(0, 6), w = 26;
    const Colour wall = {rnd.Range(180, 250), rnd.Range(150, 230), rnd.Range(120, 200)};
    const Colour roof = {rnd.Range(120, 200), rnd.Range(40, 90), rnd.Range(30, 70)};
    Fill(r, x, 44, x + w, 70, wall);
    Frame(r, x, 44, x + w, 70, kOutline);
    for (int k = 0; k <= 12; ++k) Fill(r, x + 13 - k - 1, 32 + k, x + 13 + k + 1, 32 + k, roof);
    Fill(r, x + 10, 58, x + 16, 70, {124, 78, 44});
    Fill(r, x + 4, 50, x + 8, 54, {168, 214, 240});
    if (i == 0) {
      Fill(r, x + 13, 14, x + 13, 32, kOutline);
      Fill(r, x + 14, 14, x + 24, 20, kRed);
    }
  }
  Frame(r, 0, 0, 239, 89, kOutline);
  return r;
}

// The gift sign's picture of a city: a wrapped present on the village green, its paper and ribbon
// chosen by the city so each gift looks its own.
CHouseRaster GiftPicture(int nCity) {
  CHouseRaster r(240, 90);
  Random rnd(static_cast<uint32_t>(5000 + nCity));
  for (int y = 0; y < 90; ++y) Fill(r, 0, y, 239, y, Mix(Colour{150, 200, 240}, Colour{220, 236, 248}, y / 90.0));
  Fill(r, 0, 66, 239, 89, {106, 176, 76});
  const Colour paper = {rnd.Range(90, 240), rnd.Range(60, 200), rnd.Range(60, 220)};
  const Colour ribbon = (nCity % 2) ? kGold : kRed;
  const int w = 56 + (nCity % 3) * 10, h = 40 + (nCity % 4) * 4;
  const int x0 = 120 - w / 2, x1 = 120 + w / 2, y1 = 76, y0 = y1 - h;
  Fill(r, x0, y0, x1, y1, paper);
  for (int x = x0 + 6; x < x1 - 2; x += 12) Fill(r, x, y0 + 2, x + 2, y1 - 2, Mix(paper, Colour{255, 255, 255}, 0.35));
  Fill(r, x0 - 4, y0 - 8, x1 + 4, y0, Mix(paper, Colour{0, 0, 0}, 0.12));
  Frame(r, x0 - 4, y0 - 8, x1 + 4, y0, kOutline);
  Frame(r, x0, y0, x1, y1, kOutline);
  Fill(r, 116, y0 - 8, 124, y1 - 1, ribbon);
  Disc(r, 108, y0 - 14, 11, 7, ribbon);
  Disc(r, 132, y0 - 14, 11, 7, ribbon);
  Disc(r, 120, y0 - 12, 5, 5, Mix(ribbon, Colour{0, 0, 0}, 0.2));
  Frame(r, 0, 0, 239, 89, kOutline);
  return r;
}

// The working box of the score posts and the turning wheel on it.
CHouseRaster WorkingBox() {
  CHouseRaster r(600, 300);
  townpaint::Plate(r, 0, 0, 599, 299, {150, 104, 62});
  Fill(r, 24, 24, 575, 275, kPaper);
  Frame(r, 24, 24, 575, 275, kOutline);
  return r;
}

CHouseRaster WorkingWheel(int nFrame) {
  CHouseRaster r(48, 48);
  for (int i = 0; i < 8; ++i) {
    const double a = (i + nFrame) * M_PI / 4;
    const int shade = 60 + 24 * i;
    Disc(r, 24 + 16 * std::cos(a), 24 + 16 * std::sin(a), 4.5, 4.5, {shade, shade / 2 + 40, 30});
  }
  return r;
}

// A confetti piece turning over as it falls: four widths of the same paper strip.
CHouseRaster Confetti(Colour c, int nFrame) {
  CHouseRaster r(12, 12);
  static const int kHalf[] = {5, 3, 1, 3};
  const int h = kHalf[nFrame % 4];
  Fill(r, 6 - h, 3, 5 + h, 8, nFrame == 2 ? Mix(c, Colour{0, 0, 0}, 0.3) : c);
  return r;
}

CHouseRaster BankNote(int nKind, int nFrame) {
  CHouseRaster r(30, 18);
  static const int kHalf[] = {14, 9, 3, 9};
  const int h = kHalf[nFrame % 4];
  const Colour c = nKind == 1 ? Colour{120, 186, 110} : nKind == 2 ? Colour{110, 160, 200} : Colour{206, 176, 96};
  Fill(r, 15 - h, 2, 14 + h, 15, c);
  Frame(r, 15 - h, 2, 14 + h, 15, Mix(c, Colour{0, 0, 0}, 0.4));
  if (h > 4) Disc(r, 15, 8.5, 3, 3, Mix(c, Colour{0, 0, 0}, 0.25), 255, false);
  return r;
}

CHouseRaster BigStar(int nKind, int nFrame) {
  CHouseRaster r(48, 48);
  const Colour c = nKind == 1 ? kGold : Colour{250, 250, 236};
  StarShape(r, 24, 24, 20 - nFrame, 8, c, 5, 255, nFrame * 0.25);
  return r;
}

// A party balloon on its string, the string swinging a little from frame to frame.
CHouseRaster Balloon(int nFrame) {
  CHouseRaster r(28, 48);
  static const double kSwing[] = {0, 2, 0, -2};
  const double sway = kSwing[nFrame % 4];
  Segment(r, 14, 30, 14 + sway, 46, kOutline, 1.0);
  Disc(r, 14, 15, 11, 13.5, {226, 58, 70});
  Disc(r, 10, 9, 2.5, 3.5, {255, 214, 214}, 255, false);
  Segment(r, 12.5, 29, 15.5, 29, {170, 36, 46}, 2.0);
  return r;
}

// An image-meta script: the plate picture with a text of the language file over it.
std::string PlateScript(const std::string& sPlate, const std::string& sKey, int w, int h, int nSize, Colour ink) {
  return "FIM 1.0\nstartimage " + sPlate + "\ntext " + sKey + " 4 2 " + std::to_string(w - 5) + " " +
         std::to_string(h - 3) + " Primary " + std::to_string(nSize) + " " + std::to_string(nSize) + " " +
         std::to_string(ink.r) + " " + std::to_string(ink.g) + " " + std::to_string(ink.b) +
         " 255 1 1 0 0 0 120\n";
}

void AddText(std::vector<CGeneratedFile>& files, const std::string& sPath, const std::string& sText) {
  files.push_back({sPath, std::vector<BYTE>(sText.begin(), sText.end())});
}

}  // namespace

bool BuildSignArt(const CFenInfo&, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& out,
                  std::string& sError) {
  bool ok = true;
  auto png = [&](const std::string& sPath, const CHouseRaster& r) { ok = ok && AddPng(out, sPath, r, sError); };
  const CHouseRaster strip = TopBarStrip();
  png("images/topbar/main/main0.png", strip);
  png("images/topbar/main/main1.png", strip);
  for (int f = 2; f <= 4; ++f) png("images/topbar/icons/icon" + std::to_string(f) + ".png", Smiley(f));
  png("images/topbar/icons/icon5.png", CheckBox(false));
  png("images/topbar/icons/icon6.png", CheckBox(true));
  png("images/topbar/icons/icon7.png", Clock());
  for (int f = 1; f <= 5; ++f) png("images/bar/opp/meter/meter" + std::to_string(f) + ".png", Meter(f));

  const CHouseRaster board = SignBoard(false);
  png("images/signs/mayormessage/message1.png", board);
  png("images/signs/mayormessage/message12.png", SignBoard(true));
  png("images/signs/mayormessage/message99.png", board);
  png("plates/signheader.png", Plate(360, 60, {196, 60, 48}));
  for (int k : {1, 2, 3, 4, 5, 6, 7, 11}) {
    const std::string n = std::to_string(k);
    AddText(out, "images/signs/headers/header" + n + ".fim",
            PlateScript("game/plates/signheader.png", "SIGN_HEADER_" + n, 360, 60, 1900, {255, 244, 214}));
  }
  // Button plates: normal, pressed, disabled, hovered.
  const Colour looks[] = {{70, 130, 70}, {50, 100, 52}, {130, 130, 124}, {96, 164, 90}};
  for (int f = 1; f <= 4; ++f)
    png("plates/signbutton" + std::to_string(f) + ".png", Plate(150, 44, looks[f - 1]));
  for (const char* name : {"continue", "quit", "replay", "passport", "shire", "mainmenu"}) {
    std::string key = std::string("SIGN_BUTTON_") + name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (int f = 1; f <= 4; ++f)
      AddText(out, std::string("images/buttons/") + name + "/" + name + std::to_string(f) + ".fim",
              PlateScript("game/plates/signbutton" + std::to_string(f) + ".png", key, 150, 44, 1250,
                          {255, 250, 236}));
  }
  const int tracks[][2] = {{2, 45}, {5, 8}, {7, 10}};
  for (auto& t : tracks)
    for (int l = 1; l <= t[1]; ++l) {
      char path[64];
      std::snprintf(path, sizeof path, "images/signs/goals/track%i/goal%02i.png", t[0], l);
      png(path, GoalPicture(t[0], l));
    }
  for (int c = 1; c <= 30; ++c) {
    char path[48];
    std::snprintf(path, sizeof path, "images/signs/gifts/gift%02i.png", c);
    png(path, GiftPicture(c));
  }
  png("images/signs/ratings/rating1.png", RatingPanel());
  png("images/working/working1.png", WorkingBox());
  for (int f = 1; f <= 5; ++f) png("images/working/animation/wheel" + std::to_string(f) + ".png", WorkingWheel(f));
  for (int n = 0; n <= 4; ++n) png("images/signs/ratings/stars/stars" + std::to_string(n) + ".png", RatingStars(n));
  png("images/signs/ends/end1.png", Trophy(false));
  png("images/signs/ends/end2.png", Trophy(true));
  png("images/signs/perfect/perfect1.png", Rosette());

  const struct {
    const char* pszName;
    Colour c;
  } confetti[] = {{"red", {220, 50, 50}},     {"green", {60, 170, 70}},   {"blue", {60, 100, 220}},
                  {"yellow", {250, 214, 50}}, {"orange", {246, 140, 40}}, {"white", {250, 250, 250}},
                  {"black", {30, 30, 34}}};
  for (auto& c : confetti)
    for (int f = 0; f < 4; ++f)
      png(std::string("images/particles/confetti/") + c.pszName + "/piece" + std::to_string(f) + ".png",
          Confetti(c.c, f));
  for (int k = 1; k <= 3; ++k)
    for (int f = 0; f < 4; ++f)
      png("images/particles/money/flip" + std::to_string(k) + "/note" + std::to_string(f) + ".png", BankNote(k, f));
  for (int k = 1; k <= 2; ++k)
    for (int f = 0; f < 8; ++f)
      png("images/particles/stars/bigstar0" + std::to_string(k) + "/star" + std::to_string(f) + ".png",
          BigStar(k, f));
  for (int f = 0; f < 4; ++f) png("images/particles/balloon/balloon" + std::to_string(f) + ".png", Balloon(f));
  return ok;
}
