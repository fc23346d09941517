// The bar menu base: hover and refused-click dispatch, refresh with a resting pointer, the
// caption rectangle and the requirement rows, drawn into a recording canvas.
#include <gtest/gtest.h>

#include "game/town/plot.h"
#include "game/town/radiussel.h"
#include "tests/ui/bar/barfakes.h"

using namespace barfakes;

namespace {

// Drives the bottom bar and its menu base through fake menus, from pointer position to hover and
// refused-click calls, and from draw calls to logged lines. A test opens a menu, clears what
// opening recorded, sets the pointer or calls a draw method, then compares the result. This helper
// puts an extra button on the fake page, which takes it over, so tests must not delete the
// returned pointer.
CFenGuiElement* AddElement(CFakeBarEnv& env, int nId, RECT rc, DWORD dwFlags = 0) {
  auto* p = new CFenGuiButton;
  p->Init(nId, rc, nId, 0, dwFlags);
  env.page.AddElement(p, true);
  return p;
}

}  // namespace

TEST(BarMenu, HoverKeepsOnTabHeadersAndClearsOnEmptySpace) {
  CBarWorld w;
  g_BottomBar.OpenMenu(2, false);
  AddElement(w.env, 3001, RECT{200, 600, 290, 640});  // a tab header, outside the button area
  CFakeMenu* pMenu = w.Menu();
  // Opening the menu may have recorded a hover already, and the comparison at the end is exact.
  pMenu->hovers.clear();
  w.env.ptPointer = POINT{500, 694};
  g_BottomBar.Update();
  w.env.ptPointer = POINT{240, 620};
  g_BottomBar.Update();
  EXPECT_EQ(g_BottomBar.GetHoverId(), 3500);
  w.env.ptPointer = POINT{700, 700};
  g_BottomBar.Update();
  // Two calls for three updates: the tab header caused none, and the empty spot caused the 0.
  EXPECT_EQ(pMenu->hovers, (std::vector<int>{3500, 0}));
  EXPECT_EQ(g_BottomBar.GetHoverId(), 0);
}

// The button spans x 280 to 420 and so crosses the left edge of the button area. A press at 400 is
// inside the area and one at 300 is not, although both hit the button.
TEST(BarMenu, RefusedClickOnlyOnDisabledButtonsInTheAreaWhilePlayed) {
  struct Case {
    POINT pt;
    int nSub;
    bool bDisabled;
    bool bRefused;
  };
  const Case cases[] = {
      {{400, 700}, 2, true, true},
      {{400, 700}, 5, true, false},
      {{400, 700}, 2, false, false},
      {{300, 700}, 2, true, false},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps refusals from adding up.
    CBarWorld w;
    g_BottomBar.OpenMenu(2, false);
    AddElement(w.env, 3700, RECT{280, 690, 420, 710}, c.bDisabled ? DWORD{FENGUI_DISABLED} : DWORD{0});
    w.env.ptPointer = c.pt;
    w.env.nSub = c.nSub;
    w.env.bPressed = true;
    g_BottomBar.Update();
    EXPECT_EQ(w.Menu()->refused.size(), c.bRefused ? 1u : 0u) << c.pt.x << " " << c.nSub;
  }
}

TEST(BarMenu, RefreshUnderARestingPointerHoversTheRebuiltButton) {
  CBarWorld w;
  // Set before the menu opens, so the pointer never moves and any new hover must come from the
  // refresh.
  w.env.ptPointer = POINT{500, 694};
  g_BottomBar.OpenMenu(2, false);
  CFakeMenu* pMenu = w.Menu();
  pMenu->hovers.clear();
  RequestBarRefresh();
  g_BottomBar.Update();
  ASSERT_FALSE(pMenu->hovers.empty());
  EXPECT_EQ(pMenu->hovers.front(), 3500);
  EXPECT_EQ(g_BottomBar.GetHoverId(), 3500);
  // The page must point to the new button, not to the one the refresh removed.
  EXPECT_EQ(w.env.page.GetHover(), w.env.page.FindElement(3500));
}

TEST(BarMenu, CaptionRectangleAndItsLoad) {
  CBarWorld w;
  g_BottomBar.OpenMenu(2, false);
  CBarMenu* pMenu = w.Menu();
  const RECT& rc = pMenu->GetCaptionRect();
  EXPECT_EQ((std::vector<long>{rc.left, rc.top, rc.right, rc.bottom}),
            (std::vector<long>{325, 92, 925, 108}));
  uint8_t buf[4];
  ASSERT_NE(pMenu->Save(buf, buf + 4), nullptr);
  // The arguments are centre and width. Half of 51 is cut to 25, so the edges are 75 and 125 and
  // the width is really 50.
  pMenu->SetCaptionRect(100, 51);
  EXPECT_EQ(pMenu->GetCaptionRect().left, 75);
  EXPECT_EQ(pMenu->GetCaptionRect().right, 125);
  // Returning buf + 4 shows that Load used exactly four bytes. The rectangle must then be the one
  // from before the change.
  ASSERT_EQ(pMenu->Load(buf, buf + 4), buf + 4);
  EXPECT_EQ(pMenu->GetCaptionRect().left, 325);
  EXPECT_EQ(pMenu->GetMenuId(), 2);
}

// Row n has its text at y = 4 + 18 * n, so row 1 starts at 22 and row 5 at 94, with the icon 7
// lower. Only rows 1 to 5 exist, hence the refusals of 0 and 6. A requirement that is met uses
// icon frame 2, an unmet one frame 3, and the carpenter row changes its text as well.
TEST(BarMenu, RequirementRows) {
  CBarWorld w(
      "[string]\nID=FIS_BASE_1\nval=Cost: %s\n"
      "[string]\nID=FIS_BASE_2\nval=Workers: %i\n"
      "[string]\nID=FIS_BASE_20\nval=Carpenter %i\n"
      "[string]\nID=FIS_BASE_21\nval=No carpenter %i\n"
      "[string]\nID=FIS_HARVEST_MATERIALS\nval=Harvest %n\n");
  w.env.AddImage(kBarPlates, 1, 1024, 160);
  for (const char* psz : {"MONEY", "WORKERS", "CARPENTER"})
    for (int f : {2, 3}) w.env.AddImage(std::string("GAME_BAR_ICONS_") + psz, f);
  g_BottomBar.OpenMenu(2, false);
  CBarMenu* pMenu = w.Menu();
  w.env.log.clear();
  EXPECT_TRUE(pMenu->DrawRowCost(1, 250, true));
  EXPECT_TRUE(pMenu->DrawRowWorkers(5, 3, false));
  EXPECT_TRUE(pMenu->DrawRowCarpenter(2, 1, false));
  EXPECT_FALSE(pMenu->DrawRowWorkers(0, 3, true));
  EXPECT_FALSE(pMenu->DrawRowCost(6, 3, true));
  // Draws nothing: the expected lines hold no text for row 3.
  pMenu->DrawRowHarvest(3, 5, 3);
  // A format that does not fit its value is shown as it stands.
  pMenu->DrawRowHarvest(4, 5, 2);
  const std::vector<std::string> expected = {
      "text GAME_BAR_MENUS_PLATES#1 \"Cost: $250\" (162,22)-(352,38) 950 0xC05",
      "blit GAME_BAR_ICONS_MONEY#2 at 147,29 on GAME_BAR_MENUS_PLATES#1",
      "text GAME_BAR_MENUS_PLATES#1 \"Workers: 3\" (162,94)-(352,110) 950 0xC05",
      "blit GAME_BAR_ICONS_WORKERS#3 at 147,101 on GAME_BAR_MENUS_PLATES#1",
      "text GAME_BAR_MENUS_PLATES#1 \"No carpenter 1\" (162,40)-(352,56) 950 0xC05",
      "blit GAME_BAR_ICONS_CARPENTER#3 at 147,47 on GAME_BAR_MENUS_PLATES#1",
      "text GAME_BAR_MENUS_PLATES#1 \"Harvest %n\" (162,76)-(352,92) 950 0xC05",
  };
  EXPECT_EQ(w.env.log, expected);
}

TEST(BarMenu, TextsNeedACanvasAndAText) {
  CBarWorld w;
  g_BottomBar.OpenMenu(2, false);
  CBarMenu* pMenu = w.Menu();
  EXPECT_FALSE(pMenu->DrawTitle("Hello"));  // no canvas
  w.env.AddImage(kBarPlates, 1, 1024, 160);
  EXPECT_FALSE(pMenu->DrawTitle(""));
  EXPECT_FALSE(pMenu->DrawTitle(nullptr));
  EXPECT_TRUE(pMenu->DrawCaption("Hello"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_MENUS_PLATES#1 \"Hello\" (425,20)-(825,44) 1100 0x800"));
  // The canvas top is at 708 - 80 = 628, so the button's edges 674 and 714 become 46 and 86. The
  // upper text ends at 48, two pixels into the button, and the lower one starts at 86. Both reach
  // 15 pixels past its sides, from 478 - 15 = 463 to 514 + 15 = 529.
  EXPECT_TRUE(pMenu->DrawButtonCaptions(3500, "up", "down"));
  // The shifted button (478,674)-(514,714) on a canvas whose hot spot (512, 80) shows at (512, 708).
  EXPECT_TRUE(w.env.Has("text GAME_BAR_MENUS_PLATES#1 \"up\" (463,36)-(529,48) 950 0x812"));
  EXPECT_TRUE(w.env.Has("text GAME_BAR_MENUS_PLATES#1 \"down\" (463,86)-(529,98) 950 0x811"));
}

TEST(BarMenu, ClosingClearsOnlyTheConstructionPreview) {
  CBarWorld w;
  CPlot lot;
  for (int nMode : {1, 2}) {
    g_BottomBar.OpenMenu(10, false);
    // Set after the menu opens, so that only closing it can change the selection.
    g_RadiusSelection.m_pLot = &lot;
    g_RadiusSelection.m_nMode = nMode;
    g_BottomBar.OpenMenu(0, false);
    EXPECT_EQ(g_RadiusSelection.m_pLot != nullptr, nMode == 1) << nMode;
  }
  // The selection is global and the lot is local, so a pointer left behind would outlive the lot
  // and reach later tests.
  g_RadiusSelection.m_pLot = nullptr;
  g_RadiusSelection.m_nMode = 0;
}
