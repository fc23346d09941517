/*
 * Gives the menus of built lots their common ground: access to the selected lot, the player's
 * resources and the level, the drawing of the plate, and the start of jobs. Nothing is cached
 * here; each call reads the current selection and the game's globals, so an answer may change
 * between two calls. Drawing goes from the background to the title and then the picture, and the
 * button commands that start work on the lot end in StartLotJob.
 */
#include "ui/bar/menus/lotmenu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "game/core/gameglobals.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"
#include "ui/bar/menus/menukit.h"

namespace {

// Lookup goes by the state number; the default is the text handed to GetText along with the key.
// Numbers may have gaps, and two states may share a key, as 27 and 28 do.
struct StateName {
  int nState;
  const char* pszKey;
  const char* pszDefault;
};

// Only these states have a name the titles show.
constexpr StateName kStateNames[] = {
    {0, "FIS_STATENAME_NORMAL", "Normal"},
    {1, "FIS_STATENAME_DAMAGED", "Damaged"},
    {2, "FIS_STATENAME_REPAIRING", "Repairing"},
    {3, "FIS_STATENAME_FORSALE", "For sale"},
    {4, "FIS_STATENAME_UPGRADING", "Upgrading"},
    {5, "FIS_STATENAME_DEMOLISHING", "Demolishing"},
    {6, "FIS_STATENAME_CONSTRUCTING", "Constructing"},
    {7, "FIS_STATENAME_OFFERTOBUY", "Offer to buy"},
    {20, "FIS_STATENAME_SMOKING", "Flooded"},
    {22, "FIS_STATENAME_EMERGENCY", "Medical emergency"},
    {24, "FIS_STATENAME_ROWDY", "Outage"},
    {27, "FIS_STATENAME_HARVESTING", "Harvesting"},
    {28, "FIS_STATENAME_HARVESTING", "Harvesting"},
};

}  // namespace

// Changes the string in place and accepts null. The cast to unsigned char is needed because
// tolower is undefined for negative char values.
void MakeLower(char* psz) {
  for (; psz && *psz; ++psz) *psz = static_cast<char>(std::tolower(static_cast<unsigned char>(*psz)));
}

void GetLotStateName(int nState, char* psz, int nSize) {
  for (const StateName& s : kStateNames)
    if (s.nState == nState) {
      GetText(s.pszKey, psz, nSize, s.pszDefault);
      return;
    }
  if (psz && nSize > 0) *psz = 0;
}

// Menus can use the lot's m_House after this one null check, as a lot without a house also gives
// null.
CPlot* CLotMenu::GetLot() { return GetSelectedHouse() ? GetSelectedLot() : nullptr; }

bool CLotMenu::OnTutorialLevel() { return IsTutorialLevelNow(); }

bool CLotMenu::ShowLotMenu() {
  CPlot* pLot = GetLot();
  return pLot && g_PlotMgr.ShowPlotMenu(pLot, true);
}

// An initializer_list is stored as a contiguous array, so begin() serves as the plain id pointer
// the helper expects.
void CLotMenu::RemoveButtons(std::initializer_list<int> ids) { RemoveMenuButtons(ids.begin(), ids.size()); }

// One button starts at 615, and each further one moves the start left by 42: three give 615 + (84
// - 252) / 2 = 531. Seven would give 363 and are held at 380, so such a row is no longer centred.
int CLotMenu::RowStart(int nButtons) { return std::max(380, 615 + (84 - 84 * nButtons) / 2); }

int CLotMenu::Money() { return g_PlayerRes.m_nMoney; }
int CLotMenu::FreeWorkers() { return g_PlayerRes.GetFreeWorkers(); }
int CLotMenu::FreeFarmers() { return g_PlayerRes.GetFreeFarmers(); }
int CLotMenu::Materials() { return g_PlayerRes.m_nMaterials; }
int CLotMenu::Level() { return g_PlotMgr.GetLevel().nLevel; }
int CLotMenu::Track() { return g_nCurrentTrack; }

bool CLotMenu::DrawHouseBackground() {
  DrawTabPicture();
  DrawImage("GAME_BAR_MENUS_HOUSE", 3, 589, 61);
  return true;
}

// The local buffer cuts the title at 127 characters.
bool CLotMenu::DrawTitleUpper(const char* pszText) {
  char sz[128];
  CopyTitleName(sz, sizeof sz, pszText);
  return DrawTitle(sz);
}

bool CLotMenu::DrawHousePicture(bool bIcons) {
  const CHouse* pHouse = GetSelectedHouse();
  char szSet[128];
  int nFrame = 0;
  // Fails before anything is drawn, so neither plate nor icons appear without an image name.
  if (!pHouse || !pHouse->GetBarImageName(szSet, sizeof szSet, &nFrame)) return false;
  DrawPlate(szSet, nFrame);
  if (bIcons) DrawHouseIcons();
  return true;
}

bool CLotMenu::DrawModelHeader() {
  const CHouse* pHouse = GetSelectedHouse();
  if (!pHouse) return false;
  // The background must come first, as the title and picture are painted over it. A missing
  // picture does not make the header fail.
  DrawHouseBackground();
  DrawTitleUpper(pHouse->GetModelName());
  DrawHousePicture(true);
  return true;
}

// The order of the tests decides the form. The rundown state gives "rundown name" with no state,
// and a normal lot gives the bare name even if its house carries the rundown flag. In other states
// the flag adds the prefix: a flagged house in state 2 reads "rundown name (Repairing)".
// bPlainIn27 lets the caller drop the suffix when a harvest is ready.
void CLotMenu::MakeHouseTitle(const CPlot& lot, const char* pszRundownKey, bool bPlainIn27, char* psz,
                              size_t nSize) {
  char szName[64], szRundown[64], szState[64];
  std::snprintf(szName, sizeof szName, "%s", lot.m_House.GetModelName());
  GetText(pszRundownKey, szRundown, sizeof szRundown, "");
  GetLotStateName(lot.m_nState, szState, sizeof szState);
  if (lot.m_nState == kPlotRundown)
    std::snprintf(psz, nSize, "%s %s", szRundown, szName);
  else if (lot.m_nState == kPlotNormal || (bPlainIn27 && lot.m_nState == kPlotHarvestReady))
    std::snprintf(psz, nSize, "%s", szName);
  else if (lot.m_House.m_bRundown)
    std::snprintf(psz, nSize, "%s %s (%s)", szRundown, szName, szState);
  else
    std::snprintf(psz, nSize, "%s (%s)", szName, szState);
}

// True means only that the command belongs here, not that the job could start. Buying, selling,
// upgrading and painting fall to the default, so the caller must handle them itself.
bool CLotMenu::StartLotJob(CPlot& lot, int nCommand) {
  switch (nCommand) {
    case kLotCmdRepair: lot.StartRepair(); return true;
    case kLotCmdDemolish: lot.StartDemolish(); return true;
    case kLotCmdInspect: lot.StartInspect(); return true;
    case kLotCmdPermit: lot.BuyPermit(); return true;
    case kLotCmdLandscape: lot.StartLandscape(); return true;
    case kLotCmdRestore: lot.StartRestore(); return true;
    case kLotCmdHarvest: lot.StartHarvest(); return true;
    default: return false;
  }
}
