// The play state's pop-up requests: the tip box, the hint bubble and the tip sign with its buttons.
#include <gtest/gtest.h>

#include <vector>

#include "game/play/playstate.h"
#include "game/profile/user.h"
#include "screens/popuptip/popuptip.h"
#include "tests/game/play/playfixture.h"

namespace {

// The play state's real checks (sub-state, tips switch); the box, the bubble and the sign are
// recorded instead of drawn, since the fixture runs without a display.
struct RecordingTipEnv : CPopupTipEnv {
  int nPushes = 0, nSignState = 0;
  std::vector<int> hints, hintPlaces, signs, faces;
  bool IsDialogUp() override { return false; }
  bool IsPrimaryButtonHeld() override { return false; }
  bool PushDialog() override { return ++nPushes > 0; }
  bool GetFrameSize(const char*, int, int* w, int* h) override {
    *w = 40, *h = 20;
    return true;
  }
  bool AddHint(int n, const char*, int x, int y) override {
    hints.push_back(n);
    hintPlaces = {x, y};
    return true;
  }
  bool SignExists() override { return nSignState != 0; }
  bool AddSign(int n) override {
    signs.push_back(n);
    nSignState = 5;
    return true;
  }
  bool DrawSignFace(int n) override {
    faces.push_back(n);
    return true;
  }
  int GetSignTip() override { return nSignState ? signs.back() : 0; }
  int GetSignState() override { return nSignState; }
  void SetSignState(int n) override { nSignState = n; }
};

class PlayPopupTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    SetPopupTipEnv(&env_);
    g_CurrentUser.m_bDisableTips = false;
    for (int32_t& n : g_CurrentUser.m_aAllTips) n = 0;
    Start(0, 2, 4);
    ASSERT_TRUE(PassIntro());
    Frames(1);  // the bar sees the playing sub-state from this frame on
  }
  void TearDown() override {
    PlayTest::TearDown();
    SetPopupTipEnv(nullptr);
    g_CurrentUser.m_bDisableTips = false;
  }

  RecordingTipEnv env_;
};

TEST_F(PlayPopupTest, ATipRequestOpensTheBoxOnceAtItsAnchor) {
  state_->RequestPopup(1, 1, 0, 300, 200);
  EXPECT_TRUE(state_->OnCommand(0, 44068, 0));
  EXPECT_EQ(env_.nPushes, 1);
  EXPECT_EQ(g_PendingTip.x, 300);
  EXPECT_EQ(g_PendingTip.y, 200);
  EXPECT_STREQ(g_PendingTip.szBodyKey, "FIS_PT_BODY_HOW_TO_PLAY");
  EXPECT_EQ(g_CurrentUser.m_aAllTips[1], 1);
  // The request was served: a second command shows nothing.
  state_->OnCommand(0, 44068, 0);
  EXPECT_EQ(env_.nPushes, 1);
}

TEST_F(PlayPopupTest, RequestsOutsidePlayAreDroppedNotKept) {
  ASSERT_TRUE(state_->SetSub(kSubGoalsMet));
  Frames(1);
  for (int nCommand : {44068, 45102, 45103}) {
    state_->RequestPopup(1, 1, 6, 500, 400);
    state_->OnCommand(0, nCommand, 0);
  }
  EXPECT_EQ(env_.nPushes, 0);
  EXPECT_TRUE(env_.hints.empty());
  EXPECT_TRUE(env_.signs.empty());
  // Back in play, the old requests are gone.
  ASSERT_TRUE(state_->SetSub(kSubPlay));
  Frames(1);
  for (int nCommand : {44068, 45102, 45103}) state_->OnCommand(0, nCommand, 0);
  EXPECT_EQ(env_.nPushes, 0);
  EXPECT_TRUE(env_.hints.empty());
  EXPECT_TRUE(env_.signs.empty());
}

TEST_F(PlayPopupTest, AHintRequestStandsBesideItsPoint) {
  state_->RequestPopup(2, 3, 6, 500, 400);
  state_->OnCommand(0, 45102, 0);
  EXPECT_EQ(env_.hints, std::vector<int>{3});
  EXPECT_EQ(env_.hintPlaces, (std::vector<int>{540, 400}));  // right of the point by its width
  EXPECT_EQ(g_CurrentUser.m_aAllTips[3], 1);
}

TEST_F(PlayPopupTest, TheSignsButtonsCloseItAndDisableSwitchesTipsOff) {
  state_->RequestPopup(3, 4, 0, 0, 0);
  state_->OnCommand(0, 45103, 0);
  EXPECT_EQ(env_.signs, std::vector<int>{4});
  EXPECT_EQ(g_CurrentUser.m_aAllTips[4], 1);
  // A second request while it stands is refused.
  state_->RequestPopup(3, 5, 0, 0, 0);
  state_->OnCommand(0, 45103, 0);
  EXPECT_EQ(env_.signs, std::vector<int>{4});
  // OK fades it out; tips stay on.
  state_->OnCommand(0, 45104, 0);
  EXPECT_EQ(env_.nSignState, 19025);
  EXPECT_FALSE(g_CurrentUser.m_bDisableTips);

  env_.nSignState = 5;
  state_->OnCommand(0, 45105, 0);
  EXPECT_EQ(env_.nSignState, 19025);
  EXPECT_TRUE(g_CurrentUser.m_bDisableTips);
  env_.nSignState = 0;
  state_->RequestPopup(3, 6, 0, 0, 0);
  state_->OnCommand(0, 45103, 0);
  state_->RequestPopup(1, 1, 0, 0, 0);
  state_->OnCommand(0, 44068, 0);
  EXPECT_EQ(env_.signs, std::vector<int>{4});
  EXPECT_EQ(env_.nPushes, 0);
}

// The tip sign's face is drawn into surfaces the display may lose: a screen change and a restore
// draw it again.
TEST_F(PlayPopupTest, TheTipSignIsDrawnAgainAfterAScreenChangeAndARestore) {
  EXPECT_TRUE(state_->OnRestore());
  EXPECT_TRUE(env_.faces.empty()) << "no sign, nothing to draw";
  state_->RequestPopup(3, 4, 0, 0, 0);
  state_->OnCommand(0, 45103, 0);
  ASSERT_EQ(env_.faces, std::vector<int>{4});
  EXPECT_TRUE(state_->OnScreenChange());
  EXPECT_TRUE(state_->OnRestore());
  EXPECT_EQ(env_.faces, (std::vector<int>{4, 4, 4}));
}

}  // namespace
