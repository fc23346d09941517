/*
 * Tests the sound manager, from wave images in memory to buffers, their duplicate voices and timed
 * fades. The fixture uses the null backend and a virtual clock starting at 1000: a test renders
 * samples when it needs them and moves fades by calling RunTimedEvents with a time. Levels are
 * mostly compared in hundredths of a decibel, taken from the manager's percent conversion. The
 * last test instead plays through SDL's disk driver in real time and examines the recorded file.
 */
#include "engine/libs/DSndMgr/dsndmgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/sys/fenbackend.h"
#include "engine/libs/DSndMgr/riffwave.h"
#include "tests/platform/wavfixture.h"
#include "platform/sys/wintime.h"
#include "tests/support/tempdir.h"

namespace {

using namespace wavfixture;

constexpr DWORD kEntryFlags = 0x100EA;

class DSndMgrTest : public ::testing::Test {
 protected:
  // The backend and clock are global settings, so they are chosen before Init makes its device,
  // and TearDown frees the manager before putting them back.
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(1000);
    ASSERT_TRUE(m_mgr.Init(nullptr, DSSCL_PRIORITY, 0));
  }
  void TearDown() override {
    m_mgr.Free();
    fenplat::UseVirtualClock(false);
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  CDSndBuffer* Make(const std::vector<int16_t>& samples, uint32_t dwRate = 22050) {
    auto wav = MonoWav(samples, dwRate);
    return m_mgr.CreateBufferFromWav(wav.data(), static_cast<DWORD>(wav.size()), kEntryFlags, 0);
  }
  // Output is interleaved stereo: two samples for each frame, left at even indices and right at
  // odd ones.
  std::vector<int16_t> Render(int nFrames) {
    std::vector<int16_t> out(static_cast<size_t>(nFrames) * 2);
    EXPECT_TRUE(fenplat::DsRender(m_mgr.GetDevice(), out.data(), nFrames));
    return out;
  }
  // Stops a voice through the device, which keeps its position, as an ending sound would not.
  static void HaltKeepingPosition(CDSndVoice* v) { v->GetDSBuffer()->Stop(); }

  CDSndMgr m_mgr;
};

TEST(DSndTables, AttenuationAndReadBack) {
  // Halving the percentage takes off 1000, which is 10 dB: 50 gives -1000 and 25 gives -2000, with
  // 0 mapped to the floor of -10000. The way back is coarser, so 90 returns as 93 and 99 as 100.
  // Percentages outside 0 to 100 give the same results as the nearer end.
  CDSndMgr mgr;
  struct Row {
    int nPercent;
    LONG lAttenuation;
    int nReadBack;
  } rows[] = {{0, -10000, 0},  {1, -6643, 1},   {10, -3321, 10}, {25, -2000, 25}, {50, -1000, 50},
              {75, -415, 75},  {90, -152, 93},  {99, -14, 100},  {100, 0, 100},  {150, 0, 100},
              {-5, -10000, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.nPercent);
    EXPECT_EQ(mgr.PercentToAttenuation(r.nPercent), r.lAttenuation);
    EXPECT_EQ(CDSndMgr::AttenuationToPercent(r.lAttenuation), r.nReadBack);
  }
  EXPECT_EQ(CDSndMgr::AttenuationToPercent(1000), -50);  // positive attenuation gives the negated result
}

TEST(DSndTables, UninitialisedManagerDoesNothing) {
  CDSndMgr mgr;
  auto wav = MonoWav({1, 2, 3});
  EXPECT_EQ(mgr.CreateBufferFromWav(wav.data(), static_cast<DWORD>(wav.size()), kEntryFlags, 0), nullptr);
  EXPECT_FALSE(mgr.RunTimedEvents(5));
  EXPECT_EQ(mgr.GetDeviceDescription(), nullptr);
  EXPECT_FALSE(mgr.SetPrimaryFormat(nullptr));
}

TEST_F(DSndMgrTest, VolumePanAndPitchThroughTheTable) {
  CDSndBuffer* b = Make(std::vector<int16_t>(100));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetBaseFrequency(), 22050u);
  struct VolumeRow {
    int nPercent;
    LONG lExpected;
  } volumes[] = {{150, 0}, {-5, -10000}, {50, -1000}, {90, -152}};
  for (auto [p, l] : volumes) {
    ASSERT_TRUE(b->SetVolumePercent(p));
    EXPECT_EQ(b->GetVolume(), l) << p;
  }
  // A pan is held as the attenuation of the opposite side: 50 leaves 50 percent there, which is
  // 1000, and -75 leaves 25 percent, which is -2000. The sign gives the side, positive for right.
  struct PanRow {
    int nPan;
    LONG lExpected;
  } pans[] = {{100, 10000}, {-100, -10000}, {0, 0}, {50, 1000}, {-75, -2000}, {250, 10000}, {-250, -10000}};
  for (auto [p, l] : pans) {
    ASSERT_TRUE(b->SetPanPercent(p));
    LONG got = 0;
    b->GetDSBuffer()->GetPan(&got);
    EXPECT_EQ(got, l) << p;
  }
  // The change is added to 100 percent of the base rate: 22050 * 150 / 100 = 33075. Results are
  // held between 101 and 99999 Hz, so -100, which would give 0 Hz, ends at 101, and 400, which
  // would give 110250, ends at 99999.
  struct PitchRow {
    int nChange;
    DWORD dwHz;
  } pitches[] = {{0, 22050}, {50, 33075}, {-50, 11025}, {-100, 101}, {-150, 101}, {400, 99999}, {1000000, 99999}};
  for (auto [c, hz] : pitches) {
    ASSERT_TRUE(b->SetPitchPercent(c));
    EXPECT_EQ(b->GetCurrentFrequency(), hz) << c;
    DWORD got = 0;
    b->GetDSBuffer()->GetFrequency(&got);
    EXPECT_EQ(got, hz) << c;
  }
  ASSERT_TRUE(b->SetPitchPercent(100));
  EXPECT_EQ(b->GetCurrentBytesPerSec(), 88200u);
  EXPECT_EQ(b->GetDuration(), 200u * 1000 / 88200);
}

TEST_F(DSndMgrTest, FrequencyControlOffRefusesEveryPitchChange) {
  CDSndBuffer* b = Make(std::vector<int16_t>(1000, 100));
  m_mgr.SetFreqControlDisabled(true);
  EXPECT_FALSE(b->SetPitchPercent(0));
  // A change of 0 is refused too, so PlayEx reports false although the sound starts; false here
  // doesn't mean silence.
  EXPECT_FALSE(b->PlayEx(100, 0, 0, false));
  EXPECT_TRUE(b->IsPlaying());  // it plays all the same, at its current frequency
  EXPECT_FALSE(b->PlayVoice(100, 0, 0, false));
}

TEST_F(DSndMgrTest, FreeVoicesAreReusedLeastRecentlyUsedFirst) {
  CDSndBuffer* b = Make(std::vector<int16_t>(10000, 100));
  const LONG lInitialVolume = b->GetInitialVolume();
  ASSERT_TRUE(b->PlayVoice(100, 0, 0, false));  // the buffer itself
  ASSERT_TRUE(b->PlayVoice(100, 0, 0, false));  // all play: a duplicate is appended
  ASSERT_TRUE(b->PlayVoice(100, 0, 0, false));
  auto voices = std::vector<CDSndVoice*>(b->GetVoices().begin(), b->GetVoices().end());
  ASSERT_EQ(voices.size(), 3u);
  EXPECT_EQ(voices[0], b);
  // The middle voice stops; it is the one taken next, with the initial settings back, and goes last.
  voices[1]->Stop();
  voices[1]->SetVolumePercent(10);
  voices[1]->SetPanPercent(-40);
  voices[1]->SetPitchPercent(30);
  CDSndVoice* v = b->GetFreeVoice();
  EXPECT_EQ(v, voices[1]);
  EXPECT_EQ(v->GetVolume(), lInitialVolume);
  LONG pan = 1;
  v->GetDSBuffer()->GetPan(&pan);
  EXPECT_EQ(pan, b->GetInitialPan());
  EXPECT_EQ(v->GetCurrentFrequency(), 22050u);
  auto after = std::vector<CDSndVoice*>(b->GetVoices().begin(), b->GetVoices().end());
  EXPECT_EQ(after, (std::vector<CDSndVoice*>{voices[0], voices[2], voices[1]}));
  b->StopVoices();
  for (CDSndVoice* x : after) EXPECT_FALSE(x->IsPlaying());
}

TEST_F(DSndMgrTest, OneShotVoiceRewindsAtItsEndSoItCanPlayAgain) {
  std::vector<int16_t> ramp(200);
  // Samples run from 1 to 200, so an output of 1 shows that playback began at the first sample.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i + 1);
  CDSndBuffer* b = Make(ramp, 44100);
  ASSERT_TRUE(b->PlayVoice(100, 0, 0, false));
  Render(400);
  EXPECT_FALSE(b->IsPlaying());
  ASSERT_TRUE(b->PlayVoice(100, 0, 0, false));
  EXPECT_EQ(b->GetVoices().size(), 1u);
  EXPECT_EQ(Render(1)[0], 1);
}

TEST_F(DSndMgrTest, FadeStartsFromTheReadBackVolume) {
  CDSndBuffer* b = Make(std::vector<int16_t>(100000, 100));
  ASSERT_TRUE(b->PlayEx(90, 0, 0, true));
  // The clock stands at 1000, so a fade of 100 ms is half done at 1050 and complete at 1100, when
  // its event is removed.
  ASSERT_TRUE(b->FadeTo(50, 100, false));
  EXPECT_EQ(m_mgr.GetEventCount(), 1u);
  // Halfway from 93 (what 90 reads back as) to 50 is 72; from 90 it would be 70.
  ASSERT_TRUE(m_mgr.RunTimedEvents(1050));
  EXPECT_EQ(b->GetVolume(), m_mgr.PercentToAttenuation(72));
  ASSERT_TRUE(m_mgr.RunTimedEvents(1100));
  EXPECT_EQ(b->GetVolume(), m_mgr.PercentToAttenuation(50));
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  EXPECT_TRUE(b->IsPlaying());
}

TEST_F(DSndMgrTest, FadeWithoutDurationSetsVolumeAndKeepsPlaying) {
  CDSndBuffer* b = Make(std::vector<int16_t>(100000, 100));
  b->PlayEx(100, 0, 0, true);
  // With no duration the volume is set at once and no event is made. The true stop flag has no
  // effect here, unlike at the end of a timed fade.
  ASSERT_TRUE(b->FadeTo(25, 0, true));
  EXPECT_EQ(b->GetVolume(), -2000);
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  EXPECT_TRUE(b->IsPlaying());
}

TEST_F(DSndMgrTest, TwoRunsInOneMillisecondStepOnce) {
  CDSndBuffer* b = Make(std::vector<int16_t>(100000, 100));
  b->PlayEx(100, 0, 0, true);
  b->FadeTo(0, 100, false);
  ASSERT_TRUE(m_mgr.RunTimedEvents(1010));
  const LONG lAfterFirst = b->GetVolume();
  // Full volume serves as a marker: a second step at the same time would bring it down again.
  b->SetVolume(0);
  ASSERT_TRUE(m_mgr.RunTimedEvents(1010));
  EXPECT_EQ(b->GetVolume(), 0);
  ASSERT_TRUE(m_mgr.RunTimedEvents(1009));  // earlier is not later either
  EXPECT_EQ(b->GetVolume(), 0);
  ASSERT_TRUE(m_mgr.RunTimedEvents(1010 + 1));
  EXPECT_LT(b->GetVolume(), 0);
  EXPECT_EQ(lAfterFirst, m_mgr.PercentToAttenuation(90));
}

TEST_F(DSndMgrTest, FadesGoOnAcrossTheClockWrap) {
  fenplat::SetVirtualClock(0xFFFFFFF0u);
  CDSndBuffer* b = Make(std::vector<int16_t>(100000, 100));
  b->PlayEx(100, 0, 0, true);
  b->FadeTo(0, 100, true);
  ASSERT_TRUE(m_mgr.RunTimedEvents(0xFFFFFFF8u));
  // From 0xFFFFFFF0 to the wrap is 16 ms, and 0x54 is 84 more. A plain comparison would take 0x54
  // for a time before the start, and the fade would neither finish nor stop the sound.
  ASSERT_TRUE(m_mgr.RunTimedEvents(0x00000054u));  // 100 ms after the start, past the wrap
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  EXPECT_FALSE(b->IsPlaying());
}

TEST_F(DSndMgrTest, VoiceThatStopsMidwayLosesItsFadeAndIsStillStopped) {
  std::vector<int16_t> ramp(1000);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i + 1);
  CDSndBuffer* b = Make(ramp, 44100);
  b->PlayEx(100, 0, 0, false);
  b->FadeTo(0, 1000, true);
  Render(100);
  // The device buffer stops partway with the fade still pending. At 1500 the manager must notice
  // this and drop the fade without a volume step, but still carry out the stop, or Play below
  // would go on from where it was halted.
  HaltKeepingPosition(b);
  ASSERT_TRUE(m_mgr.RunTimedEvents(1500));
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  EXPECT_EQ(b->GetVolume(), 0);  // the volume was not touched
  b->Play();
  EXPECT_EQ(Render(1)[0], 1);  // the stop flag's Stop rewound it
}

TEST_F(DSndMgrTest, ReusedVoiceDoesNotInheritAStaleFade) {
  CDSndBuffer* b = Make(std::vector<int16_t>(200, 100), 44100);
  b->PlayEx(100, 0, 0, false);
  b->FadeTo(0, 1000, true);
  Render(400);  // the sound ends before the next event run
  // No event run has happened since the sound ended, so the old fade has not been cleared that
  // way. Taking the voice again must drop it, or the run at 2000 would fade the new sound to 0 and
  // stop it.
  ASSERT_TRUE(b->PlayVoice(80, 0, 0, true));
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  m_mgr.RunTimedEvents(2000);
  EXPECT_TRUE(b->IsPlaying());
  EXPECT_EQ(b->GetVolume(), m_mgr.PercentToAttenuation(80));
}

TEST_F(DSndMgrTest, DeletingABufferDropsTheFadesOfAllItsVoices) {
  CDSndBuffer* b = Make(std::vector<int16_t>(100000, 100));
  b->PlayVoice(100, 0, 0, false);
  b->PlayVoice(100, 0, 0, false);
  // One fade is for the buffer itself and one for its duplicate. They must go with the buffer,
  // since an event left behind would refer to a deleted voice.
  for (CDSndVoice* v : b->GetVoices()) v->FadeTo(0, 500, true);
  EXPECT_EQ(m_mgr.GetEventCount(), 2u);
  m_mgr.DeleteBuffer(b);
  EXPECT_EQ(m_mgr.GetEventCount(), 0u);
  EXPECT_EQ(m_mgr.GetBufferCount(), 0u);
  EXPECT_FALSE(m_mgr.RunTimedEvents(1500));
}

TEST_F(DSndMgrTest, CueLevelThroughTheMixer) {
  CDSndBuffer* b = Make(std::vector<int16_t>(1000, 20000), 44100);
  ASSERT_TRUE(b->PlayEx(50, 100, 0, false));  // -10 dB, full right
  auto out = Render(10);
  EXPECT_EQ(out[0], 0);
  // -10 dB is a factor of 10^-0.5, about 0.316, so 20000 comes out near 6325 on the right while
  // the left stays silent.
  EXPECT_NEAR(out[1], 20000 * std::pow(10.0, -0.5), 1.0);
}

TEST_F(DSndMgrTest, EightBitReductionFlipsTheSignBit) {
  auto wav = MonoWav({0, 32767, -32768, 256, -1});
  CDSndBuffer* b = m_mgr.CreateBufferFromWav(wav.data(), static_cast<DWORD>(wav.size()), kEntryFlags,
                                             CDSndMgr::kOption8Bit);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSize(), 5u);
  WAVEFORMATEX f{};
  ASSERT_TRUE(b->GetFormat(&f, sizeof(f), nullptr));
  EXPECT_EQ(f.wBitsPerSample, 8);
  EXPECT_EQ(f.nAvgBytesPerSec, 22050u);
  LPVOID p1, p2;
  DWORD n1, n2;
  ASSERT_EQ(b->GetDSBuffer()->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
  auto* d = static_cast<BYTE*>(p1);
  // The high byte is kept and its top bit flipped, as 8-bit PCM is unsigned: 0 becomes 0x80 = 128,
  // 32767 (0x7F) becomes 255, -32768 (0x80) becomes 0, 256 (0x01) becomes 129 and -1 (0xFF)
  // becomes 127.
  EXPECT_EQ(std::vector<BYTE>(d, d + n1), (std::vector<BYTE>{128, 255, 0, 129, 127}));
  b->GetDSBuffer()->Unlock(p1, n1, p2, n2);
}

TEST_F(DSndMgrTest, WaveImagesThatLoadAndThatFail) {
  const WAVEFORMATEX pcm = Pcm(1, 16, 22050);
  Chunk list{"LIST", std::vector<uint8_t>(10, 'x'), -1};
  Chunk odd{"junk", std::vector<uint8_t>(3, 'y'), -1};
  Chunk longData = Data({1, 2, 3, 4});
  longData.nDeclared = 1000;
  Chunk hugeData = Data({1, 2});
  // With a 16-byte fmt the data begins at 12 + 24 + 8 = 44; adding 0xFFFFFFF0 to that in 32 bits
  // wraps to 28, so a bounds check on such a sum would pass.
  hugeData.nDeclared = 0xFFFFFFF0;
  Chunk hugeFmt = Fmt(pcm);
  hugeFmt.nDeclared = 0x7FFFFFFF;
  Chunk mp3 = Fmt(pcm, 18);
  mp3.body[0] = 0x55;
  Chunk imaBadExtra = Fmt(pcm, 18);
  imaBadExtra.body[0] = WAVE_FORMAT_IMA_ADPCM;
  imaBadExtra.body[16] = 40;  // 40 extra bytes announced, none there
  // Chunks must stay within both the RIFF size and the image. 4 + 24 covers WAVE and the fmt chunk
  // alone, so the data lies outside and the load fails, while a RIFF size beyond the image is
  // tolerated.
  struct Case {
    const char* pszWhat;
    std::vector<uint8_t> image;
    bool bLoads;
  } cases[] = {
      {"plain", Riff({Fmt(pcm), Data({1, 2, 3})}), true},
      {"18-byte fmt", Riff({Fmt(pcm, 18), Data({1, 2, 3})}), true},
      {"LIST between fmt and data", Riff({Fmt(pcm), list, Data({1, 2, 3})}), true},
      {"odd chunk padded", Riff({Fmt(pcm), odd, Data({1, 2, 3})}), true},
      {"data before fmt", Riff({Data({1, 2, 3}), Fmt(pcm)}), false},
      {"no data", Riff({Fmt(pcm), list}), false},
      {"data past the end", Riff({Fmt(pcm), longData}), false},
      {"data size near 4 GB", Riff({Fmt(pcm), hugeData}), false},
      {"fmt past the end", Riff({hugeFmt, Data({1})}), false},
      {"fmt too short", Riff({Fmt(pcm, 14), Data({1, 2})}), false},
      {"RIFF size stops before data", Riff({Fmt(pcm), Data({1, 2})}, 4 + 24), false},
      {"RIFF size beyond the image", Riff({Fmt(pcm), Data({1, 2})}, 0xFFFFFFFF), true},
      {"empty data", Riff({Fmt(pcm), Data({})}), false},
      {"unknown format tag", Riff({mp3, Data({1, 2})}), false},
      {"compressed format with missing extra bytes", Riff({imaBadExtra, Data({1, 2})}), false},
      {"not WAVE", [] { auto v = MonoWav({1}); v[8] = 'A'; return v; }(), false},
      {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, false},
      {"shorter than a header", {'R', 'I', 'F', 'F'}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CDSndBuffer* b = m_mgr.CreateBufferFromWav(c.image.data(), static_cast<DWORD>(c.image.size()), kEntryFlags, 0);
    EXPECT_EQ(b != nullptr, c.bLoads);
    if (b) m_mgr.DeleteBuffer(b);
  }
  EXPECT_EQ(m_mgr.CreateBufferFromWav(nullptr, 100, kEntryFlags, 0), nullptr);
}

TEST_F(DSndMgrTest, ImaAdpcmWaveBecomesPcm) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_IMA_ADPCM;
  f.nChannels = 1;
  f.nSamplesPerSec = 22050;
  f.nBlockAlign = 8;
  f.wBitsPerSample = 4;
  f.cbSize = 2;
  Chunk fmt = Fmt(f, 20);
  fmt.body[18] = 9;  // samples per block
  // The 4-byte block header holds the first sample, 0x03E8 = 1000, and the step index; the other 4
  // bytes hold 8 codes of 4 bits. 1 + 8 = 9 samples of 2 bytes make the 18 expected below.
  Chunk data{"data", {0xE8, 0x03, 0, 0, 0x77, 0x0F, 0x00, 0x80}, -1};
  auto image = Riff({fmt, data});
  CDSndBuffer* b = m_mgr.CreateBufferFromWav(image.data(), static_cast<DWORD>(image.size()), kEntryFlags, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetSize(), 18u);
  WAVEFORMATEX got{};
  b->GetFormat(&got, sizeof(got), nullptr);
  EXPECT_EQ(got.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(got.wBitsPerSample, 16);
}

TEST_F(DSndMgrTest, PrimaryFormatAndDeviceName) {
  WAVEFORMATEX f = Pcm(2, 16, 22050);
  EXPECT_TRUE(m_mgr.SetPrimaryFormat(&f));
  EXPECT_TRUE(m_mgr.PlayPrimary());
  ASSERT_NE(m_mgr.GetDeviceDescription(), nullptr);
  EXPECT_STREQ(m_mgr.GetDeviceDescription(), fenplat::kDsModuleName);
  CDSndMgr normal;
  ASSERT_TRUE(normal.Init(nullptr, DSSCL_NORMAL, 0));
  // Setting the primary format needs the priority level, so a manager at the normal level must
  // refuse it.
  EXPECT_FALSE(normal.SetPrimaryFormat(&f));
  EXPECT_FALSE(normal.PlayPrimary());
}

TEST(DSndErrors, NamesOfResultCodes) {
  EXPECT_STREQ(DSErrorName(DS_OK), "DS_OK");
  EXPECT_STREQ(DSErrorName(DSERR_BUFFERLOST), "DSERR_BUFFERLOST");
  EXPECT_STREQ(DSErrorName(DSERR_INVALIDPARAM), "DSERR_INVALIDPARAM");
  EXPECT_STREQ(DSErrorName(static_cast<HRESULT>(0x88781234u)), "Unknown Error Code");
}

// With the disk driver the device output lands in a file: a square wave played at 50 % must be
// there at -10 dB.
TEST(DSndDevice, DiskDriverRecordsACueAtItsLevel) {
  fentest::ScopedTempDir tmp("dsnd_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string path = tmp.File("disk.raw");
  // SDL reads these variables when it opens audio, so they have to be set before Init.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  fenplat::SetBackend(fenplat::Backend::Sdl);
  {
    // The manager lives in an inner block so that it is destroyed, and its device with it, before
    // the recorded file is read.
    CDSndMgr mgr;
    ASSERT_TRUE(mgr.Init(nullptr, DSSCL_PRIORITY, 0));
    ASSERT_TRUE(fenplat::DsHasAudioDevice(mgr.GetDevice())) << fenplat::DsGetDeviceNote();
    const int nRate = fenplat::DsGetDeviceRate(mgr.GetDevice());
    std::vector<int16_t> square(static_cast<size_t>(nRate) / 5);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 50) % 2 ? -16000 : 16000;
    auto wav = MonoWav(square, static_cast<uint32_t>(nRate));
    CDSndBuffer* b = mgr.CreateBufferFromWav(wav.data(), static_cast<DWORD>(wav.size()), kEntryFlags, 0);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->PlayEx(50, 0, 0, false));
    for (int i = 0; i < 100 && b->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(b->IsPlaying());
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 4u);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  int nPeak = 0;
  size_t nLoud = 0;
  for (int16_t s : samples) {
    nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
    // 16000 at -10 dB is about 5060, so the threshold of 4000 counts the cue's samples and leaves
    // out silence.
    nLoud += std::abs(static_cast<int>(s)) > 4000;
  }
  EXPECT_NEAR(nPeak, 16000 * std::pow(10.0, -0.5), 2.0);
  EXPECT_NEAR(static_cast<double>(nLoud), 2.0 * 44100 / 5, 2.0 * 44100 / 50);  // both channels, about 200 ms
}

}  // namespace
