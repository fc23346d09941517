/*
 * Moves a goal's data words into numbered dialog controls and back. A CGoalRowsKind describes
 * itself as a table of rows; showing and reading walk the same table, where a row's position picks
 * the control and its nWord picks the data word. Control ids go through LevelGoalsCtrlId, which
 * places them in the goal or trigger part of a box. The choice lists are built on first use and
 * shared afterwards.
 */
#include "game/goals/goaledit.h"

#include "game/goals/goalkinds.h"
#include "game/goals/goalmgr.h"

// The base already includes box 1's hundred, unlike the offsets LevelGoalsBoxId takes, hence the -
// 100. Slot 3 with base 2103 gives 2303; for the trigger part 2103 first becomes 2112, giving
// 2312. A base outside the table is not moved.
int LevelGoalsCtrlId(int nSlot, int nBase, bool bTrigger) {
  if (bTrigger) {
    static const int kMoves[][2] = {{2102, 2111}, {2103, 2112}, {2104, 2113}, {2105, 2114}, {2106, 2115},
                                    {2107, 2116}, {2108, 2117}, {2120, 2150}, {2121, 2151}, {2122, 2152}};
    for (const auto& m : kMoves)
      if (m[0] == nBase) {
        nBase = m[1];
        break;
      }
  }
  return nSlot * 100 + nBase - 100;
}

namespace {

const CGoalChoices kHouses = {{"Cob", 1},   {"Cottage", 2}, {"Tudor", 3},
                              {"Country House", 4}, {"Mansion", 5}, {"Palace", 6}};
const CGoalChoices kFarms = {{"Crop Farm", 42}, {"Livestock Farm", 43}};
const CGoalChoices kOtherBuildings = {{"Windmill", 12},   {"Well", 31},        {"Blacksmith", 41},
                                      {"Apothecary", 32}, {"Carpenter", 44},   {"Workshop", 8},
                                      {"Stone Mason", 20}, {"Quarry", 9},       {"Tax Office", 40},
                                      {"Marketplace", 18}, {"Pub", 33},         {"Garden", 34},
                                      {"Theatre", 35},    {"Abbey", 36}};

CGoalChoices Join(const CGoalChoice* pHead, std::initializer_list<const CGoalChoices*> parts) {
  CGoalChoices out;
  if (pHead) out.push_back(*pHead);
  for (const CGoalChoices* p : parts) out.insert(out.end(), p->begin(), p->end());
  return out;
}

// Value 0 is also what GetListValue returns with nothing selected, so in lists that offer an "any"
// entry an empty selection reads back as that entry.
const CGoalChoice kAnyHouse = {"Any House", 0};
const CGoalChoice kAnyFarm = {"Any Farm", 0};
const CGoalChoice kAnyColor = {"Any Color", 0};

// Row r's controls in box 1's goal part: label, number field, list.
const int kRowLabel[3] = {2104, 2106, 2108};
const int kRowNumber[3] = {2103, 2105, 2107};
const int kRowList[3] = {2120, 2121, 2122};

// Rows count from 1; this guards the three-entry arrays indexed with nRow - 1.
bool RowOk(CGoalEditControls* pDlg, int nRow) { return pDlg && nRow >= 1 && nRow <= 3; }

// Shows the row's label (when it has one); the id of its field among the fields given.
int ShowRowLabel(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, const char* pszLabel,
                 const int (&fields)[3]) {
  // A null label leaves the label control as it is, so one shown earlier stays visible until
  // HideRows runs.
  if (pszLabel) {
    int label = LevelGoalsCtrlId(nSlot, kRowLabel[nRow - 1], bTrigger);
    pDlg->SetText(label, pszLabel);
    pDlg->Show(label, true);
  }
  return LevelGoalsCtrlId(nSlot, fields[nRow - 1], bTrigger);
}

}  // namespace

const CGoalChoices& GoalTypeChoices() {
  static const CGoalChoices s_List = [] {
    CGoalChoices out;
    // Numbers without an editor name are skipped; each entry carries its own type number, so gaps
    // do not shift the values.
    for (int t = 0; t <= 98; ++t)
      if (*GoalTypeEditorName(t)) out.push_back({GoalTypeEditorName(t), t});
    return out;
  }();
  return s_List;
}

const CGoalChoices& GoalHouseChoices(bool bAny) {
  // These copy the global lists above at the first call, which must therefore come after those
  // globals are constructed.
  static const CGoalChoices s_Any = Join(&kAnyHouse, {&kHouses}), s_Plain = kHouses;
  return bAny ? s_Any : s_Plain;
}

const CGoalChoices& GoalFarmChoices(bool bAny) {
  static const CGoalChoices s_Any = Join(&kAnyFarm, {&kFarms}), s_Plain = kFarms;
  return bAny ? s_Any : s_Plain;
}

const CGoalChoices& GoalHouseFarmChoices(bool bAny) {
  static const CGoalChoices s_Any = Join(&kAnyFarm, {&kHouses, &kFarms}), s_Plain = Join(nullptr, {&kHouses, &kFarms});
  return bAny ? s_Any : s_Plain;
}

const CGoalChoices& GoalBuildingChoices(bool bAny) {
  static const CGoalChoices s_Any = Join(&kAnyHouse, {&kHouses, &kFarms, &kOtherBuildings}),
                            s_Plain = Join(nullptr, {&kHouses, &kFarms, &kOtherBuildings});
  return bAny ? s_Any : s_Plain;
}

const CGoalChoices& GoalColorChoices(bool bAny) {
  static const CGoalChoices s_Plain = {{"Brown", 1}, {"Lightblue", 2}, {"Pink", 3},  {"Orange", 4},
                                       {"Red", 5},   {"Yellow", 6},    {"Green", 7}, {"Blue", 8}};
  // Copies s_Plain, so it has to be defined after it.
  static const CGoalChoices s_Any = Join(&kAnyColor, {&s_Plain});
  return bAny ? s_Any : s_Plain;
}

const CGoalChoices& GoalStarChoices() {
  static const CGoalChoices s_List = {
      {"One Star", 1}, {"Two Stars", 2}, {"Three Stars", 3}, {"Four Stars", 4}, {"Five Stars", 5}};
  return s_List;
}

const CGoalChoices& GoalCategoryChoices() {
  // Here 0 is a real choice, so an empty selection cannot be told from "Empty lot".
  static const CGoalChoices s_List = {{"Empty lot", 0}, {"House", 1},   {"Farm", 7},
                                      {"Building", 2},  {"Service", 5}, {"Landmark", 4}};
  return s_List;
}

void ShowNumberRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, const char* pszLabel, int nValue,
                   bool bSigned) {
  if (!RowOk(pDlg, nRow)) return;
  int field = ShowRowLabel(pDlg, nSlot, bTrigger, nRow, pszLabel, kRowNumber);
  pDlg->SetNumber(field, nValue, bSigned);
  pDlg->Show(field, true);
}

void ShowListRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, const char* pszLabel,
                 const CGoalChoices& list, int nValue) {
  if (!RowOk(pDlg, nRow)) return;
  int field = ShowRowLabel(pDlg, nSlot, bTrigger, nRow, pszLabel, kRowList);
  // A value missing from the list selects nothing, and reading the row then gives 0 instead of
  // that value.
  pDlg->FillList(field, list, nValue);
  pDlg->Show(field, true);
}

int ReadNumberRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, bool bSigned) {
  if (!RowOk(pDlg, nRow)) return 0;
  return pDlg->GetNumber(LevelGoalsCtrlId(nSlot, kRowNumber[nRow - 1], bTrigger), bSigned);
}

int ReadListRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow) {
  if (!RowOk(pDlg, nRow)) return 0;
  return pDlg->GetListValue(LevelGoalsCtrlId(nSlot, kRowList[nRow - 1], bTrigger));
}

// Hides both field types, since a row may have used either. The show functions never hide
// anything, so this has to run before a box switches to a kind with fewer or different rows.
void HideRows(CGoalEditControls* pDlg, int nSlot, bool bTrigger) {
  if (!pDlg) return;
  for (int r = 0; r < 3; ++r)
    for (int base : {kRowLabel[r], kRowNumber[r], kRowList[r]}) pDlg->Show(LevelGoalsCtrlId(nSlot, base, bTrigger), false);
}

bool CGoalRowsKind::ShowInEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) {
  if (!pDlg || nSlot < 1 || nSlot > 4) return false;
  const CGoalRow* pRows = nullptr;
  int n = GetRows(&pRows);
  for (int i = 0; i < n; ++i) {
    // nWord must be 0 to 3, and rows may show the words in another order. In slot 2, a first row
    // that is a list with nWord 1 shows m_anWords[1] in control 2220.
    const CGoalRow& r = pRows[i];
    if (r.eKind == CGoalRow::kList)
      ShowListRow(pDlg, nSlot, bTrigger, i + 1, r.pszLabel, r.pfnList(), m_anWords[r.nWord]);
    else
      ShowNumberRow(pDlg, nSlot, bTrigger, i + 1, r.pszLabel, m_anWords[r.nWord], r.eKind == CGoalRow::kSigned);
  }
  return true;
}

// Words that no row names keep their values. A kind can use at most three rows: a fourth would not
// be shown, and would store 0 here.
bool CGoalRowsKind::ReadFromEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) {
  if (!pDlg || nSlot < 1 || nSlot > 4) return false;
  const CGoalRow* pRows = nullptr;
  int n = GetRows(&pRows);
  for (int i = 0; i < n; ++i) {
    const CGoalRow& r = pRows[i];
    m_anWords[r.nWord] = r.eKind == CGoalRow::kList ? ReadListRow(pDlg, nSlot, bTrigger, i + 1)
                                                    : ReadNumberRow(pDlg, nSlot, bTrigger, i + 1,
                                                                    r.eKind == CGoalRow::kSigned);
  }
  return true;
}
