// What the player has to spend: money, workers and farmers (sick ones among them) and materials,
// with the timed purchases that deliver them and the income cycle that collects the rent.
#pragma once

#include <cstdint>

#include "game/player/timedjob.h"

class CPlayerRes {
 public:
  static constexpr int kMaxMoney = 99999999;
  static constexpr int kMaxPeople = 99;
  static constexpr int kMaxMaterials = 999999;
  static constexpr int kModelCounters = 45;
  static constexpr uint32_t kFlagHotelBuilt = 1;
  static constexpr int kSaveWords = 7 + kModelCounters + 6 * CTimedJob::kSaveWords;

  // Every timed job stopped, then Clear.
  void Reset();
  void Clear();
  // Null for a null position or too little space; loading also refuses values past their limits
  // (money, people, sick people more than there are, materials, a bad timed job) and then changes
  // nothing.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  // Once a frame: starts the income cycle when it is due, advances every timed job and delivers
  // those that are done.
  void Update();

  int GetFreeWorkers() const;
  int GetFreeFarmers() const;

  // Cost, amount and seconds of a tier, halved with a Workshop (people) or a Quarry or Recycling
  // Center (materials); false for a tier outside the table.
  bool GetHireWorkersCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const;
  bool GetHireFarmersCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const;
  bool GetBuyMaterialsCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const;
  static void GetHealCost(int n, int* pCost, int* pAmount, int* pSeconds);

  bool CanHireWorkers(int nTier) const;
  bool CanHireFarmers(int nTier) const;
  // n from 1 to the number of sick people.
  bool CanHealWorkers(int n) const;
  bool CanHealFarmers(int n) const;
  bool CanBuyMaterials(int nTier) const;
  // Start the purchase and pay for it; false, with nothing changed, when the can query refuses.
  bool HireWorkers(int nTier);
  bool HireFarmers(int nTier);
  bool HealWorkers(int n);
  bool HealFarmers(int n);
  bool BuyMaterials(int nTier);

  void StartIncomeCycle();
  // Collects the rent when the income cycle is done and starts the next one.
  bool OnIncomeCycle();
  void SetIncomeSpeed(float fFactor);
  int CountUpgraded(int nCategory, int nMinParts) const;
  bool CanBuildHotel() const;

  // Add and stop at the limit; nothing is added once the value is at it. What was really added is
  // returned and counts in the level's and the game's action counters; earnings count in the
  // level's career earnings (at most 999,999,999,999) outside the endless game and the tutorial
  // levels.
  int AddMoneyCapped(int nAmount, bool bEarnings);
  int AddCapped999999(int nAmount);
  int AddWorkersCapped(int nAmount);
  int AddFarmersCapped(int nAmount);

  int32_t m_nMoney = 0;
  int32_t m_nWorkers = 0;
  int32_t m_nSickWorkers = 0;
  int32_t m_nMaterials = 0;
  int32_t m_nFarmers = 0;
  int32_t m_nSickFarmers = 0;
  uint32_t m_dwFlags = 0;
  int32_t m_anModelCounters[kModelCounters] = {};
  CTimedJob m_IncomeJob;
  CTimedJob m_HireWorkersJob;
  CTimedJob m_HealWorkersJob;
  CTimedJob m_MaterialsJob;
  CTimedJob m_HireFarmersJob;
  CTimedJob m_HealFarmersJob;

 private:
  bool CanStart(const CTimedJob& job, int nCost) const;
  bool StartPaid(CTimedJob& job, int nAmount, int nSeconds, int nCost);
  bool StartHeal(CTimedJob& job, int n);
  // The job's delivery when it is done: the sound, the tab flash and the reset.
  bool Deliver(CTimedJob& job, int nTab, int nMenu1, int nMenu2);
};

extern CPlayerRes g_PlayerRes;

class CPlayerResCounts;
class CGoalCounters;
// Raises a counter of the level's and of the game's action record, saturating.
void CountAction(int32_t CGoalCounters::*pCounter, int nAmount = 1);
// What the goals read of g_PlayerRes.
CPlayerResCounts* GetPlayerResCounts();

// The adders of the one player's resources.
void AddMoneyCapped(int nAmount, bool bEarnings);
void AddCapped999999(int nAmount);
void AddWorkersCapped(int nAmount);
void AddFarmersCapped(int nAmount);
