// The tab headers above the bar's plate (money, workers, materials, farmers and the lot tab), the
// resource watcher that rewrites a tab's text when its count changes, and the bar's sound cues.
#pragma once

#include <cstdint>

class CImageFrame;
class CSprite;

class CBarTab {
 public:
  static constexpr int kSaveWords = 4;

  // False for an id outside 1..6.
  bool Init(int nId, int x, int y);
  bool AddHeaderSprite();
  void Term();
  void Clear();
  // The picture set (frame 1 the bar background, 2..4 the header's normal, hovered and current
  // looks) and the clean set its texts are wiped with; null for ids without one.
  const char* GetImageSetName() const;
  const char* GetCleanImageSetName() const;
  CImageFrame* GetImage(int nFrame) const;
  CImageFrame* GetCleanImage(int nFrame) const;
  const char* GetTitleKey() const;
  bool DrawText();
  bool DrawTexts(const char* pszTitleKey, const char* pszValue);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int32_t m_nId = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  int32_t m_nHeaderKey = 0;
  bool m_bLocked = false;
};

class CBarTabs {
 public:
  static constexpr int kRecords = 7;

  bool Create();
  void Term();
  void Clear();
  CBarTab* Get(int nId);
  bool RedrawTabText(int nId);
  // Locks every tab 1..6 except the given one (0 locks all).
  void FlagAllBut(int nId);
  void ClearFlags();
  void ClearFlag(int nId);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  bool m_bCreated = false;
  CBarTab m_aTabs[kRecords];
};

class CResWatcher {
 public:
  static constexpr int kSaveWords = 7;
  enum { kMoney, kWorkers, kFreeWorkers, kMaterials, kFarmers, kFreeFarmers, kValues };

  void Setup();
  void Clear();
  void Reset() { Clear(); }
  // Rewrites the text of every tab whose counts changed since the last check.
  bool Check(CBarTabs& tabs);
  void RedrawAll(CBarTabs& tabs);
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  bool m_bSetup = false;
  int32_t m_anValues[kValues] = {-1, -1, -1, -1, -1, -1};
};

// The header behaviour's step for a tab: the frame it shows, given the frame it showed, whether
// the pointer is over it and whether a press of this frame started over it. Posts 2999 + id on the
// press and plays the click and slide-up cues.
int StepBarTabHeader(CBarTab* pTab, int nFrame, bool bPointerOver, bool bPressOver);
// "BarTabHeaderLogic".
int BarTabHeaderLogic(CSprite* pSprite);

// One-shot and looping bar cues.
constexpr const char* kSoundResGetDone = "GAME_BAR_RESGETDONE";
constexpr const char* kSoundIllness = "GAME_BAR_ILLNESSEVENT";
constexpr const char* kSoundGoalCheck = "GAME_BAR_GOALCHECK";
constexpr const char* kSoundGoalUncheck = "GAME_BAR_GOALUNCHECK";
constexpr const char* kSoundTabSlideUp = "GAME_BAR_TABSLIDEUP";
constexpr const char* kSoundTabClick = "GAME_BAR_TABCLICK";
constexpr const char* kLoopTrainingWorkers = "GAME_BAR_TRAININGWORKERS";
constexpr const char* kLoopHealWorkers = "GAME_BAR_HEALWORKERS";
constexpr const char* kLoopDeliveringMaterials = "GAME_BAR_DELIVERINGMATERIALS";
constexpr const char* kLoopTrainingFarmers = "GAME_BAR_TRAININGFARMERS";
constexpr const char* kLoopHealFarmers = "GAME_BAR_HEALFARMERS";
bool PlayBarSound(const char* pszCue);
void StartBarLoopSound(const char* pszCue);
void FadeOutBarLoopSound(const char* pszCue, int nMs);

class CLogicRegistry;
// The bar's named behaviours.
bool RegisterBarLogics(CLogicRegistry* pRegistry);
