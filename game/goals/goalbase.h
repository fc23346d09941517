// A level's goal: the abstract goal with its hidden state, trigger goal and reveal timer, its save
// record, the shared text remarks; the NONE kind; and the two records of action counts.
#pragma once

#include <cstddef>
#include <cstdint>

class CGoalEditControls;

// Goal texts are written into buffers of this size.
constexpr int kGoalTextSize = 128;

// Little-endian 4-byte words over a bounded buffer; null in, null out.
uint8_t* GoalPutWord(uint8_t* p, const uint8_t* pEnd, int32_t n);
const uint8_t* GoalGetWord(const uint8_t* p, const uint8_t* pEnd, int32_t* pOut);

class CGoalBase {
 public:
  static constexpr int kMaxWords = 4;
  // A saved trigger goal may itself name a trigger; deeper chains are damaged records.
  static constexpr int kMaxTriggerDepth = 4;

  CGoalBase() = default;
  CGoalBase(const CGoalBase&) = delete;
  CGoalBase& operator=(const CGoalBase&) = delete;
  virtual ~CGoalBase();

  virtual void Clear();
  virtual void Reset();
  virtual int GetType() const = 0;
  bool IsComplete() const { return m_bComplete; }
  // Long text into a kGoalTextSize buffer; false for null.
  virtual bool GetText(char* pszOut) = 0;
  virtual bool GetShortText(char* pszOut) { return GetText(pszOut); }
  // The level's own text for this goal (career track 2 only); false and out untouched without one.
  virtual bool GetLevelText(char* pszOut);
  // Remarks appended to a kGoalTextSize work text; false when nothing was appended.
  virtual bool AppendCount(char* pszText, int nTarget, int nRemaining);
  virtual bool AppendText(char* pszText, int nValue);
  // Re-evaluates the goal and its trigger; true when the goal's completion changed.
  virtual bool Update(bool bPlaySound);
  // The words for the editor, in word order.
  virtual void GetData(int* p1, int* p2, int* p3, int* p4) const;
  // The definition that reads back into this goal through the goal manager's AddGoal (and, for
  // triggers, SetGoalData): a type (or type form) and Data1..Data4.
  virtual void GetDefinition(int* pType, int* pData) const;
  virtual uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  virtual const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd) { return LoadDepth(p, pEnd, 0); }
  virtual bool ShowInEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) = 0;
  virtual bool ReadFromEditor(CGoalEditControls* pDlg, int nSlot, bool bTrigger) = 0;
  virtual bool Check() = 0;

  bool IsTriggerComplete() const { return m_pTrigger && m_pTrigger->IsComplete(); }
  int GetTriggerType() const { return m_pTrigger ? m_pTrigger->GetType() : 0; }
  void DeleteTrigger();
  // The goal takes ownership of the trigger goal (the old one is destroyed).
  void SetTrigger(CGoalBase* pTrigger);
  CGoalBase* GetTrigger() const { return m_pTrigger; }
  // Hands the trigger goal over without destroying it.
  CGoalBase* ReleaseTrigger();
  int GetWord(int i) const { return i >= 0 && i < kMaxWords ? m_anWords[i] : 0; }
  // Words this kind keeps and saves.
  virtual int GetWordCount() const { return 0; }

  const uint8_t* LoadDepth(const uint8_t* p, const uint8_t* pEnd, int nDepth);

  bool m_bComplete = false;
  bool m_bHidden = false;
  uint32_t m_nRevealLeft = 0;
  int32_t m_nRevealTimer = 0;

 protected:
  // Formats the work text with the values into out (checked; a text that does not fit them is
  // copied as it stands).
  template <class... A>
  static void FormatOut(char* pszOut, const char* pszWork, const A&... args);
  // The level text or else the key's text, as the work text.
  void StartWork(char* pszWork, const char* pszKey);

  CGoalBase* m_pTrigger = nullptr;
  int m_anWords[kMaxWords] = {};
};

class CGoalNone : public CGoalBase {
 public:
  int GetType() const override { return 0; }
  bool GetText(char* pszOut) override;
  bool ShowInEditor(CGoalEditControls* pDlg, int, bool) override { return pDlg != nullptr; }
  bool ReadFromEditor(CGoalEditControls* pDlg, int, bool) override { return pDlg != nullptr; }
  bool Check() override { return false; }
};

// Counts of the player's actions. Both records grow together; the level record is zeroed at every
// level start, the game record when a new game starts.
class CGoalCounters {
 public:
  static constexpr int kByModel = 32;
  // Words of the save record: the 88 of the counts and the royalty checks last.
  static constexpr int kSaveWords = 89;

  void Init() { Reset(); }
  void Reset() { *this = CGoalCounters(); }
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);
  // Purchases of models 0..31 whose category is the given one.
  int CountForCategory(int nCategory) const;

  int32_t m_nBought = 0;
  int32_t m_nSold = 0;
  int32_t m_nConstructed = 0;
  int32_t m_nDemolished = 0;
  int32_t m_nRepaired = 0;
  int32_t m_nPartsUpgraded = 0;
  int32_t m_nIncomeCycles = 0;
  int32_t m_nRestarts = 0;
  int32_t m_nInspected = 0;
  int32_t m_nPermits = 0;
  int32_t m_nPainted = 0;
  int32_t m_nLandscaped = 0;
  int32_t m_nParksCleaned = 0;
  int32_t m_nWorkersAssigned = 0;
  int32_t m_nMailsOpened = 0;
  int32_t m_nRestored = 0;
  int32_t m_nWorkersGained = 0;
  int32_t m_nMaterialsGained = 0;
  int32_t m_nMaterialsUsed = 0;
  int32_t m_nMoneyGained = 0;
  int32_t m_nMoneySpent = 0;
  int32_t m_nHarvests = 0;
  int64_t m_nEarnings = 0;
  int32_t m_anConstructedByModel[kByModel] = {};
  int32_t m_anBoughtByModel[kByModel] = {};
  // Royalty checks opened: the Refinery's royalty checks come slower as they grow.
  int32_t m_nRoyaltyChecks = 0;
};
extern CGoalCounters g_LevelCounters;
extern CGoalCounters g_GameCounters;

// Appends at most what fits a buffer of nSize; '%' of the added text is doubled when bEscape, so
// the text can still be formatted as a whole.
void GoalAppend(char* pszText, size_t nSize, const char* pszAdd, bool bEscape);

#include "game/text/textformat.h"

template <class... A>
void CGoalBase::FormatOut(char* pszOut, const char* pszWork, const A&... args) {
  FormatCheckedArgs(pszOut, kGoalTextSize, pszWork, args...);
}
