/*
 * Lets the player pay for a lot in trouble, through a tax menu and a response menu that work the
 * same way. CreateButtons places the payment button and marks it refused when the lot or the
 * player's money does not allow it. A press runs the matching CPlot action, and ShowPlotMenu then
 * brings up the menu that fits the lot's new state. DrawContent picks its text by comparing
 * Money() with the cost. The lot is asked for anew in each step, and without one the step returns
 * false.
 */
#include "ui/bar/menus/taxmenus.h"

#include <cstdio>

#include "game/core/gameglobals.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"

namespace {

constexpr int kCmdPayTaxes = 3395;

// The three response services in the order their buttons are considered.
struct Response {
  // The button id and the lot state are both lookup keys: a press or hover finds its row by
  // command, while the default page finds it by state.
  int nCommand;
  int nState;
  const char* pszButton;
  const char* pszCan;
  const char* pszCant;
  const char* pszRefused;
  // Member pointers let the menu code handle the three services alike; a new service needs a row
  // here and its id in DestroyButtons.
  bool (CPlot::*pfnCan)() const;
  bool (CPlot::*pfnStart)();
  bool (CPlot::*pfnCost)(int*, int*) const;
};

const Response kResponses[] = {
    {3901, kPlotFlooded, "GAME_BAR_BUTTONS_RESPONDWATER", "FIS_RESPOND_WATER_CAN", "FIS_RESPOND_WATER_CANT",
     "Worker_CantRespondWater", &CPlot::CanWaterResponse, &CPlot::StartWaterResponse,
     &CPlot::GetWaterResponseCost},
    {3902, kPlotOutage, "GAME_BAR_BUTTONS_RESPONDUTILITYCO", "FIS_RESPOND_WELL_CAN", "FIS_RESPOND_WELL_CANT",
     "Worker_CantRespondUtility", &CPlot::CanUtilityResponse, &CPlot::StartUtilityResponse,
     &CPlot::GetUtilityResponseCost},
    {3903, kPlotMedical, "GAME_BAR_BUTTONS_RESPONDMEDIC", "FIS_RESPOND_MEDIC_CAN", "FIS_RESPOND_MEDIC_CANT",
     "Worker_CantRespondMedic", &CPlot::CanMedicResponse, &CPlot::StartMedicResponse,
     &CPlot::GetMedicResponseCost},
};

const Response* ByCommand(int nCommand) {
  for (const Response& r : kResponses)
    if (r.nCommand == nCommand) return &r;
  return nullptr;
}

const Response* ByState(int nState) {
  for (const Response& r : kResponses)
    if (r.nState == nState) return &r;
  return nullptr;
}

}  // namespace

// ---- menu 19 ----

bool CBarMenuTax::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  // An id other than the payment button's is reported as not handled.
  if (!pLot || nCommand != kCmdPayTaxes) return false;
  // The menu is rebuilt only after a payment went through. A refused one leaves it standing, yet
  // the command still counts as handled.
  if (pLot->PayTaxes()) g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuTax::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  // The button is refused only below the full amount: with taxes of 500, 499 refuses it and 500
  // allows it.
  return AddButton(kCmdPayTaxes, 625, 694, "GAME_BAR_BUTTONS_PAYTAXES", Money() < pLot->m_House.GetTaxes(), false, 5);
}

void CBarMenuTax::DestroyButtons() { RemoveButtons({kCmdPayTaxes}); }

bool CBarMenuTax::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  DrawHouseBackground();
  const int nTaxes = house.GetTaxes();
  char szMoney[256], szName[64], szTitle[128];
  FormatMoney(szMoney, nTaxes);
  // Cuts the amount to 63 characters, the same limit szName has, before both go into the title.
  szMoney[63] = 0;
  std::snprintf(szName, sizeof szName, "%s", house.GetModelName());
  FormatText(szTitle, "FIS_TAX_5", static_cast<const char*>(szName), static_cast<const char*>(szMoney));
  DrawTitleUpper(szTitle);
  DrawHousePicture(false);
  DrawRowAmountKey(1, "FIS_GENERAL_RENTAL_INCOME", house.GetRent(0));
  DrawRowAmountKey(2, "FIS_GENERAL_HOUSE_VALUE", house.GetValue(0));
  const bool bMet = Money() >= nTaxes;
  const bool bPayment = GetHovered() == kCmdPayTaxes;
  if (bPayment) DrawRowCost(3, nTaxes, bMet);
  // Four texts: hovering the button speaks of the payment, otherwise of the debt, each with a
  // version for enough and for too little money. With taxes of 500 and 300 in hand, the default
  // page shows FIS_TAX_2 and the hovered button FIS_TAX_4.
  const char* pszBody = bPayment ? (bMet ? "FIS_TAX_3" : "FIS_TAX_4") : (bMet ? "FIS_TAX_1" : "FIS_TAX_2");
  return DrawBodyKey(pszBody, static_cast<const char*>(szMoney));
}

// ---- menu 30 ----

bool CBarMenuRespond::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  const Response* pResponse = ByCommand(nCommand);
  // Also keeps the member call below from running without a row.
  if (!pLot || !pResponse) return false;
  (pLot->*pResponse->pfnStart)();
  // Refused or not, the lot's menu fits its state again.
  g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuRespond::OnClickRefused(int nButton) {
  if (!GetLot()) return false;
  // The worker says why also while the tutorial runs.
  CBarEnv* pEnv = GetBarEnv();
  // The sound is the fallback for when SayWorker returns false, so the player gets one answer and
  // not both. A button without a row stays silent.
  if (const Response* pResponse = ByCommand(nButton); pResponse && !pEnv->SayWorker(pResponse->pszRefused))
    pEnv->PlaySound("GAME_BADBARBUTTONCLICK");
  return true;
}

bool CBarMenuRespond::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  int x = 625;
  for (const Response& r : kResponses) {
    // A service that does not fit the lot's state takes no slot, so the first one shown stands at
    // 625 whatever its place in the table.
    if (pLot->m_nState != r.nState) continue;
    if (!AddButton(r.nCommand, x, 694, r.pszButton, !(pLot->*r.pfnCan)(), false, 5)) return false;
    x += 84;
  }
  return true;
}

// Removes the three ids whatever the state is, since it may have changed after the buttons were
// made.
void CBarMenuRespond::DestroyButtons() { RemoveButtons({3901, 3902, 3903}); }

bool CBarMenuRespond::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  DrawHouseBackground();
  const Response* pResponse = ByCommand(GetHovered());
  // With no response button hovered, the page describes the service that the lot's state calls
  // for. If the state has none either, only the background is drawn, and that counts as success.
  if (!pResponse) pResponse = ByState(pLot->m_nState);
  if (!pResponse) return true;
  const CHouse& house = pLot->m_House;
  char szName[64], szState[64], szTitle[136];
  std::snprintf(szName, sizeof szName, "%s", house.GetModelName());
  GetLotStateName(pLot->m_nState, szState, sizeof szState);
  // At most 63 + 63 characters plus 3 for the blank and brackets, and the terminator, make 130,
  // which fits the 136 bytes.
  std::snprintf(szTitle, sizeof szTitle, "%s (%s)", szName, szState);
  DrawTitleUpper(szTitle);
  DrawHousePicture(true);
  int nCost = 0, nSeconds = 0;
  (pLot->*pResponse->pfnCost)(&nCost, &nSeconds);
  // One result drives both the cost row and the choice of body text, so the two cannot disagree.
  const bool bMet = Money() >= nCost;
  // The cost row follows directly after the value rows a category has: row 3 for a house, row 2
  // for a farm, row 1 for the rest.
  switch (house.GetCategory()) {
    case kCategoryHouse:
      DrawRowAmountKey(1, "FIS_GENERAL_RENTAL_INCOME", house.GetRent(0));
      DrawRowAmountKey(2, "FIS_GENERAL_HOUSE_VALUE", house.GetValue(0));
      DrawRowCost(3, nCost, bMet);
      break;
    case kCategoryFarm:
      DrawRowAmountKey(1, "FIS_GENERAL_FARM_VALUE", house.GetValue(0));
      DrawRowCost(2, nCost, bMet);
      break;
    default:
      DrawRowCost(1, nCost, bMet);
      break;
  }
  char szBody[256];
  GetText(bMet ? pResponse->pszCan : pResponse->pszCant, szBody, sizeof szBody, "");
  return DrawBodyStored(szBody);
}
