/*
 * Checks ADPCM-to-PCM decoding through the ACM stream calls, using tiny blocks built by hand whose
 * decoded samples are worked out in advance. Ima and Ms assemble a source format with its trailing
 * bytes, and Convert takes that format and the block through open, size, prepare, convert,
 * unprepare and close, returning the 16-bit samples. An empty result can stand for a refused open
 * or a failed conversion, so a test that cares which one it was also asks for the result code. The
 * last test opens streams directly, because it expects refusals.
 */
#include "platform/audio/acm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A compressed source format followed by its extra bytes.
struct SourceFormat {
  std::vector<BYTE> bytes;
  // The pointer leads into the vector, so it holds until the vector is resized or this object goes
  // away. A copy of the struct has its own storage.
  LPWAVEFORMATEX Get() { return reinterpret_cast<LPWAVEFORMATEX>(bytes.data()); }
};

// Stores the low 16 bits, low byte first. Negative coefficients work too: -256 becomes 00 FF.
void PutWord(std::vector<BYTE>& v, int w) {
  v.push_back(static_cast<BYTE>(w & 0xFF));
  v.push_back(static_cast<BYTE>((w >> 8) & 0xFF));
}

// The defaults describe a well-formed format. The samples-per-block word is appended even when
// cbSize is 0, so that case tests the declared size and not the bytes present.
SourceFormat Ima(int nChannels, int nBlockAlign, int nSamplesPerBlock, int nBits = 4, int cbSize = 2) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  f.nChannels = static_cast<WORD>(nChannels);
  f.nSamplesPerSec = 22050;
  f.nBlockAlign = static_cast<WORD>(nBlockAlign);
  f.wBitsPerSample = static_cast<WORD>(nBits);
  f.cbSize = static_cast<WORD>(cbSize);
  SourceFormat s;
  s.bytes.resize(sizeof(f));
  std::memcpy(s.bytes.data(), &f, sizeof(f));
  PutWord(s.bytes, nSamplesPerBlock);
  return s;
}

SourceFormat Ms(int nChannels, int nBlockAlign, int nSamplesPerBlock, const std::vector<std::pair<int, int>>& coefs,
                int cbSizeCut = 0) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_ADPCM;
  f.nChannels = static_cast<WORD>(nChannels);
  f.nSamplesPerSec = 22050;
  f.nBlockAlign = static_cast<WORD>(nBlockAlign);
  f.wBitsPerSample = 4;
  // Two words (samples per block and coefficient count) plus four bytes per pair: two pairs give
  // 12. cbSizeCut lowers the declared size alone; all pairs are still written below.
  f.cbSize = static_cast<WORD>(4 + 4 * coefs.size() - static_cast<size_t>(cbSizeCut));
  SourceFormat s;
  s.bytes.resize(sizeof(f));
  std::memcpy(s.bytes.data(), &f, sizeof(f));
  PutWord(s.bytes, nSamplesPerBlock);
  PutWord(s.bytes, static_cast<int>(coefs.size()));
  for (auto [a, b] : coefs) {
    PutWord(s.bytes, a);
    PutWord(s.bytes, b);
  }
  return s;
}

WAVEFORMATEX Pcm16(int nChannels) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<WORD>(nChannels);
  f.nSamplesPerSec = 22050;
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<WORD>(2 * nChannels);
  f.nAvgBytesPerSec = 22050u * f.nBlockAlign;
  return f;
}

// Runs the whole open/size/convert/close sequence; empty on any failure.
std::vector<int16_t> Convert(SourceFormat src, std::vector<BYTE> data, MMRESULT* pResult = nullptr) {
  WAVEFORMATEX dst = Pcm16(src.Get()->nChannels);
  HACMSTREAM has = nullptr;
  MMRESULT r = acmStreamOpen(&has, nullptr, src.Get(), &dst, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME);
  // Holds the open result for now; a conversion that is reached overwrites it.
  if (pResult) *pResult = r;
  if (r != MMSYSERR_NOERROR) return {};
  DWORD dwOut = 0;
  EXPECT_EQ(acmStreamSize(has, static_cast<DWORD>(data.size()), &dwOut, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  // The 64 spare samples leave room to notice a conversion that reports more output than
  // acmStreamSize promised.
  std::vector<int16_t> out(dwOut / 2 + 64);
  ACMSTREAMHEADER h{};
  h.cbStruct = sizeof(h);
  h.pbSrc = data.data();
  h.cbSrcLength = static_cast<DWORD>(data.size());
  h.pbDst = reinterpret_cast<BYTE*>(out.data());
  h.cbDstLength = static_cast<DWORD>(out.size() * 2);
  // A header that has not been prepared must be refused, and the refusal must leave the stream
  // usable for the real conversion below.
  EXPECT_EQ(acmStreamConvert(has, &h, 0), static_cast<MMRESULT>(ACMERR_UNPREPARED));
  EXPECT_EQ(acmStreamPrepareHeader(has, &h, 0), MMSYSERR_NOERROR);
  r = acmStreamConvert(has, &h, 0);
  if (pResult) *pResult = r;
  acmStreamUnprepareHeader(has, &h, 0);
  EXPECT_EQ(acmStreamClose(has, 0), MMSYSERR_NOERROR);
  if (r != MMSYSERR_NOERROR) return {};
  EXPECT_EQ(h.cbDstLengthUsed, dwOut);
  out.resize(h.cbDstLengthUsed / 2);
  return out;
}

TEST(Acm, ImaMonoBlock) {
  // Predictor 1000, step index 0, then the nibbles 7 7 F 0 0 0 0 8 (low nibble first).
  std::vector<BYTE> block = {0xE8, 0x03, 0, 0, 0x77, 0x0F, 0x00, 0x80};
  // Eight bytes hold a 4-byte header and 8 nibbles, so 1 + 8 = 9 samples. The first nibble 7 at
  // step 7 adds 0 + 7 + 3 + 1 = 11, giving 1011.
  auto out = Convert(Ima(1, 8, 9), block);
  EXPECT_EQ(out, (std::vector<int16_t>{1000, 1011, 1041, 978, 987, 995, 1002, 1008, 1002}));
}

TEST(Acm, ImaStereoInterleavesFourByteGroups) {
  std::vector<BYTE> block = {0xE8, 0x03, 0, 0, 0x0C, 0xFE, 0, 0,  // predictors 1000 and -500
                             0x77, 0x0F, 0x00, 0x80, 0, 0, 0, 0};
  // The right channel's nibbles are all 0 at step 7, which adds 7 >> 3 = 0, so it stays at -500.
  // Any left nibble leaking across would move it.
  auto out = Convert(Ima(2, 16, 9), block);
  std::vector<int16_t> left = {1000, 1011, 1041, 978, 987, 995, 1002, 1008, 1002};
  ASSERT_EQ(out.size(), 18u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(out[2 * i], left[i]);
    EXPECT_EQ(out[2 * i + 1], -500);
  }
}

TEST(Acm, ImaShortLastBlockGivesTheFramesItHolds) {
  std::vector<BYTE> data = {0xE8, 0x03, 0, 0, 0x77, 0x0F, 0x00, 0x80, 0x10, 0x00, 0, 0, 0x77, 0x07};
  // The second block has its header (predictor 16) but just two data bytes, less than a 4-byte
  // group, so those nibbles give no samples.
  auto out = Convert(Ima(1, 8, 9), data);
  ASSERT_EQ(out.size(), 10u);  // 9 + the header sample of the short block
  EXPECT_EQ(out[9], 16);
}

TEST(Acm, MsMonoBlock) {
  // Coefficient set 1 (512, -256), delta 16, sample1 100, sample2 90; nibbles 1 F 7 0.
  std::vector<BYTE> block = {1, 16, 0, 100, 0, 90, 0, 0x1F, 0x70};
  // The older sample comes out first: 90, 100. Then (100 * 512 - 90 * 256) / 256 = 110, plus
  // nibble 1 times delta 16, gives 126.
  auto out = Convert(Ms(1, 9, 6, {{256, 0}, {512, -256}}), block);
  EXPECT_EQ(out, (std::vector<int16_t>{90, 100, 126, 136, 258, 380}));
}

TEST(Acm, MsCoefficientIndexOutOfRangeFailsTheConversion) {
  MMRESULT r = 0;
  // The block asks for set 5 where the format has one. The index sits in the data, so the open
  // succeeds and the conversion is what fails.
  auto out = Convert(Ms(1, 9, 6, {{256, 0}}), {5, 16, 0, 100, 0, 90, 0, 0x1F, 0x70}, &r);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(r, static_cast<MMRESULT>(MMSYSERR_ERROR));
}

TEST(Acm, RefusesFormatsItCannotDecode) {
  WAVEFORMATEX pcm = Pcm16(1);
  struct Case {
    const char* pszWhat;
    SourceFormat src;
  } cases[] = {
      {"ima 8 bits", Ima(1, 8, 9, 8)},
      {"ima without extra bytes", Ima(1, 8, 9, 4, 0)},
      {"ima block not whole groups", Ima(1, 6, 0)},
      {"ima samples per block too many", Ima(1, 8, 10)},
      {"ima 3 channels", Ima(3, 24, 9)},
      {"ms without coefficients", Ms(1, 9, 6, {})},
      {"ms coefficients cut", Ms(1, 9, 6, {{256, 0}, {512, -256}}, 4)},
      {"ms samples per block too many", Ms(1, 9, 7, {{256, 0}})},
      {"pcm source", [&] {
         SourceFormat s;
         s.bytes.resize(sizeof(pcm));
         std::memcpy(s.bytes.data(), &pcm, sizeof(pcm));
         return s;
       }()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    // A non-null start value shows that a refused open clears the handle.
    HACMSTREAM has = reinterpret_cast<HACMSTREAM>(1);
    EXPECT_EQ(acmStreamOpen(&has, nullptr, c.src.Get(), &pcm, nullptr, 0, 0, 0),
              static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
    EXPECT_EQ(has, nullptr);
  }
  SourceFormat ok = Ima(1, 8, 9);
  // The source is mono 4-bit ADPCM that opens elsewhere, so these refusals come from the
  // destination: a different channel count, then 8-bit output.
  WAVEFORMATEX stereo = Pcm16(2), eight = Pcm16(1);
  eight.wBitsPerSample = 8;
  eight.nBlockAlign = 1;
  HACMSTREAM has = nullptr;
  EXPECT_EQ(acmStreamOpen(&has, nullptr, ok.Get(), &stereo, nullptr, 0, 0, 0), static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
  EXPECT_EQ(acmStreamOpen(&has, nullptr, ok.Get(), &eight, nullptr, 0, 0, 0), static_cast<MMRESULT>(ACMERR_NOTPOSSIBLE));
  EXPECT_EQ(acmStreamSize(nullptr, 8, nullptr, 0), static_cast<MMRESULT>(MMSYSERR_INVALHANDLE));
}

}  // namespace
