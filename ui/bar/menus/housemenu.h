// The menu of a rental house lot (menu 13): buying the town's house, or for the player's own one
// selling, upgrading, repairing, inspecting, landscaping, restoring and demolishing.
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CBarMenuHouse : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_HOUSE"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  // The track and level gates of the inspection and landscaping buttons.
  static bool InspectionGateOpen();
  static bool LandscapingGateOpen();

  bool DrawHouseTitle(const CPlot& lot);
};

// The rows and body of an option of the house's next upgrade part; the upgrade menu's option
// description shows rent and the hotel value where the house menu shows rent and value.
bool DrawUpgradeRowsAndBody(CLotMenu& menu, const CPlot& lot, int nOption, bool bOptionMenu);
// The landscaping rows and body of a house or a farm.
bool DrawLandscapeDescription(CLotMenu& menu, const CPlot& lot);
