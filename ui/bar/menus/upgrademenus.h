// The choice of a building's next upgrade: three options of a rental house's next part (menu 42)
// and the five parts of a farm (menu 41).
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CBarMenuUpgradeHouse : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_UPGRADEHOUSE"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};

class CBarMenuUpgradeFarm : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_UPGRADEFARM"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};

// A farm part's option id: the farm models carry their kind's mark in their id.
int GetFarmPartOption(int nModel, int nPart);
// The rows and body of farm part 0..4.
bool DrawFarmPartRowsAndBody(CLotMenu& menu, const CPlot& lot, int nPart);
