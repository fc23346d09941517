/*
 * Runs the menus that offer models to construct on the selected lot. One table describes each
 * menu's models, layout, special rule and texts, and a single class reads it; the second house
 * page has a class of its own with mostly fixed texts. A button id is turned into a model by
 * FindModel, and that model then decides the command, the hover marks, the refusal and the page
 * drawn. A successful start opens the job menu at once, which retires the menu that handled the
 * command.
 */
#include "ui/bar/menus/constructmenus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/gui/fengui.h"
#include "game/player/gamerules.h"
#include "game/player/playerres.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "game/town/radiussel.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menukit.h"

namespace {

constexpr int kCmdBack = 3354;
constexpr int kCmdMoreHouses = 3356;
constexpr int kMenuJobInProgress = 16;
constexpr int kMenuPlot = 9;

// An entry holds the button's command, the model it builds and the word put into the picture's
// key, so HOUSE01 becomes GAME_BAR_BUTTONS_HOUSE01. Buttons appear from left to right in table
// order. House commands must stay 3060 plus the model, because the second house page works the
// model out that way.
const CConstructModel kHouses[] = {{3061, 1, "HOUSE01"}, {3062, 2, "HOUSE02"}, {3063, 3, "HOUSE03"},
                                   {3064, 4, "HOUSE04"}, {3065, 5, "HOUSE05"}, {3066, 6, "HOUSE06"}};
const CConstructModel kBuildings[] = {
    {3202, 8, "WORKSHOP"}, {3214, 20, "STONEMASON"}, {3203, 9, "QUARRY"}, {3217, 40, "TAXOFFICE"}};
const CConstructModel kFarms[] = {{4210, 42, "FARM01"}, {4211, 43, "FARM02"}};
// The commands must stay 3478 above the model, as in 3511 for model 33, since a refused click
// works the model out by that difference.
const CConstructModel kParks[] = {{3511, 33, "PUB"}, {3512, 34, "GARDENSPACE"}, {3513, 35, "THEATRE"}, {3514, 36, "ABBEY"}};
const CConstructModel kServices[] = {{4101, 12, "WINDMILL"},  {4102, 31, "WELL"},      {4103, 32, "APOTHECARY"},
                                     {4105, 41, "BLACKSMITH"}, {4106, 44, "CARPENTER"}, {4107, 18, "MARKETPLACE"}};
const CConstructModel kShops[] = {{3601, 27, "COFFEE"}, {3602, 28, "FLORIST"}, {3603, 29, "BOOKSTORE"}, {3604, 30, "CAFE"}};
const CConstructModel kHotels[] = {{4201, 37, "INN"}, {4202, 38, "CHALET"}, {4203, 39, "GRANDHOTEL"}};

// Gives the array and its length together, so a model added to an array is counted without a
// change to the menu table.
#define MODELS(a) a, std::size(a)
// content-keys: image "GAME_BAR_BUTTONS_%s" HOUSE01,HOUSE02,HOUSE03,HOUSE04,HOUSE05,HOUSE06,WORKSHOP,STONEMASON
// content-keys: image "GAME_BAR_BUTTONS_%s" QUARRY,TAXOFFICE,FARM01,FARM02,PUB,GARDENSPACE,THEATRE,ABBEY
// content-keys: image "GAME_BAR_BUTTONS_%s" WINDMILL,WELL,APOTHECARY,BLACKSMITH,CARPENTER,MARKETPLACE,COFFEE
// content-keys: image "GAME_BAR_BUTTONS_%s" FLORIST,BOOKSTORE,CAFE,INN,CHALET,GRANDHOTEL
// content-keys: image "GAME_BAR_BUTTONS_%s_LOCKED" HOUSE01,HOUSE02,HOUSE03,HOUSE04,HOUSE05,HOUSE06,WORKSHOP
// content-keys: image "GAME_BAR_BUTTONS_%s_LOCKED" STONEMASON,QUARRY,TAXOFFICE,FARM01,FARM02,PUB,GARDENSPACE
// content-keys: image "GAME_BAR_BUTTONS_%s_LOCKED" THEATRE,ABBEY,WINDMILL,WELL,APOTHECARY,BLACKSMITH,CARPENTER
// content-keys: image "GAME_BAR_BUTTONS_%s_LOCKED" MARKETPLACE
const CConstructMenuDef kMenus[] = {
    {10, MODELS(kHouses), 0, 83, 0, true, false, false, kRuleNone, kRowsRentPrice,
     "FIS_CONSTRUCT_HOUSE_11", "FIS_CONSTRUCT_HOUSE_14", "FIS_CONSTRUCT_HOUSE_1", "FIS_CONSTRUCT_HOUSE_19",
     "FIS_CONSTRUCT_HOUSE_17", "FIS_CONSTRUCT_HOUSE_9", "FIS_CONSTRUCT_HOUSE_10", "FIS_CONSTRUCT_HOUSE_15",
     "FIS_CONSTRUCT_HOUSE_16",
     {"FIS_CONSTRUCT_HOUSE_2", "FIS_CONSTRUCT_HOUSE_7", "FIS_CONSTRUCT_HOUSE_7", "FIS_CONSTRUCT_HOUSE_7",
      "FIS_CONSTRUCT_HOUSE_4", "FIS_CONSTRUCT_HOUSE_5", "FIS_CONSTRUCT_HOUSE_6", "FIS_CONSTRUCT_HOUSE_7"},
     "Worker_CantConstructHouse", "Worker_CantConstructHouse_Locked"},
    {12, MODELS(kBuildings), 449, 94, -6, true, true, true, kRuleStoneMasonGate,
     kRowsPrice, "FIS_CONSTRUCT_BUILDING_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_BUILDING_1",
     "FIS_CONSTRUCT_BUILDING_16", "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9",
     "FIS_CONSTRUCT_BUILDING_10", nullptr, "FIS_CONSTRUCT_BUILDING_14",
     {}, "Worker_CantConstructBuilding", "Worker_CantConstructBuilding_Locked"},
    {38, MODELS(kFarms), 542, 95, -4, true, true, false, kRuleNone, kRowsRentPrice,
     "FIS_CONSTRUCT_FARM_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_FARM_1", "FIS_CONSTRUCT_FARM_17",
     "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9", "FIS_CONSTRUCT_FARM_10", "FIS_CONSTRUCT_FARM_15",
     "FIS_CONSTRUCT_FARM_16", {}, "Worker_CantConstructFarm", "Worker_CantConstructFarm_Locked"},
    {21, MODELS(kParks), 459, 89, 0, true, true, true, kRuleUniquePark, kRowsPrice,
     "FIS_CONSTRUCT_PARK_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_PARK_1", "FIS_CONSTRUCT_PARK_16",
     "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9", "FIS_CONSTRUCT_PARK_10", nullptr,
     "FIS_CONSTRUCT_PARK_14", {}, "Worker_CantConstructPark", "Worker_CantConstructPark_Locked"},
    {32, MODELS(kServices), 0, 83, -4, true, true, false, kRuleMarketTrack,
     kRowsPrice, "FIS_CONSTRUCT_SERVICE_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_SERVICE_1",
     "FIS_CONSTRUCT_SERVICE_16", "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9",
     "FIS_CONSTRUCT_SERVICE_10", nullptr, "FIS_CONSTRUCT_SERVICE_14", {}, "Worker_CantConstructService",
     "Worker_CantConstructService_Locked"},
    {22, MODELS(kShops), 469, 84, 0, false, true, true, kRuleNone, kRowsPrice,
     "FIS_CONSTRUCT_SHOP_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_SHOP_1", "FIS_CONSTRUCT_SHOP_16",
     "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9", "FIS_CONSTRUCT_SHOP_10", nullptr,
     "FIS_CONSTRUCT_SHOP_14", {}, "Worker_CantConstructShop", nullptr},
    {33, MODELS(kHotels), 447, 95, -4, false, true, false, kRuleHotel,
     kRowsRentPrice, "FIS_CONSTRUCT_HOTEL_11", "FIS_CONSTRUCT_BUILDING_13", "FIS_CONSTRUCT_HOTEL_1",
     "FIS_CONSTRUCT_HOTEL_17", "FIS_CONSTRUCT_BUILDING_15", "FIS_CONSTRUCT_BUILDING_9", "FIS_CONSTRUCT_HOTEL_10",
     "FIS_CONSTRUCT_HOTEL_15", "FIS_CONSTRUCT_HOTEL_16", {}, "Worker_CantConstructHotel", nullptr},
};
#undef MODELS

// The bodies of every member but the house menu.
const char* const kBuildingBodies[8] = {"FIS_CONSTRUCT_BUILDING_2", "FIS_CONSTRUCT_BUILDING_8",
                                        "FIS_CONSTRUCT_BUILDING_18", "FIS_CONSTRUCT_BUILDING_17",
                                        "FIS_CONSTRUCT_BUILDING_5", "FIS_CONSTRUCT_BUILDING_6",
                                        "FIS_CONSTRUCT_BUILDING_7", "FIS_CONSTRUCT_BUILDING_8"};

// Both house pages remove this whole list, so it has to name each button that either page can
// make, including those the other page left behind.
const int kHouseMenuButtons[] = {3061, 3062, 3063, 3064, 3065, 3066, kCmdMoreHouses, kCmdBack};

// The menus here need both a selected lot and a selected house; with either missing the callers
// give up.
CPlot* LotWithHouse() {
  CPlot* pLot = GetSelectedLot();
  return pLot && CBarMenu::GetSelectedHouse() ? pLot : nullptr;
}

// The Stone Mason waits for level 12 of the career and level 1 of the endless track.
bool StoneMasonAllowed() {
  const CPlayedLevel l = GetPlayedLevel();
  if (l.nTrack == 2) return l.nLevel >= 12;
  if (l.nTrack == 5) return l.nLevel >= 1;
  return true;
}

// An unknown model gives an empty string instead of null, because the result goes straight into
// format calls.
const char* ModelName(int nModel) {
  const char* psz = GetModelNameById(nModel);
  return psz ? psz : "";
}

// Starts the job; on success the bar shows the job at once. The caller returns straight after,
// since the switch retires this menu.
bool StartConstruction(CPlot& lot, int nModel) {
  if (!lot.StartConstruct(nModel)) return false;
  g_BottomBar.OpenMenu(kMenuJobInProgress, false);
  return true;
}

bool DrawFormattedTitle(CBarMenu& menu, const char* pszKey, int nModel) {
  char szName[64], szTitle[128];
  CopyTitleName(szName, sizeof szName, ModelName(nModel));
  FormatText(szTitle, pszKey, static_cast<const char*>(szName));
  return menu.DrawTitle(szTitle);
}

}  // namespace

// The result points into a constant table, so a menu can keep it for its whole life. Menu 11 has
// no entry and gives null.
const CConstructMenuDef* CBarMenuConstruct::FindDef(int nId) {
  for (const CConstructMenuDef& d : kMenus)
    if (d.nId == nId) return &d;
  return nullptr;
}

// A model that is not shown is not found either. Outside track 7 command 4107 therefore gives
// null, and OnCommand reports it as not handled.
const CConstructModel* CBarMenuConstruct::FindModel(int nCommand) const {
  for (size_t i = 0; i < m_Def.nModels; ++i)
    if (m_Def.pModels[i].nCommand == nCommand && IsShown(m_Def.pModels[i])) return &m_Def.pModels[i];
  return nullptr;
}

// Counts running construction jobs as well as finished parks, so a second one cannot be ordered
// while the first is still being built.
bool CBarMenuConstruct::IsParkTaken(int nModel) {
  return g_PlotMgr.CountPlayerModel(nModel) > 0 || g_PlotMgr.CountByJobAndArg(kJobConstruct, nModel) > 0;
}

// Only the marketplace under the market rule is ever left out, and it is shown on track 7 alone.
bool CBarMenuConstruct::IsShown(const CConstructModel& m) const {
  return m_Def.eRule != kRuleMarketTrack || m.nModel != kModelMarketplace || GetPlayedLevel().nTrack == 7;
}

size_t CBarMenuConstruct::CountShown() const {
  size_t n = 0;
  for (size_t i = 0; i < m_Def.nModels; ++i) n += IsShown(m_Def.pModels[i]);
  return n;
}

// The first matching reason wins, so a locked model that also lacks workers is explained as
// locked. The last text is for a refusal that none of the flags accounts for. A menu whose first
// body is null uses the shared list for all eight.
const char* CBarMenuConstruct::GetBodyKey(const CConstructMenuDef& def, bool bCan, bool bLocked, bool bNoHotels,
                                          bool bTaken, bool bShortWorkers, bool bShortMaterials) {
  const char* const* apsz = def.apszBodies[0] ? def.apszBodies : kBuildingBodies;
  if (bCan) return apsz[0];
  if (bLocked) return apsz[1];
  if (bNoHotels) return apsz[2];
  if (bTaken) return apsz[3];
  if (bShortWorkers && bShortMaterials) return apsz[4];
  if (bShortWorkers) return apsz[5];
  if (bShortMaterials) return apsz[6];
  return apsz[7];
}

// Picks the line by the number of houses counted so far: 2 gives the line ending in 04, while
// none, or more than three, gives 02. If a hotel is already allowed, the click was refused for
// some other reason and the general line is used.
const char* CBarMenuConstruct::GetHotelRefusal() {
  if (g_PlayerRes.CanBuildHotel()) return "Worker_CantConstructHotel";
  switch (g_PlayerRes.CountUpgraded(kCategoryHouse, 0)) {
    case 1:
      return "Worker_CantConstructHotel03";
    case 2:
      return "Worker_CantConstructHotel04";
    case 3:
      return "Worker_CantConstructHotel05";
    default:
      return "Worker_CantConstructHotel02";
  }
}

bool CBarMenuConstruct::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = LotWithHouse();
  if (!pLot || !GetPlayPage()) return false;
  const int nShown = static_cast<int>(CountShown());
  // Without a fixed start the row is centred on 625 with 83 pixels for each button, but never
  // begins left of 380. Five buttons start at 625 - 207 = 418; six would start at 376 and are
  // moved to 380.
  int x = m_Def.nFirstX ? m_Def.nFirstX : std::max(380, 625 - (83 * nShown) / 2);
  for (size_t i = 0; i < m_Def.nModels; ++i) {
    const CConstructModel& m = m_Def.pModels[i];
    // Skipping comes before x is advanced, so a model left out leaves no gap.
    if (!IsShown(m)) continue;
    char szSet[64];
    std::snprintf(szSet, sizeof szSet, "GAME_BAR_BUTTONS_%s", m.pszButton);
    bool bDisabled = !pLot->CanConstruct(m.nModel);
    // A locked model is disabled even if the lot could take it, and its picture key gets a suffix:
    // GAME_BAR_BUTTONS_QUARRY becomes GAME_BAR_BUTTONS_QUARRY_LOCKED.
    if (m_Def.bLocking && !IsModelUnlockedNow(m.nModel)) {
      std::snprintf(szSet + std::strlen(szSet), sizeof szSet - std::strlen(szSet), "_LOCKED");
      bDisabled = true;
    }
    // The special rules can only disable a button further; they never enable one that the lot or
    // the lock has refused.
    if (m_Def.eRule == kRuleStoneMasonGate && m.nModel == kModelStoneMason && !StoneMasonAllowed()) bDisabled = true;
    if (m_Def.eRule == kRuleUniquePark && IsParkTaken(m.nModel)) bDisabled = true;
    if (!AddButton(m.nCommand, x, kMenuButtonY, szSet, bDisabled, false, 5)) return false;
    x += m_Def.nStepX;
  }
  // Here x is already one step past the last model, and nBackShift corrects it for the back
  // button. A menu that leaves the button out on the tutorial level still counts as complete.
  if (m_Def.bBackOnTutorial || !IsTutorialLevelNow())
    return AddButton(kCmdBack, x + m_Def.nBackShift, kMenuButtonY, "GAME_BAR_BUTTONS_BACK", false, false, 5);
  return true;
}

void CBarMenuConstruct::DestroyButtons() {
  // The house menu has a button that its model table does not list, so it goes by the fixed list
  // of both pages.
  if (m_Def.nId == 10) {
    RemoveMenuButtons(kHouseMenuButtons);
    return;
  }
  // Goes through the whole table without asking IsShown, so a button made while its model was
  // shown is removed even if the model is hidden by now.
  for (size_t i = 0; i < m_Def.nModels; ++i) RemoveMenuButtons(&m_Def.pModels[i].nCommand, 1);
  RemoveMenuButtons(&kCmdBack, 1);
}

bool CBarMenuConstruct::OnCommand(int nCommand) {
  CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  if (const CConstructModel* m = FindModel(nCommand)) {
    // The marks around the lot come from hovering in this menu and would otherwise stay after it
    // is left.
    g_RadiusSelection.Clear();
    StartConstruction(*pLot, m->nModel);
    return true;
  }
  if (nCommand == kCmdBack) {
    g_RadiusSelection.Clear();
    // The switch is posted, so unlike a started construction it does not retire this menu while
    // the command is still being handled.
    g_BottomBar.OpenMenu(kMenuPlot, true);
    return true;
  }
  if (nCommand == kCmdMoreHouses && m_Def.nId == 10) {
    g_BottomBar.OpenMenu(11, true);
    return true;
  }
  return false;
}

// Redraws first, since the page depends on the hovered button. Moving to the back button, or to a
// model without an effect on its neighbours, clears the marks of the model hovered before.
bool CBarMenuConstruct::OnHover(int nButton) {
  Draw();
  if (!m_Def.bRadiusHover) return true;
  const CConstructModel* m = FindModel(nButton);
  CPlot* pLot = GetSelectedLot();
  if (m && pLot && GetNeighbourEffect(m->nModel) != 0) {
    g_RadiusSelection.SelectAround(pLot, 2);
    g_RadiusSelection.m_nModel = m->nModel;
  } else {
    g_RadiusSelection.Clear();
  }
  return true;
}

bool CBarMenuConstruct::OnClickRefused(int nButton) {
  CBarEnv* pEnv = GetBarEnv();
  // While the tutorial is active on its level, a refused click is swallowed without a spoken line.
  if (pEnv->IsTutorialLevel() && pEnv->IsTutorialActive()) return true;
  const CConstructModel* m = FindModel(nButton);
  switch (m_Def.eRule) {
    case kRuleHotel:
      if (!LotWithHouse()) return false;
      return RefusePress(m ? GetHotelRefusal() : nullptr);
    case kRuleUniquePark: {
      // The difference brings the model back when the button has no table entry: 3511 - 3478 = 33.
      const int nModel = m ? m->nModel : nButton - 3478;
      if (!IsParkTaken(nModel)) break;
      RefusePress("Worker_CantConstructParkUnique");
      // The arrow points at a park of this model that the player owns and that is in the normal
      // state. If none is found, as can happen while it is being built, only the line is spoken.
      if (const CPlot* pThere = g_PlotMgr.PickRandomByStateOwnerModel(kPlotNormal, kOwnerPlayer, nModel))
        pEnv->ShowTipArrow(pThere->m_nX, pThere->m_nY - 24, 2, 1, 500);
      return true;
    }
    default:
      // The farm menu also needs a lot with a house before it answers; the other menus that get
      // here do not check.
      if (m_Def.nId == 38 && !LotWithHouse()) return false;
      break;
  }
  // A menu without a locked text gives its general refusal for any button, even one that stands
  // for no model.
  if (!m_Def.pszRefuseLocked) return RefusePress(m_Def.pszRefuse);
  // The value -1 marks a button without a model, which is then taken as handled in silence.
  const int nModel = m ? m->nModel : (m_Def.eRule == kRuleUniquePark ? nButton - 3478 : -1);
  if (nModel < 0) return true;
  return RefusePress(IsModelUnlockedNow(nModel) ? m_Def.pszRefuse : m_Def.pszRefuseLocked);
}

// Serves the hovered model of each table menu. The picture and title are drawn before the cost is
// asked for, so they are already there when a failing cost ends the page.
bool CBarMenuConstruct::DrawModelPage(const CPlot& lot, const CConstructModel& m) {
  DrawModelPicture(*this, m.nModel);
  DrawFormattedTitle(*this, m_Def.pszModelTitle, m.nModel);
  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  if (!lot.GetConstructCost(m.nModel, &nWorkers, &nMaterials, &nSeconds)) return false;
  const bool bTaken = m_Def.eRule == kRuleUniquePark && IsParkTaken(m.nModel);
  // A taken park has to count as not possible here, because GetBodyKey tests this flag first and
  // would otherwise invite the player to build.
  const bool bCan = lot.CanConstruct(m.nModel) && !bTaken;
  const bool bShortWorkers = g_PlayerRes.GetFreeWorkers() < nWorkers;
  const bool bShortMaterials = g_PlayerRes.m_nMaterials < nMaterials;
  const bool bLocked = m_Def.bLocking && !IsModelUnlockedNow(m.nModel);
  const bool bNoHotels = m_Def.eRule == kRuleHotel && !g_PlayerRes.CanBuildHotel();
  int nRow = 1;
  // The counter moves the later rows down when there is a rent row. With rent, price, workers and
  // materials take rows 2 to 4; without it they take rows 1 to 3.
  if (m_Def.eRows == kRowsRentPrice) DrawRowAmountKey(nRow++, m_Def.pszRentRow, GetModelRent(lot.m_nIndex, m.nModel, 0));
  DrawRowAmountKey(nRow++, m_Def.pszPriceRow, GetBuildPrice(lot.m_nIndex, m.nModel));
  DrawRowWorkers(nRow++, nWorkers, !bShortWorkers);
  DrawRowMaterials(nRow++, nMaterials, !bShortMaterials);
  // Row 4 is free because the park menu has no rent row. The hotel menu has one and fills four
  // rows, so its house requirement goes to row 5.
  if (bTaken) DrawRowUnique(4, m.nModel);
  // The requirement is no longer listed once the player's hotel flag is set.
  if (m_Def.eRule == kRuleHotel && !(g_PlayerRes.m_dwFlags & CPlayerRes::kFlagHotelBuilt))
    DrawRowHouses(5, 4, g_PlayerRes.CanBuildHotel());
  char szBody[256];
  FormatText(szBody, GetBodyKey(m_Def, bCan, bLocked, bNoHotels, bTaken, bShortWorkers, bShortMaterials),
             ModelName(m.nModel));
  return DrawBodyStored(szBody);
}

bool CBarMenuConstruct::DrawContent() {
  CBarMenu::DrawContent();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  const int nHovered = GetHovered();
  // A hovered model takes over the whole page; what follows is for the remaining buttons and for
  // no hover at all.
  if (const CConstructModel* m = FindModel(nHovered)) return DrawModelPage(*pLot, *m);
  char sz[256];
  if (nHovered == kCmdMoreHouses && m_Def.nId == 10) {
    DrawModelPicture(*this, 0);
    DrawTitleKey("FIS_CONSTRUCT_HOUSE_18");
    char szMoney[256];
    // A missing model 0 is shown with a price of zero instead of being read through null.
    FormatMoney(szMoney, GetHouseModel(0) ? GetHouseModel(0)->m_nPrice : 0);
    // Cuts the amount to 63 characters before it is put into the text built in sz.
    szMoney[63] = 0;
    FormatText(sz, "FIS_CONSTRUCT_HOUSE_12", static_cast<const char*>(szMoney));
    DrawDescription(sz, false);
    GetText("FIS_CONSTRUCT_HOUSE_8", sz, sizeof sz, "");
    return DrawBody(sz);
  }
  // The back description and the summary share one layout and both show the value of the house on
  // the lot; only the texts differ.
  const bool bBack = nHovered == kCmdBack;
  DrawModelPicture(*this, 0);
  if (bBack) {
    DrawTitleKey(m_Def.pszBackTitle);
  } else {
    FormatText(sz, m_Def.pszSummaryTitle);
    DrawTitle(sz);
  }
  DrawRowAmountKey(1, bBack ? m_Def.pszBackRow : m_Def.pszSummaryRow, pLot->m_House.GetValue(0));
  FormatText(sz, bBack ? m_Def.pszBackBody : m_Def.pszSummaryBody);
  return DrawBodyStored(sz);
}

// --- the second house page ---

bool CBarMenuConstructHouseMore::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = LotWithHouse();
  CFenGuiMgr* pPage = GetPlayPage();
  if (!pLot || !pPage) return false;
  // The button ids are the house commands for models 5 and 6, so each must stay paired with the
  // model its CanConstruct call asks about.
  const CMenuButton models[] = {{3065, 428, "GAME_BAR_BUTTONS_VICTORIAN", !pLot->CanConstruct(5)},
                                {3066, 498, "GAME_BAR_BUTTONS_PALACE", !pLot->CanConstruct(6)}};
  if (!AddMenuButtons(*this, models, std::size(models), 0)) return false;
  CFenGuiElement* pBack = GetBarEnv()->MakeButton(kCmdBack, 568, kMenuButtonY, 10, "GAME_BAR_BUTTONS_BACK", 128);
  if (!pBack) return false;
  // The page takes the button over only if adding succeeds. After a failure it still belongs to
  // this method and has to be deleted here.
  if (!pPage->AddElement(pBack, true)) {
    delete pBack;
    return false;
  }
  return true;
}

void CBarMenuConstructHouseMore::DestroyButtons() { RemoveMenuButtons(kHouseMenuButtons); }

bool CBarMenuConstructHouseMore::OnCommand(int nCommand) {
  CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  if (nCommand == 3065 || nCommand == 3066) {
    // The command gives the model by subtraction: 3065 is model 5 and 3066 is model 6.
    StartConstruction(*pLot, nCommand - 3060);
    return true;
  }
  if (nCommand == kCmdBack) {
    // Back leads to the plot menu, not to the first house page.
    g_BottomBar.OpenMenu(kMenuPlot, true);
    return true;
  }
  return false;
}

bool CBarMenuConstructHouseMore::DrawContent() {
  DrawTabPicture();
  CPlot* pLot = LotWithHouse();
  if (!pLot) return false;
  const int nHovered = GetHovered();
  char szMoney[256], szRent[256], sz[512];
  if (nHovered == 3065 || nHovered == 3066) {
    const int nModel = nHovered - 3060;
    char szName[64];
    CopyTitleName(szName, sizeof szName, ModelName(nModel));
    std::snprintf(sz, sizeof sz, "CONSTRUCT HOUSE: %s", szName);
    DrawModelPicture(*this, nModel);
    DrawTitle(sz);
    const CHouseModel* pModel = GetHouseModel(nModel);
    // Price and rent come straight from the model, without the plot's index that the table menus
    // pass for theirs.
    FormatMoney(szMoney, pModel ? pModel->m_nPrice : 0);
    FormatMoney(szRent, pModel ? pModel->m_nRent : 0);
    // Each amount is limited to 63 characters, so the two with their labels fit easily into sz.
    std::snprintf(sz, sizeof sz, "Value: %.63s\nRent: %.63s", szMoney, szRent);
    DrawDescription(sz, false);
    int nWorkers = 0, nMaterials = 0, nSeconds = 0;
    if (!pLot->GetConstructCost(nModel, &nWorkers, &nMaterials, &nSeconds)) return false;
    const bool bCan = pLot->CanConstruct(nModel);
    const bool bShortWorkers = g_PlayerRes.GetFreeWorkers() < nWorkers;
    const bool bShortMaterials = g_PlayerRes.m_nMaterials < nMaterials;
    // All five texts take the same arguments in the same order, because one call below fills
    // whichever is chosen. A changed or added text must keep the name, the worker count with its
    // mark and the materials with theirs.
    const char* pszFormat =
        bCan ? "Click to start construction of the %s.\n\nREQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s"
        : bShortWorkers && bShortMaterials
            ? "You can't construct the %s because you don't have enough resources.\n\nREQUIREMENTS\nWorkers: "
              "%i%s\nMaterials: %s%s"
        : bShortWorkers ? "You can't construct the %s because you don't have enough available workers.\n\n"
                          "REQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s"
        : bShortMaterials
            ? "You can't construct the %s because you don't have enough materials.\n\nREQUIREMENTS\nWorkers: "
              "%i%s\nMaterials: %s%s"
            : "You can't construct the %s at this time.\n\nREQUIREMENTS\nWorkers: %i%s\nMaterials: %s%s";
    char szMaterials[256];
    FormatThousands(szMaterials, nMaterials, nullptr);
    // The mark shows which need is not met: 4 workers needed with 3 free reads "Workers: 4 (!)".
    std::snprintf(sz, sizeof sz, pszFormat, ModelName(nModel), nWorkers, bShortWorkers ? " (!)" : "", szMaterials,
                  bShortMaterials ? " (!)" : "");
    return DrawBody(sz);
  }
  const bool bBack = nHovered == kCmdBack;
  // Model 0 stands for the lot as it is now, for the back button as well as when no model is
  // hovered.
  DrawModelPicture(*this, 0);
  if (bBack)
    DrawTitleKey("FIS_CONSTRUCT_HOUSE_20");
  else
    DrawTitle("CONSTRUCT HOUSE");
  FormatMoney(szMoney, GetHouseModel(0) ? GetHouseModel(0)->m_nPrice : 0);
  std::snprintf(sz, sizeof sz, "Value: %.63s", szMoney);
  DrawDescription(sz, false);
  return DrawBody(bBack ? "Click to go back to the previous menu."
                        : "Select a house to construct on this lot by clicking a button on the right.");
}

const char* CBarMenuConstruct::GetName() const { return GetBarMenuName(m_Def.nId); }
const char* CBarMenuConstructHouseMore::GetName() const { return GetBarMenuName(11); }

// The caller owns the menu returned. Menu 11 is tested first because the table does not hold it,
// and an id that belongs to neither gives null.
CBarMenu* MakeConstructMenu(int nId) {
  if (nId == 11) return new CBarMenuConstructHouseMore;
  if (const CConstructMenuDef* p = CBarMenuConstruct::FindDef(nId)) return new CBarMenuConstruct(*p);
  return nullptr;
}
