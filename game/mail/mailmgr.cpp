/*
 * Keeps the letters in a fixed array, filled from the mail file of the game mode or from a saved
 * game, both after the old list has been emptied. Letters without a trigger goal are drawn by
 * PickRandom, those with one are found by FindTriggered, and both skip letters already used.
 * Neither counts a letter as used; that is left to the caller. Each letter owns its goal, so the
 * order of freeing and clearing matters throughout.
 */
#include "game/mail/mailmgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/util/feninfo.h"
#include "engine/util/fenutil.h"
#include "game/goals/goalbase.h"
#include "game/core/gameglobals.h"
#include "game/goals/goalmgr.h"
#include "game/text/gametext.h"

CMailMgr g_MailMgr;

// ---- CMail ----

bool CMail::Set(const char* pszText, int nMoney, int nMinLevel, int nMaxLevel, int nFontAdj, bool bIsChance) {
  if (!pszText) return false;
  // An old goal is freed here, so a new one has to be attached after Set, as ReadLetters does.
  SetTriggerGoal(nullptr);
  std::snprintf(m_szText, sizeof m_szText, "%s", pszText);
  m_nMoney = nMoney;
  m_nMinLevel = nMinLevel;
  m_nMaxLevel = nMaxLevel;
  m_nFontAdj = nFontAdj;
  m_bIsChance = bIsChance;
  m_nTimesUsed = 0;
  return true;
}

void CMail::Clear() {
  m_szText[0] = 0;
  m_nMoney = m_nFontAdj = m_nMinLevel = m_nMaxLevel = m_nTimesUsed = 0;
  m_pTriggerGoal = nullptr;
  m_bIsChance = false;
}

// The goal is deleted before Clear, which would only forget the pointer and leak it.
void CMail::Destroy() {
  delete m_pTriggerGoal;
  m_pTriggerGoal = nullptr;
  Clear();
}

void CMail::CopyFrom(const CMail& other) {
  // Copying a letter onto itself would otherwise free its own goal in the next line.
  if (&other == this) return;
  SetTriggerGoal(nullptr);
  std::memcpy(m_szText, other.m_szText, sizeof m_szText);
  m_szText[kTextSize - 1] = 0;
  m_nMoney = other.m_nMoney;
  m_nFontAdj = other.m_nFontAdj;
  m_nMinLevel = other.m_nMinLevel;
  m_nMaxLevel = other.m_nMaxLevel;
  m_nTimesUsed = other.m_nTimesUsed;
  m_bIsChance = other.m_bIsChance;
}

bool CMail::IsTriggerMet() {
  if (!m_pTriggerGoal) return true;
  // The goal is brought up to date on each question, so asking can change the goal's state.
  m_pTriggerGoal->Update(false);
  return m_pTriggerGoal->IsComplete();
}

void CMail::SetTriggerGoal(CGoalBase* pGoal) {
  // Setting the same goal again must not delete it, or the letter would keep a dangling pointer.
  if (pGoal == m_pTriggerGoal) return;
  delete m_pTriggerGoal;
  m_pTriggerGoal = pGoal;
}

// ---- CMailMgr ----

const char* GetMailFileName(int nMode) {
  return nMode == 1 ? "Mail\\EndlessMail.fif" : "Mail\\CareerMail.fif";
}

bool CMailMgr::Load() {
  return LoadMode(g_nGameMode);
}

bool CMailMgr::LoadMode(int nMode) {
  // Emptied before the file is read, so a failed load leaves no letters rather than the old ones.
  Term();
  CFenInfo info;
  if (!LoadInfoFile(info, GetMailFileName(nMode))) return false;
  ReadLetters(info);
  return true;
}

int CMailMgr::ReadLetters(const CFenInfo& info) {
  int n = 0;
  for (CFenInfoType* pType = info.GetFirstType(); pType && m_nCount < kMaxMail; pType = pType->GetNext()) {
    const CFenInfoSection* s = pType->GetFirstInstance();
    if (!s || !s->FindKey("Text")) continue;
    int nMax = s->GetInt("MaxLevel", 9999);
    // A MaxLevel of 0 in the file becomes 99, while a missing one gives 9999.
    if (nMax == 0) nMax = 99;
    CMail* pMail = Add(s->GetString("Text", ""), s->GetInt("Money", 0), s->GetInt("MinLevel", 0), nMax,
                       s->GetInt("FontAdj", 0), s->GetInt("IsChance", 0) != 0);
    if (!pMail) break;
    // The result is not needed: a letter whose goal cannot be built stays in the list as an
    // ordinary random letter.
    ReadTriggerGoal(pMail, info, pType->GetName());
    ++n;
  }
  return n;
}

CMail* CMailMgr::Add(const char* pszText, int nMoney, int nMinLevel, int nMaxLevel, int nFontAdj, bool bIsChance) {
  if (!pszText || m_nCount >= kMaxMail) return nullptr;
  CMail* pMail = &m_aMail[m_nCount];
  if (!pMail->Set(pszText, nMoney, nMinLevel, nMaxLevel, nFontAdj, bIsChance)) return nullptr;
  // Counted only after Set has succeeded, so a refused letter leaves its slot free for the next.
  ++m_nCount;
  return pMail;
}

bool CMailMgr::ReadTriggerGoal(CMail* pMail, const CFenInfo& info, const char* pszSection) {
  if (!pMail || !pszSection) return false;
  const CFenInfoType* pType = info.FindType(pszSection);
  const CFenInfoSection* s = pType ? pType->GetFirstInstance() : nullptr;
  if (!s) return false;
  const int nType = GoalTypeFromKeyword(s->GetString("TriggerGoal_Type", ""));
  if (nType < 0) return false;
  CGoalBase* pGoal = CGoalMgr::CreateGoal(nType);
  if (!pGoal) return false;
  if (!CGoalMgr::SetGoalData(pGoal, nType, s->GetInt("TriggerGoal_Data1", 0), s->GetInt("TriggerGoal_Data2", 0), 0,
                             0)) {
    // The letter does not own the goal yet, so it has to be freed here.
    delete pGoal;
    return false;
  }
  pMail->SetTriggerGoal(pGoal);
  return true;
}

CMail* CMailMgr::PickRandom(int nLevel, int nKind) {
  if (m_nCount <= 0) return nullptr;
  int (*pfnRange)(int, int) = m_pfnRandomRange ? m_pfnRandomRange : RandomRange;
  // The clamp keeps a replaced generator from giving an index outside the list.
  const int nStart = std::clamp(pfnRange(0, m_nCount - 1), 0, m_nCount - 1);
  for (int k = 0; k < m_nCount; ++k) {
    // Starts at a random letter and goes once round the list: with 5 letters and a start of 3 the
    // order is 3, 4, 0, 1, 2. So a fitting letter is found whenever there is one.
    CMail& m = m_aMail[(nStart + k) % m_nCount];
    if (m.m_nTimesUsed > 0 || m.m_pTriggerGoal || !m.FitsLevel(nLevel)) continue;
    if ((nKind == 1 && !m.m_bIsChance) || (nKind == 2 && m.m_bIsChance)) continue;
    return &m;
  }
  return nullptr;
}

CMail* CMailMgr::FindTriggered(int nLevel) {
  for (int i = 0; i < m_nCount; ++i) {
    CMail& m = m_aMail[i];
    // The goal is asked last because that updates it; goals of used letters or of other levels are
    // left untouched. The lowest index wins.
    if (m.m_nTimesUsed <= 0 && m.FitsLevel(nLevel) && m.m_pTriggerGoal && m.IsTriggerMet()) return &m;
  }
  return nullptr;
}

CMail* CMailMgr::GetFirst() { return m_nCount > 0 ? &m_aMail[0] : nullptr; }

// Hands out the letter at the cursor and moves on. At the end it gives null until Clear or Term
// puts the cursor back to 0.
CMail* CMailMgr::GetNext() {
  if (m_nCursor < 0 || m_nCursor >= m_nCount) return nullptr;
  return &m_aMail[m_nCursor++];
}

void CMailMgr::Term() {
  // Goes through all slots, not just the counted ones, and frees the goals before Clear drops the
  // pointers.
  for (CMail& m : m_aMail) m.Destroy();
  Clear();
}

void CMailMgr::Clear() {
  m_nCount = m_nCursor = 0;
  for (CMail& m : m_aMail) m.Clear();
}

namespace {

uint8_t* PutWord(uint8_t* p, const uint8_t* pEnd, int32_t n) { return GoalPutWord(p, pEnd, n); }

}  // namespace

// Writes in exactly the order LoadState reads. Each letter takes 514 bytes of text and padding
// plus seven words, so a list of one letter without a goal needs 8 + 542 = 550 bytes.
uint8_t* CMailMgr::SaveState(uint8_t* p, const uint8_t* pEnd) const {
  p = PutWord(p, pEnd, m_nCount);
  p = PutWord(p, pEnd, m_nCursor);
  for (int i = 0; i < m_nCount && p; ++i) {
    const CMail& m = m_aMail[i];
    if (!pEnd || pEnd - p < 514) return nullptr;
    std::memcpy(p, m.m_szText, CMail::kTextSize);
    p[512] = p[513] = 0;
    p += 514;
    p = PutWord(p, pEnd, m.m_nMoney);
    p = PutWord(p, pEnd, m.m_nMinLevel);
    p = PutWord(p, pEnd, m.m_nMaxLevel);
    p = PutWord(p, pEnd, m.m_nFontAdj);
    p = PutWord(p, pEnd, m.m_nTimesUsed);
    p = PutWord(p, pEnd, m.m_bIsChance ? 1 : 0);
    p = PutWord(p, pEnd, m.m_pTriggerGoal ? 1 : 0);
    if (m.m_pTriggerGoal) {
      // The type goes before the goal's own data, since loading must create the right goal before
      // it can read the rest.
      p = PutWord(p, pEnd, m.m_pTriggerGoal->GetType());
      p = p ? m.m_pTriggerGoal->Save(p, pEnd) : nullptr;
    }
  }
  return p;
}

const uint8_t* CMailMgr::LoadState(const uint8_t* p, const uint8_t* pEnd) {
  int32_t nCount = 0, nCursor = 0;
  p = GoalGetWord(p, pEnd, &nCount);
  p = GoalGetWord(p, pEnd, &nCursor);
  // The old list is given up even when the header turns out to be bad.
  Term();
  if (!p || nCount < 0 || nCount > kMaxMail) return nullptr;
  for (int i = 0; i < nCount; ++i) {
    if (!pEnd || pEnd - p < 514) {
      Term();
      return nullptr;
    }
    CMail& m = m_aMail[i];
    std::memcpy(m.m_szText, p, CMail::kTextSize);
    m.m_szText[CMail::kTextSize - 1] = 0;
    p += 514;
    int32_t nChance = 0, nHasGoal = 0;
    p = GoalGetWord(p, pEnd, &m.m_nMoney);
    p = GoalGetWord(p, pEnd, &m.m_nMinLevel);
    p = GoalGetWord(p, pEnd, &m.m_nMaxLevel);
    p = GoalGetWord(p, pEnd, &m.m_nFontAdj);
    p = GoalGetWord(p, pEnd, &m.m_nTimesUsed);
    p = GoalGetWord(p, pEnd, &nChance);
    p = GoalGetWord(p, pEnd, &nHasGoal);
    m.m_bIsChance = (nChance & 0xFF) != 0;
    m_nCount = i + 1;
    if (p && nHasGoal) {
      int32_t nType = 0;
      p = GoalGetWord(p, pEnd, &nType);
      CGoalBase* pGoal = p ? CGoalMgr::CreateGoal(nType) : nullptr;
      // A goal of another type than the saved one would misread the data that follows, so the
      // record is refused.
      if (!pGoal || pGoal->GetType() != nType) {
        delete pGoal;
        p = nullptr;
      } else {
        // Attached before its data is read, so that Term frees it if the reading fails.
        m.SetTriggerGoal(pGoal);
        p = pGoal->Load(p, pEnd);
      }
    }
    // One unreadable letter discards the whole list, including the letters already read.
    if (!p) {
      Term();
      return nullptr;
    }
  }
  m_nCount = nCount;
  // A cursor equal to the count is valid and means the end was reached: with 5 letters, 5 is kept
  // and 6 becomes 0.
  m_nCursor = nCursor >= 0 && nCursor <= nCount ? nCursor : 0;
  return p;
}
