/*
 * Provides a money page, pages that sell workers, materials and farmers in packs or heal the sick,
 * and meter pages that follow a running job. One class serves all purchase pages and one all meter
 * pages, told apart by a definition row found by id. Control runs in a circle: a purchase that
 * starts opens its meter menu, which watches the job and opens the purchase menu again once the
 * job is no longer active. Money and sick counts are read from g_PlayerRes when needed, not cached
 * here.
 */
#include "ui/bar/menus/resmenus.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "game/goals/goalbase.h"
#include "game/goals/goalmgr.h"
#include "game/player/gamerules.h"
#include "game/player/playerres.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bartabs.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/barmeters.h"
#include "ui/bar/menus/menukit.h"

namespace {

// content-keys: image "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i" 1..3
// content-keys: image "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i_DISCOUNT" 1..3
// content-keys: image "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i" 1..6
// content-keys: image "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i_DISCOUNT" 1..6
// content-keys: image "GAME_BAR_RES_BUTTONS_FARMERS_FARMERS%i" 1..3
// content-keys: image "GAME_BAR_RES_BUTTONS_FARMERS_FARMERS%i_DISCOUNT" 1..3
const CPurchaseMenuDef kPurchaseMenus[] = {
    {2, "GAME_BAR_MENUS_WORKERS", 2, kPurchaseWorkers, "FIS_GENERAL_WORKERS", 3009, 535, 90,
     "GAME_BAR_RES_BUTTONS_WORKERS_WORK%i", 3090, "GAME_BAR_RES_BUTTONS_WORKERS_HEAL", 6, 40, "FIS_WORKERS_1",
     "FIS_WORKERS_2", "FIS_WORKERS_3", "FIS_WORKERS_4", "FIS_WORKERS_13", "FIS_WORKERS_14",
     {"FIS_WORKERS_5", "FIS_WORKERS_6", "FIS_WORKERS_7", "FIS_WORKERS_8"},
     {"FIS_WORKERS_15", "FIS_WORKERS_16", "FIS_WORKERS_17", "FIS_WORKERS_18"}, "Worker_CantBuyWorkers"},
    {3, "GAME_BAR_MENUS_MATERIALS", 3, kPurchaseMaterials, "FIS_GENERAL_MATERIALS", 3013, 419, 84,
     "GAME_BAR_RES_BUTTONS_MATERIALS_MAT%i", 0, nullptr, 7, 0, "FIS_MATERIALS_1", "FIS_MATERIALS_2",
     "FIS_MATERIALS_3", "FIS_MATERIALS_4", nullptr, nullptr,
     {"FIS_MATERIALS_5", "FIS_MATERIALS_5", "FIS_MATERIALS_6", "FIS_MATERIALS_6"},
     {nullptr, nullptr, nullptr, nullptr}, "Worker_CantBuyMaterials"},
    {35, "GAME_BAR_MENUS_FARMERS", 5, kPurchaseFarmers, "FIS_GENERAL_FARMERS", 3080, 535, 90,
     "GAME_BAR_RES_BUTTONS_FARMERS_FARMERS%i", 3084, "GAME_BAR_RES_BUTTONS_FARMERS_HEAL", 36, 37, "FIS_FARMERS_1",
     "FIS_FARMERS_2", "FIS_FARMERS_3", "FIS_FARMERS_4", "FIS_FARMERS_13", "FIS_FARMERS_14",
     {"FIS_FARMERS_5", "FIS_FARMERS_6", "FIS_FARMERS_7", "FIS_FARMERS_8"},
     {"FIS_FARMERS_15", "FIS_FARMERS_16", "FIS_FARMERS_17", "FIS_FARMERS_18"}, "Worker_CantBuyFarmers"},
};

// Menus 40 and 37 use the same sprite group, 40014, so removing the meter of one by group would
// take the other's as well. Only menu 7 has no text for a single unit and does not pass updates to
// the base class.
const CMeterMenuDef kMeterMenus[] = {
    {6, 2, 40002, "GAME_BAR_METERS_WORKERS", kMeterHireWorkers,
     kLoopTrainingWorkers, "WORKERS", "FIS_GENERAL_WORKERS", "GAME_BAR_MENUS_WORKERS", "FIS_WORKERS_HIRE_1",
     "FIS_WORKERS_HIRE_2", 2, true},
    {40, 2, 40014, "GAME_BAR_METERS_ILLNESS", kMeterHealWorkers, kLoopHealWorkers,
     "ILLNESS", "FIS_GENERAL_WORKERS", "GAME_BAR_MENUS_WORKERS", "FIS_WORKERS_HEAL_1", "FIS_WORKERS_HEAL_2", 2,
     true},
    {7, 3, 40003, "GAME_BAR_METERS_MATERIALS", kMeterMaterials,
     kLoopDeliveringMaterials, "MATERIALS", "FIS_GENERAL_MATERIALS", "GAME_BAR_MENUS_MATERIALS", nullptr,
     "FIS_MATERIALS_DELIVER_1", 3, false},
    {36, 5, 40013, "GAME_BAR_METERS_FARMERS", kMeterHireFarmers,
     kLoopTrainingFarmers, "FARMERS", "FIS_GENERAL_FARMERS", "GAME_BAR_MENUS_FARMERS", "FIS_FARMERS_HIRE_1",
     "FIS_FARMERS_HIRE_2", 35, true},
    {37, 5, 40014, "GAME_BAR_METERS_ILLNESS", kMeterHealFarmers, kLoopHealFarmers,
     "ILLNESS", "FIS_GENERAL_FARMERS", "GAME_BAR_MENUS_FARMERS", "FIS_FARMERS_HEAL_1", "FIS_FARMERS_HEAL_2", 35,
     true},
};

// The page's status under the plate's picture.
bool DrawStatusKey(CBarMenu& menu, const char* pszKey, int nAmount, bool bSingle) {
  char sz[256];
  if (bSingle)
    FormatText(sz, pszKey);
  else
    FormatText(sz, pszKey, nAmount);
  return menu.DrawBodyStored(sz);
}

bool PlayerHasModel(int nModel) { return g_PlotMgr.HasModel(nModel); }

}  // namespace

const CPurchaseMenuDef* CBarMenuPurchase::FindDef(int nId) {
  for (const CPurchaseMenuDef& d : kPurchaseMenus)
    if (d.nId == nId) return &d;
  return nullptr;
}

// This count bounds the buttons made, removed, accepted as commands and described on hover, so
// those four stay in step.
int CBarMenuPurchase::Tiers() const {
  return m_Def.eKind == kPurchaseMaterials ? CGameRules::kMaterialTiers
         : m_Def.eKind == kPurchaseFarmers ? CGameRules::kFarmerTiers
                                           : CGameRules::kWorkerTiers;
}

// The 0 for materials keeps that page off the healing branches.
int CBarMenuPurchase::SickCount() const {
  return m_Def.eKind == kPurchaseWorkers   ? g_PlayerRes.m_nSickWorkers
         : m_Def.eKind == kPurchaseFarmers ? g_PlayerRes.m_nSickFarmers
                                           : 0;
}

// Decides only the look of the buttons and an extra sentence; the prices themselves come from
// g_PlayerRes in GetCost. Materials need one of two models, workers and farmers the workshop.
bool CBarMenuPurchase::HasDiscount() const {
  if (m_Def.eKind == kPurchaseMaterials)
    return PlayerHasModel(kModelQuarry) || PlayerHasModel(kModelRecycling);
  return PlayerHasModel(kModelWorkshop);
}

// The job's length comes back too, but the page does not show it and it is dropped. A false result
// makes DrawContent stop before the tier page.
bool CBarMenuPurchase::GetCost(int nTier, int* pCost, int* pAmount) const {
  int nSeconds = 0;
  switch (m_Def.eKind) {
    case kPurchaseWorkers:
      return g_PlayerRes.GetHireWorkersCost(nTier, pCost, pAmount, &nSeconds);
    case kPurchaseMaterials:
      return g_PlayerRes.GetBuyMaterialsCost(nTier, pCost, pAmount, &nSeconds);
    case kPurchaseFarmers:
      return g_PlayerRes.GetHireFarmersCost(nTier, pCost, pAmount, &nSeconds);
  }
  return false;
}

bool CBarMenuPurchase::CanBuy(int nTier) const {
  switch (m_Def.eKind) {
    case kPurchaseWorkers:
      return g_PlayerRes.CanHireWorkers(nTier);
    case kPurchaseMaterials:
      return g_PlayerRes.CanBuyMaterials(nTier);
    case kPurchaseFarmers:
      return g_PlayerRes.CanHireFarmers(nTier);
  }
  return false;
}

bool CBarMenuPurchase::CanHeal() const {
  return m_Def.eKind == kPurchaseFarmers ? g_PlayerRes.CanHealFarmers(1) : g_PlayerRes.CanHealWorkers(1);
}

bool CBarMenuPurchase::CreateButtons() {
  DestroyButtons();
  if (!GetPlayPage()) return false;
  // Healing comes before hiring: if this page's people include any sick, the heal button stands
  // alone and the function returns before a pack is made.
  if (m_Def.nHealButton && SickCount() > 0) {
    if (!CGameRules::GetHealTier()) return false;
    return AddButton(m_Def.nHealButton, 625, kMenuButtonY, m_Def.pszHealSet, !CanHeal(), false, 0);
  }
  const bool bDiscount = HasDiscount();
  const bool bTutorial = IsTutorialLevelNow();
  for (int i = 0; i < Tiers(); ++i) {
    const CPurchaseTier* pTier = m_Def.eKind == kPurchaseMaterials ? CGameRules::GetMaterialTier(i)
                                 : m_Def.eKind == kPurchaseFarmers ? CGameRules::GetFarmerTier(i)
                                                                   : CGameRules::GetWorkerTier(i);
    if (!pTier) return false;
    char szSet[96];
    // Image numbers start at 1 while tiers start at 0: the first worker pack ends in WORK1, or in
    // WORK1_DISCOUNT once the suffix is written over the terminator.
    std::snprintf(szSet, sizeof szSet, m_Def.pszButtonSet, i + 1);
    if (bDiscount) std::snprintf(szSet + std::strlen(szSet), sizeof szSet - std::strlen(szSet), "_DISCOUNT");
    // Only the first pack is for sale while a tutorial level teaches the bar.
    const bool bDisabled = !CanBuy(i) || (m_Def.eKind == kPurchaseMaterials && bTutorial && i > 0);
    // Ids and places both grow with the tier: farmer tier 2 gets id 3082 at x 535 + 2 * 90 = 715.
    // OnCommand and DrawContent subtract nFirstButton to get the tier back.
    if (!AddButton(m_Def.nFirstButton + i, m_Def.nFirstX + m_Def.nStepX * i, kMenuButtonY, szSet, bDisabled, false,
                   0))
      return false;
  }
  return true;
}

void CBarMenuPurchase::DestroyButtons() {
  CFenGuiMgr* pPage = GetPlayPage();
  if (!pPage) return;
  // Takes away both kinds of button, as the number of sick may have changed since they were made.
  if (m_Def.nHealButton) RemoveMenuButtons(&m_Def.nHealButton, 1);
  for (int i = 0; i < Tiers(); ++i) {
    const int nId = m_Def.nFirstButton + i;
    RemoveMenuButtons(&nId, 1);
  }
}

bool CBarMenuPurchase::OnCommand(int nCommand) {
  const int nTier = nCommand - m_Def.nFirstButton;
  if (nTier >= 0 && nTier < Tiers()) {
    bool bStarted = false;
    switch (m_Def.eKind) {
      case kPurchaseWorkers:
        bStarted = g_PlayerRes.HireWorkers(nTier);
        break;
      case kPurchaseMaterials:
        bStarted = g_PlayerRes.BuyMaterials(nTier);
        break;
      case kPurchaseFarmers:
        bStarted = g_PlayerRes.HireFarmers(nTier);
        break;
    }
    // The meter opens only if the job started. A refused start still returns true, because the
    // command was this menu's.
    if (bStarted) g_BottomBar.OpenMenu(m_Def.nHireMeterMenu, true);
    return true;
  }
  // The nonzero test keeps a command of 0 from matching the materials page, whose heal id is 0.
  if (m_Def.nHealButton && nCommand == m_Def.nHealButton) {
    const bool bStarted =
        m_Def.eKind == kPurchaseFarmers ? g_PlayerRes.HealFarmers(1) : g_PlayerRes.HealWorkers(1);
    if (bStarted) g_BottomBar.OpenMenu(m_Def.nHealMeterMenu, true);
    return true;
  }
  return false;
}

bool CBarMenuPurchase::OnHover(int) {
  Draw();
  return true;
}

bool CBarMenuPurchase::OnClickRefused(int nButton) {
  const char* pszTopic = m_Def.pszRefuseTopic;
  // In a tutorial level the later packs are disabled whatever the money, so pressing them gets a
  // reason of its own.
  if (m_Def.eKind == kPurchaseMaterials && IsTutorialLevelNow() && nButton != m_Def.nFirstButton)
    pszTopic = "Worker_CantBuyMaterialsOnTutorial";
  return RefusePress(pszTopic);
}

bool CBarMenuPurchase::DrawDefaultPage() {
  char szBody[512], szPart[128];
  GetText(m_Def.pszBodyKey, szBody, sizeof szBody, "");
  if (HasDiscount()) {
    GetText(m_Def.pszDiscountKey, szPart, m_Def.eKind == kPurchaseMaterials ? 128 : 100, "");
    std::snprintf(szBody + std::strlen(szBody), sizeof szBody - std::strlen(szBody), " %s", szPart);
  }
  DrawBody(szBody);
  // Sickness hides the hiring status, in line with the buttons. Otherwise the status tells whether
  // the first pack can be bought.
  const int nSick = SickCount();
  if (nSick > 0) return DrawStatusKey(*this, nSick == 1 ? m_Def.pszSickOneKey : m_Def.pszSickKey, nSick, nSick == 1);
  return DrawStatusKey(*this, CanBuy(0) ? m_Def.pszCanKey : m_Def.pszCannotKey, 0, true);
}

bool CBarMenuPurchase::DrawTierPage(int nCost, int nAmount, bool bCan, const char* const* apszKeys) {
  // The cost row is marked by money alone; the text below goes by bCan, the answer of g_PlayerRes.
  DrawRowCost(1, nCost, g_PlayerRes.m_nMoney >= nCost);
  // Materials have no wording for a single unit, and their text takes the amount as a formatted
  // string instead of a number.
  if (m_Def.eKind == kPurchaseMaterials) {
    char szAmount[256], sz[256];
    FormatThousands(szAmount, nAmount, nullptr);
    FormatText(sz, apszKeys[bCan ? 0 : 2], static_cast<const char*>(szAmount));
    return DrawBodyStored(sz);
  }
  // The four keys run: possible for one, possible for several, not possible for one, not possible
  // for several. Five workers that cannot be hired give 2 + 1 = 3, FIS_WORKERS_8.
  const int nKey = (bCan ? 0 : 2) + (nAmount == 1 ? 0 : 1);
  return DrawStatusKey(*this, apszKeys[nKey], nAmount, nAmount == 1);
}

bool CBarMenuPurchase::DrawContent() {
  CBarMenu::DrawContent();
  // The picture first: the title runs over the top of its frame.
  DrawPlate(GetName(), 1);
  DrawTitleKey(m_Def.pszTitleKey);
  const int nHovered = GetHovered();
  int nCost = 0, nAmount = 0;
  const int nTier = nHovered - m_Def.nFirstButton;
  if (nTier >= 0 && nTier < Tiers()) {
    if (!GetCost(nTier, &nCost, &nAmount)) return false;
    return DrawTierPage(nCost, nAmount, CanBuy(nTier), m_Def.apszHireKeys);
  }
  if (m_Def.nHealButton && nHovered == m_Def.nHealButton) {
    int nSeconds = 0;
    CPlayerRes::GetHealCost(1, &nCost, &nAmount, &nSeconds);
    return DrawTierPage(nCost, nAmount, CanHeal(), m_Def.apszHealKeys);
  }
  return DrawDefaultPage();
}

// --- meter menus ---

const CMeterMenuDef* CBarMenuMeter::FindDef(int nId) {
  for (const CMeterMenuDef& d : kMeterMenus)
    if (d.nId == nId) return &d;
  return nullptr;
}

const char* CBarMenuMeter::GetName() const { return GetBarMenuName(m_Def.nId); }

// The row's nPurchase has to name a job known to GetMeterPurchase, as the result is dereferenced
// at once.
const CTimedJob& CBarMenuMeter::Purchase() const { return *GetMeterPurchase(m_Def.nPurchase); }

// Watches the job and asks for the return menu when it is no longer active. The flag takes
// OpenMenu's result, so a request that was not accepted is tried again at the next update.
bool CBarMenuMeter::Update() {
  if (m_Def.bDispatch) CBarMenu::Update();
  // Posted once: the purchase menu opens when the command comes back.
  if (!Purchase().m_bActive && !m_bReturnPosted) m_bReturnPosted = g_BottomBar.OpenMenu(m_Def.nReturnMenu, true);
  return true;
}

bool CBarMenuMeter::OnOpened() {
  StartBarLoopSound(m_Def.pszLoop);
  return true;
}

bool CBarMenuMeter::OnClosing() {
  // Leaving while the job still runs gives the long fade of 1500; after it has ended the shorter
  // 350 is used.
  FadeOutBarLoopSound(m_Def.pszLoop, Purchase().m_bActive ? 1500 : 350);
  return true;
}

bool CBarMenuMeter::CreateMeters() {
  CBarEnv* pEnv = GetBarEnv();
  const int nKey = pEnv->AddSprite("BarMenuResGetMeterLogic", m_Def.nGroup, 100, 635, 715);
  // Key 0 means no sprite was made, and the binding is then skipped.
  return nKey != 0 && pEnv->BindMeter(nKey, m_Def.pszMeterSet, m_Def.nPurchase);
}

void CBarMenuMeter::DestroyMeters() { GetBarEnv()->RemoveSpriteGroup(m_Def.nGroup); }

bool CBarMenuMeter::DrawStatusCaption() {
  const int n = Purchase().m_nAmount;
  char sz[128];
  // Without a single-unit text, as in menu 7, the amount goes in as text from FormatThousands; the
  // other rows pass it as a number.
  if (!m_Def.pszOneKey) {
    char szAmount[256];
    FormatThousands(szAmount, n, nullptr);
    FormatText(sz, m_Def.pszKey, static_cast<const char*>(szAmount));
  } else if (n == 1) {
    FormatText(sz, m_Def.pszOneKey);
  } else {
    FormatText(sz, m_Def.pszKey, n);
  }
  return DrawCaption(sz);
}

bool CBarMenuMeter::DrawContent() {
  CBarMenu::DrawContent();
  DrawPlate(m_Def.pszPlate, 1);
  DrawTitleKey(m_Def.pszTitleKey);
  DrawMeterImage(m_Def.pszMeterName);
  DrawStatusCaption();
  return true;
}

// --- money menu ---

bool CBarMenuMoney::CreateMeters() {
  CBarEnv* pEnv = GetBarEnv();
  const int nKey = pEnv->AddSprite("BarMenuResGetMeterLogic", 40001, 100, 330, 684);
  return nKey != 0 && pEnv->BindMeter(nKey, "GAME_BAR_METERS_MONEY", kMeterIncome);
}

void CBarMenuMoney::DestroyMeters() { GetBarEnv()->RemoveSpriteGroup(40001); }

bool CBarMenuMoney::DrawContent() {
  CBarMenu::DrawContent();
  DrawPlate("GAME_BAR_MENUS_MONEY", 1);
  DrawTitleKey("FIS_GENERAL_MONEY_AND_GOALS");
  DrawImage("GAME_BAR_METERS_MONEY", 2, 320, 36);
  DrawCentredTextKey("FIS_MONEY_3", 320, 8);
  char szMoney[256], sz[256];
  FormatMoney(szMoney, g_PlotMgr.GetCycleIncome(&g_PlayerRes));
  szMoney[63] = 0;
  FormatText(sz, "FIS_MONEY_1", static_cast<const char*>(szMoney));
  // A line that cannot be drawn ends the page here, before the expected income and the goals.
  if (!DrawText(sz, RECT{120, 57, 520, 73}, 1100, 0x801, kBarWhite)) return false;
  FormatMoney(szMoney, g_PlotMgr.GetExpectedIncome(&g_PlayerRes));
  szMoney[63] = 0;
  FormatText(sz, "FIS_MONEY_2", static_cast<const char*>(szMoney));
  if (!DrawText(sz, RECT{120, 77, 520, 93}, 1100, 0x801, kBarWhite)) return false;
  DrawTextKey("FIS_MONEY_4", RECT{480, 4, 920, 20}, 1100, 0x804, kBarWhite);
  DrawGoals();
  return true;
}

bool CBarMenuMoney::DrawGoals() {
  RECT rc{502, 26, 920, 90};
  for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
    CGoalBase* pGoal = g_GoalMgr.GetGoal(i);
    char sz[kGoalTextSize] = "";
    // Skipped goals leave no gap, because the rectangle moves only after a goal is drawn.
    if (!pGoal || pGoal->m_bHidden || !pGoal->GetText(sz)) continue;
    sz[kGoalTextSize - 1] = 0;
    DrawImage("GAME_BAR_ICONS_GOALS", pGoal->IsComplete() ? 2 : 1, rc.left - 15, rc.top + 8);
    DrawText(sz, rc, 1000, kBarTextRow, kBarWhite);
    // The count must be read straight after the goal's DrawText, before other text is drawn. A
    // first goal that wraps moves the next one's top from 26 to 58, a single line to 46.
    const int nStep = GetBarEnv()->GetDrawnLineCount() > 1 ? 32 : 20;
    rc.top += nStep;
    rc.bottom += nStep;
  }
  return true;
}

// Makes a new menu, or gives null if the id is not 1 and is in neither table. The two tables share
// no id, so the order of the lookups does not matter.
CBarMenu* MakeResourceMenu(int nId) {
  if (nId == 1) return new CBarMenuMoney;
  if (const CPurchaseMenuDef* p = CBarMenuPurchase::FindDef(nId)) return new CBarMenuPurchase(*p);
  if (const CMeterMenuDef* p = CBarMenuMeter::FindDef(nId)) return new CBarMenuMeter(*p);
  return nullptr;
}
