// The menus of lots with a business, a park, a service or a shop (menus 15, 27, 29, 28): demolish,
// the building's own action, its description and, for the buildings that earn by a running job,
// a job meter at the left of the bar. One class serves all four from a table of their differences.
#pragma once

#include <cstddef>

#include "ui/bar/menus/lotmenu.h"

struct CModelText {
  int nModel;
  const char* pszKey;
};

// What one of the four menus is made of.
struct CLotBuildingKind {
  const char* pszName;
  int nDemolish;
  const char* pszCantDemolish;
  bool bClearJob;  // a running income job stops for the demolition
  // The menu's own action, offered in one lot state (0: none).
  int nAction;
  int nActionState;
  const char* pszActionSet;
  const char* pszCantAction;
  bool (CPlot::*pfnCanAction)() const;
  bool (CPlot::*pfnStartAction)();
  bool (CPlot::*pfnActionCost)(int*, int*) const;
  // Row 1 of the summary and of the descriptions, and the bodies.
  const char* pszSummaryRow;
  const char* pszRow;
  const char* pszSummaryBody;
  const char* pszDemolishShort;
  const char* pszDemolishOk;
  const char* pszDemolishNotOwner;  // null: nothing for a lot of the town
  const char* pszActionShort;
  const char* pszActionOk;
  const CModelText* pTexts;
  size_t nTexts;
  int nTextRow;
  int nTextExtra;
};

class CBarMenuLotBuilding : public CLotMenu {
 public:
  explicit CBarMenuLotBuilding(const CLotBuildingKind& kind) : m_Kind(kind) {}
  const char* GetName() const override { return m_Kind.pszName; }
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool CreateMeters() override;
  void DestroyMeters() override;
  bool DrawContent() override;

  bool IsJobMeterShown() const { return m_bMeterShown; }

 protected:
  // The Bank, Marketplace and Tax Office show the meter of their payouts; the shop menu its shop's.
  virtual bool HasJobMeter(const CHouse& house) const;
  virtual bool HidesJobMeter(const CPlot& lot) const;
  virtual int ModelTextRow(const CPlot& lot) const;
  // The summary's rows below row 1.
  virtual void DrawSummaryRows(const CPlot& lot);
  void ShowJobMeter(bool bShow);

  const CLotBuildingKind& m_Kind;
  int m_nMeterKey = 0;
  int m_nMeterBackKey = 0;
  bool m_bMeterShown = false;
};

class CBarMenuBuilding : public CBarMenuLotBuilding {
 public:
  CBarMenuBuilding();
  bool OnCommand(int nCommand) override;
  bool OnClickRefused(int nButton) override;
  bool CreateButtons() override;
  void DestroyButtons() override;
  bool DrawContent() override;

  // The donation is offered to the Bank, Marketplace and Tax Office by mode, track and level.
  static bool IsDonationOffered(const CHouse& house);

 protected:
  int ModelTextRow(const CPlot& lot) const override;
};

class CBarMenuPark : public CBarMenuLotBuilding {
 public:
  CBarMenuPark();

 protected:
  bool HasJobMeter(const CHouse&) const override { return false; }
};

class CBarMenuService : public CBarMenuLotBuilding {
 public:
  CBarMenuService();

 protected:
  // The meter stays up while a button is described.
  bool HidesJobMeter(const CPlot&) const override { return false; }
};

class CBarMenuShop : public CBarMenuLotBuilding {
 public:
  CBarMenuShop();

 protected:
  bool HasJobMeter(const CHouse& house) const override;
  bool HidesJobMeter(const CPlot& lot) const override;
  void DrawSummaryRows(const CPlot& lot) override;
};
