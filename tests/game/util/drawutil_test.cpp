/*
 * Checks the drawing helpers by painting solid colours or text onto small surfaces, reading the
 * pixels back and comparing the area they cover. PixelOf reads one pixel, Where and Ink turn
 * pixels into a bounding rectangle, and ExpectRect compares it with the expected one. The
 * rectangles read back include their right and bottom edges, while those passed to fills and blits
 * leave them out. The fixture starts a 320 x 240 engine for each test and owns the frames made
 * through Frame, which must be released before the engine ends.
 */
#include "game/util/drawutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/text/fentext.h"
#include "game/core/kilnseam.h"
#include "platform/sys/wintime.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "tests/engine/text/texttestutil.h"

namespace {

// Colours are written as 0xRRGGBB; kKey is the one the fixture sets as transparent.
constexpr DWORD kKey = 0xFF00FF, kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// A pixel of one of a surface's two memories (the surface itself or its secondary copy).
DWORD PixelOf(CDirSurf* p, IDirectDrawSurface3* s, int x, int y) {
  BYTE* pBits = p->LockSurface(s, nullptr);
  // A function that returns a value cannot use ASSERT, so it reports the failure and returns a
  // number with bits above the low 24, which equals no colour a caller looks for.
  EXPECT_NE(pBits, nullptr) << "lock failed";
  if (!pBits) return 0xDEADBEEF;
  DWORD v = 0;
  // Rows are a pitch apart, which may be more than the width times four. With a pitch of 64, pixel
  // (2, 1) starts at byte 1 * 64 + 2 * 4 = 72.
  std::memcpy(&v, pBits + y * p->GetLockPitch() + x * 4, 4);
  s->Unlock(nullptr);
  // The top byte is not part of the colour and is dropped, so the result compares directly with
  // the constants above.
  return v & 0xFFFFFF;
}

// Rows and columns holding the colour; right = -1 when none does.
RECT Where(CDirSurf* p, DWORD v, IDirectDrawSurface3* s = nullptr) {
  if (!s) s = p->GetDrawSurface();
  // The rectangle starts inside out, so the first match sets all four sides. With no match it
  // stays as it is: {16, 12, -1, -1} for a 16 x 12 surface, a value the tables use for "nothing
  // drawn".
  RECT r{p->GetWidth(), p->GetHeight(), -1, -1};
  for (int y = 0; y < p->GetHeight(); ++y)
    for (int x = 0; x < p->GetWidth(); ++x)
      if (PixelOf(p, s, x, y) == v) {
        r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

// Rows and columns whose colour differs from the background.
RECT Ink(CDirSurf* p, DWORD dwBackground) {
  // Text has blended edge pixels that match no single colour, so its extent is found by what is
  // not background.
  RECT r{p->GetWidth(), p->GetHeight(), -1, -1};
  for (int y = 0; y < p->GetHeight(); ++y)
    for (int x = 0; x < p->GetWidth(); ++x)
      if (PixelOf(p, p->GetDrawSurface(), x, y) != dwBackground) {
        r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
        r.right = std::max<LONG>(r.right, x), r.bottom = std::max<LONG>(r.bottom, y);
      }
  return r;
}

void ExpectRect(const RECT& got, const RECT& want, const char* pszWhat) {
  EXPECT_EQ(got.left, want.left) << pszWhat;
  EXPECT_EQ(got.top, want.top) << pszWhat;
  EXPECT_EQ(got.right, want.right) << pszWhat;
  EXPECT_EQ(got.bottom, want.bottom) << pszWhat;
}

class DrawUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The null backend is chosen before the engine starts, so that the engine comes up on it.
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    fenplat::UseVirtualClock(true);
    LoadTestFonts(m_Rez, m_Info, g_FenText);
    // A depth of 32 bits matches the four bytes per pixel that PixelOf reads.
    ASSERT_TRUE(g_KilnSeam.InitEngine(FakeWindow(), 320, 240, 32, kKilnWindowed | kKilnNoSound));
    SetKilnTransparentColor(kKey);
  }
  void TearDown() override {
    // The frames were created with the engine's pointer, so they go while it still exists.
    m_frames.clear();
    g_KilnSeam.TermEngine();
    g_FenText.Term();
    ddstub::Reset();
    fenplat::UseVirtualClock(false);
  }
  // The fixture keeps ownership, and the returned pointer is good until m_frames is cleared.
  // Adding further frames moves only the owning pointers, so earlier results stay usable.
  CImageFrame* Frame(int w, int h, DWORD dwColor, bool bKeyed = false) {
    m_frames.push_back(std::make_unique<CImageFrame>(g_KilnSeam.GetEngine()));
    CImageFrame* f = m_frames.back().get();
    EXPECT_TRUE(f->CreateEmpty(w, h, bKeyed, true));
    f->GetSurface()->Fill(dwColor);
    return f;
  }
  CDisplay* Display() { return g_KilnSeam.GetEngine()->GetDisplay(); }
  CDirSurf* Back() { return Display()->GetBackPage()->GetSurface(); }
  CDirSurf* Work() { return Display()->GetWorkPage()->GetSurface(); }

  CMemFileLoader m_Rez;
  CFenInfo m_Info;
  std::vector<std::unique_ptr<CImageFrame>> m_frames;
};

TEST_F(DrawUtilTest, FramesLandOnTheirHotSpotCutToTheTarget) {
  // A 6 x 4 frame has its hot spot at (3, 2); the target is 16 x 12.
  const struct {
    // The position is where the hot spot lands. For (8, 6) the left edge is 8 - 3 = 5 and the top
    // 6 - 2 = 4, so six columns and four rows end at 10 and 7. For (1, 6) the left edge would be
    // -2, and columns 0 to 3 remain.
    int x, y;
    RECT drawn;  // inclusive; right -1 for nothing
  } rows[] = {
      {8, 6, {5, 4, 10, 7}},       // wholly inside
      {1, 6, {0, 4, 3, 7}},        // cut on the left
      {15, 6, {12, 4, 15, 7}},     // on the right
      {8, 0, {5, 0, 10, 1}},       // at the top
      {8, 13, {5, 11, 10, 11}},    // at the bottom
      {0, 0, {0, 0, 2, 1}},        // a corner
      {-3, 6, {16, 12, -1, -1}},   // just off the left: nothing, and still a success
      {19, 14, {16, 12, -1, -1}},  // off the right and bottom
      {-2000000000, 2000000000, {16, 12, -1, -1}},
  };
  CImageFrame* src = Frame(6, 4, kRed);
  // The row at two billion lies near the limits of a 32-bit integer, where the edge arithmetic
  // must not wrap round into the target.
  for (const auto& r : rows) {
    CImageFrame* dst = Frame(16, 12, kBlue);
    EXPECT_TRUE(BlitImage(dst, src, r.x, r.y)) << r.x << "," << r.y;
    ExpectRect(Where(dst->GetSurface(), kRed), r.drawn, "BlitImage");
    // The source holds no pixel of the key colour, so the transparent form must cover the same
    // area; a new target keeps the first blit's red out of the result.
    CImageFrame* dst2 = Frame(16, 12, kBlue);
    EXPECT_TRUE(BlitImageTransparent(dst2, src, r.x, r.y));
    ExpectRect(Where(dst2->GetSurface(), kRed), r.drawn, "BlitImageTransparent");
  }
}

TEST_F(DrawUtilTest, SourceRectanglesAreCutToTheSourceAndMoveTheCopy) {
  CImageFrame* src = Frame(8, 8, kRed);
  RECT green{2, 2, 4, 4};
  src->GetSurface()->FillRect(&green, kGreen);  // (2, 2)-(3, 3) inclusive
  const struct {
    // Cutting the source also shifts the destination. {-2, -2, 3, 3} keeps source pixels 0 to 2
    // and moves the copy by 2, so it fills 2 to 4, and the one green pixel left, (2, 2), lands on
    // (4, 4).
    RECT rs;
    int x, y;
    RECT red, greenAt;
  } rows[] = {
      {{0, 0, 8, 8}, 0, 0, {0, 0, 7, 7}, {2, 2, 3, 3}},
      {{2, 2, 6, 6}, 10, 10, {10, 10, 13, 13}, {10, 10, 11, 11}},
      {{-2, -2, 3, 3}, 0, 0, {2, 2, 4, 4}, {4, 4, 4, 4}},      // the part before the source is left out
      {{6, 6, 12, 12}, 5, 5, {5, 5, 6, 6}, {16, 16, -1, -1}},  // and the part past its end
      {{3, 3, 3, 8}, 0, 0, {16, 16, -1, -1}, {16, 16, -1, -1}},
  };
  for (const auto& r : rows) {
    CImageFrame* dst = Frame(16, 16, kBlue);
    EXPECT_TRUE(BlitSurface(dst, r.x, r.y, src, &r.rs));
    ExpectRect(Where(dst->GetSurface(), kRed), r.red, "red");
    ExpectRect(Where(dst->GetSurface(), kGreen), r.greenAt, "green");
  }
  CImageFrame* dst = Frame(16, 16, kBlue);
  // Here the position is the top left corner, not a hot spot. The 8 x 8 source would cover columns
  // 12 to 19 and rows -4 to 3; columns 12 to 15 and rows 0 to 3 are inside the target.
  EXPECT_TRUE(BlitSurface(dst, 12, -4, src, nullptr));  // null: the whole source
  ExpectRect(Where(dst->GetSurface(), kRed), {12, 0, 15, 3}, "whole");
}

TEST_F(DrawUtilTest, OnlyTheTransparentFormLeavesOutKeyedPixels) {
  CImageFrame* src = Frame(4, 4, kKey, true);
  // The red core is source pixels (1, 1) to (2, 2). The 4 x 4 frame's hot spot is (2, 2), so
  // drawing at (5, 5) starts at 3 and puts the core at 4 to 5.
  RECT core{1, 1, 3, 3};
  src->GetSurface()->FillRect(&core, kRed);
  CImageFrame* plain = Frame(10, 10, kBlue);
  CImageFrame* keyed = Frame(10, 10, kBlue);
  ASSERT_TRUE(BlitImage(plain, src, 5, 5));
  ASSERT_TRUE(BlitImageTransparent(keyed, src, 5, 5));
  ExpectRect(Where(plain->GetSurface(), kKey), {3, 3, 6, 6}, "plain copies the key colour");
  ExpectRect(Where(keyed->GetSurface(), kKey), {10, 10, -1, -1}, "keyed leaves it out");
  ExpectRect(Where(keyed->GetSurface(), kRed), {4, 4, 5, 5}, "keyed core");
  EXPECT_EQ(PixelOf(keyed->GetSurface(), keyed->GetSurface()->GetDrawSurface(), 3, 3), kBlue);
}

TEST_F(DrawUtilTest, BlitsFeedTheSecondaryCopy) {
  CImageFrame* src = Frame(4, 4, kRed);
  CImageFrame* dst = Frame(10, 10, kBlue);
  CDirSurf* s = dst->GetSurface();
  s->CreateSecondary();
  ASSERT_NE(s->GetSecondary(), nullptr);
  // Both memories are filled by hand so that each is known to be blue, and red found in either one
  // can only come from the blit.
  for (IDirectDrawSurface3* p : {s->GetSurface(), s->GetSecondary()}) {
    BYTE* b = s->LockSurface(p, nullptr);
    ASSERT_NE(b, nullptr);
    for (int y = 0; y < 10; ++y) std::fill_n(reinterpret_cast<DWORD*>(b + y * s->GetLockPitch()), 10, kBlue);
    p->Unlock(nullptr);
  }
  ASSERT_TRUE(BlitImage(dst, src, 2, 2));
  ExpectRect(Where(s, kRed, s->GetSurface()), {0, 0, 3, 3}, "surface");
  ExpectRect(Where(s, kRed, s->GetSecondary()), {0, 0, 3, 3}, "secondary");
}

TEST_F(DrawUtilTest, MissingSurfacesFail) {
  CImageFrame* f = Frame(4, 4, kRed);
  // This frame is constructed without CreateEmpty, so it has no surface.
  CImageFrame empty(g_KilnSeam.GetEngine());
  const RECT rc{0, 0, 4, 4};
  // The style is filled in properly, so the text calls below fail for the missing surface or text
  // and not for the font.
  CFontStyle style;
  style.m_sFace = "Sans";
  style.m_nSize2 = 12 * 64;
  EXPECT_FALSE(BlitImage(nullptr, f, 0, 0));
  EXPECT_FALSE(BlitImage(f, nullptr, 0, 0));
  EXPECT_FALSE(BlitImageTransparent(&empty, f, 0, 0));
  EXPECT_FALSE(BlitSurface(f, 0, 0, &empty, &rc));
  EXPECT_FALSE(BlitToPages(&empty, rc));
  EXPECT_FALSE(CopySurface(&empty, f, false, false));
  EXPECT_FALSE(CopySurfaceBlend(f, nullptr, true));
  // Copying a frame onto itself is refused as well.
  EXPECT_FALSE(CopySurface(f, f, true, true));
  EXPECT_FALSE(CopySurface(Frame(4, 5, kRed), f, false, false));  // sizes differ
  EXPECT_FALSE(DrawTextOnSurface(&empty, "x", rc, style, 0));
  EXPECT_FALSE(DrawTextOnSurface(f, nullptr, rc, style, 0));
  EXPECT_FALSE(DrawTextOnSurfaceAlpha("x", &empty, style));
  EXPECT_FALSE(DrawTextOnSurfaceAlpha(nullptr, f, style));
}

TEST_F(DrawUtilTest, PagesNeedTheEngine) {
  CImageFrame* src = Frame(320, 240, kRed);
  Back()->Fill(kBlue);
  Work()->Fill(kBlue);
  ASSERT_TRUE(BlitToPages(src, RECT{10, 20, 50, 30}));
  ExpectRect(Where(Back(), kRed), {10, 20, 49, 29}, "back");
  ExpectRect(Where(Work(), kRed), {10, 20, 49, 29}, "work");
  ASSERT_TRUE(BlitToPages(src, RECT{300, 230, 400, 300}));  // cut at the pages' edges
  // The bounding box spans both red areas: it starts at the first blit's corner and ends at the
  // page's last pixel, (319, 239).
  ExpectRect(Where(Work(), kRed), {10, 20, 319, 239}, "cut");
  ASSERT_TRUE(DrawTextOnPages("Rent", RECT{100, 100, 300, 200}, "Sans", 0, 16 * 64, 0x00FF00, 255, 0, 0, 0, 0,
                              0, 0x800, 0));
  ExpectRect(Ink(Back(), kBlue), Ink(Work(), kBlue), "the same text on both pages");
  EXPECT_GE(Ink(Work(), kBlue).left, 10);
  // The frames go before the engine, as in TearDown, so src must not be used from here on.
  m_frames.clear();
  g_KilnSeam.TermEngine();
  CImageFrame loose(nullptr);
  EXPECT_FALSE(DrawTextOnPages("Rent", RECT{0, 0, 10, 10}, "Sans", 0, 16 * 64, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(BlitToPages(&loose, RECT{0, 0, 10, 10}));
}

TEST_F(DrawUtilTest, TextTakesItsStyleAndLineSpacing) {
  CFontStyle style;
  style.m_sFace = "Sans";
  style.m_nSize2 = 16 * 64;  // a width of 0 takes the height
  style.m_dwColor = 0xFFFFFF;
  style.m_dwFlags = FENTEXT_VTOP | FENTEXT_HLEFT;
  const RECT rc{10, 10, 150, 230};
  auto inkHeight = [&](int nSpacing) {
    CImageFrame* f = Frame(160, 240, 0);
    EXPECT_TRUE(DrawTextOnSurface(f, "A\nA", rc, style, nSpacing));
    RECT r = Ink(f->GetSurface(), 0);
    EXPECT_GE(r.left, 10);
    EXPECT_LE(r.left, 13);  // left aligned
    return r.bottom - r.top;
  };
  // The ink height is the line spacing plus a constant for the glyph, so subtracting two heights
  // cancels the glyph and leaves 60 - 40 = 20.
  EXPECT_EQ(inkHeight(60) - inkHeight(40), 20);
  // Null draws on the work page.
  Work()->Fill(0);
  ASSERT_TRUE(DrawTextOnSurface(nullptr, "A", rc, style, 0));
  EXPECT_NE(Ink(Work(), 0).right, -1);
  // With the clip flag nothing leaves the rectangle, whatever the text's size.
  style.m_dwFlags = 0x800;
  // Letters of this size cannot fit the 40 x 20 rectangle, so only clipping can keep the ink
  // inside it.
  style.m_nSize2 = 60 * 64;
  CImageFrame* f = Frame(160, 240, 0);
  ASSERT_TRUE(DrawTextOnSurface(f, "WWW", RECT{40, 40, 80, 60}, style, 0));
  RECT r = Ink(f->GetSurface(), 0);
  EXPECT_GE(r.left, 40);
  EXPECT_GE(r.top, 40);
  EXPECT_LE(r.right, 80);
  EXPECT_LE(r.bottom, 60);
}

TEST_F(DrawUtilTest, SoftTextLooksLikeTextDrawnDirectly) {
  // Through the coverage the text and its half-opaque shadow come out as the text engine draws
  // them straight onto the target; only the target's alpha differs (opaque).
  CFontStyle style;
  style.m_sFace = "Bold";
  style.m_nSize2 = 40 * 64;
  style.m_dwColor = 0xFFFFFF;
  style.m_nEffectX = style.m_nEffectY = 6;
  style.m_dwEffectColor = 0;
  style.m_nEffectOpacity = 128;
  CImageFrame* soft = Frame(200, 80, kBlue);
  CImageFrame* direct = Frame(200, 80, kBlue);
  ASSERT_TRUE(DrawTextOnSurfaceAlpha("HI", soft, style));
  ASSERT_TRUE(DrawTextOnSurface(direct, "HI", RECT{0, 0, 199, 79}, style, 0));
  CDirSurf* s = soft->GetSurface();
  CDirSurf* d = direct->GetSurface();
  ASSERT_NE(s->GetAlphaMask(), nullptr);
  // The mask holds one byte per pixel without padding, 200 * 80 in all.
  EXPECT_TRUE(std::all_of(s->GetAlphaMask(), s->GetAlphaMask() + 200 * 80, [](BYTE b) { return b == 255; }));
  int nInk = 0, nWorst = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 200; ++x) {
      const DWORD a = PixelOf(s, s->GetDrawSurface(), x, y), b = PixelOf(d, d->GetDrawSurface(), x, y);
      // Counting the text pixels guards against two empty targets, which would also show no
      // difference.
      if (b != kBlue) ++nInk;
      int nDiff = 0;
      // The channels are compared one by one and the largest difference is kept, because
      // subtracting whole colour values would let red outweigh blue.
      for (int shift : {0, 8, 16})
        nDiff = std::max(
            nDiff, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
      nWorst = std::max(nWorst, nDiff);
    }
  EXPECT_GT(nInk, 1000);
  EXPECT_LE(nWorst, 6);  // rounding of the two passes
}

TEST_F(DrawUtilTest, CopyFlagsDecideColoursAndMask) {
  // Source row: red under the mask values 0, 128, 255; the target starts blue with its mask at 77.
  const BYTE kSrcMask[3] = {0, 128, 255};
  const struct {
    bool bSourceMask, bBlend, bMask;
    // Where the source mask is 128, blending gives red 255 * 128 / 255 = 128 and blue 255 * 127 /
    // 255 = 127, which is 0x800080 within the tolerance of 1 used below.
    DWORD colours[3];
    BYTE mask[3];
  } rows[] = {
      {true, false, false, {kRed, kRed, kRed}, {0, 128, 255}},       // a plain copy is a twin
      {true, false, true, {kRed, kRed, kRed}, {255, 255, 255}},      // made opaque
      {true, true, true, {kBlue, 0x800080, kRed}, {255, 255, 255}},  // blended over an opaque target
      {true, true, false, {kBlue, 0x800080, kRed}, {77, 77, 77}},    // blended, the mask kept
      {false, false, false, {kRed, kRed, kRed}, {255, 255, 255}},    // an opaque source
      {false, true, false, {kRed, kRed, kRed}, {77, 77, 77}},
  };
  for (const auto& r : rows) {
    CImageFrame* src = Frame(3, 1, kRed);
    if (r.bSourceMask) {
      ASSERT_TRUE(src->GetSurface()->CreateAlphaMask(0));
      std::copy(kSrcMask, kSrcMask + 3, src->GetSurface()->GetAlphaMask());
    }
    CImageFrame* dst = Frame(3, 1, kBlue);
    // The value 77 occurs in no source mask, so finding it afterwards proves that the target's
    // mask was kept.
    ASSERT_TRUE(dst->GetSurface()->CreateAlphaMask(77));
    ASSERT_TRUE(CopySurface(dst, src, r.bBlend, r.bMask));
    CDirSurf* s = dst->GetSurface();
    for (int x = 0; x < 3; ++x) {
      const DWORD v = PixelOf(s, s->GetDrawSurface(), x, 0);
      for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int>((v >> shift) & 255), static_cast<int>((r.colours[x] >> shift) & 255), 1)
            << r.bSourceMask << r.bBlend << r.bMask << " x " << x;
      EXPECT_EQ(s->GetAlphaMask()[x], r.mask[x]) << r.bSourceMask << r.bBlend << r.bMask << " x " << x;
    }
  }
  // CopySurfaceBlend: the blend makes the target opaque, the plain form is a twin.
  CImageFrame* src = Frame(3, 1, kRed);
  ASSERT_TRUE(src->GetSurface()->CreateAlphaMask(0));
  std::copy(kSrcMask, kSrcMask + 3, src->GetSurface()->GetAlphaMask());
  CImageFrame* a = Frame(3, 1, kBlue);
  ASSERT_TRUE(CopySurfaceBlend(a, src, true));
  // The source is fully transparent at this pixel, so the colour stays blue even though the mask
  // becomes 255.
  EXPECT_EQ(a->GetSurface()->GetAlphaMask()[0], 255);
  EXPECT_EQ(PixelOf(a->GetSurface(), a->GetSurface()->GetDrawSurface(), 0, 0), kBlue);
  CImageFrame* b = Frame(3, 1, kBlue);
  ASSERT_TRUE(CopySurfaceBlend(b, src, false));
  // The plain form carries over mask and colour separately: 128 arrives unchanged, and pixel 0
  // turns red although its mask value is 0.
  EXPECT_EQ(b->GetSurface()->GetAlphaMask()[1], 128);
  EXPECT_EQ(PixelOf(b->GetSurface(), b->GetSurface()->GetDrawSurface(), 0, 0), kRed);
}

}  // namespace
