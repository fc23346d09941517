// The goals of the running level: the factory by type number, adding a level's goals and its
// hidden goals, the per-tick update with the reveal by the mayor, the all-met tests that end a
// level, the save record and the summary line of the mini goal panel.
#pragma once

#include <cstdint>

#include "game/goals/goalbase.h"

class CFenInfo;
class CSprite;

// Sprite groups of the mini goal panel.
constexpr int kGoalMiniGroup = 5901;
constexpr int kGoalMiniBarGroup = 5902;

// The type number of a keyword (case ignored), -1 for any other text.
int GoalTypeFromKeyword(const char* pszKeyword);
// The editor's name and description of a type number.
const char* GoalTypeEditorName(int nType);
const char* GoalTypeEditorHelp(int nType);

class CGoalMgr {
 public:
  static constexpr int kMaxGoals = 4;
  static constexpr int kMiniTextSize = 256;

  // The manager lives to the program's end, after the engine: it frees its goals only.
  ~CGoalMgr() { FreeGoals(); }

  void Clear();
  void Reset();
  // A new goal of the type (forms included), all words 0; null for numbers outside the kind table.
  static CGoalBase* CreateGoal(int nType);
  bool AddGoal(int nType, int nData1, int nData2, int nData3, int nData4);
  static bool SetGoalData(CGoalBase* pGoal, int nType, int nData1, int nData2, int nData3, int nData4);
  bool Append(CGoalBase* pGoal);
  bool Update();
  bool AllComplete() const;
  bool AllCompleteExceptRent() const;
  bool AllVisibleComplete() const;
  int CountComplete() const;
  bool HasGoalType(int nType) const;
  int IndexOf(const CGoalBase* pGoal) const;
  CGoalBase* NextGoal();
  CGoalBase* GetGoal(int nIndex) const { return nIndex >= 0 && nIndex < m_nCount ? m_apGoals[nIndex] : nullptr; }
  int GetCount() const { return m_nCount; }

  bool LoadTriggers();
  bool LoadTriggersFromFile();
  bool LoadTrigger(const CFenInfo& info, int nIndex);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  // Fills the slots from the record; null for a damaged record (the goals read so far stay).
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  bool BuildMiniText(char* pszOut, int nSize);
  bool RefreshMiniText();

  bool ReplaceGoal(int nIndex, int nType);
  bool SetTriggerGoal(int nIndex, int nType);
  bool RemoveGoal(int nIndex);

  CGoalBase* m_apGoals[kMaxGoals] = {};
  int m_nCount = 0;
  int m_nCursor = 0;
  bool m_bForceIncomplete = false;
  bool m_bForceComplete = false;
  // The next LoadTriggers reads the development file (developer mode only).
  bool m_bDevReload = false;

 private:
  void FreeGoals();
  void RebuildPanel();
  bool AllCompleteSkipping(int nSkipType, bool bHiddenMet) const;
};
extern CGoalMgr g_GoalMgr;

// Registers "GoalMiniLogic" and "GoalMiniBarLogic".
class CLogicRegistry;
bool RegisterGoalLogics(CLogicRegistry* pRegistry);
int GoalMiniBarLogic(CSprite* pSprite);
