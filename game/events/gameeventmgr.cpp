/*
 * Runs the town's random events from ten countdown timers. On each Update, an open timer that runs
 * out goes through TryEvent, whose pickers choose a plot and MarkPlot sets its new state. Success
 * re-arms the timer with its full interval and pushes the others back, while failure re-arms it
 * with a short retry. The Force functions reach the same steps without the timers. Reset has to
 * run for the level before Update, because the gates and first times are read from the level copy
 * it keeps.
 */
#include "game/events/gameeventmgr.h"

#include <algorithm>
#include <cstdio>

#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/levels/levelmgr.h"
#include "game/mail/mailmgr.h"
#include "game/player/playerres.h"
#include "game/player/timedjob.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "game/town/saveword.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"

CGameEventMgr g_GameEventMgr;

namespace {

constexpr int kMenuOffer = 18;
constexpr int kMenuTrouble = 30;
constexpr int kTabWorkers = 2;
constexpr int kTabFarmers = 5;
constexpr int kPlotSmoking = 20;
constexpr int kPlotRowdy = 24;
constexpr uint32_t kFireDelayMs = 3000;
constexpr uint32_t kQuietDelayMs = 40000;
constexpr uint32_t kMailDelayCap = 1400;
constexpr uint32_t kMailPullMs = 20000;
constexpr uint32_t kIncomeFreezeMs = 4000;
constexpr uint32_t kMailIncomeMs = 4500;

// Saturates instead of wrapping: 4,294,967 seconds still fits in milliseconds, and a larger count
// gives the highest value, so a huge interval can't turn into a short one.
uint32_t Secs(uint32_t s) { return s > 0xFFFFFFFFu / 1000 ? 0xFFFFFFFFu : s * 1000; }

// Can lengthen a countdown but never shorten it, so overlapping delays don't add up.
void RaiseTo(CGameEventTimer& t, uint32_t dwMs) { t.m_dwCountdown = std::max(t.m_dwCountdown, dwMs); }

// The LCG of the shared generator, kept apart so that seeding it touches no other draw.
class CSaleRandom {
 public:
  explicit CSaleRandom(uint32_t uSeed) : m_u(uSeed) {}
  int Next() {
    m_u = m_u * 214013u + 2531011u;
    return static_cast<int>((m_u >> 16) & 0x7fffu);
  }

 private:
  uint32_t m_u;
};

}  // namespace

// Fills the first n entries with a permutation of 0 to n-1 that depends on the seed alone, so a
// level repeats its sale order. The entries after that stay 0.
void MakeSaleOrder(int nSeed, int n, int32_t* pOrder) {
  if (!pOrder) return;
  for (int i = 0; i < CSellEventTimer::kOrderSize; ++i) pOrder[i] = 0;
  n = std::clamp(n, 0, CSellEventTimer::kOrderSize);
  // A no-repeat picker: a random index, or the next one not drawn yet.
  CSaleRandom rnd(static_cast<uint32_t>(nSeed));
  bool abUsed[CSellEventTimer::kOrderSize] = {};
  for (int k = 0; k < n; ++k) {
    // If the drawn index is taken, the search steps on and wraps. With n = 4 and 2 and 3 used, a
    // draw of 3 ends at 0. Fewer than n entries are used at this point, so the search ends.
    int i = rnd.Next() % n;
    while (abUsed[i]) i = (i + 1) % n;
    abUsed[i] = true;
    pOrder[k] = i;
  }
}

CEventLevel CEventLevel::FromLevel(const CLevelMgr& level) {
  CEventLevel e;
  e.nMode = level.GetMode();
  e.nTrack = level.GetTrack();
  e.nLevel = level.GetLevel();
  // Negative columns become 0 before the unsigned conversion; a -1 would otherwise turn into a
  // wait of many weeks. The seed is read without this, since any value will do for it.
  auto u = [&](int nColumn) { return static_cast<uint32_t>(std::max(0, level.Column(nColumn))); };
  e.nSeed = level.Column(CLevelData::kSaleSeed);
  e.dwSellFirstSecs = u(CLevelData::kSellFirst);
  e.dwDamageFirstSecs = u(CLevelData::kDamageFirst);
  e.dwDamageIntervalSecs = u(CLevelData::kDamageGameInterval);
  e.dwRowdyFirstSecs = u(CLevelData::kRowdyFirst);
  e.dwRowdyIntervalSecs = u(CLevelData::kRowdyInterval);
  e.dwSmokeFirstSecs = u(CLevelData::kSmokeFirst);
  e.dwSmokeIntervalSecs = u(CLevelData::kSmokeInterval);
  e.dwIllnessFirstSecs = u(CLevelData::kIllnessFirst);
  e.dwHarvestFirstSecs = u(CLevelData::kHarvestFirst);
  e.dwHarvestIntervalSecs = u(CLevelData::kHarvestInterval);
  return e;
}

void CGameEventMgr::SetWorld(CPlotMgr* pPlots, CPlayerRes* pRes, CMailMgr* pMail) {
  m_pPlots = pPlots;
  m_pRes = pRes;
  m_pMail = pMail;
}

const CGameEventTimer& CGameEventMgr::GetTimer(int i) const {
  // The position in this array is the timer's number. The loops in Update, Save and Load and the
  // comparison with kRowdy all depend on it, so reordering it would change saved games too.
  const CGameEventTimer* a[kTimers] = {&m_damage, &m_sale,  &m_offer,  &m_spareA,  &m_mail,
                                       &m_rowdy,  &m_smoke, &m_spareB, &m_illness, &m_harvest};
  return *a[std::clamp(i, 0, kTimers - 1)];
}

CGameEventTimer& CGameEventMgr::GetTimer(int i) {
  return const_cast<CGameEventTimer&>(static_cast<const CGameEventMgr*>(this)->GetTimer(i));
}

bool CGameEventMgr::Reset() { return Reset(CEventLevel::FromLevel(g_LevelMgr)); }

bool CGameEventMgr::Reset(const CEventLevel& level) {
  m_Level = level;
  // This assignment goes through the base type and clears just the two common fields of the sale
  // timer. Its cursor and order are therefore set separately below.
  for (int i = 0; i < kTimers; ++i) GetTimer(i) = CGameEventTimer{};
  m_sale.m_nCursor = 0;
  const bool bTrackLast = level.nMode == 0 && level.nTrack == 2 && level.nLevel == 999;
  m_damage.m_dwCountdown = Secs(level.dwDamageIntervalSecs);
  m_sale.m_dwCountdown = 15000;
  m_offer.m_dwCountdown = 1000;
  m_spareA.m_dwCountdown = 60000;
  m_mail.m_dwCountdown = bTrackLast ? 30000 : 60000;
  m_rowdy.m_dwCountdown = 60000;
  m_smoke.m_dwCountdown = 60000;
  m_spareB.m_dwCountdown = 60000;
  m_illness.m_dwCountdown = 60000;
  m_harvest.m_dwCountdown = Secs(level.dwHarvestIntervalSecs);
  CPlotMgr* pPlots = m_pPlots ? m_pPlots : &g_PlotMgr;
  // The order is drawn for the present number of plots, so the plots have to be in place before
  // Reset.
  m_nOrderCount = std::min(pPlots->GetPlotCount(), CSellEventTimer::kOrderSize);
  MakeSaleOrder(level.nSeed, m_nOrderCount, m_sale.m_aOrder);
  return true;
}

// Without a host the elapsed time is 0, so an event with a first time above 0 keeps waiting.
uint32_t CGameEventMgr::Elapsed() const { return m_pHost ? m_pHost->GetLevelElapsed() : 0; }
bool CGameEventMgr::GoalsComplete() const { return m_pHost && m_pHost->AllGoalsComplete(); }

bool CGameEventMgr::IsTutorial() const {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel();
}

bool CGameEventMgr::Owns(int nModel) const { return (m_pPlots ? m_pPlots : &g_PlotMgr)->HasModel(nModel); }

// A shut gate stops the timer's countdown where it is, as Update skips the timer before counting.
bool CGameEventMgr::IsGateOpen(int nTimer) const {
  const int nMode = m_Level.nMode, nLevel = m_Level.nLevel;
  const bool bCareerTrack = nMode == 0 && m_Level.nTrack == 2;
  // Career track 2 opens at a level, endless at another; other modes are always open.
  auto modeGate = [&](int nCareerFrom, int nEndlessFrom) {
    // For smoke, 7 and 1 mean: mode 0 on track 2 from level 7, mode 0 on other tracks at once,
    // mode 1 from level 1.
    if (nMode == 0) return !bCareerTrack || nLevel >= nCareerFrom;
    if (nMode == 1) return nLevel >= nEndlessFrom;
    return true;
  };
  switch (nTimer) {
    case kDamage:
    case kSale:
    case kHarvest:
      // The level limits for damage and harvest are in TryDamage and TryHarvest. Their timers
      // therefore keep counting and retrying on levels that are too early.
      return !IsTutorial();
    case kOffer:
      return true;
    case kMail:
      return Owns(kModelChanceOffice);
    case kRowdy:
      return modeGate(13, 3);
    case kSmoke:
      return modeGate(7, 1);
    case kSpareB:
      return modeGate(999, 999);
    case kIllness:
      return modeGate(13, 1);
    default:
      return false;
  }
}

// The wait after an event that fired. Update raises it to at least 3 seconds for timers other than
// mail, so a level interval of 0 still leaves a gap.
uint32_t CGameEventMgr::FiredCountdown(int nTimer) const {
  switch (nTimer) {
    case kDamage:
      return Secs(m_Level.dwDamageIntervalSecs);
    case kSale:
      return 15000;
    case kOffer:
      return 1000;
    case kMail:
      return m_Level.nMode == 1 ? 90000 : 120000;
    case kHarvest:
      return Secs(m_Level.dwHarvestIntervalSecs);
    default:
      return 60000;
  }
}

// The wait after a failed try. It is short because a failure often means just that no plot fits
// yet or that the first time hasn't come.
uint32_t CGameEventMgr::RetryCountdown(int nTimer) const {
  switch (nTimer) {
    case kDamage:
    case kHarvest:
      return 1067;
    case kSale:
      return 3025;
    case kOffer:
      return 1000;
    case kMail:
      return 203;
    default:
      return 1024;
  }
}

bool CGameEventMgr::Update() {
  if (!m_pPlots) m_pPlots = &g_PlotMgr;
  if (!m_pRes) m_pRes = &g_PlayerRes;
  if (!m_pMail) m_pMail = &g_MailMgr;
  if (PlaySubState() != kPlaySubPlaying) return false;
  if (m_Level.nMode == 0 && GoalsComplete()) return false;
  // No event may coincide with the rent collection.
  const CTimedJob& income = m_pRes->m_IncomeJob;
  // With less than 4,000 ms left on the income job, no timer counts at all; they resume from the
  // same values afterwards.
  if (!IsTutorial() && income.m_bActive && income.GetRemaining() < kIncomeFreezeMs) return true;
  for (int i = 0; i < kTimers; ++i) {
    if (i == kSpareA || !IsGateOpen(i)) continue;
    CGameEventTimer& t = GetTimer(i);
    // Has to come before the count, so that a letter that is now triggered shortens this very
    // countdown.
    if (i == kMail) PullMailForward();
    DWORD dw = t.m_dwCountdown;
    const bool bDue = CountDown(dw, 0);
    t.m_dwCountdown = dw;
    if (!bDue) continue;
    if (!TryEvent(i)) {
      t.m_dwCountdown = RetryCountdown(i);
      continue;
    }
    t.m_dwLastFired = g_dwGameClock;
    // The timer gets its own interval first, and DelayAll then raises it along with the rest: a
    // fired offer goes from 1,000 to 3,000 ms. Timers later in the loop are raised before their
    // turn comes.
    t.m_dwCountdown = FiredCountdown(i);
    DelayAll(kFireDelayMs);
    // Covers the timers from rowdy onwards, harvest included. A harvest thus holds off rowdy,
    // smoke and illness for 40 seconds, but DelaySome doesn't touch harvest itself.
    if (i >= kRowdy) DelaySome(kQuietDelayMs);
  }
  return true;
}

bool CGameEventMgr::TryEvent(int nTimer) {
  switch (nTimer) {
    case kDamage:
      return TryDamage();
    case kSale:
      return TrySale();
    case kOffer:
      return TryOffer(true);
    case kMail:
      return TryMail();
    case kRowdy:
      return TryRowdyOrSmoke(kPlotRowdy, m_Level.dwRowdyFirstSecs, m_Level.dwRowdyIntervalSecs, kModelWell);
    case kSmoke:
      // Rain counts as a failed try, so smoke is tried again after 1,024 ms.
      if (m_pHost && m_pHost->IsRainActive()) return false;
      return TryRowdyOrSmoke(kPlotSmoking, m_Level.dwSmokeFirstSecs, m_Level.dwSmokeIntervalSecs, kModelWindmill);
    case kIllness:
      return TryIllness();
    case kHarvest:
      return TryHarvest();
    default:
      return false;
  }
}

void CGameEventMgr::DelayAll(uint32_t dwMs) {
  for (int i = 0; i < kTimers; ++i) {
    if (i != kMail) RaiseTo(GetTimer(i), dwMs);
  }
  // Mail is held back by 1,400 ms at most, even when the others get 3,000. TryMail accepts just
  // the first 4,500 ms of the income job, and a longer delay would use up more of that window.
  RaiseTo(m_mail, std::min(dwMs, kMailDelayCap));
}

void CGameEventMgr::DelaySome(uint32_t dwMs) {
  RaiseTo(m_rowdy, dwMs);
  RaiseTo(m_smoke, dwMs);
  RaiseTo(m_spareB, dwMs);
  RaiseTo(m_illness, dwMs);
}

bool CGameEventMgr::MarkPlot(CPlot* pLot, int nState, int nMenu) {
  // A null plot gives false, so callers can hand over a picker's result unchecked and a failed
  // pick becomes a failed event.
  if (!pLot) return false;
  pLot->SetState(nState);
  // A selected plot is on view, so it needs a redraw and, for a non-zero menu, the matching menu
  // opened. Other plots just change state. m_pPlots must be set by now, which Update and the Force
  // functions see to.
  if (m_pPlots->GetSelectedPlot() == pLot) {
    if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
    if (nMenu) GetTownHost()->OpenMenu(nMenu, false);
  }
  return true;
}

// ---- damage ----

bool CGameEventMgr::DamagePlot(CPlot* pLot) {
  if (!pLot || pLot->m_House.m_nDamage != kDamageNone) return false;
  // The damage is picked before the state changes, so a failed pick leaves the plot in its old
  // state.
  if (!pLot->m_House.PickDamage(m_pfnRandomRange ? m_pfnRandomRange : RandomRange)) return false;
  return MarkPlot(pLot, kPlotDamaged, 0);
}

bool CGameEventMgr::TryDamage() {
  if (IsTutorial()) return false;
  // On track 2 of mode 0 damage starts at level 9, in mode 1 at level 1.
  if (m_Level.nMode == 0 && m_Level.nTrack == 2 && m_Level.nLevel < 9) return false;
  if (m_Level.nMode == 1 && m_Level.nLevel < 1) return false;
  if (Elapsed() < Secs(m_Level.dwDamageFirstSecs)) return false;
  return DamagePlot(m_pPlots->PickDamageTarget());
}

// ---- for sale ----

int CGameEventMgr::NextCandidateIndex() {
  const int n = std::min(m_pPlots->GetPlotCount(), CSellEventTimer::kOrderSize);
  if (n <= 0) return -1;
  // A loaded cursor, or one from a time with more plots, may lie outside the present range; it
  // starts again at 0.
  if (m_sale.m_nCursor < 0 || m_sale.m_nCursor >= n) m_sale.m_nCursor = 0;
  const int nEntry = m_sale.m_aOrder[m_sale.m_nCursor];
  // The cursor moves on whether or not the entry proves usable, so one unsuitable plot can't block
  // the order.
  if (++m_sale.m_nCursor >= n) m_sale.m_nCursor = 0;
  // An order drawn for more plots can hold entries that are now too high. With 12 plots an entry
  // of 15 gives -1, and that turn is spent.
  return nEntry >= 0 && nEntry < n ? nEntry : -1;
}

bool CGameEventMgr::PassesSaleRule(const CPlot* pLot, uint32_t dwMinStateMs) const {
  if (!pLot) return false;
  const CHouse& h = pLot->m_House;
  if (h.m_nOwner != kOwnerTown) return false;
  if (pLot->m_nState != kPlotNormal && pLot->m_nState != kPlotRundown) return false;
  if (pLot->m_dwResaleCountdown != 0) return false;
  // A prime plot skips the duplicate and money checks below, but still needs the town as owner, a
  // fitting state, no resale wait and the minimum state time.
  const bool bPrime = pLot->m_nPrime > 0;
  // An ordinary house is held back while the town already has one of the same model and condition
  // for sale.
  if (!bPrime && m_pPlots->CountTownForSale(h.m_nModel, h.m_bRundown) > 0) return false;
  if (pLot->m_dwStateTime < dwMinStateMs) return false;
  if (bPrime) return true;
  const int nValue = h.GetValue(0);
  // The run-down factor is the single-precision 0.45: a value of 100,000 asks for 44,999.
  const double dFactor = pLot->m_nState == kPlotRundown ? static_cast<double>(0.45f) : 0.75;
  const int nAsk = static_cast<int>(static_cast<double>(nValue) * dFactor);
  if (m_pRes->m_nMoney >= nAsk) return true;
  // A player short of cash still qualifies by wealth. For a house worth 100,000, a net worth of
  // 400,000 gives about 132,000 and passes.
  return ScalePercent(m_pPlots->GetNetWorth(m_pRes), 33, 0) > nValue;
}

CPlot* CGameEventMgr::NextSaleCandidate(uint32_t dwMinStateMs) {
  // The sale timer's gate is shut in a tutorial, so this branch serves ForceSale. It ignores the
  // order, the sale rule and the minimum time.
  if (IsTutorial()) return m_pPlots->PickRandomByStateOwnerModel(kPlotNormal, kOwnerTown, kModelBungalow);
  const int nEntry = NextCandidateIndex();
  if (nEntry < 0) return nullptr;
  // The entry is a position in the plot manager's own sale order, which in turn gives the plot
  // number.
  CPlot* pLot = m_pPlots->GetPlot(m_pPlots->GetSaleOrder(nEntry));
  return PassesSaleRule(pLot, dwMinStateMs) ? pLot : nullptr;
}

bool CGameEventMgr::TrySale() {
  if (Elapsed() < Secs(m_Level.dwSellFirstSecs)) return false;
  // One call looks at one entry. With 20 plots and one look per try, a full round of failures
  // takes 20 retries of 3,025 ms, about a minute.
  CPlot* pLot = NextSaleCandidate(15000);
  if (!pLot) {
    if (m_pPlots->CountTownPrimePlots() == 0 && m_pPlots->CountTownRundown() == 0) return false;
    // While the town has prime or run-down plots, the same try looks at one more entry, with a
    // longer minimum time.
    pLot = NextSaleCandidate(25000);
  }
  return MarkPlot(pLot, kPlotForSale, 0);
}

// ---- private offers ----

int CGameEventMgr::GetPrivatePartyOffer(const CPlot* pPlot) const {
  if (!pPlot) return 0;
  const CPlotMgr* pPlots = m_pPlots ? m_pPlots : &g_PlotMgr;
  int a = pPlots->CountByStateModel(kPlotForSale, pPlot->m_House.m_nModel);
  // The plot on offer is itself still for sale and mustn't lower its own price, so it is taken out
  // of both counts.
  if (a > 0) --a;
  int e = pPlots->CountByState(kPlotForSale);
  if (e > 0) --e;
  e = std::max(0, e - a);
  // Each rival of the same model costs 10 percent and each other one 5, down to 60. With 3 of the
  // model among 6 for sale, a is 2 and e is 3, which gives 65 percent.
  const int p = std::max(60, 100 - 10 * a - 5 * e);
  return ScalePercent(pPlot->m_House.GetValue(0), p, 500);
}

bool CGameEventMgr::TryOffer(bool bTimed) {
  CPlot* pLot = m_pPlots->FindLongestForSale();
  if (!pLot) return false;
  if (bTimed) {
    uint32_t dwWait = 5000;
    if (IsTutorial() && m_Level.nLevel == 2) dwWait = 25000;
    if (IsTutorial() && m_Level.nLevel == 3) dwWait = 6000;
    if (pLot->m_dwStateTime < dwWait) return false;
  }
  // The price has to be worked out before MarkPlot, because GetPrivatePartyOffer expects this plot
  // to be among those for sale.
  pLot->m_House.m_nOfferPrice = GetPrivatePartyOffer(pLot);
  // Owner 0 is the private party, the one value FormatPrivatePartyOwner accepts.
  pLot->m_House.m_nOfferOwner = 0;
  return MarkPlot(pLot, kPlotOffer, kMenuOffer);
}

// ---- mail ----

void CGameEventMgr::PullMailForward() {
  // Cuts a long wait to 20 seconds once a letter is triggered: 120,000 becomes 20,000, while
  // 15,000 is left alone. Nothing changes while one of the player's houses still holds mail.
  if (m_mail.m_dwCountdown <= kMailPullMs || !m_pMail->FindTriggered(m_Level.nLevel)) return;
  if (m_pPlots->CountByState(kPlotChanceMail) + m_pPlots->CountByState(kPlotCommunityChest) > 0) {
    // Only the player's rental houses count; the town's lots never hold mail.
    for (int i = 0; i < m_pPlots->GetPlotCount(); ++i) {
      const CPlot* p = m_pPlots->GetPlot(i);
      if (p->IsPlayers() && (p->m_nState == kPlotChanceMail || p->m_nState == kPlotCommunityChest)) return;
    }
  }
  m_mail.m_dwCountdown = kMailPullMs;
}

bool CGameEventMgr::TryMail() {
  // A letter whose goal is met goes out first, in its own kind, so that the dialog can show it.
  CMail* pTriggered = m_pMail->FindTriggered(m_Level.nLevel);
  CMail* pMail = pTriggered ? pTriggered : m_pMail->PickRandom(m_Level.nLevel, 0);
  if (!pMail || !Owns(kModelChanceOffice)) return false;
  // Mail goes out just in the first 4.5 seconds of the income job. A letter that falls due later
  // is retried every 203 ms until the job starts over, and about 22 such tries fit into the
  // window.
  if (m_pRes->m_IncomeJob.m_dwElapsed > kMailIncomeMs) return false;
  CPlot* pLot = m_pPlots->PickRandomIdleRental(pTriggered ? 6000 : 10000);
  if (!pLot) return false;
  return MarkPlot(pLot, pMail->m_bIsChance ? kPlotChanceMail : kPlotCommunityChest, 0);
}

// ---- rowdy, smoke ----

bool CGameEventMgr::TryRowdyOrSmoke(int nState, uint32_t dwFirstSecs, uint32_t dwIntervalSecs, int nProtector) {
  // Owning the protecting building makes the try fail, so the timer goes on retrying without
  // effect.
  if (Elapsed() < Secs(dwFirstSecs) || Owns(nProtector)) return false;
  return MarkPlot(m_pPlots->PickRandomIdleHouseOrFarm(Secs(dwIntervalSecs), 20000), nState, kMenuTrouble);
}

// ---- illness ----

void CGameEventMgr::AnnounceIllness(int nTab) {
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->FlashTab(nTab);
  PlaySoundKey("GAME_BAR_ILLNESSEVENT");
}

bool CGameEventMgr::MakeIll(int nMaxCount) {
  int (*pfnRange)(int, int) = m_pfnRandomRange ? m_pfnRandomRange : RandomRange;
  const int w = m_pRes->GetFreeWorkers(), f = m_pRes->GetFreeFarmers();
  // One draw over both groups weights the choice by their size. With 6 free workers and 2 free
  // farmers, a 3 strikes workers and a 7 farmers.
  const int d = pfnRange(0, w + f);
  const int n = pfnRange(1, nMaxCount);
  if (d < w && w > 0) {
    // The number who fall ill is limited to those who are free, so busy ones aren't counted as
    // sick. With nobody free no one falls ill, yet the result is true and the timer takes its full
    // interval.
    m_pRes->m_nSickWorkers += std::min(w, n);
    AnnounceIllness(kTabWorkers);
  } else if (f > 0) {
    m_pRes->m_nSickFarmers += std::min(f, n);
    AnnounceIllness(kTabFarmers);
  }
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
  return true;
}

bool CGameEventMgr::TryIllness() {
  if (!IsGateOpen(kIllness) || Elapsed() < Secs(m_Level.dwIllnessFirstSecs)) return false;
  // The Apothecary keeps everyone well, yet the event counts as fired.
  if (Owns(kModelApothecary)) return true;
  // No new illness starts while a healing job runs; the try fails and is repeated later.
  if (m_pRes->m_HealWorkersJob.m_bActive || m_pRes->m_HealFarmersJob.m_bActive) return false;
  return MakeIll(2);
}

// ---- harvest ----

bool CGameEventMgr::TryHarvest() {
  if (IsTutorial()) return false;
  // On track 2 of mode 0 harvests start at level 23, in mode 1 at level 1.
  if (m_Level.nMode == 0 && m_Level.nTrack == 2 && m_Level.nLevel < 23) return false;
  if (m_Level.nMode == 1 && m_Level.nLevel < 1) return false;
  if (Elapsed() < Secs(m_Level.dwHarvestFirstSecs)) return false;
  return MarkPlot(m_pPlots->PickHarvestTarget(), kPlotHarvestReady, 0);
}

// ---- forced events ----

bool CGameEventMgr::ForceDamage() { return ForceDamageOn(0); }

bool CGameEventMgr::ForceDamageOn(uint32_t dwMinMs) {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  if (GoalsComplete()) return false;
  CPlot* pLot = m_pPlots->PickDamageTarget();
  // When the normal pick finds nothing, a non-zero dwMinMs asks for a plot by minimum time, and 0
  // takes the wider choice. DamagePlot still refuses a plot that is already damaged.
  if (!pLot) pLot = dwMinMs ? m_pPlots->PickDamageTargetMinTime(dwMinMs) : m_pPlots->PickDamageTargetOrOldest();
  return DamagePlot(pLot);
}

bool CGameEventMgr::ForceSale() {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  // Goes through the order from the present cursor with no minimum state time; the other sale
  // rules still hold. The cursor stays after the plot taken, and the timed sales carry on from
  // there.
  for (int i = 0; i < CSellEventTimer::kOrderSize; ++i) {
    if (CPlot* pLot = NextSaleCandidate(0)) return MarkPlot(pLot, kPlotForSale, 0);
  }
  return false;
}

bool CGameEventMgr::ForceOffer() {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  // Skips the waiting time, but still needs a plot that is for sale.
  return TryOffer(false);
}

bool CGameEventMgr::ForceRowdy() {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  if (GoalsComplete()) return false;
  // Leaves out the level gate, the first time and the protecting building, which hold for timed
  // events alone.
  return MarkPlot(m_pPlots->PickRandomIdleHouseOrFarm(0, 0), kPlotRowdy, kMenuTrouble);
}

bool CGameEventMgr::ForceSmoke() {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  if (GoalsComplete()) return false;
  // Neither rain nor the windmill prevents a forced fire.
  return MarkPlot(m_pPlots->PickRandomIdleHouseOrFarm(0, 0), kPlotSmoking, kMenuTrouble);
}

bool CGameEventMgr::ForceIllness() {
  if (!m_pRes) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  if (GoalsComplete()) return false;
  // Up to 3 can fall ill here, against 2 for the timed event, and neither the Apothecary nor a
  // running healing job prevents it.
  return MakeIll(3);
}

bool CGameEventMgr::MakeWorkerIll() {
  if (!m_pRes) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  // The sick count rises just when a worker is free; the tab flash and the sound come either way.
  if (m_pRes->GetFreeWorkers() >= 1) ++m_pRes->m_nSickWorkers;
  AnnounceIllness(kTabWorkers);
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
  return true;
}

bool CGameEventMgr::ForceHarvest() {
  if (!m_pPlots) SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
  if (GoalsComplete()) return false;
  CPlot* pLot = m_pPlots->PickHarvestTarget();
  if (!pLot) pLot = m_pPlots->PickHarvestTargetOrLargest();
  return MarkPlot(pLot, kPlotHarvestReady, 0);
}

// ---- save record ----

uint8_t* CGameEventMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  // The whole record is checked for room once, and the writes below rely on that. kSaveSize must
  // therefore grow with any added field.
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  for (int i = 0; i < kTimers; ++i) {
    const CGameEventTimer& t = GetTimer(i);
    p = PutSaveWord(p, t.m_dwLastFired);
    p = PutSaveWord(p, t.m_dwCountdown);
    // The cursor and order follow directly after the sale timer's two words, and Load reads them
    // at the same place. The level data isn't in the record.
    if (i == kSale) {
      p = PutSaveWord(p, static_cast<uint32_t>(m_sale.m_nCursor));
      for (int32_t n : m_sale.m_aOrder) p = PutSaveWord(p, static_cast<uint32_t>(n));
    }
  }
  return p;
}

const uint8_t* CGameEventMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  for (int i = 0; i < kTimers; ++i) {
    CGameEventTimer& t = GetTimer(i);
    t.m_dwLastFired = GetSaveWord(p);
    t.m_dwCountdown = GetSaveWord(p + 4);
    p += 8;
    if (i == kSale) {
      // Cursor and order are taken as stored; NextCandidateIndex checks their range at each use.
      m_sale.m_nCursor = static_cast<int32_t>(GetSaveWord(p));
      p += 4;
      for (int32_t& n : m_sale.m_aOrder) {
        n = static_cast<int32_t>(GetSaveWord(p));
        p += 4;
      }
    }
  }
  return p;
}

bool FormatPrivatePartyOwner(char* pszBuffer, size_t nSize, int nOwner) {
  // On false the buffer is left untouched, so the caller has to supply the name for other owners.
  if (!pszBuffer || nSize == 0 || nOwner != 0) return false;
  char sz[256] = {};
  GetText("FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY", sz, sizeof sz, "");
  // An empty text falls back to the English words, and a name too long for the buffer is cut but
  // still ends in a zero.
  std::snprintf(pszBuffer, nSize, "%s", sz[0] ? sz : "A private party");
  return true;
}
