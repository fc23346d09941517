// The title's own scenery: which scenery the build settings choose, the rising house, the
// drifting clouds and the passers-by, run as sprites on the game's engine.
#include "screens/title/titlescene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/builtincontent.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/logics/gamelogics.h"
#include "game/town/sprites/houseart.h"
#include "platform/win/winmsg.h"
#include "screens/title/titlestate.h"
#include "screens/title/titletown.h"
#include "tests/game/core/testwindow.h"
#include "tests/support/seamengine.h"

namespace {

// A locked theme decides even when its name is unknown: "Autumn" over "Snow" gives the normal
// scenery, not snow. Names match whole but in any case, so "NIGHT" is found and "Nights" is not,
// and null pointers are accepted for both settings.
TEST(TitleScenery, TheLockedThemeWinsThenTheDefaultAnyCaseElseNormal) {
  struct Row {
    const char *pszLock, *pszDefault;
    ETitleScenery want;
  } rows[] = {
      {"", "", kSceneryNormal},           {"", "snow", kScenerySnow},         {"", "NIGHT", kSceneryNight},
      {"Night", "Snow", kSceneryNight},   {"Autumn", "Snow", kSceneryNormal}, {"", "Nights", kSceneryNormal},
      {nullptr, nullptr, kSceneryNormal},
  };
  for (const Row& r : rows)
    EXPECT_EQ(ReadTitleScenery(r.pszLock, r.pszDefault), r.want)
        << (r.pszLock ? r.pszLock : "null") << " / " << (r.pszDefault ? r.pszDefault : "null");
  EXPECT_STREQ(TitleSceneryStyle(kScenerySnow), "Snow");
  EXPECT_STREQ(TitleSceneryStyle(kSceneryNight), "Night");
}

class TitleScene : public SeamEngineTest {
 protected:
  void SetUp() override {
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("TitleSceneClass");
    SeamEngineTest::SetUp();
    // Scenery sprites are driven by logics, which the freshly started engine must know before a
    // test adds such sprites.
    ASSERT_TRUE(RegisterGameLogics(engine_));
    g_dwGameClock = 1000;
  }
  void TearDown() override {
    ClearTitleScene();
    SeamEngineTest::TearDown();
    gametest::CloseTestWindow(g_hMainWnd, "TitleSceneClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
    g_dwGameClock = 0;
  }
  // A blank 40 x 40 frame is enough, since these tests look at positions, clipping and
  // transparency and not at pixels.
  void Picture(const char* pszSet, int nFrame) {
    ASSERT_NE(engine_->GetImageSets()->CreateEmptyFrame(40, 40, pszSet, nFrame, false), nullptr);
  }
  // Frame time, game clock and virtual platform clock advance by the same amount before the
  // sprites update once. If one were left behind, logics reading different clocks would disagree
  // about the time passed.
  void Step(int ms) {
    g_dwFrameMs = static_cast<DWORD>(ms);
    g_dwGameClock += static_cast<DWORD>(ms);
    fenplat::AdvanceVirtualClock(static_cast<DWORD>(ms));
    Sprites()->Update(true);
  }
  CSpriteMgr* Sprites() { return engine_->GetSpriteMgr(); }
  // The whole queue is emptied, other messages included, so each call counts only the arrivals
  // posted since the previous one.
  int Arrivals() {
    int n = 0;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      n += m.message == WM_COMMAND && m.wParam == kCmdTitleHouseArrived;
    return n;
  }
};

// For the rise, y may only fall or stay, from a bound of 2000 that lies below any start, while x
// may shake between 526 and 532. The loop makes 167 steps of 15 ms, or 2505 ms, and after one more
// step the house must stand at 363.
TEST_F(TitleScene, TheHouseRisesWithinItsJitterThenPostsItsArrivalOnce) {
  Picture("TITLE_HOUSE", 1);
  AddTitleHouse(true);
  CSprite* p = Sprites()->FindById(kTitleGroupHouse);
  ASSERT_NE(p, nullptr);
  int y = 2000;
  for (int t = 0; t < 2500; t += 15) {
    Step(15);
    EXPECT_LE(p->m_nY, y);
    EXPECT_GE(p->m_nX, 526);
    EXPECT_LE(p->m_nX, 532);
    y = p->m_nY;
  }
  Step(15);
  EXPECT_EQ(p->m_nY, 363);
  EXPECT_EQ(p->m_rcClip.bottom, 650);
  // Nothing has been posted when the house reaches its place. The message comes during the next
  // 1500 ms, and the count of 1 shows that it is not repeated.
  EXPECT_EQ(Arrivals(), 0);
  for (int t = 0; t < 1500; t += 15) Step(15);
  EXPECT_EQ(Arrivals(), 1);
  EXPECT_EQ(p->m_nY, 363);
}

TEST_F(TitleScene, AHouseAtRestPostsNothingAndOneWithoutItsPictureGoes) {
  Picture("TITLE_HOUSE", 1);
  AddTitleHouse(false);
  for (int t = 0; t < 4000; t += 15) Step(15);
  ASSERT_NE(Sprites()->FindById(kTitleGroupHouse), nullptr);
  EXPECT_EQ(Sprites()->FindById(kTitleGroupHouse)->m_nY, 363);
  EXPECT_EQ(Arrivals(), 0);
  // The resting house is removed first, so that the search by id at the end can find only the
  // house added without a picture.
  Sprites()->RemoveAll();
  engine_->GetImageSets()->RemoveByName("TITLE_HOUSE");
  AddTitleHouse(true);
  Step(15);
  Step(15);
  EXPECT_EQ(Sprites()->FindById(kTitleGroupHouse), nullptr);
}

// The cloud with frame 3 is the far one. Past the right edge it goes from 1524 to -500 and sleeps
// 75 ms between moves: after 40 ms it has not stirred, after 80 ms it has moved one pixel to -499.
TEST_F(TitleScene, CloudsWrapAtTheRightAndTheFarOnesWaitLonger) {
  for (int f = 1; f <= 3; ++f) Picture("TITLE_CLOUDS", f);
  AddTitleSceneSprites(kSceneryNormal);
  CSprite* far = nullptr;
  // Clouds share one group id, so the list is walked to find the one with the wanted frame.
  for (CSprite* p = Sprites()->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == kTitleGroupCloud && p->GetFrameIndex() == 3) far = p;
  ASSERT_NE(far, nullptr);
  far->SetPosition(1524, 200);
  Step(10);
  EXPECT_EQ(far->m_nX, -500);
  EXPECT_EQ(far->GetLogic()->m_nSleep, 75);
  Step(40);
  EXPECT_EQ(far->m_nX, -500);
  Step(40);
  EXPECT_EQ(far->m_nX, -499);
}

TEST_F(TitleScene, NightHasNoCloudsAndPassersByWrapFadeAtTheEdgesAndBlink) {
  for (int f = 1; f <= 3; ++f) Picture("TITLE_CLOUDS", f);
  AddTitleSceneSprites(kSceneryNight);
  EXPECT_EQ(Sprites()->FindById(kTitleGroupCloud), nullptr);
  CSprite* p = Sprites()->FindById(kTitleGroupPerson);
  ASSERT_NE(p, nullptr);
  Step(20);
  EXPECT_NE(Sprites()->FindById(kTitleGroupBlink), nullptr);
  // The clip's lower edge is tied to the person's own y, 48 below it, and not to a fixed line of
  // the screen.
  EXPECT_EQ(p->m_rcClip.bottom, p->m_nY + 48);
  // Each step moves the person one pixel left, so 600 becomes 599, and -100 wraps to 1124.
  // Transparency depends on the distance to the nearer edge of the 1024 wide screen: at 25 and at
  // 999, each 25 from an edge, it is about half, 128; beyond the edge it is 255 and in the middle
  // 0.
  struct Row {
    int x, wantX, wantTransparency;
  } rows[] = {{-100, 1124, 255}, {-99, -100, 255}, {26, 25, 128}, {600, 599, 0}, {1000, 999, 128}};
  // Long after the fade-in only the edges make it transparent.
  for (int t = 0; t < 6000; t += 20) Step(20);
  for (const Row& r : rows) {
    p->SetPosition(r.x, p->m_nY);
    Step(20);
    EXPECT_EQ(p->m_nX, r.wantX) << r.x;
    // The small tolerance allows for rounding in the fade.
    EXPECT_NEAR(p->m_bTransparency, r.wantTransparency, 3) << r.x;
  }
  // Without its person record the sprite goes.
  ClearTitleScene();
  Step(20);
  Step(20);
  EXPECT_EQ(Sprites()->FindById(kTitleGroupPerson), nullptr);
}

}  // namespace

// The title town of the game's own archive, in the night scenery.
class TitleTownSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure inside the helper returns only from the helper; the wrapper stops SetUp too,
    // before the engine is used.
    ASSERT_NO_FATAL_FAILURE(StartArchiveEngine());
    ASSERT_GT(g_KilnSeam.GetEngine()->GetImageSets()->AddDirectory(g_RezMgr.GetDirByPath("TITLE_IMAGES"),
                                                                   "TITLE", "_"),
              0);
    ASSERT_TRUE(g_HouseArt.Init());
    g_dwGameClock = 1000;
  }
  void TearDown() override {
    // The town goes first, while the engine that holds its sprites is still running, and the
    // archive is closed last of the three.
    g_TitleTown.Clear();
    g_HouseArt.UnloadAll();
    g_HouseArt.SetStyle("");
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_RezMgr.Close();
    g_dwGameClock = 0;
    fenplat::UseVirtualClock(false);
  }
  static void Step() {
    g_dwFrameMs = 20;
    g_dwGameClock += 20;
    fenplat::AdvanceVirtualClock(20);
    g_KilnSeam.GetEngine()->GetSpriteMgr()->Update(true);
  }
  // False means either that the sprite is hidden or that it does not exist, so a true result
  // proves both that it is there and that it can be seen.
  static bool Shown(const CTitlePlot& lot) {
    CSprite* p = g_KilnSeam.GetEngine()->GetSpriteMgr()->FindByKey(lot.m_Sprites.nAni);
    return p && !(p->m_dwDrawFlags & kDrawHidden);
  }
};

// Follows the moving sprite of an empty and of a built lot through a building job. Each change on
// a lot is followed by a Step, because the sprites take it up in their update.
TEST_F(TitleTownSprites, HouseMotionShowsInTheSceneryAndHidesWhileBuildersWork) {
  ASSERT_TRUE(g_TitleTown.Init(false, TitleSceneryStyle(kSceneryNight)));
  EXPECT_EQ(g_TitleTown.GetScreenFrame(), 3);
  CTitlePlot* empty = g_TitleTown.PickPlot(kTitleLotNormal, 1, 0);
  CTitlePlot* built = g_TitleTown.PickBuiltPlot(kTitleLotNormal, 1);
  ASSERT_NE(empty, nullptr);
  ASSERT_NE(built, nullptr);
  Step();
  EXPECT_TRUE(Shown(*built));
  EXPECT_TRUE(Shown(*empty));
  CSprite* ani = g_KilnSeam.GetEngine()->GetSpriteMgr()->FindByKey(built->m_Sprites.nAni);
  // The built lot must not start with the pictures of model 0, the empty lot, or the last check of
  // this test would prove nothing.
  ASSERT_NE(ani->GetImageSet(), g_TitleTown.Map().GetAniImages(0));
  EXPECT_EQ(ani->GetImageSet(), g_TitleTown.Map().GetAniImages(built->m_House.m_nModel));
  EXPECT_STRCASEEQ(g_TitleTown.Map().GetPrefix(), "maps_houses_night");
  // A construction hides the lot's motion from the start, a demolition once the builders arrive.
  ASSERT_TRUE(empty->StartConstruct(2));
  ASSERT_TRUE(built->StartDemolish());
  Step();
  EXPECT_FALSE(Shown(*empty));
  EXPECT_TRUE(Shown(*built));
  // The arrival is reported directly, which spares the test the truck's drive.
  built->OnTruckArrived();
  Step();
  EXPECT_FALSE(Shown(*built));
  // Back to an empty lot: the motion follows the new model.
  built->m_Job.m_nElapsed = built->m_Job.m_nDuration;
  built->FinishJob();
  Step();
  // ani is still the sprite fetched at the start: the lot keeps it through the demolition and only
  // its picture set changes.
  EXPECT_EQ(ani->GetImageSet(), g_TitleTown.Map().GetAniImages(0));
}

TEST_F(TitleTownSprites, ADemolitionFollowsThePlayTownsFramesWithTheSharedDustCloud) {
  ASSERT_TRUE(g_TitleTown.Init(false, "Normal"));
  CTitlePlot* lot = nullptr;
  for (int i = 0; i < g_TitleTown.GetCount() && !lot; ++i) {
    CTitlePlot* l = g_TitleTown.GetPlot(i);
    // The lot must be the player's, have a model above 1 and lie outside category 4; the first
    // that fits is used.
    if (l->IsPlayers() && l->m_House.m_nModel > 1 && l->GetCategory() != 4) lot = l;
  }
  ASSERT_NE(lot, nullptr);
  ASSERT_TRUE(lot->StartDemolish());
  lot->OnTruckArrived();
  CSprite* p = g_KilnSeam.GetEngine()->GetSpriteMgr()->FindByKey(lot->m_Sprites.nDemolish);
  ASSERT_NE(p, nullptr);
  struct Row {
    int nPercent;
    bool bDust;
    int nFrame;
  } rows[] = {{0, false, 0}, {55, true, 4}, {95, false, 7}};
  for (const Row& r : rows) {
    // The product is formed before the division by 100, since dividing first would lose the
    // remainder and move the job off the wanted percentage.
    lot->m_Job.m_nElapsed = lot->m_Job.m_nDuration * static_cast<uint32_t>(r.nPercent) / 100;
    Step();
    // The two sides are compared as truth values: at 55 percent the sprite must show set 1, the
    // dust cloud shared by the lots, and at 0 and 95 percent it must show some other set.
    EXPECT_EQ(p->GetImageSet() == g_TitleTown.Map().GetDemolishImages(1), r.bDust) << r.nPercent;
    EXPECT_EQ(p->GetFrameIndex(), r.nFrame) << r.nPercent;
  }
}
