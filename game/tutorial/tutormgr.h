// The tutorial: the mayor (and now and then the worker) talks the player through the first levels
// and drops tips later on. One global manager, stepped once a frame by the play state: the general
// tips, then the track's tips and the level's script. Its rows are tables (tiprows.cpp,
// tutorscripts.cpp, leveltips.cpp) over the environment of tutorenv.h.
#pragma once

#include <cstddef>
#include <cstdint>

class CLogicRegistry;

constexpr int kTipArrowGroup = 1305;
constexpr int kTipArrowDepth = 2210;
constexpr int kCmdSkipTutorial = 45233;

class CTutorialMgr {
 public:
  static constexpr int kCounters = 120;
  static constexpr int kSaveSize = 4 * (2 + 2 * kCounters);  // 968 bytes

  // When the play state is set up: arrows gone, everything zeroed.
  void Init(int nLevel);
  // At each level start.
  void Reset(int nLevel);
  // Once a frame: one step, then the one-frame flags are cleared.
  void Tick();
  void Update();
  void SkipTutorial();
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  // Set by the buy menus when an offer was refused; cleared after every step.
  void OnOfferLessRefused() { m_bOfferLessRefused = true; }
  void OnLowBallRefused() { m_bLowBallRefused = true; }

  // The pointing helpers; the lot helpers return the number of arrows.
  void ShowArrow(int x, int y, int nDirection, int nFlag, int nWaitMs);
  void RemoveArrows();
  int PointAtPlotsByState(int nState, int nOwner, bool bUnlock, int nFlag, int nWaitMs);
  int PointAtPlotsByModel(int nModel, int nOwner, bool bUnlock, int nFlag, int nWaitMs);
  int PointAtPlotsByModelAndState(int nModel, int nState, int nOwner, bool bUnlock, int nFlag, int nWaitMs);
  void PointAtPlot(int nLot, int nFlag, int nWaitMs);
  bool PointAtBarTab(int nTab, int nDirection, int nFlag, int nWaitMs);
  bool HighlightBarButton(int nId, int nDirection, int nFlag, int nWaitMs);
  int GetTimeLeftPercent();

  // One step of the level scripts and tips; true when the step acted.
  bool Level1Script();
  bool Level2Script();
  bool Level3Script();
  bool LevelTips();
  void SkipLevel1();
  void SkipLevel2();
  void SkipLevel3();

  int32_t m_nScript = 0;
  bool m_bActive = false;
  int32_t m_anPlay[kCounters] = {};
  int32_t m_anLevel[kCounters] = {};
  bool m_bOfferLessRefused = false;
  bool m_bLowBallRefused = false;

 private:
  bool RunScript(int nLevel);
  void SkipLevel(int nLevel);
};

extern CTutorialMgr g_TutorialMgr;

// The rows of the general, career and endless tips (tiprows.cpp); true when one spoke.
bool RunGeneralTips(CTutorialMgr& mgr);
bool RunCareerTips(CTutorialMgr& mgr);
bool RunEndlessTips(CTutorialMgr& mgr);
// The milestones of "Earnings_%i": 0..10.
int64_t GetEarningsThreshold(int n);

// Where an arrow pointing in a keypad direction stands so that its tip reaches (x, y).
void GetArrowPlace(int x, int y, int nDirection, int* pX, int* pY);
// The one-pixel step of a bobbing arrow in a keypad direction.
void GetArrowStep(int nDirection, int* pDx, int* pDy);

// One tip arrow's behaviour without its sprite.
struct CTipArrowState {
  int nState = 0;
  int nDirection = 2;
  int nFlag = 0;  // 0 while the mayor talks, 1 until a click on the play screen
  uint32_t dwWakeAt = 0;
  uint32_t dwFadeStart = 0;
  uint32_t dwFadeEnd = 0;
  int nTransparency = 255;
  bool bHidden = false;
  int nMoveClock = 0;  // ms towards the next one-pixel step
  int nStep = 0;       // 0..21: the first 11 against the direction
  int nOffsetX = 0;
  int nOffsetY = 0;
  bool bRemove = false;
};
// What the arrow sees this frame.
struct CTipArrowInput {
  uint32_t dwNow = 0;
  int nFrameMs = 0;
  bool bMayorTalking = false;
  bool bScreenClicked = false;
  bool bButtonGone = false;  // bound to a button that is no longer on the page
};
void StepTipArrow(CTipArrowState& s, const CTipArrowInput& in);

// "TipArrowLogic".
bool RegisterTutorialLogics(CLogicRegistry* pRegistry);

class CSprite;
// Presets a new "TipArrowLogic" sprite: picture, direction, flag, wait and bound button.
void SetupTipArrowSprite(CSprite* pSprite, int nDirection, int nFlag, int nWaitMs, int nButtonId);

// Hands the tutorial and the talk test panel to the play screen.
void InstallTutorialHook();
