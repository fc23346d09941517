// The masked-blend routines at 1024 x 768, each beside memcpy of the same bytes and beside pixman
// and SDL doing the same blend (a source drawn through a per-pixel 8-bit alpha).
//
// Masks come from the game's pictures: "opaque" is all 255 (a plain copy), "keyed" is 0 or 255 as
// the logo's keyed sprites scattered over a page have it (a colour-keyed copy), "blend" is the
// soft coverage of a page of text. SDL's keyed copy keys the same sprite page on its magenta.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <random>
#include <vector>

#include "bench/benchpictures.h"
#include "engine/libs/DDrawMgr/blitlevel.h"

namespace {

constexpr int kW = 1024, kH = 768;

enum MaskKind { kOpaque, kKeyed, kBlend };

const std::vector<uint8_t>& MakeMask(MaskKind kind) {
  static const std::vector<uint8_t> opaque(size_t(kW) * kH, 255);
  static const std::vector<uint8_t> keyed = benchpic::KeyedMask(kW, kH);
  static const std::vector<uint8_t> blend = benchpic::TextMask(kW, kH);
  return kind == kOpaque ? opaque : kind == kKeyed ? keyed : blend;
}

struct Frame {
  std::vector<uint8_t> dst, src, mask;
  Frame(int bpp, MaskKind kind) : dst(size_t(kW) * kH * bpp), src(size_t(kW) * kH * bpp), mask(MakeMask(kind)) {
    std::mt19937 rng(2);
    for (auto& b : dst) b = uint8_t(rng());
    for (auto& b : src) b = uint8_t(rng());
  }
};

void SetBytes(benchmark::State& state, int bpp) {
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * bpp);
}

// args: entry, level (0 plain / 4 vector), mask kind
void BM_Routine(benchmark::State& state) {
  int entry = int(state.range(0)), level = int(state.range(1));
  auto kind = MaskKind(state.range(2));
  int bpp = entry <= kBlit32Mask ? 4 : entry <= kBlit24Mask ? 3 : 2;
  ResetBlitLevel();
  SetBlitLevel(level);
  const BlitTable* t = GetBlitTable();
  Frame f(bpp, kind);
  BlitArgs a;
  a.pDst = f.dst.data();
  a.nDstPitch = kW * bpp;
  a.pSrc = f.src.data();
  a.nSrcPitch = kW * bpp;
  a.nWidth = kW;
  a.nHeight = kH;
  a.nOpacity = 200;
  a.pMask = f.mask.data();
  for (auto _ : state) {
    t->apfn[entry](a);
    benchmark::ClobberMemory();
  }
  SetBytes(state, bpp);
}

void RoutineArgs(benchmark::internal::Benchmark* b) {
  for (int kind : {kOpaque, kKeyed, kBlend}) {
    for (int e : {kBlit32Opacity, kBlit32Mask}) {
      b->Args({e, 0, kind});
      b->Args({e, 4, kind});
    }
    for (int e : {kBlit24Opacity, kBlit24Mask, kBlit555Opacity, kBlit555Mask, kBlit565Opacity, kBlit565Mask})
      b->Args({e, 0, kind});
  }
  b->ArgNames({"entry", "level", "mask"});
}
BENCHMARK(BM_Routine)->Apply(RoutineArgs);

void BM_Memcpy(benchmark::State& state) {
  int bpp = int(state.range(0));
  Frame f(bpp, kOpaque);
  for (auto _ : state) {
    std::memcpy(f.dst.data(), f.src.data(), f.dst.size());
    benchmark::ClobberMemory();
  }
  SetBytes(state, bpp);
}
BENCHMARK(BM_Memcpy)->Arg(4)->Arg(3)->Arg(2)->ArgName("bpp");

// pixman: OVER of an opaque source through an a8 mask, the same per-pixel blend.
void BM_Pixman(benchmark::State& state) {
  int bpp = int(state.range(0));
  auto kind = MaskKind(state.range(1));
  Frame f(bpp, kind);
  pixman_format_code_t fmt = bpp == 4 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  pixman_image_t* dst = pixman_image_create_bits(fmt, kW, kH, reinterpret_cast<uint32_t*>(f.dst.data()), kW * bpp);
  pixman_image_t* src = pixman_image_create_bits(fmt, kW, kH, reinterpret_cast<uint32_t*>(f.src.data()), kW * bpp);
  pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, kW, kH, reinterpret_cast<uint32_t*>(f.mask.data()), kW);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(dst);
  pixman_image_unref(src);
  pixman_image_unref(mask);
  SetBytes(state, bpp);
}
BENCHMARK(BM_Pixman)->ArgsProduct({{4, 2}, {kOpaque, kKeyed, kBlend}})->ArgNames({"bpp", "mask"});

// SDL: a source with per-pixel alpha (the mask as its alpha byte) blended onto an XRGB or 565
// surface; and, for the copies, the opaque and colour-keyed surface blits.
void BM_Sdl(benchmark::State& state) {
  int bpp = int(state.range(0));
  auto kind = MaskKind(state.range(1));
  Frame f(4, kind);
  for (size_t i = 0; i < f.mask.size(); ++i) f.src[i * 4 + 3] = f.mask[i];
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(f.src.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp * 8,
                                                    bpp == 4 ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_RGB565);
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  SetBytes(state, bpp);
}
BENCHMARK(BM_Sdl)->ArgsProduct({{4, 2}, {kOpaque, kKeyed, kBlend}})->ArgNames({"bpp", "mask"});

// SDL's own opaque (mask 0) and colour-keyed (mask 1) copies between surfaces of one format.
void BM_SdlCopy(benchmark::State& state) {
  int bpp = int(state.range(0));
  bool keyed = state.range(1) != 0;
  Uint32 fmt = bpp == 4 ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_RGB565;
  std::vector<uint32_t> page = benchpic::SpritePage(kW, kH);
  SDL_Surface* page32 =
      SDL_CreateRGBSurfaceWithFormatFrom(page.data(), kW, kH, 32, kW * 4, SDL_PIXELFORMAT_XRGB8888);
  SDL_Surface* src = SDL_ConvertSurfaceFormat(page32, fmt, 0);
  SDL_FreeSurface(page32);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, bpp * 8, fmt);
  if (keyed) SDL_SetColorKey(src, SDL_TRUE, SDL_MapRGB(src->format, 255, 0, 255));
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  for (auto _ : state) {
    SDL_BlitSurface(src, nullptr, dst, nullptr);
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  SetBytes(state, bpp);
}
BENCHMARK(BM_SdlCopy)->ArgsProduct({{4, 2}, {0, 1}})->ArgNames({"bpp", "keyed"});

}  // namespace

BENCHMARK_MAIN();
