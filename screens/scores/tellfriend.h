// Tell-a-friend: the form of the player's name and address and up to four friends' addresses, and
// the working box that asks the service where to send the invitation and then sends it. Both
// requests go over the game's own post stand-in to the service's host of the build settings.
#pragma once

#include <cstddef>

#include "game/text/textentry.h"
#include "screens/msgbox/msgbox.h"

class CFenServerPost;
class CFenServerPostEntry;

constexpr int kCmdTellSend = 42120, kCmdTellPaste = 42104, kCmdTellClosed = 45166, kCmdTellWorking = 45174;

struct CTellFriendRecord {
  static constexpr size_t kTextSize = 99;
  char szName[kTextSize] = {};
  char szEmail[kTextSize] = {};
  char aszFriends[4][kTextSize] = {};
  bool bSent = false;
  bool bInvalid = false;
  int nTold = 0;
  bool bCancelled = false;
};
extern CTellFriendRecord g_TellFriend;

// At least one friend's address and the player's have an "@", and the name is not empty.
bool IsTellFriendValid(const CTellFriendRecord& r);
// The two request bodies; every value percent-encoded. False when the text does not fit.
bool BuildTellCheckBody(char* pszOut, size_t nSize);
bool BuildTellBody(const CTellFriendRecord& r, char* pszOut, size_t nSize);
// The host a check reply names, accepted only when it is a plain host name and the build's own
// service host (or a host below it); false otherwise.
bool ReadTellHost(const char* pszReply, const char* pszServiceHost, char* pszHost, size_t nSize);
// The count a tell reply gives, 0 when the reply is no success.
int ReadToldCount(const char* pszReply);

// The form's focus rules, apart from drawing.
int NextTellEntry(int nFocus, bool bBackwards);

class CTellFriendState : public CMessageBoxState {
 public:
  static constexpr int kEntries = 6;
  static constexpr int kMaxTyped = 62;

  bool Init(int nId, int a, int b, int c) override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnChar(WPARAM wParam, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool OnLButtonDown(WPARAM keyFlags, int x, int y) override;
  bool DrawBox(bool bRedraw) override;

  int GetFocus() const { return m_nFocus; }
  const char* GetEntryText(int n) const { return n >= 0 && n < kEntries ? m_aEntries[n].GetText() : ""; }
  static void Show(bool bDim);

 private:
  void SetFocus(int n);
  void Send();
  void Close(int nAnswer);
  void DrawEntries(bool bAll);

  CTextEntry m_aEntries[kEntries];
  int m_nFocus = 0;
};

// The working box of the two requests. State 0 idle, 1 running, 2 done (it closes then).
class CWorkingTellAFriendState : public CMessageBoxState {
 public:
  bool Init(int nId, int a, int b, int c) override;
  void Term() override;
  bool Update() override;
  bool OnCommand(int nNotifyCode, int nId, LPARAM lParam) override;
  bool OnKeyDown(WPARAM wParam, LPARAM lParam) override;
  bool CreateButtons() override;
  bool DrawBox(bool bRedraw) override;

  bool StartRequest();
  void ProcessReply();
  void Cancel();
  int GetState() const { return m_nState; }
  // The post stand-in the requests use (tests give their own).
  static void SetPost(CFenServerPost* pPost);

 private:
  void SetState(int n) { m_nState = n; }
  void EndPost();
  void Animate();

  int m_nState = 0;
  bool m_bCheck = false;
  CFenServerPostEntry* m_pPost = nullptr;
  char m_szReply[4096] = {};
  char m_szHost[256] = {};
  int m_nFrame = 1;
  unsigned m_nFrameTime = 0;
};

void InstallTellFriendStates();
