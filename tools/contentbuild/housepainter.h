// The drawing of the building models, shared by the bar's pictures and the town's pictures so
// that a model looks the same in both. Models are drawn in a 120 by 90 scene whose ground line is
// row 70; a view maps that scene onto a raster of any size with a scale and an origin.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/win/windef.h"
#include "tools/contentbuild/canvas.h"

// The shared palette of the game's generated pictures.
namespace housepalette {
using contentpic::Mix;
using contentpic::Rgb;

constexpr Rgb kOutline = {48, 34, 28};
constexpr Rgb kSkyTop = {118, 184, 232};
constexpr Rgb kSkyLow = {208, 232, 246};
constexpr Rgb kGrass = {106, 176, 76};
constexpr Rgb kGrassDark = {80, 146, 58};
constexpr Rgb kGlass = {168, 214, 240};
constexpr Rgb kFrame = {250, 246, 236};
constexpr Rgb kDoor = {124, 78, 44};
constexpr Rgb kStone = {168, 164, 156};
constexpr Rgb kStoneDark = {120, 116, 110};
constexpr Rgb kGold = {246, 196, 48};
constexpr Rgb kWhite = {250, 250, 246};
constexpr Rgb kPath = {212, 190, 150};
constexpr Rgb kWater = {70, 140, 210};
constexpr Rgb kLeaf = {58, 140, 62};
constexpr Rgb kTrunk = {116, 80, 50};
constexpr Rgb kSoil = {140, 100, 62};
constexpr Rgb kWheat = {226, 196, 92};
constexpr Rgb kRed = {196, 60, 48};
constexpr Rgb kBrick = {178, 92, 66};


inline Rgb Dark(Rgb c) { return Mix(c, {0, 0, 0}, 0.25); }
inline Rgb Light(Rgb c) { return Mix(c, {255, 255, 255}, 0.3); }
}  // namespace housepalette

constexpr int kHouseSceneWidth = 120;
constexpr int kHouseSceneHeight = 90;
constexpr int kHouseGroundRow = 70;

// RGBA rows; alpha 0 where nothing is drawn.
struct CHouseRaster {
  int nWidth = 0, nHeight = 0;
  std::vector<uint8_t> rgba;
  CHouseRaster() = default;
  CHouseRaster(int w, int h) : nWidth(w), nHeight(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  uint8_t* At(int x, int y) { return &rgba[(static_cast<size_t>(y) * nWidth + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * nWidth + x) * 4]; }
};

struct CHouseView {
  double dScale = 1.0;
  double dOriginX = 0, dOriginY = 0;  // where the scene's (0, 0) lands on the raster
  int nWall = -1, nRoof = -1;         // 0xRRGGBB in place of the model's own colours, -1 none
};

// 'l' lot, 'h' house, 'o' office, 'p' park, 's' shop, 'f' farm, 'm' special building; 0 for no model.
char GetHouseModelKind(int nModel);
// Draws model 0..44 onto the raster.
void PaintHouseModel(int nModel, const CHouseView& view, CHouseRaster& raster);
// One upgrade part of the rental houses 1..6 (level 0 fence, 1 porch, 2 wing) in colour variant 0..2.
bool PaintHouseUpgradePart(int nModel, int nLevel, int nVariant, const CHouseView& view, CHouseRaster& raster);
// The top of the model's chimney in scene coordinates; false for a model without one.
bool GetHouseChimney(int nModel, double* pX, double* pY);
// A PNG of the raster: with bAlpha a keyed picture (magenta where empty, with an alpha plane),
// stored with a palette when it has at most 256 colours; else opaque RGB.
bool EncodeHousePng(const CHouseRaster& raster, bool bAlpha, std::vector<BYTE>& out);
