// The resource tabs' menus: the purchase menus of workers (2), materials (3) and farmers (35),
// where a press starts a timed purchase, and the meter menus (6, 40, 7, 36, 37) shown while one
// runs, which go back to their purchase menu when it ends.
#pragma once

#include "ui/bar/barmenu.h"

class CTimedJob;

enum EPurchaseKind { kPurchaseWorkers, kPurchaseMaterials, kPurchaseFarmers };

struct CPurchaseMenuDef {
  int nId;
  const char* pszName;
  int nTab;
  EPurchaseKind eKind;
  const char* pszTitleKey;
  int nFirstButton;
  int nFirstX;
  int nStepX;
  const char* pszButtonSet;  // filled with tier + 1
  int nHealButton;           // 0: none
  const char* pszHealSet;
  int nHireMeterMenu;
  int nHealMeterMenu;
  // Default page: the body, its discount sentence, the status when tier 0 can or cannot be
  // bought, the status with one or more sick people.
  const char* pszBodyKey;
  const char* pszDiscountKey;
  const char* pszCanKey;
  const char* pszCannotKey;
  const char* pszSickOneKey;
  const char* pszSickKey;
  // A tier's page: possible (one, several), not possible (one, several); the heal page the same.
  const char* apszHireKeys[4];
  const char* apszHealKeys[4];
  const char* pszRefuseTopic;
};

class CBarMenuPurchase : public CBarMenu {
 public:
  explicit CBarMenuPurchase(const CPurchaseMenuDef& def) : m_Def(def) {}
  const char* GetName() const override { return m_Def.pszName; }
  int GetTab() const override { return m_Def.nTab; }
  bool OnCommand(int nCommand) override;
  bool OnHover(int nButton) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  static const CPurchaseMenuDef* FindDef(int nId);

 private:
  int Tiers() const;
  int SickCount() const;
  bool HasDiscount() const;
  bool GetCost(int nTier, int* pCost, int* pAmount) const;
  bool CanBuy(int nTier) const;
  bool CanHeal() const;
  bool DrawDefaultPage();
  bool DrawTierPage(int nCost, int nAmount, bool bCan, const char* const* apszKeys);

  const CPurchaseMenuDef& m_Def;
};

struct CMeterMenuDef {
  int nId;
  int nTab;
  int nGroup;
  const char* pszMeterSet;
  int nPurchase;  // EMeterPurchase
  const char* pszLoop;
  const char* pszMeterName;
  const char* pszTitleKey;
  const char* pszPlate;
  const char* pszOneKey;  // null: the amount in thousands notation with the other key
  const char* pszKey;
  int nReturnMenu;
  bool bDispatch;  // runs the base's hover and click dispatch
};

class CBarMenuMeter : public CBarMenu {
 public:
  explicit CBarMenuMeter(const CMeterMenuDef& def) : m_Def(def) {}
  const char* GetName() const override;
  int GetTab() const override { return m_Def.nTab; }
  bool Update() override;
  bool OnOpened() override;
  bool OnClosing() override;
  bool CreateMeters() override;
  void DestroyMeters() override;
  bool DrawContent() override;
  bool DrawStatusCaption();

  static const CMeterMenuDef* FindDef(int nId);

 private:
  const CTimedJob& Purchase() const;

  const CMeterMenuDef& m_Def;
  bool m_bReturnPosted = false;
};

// The money menu (1): the income meter, the cycle's and the expected income, and the goal list.
class CBarMenuMoney : public CBarMenu {
 public:
  const char* GetName() const override { return "GAME_BAR_MENUS_MONEY"; }
  int GetTab() const override { return 1; }
  bool OnHover(int) override {
    Draw();
    return true;
  }
  bool CreateMeters() override;
  void DestroyMeters() override;
  bool DrawContent() override;
  bool DrawGoals();
};

CBarMenu* MakeResourceMenu(int nId);
