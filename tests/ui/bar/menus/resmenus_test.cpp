// The purchase menus (workers, materials, farmers), their meter menus and the money menu, over
// the recording bar: buttons by sickness, discount and tutorial, pages by hover, the round trip
// purchase -> meter -> purchase, loop fades and refused presses.
#include <gtest/gtest.h>

#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "game/goals/goalbase.h"
#include "game/goals/goalmgr.h"
#include "tests/ui/bar/menus/menufixture.h"
#include "ui/bar/menus/barmeters.h"

using namespace menufixture;

namespace {

// A " %i" slot takes a plain count and a " %s" slot an already formatted amount. Most singular
// texts have no slot, so drawing the wrong form for one worker shows up as a different key.
const std::vector<std::string> kKeys = {
    "FIS_GENERAL_WORKERS",    "FIS_WORKERS_1",        "FIS_WORKERS_2",        "FIS_WORKERS_3",
    "FIS_WORKERS_4",          "FIS_WORKERS_5",        "FIS_WORKERS_6 %i",     "FIS_WORKERS_7",
    "FIS_WORKERS_8 %i",       "FIS_WORKERS_13",       "FIS_WORKERS_14 %i",    "FIS_WORKERS_15",
    "FIS_WORKERS_16 %i",      "FIS_WORKERS_17",       "FIS_WORKERS_18 %i",    "FIS_WORKERS_HIRE_1",
    "FIS_WORKERS_HIRE_2 %i",  "FIS_MATERIALS_1",      "FIS_MATERIALS_2",      "FIS_MATERIALS_3",
    "FIS_MATERIALS_5 %s",     "FIS_MATERIALS_6 %s",   "FIS_MATERIALS_DELIVER_1 %s", "FIS_FARMERS_13",
    "FIS_FARMERS_14 %i",      "FIS_FARMERS_3",        "FIS_FARMERS_HEAL_2 %i", "FIS_BASE_1 %s",
};

// Builds a lot for the player without selecting it, unlike SelectLot, since only owning the model
// matters here. It returns void because the ASSERT macros need that, so a failure inside it ends
// the helper and not the calling test.
void OwnModel(int nModel) {
  CPlot* p = g_PlotMgr.AddPlot(100 + 40 * g_PlotMgr.GetPlotCount(), 100, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(g_PlotMgr.PlaceBuilding(p->m_nIndex, nModel, kOwnerPlayer, false, false));
}

}  // namespace

TEST(ResourceMenus, WorkerButtonsBySicknessAndDiscount) {
  struct Case {
    int nSick;
    bool bWorkshop;
    std::vector<CButton> buttons;
  };
  // Owning model 8 halves the prices, which brings the third crew within reach of 100000. A single
  // sick worker replaces all three crews with the heal button, in the middle place at 625.
  const Case cases[] = {
      {0, false,
       {{3009, 535, "GAME_BAR_RES_BUTTONS_WORKERS_WORK1", false},
        {3010, 625, "GAME_BAR_RES_BUTTONS_WORKERS_WORK2", false},
        {3011, 715, "GAME_BAR_RES_BUTTONS_WORKERS_WORK3", true}}},
      {0, true,
       {{3009, 535, "GAME_BAR_RES_BUTTONS_WORKERS_WORK1_DISCOUNT", false},
        {3010, 625, "GAME_BAR_RES_BUTTONS_WORKERS_WORK2_DISCOUNT", false},
        {3011, 715, "GAME_BAR_RES_BUTTONS_WORKERS_WORK3_DISCOUNT", false}}},
      {1, false, {{3090, 625, "GAME_BAR_RES_BUTTONS_WORKERS_HEAL", false}}},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    g_PlayerRes.m_nMoney = 100000;  // tiers 0 and 1 full price, all three halved
    g_PlayerRes.m_nWorkers = 4;
    g_PlayerRes.m_nSickWorkers = c.nSick;
    // The building must stand before the menu opens, because the discount decides both the picture
    // and the disabled state of each button.
    if (c.bWorkshop) OwnModel(8);
    ASSERT_TRUE(g_BottomBar.OpenMenu(2, false));
    EXPECT_EQ(w.Buttons(), c.buttons) << c.nSick << c.bWorkshop;
  }
}

TEST(ResourceMenus, WorkerDefaultPageNamesTheSickAndTheWorkshop) {
  struct Case {
    int nSick;
    bool bWorkshop;
    const char* pszBody;
    const char* pszStatus;
  };
  // One sick worker has a text of its own, while three use the text with the count. The workshop
  // adds its sentence to the same body after a space, so it is not a separate drawn text.
  const Case cases[] = {
      {0, false, "FIS_WORKERS_1", "FIS_WORKERS_3"},
      {0, true, "FIS_WORKERS_1 FIS_WORKERS_2", "FIS_WORKERS_3"},
      {1, false, "FIS_WORKERS_1", "FIS_WORKERS_13"},
      {3, false, "FIS_WORKERS_1", "FIS_WORKERS_14 3"},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    g_PlayerRes.m_nMoney = 100000;
    g_PlayerRes.m_nWorkers = 5;
    g_PlayerRes.m_nSickWorkers = c.nSick;
    if (c.bWorkshop) OwnModel(8);
    g_BottomBar.OpenMenu(2, false);
    // Hover(0) clears the log and calls OnHover directly, so Texts holds just the title, body and
    // status of the default page, in drawing order.
    w.Hover(0);
    EXPECT_EQ(w.Texts(), (std::vector<std::string>{"FIS_GENERAL_WORKERS", c.pszBody, c.pszStatus})) << c.nSick;
  }
}

TEST(ResourceMenus, TierPagesShowTheCostRowAndWhetherItCanBeBought) {
  CMenuWorld w(kKeys);
  // 60000 pays for one worker at 50000 but not for the two-worker crew, so the same row shows icon
  // frame 2 on the first page and frame 3 on the second.
  g_PlayerRes.m_nMoney = 60000;
  w.env.AddImage("GAME_BAR_ICONS_MONEY", 2, 22, 22);
  w.env.AddImage("GAME_BAR_ICONS_MONEY", 3, 22, 22);
  g_BottomBar.OpenMenu(2, false);
  w.Hover(3009);
  EXPECT_TRUE(w.Drew("FIS_WORKERS_5"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_MONEY#2 at 147,29 on GAME_BAR_MENUS_PLATES#1"));
  w.Hover(3010);
  EXPECT_TRUE(w.Drew("FIS_WORKERS_8 2"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_MONEY#3 at 147,29 on GAME_BAR_MENUS_PLATES#1"));
  g_PlayerRes.m_nSickWorkers = 2;
  // Sickness changes while the menu is open, so a refresh is requested and run first. Hover looks
  // the id up among the buttons made so far and would not find 3090 before then.
  RequestBarRefresh();
  g_BottomBar.Update();
  w.Hover(3090);
  EXPECT_TRUE(w.Drew("FIS_WORKERS_15"));
}

TEST(ResourceMenus, PurchaseOpensItsMeterAndTheMeterReturnsWhenItEnds) {
  CMenuWorld w(kKeys);
  g_PlayerRes.m_nMoney = 60000;
  g_BottomBar.OpenMenu(2, false);
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3009));
  // One worker costs 50000, so 60000 - 50000 leaves 10000. The money goes during the click,
  // although the meter opens later.
  EXPECT_EQ(g_PlayerRes.m_nMoney, 10000);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 2);  // posted: nothing changes during the click
  w.RunPosted();
  ASSERT_EQ(g_BottomBar.GetOpenMenuId(), 6);
  EXPECT_TRUE(w.env.Has("loop GAME_BAR_TRAININGWORKERS 500"));
  // The log is emptied before the redraw, so the caption found must come from this drawing and not
  // from the opening.
  w.env.log.clear();
  g_BottomBar.Redraw();
  EXPECT_TRUE(w.Drew("FIS_WORKERS_HIRE_1"));
  g_BottomBar.Update();
  EXPECT_TRUE(w.Posted().empty());  // still running
  // Resetting the job stands in for the training running out, without moving any clock.
  g_PlayerRes.m_HireWorkersJob.Reset();
  g_BottomBar.Update();
  g_BottomBar.Update();
  const auto posted = w.Posted();
  ASSERT_EQ(posted.size(), 1u);  // once, however many frames pass before it comes back
  EXPECT_EQ(posted[0], std::make_pair(kCmdOpenBarMenu, LPARAM{2}));
  // Posted has already taken the command out of the queue, so RunPosted would find nothing; the
  // test opens the menu itself as the play screen would.
  g_BottomBar.OpenMenu(2, false);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 2);
  EXPECT_TRUE(w.env.Has("fade GAME_BAR_TRAININGWORKERS 350"));
}

TEST(ResourceMenus, ClosingAMeterFadesItsLoopSlowlyWhileThePurchaseRuns) {
  struct Case {
    int nMenu;
    CTimedJob CPlayerRes::*pJob;
    const char* pszLoop;
  };
  // Each row ties a meter menu to the job it follows, through a pointer to member, and to the loop
  // it plays.
  const Case cases[] = {
      {6, &CPlayerRes::m_HireWorkersJob, "GAME_BAR_TRAININGWORKERS"},
      {40, &CPlayerRes::m_HealWorkersJob, "GAME_BAR_HEALWORKERS"},
      {7, &CPlayerRes::m_MaterialsJob, "GAME_BAR_DELIVERINGMATERIALS"},
      {36, &CPlayerRes::m_HireFarmersJob, "GAME_BAR_TRAININGFARMERS"},
      {37, &CPlayerRes::m_HealFarmersJob, "GAME_BAR_HEALFARMERS"},
  };
  for (const Case& c : cases) {
    for (bool bRunning : {true, false}) {
      CMenuWorld w(kKeys);
      (g_PlayerRes.*c.pJob).Start(2, 5000);
      ASSERT_TRUE(g_BottomBar.OpenMenu(c.nMenu, false)) << c.nMenu;
      // The job ends only after the menu has opened, with no update in between, so the meter is
      // closed by OpenMenu(1) and not by its own return. The fade is 1500 while the purchase still
      // runs and 350 once it is over.
      if (!bRunning) (g_PlayerRes.*c.pJob).Reset();
      g_BottomBar.OpenMenu(1, false);
      EXPECT_TRUE(w.env.Has(std::string("fade ") + c.pszLoop + (bRunning ? " 1500" : " 350"))) << c.nMenu;
    }
  }
}

TEST(ResourceMenus, MeterCaptionsByAmount) {
  struct Case {
    int nMenu;
    CTimedJob CPlayerRes::*pJob;
    int nAmount;
    const char* pszCaption;
  };
  // An amount of 1 picks the text without a number and 3 the one with it. Materials are written
  // with a thousands separator, so 2500 reads 2,500.
  const Case cases[] = {
      {6, &CPlayerRes::m_HireWorkersJob, 1, "FIS_WORKERS_HIRE_1"},
      {6, &CPlayerRes::m_HireWorkersJob, 3, "FIS_WORKERS_HIRE_2 3"},
      {7, &CPlayerRes::m_MaterialsJob, 2500, "FIS_MATERIALS_DELIVER_1 2,500"},
      {37, &CPlayerRes::m_HealFarmersJob, 2, "FIS_FARMERS_HEAL_2 2"},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    (g_PlayerRes.*c.pJob).Start(c.nAmount, 5000);
    g_BottomBar.OpenMenu(c.nMenu, false);
    EXPECT_TRUE(w.Drew(c.pszCaption)) << c.pszCaption;
  }
}

TEST(ResourceMenus, MaterialPacksOnTutorialLevelsAndTheirRefusals) {
  struct Case {
    bool bTutorial;
    bool bTutorialActive;
    int nPressed;
    const char* pszSaid;  // null: nothing
  };
  // On a tutorial level only the first pack can be bought, and pressing another is answered by a
  // topic of its own unless the tutorial is active. Elsewhere the refusal is about money: 3018 is
  // the last pack, the one that 200000 does not cover.
  const Case cases[] = {
      {true, false, 3014, "say Worker_CantBuyMaterialsOnTutorial"},
      {true, true, 3014, nullptr},
      {false, false, 3018, "say Worker_CantBuyMaterials"},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    w.env.bTutorialLevel = c.bTutorial;
    w.env.bTutorialActive = c.bTutorialActive;
    g_PlayerRes.m_nMoney = 200000;  // all but the last pack affordable
    g_BottomBar.OpenMenu(3, false);
    const std::vector<CButton> b = w.Buttons();
    ASSERT_EQ(b.size(), 6u);
    for (size_t i = 0; i < b.size(); ++i) {
      // Six packs start at 419 and stand 84 apart, so the last is at 419 + 5 * 84 = 839.
      EXPECT_EQ(b[i].x, 419 + 84 * static_cast<int>(i));
      EXPECT_EQ(b[i].bDisabled, c.bTutorial ? i > 0 : i == 5) << i;
    }
    w.Hover(c.nPressed);
    w.Press();
    // Counting the "say " lines also catches a second, unwanted remark, which looking for the
    // expected topic alone would miss.
    EXPECT_EQ(w.env.Count("say "), c.pszSaid ? 1 : 0);
    if (c.pszSaid) {
      EXPECT_TRUE(w.env.Has(c.pszSaid));
    }
  }
}

TEST(ResourceMenus, RefusalWithoutABubblePlaysTheBadClick) {
  CMenuWorld w(kKeys);
  // With bubbles off the topic is still asked for, but no bubble appears; the bad click sound is
  // then the player's only answer.
  w.env.bBubbles = false;
  g_BottomBar.OpenMenu(35, false);
  w.Hover(3082);
  w.Press();
  EXPECT_TRUE(w.env.Has("say Worker_CantBuyFarmers"));
  EXPECT_TRUE(w.env.Has("sound GAME_BADBARBUTTONCLICK"));
}

TEST(ResourceMenus, APressThatNoLongerAppliesChargesNothing) {
  CMenuWorld w(kKeys);
  g_PlayerRes.m_nMoney = 60000;
  g_BottomBar.OpenMenu(2, false);
  // 40000 is less than the 50000 for one worker, though the button was enabled when drawn. The
  // price is therefore checked again on the press: the command counts as handled, but no job
  // starts and no meter is posted.
  g_PlayerRes.m_nMoney = 40000;  // spent between drawing and pressing
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3009));
  EXPECT_EQ(g_PlayerRes.m_nMoney, 40000);
  EXPECT_FALSE(g_PlayerRes.m_HireWorkersJob.m_bActive);
  EXPECT_TRUE(w.Posted().empty());
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 2);
}

TEST(ResourceMenus, FarmersWithTwoSickShowOnlyHealAndHealingReturnsToTheMenu) {
  CMenuWorld w(kKeys);
  g_PlayerRes.m_nMoney = 5000;
  g_PlayerRes.m_nFarmers = 4;
  g_PlayerRes.m_nSickFarmers = 2;
  g_BottomBar.OpenMenu(35, false);
  EXPECT_EQ(w.Buttons(), (std::vector<CButton>{{3084, 625, "GAME_BAR_RES_BUTTONS_FARMERS_HEAL", false}}));
  w.Hover(0);
  EXPECT_TRUE(w.Drew("FIS_FARMERS_14 2"));
  g_BottomBar.GetHolder().OnCommand(3084);
  w.RunPosted();
  ASSERT_EQ(g_BottomBar.GetOpenMenuId(), 37);
  g_PlayerRes.m_HealFarmersJob.Reset();
  // One update is enough for the meter to notice that its job has ended and post the purchase
  // menu, which RunPosted then opens.
  g_BottomBar.Update();
  w.RunPosted();
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 35);
}

TEST(ResourceMenus, MoneyMenuGoalListStepsByLines) {
  // Goals with fixed texts, as the goal manager holds them.
  struct CTextGoal : CGoalNone {
    explicit CTextGoal(const char* psz) : pszText(psz) {}
    bool GetText(char* pszOut) override {
      std::snprintf(pszOut, kGoalTextSize, "%s", pszText);
      return true;
    }
    const char* pszText;
  };
  CMenuWorld w({"FIS_MONEY_1 %s", "FIS_MONEY_2 %s"});
  w.env.AddImage("GAME_BAR_ICONS_GOALS", 1, 16, 16);
  w.env.AddImage("GAME_BAR_ICONS_GOALS", 2, 16, 16);
  for (const char* psz : {"a long goal", "hidden goal", "third goal"}) ASSERT_TRUE(g_GoalMgr.Append(new CTextGoal(psz)));
  // The recording bar cannot measure real fonts, so it is told that this text takes two lines. At
  // 16 pixels a line, the third goal's text moves from 26 to 58 and its icon from 34 to 66; the
  // hidden goal between them takes no room.
  w.env.textLines["a long goal"] = 2;
  g_GoalMgr.GetGoal(1)->m_bHidden = true;
  g_GoalMgr.GetGoal(2)->m_bComplete = true;
  g_BottomBar.OpenMenu(1, false);
  EXPECT_TRUE(w.env.Has("sprite BarMenuResGetMeterLogic 40001 at 330,684"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_MENUS_PLATES#1 \"a long goal\" (502,26)-(920,90) 1000 0xC05"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_GOALS#1 at 487,34 on GAME_BAR_MENUS_PLATES#1"));
  // The two-line first goal moves the next shown one 32 pixels down.
  EXPECT_TRUE(w.env.Has("text GAME_BAR_MENUS_PLATES#1 \"third goal\" (502,58)-(920,122) 1000 0xC05"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_GOALS#2 at 487,66 on GAME_BAR_MENUS_PLATES#1"));
  EXPECT_FALSE(w.Drew("hidden goal"));
  // The goal manager is a global, so its goals are cleared here to keep them out of later tests.
  g_GoalMgr.Clear();
}

TEST(BarMeters, ClipGrowsWithProgressFromTheLeftEdge) {
  struct Case {
    double dProgress;
    int nRight;
  };
  // A 392-wide picture with its hot spot in the middle at x 635.
  const Case cases[] = {{0.0, 439}, {50.0, 635}, {100.0, 831}, {0.1, 439}, {0.2, 440}};
  for (const Case& c : cases) EXPECT_EQ(GetMeterClipRight(635, 196, 392, c.dProgress), c.nRight) << c.dProgress;
}

TEST(BarMeters, UnboundMetersDoNothing) {
  // A sprite that no menu has bound to a purchase or a lot must be left alone by both meter
  // logics, which return 0; the first also accepts a null sprite.
  CSprite sprite(nullptr, 1, 0);
  EXPECT_EQ(BarMenuResGetMeterLogic(&sprite), 0);
  EXPECT_EQ(BarMenuJobMeterLogic(&sprite), 0);
  EXPECT_EQ(BarMenuResGetMeterLogic(nullptr), 0);
  EXPECT_EQ(GetMeterPurchase(kMeterNone), nullptr);
  // The result points at the player's own job, not at a copy, so a meter reading through it sees
  // the job's progress and its end.
  EXPECT_EQ(GetMeterPurchase(kMeterHealFarmers), &g_PlayerRes.m_HealFarmersJob);
}
