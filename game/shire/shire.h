// The player's home village: building places and decorations that each appear from a career
// level on, so that the village grows with the career.
#pragma once

#include <string>

class CFenInfo;
class CSprite;

// Where a place or decoration stands and the text box shown beside it under the pointer
// (direction 1 left, 2 above, 3 right, 4 below).
struct CShireHover {
  int x = -1, y = -1;
  std::string sHoverMsg;
  int nHoverDir = -1, nHoverOffset = 0, nHoverOffsetX = 0, nHoverOffsetY = 0;
};

struct CShirePlot : CShireHover {
  int z = -1;
  int nModel = -1;
  int nShown = 0;
  int nHouseKey = -1, nLandscapeKey = -1, nUpgradeKey = -1, nAniKey = -1;
  int nLevel = -1;
};

struct CShireSprite : CShireHover {
  CShireSprite() { x = y = -999; }
  int z = 0;
  int nKey = -1;
  int nLevel = -1;
  std::string sAni = "GAME_CYCLE100";
  std::string sImage;
  int nFrame = -1;
};

class CShire {
 public:
  static constexpr int kPlots = 45;
  static constexpr int kSprites = 52;

  void Init();
  // The "Shire01" layout; a missing one leaves the records as they are.
  bool Load();
  void Read(const CFenInfo& info);
  void ClearSprites();
  // The village picture, then every place and decoration due at the highest unlocked level.
  void Build();
  // What Build shows at a highest unlocked level (-1: nothing yet).
  static bool IsDue(int nItemLevel, int nHighest) { return nItemLevel >= 0 && nItemLevel <= nHighest; }
  void ShowPlot(int nPlot, int nHighest);
  void CreateSprite(int nSprite);
  // The first place, then the first decoration, with a hover text whose sprite holds the point.
  const CShireHover* FindHover(int x, int y) const;

  CShirePlot m_aPlots[kPlots];
  CShireSprite m_aSprites[kSprites + 1];  // 1..52
  int m_nLandscapeLevel = 999;
  int m_nUpgradeLevel = 999;
};
extern CShire g_Shire;

// The level the village is built for: -1 while the career's level 2 is locked.
int ShireBuildLevel();

// The option whose upgrade part a village house shows (part level 2, first option); 0 for models
// without rental upgrades.
int ShireUpgradeFrame(int nModel);

// A place's animation: follows the place's model (word 0 holds the place's index).
int ShireHouseAniLogic(CSprite* p);
