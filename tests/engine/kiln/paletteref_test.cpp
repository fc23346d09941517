// Palette holders and the palette sets: the loaders, the activated palette's static colours,
// applying at 8 bits and at other depths, and replacing a named palette.
#include <functional>

#include "tests/engine/kiln/kilnfixture.h"
#include "engine/libs/DDrawMgr/dirpal.h"
#include "engine/kiln/paletteref.h"

using namespace kilntest;

namespace {
// 256 colours (i, 255 - i, 7) as RGB triples, after an optional lead-in.
std::vector<BYTE> Rgb(size_t nLead = 0) {
  // The filler differs from the pattern: a loader that read from the block's start would get 238,
  // 238, 238 for colour 0 where 0, 255, 7 is expected.
  std::vector<BYTE> b(nLead, 0xEE);
  for (int i = 0; i < 256; ++i) {
    b.push_back(static_cast<BYTE>(i));
    b.push_back(static_cast<BYTE>(255 - i));
    b.push_back(7);
  }
  return b;
}
// Red rises while green falls, so a shifted index or swapped channels show up: entry 128 must be
// 128, 127, 7. The flags byte is not compared.
bool IsOurs(const PALETTEENTRY& e, int i) { return e.peRed == i && e.peGreen == 255 - i && e.peBlue == 7; }
}  // namespace

TEST_F(KilnTest, PaletteRefLoadersAndRelease) {
  ASSERT_TRUE(Start());
  CDDrawMgr* mgr = m_engine.GetDDrawMgr();
  const size_t nBefore = mgr->GetPaletteCount();
  CPaletteRef ref(&m_engine, 3);
  EXPECT_EQ(ref.GetKind(), kKindPalette);

  const std::vector<BYTE> rgb = Rgb();
  std::vector<BYTE> block = Rgb(100);  // the palette is the block's last 768 bytes
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  // The lambdas capture by reference and run only in the loop below, so all the loads go through
  // the same holder, one after another. A palette needs 256 * 3 = 768 bytes, which makes 767 the
  // first size that is too short.
  struct {
    const char* pszWhat;
    std::function<bool()> load;
    bool bOk;
  } cases[] = {
      {"rgb", [&] { return ref.LoadFromRez(rgb.data(), 0); }, true},
      {"entries", [&] { return ref.LoadFromEntries(entries, 0); }, true},
      {"memory tail", [&] { return ref.LoadFromMemory(block.data(), static_cast<int>(block.size()), 0); }, true},
      {"memory of 768", [&] { return ref.LoadFromMemory(rgb.data(), 768, 0); }, true},
      {"memory of 767", [&] { return ref.LoadFromMemory(rgb.data(), 767, 0); }, false},
      {"missing file", [&] { return ref.LoadFromFile("/nonexistent/x.pal", 0); }, false},
      {"null rgb", [&] { return ref.LoadFromRez(nullptr, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    EXPECT_EQ(c.load(), c.bOk);
    if (!c.bOk) continue;
    ASSERT_NE(ref.GetPalette(), nullptr);
    const PALETTEENTRY* pe = ref.GetPalette()->GetEntries();
    // The first, middle and last entries together catch an offset at either end as well as a short
    // copy.
    EXPECT_TRUE(IsOurs(pe[0], 0) && IsOurs(pe[128], 128) && IsOurs(pe[255], 255));
    // A new load replaces the palette held before.
    EXPECT_EQ(mgr->GetPaletteCount(), nBefore + 1);
    // The loads passed 0 as flags, so none of them may mark the palette as activated.
    EXPECT_FALSE(ref.IsActivated());
  }
  // Release hands the palette back to the manager, which brings its count down to where it was
  // before the first load.
  ref.Release();
  EXPECT_EQ(ref.GetPalette(), nullptr);
  EXPECT_EQ(mgr->GetPaletteCount(), nBefore);
}

TEST_F(KilnTest, ActivatedPaletteKeepsTheStaticColoursAtBothEnds) {
  ASSERT_TRUE(Start());
  CPaletteRef ref(&m_engine);
  const std::vector<BYTE> rgb = Rgb();
  ASSERT_TRUE(ref.LoadFromRez(rgb.data(), kPaletteActivate));
  EXPECT_TRUE(ref.IsActivated());
  const PALETTEENTRY* pe = ref.GetPalette()->GetEntries();
  EXPECT_TRUE(pe[0].peRed == 0 && pe[0].peGreen == 0 && pe[0].peBlue == 0);        // black
  EXPECT_TRUE(pe[255].peRed == 255 && pe[255].peGreen == 255 && pe[255].peBlue == 255);  // white
  // Ten entries at each end, 0 to 9 and 246 to 255, are taken by the static colours. Entries 9 and
  // 246 are the innermost of them and so must not hold the loaded pattern.
  EXPECT_FALSE(IsOurs(pe[9], 9));
  EXPECT_FALSE(IsOurs(pe[246], 246));
  // Entries 10 and 245 are the first and last that keep the loaded colours, right beside the
  // static ones.
  for (int i : {10, 128, 245}) EXPECT_TRUE(IsOurs(pe[i], i)) << i;
}

TEST_F(KilnTest, ApplyShowsThePaletteOnlyOnAnEightBitDisplay) {
  const std::vector<BYTE> rgb = Rgb();
  {
    // The inner block ends the holder's life before the engine it points to is terminated below.
    ASSERT_TRUE(Start());
    CPaletteRef ref(&m_engine);
    ASSERT_TRUE(ref.LoadFromRez(rgb.data(), 0));
    // At 32 bits Apply reports success although the primary gets no palette, so true does not mean
    // that one is shown.
    EXPECT_TRUE(ref.Apply());
    ddstub::PixelView v;
    ASSERT_TRUE(ddstub::GetPrimaryView(&v));
    EXPECT_EQ(v.pPalette, nullptr);
  }
  m_engine.Term();
  // The desktop depth is changed before Start, since the windowed engine must come up at 8 bits
  // for the palette to reach the primary.
  ddstub::SetDesktopMode(640, 480, 8);
  ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound, 640, 480));
  ASSERT_EQ(m_engine.GetScreenDepth(), 8);
  CPaletteRef ref(&m_engine);
  ASSERT_TRUE(ref.LoadFromRez(rgb.data(), 0));
  EXPECT_TRUE(ref.Apply());
  ddstub::PixelView v;
  ASSERT_TRUE(ddstub::GetPrimaryView(&v));
  ASSERT_NE(v.pPalette, nullptr);
  // Entry 200 lies between the static ranges and must read 200, 55, 7.
  EXPECT_TRUE(IsOurs(v.pPalette[200], 200));
  // A holder without a palette has nothing to show.
  ref.Release();
  EXPECT_FALSE(ref.Apply());
}

TEST_F(KilnTest, PaletteSetsActivateAndReplaceByName) {
  ASSERT_TRUE(Start());
  CPaletteSets* sets = m_engine.GetPaletteSets();
  CDDrawMgr* mgr = m_engine.GetDDrawMgr();
  const size_t nBefore = mgr->GetPaletteCount();
  const std::vector<BYTE> rgb = Rgb();
  CPaletteRef* a = sets->AddFromRgb(rgb.data(), "A", kPaletteActivate);
  ASSERT_NE(a, nullptr);
  // The activate flag is what makes an added palette the current one; B is added without it, so A
  // stays current.
  EXPECT_EQ(sets->GetCurrent(), a);
  EXPECT_TRUE(a->IsActivated());
  CPaletteRef* b = sets->AddFromRgb(rgb.data(), "B", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->GetNumber(), b->GetNumber());
  EXPECT_EQ(sets->GetCurrent(), a);
  // Replacing the current palette under its name lets go of it; the old palette goes back.
  EXPECT_NE(sets->AddFromRgb(rgb.data(), "A", 0), nullptr);
  // The new A was added without the flag, so it does not inherit the old one's place and no
  // palette is current.
  EXPECT_EQ(sets->GetCurrent(), nullptr);
  // Three adds leave two palettes, A and B, because the replaced one was released.
  EXPECT_EQ(mgr->GetPaletteCount(), nBefore + 2);
  EXPECT_EQ(sets->AddFromRgb(nullptr, "C", kPaletteActivate), nullptr);
  // A failed add leaves no empty entry behind under its name.
  EXPECT_EQ(sets->Find("C"), nullptr);
  sets->Reset();
  EXPECT_EQ(mgr->GetPaletteCount(), nBefore);
}
