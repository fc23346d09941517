// The counting kinds, appeal, blueprint, purchases by category, money and rent, and the kinds of
// one model.
#include <cstdio>

#include "game/goals/goalenv.h"
#include "game/goals/goalkinds.h"
#include "game/goals/goalnames.h"
#include "game/goals/goaltown.h"
#include "game/text/gametext.h"

namespace {

// "<stem><n>"
const char* Key(char (&key)[64], const char* pszStem, int n) {
  // The buffer comes in as an array reference, so sizeof sees its 64 bytes and cuts a longer key.
  // The same buffer is returned so the call can stand inside another call's arguments:
  // "FIS_GOAL_BUY_" with 2 gives "FIS_GOAL_BUY_2".
  std::snprintf(key, sizeof key, "%s%i", pszStem, n);
  return key;
}

// The row count is taken from the array's type, so a table can gain or lose rows without a second
// number to keep in step. Only the address is handed out, so the table must outlive the call; the
// callers keep theirs static.
template <size_t N>
int Rows(const CGoalRow (&rows)[N], const CGoalRow** pp) {
  *pp = rows;
  return static_cast<int>(N);
}

}  // namespace

// Counting kinds.

bool CGoalCounted::SetData(int nCount) {
  // Clear runs before the check, so a refused count leaves the goal cleared and not with its
  // earlier words.
  Clear();
  if (nCount < 0 && RefusesNegative()) return false;
  // Zero stands for "not given" and becomes 1; a stored 0 would let Check pass with nothing done.
  // A negative count gets this far only in a kind that does not refuse it, and is then kept as it
  // is.
  m_anWords[0] = nCount == 0 ? 1 : nCount;
  return true;
}

// The remainder is not clamped: a target of 5 with 2 done hands 3 to AppendCount, and with 7 done
// it hands -2. The text is put together in work first and formatted with the target only at the
// end.
bool CGoalCounted::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char key[64], work[kGoalTextSize];
  StartWork(work, Key(key, Stem(), SingleKeys() || n == 1 ? 1 : 2));
  AppendCount(work, n, n - Progress());
  FormatOut(pszOut, work, n);
  return true;
}

bool CGoalCounted::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char key[64];
  // Kinds with single keys have their short text under 2, where the others keep their plural long
  // text; those use 3 for a count of 1 and 4 otherwise.
  FormatText(pszOut, kGoalTextSize, Key(key, Stem(), SingleKeys() ? 2 : (n == 1 ? 3 : 4)), n);
  return true;
}

int CGoalCounted::GetRows(const CGoalRow** ppRows) const {
  // One row per kind: the label is the kind's own.
  static thread_local CGoalRow s_Row;
  // The row is filled anew on each call because the label depends on the object. All counting
  // kinds on a thread share this one row, so a caller must be done with it before it asks another
  // counting goal for its rows.
  s_Row = {RowLabel(), 0, CGoalRow::kNumber, nullptr};
  *ppRows = &s_Row;
  return 1;
}

// Progress comes from two sorts of source. Deeds such as buying, selling or repairing are read
// from the level's counters, while owned lots and staff are counted as they stand now, so those
// goals can become unmet again.
int CGoalBuy::Progress() const { return g_LevelCounters.m_nBought; }
int CGoalConstruct::Progress() const { return g_LevelCounters.m_nConstructed; }
// Category 1 with a minimum of 0 parts, so the upgrade state of a house does not matter here.
int CGoalCount::Progress() const { return GoalPlots().CountPlayerCategoryUpgraded(1, 0); }
int CGoalDemolish::Progress() const { return g_LevelCounters.m_nDemolished; }
int CGoalSell::Progress() const { return g_LevelCounters.m_nSold; }
int CGoalPrime::Progress() const { return GoalPlots().CountPlayerPrimePlots(); }
int CGoalInspect::Progress() const { return g_LevelCounters.m_nInspected; }
int CGoalPermit::Progress() const { return g_LevelCounters.m_nPermits; }
int CGoalDonate::Progress() const { return GoalPlots().CountDonated(); }
int CGoalFourStar::Progress() const { return GoalPlots().CountPlayerWithParts(3); }
int CGoalWorkers::Progress() const { return GoalRes().GetWorkers(); }
int CGoalRepair::Progress() const { return g_LevelCounters.m_nRepaired; }
int CGoalRestore::Progress() const { return g_LevelCounters.m_nRestored; }
int CGoalFarmers::Progress() const { return GoalRes().GetFarmers(); }

int CGoalEmpty::Progress() const { return GoalPlots().CountEmptyLots(); }
// Lots in job 3 are taken off here but not in Progress. With 5 empty lots, 2 of them in job 3, and
// a target of 4, Progress gives 5 while this compares 3 with 4 and the goal is not met.
bool CGoalEmpty::Check() { return GoalPlots().CountEmptyLots() - GoalPlots().CountByJob(3) >= m_anWords[0]; }

// APPEAL.

bool CGoalAppeal::SetData(int nTarget) {
  Clear();
  // Any number is taken, zero and negatives included, since the sign decides which way Check
  // compares.
  m_anWords[0] = nTarget;
  return true;
}

bool CGoalAppeal::Check() {
  const int t = m_anWords[0];
  // A target of zero or more is a floor and a negative one is a ceiling: 20 needs an appeal of 20
  // or higher, -10 needs -10 or lower.
  return t >= 0 ? GoalTownAppeal() >= t : GoalTownAppeal() <= t;
}

bool CGoalAppeal::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int t = m_anWords[0];
  char work[kGoalTextSize];
  StartWork(work, t <= 0 ? "FIS_GOAL_APPEAL_1_NEG" : "FIS_GOAL_APPEAL_1");
  const int appeal = GoalTownAppeal();
  // The remainder is given only when target and appeal are both non-negative, as the difference is
  // then a plain shortfall: target 20 and appeal 12 give 8. For a negative target the goal is to
  // go down, and the subtraction would not say how far.
  if (t >= 0 && appeal >= 0) AppendCount(work, t, t - appeal);
  FormatOut(pszOut, work, t);
  return true;
}

bool CGoalAppeal::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  const int t = m_anWords[0];
  FormatText(pszOut, kGoalTextSize, t <= 0 ? "FIS_GOAL_APPEAL_3_NEG" : "FIS_GOAL_APPEAL_3", t);
  return true;
}

int CGoalAppeal::GetRows(const CGoalRow** ppRows) const {
  // The signed field is needed because negative targets are valid for this kind.
  static const CGoalRow kRows[] = {{"Total Well-being:", 0, CGoalRow::kSigned, nullptr}};
  return Rows(kRows, ppRows);
}

// BLUEPRINT.

bool CGoalBlueprint::SetData(int nModel) {
  Clear();
  // The valid range is 0 to kGoalModels - 1. Model 0 passes the check but is stored as model 1.
  if (nModel < 0 || nModel >= kGoalModels) return false;
  m_anWords[0] = nModel == 0 ? 1 : nModel;
  return true;
}

bool CGoalBlueprint::GetText(char* pszOut) {
  // A model that does not exist makes the call fail before pszOut is written, so the caller must
  // look at the result before using the buffer.
  if (!pszOut || !GoalModelExists(m_anWords[0])) return false;
  char work[kGoalTextSize];
  work[0] = 0;
  // The level's own text is tried first and the key is the fallback. The leading :: is required,
  // as the member GetText hides the global function of the same name.
  if (!GetLevelText(work)) ::GetText("FIS_GOAL_BLUEPRINT_1", work, 126, "");
  FormatOut(pszOut, work, GoalModelName(m_anWords[0], false, false));
  return true;
}

bool CGoalBlueprint::GetShortText(char* pszOut) {
  if (!pszOut || !GoalModelExists(m_anWords[0])) return false;
  FormatText(pszOut, kGoalTextSize, "FIS_GOAL_BLUEPRINT_2", GoalModelName(m_anWords[0], false, false));
  return true;
}

namespace {
// CGoalRow holds a pointer to a function without arguments, so these wrappers fix the argument of
// each choice list. A row table can then name the list without building it.
const CGoalChoices& Buildings() { return GoalBuildingChoices(false); }
const CGoalChoices& AnyHouses() { return GoalHouseChoices(true); }
const CGoalChoices& AnyFarms() { return GoalFarmChoices(true); }
const CGoalChoices& AnyColors() { return GoalColorChoices(true); }
const CGoalChoices& HousesFarms() { return GoalHouseFarmChoices(false); }
const CGoalChoices& Stars() { return GoalStarChoices(); }
const CGoalChoices& Categories() { return GoalCategoryChoices(); }
}  // namespace

int CGoalBlueprint::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"Blueprint:", 0, CGoalRow::kList, Buildings}};
  return Rows(kRows, ppRows);
}

// BUYTYPE.

bool CGoalBuyType::SetData(int nCategory, int nCount) {
  Clear();
  // Either number being negative refuses the pair. A category of 0 is kept as it is, unlike a
  // count of 0, which becomes 1.
  if (nCategory < 0 || nCount < 0) return false;
  m_anWords[0] = nCount == 0 ? 1 : nCount;
  m_anWords[1] = nCategory;
  return true;
}

// Only the count is given out, and the other three targets are left unwritten. A caller who needs
// the category has to use GetDefinition.
void CGoalBuyType::GetData(int* p1, int*, int*, int*) const {
  if (p1) *p1 = m_anWords[0];
}

void CGoalBuyType::GetDefinition(int* pType, int* pData) const {
  *pType = GetType();
  // The order is that of SetData's arguments and not of the words, so the data can be fed back to
  // SetData: category 2 with count 3 is stored as words 3, 2 and comes out as 2, 3, 0, 0.
  pData[0] = m_anWords[1];
  pData[1] = m_anWords[0];
  pData[2] = pData[3] = 0;
}

bool CGoalBuyType::Check() { return g_LevelCounters.CountForCategory(m_anWords[1]) >= m_anWords[0]; }

bool CGoalBuyType::GetText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  char work[kGoalTextSize];
  StartWork(work, n == 1 ? "FIS_GOAL_BUYTYPE_1" : "FIS_GOAL_BUYTYPE_2");
  // The same counter as in Check is used, so the remainder in the text falls to zero exactly when
  // the goal is met.
  AppendCount(work, n, n - g_LevelCounters.CountForCategory(m_anWords[1]));
  FormatOut(pszOut, work, n, GoalCategoryName(m_anWords[1], n > 1));
  return true;
}

bool CGoalBuyType::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  const int n = m_anWords[0];
  FormatText(pszOut, kGoalTextSize, n == 1 ? "FIS_GOAL_BUYTYPE_3" : "FIS_GOAL_BUYTYPE_4", n,
             GoalCategoryName(m_anWords[1], n > 1));
  return true;
}

int CGoalBuyType::GetRows(const CGoalRow** ppRows) const {
  // The category in row 1 and the count in row 2, each read back into its own word.
  static const CGoalRow kRows[] = {{"Properties to buy:", 1, CGoalRow::kNumber, nullptr},
                                   {nullptr, 0, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}

// MONEY and RENT.

bool CGoalAmount::SetData(int nAmount) {
  Clear();
  if (nAmount < 0) return false;
  // Zero asks for the kind's own default: 10000 for money and 5000 for rent.
  m_anWords[0] = nAmount == 0 ? DefaultAmount() : nAmount;
  return true;
}

bool CGoalAmount::GetText(char* pszOut) {
  if (!pszOut) return false;
  char money[256], key[64], work[kGoalTextSize];
  FormatMoney(money, m_anWords[0]);
  // Caps the amount at 31 characters before it goes into the text; a shorter one already ends
  // earlier and is unchanged.
  money[31] = 0;
  StartWork(work, Key(key, Stem(), 1));
  FormatOut(pszOut, work, static_cast<const char*>(money));
  return true;
}

bool CGoalAmount::GetShortText(char* pszOut) {
  if (!pszOut) return false;
  char money[256], key[64];
  FormatMoney(money, m_anWords[0]);
  money[31] = 0;
  FormatText(pszOut, kGoalTextSize, Key(key, Stem(), 2), static_cast<const char*>(money));
  return true;
}

int CGoalAmount::GetRows(const CGoalRow** ppRows) const {
  // A row of its own, apart from the one of the counting kinds, but still shared by the money and
  // rent goals of a thread.
  static thread_local CGoalRow s_Row;
  s_Row = {RowLabel(), 0, CGoalRow::kNumber, nullptr};
  *ppRows = &s_Row;
  return 1;
}

int CGoalMoney::Value() const { return GoalRes().GetMoney(); }
int CGoalRent::Value() const { return GoalPlots().GetCycleIncome(); }

// HOUSE and PREMIER.

bool CGoalModelCount::SetData(int nModel, int nCount) {
  Clear();
  if (nModel < 0 || nModel >= kGoalModels || nCount < 0) return false;
  // The default of one house of model 1 applies only when both numbers are zero. Model 5 with
  // count 0 is stored as given, and Check then compares with 0.
  if (nModel == 0 && nCount == 0) nModel = nCount = 1;
  m_anWords[0] = nModel;
  m_anWords[1] = nCount;
  return true;
}

bool CGoalModelCount::GetText(char* pszOut) {
  if (!pszOut || !GoalModelExists(m_anWords[0])) return false;
  const int n = m_anWords[1];
  char key[64], work[kGoalTextSize];
  // The key and the model name use the same test, n against 1, so they agree in number; a count of
  // 0 takes the plural form in both.
  StartWork(work, Key(key, Stem(), n == 1 ? 1 : 2));
  AppendCount(work, n, n - Progress());
  FormatOut(pszOut, work, n, GoalModelName(m_anWords[0], n != 1, false));
  return true;
}

bool CGoalModelCount::GetShortText(char* pszOut) {
  if (!pszOut || !GoalModelExists(m_anWords[0])) return false;
  const int n = m_anWords[1];
  char key[64];
  FormatText(pszOut, kGoalTextSize, Key(key, Stem(), n == 1 ? 3 : 4), n, GoalModelName(m_anWords[0], n != 1, false));
  return true;
}

int CGoalHouse::Progress() const { return GoalPlots().CountPlayerModel(m_anWords[0]); }
int CGoalPremier::Progress() const { return GoalPlots().CountPlayerPrimeModel(m_anWords[0]); }

int CGoalHouse::GetRows(const CGoalRow** ppRows) const {
  // The second column is the word index and must follow the storage order of SetData: model in
  // word 0, count in word 1.
  static const CGoalRow kRows[] = {{"House Model:", 0, CGoalRow::kList, Buildings},
                                   {"Count Required:", 1, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}

int CGoalPremier::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"House Model:", 0, CGoalRow::kList, Buildings},
                                   {"Num to own:", 1, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}

// Row tables of the kinds of the second file.

int CGoalUpgrade::GetRows(const CGoalRow** ppRows) const {
  // The category, word index 3, has no row here, so this table offers no way to see or change it.
  static const CGoalRow kRows[] = {{"Num to own:", 0, CGoalRow::kNumber, nullptr},
                                   {"House Model:", 1, CGoalRow::kList, HousesFarms},
                                   {"Star rating:", 2, CGoalRow::kList, Stars}};
  return Rows(kRows, ppRows);
}

int CGoalPaint::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"Num to paint:", 0, CGoalRow::kNumber, nullptr},
                                   {"House model:", 1, CGoalRow::kList, AnyHouses},
                                   {"Paint color:", 2, CGoalRow::kList, AnyColors}};
  return Rows(kRows, ppRows);
}

int CGoalLandscape::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"Num to landscape:", 0, CGoalRow::kNumber, nullptr},
                                   {"House model:", 1, CGoalRow::kList, AnyHouses}};
  return Rows(kRows, ppRows);
}

int CGoalLandscapeFarms::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"Num to landscape:", 0, CGoalRow::kNumber, nullptr},
                                   {"Farm type:", 1, CGoalRow::kList, AnyFarms}};
  return Rows(kRows, ppRows);
}

int CGoalHouseAppeal::GetRows(const CGoalRow** ppRows) const {
  static const CGoalRow kRows[] = {{"Num houses:", 0, CGoalRow::kNumber, nullptr},
                                   {"House model:", 1, CGoalRow::kList, AnyHouses},
                                   {"Happiness:", 2, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}

int CGoalOwnType::GetRows(const CGoalRow** ppRows) const {
  // The minimum parts, word index 2, are not among the rows.
  static const CGoalRow kRows[] = {{"Num structures:", 0, CGoalRow::kNumber, nullptr},
                                   {"House model:", 1, CGoalRow::kList, Categories}};
  return Rows(kRows, ppRows);
}

int CGoalSickness::GetRows(const CGoalRow** ppRows) const {
  // The number in this row is the group that Sick() tests, not an amount: 0 counts workers only, 1
  // farmers only, and other values both.
  static const CGoalRow kRows[] = {{"Num workers:", 0, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}

int CGoalTownState::GetRows(const CGoalRow** ppRows) const {
  *ppRows = nullptr;
  // With no rows the table pointer is null, so callers must go by the count before they touch it.
  return 0;
}

int CGoalMinAppeal::GetRows(const CGoalRow** ppRows) const {
  // Overrides the empty table of the town states, since this kind does have a word to edit.
  static const CGoalRow kRows[] = {{"Minimum happiness:", 0, CGoalRow::kNumber, nullptr}};
  return Rows(kRows, ppRows);
}
