// A town, a mayor and a bottom bar for the tutorial's rows to run over.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/tutorial/tutorenv.h"
#include "game/tutorial/tutormgr.h"

// Answers the tutorial's questions from plain fields that a test sets beforehand, and records what
// the tutorial asks for. Commands whose effect no field holds do nothing. No time passes by
// itself: a test changes the clocks and the mayor's state by hand.
struct FakeTutorEnv : CTutorEnv {
  int nSub = 2, nTrack = 2, nElapsed = 0, nTimeLeft = 600000, nLevelSecs = 600, nFrame = 20;
  bool bTutorialLevels = true, bTalking = false, bPremium = false;
  int nIdle = 5000, nTalkTime = 0;
  int nHighest = 1, nPrimeLots = 0;  // the endless track's highest open town, the town's prime lots
  std::vector<std::string> said;
  // Lines that Say turns down even when the mayor is quiet.
  std::set<std::string> refused;
  std::vector<CTutorLot> lots;
  int nSelected = -1, nOpenMenu = 0, nTab = 0, nHover = 0, nLastCommand = 0;
  int nMoney = 0, nMaterials = 0, nWorkers = 3, nSickWorkers = 0, nFarmers = 0, nSickFarmers = 0;
  bool bBuyingMaterials = false;
  std::map<int, int> counts, tips;
  int64_t nEarnings = 0;
  int nGoals = 0, nGoalsComplete = 0;
  struct Arrow {
    int x, y, dir, flag, wait, button;
  };
  // RemoveArrows only counts its calls and leaves this list alone, so a test that wants a fresh
  // list clears it itself.
  std::vector<Arrow> arrows;
  int nArrowClears = 0;
  std::map<int, int> forced;
  std::vector<int> gates;
  bool bSkipHidden = false;
  bool bPinned = true;
  int nAddedTime = 0;

  uint32_t GetNow() override { return 0; }
  int GetFrameMs() override { return nFrame; }
  int GetSubState() override { return nSub; }
  int GetTrack() override { return nTrack; }
  // Only levels 1 to 3 of track 2 qualify, so level 6 on the default track has no tutorial.
  bool IsTutorialLevel(int n) override { return bTutorialLevels && nTrack == 2 && n >= 1 && n <= 3; }
  int GetElapsedMs() override { return nElapsed; }
  int GetTimeLeftMs() override { return nTimeLeft; }
  // Kept apart from nTimeLeft, which stays as the test set it.
  void AddTimeLeft(int n) override { nAddedTime += n; }
  int GetLevelTimeSecs() override { return nLevelSecs; }
  bool IsPremium() override { return bPremium; }
  bool WasScreenClicked() override { return false; }
  void HideSkipTutorialButton() override { bSkipHidden = true; }
  // The rectangle is made from the id so that tests can predict it: button 3045 spans 45 to 85
  // across and 600 to 640 down.
  bool GetButtonRect(int nId, int* l, int* t, int* r, int* b) override {
    *l = nId % 1000, *t = 600, *r = *l + 40, *b = 640;
    return true;
  }
  bool BlinkButton(int, int, int) override { return true; }
  bool IsTalking(int) override { return bTalking; }
  int GetIdleMs(int) override { return nIdle; }
  int GetTalkTimeMs(int) override { return nTalkTime; }
  int GetLinesSaid(int) override { return 0; }
  // Only one line can run at a time. An accepted line leaves the mayor talking with no idle time
  // until the test calls Quiet or the tutorial stops him, so further lines are refused until then.
  // Refused lines are not recorded.
  bool Say(int, const char* pszKey, int, bool) override {
    if (bTalking || refused.count(pszKey)) return false;
    said.push_back(pszKey);
    bTalking = true;
    nIdle = 0;
    return true;
  }
  void ShortenTalk(int, int) override {}
  // Idle time stays at 0 after a line is cut short, unlike after Quiet.
  void StopTalk(int) override { bTalking = false; }
  void SetPinned(int, bool b) override { bPinned = b; }
  std::vector<CTutorLot> GetLots() override { return lots; }
  int GetSelectedLot() override { return nSelected; }
  void UnlockLot(int) override {}
  void LockAllLots() override {}
  void SetTownInputLock(bool) override {}
  int CountPrimeLots() override { return nPrimeLots; }
  // A fixed 0 makes the same choice in every run.
  int Random(int) override { return 0; }
  int GetOpenMenu() override { return nOpenMenu; }
  int GetCurrentTab() override { return nTab; }
  int GetHoverId() override { return nHover; }
  int GetLastCommand() override { return nLastCommand; }
  void ForgetLastCommand() override { nLastCommand = 0; }
  // Tab 2 lies at x = 200, which is how a test tells the tab an arrow points at.
  bool GetTabPosition(int nTabId, int* x, int* y) override {
    *x = 100 * nTabId, *y = 560;
    return true;
  }
  void LockTabs() override {}
  void UnlockTabs() override {}
  void LockTabsBut(int) override {}
  void FreeTab(int) override {}
  void FreeAllTabs() override {}
  void UnlockBottomBar() override {}
  void ClearBarTutorialFlag() override {}
  void Gate(int n) override { gates.push_back(n); }
  int GetMoney() override { return nMoney; }
  int GetMaterials() override { return nMaterials; }
  int GetWorkers() override { return nWorkers; }
  int GetSickWorkers() override { return nSickWorkers; }
  int GetFarmers() override { return nFarmers; }
  // Every farmer counts as free, sick or not.
  int GetFreeFarmers() override { return nFarmers; }
  int GetSickFarmers() override { return nSickFarmers; }
  bool IsBuyingMaterials() override { return bBuyingMaterials; }
  void StartIncome() override {}
  // A count that was never set reads as 0, because the map creates the entry on first use; tips
  // work the same way.
  int GetCount(int n) override { return counts[n]; }
  int64_t GetCareerEarnings() override { return nEarnings; }
  int CountGoals() override { return nGoals; }
  int CountGoalsComplete() override { return nGoalsComplete; }
  bool HasRentGoalOthersComplete() override { return false; }
  int GetTip(int n) override { return tips[n]; }
  void SetTip(int n, int v) override { tips[n] = v; }
  int GetHighestUnlocked(int) override { return nHighest; }
  // Counts the calls for each n and drops the second argument.
  void Force(int n, int) override { ++forced[n]; }
  void ShowArrow(int x, int y, int d, int f, int w, int b) override { arrows.push_back({x, y, d, f, w, b}); }
  void RemoveArrows() override { ++nArrowClears; }

  // The mayor finished his line and has been quiet for a while.
  void Quiet(int nMs = 5000) {
    bTalking = false;
    nIdle = nMs;
  }
  // Gives an empty string when nothing was said, so a test can compare against "" for silence.
  std::string Last() const { return said.empty() ? "" : said.back(); }
};

// Installs the fake for one test.
struct TutorEnvScope {
  // Only the pointer is installed, so the fake must be declared before the scope and outlive it.
  // The end of the scope leaves no environment set, not the one that was there before.
  explicit TutorEnvScope(CTutorEnv* p) { SetTutorEnv(p); }
  ~TutorEnvScope() { SetTutorEnv(nullptr); }
};

// Every lot sits at (200, 300), so arrow positions are known in advance, and a lot without a given
// job has job 0.
inline CTutorLot MakeLot(int nState, int nOwner, int nModel, int nCategory, int nJob = 0) {
  CTutorLot l;
  l.nX = 200, l.nY = 300, l.nState = nState, l.nOwner = nOwner, l.nModel = nModel, l.nCategory = nCategory;
  l.nJob = nJob;
  return l;
}
