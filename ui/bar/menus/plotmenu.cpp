/*
 * Offers the actions open to the player on the selected lot, with one set of buttons for the
 * player's own lot and another for the rest. Ownership and lot state decide which buttons exist,
 * which are disabled, which body text is shown and which reason a refused press gets. Trades go
 * straight to the lot in OnCommand and show its menu afresh if they succeed, while construction
 * commands open another menu. DrawContent quotes a price or a text for whichever button is
 * hovered.
 */
#include "ui/bar/menus/plotmenu.h"

#include <cstdio>
#include <iterator>

#include "game/player/playerres.h"
#include "game/text/gametext.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menukit.h"

namespace {

enum : int {
  kCmdBuy = 3041,
  kCmdSell = 3042,
  kCmdUnlist = 3043,
  kCmdLiquidate = 3044,
  kCmdConstructHouse = 3045,
  kCmdConstructBuilding = 3046,
  kCmdOfferHigh = 3047,
  kCmdOfferLow = 3048,
  kCmdConstructShop = 3049,
  kCmdConstructLandmark = 3050,
  kCmdConstructService = 3051,
  kCmdConstructHotel = 3052,
  kCmdConstructFarm = 3053,
};

// Covers both button sets, because DestroyButtons runs without knowing which one was made. A
// button added to CreateButtons needs its id here too, or it would stay on the page.
const int kButtonIds[] = {kCmdBuy,          kCmdOfferHigh,         kCmdOfferLow,          kCmdSell,
                          kCmdUnlist,       kCmdConstructHouse,    kCmdConstructBuilding, kCmdConstructLandmark,
                          kCmdConstructShop, kCmdConstructService, kCmdConstructFarm};

// Columns: player's lot on the market, player's lot off it, town's lot on it, town's lot off it.
struct BodyRow {
  int nHovered;
  const char* apszKeys[4];
};
// Row 0 must stay first: it serves when nothing is hovered and as the fallback for an id that has
// no row.
const BodyRow kBodies[] = {
    {0, {"FIS_PLOT_1", "FIS_PLOT_2", "FIS_PLOT_3", "FIS_PLOT_4"}},
    {kCmdBuy, {"FIS_PLOT_5", "FIS_PLOT_5", "FIS_PLOT_6", "FIS_PLOT_8"}},
    {kCmdOfferHigh, {"FIS_PLOT_5", "FIS_PLOT_5", "FIS_PLOT_19", "FIS_PLOT_8"}},
    {kCmdOfferLow, {"FIS_PLOT_5", "FIS_PLOT_5", "FIS_PLOT_19", "FIS_PLOT_8"}},
    {kCmdSell, {"FIS_PLOT_9", "FIS_PLOT_9", "FIS_PLOT_10", "FIS_PLOT_10"}},
    {kCmdUnlist, {"FIS_PLOT_11", "FIS_PLOT_11", "FIS_PLOT_11", "FIS_PLOT_11"}},
    {kCmdConstructHouse, {"FIS_PLOT_12", "FIS_PLOT_13", "FIS_PLOT_14", "FIS_PLOT_14"}},
    {kCmdConstructBuilding, {"FIS_PLOT_15", "FIS_PLOT_16", "FIS_PLOT_17", "FIS_PLOT_17"}},
    {kCmdConstructLandmark, {"FIS_PLOT_21", "FIS_PLOT_22", "FIS_PLOT_23", "FIS_PLOT_23"}},
    {kCmdConstructShop, {"FIS_PLOT_24", "FIS_PLOT_25", "FIS_PLOT_26", "FIS_PLOT_26"}},
    {kCmdConstructService, {"FIS_PLOT_27", "FIS_PLOT_28", "FIS_PLOT_29", "FIS_PLOT_29"}},
    {kCmdConstructHotel, {"FIS_PLOT_30", "FIS_PLOT_31", "FIS_PLOT_32", "FIS_PLOT_32"}},
    {kCmdConstructFarm, {"FIS_PLOT_37", "FIS_PLOT_38", "FIS_PLOT_39", "FIS_PLOT_39"}},
};

// The construction menu each construction command opens.
struct Opener {
  int nCommand;
  int nMenu;
};
const Opener kOpeners[] = {{kCmdConstructHouse, 10},   {kCmdConstructBuilding, 12}, {kCmdConstructShop, 22},
                           {kCmdConstructLandmark, 21}, {kCmdConstructService, 32},  {kCmdConstructFarm, 38}};

bool IsOnMarket(const CPlot& lot) { return lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer; }
bool IsBuy(int nId) { return nId == kCmdBuy || nId == kCmdOfferHigh || nId == kCmdOfferLow; }

// For the steps that need both a lot and a house; either one missing gives null.
CPlot* LotWithHouse() {
  CPlot* pLot = GetSelectedLot();
  return pLot && CBarMenu::GetSelectedHouse() ? pLot : nullptr;
}

}  // namespace

const char* CBarMenuPlot::GetName() const { return GetBarMenuName(9); }

const char* CBarMenuPlot::GetBodyKey(int nHovered, bool bPlayers, bool bOnMarket) {
  // Ownership picks the pair of columns and market state the one inside it: a town lot off the
  // market is 2 + 1 = 3, so hovering kCmdBuy shows FIS_PLOT_8.
  const int nColumn = (bPlayers ? 0 : 2) + (bOnMarket ? 0 : 1);
  for (const BodyRow& r : kBodies)
    if (r.nHovered == nHovered) return r.apszKeys[nColumn];
  return kBodies[0].apszKeys[nColumn];
}

// Ownership is tested first. On a town lot, a refused kCmdOfferLow gives Worker_CantAffordLot if
// the lot is on the market and Worker_LotNotForSale if not. On the player's lot, being on the
// market explains every refusal; off it, only kCmdBuy has a reason.
const char* CBarMenuPlot::GetRefusalTopic(int nButton, bool bPlayers, bool bOnMarket) {
  if (!bPlayers) {
    if (!IsBuy(nButton)) return "Worker_NotTheOwnerOfLot";
    return bOnMarket ? "Worker_CantAffordLot" : "Worker_LotNotForSale";
  }
  if (bOnMarket) return "Worker_CantPerformActionBecauseLotIsForSale";
  return nButton == kCmdBuy ? "Worker_CantBuyLotBecauseYouOwnIt" : nullptr;
}

bool CBarMenuPlot::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = LotWithHouse();
  // Without a lot, a house or a page the menu simply gets no buttons, and this still counts as
  // success.
  if (!pLot || !GetPlayPage()) return true;
  if (!pLot->IsPlayers()) {
    const bool bTutorial = IsTutorialLevelNow();
    // The last field is the disabled flag. Tutorial levels use the first entry alone, moved to
    // 633, the middle place of the three, so kCmdBuy has to stay first.
    const CMenuButton buy[] = {
        {kCmdBuy, bTutorial ? 633 : 549, "GAME_BAR_BUTTONS_BUY", !pLot->CanAffordPlot()},
        {kCmdOfferHigh, 633, "GAME_BAR_BUTTONS_BUYOFFERLESS", !pLot->CanAffordOfferHigh()},
        {kCmdOfferLow, 717, "GAME_BAR_BUTTONS_BUYLOWBALL", !pLot->CanAffordOfferLow()},
    };
    AddMenuButtons(*this, buy, bTutorial ? 1 : std::size(buy), 5);
    return true;
  }
  // Any state but kPlotNormal blocks selling and building; the unlist button is exempt, as it
  // exists only while the lot is on the market.
  const bool bBusy = pLot->m_nState != kPlotNormal;
  // Sell and unlist share the place at 397, so just one of them is made at a time.
  const CMenuButton own[] = {
      IsOnMarket(*pLot) ? CMenuButton{kCmdUnlist, 397, "GAME_BAR_BUTTONS_UNLIST", false}
                        : CMenuButton{kCmdSell, 397, "GAME_BAR_BUTTONS_SELL", bBusy},
      {kCmdConstructHouse, 481, "GAME_BAR_BUTTONS_CONSTRUCTHOUSE", bBusy},
      {kCmdConstructFarm, 565, "GAME_BAR_BUTTONS_CONSTRUCTFARM", bBusy},
      {kCmdConstructService, 649, "GAME_BAR_BUTTONS_CONSTRUCTSERVICE", bBusy},
      {kCmdConstructBuilding, 733, "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", bBusy},
      {kCmdConstructLandmark, 817, "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK", bBusy},
  };
  AddMenuButtons(*this, own, std::size(own), 5);
  return true;
}

void CBarMenuPlot::DestroyButtons() { RemoveMenuButtons(kButtonIds); }

bool CBarMenuPlot::OnCommand(int nCommand) {
  CPlot* pLot = GetSelectedLot();
  if (!pLot) return false;
  bool bDone = false;
  switch (nCommand) {
    case kCmdBuy:
      bDone = pLot->Buy();
      break;
    case kCmdOfferHigh:
      bDone = pLot->BuyWithHighOffer();
      break;
    case kCmdOfferLow:
      bDone = pLot->BuyWithLowOffer();
      break;
    case kCmdSell:
      bDone = pLot->PutUpForSale();
      break;
    case kCmdUnlist:
      bDone = pLot->Unlist();
      break;
    default:
      for (const Opener& o : kOpeners)
        if (o.nCommand == nCommand) {
          g_BottomBar.OpenMenu(o.nMenu, true);
          return true;
        }
      return false;
  }
  // A failed trade leaves the menu as it is, though the command still counts as handled.
  if (bDone) g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuPlot::OnClickRefused(int nButton) {
  // While the tutorial is active on its level, a refused press is swallowed without a word from
  // the worker.
  if (GetBarEnv()->IsTutorialLevel() && GetBarEnv()->IsTutorialActive()) return true;
  const CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  return RefusePress(GetRefusalTopic(nButton, pLot->IsPlayers(), IsOnMarket(*pLot)));
}

bool CBarMenuPlot::DrawContent() {
  CBarMenu::DrawContent();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  char szName[64], szState[64], szTitle[128];
  std::snprintf(szName, sizeof szName, "%s", house.GetModelName());
  if (pLot->m_nState != kPlotNormal)
    std::snprintf(szTitle, sizeof szTitle, "%s (%s)", szName, pLot->GetStateName(szState, sizeof szState));
  else
    std::snprintf(szTitle, sizeof szTitle, "%s", szName);
  CopyTitleName(szTitle, sizeof szTitle, szTitle);
  char szSet[96];
  int nFrame = 0;
  // The plate goes down before the icons and the title, so that they are drawn over it.
  if (house.GetBarImageName(szSet, sizeof szSet, &nFrame)) DrawPlate(szSet, nFrame);
  DrawHouseIcons();
  DrawTitle(szTitle);
  const int nValue = house.GetValue(0);
  DrawRowAmountKey(1, "FIS_GENERAL_LOT_VALUE", nValue);

  const bool bPlayers = pLot->IsPlayers(), bOnMarket = IsOnMarket(*pLot);
  const int nHovered = GetHovered();
  const char* pszKey = GetBodyKey(nHovered, bPlayers, bOnMarket);
  char szMoney[256], szBody[256];
  const bool bTownOnMarket = !bPlayers && bOnMarket;
  // Prices of the three buy buttons are quoted only for a town lot on the market; in other cases
  // the table's text stands alone.
  if (bTownOnMarket && IsBuy(nHovered)) {
    const bool bHigh = nHovered == kCmdOfferHigh;
    const int nPrice = nHovered == kCmdBuy ? nValue : bHigh ? house.GetOfferHigh() : house.GetOfferLow();
    const bool bCan = nHovered == kCmdBuy ? pLot->CanAffordPlot()
                      : bHigh             ? pLot->CanAffordOfferHigh()
                                          : pLot->CanAffordOfferLow();
    if (nHovered == kCmdBuy) {
      // Too little money replaces the table's text. FIS_PLOT_7 takes no price while FIS_PLOT_20
      // does, which is why the formatting below singles out kCmdBuy.
      if (!bCan) pszKey = "FIS_PLOT_7";
      DrawRowCost(2, nPrice, bCan);
    } else {
      if (!bCan) pszKey = "FIS_PLOT_20";
      DrawRowOffer(2, nPrice, g_PlayerRes.m_nMoney >= nPrice);
    }
    FormatMoney(szMoney, nPrice);
    szMoney[63] = 0;
    if (nHovered == kCmdBuy && !bCan)
      FormatText(szBody, pszKey);
    else
      FormatText(szBody, pszKey, static_cast<const char*>(szMoney));
  } else if (bTownOnMarket && GetBodyKey(0, false, true) == pszKey) {
    // Reached when the fallback row is in use. Comparing the key pointers is enough, because both
    // come from the same table entry.
    FormatMoney(szMoney, nValue);
    szMoney[63] = 0;
    FormatText(szBody, pszKey, static_cast<const char*>(szMoney));
  } else {
    FormatText(szBody, pszKey);
  }
  return DrawBodyStored(szBody);
}
