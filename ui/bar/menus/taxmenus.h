// The menus of a lot whose state asks for money: taxes due (menu 19) and the response services of
// a flood, a medical emergency or an outage (menu 30).
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CBarMenuTax : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_TAX"; }
  bool OnCommand(int nCommand) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};

class CBarMenuRespond : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_RESPOND"; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};
