/*
 * Lets the player pick one of eight colours for the selected lot's house. A colour travels as its
 * button id, 3410 plus the colour number, and ColourOf turns it back for both presses and
 * hovering. The button of the current colour is made disabled, and a refused press gets its reason
 * from the worker. DrawContent shows income and value first, then text that depends on the hovered
 * button.
 */
#include "ui/bar/menus/paintmenu.h"

#include <cstdio>

#include "game/town/plotmgr.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/menukit.h"

namespace {

constexpr int kCmdColour = 3410;  // + colour 1..8
constexpr int kCmdBack = 3354;

const char* const kColourButtons[8] = {
    "GAME_BAR_BUTTONS_PAINTCOLORS_COLORBROWN", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORLIGHTBLUE",
    "GAME_BAR_BUTTONS_PAINTCOLORS_COLORPINK",  "GAME_BAR_BUTTONS_PAINTCOLORS_COLORORANGE",
    "GAME_BAR_BUTTONS_PAINTCOLORS_COLORRED",   "GAME_BAR_BUTTONS_PAINTCOLORS_COLORYELLOW",
    "GAME_BAR_BUTTONS_PAINTCOLORS_COLORGREEN", "GAME_BAR_BUTTONS_PAINTCOLORS_COLORBLUE",
};

// 3413 gives colour 3; ids outside 3411 to 3418 give 0, which is free to mean no colour because
// the numbering starts at 1.
int ColourOf(int nCommand) {
  return nCommand > kCmdColour && nCommand <= kCmdColour + 8 ? nCommand - kCmdColour : 0;
}

}  // namespace

bool CBarMenuPaint::OnCommand(int nCommand) {
  CPlot* pLot = GetLot();
  if (!pLot) return false;
  if (nCommand == kCmdBack) return g_BottomBar.OpenMenu(13, true);
  const int nColour = ColourOf(nCommand);
  if (nColour == 0) return false;
  pLot->StartPaint(nColour);
  g_PlotMgr.ShowPlotMenu(pLot, true);
  return true;
}

bool CBarMenuPaint::OnClickRefused(int) {
  if (!GetLot()) return false;
  RefusePress("Worker_AlreadyPaintedThatColor");
  return true;
}

bool CBarMenuPaint::CreateButtons() {
  DestroyButtons();
  CPlot* pLot = GetLot();
  if (!pLot || !GetPlayPage()) return false;
  // Colour 8 lands at x 345 + 70 * 7 = 835, left of the back button at 905.
  for (int c = 1; c <= 8; ++c)
    if (!AddButton(kCmdColour + c, 345 + 70 * (c - 1), 694, kColourButtons[c - 1], pLot->m_House.m_nPaint == c,
                   false, 5))
      return false;
  return AddButton(kCmdBack, 905, 694, "GAME_BAR_BUTTONS_BACK", false, false, 5);
}

void CBarMenuPaint::DestroyButtons() {
  // Has to list the same ids CreateButtons makes, or a button would outlive the menu.
  RemoveButtons({3411, 3412, 3413, 3414, 3415, 3416, 3417, 3418, kCmdBack});
}

bool CBarMenuPaint::DrawContent() {
  CPlot* pLot = GetLot();
  if (!pLot || !DrawModelHeader()) return false;
  const CHouse& house = pLot->m_House;
  // The figures are those of a painted house: one without paint is priced with 5 passed to GetRent
  // and GetValue, one already painted with 0.
  const int nAppeal = house.m_nPaint == 0 ? 5 : 0;
  DrawRowAmountKey(1, "FIS_GENERAL_PAINTED_INCOME", house.GetRent(nAppeal));
  DrawRowAmountKey(2, "FIS_GENERAL_PAINTED_VALUE", house.GetValue(nAppeal));
  const int nHovered = GetHovered();
  if (nHovered == kCmdBack) return DrawBodyKey("FIS_CONSTRUCT_HOUSE_9");
  const int nColour = ColourOf(nHovered);
  if (nColour == 0) return DrawBodyKey("FIS_PAINT_8");
  int nWorkers = 0, nMaterials = 0, nSeconds = 0;
  pLot->GetPaintCost(&nWorkers, &nMaterials, &nSeconds);
  // The job's needs show only on the player's house that carries damage.
  if (house.m_nOwner == kOwnerPlayer && house.m_nDamage != kDamageNone) {
    DrawRowWorkers(3, nWorkers, FreeWorkers() >= nWorkers);
    DrawRowMaterials(4, nMaterials, Materials() >= nMaterials);
  }
  char szColour[32];
  // Copied first because MakeLower changes the text in place.
  std::snprintf(szColour, sizeof szColour, "%s", GetColorName(nColour));
  MakeLower(szColour);
  return DrawBodyKey(nColour == house.m_nPaint ? "FIS_PAINT_6" : "FIS_PAINT_7", static_cast<const char*>(szColour));
}
