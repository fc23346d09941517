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
  static constexpr int kBlueprintGoal = 4;

  // The level from which the model is offered: on track 2 the career table's level or the first
  // level whose goals hand over its blueprint, whichever comes first; else 0; 99 (never) for ids
  // outside 1..44. The mode does not count.
  static int GetUnlockLevel(int nModel, int nMode, int nTrack);
  // The first level of the track's built-in table with a blueprint goal for the model, else 99.
  static int GetBlueprintLevel(int nModel, int nTrack);
  static bool IsUnlocked(int nModel, int nLevel, int nMode, int nTrack) {
    return nLevel >= GetUnlockLevel(nModel, nMode, nTrack);
  }
};
