// The game manager's frame step, input forwarding, painting, volumes, cover sprites, the screen
// switch and the restoration of lost surfaces.
#include <algorithm>
#include <cstdio>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/util/fenlog.h"
#include "engine/app/fenwnd.h"
#include "game/core/filenotices.h"
#include "game/core/engineseam.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamecmds.h"
#include "game/core/gamestate.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/util/gameutil.h"
#include "game/town/sprites/houseart.h"
#include "game/core/kilnseam.h"
#include "game/profile/options.h"
#include "game/util/soundcues.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"

// While set, frames still run but the frame delta is 0 and the game clock stands still.
bool g_bClockFrozen = false;
DWORD g_dwLastTick = 0;
// Wall time between two full frames, neither capped nor stopped by g_bClockFrozen.
DWORD g_dwRealFrameMs = 0;
POINT g_ptMouse = {0, 0};
DWORD g_nFrameCount = 0;
// Frame number at which the current state is redrawn completely; 0 means no redraw is due.
DWORD g_nRedrawAtFrame = 0;
// What is left of the pause that follows a press of Alt, in milliseconds.
DWORD g_dwAltPauseMs = 0;
bool g_bDevPause = false;
bool g_bRestoring = false;
bool g_bScreenSwitching = false;
char g_szScreenMsgKey[64] = {};

namespace {

constexpr DWORD kAltPauseMs = 500;
constexpr int kCoverDepth = 2;
constexpr int kCoverGroup = 6401;
constexpr const char* kCoverSets = "MAPCOVERSPRITES";

// Lets one restoration in at a time. It is cleared when a restoration begins and set again by
// success or by ResetRestorationHandler, so after a failure further calls return 0 until that
// reset.
bool g_bRestoreReady = true;

// Null when the current state is not a CGameState. Calls that CFenState already offers go through
// CurrentBase instead and reach either kind.
CGameState* Current() { return dynamic_cast<CGameState*>(g_GameStateMgr.GetCurrentState()); }
CFenState* CurrentBase() { return g_GameStateMgr.GetCurrentState(); }

// An engine that exists but is not valid counts as none, so callers need just one null test.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

void RunSoundEvents() {
  CKilnGame* p = Engine();
  if (p && p->GetDSndMgr()) p->GetDSndMgr()->RunTimedEvents();
}

void SetWaitCursor(bool bWait) { SetCursor(LoadCursorA(nullptr, bWait ? IDC_WAIT : IDC_ARROW)); }

// States in which ToggleScreen refuses to switch the display.
bool IsLogoState(int nId) { return nId == 1 || nId == 2 || nId == 51 || nId == 52 || nId == 53; }

}  // namespace

// One frame: pacing, clock, mouse, a due redraw, the state's update, waiting notices and timed
// sounds, in that order. The pauses at the top return before any of this, so neither the clock nor
// the frame count moves during them.
bool CGameMgr::OnIdle() {
  // The high bit of GetAsyncKeyState says the key is down at this moment.
  if ((GetAsyncKeyState(VK_LMENU) & 0x8000) || (GetAsyncKeyState(VK_RMENU) & 0x8000)) {
    g_dwAltPauseMs = std::max(g_dwAltPauseMs, kAltPauseMs);
    Sleep(10);
    return true;
  }
  if (g_dwAltPauseMs > 0) {
    // The pause is counted down by the last frame's delta, which does not change while paused. A
    // delta of 0 would never end it, hence the 20. With 20 the 500 ms take 25 calls, with 16 they
    // take 32; the subtraction stops at 0 because the values are unsigned.
    if (g_dwFrameMs == 0) g_dwFrameMs = 20;
    g_dwAltPauseMs = g_dwAltPauseMs > g_dwFrameMs ? g_dwAltPauseMs - g_dwFrameMs : 0;
    Sleep(10);
    return true;
  }
  if (g_bDevMode && g_bDevPause) return true;

  CFenGame::Frame();  // pacing
  g_SoundCache.ReleaseIdle();
  if (g_bClockFrozen) {
    g_dwFrameMs = 0;
  } else {
    // The cap keeps a long stall from moving the game clock by more than kMaxDelta in one frame.
    g_dwFrameMs = std::min<DWORD>(GetDelta(), CFenGame::kMaxDelta);
    g_dwGameClock += g_dwFrameMs;
  }
  const DWORD dwTick = GetTickCount();
  // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
  // 32.
  g_dwRealFrameMs = dwTick - g_dwLastTick;
  g_dwLastTick = dwTick;
  POINT pt = {0, 0};
  // With no window the position stays in screen coordinates; if the cursor cannot be read it is 0,
  // 0.
  if (GetCursorPos(&pt) && g_hMainWnd) ScreenToClient(g_hMainWnd, &pt);
  g_ptMouse = pt;
  ++g_nFrameCount;
  // Compared after the count was raised, so a request for g_nFrameCount + 1 is met by the very
  // next full frame. It is cleared before drawing, which lets the state ask for another redraw
  // from inside Draw.
  if (g_nRedrawAtFrame != 0 && g_nRedrawAtFrame == g_nFrameCount) {
    g_nRedrawAtFrame = 0;
    if (CGameState* p = Current()) {
      p->PreRedraw();
      p->Draw(false);
    }
  }
  // The state is fetched anew because the redraw above may have changed it. Notices come after the
  // update, so one raised during it can open in the same frame.
  if (CFenState* p = CurrentBase()) p->Update();
  ShowFileNotices();
  RunSoundEvents();
  Sleep(0);
  return true;
}

// The state has first claim on the Pause key too; the developer pause gets it only when the state
// declines.
bool CGameMgr::OnKeyDown(WPARAM wParam, LPARAM lParam) {
  CFenState* p = CurrentBase();
  if (p && p->OnKeyDown(wParam, lParam)) return true;
  if (wParam == VK_PAUSE && g_bDevMode) {
    g_bDevPause = !g_bDevPause;
    return true;
  }
  return false;
}

// Expands to the whole body of a handler: without a current state the input counts as not handled,
// otherwise the state's answer is returned.
#define FEN_FORWARD(call) \
  CFenState* p = CurrentBase(); \
  return p && p->call;
bool CGameMgr::OnChar(WPARAM w, LPARAM l) { FEN_FORWARD(OnChar(w, l)) }
bool CGameMgr::OnImeChar(WPARAM w, LPARAM l) { FEN_FORWARD(OnImeChar(w, l)) }
bool CGameMgr::OnUniChar(WPARAM w, LPARAM l) { FEN_FORWARD(OnUniChar(w, l)) }
bool CGameMgr::OnImeComposition(HWND h, WPARAM w, LPARAM l) { FEN_FORWARD(OnImeComposition(h, w, l)) }
bool CGameMgr::OnImeStartComposition(HWND h, WPARAM w, LPARAM l) { FEN_FORWARD(OnImeStartComposition(h, w, l)) }
bool CGameMgr::OnImeEndComposition(HWND h, WPARAM w, LPARAM l) { FEN_FORWARD(OnImeEndComposition(h, w, l)) }
bool CGameMgr::OnMouseMove(WPARAM k, int x, int y) { FEN_FORWARD(OnMouseMove(k, x, y)) }
bool CGameMgr::OnLButtonDown(WPARAM k, int x, int y) { FEN_FORWARD(OnLButtonDown(k, x, y)) }
bool CGameMgr::OnRButtonDown(WPARAM k, int x, int y) { FEN_FORWARD(OnRButtonDown(k, x, y)) }
bool CGameMgr::OnLButtonUp(WPARAM k, int x, int y) { FEN_FORWARD(OnLButtonUp(k, x, y)) }
bool CGameMgr::OnRButtonUp(WPARAM k, int x, int y) { FEN_FORWARD(OnRButtonUp(k, x, y)) }
#undef FEN_FORWARD

bool CGameMgr::OnPaint() {
  CKilnGame* pEngine = Engine();
  // Nothing is drawn in full screen, or while the engine is busy, as it is during a screen switch.
  if (pEngine && !pEngine->IsBusy() && GetEngineSeam()->IsWindowed()) {
    CFenState* p = CurrentBase();
    // A state that paints itself returns true; otherwise the sprites are drawn and the page is
    // flipped here.
    if (!p || !p->OnPaint()) {
      pEngine->DrawSprites();
      if (pEngine->GetDisplay()) pEngine->GetDisplay()->FlipAndRestore();
    }
  }
  // Painting needs no validation here: the stand-in window has no invalid region.
  return g_hMainWnd != nullptr;
}

// Both volumes are brought into 0 to 100, so 130 becomes 100 and -5 becomes 0. The globals are set
// even without sound sets, so the choice is not lost when there is no sound.
void CGameMgr::SetVolumes(int nEffects, int nMusic) {
  nEffects = std::clamp(nEffects, 0, 100);
  nMusic = std::clamp(nMusic, 0, 100);
  g_nEffectsVolume = nEffects;
  g_nMusicVolume = nMusic;
  if (CSoundSets* pSets = GetCueSoundSets()) {
    pSets->SetEffectsVolume(nEffects);
    pSets->SetGroupVolume(2, nMusic);
  }
  FadeMusicTo(100, 0);
}

void CGameMgr::SetCoverSpriteEngine(CKilnGame* pEngine) {
  m_pCoverSprites = pEngine ? std::make_unique<CSpriteSet>(pEngine, true) : nullptr;
  // Clearing the remembered pair keeps the next SetMapCoverSprites from taking the new, empty
  // holder for one that already shows that cover.
  m_nCoverLevel = m_nCoverTheme = 0;
}

void CGameMgr::SetMapCoverSprites(int nTheme, int nLevel) {
  // The holder leaves its sprites to the engine at the end: the engine may be gone by then.
  if (!m_pCoverSprites && Engine()) m_pCoverSprites = std::make_unique<CSpriteSet>(Engine(), false);
  // Asking again for the cover already shown costs nothing; ReloadMapCoverSprites is the way to
  // force it.
  if (!m_pCoverSprites || (nLevel == m_nCoverLevel && nTheme == m_nCoverTheme)) return;
  ShowMapCover(nTheme, nLevel);
}

// Takes down the old cover, then builds the new one. The remembered level and theme are set only
// at the very end, so a cover whose folder is missing counts as none and the next request tries
// again. The caller must have made m_pCoverSprites.
void CGameMgr::ShowMapCover(int nTheme, int nLevel) {
  CKilnGame* pEngine = Engine();
  CResourceSets* pSets = pEngine ? pEngine->GetImageSets() : nullptr;
  if (m_nCoverLevel != 0 || m_nCoverTheme != 0) {
    // The sprites are taken down before the image sets they were shown with are removed.
    m_pCoverSprites->Show(nullptr, nullptr, kCoverSets, nullptr, kCoverDepth, kCoverGroup, nullptr, false);
    if (pSets) pSets->RemoveByPrefix(kCoverSets, "");
  }
  m_nCoverLevel = m_nCoverTheme = 0;
  if (nLevel == 0) return;
  char szFolder[64], szList[32], szArchive[64];
  if (nLevel > 0) {
    std::snprintf(szFolder, sizeof szFolder, "maps/images/cutouts");
    // Level 7 gives the list "level07" and the folder "MAPS_IMAGES_CUTOUTS_LEVEL07".
    std::snprintf(szList, sizeof szList, "level%02i", nLevel);
    // content-keys: dir "MAPS_IMAGES_CUTOUTS_LEVEL%02i" 1..45
    // content-keys: dir "MAPS_IMAGES_CUTOUTS_LEVEL%02i" 70..79
    std::snprintf(szArchive, sizeof szArchive, "MAPS_IMAGES_CUTOUTS_LEVEL%02i", nLevel);
  } else {
    static const char* const kThemes[] = {"Normal01", "Snow02", "Night03"};
    static const char* const kFolders[] = {"NORMAL01", "SNOW02", "NIGHT03"};
    // Turns -1, -2, -3 into 0, 1, 2. A level of -4 gives 3, which is past both tables and falls to
    // the "Unknown" names.
    const int i = -nLevel - 1;
    std::snprintf(szFolder, sizeof szFolder, "title/images/cutouts");
    std::snprintf(szList, sizeof szList, "%s", i < 3 ? kThemes[i] : "Unknown");
    // content-keys: dir "TITLE_IMAGES_CUTOUTS_%s" NORMAL01,SNOW02,NIGHT03,UNKNOWN
    std::snprintf(szArchive, sizeof szArchive, "TITLE_IMAGES_CUTOUTS_%s", i < 3 ? kFolders[i] : "UNKNOWN");
  }
  CRezDir* pDir = g_RezMgr.GetDirByPath(szArchive);
  if (!pDir) return;
  // The image sets go in before Show is told to use them, under the prefix by which the next
  // change removes them.
  if (pSets) pSets->AddDirectory(pDir, kCoverSets, "_");
  m_pCoverSprites->Show(szFolder, szList, kCoverSets, szArchive, kCoverDepth, kCoverGroup, nullptr, true);
  m_nCoverLevel = nLevel;
  m_nCoverTheme = nTheme;
}

void CGameMgr::ReloadMapCoverSprites() {
  if (m_nCoverLevel == 0 && m_nCoverTheme == 0) return;
  // The pair is copied because the members are cleared before ShowMapCover receives it.
  const int nLevel = m_nCoverLevel, nTheme = m_nCoverTheme;
  // The folder is found again the same way; without it nothing is shown any more.
  m_nCoverLevel = m_nCoverTheme = 0;
  if (m_pCoverSprites) ShowMapCover(nTheme, nLevel);
}

void CGameMgr::RestoreMapCoverSprites() { ReloadMapCoverSprites(); }

// Switches between window and full screen and brings the images over to the new display. False
// means the switch was refused or failed, or that the global images could not be recreated after
// it. The busy and switching flags must be cleared on every way out, or painting and display
// changes stay blocked.
bool CGameMgr::ToggleScreen() {
  CKilnGame* pEngine = Engine();
  CFenState* pState = CurrentBase();
  if (!pEngine || !pState || IsLogoState(pState->GetId())) return false;
  // The direction comes from the seam's flag and not from m_bWindowed; OnDisplayChange depends on
  // this when it changes the engine's flag to force a switch to a window.
  const bool bToWindow = !GetEngineSeam()->IsWindowed();
  if (bToWindow) {
    const char* pszRefusal = nullptr;
    if (m_nScreenHeight < 800) {
      pszRefusal = "CANTRUNWINDOWED";
    } else if (m_bPalettized) {
      pszRefusal = "CANTRUNWINDOWED256";
    }
    if (pszRefusal) {
      std::snprintf(g_szScreenMsgKey, sizeof g_szScreenMsgKey, "%s", pszRefusal);
      // Sent rather than posted, so the command has been handled before this returns. The key must
      // be in place first because the handler reads it.
      if (g_hMainWnd) SendMessageA(g_hMainWnd, WM_COMMAND, kCmdScreenMessage, 0);
      return false;
    }
  }
  pEngine->SetBusy(true);
  // Mode changes can raise WM_DISPLAYCHANGE, and this flag keeps OnDisplayChange from starting a
  // second switch inside this one.
  g_bScreenSwitching = true;
  const int nDepthBefore = pEngine->GetScreenDepth();
  // The quick way is tried only from 32-bit depth and when it has not been disabled.
  const bool bQuick = !g_bDisableQuickSwitch && nDepthBefore == 32;
  bool bOk;
  if (bToWindow) {
    bOk = bQuick ? pEngine->SetWindowedKeepDD() : pEngine->SetWindowed();
  } else {
    bOk = bQuick ? pEngine->SetFullScreenKeepDD() : pEngine->SetFullScreen();
  }
  if (!bOk) {
    pEngine->SetBusy(false);
    g_bScreenSwitching = false;
    return false;
  }
  m_bWindowed = bToWindow;
  // A quick switch can reuse the image sets as long as the depth stayed the same; a full one, or a
  // changed depth, needs them made again.
  const bool bRebuild = !bQuick || pEngine->GetScreenDepth() != nDepthBefore;
  SetWaitCursor(true);
  if (CResourceSets* pSets = pEngine->GetImageSets()) pSets->SetTransparentColor(255, 0, 255);
  if (bRebuild) {
    CRezDir* pDir = g_RezMgr.GetDirByPath("GAME_IMAGES");
    CResourceSets* pSets = pEngine->GetImageSets();
    // A missing folder or missing sets give -1, so they share the failure path with a failed
    // recreation.
    const int n = pDir && pSets ? pSets->RecreateDirectory(pDir, "GAME", "_") : -1;
    if (n < 0) {
      DebugTrace("Unable to recreate global game image sets after screen change\n");
      SetWaitCursor(false);
      pEngine->SetBusy(false);
      g_bScreenSwitching = false;
      return false;
    }
    DebugTrace("%i global game image sets recreated due to screen change\n", n);
  } else {
    RestorationHandler();
  }
  ReloadMapCoverSprites();
  GetEngineSeam()->RecreateMessageBoxStatics();
  // A state lying suspended beneath the current one needs its pictures renewed as well, or it
  // would come back with those of the old display.
  if (auto* p = dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState())) p->OnScreenChange();
  if (CGameState* p = Current()) p->OnScreenChange();
  g_HouseArt.ReloadFolder();
  pEngine->SetBusy(false);
  g_bScreenSwitching = false;
  // Drawn last, when the images are renewed and the engine is no longer busy.
  if (CGameState* p = Current()) p->Draw(false);
  SetWaitCursor(false);
  // Gives the window 2.5 seconds in which the pre-filter may refuse moving and sizing.
  if (g_nWinVersion >= 1800) m_dwNoMoveUntil = timeGetTime() + 2500;
  return true;
}

bool CGameMgr::OnDisplayChange() {
  CKilnGame* pEngine = Engine();
  if (!pEngine || !GetEngineSeam()->IsWindowed() || g_bRestoring || g_bScreenSwitching) return true;
  // The windowed display is rebuilt for the new desktop by a switch "back" to a window, which the
  // cleared windowed flag makes; a refused switch leaves the display windowed, so the flag too.
  m_nScreenWidth = GetSystemMetrics(SM_CXSCREEN);
  // Read before the switch because ToggleScreen checks this height: a desktop now 768 high is
  // refused, one of 800 is accepted.
  m_nScreenHeight = GetSystemMetrics(SM_CYSCREEN);
  m_bPalettized = false;  // no desktop here has a palette
  pEngine->MarkWindowed(false);
  if (!ToggleScreen()) pEngine->MarkWindowed(true);
  return true;
}

// Refills surfaces whose contents were lost: the display pages first, then the global images, the
// message box pictures, the suspended state and the current state. Returns 1 when all of it
// worked, and 0 when it could not start or a step failed.
int RestorationHandler() {
  g_Log.Print("RestorationHandler() - ENTER\n");
  CKilnGame* pEngine = Engine();
  CGameState* pState = Current();
  if (!pEngine || !pEngine->GetImageSets() || !pState || !g_bRestoreReady) return 0;
  g_Log.Print("RestorationHandler() - BEGIN\n");
  g_bRestoreReady = false;
  g_bRestoring = true;
  // Leaves g_bRestoreReady false on purpose of the latch described there. During a screen switch
  // the wait cursor is left alone, since ToggleScreen sets it back itself.
  auto fail = [] {
    if (!g_bScreenSwitching) SetWaitCursor(false);
    g_bRestoring = false;
    return 0;
  };
  g_Log.Print("RestorationHandler() - Restore the pages...\n");
  SetWaitCursor(true);
  // The pages come before any picture; if they cannot be restored, the rest is not attempted.
  if (!pEngine->GetDisplay() || !pEngine->GetDisplay()->RestorePages()) {
    g_Log.Print("RestorationHandler() - Page restoration failed\n");
    return fail();
  }
  g_Log.Print("RestorationHandler() - Restore global images\n");
  if (CRezDir* pDir = g_RezMgr.GetDirByPath("GAME_IMAGES"))
    DebugTrace("Restored %i global game image sets\n", pEngine->GetImageSets()->ReloadDirectory(pDir, "GAME", "_"));
  g_Log.Print("RestorationHandler() - Restore message box draw statics\n");
  GetEngineSeam()->RestoreMessageBoxStatics();
  if (auto* pSuspended = dynamic_cast<CGameState*>(g_GameStateMgr.GetSuspendedState())) {
    g_Log.Print("RestorationHandler() - Restore saved state\n");
    if (!pSuspended->OnRestore()) return fail();
  }
  g_Log.Print("RestorationHandler() - Restore current game state\n");
  if (!pState->OnRestore()) {
    g_Log.Print("RestorationHandler() - pState->OnRestore() failed! (%s)\n", pState->GetName());
    return fail();
  }
  g_HouseArt.RestoreFolder();
  // At frame 100 this asks for 101, which the next full frame reaches and redraws.
  g_nRedrawAtFrame = g_nFrameCount + 1;
  if (!g_bScreenSwitching) SetWaitCursor(false);
  g_bRestoring = false;
  g_Log.Print("RestorationHandler() - SUCCESS\n");
  g_bRestoreReady = true;
  return 1;
}

// Opens the latch again after a failed restoration, so that the next call makes a fresh attempt.
void ResetRestorationHandler() { g_bRestoreReady = true; }
