// One lot of the town: where it lies, the building on it, the job running on it, the truck path to
// it and its state (normal, damaged, for sale, upgrading, flooded ...). Every player action is a
// pair of a can query and a start; a start either pays in full and starts, or changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/town/house.h"
#include "game/town/housejob.h"

enum EPlotState : int {
  kPlotNormal = 0,
  kPlotDamaged = 1,
  kPlotRepairing = 2,
  kPlotForSale = 3,
  kPlotUpgrading = 4,
  kPlotDemolishing = 5,
  kPlotConstructing = 6,
  kPlotOffer = 7,
  kPlotTaxesDue = 8,
  kPlotChanceMail = 9,
  kPlotInspecting = 10,
  kPlotPainting = 11,
  kPlotLandscaping = 12,
  kPlotHelpWanted = 13,
  kPlotParkDirty = 14,
  kPlotCleaning = 15,
  kPlotAssigning = 16,
  kPlotCommunityChest = 17,
  kPlotRundown = 18,
  kPlotRestoring = 19,
  kPlotFlooded = 20,
  kPlotWaterResponse = 21,
  kPlotMedical = 22,
  kPlotMedicResponse = 23,
  kPlotOutage = 24,
  kPlotUtilityResponse = 25,
  kPlotRoyaltyCheck = 26,
  kPlotHarvestReady = 27,
  kPlotHarvesting = 28,
  kPlotStateLast = kPlotHarvesting,
};

class CPlot {
 public:
  static constexpr int kMaxPath = 100;
  static constexpr int kMaxIndex = 23;
  static constexpr int kHeadWords = 14;
  static constexpr int kSaveWords = kHeadWords + 2 * kMaxPath + CHouse::kSaveWords + CHouseJob::kSaveWords;
  static constexpr size_t kSaveSize = kSaveWords * 4;
  static constexpr uint32_t kResaleMs = 120000;

  bool Init(int nIndex, int x, int y, int nPrime);
  void Term();
  void Reset();
  bool AddPathPoint(int x, int y);
  // The record; null for a null position, too little space, or (loading) an index outside
  // -1..23, a state outside 0..28 or a path count outside 0..100, which leave the lot unchanged.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  void Update();
  void SetState(int nState);
  bool OnJobDone();

  // Costs; false when the model has no record (or an argument is out of range).
  bool GetRepairCost(int nSeverity, int* pWorkers, int* pMaterials, int* pSeconds) const;
  bool GetConstructCost(int nModel, int* pWorkers, int* pMaterials, int* pSeconds) const;
  bool GetUpgradeCost(int nPart, int nAdjust, int* pWorkers, int* pMaterials, int* pSeconds) const;
  bool GetDemolishCost(int* pWorkers, int* pSeconds) const;
  bool GetInspectCost(int* pWorkers, bool* pCarpenter, int* pSeconds) const;
  bool GetPaintCost(int* pWorkers, int* pMaterials, int* pSeconds) const;
  bool GetLandscapeCost(int* pWorkers, int* pMaterials, bool* pStoneMason, int* pSeconds) const;
  bool GetCleanParkCost(int* pWorkers, int* pSeconds) const;
  bool GetAssignCost(int* pWorkers, int* pSeconds) const;
  bool GetRestoreCost(int* pWorkers, int* pMaterials, int* pSeconds) const;
  bool GetHarvestCost(int* pFarmers, int* pSeconds) const;
  // 1 money, 2 materials, 0 nothing.
  int GetHarvestReward(int* pAmount) const;
  bool GetWaterResponseCost(int* pMoney, int* pSeconds) const;
  bool GetUtilityResponseCost(int* pMoney, int* pSeconds) const;
  bool GetMedicResponseCost(int* pMoney, int* pSeconds) const;
  bool GetPermitCost(int* pPrice, bool* pQuarry) const;

  bool CanRepair() const;
  bool StartRepair();
  bool CanConstruct(int nModel) const;
  bool StartConstruct(int nModel);
  bool CanUpgradePart(int nPart, int nAdjust) const;
  bool StartUpgrade(int nPart, int nAdjust, int nOption);
  bool CanDemolish() const;
  bool StartDemolish();
  bool CanInspect() const;
  bool StartInspect();
  bool StartPaint(int nColor);
  bool CanLandscape() const;
  bool StartLandscape();
  bool CanCleanPark() const;
  bool StartCleanPark();
  bool CanAssign() const;
  bool StartAssign();
  bool CanRestore() const;
  bool StartRestore();
  bool CanHarvest() const;
  bool StartHarvest();
  bool CanWaterResponse() const;
  bool StartWaterResponse();
  bool CanUtilityResponse() const;
  bool StartUtilityResponse();
  bool CanMedicResponse() const;
  bool StartMedicResponse();
  bool StartPayouts();
  bool StartShopIncome();

  bool PutUpForSale();
  bool Unlist();
  bool Sell(int nPrice, int nOwner);
  bool SetOwner(int nOwner);
  bool CanAffordPlot() const;
  bool CanAffordOfferHigh() const;
  bool CanAffordOfferLow() const;
  bool Buy();
  bool BuyWithHighOffer();
  bool BuyWithLowOffer();
  bool PayTaxes();
  bool CanBuyPermit() const;
  bool BuyPermit();

  // The localised name of the lot's state (empty for states without one); returns the buffer.
  const char* GetStateName(char* pszBuffer, int nSize) const;
  // The rent the lot brings once its running job is done.
  int GetExpectedRent() const;
  bool IsPlayers() const { return m_House.m_nOwner == kOwnerPlayer; }
  bool HasJob() const { return m_Job.m_nType != kJobNone; }
  int GetCategory() const { return m_House.GetCategory(); }
  // The model the lot's picture shows: the one being built while a construction runs.
  int GetPictureModel() const;

  int32_t m_nIndex = -1;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nState = kPlotNormal;
  uint32_t m_dwStateTime = 0;
  uint32_t m_dwStateTime2 = 0;
  uint32_t m_dwDamageClock = 0;
  uint32_t m_dwDamageInterval = 0;
  uint32_t m_dwHarvestClock = 0;
  uint32_t m_dwHarvestInterval = 0;
  uint32_t m_dwResaleCountdown = 0;
  CHouse m_House;
  CHouseJob m_Job;
  int32_t m_anPathX[kMaxPath] = {};
  int32_t m_anPathY[kMaxPath] = {};
  int32_t m_nPathCount = 0;
  bool m_bLocked = false;
  int32_t m_nPrime = 0;

 private:
  bool OwnedIdle() const { return !HasJob() && IsPlayers(); }
  // Starts a job that the start has paid for: the job, the materials, the state, the trucks.
  bool Begin(int nJob, int nArgument, int nOption, int nSeconds, int nWorkers, int nMaterials, int nState,
             bool bFast);
  bool CanPayResponse(int nState, int nMoney) const;
  bool StartResponse(int nState, int nMoney, int nJob, int nNewState);
  bool BuyAt(int nPrice);
  bool RefuseOffer(int nTip);
  bool IsSelected() const;
};

// Takes the price off the player's money and counts it as spent; false, nothing taken, when the
// money is short.
bool PayMoney(int nPrice);
