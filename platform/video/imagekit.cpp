// Kit image storage and the whole-image operations.
#include "platform/video/imagekit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace fenkit {

namespace {

// Pixel rows take three bytes per pixel, rounded up to a multiple of four: a width of 5 needs 15
// bytes and gets 16. The alpha plane has no such padding and is indexed by width alone, so the two
// offsets must not be mixed.
size_t StrideOf(int nWidth) { return (static_cast<size_t>(nWidth) * 3 + 3) & ~size_t(3); }

// Maps a coordinate outside 0..n-1 by the overflow method; false when the spot has no source.
bool MapOverflow(int& v, int n, int nOverflow) {
  // A coordinate in range passes whatever the method. The modulo cases below need n to be at least
  // 1, which a valid image guarantees.
  if (v >= 0 && v < n) return true;
  switch (nOverflow) {
    case KIT_OM_WRAP:
      v %= n;
      // The remainder keeps the sign of the dividend, so with n = 4 a v of -1 stays -1 and needs
      // the 4 added to reach 3.
      if (v < 0) v += n;
      return true;
    case KIT_OM_REPEAT:
      v = std::clamp(v, 0, n - 1);
      return true;
    case KIT_OM_MIRROR: {
      // One period is the row followed by its reflection, with the edge pixel doubled. For n = 4,
      // v = 4 gives 3, and v = -1 becomes 7 and then 0.
      int period = 2 * n;
      v %= period;
      if (v < 0) v += period;
      if (v >= n) v = period - 1 - v;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool CKitImage::Fail(const char* pszWhy) {
  Destroy();
  m_sError = pszWhy;
  return false;
}

bool CKitImage::Create(int nWidth, int nHeight) {
  // The old pixels go before the size is checked, so a refused Create leaves an empty image and
  // not the former one.
  Destroy();
  if (nWidth < 1 || nHeight < 1 || nWidth > kKitMaxSide || nHeight > kKitMaxSide ||
      int64_t(nWidth) * nHeight > kKitMaxPixels)
    return Fail("image size out of range");
  size_t stride = StrideOf(nWidth);
  // The trailing parentheses zero the buffer, so a new image is black and its row padding is
  // defined. The nothrow form returns null on failure, which the next line turns into an error.
  m_pBits.reset(new (std::nothrow) uint8_t[stride * nHeight]());
  if (!m_pBits) return Fail("out of memory");
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  m_nStride = stride;
  m_sError.clear();
  return true;
}

// The error text is left alone here, so a message set earlier outlives the pixels.
void CKitImage::Destroy() {
  m_pBits.reset();
  m_pAlpha.reset();
  m_nWidth = m_nHeight = 0;
  m_nStride = 0;
}

bool CKitImage::Copy(const CKitImage& other) {
  if (!other.IsValid()) {
    Destroy();
    return false;
  }
  if (!Create(other.m_nWidth, other.m_nHeight)) return false;
  std::memcpy(m_pBits.get(), other.m_pBits.get(), m_nStride * m_nHeight);
  if (other.m_pAlpha) {
    if (!AlphaCreate(0)) return false;
    std::memcpy(m_pAlpha.get(), other.m_pAlpha.get(), size_t(m_nWidth) * m_nHeight);
  }
  return true;
}

uint8_t* CKitImage::GetBits(int nRow) {
  if (!m_pBits || nRow < 0 || nRow >= m_nHeight) return nullptr;
  return m_pBits.get() + m_nStride * nRow;
}

const uint8_t* CKitImage::GetBits(int nRow) const {
  if (!m_pBits || nRow < 0 || nRow >= m_nHeight) return nullptr;
  return m_pBits.get() + m_nStride * nRow;
}

// An existing plane is replaced, and if the allocation fails the image ends up with no alpha at
// all.
bool CKitImage::AlphaCreate(uint8_t nValue) {
  if (!IsValid()) return false;
  size_t n = size_t(m_nWidth) * m_nHeight;
  m_pAlpha.reset(new (std::nothrow) uint8_t[n]);
  if (!m_pAlpha) return false;
  std::memset(m_pAlpha.get(), nValue, n);
  return true;
}

// Outside the image the answer is black, which a caller can't tell from a black pixel. Bytes are
// stored blue, green, red, hence the reversed indices.
KITRGB CKitImage::GetPixel(int x, int y) const {
  if (!IsValid() || !IsInside(x, y)) return {0, 0, 0};
  const uint8_t* p = m_pBits.get() + m_nStride * y + size_t(x) * 3;
  return {p[2], p[1], p[0]};
}

void CKitImage::SetPixel(int x, int y, KITRGB c) {
  if (!IsValid() || !IsInside(x, y)) return;
  uint8_t* p = m_pBits.get() + m_nStride * y + size_t(x) * 3;
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

// Without a plane the result is 0, not opaque, so code that wants opaque must test HasAlpha first,
// as Fetch does.
uint8_t CKitImage::GetAlpha(int x, int y) const {
  if (!m_pAlpha || !IsInside(x, y)) return 0;
  return m_pAlpha[size_t(y) * m_nWidth + x];
}

void CKitImage::SetAlpha(int x, int y, uint8_t a) {
  if (!m_pAlpha || !IsInside(x, y)) return;
  m_pAlpha[size_t(y) * m_nWidth + x] = a;
}

bool CKitImage::Flip() {
  if (!IsValid()) return false;
  // Rows are swapped in pairs from the outside in. With a height of 5, rows 0 and 4 and rows 1 and
  // 3 trade places while row 2 stays.
  for (int y = 0; y < m_nHeight / 2; ++y) {
    std::swap_ranges(GetBits(y), GetBits(y) + m_nStride, GetBits(m_nHeight - 1 - y));
    if (m_pAlpha) {
      uint8_t* a = m_pAlpha.get() + size_t(y) * m_nWidth;
      std::swap_ranges(a, a + m_nWidth, m_pAlpha.get() + size_t(m_nHeight - 1 - y) * m_nWidth);
    }
  }
  return true;
}

bool CKitImage::Mirror() {
  if (!IsValid()) return false;
  for (int y = 0; y < m_nHeight; ++y) {
    uint8_t* row = GetBits(y);
    // Whole three-byte pixels are swapped, because reversing the row byte by byte would also
    // exchange blue and red.
    for (int l = 0, r = m_nWidth - 1; l < r; ++l, --r) std::swap_ranges(row + l * 3, row + l * 3 + 3, row + r * 3);
    if (m_pAlpha) {
      uint8_t* a = m_pAlpha.get() + size_t(y) * m_nWidth;
      std::reverse(a, a + m_nWidth);
    }
  }
  return true;
}

// Builds a turned copy: the pixel at (x, y) of the result comes from source pixel map(x, y).
template <typename Map>
static bool Remap(CKitImage& img, int nWidth, int nHeight, Map map) {
  // The result is built apart because the source is still being read, and a failed allocation
  // leaves the source image as it was.
  CKitImage out;
  if (!out.Create(nWidth, nHeight)) return false;
  if (img.HasAlpha() && !out.AlphaCreate(0)) return false;
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      auto [sx, sy] = map(x, y);
      out.SetPixel(x, y, img.GetPixel(sx, sy));
      if (img.HasAlpha()) out.SetAlpha(x, y, img.GetAlpha(sx, sy));
    }
  img = std::move(out);
  return true;
}

// Stored rows run upward: a counter-clockwise turn moves the top row to the left column.
bool CKitImage::RotateLeft() {
  if (!IsValid()) return false;
  int w = m_nWidth, h = m_nHeight;
  // For a 3x2 image the target is 2x3, and its pixel (0, 0), at the bottom left, comes from source
  // (0, 1), the top left.
  return Remap(*this, h, w, [h](int x, int y) { return std::pair{y, h - 1 - x}; });
}

bool CKitImage::RotateRight() {
  if (!IsValid()) return false;
  int w = m_nWidth, h = m_nHeight;
  return Remap(*this, h, w, [w](int x, int y) { return std::pair{w - 1 - y, x}; });
}

bool CKitImage::Rotate180() {
  if (!IsValid()) return false;
  int w = m_nWidth, h = m_nHeight;
  return Remap(*this, w, h, [w, h](int x, int y) { return std::pair{w - 1 - x, h - 1 - y}; });
}

namespace {

// Channels stay in doubles so that sums and weights are rounded just once, in ToByte. When valid
// is false the colour means nothing and the caller must supply its own.
struct Sample {
  double c[4];  // blue, green, red, alpha
  bool valid;
};

Sample Fetch(const CKitImage& img, int x, int y, int nOverflow) {
  if (!MapOverflow(x, img.GetWidth(), nOverflow) || !MapOverflow(y, img.GetHeight(), nOverflow))
    return {{0, 0, 0, 0}, false};
  KITRGB p = img.GetPixel(x, y);
  return {{double(p.b), double(p.g), double(p.r), img.HasAlpha() ? double(img.GetAlpha(x, y)) : 255.0}, true};
}

// Samples the source at real coordinates (pixel centres at integer + 0.5).
Sample SampleAt(const CKitImage& img, double fx, double fy, int nMethod, int nOverflow) {
  // Floor matters for negative values: -0.3 must become -1, outside the image, where a plain cast
  // would give pixel 0.
  if (nMethod == KIT_IM_NEAREST_NEIGHBOUR) return Fetch(img, int(std::floor(fx)), int(std::floor(fy)), nOverflow);
  // Shifting by half a pixel measures from pixel centres. An fx of 2.75 gives x0 = 2 and tx =
  // 0.25, so pixel 2 weighs 75% and pixel 3 weighs 25%.
  double gx = fx - 0.5, gy = fy - 0.5;
  int x0 = int(std::floor(gx)), y0 = int(std::floor(gy));
  double tx = gx - x0, ty = gy - y0;
  // Edges repeat for the interpolation itself; the overflow method only decides spots wholly outside.
  if (fx < 0 || fy < 0 || fx >= img.GetWidth() || fy >= img.GetHeight()) {
    if (nOverflow != KIT_OM_WRAP && nOverflow != KIT_OM_REPEAT && nOverflow != KIT_OM_MIRROR)
      return {{0, 0, 0, 0}, false};
  }
  // A spot inside the image can still have a neighbour outside: fx = 0.2 gives x0 = -1. Falling
  // back to repeat makes all four fetches succeed, so their valid flags need no check.
  int ov = (nOverflow == KIT_OM_WRAP || nOverflow == KIT_OM_MIRROR) ? nOverflow : KIT_OM_REPEAT;
  Sample s00 = Fetch(img, x0, y0, ov), s10 = Fetch(img, x0 + 1, y0, ov);
  Sample s01 = Fetch(img, x0, y0 + 1, ov), s11 = Fetch(img, x0 + 1, y0 + 1, ov);
  Sample r{{0, 0, 0, 0}, true};
  for (int k = 0; k < 4; ++k)
    r.c[k] = (s00.c[k] * (1 - tx) + s10.c[k] * tx) * (1 - ty) + (s01.c[k] * (1 - tx) + s11.c[k] * tx) * ty;
  return r;
}

uint8_t ToByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

bool CKitImage::Resample(int nWidth, int nHeight, int nMethod, int nOverflow, bool bNoAveraging) {
  if (!IsValid()) return false;
  CKitImage out;
  if (!out.Create(nWidth, nHeight)) return false;
  bool alpha = HasAlpha();
  if (alpha && !out.AlphaCreate(0)) return false;
  double sx = double(m_nWidth) / nWidth, sy = double(m_nHeight) / nHeight;
  // Shrinking on either axis selects the box average for both, and nMethod then has no effect.
  bool average = !bNoAveraging && (sx > 1.0 || sy > 1.0);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      double c[4] = {0, 0, 0, 0};
      if (average) {
        // Box average over the source pixels the target pixel covers.
        int x0 = int(x * sx), x1 = std::max(x0 + 1, int(std::ceil((x + 1) * sx)));
        // Partly covered source pixels count in full. Going from 5 to 2 pixels, the first target
        // takes sources 0 to 2 and the second 2 to 4, so pixel 2 enters both.
        int y0 = int(y * sy), y1 = std::max(y0 + 1, int(std::ceil((y + 1) * sy)));
        // Rounding in the product may push the end one past the image, and the repeat method would
        // then count the edge pixel twice.
        x1 = std::min(x1, m_nWidth);
        y1 = std::min(y1, m_nHeight);
        int n = 0;
        for (int v = y0; v < y1; ++v)
          for (int u = x0; u < x1; ++u, ++n) {
            Sample s = Fetch(*this, u, v, KIT_OM_REPEAT);
            for (int k = 0; k < 4; ++k) c[k] += s.c[k];
          }
        for (double& v : c) v /= std::max(n, 1);
      } else {
        Sample s = SampleAt(*this, (x + 0.5) * sx, (y + 0.5) * sy, nMethod, KIT_OM_REPEAT);
        std::copy(s.c, s.c + 4, c);
      }
      out.SetPixel(x, y, {ToByte(c[2]), ToByte(c[1]), ToByte(c[0])});
      if (alpha) out.SetAlpha(x, y, ToByte(c[3]));
    }
  (void)nOverflow;  // every target pixel lies inside the source, so nothing overflows
  *this = std::move(out);
  return true;
}

// Positive angles turn clockwise. The new image is moved in only at the end, so a failure leaves
// the old one intact.
bool CKitImage::Rotate(double fDegrees, int nMethod, int nOverflow, KITRGB fill, bool bExact90, bool bKeepSize) {
  if (!IsValid() || !std::isfinite(fDegrees)) return false;
  double turns = fDegrees / 90.0;
  if (bExact90 && turns == std::floor(turns) && !bKeepSize) {
    // The double fmod brings negative turns into 0 to 3: -90 degrees is -1, then 3, a left turn.
    // These exact paths move pixels without resampling and add no alpha plane.
    int q = int(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0));
    if (q == 1) return RotateRight();
    if (q == 2) return Rotate180();
    if (q == 3) return RotateLeft();
    return true;
  }
  double rad = fDegrees * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  if (bExact90 && turns == std::floor(turns)) {
    // Computed sines and cosines of quarter turns miss 0 by a tiny amount; rounding makes them
    // exactly 0, 1 or -1.
    cs = std::round(cs);
    sn = std::round(sn);
  }
  int w = m_nWidth, h = m_nHeight;
  int nw = w, nh = h;
  if (!bKeepSize) {
    // The target is the bounding box of the turned image: 100x50 at 45 degrees needs 106.07, so
    // 107. The small subtraction stops rounding noise from adding an empty column or row.
    nw = int(std::ceil(std::fabs(w * cs) + std::fabs(h * sn) - 1e-9));
    nh = int(std::ceil(std::fabs(w * sn) + std::fabs(h * cs) - 1e-9));
  }
  CKitImage out;
  if (!out.Create(std::max(nw, 1), std::max(nh, 1))) return false;
  bool transparent = nOverflow == KIT_OM_TRANSPARENT;
  // Transparent overflow needs an alpha plane even if the source has none, since uncovered corners
  // are marked with alpha 0.
  bool alpha = HasAlpha() || transparent;
  if (alpha && !out.AlphaCreate(255)) return false;
  double cx = w / 2.0, cy = h / 2.0, ncx = out.m_nWidth / 2.0, ncy = out.m_nHeight / 2.0;
  for (int y = 0; y < out.m_nHeight; ++y)
    for (int x = 0; x < out.m_nWidth; ++x) {
      // Inverse map: the target point turned back counter-clockwise lands on its source.
      double dx = x + 0.5 - ncx, dy = y + 0.5 - ncy;
      // At 90 degrees this gives fx = cx - dy and fy = cy + dx, the same mapping as RotateRight.
      double fx = cx + dx * cs - dy * sn, fy = cy + dx * sn + dy * cs;
      Sample s = SampleAt(*this, fx, fy, nMethod, nOverflow);
      if (!s.valid) {
        out.SetPixel(x, y, fill);
        if (alpha) out.SetAlpha(x, y, transparent ? 0 : 255);
        continue;
      }
      out.SetPixel(x, y, {ToByte(s.c[2]), ToByte(s.c[1]), ToByte(s.c[0])});
      if (alpha) out.SetAlpha(x, y, ToByte(s.c[3]));
    }
  *this = std::move(out);
  return true;
}

bool CKitImage::Light(int nBrightness, int nContrast) {
  if (!IsValid() || nBrightness < -255 || nBrightness > 255 || nContrast < -100 || nContrast > 100) return false;
  uint8_t map[256];
  // Contrast scales the distance from 128, then brightness is added. With contrast 50 and
  // brightness 30, 200 becomes 236, then 266, and is clamped to 255.
  double c = (100.0 + nContrast) / 100.0;
  for (int v = 0; v < 256; ++v) map[v] = ToByte((v - 128) * c + 128 + nBrightness);
  for (int y = 0; y < m_nHeight; ++y) {
    uint8_t* row = GetBits(y);
    // The loop stops at width times three, leaving row padding alone, and alpha is not changed.
    for (int i = 0; i < m_nWidth * 3; ++i) row[i] = map[row[i]];
  }
  return true;
}

bool CKitImage::Gamma(double fGamma) {
  // The range test is written as a negated match so that NaN, which fails both comparisons, is
  // refused too.
  if (!IsValid() || !(fGamma >= 0.1 && fGamma <= 5.0)) return false;
  uint8_t map[256];
  // 0 and 255 map to themselves and a gamma above 1 brightens what lies between: at gamma 2, 64
  // becomes 128.
  for (int v = 0; v < 256; ++v) map[v] = ToByte(255.0 * std::pow(v / 255.0, 1.0 / fGamma));
  for (int y = 0; y < m_nHeight; ++y) {
    uint8_t* row = GetBits(y);
    for (int i = 0; i < m_nWidth * 3; ++i) row[i] = map[row[i]];
  }
  return true;
}

// Success means the output was filled exactly. On failure the bytes unpacked so far remain in
// pOut, and pnUsed still receives the count of source bytes read.
bool PcxRleUnpack(const uint8_t* pSrc, size_t nSrcSize, uint8_t* pOut, size_t nOutSize, size_t* pnUsed) {
  size_t in = 0, out = 0;
  while (out < nOutSize) {
    if (in >= nSrcSize) break;
    uint8_t b = pSrc[in++];
    // The low six bits are a run length and the next byte is the value: 197 followed by 10 writes
    // five tens. A literal of 192 or more must therefore be stored as a run of one.
    if (b >= 192) {
      if (in >= nSrcSize) break;
      size_t n = b & 63;
      // A run that would cross the end of the output ends the unpacking as a failure and is not
      // cut short. The subtraction cannot wrap, as the loop keeps out below nOutSize.
      if (n > nOutSize - out) break;
      std::memset(pOut + out, pSrc[in++], n);
      out += n;
    } else {
      pOut[out++] = b;
    }
  }
  if (pnUsed) *pnUsed = in;
  return out == nOutSize;
}

}  // namespace fenkit
