// A frame of 500 colour-keyed sprites of 64 x 64 at 1024 x 768, 32 bits: the sprite manager's
// update (each behaviour runs and advances its animation) and draw, beside the same 500 keyed blits
// made directly. The goal is under 2 ms a frame on one core.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/sprite/animation.h"
#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/sprite/logicreg.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/sys/wintime.h"

namespace {

constexpr int kSprites = 500;
constexpr int kSize = 64;

int BenchLogic(CSprite* p) {
  // Drift and wrap inside the page so that some sprites are always clipped at its edges.
  p->m_nX += 3;
  if (p->m_nX > 1024 + kSize / 2) p->m_nX = -kSize / 2;
  p->GetPlayer().Advance(static_cast<int>(GetKilnClock().dwElapsed));
  return 1;
}

std::vector<BYTE> CycleAni() {
  std::vector<BYTE> b(32, 0);
  b[12] = 1;  // one step
  const int fields[10] = {0, 1, 0, 0, 0, 100, 0, 0, 0, 0};  // next frame every 100 ms
  for (int v : fields) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>(v >> 8));
  }
  return b;
}

struct Scene {
  CKilnGame engine;
  std::vector<BYTE> aniBytes = CycleAni();
  CRezAnim anim;

  Scene() {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    ddstub::Reset();
    engine.Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32, kKilnWindowed | kKilnNoSound);
    engine.GetImageSets()->SetTransparentColor(255, 0, 255);
    for (int i = 1; i <= 4; ++i) {
      CImageFrame* f = engine.GetImageSets()->CreateEmptyFrame(kSize, kSize, "BENCH", i, true);
      CDirSurf* s = f->GetSurface();
      s->Fill(0xFF00FF);
      RECT rc = {8, 8, kSize - 8, kSize - 8};
      s->FillRect(&rc, 0x204080u * static_cast<DWORD>(i));
    }
    anim.Parse(aniBytes.data(), aniBytes.size());
    engine.GetLogicRegistry()->Register(BenchLogic, "BenchLogic", 0);
    for (int i = 0; i < kSprites; ++i) {
      CSprite* p = engine.GetSpriteMgr()->AddSpriteByLogicName(1, (i * 37) % 1088 - 32, (i * 53) % 800 - 16, i % 7,
                                                               "BenchLogic", 0);
      p->SetImageSet("BENCH", 1 + i % 4);
      p->GetPlayer().SetAnimation(&anim);
    }
  }
};

void BM_SpriteFrame(benchmark::State& state) {
  Scene scene;
  CSpriteMgr* pMgr = scene.engine.GetSpriteMgr();
  CBufferPage* pWork = scene.engine.GetDisplay()->GetWorkPage();
  for (auto _ : state) {
    fenplat::AdvanceVirtualClock(16);
    pMgr->Update(true);
    pMgr->Draw(pWork);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);

// The same keyed blits without the manager, the behaviours, the clipping or the animations.
void BM_BlitsAlone(benchmark::State& state) {
  Scene scene;
  CDirSurf* pWork = scene.engine.GetDisplay()->GetWorkPage()->GetSurface();
  CImageSet* pSet = scene.engine.GetImageSets()->Find("BENCH");
  std::vector<POINT> at(kSprites);
  for (int i = 0; i < kSprites; ++i) at[i] = {(i * 37) % (1024 - kSize), (i * 53) % (768 - kSize)};
  for (auto _ : state) {
    for (int i = 0; i < kSprites; ++i) {
      CDirSurf* pSrc = pSet->GetFrame(1 + i % 4)->GetSurface();
      RECT rc = {0, 0, kSize, kSize};
      pWork->BltFast(at[i].x, at[i].y, pSrc, &rc, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
}
BENCHMARK(BM_BlitsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
