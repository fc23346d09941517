// Loading and logo screens.
#include "screens/logos/logostates.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/util/fenutil.h"
#include "game/core/buildsettings.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/util/gameutil.h"
#include "game/core/kilnseam.h"
#include "game/util/soundcues.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "screens/effects/screenfx.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"

namespace {

// The logo's sprite groups.
constexpr int kGroupBall = 11001, kGroupStar = 11002, kGroupAddress = 11003;

// Kept outside the state because the progress callback is static and counts even when another
// state is current.
int g_nItemsLoaded = 0;
// PercentOf divides by this, so it must not be 0. It starts with the default, and Init takes over
// only a positive count.
int g_nItemsExpected = CLoadingState::kExpectedItems;
DWORD g_dwLastBar = 0;

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}
CDisplay* Display() { return Engine() ? Engine()->GetDisplay() : nullptr; }
bool Windowed() { return Engine() && Engine()->HasFlag(kKilnWindowed); }

// ShowCursor keeps a count and the cursor disappears below 0, so one call may not be enough.
void HideCursorFully() {
  while (ShowCursor(FALSE) >= 0) {
  }
}

void ChangeTo(int nId) { g_GameStateMgr.ChangeState(nId, 0, 0, 0); }

// Goes through the message queue, so the change comes after the caller's Update has returned;
// ChangeTo calls the state manager directly.
void PostChange(int nId) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, kCmdChangeState, nId);
}

bool IsSkipKey(WPARAM w) { return w == VK_SPACE || w == VK_ESCAPE; }

// Drops pending clicks and key presses so that none made during loading reaches the next screen.
void DiscardInput() {
  // Each loop stops after 64 messages, so a steady stream of input cannot hold it here. Other
  // messages stay in the queue.
  MSG m;
  for (int i = 0; i < 64 && PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE); ++i) {
  }
  for (int i = 0; i < 64 && PeekMessageA(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE); ++i) {
  }
}

// A picture file of the data folder onto the back and work pages.
bool LoadPictureFile(const char* pszPath) {
  CDisplay* d = Display();
  if (!d || !pszPath || !*pszPath || !FileExists(pszPath) || !d->GetBackPage() || !d->GetBackPage()->GetSurface())
    return false;
  // A false result lets the caller try its next picture. Nothing is flipped here, so showing the
  // picture is the caller's step.
  if (!d->GetBackPage()->GetSurface()->LoadFile(Engine()->GetDDrawMgr(), pszPath, 0)) return false;
  d->RestoreWorkPage();
  return true;
}

CSprite* AddLogoSprite(int nGroup, const char* pszLogic) {
  CSpriteMgr* m = Engine() ? Engine()->GetSpriteMgr() : nullptr;
  // The position is only a start value: each logo logic sets its own on its first run.
  return m ? m->AddSpriteByLogicName(nGroup, 0, 0, 100, pszLogic, 0) : nullptr;
}

void RemoveGroup(int nGroup) {
  CSpriteMgr* m = Engine() ? Engine()->GetSpriteMgr() : nullptr;
  if (!m) return;
  // Sprites are marked and not unlinked here, so following m_pNext through the list stays valid.
  for (CSprite* p = m->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == nGroup) p->AddFlags(kSprRemove);
}

// Behaviour words: [0] next time (game clock), [1] counter.
int LogoBallLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  // State 0 is the first run and does the setup; 15 means running. The other two logo logics use
  // the same pair.
  if (l->m_nState == 0) {
    p->SetPosition(609, 248);
    p->SetImageSet("LOGO_BALL", 5);
    l->m_anWords[0] = static_cast<int>(g_dwGameClock) + 20;
    l->m_nState = 15;
  } else if (static_cast<int>(g_dwGameClock) >= l->m_anWords[0]) {
    int n = RandomRange(1, 4);
    // Draws again up to twice when the frame would stay the same. It can still repeat, but only
    // after three equal draws.
    for (int i = 0; i < 2 && n == p->GetFrameIndex(); ++i) n = RandomRange(1, 4);
    p->SetImageSet("LOGO_BALL", n);
    // Counted from now and not from the time that was due, so a slow frame is not followed by a
    // burst of catching up.
    l->m_anWords[0] = static_cast<int>(g_dwGameClock) + 20;
  }
  return 1;
}

int LogoStarLogic(CSprite* p) {
  static const int kFrames[4] = {0, 2, 1, 3};
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == 0) {
    p->SetPosition(392, 135);
    p->SetImageSet("LOGO_STAR", 0);
    l->m_anWords[0] = static_cast<int>(g_dwGameClock);
    l->m_anWords[1] = 0;
    l->m_nState = 15;
  } else if (static_cast<int>(g_dwGameClock) >= l->m_anWords[0]) {
    // The wait grows by a millisecond each step: the twinkle slows down.
    const int n = ++l->m_anWords[1];
    // The counter is raised before use, so the order after the first picture is 2, 1, 3, 0. Step
    // 10 comes after at least 1 + 2 + ... + 9 = 45 ms.
    p->SetImageSet("LOGO_STAR", kFrames[n % 4]);
    l->m_anWords[0] = static_cast<int>(g_dwGameClock) + n;
  }
  return 1;
}

int LogoUrlLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  if (l->m_nState == 0) {
    p->SetPosition(512, 366);
    p->SetImageSet("LOGO_URL", 1);
    l->m_anWords[0] = static_cast<int>(g_dwGameClock) + 80;
    l->m_nState = 15;
  } else if (static_cast<int>(g_dwGameClock) >= l->m_anWords[0]) {
    // The address stays on its last frame until the screen ends.
    CImageSet* pSet = p->GetImageSet();
    if (pSet && p->GetFrameIndex() < pSet->GetLast()) p->SetImageSet("LOGO_URL", p->GetFrameIndex() + 1);
    l->m_anWords[0] = static_cast<int>(g_dwGameClock) + 80;
  }
  return 1;
}

// Gives SetCreator a plain function for each state class; the caller receives the new object.
template <typename T>
CGameState* Make() {
  return new T;
}

}  // namespace

// ---- LOADING ----

int CLoadingState::PercentOf(int nItems) {
  // The 100LL keeps the product from overflowing an int. 300 of 400 items give 75, and more items
  // than expected stay at 100.
  return std::clamp(static_cast<int>(nItems * 100LL / g_nItemsExpected), 0, 100);
}
int CLoadingState::GetItemsLoaded() { return g_nItemsLoaded; }
int CLoadingState::GetItemsExpected() { return g_nItemsExpected; }

RECT CLoadingState::GetBarRect(int nPercent) {
  nPercent = std::clamp(nPercent, 0, 100);
  // 50 percent ends at 318 + 195 = 513 and 99 at 704. 100 is fixed at 707 because the formula
  // would give 708. At 0 the bar is one pixel wide.
  const int nRight = nPercent >= 100 ? 707 : 318 + static_cast<int>(nPercent * 3.9);
  return RECT{317, 705, nRight, 724};
}

bool CLoadingState::Init(int nId, int a, int b, int c) {
  if (!CGameState::Init(nId, a, b, c)) return false;
  // Set before Draw, whose bar already divides by it.
  g_nItemsExpected = a > 0 ? a : kExpectedItems;
  if (Windowed()) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  Draw(true);
  // Image sets report every frame they load, so the bar moves for pictures as well as sounds.
  if (Engine()) {
    Engine()->AddFlags(kKilnProgress);
    Engine()->SetProgressCallback(ProgressCallback);
  }
  if (Engine() && !Windowed()) HideCursorFully();
  return true;
}

// Tries the picture named in the settings, then the premium one if that applies, then the standard
// one; each is used only if those before it did not load.
bool CLoadingState::Draw(bool bFull) {
  bool bLoaded = false;
  // The setting names a file of the data folder: only its base name is taken.
  const char* pszExternal = g_Build.szExternalLoadingScreen;
  // A name with a slash or backslash, or just "..", is passed over and the built-in pictures are
  // used.
  if (*pszExternal && !std::strchr(pszExternal, '/') && !std::strchr(pszExternal, '\\') &&
      std::strcmp(pszExternal, "..") != 0) {
    bLoaded = LoadPictureFile((std::string(g_szDataFolder) + pszExternal).c_str());
  }
  if (!bLoaded && g_bPremium) bLoaded = LoadScreen("Premium", 2, false);
  if (!bLoaded) LoadScreen("Loading", 2, false);
  if (CDisplay* d = Display()) {
    d->RestoreWorkPage();
    if (bFull) d->FlipAndRestore();
  }
  // The bar goes straight onto the screen page, so it must follow the flip, which would cover it.
  DrawBar(PercentOf(g_nItemsLoaded));
  return true;
}

void CLoadingState::Reset() {
  g_nItemsLoaded = 0;
  g_dwLastBar = 0;
  CGameState::Reset();
}

bool CLoadingState::Update() {
  // Redrawn at most every 50 ms, however often items arrive. The unsigned difference stays right
  // when the timer wraps.
  if (timeGetTime() - g_dwLastBar >= 50) DrawBar(PercentOf(g_nItemsLoaded));
  return true;
}

bool CLoadingState::OnPaint() {
  // The flipped picture holds no bar, so the bar is put back right after it.
  if (CDisplay* d = Display()) d->FlipAndRestore();
  DrawBar(PercentOf(g_nItemsLoaded));
  return true;
}

void CLoadingState::DrawBar(int nPercent) {
  g_dwLastBar = timeGetTime();
  CDisplay* d = Display();
  CDirSurf* pScreen = d && d->GetScreenPage() ? d->GetScreenPage()->GetSurface() : nullptr;
  if (!pScreen) return;
  RECT rc = GetBarRect(nPercent);
  if (rc.right <= rc.left) return;
  // RGB(220, 0, 15) in the screen's own packing.
  DWORD dwColour = 100;
  if (pScreen->GetDepth() >= 24) dwColour = 0xDC000F;
  // 5-6-5 packing: 220 >> 3 is 27 for red, green is 0, 15 >> 3 is 1 for blue, together 55297.
  // Depths other than this and 24 or more keep the plain value 100.
  if (pScreen->GetDepth() == 16) dwColour = ((220u >> 3) << 11) | (15u >> 3);
  pScreen->FillRect(&rc, dwColour);
}

void CLoadingState::ProgressCallback(CKilnGame*) {
  ++g_nItemsLoaded;
  // The cast gives null when another state is current: the item is still counted, but nothing is
  // drawn. Update limits the redraws, so calling it for each item is cheap.
  auto* p = dynamic_cast<CLoadingState*>(g_GameStateMgr.GetCurrentState());
  if (p && PercentOf(g_nItemsLoaded) > 0) p->Update();
}

void CLoadingState::Term() {
  // Logged first because Reset at the end sets the count back to 0.
  DebugLog("Loaded %i of %i expected items\n", g_nItemsLoaded, g_nItemsExpected);
  DrawBar(100);
  WaitMilliseconds(150);
  if (CDisplay* d = Display()) d->ClearScreen(0);
  WaitMilliseconds(150);
  // Comes after both waits, so that clicks and keys made during them are dropped too.
  DiscardInput();
  if (Windowed()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  CGameState::Term();
  // The callback is taken off before Reset, so no late item counts towards the next loading.
  if (Engine()) Engine()->SetProgressCallback(nullptr);
  Reset();
}

// ---- LOGO ----

int NextAfterLogo(int nLogoId, bool bPartnerLogo) {
  // Each logo leads to the next one only if the build asks for it; the first gap ends the row.
  // With logo 2 on and logo 3 off the order is logo, logo 2, title, even if logo 4 is on. A
  // partner picture brings in logo 2 by itself.
  switch (nLogoId) {
    case kStateLogo: return g_Build.bDoLogo2 || bPartnerLogo ? kStateLogo2 : int{kStateTitle};
    case kStateLogo2: return g_Build.bDoLogo3 ? kStateLogo3 : int{kStateTitle};
    case kStateLogo3: return g_Build.bDoLogo4 ? kStateLogo4 : int{kStateTitle};
    case kStateLogo4: return g_Build.bDoLogo5 ? kStateLogo5 : int{kStateTitle};
    default: return kStateTitle;
  }
}

bool CLogoState::Init(int nId, int a, int b, int c) {
  if (!CGameState::Init(nId, a, b, c)) return false;
  Draw(true);
  m_nStep = 1;
  m_dwDelay = 0;
  if (Engine() && !Windowed()) HideCursorFully();
  m_nNext = NextAfterLogo(kStateLogo, g_szPartnerLogoF[0] != 0);
  return true;
}

bool CLogoState::Draw(bool) {
  LoadScreen("Logo", 2, false);
  if (CDisplay* d = Display()) d->RestoreWorkPage();
  return true;
}

void CLogoState::Term() {
  CGameState::Term();
  // Takes away what RunStep leaves standing, such as the address sprite, and the rest when the
  // screen is skipped halfway.
  if (Engine() && Engine()->GetSpriteMgr()) Engine()->GetSpriteMgr()->RemoveAll();
  Reset();
}

bool CLogoState::Update() {
  // Counts down by frame time. A wait of 50 with 16 ms frames goes 34, 18, 2 and then runs the
  // step; the overshoot is not carried over.
  if (m_dwDelay > g_dwFrameMs) {
    m_dwDelay -= g_dwFrameMs;
  } else {
    m_dwDelay = 0;
    RunStep();
  }
  PresentFrame();
  return true;
}

// Each step does its work and sets the wait before the next. Added up, the ball comes at 1.5 s and
// goes at 2.8, the star comes at 2.85, the address at 3.55, the star goes at 5.05 and the screen
// ends at 9.05, each a little later by frame rounding.
void CLogoState::RunStep() {
  switch (m_nStep) {
    case 1: m_nStep = 2; m_dwDelay = 1500; break;
    case 2:
      PlaySoundKey("LOGO_DRUMS");
      AddLogoSprite(kGroupBall, "LogoBallLogic");
      m_nStep = 3;
      m_dwDelay = 1300;
      break;
    case 3: RemoveGroup(kGroupBall); m_nStep = 4; m_dwDelay = 50; break;
    case 4:
      AddLogoSprite(kGroupStar, "LogoStarLogic");
      PlaySoundKey("LOGO_SYMBAL");
      m_nStep = 5;
      m_dwDelay = 700;
      break;
    case 5:
      if (g_Build.bDoFenmoorLogoUrl) AddLogoSprite(kGroupAddress, "LogoUrlLogic");
      m_nStep = 6;
      m_dwDelay = 1500;
      break;
    case 6: RemoveGroup(kGroupStar); m_nStep = 9; m_dwDelay = 4000; break;
    // Step 9 ends up here. This runs inside Update, so the change is posted, while a key or click
    // changes the state directly.
    default: PostChange(m_nNext); break;
  }
}

bool CLogoState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (!IsSkipKey(wParam)) return false;
  ChangeTo(m_nNext);
  return true;
}

bool CLogoState::OnLButtonDown(WPARAM, int, int) {
  ChangeTo(m_nNext);
  return true;
}

// ---- LOGO2..LOGO5 ----

bool CPictureLogoState::Init(int nId, int a, int b, int c) {
  if (!CGameState::Init(nId, a, b, c)) return false;
  // The picture goes onto the pages only; the wipe brings it to the screen.
  Draw(false);
  ScreenWipeCentreOut(650);
  // The partner flag matters only for the first logo, so false is right for all of these.
  m_nNext = NextAfterLogo(nId, false);
  // Taken after the wipe call, so the 2.2 seconds count from its return.
  m_dwEnd = GetTickCount() + 2200;
  return true;
}

bool CPictureLogoState::Draw(bool bFlip) {
  bool bLoaded = false;
  if (m_nId == kStateLogo2) {
    // For logo 2 the partner's picture comes first, then a file in the data folder, then the
    // built-in screen. An empty partner name simply fails and falls through.
    bLoaded = LoadPictureFile(g_szPartnerLogoF) || LoadPictureFile((std::string(g_szDataFolder) + "logo2.jpg").c_str());
  }
  if (!bLoaded) {
    char szName[16];
    const int n = m_nId == kStateLogo2 ? 2 : m_nId == kStateLogo3 ? 3 : m_nId == kStateLogo4 ? 4 : 5;
    std::snprintf(szName, sizeof szName, "Logo%i", n);
    if (LoadScreen(szName, 2, false) && Display()) Display()->RestoreWorkPage();
  }
  if (bFlip && Display()) Display()->FlipAndRestore();
  return true;
}

bool CPictureLogoState::Update() {
  // The signed difference keeps the test right when the tick count wraps past its end.
  if (static_cast<int32_t>(GetTickCount() - m_dwEnd) >= 0) PostChange(m_nNext);
  return true;
}

void CPictureLogoState::Skip() { ChangeTo(m_nId == kStateLogo5 ? kStateTitle : m_nNext); }

bool CPictureLogoState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (!IsSkipKey(wParam)) return false;
  Skip();
  return true;
}

bool CPictureLogoState::OnLButtonDown(WPARAM, int, int) {
  Skip();
  return true;
}

void InstallFirstScreens() {
  CGameStateMgr::SetCreator(kStateLoading, Make<CLoadingState>);
  CGameStateMgr::SetCreator(kStateLogo, Make<CLogoState>);
  // One class serves four ids; m_nId later picks the picture and the next screen.
  for (int id : {kStateLogo2, kStateLogo3, kStateLogo4, kStateLogo5})
    CGameStateMgr::SetCreator(id, Make<CPictureLogoState>);
}

// The names must match those RunStep passes to AddLogoSprite. The chain stops at the first
// failure, and a null registry gives false.
bool RegisterLogoLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(LogoBallLogic, "LogoBallLogic", 0) &&
         pRegistry->Register(LogoStarLogic, "LogoStarLogic", 0) && pRegistry->Register(LogoUrlLogic, "LogoUrlLogic", 0);
}
