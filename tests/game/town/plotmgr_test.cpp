/*
 * Each test builds a small town in the global g_PlotMgr, either by loading lot and layout text or
 * by placing single lots with Lot(), then pokes lot fields directly and checks what the manager's
 * queries, clicks, pickers, appeal sums and saves answer. The lot text has to be loaded before the
 * layout text, because a layout only fills lots that already exist. The manager is shared state,
 * so tests that build several towns call Reset() between them, and tests that swap its archives,
 * its random source or the data folder put them back. The last two tests drive the radius
 * selection and its pulsing circle from the same lots.
 */
#include "game/town/plotmgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/rez/rezmgr.h"
#include "game/levels/levelmgr.h"
#include "game/town/radiussel.h"
#include "game/town/saveword.h"
#include "tests/game/town/plotfakes.h"

namespace {

using Town = TownTest;

// Both helpers pass the text with its length and hand back the loader's own result, so a test can
// expect a refusal as well as a success.
bool LoadPlots(const std::string& text) {
  return g_PlotMgr.LoadPlotsText(text.data(), static_cast<int>(text.size()));
}
bool LoadLayout(const std::string& text) {
  return g_PlotMgr.LoadLayoutText(text.data(), static_cast<int>(text.size()));
}

// The announced count and the number of sections written are separate arguments, so a test can
// make them disagree. Section k stands at x = 30 * k, y = 100 + k, except that section `skipped`
// gets x = 0, which the loader takes as having no place. With the default of 3, PlotsFile(9, 9)
// therefore gives 8 lots; passing 0 skips none.
std::string PlotsFile(int numPlots, int sections, int skipped = 3) {
  std::string s = "[Plots]\nNumPlots=" + std::to_string(numPlots) + "\n";
  for (int k = 1; k <= sections; ++k) {
    s += "[Plot " + std::to_string(k) + "]\nxMap=" + std::to_string(k == skipped ? 0 : 30 * k) +
         "\nyMap=" + std::to_string(100 + k) + "\n";
  }
  return s;
}

TEST_F(Town, LotFileCapsAtTwentyFourAndSkipsLotsWithoutAPlace) {
  ASSERT_TRUE(LoadPlots(PlotsFile(30, 30, 0)));
  // Thirty lots are announced and thirty are written, but the town holds at most 24. The last one
  // kept, index 23, comes from [Plot 24] and so has x = 720.
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 24);
  EXPECT_EQ(g_PlotMgr.GetPlot(23)->m_nX, 30 * 24);
  g_PlotMgr.Reset();
  // [Plot 3] has no x: [Plot 4] becomes lot 2.
  ASSERT_TRUE(LoadPlots(PlotsFile(24, 30)));
  // The section without a place still uses up one of the announced 24: the loader does not read on
  // to [Plot 25] to make up the number. In the same way 5 announced lots give 4 below.
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 23);
  EXPECT_EQ(g_PlotMgr.GetPlot(2)->m_nX, 120);
  g_PlotMgr.Reset();
  ASSERT_TRUE(LoadPlots(PlotsFile(5, 30)));
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 4);
}

TEST_F(Town, LotFileReadsTruckPathsAndDecor) {
  ASSERT_TRUE(LoadPlots(
      "[Plots]\nNumPlots=1\n[Plot 1]\nxMap=300\nyMap=200\nxPath1=191\nyPath1=616\nxPath2=250\nyPath2=0\n"
      "xPath3=260\nyPath3=400\n[Sprites]\nNumSprites=3\n[Sprite "
      "1]\nx=10\ny=20\nz=5\nImage=MAPS_DECOR_FOUNTAIN\n"
      "[Sprite 2]\nx=1\n[Sprite 3]\nImage=MAPS_DECOR_TREE\nAni=GAME_CYCLE200\n"));
  const CPlot& lot = *g_PlotMgr.GetPlot(0);
  // The second path point has y = 0 and is dropped, so (260, 400) moves up to index 1. The loader
  // then adds the end point itself, 40 below the lot: (300, 200 + 40). Two usable points in the
  // text thus make a path of three.
  ASSERT_EQ(lot.m_nPathCount, 3);
  EXPECT_EQ(lot.m_anPathX[0], 191);
  EXPECT_EQ(lot.m_anPathY[1], 400);
  EXPECT_EQ(lot.m_anPathX[2], 300);
  EXPECT_EQ(lot.m_anPathY[2], 240);
  ASSERT_EQ(g_PlotMgr.GetDecorCount(), 2);  // the one without a picture is left out
  // A decor sprite that names no animation gets GAME_CYCLE100, and one without an x gets -999
  // rather than 0.
  EXPECT_STREQ(g_PlotMgr.GetDecor(0).GetAni(), "GAME_CYCLE100");
  EXPECT_EQ(g_PlotMgr.GetDecor(0).GetZ(), 5);
  EXPECT_EQ(g_PlotMgr.GetDecor(1).GetX(), -999);
  EXPECT_STREQ(g_PlotMgr.GetDecor(1).GetAni(), "GAME_CYCLE200");
}

TEST_F(Town, LayoutFillsFreeLotsInSaleOrderAroundFixedOnes) {
  // The free lots are put in random order, so the same expectations are checked over ten separate
  // draws.
  for (int round = 0; round < 10; ++round) {
    g_PlotMgr.Reset();
    ASSERT_TRUE(LoadPlots(PlotsFile(9, 9)));  // 8 lots
    ASSERT_TRUE(LoadLayout(
        "[Plot 6]\nModel=1\nOwner=1\n[Plot 8]\nModel=7\nPrime=1\n[Game Plots]\nHouseModel0=2\nHouseModel3=1\n"
        "[Player Plots]\nRundownModel2=1\nHouseModel4=30\n"));
    // Layout sections count the lots that were loaded, not the sections of the lot file. [Plot 6]
    // is index 5 even though that lot came from section 7 of the lot file, section 3 having been
    // skipped.
    const CPlot& fixed = *g_PlotMgr.GetPlot(5);
    EXPECT_EQ(fixed.m_House.m_nModel, kModelBungalow);
    EXPECT_EQ(fixed.m_House.m_nOwner, kOwnerPlayer);
    EXPECT_EQ(g_PlotMgr.GetPlot(7)->m_nPrime, kModelBank);
    // Six free lots in random order, then the fixed lots in index order.
    std::vector<int> order;
    for (int i = 0; i < 8; ++i) order.push_back(g_PlotMgr.GetSaleOrder(i));
    EXPECT_EQ(order[6], 5);
    EXPECT_EQ(order[7], 7);
    EXPECT_EQ(g_PlotMgr.GetSaleOrder(8), -1);
    // Player's houses first (model 4 takes what it can), then the town's: the counts above the free
    // lots are not honoured.
    int n4 = 0;
    // Two of the 8 lots are fixed, which leaves six free. HouseModel4 asks for 30 and takes all
    // six, so neither the player's RundownModel2 nor the town's entries get a place.
    for (int k = 0; k < 6; ++k) {
      const CPlot& lot = *g_PlotMgr.GetPlot(order[k]);
      EXPECT_EQ(lot.m_House.m_nModel, kModelModern);
      EXPECT_EQ(lot.m_House.m_nOwner, kOwnerPlayer);
      ++n4;
    }
    EXPECT_EQ(n4, 6);
  }
  g_PlotMgr.Reset();
  ASSERT_TRUE(LoadPlots(PlotsFile(9, 9)));
  ASSERT_TRUE(LoadLayout(
      "[Plot 6]\nModel=1\nOwner=1\n[Game Plots]\nHouseModel0=2\n[Player Plots]\nRundownModel2=1\n"));
  // With no HouseModel entry for the player, the town's two empty lots take places 0 and 1 of the
  // sale order and the rundown house comes third. Rundown entries are therefore placed after the
  // town's plain ones.
  const CPlot& first = *g_PlotMgr.GetPlot(g_PlotMgr.GetSaleOrder(0));
  const CPlot& third = *g_PlotMgr.GetPlot(g_PlotMgr.GetSaleOrder(2));
  EXPECT_EQ(first.m_House.m_nModel, kModelLot);
  EXPECT_EQ(first.m_House.m_nOwner, kOwnerTown);
  EXPECT_EQ(third.m_House.m_nModel, kModelFarmhouse);
  EXPECT_TRUE(third.m_House.m_bRundown);
  // A rundown entry sets the house's flag and the lot's state together; CountRundown() then finds
  // exactly this one.
  EXPECT_EQ(third.m_nState, kPlotRundown);
  EXPECT_EQ(g_PlotMgr.CountRundown(), 1);
  g_PlotMgr.Reset();
  EXPECT_FALSE(LoadLayout("[Plot 1]\nModel=1\n"));  // no lots yet
}

TEST_F(Town, DeveloperReloadReadsTheDataFolderLayoutOnce) {
  char saved[sizeof g_szDataFolder];
  // The data folder is a global buffer that this test overwrites, so its whole content is kept and
  // copied back at the end.
  std::memcpy(saved, g_szDataFolder, sizeof saved);
  std::string dir = std::string(FEN_BINARY_DIR) + "/plotmgr-dev/";
  std::filesystem::create_directories(dir + "maps/tracks/track2/layouts");
  // The stream is a temporary that closes at the end of this statement, so the layout is on disk
  // before the manager reads it.
  std::ofstream(dir + "maps/tracks/track2/layouts/level40.fif") << "[Plot 1]\nModel=5\nOwner=1\n";
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s", dir.c_str());
  g_bDevMode = true;
  ASSERT_TRUE(LoadPlots(PlotsFile(2, 2)));
  g_PlotMgr.RequestDevReload();
  // While a reload is pending the name passed in does not matter: the layout comes from the loose
  // level40.fif, although no layout is called NOSUCHLAYOUT.
  EXPECT_TRUE(g_PlotMgr.LoadLayout("NOSUCHLAYOUT"));
  EXPECT_EQ(g_PlotMgr.GetPlot(0)->m_House.m_nModel, kModelMansion);
  EXPECT_FALSE(g_PlotMgr.LoadLayout("NOSUCHLAYOUT"));  // the request is used up; the archive has none
  g_bDevMode = false;
  std::memcpy(g_szDataFolder, saved, sizeof saved);
}

TEST_F(Town, TakesItsTimingsAndFilesFromTheLevelRecord) {
  CLevelMgr level;
  level.LoadBuiltIn(10, 0, 2);
  CTownLevel t = CPlotMgr::GetTownLevel(level);
  EXPECT_EQ(t.nLevel, 10);
  EXPECT_EQ(t.nHarvestRewardMoney, 150);
  EXPECT_EQ(t.nHarvestRewardMaterials, 150);
  EXPECT_EQ(t.dwDamageHouseIntervalSecs,
            static_cast<unsigned>(level.Column(CLevelData::kDamageHouseInterval)));
  EXPECT_GT(t.dwDamageHouseIntervalSecs, 0u);
  // Without the level's lot file the town is not built, and says so.
  CRezMgr empty;
  // An archive with nothing opened in it makes the lot file impossible to find.
  g_PlotMgr.SetArchives(&empty);
  EXPECT_FALSE(g_PlotMgr.CreateForLevel(level));
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 0);
  // The level's values are taken over before the files are read, so they stay set even though the
  // town was not built.
  EXPECT_EQ(g_PlotMgr.GetLevel().nLevel, 10);
  // The archive is a local object, so the manager must let go of its pointer before the test
  // returns.
  g_PlotMgr.SetArchives(nullptr);
}

TEST_F(Town, CreateReadsTheLotAndLayoutItemsOfTheArchive) {
  std::string dir = std::string(FEN_BINARY_DIR) + "/plotmgr-rez/";
  std::filesystem::create_directories(dir + "maps/plots");
  std::filesystem::create_directories(dir + "maps/tracks/track2/layouts");
  std::ofstream(dir + "maps/plots/level07.fif") << PlotsFile(3, 3, 0);
  std::ofstream(dir + "maps/tracks/track2/layouts/level07.fif") << "[Plot 2]\nModel=3\nOwner=1\n";
  CRezMgr rez;
  ASSERT_TRUE(rez.Open(dir.c_str()));
  g_PlotMgr.SetArchives(&rez);
  // Creation fails as a whole when a name is null or when no file exists for it; only level07
  // files were written above.
  EXPECT_FALSE(g_PlotMgr.Create("NORMAL", "Level07", "Level07", nullptr));
  EXPECT_FALSE(g_PlotMgr.Create("NORMAL", "Level07", "Level08", "Level07"));
  // The upper-case name finds the lower-case file, so item names are matched without regard to
  // case.
  ASSERT_TRUE(g_PlotMgr.Create("NORMAL", "Level07", "LEVEL07", "Level07"));
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 3);
  EXPECT_EQ(g_PlotMgr.GetPlot(1)->m_House.m_nModel, kModelTownhome);
  // Layouts are looked up in the folder of the current track. The lot file is still found, but
  // track 5 has no level07 layout, and that alone makes Create fail.
  g_nCurrentTrack = 5;  // another track's layouts
  EXPECT_FALSE(g_PlotMgr.Create("NORMAL", "Level07", "Level07", "Level07"));
  g_PlotMgr.SetArchives(nullptr);
}

TEST_F(Town, HitTestGrowsShortBoxesUnderAnIcon) {
  CPlot& farm = Lot(kModelCropFarm);
  int w = 0, h = 0, off = 0;
  GetModelBox(kModelCropFarm, &w, &h, &off);
  ASSERT_LT(h, 100);
  // Halving in whole numbers drops a row for odd heights, so the checks use 2 * grow and not 100 -
  // h. For h = 61, grow is 19 and the top edge rises by 38, not 39.
  const int grow = (100 - h) / 2;
  const int top = farm.m_nY + off - h / 2 - 2;  // the highest row the picture's own box reaches
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX, top), &farm);
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX, top - 1), nullptr);
  // A lot ready for harvest shows an icon, and its box reaches further up to take clicks there.
  // For h = 60 the top edge rises by 40 rows. The width does not grow: the sides keep their margin
  // of 2 beyond w / 2.
  farm.m_nState = kPlotHarvestReady;
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX, top - 2 * grow), &farm);
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX, top - 2 * grow - 1), nullptr);
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX + w / 2 + 2, farm.m_nY + off), &farm);
  EXPECT_EQ(g_PlotMgr.FindNearestPlot(farm.m_nX + w / 2 + 3, farm.m_nY + off), nullptr);
}

TEST_F(Town, ClicksSelectOpenMenusAndRespectTheBar) {
  CPlot& house = Lot(kModelBungalow);
  int x = house.m_nX, y = house.m_nY;
  EXPECT_TRUE(g_PlotMgr.OnClick(x, y));
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), &house);
  EXPECT_EQ(host.menus.back(), std::make_pair(13, false));
  EXPECT_EQ(host.sounds.back(), "GAME_HOUSE_PLOTSELECTED");

  // The house is moved down so that a click at y = 600 lands near it. The click is still refused
  // and selects nothing, because that low on the screen it belongs to the bar.
  house.m_nY = 580;
  g_PlotMgr.Deselect();
  EXPECT_FALSE(g_PlotMgr.OnClick(house.m_nX, 600));
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), nullptr);
  house.m_nY = y;

  g_PlotMgr.Select(&house);
  host.menus.clear();
  // On a tutorial level a click on empty ground keeps the selection and opens no menu, so the
  // player can't lose the lot in hand. On other levels the same click deselects and brings up menu
  // 1. Both return false, since no lot took the click.
  play.tutorialLevel = true;
  EXPECT_FALSE(g_PlotMgr.OnClick(1000, 40));
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), &house);
  EXPECT_TRUE(host.menus.empty());
  play.tutorialLevel = false;
  EXPECT_FALSE(g_PlotMgr.OnClick(1000, 40));
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), nullptr);
  EXPECT_EQ(host.menus.back(), std::make_pair(1, false));

  // A locked lot swallows the click: OnClick returns true, yet nothing is selected and no menu
  // opens. It can't be hovered either.
  house.m_bLocked = true;
  host.menus.clear();
  EXPECT_TRUE(g_PlotMgr.OnClick(x, y));
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), nullptr);
  EXPECT_TRUE(host.menus.empty());
  g_PlotMgr.OnMouseMove(x, y);
  EXPECT_EQ(g_PlotMgr.GetHoveredPlot(), nullptr);
  house.m_bLocked = false;
  g_PlotMgr.OnMouseMove(x, y);
  EXPECT_EQ(g_PlotMgr.GetHoveredPlot(), &house);
  g_PlotMgr.SetInputBlocked(true);
  EXPECT_FALSE(g_PlotMgr.OnClick(x, y));
  // Blocked input refuses clicks, but the hover must not stay behind on a lot the pointer has
  // left.
  g_PlotMgr.OnMouseMove(1000, 40);
  EXPECT_EQ(g_PlotMgr.GetHoveredPlot(), nullptr);
}

TEST_F(Town, SelectingAMailLotOpensItsMailOnce) {
  struct Case {
    int state, command;
  } cases[] = {{kPlotChanceMail, 45247}, {kPlotCommunityChest, 45264}, {kPlotRoyaltyCheck, 45254}};
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    host.commands.clear();
    CPlot& lot = Lot(kModelRefinery);
    lot.m_nState = c.state;
    // Selecting the lot sends the mail's command and puts the state back to normal. The second
    // Select() finds a normal lot, so the command is sent once only.
    g_PlotMgr.Select(&lot);
    EXPECT_EQ(lot.m_nState, kPlotNormal);
    g_PlotMgr.Select(&lot);
    EXPECT_EQ(host.commands, std::vector<int>{c.command});
  }
}

TEST_F(Town, MenuByCategoryJobAndState) {
  struct Case {
    int model, state, job, menu;
  } cases[] = {
      {kModelLot, kPlotNormal, 0, 9},        {kModelLot, kPlotOffer, 0, 18},
      {kModelLot, kPlotNormal, 3, 16},       {kModelBungalow, kPlotNormal, 0, 13},
      {kModelBungalow, kPlotOffer, 0, 18},   {kModelBungalow, kPlotTaxesDue, 0, 19},
      {kModelBungalow, kPlotFlooded, 0, 30}, {kModelBungalow, kPlotMedical, 0, 30},
      {kModelBungalow, kPlotOutage, 2, 16},  {kModelWorkshop, kPlotNormal, 0, 15},
      {kModelWorkshop, kPlotNormal, 4, 16},  {kModelCafe, kPlotNormal, 9, 28},
      {kModelCafe, kPlotNormal, 11, 16},     {kModelPlayPark, kPlotParkDirty, 0, 27},
      {kModelBank, kPlotNormal, 5, 15},      {kModelInn, kPlotOutage, 0, 30},
      {kModelInn, kPlotNormal, 0, 13},       {kModelCropFarm, kPlotOffer, 0, 18},
      {kModelCropFarm, kPlotFlooded, 0, 30}, {kModelCropFarm, kPlotNormal, 17, 16},
  };
  // State and job are written straight into the lot, so pairs can be tried without playing up to
  // them. A running job usually decides before the state does: the bungalow with an outage and job
  // 2 gives menu 16, while the inn with an outage and no job gives 30.
  for (const Case& c : cases) {
    g_PlotMgr.Reset();
    CPlot& lot = Lot(c.model);
    lot.m_nState = c.state;
    lot.m_Job.m_nType = c.job;
    EXPECT_EQ(CPlotMgr::GetPlotMenuId(&lot), c.menu) << c.model << " " << c.state << " " << c.job;
  }
  EXPECT_FALSE(g_PlotMgr.ShowPlotMenu(nullptr, true));
}

TEST_F(Town, AppealOfPaintLandscapeAndEmergencies) {
  CPlot& house = Lot(kModelBungalow);
  house.m_House.m_nPaint = 2;
  house.m_House.m_bLandscaped = true;
  EXPECT_EQ(g_PlotMgr.ComputeAppeal(), 10);
  // Paint and landscaping make 10 together. A flood brings that down to 5 and a utility response
  // to 0, and the result is also stored in the house's m_nAppeal.
  house.m_nState = kPlotFlooded;
  EXPECT_EQ(g_PlotMgr.ComputeAppeal(), 5);
  house.m_nState = kPlotUtilityResponse;
  EXPECT_EQ(g_PlotMgr.ComputeAppeal(), 0);
  EXPECT_EQ(house.m_House.m_nAppeal, 0);
  // A Bank next door changes nothing: neighbours are asked with no reach.
  house.m_nState = kPlotNormal;
  CPlot& bank = Lot(kModelBank);
  bank.m_nX = house.m_nX + 20;
  bank.m_nY = house.m_nY;
  // The total is the sum over the lots, 10 from the house and -20 from the Bank, so -10. The house
  // keeps its own 10 although the Bank stands 20 away.
  EXPECT_EQ(g_PlotMgr.ComputeAppeal(), 10 - 20);  // the Bank's own effect counts
  EXPECT_EQ(house.m_House.m_nAppeal, 10);
  EXPECT_EQ(bank.m_House.m_nAppeal, -20);
  CPlot* near[24];
  // A reach of -1 finds no neighbour at all, while a reach of 20 includes the lot exactly 20 away.
  // The array has room for 24 lots, the most a town can hold.
  EXPECT_EQ(g_PlotMgr.GetNeighbours(&house, near, -1), 0);
  EXPECT_EQ(g_PlotMgr.GetNeighbours(&house, near, 20), 1);
  // A dirty park's effect turns round, a shop wanting help costs 5.
  CPlot& park = Lot(kModelFormalPark);
  EXPECT_EQ(g_PlotMgr.GetNeighbourAppeal(&park), 20);
  park.m_nState = kPlotParkDirty;
  EXPECT_EQ(g_PlotMgr.GetNeighbourAppeal(&park), -20);
  park.m_nState = kPlotHelpWanted;
  EXPECT_EQ(g_PlotMgr.GetNeighbourAppeal(&park), -5);
}

TEST_F(Town, IncomeAndTaxOfficeBonus) {
  Lot(kModelTaxOffice);
  // The tax office gives a tenth of the amount, 1000 of 10000. Adding an inn doubles that, and a
  // town with neither gives nothing.
  EXPECT_EQ(g_PlotMgr.GetTaxOfficeBonus(10000), 1000);
  Lot(kModelInn);
  EXPECT_EQ(g_PlotMgr.GetTaxOfficeBonus(10000), 2000);
  g_PlotMgr.Reset();
  EXPECT_EQ(g_PlotMgr.GetTaxOfficeBonus(10000), 0);
  CPlot& a = Lot(kModelBungalow);
  CPlot& b = Lot(kModelBungalow);
  Lot(kModelBungalow, kOwnerTown);
  b.m_nState = kPlotDamaged;
  const int rent = a.m_House.GetRent(0);
  // Of the three bungalows only `a` pays: `b` is damaged and the third belongs to the town.
  // Expected income still counts `b`, hence two rents, but net worth leaves its value out.
  EXPECT_EQ(g_PlotMgr.GetCycleIncome(&g_PlayerRes), rent);
  EXPECT_EQ(g_PlotMgr.GetCycleIncome(nullptr), 0);
  EXPECT_EQ(g_PlotMgr.GetExpectedIncome(&g_PlayerRes), 2 * rent);
  g_PlayerRes.m_nMoney = 1000;
  EXPECT_EQ(g_PlotMgr.GetNetWorth(&g_PlayerRes), 1000 + a.m_House.GetValue(0));
  EXPECT_EQ(g_PlotMgr.AnimateRentCollections(&g_PlayerRes), 1);
}

TEST_F(Town, CountsAndFinders) {
  CPlot& a = Lot(kModelBungalow);
  CPlot& b = Lot(kModelBungalow, kOwnerTown);
  CPlot& c = Lot(kModelCropFarm);
  CPlot& d = Lot(kModelBlacksmith);
  a.m_House.m_aParts[0].m_bDone = true;
  a.m_House.m_nPaint = 4;
  b.m_nState = kPlotForSale;
  b.m_House.m_bRundown = true;
  c.m_Job.m_nType = kJobHarvest;
  c.m_Job.m_nWorkers = 3;
  d.m_Job.m_nType = kJobDemolish;
  d.m_Job.m_nWorkers = 2;
  EXPECT_EQ(g_PlotMgr.CountPlayerModel(kModelBungalow), 1);
  EXPECT_EQ(g_PlotMgr.CountTownModel(kModelBungalow), 1);
  EXPECT_EQ(g_PlotMgr.CountPlayerWithParts(1), 1);
  EXPECT_EQ(g_PlotMgr.CountPlayerModelUpgraded(kModelBungalow, 1), 1);
  // Model 0 stands for any model here, so the painted bungalow is counted without being named.
  EXPECT_EQ(g_PlotMgr.CountPlayerPainted(0, 4), 1);
  EXPECT_EQ(g_PlotMgr.CountPlayerPainted(kModelBungalow, 5), 0);
  EXPECT_EQ(g_PlotMgr.CountTownForSale(kModelBungalow, true), 1);
  EXPECT_EQ(g_PlotMgr.FindTownRundownForSale(), &b);
  // Hands are counted by the kind of job: the harvest's 3 are farmers and the demolition's 2 are
  // workers, and neither count includes the other.
  EXPECT_EQ(g_PlotMgr.CountBusyFarmers(kOwnerPlayer), 3);
  EXPECT_EQ(g_PlotMgr.CountBusyWorkers(kOwnerPlayer), 2);
  // During demolition the blacksmith still counts as owned, and HasBlacksmith() still answers
  // true, but HasModel() no longer does. Callers must pick the query that fits.
  EXPECT_TRUE(g_PlotMgr.OwnsModel(kModelBlacksmith));
  EXPECT_FALSE(g_PlotMgr.HasModel(kModelBlacksmith));  // being pulled down
  EXPECT_TRUE(g_PlotMgr.HasBlacksmith());
  EXPECT_EQ(g_PlotMgr.CountBusyPlots(), 2);
  EXPECT_EQ(g_PlotMgr.FindByJob(kJobDemolish), &d);
  EXPECT_EQ(g_PlotMgr.GetSaleCompetition(&a), 2);
  a.m_nState = kPlotForSale;
  a.m_dwStateTime = 5;
  EXPECT_EQ(g_PlotMgr.FindLongestForSale(), &a);
}

TEST_F(Town, DamageAndHarvestTargetsWalkTheSaleOrder) {
  ASSERT_TRUE(LoadPlots(PlotsFile(5, 5)));
  ASSERT_TRUE(
      LoadLayout("[Plot 1]\nModel=1\nOwner=1\n[Plot 2]\nModel=3\nOwner=1\n[Plot 3]\nModel=43\nOwner=1\n"));
  CPlot& small = *g_PlotMgr.GetPlot(0);
  CPlot& large = *g_PlotMgr.GetPlot(1);
  CPlot& farm = *g_PlotMgr.GetPlot(2);
  for (CPlot* p : {&small, &large, &farm}) p->m_dwDamageInterval = p->m_dwHarvestInterval = 1000;
  // All damage clocks are still below the interval of 1000, so no lot is due.
  EXPECT_EQ(g_PlotMgr.PickDamageTarget(), nullptr);
  small.m_dwStateTime = 10;
  // With nothing due, this variant falls back to the lot that has been longest in its state. The
  // variant with a minimum time refuses the same lot, as 10 is less than 11.
  EXPECT_EQ(g_PlotMgr.PickDamageTargetOrOldest(), &small);
  EXPECT_EQ(g_PlotMgr.PickDamageTargetMinTime(11), nullptr);
  small.m_dwDamageClock = large.m_dwDamageClock = 3000;
  EXPECT_EQ(g_PlotMgr.PickDamageTarget(), &large);  // a tie goes to the higher model
  // Both lots are still past their interval, but an inspected house and a lot for sale are passed
  // over, which leaves no target.
  small.m_House.m_bInspected = true;
  large.m_nState = kPlotForSale;
  EXPECT_EQ(g_PlotMgr.PickDamageTarget(), nullptr);
  EXPECT_EQ(g_PlotMgr.PickHarvestTarget(), nullptr);
  // The harvest has a clock of its own; 1001 is just past the interval of 1000.
  farm.m_dwHarvestClock = 1001;
  EXPECT_EQ(g_PlotMgr.PickHarvestTarget(), &farm);
}

TEST_F(Town, RandomPickersChooseAmongMatches) {
  static int s_pick = 0;
  g_PlotMgr.SetRandom([](int lo, int hi) { return std::min(hi, lo + s_pick); }, [] { return 0; });
  CPlot& a = Lot(kModelBungalow);
  Lot(kModelBungalow, kOwnerTown);
  CPlot& c = Lot(kModelLivestockFarm);
  a.m_House.m_dwOwnedTime = c.m_House.m_dwOwnedTime = 5000;
  s_pick = 1;
  // The matches are `a` and `c`, so position 1 is the farm. If the town's bungalow were counted,
  // it would stand at position 1 instead. Asking for 6000 of owned time leaves nobody, as both
  // have 5000.
  EXPECT_EQ(g_PlotMgr.PickRandomIdleHouseOrFarm(1000, 0), &c);
  EXPECT_EQ(g_PlotMgr.PickRandomIdleHouseOrFarm(6000, 0), nullptr);
  s_pick = 0;
  EXPECT_EQ(g_PlotMgr.PickRandomByStateOwner(kPlotNormal, kOwnerTown)->m_nIndex, 1);
  // The selected lot is not picked, so an event can't change the lot the player is working on. As
  // `a` is the only rental house of the player, nothing is left.
  g_PlotMgr.Select(&a);
  EXPECT_EQ(g_PlotMgr.PickRandomIdleRental(0), nullptr);
  EXPECT_EQ(g_PlotMgr.PickRandomByStateOwnerModel(kPlotNormal, kOwnerPlayer, kModelLivestockFarm), &c);
  g_PlotMgr.SetRandom(nullptr, nullptr);
}

TEST_F(Town, SaveRoundTripsAndRefusesOutOfRangeRecords) {
  ASSERT_TRUE(LoadPlots(PlotsFile(4, 4) + "[Sprites]\nNumSprites=1\n[Sprite 1]\nImage=MAPS_DECOR_TREE\n"));
  ASSERT_TRUE(LoadLayout("[Plot 2]\nModel=3\nOwner=1\n"));
  g_PlotMgr.Select(g_PlotMgr.GetPlot(1));
  std::vector<uint8_t> buf(CPlotMgr::kSaveSize);
  // Save and Load return the position after the last byte, so both must use exactly kSaveSize
  // bytes.
  ASSERT_EQ(g_PlotMgr.Save(buf.data(), buf.data() + buf.size()), buf.data() + buf.size());
  std::vector<int> order;
  for (int i = 0; i < 24; ++i) order.push_back(g_PlotMgr.GetSaleOrder(i));
  g_PlotMgr.Reset();
  ASSERT_EQ(g_PlotMgr.Load(buf.data(), buf.data() + buf.size()), buf.data() + buf.size());
  EXPECT_EQ(g_PlotMgr.GetPlotCount(), 3);
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), g_PlotMgr.GetPlot(1));
  EXPECT_EQ(g_PlotMgr.GetPlot(1)->m_House.m_nModel, kModelTownhome);
  EXPECT_EQ(g_PlotMgr.GetDecorCount(), 1);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(g_PlotMgr.GetSaleOrder(i), order[i]);

  // The save holds the lot count in 4 bytes and then 24 lot records, used or not. After them come
  // the decor count, 24 sprite records and the closing words, selection included. The offsets
  // below are built from this order and must follow any change to it.
  const size_t afterLots = 4 + 24 * CPlot::kSaveSize;
  struct Bad {
    size_t offset;
    uint32_t value;
  } bads[] = {{0, 25},
              {0, static_cast<uint32_t>(-1)},
              {4 + 3 * CPlot::kSaveSize, 3},  // a lot past the count claims an index
              {afterLots, 25},
              {afterLots + 4 + 24 * CMapSprite::kSaveWords * 4 + 4, 3},  // selected past the lots
              {afterLots + 4 + 24 * CMapSprite::kSaveWords * 4 + 12, 24}};
  for (const Bad& b : bads) {
    // Only one word differs from a good save, so the refusal must come from that word. The town
    // and its selection must be unchanged afterwards, which means Load has to check a record
    // before it replaces anything.
    std::vector<uint8_t> bad = buf;
    PutSaveWord(bad.data() + b.offset, b.value);
    EXPECT_EQ(g_PlotMgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << b.offset;
    EXPECT_EQ(g_PlotMgr.GetPlotCount(), 3);
    EXPECT_EQ(g_PlotMgr.GetSelectedPlot(), g_PlotMgr.GetPlot(1));
  }
  EXPECT_EQ(g_PlotMgr.Load(buf.data(), buf.data() + buf.size() - 4), nullptr);
}

TEST_F(Town, RadiusSelectionLoadsSafelyAndClearsOnAnotherSelection) {
  Lot(kModelBungalow);
  Lot(kModelBungalow);
  uint8_t buf[4 * 8];
  uint8_t* p = buf;
  // The record is five header words, the fifth being the count, followed by one lot index for each
  // lot. Index 30 names no lot in this town and loads as null instead of failing, while the count
  // stays 3.
  for (uint32_t v : {1u, 0u, 1u, 30u, 3u, 0u, 1u, 30u}) p = PutSaveWord(p, v);
  CRadiusSelection sel;
  ASSERT_EQ(sel.Load(buf, buf + sizeof buf), buf + sizeof buf);
  EXPECT_EQ(sel.m_pLot, nullptr);
  EXPECT_EQ(sel.m_nCount, 3);
  EXPECT_EQ(sel.m_apLots[0], g_PlotMgr.GetPlot(0));
  EXPECT_EQ(sel.m_apLots[2], nullptr);
  EXPECT_FALSE(sel.Contains(g_PlotMgr.GetPlot(0)));  // no centre
  // Byte 16 is the count. 25 is more than the 24 places, so the load fails and leaves an empty
  // selection.
  PutSaveWord(buf + 16, 25);
  EXPECT_EQ(sel.Load(buf, buf + sizeof buf), nullptr);
  EXPECT_EQ(sel.m_nCount, 0);

  // A restored mode-1 record around the selected lot.
  g_PlotMgr.Select(g_PlotMgr.GetPlot(0));
  g_PlotMgr.GetPlot(0)->m_House.m_nAppeal = 5;
  sel.m_nMode = 1;
  sel.m_pLot = g_PlotMgr.GetPlot(0);
  sel.m_apLots[0] = g_PlotMgr.GetPlot(1);
  sel.m_nCount = 1;
  EXPECT_TRUE(sel.Contains(g_PlotMgr.GetPlot(1)));
  EXPECT_EQ(sel.GetShownAppeal(), 5);
  uint8_t rec[4 * 6];
  ASSERT_EQ(sel.Save(rec, rec + sizeof rec), rec + sizeof rec);
  // Update() keeps the record as long as its centre is the selected lot. Selecting another lot
  // makes the next Update() drop the centre and set the mode to 0.
  sel.Update();
  EXPECT_EQ(sel.m_pLot, g_PlotMgr.GetPlot(0));
  g_PlotMgr.Select(g_PlotMgr.GetPlot(1));
  sel.Update();
  EXPECT_EQ(sel.m_pLot, nullptr);
  EXPECT_EQ(sel.m_nMode, 0);
  EXPECT_FALSE(sel.SelectAround(g_PlotMgr.GetPlot(1), 1));
  // In mode 2 the shown appeal is the effect of the model, -20 for a Bank, and needs no centre
  // lot. In mode 1 it was the centre's own appeal, 5.
  sel.m_nMode = 2;
  sel.m_nModel = kModelBank;
  EXPECT_EQ(sel.GetShownAppeal(), -20);
}

TEST_F(Town, RadiusCirclePulsesAtTheCentreWhilePlaying) {
  CPlot& lot = Lot(kModelBungalow);
  lot.m_House.m_nAppeal = -3;
  CRadiusSelection sel;
  CRadiusCircle c;
  // Without a centre lot the circle waits in state 5 however often it is stepped.
  c.Step(sel, kPlaySubPlaying, 0);
  EXPECT_EQ(c.nState, 5);
  c.Step(sel, kPlaySubPlaying, 0);
  EXPECT_EQ(c.nState, 5);
  sel.m_pLot = &lot;
  c.Step(sel, kPlaySubPlaying, 1000);
  EXPECT_EQ(c.nState, 15);
  struct Frame {
    uint32_t now;
    int alpha;
  } frames[] = {{1000, 0}, {1250, 50}, {1500, 100}, {1500, 100}, {1750, 50}, {2000, 0}};
  // The alpha climbs from 0 to 100 in 500 ms and falls back in the next 500, so 250 ms gives 50.
  // The repeated step at 1500 shows that it follows the time passed and not the number of calls.
  for (const Frame& f : frames) {
    c.Step(sel, kPlaySubPlaying, f.now);
    EXPECT_EQ(c.nAlpha, f.alpha) << f.now;
    EXPECT_TRUE(c.bShown);
  }
  EXPECT_EQ(c.nFrame, 2);
  EXPECT_EQ(c.x, lot.m_nX);
  EXPECT_EQ(c.y, lot.m_nY + 32);
  // Leaving play hides the circle and returns it to the waiting state, although the selection
  // still has its centre.
  c.Step(sel, kPlaySubGoalsMet, 2100);
  EXPECT_FALSE(c.bShown);
  EXPECT_EQ(c.nState, 5);
}

}  // namespace
