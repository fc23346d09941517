// The masked-blend routines. Each walks the rectangle row by row; the SSE2 paths do four 32-bit or
// eight 16-bit pixels per step and give exactly the results of the scalar code beside them, which
// also finishes each row. Every product and sum below fits in 16 unsigned bits.
#include "engine/libs/DDrawMgr/blitrows.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// x / 255 for 0 <= x <= 65025.
inline unsigned Div255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

template <typename Row>
void ForRows(const BlitArgs& a, Row row) {
  BYTE* d = a.pDst;
  const BYTE* s = a.pSrc;
  const BYTE* m = a.pMask;
  for (int y = 0; y < a.nHeight; ++y) {
    row(d, s, m);
    d += a.nDstPitch;
    s += a.nSrcPitch;
    m += a.nWidth + a.nMaskSkip;
  }
}

inline void Store32(BYTE* p, uint32_t v) { std::memcpy(p, &v, 4); }

#ifdef __SSE2__
inline __m128i Load128(const BYTE* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load64(const BYTE* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void Store128(BYTE* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// x / 255 per 16-bit lane for x <= 65535.
inline __m128i Div255x8(__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(short(0x8081))), 7); }

// Which of 16 mask bytes are 0 and which are 255, as movemask bits.
struct MaskBlock {
  int zero, full;
};
inline MaskBlock Classify16(const BYTE* m) {
  __m128i v = Load128(m);
  return {_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())),
          _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xff))))};
}

// Where a run of whole 16-byte blocks of mask 255 starting at x ends: opaque spans are copied
// with one memcpy.
inline int OpaqueRunEnd(const BYTE* m, int x, int w) {
  const __m128i ones = _mm_set1_epi8(char(0xff));
  // Sprites mostly have short opaque spans: look at single blocks first, then stride on.
  for (int k = 0; k < 3; ++k) {
    if (x + 16 > w || _mm_movemask_epi8(_mm_cmpeq_epi8(Load128(m + x), ones)) != 0xffff) return x;
    x += 16;
  }
  while (x + 64 <= w) {
    __m128i all = _mm_and_si128(_mm_and_si128(Load128(m + x), Load128(m + x + 16)),
                                _mm_and_si128(Load128(m + x + 32), Load128(m + x + 48)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) != 0xffff) break;
    x += 64;
  }
  while (x + 16 <= w && _mm_movemask_epi8(_mm_cmpeq_epi8(Load128(m + x), ones)) == 0xffff) x += 16;
  return x;
}

// Copies a multiple of 32 bytes: short spans inline, long ones through memcpy.
inline void CopySpan(BYTE* d, const BYTE* s, size_t n) {
  if (n > 256) {
    std::memcpy(d, s, n);
    return;
  }
  for (size_t i = 0; i < n; i += 32) {
    __m128i a = Load128(s + i), b = Load128(s + i + 16);
    Store128(d + i, a);
    Store128(d + i + 16, b);
  }
}

// Four 32-bit pixels blended per byte lane with 16-bit weights a0..a3 (each for one pixel, in the
// low or high four lanes of a8 as kHigh says): (d * k + (s - d) * a) >> 8, where d * k is d * 256
// (plain formula) or d * 257 (vector formula). The true sum lies in 0..65535, so 16-bit wrapping
// arithmetic gives it exactly.
template <bool k257, bool kHigh>
inline __m128i Blend4(__m128i sv, __m128i dv, __m128i a8) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a2 = kHigh ? _mm_unpackhi_epi16(a8, a8) : _mm_unpacklo_epi16(a8, a8);
  __m128i aLo = _mm_unpacklo_epi32(a2, a2), aHi = _mm_unpackhi_epi32(a2, a2);
  __m128i dLo = k257 ? _mm_unpacklo_epi8(dv, dv) : _mm_unpacklo_epi8(zero, dv);
  __m128i dHi = k257 ? _mm_unpackhi_epi8(dv, dv) : _mm_unpackhi_epi8(zero, dv);
  __m128i lo = _mm_add_epi16(dLo, _mm_mullo_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero)), aLo));
  __m128i hi = _mm_add_epi16(dHi, _mm_mullo_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero)), aHi));
  return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
}
#endif

// ---- 32 bits, plain formula ----

#ifdef __SSE2__
// Walks a row in blocks of 16 mask bytes: a block with nothing to draw is passed over, a run of
// opaque blocks is copied, a block of only 0 and 255 goes to keyed16 (with a fixed opacity none
// of these shortcuts holds) and the rest to step8, eight pixels at a time. Answers where the
// blocks end; the caller finishes the row pixel by pixel.
template <int kBytes, bool kOpacity, class Keyed, class Step>
int WalkMaskBlocks(BYTE* d, const BYTE* s, const BYTE* m, int w, Keyed keyed16, Step step8) {
  int x = 0;
  while (x + 16 <= w) {
    MaskBlock b = Classify16(m + x);
    if (b.zero == 0xffff) {  // nothing of the source shows
      x += 16;
      continue;
    }
    if (!kOpacity && b.full == 0xffff) {
      int e = OpaqueRunEnd(m, x + 16, w);
      CopySpan(d + x * kBytes, s + x * kBytes, size_t(e - x) * kBytes);
      x = e;
      continue;
    }
    if (!kOpacity && (b.zero | b.full) == 0xffff) {
      keyed16(x);
      x += 16;
      continue;
    }
    if ((b.zero & 0xff) != 0xff) step8(x);
    if ((b.zero & 0xff00) != 0xff00) step8(x + 8);
    x += 16;
  }
  return x;
}

#endif

template <bool kOpacity>
void Row32Plain(BYTE* d, const BYTE* s, const BYTE* m, int w, int o) {
  int x = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), ov = _mm_set1_epi16(short(o));
  const __m128i top = _mm_set1_epi32(int(0xff000000u));
  auto step8 = [&](int i) {
    __m128i a = _mm_unpacklo_epi8(Load64(m + i), zero);
    if (kOpacity) a = Div255x8(_mm_mullo_epi16(a, ov));
    a = _mm_and_si128(a, _mm_cmpgt_epi16(a, one));  // a <= 1 blends with 0: the pixel stays
    for (int h = 0; h < 2; ++h) {
      BYTE* dp = d + (i + 4 * h) * 4;
      __m128i dv = Load128(dp), sv = Load128(s + (i + 4 * h) * 4);
      __m128i r = h ? Blend4<false, true>(sv, dv, a) : Blend4<false, false>(sv, dv, a);
      Store128(dp, _mm_or_si128(_mm_andnot_si128(top, r), _mm_and_si128(top, dv)));
    }
  };
  for (; x + 16 <= w; x += 16) {
    MaskBlock b = Classify16(m + x);
    if (b.zero == 0xffff) continue;
    if ((b.zero & 0xff) != 0xff) step8(x);
    if ((b.zero & 0xff00) != 0xff00) step8(x + 8);
  }
#endif
  for (; x < w; ++x) {
    unsigned a = kOpacity ? Div255(unsigned(m[x]) * o) : m[x];
    if (a <= 1) continue;
    BYTE* dp = d + x * 4;
    const BYTE* sp = s + x * 4;
    for (int c = 0; c < 3; ++c) dp[c] = BYTE((sp[c] * a + dp[c] * (256 - a)) >> 8);
  }
}

// ---- 32 bits, vector formula ----

template <bool kOpacity>
void Row32Vec(BYTE* d, const BYTE* s, const BYTE* m, int w, int o) {
  int x = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k256 = _mm_set1_epi16(256);
  const __m128i o1 = _mm_set1_epi16(short(o + 1));
  const __m128i colour = _mm_set1_epi32(0x00ffffff);
  auto step8 = [&](int i) {
    __m128i mv = _mm_unpacklo_epi8(Load64(m + i), zero);
    // With opacity, (m + 1) * (o + 1) - 1 fits 16 bits even where the product is 65536.
    __m128i a = kOpacity ? _mm_add_epi16(_mm_srli_epi16(_mm_sub_epi16(_mm_mullo_epi16(_mm_add_epi16(mv, one), o1), one), 8), one)
                         : _mm_add_epi16(mv, one);
    // At a = 256 and a = 1 the formula already gives the source and the destination pixel, all
    // four bytes; elsewhere the fourth byte becomes 0.
    __m128i ends = _mm_or_si128(_mm_cmpeq_epi16(a, k256), _mm_cmpeq_epi16(a, one));
    for (int h = 0; h < 2; ++h) {
      BYTE* dp = d + (i + 4 * h) * 4;
      __m128i dv = Load128(dp), sv = Load128(s + (i + 4 * h) * 4);
      __m128i r = h ? Blend4<true, true>(sv, dv, a) : Blend4<true, false>(sv, dv, a);
      __m128i keep = h ? _mm_unpackhi_epi16(ends, ends) : _mm_unpacklo_epi16(ends, ends);
      Store128(dp, _mm_and_si128(r, _mm_or_si128(colour, keep)));
    }
  };
  // Only 0 and 255: each pixel is the source or stays, a colour-keyed copy.
  auto keyed16 = [&](int i) {
    __m128i mv = Load128(m + i);
    __m128i m16[2] = {_mm_unpacklo_epi8(mv, mv), _mm_unpackhi_epi8(mv, mv)};
    for (int k = 0; k < 4; ++k) {
      __m128i sel = (k & 1) ? _mm_unpackhi_epi16(m16[k >> 1], m16[k >> 1]) : _mm_unpacklo_epi16(m16[k >> 1], m16[k >> 1]);
      BYTE* dp = d + (i + 4 * k) * 4;
      Store128(dp, _mm_or_si128(_mm_and_si128(sel, Load128(s + (i + 4 * k) * 4)), _mm_andnot_si128(sel, Load128(dp))));
    }
  };
  x = WalkMaskBlocks<4, kOpacity>(d, s, m, w, keyed16, step8);
#endif
  for (; x < w; ++x) {
    unsigned a = kOpacity ? ((m[x] + 1u) * (o + 1u) + 255u) >> 8 : m[x] + 1u;
    if (a == 1) continue;
    BYTE* dp = d + x * 4;
    const BYTE* sp = s + x * 4;
    if (a == 256) {
      std::memcpy(dp, sp, 4);
      continue;
    }
    for (int c = 0; c < 3; ++c) dp[c] = BYTE((sp[c] * a + dp[c] * (257 - a)) >> 8);
    dp[3] = 0;
  }
}

// ---- 24 bits ----

template <bool kOpacity>
void Row24(BYTE* d, const BYTE* s, const BYTE* m, int w, int o) {
  // The alpha of each pixel spread over its three bytes, so that the blend is one byte loop.
  constexpr int kChunk = 512;
  BYTE alpha[kChunk * 3 + 1];
  for (int x0 = 0; x0 < w; x0 += kChunk) {
    int n = w - x0 < kChunk ? w - x0 : kChunk;
    for (int i = 0; i < n; ++i) {
      uint32_t a = kOpacity ? Div255(unsigned(m[x0 + i]) * o) : m[x0 + i];
      Store32(alpha + i * 3, a * 0x010101u);  // the fourth byte is overwritten by the next pixel
    }
    BYTE* dp = d + x0 * 3;
    const BYTE* sp = s + x0 * 3;
    int k = 0, nBytes = n * 3;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; k + 16 <= nBytes; k += 16) {
      __m128i av = Load128(alpha + k), sv = Load128(sp + k), dv = Load128(dp + k);
      // d * 255 + (s - d) * a lies in 0..65025: exact in wrapping 16-bit lanes.
      auto half = [&](__m128i a16, __m128i s16, __m128i d16) {
        __m128i d255 = _mm_sub_epi16(_mm_slli_epi16(d16, 8), d16);
        return Div255x8(_mm_add_epi16(d255, _mm_mullo_epi16(_mm_sub_epi16(s16, d16), a16)));
      };
      __m128i lo = half(_mm_unpacklo_epi8(av, zero), _mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero));
      __m128i hi = half(_mm_unpackhi_epi8(av, zero), _mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero));
      Store128(dp + k, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; k < nBytes; ++k) dp[k] = BYTE(Div255(sp[k] * alpha[k] + dp[k] * (255u - alpha[k])));
  }
}

// ---- 16 bits ----

template <bool k565>
inline uint16_t Blend16(uint16_t dp, uint16_t sp, unsigned L) {
  unsigned rs = k565 ? 11 : 10, gs = k565 ? 6 : 5;
  unsigned dr = (dp >> rs) & 31, dg = (dp >> gs) & 31, db = dp & 31;
  unsigned sr = (sp >> rs) & 31, sg = (sp >> gs) & 31, sb = sp & 31;
  unsigned r = (dr * L + sr * (32 - L)) >> 5, g = (dg * L + sg * (32 - L)) >> 5, b = (db * L + sb * (32 - L)) >> 5;
  return uint16_t(r << rs | g << gs | b);
}

template <bool k565, bool kOpacity>
void Row16(BYTE* dRow, const BYTE* sRow, const BYTE* m, int w, int o) {
  unsigned ob = unsigned(o - 1) & 255;  // (o - 1) taken as a byte
  int x = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k32 = _mm_set1_epi16(32);
  const __m128i k31 = _mm_set1_epi16(31), obv = _mm_set1_epi16(short(ob));
  constexpr int rs = k565 ? 11 : 10, gs = k565 ? 6 : 5;
  auto step8 = [&](int i) {
    __m128i mv = _mm_unpacklo_epi8(Load64(m + i), zero);
    __m128i t = _mm_sub_epi16(k255, kOpacity ? Div255x8(_mm_mullo_epi16(mv, obv)) : mv);
    __m128i sv = Load128(sRow + i * 2), dv = Load128(dRow + i * 2);
    __m128i keep = _mm_cmpeq_epi16(t, k255), copy = _mm_cmpeq_epi16(t, zero);
    // (d * L + s * (32 - L)) >> 5 == d + (((s - d) * (32 - L)) >> 5), the shift rounding down.
    __m128i wS = _mm_sub_epi16(k32, _mm_srli_epi16(t, 3));
    auto mix = [&](__m128i dc, __m128i sc) {
      return _mm_add_epi16(dc, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(sc, dc), wS), 5));
    };
    __m128i r = mix(_mm_and_si128(_mm_srli_epi16(dv, rs), k31), _mm_and_si128(_mm_srli_epi16(sv, rs), k31));
    __m128i g = mix(_mm_and_si128(_mm_srli_epi16(dv, gs), k31), _mm_and_si128(_mm_srli_epi16(sv, gs), k31));
    __m128i b = mix(_mm_and_si128(dv, k31), _mm_and_si128(sv, k31));
    __m128i px = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, rs), _mm_slli_epi16(g, gs)), b);
    px = _mm_andnot_si128(_mm_or_si128(keep, copy), px);
    px = _mm_or_si128(px, _mm_or_si128(_mm_and_si128(keep, dv), _mm_and_si128(copy, sv)));
    Store128(dRow + i * 2, px);
  };
  // Only 0 and 255: each pixel is the source or stays, a colour-keyed copy.
  auto keyed16 = [&](int i) {
    __m128i mv = Load128(m + i);
    __m128i sel[2] = {_mm_unpacklo_epi8(mv, mv), _mm_unpackhi_epi8(mv, mv)};
    for (int k = 0; k < 2; ++k) {
      BYTE* dp = dRow + (i + 8 * k) * 2;
      Store128(dp, _mm_or_si128(_mm_and_si128(sel[k], Load128(sRow + (i + 8 * k) * 2)), _mm_andnot_si128(sel[k], Load128(dp))));
    }
  };
  x = WalkMaskBlocks<2, kOpacity>(dRow, sRow, m, w, keyed16, step8);
#endif
  for (; x < w; ++x) {
    unsigned t = 255 - (kOpacity ? Div255(m[x] * ob) : m[x]);
    if (t == 255) continue;
    uint16_t sp, dp;
    std::memcpy(&sp, sRow + x * 2, 2);
    if (t == 0) {
      std::memcpy(dRow + x * 2, &sp, 2);
      continue;
    }
    std::memcpy(&dp, dRow + x * 2, 2);
    uint16_t v = Blend16<k565>(dp, sp, t >> 3);
    std::memcpy(dRow + x * 2, &v, 2);
  }
}

template <void (*kRow)(BYTE*, const BYTE*, const BYTE*, int, int)>
void Run(const BlitArgs& a) {
  if (a.nWidth <= 0 || a.nHeight <= 0) return;
  ForRows(a, [&](BYTE* d, const BYTE* s, const BYTE* m) { kRow(d, s, m, a.nWidth, a.nOpacity); });
}

}  // namespace

void Blit32PlainOpacity(const BlitArgs& a) { Run<Row32Plain<true>>(a); }
void Blit32PlainMask(const BlitArgs& a) { Run<Row32Plain<false>>(a); }
void Blit32VecOpacity(const BlitArgs& a) { Run<Row32Vec<true>>(a); }
void Blit32VecMask(const BlitArgs& a) { Run<Row32Vec<false>>(a); }
void Blit24Opacity(const BlitArgs& a) { Run<Row24<true>>(a); }
void Blit24Mask(const BlitArgs& a) { Run<Row24<false>>(a); }
void Blit555Opacity(const BlitArgs& a) { Run<Row16<false, true>>(a); }
void Blit555Mask(const BlitArgs& a) { Run<Row16<false, false>>(a); }
void Blit565Opacity(const BlitArgs& a) { Run<Row16<true, true>>(a); }
void Blit565Mask(const BlitArgs& a) { Run<Row16<true, false>>(a); }
