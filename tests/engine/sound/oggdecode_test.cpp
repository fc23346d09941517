/*
 * Round-trips synthetic 440 Hz tones through the Vorbis encoder and DecodeOggToPcm, then checks
 * the status, wave format, byte count and samples that come back. Tone makes the PCM, Encode wraps
 * it in an Ogg stream with the comments a test picks, and Decode gathers the decoder's outputs in
 * a Decoded. The codec is lossy, so levels are compared within tolerances, while sizes and format
 * fields must match exactly. The ORIGSIZE comment matters throughout, because the size of the
 * decoded block follows from it.
 */
#include "engine/sound/oggdecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tools/contentbuild/oggenc.h"

namespace {

// Writes the tone to the first channel of each frame and leaves the others at zero, which gives
// the stereo test a silent right side. The frame count is truncated: 22050 Hz for 0.05 s is
// 1102.5, so 1102 frames.
std::vector<int16_t> Tone(long nRate, double dSeconds, int nChannels, double dAmplitude, bool bSquare = false) {
  size_t n = static_cast<size_t>(nRate * dSeconds);
  std::vector<int16_t> v(n * static_cast<size_t>(nChannels));
  for (size_t i = 0; i < n; ++i) {
    double s = std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / static_cast<double>(nRate));
    if (bSquare) s = s >= 0 ? 1.0 : -1.0;
    // Clamping comes before scaling, so the source stays within -32767 to 32767 and the cast
    // cannot overflow. An amplitude of 0.5 peaks at 16384.
    v[i * static_cast<size_t>(nChannels)] = static_cast<int16_t>(std::lround(std::clamp(s * dAmplitude, -1.0, 1.0) * 32767));
  }
  return v;
}

// Owns everything one decode returns. A failed decode leaves pPcm null, so tests assert nResult
// before they touch the format or samples.
struct Decoded {
  int nResult = -1;
  std::unique_ptr<WAVEFORMATEX> pFormat;
  std::unique_ptr<BYTE[]> pPcm;
  DWORD dwSize = 0;
  std::vector<int16_t> Samples16() const {
    std::vector<int16_t> v(dwSize / 2);
    std::memcpy(v.data(), pPcm.get(), v.size() * 2);
    return v;
  }
};

Decoded Decode(const std::vector<uint8_t>& ogg, int nRateLimit = -1, DWORD dwFlags = 0) {
  Decoded d;
  d.nResult = DecodeOggToPcm(ogg.data(), static_cast<DWORD>(ogg.size()), &d.pFormat, &d.pPcm, &d.dwSize, nRateLimit,
                             dwFlags);
  return d;
}

std::vector<uint8_t> Encode(const std::vector<int16_t>& pcm, int nChannels, long nRate, const oggenc::Comments& c) {
  std::vector<uint8_t> out;
  // EXPECT, not ASSERT, because gtest's ASSERT macros return without a value and so cannot be used
  // in a function that returns one.
  EXPECT_TRUE(oggenc::EncodeOggVorbis(pcm, nChannels, nRate, 0.4f, c, &out));
  return out;
}

TEST(OggDecode, ToneComesBackAtItsSizeAndLevel) {
  auto pcm = Tone(44100, 0.1, 1, 0.5);
  auto ogg = Encode(pcm, 1, 44100, {{"ORIGSIZE", oggenc::OrigSizeOf(pcm)}});
  Decoded d = Decode(ogg);
  ASSERT_EQ(d.nResult, kOggOk);
  EXPECT_EQ(d.dwSize, pcm.size() * 2);
  EXPECT_EQ(d.pFormat->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(d.pFormat->nChannels, 1);
  EXPECT_EQ(d.pFormat->nSamplesPerSec, 44100u);
  EXPECT_EQ(d.pFormat->nBlockAlign, 2);
  EXPECT_EQ(d.pFormat->nAvgBytesPerSec, 88200u);
  EXPECT_EQ(d.pFormat->cbSize, 0);
  auto out = d.Samples16();
  double e0 = 0, e1 = 0;
  for (size_t i = 0; i < pcm.size(); ++i) {
    e0 += double(pcm[i]) * pcm[i];
    e1 += double(out[i]) * out[i];
  }
  // The root of the energy ratio is the ratio of RMS levels. It tolerates the small per-sample
  // differences of a lossy codec but still catches a wrong gain.
  EXPECT_NEAR(std::sqrt(e1 / e0), 1.0, 0.05);
}

TEST(OggDecode, StereoKeepsItsChannelsApart) {
  auto pcm = Tone(22050, 0.1, 2, 0.5);  // left only
  auto ogg = Encode(pcm, 2, 22050, {{"ORIGSIZE", oggenc::OrigSizeOf(pcm)}});
  Decoded d = Decode(ogg);
  ASSERT_EQ(d.nResult, kOggOk);
  EXPECT_EQ(d.pFormat->nBlockAlign, 4);
  auto out = d.Samples16();
  int nLeft = 0, nRight = 0;
  for (size_t i = 0; i < out.size(); i += 2) {
    nLeft = std::max(nLeft, std::abs(int(out[i])));
    nRight = std::max(nRight, std::abs(int(out[i + 1])));
  }
  // The source peaks at 16384 on the left and 0 on the right. The limits leave room for coding
  // loss and slight leakage, yet swapped or mixed channels would fail.
  EXPECT_GT(nLeft, 14000);
  EXPECT_LT(nRight, 1500);
}

TEST(OggDecode, NotAVorbisStream) {
  auto pcm = Tone(22050, 0.05, 1, 0.5);
  auto ogg = Encode(pcm, 1, 22050, {{"ORIGSIZE", oggenc::OrigSizeOf(pcm)}});
  auto notVorbis = ogg;
  auto at = std::search(notVorbis.begin(), notVorbis.end(), std::begin("vorbis"), std::end("vorbis") - 1);
  ASSERT_NE(at, notVorbis.end());
  *at = 'X';  // the identification header's magic
  struct Case {
    const char* pszWhat;
    std::vector<uint8_t> data;
  } cases[] = {
      {"a few bytes", {'h', 'e', 'l', 'l', 'o'}},
      {"nothing", {}},
      {"4 KB without a page", std::vector<uint8_t>(4096, 0x4F)},
      {"first page only", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 58)},
      {"identification header damaged", notVorbis},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    Decoded d = Decode(c.data);
    EXPECT_EQ(d.nResult, kOggNotVorbis);
    EXPECT_EQ(d.pPcm, nullptr);
  }
  std::unique_ptr<WAVEFORMATEX> f;
  std::unique_ptr<BYTE[]> p;
  DWORD n = 0;
  // A null pointer with a nonzero size has to be turned down before any byte is read.
  EXPECT_EQ(DecodeOggToPcm(nullptr, 10, &f, &p, &n, -1, 0), kOggNotVorbis);
}

TEST(OggDecode, UnusableOrigSize) {
  auto pcm = Tone(22050, 0.05, 2, 0.5);
  // The values cover zero, a negative, text, a number too large for 64 bits, and 268435460, which
  // is a whole number of 4-byte stereo frames and so is refused for its size alone. "3" is
  // positive but shorter than one such frame.
  for (const char* pszValue : {"", "0", "-4000", "abc", "99999999999999999999", "268435460", "3"}) {
    SCOPED_TRACE(pszValue);
    oggenc::Comments c = {{"TITLE", "x"}};
    if (*pszValue) c.push_back({"ORIGSIZE", pszValue});
    Decoded d = Decode(Encode(pcm, 2, 22050, c));
    EXPECT_EQ(d.nResult, kOggNoSize);
    EXPECT_EQ(d.pPcm, nullptr);
  }
}

// ORIGSIZE counts bytes of 16-bit output, even when 8-bit output is asked for. The tone has 1102
// samples, so nTrue is 2204; adding 4000 gives 6204 bytes, or 3102 in 8-bit form.
TEST(OggDecode, BlockIsPaddedOrCutToOrigSize) {
  auto pcm = Tone(22050, 0.05, 1, 0.5);
  const size_t nTrue = pcm.size() * 2;
  struct Case {
    size_t nOrig;
    DWORD dwFlags;
    size_t nExpected;
    int nSilence;
  } cases[] = {{nTrue + 4000, 0, nTrue + 4000, 0},
               {1000, 0, 1000, -1},
               {1001, 0, 1000, -1},  // whole frames only
               {nTrue + 4000, kOggFlag8Bit, (nTrue + 4000) / 2, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nOrig);
    Decoded d = Decode(Encode(pcm, 1, 22050, {{"ORIGSIZE", std::to_string(c.nOrig)}}), -1, c.dwFlags);
    ASSERT_EQ(d.nResult, kOggOk);
    ASSERT_EQ(d.dwSize, c.nExpected);
    if (c.nSilence >= 0) {
      // The last 1500 bytes lie wholly in the padding: from 4704 against 2204 bytes of tone, or
      // from 1602 against 1102 in 8-bit form. Silence is 0 in 16-bit data and 127 in 8-bit data;
      // -1 in the table skips this check.
      for (size_t i = d.dwSize - 1500; i < d.dwSize; ++i) ASSERT_EQ(d.pPcm[i], c.nSilence) << i;
    }
  }
}

// A rate equal to the limit is already halved, a rate below it is kept, and a limit of -1 turns
// halving off.
TEST(OggDecode, HalvingFromTheRateLimit) {
  struct Case {
    long nRate;
    int nLimit;
    DWORD dwRate;
    bool bHalved;
  } cases[] = {{44100, 44100, 22050, true}, {44100, -1, 44100, false}, {22050, 44100, 22050, false},
               {48000, 44100, 24000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nRate << " limit " << c.nLimit);
    auto pcm = Tone(c.nRate, 0.05, 1, 0.5);
    auto ogg = Encode(pcm, 1, c.nRate, {{"ORIGSIZE", oggenc::OrigSizeOf(pcm)}});
    Decoded d = Decode(ogg, c.nLimit);
    ASSERT_EQ(d.nResult, kOggOk);
    EXPECT_EQ(d.pFormat->nSamplesPerSec, c.dwRate);
    // Half the samples at two bytes each gives one byte per source sample, rounded down to a whole
    // sample. 2205 source samples become 1102, or 2204 bytes.
    EXPECT_EQ(d.dwSize, c.bHalved ? pcm.size() & ~1u : pcm.size() * 2);
    EXPECT_EQ(d.pFormat->nAvgBytesPerSec, c.dwRate * 2);
    // Halving averages pairs, so the level stays.
    auto out = d.Samples16();
    int nPeak = 0;
    for (int16_t s : out) nPeak = std::max(nPeak, std::abs(int(s)));
    EXPECT_NEAR(nPeak, 16384, 1500);
  }
}

TEST(OggDecode, EightBitOutputDoesNotWrapAtFullNegative) {
  // A full-scale square wave overshoots when decoded, so samples clamp at -32768 and 32767.
  auto pcm = Tone(22050, 0.1, 1, 1.0, true);
  auto ogg = Encode(pcm, 1, 22050, {{"ORIGSIZE", oggenc::OrigSizeOf(pcm)}});
  for (int nLimit : {-1, 22050}) {
    SCOPED_TRACE(nLimit);
    Decoded d16 = Decode(ogg, nLimit, 0);
    Decoded d8 = Decode(ogg, nLimit, kOggFlag8Bit);
    ASSERT_EQ(d16.nResult, kOggOk);
    ASSERT_EQ(d8.nResult, kOggOk);
    EXPECT_EQ(d8.pFormat->wBitsPerSample, 8);
    EXPECT_EQ(d8.pFormat->nBlockAlign, 1);
    auto s16 = d16.Samples16();
    ASSERT_EQ(d8.dwSize, s16.size());
    bool bSawFullNegative = false;
    for (size_t i = 0; i < s16.size(); ++i) {
      // The division truncates toward zero, so -32768 gives 127 - 128 = -1, which must clamp to 0
      // instead of wrapping to 255. The top value 32767 gives 254.
      int nExpected = std::clamp(127 + s16[i] / 256, 0, 255);
      ASSERT_EQ(d8.pPcm[i], nExpected) << "sample " << i << " = " << s16[i];
      bSawFullNegative |= nLimit == -1 && s16[i] == -32768;
    }
    if (nLimit == -1) {
      // Without a sample at -32768 the wrap case would go untested. This is demanded just for the
      // unhalved decode, since averaging pairs can pull the extremes in.
      EXPECT_TRUE(bSawFullNegative);
    }
  }
}

}  // namespace
