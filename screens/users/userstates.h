// The profile dialogs of the title screen: the list of at most five profiles with New, Delete and
// Accept, and the entry of a new profile's name. Both report to the title screen.
#pragma once

#include "game/text/textentry.h"
#include "screens/menus/frontdialog.h"

enum : int {
  kCmdUserAccept = 44071,
  kCmdUserDelete = 44072,
  kCmdUserNew = 44073,
  kCmdUserRow0 = 51001,
  kCmdUserListReport = 44074,
  kCmdUserNameReport = 44069,
  kUserNameDone = 44070,
  kUserListFull = -1,
  kReplyUserBoxClosed = 44077,
};

// What a click on row nRow at tick nNow does: true for a second click within 350 ms of the last
// one (the list is accepted). Keeps the time and row of the click otherwise.
struct CRowClicks {
  bool Click(int nRow, DWORD nNow);
  DWORD nLastTime = 0;
  int nLastRow = -1;
  int nCount = 0;
};

// What the name dialog's OK does with a name: switches to the user of that name (case ignored),
// adds a new one, or refuses a name that is empty or only blanks. The result is the lParam of the
// report: 44070 for a user made current, 42033 for a refused name; kUserListFull when five
// profiles exist already.
int AcceptUserName(const char* pszName);

class CUserListState : public CFrontDialog {
 public:
  static void Show(bool bDim) { CFrontDialog::Show(kStateUserList, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool CreateButtons() override;
  bool DrawBox(bool bRedraw) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;

 private:
  void CreateRows();
  bool DrawFace(int nRow, const char* pszName, bool bCurrent);
  CRowClicks m_Clicks;
};

class CUserNameState : public CFrontDialog {
 public:
  static constexpr int kMaxName = 17;
  static void Show(bool bDim) { CFrontDialog::Show(kStateUserName, bDim); }
  bool Init(int nId, int a, int b, int c) override;
  bool Update() override;
  bool CreateButtons() override;
  bool DrawBox(bool bRedraw) override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  CTextEntry& Entry() { return m_Entry; }

 private:
  void DrawEntry();
  CTextEntry m_Entry;
};

void InstallUserScreens();
