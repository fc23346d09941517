// The play screen: one level of the town from its start to its win or loss. It starts the level,
// advances every world object once a frame in a fixed order, walks the level through its
// sub-states, takes the player's input and commands and keeps the saved game current.
#pragma once

#include <cstdint>

#include "game/core/gamestate.h"
#include "game/core/savegame.h"

class CFenGuiMgr;

// Sub-states of the level.
enum EPlaySub : int {
  kSubIdle = 0,
  kSubStart = 1,
  kSubPlay = 2,
  kSubGoalsMet = 5,
  kSubCelebrate = 6,
  kSubWon = 7,
  kSubLost = 8,
  kSubIntro = 9,
  kSubIntroLock = 10,
  kSubBegin = 11,
  kSubLevelExit = 12,
  kSubRunEnd = 13,
  kSubScoreEntry = 14,
  kSubFrozen = 99,
};
bool IsPlaySubState(int n);

// The bytes of the globals block that ends the save chain.
constexpr int kPlayGlobalsWords = 55;

// Snapshots of the running level go to disk at most this often during play.
constexpr uint32_t kPlayDiskSaveMs = 60000;

class CPlayState : public CGameState, public CSavedPlay {
 public:
  CPlayState();
  ~CPlayState() override;

  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  bool OnSuspend(int nNextId) override;
  bool OnResume(int nPrevId) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnScreenChange() override;
  bool OnRestore() override;
  bool PreRedraw() override;
  bool Draw(bool bFull) override;

  void NewGame();
  void SetMapCover();
  static int MapCoverNumber(int nMode, int nTrack, int nLevel);
  // The level's goal-sign picture; a restored game also loads its city's gift-sign picture and
  // updates the play page once. Each picture keeps its archive number in its set.
  static void LoadSignPictures(bool bRestored);
  bool SetSub(int n);
  void SetSubDelayed(int n, uint32_t nMs);
  void PostCommandDelayed(int nId, uint32_t nMs);
  bool SetSub_Reset();
  bool AutoSave(bool bCheckSprites);
  void StoreGame();
  // The kept data written to the file; false (and logged) when it could not be.
  bool WriteSaveFile();
  // One log line of what the saved game holds (level, resources, lots, jobs).
  void LogWorld(const char* pszWhen);

  // CSavedPlay: the save chain within nCapacity bytes.
  uint8_t* SaveData(uint8_t* pOut, size_t nCapacity) override;
  // Reads the chain of nLength bytes; null for a chain cut or damaged at any step, and the world
  // is reset then.
  const uint8_t* LoadData(const uint8_t* pIn, size_t nLength);

  void StartRain();
  void StopRain();
  void StartAmbient(int nFadeMs);
  CFenGuiMgr* GetPage();
  void RedrawAll();
  void HideSkipTutorialButton();
  void AddSkipTutorialButton();
  void UpdateWindowButtons();
  // What the next 44068 / 45102 / 45103 shows: tip or hint number, hint placement, anchor.
  void RequestPopup(int nKind, int nNum, int nDir, int x, int y);
  void ShowRequestedTip();
  void ShowRequestedHint();
  void ShowRequestedTipSign();
  void DrawFpsInfo();
  static const char* BlitLevelName(int nLevel);
  // The display depth as the developers' overlay names it; a 16-bit one by its pixel layout.
  static const char* DepthName(int nDepth, bool b565, bool b555);

  // The income speed of a town appeal.
  static float IncomeSpeedOfAppeal(int nAppeal);
  // A talk's end brought near: the delay before the next step, 500..5000 ms.
  static uint32_t TalkDelay(uint32_t dwEnd, uint32_t dwNow);

  int GetSub() const { return m_nSub; }
  int GetPendingSub() const { return m_nPendingSub; }
  uint32_t GetSubTime() const { return m_dwSubTime; }
  bool IsInputBlocked() const { return m_bInputBlocked; }
  void SetClickToContinue(int nSub, int nCmd, int nParam) {
    m_nClickSub = nSub;
    m_nClickCmd = nCmd;
    m_nClickParam = nParam;
  }

 private:
  bool EnterSub(int n);
  void EnterWon();
  // The finished level's result for the score name dialog that opens over the play screen.
  void HandScoreResult();
  void CheckLevelEnd();
  void UpdateCelebration();
  void UpdateDiskSave();
  void OnMoneyChange(int nAmount, bool bAdd);
  void MoneyTabFlash();
  bool OnOwnCommand(int nId, LPARAM lParam);
  bool OnMessageBoxAnswer(int nReply);
  bool OnMenuItem(int nItem);
  bool OnDevKey(UINT nKey);
  void NextLevelTravel(int nCommand, int nParam, bool bRaise);
  void ShowSign(int nKind, uint32_t nDelayMs);
  bool LoadGlobals(const uint8_t* p);

  int m_nSub = 0;
  int m_nPendingSub = 0;
  uint32_t m_dwPendingSubAt = 0;
  int m_nPendingCmd = 0;
  uint32_t m_dwPendingCmdAt = 0;
  int m_nClickSub = 0;
  int m_nClickCmd = 0;
  int m_nClickParam = 0;
  bool m_bInputBlocked = false;
  uint32_t m_dwSubTime = 0;
  int m_nPopupKind = 0;
  int m_nPopupNum = 0;
  int m_nPopupDir = 0;
  int m_nPopupX = 0;
  int m_nPopupY = 0;
  uint32_t m_dwAutoSaveTimer = 0;
  // Play time since the kept data last went to disk.
  uint32_t m_dwSinceDiskSave = 0;
  bool m_bDiskSaveDue = false;
};

// Registers the play state with the state factory.
void InstallPlayState();
// Steps one play frame as the game manager does (tests and the headless start).
bool RunPlayFrame(uint32_t dwFrameMs);
