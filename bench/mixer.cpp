// The software mixer with 32 voices into 44.1 kHz stereo; "core_percent" is the share of one core
// that mixing in real time takes (goal: under 2).
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/dsound.h"
#include "platform/sys/fenbackend.h"

namespace {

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
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0x100EA, f.nAvgBytesPerSec, 0, &f};
    LPDIRECTSOUNDBUFFER p = nullptr;
    if (pDS->CreateSoundBuffer(&d, &p, nullptr) != DS_OK) continue;
    LPVOID p1, p2;
    DWORD n1, n2;
    if (p->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER) == DS_OK) {
      auto* s = static_cast<int16_t*>(p1);
      for (DWORD k = 0; k < n1 / 2; ++k) s[k] = static_cast<int16_t>((k * 37) % 2000 - 1000);
      p->Unlock(p1, n1, p2, n2);
    }
    p->SetVolume(-300 * (i % 8));
    p->SetPan(-5000 + 300 * i);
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
  state.SetItemsProcessed(state.iterations() * kFrames);
  const double dAudioSeconds = static_cast<double>(state.iterations()) * kFrames / 44100.0;
  state.counters["core_percent"] =
      benchmark::Counter(dAudioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (auto* p : buffers) p->Release();
  pDS->Release();
}
BENCHMARK(BM_Mix32Voices);

}  // namespace

BENCHMARK_MAIN();
