/*
 * Runs the menus of lots that already carry a building, with one base class doing the work and
 * four constant tables supplying texts, commands and lot actions. A command changes the lot and
 * then has the plot manager show the lot's menu again, so the buttons fit the new state. Drawing
 * goes by the hovered button: its id selects a description with costs, and anything else gives the
 * summary. The building menu puts its own purchases in front of the base methods and passes on
 * what it does not know.
 */
#include "ui/bar/menus/buildingmenus.h"

#include <cstdio>
#include <iterator>

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/town/plotmgr.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/barmeters.h"
#include "ui/bar/menus/menukit.h"

namespace {

// One number serves as the button's id, as the command that OnCommand receives and as the value
// compared with GetHovered, so the values must stay distinct within a menu.
enum : int {
  kCmdDemolish = 3362,
  kCmdDonate = 3363,
  kCmdUndonate = 3365,
  kCmdLightningRod = 3366,
  kCmdParkDemolish = 3701,
  kCmdParkClean = 3702,
  kCmdShopDemolish = 3801,
  kCmdShopAssign = 3802,
  kCmdServiceDemolish = 4001,
};

// The button's disabled state, the cost row and the payment all read this constant, so they cannot
// disagree about the price.
constexpr int kDonation = 100000;
constexpr int kLightningRodPrice = 75000;
constexpr int kMeterGroup = 40005;
constexpr int kMeterBackGroup = 40006;

const char* Pick(bool b, const char* pszYes, const char* pszNo) { return b ? pszYes : pszNo; }

// These three models share the payout meter, can be offered the donation and have their
// description one row higher in the building menu.
bool IsPayoutModel(int nModel) {
  return nModel == kModelBank || nModel == kModelMarketplace || nModel == kModelTaxOffice;
}

const CModelText kBuildingTexts[] = {
    {7, "FIS_BUILDING_7"},
    {8, "FIS_BUILDING_8"},
    {9, "FIS_BUILDING_9"},
    {10, "FIS_BUILDING_10"},
    {11, "FIS_BUILDING_11"},
    {12, "FIS_BUILDING_12"},
    {13, "FIS_BUILDING_13"},
    {14, "FIS_BUILDING_14"},
    {15, "FIS_BUILDING_15"},
    {16, "FIS_BUILDING_16"},
    {17, "FIS_BUILDING_17"},
    {18, "FIS_BUILDING_MARKETPLACE"},
    {19, "FIS_BUILDING_RECYLING"},
    {20, "FIS_BUILDING_STONEMASON"},
    {21, "FIS_BUILDING_REFINERY"},
    {22, "FIS_BUILDING_BUSINESS"},
    {40, "FIS_BUILDING_TAXOFFICE"},
    {41, "FIS_BUILDING_BLACKSMITH"},
};
const CModelText kParkTexts[] = {
    {23, "FIS_PARK_DESC_KID"},     {24, "FIS_PARK_DESC_PICNIC"},      {25, "FIS_PARK_DESC_ZEN"},
    {26, "FIS_PARK_DESC_FORMAL"},  {33, "FIS_PARK_DESC_PUB"},         {34, "FIS_PARK_DESC_GARDENSPACE"},
    {35, "FIS_PARK_DESC_THEATRE"}, {36, "FIS_PARK_DESC_ABBEY"},
};
const CModelText kServiceTexts[] = {
    {12, "FIS_SERVICE_DESC_WINDMILL"},   {18, "FIS_SERVICE_DESC_MARKETPLACE"}, {31, "FIS_SERVICE_DESC_WELL"},
    {32, "FIS_SERVICE_DESC_APOTHECARY"}, {41, "FIS_SERVICE_DESC_BLACKSMITH"},  {44, "FIS_SERVICE_DESC_CARPENTER"},
};
const CModelText kShopTexts[] = {
    {27, "FIS_SHOP_DESC_COFFEE"},
    {28, "FIS_SHOP_DESC_FLORIST"},
    {29, "FIS_SHOP_DESC_BOOKSTORE"},
    {30, "FIS_SHOP_DESC_CAFE"},
};

// The search stays within the kind's own table, since one model can have different texts: 12 gives
// FIS_BUILDING_12 in the building menu and FIS_SERVICE_DESC_WINDMILL in the service menu. Null
// means no entry, and the summary then leaves the description row out.
const char* ModelTextKey(const CLotBuildingKind& kind, int nModel) {
  for (size_t i = 0; i < kind.nTexts; ++i)
    if (kind.pTexts[i].nModel == nModel) return kind.pTexts[i].pszKey;
  return nullptr;
}

// Takes the price and records what it bought; nothing at all when the money is short.
bool PayFor(int nPrice, bool CHouse::*pFlag, CHouse& house) {
  // The flag may only change after the payment succeeded. On false the callers return without a
  // sound or a new menu.
  if (!PayMoney(nPrice)) return false;
  house.*pFlag = true;
  return true;
}

// Action 0 means the kind has no action of its own. Each use of the action's pointers is behind a
// test of that number, so they can be null here. The values are positional, so a field added to
// the struct must be added at the same place in all four tables.
const CLotBuildingKind kBuilding = {
    "GAME_BAR_MENUS_BUILDING", kCmdDemolish, "Worker_CantDemolishBuilding", true,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
    "FIS_BUILDING_20", "FIS_BUILDING_21", "FIS_BUILDING_1",
    "FIS_BUILDING_2", "FIS_BUILDING_3", "FIS_BUILDING_4", nullptr, nullptr,
    kBuildingTexts, std::size(kBuildingTexts), 3, 0,
};
// The action is offered only while the lot is in state kPlotParkDirty. This is the one kind that
// does not clear the lot's job before demolishing.
const CLotBuildingKind kPark = {
    "GAME_BAR_MENUS_PARK", kCmdParkDemolish, "Worker_CantDemolishPark", false,
    kCmdParkClean, kPlotParkDirty, "GAME_BAR_BUTTONS_CLEAN", "Worker_CantCleanPark",
    &CPlot::CanCleanPark, &CPlot::StartCleanPark, &CPlot::GetCleanParkCost,
    "FIS_PARK_20", "FIS_PARK_21", "FIS_PARK_1",
    "FIS_PARK_2", "FIS_PARK_3", nullptr, "FIS_PARK_6", "FIS_PARK_5",
    kParkTexts, std::size(kParkTexts), 3, 0,
};
const CLotBuildingKind kService = {
    "GAME_BAR_MENUS_SERVICE", kCmdServiceDemolish, "Worker_CantDemolishService", true,
    0, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
    "FIS_SERVICE_20", "FIS_SERVICE_21", "FIS_SERVICE_1",
    "FIS_SERVICE_2", "FIS_SERVICE_3", nullptr, nullptr, nullptr,
    kServiceTexts, std::size(kServiceTexts), 2, 56,
};
// Assigning is offered only in state kPlotHelpWanted, the same state in which CBarMenuShop hides
// the meter and changes the summary text.
const CLotBuildingKind kShop = {
    "GAME_BAR_MENUS_SHOP", kCmdShopDemolish, "Worker_CantDemolishShop", true,
    kCmdShopAssign, kPlotHelpWanted, "GAME_BAR_BUTTONS_ASSIGN", "Worker_CantAssignWorkerToShop",
    &CPlot::CanAssign, &CPlot::StartAssign, &CPlot::GetAssignCost,
    "FIS_SHOP_20", "FIS_SHOP_21", "FIS_SHOP_1",
    "FIS_SHOP_2", "FIS_SHOP_3", nullptr, "FIS_SHOP_6", "FIS_SHOP_5",
    kShopTexts, std::size(kShopTexts), 2, 56,
};

}  // namespace

// ---- the four menus' common part ----

bool CBarMenuLotBuilding::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  // Without the test for zero, a kind that has no action would take command 0 as its own and call
  // through a null member pointer.
  if (m_Kind.nAction && nCommand == m_Kind.nAction) {
    (pLot->*m_Kind.pfnStartAction)();
  } else if (nCommand == m_Kind.nDemolish) {
    // The job has to be cleared before StartDemolish is called; clearing it afterwards could wipe
    // out what that call had set on the lot.
    if (m_Kind.bClearJob) pLot->m_Job.Clear();
    pLot->StartDemolish();
  } else {
    return false;
  }
  // The results of the start calls are not looked at, so the menu is shown again whether or not
  // the work began.
  g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

// Only the demolish and action buttons have a spoken refusal. Other buttons still return true as
// long as a lot is selected.
bool CBarMenuLotBuilding::OnClickRefused(int nButton) {
  if (!GetLot()) return false;
  if (nButton == m_Kind.nDemolish) RefusePress(m_Kind.pszCantDemolish);
  if (m_Kind.nAction && nButton == m_Kind.nAction) RefusePress(m_Kind.pszCantAction);
  return true;
}

bool CBarMenuLotBuilding::CreateButtons() {
  // Removing the old buttons first lets this be called again on an open menu without doubling
  // them.
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  // The pair is laid out around the place of the single button: 583 and 667 have their middle at
  // 625, where demolish stands when it is alone.
  const bool bAction = m_Kind.nAction && pLot->m_nState == m_Kind.nActionState;
  if (bAction && !AddButton(m_Kind.nAction, 583, 694, m_Kind.pszActionSet, !(pLot->*m_Kind.pfnCanAction)(), false, 0))
    return false;
  return AddButton(m_Kind.nDemolish, bAction ? 667 : 625, 694, "GAME_BAR_BUTTONS_DEMOLISH", !pLot->CanDemolish(),
                   false, 0);
}

// The action button is named even if it was not made, because the lot's state may have changed
// since the buttons were created.
void CBarMenuLotBuilding::DestroyButtons() { RemoveButtons({m_Kind.nDemolish, m_Kind.nAction}); }

bool CBarMenuLotBuilding::HasJobMeter(const CHouse& house) const { return IsPayoutModel(house.m_nModel); }

// By default the meter gives way to the description of whatever button is hovered.
bool CBarMenuLotBuilding::HidesJobMeter(const CPlot&) const { return GetHovered() != 0; }

int CBarMenuLotBuilding::ModelTextRow(const CPlot&) const { return m_Kind.nTextRow; }

// The row comes from the virtual ModelTextRow, so a menu can move the text for some models without
// drawing it itself.
void CBarMenuLotBuilding::DrawSummaryRows(const CPlot& lot) {
  const char* pszKey = ModelTextKey(m_Kind, lot.m_House.m_nModel);
  if (!pszKey) return;
  char sz[256];
  FormatText(sz, pszKey);
  DrawRowWide(ModelTextRow(lot), sz, m_Kind.nTextExtra);
}

bool CBarMenuLotBuilding::CreateMeters() {
  CPlot* pLot = GetLot();
  // A building without a meter is no failure, so the result is true and both keys stay as they
  // are.
  if (!pLot || !HasJobMeter(pLot->m_House)) return true;
  CBarEnv* pEnv = GetBarEnv();
  // Both groups are emptied before their sprite is added, so a meter left from an earlier call
  // cannot lie under the new one.
  RemoveSpriteGroup(kMeterBackGroup, true);
  m_nMeterBackKey = pEnv->AddSprite("DoNothing", kMeterBackGroup, 99, 246, 742);
  RemoveSpriteGroup(kMeterGroup, true);
  m_nMeterKey = pEnv->AddSprite("BarMenuBankJobMeterLogic", kMeterGroup, 100, 245, 742);
  if (!m_nMeterBackKey || !m_nMeterKey) return false;
  if (CSprite* pBack = pEnv->FindSprite(m_nMeterBackKey)) pBack->SetImageSet("GAME_BAR_METERS_MONEY", 2);
  // The owner word carries the plot's index plus one, which is how the meter's logic finds the lot
  // again on each run.
  pEnv->BindMeter(m_nMeterKey, "GAME_BAR_METERS_MONEY", JobMeterOwner(pLot->m_nIndex));
  // One run at once takes the meter out of its starting state before its visibility is decided
  // below, instead of leaving that to the next frame.
  if (CSprite* pMeter = pEnv->FindSprite(m_nMeterKey)) RunSpriteLogic(pMeter);
  ShowJobMeter(!HidesJobMeter(*pLot));
  return true;
}

void CBarMenuLotBuilding::DestroyMeters() {
  CBarEnv* pEnv = GetBarEnv();
  // One key is enough to clear both groups, which covers a CreateMeters that failed after adding
  // only one of the two sprites.
  if (m_nMeterKey || m_nMeterBackKey) {
    pEnv->RemoveSpriteGroup(kMeterGroup);
    pEnv->RemoveSpriteGroup(kMeterBackGroup);
  }
  // DrawContent uses the meter key to decide whether there is a meter to show or hide, so the keys
  // must not outlive the sprites.
  m_nMeterKey = m_nMeterBackKey = 0;
  m_bMeterShown = false;
}

// The meter's behaviour keeps it hidden while its parameter word is set.
void CBarMenuLotBuilding::ShowJobMeter(bool bShow) {
  m_bMeterShown = bShow;
  CBarEnv* pEnv = GetBarEnv();
  for (int nKey : {m_nMeterKey, m_nMeterBackKey}) {
    CSprite* p = nKey ? pEnv->FindSprite(nKey) : nullptr;
    if (!p) continue;
    if (CSpriteLogic* pLogic = p->GetLogic(); pLogic && nKey == m_nMeterKey) {
      // The logic runs before the word is set and before the flag below. With the word still 0 it
      // would clear the hidden flag of a lot with a job, so a run after the flag would undo the
      // hiding.
      if (!bShow) RunSpriteLogic(p);
      pLogic->m_anWords[kBarLogicWordParam] = bShow ? 0 : 1;
    }
    // The parameter word is written for the meter alone, so the back picture depends on this flag.
    // For the meter it makes the change visible without waiting for the next run of its logic.
    if (bShow)
      p->m_dwDrawFlags &= ~kDrawHidden;
    else
      p->m_dwDrawFlags |= kDrawHidden;
  }
}

bool CBarMenuLotBuilding::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot || !DrawModelHeader()) return false;
  const CHouse& house = pLot->m_House;
  // The hovered button may have changed since the last drawing, so the meter's visibility is
  // worked out again each time.
  if (m_nMeterKey) ShowJobMeter(!HidesJobMeter(*pLot));
  const int nHovered = GetHovered();
  const bool bDemolish = nHovered == m_Kind.nDemolish;
  if (bDemolish || (m_Kind.nAction && nHovered == m_Kind.nAction)) {
    DrawRowAmountKey(1, m_Kind.pszRow, house.GetValue(0));
    const bool bOwner = house.m_nOwner == kOwnerPlayer;
    // For a lot the player does not own, a kind with this text stops here and shows no costs.
    // Kinds where it is null go on to the usual body but still leave out the worker row.
    if (bDemolish && !bOwner && m_Kind.pszDemolishNotOwner) return DrawBodyKey(m_Kind.pszDemolishNotOwner);
    int nWorkers = 0, nSeconds = 0;
    if (bDemolish)
      pLot->GetDemolishCost(&nWorkers, &nSeconds);
    else
      (pLot->*m_Kind.pfnActionCost)(&nWorkers, &nSeconds);
    // Having exactly the needed number is enough: a job for 4 workers is short with 3 free and
    // possible with 4.
    const bool bShort = FreeWorkers() < nWorkers;
    // Demolishing shows its workers to the owner only.
    if (bOwner || !bDemolish) DrawRowWorkers(2, nWorkers, !bShort);
    return DrawBodyKey(bDemolish ? Pick(bShort, m_Kind.pszDemolishShort, m_Kind.pszDemolishOk)
                                 : Pick(bShort, m_Kind.pszActionShort, m_Kind.pszActionOk));
  }
  DrawRowAmountKey(1, m_Kind.pszSummaryRow, house.GetValue(0));
  DrawSummaryRows(*pLot);
  return DrawBodyKey(m_Kind.pszSummaryBody);
}

// ---- menu 15 ----

CBarMenuBuilding::CBarMenuBuilding() : CBarMenuLotBuilding(kBuilding) {}

// In mode 0 tracks 2 and 7 get the offer only from level 999, other tracks at any level; mode 1
// needs level 999 on every track, and the remaining modes have no condition. So mode 0, track 2,
// level 12 is refused, while track 5 at the same level is accepted. A house that has already
// donated is not asked again.
bool CBarMenuBuilding::IsDonationOffered(const CHouse& house) {
  if (!IsPayoutModel(house.m_nModel) || house.m_bDonated) return false;
  if (g_nGameMode == 0) return Level() >= 999 || (Track() != 2 && Track() != 7);
  if (g_nGameMode == 1) return Level() >= 999;
  return true;
}

bool CBarMenuBuilding::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  CHouse& house = pLot->m_House;
  switch (nCommand) {
    case kCmdDonate:
      // A payment that fails still counts as a handled command, so it does not reach the base
      // class, and the menu stays as it was.
      if (!PayFor(kDonation, &CHouse::m_bDonated, house)) return true;
      PlayHouseSoundDonate();
      // This also has the goals evaluated at the next frame, which taking the donation back does
      // not ask for.
      RequestBarRefresh();
      break;
    case kCmdUndonate:
      house.m_bDonated = false;
      PlayHouseSoundUndonate();
      break;
    case kCmdLightningRod:
      if (!PayFor(kLightningRodPrice, &CHouse::m_bLightningRod, house)) return true;
      PlayHouseSoundLightning();
      RequestBarRefresh();
      break;
    default:
      return CBarMenuLotBuilding::OnCommand(nCommand);
  }
  g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuBuilding::OnClickRefused(int nButton) {
  if (!GetLot()) return false;
  if (nButton == kCmdDonate) RefusePress("Worker_CantHireBankAdvisor");
  return CBarMenuLotBuilding::OnClickRefused(nButton);
}

// Replaces the base version because the second button depends on the donation offer instead of a
// lot state. The places 585 and 665 again lie evenly around 625.
bool CBarMenuBuilding::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  const CHouse& house = pLot->m_House;
  const bool bDonate = IsDonationOffered(house);
  if (!AddButton(kCmdDemolish, bDonate ? 585 : 625, 694, "GAME_BAR_BUTTONS_DEMOLISH", !pLot->CanDemolish(), false, 0))
    return false;
  return !bDonate ||
         AddButton(kCmdDonate, 665, 694, "GAME_BAR_BUTTONS_DONATE", Money() < kDonation || house.m_bDonated, false, 0);
}

void CBarMenuBuilding::DestroyButtons() { RemoveButtons({kCmdDemolish, kCmdDonate, kCmdUndonate, kCmdLightningRod}); }

int CBarMenuBuilding::ModelTextRow(const CPlot& lot) const { return IsPayoutModel(lot.m_House.m_nModel) ? 2 : 3; }

bool CBarMenuBuilding::DrawContent() {
  const int nHovered = GetHovered();
  CPlot* pLot = GetLot();
  // A missing lot goes to the base class too, which finds the same and returns false.
  if (!pLot || (nHovered != kCmdDonate && nHovered != kCmdUndonate && nHovered != kCmdLightningRod))
    return CBarMenuLotBuilding::DrawContent();
  const CHouse& house = pLot->m_House;
  DrawModelHeader();
  // The base drawing that normally updates the meter is not reached for these buttons, so it is
  // hidden here.
  if (m_nMeterKey) ShowJobMeter(false);
  switch (nHovered) {
    case kCmdDonate:
      DrawRowWideKey(1, "FIS_BUILDING_22");
      DrawRowCost(4, kDonation, Money() >= kDonation);
      // The donated text comes first, so a house that has already given is not described as
      // lacking money.
      return DrawBodyKey(house.m_bDonated ? "FIS_BUILDING_27"
                                          : Pick(Money() < kDonation, "FIS_BUILDING_28", "FIS_BUILDING_5"));
    case kCmdUndonate:
      DrawRowWideKey(1, "FIS_BUILDING_23");
      return DrawBodyKey("FIS_BUILDING_6");
    // Only the lightning rod command can arrive here, since the test at the top lets just three
    // ids through.
    default:
      DrawRowAmountKey(1, "FIS_BUILDING_21", house.GetValue(0));
      DrawRowCost(2, kLightningRodPrice, Money() >= kLightningRodPrice);
      return DrawBodyKey(Pick(Money() < kLightningRodPrice, "FIS_BUILDING_25", "FIS_BUILDING_26"));
  }
}

// ---- menus 27, 29, 28 ----

CBarMenuPark::CBarMenuPark() : CBarMenuLotBuilding(kPark) {}
// The base class keeps a reference to the table, not a copy, so the table has to outlive the menu;
// a namespace constant does.
CBarMenuService::CBarMenuService() : CBarMenuLotBuilding(kService) {}
CBarMenuShop::CBarMenuShop() : CBarMenuLotBuilding(kShop) {}

// Goes by category instead of a list of models, so each shop model gets the meter.
bool CBarMenuShop::HasJobMeter(const CHouse& house) const { return house.GetCategory() == kCategoryShop; }

// A shop that waits for a worker hides its meter even when no button is hovered.
bool CBarMenuShop::HidesJobMeter(const CPlot& lot) const {
  return GetHovered() != 0 || lot.m_nState == kPlotHelpWanted;
}

void CBarMenuShop::DrawSummaryRows(const CPlot& lot) {
  // The waiting text takes the place of the model's description and stands in row 3 instead of row
  // 2.
  if (lot.m_nState != kPlotHelpWanted) return CBarMenuLotBuilding::DrawSummaryRows(lot);
  char sz[251];
  GetText("FIS_SHOP_23", sz, sizeof sz, "");
  DrawRowWide(3, sz, 56);
}
