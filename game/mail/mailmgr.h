// The letters the town's lots receive: chance and community-chest letters read from the mail file
// of the game mode, each with an amount of money, a level range and an optional trigger goal. The
// list remembers which letters were sent and travels with the saved game.
#pragma once

#include <cstddef>
#include <cstdint>

class CGoalBase;
class CFenInfo;

class CMail {
 public:
  static constexpr int kTextSize = 512;

  CMail() = default;
  ~CMail() { Destroy(); }
  CMail(const CMail&) = delete;
  CMail& operator=(const CMail&) = delete;

  // False for a null text; the text is cut to 511 characters, TimesUsed starts at 0.
  bool Set(const char* pszText, int nMoney, int nMinLevel, int nMaxLevel, int nFontAdj, bool bIsChance);
  // Empties the letter; a trigger goal is forgotten, not freed (the caller owns it then).
  void Clear();
  void Destroy();
  // Text and values, TimesUsed too; the copy has no trigger goal.
  void CopyFrom(const CMail& other);
  // True without a trigger goal; else the goal is evaluated (silently) and its completion returned.
  bool IsTriggerMet();
  bool FitsLevel(int nLevel) const { return m_nMinLevel <= nLevel && nLevel <= m_nMaxLevel; }
  // The letter takes ownership of the goal (any old one is freed).
  void SetTriggerGoal(CGoalBase* pGoal);

  char m_szText[kTextSize] = {};
  int32_t m_nMoney = 0;
  int32_t m_nFontAdj = 0;
  int32_t m_nMinLevel = 0;
  int32_t m_nMaxLevel = 0;
  int32_t m_nTimesUsed = 0;
  CGoalBase* m_pTriggerGoal = nullptr;
  bool m_bIsChance = false;
};

class CMailMgr {
 public:
  static constexpr int kMaxMail = 200;
  // A letter's record without its trigger goal's own data.
  static constexpr size_t kItemSaveSize = 514 + 7 * 4;

  CMailMgr() = default;
  ~CMailMgr() { Term(); }
  CMailMgr(const CMailMgr&) = delete;
  CMailMgr& operator=(const CMailMgr&) = delete;

  // The mail file of the game mode (0 career, 1 endless); false when it cannot be read.
  bool Load();
  bool LoadMode(int nMode);
  // Reads every section of an info file as one letter (a section without Text is skipped).
  int ReadLetters(const CFenInfo& info);
  CMail* Add(const char* pszText, int nMoney, int nMinLevel, int nMaxLevel, int nFontAdj, bool bIsChance);
  bool ReadTriggerGoal(CMail* pMail, const CFenInfo& info, const char* pszSection);
  // A random letter not yet sent, without a trigger goal, fitting the level and the kind (1 chance,
  // 2 community chest, other values either); null when none fits.
  CMail* PickRandom(int nLevel, int nKind);
  // The first letter not yet sent whose level range holds the level and whose trigger goal is met.
  CMail* FindTriggered(int nLevel);
  CMail* GetFirst();
  CMail* GetNext();
  CMail* GetItem(int i) { return i >= 0 && i < m_nCount ? &m_aMail[i] : nullptr; }
  int GetCount() const { return m_nCount; }
  void Term();
  void Clear();
  // Count, cursor, then each letter; null for a null position or too little space. Loading
  // checks the count (0..200) and cursor, terminates every text and rebuilds trigger goals
  // through the goal factory; a damaged record gives null and an empty list.
  uint8_t* SaveState(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* LoadState(const uint8_t* p, const uint8_t* pEnd);

  // The draws of PickRandom (the shared generator by default).
  void SetRandom(int (*pfnRandomRange)(int, int)) { m_pfnRandomRange = pfnRandomRange; }

 private:
  CMail m_aMail[kMaxMail];
  int m_nCount = 0;
  int m_nCursor = 0;
  int (*m_pfnRandomRange)(int, int) = nullptr;
};

extern CMailMgr g_MailMgr;

// The mail file of a game mode: "Mail\CareerMail.fif" or "Mail\EndlessMail.fif".
const char* GetMailFileName(int nMode);
