/*
 * Collects the player's name, address and up to four friends' addresses, then sends them in two
 * steps. CTellFriendState fills g_TellFriend, checks it and posts the command for the working box.
 * CWorkingTellAFriendState first asks the configured service which host to use, and sends the
 * addresses only after that host has passed ReadTellHost. The second reply gives the number of
 * friends told, which goes back into g_TellFriend. Both boxes also share g_MsgBoxRequest, so its
 * fields must be set before the box's base class starts up.
 */
#include "screens/scores/tellfriend.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/net/fenserverpost.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/profile/options.h"
#include "game/scores/highscore.h"
#include "game/text/gametext.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/sys/wintime.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"

// Carries data from the form to the working box and holds the outcome flags. Name and address stay
// here between visits, so the form can fill them in again.
CTellFriendRecord g_TellFriend;

namespace {

constexpr const char* kTellPath = "/FenTellAFriendServer/FenTellAFriendServer";
// Frame of "GAME_MESSAGEBOXES" with the form's labels.
constexpr int kTellFriendBox = 40;
// Centres of the entries, measured from the box's top left corner. The order matters: 0 is the
// name, 1 the player's address and 2 to 5 the friends, and the Tab key follows it too.
const POINT kEntryAt[CTellFriendState::kEntries] = {{218, 208}, {580, 208}, {218, 333},
                                                     {580, 333}, {218, 403}, {580, 403}};

// Borrowed, not owned; while it is null, Post() uses its own worker.
CFenServerPost* s_pPost = nullptr;

// The requests' own worker: stopping it never touches the game's shared one.
CFenServerPost& Post() {
  static CFenServerPost s_Own;
  return s_pPost ? *s_pPost : s_Own;
}

// The command is queued and handled after the present handler returns. Without a main window it is
// dropped.
void PostCommand(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}

// Yields an empty string when no server is configured, and ReadTellHost then refuses every host.
void ServiceHost(char* pszOut, int nSize) { GetInfoText(pszOut, nSize, "BUILD", "TELL_FRIEND_SERVER", ""); }

// Appends "&name=value" with the value percent-encoded; false when it does not fit.
bool AddField(char* pszOut, size_t nSize, size_t& n, const char* pszName, const char* pszValue) {
  // The name is copied as it stands, so callers may pack fixed text into it, as "action=check"
  // with an empty value does. The test leaves room for the closing zero: with 10 bytes and n at 4,
  // a name of 5 fits and one of 6 does not. After a failure the buffer may hold part of the body
  // and must not be sent.
  const size_t len = std::strlen(pszName);
  if (n + len >= nSize) return false;
  std::memcpy(pszOut + n, pszName, len + 1);
  n += len;
  return AppendFormValue(pszOut, nSize, n, pszValue, true);
}

// Ends both request bodies; an empty language or region is replaced by a default, so neither field
// goes out blank.
bool AddIds(char* pszOut, size_t nSize, size_t& n) {
  return AddField(pszOut, nSize, n, "&version=", g_szVersion) &&
         AddField(pszOut, nSize, n, "&installguid=", g_szAppGuid) &&
         AddField(pszOut, nSize, n, "&language=", g_szLanguage[0] ? g_szLanguage : "english") &&
         AddField(pszOut, nSize, n, "&region=", g_Build.szRegion[0] ? g_Build.szRegion : "northamerica");
}

// Letters, digits, dots and dashes, with an optional port: nothing that could make it a path,
// a login or another scheme.
bool IsPlainHost(const char* p) {
  // The last colon starts the port, which needs at least one digit and nothing else. An earlier
  // colon fails the character test, so "a:b:80" is refused, as is a name ending in a colon.
  if (!p || !*p || *p == '.' || *p == '-') return false;
  const char* colon = std::strrchr(p, ':');
  for (const char* q = p; *q && q != colon; ++q)
    if (!std::isalnum(static_cast<unsigned char>(*q)) && *q != '.' && *q != '-') return false;
  if (colon) {
    if (!colon[1]) return false;
    for (const char* q = colon + 1; *q; ++q)
      if (!std::isdigit(static_cast<unsigned char>(*q))) return false;
  }
  return true;
}

}  // namespace

// Needs a name, an '@' in the player's address and an '@' in at least one friend's. This is a
// check for slips, not of the address format.
bool IsTellFriendValid(const CTellFriendRecord& r) {
  bool bFriend = false;
  for (const char* f : r.aszFriends) bFriend = bFriend || std::strchr(f, '@');
  return bFriend && std::strchr(r.szEmail, '@') && r.szName[0];
}

// Carries no names or addresses, because the receiving host has not been confirmed yet.
bool BuildTellCheckBody(char* pszOut, size_t nSize) {
  if (!pszOut || !nSize) return false;
  size_t n = 0;
  pszOut[0] = 0;
  return AddField(pszOut, nSize, n, "action=check", "") && AddIds(pszOut, nSize, n);
}

bool BuildTellBody(const CTellFriendRecord& r, char* pszOut, size_t nSize) {
  if (!pszOut || !nSize) return false;
  size_t n = 0;
  pszOut[0] = 0;
  if (!AddField(pszOut, nSize, n, "action=tellfriend&game=gst5&name=", r.szName) ||
      !AddField(pszOut, nSize, n, "&fromemail=", r.szEmail))
    return false;
  // Empty slots are skipped without renumbering: friends in slots 1 and 3 go out as toemail1 and
  // toemail3.
  for (int i = 0; i < 4; ++i) {
    if (!r.aszFriends[i][0]) continue;
    char key[16];
    std::snprintf(key, sizeof key, "&toemail%i=", i + 1);
    if (!AddField(pszOut, nSize, n, key, r.aszFriends[i])) return false;
  }
  return AddIds(pszOut, nSize, n);
}

// Returns true only when pszHost holds a host that may be used; on false its contents mean
// nothing. The 9 characters after the 18 compared ones are skipped unchecked.
bool ReadTellHost(const char* pszReply, const char* pszServiceHost, char* pszHost, size_t nSize) {
  if (!pszReply || !pszHost || !nSize || std::strncmp(pszReply, "retval=ok&check=ok", 18) != 0) return false;
  // The host follows the fixed part of the reply; a shorter reply names none.
  if (std::strlen(pszReply) <= 27) return false;
  std::snprintf(pszHost, nSize, "%s", pszReply + 27);
  // The host ends at the next field or line break, so later parts of the reply do not reach the
  // host test.
  for (char* p = pszHost; *p; ++p)
    if (*p == '&' || *p == '\r' || *p == '\n') *p = 0;
  if (!IsPlainHost(pszHost) || !pszServiceHost || !*pszServiceHost) return false;
  // Only the service's own host, or a host below it, may receive the friends' addresses.
  const size_t h = std::strlen(pszHost), s = std::strlen(pszServiceHost);
  // The dot test stops a longer name that merely ends in the same letters. With a service host of
  // 10 characters and a named host of 14, the character at index 3 must be a dot. A port counts as
  // part of the text, so it has to match as well.
  return strcasecmp(pszHost, pszServiceHost) == 0 ||
         (h > s && pszHost[h - s - 1] == '.' && strcasecmp(pszHost + h - s, pszServiceHost) == 0);
}

// The number starts at offset 19, and atoi stops at the first character that is not a digit, so
// further fields do no harm. A failed, short or negative answer counts as 0.
int ReadToldCount(const char* pszReply) {
  if (!pszReply || std::strncmp(pszReply, "retval=ok", 9) != 0 || std::strlen(pszReply) <= 19) return 0;
  char number[64];
  std::snprintf(number, sizeof number, "%s", pszReply + 19);
  const int n = std::atoi(number);
  return n > 0 ? n : 0;
}

// Wraps at both ends. Adding n before the subtraction keeps the remainder from going negative:
// with six entries, going back from 0 gives 5 % 6 = 5.
int NextTellEntry(int nFocus, bool bBackwards) {
  const int n = CTellFriendState::kEntries;
  return bBackwards ? (nFocus + n - 1) % n : (nFocus + 1) % n;
}

// ---- the form ----

void CTellFriendState::Show(bool bDim) {
  // With a state already suspended, another box is open over the screen, and the form is not
  // stacked on top of it.
  if (g_GameStateMgr.GetSuspendedState()) return;
  g_MsgBoxRequest.bDim = bDim;
  g_GameStateMgr.PushState(kStateTellFriend, 0, 0, 0);
}

bool CTellFriendState::Init(int nId, int a, int b, int c) {
  g_TellFriend.bSent = g_TellFriend.bInvalid = false;
  g_MsgBoxRequest.nButton[0] = MsgBoxButtonRow(kCmdTellSend);
  g_MsgBoxRequest.nButton[1] = MsgBoxButtonRow(kCmdCancel);
  for (int i = 0; i < kEntries; ++i) {
    m_aEntries[i].Clear();
    m_aEntries[i].Start(i, kEntryAt[i].x, kEntryAt[i].y, kMaxTyped, 250);
  }
  // Copying stops at the first character the entry refuses. Friends' entries start empty.
  for (const char* p = g_TellFriend.szName; *p && m_aEntries[0].AddChar(*p); ++p) {
  }
  for (const char* p = g_TellFriend.szEmail; *p && m_aEntries[1].AddChar(*p); ++p) {
  }
  m_nFocus = 0;
  m_aEntries[0].m_bActive = true;
  // The form's own box, wide and tall enough for its two columns of entries over the buttons.
  const int nBoxBefore = g_MsgBoxRequest.nBoxIndex;
  // The frame number is lent to the base class for its Init only and put back afterwards, so the
  // next message box does not inherit this form's frame.
  g_MsgBoxRequest.nBoxIndex = kTellFriendBox;
  const bool ok = CMessageBoxState::Init(nId, a, b, c);
  g_MsgBoxRequest.nBoxIndex = nBoxBefore;
  m_nDefaultId = kCmdTellSend;
  m_nCancelId = kCmdCancel;
  return ok;
}

// Both entries are marked as changed because the old one must lose its active look in the same
// draw that gives it to the new one.
void CTellFriendState::SetFocus(int n) {
  m_aEntries[m_nFocus].m_bActive = false;
  m_aEntries[m_nFocus].m_bChanged = true;
  m_nFocus = n;
  m_aEntries[m_nFocus].m_bActive = true;
  m_aEntries[m_nFocus].m_bChanged = true;
  DrawEntries(false);
}

// Takes printable ASCII and Backspace. Every character is reported as handled, including ignored
// ones, so typing does not reach other handlers.
bool CTellFriendState::OnChar(WPARAM wParam, LPARAM) {
  CTextEntry& e = m_aEntries[m_nFocus];
  const unsigned c = static_cast<unsigned>(wParam);
  bool bChanged = false;
  if (c == 8)
    bChanged = e.Backspace();
  else if (c >= 32 && c <= 126 && std::strlen(e.GetText()) < kMaxTyped)
    bChanged = e.AddChar(static_cast<char>(c));
  if (bChanged) {
    PlaySoundKey("GAME_TICK");
    DrawEntries(false);
  }
  return true;
}

bool CTellFriendState::OnKeyDown(WPARAM wParam, LPARAM) {
  const LPARAM reply = g_MsgBoxRequest.nReplyId;
  switch (wParam) {
    case VK_RETURN: PostCommand(kCmdTellSend, reply); return true;
    case VK_ESCAPE: PostCommand(kCmdCancel, reply); return true;
    case VK_TAB: SetFocus(NextTellEntry(m_nFocus, (GetKeyState(VK_SHIFT) & 0x8000) != 0)); return true;
    // V is consumed even without Ctrl; the letter itself still arrives through OnChar. Ctrl+V
    // produces a control character there, which is ignored.
    case 'V':
      if (GetKeyState(VK_CONTROL) & 0x8000) PostCommand(kCmdTellPaste, reply);
      return true;
    default: return false;
  }
}

// Buttons get the click first. The area that takes focus reaches 166 pixels sideways and 16 up and
// down from an entry's centre.
bool CTellFriendState::OnLButtonDown(WPARAM k, int x, int y) {
  if (m_Buttons.OnLButtonDown(k, x, y)) return true;
  for (int i = 0; i < kEntries; ++i) {
    const int cx = m_nBoxLeft + kEntryAt[i].x, cy = m_nBoxTop + kEntryAt[i].y;
    if (x >= cx - 166 && x <= cx + 166 && y >= cy - 16 && y <= cy + 16) {
      SetFocus(i);
      return true;
    }
  }
  return false;
}

bool CTellFriendState::OnCommand(int, int nId, LPARAM) {
  if (nId == kCmdTellPaste) {
    char text[256] = "";
    if (GetClipboardText(text, sizeof text)) {
      CTextEntry& e = m_aEntries[m_nFocus];
      // Pasting replaces the entry's text instead of adding to it. The loop relies on Backspace
      // returning false once the entry is empty.
      while (e.Backspace()) {
      }
      // Only printable characters are taken, as from the keyboard.
      int n = 0;
      for (const char* p = text; *p && n < kMaxTyped - 1; ++p)
        if (static_cast<unsigned char>(*p) >= 32 && static_cast<unsigned char>(*p) <= 126 && e.AddChar(*p)) ++n;
      PlaySoundKey("GAME_TICK");
      DrawEntries(false);
    }
    return true;
  }
  if (nId == kCmdCancel) {
    Close(nId);
    return true;
  }
  if (nId == kCmdTellSend) {
    Send();
    return true;
  }
  return false;
}

// Closes the form whether or not the data is valid; bSent or bInvalid records which it was. The
// working command is posted before Close posts kCmdTellClosed, so it is handled first.
void CTellFriendState::Send() {
  CTellFriendRecord& r = g_TellFriend;
  std::snprintf(r.szName, sizeof r.szName, "%.98s", m_aEntries[0].GetText());
  std::snprintf(r.szEmail, sizeof r.szEmail, "%.98s", m_aEntries[1].GetText());
  for (int i = 0; i < 4; ++i)
    std::snprintf(r.aszFriends[i], sizeof r.aszFriends[i], "%.98s", m_aEntries[2 + i].GetText());
  if (IsTellFriendValid(r)) {
    r.bSent = true;
    PostCommand(kCmdTellWorking, 0);
  } else {
    r.bInvalid = true;
  }
  Close(kCmdTellSend);
}

// The answer is stored before the pop, and nothing after PopState touches a member, as the form
// may be gone by then. The state below is redrawn in full to cover where the box stood. Cancelling
// posts no closing command.
void CTellFriendState::Close(int nAnswer) {
  g_MsgBoxRequest.nAnswer = nAnswer;
  CMessageBoxState::Update();
  g_GameStateMgr.PopState();
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState())) below->Draw(true);
  if (nAnswer == kCmdTellSend) PostCommand(kCmdTellClosed, 0);
}

// With bAll false only entries marked as changed are drawn, and each one's part of the screen is
// composed at once. A missing layer returns before any mark is cleared, so the change is drawn
// later. Without the image set the text still appears, just without its frame.
void CTellFriendState::DrawEntries(bool bAll) {
  CDirSurf* layer = g_apMessageBoxStatics[0];
  CKilnGame* e = g_KilnSeam.GetEngine();
  CImageSet* set = e && e->GetImageSets() ? e->GetImageSets()->Find("TELLFRIEND_EDIT") : nullptr;
  if (!layer) return;
  for (int i = 0; i < kEntries; ++i) {
    CTextEntry& t = m_aEntries[i];
    if (!bAll && !t.m_bChanged) continue;
    t.m_bChanged = false;
    const int x = m_nBoxLeft + kEntryAt[i].x, y = m_nBoxTop + kEntryAt[i].y;
    if (set) m_Draw.DrawFrameCentred(x, y, set, t.m_bActive ? 2 : 1);
    const int grey = t.m_bActive ? 0 : 96;
    m_Draw.DrawTextColoredEx(layer, t.GetDisplayText(), x - 156, y - 10, x + 156, y + 10, 11, 0, 0, "TITLE",
                             g_KilnSeam.GetText(), 255, 0, grey, grey, grey, 119, 119, 119, 0x20 | 4);
    if (!bAll) {
      const RECT rc{x - 170, y - 18, x + 170, y + 18};
      Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
    }
  }
}

bool CTellFriendState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  DrawEntries(true);
  DrawButtons();
  return true;
}

bool CTellFriendState::Update() {
  CMessageBoxState::Update();
  for (CTextEntry& t : m_aEntries) {
    // Comparing the caret before and after the update redraws an entry only when its caret turns
    // on or off, not on every pass.
    const bool bShown = t.m_bCaretShown;
    t.UpdateCaret();
    if (t.m_bCaretShown != bShown) t.m_bChanged = true;
  }
  DrawEntries(false);
  return true;
}

// ---- the working box ----

void CWorkingTellAFriendState::SetPost(CFenServerPost* pPost) { s_pPost = pPost; }

// m_nState is 1 while a request runs and 2 when the box is to close. The request starts after the
// dialog is set up; if it cannot start, the box closes on its next Update.
bool CWorkingTellAFriendState::Init(int nId, int a, int b, int c) {
  m_nState = 0;
  g_MsgBoxRequest.szHeader[0] = g_MsgBoxRequest.szBody[0] = 0;
  g_MsgBoxRequest.nButton[0] = MsgBoxButtonRow(kCmdCancel);
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_WORKING");
  m_nBoxIndex = 1;
  const bool ok = InitDialog(nId, a, b, c);
  m_nFrameTime = timeGetTime();
  StartRequest();
  m_nDefaultId = kCmdOk;
  m_nCancelId = kCmdCancel;
  return ok;
}

// Clears the last outcome first, so a failure at any later step leaves a count of 0. The reply
// buffer is a member because the answer arrives after this call has returned.
bool CWorkingTellAFriendState::StartRequest() {
  g_TellFriend.nTold = 0;
  g_TellFriend.bCancelled = false;
  m_bCheck = true;
  m_szReply[0] = 0;
  char host[256], body[1024];
  ServiceHost(host, sizeof host);
  if ((!Post().IsInitialised() && !Post().Init()) || !BuildTellCheckBody(body, sizeof body) ||
      !Post().PostText(host, kTellPath, body, 0, m_szReply, sizeof m_szReply, &m_pPost, 0, 60, 3, 5, nullptr)) {
    m_pPost = nullptr;
    SetState(2);
    return false;
  }
  SetState(1);
  return true;
}

// Cancels before releasing, then clears the pointer, so Cancel followed by Term ends the request
// only once.
void CWorkingTellAFriendState::EndPost() {
  if (!m_pPost) return;
  Post().CancelPost(m_pPost);
  Post().ReleasePost(m_pPost);
  m_pPost = nullptr;
}

// Polled from Update and returns at once while the request is running. A finished check starts the
// second request and leaves the state at 1, so polling goes on; every other ending sets state 2.
void CWorkingTellAFriendState::ProcessReply() {
  if (m_nState != 1 || !m_pPost) return;
  const int state = Post().GetPostState(m_pPost);
  if (state == FENPOST_RUNNING) return;
  // Released before anything else because the second request reuses m_pPost. The reply stays
  // readable in m_szReply.
  Post().ReleasePost(m_pPost);
  m_pPost = nullptr;
  if (m_bCheck) {
    char service[256];
    ServiceHost(service, sizeof service);
    // Name and addresses are six texts of at most 98 characters; percent-encoding can triple them
    // to 1764 bytes, which leaves room for the field names and ids.
    char body[4096];
    if (state != FENPOST_SUCCEEDED || !ReadTellHost(m_szReply, service, m_szHost, sizeof m_szHost) ||
        !BuildTellBody(g_TellFriend, body, sizeof body)) {
      SetState(2);
      return;
    }
    m_bCheck = false;
    // Emptied so that the check's answer cannot be read as the count.
    m_szReply[0] = 0;
    // The addresses go to the named host as they stand, over the post stand-in's secure line.
    if (!Post().PostText(m_szHost, kTellPath, body, FENPOST_FIXEDHOST | FENPOST_RAWBODY | FENPOST_RAWREPLY | FENPOST_NOCHECK,
                         m_szReply, sizeof m_szReply, &m_pPost, 0, 60, 1, 1, nullptr)) {
      m_pPost = nullptr;
      SetState(2);
    }
    return;
  }
  if (state == FENPOST_SUCCEEDED) g_TellFriend.nTold = ReadToldCount(m_szReply);
  SetState(2);
}

// Leaves the pop to the next Update; bCancelled tells this ending from one where nobody was told.
void CWorkingTellAFriendState::Cancel() {
  EndPost();
  SetState(2);
  g_TellFriend.bCancelled = true;
}

void CWorkingTellAFriendState::Animate() {
  if (timeGetTime() - m_nFrameTime < 150) return;
  m_nFrameTime = timeGetTime();
  // Runs through frames 1 to 5 and back: 4 gives 5, and 5 gives 5 % 5 + 1 = 1. Only the 64 by 64
  // square around the picture is composed again.
  m_nFrame = m_nFrame % 5 + 1;
  CKilnGame* e = g_KilnSeam.GetEngine();
  CImageSet* set = e && e->GetImageSets() ? e->GetImageSets()->Find("GAME_WORKING_ANIMATION") : nullptr;
  if (set && m_Draw.DrawFrameCentred(509, 391, set, m_nFrame)) {
    const RECT rc{509 - 32, 391 - 32, 509 + 32, 391 + 32};
    Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
  }
}

bool CWorkingTellAFriendState::CreateButtons() {
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  const int row = MsgBoxButtonRow(kCmdCancel);
  // A row of 0 or less means the button table has no Cancel button to show.
  if (row <= 0) return false;
  auto* p = new CMsgButton;
  p->InitByName(1, m_nBoxLeft + m_nBoxW / 2, m_nBoxTop + m_nBoxH - 57, kCmdCancel, g_KilnSeam.GetEngine(),
                kMsgBoxButtons[row].pszImageSet, 0, 640);
  if (!m_Buttons.AddElement(p, true)) delete p;
  return true;
}

bool CWorkingTellAFriendState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  DrawButtons();
  return true;
}

// State 2 is tested before anything else, so a box that has finished closes one pass later. It
// returns right after the pop because the object may no longer exist.
bool CWorkingTellAFriendState::Update() {
  if (m_nState == 2) {
    m_Draw.Present(true);
    g_GameStateMgr.PopState();
    return true;
  }
  CMessageBoxState::Update();
  if (m_nState == 1) {
    ProcessReply();
    Animate();
  }
  return true;
}

// Once the state is 2 a late Cancel is not taken, so it cannot mark a finished request as
// cancelled.
bool CWorkingTellAFriendState::OnCommand(int, int nId, LPARAM) {
  if ((nId == kCmdCancel || nId == kCmdNo) && m_nState != 2) {
    Cancel();
    return true;
  }
  return false;
}

bool CWorkingTellAFriendState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE) return false;
  PostCommand(kCmdOk, g_MsgBoxRequest.nReplyId);
  return true;
}

void CWorkingTellAFriendState::Term() {
  // Must come before the object goes away, since a running request still has m_szReply as its
  // target.
  EndPost();
  CMessageBoxState::Term();
}

void InstallTellFriendStates() {
  CGameStateMgr::SetCreator(kStateTellFriend, [] { return static_cast<CGameState*>(new CTellFriendState); });
  CGameStateMgr::SetCreator(kStateWorkingTellAFriend,
                            [] { return static_cast<CGameState*>(new CWorkingTellAFriendState); });
}
