/*
 * Decodes IMA and MS ADPCM to 16-bit PCM behind the Windows ACM stream calls. Opening checks both
 * formats and stores the block layout in an object whose pointer serves as the handle; the size
 * call computes the output bytes, and conversion decodes a prepared header's input block by block.
 * Each block carries its own starting values, so nothing is kept from one block or conversion to
 * the next, and the input must start at a block boundary. The order is open, size, prepare,
 * convert, unprepare, close.
 */
#include "platform/audio/acm.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr DWORD kStreamMagic = 0x41434d53;  // "ACMS"

// Holds the source format only, no decoding position. SetUpSource makes sure that there are one or
// two channels and that nBlockAlign is not zero, on which the fixed arrays and the divisions below
// rely.
struct CAcmStream {
  DWORD dwMagic = kStreamMagic;
  WORD wTag = 0;
  int nChannels = 0;
  int nBlockAlign = 0;
  int nSamplesPerBlock = 0;
  std::vector<ADPCMCOEFSET> coefs;  // MS ADPCM only
};

CAcmStream* FromHandle(HACMSTREAM has) {
  auto* p = reinterpret_cast<CAcmStream*>(has);
  return p && p->dwMagic == kStreamMagic ? p : nullptr;
}

// Put together from bytes, low byte first, because the words in a block may lie at odd addresses.
WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
int16_t ReadShort(const BYTE* p) { return static_cast<int16_t>(ReadWord(p)); }
int16_t Clamp16(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// ---- IMA ADPCM ----

const int kImaIndex[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};
// Has entries 0 to 88, which is why the index is clamped both in the block head and after each
// nibble.
const int kImaStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

struct ImaState {
  int nPred = 0;
  int nIndex = 0;
  // Bit 3 is the sign, and the lower bits add a whole, a half and a quarter step to an eighth.
  // From 0 at index 0 (step 7), nibble 7 gives 0 + 7 + 3 + 1 = 11 and moves the index to 8, whose
  // step is 16. The step is read before the index moves, so a nibble affects only the steps after
  // it.
  int16_t Next(int nibble) {
    int step = kImaStep[nIndex];
    int diff = step >> 3;
    if (nibble & 4) diff += step;
    if (nibble & 2) diff += step >> 1;
    if (nibble & 1) diff += step >> 2;
    nPred = std::clamp(nibble & 8 ? nPred - diff : nPred + diff, -32768, 32767);
    nIndex = std::clamp(nIndex + kImaIndex[nibble], 0, 88);
    return static_cast<int16_t>(nPred);
  }
};

// Frames one (possibly short) block of nBytes holds.
int ImaFrames(const CAcmStream& s, int nBytes) {
  // The head gives one frame and each full group of 4 bytes per channel gives 8. A mono block of
  // 256 bytes has 63 groups, so 505 frames; bytes short of a full group are not counted, and less
  // than a head gives 0.
  int nHead = 4 * s.nChannels;
  if (nBytes < nHead) return 0;
  int nGroups = (nBytes - nHead) / (4 * s.nChannels);
  return std::min(s.nSamplesPerBlock, 1 + 8 * nGroups);
}

// Decodes one block into pOut (interleaved); returns the frames written.
int ImaBlock(const CAcmStream& s, const BYTE* p, int nBytes, int16_t* pOut) {
  const int ch = s.nChannels;
  const int nFrames = ImaFrames(s, nBytes);
  if (nFrames == 0) return 0;
  ImaState st[2];
  for (int c = 0; c < ch; ++c) {
    // The head has 4 bytes per channel: the first sample, which is put out as it is, and the
    // starting index.
    st[c].nPred = ReadShort(p + 4 * c);
    st[c].nIndex = std::min<int>(p[4 * c + 2], 88);
    pOut[c] = static_cast<int16_t>(st[c].nPred);
  }
  const BYTE* q = p + 4 * ch;
  // Channels take turns in groups of 4 bytes, 8 samples each, low nibble first. q moves on after
  // each channel's group.
  for (int f = 1; f < nFrames; f += 8) {
    for (int c = 0; c < ch; ++c) {
      for (int k = 0; k < 8; ++k) {
        int nib = (q[k / 2] >> ((k & 1) * 4)) & 0x0F;
        int frame = f + k;
        int16_t v = st[c].Next(nib);
        // When the format gives fewer samples than the block could hold, the last group runs past
        // nFrames; those values are dropped, as pOut has no room for them.
        if (frame < nFrames) pOut[frame * ch + c] = v;
      }
      q += 4;
    }
  }
  return nFrames;
}

// ---- MS ADPCM ----

const int kMsAdapt[16] = {230, 230, 230, 230, 307, 409, 512, 614, 768, 614, 512, 409, 307, 230, 230, 230};

// The head already holds two frames, and each further byte holds two samples. A mono block of 256
// bytes gives 2 + 249 * 2 = 500.
int MsFrames(const CAcmStream& s, int nBytes) {
  int nHead = 7 * s.nChannels;
  if (nBytes < nHead) return 0;
  return std::min(s.nSamplesPerBlock, 2 + (nBytes - nHead) * 2 / s.nChannels);
}

// Returns the frames written, or -1 for a block with a coefficient index out of range.
constexpr int kMsMaxDelta = 1 << 21;

int MsBlock(const CAcmStream& s, const BYTE* p, int nBytes, int16_t* pOut) {
  const int ch = s.nChannels;
  const int nFrames = MsFrames(s, nBytes);
  if (nFrames == 0) return 0;
  int c1[2], c2[2], delta[2], s1[2], s2[2];
  for (int c = 0; c < ch; ++c) {
    int idx = p[c];
    // The index comes from the data, so it is checked against the coefficient table before use.
    if (idx >= static_cast<int>(s.coefs.size())) return -1;
    c1[c] = s.coefs[static_cast<size_t>(idx)].iCoef1;
    c2[c] = s.coefs[static_cast<size_t>(idx)].iCoef2;
    // After one index byte per channel, the head holds the deltas, then the newer samples, then
    // the older ones, a word for each channel. The older sample s2 is therefore put out first.
    delta[c] = ReadShort(p + ch + 2 * c);
    s1[c] = ReadShort(p + 3 * ch + 2 * c);
    s2[c] = ReadShort(p + 5 * ch + 2 * c);
    pOut[c] = static_cast<int16_t>(s2[c]);
    pOut[ch + c] = static_cast<int16_t>(s1[c]);
  }
  const BYTE* q = p + 7 * ch;
  int nNibble = 0;
  for (int f = 2; f < nFrames; ++f) {
    for (int c = 0; c < ch; ++c, ++nNibble) {
      // The high nibble comes first, unlike IMA, and the count runs on across the channels: in
      // stereo each byte holds left, then right.
      int nib = (nNibble & 1) ? (q[nNibble / 2] & 0x0F) : (q[nNibble / 2] >> 4);
      int sn = nib >= 8 ? nib - 16 : nib;
      // Predicts from the last two samples. With s1 = 1000, s2 = 900 and coefficients 512 and -256
      // the result is 1100; nibble 15 counts as -1, so a delta of 16 gives 1084. The next delta,
      // 230 * 16 / 256 = 14, is raised to 16.
      int pred = (s1[c] * c1[c] + s2[c] * c2[c]) / 256;
      int v = Clamp16(pred + sn * delta[c]);
      // s2 must take the old s1 before s1 gets the new sample.
      s2[c] = s1[c];
      s1[c] = v;
      // Garbage data can grow the step without end; bounding it keeps the arithmetic in range.
      delta[c] = std::clamp(kMsAdapt[nib] * delta[c] / 256, 16, kMsMaxDelta);
      pOut[f * ch + c] = static_cast<int16_t>(v);
    }
  }
  return nFrames;
}

int FramesIn(const CAcmStream& s, int nBytes) {
  return s.wTag == WAVE_FORMAT_IMA_ADPCM ? ImaFrames(s, nBytes) : MsFrames(s, nBytes);
}

// Checks the source format and fills s from it. On false s may be partly filled, and the caller
// has to discard it.
bool SetUpSource(CAcmStream& s, const WAVEFORMATEX& f) {
  if (f.nChannels < 1 || f.nChannels > 2 || f.wBitsPerSample != 4 || f.nSamplesPerSec == 0) return false;
  s.wTag = f.wFormatTag;
  s.nChannels = f.nChannels;
  s.nBlockAlign = f.nBlockAlign;
  // The format's extra bytes follow the structure directly; cbSize is checked before they are
  // read.
  const BYTE* pExtra = reinterpret_cast<const BYTE*>(&f) + sizeof(WAVEFORMATEX);
  if (f.wFormatTag == WAVE_FORMAT_IMA_ADPCM) {
    const int nHead = 4 * s.nChannels;
    // The block must hold more than its head, and the rest must split into whole groups for all
    // channels.
    if (f.cbSize < 2 || s.nBlockAlign <= nHead || (s.nBlockAlign - nHead) % (4 * s.nChannels) != 0) return false;
    int nMax = (s.nBlockAlign - nHead) * 2 / s.nChannels + 1;
    int nGiven = ReadWord(pExtra);
    if (nGiven > nMax) return false;
    // A count of 0 means the full block; a smaller count is kept, and one above nMax was refused
    // above.
    s.nSamplesPerBlock = nGiven ? nGiven : nMax;
    return true;
  }
  if (f.wFormatTag == WAVE_FORMAT_ADPCM) {
    const int nHead = 7 * s.nChannels;
    if (f.cbSize < 4 || s.nBlockAlign < nHead) return false;
    int nMax = (s.nBlockAlign - nHead) * 2 / s.nChannels + 2;
    int nGiven = ReadWord(pExtra);
    int nCoef = ReadWord(pExtra + 2);
    // At least 2 samples, since the head alone yields two frames. Each coefficient pair takes 4
    // bytes after the two counts, so 7 pairs need a cbSize of at least 32.
    if (nGiven < 2 || nGiven > nMax || nCoef < 1 || f.cbSize < 4 + 4 * nCoef) return false;
    s.nSamplesPerBlock = nGiven;
    s.coefs.resize(static_cast<size_t>(nCoef));
    for (int i = 0; i < nCoef; ++i) {
      s.coefs[static_cast<size_t>(i)].iCoef1 = ReadShort(pExtra + 4 + 4 * i);
      s.coefs[static_cast<size_t>(i)].iCoef2 = ReadShort(pExtra + 6 + 4 * i);
    }
    return true;
  }
  return false;
}

}  // namespace

MMRESULT acmStreamOpen(LPHACMSTREAM phas, HACMDRIVER had, LPWAVEFORMATEX pwfxSrc, LPWAVEFORMATEX pwfxDst,
                       LPWAVEFILTER pwfltr, DWORD_PTR dwCallback, DWORD_PTR, DWORD fdwOpen) {
  // Cleared first, so a failed open or a query leaves a null handle.
  if (phas) *phas = nullptr;
  if (!pwfxSrc || !pwfxDst) return MMSYSERR_INVALPARAM;
  // Decoding is done within the call, so drivers, filters, callbacks and asynchronous streams are
  // refused.
  if (had || pwfltr || dwCallback || (fdwOpen & ACM_STREAMOPENF_ASYNC)) return MMSYSERR_INVALFLAG;
  auto pStream = std::unique_ptr<CAcmStream>(new (std::nothrow) CAcmStream);
  if (!pStream) return MMSYSERR_NOMEM;
  const WAVEFORMATEX& d = *pwfxDst;
  // Only the coding changes: channels and sample rate must be the same on both sides.
  if (!SetUpSource(*pStream, *pwfxSrc) || d.wFormatTag != WAVE_FORMAT_PCM || d.wBitsPerSample != 16 ||
      d.nChannels != pwfxSrc->nChannels || d.nSamplesPerSec != pwfxSrc->nSamplesPerSec ||
      d.nBlockAlign != d.nChannels * 2)
    return ACMERR_NOTPOSSIBLE;
  // A query ends here and its stream is freed on return. It needs no phas, so the null check comes
  // after it.
  if (fdwOpen & ACM_STREAMOPENF_QUERY) return MMSYSERR_NOERROR;
  if (!phas) return MMSYSERR_INVALPARAM;
  *phas = reinterpret_cast<HACMSTREAM>(pStream.release());
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM has, DWORD cbInput, DWORD* pdwOutputBytes, DWORD fdwSize) {
  CAcmStream* s = FromHandle(has);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!pdwOutputBytes) return MMSYSERR_INVALPARAM;
  if (fdwSize != ACM_STREAMSIZEF_SOURCE) return MMSYSERR_INVALFLAG;
  // Whole blocks and the short rest are counted apart, in 64 bits. For mono IMA with blocks of 256
  // bytes, 600 bytes are 2 * 505 + 169 = 1179 frames, or 2358 bytes.
  uint64_t nBlocks = cbInput / static_cast<DWORD>(s->nBlockAlign);
  int nRest = static_cast<int>(cbInput % static_cast<DWORD>(s->nBlockAlign));
  uint64_t nFrames = nBlocks * static_cast<uint64_t>(s->nSamplesPerBlock) + static_cast<uint64_t>(FramesIn(*s, nRest));
  uint64_t nBytes = nFrames * static_cast<uint64_t>(s->nChannels) * 2u;
  // A size that does not fit a DWORD is an error, and the output value is left as it was.
  if (nBytes > 0xFFFFFFFFu) return MMSYSERR_ERROR;
  *pdwOutputBytes = static_cast<DWORD>(nBytes);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  if (!FromHandle(has)) return MMSYSERR_INVALHANDLE;
  if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER) || !pash->pbSrc || !pash->pbDst) return MMSYSERR_INVALPARAM;
  // Preparing only sets the flag that conversion asks for; no memory is allocated or locked.
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  CAcmStream* s = FromHandle(has);
  if (!s) return MMSYSERR_INVALHANDLE;
  if (!pash || pash->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  const size_t nFrameBytes = static_cast<size_t>(s->nChannels) * 2u;
  // Room for one full block, the most a decoder writes, as both cap their frames at
  // nSamplesPerBlock.
  std::vector<int16_t> block(static_cast<size_t>(s->nSamplesPerBlock) * static_cast<size_t>(s->nChannels));
  const BYTE* pSrc = pash->pbSrc;
  DWORD nSrcLeft = pash->cbSrcLength;
  DWORD nUsed = 0, nOut = 0;
  while (nSrcLeft > 0) {
    // Only the last block can be shorter than nBlockAlign.
    int nBytes = static_cast<int>(std::min<DWORD>(nSrcLeft, static_cast<DWORD>(s->nBlockAlign)));
    int nFrames = s->wTag == WAVE_FORMAT_IMA_ADPCM ? ImaBlock(*s, pSrc, nBytes, block.data())
                                                   : MsBlock(*s, pSrc, nBytes, block.data());
    // Returns at once: the used lengths and the done flag are not set, though earlier blocks may
    // already be in the output.
    if (nFrames < 0) return MMSYSERR_ERROR;
    // The rest is too short for a block head, so it stays unused.
    if (nFrames == 0) break;
    size_t nWant = static_cast<size_t>(nFrames) * nFrameBytes;
    if (nWant > pash->cbDstLength - nOut) break;  // the caller sized the output too small: stop whole
    std::memcpy(pash->pbDst + nOut, block.data(), nWant);
    nOut += static_cast<DWORD>(nWant);
    pSrc += nBytes;
    nSrcLeft -= static_cast<DWORD>(nBytes);
    nUsed += static_cast<DWORD>(nBytes);
  }
  // Success does not mean that all input was taken; the caller has to compare this with
  // cbSrcLength.
  pash->cbSrcLengthUsed = nUsed;
  pash->cbDstLengthUsed = nOut;
  pash->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD) {
  if (!FromHandle(has)) return MMSYSERR_INVALHANDLE;
  if (!pash) return MMSYSERR_INVALPARAM;
  if (!(pash->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED)) return ACMERR_UNPREPARED;
  // Only the prepared flag is cleared; the done flag and the used lengths stay readable.
  pash->fdwStatus &= ~static_cast<DWORD>(ACMSTREAMHEADER_STATUSF_PREPARED);
  return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM has, DWORD) {
  CAcmStream* s = FromHandle(has);
  if (!s) return MMSYSERR_INVALHANDLE;
  // The handle is the object's own address, so it must not be used after this call.
  s->dwMagic = 0;
  delete s;
  return MMSYSERR_NOERROR;
}
