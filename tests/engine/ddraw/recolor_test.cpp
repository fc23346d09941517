// Recolour tables from info sections, applied to pixels through the surfaces' recolouring.
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/ddraw/ddtestutil.h"
#include "engine/util/feninfo.h"
#include "engine/kiln/recolor.h"

namespace {

// Feeds recolour definitions written as info text through CFenInfo into CRecolorTables, then
// checks the outcome in two ways: by reading the tables themselves, and by recolouring a single
// pixel and reading it back. Load fills both members and has to run before Apply, which looks an
// entry up by name and runs its linked tables over the pixel. The tests cover the colour
// arithmetic, the limits put on weights and divisors, sections that give no entry, and the
// ownership of chained tables.
class RecolorTest : public DisplayTest {
 protected:
  void Load(const std::string& s) {
    ASSERT_TRUE(m_Info.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
    ASSERT_TRUE(m_Tables.LoadFromInfo(&m_Info));
  }
  // The pixel r g b after the named chain, through a 32-bit surface.
  DWORD Apply(const char* pszEntry, int r, int g, int b) {
    // The display is opened on the first call, so a test that just reads tables runs without one.
    if (!m_pMgr) Open(32);
    CDirSurf* pSurf = m_pMgr->CreateSurfaceSys(1, 1, 32, 0, kNoColorKey);
    EXPECT_NE(pSurf, nullptr);
    SetPx(pSurf, 0, 0, static_cast<DWORD>(r << 16 | g << 8 | b));
    CRecolorEntry* e = m_Tables.FindEntry(pszEntry);
    EXPECT_NE(e, nullptr) << pszEntry;
    // The tables run in chain order on the same pixel, so the second sees what the first wrote.
    for (const CRecolorTable* t = e ? e->m_pTable : nullptr; t; t = t->m_pNext) pSurf->Recolor(t);
    const DWORD v = GetPx(pSurf, 0, 0) & 0xFFFFFF;
    m_pMgr->DeleteSurface(pSurf);
    return v;
  }
  CFenInfo m_Info;
  CRecolorTables m_Tables;
};

TEST_F(RecolorTest, RangeMapsAndSelectsChangeEachPixelByItsEntry) {
  Load(
      "[recolor]\nname=invert\ntype=rangemap_linear\nfromlow=0 0 0\nfromhigh=255 255 255\ntolow=255 255 255\n"
      "tohigh=0 0 0\n"
      "[recolor]\nname=reversed\ntype=RANGEMAP_LINEAR\nfromlow=100 0 0\nfromhigh=50 255 255\ntolow=0 0 0\n"
      "tohigh=250 255 255\n"
      "[recolor]\nname=grey\ntype=rgbselect\nselect=1 1 1\ncolor=255 0 0\n"
      "[recolor]\nname=nobluew\ntype=rgbselect\nselect=1 1 0\ncolor=255 0 0\n"
      "[recolor]\nname=raw\ntype=rangemap_raw\nfromlow=10 0 0\nfromhigh=12 255 255\nred=1 2 300\n"
      "[recolor]\nname=brighter\ntype=rgbselect\nselect=1 1 1\ncolor=255 255 255\nadd=50 -300 0\n");
  // In numbers: invert takes 10 200 255 to 245 55 0. The reversed entry names its high red bound
  // first and works as 50..100 to 0..250, so 50 gives 0 and 100 gives 250. Grey divides by the sum
  // of its weights: 200 / 3 = 66 = 0x42. With blue weighted 0, the pixel 0 0 200 keeps its colour.
  // Raw counts its list from 10, so 11 takes 2 and 12 takes 300, cut to 255. Brighter adds after
  // scaling: 30 + 50 = 80, while 30 - 300 stops at 0.
  struct Case {
    const char* pszEntry;
    int r, g, b;
    DWORD dwExpected;
  } cases[] = {
      {"invert", 0, 0, 0, 0xFFFFFF},      {"invert", 10, 200, 255, 0xF53700},
      {"reversed", 50, 7, 9, 0x000709},   {"reversed", 100, 0, 0, 0xFA0000},
      {"reversed", 101, 0, 0, 0x650000},  // outside the red range: unchanged
      {"grey", 90, 90, 90, 0x5A0000},     {"grey", 0, 0, 200, 0x420000},
      {"GREY", 0, 0, 0, 0x000000},        {"nobluew", 0, 0, 200, 0x0000C8},
      {"raw", 11, 5, 5, 0x020000}  /* green and blue values missing: 0 */,        {"raw", 12, 0, 0, 0xFF0000},
      {"raw", 13, 0, 0, 0x0D0000},        {"brighter", 30, 30, 30, 0x500000 | 30},
  };
  // The GREY case needs names to match without regard to case, since Apply fails on a missing
  // entry.
  for (const Case& c : cases)
    EXPECT_EQ(Apply(c.pszEntry, c.r, c.g, c.b), c.dwExpected) << c.pszEntry << " " << c.r << " " << c.g << " " << c.b;
}

TEST_F(RecolorTest, DivisorsAndSkippedInstances) {
  Load(
      "[recolor]\nname=zero\ntype=rgbselect\nselect=1 1 1\ncolor=255 255 255\ndivisor=0\n"
      "[recolor]\nname=huge\ntype=rgbselect\nselect=63 63 63\ncolor=255 255 255\ndivisor=70000\n"
      "[recolor]\nname=weights\ntype=rgbselect\nselect=99 -4 2\n"
      "[recolor]\nname=none\ntype=rgbselect\n"
      "[recolor]\ntype=rgbselect\n"
      "[recolor]\nname=notype\n"
      "[recolor]\nname=odd\ntype=sepia\n");
  auto table = [&](const char* psz) { return m_Tables.FindEntry(psz) ? m_Tables.FindEntry(psz)->m_pTable : nullptr; };
  ASSERT_NE(table("zero"), nullptr);
  EXPECT_EQ(table("zero")->m_wDivisor, 1);
  // The divisor is a 16-bit field, so 70000 is held at its top value instead of wrapping to 4464.
  EXPECT_EQ(table("huge")->m_wDivisor, 65535);
  EXPECT_EQ(table("weights")->m_anSelect[0], 63);
  EXPECT_EQ(table("weights")->m_anSelect[1], 0);
  EXPECT_EQ(table("weights")->m_wDivisor, 65);  // the sum of the clamped weights
  // Without weights the sum is 0, and the divisor is raised to 1 so that it can be divided by.
  EXPECT_EQ(table("none")->m_wDivisor, 1);
  EXPECT_EQ(m_Tables.FindEntry("notype"), nullptr);
  EXPECT_EQ(m_Tables.FindEntry("odd"), nullptr);
  // Seven sections, four entries: the one without a name, the one without a type and the unknown
  // type are left out.
  EXPECT_EQ(m_Tables.GetEntryCount(), 4);
}

TEST_F(RecolorTest, MultiChainsHoldIndependentCopiesFreedOnce) {
  Load(
      "[recolor]\nname=invert\ntype=rangemap_linear\nfromlow=0 0 0\nfromhigh=255 255 255\ntolow=255 255 255\n"
      "tohigh=0 0 0\n"
      "[recolor]\nname=both\ntype=multi\nrecolor1=invert\nrecolor2=red\nrecolorx=missing\nrecolor=invert\n"
      "[recolor]\nname=red\ntype=rgbselect\nselect=1 1 1\ncolor=255 0 0\n"
      "[recolor]\nname=again\ntype=multi\nrecolorA=both\nrecolorB=both\n"
      "[recolor]\nname=empty\ntype=multi\nrecolor1=missing\n");
  CRecolorEntry* pBoth = m_Tables.FindEntry("both");
  ASSERT_NE(pBoth, nullptr);
  const CRecolorTable* t = pBoth->m_pTable;
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->m_pNext, nullptr);
  // The chain ends after two: neither the unresolved name nor the key without a suffix adds a
  // table. The entry red is found although its section comes after the multi that names it.
  EXPECT_EQ(t->m_pNext->m_pNext, nullptr);
  EXPECT_NE(t, m_Tables.FindEntry("invert")->m_pTable);
  EXPECT_EQ(t->m_nKind, kRecolorRangeMap);
  EXPECT_EQ(t->m_pNext->m_nKind, kRecolorSelect);
  // Invert, then the red grey: 255 - 90 = 165.
  EXPECT_EQ(Apply("both", 90, 90, 90), 0xA50000u);
  // A multi of a multi takes only the first table of each, each a copy with a chain of its own.
  const CRecolorTable* a = m_Tables.FindEntry("again")->m_pTable;
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->m_pNext, nullptr);
  EXPECT_EQ(a->m_pNext->m_pNext, nullptr);
  EXPECT_EQ(m_Tables.FindEntry("empty"), nullptr);
  // Two for invert and red, two copies in both, two copies in again.
  EXPECT_EQ(m_Tables.GetTableCount(), 2 + 2 + 2);

  // A second load changes nothing; Free releases everything once (the sanitizer build checks).
  const std::string more = "[recolor]\nname=late\ntype=rgbselect\nselect=1 1 1\n";
  ASSERT_TRUE(m_Info.Load(more.c_str(), static_cast<int>(more.size()), nullptr));
  // Loading while already loaded reports success but keeps the old tables, so new text takes
  // effect after Free.
  EXPECT_TRUE(m_Tables.LoadFromInfo(&m_Info));
  EXPECT_EQ(m_Tables.FindEntry("late"), nullptr);
  m_Tables.Free();
  EXPECT_FALSE(m_Tables.IsLoaded());
  EXPECT_EQ(m_Tables.FindEntry("both"), nullptr);
  EXPECT_TRUE(m_Tables.LoadFromInfo(&m_Info));
  EXPECT_NE(m_Tables.FindEntry("late"), nullptr);
  EXPECT_TRUE(m_Tables.LoadFromInfo(nullptr));
}

}  // namespace
