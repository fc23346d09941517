// What the menus of a built lot share: the selected lot and its house, the plate's background,
// title and picture, the row of buttons, the worker's refusals and the return to the lot's menu.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "game/text/gametext.h"
#include "ui/bar/barmenu.h"

class CPlot;

// The buttons of a house's and a farm's menu (the farm's are the same buttons where they share one).
enum : int {
  kLotCmdBuy = 3024,
  kLotCmdSell = 3025,
  kLotCmdUnlist = 3026,
  kLotCmdUpgrade = 3027,
  kLotCmdRepair = 3028,
  kLotCmdDemolish = 3029,
  kLotCmdInspect = 3030,
  kLotCmdPermit = 3031,
  kLotCmdBuyHigh = 3032,
  kLotCmdBuyLow = 3033,
  kLotCmdPaint = 3034,
  kLotCmdLandscape = 3035,
  kLotCmdRestore = 3036,
  kLotCmdHarvest = 3037,
};

class CLotMenu : public CBarMenu {
 public:
  // Starts the job or pays the permit a button of the lot's menu asks for; false for a button
  // that starts none of them.
  static bool StartLotJob(CPlot& lot, int nCommand);
  int GetTab() const override { return 6; }
  // Hovering redraws the whole plate for the button under the pointer.
  bool OnHover(int) override { return OnHoverRedraw(); }
  bool OnHoverRedraw() {
    Draw();
    return true;
  }

  // The selected lot when it has a house record; null otherwise.
  static CPlot* GetLot();
  static bool OnTutorialLevel();
  // The lot's own menu again, posted so it opens after the running command.
  static bool ShowLotMenu();
  static void RemoveButtons(std::initializer_list<int> ids);

  // The x of the first of n buttons of a centred row 84 apart, never left of 380.
  static int RowStart(int nButtons);
  static int Money();
  static int FreeWorkers();
  static int FreeFarmers();
  static int Materials();
  // The town's level number (999 and up past the last level) and the game's track and mode.
  static int Level();
  static int Track();

  // The tab picture and the plate's house frame.
  bool DrawHouseBackground();
  // Upper case under the English language setting.
  bool DrawTitleUpper(const char* pszText);
  bool DrawHousePicture(bool bIcons);
  // The background, the model's name as the title and its picture with the house icons.
  bool DrawModelHeader();
  template <class... A>
  bool DrawBodyKey(const char* pszKey, const A&... args) {
    char sz[256];
    FormatText(sz, pszKey, args...);
    return DrawBodyStored(sz);
  }
  // "name", "name (state)" and the rundown forms of the house and farm titles.
  static void MakeHouseTitle(const CPlot& lot, const char* pszRundownKey, bool bPlainIn27, char* psz,
                             size_t nSize);
};

template <class T>
CBarMenu* MakeLotMenu() {
  return new T;
}

// The lot state's display name; empty for states without one.
void GetLotStateName(int nState, char* psz, int nSize);
void MakeLower(char* psz);
