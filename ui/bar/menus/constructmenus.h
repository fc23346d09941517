// The construction menus: one class driven by a table per menu (houses 10, buildings 12, farms 38,
// parks 21, services 32, shops 22, hotels 33) with a row of model buttons, the hovered model's
// costs and whether the player has them, a press that starts the job and shows its progress, and
// Back; and the small second house page (11) with its fixed English texts.
#pragma once

#include <cstddef>

#include "ui/bar/barmenu.h"

class CPlot;

struct CConstructModel {
  int nCommand;
  int nModel;
  const char* pszButton;  // after "GAME_BAR_BUTTONS_"
};

// The rule a member adds to the shared steps.
enum EConstructRule {
  kRuleNone,
  kRuleStoneMasonGate,  // the Stone Mason waits for a level on tracks 2 and 5
  kRuleUniquePark,      // a park model the player has or builds is taken
  kRuleMarketTrack,     // the Marketplace only on track 7, the row centred
  kRuleHotel,           // the rental houses a first hotel needs
};

enum EConstructRows { kRowsRentPrice, kRowsPrice };

struct CConstructMenuDef {
  int nId;
  const CConstructModel* pModels;
  size_t nModels;
  int nFirstX;  // 0: centred on 625 by the buttons counted, never left of 380
  int nStepX;
  int nBackShift;  // Back stands at the next x plus this
  bool bLocking;   // "_LOCKED" image and disabled while a model is not yet offered
  bool bBackOnTutorial;
  bool bRadiusHover;
  EConstructRule eRule;
  EConstructRows eRows;
  // Summary title, row 1 and body; Back title, row 1 and body; the model's title.
  const char* pszSummaryTitle;
  const char* pszSummaryRow;
  const char* pszSummaryBody;
  const char* pszBackTitle;
  const char* pszBackRow;
  const char* pszBackBody;
  const char* pszModelTitle;
  // Model rows: rent (kRowsRentPrice only) and price.
  const char* pszRentRow;
  const char* pszPriceRow;
  // Bodies: can, locked, no hotels, taken, short of both, of workers, of materials, otherwise.
  const char* apszBodies[8];
  // Refusals: offered, not yet offered.
  const char* pszRefuse;
  const char* pszRefuseLocked;
};

class CBarMenuConstruct : public CBarMenu {
 public:
  explicit CBarMenuConstruct(const CConstructMenuDef& def) : m_Def(def) {}
  const char* GetName() const override;
  int GetTab() const override { return 6; }
  bool OnCommand(int nCommand) override;
  bool OnHover(int nButton) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  static const CConstructMenuDef* FindDef(int nId);
  // The row of the command, null for commands of no model.
  const CConstructModel* FindModel(int nCommand) const;
  // Taken: a park model the player owns or is building somewhere.
  static bool IsParkTaken(int nModel);
  // The body key by the state of the hovered model.
  static const char* GetBodyKey(const CConstructMenuDef& def, bool bCan, bool bLocked, bool bNoHotels, bool bTaken,
                                bool bShortWorkers, bool bShortMaterials);
  static const char* GetHotelRefusal();

 private:
  size_t CountShown() const;
  bool IsShown(const CConstructModel& m) const;
  bool DrawModelPage(const CPlot& lot, const CConstructModel& m);

  const CConstructMenuDef& m_Def;
};

class CBarMenuConstructHouseMore : public CBarMenu {
 public:
  const char* GetName() const override;
  int GetTab() const override { return 6; }
  bool OnCommand(int nCommand) override;
  bool OnHover(int) override {
    Draw();
    return true;
  }
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;
};

CBarMenu* MakeConstructMenu(int nId);
