/*
 * Checks that Windows-style paths open files whatever their slashes and letter case, and that the
 * version query reports a fixed NT workstation.
 */
#include "platform/sys/winfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/sys/winver.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

TEST(WinFile, BackslashesAndCaselessLookup) {
  fentest::ScopedTempDir tmp("winfile_test");
  ASSERT_TRUE(tmp.Ok());
  const fs::path& dir = tmp.Path();
  fs::create_directories(dir / "Info");
  std::ofstream(dir / "Info" / "Game.fif") << "x";
  std::string sBase = dir.string();

  EXPECT_EQ(fenplat::NativePath("info\\game.fif"), "info/game.fif");
  // On disk the file is Info/Game.fif, so the last two paths open only if each part is matched
  // without regard to case.
  const char* paths[] = {"/Info/Game.fif", "\\info\\GAME.FIF", "/INFO/game.fif"};
  for (const char* p : paths) {
    FILE* f = fenplat::OpenFile((sBase + p).c_str(), "rb");
    ASSERT_NE(f, nullptr) << p;
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
  }
  // Cleared first so that ENOENT must come from the call below.
  errno = 0;
  EXPECT_EQ(fenplat::OpenFile((sBase + "/info/missing.fif").c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(fenplat::OpenFile("", "rb"), nullptr);
  fs::remove_all(dir);
}

TEST(WinVer, ReportsNtWorkstation) {
  OSVERSIONINFOEXA ex{};
  ex.dwOSVersionInfoSize = sizeof(ex);
  ASSERT_TRUE(GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex)));
  EXPECT_EQ(ex.dwMajorVersion, 6u);
  EXPECT_EQ(ex.dwMinorVersion, 1u);
  EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);
  OSVERSIONINFOA plain{};
  plain.dwOSVersionInfoSize = sizeof(plain);
  EXPECT_TRUE(GetVersionExA(&plain));
  OSVERSIONINFOA bad{};
  // The size field tells which of the two structures was passed; 3 matches neither, so the query
  // fails.
  bad.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionExA(&bad));
}

}  // namespace
