// The real program run headless from its start into a level: scripted commands take a career level
// from the intro sign to the pass sign and to the fail sign, and a game saved in the middle is
// continued by a second run. The log tells the sub-states walked; key frames are kept as goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/programrun.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

class PlayRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Ok());
    data_ = dir_.Path() / "xdg" / "Fenmoor" / "Gablestone5";
    fs::create_directories(data_);
    fs::create_directories(dir_.Path() / "frames");
    std::ofstream(data_ / "Gablestone5.ini") << "[Internal]\nEnableLogging=1\n";
  }

  // Runs the program; its exit code (-1 when it could not be started).
  int Run(int nFrames, const std::string& sScript, const std::string& sStart) {
    const fs::path script = dir_.Path() / "input.txt";
    std::ofstream(script) << sScript;
    std::vector<std::string> args = {"--headless", "--frames", std::to_string(nFrames), "--input", script.string(),
                                     "--dump-frames", (dir_.Path() / "frames").string(), "--dump-every", "100"};
    if (!sStart.empty()) args.push_back(sStart);
    return fentest::RunProgram(FEN_BINARY_DIR "/gablestone5", args, dir_.Path() / "xdg");
  }
  std::string Log() {
    std::ifstream f(data_ / "gablestone5.log");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // The lines of the log that begin with the text, in order.
  std::vector<std::string> Lines(const std::string& sStart) {
    std::vector<std::string> out;
    std::istringstream in(Log());
    for (std::string line; std::getline(in, line);)
      if (line.rfind(sStart, 0) == 0) out.push_back(line);
    return out;
  }
  fentest::RgbImage Frame(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "frame-%05d.png", n);
    fentest::RgbImage img;
    EXPECT_TRUE(fentest::ReadPngRgb((dir_.Path() / "frames" / name).string(), &img)) << name;
    return img;
  }

  fentest::ScopedTempDir dir_{"playrun"};
  fs::path data_;
};

TEST_F(PlayRun, AScriptedCareerLevelGoesFromTheIntroToThePassSign) {
  // The intro sign's button, then the goals met by command; the celebration and the win follow.
  ASSERT_EQ(Run(900, "250 command 19501 0\n420 command 43034 5\n", "-level 4"), 0);
  const std::vector<std::string> want = {
      "CPlayState::SetSub(1) from 0",  "CPlayState::SetSub(9) from 1", "CPlayState::SetSub(10) from 9",
      "CPlayState::SetSub(11) from 10", "CPlayState::SetSub(2) from 11", "CPlayState::SetSub(5) from 2",
      "CPlayState::SetSub(6) from 5",  "CPlayState::SetSub(7) from 6"};
  EXPECT_EQ(Lines("CPlayState::SetSub("), want);
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "intro", Frame(100)));
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "won", Frame(900)));
}

TEST_F(PlayRun, AScriptedCareerLevelEndsOnTheFailSign) {
  ASSERT_EQ(Run(400, "250 command 19501 0\n300 command 44205 0\n", "-level 4"), 0);
  const std::vector<std::string> subs = Lines("CPlayState::SetSub(");
  ASSERT_FALSE(subs.empty());
  EXPECT_EQ(subs.back(), "CPlayState::SetSub(8) from 2");
}

TEST_F(PlayRun, AGameSavedInTheMiddleContinuesInTheNextRun) {
  ASSERT_EQ(Run(600, "250 command 19501 0\n300 command 45245 0\n320 command 45246 0\n500 command 43040 0\n",
                "-level 4"),
            0);
  const std::vector<std::string> saved = Lines("CPlayState - saved: ");
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(Run(100, "5 command 43042 0\n", ""), 0);
  const std::vector<std::string> loaded = Lines("CPlayState - loaded: ");
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].substr(loaded[0].find(':')), saved[0].substr(saved[0].find(':')));
  EXPECT_EQ(Lines("CPlayState::SetSub(").back(), "CPlayState::SetSub(2) from 2");
  EXPECT_TRUE(Lines("Load game data failure").empty());
}

TEST_F(PlayRun, AnEndlessMapsResultIsNamedAndShownInItsScoreTable) {
  // The goals met by command, the pass sign's button, then the name typed over the profile's own.
  std::string script = "150 command 43034 5\n600 command 19502 0\n";
  for (int i = 0; i < 20; ++i) script += "750 key press BACK\n";
  script += "760 text Ada\n820 key press RETURN\n";
  ASSERT_EQ(Run(1000, script, "-level 1 -track 5"), 0);
  const std::vector<std::string> subs = Lines("CPlayState::SetSub(");
  ASSERT_GE(subs.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(subs.end() - 3, subs.end()),
            (std::vector<std::string>{"CPlayState::SetSub(12) from 7", "CPlayState::SetSub(13) from 12",
                                      "CPlayState::SetSub(14) from 13"}));
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "scorename", Frame(800)));
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "scores", Frame(1000)));
  // The table was kept with the settings: the next run shows the row from the title's way in.
  ASSERT_EQ(Run(100, "5 command 42070 0\n", ""), 0);
  EXPECT_TRUE(fentest::MatchesGoldenImage("play", "scores-next-run", Frame(100)));
}

}  // namespace
