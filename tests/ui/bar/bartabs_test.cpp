// The tab headers, the resource watcher and the loop cues of the meter menus.
#include <gtest/gtest.h>

#include "tests/ui/bar/barfakes.h"

using namespace barfakes;

namespace {

// Checks the tab headers through the global g_BottomBar: the repaint that follows a change of
// resource counts, the frame a header takes under the mouse, the tab that goes with an open menu,
// and the loops that Term fades. Each test builds a CBarWorld, drives the bar and then looks for
// lines in the fake environment's log. The log only grows, so a test clears it just before the
// step whose lines it counts.
const char* kTabTexts =
    "[string]\nID=FIS_BAR_TAB_WORKERS\nval=Workers\n"
    "[string]\nID=FIS_BAR_RES_WORKERS_TEMPLATE\nval=%i (%i free)\n"
    "[string]\nID=FIS_BAR_TAB_MONEY_AND_GOALS\nval=Money\n";

void AddTabImages(CFakeBarEnv& env) {
  for (const char* psz : {"MONEY", "WORKERS", "MATERIALS", "FARMERS"})
    for (int f = 1; f <= 4; ++f) {
      env.AddImage(std::string("GAME_BAR_TABS_") + psz, f);
      env.AddImage(std::string("GAME_BAR_TABS_") + psz + "_CLEAN", f);
    }
  // Frame 1 is left out because the bar repaints only frames 2 to 4 of a tab, and the poison
  // images serve as backgrounds for those.
  for (int f = 2; f <= 4; ++f) env.AddImage("GAME_BAR_TABS_WORKERS_POISON", f);
}

}  // namespace

TEST(BarTabs, FirstCheckWritesEveryTabThenOnlyChanges) {
  CBarWorld w(kTabTexts);
  AddTabImages(w.env);
  g_BottomBar.Update();
  // Three frames of each of the four tabs are wiped, whatever the counts.
  for (const char* psz : {"MONEY", "WORKERS", "MATERIALS", "FARMERS"})
    for (int f = 2; f <= 4; ++f) {
      const std::string s = std::string("GAME_BAR_TABS_") + psz;
      EXPECT_TRUE(
          w.env.Has("copy " + s + "_CLEAN#" + std::to_string(f) + " on " + s + "#" + std::to_string(f)));
    }
  EXPECT_TRUE(w.env.Has("text GAME_BAR_TABS_MONEY#2 \"$0\" (46,29)-(155,45) 950 0x404"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_TABS_WORKERS#3 \"0 (0 free)\" (46,25)-(155,41) 950 0x404"));
  w.env.log.clear();
  g_BottomBar.Update();
  // An Update with unchanged counts must cost no image work at all.
  EXPECT_EQ(w.env.Count("copy "), 0);
  g_PlayerRes.m_nWorkers = 4;
  g_PlayerRes.m_nSickWorkers = 1;
  g_BottomBar.Update();
  // Only the workers tab changed, so its three frames are copied and the nine of the other tabs
  // are left. One sick worker switches the background to the POISON set, and the text takes the
  // sick off the total: 4 - 1 = 3 free.
  EXPECT_EQ(w.env.Count("copy "), 3);
  EXPECT_TRUE(w.env.Has("copy GAME_BAR_TABS_WORKERS_POISON#2 on GAME_BAR_TABS_WORKERS#2"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_TABS_WORKERS#2 \"4 (3 free)\" (46,29)-(155,45) 950 0x404"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_TABS_WORKERS#3 \"Workers\" (46,15)-(155,24) 950 0x404"));
  // A worker falling ill changes only the free count and still rewrites the tab.
  w.env.log.clear();
  g_PlayerRes.m_nSickWorkers = 2;
  g_BottomBar.Update();
  // The total is still 4, so a comparison of totals alone would miss this and leave "3 free" on
  // the tab.
  EXPECT_EQ(w.env.Count("copy GAME_BAR_TABS_WORKERS_POISON"), 3);
}

TEST(BarTabs, HeaderFrames) {
  struct Case {
    int nTab;
    bool bLocked;
    int nFrame;
    bool bOver, bPress;
    int nResult;
    int nPosts;
    const char* pszSound;
  };
  // Menu 1 is open, so tab 1 is the current one. Tab 2 rises from frame 2 to 3 under the mouse and
  // sounds only on that change; already at 3 it stays silent. A lock holds tab 2 at frame 2 and
  // swallows the press, while the current tab goes to frame 4 even when locked.
  const Case cases[] = {
      {2, false, 2, true, false, 3, 0, "sound GAME_BAR_TABSLIDEUP"},
      {2, false, 3, true, false, 3, 0, nullptr},
      {2, false, 3, true, true, 3, 1, "sound GAME_BAR_TABCLICK"},
      {2, false, 3, false, false, 2, 0, nullptr},
      {2, true, 2, true, true, 2, 0, nullptr},
      {1, true, 2, true, true, 4, 0, nullptr},  // the current tab
  };
  for (const Case& c : cases) {
    CBarWorld w;
    g_BottomBar.OpenMenu(1, false);
    CBarTab* pTab = g_BottomBar.GetTab(c.nTab);
    pTab->m_bLocked = c.bLocked;
    w.env.log.clear();
    EXPECT_EQ(StepBarTabHeader(pTab, c.nFrame, c.bOver, c.bPress), c.nResult) << c.nTab << c.nFrame;
    auto cmds = w.env.DrainCommands();
    ASSERT_EQ(static_cast<int>(cmds.size()), c.nPosts);
    if (c.nPosts) {
      // The posted command is 2999 plus the tab id, so tab 2 posts 3001.
      EXPECT_EQ(cmds[0].first, 2999 + c.nTab);
    }
    EXPECT_EQ(w.env.Count("sound"), c.pszSound ? 1 : 0);
    if (c.pszSound) {
      EXPECT_TRUE(w.env.Has(c.pszSound));
    }
  }
}

TEST(BarTabs, CurrentTabFollowsTheOpenMenu) {
  CBarWorld w;
  // Tab 6 is the current one while no menu is open.
  EXPECT_EQ(g_BottomBar.GetCurrentTabId(), 6);
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 0);
  g_BottomBar.OpenMenu(40, false);
  EXPECT_EQ(g_BottomBar.GetCurrentTabId(), 2);
  g_BottomBar.OpenMenu(36, false);
  EXPECT_EQ(g_BottomBar.GetCurrentTabId(), 5);
  EXPECT_EQ(g_BottomBar.GetTab(0), nullptr);
  EXPECT_EQ(g_BottomBar.GetTab(7), nullptr);
}

TEST(BarTabs, ClearingTheBarFadesTheTwoLoops) {
  CBarWorld w;
  g_BottomBar.OpenMenu(6, false);
  w.env.log.clear();
  // Both loops are faded although only menu 6 is open.
  g_BottomBar.Term();
  EXPECT_TRUE(w.env.Has("fade GAME_BAR_TRAININGWORKERS 350"));
  EXPECT_TRUE(w.env.Has("fade GAME_BAR_DELIVERINGMATERIALS 350"));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 0);
}
