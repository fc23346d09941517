// Image decoding at 1024 x 768: the kit's PNG, JPEG, TGA and PCX decoders, and a PNG loaded all the
// way into a 32-bit and a 16-bit surface. The references: libpng's and libjpeg's own reads of the
// same files into one buffer, and for the uncompressed and run-length files a copy of the pixels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "platform/video/ddraw.h"
#include "engine/libs/DDrawMgr/ddrawmgr.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "platform/sys/fenbackend.h"
#include "tests/fixtures/jpegencode.h"
#include "platform/video/imagekit.h"

namespace {

// Builds a synthetic picture, encodes it in memory as PNG, JPEG, TGA or PCX, and times turning
// those bytes back into pixels. Decode is the loop shared by the kit's four decoders; the surface
// benchmark goes through the draw manager instead, and the references call libpng, libjpeg or
// memcpy directly. Encoding happens before the timed loop. Throughput is given as pixels, not file
// bytes, so formats of different compressed size can be compared.
constexpr int kW = 1024, kH = 768;

// A picture with smooth areas and some noise, like the game's pages.
std::vector<uint8_t> Picture(int comps) {
  // A slow gradient plus 0 to 7 of noise, cut to 8 bits so that it wraps: x = 400, y = 300,
  // channel 2 without noise is 100 + 100 + 80 = 280, stored as 24. The fixed seed makes repeated
  // calls return the same picture.
  std::vector<uint8_t> p(size_t(kW) * kH * comps);
  std::mt19937 rng(5);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      for (int c = 0; c < comps; ++c)
        p[(size_t(y) * kW + x) * comps + c] = uint8_t((x / 4 + y / 3 + c * 40) + (rng() & 7));
  return p;
}

std::vector<uint8_t> Png(bool alpha) {
  std::vector<uint8_t> px = Picture(alpha ? 4 : 3);
  png_image img;
  // libpng's simplified interface wants the structure zeroed and its version set before use.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = kW;
  img.height = kH;
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size needed; the second one writes the file. A row
  // stride of 0 means tightly packed rows.
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::vector<uint8_t> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

std::vector<uint8_t> Jpeg() { return EncodeJpegFixture(kW, kH, 3, Picture(3), 90, false); }

std::vector<uint8_t> Tga() {
  std::vector<uint8_t> b(18, 0);
  // Type 2 is uncompressed true colour, and sizes are little-endian: 1024 is stored as 0, 4 and
  // 768 as 0, 3. The pixels follow as they are, so a reader takes each triple as blue, green, red;
  // for timing the order does not matter.
  b[2] = 2, b[12] = kW & 255, b[13] = kW >> 8, b[14] = kH & 255, b[15] = kH >> 8, b[16] = 24;
  std::vector<uint8_t> px = Picture(3);
  b.insert(b.end(), px.begin(), px.end());
  return b;
}

std::vector<uint8_t> Pcx() {
  std::vector<uint8_t> b(128, 0);
  b[0] = 10, b[2] = 1, b[3] = 8, b[65] = 3;
  // PCX stores the last column and row, not the size: 1023 becomes 255, 3 and 767 becomes 255, 2.
  b[8] = (kW - 1) & 255, b[9] = (kW - 1) >> 8, b[10] = (kH - 1) & 255, b[11] = (kH - 1) >> 8;
  std::vector<uint8_t> px = Picture(3);
  // Each scanline is written as three planes, one channel after the other, and runs stop at the
  // end of a plane's row.
  for (int y = 0; y < kH; ++y)
    for (int c = 0; c < 3; ++c)
      for (int x = 0; x < kW;) {
        uint8_t v = px[(size_t(y) * kW + x) * 3 + c];
        int n = 1;
        while (x + n < kW && n < 63 && px[(size_t(y) * kW + x + n) * 3 + c] == v) ++n;
        // A byte with both top bits set is a run count, leaving six bits for a length of at most
        // 63. Five bytes of 77 become 0xC5, 77; a single 200 must also be written as a run, 0xC1,
        // 200, or it would be read as a count.
        if (n > 1 || v >= 192) b.push_back(uint8_t(0xc0 | n));
        b.push_back(v);
        x += n;
      }
  return b;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& data, int fmt) {
  for (auto _ : state) {
    // A fresh image each time, so allocating and freeing the pixels is part of the measured cost.
    fenkit::CKitImage img;
    if (!img.Decode(data.data(), data.size(), fmt)) state.SkipWithError(img.GetLastError());
    benchmark::DoNotOptimize(img.GetBits(0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}

// The encoded file is a temporary that lives until Decode returns, so it is made once per call and
// outside the timing.
void BM_DecodePng(benchmark::State& state) { Decode(state, Png(state.range(0) != 0), fenkit::KIT_FORMAT_PNG); }
BENCHMARK(BM_DecodePng)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);
void BM_DecodeJpeg(benchmark::State& state) { Decode(state, Jpeg(), fenkit::KIT_FORMAT_JPG); }
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);
void BM_DecodeTga(benchmark::State& state) { Decode(state, Tga(), fenkit::KIT_FORMAT_TGA); }
BENCHMARK(BM_DecodeTga)->Unit(benchmark::kMillisecond);
void BM_DecodePcx(benchmark::State& state) { Decode(state, Pcx(), fenkit::KIT_FORMAT_PCX); }
BENCHMARK(BM_DecodePcx)->Unit(benchmark::kMillisecond);

// A full-screen PNG into a surface of the display's depth, as the display pages load them.
void BM_LoadPngSurface(benchmark::State& state) {
  int depth = int(state.range(0));
  fenplat::SetBackend(fenplat::Backend::Null);
  CDDrawMgr mgr;
  // As in the blend benchmarks, 16 bits needs a full-screen mode and 32 bits runs windowed. If
  // either step fails, the function returns before encoding or timing anything.
  bool ok = depth == 16 ? mgr.Init(reinterpret_cast<HWND>(uintptr_t(0x1000)), nullptr, kW, kH, 16,
                                   DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)
                        : mgr.Init(reinterpret_cast<HWND>(uintptr_t(0x1000)), nullptr, 0, 0, 0, DDSCL_NORMAL);
  if (!ok || !mgr.GetDisplayMode()) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<uint8_t> png = Png(false);
  for (auto _ : state) {
    CDirSurf* s = mgr.CreateSurfaceFromMemory(png.data(), kImagePng, int(png.size()), 0, kNoColorKey);
    if (!s) {
      state.SkipWithError("load failed");
      break;
    }
    // Deleting inside the loop keeps surfaces from piling up in the manager, and its cost is
    // included in the time.
    mgr.DeleteSurface(s);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_LoadPngSurface)->Arg(32)->Arg(16)->ArgName("depth")->Unit(benchmark::kMillisecond);

void BM_LibpngReference(benchmark::State& state) {
  const std::vector<uint8_t> data = Png(state.range(0) != 0);
  // Four bytes a pixel is enough for both formats; the three-channel read uses only the first
  // 2,359,296 bytes. The buffer is reused, so unlike Decode no output allocation is timed.
  std::vector<uint8_t> out(size_t(kW) * kH * 4);
  for (auto _ : state) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data.data(), data.size()))
      state.SkipWithError("libpng refused it");
    // Set after the begin call, which fills in the file's own format, and before the finish call,
    // which converts to the one asked for. Finishing also releases the read state, so the
    // structure is set up anew each iteration.
    img.format = state.range(0) ? PNG_FORMAT_RGBA : PNG_FORMAT_BGR;
    png_image_finish_read(&img, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_LibpngReference)->Arg(0)->Arg(1)->ArgName("alpha")->Unit(benchmark::kMillisecond);

void BM_LibjpegReference(benchmark::State& state) {
  const std::vector<uint8_t> data = Jpeg();
  std::vector<uint8_t> out(size_t(kW) * kH * 3);
  for (auto _ : state) {
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decompressor is created, as creation can
    // already report errors. The standard one ends the program on a fatal error.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // Each call reads one row and advances output_scanline, which places the next row 3072 bytes
    // further on. All rows must be read before jpeg_finish_decompress.
    while (d.output_scanline < d.output_height) {
      JSAMPROW row = out.data() + size_t(d.output_scanline) * kW * 3;
      jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_LibjpegReference)->Unit(benchmark::kMillisecond);

void BM_CopyReference(benchmark::State& state) {
  const std::vector<uint8_t> px = Picture(3);
  std::vector<uint8_t> out(px.size());
  for (auto _ : state) {
    std::memcpy(out.data(), px.data(), px.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_CopyReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
