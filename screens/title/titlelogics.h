// The behaviours of the title town's sprites: reduced twins of the play town's house and lot
// behaviours (trucks, building sites, icons, fireworks, stars and glows).
#pragma once

class CSprite;
class CLogicRegistry;

enum : int {
  kTitleGroupConstruct = 5507,
  kTitleGroupDemolish = 5508,
  kTitleGroupState = 5503,
  kTitleGroupLandscape = 5518,
  kTitleGroupAni = 5521,
  kTitleGroupTruck = 5306,
  kTitleGroupExplo = 5509,
  kTitleGroupEffect = 1701,
};
// The behaviour word that names the sprite's lot.
constexpr int kTitleWordLot = 20;

// A sprite of the behaviour for the lot, its first step after nDelayMs; null without an engine.
CSprite* AddTitleLotSprite(int nGroup, int x, int y, int nDepth, const char* pszLogic, int nLot, int nDelayMs);
bool RegisterTitleLotLogics(CLogicRegistry* pRegistry);
