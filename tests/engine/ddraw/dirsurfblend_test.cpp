/*
 * Checks the pixel arithmetic of the alpha, masked, additive, brightness and recolour operations
 * at 16, 24 and 32 bits. Most tests fill two small surfaces with one colour each, run one
 * operation and compare a pixel with a value worked out by hand. t is a transparency: 0 shows the
 * source and 255 leaves the destination. The 24-bit and 32-bit blends compute each channel
 * directly, while the 16-bit ones use blend tables with levels from 0 to 32. The last test writes
 * the formulas out again and compares wide rows of mixed pixels with them.
 */
#include "tests/engine/ddraw/ddtestutil.h"

namespace {

class BlendTest : public DisplayTest {
 protected:
  // A one-pixel source and destination of the display's depth.
  void Pair(int nDepth, bool b565 = true) {
    // Open replaces the manager, so surfaces, masks and scratch copies from an earlier Pair are
    // gone and both pointers are set anew.
    CDDrawMgr* pMgr = Open(nDepth, b565);
    m_pSrc = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
    m_pDst = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
    ASSERT_NE(m_pSrc, nullptr);
    ASSERT_NE(m_pDst, nullptr);
  }
  DWORD Alpha(DWORD s, DWORD d, int t) {
    FillAll(m_pSrc, s);
    FillAll(m_pDst, d);
    EXPECT_TRUE(m_pDst->BltAlpha(nullptr, m_pSrc, nullptr, t, nullptr));
    // Reads the last pixel of the 2 x 2 surface, so a loop that stops after the first row or
    // column fails.
    return GetPx(m_pDst, 1, 1);
  }
  DWORD Masked(DWORD s, DWORD d, int m, int t) {
    FillAll(m_pSrc, s);
    FillAll(m_pDst, d);
    // CreateAlphaMask refuses a surface that has a mask, so it runs once and FillAlphaMask sets
    // the value.
    if (!m_pSrc->GetAlphaMask()) m_pSrc->CreateAlphaMask(0);
    m_pSrc->FillAlphaMask(static_cast<BYTE>(m));
    EXPECT_TRUE(m_pDst->BltAlphaMasked(nullptr, m_pSrc, nullptr, t, nullptr));
    return GetPx(m_pDst, 1, 1);
  }
  CDirSurf* m_pSrc = nullptr;
  CDirSurf* m_pDst = nullptr;
};

struct AlphaCase {
  DWORD s, d;
  int t;
  DWORD want;
};

TEST_F(BlendTest, Alpha32) {
  // For s = 200, d = 100 and t = 128: (200 * 127 + 100 * 129) >> 8 = 38300 >> 8 = 149, which is
  // 0x95. With t = 1 it is 51000 >> 8 = 199, 0xC7.
  Pair(32);
  // (s * (255 - t) + d * (t + 1)) >> 8 per channel; the fourth byte of the destination stays.
  const AlphaCase cases[] = {
      {0x00C8C8C8, 0x77646464, 0, 0x77C8C8C8 & 0x00FFFFFF},  // plain copy takes the source's fourth byte
      {0x00C8C8C8, 0x77646464, 255, 0x77646464},
      {0x00C8C8C8, 0x77646464, 128, 0x77959595},
      {0x00C8C8C8, 0x77646464, 1, 0x77C7C7C7},
      {0x00C8C8C8, 0x77646464, 254, 0x77646464},
      {0x00FF0000, 0x000000FF, 128, 0x007E0080},
  };
  for (const AlphaCase& c : cases) EXPECT_EQ(Alpha(c.s, c.d, c.t), c.want) << c.t;
}

TEST_F(BlendTest, Alpha24) {
  Pair(24);
  const AlphaCase cases[] = {
      {0xC8C8C8, 0x646464, 0, 0xC8C8C8},
      {0xC8C8C8, 0x646464, 255, 0x646464},
      {0xC8C8C8, 0x646464, 128, 0x959595},
      {0xC8C8C8, 0x646464, 1, 0xC7C7C7},
  };
  for (const AlphaCase& c : cases) EXPECT_EQ(Alpha(c.s, c.d, c.t), c.want) << c.t;
}

TEST_F(BlendTest, Alpha16On565And555) {
  // White on black with t = 128: the level is 129 >> 3 = 16, and 31 * 16 / 32 = 15 per channel, so
  // 565 gives (15 << 11) | (15 << 6) | 15 = 0x7BCF. With t = 8 the level is 1 and 31 * 31 / 32 =
  // 30, giving 0xF79E.
  struct Case16 {
    bool b565;
    DWORD s, d;
    int t;
    DWORD want;
  } cases[] = {
      // Level (t + 1) >> 3 of the tables; a 565 green keeps its upper five bits.
      {true, 0xFFFF, 0, 128, 0x7BCF},
      {true, 0xFFFF, 0, 8, 0xF79E},
      {true, 0xFFFF, 0, 7, 0xFFFF},  // counts as opaque: a plain copy
      {true, 0xFFFF, 0, 247, 0x0000},
      {true, 0xFFFF, 0x1234, 248, 0x1234},  // counts as invisible
      {true, 0x0000, 0xFFFF, 128, 0x7BCF},
      {false, 0x7FFF, 0, 128, 0x3DEF},
      {false, 0x7FFF, 0, 8, 0x7BDE},
      {false, 0x7FFF, 0x1234, 250, 0x1234},
  };
  for (const Case16& c : cases) {
    Pair(16, c.b565);
    EXPECT_EQ(Alpha(c.s, c.d, c.t), c.want) << c.b565 << " t=" << c.t;
  }
}

TEST_F(BlendTest, AlphaSkipsKeyedPixels) {
  for (int nDepth : {16, 24, 32}) {
    Pair(nDepth);
    FillAll(m_pSrc, 0x1F);
    SetPx(m_pSrc, 0, 0, 0x0);
    m_pSrc->SetColorKey(0xFF000000);  // only the low bits of the key count
    FillAll(m_pDst, 0x10);
    ASSERT_TRUE(m_pDst->BltAlpha(nullptr, m_pSrc, nullptr, 128, nullptr));
    EXPECT_EQ(GetPx(m_pDst, 0, 0), 0x10u) << nDepth;
    // 0x1F over 0x10 at t = 128 gives 23 at all three depths: 6001 >> 8 by the direct formula, (16
    // * 16 + 31 * 16) / 32 by the tables.
    EXPECT_NE(GetPx(m_pDst, 1, 0), 0x10u) << nDepth;
    // The plain copy keys the same pixel.
    FillAll(m_pDst, 0x10);
    ASSERT_TRUE(m_pDst->BltAlpha(nullptr, m_pSrc, nullptr, 0, nullptr));
    EXPECT_EQ(GetPx(m_pDst, 0, 0), 0x10u) << nDepth;
    EXPECT_EQ(GetPx(m_pDst, 1, 0), 0x1Fu) << nDepth;
  }
}

TEST_F(BlendTest, RectanglesMustMatchAndFit) {
  Pair(32);
  CDirSurf* pBig = m_pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  RECT small = {0, 0, 1, 1}, other = {0, 0, 2, 1}, outside = {1, 1, 3, 3}, negative = {-1, 0, 1, 2};
  FillAll(m_pDst, 0x42);
  // t = 0 takes the plain copy and 100 the blend, and both must check. pBig holds the outside
  // rectangle, so it is the 2 x 2 destination that refuses it. Nothing may be drawn before a
  // refusal: the pixel read below is still 0x42.
  for (int t : {0, 100}) {
    EXPECT_FALSE(m_pDst->BltAlpha(&small, m_pSrc, &other, t, nullptr));
    EXPECT_FALSE(m_pDst->BltAlpha(&outside, pBig, &outside, t, nullptr));
    EXPECT_FALSE(m_pDst->BltAlpha(&negative, pBig, &negative, t, nullptr));
  }
  EXPECT_FALSE(m_pDst->BltAdditive(nullptr, pBig, nullptr, nullptr));
  EXPECT_FALSE(m_pDst->BltAdditive(&small, m_pSrc, &other, nullptr));
  EXPECT_FALSE(m_pDst->ScaleBrightness(50, &outside));
  EXPECT_FALSE(m_pDst->ScaleBrightness(101, nullptr));
  EXPECT_FALSE(m_pDst->ScaleBrightness(-1, nullptr));
  EXPECT_EQ(GetPx(m_pDst, 1, 1), 0x42u);
  // Source and destination depths must agree.
  CDirSurf* p16 = m_pMgr->CreateSurface(2, 2, 16, 0, kNoColorKey);
  EXPECT_FALSE(m_pDst->BltAlpha(nullptr, p16, nullptr, 100, nullptr));
}

TEST_F(BlendTest, Additive) {
  struct Case {
    int nDepth;
    bool b565;
    DWORD s, d, want;
  } cases[] = {
      {32, true, 0x00C80A01, 0x77640AFF, 0x77FF14FF},
      {32, true, 0x00FFFFFF, 0x00123456, 0x00FFFFFF},
      {32, true, 0x00000000, 0x00123456, 0x00123456},
      {24, true, 0xC80A01, 0x640AFF, 0xFF14FF},
      {16, true, 0xA284, 0xA284, 0xFD08},  // 20, 20, 4 twice: red saturates at 31, green has six bits
      {16, true, 0x0821, 0x0821, 0x1042},
      {16, false, 0x4210, 0x4210, 0x7FFF},
      {16, false, 0x0421, 0x0421, 0x0842},
  };
  for (const Case& c : cases) {
    // In 565, 0xA284 is red 20, green 20, blue 4. Doubled, red 40 is held at 31, green 40 fits in
    // six bits and blue is 8: 0xF800 | 0x0500 | 8 = 0xFD08. At 32 bits the destination's fourth
    // byte is kept.
    Pair(c.nDepth, c.b565);
    FillAll(m_pSrc, c.s);
    FillAll(m_pDst, c.d);
    ASSERT_TRUE(m_pDst->BltAdditive(nullptr, m_pSrc, nullptr, nullptr));
    EXPECT_EQ(GetPx(m_pDst, 0, 1), c.want) << c.nDepth << std::hex << " " << c.s;
  }
}

TEST_F(BlendTest, ScaleBrightness) {
  // The factor is f = percent * 32 / 100 and a channel becomes (c * f) >> 5. At 25 percent 255
  // gives 63 (0x3F) and 100 gives 25 (0x19). In 16 bits 31 gives 7, so 0xFFFF becomes 0x39C7.
  struct Case {
    int nDepth;
    bool b565;
    int nPercent;
    DWORD d, want;
  } cases[] = {
      {32, true, 25, 0x77FF6410, 0x773F1904},  // f = 8: a quarter, rounded down
      {32, true, 0, 0x77FF6410, 0x77000000},
      {32, true, 100, 0x77FF6410, 0x77FF6410},  // kept, not overflowed
      {24, true, 50, 0xFF6410, 0x7F3208},      // f = 16
      {16, true, 25, 0xFFFF, 0x39C7},
      {16, true, 100, 0xFFFF, 0xFFDF},  // 565 green loses its low bit
      {16, false, 25, 0x7FFF, 0x1CE7},
  };
  for (const Case& c : cases) {
    Pair(c.nDepth, c.b565);
    FillAll(m_pDst, c.d);
    ASSERT_TRUE(m_pDst->ScaleBrightness(c.nPercent, nullptr));
    EXPECT_EQ(GetPx(m_pDst, 1, 0), c.want) << c.nDepth << " " << c.nPercent;
  }
  // Only the rectangle changes.
  Pair(32);
  FillAll(m_pDst, 0x808080);
  RECT r = {1, 0, 2, 1};
  ASSERT_TRUE(m_pDst->ScaleBrightness(0, &r));
  EXPECT_EQ(GetPx(m_pDst, 1, 0), 0u);
  EXPECT_EQ(GetPx(m_pDst, 0, 0), 0x808080u);
  EXPECT_EQ(GetPx(m_pDst, 1, 1), 0x808080u);
}

struct MaskCase {
  int nLevel;  // processor level: 0 plain, 1 vector
  int m;
  int t;
  DWORD want;
};

// The plain code computes (s * a + d * (256 - a)) >> 8 and drops the fraction: a = 64 gives 125,
// 0x7D. The vector code uses a slightly larger a and rounds: a = 66 gives 125.8, stored as 126,
// 0x7E. Plain keeps the destination's fourth byte, while the vector code clears it in a blend and
// copies a fully opaque pixel whole.
TEST_F(BlendTest, Masked32PlainAgainstVector) {
  // s = 200, d = 100 in each channel, fourth bytes 0x11 (source) and 0x77 (destination).
  const MaskCase cases[] = {
      {0, 255, 0, 0x77C7C7C7},  // (s * 255 + d) >> 8, not s
      {1, 255, 0, 0x11C8C8C8},  // the whole source pixel
      {0, 1, 0, 0x77646464},    // unchanged
      {1, 1, 0, 0x00656565},    // a light blend, fourth byte cleared
      {0, 0, 0, 0x77646464},
      {1, 0, 0, 0x77646464},
      {0, 128, 0, 0x77969696},
      {1, 128, 0, 0x00969696},
      {0, 255, 127, 0x77969696},  // opacity 128: a = 128
      {1, 255, 127, 0x00969696},  // a = 129
      {0, 128, 127, 0x777D7D7D},  // a = 64
      {1, 128, 127, 0x007E7E7E},  // a = 66
      {0, 255, 254, 0x77646464},  // opacity 1: a = 1, unchanged
      {1, 255, 254, 0x00656565},  // a = 2
  };
  for (const MaskCase& c : cases) {
    // The chosen level is remembered, so it is dropped first, then the processor level is set, and
    // only then does Pair open a display that chooses again.
    ResetBlitLevel();
    SetProcessorLevelForTest(c.nLevel);
    Pair(32);
    EXPECT_EQ(Masked(0x11C8C8C8, 0x77646464, c.m, c.t), c.want) << "level " << c.nLevel << " m=" << c.m << " t=" << c.t;
  }
}

TEST_F(BlendTest, Masked24And16) {
  // At 24 bits the division by 255 gives the exact source for mask 255. At 16 bits mask and t
  // combine into one t whose level is t >> 3, not (t + 1) >> 3 as in the unmasked blend: 127 gives
  // level 15, and 31 * 17 / 32 = 16 per channel is 0x8410.
  struct Case {
    int nDepth;
    bool b565;
    DWORD s, d;
    int m, t;
    DWORD want;
  } cases[] = {
      {24, true, 0xC8C8C8, 0x646464, 255, 0, 0xC8C8C8},
      {24, true, 0xC8C8C8, 0x646464, 0, 0, 0x646464},
      {24, true, 0xC8C8C8, 0x646464, 128, 0, 0x969696},  // (s * 128 + d * 127) / 255
      {24, true, 0xC8C8C8, 0x646464, 1, 0, 0x646464},
      {24, true, 0xC8C8C8, 0x646464, 255, 127, 0x969696},
      {16, true, 0xFFFF, 0, 255, 0, 0xFFFF},
      {16, true, 0xFFFF, 0, 0, 0, 0x0000},
      {16, true, 0xFFFF, 0, 128, 0, 0x8410},  // t = 127, level 15
      {16, true, 0xFFFF, 0, 255, 127, 0x7BCF},  // t = 128, level 16
      {16, false, 0x7FFF, 0, 128, 0, 0x4210},
      {16, false, 0x7FFF, 0, 255, 127, 0x3DEF},
      {16, true, 0xFFFF, 0x1234, 255, 248, 0x1234},  // invisible at 16 bits
  };
  for (const Case& c : cases) {
    Pair(c.nDepth, c.b565);
    EXPECT_EQ(Masked(c.s, c.d, c.m, c.t), c.want) << c.nDepth << " m=" << c.m << " t=" << c.t;
  }
}

TEST_F(BlendTest, MaskedSourceBlitIgnoresFlags) {
  Pair(32);
  FillAll(m_pSrc, 0xFF0000);
  m_pSrc->SetColorKey(0xFF0000);
  m_pSrc->CreateAlphaMask(255);
  FillAll(m_pDst, 0x10);
  // The key would drop every pixel, and a stretch would be refused: the mask path does neither.
  EXPECT_EQ(m_pDst->BltFast(0, 0, m_pSrc, nullptr, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT), DD_OK);
  EXPECT_EQ(GetPx(m_pDst, 1, 1), 0xFF0000u);
  CDirSurf* pBig = m_pMgr->CreateSurface(4, 4, 0, 0, kNoColorKey);
  EXPECT_EQ(pBig->Blt(nullptr, m_pSrc, nullptr, DDBLT_WAIT, nullptr), E_FAIL);
}

TEST_F(BlendTest, RecolorRangeMapAndSelect) {
  Pair(32);
  CRecolorTable map;
  map.m_nKind = kRecolorRangeMap;
  map.m_abLow[0] = 100, map.m_abHigh[0] = 200;  // red 100..200 only
  for (int i = 0; i < 256; ++i) map.m_abMap[0][i] = static_cast<BYTE>(255 - i), map.m_abMap[2][i] = 7;
  SetPx(m_pSrc, 0, 0, 0x55960A0B);  // red 150: in range
  SetPx(m_pSrc, 1, 0, 0x55320A0B);  // red 50: outside
  SetPx(m_pSrc, 0, 1, 0x55C80000);
  SetPx(m_pSrc, 1, 1, 0x55640000);
  // The range test decides for the whole pixel, with both ends included: red 50 leaves even blue
  // alone, while red 100 and 200 are mapped to 155 and 55. Red 150 becomes 105 (0x69) and blue
  // becomes 7; the fourth byte stays.
  ASSERT_TRUE(m_pSrc->Recolor(&map));
  EXPECT_EQ(GetPx(m_pSrc, 0, 0), 0x55690A07u);
  EXPECT_EQ(GetPx(m_pSrc, 1, 0), 0x55320A0Bu);
  EXPECT_EQ(GetPx(m_pSrc, 0, 1), 0x55370007u);
  EXPECT_EQ(GetPx(m_pSrc, 1, 1), 0x559B0007u);

  CRecolorTable sel;
  sel.m_nKind = kRecolorSelect;
  sel.m_anSelect[0] = 1;  // red only
  sel.m_abColor[0] = 255, sel.m_abColor[1] = 128, sel.m_abColor[2] = 0;
  sel.m_anAdd[1] = -10;
  sel.m_wDivisor = 1;
  SetPx(m_pSrc, 0, 0, 0x00C80000);  // pure red: changes
  SetPx(m_pSrc, 1, 0, 0x00C80100);  // green 1 with weight 0: kept
  SetPx(m_pSrc, 0, 1, 0x00000000);  // black always changes (to black here)
  SetPx(m_pSrc, 1, 1, 0x000000FF);
  // Green of the first pixel is 128 * (200 - 10) / 255 = 95, 0x5F. For black e is 0, so the -10
  // would take green below zero; the result is held at 0.
  ASSERT_TRUE(m_pSrc->Recolor(&sel));
  EXPECT_EQ(GetPx(m_pSrc, 0, 0), 0x00C85F00u);  // e = 200: 255*200/255, 128*190/255, 0
  EXPECT_EQ(GetPx(m_pSrc, 1, 0), 0x00C80100u);
  EXPECT_EQ(GetPx(m_pSrc, 0, 1), 0x00000000u);
  EXPECT_EQ(GetPx(m_pSrc, 1, 1), 0x000000FFu);
  // Other depths are left alone.
  Pair(16);
  FillAll(m_pSrc, 0x1234);
  // At 16 bits Recolor changes nothing and still returns true.
  EXPECT_TRUE(m_pSrc->Recolor(&sel));
  EXPECT_EQ(GetPx(m_pSrc, 0, 0), 0x1234u);
}

TEST_F(BlendTest, ChainRecoloursACopyInOrder) {
  Pair(32);
  CRecolorTable first, second;
  for (int i = 0; i < 256; ++i) first.m_abMap[0][i] = static_cast<BYTE>(i / 2);      // halve red
  for (int i = 0; i < 256; ++i) second.m_abMap[0][i] = static_cast<BYTE>(i + 1);    // then add one
  // Without this, 255 + 1 would wrap to 0 and turn full red black.
  second.m_abMap[0][255] = 255;
  first.m_pNext = &second;
  FillAll(m_pSrc, 0x00C81020);
  FillAll(m_pDst, 0);
  // Two tables need two copies: the source's scratch surface, and that surface's own scratch. The
  // source keeps its colours, so it can be drawn again with other tables.
  ASSERT_TRUE(m_pDst->BltAlpha(nullptr, m_pSrc, nullptr, 0, &first));
  EXPECT_EQ(GetPx(m_pDst, 1, 1), 0x00651020u);  // 200 / 2 + 1; the other order would give 100
  EXPECT_EQ(GetPx(m_pSrc, 1, 1), 0x00C81020u);
  ASSERT_NE(m_pSrc->GetScratch(), nullptr);
  ASSERT_NE(m_pSrc->GetScratch()->GetScratch(), nullptr);
  // A masked source keeps its mask through the chain.
  m_pSrc->CreateAlphaMask(255);
  m_pSrc->GetAlphaMask()[0] = 0;
  FillAll(m_pDst, 0x42);
  ASSERT_TRUE(m_pDst->BltAlpha(nullptr, m_pSrc, nullptr, 0, &first));
  EXPECT_EQ(GetPx(m_pDst, 0, 0), 0x42u);
  EXPECT_EQ(GetPx(m_pDst, 1, 0), 0x00651020u);
}

TEST_F(BlendTest, CopyRectWithMask) {
  Pair(32);
  m_pSrc->CreateAlphaMask(9);
  FillAll(m_pSrc, 0xABCDEF);
  EXPECT_FALSE(m_pDst->CopyRectWithMask(nullptr, m_pSrc, nullptr));  // destination has no mask
  m_pDst->CreateAlphaMask(0);
  // Copies pixel (0, 0) to (1, 1), which is mask index 1 * 2 + 1 = 3; pixel (0, 0) and its mask
  // byte must stay 0.
  RECT rd = {1, 1, 2, 2}, rs = {0, 0, 1, 1};
  ASSERT_TRUE(m_pDst->CopyRectWithMask(&rd, m_pSrc, &rs));
  EXPECT_EQ(GetPx(m_pDst, 1, 1), 0xABCDEFu);
  EXPECT_EQ(GetPx(m_pDst, 0, 0), 0u);
  EXPECT_EQ(m_pDst->GetAlphaMask()[3], 9);
  EXPECT_EQ(m_pDst->GetAlphaMask()[0], 0);
}

TEST_F(BlendTest, SecondaryCopyReceivesTheBlendThenTheMainSurface) {
  ddstub::SetReportVideoMemory(true);
  CDDrawMgr* pMgr = Open(32);
  pMgr->SetSysMemCopies(true);
  CDirSurf* pDst = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  CDirSurf* pSrc = pMgr->CreateSurface(2, 2, 0, 0, kNoColorKey);
  ASSERT_NE(pDst->GetSecondary(), nullptr);
  FillAll(pDst, 0x646464);
  FillAll(pSrc, 0xC8C8C8);
  ASSERT_TRUE(pDst->BltAlpha(nullptr, pSrc, nullptr, 128, nullptr));
  // GetPx reads the secondary while it is in use, so the main surface needs its own reader.
  auto mainPx = [&](CDirSurf* p) {
    BYTE* b = p->Lock(nullptr);
    DWORD v = 0;
    if (!b) {
      ADD_FAILURE() << "cannot lock the main surface";
      return v;
    }
    std::memcpy(&v, b, 4);
    p->GetSurface()->Unlock(nullptr);
    return v & 0xFFFFFF;
  };
  EXPECT_EQ(mainPx(pDst), 0x959595u);
  EXPECT_EQ(GetPx(pDst, 0, 0) & 0xFFFFFF, 0x959595u);
  // Suspended, the secondary is left alone and the main surface is drawn directly.
  pDst->SetSuspendSecondary(1);
  ASSERT_TRUE(pDst->ScaleBrightness(0, nullptr));
  EXPECT_EQ(mainPx(pDst), 0u);
  pDst->SetSuspendSecondary(0);
  EXPECT_EQ(GetPx(pDst, 0, 0) & 0xFFFFFF, 0x959595u);
}

}  // namespace

namespace {

// Wide rows take the vector paths and their tails: every pixel must still follow the formula.
TEST_F(BlendTest, WideRowsFollowTheFormulas) {
  struct Layout {
    int nDepth;
    bool b565;
  } layouts[] = {{32, true}, {16, true}, {16, false}};
  for (const Layout& lay : layouts) {
    CDDrawMgr* pMgr = Open(lay.nDepth, lay.b565);
    // 37 is odd, so it leaves a tail after groups of 2, 4, 8 or 16 pixels, and a second row shows
    // that rows step by the pitch.
    const int w = 37, h = 2;
    CDirSurf* pSrc = pMgr->CreateSurface(w, h, 0, 0, kNoColorKey);
    CDirSurf* pDst = pMgr->CreateSurface(w, h, 0, 0, kNoColorKey);
    std::vector<DWORD> s(w * h), d(w * h);
    unsigned seed = 7;
    // A fixed seed makes failures repeat. The low eight bits are the least random and are dropped,
    // leaving 24, so two values are joined for 32. The compiler may call next() in either order,
    // but the expected values come from the stored s and d.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
    const DWORD dwMask = lay.nDepth == 32 ? 0xFFFFFFFF : (lay.b565 ? 0xFFFF : 0x7FFF);
    for (int op = 0; op < 3; ++op) {
      for (int i = 0; i < w * h; ++i) {
        s[i] = (next() | (next() << 24)) & dwMask;
        d[i] = (next() | (next() << 24)) & dwMask;
      }
      s[5] = 0x1234 & dwMask;  // the key, for the alpha blend
      for (int i = 0; i < w * h; ++i) SetPx(pSrc, i % w, i / w, s[i]), SetPx(pDst, i % w, i / w, d[i]);
      const int t = 100;
      if (op == 0) {
        pSrc->SetColorKey(0x1234 & dwMask);
        ASSERT_TRUE(pDst->BltAlpha(nullptr, pSrc, nullptr, t, nullptr));
      } else if (op == 1) {
        ASSERT_TRUE(pDst->BltAdditive(nullptr, pSrc, nullptr, nullptr));
      } else {
        ASSERT_TRUE(pDst->ScaleBrightness(60, nullptr));
      }
      // Only the alpha blend expects pixel 5 to be skipped; without this the key would still be
      // set for the next operations.
      pSrc->SetColorKey(kNoColorKey);
      for (int i = 0; i < w * h; ++i) {
        DWORD want = d[i];
        if (lay.nDepth == 32) {
          DWORD out = d[i] & 0xFF000000;
          for (int c = 0; c < 3; ++c) {
            const int sc = (s[i] >> (8 * c)) & 255, dc = (d[i] >> (8 * c)) & 255;
            const int v = op == 0 ? (sc * (255 - t) + dc * (t + 1)) >> 8
                                  : op == 1 ? std::min(sc + dc, 255) : (19 * dc) >> 5;
            out |= static_cast<DWORD>(v) << (8 * c);
          }
          want = (op == 0 && i == 5) ? d[i] : out;
        } else {
          // In 565 green is read and written from bit 6, which leaves out its low bit, as the
          // blend tables do; the additive case below uses all six bits.
          const int rs = lay.b565 ? 11 : 10, gs = lay.b565 ? 6 : 5;
          // For t = 100 the level is 12, so the destination counts 12 parts of 32 and the source
          // 20.
          const int l = (t + 1) >> 3;
          auto ch = [&](DWORD p, int shift) { return static_cast<int>((p >> shift) & 31); };
          auto mix = [&](int dc, int sc) {
            return op == 0 ? (dc * l + sc * (32 - l)) / 32 : (dc * 19) / 32;
          };
          if (op == 1) {
            const int gmax = lay.b565 ? 63 : 31;
            const int r = std::min(ch(d[i], rs) + ch(s[i], rs), 31);
            const int g = std::min(static_cast<int>((d[i] >> 5) & gmax) + static_cast<int>((s[i] >> 5) & gmax), gmax);
            const int b = std::min(ch(d[i], 0) + ch(s[i], 0), 31);
            want = static_cast<DWORD>((r << rs) | (g << 5) | b);
          } else if (!(op == 0 && i == 5)) {
            want = static_cast<DWORD>((mix(ch(d[i], rs), ch(s[i], rs)) << rs) | (mix(ch(d[i], gs), ch(s[i], gs)) << gs) |
                                      mix(ch(d[i], 0), ch(s[i], 0)));
          }
        }
        ASSERT_EQ(GetPx(pDst, i % w, i / w), want) << lay.nDepth << lay.b565 << " op " << op << " pixel " << i;
      }
    }
  }
}

}  // namespace
