// The kind table: keywords, the factory and the editor's names of the types.
#include <strings.h>

#include <typeinfo>

#include "game/goals/goalkinds.h"
#include "game/goals/goalmgr.h"

// "NONE" gives 0 while unknown or null text gives -1, so a caller can tell no goal from a misspelt
// one. Two spellings, "NONNEGAPPEAL" and "NONEGAPPEAL", share 25. Types 10 and 29 have no keyword,
// though CreateGoal makes them.
int GoalTypeFromKeyword(const char* pszKeyword) {
  static const struct {
    const char* pszKeyword;
    int nType;
  } kKeywords[] = {
      {"NONE", 0},          {"MONEY", 1},           {"HOUSE", 2},           {"COUNT", 3},
      {"BLUEPRINT", 4},     {"BUY", 6},             {"BUYTYPE", 31},        {"SELL", 7},
      {"CONSTRUCT", 8},     {"RENT", 9},            {"INSPECT", 11},        {"PERMIT", 12},
      {"PREMIER", 13},      {"DONATE", 14},         {"UPGRADE", 15},        {"FOURSTAR", 16},
      {"FULL", 17},         {"EMPTY", 18},          {"WORKERS", 19},        {"FARMERS", 33},
      {"SICKNESS", 34},     {"DEMOLISH", 20},       {"REPAIR", 21},         {"APPEAL", 22},
      {"LANDSCAPE", 24},    {"LANDSCAPEFARMS", 35}, {"UPGRADE1", 101},      {"UPGRADE2", 102},
      {"UPGRADE3", 103},    {"UPGRADE4", 104},      {"UPGRADE5", 105},      {"PAINT", 23},
      {"RED", 205},         {"GREEN", 207},         {"BLUE", 208},          {"YELLOW", 206},
      {"PINK", 203},        {"BROWN", 201},         {"LIGHTBLUE", 202},     {"ORANGE", 204},
      {"NONNEGAPPEAL", 25}, {"NONEGAPPEAL", 25},    {"HOUSEAPPEAL", 26},    {"HOUSEAPPEAL_1BR", 301},
      {"HOUSEAPPEAL_2BR", 302}, {"HOUSEAPPEAL_3BR", 303}, {"HOUSEAPPEAL_4BR", 304}, {"HOUSEAPPEAL_5BR", 305},
      {"HOUSEAPPEAL_6BR", 306}, {"MINAPPEAL", 27},  {"OWNTYPE", 28},        {"NORUNDOWN", 30},
  };
  if (!pszKeyword) return -1;
  for (const auto& k : kKeywords)
    if (strcasecmp(pszKeyword, k.pszKeyword) == 0) return k.nType;
  return -1;
}

// The caller owns the result. Numbers without a kind, such as 5 and 32, give null, which callers
// must test for.
CGoalBase* CGoalMgr::CreateGoal(int nType) {
  // These ranges are forms of the plain types 15, 23 and 26 and make the same classes. The form's
  // own number isn't passed to the new object; it gets there only through SetKindData, so a goal
  // made from 103 needs that call with 103 as well.
  if (nType >= 101 && nType <= 105) return new CGoalUpgrade;
  if (nType >= 201 && nType <= 208) return new CGoalPaint;
  if (nType >= 301 && nType <= 306) return new CGoalHouseAppeal;
  switch (nType) {
    case 0: return new CGoalNone;
    case 1: return new CGoalMoney;
    case 2: return new CGoalHouse;
    case 3: return new CGoalCount;
    case 4: return new CGoalBlueprint;
    case 6: return new CGoalBuy;
    case 7: return new CGoalSell;
    case 8: return new CGoalConstruct;
    case 9: return new CGoalRent;
    case 10: return new CGoalPrime;
    case 11: return new CGoalInspect;
    case 12: return new CGoalPermit;
    case 13: return new CGoalPremier;
    case 14: return new CGoalDonate;
    case 15: return new CGoalUpgrade;
    case 16: return new CGoalFourStar;
    case 17: return new CGoalFull;
    case 18: return new CGoalEmpty;
    case 19: return new CGoalWorkers;
    case 20: return new CGoalDemolish;
    case 21: return new CGoalRepair;
    case 22: return new CGoalAppeal;
    case 23: return new CGoalPaint;
    case 24: return new CGoalLandscape;
    case 25: return new CGoalNonNegAppeal;
    case 26: return new CGoalHouseAppeal;
    case 27: return new CGoalMinAppeal;
    case 28: return new CGoalOwnType;
    case 29: return new CGoalRestore;
    case 30: return new CGoalNoRundown;
    case 31: return new CGoalBuyType;
    case 33: return new CGoalFarmers;
    case 34: return new CGoalSickness;
    case 35: return new CGoalLandscapeFarms;
    default: return nullptr;
  }
}

namespace {

// Data1..Data4 into the kind's words. bTrigger: the mapping of SetGoalData (type 26 takes its
// model from Data3).
bool ApplyData(CGoalBase* p, int t, const int d[4], bool bTrigger) {
  // The form number takes the place of a data word. Type 103 passes 3 where type 15 passes Data4,
  // and Data4 itself is ignored.
  if (t >= 101 && t <= 105) return static_cast<CGoalUpgrade*>(p)->SetData(d[0], d[1], d[2], t - 100);
  // Type 205 ("RED") passes 5 where type 23 passes Data3.
  if (t >= 201 && t <= 208) return static_cast<CGoalPaint*>(p)->SetData(d[0], d[1], t - 200);
  // Type 302 passes 2 as the second value, so Data2 moves to third place, the same order as type
  // 26 below.
  if (t >= 301 && t <= 306) return static_cast<CGoalHouseAppeal*>(p)->SetData(d[0], t - 300, d[1]);
  // The casts are unchecked and rely on SetKindData having matched the object's class to the type.
  // Cases that share a line cast to a class both kinds must derive from, such as CGoalAmount for 1
  // and 9.
  switch (t) {
    case 0: return true;
    case 1: case 9: return static_cast<CGoalAmount*>(p)->SetData(d[0]);
    case 2: case 13: return static_cast<CGoalModelCount*>(p)->SetData(d[0], d[1]);
    case 4: return static_cast<CGoalBlueprint*>(p)->SetData(d[0]);
    case 15: return static_cast<CGoalUpgrade*>(p)->SetData(d[0], d[1], d[2], d[3]);
    // These kinds take no data, so their words are just cleared and the call can't fail.
    case 17: case 25: case 30: p->Clear(); return true;
    case 22: return static_cast<CGoalAppeal*>(p)->SetData(d[0]);
    case 23: return static_cast<CGoalPaint*>(p)->SetData(d[0], d[1], d[2]);
    case 24: case 35: return static_cast<CGoalLandscape*>(p)->SetData(d[0], d[1], d[2]);
    // The model is the second value and Data2 the third. With data 5, 2, 7, SetGoalData passes 5,
    // 7, 2, while AddGoal ignores Data3 and passes 5, 0, 2.
    case 26: return static_cast<CGoalHouseAppeal*>(p)->SetData(d[0], bTrigger ? d[2] : 0, d[1]);
    case 27: return static_cast<CGoalMinAppeal*>(p)->SetData(d[0]);
    case 28: return static_cast<CGoalOwnType*>(p)->SetData(d[0], d[1], d[2]);
    case 31: return static_cast<CGoalBuyType*>(p)->SetData(d[0], d[1]);
    case 34: return static_cast<CGoalSickness*>(p)->SetData(d[0]);
    // Takes the kinds that need a single number: 3, 6 to 8, 10 to 12, 14, 16, 18 to 21, 29 and 33.
    // A new type that isn't derived from CGoalCounted needs its own case above, or this cast would
    // be undefined behaviour.
    default: return static_cast<CGoalCounted*>(p)->SetData(d[0]);
  }
}

}  // namespace

// Guards the casts in ApplyData by making a throwaway goal of the type and comparing classes. An
// unknown type makes no probe and fails. A form passes for its plain kind: type 103 fits a goal
// created as 15, since both are CGoalUpgrade.
bool SetKindData(CGoalBase* pGoal, int nType, const int anData[4], bool bTrigger) {
  if (!pGoal) return false;
  // The goal must be of the kind the type makes.
  CGoalBase* pProbe = CGoalMgr::CreateGoal(nType);
  // typeid on the dereferenced pointers compares the exact run-time classes, so a class merely
  // derived from the right one is refused.
  bool bSame = pProbe && typeid(*pProbe) == typeid(*pGoal);
  delete pProbe;
  // ApplyData runs only on a match, and its result is returned, so data refused by the kind also
  // makes AddGoal fail.
  return bSame && ApplyData(pGoal, nType, anData, bTrigger);
}

// The type number is the index, so the empty entries at 0, 5 and 32 hold the later names in place.
// A new name must go at its own number. Forms such as 101 lie past the table and give the empty
// text.
const char* GoalTypeEditorName(int nType) {
  static const char* const kNames[] = {
      "",                   "Money",           "House Model Count",      "House Count",
      "Blueprint",          "",                "Buy Houses",             "Sell Houses",
      "Construct Houses",   "Rent",            "Own Prime Lots",         "Inspections",
      "Upgrade Permits",    "Premier Houses",  "Donating Banks",         "Upgraded Houses",
      "4-Star Houses",      "No Empty Lots",   "Empty Lot Count",        "Workers",
      "Demolishes",         "Repairs",         "Happiness",              "Paint Houses",
      "Landscape Houses",   "Non-Negative Happiness", "House Happiness", "Minimum House Happiness",
      "Own Structure Type", "Restore Houses",  "No Rundown Houses",      "Buy House Type",
      "",                   "Farmers",         "Sickness",               "Landscaped Farms"};
  return nType >= 0 && nType < static_cast<int>(sizeof kNames / sizeof kNames[0]) ? kNames[nType] : "";
}

// Indexed like the names. Type 0 has an empty text of its own and returns it, while the null
// entries at 5 and 32 lead to the fallback sentence.
const char* GoalTypeEditorHelp(int nType) {
  static const char* const kHelp[] = {
      "",
      "Must have a specific amount of money",
      "Must have a specific amount of house models",
      "Must have a specific amount of houses",
      "Must have a specific blueprint",
      nullptr,
      "Must buy a specific number of houses",
      "Must sell a specific number of houses",
      "Must construct a specific number of houses",
      "Must have a specific amount of rental income",
      "Must have a specific amount of prime lots",
      "Must perform a specific amount of inspections",
      "Must purchase a specific amount of upgrade permits",
      "Must own a specific amount of houses on prime lots",
      "Must have a specific amount of donating banks",
      "Must have a specific amount of upgraded house models",
      "Must have a specific amount of 4-star upgraded houses",
      "Must have zero empty lots",
      "Must have a specific amount of empty lots",
      "Must have a specific amount of workers",
      "Must demolish a specific amount of structures",
      "Must repair a specific amount of houses",
      "Must have a specific amount of neighborhood happiness",
      "Must paint a specific number of houses",
      "Must landscape a specific number of houses",
      "Must not have any negative house happiness",
      "Must have a number of houses with specific happiness",
      "Must have all houses with a minimum happiness value",
      "Must own a specific amount of structure type",
      "Must restore a specific amount of rundown houses",
      "Must not have any rundown houses in the neighborhood",
      "Must buy a specific number of properties of this type",
      nullptr,
      "Must have a specific amount of farmers",
      "Must have no sick farmers and/or workers",
      "Must landscape a specific number of farms"};
  // Negative numbers and those past 35, the forms included, become null here, so they share the
  // fallback with the null entries and the result is never null.
  const char* p = nType >= 0 && nType < static_cast<int>(sizeof kHelp / sizeof kHelp[0]) ? kHelp[nType] : nullptr;
  return p ? p : "This goal does not have description text!";
}
