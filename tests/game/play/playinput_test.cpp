#include <gtest/gtest.h>

#include <cstdio>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "game/core/kilnseam.h"
#include "game/core/gamestate.h"
#include "game/goals/goalmgr.h"
#include "game/play/playhooks.h"
#include "game/play/savewriter.h"
#include "game/play/playstate.h"
#include "game/player/playerres.h"
#include "game/play/playvalues.h"
#include "game/town/plotmgr.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winkeys.h"
#include "screens/menus/smalldialogs.h"
#include "screens/msgbox/msgbox.h"
#include "ui/bar/barenv.h"
#include "tests/game/play/playfixture.h"
#include "tests/support/tempdir.h"
#include "ui/signs/signmgr.h"
#include "ui/talk/person.h"

namespace {

class PlayInputTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    Start(0, 2, 4);
    ASSERT_TRUE(PassIntro());
    Posted().clear();
  }
};

TEST_F(PlayInputTest, AClickToContinueTakesAnyKeyButEscapeWhichOpensTheMenu) {
  state_->SetClickToContinue(kSubLost, 45235, 0);
  EXPECT_TRUE(state_->OnKeyDown(VK_ESCAPE, 0));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(40019, 0));
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  Posted().clear();
  // Any other key is a click at (0, 0): the command goes out, then the sub-state is entered.
  EXPECT_TRUE(state_->OnKeyDown('Q', 0));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(45235, 0));
  EXPECT_EQ(state_->GetSub(), kSubLost);
  EXPECT_EQ(g_ptLastClick.x, 0);
}

TEST_F(PlayInputTest, BlockedAndFrozenClicksNeverReachTheTown) {
  const DWORD dwUntil = SetClickBlockTime(750);
  state_->SetClickToContinue(0, 45235, 0);
  state_->OnLButtonDown(0, 500, 300);
  EXPECT_TRUE(Posted().empty()) << "the town block holds the click";
  EXPECT_EQ(g_dwTownClickBlockUntil, dwUntil);
  g_dwGameClock = dwUntil;
  state_->OnLButtonDown(0, 500, 300);
  EXPECT_EQ(g_dwTownClickBlockUntil, 0u);
  ASSERT_EQ(Posted().size(), 1u);
  Posted().clear();
  ASSERT_TRUE(state_->SetSub(kSubFrozen));
  state_->SetClickToContinue(0, 45235, 0);
  state_->OnLButtonDown(0, 500, 300);
  state_->OnKeyDown('Q', 0);
  const DWORD dwPlay = g_dwPlayTime;
  Frames(5);
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(g_dwPlayTime, dwPlay) << "a frozen screen runs nothing";
}

TEST_F(PlayInputTest, CommandTable) {
  // The end confirmation's yes loses after half a second and blocks the town for 750 ms.
  g_nLastMessageBoxAnswer = kCmdYes;
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 42058));
  EXPECT_EQ(state_->GetPendingSub(), kSubLost);
  EXPECT_EQ(g_dwTownClickBlockUntil, g_dwGameClock + 750);
  // The skip-tutorial answer acts and still leaves the answer to the game manager.
  g_nLastMessageBoxAnswer = kCmdNo;
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45252));

  // Money commands keep to the cap and to zero.
  g_PlayerRes.m_nMoney = CPlayerRes::kMaxMoney - 5;
  state_->OnCommand(0, 45248, 100);
  EXPECT_EQ(g_PlayerRes.m_nMoney, CPlayerRes::kMaxMoney);
  state_->OnCommand(0, 45265, CPlayerRes::kMaxMoney + 10);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  state_->OnCommand(0, 45248, 0);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);

  // 43035 asks for sub-state 4, which leaves the level idle.
  EXPECT_TRUE(state_->OnCommand(0, 43035, 0));
  EXPECT_EQ(state_->GetSub(), 0);
  EXPECT_TRUE(state_->OnCommand(0, 40010, 5));
  EXPECT_TRUE(state_->OnCommand(0, 44210, 50));
  EXPECT_EQ(g_nSpareCounter, 0);
  EXPECT_FALSE(state_->OnCommand(0, 12345, 0));
  // The talk test's whole range goes to its menu and is not taken while it is closed.
  EXPECT_FALSE(state_->OnCommand(0, 8818, 0));

  // The quit warning's yes acts on the quit box's choice and leaves the answer to the game manager.
  g_nLastMessageBoxAnswer = kCmdYes;
  g_QuitChoice = CQuitChoice();
  Posted().clear();
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45267));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(40012, 0));
  g_QuitChoice.bOther = true;
  Posted().clear();
  EXPECT_FALSE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45267));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(42023, 46));
  EXPECT_TRUE(g_bTravel);
  g_bTravel = false;
  g_QuitChoice = CQuitChoice();
}

TEST_F(PlayInputTest, TheSaveWarningsYesLeavesTheLevelOnlyOnceTheSignHasGone) {
  g_nLastMessageBoxAnswer = kCmdYes;
  ASSERT_FALSE(GetPlaySigns().HasSign());
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(43034, static_cast<int>(kSubLevelExit)));
  Posted().clear();

  ASSERT_TRUE(GetPlaySigns().ShowSign(kSignFail, 0, g_dwGameClock));
  Frames(1);
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  EXPECT_TRUE(Posted().empty()) << "the sign is still up";
  EXPECT_FALSE(GetPlaySigns().IsActive());
  Seen().clear();
  for (int i = 0; i < 600 && GetPlaySigns().HasSign(); ++i) Frames(1);
  EXPECT_FALSE(GetPlaySigns().HasSign());
  EXPECT_TRUE(WasPosted(43034, kSubLevelExit));
  EXPECT_EQ(state_->GetSub(), kSubLevelExit);

  // No: the career goes on from the profile's highest open level in the village.
  g_nLastMessageBoxAnswer = kCmdNo;
  Posted().clear();
  EXPECT_TRUE(state_->OnCommand(0, kCmdMessageBoxAnswer, 45164));
  ASSERT_EQ(Posted().size(), 1u);
  EXPECT_EQ(Posted().front(), std::make_pair(42024, 55));
  EXPECT_EQ(g_nLevel, g_CurrentUser.GetHighestUnlockedLevel(2));
}

// A refresh of the bar's open menu evaluates the goals first, so the menu shows what they say now.
TEST_F(PlayInputTest, TheBarsRefreshEvaluatesTheGoals) {
  g_GoalMgr.Clear();
  ASSERT_TRUE(g_GoalMgr.AddGoal(GoalTypeFromKeyword("MONEY"), 5000, 0, 0, 0));
  g_PlayerRes.m_nMoney = 10000;
  EXPECT_FALSE(g_GoalMgr.GetGoal(0)->IsComplete());
  GetBarEnv()->UpdateGoals();
  EXPECT_TRUE(g_GoalMgr.GetGoal(0)->IsComplete());
}

// The play screen over a running engine on the null backends (no window, no audio device). Its
// present step runs the behaviours of the sprites these tests look at, inside the play frame as
// the game's own does, so they see the frame's click.
class FrameHost : public CGameStateHost {
 public:
  bool IsEngineReady() override { return true; }
  bool IsEngineBusy() override { return false; }
  int AddImageSets(CRezDir*, const char*, const char*) override { return 0; }
  int AddSounds(CRezDir*, const char*, const char*) override { return 0; }
  int AddAnis(CRezDir*, const char*, const char*) override { return 0; }
  void RemoveSetsWithPrefix(const char*) override {}
  int RecreateImageSets(CRezDir*, const char*, const char*) override { return 0; }
  bool RestoreImageSets(CRezDir*, const char*, const char*) override { return true; }
  bool LoadPageItem(CRezItem*, int) override { return true; }
  bool FlipScreen() override { return true; }
  bool DrawFpsText(const char*) override { return true; }
  int GetFps() override { return 60; }
  void PresentFrame() override {
    for (int g : {2401, 5701, 5702, 5703}) RunSpriteGroupLogic(g);
  }
};

class PlayOnEngineTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    fenplat::SetBackend(fenplat::Backend::Null);
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed));
    g_KilnSeam.SetupSets(100);
    // The tutorial's tips stay quiet: the mayor says only what a test has him say.
    SetPlayTutorial(nullptr);
    SetGameStateHost(&host_);
    // The saved game a level's end writes goes to a folder of the test's own.
    ASSERT_TRUE(dir_.Ok());
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir_.Path().c_str());
  }
  void TearDown() override {
    PlayTest::TearDown();
    GetSaveFileWriter().Wait();
    g_szDataFolder[0] = 0;
    SetGameStateHost(nullptr);
    g_KilnSeam.TermEngine();
  }
  static int PlayersHousesDemolishing() {
    int n = 0;
    for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) {
      const CPlot* p = g_PlotMgr.GetPlot(i);
      n += p->IsPlayers() && p->m_nState == kPlotDemolishing;
    }
    return n;
  }
  FrameHost host_;
  fentest::ScopedTempDir dir_{"playengine"};
};

TEST_F(PlayOnEngineTest, TheDemolitionCommandStartsItsRoundOnlyWhileTheLevelIsPlayed) {
  Start(0, 2, 4);
  EXPECT_TRUE(state_->OnCommand(0, 45234, 0));
  EXPECT_EQ(CountSpriteGroup(2401), 0) << "the intro sign is up";
  ASSERT_TRUE(PassIntro());
  ASSERT_EQ(PlayersHousesDemolishing(), 0);
  EXPECT_TRUE(state_->OnCommand(0, 45234, 0));
  EXPECT_EQ(CountSpriteGroup(2401), 1);
  Frames(60);
  EXPECT_GT(PlayersHousesDemolishing(), 0);
}

// The mayor's bubble reads the play screen's click: a click on the town once his line has been up
// for two seconds ends it; earlier, or for a held line, it does nothing.
TEST_F(PlayOnEngineTest, AClickOnThePlayScreenEndsTheMayorsLineAfterTwoSeconds) {
  CPerson::SetBubbleDrawer([](const char*, const RECT&, const CFontStyle&, const char*) { return true; });
  struct Restore {
    ~Restore() { CPerson::SetBubbleDrawer(nullptr); }
  } restore;
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  const auto clickTheTown = [&] {
    state_->OnLButtonDown(0, 200, 120);
    state_->OnLButtonUp(0, 200, 120);
    Frames(1);
  };
  for (bool bHold : {true, false}) {
    g_Mayor.StopTalk();
    Frames(30);
    ASSERT_TRUE(g_Mayor.Say(bHold ? "GoalReminder" : "DeadlineApproaching", 0, bHold)) << bHold;
    const DWORD dwEnd = g_Mayor.m_dwEndTime;
    Frames(60);  // about a second
    clickTheTown();
    EXPECT_EQ(g_Mayor.m_dwEndTime, dwEnd) << bHold;
    Frames(80);
    ASSERT_GT(dwEnd, g_dwGameClock + 1000) << "a line long enough to be cut short";
    clickTheTown();
    if (bHold) {
      EXPECT_EQ(g_Mayor.m_dwEndTime, dwEnd) << "a click never shortens a held line";
    } else {
      EXPECT_LE(g_Mayor.m_dwEndTime, g_dwGameClock + 250) << "the line ends within a quarter second";
    }
  }
}

// A click on the mayor himself ends his line, a held one too, and goes no further.
TEST_F(PlayOnEngineTest, AClickOnTheMayorEndsEvenAHeldLine) {
  CPerson::SetBubbleDrawer([](const char*, const RECT&, const CFontStyle&, const char*) { return true; });
  struct Restore {
    ~Restore() { CPerson::SetBubbleDrawer(nullptr); }
  } restore;
  CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
  for (int type = 1; type <= 9; ++type)
    for (int mood = 0; mood <= 4; ++mood) {
      char set[32];
      std::snprintf(set, sizeof set, "GAME_PEOPLE_MAYOR%02i", type);
      ASSERT_NE(sets->CreateEmptyFrame(150, 170, set, mood, false), nullptr);
    }
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  g_Mayor.StopTalk();
  Frames(30);
  ASSERT_TRUE(g_Mayor.Say("GoalReminder", 0, true));
  Frames(120);
  ASSERT_TRUE(g_Mayor.m_bTalking);
  state_->SetClickToContinue(0, 45235, 0);
  const POINT at = g_Mayor.GetBodyPosition();
  state_->OnLButtonDown(0, at.x + 20, at.y + 40);
  EXPECT_LE(g_Mayor.m_dwEndTime, g_dwGameClock + 250);
  EXPECT_TRUE(Posted().empty()) << "the click went no further than the mayor";
}

// Leaving the level stops its effects and job loops at once; the ambient loop and the music
// (sound kind 2) fade instead.
TEST_F(PlayOnEngineTest, LeavingTheLevelStopsEverySoundButTheMusic) {
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  CSoundSets* sets = g_KilnSeam.GetEngine()->GetSoundSets();
  ASSERT_NE(sets, nullptr);
  CRezItem* wave = g_RezMgr.GetItemByPath("GAME/SOUNDS/CHEAT", RezExtToType("WAV"));
  ASSERT_NE(wave, nullptr);
  sets->SetGroupForNew(1);
  CSoundEntry* effect = sets->CreateSound("TEST_EFFECT", wave);
  sets->SetGroupForNew(2);
  CSoundEntry* music = sets->CreateSound("TEST_MUSIC", wave);
  sets->SetGroupForNew(0);
  ASSERT_TRUE(effect && music && effect->GetBuffer() && music->GetBuffer());
  effect->GetBuffer()->PlayEx(100, 0, 0, true);
  music->GetBuffer()->PlayEx(100, 0, 0, true);
  state_->Term();
  state_.reset();
  EXPECT_FALSE(effect->GetBuffer()->IsPlaying());
  EXPECT_TRUE(music->GetBuffer()->IsPlaying());
}

}  // namespace
