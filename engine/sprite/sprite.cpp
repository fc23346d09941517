/*
 * Keeps a sprite's drawing state, picture and behaviour, and lets a parent sprite pass drawing and
 * erasing on to the children it owns. Setup copies a prototype's callback into the sprite's own
 * logic, and CallLogic later runs that callback with the sprite as its argument. Screen repair
 * rests on two records, m_drawn for the latest drawing and m_prevDrawn for the one before.
 * EraseDrawn moves the first into the second, so RestoreDirty has to run before it to see both
 * places.
 */
#include "engine/sprite/sprite.h"

#include <algorithm>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sound/soundsets.h"

namespace {
// Keys stay unique for the whole run.
int g_nNextKey = 0;
}  // namespace

// CSpriteBase

CSpriteBase::CSpriteBase(CKilnGame* pEngine, int nId, DWORD dwFlags) : CKilnBase(pEngine) {
  m_nId = nId;
  m_dwWord = dwFlags;
  // DirectDraw rejects a DDBLTFX whose dwSize is not set, so it is filled in once here and Reset
  // leaves it alone.
  m_fx.dwSize = sizeof(DDBLTFX);
}

void CSpriteBase::Reset() {
  m_nX = m_nY = kUnset;
  m_rcClip.left = kUnset;
  m_drawn.nDrawn = -1;
}

// Besides moving the sprite, this puts offsets, draw flags, blinking and the RLE mode, use and
// table back to their starting values, so a mirrored or hidden sprite loses that state.
void CSpriteBase::SetPosition(int x, int y) {
  m_nX = x;
  m_nY = y;
  m_nOffsetX = m_nOffsetY = 0;
  m_dwDrawFlags = 0;
  m_nBlinkCountdown = 0;
  m_nBlinkPeriod = 50;
  m_nRleMode = 1;
  m_nRleUse = 0;
  m_pRleTable = nullptr;
}

// CAnimSprite

CAnimSprite::CAnimSprite(CKilnGame* pEngine, int nId, DWORD dwFlags)
    : CSpriteBase(pEngine, nId, dwFlags), m_pLogic(std::make_unique<CSpriteLogic>(pEngine)), m_nKey(g_nNextKey++) {
  m_pLogic->SetId(nId);
}

CAnimSprite::~CAnimSprite() = default;

void CAnimSprite::Reset() {
  m_pLogic.reset();
  m_pHitLogic.reset();
  m_pTouchLogic.reset();
  m_pSpareLogic.reset();
  m_prevDrawn.nDrawn = -1;
  m_nX = kUnset;
}

// Position, counters and words are reset before the prototype is checked, so a null prototype
// returns false with those already changed, while handlers, links and masks are still the old
// ones.
bool CAnimSprite::Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype) {
  SetPosition(x, y);
  m_nDepth = nDepth;
  m_nSetupX = x;
  m_nSetupY = y;
  m_nSetupDepth = nDepth;
  m_nDamage = 0;
  m_nHitPoints = 0;
  std::fill(std::begin(m_anWords), std::end(m_anWords), 0);
  m_anWords[2] = m_anWords[3] = 10;
  if (!pPrototype) return false;
  if (!m_pLogic) {
    m_pLogic = std::make_unique<CSpriteLogic>(m_pEngine);
    m_pLogic->SetId(m_nId);
  }
  if (!m_pLogic->Init(pPrototype->GetCallback(), pPrototype->GetFlags())) return false;
  m_pHitLogic.reset();
  m_pTouchLogic.reset();
  m_pSpareLogic.reset();
  m_lastHitter.Set(nullptr);
  m_lastToucher.Set(nullptr);
  m_linked.Set(nullptr);
  m_dwTypeBits = m_dwHurtBy = m_dwTouchMask = 0;
  for (RECT& rc : m_rcCollide) rc = {kUnset, 0, 0, 0};
  if (pPrototype->GetFlags() & 1) m_dwWord |= kSprWorldList2;
  else if (pPrototype->GetFlags() & 2) m_dwWord |= kSprWorldList3;
  return true;
}

// An unknown name returns false and leaves the handler in the slot as it was. A filled slot is
// reset and used again rather than replaced.
bool CAnimSprite::SetHandler(std::unique_ptr<CSpriteLogic>& pSlot, const char* pszName) {
  CLogicRegistry* pReg = m_pEngine ? m_pEngine->GetLogicRegistry() : nullptr;
  const CSpriteLogic* pProto = pReg ? pReg->Lookup(pszName) : nullptr;
  if (!pProto) return false;
  if (!pSlot) pSlot = std::make_unique<CSpriteLogic>(m_pEngine);
  else pSlot->Reset();
  return pSlot->Init(pProto->GetCallback(), 0);
}

// CSprite

CSprite::CSprite(CKilnGame* pEngine, int nId, DWORD dwFlags) : CAnimSprite(pEngine, nId, dwFlags) {}

void CSprite::Reset() {
  m_set.Set(nullptr);
  m_frame.Set(nullptr);
  m_nFrame = -1;
  m_player.Reset();
  CAnimSprite::Reset();
}

bool CSprite::Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype) {
  m_sSound.clear();
  m_player.Bind(this);
  return CAnimSprite::Setup(x, y, nDepth, pPrototype);
}

int CSprite::CallLogic() {
  if (!m_pLogic || !m_pLogic->GetCallback()) return 0;
  return m_pLogic->GetCallback()(this);
}

CImageFrame* CSprite::FrameAt(int nIndex) const {
  CImageSet* pSet = m_set.Get();
  return pSet ? pSet->GetFrame(nIndex) : nullptr;
}

// The index is stored even if the set has no such frame; the frame link is then null and DrawFrame
// marks the sprite as not drawn.
void CSprite::SelectFrame(int nIndex) {
  m_nFrame = nIndex;
  m_frame.Set(FrameAt(nIndex));
}

CImageFrame* CSprite::SetImageSetPtr(CImageSet* pSet, int nIndex) {
  if (!pSet) return m_frame.Get();
  m_set.Set(pSet);
  SelectFrame(nIndex);
  return m_frame.Get();
}

// An unknown name drops the current set, after which the frame stepping methods do nothing;
// SetImageSetPtr with null keeps the set instead.
CImageFrame* CSprite::SetImageSet(const char* pszName, int nIndex) {
  CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
  CImageSet* pSet = pSets ? pSets->Find(pszName) : nullptr;
  m_set.Set(pSet);
  if (!pSet) return nullptr;
  SelectFrame(nIndex);
  return m_frame.Get();
}

CImageFrame* CSprite::SetImageSetFirst(const char* pszName) {
  CResourceSets* pSets = m_pEngine ? m_pEngine->GetImageSets() : nullptr;
  CImageSet* pSet = pSets ? pSets->Find(pszName) : nullptr;
  return pSet ? SetImageSet(pszName, pSet->GetFirst()) : SetImageSet(pszName, 0);
}

void CSprite::SetFrame(int nIndex) {
  if (m_set) SelectFrame(nIndex);
}

// Wraps to the first frame when the next index has none. With frames 1 to 4, index 4 looks up 5,
// finds nothing and goes to 1.
void CSprite::NextFrame() {
  CImageSet* pSet = m_set.Get();
  if (!pSet) return;
  SelectFrame(FrameAt(m_nFrame + 1) ? m_nFrame + 1 : pSet->GetFirst());
}

void CSprite::PrevFrame() {
  CImageSet* pSet = m_set.Get();
  if (!pSet) return;
  SelectFrame(m_nFrame > pSet->GetFirst() && FrameAt(m_nFrame - 1) ? m_nFrame - 1 : pSet->GetLast());
}

void CSprite::FirstFrame() {
  if (m_set) SelectFrame(m_set->GetFirst());
}

void CSprite::SetLastFrame() {
  if (m_set) SelectFrame(m_set->GetLast());
}

// Stops at the end instead of wrapping: with frames 1 to 4, three steps from 3 look up 6, find
// nothing and select 4. BackFrames stops at the first frame in the same way.
void CSprite::ForwardFrames(int n) {
  CImageSet* pSet = m_set.Get();
  if (!pSet) return;
  SelectFrame(FrameAt(m_nFrame + n) ? m_nFrame + n : pSet->GetLast());
}

void CSprite::BackFrames(int n) {
  CImageSet* pSet = m_set.Get();
  if (!pSet) return;
  SelectFrame(FrameAt(m_nFrame - n) ? m_nFrame - n : pSet->GetFirst());
}

bool CSprite::SetAnimation(const char* pszName, bool bAdvanceNow) {
  CAniSets* pSets = m_pEngine ? m_pEngine->GetAniSets() : nullptr;
  CRezAnim* pAnim = pSets ? pSets->Find(pszName) : nullptr;
  if (!pAnim) return false;
  m_player.SetAnimation(pAnim);
  if (bAdvanceNow) m_player.Advance(static_cast<int>(GetKilnClock().dwElapsed));
  return true;
}

bool CSprite::SetSound(const char* pszName) {
  CSoundSets* pSounds = m_pEngine ? m_pEngine->GetSoundSets() : nullptr;
  if (!pSounds || !pSounds->Find(pszName)) return false;
  m_sSound = pszName;
  return true;
}

CSoundEntry* CSprite::GetSound() const {
  CSoundSets* pSounds = m_pEngine ? m_pEngine->GetSoundSets() : nullptr;
  return pSounds && !m_sSound.empty() ? pSounds->Find(m_sSound.c_str()) : nullptr;
}

void CSprite::DrawFrame(CDisplayPage* pPage) {
  if (CImageFrame* pFrame = m_frame.Get()) pFrame->Draw(this, pPage);
  else m_drawn.nDrawn = -1;
}

// Drawn records include their right and bottom edges, the blit's rectangle does not: 10 to 19
// becomes 10 to 20, still 10 pixels wide.
static RECT Exclusive(const RECT& rc) { return {rc.left, rc.top, rc.right + 1, rc.bottom + 1}; }

void CSprite::EraseDrawn(CDisplayPage* pPage, CDisplayPage* pSource) {
  // Copied even when nothing was drawn, so that the older record also turns to not drawn and
  // RestoreDirty does not repair the same old place on every pass.
  m_prevDrawn = m_drawn;
  if (m_drawn.nDrawn != 0) return;
  if (pPage) pPage->BlitWithBackup(pSource, Exclusive(m_drawn.rc));
  m_drawn.nDrawn = -1;
}

void CSprite::RestoreDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage*) {
  if (!pPage) return;
  const bool bPrev = m_prevDrawn.nDrawn == 0;
  if (m_drawn.nDrawn == 0) {
    const RECT& a = m_drawn.rc;
    const RECT& b = m_prevDrawn.rc;
    // The previous rectangle counts only when bPrev holds. Both records are inclusive, so sharing
    // one edge pixel is an overlap: 10 to 19 and 19 to 28 are joined into 10 to 28 and blitted
    // once.
    const bool bOverlap = bPrev && a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
    if (bOverlap) {
      RECT u = {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
      pPage->BlitWithBackup(pSource, Exclusive(u));
    } else {
      pPage->BlitWithBackup(pSource, Exclusive(a));
      if (bPrev) pPage->BlitWithBackup(pSource, Exclusive(b));
    }
  } else if (bPrev) {
    pPage->BlitWithBackup(pSource, Exclusive(m_prevDrawn.rc));
  }
}

// The screen page's rectangle presentation does nothing, so neither does this.
void CSprite::PresentDirty(CDisplayPage*, CDisplayPage*, CDisplayPage*) {}

// CParentSprite

CParentSprite::~CParentSprite() = default;

void CParentSprite::Reset() {
  DeleteChildren();
  CSprite::Reset();
}

bool CParentSprite::Setup(int x, int y, int nDepth, const CSpriteLogic* pPrototype) {
  return Reinit(x, y, nDepth, pPrototype);
}

bool CParentSprite::Reinit(int x, int y, int nDepth, const CSpriteLogic* pPrototype) {
  DeleteChildren();
  return CAnimSprite::Setup(x, y, nDepth, pPrototype);
}

// Children are drawn in the order they were added; their depth is not looked at, and the parent's
// own frame is not drawn.
void CParentSprite::DrawFrame(CDisplayPage* pPage) {
  for (auto& p : m_children) p->DrawFrame(pPage);
}

void CParentSprite::EraseDrawn(CDisplayPage* pPage, CDisplayPage* pSource) {
  for (auto& p : m_children) p->EraseDrawn(pPage, pSource);
}

void CParentSprite::RestoreDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) {
  for (auto& p : m_children) p->RestoreDirty(pPage, pSource, pExtra);
}

void CParentSprite::PresentDirty(CDisplayPage* pPage, CDisplayPage* pSource, CDisplayPage* pExtra) {
  for (auto& p : m_children) p->PresentDirty(pPage, pSource, pExtra);
}

CSprite* CParentSprite::AddChild(int nId, int x, int y, int nDepth, const CSpriteLogic* pPrototype, DWORD dwFlags) {
  // kSprChild makes CSpriteMgr::InsertSprite refuse the sprite, so a child cannot also land in the
  // manager's list and get a second owner.
  auto p = std::make_unique<CSprite>(m_pEngine, nId, dwFlags | kSprChild);
  if (!p->Setup(x, y, nDepth, pPrototype)) return nullptr;
  CSprite* pChild = p.get();
  m_children.push_back(std::move(p));
  if (dwFlags & kSprCallAtOnce) pChild->CallLogic();
  return pChild;
}

CSprite* CParentSprite::AddChildByLogicName(int nId, int x, int y, int nDepth, const char* pszLogic, DWORD dwFlags) {
  CLogicRegistry* pReg = m_pEngine ? m_pEngine->GetLogicRegistry() : nullptr;
  const CSpriteLogic* pProto = pReg ? pReg->Lookup(pszLogic) : nullptr;
  return pProto ? AddChild(nId, x, y, nDepth, pProto, dwFlags) : nullptr;
}

void CParentSprite::DeleteChildren() {
  if (m_bRunning) m_bDeletePending = true;
  else m_children.clear();
}

// Runs the children without a sleep check and returns how many ran; a nested call from a child's
// behaviour returns 0. Once a child asks for deletion the rest are skipped, and the list is
// cleared after the loop, including children added since the request.
int CParentSprite::RunChildLogics() {
  if (m_bRunning) return 0;
  m_bRunning = true;
  int n = 0;
  // By index: a behaviour may add children while this runs.
  for (size_t i = 0; i < m_children.size() && !m_bDeletePending; ++i) {
    m_children[i]->CallLogic();
    ++n;
  }
  m_bRunning = false;
  if (m_bDeletePending) {
    m_bDeletePending = false;
    m_children.clear();
  }
  return n;
}
