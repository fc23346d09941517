/*
 * Covers the globe map from its plain rules up to the screen: which greeting fits the player's
 * progress, how a pin falls, how the layout is read, and how buttons and pins follow the level
 * statuses. In these tests status 1 is an open level, 2 a passed one and 3 one with an expert pin.
 * The screen tests share the global map object, which is set up with Init and emptied with Clear
 * before the test ends. Button presses and keys end in posted commands, which are compared as
 * lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/fenguisprite.h"
#include "engine/kiln/imageset.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/feninfo.h"
#include "game/core/gamecmds.h"
#include "game/play/playvalues.h"
#include "platform/win/winkeys.h"
#include "screens/globe/globemap.h"
#include "screens/globe/globestate.h"
#include "tests/screens/globe/campaignfixture.h"

namespace {

// Gives the levels 1 to 49 of a track status 2, which makes the track count as finished.
void PassTrack(CUser& u, int nTrack) {
  for (int i = 1; i <= 49; ++i) u.RaiseLevelStatus(nTrack, i, 2);
}

TEST(GlobeTalk, TheCaseFollowsWhereThePlayerStands) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> statuses;  // level, status
    int level;
    bool reveal;
    int expected;
    // A pin drops only when a reveal is asked for and the level has status 1. The same reveal on a
    // passed level greets alike but drops nothing.
    bool drop;
  } cases[] = {
      {"fresh profile", {}, 1, false, kGlobeTalkNewGame, false},
      {"fresh profile asked to reveal", {}, 1, true, kGlobeTalkNewGame, false},
      {"a level just opened", {{1, 2}, {2, 1}}, 2, true, kGlobeTalkPresent, true},
      {"a passed level revealed again", {{1, 2}, {2, 2}, {3, 1}}, 2, true, kGlobeTalkPresent, false},
      {"returning to an open level", {{1, 2}, {2, 1}}, 2, false, kGlobeTalkReturning, false},
      {"a level not open yet", {{1, 2}}, 5, false, kGlobeTalkPresent, false},
  };
  for (const Case& c : cases) {
    CUser u;
    u.Clear();
    for (auto [level, status] : c.statuses) u.SetLevelStatus(2, level, status);
    // Starts as the opposite of the expected answer, so the check fails if the function leaves it
    // untouched.
    bool bDrop = !c.drop;
    EXPECT_EQ(GlobeTalkCase(u, 2, c.level, c.reveal, &bDrop), c.expected) << c.what;
    EXPECT_EQ(bDrop, c.drop) << c.what;
  }
  CUser done;
  done.Clear();
  PassTrack(done, 2);
  // A finished track wins over the reveal request, and the drop answer may be left out by passing
  // null.
  EXPECT_EQ(GlobeTalkCase(done, 2, 12, true, nullptr), kGlobeTalkFinished);
}

TEST(GlobePin, FallsInTenPixelStepsAndStopsOnItsLandingY) {
  std::vector<int> ys;
  bool bLanded = false;
  // Each step's result is fed back as the next start. The limit of 100 ends the loop if a pin
  // should never land.
  for (int y = kPinDropTop; !bLanded && ys.size() < 100;) ys.push_back(y = GlobePinFallStep(y, 133, &bLanded));
  ASSERT_EQ(ys.size(), 19u);
  EXPECT_EQ(ys.front(), -40);
  // From a start at -50 the first step gives -40 and the eighteenth 130. A full step would then
  // reach 140, so the nineteenth is cut to 133.
  EXPECT_EQ(ys[17], 130);
  EXPECT_EQ(ys.back(), 133);
  // A pin already at its place lands at once.
  EXPECT_EQ(GlobePinFallStep(133, 133, &bLanded), 133);
  EXPECT_TRUE(bLanded);
}

TEST(GlobeLayout, ReadsPlacesAndFramesOfAtMostFortyNinePlots) {
  // The text announces 52 plots, three more than the map takes. Plots are numbered from 1, so plot
  // 49 lies at 49 * 10 = 490 and 49 + 100 = 149.
  std::string text = "[Plots]\nNumPlots=52\n[ShirePlot]\nxMap=150\nyMap=520\n";
  for (int i = 1; i <= 52; ++i)
    text += "[Plot " + std::to_string(i) + "]\nxMap=" + std::to_string(i * 10) + "\nyMap=" + std::to_string(i + 100) +
            (i == 2 ? "\ndir=3\n" : "\n");
  CFenInfo info;
  ASSERT_TRUE(info.Load(text.c_str(), static_cast<int>(text.size()), nullptr));
  CGlobeMap map;
  // Plot 1 has no dir line and still has frame 1 after reading, while the dir of plot 2 replaces
  // it with 3.
  for (int& f : map.m_aPinFrame) f = 1;
  map.ReadLayout(info);
  EXPECT_EQ(map.m_ptShire.x, 150);
  EXPECT_EQ(map.m_ptShire.y, 520);
  EXPECT_EQ(map.m_aPlots[49].x, 490);
  EXPECT_EQ(map.m_aPlots[49].y, 149);
  EXPECT_EQ(map.m_aPinFrame[1], 1);
  EXPECT_EQ(map.m_aPinFrame[2], 3);
}

class GlobeScreenTest : public CampaignFixture {
 protected:
  void SetUp() override {
    CampaignFixture::SetUp();
    for (const char* s : {"GLOBE_BUTTONS_MENU", "GLOBE_BUTTONS_PLAY", "GLOBE_BUTTONS_JOURNAL", "GLOBE_BUTTONS_SHIRE"})
      AddFrames(s, 1, 4, 170, 50);
    for (const char* s : {"FIM_GLOBESCREEN_PINS_UNLOCKED", "FIM_GLOBESCREEN_PINS_NORMAL", "FIM_GLOBESCREEN_PINS_EXPERT"})
      AddFrames(s, 0, 3, 26, 44);
  }
  // Gives -1 when the button or its sprite is missing, which is how the table below states that a
  // track has no village button.
  static int ButtonX(CGlobeState& s, int nId) {
    auto* b = dynamic_cast<CFenGuiLogicButton*>(s.Gui().FindElement(nId));
    CSprite* p = b ? b->GetSprite() : nullptr;
    return p ? p->m_nX : -1;
  }
  // A missing button gives null, which differs from the set a test expects as long as that set was
  // found.
  static CImageSet* ButtonSet(CGlobeState& s, int nId) {
    auto* b = dynamic_cast<CFenGuiLogicButton*>(s.Gui().FindElement(nId));
    return b ? b->m_pSet : nullptr;
  }
};

TEST_F(GlobeScreenTest, TheCareerHasTheVillageButtonAndOtherTracksStartAt412) {
  struct Case {
    int track;
    int menuX, playX, shireX;
  } cases[] = {{2, 312, 512, 712}, {5, 412, 612, -1}, {7, 412, 612, -1}};
  for (const Case& c : cases) {
    g_nCurrentTrack = c.track;
    CGlobeState s;
    s.Gui().Init(g_hMainWnd, nullptr);
    s.CreateButtons();
    EXPECT_EQ(ButtonX(s, kCmdGlobeMenu), c.menuX) << c.track;
    EXPECT_EQ(ButtonX(s, kCmdGlobePlay), c.playX) << c.track;
    EXPECT_EQ(ButtonX(s, kCmdGlobeShire), c.shireX) << c.track;
    EXPECT_EQ(ButtonSet(s, kCmdGlobePlay), Sets()->Find("GLOBE_BUTTONS_PLAY")) << c.track;
  }
}

// With no level left to play, the same button and command stay in use, but the button has another
// image and the command pushes the level dialog instead of starting a game.
TEST_F(GlobeScreenTest, APassedTrackOffersTheJournalWhichOpensTheLevelDialog) {
  PassTrack(g_CurrentUser, 2);
  CGlobeState s;
  s.Gui().Init(g_hMainWnd, nullptr);
  s.CreateButtons();
  EXPECT_EQ(ButtonSet(s, kCmdGlobePlay), Sets()->Find("GLOBE_BUTTONS_JOURNAL"));
  g_GlobeMap.Init(&s.Gui(), false);
  // No level is selected on a passed track, and this is the state in which the play command is
  // sent below.
  EXPECT_EQ(g_GlobeMap.m_nSelectedLevel, -1);
  Commands();
  ASSERT_TRUE(s.OnCommand(0, kCmdGlobePlay, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdPushState, kStateLevel}}));
  // The map was given a pointer to this state's gui and outlives it, so it has to be cleared
  // before the state goes out of scope.
  g_GlobeMap.Clear();
}

TEST_F(GlobeScreenTest, PlayStartsTheSelectedLevel) {
  g_CurrentUser.SetLevelStatus(2, 1, 2);
  g_CurrentUser.SetLevelStatus(2, 2, 2);
  g_CurrentUser.SetLevelStatus(2, 3, 1);
  // The current level is one already passed, so the move to level 3 can only come from the reveal.
  g_nLevel = 2;
  CGlobeState s;
  s.Gui().Init(g_hMainWnd, nullptr);
  // Asked to reveal, the globe moves on to the first open level.
  g_GlobeMap.Init(&s.Gui(), true);
  EXPECT_EQ(g_GlobeMap.m_nSelectedLevel, 3);
  EXPECT_EQ(g_nLevel, 3);
  Commands();
  ASSERT_TRUE(s.OnCommand(0, kCmdGlobePlay, 0));
  // The chosen level is handed over in a global, and the posted command that starts the game
  // carries no level itself.
  EXPECT_EQ(g_nStartLevel, 3);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdNewGame, 0}}));
  g_GlobeMap.Clear();
}

TEST_F(GlobeScreenTest, ANewPinWaitsHiddenThenDropsFromAboveTheMap) {
  CGlobeMap& map = g_GlobeMap;
  // Pins can be made without a gui. Init comes before the plots are filled in by hand, so that it
  // cannot undo them.
  map.Init(nullptr, false);
  map.m_aPlots[1] = {200, 300};
  map.m_aPlots[2] = {-1, 300};  // no place on this map
  map.m_aPlots[3] = {400, 200};
  map.m_aPinFrame[1] = 2;
  g_CurrentUser.SetLevelStatus(2, 1, 3);
  g_CurrentUser.SetLevelStatus(2, 2, 2);
  g_CurrentUser.SetLevelStatus(2, 3, 1);
  // Has to be set before CreatePins, which then makes the pin of the open level hidden and
  // waiting.
  map.m_bDropNewPin = true;
  map.CreatePins();
  CSprite* pExpert = map.GetPin(1);
  ASSERT_NE(pExpert, nullptr);
  EXPECT_EQ(pExpert->GetImageSet(), Sets()->Find("FIM_GLOBESCREEN_PINS_EXPERT"));
  EXPECT_EQ(pExpert->GetFrameIndex(), 2);
  // The pin is 44 px high and its sprite sits half of that above the plot, so its tip points at
  // the place: 300 - 22 = 278.
  EXPECT_EQ(pExpert->m_nY, 300 - 22);
  EXPECT_EQ(map.GetPin(2), nullptr);
  // A level without a place has no pin but reports it as landed, so waiting for it ends at once.
  EXPECT_TRUE(map.IsPinLanded(2));
  CSprite* pNew = map.GetPin(3);
  ASSERT_NE(pNew, nullptr);
  EXPECT_EQ(pNew->GetImageSet(), Sets()->Find("FIM_GLOBESCREEN_PINS_UNLOCKED"));
  EXPECT_TRUE(pNew->m_dwDrawFlags & kDrawHidden);
  // It keeps waiting until the agent drops it.
  pNew->CallLogic();
  EXPECT_FALSE(map.IsPinLanded(3));
  EXPECT_TRUE(pNew->m_dwDrawFlags & kDrawHidden);
  map.StartPinDrop(3);
  // The first call after the start only shows the pin at the top; the falling begins with the next
  // one. The steps counted below therefore do not include this call.
  pNew->CallLogic();
  EXPECT_FALSE(pNew->m_dwDrawFlags & kDrawHidden);
  EXPECT_EQ(pNew->m_nY, kPinDropTop);
  EXPECT_EQ(pNew->m_nX, 400);
  int nSteps = 0;
  // Landing is 200 - 22 = 178, reached from -50 after 228 px. The limit of 100 steps keeps a pin
  // that never lands from hanging the test.
  while (!map.IsPinLanded(3) && nSteps < 100) {
    pNew->CallLogic();
    ++nSteps;
  }
  EXPECT_EQ(nSteps, 23);  // -50 to 178 in steps of 10, the last one cut short
  EXPECT_EQ(pNew->m_nY, 178);
  EXPECT_EQ(pNew->GetFrameIndex(), 0);
  map.Clear();
}

TEST_F(GlobeScreenTest, EscapeLeavesAndTheLetterKeysNeedDeveloperMode) {
  CGlobeState s;
  Commands();
  EXPECT_TRUE(s.OnKeyDown(VK_ESCAPE, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdGlobeMenu, 0}}));
  // Without developer mode the keys are reported as not handled, post nothing and leave the
  // profile alone.
  for (WPARAM k : {'R', 'C', 'P'}) EXPECT_FALSE(s.OnKeyDown(k, 0)) << static_cast<char>(k);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 30), 0);
  g_bDevMode = true;
  EXPECT_TRUE(s.OnKeyDown('P', 0));
  // In developer mode P gives the track's levels status 3 and asks for a new globe state, so the
  // screen is rebuilt with the changed profile.
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 30), 3);
  EXPECT_TRUE(g_CurrentUser.m_bGlobeSelectLevel);
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdChangeState, kStateGlobe}}));
  // Escape posted this command earlier; handling it is what leads back to the title.
  ASSERT_TRUE(s.OnCommand(0, kCmdGlobeMenu, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdTitleAgain, 0}}));
}

}  // namespace
