/*
 * Checks how game options travel from the ini file into CGameOptions and a set of globals, and
 * back into the file. Each test writes an ini text or leaves the file absent, calls
 * LoadGameOptions, and compares the fields and globals with what the text should mean. Most then
 * call SaveGameOptions with an engine state and search the rewritten file. Because loading fills
 * globals, the fixture resets them before each test and points the registry and the reported
 * memory size at test values.
 */
#include "game/profile/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <sstream>
#include <string>

#include "engine/util/fenlog.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/util/gameutil.h"
#include "platform/sys/winreg.h"
#include "platform/sys/winsys.h"
#include "tests/support/tempdir.h"

namespace {

// Gives each test its own directory, so the ini, the registry file and the log of one test are not
// seen by another.
class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fentest::MakeUniqueTempDir("fenopt");
    // An empty path would make ini_ a bare file name in the working directory, and the remove
    // below would then act there.
    ASSERT_FALSE(dir_.empty());
    ini_ = (dir_ / "Gablestone5.ini").string();
    // Tests that write no ini rely on its absence to get a first run.
    std::filesystem::remove(ini_);
    fenplat::SetRegistryFile((dir_ / "registry.ini").c_str());
    g_Build = CBuildSettings();
    g_bConvertSoundsTo8Bit = g_bDisableLowMemDS = g_bForceAudioDS = g_bDisableFreqControl = false;
    g_bFullScreen32Bit = true;
    g_bDisableOptiBlits = g_bDisableQuickSwitch = false;
    g_szEmail[0] = g_szAppGuid[0] = g_szSavedVersionSuffix[0] = 0;
    std::snprintf(g_szVersion, sizeof g_szVersion, "v1.1");
    std::snprintf(g_szProgramFolder, sizeof g_szProgramFolder, "/opt/gablestone/");
    // 8 GiB, far above the 262144000-byte limit for 8-bit sounds, so that only the test that
    // lowers it sees the conversion switched on by memory.
    fenplat::OverridePhysicalMemory(1ull << 33);
  }
  void TearDown() override {
    // The overrides are process-wide, so they are undone here before the directory holding the
    // registry file is deleted.
    fenplat::ResetPhysicalMemory();
    fenplat::SetRegistryFile(nullptr);
    g_szProgramFolder[0] = 0;
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader opens the file.
  void WriteFile(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream f(ini_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir_;
  std::string ini_;
};

// With no ini present, loading supplies the defaults and counts this as run 1; saving then has to
// produce the complete file, compared as one text so that a key added, dropped or moved shows up.
TEST_F(OptionsTest, FirstRunWritesEveryKeyInOrder) {
  CGameOptions opts;
  LoadGameOptions(opts, ini_.c_str());
  EXPECT_EQ(opts.nNumRuns, 1);
  EXPECT_EQ(opts.bFullScreen, 1);
  EXPECT_TRUE(g_bFullScreen32Bit);
  EXPECT_TRUE(g_bDisableWorldRecords);
  EXPECT_FALSE(g_bConvertSoundsTo8Bit);
  CEngineOptionState engine;
  // Marks the engine state as usable, which lets its screen and sound values be written; a default
  // state leaves those keys alone.
  engine.bValid = true;
  SaveGameOptions(opts, engine, ini_.c_str());
  // The form of the new identifier is checked; blank lines between sections do not matter.
  std::string text;
  std::istringstream lines(ReadFile());
  for (std::string line; std::getline(lines, line);) {
    if (line.empty()) continue;
    // rfind with position 0 can match only at the start of the line, so it serves as a prefix
    // test.
    if (line.rfind("AppGuid=", 0) == 0) {
      std::string guid = line.substr(8);
      EXPECT_TRUE(guid.size() > 2 && guid.front() == '{' && guid.back() == '}' && IsGuidText(guid.c_str())) << guid;
      // Ten hyphens are expected, where the usual 8-4-4-4-12 form has four.
      EXPECT_EQ(std::count(guid.begin(), guid.end(), '-'), 10) << guid;
      // The identifier cannot be known beforehand, so a fixed word takes its place in the
      // comparison below.
      line = "AppGuid=<guid>";
    }
    text += line + "\n";
  }
  EXPECT_EQ(text,
            "[Levels]\nLastLevel0=20\nMaxLevel0=20\nLastLevel1=20\nMaxLevel1=20\n"
            "[Info]\nGame=Gablestone: The Lantern Years\nVersion=v1.1\n"
            "[Content]\nAlwaysDownload=0\nNeverDownload=0\n"
            "[Audio]\nMuteSound=0\nEffectsVolume=100\nMusicVolume=100\nMusicTrack=0\n"
            "[Display]\nFullScreen=1\n"
            "[Net]\nAlwaysConnected=0\n"
            "[Misc]\nNumRuns=1\nNumModeRuns0=0\nNumModeRuns1=0\nNumScoreSubmits=0\nDisableWorldRecords=1\n"
            "EmailPosted=0\nDidEmailDlg=0\nEmail=\nAppGuid=<guid>\nLastGetContentTime=0\nVersionSuffix=fen\n");
  char value[64];
  // The program folder set in SetUp must reach the registry too, here the file named by
  // SetRegistryFile.
  ASSERT_TRUE(RegReadString("ExePath", "Software\\Fenmoor\\Gablestone5", value, sizeof value));
  EXPECT_STREQ(value, "/opt/gablestone/");
  ASSERT_TRUE(RegReadString("VersionMinor", "Software\\Fenmoor\\Gablestone5", value, sizeof value));
  EXPECT_STREQ(value, "1");
}

// Covers stored values that are padded, unreadable, out of range or ignored. Unreadable and absent
// differ: MaxLevel1=abc reads as 0, while the absent MaxLevel0 takes its default of 20.
TEST_F(OptionsTest, StoredValuesAndTheirReadings) {
  WriteFile(
      "[Levels]\nLastLevel0=  12  \nMaxLevel1=abc\n[Audio]\nMusicVolume=500\nEffectsVolume=-4\nMusicTrack=3\n"
      "DisableAllAudio=5\n[Display]\nFullScreen=5\nFullScreen32Bit=0\n[Misc]\nNumRuns=41\nDisableWorldRecords=0\n"
      "VersionSuffix=" + std::string(40, 'v') + "\nLastGetContentTime=-9000000000\nAppGuid={KEEP-ME}\n"
      "Email=a@b.cd\n[Unknown]\nStays=1\n[Scores]\ncasual_1=opaque\n");
  CGameOptions opts;
  LoadGameOptions(opts, ini_.c_str());
  EXPECT_EQ(opts.aLastLevel[0], 12);
  EXPECT_EQ(opts.aMaxLevel[1], 0);
  EXPECT_EQ(opts.aMaxLevel[0], 20);
  EXPECT_EQ(g_nMusicVolume, 100);  // clamped
  EXPECT_EQ(g_nEffectsVolume, 0);
  EXPECT_EQ(g_nMusicTrack, 0);  // a stored track has no effect
  EXPECT_TRUE(g_bDisableAllAudio);
  // Any stored non-zero flag becomes exactly 1, here from 5.
  EXPECT_EQ(opts.bFullScreen, 1);
  EXPECT_FALSE(g_bFullScreen32Bit);
  // Loading counts the run: 41 in the file becomes 42, and the save further down writes 42 without
  // adding another.
  EXPECT_EQ(opts.nNumRuns, 42);
  // The file says 0, yet the flag comes out true and is saved as 1.
  EXPECT_TRUE(g_bDisableWorldRecords);
  // The 40 stored characters are cut to 29. Saving does not write them back but puts the game's
  // own suffix, fen, in the file.
  EXPECT_EQ(std::string(g_szSavedVersionSuffix), std::string(29, 'v'));
  // Too large for 32 bits, so a narrower read anywhere on the way would change it.
  EXPECT_EQ(g_i64LastGetContentTime, -9000000000LL);
  EXPECT_STREQ(g_szAppGuid, "{KEEP-ME}");
  EXPECT_STREQ(g_szEmail, "a@b.cd");

  // The player switched to a window; the engine is valid with sounds off.
  g_nMusicTrack = 4;
  CEngineOptionState engine{true, true, true, 55};
  SaveGameOptions(opts, engine, ini_.c_str());
  std::string text = ReadFile();
  // Looks for each line anywhere in the file, since order is checked by the first-run test. The
  // unknown section and the score entry must survive although the loader has no field for them.
  for (const char* line : {"FullScreen=0\n", "MuteSound=1\n", "EffectsVolume=55\n", "MusicTrack=4\n",
                           "DisableWorldRecords=1\n", "VersionSuffix=fen\n", "LastGetContentTime=-9000000000\n",
                           "[Unknown]\nStays=1\n", "casual_1=opaque\n", "NumRuns=42\n", "AppGuid={KEEP-ME}\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// Feeds lines without a section, an unclosed header, control bytes and a value of 0xC0000
// characters; loading must get past them all and still read the good keys that follow.
TEST_F(OptionsTest, GarbageLinesAndHugeValues) {
  WriteFile("no section line\n=novalue\n[Misc\nNumRuns=5\n[Misc]\nEmail=" + std::string(0xC0000, 'e') +
            "\nAppGuid=" + std::string(500, 'g') + "\nNumRuns=99999999999999\n\x01\x02 binary junk\n[Audio]\n"
            "MusicVolume=  12  \nEffectsVolume=abc\n");
  CGameOptions opts;
  LoadGameOptions(opts, ini_.c_str());
  // Overlong text is cut to what the global keeps: 254 characters for the e-mail, 62 for the
  // identifier.
  EXPECT_EQ(std::string(g_szEmail), std::string(254, 'e'));
  EXPECT_EQ(std::string(g_szAppGuid), std::string(62, 'g'));
  EXPECT_EQ(g_nMusicVolume, 12);
  EXPECT_EQ(g_nEffectsVolume, 0);
  // The stored number does not fit a 32-bit int, so the test asks only for a count of at least 1
  // and no exact result.
  EXPECT_GE(opts.nNumRuns, 1);
  SaveGameOptions(opts, CEngineOptionState{}, ini_.c_str());
  std::string text = ReadFile();
  EXPECT_NE(text.find("no section line"), std::string::npos);  // lines it does not understand are kept
  // The cut form is what gets saved, so the huge value does not return on the next load.
  EXPECT_NE(text.find("Email=" + std::string(254, 'e') + "\n"), std::string::npos);
}

// A default CEngineOptionState is not valid, so its values must not replace what the player stored
// earlier.
TEST_F(OptionsTest, EngineKeysStayWhenTheEngineNeverStarted) {
  WriteFile("[Audio]\nMuteSound=1\nEffectsVolume=30\n[Display]\nFullScreen=0\n");
  CGameOptions opts;
  LoadGameOptions(opts, ini_.c_str());
  SaveGameOptions(opts, CEngineOptionState{}, ini_.c_str());
  std::string text = ReadFile();
  EXPECT_NE(text.find("MuteSound=1\nEffectsVolume=30\n"), std::string::npos);
  EXPECT_NE(text.find("FullScreen=0\n"), std::string::npos);
}

TEST_F(OptionsTest, EmailKeysOnlyWithEmailCapture) {
  g_Build.bDoEmailCapture = false;
  WriteFile("[Misc]\nEmail=keep@me.org\nEmailPosted=1\n");
  CGameOptions opts;
  LoadGameOptions(opts, ini_.c_str());
  EXPECT_STREQ(g_szEmail, "");
  // Differs from the stored address on purpose: if saving wrote the key despite the switch, the
  // search below would fail.
  std::snprintf(g_szEmail, sizeof g_szEmail, "other@x.org");
  SaveGameOptions(opts, CEngineOptionState{}, ini_.c_str());
  std::string text = ReadFile();
  EXPECT_NE(text.find("Email=keep@me.org\n"), std::string::npos);
  EXPECT_EQ(text.find("DidEmailDlg"), std::string::npos);
}

// The limit is 262144000 bytes, which is 250 * 1024 * 1024. One byte less turns 8-bit sounds on,
// the exact value does not. Either switch decides the matter without the memory check, so its log
// line must then be absent.
TEST_F(OptionsTest, EightBitSoundsByMemoryAndSwitches) {
  struct Case {
    unsigned long long memory;
    const char* file;
    bool eightBit;
    bool checkLogged;
  } cases[] = {
      {262143999ull, "", true, true},
      {262144000ull, "", false, true},
      {262143999ull, "[Audio]\nDisableLowMemDS=1\n", false, false},
      {262144000ull, "[Audio]\nForceAudioDS=1\n", true, false},
  };
  std::string log = (dir_ / "opt.log").string();
  for (const Case& c : cases) {
    // SetUp runs once for the whole test, so flags set by one case's file have to be cleared
    // before the next.
    g_bConvertSoundsTo8Bit = g_bDisableLowMemDS = g_bForceAudioDS = false;
    fenplat::OverridePhysicalMemory(c.memory);
    WriteFile(c.file);
    // Otherwise a memory check logged by an earlier case could be found in a later one.
    std::filesystem::remove(log);
    ASSERT_TRUE(g_Log.Open(log.c_str(), true, false));
    g_bLoggingOn = true;
    CGameOptions opts;
    LoadGameOptions(opts, ini_.c_str());
    g_bLoggingOn = false;
    // Closed before reading so that buffered lines are in the file.
    g_Log.Close();
    EXPECT_EQ(g_bConvertSoundsTo8Bit, c.eightBit) << c.memory << c.file;
    std::ifstream f(log);
    std::stringstream ss;
    ss << f.rdbuf();
    EXPECT_EQ(ss.str().find("Checking memory for audio down-sample") != std::string::npos, c.checkLogged);
    EXPECT_NE(ss.str().find(std::string("g_bConvertSoundsTo8Bit = ") + (c.eightBit ? "true" : "false")),
              std::string::npos);
  }
}

}  // namespace
