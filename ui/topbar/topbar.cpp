#include "ui/topbar/topbar.h"

#include "game/util/gameutil.h"

TopBarShows TopBarVisibility(int nMode, int nTrack, int nLevel) {
  TopBarShows s;
  if (nMode == CTopBar::kEndless) {
    s.bAppeal = true;
    return s;
  }
  const bool bEarlyTutorial = nTrack == 2 && nLevel <= 3;
  const bool bEarlyForAppeal = nTrack == 2 && nLevel <= 4;
  s.bMeter = s.bEarnings = !bEarlyTutorial;
  s.bAppeal = !bEarlyForAppeal;
  return s;
}

int TopBarAppealSignFrame(int nAppeal) { return nAppeal < 0 ? 15 : nAppeal > 0 ? 14 : 0; }

int TopBarSmileyFrame(int nAppeal) { return nAppeal > 100 ? 2 : nAppeal < 0 ? 4 : 3; }

static int64_t LevelTimeMs(int nLevelTimeSecs) {
  return nLevelTimeSecs > 0 ? static_cast<int64_t>(nLevelTimeSecs) * 1000 : 600000;
}

int TopBarTimeLeftPercent(uint32_t nTimeLeftMs, int nLevelTimeSecs) {
  return static_cast<int>(static_cast<int64_t>(nTimeLeftMs) * 100 / LevelTimeMs(nLevelTimeSecs));
}

int TopBarDeadlineBarFrame(uint32_t nTimeLeftMs, int nLevelTimeSecs) {
  if (nTimeLeftMs == 0) return 0;
  const int p = TopBarTimeLeftPercent(nTimeLeftMs, nLevelTimeSecs);
  return p <= 9 ? 5 : p <= 24 ? 4 : 2;
}

int TopBarDeadlineBarWidth(uint32_t nTimeLeftMs, int nLevelTimeSecs, int nFrameWidth) {
  return Lerp(0, 100, 0, nFrameWidth, TopBarTimeLeftPercent(nTimeLeftMs, nLevelTimeSecs));
}

int TopBarNotchOffset(int nLevelTimeSecs, int nExpertTimeSecs) {
  const int64_t nEnd = static_cast<int64_t>(nLevelTimeSecs) * 1000;
  const int64_t nAt = static_cast<int64_t>(nExpertTimeSecs) * 1000;
  return static_cast<int>(Lerp64(0, nEnd, 85, 0, nAt));
}

TopBarTextColour TopBarColourOfType(int nType) {
  switch (nType) {
    case 1: return {0xFFFFFF, 255, 1, 1};
    case 2: return {0x0000FF, 255, 1, 1};
    case 3: return {0x00FF00, 255, 1, 1};
    case 4: return {0xFF0000, 255, 1, 1};
    case 5: return {0x000000, 255, 0, 0};
    case 6: return {0x0A1A30, 128, 0, 0};
    default: return {0xE0FFFF, 255, 1, 1};
  }
}

int TopBarGoalCheckFrame(const TopBarGoal& goal) {
  if (!goal.bExists || goal.nType == 0) return 0;
  return goal.bComplete ? 6 : 5;
}

CTopBarGoalHook::CTopBarGoalHook(const TopBarGoal* pGoals) : m_pGoals(pGoals) { Reset(); }

void CTopBarGoalHook::Reset() {
  m_nCounter = 0;
  m_nLastIndex = m_nLastGoal = -1;
  for (int& x : m_anX) x = kOffScreen;
}

bool CTopBarGoalHook::OnDrawGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY) {
  (void)nPenY;
  if (nChar != '#') return false;
  if (nIndex == m_nLastIndex) {
    // The second pass over the same glyph places the same box again.
    if (m_nLastGoal >= 0) m_anX[m_nLastGoal] = static_cast<int>(nPenX / 64) + 6;
    return true;
  }
  m_nLastIndex = nIndex;
  m_nLastGoal = -1;
  if (m_nCounter < kGoals && m_pGoals && m_pGoals[m_nCounter].bExists && m_pGoals[m_nCounter].bHidden) ++m_nCounter;
  if (m_nCounter < kGoals) {
    m_anX[m_nCounter] = static_cast<int>(nPenX / 64) + 6;
    m_nLastGoal = m_nCounter;
  }
  ++m_nCounter;
  return true;
}

bool CTopBarGoalHook::OnMeasureGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY, int& nLeft, int& nTop,
                                     int& nRight, int& nBottom) {
  (void)nChar, (void)nIndex, (void)nPenX, (void)nPenY, (void)nLeft, (void)nTop, (void)nRight, (void)nBottom;
  return false;
}

void CTopBar::Start(int nMode) {
  Term();
  m_nMode = nMode;
  Build();
}

void CTopBar::Term() {
  m_bRedraw = false;
  m_nMode = 0;
  m_bBuilt = false;
}

bool CTopBar::Build() {
  m_bBuilt = m_nMode == kCareer || m_nMode == kEndless;
  if (m_bBuilt) m_bRedraw = true;
  return m_bBuilt;
}

bool CTopBar::Load(const uint8_t*& p, const uint8_t* pEnd) {
  Term();
  if (pEnd - p < 4) return false;
  const uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  p += 4;
  m_nMode = static_cast<int32_t>(w);
  return Build();
}

void CTopBar::Save(uint8_t* p) const {
  const uint32_t w = static_cast<uint32_t>(m_nMode);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}
