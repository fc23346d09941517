/*
 * Checks pixel row conversion, PCX run decoding, and the building of display surfaces from
 * pictures in several formats. The helpers in the unnamed namespace assemble small files byte by
 * byte, so a test knows the colour of each pixel it reads back. The first tests call the row and
 * run decoders directly on raw buffers. The fixture tests open a display of a given depth, pass a
 * picture to the surface manager or to an existing surface, and compare single pixels, the colour
 * key, the memory kind or the alpha mask. The PNG alpha switch, the conversion palette and the
 * registered decoder outlive a single load, so the order of steps matters where a test sets them.
 */
#include "engine/libs/DDrawMgr/imgload.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/engine/ddraw/ddtestutil.h"
#include "platform/video/imagekit.h"
#include "tests/support/tempdir.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stores the value low byte first, in place. The buffer must already reach at + 2, since nothing
// here grows it.
void Put16(Bytes& b, size_t at, int v) {
  b[at] = BYTE(v);
  b[at + 1] = BYTE(v >> 8);
}
// Also low byte first and in place. A negative height goes in as its two's complement:
// uint32_t(-2) is stored as fe ff ff ff.
void Put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = BYTE(v >> (8 * i));
}

// The first three numbers are the left shifts of red, green and blue, the last three the low bits
// each 8-bit channel loses. In 565, (255, 128, 8) gives 31 << 11 | 32 << 5 | 1 = 0xfc01.
const DDPixelLayout k565 = {11, 5, 0, 3, 2, 3};
const DDPixelLayout k555 = {10, 5, 0, 3, 3, 3};
const DDPixelLayout kXrgb = {16, 8, 0, 0, 0, 0};

// A palette whose entry i is (i, 255 - i, i / 2), with a few chosen colours.
std::vector<PALETTEENTRY> TestPalette() {
  std::vector<PALETTEENTRY> p(256);
  for (int i = 0; i < 256; ++i) p[i] = {BYTE(i), BYTE(255 - i), BYTE(i / 2), 0};
  // Pure red, green and blue at 1, 2 and 3 let a test tell from one pixel which index was looked
  // up, even after channels are cut to 5 or 6 bits.
  p[1] = {255, 0, 0, 0};
  p[2] = {0, 255, 0, 0};
  p[3] = {0, 0, 255, 0};
  return p;
}

// Gives 768 bytes for a full palette, three per entry with the flags byte dropped. This is the
// form appended to both PCX and PID data.
Bytes PaletteRgb(const std::vector<PALETTEENTRY>& p) {
  Bytes b;
  for (auto& e : p) b.insert(b.end(), {e.peRed, e.peGreen, e.peBlue});
  return b;
}

// A BMP file of 8 or 24 bits from top-down pixel bytes (indices, or blue-green-red triples).
Bytes MakeBmp(int w, int h, int bits, const Bytes& topDown, const std::vector<PALETTEENTRY>* pal = nullptr) {
  // Rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits are 9 bytes, and (72 + 31) / 32
  // * 4 gives 12. Pixels start after 14 + 40 header bytes, plus 1024 for the colour table at 8
  // bits.
  size_t stride = ((size_t(w) * bits + 31) / 32) * 4, off = 54 + (bits == 8 ? 1024 : 0);
  Bytes b(off + stride * h, 0);
  b[0] = 'B', b[1] = 'M';
  Put32(b, 2, uint32_t(b.size()));
  Put32(b, 10, uint32_t(off));
  Put32(b, 14, 40);
  Put32(b, 18, uint32_t(w));
  Put32(b, 22, uint32_t(h));
  Put16(b, 26, 1);
  Put16(b, 28, bits);
  // Table entries are blue, green, red and a zero byte. An 8-bit picture made without a palette
  // keeps an all-black table.
  if (pal)
    for (int i = 0; i < 256; ++i) {
      b[54 + i * 4] = (*pal)[i].peBlue;
      b[54 + i * 4 + 1] = (*pal)[i].peGreen;
      b[54 + i * 4 + 2] = (*pal)[i].peRed;
    }
  // The unpadded length, which is also the row step in topDown. The padding itself stays zero from
  // the buffer's construction.
  size_t rowBytes = size_t(w) * bits / 8;
  // A positive height means the bottom row is stored first, so row 0 goes into the last stride of
  // the file.
  for (int y = 0; y < h; ++y)
    std::memcpy(&b[off + stride * (h - 1 - y)], &topDown[rowBytes * y], rowBytes);
  return b;
}

// PCX run-length encoding of a whole plane stream; runs deliberately cross row ends.
Bytes PcxEncode(const Bytes& raw) {
  Bytes out;
  // Each pass emits one run or one literal and skips what it covered. The count has six bits,
  // hence the limit of 63. For example 1 1 2 2 2 9 becomes c2 01 c3 02 09.
  for (size_t i = 0; i < raw.size();) {
    size_t n = 1;
    while (i + n < raw.size() && raw[i + n] == raw[i] && n < 63) ++n;
    // A byte of 192 or more has both top bits set and would be read as a count, so even a single
    // one needs a run of one: 200 becomes c1 c8.
    if (n > 1 || raw[i] >= 192) {
      out.push_back(BYTE(0xc0 | n));
      out.push_back(raw[i]);
    } else {
      out.push_back(raw[i]);
    }
    i += n;
  }
  return out;
}

Bytes PcxHeader(int w, int h, int planes) {
  Bytes b(128, 0);
  b[0] = 10, b[1] = 5, b[2] = 1, b[3] = 8;
  // The extents are inclusive, so a width of 3 is stored as a maximum of 2. The minimums at
  // offsets 4 and 6 stay zero.
  Put16(b, 8, w - 1);
  Put16(b, 10, h - 1);
  b[65] = BYTE(planes);
  // Bytes per plane row, rounded up to even: width 3 gives 4. The raw bytes a test encodes must
  // include that padding.
  Put16(b, 66, w + (w & 1));
  return b;
}

// The indices go through the PCX run encoder right after the 32-byte header. Appending a palette
// does not set any flag, so callers must pass 0x80 in flags themselves when they give one.
Bytes MakePid(DWORD flags, int w, int h, const Bytes& indices, const std::vector<PALETTEENTRY>* pal = nullptr) {
  Bytes b(32, 0);
  Put32(b, 4, flags);
  Put32(b, 8, uint32_t(w));
  Put32(b, 12, uint32_t(h));
  Bytes rle = PcxEncode(indices);
  b.insert(b.end(), rle.begin(), rle.end());
  if (pal) {
    Bytes rgb = PaletteRgb(*pal);
    b.insert(b.end(), rgb.begin(), rgb.end());
  }
  return b;
}

Bytes MakePng(int w, int h, const Bytes& rgbaTopDown) {
  png_image img;
  // The libpng simplified interface requires the whole structure cleared before the version is
  // set.
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With no buffer, libpng only reports the size it needs; the second call then writes. A row
  // stride of 0 means tightly packed rows, so the input must hold w * h * 4 bytes.
  png_image_write_to_memory(&img, nullptr, &size, 0, rgbaTopDown.data(), 0, nullptr);
  Bytes out(size);
  EXPECT_TRUE(png_image_write_to_memory(&img, out.data(), &size, 0, rgbaTopDown.data(), 0, nullptr));
  out.resize(size);
  return out;
}

// The 32-bit pixel as it is read back, with the top byte zero.
DWORD Px32(BYTE r, BYTE g, BYTE b) { return DWORD(r) << 16 | DWORD(g) << 8 | b; }

}  // namespace

TEST(ConvertRows, DepthPairsAndByteOrders) {
  auto pal = TestPalette();
  struct Case {
    const char* what;
    int dstDepth, srcDepth, order;
    const DDPixelLayout* layout;
    Bytes src;
    Bytes want;  // one pixel
  } cases[] = {
      {"8 to 565", 16, 8, kBytesRgb, &k565, {1}, {0x00, 0xf8}},
      {"8 to 555", 16, 8, kBytesRgb, &k555, {2}, {0xe0, 0x03}},
      {"24 RGB to 565", 16, 24, kBytesRgb, &k565, {0xff, 0x80, 0x08}, {0x01, 0xfc}},
      {"24 BGR to 565", 16, 24, kBytesBgr, &k565, {0x08, 0x80, 0xff}, {0x01, 0xfc}},
      {"565 to 24 widens", 24, 16, kBytesRgb, &k565, {0xff, 0xff}, {0xf8, 0xfc, 0xf8}},
      {"555 to 32", 32, 16, kBytesRgb, &k555, {0x1f, 0x7c}, {0xf8, 0x00, 0xf8, 0x00}},
      {"8 to 24", 24, 8, kBytesRgb, &kXrgb, {3}, {0xff, 0x00, 0x00}},
      {"8 to 32 fourth byte 0", 32, 8, kBytesRgb, &kXrgb, {1}, {0x00, 0x00, 0xff, 0x00}},
      {"24 RGB to 32", 32, 24, kBytesRgb, &kXrgb, {1, 2, 3}, {3, 2, 1, 0}},
      {"24 BGR to 32", 32, 24, kBytesBgr, &kXrgb, {1, 2, 3}, {1, 2, 3, 0}},
      {"24 to 8 nearest", 8, 24, kBytesRgb, &kXrgb, {250, 3, 2}, {1}},
      {"565 to 8", 8, 16, kBytesRgb, &k565, {0x1f, 0x00}, {3}},
  };
  // Widening fills the lost low bits with zeros: 0xffff in 565 becomes (0xf8, 0xfc, 0xf8), not
  // white.
  for (auto& c : cases) {
    // The 0xee fill exposes bytes the conversion never writes, such as the fourth byte of a 32-bit
    // pixel, which has to be set to 0.
    Bytes out(c.want.size(), 0xee);
    ASSERT_TRUE(ConvertRows(out.data(), out.size(), c.dstDepth, c.src.data(), c.src.size(), c.srcDepth, c.order,
                            pal.data(), *c.layout, 1, 1, kRowsTopDown))
        << c.what;
    EXPECT_EQ(out, c.want) << c.what;
  }
  BYTE out[8], src[8] = {};
  // Equal depths and 32-bit sources are refused rather than copied.
  for (auto [d, s] : {std::pair{8, 8}, {24, 24}, {16, 16}, {32, 32}, {16, 32}})
    EXPECT_FALSE(ConvertRows(out, 8, d, src, 8, s, kBytesRgb, pal.data(), kXrgb, 1, 1, kRowsTopDown)) << d << "<-" << s;
  // Indices mean nothing without a palette, so an 8-bit source with a null one must fail.
  EXPECT_FALSE(ConvertRows(out, 8, 32, src, 8, 8, kBytesRgb, nullptr, kXrgb, 1, 1, kRowsTopDown));
}

TEST(ConvertRows, BottomUpAndStride) {
  auto pal = TestPalette();
  // If the stride were ignored, the second row would be read from a 9 and give neither red nor
  // green.
  const BYTE src[] = {1, 9, 9, 9, 2, 9, 9, 9};  // two rows of one index, stride 4
  BYTE out[2 * 4];
  ASSERT_TRUE(ConvertRows(out, 4, 32, src, 4, 8, kBytesRgb, pal.data(), kXrgb, 1, 2, kRowsBottomUp));
  // Bytes run blue, green, red, zero, so out[1] is green of row 0 and out[6], at 4 + 2, is red of
  // row 1.
  EXPECT_EQ(out[1], 255);  // row 0 came from the last source row: green
  EXPECT_EQ(out[6], 255);  // row 1 from the first: red
}

TEST(NearestPaletteIndex, TiesKeepTheLowerIndex) {
  std::vector<PALETTEENTRY> p(256, PALETTEENTRY{200, 200, 200, 0});
  p[5] = {10, 10, 10, 0};
  p[9] = {10, 10, 10, 0};
  p[7] = {12, 10, 10, 0};
  EXPECT_EQ(NearestPaletteIndex(p.data(), 10, 10, 10), 5);
  // Entry 7 is off by 1 in blue only, while entry 5 is off by 2 in red as well, so the higher
  // index wins here.
  EXPECT_EQ(NearestPaletteIndex(p.data(), 12, 10, 11), 7);
  EXPECT_EQ(NearestPaletteIndex(p.data(), 200, 200, 200), 0);
}

TEST(DecodePcx, OddWidthDropsPaddingAndRunsCrossRows) {
  // 3 wide: rows of 4 bytes. One run of 6 covers row 0 (with its padding) and two pixels of row 1.
  const BYTE data[] = {0xc6, 5, 7, 0};
  BYTE out[6];
  // 0xc6 is 192 + 6. The stream expands to 5 5 5 5 and 5 5 7 0, and dropping the fourth byte of
  // each row leaves the six expected indices.
  ASSERT_TRUE(DecodePcxRle(out, data, sizeof data, 3, 2));
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{5, 5, 5, 5, 5, 7}));
  // Planes red, green, blue of each row, width 1 (rows of 2 bytes per plane).
  const BYTE planes[] = {10, 0, 20, 0, 30, 0};
  BYTE rgb[3];
  ASSERT_TRUE(DecodePcx24(rgb, planes, sizeof planes, 1, 1));
  EXPECT_EQ(Bytes(rgb, rgb + 3), (Bytes{10, 20, 30}));
  // The first two bytes yield only six of the eight bytes that two padded rows need.
  EXPECT_FALSE(DecodePcxRle(out, data, 2, 3, 2));  // data ends early
}

class ImageLoadTest : public DisplayTest {
 protected:
  // Returns null when the load fails, which the tests of bad input rely on.
  CDirSurf* Make(const Bytes& data, int type, DWORD caps = 0, DWORD key = kNoColorKey) {
    return m_pMgr->CreateSurfaceFromMemory(data.data(), type, int(data.size()), caps, key);
  }
};

TEST_F(ImageLoadTest, Bmp24WithAndWithoutPaddingAndTopDown) {
  Open(32);
  // Width 3 has three padding bytes per row and width 4 has none, so both row steps are covered.
  for (int w : {3, 4}) {
    Bytes px;
    for (int i = 0; i < w * 2; ++i) px.insert(px.end(), {BYTE(i), BYTE(10 + i), BYTE(20 + i)});
    CDirSurf* s = Make(MakeBmp(w, 2, 24, px), kImageBmp);
    ASSERT_NE(s, nullptr) << w;
    EXPECT_EQ(s->GetWidth(), w);
    EXPECT_EQ(GetPx(s, 0, 0), Px32(20, 10, 0)) << w;
    // The last pixel is number 2w - 1. For width 3 it is 5, stored as blue 5, green 15, red 25.
    EXPECT_EQ(GetPx(s, w - 1, 1), Px32(BYTE(20 + 2 * w - 1), BYTE(10 + 2 * w - 1), BYTE(2 * w - 1))) << w;
  }
  // Height -2: rows stored top first.
  Bytes px = {1, 2, 3, 4, 5, 6};
  Bytes bmp = MakeBmp(1, 2, 24, px);
  // At width 1 a row is 3 bytes plus 1 of padding, so the two rows start at 54 and 58. Swapping
  // them puts the top row first, matching the negative height set next.
  std::swap_ranges(bmp.begin() + 54, bmp.begin() + 57, bmp.begin() + 58);
  Put32(bmp, 22, uint32_t(-2));
  CDirSurf* s = Make(bmp, kImageBmp);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(3, 2, 1));
  EXPECT_EQ(GetPx(s, 0, 1), Px32(6, 5, 4));
}

TEST_F(ImageLoadTest, Bmp8ThroughItsColourTableOn565) {
  Open(16, true);
  auto pal = TestPalette();
  CDirSurf* s = Make(MakeBmp(2, 1, 8, {1, 3}, &pal), kImageBmp);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), 0xf800u);
  EXPECT_EQ(GetPx(s, 1, 0), 0x001fu);
}

TEST_F(ImageLoadTest, PcxOnePlaneOddWidthAndThreePlanes) {
  Open(32);
  auto pal = TestPalette();
  // 3 x 2, row bytes 4: the padding bytes must not show, and the run of 2s crosses into row 1.
  Bytes raw = {1, 1, 2, 2, 2, 3, 3, 9};
  Bytes pcx = PcxHeader(3, 2, 1), rle = PcxEncode(raw), rgb = PaletteRgb(pal);
  pcx.insert(pcx.end(), rle.begin(), rle.end());
  // The marker byte before the palette. LoadFormNeedsTheSizeAndIgnoresAnOldStride leaves it out
  // and still expects a successful load, so the loader must not depend on it.
  pcx.push_back(0x0c);
  pcx.insert(pcx.end(), rgb.begin(), rgb.end());
  CDirSurf* s = Make(pcx, kImagePcx);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(255, 0, 0));
  EXPECT_EQ(GetPx(s, 2, 0), Px32(0, 255, 0));
  EXPECT_EQ(GetPx(s, 0, 1), Px32(0, 255, 0));
  EXPECT_EQ(GetPx(s, 2, 1), Px32(0, 0, 255));

  // 1 x 2, three planes per row, each 2 bytes (red, green, blue).
  Bytes raw3 = {10, 0, 20, 0, 30, 0, 40, 0, 50, 0, 60, 0};
  Bytes pcx3 = PcxHeader(1, 2, 3), rle3 = PcxEncode(raw3);
  pcx3.insert(pcx3.end(), rle3.begin(), rle3.end());
  s = Make(pcx3, kImagePcx);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(10, 20, 30));
  EXPECT_EQ(GetPx(s, 0, 1), Px32(40, 50, 60));

  // Same data with a plane count of 2, which is neither indexed nor full colour and must be
  // refused.
  Bytes two = pcx3;
  two[65] = 2;
  EXPECT_EQ(Make(two, kImagePcx), nullptr);
}

TEST_F(ImageLoadTest, PidFlags) {
  Open(32);
  auto pal = TestPalette();
  Bytes idx = {1, 2, 3, 1, 1, 2, 3, 1};  // 4 x 2
  struct Case {
    const char* what;
    DWORD flags;
    bool keyed;
  } cases[] = {{"0x1 takes the key", 0x81, true}, {"no 0x1 keeps none", 0x80, false}};
  for (auto& c : cases) {
    // The same key is passed in both cases, so the flag alone decides whether the surface is
    // keyed.
    CDirSurf* s = Make(MakePid(c.flags, 4, 2, idx, &pal), kImagePid, 0, 0x123);
    ASSERT_NE(s, nullptr) << c.what;
    EXPECT_EQ(s->HasColorKey(), c.keyed) << c.what;
    EXPECT_EQ(GetPx(s, 1, 0), Px32(0, 255, 0)) << c.what;
  }
  // 0x4: system memory even when video memory is asked for.
  CDirSurf* s = Make(MakePid(0x84, 4, 2, idx, &pal), kImagePid, DDSCAPS_VIDEOMEMORY);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsSystemMemory());
  // Width 6 fails; without a palette a 32-bit display needs the conversion palette.
  EXPECT_EQ(Make(MakePid(0x80, 6, 1, {1, 1, 1, 1, 1, 1}, &pal), kImagePid), nullptr);
  Bytes noPal = MakePid(0, 4, 2, idx);
  EXPECT_EQ(Make(noPal, kImagePid), nullptr);
  // This setting stays with the manager, so the failing load of the same bytes has to come before
  // it.
  m_pMgr->SetConversionPalette(pal.data());
  s = Make(noPal, kImagePid);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 2, 1), Px32(0, 0, 255));
  // Run-length PIDs are not surfaces.
  EXPECT_EQ(Make(MakePid(0xa0, 4, 2, idx, &pal), kImagePid), nullptr);
}

TEST_F(ImageLoadTest, PngAlphaOnlyWhileTheSwitchIsOn) {
  Open(32);
  // 2 x 2; the top row is opaque red and half-transparent green.
  Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 7};
  Bytes png = MakePng(2, 2, rgba);
  bool saved = g_bPngAlpha;
  g_bPngAlpha = false;
  // Video memory is requested both times; with the switch on, the surface must still end up in
  // system memory.
  CDirSurf* s = Make(png, kImagePng, DDSCAPS_VIDEOMEMORY);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetAlphaMask(), nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(255, 0, 0));
  EXPECT_EQ(GetPx(s, 0, 1), Px32(0, 0, 255));
  g_bPngAlpha = true;
  s = Make(png, kImagePng, DDSCAPS_VIDEOMEMORY);
  // Restored ahead of the assertions below, because a failing ASSERT returns from the test at
  // once.
  g_bPngAlpha = saved;
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetAlphaMask(), nullptr);
  EXPECT_TRUE(s->IsSystemMemory());
  const BYTE* m = s->GetAlphaMask();
  EXPECT_EQ(Bytes(m, m + 4), (Bytes{255, 128, 0, 7}));  // rows from the top
}

TEST_F(ImageLoadTest, KitFormatsOn565) {
  Open(16, true);
  Bytes png = MakePng(1, 1, {255, 255, 255, 255});
  CDirSurf* s = Make(png, kImagePng);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), 0xffffu);
  // An already decoded kit image, with its alpha (the kit switch is on).
  fenkit::CKitImage img;
  ASSERT_TRUE(img.Create(2, 1));
  img.SetPixel(1, 0, {0, 0, 255});
  img.AlphaCreate(200);
  // For this type the pointer is an image object rather than file bytes, so the size of 1 is not a
  // byte count.
  s = m_pMgr->CreateSurfaceFromMemory(&img, kImageKit, 1, 0, kNoColorKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 1, 0), 0x001fu);
  ASSERT_NE(s->GetAlphaMask(), nullptr);
  EXPECT_EQ(s->GetAlphaMask()[1], 200);
  // TGA never gets a mask.
  Bytes tga(18, 0);
  // An uncompressed true-colour header for one 32-bit pixel with 8 alpha bits. The pixel is stored
  // blue, green, red, alpha, so alpha 100 is present in the data and still yields no mask.
  tga[2] = 2, tga[12] = 1, tga[14] = 1, tga[16] = 32, tga[17] = 8;
  tga.insert(tga.end(), {0, 0, 255, 100});
  s = Make(tga, kImageTga);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), 0xf800u);
  EXPECT_EQ(s->GetAlphaMask(), nullptr);
}

TEST_F(ImageLoadTest, LoadFormNeedsTheSizeAndIgnoresAnOldStride) {
  Open(32);
  auto pal = TestPalette();
  CDirSurf* s = m_pMgr->CreateSurface(4, 2, 0, 0, kNoColorKey);
  ASSERT_NE(s, nullptr);
  // A PNG load leaves the kit's stride behind in the old design; the PCX after it must not use it.
  Bytes rgba(4 * 2 * 4, 255);
  Bytes png = MakePng(4, 2, rgba);
  ASSERT_TRUE(s->LoadMemory(m_pMgr.get(), png.data(), kImagePng, int(png.size()), kNoColorKey));
  Bytes raw = {1, 2, 3, 1, 3, 3, 2, 1};
  Bytes pcx = PcxHeader(4, 2, 1), rle = PcxEncode(raw), rgb = PaletteRgb(pal);
  pcx.insert(pcx.end(), rle.begin(), rle.end());
  pcx.insert(pcx.end(), rgb.begin(), rgb.end());
  ASSERT_TRUE(s->LoadMemory(m_pMgr.get(), pcx.data(), kImagePcx, int(pcx.size()), kNoColorKey));
  // Row 1 is checked because a wrong row step leaves row 0 intact and shows only from the second
  // row on. Its indices are 3 3 2 1.
  EXPECT_EQ(GetPx(s, 1, 1), Px32(0, 0, 255));
  EXPECT_EQ(GetPx(s, 2, 1), Px32(0, 255, 0));
  EXPECT_EQ(GetPx(s, 3, 1), Px32(255, 0, 0));

  // These pictures are well formed, but their sizes of 2 x 2, 3 x 2 and 8 x 2 differ from the 4 x
  // 2 surface, and loading into an existing surface does not resize it.
  Bytes small = MakePng(2, 2, Bytes(16, 0));
  Bytes bmp = MakeBmp(3, 2, 24, Bytes(18, 0));
  Bytes pid = MakePid(0x80, 8, 2, Bytes(16, 1), &pal);
  EXPECT_FALSE(s->LoadMemory(m_pMgr.get(), small.data(), kImagePng, int(small.size()), kNoColorKey));
  EXPECT_FALSE(s->LoadMemory(m_pMgr.get(), bmp.data(), kImageBmp, int(bmp.size()), kNoColorKey));
  EXPECT_FALSE(s->LoadMemory(m_pMgr.get(), pid.data(), kImagePid, int(pid.size()), kNoColorKey));
  EXPECT_FALSE(s->LoadMemory(m_pMgr.get(), pid.data(), kImagePid, 0, kNoColorKey));
  EXPECT_FALSE(s->LoadMemory(m_pMgr.get(), pid.data(), kImageRid, int(pid.size()), kNoColorKey));
}

TEST_F(ImageLoadTest, FileForms) {
  Open(32);
  fentest::ScopedTempDir tmp("imgload_test");
  ASSERT_TRUE(tmp.Ok());
  const std::filesystem::path& dir = tmp.Path();
  Bytes bmp = MakeBmp(1, 1, 24, {1, 2, 3});
  std::string path = (dir / "pic.bmp").string();
  // Binary mode stops Windows from expanding newline bytes inside the picture. The temporary
  // stream is destroyed at the end of the statement, so the file is flushed and closed before it
  // is loaded.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()), std::streamsize(bmp.size()));
  CDirSurf* s = m_pMgr->CreateSurfaceFromFile(path.c_str(), 0, kNoColorKey);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(3, 2, 1));
  EXPECT_EQ(m_pMgr->CreateSurfaceFromFile((dir / "NOPE").string().c_str(), 0, kNoColorKey), nullptr);
  EXPECT_EQ(m_pMgr->CreateSurfaceFromFile((dir / "missing.png").string().c_str(), 0, kNoColorKey), nullptr);
  // A name without a known extension leaves the surface as it was.
  SetPx(s, 0, 0, 0x445566);
  // No such file is created, so success here means nothing was read. CreateSurfaceFromFile, having
  // no surface to keep, returns null for a name like this.
  EXPECT_TRUE(s->LoadFile(m_pMgr.get(), (dir / "resource").string().c_str(), kNoColorKey));
  EXPECT_EQ(GetPx(s, 0, 0), 0x445566u);
  // A known extension does get the file opened, so empty contents count as a failure, unlike the
  // unknown name above.
  std::ofstream(dir / "empty.bmp").close();
  EXPECT_FALSE(s->LoadFile(m_pMgr.get(), (dir / "empty.bmp").string().c_str(), kNoColorKey));
}

TEST_F(ImageLoadTest, BadInputFailsCleanly) {
  Open(32);
  auto pal = TestPalette();
  Bytes bmp = MakeBmp(4, 4, 24, Bytes(48, 7));
  Bytes pcx = PcxHeader(4, 4, 1), rle = PcxEncode(Bytes(16, 1)), rgb = PaletteRgb(pal);
  pcx.insert(pcx.end(), rle.begin(), rle.end());
  pcx.insert(pcx.end(), rgb.begin(), rgb.end());
  Bytes pid = MakePid(0x80, 4, 4, Bytes(16, 1), &pal);
  Bytes png = MakePng(4, 4, Bytes(64, 200));

  // These helpers take the buffer by value and return the changed copy, so the originals stay
  // intact for the final loop.
  auto with = [](Bytes b, size_t at, uint32_t v) {
    Put32(b, at, v);
    return b;
  };
  auto with16 = [](Bytes b, size_t at, int v) {
    Put16(b, at, v);
    return b;
  };
  auto cut = [](Bytes b, size_t n) {
    b.resize(n);
    return b;
  };
  // Each case breaks one property of a good file. The large sizes target products that wrap in 32
  // bits: 0x10000 * 0x10000 is 2^32, which would become 0 and pass a naive length check.
  struct Case {
    const char* what;
    int type;
    Bytes data;
  } cases[] = {
      {"bmp short header", kImageBmp, cut(bmp, 53)},
      {"bmp pixels cut", kImageBmp, cut(bmp, bmp.size() - 1)},
      {"bmp offset past the end", kImageBmp, with(bmp, 10, 0x7fffffff)},
      {"bmp width x height overflow", kImageBmp, with(with(bmp, 18, 0x40000000), 22, 0x40000000)},
      {"bmp zero width", kImageBmp, with(bmp, 18, 0)},
      {"bmp 16 bits", kImageBmp, with16(bmp, 28, 16)},
      {"bmp 32 bits", kImageBmp, with16(bmp, 28, 32)},
      {"bmp compressed", kImageBmp, with(bmp, 30, 1)},
      {"pcx short header", kImagePcx, cut(pcx, 127)},
      {"pcx lying extents", kImagePcx, with16(pcx, 8, 60000)},
      {"pcx reversed extents", kImagePcx, with16(pcx, 4, 9)},
      {"pcx no palette room", kImagePcx, cut(pcx, 128 + 10)},
      {"pcx run past the end", kImagePcx, [&] {
         Bytes b = PcxHeader(2, 1, 3);
         b.insert(b.end(), {0xc7, 1});  // 7 bytes into 6
         return b;
       }()},
      {"pcx data ends", kImagePcx, [&] {
         Bytes b = PcxHeader(2, 2, 3);
         // The run gives 5 bytes, but 2 x 2 in three planes needs 12.
         b.insert(b.end(), {0xc5, 1});
         return b;
       }()},
      {"pid short header", kImagePid, cut(pid, 31)},
      {"pid palette flag without room", kImagePid, cut(pid, 40)},
      {"pid huge", kImagePid, with(with(pid, 8, 0x10000), 12, 0x10000)},
      {"pid negative height", kImagePid, with(pid, 12, uint32_t(-4))},
      {"pid data ends", kImagePid, [&] {
         // Eight pixels are stored where sixteen are needed. The palette follows directly, so the
         // decoder must stop before it instead of taking its bytes as pixels.
         Bytes b = MakePid(0x80, 4, 4, Bytes(8, 1), &pal);
         return b;
       }()},
      {"png cut", kImagePng, cut(png, png.size() / 2)},
      {"png lying size", kImagePng, with(png, 16, 0x00ffffff)},
      {"jpeg junk", kImageJpg, Bytes(100, 0xff)},
      {"jp2 junk", kImageJp2, Bytes(100, 0)},
      {"tga cut", kImageTga, [] {
         Bytes b(18, 0);
         // An 8 x 8 picture of 24 bits needs 192 pixel bytes, and only 10 follow the header.
         b[2] = 2, b[12] = 8, b[14] = 8, b[16] = 24;
         b.resize(18 + 10);
         return b;
       }()},
      {"registered without a decoder", kImageRegistered, Bytes(10, 0)},
      {"rid", kImageRid, bmp},
      {"unknown type", 77, bmp},
  };
  for (auto& c : cases) EXPECT_EQ(Make(c.data, c.type), nullptr) << c.what;
  // The originals load, so each failure above is the change's doing.
  for (auto [b, t] : {std::pair{&bmp, kImageBmp}, {&pcx, kImagePcx}, {&pid, kImagePid}, {&png, kImagePng}})
    EXPECT_NE(Make(*b, t), nullptr) << t;
}

namespace {

class StubDecoder : public CKilnImageDecoder {
 public:
  bool Decode(fenkit::CKitImage* pImage, const void*, int nSize) override {
    // The size test comes first, so refused input never creates an image. Accepting only 3 bytes
    // gives the test a simple way to make the decoder fail.
    if (nSize != 3 || !pImage->Create(1, 1)) return false;
    pImage->SetPixel(0, 0, {1, 2, 3});
    pImage->AlphaCreate(50);
    return true;
  }
};

}  // namespace

TEST_F(ImageLoadTest, RegisteredDecoderAlwaysKeepsAlpha) {
  Open(32);
  StubDecoder dec;
  SetRegisteredImageDecoder(&dec, ".FIM");
  Bytes three = {1, 2, 3};
  CDirSurf* s = Make(three, kImageRegistered);
  // Must run while the decoder is still registered, so that the failure comes from its refusal of
  // 4 bytes and not from its absence.
  EXPECT_EQ(Make(Bytes(4, 0), kImageRegistered), nullptr);
  // The registration is global and points to a local object. It is cleared before the first
  // ASSERT, which could otherwise leave the test with a dangling pointer registered.
  SetRegisteredImageDecoder(nullptr, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(GetPx(s, 0, 0), Px32(1, 2, 3));
  ASSERT_NE(s->GetAlphaMask(), nullptr);
  EXPECT_EQ(s->GetAlphaMask()[0], 50);
  // Clearing with a null extension reads back as an empty string, not as null.
  EXPECT_STREQ(GetRegisteredImageExt(), "");
}
