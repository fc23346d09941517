// The surfaces' software blends at 1024 x 768 in 32 and 16 bits, each beside memcpy of the same
// bytes and beside SDL and pixman doing the same operation, and the CPU cost of presenting a frame.
// The keyed copy draws the game's keyed sprites scattered over a page (keyed on their magenta),
// the masked blend goes through the soft coverage of a page of text.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/benchpictures.h"
#include "platform/video/ddpresent.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"

namespace {

// Times one full 1024 x 768 operation per iteration, picked by a depth and, for the blends, an Op
// number passed in as benchmark arguments. Display builds a manager with two surfaces of random
// bytes on the null backend; the game's blends and the present conversion run on those, while the
// SDL and pixman versions allocate their own images. What a case needs (sprite page, key, mask) is
// prepared before the timed loop, and SetBytes turns the iteration count into throughput after it.
// Sprite pages and the text mask are static, so later runs reuse them.
constexpr int kW = 1024, kH = 768;

// The numbers are the second benchmark argument and appear in the result names, so op:3 is the
// masked blend. Ops loops from kCopy to kBrightness, so the values must stay consecutive with
// these two at the ends.
enum Op { kCopy, kKeyed, kAlpha, kMasked, kAdditive, kBrightness };

// Counts destination bytes only: 3,145,728 an iteration at 4 bytes a pixel. The product is kept in
// 64 bits because 683 such iterations already pass the range of a 32-bit int.
void SetBytes(benchmark::State& state, int nBpp) {
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * nBpp);
}

// The sprite page in the display's layout; 16 bits keep the top bits of each channel.
uint32_t Packed(uint32_t v, int nDepth) {
  if (nDepth == 32) return v;
  // Red goes to bits 11-15, green to 5-10, blue to 0-4. Magenta 0xFF00FF becomes 0xF800 | 0 |
  // 0x001F = 0xF81F, so a colour key has to go through the same packing as the pixels to match
  // them.
  return ((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F);
}

void DrawSpritePage(CDirSurf* p, int nDepth) {
  static const std::vector<uint32_t> page = benchpic::SpritePage(kW, kH);
  BYTE* b = p->Lock(nullptr);
  const int nBytes = nDepth / 8;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const uint32_t v = Packed(page[static_cast<size_t>(y) * kW + x], nDepth);
      // Copies the low two or four bytes of v, which for 16 bits relies on a little-endian
      // machine. Rows are stepped by the locked pitch, as a row may be longer than its pixels.
      std::memcpy(b + static_cast<size_t>(y) * p->GetLockPitch() + static_cast<size_t>(x) * nBytes, &v,
                  nBytes);
    }
  p->GetSurface()->Unlock(nullptr);
}

const std::vector<uint8_t>& TextMask() {
  static const std::vector<uint8_t> m = benchpic::TextMask(kW, kH);
  return m;
}

// The fixed seed gives the same bytes in every run, so timings stay comparable. Only GetRowBytes
// bytes of each row are written; padding up to the pitch is left alone.
void Randomize(CDirSurf* p, unsigned nSeed) {
  std::mt19937 rng(nSeed);
  BYTE* b = p->Lock(nullptr);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < p->GetRowBytes(); ++x) b[static_cast<size_t>(y) * p->GetLockPitch() + x] = BYTE(rng());
  p->GetSurface()->Unlock(nullptr);
}

struct Display {
  explicit Display(int nDepth) {
    // Choosing the backend and resetting the stub come before Init, so that a run does not depend
    // on which benchmark ran before it.
    fenplat::SetBackend(fenplat::Backend::Null);
    ddstub::Reset();
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(1));
    // 32 bits starts windowed with no mode given; 16 bits asks for an exclusive full-screen mode.
    // The code that fills the surfaces relies on them having this depth.
    if (nDepth == 32)
      mgr.Init(h, nullptr, 0, 0, 0, DDSCL_NORMAL);
    else
      mgr.Init(h, nullptr, kW, kH, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    mgr.GetDisplayMode();
    pDst = mgr.CreateSurface(kW, kH, 0, 0, kNoColorKey);
    pSrc = mgr.CreateSurface(kW, kH, 0, 0, kNoColorKey);
    Randomize(pDst, 1);
    Randomize(pSrc, 2);
  }
  CDDrawMgr mgr;
  CDirSurf* pDst = nullptr;
  CDirSurf* pSrc = nullptr;
};

// args: depth, operation
void BM_Surface(benchmark::State& state) {
  const int nDepth = int(state.range(0));
  const Op op = Op(state.range(1));
  Display d(nDepth);
  // Random pixels would almost never equal the key, so the sprite page replaces them to give real
  // runs of transparent pixels.
  if (op == kKeyed) {
    DrawSpritePage(d.pSrc, nDepth);
    d.pSrc->SetColorKey(Packed(benchpic::kMagenta, nDepth));
  }
  if (op == kMasked) {
    d.pSrc->CreateAlphaMask(0);
    // One byte a pixel without row padding: 786,432 values go over in one copy, so the surface's
    // mask has to be at least that large.
    std::copy(TextMask().begin(), TextMask().end(), d.pSrc->GetAlphaMask());
  }
  for (auto _ : state) {
    bool bOk = true;
    switch (op) {
      case kCopy:
      case kKeyed:
        // Copy and keyed copy share this call; only the colour key on the source differs. The
        // fourth argument is 0 here and 128 for kAlpha, where BM_Sdl sets 255 - 128 = 127, so it
        // runs opposite to SDL's alpha.
        bOk = d.pDst->BltAlpha(nullptr, d.pSrc, nullptr, 0, nullptr);
        break;
      case kAlpha:
        bOk = d.pDst->BltAlpha(nullptr, d.pSrc, nullptr, 128, nullptr);
        break;
      case kMasked:
        bOk = d.pDst->BltAlphaMasked(nullptr, d.pSrc, nullptr, 64, nullptr);
        break;
      case kAdditive:
        bOk = d.pDst->BltAdditive(nullptr, d.pSrc, nullptr, nullptr);
        break;
      case kBrightness:
        // Takes no source and changes the destination in place. The 25 is paired with 64 of 255 in
        // BM_Sdl and 0x4040 of 0xFFFF in BM_Pixman, each about a quarter.
        bOk = d.pDst->ScaleBrightness(25, nullptr);
        break;
    }
    if (!bOk) state.SkipWithError("blend failed");
    // Keeps the compiler from dropping an iteration's writes. The destination is not refilled
    // between iterations, so a blend starts from the result of the one before.
    benchmark::ClobberMemory();
  }
  SetBytes(state, nDepth / 8);
}

void BM_Memcpy(benchmark::State& state) {
  const int nBpp = int(state.range(0)) / 8;
  // Filling both buffers touches their memory before timing starts, so first-use page faults stay
  // out of the result.
  std::vector<uint8_t> a(size_t(kW) * kH * nBpp, 1), b(a.size(), 2);
  for (auto _ : state) {
    std::memcpy(a.data(), b.data(), a.size());
    benchmark::ClobberMemory();
  }
  SetBytes(state, nBpp);
}

// SDL doing the same: copy, colour-keyed copy, surface alpha, per-pixel alpha, additive, colour mod.
void BM_Sdl(benchmark::State& state) {
  const int nDepth = int(state.range(0));
  const Op op = Op(state.range(1));
  const Uint32 nFormat = nDepth == 32 ? Uint32{SDL_PIXELFORMAT_RGB888} : Uint32{SDL_PIXELFORMAT_RGB565};
  SDL_Surface* pDst = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, nDepth, nFormat);
  // The masked source needs an alpha channel, so it is 32-bit even for a 16-bit destination, and
  // that blit includes the conversion to 565.
  const Uint32 nSrcFormat = op == kMasked ? Uint32{SDL_PIXELFORMAT_ARGB8888} : nFormat;
  SDL_Surface* pSrc = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, op == kMasked ? 32 : nDepth, nSrcFormat);
  std::mt19937 rng(2);
  for (int i = 0; i < pSrc->pitch * kH; ++i) static_cast<uint8_t*>(pSrc->pixels)[i] = uint8_t(rng());
  if (op == kMasked) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        static_cast<uint8_t*>(pSrc->pixels)[y * pSrc->pitch + x * 4 + 3] =
            TextMask()[static_cast<size_t>(y) * kW + x];
  }
  if (op == kKeyed) {
    static const std::vector<uint32_t> page = benchpic::SpritePage(kW, kH);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t v = Packed(page[static_cast<size_t>(y) * kW + x], nDepth);
        std::memcpy(static_cast<uint8_t*>(pSrc->pixels) + y * pSrc->pitch + x * (nDepth / 8), &v, nDepth / 8);
      }
  }
  switch (op) {
    case kKeyed:
      SDL_SetColorKey(pSrc, SDL_TRUE, Packed(benchpic::kMagenta, nDepth));
      break;
    case kAlpha:
      // SDL applies the surface alpha only in a blending mode, so both calls are needed.
      SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_BLEND);
      SDL_SetSurfaceAlphaMod(pSrc, 127);
      break;
    case kMasked:
      SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_BLEND);
      break;
    case kAdditive:
      SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_ADD);
      break;
    case kBrightness:
      // Multiplies each source channel by 64/255 on its way to the destination: 200 becomes about
      // 50.
      SDL_SetSurfaceColorMod(pSrc, 64, 64, 64);
      break;
    default:
      SDL_SetSurfaceBlendMode(pSrc, SDL_BLENDMODE_NONE);
  }
  for (auto _ : state) {
    if (SDL_BlitSurface(pSrc, nullptr, pDst, nullptr) != 0) state.SkipWithError(SDL_GetError());
    benchmark::ClobberMemory();
  }
  SDL_FreeSurface(pSrc);
  SDL_FreeSurface(pDst);
  SetBytes(state, nDepth / 8);
}

// pixman doing the same: SRC copy, OVER with a constant or a per-pixel mask, ADD, SRC through a
// constant mask (brightness).
void BM_Pixman(benchmark::State& state) {
  const int nDepth = int(state.range(0));
  const Op op = Op(state.range(1));
  const pixman_format_code_t fmt = nDepth == 32 ? PIXMAN_x8r8g8b8 : PIXMAN_r5g6b5;
  pixman_image_t* pDst = pixman_image_create_bits(fmt, kW, kH, nullptr, 0);
  pixman_image_t* pSrc = pixman_image_create_bits(fmt, kW, kH, nullptr, 0);
  std::mt19937 rng(2);
  auto* pBits = reinterpret_cast<uint8_t*>(pixman_image_get_data(pSrc));
  // pixman reports the stride in bytes although its data pointer is uint32_t, hence the cast to a
  // byte pointer.
  for (int i = 0; i < pixman_image_get_stride(pSrc) * kH; ++i) pBits[i] = uint8_t(rng());
  pixman_image_t* pMask = nullptr;
  if (op == kMasked) {
    pMask = pixman_image_create_bits(PIXMAN_a8, kW, kH, nullptr, 0);
    auto* m = reinterpret_cast<uint8_t*>(pixman_image_get_data(pMask));
    for (int y = 0; y < kH; ++y)
      std::memcpy(m + y * pixman_image_get_stride(pMask), TextMask().data() + static_cast<size_t>(y) * kW,
                  kW);
  } else if (op == kAlpha || op == kBrightness) {
    // Channels have 16 bits here: 0x7F7F is 127 x 257 and 0x4040 is 64 x 257, the values of BM_Sdl
    // widened. Used as a plain mask, only the colour's alpha counts.
    pixman_color_t c = {0, 0, 0, static_cast<uint16_t>(op == kAlpha ? 0x7F7F : 0x4040)};
    pMask = pixman_image_create_solid_fill(&c);
  }
  // SRC with a mask writes source times mask and ignores the destination, which is how the
  // constant mask darkens the picture; OVER mixes the source with the destination by the mask.
  const pixman_op_t pop = op == kAdditive ? PIXMAN_OP_ADD : (op == kAlpha || op == kMasked) ? PIXMAN_OP_OVER : PIXMAN_OP_SRC;
  for (auto _ : state) {
    pixman_image_composite32(pop, pSrc, pMask, pDst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  if (pMask) pixman_image_unref(pMask);
  pixman_image_unref(pSrc);
  pixman_image_unref(pDst);
  SetBytes(state, nDepth / 8);
}

// Presenting: the CPU part is the conversion into the texture's 8888 pixels (one pass). With an X
// display the whole present (upload, copy, swap) is measured as well.
void BM_PresentConvert(benchmark::State& state) {
  const int nDepth = int(state.range(0));
  Display d(nDepth);
  ddstub::PixelView v;
  // The view is taken once, so only the conversion is timed. The output has 4 bytes a pixel at
  // both depths, while the reported bytes are those of the source.
  ddstub::GetView(d.pSrc->GetSurface(), &v);
  std::vector<uint32_t> out(size_t(kW) * kH);
  for (auto _ : state) {
    fenplat::ConvertViewToXrgb(v, RECT{0, 0, kW, kH}, out.data(), kW);
    benchmark::ClobberMemory();
  }
  SetBytes(state, nDepth / 8);
}

void BM_PresentWindow(benchmark::State& state) {
  const int nDepth = int(state.range(0));
  // SDL's video is started only if DISPLAY is set, and a return here leaves nothing to shut down.
  if (!std::getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no X display");
    return;
  }
  SDL_Window* pWindow = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  fenplat::SetBackend(fenplat::Backend::Sdl);
  fenplat::SetMainSdlWindow(pWindow);
  {
    // The inner block ends the manager's life before the presenter is shut down and the window
    // destroyed.
    CDDrawMgr mgr;
    HWND h = reinterpret_cast<HWND>(static_cast<uintptr_t>(1));
    if (nDepth == 32)
      mgr.Init(h, nullptr, 0, 0, 0, DDSCL_NORMAL);
    else
      mgr.Init(h, nullptr, kW, kH, 16, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    CDirSurf* pScreen = mgr.CreateScreenSurface(0, 0, 0);
    for (auto _ : state) fenplat::PresentPrimaryNow();
    (void)pScreen;
  }
  fenplat::ShutdownPresenter();
  fenplat::SetMainSdlWindow(nullptr);
  SDL_DestroyWindow(pWindow);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  fenplat::SetBackend(fenplat::Backend::Null);
  SetBytes(state, nDepth / 8);
}

void Ops(benchmark::internal::Benchmark* b) {
  for (int nDepth : {32, 16})
    for (int op = kCopy; op <= kBrightness; ++op) b->Args({nDepth, op});
}

}  // namespace

BENCHMARK(BM_Surface)->Apply(Ops)->ArgNames({"depth", "op"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sdl)->Apply(Ops)->ArgNames({"depth", "op"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pixman)->Apply(Ops)->ArgNames({"depth", "op"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Arg(32)->Arg(16)->ArgName("depth")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentConvert)->Arg(32)->Arg(16)->ArgName("depth")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentWindow)->Arg(32)->Arg(16)->ArgName("depth")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
