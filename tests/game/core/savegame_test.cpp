/*
 * Saves a block of play data to disk through the game manager, loads it back, and damages the file
 * in between to see what is refused. A fake play state supplies the data, which passes through the
 * global save buffer on its way to and from the file. The file is 210000 bytes: letters that
 * encode the data, zero filling, a version byte at 209905 and a mode byte at 209910. The engine
 * seam, the play state and the current user are globals, so the fixture installs them before a
 * test and takes them out afterwards.
 */
#include "game/core/savegame.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/util/fenlog.h"
#include "game/core/engineseam.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/profile/user.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

struct ValidEngine : CGameEngineSeam {
  ValidEngine() { m_bValid = true; }
};

// A play state whose data is a given block.
struct FakePlay : CSavedPlay {
  // Copied out by SaveData, which returns the end of what it wrote, or null when the data does not
  // fit. An empty block returns the start pointer itself, so nothing is kept.
  std::vector<uint8_t> data;
  uint8_t* SaveData(uint8_t* p, size_t cap) override {
    if (data.size() > cap) return nullptr;
    if (!data.empty()) std::memcpy(p, data.data(), data.size());
    return p + data.size();
  }
};

// The same size and seed give the same bytes on each run, so a failure can be repeated.
std::vector<uint8_t> Pattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> v(n);
  std::mt19937 rng(seed);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

class SaveGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fentest::MakeUniqueTempDir("fensave");
    ASSERT_FALSE(dir_.empty());
    fs::create_directories(dir_);
    // The folder name needs its closing slash, as file names are appended to it.
    std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir_.c_str());
    SetEngineSeam(&engine_);
    SetSavedPlay(&play_);
    // A load changes to the play state; here that is a plain state, whatever an earlier test
    // installed, so that the loaded data stays to be looked at.
    playCreator_ = CGameStateMgr::GetCreator(kStatePlay);
    CGameStateMgr::SetCreator(kStatePlay, nullptr);
    g_UserList.Clear();
    ASSERT_TRUE(g_UserList.Add("Alice", true));
    g_nCurrentTrack = 2;
    g_nGameMode = 0;
    g_nSaveDataLength = 0;
    g_bLoadGamePending = false;
    // LoadChecksInOrder reads the reason for a refusal from the last line of this log.
    g_bLoggingOn = true;
    g_Log.Open(nullptr, false, true);
  }
  void TearDown() override {
    g_Log.Close();
    g_bLoggingOn = false;
    SetSavedPlay(nullptr);
    SetEngineSeam(nullptr);
    g_UserList.Clear();
    g_GameStateMgr.Term();
    CGameStateMgr::SetCreator(kStatePlay, playCreator_);
    fs::remove_all(dir_);
  }
  // Two steps: the play state is first copied into the global save buffer, then the buffer is
  // written to the file. A failure in the first step skips the write, so the old file stays.
  bool Save(const std::vector<uint8_t>& data) {
    play_.data = data;
    return mgr_.SerializePlayState() && mgr_.SaveGame();
  }
  // Follows the current user, so the answer changes when another profile is added as current.
  // Track 2 is the one SetUp makes current.
  std::string Path(int track = 2) {
    char sz[512];
    EXPECT_TRUE(g_CurrentUser.GetSaveFileName(sz, sizeof sz, track));
    return sz;
  }
  std::string ReadFile() {
    std::ifstream f(Path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  void WriteFile(const std::string& s) { std::ofstream(Path(), std::ios::binary) << s; }
  // A copy, so it stays good when a later load overwrites the buffer.
  std::vector<uint8_t> Kept() { return {g_SaveData, g_SaveData + g_nSaveDataLength}; }

  fs::path dir_;
  ValidEngine engine_;
  FakePlay play_;
  CGameMgr mgr_;
  CGameStateMgr::Creator playCreator_ = nullptr;
};

TEST_F(SaveGameTest, RoundTripsAtBothEndsOfTheLimit) {
  // The letters end at 2 * (n + 1). For 104951 bytes that is 209904, the last place before the
  // version byte that can still hold the closing zero.
  for (size_t n : {size_t{1}, size_t{104951}}) {
    auto data = Pattern(n, static_cast<uint32_t>(n));
    g_nGameMode = 1;
    ASSERT_TRUE(Save(data)) << n;
    std::string file = ReadFile();
    ASSERT_EQ(file.size(), 210000u);
    EXPECT_EQ(file[2 * (n + 1)], '\0');
    EXPECT_EQ(file[209905], 31);
    EXPECT_EQ(file[209910], 1);
    // Nothing but the letters, version and mode.
    for (size_t i = 2 * (n + 1); i < file.size(); ++i)
      if (i != 209905 && i != 209910) {
        ASSERT_EQ(file[i], '\0') << i;
      }
    // Cleared so that the values checked below can only come from the file.
    g_nSaveDataLength = 0;
    g_nGameMode = 0;
    ASSERT_TRUE(mgr_.LoadGame()) << n;
    EXPECT_TRUE(g_bLoadGamePending);
    EXPECT_EQ(g_nGameMode, 1);
    EXPECT_EQ(Kept(), data);
  }
}

TEST_F(SaveGameTest, DataOutsideTheLimitIsRefusedAndLeavesTheOldFile) {
  ASSERT_TRUE(Save(Pattern(10, 1)));
  const std::string before = ReadFile();
  EXPECT_FALSE(Save({}));  // nothing kept
  // 104952 bytes would need letters up to 2 * 104953 = 209906, past the version byte at 209905.
  EXPECT_FALSE(Save(Pattern(104952, 2)));  // its letters would reach the version byte
  EXPECT_EQ(ReadFile(), before);
  SetSavedPlay(nullptr);
  // A length that would be accepted, so the missing play state is what refuses the save.
  g_nSaveDataLength = 10;
  EXPECT_FALSE(mgr_.SaveGame());  // no play state
}

TEST_F(SaveGameTest, AShorterSaveLeavesNoLettersOfALongerOne) {
  ASSERT_TRUE(Save(Pattern(5000, 3)));
  ASSERT_TRUE(Save(Pattern(3, 4)));
  const std::string file = ReadFile();
  // Three bytes take 2 * (3 + 1) = 8 letters, so from offset 8 on the first byte that is not zero
  // must be the version.
  EXPECT_EQ(file.find_first_not_of('\0', 8), 209905u);
}

// Fixed data gives a fixed file: the codec's letters and the layout together.
TEST_F(SaveGameTest, GoldenFile) {
  std::vector<uint8_t> data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<uint8_t>(i * 7 + 3));
  g_nGameMode = 1;
  ASSERT_TRUE(Save(data));
  const std::string file = ReadFile();
  // Leaves a copy in the build folder, as TearDown deletes the original.
  fs::copy_file(Path(), fs::path(FEN_BINARY_DIR) / "savegame_golden.sav", fs::copy_options::overwrite_existing);
  EXPECT_EQ(file.substr(0, 16), "mcqrwamubertdubm");
  // Covers the whole 210000 bytes, so a change in the filling or in the place of the version and
  // mode shows up as well as one in the letters.
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(file.data()), static_cast<uInt>(file.size())), 3982730513u);
}

// One altered copy of a good save. A null log marks a file that must still load, such as the one
// with an extra byte at its end.
struct Refusal {
  const char* name;
  size_t size;              // file size
  int version, mode;        // bytes at 209905 and 209910
  bool breakLetters;
  const char* log;          // the last log line, or null
  int modeAfter;            // g_nGameMode after the load
};

// Rows with two faults fix the order: the version is tested before the mode. The row with bad
// letters ends with mode 1, so the mode is already stored when decoding fails.
TEST_F(SaveGameTest, LoadChecksInOrder) {
  const Refusal cases[] = {
      {"short", 209999, 31, 1, false, "Unable to read all the data", 0},
      {"long", 210001, 31, 1, false, nullptr, 1},
      {"version 30", 210000, 30, 1, false, "version mismatch! (30 / 31)", 0},
      {"version 0xFF", 210000, 0xFF, 1, false, "version mismatch! (-1 / 31)", 0},
      {"bad version before bad mode", 210000, 30, 2, false, "version mismatch! (30 / 31)", 0},
      {"mode 2", 210000, 31, 2, false, "Invalid game mode", 0},
      {"bad letters keep the mode", 210000, 31, 1, true, "Unable to decrypt", 1},
  };
  auto data = Pattern(100, 9);
  g_nGameMode = 1;
  ASSERT_TRUE(Save(data));
  const std::string good = ReadFile();
  for (const Refusal& c : cases) {
    std::string file = good;
    file.resize(c.size, '\0');
    // The byte is read back as signed, which is why 0xFF is logged as -1. The shortest file,
    // 209999 bytes, still contains both offsets.
    file[209905] = static_cast<char>(c.version);
    file[209910] = static_cast<char>(c.mode);
    // Swaps in a different letter whatever stood there, so the file is sure to change.
    if (c.breakLetters) file[10] = file[10] == 'a' ? 'b' : 'a';
    WriteFile(file);
    g_nGameMode = 0;
    g_bLoadGamePending = false;
    // A stale length; a refused load must bring it down to 0.
    g_nSaveDataLength = 77;
    const bool ok = mgr_.LoadGame();
    EXPECT_EQ(ok, c.log == nullptr) << c.name;
    EXPECT_EQ(g_nGameMode, c.modeAfter) << c.name;
    EXPECT_EQ(g_bLoadGamePending, ok) << c.name;
    if (c.log) {
      EXPECT_NE(std::string(g_Log.GetLineBuffer()).find(c.log), std::string::npos) << c.name << ": "
                                                                                    << g_Log.GetLineBuffer();
      // Nothing is left for a later save to write over the file.
      EXPECT_EQ(g_nSaveDataLength, 0) << c.name;
    } else {
      EXPECT_EQ(Kept(), data) << c.name;
    }
  }
}

TEST_F(SaveGameTest, ADamagedFileIsNeverReadPastItsLetters) {
  // No zero anywhere before the version byte.
  std::string file(210000, 'a');
  // Version and mode are both acceptable, so the load gets as far as the letters and must refuse
  // them there.
  file[209905] = 31;
  file[209910] = 0;
  WriteFile(file);
  EXPECT_FALSE(mgr_.LoadGame());
  EXPECT_FALSE(g_bLoadGamePending);
}

TEST_F(SaveGameTest, AMissingFileOrInvalidEngineFails) {
  g_nSaveDataLength = 5;
  EXPECT_FALSE(mgr_.LoadGame());
  EXPECT_EQ(g_nSaveDataLength, 5);  // nothing was opened, so nothing was touched
  // With a good file in place, the failures below come from the engine alone.
  ASSERT_TRUE(Save(Pattern(4, 1)));
  CGameEngineSeam off;
  SetEngineSeam(&off);
  EXPECT_FALSE(mgr_.LoadGame());
  EXPECT_FALSE(mgr_.SaveGame());
  EXPECT_FALSE(mgr_.SerializePlayState());
}

TEST_F(SaveGameTest, ProfilesKeepTheirOwnFilesPerTrack) {
  ASSERT_TRUE(Save(Pattern(10, 1)));
  const std::string alice = Path();
  // Adding Bob with true makes him the current user, so the same track now leads to another file.
  ASSERT_TRUE(g_UserList.Add("Bob", true));
  EXPECT_FALSE(mgr_.SaveGameExists(2));
  ASSERT_TRUE(Save(Pattern(10, 2)));
  EXPECT_NE(Path(), alice);
  EXPECT_TRUE(mgr_.SaveGameExists(2));
  EXPECT_FALSE(mgr_.SaveGameExists(5));
  EXPECT_TRUE(mgr_.DeleteSaveGame(2));
  EXPECT_FALSE(mgr_.SaveGameExists(2));
  EXPECT_FALSE(mgr_.DeleteSaveGame(2));
  EXPECT_TRUE(fs::exists(alice));
}

TEST_F(SaveGameTest, ScoreNameKeepsSeventeenCharacters) {
  mgr_.SetScoreName("abcdefghijklmnopqrstuvwxyz0123");
  EXPECT_STREQ(mgr_.GetScoreName(), "abcdefghijklmnopq");
  // Compares addresses, not text: the name is held in the current user's record.
  EXPECT_EQ(mgr_.GetScoreName(), g_CurrentUser.m_szScoreName);
  mgr_.SetScoreName(nullptr);
  EXPECT_STREQ(mgr_.GetScoreName(), "");
}

// A writer killed anywhere in a save leaves the previous save loadable.
TEST_F(SaveGameTest, AWriterKilledMidWriteLeavesALoadableSave) {
  const auto first = Pattern(60000, 11), second = Pattern(80000, 12);
  ASSERT_TRUE(Save(first));
  std::mt19937 rng(1234);
  for (int round = 0; round < 100; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child loops until it is killed, so it never returns into the test runner. The two
      // blocks differ in length, which would show a mixture of old and new.
      for (int i = 0;; ++i) Save(i % 2 ? first : second);
    }
    // A wait of 0 to 20 ms from a fixed seed makes the kill land at different points of a save.
    usleep(std::uniform_int_distribution<int>(0, 20000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the writer is gone, so that nothing changes the file during the load.
    waitpid(pid, &status, 0);
    g_nSaveDataLength = 0;
    ASSERT_TRUE(mgr_.LoadGame()) << "round " << round;
    const auto kept = Kept();
    ASSERT_TRUE(kept == first || kept == second) << "round " << round;
  }
}

}  // namespace
