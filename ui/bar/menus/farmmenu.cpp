/*
 * Runs the bar menu of a farm lot: its row of buttons, what a press does, why a press is refused,
 * and the costs shown for the hovered button. CreateButtons picks and locks the buttons from the
 * lot's state and the level gates; the same id then serves OnCommand, OnClickRefused and
 * DrawContent. The methods that need the lot fetch it through GetLot and return false without one.
 * The landscaping gate and text are shared with the house menu.
 */
#include "ui/bar/menus/farmmenu.h"

#include "game/town/plotmgr.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/housemenu.h"
#include "ui/bar/menus/upgrademenus.h"
#include "ui/bar/menus/menukit.h"

namespace {

enum : int {
  kCmdUpgrade = kLotCmdUpgrade,
  kCmdDemolish = kLotCmdDemolish,
  kCmdLandscape = kLotCmdLandscape,
  kCmdRestore = kLotCmdRestore,
  kCmdHarvest = kLotCmdHarvest,
};

const char* Pick(bool b, const char* pszYes, const char* pszNo) { return b ? pszYes : pszNo; }

}  // namespace

bool CBarMenuFarm::HarvestGateOpen() {
  // On track 2 level 22 keeps harvesting closed and level 23 opens it; track 5 needs level 1,
  // other tracks nothing.
  if (Track() == 2) return Level() >= 23;
  if (Track() == 5) return Level() >= 1;
  return true;
}

bool CBarMenuFarm::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  // Upgrade starts no job: it opens menu 41 and returns before ShowPlotMenu can bring up the lot's
  // own menu.
  if (nCommand == kCmdUpgrade) {
    g_BottomBar.OpenMenu(41, true);
    return true;
  }
  // A farm's menu shows no repair, inspection or permit button.
  if (nCommand != kCmdDemolish && nCommand != kCmdLandscape && nCommand != kCmdRestore && nCommand != kCmdHarvest)
    return false;
  StartLotJob(*pLot, nCommand);
  g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuFarm::OnClickRefused(int nButton) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  // Damage outranks the button's own reason, so harvest pressed on a damaged farm gives the damage
  // line.
  if (house.m_nDamage != kDamageNone && nButton != 3028 && nButton != kCmdDemolish) {
    RefusePress("Worker_CantPerformActionBecauseFarmIsDamaged");
    return true;
  }
  switch (nButton) {
    case kCmdUpgrade:
      // If CanUpgrade holds, something else locked the button, such as the lot's state, and the
      // general line fits.
      RefusePress(Pick(house.CanUpgrade(), "Worker_CantUpgradeFarm", "Worker_FarmAlreadyAtMaxUpgrade"));
      break;
    case kCmdDemolish:
      RefusePress("Worker_CantDemolishFarm");
      break;
    case kCmdLandscape:
      RefusePress(Pick(house.m_bLandscaped, "Worker_HouseAlreadyLandscaped", "Worker_CantLandscapeHouse"));
      break;
    case kCmdRestore:
      RefusePress("Worker_CantRestoreFarm");
      break;
    case kCmdHarvest:
      RefusePress(Pick(pLot->m_nState == kPlotHarvestReady, "Worker_CantHarvestFarm", "Worker_CantHarvestFarmNoHarvest"));
      break;
    default:
      break;
  }
  return true;
}

bool CBarMenuFarm::CreateButtons() {
  // Cleared before the checks, so a call that then fails leaves no earlier buttons standing.
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  const CHouse& house = pLot->m_House;
  const bool bLandscape = CBarMenuHouse::LandscapingGateOpen(), bHarvest = HarvestGateOpen();
  // A rundown farm counts the gates too, though it shows no gated button.
  const int n = (house.m_bRundown ? 2 : 1) + bLandscape + bHarvest;
  int x = RowStart(n);
  bool bOk = true;
  auto next = [&](int nId, const char* pszSet, bool bLocked) {
    // AddButton stands left of && so that one failure does not skip the later buttons; bOk still
    // keeps it.
    bOk = AddButton(nId, x, 694, pszSet, bLocked, false, 5) && bOk;
    x += 84;
  };
  const int nState = pLot->m_nState;
  if (house.m_bRundown) {
    next(kCmdRestore, "GAME_BAR_BUTTONS_RESTORE", !pLot->CanRestore());
    // The extra 40 sets demolish apart: it stands 124 right of restore, not 84.
    x += 40;
    next(kCmdDemolish, "GAME_BAR_BUTTONS_DEMOLISH", !pLot->CanDemolish());
    return bOk;
  }
  // A negative option means none is on offer, which locks the button even in the normal state.
  next(kCmdUpgrade, "GAME_BAR_BUTTONS_FARMUPGRADE",
       !(nState == kPlotNormal && house.CanUpgrade() && house.GetFirstUpgradeOption(0) >= 0));
  if (bLandscape)
    next(kCmdLandscape, "GAME_BAR_BUTTONS_LANDSCAPE", !(nState == kPlotNormal && pLot->CanLandscape()));
  if (bHarvest) next(kCmdHarvest, "GAME_BAR_BUTTONS_HARVEST", !pLot->CanHarvest());
  x += 40;
  next(kCmdDemolish, "GAME_BAR_BUTTONS_DEMOLISH",
       !((nState == kPlotNormal || nState == kPlotDamaged) && pLot->CanDemolish()));
  return bOk;
}

void CBarMenuFarm::DestroyButtons() { RemoveButtons({kCmdUpgrade, kCmdDemolish, kCmdRestore, kCmdHarvest, kCmdLandscape}); }

bool CBarMenuFarm::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CPlot& lot = *pLot;
  const CHouse& house = lot.m_House;
  DrawHouseBackground();
  char szTitle[128];
  MakeHouseTitle(lot, "FIS_FARM_RUNDOWN", true, szTitle, sizeof szTitle);
  DrawTitleUpper(szTitle);
  DrawHousePicture(true);
  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  switch (GetHovered()) {
    case kCmdDemolish: {
      lot.GetDemolishCost(&nWorkers, &nSeconds);
      const bool bShort = FreeWorkers() < nWorkers;
      DrawRowWorkers(1, nWorkers, !bShort);
      return DrawBodyKey(Pick(bShort, "FIS_FARM_31", "FIS_FARM_32"));
    }
    case kCmdRestore: {
      lot.GetRestoreCost(&nWorkers, &nMaterials, &nSeconds);
      const bool bShortW = FreeWorkers() < nWorkers, bShortM = Materials() < nMaterials;
      DrawRowWorkers(1, nWorkers, !bShortW);
      DrawRowMaterials(2, nMaterials, !bShortM);
      // 66 short of both, 67 of workers, 68 of materials, 69 of neither.
      return DrawBodyKey(bShortW ? Pick(bShortM, "FIS_FARM_66", "FIS_FARM_67")
                                 : Pick(bShortM, "FIS_FARM_68", "FIS_FARM_69"));
    }
    case kCmdHarvest: {
      // Without a ready harvest there is no cost or reward to quote, so the body stands alone.
      if (lot.m_nState != kPlotHarvestReady) return DrawBodyKey("FIS_FARM_72");
      int nFarmers = 0, nAmount = 0;
      lot.GetHarvestCost(&nFarmers, &nSeconds);
      const int nKind = lot.GetHarvestReward(&nAmount);
      const bool bShort = FreeFarmers() < nFarmers;
      DrawRowFarmers(1, nFarmers, !bShort);
      DrawRowHarvest(2, nAmount, nKind);
      return DrawBodyKey(Pick(bShort, "FIS_FARM_73", "FIS_FARM_74"));
    }
    case kCmdLandscape:
      return DrawLandscapeDescription(*this, lot);
    case kCmdUpgrade:
      if (house.CanUpgrade()) {
        int nPart = house.GetFirstUpgradeOption(0);
        // With no option on offer the next part is described instead.
        if (nPart < 0) nPart = house.GetNextFarmPart();
        return DrawFarmPartRowsAndBody(*this, lot, nPart);
      }
      break;
    default:
      break;
  }
  DrawRowAmountKey(1, "FIS_GENERAL_FARM_VALUE", house.GetValue(0));
  return DrawBodyKey(Pick(house.m_nDamage != kDamageNone, "FIS_FARM_1", "FIS_FARM_3"));
}
