// The real program run headless into a career level: the player's empty lot is clicked, Construct
// House and the Bungalow are pressed, and the job-in-progress menu's meter fills until the house
// stands; and a worker hired from the workers tab, its meter and the return to the worker menu. Key
// frames are kept as goldens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/programrun.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Runs the program headless with the script; its exit code (-1 when it could not be started).
int RunGame(const fs::path& dir, int nFrames, const std::string& sScript, const std::string& sStart) {
  const fs::path data = dir / "xdg" / "Fenmoor" / "Gablestone5";
  fs::create_directories(data);
  fs::create_directories(dir / "frames");
  std::ofstream(dir / "input.txt") << sScript;
  return fentest::RunProgram(FEN_BINARY_DIR "/gablestone5",
                             {"--headless", "--frames", std::to_string(nFrames), "--input", (dir / "input.txt").string(),
                              "--dump-frames", (dir / "frames").string(), "--dump-every", "50", sStart},
                             dir / "xdg");
}

fentest::RgbImage Frame(const fs::path& dir, int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", n);
  fentest::RgbImage img;
  EXPECT_TRUE(fentest::ReadPngRgb((dir / "frames" / name).string(), &img)) << name;
  return img;
}

TEST(MenuRun, ConstructingAHouseShowsItsProgressAndTheHouse) {
  fentest::ScopedTempDir dir("menurun");
  ASSERT_TRUE(dir.Ok());
  // The intro sign's button; money, workers and materials by the developer's keys; then the player's
  // prime lot in the lower left, Construct House, the Bungalow, and the pointer off the bar.
  const std::string script =
      "250 command 19501 0\n255 command 45245 0\n256 command 45246 0\n257 command 45246 0\n"
      "1000 mouse click 120 555\n1020 mouse move 481 694\n1022 mouse click 481 694\n"
      "1040 mouse move 380 694\n1042 mouse click 380 694\n1050 mouse move 700 300\n";
  ASSERT_EQ(RunGame(dir.Path(), 1800, script, "-level 4"), 0);
  const fentest::RgbImage during = Frame(dir.Path(), 1300), after = Frame(dir.Path(), 1800);
  EXPECT_TRUE(fentest::MatchesGoldenImage("barmenus", "run-constructing", fentest::CropImage(during, 0, 646, 1024, 122)));
  // The town above the bar: the Bungalow stands on the lot (the lot's own menu belongs to the house menus).
  EXPECT_TRUE(fentest::MatchesGoldenImage("barmenus", "run-built", fentest::CropImage(after, 0, 500, 300, 100)));
}

TEST(MenuRun, HiringAWorkerRunsItsMeterAndReturnsToTheWorkerMenu) {
  fentest::ScopedTempDir dir("menurun");
  ASSERT_TRUE(dir.Ok());
  // The workers tab, the one-worker crew, and the pointer off the bar while the worker trains.
  const std::string script =
      "250 command 19501 0\n255 command 45245 0\n400 mouse move 245 618\n402 mouse click 245 618\n"
      "420 mouse move 535 694\n422 mouse click 535 694\n430 mouse move 700 300\n";
  ASSERT_EQ(RunGame(dir.Path(), 800, script, "-level 4"), 0);
  EXPECT_TRUE(
      fentest::MatchesGoldenImage("barmenus", "run-training", fentest::CropImage(Frame(dir.Path(), 550), 0, 600, 1024, 168)));
  EXPECT_TRUE(
      fentest::MatchesGoldenImage("barmenus", "run-trained", fentest::CropImage(Frame(dir.Path(), 800), 0, 600, 1024, 168)));
}

}  // namespace
