/*
 * Answers which bar menu an id stands for: its name, its tab and the function that makes its
 * class. Two constant tables, one of names and tabs and one of makers, are joined by id into a
 * single table on the first lookup, and FindBarMenuInfo hands out pointers into that. An id must
 * be in the first table to exist at all; the second only supplies its maker.
 */
#include "ui/bar/menus/menutable.h"

#include <vector>

#include "ui/bar/menus/constructmenus.h"
#include "ui/bar/menus/jobmenu.h"
#include "ui/bar/menus/plotmenu.h"
#include "ui/bar/menus/resmenus.h"
#include "ui/bar/menus/buildingmenus.h"
#include "ui/bar/menus/farmmenu.h"
#include "ui/bar/menus/housemenu.h"
#include "ui/bar/menus/offermenus.h"
#include "ui/bar/menus/paintmenu.h"
#include "ui/bar/menus/taxmenus.h"
#include "ui/bar/menus/upgrademenus.h"

namespace {

// Menu 39, the farm's own menu, shares the name of menu 13.
const CBarMenuInfo kMenus[] = {
    {1, "MONEY", 1, nullptr},
    {2, "WORKERS", 2, nullptr},
    {3, "MATERIALS", 3, nullptr},
    {6, "WORKERSHIRE", 2, nullptr},
    {7, "MATERIALSDELIVER", 3, nullptr},
    {9, "PLOT", 6, nullptr},
    {10, "CONSTRUCTHOUSE", 6, nullptr},
    {11, "CONSTRUCTHOUSEMORE", 6, nullptr},
    {12, "CONSTRUCTBUILDING", 6, nullptr},
    {13, "HOUSE", 6, nullptr},
    {15, "BUILDING", 6, nullptr},
    {16, "JOBINPROGRESS", 6, nullptr},
    {17, "BUYHOUSE", 6, nullptr},
    {18, "OFFER", 6, nullptr},
    {19, "TAX", 6, nullptr},
    {20, "PAINT", 6, nullptr},
    {21, "CONSTRUCTPARK", 6, nullptr},
    {22, "CONSTRUCTSHOP", 6, nullptr},
    {27, "PARK", 6, nullptr},
    {28, "SHOP", 6, nullptr},
    {29, "SERVICE", 6, nullptr},
    {30, "RESPOND", 6, nullptr},
    {32, "CONSTRUCTSERVICE", 6, nullptr},
    {33, "CONSTRUCTHOTEL", 6, nullptr},
    {35, "FARMERS", 5, nullptr},
    {36, "FARMERSHIRE", 5, nullptr},
    {37, "FARMERSHEAL", 5, nullptr},
    {38, "CONSTRUCTFARM", 6, nullptr},
    {39, "HOUSE", 6, nullptr},
    {40, "WORKERSHEAL", 2, nullptr},
    {41, "UPGRADEFARM", 6, nullptr},
    {42, "UPGRADEHOUSE", 6, nullptr},
};

// The makers of the menus built so far, one block per family of menus.
struct CBarMenuMaker {
  int nId;
  // A plain function pointer, so the lambdas in the table must capture nothing; they carry their
  // id as a literal because the maker takes no argument.
  CBarMenu* (*pfnMake)();
};
// Row order has no effect, as rows are matched by id. The lambda for menu 9 spells out its return
// type, since a bare new CBarMenuPlot would be deduced as CBarMenuPlot* and the lambda would not
// convert to the field's type.
const CBarMenuMaker kMakers[] = {
    // money, workers, materials, farmers and their meters
    {1, [] { return MakeResourceMenu(1); }},
    {2, [] { return MakeResourceMenu(2); }},
    {3, [] { return MakeResourceMenu(3); }},
    {6, [] { return MakeResourceMenu(6); }},
    {7, [] { return MakeResourceMenu(7); }},
    {35, [] { return MakeResourceMenu(35); }},
    {36, [] { return MakeResourceMenu(36); }},
    {37, [] { return MakeResourceMenu(37); }},
    {40, [] { return MakeResourceMenu(40); }},
    // the lot, construction and job-in-progress menus
    {9, []() -> CBarMenu* { return new CBarMenuPlot; }},
    {10, [] { return MakeConstructMenu(10); }},
    {11, [] { return MakeConstructMenu(11); }},
    {12, [] { return MakeConstructMenu(12); }},
    {21, [] { return MakeConstructMenu(21); }},
    {22, [] { return MakeConstructMenu(22); }},
    {32, [] { return MakeConstructMenu(32); }},
    {33, [] { return MakeConstructMenu(33); }},
    {38, [] { return MakeConstructMenu(38); }},
    {16, MakeJobMenu},
    // the menus of a built lot: offers, taxes, responses, paint, houses, upgrades, farms, buildings
    {13, MakeLotMenu<CBarMenuHouse>},
    {15, MakeLotMenu<CBarMenuBuilding>},
    {17, MakeLotMenu<CBarMenuBuyHouse>},
    {18, MakeLotMenu<CBarMenuOffer>},
    {19, MakeLotMenu<CBarMenuTax>},
    {20, MakeLotMenu<CBarMenuPaint>},
    {27, MakeLotMenu<CBarMenuPark>},
    {28, MakeLotMenu<CBarMenuShop>},
    {29, MakeLotMenu<CBarMenuService>},
    {30, MakeLotMenu<CBarMenuRespond>},
    {39, MakeLotMenu<CBarMenuFarm>},
    {41, MakeLotMenu<CBarMenuUpgradeFarm>},
    {42, MakeLotMenu<CBarMenuUpgradeHouse>},
};

std::vector<CBarMenuInfo> WithMakers() {
  // Works on a copy because kMenus is constant and its maker column is null throughout.
  std::vector<CBarMenuInfo> table(std::begin(kMenus), std::end(kMenus));
  // Tries every maker against every menu. Were an id listed twice in kMakers, the later row would
  // win; a maker whose id is missing from kMenus would be dropped without notice.
  for (CBarMenuInfo& m : table)
    for (const CBarMenuMaker& k : kMakers)
      if (k.nId == m.nId) m.pfnMake = k.pfnMake;
  return table;
}

}  // namespace

const CBarMenuInfo* FindBarMenuInfo(int nId) {
  // Built on the first call and left unchanged afterwards, so returned pointers stay valid until
  // the program shuts down.
  static const std::vector<CBarMenuInfo> s_table = WithMakers();
  for (const CBarMenuInfo& m : s_table)
    if (m.nId == nId) return &m;
  return nullptr;
}
