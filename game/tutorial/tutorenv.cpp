/*
 * Connects the tutorial to the running game through one replaceable object. Callers fetch it with
 * GetTutorEnv, and its methods read or change the live globals of the play screen, lots, bottom
 * bar, player, goals and profile at the moment of the call. The object keeps no state of its own,
 * so two calls in one tick can differ if something changed the game between them. Lookups that can
 * fail report it by false, zero or a default entry, which lets the scripts run while a page, tab
 * or lot is absent.
 */
#include "game/tutorial/tutorenv.h"

#include <algorithm>
#include <cstring>

#include "engine/gui/fengui.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/events/gameeventmgr.h"
#include "game/goals/goalbase.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/player/playerres.h"
#include "game/profile/user.h"
#include "game/town/plotmgr.h"
#include "game/tutorial/tutormgr.h"
#include "game/util/spritegroups.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/talk/person.h"

namespace {

CTutorEnv g_GameEnv;
// Null means the running game. The pointer is borrowed and not deleted here, so a replacement must
// stay alive until it is swapped out again.
CTutorEnv* g_pEnv = nullptr;

// Any number other than kSpeakerWorker selects the mayor, so an unknown speaker still yields a
// valid person.
CPerson& Who(int n) { return n == kSpeakerWorker ? g_Worker : g_Mayor; }

// Looked up afresh on each call because the page may not exist yet; callers must handle null for
// both a missing page and a missing button.
CFenGuiElement* FindPlayButton(int nId) {
  CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage();
  return pPage ? pPage->FindElement(nId) : nullptr;
}

}  // namespace

CTutorEnv* GetTutorEnv() { return g_pEnv ? g_pEnv : &g_GameEnv; }
void SetTutorEnv(CTutorEnv* pEnv) { g_pEnv = pEnv; }

uint32_t CTutorEnv::GetNow() { return g_dwGameClock; }
int CTutorEnv::GetFrameMs() { return static_cast<int>(g_dwFrameMs); }
int CTutorEnv::GetSubState() { return g_BarPlayInput.nSubState; }
int CTutorEnv::GetTrack() { return g_nCurrentTrack; }
bool CTutorEnv::IsTutorialLevel(int nLevel) { return IsTutorialLevelOf(g_nGameMode, g_nCurrentTrack, nLevel); }
int CTutorEnv::GetElapsedMs() { return static_cast<int>(g_dwLevelElapsed); }
int CTutorEnv::GetTimeLeftMs() { return static_cast<int>(g_dwLevelRemaining); }
// The remaining time is unsigned, so a negative amount would be converted to a huge one; clamping
// to zero makes such a call do nothing.
void CTutorEnv::AddTimeLeft(int nMs) { g_dwLevelRemaining += static_cast<DWORD>(std::max(nMs, 0)); }
int CTutorEnv::GetLevelTimeSecs() { return g_LevelMgr.GetField(CLevelInfo::kLevelTimeSecs); }
bool CTutorEnv::IsPremium() { return g_bPremium; }
int CTutorEnv::GetTownAppeal() { return g_nTownAppeal; }
bool CTutorEnv::WasScreenClicked() { return g_bClicked; }
void CTutorEnv::HideSkipTutorialButton() {
  if (g_pPlayState) g_pPlayState->HideSkipTutorialButton();
}

// The four outputs are written only on success, so a caller must check the result or preset them.
bool CTutorEnv::GetButtonRect(int nId, int* pLeft, int* pTop, int* pRight, int* pBottom) {
  const CFenGuiElement* pButton = FindPlayButton(nId);
  if (!pButton) return false;
  const RECT& rc = pButton->GetRect();
  *pLeft = rc.left, *pTop = rc.top, *pRight = rc.right, *pBottom = rc.bottom;
  return true;
}

// Sets the total blink time and the half that counts down within it. The phase starts at a full
// period, so a repeated call restarts the rhythm instead of continuing a phase that was partly
// used up.
bool CTutorEnv::BlinkButton(int nId, int nMs, int nPeriodMs) {
  CFenGuiElement* pButton = FindPlayButton(nId);
  if (!pButton) return false;
  pButton->m_dwBlinkLeft = static_cast<DWORD>(nMs);
  pButton->m_nBlinkPeriod = nPeriodMs;
  pButton->m_nBlinkPhaseLeft = nPeriodMs;
  return true;
}

bool CTutorEnv::IsTalking(int nWho) { return Who(nWho).m_bTalking; }
int CTutorEnv::GetIdleMs(int nWho) { return Who(nWho).m_nIdleTime; }
int CTutorEnv::GetTalkTimeMs(int nWho) { return Who(nWho).GetTalkTime(); }
int CTutorEnv::GetLinesSaid(int nWho) { return Who(nWho).m_nLinesSaid; }
bool CTutorEnv::Say(int nWho, const char* pszKey, int nDelayMs, bool bHold) {
  return Who(nWho).Say(pszKey, nDelayMs, bHold);
}
void CTutorEnv::ShortenTalk(int nWho, int nByMs) { Who(nWho).ShortenTalkBy(nByMs); }
void CTutorEnv::StopTalk(int nWho) { Who(nWho).StopTalk(); }
void CTutorEnv::SetPinned(int nWho, bool bPinned) { Who(nWho).m_bPinned = bPinned; }

// Copies the lots by value, so a caller can unlock or change lots while walking the result, but
// must call again to see those changes.
std::vector<CTutorLot> CTutorEnv::GetLots() {
  std::vector<CTutorLot> lots;
  // A negative count cast to size_t would ask for an enormous reservation and throw, hence the
  // floor of zero.
  lots.reserve(static_cast<size_t>(std::max(g_PlotMgr.GetPlotCount(), 0)));
  for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) {
    const CPlot* p = g_PlotMgr.GetPlot(i);
    // A null plot still adds a default entry. Positions in the result therefore equal plot
    // indices, which UnlockLot and the pointing code depend on; skipping nulls would shift each
    // later lot by one.
    CTutorLot l;
    if (p) {
      l.nX = p->m_nX, l.nY = p->m_nY, l.nState = p->m_nState;
      l.nOwner = p->m_House.m_nOwner, l.nModel = p->m_House.m_nModel, l.nCategory = p->GetCategory();
      l.nJob = p->m_Job.m_nType, l.bJobActive = p->m_Job.m_bActive;
      l.nProgress = static_cast<int>(p->m_Job.GetProgress());
      l.dwStateTime = p->m_dwStateTime, l.bRundown = p->m_House.m_bRundown;
      l.bLandscaped = p->m_House.m_bLandscaped, l.nDamage = p->m_House.m_nDamage;
      l.nParts = p->m_House.GetNumUpgrades(), l.nOfferHigh = p->m_House.GetOfferHigh();
    }
    lots.push_back(l);
  }
  return lots;
}

int CTutorEnv::GetSelectedLot() { return GetBarTown()->GetSelectedPlot(); }
void CTutorEnv::UnlockLot(int nIndex) {
  // An index without a plot is ignored.
  if (CPlot* p = g_PlotMgr.GetPlot(nIndex)) p->m_bLocked = false;
}
void CTutorEnv::LockAllLots() { GetBarTown()->LockAllPlots(); }
void CTutorEnv::SetTownInputLock(bool bLocked) { GetBarTown()->SetTownInputLock(bLocked); }
int CTutorEnv::CountPrimeLots() { return g_PlotMgr.CountPrimePlots(); }
// The upper bound passed on is n - 1, so n = 3 asks for 0 to 2. With n of 1 or less there is
// nothing to choose and the result is 0 without a draw.
int CTutorEnv::Random(int n) { return n > 1 ? RandomRange(0, n - 1) : 0; }

int CTutorEnv::GetOpenMenu() { return g_BottomBar.GetOpenMenuId(); }
int CTutorEnv::GetCurrentTab() { return g_BottomBar.GetCurrentTabId(); }
int CTutorEnv::GetHoverId() { return g_BottomBar.GetHoverId(); }
int CTutorEnv::GetLastCommand() { return g_BottomBar.GetHolder().m_nLastCommand; }
// After this GetLastCommand gives 0 until the bar stores another command, so a script can wait for
// a fresh press rather than react to an old one.
void CTutorEnv::ForgetLastCommand() { g_BottomBar.GetHolder().m_nLastCommand = 0; }
bool CTutorEnv::GetTabPosition(int nTab, int* pX, int* pY) {
  const CBarTab* pTab = g_BottomBar.GetTab(nTab);
  if (!pTab) return false;
  *pX = pTab->m_nX, *pY = pTab->m_nY;
  return true;
}
void CTutorEnv::LockTabs() { g_BottomBar.LockTabs(); }
void CTutorEnv::UnlockTabs() { g_BottomBar.UnlockTabs(); }
// Works on the flags of the tab set, which FreeTab clears for one tab and FreeAllTabs for the
// whole set; LockTabs and UnlockTabs go through the bar itself instead.
void CTutorEnv::LockTabsBut(int nTab) { g_BottomBar.GetTabs().FlagAllBut(nTab); }
void CTutorEnv::FreeTab(int nTab) { g_BottomBar.GetTabs().ClearFlag(nTab); }
void CTutorEnv::FreeAllTabs() { g_BottomBar.GetTabs().ClearFlags(); }
// The leading :: selects the free function; without it the method would call itself without end.
void CTutorEnv::UnlockBottomBar() { ::UnlockBottomBar(); }
void CTutorEnv::ClearBarTutorialFlag() { g_BottomBar.m_bTutorial = false; }

// Turns a gate number into a call to the matching bar function. Numbers outside the table do
// nothing.
void CTutorEnv::Gate(int nGate) {
  // Indexed directly by ETutorGate, so the order here must follow the enum exactly:
  // kGateFreeConstructHouse is 2 and picks the third entry. The first two entries are null because
  // those gates are handled apart below; a new gate needs its entry at the same position in both
  // places.
  static void (*const kGates[])() = {
      nullptr,
      nullptr,
      TutorialFreeConstructHouse,
      TutorialGateHouseUpgradeOnly,
      TutorialFreeHouseUpgrade,
      TutorialGateUpgradeOptions,
      TutorialFreeUpgradeOptions,
      TutorialGateHouseUpgrade,
      TutorialGateHouseSellOnly,
      TutorialFreeHouseSell,
      TutorialGateUnlistDemolish,
      TutorialGateOfferReject,
      TutorialGateHouseButtons,
      TutorialGateHouseBuy,
      TutorialGateHouseBuyOnly,
      TutorialGateMaterialsFirstOnly,
      TutorialGateMaterialsAll,
      TutorialGateFirstHouseModel,
      TutorialGateLotConstructHouse,
      TutorialGateLotFreeConstructHouse,
  };
  // The two lot button gates share one function that takes a bool, which does not fit the table's
  // signature without arguments.
  if (nGate == kGateLotButtonsOn || nGate == kGateLotButtonsOff) {
    TutorialGateLotButtons(nGate == kGateLotButtonsOn);
  } else if (nGate > 0 && nGate < static_cast<int>(std::size(kGates)) && kGates[nGate]) {
    kGates[nGate]();
  }
}

int CTutorEnv::GetMoney() { return g_PlayerRes.m_nMoney; }
int CTutorEnv::GetMaterials() { return g_PlayerRes.m_nMaterials; }
int CTutorEnv::GetWorkers() { return g_PlayerRes.m_nWorkers; }
int CTutorEnv::GetSickWorkers() { return g_PlayerRes.m_nSickWorkers; }
int CTutorEnv::GetFarmers() { return g_PlayerRes.m_nFarmers; }
int CTutorEnv::GetFreeFarmers() { return g_PlayerRes.GetFreeFarmers(); }
int CTutorEnv::GetSickFarmers() { return g_PlayerRes.m_nSickFarmers; }
bool CTutorEnv::IsBuyingMaterials() { return g_PlayerRes.m_MaterialsJob.m_bActive; }
void CTutorEnv::StartIncome() { g_PlayerRes.StartIncomeCycle(); }

// Reads the current level's counters except for one case; an unknown counter gives 0.
int CTutorEnv::GetCount(int nCounter) {
  const CGoalCounters& l = g_LevelCounters;
  switch (nCounter) {
    case kCountHouseChecks:
      return l.m_nInspected;
    case kCountConstructed:
      return l.m_nConstructed;
    case kCountSold:
      return l.m_nSold;
    case kCountUpgrades:
      return l.m_nPartsUpgraded;
    // The one count taken from the game-wide counters rather than the level's.
    case kCountGameUpgrades:
      return g_GameCounters.m_nPartsUpgraded;
    case kCountRestores:
      return l.m_nRestored;
    case kCountDemolished:
      return l.m_nDemolished;
    case kCountRepairs:
      return l.m_nRepaired;
    case kCountHarvests:
      return l.m_nHarvests;
    default:
      return 0;
  }
}

// The level's earnings are added to the profile's total so that progress within the level counts
// at once: 50000 in the profile and 1200 in this level give 51200.
int64_t CTutorEnv::GetCareerEarnings() { return g_CurrentUser.m_nCareerEarnings + g_LevelCounters.m_nEarnings; }
int CTutorEnv::CountGoals() { return g_GoalMgr.GetCount(); }
int CTutorEnv::CountGoalsComplete() { return g_GoalMgr.CountComplete(); }
bool CTutorEnv::HasRentGoalOthersComplete() {
  bool bRent = false;
  for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
    const CGoalBase* g = g_GoalMgr.GetGoal(i);
    // Type 9 is the rent goal. The null test comes first because a slot may yield no goal, and a
    // level without a rent goal gives false however complete the others are.
    bRent = bRent || (g && g->GetType() == 9);
  }
  return bRent && g_GoalMgr.AllCompleteExceptRent();
}

// Out of range slots read as 0, and SetTip drops writes to them, so a bad index cannot reach past
// the profile's array.
int CTutorEnv::GetTip(int n) { return n >= 0 && n < CUser::kTips ? g_CurrentUser.m_aAllTips[n] : 0; }
void CTutorEnv::SetTip(int n, int nValue) {
  if (n >= 0 && n < CUser::kTips) g_CurrentUser.m_aAllTips[n] = nValue;
}
int CTutorEnv::GetHighestUnlocked(int nTrack) { return g_CurrentUser.GetHighestUnlockedLevel(nTrack); }

// Passes the request to the town event manager; unknown events are ignored. nArg matters to
// kForceDamageOn alone.
void CTutorEnv::Force(int nEvent, int nArg) {
  switch (nEvent) {
    case kForceSale:
      g_GameEventMgr.ForceSale();
      break;
    case kForceSmoke:
      g_GameEventMgr.ForceSmoke();
      break;
    case kForceRowdy:
      g_GameEventMgr.ForceRowdy();
      break;
    case kForceIllness:
      g_GameEventMgr.ForceIllness();
      break;
    case kMakeWorkerIll:
      g_GameEventMgr.MakeWorkerIll();
      break;
    case kForceDamageOn:
      // The argument becomes unsigned, so a negative value is raised to 0 first instead of turning
      // into a very large one.
      g_GameEventMgr.ForceDamageOn(static_cast<uint32_t>(std::max(nArg, 0)));
      break;
    case kForceHarvest:
      g_GameEventMgr.ForceHarvest();
      break;
    default:
      break;
  }
}

// Takes the point to be touched, not the sprite's position. The arrow is placed first and given
// its direction, flag, wait and button afterwards, since that setup needs the sprite and its logic
// to exist.
void CTutorEnv::ShowArrow(int x, int y, int nDirection, int nFlag, int nWaitMs, int nButtonId) {
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  int ax = 0, ay = 0;
  GetArrowPlace(x, y, nDirection, &ax, &ay);
  CSprite* p = pMgr ? pMgr->AddSpriteByLogicName(kTipArrowGroup, ax, ay, kTipArrowDepth, "TipArrowLogic", 0) : nullptr;
  // Without a sprite manager, a sprite or its logic there is nothing to set up, and the tip goes
  // on without an arrow.
  if (!p || !p->GetLogic()) return;
  SetupTipArrowSprite(p, nDirection, nFlag, nWaitMs, nButtonId);
}

// 12049 and 12050 are the states in which StepTipArrow starts and runs the fade out, so the
// numbers must stay in step with that function.
void CTutorEnv::RemoveArrows() { SetSpriteGroupState(kTipArrowGroup, 12049, 12050); }
