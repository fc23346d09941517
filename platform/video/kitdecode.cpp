// The kit's decoders: libpng, libjpeg, OpenJPEG, and our own TGA and PCX readers. Every decoder
// checks the size against the kit's limits before it allocates, and writes only through the rows
// of an image made at the decoded size.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>
#include <openjpeg.h>
#include <png.h>

#include "platform/video/imagekit.h"

namespace fenkit {

namespace {

// The sides are bounded before the product is formed, so w * h can't overflow. For wide images the
// pixel cap is the tighter limit: 16384 by 2048 is exactly 2^25 pixels and passes, 16384 by 2049
// fails.
bool SizeOk(uint64_t w, uint64_t h) {
  return w >= 1 && h >= 1 && w <= uint64_t(kKitMaxSide) && h <= uint64_t(kKitMaxSide) && w * h <= uint64_t(kKitMaxPixels);
}

// Low byte first, the order TGA and PCX use: bytes 0x40 0x01 give 320. The caller must have
// checked that both bytes lie inside the data.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// ---- PNG ----

struct PngCtx {
  const uint8_t* data;
  size_t size;
  // Next byte to hand out. It stays at or below size, which keeps size - pos from wrapping.
  size_t pos;
  char error[200];
  uint8_t* pixels;  // BGRA rows, top-down; freed by the caller on every path
  // One pointer per row into pixels. Both buffers hang off ctx instead of locals of PngDecode, so
  // Decode can still free them after a longjmp.
  png_bytep* rows;
};

void PngReadData(png_structp png, png_bytep out, size_t n) {
  auto* ctx = static_cast<PngCtx*>(png_get_io_ptr(png));
  // Asking for more than is left raises a PNG error, which doesn't return here but jumps to the
  // setjmp in PngDecode.
  if (n > ctx->size - ctx->pos) png_error(png, "data ends early");
  std::memcpy(out, ctx->data + ctx->pos, n);
  ctx->pos += n;
}

// Must not return to libpng. The message is copied into ctx before the jump because the read
// struct is destroyed on the other side of it.
void PngOnError(png_structp png, png_const_charp msg) {
  auto* ctx = static_cast<PngCtx*>(png_get_error_ptr(png));
  std::snprintf(ctx->error, sizeof ctx->error, "%s", msg ? msg : "PNG error");
  png_longjmp(png, 1);
}

void PngOnWarning(png_structp, png_const_charp) {}

// Returns null on success, else the error text (held in ctx). No object with a destructor lives
// between setjmp and a longjmp.
const char* PngDecode(PngCtx* ctx, CKitImage& img) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, ctx, PngOnError, PngOnWarning);
  if (!png) return "png_create_read_struct failed";
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return "png_create_info_struct failed";
  }
  // Errors raised from here on, by libpng or by the png_error calls below, land in this branch. It
  // releases the libpng structs; pixels and rows are left to Decode.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ctx->error;
  }
  png_set_read_fn(png, ctx, PngReadData);
  png_set_user_limits(png, kKitMaxSide, kKitMaxSide);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!SizeOk(w, h)) png_error(png, "image size out of range");
  int colorType = png_get_color_type(png, info);
  // Transparency comes as an alpha channel or as a tRNS chunk, which png_set_expand turns into
  // alpha. Without either, the image gets no alpha plane.
  bool alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
  // The transforms bring every colour type to four 8-bit values per pixel: blue, green, red,
  // alpha. Palettes and low-depth grey are expanded, grey is copied into three channels and a
  // missing alpha becomes 0xff. They must be set before png_read_update_info, which works out the
  // new row size from them.
  png_set_expand(png);
  png_set_strip_16(png);  // the high byte, as other decoders give it
  if (!(colorType & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are w * 4 bytes apart, so a longer row would run into the next one or
  // past the buffer.
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "unexpected row layout");
  ctx->pixels = new (std::nothrow) uint8_t[size_t(w) * 4 * h];
  ctx->rows = new (std::nothrow) png_bytep[h];
  if (!ctx->pixels || !ctx->rows) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < h; ++y) ctx->rows[y] = ctx->pixels + size_t(y) * w * 4;
  // An interlaced file fills the picture in several passes, so the whole image is buffered before
  // any row is converted.
  png_read_image(png, ctx->rows);
  png_read_end(png, nullptr);
  // libpng is released before the copy, so the plain returns below have nothing of it to clean up.
  png_destroy_read_struct(&png, &info, nullptr);

  if (!img.Create(int(w), int(h)) || (alpha && !img.AlphaCreate(255))) return "out of memory";
  for (png_uint_32 y = 0; y < h; ++y) {
    const uint8_t* src = ctx->rows[y];
    // PNG rows come top-down and kit rows are bottom-up: with h = 3, y = 0 goes to row 2.
    int row = int(h - 1 - y);
    uint8_t* dst = img.GetBits(row);
    // Alpha rows are exactly w bytes with no padding, unlike the colour rows, so the offset is
    // plain row * w.
    uint8_t* a = alpha ? img.GetAlphaBits() + size_t(row) * w : nullptr;
    for (png_uint_32 x = 0; x < w; ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      if (a) a[x] = src[3];
    }
  }
  return nullptr;
}

// ---- JPEG ----

struct JpegErr {
  // Must stay the first member: libjpeg hands back a pointer to pub, and the handlers cast it to
  // JpegErr.
  jpeg_error_mgr pub;
  jmp_buf jump;
  char text[JMSG_LENGTH_MAX];
  bool truncated;
};

// libjpeg requires that error_exit doesn't return. The text is formatted before the jump, while
// cinfo still holds the message parameters.
void JpegOnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegErr*>(cinfo->err);
  cinfo->err->format_message(cinfo, err->text);
  std::longjmp(err->jump, 1);
}

void JpegOnMessage(j_common_ptr cinfo, int level) {
  // Warnings are quiet, but data that ends early fails the decode instead of giving grey rows:
  // at the end of the file, or at a marker (an end-of-image) before the scan's data is complete,
  // where a tiny file would otherwise decode a huge picture of filler.
  const int nCode = cinfo->err->msg_code;
  // A negative level marks a warning. The handler just sets a flag and returns to libjpeg;
  // JpegDecode acts on it at its next test.
  if (level < 0 && (nCode == JWRN_JPEG_EOF || nCode == JWRN_HIT_MARKER))
    reinterpret_cast<JpegErr*>(cinfo->err)->truncated = true;
}

const char* JpegDecode(const uint8_t* data, size_t size, CKitImage& img, JpegErr* err) {
  jpeg_decompress_struct cinfo;
  std::memset(&cinfo, 0, sizeof cinfo);  // a destroy before the create finds no memory to free
  cinfo.err = jpeg_std_error(&err->pub);
  err->pub.error_exit = JpegOnError;
  err->pub.emit_message = JpegOnMessage;
  err->truncated = false;
  // Set before jpeg_create_decompress, because that call can itself raise an error. The text lives
  // in err, which the caller owns, so it outlasts this function.
  if (setjmp(err->jump)) {
    jpeg_destroy_decompress(&cinfo);
    return err->text;
  }
  jpeg_create_decompress(&cinfo);
  // The source reads straight from data without a copy, so the buffer must stay in place until the
  // decompressor is destroyed.
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&cinfo, TRUE);
  // The size is known once the header is read and is checked before jpeg_start_decompress sets up
  // its working buffers.
  if (!SizeOk(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return "image size out of range";
  }
  if (cinfo.num_components != 3 || (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB)) {
    jpeg_destroy_decompress(&cinfo);
    return cinfo.num_components == 1 ? "grey-scale JPEG is not a 24-bit image" : "unsupported JPEG colour space";
  }
  // This libjpeg-turbo colour space has the kit's own byte order, so scanlines can be decoded
  // directly into image rows without a swap.
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_components != 3 || !img.Create(int(cinfo.output_width), int(cinfo.output_height))) {
    jpeg_destroy_decompress(&cinfo);
    return "out of memory";
  }
  // A multi-scan file is read in full by jpeg_start_decompress, so the flag may be set before the
  // first row and the loop then never runs.
  while (cinfo.output_scanline < cinfo.output_height && !err->truncated) {
    JSAMPROW row = img.GetBits(int(cinfo.output_height - 1 - cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  // Destroyed without jpeg_finish_decompress, which raises an error when scanlines are still
  // unread.
  if (err->truncated) {
    jpeg_destroy_decompress(&cinfo);
    return "JPEG data ends early";
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return nullptr;
}

// ---- JPEG 2000 ----

struct OpjMem {
  const uint8_t* data;
  size_t size;
  size_t pos;
  char error[200];
};

OPJ_SIZE_T OpjRead(void* buf, OPJ_SIZE_T n, void* user) {
  auto* m = static_cast<OpjMem*>(user);
  // At the end of the data the answer is -1, OpenJPEG's end-of-stream value, not 0. A request that
  // is partly covered gets the bytes that are left.
  if (m->pos >= m->size) return OPJ_SIZE_T(-1);
  n = std::min<OPJ_SIZE_T>(n, m->size - m->pos);
  std::memcpy(buf, m->data + m->pos, n);
  m->pos += n;
  return n;
}

OPJ_OFF_T OpjSkip(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<OpjMem*>(user);
  if (n < 0) {
    // A step back may not pass the start: at pos 10, a skip of -12 fails and leaves pos alone,
    // while -4 moves to 6.
    if (uint64_t(-n) > m->pos) return -1;
    m->pos -= size_t(-n);
    return n;
  }
  OPJ_OFF_T left = OPJ_OFF_T(m->size - m->pos);
  // A forward skip stops at the end of the data and reports the distance really moved.
  if (n > left) n = left;
  m->pos += size_t(n);
  return n;
}

OPJ_BOOL OpjSeek(OPJ_OFF_T n, void* user) {
  auto* m = static_cast<OpjMem*>(user);
  // Seeking to exactly size is allowed; the next read then reports the end of the stream.
  if (n < 0 || uint64_t(n) > m->size) return OPJ_FALSE;
  m->pos = size_t(n);
  return OPJ_TRUE;
}

void OpjOnError(const char* msg, void* user) {
  auto* m = static_cast<OpjMem*>(user);
  // The first message is kept and later ones are ignored, since the first is nearest to the cause.
  // This relies on error starting out empty, as Decode sets it.
  if (!m->error[0]) std::snprintf(m->error, sizeof m->error, "%s", msg);
  // OpenJPEG messages end in a newline; the log adds its own.
  size_t n = std::strlen(m->error);
  if (n && m->error[n - 1] == '\n') m->error[n - 1] = 0;
}

void OpjQuiet(const char*, void*) {}

// opj_codec_t and opj_stream_t are both void*, so each needs its own deleter type.
struct OpjCodecDeleter {
  void operator()(opj_codec_t* p) const { opj_destroy_codec(p); }
};
struct OpjStreamDeleter {
  void operator()(opj_stream_t* p) const { opj_stream_destroy(p); }
};
struct OpjImageDeleter {
  void operator()(opj_image_t* p) const { opj_image_destroy(p); }
};

// The decoder sets up every tile while it reads the header, before the size can be checked: a
// few hundred bytes can ask for a gigabyte of tiny tiles. More tiles than this are refused.
constexpr uint64_t kJp2MaxTiles = 4096;

// High byte first, as JPEG 2000 stores its numbers. The casts come before the shifts because a
// byte promoted to int could be shifted into the sign bit.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The codestream's image and tile sizes (its SIZ segment), checked before the decoder sees them.
// Null when they are acceptable or cannot be found (the decoder then judges the data).
const char* Jp2CheckSizes(const uint8_t* data, size_t size, bool bFile) {
  size_t pos = 0;
  if (bFile) {
    // The top-level boxes up to the codestream box.
    for (;;) {
      if (size - pos < 8) return nullptr;
      // A box starts with a 32-bit length that counts its own header, then a four-byte type.
      // Length 1 means a 64-bit length follows the type, making the header 16 bytes; length 0
      // means the box runs to the end of the data.
      uint64_t len = Be32(data + pos);
      size_t head = 8;
      if (len == 1) {
        if (size - pos < 16) return nullptr;
        len = uint64_t(Be32(data + pos + 8)) << 32 | Be32(data + pos + 12);
        head = 16;
      } else if (len == 0) {
        len = size - pos;
      }
      // A length below the header size would stall the loop or step into the header, and one
      // beyond the data would push pos past size. With both refused, each pass moves forward and
      // size - pos can't wrap.
      if (len < head || len > size - pos) return nullptr;
      if (std::memcmp(data + pos + 4, "jp2c", 4) == 0) {
        pos += head;
        break;
      }
      pos += size_t(len);
    }
  }
  // SOC, SIZ marker, Lsiz, Rsiz, then eight 32-bit sizes.
  if (size - pos < 40 || data[pos] != 0xff || data[pos + 1] != 0x4f || data[pos + 2] != 0xff || data[pos + 3] != 0x51)
    return nullptr;
  // Two markers, Lsiz and Rsiz take two bytes each, which puts the sizes at offset 8; with their
  // 32 bytes that is the 40 tested above.
  const uint8_t* p = data + pos + 8;
  const uint64_t x1 = Be32(p), y1 = Be32(p + 4), x0 = Be32(p + 8), y0 = Be32(p + 12);
  const uint64_t tw = Be32(p + 16), th = Be32(p + 20), tx0 = Be32(p + 24), ty0 = Be32(p + 28);
  // Inconsistent extents are left for the decoder to reject. The test also keeps the subtractions
  // below from wrapping and the divisions from dividing by zero.
  if (x1 <= x0 || y1 <= y0 || tw == 0 || th == 0 || tx0 > x0 || ty0 > y0) return nullptr;
  if (!SizeOk(x1 - x0, y1 - y0)) return "image size out of range";
  // Rounded up, counted from the tile origin: x1 = 1000, tx0 = 0 and tw = 256 give (1000 + 255) /
  // 256 = 4 columns.
  const uint64_t cols = (x1 - tx0 + tw - 1) / tw, rows = (y1 - ty0 + th - 1) / th;
  if (cols > kJp2MaxTiles || rows > kJp2MaxTiles || cols * rows > kJp2MaxTiles) return "too many JPEG 2000 tiles";
  return nullptr;
}

// Brings a sample of c.prec bits to 8. Signed samples are first moved up by half the range, so
// 8-bit -128 becomes 0. Deeper samples lose their low bits (12-bit 4095 becomes 255); shallower
// ones are stretched (4-bit 5 becomes 5 * 255 / 15 = 85). The shifts need a prec of 1 to 31, which
// Jp2Decode checks first.
uint8_t OpjTo8(OPJ_INT32 v, const opj_image_comp_t& c) {
  int64_t x = v;
  if (c.sgnd) x += int64_t(1) << (c.prec - 1);
  if (c.prec > 8) x >>= (c.prec - 8);
  else if (c.prec < 8) x = x * 255 / ((int64_t(1) << c.prec) - 1);
  return uint8_t(std::clamp<int64_t>(x, 0, 255));
}

const char* Jp2Decode(const uint8_t* data, size_t size, CKitImage& img, OpjMem* mem) {
  static const uint8_t kJp2Sig[8] = {0, 0, 0, 0x0c, 'j', 'P', ' ', ' '};
  static const uint8_t kJ2kSig[4] = {0xff, 0x4f, 0xff, 0x51};
  OPJ_CODEC_FORMAT fmt;
  if (size >= 12 && std::memcmp(data, kJp2Sig, 8) == 0) fmt = OPJ_CODEC_JP2;
  else if (size >= 4 && std::memcmp(data, kJ2kSig, 4) == 0) fmt = OPJ_CODEC_J2K;
  else return "not JPEG 2000 data";
  // Must run before opj_read_header, which sets up the tiles the check is there to limit.
  if (const char* pszSizes = Jp2CheckSizes(data, size, fmt == OPJ_CODEC_JP2)) return pszSizes;

  std::unique_ptr<opj_codec_t, OpjCodecDeleter> codec(opj_create_decompress(fmt));
  if (!codec) return "opj_create_decompress failed";
  opj_set_error_handler(codec.get(), OpjOnError, mem);
  opj_set_warning_handler(codec.get(), OpjQuiet, nullptr);
  opj_set_info_handler(codec.get(), OpjQuiet, nullptr);
  opj_dparameters_t params;
  opj_set_default_decoder_parameters(&params);
  if (!opj_setup_decoder(codec.get(), &params)) return "opj_setup_decoder failed";
  std::unique_ptr<opj_stream_t, OpjStreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
  if (!stream) return "opj_stream_create failed";
  // No free function is passed: mem belongs to Decode and outlives the stream.
  opj_stream_set_user_data(stream.get(), mem, nullptr);
  opj_stream_set_user_data_length(stream.get(), size);
  opj_stream_set_read_function(stream.get(), OpjRead);
  opj_stream_set_skip_function(stream.get(), OpjSkip);
  opj_stream_set_seek_function(stream.get(), OpjSeek);

  // Kept as a raw pointer until the call is over, because OpenJPEG fills it in through its
  // address; a failed read may still have left an image to destroy.
  opj_image_t* raw = nullptr;
  if (!opj_read_header(stream.get(), codec.get(), &raw)) {
    if (raw) opj_image_destroy(raw);
    return mem->error[0] ? mem->error : "bad JPEG 2000 header";
  }
  std::unique_ptr<opj_image_t, OpjImageDeleter> image(raw);
  // Checked again on the decoder's own numbers, since Jp2CheckSizes lets data through when it
  // can't find the sizes.
  if (image->x1 <= image->x0 || image->y1 <= image->y0 || !SizeOk(image->x1 - image->x0, image->y1 - image->y0))
    return "image size out of range";
  if (image->numcomps < 3) return "JPEG 2000 image is not a 24-bit image";
  if (!opj_decode(codec.get(), stream.get(), image.get()) || !opj_end_decompress(codec.get(), stream.get()))
    return mem->error[0] ? mem->error : "JPEG 2000 decoding failed";
  if (image->color_space == OPJ_CLRSPC_SYCC || image->color_space == OPJ_CLRSPC_EYCC ||
      image->color_space == OPJ_CLRSPC_CMYK)
    return "unsupported JPEG 2000 colour space";
  const opj_image_comp_t* c = image->comps;
  // Component sizes can be smaller than the image area when the samples are spaced out, so the
  // picture is made at the component size and SizeOk is asked once more below.
  OPJ_UINT32 w = c[0].w, h = c[0].h;
  bool alpha = image->numcomps >= 4;
  // One index serves all the planes in the copy loop, so a component with its own size, as in
  // subsampled colour, can't be read here. A fourth component is taken as alpha.
  for (OPJ_UINT32 k = 0; k < (alpha ? 4u : 3u); ++k)
    if (!c[k].data || c[k].w != w || c[k].h != h || c[k].prec < 1 || c[k].prec > 31)
      return "unsupported JPEG 2000 component layout";
  if (!SizeOk(w, h)) return "image size out of range";
  if (!img.Create(int(w), int(h)) || (alpha && !img.AlphaCreate(255))) return "out of memory";
  for (OPJ_UINT32 y = 0; y < h; ++y) {
    int row = int(h - 1 - y);
    uint8_t* dst = img.GetBits(row);
    uint8_t* a = alpha ? img.GetAlphaBits() + size_t(row) * w : nullptr;
    size_t base = size_t(y) * w;
    for (OPJ_UINT32 x = 0; x < w; ++x, dst += 3) {
      // Components 0, 1 and 2 are taken as red, green and blue, and are stored in reverse for the
      // kit's byte order.
      dst[0] = OpjTo8(c[2].data[base + x], c[2]);
      dst[1] = OpjTo8(c[1].data[base + x], c[1]);
      dst[2] = OpjTo8(c[0].data[base + x], c[0]);
      if (a) a[x] = OpjTo8(c[3].data[base + x], c[3]);
    }
  }
  return nullptr;
}

// ---- TGA ----

const char* TgaDecode(const uint8_t* data, size_t size, CKitImage& img) {
  if (size < 18) return "TGA header truncated";
  int idLen = data[0], mapType = data[1], type = data[2];
  int mapLen = Le16(data + 5), mapBits = data[7];
  int w = Le16(data + 12), h = Le16(data + 14), bpp = data[16], desc = data[17];
  if (type != 2 && type != 10) return "TGA image is not a true-colour image";
  if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32) return "TGA pixel depth not supported";
  if (mapType > 1) return "bad TGA colour map type";
  if (!SizeOk(w, h)) return "image size out of range";
  // Pixels follow the header, the id field and the colour map. The map is skipped even though
  // true-colour pixels don't use it: 256 entries of 24 bits move pos on by 768.
  size_t pos = 18 + size_t(idLen);
  if (mapType == 1) pos += size_t(mapLen) * ((mapBits + 7) / 8);
  if (pos > size) return "TGA data truncated";
  size_t pixBytes = (bpp + 7) / 8, count = size_t(w) * h;
  // The least data the pixels can come in (raw, or packets of 128 repeats) before allocating.
  size_t least = type == 2 ? count * pixBytes : (count + 127) / 128 * (1 + pixBytes);
  // For run-length data, 300 pixels of 3 bytes need at least 3 packets of 4 bytes, so 12 bytes.
  // The test above keeps size - pos from wrapping.
  if (size - pos < least) return "TGA data truncated";
  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[count * pixBytes]);
  if (!raw) return "out of memory";
  if (type == 2) {
    if (size - pos < count * pixBytes) return "TGA data truncated";
    std::memcpy(raw.get(), data + pos, count * pixBytes);
  } else {
    size_t done = 0;
    while (done < count) {
      if (pos >= size) return "TGA data truncated";
      uint8_t hdr = data[pos++];
      // The low seven bits hold the count less one, the top bit the packet kind: 0x83 repeats one
      // pixel 4 times, 0x03 is followed by 4 separate pixels. Packets may cross row ends because
      // done counts over the whole image.
      size_t n = (hdr & 127) + 1;
      if (n > count - done) return "TGA run past the end of the image";
      if (hdr & 0x80) {
        if (size - pos < pixBytes) return "TGA data truncated";
        for (size_t i = 0; i < n; ++i) std::memcpy(raw.get() + (done + i) * pixBytes, data + pos, pixBytes);
        pos += pixBytes;
      } else {
        if (size - pos < n * pixBytes) return "TGA data truncated";
        std::memcpy(raw.get() + done * pixBytes, data + pos, n * pixBytes);
        pos += n * pixBytes;
      }
      done += n;
    }
  }
  // The low four bits of the descriptor give the number of alpha bits. A 32-bit file that declares
  // none has its fourth byte ignored and stays without alpha.
  bool alpha = bpp == 32 && (desc & 15) != 0;
  bool topDown = desc & 0x20, rightToLeft = desc & 0x10;
  if (!img.Create(w, h) || (alpha && !img.AlphaCreate(255))) return "out of memory";
  for (int y = 0; y < h; ++y) {
    // TGA rows run bottom-up unless the descriptor says otherwise, which already matches the kit,
    // so just the top-down case is flipped.
    int row = topDown ? h - 1 - y : y;
    uint8_t* dst = img.GetBits(row);
    uint8_t* a = alpha ? img.GetAlphaBits() + size_t(row) * w : nullptr;
    for (int x = 0; x < w; ++x) {
      int tx = rightToLeft ? w - 1 - x : x;
      const uint8_t* p = raw.get() + (size_t(y) * w + x) * pixBytes;
      uint8_t* d = dst + size_t(tx) * 3;
      if (pixBytes == 2) {
        int v = Le16(p);
        int b = v & 31, g = (v >> 5) & 31, r = (v >> 10) & 31;
        // Five bits are widened by repeating the top three below them, so the range is filled: 31
        // becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. The top bit of the 16 is not used.
        d[0] = uint8_t(b << 3 | b >> 2);
        d[1] = uint8_t(g << 3 | g >> 2);
        d[2] = uint8_t(r << 3 | r >> 2);
      } else {
        d[0] = p[0];
        d[1] = p[1];
        d[2] = p[2];
        if (a) a[tx] = p[3];
      }
    }
  }
  return nullptr;
}

// ---- PCX ----

const char* PcxDecode(const uint8_t* data, size_t size, CKitImage& img) {
  if (size < 128) return "PCX header truncated";
  if (data[0] != 10 || data[2] != 1 || data[3] != 8) return "not an 8-bit run-length PCX file";
  int xmin = Le16(data + 4), ymin = Le16(data + 6), xmax = Le16(data + 8), ymax = Le16(data + 10);
  int planes = data[65];
  if (planes != 1 && planes != 3) return "PCX plane count not supported";
  if (xmax < xmin || ymax < ymin) return "bad PCX extents";
  // The extents are inclusive: 0 to 319 is 320 pixels.
  int w = xmax - xmin + 1, h = ymax - ymin + 1;
  if (!SizeOk(w, h)) return "image size out of range";
  if (planes == 1 && size < 128 + 768) return "PCX palette missing";
  // Each plane's line is padded to an even length, so w = 5 takes 6 bytes and a three-plane row
  // 18.
  size_t line = size_t(w + (w & 1));
  size_t rowBytes = line * planes;
  // Two bytes give at most 63 pixels: data too short for the image fails before the allocation.
  if ((size - 128) / 2 * 63 + 1 < rowBytes * h) return "PCX data truncated";
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[rowBytes * h]);
  if (!buf) return "out of memory";
  // All rows are unpacked as one stream, so a run may carry on from one line or plane into the
  // next.
  if (!PcxRleUnpack(data + 128, size - 128, buf.get(), rowBytes * h)) return "PCX data truncated or overrun";
  // The palette is the last 768 bytes of the file, 256 entries of red, green and blue. It is read
  // for single-plane images, whose size was checked above.
  const uint8_t* pal = data + size - 768;
  if (!img.Create(w, h)) return "out of memory";
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = buf.get() + rowBytes * y;
    uint8_t* dst = img.GetBits(h - 1 - y);
    for (int x = 0; x < w; ++x, dst += 3) {
      if (planes == 1) {
        const uint8_t* c = pal + src[x] * 3;
        dst[0] = c[2];
        dst[1] = c[1];
        dst[2] = c[0];
      } else {
        // A row holds its planes one after another, red, green, blue. With w = 5 they start at
        // offsets 0, 6 and 12, and the padding byte of each is skipped.
        dst[0] = src[2 * line + x];
        dst[1] = src[line + x];
        dst[2] = src[x];
      }
    }
  }
  return nullptr;
}

}  // namespace

bool CKitImage::Decode(const void* pData, size_t nSize, int nFormat) {
  // The old picture goes first, so a failed decode can't leave it behind.
  Destroy();
  if (!pData || nSize == 0) return Fail("no data");
  auto* data = static_cast<const uint8_t*>(pData);
  const char* why = nullptr;
  switch (nFormat) {
    case KIT_FORMAT_PNG: {
      auto ctx = std::make_unique<PngCtx>(PngCtx{data, nSize, 0, {}, nullptr, nullptr});
      why = PngDecode(ctx.get(), *this);
      // Freed here on success and failure alike; both pointers are null if the decoder stopped
      // before allocating, which delete[] accepts.
      delete[] ctx->pixels;
      delete[] ctx->rows;
      if (why) {
        std::string text = why;  // the text lives in ctx
        return Fail(text.c_str());
      }
      break;
    }
    case KIT_FORMAT_JPG: {
      auto err = std::make_unique<JpegErr>();
      why = JpegDecode(data, nSize, *this, err.get());
      if (why) {
        std::string text = why;
        return Fail(text.c_str());
      }
      break;
    }
    case KIT_FORMAT_JP2: {
      OpjMem mem{data, nSize, 0, {}};
      why = Jp2Decode(data, nSize, *this, &mem);
      if (why) {
        std::string text = why;
        return Fail(text.c_str());
      }
      break;
    }
    case KIT_FORMAT_TGA:
      why = TgaDecode(data, nSize, *this);
      break;
    case KIT_FORMAT_PCX:
      why = PcxDecode(data, nSize, *this);
      break;
    default:
      why = "unknown image format";
  }
  // The TGA and PCX readers return string literals, so their text needs no copy, unlike the cases
  // above that return text from a context object.
  if (why) return Fail(why);
  m_sError.clear();
  return true;
}

}  // namespace fenkit
