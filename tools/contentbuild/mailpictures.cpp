// kind=mailpictures (a .gen file): the pictures of the mail dialog and of the weather, written below
// game/images:
//   houses/icons/<kind>/zoom: frames 1..30, the sealed envelope growing from a lot's icon to the
//     size of the letter; houses/icons/<kind>/cover: frames 0 and 1, the opened letter on which
//     the game writes the text (frame 1 is redrawn from frame 0 each time). The kinds are chance
//     (gold, a question mark), communitychest (green, a chest) and royaltycheck (a bank check).
//   specialfx/rain: frame 0, one falling drop; specialfx/snowflakes: frame 0, one flake.
//
//   [generate]  (no settings)
#include <cmath>
#include <functional>

#include "tools/contentbuild/contentbuild.h"
#include "tools/contentbuild/townpaint.h"

using namespace townpaint;

namespace {

constexpr int kCoverW = 564;
constexpr int kCoverH = 240;
constexpr int kZoomFrames = 30;

const Colour kPaper = {250, 244, 226};
const Colour kCheckPaper = {226, 242, 222};
const Colour kEnvelope = {236, 222, 190};

struct MailKind {
  const char* pszFolder;
  Colour accent;
  Colour paper;
  // The emblem at (cx, cy) in a badge of radius r.
  std::function<void(CHouseRaster&, double cx, double cy, double r)> emblem;
};

void QuestionMark(CHouseRaster& r, double cx, double cy, double s) {
  const double w = std::max(2.0, s * 0.22);
  for (int i = 0; i <= 24; ++i) {
    double a0 = M_PI * (1.1 - 1.35 * i / 24.0), a1 = M_PI * (1.1 - 1.35 * (i + 1) / 24.0);
    Segment(r, cx + s * 0.38 * std::cos(a0), cy - s * 0.3 - s * 0.32 * std::sin(a0), cx + s * 0.38 * std::cos(a1),
            cy - s * 0.3 - s * 0.32 * std::sin(a1), kOutline, w);
  }
  Segment(r, cx, cy - s * 0.05, cx, cy + s * 0.25, kOutline, w);
  Disc(r, cx + w / 2, cy + s * 0.52, w * 0.8, w * 0.8, kOutline, 255, false);
}

void Chest(CHouseRaster& r, double cx, double cy, double s) {
  const int x0 = static_cast<int>(cx - s * 0.6), x1 = static_cast<int>(cx + s * 0.6);
  const int y0 = static_cast<int>(cy - s * 0.35), y1 = static_cast<int>(cy + s * 0.45);
  Plate(r, x0, y0, x1, y1, kTrunk);
  Plate(r, x0, y0, x1, static_cast<int>(cy - s * 0.05), Light(kTrunk));
  Plate(r, static_cast<int>(cx - s * 0.12), static_cast<int>(cy - s * 0.15), static_cast<int>(cx + s * 0.12),
        static_cast<int>(cy + s * 0.12), kGold);
}

void Dollar(CHouseRaster& r, double cx, double cy, double s) {
  const double w = std::max(2.0, s * 0.2);
  Segment(r, cx + s * 0.3, cy - s * 0.35, cx - s * 0.3, cy - s * 0.35, kOutline, w);
  Segment(r, cx - s * 0.3, cy - s * 0.35, cx - s * 0.3, cy, kOutline, w);
  Segment(r, cx - s * 0.3, cy, cx + s * 0.3, cy, kOutline, w);
  Segment(r, cx + s * 0.3, cy, cx + s * 0.3, cy + s * 0.35, kOutline, w);
  Segment(r, cx + s * 0.3, cy + s * 0.35, cx - s * 0.3, cy + s * 0.35, kOutline, w);
  Segment(r, cx, cy - s * 0.55, cx, cy + s * 0.55, kOutline, w * 0.7);
}

const MailKind kKinds[] = {
    {"chance", {236, 170, 60}, kPaper, QuestionMark},
    {"communitychest", {90, 170, 80}, kPaper, Chest},
    {"royaltycheck", {60, 140, 100}, kCheckPaper, Dollar},
};

void Badge(CHouseRaster& r, const MailKind& k, double cx, double cy, double rad) {
  Disc(r, cx, cy, rad, rad, k.accent);
  k.emblem(r, cx, cy, rad * 0.9);
}

// The opened letter: paper with a border in the kind's colour and its badge in the top right
// corner, leaving the text rectangle (31, 33)-(532, 198) clear.
CHouseRaster Cover(const MailKind& k) {
  CHouseRaster r(kCoverW, kCoverH);
  Plate(r, 0, 0, kCoverW - 1, kCoverH - 1, k.paper);
  for (int y = 6; y < kCoverH - 6; ++y)
    for (int x = 6; x < kCoverW - 6; ++x)
      if (x < 10 || x >= kCoverW - 10 || y < 10 || y >= kCoverH - 10) Plot(r, x, y, k.accent);
  Badge(r, k, kCoverW - 34, 30, 16);
  if (std::string(k.pszFolder) == "royaltycheck") {
    // The check's signature line and amount box.
    Segment(r, 380, 214, 520, 214, kOutline, 2);
    Plate(r, 40, 204, 200, 226, Light(k.paper));
  }
  return r;
}

// The sealed envelope at a scale of the letter's size.
CHouseRaster Envelope(const MailKind& k, double scale) {
  const int w = std::max(12, static_cast<int>(std::lround(kCoverW * scale)));
  const int h = std::max(6, static_cast<int>(std::lround(kCoverH * scale)));
  CHouseRaster r(w, h);
  Plate(r, 0, 0, w - 1, h - 1, kEnvelope);
  const double lw = std::max(1.0, 3 * scale);
  Segment(r, 0, 0, w / 2.0, h * 0.55, Dark(kEnvelope), lw);
  Segment(r, w - 1, 0, w / 2.0, h * 0.55, Dark(kEnvelope), lw);
  Segment(r, 0, h - 1, w * 0.4, h * 0.45, Dark(kEnvelope), lw);
  Segment(r, w - 1, h - 1, w * 0.6, h * 0.45, Dark(kEnvelope), lw);
  const double rad = std::max(4.0, std::min(w, h) * 0.2);
  Badge(r, k, w / 2.0, h * 0.55, rad);
  return r;
}

std::string Frame(const std::string& sDir, const std::string& sName, int n) {
  return sDir + "/" + sName + std::to_string(n) + ".png";
}

bool MailPictures(std::vector<CGeneratedFile>& files, std::string& sError) {
  for (const MailKind& k : kKinds) {
    const std::string sDir = std::string("game/images/houses/icons/") + k.pszFolder;
    for (int i = 1; i <= kZoomFrames; ++i) {
      // The first frame is about the size of a lot's icon.
      const double scale = 0.08 + 0.92 * (i - 1) / (kZoomFrames - 1);
      if (!AddPng(files, Frame(sDir + "/zoom", "zoom", i), Envelope(k, scale), sError)) return false;
    }
    const CHouseRaster cover = Cover(k);
    if (!AddPng(files, Frame(sDir + "/cover", "cover", 0), cover, sError) ||
        !AddPng(files, Frame(sDir + "/cover", "cover", 1), cover, sError))
      return false;
  }
  return true;
}

bool WeatherPictures(std::vector<CGeneratedFile>& files, std::string& sError) {
  // A drop is a short streak leaning the way the drops drift, bright at its head.
  CHouseRaster drop(5, 16);
  for (int y = 0; y < 16; ++y) {
    const int x = 1 + y * 2 / 15;
    Plot(drop, x, y, {205, 225, 255}, 60 + y * 12);
    Plot(drop, x + 1, y, {170, 200, 245}, 30 + y * 8);
  }
  CHouseRaster flake(9, 9);
  for (int i = 0; i < 3; ++i) {
    const double a = i * M_PI / 3;
    Segment(flake, 4 - 3.5 * std::cos(a), 4 - 3.5 * std::sin(a), 4 + 3.5 * std::cos(a), 4 + 3.5 * std::sin(a),
            {250, 252, 255}, 1.0, 230);
  }
  Disc(flake, 4.5, 4.5, 1.6, 1.6, {255, 255, 255}, 255, false);
  return AddPng(files, "game/images/specialfx/rain/rain0.png", drop, sError) &&
         AddPng(files, "game/images/specialfx/snowflakes/flake0.png", flake, sError);
}

}  // namespace

bool BuildMailPictures(const CFenInfo&, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& files,
                       std::string& sError) {
  return MailPictures(files, sError) && WeatherPictures(files, sError);
}
