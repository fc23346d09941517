/*
 * Runs the two boxes for player profiles: one lists the profiles and switches between them, the
 * other takes a typed name. Both work on the shared g_UserList and on g_CurrentUser, a separate
 * working copy that is written back to its list entry before another profile takes its place. Keys
 * and double clicks are posted as the same commands the buttons send, so OnCommand decides the
 * outcome in each box. The result then goes out as a report command, or as a message box when the
 * list is full.
 */
#include "screens/users/userstates.h"

#include <cstdio>
#include <cstring>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/profile/user.h"
#include "engine/text/fentext.h"
#include "game/util/soundcues.h"
#include "platform/sys/wintime.h"
#include "platform/win/winkeys.h"

namespace {

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

CImageSet* FindSet(const char* pszName) {
  CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr;
  return s ? s->Find(pszName) : nullptr;
}

CImageFrame* FrameOf(CImageSet* pSet, int n) {
  return pSet && n >= pSet->GetFirst() && n <= pSet->GetLast() ? pSet->GetFrame(n) : nullptr;
}

// The profile being left keeps what it did in this run before another one becomes current.
void MakeCurrent(const CUser& user) {
  // The working copy finds its list entry by GUID, not by name or position. Without this
  // write-back, changes made since the profile was selected would be lost.
  if (CUser* pOld = g_UserList.FindByGuid(g_CurrentUser.m_szGuid)) {
    if (pOld != &user) pOld->Copy(g_CurrentUser);
  }
  g_CurrentUser.Copy(user);
}

// Red sits in the low byte, as in a Windows COLORREF.
DWORD Rgb(int r, int g, int b) { return static_cast<DWORD>(r | (g << 8) | (b << 16)); }

}  // namespace

bool CRowClicks::Click(int nRow, DWORD nNow) {
  ++nCount;
  // The count test keeps the first click from being measured against a start time that was never
  // set. Clicks at 1000 and 1300 make a double click; at 1000 and 1400 they do not, and 1400
  // becomes the new base. The unsigned difference stays right when the tick counter wraps.
  if (nCount > 1 && nNow - nLastTime < 350) return true;
  nLastTime = nNow;
  nLastRow = nRow;
  return false;
}

int AcceptUserName(const char* pszName) {
  if (!CUserList::IsValidName(pszName)) return kCmdCancel;
  // An existing name selects that profile instead of creating a second one. This comes before the
  // limit check, so it still works when the list is full.
  if (CUser* pUser = g_UserList.FindByName(pszName)) {
    MakeCurrent(*pUser);
    return kUserNameDone;
  }
  // A sixth profile is refused: the caller says so instead of claiming a new current user.
  if (g_UserList.GetCount() >= CUserList::kMaxUsers) return kUserListFull;
  if (CUser* pOld = g_UserList.FindByGuid(g_CurrentUser.m_szGuid)) pOld->Copy(g_CurrentUser);
  return g_UserList.Add(pszName, true) ? int{kUserNameDone} : int{kCmdCancel};
}

// ---- the list ----

bool CUserListState::Init(int nId, int a, int b, int c) {
  // Fresh click data makes the first click in a reopened box a single one.
  m_Clicks = CRowClicks();
  return OpenBox(nId, a, b, c, "USERLIST_DIALOG", 1, nullptr, 0);
}

bool CUserListState::CreateButtons() {
  ResetButtons();
  const int cx = m_nBoxLeft + m_nBoxW / 2, y = m_nBoxTop + 510;
  AddButton(kCmdUserNew, cx - 112, y, kCmdUserNew, "USERLIST_BUTTONS_NEW");
  AddButton(kCmdUserDelete, cx, y, kCmdUserDelete, "USERLIST_BUTTONS_DELETE");
  AddButton(kCmdUserAccept, cx + 112, y, kCmdUserAccept, "USERLIST_BUTTONS_ACCEPT");
  // ResetButtons above has emptied the button list, so the rows must be built again here too.
  CreateRows();
  return true;
}

// Each row has its own image set, and the name is painted into its frames. False means a set is
// missing, and CreateRows then leaves that row out.
bool CUserListState::DrawFace(int nRow, const char* pszName, bool bCurrent) {
  char szSet[40];
  // content-keys: image "USERLIST_BUTTONS_USER%i" 0..5
  std::snprintf(szSet, sizeof szSet, "USERLIST_BUTTONS_USER%i", nRow);
  CImageSet* pFace = FindSet(szSet);
  CImageSet* pClean = FindSet("USERLIST_BUTTONS_USERCLEAN");
  if (!pFace || !pClean) return false;
  struct Look {
    int nFrame;
    DWORD dwColour;
    int dx, dy;
  };
  // These are the frames that get a name. In frame 2 the text moves by 2 and 1 pixels.
  const Look looks[] = {{1, Rgb(165, 165, 165), 0, 0}, {2, Rgb(200, 200, 200), 2, 1}, {4, Rgb(200, 200, 200), 0, 0}};
  for (const Look& k : looks) {
    CImageFrame* pTarget = FrameOf(pFace, k.nFrame);
    CImageFrame* pSource = FrameOf(pClean, k.nFrame);
    // Copying the clean face first erases the name painted earlier; without it a new name would
    // lie over the old one.
    if (!pTarget || !pSource || !pTarget->CopyFrom(pSource)) continue;
    CFenText* pText = g_KilnSeam.GetText();
    if (!pText || !pTarget->GetSurface()) continue;
    const int nSize = bCurrent ? 16 * 64 + 32 : 16 * 64;
    int l = 5 + k.dx, t = 5 + k.dy, r = pTarget->GetWidth() - 5 + k.dx, b = pTarget->GetHeight() - 5 + k.dy;
    pText->DrawString(nullptr, nullptr, pTarget->GetSurface(), pszName, l, t, r, b, "Primary", nSize, nSize,
                      bCurrent ? Rgb(255, 255, 255) : k.dwColour, 255, 1, 1, 0, 160, 0, 3074, 0);
  }
  return true;
}

void CUserListState::CreateRows() {
  // Old rows are removed first, so calling this after each click does not pile up buttons with the
  // same id.
  for (int i = 0; i < 6; ++i) m_Buttons.RemoveElementById(kCmdUserRow0 + i);
  const int cx = m_nBoxLeft + m_nBoxW / 2 - 1;
  CImageFrame* pClean = FrameOf(FindSet("USERLIST_BUTTONS_USERCLEAN"), 1);
  const int h = pClean ? pClean->GetHeight() : 40;
  for (int i = 0; i < g_UserList.GetCount() && i < 6; ++i) {
    CUser* pUser = g_UserList.GetAt(i);
    if (!pUser) continue;
    const bool bCurrent = std::strcmp(pUser->m_szGuid, g_CurrentUser.m_szGuid) == 0;
    if (!DrawFace(i, pUser->m_szName, bCurrent)) continue;
    char szSet[40];
    std::snprintf(szSet, sizeof szSet, "USERLIST_BUTTONS_USER%i", i);
    // The first row has its own offset. With a height of 40 the rows lie at 277, 319 and 363 below
    // the box top, so from the second on the step is 44.
    const int y = i == 0 ? m_nBoxTop + 277 : m_nBoxTop + 279 + h + (h + 4) * (i - 1);
    AddButton(kCmdUserRow0 + i, cx, y, kCmdUserRow0 + i, szSet);
  }
}

bool CUserListState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  g_DialogBackdrop.bRedrawn = true;
  m_bDrawn = true;
  DrawButtons();
  return true;
}

bool CUserListState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_RETURN) Post(kCmdOk, g_MsgBoxRequest.nReplyId);
  else if (wParam == VK_ESCAPE) Post(kCmdCancel, g_MsgBoxRequest.nReplyId);
  else return false;
  return true;
}

bool CUserListState::OnCommand(int, int nId, LPARAM) {
  switch (nId) {
    case kCmdOk:
    case kCmdCancel:
    case kCmdUserAccept:
      // The pressed id goes to Close along with kCmdUserListReport, so several buttons can share
      // one report. New and delete differ from the rest only in the last argument.
      Close(nId, kCmdUserListReport, false);
      return true;
    case kCmdUserDelete:
    case kCmdUserNew:
      Close(nId, kCmdUserListReport, true);
      return true;
    default: break;
  }
  // Row ids follow the list order, so the difference is the list index. Ids outside the six rows
  // or past the last profile are left unhandled.
  const int nRow = nId - kCmdUserRow0;
  if (nRow < 0 || nRow >= 6 || nRow >= g_UserList.GetCount()) return false;
  // The row needs no selecting here: the click before this one has already made a profile current,
  // and the posted kCmdOk just closes the box.
  if (m_Clicks.Click(nRow, GetTickCount())) {
    Post(kCmdOk, g_MsgBoxRequest.nReplyId);
    return true;
  }
  if (CUser* pUser = g_UserList.GetAt(nRow)) MakeCurrent(*pUser);
  // The faces are painted again because the highlight moves from the old current profile to the
  // new one.
  CreateRows();
  m_Buttons.Draw(true);
  // The accept button starts blinking on the first row click only; later clicks do not restart it.
  if (m_Clicks.nCount == 1) {
    if (CFenGuiElement* e = m_Buttons.FindElement(kCmdUserAccept)) {
      e->m_dwBlinkLeft = 7000;
      e->m_nBlinkPeriod = e->m_nBlinkPhaseLeft = 333;
      e->m_dwLastBlink = GetTickCount();
    }
  }
  return true;
}

// ---- the name ----

bool CUserNameState::Init(int nId, int a, int b, int c) {
  m_Entry.Clear();
  m_Entry.Start(0, 269, 202, kMaxName, 250);
  m_Entry.m_bActive = true;
  return OpenBox(nId, a, b, c, "USERNAME_DIALOG", 1, nullptr, 0);
}

bool CUserNameState::CreateButtons() {
  ResetButtons();
  int xs[4] = {};
  CImageFrame* f = FrameOf(FindSet("GAME_BUTTONS_OK"), 1);
  // Both buttons are spaced by the width of the OK picture, or 108 when it is missing.
  const int w = f ? f->GetWidth() : 108;
  ButtonCentres(2, m_nBoxLeft, m_nBoxW, w, w, xs);
  const int y = m_nBoxTop + m_nBoxH - 55;
  AddButton(1, xs[0], y, kCmdOk, "GAME_BUTTONS_OK", 640);
  AddButton(1, xs[1], y, kCmdCancel, "GAME_BUTTONS_CANCEL", 640);
  return true;
}

void CUserNameState::DrawEntry() {
  const int x = m_Entry.m_nX + m_nBoxLeft, y = m_Entry.m_nY + m_nBoxTop + 16;
  CImageSet* pEdit = FindSet("USERNAME_EDIT");
  if (FrameOf(pEdit, m_Entry.m_bActive ? 2 : 1)) m_Draw.DrawFrameCentred(x, y, pEdit, m_Entry.m_bActive ? 2 : 1);
  const int c = m_Entry.m_bActive ? 255 : 200;
  m_Draw.DrawTextColoredEx(g_apMessageBoxStatics[0], m_Entry.GetDisplayText(), x - 186, y - 18, x + 187, y + 22, 12,
                           1, 1, "Primary", g_KilnSeam.GetText(), 255, 200, c, c, c, 119, 119, 119, 1);
  // Clearing the flag here stops Update from composing the box again each frame until the entry
  // changes once more.
  m_Entry.m_bChanged = false;
}

bool CUserNameState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  g_DialogBackdrop.bRedrawn = true;
  m_bDrawn = true;
  DrawEntry();
  DrawButtons();
  return true;
}

bool CUserNameState::Update() {
  // The caret is updated before the flag is tested, so a change it makes is drawn in the same
  // frame.
  m_Entry.UpdateCaret();
  if (m_Entry.m_bChanged && m_nPageW) {
    // The field is drawn again over a fresh copy of the box.
    LayoutBox();
    DrawEntry();
    m_Buttons.Draw(true);
    Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &m_rcHot);
  }
  return CMessageBoxState::Update();
}

bool CUserNameState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_RETURN) Post(kCmdOk, g_MsgBoxRequest.nReplyId);
  else if (wParam == VK_ESCAPE) Post(kCmdCancel, g_MsgBoxRequest.nReplyId);
  else if (wParam == VK_BACK) {
    // The tick sounds only when a character was really removed, so an empty field stays silent.
    if (m_Entry.Backspace()) PlaySoundKey("GAME_TICK");
  } else return false;
  return true;
}

bool CUserNameState::OnChar(WPARAM wParam, LPARAM) {
  // Printable ASCII only: a name stays one line of the settings file.
  if (wParam < 32 || wParam > 126 || static_cast<int>(std::strlen(m_Entry.GetText())) >= kMaxName) return true;
  if (m_Entry.AddChar(static_cast<char>(wParam))) PlaySoundKey("GAME_TICK");
  return true;
}

bool CUserNameState::OnCommand(int, int nId, LPARAM) {
  if (nId == kCmdOk) {
    // An invalid name gives kCmdCancel, so the report looks like a cancelled box apart from the
    // bad-click sound. A full list sends no report here; the message box answers with
    // kReplyUserBoxClosed.
    const int nResult = AcceptUserName(m_Entry.GetText());
    if (nResult != kUserNameDone) PlayBadClick();
    Close(kCmdOk, 0, false);
    if (nResult == kUserListFull)
      ShowGameMessageBoxKey("FIS_USER_MGR_FULL", true, kReplyUserBoxClosed);
    else
      Post(kCmdUserNameReport, nResult);
    return true;
  }
  if (nId == kCmdCancel) {
    Close(kCmdCancel, 0, false);
    Post(kCmdUserNameReport, kCmdCancel);
    return true;
  }
  return false;
}

void InstallUserScreens() {
  // Each creator makes a new object per call, so no box starts with the fields of an earlier one.
  CGameStateMgr::SetCreator(kStateUserList, [] { return static_cast<CGameState*>(new CUserListState); });
  CGameStateMgr::SetCreator(kStateUserName, [] { return static_cast<CGameState*>(new CUserNameState); });
}
