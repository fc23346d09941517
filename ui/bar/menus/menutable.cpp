#include "ui/bar/menus/menutable.h"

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

}  // namespace

const CBarMenuInfo* FindBarMenuInfo(int nId) {
  for (const CBarMenuInfo& m : kMenus)
    if (m.nId == nId) return &m;
  return nullptr;
}
