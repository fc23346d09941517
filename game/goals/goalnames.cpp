/*
 * Tells which category a building model belongs to and what models and categories are called in
 * the game's text. Lookups go through one replaceable source, which starts as the building model
 * table. The two name functions each return their own static buffer, so a name must be used or
 * copied before the same function is called again.
 */
#include "game/goals/goalnames.h"

#include <cstdio>

#include "game/goals/goalbase.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"

namespace {

// The building model table, unless a source of its own is set.
int TableCategory(int nModel) { return GetHouseModel(nModel) ? GetModelCategory(nModel) : -1; }
const char* TableName(int nModel, bool bPlural) {
  return bPlural ? GetModelPluralById(nModel) : GetModelNameById(nModel);
}

CGoalModelSource g_Source;

}  // namespace

void SetGoalModelSource(const CGoalModelSource& source) {
  g_Source = source;
  // Each missing function falls back by itself, so a source may replace just one of the two.
  if (!g_Source.pfnCategory) g_Source.pfnCategory = TableCategory;
  if (!g_Source.pfnDisplayName) g_Source.pfnDisplayName = TableName;
}

namespace {
// Fills the source during static initialisation. Until then its pointers are null, which the
// lookups answer with -1 or the empty text.
struct CTableSource {
  CTableSource() {
    g_Source.pfnCategory = TableCategory;
    g_Source.pfnDisplayName = TableName;
  }
} g_TableSource;
}  // namespace

int GoalModelCategory(int nModel) {
  if (nModel < 0 || nModel >= kGoalModels || !g_Source.pfnCategory) return -1;
  return g_Source.pfnCategory(nModel);
}

bool GoalModelExists(int nModel) { return GoalModelCategory(nModel) >= 0; }

const char* GoalModelName(int nModel, bool bPlural, bool bAnyHouse) {
  static char s_szName[60];
  s_szName[0] = 0;
  if (nModel == 0 && bAnyHouse) {
    GetText(bPlural ? "FIS_HOUSES" : "FIS_HOUSE", s_szName, sizeof s_szName, "");
  } else if (nModel >= 1 && nModel < kGoalModels && g_Source.pfnDisplayName) {
    const char* p = g_Source.pfnDisplayName(nModel, bPlural);
    // A name longer than 59 bytes is cut to fit.
    std::snprintf(s_szName, sizeof s_szName, "%s", p ? p : "");
  }
  return s_szName;
}

const char* GoalCategoryName(int nCategory, bool bPlural) {
  static const char* const kNames[] = {"LOT", "HOUSE", "BUILDING", "SHOP", "PARK", "SERVICE", "HOTEL", "FARM"};
  static char s_szName[60];
  s_szName[0] = 0;
  if (nCategory < 0 || nCategory > 7) return s_szName;
  char key[48];
  // content-keys: text "FIS_TYPE_NAME_%s" LOT,HOUSE,BUILDING,SHOP,PARK,SERVICE,HOTEL,FARM
  // content-keys: text "FIS_TYPE_NAME_%s_PLURAL" LOT,HOUSE,BUILDING,SHOP,PARK,SERVICE,HOTEL,FARM
  if (bPlural)
    std::snprintf(key, sizeof key, "FIS_TYPE_NAME_%s_PLURAL", kNames[nCategory]);
  else
    std::snprintf(key, sizeof key, "FIS_TYPE_NAME_%s", kNames[nCategory]);
  GetText(key, s_szName, sizeof s_szName, "");
  return s_szName;
}

// Adds up purchases over the models of a category: models bought 2 and 4 times give 6.
int CGoalCounters::CountForCategory(int nCategory) const {
  int n = 0;
  for (int m = 0; m < kByModel; ++m)
    if (GoalModelCategory(m) == nCategory) n += m_anBoughtByModel[m];
  return n;
}
