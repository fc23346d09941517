// What the tutorial reads and does outside itself: the people, the lots, the bottom bar, the play
// screen, the player's resources and counters, the profile's tips and the town events. The base
// works on the running game; tests derive from it with fakes.
#pragma once

#include <cstdint>
#include <vector>

// One lot as the tutorial sees it.
struct CTutorLot {
  int nX = 0;
  int nY = 0;
  int nState = 0;
  int nOwner = 0;  // 0 the town, 1 the player
  int nModel = 0;
  int nCategory = 0;
  int nJob = 0;
  bool bJobActive = false;
  int nProgress = 0;  // percent done of the job
  uint32_t dwStateTime = 0;
  bool bRundown = false;
  bool bLandscaped = false;
  int nDamage = 0;
  int nParts = 0;
  int nOfferHigh = 0;
};

// The people who talk.
enum ETutorSpeaker { kSpeakerMayor = 0, kSpeakerWorker = 1 };

// The bottom bar's tutorial gates, in the order the bar declares them.
enum ETutorGate {
  kGateLotButtonsOn,
  kGateLotButtonsOff,
  kGateFreeConstructHouse,
  kGateHouseUpgradeOnly,
  kGateFreeHouseUpgrade,
  kGateUpgradeOptions,
  kGateFreeUpgradeOptions,
  kGateHouseUpgrade,
  kGateHouseSellOnly,
  kGateFreeHouseSell,
  kGateUnlistDemolish,
  kGateOfferReject,
  kGateHouseButtons,
  kGateHouseBuy,
  kGateHouseBuyOnly,
  kGateMaterialsFirstOnly,
  kGateMaterialsAll,
  kGateFirstHouseModel,
  kGateLotConstructHouse,
  kGateLotFreeConstructHouse,
};

// The town events the scripts force.
enum ETutorEvent { kForceSale, kForceSmoke, kForceRowdy, kForceIllness, kMakeWorkerIll, kForceDamageOn, kForceHarvest };

// The level's and the game's action counters the rows read.
enum ETutorCount {
  kCountHouseChecks,
  kCountConstructed,
  kCountSold,
  kCountUpgrades,
  kCountGameUpgrades,
  kCountRestores,
  kCountDemolished,
  kCountRepairs,
  kCountHarvests,
};

class CTutorEnv {
 public:
  virtual ~CTutorEnv() = default;

  // The clock and the play state.
  virtual uint32_t GetNow();
  virtual int GetFrameMs();
  virtual int GetSubState();
  virtual int GetTrack();
  virtual bool IsTutorialLevel(int nLevel);
  virtual int GetElapsedMs();
  virtual int GetTimeLeftMs();
  virtual void AddTimeLeft(int nMs);
  virtual int GetLevelTimeSecs();
  virtual bool IsPremium();
  virtual int GetTownAppeal();
  // The play screen's one-frame click flag that also dismisses the bubble.
  virtual bool WasScreenClicked();
  virtual void HideSkipTutorialButton();
  // A button of the play screen's GUI page: false without the page or the button.
  virtual bool GetButtonRect(int nId, int* pLeft, int* pTop, int* pRight, int* pBottom);
  virtual bool BlinkButton(int nId, int nMs, int nPeriodMs);

  // The people.
  virtual bool IsTalking(int nWho);
  virtual int GetIdleMs(int nWho);
  virtual int GetTalkTimeMs(int nWho);
  virtual int GetLinesSaid(int nWho);
  virtual bool Say(int nWho, const char* pszKey, int nDelayMs, bool bHold);
  virtual void ShortenTalk(int nWho, int nByMs);
  virtual void StopTalk(int nWho);
  virtual void SetPinned(int nWho, bool bPinned);

  // The lots (a fresh copy each call), the selection and the locks.
  virtual std::vector<CTutorLot> GetLots();
  virtual int GetSelectedLot();
  virtual void UnlockLot(int nIndex);
  virtual void LockAllLots();
  virtual void SetTownInputLock(bool bLocked);
  virtual int CountPrimeLots();
  // 0..n-1 for the random picks.
  virtual int Random(int n);

  // The bottom bar.
  virtual int GetOpenMenu();
  virtual int GetCurrentTab();
  virtual int GetHoverId();
  virtual int GetLastCommand();
  virtual void ForgetLastCommand();
  virtual bool GetTabPosition(int nTab, int* pX, int* pY);
  virtual void LockTabs();
  virtual void UnlockTabs();
  virtual void LockTabsBut(int nTab);
  virtual void FreeTab(int nTab);
  virtual void FreeAllTabs();
  virtual void UnlockBottomBar();
  virtual void ClearBarTutorialFlag();
  virtual void Gate(int nGate);

  // Resources, goals and counters.
  virtual int GetMoney();
  virtual int GetMaterials();
  virtual int GetWorkers();
  virtual int GetSickWorkers();
  virtual int GetFarmers();
  virtual int GetFreeFarmers();
  virtual int GetSickFarmers();
  virtual bool IsBuyingMaterials();
  virtual void StartIncome();
  virtual int GetCount(int nCounter);
  virtual int64_t GetCareerEarnings();
  virtual int CountGoals();
  virtual int CountGoalsComplete();
  // Whether a rent goal exists, and whether every other goal is complete.
  virtual bool HasRentGoalOthersComplete();

  // The current profile.
  virtual int GetTip(int n);
  virtual void SetTip(int n, int nValue);
  virtual int GetHighestUnlocked(int nTrack);

  // Town events.
  virtual void Force(int nEvent, int nArg);

  // Tip arrows: shown beside (x, y) pointing in a keypad direction, optionally bound to a button.
  virtual void ShowArrow(int x, int y, int nDirection, int nFlag, int nWaitMs, int nButtonId);
  virtual void RemoveArrows();
};

CTutorEnv* GetTutorEnv();
// Null restores the running game.
void SetTutorEnv(CTutorEnv* pEnv);
