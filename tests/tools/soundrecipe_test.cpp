/*
 * Tests sound recipes by building them and measuring the audio that comes out. Wave output goes
 * through the engine's RIFF parser into a Pcm value, on which format, length and peaks are
 * checked; Ogg output goes through the engine's decoder. Further tests cover repeatable bytes,
 * voices in a loop and recipes that must be refused with a message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tools/contentbuild/contentbuild.h"
#include "engine/sound/oggdecode.h"
#include "engine/libs/DSndMgr/riffwave.h"

namespace {

// A decoded wave with its own copies of format and samples. Stereo samples are interleaved, left
// first.
struct Pcm {
  WAVEFORMATEX format{};
  std::vector<int16_t> samples;
  // Largest absolute sample of one channel, stepping by the channel count. Widening to int first
  // lets -32768 become 32768. With no samples the result is 0 and the step is never used, which
  // matters when the format is still zeroed.
  int Peak(int nChannel) const {
    int n = 0;
    for (size_t i = static_cast<size_t>(nChannel); i < samples.size(); i += format.nChannels)
      n = std::max(n, std::abs(static_cast<int>(samples[i])));
    return n;
  }
};

// Copies everything out of the parsed view, so the result does not depend on wav staying alive.
// When no format was found it returns an empty Pcm, and the failed expectation has already been
// recorded.
Pcm FromWav(const std::vector<BYTE>& wav) {
  Pcm p;
  CRiffWave w;
  EXPECT_TRUE(ParseRiffWave(wav.data(), static_cast<DWORD>(wav.size()), &w));
  if (!w.pFormat) return p;
  // A PCM format chunk has 16 bytes; the structure's trailing cbSize is not among them and stays
  // zero.
  std::memcpy(&p.format, w.pFormat, 16);
  // Two bytes per sample: the data is taken as 16-bit.
  p.samples.resize(w.dwDataSize / 2);
  std::memcpy(p.samples.data(), w.pData, p.samples.size() * 2);
  return p;
}

bool Build(const std::string& text, std::vector<BYTE>& out, std::string* pError = nullptr) {
  CContentBuilder builder(CContentSettings{});
  bool b = builder.BuildRecipe(text, out);
  if (pError) *pError = builder.GetError();
  return b;
}

TEST(SoundRecipe, WaveHasItsFormatLengthAndPeak) {
  std::vector<BYTE> out;
  ASSERT_TRUE(Build("[recipe]\nkind=sound\nrate=22050\nlength=200\npeak=50\n"
                    "[voice]\nwave=sine\nfreq=440\n[voice]\nwave=noise\ncutoff=2000\nlevel=30\n",
                    out));
  Pcm p = FromWav(out);
  EXPECT_EQ(p.format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(p.format.nSamplesPerSec, 22050u);
  EXPECT_EQ(p.format.nChannels, 1);
  EXPECT_EQ(p.format.wBitsPerSample, 16);
  // 22050 samples a second for 200 ms is 4410.
  EXPECT_EQ(p.samples.size(), 4410u);
  // peak=50 means half of full scale, 16383 by integer division, with one step allowed for
  // rounding.
  EXPECT_NEAR(p.Peak(0), 32767 / 2, 1);
  // The release envelope brings the end to silence: no click when it stops.
  EXPECT_LT(std::abs(p.samples.back()), 200);
}

TEST(SoundRecipe, StereoPanAndRepeatableBytes) {
  const std::string text = "[recipe]\nkind=sound\nchannels=2\nlength=100\n[voice]\nwave=square\npan=100\n";
  std::vector<BYTE> a, b;
  ASSERT_TRUE(Build(text, a));
  ASSERT_TRUE(Build(text, b));
  EXPECT_EQ(a, b);
  Pcm p = FromWav(a);
  EXPECT_EQ(p.format.nChannels, 2);
  // pan=100 puts the voice wholly in the right channel, so the left must be exactly silent.
  EXPECT_EQ(p.Peak(0), 0);
  EXPECT_GT(p.Peak(1), 20000);
}

TEST(SoundRecipe, OggCarriesItsOrigSize) {
  std::vector<BYTE> out;
  ASSERT_TRUE(Build("[recipe]\nkind=sound\nformat=ogg\nrate=44100\nlength=250\n[voice]\nwave=triangle\nfreq=660\n",
                    out));
  std::unique_ptr<WAVEFORMATEX> pFormat;
  std::unique_ptr<BYTE[]> pPcm;
  DWORD dwSize = 0;
  ASSERT_EQ(DecodeOggToPcm(out.data(), static_cast<DWORD>(out.size()), &pFormat, &pPcm, &dwSize, -1, 0), kOggOk);
  // 250 ms at 44100 is 11025 samples, and at two bytes each 22050 bytes.
  EXPECT_EQ(dwSize, 44100u / 4 * 2);
  EXPECT_EQ(pFormat->nSamplesPerSec, 44100u);
}

TEST(SoundRecipe, LoopingVoicesWrapAroundTheEnd) {
  // A voice that starts late and runs past the end continues at the start.
  std::vector<BYTE> out;
  ASSERT_TRUE(Build("[recipe]\nkind=sound\nlength=100\nloop=yes\n[voice]\nwave=square\nstart=50\nlength=50\n"
                    "attack=0\nrelease=0\n[voice]\nwave=sine\nstart=0\nlength=100\nlevel=1\n",
                    out));
  Pcm p = FromWav(out);
  // Looks just past the middle, where the square voice starts at 50 ms. With attack=0 it is loud
  // at once, and the sine at level 1 is far too quiet to reach 10000.
  EXPECT_GT(std::abs(p.samples[p.samples.size() / 2 + 10]), 10000);
  std::string error;
  // Without loop, a voice that ends at 50 + 80 = 130 ms does not fit a length of 100.
  EXPECT_FALSE(Build("[recipe]\nkind=sound\nlength=100\n[voice]\nstart=50\nlength=80\n", out, &error));
  EXPECT_NE(error, "");
}

TEST(SoundRecipe, BadRecipesFailWithAReason) {
  const char* const cases[] = {
      "[recipe]\nkind=sound\nlength=100\n",                                 // no voice
      "[recipe]\nkind=sound\n[voice]\nwave=sine\n",                          // no length
      "[recipe]\nkind=sound\nlength=100\nformat=mp3\n[voice]\n",             // unknown format
      "[recipe]\nkind=sound\nlength=100\nrate=4000\n[voice]\n",              // rate too low
      "[recipe]\nkind=sound\nlength=100\nchannels=3\n[voice]\n",             // channels
      "[recipe]\nkind=sound\nlength=100\npeak=100\n[voice]\n",               // would clip
      "[recipe]\nkind=sound\nlength=100\n[voice]\nwave=organ\n",             // unknown wave
      "[recipe]\nkind=sound\nlength=100\n[voice]\nfreq=0\n",                 // no frequency
      "[recipe]\nkind=sound\nlength=100\n[voice]\nstart=-5\nlength=10\n",    // before the start
  };
  // A missing message counts as a failure too.
  for (const char* pszRecipe : cases) {
    std::vector<BYTE> out;
    std::string error;
    EXPECT_FALSE(Build(pszRecipe, out, &error)) << pszRecipe;
    EXPECT_NE(error, "") << pszRecipe;
  }
}

}  // namespace
