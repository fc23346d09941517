// Image frames and sets: item-name rules, frame bookkeeping, the draw of a frame for a sprite
// (clipping, mirroring, blinking, hiding, blends) and the transparent colour.
#include "tests/engine/kiln/kilnfixture.h"

using namespace kilntest;

TEST(ItemNameTest, FrameIndexAndHints) {
  const struct {
    const char* pszName;
    int nIndex;
    bool bSys, bDeferred, bUnkeyed;
  } cases[] = {
      {"A1", 1, false, false, false},
      {"A02", 2, false, false, false},
      {"B", 0, false, false, false},
      {"BUTTON2_1", 2, false, false, false},
      {"CLOUD-SM01", 1, true, false, false},
      {"cloud_sm7", 7, true, false, false},
      {"TREE_IL3", 3, false, true, false},
      {"tree-il3", 3, false, true, false},
      {"X_NT4", 4, false, false, true},
      {"X-Nt4", 4, false, false, false},  // mixed case is not a hint
      {"SMALL", 0, false, false, false},
      {"N99999999999", 2147483647, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameIndexOfName(c.pszName), c.nIndex) << c.pszName;
    EXPECT_EQ(NameWantsSystemMemory(c.pszName), c.bSys) << c.pszName;
    EXPECT_EQ(NameIsDeferred(c.pszName), c.bDeferred) << c.pszName;
    EXPECT_EQ(NameIsUnkeyed(c.pszName), c.bUnkeyed) << c.pszName;
  }
}

TEST_F(KilnTest, SetBookkeepingWithGaps) {
  ASSERT_TRUE(Start());
  CImageSet* set = SolidSet("GAPS", 2, {1});
  ASSERT_NE(Sets()->CreateEmptyFrame(8, 8, "GAPS", 5, false), nullptr);
  EXPECT_EQ(Sets()->CreateEmptyFrame(8, 8, "GAPS", 5, false), nullptr);  // slot taken
  EXPECT_EQ(set->GetFirst(), 2);
  EXPECT_EQ(set->GetLast(), 5);
  EXPECT_EQ(set->GetFrame(3), nullptr);
  EXPECT_EQ(set->CountFrames(), 2);
  EXPECT_FALSE(set->RemoveFrame(3));
  EXPECT_FALSE(set->RemoveFrame(-1));
  EXPECT_TRUE(set->RemoveFrame(5));
  EXPECT_EQ(set->GetLast(), 4);
  EXPECT_EQ(set->GetFrame(4), nullptr);
  EXPECT_TRUE(set->RemoveFrame(2));
  EXPECT_TRUE(set->IsEmpty());
  EXPECT_EQ(set->GetLast(), 0);
  EXPECT_EQ(Sets()->CreateEmptyFrame(8, 8, "GAPS", CImageSet::kMaxIndex + 1, false), nullptr);
}

TEST_F(KilnTest, RemoveByPrefixKeepsTheBareName) {
  ASSERT_TRUE(Start());
  SolidSet("GAME", 0, {1});
  SolidSet("GAME_ICONS", 0, {1});
  SolidSet("GAMEX", 0, {1});
  EXPECT_EQ(Sets()->RemoveByPrefix("GAME", "_"), 1);
  EXPECT_NE(Sets()->Find("GAME"), nullptr);
  EXPECT_EQ(Sets()->Find("GAME_ICONS"), nullptr);
  EXPECT_NE(Sets()->Find("GAMEX"), nullptr);
  EXPECT_EQ(Sets()->Find("game"), nullptr);  // names are case-sensitive
}

class FrameDrawTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ASSERT_TRUE(Start());
    Register("DrawLogic");
    // A 20 x 10 frame: left half red, right half blue.
    CImageFrame* f = Sets()->CreateEmptyFrame(20, 10, "HALVES", 0, false);
    ASSERT_NE(f, nullptr);
    FillRect(f->GetSurface(), {0, 0, 10, 10}, 0xFF0000);
    FillRect(f->GetSurface(), {10, 0, 20, 10}, 0x0000FF);
    m_pSprite = Mgr()->AddSpriteByLogicName(1, 0, 0, 0, "DrawLogic", 0);
    ASSERT_NE(m_pSprite, nullptr);
    m_pSprite->SetImageSet("HALVES", 0);
    FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0);
  }
  DWORD At(int x, int y) { return Pixel(Work()->GetSurface(), x, y) & 0xFFFFFF; }
  CSprite* m_pSprite = nullptr;
};

TEST_F(FrameDrawTest, ClipAtTheLeftEdge) {
  // Hot spot (10, 5): x = 0 puts the frame's left edge at -10.
  m_pSprite->m_nX = 0;
  m_pSprite->m_nY = 100;
  m_pSprite->DrawFrame(Work());
  ASSERT_TRUE(m_pSprite->IsDrawn());
  EXPECT_EQ(m_pSprite->m_drawn.rc.left, 0);
  EXPECT_EQ(m_pSprite->m_drawn.rc.right, 9);
  EXPECT_EQ(m_pSprite->m_drawn.nWidth, 10);
  EXPECT_EQ(At(0, 100), 0x0000FFu);  // the right half shows
  // Mirrored, the visible part comes from the opposite side: the red half.
  m_pSprite->m_dwDrawFlags = kDrawMirrorX;
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(At(0, 100), 0xFF0000u);
  EXPECT_EQ(At(9, 100), 0xFF0000u);
  // Right and bottom edges, and a sprite wholly outside.
  m_pSprite->m_dwDrawFlags = 0;
  m_pSprite->m_nX = 1024;
  m_pSprite->m_nY = 768;
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(m_pSprite->m_drawn.rc.right, 1023);
  EXPECT_EQ(m_pSprite->m_drawn.rc.bottom, 767);
  EXPECT_EQ(At(1023, 767), 0xFF0000u);
  m_pSprite->m_nX = 2000;
  m_pSprite->DrawFrame(Work());
  EXPECT_FALSE(m_pSprite->IsDrawn());
}

TEST_F(FrameDrawTest, ClipRectangleAndMirrorBoth) {
  m_pSprite->m_nX = 110;
  m_pSprite->m_nY = 105;
  m_pSprite->m_rcClip = {105, 100, 114, 109};
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(m_pSprite->m_drawn.nWidth, 10);
  EXPECT_EQ(At(104, 105), 0u);
  EXPECT_EQ(At(105, 105), 0xFF0000u);
  EXPECT_EQ(At(114, 105), 0x0000FFu);
  EXPECT_EQ(At(115, 105), 0u);
  m_pSprite->m_rcClip.left = kUnset;
  m_pSprite->m_dwDrawFlags = kDrawMirrorX | kDrawMirrorY;
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(At(100, 100), 0x0000FFu);
  EXPECT_EQ(At(119, 109), 0xFF0000u);
}

TEST_F(FrameDrawTest, HiddenAndBlinking) {
  m_pSprite->m_nX = 50;
  m_pSprite->m_nY = 50;
  m_pSprite->m_dwDrawFlags = kDrawHidden;
  m_pSprite->DrawFrame(Work());
  EXPECT_FALSE(m_pSprite->IsDrawn());
  EXPECT_EQ(At(50, 50), 0u);
  // Blink with a half-length hidden phase and a 50 ms period, drawn every 5 ms.
  m_pSprite->m_dwDrawFlags = kDrawBlink | kDrawBlinkHalfHidden;
  GetKilnClock().dwElapsed = 5;
  std::string pattern;
  for (int i = 0; i < 30; ++i) {
    m_pSprite->DrawFrame(Work());
    pattern += m_pSprite->IsDrawn() ? 'x' : '.';
  }
  // 50 ms shown (the first draw starts the phase), 25 ms hidden, and so on.
  EXPECT_EQ(pattern, "xxxxxxxxxx.....xxxxxxxxxx.....");
}

TEST_F(FrameDrawTest, TranslucentAndAdditive) {
  FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0x404040);
  m_pSprite->m_nX = 50;
  m_pSprite->m_nY = 50;
  m_pSprite->m_dwDrawFlags = kDrawTranslucent;
  m_pSprite->m_bTransparency = 255;  // invisible
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(At(45, 50), 0x404040u);
  m_pSprite->m_bTransparency = 128;
  m_pSprite->DrawFrame(Work());
  const DWORD v = At(45, 50);
  EXPECT_GT((v >> 16) & 0xFF, 0x40u);
  EXPECT_LT((v >> 16) & 0xFF, 0xFFu);
  m_pSprite->m_dwDrawFlags = kDrawAdditive;
  FillRect(Work()->GetSurface(), {0, 0, 1024, 768}, 0x404040);
  m_pSprite->DrawFrame(Work());
  EXPECT_EQ(At(45, 50), 0xFF4040u);
}

TEST_F(KilnTest, TransparentColorPerLayout) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Sets()->SetTransparentColor(255, 0, 255), 0xFF00FFu);
  m_engine.Term();
  const struct {
    bool b565;
    DWORD dwValue;
  } cases[] = {{true, 0xF81F}, {false, 0x7C1F}};
  for (const auto& c : cases) {
    ddstub::Reset();
    ddstub::Set16BitLayout565(c.b565);
    ASSERT_TRUE(m_engine.Init(FakeWindow(), 1024, 768, 16, kKilnNoSound));
    EXPECT_EQ(Sets()->SetTransparentColor(255, 0, 255), c.dwValue);
    EXPECT_EQ(GetKilnTransparentColor(), c.dwValue);
    // Keyed frames use it: a keyed frame filled with the key draws nothing.
    CImageFrame* f = Sets()->CreateEmptyFrame(4, 4, "KEYED", 0, true);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->GetSurface()->HasColorKey());
    EXPECT_EQ(f->GetSurface()->GetColorKey(), c.dwValue);
    m_engine.Term();
  }
}

// With sprite flag 0x8000000 the page counts as masked while the sprite draws: the plain and
// mirrored draws leave the page's system-memory copy alone, and the page's mark comes back.
TEST_F(KilnTest, PageAlphaFlagKeepsTheDrawOutOfThePageCopy) {
  ddstub::SetReportVideoMemory(true);
  ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound | kKilnSysMemCopies));
  CDirSurf* page = Work()->GetSurface();
  ASSERT_NE(page->GetSecondary(), nullptr);
  SolidSet("SOLID", 0, {0x00FF00});
  Register("DrawLogic");
  CSprite* s = Mgr()->AddSpriteByLogicName(1, 50, 50, 0, "DrawLogic", 0);
  ASSERT_NE(s, nullptr);
  s->SetImageSet("SOLID", 0);
  auto at = [](IDirectDrawSurface3* surf) {
    ddstub::PixelView v;
    if (!ddstub::GetView(surf, &v)) {
      ADD_FAILURE() << "cannot read the surface";
      return DWORD(0);
    }
    DWORD px = 0;
    std::memcpy(&px, v.pBits + 50 * v.nPitch + 50 * 4, 4);
    return px & 0xFFFFFF;
  };
  const struct {
    DWORD dwSprFlags, dwDraw;
    bool bMarkedBefore;
    DWORD dwCopy;  // expected in the system-memory copy
  } cases[] = {
      {0, 0, false, 0x00FF00},
      {0, kDrawMirrorX, false, 0x00FF00},
      {kSprPageAlpha, 0, false, 0},
      {kSprPageAlpha, kDrawMirrorX, false, 0},
      {kSprPageAlpha, 0, true, 0},  // a page marked already stays marked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dwSprFlags << " " << c.dwDraw << " " << c.bMarkedBefore);
    for (IDirectDrawSurface3* surf : {page->GetSurface(), page->GetSecondary()}) {
      DDBLTFX fx = {};
      fx.dwSize = sizeof(fx);
      fx.dwFillColor = 0;
      surf->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }
    page->MarkAlphaMask(c.bMarkedBefore);
    s->SetFlags(c.dwSprFlags);
    s->m_dwDrawFlags = c.dwDraw;
    s->DrawFrame(Work());
    EXPECT_TRUE(s->IsDrawn());
    EXPECT_EQ(at(page->GetSurface()), 0x00FF00u);
    EXPECT_EQ(at(page->GetSecondary()), c.dwCopy);
    EXPECT_EQ(page->HasAlphaMask(), c.bMarkedBefore);
  }
  page->MarkAlphaMask(false);
}
