/*
 * Runs a dialog that asks for an e-mail address, keeps a valid one in g_szEmail and later sends it
 * to the server. The keys Enter and Escape post the same commands as the two buttons, so OnCommand
 * decides alone whether to close or to ask again. Typing and blinking change the field first, then
 * ShowAddress repaints that strip. Closing posts kCmdEmailAnswer with the pressed id, the kind of
 * answer PostEmailAddress expects.
 */
#include "screens/scores/emailcapture.h"

#include <cctype>
#include <cstdio>
#include <cstring>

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
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"

namespace {

constexpr int kBoxEmail = 7;
constexpr int kBlinkMs = 250;

// Posted rather than sent, so the command is handled after the calling method has returned and the
// state isn't popped under its own key handler. Without a main window the command is dropped.
void PostCommand(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}

}  // namespace

// The mark is a real character counted in m_nLength, so the early return keeps a second "_" out of
// the text. With "ab" typed, showing gives "ab_" and length 3; hiding gives "ab" and 2.
void CEmailField::ShowMark(bool bShown) {
  if (bShown == m_bMark) return;
  if (bShown) {
    m_szText[m_nLength++] = '_';
  } else {
    --m_nLength;
  }
  m_szText[m_nLength] = 0;
  m_bMark = bShown;
}

bool CEmailField::OnChar(unsigned c) {
  // An empty field with its mark has m_nLength 1; testing that instead would let backspace take
  // the length below zero.
  const size_t typed = m_nLength - (m_bMark ? 1 : 0);
  if (c == 8) {
    if (typed == 0) return false;
    // The mark comes off before the edit and goes back after it, so the edit meets the last typed
    // character: "ab_" becomes "ab", then "a", then "a_".
    const bool bMark = m_bMark;
    ShowMark(false);
    m_szText[--m_nLength] = 0;
    ShowMark(bMark);
    return true;
  }
  if (c < 32 || c > 126 || m_nLength >= kMaxLength) return false;
  const bool bMark = m_bMark;
  ShowMark(false);
  m_szText[m_nLength++] = static_cast<char>(c);
  m_szText[m_nLength] = 0;
  ShowMark(bMark);
  return true;
}

// A small buffer gets a shortened address that still ends in zero: with nSize 4, "abcdef" comes
// out as "abc".
void CEmailField::GetAddress(char* pszOut, size_t nSize) const {
  if (!pszOut || !nSize) return;
  const size_t n = std::min(m_nLength - (m_bMark ? 1 : 0), nSize - 1);
  std::memcpy(pszOut, m_szText, n);
  pszOut[n] = 0;
}

// Does nothing while the manager already holds a suspended state. bDim is stored before the push
// because ShowAddress reads it from the request.
void CEmailCaptureState::Show(bool bDim) {
  if (g_GameStateMgr.GetSuspendedState()) return;
  g_MsgBoxRequest.bDim = bDim;
  g_GameStateMgr.PushState(kStateEmailCapture, 0, 0, 0);
}

bool CEmailCaptureState::Init(int nId, int a, int b, int c) {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_MESSAGEBOXES");
  m_nBoxIndex = kBoxEmail;
  CKilnGame* e = g_KilnSeam.GetEngine();
  CResourceSets* s = e && e->IsValid() ? e->GetImageSets() : nullptr;
  if (s && s->Find(m_szBoxSet)) s->LoadFrameOnDemand(m_szBoxSet, m_nBoxIndex, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  // The request is global, so buttons, header and body are all set before InitDialog, leaving
  // nothing there from an earlier box.
  g_MsgBoxRequest.nButton[0] = MsgBoxButtonRow(kCmdEmailSubmit);
  g_MsgBoxRequest.nButton[1] = MsgBoxButtonRow(kCmdEmailNoThanks);
  g_MsgBoxRequest.nButton[2] = g_MsgBoxRequest.nButton[3] = 0;
  g_MsgBoxRequest.szHeader[0] = g_MsgBoxRequest.szBody[0] = 0;
  m_Field.Clear();
  m_Field.ShowMark(true);
  m_nBlinkTime = static_cast<int>(g_dwGameClock);
  const bool ok = InitDialog(nId, a, b, c);
  m_nDefaultId = kCmdEmailSubmit;
  m_nCancelId = kCmdEmailNoThanks;
  return ok;
}

bool CEmailCaptureState::DrawAddress() {
  CDirSurf* layer = g_apMessageBoxStatics[0];
  if (!layer) return false;
  const int l = m_nBoxLeft, t = m_nBoxTop;
  RECT field{l + 82, t + 166, l + 456, t + 192};
  layer->FillRect(&field, 0);
  return m_Draw.DrawTextColoredEx(layer, m_Field.GetShown(), l + 84, t + 167, l + 454, t + 190, 20, 0, 0, "Primary",
                                  g_KilnSeam.GetText(), 255, 0, 255, 255, 255, 0, 0, 0, 0x20 | 4);
}

// Only the field goes over the box again, so typing never fades the dialog.
void CEmailCaptureState::ShowAddress() {
  if (!DrawAddress()) return;
  const RECT rc{m_nBoxLeft + 82, m_nBoxTop + 166, m_nBoxLeft + 457, m_nBoxTop + 193};
  Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
}

// The address is placed from the box corner, so the layout has to succeed first.
bool CEmailCaptureState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  DrawAddress();
  DrawButtons();
  return true;
}

bool CEmailCaptureState::Update() {
  CMessageBoxState::Update();
  if (static_cast<int>(g_dwGameClock) - m_nBlinkTime >= kBlinkMs) {
    m_nBlinkTime = static_cast<int>(g_dwGameClock);
    m_Field.ShowMark(!m_Field.IsMarkShown());
    ShowAddress();
  }
  return true;
}

// The character counts as handled even when the field refuses it; a refused one brings no repaint
// and no tick.
bool CEmailCaptureState::OnChar(WPARAM wParam, LPARAM) {
  if (m_Field.OnChar(static_cast<unsigned>(wParam))) {
    ShowAddress();
    PlaySoundKey("GAME_TICK");
  }
  return true;
}

bool CEmailCaptureState::OnKeyDown(WPARAM wParam, LPARAM) {
  const LPARAM reply = g_MsgBoxRequest.nReplyId;
  if (wParam == VK_RETURN) PostCommand(kCmdEmailSubmit, reply);
  else if (wParam == VK_ESCAPE) PostCommand(kCmdEmailNoThanks, reply);
  else return false;
  return true;
}

bool CEmailCaptureState::OnCommand(int, int nId, LPARAM) {
  if (nId == kCmdEmailNoThanks) {
    Close(nId);
    return true;
  }
  if (nId != kCmdEmailSubmit) return false;
  m_Field.ShowMark(false);
  char address[CEmailField::kMaxLength + 1];
  m_Field.GetAddress(address, sizeof address);
  if (IsValidEmail(address)) {
    std::snprintf(g_szEmail, sizeof g_szEmail, "%s", address);
    Close(nId);
    return true;
  }
  // An invalid address leaves the dialog open with an empty field, and g_szEmail keeps what it
  // had.
  m_Field.Clear();
  m_Field.ShowMark(true);
  ShowAddress();
  PlaySoundKey("GAME_DIALOGPOPUP");
  return true;
}

// No member is touched after PopState, since the object may be gone by then. The state below is
// redrawn at once; the answer is handled later, when the dialog has left the stack.
void CEmailCaptureState::Close(int nAnswer) {
  g_MsgBoxRequest.nAnswer = nAnswer;
  // Named with its class so that the base step runs without this class's blinking.
  CMessageBoxState::Update();
  g_GameStateMgr.PopState();
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState())) below->Draw(true);
  PostCommand(kCmdEmailAnswer, nAnswer);
}

void OpenEmailDialogOnce() {
  if (!g_Build.bDoEmailCapture) return;
  CEmailCaptureState::Show(true);
  g_bDidEmailDlg = true;
}

// The template is copied by hand, not used as a printf format: in "e=%s&n=%s" the first "%s"
// becomes the address and the second stays as text. Lack of room empties pszOut; a template
// without "%s" also returns false but leaves its copied text there.
bool BuildEmailPostBody(const char* pszTemplate, const char* pszAddress, char* pszOut, size_t nSize) {
  if (!pszTemplate || !pszAddress || !pszOut || nSize == 0) return false;
  size_t n = 0;
  bool bPlaced = false;
  pszOut[0] = 0;
  for (const char* p = pszTemplate; *p; ++p) {
    if (!bPlaced && p[0] == '%' && p[1] == 's') {
      bPlaced = true;
      ++p;
      if (!AppendFormValue(pszOut, nSize, n, pszAddress, true)) {
        pszOut[0] = 0;
        return false;
      }
      continue;
    }
    // One byte is held back for the zero, so with nSize 4 a fourth character fails.
    if (n + 1 >= nSize) {
      pszOut[0] = 0;
      return false;
    }
    pszOut[n++] = *p;
    pszOut[n] = 0;
  }
  return bPlaced;
}

// If the body can't be built or the post doesn't start, g_bEmailPosted stays false and a later
// Submit can try again.
bool PostEmailAddress(int nAnswer, CFenServerPost* pPost) {
  if (g_bEmailPosted || nAnswer != kCmdEmailSubmit || !g_szEmail[0] || !pPost) return false;
  // An address from the dialog has at most 79 characters, or 237 bytes if each is percent-encoded,
  // which leaves 274 for the rest of the body.
  char body[512];
  if (!BuildEmailPostBody(g_Build.szEmailPostString, g_szEmail, body, sizeof body)) return false;
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  CFenServerPostEntry* post = nullptr;
  const bool bRedundant = g_Build.bRedundantEmailPost;
  const bool ok = pPost->PostText(g_Build.szEmailServer, g_Build.szEmailFile, body, bRedundant ? 0 : 15, nullptr, 0,
                                  &post, 0, bRedundant ? 180 : 60, bRedundant ? 3 : 1, bRedundant ? 60 : 1, nullptr);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  // The reply is not read: the post goes its own way and is let go when it ends.
  if (ok && post) pPost->ReleasePost(post);
  // One address is posted once; the settings keep that it was.
  if (ok) g_bEmailPosted = true;
  return ok;
}

void InstallEmailCaptureState() {
  CGameStateMgr::SetCreator(kStateEmailCapture, [] { return static_cast<CGameState*>(new CEmailCaptureState); });
}
