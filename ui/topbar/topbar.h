// The strip across the top of the play screen: deadline meter, earnings, appeal, title and the goal
// line with a check box per goal. The numbers and boxes are sprites; this keeps what decides them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/text/fentext.h"

class CLogicRegistry;
class CSprite;
class CSpriteNum;
class CSpriteNum64;
class CSpriteTimeNum;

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
// check box at its pen position and keeps its room but is not painted.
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
  long m_nLastPenX = -1;
  int m_anX[kGoals];
};

// What the bar shows, owned by the play state and the level; without a host every value reads 0.
class CTopBarHost {
 public:
  virtual ~CTopBarHost() = default;
  virtual int GetTrack() const = 0;
  virtual int GetLevel() const = 0;
  virtual int64_t GetCareerEarnings() const = 0;
  virtual uint32_t GetTimeLeftMs() const = 0;
  virtual uint32_t GetElapsedMs() const = 0;
  virtual int GetLevelTimeSecs() const = 0;
  virtual int GetExpertTimeSecs() const = 0;
  virtual int GetTownAppeal() const = 0;
  // The play state's starting sub-state, when value changes are not celebrated.
  virtual bool IsStarting() const = 0;
  virtual TopBarGoal GetGoal(int nIndex) const = 0;
  virtual void GetGoalLine(char* pszBuffer, size_t nSize) const = 0;
  virtual void GetTitle(char* pszBuffer, size_t nSize) const = 0;
  virtual void AddForwardAnimation(int x, int y, const char* pszSuffix) = 0;
};
// The host set here, else the running level's values.
void SetTopBarHost(CTopBarHost* pHost);
CTopBarHost* GetTopBarHost();
CTopBarHost* GetRunningLevelBarHost();

// The bar's sprite groups.
enum : int {
  kTopBarMeterGroup = 29501,
  kTopBarBarGroup = 29502,
  kTopBarNotchGroup = 29503,
  kTopBarEarningsGroup = 29504,
  kTopBarAppealGroup = 29505,
  kTopBarCheckGroup = 29506,
  kTopBarTimeGroup = 29507,
  kTopBarSmileyGroup = 29508,
  kTopBarAppealFlowGroup = 6501,
};

bool RegisterTopBarLogics(CLogicRegistry* pRegistry);

struct CFontStyle;
class CImageFrame;
// The text in the rectangle of the frame with the game's fonts (the engine seam's text object).
bool DrawGameText(CImageFrame* pTarget, const char* pszText, int nLeft, int nTop, int nRight, int nBottom,
                  const CFontStyle& style, int nLast);
// The game's text object, null before it is made.
CFenText* GameText();

class CTopBar {
 public:
  static constexpr int kCareer = 0;
  static constexpr int kEndless = 1;

  CTopBar() = default;
  ~CTopBar();
  CTopBar(const CTopBar&) = delete;
  CTopBar& operator=(const CTopBar&) = delete;

  void Start(int nMode);
  void Term();
  bool Build();
  // Every frame: the numbers follow the values, and a requested redraw is done.
  void Update();
  // Paints the labels, title and goal line into the bar picture and queues it onto both pages.
  bool Redraw();
  // While appeal tokens fly, the display counts their amounts as they land.
  void AddAppeal(int nAmount);
  void SetAppealFlowing(bool bOn) { m_bAppealFlowing = bOn; }
  int GetCheckX(int nGoal) const;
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
  void RemoveSprites();
  void ShowCareer();
  void ShowEndless();
  void AddGoalChecks();
  void AddAppealDisplay(int x, int nSmileyX);
  bool DrawText(const char* pszText, int x, int y, int nSize, int nType, int nWidth, int nLast, bool bShrink,
                CFenTextGlyphCallback* pHook = nullptr);
  bool DrawTextKey(const char* pszKey, int x, int y, int nSize, int nType, int nWidth, int nLast);
  bool DrawIcon(int nFrame, int x, int y);
  bool DrawGoalLine(const char* pszText, int x, int y, int nType, int nWidth, int nLast);

  bool m_bRedraw = false;
  int m_nMode = 0;
  bool m_bBuilt = false;
  bool m_bAppealFlowing = false;
  bool m_bAppealShown = false;
  int m_nAppealShown = 0;
  // Sprites are kept by key: the sprite list owns them and may drop them first.
  int m_nEarningsKey = 0;
  int m_nAppealKey = 0;
  int m_nTimeKey = 0;
  int m_anCheckKeys[CTopBarGoalHook::kGoals] = {};
};

// The bar started last, which the appeal tokens land on.
CTopBar* GetActiveTopBar();
