// Text drawn on 16- and 32-bit surfaces, and golden images of a few layouts (tests/golden/text).
#include <gtest/gtest.h>

#include "tests/engine/ddraw/ddtestutil.h"
#include "tests/engine/text/texttestutil.h"
#include "tests/support/golden.h"

namespace {

// Draws text with CFenText onto display surfaces and kit images and checks the pixels that come
// out. DisplayTest::SetUp runs first, then LoadTestFonts fills the loader, the font list and the
// text object that the tests share. The surface tests open a display, create a system surface on
// it, draw, and read the result back pixel by pixel. The layout test draws into a CKitImage
// instead and compares it with a stored picture.
class TextSurfaceTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    LoadTestFonts(m_Rez, m_Info, m_Text);
  }
  // Declared before m_Text, so that the text object, which was given pointers to the loader and
  // the info, is destroyed first.
  CMemFileLoader m_Rez;
  CFenInfo m_Info;
  CFenText m_Text;
};

TEST_F(TextSurfaceTest, FullCoverageTakesTheColourInEveryLayout) {
  struct Case {
    int nDepth;
    bool b565;
    DWORD dwRed, dwMaxBackground;
  } cases[] = {{32, true, 0xFF0000, 0}, {16, true, 0xF800, 0}, {16, false, 0x7C00, 0}};
  for (const Case& c : cases) {
    // The trace number joins depth and format: 321, 161 and 160 for the three cases.
    SCOPED_TRACE(c.nDepth * 10 + c.b565);
    CDDrawMgr* pMgr = Open(c.nDepth, c.b565);
    CDirSurf* pSurf = pMgr->CreateSurfaceSys(120, 50, c.nDepth, 0, kNoColorKey);
    ASSERT_NE(pSurf, nullptr);
    FillAll(pSurf, 0);
    int l = 10, t = 10, r = 110, b = 40;
    ASSERT_TRUE(m_Text.DrawString(nullptr, nullptr, pSurf, "Surf", l, t, r, b, "Bold", 24 * 64, 24 * 64, 0x0000FF, 0,
                                  0, 0, 0, 0, 0, 0, 0));
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 120; ++x) ASSERT_EQ(GetPx(pSurf, x, y), 0u);  // opacity 0
    ASSERT_TRUE(m_Text.DrawString(nullptr, nullptr, pSurf, "Surf", l, t, r, b, "Bold", 24 * 64, 24 * 64, 0x0000FF,
                                  255, 0, 0, 0, 0, 0, FENTEXT_CLIP, 0));
    int nFull = 0, nPartial = 0;
    for (int y = 0; y < 50; ++y)
      for (int x = 0; x < 120; ++x) {
        const DWORD v = GetPx(pSurf, x, y);
        if (!v) continue;
        EXPECT_TRUE(x >= 10 && x < 110 && y >= 10 && y < 40);
        // The colour 0x0000FF has to come out as red, so the low byte of a text colour is its red
        // part. On the black background a partly covered pixel is just a darker red.
        EXPECT_EQ(v & ~c.dwRed, 0u) << std::hex << v;  // only red bits
        (v == c.dwRed ? nFull : nPartial)++;
      }
    // Solid strokes and soft edges must both occur; either count alone would also pass for text
    // without smoothing or without full coverage.
    EXPECT_GT(nFull, 30);
    EXPECT_GT(nPartial, 5);
    pMgr->DeleteSurface(pSurf);
    // Each case opens its own display, so the old manager goes first, after its surface.
    m_pMgr.reset();
  }
}

TEST_F(TextSurfaceTest, OtherDepthsDrawNothing) {
  CDDrawMgr* pMgr = Open(32);
  CDirSurf* pSurf = pMgr->CreateSurfaceSys(60, 30, 8, 0, kNoColorKey);
  ASSERT_NE(pSurf, nullptr) << "the display makes 8-bit surfaces";
  int l = 0, t = 0, r = 60, b = 30;
  // An unsupported depth still returns true; only the untouched pixels show that nothing was
  // drawn.
  EXPECT_TRUE(m_Text.DrawString(nullptr, nullptr, pSurf, "x", l, t, r, b, "Sans", 768, 768, 0xFFFFFF, 255, 0, 0, 0, 0,
                                0, 0, 0));
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(GetPx(pSurf, x, y), 0u);
}

TEST_F(TextSurfaceTest, GoldenLayouts) {
  struct Case {
    const char* pszName;
    const char* pszText;
    const char* pszFont;
    DWORD dwFlags;
    int nShadow, nSize;
  } cases[] = {
      {"wrapped", "The quick brown fox jumps over the lazy dog and keeps on running until the line breaks.", "Sans",
       FENTEXT_HLEFT | FENTEXT_VTOP, 0, 14 * 64},
      {"centred_shadow", "Centred\r\nwith a shadow", "Bold", 0, 2, 20 * 64},
      {"chars_right", "Characterwrappedtext", "Mono", FENTEXT_HRIGHT | FENTEXT_VBOTTOM | FENTEXT_WRAPCHARS, 0, 16 * 64},
  };
  for (const Case& c : cases) {
    fenkit::CKitImage img;
    ASSERT_TRUE(img.Create(200, 100));
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) img.SetPixel(x, y, {40, 60, 90});
    int l = 8, t = 8, r = 192, b = 92;
    // One nShadow value serves as both shadow offsets. With red in the low byte, 0x40E0FF is red
    // 255, green 224, blue 64.
    ASSERT_TRUE(m_Text.DrawString(&img, nullptr, nullptr, c.pszText, l, t, r, b, c.pszFont, c.nSize, c.nSize,
                                  0x40E0FF, 255, c.nShadow, c.nShadow, 0x000000, 160, 0, c.dwFlags, 0));
    EXPECT_TRUE(fentest::MatchesGoldenImage("text", c.pszName, fentest::ImageOfKit(img)));
  }
}

}  // namespace
