/*
 * Compares the built-in table of house models with a second copy written as text rows, then checks
 * the functions that look things up in it. The small parsers turn the text columns into number
 * lists of fixed length, and the record's arrays are flattened to the same shape, so one vector
 * comparison covers a whole array. Model names depend on the texts in g_GameInfo at the time
 * LocaliseHouseModels runs, so a test that reads names has to reset or load the texts and localise
 * first. The other tests cover unknown ids, picture boxes and upgrade option ids.
 */
#include "game/town/housemodel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/text/gametext.h"

namespace {

// One row per model: id, key, category, name, price, part values, rent, part rents, appeal, part
// appeals, permit, part upgrades, worker and material adjustments, then the nine job costs. Lists
// leave out trailing zeros, "-" is all zero, a triple is workers/seconds/materials.
const std::vector<std::vector<std::string>> kRows = {
    {"0", "LOT", "0", "Empty Lot", "25000", "-", "-", "-", "-", "1,3,5,5,5", "-", "-",
     "-", "-",   "-", "-",         "-",     "-", "-", "-", "-", "-",         "-"},
    {"1",      "1BR",         "1",      "Bungalow", "50000",   "3000,5000,7000",
     "750",    "100,150,200", "-",      "1,2,2",    "2000",    "1/5/15 1/7/30 1/10/45 2/12/60 2/12/60",
     "-",      "-",           "1/5/40", "1/10/25",  "2/10/25", "1/12/75",
     "1/10/0", "1/8/10",      "1/9/15", "1/10/50",  "-"},
    {"2",      "2BR",         "1",       "Farmhouse", "75000",   "5000,7000,9000",
     "1500",   "200,300,400", "-",       "1,2,2",     "4000",    "1/5/30 1/7/60 2/10/90 3/12/120 3/12/120",
     "0,0,1",  "0,0,20",      "1/5/15",  "2/10/45",   "2/10/50", "2/15/150",
     "1/12/0", "1/9/20",      "2/10/25", "2/10/100",  "-"},
    {"3",      "3BR",          "1",       "Townhome", "150000",   "700,1000,1800",
     "3000",   "600,800,1100", "-",       "1,2,3",    "7500",     "2/5/60 2/10/120 2/12/180 3/15/240",
     "1,1,1",  "20,20,40",     "2/5/30",  "3/10/90",  "3/10/100", "3/15/300",
     "2/12/0", "2/12/50",      "2/14/60", "3/10/200", "-"},
    {"4",        "4BR",
     "1",        "Modern",
     "300000",   "30000,40000,50000",
     "6000",     "1200,2000,3000",
     "-",        "1,2,3",
     "15000",    "2/7/120 2/12/240 3/15/360 4/18/480",
     "1,1,1",    "20,20,40",
     "3/7/60",   "5/12/180",
     "5/10/200", "5/15/600",
     "3/12/0",   "3/12/75",
     "4/12/95",  "5/11/400",
     "-"},
    {"5",        "5BR",
     "1",        "Mansion",
     "600000",   "60000,80000,100000",
     "12000",    "2400,4000,6400",
     "-",        "2,2,3",
     "30000",    "2/7/240 3/12/480 3/15/720 4/18/960",
     "1,1,2",    "40,40,80",
     "4/7/120",  "6/12/360",
     "7/10/400", "7/15/1200",
     "4/12/0",   "4/10/120",
     "4/12/125", "7/12/800",
     "-"},
    {"6",        "6BR",
     "1",        "Palace",
     "1200000",  "120000,240000,360000,500000",
     "25000",    "5000,7000,9000",
     "-",        "2,2,3",
     "60000",    "3/7/500 3/12/1000 4/15/1500 5/18/2000",
     "1,2,2",    "40,80,80",
     "6/7/250",  "8/12/750",
     "9/10/500", "9/15/2500",
     "6/12/0",   "5/12/220",
     "5/15/225", "9/14/1500",
     "-"},
    {"7", "BANK", "2", "Bank", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-", "-",    "-", "-",    "5/20/250", "5/20/1500", "-", "-", "-", "-", "-"},
    {"8", "WORKSHOP", "2", "Workshop", "1000000",  "-",        "-", "-", "-", "-", "-", "-",
     "-", "-",        "-", "-",        "3/20/150", "3/15/900", "-", "-", "-", "-", "-"},
    {"9", "QUARRY", "2", "Quarry", "1250000",  "-",         "-", "-", "-", "-", "-", "-",
     "-", "-",      "-", "-",      "5/20/200", "5/20/1200", "-", "-", "-", "-", "-"},
    {"10",       "CCNCHANCEOFFICE",
     "5",        "CC&Chance Office",
     "1500000",  "-",
     "-",        "-",
     "-",        "-",
     "-",        "-",
     "-",        "-",
     "-",        "-",
     "6/20/550", "7/20/1700",
     "-",        "-",
     "-",        "-",
     "-"},
    {"11", "LIBRARY", "2", "Library", "1250000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "-",       "5/20/250", "5/20/1500", "-", "-", "-", "-", "-"},
    {"12", "WINDMILL", "5", "Windmill", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",        "-", "-",        "4/10/150", "4/10/1000", "-", "-", "-", "-", "-"},
    {"13", "MUSEUM", "2", "Museum", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",      "-", "-",      "9/20/250", "9/20/2000", "-", "-", "-", "-", "-"},
    {"14", "ICERINK", "2", "Ice Rink", "1750000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "-",        "9/20/250", "9/20/2000", "-", "-", "-", "-", "-"},
    {"15", "SURFSHOP", "2", "Surf Shop", "2000000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",        "-", "-",         "9/20/250", "9/20/2000", "-", "-", "-", "-", "-"},
    {"16", "PUB", "2", "Pub", "2500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",   "-", "-",   "9/20/250", "9/20/2000", "-", "-", "-", "-", "-"},
    {"17", "MARINA", "2", "Marina", "3000000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",      "-", "-",      "9/20/250", "9/20/2500", "-", "-", "-", "-", "-"},
    {"18", "MARKETPLACE", "5", "Marketplace", "2500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",           "-", "-",           "5/20/150", "5/20/1000", "-", "-", "-", "-", "-"},
    {"19", "RECYCLING", "2", "Recycling Center", "800000",   "-", "-", "-", "-", "-", "-", "-", "-",
     "-",  "-",         "-", "5/20/150",         "5/20/600", "-", "-", "-", "-", "-"},
    {"20", "STONEMASON", "2", "Stone Mason", "1100000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",          "-", "-",           "5/20/250", "5/17/1500", "-", "-", "-", "-", "-"},
    {"21", "REFINERY", "2", "Refinery", "3000000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",        "-", "-",        "5/20/500", "5/20/2400", "-", "-", "-", "-", "-"},
    {"22", "BUSINESS", "2", "Business Center", "2400000",   "-", "-", "-", "-", "-", "-", "-", "-",
     "-",  "-",        "-", "5/20/350",        "5/20/1800", "-", "-", "-", "-", "-"},
    {"23", "KIDPARK", "4", "Play Park", "125000",   "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "1/7/0",     "4/10/250", "4/10/350", "-", "-", "-", "-", "-"},
    {"24", "PICNICPARK", "4", "Picnic Park", "250000",   "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",          "-", "2/8/0",       "5/11/150", "5/11/700", "-", "-", "-", "-", "-"},
    {"25", "ZENPARK", "4", "Zen Park", "500000",   "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "3/9/0",    "5/12/150", "5/12/1400", "-", "-", "-", "-", "-"},
    {"26", "FORMALPARK", "4", "Formal Park", "750000",   "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",          "-", "4/10/0",      "5/13/150", "5/13/2100", "-", "-", "-", "-", "-"},
    {"27", "COFFEE", "3", "Coffee Shop", "1000000",  "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",      "-", "-",           "4/10/150", "4/10/750", "-", "-", "-", "-", "-"},
    {"28", "FLORIST", "3", "Florist", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "-",       "5/11/200", "5/11/1000", "-", "-", "-", "-", "-"},
    {"29", "BOOKSTORE", "3", "Bookstore", "2000000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",         "-", "-",         "5/14/250", "5/14/1250", "-", "-", "-", "-", "-"},
    {"30", "CAFE", "3", "Cafe", "2500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",    "-", "-",    "5/15/300", "5/15/1500", "-", "-", "-", "-", "-"},
    {"31", "WELL", "5", "Well", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",    "-", "-",    "6/12/250", "6/12/1500", "-", "-", "-", "-", "-"},
    {"32", "APOTHECARY", "5", "Apothecary", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",          "-", "-",          "6/20/550", "7/20/1700", "-", "-", "-", "-", "-"},
    {"33", "PUB", "4", "Pub",   "500000",  "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",   "-", "1/7/0", "5/4/200", "5/6/1000", "-", "-", "-", "-", "-"},
    {"34", "GARDENSPACE", "4", "Garden", "750000",  "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",           "-", "1/7/0",  "5/5/250", "5/7/1250", "-", "-", "-", "-", "-"},
    {"35", "THEATRE", "4", "Theatre", "1000000", "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",       "-", "1/7/0",   "5/6/300", "5/9/1500", "-", "-", "-", "-", "-"},
    {"36", "ABBEY", "4", "Abbey", "1250000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",     "-", "1/7/0", "5/13/350", "5/15/2000", "-", "-", "-", "-", "-"},
    {"37",       "INN",
     "6",        "Inn",
     "165000",   "180000,195000,211000,233000",
     "3500",     "4200,5300,7000,9800",
     "-",        "-",
     "7500",     "2/5/60 2/10/120 3/12/180 3/15/240",
     "-",        "-",
     "2/5/50",   "3/10/100",
     "3/10/150", "3/15/450",
     "2/12/0",   "2/12/60",
     "-",        "-",
     "-"},
    {"38",       "CHALET",
     "6",        "Chalet",
     "1000000",  "1120000,1240000,1360000,1480000",
     "20000",    "25000,35000,45000,55000",
     "-",        "-",
     "55000",    "3/7/400 3/12/800 4/15/1100 4/18/1500",
     "-",        "-",
     "4/7/200",  "6/12/650",
     "7/10/450", "8/15/2200",
     "6/12/0",   "5/12/200",
     "-",        "-",
     "-"},
    {"39",       "GRANDHOTEL",
     "6",        "Grand Hotel",
     "1800000",  "2120000,2340000,2560000,2780000",
     "30000",    "40000,55000,70000,85000",
     "-",        "-",
     "60000",    "3/7/600 4/12/1200 5/15/1700 6/18/2200",
     "-",        "-",
     "7/7/400",  "9/12/900",
     "9/10/800", "11/15/3500",
     "7/12/0",   "7/12/300",
     "-",        "-",
     "-"},
    {"40", "TAXOFFICE", "2", "Tax Office", "2500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",         "-", "-",          "8/10/550", "9/13/1500", "-", "-", "-", "-", "-"},
    {"41", "BLACKSMITH", "5", "Blacksmith", "1500000", "-",        "-", "-", "-", "-", "-", "-",
     "-",  "-",          "-", "-",          "9/7/500", "8/8/2000", "-", "-", "-", "-", "-"},
    {"42",          "FARM_CROP", "7",
     "FARM (CROP)", "50000",     "55000,60000,65000,70000,75000",
     "-",           "-",         "5",
     "1,1,1,2,2",   "2000",      "2/5/150 4/7/300 6/10/450 9/12/600 12/14/750",
     "-",           "-",         "1/5/40",
     "1/10/25",     "2/10/150",  "4/12/500",
     "1/10/0",      "1/8/10",    "1/9/15",
     "1/10/50",     "2/10/100"},
    {"43",       "FARM_LIVESTOCK",
     "7",        "FARM (LIVESTOCK)",
     "100000",   "20000,30000,40000,45000,50000",
     "-",        "-",
     "5",        "1,2,2,3,3",
     "2000",     "5/5/300 7/7/500 9/10/800 12/12/1200 15/14/1500",
     "-",        "-",
     "4/5/240",  "6/10/325",
     "5/10/250", "7/12/800",
     "3/10/0",   "1/8/10",
     "5/9/300",  "1/10/50",
     "4/10/1000"},
    {"44", "CARPENTER", "5", "Carpenter", "1500000",  "-",         "-", "-", "-", "-", "-", "-",
     "-",  "-",         "-", "-",         "6/20/550", "7/20/1700", "-", "-", "-", "-", "-"},
};

// Splits a list at the separator and fills it up with zeros to n entries: "3000,5000,7000" with n
// = 5 gives 3000, 5000, 7000, 0, 0. A "-" skips the parsing and comes out as n zeros.
std::vector<int> Numbers(const std::string& s, char sep, size_t n) {
  std::vector<int> v;
  if (s != "-") {
    std::stringstream in(s);
    // stoi throws on an item that does not begin with a number, so an empty place between two
    // commas ends the test instead of counting as zero.
    for (std::string item; std::getline(in, item, sep);) v.push_back(std::stoi(item));
  }
  // This fills a short list and also cuts a long one. A column must not hold more than n values,
  // since the surplus would be dropped and never compared.
  v.resize(n, 0);
  return v;
}

// Reads cost triples separated by blanks into one flat list. "1/5/15 1/7/30" with n = 5 gives 1,
// 5, 15, 1, 7, 30 and then nine zeros, because the result has n * 3 entries.
std::vector<int> Triples(const std::string& s, size_t n) {
  std::vector<int> v;
  if (s != "-") {
    std::stringstream in(s);
    for (std::string t; in >> t;) {
      // Each triple is filled up to three numbers by itself, so a short one cannot shift the
      // triples that follow it.
      for (int x : Numbers(t, '/', 3)) v.push_back(x);
    }
  }
  v.resize(n * 3, 0);
  return v;
}

// Taking the array by reference lets only an array of exactly kParts ints compile, so the copy
// cannot run past its end.
std::vector<int> Part(const int (&a)[CHouseModel::kParts]) {
  return std::vector<int>(a, a + CHouseModel::kParts);
}

// Flattens cost records in the order Triples uses, workers, seconds, materials, so that both sides
// compare place by place. The caller must pass at least n records, because a bare pointer carries
// no length.
std::vector<int> Costs(const CJobCost* p, size_t n) {
  std::vector<int> v;
  for (size_t i = 0; i < n; ++i) v.insert(v.end(), {p[i].m_nWorkers, p[i].m_nSeconds, p[i].m_nMaterials});
  return v;
}

TEST(HouseModel, TableHoldsEveryModel) {
  // The reset has to come before the localising: it is with no texts loaded that the built-in
  // names come back.
  ResetGameInfo();
  ASSERT_TRUE(LocaliseHouseModels());  // the built-in names, whatever ran before
  // The counts must match exactly, so a model added to the table without a row here fails at once.
  ASSERT_EQ(kRows.size(), static_cast<size_t>(kNumHouseModels));
  for (const auto& r : kRows) {
    // The lookup goes by the id written in the row, not by the row's position. Give each id one
    // row only: a doubled id would still satisfy the count above and leave another model
    // unchecked.
    int id = std::stoi(r[0]);
    SCOPED_TRACE("model " + r[0]);
    const CHouseModel* m = GetHouseModel(id);
    // An ASSERT, because the checks below read through the pointer.
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_nCategory, std::stoi(r[2]));
    // The category is checked twice, in the record and through its lookup function, so the two
    // cannot drift apart.
    EXPECT_EQ(GetModelCategory(id), std::stoi(r[2]));
    // Both text keys grow from the same short key: 1BR gives FIS_HOUSE_NAME_1BR and
    // FIS_HOUSE_NAME_PLURAL_1BR.
    EXPECT_EQ(std::string(m->m_szNameKey), "FIS_HOUSE_NAME_" + r[1]);
    EXPECT_EQ(std::string(m->m_szPluralKey), "FIS_HOUSE_NAME_PLURAL_" + r[1]);
    EXPECT_EQ(std::string(GetModelNameById(id)), r[3]);
    // The rows hold no plurals, so only the length is checked: "Bungalows" has nine letters
    // against eight in "Bungalow". A plural no longer than its singular would fail here.
    EXPECT_GT(std::string(GetModelPluralById(id)).size(), r[3].size());
    // Single values go through Numbers as well, with a length of 1, so that a "-" in the rent,
    // appeal or permit column reads as 0 where a direct stoi would throw.
    EXPECT_EQ(m->m_nPrice, Numbers(r[4], ',', 1)[0]);
    // All five places are compared, even for a model with fewer parts. Model 1 lists three values,
    // so its record must hold zeros in the last two.
    EXPECT_EQ(Part(m->m_aPartValue), Numbers(r[5], ',', 5));
    EXPECT_EQ(m->m_nRent, Numbers(r[6], ',', 1)[0]);
    EXPECT_EQ(Part(m->m_aPartRent), Numbers(r[7], ',', 5));
    EXPECT_EQ(m->m_nAppeal, Numbers(r[8], ',', 1)[0]);
    EXPECT_EQ(Part(m->m_aPartAppeal), Numbers(r[9], ',', 5));
    EXPECT_EQ(m->m_nPermitPrice, Numbers(r[10], ',', 1)[0]);
    // Model 3 lists four triples, which fill 12 of the 15 numbers; the fifth part of its record
    // must cost nothing.
    EXPECT_EQ(Costs(m->m_aPartCost, 5), Triples(r[11], 5));
    EXPECT_EQ(Part(m->m_aWorkerAdjust), Numbers(r[12], ',', 5));
    EXPECT_EQ(Part(m->m_aMaterialAdjust), Numbers(r[13], ',', 5));
    // The columns from index 14 to the end of the row are the job costs, in the order of
    // m_aJobCost.
    std::string jobs;
    // The jobs are joined with blanks, so an empty one is written out as 0/0/0. A bare "-" inside
    // the joined text would make stoi throw, and leaving it out would move the later jobs forward.
    // In row 7 the first two jobs are empty, and this keeps 5/20/250 in third place.
    for (size_t j = 14; j < r.size(); ++j) jobs += (r[j] == "-" ? "0/0/0" : r[j]) + " ";
    EXPECT_EQ(Costs(m->m_aJobCost, kNumJobCosts), Triples(jobs, kNumJobCosts));
  }
}

TEST(HouseModel, UnknownIdsHaveNoRecord) {
  // 45 is the first id past the end of the table, whose last row is 44.
  for (int id : {-1, 45, 1000}) {
    EXPECT_EQ(GetHouseModel(id), nullptr);
    EXPECT_EQ(GetModelNameById(id), nullptr);
    EXPECT_EQ(GetModelPluralById(id), nullptr);
    // An unknown id gets the lot category and no error value, so a caller who needs to know
    // whether a model exists has to ask GetHouseModel.
    EXPECT_EQ(GetModelCategory(id), kCategoryLot);
    EXPECT_EQ(GetBuildPrice(-1, id), 0);
    EXPECT_EQ(GetModelRent(-1, id, 10), 0);
  }
}

TEST(HouseModel, PictureBoxes) {
  // id, width, height, offset; models without a box of their own share the last one.
  const int kBoxes[][4] = {
      {0, 108, 78, 34},   {1, 84, 84, 26},    {2, 74, 106, 16},   {3, 115, 96, 20},   {4, 144, 100, 18},
      {5, 142, 106, 18},  {6, 144, 142, 5},   {7, 142, 116, 12},  {8, 140, 100, 20},  {9, 140, 120, 16},
      {10, 91, 74, 32},   {18, 132, 75, 30},  {19, 144, 106, 17}, {20, 140, 100, 15}, {21, 140, 116, 15},
      {22, 144, 131, 5},  {23, 122, 118, 3},  {24, 126, 132, 10}, {25, 136, 104, 10}, {26, 144, 110, 15},
      {27, 130, 110, 16}, {29, 133, 111, 18}, {30, 144, 132, 15}, {31, 120, 94, 20},  {32, 130, 128, 10},
      {33, 120, 104, 24}, {34, 142, 86, 25},  {35, 128, 106, 12}, {36, 112, 120, 2},  {42, 132, 96, 20},
      {43, 132, 96, 20},  {44, 120, 100, 8},  {11, 132, 112, 15}, {13, 132, 112, 15}, {17, 132, 112, 15},
      {28, 132, 112, 15}, {37, 132, 112, 15}, {41, 132, 112, 15}, {-1, 132, 112, 15}, {45, 132, 112, 15},
  };
  for (const auto& b : kBoxes) {
    // Cleared for each row, so a call that returned true without writing anything would show up as
    // zeros and not pass or fail on left-over values.
    int w = 0, h = 0, y = 0;
    // The call succeeds for unknown ids too, so its result does not tell whether the model exists.
    EXPECT_TRUE(GetModelBox(b[0], &w, &h, &y));
    // One comparison of vectors prints all three numbers when it fails. The outer parentheses are
    // needed, because the macro would otherwise split its arguments at the commas inside the
    // braces.
    EXPECT_EQ((std::vector<int>{w, h, y}), (std::vector<int>{b[1], b[2], b[3]})) << "model " << b[0];
  }
}

TEST(HouseModel, UpgradeOptionIds) {
  // model, level, option, id
  const int kIds[][4] = {{1, 0, 0, 1},  {1, 2, 2, 9},  {2, 0, 0, 10}, {3, 1, 2, 24},
                         {4, 0, 0, 28}, {5, 2, 2, 45}, {6, 0, 0, 46}, {6, 2, 2, 54},
                         {2, 3, 0, 0},  {2, 0, 3, 0},  {0, 1, 1, 5},  {42, 0, 0, 1}};
  // Models 0 and 42 are outside 1 to 6 and are numbered as if they were model 1, so 0, 1, 1 gives
  // 3 + 1 + 1 = 5. A non-zero id therefore does not prove that the model has these options.
  for (const auto& c : kIds)
    EXPECT_EQ(GetUpgradeOptionId(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
  // The mark picks the range and the index counts from its start: '*' begins at 55 and '+' at 60,
  // with five ids each, so index 4 gives 59 and 64. An index of 5 or -1, or the mark '-', gives 0.
  // The ranges match the crop and livestock text keys.
  struct {
    char mark;
    int index, id;
  } const kFarm[] = {{'*', 0, 55}, {'*', 4, 59}, {'+', 0, 60}, {'+', 4, 64},
                     {'*', 5, 0},  {'+', -1, 0}, {'-', 0, 0}};
  for (const auto& c : kFarm) EXPECT_EQ(GetSpecialUpgradeOption(c.mark, c.index), c.id) << c.mark << c.index;
}

TEST(HouseModel, LocalisedNamesReplaceOnlyTheirModels) {
  ResetGameInfo();
  // Longer than a name may be, so that the cut to 63 characters can be checked below.
  std::string longName(100, 'x');
  std::string text =
      "[string]\nID=FIS_HOUSE_NAME_1BR\nval=Cottage\n"
      "[string]\nID=FIS_HOUSE_NAME_PLURAL_1BR\nval=" +
      longName +
      "\n"
      "[string]\nID=FIS_HOUSE_NAME_LIBRARY\nval=Reading Room\n";
  // The texts have to be in g_GameInfo before LocaliseHouseModels runs, since the names are taken
  // from there.
  ASSERT_TRUE(g_GameInfo.Load(text.data(), static_cast<int>(text.size()), nullptr));
  EXPECT_TRUE(LocaliseHouseModels());
  EXPECT_STREQ(GetModelNameById(kModelBungalow), "Cottage");
  // A name that is too long is cut to its first 63 characters and not refused, and the call still
  // reports success.
  EXPECT_EQ(std::string(GetModelPluralById(kModelBungalow)), std::string(63, 'x'));
  // A text for this name was loaded above and is still not used, so the library has to stay an
  // exception when names are replaced.
  EXPECT_STREQ(GetModelNameById(kModelLibrary), "Library");      // built-in name kept
  EXPECT_STREQ(GetModelNameById(kModelFarmhouse), "Farmhouse");  // no text: unchanged

  // Localising again without texts brings every built-in name back.
  ResetGameInfo();
  // The built-in names must therefore survive being replaced: the table cannot simply be
  // overwritten with the localised text and left at that.
  EXPECT_TRUE(LocaliseHouseModels());
  EXPECT_STREQ(GetModelNameById(kModelBungalow), "Bungalow");
  // The plural that was cut to 63 letters is checked too, because singular and plural are replaced
  // separately.
  EXPECT_STREQ(GetModelPluralById(kModelBungalow), "Bungalows");
}

}  // namespace
