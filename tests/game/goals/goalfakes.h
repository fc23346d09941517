// A small town, player, level and play screen for the goal tests, and a text table of their own.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/goals/goalnames.h"
#include "game/text/gametext.h"
#include "game/levels/levelinfo.h"
#include "game/town/plotcounts.h"

// Town and resource counts that a test sets by hand, so a goal can be checked with no real town
// behind it. One object answers both interfaces, which is why CGoalWorld hands the same address to
// pPlots and pRes. Each count starts at 0, so a test sets just the ones its goal looks at.
struct CFakeTown : CPlotCounts, CPlayerResCounts {
  int nEmpty = 0, nNegative = 0, nBelow = 0, nAtLeast = 0, nPrime = 0, nPrimeModel = 0, nWithParts = 0;
  int nModelUpgraded = 0, nCategoryUpgraded = 0, nModel = 0, nConstructJobs = 0, nDemolishJobs = 0;
  int nLandscapedModel = 0, nLandscaped = 0, nPainted = 0, nDonated = 0, nRundown = 0, nIncome = 0;
  int nMoney = 0, nWorkers = 0, nSickWorkers = 0, nFarmers = 0, nSickFarmers = 0;
  // The arguments of the last call of each family, to check what a goal asks for.
  mutable std::vector<int> lastArgs;

  // Stores the arguments and hands back the preset count unchanged. The counts are const, so
  // lastArgs has to be mutable. It keeps the values in call order but not which count was asked.
  // CountByJob and the counts without parameters do not come through here, so they leave the
  // earlier arguments in place.
  int Note(int v, std::initializer_list<int> args) const {
    lastArgs.assign(args);
    return v;
  }
  int CountEmptyLots() const override { return nEmpty; }
  int CountNegativeAppeal(bool b) const override { return Note(nNegative, {b}); }
  int CountAppealBelow(int m, bool b) const override { return Note(nBelow, {m, b}); }
  int CountAppealAtLeast(int m, int n) const override { return Note(nAtLeast, {m, n}); }
  int CountPlayerPrimePlots() const override { return nPrime; }
  int CountPlayerPrimeModel(int m) const override { return Note(nPrimeModel, {m}); }
  int CountPlayerWithParts(int n) const override { return Note(nWithParts, {n}); }
  int CountPlayerModelUpgraded(int m, int n) const override { return Note(nModelUpgraded, {m, n}); }
  int CountPlayerCategoryUpgraded(int c, int n) const override { return Note(nCategoryUpgraded, {c, n}); }
  int CountPlayerModel(int m) const override { return Note(nModel, {m}); }
  int CountByJob(int j) const override { return j == 3 ? nConstructJobs : j == 4 ? nDemolishJobs : 0; }
  int CountBusyPlots() const override { return 0; }
  int CountBusyPlotsExceptPayouts() const override { return 0; }
  int CountPlayerLandscapedModel(int m) const override { return Note(nLandscapedModel, {m}); }
  int CountPlayerLandscaped(int c) const override { return Note(nLandscaped, {c}); }
  int CountPlayerPainted(int m, int c) const override { return Note(nPainted, {m, c}); }
  int CountDonated() const override { return nDonated; }
  int CountRundown() const override { return nRundown; }
  int GetCycleIncome() const override { return nIncome; }
  int GetMoney() const override { return nMoney; }
  int GetWorkers() const override { return nWorkers; }
  int GetSickWorkers() const override { return nSickWorkers; }
  int GetFarmers() const override { return nFarmers; }
  int GetSickFarmers() const override { return nSickFarmers; }
};

struct CFakeHost : CGoalHost {
  bool bRunning = true, bTalking = false, bAccept = true;
  int nAppeal = 0, nMenu = 0, nBottomRedraws = 0, nTopRedraws = 0;
  std::vector<std::string> said;
  bool IsLevelRunning() const override { return bRunning; }
  int GetTownAppeal() const override { return nAppeal; }
  bool IsMayorTalking() const override { return bTalking; }
  // A refused line is recorded too, so a goal that retries adds its text once per try; back()
  // gives the latest one. A talking mayor refuses even when bAccept is true.
  bool MayorSay(const char* t, int) override {
    said.push_back(t);
    return bAccept && !bTalking;
  }
  int GetOpenMenuId() const override { return nMenu; }
  void SetBottomBarRedraw() override { ++nBottomRedraws; }
  void SetTopBarRedraw() override { ++nTopRedraws; }
};

struct CFakeLevel : CLevelInfo {
  int nLevel = 4, nMode = 0, nTrack = 2;
  int anFields[kFieldCount] = {};
  int anGoals[4][5] = {};
  int nDevReloads = 0;
  std::vector<int> selected;
  int GetLevel() const override { return nLevel; }
  int GetMode() const override { return nMode; }
  int GetTrack() const override { return nTrack; }
  bool SetLevel(int l, int m, int t) override {
    selected.push_back(l);
    nLevel = l, nMode = m, nTrack = t;
    return true;
  }
  int GetNumLevels(int) const override { return 3; }
  // The four rows are indexed 0 to 3. For another index the outputs stay untouched, so a caller
  // has to look at the result before it reads them.
  bool GetGoal(int i, int* t, int* a, int* b, int* c, int* d) const override {
    if (i < 0 || i > 3) return false;
    *t = anGoals[i][0], *a = anGoals[i][1], *b = anGoals[i][2], *c = anGoals[i][3], *d = anGoals[i][4];
    return true;
  }
  int GetField(Field f) const override { return anFields[f]; }
  void SetField(Field f, int v) override { anFields[f] = v; }
  void SetDevReload() override { ++nDevReloads; }
};

// Model categories: 1..6 houses, 7 and 44 businesses, 8..31 shops, 32..41 services, 42 and 43 farms.
inline int FakeCategory(int m) {
  if (m == 0) return 0;
  if (m <= 6) return 1;
  // 7 and 44 are picked out before the ranges below. Tested after them, 7 would come out as a shop
  // (3) and 44 as a farm (7).
  if (m == 7 || m == 44) return 2;
  if (m <= 31) return 3;
  if (m <= 41) return 5;
  return 7;
}
inline const char* FakeName(int m, bool bPlural) {
  // All calls share this buffer, so a name lasts only until the next call; a caller that needs two
  // names at once has to copy the first.
  static char s[32];
  std::snprintf(s, sizeof s, "Model%i%s", m, bPlural ? "s" : "");
  return s;
}

// Puts the fakes in place (and a text table of the test's own) and takes them away again.
class CGoalWorld {
 public:
  // Starts from empty globals, so nothing a previous test left behind is seen. The environment
  // points into this object, which must therefore outlive each use of the goals. The counters are
  // zeroed here as well, so a test fills them after it has built its world.
  explicit CGoalWorld(const char* pszTexts = nullptr) {
    g_GoalEnv = CGoalEnv();
    g_GoalEnv.pPlots = &town;
    g_GoalEnv.pRes = &town;
    g_GoalEnv.pHost = &host;
    g_GoalEnv.pLevel = &level;
    CGoalModelSource src;
    src.pfnCategory = FakeCategory;
    src.pfnDisplayName = FakeName;
    SetGoalModelSource(src);
    ResetGameInfo();
    // The length leaves out the closing zero. Without pszTexts the table stays as ResetGameInfo
    // leaves it.
    if (pszTexts) g_GameInfo.Load(pszTexts, static_cast<int>(std::char_traits<char>::length(pszTexts)), nullptr);
    g_GoalMgr.Clear();
    g_LevelCounters.Reset();
    g_GameCounters.Reset();
  }
  // Goals go first, while the fakes they may ask are still in place. The environment is then
  // emptied, not set back to an earlier world's, so an outer CGoalWorld is no longer connected
  // once an inner one has ended.
  ~CGoalWorld() {
    g_GoalMgr.Clear();
    g_GoalEnv = CGoalEnv();
    SetGoalModelSource(CGoalModelSource());
    ResetGameInfo();
  }
  CFakeTown town;
  CFakeHost host;
  CFakeLevel level;
};
