// The bar's menus as a player sees them: the real pictures, fonts and English texts of the
// built-in archive on the bottom bar of a 1024 by 768 frame, kept as goldens of the bar's strip.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/gui/fengui.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/logics/gamelogics.h"
#include "game/player/playerres.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddpresent.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/support/golden.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"

namespace {

// The plate and its buttons, below the tab headers.
constexpr int kWidth = 1024, kHeight = 768, kStripTop = 646;

// Each test sets the player's resources and the lot first, then opens a menu, runs Frames and
// compares Strip with a golden. The engine, town and bar are globals, so SetUp builds them and
// TearDown takes them down again for every test.
class MenuFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    // The null backend and the virtual clock come before the engine starts, so time moves only
    // when Frames advances it and the pictures repeat exactly.
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    // A fatal assertion inside Open returns only from Open; this wrapper makes SetUp stop as well.
    ASSERT_NO_FATAL_FAILURE(rez_.Open({"info\\config.fif", "info\\lang-english.fif"}));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez_.loader, nullptr));
    LocaliseHouseModels();
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), kWidth, kHeight, 32,
                                      kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(rez_.info, &rez_.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez_.mgr.GetDirByPath("GAME_IMAGES")), 0);
    // Registration is skipped when the registry already holds the logics, because this fixture
    // runs once per test and TearDown does not unregister them.
    if (!AreGameLogicsRegistered(g_KilnSeam.GetEngine()->GetLogicRegistry())) {
      ASSERT_TRUE(RegisterGameLogics(g_KilnSeam.GetEngine()));
    }
    CDirSurf* back = g_KilnSeam.GetEngine()->GetDisplay()->GetBackPage()->GetSurface();
    // A fixed colour behind the bar keeps whatever the page held before out of the goldens.
    back->Fill(0x3C8A46);
    g_KilnSeam.GetEngine()->GetDisplay()->RestoreWorkPage();
    // The global keeps a plain pointer to this fixture's page, so TearDown has to reset it before
    // the fixture is destroyed.
    g_BarPlayInput.pPage = &page_;
    g_BarPlayInput.nSubState = 2;
    g_PlayerRes.Reset();
    g_PlotMgr.Reset();
    CTownLevel level;
    level.nLevel = 3;
    g_PlotMgr.SetLevel(level);
    g_nCurrentTrack = 5;
    g_nGameMode = 0;
    g_BottomBar.Init(1, 1);
  }
  void TearDown() override {
    // The bar ends while its page and the engine still exist; the page is cleared next, and the
    // engine goes before its decoders and texts.
    g_BottomBar.Term();
    page_.Clear();
    g_BarPlayInput = CBarPlayInput();
    g_PlotMgr.Reset();
    g_PlayerRes.Reset();
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    ResetGameInfo();
    fenplat::UseVirtualClock(false);
  }
  // A few frames of play, the pointer resting at (x, y).
  void Frames(int x, int y) {
    g_ptMouse = POINT{x, y};
    // Three frames of 20 ms move the virtual clock and the game clock on by 60 ms together. The
    // bar updates before the page handles the pointer, so buttons made in this frame can already
    // show as hovered.
    for (int i = 0; i < 3; ++i) {
      fenplat::AdvanceVirtualClock(20);
      g_dwFrameMs = 20;
      g_dwGameClock += 20;
      g_BottomBar.Update();
      // The play screen's page picks each button's frame: normal, hovered or disabled.
      page_.OnMouseMove(0, x, y);
      page_.Draw(true);
      g_KilnSeam.PresentFrame();
    }
  }
  // The bar's strip of the frame.
  static fentest::RgbImage Strip() {
    // Reads the primary surface, so PresentFrame must have run. The strip is 1024 wide and 768 -
    // 646 = 122 high.
    ddstub::PixelView view;
    fentest::RgbImage img;
    EXPECT_TRUE(ddstub::GetPrimaryView(&view));
    EXPECT_TRUE(fentest::ImageOfView(view, &img));
    return fentest::CropImage(img, 0, kStripTop, kWidth, kHeight - kStripTop);
  }
  // Returns null when the lot cannot be added or built on. The state is set before the lot is
  // selected and the menu opened.
  static CPlot* SelectLot(int nOwner, int nState) {
    CPlot* p = g_PlotMgr.AddPlot(300, 300, 0);
    if (!p || !g_PlotMgr.PlaceBuilding(p->m_nIndex, kModelLot, nOwner, false, false)) return nullptr;
    p->m_nState = nState;
    g_PlotMgr.Select(p);
    return p;
  }

  gametest::BuiltInArchive rez_;
  CFenGuiMgr page_;
};

TEST_F(MenuFrames, WorkersWithTheMiddleCrewHovered) {
  g_PlayerRes.m_nMoney = 100000;
  g_PlayerRes.m_nWorkers = 6;
  ASSERT_TRUE(g_BottomBar.OpenMenu(2, false));
  // The point (625, 694) is where the two-worker crew's button stands when nobody is sick.
  Frames(625, 694);
  EXPECT_TRUE(fentest::MatchesGoldenImage("barmenus", "workers-hire2", Strip()));
}

TEST_F(MenuFrames, TownLotForSaleWithBuyHovered) {
  g_PlayerRes.m_nMoney = 1000000;
  ASSERT_NE(SelectLot(kOwnerTown, kPlotForSale), nullptr);
  ASSERT_TRUE(g_BottomBar.OpenMenu(9, false));
  // With three offers on the plate, Buy is the leftmost, at x 549.
  Frames(549, 694);
  EXPECT_TRUE(fentest::MatchesGoldenImage("barmenus", "lot-buy", Strip()));
}

TEST_F(MenuFrames, HouseConstructionWithAModelHovered) {
  // Money, workers and materials are all set before the menu opens, as the goldens show the
  // buttons in the state these give them.
  g_PlayerRes.m_nMoney = 1000000;
  g_PlayerRes.m_nWorkers = 20;
  g_PlayerRes.m_nMaterials = 400;
  ASSERT_NE(SelectLot(kOwnerPlayer, kPlotNormal), nullptr);
  ASSERT_TRUE(g_BottomBar.OpenMenu(10, false));
  Frames(463, 694);
  EXPECT_TRUE(fentest::MatchesGoldenImage("barmenus", "construct-house", Strip()));
}

}  // namespace
