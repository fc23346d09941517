// Fonts and text layout: breaks, wrapping, alignment, spacing, boxes, fallbacks and bad input.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>

#include "tests/engine/text/texttestutil.h"

namespace {

using fenkit::CKitImage;
using fenkit::KITRGB;

// Short strings are laid out or drawn through the TextTest fixture, and the outcome is read from
// three places: the rectangle that Layout overwrites with the text's box, the line count and
// overflow flag m_Text holds after the latest call, and the pixels of a small image. Since a
// layout changes its rectangle, boxes to be compared start from fresh RECTs. Where possible,
// widths are measured first and the cases derived from them, so they follow the font's metrics.
// Font loading and the hand-built thin-line face use their own CFenText. Pixel checks that depend
// on position flip the row, because the kit image counts rows from the bottom.
KITRGB PxTop(const CKitImage& img, int x, int y) { return img.GetPixel(x, img.GetHeight() - 1 - y); }

// A CR and LF next to each other, in either order, make one break, and pairs are taken from the
// left. "A\n\r\r\nB" is thus two breaks and three lines, while "A\r\rB" repeats one character and
// has two breaks as well.
TEST_F(TextTest, EveryBreakFormEndsOneLine) {
  struct Case {
    const char* psz;
    int nLines;
  } cases[] = {
      {"AB", 1},         {"A\rB", 2},         {"A\nB", 2},     {"A\r\nB", 2},      {"A\n\rB", 2},
      {"A\r\n\r\nB", 3}, {"A\n\nB", 3},       {"A\r\rB", 3},   {"A\n\r\r\nB", 3},  {"A\n", 2},
      {"A\r", 2},        {"A\r\n", 2},        {"\nA", 2},      {"A\n\r\n\rB", 3},  {"A\r\n\nB", 3},
  };
  for (const Case& c : cases) {
    // The rectangle is set up anew for each string because Layout overwrites it; with
    // FENTEXT_NOWRAP the width cannot add lines to the count.
    RECT r{0, 0, 400, 400};
    EXPECT_TRUE(Layout(c.psz, r, FENTEXT_NOWRAP)) << c.psz;
    EXPECT_EQ(m_Text.GetLineCount(), c.nLines) << testing::PrintToString(c.psz);
  }
}

TEST_F(TextTest, LeftAlignedLinesStartTogetherAndTrailingBreakAddsAnEmptyLine) {
  RECT one{10, 0, 400, 400}, two{10, 0, 400, 400};
  ASSERT_TRUE(Layout("A", one, FENTEXT_HLEFT | FENTEXT_VTOP));
  ASSERT_TRUE(Layout("A\n", two, FENTEXT_HLEFT | FENTEXT_VTOP));
  EXPECT_EQ(m_Text.GetLineCount(), 2);
  EXPECT_EQ(two.left, 10);
  EXPECT_GT(two.bottom, one.bottom);  // the empty last line counts with the full line height

  CKitImage img;
  ASSERT_TRUE(img.Create(120, 80));
  ASSERT_TRUE(Draw(&img, nullptr, "A\nA", {10, 0, 120, 80}, FENTEXT_HLEFT | FENTEXT_VTOP));
  // Holds the leftmost lit column of each line. The index y >= 25 is 0 for rows 0 to 24 and 1
  // below, which assumes that the fixture's default size puts the second line's ink under row 25.
  int first[2] = {-1, -1};
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x)
      if (PxTop(img, x, y).r && (first[y >= 25] < 0 || x < first[y >= 25])) first[y >= 25] = x;
  // Without this check a blank image would pass, as both entries would still be -1 and equal.
  EXPECT_GE(first[0], 0);
  EXPECT_EQ(first[0], first[1]);
}

TEST_F(TextTest, WordWrapSplitsAtBlanksAndKeepsOverWideWordsWhole) {
  RECT word{0, 0, 1000, 100};
  ASSERT_TRUE(Layout("WWWWWWWW", word, FENTEXT_HLEFT | FENTEXT_NOWRAP));
  // The word's own width, taken without wrapping. The cases go 10 pixels below it to force an
  // overflow, or 2 above it so that rounding cannot push the word out.
  const int nWide = word.right - word.left;
  RECT shortWord{0, 0, 1000, 100};
  ASSERT_TRUE(Layout("ab", shortWord, FENTEXT_HLEFT | FENTEXT_NOWRAP));
  struct Case {
    const char* psz;
    int nWidth, nLines;
    bool bOverflow;
  } cases[] = {
      {"WWWWWWWW", nWide - 10, 1, true},     // one word wider than the rectangle stays whole
      {"WWWWWWWW ab", nWide - 10, 1, true},  // so does a line whose first word does not fit
      {"ab WWWWWWWW", nWide + 2, 2, false},
      {"ab ab ab", (shortWord.right - shortWord.left) + 2, 3, false},
      {"ab    ab", (shortWord.right - shortWord.left) + 2, 2, false},  // blanks after the cut go
  };
  for (const Case& c : cases) {
    RECT r{0, 0, c.nWidth, 300};
    ASSERT_TRUE(Layout(c.psz, r, FENTEXT_HLEFT)) << c.psz;
    EXPECT_EQ(m_Text.GetLineCount(), c.nLines) << c.psz;
    EXPECT_EQ(m_Text.GetOverflow(), c.bOverflow) << c.psz;
  }
}

// Records the characters drawn per line (the hook sees each line's y).
struct LineRecorder : CFenTextGlyphCallback {
  // A new entry starts when m_nY differs from that of the previous glyph, so glyphs of one line
  // must arrive together. The position arguments stay untouched, and the cast to char suits the
  // plain ASCII text used here.
  bool OnDrawGlyph(uint32_t nChar, int, long&, long&) override {
    if (lines.empty() || m_nY != nLastY) lines.emplace_back(), nLastY = m_nY;
    lines.back() += static_cast<char>(nChar);
    return false;
  }
  std::vector<std::string> lines;
  // The first glyph opens a line through the empty list, so the result does not hang on this
  // starting value.
  int nLastY = -1000000;
};

TEST_F(TextTest, CharacterWrapLosesNoLetter) {
  // The box of "abc" in the fixed-width face gives the wrap width. Three more pixels leave room
  // for rounding but not for a fourth letter, so seven letters split 3 + 3 + 1.
  RECT three{0, 0, 1000, 100};
  ASSERT_TRUE(Layout("abc", three, FENTEXT_HLEFT | FENTEXT_NOWRAP, "Mono"));
  LineRecorder rec;
  ASSERT_TRUE(m_Text.SetGlyphCallback(&rec, "Mono"));
  CKitImage img;
  ASSERT_TRUE(img.Create(200, 200));
  ASSERT_TRUE(Draw(&img, nullptr, "abcdefg", {0, 0, three.right - three.left + 3, 200},
                   FENTEXT_HLEFT | FENTEXT_VTOP | FENTEXT_WRAPCHARS, 0xFFFFFF, 255, 0, "Mono"));
  EXPECT_EQ(m_Text.GetLineCount(), 3);
  EXPECT_EQ(rec.lines, (std::vector<std::string>{"abc", "def", "g"}));
  EXPECT_FALSE(m_Text.SetGlyphCallback(&rec, "NoSuchFont"));
  // The recorder is a local and m_Text outlives it, so the hook is set to null before the test
  // body ends.
  ASSERT_TRUE(m_Text.SetGlyphCallback(nullptr, nullptr));
}

// A flag word without horizontal or vertical bits means centred in that direction, which is why
// the case {0, 0, 0} expects the middle both ways.
TEST_F(TextTest, AlignmentPlacesTheBoxInTheRectangle) {
  const RECT rc{20, 30, 220, 230};
  struct Case {
    DWORD dwFlags;
    int nHoriz, nVert;  // -1 low edge, 0 centre, 1 high edge
  } cases[] = {
      {FENTEXT_HLEFT | FENTEXT_VTOP, -1, -1}, {FENTEXT_HRIGHT | FENTEXT_VBOTTOM, 1, 1}, {0, 0, 0},
      {FENTEXT_HLEFT | FENTEXT_VBOTTOM, -1, 1}, {FENTEXT_HRIGHT | FENTEXT_VTOP, 1, -1},
  };
  for (const Case& c : cases) {
    RECT r = rc;
    ASSERT_TRUE(Layout("Hello\nworld", r, c.dwFlags));
    SCOPED_TRACE(c.dwFlags);
    if (c.nHoriz < 0) {
      EXPECT_EQ(r.left, rc.left);
    }
    if (c.nHoriz > 0) {
      EXPECT_EQ(r.right, rc.right);
    }
    if (c.nHoriz == 0) {
      // Midpoints are compared with a tolerance of 1 because halving an odd sum drops half a
      // pixel.
      EXPECT_NEAR((r.left + r.right) / 2, (rc.left + rc.right) / 2, 1);
    }
    if (c.nVert < 0) {
      EXPECT_EQ(r.top, rc.top);
    }
    if (c.nVert > 0) {
      EXPECT_EQ(r.bottom, rc.bottom);
    }
    if (c.nVert == 0) {
      // Here the gaps above and below are compared, not the midpoints: a box off centre by 3
      // pixels makes the gaps differ by 6.
      EXPECT_NEAR(r.top - rc.top, rc.bottom - r.bottom, 6);
    }
  }
  // Edges given the wrong way round are swapped.
  RECT swapped{rc.right, rc.bottom, rc.left, rc.top};
  ASSERT_TRUE(Layout("Hello", swapped, FENTEXT_HLEFT | FENTEXT_VTOP));
  EXPECT_EQ(swapped.left, rc.left);
  EXPECT_EQ(swapped.top, rc.top);
}

TEST_F(TextTest, LineSpacingDefaultsToTenPercentMoreThanTheFaceHeight) {
  CFenFont* pFont = m_Text.FindFont("sans");  // names ignore case
  ASSERT_NE(pFont, nullptr);
  // The face must have the size used in the layouts below before its height is read, since the
  // height depends on the size.
  ASSERT_TRUE(pFont->m_Face.SetSize(20 * 64, 20 * 64));
  // Height is in 1/64 pixel, so times 11 / 640 is 1.1 times the height in whole pixels.
  // Multiplying first keeps the fraction: 1472 (23 pixels) gives 16192 / 640 = 25.
  const int nAuto = static_cast<int>(pFont->m_Face.Height() * 11 / 640);
  for (int nSpacing : {0, 30}) {
    RECT one{0, 0, 400, 400}, three{0, 0, 400, 400};
    ASSERT_TRUE(Layout("H", one, FENTEXT_VTOP, "Sans", 20 * 64, nSpacing));
    ASSERT_TRUE(Layout("H\nH\nH", three, FENTEXT_VTOP, "Sans", 20 * 64, nSpacing));
    // Three lines less one line leaves two line steps, so whatever height the box gives its last
    // line cancels out. A spacing of 0 asks for the automatic step.
    EXPECT_EQ((three.bottom - three.top) - (one.bottom - one.top), 2 * (nSpacing ? nSpacing : nAuto));
  }
  // At a very small size the extra tenth would vanish in the truncation; this shows that 20 pixels
  // is large enough for the test to mean something.
  EXPECT_GT(nAuto, static_cast<int>(pFont->m_Face.Height() / 64));
}

TEST_F(TextTest, ShadowOpacityAndHardEdges) {
  CKitImage img;
  ASSERT_TRUE(img.Create(200, 60));
  ASSERT_TRUE(Draw(&img, nullptr, "Shadow", {0, 0, 200, 60}, 0, 0xFFFFFF, 0));
  EXPECT_EQ(CountInk(img), 0);  // opacity 0 changes nothing
  ASSERT_TRUE(Draw(&img, nullptr, "Shadow", {0, 0, 200, 60}, 0, 0xFFFFFF, 255, 3));
  int nWhite = 0, nRed = 0, nGrey = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      KITRGB c = img.GetPixel(x, y);
      nWhite += c.r == 255 && c.g == 255 && c.b == 255;
      nRed += c.r == 255 && c.g == 0 && c.b == 0;  // the shadow colour 0x0000FF is red
      // Red shadow over black has no green at any blend, so a middling green value comes from the
      // smoothed edges of the white text.
      nGrey += c.g > 0 && c.g < 255;
    }
  EXPECT_GT(nWhite, 20);
  EXPECT_GT(nRed, 5);
  EXPECT_GT(nGrey, 0);

  CKitImage hard;
  ASSERT_TRUE(hard.Create(200, 60));
  ASSERT_TRUE(Draw(&hard, nullptr, "Shadow", {0, 0, 200, 60}, FENTEXT_HARDEDGE, 0xFFFFFF, 255));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const int v = hard.GetPixel(x, y).g;
      // An assertion, not an expectation, so the first grey pixel ends the test instead of up to
      // 12000 messages.
      ASSERT_TRUE(v == 0 || v == 255) << v;
    }
}

TEST_F(TextTest, ClipKeepsInkInsideTheRectangle) {
  CKitImage img;
  ASSERT_TRUE(img.Create(100, 60));
  // The 24-pixel size is taller than the 20 rows of the rectangle, and without wrapping the line
  // runs past its right edge, so the clip has work to do on more than one side.
  ASSERT_TRUE(Draw(&img, nullptr, "Clipped text", {10, 10, 40, 30}, FENTEXT_CLIP | FENTEXT_NOWRAP, 0xFFFFFF, 255, 0,
                   "Sans", 24 * 64));
  int nInk = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 100; ++x)
      if (PxTop(img, x, y).g) {
        ++nInk;
        // The right and bottom edges are exclusive: column 40 and row 30 must stay dark.
        EXPECT_TRUE(x >= 10 && x < 40 && y >= 10 && y < 30) << x << "," << y;
      }
  EXPECT_GT(nInk, 0);
  // Without clipping, text far beyond the image is cut at its edges without harm.
  EXPECT_TRUE(Draw(&img, nullptr, "Off the edge", {-500, -500, -10, -10}, 0));
  EXPECT_TRUE(Draw(&img, nullptr, "Off the edge", {90, 50, 400, 200}, FENTEXT_HLEFT | FENTEXT_VTOP));
}

TEST_F(TextTest, BoundingBoxWithoutTargetsAndFontFallback) {
  RECT r{0, 0, 300, 100};
  ASSERT_TRUE(Layout("Measure me", r, FENTEXT_HLEFT | FENTEXT_VTOP));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_GT(r.right, 50);
  EXPECT_GT(r.bottom, 5);
  RECT fallback{0, 0, 300, 100};
  ASSERT_TRUE(Layout("Measure me", fallback, FENTEXT_HLEFT | FENTEXT_VTOP, "NoSuchFont"));
  EXPECT_EQ(fallback.right, r.right);  // the default font
  RECT bold{0, 0, 300, 100};
  ASSERT_TRUE(Layout("Measure me", bold, FENTEXT_HLEFT | FENTEXT_VTOP, "Bold"));
  // A different width proves that the name picks the face; otherwise the fallback above could hide
  // a lookup that ignores names.
  EXPECT_NE(bold.right, r.right);

  // Without a default font an unknown or null name has nothing to fall back on and fails, while a
  // name that is found still works.
  m_Text.SetDefaultFont(nullptr);
  RECT none{0, 0, 300, 100};
  EXPECT_FALSE(Layout("Measure me", none, 0, "NoSuchFont"));
  EXPECT_FALSE(Layout("Measure me", none, 0, nullptr));
  EXPECT_TRUE(Layout("Measure me", none, 0, "Mono"));
}

TEST_F(TextTest, ManySizesInTurnDrawTheSameAsOne) {
  auto draw = [&](int nSize) {
    fenkit::CKitImage img;
    EXPECT_TRUE(img.Create(120, 40));
    EXPECT_TRUE(Draw(&img, nullptr, "Ag fly", RECT{0, 0, 120, 40}, FENTEXT_HLEFT | FENTEXT_VTOP, 0xFFFFFF, 255, 0, "Sans",
                     nSize));
    std::vector<uint8_t> rows;
    // Takes the 120 * 3 colour bytes of each row and leaves out any padding behind them, whose
    // content could differ between two equal pictures.
    for (int y = 0; y < 40; ++y) rows.insert(rows.end(), img.GetBits(y), img.GetBits(y) + 120 * 3);
    return rows;
  };
  const std::vector<uint8_t> first = draw(14 * 64);
  // Shrinking to fit tries size after size; the caches of old sizes make way for new ones, so
  // the memory they hold stays bounded (each size's tables take over 100 KB of this face).
  for (int n = 0; n < 80; ++n) draw(6 * 64 + n * 7);
  const size_t nBefore = mallinfo2().uordblks;
  // These sizes, 1280 to 1877, are all new. At over 100 KB each, keeping them all would take some
  // 20 MB, far beyond the 4 MB allowed.
  for (int n = 0; n < 200; ++n) draw(20 * 64 + n * 3);
  EXPECT_LT(mallinfo2().uordblks, nBefore + (4u << 20));
  // Going back to the first size must give the same bytes, even if its tables had to be rebuilt.
  EXPECT_EQ(draw(14 * 64), first);
}

TEST_F(TextTest, BadTextFailsCleanly) {
  RECT r{0, 0, 100, 100};
  // 0xE9 opens a three-byte UTF-8 character and nothing follows it; this is what a Latin-1
  // accented letter looks like here.
  EXPECT_FALSE(Layout("\xE9", r, 0));
  EXPECT_FALSE(Layout("ab\xC3", r, 0));          // cut inside a character
  EXPECT_FALSE(Layout("\xED\xA0\x80", r, 0));    // a surrogate
  EXPECT_FALSE(Layout("", r, 0));
  EXPECT_FALSE(Layout(nullptr, r, 0));
  EXPECT_FALSE(Layout("size", r, 0, "Sans", 0));  // both sizes 0
  EXPECT_TRUE(Layout("\xC3\xA9t\xC3\xA9 \xE2\x82\xAC", r, 0));
  // The successful layout above may have changed r, so this case gets its own rectangle.
  RECT controls{0, 0, 100, 100};
  EXPECT_TRUE(Layout("\t\x01", controls, 0));  // no character of 32 or above: nothing to draw, no failure
}

TEST_F(TextTest, FontLoadingPassesDefaultsAndAlternates) {
  const std::string s =
      "[font]\nname=Late\nfile=FONTS/MONO.TTF\n"
      "[font]\nname=Main\nfile=FONTS/SANS.TTF\ndefault=true\n"
      "[font]\nname=Broken\nfile=FONTS/NOTAFONT.TTF\naltfile=FONTS/BOLD.TTF\naltname=Rescue\n"
      "[font]\nname=NoGamma\nfile=FONTS/SANS.TTF\ngamma=0\naltfile=FONTS/MONO.TTF\n"
      "[font]\nname=Negative\nfile=FONTS/SANS.TTF\ngamma=-500\n"
      "[font]\nname=Missing\nfile=FONTS/NONE.TTF\n"
      "[font]\nname=Escape\nfile=../../etc/passwd\nsystem=true\n"
      "[font]\nname=NoFile\n"
      "[font]\nfile=FONTS/BOLD.TTF\n";
  CFenInfo info;
  ASSERT_TRUE(info.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
  CFenText text;
  ASSERT_TRUE(text.Init(&info, &m_Rez, "/usr/share/fonts", true));
  EXPECT_FALSE(text.Init(&info, &m_Rez, nullptr, true));  // once only
  ASSERT_NE(text.GetDefaultFont(), nullptr);
  // Main is listed after Late, so default=true wins over the order in the file.
  EXPECT_STREQ(text.GetDefaultFont()->m_sName.GetString(), "Main");
  EXPECT_NE(text.FindFont("Late"), nullptr);
  EXPECT_EQ(text.FindFont("Broken"), nullptr);
  EXPECT_NE(text.FindFont("Rescue"), nullptr);
  ASSERT_NE(text.FindFont("NoGamma"), nullptr);  // the alternate under the font's own name
  // The alternate does not inherit the gamma of 0 from its entry; it gets 3.0.
  EXPECT_DOUBLE_EQ(text.FindFont("NoGamma")->m_Face.GetGamma(), 3.0);
  EXPECT_EQ(text.FindFont("Negative"), nullptr);
  EXPECT_EQ(text.FindFont("Missing"), nullptr);
  EXPECT_EQ(text.FindFont("Escape"), nullptr);
  EXPECT_NE(text.FindFont("DejaVu Sans Bold"), nullptr);  // named after the face
  // The five are Late, Main, Rescue, NoGamma and the entry without a name.
  EXPECT_EQ(text.GetFontCount(), 5);

  // A non-default font becomes the default only when there is none.
  CFenInfo plain;
  const std::string p = "[font]\nname=Only\nfile=FONTS/MONO.TTF\n";
  ASSERT_TRUE(plain.Load(p.c_str(), static_cast<int>(p.size()), nullptr));
  CFenText other;
  ASSERT_TRUE(other.Init(&plain, &m_Rez, nullptr, true));
  ASSERT_NE(other.GetDefaultFont(), nullptr);
  EXPECT_STREQ(other.GetDefaultFont()->m_sName.GetString(), "Only");
  EXPECT_EQ(other.LoadFont(nullptr, "x", false, 0, false, 3000), nullptr);
  EXPECT_EQ(other.LoadFont("FONTS/NOTAFONT.TTF", "x", false, 0, false, 3000), nullptr);
  other.Term();
  EXPECT_FALSE(other.IsInitialised());
}

TEST_F(TextTest, GammaTableRaisesMidTones) {
  const BYTE* g = m_Text.FindFont("Sans")->m_Face.GetGammaTable();
  EXPECT_EQ(g[0], 0);
  EXPECT_EQ(g[255], 255);
  // The entry is 255 * (i / 255)^(1/3), cut to a whole number: 128 becomes 202. Both ends stay
  // fixed, so empty and full coverage are unchanged.
  EXPECT_EQ(g[128], static_cast<BYTE>(255.0 * std::pow(128 / 255.0, 1 / 3.0)));
  EXPECT_GT(g[64], 64);
}

TEST_F(TextTest, TextIdsComeFromTheInfoFile) {
  const std::string s = "[text]\nid=GREETING\nval=Hello there\n";
  ASSERT_TRUE(m_Info.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
  CKitImage img;
  ASSERT_TRUE(img.Create(200, 40));
  int l = 0, t = 0, r = 200, b = 40;
  // The id is stored as GREETING and asked for in lower case, so the lookup must ignore case.
  EXPECT_TRUE(m_Text.DrawTextIdOnImage(&img, "greeting", l, t, r, b, "Sans", 768, 768, 0xFFFFFF, 255, 0, 0, 0, 0, 0,
                                       0, 0));
  EXPECT_GT(CountInk(img), 0);
  EXPECT_FALSE(m_Text.DrawTextIdOnImage(&img, "NOSUCH", l, t, r, b, "Sans", 768, 768, 0, 255, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(m_Text.DrawTextIdOnSurface(nullptr, "GREETING", l, t, r, b, "Sans", 768, 768, 0, 255, 0, 0, 0, 0, 0,
                                         FENTEXT_BOUNDS, 0));
  EXPECT_GT(r - l, 40);
}

// A TrueType face of three glyphs: none, "I" a line of no width at x = 0 and "O" a box of half
// an em, so that a glyph's bitmap can have rows but no columns (as damaged fonts give).
std::vector<char> ThinLineFont() {
  std::string out;
  // TrueType numbers are big-endian. Masking each byte lets negative values through as two's
  // complement: -200 becomes FF 38.
  auto u16 = [](std::string& o, int v) { o += char((v >> 8) & 0xFF), o += char(v & 0xFF); };
  auto u32 = [](std::string& o, uint32_t v) { o += char(v >> 24), o += char(v >> 16), o += char(v >> 8), o += char(v); };
  // One contour of on-curve points, coordinates as 16-bit deltas.
  auto glyph = [&](const std::vector<std::pair<int, int>>& pts) {
    std::string g;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -x0, y1 = -y0;
    for (auto [x, y] : pts) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    u16(g, 1), u16(g, x0), u16(g, y0), u16(g, x1), u16(g, y1), u16(g, int(pts.size()) - 1), u16(g, 0);
    // Flag 1 marks a point on the curve; with the other bits clear, each coordinate takes two
    // bytes.
    for (size_t i = 0; i < pts.size(); ++i) g += char(1);
    int last = 0;
    for (auto [x, y] : pts) u16(g, x - last), last = x;
    // The y values are a separate run of deltas from 0. The box has y of 0, 500, 500, 0, stored as
    // 0, 500, 0, -500.
    last = 0;
    for (auto [x, y] : pts) u16(g, y - last), last = y;
    return g;
  };
  const std::string glyphs[3] = {"", glyph({{0, 0}, {0, 700}}), glyph({{0, 0}, {0, 500}, {500, 500}, {500, 0}})};
  std::string glyf, loca;
  // Short offsets are stored halved, so each glyph must have an even length. Glyph data of 0, 24
  // and 34 bytes gives 0, 0, 12 and the closing 29; two equal neighbours mark the first glyph as
  // empty.
  for (const std::string& g : glyphs) u16(loca, int(glyf.size() / 2)), glyf += g + std::string(g.size() % 2, '\0');
  u16(loca, int(glyf.size() / 2));
  std::string head, hhea, maxp, hmtx, cmap;
  u32(head, 0x10000), u32(head, 0x10000), u32(head, 0), u32(head, 0x5F0F3CF5), u16(head, 0), u16(head, 1000);
  head += std::string(16, '\0');
  // The zero before the last selects the short form of the offsets, so it has to agree with the
  // halved values in loca.
  u16(head, 0), u16(head, 0), u16(head, 500), u16(head, 700), u16(head, 0), u16(head, 8), u16(head, 2), u16(head, 0),
      u16(head, 0);
  u32(hhea, 0x10000), u16(hhea, 800), u16(hhea, -200 & 0xFFFF), u16(hhea, 0), u16(hhea, 600), u16(hhea, 0),
      u16(hhea, 0), u16(hhea, 500), u16(hhea, 1), u16(hhea, 0), u16(hhea, 0);
  hhea += std::string(10, '\0');
  // Says that all three glyphs have their own entry in hmtx, and must match the loop that fills
  // it.
  u16(hhea, 3);
  u32(maxp, 0x10000), u16(maxp, 3), u16(maxp, 8), u16(maxp, 1), u16(maxp, 0), u16(maxp, 0), u16(maxp, 2);
  maxp += std::string(18, '\0');
  for (int i = 0; i < 3; ++i) u16(hmtx, 600), u16(hmtx, 0);
  // Format 4: "I" (73) to glyph 1, "O" (79) to glyph 2, and the closing segment.
  u16(cmap, 0), u16(cmap, 1), u16(cmap, 3), u16(cmap, 1), u32(cmap, 12);
  // A character's glyph is its code plus the delta, modulo 65536: 73 - 72 = 1, 79 - 77 = 2, and
  // 0xFFFF + 1 = 0 for the closing segment.
  const int ends[3] = {73, 79, 0xFFFF}, deltas[3] = {1 - 73, 2 - 79, 1};
  u16(cmap, 4), u16(cmap, 16 + 3 * 8), u16(cmap, 0), u16(cmap, 6), u16(cmap, 4), u16(cmap, 1), u16(cmap, 2);
  for (int e : ends) u16(cmap, e);
  u16(cmap, 0);
  // The start codes repeat the end codes because each segment covers a single character.
  for (int e : ends) u16(cmap, e);
  for (int d : deltas) u16(cmap, d & 0xFFFF);
  for (int i = 0; i < 3; ++i) u16(cmap, 0);
  // The directory needs its tags in ascending order, so a table added here must keep the list
  // sorted.
  const std::pair<const char*, std::string*> tables[] = {{"cmap", &cmap}, {"glyf", &glyf}, {"head", &head},
                                                        {"hhea", &hhea}, {"hmtx", &hmtx}, {"loca", &loca},
                                                        {"maxp", &maxp}};
  const int n = int(std::size(tables));
  u32(out, 0x10000), u16(out, n), u16(out, 64), u16(out, 2), u16(out, n * 16 - 64);
  // Table data begins after the 12-byte header and seven 16-byte entries, at 124.
  uint32_t offset = 12 + 16 * n;
  // Padding to four bytes comes before the size is read, so offsets stay aligned and the recorded
  // length includes the padding.
  for (auto& [tag, data] : tables) {
    *data += std::string((4 - data->size() % 4) % 4, '\0');
    out += tag, u32(out, 0), u32(out, offset), u32(out, uint32_t(data->size()));
    offset += uint32_t(data->size());
  }
  // The data must follow in the same order in which the offsets were handed out.
  for (auto& [tag, data] : tables) out += *data;
  return std::vector<char>(out.begin(), out.end());
}

TEST(TextGlyphs, GlyphsWithoutColumnsDrawNothing) {
  CMemFileLoader rez;
  rez.Add("FONTS/THIN.TTF", ThinLineFont());
  CFenInfo info;
  const std::string fonts = "[font]\nname=Thin\nfile=FONTS/THIN.TTF\ndefault=true\n";
  ASSERT_TRUE(info.Load(fonts.data(), static_cast<int>(fonts.size()), nullptr));
  CFenText text;
  ASSERT_TRUE(text.Init(&info, &rez, nullptr, true));
  ASSERT_NE(text.FindFont("Thin"), nullptr);
  fenkit::CKitImage img;
  ASSERT_TRUE(img.Create(24, 12));
  int l = 0, t = 0, r = 24, b = 12;
  EXPECT_TRUE(text.DrawString(&img, nullptr, nullptr, "IIO", l, t, r, b, "Thin", 8 * 64, 8 * 64, 0xFFFFFF, 255, 0, 0, 0,
                              0, 0, FENTEXT_HLEFT | FENTEXT_VTOP | FENTEXT_HARDEDGE, 0));
  // The lines leave the first nine columns dark; the box after them is lit.
  int nLines = 0, nBox = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 24; ++x) (x < 9 ? nLines : nBox) += img.GetPixel(x, y).r != 0;
  EXPECT_EQ(nLines, 0);
  // Half an em at 8 pixels is a box of 4 by 4, or 16 pixels. Two advances of 0.6 em put it near
  // column 9.6, clear of the nine columns counted for the lines.
  EXPECT_GE(nBox, 16);
}

}  // namespace
