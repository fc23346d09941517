// The game's main window: a fixed size, the screen toggle on maximise, display changes, and the
// mouse routed to the game manager.
#pragma once

#include "engine/app/fenwnd.h"
// The window posts kCmdToggleScreen (maximise while windowed) and kCmdActivated.
#include "game/core/gamecmds.h"

class CGameWnd : public CFenWnd {
 public:
  ~CGameWnd() override;

  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnClose() override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnActivateApp(WPARAM wParam, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnRButtonDown(WPARAM keyFlags, int x, int y) override;
  bool OnLButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnRButtonUp(WPARAM keyFlags, int x, int y) override;
  bool OnMouseMove(WPARAM keyFlags, int x, int y) override;
};

