/*
 * Checks an image kit's decoders and pixel operations against pictures with known contents. The
 * PNG tests read a suite of files from disk and compare them with reference bitmaps, while the
 * JPEG, JPEG 2000, TGA and PCX tests build their input in memory through small encoders and header
 * writers. Decoded pixels are read back through CKitImage, whose row 0 is the bottom of the
 * picture, so top-down sources are compared at row h - 1 - y. Damaged, cut or oversized input must
 * make Decode return false. The turn and flip tests start from a small generated image in which a
 * pixel's value tells where it came from.
 */
#include "platform/video/imagekit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <openjpeg.h>

#include "tests/fixtures/jpegencode.h"

using namespace fenkit;
using Bytes = std::vector<uint8_t>;

namespace {

// A file that can't be opened yields an empty vector rather than an error; ReadRefBmp turns that
// down by its size check.
Bytes ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more shifted by
// 24 would not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Overwrites two existing bytes, low byte first, and never grows the vector, so at + 1 must
// already be inside it.
void Put16(Bytes& b, size_t at, int v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// The suite's reference pictures are 32-bit bottom-up BMPs with blue, green, red, alpha bytes.
struct RefImage {
  int w = 0, h = 0;
  Bytes bgra;
};

// Takes only positive heights, which in a BMP mean bottom-up rows, so reference row y lines up
// with kit row y. On failure the width and height in out may already have been overwritten.
bool ReadRefBmp(const Bytes& f, RefImage& out) {
  if (f.size() < 54 || f[0] != 'B' || f[1] != 'M') return false;
  uint32_t off = Le32(&f[10]);
  out.w = int(Le32(&f[18]));
  out.h = int(Le32(&f[22]));
  // The pixel size is computed in size_t so that large header values don't overflow int before the
  // comparison with the file size.
  if (f[28] != 32 || out.w <= 0 || out.h <= 0 || off + size_t(out.w) * out.h * 4 > f.size()) return false;
  out.bgra.assign(f.begin() + off, f.begin() + off + size_t(out.w) * out.h * 4);
  return true;
}

std::filesystem::path Suite() { return std::filesystem::path(FEN_PNGSUITE_DIR); }

// Memory sink for the encoder. pos is separate from the end of data because the encoder may seek
// back and rewrite fields it has already written.
struct OpjOut {
  Bytes data;
  size_t pos = 0;
};

OPJ_SIZE_T OpjWrite(void* buf, OPJ_SIZE_T n, void* user) {
  auto* o = static_cast<OpjOut*>(user);
  // Grows only when the write passes the end. With 100 bytes held and pos at 20, writing 4 bytes
  // overwrites 20 to 23 and the size stays 100.
  if (o->pos + n > o->data.size()) o->data.resize(o->pos + n);
  std::memcpy(o->data.data() + o->pos, buf, n);
  o->pos += n;
  return n;
}
// Skipped bytes must exist in the output, so a skip past the end fills the gap with zeros.
OPJ_OFF_T OpjSkipW(OPJ_OFF_T n, void* user) {
  auto* o = static_cast<OpjOut*>(user);
  o->pos += size_t(n);
  if (o->pos > o->data.size()) o->data.resize(o->pos);
  return n;
}
// Moves the position without growing the data; if it lies past the end, the next write extends the
// vector.
OPJ_BOOL OpjSeekW(OPJ_OFF_T n, void* user) {
  static_cast<OpjOut*>(user)->pos = size_t(n);
  return OPJ_TRUE;
}

// Lossless JPEG 2000 of comps planes (each w*h bytes, top-down), as a JP2 file or a code stream.
Bytes EncodeJp2(int w, int h, const std::vector<Bytes>& planes, bool jp2File) {
  std::vector<opj_image_cmptparm_t> cp(planes.size());
  for (auto& p : cp) {
    std::memset(&p, 0, sizeof p);
    p.dx = p.dy = 1;
    p.w = w;
    p.h = h;
    p.prec = 8;
  }
  opj_image_t* img = opj_image_create(OPJ_UINT32(planes.size()), cp.data(),
                                      planes.size() >= 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
  // Creating the image does not set its extent on the reference grid, so it is filled in here; the
  // encoder takes the picture size from it.
  img->x1 = w;
  img->y1 = h;
  for (size_t k = 0; k < planes.size(); ++k)
    for (int i = 0; i < w * h; ++i) img->comps[k].data[i] = planes[k][i];
  // Marks the fourth plane as opacity, which a JP2 file can record in its header boxes. A bare
  // code stream has no such box, so there the reader has only the plane count to go by.
  if (planes.size() == 4) img->comps[3].alpha = 1;
  opj_cparameters_t par;
  opj_set_default_encoder_parameters(&par);
  par.tcp_numlayers = 1;
  // A rate of 0 asks for no size limit on the single layer, which keeps the encoding lossless and
  // lets the test compare exact values.
  par.tcp_rates[0] = 0;
  par.cp_disto_alloc = 1;
  // Two resolutions mean a single halving, which fits a picture only 3 pixels high. The library's
  // default of six would need tiles at least 32 pixels wide.
  par.numresolution = 2;
  opj_codec_t* codec = opj_create_compress(jp2File ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
  opj_setup_encoder(codec, &par, img);
  OpjOut out;
  opj_stream_t* s = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
  // The stream gets no free function because the sink is a local of this function.
  opj_stream_set_user_data(s, &out, nullptr);
  opj_stream_set_write_function(s, OpjWrite);
  opj_stream_set_skip_function(s, OpjSkipW);
  opj_stream_set_seek_function(s, OpjSeekW);
  // The three steps must run in this order, and a failing one stops the rest. The cleanup below
  // runs either way, and a failure is reported as an empty vector.
  bool ok = opj_start_compress(codec, img, s) && opj_encode(codec, s) && opj_end_compress(codec, s);
  opj_stream_destroy(s);
  opj_destroy_codec(codec);
  opj_image_destroy(img);
  return ok ? out.data : Bytes();
}

// A 4x3 test picture: distinct colours per pixel, top-down RGB.
Bytes Pattern(int w, int h) {
  // Pixel (3, 2) becomes 190, 160, 155. Larger pictures wrap modulo 256: at x = 5 red would be 310
  // and is stored as 54.
  Bytes p(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* q = &p[(size_t(y) * w + x) * 3];
      q[0] = uint8_t(x * 60 + 10);
      q[1] = uint8_t(y * 70 + 20);
      q[2] = uint8_t((x + y) * 30 + 5);
    }
  return p;
}

}  // namespace

TEST(ImageKitPng, SuiteMatchesReferencePixels) {
  auto dir = Suite();
  ASSERT_TRUE(std::filesystem::is_directory(dir / "png")) << "no PNG suite at " << dir;
  int checked = 0;
  for (auto& e : std::filesystem::directory_iterator(dir / "png")) {
    std::string name = e.path().stem().string();
    Bytes png = ReadAll(e.path());
    CKitImage img;
    bool ok = img.Decode(png.data(), png.size(), KIT_FORMAT_PNG);
    if (name[0] == 'x') {  // the suite's corrupt files
      // A corrupt file must both fail and leave an error text. It is skipped before the counter,
      // so checked counts only pictures compared pixel by pixel.
      EXPECT_FALSE(ok) << name;
      EXPECT_STRNE(img.GetLastError(), "") << name;
      continue;
    }
    ASSERT_TRUE(ok) << name << ": " << img.GetLastError();
    RefImage ref;
    ASSERT_TRUE(ReadRefBmp(ReadAll(dir / "bmp" / (name + ".bmp")), ref)) << name;
    ASSERT_EQ(img.GetWidth(), ref.w) << name;
    ASSERT_EQ(img.GetHeight(), ref.h) << name;
    // 16-bit channels may be reduced to 8 bits by rounding or by cutting: allow that one step.
    int tol = name.substr(name.size() - 2) == "16" ? 1 : 0;
    // Tests the difference in both directions on ints, so it can't wrap. With a tolerance of 1,
    // 127 against 128 passes and 126 against 128 does not.
    auto differs = [tol](int a, int b) { return a - b > tol || b - a > tol; };
    // Three mismatches end both loops, so a badly decoded picture doesn't flood the log with one
    // failure per pixel.
    int bad = 0;
    for (int y = 0; y < ref.h && bad < 3; ++y)
      for (int x = 0; x < ref.w && bad < 3; ++x) {
        const uint8_t* r = &ref.bgra[(size_t(y) * ref.w + x) * 4];
        // Kit pixels are three bytes in blue, green, red order, the same order as the first three
        // reference bytes, and both row counts start at the bottom.
        const uint8_t* p = img.GetBits(y) + x * 3;
        // A picture decoded without an alpha plane counts as fully opaque, so its reference alpha
        // has to be 255.
        int a = img.HasAlpha() ? img.GetAlpha(x, y) : 255;
        // Colours under a fully transparent pixel carry no meaning in the references.
        bool colourMatters = r[3] != 0;
        if ((colourMatters && (differs(p[0], r[0]) || differs(p[1], r[1]) || differs(p[2], r[2]))) ||
            differs(a, r[3])) {
          ADD_FAILURE() << name << " at " << x << "," << y << ": got " << int(p[0]) << " " << int(p[1]) << " "
                        << int(p[2]) << " " << a << ", want " << int(r[0]) << " " << int(r[1]) << " " << int(r[2])
                        << " " << int(r[3]);
          ++bad;
        }
      }
    ++checked;
  }
  // Keeps the test from passing on an empty or nearly empty suite directory.
  EXPECT_GT(checked, 100);
}

TEST(ImageKitPng, TruncatedAndLyingHeadersFail) {
  auto path = Suite() / "png" / "basn6a08.png";
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  Bytes png = ReadAll(path);
  // The cuts fall after the signature (8), inside the header chunk (20), right after it (33),
  // halfway, and one byte before the closing chunk. That chunk takes 12 bytes, so dropping 13 also
  // damages the one before it.
  for (size_t cut : {size_t(8), size_t(20), size_t(33), png.size() / 2, png.size() - 13}) {
    CKitImage img;
    EXPECT_FALSE(img.Decode(png.data(), cut, KIT_FORMAT_PNG)) << cut;
    EXPECT_FALSE(img.IsValid());
  }
  // A header that claims 100000 x 100000 pixels is refused before anything is allocated.
  Bytes big = png;
  // Width and height sit at bytes 16 and 20, high byte first; 0x000186a0 is 100000.
  big[16] = 0, big[17] = 1, big[18] = 0x86, big[19] = 0xa0;
  big[20] = 0, big[21] = 1, big[22] = 0x86, big[23] = 0xa0;
  CKitImage img;
  EXPECT_FALSE(img.Decode(big.data(), big.size(), KIT_FORMAT_PNG));
}

TEST(ImageKitJpeg, ColourDecodesBottomUpAndGreyOrTruncatedFails) {
  const int w = 4, h = 3;
  Bytes pix = Pattern(w, h);
  Bytes jpg = EncodeJpegFixture(w, h, 3, pix, 100, true);
  CKitImage img;
  ASSERT_TRUE(img.Decode(jpg.data(), jpg.size(), KIT_FORMAT_JPG)) << img.GetLastError();
  ASSERT_EQ(img.GetWidth(), w);
  ASSERT_EQ(img.GetHeight(), h);
  EXPECT_FALSE(img.HasAlpha());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      KITRGB c = img.GetPixel(x, h - 1 - y);  // kit rows are bottom-up
      const uint8_t* want = &pix[(size_t(y) * w + x) * 3];
      // JPEG is lossy even at high quality, so channels are compared within 12 steps instead of
      // exactly.
      EXPECT_NEAR(c.r, want[0], 12);
      EXPECT_NEAR(c.g, want[1], 12);
      EXPECT_NEAR(c.b, want[2], 12);
    }

  // The same image object already holds a good picture here, so Decode must report this failure
  // regardless of earlier success.
  Bytes grey = EncodeJpegFixture(w, h, 1, Bytes(w * h, 128), 100, true);
  EXPECT_FALSE(img.Decode(grey.data(), grey.size(), KIT_FORMAT_JPG));
  for (size_t cut : {size_t(2), size_t(100), jpg.size() - 40}) EXPECT_FALSE(img.Decode(jpg.data(), cut, KIT_FORMAT_JPG)) << cut;
  // Cut inside the scan but closed with an end-of-image marker.
  Bytes big = EncodeJpegFixture(64, 64, 3, Pattern(64, 64), 100, true);
  // The end marker alone doesn't prove a complete picture: half of the data is gone, and the
  // decoder has to notice the missing scan data.
  Bytes closed(big.begin(), big.begin() + big.size() / 2);
  closed.insert(closed.end(), {0xFF, 0xD9});
  EXPECT_FALSE(img.Decode(closed.data(), closed.size(), KIT_FORMAT_JPG));
  // The uncut bytes decode, so the failure above comes from the cut. It also shows that the object
  // can be used again after failed decodes.
  EXPECT_TRUE(img.Decode(big.data(), big.size(), KIT_FORMAT_JPG)) << img.GetLastError();
  Bytes junk(64, 0x55);
  EXPECT_FALSE(img.Decode(junk.data(), junk.size(), KIT_FORMAT_JPG));
}

TEST(ImageKitJp2, FileAndCodeStreamLosslessWithAlpha) {
  const int w = 5, h = 3;
  std::vector<Bytes> planes(4, Bytes(w * h));
  // With 15 pixels none of these formulas wraps: the last one gives 238, 129, 73 and 224. Every
  // plane follows its own formula, so swapped channels show up.
  for (int i = 0; i < w * h; ++i) {
    planes[0][i] = uint8_t(i * 17);
    planes[1][i] = uint8_t(255 - i * 9);
    planes[2][i] = uint8_t(i * 5 + 3);
    planes[3][i] = uint8_t(i * 16);
  }
  // The first pass wraps the data as a JP2 file, the second leaves a bare code stream; both must
  // decode to the same pixels and alpha.
  for (bool file : {true, false}) {
    Bytes data = EncodeJp2(w, h, planes, file);
    ASSERT_FALSE(data.empty());
    CKitImage img;
    ASSERT_TRUE(img.Decode(data.data(), data.size(), KIT_FORMAT_JP2)) << img.GetLastError();
    ASSERT_EQ(img.GetWidth(), w);
    ASSERT_TRUE(img.HasAlpha());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        int i = y * w + x;
        KITRGB c = img.GetPixel(x, h - 1 - y);
        EXPECT_EQ(c.r, planes[0][i]);
        EXPECT_EQ(c.g, planes[1][i]);
        EXPECT_EQ(c.b, planes[2][i]);
        EXPECT_EQ(img.GetAlpha(x, h - 1 - y), planes[3][i]);
      }
    for (size_t cut : {size_t(4), size_t(30), data.size() / 2}) {
      CKitImage bad;
      EXPECT_FALSE(bad.Decode(data.data(), cut, KIT_FORMAT_JP2)) << cut << (file ? " file" : " stream");
    }
  }
  // A single grey plane is valid JPEG 2000, but the kit refuses it, as it does grey JPEG.
  Bytes grey = EncodeJp2(w, h, {planes[0]}, true);
  CKitImage img;
  EXPECT_FALSE(img.Decode(grey.data(), grey.size(), KIT_FORMAT_JP2));
}

TEST(ImageKitJp2, HeadersAskingForTooMuchFailBeforeDecoding) {
  std::vector<Bytes> planes(3, Bytes(5 * 3, 90));
  // x1 and y1 are the claimed picture extent, tw and th the claimed tile size, and error is the
  // exact text expected from the kit.
  struct Case {
    uint32_t x1, y1, tw, th;
    const char* error;
  };
  // The first case asks for 1143 x 18 = 20574 tiles and the second for 128 x 128 = 16384, both
  // fewer than the 65535 the format permits. The third has a single tile, so only its width can be
  // the reason for refusal.
  const Case cases[] = {
      {16000, 122, 14, 7, "too many JPEG 2000 tiles"},  // hundreds of megabytes of tile records
      {4096, 4096, 32, 32, "too many JPEG 2000 tiles"},
      {20000, 3, 20000, 3, "image size out of range"},
  };
  for (bool file : {true, false}) {
    const Bytes good = EncodeJp2(5, 3, planes, file);
    size_t siz = 0;
    // Finds the start-of-code-stream marker followed directly by the size marker. A bare stream
    // has the pair at offset 0; in a JP2 file it comes after the header boxes.
    while (siz + 4 <= good.size() && !(good[siz] == 0xff && good[siz + 1] == 0x4f && good[siz + 2] == 0xff &&
                                       good[siz + 3] == 0x51))
      ++siz;
    // The patches reach up to siz + 31, so this also proves that the search found the markers and
    // that the writes stay inside the data.
    ASSERT_LT(siz + 40, good.size());
    for (const Case& c : cases) {
      Bytes data = good;
      // Writes a 32-bit value high byte first, at an offset counted from the start of the code
      // stream.
      auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) data[siz + at + i] = uint8_t(v >> (24 - 8 * i));
      };
      // Offsets 8 and 12 hold the extent, 24 and 28 the tile size; the origin fields between them
      // stay as encoded. In the JP2 file the outer header still says 5 x 3, so only the code
      // stream carries the false claim.
      put(8, c.x1), put(12, c.y1), put(24, c.tw), put(28, c.th);
      CKitImage img;
      EXPECT_FALSE(img.Decode(data.data(), data.size(), KIT_FORMAT_JP2)) << c.x1;
      // Comparing the text shows which check refused the data, where a bare false could also come
      // from a later decoding error.
      EXPECT_STREQ(img.GetLastError(), c.error) << c.x1 << (file ? " file" : " stream");
    }
  }
}

namespace {

// The identifier length and colour map fields stay 0, so pixel data starts right after these 18
// bytes. Type 2 is raw colour and type 10 run-length colour; in desc, 0x20 means top-down and the
// low four bits count alpha bits.
Bytes TgaHeader(int type, int w, int h, int bpp, int desc) {
  Bytes b(18, 0);
  b[2] = uint8_t(type);
  Put16(b, 12, w);
  Put16(b, 14, h);
  b[16] = uint8_t(bpp);
  b[17] = uint8_t(desc);
  return b;
}

}  // namespace

TEST(ImageKitTga, LayoutsDecode) {
  // 2x2, bottom-up 24-bit: file rows are bottom first.
  Bytes t = TgaHeader(2, 2, 2, 24, 0);
  Bytes px = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  t.insert(t.end(), px.begin(), px.end());
  CKitImage img;
  ASSERT_TRUE(img.Decode(t.data(), t.size(), KIT_FORMAT_TGA)) << img.GetLastError();
  // Row 0 holds the first six file bytes and row 1 the next six, with blue first in both the file
  // and the kit.
  EXPECT_EQ(img.GetBits(0)[0], 1);
  EXPECT_EQ(img.GetBits(0)[3], 4);
  EXPECT_EQ(img.GetBits(1)[0], 7);
  EXPECT_FALSE(img.HasAlpha());

  // Run-length 32-bit, top-down, with alpha bits: one run of 3 and one raw pixel, crossing rows.
  Bytes r = TgaHeader(10, 2, 2, 32, 0x28);
  // 0x82 is a run of 2 + 1 = 3 pixels and 0x00 a raw packet of one. Pixels are blue, green, red,
  // alpha. The run fills the top row and the lower left pixel, and the raw pixel ends up at kit
  // (1, 0).
  Bytes data = {0x82, 10, 20, 30, 40, 0x00, 50, 60, 70, 80};
  r.insert(r.end(), data.begin(), data.end());
  ASSERT_TRUE(img.Decode(r.data(), r.size(), KIT_FORMAT_TGA)) << img.GetLastError();
  ASSERT_TRUE(img.HasAlpha());
  EXPECT_EQ(img.GetPixel(0, 1).b, 10);  // first file row is the top (kit row 1)
  EXPECT_EQ(img.GetAlpha(1, 1), 40);
  EXPECT_EQ(img.GetPixel(0, 0).r, 30);
  EXPECT_EQ(img.GetPixel(1, 0).b, 50);
  EXPECT_EQ(img.GetAlpha(1, 0), 80);

  // 16-bit 5-5-5 widens each channel to 8 bits.
  Bytes s = TgaHeader(2, 1, 1, 16, 0);
  // Together the two bytes are 0x7fff, low byte first, so all three channels are at 31. Full
  // intensity must come out as 255, not as the 248 that a plain shift would give.
  s.push_back(0xff);
  s.push_back(0x7f);
  ASSERT_TRUE(img.Decode(s.data(), s.size(), KIT_FORMAT_TGA));
  EXPECT_EQ(img.GetPixel(0, 0).r, 255);
  EXPECT_EQ(img.GetPixel(0, 0).b, 255);
}

TEST(ImageKitTga, BadInputFails) {
  // The cases cover unsupported types, sizes of zero, and data that ends early or runs over. The
  // huge one would need about 12.9 billion bytes, more than a 32-bit size can hold.
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {
      {"short header", Bytes(10, 0)},
      {"colour-mapped", TgaHeader(1, 1, 1, 8, 0)},
      {"grey", TgaHeader(3, 1, 1, 8, 0)},
      {"no pixels", TgaHeader(2, 4, 4, 24, 0)},
      {"zero width", TgaHeader(2, 0, 4, 24, 0)},
      {"huge", TgaHeader(2, 65535, 65535, 24, 0)},
      {"run past the end", [] {
         Bytes b = TgaHeader(10, 2, 1, 24, 0);
         Bytes d = {0x82, 1, 2, 3};  // 3 pixels for 2
         b.insert(b.end(), d.begin(), d.end());
         return b;
       }()},
      {"run data ends", [] {
         Bytes b = TgaHeader(10, 2, 1, 24, 0);
         // 0x01 announces two raw pixels, which is six bytes, but only one byte follows.
         b.push_back(0x01);
         b.push_back(9);
         return b;
       }()},
  };
  for (auto& c : cases) {
    // A new object for each case, so IsValid can't be answering for a picture left by an earlier
    // one.
    CKitImage img;
    EXPECT_FALSE(img.Decode(c.data.data(), c.data.size(), KIT_FORMAT_TGA)) << c.what;
    EXPECT_FALSE(img.IsValid()) << c.what;
  }
}

TEST(ImageKitPcx, OnePlaneThroughPaletteAndThreePlanes) {
  Bytes one(128, 0);
  // Byte 2 switches run-length coding on, byte 3 gives 8 bits per sample and byte 65 the number of
  // planes.
  one[0] = 10, one[2] = 1, one[3] = 8, one[65] = 1;
  Put16(one, 8, 2);  // 3 wide, 1 high: rows of 4 bytes (padding byte dropped)
  // Unpacks to 7, 7, 7, 9. The picture is three wide, so the 9 is the padding byte and must not
  // appear as a pixel.
  Bytes rle = {0xc3, 7, 9};
  one.insert(one.end(), rle.begin(), rle.end());
  Bytes pal(768, 0);
  pal[7 * 3] = 200, pal[9 * 3 + 2] = 100;
  // The 0x0c marker comes right before the 768 palette bytes at the end of the file. Index 7 maps
  // to red 200, which is what the last pixel shows.
  one.push_back(0x0c);
  one.insert(one.end(), pal.begin(), pal.end());
  CKitImage img;
  ASSERT_TRUE(img.Decode(one.data(), one.size(), KIT_FORMAT_PCX)) << img.GetLastError();
  EXPECT_EQ(img.GetWidth(), 3);
  EXPECT_EQ(img.GetPixel(2, 0).r, 200);

  Bytes three(128, 0);
  three[0] = 10, three[2] = 1, three[3] = 8, three[65] = 3;
  // All values lie below 0xc0, so they stand for themselves and need no run codes.
  Bytes planes = {1, 2, 3, 4, 5, 6};  // width 2: red plane, green plane, blue plane
  three.insert(three.end(), planes.begin(), planes.end());
  // The field holds the last column, not the width, so 1 means two pixels. Patching the header
  // after the data was appended changes nothing in the layout.
  Put16(three, 8, 1);
  ASSERT_TRUE(img.Decode(three.data(), three.size(), KIT_FORMAT_PCX)) << img.GetLastError();
  // The second pixel takes the second byte of each plane: 2, 4 and 6.
  KITRGB c = img.GetPixel(1, 0);
  EXPECT_EQ(c.r, 2);
  EXPECT_EQ(c.g, 4);
  EXPECT_EQ(c.b, 6);
  // One byte less leaves the blue plane short, and an incomplete row is an error rather than being
  // filled in.
  EXPECT_FALSE(img.Decode(three.data(), three.size() - 1, KIT_FORMAT_PCX));
}

TEST(PcxRleUnpack, RunsLiteralsAndOverruns) {
  uint8_t out[6];
  // A byte from 0xc0 up carries the run length in its low six bits: three 7s, a literal 1 and two
  // 9s make exactly 6 bytes, and all 5 input bytes are used.
  const uint8_t ok[] = {0xc3, 7, 1, 0xc2, 9};
  size_t used = 0;
  ASSERT_TRUE(PcxRleUnpack(ok, sizeof ok, out, 6, &used));
  EXPECT_EQ(used, sizeof ok);
  EXPECT_EQ(Bytes(out, out + 6), (Bytes{7, 7, 7, 1, 9, 9}));
  const uint8_t past[] = {0xc7, 1};  // 7 bytes into 6
  EXPECT_FALSE(PcxRleUnpack(past, sizeof past, out, 6));
  // The two literals fit; the failure comes from the run code being the last byte.
  const uint8_t cut[] = {1, 2, 0xc4};  // a run without its value
  EXPECT_FALSE(PcxRleUnpack(cut, sizeof cut, out, 6));
  const uint8_t zero[] = {0xc0, 5, 1, 2, 3, 4, 5, 6};  // a zero-length run writes nothing
  ASSERT_TRUE(PcxRleUnpack(zero, sizeof zero, out, 6));
  // The 5 belongs to the empty run and is consumed with it, so the output starts at 1.
  EXPECT_EQ(out[0], 1);
}

namespace {

// A w x h kit image whose pixel (x, y) holds red x, green y and alpha 10 * x + y.
CKitImage Numbered(int w, int h) {
  CKitImage img;
  img.Create(w, h);
  img.AlphaCreate(0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // In the 3 x 2 source the largest alpha is 21, which reads as x = 2, y = 1, so both colour
      // and alpha name a pixel's origin.
      img.SetPixel(x, y, {uint8_t(x), uint8_t(y), 0});
      img.SetAlpha(x, y, uint8_t(10 * x + y));
    }
  return img;
}

}  // namespace

TEST(ImageKitOps, TurnsAndFlipsMoveColourAndAlphaTogether) {
  // Rows are bottom-up: (0, h-1) is the top-left corner on screen.
  struct Case {
    const char* op;
    bool (CKitImage::*fn)();
    int w, h;        // result size
    int x, y;        // result pixel
    int srcX, srcY;  // where it came from in the 3 x 2 source
  } cases[] = {
      {"flip", &CKitImage::Flip, 3, 2, 0, 0, 0, 1},
      {"mirror", &CKitImage::Mirror, 3, 2, 0, 0, 2, 0},
      {"rotate180", &CKitImage::Rotate180, 3, 2, 0, 0, 2, 1},
      // Counter-clockwise: the top-right corner goes to the top-left.
      {"rotateleft", &CKitImage::RotateLeft, 2, 3, 0, 2, 2, 1},
      {"rotateleft bottom-left", &CKitImage::RotateLeft, 2, 3, 0, 0, 0, 1},
      // Clockwise: the top-left corner goes to the top-right.
      {"rotateright", &CKitImage::RotateRight, 2, 3, 1, 2, 0, 1},
      {"rotateright bottom-left", &CKitImage::RotateRight, 2, 3, 0, 0, 2, 0},
  };
  for (auto& c : cases) {
    // The operations change the image in place, so each case starts from a new source.
    CKitImage img = Numbered(3, 2);
    ASSERT_TRUE((img.*c.fn)()) << c.op;
    ASSERT_EQ(img.GetWidth(), c.w) << c.op;
    ASSERT_EQ(img.GetHeight(), c.h) << c.op;
    EXPECT_EQ(img.GetPixel(c.x, c.y).r, c.srcX) << c.op;
    EXPECT_EQ(img.GetPixel(c.x, c.y).g, c.srcY) << c.op;
    // Checks that the alpha plane moved with the colours. For rotateleft, (0, 2) must come from
    // (2, 1), so its alpha is 21.
    EXPECT_EQ(img.GetAlpha(c.x, c.y), 10 * c.srcX + c.srcY) << c.op;
  }
}

TEST(ImageKitOps, RotateByAngle) {
  CKitImage a = Numbered(3, 2), b = Numbered(3, 2);
  // A positive angle turns clockwise, and at 90 degrees even bilinear sampling must give the exact
  // bytes of RotateRight.
  ASSERT_TRUE(a.Rotate(90000 / 1000.0, KIT_IM_BILINEAR, KIT_OM_TRANSPARENT, {0, 0, 0}, true, false));
  ASSERT_TRUE(b.RotateRight());
  ASSERT_EQ(a.GetWidth(), b.GetWidth());
  for (int y = 0; y < a.GetHeight(); ++y)
    EXPECT_EQ(std::memcmp(a.GetBits(y), b.GetBits(y), a.GetWidth() * 3), 0);

  // 45 degrees at the kept size: the corners become the fill colour and transparent.
  CKitImage c;
  c.Create(20, 20);
  // The source has no alpha plane, so the transparent mode has to create one: 0 in the uncovered
  // corners and 255 where the picture still lies.
  ASSERT_TRUE(c.Rotate(45, KIT_IM_NEAREST_NEIGHBOUR, KIT_OM_TRANSPARENT, {9, 8, 7}, true, true));
  EXPECT_EQ(c.GetWidth(), 20);
  ASSERT_TRUE(c.HasAlpha());
  EXPECT_EQ(c.GetAlpha(0, 0), 0);
  EXPECT_EQ(c.GetPixel(0, 0).r, 9);
  EXPECT_EQ(c.GetAlpha(10, 10), 255);
  EXPECT_EQ(c.GetPixel(10, 10).r, 0);

  // Growing to hold the turn.
  CKitImage d;
  d.Create(10, 10);
  ASSERT_TRUE(d.Rotate(45, KIT_IM_BILINEAR, KIT_OM_COLOR, {0, 0, 0}, true, false));
  // The diagonal of a 10 x 10 square is about 14.14, rounded up to 15 so that nothing is cut off.
  EXPECT_EQ(d.GetWidth(), 15);
  EXPECT_FALSE(d.HasAlpha());
}

TEST(ImageKitOps, ResampleLightGamma) {
  CKitImage img;
  img.Create(4, 2);
  // Row 0 becomes 100, 100, 200, 200 in red, while row 1 is left black as created.
  for (int x = 0; x < 4; ++x) img.SetPixel(x, 0, {uint8_t(x < 2 ? 100 : 200), 0, 0});
  CKitImage half = img;
  // Each result pixel averages a 2 x 2 block: (100 + 100 + 0 + 0) / 4 = 50, and 100 for the
  // brighter half.
  ASSERT_TRUE(half.Resample(2, 1, KIT_IM_BILINEAR, KIT_OM_TRANSPARENT, false));
  EXPECT_EQ(half.GetWidth(), 2);
  EXPECT_EQ(half.GetPixel(0, 0).r, 50);  // averages rows 0 and 1 (black)
  EXPECT_EQ(half.GetPixel(1, 0).r, 100);
  CKitImage twice = img;
  ASSERT_TRUE(twice.Resample(8, 4, KIT_IM_NEAREST_NEIGHBOUR, KIT_OM_TRANSPARENT, true));
  // Doubling by nearest neighbour repeats pixels without blending: column 7 comes from source
  // column 3, and column 3 from source column 1.
  EXPECT_EQ(twice.GetPixel(7, 0).r, 200);
  EXPECT_EQ(twice.GetPixel(3, 0).r, 100);
  EXPECT_FALSE(twice.Resample(0, 4, KIT_IM_BILINEAR, KIT_OM_TRANSPARENT, true));

  CKitImage g = img;
  ASSERT_TRUE(g.Gamma(1.0));
  for (int x = 0; x < 4; ++x) EXPECT_EQ(g.GetPixel(x, 0).r, img.GetPixel(x, 0).r);
  // The values 0.1 and 5.0 are still accepted, while 0.05 and 6.0 are refused. Only the return
  // values matter here, since g keeps changing from call to call.
  EXPECT_TRUE(g.Gamma(0.1));
  EXPECT_TRUE(g.Gamma(5.0));
  EXPECT_FALSE(g.Gamma(0.05));
  EXPECT_FALSE(g.Gamma(6.0));

  CKitImage l = img;
  ASSERT_TRUE(l.Light(20, 0));
  EXPECT_EQ(l.GetPixel(0, 0).r, 120);
  // The second row was black, which shows that the level is added to a channel and not multiplied.
  EXPECT_EQ(l.GetPixel(0, 1).r, 20);
  EXPECT_FALSE(l.Light(256, 0));
  EXPECT_FALSE(l.Light(0, -101));
}
