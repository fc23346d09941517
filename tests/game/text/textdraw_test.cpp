#include "game/text/textdraw.h"

#include "tests/engine/kiln/kilnfixture.h"
#include "tests/engine/text/texttestutil.h"
#include "tests/support/golden.h"

using namespace kilntest;

namespace {

class TextDrawTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    LoadTestFonts(m_Rez, m_Info, m_Text);
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound, 320, 240));
  }
  void TearDown() override {
    FreeMessageBoxStatics(m_engine.GetDisplay());
    KilnTest::TearDown();
  }
  CDisplay* Display() { return m_engine.GetDisplay(); }
  CDirSurf* Back() { return Display()->GetBackPage()->GetSurface(); }
  CDirSurf* Screen() { return Display()->GetScreenPage()->GetSurface(); }
  // The rows and columns of a surface where something other than the background was drawn.
  RECT Ink(CDirSurf* p, DWORD dwBackground) {
    RECT r{p->GetWidth(), p->GetHeight(), -1, -1};
    for (int y = 0; y < p->GetHeight(); ++y)
      for (int x = 0; x < p->GetWidth(); ++x)
        if (Pixel(p, x, y) != dwBackground) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
        }
    return r;
  }
  CMemFileLoader m_Rez;
  CFenInfo m_Info;
  CFenText m_Text;
};

TEST_F(TextDrawTest, AlignmentBitsBecomeTextFlags) {
  CTextDraw td;
  EXPECT_FALSE(td.Draw("x"));
  EXPECT_FALSE(td.Attach(nullptr, &m_Text));
  ASSERT_TRUE(td.Attach(Back(), &m_Text));
  const struct {
    int align, vcenter, wrapChars, opt1, opt2;
    DWORD flags;
  } rows[] = {
      {17, 1, 0, 1, 0, 0x0},       // the default centres both ways
      {0, 1, 0, 1, 0, 0x4},        // left, still centred vertically
      {2, 1, 0, 1, 0, 0x8},        // right
      {3, 1, 0, 1, 0, 0x0},        // 3 centres too
      {8, 0, 0, 1, 0, 0x4 | 0x2},  // bottom once the vertical switch is off
      {0, 0, 0, 1, 0, 0x4 | 0x1},  // top
      {5, 0, 0, 1, 0, 0x0},        // centred both ways by the bits
      {0x21, 1, 1, 0, 1, 0x10 | 0x20 | 0x400 | 0x800},
  };
  for (const auto& r : rows) {
    td.SetAlign(r.align);
    td.SetVertCenter(r.vcenter);
    td.SetWrapOnChars(r.wrapChars);
    td.SetDrawOption1(r.opt1);
    td.SetDrawOption2(r.opt2);
    EXPECT_EQ(td.GetDrawFlags(), r.flags) << r.align << " " << r.vcenter;
  }
}

TEST_F(TextDrawTest, TextLandsWhereTheAlignmentSays) {
  CTextDraw td;
  ASSERT_TRUE(td.Attach(Back(), &m_Text));
  td.SetFont("Sans");
  td.SetSize(16);
  td.SetRect(20, 20, 299, 219);
  Back()->Fill(0);
  ASSERT_TRUE(td.Draw("Hi"));
  RECT c = Ink(Back(), 0);
  EXPECT_NEAR((c.left + c.right) / 2, 160, 6);  // centred both ways by default
  EXPECT_NEAR((c.top + c.bottom) / 2, 120, 8);
  Back()->Fill(0);
  td.SetVertCenter(0);
  td.SetAlign(8);
  td.Draw("Hi");
  RECT b = Ink(Back(), 0);
  EXPECT_GT(b.top, 180);  // sits at the bottom, still inside the rectangle
  EXPECT_LE(b.bottom, 219);
  EXPECT_LT(b.left, 30);  // horizontal bits 0: left
}

TEST_F(TextDrawTest, RectangleIsClippedToThePage) {
  CTextDraw td;
  ASSERT_TRUE(td.Attach(Back(), &m_Text));
  td.SetRect(-50, -10, 1000, 900);
  RECT r = td.GetDrawRect(0, 0);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 319);
  EXPECT_EQ(r.bottom, 239);
  td.SetRect(10, 10, 100, 100);
  r = td.GetDrawRect(300, 5);  // moved past the right edge
  EXPECT_EQ(r.left, 310);
  EXPECT_EQ(r.right, 319);
  td.SetRect(400, 10, 500, 100);  // wholly off the page: nothing drawn
  Back()->Fill(0);
  EXPECT_FALSE(td.Draw("x"));
  EXPECT_EQ(Ink(Back(), 0).right, -1);
}

TEST_F(TextDrawTest, AttachNeedsAReadyDisplay) {
  CDrawStatic ds;
  EXPECT_FALSE(ds.Attach(nullptr, false, false, false));
  EXPECT_FALSE(ds.Present(true));
  EXPECT_FALSE(ds.Blit(0, 0, Back(), false));
  ASSERT_TRUE(ds.Attach(Display(), true, false, false));
  EXPECT_TRUE(ds.IsAttached());
  EXPECT_EQ(g_apMessageBoxStatics[0], nullptr);  // only made when asked for
}

TEST_F(TextDrawTest, PresentOnlyWhatWasDrawnOrWhenForced) {
  CDrawStatic ds;
  ASSERT_TRUE(ds.Attach(Display(), false, false, false));
  EXPECT_TRUE(ds.Present(false));  // attaching counts as drawn
  EXPECT_FALSE(ds.Present(false));
  EXPECT_TRUE(ds.Present(true));
  CImageSet* set = SolidSet("DS_FRAMES", 1, {0xFF0000, 0x00FF00}, 10, 6);
  ASSERT_NE(set, nullptr);
  EXPECT_FALSE(ds.DrawFrame(5, 5, set, 3));  // beyond the last frame
  EXPECT_FALSE(ds.DrawFrame(5, 5, set, 0));
  EXPECT_FALSE(ds.Present(false));
  EXPECT_TRUE(ds.DrawFrameCentred(50, 50, set, 2));
  EXPECT_EQ(Pixel(Back(), 45, 47), 0x00FF00u);
  EXPECT_EQ(Pixel(Back(), 44, 47), 0u);
  EXPECT_TRUE(ds.Present(false));
}

TEST_F(TextDrawTest, ClipDecidesWhatReachesTheScreen) {
  CDrawStatic ds;
  ASSERT_TRUE(ds.Attach(Display(), false, false, false));
  Screen()->Fill(0);
  Back()->Fill(0x123456);
  ds.SetClip(false, 10, 10, 20, 20);
  EXPECT_TRUE(ds.HasClip());
  ASSERT_TRUE(ds.Present(true));
  EXPECT_EQ(Pixel(Screen(), 15, 15), 0x123456u);
  EXPECT_EQ(Pixel(Screen(), 25, 15), 0u);
  // The narrowing rectangle cuts the clip further while it is on.
  Screen()->Fill(0);
  ds.m_rcNarrow = RECT{15, 15, 100, 100};
  ds.m_bNarrow = true;
  Back()->Fill(0x654321);
  ds.Blit(0, 0, Back(), false);
  ASSERT_TRUE(ds.Present(false));
  EXPECT_EQ(Pixel(Screen(), 16, 16), 0x654321u);
  EXPECT_EQ(Pixel(Screen(), 12, 12), 0u);
  // A zero edge drops the clip: the whole back page is copied.
  ds.SetClip(false, 10, 10, 0, 20);
  EXPECT_FALSE(ds.HasClip());
  Screen()->Fill(0);
  ASSERT_TRUE(ds.Present(true));
  EXPECT_EQ(Pixel(Screen(), 300, 200), 0x654321u);
  // With the full-page switch on, the clip is kept as it was.
  ds.SetClip(false, 1, 1, 2, 2);
  ds.SetClip(true, 0, 0, 0, 0);
  EXPECT_TRUE(ds.HasClip());
}

TEST_F(TextDrawTest, BlitModes) {
  CDrawStatic ds;
  ASSERT_TRUE(ds.Attach(Display(), true, false, false));
  CImageSet* set = SolidSet("DS_KEYED", 1, {0xFF00FF}, 4, 4, true);
  ASSERT_NE(set, nullptr);
  CDirSurf* src = set->GetFrame(1)->GetSurface();
  src->SetColorKey(0xFF00FF);
  RECT half{0, 0, 2, 4};
  FillRect(src, half, 0x00FF00);
  Back()->Fill(0x0000FF);
  ASSERT_TRUE(ds.Blit(10, 10, src, false));
  EXPECT_EQ(Pixel(Back(), 10, 10), 0x00FF00u);
  EXPECT_EQ(Pixel(Back(), 12, 10), 0x0000FFu);  // keyed out
  // Into another target, partly past its edge: clipped, not refused or overrun.
  CDirSurf* target = m_engine.GetDDrawMgr()->CreateSurfaceSys(8, 8, 32, 0, 0);
  ASSERT_NE(target, nullptr);
  target->Fill(0);
  ds.SetTarget(target);
  ds.Blit(6, 6, src, false);
  EXPECT_EQ(Pixel(target, 7, 7), 0x00FF00u);
  ds.SetTarget(nullptr);
  // Alpha: half way between the two.
  ds.SetAlpha(true, 128);
  Back()->Fill(0);
  ds.Blit(0, 0, src, false);
  DWORD px = Pixel(Back(), 0, 0);
  EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 127, 3);
  m_engine.GetDDrawMgr()->DeleteSurface(target);
}

TEST_F(TextDrawTest, DarkenScalesTheSurface) {
  CDrawStatic ds;
  EXPECT_FALSE(ds.Darken(Back(), 50));
  ASSERT_TRUE(ds.Attach(Display(), false, false, false));
  Back()->Fill(0xC86432);
  ASSERT_TRUE(ds.Darken(Back(), 50));
  EXPECT_EQ(Pixel(Back(), 7, 7), 0x643219u);
}

TEST_F(TextDrawTest, MessageBoxStaticsLifecycle) {
  ASSERT_TRUE(CreateMessageBoxStatics(Display()));
  CDirSurf* first = g_apMessageBoxStatics[0];
  for (CDirSurf* p : g_apMessageBoxStatics) {
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetWidth(), 320);
    EXPECT_EQ(p->GetDepth(), Back()->GetDepth());
  }
  EXPECT_TRUE(g_apMessageBoxStatics[0]->HasColorKey());
  EXPECT_TRUE(g_apMessageBoxStatics[1]->HasColorKey());
  EXPECT_FALSE(g_apMessageBoxStatics[2]->HasColorKey());
  EXPECT_TRUE(CreateMessageBoxStatics(Display()));  // already there: kept
  EXPECT_EQ(g_apMessageBoxStatics[0], first);
  EXPECT_TRUE(RestoreMessageBoxStatics());
  // Attaching with the copy-back switch puts the work page into the third surface.
  Work()->GetSurface()->Fill(0x336699);
  CDrawStatic ds;
  ASSERT_TRUE(ds.Attach(Display(), false, true, true));
  EXPECT_EQ(Pixel(g_apMessageBoxStatics[2], 100, 100), 0x336699u);
  FreeMessageBoxStatics(Display());
  for (CDirSurf* p : g_apMessageBoxStatics) EXPECT_EQ(p, nullptr);
  ASSERT_TRUE(RecreateMessageBoxStatics(Display()));
  EXPECT_NE(g_apMessageBoxStatics[2], nullptr);
}

// A message box built on the first static surface: a darkened backdrop, a framed panel and its
// texts; compared with its golden image.
TEST_F(TextDrawTest, MessageBoxStaticsMatchTheirGoldenImage) {
  CDrawStatic ds;
  ASSERT_TRUE(ds.Attach(Display(), false, true, false));
  CDirSurf* box = g_apMessageBoxStatics[0];
  box->Fill(0x406080);
  ASSERT_TRUE(ds.Darken(box, 60));
  RECT panel{40, 40, 280, 200}, inner{44, 44, 276, 196};
  FillRect(box, panel, 0xE0D0A0);
  FillRect(box, inner, 0x302418);
  ASSERT_TRUE(ds.DrawTextColoredEx(box, "Leave the town?", 50, 50, 270, 110, 20, 2, 2, "Bold", &m_Text, 255,
                                   160, 255, 230, 160, 0, 0, 0, 1));
  ASSERT_TRUE(ds.DrawTextColored(box, "Your progress is kept.", 50, 110, 270, 190, 13, 0, 0, "Sans", &m_Text,
                                 255, 0, 230, 230, 230, 1));
  ddstub::PixelView view;
  ASSERT_TRUE(ddstub::GetView(box->GetSurface(), &view));
  fentest::RgbImage img;
  ASSERT_TRUE(fentest::ImageOfView(view, &img));
  EXPECT_TRUE(fentest::MatchesGoldenImage("textdraw", "messagebox", img));
}

TEST(ColorRangeAlpha, TwoByTwo) {
  fenkit::CKitImage img;
  ASSERT_TRUE(img.Create(2, 2));
  EXPECT_FALSE(ApplyColorRangeAlpha(&img, 1, 1, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 255, 255, 255, 0, 0, 1, 1));
  ASSERT_TRUE(img.AlphaCreate(7));
  // Rows of the kit run from the bottom: (0, 1) is the top-left pixel as seen.
  img.SetPixel(0, 1, {30, 60, 90});     // top left: in range
  img.SetPixel(1, 1, {255, 255, 255});  // top right: above the range
  img.SetPixel(0, 0, {240, 240, 240});  // bottom left: in range, clamps at 255
  img.SetPixel(1, 0, {10, 10, 10});     // bottom right: outside the rectangle
  EXPECT_FALSE(ApplyColorRangeAlpha(&img, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 250, 250, 250, 0, 0, 1, 1));
  EXPECT_EQ(img.GetAlpha(0, 1), 7);  // a zero divisor changes nothing
  ASSERT_TRUE(ApplyColorRangeAlpha(&img, 2, 1, 1, 0, 3, 0, 1, 1, 1, 0, 0, 0, 250, 250, 250, -5, -5, 0, 1));
  EXPECT_EQ(img.GetAlpha(0, 1), (60 + 63 + 90) / 3);
  EXPECT_EQ(img.GetAlpha(1, 1), 7);
  EXPECT_EQ(img.GetAlpha(0, 0), 255);  // (480 + 243 + 240) / 3 clamped
  EXPECT_EQ(img.GetAlpha(1, 0), 7);
}

}  // namespace
