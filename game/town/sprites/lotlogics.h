// Behaviours of the sprites over the lots: the hover and selection markers and the icon
// animations that rise over a lot (rent, sale, refused offer, compound taxes, harvest).
#pragma once

class CSprite;

constexpr int kSelectionGroup = 5304;
constexpr int kHoverGroup = 5305;
// The harvest icon's kind (1 money, 2 materials), set by its launcher.
constexpr int kIconWordKind = 23;

int PlotSelectionLogic(CSprite* p);
int PlotHoverLogic(CSprite* p);
int PlotCollectRentAniLogic(CSprite* p);
int PlotSoldAniLogic(CSprite* p);
int PlotRejectOfferAniLogic(CSprite* p);
int PlotCompoundAniLogic(CSprite* p);
int PlotDoHarvestAniLogic(CSprite* p);
