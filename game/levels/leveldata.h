// The record of a level: 203 int32 columns (812 bytes, saved as they stand), some of them holding
// NUL-terminated 8-bit texts, and the built-in tables of the career, endless and premium tracks.
#pragma once

#include <cstddef>
#include <cstdint>

struct CLevelData {
  enum Column {
    kRow = 0,
    kLevelTime = 1,
    kExpertTime = 2,
    kSaleSeed = 3,
    kSellFirst = 4,
    kDamageFirst = 5,
    kDamageGameInterval = 6,
    kDamageHouseInterval = 7,
    kTaxesFirst = 8,
    kTaxesInterval = 9,
    kTaxesCompoundInterval = 10,
    kHelpWantedFirst = 11,
    kHelpWantedInterval = 12,
    kHelpWantedMax = 13,
    kParkDirtyFirst = 14,
    kParkDirtyInterval = 15,
    kRowdyFirst = 16,
    kRowdyInterval = 17,
    kSmokeFirst = 18,
    kSmokeInterval = 19,
    kSmokeSpreadInterval = 20,
    kSpareTimer1 = 21,
    kSpareTimer2 = 22,
    kIllnessFirst = 23,
    kIllnessInterval = 24,
    kHarvestFirst = 25,
    kHarvestInterval = 26,
    kHarvestDuration = 27,
    kHarvestRewardMoney = 28,
    kHarvestRewardMaterials = 29,
    kHouseStyle = 30,   // char[128]
    kMapName = 62,      // char[128]
    kPlotFile = 94,     // char[128]
    kLayoutName = 126,  // char[128]
    kStartMoney = 158,
    kStartWorkers = 159,
    kStartFarmers = 160,
    kStartMaterials = 161,
    kSmallNumber = 162,
    kPerson = 163,
    kCityId = 164,
    kHood = 165,
    kMaxProductivity = 166,
    kGoals = 167,    // 4 x (type, data 1..4)
    kDescKey = 187,  // char[32]
    kInfoKey = 195,  // char[32]
    kColumns = 203
  };
  static constexpr size_t kNameSize = 128;
  static constexpr size_t kKeySize = 32;

  int32_t m_an[kColumns];

  int32_t& operator[](int nColumn) { return m_an[nColumn]; }
  int32_t operator[](int nColumn) const { return m_an[nColumn]; }
  // A text column (kHouseStyle, kMapName, kPlotFile, kLayoutName, kDescKey, kInfoKey).
  char* Text(int nColumn) { return reinterpret_cast<char*>(&m_an[nColumn]); }
  const char* Text(int nColumn) const { return reinterpret_cast<const char*>(&m_an[nColumn]); }
  static size_t TextSize(int nColumn) { return nColumn >= kDescKey ? kKeySize : kNameSize; }
  // Cuts every text column to its size, so that a record taken from outside is safe to read.
  void TerminateTexts();
  void SetText(int nColumn, const char* pszText);
};
static_assert(sizeof(CLevelData) == 812, "the level record is saved as 812 raw bytes");

// The built-in table of a track (2, 5 or 7): rows 0..count, row 0 unused; null for other tracks.
const CLevelData* GetBuiltInLevelTable(int nTrack, int* pnRows);
