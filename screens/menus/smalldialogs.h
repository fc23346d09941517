// The game's smaller dialogs: the in-game menu, the how-to-play pages, the career and endless
// mode box, the extras box, the quit box, the exit box that offers more games, the connection
// check and the boxes that follow it.
#pragma once

#include "screens/menus/frontdialog.h"

enum : int {
  kCmdMenuReport = 42053,
  kCmdMenuResume = 42052,
  kCmdGameplayReport = 42200,
  kCmdTipPrevious = 42204,
  kCmdTipClose = 42205,
  kCmdTipNext = 42206,
  kCmdModeContinue = 24100,
  kCmdModeReset = 24101,
  kCmdModeSelectLevel = 24102,
  kCmdModeNewEndless = 24103,
  kCmdModeHighScores = 24104,
  kCmdModeVisitShire = 24105,
  kCmdPremiumLevels = 24110,
  kCmdPremiumStrategy = 24111,
  kCmdPremiumMaking = 24112,
  kCmdPremiumClose = 24113,
  kCmdQuitToTitle = 44088,
  kCmdQuitToDesktop = 44089,
  kCmdNetCheckReport = 42097,
  kCmdNoNetReport = 42098,
  kCmdNoCommReport = 42166,
  kCmdCheckOff = 42099,
  kCmdCheckOn = 42100,
};

// The quit box's result, read by the play screen when it resumes; cleared when the box opens.
struct CQuitChoice {
  bool bResume = false;
  bool bToDesktop = false;
  bool bOther = false;
};
extern CQuitChoice g_QuitChoice;

// The how-to-play pages: 21 in career mode, 20 in endless mode, each showing one frame of the
// tips set; 0 outside the pages.
int HowToPlayPageCount(int nMode);
int HowToPlayFrame(int nPage);

// One button of the mode box and where its centre goes.
struct CModeButton {
  int nCommand;
  const char* pszSet;
  int x;
};
// The buttons of the mode box for the mode (0 career, 1 endless), whether a saved game exists,
// the track and its highest unlocked level, centred on cx; returns how many.
int ModeButtonRow(int nMode, bool bSaveExists, int nTrack, int nHighestLevel, int cx, CModeButton* pOut);

// What the connection check does on a frame: 0 waits, else the report's lParam (42032 connected,
// 42033 anything else). Esc counts only after the first 750 ms.
int NetCheckStep(int nElapsedMs, int nStatus, bool bEscape);

class CMenuState : public CFrontDialog {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};

class CGamePlayState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStateGameplay, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  int GetPage() const { return m_nPage; }
  // Previous (-1) or next (+1): false, with the bad click, at either end.
  bool Turn(int nStep);

 private:
  bool LoadPage();
  int m_nPage = 1;
  int m_nPages = 21;
};

class CModeState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStateMode, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
};

class CPremiumBoxState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStatePremium, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
};

class CQuitBoxState : public CFrontDialog {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};
void ShowQuitBox(bool bDim);

class CMoreGamesState : public CFrontDialog {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};

// The connection check of the web links: no buttons, it closes itself when the check ends.
class CNetCheckState : public CFrontDialog {
 public:
  // The checker the dialog starts; tests give their own.
  struct Checker {
    bool (*pfnStart)(const char* pszUrl, int nTimeOutSeconds);
    int (*pfnStatus)();
    void (*pfnStop)();
  };
  static void SetChecker(const Checker* pChecker);
  static void Show(bool bDim) { CFrontDialog::Show(kStateNetCheck, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool CreateButtons() override { return true; }
  bool Update() override;
  bool OnCommand(int, int, LPARAM) override { return false; }
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;

 private:
  void Finish(int nAnswer);
  int m_nStart = 0;
  bool m_bDone = false;
};

// The no-connection box (Yes opens the page anyway; the box can remember "always connected") and
// the communication-error box (its check box turns the world records off).
class CNoNetState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStateNoNet, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};

class CNoCommState : public CFrontDialog {
 public:
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
};

void InstallSmallDialogs();
