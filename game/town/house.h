// The building on a lot: which model stands there, who owns it, its damage, its bought upgrade
// parts, appeal, paint and flags; and the rules that work out from it and the model table its
// value, rent, offers and taxes, choose its damage and turn a park dirty.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/util/fenutil.h"
#include "game/town/housemodel.h"
#include "game/town/upgradeoption.h"

// Damage categories and severities.
enum : int {
  kDamageNone = 0,
  kDamagePlumbing = 1,
  kDamageElectrical = 2,
  kDamageStructural = 3,
  kDamagePest = 4,
};
enum : int { kSeverityMinor = 0, kSeverityMajor = 1 };
enum : int { kOwnerTown = 0, kOwnerPlayer = 1 };

class CHouse {
 public:
  static constexpr int kParts = 5;
  static constexpr int kMaxTaxCompounds = 5;
  static constexpr int kAppealLimit = 95;
  static constexpr int kSaveWords = 34;
  static constexpr size_t kSaveSize = kSaveWords * 4;
  static constexpr int kPlotStateIdle = 0;
  static constexpr int kPlotStateDirtyPark = 14;
  static constexpr int kSubStatePlaying = 2;

  // False, with nothing changed, for a negative lot, a model outside 0..44 or an owner outside
  // 0..1; otherwise the record starts anew with them.
  bool Setup(int nPlot, int nModel, int nOwner);
  void Clear();
  // Lot -1 and every other field 0 or false.
  void Reset();
  bool InitParts();
  // Another owner restarts the taxes count, the owned time and the two flags tied to the owner.
  void SetOwner(int nOwner);
  // Adds the frame time.
  void AddOwnedTime();
  // The 34 words of the record (little-endian); the position behind them, null for a null
  // position or too little space. Load reads every non-zero flag word as true.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int GetCategory() const;
  bool IsRentable() const;           // rental house, hotel or farm
  const char* GetModelName() const;  // empty for an unknown model
  int GetNumUpgrades() const;
  // A farm's first slot not bought (5 when all are); 0 for other categories.
  int GetNextFarmPart() const;
  bool CanUpgrade() const;
  bool IsFullyUpgraded() const;
  // The first option 0..2 of the part the lot allows (rental houses), or the first free slot the
  // lot allows (farms); -1 when none.
  int GetFirstUpgradeOption(int nPart) const;

  int GetValue(int nAppealAdd) const;
  int GetOfferHigh() const;
  int GetOfferLow() const;
  int GetRent(int nAppealAdd) const;
  // The value and rent with one more part bought (the upgrade menus' previews).
  int GetValueWithPart(int nPart) const;
  int GetRentWithPart(int nPart, int nAppealAdd) const;
  int GetTaxes() const;
  int GetBaseAppeal() const;

  // The bottom bar's picture of the house: the image set name and its frame.
  bool GetBarImageName(char* pszBuffer, size_t nSize, int* pFrame) const;

  // Damages an undamaged rental house with a category other than the last one; false otherwise.
  // The draws come from the given range function (tests script them).
  bool PickDamage(int (*pfnRandomRange)(int, int) = RandomRange);
  // While the taxes are due: the whole compounding intervals of the time spent in that state.
  void UpdateTaxes(uint32_t dwMs);
  // A park of a lot at rest turns dirty once the time passes the level's threshold, unless the
  // player owns a Stone Mason.
  void UpdatePark(int nPlot, uint32_t dwMs);

  int m_nPlot = -1;
  int m_nModel = 0;
  int m_nOwner = kOwnerTown;
  int m_nDamage = kDamageNone;
  int m_nSeverity = kSeverityMinor;
  int m_nPrevDamage = kDamageNone;
  int m_nOfferPrice = 0;
  int m_nOfferOwner = 0;
  int m_nDamageLevel = 0;
  int m_nTaxCompounds = 0;
  uint32_t m_dwOwnedTime = 0;
  bool m_bSpare = false;
  bool m_bInspected = false;
  bool m_bPermit = false;
  bool m_bDonated = false;
  CUpgradeOption m_aParts[kParts];
  int m_nAppeal = 0;
  int m_nLotAppeal = 0;
  int m_nPaint = 0;
  bool m_bLandscaped = false;
  bool m_bLightningRod = false;
  int m_nDirtyCount = 0;
  // Save word 21: the elapsed time of a shop's income job that help wanted or a worker assignment
  // interrupted; the lot restarts the income job from it and sets it back to 0.
  int m_nSpare2 = 0;
  int m_nShopWorkers = 0;
  bool m_bRundown = false;
};

// "plumbing" ... "pest" localised for 1..4; empty otherwise.
const char* GetDamageCategoryName(int nCategory);
// "minor", "major"; empty otherwise.
const char* GetDamageSeverityName(int nSeverity);
// The localised colour 1..8 in one shared buffer that the next call overwrites; empty otherwise.
const char* GetColorName(int nColor);
