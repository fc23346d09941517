// The lot menu (9) of an empty lot: buy a town lot outright or with an 85 % or 70 % offer; sell,
// unlist or build on the player's own lot through the construction menus.
#pragma once

#include "ui/bar/barmenu.h"

class CPlot;

class CBarMenuPlot : public CBarMenu {
 public:
  const char* GetName() const override;
  int GetTab() const override { return 6; }
  bool OnCommand(int nCommand) override;
  bool OnHover(int) override {
    Draw();
    return true;
  }
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  // The body's text key for the hovered id on a lot of the owner and market state.
  static const char* GetBodyKey(int nHovered, bool bPlayers, bool bOnMarket);
  // The worker's topic for a refused press (null: nothing said).
  static const char* GetRefusalTopic(int nButton, bool bPlayers, bool bOnMarket);
};
