/*
 * Keeps the record of the selected level and answers questions about levels, cities and agents.
 * Selecting a level builds the record in layers: the built-in table row, then computed defaults
 * for columns still at zero, then the keys of the level file, each layer overriding the one
 * before. The file normally comes from the archives, or once from the development file after a
 * reload was requested in developer mode. Queries about other levels read the built-in tables, so
 * they do not see what level files change. The current selection and its record can be saved and
 * loaded as a block of 32-bit words.
 */
#include "game/levels/levelmgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/rez/rezmgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/town/saveword.h"
#include "game/util/gameutil.h"

CLevelMgr g_LevelMgr;

namespace {

constexpr int kMaxLevel = 999;

// The level-file keys of the [Goals] section and their columns.
constexpr struct {
  const char* pszKey;
  int nColumn;
} kGoalKeys[] = {
    {"LevelTimeSecs", CLevelData::kLevelTime},
    {"LevelExpertTimeSecs", CLevelData::kExpertTime},
    {"SellFirstTimeSecs", CLevelData::kSellFirst},
    {"DamageFirstTimeSecs", CLevelData::kDamageFirst},
    {"DamageGameIntervalSecs", CLevelData::kDamageGameInterval},
    {"DamageHouseIntervalSecs", CLevelData::kDamageHouseInterval},
    {"IllnessFirstTimeSecs", CLevelData::kIllnessFirst},
    {"IllnessIntervalSecs", CLevelData::kIllnessInterval},
    {"HarvestFirstTimeSecs", CLevelData::kHarvestFirst},
    {"HarvestIntervalSecs", CLevelData::kHarvestInterval},
    {"HarvestDurationSecs", CLevelData::kHarvestDuration},
    {"HarvestBaseRewardMoney", CLevelData::kHarvestRewardMoney},
    {"HarvestBaseRewardMaterials", CLevelData::kHarvestRewardMaterials},
    {"SmokeFirstTimeSecs", CLevelData::kSmokeFirst},
    {"SmokeIntervalSecs", CLevelData::kSmokeInterval},
    {"SmokeSpreadIntervalSecs", CLevelData::kSmokeSpreadInterval},
    {"RowdyFirstTimeSecs", CLevelData::kRowdyFirst},
    {"RowdyIntervalSecs", CLevelData::kRowdyInterval},
    {"TaxesFirstTimeSecs", CLevelData::kTaxesFirst},
    {"TaxesHouseIntervalSecs", CLevelData::kTaxesInterval},
    {"TaxesCompoundIntervalSecs", CLevelData::kTaxesCompoundInterval},
    {"HelpWantedFirstTimeSecs", CLevelData::kHelpWantedFirst},
    {"HelpWantedIntervalSecs", CLevelData::kHelpWantedInterval},
    {"HelpWantedMaxEvents", CLevelData::kHelpWantedMax},
    {"ParkDirtyFirstTimeSecs", CLevelData::kParkDirtyFirst},
    {"ParkDirtyIntervalSecs", CLevelData::kParkDirtyInterval},
    {"PlayerStartMoney", CLevelData::kStartMoney},
    {"PlayerStartWorkers", CLevelData::kStartWorkers},
    {"PlayerStartFarmers", CLevelData::kStartFarmers},
    {"PlayerStartMaterials", CLevelData::kStartMaterials},
};

constexpr struct {
  const char* pszKey;
  int nColumn;
} kLevelKeys[] = {
    {"Person", CLevelData::kPerson},
    {"MaxProductivity", CLevelData::kMaxProductivity},
    {"CityID", CLevelData::kCityId},
};

// Per defaulted column: career from level 1 to the last level, endless from 1 to 8 (bEndless
// false: the column is left alone in endless mode).
constexpr struct {
  int nColumn;
  int nCareerFirst, nCareerLast;
  bool bEndless;
  int nEndlessFirst, nEndlessLast;
} kDefaults[] = {
    {CLevelData::kSellFirst, 45, 30, true, 30, 30},
    {CLevelData::kDamageFirst, 120, 60, true, 90, 30},
    {CLevelData::kDamageGameInterval, 90, 45, true, 45, 20},
    {CLevelData::kDamageHouseInterval, 90, 60, true, 90, 45},
    {CLevelData::kTaxesFirst, 120, 60, true, 120, 60},
    {CLevelData::kTaxesInterval, 180, 90, true, 180, 90},
    {CLevelData::kTaxesCompoundInterval, 45, 15, true, 45, 15},
    {CLevelData::kHelpWantedFirst, 110, 70, true, 90, 70},
    {CLevelData::kHelpWantedInterval, 300, 240, true, 150, 130},
    {CLevelData::kHelpWantedMax, 1, 5, true, 1, 6},
    {CLevelData::kParkDirtyFirst, 120, 60, true, 120, 60},
    {CLevelData::kParkDirtyInterval, 240, 120, true, 120, 60},
    {CLevelData::kRowdyFirst, 120, 60, true, 120, 60},
    {CLevelData::kRowdyInterval, 200, 110, true, 180, 90},
    {CLevelData::kSmokeFirst, 120, 60, true, 120, 60},
    {CLevelData::kSmokeInterval, 200, 110, true, 180, 90},
    {CLevelData::kSmokeSpreadInterval, 30, 10, true, 30, 10},
    {CLevelData::kSpareTimer1, 150, 60, true, 120, 60},
    {CLevelData::kSpareTimer2, 200, 110, true, 180, 90},
    {CLevelData::kIllnessFirst, 150, 60, false, 0, 0},
    {CLevelData::kIllnessInterval, 200, 110, false, 0, 0},
    {CLevelData::kHarvestFirst, 60, 30, false, 0, 0},
    {CLevelData::kHarvestInterval, 90, 45, false, 0, 0},
};

// Translates the editor's fields to record columns. Any other value, kFieldCount included, gives
// -1, which GetField reads as 0 and SetField ignores.
int FieldColumn(CLevelInfo::Field eField) {
  switch (eField) {
    case CLevelInfo::kLevelTimeSecs:
      return CLevelData::kLevelTime;
    case CLevelInfo::kLevelExpertTimeSecs:
      return CLevelData::kExpertTime;
    case CLevelInfo::kPlayerStartMoney:
      return CLevelData::kStartMoney;
    case CLevelInfo::kPlayerStartWorkers:
      return CLevelData::kStartWorkers;
    case CLevelInfo::kPlayerStartMaterials:
      return CLevelData::kStartMaterials;
    case CLevelInfo::kPlayerStartFarmers:
      return CLevelData::kStartFarmers;
    default:
      return -1;
  }
}

// Gives 0 for a level outside the table, so comparing two cities needs no null check.
int CityOfRow(int nTrack, int nLevel) {
  const CLevelData* p = CLevelMgr::GetRow(0, nTrack, nLevel);
  return p ? (*p)[CLevelData::kCityId] : 0;
}

}  // namespace

// A track without a built-in table counts as having 999 levels, the highest number a level may
// have.
int GetNumLevelsOfTrack(int nTrack) {
  int rows = 0;
  return GetBuiltInLevelTable(nTrack, &rows) ? rows : kMaxLevel;
}

// Counts files in sequence from level 1 and stops at the first gap: with levels 1, 2 and 4 in the
// archives the result is 2.
int CountTrackLevels(int nTrack) {
  int n = 0;
  while (n < kMaxLevel && FindArchiveLevelFile(nTrack, n + 1)) ++n;
  return n;
}

const CLevelData* CLevelMgr::GetTable(int, int nTrack) { return GetBuiltInLevelTable(nTrack, nullptr); }

const CLevelData* CLevelMgr::GetRow(int, int nTrack, int nLevel) {
  int rows = 0;
  const CLevelData* p = GetBuiltInLevelTable(nTrack, &rows);
  if (!p || nLevel < 1 || nLevel > rows) return nullptr;
  // Row 0 is unused, so the level number is the index without subtracting one.
  return p + nLevel;
}

int CLevelMgr::GetNumLevels(int nTrack) const {
  int rows = 0;
  GetBuiltInLevelTable(nTrack, &rows);
  return rows;
}

// Leaves level 0, a state that SetLevel itself cannot produce because it raises the level to at
// least 1.
void CLevelMgr::Reset() {
  m_nLevel = m_nMode = m_nTrack = 0;
  m_Data = {};
  m_bDevReload = false;
}

// Succeeds even if no level file is found, as the built-in values and defaults then stand.
bool CLevelMgr::SetLevel(int nLevel, int nMode, int nTrack) {
  LoadBuiltIn(nLevel, nMode, nTrack);
  if (g_bDevMode && m_bDevReload) {
    // The request is cleared before the file is read, so it serves one selection whether or not
    // the file loads; the next one uses the archives again.
    m_bDevReload = false;
    LoadFromFile();
  } else {
    LoadFromArchive();
  }
  return true;
}

void CLevelMgr::LoadBuiltIn(int nLevel, int nMode, int nTrack) {
  // Out-of-range levels are clamped, so 0 becomes 1 and 1200 becomes 999; the row lookup below
  // uses the clamped number.
  m_nLevel = nLevel < 1 ? 1 : (nLevel > kMaxLevel ? kMaxLevel : nLevel);
  m_nMode = nMode;
  m_nTrack = nTrack;
  // The record is zeroed first because a level without a built-in row must not inherit values from
  // the previous level, and because zero is what FillDefaults takes as unset.
  m_Data = {};
  if (const CLevelData* p = GetRow(nMode, nTrack, m_nLevel)) m_Data = *p;
  FillDefaults();
}

// Fills columns that are zero after the table row was copied. It runs before the level file is
// parsed, so a 0 given in the file stays 0, while a 0 in the table is replaced. Tracks without a
// table and modes other than 0 and 1 get no defaults.
void CLevelMgr::FillDefaults() {
  if (m_nMode != 0 && m_nMode != 1) return;
  if (!GetTable(m_nMode, m_nTrack)) return;
  // The half is taken from the built-in time, rounded down: 301 gives 150. A level file that
  // changes just the normal time leaves this value as computed.
  if (m_Data[CLevelData::kExpertTime] == 0)
    m_Data[CLevelData::kExpertTime] = m_Data[CLevelData::kLevelTime] / 2;
  bool bEndless = m_nMode == 1;
  for (const auto& d : kDefaults) {
    if (m_Data[d.nColumn] != 0) continue;
    if (bEndless) {
      // The level is placed on a scale from 1 to 8; for kDamageFirst that runs from 90 at level 1
      // to 30 at level 8.
      if (d.bEndless) m_Data[d.nColumn] = Lerp(1, 8, d.nEndlessFirst, d.nEndlessLast, m_nLevel);
    } else {
      // The first sale follows the game's track, every other timer the record's.
      int last = GetNumLevelsOfTrack(d.nColumn == CLevelData::kSellFirst ? g_nCurrentTrack : m_nTrack);
      m_Data[d.nColumn] = Lerp(1, last, d.nCareerFirst, d.nCareerLast, m_nLevel);
    }
  }
}

// Each lookup passes the column's present value as its fallback, so a key absent from the file
// keeps the table value or default. Goal names and trigger keys, which the editor also writes, are
// not read into the record here.
void CLevelMgr::Parse(const CFenInfo& info) {
  for (const auto& k : kGoalKeys)
    m_Data[k.nColumn] = info.GetIntWhere("Goals", nullptr, nullptr, k.pszKey, m_Data[k.nColumn], true);
  for (const auto& k : kLevelKeys)
    m_Data[k.nColumn] = info.GetIntWhere("Level", nullptr, nullptr, k.pszKey, m_Data[k.nColumn], true);
  char key[32];
  for (int g = 0; g < 4; ++g) {
    // A goal takes five columns, its type and four data values. Goal3_Data2 has g = 2 and i = 2,
    // so it lands in column 167 + 10 + 2 = 179.
    int col = CLevelData::kGoals + g * 5;
    std::snprintf(key, sizeof key, "Goal%i_Type", g + 1);
    m_Data[col] = info.GetIntWhere("Goals", nullptr, nullptr, key, m_Data[col], true);
    for (int i = 1; i <= 4; ++i) {
      std::snprintf(key, sizeof key, "Goal%i_Data%i", g + 1, i);
      m_Data[col + i] = info.GetIntWhere("Goals", nullptr, nullptr, key, m_Data[col + i], true);
    }
  }
}

bool CLevelMgr::LoadFromArchive() {
  CFenInfo info;
  if (!LoadArchiveLevelFile(info, m_nTrack, m_nLevel)) return false;
  Parse(info);
  return true;
}

bool CLevelMgr::LoadFromFile() {
  CFenInfo info;
  if (!LoadDevLevelFile(info, m_nTrack, m_nLevel)) return false;
  Parse(info);
  return true;
}

bool CLevelMgr::GetGoal(int nIndex, int* pType, int* pData1, int* pData2, int* pData3, int* pData4) const {
  if (nIndex < 0 || nIndex > 3) return false;
  int col = CLevelData::kGoals + nIndex * 5;
  int* out[5] = {pType, pData1, pData2, pData3, pData4};
  for (int i = 0; i < 5; ++i)
    if (out[i]) *out[i] = m_Data[col + i];
  return true;
}

int CLevelMgr::GetField(Field eField) const {
  int col = FieldColumn(eField);
  return col < 0 ? 0 : m_Data[col];
}

void CLevelMgr::SetField(Field eField, int nValue) {
  int col = FieldColumn(eField);
  if (col >= 0) m_Data[col] = nValue;
}

// A level of 0 or less means the current one. Both the mode and the track are those of this
// manager, not the game's globals.
bool CLevelMgr::IsTutorial(int nLevel) const {
  if (nLevel <= 0) nLevel = m_nLevel;
  return m_nMode == 0 && m_nTrack == 2 && nLevel >= 1 && nLevel <= 3;
}

bool CLevelMgr::IsLastOfCity(int nLevel) const {
  if (m_nMode != 0) return false;
  // Here just a negative number means the current level; 0 is used as given.
  if (nLevel < 0) nLevel = m_nLevel;
  if (nLevel >= GetNumLevels(m_nTrack)) return true;
  // A city ends where the next row names a different one, so the levels of a city must be adjacent
  // in the table.
  return CityOfRow(m_nTrack, nLevel + 1) != CityOfRow(m_nTrack, nLevel);
}

// Searches upward for the first level with another city and returns -1 if there is none. The
// starting city comes from the loaded record, which a level file can override, while the levels
// searched are read from the table.
int CLevelMgr::GetNextCityLevel() const {
  int city = m_Data[CLevelData::kCityId];
  if (m_nMode != 0 || city >= 30) return -1;
  int last = GetNumLevels(m_nTrack);
  if (m_nLevel >= last - 1) return -1;
  for (int n = m_nLevel + 1; n <= last; ++n)
    if (CityOfRow(m_nTrack, n) != city) return n;
  return -1;
}

// Searches downward and so lands on the last level of the previous city, not its first: with
// cities 1, 1, 2, 2 and level 4 current, the result is 2.
int CLevelMgr::GetPrevCityLevel() const {
  int city = m_Data[CLevelData::kCityId];
  if (m_nMode != 0 || city <= 1 || m_nLevel <= 1) return -1;
  for (int n = m_nLevel - 1; n >= 1; --n)
    if (CityOfRow(m_nTrack, n) != city) return n;
  return -1;
}

// The range of valid cities and the text key follow the game's mode, 1 to 9 in endless and 1 to 30
// otherwise. A city outside the range gives an empty string, and the buffer is returned so the
// call can be used inside an expression.
char* CLevelMgr::GetCityName(int nCityId, bool bUpper, char* pszBuffer, size_t nSize) {
  if (!pszBuffer || nSize == 0) return pszBuffer;
  pszBuffer[0] = 0;
  bool bEndless = g_nGameMode == 1;
  if (nCityId < 1 || nCityId > (bEndless ? 9 : 30)) return pszBuffer;
  char key[40];
  // content-keys: text "FIS_LEVELMGR_CASUAL_%i" 1..9
  // content-keys: text "FIS_LEVELMGR_CITY_%i" 1..30
  std::snprintf(key, sizeof key, bEndless ? "FIS_LEVELMGR_CASUAL_%i" : "FIS_LEVELMGR_CITY_%i", nCityId);
  CopyText(pszBuffer, nSize, key);
  // Upper-casing works byte by byte, which suits plain English letters, so other languages keep
  // their text. The cast to unsigned char is needed because toupper is undefined for negative
  // values.
  if (bUpper && g_bEnglish)
    for (char* p = pszBuffer; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  return pszBuffer;
}

bool CLevelMgr::GetTitle(int nLevel, char* pszBuffer, size_t nSize) const {
  if (!pszBuffer || nSize == 0) return false;
  pszBuffer[0] = 0;
  if (nLevel <= 0) nLevel = m_nLevel;
  // The row is looked up with the game's current mode and track, while a level of 0 or less falls
  // back to this manager's own level. Without a row the buffer stays empty and the result is
  // false.
  const CLevelData* pRow = GetRow(g_nGameMode, g_nCurrentTrack, nLevel);
  if (!pRow) return false;
  char city[256];
  GetCityName((*pRow)[CLevelData::kCityId], false, city, sizeof city);
  if (g_nGameMode == 1) {
    FormatText(pszBuffer, nSize, "FIS_LEVELMGR_TITLE_CASUAL", city);
  } else {
    bool bTutorial = g_nGameMode == 0 && g_nCurrentTrack == 2 && nLevel <= 3;
    FormatText(pszBuffer, nSize, bTutorial ? "FIS_LEVELMGR_TITLE_TUTORIAL" : "FIS_LEVELMGR_TITLE_CAREER",
               city, nLevel);
  }
  return true;
}

bool CLevelMgr::HasProfileCount(int nTrack, int nLevel) {
  return g_CurrentUser.GetLevelStatus(nTrack, nLevel) > 0;
}

// The steps fall at 14, 28 and 36: level 13 gives 1, 27 gives 2, 35 gives 3 and 36 gives 4.
// GetAgentImage subtracts one to index its four names, so a fifth step would need a fifth image.
int CLevelMgr::GetAgentIndex(int nTrack) {
  int n = g_CurrentUser.GetHighestUnlockedLevel(nTrack);
  if (n < 14) return 1;
  if (n <= 27) return 2;
  if (n < 36) return 3;
  return 4;
}

const char* CLevelMgr::GetAgentImage(int nTrack) {
  static const char* const kImages[4] = {"GAME_PEOPLE_AGENT01", "GAME_PEOPLE_AGENT02", "GAME_PEOPLE_AGENT03",
                                         "GAME_PEOPLE_AGENT04"};
  return kImages[GetAgentIndex(nTrack) - 1];
}

// Writes level, mode and track, then the 203 columns in order, which makes 12 + 812 = 824 bytes.
// The room is checked before the first word, so a refusal leaves the buffer untouched; on success
// the result points just past the data.
uint8_t* CLevelMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  p = PutSaveWord(p, static_cast<uint32_t>(m_nLevel));
  p = PutSaveWord(p, static_cast<uint32_t>(m_nMode));
  p = PutSaveWord(p, static_cast<uint32_t>(m_nTrack));
  for (int i = 0; i < CLevelData::kColumns; ++i) p = PutSaveWord(p, static_cast<uint32_t>(m_Data[i]));
  return p;
}

const uint8_t* CLevelMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < static_cast<ptrdiff_t>(kSaveSize)) return nullptr;
  int level = static_cast<int32_t>(GetSaveWord(p));
  int mode = static_cast<int32_t>(GetSaveWord(p + 4));
  int track = static_cast<int32_t>(GetSaveWord(p + 8));
  // The ranges are checked before anything is kept, so a damaged header is refused.
  if (level < 1 || level > kMaxLevel || (mode != 0 && mode != 1) || track < 0 || track > 99) return nullptr;
  p += 12;
  // The columns go into a local record first, and the members change after the last check, so a
  // failed load leaves the current level as it was.
  CLevelData data;
  for (int i = 0; i < CLevelData::kColumns; ++i, p += 4) data[i] = static_cast<int32_t>(GetSaveWord(p));
  // Saved text columns may lack a terminator, so they are cut to size before the record is taken
  // over.
  data.TerminateTexts();
  m_nLevel = level, m_nMode = mode, m_nTrack = track;
  m_Data = data;
  return p;
}
