// The built-in level tables of the career (2), endless (5) and premium (7) tracks.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game/levels/leveldata.h"

// Builds the built-in level records once, on the first request, by spreading compact numeric rows
// over the columns of CLevelData. GetBuiltInLevelTable constructs the static Tables, whose
// constructor sends the rows of the three tracks through FillRow, and FillRow writes its texts
// through SetText. Element 0 of each table is not a level and gets only the constant columns, so a
// level number indexes its table directly. TerminateTexts stands apart from the building: it
// zeroes the last byte of six text columns, so reading a text stops inside its column whatever
// bytes the record was given.
void CLevelData::TerminateTexts() {
  for (int col : {kHouseStyle, kMapName, kPlotFile, kLayoutName, kDescKey, kInfoKey})
    Text(col)[TextSize(col) - 1] = 0;
}

// A text longer than its column is cut and still ends in a zero, and null becomes an empty text.
// The source must not lie in the same column, because snprintf does not allow overlapping buffers.
void CLevelData::SetText(int nColumn, const char* pszText) {
  std::snprintf(Text(nColumn), TextSize(nColumn), "%s", pszText ? pszText : "");
}

namespace {

// One goal takes five columns in the record, but a built-in goal sets only the first three, so its
// last two stay 0.
struct Goal {
  int nType, nData1, nData2;
};

// The columns a table row sets; the rest are zero (and filled by the defaults later).
struct Row {
  // The tables below fill these fields by position, so a field inserted or moved here shifts the
  // meaning of every number in them.
  int nTime, nExpert, nSeed, nSellFirst, nDamageFirst, nMoney, nWorkers, nFarmers, nMaterials, nSmall,
      nPerson, nCity, nHood;
  // Goals a row leaves out are zero-initialised and reach the record as type 0.
  Goal aGoals[4];
};

// Shared by the twelve career rows 30 to 35 and 40 to 45; a change here alters all of them. The
// fourth goal of those rows stays 0.
constexpr Goal kUpg14[] = {{4, 14, 0}, {2, 14, 1}, {9, 200000, 0}};

// Entry 0 is level 1. For example, entry 1 is level 2: 600 time, seed 1482, first sale 10, 250000
// money, and two goals, {6, 2, 0} and {9, 3900, 0}.
const Row kCareer[45] = {
    {600, 0, 2001, 0, 0, 250000, 3, 0, 250, 1, 1, 1, 1, {{8, 2, 0}}},
    {600, 0, 1482, 10, 0, 250000, 3, 0, 1500, 1, 1, 1, 2, {{6, 2, 0}, {9, 3900, 0}}},
    {600, 0, 1483, 10, 0, 50000, 3, 0, 40, 1, 1, 1, 3, {{8, 2, 0}, {7, 2, 0}, {1, 115000, 0}}},
    {600, 0, 1888, 0, 0, 75000, 3, 0, 750, 1, 1, 2, 1, {{4, 2, 0}, {2, 2, 1}, {9, 4000, 0}}},
    {300, 0, 1986, 0, 60, 25000, 3, 0, 250, 2, 2, 2, 2, {{2, 2, 3}, {9, 6000, 0}}},
    {300, 0, 1355, 0, 0, 75000, 3, 0, 750, 2, 2, 3, 1, {{4, 10, 0}, {2, 10, 1}, {9, 7000, 0}}},
    {300, 0, 1382, 0, 0, 75000, 3, 1, 750, 2, 2, 3, 1, {{4, 3, 0}, {2, 3, 3}, {9, 14000, 0}}},
    {300, 0, 1383, 0, 0, 25000, 3, 1, 750, 3, 2, 4, 2, {{2, 3, 4}, {1, 150000, 0}, {9, 25000, 0}}},
    {300, 0, 1384, 0, 120, 75000, 3, 1, 750, 3, 2, 4, 3, {{4, 8, 0}, {2, 8, 1}, {9, 16000, 1}}},
    {300, 450, 1385, 0, 0, 75000, 3, 1, 750, 3, 2, 5, 1, {{4, 11, 0}, {2, 11, 1}, {9, 17000, 1}}},
    {600, 0, 1385, 0, 0, 100000, 4, 1, 750, 3, 3, 5, 2, {{4, 4, 0}, {2, 4, 2}, {9, 18000, 1}}},
    {600, 0, 1386, 0, 0, 100000, 4, 4, 750, 4, 3, 6, 3, {{2, 8, 1}, {11, 1, 0}, {1, 250000, 0}}},
    {600, 0, 1387, 0, 0, 100000, 4, 1, 750, 4, 3, 6, 1, {{4, 40, 0}, {2, 40, 1}, {9, 25000, 1}}},
    {600, 0, 1388, 0, 0, 100000, 4, 2, 750, 4, 3, 7, 1, {{2, 4, 3}, {9, 30000, 0}}},
    {600, 0, 1388, 0, 0, 100000, 4, 1, 750, 4, 3, 7, 2, {{2, 40, 1}, {14, 1, 0}, {9, 32000, 0}}},
    {600, 0, 1389, 0, 0, 100000, 4, 4, 750, 4, 3, 8, 3, {{10, 2, 0}, {9, 35000, 1}}},
    {600, 0, 1390, 0, 0, 100000, 4, 4, 750, 4, 4, 8, 1, {{4, 5, 0}, {2, 5, 1}, {9, 40000, 0}}},
    {600, 0, 1391, 0, 0, 100000, 4, 4, 750, 5, 4, 8, 2, {{13, 5, 1}, {9, 50000, 0}}},
    {600, 0, 1392, 0, 0, 100000, 4, 4, 750, 5, 4, 2, 3, {{13, 5, 2}, {9, 60000, 0}}},
    {600, 0, 1392, 0, 0, 100000, 4, 4, 750, 5, 4, 4, 1, {{4, 9, 0}, {2, 9, 1}, {2, 5, 5}}},
    {600, 0, 1409, 0, 0, 100000, 5, 5, 750, 5, 4, 4, 1, {{4, 12, 0}, {2, 12, 1}, {9, 65000, 0}}},
    {600, 0, 1409, 0, 0, 100000, 5, 5, 750, 5, 4, 3, 2, {{2, 9, 1}, {12, 1, 0}, {16, 1, 0}}},
    {600, 0, 1411, 0, 0, 100000, 5, 5, 750, 5, 5, 3, 3, {{13, 3, 1}, {13, 4, 1}, {13, 5, 1}}},
    {600, 0, 1412, 0, 0, 100000, 3, 3, 750, 5, 5, 5, 1, {{1, 2000000, 0}}},
    {600, 100, 1412, 0, 0, 100000, 5, 5, 750, 5, 5, 6, 2, {{4, 13, 0}, {2, 13, 1}, {9, 75000, 0}}},
    {600, 0, 1422, 0, 0, 100000, 5, 5, 1000, 5, 5, 7, 3, {{4, 6, 0}, {2, 6, 1}, {9, 80000, 0}}},
    {600, 0, 1423, 0, 0, 100000, 5, 5, 1000, 6, 5, 7, 1, {{13, 6, 3}, {2, 9, 1}, {12, 1, 0}, {102, 2, 4}}},
    {600, 0, 1424, 0, 0, 100000, 5, 5, 1000, 6, 5, 1, 1, {{2, 6, 5}, {9, 150000, 0}, {17, 0, 0}}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 1, 2, {{2, 40, 1}, {1, 3000000, 0}}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 8, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 8, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 2, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 2, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 7, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 6, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1422, 0, 0, 100000, 5, 5, 1000, 5, 5, 6, 3, {{4, 6, 0}, {2, 6, 1}, {9, 80000, 0}}},
    {600, 0, 1423, 0, 0, 100000, 5, 5, 1000, 6, 5, 5, 1, {{13, 6, 3}, {2, 9, 1}, {12, 1, 0}, {102, 2, 4}}},
    {600, 0, 1424, 0, 0, 100000, 5, 5, 1000, 6, 5, 5, 1, {{2, 6, 5}, {9, 150000, 0}, {17, 0, 0}}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 3, 2, {{2, 40, 1}, {1, 3000000, 0}}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 4, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 9, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 9, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 9, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 9, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
    {600, 0, 1425, 0, 0, 100000, 5, 5, 1000, 6, 6, 9, 3, {kUpg14[0], kUpg14[1], kUpg14[2]}},
};

// Each row has two goals: type 1 with an amount that climbs from 1000000 to 75000000, and type 22
// with a value that grows by 10 a level, from 55 to 125.
const Row kEndless[8] = {
    {600, 0, 3031, 0, 0, 100000, 4, 4, 500, 1, 1, 2, 5, {{1, 1000000, 0}, {22, 55, 0}}},
    {600, 0, 1582, 0, 0, 100000, 4, 4, 500, 1, 2, 3, 9, {{1, 2500000, 0}, {22, 65, 0}}},
    {600, 0, 1783, 0, 0, 150000, 6, 6, 750, 1, 3, 4, 12, {{1, 5000000, 0}, {22, 75, 0}}},
    {600, 0, 9888, 0, 0, 150000, 6, 6, 750, 1, 5, 5, 16, {{1, 10000000, 0}, {22, 85, 0}}},
    {600, 0, 1776, 0, 0, 250000, 8, 8, 1000, 1, 7, 6, 19, {{1, 20000000, 0}, {22, 95, 0}}},
    {600, 0, 2986, 0, 0, 250000, 8, 8, 1000, 1, 8, 7, 23, {{1, 40000000, 0}, {22, 105, 0}}},
    {600, 0, 2986, 0, 0, 250000, 8, 8, 1000, 1, 8, 8, 26, {{1, 50000000, 0}, {22, 115, 0}}},
    {600, 0, 2986, 0, 0, 250000, 8, 8, 1000, 1, 8, 9, 30, {{1, 75000000, 0}, {22, 125, 0}}},
};
// Parallel to kEndless by index: level 3 takes entry 2, "Level36". The numbers have gaps, so they
// cannot be computed from the level.
const char* const kEndlessMaps[8] = {"Level33", "Level34", "Level36", "Level37",
                                     "Level40", "Level41", "Level42", "Level45"};

// Repeats the first ten career rows with the city ids 10 and 11; the one other difference is 4000
// instead of 3900 in the second goal of level 2.
const Row kPremium[10] = {
    {600, 0, 2001, 0, 0, 250000, 3, 0, 250, 1, 1, 10, 1, {{8, 2, 0}}},
    {600, 0, 1482, 10, 0, 250000, 3, 0, 1500, 1, 1, 10, 2, {{6, 2, 0}, {9, 4000, 0}}},
    {600, 0, 1483, 10, 0, 50000, 3, 0, 40, 1, 1, 10, 3, {{8, 2, 0}, {7, 2, 0}, {1, 115000, 0}}},
    {600, 0, 1888, 0, 0, 75000, 3, 0, 750, 1, 1, 10, 1, {{4, 2, 0}, {2, 2, 1}, {9, 4000, 0}}},
    {300, 0, 1986, 0, 60, 25000, 3, 0, 250, 2, 2, 10, 2, {{2, 2, 3}, {9, 6000, 0}}},
    {300, 0, 1355, 0, 0, 75000, 3, 0, 750, 2, 2, 11, 1, {{4, 10, 0}, {2, 10, 1}, {9, 7000, 0}}},
    {300, 0, 1382, 0, 0, 75000, 3, 1, 750, 2, 2, 11, 1, {{4, 3, 0}, {2, 3, 3}, {9, 14000, 0}}},
    {300, 0, 1383, 0, 0, 25000, 3, 1, 750, 3, 2, 11, 2, {{2, 3, 4}, {1, 150000, 0}, {9, 25000, 0}}},
    {300, 0, 1384, 0, 120, 75000, 3, 1, 750, 3, 2, 11, 3, {{4, 8, 0}, {2, 8, 1}, {9, 16000, 1}}},
    {300, 450, 1385, 0, 0, 75000, 3, 1, 750, 3, 2, 11, 1, {{4, 11, 0}, {2, 11, 1}, {9, 17000, 1}}},
};

// Also applied to element 0 of each table, which never passes through FillRow.
void FillConstant(CLevelData& d) {
  d[CLevelData::kHarvestDuration] = 10;
  d[CLevelData::kHarvestRewardMoney] = 150;
  d[CLevelData::kHarvestRewardMaterials] = 150;
  d[CLevelData::kMaxProductivity] = 100;
}

// Only sets columns and clears none, so the record must be zeroed beforehand. nRow goes both into
// the row column and into the two text keys.
void FillRow(CLevelData& d, int nRow, const Row& r, const char* pszKeyStem, const char* pszMap,
             const char* pszLayout) {
  FillConstant(d);
  d[CLevelData::kRow] = nRow;
  d[CLevelData::kLevelTime] = r.nTime;
  d[CLevelData::kExpertTime] = r.nExpert;
  d[CLevelData::kSaleSeed] = r.nSeed;
  d[CLevelData::kSellFirst] = r.nSellFirst;
  d[CLevelData::kDamageFirst] = r.nDamageFirst;
  d[CLevelData::kStartMoney] = r.nMoney;
  d[CLevelData::kStartWorkers] = r.nWorkers;
  d[CLevelData::kStartFarmers] = r.nFarmers;
  d[CLevelData::kStartMaterials] = r.nMaterials;
  d[CLevelData::kSmallNumber] = r.nSmall;
  d[CLevelData::kPerson] = r.nPerson;
  d[CLevelData::kCityId] = r.nCity;
  d[CLevelData::kHood] = r.nHood;
  for (int g = 0; g < 4; ++g) {
    // Goals lie five columns apart: goal 2 writes kGoals + 10 to + 12 and leaves + 13 and + 14 at
    // 0.
    d[CLevelData::kGoals + g * 5] = r.aGoals[g].nType;
    d[CLevelData::kGoals + g * 5 + 1] = r.aGoals[g].nData1;
    d[CLevelData::kGoals + g * 5 + 2] = r.aGoals[g].nData2;
  }
  d.SetText(CLevelData::kHouseStyle, "Normal");
  d.SetText(CLevelData::kMapName, pszMap);
  // The plot file always shares the map's name; only the layout name can differ from it.
  d.SetText(CLevelData::kPlotFile, pszMap);
  d.SetText(CLevelData::kLayoutName, pszLayout);
  // Career row 7 gives "FIS_LEVEL_DESC_CAREER07" and "FIS_LEVEL_INFO_CAREER07". The buffer can
  // serve both keys because SetText copies the first before it is overwritten.
  char key[CLevelData::kKeySize];
  // content-keys: text "FIS_LEVEL_DESC_%s%02i" CAREER 1..45
  // content-keys: text "FIS_LEVEL_DESC_%s%02i" ENDLESS 1..8
  // content-keys: text "FIS_LEVEL_DESC_%s%02i" BONUS 1..10
  // content-keys: text "FIS_LEVEL_INFO_%s%02i" CAREER 1..45
  // content-keys: text "FIS_LEVEL_INFO_%s%02i" ENDLESS 1..8
  // content-keys: text "FIS_LEVEL_INFO_%s%02i" BONUS 1..10
  std::snprintf(key, sizeof key, "FIS_LEVEL_DESC_%s%02i", pszKeyStem, nRow);
  d.SetText(CLevelData::kDescKey, key);
  std::snprintf(key, sizeof key, "FIS_LEVEL_INFO_%s%02i", pszKeyStem, nRow);
  d.SetText(CLevelData::kInfoKey, key);
}

// The arrays have one element more than their track has levels, to make room for element 0. The
// empty initialisers supply the zeros FillRow counts on.
struct Tables {
  CLevelData aCareer[46] = {};
  CLevelData aEndless[9] = {};
  CLevelData aPremium[11] = {};
  Tables() {
    FillConstant(aCareer[0]);
    FillConstant(aEndless[0]);
    FillConstant(aPremium[0]);
    char map[16], layout[16];
    for (int i = 1; i <= 45; ++i) {
      // Career levels use one name for map, plot file and layout: level 7 gets "Level07" for all
      // three.
      std::snprintf(map, sizeof map, "Level%02i", i);
      FillRow(aCareer[i], i, kCareer[i - 1], "CAREER", map, map);
    }
    for (int i = 1; i <= 8; ++i) {
      // The layout number is not padded, so level 3 pairs the layout "Endless3" with the map
      // "Level36".
      std::snprintf(layout, sizeof layout, "Endless%i", i);
      FillRow(aEndless[i], i, kEndless[i - 1], "ENDLESS", kEndlessMaps[i - 1], layout);
    }
    // Rows 7 and 8 of the endless table carry the row number 6.
    aEndless[7][CLevelData::kRow] = 6;
    // Has to follow the loop, since FillRow would write 8 back. Only the row column changes; the
    // text keys keep their endings 07 and 08.
    aEndless[8][CLevelData::kRow] = 6;
    // The first outage of career level 13 is set far beyond any level time.
    aCareer[13][CLevelData::kRowdyFirst] = 180000;
    for (int i = 1; i <= 10; ++i) {
      // Premium maps run from "Level70" to "Level79" while the layouts run from "Level01" to
      // "Level10", so level 1 pairs "Level70" with "Level01".
      std::snprintf(map, sizeof map, "Level%02i", 69 + i);
      std::snprintf(layout, sizeof layout, "Level%02i", i);
      FillRow(aPremium[i], i, kPremium[i - 1], "BONUS", map, layout);
    }
  }
};

}  // namespace

// The pointer addresses element 0 while the count leaves it out, so valid levels are 1 up to and
// including the count. An unknown track gives null and 0 rows. pnRows may be null.
const CLevelData* GetBuiltInLevelTable(int nTrack, int* pnRows) {
  // Built on the first call, whatever the track, and kept until the program ends, so returned
  // pointers stay valid and callers share one read-only copy.
  static const Tables tables;
  int rows = 0;
  const CLevelData* p = nullptr;
  switch (nTrack) {
    case 2:
      p = tables.aCareer, rows = 45;
      break;
    case 5:
      p = tables.aEndless, rows = 8;
      break;
    case 7:
      p = tables.aPremium, rows = 10;
      break;
    default:
      break;
  }
  if (pnRows) *pnRows = rows;
  return p;
}
