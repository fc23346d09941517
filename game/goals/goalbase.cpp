/*
 * Evaluates goals, builds their texts and turns goals and action counts into save records. Update
 * stores the verdict of the kind's Check, then steps the trigger goal, which may hold a trigger of
 * its own. Save and LoadDepth walk that chain recursively in one fixed word order. A null position
 * passes through the later word calls, so running out of space shows in the final result.
 */
#include "game/goals/goalbase.h"

#include <cstdio>
#include <cstring>

#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/text/gametext.h"
#include "game/levels/levelinfo.h"
#include "game/util/soundcues.h"

CGoalEnv g_GoalEnv;
CGoalCounters g_LevelCounters;
CGoalCounters g_GameCounters;

int GoalTownAppeal() { return g_GoalEnv.pHost ? g_GoalEnv.pHost->GetTownAppeal() : 0; }
int GoalLevelNumber() { return g_GoalEnv.pLevel ? g_GoalEnv.pLevel->GetLevel() : 0; }
int GoalGameMode() { return g_GoalEnv.pLevel ? g_GoalEnv.pLevel->GetMode() : 0; }
int GoalTrack() { return g_GoalEnv.pLevel ? g_GoalEnv.pLevel->GetTrack() : 0; }

// Writes the low byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
uint8_t* GoalPutWord(uint8_t* p, const uint8_t* pEnd, int32_t n) {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  uint32_t u = static_cast<uint32_t>(n);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
  return p + 4;
}

// On failure the output keeps its old value, so callers set their variables beforehand and test
// only the returned position.
const uint8_t* GoalGetWord(const uint8_t* p, const uint8_t* pEnd, int32_t* pOut) {
  if (!p || !pEnd || pEnd - p < 4) return nullptr;
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  *pOut = static_cast<int32_t>(u);
  return p + 4;
}

void GoalAppend(char* pszText, size_t nSize, const char* pszAdd, bool bEscape) {
  if (!pszText || !pszAdd || nSize == 0) return;
  size_t n = std::strlen(pszText);
  for (const char* s = pszAdd; *s && n + 1 < nSize; ++s) {
    if (bEscape && *s == '%') {
      // A doubled percent needs two places plus the terminator. In a 128-byte buffer with n = 126
      // it is dropped whole, because a lone '%' would spoil later formatting.
      if (n + 2 >= nSize) break;
      pszText[n++] = '%';
    }
    pszText[n++] = *s;
  }
  pszText[n] = 0;
}

CGoalBase::~CGoalBase() { delete m_pTrigger; }

void CGoalBase::Clear() {
  // Must come before Reset, which only nulls the pointer and would lose the trigger object.
  DeleteTrigger();
  Reset();
}

void CGoalBase::Reset() {
  m_bComplete = false;
  m_bHidden = false;
  m_pTrigger = nullptr;
  m_nRevealLeft = 0;
  m_nRevealTimer = 0;
  for (int& w : m_anWords) w = 0;
}

void CGoalBase::DeleteTrigger() {
  delete m_pTrigger;
  m_pTrigger = nullptr;
}

void CGoalBase::SetTrigger(CGoalBase* pTrigger) {
  // Without this test, setting the current trigger again would delete it and keep a dangling
  // pointer.
  if (pTrigger == m_pTrigger) return;
  DeleteTrigger();
  m_pTrigger = pTrigger;
}

CGoalBase* CGoalBase::ReleaseTrigger() {
  CGoalBase* p = m_pTrigger;
  m_pTrigger = nullptr;
  return p;
}

// Index 0 on level 12 looks up FIS_GOAL_1_LEVEL_12. The text goes into a local buffer first, so
// pszOut changes only on success; it must hold kGoalTextSize bytes.
bool CGoalBase::GetLevelText(char* pszOut) {
  if (!pszOut || GoalGameMode() != 0 || GoalTrack() != 2) return false;
  int nIndex = g_GoalMgr.IndexOf(this);
  if (nIndex < 0) return false;
  char key[64];
  std::snprintf(key, sizeof key, "FIS_GOAL_%i_LEVEL_%i", nIndex + 1, GoalLevelNumber());
  char text[kGoalTextSize];
  if (::GetText(key, text, sizeof text, "") <= 0) return false;
  std::memcpy(pszOut, text, sizeof text);
  return true;
}

void CGoalBase::StartWork(char* pszWork, const char* pszKey) {
  pszWork[0] = 0;
  if (!GetLevelText(pszWork)) CopyText(pszWork, kGoalTextSize, pszKey);
}

namespace {

bool AppendRemark(char* pszText, const char* pszKey, int nValue) {
  char format[61];
  format[0] = ' ';
  GetText(pszKey, format + 1, sizeof format - 1, "");
  char remark[32];
  FormatCheckedArgs(remark, sizeof remark, format, nValue);
  // The remark's number is already filled in; escaping keeps any '%' literal when the whole work
  // text is formatted later.
  GoalAppend(pszText, kGoalTextSize, remark, true);
  return true;
}

}  // namespace

bool CGoalBase::AppendCount(char* pszText, int nTarget, int nRemaining) {
  // With a target of 5, a remaining count of 3 adds the remark; 5 (nothing done yet) and 0
  // (finished) add none.
  if (!pszText || nTarget == 1 || nRemaining <= 0 || nRemaining == nTarget) return false;
  return AppendRemark(pszText, "FIS_GOAL_BASE_1", nRemaining);
}

bool CGoalBase::AppendText(char* pszText, int nValue) {
  if (!pszText || nValue == 0) return false;
  return AppendRemark(pszText, "FIS_GOAL_BASE_2", nValue);
}

// The verdict can fall back to incomplete, and both directions count as a change. A change in the
// trigger is not reported to the caller.
bool CGoalBase::Update(bool bPlaySound) {
  bool bChanged = false;
  bool r = Check();
  if (r != m_bComplete) {
    m_bComplete = r;
    bChanged = true;
    if (bPlaySound && !m_bHidden) PlaySoundKey(r ? "GAME_BAR_GOALCHECK" : "GAME_BAR_GOALUNCHECK");
  }
  // A met trigger stays met.
  if (m_pTrigger && !m_pTrigger->IsComplete()) m_pTrigger->Update(false);
  return bChanged;
}

void CGoalBase::GetData(int* p1, int* p2, int* p3, int* p4) const {
  int* out[kMaxWords] = {p1, p2, p3, p4};
  for (int i = 0; i < GetWordCount(); ++i)
    if (out[i]) *out[i] = m_anWords[i];
}

void CGoalBase::GetDefinition(int* pType, int* pData) const {
  *pType = GetType();
  for (int i = 0; i < kMaxWords; ++i) pData[i] = 0;
  GetData(&pData[0], &pData[1], &pData[2], &pData[3]);
}

uint8_t* CGoalBase::Save(uint8_t* p, const uint8_t* pEnd) const {
  p = GoalPutWord(p, pEnd, m_bComplete ? 1 : 0);
  p = GoalPutWord(p, pEnd, m_bHidden ? 1 : 0);
  p = GoalPutWord(p, pEnd, static_cast<int32_t>(m_nRevealLeft));
  p = GoalPutWord(p, pEnd, m_nRevealTimer);
  p = GoalPutWord(p, pEnd, m_pTrigger ? 1 : 0);
  if (m_pTrigger) {
    // The type goes ahead of the record because the loader must create the right kind before
    // reading it, and the kind alone tells how many words follow.
    p = GoalPutWord(p, pEnd, m_pTrigger->GetType());
    p = m_pTrigger->Save(p, pEnd);
  }
  for (int i = 0; i < GetWordCount(); ++i) p = GoalPutWord(p, pEnd, m_anWords[i]);
  return p;
}

const uint8_t* CGoalBase::LoadDepth(const uint8_t* p, const uint8_t* pEnd, int nDepth) {
  int32_t complete = 0, hidden = 0, left = 0, timer = 0, has = 0;
  p = GoalGetWord(p, pEnd, &complete);
  p = GoalGetWord(p, pEnd, &hidden);
  p = GoalGetWord(p, pEnd, &left);
  p = GoalGetWord(p, pEnd, &timer);
  p = GoalGetWord(p, pEnd, &has);
  // The header is checked before anything changes, so a bad one leaves the goal and its trigger as
  // they were. A failure further on returns null with the goal partly overwritten.
  if (!p || has < 0 || has > 1) return nullptr;
  DeleteTrigger();
  m_bComplete = complete != 0;
  m_bHidden = hidden != 0;
  m_nRevealLeft = static_cast<uint32_t>(left);
  m_nRevealTimer = timer;
  if (has) {
    int32_t type = 0;
    p = GoalGetWord(p, pEnd, &type);
    // The top goal has depth 0, so triggers may sit at depths 1 to 3; a fourth is refused, which
    // also bounds the recursion on a damaged record.
    if (!p || nDepth + 1 >= kMaxTriggerDepth) return nullptr;
    CGoalBase* pTrigger = CGoalMgr::CreateGoal(type);
    // Only plain type numbers are saved.
    if (!pTrigger || pTrigger->GetType() != type) {
      delete pTrigger;
      return nullptr;
    }
    p = pTrigger->LoadDepth(p, pEnd, nDepth + 1);
    if (!p) {
      delete pTrigger;
      return nullptr;
    }
    m_pTrigger = pTrigger;
  }
  for (int i = 0; i < GetWordCount(); ++i) {
    int32_t w = 0;
    p = GoalGetWord(p, pEnd, &w);
    if (!p) return nullptr;
    m_anWords[i] = w;
  }
  return p;
}

bool CGoalNone::GetText(char* pszOut) {
  if (!pszOut) return false;
  std::snprintf(pszOut, kGoalTextSize, "None");
  return true;
}

uint8_t* CGoalCounters::Save(uint8_t* p, const uint8_t* pEnd) const {
  // This order must match the list in Load. The words add up to kSaveWords: 21 here, 2 for
  // earnings, 32 + 32 by model, then harvests and royalty checks make 89.
  const int32_t head[] = {m_nBought,        m_nSold,          m_nConstructed,    m_nDemolished,
                          m_nRepaired,      m_nPartsUpgraded, m_nIncomeCycles,   m_nRestarts,
                          m_nInspected,     m_nPermits,       m_nPainted,        m_nLandscaped,
                          m_nParksCleaned,  m_nWorkersAssigned, m_nMailsOpened,  m_nRestored,
                          m_nWorkersGained, m_nMaterialsGained, m_nMaterialsUsed, m_nMoneyGained,
                          m_nMoneySpent};
  for (int32_t n : head) p = GoalPutWord(p, pEnd, n);
  const uint64_t e = static_cast<uint64_t>(m_nEarnings);
  p = GoalPutWord(p, pEnd, static_cast<int32_t>(static_cast<uint32_t>(e)));
  p = GoalPutWord(p, pEnd, static_cast<int32_t>(static_cast<uint32_t>(e >> 32)));
  for (int32_t n : m_anConstructedByModel) p = GoalPutWord(p, pEnd, n);
  for (int32_t n : m_anBoughtByModel) p = GoalPutWord(p, pEnd, n);
  p = GoalPutWord(p, pEnd, m_nHarvests);
  return GoalPutWord(p, pEnd, m_nRoyaltyChecks);
}

const uint8_t* CGoalCounters::Load(const uint8_t* p, const uint8_t* pEnd) {
  // Checking all 356 bytes first means a short record changes no count, and none of the reads
  // below can fail.
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  int32_t* head[] = {&m_nBought,        &m_nSold,            &m_nConstructed,   &m_nDemolished,
                     &m_nRepaired,      &m_nPartsUpgraded,   &m_nIncomeCycles,  &m_nRestarts,
                     &m_nInspected,     &m_nPermits,         &m_nPainted,       &m_nLandscaped,
                     &m_nParksCleaned,  &m_nWorkersAssigned, &m_nMailsOpened,   &m_nRestored,
                     &m_nWorkersGained, &m_nMaterialsGained, &m_nMaterialsUsed, &m_nMoneyGained,
                     &m_nMoneySpent};
  for (int32_t* n : head) p = GoalGetWord(p, pEnd, n);
  int32_t lo = 0, hi = 0;
  p = GoalGetWord(p, pEnd, &lo);
  p = GoalGetWord(p, pEnd, &hi);
  // Both halves go through uint32_t: a low word of 0xFFFFFFFF reads as -1 and would otherwise
  // sign-extend over the high half.
  m_nEarnings = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(hi)) << 32) |
                                     static_cast<uint32_t>(lo));
  for (int32_t& n : m_anConstructedByModel) p = GoalGetWord(p, pEnd, &n);
  for (int32_t& n : m_anBoughtByModel) p = GoalGetWord(p, pEnd, &n);
  p = GoalGetWord(p, pEnd, &m_nHarvests);
  return GoalGetWord(p, pEnd, &m_nRoyaltyChecks);
}
