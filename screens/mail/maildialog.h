// The mail of a lot: the lot's mail icon flies to the middle of the screen and opens into a letter
// with an OK button; confirming fades it out, hands the letter's money to the play state and
// closes the dialog. It draws with an engine object of its own over the suspended town.
#pragma once

#include <memory>

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "game/mail/mailmgr.h"

class CKilnGame;
class CSprite;

constexpr int kCmdMailOk = 42032;
constexpr int kCmdMailFadedOut = 45228;
constexpr int kCmdMailNextLetter = 45250;
constexpr int kCmdAddMoney = 45248;
constexpr int kCmdTakeMoney = 45265;
constexpr int kMailDialogGroup = 5601;
constexpr int kMailCoverGroup = 5602;
constexpr int kMailCenterX = 512;
constexpr int kMailCenterY = 300;

enum EMailPhase { kMailPhaseNone, kMailPhaseZoom, kMailPhaseCover, kMailPhaseButton, kMailPhaseFadeOut, kMailPhaseDone };

// What the dialog shows; one set, since only one dialog exists at a time.
struct CMailDialogData {
  CMail letter;
  bool bRoyalty = false;
  bool bChest = false;
  int nStartX = 0;
  int nStartY = 0;
  int nPhase = kMailPhaseNone;
  int nRequested = kMailPhaseNone;
  bool bPaid = false;  // the faded-out command was handled
  CFenGuiMgr gui;
  std::unique_ptr<CKilnGame> pEngine;
};
extern CMailDialogData g_MailDialog;

class CMailDialogState : public CGameState {
 public:
  ~CMailDialogState() override;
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
};

// Each is refused (false) while a state is suspended already; otherwise it pushes the dialog with
// the lot's map position as the start of the zoom.
bool OpenChanceMail(int x, int y);
bool OpenCommunityChestMail(int x, int y);
bool OpenRoyaltyCheckMail(int x, int y);

// The letter the dialog shows: a royalty check of 40..150 times 500, else a letter of the kind for
// the level whose trigger goal is met, else a random one (its use counted), else the built-in
// letter. Draws come from pfnRange.
void ChooseMailLetter(CMail& letter, bool bRoyalty, bool bChest, int nLevel, CMailMgr& mail,
                      int (*pfnRange)(int, int));
// The kind word of the pictures: "ROYALTYCHECK", "COMMUNITYCHEST" or "CHANCE".
const char* GetMailKindWord(bool bRoyalty, bool bChest);
// The letter's text drawn on a fresh copy of the blank cover (frame 0 into frame 1).
bool DrawMailCoverText();

int MailDialogLogic(CSprite* pSprite);

void InstallMailDialogState();
