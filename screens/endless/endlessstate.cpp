/*
 * Shows the endless map screen and turns its buttons into commands. Init builds the buttons, draws
 * the page and wipes it in; Update then steps the GUI and presents a frame each time it is called.
 * A town's button carries its map number inside its command, so OnCommand finds the town by
 * subtracting the base. The GUI manager is one static object shared by all instances of the state,
 * which is why Term clears it and CreateButtons empties it before filling it.
 */
#include "screens/endless/endlessstate.h"

#include <cstdio>

#include "engine/gui/fenguisprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/play/playvalues.h"
#include "game/profile/user.h"
#include "game/util/drawutil.h"
#include "game/util/soundcues.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "screens/effects/screenfx.h"
#include "screens/globe/campaignui.h"
#include "screens/msgbox/msgbox.h"

using namespace campaignui;

namespace {

constexpr DWORD kButtonFlags = 640;
constexpr int kOverlayLeft = 84;
constexpr int kOverlayUp = 25;

}  // namespace

// Map 1 is answered without asking the user's record. Numbers below 1 or above kEndlessMaps count
// as closed, so the status is not read for them.
bool IsEndlessMapOpen(const CUser& user, int nMap) {
  return nMap == 1 || (nMap > 1 && nMap <= kEndlessMaps && user.GetEndlessLevelStatus(nMap) != 0);
}

// Two columns of four, 137 px apart downward. Map 6 gives r = 5 % 4 = 1 and so (843, 377); map 4
// gives r = 3 and (349, 651).
POINT EndlessButtonCentre(int nMap) {
  const int r = (nMap - 1) % 4;
  return {nMap <= 4 ? 349 : 843, 240 + 137 * r};
}

CFenGuiMgr& CEndlessState::Gui() {
  static CFenGuiMgr s_Gui;
  return s_Gui;
}

void InstallEndlessScreen() {
  CGameStateMgr::SetCreator(kStateEndless, [] { return static_cast<CGameState*>(new CEndlessState); });
}

bool CEndlessState::Init(int nId, int a, int b, int c) {
  WaitCursor(true);
  if (!CGameState::Init(nId, a, b, c)) return false;
  WaitCursor(false);
  g_nGameMode = 1;
  CreateButtons();
  PlayMusic(kMusicGlobe, 3000);
  if (CSpriteMgr* m = Sprites()) {
    if (CSprite* p = m->AddSpriteByLogicName(1701, 179, 66, 1890, "DoNothing", 0)) p->SetImageSet("ENDLESS_TITLE", 1);
  }
  // The page has to be complete before the wipe, which copies it to the screen and blocks for its
  // 750 ms.
  DrawScreen();
  ScreenWipeRandom(750);
  // ShowCursor returns the new display count, and the cursor is visible from 0 up. The loop raises
  // a negative count to 0 and gives up after 64 tries.
  if (Engine())
    for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
    }
  return true;
}

void CEndlessState::Term() {
  CGameState::Term();
  if (Sprites()) Sprites()->RemoveAll();
  Gui().Clear();
  Reset();
}

void CEndlessState::Reset() {
  if (Sprites()) Sprites()->RemoveAll();
  CGameState::Reset();
}

bool CEndlessState::OnLeave(int) {
  if (Engine()) FadeOutMusic(3000);
  return true;
}

void CEndlessState::CreateButtons() {
  CFenGuiMgr& gui = Gui();
  gui.Clear();
  gui.Init(g_hMainWnd, nullptr);
  for (int n = 1; n <= kEndlessMaps; ++n) {
    const POINT pt = EndlessButtonCentre(n);
    const bool bOpen = IsEndlessMapOpen(g_CurrentUser, n);
    // Map 3 gets 203 when open and 303 when locked. The same number serves as the element's id, so
    // ids stay distinct as long as the two ranges do not meet.
    const int nCommand = (bOpen ? kCmdEndlessOpen : kCmdEndlessLocked) + n;
    AddButton(gui, Engine(), nCommand, pt.x, pt.y, 10, nCommand,
              bOpen ? "ENDLESS_BUTTONS_PLAYGREEN" : "ENDLESS_BUTTONS_PLAYLOCKED", kButtonFlags);
  }
  AddButton(gui, Engine(), kCmdEndlessMenu, 512, 736, 10, kCmdEndlessMenu, "ENDLESS_BUTTONS_MENU", kButtonFlags);
}

void CEndlessState::DrawScreen() {
  DrawSetFrameOnPages("ENDLESS_SCREENS", 1, 512, 384, false);
  // Starts at 2 because map 1 has no locked look. The map number is also the frame of the overlay:
  // map 2, centred on (349, 377), draws frame 2 at (265, 352).
  for (int n = 2; n <= kEndlessMaps; ++n) {
    if (IsEndlessMapOpen(g_CurrentUser, n)) continue;
    const POINT pt = EndlessButtonCentre(n);
    DrawSetFrameOnPages("ENDLESS_LOCKED", n, pt.x - kOverlayLeft, pt.y - kOverlayUp, true);
  }
  Gui().Draw(true);
  PresentFrame();
}

bool CEndlessState::Draw(bool) {
  DrawScreen();
  return true;
}

bool CEndlessState::Update() {
  // An empty GUI is filled again here. While there is no valid engine AddButton adds nothing, so
  // the attempt repeats on each update.
  if (Gui().GetCount() == 0) CreateButtons();
  Gui().Update();
  Gui().Draw(false);
  PresentFrame();
  return true;
}

bool CEndlessState::OnResume(int) { return Draw(false); }

bool CEndlessState::OnCommand(int nNotifyCode, int nId, LPARAM lParam) {
  // The lower bound is exclusive because the base number itself stands for no map: 201 to 208 are
  // accepted and 208 starts level 8.
  if (nId > kCmdEndlessOpen && nId <= kCmdEndlessOpen + kEndlessMaps) {
    g_nStartLevel = nId - kCmdEndlessOpen;
    // A career left for the travel map keeps its travel flag, under which the play state would go
    // on with the career's level instead of starting this town.
    g_bTravel = false;
    Post(kCmdNewGame, 0);
    return true;
  }
  if (nId > kCmdEndlessLocked && nId <= kCmdEndlessLocked + kEndlessMaps) {
    char szKey[32];
    // content-keys: text "EndlessLocked%i" 1..8
    std::snprintf(szKey, sizeof szKey, "EndlessLocked%i", nId - kCmdEndlessLocked);
    ShowGameMessageBoxImage("GAME_MESSAGEBOXHEADERS_MAPLOCKED", szKey, true, kReplyNoAction);
    return true;
  }
  if (nId == kCmdEndlessMenu) {
    // One last GUI step is shown before leaving. The title command is only queued, so the state is
    // not changed inside this handler.
    Update();
    Post(kCmdTitleAgain, 0);
    return true;
  }
  return CGameState::OnCommand(nNotifyCode, nId, lParam);
}

// Escape posts the menu button's own command, so both ways out run through the same branch of
// OnCommand.
bool CEndlessState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam != VK_ESCAPE) return false;
  Post(kCmdEndlessMenu, 0);
  return true;
}

bool CEndlessState::OnMouseMove(WPARAM keyFlags, int x, int y) { return Gui().OnMouseMove(keyFlags, x, y); }
bool CEndlessState::OnLButtonDown(WPARAM keyFlags, int x, int y) { return Gui().OnLButtonDown(keyFlags, x, y); }
bool CEndlessState::OnLButtonUp(WPARAM keyFlags, int x, int y) { return Gui().OnButtonUp(keyFlags, x, y); }
