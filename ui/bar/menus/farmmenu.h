// The menu of a farm lot (menu 39): restore, upgrade, landscape, harvest and demolish.
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CBarMenuFarm : public CLotMenu {
 public:
  // The farm's menu shares the house menu's name.
  const char* GetName() const override { return "GAME_BAR_MENUS_HOUSE"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  static bool HarvestGateOpen();
};
