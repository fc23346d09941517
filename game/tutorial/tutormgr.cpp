/*
 * Decides once per tick which tips or level script may run, and supplies the arrows and saved
 * notes they use. Tick passes through Update, where general tips come first and the track then
 * picks career tips, endless tips or a level script. Game access goes through GetTutorEnv, so the
 * same logic runs on a substitute. Progress sits in two arrays, one kept for the whole play and
 * one cleared with each level, and both are saved. StepTipArrow stands apart and moves one arrow
 * through its life from the inputs it is given.
 */
#include "game/tutorial/tutormgr.h"

#include <algorithm>
#include <cstring>

#include "game/tutorial/tutorrows.h"

CTutorialMgr g_TutorialMgr;

namespace {

// Stores the low byte first whatever the machine's own order, so 12041 becomes 09 2F 00 00 in hex.
// The caller must have checked for four free bytes.
uint8_t* PutWord(uint8_t* p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(u >> (8 * i));
  return p + 4;
}

const uint8_t* GetWord(const uint8_t* p, int32_t* pValue) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  *pValue = static_cast<int32_t>(u);
  return p + 4;
}

}  // namespace

// Starts from nothing: arrows, both note arrays and the refusal flags are cleared. Reset clears
// the level's notes but leaves m_anPlay alone, so what was noted earlier in the play survives a
// level change.
void CTutorialMgr::Init(int nLevel) {
  GetTutorEnv()->RemoveArrows();
  memset(m_anPlay, 0, sizeof m_anPlay);
  memset(m_anLevel, 0, sizeof m_anLevel);
  m_nScript = nLevel;
  m_bActive = GetTutorEnv()->IsTutorialLevel(nLevel);
  m_bOfferLessRefused = m_bLowBallRefused = false;
}

void CTutorialMgr::Reset(int nLevel) {
  m_bActive = false;
  memset(m_anLevel, 0, sizeof m_anLevel);
  m_nScript = nLevel;
  m_bActive = GetTutorEnv()->IsTutorialLevel(nLevel);
}

void CTutorialMgr::Tick() {
  Update();
  // The refusal flags last for one tick. They are cleared here rather than in Update, whose early
  // returns would otherwise let an old refusal reach a later tick.
  m_bOfferLessRefused = m_bLowBallRefused = false;
}

void CTutorialMgr::Update() {
  CTutorEnv* e = GetTutorEnv();
  if (e->GetSubState() != 2) return;
  // A general tip that reports true takes the whole tick, so no track tip or script competes with
  // it.
  if (RunGeneralTips(*this)) return;
  switch (e->GetTrack()) {
    case 2:
      // The script runs only when the career tips had nothing to do this tick.
      if (!RunCareerTips(*this)) RunScript(m_nScript);
      break;
    case 5:
      RunEndlessTips(*this);
      break;
    case 7:
      RunCareerTips(*this);
      break;
    default:
      break;
  }
}

bool CTutorialMgr::RunScript(int nLevel) {
  switch (nLevel) {
    case 1:
      return Level1Script();
    case 2:
      return Level2Script();
    case 3:
      return Level3Script();
    default:
      return LevelTips();
  }
}

// Acts only while the tutorial is active on scripts 1 to 3, and asks the environment again whether
// the level still counts as a tutorial.
void CTutorialMgr::SkipTutorial() {
  if (!m_bActive || m_nScript < 1 || m_nScript > 3 || !GetTutorEnv()->IsTutorialLevel(m_nScript)) return;
  SkipLevel(m_nScript);
}

void CTutorialMgr::SkipLevel1() { SkipLevel(1); }
void CTutorialMgr::SkipLevel2() { SkipLevel(2); }
void CTutorialMgr::SkipLevel3() { SkipLevel(3); }

uint8_t* CTutorialMgr::Save(uint8_t* p, const uint8_t* pEnd) const {
  // One check covers the entire record, which is why PutWord needs none. The order of script,
  // active flag, play notes and level notes must match Load.
  if (!p || !pEnd || pEnd - p < kSaveSize) return nullptr;
  p = PutWord(p, m_nScript);
  p = PutWord(p, m_bActive ? 1 : 0);
  for (int32_t v : m_anPlay) p = PutWord(p, v);
  for (int32_t v : m_anLevel) p = PutWord(p, v);
  return p;
}

const uint8_t* CTutorialMgr::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveSize) return nullptr;
  int32_t nScript = 0, nActive = 0;
  p = GetWord(p, &nScript);
  p = GetWord(p, &nActive);
  // Tested before any member is written, so a rejected record leaves the manager as it was.
  if (nActive != 0 && nActive != 1) return nullptr;
  m_nScript = nScript;
  m_bActive = nActive == 1;
  for (int32_t& v : m_anPlay) p = GetWord(p, &v);
  for (int32_t& v : m_anLevel) p = GetWord(p, &v);
  return p;
}

// Directions follow a numeric keypad with y growing downwards: 2 is (0, 1), 7 is (-1, -1). The
// middle key 5 and numbers outside 1 to 9 give no movement.
void GetArrowStep(int nDirection, int* pDx, int* pDy) {
  static const int kSteps[10][2] = {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {0, 0},
                                    {1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  const int d = nDirection >= 1 && nDirection <= 9 ? nDirection : 0;
  *pDx = kSteps[d][0];
  *pDy = kSteps[d][1];
}

// Direction 2 at (100, 200) puts the centre at (100, 172), above the point. Diagonals stand back
// 28 on both axes, so direction 3 gives (72, 172).
void GetArrowPlace(int x, int y, int nDirection, int* pX, int* pY) {
  // The arrow's picture is 48 pixels square and drawn about its centre: it stands back from
  // the point along its direction so that its tip touches the point.
  constexpr int kBack = 28;
  int dx = 0, dy = 0;
  GetArrowStep(nDirection, &dx, &dy);
  *pX = x - dx * kBack;
  *pY = y - dy * kBack;
}

void CTutorialMgr::ShowArrow(int x, int y, int nDirection, int nFlag, int nWaitMs) {
  GetTutorEnv()->ShowArrow(x, y, nDirection, nFlag, nWaitMs, 0);
}

void CTutorialMgr::RemoveArrows() { GetTutorEnv()->RemoveArrows(); }

namespace {

// Shows a downward arrow 24 pixels above each matching lot, optionally unlocking it, and returns
// how many matched. Existing arrows stay, so callers wanting a clean screen must remove them
// first.
template <class P>
int PointAt(CTutorialMgr& mgr, bool bUnlock, int nFlag, int nWaitMs, P match) {
  CTutorEnv* e = GetTutorEnv();
  const std::vector<CTutorLot> lots = e->GetLots();
  int n = 0;
  for (size_t i = 0; i < lots.size(); ++i) {
    if (!match(lots[i])) continue;
    if (bUnlock) e->UnlockLot(static_cast<int>(i));
    mgr.ShowArrow(lots[i].nX, lots[i].nY - 24, 2, nFlag, nWaitMs);
    ++n;
  }
  return n;
}

}  // namespace

int CTutorialMgr::PointAtPlotsByState(int nState, int nOwner, bool bUnlock, int nFlag, int nWaitMs) {
  return PointAt(*this, bUnlock, nFlag, nWaitMs,
                 [&](const CTutorLot& l) { return l.nState == nState && l.nOwner == nOwner; });
}

int CTutorialMgr::PointAtPlotsByModel(int nModel, int nOwner, bool bUnlock, int nFlag, int nWaitMs) {
  return PointAt(*this, bUnlock, nFlag, nWaitMs,
                 [&](const CTutorLot& l) { return l.nModel == nModel && l.nOwner == nOwner; });
}

int CTutorialMgr::PointAtPlotsByModelAndState(int nModel, int nState, int nOwner, bool bUnlock, int nFlag,
                                              int nWaitMs) {
  return PointAt(*this, bUnlock, nFlag, nWaitMs, [&](const CTutorLot& l) {
    return l.nModel == nModel && l.nState == nState && l.nOwner == nOwner;
  });
}

void CTutorialMgr::PointAtPlot(int nLot, int nFlag, int nWaitMs) {
  const std::vector<CTutorLot> lots = GetTutorEnv()->GetLots();
  if (nLot < 0 || nLot >= static_cast<int>(lots.size())) return;
  ShowArrow(lots[nLot].nX, lots[nLot].nY - 24, 2, nFlag, nWaitMs);
}

bool CTutorialMgr::PointAtBarTab(int nTab, int nDirection, int nFlag, int nWaitMs) {
  int x = 0, y = 0;
  if (!GetTutorEnv()->GetTabPosition(nTab, &x, &y)) return false;
  ShowArrow(x, y - 30, nDirection, nFlag, nWaitMs);
  return true;
}

// Aims at the edge the arrow comes from. For a button from (100, 400) to (180, 440), direction 1
// uses the top right corner (180, 400), 2 the middle of the top (140, 400) and 3 the top left
// corner; others use the centre. Passing nId binds the arrow to the button.
bool CTutorialMgr::HighlightBarButton(int nId, int nDirection, int nFlag, int nWaitMs) {
  CTutorEnv* e = GetTutorEnv();
  int l = 0, t = 0, r = 0, b = 0;
  if (!e->GetButtonRect(nId, &l, &t, &r, &b)) return false;
  int x = (l + r) / 2, y = (t + b) / 2;
  switch (nDirection) {
    case 1:
      x = r, y = t;
      break;
    case 2:
      y = t;
      break;
    case 3:
      x = l, y = t;
      break;
    default:
      break;
  }
  e->ShowArrow(x, y, nDirection, nFlag, nWaitMs, nId);
  return true;
}

int CTutorialMgr::GetTimeLeftPercent() {
  CTutorEnv* e = GetTutorEnv();
  // Widened to 64 bits so that multiplying by 1000 or 100 cannot overflow an int. With 45000 ms
  // left of 180 seconds the result is 25; added time can lift it above 100.
  const int64_t total = static_cast<int64_t>(e->GetLevelTimeSecs()) * 1000;
  return total > 0 ? static_cast<int>(static_cast<int64_t>(e->GetTimeLeftMs()) * 100 / total) : 0;
}

// Runs at most one state per call: 0 waits, 12041 and 12042 fade in, 5 bobs, 12049 and 12050 fade
// out. Transparency 255 is invisible and 0 solid. The owner must remove the sprite once bRemove is
// set.
void StepTipArrow(CTipArrowState& s, const CTipArrowInput& in) {
  auto fade = [&](int from, int to) {
    // Also catches a fade of no length, which would divide by zero below. Halfway through 350 ms,
    // fade(255, 0) gives 128.
    if (in.dwNow >= s.dwFadeEnd || s.dwFadeEnd <= s.dwFadeStart) return to;
    const int64_t t = static_cast<int64_t>(in.dwNow) - s.dwFadeStart;
    return static_cast<int>(from + (to - from) * std::max<int64_t>(t, 0) / (s.dwFadeEnd - s.dwFadeStart));
  };
  // A wake time of 0 means no wait is pending.
  if (s.dwWakeAt && in.dwNow < s.dwWakeAt) return;
  s.dwWakeAt = 0;
  switch (s.nState) {
    case 0:
      s.bHidden = false;
      s.nTransparency = 255;
      s.dwWakeAt = in.dwNow + 450;
      s.nState = 12041;
      break;
    case 12041:
      if (in.bButtonGone) {
        s.bRemove = true;
        break;
      }
      s.dwFadeStart = in.dwNow;
      s.dwFadeEnd = in.dwNow + 350;
      s.nState = 12042;
      break;
    case 12042:
      s.nTransparency = fade(255, 0);
      // A vanished button ends the fade in early; state 5 then sees it gone and starts the fade
      // out from solid.
      if (in.bButtonGone || in.dwNow >= s.dwFadeEnd) {
        s.nTransparency = 0;
        s.nState = 5;
      }
      break;
    case 5: {
      // Flag 0 ties the arrow to the mayor's speech; other flags keep it until a click.
      const bool bGoes = in.bButtonGone || (s.nFlag == 0 ? !in.bMayorTalking : in.bScreenClicked);
      if (bGoes) {
        s.nState = 12049;
        break;
      }
      s.nMoveClock += in.nFrameMs;
      int dx = 0, dy = 0;
      GetArrowStep(s.nDirection, &dx, &dy);
      // One pixel per 25 ms, with the remainder carried over: a 60 ms frame makes two steps and
      // keeps 10. Eleven steps back and eleven forward return to the starting offset, so the arrow
      // does not drift.
      while (s.nMoveClock >= 25) {
        s.nMoveClock -= 25;
        const int sign = s.nStep < 11 ? -1 : 1;
        s.nOffsetX += sign * dx;
        s.nOffsetY += sign * dy;
        s.nStep = (s.nStep + 1) % 22;
      }
      break;
    }
    case 12049:
      s.dwFadeStart = in.dwNow;
      s.dwFadeEnd = in.dwNow + 275;
      s.nState = 12050;
      break;
    case 12050:
      s.nTransparency = fade(0, 255);
      if (in.dwNow >= s.dwFadeEnd) s.bRemove = true;
      break;
    default:
      s.nState = 0;
      break;
  }
}
