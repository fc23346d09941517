/*
 * Turns an Ogg Vorbis image in memory into one PCM block and the WAVEFORMATEX that describes it.
 * The size of the block comes from the ORIGSIZE comment of the stream and is settled before
 * decoding starts, not measured from the decoded sound. vorbisfile pulls the compressed bytes
 * through the memory callbacks and returns floats, which are clamped to 16 bits and passed to
 * CPcmWriter. The writer averages frames for half the rate, reduces samples to 8 bits and stops at
 * the end of the block. Sound that ends early is filled up with silence.
 */
#include "engine/sound/oggdecode.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/rez/rezmgr.h"

namespace {

// nPos stays within 0 to nSize; MemRead subtracts the two unsigned values and relies on it.
struct MemoryFile {
  const BYTE* pData;
  size_t nSize;
  size_t nPos;
};

size_t MemRead(void* pDst, size_t nSize, size_t nCount, void* pSource) {
  auto* m = static_cast<MemoryFile*>(pSource);
  if (nSize == 0) return 0;
  // Whole items only, as with fread: 10 bytes left and items of 4 give 2 items and advance by 8.
  size_t nItems = std::min(nCount, (m->nSize - m->nPos) / nSize);
  std::memcpy(pDst, m->pData + m->nPos, nItems * nSize);
  m->nPos += nItems * nSize;
  return nItems;
}

int MemSeek(void* pSource, ogg_int64_t nOffset, int nWhence) {
  auto* m = static_cast<MemoryFile*>(pSource);
  ogg_int64_t nBase = nWhence == SEEK_SET ? 0 : nWhence == SEEK_CUR ? static_cast<ogg_int64_t>(m->nPos)
                                                                    : static_cast<ogg_int64_t>(m->nSize);
  ogg_int64_t nNew = nBase + nOffset;
  // A target outside the data is refused and the position kept. The end itself is allowed, since
  // vorbisfile seeks there to find the length.
  if (nNew < 0 || nNew > static_cast<ogg_int64_t>(m->nSize)) return -1;
  m->nPos = static_cast<size_t>(nNew);
  return 0;
}

long MemTell(void* pSource) { return static_cast<long>(static_cast<MemoryFile*>(pSource)->nPos); }

// Writes converted frames into the output block in its form; stops when the block is full.
class CPcmWriter {
 public:
  CPcmWriter(BYTE* pOut, DWORD dwSize, int nChannels, bool b8Bit, bool bHalve)
      : m_pOut(pOut), m_dwSize(dwSize), m_nChannels(nChannels), m_b8Bit(b8Bit), m_bHalve(bHalve) {}

  bool Full() const { return m_dwPos >= m_dwSize; }
  DWORD Written() const { return m_dwPos; }

  // One round of interleaved 16-bit frames.
  void Write(const int16_t* pFrames, int nFrames) {
    // Halving keeps the channels apart: the stereo frames (100, 200) and (300, 400) become the one
    // frame (200, 300).
    if (!m_bHalve) {
      for (int i = 0; i < nFrames * m_nChannels && !Full(); ++i) Put(pFrames[i], 1);
      return;
    }
    // Pairs of frames are averaged; a last odd frame of the round is dropped.
    for (int f = 0; f + 1 < nFrames && !Full(); f += 2)
      for (int c = 0; c < m_nChannels; ++c)
        Put(pFrames[f * m_nChannels + c] + pFrames[(f + 1) * m_nChannels + c], 2);
  }

 private:
  // nSum is one sample or the sum of two (nCount 2).
  void Put(int nSum, int nCount) {
    // Needed here because the channel loop of the halving branch does not test for a full block
    // between samples.
    if (Full()) return;
    // A sample of 0 becomes 127, the middle value, and 32767 becomes 254. For a sum of two the
    // divisor is 512, which averages and scales in one step.
    if (m_b8Bit) {
      // Clamped, so that full negative gives 0 and does not wrap to the loudest positive byte.
      m_pOut[m_dwPos++] = static_cast<BYTE>(std::clamp(127 + nSum / (256 * nCount), 0, 255));
    } else if (m_dwPos + 2 <= m_dwSize) {
      auto s = static_cast<int16_t>(nSum / nCount);
      std::memcpy(m_pOut + m_dwPos, &s, 2);
      m_dwPos += 2;
    } else {
      // A single byte left cannot take a 16-bit sample; marking the block full ends the loops in
      // Write. Sizes rounded to whole frames do not get here.
      m_dwPos = m_dwSize;
    }
  }

  BYTE* m_pOut;
  DWORD m_dwSize;
  DWORD m_dwPos = 0;
  int m_nChannels;
  bool m_b8Bit;
  bool m_bHalve;
};

// The ORIGSIZE value, or -1 when it is missing, not a number, not positive or too large.
int64_t ReadOrigSize(vorbis_comment* pComment) {
  const char* pszValue = vorbis_comment_query(pComment, "ORIGSIZE", 0);
  if (!pszValue) {
    std::printf("ORIGSIZE comment query failed!\n");
    return -1;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good value.
  errno = 0;
  char* pEnd = nullptr;
  long long n = std::strtoll(pszValue, &pEnd, 10);
  if (pEnd == pszValue || errno == ERANGE || n <= 0 || n > kOggMaxOrigSize) return -1;
  return n;
}

}  // namespace

// The output pointers are assigned at the very end, so a failed call leaves them as they were. A
// rate limit of -1 turns halving off.
int DecodeOggToPcm(const BYTE* pData, DWORD dwSize, std::unique_ptr<WAVEFORMATEX>* ppFormat,
                   std::unique_ptr<BYTE[]>* ppPcm, DWORD* pdwPcmSize, int nRateLimit, DWORD dwFlags) {
  if (!pData || !ppFormat || !ppPcm || !pdwPcmSize) return kOggNotVorbis;
  MemoryFile mem{pData, dwSize, 0};
  // There is no close callback, because the memory belongs to the caller.
  ov_callbacks cb{&MemRead, &MemSeek, nullptr, &MemTell};
  OggVorbis_File vf;
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) < 0) return kOggNotVorbis;
  // Declared after the successful open, so that each later return releases the decoder state.
  struct Closer {
    OggVorbis_File* p;
    ~Closer() { ov_clear(p); }
  } closer{&vf};

  vorbis_info* pInfo = ov_info(&vf, 0);
  // The channel check also protects the divisions by nChannels below.
  if (!pInfo || pInfo->channels < 1 || pInfo->rate <= 0) return kOggNotVorbis;
  const int nChannels = pInfo->channels;
  // The value is used as a byte count of 16-bit sound at the full rate. For stereo, 1003 is cut to
  // 1000, as a frame takes 4 bytes.
  int64_t nOrig = ReadOrigSize(ov_comment(&vf, 0));
  // Whole 16-bit frames only, so the block always holds complete frames.
  if (nOrig > 0) nOrig -= nOrig % (2 * nChannels);
  if (nOrig <= 0) return kOggNoSize;

  const bool b8Bit = (dwFlags & kOggFlag8Bit) != 0;
  // A rate equal to the limit is halved too: 44100 with a limit of 44100 gives 22050.
  const bool bHalve = nRateLimit != -1 && static_cast<unsigned long>(pInfo->rate) >= static_cast<unsigned>(nRateLimit);
  DWORD dwRate = static_cast<DWORD>(pInfo->rate);
  int64_t nOut;
  if (!bHalve) {
    nOut = b8Bit ? nOrig / 2 : nOrig;
  } else {
    // The halved rate is made even: 22050 gives 11025 and then 11024.
    dwRate = (dwRate / 2) & ~1u;
    nOut = b8Bit ? nOrig / 4 : nOrig / 2;
  }
  const int nBlockAlign = b8Bit ? nChannels : nChannels * 2;
  // Halving can split a frame again: 1002 bytes of 16-bit mono become 501 and are cut to 500. A
  // very small size may reach 0 here.
  nOut -= nOut % nBlockAlign;
  if (nOut <= 0) return kOggNoSize;

  std::unique_ptr<WAVEFORMATEX> pFormat(new (std::nothrow) WAVEFORMATEX{});
  if (!pFormat) return kOggNoSize;
  pFormat->wFormatTag = WAVE_FORMAT_PCM;
  pFormat->nChannels = static_cast<WORD>(nChannels);
  pFormat->nSamplesPerSec = dwRate;
  pFormat->wBitsPerSample = b8Bit ? 8 : 16;
  pFormat->nBlockAlign = static_cast<WORD>(nBlockAlign);
  pFormat->nAvgBytesPerSec = dwRate * static_cast<DWORD>(nBlockAlign);
  pFormat->cbSize = 0;
  std::unique_ptr<BYTE[]> pPcm(new (std::nothrow) BYTE[static_cast<size_t>(nOut)]);
  if (!pPcm) return kOggNoSize;

  CPcmWriter writer(pPcm.get(), static_cast<DWORD>(nOut), nChannels, b8Bit, bHalve);
  int16_t conv[4096];
  // Keeps frames times channels within conv: 2048 frames for stereo, 16 for the 255 channels
  // Vorbis allows at most.
  const int nMaxFrames = std::max(1, 4096 / nChannels);
  int nFirstStream = -1;
  while (!writer.Full()) {
    float** ppChannels = nullptr;
    int nStream = 0;
    long nFrames = ov_read_float(&vf, &ppChannels, nMaxFrames, &nStream);
    if (nFrames == OV_HOLE) continue;  // a lost page is skipped
    // The end of the data and a decoding error both stop the loop; what was decoded so far is kept
    // and the call still succeeds.
    if (nFrames <= 0) break;
    // A chained stream may have another channel count, and nChannels would then no longer fit
    // ppChannels.
    if (nFirstStream < 0) nFirstStream = nStream;
    if (nStream != nFirstStream) break;  // only the first logical stream belongs to the sound
    const int n = static_cast<int>(std::min<long>(nFrames, nMaxFrames));
    for (int f = 0; f < n; ++f)
      for (int c = 0; c < nChannels; ++c) {
        // Clamped before the cast: a corrupt stream can give any float, NaN included.
        float x = ppChannels[c][f] * 32767.0f;
        // The negated test is true for NaN, which becomes -32768; a plain x <= -32768.0f would let
        // it through to the cast.
        if (!(x > -32768.0f)) x = -32768.0f;
        if (x > 32767.0f) x = 32767.0f;
        conv[f * nChannels + c] = static_cast<int16_t>(x);
      }
    // Each round is halved by itself, so rounds with an odd frame count shorten the sound a little
    // and the fill below makes up for it.
    writer.Write(conv, n);
  }
  const DWORD dwWritten = writer.Written();
  // 127 matches what Put writes for a sample of 0 in 8-bit form.
  if (dwWritten < nOut) std::memset(pPcm.get() + dwWritten, b8Bit ? 127 : 0, static_cast<size_t>(nOut) - dwWritten);

  *ppFormat = std::move(pFormat);
  *ppPcm = std::move(pPcm);
  *pdwPcmSize = static_cast<DWORD>(nOut);
  return kOggOk;
}

COggVorbisDecoder::COggVorbisDecoder() : CKilnSoundDecoder(RezExtToType("OGG"), ".OGG") {}

// Passes no rate limit, so the sound keeps its rate, and reduces the different failure codes to
// false.
bool COggVorbisDecoder::Decode(const BYTE* pData, DWORD dwSize, std::unique_ptr<WAVEFORMATEX>* ppFormat,
                               std::unique_ptr<BYTE[]>* ppPcm, DWORD* pdwPcmSize) {
  return DecodeOggToPcm(pData, dwSize, ppFormat, ppPcm, pdwPcmSize, -1, m_b8Bit ? kOggFlag8Bit : 0) == kOggOk;
}
