/*
 * Draws message box buttons, check boxes and sliders onto a small back page and reads pixels back
 * to see which frame was used. Buttons and check boxes pick one of four coloured frames from their
 * state. A button also keeps a copy of what lay behind it and puts that back before a redraw,
 * which shows through the hole in the hover frame. The copy comes from the back page, or from the
 * surface in g_DialogBackdrop while that is in use, so the fixture resets this global before and
 * after a test.
 */
#include "game/widgets/msgwidgets.h"

#include "tests/engine/kiln/kilnfixture.h"

using namespace kilntest;

namespace {

// The same magenta is set as the transparent colour of the image sets in SetUp. The two must agree
// for the hole in frame 4 to be see-through.
constexpr DWORD kKey = 0xFF00FF;
constexpr DWORD kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080, kWhite = 0xFFFFFF;

class MsgWidgetsTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound, 320, 240));
    Sets()->SetTransparentColor(255, 0, 255);
    g_DialogBackdrop = CDialogBackdrop();
    // Frames 1..4 in their own colours, 8 by 8; frame 4 (hover) has a see-through middle.
    set = SolidSet("MSGW", 1, {kRed, kGreen, kGrey, kWhite}, 8, 8, true);
    ASSERT_NE(set, nullptr);
    for (int i = 1; i <= 4; ++i) set->GetFrame(i)->GetSurface()->SetColorKey(kKey);
    // The hole covers columns and rows 2 to 5 of the 8 by 8 frame, leaving a rim two pixels wide.
    FillRect(set->GetFrame(4)->GetSurface(), RECT{2, 2, 6, 6}, kKey);
    Back()->Fill(kBlue);
  }
  void TearDown() override {
    g_DialogBackdrop = CDialogBackdrop();
    KilnTest::TearDown();
  }
  CDirSurf* Back() { return m_engine.GetDisplay()->GetBackPage()->GetSurface(); }
  // The see-through middle and the rim of an element's face.
  DWORD Middle(const CFenGuiElement& e) { return Pixel(Back(), e.m_nCenterX, e.m_nCenterY); }
  // A face reaches from 4 pixels before its centre to 3 after it, so 3 before the centre is column
  // 1, inside the rim, while the centre itself is column 4, inside the hole.
  DWORD Rim(const CFenGuiElement& e) { return Pixel(Back(), e.m_nCenterX - 3, e.m_nCenterY - 3); }
  CImageSet* set = nullptr;
};

TEST_F(MsgWidgetsTest, ButtonFramePrecedence) {
  // Disabled beats pressed, pressed beats hovered and blinking, and hovered beats the blink phase.
  // Blinking shows the hover frame just while its phase flag is set, so the row with the phase off
  // stays red.
  const struct {
    bool pressed, hovered, blinking, phase, disabled;
    DWORD rim;
  } rows[] = {
      {false, false, false, false, false, kRed}, {true, true, true, true, false, kGreen},
      {false, true, true, false, false, kWhite}, {false, false, true, true, false, kWhite},
      {false, false, true, false, false, kRed},  {true, false, false, false, true, kGrey},
      {false, true, false, false, true, kGrey},
  };
  for (const auto& r : rows) {
    CMsgButton b;
    ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, FENGUI_HOVERABLE));
    b.m_nPressed = r.pressed;
    if (r.hovered) b.Set(FENGUI_HOVERED);
    if (r.disabled) b.Set(FENGUI_DISABLED);
    // The phase flag is paired with time left to blink; the pressed rows then check that drawing
    // sets this time to 0.
    b.m_dwBlinkLeft = r.blinking ? 1000 : 0;
    if (r.phase) b.Set(FENGUI_BLINKPHASE);
    EXPECT_TRUE(b.Draw());
    EXPECT_EQ(Rim(b), r.rim) << r.pressed << r.hovered << r.blinking << r.phase << r.disabled;
    if (r.pressed) {
      EXPECT_EQ(b.m_dwBlinkLeft, 0u);  // pressing stops the blinking
    }
  }
}

TEST_F(MsgWidgetsTest, CheckBoxHasNoHoveredFace) {
  // Hovering leaves the face of the current state as it is. Blinking shows the hover frame when
  // the box is off, but a box that is on keeps its green frame, and disabled wins over both.
  const struct {
    int state;
    bool hovered, blinking, disabled;
    DWORD rim;
  } rows[] = {{0, true, false, false, kRed},
              {1, true, false, false, kGreen},
              {0, false, true, false, kWhite},
              {1, false, true, false, kGreen},
              {1, true, false, true, kGrey}};
  for (const auto& r : rows) {
    CMsgCheckBox c;
    ASSERT_TRUE(c.InitImage(1, 50, 40, 1, 2, &m_engine, set, 0, FENGUI_HOVERABLE));
    c.m_nState = r.state;
    if (r.hovered) c.Set(FENGUI_HOVERED);
    if (r.disabled) c.Set(FENGUI_DISABLED);
    c.m_dwBlinkLeft = r.blinking ? 1000 : 0;
    if (r.blinking) c.Set(FENGUI_BLINKPHASE);
    c.Draw();
    EXPECT_EQ(Rim(c), r.rim) << r.state << r.hovered << r.blinking;
  }
}

TEST_F(MsgWidgetsTest, HoverRedrawPutsTheBackgroundBackFirst) {
  CMsgButton b;
  ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, FENGUI_HOVERABLE));
  b.Draw();  // red face, background captured (blue)
  ASSERT_NE(b.m_pBackground, nullptr);
  EXPECT_EQ(Middle(b), kRed);
  b.Set(FENGUI_HOVERED);
  b.Draw();
  EXPECT_EQ(Rim(b), kWhite);
  EXPECT_EQ(Middle(b), kBlue);  // not the red face drawn before
}

TEST_F(MsgWidgetsTest, BackdropRedrawAndDepthChangeCaptureAnew) {
  CMsgButton b;
  ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, FENGUI_HOVERABLE));
  b.Draw();
  b.Set(FENGUI_HOVERED);
  // The copy from the first draw is still held, so this change goes unnoticed until bRedrawn is
  // set.
  Back()->Fill(kGreen);  // the screen behind changed without telling
  b.Draw();
  EXPECT_EQ(Middle(b), kBlue);  // the old copy
  g_DialogBackdrop.bRedrawn = true;
  Back()->Fill(kGreen);
  b.Draw();
  EXPECT_EQ(Middle(b), kGreen);  // captured after the redraw
  g_DialogBackdrop.bRedrawn = false;

  // A copy of another depth (the display was switched) is dropped and captured again.
  b.ReleaseBackground();
  // The button's own copy is released first, since overwriting the pointer would lose that
  // surface. The planted one has 16 bits per pixel and cannot match the page.
  b.m_pBackground = m_engine.GetDDrawMgr()->CreateSurfaceSys(8, 8, 16, 0, CDirSurf::kNoColorKeyValue);
  ASSERT_NE(b.m_pBackground, nullptr);
  b.Draw();
  ASSERT_NE(b.m_pBackground, nullptr);
  EXPECT_EQ(b.m_pBackground->GetDepth(), Back()->GetDepth());
}

TEST_F(MsgWidgetsTest, CapturesFromTheBackdropWhileInUse) {
  CDirSurf* backdrop = m_engine.GetDDrawMgr()->CreateSurfaceSys(320, 240, 32, 0, CDirSurf::kNoColorKeyValue);
  ASSERT_NE(backdrop, nullptr);
  backdrop->Fill(kGrey);
  g_DialogBackdrop.pSurface = backdrop;
  // The page is blue and the backdrop grey, so grey in the hole shows which of the two was copied.
  g_DialogBackdrop.bInUse = true;
  CMsgButton b;
  ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, FENGUI_HOVERABLE));
  b.Draw();
  b.Set(FENGUI_HOVERED);
  b.Draw();
  EXPECT_EQ(Middle(b), kGrey);
  b.ReleaseBackground();
  // The test made this surface and deletes it itself; TearDown then clears the global that still
  // points to it.
  m_engine.GetDDrawMgr()->DeleteSurface(backdrop);
}

TEST_F(MsgWidgetsTest, FaceAtThePageEdge) {
  CMsgButton b;
  // Placed at (1, 1), the face hangs over the top left corner, so both the drawing and the copied
  // background have to be clipped to the page.
  ASSERT_TRUE(b.InitImage(1, 1, 1, 7, &m_engine, set, 0, FENGUI_HOVERABLE));
  b.Draw();
  ASSERT_NE(b.m_pBackground, nullptr);
  EXPECT_EQ(Pixel(Back(), 0, 0), kRed);
  EXPECT_EQ(Pixel(Back(), b.m_nCenterX + 4, 0), kBlue);
  b.Set(FENGUI_HOVERED);
  b.Draw();
  EXPECT_EQ(Middle(b), kBlue);  // inside the see-through middle, put back
  EXPECT_EQ(Pixel(Back(), b.m_nCenterX + 3, b.m_nCenterY + 3), kWhite);
}

TEST_F(MsgWidgetsTest, ResetReleasesOnlyThroughALiveEngineLink) {
  CMsgButton b;
  ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, 0));
  b.Draw();
  ASSERT_NE(b.m_pBackground, nullptr);
  b.Reset();
  EXPECT_EQ(b.m_pBackground, nullptr);
  EXPECT_EQ(b.m_pEngine, nullptr);

  ASSERT_TRUE(b.InitImage(1, 50, 40, 7, &m_engine, set, 0, 0));
  b.Draw();
  CDirSurf* kept = b.m_pBackground;
  ASSERT_NE(kept, nullptr);
  // Without its engine link the button cannot reach the display manager, so Reset just forgets the
  // pointer. The surface lives on, and the test has to delete it through the pointer it kept.
  b.m_pEngine = nullptr;
  b.Reset();
  EXPECT_EQ(b.m_pBackground, nullptr);
  EXPECT_EQ(kept->GetWidth(), 8);  // still alive: the display manager was not asked
  m_engine.GetDDrawMgr()->DeleteSurface(kept);
}

TEST_F(MsgWidgetsTest, SliderDrawsTrackAndThumbWithoutASprite) {
  CMsgSlider s;
  ASSERT_TRUE(
      s.InitImages(1, -1, -1, -1, &m_engine, set, 20, 50, 120, 50, 0, 10, 10, 70, 80, true, nullptr, 0, 0));
  EXPECT_TRUE(s.Draw());
  EXPECT_EQ(Pixel(Back(), 70, 80), kGreen);                  // the track is frame 2
  EXPECT_EQ(Pixel(Back(), s.m_nThumbX, s.m_nThumbY), kRed);  // the thumb is frame 1
  // The slider paints straight onto the page: it adds nothing to the sprite manager and, unlike a
  // button, holds no copy of the background.
  EXPECT_EQ(Mgr()->GetCount(), 0u);
  EXPECT_EQ(s.m_pBackground, nullptr);
}

}  // namespace
