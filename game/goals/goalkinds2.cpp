// Upgrades, paint, landscaping, house appeal, structure types, sickness and the town-state kinds.
#include <cstdio>
#include <cstring>

#include "game/goals/goalkinds.h"
#include "game/goals/goalnames.h"
#include "game/goals/goaltown.h"
#include "game/text/gametext.h"

namespace {

// The name texts live in shared buffers; goals keep a copy while they format.
struct CName {
  // Names longer than 59 characters are cut here.
  char sz[60];
  // A null name becomes an empty one, because printing a null pointer with %s is undefined.
  explicit CName(const char* p) { std::snprintf(sz, sizeof sz, "%s", p ? p : ""); }
  // The pointer is into this object and is good only while it lives. Calls with variable arguments
  // such as snprintf do not apply this conversion by themselves, hence the explicit casts where
  // names are formatted.
  operator const char*() const { return sz; }
};

// Only A to Z change; accented letters and the bytes of multi-byte characters stay as they are, so
// the text's encoding is not damaged.
void LowerAscii(char* p) {
  for (; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
}

// Doubles every '%' in place (within the work text's size), so the text can be formatted again.
void EscapePercent(char* pszText) {
  // Source and target are the same buffer and the text grows as it is escaped, so it is read from
  // a copy: "50%" goes back as "50%%".
  char copy[kGoalTextSize];
  std::snprintf(copy, sizeof copy, "%s", pszText);
  pszText[0] = 0;
  GoalAppend(pszText, kGoalTextSize, copy, true);
}

// Appends a blank and the key's text formatted with the value.
void AppendRemark(char* pszText, const char* pszKey, int nValue, bool bEscape) {
  char remark[kGoalTextSize];
  // The blank takes the first byte, so the text is written from the second one with one byte less
  // to spare.
  remark[0] = ' ';
  FormatText(remark + 1, sizeof remark - 1, pszKey, nValue);
  GoalAppend(pszText, kGoalTextSize, remark, bEscape);
}

}  // namespace

// UPGRADE.

bool CGoalUpgrade::SetData(int nCount, int nModel, int nCategory, int nMinParts) {
  Clear();
  // Only the minimum is checked, as it selects one of five star texts; 0 means no minimum. Count
  // and model are stored unchecked.
  if (nMinParts < 0 || nMinParts > 5) return false;
  // The category is not part of the test but is reset with the rest: 0, 0, 7, 0 becomes one house
  // of model 1 with at least 1 part, and the 7 is lost.
  if (nCount == 0 && nModel == 0 && nMinParts == 0) {
    nCount = 1, nModel = 1, nCategory = 0, nMinParts = 1;
  }
  m_anWords[0] = nCount;
  m_anWords[1] = nModel;
  // The last two words are stored in the reverse of the argument order: minimum parts first, then
  // category. Code that reads the words directly has to keep to this.
  m_anWords[2] = nMinParts;
  m_anWords[3] = nCategory;
  return true;
}

void CGoalUpgrade::GetData(int* p1, int* p2, int* p3, int* p4) const {
  if (p1) *p1 = m_anWords[0];
  if (p2) *p2 = m_anWords[1];
  // Swaps the last two words back to SetData's order: arguments 2, 0, 1, 3 are stored as 2, 0, 3,
  // 1 and returned as 2, 0, 1, 3. Null targets are skipped.
  if (p3) *p3 = m_anWords[3];
  if (p4) *p4 = m_anWords[2];
}

int CGoalUpgrade::Progress() const {
  // A model takes precedence over the category, which is read only when the model is 0; Name()
  // makes the same choice, so text and count speak of the same houses.
  return m_anWords[1] == 0 ? GoalPlots().CountPlayerCategoryUpgraded(m_anWords[3], m_anWords[2])
                           : GoalPlots().CountPlayerModelUpgraded(m_anWords[1], m_anWords[2]);
}

const char* CGoalUpgrade::Name() const {
  const bool bPlural = m_anWords[0] > 1;
  return m_anWords[1] == 0 ? GoalCategoryName(m_anWords[3], bPlural) : GoalModelName(m_anWords[1], bPlural, true);
}

namespace {

// The text of "<stem><first + minimum - 1>" for a minimum of 1..5, else the empty text.
void StarText(char* pszOut, size_t nSize, const char* pszStem, int nFirst, int nMin) {
  // Emptied first, so that a minimum outside 1..5 leaves a valid empty string for the caller to
  // print.
  pszOut[0] = 0;
  if (nMin < 1 || nMin > 5) return;
  char key[64];
  // With first 7 and minimum 3 the key ends in 9. The long upgrade texts thus use 7 to 11 and the
  // short ones 2 to 6.
  std::snprintf(key, sizeof key, "%s%i", pszStem, nFirst + nMin - 1);
  GetText(key, pszOut, static_cast<int>(nSize), "");
}

}  // namespace

bool CGoalUpgrade::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char work[kGoalTextSize];
  // A level's own text is formatted with the count alone and gets no remark on what remains, so it
  // returns before the name and stars are looked up.
  if (GetLevelText(work)) {
    FormatOut(pszOut, work, n);
    return true;
  }
  char star[kGoalTextSize];
  StarText(star, sizeof star, "FIS_GOAL_UPGRADE_", 7, m_anWords[2]);
  CName name(Name());
  FormatText(work, sizeof work, "FIS_GOAL_UPGRADE_1", n, static_cast<const char*>(name),
             static_cast<const char*>(star));
  // The text is already formatted at this point, yet FormatOut formats it once more. Without the
  // doubling, a '%' from the name or the stars would be taken for a conversion with no argument
  // behind it.
  EscapePercent(work);
  AppendCount(work, n, n - Progress());
  FormatOut(pszOut, work);
  return true;
}

bool CGoalUpgrade::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  char star[kGoalTextSize];
  StarText(star, sizeof star, "FIS_GOAL_UPGRADE_", 2, m_anWords[2]);
  CName name(Name());
  std::snprintf(pszOut, kGoalTextSize, "%i %s %s", m_anWords[0], static_cast<const char*>(name), star);
  return true;
}

// PAINT.

bool CGoalPaint::SetData(int nCount, int nModel, int nColor) {
  Clear();
  if (nCount < 0) return false;
  // Only an all-zero goal becomes a count of 1. A count of 0 together with a model or colour is
  // kept.
  if (nCount == 0 && nModel == 0 && nColor == 0) nCount = 1;
  m_anWords[0] = nCount;
  m_anWords[1] = nModel;
  m_anWords[2] = nColor;
  return true;
}

int CGoalPaint::Progress() const { return GoalPlots().CountPlayerPainted(m_anWords[1], m_anWords[2]); }

const char* CGoalPaint::GetColorText(int nColor) {
  // The order fixes what the stored colour numbers mean: colour n is entry n - 1, so 3 is pink.
  // Numbers outside 1..8 get the painted word and never index the table.
  static const char* const kKeys[] = {"FIS_COLOR_BROWN", "FIS_COLOR_LIGHTBLUE", "FIS_COLOR_PINK",
                                      "FIS_COLOR_ORANGE", "FIS_COLOR_RED",      "FIS_COLOR_YELLOW",
                                      "FIS_COLOR_GREEN",  "FIS_COLOR_BLUE"};
  static char s_szColor[60];
  ::GetText(nColor >= 1 && nColor <= 8 ? kKeys[nColor - 1] : "FIS_GOAL_PAINT_PAINTED", s_szColor, sizeof s_szColor,
          "");
  return s_szColor;
}

void CGoalPaint::ColorWord(char* pszOut, size_t nSize) {
  // Negative colours are treated as 0. The text is lowered in the caller's copy, not in the shared
  // colour buffer.
  std::snprintf(pszOut, nSize, "%s", GetColorText(m_anWords[2] > 0 ? m_anWords[2] : 0));
  LowerAscii(pszOut);
}

bool CGoalPaint::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char work[kGoalTextSize], color[60];
  StartWork(work, m_anWords[2] > 0 ? "FIS_GOAL_PAINT_2" : "FIS_GOAL_PAINT_1");
  // The name is copied before ColorWord makes its own text lookup.
  CName name(GoalModelName(m_anWords[1], n > 1, true));
  ColorWord(color, sizeof color);
  AppendCount(work, n, n - Progress());
  // The two texts take their strings in opposite order: colour then model with a colour set, model
  // then painted word without. Both are plain strings, so a mix-up would compile and only show on
  // screen.
  if (m_anWords[2] > 0)
    FormatOut(pszOut, work, n, static_cast<const char*>(color), static_cast<const char*>(name));
  else
    FormatOut(pszOut, work, n, static_cast<const char*>(name), static_cast<const char*>(color));
  return true;
}

bool CGoalPaint::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char color[60];
  CName name(GoalModelName(m_anWords[1], n > 1, true));
  ColorWord(color, sizeof color);
  FormatText(pszOut, kGoalTextSize, "FIS_GOAL_PAINT_3", n, static_cast<const char*>(color),
             static_cast<const char*>(name));
  return true;
}

// LANDSCAPE and LANDSCAPEFARMS.

bool CGoalLandscape::SetData(int nCount, int nModel, int nCategory) {
  Clear();
  if (nCount < 0) return false;
  // The default category comes from the kind, 1 here and 7 for farms, so the farm goals share this
  // setter. It applies only when all three numbers are zero.
  if (nCount == 0 && nModel == 0 && nCategory == 0) nCount = 1, nCategory = DefaultCategory();
  m_anWords[0] = nCount;
  m_anWords[1] = nModel;
  m_anWords[2] = nCategory;
  return true;
}

int CGoalLandscape::Progress() const {
  // The category counts only when no model is set, as in Name().
  return m_anWords[1] == 0 ? GoalPlots().CountPlayerLandscaped(m_anWords[2])
                           : GoalPlots().CountPlayerLandscapedModel(m_anWords[1]);
}

const char* CGoalLandscape::Name() const {
  const bool bPlural = m_anWords[0] > 1;
  return m_anWords[1] == 0 ? GoalCategoryName(m_anWords[2], bPlural) : GoalModelName(m_anWords[1], bPlural, true);
}

bool CGoalLandscape::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char key[64], work[kGoalTextSize];
  // The key is built from the virtual stem, which lets the farm kind use both text methods with
  // its own wording.
  std::snprintf(key, sizeof key, "%s1", Stem());
  StartWork(work, key);
  AppendCount(work, n, n - Progress());
  CName name(Name());
  FormatOut(pszOut, work, n, static_cast<const char*>(name));
  return true;
}

bool CGoalLandscape::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  char key[64];
  std::snprintf(key, sizeof key, "%s2", Stem());
  CName name(Name());
  FormatText(pszOut, kGoalTextSize, key, m_anWords[0], static_cast<const char*>(name));
  return true;
}

// HOUSEAPPEAL.

bool CGoalHouseAppeal::SetData(int nCount, int nModel, int nThreshold) {
  Clear();
  // All zeros become one house of any model with a threshold of 5. Nothing is refused here, so
  // negative numbers are stored too.
  if (nCount == 0 && nModel == 0 && nThreshold == 0) nCount = 1, nThreshold = 5;
  m_anWords[0] = nCount;
  m_anWords[1] = nModel;
  m_anWords[2] = nThreshold;
  return true;
}

// Model 3 gives type 303, while 0 or a model above 6 stays at 26. The data go out as count,
// threshold, model, whereas the words hold the model before the threshold.
void CGoalHouseAppeal::GetDefinition(int* pType, int* pData) const {
  // Level goals of type 26 take no model: the house models have forms of their own.
  const int model = m_anWords[1];
  *pType = model >= 1 && model <= 6 ? 300 + model : 26;
  pData[0] = m_anWords[0];
  pData[1] = m_anWords[2];
  pData[2] = model;
  pData[3] = 0;
}

int CGoalHouseAppeal::Progress() const { return GoalPlots().CountAppealAtLeast(m_anWords[1], m_anWords[2]); }

bool CGoalHouseAppeal::Format(char* pszOut, bool bLong) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char work[kGoalTextSize];
  StartWork(work, bLong ? "FIS_GOAL_HOUSEAPPEAL_1" : "FIS_GOAL_HOUSEAPPEAL_2");
  // Only the long text says how many are still missing.
  if (bLong) AppendCount(work, n, n - Progress());
  CName name(GoalModelName(m_anWords[1], n > 1, true));
  FormatOut(pszOut, work, n, static_cast<const char*>(name), m_anWords[2]);
  return true;
}

bool CGoalHouseAppeal::GetText(char* pszOut) { return Format(pszOut, true); }
bool CGoalHouseAppeal::GetShortText(char* pszOut) { return Format(pszOut, false); }

// OWNTYPE.

bool CGoalOwnType::SetData(int nCount, int nCategory, int nMinParts) {
  Clear();
  if (nCount < 0 || nMinParts < 0) return false;
  // The minimum parts are not tested and survive the default: 0, 0, 2 becomes one structure of
  // category 2 with at least 2 parts.
  if (nCount == 0 && nCategory == 0) nCount = 1, nCategory = 2;
  m_anWords[0] = nCount;
  m_anWords[1] = nCategory;
  m_anWords[2] = nMinParts;
  return true;
}

int CGoalOwnType::Progress() const { return GoalPlots().CountPlayerCategoryUpgraded(m_anWords[1], m_anWords[2]); }

bool CGoalOwnType::Format(char* pszOut, bool bLong) {
  if (!pszOut) return false;
  const int n = m_anWords[0], min = m_anWords[2];
  const bool bPlural = n > 1;
  // Without a minimum one key serves every count. With one, 3 is for counts above 1 and 4 for the
  // rest, 0 included.
  const char* pszKey = min > 0 ? (bPlural ? "FIS_GOAL_OWNTYPE_3" : "FIS_GOAL_OWNTYPE_4") : "FIS_GOAL_OWNTYPE_1";
  char work[kGoalTextSize], star[kGoalTextSize];
  if (bLong) {
    StartWork(work, pszKey);
    AppendCount(work, n, n - Progress());
  } else {
    CopyText(work, sizeof work, pszKey);
  }
  CName name(GoalCategoryName(m_anWords[1], bPlural));
  if (min > 0) {
    // The star texts come in two runs, 1 to 5 plural and 6 to 10 singular: a minimum of 3 gives
    // key 3 for several structures and key 8 for one.
    StarText(star, sizeof star, "FIS_GOAL_OWNTYPE_STAR_", bPlural ? 1 : 6, min);
    FormatOut(pszOut, work, n, static_cast<const char*>(name), static_cast<const char*>(star));
  } else {
    FormatOut(pszOut, work, n, static_cast<const char*>(name));
  }
  return true;
}

bool CGoalOwnType::GetText(char* pszOut) { return Format(pszOut, true); }
bool CGoalOwnType::GetShortText(char* pszOut) { return Format(pszOut, false); }

// SICKNESS.

bool CGoalSickness::SetData(int nGroup) {
  Clear();
  m_anWords[0] = nGroup;
  return true;
}

int CGoalSickness::Sick() const {
  const int g = m_anWords[0];
  // Group 0 leaves the farmers out, group 1 the workers, and other values add both. With 2 sick
  // workers and 3 sick farmers the results are 2, 3 and 5.
  return (g != 1 ? GoalRes().GetSickWorkers() : 0) + (g != 0 ? GoalRes().GetSickFarmers() : 0);
}

// content-keys: text "FIS_GOAL_SICKNESS_%i" 1..6
namespace {
// Must split the groups as Sick() does. The short texts follow three keys later, so group 1 uses 2
// for the long text and 5 for the short.
int SicknessKey(int nGroup) { return nGroup == 0 ? 1 : nGroup == 1 ? 2 : 3; }
}  // namespace

bool CGoalSickness::GetText(char* pszOut) {
  if (!pszOut) return false;
  char key[64], work[kGoalTextSize];
  std::snprintf(key, sizeof key, "FIS_GOAL_SICKNESS_%i", SicknessKey(m_anWords[0]));
  StartWork(work, key);
  AppendText(work, Sick());
  FormatOut(pszOut, work);
  return true;
}

bool CGoalSickness::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  char key[64];
  std::snprintf(key, sizeof key, "FIS_GOAL_SICKNESS_%i", SicknessKey(m_anWords[0]) + 3);
  FormatText(pszOut, kGoalTextSize, key);
  return true;
}

// Town states.

bool CGoalTownState::GetText(char* pszOut) {
  if (!pszOut) return false;
  char key[64], work[kGoalTextSize];
  std::snprintf(key, sizeof key, "%s1", Stem());
  StartWork(work, key);
  const int wrong = Wrong();
  // The remark is escaped only when the whole text is formatted again below; on the copied path a
  // doubled '%' would be shown as two.
  if (wrong > 0) AppendRemark(work, RemarkKey(), wrong, Formatted());
  // The copy always moves the full kGoalTextSize bytes, however short the text, so pszOut must be
  // at least that large.
  if (Formatted())
    FormatOut(pszOut, work, m_anWords[0]);
  else
    std::memcpy(pszOut, work, sizeof work);
  return true;
}

bool CGoalTownState::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  char key[64];
  std::snprintf(key, sizeof key, "%s2", Stem());
  if (Formatted())
    FormatText(pszOut, kGoalTextSize, key, m_anWords[0]);
  else
    CopyText(pszOut, kGoalTextSize, key);
  return true;
}

int CGoalFull::Wrong() const { return GoalPlots().CountEmptyLots(); }
// Lots in job 4 also hold the goal back, but Wrong() does not count them. With no empty lot and
// one in job 4 the text has no remark and the goal is still unmet.
bool CGoalFull::Check() { return GoalPlots().CountEmptyLots() <= 0 && GoalPlots().CountByJob(4) <= 0; }
int CGoalNonNegAppeal::Wrong() const { return GoalPlots().CountNegativeAppeal(false); }
int CGoalNoRundown::Wrong() const { return GoalPlots().CountRundown(); }
int CGoalMinAppeal::Wrong() const { return GoalPlots().CountAppealBelow(m_anWords[0], false); }

bool CGoalMinAppeal::SetData(int nThreshold) {
  Clear();
  // Zero means the default of 5, so a threshold of 0 cannot be set through here; negative ones are
  // kept.
  m_anWords[0] = nThreshold == 0 ? 5 : nThreshold;
  return true;
}
