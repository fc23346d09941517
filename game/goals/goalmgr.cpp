/*
 * Keeps the goals of a level in up to four packed slots, ticks them, and decides when they count
 * as met. Goals must be added before LoadTriggers runs, because it walks the filled slots to give
 * goals a trigger and hide them. Update then reveals a hidden goal once it is due and the mayor
 * has announced it. Changes end in RefreshMiniText, which redraws the summary line into the panel
 * image. NextGoal and BuildMiniText share m_nCursor, so building the text ends any walk in
 * progress.
 */
#include "game/goals/goalmgr.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/text/fentext.h"
#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/goals/goalenv.h"
#include "game/levels/levelinfo.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"

CGoalMgr g_GoalMgr;

bool SetKindData(CGoalBase* pGoal, int nType, const int anData[4], bool bTrigger);

// Goes over every slot whatever the count, and leaves m_nCount alone. A caller that goes on using
// the manager must zero the count, as Clear does, or the loops would follow null slots.
void CGoalMgr::FreeGoals() {
  for (CGoalBase*& p : m_apGoals) {
    delete p;
    p = nullptr;
  }
}

// m_bDevReload is not reset, so a reload asked for beforehand still reaches the next LoadTriggers.
void CGoalMgr::Clear() {
  FreeGoals();
  RemoveSpriteGroup(kGoalMiniGroup, false);
  RemoveSpriteGroup(kGoalMiniBarGroup, false);
  m_nCount = 0;
  m_nCursor = 0;
  m_bForceIncomplete = false;
  m_bForceComplete = false;
}

void CGoalMgr::Reset() {
  Clear();
  RebuildPanel();
}

void CGoalMgr::RebuildPanel() {
  RemoveSpriteGroup(kGoalMiniGroup, false);
  RemoveSpriteGroup(kGoalMiniBarGroup, false);
  // The logic is looked up by name, so RegisterGoalLogics has to have run first.
  if (CSpriteMgr* pMgr = GetGameSpriteMgr()) pMgr->AddSpriteByLogicName(kGoalMiniGroup, 0, 0, 1950, "GoalMiniLogic", 0);
}

// Type 0 succeeds without taking a slot, so later goals move up: types 1, 0, 7 fill slots 0 and 1.
bool CGoalMgr::AddGoal(int nType, int nData1, int nData2, int nData3, int nData4) {
  if (nType == 0) return true;
  CGoalBase* p = CreateGoal(nType);
  const int data[4] = {nData1, nData2, nData3, nData4};
  // The goal belongs to this function until Append succeeds, so each failure, a full list
  // included, frees it here.
  if (!p || !SetKindData(p, nType, data, false) || !Append(p)) {
    delete p;
    return false;
  }
  return true;
}

bool CGoalMgr::SetGoalData(CGoalBase* pGoal, int nType, int nData1, int nData2, int nData3, int nData4) {
  const int data[4] = {nData1, nData2, nData3, nData4};
  return SetKindData(pGoal, nType, data, true);
}

// On true the manager owns the goal and will delete it; on false it stays with the caller. The
// same pointer must not be added twice, since each slot deletes its own.
bool CGoalMgr::Append(CGoalBase* pGoal) {
  if (!pGoal || m_nCount >= kMaxGoals) return false;
  m_apGoals[m_nCount++] = pGoal;
  return true;
}

bool CGoalMgr::Update() {
  CGoalHost* pHost = g_GoalEnv.pHost;
  if (!pHost || !pHost->IsLevelRunning()) return true;
  int nChanged = 0;
  for (int i = 0; i < m_nCount; ++i)
    if (m_apGoals[i]->Update(true)) ++nChanged;
  if (nChanged > 0) {
    RefreshMiniText();
    if (pHost->GetOpenMenuId() == 1) pHost->SetBottomBarRedraw();
  }
  for (int i = 0; i < m_nCount; ++i) {
    CGoalBase* p = m_apGoals[i];
    // A hidden goal is due when its own trigger is met or when no visible goal is left unmet. The
    // test runs per slot, so a goal revealed earlier in this pass already counts as visible for
    // the later ones.
    if (!p->m_bHidden || !(p->IsTriggerComplete() || AllVisibleComplete())) continue;
    // The wait runs only while the goal is due and the mayor is silent. The value is unsigned, so
    // it is clamped instead of wrapping: with a 16 ms frame, 500 becomes 484 and 10 becomes 0.
    if (!pHost->IsMayorTalking()) p->m_nRevealLeft = p->m_nRevealLeft > g_dwFrameMs ? p->m_nRevealLeft - g_dwFrameMs : 0;
    if (p->m_nRevealLeft != 0) continue;
    char topic[32];
    std::snprintf(topic, sizeof topic, "NewGoal%i", i + 1);
    // If the mayor doesn't take the topic, the goal stays hidden with no wait left and is tried
    // again on the next update.
    if (pHost->MayorSay(topic, 1000)) {
      p->m_bHidden = false;
      PlaySoundKey("GAME_GOALREVEALED");
      RefreshMiniText();
      pHost->SetTopBarRedraw();
    }
  }
  return true;
}

// The force flags come before any goal is looked at, and incomplete wins if both are set. Skipped
// goals count as met: with type 1 met and type 9 unmet, AllComplete is false but
// AllCompleteExceptRent is true.
bool CGoalMgr::AllCompleteSkipping(int nSkipType, bool bHiddenMet) const {
  if (m_bForceIncomplete) return false;
  if (m_bForceComplete) return true;
  // A level without goals is never met by them (it would be won on its first frame).
  if (m_nCount <= 0) return false;
  for (int i = 0; i < m_nCount; ++i) {
    const CGoalBase* p = m_apGoals[i];
    if (p->GetType() == nSkipType || (bHiddenMet && p->m_bHidden)) continue;
    if (!p->IsComplete()) return false;
  }
  return true;
}

// Hidden goals are tested here too, so one that is still unmet holds the level open. The -1 skips
// nothing, as CreateGoal makes no goal for it.
bool CGoalMgr::AllComplete() const { return AllCompleteSkipping(-1, false); }
bool CGoalMgr::AllCompleteExceptRent() const { return AllCompleteSkipping(9, false); }
bool CGoalMgr::AllVisibleComplete() const { return AllCompleteSkipping(-1, true); }

// Counts hidden goals as well and ignores the force flags, so it can disagree with AllComplete.
int CGoalMgr::CountComplete() const {
  int n = 0;
  for (int i = 0; i < m_nCount; ++i) n += m_apGoals[i]->IsComplete() ? 1 : 0;
  return n;
}

bool CGoalMgr::HasGoalType(int nType) const {
  for (int i = 0; i < m_nCount; ++i)
    if (m_apGoals[i]->GetType() == nType) return true;
  return false;
}

int CGoalMgr::IndexOf(const CGoalBase* pGoal) const {
  for (int i = 0; i < m_nCount; ++i)
    if (pGoal && m_apGoals[i] == pGoal) return i;
  return -1;
}

// Steps first and then reads, so slot 0 is never returned; a walk sets m_nCursor to 0 and takes
// slot 0 itself. With three goals it gives slots 1 and 2, then null with the cursor parked at 3,
// and further calls stay null.
CGoalBase* CGoalMgr::NextGoal() {
  if (m_nCursor + 1 >= m_nCount) {
    m_nCursor = m_nCount;
    return nullptr;
  }
  return m_apGoals[++m_nCursor];
}

bool CGoalMgr::LoadTriggers() {
  if (GoalGameMode() == 1) return false;
  if (g_bDevMode && m_bDevReload) {
    // Cleared before the read, so one request gives one attempt even if the file fails to load.
    m_bDevReload = false;
    return LoadTriggersFromFile();
  }
  CFenInfo info;
  if (!LoadArchiveLevelFile(info, GoalTrack(), GoalLevelNumber())) return false;
  // A goal without a trigger is normal, so the result is ignored; true means only that the level
  // file was read.
  for (int i = 0; i < m_nCount; ++i) LoadTrigger(info, i);
  return true;
}

bool CGoalMgr::LoadTriggersFromFile() {
  if (GoalGameMode() == 1) return false;
  CFenInfo info;
  if (!LoadDevLevelFile(info, GoalTrack(), GoalLevelNumber())) return false;
  for (int i = 0; i < m_nCount; ++i) LoadTrigger(info, i);
  return true;
}

bool CGoalMgr::LoadTrigger(const CFenInfo& info, int nIndex) {
  CGoalBase* pGoal = GetGoal(nIndex);
  if (!pGoal) return false;
  CFenInfoSection* pSec = info.FindInstance("Triggers", nullptr, nullptr, true);
  // Keys count from 1, so slot 0 reads "TriggerGoal1_Type". A missing section or key reads as 0,
  // which for the type means no trigger.
  auto read = [&](const char* pszSuffix) {
    char key[64];
    std::snprintf(key, sizeof key, "TriggerGoal%i_%s", nIndex + 1, pszSuffix);
    return pSec ? pSec->GetInt(key, 0) : 0;
  };
  const int type = read("Type");
  if (type <= 0) return false;
  CGoalBase* pTrigger = CreateGoal(type);
  // The goal is changed only after the trigger is complete, so a bad entry leaves it visible or
  // hidden as it was.
  if (!pTrigger ||
      !SetGoalData(pTrigger, type, read("Data1"), read("Data2"), read("Data3"), read("Data4"))) {
    delete pTrigger;
    return false;
  }
  pGoal->SetTrigger(pTrigger);
  pGoal->m_bHidden = true;
  const int timer = read("RevealTimer");
  // Update counts m_nRevealLeft down, while m_nRevealTimer keeps the full time. A negative entry
  // becomes 0, which means no wait once the goal is due.
  pGoal->m_nRevealLeft = timer > 0 ? static_cast<uint32_t>(timer) : 0;
  pGoal->m_nRevealTimer = timer > 0 ? timer : 0;
  return true;
}

// The order of the words is the format: four header words, then a type and the goal's own record
// for each slot. Load must read them in the same order.
uint8_t* CGoalMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  p = GoalPutWord(p, pEnd, m_nCount);
  p = GoalPutWord(p, pEnd, m_nCursor);
  p = GoalPutWord(p, pEnd, m_bForceIncomplete ? 1 : 0);
  p = GoalPutWord(p, pEnd, m_bForceComplete ? 1 : 0);
  for (int i = 0; i < m_nCount; ++i) {
    p = GoalPutWord(p, pEnd, m_apGoals[i]->GetType());
    p = m_apGoals[i]->Save(p, pEnd);
  }
  return p;
}

const uint8_t* CGoalMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  // The header goes into locals and is checked as a whole, so a bad one changes nothing in the
  // manager.
  int32_t count = 0, cursor = 0, forceIn = 0, forceOut = 0;
  p = GoalGetWord(p, pEnd, &count);
  p = GoalGetWord(p, pEnd, &cursor);
  p = GoalGetWord(p, pEnd, &forceIn);
  p = GoalGetWord(p, pEnd, &forceOut);
  if (!p || count < 0 || count > kMaxGoals) return nullptr;
  m_bForceIncomplete = forceIn != 0;
  m_bForceComplete = forceOut != 0;
  for (int i = 0; i < count; ++i) {
    int32_t type = 0;
    p = GoalGetWord(p, pEnd, &type);
    CGoalBase* pGoal = p ? CreateGoal(type) : nullptr;
    // Only plain type numbers are saved.
    if (!pGoal || pGoal->GetType() != type) {
      delete pGoal;
      return nullptr;
    }
    p = pGoal->Load(p, pEnd);
    if (!p) {
      delete pGoal;
      return nullptr;
    }
    // The old goal is freed only once its successor has been read in full. The count follows slot
    // by slot, so a record that breaks at the third goal leaves two loaded ones.
    delete m_apGoals[i];
    m_apGoals[i] = pGoal;
    m_nCount = i + 1;
  }
  m_nCount = count;
  // A cursor equal to the count is kept, being NextGoal's end position; anything outside the range
  // restarts at 0.
  m_nCursor = cursor < 0 || cursor > count ? 0 : cursor;
  RebuildPanel();
  RefreshMiniText();
  RunSpriteGroupLogic(kGoalMiniGroup);
  return p;
}

// Two visible goals A and B give " # A     # B". Each "#" is a place for the check box that
// RefreshMiniText puts in; hidden goals add nothing.
bool CGoalMgr::BuildMiniText(char* pszOut, int nSize) {
  if (!pszOut || nSize < 2) return false;
  std::snprintf(pszOut, nSize, " ");
  if (m_nCount <= 0) return true;
  m_nCursor = 0;
  for (CGoalBase* p = m_apGoals[0]; p;) {
    CGoalBase* pNext = nullptr;
    if (!p->m_bHidden) {
      char text[kGoalTextSize];
      if (p->GetShortText(text)) {
        GoalAppend(pszOut, nSize, "# ", false);
        GoalAppend(pszOut, nSize, text, false);
      }
      pNext = NextGoal();
      if (pNext) GoalAppend(pszOut, nSize, "     ", false);
    } else {
      pNext = NextGoal();
    }
    p = pNext;
  }
  return true;
}

bool CGoalMgr::RefreshMiniText() {
  char line[kMiniTextSize];
  BuildMiniText(line, sizeof line);
  CResourceSets* pSets = g_GoalEnv.pImages;
  CImageFrame* pEmpty = pSets ? pSets->GetImage("GAME_GOALS_MINI", 0) : nullptr;
  CImageFrame* pPanel = pSets ? pSets->GetImage("GAME_GOALS_MINI", 1) : nullptr;
  CFenText* pText = g_GoalEnv.pText;
  // Copying the empty frame over the panel wipes the previous text before the new line is drawn.
  if (!pText || !pEmpty || !pPanel || !pPanel->CopyFrom(pEmpty) || !pPanel->GetSurface()) return false;
  // The panel has no check sprites of its own: each goal's "#" becomes a box, ticked once it is met.
  char shown[kMiniTextSize * 3];
  // Marks come in slot order without the hidden goals, so goal has to step over hidden slots: if
  // slot 0 is hidden, the first mark shows the state of slot 1.
  int n = 0, goal = 0;
  // The margin of 4 leaves room for a three-byte mark and the closing zero.
  for (const char* c = line; *c && n + 4 < static_cast<int>(sizeof shown); ++c) {
    if (*c != '#') {
      shown[n++] = *c;
      continue;
    }
    while (goal < m_nCount && m_apGoals[goal]->m_bHidden) ++goal;
    const bool bMet = goal < m_nCount && m_apGoals[goal]->IsComplete();
    ++goal;
    std::memcpy(shown + n, bMet ? "\xE2\x98\x91" : "\xE2\x98\x90", 3);  // U+2611, U+2610
    n += 3;
  }
  shown[n] = 0;
  // Inside the panel's frame; a line too wide for it is set smaller rather than cut.
  const int left = 6, right = pPanel->GetWidth() - 6;
  int size = std::strlen(line) > 128 ? 900 : 1000;
  // The size drops by 25 until the measured width fits. At 500 the loop ends and the line is drawn
  // at that size without being measured.
  for (; size > 500; size -= 25) {
    // The measuring call writes the text's bounds into these, so they start afresh on each pass.
    int ml = left, mt = 0, mr = right, mb = pPanel->GetHeight();
    if (!pText->DrawString(nullptr, nullptr, nullptr, shown, ml, mt, mr, mb, "Primary", 0, size, 0, 255, 0, 0, 0, 0, 0,
                           0x818 | FENTEXT_BOUNDS, 0) ||
        mr - ml <= right - left)
      break;
  }
  int l = left, t = 0, r = right, b = pPanel->GetHeight();
  if (!pText->DrawString(nullptr, nullptr, pPanel->GetSurface(), shown, l, t, r, b, "Primary", 0, size, 0xE0FFFF, 255, 1,
                         1, 0, 128, 0, 0x818, 0))
    return false;
  if (g_GoalEnv.pHost) g_GoalEnv.pHost->SetTopBarRedraw();
  return true;
}

bool CGoalMgr::ReplaceGoal(int nIndex, int nType) {
  if (nIndex < 0 || nIndex >= kMaxGoals) return false;
  CGoalBase* pOld = nIndex < m_nCount ? m_apGoals[nIndex] : nullptr;
  if (nType == 0) {
    if (!pOld) return true;
    return RemoveGoal(nIndex);
  }
  // Goals are held in order: a new goal lands at index only when the slots before it are full.
  if (nIndex > m_nCount) return false;
  const int count = m_nCount, cursor = m_nCursor;
  // Lowering the count makes Append write into the wanted slot. With three goals and index 1, the
  // count becomes 1, the new goal lands in slot 1, and the count returns to 3.
  m_nCount = nIndex;
  bool bOk = AddGoal(nType, 0, 0, 0, 0);
  if (bOk) {
    CGoalBase* pNew = m_apGoals[nIndex];
    if (pOld) {
      // The trigger is released from the old goal before the delete, so it lives on in the new
      // one.
      pNew->SetTrigger(pOld->ReleaseTrigger());
      delete pOld;
      m_nCount = count;
    } else {
      m_nCount = count + 1;
    }
  } else {
    m_apGoals[nIndex] = pOld;
    m_nCount = count;
  }
  m_nCursor = cursor;
  return bOk;
}

bool CGoalMgr::SetTriggerGoal(int nIndex, int nType) {
  CGoalBase* pGoal = GetGoal(nIndex);
  if (!pGoal) return false;
  CGoalBase* pTrigger = CreateGoal(nType);
  if (!pTrigger || !SetGoalData(pTrigger, nType, 0, 0, 0, 0)) {
    delete pTrigger;
    return false;
  }
  pGoal->SetTrigger(pTrigger);
  pGoal->m_bHidden = true;
  return true;
}

bool CGoalMgr::RemoveGoal(int nIndex) {
  if (!GetGoal(nIndex)) return false;
  delete m_apGoals[nIndex];
  for (int i = nIndex; i + 1 < m_nCount; ++i) m_apGoals[i] = m_apGoals[i + 1];
  // After the shift this pointer also sits one slot lower; left here, FreeGoals would delete it
  // twice. Removing slot 1 of four moves slots 2 and 3 down and empties slot 3.
  m_apGoals[m_nCount - 1] = nullptr;
  if (m_nCount > 0) --m_nCount;
  return true;
}

namespace {

int GoalMiniLogic(CSprite*) { return 1; }

}  // namespace

int GoalMiniBarLogic(CSprite* pSprite) {
  // The bar has no life of its own: once the mini panel's group is gone, it flags itself for
  // removal.
  if (SpriteGroupExists(kGoalMiniGroup)) return 1;
  if (pSprite) pSprite->AddFlags(kSprRemove);
  return 0;
}

bool RegisterGoalLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(GoalMiniLogic, "GoalMiniLogic", 0) &&
         pRegistry->Register(GoalMiniBarLogic, "GoalMiniBarLogic", 0);
}
