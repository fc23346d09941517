/*
 * Ties the bar's parts together: the resource watcher, the menu holder and the tabs, all owned by
 * CBottomBar and reached through g_BottomBar. Init builds them after a full Term, and Update then
 * runs the watcher, the holder's tick and a pending full redraw, in that order. Save and Load walk
 * the parts in one fixed sequence. The free functions below lock bar and town together, ask for
 * effects, and gate single buttons of the play page for the tutorial.
 */
#include "ui/bar/bottombar.h"

#include <cstdio>
#include <initializer_list>

#include "engine/gui/fengui.h"
#include "game/town/saveword.h"
#include "ui/bar/barenv.h"

CBottomBar g_BottomBar;

// Term resets the mode to 1, so it must come before SetMode. m_bActive is set last, so a failed
// Init leaves the bar inactive. SetMode also raises the redraw flag, so the first Update paints
// the whole bar.
bool CBottomBar::Init(int nMode, int) {
  Term();
  if (!SetMode(nMode)) return false;
  m_bPartA = true;
  m_Watcher.Setup();
  m_bPartB = true;
  m_Holder.Setup();
  if (!m_Tabs.Create()) return false;
  m_bActive = true;
  return true;
}

void CBottomBar::Term() {
  m_bPartA = false;
  m_Watcher.Reset();
  // Clear closes the open menu, and the tabs' Term removes their sprites. Both must precede Reset,
  // which only lets go of the menu and forgets the sprite keys.
  m_Holder.Clear();
  m_Tabs.Term();
  Reset();
}

void CBottomBar::Reset() {
  m_bActive = m_bRedraw = m_bTabsLocked = m_bTutorial = false;
  m_nMode = 1;
  m_bPartA = m_bPartB = false;
  m_Watcher.Clear();
  m_Holder.Reset();
  m_Tabs.Clear();
}

bool CBottomBar::Update() {
  m_Watcher.Check(m_Tabs);
  m_Holder.Tick();
  if (m_bRedraw) {
    Redraw();
    m_bRedraw = false;
  }
  return true;
}

void CBottomBar::Redraw() {
  m_Watcher.RedrawAll(m_Tabs);
  m_Holder.Redraw();
}

// A posted request returns true at once, before it is known whether the menu opens; the direct way
// returns SetMenu's result.
bool CBottomBar::OpenMenu(int nId, bool bPost) {
  if (!bPost) return m_Holder.SetMenu(nId);
  GetBarEnv()->PostCommand(kCmdOpenBarMenu, nId);
  return true;
}

bool CBottomBar::SetMode(int nMode) {
  if (nMode != 1 && nMode != 2) return false;
  m_nMode = nMode;
  m_bRedraw = true;
  return true;
}

// Mode 1 goes to 2; mode 2 is set to 0 first and so becomes 1.
void CBottomBar::CycleMode() {
  if (m_nMode >= 2) m_nMode = 0;
  SetMode(m_nMode + 1);
}

CBarTab* CBottomBar::GetTab(int nId) { return m_Tabs.Get(nId); }

// Without a menu the lot tab, 6, is current. A menu whose GetTab gives 0 has no current tab, and
// the result is null.
CBarTab* CBottomBar::GetCurrentTab() {
  CBarMenu* pMenu = m_Holder.GetMenu();
  return pMenu ? m_Tabs.Get(pMenu->GetTab()) : m_Tabs.Get(6);
}

int CBottomBar::GetCurrentTabId() {
  CBarTab* pTab = GetCurrentTab();
  return pTab ? pTab->m_nId : 0;
}

int CBottomBar::GetOpenMenuId() const {
  const CBarMenu* pMenu = m_Holder.GetMenu();
  return pMenu ? pMenu->GetMenuId() : 0;
}

int CBottomBar::GetHoverId() const {
  const CBarMenu* pMenu = m_Holder.GetMenu();
  return pMenu ? pMenu->GetHovered() : 0;
}

void CBottomBar::LockTabs() {
  // No tab has index 0, so all six are locked.
  m_Tabs.FlagAllBut(0);
  m_bTabsLocked = true;
}

void CBottomBar::UnlockTabs() {
  m_Tabs.ClearFlags();
  m_bTabsLocked = false;
}

// Six words come first, then the watcher, one flag, the holder and the tabs; Load must read in the
// same order. With no menu open this is 24 + 28 + 4 + 16 + 116 = 188 bytes.
uint8_t* CBottomBar::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || pEnd - p < 24) return nullptr;
  for (bool b : {m_bActive, m_bRedraw, m_bTabsLocked, m_bTutorial}) p = PutSaveWord(p, b ? 1 : 0);
  p = PutSaveWord(p, static_cast<uint32_t>(m_nMode));
  p = PutSaveWord(p, m_bPartA ? 1 : 0);
  p = m_Watcher.Save(p, pEnd);
  if (!p || pEnd - p < 4) return nullptr;
  p = PutSaveWord(p, m_bPartB ? 1 : 0);
  p = m_Holder.Save(p, pEnd);
  // A null from the holder passes through the tabs' Save and comes back as null.
  return m_Tabs.Save(p, pEnd);
}

const uint8_t* CBottomBar::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 24) return nullptr;
  m_bActive = GetSaveWord(p) != 0;
  m_bRedraw = GetSaveWord(p + 4) != 0;
  m_bTabsLocked = GetSaveWord(p + 8) != 0;
  m_bTutorial = GetSaveWord(p + 12) != 0;
  // Held back until the other parts are read, because SetMode checks it and also raises the redraw
  // flag.
  const int32_t nMode = static_cast<int32_t>(GetSaveWord(p + 16));
  m_bPartA = GetSaveWord(p + 20) != 0;
  p = m_Watcher.Load(p + 24, pEnd);
  if (!p || pEnd - p < 4) return nullptr;
  m_bPartB = GetSaveWord(p) != 0;
  p = m_Holder.Load(p + 4, pEnd);
  p = m_Tabs.Load(p, pEnd);
  if (!p) return nullptr;
  // The record's own redraw flag stays, so that a loaded bar saves as it was saved.
  const bool bRedraw = m_bRedraw;
  if (!SetMode(nMode)) return nullptr;
  m_bRedraw = bRedraw;
  return p;
}

void LockBottomBar() {
  g_BottomBar.LockTabs();
  if (CBarTown* pTown = GetBarTown()) {
    pTown->SetTownInputLock(true);
    pTown->LockAllPlots();
  }
}

void UnlockBottomBar() {
  g_BottomBar.UnlockTabs();
  if (CBarTown* pTown = GetBarTown()) {
    pTown->SetTownInputLock(false);
    pTown->UnlockAllPlots();
  }
}

void RequestBarRefresh() { g_BottomBar.GetHolder().RequestRefresh(); }

// A null suffix gives the plain "GAME_BAR_SPLASH"; "_WHITE" gives "GAME_BAR_SPLASH_WHITE". A
// longer name is cut to 63 characters.
bool AddForwardAnimation(int x, int y, const char* pszSuffix) {
  char szSet[64];
  // content-keys: image "GAME_BAR_SPLASH%s" _WHITE
  std::snprintf(szSet, sizeof szSet, "GAME_BAR_SPLASH%s", pszSuffix ? pszSuffix : "");
  return GetBarEnv()->AddForwardSprite(x, y, szSet);
}

bool AddTabFlash(const CBarTab* pTab) { return pTab && GetBarEnv()->AddFlashSprite(pTab->m_nId); }

namespace {

// Two pairs: kDisable and kEnable change the disabled flag, kClickLock and kFree the locked flag.
// Neither pair touches the other's flag.
enum class Gate { kDisable, kClickLock, kFree, kEnable };

// Works only on elements that exist at the moment of the call. Ids not found are skipped and
// nothing is remembered, so a button made later is not gated.
void ApplyGate(Gate eGate, std::initializer_list<int> ids) {
  CFenGuiMgr* pPage = GetBarEnv()->GetPlayPage();
  if (!pPage) return;
  for (int nId : ids) {
    CFenGuiElement* p = pPage->FindElement(nId);
    if (!p) continue;
    switch (eGate) {
      case Gate::kDisable:
        p->Set(FENGUI_DISABLED | FENGUI_DIRTY);
        break;
      case Gate::kClickLock:
        p->Set(FENGUI_LOCKED);
        break;
      case Gate::kFree:
        p->Clear(FENGUI_LOCKED);
        break;
      case Gate::kEnable:
        p->Clear(FENGUI_DISABLED);
        p->Set(FENGUI_DIRTY);
        break;
    }
  }
}

}  // namespace

void TutorialGateLotButtons(bool bOn) {
  if (bOn) {
    ApplyGate(Gate::kDisable, {3042, 3046, 3051, 3053, 3050, 3049});
    ApplyGate(Gate::kClickLock, {3045});
  } else {
    ApplyGate(Gate::kFree, {3042, 3046, 3051, 3050, 3049});
  }
}
void TutorialFreeConstructHouse() { ApplyGate(Gate::kFree, {3045}); }
void TutorialGateHouseUpgradeOnly() {
  ApplyGate(Gate::kClickLock, {3025, 3029, 3028});
  ApplyGate(Gate::kEnable, {3027});
}
// Both flags are lifted, so the button is freed whether it was locked, disabled or both.
void TutorialFreeHouseUpgrade() {
  ApplyGate(Gate::kFree, {3027});
  ApplyGate(Gate::kEnable, {3027});
}
void TutorialGateUpgradeOptions() { ApplyGate(Gate::kClickLock, {4222, 4221, 4220}); }
void TutorialFreeUpgradeOptions() { ApplyGate(Gate::kFree, {4222, 4221, 4220}); }
void TutorialGateHouseUpgrade() { ApplyGate(Gate::kClickLock, {3027}); }
// 3025 is locked and not disabled, so TutorialFreeHouseSell can release it by clearing the lock
// alone.
void TutorialGateHouseSellOnly() {
  ApplyGate(Gate::kDisable, {3027, 3029});
  ApplyGate(Gate::kClickLock, {3025});
}
void TutorialFreeHouseSell() { ApplyGate(Gate::kFree, {3025}); }
void TutorialGateUnlistDemolish() { ApplyGate(Gate::kDisable, {3026, 3029}); }
void TutorialGateOfferReject() { ApplyGate(Gate::kDisable, {3352}); }
void TutorialGateHouseButtons() { ApplyGate(Gate::kDisable, {3025, 3027, 3029, 3028}); }
void TutorialGateHouseBuy() { ApplyGate(Gate::kClickLock, {3024, 3032, 3033}); }
// Lifts the lock TutorialGateHouseBuy put on 3024, while the other two become disabled as well.
void TutorialGateHouseBuyOnly() {
  ApplyGate(Gate::kFree, {3024});
  ApplyGate(Gate::kDisable, {3032, 3033});
}
void TutorialGateMaterialsFirstOnly() {
  ApplyGate(Gate::kFree, {3013});
  ApplyGate(Gate::kDisable, {3014, 3015, 3016, 3017, 3018});
}
// Differs from TutorialGateMaterialsFirstOnly only in 3013, which is locked here and freed there.
void TutorialGateMaterialsAll() {
  ApplyGate(Gate::kClickLock, {3013});
  ApplyGate(Gate::kDisable, {3014, 3015, 3016, 3017, 3018});
}
void TutorialGateFirstHouseModel() { ApplyGate(Gate::kClickLock, {3061}); }
void TutorialGateLotConstructHouse() {
  ApplyGate(Gate::kDisable, {3041, 3042, 3046, 3051, 3053, 3050, 3049});
  ApplyGate(Gate::kClickLock, {3045});
}
// Same disabled buttons as TutorialGateLotConstructHouse, but with the lock on 3045 lifted.
void TutorialGateLotFreeConstructHouse() {
  ApplyGate(Gate::kDisable, {3041, 3042, 3046, 3051, 3053, 3050, 3049});
  ApplyGate(Gate::kFree, {3045});
}
