// The real program run headless into career level 4, clicking only what a player clicks: one of the
// player's houses, the Upgrade button and an upgrade option, which starts the upgrade. The bar strip of the key frames is kept
// as goldens.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/tempdir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The program's exit code for the script (-1 when it could not be started); its frames in dir/frames.
int RunLevel(const fs::path& dir, int nFrames, const std::string& sScript) {
  fs::create_directories(dir / "xdg" / "Fenmoor" / "Gablestone5");
  fs::create_directories(dir / "frames");
  std::ofstream(dir / "input.txt") << sScript;
  std::vector<std::string> args = {FEN_BINARY_DIR "/gablestone5", "--headless", "--frames", std::to_string(nFrames),
                                   "--input", (dir / "input.txt").string(), "--dump-frames",
                                   (dir / "frames").string(), "--dump-every", "20", "-level 4"};
  std::vector<std::string> env = {"XDG_DATA_HOME=" + (dir / "xdg").string(), "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = 0;
  int status = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bottom bar of a kept frame: the tab headers and the plate.
fentest::RgbImage BarOf(const fs::path& dir, int nFrame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", nFrame);
  fentest::RgbImage img, bar;
  EXPECT_TRUE(fentest::ReadPngRgb((dir / "frames" / name).string(), &img)) << name;
  if (img.nHeight < 768) return bar;
  bar.nWidth = img.nWidth;
  bar.nHeight = 768 - 590;
  bar.rgb.assign(img.rgb.begin() + static_cast<ptrdiff_t>(590) * img.nWidth * 3, img.rgb.end());
  return bar;
}

}  // namespace

TEST(LotMenuRun, APlayersHouseIsUpgradedThroughItsMenus) {
  fentest::ScopedTempDir dir("lotmenurun");
  ASSERT_TRUE(dir.Ok());
  // The intro sign's button; the prime Bungalow at the lower right; Upgrade; the second option, pressed.
  const char* pszScript =
      "250 command 19501 0\n"
      "300 mouse move 955 590\n305 mouse click 955 590\n"
      "330 mouse move 573 694\n345 mouse click 573 694\n"
      "370 mouse move 541 694\n385 mouse click 541 694\n";
  ASSERT_EQ(RunLevel(dir.Path(), 420, pszScript), 0);
  EXPECT_TRUE(fentest::MatchesGoldenImage("lotmenus", "house-upgrade-hover", BarOf(dir.Path(), 340)));
  EXPECT_TRUE(fentest::MatchesGoldenImage("lotmenus", "upgrade-option-hover", BarOf(dir.Path(), 380)));
  // The upgrade runs: the job menu follows at once.
  EXPECT_TRUE(fentest::MatchesGoldenImage("lotmenus", "upgrade-started", BarOf(dir.Path(), 420)));
}
