// The first screens of a run: LOADING with its progress bar, the animated maker's logo and the
// picture logos LOGO2..LOGO5, each handing over to the next one the build enables, then the title.
#pragma once

#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "platform/win/windef.h"

class CKilnGame;
class CLogicRegistry;

class CLoadingState : public CGameState {
 public:
  // Expected when the game names no count of its own.
  static constexpr int kExpectedItems = 3338;

  // a: the number of items the game is about to load (0: the default).
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool Update() override;
  // Commands that arrive while loading are dropped.
  bool OnCommand(int, int, LPARAM) override { return true; }
  bool OnPaint() override;
  bool Draw(bool bFull) override;

  // The engine's load-progress callback: one item loaded.
  static void ProgressCallback(CKilnGame* pEngine);
  // The bar's rectangle (exclusive right and bottom) for a percent, clamped to 0..100.
  static RECT GetBarRect(int nPercent);
  static int PercentOf(int nItems);
  static int GetItemsLoaded();
  static int GetItemsExpected();

 private:
  void DrawBar(int nPercent);
};

class CLogoState : public CGameState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool Update() override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool Draw(bool bFull) override;
  int GetNextState() const { return m_nNext; }
  int GetStep() const { return m_nStep; }

 private:
  void RunStep();
  int m_nNext = kStateTitle;
  int m_nStep = 1;
  DWORD m_dwDelay = 0;
};

// LOGO2..LOGO5: one picture each for 2.2 seconds.
class CPictureLogoState : public CGameState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool Update() override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool Draw(bool bFull) override;
  int GetNextState() const { return m_nNext; }

 private:
  void Skip();
  int m_nNext = kStateTitle;
  DWORD m_dwEnd = 0;
};

// The state makers and the logo behaviours.
void InstallFirstScreens();
bool RegisterLogoLogics(CLogicRegistry* pRegistry);
// The next screen after a logo, by the build settings and whether a partner logo exists.
int NextAfterLogo(int nLogoId, bool bPartnerLogo);
