// The colour choice for painting the player's house (menu 20).
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CBarMenuPaint : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_PAINT"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};
