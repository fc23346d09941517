// The lot menu over a town made through the plot manager: buttons by owner, market and tutorial,
// the body keys of the hover table, the worker's refusals, and opening the construction menus.
#include <gtest/gtest.h>

#include "tests/ui/bar/menus/menufixture.h"
#include "ui/bar/menus/plotmenu.h"

using namespace menufixture;

namespace {

// Keys with " %s" take a name or a formatted amount, so a drawn text shows both which key was used
// and what was put in it.
const std::vector<std::string> kKeys = {"FIS_PLOT_2", "FIS_PLOT_3 %s", "FIS_PLOT_6 %s", "FIS_PLOT_7",
                                        "FIS_PLOT_19 %s", "FIS_PLOT_20 %s", "FIS_BASE_1 %s", "FIS_BASE_OFFER %s",
                                        "FIS_GENERAL_LOT_VALUE"};

}  // namespace

TEST(PlotMenu, ButtonsByOwnerMarketAndTutorial) {
  struct Case {
    int nOwner;
    int nState;
    bool bTutorial;
    int nMoney;
    std::vector<CButton> buttons;
  };
  // Buttons stand 84 pixels apart. Without money the three offers stay on the plate but disabled;
  // a tutorial level leaves Buy alone at 633, the middle of those three places. On the player's
  // lot, listing it swaps Sell (3042) for Unlist (3043) at the same x of 397 and disables the five
  // construction buttons.
  const Case cases[] = {
      {kOwnerTown, kPlotForSale, false, 99999999,
       {{3041, 549, "GAME_BAR_BUTTONS_BUY", false},
        {3047, 633, "GAME_BAR_BUTTONS_BUYOFFERLESS", false},
        {3048, 717, "GAME_BAR_BUTTONS_BUYLOWBALL", false}}},
      {kOwnerTown, kPlotForSale, false, 0,
       {{3041, 549, "GAME_BAR_BUTTONS_BUY", true},
        {3047, 633, "GAME_BAR_BUTTONS_BUYOFFERLESS", true},
        {3048, 717, "GAME_BAR_BUTTONS_BUYLOWBALL", true}}},
      {kOwnerTown, kPlotForSale, true, 99999999, {{3041, 633, "GAME_BAR_BUTTONS_BUY", false}}},
      {kOwnerPlayer, kPlotNormal, false, 0,
       {{3042, 397, "GAME_BAR_BUTTONS_SELL", false},
        {3045, 481, "GAME_BAR_BUTTONS_CONSTRUCTHOUSE", false},
        {3053, 565, "GAME_BAR_BUTTONS_CONSTRUCTFARM", false},
        {3051, 649, "GAME_BAR_BUTTONS_CONSTRUCTSERVICE", false},
        {3046, 733, "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", false},
        {3050, 817, "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK", false}}},
      {kOwnerPlayer, kPlotForSale, false, 0,
       {{3043, 397, "GAME_BAR_BUTTONS_UNLIST", false},
        {3045, 481, "GAME_BAR_BUTTONS_CONSTRUCTHOUSE", true},
        {3053, 565, "GAME_BAR_BUTTONS_CONSTRUCTFARM", true},
        {3051, 649, "GAME_BAR_BUTTONS_CONSTRUCTSERVICE", true},
        {3046, 733, "GAME_BAR_BUTTONS_CONSTRUCTBUILDING", true},
        {3050, 817, "GAME_BAR_BUTTONS_CONSTRUCTLANDMARK", true}}},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    // The tutorial flag, the money and the lot are set before OpenMenu, since the buttons are
    // made, enabled or disabled, as the menu opens.
    w.env.bTutorialLevel = c.bTutorial;
    g_PlayerRes.m_nMoney = c.nMoney;
    ASSERT_NE(CMenuWorld::SelectLot(kModelLot, c.nOwner, c.nState), nullptr);
    ASSERT_TRUE(g_BottomBar.OpenMenu(9, false));
    EXPECT_EQ(w.Buttons(), c.buttons) << c.nOwner << " " << c.nState << " " << c.bTutorial;
  }
}

TEST(PlotMenu, BodyKeysByHoverOwnerAndMarket) {
  struct Case {
    int nHovered;
    bool bPlayers;
    bool bOnMarket;
    const char* pszKey;
  };
  // Id 0 stands for no hovered button, where the text depends on owner and market alone. For some
  // buttons the market matters too: 3045 on the player's lot gives FIS_PLOT_12 when listed and
  // FIS_PLOT_13 when not. The last row is an id no button has, which still gets a text instead of
  // null.
  const Case cases[] = {
      {0, true, true, "FIS_PLOT_1"},        {0, false, false, "FIS_PLOT_4"},     {3044, true, false, "FIS_PLOT_2"},
      {3041, true, false, "FIS_PLOT_5"},    {3041, false, false, "FIS_PLOT_8"},  {3042, false, true, "FIS_PLOT_10"},
      {3043, false, false, "FIS_PLOT_11"},  {3045, true, true, "FIS_PLOT_12"},   {3045, true, false, "FIS_PLOT_13"},
      {3046, false, true, "FIS_PLOT_17"},   {3049, true, false, "FIS_PLOT_25"},  {3050, true, false, "FIS_PLOT_22"},
      {3051, false, false, "FIS_PLOT_29"},  {3052, true, true, "FIS_PLOT_30"},   {3053, true, false, "FIS_PLOT_38"},
      {9999, false, true, "FIS_PLOT_3"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CBarMenuPlot::GetBodyKey(c.nHovered, c.bPlayers, c.bOnMarket), c.pszKey) << c.nHovered;
}

TEST(PlotMenu, UnaffordableTownLotShowsNotMetRowAndRefuses) {
  CMenuWorld w(kKeys);
  // Frame 3 of the money icon marks a cost the player cannot meet; frame 2 is the one for a cost
  // that is met.
  w.env.AddImage("GAME_BAR_ICONS_MONEY", 3, 22, 22);
  g_PlayerRes.m_nMoney = 10;
  CPlot* pLot = CMenuWorld::SelectLot(kModelLot, kOwnerTown, kPlotForSale);
  ASSERT_NE(pLot, nullptr);
  g_BottomBar.OpenMenu(9, false);
  // Hover both moves the pointer and clears the log, and Press clears the log again. The page's
  // text and icon must therefore be checked before the press, and the press lands on the button
  // hovered last.
  w.Hover(3041);
  EXPECT_TRUE(w.Drew("FIS_PLOT_7"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_MONEY#3 at 147,47 on GAME_BAR_MENUS_PLATES#1"));
  w.Press();
  EXPECT_TRUE(w.env.Has("say Worker_CantAffordLot"));
  // The high offer's page names the 85 % offer.
  char szMoney[256];
  // The expected amount goes through FormatMoney as well, so the comparison does not depend on how
  // the money is written out.
  FormatMoney(szMoney, pLot->m_House.GetOfferHigh());
  w.Hover(3047);
  EXPECT_TRUE(w.Drew(std::string("FIS_PLOT_20 ") + szMoney));
}

TEST(PlotMenu, RefusalTopicsByOwnerAndMarket) {
  struct Case {
    int nButton;
    bool bPlayers;
    bool bOnMarket;
    const char* pszTopic;
  };
  // Owner and market decide the topic together with the button. Construction (3045) on a town lot
  // is refused for ownership, even while the lot is on the market; on the player's own unlisted
  // lot there is no reason to refuse, and the topic is null.
  const Case cases[] = {
      {3041, false, true, "Worker_CantAffordLot"},
      {3048, false, false, "Worker_LotNotForSale"},
      {3045, false, true, "Worker_NotTheOwnerOfLot"},
      {3053, true, true, "Worker_CantPerformActionBecauseLotIsForSale"},
      {3041, true, false, "Worker_CantBuyLotBecauseYouOwnIt"},
      {3045, true, false, nullptr},
  };
  for (const Case& c : cases) {
    const char* psz = CBarMenuPlot::GetRefusalTopic(c.nButton, c.bPlayers, c.bOnMarket);
    // Null is compared as an empty string on both sides, which also keeps a null pointer out of
    // the comparison.
    EXPECT_STREQ(psz ? psz : "", c.pszTopic ? c.pszTopic : "") << c.nButton;
  }
}

TEST(PlotMenu, ListedLotRefusesConstructionAndTheTutorialSilencesIt) {
  // The level is a tutorial level in both passes; only the tutorial being active changes. So it is
  // the running tutorial that silences the worker, not the kind of level.
  for (bool bTutorialActive : {false, true}) {
    CMenuWorld w(kKeys);
    w.env.bTutorialLevel = true;
    w.env.bTutorialActive = bTutorialActive;
    CMenuWorld::SelectLot(kModelLot, kOwnerPlayer, kPlotForSale);
    g_BottomBar.OpenMenu(9, false);
    w.Hover(3046);
    w.Press();
    EXPECT_EQ(w.env.Has("say Worker_CantPerformActionBecauseLotIsForSale"), !bTutorialActive);
  }
}

TEST(PlotMenu, BuyingShowsTheLotsNewMenuAndConstructionMenusOpenPosted) {
  CMenuWorld w(kKeys);
  g_PlayerRes.m_nMoney = 99999999;
  CPlot* pLot = CMenuWorld::SelectLot(kModelLot, kOwnerTown, kPlotForSale);
  g_BottomBar.OpenMenu(9, false);
  const int nMoney = g_PlayerRes.m_nMoney;
  // The command goes straight to the holder, so no pointer or hover is needed. The lot changes
  // hands within this call, while the bar shows the new menu only after RunPosted.
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3041));
  EXPECT_TRUE(pLot->IsPlayers());
  // Buy charges the full value, unlike the two lower offers beside it.
  EXPECT_EQ(g_PlayerRes.m_nMoney, nMoney - pLot->m_House.GetValue(0));
  w.RunPosted();
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 9);
  // The menu id is 9 both before and after the purchase, so the first button is what proves that
  // the menu was made anew for the new owner.
  EXPECT_EQ(w.Buttons().front().nId, 3042);  // now the player's lot: Sell first
  struct Case {
    int nCommand;
    int nMenu;
  };
  // 3049 is not among the buttons listed for a player's lot in the first test, yet its command is
  // handled and leads to menu 22.
  for (const Case& c : {Case{3053, 38}, Case{3045, 10}, Case{3049, 22}, Case{3050, 21}, Case{3051, 32},
                        Case{3046, 12}}) {
    // The turn before left a construction menu open, so the lot's menu has to be opened again
    // before its next command.
    g_BottomBar.OpenMenu(9, false);
    EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(c.nCommand));
    EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 9) << c.nCommand;  // only once the posted command is back
    w.RunPosted();
    EXPECT_EQ(g_BottomBar.GetOpenMenuId(), c.nMenu) << c.nCommand;
  }
}

TEST(PlotMenu, AFailedBuyKeepsTheMenuAndCountsAsHandled) {
  CMenuWorld w(kKeys);
  g_PlayerRes.m_nMoney = 99999999;
  CPlot* pLot = CMenuWorld::SelectLot(kModelLot, kOwnerTown, kPlotForSale);
  g_BottomBar.OpenMenu(9, false);
  g_PlayerRes.m_nMoney = 0;  // spent between drawing and pressing
  // True means the menu knew the command, not that the purchase went through. 3044 at the end
  // returns false because the menu does not handle it at all.
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3041));
  EXPECT_FALSE(pLot->IsPlayers());
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  EXPECT_TRUE(w.Posted().empty());
  EXPECT_FALSE(g_BottomBar.GetHolder().OnCommand(3044));
}
