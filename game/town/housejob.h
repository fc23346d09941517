// The timed piece of work that runs on a lot: a construction, repair, paint job, harvest, payout
// cycle... The lot's action starters fill it, the lot's update advances it and applies the result.
#pragma once

#include <cstdint>

enum EHouseJobType {
  kJobNone = 0,
  kJobRepair = 1,
  kJobUpgrade = 2,
  kJobConstruct = 3,
  kJobDemolish = 4,
  kJobPayout = 5,  // Bank, Marketplace, Tax Office
  kJobInspect = 6,
  kJobPaint = 7,
  kJobLandscape = 8,
  kJobShopIncome = 9,
  kJobCleanPark = 10,
  kJobAssignWorker = 11,
  kJobRestore = 12,
  kJobWaterTruck = 13,
  kJobUtilityTruck = 14,
  kJobMedic = 15,
  kJobUpgradeFarm = 16,
  kJobHarvest = 17,
  kJobTypeLast = kJobHarvest,
};

class CHouseJob {
 public:
  static constexpr int kSaveWords = 10;
  static constexpr int kMaxPlot = 23;

  // False for a negative lot index or a type outside 1..17; else the record holds the job, not yet
  // active. A fast job (the player has a Blacksmith) takes half the time, except the emergency
  // trucks and the medic.
  bool Start(int nPlot, int nType, int nArgument, int nOption, uint32_t dwDurationMs, int nWorkers,
             bool bFast);
  void Reset();
  void Clear() { Reset(); }
  // Advances by one frame while playing or once the goals are met; whether the job is done.
  bool Update();
  bool IsDone() const { return m_nType != kJobNone && m_bActive && m_dwElapsed >= m_dwDuration; }
  // Percent done, rounded to the nearest whole, and the unrounded progress.
  int GetPercent() const;
  double GetProgress() const;
  // Ten words: plot, type, argument, option, workers, duration, elapsed, active, arrived trucks,
  // fast. Null for a null position or too little space; loading also refuses a lot outside
  // -1..23, a type outside 0..17, an option outside 0..65 and negative worker or truck counts.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int32_t m_nPlot = -1;
  int32_t m_nType = kJobNone;
  int32_t m_nArgument = 0;
  int32_t m_nOption = 0;
  int32_t m_nWorkers = 0;
  uint32_t m_dwElapsed = 0;
  uint32_t m_dwDuration = 0;
  bool m_bActive = false;
  int32_t m_nArrivedTrucks = 0;
  bool m_bFast = false;
};
