// kind=playscreen: the play screen's frame picture (the strip above the town, the bar's plate
// below it) and the play page's buttons, four frames each (normal, pressed, disabled, hovered),
// and the headers of the play screen's message boxes, written as image-meta scripts whose labels
// come from the language file.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/util/feninfo.h"
#include "tools/contentbuild/contentbuild.h"

namespace {

struct Shade {
  int r, g, b;
};

void Add(std::vector<CGeneratedFile>& out, const std::string& sPath, const std::string& sText) {
  out.push_back({sPath, std::vector<BYTE>(sText.begin(), sText.end())});
}

std::string Fill(Shade c, int x0, int y0, int x1, int y1) {
  char line[96];
  std::snprintf(line, sizeof line, "fill %d %d %d %d %d %d %d\n", c.r, c.g, c.b, x0, y0, x1, y1);
  return line;
}

Shade Scale(Shade c, int nPercent) {
  auto f = [nPercent](int v) { return std::min(255, v * nPercent / 100); };
  return {f(c.r), f(c.g), f(c.b)};
}

// A framed plate with a lighter top band, in the frame's look: 1 normal, 2 pressed (darker, the
// label lower), 3 disabled (grey), 4 hovered (brighter).
std::string Button(const char* pszWhat, int w, int h, Shade base, int nFrame, const char* pszLabel, int nSize) {
  Shade c = base;
  if (nFrame == 2) c = Scale(base, 80);
  if (nFrame == 3) c = {120, 115, 110};
  if (nFrame == 4) c = Scale(base, 120);
  const Shade edge = Scale(c, 55), light = Scale(c, 125);
  std::string s = "FIM 1.0\n# The play screen's " + std::string(pszWhat) + " button, frame " + std::to_string(nFrame) + ".\n";
  s += "startsize " + std::to_string(w) + " " + std::to_string(h) + "\n";
  char line[160];
  std::snprintf(line, sizeof line, "fill %d %d %d\n", c.r, c.g, c.b);
  s += line;
  s += Fill(edge, 0, 0, w - 1, 0) + Fill(edge, 0, h - 1, w - 1, h - 1) + Fill(edge, 0, 0, 0, h - 1) +
       Fill(edge, w - 1, 0, w - 1, h - 1);
  s += Fill(light, 1, 1, w - 2, h / 4);
  const int dy = nFrame == 2 ? 1 : 0;
  const int a = nFrame == 3 ? 150 : 255;
  std::snprintf(line, sizeof line, "text %s 0 %d %d %d Primary %d %d 255 245 220 %d 1 1 40 25 10 160\n", pszLabel, dy,
                w - 1, h - 1 + dy, nSize, nSize, a);
  s += line;
  return s;
}

// The frame around the town: a dark strip at the top for the top bar, the wooden plate of the
// bottom bar, and a meadow where the town's map will lie.
std::string Screen() {
  std::string s = "FIM 1.0\n# The play screen: the top strip, the meadow under the town and the bar's wooden plate.\n";
  s += "startsize 1024 768\n";
  s += Fill({92, 128, 70}, 0, 0, 1023, 767);
  s += Fill({40, 48, 60}, 0, 0, 1023, 34);
  s += Fill({70, 80, 96}, 0, 33, 1023, 34);
  for (int i = 0; i < 8; ++i) {
    const int y0 = 632 + i * 17, y1 = i == 7 ? 767 : y0 + 16;
    s += Fill({120 + (i % 2) * 10, 82 + (i % 2) * 6, 48}, 0, y0, 1023, y1);
  }
  s += Fill({70, 45, 25}, 0, 632, 1023, 634);
  return s;
}

// A message box's header: a painted ribbon with its title (frame 2 a shade darker).
std::string Header(const char* pszKey, int nFrame) {
  const Shade ribbon = nFrame == 2 ? Shade{150, 52, 26} : Shade{170, 60, 30};
  std::string s = "FIM 1.0\n# A message box header of the play screen: a ribbon with its title.\n";
  s += "startsize 340 56\nfill 255 0 255\n";
  s += Fill({120, 40, 20}, 10, 4, 329, 51) + Fill(ribbon, 14, 8, 325, 47) + Fill(Scale(ribbon, 118), 14, 8, 325, 16);
  s += std::string("text ") + pszKey + " 14 8 325 47 Title 2048 2048 255 240 200 255 2 2 60 20 5 170\n";
  return s;
}

struct PlayButton {
  const char* pszFolder;  // relative to the generator's folder
  const char* pszName;    // the frames' names (frame number appended)
  const char* pszWhat;
  const char* pszLabel;
  int w, h, nSize;
  Shade base;
};

}  // namespace

bool BuildPlayScreen(const CFenInfo&, const std::string&, const CContentSettings&, std::vector<CGeneratedFile>& out,
                     std::string&) {
  Add(out, "play/screens/play.fim", Screen());
  static const PlayButton kButtons[] = {
      {"play/images/buttons/menu", "menu", "menu", "BUTTON_PLAYMENU", 112, 34, 1152, {150, 100, 60}},
      {"play/images/buttons/skipentiretutorial", "skipentiretutorial", "skip-tutorial", "BUTTON_SKIPENTIRETUTORIAL",
       180, 30, 1024, {70, 110, 150}},
      {"game/images/buttons/playminimize", "playminimize", "minimize", "BUTTON_PLAYMINIMIZE", 11, 11, 768, {80, 90, 110}},
      {"game/images/buttons/playclose", "playclose", "close", "BUTTON_PLAYCLOSE", 11, 11, 768, {150, 60, 50}},
  };
  for (const PlayButton& b : kButtons) {
    for (int f = 1; f <= 4; ++f)
      Add(out, std::string(b.pszFolder) + "/" + b.pszName + std::to_string(f) + ".fim",
          Button(b.pszWhat, b.w, b.h, b.base, f, b.pszLabel, b.nSize));
  }
  static const char* const kHeaders[][2] = {{"quitconfirmation", "HEADER_QUITCONFIRMATION"},
                                            {"endconfirmation", "HEADER_ENDCONFIRMATION"},
                                            {"skiptutorials", "HEADER_SKIPTUTORIALS"}};
  for (auto& h : kHeaders) {
    for (int f = 1; f <= 2; ++f)
      Add(out, std::string("game/images/messageboxheaders/") + h[0] + "/" + h[0] + std::to_string(f) + ".fim",
          Header(h[1], f));
  }
  return true;
}
