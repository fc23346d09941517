#include "engine/libs/DDrawMgr/pidimage.h"

#include <algorithm>
#include <vector>

#include "tests/engine/ddraw/ddtestutil.h"

namespace {

using Bytes = std::vector<BYTE>;

void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// A run-length PID: header, the run bytes as given, and optionally a palette where entry i is
// (8 * i, 4 * i, 8 * i) for small i.
Bytes MakeRlePid(DWORD flags, int w, int h, const Bytes& runs, bool palette) {
  Bytes b(32 + runs.size() + (palette ? 768 : 0), 0);
  Put32(b, 4, flags | 0x20 | (palette ? 0x80 : 0));
  Put32(b, 8, uint32_t(w));
  Put32(b, 12, uint32_t(h));
  b[24] = 7;
  std::copy(runs.begin(), runs.end(), b.begin() + 32);
  if (palette)
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) b[32 + runs.size() + i * 3 + k] = BYTE(k == 1 ? 4 * i : 8 * i);
  return b;
}

WORD P565(int i) { return WORD(((8 * i) & 0xff) >> 3 << 11 | ((4 * i) & 0xff) >> 2 << 5 | ((8 * i) & 0xff) >> 3); }

// Two rows of width 6: a gap of 1, a run 1 2 3 4, a gap of 1; then a run 5 6 and a gap of 4.
const Bytes kRuns = {0x81, 4, 1, 2, 3, 4, 0x81, 2, 5, 6, 0x84};

class PidImageTest : public DisplayTest {
 protected:
  CDirSurf* Page(int depth, DWORD fill) {
    CDirSurf* s = m_pMgr->CreateSurface(8, 4, depth, 0, kNoColorKey);
    EXPECT_NE(s, nullptr);
    if (s) FillAll(s, fill);
    return s;
  }
  std::vector<DWORD> Row(CDirSurf* s, int y) {
    std::vector<DWORD> r;
    for (int x = 0; x < s->GetWidth(); ++x) r.push_back(GetPx(s, x, y));
    return r;
  }
};

}  // namespace

TEST_F(PidImageTest, ConvertedOnceAt16BitsAndCopied) {
  Open(16, true);
  CPidImage img;
  Bytes pid = MakeRlePid(0x100, 6, 2, kRuns, true);
  ASSERT_TRUE(img.Parse(pid.data(), int(pid.size()), 16));
  EXPECT_EQ(img.m_nSrcBpp, 2);
  EXPECT_EQ(img.m_nDstBpp, 2);
  EXPECT_EQ(img.m_nTransparent, 7);
  EXPECT_EQ(img.m_nRunLength, int(kRuns.size()) + 6);  // each run pixel takes one more byte
  EXPECT_EQ(img.m_pPalette, nullptr);
  CDirSurf* s = Page(16, 0x1111);
  RECT src = {0, 0, 5, 1}, dst = {1, 1, 7, 3};
  ASSERT_TRUE(img.Draw(&dst, s, &src, false, false));
  const DWORD k = 0x1111;
  EXPECT_EQ(Row(s, 1), (std::vector<DWORD>{k, k, P565(1), P565(2), P565(3), P565(4), k, k}));
  EXPECT_EQ(Row(s, 2), (std::vector<DWORD>{k, P565(5), P565(6), k, k, k, k, k}));
  EXPECT_EQ(Row(s, 0), std::vector<DWORD>(8, k));
}

TEST_F(PidImageTest, SourceInsideARunMirrorAndFlip) {
  Open(16, true);
  CPidImage img;
  Bytes pid = MakeRlePid(0, 6, 2, kRuns, true);
  ASSERT_TRUE(img.Parse(pid.data(), int(pid.size()), 16));
  const DWORD k = 0;
  struct Case {
    const char* what;
    RECT src, dst;
    bool mirror, flip;
    int row;
    std::vector<DWORD> want;
  } cases[] = {
      // Starts inside the run 1 2 3 4: only 3 and 4 are drawn, from the left edge.
      {"inside a run", {3, 0, 4, 0}, {0, 0, 2, 1}, false, false, 0, {P565(3), P565(4), k, k, k, k, k, k}},
      {"mirror", {1, 0, 4, 0}, {2, 0, 6, 1}, true, false, 0, {k, k, P565(4), P565(3), P565(2), P565(1), k, k}},
      // The source's top row lands on the destination's bottom row.
      {"flip top", {0, 0, 5, 1}, {0, 1, 6, 3}, false, true, 2, {k, P565(1), P565(2), P565(3), P565(4), k, k, k}},
      {"flip bottom", {0, 0, 5, 1}, {0, 1, 6, 3}, false, true, 1, {P565(5), P565(6), k, k, k, k, k, k}},
      {"second row only", {1, 1, 2, 1}, {0, 3, 2, 4}, false, false, 3, {P565(6), k, k, k, k, k, k, k}},
  };
  for (auto& c : cases) {
    CDirSurf* s = Page(16, 0);
    ASSERT_TRUE(img.Draw(&c.dst, s, &c.src, c.mirror, c.flip)) << c.what;
    EXPECT_EQ(Row(s, c.row), c.want) << c.what;
  }
}

TEST_F(PidImageTest, GapsOnlyAndModes) {
  Open(16, true);
  // 300 transparent pixels take three gap bytes (127 + 127 + 46).
  CPidImage gaps;
  Bytes g = MakeRlePid(0, 300, 1, {0xff, 0xff, 0xae}, false);
  ASSERT_TRUE(gaps.Parse(g.data(), int(g.size()), 8));
  CDirSurf* s8 = m_pMgr->CreateSurface(300, 1, 8, 0, kNoColorKey);
  ASSERT_NE(s8, nullptr);
  FillAll(s8, 9);
  RECT all = {0, 0, 299, 0}, at = {0, 0, 300, 1};
  ASSERT_TRUE(gaps.Draw(&at, s8, &all, false, false));
  EXPECT_EQ(GetPx(s8, 150, 0), 9u);

  // Kept as indices on an 8-bit page: mode 5 paints the level's low byte, mode 9 nothing, and a
  // table mode without a table nothing.
  CPidImage img;
  Bytes pid = MakeRlePid(0, 6, 2, kRuns, true);
  ASSERT_TRUE(img.Parse(pid.data(), int(pid.size()), 8));
  EXPECT_EQ(img.m_nSrcBpp, 1);
  RECT src = {0, 0, 5, 0}, dst = {0, 0, 6, 1};
  CDirSurf* p = Page(8, 9);
  img.SetDrawMode(5, nullptr);
  img.m_nLevel = 0;
  ASSERT_TRUE(img.Draw(&dst, p, &src, false, false));
  EXPECT_EQ(Row(p, 0), (std::vector<DWORD>{9, 0, 0, 0, 0, 9, 9, 9}));
  p = Page(8, 9);
  img.SetDrawMode(9, nullptr);
  EXPECT_TRUE(img.Draw(&dst, p, &src, false, false));
  img.SetDrawMode(2, nullptr);
  EXPECT_TRUE(img.Draw(&dst, p, &src, false, false));
  EXPECT_EQ(Row(p, 0), std::vector<DWORD>(8, 9));
  // Mode 2 with a table: T[d * 256 + s].
  std::vector<BYTE> t(65536);
  for (int i = 0; i < 65536; ++i) t[i] = BYTE((i >> 8) + (i & 255));
  PIDTABLE rec = {t.data()};
  img.SetDrawMode(2, &rec);
  ASSERT_TRUE(img.Draw(&dst, p, &src, false, false));
  EXPECT_EQ(Row(p, 0), (std::vector<DWORD>{9, 10, 11, 12, 13, 9, 9, 9}));

  // Flag 0x200 keeps indices on a 16-bit display; mode 10 maps them through a 16-bit table.
  CPidImage keep;
  Bytes k = MakeRlePid(0x200, 6, 2, kRuns, true);
  ASSERT_TRUE(keep.Parse(k.data(), int(k.size()), 16));
  EXPECT_EQ(keep.m_nSrcBpp, 1);
  std::vector<WORD> t16(256);
  for (int i = 0; i < 256; ++i) t16[i] = WORD(0x100 + i);
  PIDTABLE rec16 = {t16.data()};
  keep.SetDrawMode(10, &rec16);
  CDirSurf* s = Page(16, 0);
  ASSERT_TRUE(keep.Draw(&dst, s, &src, false, false));
  EXPECT_EQ(Row(s, 0), (std::vector<DWORD>{0, 0x101, 0x102, 0x103, 0x104, 0, 0, 0}));
  keep.SetDrawMode(1, nullptr);  // 8-bit indices cannot be copied into 16-bit pixels
  EXPECT_FALSE(keep.Draw(&dst, s, &src, false, false));
}

TEST_F(PidImageTest, Mode8BlendsThroughTheTables) {
  Open(16, true);
  CPidImage img;
  Bytes pid = MakeRlePid(0, 1, 1, {1, 4}, true);  // one pixel of index 4: (32, 16, 32)
  ASSERT_TRUE(img.Parse(pid.data(), int(pid.size()), 16));
  img.SetDrawMode(8, nullptr);
  img.m_nLevel = 128;  // table level 16: halfway
  CDirSurf* s = Page(16, 0xffff);
  RECT src = {0, 0, 0, 0}, dst = {0, 0, 1, 1};
  ASSERT_TRUE(img.Draw(&dst, s, &src, false, false));
  // red (31 * 16 + 4 * 16) / 32 = 17, green upper five bits (31 * 16 + 2 * 16) / 32 = 16, blue 17.
  EXPECT_EQ(GetPx(s, 0, 0), DWORD(17 << 11 | 16 << 6 | 17));
}

TEST_F(PidImageTest, BadInputAndBadRectangles) {
  Open(16, true);
  struct Case {
    const char* what;
    Bytes data;
    int depth;
  } cases[] = {
      {"32-bit display", MakeRlePid(0, 6, 2, kRuns, true), 32},
      {"24-bit display", MakeRlePid(0, 6, 2, kRuns, true), 24},
      {"short header", Bytes(31, 0), 16},
      {"palette flag, no room", [] {
         Bytes b = MakeRlePid(0, 6, 2, kRuns, false);
         Put32(b, 4, 0xa0);
         return b;
       }(), 16},
      {"conversion without a palette", MakeRlePid(0, 6, 2, kRuns, false), 16},
      {"rows missing", MakeRlePid(0, 6, 3, kRuns, true), 16},
      {"run data cut", MakeRlePid(0, 6, 1, {4, 1, 2}, true), 8},
      {"run across the width", MakeRlePid(0, 3, 1, {4, 1, 2, 3, 4}, true), 8},
      {"gap across the width", MakeRlePid(0, 3, 1, {0x84}, true), 8},
      {"zero width", MakeRlePid(0, 0, 1, {}, true), 8},
      {"huge", MakeRlePid(0, 1 << 20, 1, {}, true), 8},
  };
  for (auto& c : cases) {
    CPidImage img;
    EXPECT_FALSE(img.Parse(c.data.data(), int(c.data.size()), c.depth)) << c.what;
  }

  CPidImage img;
  Bytes pid = MakeRlePid(0, 6, 2, kRuns, true);
  ASSERT_TRUE(img.Parse(pid.data(), int(pid.size()), 16));
  CDirSurf* s = Page(16, 0);
  RECT dst = {0, 0, 6, 2};
  for (RECT src : {RECT{0, 0, 6, 1}, RECT{0, 0, 5, 2}, RECT{-1, 0, 5, 1}, RECT{3, 0, 2, 1}})
    EXPECT_FALSE(img.Draw(&dst, s, &src, false, false)) << src.left << "," << src.right << "," << src.bottom;
  RECT src = {0, 0, 5, 1};
  for (RECT d : {RECT{4, 0, 10, 2}, RECT{0, 3, 6, 5}, RECT{-1, 0, 5, 2}})
    EXPECT_FALSE(img.Draw(&d, s, &src, false, false)) << d.left << "," << d.top;
  RECT mirrored = {0, 0, 4, 2};  // mirroring from x 3 leftward would reach x -2
  EXPECT_FALSE(img.Draw(&mirrored, s, &src, true, false));
  CDirSurf* s32 = m_pMgr->CreateSurface(8, 4, 32, 0, kNoColorKey);
  ASSERT_NE(s32, nullptr);
  EXPECT_FALSE(img.Draw(&dst, s32, &src, false, false));
}
