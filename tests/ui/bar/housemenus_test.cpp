// The house, paint and upgrade menus over a real town: which buttons stand where by owner, state,
// track and level, what a refused click makes the worker say, what the plate describes, and that
// each start either pays in full or changes nothing.
#include <gtest/gtest.h>

#include "tests/ui/bar/lotmenufakes.h"
#include "ui/bar/menus/housemenu.h"
#include "ui/bar/menus/paintmenu.h"
#include "ui/bar/menus/upgrademenus.h"

using namespace lotfakes;

namespace {

// Opens the house, paint and upgrade menus on a lot of a real town and checks the row of buttons,
// the spoken refusals, the drawn descriptions and what a press does to money, materials and the
// lot's job. The menus read the lot and the player's resources when they are opened, hovered or
// pressed, so a test changes those and asks again. Results come back through the fake page, the
// log, the host's list of menus and the command queue. Most tests call the menu directly; the last
// one goes through the bottom bar and its holder.
constexpr std::initializer_list<int> kHouseIds = {3024, 3025, 3026, 3027, 3028, 3029, 3030,
                                                   3032, 3033, 3035, 3036};

// Buttons writes a row as id@x from left to right, with "!" before a button that is locked. An id
// missing from kHouseIds would not be reported, so a new house button has to be added there before
// these rows can catch it.
class HouseMenu : public LotMenuTest {
 protected:
  std::string Open(CBarMenu& menu, int nId) {
    EXPECT_TRUE(menu.Open(nId));
    return Buttons(kHouseIds);
  }
};

}  // namespace

TEST_F(HouseMenu, OwnedRowByTrackAndLevelGates) {
  struct Case {
    int nTrack, nLevel;
    const char* pszRow;
  };
  // Sell, Upgrade, Repair (locked: nothing to repair), then the gated Inspect and Landscape
  // (locked: no Carpenter, no Stone Mason), Demolish 40 further.
  const Case cases[] = {
      {2, 11, "3025@489 3027@573 !3028@657 3029@781"},
      {2, 12, "3025@447 3027@531 !3028@615 !3035@699 3029@823"},
      {2, 35, "3025@405 3027@489 !3028@573 !3030@657 !3035@741 3029@865"},
      {5, 0, "3025@489 3027@573 !3028@657 3029@781"},
      {5, 1, "3025@405 3027@489 !3028@573 !3030@657 !3035@741 3029@865"},
      {7, 2, "3025@405 3027@489 !3028@573 !3030@657 !3035@741 3029@865"},
  };
  for (const Case& c : cases) {
    // Each case gets its own SetUp and TearDown, so no lot, level or money is carried into the
    // next row.
    SetUp();
    Rich();
    g_nCurrentTrack = c.nTrack;
    SetLevel(c.nLevel);
    Lot(kModelBungalow);
    CBarMenuHouse menu;
    EXPECT_EQ(Open(menu, 13), c.pszRow) << c.nTrack << " " << c.nLevel;
    TearDown();
  }
}

TEST_F(HouseMenu, TownHouseBuyButtons) {
  CPlot& lot = Lot(kModelBungalow, kOwnerTown);
  lot.SetState(kPlotForSale);
  // The two lower prices are 42,500 and 35,000, so 43,000 pays for either and only 3024 is locked.
  Rich(43000);  // 85% and 70% of 50000 are in reach, the full price is not
  CBarMenuHouse menu;
  EXPECT_EQ(Open(menu, 13), "!3024@549 3032@633 3033@717");
  // The tutorial level drops the two reduced offers. The single button left moves to 633, the
  // middle of the old row from 549 to 717.
  env.bTutorialLevel = true;
  EXPECT_EQ(Open(menu, 13), "!3024@633");
}

TEST_F(HouseMenu, RundownHouseOnTheMarket) {
  CPlot& lot = Lot(kModelBungalow, kOwnerPlayer, true);
  Rich();
  // While the house is on the market, 3026 stands in the place of 3025, and restoring and
  // demolishing are locked. Back in the rundown state the same three places hold 3025 and two free
  // buttons.
  lot.SetState(kPlotForSale);
  CBarMenuHouse menu;
  EXPECT_EQ(Open(menu, 13), "3026@531 !3036@615 !3029@739");
  lot.SetState(kPlotRundown);
  EXPECT_EQ(Open(menu, 13), "3025@531 3036@615 3029@739");
}

TEST_F(HouseMenu, RefusedClicksSayOneReason) {
  struct Case {
    int nOwner, nState, nDamage, nButton;
    const char* pszTopic;  // "" for silence
  };
  // Who owns the house and what state it is in come before the button's own reason. Button 3028
  // shows it: the town's house answers that the player is not the owner, a damaged one that it
  // can't be repaired, and a sound one that nothing is damaged. An unknown button such as 3099 is
  // still taken, but silently.
  const Case cases[] = {
      {kOwnerTown, kPlotForSale, 0, 3024, "Worker_CantAffordHouse"},
      {kOwnerTown, kPlotNormal, 0, 3032, "Worker_HouseNotForSale"},
      {kOwnerTown, kPlotNormal, 0, 3028, "Worker_NotTheOwnerOfHouse"},
      {kOwnerPlayer, kPlotForSale, 0, 3027, "Worker_CantPerformActionBecauseHouseIsForSale"},
      {kOwnerPlayer, kPlotDamaged, kDamagePest, 3027, "Worker_CantPerformActionBecauseHouseIsDamaged"},
      {kOwnerPlayer, kPlotDamaged, kDamagePest, 3028, "Worker_CantRepairHouse"},
      {kOwnerPlayer, kPlotDamaged, kDamagePest, 3029, "Worker_CantDemolishHouse"},
      // Only the reason is said: a second line would be lost while the first is still spoken.
      {kOwnerPlayer, kPlotNormal, 0, 3028, "Worker_HouseNotDamaged"},
      {kOwnerPlayer, kPlotNormal, 0, 3024, "Worker_CantBuyHouseBecauseYouOwnIt"},
      {kOwnerPlayer, kPlotNormal, 0, 3027, "Worker_CantUpgradeHouse"},
      {kOwnerPlayer, kPlotNormal, 0, 3030, "Worker_CantInspectHouse"},
      {kOwnerPlayer, kPlotNormal, 0, 3031, "Worker_CantBuyPermit"},
      {kOwnerPlayer, kPlotNormal, 0, 3034, "Worker_CantPaintHouse"},
      {kOwnerPlayer, kPlotNormal, 0, 3035, "Worker_CantLandscapeHouse"},
      {kOwnerPlayer, kPlotNormal, 0, 3036, "Worker_CantRestoreHouse"},
      {kOwnerPlayer, kPlotNormal, 0, 3099, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    CPlot& lot = Lot(kModelBungalow, c.nOwner);
    lot.SetState(c.nState);
    lot.m_House.m_nDamage = c.nDamage;
    CBarMenuHouse menu;
    // The menu is never opened here, so the reason has to come from the lot as it is now and not
    // from the buttons on the page.
    EXPECT_TRUE(menu.OnClickRefused(c.nButton));
    const std::vector<std::string> said = Said();
    // An empty topic expects no line at all; any other expects exactly one.
    EXPECT_EQ(said.size(), *c.pszTopic ? 1u : 0u) << c.nButton;
    if (!said.empty()) {
      EXPECT_EQ(said[0], c.pszTopic) << c.nButton;
    }
    TearDown();
  }
}

TEST_F(HouseMenu, FlagsChooseTheRefusalAndTheTutorialSilencesIt) {
  CPlot& lot = Lot(kModelBungalow);
  lot.m_House.m_bInspected = true;
  lot.m_House.m_bLandscaped = true;
  // All three parts must be done before the answer changes from "can't upgrade" to "already at
  // max".
  for (int i = 0; i < 3; ++i) lot.m_House.m_aParts[i].m_bDone = true;
  CBarMenuHouse menu;
  for (int id : {3027, 3030, 3035}) menu.OnClickRefused(id);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Worker_HouseAlreadyAtMaxUpgrade", "Worker_HouseAlreadyInspected",
                                              "Worker_HouseAlreadyLandscaped"}));
  env.log.clear();
  env.bTutorialLevel = true;
  // The tutorial is marked as running both in the play state and in the bar's environment. The
  // click still counts as handled, but the worker says nothing.
  play.tutorialLevel = play.tutorialRunning = true;
  env.bTutorialActive = true;
  EXPECT_TRUE(menu.OnClickRefused(3027));
  EXPECT_TRUE(Said().empty());
}

TEST_F(HouseMenu, SummaryAndRepairDescriptions) {
  // The texts used here are their own keys, so a drawn line tells which key the menu chose and
  // which value it filled in.
  Texts({"FIS_HOUSE_1", "FIS_HOUSE_3", "FIS_HOUSE_5 %s", "FIS_HOUSE_24 %s", "FIS_HOUSE_25", "FIS_HOUSE_29",
         "FIS_HOUSE_RUNDOWN", "FIS_STATENAME_DAMAGED", "FIS_DAMAGE_PEST", "FIS_GENERAL_RENTAL_INCOME",
         "FIS_GENERAL_HOUSE_VALUE"});
  CPlot& lot = Lot(kModelBungalow);
  Rich();
  Hoverable<CBarMenuHouse> menu;
  ASSERT_TRUE(menu.Open(13));
  // Hovering id 0 stands for no button and draws the summary of the lot.
  Hover(menu, 0);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Bungalow", "FIS_GENERAL_RENTAL_INCOME $750",
                                               "FIS_GENERAL_HOUSE_VALUE $50,000", "FIS_HOUSE_3"}));
  Hover(menu, 3028);
  EXPECT_TRUE(DrewText("FIS_HOUSE_25"));
  lot.SetState(kPlotDamaged);
  lot.m_House.m_nDamage = kDamagePest;
  Hover(menu, 3028);
  // Only the start of the line is compared, since the rest is the filled-in argument.
  EXPECT_EQ(Drawn().at(0).rfind("FIS_HOUSE_24 ", 0), 0u);
  EXPECT_TRUE(DrewText("FIS_HOUSE_29"));
  Hover(menu, 0);
  EXPECT_EQ(Drawn().at(0), "Bungalow (FIS_STATENAME_DAMAGED)");
  EXPECT_TRUE(DrewText("FIS_HOUSE_1"));
  lot.m_House.m_nOwner = kOwnerTown;
  lot.SetState(kPlotNormal);
  g_bEnglish = true;
  Hover(menu, 0);
  // With the English flag set the title is drawn in capitals, where the same house was "Bungalow"
  // above.
  EXPECT_EQ(Drawn().at(0), "BUNGALOW");
  EXPECT_TRUE(DrewText("FIS_HOUSE_5 $50,000"));
}

TEST_F(HouseMenu, StartsPayInFullOrChangeNothing) {
  CPlot& lot = Lot(kModelBungalow, kOwnerTown);
  lot.SetState(kPlotForSale);
  // One dollar below the price of 50,000, to catch a wrong comparison at the edge.
  g_PlayerRes.m_nMoney = 49999;
  CBarMenuHouse menu;
  ASSERT_TRUE(menu.Open(13));
  // True means the command was recognised, not that the purchase went through. Owner, money and
  // the host's list of menus show that nothing happened.
  EXPECT_TRUE(menu.OnCommand(3024));
  EXPECT_EQ(lot.m_House.m_nOwner, kOwnerTown);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 49999);
  EXPECT_TRUE(host.menus.empty());
  g_PlayerRes.m_nMoney = 60000;
  EXPECT_TRUE(menu.OnCommand(3024));
  EXPECT_EQ(lot.m_House.m_nOwner, kOwnerPlayer);
  // The full price is taken once: 60,000 - 50,000 = 10,000.
  EXPECT_EQ(g_PlayerRes.m_nMoney, 10000);
  ASSERT_EQ(host.menus.size(), 1u);
  EXPECT_EQ(host.menus[0], std::make_pair(13, true));
  // A refused repair changes nothing and still shows the lot's menu again.
  host.menus.clear();
  lot.SetState(kPlotNormal);
  EXPECT_TRUE(menu.OnCommand(3028));
  EXPECT_FALSE(lot.HasJob());
  EXPECT_EQ(g_PlayerRes.m_nMoney, 10000);
  EXPECT_EQ(host.menus.size(), 1u);
  // Upgrade and paint open their menus after the command, by post.
  EXPECT_TRUE(menu.OnCommand(3027));
  EXPECT_TRUE(menu.OnCommand(3034));
  const auto cmds = env.DrainCommands();
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(cmds[0], std::make_pair(kCmdOpenBarMenu, LPARAM{42}));
  EXPECT_EQ(cmds[1], std::make_pair(kCmdOpenBarMenu, LPARAM{20}));
  // An id that is not one of this menu's commands returns false, unlike a known command that was
  // refused.
  EXPECT_FALSE(menu.OnCommand(3037));
}

TEST_F(HouseMenu, PermitDescriptionCountsTheOnePermit) {
  Texts({"FIS_BASE_10 %i", "FIS_BASE_11 %i", "FIS_HOUSE_15", "FIS_HOUSE_45", "FIS_BASE_1 %s"});
  SetLevel(999);
  CPlot& lot = Lot(kModelBungalow);
  g_PlayerRes.m_nMaterials = 37;
  Hoverable<CBarMenuHouse> menu;
  ASSERT_TRUE(menu.Open(13));
  Hover(menu, 3031);
  EXPECT_TRUE(DrewText("FIS_HOUSE_45"));
  EXPECT_TRUE(DrewText("FIS_BASE_1 $2,000"));
  (void)lot;
}

// ---- paint ----

TEST_F(HouseMenu, PaintMenuOfARedHouse) {
  Texts({"FIS_PAINT_6 %s", "FIS_PAINT_7 %s", "FIS_PAINT_8", "FIS_COLOR_RED", "FIS_COLOR_BLUE",
         "FIS_GENERAL_PAINTED_INCOME", "FIS_GENERAL_PAINTED_VALUE", "FIS_BASE_2 %i", "FIS_BASE_3 %s"});
  CPlot& lot = Lot(kModelBungalow);
  // Paint 5 belongs to button 3415, since the colour buttons count up from 3411 for colour 1. That
  // makes 3415 the one locked button of the row.
  lot.m_House.m_nPaint = 5;
  Hoverable<CBarMenuPaint> menu;
  ASSERT_TRUE(menu.Open(20));
  EXPECT_EQ(Buttons({3411, 3412, 3413, 3414, 3415, 3416, 3417, 3418, 3354}),
            "3411@345 3412@415 3413@485 3414@555 !3415@625 3416@695 3417@765 3418@835 3354@905");
  EXPECT_TRUE(menu.OnClickRefused(3415));
  EXPECT_EQ(Said(), std::vector<std::string>{"Worker_AlreadyPaintedThatColor"});
  Hover(menu, 3415);
  // The colour's name is put into the sentence in lower case, which is why the key appears as
  // fis_color_red.
  EXPECT_TRUE(DrewText("FIS_PAINT_6 fis_color_red"));
  // Hovering the colour the house already has promises no gain, so the rent is the plain $750.
  // Without paint, the summary further down adds the gain to both figures: 750 + 25 = 775 and
  // 50,000 + 2,500 = 52,500.
  EXPECT_TRUE(DrewText("FIS_GENERAL_PAINTED_INCOME $750"));
  // The job's needs show only while the player's house carries damage.
  EXPECT_FALSE(DrewText("FIS_BASE_2 1"));
  lot.m_House.m_nDamage = 2;
  Hover(menu, 3415);
  EXPECT_TRUE(DrewText("FIS_BASE_2 1"));
  Hover(menu, 3418);
  EXPECT_TRUE(DrewText("FIS_PAINT_7 fis_color_blue"));
  lot.m_House.m_nPaint = 0;
  Hover(menu, 0);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"Bungalow", "FIS_GENERAL_PAINTED_INCOME $775",
                                               "FIS_GENERAL_PAINTED_VALUE $52,500", "FIS_PAINT_8"}));
  // The damage is still set, so the needs now vanish because of the owner alone.
  lot.m_House.m_nOwner = kOwnerTown;
  Hover(menu, 3418);
  EXPECT_FALSE(DrewText("FIS_BASE_2 1"));
}

TEST_F(HouseMenu, PaintPressStartsOrChangesNothingAndShowsTheLotMenu) {
  CPlot& lot = Lot(kModelBungalow);
  CBarMenuPaint menu;
  ASSERT_TRUE(menu.Open(20));
  // The player can't pay yet. The press is handled, no job starts, and the lot's menu is shown all
  // the same.
  EXPECT_TRUE(menu.OnCommand(3412));
  EXPECT_FALSE(lot.HasJob());
  EXPECT_EQ(host.menus.size(), 1u);
  Rich();
  EXPECT_TRUE(menu.OnCommand(3412));
  EXPECT_EQ(lot.m_Job.m_nType, kJobPaint);
  // Painting costs 10 materials, taken when the job starts.
  EXPECT_EQ(g_PlayerRes.m_nMaterials, 10000 - 10);
  EXPECT_TRUE(menu.OnCommand(3354));
  EXPECT_EQ(env.DrainCommands().size(), 1u);
}

// ---- upgrades ----

TEST_F(HouseMenu, HouseUpgradeButtonsShowTheNextPartsOptions) {
  CPlot& lot = Lot(kModelTownhome);
  Rich();
  // With parts 1 and 2 done the buttons offer the third, hence UPGRADE03 in the image names. The
  // HOUSE03 part comes from the model.
  lot.m_House.m_aParts[0].m_bDone = lot.m_House.m_aParts[1].m_bDone = true;
  CBarMenuUpgradeHouse menu;
  ASSERT_TRUE(menu.Open(42));
  EXPECT_EQ(env.sets[4220], "GAME_BAR_BUTTONS_HOUSEUPGRADES_HOUSE03_UPGRADE03_OPTION01");
  EXPECT_EQ(env.sets[4222], "GAME_BAR_BUTTONS_HOUSEUPGRADES_HOUSE03_UPGRADE03_OPTION03");
  EXPECT_EQ(Buttons({4220, 4221, 4222, 3354}), "4220@457 4221@541 4222@625 3354@709");
  // The tutorial level takes away the back button 3354. Unlike the row of the house menu, the
  // remaining three keep their places and are not centred again.
  env.bTutorialLevel = true;
  ASSERT_TRUE(menu.Open(42));
  EXPECT_EQ(Buttons({4220, 4221, 4222, 3354}), "4220@457 4221@541 4222@625");
}

TEST_F(HouseMenu, FullyUpgradedHouseOptionShowsRentAndHotelValue) {
  Texts({"FIS_GENERAL_RENTAL_INCOME", "FIS_GENERAL_HOTEL_VALUE", "FIS_HOUSE_17"});
  CPlot& lot = Lot(kModelBungalow);
  // No part is left to build, yet hovering an option must still describe the house, now with its
  // raised rent and a hotel value.
  for (int i = 0; i < 3; ++i) lot.m_House.m_aParts[i].m_bDone = true;
  Hoverable<CBarMenuUpgradeHouse> menu;
  ASSERT_TRUE(menu.Open(42));
  Hover(menu, 4221);
  EXPECT_TRUE(DrewText("FIS_GENERAL_RENTAL_INCOME $1,200"));
  EXPECT_TRUE(DrewText("FIS_GENERAL_HOTEL_VALUE $65,000"));
  EXPECT_TRUE(DrewText("FIS_HOUSE_17"));
  EXPECT_TRUE(menu.OnClickRefused(4221));
  EXPECT_EQ(Said(), std::vector<std::string>{"Worker_CantUpgradeHouse"});
}

TEST_F(HouseMenu, OptionPressPaysForTheUpgradeOrChangesNothing) {
  CPlot& lot = Lot(kModelBungalow);
  CBarMenuUpgradeHouse menu;
  ASSERT_TRUE(menu.Open(42));
  // Without materials the press is handled but starts no job, and the same press succeeds once the
  // player is rich.
  EXPECT_TRUE(menu.OnCommand(4221));
  EXPECT_FALSE(lot.HasJob());
  Rich();
  EXPECT_TRUE(menu.OnCommand(4221));
  EXPECT_EQ(lot.m_Job.m_nType, kJobUpgrade);
  // The options count from 1, so 4221, the second button, stores type 2 in the first part that was
  // not done.
  EXPECT_EQ(lot.m_House.m_aParts[0].m_nType, 2);
  EXPECT_EQ(g_PlayerRes.m_nMaterials, 10000 - 15);
  EXPECT_TRUE(menu.OnCommand(3354));
  EXPECT_EQ(env.DrainCommands().at(0), std::make_pair(kCmdOpenBarMenu, LPARAM{13}));
}

TEST_F(HouseMenu, FarmUpgradeButtonsLandscapingAndRefusals) {
  CPlot& lot = Lot(kModelCropFarm);
  Rich();
  // A farm shows all five options at once and locks the finished one, where a house shows only the
  // options of its next part. So with part 1 done the image names keep FARMUPGRADE01: that number
  // follows the farm's model, and the livestock farm below gives 02.
  lot.m_House.m_aParts[0].m_bDone = true;
  CBarMenuUpgradeFarm menu;
  ASSERT_TRUE(menu.Open(41));
  EXPECT_EQ(env.sets[4230], "GAME_BAR_BUTTONS_FARMUPGRADE01_OPTION01");
  EXPECT_EQ(env.sets[4234], "GAME_BAR_BUTTONS_FARMUPGRADE01_OPTION05");
  EXPECT_EQ(Buttons({4230, 4231, 4232, 4233, 4234, 3354}), "!4230@380 4231@475 4232@570 !4233@665 !4234@760 3354@851");
  // Three different reasons: 4230 is already done, 4233 is landscaping, and 4231 has no special
  // reason and gets the general line.
  for (int id : {4230, 4233, 4231}) menu.OnClickRefused(id);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Worker_CantUpgradeFarmAlreadyDone", "Worker_CantUpgradeFarmLandscape",
                                              "Worker_CantUpgradeFarm"}));
  env.bTutorialLevel = true;
  lot.m_House.m_nModel = kModelLivestockFarm;
  ASSERT_TRUE(menu.Open(41));
  EXPECT_EQ(env.sets[4232], "GAME_BAR_BUTTONS_FARMUPGRADE02_OPTION03");
  // The farm menu keeps its back button on the tutorial level, unlike the house upgrade menu.
  EXPECT_NE(env.page.FindElement(3354), nullptr);
}

TEST_F(HouseMenu, AStartedUpgradeShowsTheJobMenuWithinThePress) {
  Lot(kModelBungalow);
  Rich();
  // A null maker brings back the real menus. A fake one would not start the job this test depends
  // on.
  CBarMenuHolder::SetMenuMaker(nullptr);
  ASSERT_TRUE(g_BottomBar.OpenMenu(42, false));
  // The option menu is replaced while its own command runs; the holder keeps it until it returns.
  EXPECT_TRUE(g_BottomBar.GetHolder().HandleCommand(4220));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 16);
  EXPECT_EQ(g_PlotMgr.GetSelectedPlot()->m_Job.m_nType, kJobUpgrade);
  // A refused press leaves the option menu up.
  ASSERT_TRUE(g_BottomBar.OpenMenu(42, false));
  g_PlayerRes.m_nMaterials = 0;
  // The job started above is cleared so that the lack of materials is what refuses the next press.
  g_PlotMgr.GetSelectedPlot()->m_Job.Clear();
  // The holder reports the refused press as handled too, so only the open menu tells the two
  // outcomes apart: 16 after a start, 42 after a refusal.
  EXPECT_TRUE(g_BottomBar.GetHolder().HandleCommand(4221));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 42);
}
