// The one-shot effects over a lot: firework bursts, rising stars and flowers, and the glows that
// light a house after an upgrade, a paint job or landscaping.
#pragma once

class CSprite;

constexpr int kEffectGroup = 1701;
constexpr int kEffectDepth = 1890;
// The model and paint colour a glow shows, set by its launcher.
constexpr int kGlowWordModel = 23;
constexpr int kGlowWordColour = 24;

int PlotFireworkLogic(CSprite* p);
int PlotStarLogic(CSprite* p);
int PlotFlowerLogic(CSprite* p);
int PlotGlowLogic(CSprite* p);
int PlotPaintGlowLogic(CSprite* p);
int PlotLandscapeGlowLogic(CSprite* p);
