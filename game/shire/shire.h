// The player's home village: building places and decorations that each appear from a career
// level on, so that the village grows with the career.
#pragma once

#include <string>

class CFenInfo;

struct CShirePlot {
  int x = -1, y = -1, z = -1;
  int nModel = -1;
  int nShown = 0;
  int nHouseKey = -1, nLandscapeKey = -1;
  int nLevel = -1;
  std::string sHoverMsg;
  int nHoverDir = -1, nHoverOffset = 0, nHoverOffsetX = 0, nHoverOffsetY = 0;
};

struct CShireSprite {
  int x = -999, y = -999, z = 0;
  int nKey = -1;
  int nLevel = -1;
  std::string sHoverMsg;
  int nHoverDir = -1, nHoverOffset = 0, nHoverOffsetX = 0, nHoverOffsetY = 0;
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

  CShirePlot m_aPlots[kPlots];
  CShireSprite m_aSprites[kSprites + 1];  // 1..52
  int m_nLandscapeLevel = 999;
  int m_nUpgradeLevel = 999;
};
extern CShire g_Shire;

// The level the village is built for: -1 while the career's level 2 is locked.
int ShireBuildLevel();
