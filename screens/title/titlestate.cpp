/*
 * Runs the title screen from entry to exit. Init builds the town, buttons, logo and scenery, draws
 * them once and wipes them in; Update then advances the town, the random town activities, the
 * music timer and the buttons, and presents the frame. Clicks go to m_Gui, whose commands come
 * back through OnCommand, and moves to other states are posted as messages so that they happen
 * after the current handler returns. The static members outlive one visit, so music, the risen
 * house and the activity timers carry over to the next.
 */
#include "screens/title/titlestate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/objectlist.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/sound/soundsets.h"
#include "engine/text/fentext.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/buildsettings.h"
#include "game/core/gamecmds.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/core/startup.h"
#include "game/levels/levelmgr.h"
#include "game/music/musicchannel.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/util/drawutil.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/tutorial/tutormgr.h"
#include "game/weather/weather.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "screens/globe/leveldialog.h"
#include "screens/effects/screenfx.h"
#include "screens/msgbox/msgbox.h"
#include "screens/scores/tellfriend.h"
#include "screens/title/titlelogics.h"
#include "screens/title/titlescene.h"
#include "screens/title/titletown.h"

// Stays set across a visit to the scores, so the title music is not started over on the way back;
// OnLeave clears it for other destinations.
bool CTitleState::s_bMusicStarted = false;
bool CTitleState::s_bEmailOfferDone = false;
bool CTitleState::s_bHouseRisen = false;
int CTitleState::s_nRestartCount = 0;
// Milliseconds until each RunActivity case may next be tried, in case order. They are static, so a
// new visit goes on from where the last one stopped.
int CTitleState::s_anActivityTimer[kActivities] = {2000, 5000, 1000, 1000, 1000, 3000, 3000};

namespace {

constexpr int kGroupLogo = 1701;
constexpr int kGroupTipArrow = 1305;
constexpr DWORD kButtonFlags = 640;
constexpr DWORD kExtraButtonFlags = 4736;

// The demo town's construction picks.
constexpr int kTitleModels[20] = {1, 2, 3, 4, 5, 6, 8, 9, 20, 31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 44};
CFenRandomPicker g_ModelPicker;
// The title's own background loop (birds), with its picker of which one plays.
CMusicChannel g_Ambient;
CFenRandomPicker g_SceneryPicker;

// The title logo's shake request outlives no entry; the town sets it when a demolition starts.
enum : int { kLogoFall = 15, kLogoShake = 16, kLogoRest = 17 };
enum : int { kWStart = 0, kWEnd = 1 };

// Null unless the engine exists and is valid. Display and Sprites go through it, so their callers
// need to test just the one result.
CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}
CDisplay* Display() { return Engine() ? Engine()->GetDisplay() : nullptr; }
CSpriteMgr* Sprites() { return Engine() ? Engine()->GetSpriteMgr() : nullptr; }

// The message is queued, not sent, so a handler can ask for a state change and still finish its
// own work first. Without a main window the request is dropped.
void Post(int nId, LPARAM lParam) {
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_COMMAND, static_cast<WPARAM>(nId), lParam);
}
void ChangeTo(int nState) { Post(kCmdChangeState, nState); }
void PushTo(int nState) { Post(kCmdPushState, nState); }

int Now() { return static_cast<int>(g_dwGameClock); }

// Text onto the back page and the work page, through the game's own text engine.
void TextOnPages(const char* pszText, const RECT& rc, int nSize, DWORD dwColour, int nShadow, DWORD dwShadow,
                 int nShadowOpacity, DWORD dwFlags) {
  CFenText* pText = g_KilnSeam.GetText();
  CDisplay* d = Display();
  if (!pText || !d) return;
  // Drawing on both pages keeps them alike, so a later partial redraw does not lose the text. The
  // edges are copied afresh for each page, so one pass cannot disturb the other.
  for (CDisplayPage* pPage : {static_cast<CDisplayPage*>(d->GetBackPage()), static_cast<CDisplayPage*>(d->GetWorkPage())}) {
    CDirSurf* pSurface = pPage ? pPage->GetSurface() : nullptr;
    int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    if (pSurface)
      pText->DrawString(nullptr, nullptr, pSurface, pszText, l, t, r, b, "PRIMARY", nSize, nSize, dwColour, 255, nShadow,
                        nShadow, dwShadow, nShadowOpacity, 0, dwFlags, 0);
  }
}

void StopTitleMusicSound() {
  CSoundSets* pSets = GetCueSoundSets();
  CSoundEntry* e = pSets ? pSets->Find("MUSIC_TITLE") : nullptr;
  if (e && e->GetBuffer()) e->GetBuffer()->Stop();
}

// The arrow pointing down at the play-career button, once while none is shown.
void ShowTipArrow(int x, int y) {
  CSpriteMgr* m = Sprites();
  if (!m || m->FindById(kGroupTipArrow)) return;
  if (CSprite* p = m->AddSpriteByLogicName(kGroupTipArrow, x, y, 2210, "TipArrowLogic", 0))
    SetupTipArrowSprite(p, 3, 1, 0, 0);
}

// Drops the logo from y -210 to 165 in 750 ms, so it is near -23 halfway, then shakes it for 600
// ms and lets it rest. A rest ends when the town asks for another shake.
int TitleLogoLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  switch (l->m_nState) {
    case kStateFirst:
      p->SetImageSet("TITLE_LOGO", g_bPremium ? 2 : 1);
      p->SetPosition(500, -210);
      PlayTitleBell();
      w[kWStart] = Now(), w[kWEnd] = Now() + 750;
      l->m_nState = kLogoFall;
      break;
    case kLogoFall:
      p->SetPosition(500, Lerp(w[kWStart], w[kWEnd], -210, 165, Now()));
      if (Now() >= w[kWEnd]) {
        PlayTitleHouseStop();
        w[kWStart] = Now(), w[kWEnd] = Now() + 600;
        l->m_nState = kLogoShake;
      }
      break;
    case kLogoShake:
      if (Now() >= w[kWEnd]) {
        // Puts the logo back on its exact place, since the last shake step may have left it up to
        // 2 pixels aside and 3 up or down.
        p->SetPosition(500, 165);
        l->m_nState = kLogoRest;
        break;
      }
      p->SetPosition(500 + RandomRange(-2, 2), 165 + RandomRange(-3, 3));
      l->m_nSleep = 15;
      break;
    case kLogoRest:
      // The request is read at rest and nowhere else, so one raised during a shake waits and
      // starts a new 1200 ms shake afterwards. Clearing it here makes one request give one shake.
      if (g_TitleTown.m_bShakeRequest) {
        g_TitleTown.m_bShakeRequest = false;
        w[kWStart] = Now(), w[kWEnd] = Now() + 1200;
        l->m_nState = kLogoShake;
      }
      break;
    default: break;
  }
  return 1;
}

}  // namespace

int TitleCareerTarget(const CUser& user, bool bSaveExists) {
  // The globe is chosen when both tests hold: a status of at most 1 for level (2, 1) and no saved
  // game. Either one failing leads to the mode screen, where a saved game can be continued.
  return user.GetLevelStatus(2, 1) <= 1 && !bSaveExists ? int{kStateGlobe} : int{kStateMode};
}

// Shared by CreateButtons and RefreshEndlessButton, so both decide the lock by the same rule.
bool TitleEndlessUnlocked(const CUser& user) { return user.GetLevelStatus(2, 3) >= 2; }

bool RegisterTitleLogics(CLogicRegistry* pRegistry) {
  return pRegistry && pRegistry->Register(TitleLogoLogic, "TitleLogoLogic", 0) && RegisterTitleLotLogics(pRegistry) &&
         RegisterTitleSceneLogics(pRegistry);
}

void InstallTitleScreen() {
  // The creator makes a new object on each call, which is why anything that must last between
  // visits is static.
  CGameStateMgr::SetCreator(kStateTitle, [] { return static_cast<CGameState*>(new CTitleState); });
}

// ---- life cycle ----

bool CTitleState::Init(int nId, int a, int b, int c) {
  if (Engine()) SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  if (!CGameState::Init(nId, a, b, c)) return false;
  if (Engine()) SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  m_nElapsed = 0;
  m_bLeavingToScores = m_bBlinkDone = m_bTipArrowShown = false;
  g_TitleTown.m_bShakeRequest = false;
  g_LevelMgr.LoadBuiltIn(1, g_nGameMode, g_nCurrentTrack);
  // A partner logo switches the second logo on by itself. This has to happen before DrawScreen,
  // which tests the flag.
  if (g_szPartnerLogoT[0]) g_Build.bDoTitleLogo2 = true;
  const ETitleScenery eScenery = TitleScenery();
  g_TitleTown.Init(g_Build.bMoreGamesButton || g_Build.bTellFriendButton, TitleSceneryStyle(eScenery));
  // Snow falls over the snowy title only.
  if (eScenery == kScenerySnow) StartSnow();
  CreateButtons();
  if (CSpriteMgr* m = Sprites()) {
    // The sleep holds back the logo's first tick, and with it the bell and the fall, for half a
    // second.
    if (CSprite* p = m->AddSpriteByLogicName(kGroupLogo, 0, 0, 99999, "TitleLogoLogic", 0))
      p->GetLogic()->m_nSleep = 500;
  }
  // The flag is read before it is set, so the house rises on the first visit and stands in place
  // on later ones.
  AddTitleHouse(!s_bHouseRisen);
  s_bHouseRisen = true;
  AddTitleSceneSprites(eScenery);
  g_Ambient.Init(g_nMusicVolume);
  if (eScenery == kSceneryNight) {
    g_Ambient.Play("AMBIENTS_NIGHT", "NIGHT", 1000);
  } else if (eScenery == kScenerySnow) {
    g_Ambient.Play("AMBIENTS_SNOW", "SNOW", 1000);
  } else {
    // A high bound of 0 means the picker has not been set up yet. It is kept between visits, so
    // its picks go on instead of starting over.
    if (!g_SceneryPicker.GetHigh()) g_SceneryPicker.Init(1, 3);
    static const char* const kAmbients[] = {"AMBIENTS_BIRDSINPARK", "AMBIENTS_BURBBIRDS", "AMBIENTS_COUNTRYBIRDS"};
    static const char* const kFolders[] = {"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS"};
    const int nBirds = g_SceneryPicker.Next(1, true);
    // Picks count from 1 and the arrays from 0, so pick 2 plays the entry at index 1. A pick
    // outside 1 to 3 plays nothing.
    if (nBirds >= 1 && nBirds <= 3) g_Ambient.Play(kAmbients[nBirds - 1], kFolders[nBirds - 1], 1000);
  }
  // The scenery goes in as a negative number, -1 to -3, and Term puts it back to 0.
  g_GameMgr.SetMapCoverSprites(0, -static_cast<int>(eScenery));
  // Needs the town's Init for the frame number, and comes before DrawScreen so that the first
  // picture already uses the replaced frame.
  DrawExternalTitleScreen();
  DrawScreen();
  ScreenWipeRandom(750);
  // ShowCursor changes a counter and the cursor shows once it reaches 0, so from -3 three calls
  // are needed. The bound of 64 stops the loop where the counter never gets there.
  for (int i = 0; i < 64 && ShowCursor(TRUE) < 0; ++i) {
  }
  // The timer stands behind the house: a rising house reports after about 3250 ms and starts the
  // music itself, a house at rest reports nothing and leaves it to the 3500 ms here.
  if (!s_bMusicStarted) {
    FadeOutMusic(750);
    m_nMusicStart = g_dwGameClock + 3500;
  }
  CreateExtraButtons();
  if (g_Build.bDoEmailCapture && !s_bEmailOfferDone) {
    // Set before the other tests, so the offer is considered once per run even when nothing is
    // posted.
    s_bEmailOfferDone = true;
    if (!g_bEmailPosted) {
      if (g_szEmail[0]) {
        Post(42085, kCmdOk);
      } else if (!g_bDidEmailDlg) {
        WaitMilliseconds(333);
        Post(42086, 0);
        g_bDidEmailDlg = true;
      }
    }
  }
  return true;
}

void CTitleState::Term() {
  // Undoes Init. Ambient sound, town, snow and walkers are let go before the sprites are removed,
  // and the map cover setting goes back to 0 so it does not follow the player into other screens.
  CGameState::Term();
  g_Ambient.Reset();
  g_TitleTown.Clear();
  StopSnow();
  ClearTitleScene();
  g_GameMgr.SetMapCoverSprites(0, 0);
  if (Engine()) {
    Sprites()->RemoveAll();
    if (Engine()->GetObjectList()) Engine()->GetObjectList()->DeleteAll();
  }
  m_Gui.Clear();
  Reset();
}

void CTitleState::Reset() {
  if (Sprites()) Sprites()->RemoveAll();
  CGameState::Reset();
}

bool CTitleState::OnLeave(int nNextId) {
  // Going to the scores or back to the title keeps the flag, so the music plays on. Any other
  // destination makes the next visit fade out what is playing and start the title music again.
  if (Engine() && nNextId != kStateScores && nNextId != kStateTitle) s_bMusicStarted = false;
  return true;
}

void CTitleState::StartTitleMusic() {
  // Stops a copy that may still be playing before the new one starts. Setting the flag afterwards
  // also disarms the timer in Update.
  StopTitleMusicSound();
  PlayMusic(0, 0);
  s_bMusicStarted = true;
}

// ---- buttons ----

void CTitleState::AddButton(int nGroup, int x, int y, int nCommand, const char* pszSet) {
  // nGroup is the id that FindElement and RemoveElementById look for, so buttons made with 0 are
  // not meant to be looked up. The button is deleted here if either step fails; after that it
  // belongs to m_Gui.
  auto* p = new CFenGuiLogicButton;
  if (!p->InitByName(nGroup, x, y, 10, nCommand, Engine(), pszSet, kButtonFlags) || !m_Gui.AddElement(p, true))
    delete p;
}

// Shows a button's picture without making it clickable: the sprite has the "DoNothing" logic and
// no place in m_Gui.
void CTitleState::ShowAsSprite(int x, int y, const char* pszSet) {
  CSpriteMgr* m = Sprites();
  CSprite* p = m ? m->AddSpriteByLogicName(0, x, y, 10, "DoNothing", 0) : nullptr;
  if (p) p->SetImageSet(pszSet, 1);
}

void CTitleState::CreateButtons() {
  // Starting from an empty list lets Update call this again when the buttons are gone without
  // doubling them.
  m_Gui.Clear();
  m_Gui.Init(g_hMainWnd, nullptr);
  AddButton(kCmdTitlePlayCareer, 243, 691, kCmdTitlePlayCareer, "TITLE_BUTTONS_PLAYCAREER");
  m_bEndlessUnlocked = TitleEndlessUnlocked(g_CurrentUser);
  if (m_bEndlessUnlocked)
    AddButton(kCmdTitlePlayEndless, 780, 691, kCmdTitlePlayEndless, "TITLE_BUTTONS_PLAYENDLESS");
  else
    AddButton(kCmdTitleEndlessLocked, 780, 691, kCmdTitleEndlessLocked, "TITLE_BUTTONS_PLAYENDLESS_LOCKED");
  // The row is centred on x = 512 either way: 380, 512 and 644 with the premium button, 440 and
  // 584 without it.
  AddButton(0, g_bPremium ? 380 : 440, 722, kCmdOptions, "TITLE_BUTTONS_OPTIONS");
  if (g_bPremium) AddButton(0, 512, 722, kCmdTitlePremium, "TITLE_BUTTONS_PREMIUMCONTENT");
  AddButton(0, g_bPremium ? 644 : 584, 722, kCmdExit, "TITLE_BUTTONS_EXIT");
  AddButton(0, 512, 662, kCmdTitleChangeProfile, "TITLE_BUTTONS_CHANGEPROFILE");
  // Both settings must be on for the two logos to be links; otherwise they appear at the same
  // places as plain pictures.
  if (g_Build.bMoreGamesButton && g_Build.bFenmoorButton) {
    AddButton(0, 935, 664, kCmdMakerPage, "TITLE_BUTTONS_FENMOOR");
    AddButton(0, 935, 712, kCmdStudioPage, "TITLE_BUTTONS_CORVANE");
  } else {
    ShowAsSprite(935, 664, "TITLE_BUTTONS_FENMOOR");
    ShowAsSprite(935, 712, "TITLE_BUTTONS_CORVANE");
  }
}

void CTitleState::RefreshEndlessButton() {
  const bool bUnlocked = TitleEndlessUnlocked(g_CurrentUser);
  // Leaves early if the lock is unchanged and the matching button is really there, so the check is
  // cheap after each profile change. Otherwise both variants are removed first, since either could
  // be present.
  if (bUnlocked == m_bEndlessUnlocked && m_Gui.FindElement(bUnlocked ? kCmdTitlePlayEndless : kCmdTitleEndlessLocked))
    return;
  m_Gui.RemoveElementById(kCmdTitlePlayEndless);
  m_Gui.RemoveElementById(kCmdTitleEndlessLocked);
  m_bEndlessUnlocked = bUnlocked;
  if (bUnlocked)
    AddButton(kCmdTitlePlayEndless, 780, 691, kCmdTitlePlayEndless, "TITLE_BUTTONS_PLAYENDLESS");
  else
    AddButton(kCmdTitleEndlessLocked, 780, 691, kCmdTitleEndlessLocked, "TITLE_BUTTONS_PLAYENDLESS_LOCKED");
}

void CTitleState::CreateExtraButtons() {
  struct Extra {
    bool bOn;
    const char* pszSet;
    int nCommand;
  };
  const Extra extras[] = {{g_Build.bMoreGamesButton, "TITLE_BUTTONS_TITLEMOREGAMES", kCmdMoreGames},
                          {g_Build.bTellFriendButton, "TITLE_BUTTONS_TITLETELLFRIEND", kCmdTitleTellFriend}};
  int n = 0;
  for (const Extra& e : extras) n += e.bOn;
  if (n == 0) return;
  // The start height depends on the count so that the last button ends at y = 556: one button sits
  // at 556, two at 519 and 556.
  int y = n == 1 ? 556 : n == 2 ? 519 : 445, x = 945, nDelay = 1250;
  bool bFirst = true;
  for (const Extra& e : extras) {
    if (!e.bOn) continue;
    // The configured position moves the first enabled button alone, and a 0 keeps the default for
    // that axis. The next button still takes its usual slot.
    const int bx = bFirst && g_Build.nMoreGamesButtonX ? g_Build.nMoreGamesButtonX : x;
    const int by = bFirst && g_Build.nMoreGamesButtonY ? g_Build.nMoreGamesButtonY : y;
    // Init and the house's arrival both call this, so a button that already exists is skipped.
    // Place and delay still advance below, which keeps the others in their slots.
    if (!m_Gui.FindElement(e.nCommand)) {
      auto* p = new CFenGuiLogicButton;
      if (p->InitByName(e.nCommand, bx, by, 9999, e.nCommand, Engine(), e.pszSet, kExtraButtonFlags) &&
          m_Gui.AddElement(p, true)) {
        // Makes the buttons appear one after another, the first after 1250 ms and the second after
        // 1500.
        if (CSprite* s = p->GetSprite()) s->GetLogic()->m_nSleep = nDelay;
      } else {
        delete p;
      }
    }
    bFirst = false;
    y += 37;
    nDelay += 250;
  }
}

// ---- drawing ----

bool CTitleState::DrawExternalTitleScreen() {
  const char* pszName = g_Build.szExternalTitleScreen;
  // The setting names a file of the data folder: only a plain base name is taken.
  if (!Engine() || !*pszName || std::strchr(pszName, '/') || std::strchr(pszName, '\\') || std::strstr(pszName, ".."))
    return false;
  const std::string path = std::string(g_szDataFolder) + pszName;
  CImageSet* pSet = Engine()->GetImageSets() ? Engine()->GetImageSets()->Find("TITLE_SCREENS") : nullptr;
  const int nFrame = g_TitleTown.GetScreenFrame();
  // A set that is missing or has too few frames is refused before GetFrame is asked for the
  // number.
  CImageFrame* f = pSet && pSet->GetLast() >= nFrame ? pSet->GetFrame(nFrame) : nullptr;
  if (!f || !FileExists(path.c_str())) return false;
  CImageFrame loaded(Engine());
  // The file is read into a temporary frame first, so a file that fails to load leaves the
  // built-in picture as it was. A success overwrites the frame in the set, and later draws pick it
  // up from there.
  return loaded.LoadFile(path.c_str(), false) && f->CopyFrom(&loaded);
}

void CTitleState::DrawScreen() {
  // The town is the background and goes first; buttons, logo and text are laid over it.
  g_TitleTown.Draw(true);
  m_Gui.Draw(true);
  DrawSecondLogo();
  DrawVersion();
  DrawWelcome();
}

// The partner's title logo, else the data folder's "titlelogo2.jpg", else the built-in one.
void CTitleState::DrawSecondLogo() {
  if (!g_Build.bDoTitleLogo2 || !Engine()) return;
  const int x = g_Build.nTitleLogo2X, y = g_Build.nTitleLogo2Y;
  const std::string loose = std::string(g_szDataFolder) + "titlelogo2.jpg";
  // A partner file wins even if it then fails to load, in which case the built-in logo is used and
  // the loose file is not tried. The pointer may refer into loose, which has to live as long as it
  // does.
  const char* pszFile = g_szPartnerLogoT[0] ? g_szPartnerLogoT : FileExists(loose.c_str()) ? loose.c_str() : nullptr;
  CImageFrame loaded(Engine());
  if (pszFile && loaded.LoadFile(pszFile, false) &&
      DrawFrameOnPages(&loaded, x - loaded.GetWidth() / 2 + loaded.GetHotX(), y - loaded.GetHeight() / 2 + loaded.GetHotY(),
                       false))
    return;
  DrawSetFrameOnPages("TITLE_LOGO2", 1, x, y, true);
}

void CTitleState::DrawVersion() {
  if (g_Build.bDisableTitleScreenVersionDisplay) return;
  TextOnPages(g_szVersion, RECT{46, 700, 190, 752}, 1000, 268435455, 1, 2236962, 255, 3074);
}

void CTitleState::DrawWelcome() {
  char szWelcome[256], szText[320];
  GetText("FIS_TITLE_WELCOME_USER", szWelcome, sizeof szWelcome, "");
  std::snprintf(szText, sizeof szText, "%s %s", szWelcome, g_CurrentUser.m_szName);
  const size_t n = std::strlen(g_CurrentUser.m_szName);
  // Longer names get smaller type so that the line fits: 14 characters give 1800, 15 give 1700, 24
  // give 1600 and 25 give 1500. The length is counted in bytes.
  const int nSize = n < 15 ? 1800 : n <= 20 ? 1700 : n <= 24 ? 1600 : 1500;
  // Our face sits lower in its box than the layout expected, so the line stands a little higher to
  // stay clear of the Change Profile button under it.
  RECT rc;
  RectFromCentre(rc, 512, 634, 225, 22);
  TextOnPages(szText, rc, nSize, 0x00FFFFFF, 2, 0x00222222, 200, 3074);
}

bool CTitleState::Draw(bool) {
  // The flag argument is ignored: each call is a full redraw, with the external picture put in
  // place before the town is drawn.
  DrawExternalTitleScreen();
  DrawScreen();
  return true;
}

bool CTitleState::OnScreenChange() {
  if (!CGameState::OnScreenChange()) return false;
  // The external picture exists just as a copy inside the image set, so it is copied in again once
  // the base class and the town's backdrop have been dealt with. OnRestore does the same.
  g_TitleTown.CheckBackdrop();
  DrawExternalTitleScreen();
  return true;
}

bool CTitleState::OnRestore() {
  if (!CGameState::OnRestore()) return false;
  g_TitleTown.CheckBackdrop();
  DrawExternalTitleScreen();
  return true;
}

// ---- the frame ----

bool CTitleState::Update() {
  // Once the scores have been asked for, the title stands still until the posted command takes
  // over.
  if (m_bLeavingToScores) return true;
  const int nDelta = static_cast<int>(g_dwFrameMs);
  m_nElapsed += nDelta;
  // In developer mode holding space runs the town at eight times its speed. The high bit tells
  // that the key is down now.
  g_TitleTown.m_nSpeed = g_bDevMode && (GetAsyncKeyState(VK_SPACE) & 0x8000) ? 8 : 1;
  g_TitleTown.Update(static_cast<uint32_t>(nDelta));
  UpdateAmbientAnimations(nDelta);
  g_Ambient.Tick();
  if (m_Gui.GetCount() == 0) CreateButtons();
  // The difference is taken as signed so the test still works when the clock wraps: a start of
  // 0xFFFFFFF0 and a clock of 0x10 give 32, which counts as due. A start of 0 means that no timer
  // is set.
  if (!s_bMusicStarted && m_nMusicStart && static_cast<int32_t>(g_dwGameClock - m_nMusicStart) >= 0) {
    StartTitleMusic();
    m_nMusicStart = 0;
  }
  // After 20 seconds the career button blinks for 10 seconds, changing every 250 ms. The flag
  // makes this happen once per visit.
  if (!m_bBlinkDone && m_nElapsed > 20000) {
    m_bBlinkDone = true;
    if (CFenGuiElement* e = m_Gui.FindElement(kCmdTitlePlayCareer)) {
      e->m_dwBlinkLeft = 10000;
      e->m_nBlinkPeriod = e->m_nBlinkPhaseLeft = 250;
      e->m_dwLastBlink = GetTickCount();
    }
  }
  if (!m_bTipArrowShown && m_nElapsed > 45000) {
    m_bTipArrowShown = true;
    ShowTipArrow(185, 650);
  }
  // Presenting comes last, so the frame on show holds this tick's button changes.
  m_Gui.Update();
  m_Gui.Draw(false);
  PresentFrame();
  return true;
}

// Tries one activity on one picked lot and returns true if it really started. A lot that is too
// young or otherwise unfit gives false even if another would have done; the caller simply tries
// again.
bool CTitleState::RunActivity(int n) {
  CTitleTown& t = g_TitleTown;
  CTitlePlot* lot = nullptr;
  switch (n) {
    case 0:
      lot = t.PickPlot(kTitleLotNormal, 1, 0);
      if (!g_ModelPicker.GetHigh()) g_ModelPicker.Init(0, 19);
      return lot && lot->StartConstruct(kTitleModels[g_ModelPicker.Next(6, true)]);
    case 1: lot = t.PickBuiltPlot(kTitleLotNormal, 1); return lot && lot->StartDemolish();
    case 2:
      lot = t.PickPlot(kTitleLotNormal, 1, 1);
      return lot && lot->m_nTimeInState > 2000 && !lot->m_House.m_bLandscaped && lot->StartLandscape();
    case 3:
      lot = t.PickPlot(kTitleLotNormal, 1, 1);
      // Puts a lot up for sale, which is what makes it a candidate for the sale in case 4. Both
      // steps want the lot to have been in its state for more than 3000 ms.
      return lot && lot->m_nTimeInState > 3000 && lot->SetState(kTitleLotForSale);
    case 4: lot = t.PickPlot(kTitleLotForSale, 1, 1); return lot && lot->m_nTimeInState > 3000 && lot->Sell();
    case 5: lot = t.PickPlot(kTitleLotNormal, 1, 1); return lot && lot->m_nTimeInState > 5000 && lot->CollectRent();
    case 6: lot = t.PickPlot(kTitleLotNormal, 1, 1); return lot && lot->m_nTimeInState > 1000 && lot->ShowStars();
    default: return false;
  }
}

void CTitleState::UpdateAmbientAnimations(int nDelta) {
  static const int kChance[kActivities] = {25, 20, 15, 15, 25, 25, 15};
  for (int i = 0; i < kActivities; ++i) {
    int& timer = s_anActivityTimer[i];
    timer -= nDelta;
    if (timer > 0) continue;
    // Time overshot is dropped, not carried into the next wait.
    timer = 0;
    // A failed roll costs a second's wait. Construction, with its chance of 25, therefore starts
    // about one time in four that its timer runs out.
    if (!RandomChance(kChance[i])) {
      timer = 1000;
      continue;
    }
    // With no lot that qualifies the timer stays at 0 and the roll comes again next frame.
    if (!RunActivity(i)) continue;
    static const int kRestart[kActivities] = {3000, 4000, 4000, 7000, 5000, 7500, 7500};
    timer = kRestart[i];
    // With fewer than two empty lots the next demolition may come after 2000 ms instead of 4000,
    // so that building does not run out of room.
    if (i == 1 && g_TitleTown.CountEmptyLots() < 2) timer = 2000;
  }
}

// ---- input ----

bool CTitleState::OnResume(int nPoppedId) {
  // The redraw is posted first so that the result message opens over a fresh title. If nobody was
  // told and the player cancelled, nothing more is said.
  if (nPoppedId == kStateWorkingTellAFriend) {
    Post(kCmdRedraw, 0);
    if (g_TellFriend.nTold > 0)
      Post(kCmdTitleTellFriendDone, 0);
    else if (!g_TellFriend.bCancelled)
      Post(kCmdTitleTellFriendCommError, 0);
    return true;
  }
  if (nPoppedId == kStateScoreName) {
    // Stops Update at once, as the scores command is still waiting in the queue.
    m_bLeavingToScores = true;
    Post(kCmdScores, 0);
    return true;
  }
  Draw(false);
  return true;
}

bool CTitleState::OnKeyDown(WPARAM wParam, LPARAM) {
  if (!g_bDevMode || wParam != VK_F9) return false;
  StopTitleMusicSound();
  // OnLeave keeps the flag on a move from title to title, so it is cleared here to let the music
  // start again.
  s_bMusicStarted = false;
  ChangeTo(kStateTitle);
  return true;
}

bool CTitleState::OnMouseMove(WPARAM k, int x, int y) { return m_Gui.OnMouseMove(k, x, y); }
bool CTitleState::OnLButtonUp(WPARAM k, int x, int y) { return m_Gui.OnButtonUp(k, x, y); }

bool CTitleState::OnLButtonDown(WPARAM k, int x, int y) {
  // The buttons have first claim on the click. A miss above the button strip, once the screen is 5
  // seconds old, gets an error sound and an arrow to the career button; ShowTipArrow adds none if
  // one is up.
  if (m_Gui.OnLButtonDown(k, x, y)) return true;
  if (y >= 1 && y <= 659 && m_nElapsed > 5000) {
    PlayBadClick();
    ShowTipArrow(197, 662);
  }
  return true;
}

void CTitleState::AskDeleteUser() {
  char szFormat[256], szBody[512];
  GetText("FIS_BODY_DELETE_USER", szFormat, sizeof szFormat, "");
  // The name is an argument of the text, never part of the format.
  FormatCheckedArgs(szBody, sizeof szBody, szFormat, static_cast<const char*>(g_CurrentUser.m_szName));
  // The answer comes back to OnCommand as kCmdMessageBoxAnswer with this reply code in lParam.
  ShowGameYesNoBoxText("GAME_MESSAGEBOXHEADERS_DELETEPROFILE", szBody, true, kReplyDeleteUser);
}

bool CTitleState::OnCommand(int, int nId, LPARAM lParam) {
  // Handled commands return true, unknown ones false. Many cases form chains: a box or pushed
  // screen closes, its command arrives here with the result in lParam, and the next step is
  // posted.
  switch (nId) {
    case kCmdTitlePlayCareer:
      Update();
      // Mode and track are set before the change is posted, because the next screen and
      // kCmdTitleModeContinue work from these globals.
      g_nGameMode = 0;
      g_nCurrentTrack = 2;
      if (TitleCareerTarget(g_CurrentUser, g_GameMgr.SaveGameExists(2)) == kStateGlobe)
        ChangeTo(kStateGlobe);
      else
        PushTo(kStateMode);
      return true;
    case kCmdTitlePlayEndless:
      Update();
      g_nCurrentTrack = 5;
      g_nGameMode = 1;
      PushTo(kStateMode);
      return true;
    case kCmdTitleEndlessLocked:
      ShowGameMessageBoxImage("GAME_MESSAGEBOXHEADERS_CASUALLOCKED", "FIS_ENDLESS_LOCKED_BODY", true, kReplyNoAction);
      return true;
    case kCmdOptions:
      Update();
      PushTo(kStateOptions);
      return true;
    case kCmdTitlePremium:
      PushTo(kStatePremium);
      return true;
    case kCmdTitleModeContinue:
      Update();
      if (g_GameMgr.SaveGameExists(g_nCurrentTrack))
        Post(kCmdLoadGame, g_nGameMode);
      else
        PlayBadClick();
      return true;
    case kCmdTitleSaveWarning:
      // Marked when the warning is shown, not when it is answered, so a refusal counts as having
      // been warned too.
      g_CurrentUser.m_bDidSaveGameWarning = true;
      ShowGameYesNoBoxKeys("FIS_SAVE_GAME_WARNING_TITLE", "FIS_SAVE_GAME_WARNING_BODY", true, kReplyTitleSaveWarning);
      return true;
    case kCmdMessageBoxAnswer:
      if (lParam == kReplyTitleSaveWarning) {
        if (g_nLastMessageBoxAnswer != kCmdYes) return true;
        if (g_nGameMode == 1) {
          ChangeTo(kStateEndless);
        } else {
          // The level dialog is given its level before the state that shows it is pushed. Endless
          // play needs no level and changes state directly.
          SetLevelDialogToHighestLevel(0, 2);
          PushTo(kStateLevel);
        }
        return true;
      }
      if (lParam == kReplyDeleteUser) {
        if (g_nLastMessageBoxAnswer == kCmdYes) {
          char szGuid[CUser::kGuidSize];
          // The id is copied out first, so it stays whole while the list entry and g_CurrentUser
          // are cleared. EnsureDefaultUser then makes sure there is a user again.
          std::snprintf(szGuid, sizeof szGuid, "%s", g_CurrentUser.m_szGuid);
          g_UserList.Remove(szGuid);
          g_CurrentUser.Clear();
          g_UserList.EnsureDefaultUser();
        }
        // Yes or no, the player is taken back to the user list.
        Post(kCmdTitleChangeProfile, 0);
        return true;
      }
      if (lParam == kReplyUserBoxClosed) {
        Post(kCmdTitleChangeProfile, 0);
        return true;
      }
      return false;
    case kCmdTitleHighScores:
      Post(kCmdScoreName, 0);
      return true;
    case kCmdTitleChangeProfile:
      Update();
      g_UserList.EnsureDefaultUser();
      PushTo(kStateUserList);
      return true;
    case kCmdUserNameClosed:
      // Cancelling returns to the list. Otherwise the current user may have changed, and with it
      // the lock on endless play.
      if (lParam == kCmdCancel)
        PushTo(kStateUserList);
      else
        RefreshEndlessButton();
      Draw(false);
      return true;
    case kCmdUserListClosed:
      if (lParam == 44073) {
        // A full list gets a message instead of the name box. Closing that message sends
        // kReplyUserBoxClosed, which opens the list again.
        if (g_UserList.GetCount() < CUserList::kMaxUsers)
          PushTo(kStateUserName);
        else
          ShowGameMessageBoxKey("FIS_USER_MGR_FULL", true, kReplyUserBoxClosed);
      } else if (lParam == 44072) {
        // The last remaining user cannot be deleted; closing this message also leads back to the
        // list.
        if (g_UserList.GetCount() <= 1)
          ShowGameMessageBoxKey("FIS_USER_MGR_ONE", true, kReplyUserBoxClosed);
        else
          AskDeleteUser();
      } else {
        RefreshEndlessButton();
        Draw(false);
      }
      return true;
    case kCmdTitleTellFriend:
      PushTo(kStateTellFriend);
      return true;
    case kCmdTitleTellFriendSent:
      // Accepted values have sent the form on to the working box already.
      if (g_TellFriend.bInvalid) Post(kCmdTitleTellFriendBadValues, 0);
      return true;
    case kCmdTitleTellFriendBadValues:
      ShowGameMessageBoxKeys("FIS_TELL_FRIEND_TITLE_ERROR", "FIS_TELL_FRIEND_BAD_VALS", true, kReplyNoAction);
      return true;
    case kCmdTitleTellFriendCommError:
      ShowGameMessageBoxKeys("FIS_TELL_FRIEND_TITLE_ERROR", "FIS_TELL_FRIEND_COMM_ERROR", true, kReplyNoAction);
      return true;
    case kCmdTitleTellFriendDone: return true;
    case kCmdTitleRestart:
      // The first two requests are swallowed and the third restarts the title. The count is
      // static, so it carries over between visits.
      if (++s_nRestartCount < 3) return true;
      s_nRestartCount = 0;
      StopTitleMusicSound();
      s_bMusicStarted = false;
      ChangeTo(kStateTitle);
      return true;
    case kCmdTitleHouseArrived:
      // Music kept playing from the scores screen is not started over.
      if (!s_bMusicStarted) StartTitleMusic();
      // Finds the buttons that Init made and adds just those that are missing.
      CreateExtraButtons();
      return true;
    default: return false;
  }
}
