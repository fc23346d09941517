// The player's resources: purchases, deliveries, the income cycle and the save record.
#include "game/player/playerres.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
#include "game/player/gamerules.h"
#include "game/town/plotcounts.h"
#include "game/town/saveword.h"
#include "game/town/townqueries.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"

// Keeps the player's money, people and materials, and the timed jobs that change them. A purchase
// passes its Can test, pays at once and starts a job; Update, run each frame, adds the goods when
// the job's time is up and resets it. Income runs as a job too, which starts itself again after
// each payout. Gains pass through capped adders that also feed the goal counters. Other parts of
// the game reach the one global object through free functions and a goal view, and its state is
// saved as one fixed-size record.
CPlayerRes g_PlayerRes;

namespace {

// The goals' view of the one player's resources.
class CPlayerResGoalView : public CPlayerResCounts {
 public:
  int GetMoney() const override { return g_PlayerRes.m_nMoney; }
  int GetWorkers() const override { return g_PlayerRes.m_nWorkers; }
  int GetSickWorkers() const override { return g_PlayerRes.m_nSickWorkers; }
  int GetFarmers() const override { return g_PlayerRes.m_nFarmers; }
  int GetSickFarmers() const override { return g_PlayerRes.m_nSickFarmers; }
};

}  // namespace

// The view holds no data and reads the global object on each call, so the pointer stays valid and
// its numbers current. Callers must not delete it.
CPlayerResCounts* GetPlayerResCounts() {
  static CPlayerResGoalView s_View;
  return &s_View;
}

void AddMoneyCapped(int nAmount, bool bEarnings) { g_PlayerRes.AddMoneyCapped(nAmount, bEarnings); }
void AddCapped999999(int nAmount) { g_PlayerRes.AddCapped999999(nAmount); }
void AddWorkersCapped(int nAmount) { g_PlayerRes.AddWorkersCapped(nAmount); }
void AddFarmersCapped(int nAmount) { g_PlayerRes.AddFarmersCapped(nAmount); }

namespace {

constexpr int kModelWorkshop = 8;
constexpr int kModelQuarry = 9;
constexpr int kModelRecycling = 19;
constexpr int kModelTaxOffice = 40;
constexpr int kCategoryRental = 1;
constexpr int64_t kMaxEarnings = 999999999999LL;

void Count(int32_t CGoalCounters::*pCounter, int nAmount) { CountAction(pCounter, nAmount); }

bool Owns(int nModel) {
  CTownQueries* pTown = GetTownQueries();
  return pTown && pTown->HasModel(nModel);
}

bool OnTutorialLevel() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel();
}

bool TutorialRunningOnLevel() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel() && pPlay->IsTutorialRunning();
}

// Adds within 0..nMax; nothing once the value is at or above the limit. Returns what was added.
int AddWithin(int32_t& nValue, int nAmount, int nMax) {
  if (nValue >= nMax) return 0;
  const int32_t nBefore = nValue;
  // The sum is made in 64 bits so that it cannot overflow before it is clamped. With a limit of
  // 100, 95 plus 10 stores 100 and returns 5; 5 minus 10 stores 0 and returns -5.
  nValue = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(nValue) + nAmount, 0, nMax));
  return nValue - nBefore;
}

// Halving touches price and time but not the amount: the 22500 tier for 250 materials costs 11250
// and still brings 250. Output pointers may be null, and without a tier they are left unwritten.
bool TierCost(const CPurchaseTier* pTier, bool bHalved, int* pCost, int* pAmount, int* pSeconds) {
  if (!pTier) return false;
  if (pCost) *pCost = bHalved ? pTier->nCost / 2 : pTier->nCost;
  if (pAmount) *pAmount = pTier->nAmount;
  if (pSeconds) *pSeconds = bHalved ? ScalePercent(pTier->nSeconds, 50, 0) : pTier->nSeconds;
  return true;
}

}  // namespace

// Each action counts for the level and for the whole game. The sum is clamped to the 32-bit range,
// so a long game sticks at the limit instead of wrapping.
void CountAction(int32_t CGoalCounters::*pCounter, int nAmount) {
  for (CGoalCounters* pCounters : {&g_LevelCounters, &g_GameCounters}) {
    int32_t& n = pCounters->*pCounter;
    n = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(n) + nAmount, INT32_MIN, INT32_MAX));
  }
}

void CPlayerRes::Reset() {
  for (CTimedJob* pJob : {&m_IncomeJob, &m_HireWorkersJob, &m_HealWorkersJob, &m_MaterialsJob,
                          &m_HireFarmersJob, &m_HealFarmersJob})
    pJob->Reset();
  Clear();
}

// Leaves the timed jobs alone; Reset is the one that stops them as well.
void CPlayerRes::Clear() {
  m_nMoney = m_nWorkers = m_nSickWorkers = m_nFarmers = m_nSickFarmers = m_nMaterials = 0;
  m_dwFlags = 0;
  std::fill(std::begin(m_anModelCounters), std::end(m_anModelCounters), 0);
}

uint8_t* CPlayerRes::Save(uint8_t* p, const uint8_t* pEnd) const {
  // Tests the room for the whole record before the first word is written. The order of the fields
  // and jobs below is the file format and must stay the same as in Load.
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  for (int32_t n : {m_nMoney, m_nWorkers, m_nSickWorkers, m_nFarmers, m_nSickFarmers, m_nMaterials})
    p = PutSaveWord(p, static_cast<uint32_t>(n));
  p = PutSaveWord(p, m_dwFlags);
  for (int32_t n : m_anModelCounters) p = PutSaveWord(p, static_cast<uint32_t>(n));
  for (const CTimedJob* pJob : {&m_IncomeJob, &m_HireWorkersJob, &m_HealWorkersJob, &m_MaterialsJob,
                                &m_HireFarmersJob, &m_HealFarmersJob})
    p = pJob->Save(p, pEnd);
  return p;
}

const uint8_t* CPlayerRes::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  // Does no bounds check of its own; the size test at the top covers these reads.
  auto word = [&p]() {
    auto n = static_cast<int32_t>(GetSaveWord(p));
    p += 4;
    return n;
  };
  // Everything is read into a local object and copied over only after the last check, so a damaged
  // record leaves the current resources untouched.
  CPlayerRes res;
  for (int32_t* pn : {&res.m_nMoney, &res.m_nWorkers, &res.m_nSickWorkers, &res.m_nFarmers,
                      &res.m_nSickFarmers, &res.m_nMaterials})
    *pn = word();
  res.m_dwFlags = static_cast<uint32_t>(word());
  for (int32_t& n : res.m_anModelCounters) n = word();
  for (CTimedJob* pJob : {&res.m_IncomeJob, &res.m_HireWorkersJob, &res.m_HealWorkersJob, &res.m_MaterialsJob,
                          &res.m_HireFarmersJob, &res.m_HealFarmersJob}) {
    p = pJob->Load(p, pEnd);
    if (!p) return nullptr;
  }
  // The sick are checked against their own headcount, not the general limit: 3 workers with 4 sick
  // is refused.
  auto within = [](int32_t n, int32_t nMax) { return n >= 0 && n <= nMax; };
  if (!within(res.m_nMoney, kMaxMoney) || !within(res.m_nWorkers, kMaxPeople) ||
      !within(res.m_nSickWorkers, res.m_nWorkers) || !within(res.m_nFarmers, kMaxPeople) ||
      !within(res.m_nSickFarmers, res.m_nFarmers) || !within(res.m_nMaterials, kMaxMaterials))
    return nullptr;
  *this = res;
  return p;
}

int CPlayerRes::GetFreeWorkers() const {
  CTownQueries* pTown = GetTownQueries();
  int nBusy = pTown ? pTown->CountBusyWorkers(1) : 0;
  // Of 10 workers with 2 sick and 3 busy, 5 are free. The floor of 0 matters when sick and busy
  // together exceed the headcount.
  return std::min(m_nWorkers, std::max(0, m_nWorkers - m_nSickWorkers - nBusy));
}

int CPlayerRes::GetFreeFarmers() const {
  CTownQueries* pTown = GetTownQueries();
  int nBusy = pTown ? pTown->CountBusyFarmers(1) : 0;
  return std::min(m_nFarmers, std::max(0, m_nFarmers - m_nSickFarmers - nBusy));
}

bool CPlayerRes::GetHireWorkersCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const {
  return TierCost(CGameRules::GetWorkerTier(nTier), Owns(kModelWorkshop), pCost, pAmount, pSeconds);
}

bool CPlayerRes::GetHireFarmersCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const {
  return TierCost(CGameRules::GetFarmerTier(nTier), Owns(kModelWorkshop), pCost, pAmount, pSeconds);
}

bool CPlayerRes::GetBuyMaterialsCost(int nTier, int* pCost, int* pAmount, int* pSeconds) const {
  // Either building halves the price, and owning both does not halve it twice.
  bool bHalved = Owns(kModelQuarry) || Owns(kModelRecycling);
  return TierCost(CGameRules::GetMaterialTier(nTier), bHalved, pCost, pAmount, pSeconds);
}

void CPlayerRes::GetHealCost(int n, int* pCost, int* pAmount, int* pSeconds) {
  // No more than everyone can be sick; keeps the products in range.
  n = std::clamp(n, 0, kMaxPeople);
  const CPurchaseTier* pTier = CGameRules::GetHealTier();
  // Healing scales by the head: 3 people cost 3000 and take 15 seconds.
  if (pCost) *pCost = n * pTier->nCost;
  if (pAmount) *pAmount = n * pTier->nAmount;
  if (pSeconds) *pSeconds = n * pTier->nSeconds;
}

// Only one job of a kind can run at a time, and money equal to the price is enough.
bool CPlayerRes::CanStart(const CTimedJob& job, int nCost) const {
  return !job.m_bActive && m_nMoney >= nCost;
}

bool CPlayerRes::CanHireWorkers(int nTier) const {
  int nCost = 0, nAmount = 0;
  // The whole delivery must fit under the limit, so the capped adders need not cut a paid order
  // short.
  return GetHireWorkersCost(nTier, &nCost, &nAmount, nullptr) && m_nWorkers + nAmount <= kMaxPeople &&
         CanStart(m_HireWorkersJob, nCost);
}

bool CPlayerRes::CanHireFarmers(int nTier) const {
  int nCost = 0, nAmount = 0;
  return GetHireFarmersCost(nTier, &nCost, &nAmount, nullptr) && m_nFarmers + nAmount <= kMaxPeople &&
         CanStart(m_HireFarmersJob, nCost);
}

bool CPlayerRes::CanHealWorkers(int n) const {
  int nCost = 0;
  // The price may be worked out before n is tested because GetHealCost clamps n; the return line
  // then refuses 0 and more than are sick.
  GetHealCost(n, &nCost, nullptr, nullptr);
  return n >= 1 && n <= m_nSickWorkers && CanStart(m_HealWorkersJob, nCost);
}

bool CPlayerRes::CanHealFarmers(int n) const {
  int nCost = 0;
  GetHealCost(n, &nCost, nullptr, nullptr);
  return n >= 1 && n <= m_nSickFarmers && CanStart(m_HealFarmersJob, nCost);
}

bool CPlayerRes::CanBuyMaterials(int nTier) const {
  int nCost = 0, nAmount = 0;
  return GetBuyMaterialsCost(nTier, &nCost, &nAmount, nullptr) && m_nMaterials + nAmount <= kMaxMaterials &&
         CanStart(m_MaterialsJob, nCost);
}

// Takes the money at the start, while the goods come from Update later. It checks nothing itself,
// so callers must have passed the matching Can test. The constant true lets it end their condition
// chains.
bool CPlayerRes::StartPaid(CTimedJob& job, int nAmount, int nSeconds, int nCost) {
  job.Start(nAmount, static_cast<uint32_t>(nSeconds) * 1000u);
  m_nMoney -= nCost;
  Count(&CGoalCounters::m_nMoneySpent, nCost);
  return true;
}

bool CPlayerRes::StartHeal(CTimedJob& job, int n) {
  int nCost, nAmount, nSeconds;
  GetHealCost(n, &nCost, &nAmount, &nSeconds);
  return StartPaid(job, nAmount, nSeconds, nCost);
}

bool CPlayerRes::HireWorkers(int nTier) {
  int nCost, nAmount, nSeconds;
  // The order of the chain matters: the three values are unset until the cost call has succeeded,
  // and StartPaid reads them last.
  return CanHireWorkers(nTier) && GetHireWorkersCost(nTier, &nCost, &nAmount, &nSeconds) &&
         StartPaid(m_HireWorkersJob, nAmount, nSeconds, nCost);
}

bool CPlayerRes::HireFarmers(int nTier) {
  int nCost, nAmount, nSeconds;
  return CanHireFarmers(nTier) && GetHireFarmersCost(nTier, &nCost, &nAmount, &nSeconds) &&
         StartPaid(m_HireFarmersJob, nAmount, nSeconds, nCost);
}

bool CPlayerRes::HealWorkers(int n) { return CanHealWorkers(n) && StartHeal(m_HealWorkersJob, n); }
bool CPlayerRes::HealFarmers(int n) { return CanHealFarmers(n) && StartHeal(m_HealFarmersJob, n); }

bool CPlayerRes::BuyMaterials(int nTier) {
  int nCost, nAmount, nSeconds;
  if (!CanBuyMaterials(nTier) || !GetBuyMaterialsCost(nTier, &nCost, &nAmount, &nSeconds)) return false;
  // The tutorial's deliveries keep to the pace its steps are written for.
  if (OnTutorialLevel()) nSeconds = TutorialRunningOnLevel() ? 7 : 4;
  return StartPaid(m_MaterialsJob, nAmount, nSeconds, nCost);
}

void CPlayerRes::StartIncomeCycle() {
  uint32_t dwSeconds;
  if (TutorialRunningOnLevel()) {
    // The tutorial shows one collection only.
    if (g_GameCounters.m_nIncomeCycles != 0) return;
    dwSeconds = 5;
  } else {
    CTownQueries* pTown = GetTownQueries();
    // One tax office shortens the cycle from 15 to 12 seconds; further ones make no difference.
    dwSeconds = pTown && pTown->CountPlayerModel(kModelTaxOffice) > 0 ? 12 : 15;
  }
  // The amount is 0 because the income is worked out when the cycle ends, from the town as it
  // stands then.
  m_IncomeJob.Start(0, dwSeconds * 1000u);
}

bool CPlayerRes::OnIncomeCycle() {
  if (!m_IncomeJob.IsDone()) return false;
  CTownQueries* pTown = GetTownQueries();
  AddMoneyCapped(pTown ? pTown->GetCycleIncome(this) : 0, true);
  if (pTown) pTown->AnimateRentCollections(this);
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->DelayCooldowns(3000);
  m_IncomeJob.Reset();
  // Must come before the next start: in the tutorial StartIncomeCycle sees the counter above 0 and
  // starts no second cycle.
  Count(&CGoalCounters::m_nIncomeCycles, 1);
  StartIncomeCycle();
  return true;
}

// NaN is caught first because std::clamp would pass it through.
void CPlayerRes::SetIncomeSpeed(float fFactor) {
  // Within what a saved record may hold.
  m_IncomeJob.m_fSpeed = std::isnan(fFactor) ? 1.0f : std::clamp(fFactor, 0.0f, 1000.0f);
}

int CPlayerRes::CountUpgraded(int nCategory, int nMinParts) const {
  CTownQueries* pTown = GetTownQueries();
  return pTown ? pTown->CountPlayerCategoryUpgraded(nCategory, nMinParts) : 0;
}

bool CPlayerRes::CanBuildHotel() const {
  // Needs at least four rental lots, unless the flag is already set.
  return (m_dwFlags & kFlagHotelBuilt) != 0 || CountUpgraded(kCategoryRental, 0) > 3;
}

int CPlayerRes::AddMoneyCapped(int nAmount, bool bEarnings) {
  // Counters and earnings use what really fitted under the limit, not the amount asked for.
  const int nAdded = AddWithin(m_nMoney, nAmount, kMaxMoney);
  Count(&CGoalCounters::m_nMoneyGained, nAdded);
  // The tutorial levels and the endless game stay out of the career's earnings, which only the
  // level's counters keep; the level's end hands them on to the profile.
  if (bEarnings && g_nGameMode != 1 && !OnTutorialLevel()) {
    int64_t& nEarnings = g_LevelCounters.m_nEarnings;
    nEarnings = std::min<int64_t>(nEarnings + nAdded, kMaxEarnings);
  }
  return nAdded;
}

int CPlayerRes::AddCapped999999(int nAmount) {
  const int nAdded = AddWithin(m_nMaterials, nAmount, kMaxMaterials);
  Count(&CGoalCounters::m_nMaterialsGained, nAdded);
  return nAdded;
}

int CPlayerRes::AddWorkersCapped(int nAmount) {
  const int nAdded = AddWithin(m_nWorkers, nAmount, kMaxPeople);
  Count(&CGoalCounters::m_nWorkersGained, nAdded);
  return nAdded;
}

int CPlayerRes::AddFarmersCapped(int nAmount) {
  const int nAdded = AddWithin(m_nFarmers, nAmount, kMaxPeople);
  Count(&CGoalCounters::m_nWorkersGained, nAdded);
  return nAdded;
}

// Callers add the goods before this call, since it resets the job that holds the amount. The tab
// flashes only when neither of its two menus is open, as the player would otherwise see the change
// there.
bool CPlayerRes::Deliver(CTimedJob& job, int nTab, int nMenu1, int nMenu2) {
  PlaySoundKey("GAME_BAR_RESGETDONE");
  job.Reset();
  CPlayQueries* pPlay = GetPlayQueries();
  if (pPlay) {
    int nMenu = pPlay->GetOpenMenuId();
    if (nMenu != nMenu1 && nMenu != nMenu2) pPlay->FlashTab(nTab);
  }
  return true;
}

void CPlayerRes::Update() {
  // Starts the first cycle once play is under way. While the tutorial runs this is held back, so a
  // cycle there needs a call to StartIncomeCycle from elsewhere.
  if (!m_IncomeJob.m_bActive && PlaySubState() == kPlaySubPlaying && !TutorialRunningOnLevel())
    StartIncomeCycle();
  bool bAny = false;
  if (m_IncomeJob.Update()) bAny |= OnIncomeCycle();
  if (m_HireWorkersJob.Update()) {
    AddWorkersCapped(m_HireWorkersJob.m_nAmount);
    bAny |= Deliver(m_HireWorkersJob, 2, 2, 6);
  }
  if (m_MaterialsJob.Update()) {
    AddCapped999999(m_MaterialsJob.m_nAmount);
    bAny |= Deliver(m_MaterialsJob, 3, 3, 7);
  }
  if (m_HireFarmersJob.Update()) {
    AddFarmersCapped(m_HireFarmersJob.m_nAmount);
    bAny |= Deliver(m_HireFarmersJob, 5, 35, 36);
  }
  if (m_HealFarmersJob.Update()) {
    // The sick count may have dropped since the job was paid for; healing 3 when 2 are left gives
    // 0, not -1.
    m_nSickFarmers -= std::min(m_nSickFarmers, m_HealFarmersJob.m_nAmount);
    bAny |= Deliver(m_HealFarmersJob, 5, 35, 37);
  }
  if (m_HealWorkersJob.Update()) {
    m_nSickWorkers -= std::min(m_nSickWorkers, m_HealWorkersJob.m_nAmount);
    bAny |= Deliver(m_HealWorkersJob, 2, 2, 40);
  }
  // Several jobs can finish in one frame, and they share a single redraw.
  if (bAny) {
    if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
  }
}
