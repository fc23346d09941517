// The level-goals editor as the goal kinds see it: its controls by id, its choice lists and the
// rows of a goal box. The dialog window implements the controls; tests give a fake.
#pragma once

#include <vector>

struct CGoalChoice {
  const char* pszName;
  int nValue;
};
using CGoalChoices = std::vector<CGoalChoice>;

class CGoalEditControls {
 public:
  virtual ~CGoalEditControls() = default;
  virtual void SetText(int nId, const char* pszText) = 0;
  virtual void SetNumber(int nId, int nValue, bool bSigned) = 0;
  virtual int GetNumber(int nId, bool bSigned) = 0;
  // Empties the list, adds the entries and selects the one with the value (none when no match).
  virtual void FillList(int nId, const CGoalChoices& list, int nSelect) = 0;
  // The value of the selected entry, 0 when nothing is selected.
  virtual int GetListValue(int nId) = 0;
  virtual void Show(int nId, bool bShow) = 0;
  virtual void Enable(int nId, bool bEnable) = 0;
  virtual void SetCheck(int nId, bool bChecked) = 0;
  virtual bool GetCheck(int nId) = 0;
  virtual void SetCaption(const char* pszText) = 0;
};

// Control ids of the dialog.
enum {
  kLgLevelMinutes = 1038,
  kLgLevelSeconds = 1039,
  kLgExpertMinutes = 1040,
  kLgExpertSeconds = 1041,
  kLgMoney = 1042,
  kLgWorkers = 1043,
  kLgMaterials = 1044,
  kLgFarmers = 1045,
  kLgOkContinue = 1,
  kLgCancel = 2,
  kLgOkRestart = 3,
  kLgDumpAll = 2031,
};
// Offsets of a goal box n (ids n * 100 + offset).
enum {
  kLgType = 2001,
  kLgTypeHelp = 2002,
  kLgHasTrigger = 2009,
  kLgTriggerType = 2010,
  kLgTriggerHelp = 2011,
  kLgRevealDelay = 2018,
  kLgRevealLabel = 2019,
  kLgRemove = 2053,
  kLgTriggerGroup = 2054,
  kLgAdd = 2055,
};
inline int LevelGoalsBoxId(int nSlot, int nOffset) { return nSlot * 100 + nOffset; }

// A row control's id: base is the id in box 1's goal part (2103..2108, 2120..2122); with bTrigger
// it moves to the trigger part first.
int LevelGoalsCtrlId(int nSlot, int nBase, bool bTrigger);

// The choice lists.
const CGoalChoices& GoalTypeChoices();
const CGoalChoices& GoalHouseChoices(bool bAny);
const CGoalChoices& GoalFarmChoices(bool bAny);
const CGoalChoices& GoalHouseFarmChoices(bool bAny);
const CGoalChoices& GoalBuildingChoices(bool bAny);
const CGoalChoices& GoalColorChoices(bool bAny);
const CGoalChoices& GoalStarChoices();
const CGoalChoices& GoalCategoryChoices();

// Rows 1..3 of a goal box (or of its trigger part): a label with a number field or a list.
void ShowNumberRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, const char* pszLabel, int nValue,
                   bool bSigned = false);
void ShowListRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, const char* pszLabel,
                 const CGoalChoices& list, int nValue);
int ReadNumberRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow, bool bSigned = false);
int ReadListRow(CGoalEditControls* pDlg, int nSlot, bool bTrigger, int nRow);
// Hides the label, number field and list of every row of the part.
void HideRows(CGoalEditControls* pDlg, int nSlot, bool bTrigger);
