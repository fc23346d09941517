// Copies between surfaces of one format: plain, colour-keyed, mirrored either way and stretched.
// Keyed and mirrored copies are the sprites of every frame: their vector paths set their
// constants up once per rectangle and run all of its rows, so a small sprite pays little beyond
// its pixels, and a mirrored row is a reversed load in the same loop as the plain one.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FEN_DD_AVX2 1
#endif

#include "platform/video/ddinternal.h"

namespace ddstub {
namespace {

// One rectangle of rows; the source pitch is negative for a copy mirrored upside down.
struct Rows {
  BYTE* pDst;
  ptrdiff_t nDstPitch;
  const BYTE* pSrc;
  ptrdiff_t nSrcPitch;
  int nWidth;
  int nHeight;
};

// The bits that make up a pixel's colour: what colour keys are compared under.
DWORD KeyMask(const SurfaceData& d) {
  if (d.nBpp == 8) return 0xFF;
  if (d.nBpp == 16) return 0xFFFF;
  return (d.dwRMask | d.dwGMask | d.dwBMask) ? (d.dwRMask | d.dwGMask | d.dwBMask) : 0xFFFFFF;
}

// Pixels nFrom..nTo-1 of one row; a mirrored row reads its source from the other end.
template <int N, bool kKey, bool kMirror>
inline void RowTail(BYTE* pDst, const BYTE* pSrc, int nFrom, int nTo, int nWidth, DWORD dwKey, DWORD dwMask) {
  for (int x = nFrom; x < nTo; ++x) {
    const DWORD v = ReadPixel(pSrc + static_cast<ptrdiff_t>(kMirror ? nWidth - 1 - x : x) * N, N);
    if (kKey && (v & dwMask) == dwKey) continue;
    WritePixel(pDst + static_cast<ptrdiff_t>(x) * N, N, v);
  }
}

template <int N, bool kKey, bool kMirror>
void RectScalar(const Rows& r, DWORD dwKey, DWORD dwMask) {
  for (int y = 0; y < r.nHeight; ++y)
    RowTail<N, kKey, kMirror>(r.pDst + y * r.nDstPitch, r.pSrc + y * r.nSrcPitch, 0, r.nWidth, r.nWidth,
                              dwKey, dwMask);
}

#if defined(__SSE2__)
template <int N>
inline __m128i Reverse128(__m128i v) {
  v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
  if (N == 2)
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
  return v;
}

// Runs without keyed pixels are plain stores, runs of only keyed pixels touch nothing.
template <int N, bool kKey>
inline void Store128(BYTE* pDst, __m128i v, __m128i key, __m128i mask) {
  if (!kKey) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), v);
    return;
  }
  const __m128i hit =
      N == 4 ? _mm_cmpeq_epi32(_mm_and_si128(v, mask), key) : _mm_cmpeq_epi16(_mm_and_si128(v, mask), key);
  const int nHits = _mm_movemask_epi8(hit);
  if (nHits == 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), v);
  } else if (nHits != 0xFFFF) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pDst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst),
                     _mm_or_si128(_mm_and_si128(hit, d), _mm_andnot_si128(hit, v)));
  }
}

template <int N>
inline __m128i Splat128(DWORD v) {
  return N == 4 ? _mm_set1_epi32(static_cast<int>(v)) : _mm_set1_epi16(static_cast<short>(v));
}

// Sixteen bytes of the row from pixel x on (a mirrored row: the sixteen bytes that end where
// pixel x's source starts, reversed).
template <int N, bool kMirror>
inline __m128i Load128(const BYTE* pSrc, int x, int nWidth) {
  constexpr int kStep = 16 / N;
  const BYTE* p = pSrc + static_cast<ptrdiff_t>(kMirror ? nWidth - x - kStep : x) * N;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return kMirror ? Reverse128<N>(v) : v;
}

template <int N, bool kKey, bool kMirror>
void RectSse2(const Rows& r, DWORD dwKey, DWORD dwMask) {
  constexpr int kStep = 16 / N;
  const __m128i key = Splat128<N>(dwKey), mask = Splat128<N>(dwMask);
  for (int y = 0; y < r.nHeight; ++y) {
    BYTE* pD = r.pDst + y * r.nDstPitch;
    const BYTE* pS = r.pSrc + y * r.nSrcPitch;
    int x = 0;
    for (; x + kStep <= r.nWidth; x += kStep)
      Store128<N, kKey>(pD + x * N, Load128<N, kMirror>(pS, x, r.nWidth), key, mask);
    RowTail<N, kKey, kMirror>(pD, pS, x, r.nWidth, r.nWidth, dwKey, dwMask);
  }
}
#endif

#if FEN_DD_AVX2
bool HasAvx2() {
  static const bool s_bAvx2 = __builtin_cpu_supports("avx2");
  return s_bAvx2;
}

template <int N, bool kKey, bool kMirror>
__attribute__((target("avx2"))) void RectAvx2(const Rows& r, DWORD dwKey, DWORD dwMask) {
  constexpr int kStep = 32 / N, kHalf = 16 / N;
  const __m256i key =
      N == 4 ? _mm256_set1_epi32(static_cast<int>(dwKey)) : _mm256_set1_epi16(static_cast<short>(dwKey));
  const __m256i mask =
      N == 4 ? _mm256_set1_epi32(static_cast<int>(dwMask)) : _mm256_set1_epi16(static_cast<short>(dwMask));
  const __m128i key128 = Splat128<N>(dwKey), mask128 = Splat128<N>(dwMask);
  // Reversal of eight pixels of four bytes, or of the words within each half of the register.
  const __m256i rev32 = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i rev16 = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1, 14, 15, 12, 13,
                                         10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
  for (int y = 0; y < r.nHeight; ++y) {
    BYTE* pD = r.pDst + y * r.nDstPitch;
    const BYTE* pS = r.pSrc + y * r.nSrcPitch;
    int x = 0;
    for (; x + kStep <= r.nWidth; x += kStep) {
      const BYTE* p = pS + static_cast<ptrdiff_t>(kMirror ? r.nWidth - x - kStep : x) * N;
      __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
      if (kMirror) {
        v = N == 4 ? _mm256_permutevar8x32_epi32(v, rev32)
                   : _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev16), _MM_SHUFFLE(1, 0, 3, 2));
      }
      __m256i* pOut = reinterpret_cast<__m256i*>(pD + x * N);
      if (!kKey) {
        _mm256_storeu_si256(pOut, v);
        continue;
      }
      const __m256i masked = _mm256_and_si256(v, mask);
      const __m256i hit = N == 4 ? _mm256_cmpeq_epi32(masked, key) : _mm256_cmpeq_epi16(masked, key);
      const int nHits = _mm256_movemask_epi8(hit);
      if (nHits == 0) {
        _mm256_storeu_si256(pOut, v);
      } else if (nHits != -1) {
        if (N == 4) {
          // A masked store leaves the keyed pixels without reading them: the page need not be
          // in the cache for the sprite's edges.
          _mm256_maskstore_epi32(reinterpret_cast<int*>(pOut), _mm256_xor_si256(hit, _mm256_set1_epi32(-1)),
                                 v);
        } else {
          const __m256i d = _mm256_loadu_si256(pOut);
          _mm256_storeu_si256(pOut, _mm256_blendv_epi8(v, d, hit));
        }
      }
    }
    for (; x + kHalf <= r.nWidth; x += kHalf)
      Store128<N, kKey>(pD + x * N, Load128<N, kMirror>(pS, x, r.nWidth), key128, mask128);
    RowTail<N, kKey, kMirror>(pD, pS, x, r.nWidth, r.nWidth, dwKey, dwMask);
  }
}
#endif

template <int N, bool kKey, bool kMirror>
void RectFor(const Rows& r, DWORD dwKey, DWORD dwMask) {
  if (N == 2 || N == 4) {
#if FEN_DD_AVX2
    if (HasAvx2()) return RectAvx2<N, kKey, kMirror>(r, dwKey, dwMask);
#endif
#if defined(__SSE2__)
    return RectSse2<N, kKey, kMirror>(r, dwKey, dwMask);
#endif
  }
  RectScalar<N, kKey, kMirror>(r, dwKey, dwMask);
}

template <int N>
void RectOfSize(const Rows& r, bool bKey, bool bMirror, DWORD dwKey, DWORD dwMask) {
  if (bKey && bMirror) return RectFor<N, true, true>(r, dwKey, dwMask);
  if (bKey) return RectFor<N, true, false>(r, dwKey, dwMask);
  RectFor<N, false, true>(r, dwKey, dwMask);
}

void CopyRows(const Rows& r, int nBytes, bool bKey, bool bMirrorX, DWORD dwKey, DWORD dwMask) {
  if (!bKey && !bMirrorX) {
    for (int y = 0; y < r.nHeight; ++y)
      std::memmove(r.pDst + y * r.nDstPitch, r.pSrc + y * r.nSrcPitch,
                   static_cast<size_t>(r.nWidth) * nBytes);
    return;
  }
  switch (nBytes) {
    case 1:
      return RectOfSize<1>(r, bKey, bMirrorX, dwKey, dwMask);
    case 2:
      return RectOfSize<2>(r, bKey, bMirrorX, dwKey, dwMask);
    case 3:
      return RectOfSize<3>(r, bKey, bMirrorX, dwKey, dwMask);
    default:
      return RectOfSize<4>(r, bKey, bMirrorX, dwKey, dwMask);
  }
}

}  // namespace

void CopyRect(SurfaceData& dst, const RECT& rd, const BYTE* pSrcBits, int nSrcPitch, const RECT& rs,
              bool bKey, DWORD dwKey, bool bMirrorX, bool bMirrorY) {
  const int nBytes = dst.nBytesPerPixel;
  const int dw = rd.right - rd.left, dh = rd.bottom - rd.top;
  const int sw = rs.right - rs.left, sh = rs.bottom - rs.top;
  const DWORD dwMask = KeyMask(dst);
  dwKey &= dwMask;
  BYTE* pDst =
      dst.bits.data() + static_cast<size_t>(rd.top) * dst.nPitch + static_cast<size_t>(rd.left) * nBytes;
  if (dw == sw && dh == sh) {
    const int nFirst = bMirrorY ? rs.bottom - 1 : rs.top;
    const Rows r = {
        pDst,
        dst.nPitch,
        pSrcBits + static_cast<size_t>(nFirst) * nSrcPitch + static_cast<size_t>(rs.left) * nBytes,
        bMirrorY ? -static_cast<ptrdiff_t>(nSrcPitch) : nSrcPitch,
        dw,
        dh};
    CopyRows(r, nBytes, bKey, bMirrorX, dwKey, dwMask);
    return;
  }
  for (int y = 0; y < dh; ++y) {
    int sy = static_cast<int>(static_cast<int64_t>(y) * sh / dh);
    if (bMirrorY) sy = sh - 1 - sy;
    const BYTE* pS =
        pSrcBits + static_cast<size_t>(rs.top + sy) * nSrcPitch + static_cast<size_t>(rs.left) * nBytes;
    BYTE* pD = pDst + static_cast<size_t>(y) * dst.nPitch;
    for (int x = 0; x < dw; ++x) {
      int sx = static_cast<int>(static_cast<int64_t>(x) * sw / dw);
      if (bMirrorX) sx = sw - 1 - sx;
      DWORD v = ReadPixel(pS + static_cast<size_t>(sx) * nBytes, nBytes);
      if (bKey && (v & dwMask) == dwKey) continue;
      WritePixel(pD + static_cast<size_t>(x) * nBytes, nBytes, v);
    }
  }
}

}  // namespace ddstub
