/*
 * Shows gameplay tips in three forms: a dialog box that takes over input, a hint sprite, and a
 * sign sprite whose face is painted with the text. The Show operations first test whether a tip
 * may appear, then place it using keypad-style directions, where 7 is upper left and 3 is lower
 * right. For the box, ShowPopupTip leaves its data in g_PendingTip and g_MsgBoxRequest and pushes
 * the state, whose Init reads them back, so both must be filled before the push. Access to the
 * running game goes largely through CPopupTipEnv, which can be replaced.
 */
#include "screens/popuptip/popuptip.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamestatics.h"
#include "platform/sys/wintime.h"
#include "platform/win/winmsg.h"
#include "engine/sprite/sprite.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "platform/win/winkeys.h"
#include "ui/bar/barenv.h"

CPendingTip g_PendingTip;

namespace {

CPopupTipEnv g_GameEnv;
CPopupTipEnv* g_pEnv = nullptr;

constexpr int kSignWordTip = 40;  // the sign's tip number among its behaviour words
constexpr const char* kSignSet = "GAME_POPUPS_SIGN";

// Tries the listed states in order and keeps the first match. A sign in any other state is not
// found, and GetSignTip and GetSignState then report 0.
CSprite* FindSign() {
  CSprite* found = nullptr;
  if (GetGameSpriteMgr()) {
    for (int nState : {0, 5, 18001, 18002, 18013, 19025, 19026})
      if (!found) found = FindSpriteInGroupByState(kPopupSignGroup, nState);
  }
  return found;
}

// A null source becomes an empty string, and a long one is cut to n - 1 characters plus the
// terminator.
void Copy(char* pszDest, size_t n, const char* pszSource) { snprintf(pszDest, n, "%s", pszSource ? pszSource : ""); }

}  // namespace

// Null selects the built-in game environment, so SetPopupTipEnv(nullptr) restores it. The pointer
// is only borrowed and must outlive its use.
CPopupTipEnv* GetPopupTipEnv() { return g_pEnv ? g_pEnv : &g_GameEnv; }
void SetPopupTipEnv(CPopupTipEnv* pEnv) { g_pEnv = pEnv; }

// Picks the direction that puts the box on the side of the anchor facing the middle of the screen,
// (400, 300). Heights within 100 of the middle give 4 or 6: (100, 320) gives 4. Elsewhere a column
// of 1 to 3 is chosen and 6 is added in the upper half: (700, 50) gives 3 + 6 = 9, a box to the
// left of and below the point. The result is never 5.
int PopupAutoDirection(int x, int y) {
  if (std::abs(y - 300) < 100) return x <= 400 ? 4 : 6;
  const int nColumn = std::abs(x - 400) < 100 ? 2 : (x <= 400 ? 1 : 3);
  return nColumn + (y <= 300 ? 6 : 0);
}

// Moves the anchor towards the side where the box will lie, leaving a gap to the target. Diagonals
// use 0.65 of each distance, truncated, so the gap does not grow much longer than a straight one:
// direction 1 with 10 and 10 moves by +6 and -6. Direction 5 and unknown values move nothing.
void PopupAnchorShift(int nDirection, int d, int e, int* pX, int* pY) {
  const int dd = static_cast<int>(0.65 * d), ee = static_cast<int>(0.65 * e);
  switch (nDirection) {
    case 1:
      *pX += dd, *pY -= ee;
      break;
    case 2:
      *pY -= e;
      break;
    case 3:
      *pX -= dd, *pY -= ee;
      break;
    case 4:
      *pX += d;
      break;
    case 6:
      *pX -= d;
      break;
    case 7:
      *pX += dd, *pY += ee;
      break;
    case 8:
      *pY += e;
      break;
    case 9:
      *pX -= dd, *pY += ee;
      break;
    default:
      break;
  }
}

// Gives the offset from the anchor to the box's centre, so that a corner or edge middle of the box
// touches the anchor. For direction 9 and a box of 300 by 200, column and row are both 2, giving
// -150 and +100. Direction 5 and values outside 1 to 9 centre the box on the anchor.
void PopupBoxOffset(int nDirection, int w, int h, int* pDx, int* pDy) {
  // Keypad columns: 1, 4, 7 to the right of the anchor, 3, 6, 9 to the left; rows likewise.
  const int col = nDirection >= 1 && nDirection <= 9 && nDirection != 5 ? (nDirection - 1) % 3 : 1;
  const int row = nDirection >= 1 && nDirection <= 9 && nDirection != 5 ? (nDirection - 1) / 3 : 1;
  *pDx = col == 0 ? w / 2 : (col == 2 ? -w / 2 : 0);
  *pDy = row == 0 ? -h / 2 : (row == 2 ? h / 2 : 0);
}

// Uses the same keypad split but the opposite sense to PopupBoxOffset: the hint goes to the named
// side, by its full size. Placement 7 at (400, 300) with a 100 by 60 hint gives (300, 240).
void PopupHintPlace(int nDirection, int x, int y, int w, int h, int* pX, int* pY) {
  const int col = nDirection >= 1 && nDirection <= 9 && nDirection != 5 ? (nDirection - 1) % 3 : 1;
  const int row = nDirection >= 1 && nDirection <= 9 && nDirection != 5 ? (nDirection - 1) / 3 : 1;
  *pX = x + (col == 0 ? -w : (col == 2 ? w : 0));
  *pY = y + (row == 0 ? h : (row == 2 ? -h : 0));
}

// The unsigned difference stays right when the tick counter wraps: opened at 0xFFFFFF00 and
// clicked at 0x00000500 is 1536 ms, which closes. The first 1499 ms are ignored, so a click made
// during play does not dismiss a box that has just appeared.
bool PopupClickCloses(uint32_t dwOpenedAt, uint32_t dwNow) { return dwNow - dwOpenedAt > 1499; }

// ---- the running game ----

bool CPopupTipEnv::IsDialogUp() { return g_GameStateMgr.GetSuspendedState() != nullptr; }
bool CPopupTipEnv::HasPlayState() { return GetBarEnv()->GetPlayPage() != nullptr; }
int CPopupTipEnv::GetSubState() { return g_BarPlayInput.nSubState; }
bool CPopupTipEnv::IsPrimaryButtonHeld() { return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0; }
bool CPopupTipEnv::AreTipsOff() { return g_CurrentUser.m_bDisableTips; }
void CPopupTipEnv::SetTipsOff() { g_CurrentUser.m_bDisableTips = true; }
// The range check keeps the write inside m_aAllTips; slot 0 is never marked, as tip numbers start
// at 1.
void CPopupTipEnv::MarkTipShown(int nTip) {
  if (nTip > 0 && nTip < CUser::kTips) g_CurrentUser.m_aAllTips[nTip] = 1;
}
bool CPopupTipEnv::PushDialog() { return g_GameStateMgr.PushState(kStatePopupTip, 0, 0, 0); }

bool CPopupTipEnv::GetFrameSize(const char* pszSet, int nFrame, int* pWidth, int* pHeight) {
  CImageFrame* f = GetBarEnv()->GetImage(pszSet, nFrame);
  int hx = 0, hy = 0;
  return f && GetBarEnv()->GetImageGeometry(f, pWidth, pHeight, &hx, &hy);
}

bool CPopupTipEnv::AddHint(int nTip, const char* pszLogic, int x, int y) {
  CSprite* p = GetBarEnv()->FindSprite(GetBarEnv()->AddSprite(pszLogic, kPopupHintGroup, 2120, x, y));
  return p && p->SetImageSet("GAME_POPUPS", nTip);
}

bool CPopupTipEnv::SignExists() { return SpriteGroupExists(kPopupSignGroup); }

// The sprite starts off screen at (-999, -999). Its tip number is kept in the logic's words, where
// GetSignTip finds it when the face has to be painted again.
bool CPopupTipEnv::AddSign(int nTip) {
  CSprite* p = GetBarEnv()->FindSprite(GetBarEnv()->AddSprite("PopupTipSignLogic", kPopupSignGroup, 2200, -999, -999));
  if (!p || !p->GetLogic()) return false;
  p->GetLogic()->m_anWords[kSignWordTip] = nTip;
  return true;
}

// Frame 0 is the untouched original and frame 1 the one painted on. Copying 0 over 1 first wipes
// the previous tip's text; the button pictures and the new text then go on top. A tip without text
// returns false after the wipe.
bool CPopupTipEnv::DrawSignFace(int nTip) {
  CBarEnv* env = GetBarEnv();
  CImageFrame* pClean = env->GetImage(kSignSet, 0);
  CImageFrame* pFace = env->GetImage(kSignSet, 1);
  if (!pClean || !pFace || !env->Copy(pFace, pClean)) return false;
  int w = 0, h = 0, hx = 0, hy = 0;
  env->GetImageGeometry(pFace, &w, &h, &hx, &hy);
  if (CImageFrame* ok = env->GetImage("GAME_POPUPS_BUTTONS_OK", 1)) env->Blit(pFace, ok, hx - 70, hy + 48, true);
  if (CImageFrame* no = env->GetImage("GAME_POPUPS_BUTTONS_DISABLE", 1)) env->Blit(pFace, no, hx + 70, hy + 48, true);
  char szKey[32], szText[1024];
  // content-keys: text "FIS_POPUP_TIP_%i" 1..35
  snprintf(szKey, sizeof szKey, "FIS_POPUP_TIP_%i", nTip);
  if (GetText(szKey, szText, sizeof szText, "") <= 0 || !szText[0]) return false;
  CFontStyle style;
  style.m_sFace = "Primary";
  style.m_nSize = 12 * 64;
  style.m_dwColor = 0xE0FFFF;  // (255, 255, 224) as 0x00BBGGRR
  style.m_nOpacity = 255;
  style.m_nEffectX = style.m_nEffectY = 1;
  style.m_nEffectOpacity = 128;
  return env->DrawText(pFace, szText, RECT{26, 36, 358, 115}, style, 0);
}

int CPopupTipEnv::GetSignTip() {
  CSprite* p = FindSign();
  return p && p->GetLogic() ? p->GetLogic()->m_anWords[kSignWordTip] : 0;
}
int CPopupTipEnv::GetSignState() {
  CSprite* p = FindSign();
  return p && p->GetLogic() ? p->GetLogic()->m_nState : 0;
}
void CPopupTipEnv::SetSignState(int nState) {
  if (CSprite* p = FindSign(); p && p->GetLogic()) p->GetLogic()->m_nState = nState;
}
uint32_t CPopupTipEnv::GetTicks() { return GetTickCount(); }

// ---- the Show operations ----

namespace {

// Nothing is shown while the player has switched tips off, a dialog is up or play is paused.
bool MayShow(CPopupTipEnv* e, int nTip) {
  if (nTip <= 0 || e->AreTipsOff() || e->IsDialogUp()) return false;
  // Without a play page the sub-state is not consulted, so the dialog can also appear outside
  // play.
  return !e->HasPlayState() || e->GetSubState() == 2;
}

}  // namespace

bool ShowPopupTipDialog(int nTip, int x, int y) {
  CPopupTipEnv* e = GetPopupTipEnv();
  // Waiting for the button to come up keeps the end of a press begun in the game from landing in
  // the new box.
  if (!MayShow(e, nTip) || e->IsPrimaryButtonHeld()) return false;
  // Only the how-to-play tip has box texts.
  if (nTip != 1) return false;
  // Direction 5 with no distances centres the box on x, y.
  ShowPopupTip("FIS_PT_TITLE_HOW_TO_PLAY", "FIS_PT_BODY_HOW_TO_PLAY", x, y, 5, 0, 0, true);
  e->MarkTipShown(nTip);
  return true;
}

// Does not ask AreTipsOff, so callers that must respect that setting test it first, as
// ShowPopupTipDialog does. An automatic direction is settled from the original point before the
// shift, which needs it. The keys are copied because Init reads them later from the pending
// record.
void ShowPopupTip(const char* pszTitleKey, const char* pszBodyKey, int x, int y, int nDirection, int nDistX,
                  int nDistY, bool bDim) {
  CPopupTipEnv* e = GetPopupTipEnv();
  if (e->IsDialogUp()) return;
  const int nDir = nDirection == kPopupDirectionAuto ? PopupAutoDirection(x, y) : nDirection;
  PopupAnchorShift(nDir, nDistX, nDistY, &x, &y);
  Copy(g_PendingTip.szTitleKey, sizeof g_PendingTip.szTitleKey, pszTitleKey);
  Copy(g_PendingTip.szBodyKey, sizeof g_PendingTip.szBodyKey, pszBodyKey);
  g_PendingTip.x = x;
  g_PendingTip.y = y;
  g_PendingTip.nDirection = nDir;
  g_MsgBoxRequest.nBodySize = 14;
  g_MsgBoxRequest.nHeaderSize = 24;
  g_MsgBoxRequest.bDim = bDim;
  e->PushDialog();
}

bool ShowPopupHint(int nTip, int x, int y, int nPlacement) {
  CPopupTipEnv* e = GetPopupTipEnv();
  // The hint and the sign require sub-state 2 even when there is no play page, unlike MayShow.
  if (nTip <= 0 || e->AreTipsOff() || e->IsDialogUp() || e->GetSubState() != 2) return false;
  int w = 0, h = 0;
  // Measuring first also catches a tip with no picture before any sprite has been made.
  if (!e->GetFrameSize("GAME_POPUPS", nTip, &w, &h)) return false;
  int px = x, py = y;
  // Placement 100 keeps the given point and selects the cursor logic; other values are keypad
  // directions.
  if (nPlacement != 100) PopupHintPlace(nPlacement, x, y, w, h, &px, &py);
  if (!e->AddHint(nTip, nPlacement == 100 ? "PopupCursorHintLogic" : "PopupHintLogic", px, py)) return false;
  PlaySoundKey("GAME_POPUPTIP");
  e->MarkTipShown(nTip);
  return true;
}

bool ShowPopupTipSign(int nTip) {
  CPopupTipEnv* e = GetPopupTipEnv();
  if (nTip <= 0 || e->AreTipsOff() || e->IsDialogUp() || e->GetSubState() != 2 || e->SignExists()) return false;
  // The face is painted before the sprite is added, so a tip without text never leaves a sign
  // behind. SignExists above limits the game to one sign, since they would all share the one
  // painted frame.
  if (!e->DrawSignFace(nTip) || !e->AddSign(nTip)) return false;
  e->MarkTipShown(nTip);
  return true;
}

bool DrawPopupTipSignFace(int nTip) { return GetPopupTipEnv()->DrawSignFace(nTip); }

// A tip number of 0 means there is no sign to repaint; the result is true either way.
bool RedrawPopupTipSign() {
  CPopupTipEnv* e = GetPopupTipEnv();
  if (const int nTip = e->GetSignTip()) e->DrawSignFace(nTip);
  return true;
}

bool RestorePopupTipSign() { return RedrawPopupTipSign(); }

void ClosePopupTipSign() {
  CPopupTipEnv* e = GetPopupTipEnv();
  const int s = e->GetSignState();
  // A sign already in 19025 or 19026 is left alone, so a repeated close cannot send it from 19026
  // back to 19025.
  if (e->SignExists() && s != 19025 && s != 19026) e->SetSignState(19025);
}

// ---- the tip box ----

bool CPopupTipState::Init(int nId, int a, int b, int c) {
  m_dwOpenedAt = GetPopupTipEnv()->GetTicks();
  const int nDir = g_PendingTip.nDirection;
  snprintf(m_szBoxSet, sizeof m_szBoxSet, "%s", "GAME_POPUPTIPS_DIALOGS");
  // The box set has one frame per direction, so the direction doubles as the frame number. The
  // frame is loaded on demand first, because its size is needed just below.
  m_nBoxIndex = nDir;
  if (CKilnGame* pEngine = g_KilnSeam.GetEngine(); pEngine && pEngine->GetImageSets())
    pEngine->GetImageSets()->LoadFrameOnDemand(m_szBoxSet, nDir, &g_RezMgr, "GAME_IMAGES_POPUPTIPS_DIALOGS");
  int w = 0, h = 0;
  if (!GetPopupTipEnv()->GetFrameSize(m_szBoxSet, nDir, &w, &h)) return false;
  int dx = 0, dy = 0;
  PopupBoxOffset(nDir, w, h, &dx, &dy);
  // The request's offsets count from the screen centre. With direction 9, a 300 by 200 box and the
  // anchor at (700, 50), they are -150 + 700 - 400 = 150 and 100 + 50 - 300 = -150. The box centre
  // is then (550, 150) and its top right corner meets the anchor.
  g_MsgBoxRequest.nOffsetX = dx + g_PendingTip.x - 400;
  g_MsgBoxRequest.nOffsetY = dy + g_PendingTip.y - 300;
  g_MsgBoxRequest.nBoxIndex = nDir;
  // Clears the request's default first button, since CreateButtons supplies this box's own pair.
  g_MsgBoxRequest.nButton[0] = 0;
  GetText(g_PendingTip.szTitleKey, g_MsgBoxRequest.szHeader, 250, "");
  GetText(g_PendingTip.szBodyKey, g_MsgBoxRequest.szBody, 1000, "");
  if (!InitDialog(nId, a, b, c)) return false;
  // Default and cancel both resume the game, so neither one can switch tips off.
  m_nDefaultId = m_nCancelId = kCmdPopupTipResume;
  PlaySoundKey("GAME_POPUPTIP");
  return true;
}

bool CPopupTipState::DrawBox(bool) {
  if (!LayoutBox()) return false;
  const MsgBoxRequest& r = g_MsgBoxRequest;
  CDirSurf* pLayer = g_apMessageBoxStatics[0];
  CFenText* pText = g_KilnSeam.GetText();
  const int l = GetBoxLeft(), t = GetBoxTop(), w = m_nBoxW, h = m_nBoxH;
  m_Draw.DrawTextColoredEx(pLayer, r.szHeader, l + 50, t + 35, l + w - 50, t + 70, r.nHeaderSize, 2, 2, "Cartoon",
                           pText, 255, 128, 255, 255, 255, 0, 0, 0, 17);
  m_Draw.DrawTextColoredEx(pLayer, r.szBody, l + 44, t + 24, l + w - 44, t + h - 24, r.nBodySize, 1, 1, "Comic",
                           pText, 255, 100, 255, 255, 255, 0, 0, 0, 1);
  DrawButtons();
  return true;
}

bool CPopupTipState::CreateButtons() {
  m_Buttons.Clear();
  m_Buttons.Init(g_hMainWnd, nullptr);
  // The buttons sit at the quarter points of the box, each pulled 20 pixels towards the middle: a
  // width of 400 gives 120 and 280 from the left edge.
  const int y = GetBoxTop() + m_nBoxH - 54, half = m_nBoxW / 2;
  const struct {
    int nCommand, x;
    const char* pszSet;
  } kButtons[] = {{kCmdPopupTipResume, GetBoxLeft() + half / 2 + 20, "GAME_POPUPTIPS_BUTTONS_RESUMEGAME"},
                  {kCmdPopupTipDisable, GetBoxLeft() + half / 2 + half - 20, "GAME_POPUPTIPS_BUTTONS_DISABLETIPS"}};
  for (const auto& b : kButtons) {
    auto* p = new CMsgButton;
    if (!p->InitByName(1, b.x, y, b.nCommand, g_KilnSeam.GetEngine(), b.pszSet, 0, 128) || !m_Buttons.AddElement(p, true))
      delete p;
  }
  return true;
}

// The answer is recorded and Update run while this state is still current. After PopState nothing
// here touches the object's own members, as it may be gone. The state below is then redrawn in
// full to cover where the box was.
void CPopupTipState::Close(int nAnswer) {
  g_MsgBoxRequest.nAnswer = nAnswer;
  Update();
  g_GameStateMgr.PopState();
  if (auto* below = dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState())) below->Draw(true);
}

// Both buttons leave through Close; the disabling one sets the user's flag first. Other ids are
// refused so they can be handled elsewhere.
bool CPopupTipState::OnCommand(int, int nId, LPARAM) {
  if (nId != kCmdPopupTipResume && nId != kCmdPopupTipDisable) return false;
  if (nId == kCmdPopupTipDisable) GetPopupTipEnv()->SetTipsOff();
  Close(nId);
  return true;
}

// The buttons get the release first. A release elsewhere closes the box once the delay has passed,
// and the command is posted so that the state is not popped inside its own mouse handler.
bool CPopupTipState::OnLButtonUp(WPARAM keys, int x, int y) {
  if (m_Buttons.OnButtonUp(keys, x, y)) return true;
  if (PopupClickCloses(m_dwOpenedAt, GetPopupTipEnv()->GetTicks()) && g_hMainWnd)
    PostMessageA(g_hMainWnd, WM_COMMAND, kCmdPopupTipResume, 0);
  return true;
}

// Must run before PushDialog is first used, as the state manager creates the box through this
// function.
void InstallPopupTipState() {
  CGameStateMgr::SetCreator(kStatePopupTip, [] { return static_cast<CGameState*>(new CPopupTipState); });
}
