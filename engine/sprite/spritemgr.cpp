/*
 * Runs, orders, collides, draws and deletes the sprites of one engine object, kept in a list
 * sorted by depth with two maps by key beside it. Update runs the behaviours, then deletes marked
 * sprites, then re-sorts those whose depth changed. While m_nWalking is above zero a callback may
 * be running, so Update returns at once and DeleteMarked and RemoveAll free nothing. m_full holds
 * the listed sprites plus those only the world holds, which PurgeUnlisted deletes.
 */
#include "engine/sprite/spritemgr.h"

#include <algorithm>

#include "engine/kiln/kilngame.h"
#include "platform/sys/wintime.h"
#include "engine/world/world.h"

namespace {
// Removal calls may add sprites that again ask for removal calls; after this many rounds the
// rest goes without calls.
constexpr int kRemoveAllRounds = 8;

// A count rather than a flag, so the end of a nested walk does not open deletion while an outer
// one is still running.
struct WalkGuard {
  explicit WalkGuard(int& n) : m_n(n) { ++m_n; }
  ~WalkGuard() { --m_n; }
  int& m_n;
};

// Adds each sprite's position to its rectangle and compares inclusively, so touching edges count:
// 0 to 10 at x 100 meets 0 to 10 at x 110. Unset rectangles are sorted out first, since kUnset in
// left is a marker and not a coordinate.
bool Overlap(const CAnimSprite* pA, int nA, const CAnimSprite* pB, int nB) {
  const RECT& a = pA->m_rcCollide[nA];
  const RECT& b = pB->m_rcCollide[nB];
  if (CAnimSprite::RectNone(a) || CAnimSprite::RectNone(b)) return false;
  const int al = a.left + pA->m_nX, ar = a.right + pA->m_nX, at = a.top + pA->m_nY, ab = a.bottom + pA->m_nY;
  const int bl = b.left + pB->m_nX, br = b.right + pB->m_nX, bt = b.top + pB->m_nY, bb = b.bottom + pB->m_nY;
  return al <= br && bl <= ar && at <= bb && bt <= ab;
}
}  // namespace

CSpriteMgr::~CSpriteMgr() {
  // With a count left above zero RemoveAll would only mark the sprites instead of deleting them.
  m_nWalking = 0;
  RemoveAll();
  PurgeUnlisted();
}

bool CSpriteMgr::Ready() const { return m_pEngine && m_pEngine->IsInitialised(); }

// Places the sprite before the first node of greater depth, so equal depths keep insertion order.
// Nodes still flagged kSprResort are passed over because they stand at their old place: with 50
// (flagged), 10, 30 in the list, depth 15 goes before 30 and not ahead of 10.
void CSpriteMgr::Link(CSprite* pSprite, bool bRegister) {
  if (bRegister) {
    m_listed[pSprite->GetKey()] = pSprite;
    m_full[pSprite->GetKey()] = pSprite;
  }
  CSprite* p = m_list.GetHead();
  while (p && !(p->GetDepth() > pSprite->GetDepth() && !p->HasFlags(kSprResort))) p = p->m_pNext;
  if (p) m_list.InsertAfter(p->m_pPrev, pSprite);
  else m_list.AddTail(pSprite);
}

void CSpriteMgr::Unlink(CSprite* pSprite) {
  m_list.Remove(pSprite);
  pSprite->m_pNext = pSprite->m_pPrev = nullptr;
  m_listed.erase(pSprite->GetKey());
  m_full.erase(pSprite->GetKey());
}

bool CSpriteMgr::InsertSprite(CSprite* pSprite) {
  if (!pSprite || pSprite->HasFlags(kSprChild)) return false;
  Link(pSprite, true);
  return true;
}

CSprite* CSpriteMgr::AddSprite(int nId, int x, int y, int nDepth, const CSpriteLogic* pPrototype, DWORD dwFlags) {
  auto p = std::make_unique<CSprite>(m_pEngine, nId, dwFlags);
  if (!p->Setup(x, y, nDepth, pPrototype)) return nullptr;
  CSprite* pSprite = p.release();
  if (!InsertSprite(pSprite)) {
    delete pSprite;
    return nullptr;
  }
  if (dwFlags & kSprCallAtOnce) {
    WalkGuard guard(m_nWalking);
    pSprite->CallLogic();
  }
  return pSprite;
}

CSprite* CSpriteMgr::AddSpriteByLogicName(int nId, int x, int y, int nDepth, const char* pszLogic, DWORD dwFlags) {
  CLogicRegistry* pReg = m_pEngine ? m_pEngine->GetLogicRegistry() : nullptr;
  const CSpriteLogic* pProto = pReg ? pReg->Lookup(pszLogic) : nullptr;
  return pProto ? AddSprite(nId, x, y, nDepth, pProto, dwFlags) : nullptr;
}

// Sleep runs out first, then skipped frames are counted down. With m_nSleep 120 and 50 ms frames
// the values are 70, 20, -30; the last is set to 0 and the behaviour runs in that frame if m_nSkip
// is 0. With the cap, a 400 ms frame uses up only 100 ms of sleep.
bool CSpriteMgr::SleepCheck(CSpriteLogic* pLogic, int nElapsed, bool bCapAt100) {
  if (!pLogic) return false;
  if (pLogic->m_nSleep > 0) {
    pLogic->m_nSleep -= bCapAt100 ? std::min(nElapsed, 100) : nElapsed;
    if (pLogic->m_nSleep > 0) return false;
    pLogic->m_nSleep = 0;
  }
  if (pLogic->m_nSkip > 0) {
    --pLogic->m_nSkip;
    return false;
  }
  return true;
}

void CSpriteMgr::Update(bool bMeasure) {
  if (m_nWalking > 0) return;
  CKilnClock& clock = GetKilnClock();
  if (bMeasure) {
    const DWORD dwNow = timeGetTime();
    // Unsigned subtraction survives the wrap of timeGetTime: 0x10 minus 0xFFFFFFF0 gives 32 ms.
    clock.dwElapsed = dwNow - clock.dwLastUpdate;
    clock.dwLastUpdate = dwNow;
  }
  const int nElapsed = static_cast<int>(clock.dwElapsed);
  const bool bCap = m_pEngine && (m_pEngine->GetFlags() & kKilnCapSleep);
  {
    WalkGuard guard(m_nWalking);
    // The next node is read after the callback: nothing is unlinked during the walk, and a sprite
    // inserted right after this one runs in this pass.
    for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) {
      if (SleepCheck(p->GetLogic(), nElapsed, bCap)) p->CallLogic();
    }
  }
  DeleteMarkedNow(false);
  // Collected first because taking a sprite out during the walk would break the chain. The marked
  // sprites are already deleted, so no pointer here refers to a freed one.
  std::vector<CSprite*> resort;
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext)
    if (p->HasFlags(kSprResort)) resort.push_back(p);
  for (CSprite* p : resort) {
    p->ClearFlags(kSprResort);
    m_list.Remove(p);
    p->m_pNext = p->m_pPrev = nullptr;
    Link(p, false);
  }
  if (m_bRemoveAllPending) RemoveAll();
}

void CSpriteMgr::DeleteMarkedNow(bool bCallValidOnly) {
  // Removal calls may mark further sprites: repeat until none is left (each round deletes at
  // least one sprite, so this ends).
  for (;;) {
    std::vector<CSprite*> marked;
    for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext)
      if (p->HasFlags(kSprRemove)) marked.push_back(p);
    if (marked.empty()) return;
    // Every removal call runs before any of these sprites is freed, so a call may still read
    // another sprite of the same round.
    for (CSprite* p : marked) {
      if (!p->HasFlags(kSprRemoveCall)) continue;
      CSpriteLogic* pLogic = p->GetLogic();
      if (pLogic && (!bCallValidOnly || pLogic->IsValid())) {
        pLogic->m_nState = kStateRemove;
        WalkGuard guard(m_nWalking);
        p->CallLogic();
      }
    }
    for (CSprite* p : marked) {
      Unlink(p);
      delete p;
    }
  }
}

void CSpriteMgr::DeleteMarked() {
  // From a behaviour during a walk the marked sprites go when the walk ends.
  if (m_nWalking > 0) return;
  DeleteMarkedNow(true);
}

void CSpriteMgr::RemoveAll() {
  if (m_nWalking > 0) {
    for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->AddFlags(kSprRemove);
    m_bRemoveAllPending = true;
    return;
  }
  m_bRemoveAllPending = false;
  // The world's grids let go of their sprites first; those only the world held go with them.
  if (CWorld* pWorld = m_pEngine ? m_pEngine->GetWorld() : nullptr) pWorld->ClearSpriteLists();
  PurgeUnlisted();
  // All sprites are unlinked before the calls, so whatever a call adds forms the next round's
  // list. Rounds 0 to 7 make calls and round 8 does not, so nothing new is added and the loop
  // ends.
  for (int nRound = 0; !m_list.IsEmpty(); ++nRound) {
    std::vector<CSprite*> all;
    for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) all.push_back(p);
    for (CSprite* p : all) Unlink(p);
    if (nRound < kRemoveAllRounds) {
      WalkGuard guard(m_nWalking);
      for (CSprite* p : all) {
        CSpriteLogic* pLogic = p->GetLogic();
        if (p->HasFlags(kSprRemoveCall) && pLogic && pLogic->IsValid()) {
          pLogic->m_nState = kStateRemove;
          p->CallLogic();
        }
      }
    }
    for (CSprite* p : all) delete p;
  }
  m_listed.clear();
  m_bRemoveAllPending = false;
}

void CSpriteMgr::Draw(CDisplayPage* pPage) {
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->DrawFrame(pPage);
}

void CSpriteMgr::EraseAll(CDisplayPage* pPage, CDisplayPage* pSource) {
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->EraseDrawn(pPage, pSource);
}

void CSpriteMgr::RestoreDirtyAll(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) {
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->RestoreDirty(pPage, pSource, pExtra);
  // Has to follow the loop: it overwrites each sprite's m_prevDrawn with m_drawn, and RestoreDirty
  // needs both.
  EraseAll(pSource, pExtra);
}

void CSpriteMgr::PresentDirtyAll(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) {
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->PresentDirty(pPage, pSource, pExtra);
  EraseAll(pSource, pExtra);
}

void CSpriteMgr::ForgetPrevious() {
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext) p->m_prevDrawn.nDrawn = -1;
}

// Returns the first match in list order; parent sprites report another kind and are passed over.
CSprite* CSpriteMgr::FindById(int nId) const {
  if (!Ready()) return nullptr;
  for (CSprite* p = m_list.GetHead(); p; p = p->m_pNext)
    if (p->GetKind() == kKindSprite && p->GetId() == nId) return p;
  return nullptr;
}

CSprite* CSpriteMgr::FindByKey(int nKey) const {
  if (!Ready()) return nullptr;
  auto it = m_listed.find(nKey);
  return it != m_listed.end() && it->second->GetKind() == kKindSprite ? it->second : nullptr;
}

CSprite* CSpriteMgr::FindInFull(int nKey) const {
  auto it = m_full.find(nKey);
  return it == m_full.end() ? nullptr : it->second;
}

// A sprite registered here but absent from m_listed is deleted by the next PurgeUnlisted.
void CSpriteMgr::RegisterFull(CSprite* pSprite) {
  if (pSprite) m_full[pSprite->GetKey()] = pSprite;
}

int CSpriteMgr::PurgeUnlisted() {
  int n = 0;
  for (auto it = m_full.begin(); it != m_full.end();) {
    if (m_listed.count(it->first) == 0) {
      CSprite* p = it->second;
      it = m_full.erase(it);
      delete p;
      ++n;
    } else {
      ++it;
    }
  }
  return n;
}

// A victim with kSprHitPoints only loses points: the hitter is not recorded and no hit handler
// runs. With 20 points and damage 10, the second hit reaches 0 and sets the state, which the
// behaviour can see on its next call.
void CSpriteMgr::Hit(CSprite* pVictim, CSprite* pOther) {
  if (pVictim->HasFlags(kSprHitPoints)) {
    pVictim->m_nHitPoints -= pOther->m_nDamage;
    if (pVictim->m_nHitPoints <= 0 && pVictim->GetLogic()) pVictim->GetLogic()->m_nState = kStateHitPointsGone;
    return;
  }
  pVictim->m_lastHitter.Set(pOther);
  CSpriteLogic* pHandler = pVictim->GetHitLogic();
  if (pHandler && pHandler->GetCallback()) pHandler->GetCallback()(pVictim);
}

void CSpriteMgr::CheckCollisions() {
  WalkGuard guard(m_nWalking);
  // Tests one direction, rectangle 1 of pA against rectangle 2 of pB, so the loop below calls it
  // twice per pair with the roles swapped. Both masks are read before the touch handler runs, so a
  // handler that changes them does not affect the hit that follows.
  auto test = [this](CSprite* pA, CSprite* pB) {
    if (pA->HasFlags(kSprNotHurt) || pB->HasFlags(kSprNoAct)) return;
    const DWORD dwHurt = pA->m_dwHurtBy & pB->m_dwTypeBits;
    const DWORD dwTouch = pA->m_dwTypeBits & pB->m_dwTouchMask;
    if (!(dwHurt || dwTouch) || !Overlap(pA, 1, pB, 2)) return;
    if (dwTouch) {
      pB->m_lastToucher.Set(pA);
      CSpriteLogic* pHandler = pB->GetTouchLogic();
      if (pHandler && pHandler->GetCallback()) pHandler->GetCallback()(pB);
    }
    if (dwHurt) Hit(pA, pB);
  };
  for (CSprite* pA = m_list.GetHead(); pA; pA = pA->m_pNext) {
    if (pA->HasFlags(kSprNoCollide)) continue;
    for (CSprite* pB = pA->m_pNext; pB; pB = pB->m_pNext) {
      if (pB->HasFlags(kSprNoCollide)) continue;
      if (pA->HasFlags(kSprWorld) != pB->HasFlags(kSprWorld)) continue;
      test(pA, pB);
      test(pB, pA);
    }
  }
}
