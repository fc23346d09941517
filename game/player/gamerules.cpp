// The purchase tier tables and the career unlock table.
#include "game/player/gamerules.h"

#include <algorithm>
#include <array>

#include "game/levels/levelmgr.h"

namespace {

const CPurchaseTier kWorkers[CGameRules::kWorkerTiers] = {{50000, 1, 5}, {90000, 2, 7}, {120000, 3, 10}};
const CPurchaseTier kFarmers[CGameRules::kFarmerTiers] = {{30000, 1, 5}, {55000, 2, 7}, {70000, 3, 10}};
const CPurchaseTier kMaterials[CGameRules::kMaterialTiers] = {{10000, 100, 4},   {22500, 250, 5},
                                                              {40000, 500, 6},   {75000, 1000, 7},
                                                              {150000, 2500, 8}, {250000, 5000, 9}};
const CPurchaseTier kHeal = {1000, 1, 5};

constexpr int N = CGameRules::kNever;
// Career level from which models 0..44 are offered (model 0, the empty lot, never).
const int kCareerUnlock[45] = {
    N,  0,  4,  9,  15, 23, 36, N, 10, 16,  // 0..9
    N,  N,  8,  N,  N,  N,  N,  N, 0,  N,   // 10..19
    12, N,  N,  N,  N,  N,  N,  N, N,  N,   // 20..29
    N,  14, 20, 11, 19, 32, 41, N, N,  N,   // 30..39
    24, 26, 7,  17, 35,                     // 40..44
};

const CPurchaseTier* Pick(const CPurchaseTier* pTable, int nCount, int nTier) {
  return nTier >= 0 && nTier < nCount ? &pTable[nTier] : nullptr;
}

}  // namespace

const CPurchaseTier* CGameRules::GetHealTier() { return &kHeal; }
const CPurchaseTier* CGameRules::GetWorkerTier(int nTier) { return Pick(kWorkers, kWorkerTiers, nTier); }
const CPurchaseTier* CGameRules::GetFarmerTier(int nTier) { return Pick(kFarmers, kFarmerTiers, nTier); }
const CPurchaseTier* CGameRules::GetMaterialTier(int nTier) {
  return Pick(kMaterials, kMaterialTiers, nTier);
}

int CGameRules::GetBlueprintLevel(int nModel, int nTrack) {
  if (nModel < 1 || nModel > 44) return kNever;
  for (int n = 1; n < kNever; ++n) {
    const CLevelData* p = CLevelMgr::GetRow(0, nTrack, n);
    if (!p) break;
    for (int g = 0; g < 4; ++g) {
      const int col = CLevelData::kGoals + g * 5;
      if ((*p)[col] == kBlueprintGoal && (*p)[col + 1] == nModel) return n;
    }
  }
  return kNever;
}

int CGameRules::GetUnlockLevel(int nModel, int /*nMode*/, int nTrack) {
  if (nModel < 1 || nModel > 44) return kNever;
  if (nTrack != kCareerTrack) return 0;
  // The career table alone would lock buildings that a level's goals ask for: a level that hands
  // the player a blueprint offers its building from that level on.
  static const auto kFirst = [] {
    std::array<int, 45> a{};
    for (int m = 1; m <= 44; ++m) a[m] = std::min(kCareerUnlock[m], GetBlueprintLevel(m, kCareerTrack));
    return a;
  }();
  return kFirst[nModel];
}
