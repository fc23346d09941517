/*
 * Runs the level chooser as a game state pushed over another one, with a dialog sprite, a glow
 * sprite and buttons in a second engine object. Commands and sprite logic meet in g_LevelDialog: a
 * click, Esc or Enter posts the close command, which sets nPending; the dialog sprite's logic
 * takes that up, fades out and posts kCmdLevelFadedOut, and that command pops the state and starts
 * the chosen level. Show stores the position before the push because Init places everything from
 * it. Level texts are painted into image frames, so a page change has to repaint them.
 */
#include "screens/globe/leveldialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhosts.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "platform/win/winkeys.h"
#include "screens/globe/campaignui.h"
#include "ui/bar/bottombar.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"

CLevelDialogData g_LevelDialog;

namespace {

constexpr int kFadeMs = 650;
// The dialog sprite is added at 2000 and the glow at 2005, so the buttons' value lies beyond both.
constexpr int kButtonDepth = 2010;
constexpr DWORD kButtonFlags = 4224;
// The slot buttons use element ids 0 to 4 and these carry on from there. The close command
// disables ids 0 to kNextId in one loop, so the run must stay unbroken with kNextId the highest.
constexpr int kCloseId = 5;
constexpr int kPrevId = 6;
constexpr int kNextId = 7;
constexpr int kCheatPresses = 7;
constexpr int kCheatLevels = 45;

// Values of nTransition and nPending. The next list holds the dialog sprite's own logic states,
// and the last one the index of the fade's start time in the logic's words.
enum : int { kTransIn = 2, kTransShown = 3, kTransOut = 4 };
enum : int { kDlgFadingIn = 5, kDlgShown = 6, kDlgFadingOut = 7, kDlgDone = 8 };
enum : int { kWFadeStart = 0 };

// Gives null before Init has built the dialog's engine and after Term has dropped it, so callers
// test the result instead of tracking the dialog's life.
CKilnGame* DialogEngine() {
  CKilnGame* p = g_LevelDialog.pEngine.get();
  return p && p->IsValid() ? p : nullptr;
}

CSprite* DialogSprite() {
  CKilnGame* p = DialogEngine();
  return p ? p->GetSpriteMgr()->FindById(kLevelDialogGroup) : nullptr;
}

CResourceSets* Sets() {
  CKilnGame* p = campaignui::Engine();
  return p ? p->GetImageSets() : nullptr;
}

CImageFrame* FrameOf(const char* pszSet, int n) {
  CImageSet* p = Sets() ? Sets()->Find(pszSet) : nullptr;
  return p ? p->GetFrame(n) : nullptr;
}

int LevelCount() { return GetNumLevelsOfTrack(g_nCurrentTrack); }

// Level 0 is what LevelOfSlot returns for an empty slot, so it is turned down before the table is
// asked.
bool HasRecord(int nLevel) { return nLevel > 0 && CLevelMgr::GetRow(g_nGameMode, g_nCurrentTrack, nLevel) != nullptr; }

// Here 0 is opaque and 255 invisible. The clamp comes before the cast because a BYTE would wrap:
// 256 would turn into 0.
void Translucent(CSprite* p, int nTransparency) {
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~kDrawHidden) | kDrawTranslucent;
  p->m_bTransparency = static_cast<BYTE>(std::clamp(nTransparency, 0, 255));
}

CFontStyle Style(int nSize, DWORD dwColour, DWORD dwFlags) {
  CFontStyle s;
  s.m_sFace = "Primary";
  s.m_nSize2 = nSize;
  s.m_dwColor = dwColour;
  s.m_dwFlags = dwFlags;
  return s;
}

// Red sits in the low byte, as in a COLORREF: Rgb(1, 2, 3) is 0x030201.
constexpr DWORD Rgb(int r, int g, int b) { return static_cast<DWORD>(r | (g << 8) | (b << 16)); }

}  // namespace

// Division rounded up: 12 levels give (12 + 4) / 5 = 3 pages and 10 levels give 2. A track without
// levels still has one page, so the page range is not empty.
int LevelDialogLastPage(int nLevelCount) { return std::max(1, (nLevelCount + kLevelSlots - 1) / kLevelSlots); }

// Level 5 gives 4 / 5 + 1 = page 1 and level 6 gives page 2. A level past the track's end lands on
// the last page, and level 0 on page 1.
int LevelDialogStartPage(int nLevel, int nLevelCount) {
  return std::clamp((nLevel - 1) / kLevelSlots + 1, 1, LevelDialogLastPage(nLevelCount));
}

// With 12 levels, page 3 slot 2 is level 12, while slot 3 would be 13 and gives 0.
int LevelOfSlot(int nPage, int nSlot, int nLevelCount) {
  const int nLevel = (nPage - 1) * kLevelSlots + nSlot;
  return nLevel >= 1 && nLevel <= nLevelCount ? nLevel : 0;
}

void SetLevelDialogToHighestLevel(int nMode, int nTrack) {
  g_nLevel = g_CurrentUser.GetHighestUnlockedLevel(nTrack);
  g_LevelMgr.LoadBuiltIn(g_nLevel, nMode, nTrack);
}

bool CLevelState::Show(int x, int y) {
  if (g_GameStateMgr.GetSuspendedState()) return false;
  g_LevelDialog.nX = x;
  g_LevelDialog.nY = y;
  return g_GameStateMgr.PushState(kStateLevel, 0, 0, 0);
}

// Term may have run already. It tests pEngine first, so the shared engine is not ended twice.
CLevelState::~CLevelState() { CLevelState::Term(); }

bool CLevelState::Init(int nId, int a, int b, int c) {
  campaignui::WaitCursor(true);
  if (!CGameState::Init(nId, a, b, c)) return false;
  campaignui::WaitCursor(false);
  CLevelDialogData& d = g_LevelDialog;
  CKilnGame* pMain = g_KilnSeam.GetEngine();
  d.pEngine = std::make_unique<CKilnGame>();
  // InitShared needs the main engine. When it is missing or the call fails, the new object is
  // dropped again so that DialogEngine keeps returning null.
  if (!pMain || !d.pEngine->InitShared(pMain)) {
    d.pEngine.reset();
    return false;
  }
  // g_LevelDialog outlives a showing, so what the last one left is cleared here. A bClosing still
  // set from the last close would make the dialog ignore every click and key.
  d.nTransition = d.nPending = 0;
  d.bChosen = d.bClosing = false;
  d.nCheatCount = 0;
  d.nFirstPage = 1;
  d.nLastPage = LevelDialogLastPage(LevelCount());
  // The page follows g_nLevel, so whoever opens the dialog must have set the current level first.
  d.nPage = LevelDialogStartPage(g_nLevel, LevelCount());
  d.gui.Init(g_hMainWnd, nullptr);
  CSpriteMgr* pSprites = d.pEngine->GetSpriteMgr();
  // Without this sprite nothing would fade out or post kCmdLevelFadedOut, and the dialog could not
  // close itself, so its failure ends Init. The glow added next is optional and its result is not
  // tested.
  if (!pSprites->AddSpriteByLogicName(kLevelDialogGroup, d.nX, d.nY, 2000, "LevelDialogLogic", 0)) {
    d.gui.Clear();
    d.pEngine.reset();
    return false;
  }
  pSprites->AddSpriteByLogicName(kLevelGlowGroup, d.nX, d.nY, 2005, "LevelGlowLogic", 0);
  // Locked only after the last early return; kCmdLevelFadedOut unlocks the tabs again.
  g_BottomBar.LockTabs();
  // The buttons must exist before RefreshButtons, which finds them by id to enable or disable
  // them.
  CreateButtons();
  RefreshButtons();
  DrawPage(d.nPage);
  return true;
}

void CLevelState::Term() {
  CLevelDialogData& d = g_LevelDialog;
  // The buttons were made with the dialog's engine, so they go before it does. TermShared then has
  // to run before the object is deleted.
  d.gui.Clear();
  if (d.pEngine) {
    if (d.pEngine->IsValid()) d.pEngine->TermShared();
    d.pEngine.reset();
  }
  CGameState::Term();
}

void CLevelState::Reset() {
  g_LevelDialog.nTransition = g_LevelDialog.nPending = 0;
  g_LevelDialog.gui.Reset();
  CGameState::Reset();
}

void CLevelState::CreateButtons() {
  CLevelDialogData& d = g_LevelDialog;
  for (int n = 1; n <= kLevelSlots; ++n) {
    char szSet[48];
    // content-keys: image "LEVEL_BUTTONS_LEVELBUTTON%02i" 1..5
    std::snprintf(szSet, sizeof szSet, "LEVEL_BUTTONS_LEVELBUTTON%02i", n);
    // Element ids count from 0 and command ids from 1. The rows are 68 pixels apart: with nY at
    // 300 the first is at 172 and the fifth at 444.
    campaignui::AddButton(d.gui, DialogEngine(), n - 1, d.nX - 190, d.nY - 128 + 68 * (n - 1), kButtonDepth,
                          kCmdLevelSlot + n, szSet, kButtonFlags);
  }
  campaignui::AddButton(d.gui, DialogEngine(), kCloseId, d.nX, d.nY + 210, kButtonDepth, kCmdLevelClose,
                        "LEVEL_BUTTONS_CLOSE", kButtonFlags);
  campaignui::AddButton(d.gui, DialogEngine(), kPrevId, d.nX - 200, d.nY + 210, kButtonDepth, kCmdLevelPrevPage,
                        "LEVEL_BUTTONS_PREVIOUS", kButtonFlags);
  campaignui::AddButton(d.gui, DialogEngine(), kNextId, d.nX + 200, d.nY + 210, kButtonDepth, kCmdLevelNextPage,
                        "LEVEL_BUTTONS_NEXT", kButtonFlags);
}

namespace {

void Enable(int nId, bool bOn) {
  if (CFenGuiElement* e = g_LevelDialog.gui.FindElement(nId)) bOn ? e->Clear(FENGUI_DISABLED) : e->Set(FENGUI_DISABLED);
}

}  // namespace

// Works from nPage, so the page must be set before the call. On the first page the previous button
// is off, on the last page the next button.
void CLevelState::RefreshButtons() {
  CLevelDialogData& d = g_LevelDialog;
  for (int n = 1; n <= kLevelSlots; ++n) SetupLevelButton(d.nPage, n);
  Enable(kPrevId, d.nPage > d.nFirstPage);
  Enable(kNextId, d.nPage < d.nLastPage);
}

// Paints the level's text into the slot's own four button frames, each copied afresh from a common
// plate so that the old page's text is gone. A slot past the track's end keeps the bare plate and
// is disabled. Page 2, slot 3 shows level 8.
void CLevelState::SetupLevelButton(int nPage, int nSlot) {
  const int nLevel = LevelOfSlot(nPage, nSlot, LevelCount());
  char szSet[48], szText[64] = {};
  std::snprintf(szSet, sizeof szSet, "LEVEL_BUTTONS_LEVELBUTTON%02i", nSlot);
  if (HasRecord(nLevel)) FormatText(szText, "FIS_LEVELMGR_BUTTONTEXT", nLevel);
  for (int f = 1; f <= 4; ++f) {
    CImageFrame* pTarget = FrameOf(szSet, f);
    CImageFrame* pPlate = FrameOf("LEVEL_BUTTONS_LEVELS", f);
    if (!pTarget || !pPlate || !CopySurface(pTarget, pPlate, false, false) || !szText[0]) continue;
    // Frames 2 and 4 get larger, brighter text. Frame 2 is also shifted by 2 pixels right and 1
    // down, so its box starts at (2, 1) instead of (0, 0).
    const bool bBright = f == 2 || f == 4;
    const int d = f == 2 ? 1 : 0;
    const RECT rc = {2 * d, d, pTarget->GetWidth() - 1 + 2 * d, pTarget->GetHeight() - 1 + d};
    DrawTextOnSurface(pTarget, szText, rc,
                      Style(bBright ? 1650 : 1600, bBright ? Rgb(230, 230, 230) : Rgb(210, 210, 210), 2048), 0);
  }
  // The test for 0 comes first so that no status is asked for an empty slot. A level with status 0
  // is shown but cannot be clicked.
  Enable(nSlot - 1, nLevel != 0 && g_CurrentUser.GetLevelStatus(g_nCurrentTrack, nLevel) != 0);
}

namespace {
// The right end of a row's title box, from the page's x (the rows end 30 pixels inside the dialog;
// they stop above the dialog's buttons).
constexpr int kTitleRight = 390;
}  // namespace

// Frame 0 is the clean picture and frame 1 the one the dialog sprite shows. Copying 0 over 1 wipes
// the old rows, and the new ones appear without touching the sprite.
void CLevelState::DrawPage(int nPage) {
  CImageFrame* pClean = FrameOf("LEVEL_DIALOG", 0);
  CImageFrame* pPage = FrameOf("LEVEL_DIALOG", 1);
  if (!pClean || !pPage || !CopySurface(pPage, pClean, false, false)) return;
  const int x = pPage->GetHotX() - 5;
  for (int n = 1; n <= kLevelSlots; ++n) {
    const int nLevel = LevelOfSlot(nPage, n, LevelCount());
    if (!HasRecord(nLevel)) continue;
    // Rows use the same 68 pixel step as the buttons in CreateButtons, here counted from the top
    // of the picture; the two must change together.
    const int y = 112 + 68 * (n - 1);
    const int nStatus = g_CurrentUser.GetLevelStatus(g_nCurrentTrack, nLevel);
    // Flags are numbered by level, status badges by status. A level with status 0 gets no flag,
    // but its badge is still looked up.
    if (nStatus > 0)
      if (CImageFrame* f = FrameOf("LEVEL_FLAGS", nLevel)) BlitImageTransparent(pPage, f, x - 59, y + 3);
    if (CImageFrame* f = FrameOf("LEVEL_STATUS", nStatus)) BlitImageTransparent(pPage, f, x, y + 30);
    // The level's title names its city already ("city - Level n"); it takes the row right of the
    // flag and the status badge, to the row's end.
    char szTitle[256] = {};
    g_LevelMgr.GetTitle(nLevel, szTitle, sizeof szTitle);
    DrawTextOnSurface(pPage, szTitle, RECT{x + 26, y - 3, x + kTitleRight, y + 43}, Style(1550, Rgb(230, 230, 230), 2052),
                      0);
  }
}

// Draws the whole picture itself: the main engine's objects and sprites, then the dialog's sprites
// over them, then a single flip. Flipping earlier would show a frame without the dialog. While the
// main engine is busy or the screen is changing only the buttons and figures are updated.
bool CLevelState::Update() {
  CLevelDialogData& d = g_LevelDialog;
  d.gui.Update();
  d.gui.Draw(false);
  if (g_pPlayState) {
    g_Mayor.Update();
    g_Worker.Update();
  }
  CKilnGame* pMain = g_KilnSeam.GetEngine();
  if (!pMain || !pMain->IsValid() || pMain->IsBusy() || m_bInScreenChange) return true;
  pMain->GetSpriteMgr()->Update(true);
  pMain->DrawObjects();
  pMain->DrawSprites();
  if (CKilnGame* pOwn = DialogEngine()) {
    pOwn->GetSpriteMgr()->Update(false);
    pOwn->DrawSprites();
  }
  if (CDisplay* pDisplay = pMain->GetDisplay()) pDisplay->FlipAndRestore();
  return true;
}

bool CLevelState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  CLevelDialogData& d = g_LevelDialog;
  // Slot commands run from kCmdLevelSlot + 1 to + 5; the base value itself is no slot.
  if (nId > kCmdLevelSlot && nId <= kCmdLevelSlot + kLevelSlots) {
    if (d.bClosing) return true;
    d.bChosen = true;
    // Slot 3 on page 2 is 3 + 5 = level 8. The glow reads g_nLevel, so it moves to the chosen row
    // at once.
    g_nLevel = (nId - kCmdLevelSlot) + (d.nPage - 1) * kLevelSlots;
    campaignui::Post(kCmdLevelClose, 0);
    // Set here and not left to the posted close command, so that a second click arriving before it
    // cannot change the choice.
    d.bClosing = true;
    return true;
  }
  switch (nId) {
    case kCmdLevelClose: {
      d.bClosing = true;
      for (int i = 0; i <= kNextId; ++i) Enable(i, false);
      // Only a request: LevelDialogLogic takes it up on its next run and starts the fade's clock
      // then. It replaces a kTransShown that is still waiting.
      d.nPending = kTransOut;
      if (CSprite* p = DialogSprite()) p->GetLogic()->m_nSleep = 250;
      return true;
    }
    case kCmdLevelNextPage:
    case kCmdLevelPrevPage: {
      const int nPage = d.nPage + (nId == kCmdLevelNextPage ? 1 : -1);
      // Checked here as well as by disabling the buttons, because the same commands can be sent
      // from elsewhere.
      if (d.bClosing || nPage < d.nFirstPage || nPage > d.nLastPage) return true;
      d.nPage = nPage;
      DrawPage(d.nPage);
      RefreshButtons();
      return true;
    }
    case kCmdLevelFadedOut: {
      // The dialog sprite is hidden by now, so this draws one last frame without it before the
      // state goes.
      Update();
      g_BottomBar.UnlockTabs();
      // Copied and cleared before PopState ends this state. After the pop only this local and
      // globals are used, no member.
      const bool bChosen = d.bChosen;
      d.bChosen = false;
      g_GameStateMgr.PopState();
      if (!bChosen) return true;
      // With no play screen the level starts as a new game. Otherwise the play screen restarts,
      // and if a sign is up the restart is first handed to the signs, then the sign is cleared, so
      // that it is sent once the sign has gone.
      if (!g_pPlayState) {
        g_nStartLevel = g_nLevel;
        campaignui::Post(kCmdNewGame, 0);
      } else if (GetPlaySigns().IsActive()) {
        GetPlaySigns().SendWhenGone(kCmdRestartLevel, 12);
        GetPlaySigns().ClearActive();
      } else {
        campaignui::Post(kCmdRestartLevel, 12);
      }
      return true;
    }
    case kCmdLevelCheat:
      // Opening every level is a developer's tool, not a player's.
      if (!g_bDevMode || ++d.nCheatCount < kCheatPresses) return true;
      // The seventh counted command gets here. Levels 1 to 45 are raised to status 2, then page
      // and buttons are repainted because flags, badges and enabled states depend on it.
      d.nCheatCount = 0;
      for (int i = 1; i <= kCheatLevels; ++i) g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, i, 2);
      PlaySoundKey("GAME_CHEAT");
      DrawPage(d.nPage);
      RefreshButtons();
      return true;
    default:
      return CGameState::OnCommand(nNotifyCode, nId, lParam);
  }
}

// Esc and Enter both close without choosing. While the dialog is closing they are still swallowed,
// but nothing is posted a second time.
bool CLevelState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE && wParam != VK_RETURN) return false;
  if (!g_LevelDialog.bClosing) campaignui::Post(kCmdLevelClose, 0);
  return true;
}

bool CLevelState::OnMouseMove(WPARAM keyFlags, int x, int y) {
  // While closing, the buttons see no mouse events at all; the test comes first in all three mouse
  // handlers.
  return !g_LevelDialog.bClosing && g_LevelDialog.gui.OnMouseMove(keyFlags, x, y);
}
bool CLevelState::OnLButtonDown(WPARAM keyFlags, int x, int y) {
  return !g_LevelDialog.bClosing && g_LevelDialog.gui.OnLButtonDown(keyFlags, x, y);
}
bool CLevelState::OnLButtonUp(WPARAM keyFlags, int x, int y) {
  return !g_LevelDialog.bClosing && g_LevelDialog.gui.OnButtonUp(keyFlags, x, y);
}

namespace {

CGameState* Below() { return dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState()); }

}  // namespace

// The state below goes first, then the base class. The page is painted last because its rows exist
// only in the frame's pixels and are not part of the stored picture.
bool CLevelState::OnScreenChange() {
  if (CGameState* p = Below()) p->OnScreenChange();
  const bool b = CGameState::OnScreenChange();
  DrawPage(g_LevelDialog.nPage);
  return b;
}

bool CLevelState::OnRestore() {
  if (CGameState* p = Below()) p->OnRestore();
  const bool b = CGameState::OnRestore();
  DrawPage(g_LevelDialog.nPage);
  return b;
}

// The state below draws first so that the dialog lies over it. With no state below the result is
// false, though the dialog's sprites are still drawn.
bool CLevelState::Draw(bool bFull) {
  CGameState* p = Below();
  const bool b = p ? p->Draw(bFull) : false;
  if (CKilnGame* pOwn = DialogEngine()) pOwn->DrawSprites();
  return b;
}

int LevelDialogLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  CLevelDialogData& d = g_LevelDialog;
  int* w = l->m_anWords;
  const int nNow = static_cast<int>(g_dwGameClock);
  // A request is taken once and cleared. This comes before the switch, so a close during the fade
  // in also works, and the first fade out step runs in the same call with t = 0.
  if (d.nPending) {
    d.nTransition = d.nPending;
    d.nPending = 0;
    if (d.nTransition == kTransOut) {
      PlaySoundKey("GAME_HOUSE_MAILFADEOUT");
      w[kWFadeStart] = nNow;
      l->m_nState = kDlgFadingOut;
    }
  }
  switch (l->m_nState) {
    case kStateFirst:
      p->SetPosition(d.nX, d.nY);
      p->SetImageSet("LEVEL_DIALOG", 1);
      // Stays hidden until the first fade step, which shows it at transparency 255; otherwise it
      // would flash up opaque for a frame.
      p->m_dwDrawFlags |= kDrawHidden;
      d.nTransition = kTransIn;
      w[kWFadeStart] = nNow;
      l->m_nState = kDlgFadingIn;
      break;
    case kDlgFadingIn: {
      const int t = nNow - w[kWFadeStart];
      if (t < kFadeMs) {
        // Halfway, at 325 ms, this is 255 - 127 = 128. The fade out runs the same sum upwards.
        Translucent(p, 255 - 255 * t / kFadeMs);
      } else {
        p->m_dwDrawFlags &= ~(kDrawHidden | kDrawTranslucent);
        d.nPending = kTransShown;
        l->m_nState = kDlgShown;
        l->m_nSleep = 250;
      }
      break;
    }
    case kDlgFadingOut: {
      const int t = nNow - w[kWFadeStart];
      if (t < kFadeMs) {
        Translucent(p, 255 * t / kFadeMs);
      } else {
        // Hiding the dialog also hides the glow, which tests this flag.
        p->m_dwDrawFlags |= kDrawHidden;
        d.gui.RemoveElementById(kCloseId);
        l->m_nState = kDlgDone;
        l->m_nSleep = 100;
      }
      break;
    }
    case kDlgDone:
      campaignui::Post(kCmdLevelFadedOut, 0);
      // Moves on to a state without a case, so the command is posted once and not on every run.
      l->m_nState = kDlgDone + 1;
      break;
    default:
      break;
  }
  return 1;
}

int LevelGlowLogic(CSprite* p) {
  CSpriteLogic* l = p ? p->GetLogic() : nullptr;
  if (!l) return 1;
  CSprite* pDialog = DialogSprite();
  // The glow has no life of its own: once the dialog sprite is gone it marks itself for removal.
  if (!pDialog) {
    p->AddFlags(kSprRemove);
    return 1;
  }
  CLevelDialogData& d = g_LevelDialog;
  if (l->m_nState == kStateFirst) {
    p->SetImageSet("LEVEL_GLOW", 1);
    p->SetAnimation("GAME_CYCLE100", false);
    p->m_dwDrawFlags |= kDrawHidden;
    l->m_nState = kDlgShown;
    return 1;
  }
  // Counts from the page's first level: level 8 on page 2 is 8 - 6 + 1 = slot 3. On page 1 the
  // same level gives 8, outside 1 to 5, and the glow is hidden.
  const int nSlot = g_nLevel - ((d.nPage - 1) * kLevelSlots + 1) + 1;
  if (nSlot < 1 || nSlot > kLevelSlots || (pDialog->m_dwDrawFlags & kDrawHidden)) {
    p->m_dwDrawFlags |= kDrawHidden;
    return 1;
  }
  // The same sums as for the slot buttons in CreateButtons; if one moves, the other must too.
  p->SetPosition(d.nX - 190, d.nY - 128 + 68 * (nSlot - 1));
  // Takes over the dialog's translucency so that both fade together.
  p->m_dwDrawFlags = (p->m_dwDrawFlags & ~(kDrawHidden | kDrawTranslucent)) | (pDialog->m_dwDrawFlags & kDrawTranslucent);
  p->m_bTransparency = pDialog->m_bTransparency;
  p->GetPlayer().Advance(static_cast<int>(g_dwFrameMs));
  return 1;
}

// Has to run before Show, which pushes kStateLevel by its number.
void InstallLevelDialog() {
  CGameStateMgr::SetCreator(kStateLevel, [] { return static_cast<CGameState*>(new CLevelState); });
}
