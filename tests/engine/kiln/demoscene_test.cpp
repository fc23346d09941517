// A small scene on the headless display: sprites made by behaviour name, ordered by depth,
// animated from an archive animation, moving along straight lines, clipped at the page edges,
// mirrored, blended, drawn and removed. Chosen frames must match the golden images in
// tests/golden/demoscene.
#include "platform/video/ddpresent.h"
#include "engine/sprite/fenpath.h"
#include "tests/engine/kiln/kilnfixture.h"
#include "engine/rez/rezmgr.h"
#include "tools/rezwriter/rezwriter.h"
#include "tests/support/golden.h"

using namespace kilntest;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr DWORD kMagenta = 0xFF00FF;

enum { kPathLine, kPathOrbit, kPathArc };

// Behaviour words: 0 elapsed ms, 1..4 from and to (an orbit's centre and radius in 3, 4), 5 duration,
// 6 draw flags, 7 transparency, 8 image set (0 ball, 1 arrow, 2 glow), 9 path kind.
int DemoMoverLogic(CSprite* p) {
  CSpriteLogic* l = p->GetLogic();
  int* w = l->m_anWords;
  switch (l->m_nState) {
    case kStateFirst:
      p->SetImageSet(w[8] == 1 ? "DEMO_ARROW" : w[8] == 2 ? "DEMO_GLOW" : "DEMO_BALL", 1);
      p->SetAnimation("DEMO_CYCLE100", true);
      p->m_dwDrawFlags = static_cast<DWORD>(w[6]);
      p->m_bTransparency = static_cast<BYTE>(w[7]);
      if (w[9] == kPathLine) {
        auto path = std::make_unique<CFenKeyPath>();
        path->Init(0, 0, false, 2);
        path->AddPoint(0, w[1], w[2]);
        path->AddPoint(w[5], w[3], w[4]);
        l->HoldInSlot(0, std::move(path));
      } else if (w[9] == kPathOrbit) {
        auto path = std::make_unique<CFenOrbitPath>();
        path->Init(w[1], w[2], w[5], 0, 0, true);
        l->HoldInSlot(0, std::move(path));
      } else {
        // Larger y is higher on an arc: it runs in a space flipped to the screen's.
        auto path = std::make_unique<CFenArcPath>();
        path->Init(0, w[1], kHeight - w[2], w[3], kHeight - w[4], w[5], 120, w[1], true, true);
        l->HoldInSlot(0, std::move(path));
      }
      l->m_nState = kStateIdle;
      [[fallthrough]];
    case kStateIdle: {
      const int nElapsed = static_cast<int>(GetKilnClock().dwElapsed);
      w[0] += nElapsed;
      p->GetPlayer().Advance(nElapsed);
      int x = p->m_nX, y = p->m_nY;
      if (auto* line = l->HeldInSlot<CFenKeyPath>(0)) {
        line->GetPos(w[0], x, y);
      } else if (auto* orbit = l->HeldInSlot<CFenOrbitPath>(0)) {
        // The orbit turns the incoming point (one radius right of the centre) about the centre.
        double dx = w[1] + w[3], dy = w[2];
        orbit->GetPos(static_cast<double>(w[0]), dx, dy);
        x = static_cast<int>(dx);
        y = static_cast<int>(dy);
      } else if (auto* arc = l->HeldInSlot<CFenArcPath>(0)) {
        arc->GetPos(w[0], x, y);
        y = kHeight - y;
      }
      p->m_nX = x;
      p->m_nY = y;
      if (w[0] >= w[5]) p->AddFlags(kSprRemove | kSprRemoveCall);
      break;
    }
    case kStateRemove:
      l->m_pSlots[0].reset();
      break;
  }
  return 1;
}

class DemoSceneTest : public KilnTest {
 protected:
  void SetUp() override {
    KilnTest::SetUp();
    ddstub::SetDesktopMode(kWidth, kHeight, 32);
    ASSERT_TRUE(Start(kKilnWindowed | kKilnNoSound, kWidth, kHeight));
    ASSERT_EQ(Sets()->SetTransparentColor(255, 0, 255), kMagenta);
    MakePictures();
    // The animation comes from an archive folder as the states load theirs.
    CRezWriter writer;
    ASSERT_TRUE(writer.AddItem("DEMO\\ANIS\\CYCLE100.ANI", AniBytes("CYCLE100", {Step{0, kActNext, kContNext, 0, 0, 100}})));
    m_archive = writer.Build();
    ASSERT_TRUE(m_rez.OpenMemory(m_archive.data(), m_archive.size()));
    ASSERT_EQ(m_engine.GetAniSets()->AddDirectory(m_rez.GetDirByPath("DEMO_ANIS"), "DEMO", "_"), 1);
    Register("DemoMoverLogic", DemoMoverLogic);
  }
  // Balls: four frames, a disc in a different colour each on the transparent colour. Arrow: a
  // left-pointing wedge, so mirroring shows.
  void MakePictures() {
    const DWORD colours[] = {0xE04040, 0x40C040, 0x4060E0, 0xE0C040};
    for (int i = 0; i < 4; ++i) {
      CImageFrame* f = Sets()->CreateEmptyFrame(24, 24, "DEMO_BALL", i + 1, true);
      ASSERT_NE(f, nullptr);
      f->GetSurface()->Fill(kMagenta);
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
          if ((x - 12) * (x - 12) + (y - 12) * (y - 12) <= 121) FillRect(f->GetSurface(), {x, y, x + 1, y + 1}, colours[i]);
    }
    // The glow is added to what lies below: its black surround adds nothing, so it needs no key.
    for (int i = 0; i < 4; ++i) {
      CImageFrame* g = Sets()->CreateEmptyFrame(24, 24, "DEMO_GLOW", i + 1, false);
      ASSERT_NE(g, nullptr);
      g->GetSurface()->Fill(0);
      FillRect(g->GetSurface(), {4, 4, 20, 20}, colours[i] & 0x606060);
    }
    CImageFrame* f = Sets()->CreateEmptyFrame(32, 16, "DEMO_ARROW", 1, true);
    ASSERT_NE(f, nullptr);
    f->GetSurface()->Fill(kMagenta);
    for (int x = 0; x < 32; ++x) {
      const int h = x / 4;
      FillRect(f->GetSurface(), {x, 8 - h, x + 1, 8 + h + 1}, 0xF0F0F0);
    }
  }
  CSprite* Add(int nDepth, int x0, int y0, int x1, int y1, int nMs, DWORD dwDraw, int nTransparency, int nSet,
              int nPath = kPathLine) {
    CSprite* p = Mgr()->AddSpriteByLogicName(1, x0, y0, nDepth, "DemoMoverLogic", 0);
    EXPECT_NE(p, nullptr);
    int* w = p->GetLogic()->m_anWords;
    w[1] = x0, w[2] = y0, w[3] = x1, w[4] = y1, w[5] = nMs, w[6] = static_cast<int>(dwDraw), w[7] = nTransparency;
    w[8] = nSet;
    w[9] = nPath;
    return p;
  }
  // The frame of a screen: a kept background, then the engine's frame cycle.
  void RunFrame() {
    fenplat::AdvanceVirtualClock(50);
    m_engine.RunFrame();
  }
  std::vector<BYTE> m_archive;
  CRezMgr m_rez;
};

TEST_F(DemoSceneTest, FramesMatchTheGoldenImages) {
  // A striped background in the back page: the frame cycle restores it every frame.
  CBufferPage* back = m_engine.GetDisplay()->GetBackPage();
  for (int y = 0; y < kHeight; y += 20) FillRect(back->GetSurface(), {0, y, kWidth, y + 20}, (y / 20) % 2 ? 0x203048 : 0x283850);
  m_engine.GetDisplay()->RestoreWorkPage();

  Add(10, -20, 60, 340, 60, 1500, 0, 0, 0);                       // crosses both side edges
  Add(5, 160, -20, 160, 140, 1500, 0, 0, 0);                      // from above, under the first
  Add(20, 300, 150, 20, 150, 1000, 0, 0, 1);                      // the arrow as drawn
  Add(20, 20, 190, 300, 190, 1000, kDrawMirrorX, 0, 1);           // the arrow mirrored
  Add(30, 60, 120, 260, 120, 1200, kDrawTranslucent, 128, 0);     // translucent over the rest
  Add(30, 260, 100, 60, 100, 1200, kDrawAdditive, 0, 2);          // additive
  Add(15, 160, 120, 60, 0, 1600, 0, 0, 0, kPathOrbit);             // round a centre, radius 60
  Add(25, 20, 230, 300, 230, 1400, 0, 0, 0, kPathArc);             // thrown over the scene
  EXPECT_EQ(Mgr()->GetCount(), 8u);

  for (int nFrame = 1; nFrame <= 34; ++nFrame) {
    RunFrame();
    if (nFrame % 8 != 0 && nFrame != 1 && nFrame != 15) continue;
    char szName[32];
    std::snprintf(szName, sizeof(szName), "frame-%02d", nFrame);
    ddstub::PixelView view;
    ASSERT_TRUE(ddstub::GetPrimaryView(&view));
    fentest::RgbImage img;
    ASSERT_TRUE(fentest::ImageOfView(view, &img));
    EXPECT_TRUE(fentest::MatchesGoldenImage("demoscene", szName, img));
  }
  // Every sprite reached the end of its line and removed itself.
  EXPECT_EQ(Mgr()->GetCount(), 0u);
}

TEST_F(DemoSceneTest, SceneFacts) {
  // The facts the pictures show, checked on the pixels of one frame.
  CSprite* low = Add(5, 100, 100, 100, 100, 1000, 0, 0, 0);
  CSprite* high = Add(10, 110, 100, 110, 100, 1000, 0, 0, 0);
  CSprite* mirrored = Add(0, 200, 40, 200, 40, 1000, kDrawMirrorX, 0, 1);
  CSprite* edge = Add(0, 5, 200, 5, 200, 1000, 0, 0, 0);
  RunFrame();
  CDirSurf* work = Work()->GetSurface();
  // After the flip the work page was restored from the (black) back page: check the screen.
  ddstub::PixelView v;
  ASSERT_TRUE(ddstub::GetPrimaryView(&v));
  auto screen = [&](int x, int y) { return reinterpret_cast<const DWORD*>(v.pBits + y * v.nPitch)[x] & 0xFFFFFF; };
  (void)work;
  // The animation moved every ball one frame on at the first step: frame 2 (green).
  EXPECT_EQ(low->GetFrameIndex(), 2);
  // Where both balls overlap the later, deeper one is on top; both have the same colour, so check
  // the drawn rectangles and that the overlap is not the background.
  EXPECT_EQ(high->m_drawn.rc.left, 98);
  EXPECT_NE(screen(105, 100), 0u);
  // Colour key: the corners of a ball show the background.
  EXPECT_EQ(screen(low->m_drawn.rc.left, low->m_drawn.rc.top), 0u);
  // Mirrored arrow: its wide end is now on the left.
  EXPECT_EQ(screen(mirrored->m_drawn.rc.left + 1, 40), 0xF0F0F0u);
  EXPECT_EQ(screen(mirrored->m_drawn.rc.right - 1, 40 - 3), 0u);
  // Clipped at the left edge.
  EXPECT_EQ(edge->m_drawn.rc.left, 0);
  EXPECT_EQ(edge->m_drawn.nWidth, 24 - 7);
}

}  // namespace
