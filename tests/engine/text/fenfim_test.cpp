// Image-meta scripts: result codes, colour edits, drawing at and beyond every edge, geometry,
// masks, nesting limits and the text commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/fenfim.h"
#include "tests/engine/text/texttestutil.h"

namespace {

using fenkit::CKitImage;
using fenkit::KITRGB;

struct Rgba {
  uint8_t r, g, b, a;
};

// An uncompressed top-down TGA, 24 bits or 32 with alpha.
template <typename Fn>
std::vector<char> MakeTga(int w, int h, bool bAlpha, Fn px) {
  std::vector<char> d(18, 0);
  d[2] = 2;
  d[12] = static_cast<char>(w & 255), d[13] = static_cast<char>(w >> 8);
  d[14] = static_cast<char>(h & 255), d[15] = static_cast<char>(h >> 8);
  d[16] = bAlpha ? 32 : 24;
  d[17] = static_cast<char>(0x20 | (bAlpha ? 8 : 0));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = px(x, y);
      d.push_back(static_cast<char>(c.b)), d.push_back(static_cast<char>(c.g)), d.push_back(static_cast<char>(c.r));
      if (bAlpha) d.push_back(static_cast<char>(c.a));
    }
  return d;
}

KITRGB Px(const CKitImage& img, int x, int y) { return img.GetPixel(x, img.GetHeight() - 1 - y); }
bool Is(KITRGB c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }
int Count(const CKitImage& img, int r, int g, int b) {
  int n = 0;
  for (int y = 0; y < img.GetHeight(); ++y)
    for (int x = 0; x < img.GetWidth(); ++x) n += Is(Px(img, x, y), r, g, b);
  return n;
}

class FimTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    CFimScript::SetKeepAlpha(true);
    m_Rez.Add("IMG/RED10.TGA", MakeTga(10, 10, false, [](int, int) { return Rgba{255, 0, 0, 255}; }));
    // Top half green, bottom half blue.
    m_Rez.Add("IMG/HALVES.TGA",
              MakeTga(10, 10, false, [](int, int y) { return y < 5 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255}; }));
    m_Rez.Add("IMG/KEYED.TGA",
              MakeTga(4, 4, false, [](int x, int) { return x < 2 ? Rgba{255, 0, 255, 255} : Rgba{9, 9, 9, 255}; }));
    m_Rez.Add("IMG/HALFALPHA.TGA", MakeTga(4, 4, true, [](int, int) { return Rgba{200, 100, 0, 128}; }));
    m_Rez.Add("IMG/MASK5.TGA", MakeTga(5, 5, true, [](int, int) { return Rgba{0, 0, 0, 0}; }));
    m_Rez.Add("IMG/BADSIZE.BMP", std::vector<char>(40, 'x'));
    m_Rez.AddText("IMG/BASE.FIM", "FIM 1.0\nstartsize 8 8\nfill 255 0 0\n");
    m_Rez.AddText("IMG/SELF.FIM", "FIM 1.0\nstartimage IMG/SELF.FIM\n");
    m_Rez.AddText("IMG/LOOPA.FIM", "FIM 1.0\nstartimage IMG/LOOPB.PNG\n");  // found as LOOPB.FIM
    m_Rez.AddText("IMG/LOOPB.FIM", "FIM 1.0\nstartsize 2 2\ndraw IMG/LOOPA.FIM 0 0\n");
  }
  void TearDown() override { CFimScript::SetKeepAlpha(false); }
  int Run(const std::string& s) {
    return CFimScript::Run(&m_Rez, s.data(), static_cast<int>(s.size()), &m_Img, 9, 24, &m_Text, 0);
  }
  CKitImage m_Img;
};

TEST_F(FimTest, ResultCodes) {
  struct Case {
    const char* psz;
    int nResult;
  } cases[] = {
      {"FIM 1.0\n# comment\nstartsize 4 4\n", 1},
      {"FIM 1.0 anything here\r\n\r\nstartsize 4 4\r\n   \r\nfill 1 2 3 # why\r\nflip", 3},
      {"FIM 1.0\n# only a comment\n", 0},
      {"FIM 2.0\nstartsize 4 4\n", FIM_ERR_VERSION},
      {"FIX 1.0\nstartsize 4 4\n", FIM_ERR_HEADER},
      {"fIM 1.0\nstartsize 4 4\n", FIM_ERR_HEADER},
      {"FIM 1.0", FIM_ERR_HEADER},
      {"FIM 1.0 header", FIM_ERR_HEADER},
      {"FIM 1.0\n\n", FIM_ERR_HEADER},
      {"FIM 1.0\nstartsize 4 4\nfill 255 0 0\nstartsize 2 2\n", FIM_ERR_START_LATE},
      {"FIM 1.0\nfill 255 0 0\n", FIM_ERR_NO_START},
      {"FIM 1.0\nstartsize 4 4\nexplode 1 2\n", FIM_ERR_UNKNOWN},
      {"FIM 1.0\nstartsize 0 4\n", FIM_ERR_STARTSIZE},
      {"FIM 1.0\nstartsize 4\n", FIM_ERR_STARTSIZE},
      {"FIM 1.0\nstartimage IMG/NONE.PNG\n", FIM_ERR_STARTIMAGE},
      {"FIM 1.0\nstartimage IMG/BADSIZE.BMP\n", FIM_ERR_STARTIMAGE},
      {"FIM 1.0\nSTARTSIZE 4 4\nFiLL 1 2 3\nfill\nlight 999\n", 4},  // failing commands still count
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.psz), c.nResult) << c.psz;
  EXPECT_EQ(CFimScript::Run(&m_Rez, nullptr, 0, &m_Img, 9, 24, &m_Text, 0), FIM_ERR_HEADER);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\n"), 1);
  EXPECT_EQ(m_Img.GetWidth(), 4);
  EXPECT_EQ(m_Img.GetHeight(), 4);
}

TEST_F(FimTest, WordsQuotesEscapesAndComments) {
  std::vector<std::string> w;
  const std::string line = "textraw \"two words\" a\\ b \\#notcomment # after\\ # gone";
  CFimScript::SplitLine(line.c_str(), static_cast<int>(line.size()), w);
  EXPECT_EQ(w, (std::vector<std::string>{"textraw", "two words", "a b", "#notcomment", "#", "after #", "gone"}));
  const std::string plain = "fill\t1  2 3 # 4 5";
  CFimScript::SplitLine(plain.c_str(), static_cast<int>(plain.size()), w);
  EXPECT_EQ(w, (std::vector<std::string>{"fill", "1", "2", "3"}));
  const std::string longLine(5000, 'x');
  CFimScript::SplitLine(longLine.c_str(), static_cast<int>(longLine.size()), w);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].size(), static_cast<size_t>(CFimScript::kMaxLine));
}

TEST_F(FimTest, ColourEditsAndClamping) {
  ASSERT_EQ(Run("FIM 1.0\nstartsize 6 6\nfill 10 20 31\nfill 10 20 30 0 0 0 0\nsetifcolor 10 20 30 1 1 1\n"), 4);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 1, 1, 1));
  EXPECT_TRUE(Is(Px(m_Img, 1, 0), 10, 20, 31));  // one step off the colour: unchanged
  struct Case {
    const char* pszFill;
    int r, g, b;
  } clamps[] = {{"-5 300 0", 0, 255, 0}, {"300 -5 7", 255, 0, 7}, {"7 -5 300", 7, 0, 255}, {"x 12y 5", 0, 12, 5}};
  for (const Case& c : clamps) {
    ASSERT_EQ(Run(std::string("FIM 1.0\nstartsize 2 2\nfill ") + c.pszFill + "\n"), 2);
    EXPECT_TRUE(Is(Px(m_Img, 1, 1), c.r, c.g, c.b)) << c.pszFill;
  }
  ASSERT_EQ(Run("FIM 1.0\nstartsize 5 5\nfill 9 9 9\nsetifcolorandonedge 9 9 9 1 2 3\nsetifnotcolor 1 2 3 7 7 7\n"), 4);
  EXPECT_EQ(Count(m_Img, 1, 2, 3), 16);
  EXPECT_EQ(Count(m_Img, 7, 7, 7), 9);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 5 5\nfill 0 0 0\nfill 5 5 5 2 2 2 2\nsetifcolorandnearcolor 0 0 0 5 5 5 8 8 8\n"),
            4);
  EXPECT_EQ(Count(m_Img, 8, 8, 8), 8);
  EXPECT_EQ(Count(m_Img, 5, 5, 5), 1);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 3 1\nfill 0 100 255\nrecolorrange 0 0 0 255 255 255 0 0 0 255 255 255 1 0 1 0\n"
                "recolorrange 50 50 50 60 60 60 0 0 0 255 255 255 2 0 2 0\n"),
            4);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 0, 100, 255));  // outside both rectangles
  EXPECT_TRUE(Is(Px(m_Img, 1, 0), 0, 100, 255));  // the identity map
  EXPECT_TRUE(Is(Px(m_Img, 2, 0), 50, 53, 60));
  // Rectangles wholly outside, or upside down.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 1 1 1 200 200 300 300\nfill 2 2 2 3 3 0 0\n"), 3);
  EXPECT_EQ(Count(m_Img, 1, 1, 1), 0);
  EXPECT_EQ(Count(m_Img, 2, 2, 2), 16);
}

TEST_F(FimTest, DrawIsClippedOnEverySide) {
  struct Case {
    int x, y, nRed;
  } cases[] = {{95, 95, 25}, {-5, -5, 25}, {95, -5, 25}, {-5, 95, 25}, {45, 45, 100},
               {-10, -10, 0}, {-500, 20, 0}, {100, 0, 0}, {0, 100, 0}, {90, 90, 100}};
  for (const Case& c : cases) {
    const std::string s = "FIM 1.0\nstartsize 100 100\ndraw IMG/RED10.TGA " + std::to_string(c.x) + " " +
                          std::to_string(c.y) + "\n";
    ASSERT_EQ(Run(s), 2);
    EXPECT_EQ(Count(m_Img, 255, 0, 0), c.nRed) << c.x << "," << c.y;
  }
  // The source rectangle's rows count from the source's bottom: rows 0..4 are the blue half.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 20 20\ndraw IMG/HALVES.TGA 0 0 false false false 0 0 9 4\n"), 2);
  EXPECT_EQ(Count(m_Img, 0, 0, 255), 50);
  EXPECT_EQ(Count(m_Img, 0, 255, 0), 0);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 0, 0, 255));
  // The ".*" fallback finds the item by its stem.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 20 20\ndraw IMG/RED10.PNG 0 0\n"), 2);
  EXPECT_EQ(Count(m_Img, 255, 0, 0), 100);
}

TEST_F(FimTest, KeyColourAlphaAndAlternateMasks) {
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 1 1 1\ndrawtrans IMG/KEYED.TGA 0 0 255 0 255\n"), 3);
  EXPECT_EQ(Count(m_Img, 1, 1, 1), 8);
  EXPECT_EQ(Count(m_Img, 9, 9, 9), 8);
  // A half-transparent source blends over the canvas (200 * 128 / 255 + 100 * 127 / 255, each truncated).
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 100 100 100\ndraw IMG/HALFALPHA.TGA 0 0\n"), 3);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 149, 99, 49));
  // With both alphas and copyAlpha the colour is copied and so is the alpha.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\ncreatemask\nfillmask 255\ndraw IMG/HALFALPHA.TGA 0 0 true\n"), 4);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 200, 100, 0));
  EXPECT_EQ(m_Img.GetAlpha(0, 0), 128);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\ncreatemask\nfillmask 200\ndraw IMG/HALFALPHA.TGA 0 0 true true\n"), 4);
  EXPECT_EQ(m_Img.GetAlpha(0, 0), 200);  // maxAlpha keeps the larger
  // A mask of another size does nothing; a mask of the same size gives its alpha.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 10 10\ndrawaltmask IMG/RED10.TGA IMG/MASK5.TGA 0 0\n"), 2);
  EXPECT_EQ(Count(m_Img, 255, 0, 0), 0);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 5 5 5\ndrawaltmask IMG/KEYED.TGA IMG/HALFALPHA.TGA 0 0\n"), 3);
  EXPECT_TRUE(Is(Px(m_Img, 3, 0), 9 * 128 / 255 + 5 * 127 / 255, 9 * 128 / 255 + 5 * 127 / 255,
                 9 * 128 / 255 + 5 * 127 / 255));
  // With the switch off, sources give no alpha and start images lose theirs.
  CFimScript::SetKeepAlpha(false);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 100 100 100\ndraw IMG/HALFALPHA.TGA 0 0\n"), 3);
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 200, 100, 0));
  ASSERT_EQ(Run("FIM 1.0\nstartimage IMG/HALFALPHA.TGA\n"), 1);
  EXPECT_FALSE(m_Img.HasAlpha());
}

TEST_F(FimTest, GeometryTranslateGammaAndLight) {
  ASSERT_EQ(Run("FIM 1.0\nstartsize 20 10\nfill 255 255 255\nresamplepercent 500 500\n"), 3);
  EXPECT_EQ(m_Img.GetWidth(), 10);
  EXPECT_EQ(m_Img.GetHeight(), 5);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 20 10\nresample 7 3 NEAREST_NEIGHBOUR bogus\n"), 2);
  EXPECT_EQ(m_Img.GetWidth(), 7);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 20 10\nrotateright\n"), 2);
  EXPECT_EQ(m_Img.GetWidth(), 10);

  // translate 10 0 with a colour: the picture moves right, the left columns are painted.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 100 4\nfill 200 0 0\nfill 0 200 0 0 0 9 3\ntranslate 10 0 0 0 0\n"), 4);
  EXPECT_TRUE(Is(Px(m_Img, 9, 0), 0, 0, 0));
  EXPECT_TRUE(Is(Px(m_Img, 10, 0), 0, 200, 0));
  EXPECT_TRUE(Is(Px(m_Img, 19, 0), 0, 200, 0));
  EXPECT_TRUE(Is(Px(m_Img, 20, 0), 200, 0, 0));
  EXPECT_EQ(Count(m_Img, 0, 0, 0), 40);
  // Without a colour the uncovered spots keep what they had; shifts beyond the canvas are dropped.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 10 10\nfill 3 3 3\ntranslate 0 -2\ntranslate 250 -777 9 9 9\n"), 4);
  EXPECT_EQ(Count(m_Img, 3, 3, 3), 100);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 4\nfill 10 10 10 0 0 0 3\nflipxinregion 0 0 3 3\nflipinregion 0 0 3 1\n"), 4);
  EXPECT_TRUE(Is(Px(m_Img, 3, 0), 10, 10, 10));
  EXPECT_TRUE(Is(Px(m_Img, 0, 0), 0, 0, 0));

  struct Case {
    const char* psz;
    bool bChanges;
  } gamma[] = {{"gamma 50", false},  {"gamma 6000", false}, {"gamma 0", false},      {"gamma -2000", false},
               {"gamma 1000", false}, {"gamma 100", true},  {"gamma 5000", true},    {"light 256", false},
               {"light 20 101", false}, {"light -20", true}, {"light 0 -100", true}};
  for (const Case& c : gamma) {
    ASSERT_EQ(Run(std::string("FIM 1.0\nstartsize 3 3\nfill 100 100 100\n") + c.psz + "\n"), 3) << c.psz;
    EXPECT_EQ(!Is(Px(m_Img, 1, 1), 100, 100, 100), c.bChanges) << c.psz;
  }
}

TEST_F(FimTest, MaskCommands) {
  ASSERT_EQ(Run("FIM 1.0\nstartsize 4 1\nfill 10 20 30\nfill 200 0 0 3 0 3 0\ncreatemask\n"
                "setmaskifcolor 7 0 0 0 50 50 50\n"
                "computemaskfromcolor 3 0 0 30 0 0 1 1 1 200 0 0\n"
                "computemaskfromcolor 1 1 1 0 0 0 1 0 1 0 0 0 255 255 255\n"),
            7);
  EXPECT_EQ(m_Img.GetAlpha(0, 0), 7);
  EXPECT_EQ(m_Img.GetAlpha(3, 0), 210);  // (200 * 3 + 30) / 3: clamped
  ASSERT_EQ(Run("FIM 1.0\nstartsize 2 2\nfillmask 5\n"), 2);  // no mask yet: nothing
  EXPECT_FALSE(m_Img.HasAlpha());
}

TEST_F(FimTest, NestedScriptsAndEndlessNesting) {
  ASSERT_EQ(Run("FIM 1.0\nstartimage IMG/BASE.FIM\n"), 1);
  EXPECT_EQ(m_Img.GetWidth(), 8);
  EXPECT_EQ(Count(m_Img, 255, 0, 0), 64);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 10 10\ndraw IMG/BASE.FIM 1 1\ndrawtrans IMG/BASE.FIM 0 0 0 0 0\n"), 3);
  EXPECT_EQ(Count(m_Img, 255, 0, 0), 64);
  EXPECT_EQ(Run("FIM 1.0\nstartimage IMG/SELF.FIM\n"), FIM_ERR_STARTIMAGE);
  EXPECT_EQ(Run("FIM 1.0\nstartimage IMG/SELF.PNG\n"), FIM_ERR_STARTIMAGE);
  // Two scripts drawing each other: the innermost draw fails at the depth limit, the rest stands.
  EXPECT_EQ(Run("FIM 1.0\nstartimage IMG/LOOPA.FIM\n"), 1);
  EXPECT_EQ(m_Img.GetWidth(), 2);
  EXPECT_LT(m_Rez.m_nCalls, 1000);
}

// The depth limit alone lets a script that draws itself k times run k^8 times; the whole run has
// one budget of scripts and command lines instead.
TEST_F(FimTest, WorkOfOneRunIsBounded) {
  std::string fan = "FIM 1.0\nstartsize 2 2\n";
  for (int i = 0; i < 5; ++i) fan += "draw IMG/FAN.FIM 0 0\n";
  m_Rez.AddText("IMG/FAN.FIM", fan);
  std::string wide = "FIM 1.0\nstartsize 10 10\n";
  for (int i = 0; i < 100; ++i) wide += "draw IMG/BASE.FIM 1 1\n";
  std::string flat = "FIM 1.0\nstartsize 2 2\n";
  for (int i = 1; i < CFimScript::kMaxCommandsPerRun; ++i) flat += "fill 1 2 3\n";
  // A few lines on a huge canvas: each size alone is allowed, the pixels of the run are not.
  m_Rez.AddText("IMG/BIG.FIM", "FIM 1.0\nstartsize 2048 2048\ndraw IMG/BIG.FIM 0 0\n");
  const std::string huge = "FIM 1.0\nstartsize 2048 2048\nfill 1 2 3\n";  // the whole budget: 2 x 2048^2
  struct Case {
    std::string script;
    int nResult;
  } cases[] = {
      {"FIM 1.0\nstartimage IMG/FAN.FIM\n", FIM_ERR_TOO_MUCH_WORK},
      {"FIM 1.0\nstartsize 2 2\ndraw IMG/FAN.FIM 0 0\nfill 1 2 3\n", FIM_ERR_TOO_MUCH_WORK},
      {wide, 101},  // a hundred includes are ordinary work
      {flat, CFimScript::kMaxCommandsPerRun},
      {flat + "fill 1 2 3\n", FIM_ERR_TOO_MUCH_WORK},
      {"FIM 1.0\nstartimage IMG/BIG.FIM\n", FIM_ERR_TOO_MUCH_WORK},
      {huge, 2},
      {huge + "setifcolor 1 2 3 4 5 6\n", FIM_ERR_TOO_MUCH_WORK},
      {"FIM 1.0\nstartsize 4096 4096\n", FIM_ERR_TOO_MUCH_WORK},
      {"FIM 1.0\nstartsize 2 2\nresample 100000 100000\n", FIM_ERR_TOO_MUCH_WORK},
      {"FIM 1.0\nstartsize 2147483647 2147483647\n", FIM_ERR_TOO_MUCH_WORK},
  };
  for (const Case& c : cases) {
    m_Rez.m_nCalls = 0;
    EXPECT_EQ(Run(c.script), c.nResult) << c.script.substr(0, 60);
    EXPECT_LT(m_Rez.m_nCalls, 8 * CFimScript::kMaxScriptsPerRun);  // 5^8 runs unbounded
  }
  // The budget belongs to one run: the next one starts afresh.
  EXPECT_EQ(Run("FIM 1.0\nstartimage IMG/BASE.FIM\n"), 1);
}

TEST_F(FimTest, TextCommands) {
  ASSERT_EQ(Run("FIM 1.0\nstartsize 80 30\ntextraw \"Hi there\" 0 0 79 29 Sans 768 768 255 255 255 255\n"), 2);
  EXPECT_GT(Count(m_Img, 255, 255, 255), 10);
  const std::string info =
      "[text]\nid=SIGN\nval=Town Hall\nfont_color_red=0\nfont_color_green=255\nfont_color_blue=0\n"
      "[text]\nid=LOGO\nval=unused\nimage=IMG/RED10.TGA\nhoriz_center=LEFT\nvert_center=TOP\nimage_adj_x=2\n"
      "[text]\nid=LONG\nval=A very long sign text\nscale_font_to_fit_rect_enabled=true\n"
      "scale_font_to_fit_rect_increment=128\nscale_font_to_fit_rect_min_font_size=256\n"
      "[text_defaults]\nscale_font_to_fit_rect_enabled=false\n";
  ASSERT_TRUE(m_Info.Load(info.c_str(), static_cast<int>(info.size()), nullptr));
  ASSERT_EQ(Run("FIM 1.0\nstartsize 100 30\ntext SIGN 0 0 99 29 Sans 1280 1280 255 255 255 255\n"), 2);
  EXPECT_GT(Count(m_Img, 0, 255, 0), 10);
  EXPECT_EQ(Count(m_Img, 255, 255, 255), 0);
  ASSERT_EQ(Run("FIM 1.0\nstartsize 40 40\ntext LOGO 10 10 39 39 Sans 768 768\n"), 2);
  EXPECT_EQ(Count(m_Img, 255, 0, 0), 100);
  EXPECT_TRUE(Is(Px(m_Img, 12, 10), 255, 0, 0));
  // Shrink to fit: a large font comes down until the text fits the rectangle.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 200 60\ntext LONG 20 10 119 49 Sans 4096 4096 255 255 255 255 0 0 0 0 0 0 0 "
                "LEFT TOP FALSE\n"),
            2);
  int nInside = 0, nOutside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x)
      if (Px(m_Img, x, y).r) (x >= 20 && x < 120 && y >= 10 && y < 50 ? nInside : nOutside)++;
  EXPECT_GT(nInside, 20);
  EXPECT_EQ(nOutside, 0);
  // The whole image as the rectangle, and a text id that is missing.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 60 20\ntextallimgraw Hi 0 0 Sans 768 768\ntext NOSUCH 0 0 9 9 Sans 768 768\n"), 3);
  EXPECT_GT(CountInk(m_Img), 0);
  // A damaged script asking for a glyph thousands of pixels high draws nothing instead of trying.
  ASSERT_EQ(Run("FIM 1.0\nstartsize 40 20\ntextraw Hi 0 0 39 19 Sans 1800081 0 255 255 255 255\n"), 2);
  EXPECT_EQ(CountInk(m_Img), 0);
}

}  // namespace
