/*
 * Lets the player choose an upgrade for a house or a farm and starts it as a job. A house is
 * offered three options for its next stage only, while a farm shows its five parts side by side,
 * in any order except that the last two need landscaping. Both menus encode the choice in the
 * button id, so pressing, hovering and refusing subtract the base id to get it back. StartUpgrade
 * decides whether the job begins; only then is the job menu opened. DrawContent falls back to the
 * building's own title and picture when the hovered option cannot be shown.
 */
#include "ui/bar/menus/upgrademenus.h"

#include <cstdio>

#include "game/core/gameglobals.h"
#include "game/town/plotmgr.h"
#include "game/town/radiussel.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/housemenu.h"
#include "ui/bar/menus/menukit.h"

namespace {

constexpr int kCmdHouseOption = 4220;  // + option 0..2
constexpr int kCmdFarmPart = 4230;     // + part 0..4
constexpr int kCmdBack = 3354;
constexpr const char* kBackText = "Click to go back to the previous menu.";

bool OnMarket(const CPlot& lot) { return lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer; }

// Id 0 stands for no option. Other ids count only if CUpgradeOption accepts them, so this test
// comes before a name or picture is used.
bool KnownOption(int nId) {
  CUpgradeOption probe;
  return nId != 0 && probe.Set(nId);
}

const char* OptionName(int nId) {
  // Static, so that the name is still readable after the return. The next call sets the same
  // object again, so callers copy the name at once.
  static CUpgradeOption s_Option;
  s_Option.Set(nId);
  return s_Option.GetName();
}

bool DrawUpgradePicture(CLotMenu& menu, int nId) {
  CUpgradeOption probe;
  // False for an unknown option as well as for a plate that could not be drawn; the callers then
  // draw the house picture instead.
  return probe.Set(nId) && menu.DrawPlate("GAME_BAR_MENUS_PICTURES_UPGRADES", probe.m_nType);
}

// The job-in-progress menu at once: the option's menu is kept until this command returns.
void StartedShowJob() { g_BottomBar.OpenMenu(16, false); }

}  // namespace

// The model is narrowed to char on the way, so it has to fit in one.
int GetFarmPartOption(int nModel, int nPart) { return GetSpecialUpgradeOption(static_cast<char>(nModel), nPart); }

// ---- menu 42 ----

bool CBarMenuUpgradeHouse::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  // Tested ahead of the subtraction, which would turn 3354 into -866 and have it refused as an
  // unknown option.
  if (nCommand == kCmdBack) {
    g_BottomBar.OpenMenu(13, true);
    return true;
  }
  const int nOption = nCommand - kCmdHouseOption;
  if (nOption < 0 || nOption > 2) return false;
  // The number of finished upgrades is also the index of the next stage: with one done, nPart is
  // 1, the second stage.
  const int nPart = pLot->m_House.GetNumUpgrades();
  // If the upgrade does not start, this menu stays open, but the press still counts as handled.
  if (pLot->StartUpgrade(nPart, nOption, GetUpgradeOptionId(pLot->m_House.m_nModel, nPart, nOption)))
    StartedShowJob();
  return true;
}

bool CBarMenuUpgradeHouse::OnClickRefused(int) {
  if (!GetLot()) return false;
  RefusePress("Worker_CantUpgradeHouse");
  return true;
}

bool CBarMenuUpgradeHouse::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  const int nPart = pLot->m_House.GetNumUpgrades();
  // content-keys: image "GAME_BAR_BUTTONS_HOUSEUPGRADES_HOUSE%02i_UPGRADE%02i_OPTION%02i" 1..6 1..3 1..3
  for (int o = 0; o < 3; ++o) {
    char szSet[96];
    // Stage and option count from 1 in the image names and from 0 in the code. Model 2 with one
    // upgrade done and option 0 gives HOUSE02_UPGRADE02_OPTION01.
    std::snprintf(szSet, sizeof szSet, "GAME_BAR_BUTTONS_HOUSEUPGRADES_HOUSE%02i_UPGRADE%02i_OPTION%02i",
                  pLot->m_House.m_nModel, nPart + 1, o + 1);
    // The options stand at 457, 541 and 625, so the back button at 709 continues the same spacing
    // of 84. Options that cannot be bought are still shown, as refused buttons.
    if (!AddButton(kCmdHouseOption + o, 457 + 84 * o, 694, szSet, !pLot->CanUpgradePart(nPart, o), false, 5))
      return false;
  }
  // The tutorial gets no way back from this menu, and the page counts as complete without the
  // button.
  if (OnTutorialLevel()) return true;
  return AddButton(kCmdBack, 709, 694, "GAME_BAR_BUTTONS_BACK", false, false, 5);
}

void CBarMenuUpgradeHouse::DestroyButtons() { RemoveButtons({4220, 4221, 4222, kCmdBack}); }

bool CBarMenuUpgradeHouse::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  DrawHouseBackground();
  char szTitle[128];
  char szName[64];
  CopyTitleName(szName, sizeof szName, house.GetModelName());
  // Model 0 has a fixed title, the others one with the model's name in it.
  if (house.m_nModel == 0)
    GetText("FIS_CONSTRUCT_HOUSE_11", szTitle, sizeof szTitle, "");
  else
    FormatText(szTitle, "FIS_CONSTRUCT_HOUSE_10", static_cast<const char*>(szName));
  const int nHovered = GetHovered();
  const int nOption = nHovered - kCmdHouseOption;
  // Also covers a hover over nothing. Returning here keeps nOption within 0..2 for the lookups
  // below.
  if (nHovered == kCmdBack || nOption < 0 || nOption > 2) {
    DrawTitle(szTitle);
    DrawHousePicture(false);
    if (nHovered == kCmdBack) return DrawBody(kBackText);
    DrawRowAmountKey(1, "FIS_CONSTRUCT_HOUSE_14", house.GetValue(0));
    return DrawBodyKey("FIS_MULTI_UPGRADE_HOUSE_1");
  }
  const int nPart = house.GetNumUpgrades();
  const int nId = GetUpgradeOptionId(house.m_nModel, nPart, nOption);
  const bool bKnown = KnownOption(nId);
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  // The option's name replaces the title only if the player owns the house, it can be upgraded and
  // the option exists; otherwise the title made above stays.
  if (house.CanUpgrade() && bOwner && bKnown) {
    char szOption[64];
    CopyTitleName(szOption, sizeof szOption, OptionName(nId));
    FormatText(szTitle, "FIS_HOUSE_14", static_cast<const char*>(szOption));
  }
  DrawTitle(szTitle);
  // The drawing call stands last, so it runs only when the other tests pass. If one fails or the
  // plate cannot be drawn, the house picture fills the space. The test here is on being fully
  // upgraded, not on CanUpgrade as for the title.
  if (!(!house.IsFullyUpgraded() && bOwner && bKnown && DrawUpgradePicture(*this, nId))) DrawHousePicture(false);
  return DrawUpgradeRowsAndBody(*this, *pLot, nOption, true);
}

// ---- menu 41 ----

bool CBarMenuUpgradeFarm::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  // Done before the command is looked at, so the radius selection also goes when the player
  // presses back.
  g_RadiusSelection.Clear();
  if (nCommand == kCmdBack) {
    g_BottomBar.OpenMenu(39, true);
    return true;
  }
  const int nPart = nCommand - kCmdFarmPart;
  if (nPart < 0 || nPart > 4) return false;
  // A farm part has a single version, hence option 0; the part alone decides the option id.
  if (pLot->StartUpgrade(nPart, 0, GetFarmPartOption(pLot->m_House.m_nModel, nPart))) StartedShowJob();
  return true;
}

bool CBarMenuUpgradeFarm::OnClickRefused(int nButton) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const int nPart = nButton - kCmdFarmPart;
  const CHouse& house = pLot->m_House;
  // The range test must come first, as it guards the array index. A finished part is named before
  // missing landscaping, because landscaping would not make it available again.
  if (nPart >= 0 && nPart <= 4 && house.m_aParts[nPart].m_bDone)
    RefusePress("Worker_CantUpgradeFarmAlreadyDone");
  else if (nPart >= 3 && !house.m_bLandscaped)
    RefusePress("Worker_CantUpgradeFarmLandscape");
  else
    RefusePress("Worker_CantUpgradeFarm");
  return true;
}

bool CBarMenuUpgradeFarm::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  const CHouse& house = pLot->m_House;
  // Crop farms use image set 1, and the other models share set 2.
  const int nSet = house.m_nModel == kModelCropFarm ? 1 : 2;
  // content-keys: image "GAME_BAR_BUTTONS_FARMUPGRADE%02i_OPTION%02i" 1..2 1..5
  for (int p = 0; p < 5; ++p) {
    char szSet[64];
    std::snprintf(szSet, sizeof szSet, "GAME_BAR_BUTTONS_FARMUPGRADE%02i_OPTION%02i", nSet, p + 1);
    // Parts 0..2 depend only on not being done and on CanUpgradePart; parts 3 and 4 also need the
    // farm landscaped. OnClickRefused gives its reasons by the same rules.
    const bool bFree = !house.m_aParts[p].m_bDone && pLot->CanUpgradePart(p, 0) && (p < 3 || house.m_bLandscaped);
    if (!AddButton(kCmdFarmPart + p, 380 + 95 * p, 694, szSet, !bFree, false, 5)) return false;
  }
  return AddButton(kCmdBack, 851, 694, "GAME_BAR_BUTTONS_BACK", false, false, 5);
}

void CBarMenuUpgradeFarm::DestroyButtons() { RemoveButtons({4230, 4231, 4232, 4233, 4234, kCmdBack}); }

bool DrawFarmPartRowsAndBody(CLotMenu& menu, const CPlot& lot, int nPart) {
  const CHouse& house = lot.m_House;
  const int nId = GetFarmPartOption(house.m_nModel, nPart);
  const bool bKnown = KnownOption(nId);
  // The part is checked against the array's bounds before it is read, since a caller may pass one
  // from outside the menu's 0..4.
  const bool bBought = bKnown && nPart >= 0 && nPart < CHouse::kParts && house.m_aParts[nPart].m_bDone;
  int nFarmers = 0, nMaterials = 0, nSeconds = 0;
  lot.GetUpgradeCost(nPart, 0, &nFarmers, &nMaterials, &nSeconds);
  // Having exactly the needed number is enough. The rows take the opposite flag, true for a need
  // that is met.
  const bool bShortFarmers = CLotMenu::FreeFarmers() < nFarmers;
  const bool bShortMaterials = CLotMenu::Materials() < nMaterials;
  const bool bNeedsLandscape = nPart >= 3 && !house.m_bLandscaped;
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  // Costs are of use only to an owner who can still buy the part. For the others a single row with
  // the farm's present value remains.
  if (bOwner && !bBought) {
    menu.DrawRowAmountKey(1, "FIS_GENERAL_UPGRADED_VALUE", house.GetValueWithPart(nPart));
    menu.DrawRowFarmers(2, nFarmers, !bShortFarmers);
    menu.DrawRowMaterials(3, nMaterials, !bShortMaterials);
    if (nPart >= 3) menu.DrawRowLandscape(4, !bNeedsLandscape);
  } else {
    menu.DrawRowAmountKey(1, "FIS_GENERAL_FARM_VALUE", house.GetValue(0));
  }
  // The first reason that applies wins, from lasting obstacles down to shortages. If 3 farmers are
  // needed, 2 are free and materials suffice, the text is FIS_FARM_20; if materials are short as
  // well, it is FIS_FARM_19.
  const char* pszBody = nullptr;
  if (!bOwner) pszBody = "FIS_FARM_23";
  else if (house.m_nDamage != kDamageNone) pszBody = "FIS_FARM_16";
  else if (bBought) pszBody = "FIS_FARM_71";
  else if (bNeedsLandscape) pszBody = "FIS_FARM_70";
  else if (!house.CanUpgrade()) pszBody = "FIS_FARM_17";
  else if (OnMarket(lot)) pszBody = "FIS_FARM_18";
  else if (bShortFarmers) pszBody = bShortMaterials ? "FIS_FARM_19" : "FIS_FARM_20";
  else if (bShortMaterials) pszBody = "FIS_FARM_21";
  else if (bKnown) pszBody = "FIS_FARM_22";
  // No text is left when the option is unknown and nothing else stands in the way; the rows alone
  // then count as a drawn page.
  return pszBody ? menu.DrawBodyKey(pszBody) : true;
}

bool CBarMenuUpgradeFarm::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  const CHouse& house = pLot->m_House;
  DrawHouseBackground();
  const int nHovered = GetHovered();
  const int nPart = nHovered - kCmdFarmPart;
  if (nHovered == kCmdBack) {
    DrawTitleKey("FIS_CONSTRUCT_FARM_17");
    DrawHousePicture(false);
    return DrawBody(kBackText);
  }
  // Returning here for a hover outside the parts keeps nPart within 0..4, which the array access
  // further down relies on.
  if (nPart < 0 || nPart > 4) {
    DrawTitleKey("FIS_CONSTRUCT_FARM_11");
    DrawHousePicture(false);
    DrawRowAmountKey(1, "FIS_CONSTRUCT_FARM_14", house.GetValue(0));
    return DrawBodyKey("FIS_FARM_CROPS_UPGRADE_DEFAULT");
  }
  const int nId = GetFarmPartOption(house.m_nModel, nPart);
  const bool bKnown = KnownOption(nId);
  const bool bOwner = house.m_nOwner == kOwnerPlayer;
  if (bOwner && bKnown) {
    char szOption[64], szTitle[128];
    CopyTitleName(szOption, sizeof szOption, OptionName(nId));
    FormatText(szTitle, "FIS_FARM_14", static_cast<const char*>(szOption));
    DrawTitle(szTitle);
  } else {
    DrawTitleKey("FIS_CONSTRUCT_FARM_11");
  }
  const bool bBought = bKnown && house.m_aParts[nPart].m_bDone;
  // A part already bought shows the farm itself, as does one that cannot be had now. The plate is
  // tried only when the other tests hold.
  if (!(house.CanUpgrade() && bOwner && bKnown && !bBought && DrawUpgradePicture(*this, nId)))
    DrawHousePicture(false);
  return DrawFarmPartRowsAndBody(*this, *pLot, nPart);
}
