/*
 * Blends, adds or darkens one row of pixels in place, writing the result over d. Each kernel
 * shares one counter x between two loops: the SSE2 loop takes whole 16-byte blocks while they fit,
 * and the scalar loop carries on from the same x for the rest, or does the full row where SSE2 is
 * not compiled in. The two loops must therefore round, clamp and key alike, or a seam would show
 * near the right end of a row. The kernels keep no state between calls, and a count of zero or
 * less touches nothing.
 */
#include "engine/libs/DDrawMgr/blendrows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Goes through memcpy because a byte pointer need not be aligned for a WORD.
inline WORD Load16(const BYTE* p) {
  WORD v;
  std::memcpy(&v, p, 2);
  return v;
}
inline void Store16(BYTE* p, WORD v) { std::memcpy(p, &v, 2); }

#if defined(__SSE2__)
// The unaligned forms are needed since a row may start at any pixel of a surface.
inline __m128i Load(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Channel fields of eight 16-bit pixels.
struct Fields16 {
  // One value of 0..31 per 16-bit lane, green included, even in 565.
  __m128i r, g, b;
};
// In 565 the green shift of 6 drops green's lowest bit, leaving five bits like the others. Red
// needs no mask there, as a logical shift by 11 leaves just five bits; in 555 the mask removes bit
// 15.
inline Fields16 Split16(__m128i p, bool b565) {
  const __m128i five = _mm_set1_epi16(31);
  if (b565) return {_mm_srli_epi16(p, 11), _mm_and_si128(_mm_srli_epi16(p, 6), five), _mm_and_si128(p, five)};
  return {_mm_and_si128(_mm_srli_epi16(p, 10), five), _mm_and_si128(_mm_srli_epi16(p, 5), five), _mm_and_si128(p, five)};
}
// Expects fields within 0..31, since a larger one would spill into its neighbour. The bit that
// Split16 dropped comes back as 0: bit 5 in 565, bit 15 in 555.
inline __m128i Join16(const Fields16& f, bool b565) {
  if (b565) return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(f.r, 11), _mm_slli_epi16(f.g, 6)), f.b);
  return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(f.r, 10), _mm_slli_epi16(f.g, 5)), f.b);
}
#endif

}  // namespace

void AlphaRow32(BYTE* d, const BYTE* s, int n, int a, int w, bool bKey, DWORD dwKey) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_set1_epi16(static_cast<short>(a)), vw = _mm_set1_epi16(static_cast<short>(w));
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF), key = _mm_set1_epi32(static_cast<int>(dwKey & 0xFFFFFF));
  for (; x + 4 <= n; x += 4) {
    const __m128i sv = Load(s + x * 4), dv = Load(d + x * 4);
    // With a + w = 256 the sum is at most 255 * 256 = 65280, so it fits an unsigned 16-bit lane
    // and the logical shift reads it correctly. For example s = 200, a = 64, d = 100, w = 192
    // gives 32000 >> 8 = 125.
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), va),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), vw)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), va),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), vw)),
                                      8);
    __m128i keep = _mm_andnot_si128(rgb, _mm_set1_epi32(-1));  // the fourth byte
    // A key match sets all 32 bits of the pixel's lane, so the destination pixel is kept whole;
    // the source's fourth byte plays no part in the comparison.
    if (bKey) keep = _mm_or_si128(keep, _mm_cmpeq_epi32(_mm_and_si128(sv, rgb), key));
    const __m128i res = _mm_packus_epi16(lo, hi);
    Store(d + x * 4, _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, res)));
  }
#endif
  const DWORD dwKey24 = dwKey & 0xFFFFFF;
  for (; x < n; ++x) {
    BYTE* q = d + x * 4;
    const BYTE* p = s + x * 4;
    if (bKey && (static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16)) == dwKey24)
      continue;
    for (int c = 0; c < 3; ++c) q[c] = static_cast<BYTE>((p[c] * a + q[c] * w) >> 8);
  }
}

void AlphaRow16(BYTE* d, const BYTE* s, int n, int l, bool bKey, WORD wKey, bool b565) {
  int x = 0;
#if defined(__SSE2__)
  // l weighs the destination and 32 - l the source: l = 0 gives the source's fields, l = 32 the
  // destination's.
  const __m128i vl = _mm_set1_epi16(static_cast<short>(l)), vm = _mm_set1_epi16(static_cast<short>(32 - l));
  const __m128i key = _mm_set1_epi16(static_cast<short>(wKey));
  for (; x + 8 <= n; x += 8) {
    const __m128i sp = Load(s + x * 2), dp = Load(d + x * 2);
    const Fields16 fs = Split16(sp, b565), fd = Split16(dp, b565);
    // For d = 10, s = 30 and l = 8 this is (80 + 720) >> 5 = 25. The result never exceeds 31, as
    // Join16 requires.
    auto mix = [&](__m128i dc, __m128i sc) {
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dc, vl), _mm_mullo_epi16(sc, vm)), 5);
    };
    const __m128i res = Join16({mix(fd.r, fs.r), mix(fd.g, fs.g), mix(fd.b, fs.b)}, b565);
    if (bKey) {
      // The key is compared with all 16 bits of the raw source pixel, before any field is split
      // off, and a match keeps the destination's exact bits.
      const __m128i hit = _mm_cmpeq_epi16(sp, key);
      Store(d + x * 2, _mm_or_si128(_mm_and_si128(hit, dp), _mm_andnot_si128(hit, res)));
    } else {
      Store(d + x * 2, res);
    }
  }
#endif
  const int rs = b565 ? 11 : 10, gs = b565 ? 6 : 5;
  for (; x < n; ++x) {
    const WORD sp = Load16(s + x * 2);
    if (bKey && sp == wKey) continue;
    const WORD dp = Load16(d + x * 2);
    auto mix = [&](int dc, int sc) { return (dc * l + sc * (32 - l)) >> 5; };
    const int r = mix((dp >> rs) & 31, (sp >> rs) & 31), g = mix((dp >> gs) & 31, (sp >> gs) & 31),
              b = mix(dp & 31, sp & 31);
    Store16(d + x * 2, static_cast<WORD>((r << rs) | (g << gs) | b));
  }
}

void AddRow32(BYTE* d, const BYTE* s, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
  for (; x + 4 <= n; x += 4) {
    const __m128i dv = Load(d + x * 4);
    // Masking the source makes its fourth byte add 0, which keeps the destination's. The byte add
    // stops at 255 by itself, so 200 + 100 gives 255 and nothing carries into the next channel.
    const __m128i sum = _mm_adds_epu8(dv, _mm_and_si128(Load(s + x * 4), rgb));
    Store(d + x * 4, sum);
  }
#endif
  for (; x < n; ++x)
    for (int c = 0; c < 3; ++c) d[x * 4 + c] = static_cast<BYTE>(std::min(d[x * 4 + c] + s[x * 4 + c], 255));
}

void AddRow16(BYTE* d, const BYTE* s, int n, bool b565) {
  int x = 0;
  // Unlike the alpha and scale kernels, this one keeps all six green bits in 565, so green is
  // shifted by 5 in both formats and only its limit changes.
  const int gmax = b565 ? 63 : 31, rs = b565 ? 11 : 10;
#if defined(__SSE2__)
  const __m128i five = _mm_set1_epi16(31), green = _mm_set1_epi16(static_cast<short>(gmax));
  // The red shift is known only at run time, so it is passed as a count in a register.
  const __m128i vrs = _mm_cvtsi32_si128(rs);
  for (; x + 8 <= n; x += 8) {
    const __m128i sp = Load(s + x * 2), dp = Load(d + x * 2);
    auto field = [&](__m128i p, __m128i shift, __m128i m) { return _mm_and_si128(_mm_srl_epi16(p, shift), m); };
    const __m128i five0 = _mm_cvtsi32_si128(0), g5 = _mm_cvtsi32_si128(5);
    // Sums reach at most 62, or 126 for six-bit green, so the signed minimum compares them
    // correctly. In 565, green 40 + 30 = 70 is clamped to 63; unclamped it would run into red.
    const __m128i r = _mm_min_epi16(_mm_add_epi16(field(dp, vrs, five), field(sp, vrs, five)), five);
    const __m128i g = _mm_min_epi16(_mm_add_epi16(field(dp, g5, green), field(sp, g5, green)), green);
    const __m128i b = _mm_min_epi16(_mm_add_epi16(field(dp, five0, five), field(sp, five0, five)), five);
    Store(d + x * 2, _mm_or_si128(_mm_or_si128(_mm_sll_epi16(r, vrs), _mm_slli_epi16(g, 5)), b));
  }
#endif
  for (; x < n; ++x) {
    const WORD dp = Load16(d + x * 2), sp = Load16(s + x * 2);
    const int r = std::min(((dp >> rs) & 31) + ((sp >> rs) & 31), 31);
    const int g = std::min(((dp >> 5) & gmax) + ((sp >> 5) & gmax), gmax);
    const int b = std::min((dp & 31) + (sp & 31), 31);
    Store16(d + x * 2, static_cast<WORD>((r << rs) | (g << 5) | b));
  }
}

void ScaleRow32(BYTE* d, int n, int f) {
  int x = 0;
#if defined(__SSE2__)
  // f = 32 leaves the colours as they are, 16 halves them and 0 gives black. The largest product,
  // 255 * 32 = 8160, fits a lane easily.
  const __m128i zero = _mm_setzero_si128(), vf = _mm_set1_epi16(static_cast<short>(f));
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; x + 4 <= n; x += 4) {
    const __m128i dv = Load(d + x * 4);
    const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), vf), 5);
    const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), vf), 5);
    const __m128i res = _mm_packus_epi16(lo, hi);
    // Takes the fourth byte from the old pixel, because the scaling above ran over it too.
    Store(d + x * 4, _mm_or_si128(_mm_and_si128(alpha, dv), _mm_andnot_si128(alpha, res)));
  }
#endif
  for (; x < n; ++x)
    for (int c = 0; c < 3; ++c) d[x * 4 + c] = static_cast<BYTE>((f * d[x * 4 + c]) >> 5);
}

void ScaleRow16(BYTE* d, int n, int f, bool b565) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i vf = _mm_set1_epi16(static_cast<short>(f));
  for (; x + 8 <= n; x += 8) {
    // Even at f = 32 the pixel passes through five-bit fields, so in 565 a green of 63 comes back
    // as 62.
    const Fields16 p = Split16(Load(d + x * 2), b565);
    auto scale = [&](__m128i c) { return _mm_srli_epi16(_mm_mullo_epi16(c, vf), 5); };
    Store(d + x * 2, Join16({scale(p.r), scale(p.g), scale(p.b)}, b565));
  }
#endif
  const int rs = b565 ? 11 : 10, gs = b565 ? 6 : 5;
  for (; x < n; ++x) {
    const WORD p = Load16(d + x * 2);
    const int r = (((p >> rs) & 31) * f) >> 5, g = (((p >> gs) & 31) * f) >> 5, b = ((p & 31) * f) >> 5;
    Store16(d + x * 2, static_cast<WORD>((r << rs) | (g << gs) | b));
  }
}
