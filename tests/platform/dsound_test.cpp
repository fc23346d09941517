#include "platform/audio/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "tests/platform/wavfixture.h"

namespace {

// A buffer must be created with these flags before its volume, pan or frequency can be changed.
constexpr DWORD kAllControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

using wavfixture::Pcm;

// A null device at 44100 Hz with the priority level set; buffers are made from 16-bit samples.
class DsoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDS, nullptr), DS_OK);
    // Needed before any buffer can be created.
    ASSERT_EQ(m_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    // The expected frame counts and sample positions in the tests are worked out for this rate.
    ASSERT_EQ(fenplat::DsGetDeviceRate(m_pDS), 44100);
  }
  void TearDown() override {
    // Buffers are released before the device. The check on m_pDS covers a SetUp that stopped
    // early, and the backend is put back because it is a process-wide setting.
    for (auto* p : m_buffers) p->Release();
    if (m_pDS) m_pDS->Release();
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }

  // Creates a buffer exactly as large as the samples, fills it and leaves its release to the
  // fixture. The vector counts single samples, so stereo data has two per frame. Returns null
  // after recording a failure.
  LPDIRECTSOUNDBUFFER Make(const std::vector<int16_t>& samples, int nChannels = 1, DWORD dwRate = 44100,
                           DWORD dwFlags = kAllControls) {
    WAVEFORMATEX f = Pcm(nChannels, 16, dwRate);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), dwFlags, static_cast<DWORD>(samples.size() * 2), 0, &f};
    LPDIRECTSOUNDBUFFER p = nullptr;
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
    if (!p) return nullptr;
    Write(p, samples);
    m_buffers.push_back(p);
    return p;
  }
  static void Write(LPDIRECTSOUNDBUFFER p, const std::vector<int16_t>& samples) {
    LPVOID p1 = nullptr, p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // With DSBLOCK_ENTIREBUFFER the offset and size are ignored, and the lock covers everything in
    // one piece, so the second pointer stays null.
    ASSERT_EQ(p->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    // The vector must match the buffer's size; this stops the copy below from reading past its
    // end.
    ASSERT_EQ(n1, samples.size() * 2);
    EXPECT_EQ(p2, nullptr);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(p->Unlock(p1, n1, p2, n2), DS_OK);
  }
  std::vector<int16_t> Render(int nFrames) {
    // Prefilled with a value that is not silence, so frames the mixer leaves untouched do not pass
    // for zeros.
    std::vector<int16_t> out(static_cast<size_t>(nFrames) * 2, 12345);
    EXPECT_TRUE(fenplat::DsRender(m_pDS, out.data(), nFrames));
    return out;
  }
  static bool Playing(LPDIRECTSOUNDBUFFER p) {
    DWORD s = 0;
    EXPECT_EQ(p->GetStatus(&s), DS_OK);
    return (s & DSBSTATUS_PLAYING) != 0;
  }

  LPDIRECTSOUND m_pDS = nullptr;
  // Holds one reference for each entry. A test that releases a buffer itself must also remove it
  // from here.
  std::vector<LPDIRECTSOUNDBUFFER> m_buffers;
};

TEST_F(DsoundTest, SilenceWhenNothingPlays) {
  // The samples are loud but Play is never called, so nothing of them may be heard.
  Make(std::vector<int16_t>(100, 5000));
  for (int16_t s : Render(300)) EXPECT_EQ(s, 0);
}

TEST_F(DsoundTest, GainAndPanLaws) {
  // gain 10^(v/2000); a positive pan attenuates the left channel by pan/100 dB, a negative the right.
  struct Case {
    LONG lVolume, lPan;
    double left, right;
  } cases[] = {
      {0, 0, 1.0, 1.0},          {-600, 0, 0.50119, 0.50119},  {-2000, 0, 0.1, 0.1},
      {-10000, 0, 0.0, 0.0},     {0, 600, 0.50119, 1.0},       {0, -2000, 1.0, 0.1},
      {0, DSBPAN_RIGHT, 0.0, 1.0}, {0, DSBPAN_LEFT, 1.0, 0.0}, {-1000, 1000, 0.1, 0.31623},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.lVolume << " pan " << c.lPan);
    LPDIRECTSOUNDBUFFER p = Make(std::vector<int16_t>(2000, 20000));
    ASSERT_EQ(p->SetVolume(c.lVolume), DS_OK);
    ASSERT_EQ(p->SetPan(c.lPan), DS_OK);
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    auto out = Render(100);
    // Indexes 100 and 101 are the left and right samples of frame 50. The tolerance of 1 allows
    // for rounding, and for the formula's 20000 * 10^-5 = 0.2 where silence is expected.
    EXPECT_NEAR(out[100], 20000 * c.left, 1.0);
    EXPECT_NEAR(out[101], 20000 * c.right, 1.0);
    // Otherwise this voice would be mixed into the next case.
    p->Stop();
  }
}

TEST_F(DsoundTest, SumClampsAtFullScale) {
  for (int16_t v : {30000, -30000}) {
    LPDIRECTSOUNDBUFFER a = Make(std::vector<int16_t>(100, v));
    LPDIRECTSOUNDBUFFER b = Make(std::vector<int16_t>(100, v));
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    auto out = Render(10);
    // The sum is 60000, which would wrap to -5536 if it were cut to 16 bits instead of clamped.
    EXPECT_EQ(out[0], v > 0 ? 32767 : -32768);
    EXPECT_EQ(out[1], v > 0 ? 32767 : -32768);
    a->Stop();
    b->Stop();
  }
}

TEST_F(DsoundTest, ResampledLengthFollowsFrequency) {
  // n source frames at f Hz last n * 44100 / f output frames; the one-shot then stops and rewinds.
  struct Case {
    DWORD dwRate;
    DWORD dwSetFrequency;  // 0 keeps the format's rate
    int nExpected;
  } cases[] = {{44100, 0, 1000}, {22050, 0, 2000}, {88200, 0, 500}, {44100, 11025, 4000}, {22050, 33075, 1333}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dwRate << " Hz set to " << c.dwSetFrequency);
    LPDIRECTSOUNDBUFFER p = Make(std::vector<int16_t>(1000, 8000), 1, c.dwRate);
    if (c.dwSetFrequency) {
      ASSERT_EQ(p->SetFrequency(c.dwSetFrequency), DS_OK);
    }
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    // Longer than the longest case, 4000 frames, so each voice reaches its end within this call.
    auto out = Render(5000);
    int nSounding = 0;
    // Counts left samples. The source is a constant 8000, so a nonzero sample means the voice was
    // still sounding.
    for (size_t i = 0; i < out.size(); i += 2) nSounding += out[i] != 0;
    EXPECT_NEAR(nSounding, c.nExpected, 1);
    EXPECT_FALSE(Playing(p));
  }
}

TEST_F(DsoundTest, LoopWrapsWithoutGap) {
  std::vector<int16_t> ramp(64);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(100 * (i + 1));
  LPDIRECTSOUNDBUFFER p = Make(ramp);
  ASSERT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  auto out = Render(1000);
  // 1000 frames pass the end of the 64-sample ramp 15 times. No ramp value is 0 and all differ, so
  // a gap, a repeat or a skipped sample at the seam fails at once.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(out[2 * i], ramp[static_cast<size_t>(i) % 64]) << "frame " << i;
  DWORD s = 0;
  p->GetStatus(&s);
  EXPECT_EQ(s, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

TEST_F(DsoundTest, StopKeepsPositionAndNaturalEndRewinds) {
  std::vector<int16_t> ramp(100);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(10 * (i + 1));
  LPDIRECTSOUNDBUFFER p = Make(ramp);
  p->Play(0, 0, 0);
  // Uses up samples 0 to 29, so playback has to resume at ramp[30].
  Render(30);
  ASSERT_EQ(p->Stop(), DS_OK);
  EXPECT_EQ(Render(5)[0], 0);
  p->Play(0, 0, 0);
  EXPECT_EQ(Render(1)[0], ramp[30]);
  Render(200);  // runs to its end
  EXPECT_FALSE(Playing(p));
  p->Play(0, 0, 0);
  EXPECT_EQ(Render(1)[0], ramp[0]);
  // The position is in bytes, so sample 50 is at byte 100. The buffer is still playing and jumps
  // there.
  ASSERT_EQ(p->SetCurrentPosition(2 * 50), DS_OK);
  EXPECT_EQ(Render(1)[0], ramp[50]);
  // 200 is the size of the buffer, one past the last valid offset.
  EXPECT_EQ(p->SetCurrentPosition(200), DSERR_INVALIDPARAM);
}

TEST_F(DsoundTest, DuplicateSharesDataAndCopiesSettings) {
  LPDIRECTSOUNDBUFFER p = Make(std::vector<int16_t>(100, 1000));
  p->SetVolume(-2000);
  p->SetPan(500);
  p->SetFrequency(22050);
  p->Play(0, 0, DSBPLAY_LOOPING);
  LPDIRECTSOUNDBUFFER d = nullptr;
  ASSERT_EQ(m_pDS->DuplicateSoundBuffer(p, &d), DS_OK);
  m_buffers.push_back(d);
  LONG v = 0, pan = 0;
  DWORD f = 0;
  d->GetVolume(&v);
  d->GetPan(&pan);
  d->GetFrequency(&f);
  EXPECT_EQ(v, -2000);
  EXPECT_EQ(pan, 500);
  EXPECT_EQ(f, 22050u);
  // Settings are copied but the playing state is not, although the original is looping at this
  // point.
  EXPECT_FALSE(Playing(d));
  p->Stop();
  Write(p, std::vector<int16_t>(100, -3000));  // seen through the duplicate
  // Back to full volume and centre, so that the written -3000 comes through unscaled.
  d->SetVolume(0);
  d->SetPan(0);
  d->Play(0, 0, 0);
  EXPECT_EQ(Render(1)[0], -3000);
  // The original can go first; the duplicate keeps the data alive.
  p->Release();
  // Make added p first, so it is the front entry. Left in the list, it would be released a second
  // time in TearDown.
  m_buffers.erase(m_buffers.begin());
  EXPECT_EQ(Render(1)[0], -3000);
}

TEST_F(DsoundTest, RejectsWhatItCannotPlay) {
  struct Case {
    const char* pszWhat;
    WAVEFORMATEX fmt;
    DWORD dwBytes;
    DWORD dwFlags;
    HRESULT hr;
  } cases[] = {
      {"adpcm", [] { auto f = Pcm(1, 16, 22050); f.wFormatTag = WAVE_FORMAT_IMA_ADPCM; return f; }(), 100, 0,
       DSERR_BADFORMAT},
      {"3 channels", Pcm(3, 16, 22050), 120, 0, DSERR_BADFORMAT},
      {"12 bits", [] { auto f = Pcm(1, 16, 22050); f.wBitsPerSample = 12; return f; }(), 100, 0, DSERR_BADFORMAT},
      {"block align", [] { auto f = Pcm(2, 16, 22050); f.nBlockAlign = 2; return f; }(), 100, 0, DSERR_BADFORMAT},
      {"rate 50", Pcm(1, 16, 50), 100, 0, DSERR_BADFORMAT},
      {"3 bytes", Pcm(1, 8, 22050), 3, 0, DSERR_INVALIDPARAM},
      {"primary with size", Pcm(1, 8, 22050), 100, DSBCAPS_PRIMARYBUFFER, DSERR_INVALIDPARAM},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), c.dwFlags, c.dwBytes, 0, &c.fmt};
    // Starts non-null to show that a refused creation clears the pointer.
    LPDIRECTSOUNDBUFFER p = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(m_pDS->CreateSoundBuffer(&d, &p, nullptr), c.hr);
    EXPECT_EQ(p, nullptr);
  }
  LPDIRECTSOUNDBUFFER p = Make(std::vector<int16_t>(10), 1, 44100, 0);
  EXPECT_EQ(p->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(p->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(p->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
  LPDIRECTSOUNDBUFFER q = Make(std::vector<int16_t>(10));
  // Each value is one step outside its range: volume runs from -10000 to 0, pan goes up to 10000
  // and the frequency starts at 100.
  EXPECT_EQ(q->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(q->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(q->SetPan(10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(q->SetFrequency(99), DSERR_INVALIDPARAM);
  DSBCAPS caps{sizeof(DSBCAPS), 0, 0, 0, 0};
  ASSERT_EQ(q->GetCaps(&caps), DS_OK);
  EXPECT_EQ(caps.dwFlags & kAllControls, kAllControls);
  EXPECT_EQ(caps.dwBufferBytes, 20u);
}

TEST_F(DsoundTest, EightBitStereoSource) {
  WAVEFORMATEX f = Pcm(2, 8, 44100);
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), kAllControls, 20, 0, &f};
  LPDIRECTSOUNDBUFFER p = nullptr;
  ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
  m_buffers.push_back(p);
  LPVOID p1, p2;
  DWORD n1, n2;
  ASSERT_EQ(p->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  for (DWORD i = 0; i < n1; i += 2) {
    static_cast<BYTE*>(p1)[i] = 255;    // left: +127 * 256
    static_cast<BYTE*>(p1)[i + 1] = 0;  // right: -128 * 256
  }
  p->Unlock(p1, n1, p2, n2);
  p->Play(0, 0, 0);
  auto out = Render(2);
  // 8-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512 and 0 becomes
  // -32768, the full negative scale.
  EXPECT_EQ(out[0], 127 * 256);
  EXPECT_EQ(out[1], -32768);
}

TEST_F(DsoundTest, PrimaryBufferFormatNeedsPriorityLevel) {
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER pPrimary = nullptr;
  ASSERT_EQ(m_pDS->CreateSoundBuffer(&d, &pPrimary, nullptr), DS_OK);
  m_buffers.push_back(pPrimary);
  WAVEFORMATEX f = Pcm(1, 8, 22050);
  // SetUp has already set the priority level, so it is lowered here to see the refusal.
  ASSERT_EQ(m_pDS->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
  EXPECT_EQ(pPrimary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
  ASSERT_EQ(m_pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  EXPECT_EQ(pPrimary->SetFormat(&f), DS_OK);
  WAVEFORMATEX got{};
  DWORD n = 0;
  ASSERT_EQ(pPrimary->GetFormat(&got, sizeof(got), &n), DS_OK);
  EXPECT_EQ(got.nSamplesPerSec, 22050u);
  EXPECT_EQ(pPrimary->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  // The device keeps mixing at its own rate.
  EXPECT_EQ(fenplat::DsGetDeviceRate(m_pDS), 44100);
}

TEST(Dsound, EnumerationGivesOneNamedModuleAfterThePrimaryDriver) {
  std::vector<std::string> modules;
  // The lambda captures nothing, so it can be passed as a plain callback; the vector travels
  // through the context pointer. Returning TRUE asks for the next entry.
  auto cb = [](LPGUID, LPCSTR, LPCSTR pszModule, LPVOID pCtx) -> BOOL {
    static_cast<std::vector<std::string>*>(pCtx)->push_back(pszModule);
    return TRUE;
  };
  ASSERT_EQ(DirectSoundEnumerateA(cb, &modules), DS_OK);
  ASSERT_EQ(modules.size(), 2u);
  EXPECT_EQ(modules[0], "");
  EXPECT_EQ(modules[1], fenplat::kDsModuleName);
}

TEST(Dsound, BuffersNeedACooperativeLevel) {
  // Does not use the fixture, because its SetUp would set the very level that has to be missing
  // here.
  fenplat::SetBackend(fenplat::Backend::Null);
  LPDIRECTSOUND pDS = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);
  EXPECT_FALSE(fenplat::DsHasAudioDevice(pDS));
  EXPECT_NE(std::string(fenplat::DsGetDeviceNote()), "");
  WAVEFORMATEX f = Pcm(1, 16, 22050);
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 100, 0, &f};
  LPDIRECTSOUNDBUFFER p = nullptr;
  EXPECT_EQ(pDS->CreateSoundBuffer(&d, &p, nullptr), DSERR_PRIOLEVELNEEDED);
  pDS->Release();
  fenplat::SetBackend(fenplat::Backend::Sdl);
}

// Without any audio device the stand-in still works: the mix goes nowhere and the reason is kept.
TEST(Dsound, NoAudioDeviceGivesTheNullDevice) {
  // SDL reads this variable when it opens audio, and a driver name it does not know makes that
  // fail.
  setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
  LPDIRECTSOUND pDS = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);
  EXPECT_FALSE(fenplat::DsHasAudioDevice(pDS));
  EXPECT_NE(std::string(fenplat::DsGetDeviceNote()).find("SDL"), std::string::npos);
  ASSERT_EQ(pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  WAVEFORMATEX f = Pcm(1, 16, 22050);
  DSBUFFERDESC d{sizeof(DSBUFFERDESC), 0, 100, 0, &f};
  LPDIRECTSOUNDBUFFER p = nullptr;
  ASSERT_EQ(pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
  EXPECT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  p->Release();
  pDS->Release();
}

// The SDL device's callback mixes on its own thread while the window thread changes voices.
TEST(Dsound, AudioThreadAndCallerChangeVoicesSafely) {
  LPDIRECTSOUND pDS = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &pDS, nullptr), DS_OK);  // SDL_AUDIODRIVER=dummy in tests
  // Set before the thread starts, so that buffers can be created while it is already mixing.
  ASSERT_EQ(pDS->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
  std::atomic<bool> bStop{false};
  std::thread puller([&] {
    std::vector<int16_t> out(512);
    while (!bStop) fenplat::DsRender(pDS, out.data(), 256);
  });
  WAVEFORMATEX f = Pcm(1, 16, 22050);
  for (int i = 0; i < 200; ++i) {
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), kAllControls, 400, 0, &f};
    LPDIRECTSOUNDBUFFER p = nullptr, q = nullptr;
    ASSERT_EQ(pDS->CreateSoundBuffer(&d, &p, nullptr), DS_OK);
    // A looping voice does not end by itself, so p is still being played when it is released below
    // and the mixer has to let go of it mid-run. The duplicate shares its data and may outlive it.
    p->Play(0, 0, DSBPLAY_LOOPING);
    pDS->DuplicateSoundBuffer(p, &q);
    q->Play(0, 0, 0);
    p->SetVolume(-i);
    p->SetFrequency(8000 + 100u * static_cast<DWORD>(i));
    p->Release();
    q->Release();
  }
  bStop = true;
  // The thread uses pDS in each pass, so it has to finish before the device is released.
  puller.join();
  pDS->Release();
}

}  // namespace
