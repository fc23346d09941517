// The title screen: the main menu every run passes through after the logos, with the living
// town behind its buttons, the falling logo and the title music. From here the player starts the
// career or the endless town, opens the options and the profiles, and leaves the program.
#pragma once

#include <cstdint>

#include "engine/gui/fengui.h"
#include "game/core/gamestate.h"
#include "screens/users/userstates.h"
#include "platform/win/windef.h"

class CUser;
class CLogicRegistry;

enum : int {
  kCmdTitlePlayCareer = 24201,
  kCmdTitlePlayEndless = 24202,
  kCmdTitleEndlessLocked = 24203,
  kCmdTitlePremium = 43077,
  kCmdTitleModeContinue = 43078,
  kCmdTitleSaveWarning = 45163,
  kReplyTitleSaveWarning = 45164,
  kCmdTitleHighScores = 45243,
  kCmdTitleChangeProfile = 44075,
  kCmdUserNameClosed = 44069,
  kCmdUserListClosed = 44074,
  kReplyDeleteUser = 44076,
  kCmdTitleTellFriend = 45165,
  kCmdTitleTellFriendSent = 45166,
  kCmdTitleTellFriendBadValues = 45176,
  kCmdTitleTellFriendCommError = 45177,
  kCmdTitleTellFriendDone = 45175,
  kCmdTitleRestart = 45239,
  kCmdTitleHouseArrived = 45240,
  kCmdMoreGames = 42094,
  kCmdMakerPage = 42213,
  kCmdStudioPage = 42212,
};

// The play-career button: the globe for a fresh profile (career level 1 not passed, no saved
// game), the mode box otherwise.
int TitleCareerTarget(const CUser& user, bool bSaveExists);
// The endless town opens when career level 3 is passed, on entry and after a profile change alike.
bool TitleEndlessUnlocked(const CUser& user);

class CTitleState : public CGameState {
 public:
  static constexpr int kActivities = 7;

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
  bool OnScreenChange() override;
  bool OnRestore() override;
  bool Draw(bool bFull) override;

  void CreateButtons();
  void RefreshEndlessButton();
  void CreateExtraButtons();
  void DrawScreen();
  bool DrawExternalTitleScreen();
  void UpdateAmbientAnimations(int nDelta);
  void StartTitleMusic();
  CFenGuiMgr& Gui() { return m_Gui; }

  int GetElapsed() const { return m_nElapsed; }
  int GetRestartCount() const { return s_nRestartCount; }
  // Survive entries: the title music runs, and the e-mail offer ran in this run.
  static bool s_bMusicStarted;
  static bool s_bEmailOfferDone;
  // The title house rises on the first entry of a run only.
  static bool s_bHouseRisen;
  static int s_nRestartCount;
  // The activity countdowns survive entries too.
  static int s_anActivityTimer[kActivities];

 private:
  void DrawSecondLogo();
  void DrawVersion();
  void DrawWelcome();
  void AddButton(int nGroup, int x, int y, int nCommand, const char* pszSet);
  void ShowAsSprite(int x, int y, const char* pszSet);
  bool RunActivity(int n);
  void AskDeleteUser();

  int m_nElapsed = 0;
  bool m_bLeavingToScores = false;
  bool m_bBlinkDone = false;
  bool m_bTipArrowShown = false;
  bool m_bEndlessUnlocked = false;
  uint32_t m_nMusicStart = 0;
  CFenGuiMgr m_Gui;
};

// The title's behaviours and the town's, by name.
bool RegisterTitleLogics(CLogicRegistry* pRegistry);
void InstallTitleScreen();
