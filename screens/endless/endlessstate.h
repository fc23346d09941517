// The endless map: eight towns to build without a goal, the first always open, each further one
// opened by winning the one before.
#pragma once

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "platform/win/windef.h"

class CUser;

enum : int {
  kCmdEndlessMenu = 100,
  kCmdEndlessOpen = 200,    // + map 1..8
  kCmdEndlessLocked = 300,  // + map 1..8
};

constexpr int kEndlessMaps = 8;

// Map 1 is always open; the others once their endless status is set.
bool IsEndlessMapOpen(const CUser& user, int nMap);
// The centre of a map's button; the locked overlay sits 84 px left and 25 px up of it.
POINT EndlessButtonCentre(int nMap);

class CEndlessState : public CGameState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool OnLeave(int nNextId) override;
  bool Update() override;
  bool OnResume(int nPoppedId) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool Draw(bool bFull) override;

  void CreateButtons();
  void DrawScreen();
  static CFenGuiMgr& Gui();
};

void InstallEndlessScreen();
