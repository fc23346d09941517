// The description of a town map, as the town generator reads it and the map picture draws it.
#pragma once

#include <string>
#include <vector>

#include "platform/win/windef.h"

namespace towngen {

constexpr int kMapWidth = 1024;
constexpr int kMapHeight = 768;
constexpr int kDepotX = 191;  // where the trucks start
constexpr int kDepotY = 616;
constexpr int kDepotStreetY = 612;  // the street that passes the depot
constexpr int kRoadHalf = 12;
constexpr int kSlots = 7;  // lot places along a street
constexpr int kSlotX0 = 121;
constexpr int kSlotStep = 140;
constexpr int kLotHalfW = 52;
constexpr int kLotHalfH = 36;
constexpr int kLotAbove = 58;   // centre of a lot's fenced plot above its street's centre line
// A lot's position in its lot file lies this far above the centre of its fenced plot: the
// game draws every building's picture box that much lower (the empty lot's box offset), so
// houses stand on their plots and end at the street's edge.
constexpr int kLotPictureOffset = 34;
constexpr int kTitleTop = 630;  // the title strip y 630..650 stays plain grass

struct Lot {
  int x, y, nStreet;
};
struct Pond {
  int x, y, rx, ry;
};
struct Decor {
  std::string sKind;  // fountain, flag or boat
  int x, y;
};
struct Map {
  std::string sName, sTheme;
  unsigned nSeed = 1;
  std::vector<int> streets;  // y of each east-west street, top down
  std::vector<int> avenues;  // x of each north-south road
  std::vector<Lot> lots;     // top down, left to right
  std::vector<Pond> ponds;
  int nTrees = 0;
  std::vector<Decor> decor;  // the animated sprites the lot file names
};

// The truck path of a lot from the depot along the roads (the reader appends the lot's own point).
std::vector<std::pair<int, int>> TruckPath(const Map& m, const Lot& lot);
// The lot's position as its lot file gives it.
inline int LotFileY(const Lot& lot) { return lot.y - kLotPictureOffset; }

bool DrawTownPicture(const Map& m, std::vector<BYTE>& png, std::string& sError);

// A piece of a map picture drawn over the town's sprites (a tree crown), placed by its centre.
struct Cutout {
  int x = 0, y = 0;
  std::vector<BYTE> png;
};
// The crowns of the map's trees that no building stands in front of.
bool DrawTownCutouts(const Map& m, std::vector<Cutout>& out, std::string& sError);
// Trees framing the lower corners of a screen, in a theme of the map pictures.
bool DrawCornerCutouts(const std::string& sTheme, std::vector<Cutout>& out, std::string& sError);

}  // namespace towngen
