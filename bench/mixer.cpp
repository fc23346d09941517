// The software mixer with 32 voices into 44.1 kHz stereo; "core_percent" is the share of one core
// that mixing in real time takes (goal: under 2). The reference mixes the same voices with the
// plainest loop that does the same work: linear interpolation, a gain per side, one clamp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/dsound.h"
#include "platform/sys/fenbackend.h"

namespace {

// Measures what mixing 32 looping voices through the DirectSound layer costs, next to a plain loop
// over voices held in vectors. Both benchmarks derive format, waveform, pitch, volume and pan from
// the voice index by the same formulas, so a change to one set-up must be made in the other too.
// The voices are built before the timed loop, which then mixes blocks of 1024 frames, and both
// runs end in the same counter code.
void SetMixCounters(benchmark::State& state, int nFrames) {
  state.SetItemsProcessed(state.iterations() * nFrames);
  const double dAudioSeconds = static_cast<double>(state.iterations()) * nFrames / 44100.0;
  // Rate and invert together give 100 * time / audio seconds: a block of 1024 frames is 23.2 ms of
  // sound, so mixing it in 0.232 ms reads as 1.
  state.counters["core_percent"] =
      benchmark::Counter(dAudioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Mix32Voices(benchmark::State& state) {
  fenplat::SetBackend(fenplat::Backend::Null);
  LPDIRECTSOUND pDS = nullptr;
  if (DirectSoundCreate(nullptr, &pDS, nullptr) != DS_OK) {
    state.SkipWithError("no device");
    return;
  }
  pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
  std::vector<LPDIRECTSOUNDBUFFER> buffers;
  for (int i = 0; i < 32; ++i) {
    // A mix of what the game plays: mono effects at 22050 Hz (resampled, some pitched) and stereo
    // music at the device rate.
    const bool bStereo = i % 4 == 0;
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = bStereo ? 2 : 1;
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(f.nChannels * 2);
    f.nSamplesPerSec = bStereo ? 44100 : 22050;
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    // One second of sound per buffer: 44100 bytes for mono, 176400 for stereo.
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0x100EA, f.nAvgBytesPerSec, 0, &f};
    LPDIRECTSOUNDBUFFER p = nullptr;
    if (pDS->CreateSoundBuffer(&d, &p, nullptr) != DS_OK) continue;
    LPVOID p1, p2;
    DWORD n1, n2;
    if (p->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER) == DS_OK) {
      auto* s = static_cast<int16_t*>(p1);
      // A sawtooth from -1000 to 999. The unsigned subtraction wraps below zero and the cast
      // brings it back: k = 0 gives -1000, k = 55 gives 35 - 1000 = -965.
      for (DWORD k = 0; k < n1 / 2; ++k) s[k] = static_cast<int16_t>((k * 37) % 2000 - 1000);
      p->Unlock(p1, n1, p2, n2);
    }
    p->SetVolume(-300 * (i % 8));
    p->SetPan(-5000 + 300 * i);
    // Voices 4, 16 and 28 are stereo and are pitched here too, voice 4 to 26050 Hz.
    if (i % 3 == 1) p->SetFrequency(22050 + 1000u * static_cast<DWORD>(i));
    p->Play(0, 0, DSBPLAY_LOOPING);
    buffers.push_back(p);
  }
  constexpr int kFrames = 1024;
  std::vector<int16_t> out(2 * kFrames);
  for (auto _ : state) {
    fenplat::DsRender(pDS, out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  SetMixCounters(state, kFrames);
  for (auto* p : buffers) p->Release();
  pDS->Release();
}
BENCHMARK(BM_Mix32Voices);

void BM_MixReference(benchmark::State& state) {
  struct Voice {
    std::vector<int16_t> samples;
    int nChannels;
    double fStep;
    // Position in source frames, with its fraction; it carries over from block to block.
    double fPos = 0;
    float fLeft, fRight;
  };
  std::vector<Voice> voices;
  for (int i = 0; i < 32; ++i) {
    const bool bStereo = i % 4 == 0;
    const int nRate = bStereo ? 44100 : 22050;
    Voice v{
        std::vector<int16_t>(static_cast<size_t>(nRate) * (bStereo ? 2 : 1)), bStereo ? 2 : 1, 0, 0, 0, 0};
    for (size_t k = 0; k < v.samples.size(); ++k) v.samples[k] = static_cast<int16_t>((k * 37) % 2000 - 1000);
    const double fFreq = i % 3 == 1 ? 22050 + 1000.0 * i : nRate;
    v.fStep = fFreq / 44100.0;
    // Hundredths of a decibel. Pan lowers only the far side: voice 0 has -5000, so its right gain
    // is 10^-2.5, about 0.003, and its left gain stays whole.
    const int nPan = -5000 + 300 * i;
    const float g = std::pow(10.0f, -300.0f * (i % 8) / 2000.0f);
    v.fLeft = g * std::pow(10.0f, (nPan > 0 ? -nPan : 0) / 2000.0f);
    v.fRight = g * std::pow(10.0f, (nPan < 0 ? nPan : 0) / 2000.0f);
    voices.push_back(std::move(v));
  }
  constexpr int kFrames = 1024;
  std::vector<float> acc(2 * kFrames);
  std::vector<int16_t> out(2 * kFrames);
  for (auto _ : state) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (Voice& v : voices) {
      const size_t nLen = v.samples.size() / static_cast<size_t>(v.nChannels);
      for (int f = 0; f < kFrames; ++f) {
        // The frame after the last is frame 0, so the loop's seam is interpolated as well.
        const size_t i0 = static_cast<size_t>(v.fPos), i1 = i0 + 1 < nLen ? i0 + 1 : 0;
        const float t = static_cast<float>(v.fPos - static_cast<double>(i0));
        const int16_t* s = v.samples.data();
        const int c = v.nChannels;
        const float l = s[i0 * c] + (s[i1 * c] - s[i0 * c]) * t;
        const float r = c == 2 ? s[i0 * c + 1] + (s[i1 * c + 1] - s[i0 * c + 1]) * t : l;
        acc[2 * f] += l * v.fLeft;
        acc[2 * f + 1] += r * v.fRight;
        v.fPos += v.fStep;
        // One subtraction is enough, as the largest step is 53050 / 44100, about 1.2 frames. It
        // keeps i0 inside the samples.
        if (v.fPos >= static_cast<double>(nLen)) v.fPos -= static_cast<double>(nLen);
      }
    }
    // Clamped once, after all voices are summed in float. With peaks of 1000 and gains up to 1 the
    // sum stays within 32000, so the clamp costs time but changes no value.
    for (size_t k = 0; k < out.size(); ++k)
      out[k] = static_cast<int16_t>(std::clamp(acc[k], -32768.0f, 32767.0f));
    benchmark::DoNotOptimize(out.data());
  }
  SetMixCounters(state, kFrames);
}
BENCHMARK(BM_MixReference);

}  // namespace

BENCHMARK_MAIN();
