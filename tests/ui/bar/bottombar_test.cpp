// The bottom bar over a fake play page and the platform's command queue: opening menus directly
// and by post, the tab commands, refreshes, routing, the save record, modes and the tutorial gates.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/bar/barfakes.h"

using namespace barfakes;

// Runs the bottom bar through its global object and its menu holder, with fake menus that count
// how many are built and alive. A menu opens in two ways: the direct form replaces the open menu
// at once, while the posted form only queues a command that has to be drained and then answered
// with the direct form. Tab commands, refresh requests, saved records and tutorial gates are
// checked against that same shared state, so each test or case starts from a new CBarWorld.
TEST(BottomBar, PostedOpenWaitsForTheQueue) {
  CBarWorld w;
  ASSERT_TRUE(g_BottomBar.OpenMenu(1, false));
  ASSERT_TRUE(g_BottomBar.OpenMenu(9, true));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 1);
  auto cmds = w.env.DrainCommands();
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(cmds[0].first, kCmdOpenBarMenu);
  EXPECT_EQ(cmds[0].second, 9);
  // The play state answers 45223 with the direct form.
  g_BottomBar.OpenMenu(static_cast<int>(cmds[0].second), false);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 9);
}

TEST(BottomBar, PostFromInsideAHandlerRunsAfterItReturns) {
  CBarWorld w;
  g_BottomBar.OpenMenu(13, false);
  EXPECT_TRUE(g_BottomBar.GetHolder().HandleCommand(CFakeMenu::kCmdSwitchPosted));
  // Nothing was dispatched while the handler ran: the command waits, the menu is unchanged.
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 13);
  // The switch exists only as one queued message at this point. Had the handler opened the menu
  // directly, the id above would already differ and the queue would be empty.
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 1u);
  EXPECT_EQ(w.env.DrainCommands().size(), 1u);
}

TEST(BottomBar, SwitchInsideAHandlerKeepsTheRunningMenuUntilItReturns) {
  CBarWorld w;
  g_BottomBar.OpenMenu(13, false);
  // The flag is static and may still be set by an earlier run, so it is cleared before the command
  // that should set it.
  CFakeMenu::s_bLastRanAfterSwitch = false;
  EXPECT_TRUE(g_BottomBar.GetHolder().HandleCommand(CFakeMenu::kCmdSwitchNow));
  EXPECT_TRUE(CFakeMenu::s_bLastRanAfterSwitch);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 16);
  // The replaced menu has to outlive its own handler, or the code after the switch would run on a
  // destroyed object. Once HandleCommand has returned it must be gone, which leaves just menu 16
  // alive.
  EXPECT_EQ(CFakeMenu::s_nAlive, 1);
}

TEST(BottomBar, TabCommandsChooseTheMeterMenusOfRunningPurchases) {
  struct Case {
    int nCommand;
    bool bHireWorkers, bHealWorkers, bMaterials, bHireFarmers, bHealFarmers;
    int nMenu;
  };
  // A running purchase swaps the tab's plain menu for a meter menu. For workers, healing wins over
  // hiring: 3001 gives 2 with nothing running, 6 with hiring alone and 40 as soon as healing runs.
  // For farmers, hiring alone gives 36 and both together give 37. Command 3000 opens menu 1
  // whatever is running.
  const Case cases[] = {
      {3000, true, true, true, true, true, 1},      {3001, false, false, false, false, false, 2},
      {3001, true, false, false, false, false, 6},  {3001, true, true, false, false, false, 40},
      {3001, false, true, false, false, false, 40}, {3002, false, false, false, false, false, 3},
      {3002, false, false, true, false, false, 7},  {3004, false, false, false, false, false, 35},
      {3004, false, false, false, true, false, 36}, {3004, false, false, false, true, true, 37},
  };
  for (const Case& c : cases) {
    CBarWorld w;
    g_PlayerRes.m_HireWorkersJob.m_bActive = c.bHireWorkers;
    g_PlayerRes.m_HealWorkersJob.m_bActive = c.bHealWorkers;
    g_PlayerRes.m_MaterialsJob.m_bActive = c.bMaterials;
    g_PlayerRes.m_HireFarmersJob.m_bActive = c.bHireFarmers;
    g_PlayerRes.m_HealFarmersJob.m_bActive = c.bHealFarmers;
    EXPECT_TRUE(g_BottomBar.GetHolder().HandleCommand(c.nCommand)) << c.nCommand;
    EXPECT_EQ(g_BottomBar.GetOpenMenuId(), c.nMenu) << c.nCommand;
    EXPECT_EQ(g_BottomBar.GetHolder().m_nLastCommand, c.nCommand);
    // Choosing a tab also drops the town's selection, exactly once per command.
    EXPECT_EQ(w.town.nDeselects, 1);
  }
}

TEST(BottomBar, CommandsReachMenusOnlyWhilePlayedAndInTheBarRange) {
  CBarWorld w;
  CBarMenuHolder& h = g_BottomBar.GetHolder();
  EXPECT_FALSE(h.HandleCommand(CFakeMenu::kCmdHandled));  // no menu open
  g_BottomBar.OpenMenu(9, false);
  EXPECT_TRUE(h.HandleCommand(CFakeMenu::kCmdHandled));
  EXPECT_FALSE(h.HandleCommand(3005));  // the lot tab: no menu takes it
  EXPECT_FALSE(h.HandleCommand(2999));
  EXPECT_FALSE(h.HandleCommand(6000));
  // With this sub state even commands that worked a moment ago are refused, tab commands included.
  // The open menu stays 9, and the refused 3000 is not recorded as the last command.
  w.env.nSub = 5;
  EXPECT_FALSE(h.HandleCommand(CFakeMenu::kCmdHandled));
  EXPECT_FALSE(h.HandleCommand(3000));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 9);
  EXPECT_EQ(h.m_nLastCommand, CFakeMenu::kCmdHandled);
}

TEST(BottomBar, SetMenuWithoutAMenuLeavesNone) {
  CBarWorld w;
  struct Case {
    int nId;
    bool bResult;
  };
  // Id 0 asks for no menu and so succeeds; the other ids have no entry in the menu table and fail.
  // Either way the menu that was open is closed first, which is why menu 2 is opened again for
  // each case.
  for (const Case& c : {Case{0, true}, Case{34, false}, Case{4, false}, Case{43, false}, Case{-1, false}}) {
    g_BottomBar.OpenMenu(2, false);
    EXPECT_EQ(g_BottomBar.GetHolder().SetMenu(c.nId), c.bResult) << c.nId;
    EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 0) << c.nId;
    EXPECT_EQ(g_BottomBar.GetCurrentTabId(), 6) << c.nId;
  }
  // Five menus were opened and closed in the loop, and none of them may be left behind.
  EXPECT_EQ(CFakeMenu::s_nAlive, 0);
}

TEST(BottomBar, TheTableNamesEveryMenu) {
  for (int nId : {4, 5, 8, 14, 23, 24, 25, 26, 31, 34, 0, 43})
    EXPECT_EQ(FindBarMenuInfo(nId), nullptr) << nId;
  int nMenus = 0;
  for (int nId = 1; nId <= 42; ++nId) nMenus += FindBarMenuInfo(nId) != nullptr;
  // Ten ids between 1 and 42 are gaps, which leaves 42 - 10 = 32 entries. Adding a menu means
  // changing both this number and the list of gaps.
  EXPECT_EQ(nMenus, 32);
  EXPECT_STREQ(FindBarMenuInfo(39)->pszName, FindBarMenuInfo(13)->pszName);
  EXPECT_EQ(FindBarMenuInfo(40)->nTab, 2);
  EXPECT_EQ(FindBarMenuInfo(37)->nTab, 5);
}

TEST(BottomBar, ThreeRefreshRequestsGiveOneRebuild) {
  CBarWorld w;
  g_BottomBar.OpenMenu(2, false);
  // Opening the menu has already built it, so the count is taken here and only the difference is
  // checked.
  const int nBuilds = CFakeMenu::s_nBuilds;
  RequestBarRefresh();
  RequestBarRefresh();
  RequestBarRefresh();
  g_BottomBar.Update();
  EXPECT_EQ(CFakeMenu::s_nBuilds, nBuilds + 1);
  EXPECT_EQ(w.env.nGoalUpdates, 1);
  g_BottomBar.Update();
  // The first Update used up the request, so a second one without a new request must not rebuild.
  EXPECT_EQ(CFakeMenu::s_nBuilds, nBuilds + 1);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 2);
}

TEST(BottomBar, ModesCycleAndRefuseOthers) {
  CBarWorld w;
  EXPECT_EQ(g_BottomBar.GetMode(), 1);
  g_BottomBar.CycleMode();
  EXPECT_EQ(g_BottomBar.GetMode(), 2);
  g_BottomBar.CycleMode();
  EXPECT_EQ(g_BottomBar.GetMode(), 1);
  // A refused mode leaves the current one in place, here 1.
  EXPECT_FALSE(g_BottomBar.SetMode(3));
  EXPECT_FALSE(g_BottomBar.SetMode(0));
  EXPECT_EQ(g_BottomBar.GetMode(), 1);
  EXPECT_FALSE(g_BottomBar.Init(3, 3));
  EXPECT_FALSE(g_BottomBar.m_bActive);
}

TEST(BottomBar, SaveAndLoadRestoreMenuTabsAndMode) {
  // Covers no menu, an ordinary menu and a meter menu, since the holder writes one word more when
  // a menu is open.
  for (int nMenu : {0, 13, 6}) {
    std::vector<uint8_t> buf(1024);
    uint8_t* pEnd;
    {
      CBarWorld w;
      g_BottomBar.OpenMenu(nMenu, false);
      g_BottomBar.CycleMode();
      g_BottomBar.LockTabs();
      // The record is made of 4-byte words: 47 words or 188 bytes without a menu, 48 words or 192
      // bytes with one. A field added to any of the saved parts changes this sum.
      pEnd = g_BottomBar.Save(buf.data(), buf.data() + buf.size());
      ASSERT_NE(pEnd, nullptr);
    }
    // Words: 6 of the bar, 7 of the watcher, 1, 4 of the holder (+1 menu), 1 + 28 of the tabs.
    EXPECT_EQ(pEnd - buf.data(), 4 * (6 + 7 + 1 + 4 + (nMenu ? 1 : 0) + 1 + 28)) << nMenu;
    CBarWorld w;
    // The new world is emptied first, so whatever is found after Load came from the buffer. The
    // log is cleared for the same reason: the five header sprites counted below must be made by
    // Load itself.
    g_BottomBar.Term();
    w.env.log.clear();
    const uint8_t* p = g_BottomBar.Load(buf.data(), pEnd);
    ASSERT_EQ(p, pEnd) << nMenu;
    EXPECT_EQ(g_BottomBar.GetOpenMenuId(), nMenu);
    EXPECT_EQ(g_BottomBar.GetMode(), 2);
    EXPECT_TRUE(g_BottomBar.m_bTabsLocked);
    EXPECT_EQ(w.env.Count("sprite BarTabHeaderLogic 40012"), 5);
    for (int nTab : {1, 2, 3, 5, 6}) {
      ASSERT_NE(g_BottomBar.GetTab(nTab), nullptr);
      EXPECT_EQ(g_BottomBar.GetTab(nTab)->m_nId, nTab);
      EXPECT_TRUE(g_BottomBar.GetTab(nTab)->m_bLocked);
    }
    EXPECT_EQ(g_BottomBar.GetTab(1)->m_nX, 84);
    EXPECT_EQ(g_BottomBar.GetTab(5)->m_nY, 618);
  }
}

TEST(BottomBar, LoadFailsForAMenuThatCannotBeMadeOrACutRecord) {
  std::vector<uint8_t> buf(1024);
  uint8_t* pEnd;
  {
    CBarWorld w;
    g_BottomBar.OpenMenu(13, false);
    pEnd = g_BottomBar.Save(buf.data(), buf.data() + buf.size());
  }
  CBarWorld w;
  g_BottomBar.Term();
  // One word short is enough to fail; Load must notice the end of the buffer instead of reading
  // past it.
  EXPECT_EQ(g_BottomBar.Load(buf.data(), pEnd - 4), nullptr);
  EXPECT_EQ(g_BottomBar.Load(nullptr, pEnd), nullptr);
  g_BottomBar.Term();
  // A tab record naming a tab the bar does not have (the first record, tab 0, at its end).
  std::vector<uint8_t> bad(buf.begin(), buf.begin() + (pEnd - buf.data()));
  // The tab words are the last 28 of the record, 112 bytes, so in a 192-byte record this is byte
  // 80, where they begin. It is the low byte of a little-endian word, and writing 4 there names
  // tab 4, which the bar does not have.
  bad[bad.size() - 4 * 28] = 4;
  EXPECT_EQ(g_BottomBar.Load(bad.data(), bad.data() + bad.size()), nullptr);
  g_BottomBar.Term();
  // A maker that cannot make the saved menu.
  CBarMenuHolder::SetMenuMaker([](int) -> CBarMenu* { return nullptr; });
  EXPECT_EQ(g_BottomBar.Load(buf.data(), pEnd), nullptr);
  // The maker is static and would outlive this world, so the null-returning one must not be left
  // in place for later tests.
  CBarMenuHolder::SetMenuMaker(nullptr);
}

TEST(BottomBar, LocksReachTabsAndTown) {
  CBarWorld w;
  LockBottomBar();
  for (int nTab : {1, 2, 3, 5, 6}) EXPECT_TRUE(g_BottomBar.GetTab(nTab)->m_bLocked);
  EXPECT_TRUE(w.town.bPlotsLocked);
  EXPECT_TRUE(w.town.bInputLocked);
  UnlockBottomBar();
  for (int nTab : {1, 2, 3, 5, 6}) EXPECT_FALSE(g_BottomBar.GetTab(nTab)->m_bLocked);
  EXPECT_FALSE(w.town.bPlotsLocked);
  EXPECT_FALSE(w.town.bInputLocked);
}

TEST(BottomBar, GatesChangeOnlyButtonsOnThePage) {
  CBarWorld w;
  auto add = [&](int nId, DWORD dwFlags) {
    auto* p = new CFenGuiButton;
    p->Init(nId, RECT{0, 0, 10, 10}, nId, 0, dwFlags);
    w.env.page.AddElement(p, true);
    return p;
  };
  CFenGuiElement* pSell = add(3042, 0);
  CFenGuiElement* pHouse = add(3045, 0);
  // The gate treats the two buttons differently: 3042 is disabled, while 3045 is only locked and
  // keeps its enabled state.
  TutorialGateLotButtons(true);
  EXPECT_TRUE(pSell->Has(FENGUI_DISABLED));
  EXPECT_TRUE(pHouse->Has(FENGUI_LOCKED));
  EXPECT_FALSE(pHouse->Has(FENGUI_DISABLED));
  TutorialGateLotButtons(false);
  EXPECT_TRUE(pHouse->Has(FENGUI_LOCKED));   // not freed by the off form
  EXPECT_TRUE(pSell->Has(FENGUI_DISABLED));  // nor enabled again
  // This call is what takes the lock off 3045; passing false to the gate does not.
  TutorialFreeConstructHouse();
  EXPECT_FALSE(pHouse->Has(FENGUI_LOCKED));
  // The house menu's gates find none of their buttons here.
  const DWORD dwSell = pSell->GetFlags(), dwHouse = pHouse->GetFlags();
  TutorialGateHouseButtons();
  TutorialGateHouseUpgradeOnly();
  EXPECT_EQ(pSell->GetFlags(), dwSell);
  EXPECT_EQ(pHouse->GetFlags(), dwHouse);
  // Without a page the gate has nothing to search and must simply return. The lock removed above
  // therefore stays off.
  w.env.bPage = false;
  TutorialGateLotConstructHouse();
  EXPECT_FALSE(pHouse->Has(FENGUI_LOCKED));
}

TEST(BottomBar, FeedbackSprites) {
  CBarWorld w;
  w.env.log.clear();
  EXPECT_FALSE(AddTabFlash(nullptr));
  EXPECT_TRUE(AddTabFlash(g_BottomBar.GetTab(2)));
  EXPECT_TRUE(AddForwardAnimation(190, 618, "_WHITE"));
  EXPECT_TRUE(AddForwardAnimation(10, 20, nullptr));
  // Comparing the whole log also proves that the null tab added no line. A suffix is appended to
  // the splash name, and a null suffix leaves the plain name.
  EXPECT_EQ(w.env.log, (std::vector<std::string>{"flash 2", "forward GAME_BAR_SPLASH_WHITE at 190,618",
                                                 "forward GAME_BAR_SPLASH at 10,20"}));
}
