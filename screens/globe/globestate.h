// The globe screen between the career's levels: the agent's greeting, the pins, and the buttons
// back to the title, to the next level (or the journal once the track is done) and to the home
// village.
#pragma once

#include <cstdint>

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "platform/win/windef.h"

enum : int {
  kCmdGlobeMenu = 45236,
  kCmdGlobePlay = 45237,
  kCmdGlobeShire = 45280,
};

class CGlobeState : public CGameState {
 public:
  static constexpr int kReminderMs = 15000;

  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool OnLeave(int nNextId) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnScreenChange() override;
  bool OnRestore() override;
  bool Draw(bool bFull) override;

  void CreateButtons();
  void DrawScreen();
  // One step of the agent's script for the talk case.
  void RunTalk();
  CFenGuiMgr& Gui() { return m_Gui; }

  int m_nTalkCase = 2;
  int m_nStep = 0;
  uint32_t m_dwStepTime = 0;
  int m_nNewGameLine = 0;
  bool m_bReminder = false;
  int m_nReminderLeft = kReminderMs;
  uint32_t m_dwElapsed = 0;
  bool m_bMouseDown = false;

 private:
  void SetStep(int n);
  void BlinkPlay();
  CFenGuiMgr m_Gui;
};

void InstallGlobeScreen();
