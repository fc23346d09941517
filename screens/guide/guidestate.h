// The two picture guides, the strategy guide and the making-of book: full-screen pages turned
// with previous, return and next buttons. Only the page on screen is held in memory.
#pragma once

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"

enum : int { kCmdGuideNext = 42034, kCmdGuidePrevious = 42038, kCmdGuideReturn = 42111 };

// Which of the two page buttons work on a page of first..last.
struct CGuideButtons {
  bool bPrevious = false;
  bool bNext = false;
};
CGuideButtons GuideButtonsFor(int nPage, int nFirst, int nLast);

class CGuideState : public CGameState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool OnEnter(int) override { return true; }
  bool OnLeave(int) override { return true; }
  bool OnSuspend(int) override { return true; }
  bool OnResume(int) override { return true; }
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool PreRedraw() override { return true; }
  bool Draw(bool) override {
    Refresh();
    return true;
  }

  class CImageSet* GetPageSet() const;
  void CreateButtons();
  void UpdateButtons();
  void NextPage();
  void PrevPage();
  void Return();
  bool UnloadPage();
  void Refresh();
  int GetButtonRowOffset() const { return m_nId == kStateStrategy ? 10 : 0; }
  int GetPage() const { return m_nPage; }

 private:
  void ShowPage();
  int m_nElapsed = 0;
  int m_nPage = 0, m_nFirst = 0, m_nLast = 0;
  CFenGuiMgr m_Gui;
};

void InstallGuideScreens();
