// The town's questions: counts and finders over the lots, random and event pickers, appeal and
// neighbour effects, and the income the player's lots bring.
#include <algorithm>
#include <cstdlib>

#include "game/player/playerres.h"
#include "game/town/plotmgr.h"

namespace {

// Answers questions about the town by scanning its lots. The counts run a predicate through
// CountIf, while the pickers gather matching lots for PickAmong or keep a running best.
// ComputeAppeal stores each house's or lot's appeal, which the appeal counts read later, so those
// answers are only as fresh as its last run. The income queries sum the player's lots and add the
// tax office bonus on top. Optional random hooks in the manager replace the default random
// sources.
bool IsRental(const CPlot& lot) { return lot.GetCategory() == kCategoryHouse; }
// CountDonated uses this to limit itself to these three models, since a donated flag on another
// model is not counted.
bool IsPayoutModel(int nModel) {
  return nModel == kModelBank || nModel == kModelMarketplace || nModel == kModelTaxOffice;
}
// Splits hired hands between the two worker counts: CountBusyFarmers takes these two jobs and
// CountBusyWorkers takes the rest, so no job is counted in both.
bool IsFarmJob(int nJob) { return nJob == kJobUpgradeFarm || nJob == kJobHarvest; }
// The states in which a house counts towards cycle income and net worth. AnimateRentCollections is
// narrower and accepts only kPlotNormal.
bool Collects(const CPlot& lot) {
  return lot.m_nState == kPlotNormal || lot.m_nState == kPlotChanceMail ||
         lot.m_nState == kPlotCommunityChest;
}

// Dereferences GetPlot without a check, so every index below GetPlotCount must yield a lot. The
// predicate must not change the lots or their number while the scan runs.
template <class Mgr, class F>
int CountIf(const Mgr& mgr, F f) {
  int n = 0;
  for (int i = 0; i < mgr.GetPlotCount(); ++i) n += f(*mgr.GetPlot(i)) ? 1 : 0;
  return n;
}

}  // namespace

// Points a model adds to the appeal around it, negative for a nuisance. The raw numbers form two
// parallel runs, 23 to 26 and 33 to 36, each climbing 5, 10, 15, 20; for example 25 and 35 both
// give 15. A model not listed is neutral. The radius selection also reads this table to show the
// effect of a model before it is placed.
int GetNeighbourEffect(int nModel) {
  switch (nModel) {
    case kModelBank:
    case kModelRefinery:
    case kModelTaxOffice:
      return -20;
    case kModelQuarry:
    case kModelBusinessCenter:
      return -15;
    case kModelStoneMason:
      return -10;
    case kModelWorkshop:
    case kModelRecycling:
      return -5;
    case 23:
    case 33:
      return 5;
    case 24:
    case 34:
      return 10;
    case 25:
    case 35:
      return 15;
    case 26:
    case 36:
      return 20;
    default:
      return 0;
  }
}

// ---- counts ----

int CPlotMgr::CountEmptyLots() const {
  return CountIf(*this, [](const CPlot& l) { return l.GetCategory() == kCategoryLot; });
}
int CPlotMgr::CountByStateOwnerCategory(int nState, int nOwner, int nCategory) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.m_nState == nState && l.m_House.m_nOwner == nOwner && l.GetCategory() == nCategory;
  });
}
int CPlotMgr::CountByState(int nState) const {
  return CountIf(*this, [=](const CPlot& l) { return l.m_nState == nState; });
}
int CPlotMgr::CountByStateModel(int nState, int nModel) const {
  return CountIf(*this, [=](const CPlot& l) { return l.m_nState == nState && l.m_House.m_nModel == nModel; });
}
int CPlotMgr::CountByCategory(int nCategory) const {
  return CountIf(*this, [=](const CPlot& l) { return l.GetCategory() == nCategory; });
}
// Strictly below zero, so a house with an appeal of exactly 0 is not counted.
int CPlotMgr::CountNegativeAppeal(bool bPlayerOnly) const { return CountAppealBelow(0, bPlayerOnly); }
// Model 0 stands for any model. Only houses are examined, so the stored appeal of other buildings
// never enters the count.
int CPlotMgr::CountAppealAtLeast(int nModel, int nMinimum) const {
  return CountIf(*this, [=](const CPlot& l) {
    return IsRental(l) && (nModel == 0 || l.m_House.m_nModel == nModel) && l.m_House.m_nAppeal >= nMinimum;
  });
}
int CPlotMgr::CountAppealBelow(int nMaximum, bool bPlayerOnly) const {
  return CountIf(*this, [=](const CPlot& l) {
    return IsRental(l) && l.m_House.m_nAppeal < nMaximum && (!bPlayerOnly || l.IsPlayers());
  });
}
int CPlotMgr::CountPrimePlots() const {
  return CountIf(*this, [](const CPlot& l) { return l.m_nPrime > 0; });
}
int CPlotMgr::CountPlayerPrimePlots() const {
  return CountIf(*this, [](const CPlot& l) { return l.m_nPrime > 0 && l.IsPlayers(); });
}
int CPlotMgr::CountTownPrimePlots() const {
  return CountIf(*this, [](const CPlot& l) { return l.m_nPrime > 0 && l.m_House.m_nOwner == kOwnerTown; });
}
int CPlotMgr::CountPlayerPrimeModel(int nModel) const {
  return CountIf(
      *this, [=](const CPlot& l) { return l.m_nPrime > 0 && l.IsPlayers() && l.m_House.m_nModel == nModel; });
}
// Matches the number of upgrades exactly; the Upgraded variants below treat it as a minimum
// instead.
int CPlotMgr::CountPlayerWithParts(int nParts) const {
  return CountIf(*this,
                 [=](const CPlot& l) { return l.IsPlayers() && l.m_House.GetNumUpgrades() == nParts; });
}
int CPlotMgr::CountPlayerModelWithParts(int nModel, int nParts) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.m_House.m_nModel == nModel && l.m_House.GetNumUpgrades() == nParts;
  });
}
int CPlotMgr::CountPlayerModelUpgraded(int nModel, int nParts) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.m_House.m_nModel == nModel && l.m_House.GetNumUpgrades() >= nParts;
  });
}
// With nParts of 0 even a building without upgrades passes, which GetTaxOfficeBonus uses to ask
// whether the player has a hotel at all.
int CPlotMgr::CountPlayerCategoryUpgraded(int nCategory, int nParts) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.GetCategory() == nCategory && l.m_House.GetNumUpgrades() >= nParts;
  });
}
int CPlotMgr::CountPlayerModel(int nModel) const {
  return CountIf(*this, [=](const CPlot& l) { return l.IsPlayers() && l.m_House.m_nModel == nModel; });
}
int CPlotMgr::CountTownModel(int nModel) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.m_House.m_nOwner == kOwnerTown && l.m_House.m_nModel == nModel;
  });
}
// Looks only at owner and model, not at the job, so a building under construction or demolition
// still counts here. HasModel is the stricter question.
bool CPlotMgr::OwnsModel(int nModel) const {
  return nModel >= 0 && nModel < kNumHouseModels && CountPlayerModel(nModel) > 0;
}
// Leaves out lots whose job is construction or demolition, so true means at least one such
// building stands complete and is staying. An upgrade or any other job does not disqualify it.
bool CPlotMgr::HasModel(int nModel) const {
  if (nModel < 0 || nModel >= kNumHouseModels) return false;
  return CountIf(*this, [=](const CPlot& l) {
           return l.IsPlayers() && l.m_House.m_nModel == nModel && l.m_Job.m_nType != kJobConstruct &&
                  l.m_Job.m_nType != kJobDemolish;
         }) > 0;
}
// Adds up the workers on the jobs, not the lots: two lots with 2 and 3 workers give 5.
int CPlotMgr::CountBusyWorkers(int nOwner) const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (l.m_House.m_nOwner == nOwner && l.HasJob() && !IsFarmJob(l.m_Job.m_nType)) n += l.m_Job.m_nWorkers;
  }
  return n;
}
int CPlotMgr::CountBusyFarmers(int nOwner) const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (l.m_House.m_nOwner == nOwner && IsFarmJob(l.m_Job.m_nType)) n += l.m_Job.m_nWorkers;
  }
  return n;
}
int CPlotMgr::CountByJob(int nJob) const {
  return CountIf(*this, [=](const CPlot& l) { return l.m_Job.m_nType == nJob; });
}
int CPlotMgr::CountByJobAndArg(int nJob, int nArgument) const {
  return CountIf(*this,
                 [=](const CPlot& l) { return l.m_Job.m_nType == nJob && l.m_Job.m_nArgument == nArgument; });
}
int CPlotMgr::CountBusyPlots() const {
  return CountIf(*this, [](const CPlot& l) { return l.HasJob(); });
}
// Payout and shop income jobs are left out, so a lot that is merely paying out does not look busy
// to the caller.
int CPlotMgr::CountBusyPlotsExceptPayouts() const {
  return CountIf(*this, [](const CPlot& l) {
    return l.HasJob() && l.m_Job.m_nType != kJobPayout && l.m_Job.m_nType != kJobShopIncome;
  });
}
// Returns the first match in lot order, or null when no lot has the job.
CPlot* CPlotMgr::FindByJob(int nJob) {
  for (int i = 0; i < m_nCount; ++i) {
    if (m_aPlots[i].m_Job.m_nType == nJob) return &m_aPlots[i];
  }
  return nullptr;
}
// The rundown flag must match exactly: passing false counts only houses that are not run down,
// rather than ignoring their condition.
int CPlotMgr::CountTownForSale(int nModel, bool bRundown) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.m_House.m_nOwner == kOwnerTown && l.m_nState == kPlotForSale && l.m_House.m_nModel == nModel &&
           l.m_House.m_bRundown == bRundown;
  });
}
CPlot* CPlotMgr::FindTownRundownForSale() {
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& l = m_aPlots[i];
    if (l.m_House.m_nOwner == kOwnerTown && l.m_House.m_bRundown && l.m_nState == kPlotForSale) return &l;
  }
  return nullptr;
}
CPlot* CPlotMgr::FindLongestForSale() {
  CPlot* pBest = nullptr;
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& l = m_aPlots[i];
    // The comparison accepts equal times, so among lots that have been for sale equally long the
    // last in lot order wins.
    if (l.IsPlayers() && l.m_nState == kPlotForSale && (!pBest || l.m_dwStateTime >= pBest->m_dwStateTime))
      pBest = &l;
  }
  return pBest;
}
// Model 0 stands for any model, as category 0 does for any category in the next count.
int CPlotMgr::CountPlayerLandscapedModel(int nModel) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.m_House.m_bLandscaped && (nModel == 0 || l.m_House.m_nModel == nModel);
  });
}
int CPlotMgr::CountPlayerLandscaped(int nCategory) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.m_House.m_bLandscaped && (nCategory == 0 || l.GetCategory() == nCategory);
  });
}
// Paint 0 means unpainted and is always excluded, which frees colour 0 to mean any colour. Model 0
// likewise means any model.
int CPlotMgr::CountPlayerPainted(int nModel, int nColor) const {
  return CountIf(*this, [=](const CPlot& l) {
    return l.IsPlayers() && l.m_House.m_nPaint != 0 && (nModel == 0 || l.m_House.m_nModel == nModel) &&
           (nColor == 0 || l.m_House.m_nPaint == nColor);
  });
}
// The owner is not tested, so the town's donated buildings count as well as the player's.
int CPlotMgr::CountDonated() const {
  return CountIf(*this,
                 [](const CPlot& l) { return IsPayoutModel(l.m_House.m_nModel) && l.m_House.m_bDonated; });
}
int CPlotMgr::CountRundown() const {
  return CountIf(*this, [](const CPlot& l) { return l.m_House.m_bRundown; });
}
int CPlotMgr::CountTownRundown() const {
  return CountIf(*this,
                 [](const CPlot& l) { return l.m_House.m_bRundown && l.m_House.m_nOwner == kOwnerTown; });
}

// ---- random pickers ----

CPlot* CPlotMgr::PickAmong(CPlot** apLots, int n) {
  if (n <= 0) return nullptr;
  int (*pfnRange)(int, int) = m_pfnRandomRange ? m_pfnRandomRange : RandomRange;
  int k = pfnRange(0, n - 1);
  // The clamp keeps the index inside the list even when a replaced random source returns a number
  // out of range.
  return apLots[std::clamp(k, 0, n - 1)];
}

CPlot* CPlotMgr::PickRandomByStateOwner(int nState, int nOwner) {
  CPlot* ap[kMaxPlots];
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    if (m_aPlots[i].m_nState == nState && m_aPlots[i].m_House.m_nOwner == nOwner) ap[n++] = &m_aPlots[i];
  }
  return PickAmong(ap, n);
}

CPlot* CPlotMgr::PickRandomByStateOwnerCategory(int nState, int nOwner, int nCategory) {
  return PickRandomByCategories(nState, nOwner, &nCategory, 1, 0, 0);
}

CPlot* CPlotMgr::PickRandomByStateOwnerModel(int nState, int nOwner, int nModel) {
  CPlot* ap[kMaxPlots];
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& l = m_aPlots[i];
    if (l.m_nState == nState && l.m_House.m_nOwner == nOwner && l.m_House.m_nModel == nModel) ap[n++] = &l;
  }
  return PickAmong(ap, n);
}

// Both minimum times are inclusive, and 0 switches a limit off because the times are unsigned. A
// category listed twice would enter its lots twice and double their chance.
CPlot* CPlotMgr::PickRandomByCategories(int nState, int nOwner, const int* pCategories, int nCategories,
                                        uint32_t dwMinStateTime, uint32_t dwMinOwnedTime) {
  if (!pCategories || nCategories <= 0) return nullptr;
  CPlot* ap[kMaxPlots];
  int n = 0;
  for (int c = 0; c < nCategories; ++c) {
    // The bound on n matters because the list is filled once per category; repeated categories
    // could otherwise run past the end of ap.
    for (int i = 0; i < m_nCount && n < kMaxPlots; ++i) {
      CPlot& l = m_aPlots[i];
      if (l.m_nState == nState && l.m_House.m_nOwner == nOwner && l.GetCategory() == pCategories[c] &&
          l.m_dwStateTime >= dwMinStateTime && l.m_House.m_dwOwnedTime >= dwMinOwnedTime)
        ap[n++] = &l;
    }
  }
  return PickAmong(ap, n);
}

CPlot* CPlotMgr::PickRandomIdleHouseOrFarm(uint32_t dwMinOwnedTime, uint32_t dwMinStateTime) {
  static const int kCategories[] = {kCategoryHouse, kCategoryFarm};
  // The two times change places here: this method takes owned time first, while
  // PickRandomByCategories expects state time first.
  return PickRandomByCategories(kPlotNormal, kOwnerPlayer, kCategories, 2, dwMinStateTime, dwMinOwnedTime);
}

CPlot* CPlotMgr::PickRandomIdleRental(uint32_t dwMinStateTime) {
  CPlot* ap[kMaxPlots];
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& l = m_aPlots[i];
    if (l.IsPlayers() && IsRental(l) && l.m_nState == kPlotNormal && l.m_dwStateTime >= dwMinStateTime &&
        i != m_nSelected)
      ap[n++] = &l;
  }
  return PickAmong(ap, n);
}

// Works in two passes. The first looks for the player's normal, uninspected house whose damage
// clock has run furthest past its interval: 700 against 500 is 200 over and beats 900 against 800,
// which is 100 over. Only if none is overdue and bOrOldest is set does the second pass choose the
// house longest in its state. Ties go to the higher model number, then to the earlier place in the
// sale order.
CPlot* CPlotMgr::PickDamage(bool bOrOldest, bool bAtLeast, uint32_t dwMinStateTime) {
  CPlot* pBest = nullptr;
  uint32_t dwBest = 0;
  // pBest is captured by reference, so each call compares with the current leader. The null test
  // comes first because the tie rule reads the leader's model.
  auto better = [&pBest](const CPlot& l, uint32_t v, uint32_t best) {
    return !pBest || v > best || (v == best && l.m_House.m_nModel > pBest->m_House.m_nModel);
  };
  for (int k = 0; k < kMaxPlots; ++k) {
    // The loop covers every slot of the order, not just the lots in use, so GetPlot may give null
    // and the test below must come before any access.
    CPlot* pLot = GetPlot(m_anSaleOrder[k]);
    if (!pLot || !pLot->IsPlayers() || !IsRental(*pLot) || pLot->m_nState != kPlotNormal ||
        pLot->m_House.m_bInspected || pLot->m_dwDamageClock <= pLot->m_dwDamageInterval)
      continue;
    // The test above has ensured that the clock exceeds the interval, so this unsigned subtraction
    // cannot wrap round to a huge value.
    uint32_t v = pLot->m_dwDamageClock - pLot->m_dwDamageInterval;
    if (better(*pLot, v, dwBest)) {
      pBest = pLot;
      dwBest = v;
    }
  }
  if (pBest || !bOrOldest) return pBest;
  // Reached only with no leader, so dwBest is still 0 and the overrun figures of the first pass
  // never mix with the state times compared here.
  for (int k = 0; k < kMaxPlots; ++k) {
    CPlot* pLot = GetPlot(m_anSaleOrder[k]);
    if (!pLot || !pLot->IsPlayers() || !IsRental(*pLot) || pLot->m_nState != kPlotNormal ||
        pLot->m_House.m_bInspected)
      continue;
    uint32_t v = pLot->m_dwStateTime;
    // With bAtLeast the minimum time is inclusive; without it only houses that have just entered
    // their state, at time 0, are dropped.
    if (bAtLeast ? v < dwMinStateTime : v == 0) continue;
    if (better(*pLot, v, dwBest)) {
      pBest = pLot;
      dwBest = v;
    }
  }
  return pBest;
}

CPlot* CPlotMgr::PickDamageTarget() { return PickDamage(false, false, 0); }
CPlot* CPlotMgr::PickDamageTargetOrOldest() { return PickDamage(true, false, 0); }
CPlot* CPlotMgr::PickDamageTargetMinTime(uint32_t dwMinStateTime) {
  return PickDamage(true, true, dwMinStateTime);
}

// Chooses among the player's normal farms whose harvest clock has passed its interval, in sale
// order. The choice is partly random, so repeated calls on the same town can differ, and null
// means no farm is due.
CPlot* CPlotMgr::PickHarvestTarget() {
  int (*pfnRand)() = m_pfnRand ? m_pfnRand : std::rand;
  CPlot* pBest = nullptr;
  int64_t nBest = 0;
  for (int k = 0; k < kMaxPlots; ++k) {
    CPlot* pLot = GetPlot(m_anSaleOrder[k]);
    if (!pLot || !pLot->IsPlayers() || pLot->GetCategory() != kCategoryFarm ||
        pLot->m_nState != kPlotNormal || pLot->m_dwHarvestClock <= pLot->m_dwHarvestInterval)
      continue;
    int64_t v = int64_t{pLot->m_dwHarvestClock} - pLot->m_dwHarvestInterval;
    // A lead of more than 5000 wins outright and a smaller one wins on an even draw. With a best
    // of 3000, 8500 takes over at once, 6000 depends on the draw and 2500 is rejected. The draw
    // happens only in the middle case, so the number of random values used varies with the town.
    if (!pBest || v > nBest + 5000 || (v > nBest && pfnRand() % 2 == 0)) {
      pBest = pLot;
      nBest = v;
    }
  }
  return pBest;
}

// When no farm is due, falls back to the farm that has been longest in its normal state. Farms at
// time 0 are skipped, and the earlier one in the sale order keeps a tie.
CPlot* CPlotMgr::PickHarvestTargetOrLargest() {
  if (CPlot* pLot = PickHarvestTarget()) return pLot;
  CPlot* pBest = nullptr;
  for (int k = 0; k < kMaxPlots; ++k) {
    CPlot* pLot = GetPlot(m_anSaleOrder[k]);
    if (!pLot || !pLot->IsPlayers() || pLot->GetCategory() != kCategoryFarm ||
        pLot->m_nState != kPlotNormal || pLot->m_dwStateTime == 0)
      continue;
    if (!pBest || pLot->m_dwStateTime > pBest->m_dwStateTime) pBest = pLot;
  }
  return pBest;
}

// ---- appeal ----

int CPlotMgr::GetNeighbourAppeal(const CPlot* pLot) const {
  if (!pLot) return 0;
  if (pLot->m_nState == kPlotHelpWanted || pLot->m_nState == kPlotAssigning) return -5;
  int n = GetNeighbourEffect(pLot->m_House.m_nModel);
  // Both state tests belong to the condition of the choice, so a dirty park or one being cleaned
  // turns its bonus round: model 24 gives 10 when tidy and -10 until the cleaning is over.
  return pLot->m_nState == kPlotParkDirty || pLot->m_nState == kPlotCleaning ? -n : n;
}

// Either output may be null and is then skipped. The outputs stay untouched when there is no lot,
// so callers must set them beforehand or check the result.
bool CPlotMgr::GetScreenPos(const CPlot* pLot, int* pX, int* pY) const {
  if (!pLot) return false;
  if (pX) *pX = pLot->m_nX;
  if (pY) *pY = pLot->m_nY + 32;
  return true;
}

// The caller's array must have room for kMaxPlots - 1 entries. The lot itself is never included,
// and a negative radius yields no neighbours.
int CPlotMgr::GetNeighbours(const CPlot* pLot, CPlot** apOut, int nRadius) {
  if (!pLot || !apOut || nRadius < 0) return 0;
  int x0 = 0, y0 = 0, n = 0;
  GetScreenPos(pLot, &x0, &y0);
  int64_t r = nRadius + 10;
  for (int i = 0; i < m_nCount && n < kMaxPlots - 1; ++i) {
    CPlot& l = m_aPlots[i];
    if (&l == pLot) continue;
    int x = 0, y = 0;
    GetScreenPos(&l, &x, &y);
    int64_t dx = x - x0, dy = y - y0;
    // Besides the circle there is a band of 50 up and down. With a radius of 90 the reach is 100:
    // an offset of 60 by 50 gives 6100 against 10000 and is in, while 0 by 60 is out although it
    // lies within the circle. The 64-bit squares cannot overflow.
    if (std::abs(dy) <= 50 && dx * dx + dy * dy <= r * r) apOut[n++] = &l;
  }
  return n;
}

// Rewrites the stored appeal of the lots and returns the town's total. Stored values are clamped
// to the limit, but the total adds the unclamped ones, so it can differ from the sum of what is
// stored.
int CPlotMgr::ComputeAppeal() {
  int nTotal = 0;
  CPlot* apNear[kMaxPlots];
  for (int i = 0; i < m_nCount; ++i) {
    CPlot& l = m_aPlots[i];
    CHouse& h = l.m_House;
    // Only an active demolition zeroes the appeal; a job that is set but not yet active leaves the
    // house rated as usual.
    if (l.m_Job.m_nType == kJobDemolish && l.m_Job.m_bActive) {
      h.m_nAppeal = 0;
      continue;
    }
    int nCategory = l.GetCategory();
    // A building that cannot be rented is rated by what it gives its surroundings, without
    // decoration, condition or outage terms. Empty lots go on to the full calculation.
    if (!h.IsRentable() && nCategory != kCategoryLot) {
      int n = GetNeighbourAppeal(&l);
      h.m_nAppeal = std::clamp(n, -CHouse::kAppealLimit, CHouse::kAppealLimit);
      nTotal += n;
      continue;
    }
    // A landscaped, painted but rundown house with a base of 20 comes to 5 + 5 - 10 + 20 = 20; an
    // outage then lowers it to 10.
    int n =
        (h.m_bLandscaped ? 5 : 0) + (h.m_nPaint != 0 ? 5 : 0) - (h.m_bRundown ? 10 : 0) + h.GetBaseAppeal();
    if (l.m_nState == kPlotOutage || l.m_nState == kPlotUtilityResponse) n -= 10;
    if (l.m_nState == kPlotFlooded || l.m_nState == kPlotWaterResponse) n -= 5;
    int nNear = GetNeighbours(&l, apNear, -1);
    for (int k = 0; k < nNear; ++k) n += GetNeighbourAppeal(apNear[k]);
    int nClamped = std::clamp(n, -CHouse::kAppealLimit, CHouse::kAppealLimit);
    // An empty lot keeps its figure in a field of its own and stays out of the total, so m_nAppeal
    // is not touched.
    if (nCategory == kCategoryLot) {
      h.m_nLotAppeal = nClamped;
    } else {
      h.m_nAppeal = nClamped;
      nTotal += n;
    }
  }
  return nTotal;
}

// Weighs rival offers from any owner: 2 for the same model and 1 for another. Two rivals of the
// same model and one of another give 5.
int CPlotMgr::GetSaleCompetition(const CPlot* pLot) const {
  if (!pLot) return 0;
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (&l == pLot || (l.m_nState != kPlotForSale && l.m_nState != kPlotOffer)) continue;
    n += l.m_House.m_nModel == pLot->m_House.m_nModel ? 2 : 1;
  }
  return n;
}

// ---- income ----

int CPlotMgr::GetTaxOfficeBonus(int nAmount) const {
  if (!OwnsModel(kModelTaxOffice)) return 0;
  return CountPlayerCategoryUpgraded(kCategoryHotel, 0) == 0 ? nAmount / 10 : nAmount / 5;
}

// Takes in all the player's lots and leaves it to GetExpectedRent what each brings, unlike
// GetCycleIncome, which filters by category and state. pRes is only tested for null.
int CPlotMgr::GetExpectedIncome(const CPlayerRes* pRes) const {
  if (!pRes) return 0;
  int s = 0;
  for (int i = 0; i < m_nCount; ++i) {
    if (m_aPlots[i].IsPlayers()) s += m_aPlots[i].GetExpectedRent();
  }
  return s + GetTaxOfficeBonus(s);
}

int CPlotMgr::GetCycleIncome(const CPlayerRes* pRes) const {
  if (!pRes) return 0;
  int s = 0;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (l.IsPlayers() && IsRental(l) && Collects(l)) s += l.m_House.GetRent(0);
  }
  return s + GetTaxOfficeBonus(s);
}

// Houses outside the collecting states add nothing, so the worth can drop while a house is, say,
// for sale.
int CPlotMgr::GetNetWorth(const CPlayerRes* pRes) const {
  if (!pRes) return 0;
  int64_t s = pRes->m_nMoney;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (l.IsPlayers() && IsRental(l) && Collects(l)) s += l.m_House.GetValue(0);
  }
  // The sum is kept in 64 bits and capped at the largest int, so great wealth does not turn
  // negative in the conversion.
  return static_cast<int>(std::min<int64_t>(s, 0x7fffffff));
}

int CPlotMgr::GetCycleIncome() const { return GetCycleIncome(m_pRes ? m_pRes : &g_PlayerRes); }

// Starts one animation for each house of the player in the normal state and returns how many were
// started. No money is moved here.
int CPlotMgr::AnimateRentCollections(const CPlayerRes* pRes) {
  if (!pRes) return 0;
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) {
    const CPlot& l = m_aPlots[i];
    if (!l.IsPlayers() || !IsRental(l) || l.m_nState != kPlotNormal) continue;
    GetTownHost()->Animate(i, CTownHost::kAnimRentCollection);
    ++n;
  }
  return n;
}
