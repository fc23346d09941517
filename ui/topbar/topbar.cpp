/*
 * Turns game values into what the top bar shows: which elements appear, their frames, widths,
 * offsets and colours. CTopBarGoalHook watches the goal line being drawn and notes where the boxes
 * belong. Load and Save carry the mode alone, and Load has Build recreate the rest.
 */
#include "ui/topbar/topbar.h"

#include "game/util/gameutil.h"

// Endless mode shows just the appeal. On track 2 the meter and earnings start at level 4 and the
// appeal at level 5; other career tracks show all three.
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

// A level time of 0 or less counts as ten minutes, which also keeps the division below from
// dividing by zero.
static int64_t LevelTimeMs(int nLevelTimeSecs) {
  return nLevelTimeSecs > 0 ? static_cast<int64_t>(nLevelTimeSecs) * 1000 : 600000;
}

// Rounds down: 59999 ms of a 60 second level give 99.
int TopBarTimeLeftPercent(uint32_t nTimeLeftMs, int nLevelTimeSecs) {
  return static_cast<int>(static_cast<int64_t>(nTimeLeftMs) * 100 / LevelTimeMs(nLevelTimeSecs));
}

int TopBarDeadlineBarFrame(uint32_t nTimeLeftMs, int nLevelTimeSecs) {
  // Tested apart from the percentage, since 1 ms left also rounds to 0 percent but must still show
  // the critical frame.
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
  // The scale runs backwards: time 0 maps to 85 and the full level time to 0.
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

// Keeps the pointer without copying, so the goals must outlive the hook.
CTopBarGoalHook::CTopBarGoalHook(const TopBarGoal* pGoals) : m_pGoals(pGoals) { Reset(); }

void CTopBarGoalHook::Reset() {
  m_nCounter = 0;
  m_nLastPenX = -1;
  for (int& x : m_anX) x = kOffScreen;
}

bool CTopBarGoalHook::OnDrawGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY) {
  (void)nIndex, (void)nPenY;
  if (nChar != '#' || (m_nOpacity != 255 && m_nOpacity != 128)) return false;
  // The pen only moves right within a pass, so a mark at or left of the last one starts the next
  // pass (the shadow and the face), which places the same boxes again.
  if (nPenX <= m_nLastPenX) m_nCounter = 0;
  m_nLastPenX = nPenX;
  if (m_nCounter < kGoals && m_pGoals && m_pGoals[m_nCounter].bExists && m_pGoals[m_nCounter].bHidden) ++m_nCounter;
  // The pen counts in 1/64 pixel: 640 gives 10 + 6 = 16.
  if (m_nCounter < kGoals) m_anX[m_nCounter] = static_cast<int>(nPenX / 64) + 6;
  ++m_nCounter;
  // The mark keeps its room on the line for the box but is not painted.
  m_bSkipNextDraw = true;
  return false;
}

bool CTopBarGoalHook::OnMeasureGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY, int& nLeft, int& nTop,
                                     int& nRight, int& nBottom) {
  (void)nChar, (void)nIndex, (void)nPenX, (void)nPenY, (void)nLeft, (void)nTop, (void)nRight, (void)nBottom;
  return false;
}

bool CTopBar::Load(const uint8_t*& p, const uint8_t* pEnd) {
  // Term sets the mode to 0, so it has to run before the saved mode is stored.
  Term();
  if (pEnd - p < 4) return false;
  const uint32_t w = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  p += 4;
  m_nMode = static_cast<int32_t>(w);
  return Build();
}

// Writes four bytes, lowest first, without a bounds check; the caller provides the room.
void CTopBar::Save(uint8_t* p) const {
  const uint32_t w = static_cast<uint32_t>(m_nMode);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}
