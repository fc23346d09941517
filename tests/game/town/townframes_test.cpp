// A career level's town as the player sees it, drawn headless frame by frame: the map with its
// houses and decor, the hover and selection markers, state icons, a job meter filling, a truck on
// its way from the depot and a value flying up to the earnings. The frames are kept as goldens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/builtincontent.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/logics/gamelogics.h"
#include "game/player/timedjob.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/houseart.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/launchers.h"
#include "game/town/sprites/mapsprite.h"
#include "game/town/sprites/townmap.h"
#include "game/town/sprites/townscreen.h"
#include "game/town/sprites/trucks.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/fenrand.h"
#include "platform/video/ddpresent.h"
#include "tests/game/player/resfakes.h"
#include "tests/support/golden.h"
#include "tests/support/seamengine.h"

namespace {


class TownFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The decor starts its animations at random phases.
    fenplat::SeedRand(17);
    ASSERT_NO_FATAL_FAILURE(StartArchiveEngine());
    ASSERT_TRUE(AreGameLogicsRegistered(g_KilnSeam.GetEngine()->GetLogicRegistry()));
    ASSERT_TRUE(g_HouseArt.Init());
    SetTownHost(&host_);
    g_nGameMode = 0;
    g_nCurrentTrack = 2;
    g_dwGameClock = 100000;
    g_HouseLevelClock.dwElapsedMs = 100000;
  }
  void TearDown() override {
    host_.RemoveSprites();
    g_PlotMgr.Term();
    g_TownMap.Clear();
    g_HouseArt.UnloadAll();
    SetTownHost(nullptr);
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_RezMgr.Close();
    g_dwGameClock = 0;
    g_HouseLevelClock = CHouseLevelClock();
    fenplat::UseVirtualClock(false);
  }
  static void Frame(int ms) {
    fenplat::AdvanceVirtualClock(static_cast<DWORD>(ms));
    g_dwFrameMs = static_cast<DWORD>(ms);
    g_dwGameClock += static_cast<DWORD>(ms);
    g_KilnSeam.PresentFrame();
  }
  static void Frames(int ms) {
    for (int t = 0; t < ms; t += 20) Frame(20);
  }
  static fentest::RgbImage Screen() {
    ddstub::PixelView view;
    fentest::RgbImage img;
    EXPECT_TRUE(ddstub::GetPrimaryView(&view));
    EXPECT_TRUE(fentest::ImageOfView(view, &img));
    return img;
  }
  static CPlot* FirstWhere(bool (*pfn)(const CPlot&), const CPlot* pNot = nullptr) {
    for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i)
      if (CPlot* lot = g_PlotMgr.GetPlot(i); lot && lot != pNot && !lot->HasJob() && pfn(*lot)) return lot;
    return nullptr;
  }
  static void Run(CPlot& lot, int type, int percent) {
    lot.m_Job.Start(lot.m_nIndex, type, 0, 0, 100000, 2, false);
    lot.m_Job.m_bActive = true;
    lot.m_Job.m_dwElapsed = static_cast<uint32_t>(percent * 1000);
  }
  resfakes::FakePlay play_;
  CTownScreenHost host_;
};

TEST_F(TownFramesTest, ACareerTownWithIconsMeterTruckAndFlyUp) {
  CLevelMgr level;
  level.SetLevel(6, 0, 2);
  ASSERT_TRUE(g_PlotMgr.CreateForLevel(level));
  EXPECT_EQ(CountSpriteGroup(kDecorGroup), g_PlotMgr.GetDecorCount());
  // Decor the lot file would name, animated on the map.
  CMapSprite decor[3];
  ASSERT_TRUE(decor[0].Set(400, 250, 5, "maps_decor_fountain", "GAME_CYCLE100", -1));
  ASSERT_TRUE(decor[1].Set(610, 128, 5, "MAPS_DECOR_BOAT", "GAME_CYCLE100", -1));
  ASSERT_TRUE(decor[2].Set(880, 400, 5, "MAPS_DECOR_FLAG", "GAME_CYCLE100", -1));
  for (const CMapSprite& d : decor) EXPECT_TRUE(d.IsCreated()) << d.GetImage();

  auto players = [](const CPlot& l) { return l.IsPlayers() && l.GetCategory() == kCategoryHouse; };
  auto towns = [](const CPlot& l) { return !l.IsPlayers() && l.GetCategory() != kCategoryLot; };
  CPlot* meter = FirstWhere(players);
  ASSERT_NE(meter, nullptr);
  Run(*meter, kJobRepair, 35);
  meter->m_nState = kPlotRepairing;
  CPlot* damaged = FirstWhere(towns);
  ASSERT_NE(damaged, nullptr);
  damaged->m_nState = kPlotDamaged;
  CPlot* sale = FirstWhere(towns, damaged);
  ASSERT_NE(sale, nullptr);
  sale->m_nState = kPlotForSale;
  // The truck drives the longest road of the town, so that it is still on its way in the frames.
  CPlot* truck = nullptr;
  int longest = 0;
  for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) {
    CPlot* l = g_PlotMgr.GetPlot(i);
    int len = 0;
    for (int k = 1; k < l->m_nPathCount; ++k)
      len += std::abs(l->m_anPathX[k] - l->m_anPathX[k - 1]) + std::abs(l->m_anPathY[k] - l->m_anPathY[k - 1]);
    if (l != meter && l != damaged && l != sale && !l->HasJob() && len > longest) {
      longest = len;
      truck = l;
    }
  }
  ASSERT_NE(truck, nullptr);
  ASSERT_GT(longest, 500);
  truck->m_Job.Start(truck->m_nIndex, kJobRepair, 0, 0, 100000, 1, false);

  ASSERT_TRUE(host_.CreateSprites());
  ASSERT_TRUE(g_TownMap.DrawAllTownHouses());
  ASSERT_TRUE(g_TownMap.ShowBackdrop());
  g_PlotMgr.Select(meter);
  g_PlotMgr.OnMouseMove(sale->m_nX, sale->m_nY);
  ASSERT_TRUE(LaunchTruck(truck->m_nIndex));

  Frames(500);
  EXPECT_TRUE(fentest::MatchesGoldenImage("townframes", "icons-meter", Screen()));

  // The truck is on the road, the meter has filled further and the player's house value flies up.
  meter->m_Job.m_dwElapsed += 40000;
  const int now = static_cast<int>(g_dwGameClock);
  ASSERT_TRUE(LaunchEarningsFlyUp(meter->m_nIndex, now, now + 300));
  Frames(460);
  EXPECT_EQ(CountSpriteGroup(kTruckGroup), 1);
  EXPECT_TRUE(fentest::MatchesGoldenImage("townframes", "truck-flyup", Screen()));

  // The truck arrives and the job starts.
  for (int t = 0; t < 8000 && CountSpriteGroup(kTruckGroup) > 0; t += 20) Frame(20);
  EXPECT_EQ(CountSpriteGroup(kTruckGroup), 0);
  EXPECT_TRUE(truck->m_Job.m_bActive);
  EXPECT_EQ(truck->m_Job.m_nArrivedTrucks, 1);
}

}  // namespace

#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"

namespace {

// The part being built and the paint are uncovered from the left edge of their picture to its
// full width as the job goes from 0 to 97 percent, the bungalow's overlays too.
TEST_F(TownFramesTest, UpgradePartsAndPaintAreRevealedToTheirFullWidth) {
  CLevelMgr level;
  level.SetLevel(6, 0, 2);
  ASSERT_TRUE(g_PlotMgr.CreateForLevel(level));
  CPlot* lot = g_PlotMgr.GetPlot(0);
  ASSERT_NE(lot, nullptr);
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(0, 1, kOwnerPlayer, false, false));
  ASSERT_TRUE(host_.CreateSprites());
  CSpriteMgr* mgr = g_KilnSeam.GetEngine()->GetSpriteMgr();
  CImageSet* parts = g_TownMap.GetUpgradePartImages(1, 0, kOwnerPlayer);
  ASSERT_TRUE(parts && !parts->IsEmpty());
  const struct {
    int aspect, job, argument, option, frame;
  } rows[] = {{kAspectPaint, kJobPaint, 3, 0, 3},
              {kAspectUpgradePart, kJobUpgrade, 0, parts->GetFirst(), parts->GetFirst()}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.job);
    CSprite* p = mgr->FindByKey(host_.GetHouseSprites(0).GetKey(r.aspect));
    ASSERT_NE(p, nullptr);
    lot->m_Job.Start(0, r.job, r.argument, r.option, 10000, 1, false);
    lot->m_Job.m_bActive = true;
    int rights[3] = {};
    const int percents[3] = {0, 50, 97};
    for (int i = 0; i < 3; ++i) {
      lot->m_Job.m_dwElapsed = static_cast<uint32_t>(percents[i] * 100);
      Frame(20);
      ASSERT_EQ(p->m_dwDrawFlags & kDrawHidden, 0u);
      rights[i] = p->m_rcClip.right;
    }
    const CImageFrame* f = p->GetFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(p->GetFrameIndex(), r.frame);
    const int left = p->m_nX - f->GetHotX();
    EXPECT_EQ(rights[0], left);
    EXPECT_NEAR(rights[1], left + f->GetWidth() * 50 / 97, 1);
    EXPECT_EQ(rights[2], left + f->GetWidth());
    lot->m_Job.Reset();
    Frame(20);
    EXPECT_NE(p->m_dwDrawFlags & kDrawHidden, 0u);
  }
}

}  // namespace

namespace {

// A demolition shows nothing until the blast has taken the old building out of the backdrop, then
// its rubble frames along the job, with the dust cloud every building shares at frame 4.
TEST_F(TownFramesTest, DemolitionWaitsForTheBlastThenShowsItsRubble) {
  CLevelMgr level;
  level.SetLevel(6, 0, 2);
  ASSERT_TRUE(g_PlotMgr.CreateForLevel(level));
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(0, 3, kOwnerPlayer, false, false));
  CPlot* lot = g_PlotMgr.GetPlot(0);
  ASSERT_TRUE(host_.CreateSprites());
  CSprite* p = g_KilnSeam.GetEngine()->GetSpriteMgr()->FindByKey(host_.GetHouseSprites(0).GetKey(kAspectDemolish));
  ASSERT_NE(p, nullptr);
  lot->m_Job.Start(0, kJobDemolish, 0, 0, 10000, 1, false);
  lot->m_Job.m_bActive = true;
  Frame(20);
  Frame(20);
  EXPECT_EQ(CountSpriteGroup(kExplosionGroup), 1);
  EXPECT_NE(p->m_dwDrawFlags & kDrawHidden, 0u);  // the house still stands in the backdrop
  Frames(320);
  EXPECT_EQ(p->m_dwDrawFlags & kDrawHidden, 0u);
  const struct {
    int percent;
    const char* set;
    int frame;
  } rows[] = {{0, "_HOUSE3_DEMOLISH", 0}, {55, "_HOUSE1_DEMOLISH", 4}, {95, "_HOUSE3_DEMOLISH", 7}};
  for (const auto& r : rows) {
    lot->m_Job.m_dwElapsed = static_cast<uint32_t>(r.percent * 100);
    Frame(20);
    ASSERT_NE(p->GetImageSet(), nullptr);
    EXPECT_EQ(p->GetImageSet()->GetName(), std::string(g_TownMap.GetPrefix()) + r.set) << r.percent;
    EXPECT_EQ(p->GetFrameIndex(), r.frame) << r.percent;
  }
  Frames(1000);
  EXPECT_EQ(CountSpriteGroup(kExplosionGroup), 0);
}

}  // namespace
