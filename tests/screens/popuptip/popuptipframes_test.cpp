// The tip sign as the player sees it over a level's town, drawn with the
// built-in archive's pictures, fonts and texts on the game clock.
#include <gtest/gtest.h>

#include "engine/sprite/spritemgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "screens/popuptip/popuptip.h"
#include "tests/game/core/townbackdrop.h"
#include "tests/support/golden.h"
#include "ui/bar/barenv.h"

namespace {

// A level being played, with no dialog up.
struct PlayingEnv : CPopupTipEnv {
  bool IsDialogUp() override { return false; }
  bool HasPlayState() override { return true; }
  int GetSubState() override { return 2; }
  bool IsPrimaryButtonHeld() override { return false; }
  bool AreTipsOff() override { return false; }
};

class PopupTipFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(town_.Open("MAPS_IMAGES_BKGNDS_LEVEL05"));
    g_LogicInput = {};
    g_BarPlayInput.nSubState = 2;
    SetPopupTipEnv(&env_);
  }
  void TearDown() override {
    SetPopupTipEnv(nullptr);
    g_BarPlayInput.nSubState = 0;
    g_LogicInput = {};
    town_.Close();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      fenplat::AdvanceVirtualClock(20);
      g_dwFrameMs = 20;
      g_dwGameClock += 20;
      g_KilnSeam.PresentFrame();
    }
  }

  gametest::TownBackdrop town_;
  PlayingEnv env_;
};

TEST_F(PopupTipFrames, TheSignSlidesInWithItsTextAndButtonsAndFadesWhenClosed) {
  // The first sprite of a run gets key 0, which the bar's look-ups take for none; a level always
  // has sprites before its first tip.
  ASSERT_NE(GetGameSpriteMgr()->AddSpriteByLogicName(1, 0, 0, 0, "DoNothing", 0), nullptr);
  ASSERT_TRUE(ShowPopupTipSign(4));
  Frames(80);
  EXPECT_EQ(env_.GetSignState(), 5) << "the sign has settled and waits";
  EXPECT_TRUE(fentest::MatchesGoldenImage("popuptip", "sign", fentest::ImageOfScreen()));
  ClosePopupTipSign();
  Frames(40);
  EXPECT_FALSE(SpriteGroupExists(kPopupSignGroup));
}

}  // namespace
