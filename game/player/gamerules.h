// The rules the menus and lots share: the purchase tiers with their prices and times, and the
// career level from which each building is offered.
#pragma once

struct CPurchaseTier {
  int nCost;
  int nAmount;
  int nSeconds;
};

class CGameRules {
 public:
  static constexpr int kWorkerTiers = 3;
  static constexpr int kFarmerTiers = 3;
  static constexpr int kMaterialTiers = 6;
  static constexpr int kNever = 99;
  static constexpr int kCareerTrack = 2;

  // The price of healing one person.
  static const CPurchaseTier* GetHealTier();
  // Null outside the table.
  static const CPurchaseTier* GetWorkerTier(int nTier);
  static const CPurchaseTier* GetFarmerTier(int nTier);
  static const CPurchaseTier* GetMaterialTier(int nTier);
  // The level from which the model is offered: by the career table on track 2, else 0; 99 (never)
  // for ids outside 1..44. The mode does not count.
  static int GetUnlockLevel(int nModel, int nMode, int nTrack);
  static bool IsUnlocked(int nModel, int nLevel, int nMode, int nTrack) {
    return nLevel >= GetUnlockLevel(nModel, nMode, nTrack);
  }
};
