/*
 * Shows the modal message box over a suspended screen and reports which button was pressed. A Show
 * operation fills the shared g_MsgBoxRequest and pushes the state; InitDialog then draws the
 * screen below, and DrawBox paints frame, texts and buttons onto a separate layer that is faded
 * in. A key or button arrives as a command, and OnCommand stores the answer, pops the state and
 * posts kCmdMessageBoxAnswer with the caller's reply id. Three shared surfaces carry the picture:
 * 0 is the box layer, 1 the previous box of a cross-fade and 2 the backdrop. Term fades out before
 * it releases anything and clears the request last.
 */
#include "screens/msgbox/msgbox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenlog.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/text/gametext.h"
#include "game/core/kilnseam.h"
#include "game/widgets/msgwidgets.h"
#include "game/util/soundcues.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/winstrings.h"
#include "platform/sys/wintime.h"

// One request serves all boxes. That works because BeginRequest refuses a new one while a dialog
// is up.
MsgBoxRequest g_MsgBoxRequest;

// The request stores row numbers of this table, not command ids. Row 0 stands for "no button", so
// real buttons start at row 1.
const MsgBoxButton kMsgBoxButtons[kMsgBoxButtonRows] = {
    {0, nullptr},
    {kCmdOk, "GAME_BUTTONS_OK"},
    {kCmdCancel, "GAME_BUTTONS_CANCEL"},
    {kCmdYes, "GAME_BUTTONS_YES"},
    {kCmdNo, "GAME_BUTTONS_NO"},
    {42034, "GAME_BUTTONS_NEXT"},
    {42035, "GAME_BUTTONS_BACK"},
    {42101, "GAME_BUTTONS_MOREGAMES"},
    {42102, "GAME_BUTTONS_DLGNOTHANKS"},
    {42103, "GAME_BUTTONS_DLGSUBMIT"},
    {42031, "GAME_BUTTONS_ONLINESUPPORT"},
    {42120, "GAME_BUTTONS_SEND"},
    {42121, "GAME_BUTTONS_CONTINUEGAME"},
    {42122, "GAME_BUTTONS_NEWGAME"},
};

namespace {

// The cross-fade request of KeepBackdrop: the closing box leaves the backdrop dimmed and its
// picture in the second surface.
bool g_bKeepBackdrop = false;

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}
CDisplay* Display() { return Engine() ? Engine()->GetDisplay() : nullptr; }
// Null when the engine, the display, the page or its surface is missing, so one test covers the
// whole chain.
CDirSurf* BackPage() {
  CDisplay* d = Display();
  return d && d->GetBackPage() ? d->GetBackPage()->GetSurface() : nullptr;
}
CImageSet* FindSet(const char* pszName) {
  CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr;
  return s && pszName && *pszName ? s->Find(pszName) : nullptr;
}
// A frame without a surface counts as missing, just like an index outside the set, so callers may
// use GetSurface on the result.
CImageFrame* FrameOf(CImageSet* pSet, int nIndex) {
  if (!pSet || nIndex < pSet->GetFirst() || nIndex > pSet->GetLast()) return nullptr;
  CImageFrame* f = pSet->GetFrame(nIndex);
  return f && f->GetSurface() ? f : nullptr;
}
int FrameWidth(const char* pszSet, int nIndex, int nDefault) {
  CImageFrame* f = FrameOf(FindSet(pszSet), nIndex);
  return f ? f->GetSurface()->GetWidth() : nDefault;
}

// Posted and not sent: a key handler has returned before the command arrives and pops the box.
void Post(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}

void UpperCase(char* psz) {
  // The cast to unsigned char matters for accented letters: toupper is undefined for negative
  // values other than EOF.
  for (; *psz; ++psz) *psz = static_cast<char>(std::toupper(static_cast<unsigned char>(*psz)));
}

void CopyCut(char* pszDest, size_t nSize, const char* pszSource, size_t nMax) {
  // The shortest of three limits wins: the text, the caller's maximum and the buffer less its
  // closing zero. A null source gives an empty string. nSize must be at least 1, as nSize - 1
  // would wrap round at 0.
  const size_t n = std::min({pszSource ? std::strlen(pszSource) : 0, nMax, nSize - 1});
  if (n) std::memcpy(pszDest, pszSource, n);
  pszDest[n] = 0;
}

// The parameters every Show operation shares; false while a dialog is up.
bool BeginRequest(int nReplyId, const char* pszHeader, int b1, int b2, int b3, int b4, bool bHeaderIsImage,
                  int nBodySize, bool bDim, int nBoxIndex) {
  // A suspended state means a dialog is already on top. The test comes before any write, so that
  // dialog's request stays whole.
  if (g_GameStateMgr.GetSuspendedState()) return false;
  MsgBoxRequest& r = g_MsgBoxRequest;
  r.nReplyId = nReplyId;
  r.bHeaderIsImage = bHeaderIsImage;
  r.nBodySize = nBodySize;
  r.bDim = bDim;
  r.nBoxIndex = nBoxIndex;
  CopyCut(r.szHeader, sizeof r.szHeader, pszHeader, 255);
  // With an image header szHeader holds the name of an image set, which has to keep its spelling
  // for the lookup.
  if (!bHeaderIsImage && g_bEnglish) UpperCase(r.szHeader);
  const int ids[4] = {b1, b2, b3, b4};
  // An id without a row in the table becomes 0, which reads as "no button" later on.
  for (int i = 0; i < 4; ++i) r.nButton[i] = MsgBoxButtonRow(ids[i]);
  return true;
}

// Back to the defaults of a closed box; the answer stays.
void ClearRequest() {
  // The answer is carried over the reset so that it can still be read after the box has gone.
  const int nAnswer = g_MsgBoxRequest.nAnswer;
  g_MsgBoxRequest = MsgBoxRequest{};
  g_MsgBoxRequest.nHeaderSize = 20;
  g_MsgBoxRequest.nAnswer = nAnswer;
}

void PushBox() {
  if (g_GameStateMgr.PushState(kStateMessageBox, 0, 0, 0)) return;
  // A box that could not open leaves nothing behind for the next one.
  DebugTrace("Unable to open the message box\n");
  ClearRequest();
}

// Splits at '|' into at most nMax pieces (each cut to its buffer).
int SplitBody(const char* pszBody, char (*pPieces)[1024], int nMax) {
  int n = 0;
  const char* p = pszBody;
  // "A|B" gives two pieces and an empty body gives one empty piece. Text after the last allowed
  // piece is dropped, not joined to it: five parts with nMax 4 lose the fifth.
  while (n < nMax) {
    const char* bar = std::strchr(p, '|');
    const size_t len = bar ? static_cast<size_t>(bar - p) : std::strlen(p);
    CopyCut(pPieces[n++], 1024, p, len);
    if (!bar) break;
    p = bar + 1;
  }
  return n;
}

}  // namespace

// 0 means both "no button" and "unknown command", so callers can use it as a plain test for a
// message box button.
int MsgBoxButtonRow(int nCommand) {
  if (nCommand == 0) return 0;
  for (int i = 1; i < kMsgBoxButtonRows; ++i)
    if (kMsgBoxButtons[i].nCommand == nCommand) return i;
  return 0;
}

// ---- Show operations ----

void CMessageBoxState::ShowMessageBox(int nReplyId, const char* pszHeader, const char* pszBodyKey, int b1,
                                      int b2, int b3, int b4, bool bHeaderIsImage, int nBodySize, bool bDim,
                                      int nBoxIndex) {
  if (!BeginRequest(nReplyId, pszHeader, b1, b2, b3, b4, bHeaderIsImage, nBodySize, bDim, nBoxIndex)) return;
  // Emptied first, since a null key skips GetText and would leave the text of an earlier request.
  g_MsgBoxRequest.szBody[0] = 0;
  if (pszBodyKey) GetText(pszBodyKey, g_MsgBoxRequest.szBody, 1024, "");
  PushBox();
}

void CMessageBoxState::ShowMessageBoxText(int nReplyId, const char* pszHeader, const char* pszBody, int b1,
                                          int b2, int b3, int b4, bool bHeaderIsImage, int nBodySize,
                                          bool bDim, int nBoxIndex) {
  if (!BeginRequest(nReplyId, pszHeader, b1, b2, b3, b4, bHeaderIsImage, nBodySize, bDim, nBoxIndex)) return;
  // Ready text may run to 3023 characters; a longer body is cut, not refused.
  CopyCut(g_MsgBoxRequest.szBody, sizeof g_MsgBoxRequest.szBody, pszBody, 3023);
  PushBox();
}

void CMessageBoxState::ShowMessageBoxRes(int nReplyId, const char* pszHeader, UINT uStringId, int b1, int b2,
                                         int b3, int b4, bool bHeaderIsImage, int nBodySize, bool bDim,
                                         int nBoxIndex) {
  if (!BeginRequest(nReplyId, pszHeader, b1, b2, b3, b4, bHeaderIsImage, nBodySize, bDim, nBoxIndex)) return;
  g_MsgBoxRequest.szBody[0] = 0;
  // A null module means the program's own string table. A missing string returns 0 and leaves the
  // box with an empty body.
  if (LoadStringA(nullptr, uStringId, g_MsgBoxRequest.szBody, 1023) <= 0) g_MsgBoxRequest.szBody[0] = 0;
  PushBox();
}

void CMessageBoxState::KeepBackdrop() {
  // To be called while the old box is still up: its layer is copied to surface 1, its fade-out is
  // then skipped, and the next box fades in while the copy fades out. Without both surfaces
  // nothing is kept, and the boxes fade in the normal way.
  if (g_apMessageBoxStatics[0] && g_apMessageBoxStatics[1]) {
    g_apMessageBoxStatics[1]->BltAll(g_apMessageBoxStatics[0]);
    g_bKeepBackdrop = true;
  }
}

// ---- the state ----

CMessageBoxState::~CMessageBoxState() {
  // The global points into this object. It is cleared only if it is still ours, as another dialog
  // may have put its own there.
  if (g_pMessageBoxDraw == &m_Draw) g_pMessageBoxDraw = nullptr;
}

bool CMessageBoxState::Init(int nId, int a, int b, int c) {
  std::snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_MESSAGEBOXES");
  m_nBoxIndex = g_MsgBoxRequest.nBoxIndex;
  // The frame is loaded before InitDialog, because LayoutBox takes the size of the box from it and
  // gives up when it is missing.
  if (CResourceSets* s = Engine() ? Engine()->GetImageSets() : nullptr) {
    if (s->Find(m_szBoxSet))
      s->LoadFrameOnDemand(m_szBoxSet, m_nBoxIndex, &g_RezMgr, "GAME_IMAGES_MESSAGEBOXES");
  }
  // Enter and Esc both mean OK until CreateButtons finds a button that says otherwise.
  m_nDefaultId = m_nCancelId = kCmdOk;
  CFenState* below = g_GameStateMgr.GetSuspendedState();
  // Over the play screen the box sits 30 pixels higher, unless the caller chose an offset of its
  // own.
  if (below && g_MsgBoxRequest.nOffsetY == 0 && below->GetId() == kStatePlay) g_MsgBoxRequest.nOffsetY = -30;
  return InitDialog(nId, a, b, c);
}

bool CMessageBoxState::InitDialog(int nId, int a, int b, int c) {
  // TermDialog writes this value back to the game clock.
  m_nOpenClock = static_cast<int>(g_dwGameClock);
  g_pMessageBoxDraw = &m_Draw;
  CDisplay* d = Display();
  if (!d || !BackPage()) return false;
  m_nPageW = BackPage()->GetWidth();
  m_nPageH = BackPage()->GetHeight();
  if (!CGameState::Init(nId, a, b, c)) return false;
  // The suspended screen is drawn again in full, then its objects and sprites, so the backdrop is
  // complete before the box is attached.
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState())) below->Draw(true);
  // The backdrop is the screen below as the player saw it, sprites included.
  d->RestoreWorkPage();
  Engine()->DrawObjects();
  Engine()->DrawSprites();
  if (!m_Draw.Attach(d, true, true, true)) return false;
  m_Draw.SetTarget(g_apMessageBoxStatics[0]);
  // The layer starts fully transparent, so only what the box draws covers the backdrop.
  g_apMessageBoxStatics[0]->Fill(GetKilnTransparentColor());
  // This also runs the fade-in, through DrawButtons, so the call returns when the box is fully
  // visible and the popup sound follows it.
  DrawBox(false);
  if (nId != kStateGameplay && nId != kStateMode) PlaySoundKey("GAME_DIALOGPOPUP");
  // ShowCursor changes a counter, and the cursor shows from 0 upwards. At -3 it takes three calls,
  // returning -2, -1 and 0. The limit of 64 keeps the loop from running on.
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
  return true;
}

bool CMessageBoxState::LayoutBox() {
  if (!Display() || !BackPage()) return false;
  CImageFrame* f = FrameOf(FindSet(m_szBoxSet), m_nBoxIndex);
  if (!f) return false;
  CDirSurf* s = f->GetSurface();
  m_nPageW = BackPage()->GetWidth();
  m_nPageH = BackPage()->GetHeight();
  m_nBoxW = s->GetWidth();
  m_nBoxH = s->GetHeight();
  m_nCenterX = m_nPageW / 2;
  m_nCenterY = m_nPageH / 2;
  m_nHalfW = m_nBoxW / 2;
  m_nHalfH = m_nBoxH / 2;
  // The box is centred on the page and then moved by the request's offset. On an 800 x 600 page a
  // 400 x 300 box with offsets 0 and -30 gets left 200 and top 300 - 30 - 150 = 120.
  m_nBoxLeft = m_nPageW / 2 + g_MsgBoxRequest.nOffsetX - m_nBoxW / 2;
  m_nBoxTop = m_nPageH / 2 + g_MsgBoxRequest.nOffsetY - m_nBoxH / 2;
  m_Draw.Blit(m_nBoxLeft, m_nBoxTop, s, false);
  // Right and bottom lie one past the last pixel, unlike the widget rectangles that LayerRect
  // joins to it.
  m_rcHot = RECT{m_nBoxLeft, m_nBoxTop, m_nBoxLeft + m_nBoxW, m_nBoxTop + m_nBoxH};
  return true;
}

bool CMessageBoxState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  g_DialogBackdrop.bRedrawn = true;
  m_bDrawn = true;
  const MsgBoxRequest& r = g_MsgBoxRequest;
  CDirSurf* pLayer = g_apMessageBoxStatics[0];
  CFenText* pText = g_KilnSeam.GetText();
  const int l = m_nBoxLeft, t = m_nBoxTop, w = m_nBoxW, h = m_nBoxH;
  bool bHeaderDone = false;
  // An image header is looked for in three steps: the named set, the default header set, and at
  // last the game title as text. The frame number in a header set is the box index, so each kind
  // of box can have its own header picture.
  if (r.bHeaderIsImage) {
    CImageSet* pSet = FindSet(r.szHeader);
    if (!FrameOf(pSet, m_nBoxIndex)) pSet = FindSet("GAME_MESSAGEBOXHEADERS_DEFAULT");
    if (FrameOf(pSet, m_nBoxIndex)) {
      bHeaderDone = m_Draw.DrawFrameCentred(m_nCenterX - 3, t + 50, pSet, m_nBoxIndex);
    }
  }
  if (!bHeaderDone) {
    char szTitle[256];
    const char* pszHeader = r.szHeader;
    // With the header size of 20 that ClearRequest sets, a text header is drawn at 36; the title
    // that stands in for a missing picture gets 30.
    int nSize = r.nHeaderSize + 16;
    int er = 0, eg = 0, eb = 0;
    if (r.bHeaderIsImage) {
      GetText("GAME_TITLE", szTitle, sizeof szTitle, "Gablestone: The Lantern Years");
      if (g_bEnglish) UpperCase(szTitle);
      pszHeader = szTitle;
      nSize = r.nHeaderSize + 10;
      er = 242, eg = 101, eb = 34;
    }
    m_Draw.DrawTextColoredEx(pLayer, pszHeader, l + 50, t + 39, l + w - 50, t + 90, nSize, 0, 0, "Title",
                             pText, 255, 128, 78, 46, 1, er, eg, eb, 17);
  }
  // Box 2 sets its text in columns, split at '|'. Each column is 495 wide and starts 500 after the
  // one before: the first runs from l + 150 to l + 645, the second from l + 650 to l + 1145.
  if (m_nBoxIndex == 2) {
    char pieces[4][1024];
    const int n = SplitBody(r.szBody, pieces, 4);
    for (int k = 0; k < n; ++k) {
      m_Draw.DrawTextColoredEx(pLayer, pieces[k], l + 150 + 500 * k, t + 60 + r.nBodyOffsetY,
                               l + 645 + 500 * k, t + h - 40 + r.nBodyOffsetY, r.nBodySize + 5, 0, 0,
                               "Primary", pText, 255, 200, 48, 26, 10, 0, 0, 0, 1);
    }
  } else {
    m_Draw.DrawTextColoredEx(pLayer, r.szBody, l + 90, t + 60 + r.nBodyOffsetY, l + w - 90,
                             t + h - 40 + r.nBodyOffsetY, r.nBodySize + 7, 0, 0, "Primary", pText, 255, 200,
                             48, 26, 10, 0, 0, 0, 17);
  }
  DrawButtons();
  return true;
}

// The buttons go onto the box layer before it fades in, so they come and go with the box.
void CMessageBoxState::DrawButtons() {
  // Buttons are made here and not earlier, because their places come from the box that LayoutBox
  // has just measured. The flag is cleared because the fade composes and presents the page itself.
  CreateButtons();
  m_Buttons.Draw(true);
  g_DialogBackdrop.bRedrawn = false;
  FadeBackdrop(true);
}

void CMessageBoxState::ButtonCentres(int nCount, int nLeft, int nWidth, int w1, int w3, int* pX) {
  // With a box at 100, 400 wide, and buttons of 108, two buttons get 241 and 359, a gap of 10
  // between them. Three get 184, 300 and 416, the outer edges 30 inside the box. Four get 116,
  // 238, 362 and 484, where the widths play no part. pX needs a place for each button, and any
  // other count sets just the centre.
  const int cx = nLeft + nWidth / 2;
  pX[0] = cx;
  if (nCount == 2) {
    pX[0] = cx - (w1 + 10) / 2;
    pX[1] = pX[0] + w1 + 10;
  } else if (nCount == 3) {
    pX[0] = nLeft + w1 / 2 + 30;
    pX[1] = cx;
    pX[2] = nLeft + nWidth - w3 / 2 - 30;
  } else if (nCount == 4) {
    pX[0] = nLeft + 16;
    pX[3] = nLeft + nWidth - 16;
    const int step = (pX[3] - pX[0]) / 3;
    pX[1] = pX[0] + step;
    pX[2] = pX[3] - step;
  }
}

bool CMessageBoxState::CreateButtons() {
  const int* rows = g_MsgBoxRequest.nButton;
  // Without a first button the widget list is left as it is.
  if (rows[0] <= 0 || rows[0] >= kMsgBoxButtonRows) return true;
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  g_DialogBackdrop.bRedrawn = false;
  // Counting stops at the first empty place: rows 3, 0, 4, 0 give one button, and the 4 is not
  // looked at.
  int n = 1;
  while (n < 4 && rows[n] > 0 && rows[n] < kMsgBoxButtonRows) ++n;
  const int y = m_nBoxTop + m_nBoxH - 55;
  // Only the outer buttons' widths matter for the layout; 108 stands in when a picture is missing.
  const int w1 = FrameWidth(kMsgBoxButtons[rows[0]].pszImageSet, 1, 108);
  const int w3 = FrameWidth(kMsgBoxButtons[rows[n - 1]].pszImageSet, 1, 108);
  int xs[4] = {};
  ButtonCentres(n, m_nBoxLeft, m_nBoxW, w1, w3, xs);
  for (int i = 0; i < n; ++i) {
    const MsgBoxButton& b = kMsgBoxButtons[rows[i]];
    auto* p = new CMsgButton;
    p->InitByName(1, xs[i], y, b.nCommand, Engine(), b.pszImageSet, 0, 640);
    // The list takes the button over when it accepts it; a refused one is still ours and is
    // deleted here.
    if (!m_Buttons.AddElement(p, true)) delete p;
    // Enter follows OK or Yes and Esc follows Cancel or No; if two buttons of a kind are present,
    // the later one wins.
    if (b.nCommand == kCmdOk || b.nCommand == kCmdYes) m_nDefaultId = b.nCommand;
    if (b.nCommand == kCmdCancel || b.nCommand == kCmdNo) m_nCancelId = b.nCommand;
  }
  return true;
}

bool CMessageBoxState::Draw(bool) {
  CDisplay* d = Display();
  if (!d || !BackPage() || !m_Draw.IsAttached()) return false;
  // The whole picture is built again from the bottom up: the screen below, its objects and
  // sprites, then a fresh copy as backdrop and an emptied box layer. DrawBox ends in the fade, so
  // the box also fades in again here.
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState())) below->Draw(true);
  d->RestoreWorkPage();
  Engine()->DrawObjects();
  Engine()->DrawSprites();
  if (CreateMessageBoxStatics(d) && d->GetWorkPage() && d->GetWorkPage()->GetSurface()) {
    g_apMessageBoxStatics[2]->BltAll(d->GetWorkPage()->GetSurface());
    g_apMessageBoxStatics[0]->Fill(GetKilnTransparentColor());
  }
  m_Draw.SetTarget(g_apMessageBoxStatics[0]);
  g_DialogBackdrop.bRedrawn = true;
  return DrawBox(true);
}

// The back page gets the backdrop (dimmed over black), then the previous box of a cross-fade and
// this box, each at its transparency (0 opaque, 255 invisible).
void CMessageBoxState::Compose(int nBoxT, int nDimT, int nPrevT, const RECT* pRect) {
  CDirSurf* pBack = BackPage();
  CDirSurf** s = g_apMessageBoxStatics;
  // Surface 1 is not required, as it matters only in a cross-fade.
  if (!pBack || !s[0] || !s[2]) return;
  RECT rc{0, 0, pBack->GetWidth(), pBack->GetHeight()};
  // A partial rectangle is cut to the page, and one that lies wholly outside ends the call before
  // anything is drawn.
  if (pRect) {
    rc = RECT{std::max<LONG>(pRect->left, 0), std::max<LONG>(pRect->top, 0),
              std::min<LONG>(pRect->right, rc.right), std::min<LONG>(pRect->bottom, rc.bottom)};
    if (rc.right <= rc.left || rc.bottom <= rc.top) return;
  }
  if (g_MsgBoxRequest.bDim) {
    // The black fill shows through the half-transparent backdrop and makes the dimming. Without
    // it, repeated calls would blend over the last picture and not over black. With dimming off
    // the backdrop is copied as it is and nDimT has no effect.
    pBack->FillRect(&rc, 0);
    pBack->BltAlpha(&rc, s[2], &rc, nDimT, nullptr);
  } else {
    pBack->Blt(&rc, s[2], &rc, DDBLT_WAIT, nullptr);
  }
  if (nPrevT < 255 && s[1]) pBack->BltAlpha(&rc, s[1], &rc, nPrevT, nullptr);
  const RECT rcLayer = LayerRect();
  // Blending is limited to the part of the layer that can hold something, which is far cheaper
  // than a blend over the whole page.
  RECT rcBox{std::max(rc.left, rcLayer.left), std::max(rc.top, rcLayer.top),
             std::min(rc.right, rcLayer.right), std::min(rc.bottom, rcLayer.bottom)};
  if (rcBox.right > rcBox.left && rcBox.bottom > rcBox.top)
    pBack->BltAlpha(&rcBox, s[0], &rcBox, nBoxT, nullptr);
  m_Draw.Present(true);
}

// The box layer holds nothing outside the frame and the widgets (which may reach past its edges).
RECT CMessageBoxState::LayerRect() {
  RECT rc = m_rcHot;
  for (CFenGuiElement* p = m_Buttons.First(); p; p = m_Buttons.Next()) {
    const RECT& r = p->GetRect();  // inclusive
    // The 1 turns an inclusive edge into an exclusive one: a widget whose last column is 99 ends
    // at 100.
    rc = RECT{std::min(rc.left, r.left), std::min(rc.top, r.top), std::max<LONG>(rc.right, r.right + 1),
              std::max<LONG>(rc.bottom, r.bottom + 1)};
  }
  return rc;
}

void CMessageBoxState::FadeBackdrop(bool bIn) {
  if (!BackPage() || !m_Draw.IsAttached()) return;
  // A cross-fade happens only on the way in, when the box before it asked for its backdrop to be
  // kept.
  const bool bCross = bIn && g_bKeepBackdrop;
  if (!bIn && g_bKeepBackdrop) return;  // the next box takes over the dimmed backdrop
  const int nDim = g_MsgBoxRequest.bDim ? kDimLevel : 0;
  const DWORD t0 = timeGetTime();
  int nLast = -1;
  // The fade follows the clock and not a count of steps, so a slow machine shows fewer steps in
  // the same time. The loop holds the thread, and no messages are handled until it ends.
  for (;;) {
    const DWORD dt = timeGetTime() - t0;
    // The time is cut to kFadeMs before the multiplication, so v ends at exactly 255 however late
    // the last pass comes.
    const int v = static_cast<int>(std::min<DWORD>(dt, kFadeMs) * 255 / kFadeMs);  // 0..255 through the fade
    if (v != nLast) {
      nLast = v;
      // At v = 102, two fifths of the way, a box coming in has transparency 153 and one going out
      // has 102. The dimming moves with it between 0 and nDim, but stays at nDim in a cross-fade,
      // where the old box takes v as its transparency.
      const int nBoxT = bIn ? 255 - v : v;
      const int nDimT = bCross ? nDim : (bIn ? v * nDim / 255 : nDim - v * nDim / 255);
      Compose(nBoxT, nDimT, bCross ? v : 255);
    }
    // Tested after Compose, so the final picture, fully in or fully out, has been shown before the
    // loop ends.
    if (dt >= static_cast<DWORD>(kFadeMs)) break;
    Sleep(5);
  }
  // Used up here, so the box after this one fades normally unless it is asked for again.
  if (bCross) g_bKeepBackdrop = false;
}

bool CMessageBoxState::Update() {
  m_Buttons.Update();
  // Faces that changed were drawn on the box layer: the box is put together again over them.
  if (m_Buttons.Draw(false) > 0 && m_nPageW) {
    // Only the area of the box is composed again, with the box opaque and the dimming at its full
    // level, as the fade left it.
    const RECT rc = LayerRect();
    Compose(0, g_MsgBoxRequest.bDim ? kDimLevel : 0, 255, &rc);
  } else {
    // A box at rest shows nothing new: copying the whole page every frame only costs a core.
    m_Draw.Present(g_DialogBackdrop.bRedrawn);
  }
  g_DialogBackdrop.bRedrawn = false;
  return true;
}

bool CMessageBoxState::OnPaint() {
  m_Draw.Present(true);
  return true;
}

// Looks at the rows of the request and not at the widgets, so it tells what the caller asked for.
bool CMessageBoxState::HasButton(int nCommand) const {
  for (int row : g_MsgBoxRequest.nButton)
    if (row > 0 && row < kMsgBoxButtonRows && kMsgBoxButtons[row].nCommand == nCommand) return true;
  return false;
}

bool CMessageBoxState::OnKeyDown(WPARAM wParam, LPARAM) {
  const LPARAM reply = g_MsgBoxRequest.nReplyId;
  switch (wParam) {
    case VK_RETURN:
    case VK_SPACE:
      Post(m_nDefaultId, reply);
      return true;
    case VK_ESCAPE:
      Post(m_nCancelId, reply);
      return true;
    case 'Y':
      // Y and N work only when the box has that button, and go through the default and cancel ids
      // that CreateButtons set. They are swallowed in other boxes too, so the letter goes no
      // further.
      if (HasButton(kCmdYes)) Post(m_nDefaultId, reply);
      return true;
    case 'N':
      if (HasButton(kCmdNo)) Post(m_nCancelId, reply);
      return true;
    default:
      return false;
  }
}

bool CMessageBoxState::OnMouseMove(WPARAM k, int x, int y) { return m_Buttons.OnMouseMove(k, x, y); }
bool CMessageBoxState::OnLButtonDown(WPARAM k, int x, int y) { return m_Buttons.OnLButtonDown(k, x, y); }
bool CMessageBoxState::OnLButtonUp(WPARAM k, int x, int y) { return m_Buttons.OnButtonUp(k, x, y); }

bool CMessageBoxState::OnCommand(int, int nId, LPARAM) {
  // Every id of the button table is taken, whether or not this box shows it; other commands are
  // left to others.
  if (MsgBoxButtonRow(nId) == 0) return false;
  g_MsgBoxRequest.nAnswer = nId;
  g_nLastMessageBoxAnswer = nId;
  // Copied before PopState, because Term clears the request. After the pop only this copy and
  // globals are used, and no member of the box.
  const int nReply = g_MsgBoxRequest.nReplyId;
  // A last pass puts a changed button face on screen before the fade-out starts.
  Update();
  // Term fades the box out and clears the request; the screen below then draws itself again.
  g_GameStateMgr.PopState();
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState())) below->Draw(true);
  Post(kCmdMessageBoxAnswer, nReply);
  return true;
}

void CMessageBoxState::Term() { TermDialog(); }

void CMessageBoxState::TermDialog() {
  // The fade goes first, as it still needs the drawing surfaces, the widgets and the request's
  // bDim.
  FadeBackdrop(false);
  // The page width is 0 when InitDialog gave up before it measured the page. CGameState::Init has
  // not run then, so only the lower base is closed.
  if (m_nPageW)
    CGameState::Term();
  else
    CFenState::Term();
  m_Buttons.Clear();
  m_Draw.Term();
  if (g_pMessageBoxDraw == &m_Draw) g_pMessageBoxDraw = nullptr;
  Reset();
  // The time the box was open never counts in the game below.
  g_dwGameClock = static_cast<DWORD>(m_nOpenClock);
  // Comes last, because the fade above reads the request.
  ClearRequest();
}

// ---- boxes of text keys ----

namespace {

void Text(const char* pszKey, char* pszBuffer, int nSize) {
  // A null key leaves an empty string, so callers can leave out the header or the body.
  pszBuffer[0] = 0;
  if (pszKey) GetText(pszKey, pszBuffer, nSize, "");
}

}  // namespace

// The plain OK box, with the default header picture. Its buffer is larger than the 3023 characters
// a request takes, so the cut happens there.
void ShowGameMessageBoxKey(const char* pszTextKey, bool bDim, int nReplyId) {
  char body[4096];
  Text(pszTextKey, body, sizeof body);
  CMessageBoxState::ShowMessageBoxText(nReplyId, "GAME_MESSAGEBOXHEADERS_DEFAULT", body, kCmdOk, 0, 0, 0,
                                       true, 16, bDim, 1);
}

// The header here is text looked up from a key, so the image flag is false and BeginRequest may
// put it in capitals.
void ShowGameMessageBoxKeys(const char* pszHeaderKey, const char* pszTextKey, bool bDim, int nReplyId) {
  char header[256], body[2048];
  Text(pszHeaderKey, header, sizeof header);
  Text(pszTextKey, body, sizeof body);
  CMessageBoxState::ShowMessageBoxText(nReplyId, header, body, kCmdOk, 0, 0, 0, false, 16, bDim, 1);
}

void ShowGameMessageBoxImage(const char* pszHeaderSet, const char* pszTextKey, bool bDim, int nReplyId) {
  char body[2048];
  Text(pszTextKey, body, sizeof body);
  CMessageBoxState::ShowMessageBoxText(nReplyId, pszHeaderSet, body, kCmdOk, 0, 0, 0, true, 16, bDim, 1);
}

// The body is ready text and not a key, which suits sentences put together at run time. The reply
// id comes back with the answer message and tells the caller which question was answered.
void ShowGameYesNoBoxText(const char* pszHeaderSet, const char* pszBody, bool bDim, int nReplyId) {
  CMessageBoxState::ShowMessageBoxText(nReplyId, pszHeaderSet, pszBody, kCmdYes, kCmdNo, 0, 0, true, 16, bDim,
                                       1);
}

void ShowGameYesNoBoxKeys(const char* pszHeaderKey, const char* pszTextKey, bool bDim, int nReplyId) {
  char header[256], body[2048];
  Text(pszHeaderKey, header, sizeof header);
  Text(pszTextKey, body, sizeof body);
  CMessageBoxState::ShowMessageBoxText(nReplyId, header, body, kCmdYes, kCmdNo, 0, 0, false, 16, bDim, 1);
}

void ShowGameYesNoBox(const char* pszHeaderSet, const char* pszTextKey, bool bDim, int nReplyId) {
  char body[2048];
  Text(pszTextKey, body, sizeof body);
  CMessageBoxState::ShowMessageBoxText(nReplyId, pszHeaderSet, body, kCmdYes, kCmdNo, 0, 0, true, 16, bDim,
                                       1);
}

void InstallMessageBoxState() {
  // Has to run before the first Show operation, which pushes this state by its number.
  CGameStateMgr::SetCreator(kStateMessageBox, [] { return static_cast<CGameState*>(new CMessageBoxState); });
}
