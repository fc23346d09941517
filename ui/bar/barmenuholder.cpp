/*
 * Holds at most one open menu and swaps it by id in SetMenu, which closes the old menu before it
 * makes, opens and paints the new one. Commands come in through HandleCommand and OnCommand: four
 * of them switch tabs, the rest go to the open menu. Tick runs a pending rebuild before the menu's
 * own update. A menu that replaces itself inside its command handler moves to m_retired until the
 * outermost dispatch ends, so the handler never runs on a deleted object.
 */
#include "ui/bar/barmenuholder.h"

#include "game/player/playerres.h"
#include "game/town/saveword.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menutable.h"

namespace {

CBarMenuHolder::MenuMaker s_pfnMaker = nullptr;

void Deselect() {
  if (CBarTown* pTown = GetBarTown()) pTown->Deselect();
}

}  // namespace

void CBarMenuHolder::SetMenuMaker(MenuMaker pfn) { s_pfnMaker = pfn; }

CBarMenuHolder::~CBarMenuHolder() {
  m_retired.clear();
  m_pMenu.reset();
}

// The table is asked first, so an id without a row gives null even when SetMenuMaker has set a
// maker. The caller owns the result.
CBarMenu* CBarMenuHolder::CreateMenu(int nId) {
  const CBarMenuInfo* pInfo = FindBarMenuInfo(nId);
  if (!pInfo) return nullptr;
  if (s_pfnMaker) return s_pfnMaker(nId);
  return pInfo->pfnMake ? pInfo->pfnMake() : nullptr;
}

void CBarMenuHolder::Retire(std::unique_ptr<CBarMenu> pMenu) {
  if (m_nDispatchDepth > 0)
    m_retired.push_back(std::move(pMenu));
  else
    pMenu.reset();
}

// The old menu is gone before the new one is tried, so a false return leaves no menu open. GetMenu
// gives null while Open runs; OnOpened is called once the menu is held.
bool CBarMenuHolder::SetMenu(int nId) {
  if (m_pMenu) {
    m_pMenu->OnClosing();
    m_pMenu->Close();
    Retire(std::move(m_pMenu));
  }
  if (nId == 0) return true;
  std::unique_ptr<CBarMenu> pMenu(CreateMenu(nId));
  if (!pMenu) return false;
  if (!pMenu->Open(nId)) {
    pMenu->Close();
    return false;
  }
  m_pMenu = std::move(pMenu);
  m_pMenu->OnOpened();
  Redraw();
  return true;
}

bool CBarMenuHolder::OnCommand(int nCommand) {
  if (nCommand < 3000 || nCommand > 5999) return false;
  const CPlayerRes& res = g_PlayerRes;
  switch (nCommand) {
    case 3000:
      Deselect();
      SetMenu(1);
      return true;
    case 3001:
      Deselect();
      // Tab commands are 2999 plus the tab id, so 3001 is tab 2. A running job picks its own menu,
      // healing before hiring: with both active the id is 40, with neither it is 2.
      SetMenu(res.m_HealWorkersJob.m_bActive ? 40 : res.m_HireWorkersJob.m_bActive ? 6 : 2);
      return true;
    case 3002:
      Deselect();
      SetMenu(res.m_MaterialsJob.m_bActive ? 7 : 3);
      return true;
    case 3004:
      Deselect();
      SetMenu(res.m_HealFarmersJob.m_bActive ? 37 : res.m_HireFarmersJob.m_bActive ? 36 : 35);
      return true;
    default:
      break;
  }
  if (!m_pMenu) return false;
  // The menu may replace itself from inside its handler; it lives until the handler returns.
  ++m_nDispatchDepth;
  const bool bHandled = m_pMenu->OnCommand(nCommand);
  if (--m_nDispatchDepth == 0) m_retired.clear();
  return bHandled;
}

bool CBarMenuHolder::HandleCommand(int nCommand) {
  if (GetBarEnv()->GetPlaySubState() != 2 || !OnCommand(nCommand)) return false;
  m_nLastCommand = nCommand;
  return true;
}

bool CBarMenuHolder::Tick() {
  if (m_bRefresh) {
    GetBarEnv()->UpdateGoals();
    if (m_pMenu) m_pMenu->Refresh();
    m_bRefresh = false;
  }
  if (m_pMenu) m_pMenu->Update();
  return true;
}

void CBarMenuHolder::Redraw() {
  if (CBarTown* pTown = GetBarTown()) pTown->DrawMapTitle();
  CBarTab* pTab = g_BottomBar.GetCurrentTab();
  if (CImageFrame* pPicture = pTab ? pTab->GetImage(1) : nullptr) GetBarEnv()->QueueImage(pPicture, 512, 701);
  if (m_pMenu) m_pMenu->Draw();
}

// Unlike SetMenu, this closes the menu without calling OnClosing.
void CBarMenuHolder::Clear() {
  if (m_pMenu) {
    m_pMenu->Close();
    Retire(std::move(m_pMenu));
  }
  StopBarLoopSounds();
  Reset();
}

void CBarMenuHolder::Reset() {
  m_bActive = false;
  m_bRefresh = false;
  m_nLastCommand = 0;
  // Nothing is closed here; a menu still held is only let go, never leaked.
  if (m_pMenu) Retire(std::move(m_pMenu));
}

void CBarMenuHolder::Setup() {
  Clear();
  m_bActive = true;
}

uint8_t* CBarMenuHolder::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || pEnd - p < 16) return nullptr;
  p = PutSaveWord(p, m_bActive ? 1 : 0);
  p = PutSaveWord(p, m_bRefresh ? 1 : 0);
  p = PutSaveWord(p, static_cast<uint32_t>(m_nLastCommand));
  p = PutSaveWord(p, static_cast<uint32_t>(m_pMenu ? m_pMenu->GetMenuId() : 0));
  return m_pMenu ? m_pMenu->Save(p, pEnd) : p;
}

const uint8_t* CBarMenuHolder::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || pEnd - p < 16) return nullptr;
  m_bActive = GetSaveWord(p) != 0;
  m_bRefresh = GetSaveWord(p + 4) != 0;
  m_nLastCommand = static_cast<int32_t>(GetSaveWord(p + 8));
  const int nId = static_cast<int32_t>(GetSaveWord(p + 12));
  p += 16;
  if (nId != 0) {
    // This menu serves only to step over its own record; SetMenu then makes and opens another one
    // from the id.
    std::unique_ptr<CBarMenu> pReader(CreateMenu(nId));
    if (!pReader) return nullptr;
    p = pReader->Load(p, pEnd);
    if (!p) return nullptr;
  }
  SetMenu(nId);
  return p;
}

void StopBarLoopSounds() {
  FadeOutBarLoopSound(kLoopTrainingWorkers, 350);
  FadeOutBarLoopSound(kLoopDeliveringMaterials, 350);
}
