// The answer to a buyer's offer for one of the player's lots (menu 18) and the amount picker for
// an offer on a house (menu 17).
#pragma once

#include "ui/bar/menus/lotmenu.h"

class CSpriteNum;

class CBarMenuOffer : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_OFFER"; }
  bool OnCommand(int nCommand) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};

class CBarMenuBuyHouse : public CLotMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_BUYHOUSE"; }
  bool Open(int nId) override;
  void Reset() override;
  bool OnHover(int nButton) override { return CBarMenu::OnHover(nButton); }
  bool OnCommand(int nCommand) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  // One press's change of the amount for a house of that value.
  static int GetOfferStep(int nValue);
  // The amount after a press; unchanged when it would leave 1000..min(9000000, money).
  static int StepOffer(int nAmount, int nStep, int nMoney, bool bIncrease);

 private:
  CSpriteNum* m_pNumber = nullptr;
  int32_t m_nOfferStep = 1000;
};
