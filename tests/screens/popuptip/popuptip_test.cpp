/*
 * Checks where popup tips are placed and when they may appear. The geometry functions are tested
 * with plain numbers. The show and close functions run against a fake environment, which supplies
 * the game's state and records what they ask for. Each such test installs its fake before the
 * first call and removes it on leaving.
 */
#include "screens/popuptip/popuptip.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(PopupTip, AutomaticDirectionByAnchor) {
  const struct {
    int x, y, nDir;
  } kCases[] = {
      {100, 100, 7}, {400, 100, 8}, {499, 150, 8}, {500, 150, 9}, {301, 200, 8}, {300, 200, 7},  // top row
      {100, 201, 4}, {400, 300, 4}, {401, 399, 6},                                               // the middle band
      {100, 400, 1}, {450, 700, 2}, {900, 650, 3},                                               // bottom row
  };
  // The cases sit on the borders. The top row runs to y 200 and the bottom row starts at 400. The
  // top row's columns change between x 300 and 301 and between 499 and 500, while the middle band
  // splits between 400 and 401 into 4 or 6, with no centre.
  for (const auto& k : kCases) EXPECT_EQ(PopupAutoDirection(k.x, k.y), k.nDir) << k.x << "," << k.y;
}

// Straight directions move by the full distance, diagonal ones by 0.65 of it: direction 1 gives
// 500 + 65 and 300 - 26. The box offset is half the box, 100 and 50. The hint goes to the opposite
// side by its full size, so direction 1 gives 500 - 20 and 300 + 10.
TEST(PopupTip, AnchorShiftsBoxOffsetsAndHintPlaces) {
  const struct {
    int nDir, sx, sy;  // anchor (500, 300) shifted by distances (100, 40)
    int ox, oy;        // box offset for 200 by 100
    int hx, hy;        // hint place for 20 by 10 beside (500, 300)
  } kCases[] = {
      {1, 565, 274, 100, -50, 480, 310}, {2, 500, 260, 0, -50, 500, 310}, {3, 435, 274, -100, -50, 520, 310},
      {4, 600, 300, 100, 0, 480, 300},   {5, 500, 300, 0, 0, 500, 300},   {6, 400, 300, -100, 0, 520, 300},
      {7, 565, 326, 100, 50, 480, 290},  {8, 500, 340, 0, 50, 500, 290},  {9, 435, 326, -100, 50, 520, 290},
  };
  for (const auto& k : kCases) {
    // Set again for each case, because the shift changes them in place and the hint place later
    // overwrites them.
    int x = 500, y = 300;
    PopupAnchorShift(k.nDir, 100, 40, &x, &y);
    EXPECT_EQ(x, k.sx) << k.nDir;
    EXPECT_EQ(y, k.sy) << k.nDir;
    int dx = 0, dy = 0;
    PopupBoxOffset(k.nDir, 200, 100, &dx, &dy);
    EXPECT_EQ(dx, k.ox) << k.nDir;
    EXPECT_EQ(dy, k.oy) << k.nDir;
    PopupHintPlace(k.nDir, 500, 300, 20, 10, &x, &y);
    EXPECT_EQ(x, k.hx) << k.nDir;
    EXPECT_EQ(y, k.hy) << k.nDir;
  }
  // A click closes the tip once 1500 ms have passed: 1499 is too early, 1500 is enough.
  EXPECT_FALSE(PopupClickCloses(1000, 2499));
  EXPECT_TRUE(PopupClickCloses(1000, 2500));
}

// The defaults describe a game in which tips may appear, so a test changes just the condition it
// is about.
struct FakeTipEnv : CPopupTipEnv {
  bool bDialog = false, bPlay = true, bHeld = false, bOff = false, bSign = false, bFace = true;
  int nSub = 2, nPushes = 0, nSignState = 0;
  std::vector<int> shown, hints, signs;
  bool IsDialogUp() override { return bDialog; }
  bool HasPlayState() override { return bPlay; }
  int GetSubState() override { return nSub; }
  bool IsPrimaryButtonHeld() override { return bHeld; }
  bool AreTipsOff() override { return bOff; }
  void SetTipsOff() override { bOff = true; }
  void MarkTipShown(int n) override { shown.push_back(n); }
  bool PushDialog() override { return ++nPushes > 0; }
  bool GetFrameSize(const char*, int n, int* w, int* h) override {
    *w = 40, *h = 20;
    // Pictures up to 35 exist; the hint test asks for 36 to get a refusal.
    return n <= 35;
  }
  bool AddHint(int n, const char*, int, int) override {
    hints.push_back(n);
    return true;
  }
  bool SignExists() override { return bSign; }
  bool AddSign(int n) override {
    signs.push_back(n);
    // Marks the sign as present, which makes the next request fail until the flag is cleared.
    bSign = true;
    return true;
  }
  bool DrawSignFace(int) override { return bFace; }
  // AddSign stores the number before it sets bSign, so the list has an element when back() is
  // reached.
  int GetSignTip() override { return bSign ? signs.back() : 0; }
  int GetSignState() override { return nSignState; }
  void SetSignState(int n) override { nSignState = n; }
};

// Declare it after the fake: it is then destroyed first, and the global pointer is cleared while
// the fake still exists, even if a failed ASSERT leaves the test early.
struct EnvScope {
  explicit EnvScope(CPopupTipEnv* p) { SetPopupTipEnv(p); }
  ~EnvScope() { SetPopupTipEnv(nullptr); }
};

TEST(PopupTip, OnlyTheHowToPlayTipIsADialog) {
  FakeTipEnv e;
  EnvScope s(&e);
  EXPECT_FALSE(ShowPopupTipDialog(2, 100, 100));
  EXPECT_FALSE(ShowPopupTipDialog(0, 100, 100));
  EXPECT_EQ(e.nPushes, 0);
  EXPECT_TRUE(ShowPopupTipDialog(1, 100, 100));
  EXPECT_EQ(e.nPushes, 1);
  EXPECT_EQ(g_PendingTip.nDirection, 5);
  EXPECT_STREQ(g_PendingTip.szTitleKey, "FIS_PT_TITLE_HOW_TO_PLAY");
  // The two refused calls left no record, so a tip is marked as shown after it has been accepted.
  EXPECT_EQ(e.shown, std::vector<int>{1});
}

// Nothing shows while a dialog is up, play is paused, the button is held or tips are off.
TEST(PopupTip, RefusedWhileBusyPausedOrSwitchedOff) {
  const struct {
    const char* pszWhy;
    void (*set)(FakeTipEnv&);
  } kCases[] = {
      {"dialog", [](FakeTipEnv& e) { e.bDialog = true; }},
      {"paused", [](FakeTipEnv& e) { e.nSub = 3; }},
      {"tips off", [](FakeTipEnv& e) { e.bOff = true; }},
  };
  for (const auto& k : kCases) {
    // A new fake for each case keeps the conditions from adding up.
    FakeTipEnv e;
    EnvScope s(&e);
    k.set(e);
    EXPECT_FALSE(ShowPopupTipDialog(1, 0, 0)) << k.pszWhy;
    EXPECT_FALSE(ShowPopupHint(3, 0, 0, 2)) << k.pszWhy;
    EXPECT_FALSE(ShowPopupTipSign(3)) << k.pszWhy;
    EXPECT_TRUE(e.shown.empty()) << k.pszWhy;
  }
  FakeTipEnv e;
  EnvScope s(&e);
  // A held button stops the dialog but not the hint.
  e.bHeld = true;
  EXPECT_FALSE(ShowPopupTipDialog(1, 0, 0));
  EXPECT_TRUE(ShowPopupHint(3, 0, 0, 2));
  EXPECT_FALSE(ShowPopupHint(36, 0, 0, 2));  // no such picture
}

TEST(PopupTip, ASecondSignIsRefusedAndClosingIsOnce) {
  FakeTipEnv e;
  EnvScope s(&e);
  e.bFace = false;
  EXPECT_FALSE(ShowPopupTipSign(4));  // a tip without a text
  e.bFace = true;
  EXPECT_TRUE(ShowPopupTipSign(4));
  EXPECT_FALSE(ShowPopupTipSign(5));
  // The tip refused for lack of a text and the refused second sign never reached AddSign.
  EXPECT_EQ(e.signs, std::vector<int>{4});
  e.nSignState = 5;
  ClosePopupTipSign();
  // Closing moves a waiting sign from 5 to 19025. A sign already at 19026 keeps its state, so a
  // repeated close does not start the closing again.
  EXPECT_EQ(e.nSignState, 19025);
  e.nSignState = 19026;
  ClosePopupTipSign();
  EXPECT_EQ(e.nSignState, 19026);
}

}  // namespace
