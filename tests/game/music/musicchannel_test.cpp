/*
 * Drives a music channel over real sound sets and a resource folder of small WAV files, on the
 * null backend so that no audio device is needed. Two clocks are at work: clock_ gives the sound
 * sets their play times and intervals, while fades end when the sound manager's timed events are
 * run. The channel keeps one current sound and at most one fading out, and Tick clears away a
 * finished fade. The last test checks instead that the built-in archive has music for the cities
 * in the level tables.
 */
#include "game/music/musicchannel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "game/levels/leveldata.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/wintime.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/platform/wavfixture.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class MusicChannelTest : public ::testing::Test {
 protected:
  // The backend and the virtual clock are chosen before the sound manager starts, and the files
  // exist before rez_ opens their folder. A key such as AMBIENTS_RAIN then finds
  // AMBIENTS/RAIN.WAV.
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    ASSERT_TRUE(mgr_.Init(nullptr, DSSCL_PRIORITY, 0));
    ASSERT_TRUE(sets_.Start(&mgr_, false));
    sets_.SetFrameClockSource(&clock_);
    root_ = fentest::MakeUniqueTempDir("musicchannel_");
    for (const char* name : {"RAIN", "BIRDSINPARK", "NIGHT"}) {
      fs::path p = root_ / "AMBIENTS" / (std::string(name) + ".WAV");
      fs::create_directories(p.parent_path());
      auto bytes = wavfixture::MonoWav(std::vector<int16_t>(2000, 1000));
      std::ofstream(p, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ASSERT_TRUE(rez_.Open(root_.c_str()));
    channel_.SetSources(&sets_, &rez_);
    channel_.Init(80);
  }
  // Undoes the setup from the top down: the channel lets go of its sounds before the sets are
  // reset, and the archive closes before its folder is deleted. Clock and backend are global, so
  // they are put back for other tests.
  void TearDown() override {
    channel_.Reset();
    sets_.Reset();
    rez_.Close();
    fs::remove_all(root_);
    fenplat::UseVirtualClock(false);
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  // False covers both a silent entry and one that is gone, so tests that need the entry removed
  // ask sets_.Find instead.
  bool Plays(const char* name) {
    CSoundEntry* p = sets_.Find(name);
    if (!p) return false;
    for (CDSndVoice* v : p->GetBuffer()->GetVoices())
      if (v->IsPlaying()) return true;
    return false;
  }
  // Lets every running fade reach its end.
  void FinishFades() { mgr_.RunTimedEvents(timeGetTime() + 5000); }

  // The sets hold a pointer to this value, so a test moves their time simply by assigning to it.
  DWORD clock_ = 1000;
  CDSndMgr mgr_;
  CSoundSets sets_;
  CRezMgr rez_;
  CMusicChannel channel_;
  fs::path root_;
};

TEST_F(MusicChannelTest, TheCurrentNameInAnyCaseIsNeverRestarted) {
  ASSERT_TRUE(channel_.Play("AMBIENTS_RAIN", "RAIN", 0));
  CSoundEntry* entry = sets_.Find("RAIN");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetGroup(), CMusicChannel::kGroupMask);
  EXPECT_EQ(entry->GetLastPlay(), 1000u);
  clock_ = 5000;
  EXPECT_TRUE(channel_.Play("AMBIENTS_RAIN", "rain", 0));
  // A restart would have stamped 5000, so the old time shows that "rain" was taken as the sound
  // already playing.
  EXPECT_EQ(entry->GetLastPlay(), 1000u);
  EXPECT_TRUE(channel_.IsPlaying());
  EXPECT_FALSE(channel_.Play("AMBIENTS_NONE", "NONE", 0));
  // A sound that can't be found still ends the current one: the name is empty although RAIN was
  // playing.
  EXPECT_STREQ(channel_.GetName(), "");
}

TEST_F(MusicChannelTest, CrossFadeKeepsAtMostTwoEntries) {
  ASSERT_TRUE(channel_.Play("AMBIENTS_BIRDSINPARK", "BIRDSINPARK", 0));
  ASSERT_TRUE(channel_.Play("AMBIENTS_RAIN", "RAIN", 1000));
  EXPECT_STREQ(channel_.GetFading(), "BIRDSINPARK");
  EXPECT_STREQ(channel_.GetName(), "RAIN");
  channel_.Tick();
  EXPECT_NE(sets_.Find("BIRDSINPARK"), nullptr);  // still fading out
  FinishFades();
  EXPECT_FALSE(Plays("BIRDSINPARK"));
  EXPECT_TRUE(Plays("RAIN"));
  // Tick drops an entry only after its fade has ended, which is why the same call above left
  // BIRDSINPARK in place.
  channel_.Tick();
  EXPECT_EQ(sets_.Find("BIRDSINPARK"), nullptr);
  EXPECT_STREQ(channel_.GetFading(), "");
  // A third sound during a fade cuts the older fade off at once.
  ASSERT_TRUE(channel_.Play("AMBIENTS_NIGHT", "NIGHT", 1000));
  ASSERT_TRUE(channel_.Play("AMBIENTS_BIRDSINPARK", "BIRDSINPARK", 1000));
  EXPECT_EQ(sets_.Find("RAIN"), nullptr);
  EXPECT_STREQ(channel_.GetFading(), "NIGHT");
  EXPECT_EQ(sets_.GetCount(), 2u);
}

TEST_F(MusicChannelTest, StopPauseAndToggle) {
  EXPECT_FALSE(channel_.Toggle(0));
  ASSERT_TRUE(channel_.Play("AMBIENTS_RAIN", "RAIN", 0));
  EXPECT_TRUE(channel_.Toggle(0));
  EXPECT_FALSE(channel_.IsPlaying());
  EXPECT_STREQ(channel_.GetName(), "RAIN");  // paused, still current
  EXPECT_TRUE(channel_.Toggle(0));
  EXPECT_TRUE(channel_.IsPlaying());
  EXPECT_TRUE(channel_.Stop(0));
  EXPECT_EQ(sets_.Find("RAIN"), nullptr);
  EXPECT_STREQ(channel_.GetName(), "");
  EXPECT_STREQ(channel_.GetKey(), "");
  EXPECT_FALSE(channel_.Stop(0));
}

TEST_F(MusicChannelTest, AMinimumIntervalHoldsTheSoundBack) {
  ASSERT_NE(channel_.LoadSound("AMBIENTS_NIGHT", "NIGHT"), nullptr);
  CSoundEntry* entry = sets_.Find("NIGHT");
  // At clock 1000 only 200 ms have passed since the last play at 800, so Play is refused. At 1300
  // exactly 500 have passed, and that is enough for Resume.
  entry->SetMinInterval(500);
  entry->SetLastPlay(800);
  EXPECT_FALSE(channel_.Play("AMBIENTS_NIGHT", "NIGHT", 0));
  EXPECT_FALSE(Plays("NIGHT"));
  EXPECT_STREQ(channel_.GetName(), "NIGHT");  // taken over, so a later resume can start it
  clock_ = 1300;
  EXPECT_TRUE(channel_.Resume(0));
  EXPECT_TRUE(Plays("NIGHT"));
}

TEST_F(MusicChannelTest, ALoadedGameStartsItsSoundAgainAfterARestart) {
  ASSERT_TRUE(channel_.Play("AMBIENTS_RAIN", "RAIN", 0));
  // Four spare bytes let the test see that Save stops at kSaveSize and doesn't just fill the
  // buffer. The texts take the first 128 bytes, key first, and byte 128 tells whether the sound
  // was playing.
  uint8_t buf[CMusicChannel::kSaveSize + 4] = {};
  uint8_t* end = channel_.Save(buf, buf + sizeof buf);
  ASSERT_EQ(end, buf + CMusicChannel::kSaveSize);
  EXPECT_EQ(channel_.Save(buf, buf + CMusicChannel::kSaveSize - 1), nullptr);
  EXPECT_STREQ(reinterpret_cast<const char*>(buf), "AMBIENTS_RAIN");
  EXPECT_EQ(buf[128], 1);
  // A new run of the program: the entry is gone.
  channel_.Reset();
  // With the entry removed, Load has to create the sound again from the saved key before it can
  // play.
  sets_.RemoveAll();
  CMusicChannel fresh;
  fresh.SetSources(&sets_, &rez_);
  ASSERT_EQ(fresh.Load(buf, end), end);
  EXPECT_STREQ(fresh.GetName(), "RAIN");
  EXPECT_TRUE(fresh.IsPlaying());
  // Texts without their terminator are cut.
  std::memset(buf, 'k', 128);
  // Marked as not playing, so the record still loads although its key names no sound in rez_.
  buf[128] = 0;
  CMusicChannel cut;
  cut.SetSources(&sets_, &rez_);
  ASSERT_NE(cut.Load(buf, end), nullptr);
  EXPECT_EQ(std::strlen(cut.GetKey()), 63u);
  // This channel still plays from the shared sets, so it lets go before TearDown resets them.
  fresh.Reset();
}

TEST(CityMusic, EveryCityOfTheLevelsHasItsMusic) {
  EXPECT_EQ(GetCityMusicNumber(0), 20);
  EXPECT_EQ(GetCityMusicNumber(7), 7);
  gametest::BuiltInArchive archive;
  archive.Open({});
  for (int track : {2, 5, 7}) {
    int rows = 0;
    const CLevelData* table = GetBuiltInLevelTable(track, &rows);
    ASSERT_NE(table, nullptr) << track;
    // Levels count from 1 and the last row is included. City 0 maps to number 20, so its key is
    // MUSIC_PLAY20; either an OGG or a WAV under the key will do.
    for (int row = 1; row <= rows; ++row) {
      const std::string key = "MUSIC_PLAY" + std::to_string(GetCityMusicNumber(table[row][CLevelData::kCityId]));
      EXPECT_TRUE(archive.mgr.GetItemByPath(key.c_str(), RezExtToType("OGG")) ||
                  archive.mgr.GetItemByPath(key.c_str(), RezExtToType("WAV")))
          << "track " << track << " level " << row << ": " << key;
    }
  }
}

}  // namespace
