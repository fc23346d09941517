/*
 * Checks the system calls that report on the machine and the user, and those that reach the
 * desktop: browser and message box. Overrides and hooks replace the real answers, so the results
 * do not depend on the host. They hold for the whole process, as do the backend and the
 * environment variable changed here, so each test puts back what it altered.
 */
#include "platform/sys/winsys.h"
#include "platform/sys/fenbackend.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui/winmsgbox.h"
#include "tests/support/tempdir.h"

namespace {

TEST(WinSys, ProgramFileAndTruncation) {
  char path[4096];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::strlen(path), n);
  EXPECT_EQ(path[0], '/');
  char small[4];
  // A cut path returns the full buffer size, 4, while the text holds 3 characters and a NUL. A
  // result equal to the buffer size thus means truncation.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
  EXPECT_EQ(std::strlen(small), 3u);
}

TEST(WinSys, UserNameOverrideAndBufferSize) {
  fenplat::OverrideUserName("player");
  char buf[32];
  DWORD size = sizeof buf;
  ASSERT_TRUE(GetUserNameA(buf, &size));
  EXPECT_STREQ(buf, "player");
  // The size counts the NUL: six letters plus one.
  EXPECT_EQ(size, 7u);
  size = 6;  // no room for the NUL
  EXPECT_FALSE(GetUserNameA(buf, &size));
  // A null override means that there is no user name, so the call fails; only ResetUserName brings
  // the real lookup back.
  fenplat::OverrideUserName(nullptr);
  size = sizeof buf;
  EXPECT_FALSE(GetUserNameA(buf, &size));
  fenplat::ResetUserName();
}

TEST(WinSys, PhysicalMemoryOverride) {
  fenplat::OverridePhysicalMemory(262143999ull);
  MEMORYSTATUS ms;
  GlobalMemoryStatus(&ms);
  EXPECT_EQ(ms.dwTotalPhys, 262143999u);
  fenplat::ResetPhysicalMemory();
  GlobalMemoryStatus(&ms);
  EXPECT_GT(ms.dwTotalPhys, 0u);
}

TEST(WinSys, GuidsDiffer) {
  GUID a{}, b{};
  ASSERT_EQ(CoCreateGuid(&a), S_OK);
  ASSERT_EQ(CoCreateGuid(&b), S_OK);
  EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

TEST(WinSys, SpecialFolderFollowsXdgAndCreates) {
  auto base = fentest::MakeUniqueTempDir("fenxdg");
  ASSERT_FALSE(base.empty());
  // An unset variable and an empty one both end up as an empty string here, and both are restored
  // by unsetting.
  std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // Neither folder level exists yet, and the trailing slash must not show up in the returned path.
  setenv("XDG_DATA_HOME", (base / "deep" / "share/").c_str(), 1);
  char path[MAX_PATH];
  // Without the create flag a missing folder is a failure; the next call makes both levels.
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, FALSE));
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_COMMON_APPDATA, TRUE));
  EXPECT_EQ(std::string(path), (base / "deep" / "share").string());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // A relative XDG_DATA_HOME is ignored in favour of the home folder's.
  setenv("XDG_DATA_HOME", "relative/path", 1);
  // Nothing is created in the real home folder, so failure is accepted as long as the default
  // folder does not exist there.
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, path, CSIDL_APPDATA, FALSE) ||
              !std::filesystem::exists(std::string(getenv("HOME") ? getenv("HOME") : "") + "/.local/share"));
  EXPECT_EQ(std::string(path).find("relative"), std::string::npos);
  if (old.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", old.c_str(), 1);
  std::filesystem::remove_all(base);
}

TEST(WinSys, BrowserGetsTheUrlAsOneArgument) {
  std::vector<std::string> seen;
  // Receives the null-terminated argument list in place of starting a program; returning true
  // reports a successful launch.
  fenplat::SetLaunchHook([&](const char* const* argv) {
    for (const char* const* p = argv; *p; ++p) seen.push_back(*p);
    return true;
  });
  EXPECT_TRUE(fenplat::LaunchBrowser("https://example.org/a b;rm -rf ~"));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "xdg-open");
  // Spaces and the semicolon arrive unchanged in a single argument, so no shell has split the
  // address.
  EXPECT_EQ(seen[1], "https://example.org/a b;rm -rf ~");
  EXPECT_FALSE(fenplat::LaunchBrowser(""));
  fenplat::SetLaunchHook(nullptr);
}

// A headless run never starts a browser (it would look the page's host up): it says what it would open.
TEST(WinSys, HeadlessRunsOpenNoBrowser) {
  const fenplat::Backend before = fenplat::GetBackend();
  fenplat::SetBackend(fenplat::Backend::Null);
  testing::internal::CaptureStderr();
  // Counts as success although nothing is started; the message on stderr is the only trace.
  EXPECT_TRUE(fenplat::LaunchBrowser("https://www.studio.invalid/"));
  const std::string err = testing::internal::GetCapturedStderr();
  fenplat::SetBackend(before);
  EXPECT_NE(err.find("a browser would open https://www.studio.invalid/"), std::string::npos) << err;
}

TEST(WinSys, MessageBoxHookAnswers) {
  std::string caption;
  fenplat::SetMessageBoxHook([&](const char*, const char* c, UINT type) {
    caption = c;
    // The type also carries icon bits, so the mask must strip them before the button set can be
    // compared.
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
  });
  EXPECT_EQ(MessageBoxA(nullptr, "text", "Title", MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(caption, "Title");
  fenplat::SetMessageBoxHook(nullptr);
}

}  // namespace
