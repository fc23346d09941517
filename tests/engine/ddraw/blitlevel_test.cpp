#include "engine/libs/DDrawMgr/blitlevel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Restores the real processor test and forgets the choice after each test.
class BlitLevelTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetProcessorLevelForTest(-1);
    ResetBlitLevel();
  }
};

const BlitTable* TableAt(int nCpu, int nLevel) {
  ResetBlitLevel();
  SetProcessorLevelForTest(nCpu);
  SetBlitLevel(nLevel);
  return GetBlitTable();
}

}  // namespace

TEST_F(BlitLevelTest, ChoiceStateMachine) {
  SetProcessorLevelForTest(4);
  ResetBlitLevel();
  EXPECT_EQ(GetBlitLevel(), -3);
  SetBlitLevel(-2);  // first surface: automatic
  EXPECT_EQ(GetBlitLevel(), 4);
  SetBlitLevel(0);
  EXPECT_EQ(GetBlitLevel(), 0);
  SetBlitLevel(-2);  // later surfaces keep a forced level
  EXPECT_EQ(GetBlitLevel(), 0);
  SetBlitLevel(9);  // capped at the processor's level
  EXPECT_EQ(GetBlitLevel(), 4);
  SetBlitLevel(3);
  SetBlitLevel(-1);
  EXPECT_EQ(GetBlitLevel(), 4);
  SetBlitLevel(1);
  ResetBlitLevel();  // the manager's Free
  SetBlitLevel(-2);
  EXPECT_EQ(GetBlitLevel(), 4);

  SetProcessorLevelForTest(0);  // no MMX
  ResetBlitLevel();
  SetBlitLevel(-2);
  EXPECT_EQ(GetBlitLevel(), 0);
  SetBlitLevel(3);
  EXPECT_EQ(GetBlitLevel(), 0);
}

TEST_F(BlitLevelTest, TablesDifferOnlyInThe32BitEntries) {
  const BlitTable* plain = TableAt(5, 0);
  for (int level : {1, 2, 3, 4, 5}) {
    const BlitTable* t = TableAt(5, level);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->apfn[kBlit32Opacity], plain->apfn[kBlit32Opacity]) << level;
    EXPECT_NE(t->apfn[kBlit32Mask], plain->apfn[kBlit32Mask]) << level;
    for (int e = kBlit24Opacity; e < kBlitEntryCount; ++e) EXPECT_EQ(t->apfn[e], plain->apfn[e]) << level << " " << e;
  }
}

TEST_F(BlitLevelTest, RealProcessorTestGivesALevel) {
  int level = GetProcessorLevel();
  EXPECT_GE(level, 0);
  EXPECT_LE(level, 5);
#if defined(__x86_64__)
  EXPECT_GE(level, 4);  // every x86-64 processor has SSE2
#endif
}

namespace {

// One pixel through a routine: dst and src are little-endian pixels of 2 or 4 bytes (3 for 24).
uint32_t One(BlitRoutine fn, int bpp, uint32_t dst, uint32_t src, int m, int o) {
  BYTE d[4], s[4], mask = BYTE(m);
  std::memcpy(d, &dst, 4);
  std::memcpy(s, &src, 4);
  BlitArgs a;
  a.pDst = d, a.nDstPitch = bpp, a.pSrc = s, a.nSrcPitch = bpp, a.nWidth = a.nHeight = 1, a.nOpacity = o;
  a.pMask = &mask;
  fn(a);
  uint32_t out = 0;
  std::memcpy(&out, d, bpp);
  return out;
}

struct FormulaCase {
  int entry;
  bool vec;  // the table of level 1 and above, else level 0
  int m, o;
  uint32_t d, s, want;
};

}  // namespace

// Hand-worked values at the mask and opacity boundaries.
TEST_F(BlitLevelTest, FormulaTable) {
  const FormulaCase cases[] = {
      // 32 bits plain: 255/255 gives (s*255+d)>>8, not s; a <= 1 leaves the pixel.
      {kBlit32Opacity, false, 255, 255, 0x11646464, 0x22c8c8c8, 0x11c7c7c7},
      {kBlit32Mask, false, 255, 0, 0x11646464, 0x22c8c8c8, 0x11c7c7c7},
      {kBlit32Mask, false, 1, 0, 0x11646464, 0x22c8c8c8, 0x11646464},
      {kBlit32Opacity, false, 128, 1, 0x11646464, 0x22c8c8c8, 0x11646464},  // a = 0
      {kBlit32Opacity, false, 128, 255, 0x11646464, 0x22c8c8c8, 0x11969696},  // (200*128+100*128)>>8
      {kBlit32Mask, false, 2, 0, 0x11ff00ff, 0x2200ff00, 0x11fd01fd},
      // 32 bits vector: 255/255 copies all four bytes; m = 1 blends lightly and zeroes byte 3.
      {kBlit32Opacity, true, 255, 255, 0x11646464, 0x22c8c8c8, 0x22c8c8c8},
      {kBlit32Mask, true, 255, 0, 0x11646464, 0x22c8c8c8, 0x22c8c8c8},
      {kBlit32Mask, true, 1, 0, 0x11646464, 0x22c8c8c8, 0x00656565},  // (200*2+100*255)>>8 = 101
      {kBlit32Mask, true, 0, 0, 0x11646464, 0x22c8c8c8, 0x11646464},
      {kBlit32Opacity, true, 0, 255, 0x11646464, 0x22c8c8c8, 0x11646464},  // a = 1
      {kBlit32Opacity, true, 255, 1, 0x11646464, 0x22c8c8c8, 0x00656565},  // a = 767>>8 = 2
      {kBlit32Opacity, true, 128, 128, 0x11000000, 0x22ffffff, 0x00414141},  // a = 66: 255*66>>8 = 65
      // 24 bits: exact /255, both ends exact.
      {kBlit24Opacity, false, 128, 255, 0x646464, 0xc8c8c8, 0x969696},  // 38300/255 = 150
      {kBlit24Opacity, false, 255, 255, 0x646464, 0xc8c8c8, 0xc8c8c8},
      {kBlit24Opacity, false, 1, 128, 0x646464, 0xc8c8c8, 0x646464},  // a = 0
      {kBlit24Mask, false, 1, 0, 0x0000ff, 0x00ff00, 0x0001fe},
      // 565: t = 255 - m; L = t >> 3; channel = (d*L + s*(32-L)) >> 5, green on its upper 5 bits.
      {kBlit565Mask, false, 0, 0, 0x1234, 0xffff, 0x1234},
      {kBlit565Mask, false, 255, 0, 0x1234, 0xabcd, 0xabcd},
      {kBlit565Mask, false, 128, 0, 0x0000, 0xffff, 0x8410},      // t 127, L 15: 31*17>>5 = 16
      {kBlit565Mask, false, 250, 0, 0x0000, 0xffff, 0xffdf},      // t 5, L 0: s, green low bit 0
      {kBlit565Opacity, false, 255, 255, 0x0000, 0xffff, 0xffdf},  // t = 255 - 254 = 1: blended at L 0
      {kBlit565Opacity, false, 255, 1, 0x1234, 0xffff, 0x1234},    // (o-1) = 0: t 255
      {kBlit565Opacity, false, 128, 128, 0xffff, 0x0000, 0xbdd7},  // t = 255 - 63 = 192, L 24: 23
      // 555 with the same rules; bit 15 of a destination is not a colour.
      {kBlit555Mask, false, 128, 0, 0x0000, 0x7fff, 0x4210},
      {kBlit555Mask, false, 128, 0, 0x8000, 0x7fff, 0x4210},
      {kBlit555Opacity, false, 1, 128, 0x7fff, 0x0000, 0x7fff},  // t = 255 - 127/255 = 255
      {kBlit555Opacity, false, 255, 255, 0x7fff, 0x0000, 0x0000},  // t 1, L 0
  };
  for (const auto& c : cases) {
    const BlitTable* t = TableAt(5, c.vec ? 4 : 0);
    int bpp = c.entry <= kBlit32Mask ? 4 : c.entry <= kBlit24Mask ? 3 : 2;
    EXPECT_EQ(One(t->apfn[c.entry], bpp, c.d, c.s, c.m, c.o), c.want)
        << std::hex << "entry " << c.entry << (c.vec ? " vec" : " plain") << std::dec << " m " << c.m << " o " << c.o;
  }
}

namespace {

// The formulas, one pixel at a time, for the sweep below.
uint32_t Ref(int entry, bool vec, uint32_t d, uint32_t s, unsigned m, unsigned o) {
  auto ch = [](uint32_t p, int k) { return (p >> (8 * k)) & 255; };
  if (entry <= kBlit32Mask) {
    bool op = entry == kBlit32Opacity;
    if (!vec) {
      unsigned a = op ? m * o / 255 : m;
      if (a <= 1) return d;
      uint32_t r = d & 0xff000000u;
      for (int k = 0; k < 3; ++k) r |= ((ch(s, k) * a + ch(d, k) * (256 - a)) >> 8) << (8 * k);
      return r;
    }
    unsigned a = op ? ((m + 1) * (o + 1) + 255) >> 8 : (m == 255 ? 256 : m == 0 ? 1 : m + 1);
    if (a == 256) return s;
    if (a == 1) return d;
    uint32_t r = 0;
    for (int k = 0; k < 3; ++k) r |= ((ch(s, k) * a + ch(d, k) * (257 - a)) >> 8) << (8 * k);
    return r;
  }
  if (entry <= kBlit24Mask) {
    unsigned a = entry == kBlit24Opacity ? m * o / 255 : m;
    if (a == 0) return d;
    if (a == 255) return s;
    uint32_t r = 0;
    for (int k = 0; k < 3; ++k) r |= ((ch(s, k) * a + ch(d, k) * (255 - a)) / 255) << (8 * k);
    return r;
  }
  bool op = entry == kBlit555Opacity || entry == kBlit565Opacity;
  bool is565 = entry >= kBlit565Opacity;
  unsigned t = 255 - (op ? m * ((o - 1) & 255) / 255 : m);
  if (t == 255) return d;
  if (t == 0) return s;
  unsigned L = t >> 3;
  // The blend tables: [level][x][y] = (x * level + y * (32 - level)) / 32.
  auto mix = [L](unsigned x, unsigned y) { return (x * L + y * (32 - L)) / 32; };
  if (is565)
    return mix(d >> 11, s >> 11) << 11 | mix((d >> 6) & 31, (s >> 6) & 31) << 6 | mix(d & 31, s & 31);
  return mix((d >> 10) & 31, (s >> 10) & 31) << 10 | mix((d >> 5) & 31, (s >> 5) & 31) << 5 | mix(d & 31, s & 31);
}

}  // namespace

// Every entry against the formulas over every mask value, several opacities, rectangles of every
// width up to 40 and a few wider (so the vector paths, their all-0, all-255 and 0-or-255 shortcuts and the row
// tails all run), pitches wider than the rows and a mask skip.
TEST_F(BlitLevelTest, SweepMatchesFormulas) {
  std::vector<int> kWidths;
  for (int w = 1; w <= 40; ++w) kWidths.push_back(w);
  for (int w : {70, 100, 150}) kWidths.push_back(w);  // long opaque spans
  std::mt19937 rng(7);
  for (bool vec : {false, true}) {
    const BlitTable* t = TableAt(5, vec ? 4 : 0);
    for (int entry = 0; entry < kBlitEntryCount; ++entry) {
      if (vec && entry > kBlit32Mask) continue;  // the same routines as level 0
      int bpp = entry <= kBlit32Mask ? 4 : entry <= kBlit24Mask ? 3 : 2;
      for (int o : {1, 2, 7, 8, 128, 254, 255}) {
        for (int w : kWidths) {
          const int h = 256 / w + 1, pitch = (w + 3) * bpp, skip = 2;
          std::vector<BYTE> dst(size_t(pitch) * h), src(size_t(pitch) * h), mask(size_t(w + skip) * h);
          for (auto& b : dst) b = BYTE(rng());
          for (auto& b : src) b = BYTE(rng());
          for (size_t i = 0; i < mask.size(); ++i) {
            size_t row = i / (w + skip);
            // Rows all 255, all 0, only 0 and 255 (a keyed copy), and every value.
            unsigned r = rng();
            mask[i] = BYTE(row % 5 == 0   ? 255
                           : row % 5 == 1 ? 0
                           : row % 5 == 2 ? (r & 1 ? 255 : 0)
                           : i % 5 == 0   ? (i % 2 ? 255 : 0)
                                          : r);
          }
          std::vector<BYTE> before = dst;
          BlitArgs a;
          a.pDst = dst.data() + bpp, a.nDstPitch = pitch, a.pSrc = src.data() + 2 * bpp, a.nSrcPitch = pitch;
          a.nWidth = w, a.nHeight = h, a.nOpacity = o, a.pMask = mask.data(), a.nMaskSkip = skip;
          t->apfn[entry](a);
          for (int y = 0; y < h; ++y)
            for (int x = -1; x < w + 2; ++x) {
              uint32_t d = 0, s = 0, got = 0;
              size_t at = size_t(y) * pitch + size_t(x + 1) * bpp;
              std::memcpy(&d, &before[at], bpp);
              std::memcpy(&got, &dst[at], bpp);
              if (x < 0 || x >= w) {
                ASSERT_EQ(got, d) << "wrote outside the rectangle, entry " << entry;
                continue;
              }
              std::memcpy(&s, &src[size_t(y) * pitch + size_t(x + 2) * bpp], bpp);
              unsigned m = mask[size_t(y) * (w + skip) + x];
              ASSERT_EQ(got, Ref(entry, vec, d, s, m, unsigned(o)))
                  << "entry " << entry << (vec ? " vec" : " plain") << " o " << o << " w " << w << " x " << x
                  << " m " << m << std::hex << " d " << d << " s " << s;
            }
        }
      }
    }
  }
}
