// The play state's life: entering a level or a saved game, the level start, one frame of the
// world in its fixed order, the sub-states with their entry actions, snapshots and the end.
#include "game/core/filenotices.h"
#include "game/play/playstate.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/fengui.h"
#include "engine/gui/fenguisprite.h"
#include "engine/libs/DDrawMgr/blitlevel.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/logics/gamelogics.h"
#include "game/town/housemodel.h"
#include "game/town/sprites/trucks.h"
#include "game/core/gameframe.h"
#include "engine/util/fenlog.h"
#include "game/core/debugkeys.h"
#include "game/core/engineseam.h"
#include "game/core/gamecmds.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/startup.h"
#include "game/core/gamestatemgr.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/music/musicchannel.h"
#include "game/play/playhooks.h"
#include "game/play/playhosts.h"
#include "game/play/playvalues.h"
#include "game/play/playworld.h"
#include "game/play/savewriter.h"
#include "game/player/playerres.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/scores/highscore.h"
#include "game/town/plotmgr.h"
#include "game/town/radiussel.h"
#include "game/town/sprites/houseart.h"
#include "game/town/sprites/townmap.h"
#include "game/text/textformat.h"
#include "game/util/gameutil.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "platform/win/wincursor.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "screens/effects/screenfx.h"
#include "screens/menus/smalldialogs.h"
#include "screens/msgbox/msgbox.h"
#include "screens/popuptip/popuptip.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/signs/signmgr.h"
#include "ui/signs/signview.h"
#include "ui/talk/person.h"
#include "ui/topbar/topbar.h"

namespace {

CFenGuiMgr g_PlayPage;
CDebugKeys g_PlayDebugKeys;
bool g_bRunPageFrame = true;

CKilnGame* Engine() {
  CKilnGame* p = g_KilnSeam.GetEngine();
  return p && p->IsValid() ? p : nullptr;
}

void WaitCursor(bool bWait) { SetCursor(LoadCursorA(nullptr, bWait ? IDC_WAIT : IDC_ARROW)); }

int CityMusic() { return GetCityMusicNumber(g_LevelMgr.Column(CLevelData::kCityId)); }

constexpr int kConfettiGroup = 5806;
constexpr int kStarBurstGroup = 201;
constexpr int kTipArrowGroup = 1305;
constexpr int kFlyUpGroup = 6002;
constexpr int kRatingGroup = 503;
constexpr int kExplosionGroup = 5509;
constexpr const char* kGoalsSound = "GAME_GOALSCOMPLETED";

// The goals-met sound faded to a share of the effects volume, stopped at the end when asked.
void FadeGoalsSound(int nPercent, int nMs, bool bStop) {
  if (GetEngineSeam()->AreSoundsOff()) return;
  CKilnGame* p = Engine();
  CSoundSets* pSounds = p ? p->GetSoundSets() : nullptr;
  CSoundEntry* pEntry = pSounds ? pSounds->Find(kGoalsSound) : nullptr;
  if (CDSndBuffer* pBuffer = pEntry ? pEntry->GetBuffer() : nullptr)
    pBuffer->FadeTo(ScaleEffectsVolume(nPercent), static_cast<DWORD>(nMs), bStop);
}

// A sign's picture: the item numbered n of the archive folder, as frame n of a set that holds
// only it (a missing one is logged).
void LoadSignPicture(const char* pszFolder, int n, const char* pszSet) {
  CKilnGame* p = Engine();
  CResourceSets* pSets = p ? p->GetImageSets() : nullptr;
  if (!pSets) return;
  // The set is removed before loading, so the previous level's picture does not stay in it as a
  // second frame. After a failed load it is removed again, so no empty set is left behind.
  pSets->RemoveByName(pszSet);
  CImageSet* pSet = pSets->FindOrMake(pszSet);
  if (pSet && pSet->LoadFrameOnDemand(n, &g_RezMgr, pszFolder)) return;
  pSets->RemoveByName(pszSet);
  DebugTrace("No sign picture %i in %s\n", n, pszFolder);
}

// Builds one of the page's buttons from its image set; a missing set leaves the button out.
void AddPageButton(int nId, int x, int y, int nDepth, int nCommand, const char* pszSet, DWORD dwFlags) {
  CKilnGame* p = Engine();
  if (!p || g_PlayPage.FindElement(nId)) return;
  auto* pButton = new CFenGuiLogicButton;
  // A button that fails to initialise or to join the page still belongs to this function and is
  // deleted here; after a successful add it is left to the page.
  if (!pButton->InitByName(nId, x, y, nDepth, nCommand, p, pszSet, dwFlags) || !g_PlayPage.AddElement(pButton, true)) {
    delete pButton;
    DebugTrace("The play page's button %i (%s) could not be made\n", nId, pszSet);
  }
}

}  // namespace

// The folder follows the track and the frame number the level, so g_LevelMgr must already hold the
// level. A level start passes false; a load passes true, which adds the gift picture of the
// level's city and updates the page.
void CPlayState::LoadSignPictures(bool bRestored) {
  char szFolder[48];
  // content-keys: dir "GAME_IMAGES_SIGNS_GOALS_TRACK%i" 2..2
  // content-keys: dir "GAME_IMAGES_SIGNS_GOALS_TRACK%i" 5..5
  // content-keys: dir "GAME_IMAGES_SIGNS_GOALS_TRACK%i" 7..7
  std::snprintf(szFolder, sizeof szFolder, "GAME_IMAGES_SIGNS_GOALS_TRACK%i", g_LevelMgr.GetTrack());
  LoadSignPicture(szFolder, g_LevelMgr.GetLevel(), "GAME_IMAGES_SIGNS_GOALS");
  if (!bRestored) return;
  LoadSignPicture("GAME_IMAGES_SIGNS_GIFTS", g_LevelMgr.GetData()[CLevelData::kCityId], "GAME_IMAGES_SIGNS_GIFTS");
  g_PlayPage.Update();
}

CDebugKeys& GetPlayDebugKeys() { return g_PlayDebugKeys; }

// The gate for sub-states: SetSub refuses a number not listed here and LoadGlobals rejects a saved
// one. A new sub-state therefore needs an entry here as well as a case in EnterSub.
bool IsPlaySubState(int n) {
  switch (n) {
    case 0: case 1: case 2: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14:
    case 99:
      return true;
    default:
      return false;
  }
}

CPlayState::CPlayState() { CPlayState::Reset(); }

CPlayState::~CPlayState() {
  // Cleared if they still point here, so a newer play state's registration survives the end of an
  // older one.
  if (GetSavedPlay() == this) SetSavedPlay(nullptr);
  if (g_pPlayState == this) g_pPlayState = nullptr;
}

void CPlayState::Reset() {
  CGameState::Reset();
  m_nSub = m_nPendingSub = m_nPendingCmd = 0;
  m_dwPendingSubAt = m_dwPendingCmdAt = 0;
  m_nClickSub = m_nClickCmd = m_nClickParam = 0;
  m_bInputBlocked = false;
  m_dwSubTime = 0;
  m_nPopupKind = m_nPopupNum = m_nPopupDir = m_nPopupX = m_nPopupY = 0;
  m_dwAutoSaveTimer = 0;
  m_dwSinceDiskSave = 0;
  m_bDiskSaveDue = false;
}

CFenGuiMgr* CPlayState::GetPage() { return &g_PlayPage; }

// Negative appeal halves the income speed, 0 to 99 leaves it at 1, and 100 or more doubles it.
float CPlayState::IncomeSpeedOfAppeal(int nAppeal) {
  if (nAppeal < 0) return 0.5f;
  return nAppeal >= 100 ? 2.0f : 1.0f;
}

// Half a second beyond the end of a talk, held between 500 and 5000 ms. An end of 12000 at clock
// 10000 gives 2500; an end 1000 ms in the past gives -500, clamped to 500. The signed difference
// keeps this right when the clock wraps.
uint32_t CPlayState::TalkDelay(uint32_t dwEnd, uint32_t dwNow) {
  const int32_t d = static_cast<int32_t>(dwEnd - dwNow) + 500;
  return static_cast<uint32_t>(std::clamp(d, 500, 5000));
}

// Track 7 is tested before the mode: its level 3 gives 72. Level 2 in mode 1 gives 34 from the
// table, and other cases use the level number itself.
int CPlayState::MapCoverNumber(int nMode, int nTrack, int nLevel) {
  static const int kEndless[] = {33, 34, 36, 37, 40, 41, 42, 45};
  if (nTrack == 7 && nLevel >= 1 && nLevel <= 10) return 69 + nLevel;
  if (nMode == 1 && nLevel >= 1 && nLevel <= 8) return kEndless[nLevel - 1];
  return nLevel;
}

void CPlayState::SetMapCover() { g_GameMgr.SetMapCoverSprites(g_nCurrentTrack, MapCoverNumber(g_nGameMode, g_nCurrentTrack, g_nLevel)); }

// ---- Init ----

bool CPlayState::Init(int nId, int a, int b, int c) {
  // There are three ways in. A fresh start runs NewGame; a return from travel (g_bTravel set)
  // skips it and keeps the clock, tutorial, debug keys and game counters; a load goes through
  // LoadData. The first two end in SetSub(kSubStart), a load that shows a level in the saved
  // sub-state.
  g_Log.Print("CPlayState::Init() - Enter\n");
  WaitCursor(true);
  if (!CGameState::Init(nId, a, b, c)) {
    WaitCursor(false);
    return false;
  }
  g_pPlayState = this;
  SetSavedPlay(this);
  InstallPlayHosts();
  const bool bLoad = g_bLoadGamePending;
  // A load is not a return from travel: clearing the flag makes the set-up below run in full
  // before the saved data is read over it.
  if (bLoad) g_bTravel = false;
  g_PlayPage.Clear();
  g_PlayPage.Init(g_hMainWnd, nullptr);
  g_BarPlayInput.pPage = &g_PlayPage;
  // The mayor's bubble reads the play screen's click of the frame.
  CPerson::SetClickFlag(&g_bClicked);
  g_PlotMgr.SetTownMap(&GetPlayTownMap());
  GetPlaySigns().Term();
  playworld::InitMusicChannel(g_nMusicVolume);
  if (!g_bTravel) GetPlayTutorial()->Init();
  std::snprintf(g_szQuitConfirmKey, sizeof g_szQuitConfirmKey, "%s", "MSG_QUITCONFIRMATION_PLAY");
  if (!g_bTravel) NewGame();
  g_ptLastClick = {-1, -1};
  g_bNoAutoSave = false;
  ClearPlayInputFlags();
  g_bLevelEnding = g_bCityComplete = g_bCampaignEnded = false;
  g_bPlayEntered = true;
  m_dwAutoSaveTimer = 0;
  g_nMusicTrack = 0;
  SetMusicNumber(0);
  if (!g_bTravel) {
    g_PlayDebugKeys.Init(g_hMainWnd);
    g_GameCounters.Init();
  }
  g_LevelCounters.Init();
  LoadScreen("Play", 2, false);
  LoadScreen("Play", 1, false);
  AddPageButton(40019, 960, 659, 10, 40019, "PLAY_BUTTONS_MENU", 0x280);
  AddPageButton(2802, 1008, 6, 2999, 43079, "GAME_BUTTONS_PLAYMINIMIZE", 0x80);
  AddPageButton(2803, 1019, 6, 2999, 43080, "GAME_BUTTONS_PLAYCLOSE", 0x80);
  UpdateWindowButtons();

  if (bLoad) {
    g_bFirstFrame = true;
    g_bTravel = false;
    g_UserList.EnsureDefaultUser();
    g_nLevel = g_nStartLevel = std::max(1, g_CurrentUser.GetHighestUnlockedLevel(g_nCurrentTrack));
    const uint8_t* pEnd = LoadData(g_SaveData, static_cast<size_t>(std::max(0, g_nSaveDataLength)));
    // Data that does not load sets its file aside; the last good copy is tried next.
    while (!pEnd && g_GameMgr.LoadSaveBackup()) {
      g_Log.Print("Load game data failure, trying the last good copy...\n");
      g_nLevel = g_nStartLevel = std::max(1, g_CurrentUser.GetHighestUnlockedLevel(g_nCurrentTrack));
      pEnd = LoadData(g_SaveData, static_cast<size_t>(std::max(0, g_nSaveDataLength)));
    }
    // LoadData may have set g_bTravel again from the save. In mode 0 such a game shows no level:
    // it goes to sub-state 0 and asks for the globe, with g_nLevel at -1 for a track already
    // passed.
    if (pEnd && g_bTravel && g_nGameMode == 0) {
      g_bFirstFrame = g_bLoadGamePending = false;
      g_nLevel = g_CurrentUser.IsTrackPassed(g_nCurrentTrack) ? -1 : g_CurrentUser.GetFirstOpenLevel(g_nCurrentTrack);
      SetSub(0);
      PostPlayCommand(kCmdChangeState, kStateGlobe);
      g_Log.Print("Load game taking us to the travel screen...\n");
      return true;
    }
    if (!pEnd) {
      g_bFirstFrame = g_bLoadGamePending = false;
      // The data that failed is never written back: nothing is kept and Term writes nothing.
      g_bNoAutoSave = true;
      g_nSaveDataLength = 0;
      SetSub(0);
      // What the player is told waits for the title.
      HoldFileNotices(true);
      PostPlayCommand(kCmdChangeState, kStateTitle);
      PostPlayCommand(kCmdLoadFailed, 0);
      g_Log.Print("Load game data failure...\n");
      return true;
    }
    LogWorld("loaded");
    if (IsCurrentTutorialLevel() && GetPlayTutorial()->IsActive()) AddSkipTutorialButton();
    // The town sounds as it did when it was saved: its ambient loop, and the rain of the rainy level.
    StartAmbient(1000);
    if (g_nGameMode == 0 && g_nLevel == 11 && m_nSub == kSubPlay) StartRain();
    // Runs the entry actions of the saved sub-state again and sets its time back to 0. That brings
    // back what the save chain does not hold, such as the sign of a won or lost level, so entry
    // actions must stand being run twice for one level.
    SetSub(m_nSub);
  }
  g_nTrackLevelCount = CountTrackLevels(g_nCurrentTrack);
  g_bTravel = false;
  if (!bLoad) {
    SetSub(kSubStart);
    ++g_nLevelStarts;
  } else {
    SetMapCover();
    PlayMusic(CityMusic(), 3000);
    RedrawAll();
    g_PlayPage.Draw(true);
    PresentFrame();
    ScreenWipeRandom(650);
    WaitCursor(false);
  }
  g_Log.Print("CPlayState::Init() - Exit\n");
  return true;
}

void CPlayState::NewGame() {
  // A start level of 0 or below becomes 1. ApplyPlayStart sets the same variable, so a direct
  // start arrives here as an ordinary new game. The game clock restarts at 0 below, and
  // SetSub_Reset then takes the level's start time from it.
  if (g_nStartLevel <= 0) g_nStartLevel = 1;
  g_bCheated = g_bDevMode = false;
  g_i64GameStart = SystemFileTimeNow();
  if (!MakeGuidText(g_szGameGuid, sizeof g_szGameGuid, false)) g_szGameGuid[0] = 0;
  g_dwGameClock = 0;
  g_bNoAutoSave = g_bClicked = g_bRightClicked = g_bKeyPressed = false;
  g_nSpareCounter = 0;
  g_nTownAppeal = 0;
  g_bTravel = g_bLevelEnding = g_bHasBlacksmith = false;
  g_bPlayEntered = true;
  g_nLevel = g_nStartLevel;
  g_UserList.EnsureDefaultUser();
  ++g_CurrentUser.m_nNumPlays;
  playworld::LoadMail(g_nGameMode);
}

// ---- level start ----

bool CPlayState::SetSub_Reset() {
  // Builds the level from g_nLevel and ends by entering kSubIntro. A false return, from a town
  // that cannot be made or a goal that cannot be read, makes SetSub fall back to sub-state 0.
  g_Log.Print("CPlayState::SetSub_Reset() - ENTER (Level = %i\n", g_nLevel);
  GetPlaySignView().StopConfetti(true);
  RemoveSpriteGroup(kConfettiGroup, true);
  playworld::StopRainDrops();
  // The level manager goes first: music, time limit, town, resources and goals below are read from
  // it. The level is read back in case the manager settled on a different one.
  g_LevelMgr.SetLevel(g_nLevel, g_nGameMode, g_nCurrentTrack);
  g_nLevel = g_LevelMgr.GetLevel();
  g_bLevelEnding = false;
  g_nTownAppeal = 0;
  g_bHasBlacksmith = false;
  // Levels that share a music number keep it running instead of starting it over.
  if (GetMusicNumber() != CityMusic()) PlayMusic(CityMusic(), 5000);
  g_UserList.EnsureDefaultUser();
  g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel, 1);
  // Seconds become milliseconds, with a negative limit taken as 0: 240 gives 240000. In mode 0 a
  // remaining time of 0 loses the level in CheckLevelEnd.
  g_dwLevelRemaining = static_cast<DWORD>(std::max(0, g_LevelMgr.GetField(CLevelInfo::kLevelTimeSecs))) * 1000;
  g_dwLevelElapsed = 0;
  HideSkipTutorialButton();
  g_nLevelStarted = 1;
  g_dwLevelStartClock = g_dwGameClock;
  g_bGuiClicked = g_bLeftClicked = false;
  g_dwTownClickBlockUntil = 0;
  g_LevelCounters.Reset();
  g_bCityComplete = false;
  RemoveSpriteGroup(kStarBurstGroup, true);
  RemoveSpriteGroup(kTipArrowGroup, true);
  RemoveSpriteGroup(kTruckGroup, true);
  if (g_nGameMode == 0 || g_nGameMode == 1) {
    CGameOptions& o = g_GameMgr.GetOptions();
    o.aLastLevel[g_nGameMode] = g_nLevel;
    o.aMaxLevel[g_nGameMode] = std::max(o.aMaxLevel[g_nGameMode], g_nLevel);
  }
  if (!g_PlotMgr.CreateForLevel(g_LevelMgr)) {
    g_Log.Print("CPlayState::SetSub_Reset() - the town of level %i could not be made\n", g_nLevel);
    return false;
  }
  StartAmbient(1000);
  const CLevelData& d = g_LevelMgr.GetData();
  GetTalkMgr().LoadTalks(g_nCurrentTrack, g_nLevel, d[CLevelData::kHood], d[CLevelData::kPerson]);
  SetMapCover();
  playworld::ResetEvents();
  GetPlayTutorial()->Reset(g_nLevel);
  g_PlayerRes.Reset();
  g_PlayerRes.AddMoneyCapped(g_LevelMgr.GetField(CLevelInfo::kPlayerStartMoney), false);
  g_PlayerRes.AddCapped999999(g_LevelMgr.GetField(CLevelInfo::kPlayerStartMaterials));
  g_PlayerRes.AddWorkersCapped(g_LevelMgr.GetField(CLevelInfo::kPlayerStartWorkers));
  g_PlayerRes.AddFarmersCapped(g_LevelMgr.GetField(CLevelInfo::kPlayerStartFarmers));
  const bool bSprites = Engine() != nullptr;
  g_Mayor.SetType(std::clamp<int>(d[CLevelData::kPerson], 1, CPerson::kTypeAgent), bSprites);
  g_Worker.SetType(CPerson::kTypeWorker, bSprites);
  g_GoalMgr.Reset();
  // A slot with type 0 or less is an empty goal and is skipped, while a slot that cannot be read
  // stops the level start.
  for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) {
    int t = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
    if (!g_LevelMgr.GetGoal(i, &t, &d1, &d2, &d3, &d4)) return false;
    if (t > 0) g_GoalMgr.AddGoal(t, d1, d2, d3, d4);
  }
  g_GoalMgr.LoadTriggers();
  g_GoalMgr.RefreshMiniText();
  g_nTownAppeal = g_PlotMgr.ComputeAppeal();
  // Either the map on show or the level's data can ask for snow. Snow already falling is left
  // running, so it does not restart between two snow levels.
  if (strcasecmp(GetPlayTownMap().GetHouseStyle(), "Snow") == 0 ||
      strcasecmp(d.Text(CLevelData::kHouseStyle), "Snow") == 0) {
    if (!playworld::IsSnowActive()) playworld::StartSnow();
  } else {
    playworld::StopSnow();
  }
  if (g_nGameMode == 0 && g_nLevel == 11) playworld::StartRainDrops();
  LoadSignPictures(false);
  g_BottomBar.Init(g_BottomBar.GetMode(), 0);
  g_BottomBar.OpenMenu(IsCurrentTutorialLevel() ? 0 : 1, false);
  GetPlayTopBar().Start(g_nGameMode);
  GetPlayTopBar().Update();
  g_RadiusSelection.Reset();
  RedrawAll();
  g_PlayPage.Draw(true);
  PresentFrame();
  ScreenWipeRandom(650);
  WaitCursor(false);
  // The new level is due on disk, but the writing is left to UpdateDiskSave in a later frame.
  // Entering kSubIntro below stores the snapshot for it.
  m_dwSinceDiskSave = 0;
  m_bDiskSaveDue = true;
  return SetSub(kSubIntro);
}

// ---- one frame ----

bool CPlayState::Update() {
  // One frame: clocks and input first, then the world objects and the page, and last the decisions
  // about what comes next. A frozen state does none of it, not even clearing the input flags.
  if (m_nSub == kSubFrozen) return true;
  ++g_nPlayFrames;
  g_nPlaySub = m_nSub;
  if (g_bDevMode && (GetAsyncKeyState(VK_SHIFT) & 0x8000)) {
    char szElapsed[64], szLeft[64], szLine[256];
    FormatTime(szElapsed, g_dwLevelElapsed);
    FormatTime(szLeft, g_dwLevelRemaining);
    std::snprintf(szLine, sizeof szLine, " (level time = %s (time remaining = %s)", szElapsed, szLeft);
    DrawFps(szLine);
  }
  const DWORD dwFrame = g_dwFrameMs;
  g_dwPlayTime += dwFrame;
  m_dwSubTime += dwFrame;
  // Level time runs in kSubPlay until the level starts to end. An active tutorial holds the
  // remaining time but not the elapsed one. The subtraction stops at 0: with 10 ms left and a 16
  // ms frame, an unsigned result would wrap to a huge value.
  if (m_nSub == kSubPlay && !g_bLevelEnding) {
    g_dwLevelElapsed += dwFrame;
    if (!GetPlayTutorial()->IsActive()) g_dwLevelRemaining = g_dwLevelRemaining > dwFrame ? g_dwLevelRemaining - dwFrame : 0;
  }
  if (m_nSub == kSubPlay) {
    // Appeal, income speed and the blacksmith flag are worked out from the plots again in each
    // frame of play, so a change to the town shows in them by the next frame.
    g_nTownAppeal = g_PlotMgr.ComputeAppeal();
    g_PlayerRes.SetIncomeSpeed(IncomeSpeedOfAppeal(g_nTownAppeal));
    if ((g_PlayerRes.m_nSickWorkers > 0 || g_PlayerRes.m_nSickFarmers > 0) && g_PlotMgr.OwnsModel(kModelApothecary)) {
      g_PlayerRes.m_nSickWorkers = 0;
      g_PlayerRes.m_nSickFarmers = 0;
    }
    g_bHasBlacksmith = g_PlotMgr.HasBlacksmith();
  }
  g_BarPlayInput.pPage = &g_PlayPage;
  g_BarPlayInput.nSubState = m_nSub;
  g_BarPlayInput.bTutorialLevel = IsCurrentTutorialLevel();
  g_BarPlayInput.bLeftPressed = g_bLeftClicked;
  g_BarPlayInput.ptPress = g_ptLastClick;
  g_LogicInput.bClick = g_bClicked;
  g_LogicInput.bRightClick = g_bRightClicked;
  g_LogicInput.bKey = g_bKeyPressed;
  g_LogicInput.bPageClick = g_bGuiClicked;
  g_LogicInput.nMouseX = g_ptMouse.x;
  g_LogicInput.nMouseY = g_ptMouse.y;

  // The world, in its fixed order.
  g_PlotMgr.Update();
  g_BottomBar.Update();
  GetPlayTopBar().Update();
  playworld::UpdateEvents();
  g_GoalMgr.Update();
  GetPlayTutorial()->Tick();
  GetPlaySigns().Update(g_dwGameClock);
  playworld::TickMusicChannel();
  g_PlayerRes.Update();
  g_Mayor.Update();
  g_Worker.Update();
  g_RadiusSelection.Update();
  if (g_bRunPageFrame) {
    g_PlayPage.Update();
    g_PlayPage.Draw(false);
  }
  PresentFrame();
  g_bFirstFrame = false;

  // Snapshots in memory are taken on this timer; writing them to disk is UpdateDiskSave's job. An
  // active tutorial presets the timer to 333 in place of the 1000 given to CountDown.
  if (CountDown(m_dwAutoSaveTimer, 1000)) {
    AutoSave(true);
    if (IsCurrentTutorialLevel() && GetPlayTutorial()->IsActive()) m_dwAutoSaveTimer = 333;
  }
  UpdateDiskSave();
  // A pending sub-state stops these tests, so an ending already decided is not decided again while
  // it waits.
  if (m_nSub == kSubPlay && m_nPendingSub == 0) CheckLevelEnd();
  if (m_nSub == kSubGoalsMet && m_nPendingSub == 0 && g_PlotMgr.CountBusyPlotsExceptPayouts() == 0) {
    // Keeps kSubGoalsMet on for about 3.1 seconds when the plots settle early: after 1200 ms the
    // delay is 1900, and beyond 3000 ms it is 100.
    const uint32_t dwDelay = m_dwSubTime > 3000 ? 100 : 3100 - m_dwSubTime;
    const bool bCelebrate = g_nGameMode == 0 && !IsCurrentTutorialLevel();
    SetSubDelayed(bCelebrate ? kSubCelebrate : kSubWon, dwDelay);
  }
  // Leaving waits for the confetti to go. Mode 1 ends its run, a travelling game goes to the
  // globe, and otherwise kSubStart builds the level in g_nLevel.
  if (m_nSub == kSubLevelExit && !GetPlaySignView().IsConfettiShown()) {
    if (g_nGameMode == 1) {
      PostPlayCommand(43034, kSubRunEnd);
    } else if (g_bTravel) {
      PostPlayCommand(kCmdChangeState, kStateGlobe);
    } else {
      PostPlayCommand(kCmdSetPlaySub, kSubStart);
    }
  }
  if (m_nSub == kSubCelebrate) UpdateCelebration();
  // The change is posted rather than made here, so it does not happen in the middle of a frame.
  // The signed difference copes with a wrapped clock, and clearing the slot makes the post happen
  // once.
  if (m_nPendingSub && static_cast<int32_t>(g_dwGameClock - m_dwPendingSubAt) >= 0) {
    PostPlayCommand(kCmdSetPlaySub, m_nPendingSub);
    m_nPendingSub = 0;
    m_dwPendingSubAt = 0;
  }
  if (m_nPendingCmd && static_cast<int32_t>(g_dwGameClock - m_dwPendingCmdAt) >= 0) {
    PostPlayCommand(m_nPendingCmd, 0);
    m_nPendingCmd = 0;
    m_dwPendingCmdAt = 0;
  }
  // Input lasts one frame: a click not used by now is gone.
  ClearPlayInputFlags();
  if (g_bFpsInfo) DrawFpsInfo();
  return true;
}

// Winning is tested before losing, so goals met in the frame the time runs out still win, provided
// no counted job is busy. A level without goals cannot be won here, and goals met while such jobs
// are busy do not stop the clock.
void CPlayState::CheckLevelEnd() {
  if (g_GoalMgr.GetCount() > 0 && g_GoalMgr.AllComplete()) {
    int nBusy = 0;
    for (int nState : {1, 2, 20, 21, 22, 23, 24, 25}) nBusy += g_PlotMgr.CountByStateOwnerCategory(nState, 1, 1);
    if (nBusy == 0) {
      uint32_t dwDelay = 100;
      // Someone still talking gets a little longer. After the mayor's talk is shortened, the delay
      // follows what is left of it: 3000 ms left gives 3500 through TalkDelay, and nothing left
      // gives a flat 2500.
      if (g_Mayor.m_bTalking || g_Worker.m_bTalking) {
        g_Worker.ShortenTalk();
        dwDelay = 500;
        if (g_Mayor.m_bTalking) {
          g_Mayor.ShortenTalkBy(5000);
          dwDelay = static_cast<int32_t>(g_Mayor.m_dwEndTime - g_dwGameClock) > 0 ? TalkDelay(g_Mayor.m_dwEndTime, g_dwGameClock)
                                                                                     : 2500;
        }
      }
      // The pending change and g_bLevelEnding work together: the first keeps Update from calling
      // this again, the second stops the level clock.
      SetSubDelayed(kSubGoalsMet, dwDelay);
      g_bLevelEnding = true;
      g_BottomBar.OpenMenu(1, true);
      LockBottomBar();
      return;
    }
  }
  if (g_nGameMode == 0 && g_dwLevelRemaining == 0) {
    // A lost level waits for the talk to end: it is cut short and the test comes round again next
    // frame.
    if (g_Mayor.m_bTalking || g_Worker.m_bTalking) {
      g_Mayor.ShortenTalk();
      g_Worker.ShortenTalk();
      return;
    }
    g_BottomBar.OpenMenu(1, true);
    LockBottomBar();
    SetSub(kSubLost);
    g_bLevelEnding = true;
  }
}

// Runs in the frames of kSubCelebrate until it has set a pending sub-state. The fly-up sprites
// must be gone first; then kSubWon follows after 250 ms, or later when the mayor is still talking,
// and the goals sound fades out over 4 seconds.
void CPlayState::UpdateCelebration() {
  if (m_nPendingSub != 0 || SpriteGroupExists(kFlyUpGroup)) return;
  uint32_t dwDelay = 250;
  if (g_Mayor.m_bTalking) {
    g_Mayor.ShortenTalkBy(1500);
    dwDelay = static_cast<int32_t>(g_Mayor.m_dwEndTime - g_dwGameClock) > 0 ? TalkDelay(g_Mayor.m_dwEndTime, g_dwGameClock) : 1500;
  }
  SetSubDelayed(kSubWon, dwDelay);
  FadeGoalsSound(0, 4000, true);
}

// ---- sub-states ----

void CPlayState::SetSubDelayed(int n, uint32_t nMs) {
  // There is one slot, timed on the game clock: a second call replaces the first.
  // PostCommandDelayed has a slot of its own, so a command can wait beside a sub-state.
  m_nPendingSub = n;
  m_dwPendingSubAt = g_dwGameClock + nMs;
}

void CPlayState::PostCommandDelayed(int nId, uint32_t nMs) {
  m_nPendingCmd = nId;
  m_dwPendingCmdAt = g_dwGameClock + nMs;
}

// Sets the sub-state before running its entry actions, so a snapshot taken by EnterSub records the
// new one. An entry may call SetSub itself, as kSubStart does through SetSub_Reset, and the inner
// choice then stays. An unknown number or a failed entry ends in 0.
bool CPlayState::SetSub(int n) {
  const int nOld = m_nSub;
  m_nSub = n;
  m_dwSubTime = 0;
  g_nPlaySub = n;
  if (nOld == kSubCelebrate && n != kSubCelebrate) FadeGoalsSound(65, 500, true);
  g_Log.Print("CPlayState::SetSub(%i) from %i\n", n, nOld);
  const bool bOk = IsPlaySubState(n) && EnterSub(n);
  if (!bOk) {
    m_nSub = 0;
    g_nPlaySub = 0;
  }
  return bOk;
}

bool CPlayState::EnterSub(int n) {
  switch (n) {
    case kSubStart: {
      StopRain();
      WaitCursor(true);
      const bool bOk = SetSub_Reset();
      WaitCursor(false);
      return bOk;
    }
    case kSubIdle:
    case kSubPlay:
      return true;
    case kSubGoalsMet:
      StopRain();
      g_BottomBar.OpenMenu(1, false);
      if (g_nGameMode == 0 && ((g_nCurrentTrack == 2 && g_nLevel >= 4) || g_nCurrentTrack == 7)) PlayGoalsCompleted(false);
      FadeMusicTo(35, 3000);
      GetPlaySignView().LaunchStarBursts(7);
      return true;
    case kSubCelebrate:
      StopRain();
      g_BottomBar.OpenMenu(1, false);
      g_PlotMgr.LaunchEarningsFlyUps();
      FadeGoalsSound(65, 5000, false);
      return true;
    case kSubWon:
      StopRain();
      EnterWon();
      return true;
    case kSubLost:
      StopRain();
      StoreGame();
      g_PlotMgr.StopJobSounds();
      StopBarLoopSounds();
      g_PlotMgr.Deselect();
      g_BottomBar.OpenMenu(1, false);
      ShowSign(kSignFail, 500);
      m_bDiskSaveDue = true;
      return true;
    case kSubIntro:
      // The snapshot is taken before a pending change is set, so a load enters the intro afresh.
      // Mode 0 shows its sign and sets no pending sub-state here; other modes move on after 100
      // ms.
      StoreGame();
      if (g_nGameMode == 0) {
        ShowSign(kSignIntro, 0);
      } else {
        g_Mayor.Say("EndlessIntro", 0, false);
        SetSubDelayed(kSubIntroLock, 100);
      }
      return true;
    case kSubIntroLock:
      if (IsCurrentTutorialLevel()) {
        g_BottomBar.LockTabs();
        g_PlotMgr.SetInputBlocked(true);
        g_PlotMgr.LockAllPlots();
        AddSkipTutorialButton();
      }
      SetSubDelayed(kSubBegin, 500);
      return true;
    case kSubBegin:
      return SetSub(kSubPlay);
    case kSubLevelExit:
      StopRain();
      GetPlaySignView().StopConfetti(false);
      m_bDiskSaveDue = true;
      FadeMusicTo(100, 5000);
      return true;
    case kSubRunEnd:
      // The run is over, so its save goes. The flag must be set as well, or UpdateDiskSave and
      // Term could write the kept data back to disk.
      g_bNoAutoSave = true;
      g_PlotMgr.StopJobSounds();
      StopBarLoopSounds();
      g_GameMgr.DeleteSaveGame(g_nCurrentTrack);
      PostPlayCommand(43034, kSubScoreEntry);
      return true;
    case kSubScoreEntry:
      g_PlotMgr.StopJobSounds();
      StopBarLoopSounds();
      g_GameMgr.DeleteSaveGame(g_nCurrentTrack);
      PostPlayCommand(kCmdScoreName, 0);
      return true;
    case kSubFrozen:
      StopRain();
      return true;
    default:
      return false;
  }
}

// Ranks the win and opens what follows. A win within the expert time gets status 3 and a slower
// one 2: with an expert time of 90 s, 90000 ms still earns 3 and 90001 ms earns 2. A tutorial
// level counts as expert, with a fixed best time of 30 seconds.
void CPlayState::EnterWon() {
  const bool bTutorial = IsCurrentTutorialLevel();
  g_UserList.EnsureDefaultUser();
  if (g_nGameMode == 0 && !bTutorial) {
    const int64_t kCap = INT64_C(999999999999);
    g_CurrentUser.m_nCareerEarnings = std::min(kCap, g_CurrentUser.m_nCareerEarnings + std::max<int64_t>(0, g_LevelCounters.m_nEarnings));
  }
  // Must be zeroed before StoreGame: loading that snapshot enters kSubWon again and runs this
  // function once more, which would otherwise add the same earnings a second time.
  g_LevelCounters.m_nEarnings = 0;
  if (g_nGameMode == 0) StoreGame();
  const uint32_t dwExpert = static_cast<uint32_t>(std::max(0, g_LevelMgr.GetField(CLevelInfo::kLevelExpertTimeSecs))) * 1000u;
  const bool bExpert = g_dwLevelElapsed <= dwExpert || bTutorial;
  g_PlotMgr.StopJobSounds();
  StopBarLoopSounds();
  g_PlotMgr.Deselect();
  g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel, bExpert ? 3 : 2);
  g_CurrentUser.SetBestTime(g_nCurrentTrack, g_nLevel, bTutorial ? 30000u : g_dwLevelElapsed);
  if (g_nGameMode == 1) {
    g_CurrentUser.SetEndlessLevelStatus(g_nLevel, 2);
    // The next level is opened at 1, but one already at 1 or more keeps its status.
    if (g_CurrentUser.GetEndlessLevelStatus(g_nLevel + 1) < 1) g_CurrentUser.SetEndlessLevelStatus(g_nLevel + 1, 1);
  } else {
    g_bCityComplete = false;
    if (g_LevelMgr.IsLastOfCity(-1)) {
      g_bCityComplete = true;
      g_CurrentUser.m_bGlobeSelectLevel = true;
    }
    g_CurrentUser.RaiseLevelStatus(g_nCurrentTrack, g_nLevel + 1, 1);
  }
  ShowSign(kSignPass, 500);
  GetPlaySignView().StartConfetti(g_LevelMgr.Column(CLevelData::kCityId), g_nGameMode == 1);
  m_bDiskSaveDue = true;
}

void CPlayState::ShowSign(int nKind, uint32_t nDelayMs) { GetPlaySigns().ShowSign(nKind, nDelayMs, g_dwGameClock); }

// ---- snapshots ----

bool CPlayState::AutoSave(bool bCheckSprites) {
  // Snapshots are taken in kSubPlay while nothing passing is on screen: none of these sprite
  // groups, no sign, and no objection from the tutorial. bCheckSprites adds two more groups to the
  // test. A refusal leaves the previous snapshot in place.
  if (m_nSub != kSubPlay) return false;
  if (bCheckSprites && (SpriteGroupExists(kStarBurstGroup) || SpriteGroupExists(kRatingGroup))) return false;
  if (SpriteGroupExists(kTipArrowGroup) || SpriteGroupExists(kExplosionGroup) || SpriteGroupExists(kTruckGroup) ||
      GetPlaySigns().IsActive() || GetPlayTutorial()->IsNoAutoSave())
    return false;
  return g_GameMgr.SerializePlayState();
}

// Skips AutoSave's tests, because the entries that call it are outside kSubPlay and need their
// snapshot at that moment.
void CPlayState::StoreGame() {
  if (!g_GameMgr.SerializePlayState()) g_Log.Print("CPlayState::StoreGame() - the game could not be kept\n");
}

void CPlayState::LogWorld(const char* pszWhen) {
  int nOwned = 0;
  for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i)
    if (const CPlot* p = g_PlotMgr.GetPlot(i)) nOwned += p->IsPlayers() ? 1 : 0;
  g_Log.Print("CPlayState - %s: level %i, sub-state %i, money %i, workers %i, materials %i, lots owned %i, jobs %i\n",
              pszWhen, g_nLevel, m_nSub, g_PlayerRes.m_nMoney, g_PlayerRes.m_nWorkers, g_PlayerRes.m_nMaterials, nOwned,
              g_PlotMgr.CountBusyPlots());
}

// The blocking way to disk, used by Term. Waiting for the background writer first keeps two writes
// of the save from overlapping. With no kept data there is nothing to write, and the result is
// false.
bool CPlayState::WriteSaveFile() {
  m_dwSinceDiskSave = 0;
  m_bDiskSaveDue = false;
  if (!GetSaveFileWriter().Wait()) g_Log.Print("CPlayState - the last background save could not be written\n");
  if (g_nSaveDataLength <= 0) return false;
  if (!g_GameMgr.SaveGame()) {
    g_Log.Print("CPlayState - the saved game could not be written; the previous file stays\n");
    return false;
  }
  return true;
}

// The kept data reaches the disk at each change of level and once a minute of play, so that a
// crash loses at most that minute; the file is written beside the frame, not in it.
void CPlayState::UpdateDiskSave() {
  m_dwSinceDiskSave += g_dwFrameMs;
  if (m_dwSinceDiskSave >= kPlayDiskSaveMs) m_bDiskSaveDue = true;
  CSaveFileWriter& writer = GetSaveFileWriter();
  // While the writer is busy or saving is off, the due flag stays set and the write is tried again
  // in a later frame.
  if (!m_bDiskSaveDue || g_bNoAutoSave || g_bInPlayTerm || writer.IsBusy()) return;
  m_bDiskSaveDue = false;
  m_dwSinceDiskSave = 0;
  // The writer is idle by now, so this Wait collects the result of the last write rather than
  // holding up the frame.
  if (!writer.Wait()) g_Log.Print("CPlayState - the last background save could not be written; the previous file stays\n");
  std::string sPath;
  std::vector<char> image;
  if (g_nSaveDataLength > 0 && g_GameMgr.BuildSaveImage(sPath, image)) writer.Start(std::move(sPath), std::move(image));
}

// ---- Term ----

void CPlayState::Term() {
  // Saves first, while the world still exists, and takes it apart after. When AutoSave refuses, as
  // it does outside kSubPlay, the file gets the last snapshot kept before. g_pPlayState is cleared
  // at the end, so a second Term does not save an emptied world.
  g_Log.Print("CPlayState::Term() - Enter\n");
  g_bInPlayTerm = true;
  if (!g_bNoAutoSave && g_pPlayState == this) {
    if (g_bTravel) WaitCursor(true);
    AutoSave(true);
    g_Log.Print("CPlayState::Term() - Auto-saving the game data...\n");
    if (!WriteSaveFile()) g_Log.Print("CPlayState::Term() - the saved game could not be written!\n");
  }
  // Repeated outside the branch above so that a background write is also waited for when saving
  // was skipped.
  if (!GetSaveFileWriter().Wait()) g_Log.Print("CPlayState::Term() - the last background save could not be written\n");
  if (CKilnGame* p = Engine()) {
    // The level's effects and job loops end with it; the ambient and the music fade.
    if (CSoundSets* pSounds = p->GetSoundSets()) pSounds->StopAllExcept(CMusicChannel::kGroupMask);
    FadeOutMusic(3000);
  }
  if (g_PlayDebugKeys.HasDevHelp()) g_bCheated = true;
  GetPlayTutorial()->CloseTalkTest();
  g_PlotMgr.Term();
  g_BottomBar.Term();
  GetPlayTopBar().Term();
  playworld::TermEvents();
  g_GoalMgr.Clear();
  GetTalkMgr().Clear();
  GetPlaySigns().Term();
  playworld::ResetMusicChannel();
  g_PlayerRes.Reset();
  g_Mayor.Term();
  g_Worker.Term();
  CPerson::SetClickFlag(nullptr);
  g_RadiusSelection.Clear();
  // On the way to another level these three are kept, matching the set-up that Init skips when
  // g_bTravel is set.
  if (!g_bTravel) {
    g_PlayDebugKeys.Clear();
    GetPlayTutorial()->Clear();
    playworld::TermMail();
  }
  CGameState::Term();
  // g_CurrentUser is a working copy, and its progress reaches the user list through this copy. A
  // guid not in the list is passed over.
  if (CUser* p = g_UserList.FindByGuid(g_CurrentUser.m_szGuid)) p->Copy(g_CurrentUser);
  g_PlayPage.Clear();
  g_BarPlayInput = CBarPlayInput();
  g_bLoadGamePending = false;
  g_GameMgr.SetMapCoverSprites(0, 0);
  if (CKilnGame* p = Engine()) {
    if (p->GetSpriteMgr()) p->GetSpriteMgr()->RemoveAll();
  }
  RemovePlayHosts();
  if (GetSavedPlay() == this) SetSavedPlay(nullptr);
  Reset();
  g_pPlayState = nullptr;
  g_nPlaySub = 0;
  // g_nLevel is left alone, since a return from travel starts from it without NewGame.
  g_nStartLevel = 1;
  g_bInPlayTerm = false;
  g_Log.Print("CPlayState::Term() - Exit\n");
}

// ---- ambient sound and rain ----

void CPlayState::StartAmbient(int nFadeMs) {
  // The style comes from the map on show, or from the level data when the map has none. A style
  // not named here starts no sound.
  const char* pszStyle = GetPlayTownMap().GetHouseStyle();
  if (!pszStyle[0]) pszStyle = g_LevelMgr.GetData().Text(CLevelData::kHouseStyle);
  if (strcasecmp(pszStyle, "Normal") == 0) {
    // Each of the three bird loops once before any repeats.
    static int s_anLeft[3];
    static int s_nLeft = 0;
    if (s_nLeft == 0) {
      for (int i = 0; i < 3; ++i) s_anLeft[i] = i;
      s_nLeft = 3;
    }
    // Draws without putting back: from {0, 1, 2} a pick of index 0 plays 0 and moves the last
    // entry, 2, into the gap, leaving {2, 1}. The list is filled again when empty, so a new round
    // can open with the loop that closed the last one.
    const int k = RandomRange(0, s_nLeft - 1);
    const int n = s_anLeft[k];
    s_anLeft[k] = s_anLeft[--s_nLeft];
    static const char* const kItems[] = {"AMBIENTS_BIRDSINPARK", "AMBIENTS_BURBBIRDS", "AMBIENTS_COUNTRYBIRDS"};
    static const char* const kNames[] = {"BIRDSINPARK", "BURBBIRDS", "COUNTRYBIRDS"};
    playworld::PlayAmbient(kItems[n], kNames[n], nFadeMs);
  } else if (strcasecmp(pszStyle, "Night") == 0) {
    playworld::PlayAmbient("AMBIENTS_NIGHT", "NIGHT", nFadeMs);
  } else if (strcasecmp(pszStyle, "Snow") == 0) {
    playworld::PlayAmbient("AMBIENTS_SNOW", "SNOW", nFadeMs);
  }
}

void CPlayState::StartRain() {
  playworld::PlayAmbient("AMBIENTS_RAIN", "RAIN", 1000);
  playworld::StartRainDrops();
}

// Sub-state entries call this without testing for rain, so it asks for the style's ambient on dry
// levels too. In the Normal style that picks another bird loop.
void CPlayState::StopRain() {
  StartAmbient(2000);
  playworld::SetRainStopping();
}

// ---- the page and drawing ----

void CPlayState::RedrawAll() {
  // The page is drawn first and the bars last, so the rebuilt backdrop does not end up over the
  // bars.
  g_PlayPage.Draw(false);
  CPlayTownHost host;
  host.RebuildBackdrop();
  g_BottomBar.Redraw();
  GetPlayTopBar().Redraw();
}

bool CPlayState::Draw(bool bFull) {
  LoadScreen("Play", 2, false);
  LoadScreen("Play", 1, false);
  RedrawAll();
  g_PlayPage.Draw(true);
  if (bFull) PresentFrame();
  return true;
}

bool CPlayState::PreRedraw() {
  if (GetPlayTutorial()->IsTalkTestOpen()) GetPlayTutorial()->ReloadTalkTest();
  return true;
}

void CPlayState::HideSkipTutorialButton() {
  // The page takes a flagged element away on its next update, so this is safe from the button's
  // own handler too.
  if (CFenGuiElement* p = g_PlayPage.FindElement(45251)) p->Set(FENGUI_REMOVE);
}

void CPlayState::AddSkipTutorialButton() {
  if (g_PlayPage.FindElement(45233) || g_PlayPage.FindElement(45251)) return;
  AddPageButton(45251, 105, 70, 10, 45251, "PLAY_BUTTONS_SKIPENTIRETUTORIAL", 0x1280);
}

void CPlayState::UpdateWindowButtons() {
  // In a window both buttons are hidden and marked with 0x8; full screen clears that bit and shows
  // them. OnScreenChange calls this again because the mode may have changed.
  const bool bWindowed = GetEngineSeam()->IsWindowed();
  for (int nId : {2802, 2803}) {
    auto* p = dynamic_cast<CFenGuiLogicButton*>(g_PlayPage.FindElement(nId));
    if (!p) continue;
    CSprite* pSprite = p->GetSprite();
    if (bWindowed) {
      p->Set(0x4 | 0x8);
      if (pSprite) pSprite->m_dwDrawFlags |= kDrawHidden;
    } else {
      p->Clear(0x8);
      p->Set(0x4);
      if (pSprite) pSprite->m_dwDrawFlags &= ~kDrawHidden;
    }
  }
}

// One request slot that the three functions below read and empty; a newer request replaces an
// older one. The fields are part of the saved globals block, so a waiting request survives a save
// and load.
void CPlayState::RequestPopup(int nKind, int nNum, int nDir, int x, int y) {
  m_nPopupKind = nKind;
  m_nPopupNum = nNum;
  m_nPopupDir = nDir;
  m_nPopupX = x;
  m_nPopupY = y;
}

// A request is served once, shown or refused.
void CPlayState::ShowRequestedTip() {
  ShowPopupTipDialog(m_nPopupNum, m_nPopupX, m_nPopupY);
  RequestPopup(0, 0, 0, 0, 0);
}
void CPlayState::ShowRequestedHint() {
  ShowPopupHint(m_nPopupNum, m_nPopupX, m_nPopupY, m_nPopupDir);
  RequestPopup(0, 0, 0, 0, 0);
}
void CPlayState::ShowRequestedTipSign() {
  ShowPopupTipSign(m_nPopupNum);
  RequestPopup(0, 0, 0, 0, 0);
}

const char* CPlayState::BlitLevelName(int nLevel) {
  if (nLevel >= 4) return "SSE2";
  switch (nLevel) {
    case 3: return "SSE CMOVE";
    case 1: case 2: return "MMX";
    case 0: return "386";
    case -1: return "No Force";
    default: return "Unknown";
  }
}

const char* CPlayState::DepthName(int nDepth, bool b565, bool b555) {
  switch (nDepth) {
    case 32: return "32 bit";
    case 24: return "24 bit";
    case 16: return b565 ? "16 bit 565" : b555 ? "16 bit 555" : "16 bit ???";
    default: return "Unknown Depth";
  }
}

void CPlayState::DrawFpsInfo() {
  CKilnGame* p = Engine();
  if (!p) return;
  const int nDepth = p->GetScreenDepth();
  const char* pszDepth = DepthName(nDepth, IsLayout565(), IsLayout555());
  char szLine[128];
  std::snprintf(szLine, sizeof szLine, "Fps=%i Blit=%s Video=%s", GetGameStateHost() ? GetGameStateHost()->GetFps() : 0,
                BlitLevelName(GetBlitLevel()), pszDepth);
  if (GetGameStateHost()) GetGameStateHost()->DrawFpsText(szLine);
}

// ---- suspend, resume, screen change, restore ----

bool CPlayState::OnSuspend(int nNextId) {
  if (nNextId == kStateScoreName) {
    // The cheat flag must be up to date before HandScoreResult copies it.
    if (g_PlayDebugKeys.HasDevHelp()) g_bCheated = true;
    HandScoreResult();
  }
  return true;
}

// The elapsed time is unsigned and the record takes an int, so it stops at INT32_MAX. The two id
// texts are handed over as pointers to global buffers, not as copies made here.
void CPlayState::HandScoreResult() {
  CScoreResult r;
  r.nLevel = g_nLevel;
  r.nTimeMs = static_cast<int>(std::min<uint32_t>(g_dwLevelElapsed, INT32_MAX));
  r.nWorkers = g_PlayerRes.m_nWorkers;
  r.nFarmers = g_PlayerRes.m_nFarmers;
  r.nMaterials = g_LevelCounters.m_nMaterialsUsed;
  r.pszGameGuid = g_szGameGuid;
  r.pszInstallGuid = g_szAppGuid;
  r.nProgStart = static_cast<int64_t>(g_i64ProgStart);
  r.nGameStart = g_i64GameStart;
  r.bCheated = g_bCheated;
  SetScoreResult(r);
}

bool CPlayState::OnResume(int nPrevId) {
  if (nPrevId == kStateScoreName) {
    // Set directly rather than through SetSub, so no entry actions run. Update then returns at
    // once while the scores command is on its way.
    m_nSub = kSubFrozen;
    g_nPlaySub = kSubFrozen;
    PostPlayCommand(kCmdScores, 0);
  } else if (nPrevId == kStateQuit) {
    if (g_QuitChoice.bResume) {
      Draw(true);
    } else {
      const char* pszBody = g_QuitChoice.bToDesktop ? "FIS_QUIT_GAME_WARNING_BODY_QUITAPP"
                            : g_QuitChoice.bOther   ? "FIS_QUIT_GAME_WARNING_BODY"
                                                    : "FIS_QUIT_GAME_WARNING_BODY_TOTITLE";
      // The box's header is a text, not a header picture: both are looked up, never shown as keys.
      ShowGameYesNoBoxKeys("FIS_QUIT_GAME_WARNING_TITLE", pszBody, true, 45267);
    }
  } else if (nPrevId == kStateMail) {
    // The mail dialog settles its letter itself.
  } else {
    Draw(true);
  }
  return true;
}

namespace {

// What a new or restored display loses of the world's pictures.
void RedrawWorldPictures() {
  RedrawPopupTipSign();
  GetPlayTownMap().ReloadBackdrop();
  g_Mayor.RedrawBubble();
  g_Worker.RedrawBubble();
  g_GoalMgr.RefreshMiniText();
  GetPlaySigns().OnRestore();
}

}  // namespace

bool CPlayState::OnScreenChange() {
  if (!CGameState::OnScreenChange()) return false;
  RedrawWorldPictures();
  g_GameMgr.ReloadMapCoverSprites();
  UpdateWindowButtons();
  return true;
}

bool CPlayState::OnRestore() {
  if (!CGameState::OnRestore()) return false;
  RedrawWorldPictures();
  g_GameMgr.RestoreMapCoverSprites();
  return true;
}

// ---- factory ----

void InstallPlayState() {
  // The creator makes a new state for each call, and the raw pointer passes to whoever called it.
  CGameStateMgr::SetCreator(kStatePlay, [] { return static_cast<CGameState*>(new CPlayState); });
}
