// What the goals read and tell around them: the town's counts, the player's resources, the level
// and the play screen (its state, the mayor, the bars). Each is set by its owner while it lives;
// a missing one reads as zero, an idle level and a silent, refusing mayor.
#pragma once

class CPlotCounts;
class CPlayerResCounts;
class CLevelInfo;
class CResourceSets;
class CFenText;

class CGoalHost {
 public:
  virtual ~CGoalHost() = default;
  // The level is being played: play sub-state 2 and not yet won or lost.
  virtual bool IsLevelRunning() const = 0;
  virtual int GetTownAppeal() const = 0;
  virtual bool IsMayorTalking() const = 0;
  // The mayor says the talk topic after the delay; false when he is busy or has no such topic.
  virtual bool MayorSay(const char* pszTopic, int nDelayMs) = 0;
  // The open menu of the bottom bar (1 the money menu, 0 none) and the bars' redraw flags.
  virtual int GetOpenMenuId() const = 0;
  virtual void SetBottomBarRedraw() = 0;
  virtual void SetTopBarRedraw() = 0;
};

struct CGoalEnv {
  CPlotCounts* pPlots = nullptr;
  CPlayerResCounts* pRes = nullptr;
  CLevelInfo* pLevel = nullptr;
  CGoalHost* pHost = nullptr;
  CResourceSets* pImages = nullptr;  // for the mini goal panel
  CFenText* pText = nullptr;         // the game's fonts, which write its line
};
extern CGoalEnv g_GoalEnv;

// Reads of the environment that stand in for what is missing.
int GoalTownAppeal();
int GoalLevelNumber();
int GoalGameMode();
int GoalTrack();
