// The goal kinds. Each keeps its words in the base's word array (word 1 is m_anWords[0]); its
// data setter begins with Clear and refuses data it cannot take.
#pragma once

#include "game/goals/goalbase.h"
#include "game/goals/goaledit.h"

// One row of a kind's goal box in the editor: a label and a number field or a list for a word.
struct CGoalRow {
  enum Kind { kNumber, kSigned, kList };
  const char* pszLabel;  // null: no label
  int nWord;             // 0-based
  Kind eKind;
  const CGoalChoices& (*pfnList)();
};

// A kind whose editor rows are a table.
class CGoalRowsKind : public CGoalBase {
 public:
  bool ShowInEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) override;
  bool ReadFromEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) override;

 protected:
  virtual int GetRows(const CGoalRow** ppRows) const = 0;
};

// One count word, texts of the common form: "<stem>1"/"<stem>2" long (count 1 / other), "<stem>3"
// / "<stem>4" short, a remark of what remains, formatted with the count.
class CGoalCounted : public CGoalRowsKind {
 public:
  bool SetData(int nCount);
  int GetWordCount() const override { return 1; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return Progress() >= m_anWords[0]; }
  int GetCount() const { return m_anWords[0]; }
  virtual int Progress() const = 0;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  virtual const char* Stem() const = 0;
  virtual const char* RowLabel() const = 0;
  // One long and one short key ("<stem>1", "<stem>2") whatever the count.
  virtual bool SingleKeys() const { return false; }
  virtual bool RefusesNegative() const { return true; }
};

#define FEN_COUNTED_GOAL(Class, Type, StemText, Label)          \
  class Class : public CGoalCounted {                           \
   public:                                                      \
    int GetType() const override { return Type; }               \
    int Progress() const override;                              \
                                                                \
   protected:                                                   \
    const char* Stem() const override { return StemText; }      \
    const char* RowLabel() const override { return Label; }     \
  };

FEN_COUNTED_GOAL(CGoalBuy, 6, "FIS_GOAL_BUY_", "Houses to buy:")
FEN_COUNTED_GOAL(CGoalConstruct, 8, "FIS_GOAL_CONSTRUCT_", "Houses to construct:")
FEN_COUNTED_GOAL(CGoalCount, 3, "FIS_GOAL_COUNT_", "Houses to own:")
FEN_COUNTED_GOAL(CGoalDemolish, 20, "FIS_GOAL_DEMOLISH_", "Num demolishes:")
FEN_COUNTED_GOAL(CGoalSell, 7, "FIS_GOAL_SELL_", "Houses to sell:")
FEN_COUNTED_GOAL(CGoalPrime, 10, "FIS_GOAL_PRIME_", "Prime lots to own:")
FEN_COUNTED_GOAL(CGoalInspect, 11, "FIS_GOAL_INSPECT_", "Inspections:")
FEN_COUNTED_GOAL(CGoalPermit, 12, "FIS_GOAL_PERMIT_", "Permits:")
FEN_COUNTED_GOAL(CGoalDonate, 14, "FIS_GOAL_DONATE_", "Num to own:")
FEN_COUNTED_GOAL(CGoalFourStar, 16, "FIS_GOAL_FOURSTAR_", "Num to own:")
FEN_COUNTED_GOAL(CGoalWorkers, 19, "FIS_GOAL_WORKERS_", "Num workers:")
FEN_COUNTED_GOAL(CGoalRepair, 21, "FIS_GOAL_REPAIR_", "Num repairs:")
FEN_COUNTED_GOAL(CGoalRestore, 29, "FIS_GOAL_RESTORE_", "Restorations:")
FEN_COUNTED_GOAL(CGoalFarmers, 33, "FIS_GOAL_FARMERS_", "Num workers:")
#undef FEN_COUNTED_GOAL

// Lots that are empty and not being built on.
class CGoalEmpty : public CGoalCounted {
 public:
  int GetType() const override { return 18; }
  int Progress() const override;
  bool Check() override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_EMPTY_"; }
  const char* RowLabel() const override { return "Num empty lots:"; }
  bool SingleKeys() const override { return true; }
  bool RefusesNegative() const override { return false; }
};

class CGoalAppeal : public CGoalRowsKind {
 public:
  int GetType() const override { return 22; }
  bool SetData(int nTarget);
  int GetWordCount() const override { return 1; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
};

class CGoalBlueprint : public CGoalRowsKind {
 public:
  int GetType() const override { return 4; }
  bool SetData(int nModel);
  int GetWordCount() const override { return 1; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return true; }

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
};

// Words: count, category. Level files give the category first.
class CGoalBuyType : public CGoalRowsKind {
 public:
  int GetType() const override { return 31; }
  bool SetData(int nCategory, int nCount);
  int GetWordCount() const override { return 2; }
  void GetData(int* p1, int* p2, int* p3, int* p4) const override;
  void GetDefinition(int* pType, int* pData) const override;
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
};

// MONEY and RENT: an amount shown as money.
class CGoalAmount : public CGoalRowsKind {
 public:
  bool SetData(int nAmount);
  int GetWordCount() const override { return 1; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return Value() >= m_anWords[0]; }

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  virtual int Value() const = 0;
  virtual int DefaultAmount() const = 0;
  virtual const char* Stem() const = 0;
  virtual const char* RowLabel() const = 0;
};

class CGoalMoney : public CGoalAmount {
 public:
  int GetType() const override { return 1; }

 protected:
  int Value() const override;
  int DefaultAmount() const override { return 10000; }
  const char* Stem() const override { return "FIS_GOAL_MONEY_"; }
  const char* RowLabel() const override { return "Money Required:"; }
};

class CGoalRent : public CGoalAmount {
 public:
  int GetType() const override { return 9; }

 protected:
  int Value() const override;
  int DefaultAmount() const override { return 5000; }
  const char* Stem() const override { return "FIS_GOAL_RENT_"; }
  const char* RowLabel() const override { return "Rental income:"; }
};

// HOUSE and PREMIER: words model, count.
class CGoalModelCount : public CGoalRowsKind {
 public:
  bool SetData(int nModel, int nCount);
  int GetWordCount() const override { return 2; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return Progress() >= m_anWords[1]; }
  virtual int Progress() const = 0;

 protected:
  virtual const char* Stem() const = 0;
};

class CGoalHouse : public CGoalModelCount {
 public:
  int GetType() const override { return 2; }
  int Progress() const override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_HOUSE_"; }
  int GetRows(const CGoalRow** ppRows) const override;
};

class CGoalPremier : public CGoalModelCount {
 public:
  int GetType() const override { return 13; }
  int Progress() const override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_PREMIER_"; }
  int GetRows(const CGoalRow** ppRows) const override;
};

// A kind met when its count (word 1) of lots that qualify is reached; the other words say which
// lots qualify.
template <int Words>
class CGoalLotsReached : public CGoalRowsKind {
 public:
  int GetWordCount() const override { return Words; }
  bool Check() override { return Progress() >= m_anWords[0]; }
  virtual int Progress() const = 0;
};

// Words: count, model (0 by category), minimum parts, category.
class CGoalUpgrade : public CGoalLotsReached<4> {
 public:
  int GetType() const override { return 15; }
  bool SetData(int nCount, int nModel, int nCategory, int nMinParts);
  void GetData(int* p1, int* p2, int* p3, int* p4) const override;
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  int Progress() const override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  const char* Name() const;
};

// Words: count, model (0 any house), colour (0 any).
class CGoalPaint : public CGoalLotsReached<3> {
 public:
  int GetType() const override { return 23; }
  bool SetData(int nCount, int nModel, int nColor);
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  int Progress() const override;
  // The localised colour name, in a buffer the next call overwrites.
  virtual const char* GetColorText(int nColor);

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  // The colour text as the goal texts show it: lower case, the painted word for colour 0.
  void ColorWord(char* pszOut, size_t nSize);
};

// LANDSCAPE and LANDSCAPEFARMS: words count, model (0 by category), category (0 any).
class CGoalLandscape : public CGoalLotsReached<3> {
 public:
  int GetType() const override { return 24; }
  bool SetData(int nCount, int nModel, int nCategory);
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  int Progress() const override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  virtual const char* Stem() const { return "FIS_GOAL_LANDSCAPE_"; }
  virtual int DefaultCategory() const { return 1; }
  const char* Name() const;
};

class CGoalLandscapeFarms : public CGoalLandscape {
 public:
  int GetType() const override { return 35; }

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  const char* Stem() const override { return "FIS_GOAL_LANDSCAPEFARMS_"; }
  int DefaultCategory() const override { return 7; }
};

// Words: count, model (0 any), appeal threshold.
class CGoalHouseAppeal : public CGoalLotsReached<3> {
 public:
  int GetType() const override { return 26; }
  bool SetData(int nCount, int nModel, int nThreshold);
  void GetDefinition(int* pType, int* pData) const override;
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  int Progress() const override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  bool Format(char* pszOut, bool bLong);
};

// Words: count, category, minimum parts.
class CGoalOwnType : public CGoalLotsReached<3> {
 public:
  int GetType() const override { return 28; }
  bool SetData(int nCount, int nCategory, int nMinParts);
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  int Progress() const override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  bool Format(char* pszOut, bool bLong);
};

class CGoalSickness : public CGoalRowsKind {
 public:
  int GetType() const override { return 34; }
  bool SetData(int nGroup);
  int GetWordCount() const override { return 1; }
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return Sick() <= 0; }
  int Sick() const;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
};

// Kinds met while nothing is wrong in the town; their texts count what is wrong.
class CGoalTownState : public CGoalRowsKind {
 public:
  bool GetText(char* pszOut) override;
  bool GetShortText(char* pszOut) override;
  bool Check() override { return Wrong() <= 0; }
  virtual int Wrong() const = 0;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  virtual const char* Stem() const = 0;
  // The key of the remark on what is wrong.
  virtual const char* RemarkKey() const = 0;
  // The long and short texts are formatted with the threshold (MINAPPEAL) or copied as they are.
  virtual bool Formatted() const { return false; }
};

class CGoalFull : public CGoalTownState {
 public:
  int GetType() const override { return 17; }
  bool SetData() { Clear(); return true; }
  int Wrong() const override;
  bool Check() override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_FULL_"; }
  const char* RemarkKey() const override { return "FIS_GOAL_BASE_1"; }
};

class CGoalNonNegAppeal : public CGoalTownState {
 public:
  int GetType() const override { return 25; }
  bool SetData() { Clear(); return true; }
  int Wrong() const override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_NONNEGAPPEAL_"; }
  const char* RemarkKey() const override { return "FIS_GOAL_NONNEGAPPEAL_3"; }
};

class CGoalNoRundown : public CGoalTownState {
 public:
  int GetType() const override { return 30; }
  bool SetData() { Clear(); return true; }
  int Wrong() const override;

 protected:
  const char* Stem() const override { return "FIS_GOAL_NORUNDOWN_"; }
  const char* RemarkKey() const override { return "FIS_GOAL_NORUNDOWN_3"; }
};

class CGoalMinAppeal : public CGoalTownState {
 public:
  int GetType() const override { return 27; }
  bool SetData(int nThreshold);
  int GetWordCount() const override { return 1; }
  int Wrong() const override;

 protected:
  int GetRows(const CGoalRow** ppRows) const override;
  const char* Stem() const override { return "FIS_GOAL_MINAPPEAL_"; }
  const char* RemarkKey() const override { return "FIS_GOAL_MINAPPEAL_3"; }
  bool Formatted() const override { return true; }
};
