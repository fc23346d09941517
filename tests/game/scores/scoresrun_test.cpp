// The leader boards in the whole program: a build whose game file names a leader-board host (the
// loopback server here; its build file shows the boards' tabs) posts an endless map's result to the daily and all-time boards, fetches
// the boards, and the scores screen shows the fetched board with the result at the place the
// board gave it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/util/fencrypt.h"
#include "tests/support/golden.h"
#include "tests/support/loopserver.h"
#include "tests/support/programrun.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

class OnlineScoresRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Ok());
    data_ = dir_.Path() / "xdg" / "Fenmoor" / "Gablestone5";
    fs::create_directories(data_);
    fs::create_directories(dir_.Path() / "frames");
    // The program beside a game file of its own that names the loopback server.
    const fs::path program = dir_.Path() / "program";
    fs::create_directories(program);
    exe_ = program / "gablestone5";
    std::error_code ec;
    fs::create_hard_link(FEN_BINARY_DIR "/gablestone5", exe_, ec);
    if (ec) fs::copy_file(FEN_BINARY_DIR "/gablestone5", exe_);
    std::string game = ReadAll(FEN_SOURCE_DIR "/data/archive/info/game.fif");
    const std::string key = "highscore=";
    const size_t at = game.find(key);
    ASSERT_NE(at, std::string::npos);
    game.replace(at + key.size(), game.find('\n', at) - at - key.size(), server_.Host());
    std::ofstream(program / "game.fif") << game;
    // A build with online boards shows their tabs on the scores screen.
    std::string build = ReadAll(FEN_SOURCE_DIR "/data/archive/info/build.fif");
    const std::string tabs = "REMOVE_INTERNET_HIGH_SCORE_TABS=true";
    const size_t where = build.find(tabs);
    ASSERT_NE(where, std::string::npos);
    build.replace(where, tabs.size(), "REMOVE_INTERNET_HIGH_SCORE_TABS=false");
    std::ofstream(program / "build.fif") << build;
  }
  int Run(int nFrames, const std::string& sScript, const std::string& sStart) {
    const fs::path script = dir_.Path() / "input.txt";
    std::ofstream(script) << sScript;
    return fentest::RunProgram(exe_,
                               {"--headless", "--frames", std::to_string(nFrames), "--input", script.string(),
                                "--dump-frames", (dir_.Path() / "frames").string(), "--dump-every", "100", sStart},
                               dir_.Path() / "xdg");
  }
  fentest::RgbImage Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", n);
    fentest::RgbImage img;
    EXPECT_TRUE(fentest::ReadPngRgb((dir_.Path() / "frames" / name).string(), &img)) << name;
    return img;
  }
  // The unscrambled bodies the server received.
  std::vector<std::string> Bodies() {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) {
      static char plain[1 << 16];
      out.push_back(FenDecodeRequest(r.body.c_str(), plain, sizeof plain, 0) ? plain : "");
    }
    return out;
  }

  fentest::LoopServer server_;
  fentest::ScopedTempDir dir_{"scoresrun"};
  fs::path data_, exe_;
};

// The endless map's goals met by command, the pass sign's button, then the name typed.
std::string NameTheResultScript() {
  std::string script = "150 command 43034 5\n600 command 19502 0\n";
  for (int i = 0; i < 20; ++i) script += "750 key press BACK\n";
  return script + "760 text Ada\n820 key press RETURN\n";
}

TEST_F(OnlineScoresRun, AConfiguredHostTakesTheResultAndGivesTheBoards) {
  std::ofstream(data_ / "Gablestone5.ini") << "[Internal]\nEnableLogging=1\n[Misc]\nDisableWorldRecords=0\n";
  server_.SetReply(
      "retval=ok&rank[1]=1&name[1]=Wren&completiontime[1]=5000&workersemployed[1]=3&farmersemployed[1]=1&"
      "materialsused[1]=900&name[2]=Hollis&completiontime[2]=7000&workersemployed[2]=4&farmersemployed[2]=0&"
      "materialsused[2]=1200");
  ASSERT_EQ(Run(8000, NameTheResultScript(), "-level 1 -track 5"), 0);
  const std::string log = ReadAll(data_ / "gablestone5.log");
  EXPECT_NE(log.find("World records can be posted to " + server_.Host()), std::string::npos);
  std::string boards;
  for (const std::string& body : Bodies()) {
    const size_t action = body.find("action="), board = body.find("board=");
    ASSERT_NE(action, std::string::npos) << body;
    ASSERT_NE(board, std::string::npos) << body;
    boards += body.substr(action + 7, body.find('&', action) - action - 7) + ":" +
              body.substr(board + 6, body.find('&', board) - board - 6) + " ";
  }
  for (const char* want : {"addscores:casual_1_daily ", "addscores:casual_1_alltime ", "getscores:casual_1_daily ",
                           "getscores:casual_1_alltime ", "getscores:casual_6_alltime "})
    EXPECT_NE(boards.find(want), std::string::npos) << want << " in " << boards;
  // The posts take the worker's real time while the frames run on the virtual clock: the run is
  // long enough for all twenty tables, and every fetch has ended by its last frame.
  size_t ended = 0;
  for (size_t at = 0; (at = log.find("CHighScoreMgr::EndGetEntriesFromServer", at)) != std::string::npos; ++at) ++ended;
  EXPECT_EQ(ended, 12u);
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "scores-online", Frame(8000)));
}

TEST_F(OnlineScoresRun, ThePlaceholderHostSendsNothing) {
  // The build's own game file, whatever the settings file says.
  fs::remove(exe_.parent_path() / "game.fif");
  fs::remove(exe_.parent_path() / "build.fif");
  std::ofstream(data_ / "Gablestone5.ini") << "[Internal]\nEnableLogging=1\n[Misc]\nDisableWorldRecords=0\n";
  ASSERT_EQ(Run(1000, NameTheResultScript(), "-level 1 -track 5"), 0);
  EXPECT_EQ(server_.RequestCount(), 0u);
  EXPECT_NE(ReadAll(data_ / "gablestone5.log").find("World records are off"), std::string::npos);
  EXPECT_NE(ReadAll(data_ / "Gablestone5.ini").find("DisableWorldRecords=1"), std::string::npos);
}

}  // namespace
