// The lot record: its states and their clocks, the frame step, the costs of every job, the can
// queries and starts, the results of finished jobs, buying and selling, and the save record.
#include "game/town/plot.h"

#include <algorithm>

#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
#include "game/player/gamerules.h"
#include "game/player/playerres.h"
#include "game/town/plothost.h"
#include "game/town/plotmgr.h"
#include "game/town/saveword.h"
#include "game/text/gametext.h"
#include "game/player/timedjob.h"
#include "game/util/gameutil.h"

namespace {

// Drives one town lot: Update runs its clocks and automatic state changes, the Can and Start
// methods test and launch the player's actions, and OnJobDone applies what a finished job brings.
// Actions with workers, materials or trucks go through Begin, which fills m_Job and sets the
// state, while payouts and shop income start m_Job directly. A lot holds a single job, so starting
// one overwrites the last. SetState restarts the clocks that the timeouts in Update read, which
// makes its place in a sequence matter. Money, materials, workers and counters are globals shared
// by the lots.
bool OnTutorial() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel();
}

void SetRedraw() {
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->SetRedraw();
}

void DelayCooldowns(int nMs) {
  if (CPlayQueries* pPlay = GetPlayQueries()) pPlay->DelayCooldowns(nMs);
}

// Decides which buildings run the payout cycle. The amounts are chosen separately in OnJobDone, so
// another model has to be added in both places.
bool IsPayoutModel(int nModel) {
  return nModel == kModelBank || nModel == kModelMarketplace || nModel == kModelTaxOffice;
}

// The Blacksmith quotes a fifth less time; the tutorial levels quote a fixed short time.
int QuoteSeconds(int nSeconds, int nTutorialSeconds) {
  // The tutorial time replaces the scaled one, so it has to come second; passing 0 for it switches
  // it off. Begin hands the quote to the job, which halves it again for a fast start: 20 s is
  // quoted as 16 and runs for 8.
  if (g_PlotMgr.HasBlacksmith()) nSeconds = ScalePercent(nSeconds, 80, 0);
  if (nTutorialSeconds > 0 && OnTutorial()) nSeconds = nTutorialSeconds;
  return nSeconds;
}

// A null pointer is skipped, so callers of the cost queries can ask for just the numbers they
// need.
template <class T>
void Put(T* p, T v) {
  if (p) *p = v;
}

uint32_t AddMs(uint32_t a) { return AddClampedMs(a, g_dwFrameMs); }

}  // namespace

// A negative price is refused because subtracting it would add money; a price of 0 succeeds. On
// false nothing has been taken or counted, so callers can stop there without undoing anything.
bool PayMoney(int nPrice) {
  if (nPrice < 0 || g_PlayerRes.m_nMoney < nPrice) return false;
  g_PlayerRes.m_nMoney -= nPrice;
  CountAction(&CGoalCounters::m_nMoneySpent, nPrice);
  return true;
}

// ---- life cycle and record ----

bool CPlot::Init(int nIndex, int x, int y, int /*nPrime*/) {
  // Tested before Term, so a refused call leaves the lot as it was. A coordinate of 0 is refused
  // like a negative one.
  if (nIndex < 0 || x <= 0 || y <= 0) return false;
  Term();
  m_nPrime = 0;
  m_nIndex = nIndex;
  m_nX = x;
  m_nY = y;
  return true;
}

void CPlot::Term() {
  m_House.Clear();
  m_Job.Clear();
  Reset();
}

// Copies a newly built lot over this one, so a field added to the class is reset by its own
// initialiser with no change here.
void CPlot::Reset() { *this = CPlot(); }

// A full path refuses the point and keeps those it has. Load relies on the same limit when it
// checks the stored count.
bool CPlot::AddPathPoint(int x, int y) {
  if (m_nPathCount >= kMaxPath) return false;
  m_anPathX[m_nPathCount] = x;
  m_anPathY[m_nPathCount] = y;
  ++m_nPathCount;
  return true;
}

// Writes the head words, then all kMaxPath coordinate pairs whatever m_nPathCount says, then the
// house and the job. The constant size is what lets Load find each part at a fixed offset.
uint8_t* CPlot::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  const uint32_t aHead[kHeadWords] = {static_cast<uint32_t>(m_nIndex),
                                      static_cast<uint32_t>(m_nX),
                                      static_cast<uint32_t>(m_nY),
                                      static_cast<uint32_t>(m_nState),
                                      m_dwStateTime,
                                      m_dwStateTime2,
                                      m_dwDamageClock,
                                      m_dwDamageInterval,
                                      m_dwHarvestClock,
                                      m_dwHarvestInterval,
                                      m_dwResaleCountdown,
                                      m_bLocked ? 1u : 0u,
                                      static_cast<uint32_t>(m_nPrime),
                                      static_cast<uint32_t>(m_nPathCount)};
  for (uint32_t v : aHead) p = PutSaveWord(p, v);
  for (int i = 0; i < kMaxPath; ++i) {
    p = PutSaveWord(p, static_cast<uint32_t>(m_anPathX[i]));
    p = PutSaveWord(p, static_cast<uint32_t>(m_anPathY[i]));
  }
  p = m_House.Save(p, pEnd);
  return m_Job.Save(p, pEnd);
}

const uint8_t* CPlot::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  auto word = [p](int i) { return GetSaveWord(p + 4 * i); };
  // The whole record is read into this local lot and copied over only when the house and job have
  // loaded too, so a refusal at any point changes nothing.
  CPlot lot;
  lot.m_nIndex = static_cast<int32_t>(word(0));
  lot.m_nX = static_cast<int32_t>(word(1));
  lot.m_nY = static_cast<int32_t>(word(2));
  lot.m_nState = static_cast<int32_t>(word(3));
  lot.m_dwStateTime = word(4);
  lot.m_dwStateTime2 = word(5);
  lot.m_dwDamageClock = word(6);
  lot.m_dwDamageInterval = word(7);
  lot.m_dwHarvestClock = word(8);
  lot.m_dwHarvestInterval = word(9);
  lot.m_dwResaleCountdown = word(10);
  lot.m_bLocked = word(11) != 0;
  lot.m_nPrime = static_cast<int32_t>(word(12));
  lot.m_nPathCount = static_cast<int32_t>(word(13));
  // Index -1 is accepted because a lot that was never set up is saved as well. The path count is
  // checked here because later code uses it as an index into the arrays.
  if (lot.m_nIndex < -1 || lot.m_nIndex > kMaxIndex || lot.m_nState < 0 || lot.m_nState > kPlotStateLast ||
      lot.m_nPathCount < 0 || lot.m_nPathCount > kMaxPath)
    return nullptr;
  for (int i = 0; i < kMaxPath; ++i) {
    lot.m_anPathX[i] = static_cast<int32_t>(word(kHeadWords + 2 * i));
    lot.m_anPathY[i] = static_cast<int32_t>(word(kHeadWords + 2 * i + 1));
  }
  // Skips the head and every path pair to reach the house. The job starts where the house ended,
  // so it is not tried when the house was refused.
  const uint8_t* q = lot.m_House.Load(p + 4 * (kHeadWords + 2 * kMaxPath), pEnd);
  q = q ? lot.m_Job.Load(q, pEnd) : nullptr;
  if (!q) return nullptr;
  *this = lot;
  // Comes after the copy, so it uses the index of the loaded lot.
  GetTownHost()->FadeJobSound(m_nIndex, 40, 0);
  return q;
}

// ---- states and the frame step ----

void CPlot::SetState(int nState) {
  // An unknown state is ignored. Setting the state the lot already has is not a no-op: both state
  // clocks restart, and for kPlotNormal the damage and harvest clocks restart too.
  if (nState < 0 || nState > kPlotStateLast) return;
  int nOld = m_nState;
  // Both clocks go on running while a lot is for sale. Leaving the market unsold keeps them but
  // gives back ten seconds: 50000 becomes 40000, while 10000 or less stays as it is.
  if (nOld == kPlotForSale && nState == kPlotNormal) {
    if (m_dwDamageClock > 10000) m_dwDamageClock -= 10000;
    if (m_dwHarvestClock > 10000) m_dwHarvestClock -= 10000;
  }
  m_dwStateTime = 0;
  m_dwStateTime2 = 0;
  m_nState = nState;
  // Returning from any state but the sale starts the waits for damage and harvest from zero, so a
  // lot just repaired gets its full interval again.
  if (nState == kPlotNormal && nOld != kPlotForSale) {
    m_dwDamageClock = 0;
    m_dwHarvestClock = 0;
  }
  SetRedraw();
}

bool CPlot::IsSelected() const { return g_PlotMgr.GetSelectedPlot() == this; }

void CPlot::Update() {
  // The clocks are advanced first because the timeouts below read them. The job comes last, so an
  // income job resumed further down already gets this frame.
  if (m_nIndex < 0) return;
  CTownHost* pHost = GetTownHost();
  const CTownLevel& level = g_PlotMgr.GetLevel();
  m_House.AddOwnedTime();
  m_dwStateTime = AddMs(m_dwStateTime);
  m_dwStateTime2 = AddMs(m_dwStateTime2);
  // In any other state these two stand still, so a lot under repair or construction does not age
  // towards its next damage or harvest.
  if (m_nState == kPlotNormal || m_nState == kPlotForSale) {
    m_dwDamageClock = AddMs(m_dwDamageClock);
    m_dwHarvestClock = AddMs(m_dwHarvestClock);
  }
  // Worked out anew on each call, so the value from a save lasts only until the next update. In
  // mode 0, an interval of 45 s becomes 75 s when only the rent goal is left.
  m_dwDamageInterval = level.dwDamageHouseIntervalSecs * 1000u;
  if (g_nGameMode == 0 && pHost->AllGoalsMetExceptRent()) m_dwDamageInterval += 30000;
  m_dwHarvestInterval = level.dwHarvestIntervalSecs * 1000u;
  CountDown(m_dwResaleCountdown, 0);

  bool bTutorial = OnTutorial();
  bool bSelected = IsSelected();
  // The offer runs out after 25 s and turns into a plain sale, whose own time starts at 0 through
  // SetState. The clock also counts while the lot is selected, so an overdue offer changes on the
  // first update after it is deselected.
  if (m_nState == kPlotOffer && !bTutorial && !bSelected && m_dwStateTime > 25000) SetState(kPlotForSale);
  // Only the town's lots leave the market by themselves, after 60 s on a prime lot and 40 s
  // elsewhere. A rundown building goes back to its rundown state, since kPlotNormal would put it
  // out of reach of CanRestore.
  if (m_nState == kPlotForSale && m_House.m_nOwner == kOwnerTown && !bTutorial && !bSelected &&
      m_dwStateTime > (m_nPrime > 0 ? 60000u : 40000u)) {
    SetState(m_House.m_bRundown ? kPlotRundown : kPlotNormal);
    DelayCooldowns(1000);
  }
  // The state time is the time since the taxes fell due, because SetState zeroed it on entry.
  if (m_nState == kPlotTaxesDue && (g_nGameMode == 0 || (g_nGameMode == 1 && level.nLevel >= 999)))
    m_House.UpdateTaxes(m_dwStateTime);
  // Both states end together with the player's income cycle, when less than half a second of it is
  // left. While that cycle is inactive they stay.
  if (m_nState == kPlotChanceMail || m_nState == kPlotCommunityChest) {
    const CTimedJob& cycle = g_PlayerRes.m_IncomeJob;
    if (cycle.m_bActive && cycle.GetRemaining() < 500) {
      SetState(kPlotNormal);
      DelayCooldowns(1000);
    }
  }
  // With this model in town the shop needs no worker. The income job picks up the time stored in
  // m_nSpare2 when it was interrupted: 12000 stored leaves 18 of the 30 seconds. If the start
  // fails, the stored time is kept.
  if (m_nState == kPlotHelpWanted && g_PlotMgr.HasModel(kModelBusinessCenter)) {
    pHost->SetTownAppeal(g_PlotMgr.ComputeAppeal());
    SetState(kPlotNormal);
    if (StartShopIncome()) {
      m_Job.m_dwElapsed = static_cast<uint32_t>(std::max(0, m_House.m_nSpare2));
      m_House.m_nSpare2 = 0;
    }
    if (bSelected) g_PlotMgr.ShowPlotMenu(this, true);
  }
  if (m_House.m_nModel == kModelRefinery && m_nState == kPlotNormal && !bSelected) {
    // The wait grows with the checks already counted, in steps that get smaller: 0 checks wait 30
    // s, 2 wait 60, 6 wait 90, 7 wait 65, and from 18 on the cap of 120 s holds. The product is
    // 64-bit so that a large count cannot overflow before it is capped.
    int n = g_GameCounters.m_nRoyaltyChecks;
    int nStep = n <= 2 ? 15000 : n <= 6 ? 10000 : 5000;
    int64_t nThreshold = std::min<int64_t>(int64_t{n} * nStep + 30000, 120000);
    if (m_dwStateTime >= nThreshold) SetState(kPlotRoyaltyCheck);
  }
  // Either chance lapses after 30 s, selected or not. For a harvest the change to kPlotNormal also
  // zeroes the harvest clock, so the next wait is a whole interval.
  if ((m_nState == kPlotRoyaltyCheck || m_nState == kPlotHarvestReady) && m_dwStateTime >= 30000)
    SetState(kPlotNormal);
  // The rod goes once the demolition is active, not already when it is ordered and trucks are
  // still on the way.
  if (m_House.m_nModel == kModelBlacksmith && m_Job.m_nType == kJobDemolish && m_Job.m_bActive &&
      m_House.m_bLightningRod) {
    m_House.m_bLightningRod = false;
    SetRedraw();
  }
  // The matching building clears the trouble without the paid response. A response already under
  // way has its own state, so it is not cut short here.
  if ((m_nState == kPlotOutage && g_PlotMgr.HasModel(kModelWell)) ||
      (m_nState == kPlotFlooded && g_PlotMgr.HasModel(kModelWindmill)) ||
      (m_nState == kPlotMedical && g_PlotMgr.HasModel(kModelApothecary))) {
    pHost->SetTownAppeal(g_PlotMgr.ComputeAppeal());
    SetState(kPlotNormal);
  }
  if (m_Job.Update()) OnJobDone();
}

bool CPlot::OnJobDone() {
  // Type and argument are copied because the job is cleared before the end of this method, where
  // the type still picks the restart and the sound. The flags put off work that may only follow
  // the clearing: restarting payouts or income refills this same m_Job.
  int t = m_Job.m_nType;
  int a = m_Job.m_nArgument;
  if (t == kJobNone || !m_Job.IsDone() || t < 1 || t > kJobTypeLast) return false;
  CTownHost* pHost = GetTownHost();
  bool bRedrawBackdrop = false, bRestartPayouts = false, bRestartIncome = false, bRefreshMenu = false;
  switch (t) {
    case kJobRepair:
      m_House.m_nDamage = kDamageNone;
      m_House.m_nDamageLevel = 0;
      CountAction(&CGoalCounters::m_nRepaired);
      break;
    case kJobUpgrade:
    case kJobUpgradeFarm:
      // The argument is the slot index. Finishing a part voids an earlier inspection, so the house
      // can be inspected again.
      if (a >= 0 && a < CHouse::kParts) m_House.m_aParts[a].m_bDone = true;
      m_House.m_bInspected = false;
      CountAction(&CGoalCounters::m_nPartsUpgraded);
      if (m_Job.m_nOption != 0) {
        pHost->Animate(m_nIndex, CTownHost::kAnimUpgradeStars);
        pHost->Animate(m_nIndex, CTownHost::kAnimFirstUpgradeTalk);
        if (m_Job.m_nOption < CUpgradeOption::kMaxId) pHost->MarkUpgradeSeen(m_Job.m_nOption);
        bRedrawBackdrop = true;
      }
      break;
    case kJobConstruct: {
      // Setup starts the house record anew and keeps only the owner passed in. The category must
      // be read after it, as before it the lot still counts as empty.
      m_House.Setup(m_nIndex, a, m_House.m_nOwner);
      int nCategory = m_House.GetCategory();
      if (IsPayoutModel(a)) bRestartPayouts = bRefreshMenu = true;
      if (nCategory == kCategoryShop) bRestartIncome = bRefreshMenu = true;
      if (nCategory == kCategoryHotel) g_PlayerRes.m_dwFlags |= CPlayerRes::kFlagHotelBuilt;
      CountAction(&CGoalCounters::m_nConstructed);
      if (a >= 0 && a < CGoalCounters::kByModel) {
        ++g_LevelCounters.m_anConstructedByModel[a];
        ++g_GameCounters.m_anConstructedByModel[a];
      }
      pHost->Animate(m_nIndex, CTownHost::kAnimFireworks);
      if (a >= 0 && a < kNumHouseModels) pHost->MarkConstructSeen(a);
      pHost->CountConstruction(nCategory);
      bRedrawBackdrop = true;
      break;
    }
    case kJobDemolish: {
      // The refund has to be read before Setup turns the building into an empty lot. For this job
      // the materials column is what comes back, not a price: 10 gives 10, or 30 with a Recycling.
      const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
      int nRefund = pModel ? pModel->m_aJobCost[kJobCostDemolish].m_nMaterials : 0;
      if (g_PlotMgr.CountPlayerModel(kModelRecycling) >= 1) nRefund *= 3;
      AddCapped999999(nRefund);
      m_House.Setup(m_nIndex, kModelLot, m_House.m_nOwner);
      CountAction(&CGoalCounters::m_nDemolished);
      bRedrawBackdrop = true;
      break;
    }
    case kJobPayout: {
      int nModel = m_House.m_nModel;
      if (nModel == kModelBank) {
        int b = g_PlotMgr.CountPlayerModel(kModelBank);
        // More banks lower the share each one pays: one gives 10 percent of the player's money,
        // two give 6 each, five to ten give 2 each. A donation adds 10 points. With 20000 in hand
        // a single bank pays 2000, or 4000 after a donation, and with almost nothing in hand it
        // still pays 50.
        int nPercent = b == 1 ? 10 : b == 2 ? 6 : b == 3 ? 4 : b == 4 ? 3 : b <= 10 ? 2 : 1;
        if (m_House.m_bDonated) nPercent += 10;
        AddMoneyCapped(std::max(50, ScalePercent(g_PlayerRes.m_nMoney, nPercent, 100)), true);
      } else if (nModel == kModelMarketplace) {
        // The money depends on the rental houses counted, 4000 for four of them; the 500 does not.
        AddMoneyCapped(1000 * g_PlotMgr.CountByCategory(kCategoryHouse), true);
        AddCapped999999(500);
      } else if (nModel == kModelTaxOffice) {
        AddMoneyCapped(1000 * g_PlotMgr.CountByCategory(kCategoryHouse), true);
      }
      bRestartPayouts = true;
      break;
    }
    case kJobInspect:
      m_House.m_bInspected = true;
      CountAction(&CGoalCounters::m_nInspected);
      break;
    case kJobPaint:
      m_House.m_nPaint = a;
      CountAction(&CGoalCounters::m_nPainted);
      pHost->Animate(m_nIndex, CTownHost::kAnimPaintGlow);
      bRedrawBackdrop = true;
      break;
    case kJobLandscape:
      m_House.m_bLandscaped = true;
      CountAction(&CGoalCounters::m_nLandscaped);
      pHost->Animate(m_nIndex, CTownHost::kAnimLandscapeFlowers);
      bRedrawBackdrop = true;
      break;
    case kJobShopIncome:
      // The base is multiplied by the number of rental houses, taken as one when there are none. A
      // Florist with four houses pays 2500 * 4 = 10000, or 20000 with a Business Center. A shop
      // model missing from this list has a base of 1 and so ends up at the minimum of 1000.
      if (GetCategory() == kCategoryShop) {
        int nModel = m_House.m_nModel;
        int nBase = nModel == kModelCoffeeShop  ? 1500
                    : nModel == kModelFlorist   ? 2500
                    : nModel == kModelBookstore ? 4000
                    : nModel == kModelCafe      ? 5500
                                                : 1;
        if (g_PlotMgr.OwnsModel(kModelBusinessCenter)) nBase *= 2;
        int nHouses = std::max(1, g_PlotMgr.CountByCategory(kCategoryHouse));
        AddMoneyCapped(std::max(1000, nBase * nHouses), true);
      }
      bRestartIncome = true;
      break;
    case kJobCleanPark:
      SetState(kPlotNormal);
      CountAction(&CGoalCounters::m_nParksCleaned);
      break;
    case kJobAssignWorker:
      SetState(kPlotNormal);
      // The assigned worker leaves the player's pool for good. Sick workers are capped at the new
      // total: three workers, all sick, become two and two.
      g_PlayerRes.m_nWorkers = std::max(0, g_PlayerRes.m_nWorkers - 1);
      g_PlayerRes.m_nSickWorkers = std::min(g_PlayerRes.m_nSickWorkers, g_PlayerRes.m_nWorkers);
      CountAction(&CGoalCounters::m_nWorkersAssigned);
      bRestartIncome = bRefreshMenu = true;
      break;
    case kJobRestore:
      // The flag must fall along with the state, or a later Unlist or SetOwner would put the lot
      // back to rundown.
      SetState(kPlotNormal);
      m_House.m_bRundown = false;
      CountAction(&CGoalCounters::m_nRestored);
      bRedrawBackdrop = true;
      break;
    case kJobHarvest: {
      CountAction(&CGoalCounters::m_nHarvests);
      int nAmount = 0;
      // The kind picks the purse: 1 pays money, 2 materials, and 0, for a building that is no
      // farm, nothing.
      int nKind = GetHarvestReward(&nAmount);
      if (nKind == 1) {
        AddMoneyCapped(nAmount, false);
        pHost->Animate(m_nIndex, CTownHost::kAnimHarvestMoney);
      } else if (nKind == 2) {
        AddCapped999999(nAmount);
        pHost->Animate(m_nIndex, CTownHost::kAnimHarvestMaterials);
      }
      break;
    }
    // Water truck, utility truck and medic have no result beyond ending the emergency.
    default:  // the three responses
      SetState(kPlotNormal);
      break;
  }

  // Has to come before the restarts below, which fill the same record; clearing later would wipe
  // the new job.
  m_Job.Clear();
  pHost->SetTownAppeal(g_PlotMgr.ComputeAppeal());
  // A shop still in kPlotNormal is left alone, since SetState would zero its damage and harvest
  // clocks after each 30 s income cycle. In all other cases the lot ends up in kPlotNormal here.
  if (!(bRestartIncome && m_nState == kPlotNormal)) SetState(kPlotNormal);
  if (bRestartPayouts) StartPayouts();
  // Only a worker assignment resumes the interrupted time. After a construction or a finished
  // income cycle the new cycle starts at 0, and m_nSpare2 is not touched.
  if (bRestartIncome && StartShopIncome() && t == kJobAssignWorker) {
    m_Job.m_dwElapsed = static_cast<uint32_t>(std::max(0, m_House.m_nSpare2));
    m_House.m_nSpare2 = 0;
  }
  if (bRefreshMenu && IsSelected()) g_PlotMgr.ShowPlotMenu(this, true);
  SetRedraw();
  pHost->StopJobSoundIfLast(t, 500);
  // The recurring income jobs get just an animation; the other jobs also play a sound and the
  // splash.
  if (t == kJobPayout) {
    if (IsPayoutModel(m_House.m_nModel)) pHost->Animate(m_nIndex, CTownHost::kAnimPayout);
  } else if (t == kJobShopIncome) {
    if (GetCategory() == kCategoryShop) pHost->Animate(m_nIndex, CTownHost::kAnimShopIncome);
  } else {
    const char* pszSound = "GAME_HOUSE_DOORBELL";
    if (t == kJobDemolish) pszSound = "GAME_HOUSE_REVERSE";
    // For a construction the category is already that of the new building, so a rental house keeps
    // the doorbell and shops, parks, hotels and the rest get the elevator.
    if (t == kJobConstruct && GetCategory() != kCategoryLot && GetCategory() != kCategoryHouse)
      pszSound = "GAME_HOUSE_ELEVATOR";
    pHost->PlaySound(pszSound);
    pHost->Animate(m_nIndex, CTownHost::kAnimSplash);
  }
  if (bRedrawBackdrop) g_PlotMgr.RedrawPlot(this);
  return true;
}

// ---- costs ----

bool CPlot::GetRepairCost(int nSeverity, int* pWorkers, int* pMaterials, int* pSeconds) const {
  // On false the outputs are not written, so callers need their own starting values.
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel || nSeverity < 0 || nSeverity > 1) return false;
  const CJobCost& c = pModel->m_aJobCost[nSeverity == 0 ? kJobCostRepairMinor : kJobCostRepairMajor];
  int w = c.m_nWorkers, m = c.m_nMaterials;
  int s = QuoteSeconds(c.m_nSeconds, 7);
  int nLevel = m_House.m_nDamageLevel;
  // Each damage level adds a fifth to the materials: 100 become 120, 140 and 160 for levels 1 to
  // 3. Level 3 needs one more worker as well; level 0 or a level above 3 leaves the table's
  // numbers.
  if (nLevel >= 1 && nLevel <= 3) m = ScalePercent(m, 100 + 20 * nLevel, 5);
  if (nLevel == 3) ++w;
  Put(pWorkers, w);
  Put(pMaterials, m);
  Put(pSeconds, s);
  return true;
}

bool CPlot::GetConstructCost(int nModel, int* pWorkers, int* pMaterials, int* pSeconds) const {
  // The model is a parameter because the lot's own one is still the empty lot while the player
  // chooses what to build.
  const CHouseModel* pModel = GetHouseModel(nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostConstruct];
  Put(pWorkers, c.m_nWorkers);
  Put(pMaterials, c.m_nMaterials);
  Put(pSeconds, QuoteSeconds(c.m_nSeconds, 7));
  return true;
}

bool CPlot::GetUpgradeCost(int nPart, int nAdjust, int* pWorkers, int* pMaterials, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel || nPart < 0 || nPart >= CHouse::kParts) return false;
  const CJobCost& c = pModel->m_aPartCost[nPart];
  int w = c.m_nWorkers, m = c.m_nMaterials;
  // Options trade workers against materials, for rental houses only. With 3 workers, 50 materials
  // and adjustments of 1 and 10, option 1 costs 2 and 60, option 2 costs 4 and 40, and option 0
  // keeps 3 and 50.
  if (pModel->m_nCategory == kCategoryHouse) {
    int dw = pModel->m_aWorkerAdjust[nPart], dm = pModel->m_aMaterialAdjust[nPart];
    if (nAdjust == 1) {
      w -= dw;
      m += dm;
    } else if (nAdjust == 2) {
      w += dw;
      m -= dm;
    }
  }
  // The subtraction above may reach 0, but an upgrade takes at least one worker.
  Put(pWorkers, std::max(1, w));
  // An adjustment never turns the materials into a refund.
  Put(pMaterials, std::max(0, m));
  Put(pSeconds, QuoteSeconds(c.m_nSeconds, 6));
  return true;
}

bool CPlot::GetDemolishCost(int* pWorkers, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostDemolish];
  Put(pWorkers, c.m_nWorkers);
  Put(pSeconds, QuoteSeconds(c.m_nSeconds, 7));
  return true;
}

bool CPlot::GetInspectCost(int* pWorkers, bool* pCarpenter, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostInspect];
  Put(pWorkers, c.m_nWorkers);
  // Only reports whether the requirement is met; the cost comes back either way, so a menu can
  // show it. CanInspect does the refusing.
  Put(pCarpenter, g_PlotMgr.CountPlayerModel(kModelCarpenter) > 0);
  // Taken straight from the table, without the Blacksmith's quote or the tutorial time. Paint,
  // landscaping and park cleaning do the same.
  Put(pSeconds, c.m_nSeconds);
  return true;
}

bool CPlot::GetPaintCost(int* pWorkers, int* pMaterials, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostPaint];
  Put(pWorkers, c.m_nWorkers);
  Put(pMaterials, c.m_nMaterials);
  Put(pSeconds, c.m_nSeconds);
  return true;
}

bool CPlot::GetLandscapeCost(int* pWorkers, int* pMaterials, bool* pStoneMason, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostLandscape];
  Put(pWorkers, c.m_nWorkers);
  Put(pMaterials, c.m_nMaterials);
  Put(pStoneMason, g_PlotMgr.CountPlayerModel(kModelStoneMason) > 0);
  Put(pSeconds, c.m_nSeconds);
  return true;
}

bool CPlot::GetCleanParkCost(int* pWorkers, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostParkClean];
  Put(pWorkers, c.m_nWorkers);
  Put(pSeconds, c.m_nSeconds);
  return true;
}

bool CPlot::GetAssignCost(int* pWorkers, int* pSeconds) const {
  // The look-up only checks that the model exists; the cost is fixed. The one worker asked for
  // here is the one OnJobDone later takes out of the pool.
  if (!GetHouseModel(m_House.m_nModel)) return false;
  Put(pWorkers, 1);
  Put(pSeconds, 3);
  return true;
}

bool CPlot::GetRestoreCost(int* pWorkers, int* pMaterials, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostRestore];
  Put(pWorkers, c.m_nWorkers);
  Put(pMaterials, c.m_nMaterials);
  Put(pSeconds, QuoteSeconds(c.m_nSeconds, 7));
  return true;
}

bool CPlot::GetHarvestCost(int* pFarmers, int* pSeconds) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  const CJobCost& c = pModel->m_aJobCost[kJobCostHarvest];
  // Farmers grow with the parts bought: a table value of 2 needs 2 on a bare farm and 8 with three
  // parts. GetHarvestReward scales by the same factor, so the yield per farmer stays level.
  Put(pFarmers, c.m_nWorkers * (m_House.GetNumUpgrades() + 1));
  Put(pSeconds, QuoteSeconds(c.m_nSeconds, 0));
  return true;
}

int CPlot::GetHarvestReward(int* pAmount) const {
  const CTownLevel& level = g_PlotMgr.GetLevel();
  int nShare = m_House.GetNumUpgrades() + 1;
  if (m_House.m_nModel == kModelLivestockFarm) {
    // With three parts bought and a level reward of 500 this gives 4 * 500 = 2000.
    Put(pAmount, nShare * level.nHarvestRewardMoney);
    return 1;
  }
  if (m_House.m_nModel == kModelCropFarm) {
    Put(pAmount, nShare * level.nHarvestRewardMaterials);
    return 2;
  }
  Put(pAmount, 0);
  return 0;
}

bool CPlot::GetWaterResponseCost(int* pMoney, int* pSeconds) const {
  // Unlike the table costs, these are written even when the answer is false. The price appears
  // again in the Can and Start methods of the responses, and the 8 seconds in StartResponse, so
  // they must change together.
  Put(pMoney, 5000);
  Put(pSeconds, 8);
  return GetHouseModel(m_House.m_nModel) != nullptr;
}

bool CPlot::GetUtilityResponseCost(int* pMoney, int* pSeconds) const {
  Put(pMoney, 10000);
  Put(pSeconds, 8);
  return GetHouseModel(m_House.m_nModel) != nullptr;
}

bool CPlot::GetMedicResponseCost(int* pMoney, int* pSeconds) const {
  Put(pMoney, 20000);
  Put(pSeconds, 8);
  return GetHouseModel(m_House.m_nModel) != nullptr;
}

bool CPlot::GetPermitCost(int* pPrice, bool* pQuarry) const {
  const CHouseModel* pModel = GetHouseModel(m_House.m_nModel);
  if (!pModel) return false;
  // The price is given whether or not the player has a Quarry; CanBuyPermit is where the second
  // result turns into a refusal.
  Put(pPrice, pModel->m_nPermitPrice);
  Put(pQuarry, g_PlotMgr.CountPlayerModel(kModelQuarry) > 0);
  return true;
}

// ---- actions ----

bool CPlot::Begin(int nJob, int nArgument, int nOption, int nSeconds, int nWorkers, int nMaterials,
                  int nState, bool bFast) {
  // Shared by the actions that have a state of their own. Negative seconds count as 0, which makes
  // a job that is done as soon as it is active.
  uint32_t dwMs = static_cast<uint32_t>(std::max(0, nSeconds)) * 1000u;
  // Refuses before any materials are taken. That the player has enough of them is for the caller
  // to test, as nothing below checks it.
  if (!m_Job.Start(m_nIndex, nJob, nArgument, nOption, dwMs, nWorkers, bFast)) return false;
  if (nMaterials > 0) {
    g_PlayerRes.m_nMaterials -= nMaterials;
    CountAction(&CGoalCounters::m_nMaterialsUsed, nMaterials);
  }
  SetState(nState);
  // When no trucks set out, the work begins at once. Otherwise the job stays inactive, and its
  // elapsed time stands still until m_bActive is set on arrival.
  if (!GetTownHost()->LaunchWorkerTrucks(m_nIndex)) m_Job.m_bActive = true;
  return true;
}

namespace {

bool HaveWorkers(int w) { return g_PlayerRes.GetFreeWorkers() >= w; }
bool HaveMaterials(int m) { return g_PlayerRes.m_nMaterials >= m; }

}  // namespace

bool CPlot::CanRepair() const {
  int w = 0, m = 0, s = 0;
  // The order of the tests matters, here and in the other Can methods: the cost query fills w and
  // m, which the worker and material tests after it read.
  return m_nIndex >= 0 && OwnedIdle() && GetCategory() == kCategoryHouse &&
         m_House.m_nDamage != kDamageNone && GetRepairCost(m_House.m_nSeverity, &w, &m, &s) &&
         HaveWorkers(w) && HaveMaterials(m);
}

bool CPlot::StartRepair() {
  int w = 0, m = 0, s = 0;
  // The costs are fetched a second time because CanRepair keeps them to itself.
  if (!CanRepair() || !GetRepairCost(m_House.m_nSeverity, &w, &m, &s)) return false;
  return Begin(kJobRepair, m_House.m_nDamage, 0, s, w, m, kPlotRepairing, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanConstruct(int nModel) const {
  int w = 0, m = 0, s = 0;
  if (m_nIndex < 0 || !OwnedIdle() || GetCategory() != kCategoryLot) return false;
  // The unlock rule depends on level, mode and track. A hotel has to pass CanBuildHotel as well,
  // so being unlocked is not enough for it.
  if (!CGameRules::IsUnlocked(nModel, g_PlotMgr.GetLevel().nLevel, g_nGameMode, g_nCurrentTrack))
    return false;
  if (GetModelCategory(nModel) == kCategoryHotel && !g_PlayerRes.CanBuildHotel()) return false;
  return GetConstructCost(nModel, &w, &m, &s) && HaveWorkers(w) && HaveMaterials(m);
}

bool CPlot::StartConstruct(int nModel) {
  int w = 0, m = 0, s = 0;
  if (m_nIndex < 0 || !OwnedIdle() || GetCategory() != kCategoryLot ||
      !GetConstructCost(nModel, &w, &m, &s) || !HaveWorkers(w) || !HaveMaterials(m))
    return false;
  // The model travels as the job's argument: the lot stays empty until OnJobDone builds from it,
  // and GetPictureModel draws from it in the meantime.
  return Begin(kJobConstruct, nModel, 0, s, w, m, kPlotConstructing, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanUpgradePart(int nPart, int nAdjust) const {
  int w = 0, m = 0, s = 0;
  if (m_nIndex < 0 || HasJob() || !(IsPlayers() || GetCategory() == kCategoryFarm) || !m_House.IsRentable() ||
      m_House.IsFullyUpgraded() || nPart < 0 || nPart >= CHouse::kParts)
    return false;
  // Rental houses take their parts in order: with two bought, only index 2 passes. Farms may fill
  // any slot.
  if (GetCategory() == kCategoryHouse && nPart != m_House.GetNumUpgrades()) return false;
  if (!GetUpgradeCost(nPart, nAdjust, &w, &m, &s)) return false;
  bool bFarm = GetCategory() == kCategoryFarm;
  if ((bFarm ? g_PlayerRes.GetFreeFarmers() : g_PlayerRes.GetFreeWorkers()) < w || !HaveMaterials(m))
    return false;
  return !(g_PlotMgr.GetLevel().nLevel >= 999 && nPart == 3 && !m_House.m_bPermit);
}

bool CPlot::StartUpgrade(int nPart, int nAdjust, int nOption) {
  int w = 0, m = 0, s = 0;
  // GetUpgradeCost also guards the index: it refuses a part outside 0..4, so m_aParts can be used
  // with nPart below.
  if (m_nIndex < 0 || !OwnedIdle() || !m_House.IsRentable() || m_House.IsFullyUpgraded() ||
      !GetUpgradeCost(nPart, nAdjust, &w, &m, &s))
    return false;
  // Choosing an option clears the slot's bought mark, so a part already bought stays as it is.
  if (m_House.m_aParts[nPart].m_bDone) return false;
  // Farm parts are built by farmers, a pool apart from the workers; the materials come from the
  // same stock.
  bool bFarm = GetCategory() == kCategoryFarm;
  if ((bFarm ? g_PlayerRes.GetFreeFarmers() : g_PlayerRes.GetFreeWorkers()) < w || !HaveMaterials(m))
    return false;
  // The slot takes the chosen option before the permit test, so a refused start keeps it.
  m_House.m_aParts[nPart].Set(nOption);
  // From level 999 on, the parts with index 3 and 4 need the permit.
  if (g_PlotMgr.GetLevel().nLevel >= 999 && nPart >= 3 && !m_House.m_bPermit) return false;
  if (!Begin(bFarm ? kJobUpgradeFarm : kJobUpgrade, nPart, nOption, s, w, m, kPlotUpgrading,
             g_PlotMgr.HasBlacksmith()))
    return false;
  m_House.m_bInspected = false;
  return true;
}

bool CPlot::CanDemolish() const {
  int w = 0, s = 0;
  if (m_nIndex < 0 || !IsPlayers() || GetCategory() == kCategoryLot) return false;
  // A running payout or income cycle does not rule out demolition, as these buildings start the
  // next cycle when one ends and would otherwise hardly ever be free. Any other job does.
  if (HasJob()) {
    bool bIncome = IsPayoutModel(m_House.m_nModel) || GetCategory() == kCategoryShop;
    if (!bIncome || (m_Job.m_nType != kJobPayout && m_Job.m_nType != kJobShopIncome)) return false;
  }
  return GetDemolishCost(&w, &s) && HaveWorkers(w);
}

bool CPlot::StartDemolish() {
  int w = 0, s = 0;
  if (m_nIndex < 0 || !OwnedIdle() || GetCategory() == kCategoryLot || !GetDemolishCost(&w, &s) ||
      !HaveWorkers(w))
    return false;
  if (!Begin(kJobDemolish, 0, 0, s, w, 0, kPlotDemolishing, g_PlotMgr.HasBlacksmith())) return false;
  // The model is still the old building here, since the lot becomes empty only when the job is
  // done. A donation does not outlast the start of the demolition.
  if (IsPayoutModel(m_House.m_nModel)) m_House.m_bDonated = false;
  return true;
}

bool CPlot::CanInspect() const {
  int w = 0, s = 0;
  bool bCarpenter = false;
  // Needs a Carpenter, reported through bCarpenter, and a rental house not inspected since its
  // last upgrade.
  return m_nIndex >= 0 && OwnedIdle() && GetCategory() == kCategoryHouse && !m_House.m_bInspected &&
         GetInspectCost(&w, &bCarpenter, &s) && bCarpenter && HaveWorkers(w);
}

bool CPlot::StartInspect() {
  int w = 0, s = 0;
  bool bCarpenter = false;
  if (!CanInspect() || !GetInspectCost(&w, &bCarpenter, &s)) return false;
  return Begin(kJobInspect, 0, 0, s, w, 0, kPlotInspecting, g_PlotMgr.HasBlacksmith());
}

bool CPlot::StartPaint(int nColor) {
  int w = 0, m = 0, s = 0;
  int nCategory = GetCategory();
  // Rental houses and hotels can be painted, in colours 1 to 8. The colour is the job's argument
  // and reaches m_nPaint only when the work is done.
  if (m_nIndex < 0 || !OwnedIdle() || (nCategory != kCategoryHouse && nCategory != kCategoryHotel) ||
      nColor < 1 || nColor > 8 || !GetPaintCost(&w, &m, &s) || !HaveWorkers(w) || !HaveMaterials(m))
    return false;
  return Begin(kJobPaint, nColor, 0, s, w, m, kPlotPainting, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanLandscape() const {
  int w = 0, m = 0, s = 0;
  bool bMason = false;
  int nCategory = GetCategory();
  // Landscaping can be done once, as nothing in the job's result clears the flag again; it needs a
  // Stone Mason.
  return m_nIndex >= 0 && OwnedIdle() && (nCategory == kCategoryHouse || nCategory == kCategoryFarm) &&
         !m_House.m_bLandscaped && GetLandscapeCost(&w, &m, &bMason, &s) && bMason && HaveWorkers(w) &&
         HaveMaterials(m);
}

bool CPlot::StartLandscape() {
  int w = 0, m = 0, s = 0;
  bool bMason = false;
  if (!CanLandscape() || !GetLandscapeCost(&w, &m, &bMason, &s)) return false;
  return Begin(kJobLandscape, 0, 0, s, w, m, kPlotLandscaping, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanCleanPark() const {
  int w = 0, s = 0;
  // Requiring the dirty state also stops a second start, because Begin moves the lot on to
  // kPlotCleaning.
  return m_nIndex >= 0 && OwnedIdle() && GetCategory() == kCategoryPark && m_nState == kPlotParkDirty &&
         GetCleanParkCost(&w, &s) && HaveWorkers(w);
}

bool CPlot::StartCleanPark() {
  int w = 0, s = 0;
  if (!CanCleanPark() || !GetCleanParkCost(&w, &s)) return false;
  return Begin(kJobCleanPark, 0, 0, s, w, 0, kPlotCleaning, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanAssign() const {
  int w = 0, s = 0;
  // Help wanted is the only state that takes a worker; Begin leaves it, so one vacancy cannot take
  // two.
  return m_nIndex >= 0 && OwnedIdle() && GetCategory() == kCategoryShop && m_nState == kPlotHelpWanted &&
         GetAssignCost(&w, &s) && HaveWorkers(w);
}

bool CPlot::StartAssign() {
  int w = 0, s = 0;
  if (!CanAssign() || !GetAssignCost(&w, &s)) return false;
  return Begin(kJobAssignWorker, 0, 0, s, w, 0, kPlotAssigning, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanRestore() const {
  int w = 0, m = 0, s = 0;
  // Flag and state are both needed: a rundown building put up for sale keeps its flag but has
  // another state, and must be unlisted before it can be restored.
  return m_nIndex >= 0 && OwnedIdle() && m_House.m_bRundown && m_nState == kPlotRundown &&
         GetRestoreCost(&w, &m, &s) && HaveWorkers(w) && HaveMaterials(m);
}

bool CPlot::StartRestore() {
  int w = 0, m = 0, s = 0;
  if (!CanRestore() || !GetRestoreCost(&w, &m, &s)) return false;
  return Begin(kJobRestore, 0, 0, s, w, m, kPlotRestoring, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanHarvest() const {
  int f = 0, s = 0;
  // The ready state lapses after 30 s in Update, so this can turn false without any action of the
  // player.
  return m_nIndex >= 0 && GetCategory() == kCategoryFarm && m_nState == kPlotHarvestReady && OwnedIdle() &&
         GetHarvestCost(&f, &s) && g_PlayerRes.GetFreeFarmers() >= f;
}

bool CPlot::StartHarvest() {
  int f = 0, s = 0;
  if (!CanHarvest() || !GetHarvestCost(&f, &s)) return false;
  return Begin(kJobHarvest, 0, 0, s, f, 0, kPlotHarvesting, g_PlotMgr.HasBlacksmith());
}

bool CPlot::CanPayResponse(int nState, int nMoney) const {
  // Shared by the three emergencies. The lot must be in exactly the matching state, and paying
  // moves it on, so the same emergency is not charged twice.
  return m_nIndex >= 0 && !HasJob() && m_nState == nState && g_PlayerRes.m_nMoney >= nMoney;
}

bool CPlot::StartResponse(int nState, int nMoney, int nJob, int nNewState) {
  // Money is taken first. Begin cannot refuse after that, because the index has been tested and
  // the three response types are valid ones.
  if (!CanPayResponse(nState, nMoney) || !PayMoney(nMoney)) return false;
  // Needs no workers or materials and is never fast: it takes the full 8 seconds once active.
  return Begin(nJob, 0, 0, 8, 0, 0, nNewState, false);
}

bool CPlot::CanWaterResponse() const { return CanPayResponse(kPlotFlooded, 5000); }
bool CPlot::StartWaterResponse() {
  return StartResponse(kPlotFlooded, 5000, kJobWaterTruck, kPlotWaterResponse);
}
bool CPlot::CanUtilityResponse() const { return CanPayResponse(kPlotOutage, 10000); }
bool CPlot::StartUtilityResponse() {
  return StartResponse(kPlotOutage, 10000, kJobUtilityTruck, kPlotUtilityResponse);
}
bool CPlot::CanMedicResponse() const { return CanPayResponse(kPlotMedical, 20000); }
bool CPlot::StartMedicResponse() { return StartResponse(kPlotMedical, 20000, kJobMedic, kPlotMedicResponse); }

bool CPlot::StartPayouts() {
  // Goes around Begin because a payout cycle sends no trucks and keeps the lot's state. That is
  // why the job is made active right here, for 30 s.
  if (m_nIndex < 0 || !OwnedIdle() || !IsPayoutModel(m_House.m_nModel)) return false;
  if (!m_Job.Start(m_nIndex, kJobPayout, 0, 0, 30000, 0, false)) return false;
  m_Job.m_bActive = true;
  return true;
}

bool CPlot::StartShopIncome() {
  // Begins a cycle at 0. A caller resuming an interrupted one sets m_dwElapsed afterwards, since
  // Start resets the record.
  if (m_nIndex < 0 || !OwnedIdle() || GetCategory() != kCategoryShop) return false;
  if (!m_Job.Start(m_nIndex, kJobShopIncome, 0, 0, 30000, 0, false)) return false;
  m_Job.m_bActive = true;
  return true;
}

// ---- ownership and money ----

bool CPlot::PutUpForSale() {
  // The player stays the owner, and the sale timeout in Update covers town lots only, so the
  // listing lasts until it is sold or withdrawn.
  if (!IsPlayers()) return false;
  SetState(kPlotForSale);
  return true;
}

bool CPlot::Unlist() {
  if (!IsPlayers()) return false;
  // Coming from the sale, SetState takes ten seconds off the damage and harvest clocks instead of
  // zeroing them.
  SetState(m_House.m_bRundown ? kPlotRundown : kPlotNormal);
  GetTownHost()->PlaySound("GAME_HOUSE_FORSALEUNLIST");
  return true;
}

bool CPlot::SetOwner(int nOwner) {
  if (nOwner != kOwnerTown && nOwner != kOwnerPlayer) return false;
  m_House.SetOwner(nOwner);
  SetState(m_House.m_bRundown ? kPlotRundown : kPlotNormal);
  // Must follow SetState, which only shortens these clocks when the lot was for sale. A new owner
  // starts both waits from 0.
  m_dwDamageClock = 0;
  m_dwHarvestClock = 0;
  g_PlotMgr.RedrawPlot(this);
  // A lot passing to the town starts a countdown of kResaleMs, which Update runs down; the
  // player's lots have none.
  m_dwResaleCountdown = nOwner == kOwnerPlayer ? 0 : kResaleMs;
  return true;
}

bool CPlot::Sell(int nPrice, int nOwner) {
  // A price below 1 is refused, so a sale cannot take money from the player. The checks come
  // before the payment, which makes the SetOwner call below certain to succeed.
  if (!IsPlayers() || nPrice < 1 || (nOwner != kOwnerTown && nOwner != kOwnerPlayer)) return false;
  AddMoneyCapped(nPrice, true);
  SetOwner(nOwner);
  GetTownHost()->Animate(m_nIndex, CTownHost::kAnimSold);
  CountAction(&CGoalCounters::m_nSold);
  return true;
}

namespace {

// The player's own listings do not count, so the player cannot buy back a lot that is already his.
bool TownLotOnMarket(const CPlot& lot) {
  return lot.m_House.m_nOwner == kOwnerTown && (lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer);
}

}  // namespace

bool CPlot::CanAffordPlot() const {
  return TownLotOnMarket(*this) && g_PlayerRes.m_nMoney >= m_House.GetValue(0);
}
bool CPlot::CanAffordOfferHigh() const {
  return TownLotOnMarket(*this) && g_PlayerRes.m_nMoney >= m_House.GetOfferHigh();
}
bool CPlot::CanAffordOfferLow() const {
  return TownLotOnMarket(*this) && g_PlayerRes.m_nMoney >= m_House.GetOfferLow();
}

bool CPlot::BuyAt(int nPrice) {
  // Payment comes first: when it fails, the owner, the counters and the state are untouched.
  if (!PayMoney(nPrice)) return false;
  SetOwner(kOwnerPlayer);
  CountAction(&CGoalCounters::m_nBought);
  int nModel = m_House.m_nModel;
  if (nModel >= 0 && nModel < CGoalCounters::kByModel) {
    ++g_LevelCounters.m_anBoughtByModel[nModel];
    ++g_GameCounters.m_anBoughtByModel[nModel];
  }
  GetTownHost()->Animate(m_nIndex, CTownHost::kAnimSold);
  return true;
}

bool CPlot::RefuseOffer(int nTip) {
  // Takes the lot off the market, so a refused bid costs the player the chance. The constant false
  // lets the callers return this call as their own result.
  SetState(kPlotNormal);
  GetTownHost()->Animate(m_nIndex, CTownHost::kAnimRefusedOffer);
  GetTownHost()->SetRefusedOfferTip(nTip);
  return false;
}

bool CPlot::Buy() { return CanAffordPlot() && BuyAt(m_House.GetValue(0)); }

bool CPlot::BuyWithHighOffer() {
  if (!CanAffordOfferHigh()) return false;
  // The competition decides: above 1 the high offer is taken, while the low one needs more than 3.
  // At 2 or 3 only the high offer succeeds, at 4 or more both do, and at 1 neither.
  if (g_PlotMgr.GetSaleCompetition(this) > 1) return BuyAt(m_House.GetOfferHigh());
  return RefuseOffer(1);
}

bool CPlot::BuyWithLowOffer() {
  if (!CanAffordOfferLow()) return false;
  if (g_PlotMgr.GetSaleCompetition(this) > 3) return BuyAt(m_House.GetOfferLow());
  return RefuseOffer(2);
}

bool CPlot::PayTaxes() {
  int nTaxes = m_House.GetTaxes();
  // With too little money nothing changes: the lot stays due, and its taxes can go on compounding
  // in Update.
  if (nTaxes > 0 && !PayMoney(nTaxes)) return false;
  // Nothing to pay still settles the bill, so the lot does not stay due for ever.
  if (m_nState == kPlotTaxesDue || nTaxes > 0) SetState(kPlotNormal);
  if (nTaxes <= 0) return true;
  SetRedraw();
  GetTownHost()->PlaySound("GAME_HOUSE_TAXESPAID");
  return true;
}

bool CPlot::CanBuyPermit() const {
  int nPrice = 0;
  bool bQuarry = false;
  // A lot takes one permit, and only while the player has a Quarry. GetPermitCost must come before
  // the last two tests, which read what it fills in.
  return IsPlayers() && !m_House.m_bPermit && GetPermitCost(&nPrice, &bQuarry) && bQuarry &&
         g_PlayerRes.m_nMoney >= nPrice;
}

bool CPlot::BuyPermit() {
  int nPrice = 0;
  bool bQuarry = false;
  if (!CanBuyPermit() || !GetPermitCost(&nPrice, &bQuarry) || !PayMoney(nPrice)) return false;
  m_House.m_bPermit = true;
  CountAction(&CGoalCounters::m_nPermits);
  SetRedraw();
  GetTownHost()->PlaySound("GAME_HOUSE_BUYPERMIT");
  return true;
}

// ---- income ----

int CPlot::GetPictureModel() const {
  // During a construction the house record still holds the empty lot, so the coming model is taken
  // from the job.
  return m_Job.m_nType == kJobConstruct ? m_Job.m_nArgument : m_House.m_nModel;
}

int CPlot::GetExpectedRent() const {
  int nCategory = GetCategory();
  // These categories are given no expected rent, whatever job is running on them.
  if (nCategory == kCategoryBusiness || nCategory == kCategoryShop || nCategory == kCategoryPark ||
      nCategory == kCategoryFarm)
    return 0;
  // Neighbour effects reach no lot, so their term is 0.
  const int t = 0;
  // Answers for the time after the running job: an upgrade counts its part as bought, a
  // construction uses the coming model, and a demolition leaves 0.
  switch (m_Job.m_nType) {
    case kJobUpgrade:
    case kJobUpgradeFarm:
      return m_House.GetRentWithPart(m_Job.m_nArgument, t);
    case kJobConstruct:
      return GetModelRent(m_nIndex, m_Job.m_nArgument, t + m_House.m_nLotAppeal);
    case kJobDemolish:
      return 0;
    case kJobPaint:
    case kJobLandscape:
      // Both jobs are previewed as 5 more appeal, before the paint or the garden is recorded in
      // the house.
      return m_House.GetRent(t + 5);
    case kJobRestore:
      // Starts from the model and the lot's appeal instead of the house record, which is still
      // marked rundown until the job ends.
      return GetModelRent(m_nIndex, m_House.m_nModel, t + m_House.m_nLotAppeal);
    default:
      return m_House.GetRent(t);
  }
}

const char* CPlot::GetStateName(char* pszBuffer, int nSize) const {
  struct Name {
    int nState;
    const char* pszKey;
    const char* pszDefault;
  };
  // States not listed give an empty string. The keys are looked up in the text table as they
  // stand, even where they differ from the state's name, so renaming one here would lose its text.
  static const Name kNames[] = {
      {kPlotNormal, "FIS_STATENAME_NORMAL", "Normal"},
      {kPlotDamaged, "FIS_STATENAME_DAMAGED", "Damaged"},
      {kPlotRepairing, "FIS_STATENAME_REPAIRING", "Repairing"},
      {kPlotForSale, "FIS_STATENAME_FORSALE", "For sale"},
      {kPlotUpgrading, "FIS_STATENAME_UPGRADING", "Upgrading"},
      {kPlotDemolishing, "FIS_STATENAME_DEMOLISHING", "Demolishing"},
      {kPlotConstructing, "FIS_STATENAME_CONSTRUCTING", "Constructing"},
      {kPlotOffer, "FIS_STATENAME_OFFERTOBUY", "Offer to buy"},
      {kPlotFlooded, "FIS_STATENAME_SMOKING", "Flooded"},
      {kPlotMedical, "FIS_STATENAME_EMERGENCY", "Medical emergency"},
      {kPlotOutage, "FIS_STATENAME_ROWDY", "Outage"},
      {kPlotHarvestReady, "FIS_STATENAME_HARVESTING", "Harvesting"},
      {kPlotHarvesting, "FIS_STATENAME_HARVESTING", "Harvesting"},
  };
  // A null or zero-sized buffer is handed back untouched; otherwise it is emptied first, so no old
  // text remains when no entry matches.
  if (!pszBuffer || nSize <= 0) return pszBuffer;
  pszBuffer[0] = 0;
  for (const Name& n : kNames)
    if (n.nState == m_nState) GetText(n.pszKey, pszBuffer, nSize, n.pszDefault);
  return pszBuffer;
}
