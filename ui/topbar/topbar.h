// The strip across the top of the play screen: deadline meter, earnings, appeal, title and the goal
// line with a check box per goal. The numbers and boxes are sprites; this keeps what decides them.
#pragma once

#include <cstdint>

#include "engine/text/fentext.h"

// Which career elements an early tutorial level leaves out.
struct TopBarShows {
  bool bMeter = false;
  bool bEarnings = false;
  bool bAppeal = false;
};
TopBarShows TopBarVisibility(int nMode, int nTrack, int nLevel);

// The appeal display's sign glyph (15 minus, 14 plus, 0 none) and the smiley frame.
int TopBarAppealSignFrame(int nAppeal);
int TopBarSmileyFrame(int nAppeal);

// Whole percent of the level time still left; wide so that long levels cannot overflow.
int TopBarTimeLeftPercent(uint32_t nTimeLeftMs, int nLevelTimeSecs);
// The deadline bar's frame for the time left: 0 hidden, 5 critical, 4 warning, 2 normal.
int TopBarDeadlineBarFrame(uint32_t nTimeLeftMs, int nLevelTimeSecs);
// The bar's visible width out of the frame's width.
int TopBarDeadlineBarWidth(uint32_t nTimeLeftMs, int nLevelTimeSecs, int nFrameWidth);
// How far along the meter (0..85) the expert-time notch sits.
int TopBarNotchOffset(int nLevelTimeSecs, int nExpertTimeSecs);

// The text colours of the bar's labels by colour type (0x00BBGGRR), with their opacity and shadow.
struct TopBarTextColour {
  uint32_t dwColour;
  int nOpacity;
  int nShadowDx, nShadowDy;
};
TopBarTextColour TopBarColourOfType(int nType);

// The character height (1/64 pixel) at which a text fits the width: from the given size down by 25
// at a time while it is too wide, never below 500. The measure gives a text's width at a height.
template <class Measure>
int TopBarShrinkToFit(int nSize, int nWidth, Measure measure) {
  while (nSize > 500 && measure(nSize) > nWidth) nSize -= 25;
  return nSize;
}

// The goal a check box stands for: whether it exists, is hidden, and its check frame.
struct TopBarGoal {
  bool bExists = false;
  bool bHidden = false;
  int nType = 0;
  bool bComplete = false;
};
// The check box's frame: 6 ticked, 5 open, 0 hidden.
int TopBarGoalCheckFrame(const TopBarGoal& goal);

// Installed on the text layer while the goal line is drawn: every '#' places the next visible goal's
// check box at its pen position and is not painted itself.
class CTopBarGoalHook : public CFenTextGlyphCallback {
 public:
  static constexpr int kGoals = 4;
  static constexpr int kOffScreen = -100;

  explicit CTopBarGoalHook(const TopBarGoal* pGoals);
  void Reset();
  bool OnDrawGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY) override;
  bool OnMeasureGlyph(uint32_t nChar, int nIndex, long& nPenX, long& nPenY, int& nLeft, int& nTop, int& nRight,
                      int& nBottom) override;
  int GetCheckX(int nGoal) const { return nGoal >= 0 && nGoal < kGoals ? m_anX[nGoal] : kOffScreen; }

 private:
  const TopBarGoal* m_pGoals;
  int m_nCounter = 0;
  int m_nLastIndex = -1;  // the shadow and the face pass see the same '#'
  int m_nLastGoal = -1;
  int m_anX[kGoals];
};

class CTopBar {
 public:
  static constexpr int kCareer = 0;
  static constexpr int kEndless = 1;

  void Start(int nMode);
  void Term();
  bool Build();
  // The saved record is the mode alone; a mode the bar does not know fails the load.
  bool Load(const uint8_t*& p, const uint8_t* pEnd);
  void Save(uint8_t* p) const;
  // Redraws are requested by others and done at the next update.
  void RequestRedraw() { m_bRedraw = true; }
  bool NeedsRedraw() const { return m_bRedraw; }
  void OnRedrawn() { m_bRedraw = false; }
  int GetMode() const { return m_nMode; }
  bool IsBuilt() const { return m_bBuilt; }

 private:
  bool m_bRedraw = false;
  int m_nMode = 0;
  bool m_bBuilt = false;
};
