// Colour-keyed sprites at 1024 x 768, 32 bits, made from the game's own pictures (the logo's star
// and ball scripts, keyed on magenta as the game keys them):
// - the sprite manager's frame of 500 sprites (behaviours, animations, clipping and drawing);
// - 500 blits of 64 x 64 sprites: plain keyed, mirrored left to right, cut at the page's edges,
//   the same without the key (the plain copy the others should come near), and drawn through an
//   alpha mask of 0 and 255 made from the key (as pictures with alpha are), with the caches warm
//   or emptied before each frame;
// - beside each, SDL doing the same: its keyed surface blit (which clips by itself), and for the
//   mirror its software renderer's flipped copy.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchpictures.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/imageset.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/sprite/animation.h"
#include "engine/sprite/logicreg.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddraw.h"

namespace {

constexpr int kW = 1024, kH = 768;
constexpr int kSprites = 500;
constexpr int kSize = 64;
constexpr DWORD kKey = 0xFF00FF;

enum Kind { kKeyed, kMirrored, kClipped, kPlain, kMasked };

int BenchLogic(CSprite* p) {
  // Drift and wrap inside the page so that some sprites are always clipped at its edges.
  p->m_nX += 3;
  if (p->m_nX > kW + kSize / 2) p->m_nX = -kSize / 2;
  p->GetPlayer().Advance(static_cast<int>(GetKilnClock().dwElapsed));
  return 1;
}

std::vector<BYTE> CycleAni() {
  std::vector<BYTE> b(32, 0);
  b[12] = 1;                                                // one step
  const int fields[10] = {0, 1, 0, 0, 0, 100, 0, 0, 0, 0};  // next frame every 100 ms
  for (int v : fields) {
    b.push_back(static_cast<BYTE>(v & 0xFF));
    b.push_back(static_cast<BYTE>(v >> 8));
  }
  return b;
}

// The star's four frames (64 x 64) and the ball's five (72 x 72) as keyed frames of the engine.
struct Scene {
  CKilnGame engine;
  std::vector<BYTE> aniBytes = CycleAni();
  CRezAnim anim;
  bool bOk = false;

  Scene() {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    ddstub::Reset();
    engine.Init(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), kW, kH, 32,
                kKilnWindowed | kKilnNoSound);
    engine.GetImageSets()->SetTransparentColor(255, 0, 255);
    bOk = AddSet("STAR", "star/", 0, 3) && AddSet("BALL", "ball/", 1, 5);
    anim.Parse(aniBytes.data(), aniBytes.size());
  }
  bool AddSet(const char* pszSet, const std::string& sFolder, int nFirst, int nLast) {
    CDDrawMgr* pMgr = engine.GetDDrawMgr();
    for (int i = nFirst; i <= nLast; ++i) {
      fenkit::CKitImage img = benchpic::RunPicture("logo/images/" + sFolder + std::to_string(i) + ".fim");
      if (!img.IsValid()) return false;
      CDirSurf* pPic = pMgr->CreateSurfaceFromMemory(&img, kImageKit, 1, DDSCAPS_SYSTEMMEMORY, kNoColorKey);
      CImageFrame* f =
          engine.GetImageSets()->CreateEmptyFrame(img.GetWidth(), img.GetHeight(), pszSet, i, true);
      if (!pPic || !f) return false;
      f->GetSurface()->BltFast(0, 0, pPic, nullptr, DDBLTFAST_WAIT);
      pMgr->DeleteSurface(pPic);
    }
    return true;
  }
  CDirSurf* Star(int i) { return engine.GetImageSets()->Find("STAR")->GetFrame(i % 4)->GetSurface(); }
  // The star frames again with an alpha mask in place of the key.
  CDirSurf* MaskedStar(int i) {
    if (!apMasked[0]) {
      for (int k = 0; k < 4; ++k) {
        CDirSurf* s = Star(k);
        apMasked[k] = engine.GetDDrawMgr()->CreateSurfaceSys(kSize, kSize, 0, 0, kNoColorKey);
        apMasked[k]->BltFast(0, 0, s, nullptr, DDBLTFAST_WAIT);
        apMasked[k]->CreateAlphaMask(0);
        const BYTE* p = s->Lock(nullptr);
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x) {
            DWORD v;
            std::memcpy(&v, p + y * s->GetLockPitch() + x * 4, 4);
            apMasked[k]->GetAlphaMask()[y * kSize + x] = (v & 0xFFFFFF) == kKey ? 0 : 255;
          }
        s->GetSurface()->Unlock(nullptr);
      }
    }
    return apMasked[i % 4];
  }
  CDirSurf* apMasked[4] = {};
  CDirSurf* Work() { return engine.GetDisplay()->GetWorkPage()->GetSurface(); }
};

Scene& TheScene() {
  static Scene s;
  return s;
}

// Enough memory written between frames to push the sprites and the page out of every cache.
void EmptyCaches() {
  static std::vector<BYTE> big(size_t(64) << 20);
  static BYTE n = 0;
  std::memset(big.data(), ++n, big.size());
  benchmark::ClobberMemory();
}

void EmptyCachesUntimed(benchmark::State& state) {
  state.PauseTiming();
  EmptyCaches();
  state.ResumeTiming();
}

// Where the sprites go: inside the page, or half of them over an edge.
struct Placed {
  int x, y;
};
std::vector<Placed> Places(bool bOverEdges) {
  std::vector<Placed> at(kSprites);
  for (int i = 0; i < kSprites; ++i) {
    if (!bOverEdges || i % 2) {
      at[i] = {(i * 37) % (kW - kSize), (i * 53) % (kH - kSize)};
    } else {
      // Over the left, right, top or bottom edge by 1 to 48 pixels.
      const int nOver = 1 + (i * 7) % 48, nAlong = (i * 29) % (kH - kSize);
      switch ((i / 2) % 4) {
        case 0:
          at[i] = {-nOver, nAlong};
          break;
        case 1:
          at[i] = {kW - kSize + nOver, nAlong};
          break;
        case 2:
          at[i] = {(i * 31) % (kW - kSize), -nOver};
          break;
        default:
          at[i] = {(i * 31) % (kW - kSize), kH - kSize + nOver};
          break;
      }
    }
  }
  return at;
}

// The visible part of a sprite at (x, y): destination and source rectangles (the source
// mirrored when asked, as the frame's draw does).
bool Cut(int x, int y, bool bMirror, RECT& rd, RECT& rs) {
  const int l = std::max(x, 0), t = std::max(y, 0), r = std::min(x + kSize, kW), b = std::min(y + kSize, kH);
  if (l >= r || t >= b) return false;
  rd = {l, t, r, b};
  rs = {l - x, t - y, r - x, b - y};
  if (bMirror) rs = {kSize - (r - x), t - y, kSize - (l - x), b - y};
  return true;
}

void SetItems(benchmark::State& state) { state.SetItemsProcessed(int64_t(state.iterations()) * kSprites); }

void BM_SpriteFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.bOk) return state.SkipWithError("pictures missing");
  static bool s_bAdded = false;
  CSpriteMgr* pMgr = scene.engine.GetSpriteMgr();
  if (!s_bAdded) {
    s_bAdded = true;
    scene.engine.GetLogicRegistry()->Register(BenchLogic, "BenchLogic", 0);
    for (int i = 0; i < kSprites; ++i) {
      CSprite* p =
          pMgr->AddSpriteByLogicName(1, (i * 37) % 1088 - 32, (i * 53) % 800 - 16, i % 7, "BenchLogic", 0);
      p->SetImageSet(i % 3 ? "STAR" : "BALL", i % 3 ? i % 4 : 1 + i % 5);
      if (i % 4 == 1) p->m_dwDrawFlags |= kDrawMirrorX;  // people walking the other way
      p->GetPlayer().SetAnimation(&scene.anim);
    }
  }
  CBufferPage* pWork = scene.engine.GetDisplay()->GetWorkPage();
  for (auto _ : state) {
    fenplat::AdvanceVirtualClock(16);
    pMgr->Update(true);
    pMgr->Draw(pWork);
  }
  SetItems(state);
}
BENCHMARK(BM_SpriteFrame)->Unit(benchmark::kMicrosecond);

// args: kind, cold
void BM_Blits(benchmark::State& state) {
  Scene& scene = TheScene();
  if (!scene.bOk) return state.SkipWithError("pictures missing");
  const auto kind = Kind(state.range(0));
  const bool bCold = state.range(1) != 0;
  CDirSurf* pWork = scene.Work();
  const std::vector<Placed> at = Places(kind == kClipped);
  DDBLTFX fx = {};
  fx.dwSize = sizeof(fx);
  fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
  for (auto _ : state) {
    if (bCold) EmptyCachesUntimed(state);
    for (int i = 0; i < kSprites; ++i) {
      RECT rd, rs;
      if (!Cut(at[i].x, at[i].y, kind == kMirrored, rd, rs)) continue;
      if (kind == kMirrored)
        pWork->Blt(&rd, scene.Star(i), &rs, DDBLT_WAIT | DDBLT_KEYSRC | DDBLT_DDFX, &fx);
      else if (kind == kMasked)
        pWork->BltFast(rd.left, rd.top, scene.MaskedStar(i), &rs, DDBLTFAST_WAIT);
      else
        pWork->BltFast(rd.left, rd.top, scene.Star(i), &rs,
                       DDBLTFAST_WAIT | (kind == kPlain ? 0 : DDBLTFAST_SRCCOLORKEY));
    }
  }
  SetItems(state);
}

// The same pictures and places through SDL.
struct SdlScene {
  SDL_Surface* pDst = nullptr;
  SDL_Surface* apSrc[4] = {};
  SDL_Renderer* pRenderer = nullptr;
  SDL_Texture* apTex[4] = {};
  SdlScene() {
    Scene& scene = TheScene();
    pDst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_XRGB8888);
    for (int i = 0; i < 4; ++i) {
      apSrc[i] = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_XRGB8888);
      CDirSurf* s = scene.Star(i);
      const BYTE* p = s->Lock(nullptr);
      if (!p) continue;
      for (int y = 0; y < kSize; ++y)
        std::memcpy(static_cast<BYTE*>(apSrc[i]->pixels) + y * apSrc[i]->pitch, p + y * s->GetLockPitch(),
                    kSize * 4);
      s->GetSurface()->Unlock(nullptr);
    }
    pRenderer = SDL_CreateSoftwareRenderer(pDst);
    for (int i = 0; i < 4; ++i) {
      SDL_SetColorKey(apSrc[i], SDL_TRUE, kKey);
      if (pRenderer) apTex[i] = SDL_CreateTextureFromSurface(pRenderer, apSrc[i]);
    }
  }
};

SdlScene& TheSdlScene() {
  static SdlScene s;
  return s;
}

void BM_SdlBlits(benchmark::State& state) {
  if (!TheScene().bOk) return state.SkipWithError("pictures missing");
  SdlScene& sdl = TheSdlScene();
  const auto kind = Kind(state.range(0));
  const bool bCold = state.range(1) != 0;
  if (kind == kMirrored && !sdl.pRenderer) return state.SkipWithError(SDL_GetError());
  for (SDL_Surface* p : sdl.apSrc) SDL_SetColorKey(p, kind == kPlain ? SDL_FALSE : SDL_TRUE, kKey);
  const std::vector<Placed> at = Places(kind == kClipped);
  for (auto _ : state) {
    if (bCold) EmptyCachesUntimed(state);
    for (int i = 0; i < kSprites; ++i) {
      SDL_Rect rd = {at[i].x, at[i].y, kSize, kSize};
      if (kind == kMirrored)
        SDL_RenderCopyEx(sdl.pRenderer, sdl.apTex[i % 4], nullptr, &rd, 0, nullptr, SDL_FLIP_HORIZONTAL);
      else
        SDL_BlitSurface(sdl.apSrc[i % 4], nullptr, sdl.pDst, &rd);
    }
    if (kind == kMirrored) SDL_RenderFlush(sdl.pRenderer);
  }
  SetItems(state);
}

void BlitArgs(benchmark::internal::Benchmark* b, bool bMasked) {
  for (int cold : {0, 1}) {
    for (int kind : {kKeyed, kMirrored, kClipped, kPlain}) b->Args({kind, cold});
    if (bMasked) b->Args({kMasked, cold});
  }
  b->ArgNames({"kind", "cold"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_Blits)->Apply([](benchmark::internal::Benchmark* b) { BlitArgs(b, true); });
BENCHMARK(BM_SdlBlits)->Apply([](benchmark::internal::Benchmark* b) { BlitArgs(b, false); });

}  // namespace

BENCHMARK_MAIN();
