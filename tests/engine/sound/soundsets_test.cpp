/*
 * Exercises the named sound collection from archive item to playing voice. MountSounds writes a
 * small tree to a temporary folder and opens it through the resource manager; CSoundSets turns its
 * items into entries, whose buffers belong to the sound manager. Throttling reads the time from
 * m_dwClock, so tests move the clock by hand and never sleep. The Null backend has to be set
 * before the manager starts.
 */
#include "engine/sound/soundsets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tools/contentbuild/oggenc.h"
#include "platform/sys/fenbackend.h"
#include "engine/sound/oggdecode.h"
#include "tests/platform/wavfixture.h"
#include "engine/rez/rezmgr.h"
#include "platform/sys/wintime.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends, before the
// archive is opened on it.
void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

class SoundSetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    ASSERT_TRUE(m_mgr.Init(nullptr, DSSCL_PRIORITY, 0));
    ASSERT_TRUE(m_sets.Start(&m_mgr, false));
    m_sets.SetFrameClockSource(&m_dwClock);
  }
  // Reset comes first, as it also shuts the sound manager down. The archive is closed before its
  // folder is deleted, and m_root is still empty in a test that mounted nothing.
  void TearDown() override {
    m_sets.Reset();
    m_rez.Close();
    if (!m_root.empty()) fs::remove_all(m_root);
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  // SOUNDS/CLICK.WAV, SOUNDS/HOUSE/{DOORBELL.WAV, TUNE.OGG, BROKEN.WAV, NOTES.TXT} mounted as an archive.
  CRezDir* MountSounds() {
    m_root = fentest::MakeUniqueTempDir("soundsets_");
    if (m_root.empty()) {
      ADD_FAILURE() << "no temporary folder";
      return nullptr;
    }
    // The lengths differ so that buffer sizes tell the sounds apart: 100 samples are 200 bytes,
    // and the doorbell's 300 samples are 600.
    WriteFile(m_root / "SOUNDS/CLICK.WAV", wavfixture::MonoWav(std::vector<int16_t>(100, 1000)));
    WriteFile(m_root / "SOUNDS/HOUSE/DOORBELL.WAV", wavfixture::MonoWav(std::vector<int16_t>(300, 2000)));
    WriteFile(m_root / "SOUNDS/HOUSE/BROKEN.WAV", {'R', 'I', 'F', 'F', 1, 2, 3});
    WriteFile(m_root / "SOUNDS/HOUSE/NOTES.TXT", {'h', 'i'});
    std::vector<int16_t> tone(2205);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000);
    std::vector<uint8_t> ogg;
    EXPECT_TRUE(oggenc::OggWithOrigSize(tone, 1, 22050, 0.3f, &ogg));
    WriteFile(m_root / "SOUNDS/HOUSE/TUNE.OGG", ogg);
    EXPECT_TRUE(m_rez.Open(m_root.c_str()));
    return m_rez.GetDirByPath("SOUNDS");
  }

  DWORD m_dwClock = 5000;
  CDSndMgr m_mgr;
  CSoundSets m_sets;
  CRezMgr m_rez;
  fs::path m_root;
};

TEST_F(SoundSetsTest, DirectoryNamesAndDecoders) {
  CRezDir* pDir = MountSounds();
  ASSERT_NE(pDir, nullptr);
  int nProgress = 0;
  m_sets.SetProgressCallback([&](CRezItem*) { ++nProgress; });
  m_sets.SetGroupForNew(4);
  // Without a decoder the OGG item is not a sound; the broken WAVE is dropped.
  EXPECT_EQ(m_sets.AddDirectory(pDir, "GAME", "_"), 2);
  // Progress is reported per sound created, so the broken WAVE and the skipped items do not count.
  EXPECT_EQ(nProgress, 2);
  ASSERT_NE(m_sets.Find("GAME_CLICK"), nullptr);
  ASSERT_NE(m_sets.Find("GAME_HOUSE_DOORBELL"), nullptr);
  EXPECT_EQ(m_sets.Find("GAME_HOUSE_BROKEN"), nullptr);
  EXPECT_EQ(m_sets.Find("GAME_HOUSE_DOORBELL")->GetGroup(), 4u);
  COggVorbisDecoder ogg;
  // The same folder is added again after this, and its OGG item, passed over before, now becomes a
  // sound.
  ASSERT_TRUE(m_sets.RegisterSoundDecoder(&ogg));
  EXPECT_EQ(m_sets.AddDirectory(pDir, "GAME", "_"), 1);  // only the new one; existing names stay
  CSoundEntry* pTune = m_sets.Find("GAME_HOUSE_TUNE");
  ASSERT_NE(pTune, nullptr);
  EXPECT_EQ(pTune->GetBuffer()->GetSize(), 2205u * 2);
  // With an empty prefix the names start at the folder's children.
  EXPECT_EQ(m_sets.AddDirectory(pDir, "", "_"), 3);
  EXPECT_NE(m_sets.Find("CLICK"), nullptr);
  EXPECT_NE(m_sets.Find("HOUSE_TUNE"), nullptr);
  // Iteration in map order with names.
  std::vector<std::string> names;
  // NextEntry finds its place from the entry itself, so the walk needs no separate iterator.
  for (CSoundEntry* p = m_sets.FirstEntry(); p; p = m_sets.NextEntry(p)) names.push_back(m_sets.GetName(p));
  EXPECT_EQ(names, (std::vector<std::string>{"CLICK", "GAME_CLICK", "GAME_HOUSE_DOORBELL", "GAME_HOUSE_TUNE",
                                             "HOUSE_DOORBELL", "HOUSE_TUNE"}));
  // The two arguments join into one prefix. "GAME_HOUSE" takes the doorbell and the tune, then
  // "GAME_" takes the click, and the three names without GAME stay.
  EXPECT_EQ(m_sets.RemoveByPrefix("GAME", "_HOUSE"), 2);
  EXPECT_EQ(m_sets.RemoveByPrefix("GAME", "_"), 1);
  EXPECT_EQ(m_sets.GetCount(), 3u);
  EXPECT_STREQ(m_sets.GetName(nullptr), "");
}

// Ten decoders fit, even though all of them declare the same type. The eleventh and a null pointer
// are refused.
TEST_F(SoundSetsTest, DecoderSlotsAndUnknownTypes) {
  struct Never : CKilnSoundDecoder {
    Never() : CKilnSoundDecoder(RezExtToType("XYZ"), ".XYZ") {}
    bool Decode(const BYTE*, DWORD, std::unique_ptr<WAVEFORMATEX>*, std::unique_ptr<BYTE[]>*, DWORD*) override {
      return false;
    }
  } decoders[11];
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(m_sets.RegisterSoundDecoder(&decoders[i])) << i;
  EXPECT_FALSE(m_sets.RegisterSoundDecoder(&decoders[10]));
  EXPECT_FALSE(m_sets.RegisterSoundDecoder(nullptr));
  CRezDir* pDir = MountSounds();
  CRezItem* pNotes = pDir->GetItemByPath("HOUSE/NOTES", RezExtToType("TXT"));
  ASSERT_NE(pNotes, nullptr);
  // No decoder handles TXT, so no entry may be left behind under the name.
  EXPECT_EQ(m_sets.CreateSound("NOTES", pNotes), nullptr);
  EXPECT_EQ(m_sets.GetCount(), 0u);
  EXPECT_EQ(m_sets.CreateSound("NOTHING", nullptr), nullptr);
}

TEST_F(SoundSetsTest, ReplacingANameKeepsTheEntryAndPlaysTheNewSound) {
  CRezDir* pDir = MountSounds();
  CSoundEntry* pFirst = m_sets.CreateSound("GAME_X", pDir->GetItemByPath("CLICK", RezExtToType("WAV")));
  ASSERT_NE(pFirst, nullptr);
  CSoundEntry* pAgain = m_sets.CreateSound("GAME_X", pDir->GetItemByPath("HOUSE/DOORBELL", RezExtToType("WAV")));
  // Callers may hold entry pointers, so a replacement swaps the buffer inside the entry and the
  // address stays the same.
  EXPECT_EQ(pAgain, pFirst);
  EXPECT_EQ(pFirst->GetBuffer()->GetSize(), 600u);
  EXPECT_EQ(m_mgr.GetBufferCount(), 1u);  // the old buffer went back to the manager
  // A failing replacement leaves the old sound in place.
  EXPECT_EQ(m_sets.CreateSound("GAME_X", pDir->GetItemByPath("HOUSE/BROKEN", RezExtToType("WAV"))), nullptr);
  EXPECT_EQ(m_sets.Find("GAME_X")->GetBuffer()->GetSize(), 600u);
}

// Sound off is a valid running state that needs no manager: Start succeeds, and later calls make
// or play nothing. Without that flag, Start fails unless it gets a running manager.
TEST_F(SoundSetsTest, SoundOffMakesNothing) {
  CSoundSets off;
  EXPECT_FALSE(off.Start(nullptr, false));
  ASSERT_TRUE(off.Start(nullptr, true));
  EXPECT_TRUE(off.IsSoundOff());
  EXPECT_TRUE(off.IsValid());
  CRezDir* pDir = MountSounds();
  EXPECT_EQ(off.AddDirectory(pDir, "GAME", "_"), 0);
  EXPECT_EQ(off.CreateSound("X", pDir->GetItemByPath("CLICK", RezExtToType("WAV"))), nullptr);
  EXPECT_FALSE(off.Play("X"));
  EXPECT_FALSE(off.SetGroupVolume(1, 50));
  EXPECT_FALSE(off.MatchPrimaryFormat(true, true));
  CDSndMgr stopped;  // a manager that is not running counts as none
  EXPECT_FALSE(off.Start(&stopped, false));
}

// With an interval of 100 and the clock at 5000, the first play passes and a repeat at 5000 or
// 5099 is held back. At 5100 exactly 100 have passed, so it plays; 5250 plays and 5260 does not. A
// refused play does not restart the interval, or 5100 would fail as well.
TEST_F(SoundSetsTest, MinimumIntervalThrottlesPlaysByTheFrameClock) {
  CRezDir* pDir = MountSounds();
  m_sets.AddDirectory(pDir, "GAME", "_");
  CSoundEntry* p = m_sets.Find("GAME_HOUSE_DOORBELL");
  p->SetMinInterval(100);
  struct Step {
    DWORD dwAdvance;
    bool bPlays;
  } steps[] = {{0, true}, {0, false}, {99, false}, {1, true}, {150, true}, {10, false}};
  for (const Step& s : steps) {
    m_dwClock += s.dwAdvance;
    EXPECT_EQ(m_sets.Play("GAME_HOUSE_DOORBELL"), s.bPlays) << "at " << m_dwClock;
  }
  EXPECT_FALSE(m_sets.PlayEx("GAME_HOUSE_DOORBELL", 100, 0, 0, false));  // PlayEx keeps the same rule
  m_dwClock += 100;
  // The clock is now 5360, 110 after the last play that went through.
  EXPECT_TRUE(m_sets.PlayEx("GAME_HOUSE_DOORBELL", 100, 0, 0, false));
  CSoundEntry* pClick = m_sets.Find("GAME_CLICK");  // interval 0: never held back
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_sets.Play("GAME_CLICK"));
  // Each play of the same entry gets its own voice, so three plays overlap instead of cutting one
  // another off.
  EXPECT_EQ(pClick->GetBuffer()->GetVoices().size(), 3u);
  EXPECT_FALSE(m_sets.Play("GAME_NOSUCH"));
  m_sets.SetSoundsEnabled(false);
  EXPECT_FALSE(m_sets.Play("GAME_CLICK"));
  EXPECT_FALSE(m_sets.PlayEx("GAME_CLICK", 100, 0, 0, false));
  // Disabling sounds must also stop plays made directly on an entry, not just those made by name
  // through the set.
  EXPECT_FALSE(pClick->PlayAt(100));
}

TEST_F(SoundSetsTest, PanFromAnXPosition) {
  CRezDir* pDir = MountSounds();
  m_sets.AddDirectory(pDir, "GAME", "_");
  CSoundEntry* p = m_sets.Find("GAME_CLICK");
  m_sets.SetScreenWidth(1024);
  m_sets.SetEffectsVolume(80);
  // With a far value of 0, the expected pans match full pan at about a third of the 1024 width:
  // 300 to the right gives 300 * 3 * 100 / 1024 = 87.9, cut to 87, and 400 is capped at 100. With
  // no centre given, x 600 is 88 right of 512 and gives 25.
  struct Case {
    int nX, nCentre, nFar, nNear, nPan;
  } cases[] = {
      {812, 512, 0, 0, 87},  {912, 512, 0, 0, 100}, {212, 512, 0, 0, -87}, {512, 512, 0, 0, 0},
      {5000, 512, 0, 0, 100}, {812, 512, 100, 0, 29}, {600, 0, 0, 0, 25},  // no world: the screen centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.nX << " far " << c.nFar);
    // Old voices are stopped before each play, so they do not pile up over the cases, and the
    // newest one is read from the back of the list.
    p->GetBuffer()->StopVoices();
    ASSERT_TRUE(p->PlayAt(c.nX, c.nCentre, c.nFar, c.nNear));
    CDSndVoice* v = p->GetBuffer()->GetVoices().back();
    LONG lPan = 0;
    v->GetDSBuffer()->GetPan(&lPan);
    // DirectSound pan gives the attenuation of the opposite side, positive to the right. A pan of
    // 87 leaves the left at 13 percent, whose negative attenuation is negated; a pan of -87 uses
    // it as it is.
    LONG lExpected = c.nPan >= 0 ? -m_mgr.PercentToAttenuation(100 - c.nPan) : m_mgr.PercentToAttenuation(100 + c.nPan);
    EXPECT_EQ(lPan, lExpected);
    EXPECT_EQ(v->GetVolume(), m_mgr.PercentToAttenuation(80));
  }
  m_sets.SetCentreSource([](int* px) {
    *px = 100;
    return true;
  });
  // The centre now comes from the callback, so x 100 is dead centre. Starting lPan at 1 shows that
  // GetPan really wrote the 0.
  p->GetBuffer()->StopVoices();
  ASSERT_TRUE(p->PlayAt(100));
  LONG lPan = 1;
  p->GetBuffer()->GetVoices().back()->GetDSBuffer()->GetPan(&lPan);
  EXPECT_EQ(lPan, 0);
}

TEST_F(SoundSetsTest, GroupVolumeStopAndPrimaryFormat) {
  CRezDir* pDir = MountSounds();
  EXPECT_FALSE(m_sets.MatchPrimaryFormat(true, true));  // no entries yet
  EXPECT_FALSE(m_sets.SetGroupVolume(1, 10));           // no buffers yet
  // The group is taken when a sound is created, so it has to be set before each CreateSound.
  m_sets.SetGroupForNew(1);
  m_sets.CreateSound("MUSIC", pDir->GetItemByPath("HOUSE/DOORBELL", RezExtToType("WAV")));
  m_sets.SetGroupForNew(2);
  m_sets.CreateSound("EFFECT", pDir->GetItemByPath("CLICK", RezExtToType("WAV")));
  CSoundEntry* pMusic = m_sets.Find("MUSIC");
  CSoundEntry* pEffect = m_sets.Find("EFFECT");
  pMusic->GetBuffer()->PlayEx(100, 0, 0, true);
  pEffect->GetBuffer()->PlayEx(100, 0, 0, true);
  EXPECT_FALSE(m_sets.SetGroupVolume(0, 10));
  ASSERT_TRUE(m_sets.SetGroupVolume(2, 25));
  // 25 percent becomes -2000, which is 20 dB down, as DirectSound counts in hundredths of a
  // decibel.
  EXPECT_EQ(pEffect->GetBuffer()->GetVolume(), -2000);
  EXPECT_EQ(pMusic->GetBuffer()->GetVolume(), 0);
  ASSERT_TRUE(m_sets.StopAllExcept(1));
  EXPECT_TRUE(pMusic->GetBuffer()->IsPlaying());
  EXPECT_FALSE(pEffect->GetBuffer()->IsPlaying());
  EXPECT_TRUE(m_sets.MatchPrimaryFormat(true, true));
  // Resetting drops the entries and stops the manager. TearDown resets again, so a second call
  // must be harmless.
  m_sets.Reset();
  EXPECT_EQ(m_sets.GetCount(), 0u);
  EXPECT_FALSE(m_mgr.IsInitialised());
}

}  // namespace
