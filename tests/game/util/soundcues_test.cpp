/*
 * Checks music switching, volume scaling, sound cues and the delayed release of sounds, using a
 * real sound manager on the null backend. The fixture writes small WAV files to a temporary folder
 * and hands its sound sets and resource manager to the cue code, which finds sounds by keys such
 * as MUSIC_PLAY1. Starting a track loads it, stops the one before and lists that one in
 * g_SoundCache, and ReleaseIdle later drops listed sounds that have gone silent. The cache,
 * volumes and music number are globals that outlive a test, so the fixture sets them anew each
 * time.
 */
#include "game/util/soundcues.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "game/profile/options.h"
#include "tests/platform/wavfixture.h"
#include "engine/rez/rezmgr.h"
#include "engine/sound/soundsets.h"
#include "platform/sys/wintime.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class SoundCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The backend is chosen before the sound manager starts, so that Init runs without a real
    // audio device.
    fenplat::SetBackend(fenplat::Backend::Null);
    ASSERT_TRUE(mgr_.Init(nullptr, DSSCL_PRIORITY, 0));
    ASSERT_TRUE(sets_.Start(&mgr_, false));
    root_ = fentest::MakeUniqueTempDir("soundcues_");
    ASSERT_FALSE(root_.empty());
    // Numbers above 5 get no file, which MissingMusicChangesNothing relies on when it asks for
    // track 7.
    for (const char* name : {"TITLE", "SHIRE", "GLOBE", "PLAY1", "PLAY2", "PLAY3", "PLAY4", "PLAY5"})
      Write(root_ / "MUSIC" / (std::string(name) + ".WAV"));
    ASSERT_TRUE(rez_.Open(root_.c_str()));
    SetCueSoundSets(&sets_, &rez_);
    g_SoundCache.Clear();
    g_nEffectsVolume = g_nMusicVolume = 100;
    g_bDisableAllAudio = false;
    SetMusicNumber(1);
    // Start from the title music so no earlier test's track is playing.
    PlayMusic(kMusicTitle, 0);
    // Starting the title music can list the track it replaced, so the cache is emptied again and a
    // test begins with a count of 0.
    g_SoundCache.Clear();
  }
  void TearDown() override {
    // The cue code holds pointers to members of this fixture, so it must let go of them before
    // they are reset and closed.
    SetCueSoundSets(nullptr);
    g_SoundCache.Clear();
    sets_.Reset();
    rez_.Close();
    fs::remove_all(root_);
    fenplat::SetBackend(fenplat::Backend::Sdl);
  }
  static void Write(const fs::path& p) {
    fs::create_directories(p.parent_path());
    auto bytes = wavfixture::MonoWav(std::vector<int16_t>(2000, 1000));
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
  }
  // Loads the sound of a key straight into the sets, as the global sounds are at start-up.
  void Add(const char* key) {
    // The underscores of the key become folders: GAME_HOUSE_LIGHTNING is written to
    // CUES/GAME/HOUSE/LIGHTNING.WAV. The lookup below still uses the form with underscores.
    std::string path = std::string("CUES_") + key;
    for (char& c : path)
      if (c == '_') c = '/';
    Write(root_ / (path + ".WAV"));
    // The folder is opened again so that the file just written can be found.
    rez_.Close();
    ASSERT_TRUE(rez_.Open(root_.c_str()));
    ASSERT_NE(sets_.CreateSound(key, rez_.GetItemByPath((std::string("CUES_") + key).c_str(), RezExtToType("WAV"))),
              nullptr);
  }
  // A sound can have several voices, and one playing voice is enough. A key that is not in the
  // sets counts as silent, so a released track and a stopped one both give false.
  bool Playing(const char* key) {
    CSoundEntry* p = sets_.Find(key);
    if (!p) return false;
    for (CDSndVoice* v : p->GetBuffer()->GetVoices())
      if (v->IsPlaying()) return true;
    return false;
  }

  CDSndMgr mgr_;
  CSoundSets sets_;
  CRezMgr rez_;
  fs::path root_;
};

TEST_F(SoundCuesTest, VolumesScaleAgainstTheSettings) {
  // 50 at 1 percent would be 0.5 and comes out as 1, so a quiet cue stays audible. A setting of 0
  // stays 0 whatever the percentage.
  struct Case {
    int volume, percent, expected;
  } cases[] = {{0, 100, 0}, {50, 100, 50}, {100, 1, 1}, {100, 100, 100}, {50, 1, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    g_nEffectsVolume = g_nMusicVolume = c.volume;
    EXPECT_EQ(ScaleEffectsVolume(c.percent), c.expected) << c.volume << " " << c.percent;
    EXPECT_EQ(ScaleMusicVolume(c.percent), c.expected) << c.volume << " " << c.percent;
  }
}

TEST_F(SoundCuesTest, NextMusicWrapsAfterFour) {
  // Track 5 has a file but is not part of the cycle: both 4 and 5 lead back to 1.
  const int from[] = {1, 2, 3, 4, 5}, to[] = {2, 3, 4, 1, 1};
  for (int i = 0; i < 5; ++i) {
    SetMusicNumber(from[i]);
    ASSERT_TRUE(PlayNextMusic(0));
    EXPECT_EQ(GetMusicNumber(), to[i]);
    EXPECT_EQ(GetPlayingMusicNumber(), to[i]);
  }
}

TEST_F(SoundCuesTest, MusicByNumberLoadsOnDemandAndIsReleasedOnceSilent) {
  // The order of the rows matters, since each row also checks what happens to the track started by
  // the row before it. The first follows the title music from SetUp.
  struct Case {
    int number;
    const char* key;
  } cases[] = {{kMusicShire, "MUSIC_SHIRE"}, {kMusicGlobe, "MUSIC_GLOBE"}, {3, "MUSIC_PLAY3"}, {0, "MUSIC_TITLE"}};
  const char* previous = "MUSIC_TITLE";
  for (const Case& c : cases) {
    ASSERT_TRUE(PlayMusic(c.number, 0)) << c.key;
    EXPECT_TRUE(Playing(c.key)) << c.key;
    // The track before is stopped and listed for release.
    EXPECT_FALSE(Playing(previous)) << previous;
    EXPECT_TRUE(g_SoundCache.Contains(previous)) << previous;
    // The stopped track is dropped from the sets and the list. A count of 0 afterwards also shows
    // that the track now playing was never listed.
    g_SoundCache.ReleaseIdle();
    EXPECT_EQ(sets_.Find(previous), nullptr) << previous;
    EXPECT_EQ(g_SoundCache.GetCount(), 0);
    previous = c.key;
  }
}

TEST_F(SoundCuesTest, MissingMusicChangesNothing) {
  // This sets the current number without starting a track, so the number and the playing track
  // differ. The failed call must leave both as they were.
  SetMusicNumber(2);
  EXPECT_FALSE(PlayMusic(7, 0));
  EXPECT_EQ(GetMusicNumber(), 2);
  EXPECT_EQ(GetPlayingMusicNumber(), kMusicTitle);
}

TEST_F(SoundCuesTest, AFadingTrackIsQueuedOnceAndKeptWhileItPlays) {
  // The title music it replaced is released first, so that the count of 1 below can come just from
  // the fading track, listed once for two fade calls.
  ASSERT_TRUE(PlayMusic(1, 0));
  g_SoundCache.ReleaseIdle();  // the title music it replaced
  FadeOutMusic(1000);
  FadeOutMusic(1000);
  EXPECT_EQ(g_SoundCache.GetCount(), 1);
  g_SoundCache.ReleaseIdle();
  ASSERT_NE(sets_.Find("MUSIC_PLAY1"), nullptr);  // still fading
  // Wanted again before it went: it leaves the list and keeps playing.
  ASSERT_NE(g_SoundCache.Load("MUSIC_PLAY1", "MUSIC_PLAY1"), nullptr);
  // Keys are compared without regard to case.
  EXPECT_FALSE(g_SoundCache.Contains("music_play1"));
  sets_.Find("MUSIC_PLAY1")->GetBuffer()->Stop();
  g_SoundCache.ReleaseIdle();
  EXPECT_NE(sets_.Find("MUSIC_PLAY1"), nullptr);  // not listed any more, so not released
}

// The track number is still recorded and the call still succeeds, so the game's idea of the
// current music holds while no voice plays.
TEST_F(SoundCuesTest, NoBufferIsTouchedWithAllAudioDisabled) {
  g_bDisableAllAudio = true;
  ASSERT_TRUE(PlayMusic(2, 0));
  EXPECT_EQ(GetPlayingMusicNumber(), 2);
  EXPECT_FALSE(Playing("MUSIC_PLAY2"));
}

TEST_F(SoundCuesTest, CacheRefusesWhatItCannotHold) {
  EXPECT_FALSE(g_SoundCache.Add(""));
  EXPECT_FALSE(g_SoundCache.Add(nullptr));
  EXPECT_FALSE(g_SoundCache.Add("NO_SUCH_SOUND"));
  Add("GAME_CHEAT");
  // Add does not look for duplicates: the same key can fill every slot, and Remove then frees one
  // slot, not all of them.
  for (int i = 0; i < CSoundCache::kSlots; ++i) ASSERT_TRUE(g_SoundCache.Add("GAME_CHEAT"));
  EXPECT_FALSE(g_SoundCache.Add("GAME_CHEAT"));
  EXPECT_TRUE(g_SoundCache.Remove("game_cheat"));
  EXPECT_EQ(g_SoundCache.GetCount(), CSoundCache::kSlots - 1);
  EXPECT_FALSE(g_SoundCache.ReleaseIfIdle("NO_SUCH_SOUND"));
}

TEST_F(SoundCuesTest, CuesWithRulesOfTheirOwn) {
  struct Case {
    const char* name;
    std::function<void()> cue;
    const char* plays;  // null: nothing of the listed keys plays
  } cases[] = {
      {"appeal up", [] { PlayAppealFlow(5); }, "GAME_APPEALFLOWPOS"},
      {"appeal down", [] { PlayAppealFlow(-1); }, "GAME_APPEALFLOWNEG"},
      {"appeal unchanged", [] { PlayAppealFlow(0); }, nullptr},
      {"stars", [] { PlayStarRating(2); }, "GAME_STARRATING2"},
      {"dismiss", [] { PlayLevelEndSignDismiss(false); }, "GAME_LEVELENDSIGNDISMISS"},
      {"dismiss with stars", [] { PlayLevelEndSignDismiss(true); }, "GAME_LEVELENDSIGNDISMISSWITHSTARS"},
      {"bubble", [] { PlayBubbleAppear(); }, "GAME_BUBBLEAPPEAR"},
      {"money", [] { PlayMoneyAdd(); }, "GAME_MONEYADD"},
      {"goals", [] { PlayGoalsCompleted(true); }, "GAME_GOALSCOMPLETED"},
      {"one-liner", [] { PlayHouseSoundLightning(); }, "GAME_HOUSE_LIGHTNING"},
      {"title one-liner", [] { PlayTitleBell(); }, "TITLE_BELL"},
  };
  const char* keys[] = {"GAME_APPEALFLOWPOS", "GAME_APPEALFLOWNEG", "GAME_STARRATING2", "GAME_LEVELENDSIGNDISMISS",
                        "GAME_LEVELENDSIGNDISMISSWITHSTARS", "GAME_BUBBLEAPPEAR", "GAME_MONEYADD",
                        "GAME_GOALSCOMPLETED", "GAME_HOUSE_LIGHTNING", "TITLE_BELL"};
  // The sounds must be loaded before the loop, which uses the result of Find without a null check.
  for (const char* k : keys) Add(k);
  for (const Case& c : cases) {
    // Silencing the listed sounds before each cue means that whatever plays afterwards was started
    // by that cue. The loop after it checks that the expected key plays and also that the others
    // do not.
    for (const char* k : keys) sets_.Find(k)->GetBuffer()->StopVoices();
    c.cue();
    for (const char* k : keys)
      EXPECT_EQ(Playing(k), c.plays && std::string(c.plays) == k) << c.name << ": " << k;
  }
}

TEST_F(SoundCuesTest, RatingsFadeTheConfettiOut) {
  Add("GAME_SIGNCONFETTIAPPEAR");
  Add("GAME_SIGNRATINGSAPPEAR");
  PlaySignConfettiAppear();
  ASSERT_TRUE(Playing("GAME_SIGNCONFETTIAPPEAR"));
  PlaySignRatingsAppear();
  EXPECT_TRUE(Playing("GAME_SIGNRATINGSAPPEAR"));
  // The timed events are run with a time 400 ms ahead, so the fade comes to its end without the
  // test waiting for it.
  mgr_.RunTimedEvents(timeGetTime() + 400);
  EXPECT_FALSE(Playing("GAME_SIGNCONFETTIAPPEAR"));
}

}  // namespace
