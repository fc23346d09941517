/*
 * Decodes animation items into lists of steps and runs those steps on a sprite. CRezAnim::Parse
 * validates the bytes and builds the list; CAniPlayer::Advance then waits, applies a step's frame,
 * movement and sound, and lets its continue rule choose what runs next. Bind must come before
 * SetAnimation, because it drops the animation. Each step carries a value that the player keeps as
 * pending and current, and Advance returns one of them, or -1 without a sprite or animation.
 */
#include "engine/sprite/animation.h"

#include <cstring>

#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/sprite.h"
#include "platform/sys/wintime.h"

namespace {
DWORD g_dwRandomState = 0;
bool g_bRandomSeeded = false;
KilnStepSoundProc g_pfnStepSound = nullptr;

// Assembling single bytes, lowest first, works at any alignment, which matters because names and
// sound lists of any length shift the steps.
DWORD ReadU32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
         (static_cast<DWORD>(p[3]) << 24);
}
int ReadS16(const BYTE* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))); }
int ReadU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// The signed comparison makes bytes from 0x80 up negative, so they separate names just as spaces
// and control characters do.
bool IsSoundSeparator(BYTE b) { return static_cast<signed char>(b) <= 33; }
}  // namespace

int KilnRandom() {
  if (!g_bRandomSeeded) KilnRandomSeed(timeGetTime());
  // The state wraps at 32 bits, and bits 16 to 30 form the result, 0 to 32767. Seed 1 gives state
  // 2745024 and so a first result of 41.
  g_dwRandomState = g_dwRandomState * 214013u + 2531011u;
  return static_cast<int>((g_dwRandomState >> 16) & 0x7FFF);
}

void KilnRandomSeed(DWORD dwSeed) {
  g_dwRandomState = dwSeed;
  g_bRandomSeeded = true;
}

void SetKilnStepSoundProc(KilnStepSoundProc pfn) { g_pfnStepSound = pfn; }

// Sounds are found by name when they play, so a removed or replaced entry is never reached; a
// name that is not loaded plays nothing.
static void PlayStepSound(CSprite* pSprite, const char* pszName, bool bAtX) {
  // An installed callback replaces the lookup and playback below entirely.
  if (g_pfnStepSound) {
    g_pfnStepSound(pSprite, pszName, bAtX);
    return;
  }
  CKilnGame* pEngine = pSprite->GetEngine();
  CSoundSets* pSounds = pEngine ? pEngine->GetSoundSets() : nullptr;
  CSoundEntry* pEntry = pSounds ? pSounds->Find(pszName) : nullptr;
  if (!pEntry) return;
  if (bAtX) pEntry->PlayAt(pSprite->m_nX);
  else pEntry->PlayThrottled();
}

// The item format.

void CRezAnim::Clear() {
  m_dwFlags = 0;
  m_steps.clear();
  m_sName.clear();
  m_fSpeed = 1.0f;
  m_nTotalMs = 0;
}

bool CRezAnim::Load(CRezItem* pItem) {
  if (!pItem || pItem->GetType() != RezExtToType("ANI")) return false;
  const bool bWasLoaded = pItem->IsLoaded();
  BYTE* pData = pItem->Load();
  const bool bOk = pData && Parse(pData, pItem->GetSize());
  // Parse copies what it keeps, so the item's data is no longer needed here.
  if (!bWasLoaded) pItem->Unload();
  return bOk;
}

bool CRezAnim::Parse(const BYTE* pData, size_t nSize) {
  // The members are filled only at the very end, so a refused item leaves an empty animation
  // rather than a partial one.
  Clear();
  if (!pData || nSize < kHeaderSize) return false;
  const DWORD dwFlags = ReadU32(pData + 8);
  const int32_t nSteps = static_cast<int32_t>(ReadU32(pData + 12));
  const DWORD dwNameLength = ReadU32(pData + 16);
  // No steps leaves a player without a first step to run: refused.
  if (nSteps <= 0 || dwNameLength > kMaxNameLength || dwNameLength > nSize - kHeaderSize) return false;
  size_t nPos = kHeaderSize + dwNameLength;
  // Checked before reserving, so a huge step count in a short item cannot ask for that much
  // memory. The name length test above keeps the subtraction from wrapping.
  if (static_cast<size_t>(nSteps) > (nSize - nPos) / kStepSize) return false;
  std::vector<CRezAnimFrame> steps;
  steps.reserve(static_cast<size_t>(nSteps));
  int nTotal = 0;
  for (int32_t i = 0; i < nSteps; ++i) {
    // Sound lists also use up bytes, so the check on the total count does not prove that this step
    // still fits.
    if (nSize - nPos < kStepSize) return false;
    const BYTE* p = pData + nPos;
    CRezAnimFrame step;
    step.nFlags = ReadU16(p);
    step.nAction = ReadS16(p + 2);
    step.nContinue = ReadU16(p + 4);
    step.nMove = ReadS16(p + 6);
    step.nValue = ReadS16(p + 8);
    step.nWait = ReadS16(p + 10);
    step.nStepValue = ReadS16(p + 12);
    step.nX = ReadS16(p + 14);
    step.nY = ReadS16(p + 16);
    step.nUnread = ReadU16(p + 18);
    nPos += kStepSize;
    if (step.nFlags & kStepHasSounds) {
      const BYTE* pList = pData + nPos;
      const void* pEnd = std::memchr(pList, 0, nSize - nPos);
      if (!pEnd) return false;
      const size_t nList = static_cast<size_t>(static_cast<const BYTE*>(pEnd) - pList);
      for (size_t j = 0; j < nList;) {
        while (j < nList && IsSoundSeparator(pList[j])) ++j;
        const size_t nStart = j;
        while (j < nList && !IsSoundSeparator(pList[j])) ++j;
        if (j == nStart) continue;
        if (step.sounds.size() >= kMaxSoundsPerStep) return false;
        const size_t nLen = j - nStart < kMaxSoundName ? j - nStart : kMaxSoundName;
        step.sounds.emplace_back(reinterpret_cast<const char*>(pList + nStart), nLen);
      }
      nPos += nList + 1;
    }
    // Estimates one pass at 22 ms a frame: a wait of 3 frames adds 66, a wait of 100 ms adds 100,
    // and zero or less counts as one frame.
    if (step.nWait <= 0) nTotal += 22;
    else if (step.nFlags & kStepWaitFrames) nTotal += step.nWait * 22;
    else nTotal += step.nWait;
    steps.push_back(std::move(step));
  }
  m_dwFlags = dwFlags;
  m_sName.assign(reinterpret_cast<const char*>(pData + kHeaderSize), dwNameLength);
  m_sName.resize(std::strlen(m_sName.c_str()));
  m_steps = std::move(steps);
  m_nTotalMs = nTotal;
  return true;
}

// The player.

void CAniPlayer::Reset() {
  m_pSprite = nullptr;
  m_anim.Set(nullptr);
  m_nStep = 0;
}

void CAniPlayer::Bind(CSprite* pSprite) {
  m_pSprite = pSprite;
  m_anim.Set(nullptr);
  m_fSpeed = 1.0f;
  m_bFinished = true;
  m_bWaitTime = true;
  CKilnGame* pEngine = pSprite ? pSprite->GetEngine() : nullptr;
  // Read once here, so a later change of the engine flag has no effect until the next Bind.
  m_bReportOnce = pEngine && (pEngine->GetFlags() & kKilnReportOnce);
}

void CAniPlayer::SetAnimation(CRezAnim* pAnim) {
  if (!pAnim) {
    m_anim.Set(nullptr);
    return;
  }
  m_anim.Set(pAnim);
  m_nStep = 0;
  m_nWaitLeft = 0;
  m_bFinished = false;
  // The animation must have at least one step. Both values start from it, so the first Advance
  // reports the first step's value.
  m_nPending = m_nCurrent = pAnim->GetStep(0)->nStepValue;
  m_fSpeed = pAnim->GetSpeed();
}

void CAniPlayer::Restart(bool bResetWait) {
  CRezAnim* pAnim = m_anim.Get();
  m_nStep = 0;
  m_bFinished = false;
  if (pAnim) m_nPending = m_nCurrent = pAnim->GetStep(0)->nStepValue;
  m_fSpeed = 1.0f;
  if (bResetWait) m_nWaitLeft = 0;
}

void CAniPlayer::GoToStep(int nIndex) {
  CRezAnim* pAnim = m_anim.Get();
  if (!pAnim) return;
  // An index outside the list falls back to step 0, as when a one-step animation is sent to step
  // 1.
  m_nStep = (nIndex >= 0 && nIndex < pAnim->GetStepCount()) ? nIndex : 0;
  m_bFinished = false;
  m_nWaitLeft = 0;
  m_nCurrent = m_nPending;
  m_nPending = pAnim->GetStep(m_nStep)->nStepValue;
}

void CAniPlayer::NextStep() {
  CRezAnim* pAnim = m_anim.Get();
  const CRezAnimFrame* pStep = pAnim->GetStep(m_nStep);
  if (pStep && pStep->nContinue == kContFinish) return;
  m_nStep = m_nStep + 1 < pAnim->GetStepCount() ? m_nStep + 1 : 0;
  m_nCurrent = m_nPending;
  m_nPending = pAnim->GetStep(m_nStep)->nStepValue;
}

void CAniPlayer::ApplyStep(const CRezAnimFrame& step) {
  CSprite* s = m_pSprite;
  switch (step.nAction) {
    case kActNext: s->NextFrame(); break;
    case kActPrev: s->PrevFrame(); break;
    case kActSet: s->SetFrame(step.nValue); break;
    case kActFirst: s->FirstFrame(); break;
    case kActLast: s->SetLastFrame(); break;
    case kActForward: s->ForwardFrames(step.nValue); break;
    case kActBack: s->BackFrames(step.nValue); break;
    default: break;
  }
  // Cleared on each applied step, so an offset lasts only until the next one runs.
  s->m_nOffsetX = s->m_nOffsetY = 0;
  switch (step.nMove) {
    case kMoveOffset:
      s->m_nOffsetX = step.nX;
      s->m_nOffsetY = step.nY;
      break;
    case kMoveBy:
      // Only relative movement follows mirroring: an x of 5 moves a mirrored sprite by -5, while
      // offsets and absolute positions are used as they stand.
      s->m_nX += (s->m_dwDrawFlags & kDrawMirrorX) ? -step.nX : step.nX;
      s->m_nY += step.nY;
      break;
    case kMoveTo:
      s->m_nX = step.nX;
      s->m_nY = step.nY;
      break;
    default: break;
  }
  if (!step.sounds.empty()) {
    const bool bIfDrawn = s->HasFlags(kSprSoundIfDrawn) || (step.nFlags & kStepSoundIfDrawn);
    if (!bIfDrawn || s->m_drawn.nDrawn == 0) {
      const std::string& sName = step.sounds[static_cast<size_t>(KilnRandom()) % step.sounds.size()];
      PlayStepSound(s, sName.c_str(), (step.nFlags & kStepSoundAtX) != 0);
    }
  }
}

int CAniPlayer::Advance(int nElapsedMs) {
  CRezAnim* pAnim = m_anim.Get();
  if (!pAnim || !m_pSprite) return -1;
  if (m_nWaitLeft != 0) {
    // Frame waits drop by one per call whatever time has passed. Time waits drop by the elapsed
    // time: 100 less 30 leaves 70. Time beyond the end of a wait is discarded, and one call runs
    // at most one step.
    if (!m_bWaitTime) {
      --m_nWaitLeft;
      return m_nCurrent;
    }
    if (nElapsedMs < m_nWaitLeft) {
      m_nWaitLeft -= nElapsedMs;
      return m_nCurrent;
    }
    m_nWaitLeft = 0;
  }
  m_nCurrent = m_nPending;
  if (m_bFinished) return m_nCurrent;
  if (m_nStep < 0 || m_nStep >= pAnim->GetStepCount()) m_nStep = 0;
  const CRezAnimFrame& step = *pAnim->GetStep(m_nStep);
  ApplyStep(step);
  m_nWaitLeft = step.nWait;
  m_bWaitTime = (step.nFlags & kStepWaitFrames) == 0;
  // The factor scales the wait, so 2.0 makes the animation slower; fractions are cut, and a wait
  // of 1 at 0.5 becomes 0.
  if (m_fSpeed != 1.0f) m_nWaitLeft = static_cast<int>(static_cast<float>(m_nWaitLeft) * m_fSpeed);
  CImageSet* pSet = m_pSprite->GetImageSet();
  // Read after the step was applied, so the rules below test the frame it has just set. When an
  // "until" rule is not met the step index stays, and the same step runs again once its wait is
  // over.
  const int nFrame = m_pSprite->GetFrameIndex();
  switch (step.nContinue) {
    case kContNext: NextStep(); break;
    case kContUntilFrame:
      if (nFrame == step.nValue) NextStep();
      break;
    case kContUntilFirst:
      if (pSet && nFrame == pSet->GetFirst()) NextStep();
      break;
    case kContUntilLast:
      if (pSet && nFrame == pSet->GetLast()) NextStep();
      break;
    case kContUntilSecond:
      if (pSet && nFrame == pSet->GetFirst() + 1) NextStep();
      break;
    case kContUntilBeforeLast:
      if (pSet && nFrame == pSet->GetLast() - 1) NextStep();
      break;
    case kContGoStep1: GoToStep(1); break;
    case kContRestart: Restart(false); break;
    case kContFinish: m_bFinished = true; break;
    default: break;
  }
  // With steps valued 7 and 9 that continue in order, the first call returns 7 if step 0 waits,
  // but 9 if it does not, since step 1 is then already pending.
  int& nResult = m_nWaitLeft != 0 ? m_nCurrent : m_nPending;
  const int nValue = nResult;
  // The reference clears the field itself, so the calls that follow during the wait return 0
  // instead of repeating the value.
  if (m_bReportOnce) nResult = 0;
  return nValue;
}
