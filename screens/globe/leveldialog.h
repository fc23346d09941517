// The level dialog: the levels of the track five to a page, each with its flag, its status and
// its town, over the title, the globe or the play screen. Choosing one starts it as a new game,
// or restarts the play screen on it. It draws with an engine object of its own.
#pragma once

#include <memory>

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "platform/win/windef.h"

class CKilnGame;
class CSprite;

enum : int {
  kCmdLevelSlot = 53200,  // + slot 1..5
  kCmdLevelClose = 53401,
  kCmdLevelNextPage = 42034,
  kCmdLevelPrevPage = 42038,
  kCmdLevelFadedOut = 45228,
  kCmdLevelCheat = 45239,
  kCmdRestartLevel = 43034,
};
constexpr int kLevelDialogGroup = 6601;
constexpr int kLevelGlowGroup = 6602;
constexpr int kLevelSlots = 5;

// The dialog's variables; they outlive a showing (the position is kept between them).
struct CLevelDialogData {
  int nX = 512, nY = 300;
  int nFirstPage = 1, nLastPage = 1, nPage = 1;
  int nTransition = 0, nPending = 0;
  bool bChosen = false, bClosing = false;
  int nCheatCount = 0;
  CFenGuiMgr gui;
  std::unique_ptr<CKilnGame> pEngine;
};
extern CLevelDialogData g_LevelDialog;

// Pages of a track's levels: the last one holds the remainder.
int LevelDialogLastPage(int nLevelCount);
// The page that shows the level, kept within the track's pages.
int LevelDialogStartPage(int nLevel, int nLevelCount);
// The level of a page's slot (1..5), 0 beyond the track's levels.
int LevelOfSlot(int nPage, int nSlot, int nLevelCount);
// Before the title opens the dialog: the track's highest unlocked level becomes the current level,
// so that the dialog opens on its page with the glow on it, and the level manager's.
void SetLevelDialogToHighestLevel(int nMode, int nTrack);

class CLevelState : public CGameState {
 public:
  // Refused while another state is suspended; otherwise pushes the dialog centred there.
  static bool Show(int x, int y);

  ~CLevelState() override;
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  void Reset() override;
  bool OnEnter(int) override { return true; }
  bool OnLeave(int) override { return true; }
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
  void RefreshButtons();
  void SetupLevelButton(int nPage, int nSlot);
  void DrawPage(int nPage);
};

int LevelDialogLogic(CSprite* p);
int LevelGlowLogic(CSprite* p);

void InstallLevelDialog();
