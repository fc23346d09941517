/*
 * Draws and answers two lot menus: one where the player accepts or rejects an offer on a lot, and
 * one where an offer amount is stepped up and down. Both clear their previous buttons before
 * making new ones and take presses back as command ids in OnCommand. In the first, the hovered
 * button picks the text that DrawContent shows. In the second, the amount lives in the number
 * display itself, so CreateButtons must have run before OnCommand can change it.
 */
#include "ui/bar/menus/offermenus.h"

#include <algorithm>
#include <cstdio>

#include "engine/gui/fengui.h"
#include "game/core/gameglobals.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "game/util/drawutil.h"
#include "ui/bar/barenv.h"
#include "ui/numbers/spritenum.h"

namespace {

constexpr int kCmdAccept = 3351;
constexpr int kCmdReject = 3352;
constexpr int kCmdIncrease = 3370;
constexpr int kCmdDecrease = 3371;
constexpr int kCmdBuy = 3372;
constexpr int kOfferNumberGroup = 40007;

void MoneyText(char (&sz)[256], int nMoney) { FormatMoney(sz, nMoney); }

}  // namespace

// ---- menu 18 ----

bool CBarMenuOffer::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  // Other commands are left unhandled with false; accept and reject return true even when the lot
  // refuses them.
  if (!pLot || (nCommand != kCmdAccept && nCommand != kCmdReject)) return false;
  // The buyer pays the price stored with the offer, whatever the lot is worth now.
  const bool bDone = nCommand == kCmdAccept ? pLot->Sell(pLot->m_House.m_nOfferPrice, pLot->m_House.m_nOfferOwner)
                                            : pLot->PutUpForSale();
  if (bDone) g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuOffer::CreateButtons() {
  DestroyButtons();
  if (!GetLot() || !GetPlayPage()) return false;
  return AddButton(kCmdAccept, 592, 694, "GAME_BAR_BUTTONS_ACCEPT", false, false, 5) &&
         AddButton(kCmdReject, 680, 694, "GAME_BAR_BUTTONS_REJECT", false, false, 5);
}

void CBarMenuOffer::DestroyButtons() { RemoveButtons({kCmdAccept, kCmdReject}); }

bool CBarMenuOffer::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  DrawHouseBackground();
  char szMoney[256], szName[64], szTitle[128];
  MoneyText(szMoney, house.m_nOfferPrice);
  // Cuts the money text to 63 characters before it goes into the 128-byte title.
  szMoney[63] = 0;
  std::snprintf(szName, sizeof szName, "%s", house.GetModelName());
  FormatText(szTitle, "FIS_OFFER_10", static_cast<const char*>(szName), static_cast<const char*>(szMoney));
  DrawTitleUpper(szTitle);
  DrawHousePicture(false);
  DrawRowAmountKey(1, "FIS_GENERAL_RENTAL_INCOME", house.GetRent(0));
  DrawRowAmountKey(2, "FIS_GENERAL_HOUSE_VALUE", house.GetValue(0));
  char szBuyer[128] = "";
  if (house.m_nOfferOwner == 0) GetText("FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY", szBuyer, sizeof szBuyer, "");
  const bool bRental = house.GetCategory() == kCategoryHouse;
  const int nHovered = GetHovered();
  // Hovering changes the row and body texts together, for accept, reject or neither. The row has
  // one wording for kCategoryHouse and another for the other categories; the body has just one.
  const char* pszRow = nHovered == kCmdAccept ? (bRental ? "FIS_OFFER_4" : "FIS_OFFER_5")
                       : nHovered == kCmdReject ? (bRental ? "FIS_OFFER_7" : "FIS_OFFER_8")
                                                : (bRental ? "FIS_OFFER_1" : "FIS_OFFER_2");
  const char* pszBody = nHovered == kCmdAccept ? "FIS_OFFER_6" : nHovered == kCmdReject ? "FIS_OFFER_9" : "FIS_OFFER_3";
  char szRow[256];
  FormatText(szRow, pszRow, static_cast<const char*>(szBuyer), static_cast<const char*>(szMoney));
  DrawRowWide(3, szRow, 0);
  return DrawBodyKey(pszBody, static_cast<const char*>(szMoney));
}

// ---- menu 17 ----

int CBarMenuBuyHouse::GetOfferStep(int nValue) {
  // Dearer houses move in bigger steps, and a bound belongs to the higher band: 250000 gives 5000,
  // 249999 gives 2500.
  return nValue >= 500000 ? 10000 : nValue >= 250000 ? 5000 : nValue >= 100000 ? 2500 : 1000;
}

int CBarMenuBuyHouse::StepOffer(int nAmount, int nStep, int nMoney, bool bIncrease) {
  // Widened to 64 bits so that applying the step cannot overflow before the limits are tested.
  const int64_t n = static_cast<int64_t>(nAmount) + (bIncrease ? nStep : -static_cast<int64_t>(nStep));
  // A step that would cross a limit is dropped, not shortened: with 96000 in money, 95000 plus
  // 2500 stays 95000.
  if (bIncrease) return n <= 9000000 && n <= nMoney ? static_cast<int>(n) : nAmount;
  // Going down ignores the player's money, so an amount above it can still be lowered. 3000 less
  // 2500 would be 500, below 1000, so 3000 stays.
  return nAmount > 1000 && n >= 1000 ? static_cast<int>(n) : nAmount;
}

bool CBarMenuBuyHouse::Open(int nId) {
  // The display of the last opening goes with its buttons in Close before a new one is made.
  return CBarMenu::Open(nId);
}

void CBarMenuBuyHouse::Reset() {
  m_pNumber = nullptr;
  CBarMenu::Reset();
}

bool CBarMenuBuyHouse::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  // The range test relies on the three ids being consecutive, 3370 to 3372.
  if (!pLot || !m_pNumber || nCommand < kCmdIncrease || nCommand > kCmdBuy) return false;
  if (nCommand == kCmdBuy) {
    g_PlotMgr.ShowPlotMenu(pLot, true);
    return true;
  }
  m_pNumber->SetValue(StepOffer(m_pNumber->GetValue(), m_nOfferStep, Money(), nCommand == kCmdIncrease));
  return true;
}

bool CBarMenuBuyHouse::CreateButtons() {
  DestroyButtons();
  const CHouse* pHouse = GetSelectedHouse();
  CBarEnv* pEnv = GetBarEnv();
  CFenGuiMgr* pPage = GetPlayPage();
  if (!pHouse || !pPage) return false;
  const int nValue = pHouse->GetValue(0);
  m_nOfferStep = GetOfferStep(nValue);
  // Until the page accepts it, the element belongs to this lambda, which is why it is deleted when
  // AddElement fails.
  auto add = [&](int nId, int x, int y, const char* pszSet) {
    CFenGuiElement* p = pEnv->MakeButton(nId, x, y, 10, pszSet, 128);
    if (!p) return false;
    if (!pPage->AddElement(p, true)) {
      delete p;
      return false;
    }
    return true;
  };
  if (!add(kCmdIncrease, 498, 687, "GAME_BAR_BUTTONS_INCREASE") ||
      !add(kCmdDecrease, 577, 687, "GAME_BAR_BUTTONS_DECREASE"))
    return false;
  // Starts at the house's value or, if that is more than the player has, at the player's money:
  // 80000 against a value of 120000 opens at 80000, with a step of 2500 taken from the value.
  m_pNumber = CSpriteNum::Create(kOfferNumberGroup, std::min(Money(), nValue), "GAME_BAR_NUMBERS_OFFER", 656, 687,
                                 10, 7, 0, 168);
  if (!m_pNumber) return false;
  return add(kCmdBuy, 498, 739, "GAME_BAR_BUTTONS_BUY");
}

void CBarMenuBuyHouse::DestroyButtons() {
  RemoveButtons({kCmdIncrease, kCmdDecrease, kCmdBuy});
  // Marked here and forgotten, so no refresh leaves an old display on the plate.
  if (m_pNumber) m_pNumber->AddFlags(kSprRemove);
  m_pNumber = nullptr;
}

bool CBarMenuBuyHouse::DrawContent() {
  const CHouse* pHouse = GetSelectedHouse();
  if (!pHouse) return false;
  CBarMenu::DrawContent();
  char szSet[128];
  int nFrame = 0;
  CBarEnv* pEnv = GetBarEnv();
  CImageFrame* pCanvas = GetMenuPlateImage();
  CImageFrame* pPicture =
      pHouse->GetBarImageName(szSet, sizeof szSet, &nFrame) ? pEnv->GetImage(szSet, nFrame) : nullptr;
  return pCanvas && pPicture && pEnv->Blit(pCanvas, pPicture, 83, 67, true);
}
