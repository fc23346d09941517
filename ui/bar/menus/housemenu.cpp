/*
 * Runs the bar menu of a house lot, the player's own or another's, from the row of buttons to the
 * rows and advice for the hovered one. One id ties the steps together: CreateButtons adds it,
 * locked or not, OnCommand acts on it, OnClickRefused gives the reason for a refusal and
 * DrawContent describes it. The methods that need the lot fetch it through GetLot and return false
 * without one. The upgrade and landscape descriptions are free functions that take the menu as a
 * parameter, so other lot menus can draw them too, as the farm menu does for landscaping.
 */
#include "ui/bar/menus/housemenu.h"

#include <algorithm>
#include <cstdio>

#include "game/core/gameglobals.h"
#include "game/town/plotmgr.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menukit.h"

namespace {

// The shared lot ids under short names. OnCommand tests them as a range, so kCmdBuy must stay the
// lowest and kCmdRestore the highest of those it handles.
enum : int {
  kCmdBuy = kLotCmdBuy,
  kCmdSell = kLotCmdSell,
  kCmdUnlist = kLotCmdUnlist,
  kCmdUpgrade = kLotCmdUpgrade,
  kCmdRepair = kLotCmdRepair,
  kCmdDemolish = kLotCmdDemolish,
  kCmdInspect = kLotCmdInspect,
  kCmdPermit = kLotCmdPermit,
  kCmdBuyHigh = kLotCmdBuyHigh,
  kCmdBuyLow = kLotCmdBuyLow,
  kCmdPaint = kLotCmdPaint,
  kCmdLandscape = kLotCmdLandscape,
  kCmdRestore = kLotCmdRestore,
};

// Both states count as on the market. Neither is kPlotNormal, so a listed house also fails each
// test for the normal state.
bool OnMarket(const CPlot& lot) { return lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer; }

// Track 2 opens a gate at its level, track 5 from level 1, every other track always.
bool GateOpen(int nTrack2Level) {
  const int nTrack = CLotMenu::Track(), nLevel = CLotMenu::Level();
  if (nTrack == 2) return nLevel >= nTrack2Level;
  if (nTrack == 5) return nLevel >= 1;
  return true;
}

const char* Pick(bool b, const char* pszYes, const char* pszNo) { return b ? pszYes : pszNo; }

}  // namespace

// On track 2 at level 20 landscaping, which needs 12, is open while inspection, which needs 35, is
// still closed.
bool CBarMenuHouse::InspectionGateOpen() { return GateOpen(35); }
bool CBarMenuHouse::LandscapingGateOpen() { return GateOpen(12); }

bool CBarMenuHouse::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot || nCommand < kCmdBuy || nCommand > kCmdRestore) return false;
  // The trades below overwrite this with their own result; a job started in the default case
  // leaves it true.
  bool bShow = true;
  switch (nCommand) {
    case kCmdBuy:
      bShow = pLot->Buy();
      break;
    case kCmdSell:
      bShow = pLot->PutUpForSale();
      break;
    case kCmdUnlist:
      bShow = pLot->Unlist();
      break;
    // Upgrade and paint only open a further menu. They return at once, since ShowPlotMenu below
    // would bring the lot's menu up in its place.
    case kCmdUpgrade:
      g_BottomBar.OpenMenu(42, true);
      return true;
    case kCmdBuyHigh:
      bShow = pLot->BuyWithHighOffer();
      break;
    case kCmdBuyLow:
      bShow = pLot->BuyWithLowOffer();
      break;
    case kCmdPaint:
      g_BottomBar.OpenMenu(20, true);
      return true;
    // Repair, demolish, inspect, permit, landscape and restore all land here and are told apart by
    // StartLotJob.
    default:
      StartLotJob(*pLot, nCommand);
      break;
  }
  // A trade that returned false does not bring up the lot's menu again, yet the command still
  // counts as handled.
  if (bShow) g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuHouse::OnClickRefused(int nButton) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  const bool bBuy = nButton == kCmdBuy || nButton == kCmdBuyHigh || nButton == kCmdBuyLow;
  const bool bDamaged = house.m_nDamage != kDamageNone;
  // The checks run from the broadest reason to the narrowest: owner, market, damage, then the
  // button itself. The first that fits is spoken and ends the call, so the switch sees only the
  // player's own, unlisted houses.
  if (house.m_nOwner != kOwnerPlayer) {
    // A buy button refused while the house is on the market can only mean money; off the market
    // the house is not for sale at all.
    RefusePress(bBuy ? Pick(OnMarket(*pLot), "Worker_CantAffordHouse", "Worker_HouseNotForSale")
                   : "Worker_NotTheOwnerOfHouse");
    return true;
  }
  if (OnMarket(*pLot)) {
    RefusePress("Worker_CantPerformActionBecauseHouseIsForSale");
    return true;
  }
  // Repair and demolish pass, because damage is no obstacle to them; their own reasons follow in
  // the switch.
  if (bDamaged && nButton != kCmdRepair && nButton != kCmdDemolish) {
    RefusePress("Worker_CantPerformActionBecauseHouseIsDamaged");
    return true;
  }
  const char* pszTopic = nullptr;
  switch (nButton) {
    case kCmdBuy:
    case kCmdBuyHigh:
    case kCmdBuyLow:
      pszTopic = "Worker_CantBuyHouseBecauseYouOwnIt";
      break;
    case kCmdUpgrade:
      // A house not fully upgraded was refused for another cause, so it gets the general line.
      pszTopic = Pick(house.IsFullyUpgraded(), "Worker_HouseAlreadyAtMaxUpgrade", "Worker_CantUpgradeHouse");
      break;
    case kCmdRepair:
      // The worker says one line at a time: the reason that fits, not two lines of which one is lost.
      pszTopic = Pick(bDamaged, "Worker_CantRepairHouse", "Worker_HouseNotDamaged");
      break;
    case kCmdDemolish:
      pszTopic = "Worker_CantDemolishHouse";
      break;
    case kCmdInspect:
      pszTopic = Pick(house.m_bInspected, "Worker_HouseAlreadyInspected", "Worker_CantInspectHouse");
      break;
    case kCmdPermit:
      pszTopic = "Worker_CantBuyPermit";
      break;
    case kCmdPaint:
      pszTopic = "Worker_CantPaintHouse";
      break;
    case kCmdLandscape:
      pszTopic = Pick(house.m_bLandscaped, "Worker_HouseAlreadyLandscaped", "Worker_CantLandscapeHouse");
      break;
    case kCmdRestore:
      pszTopic = "Worker_CantRestoreHouse";
      break;
    default:
      break;
  }
  RefusePress(pszTopic);
  return true;
}

bool CBarMenuHouse::CreateButtons() {
  // Cleared before the checks, so a change of owner or state leaves no button of the former row,
  // even when this call fails.
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  const CHouse& house = pLot->m_House;
  const int y = 694;
  bool bOk = true;
  auto button = [&](int nId, int x, const char* pszSet, bool bLocked) {
    // AddButton comes before bOk so that it runs even after an earlier failure; the result is true
    // only if every button was added.
    bOk = AddButton(nId, x, y, pszSet, bLocked, false, 5) && bOk;
  };
  // Another owner's house offers nothing but buying. The tutorial level shows the plain purchase
  // alone at 633, the middle of the three places 549, 633 and 717.
  if (house.m_nOwner != kOwnerPlayer) {
    if (OnTutorialLevel()) {
      button(kCmdBuy, 633, "GAME_BAR_BUTTONS_BUY", !pLot->CanAffordPlot());
    } else {
      button(kCmdBuy, 549, "GAME_BAR_BUTTONS_BUY", !pLot->CanAffordPlot());
      button(kCmdBuyHigh, 633, "GAME_BAR_BUTTONS_BUYOFFERLESS", !pLot->CanAffordOfferHigh());
      button(kCmdBuyLow, 717, "GAME_BAR_BUTTONS_BUYLOWBALL", !pLot->CanAffordOfferLow());
    }
    return bOk;
  }
  const bool bMarket = OnMarket(*pLot);
  const int nState = pLot->m_nState;
  const bool bInspect = InspectionGateOpen(), bLandscape = LandscapingGateOpen();
  // The gates count only for a house that is not rundown: 4 buttons with both closed, 6 with both
  // open. RowStart needs the number before the first button is placed, so this must agree with the
  // buttons added below.
  const int n = house.m_bRundown ? 3 : 4 + bInspect + bLandscape;
  int x = RowStart(n);
  auto next = [&](int nId, const char* pszSet, bool bLocked) {
    button(nId, x, pszSet, bLocked);
    x += 84;
  };
  // Sell and unlist share one place in the row, so the count is the same on and off the market.
  auto sellOrUnlist = [&](bool bSellLocked) {
    if (bMarket)
      next(kCmdUnlist, "GAME_BAR_BUTTONS_UNLIST", false);
    else
      next(kCmdSell, "GAME_BAR_BUTTONS_SELL", bSellLocked);
  };
  // A rundown house has its own short row without upgrade, repair, inspection or landscaping, and
  // returns before the common one.
  if (house.m_bRundown) {
    sellOrUnlist(false);
    next(kCmdRestore, "GAME_BAR_BUTTONS_RESTORE", !pLot->CanRestore());
    // Added to the step of 84, this leaves demolish 124 right of restore, apart from the other
    // buttons.
    x += 40;
    next(kCmdDemolish, "GAME_BAR_BUTTONS_DEMOLISH", bMarket || !pLot->CanDemolish());
    return bOk;
  }
  sellOrUnlist(nState != kPlotNormal);
  // The upgrade count is also the index of the next part. A negative first option means that part
  // has none to offer, and the button is locked.
  next(kCmdUpgrade, "GAME_BAR_BUTTONS_HOUSEUPGRADE",
       !(nState == kPlotNormal && house.CanUpgrade() && house.GetFirstUpgradeOption(house.GetNumUpgrades()) >= 0));
  // The one button here that needs kPlotDamaged; the normal state locks it.
  next(kCmdRepair, "GAME_BAR_BUTTONS_REPAIR", !(nState == kPlotDamaged && pLot->CanRepair()));
  if (bInspect) next(kCmdInspect, "GAME_BAR_BUTTONS_INSPECT", !(nState == kPlotNormal && pLot->CanInspect()));
  if (bLandscape)
    next(kCmdLandscape, "GAME_BAR_BUTTONS_LANDSCAPE", !(nState == kPlotNormal && pLot->CanLandscape()));
  x += 40;
  // Wider than the other tests: damaged and listed houses qualify as well, and CanDemolish has the
  // last word.
  const bool bDemolishState = nState == kPlotNormal || nState == kPlotDamaged || bMarket;
  next(kCmdDemolish, "GAME_BAR_BUTTONS_DEMOLISH", !bDemolishState || !pLot->CanDemolish());
  return bOk;
}

// Names the ids of each layout, since the row on screen may come from an earlier owner or state.
// CreateButtons calls this first, so ids without a button are to be expected.
void CBarMenuHouse::DestroyButtons() {
  RemoveButtons({kCmdBuy, kCmdBuyHigh, kCmdBuyLow, kCmdSell, kCmdUnlist, kCmdUpgrade, kCmdRepair, kCmdDemolish,
                 kCmdInspect, kCmdPermit, kCmdPaint, kCmdLandscape, kCmdRestore});
}

bool CBarMenuHouse::DrawHouseTitle(const CPlot& lot) {
  char sz[128];
  MakeHouseTitle(lot, "FIS_HOUSE_RUNDOWN", false, sz, sizeof sz);
  return DrawTitleUpper(sz);
}

// Describes the next part of the house for the given option. Upgrade rows are for an owner with
// parts left to add; otherwise the present rent and value are shown. bOptionMenu changes only the
// label of that value row.
bool DrawUpgradeRowsAndBody(CLotMenu& menu, const CPlot& lot, int nOption, bool bOptionMenu) {
  const CHouse& house = lot.m_House;
  const int nPart = house.GetNumUpgrades();
  const int nId = GetUpgradeOptionId(house.m_nModel, nPart, nOption);
  CUpgradeOption probe;
  // An id of 0 means no such option, and the probe is not tried. Otherwise it only tells whether
  // the id is known, which body 22 requires.
  const bool bKnown = nId != 0 && probe.Set(nId);
  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  lot.GetUpgradeCost(nPart, nOption, &nWorkers, &nMaterials, &nSeconds);
  const bool bShortWorkers = CLotMenu::FreeWorkers() < nWorkers, bShortMaterials = CLotMenu::Materials() < nMaterials;
  // A permit matters only for part 3, with three upgrades already in place, and only from level
  // 999. Below that level neither row 5 nor body 15 appears.
  const bool bPermitPart = CLotMenu::Level() >= 999 && nPart == 3;
  const bool bPermitNeeded = bPermitPart && !house.m_bPermit;
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  if (bOwner && !house.IsFullyUpgraded()) {
    menu.DrawRowAmountKey(1, "FIS_GENERAL_UPGRADED_INCOME", house.GetRentWithPart(nPart, 0));
    menu.DrawRowAmountKey(2, "FIS_GENERAL_UPGRADED_VALUE", house.GetValueWithPart(nPart));
    menu.DrawRowWorkers(3, nWorkers, !bShortWorkers);
    menu.DrawRowMaterials(4, nMaterials, !bShortMaterials);
    // The part needs one permit; the row counts that permit.
    if (bPermitPart) menu.DrawRowPermit(5, 1, house.m_bPermit);
  } else {
    menu.DrawRowAmountKey(1, "FIS_GENERAL_RENTAL_INCOME", house.GetRent(0));
    menu.DrawRowAmountKey(2, bOptionMenu ? "FIS_GENERAL_HOTEL_VALUE" : "FIS_GENERAL_HOUSE_VALUE", house.GetValue(0));
  }
  // The first reason that fits wins, so a damaged house that is also short of workers gets 16, not
  // 20. With nothing in the way and an unknown option no body is drawn, and the result is still
  // true.
  const char* pszBody = nullptr;
  if (!bOwner) pszBody = "FIS_HOUSE_23";
  else if (bPermitNeeded) pszBody = "FIS_HOUSE_15";
  else if (house.m_nDamage != kDamageNone) pszBody = "FIS_HOUSE_16";
  else if (house.IsFullyUpgraded()) pszBody = "FIS_HOUSE_17";
  else if (OnMarket(lot)) pszBody = "FIS_HOUSE_18";
  else if (bShortWorkers) pszBody = bShortMaterials ? "FIS_HOUSE_19" : "FIS_HOUSE_20";
  else if (bShortMaterials) pszBody = "FIS_HOUSE_21";
  else if (bKnown) pszBody = "FIS_HOUSE_22";
  return pszBody ? menu.DrawBodyKey(pszBody) : true;
}

bool DrawLandscapeDescription(CLotMenu& menu, const CPlot& lot) {
  const CHouse& house = lot.m_House;
  // The rows quote income and value as landscaped: 5 is passed for a house still without it, and 0
  // once it has been done.
  const int nAppeal = house.m_bLandscaped ? 0 : 5;
  menu.DrawRowAmountKey(1, "FIS_GENERAL_LANDSCAPED_INCOME", house.GetRent(nAppeal));
  menu.DrawRowAmountKey(2, "FIS_GENERAL_LANDSCAPED_VALUE", house.GetValue(nAppeal));
  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  bool bMason = false;
  lot.GetLandscapeCost(&nWorkers, &nMaterials, &bMason, &nSeconds);
  const bool bShortWorkers = CLotMenu::FreeWorkers() < nWorkers, bShortMaterials = CLotMenu::Materials() < nMaterials;
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  // Costs and the Stone Mason count are drawn for the owner only; others see the two landscaped
  // figures and body 62.
  if (bOwner) {
    menu.DrawRowWorkers(3, nWorkers, !bShortWorkers);
    menu.DrawRowMaterials(4, nMaterials, !bShortMaterials);
    menu.DrawRowStonemason(5, g_PlotMgr.CountPlayerModel(kModelStoneMason), bMason);
  }
  const char* pszBody = "FIS_HOUSE_62";
  // Landscaping already done comes first, then damage, the market and the missing Stone Mason, and
  // only then workers and materials. Without a mason the body is 64, however many workers are
  // free.
  if (bOwner) {
    if (house.m_bLandscaped) pszBody = "FIS_HOUSE_65";
    else if (house.m_nDamage != kDamageNone) pszBody = "FIS_HOUSE_56";
    else if (OnMarket(lot)) pszBody = "FIS_HOUSE_57";
    else if (!bMason) pszBody = "FIS_HOUSE_64";
    else if (bShortWorkers) pszBody = bShortMaterials ? "FIS_HOUSE_58" : "FIS_HOUSE_59";
    else pszBody = bShortMaterials ? "FIS_HOUSE_60" : "FIS_HOUSE_61";
  }
  return menu.DrawBodyKey(pszBody);
}

bool CBarMenuHouse::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CPlot& lot = *pLot;
  const CHouse& house = lot.m_House;
  DrawHouseBackground();
  const int nHovered = GetHovered();
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  const bool bDamaged = house.m_nDamage != kDamageNone;
  const bool bMarket = OnMarket(lot);
  char szValue[256];
  FormatMoney(szValue, house.GetValue(0));
  // Cuts the text to at most 63 characters before it goes into a body.
  szValue[63] = 0;
  const char* pszValue = szValue;

  // The repair of a damaged house shows the damage in place of the house.
  if (nHovered == kCmdRepair && bOwner && bDamaged) {
    char szDamage[64], szTitle[128];
    CopyTitleName(szDamage, sizeof szDamage, GetDamageCategoryName(house.m_nDamage));
    FormatText(szTitle, "FIS_HOUSE_24", static_cast<const char*>(szDamage));
    DrawTitle(szTitle);
    DrawPlate("GAME_BAR_MENUS_PICTURES_DAMAGES", house.m_nDamage);
  } else {
    DrawHouseTitle(lot);
    DrawHousePicture(true);
  }

  // These two draw rows 1 and 2 themselves, so they leave before the common rows. A first option
  // of -1 becomes 0, so the description still has an option to ask for.
  if (nHovered == kCmdUpgrade)
    return DrawUpgradeRowsAndBody(*this, lot, std::max(0, house.GetFirstUpgradeOption(house.GetNumUpgrades())), false);
  if (nHovered == kCmdLandscape) return DrawLandscapeDescription(*this, lot);
  if (nHovered == kCmdPaint) {
    // An unpainted house is quoted with 5 added, a painted one as it stands.
    const int nAppeal = house.m_nPaint == 0 ? 5 : 0;
    DrawRowAmountKey(1, "FIS_GENERAL_PAINTED_INCOME", house.GetRent(nAppeal));
    DrawRowAmountKey(2, "FIS_GENERAL_PAINTED_VALUE", house.GetValue(nAppeal));
  } else {
    DrawRowAmountKey(1, "FIS_GENERAL_RENTAL_INCOME", house.GetRent(0));
    DrawRowAmountKey(2, "FIS_GENERAL_HOUSE_VALUE", house.GetValue(0));
  }

  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  // Reads nWorkers and nMaterials by reference, so it must be called after the cost has been
  // fetched. With 3 free workers and 4 needed, workers are short; a cost that sets no materials
  // leaves the need at 0.
  auto shortOf = [&](bool* pWorkers, bool* pMaterials) {
    *pWorkers = FreeWorkers() < nWorkers;
    *pMaterials = Materials() < nMaterials;
  };
  bool bShortW = false, bShortM = false;
  // Rows 1 and 2 are already drawn, so the cases start at row 3, and each picks its own body.
  switch (nHovered) {
    case kCmdBuy: {
      // The price is shown only where it can be paid: on the market and not the player's own.
      if (bMarket && !bOwner) DrawRowCost(3, house.GetValue(0), lot.CanAffordPlot());
      const char* psz = bOwner ? "FIS_HOUSE_6"
                        : bMarket ? Pick(lot.CanAffordPlot(), "FIS_HOUSE_7", "FIS_HOUSE_8")
                                  : "FIS_HOUSE_9";
      return DrawBodyKey(psz, pszValue);
    }
    case kCmdBuyHigh:
    case kCmdBuyLow: {
      const bool bHigh = nHovered == kCmdBuyHigh;
      // Both offers share the case and differ only in the amount and the check on the lot. The
      // body quotes the offer, not the house's value.
      const int nOffer = bHigh ? house.GetOfferHigh() : house.GetOfferLow();
      const bool bCan = bHigh ? lot.CanAffordOfferHigh() : lot.CanAffordOfferLow();
      if (bMarket && !bOwner) DrawRowOffer(3, nOffer, Money() >= nOffer);
      char szOffer[256];
      FormatMoney(szOffer, nOffer);
      szOffer[63] = 0;
      const char* psz = bOwner ? "FIS_HOUSE_6" : bMarket ? Pick(bCan, "FIS_HOUSE_52", "FIS_HOUSE_53") : "FIS_HOUSE_9";
      return DrawBodyKey(psz, static_cast<const char*>(szOffer));
    }
    case kCmdSell:
      return DrawBodyKey(bOwner ? Pick(bDamaged, "FIS_HOUSE_10", "FIS_HOUSE_11") : "FIS_HOUSE_12", pszValue);
    case kCmdUnlist:
      return DrawBodyKey("FIS_HOUSE_13", pszValue);
    case kCmdRepair: {
      // Body 30 and 25 return before the cost is asked, so the severity is read only for a damaged
      // house of the player's.
      if (!bOwner) return DrawBodyKey("FIS_HOUSE_30");
      if (!bDamaged) return DrawBodyKey("FIS_HOUSE_25");
      lot.GetRepairCost(house.m_nSeverity, &nWorkers, &nMaterials, &nSeconds);
      shortOf(&bShortW, &bShortM);
      DrawRowWorkers(3, nWorkers, !bShortW);
      DrawRowMaterials(4, nMaterials, !bShortM);
      return DrawBodyKey(bShortW ? Pick(bShortM, "FIS_HOUSE_26", "FIS_HOUSE_27")
                                 : Pick(bShortM, "FIS_HOUSE_28", "FIS_HOUSE_29"));
    }
    case kCmdDemolish: {
      if (!bOwner) return DrawBodyKey("FIS_HOUSE_33");
      lot.GetDemolishCost(&nWorkers, &nSeconds);
      shortOf(&bShortW, &bShortM);
      DrawRowWorkers(3, nWorkers, !bShortW);
      return DrawBodyKey(Pick(bShortW, "FIS_HOUSE_31", "FIS_HOUSE_32"));
    }
    case kCmdInspect: {
      if (!bOwner) return DrawBodyKey("FIS_HOUSE_41");
      bool bCarpenter = false;
      lot.GetInspectCost(&nWorkers, &bCarpenter, &nSeconds);
      shortOf(&bShortW, &bShortM);
      // An inspected house has nothing left to pay, so its cost rows are left out; body 36 then
      // explains it unless damage or the market comes first.
      if (!house.m_bInspected) {
        DrawRowWorkers(3, nWorkers, !bShortW);
        DrawRowCarpenter(4, g_PlotMgr.CountPlayerModel(kModelCarpenter), bCarpenter);
      }
      // Once the house itself is no obstacle, two needs remain: 37 lacks both, 38 only the
      // carpenter, 39 only the workers, 40 neither.
      const char* psz = bDamaged             ? "FIS_HOUSE_34"
                        : bMarket            ? "FIS_HOUSE_35"
                        : house.m_bInspected ? "FIS_HOUSE_36"
                        : bShortW            ? Pick(bCarpenter, "FIS_HOUSE_39", "FIS_HOUSE_37")
                                             : Pick(bCarpenter, "FIS_HOUSE_40", "FIS_HOUSE_38");
      return DrawBodyKey(psz);
    }
    case kCmdPermit: {
      if (!bOwner) return DrawBodyKey("FIS_HOUSE_49");
      int nPrice = 0;
      bool bQuarry = false;
      lot.GetPermitCost(&nPrice, &bQuarry);
      const bool bShortMoney = Money() < nPrice;
      // With the permit in hand the price and quarry rows are dropped.
      if (!house.m_bPermit) {
        DrawRowCost(3, nPrice, !bShortMoney);
        DrawRowQuarry(4, g_PlotMgr.CountPlayerModel(kModelQuarry), bQuarry);
      }
      // Same pattern as inspection, with money and the quarry: 45 lacks both, 46 only the quarry,
      // 47 only the money, 48 neither.
      const char* psz = bDamaged          ? "FIS_HOUSE_42"
                        : bMarket         ? "FIS_HOUSE_43"
                        : house.m_bPermit ? "FIS_HOUSE_44"
                        : bShortMoney     ? Pick(bQuarry, "FIS_HOUSE_47", "FIS_HOUSE_45")
                                          : Pick(bQuarry, "FIS_HOUSE_48", "FIS_HOUSE_46");
      return DrawBodyKey(psz);
    }
    case kCmdPaint: {
      if (!bOwner) return DrawBodyKey("FIS_HOUSE_63");
      lot.GetPaintCost(&nWorkers, &nMaterials, &nSeconds);
      shortOf(&bShortW, &bShortM);
      DrawRowWorkers(3, nWorkers, !bShortW);
      DrawRowMaterials(4, nMaterials, !bShortM);
      const char* psz = bDamaged  ? "FIS_HOUSE_54"
                        : bMarket ? "FIS_HOUSE_55"
                        : bShortW ? Pick(bShortM, "FIS_PAINT_1", "FIS_PAINT_2")
                                  : Pick(bShortM, "FIS_PAINT_3", "FIS_PAINT_4");
      return DrawBodyKey(psz);
    }
    case kCmdRestore: {
      lot.GetRestoreCost(&nWorkers, &nMaterials, &nSeconds);
      shortOf(&bShortW, &bShortM);
      DrawRowWorkers(3, nWorkers, !bShortW);
      DrawRowMaterials(4, nMaterials, !bShortM);
      // For another's house the cost rows stand without a body.
      if (!bOwner) return true;
      return DrawBodyKey(bShortW ? Pick(bShortM, "FIS_HOUSE_66", "FIS_HOUSE_67")
                                 : Pick(bShortM, "FIS_HOUSE_68", "FIS_HOUSE_69"));
    }
    default:
      break;
  }
  // Reached with no button hovered, or one without a case above. The player's own house reports
  // damage before the market; another's only whether it can be bought.
  const char* psz = bOwner ? (bDamaged ? "FIS_HOUSE_1" : bMarket ? "FIS_HOUSE_2" : "FIS_HOUSE_3")
                           : Pick(bMarket, "FIS_HOUSE_4", "FIS_HOUSE_5");
  return DrawBodyKey(psz, pszValue);
}
