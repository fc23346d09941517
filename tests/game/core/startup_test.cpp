/*
 * Drives the program's start-up from the options file to a running window and its exit, on the
 * null backend. The fixture moves into an empty temporary folder, because the options are read
 * from the current one. GameWindowTest builds on it: it creates the real application window, sends
 * it messages and reads what the window posts in reply. Two tests go further: one runs the whole
 * of WinMain for a fixed number of frames, and the other starts the built program as a second
 * process while this one holds the instance lock.
 */
#include "game/core/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "platform/win/winheadless.h"
#include "platform/win/wininstance.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own, as the program reads "startup.fif" from the current folder.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    // The virtual clock and an empty queue keep real time and left-over messages of earlier tests
    // out of the results.
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    RegisterGameResources();
    // Remembered before the change of folder, since TearDown must go back there.
    old = fs::current_path();
    dir = fentest::MakeUniqueTempDir("startup_test");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir);
    fs::current_path(dir);
    g_bNoWindowMenu = false;
    std::snprintf(g_szDataPathSubName, sizeof(g_szDataPathSubName), "Fenmoor");
  }
  void TearDown() override {
    // Leaves the folder before deleting it, so the process is not left in a folder that no longer
    // exists.
    fs::current_path(old);
    fs::remove_all(dir);
    fenplat::ResetMessageQueue();
  }
  // The stream is a temporary, so the file is closed and complete when the statement ends.
  void Write(const std::string& text) { std::ofstream(dir / "startup.fif", std::ios::binary) << text; }
  fs::path old, dir;
};

TEST_F(StartupTest, StartupFileTable) {
  struct Row {
    const char* what;
    const char* file;  // null: no file
    bool bNoMenu;
    std::string subName;
  };
  // Longer than the name may be: 300 letters go in and 254 come out.
  const std::string longName(300, 'n');
  const Row rows[] = {
      {"no file: built-in text", nullptr, false, "Fenmoor"},
      {"no menu", "[startup]\nnowindowmenu=true\n", true, "Fenmoor"},
      {"own folder name", "[startup]\nDataPathSubName=Studio Two\n", false, "Studio Two"},
      {"long name is cut", nullptr, false, std::string(254, 'n')},
      {"parent folder refused", "[startup]\nDataPathSubName=..\n", false, "Fenmoor"},
      {"separator refused", "[startup]\nDataPathSubName=a/b\n", false, "Fenmoor"},
      {"backslash refused", "[startup]\nDataPathSubName=a\\\\b\n", false, "Fenmoor"},
      {"absolute refused", "[startup]\nDataPathSubName=/etc\n", false, "Fenmoor"},
      {"drive refused", "[startup]\nDataPathSubName=C:x\n", false, "Fenmoor"},
      {"first section wins", "[startup]\nnowindowmenu=false\n[startup]\nnowindowmenu=true\n", false, "Fenmoor"},
      {"other sections ignored", "[other]\nnowindowmenu=true\n", false, "Fenmoor"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // Both settings are globals that keep their values between rows. Starting from the defaults
    // makes a refused name show as "Fenmoor" and not as the name from the row before.
    g_bNoWindowMenu = false;
    std::snprintf(g_szDataPathSubName, sizeof(g_szDataPathSubName), "Fenmoor");
    fs::remove(dir / "startup.fif");
    if (r.file) Write(r.file);
    // This row's text is built at run time, so its table entry has no file and the text is written
    // here.
    if (std::string(r.what) == "long name is cut") Write("[startup]\nDataPathSubName=" + longName + "\n");
    CFenInfo info;
    ASSERT_TRUE(LoadStartupInfo(info, reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr))));
    // Loading only fills the record; the globals checked below change when it is applied.
    ApplyStartupInfo(info);
    EXPECT_EQ(g_bNoWindowMenu, r.bNoMenu);
    EXPECT_EQ(std::string(g_szDataPathSubName), r.subName);
  }
}

TEST_F(StartupTest, WindowLayoutWithAndWithoutMenu) {
  DWORD flags = 0;
  int w = 0, h = 0;
  GetMainWindowLayout(false, &flags, &w, &h);
  EXPECT_EQ(flags, 0x115u);
  // The height is that of a 768-line client area plus the caption and both borders. A menu bar
  // adds its own height, so the picture area stays the same with or without it.
  const int framed = 768 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
  EXPECT_EQ(h, framed + GetSystemMetrics(SM_CYMENU));
  GetMainWindowLayout(true, &flags, &w, &h);
  // Differs from the flags above by the bit 0x20, which is set when there is no menu.
  EXPECT_EQ(flags, 0x135u);
  EXPECT_EQ(h, framed);
  EXPECT_EQ(w, 1024 + 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
}

// The option counts anywhere in the command line, even inside a longer word, but only in all small
// or all capital letters. A null command line counts as none.
TEST(Startup, AdvancedOptionsOnExactSubstrings) {
  fenplat::ResetMessageQueue();
  struct Row {
    const char* cmd;
    bool bWants;
  };
  const Row rows[] = {{"-adv", true},   {"x-advanced", true}, {"play -ADV now", true}, {"-Adv", false},
                      {"-aDV", false},  {"", false},          {nullptr, false}};
  for (const Row& r : rows) EXPECT_EQ(WantsAdvancedOptions(r.cmd), r.bWants) << (r.cmd ? r.cmd : "(null)");
}

// The whole start-up on the null backend, a few frames, and the window's own message handling.
class GameWindowTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    // A data folder of its own holding settings for a window (the default is full screen).
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // An unset variable is remembered as an empty string, since a std::string cannot be built from
    // null.
    oldXdg = xdg ? xdg : "";
    fs::create_directories(dir / "xdg" / "Fenmoor" / "Gablestone5");
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // Must be on disk before the application is created below, or the window would start full
    // screen.
    std::ofstream(dir / "xdg" / "Fenmoor" / "Gablestone5" / "Gablestone5.ini") << "[Display]\nFullScreen=0\n";
    DWORD flags = 0;
    int w = 0, h = 0;
    GetMainWindowLayout(false, &flags, &w, &h);
    ASSERT_TRUE(g_App.Create(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), kGameTitle, kGameBaseName, "",
                             flags, w, h));
    hWnd = g_Wnd.GetHandle();
    // Emptied here so that a test sees only the messages it caused itself.
    Posted();  // what showing the window posted
  }
  void TearDown() override {
    // The window has to go before its class: a class cannot be unregistered while a window of it
    // exists.
    g_App.Destroy();
    UnregisterClassA("GABLESTONE5Class", nullptr);
    setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    StartupTest::TearDown();
  }
  std::string oldXdg;
  // Takes the messages off the queue as it reads them, so a second call returns only what came in
  // between.
  std::vector<std::pair<UINT, WPARAM>> Posted() {
    std::vector<std::pair<UINT, WPARAM>> v;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) v.push_back({m.message, m.wParam});
    return v;
  }
  HWND hWnd = nullptr;
};

TEST_F(GameWindowTest, PreFilter) {
  MINMAXINFO mmi{};
  // An answer of 0 says the message was handled. Both track sizes are tied to the start-up size,
  // one through its width and the other through its height.
  EXPECT_EQ(SendMessageA(hWnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi)), 0);
  EXPECT_EQ(mmi.ptMinTrackSize.x, g_App.GetStartupRecord().nWidth);
  EXPECT_EQ(mmi.ptMaxTrackSize.y, g_App.GetStartupRecord().nHeight);

  // Maximise while windowed asks for the screen toggle instead.
  SendMessageA(hWnd, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_EQ(Posted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, MAKEWPARAM(kCmdToggleScreen, 0)}}));
  EXPECT_FALSE(IsIconic(hWnd));

  // Losing the focus only clears the active flag; gaining it also posts a command.
  SendMessageA(hWnd, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_FALSE(g_App.IsActive());
  EXPECT_TRUE(Posted().empty());
  SendMessageA(hWnd, WM_ACTIVATEAPP, TRUE, 0);
  EXPECT_TRUE(g_App.IsActive());
  EXPECT_EQ(Posted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, MAKEWPARAM(kCmdActivated, 0)}}));
}

TEST_F(GameWindowTest, MenuAndAcceleratorsComeFromTheResources) {
  EXPECT_EQ(GetMenuItemCount(GetMenu(hWnd)), 2);
  ASSERT_NE(g_App.GetAccelerators(), nullptr);
  fenplat::InjectKey(VK_LCONTROL, true);
  fenplat::InjectKey('X', true);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // Ctrl
  // Overwrites the Ctrl message with the one for X, so the accelerator is tried on X while Ctrl is
  // down.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(TranslateAcceleratorA(hWnd, g_App.GetAccelerators(), &m), 1);
}

TEST_F(StartupTest, WinMainRunsHeadlessFramesAndQuits) {
  fenplat::HeadlessOptions opt;
  opt.bHeadless = true;
  opt.nFrames = 30;
  fenplat::CHeadlessDriver driver;
  std::string err;
  ASSERT_TRUE(driver.Start(opt, &err)) << err;
  g_App.SetHeadlessDriver(&driver);
  // An array and not a literal, because WinMain takes a pointer to writable text.
  char cmd[] = "";
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, cmd, SW_SHOWNORMAL), 1);
  // The driver is local to this test, so the global application must not keep a pointer to it.
  g_App.SetHeadlessDriver(nullptr);
  fenplat::SetMessageBoxHook(nullptr);
  EXPECT_EQ(driver.GetFramesRun(), 30);
  EXPECT_EQ(g_App.GetWindow(), nullptr);
  EXPECT_FALSE(g_GameMgr.IsInitDone());
  UnregisterClassA("GABLESTONE5Class", nullptr);
}

TEST(Startup, SecondCopyExitsWhileTheLockIsHeld) {
  // The program keeps its lock in its data folder.
  const std::string folder = FindDataFolder(std::string());
  ASSERT_FALSE(folder.empty());
  ASSERT_EQ(fenplat::AcquireSingleInstance("GABLESTONE5Class", kGameTitle, folder.c_str()),
            fenplat::InstanceResult::First);
  std::string lock = fenplat::GetInstanceLockPath("GABLESTONE5Class", kGameTitle, folder.c_str());
  // A find at position 0 means the lock's path begins with the data folder.
  EXPECT_EQ(lock.rfind(folder, 0), 0u) << lock;
  // Removes a left-over request, so that one found later must come from the child.
  std::remove((lock + ".raise").c_str());
  std::string exe = std::string(FEN_BINARY_DIR) + "/gablestone5";
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);  // it must end before opening anything
    execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    // Reached only when the program could not be started. The code 99 tells that apart from a
    // normal exit, and _exit keeps the child from running the parent's exit handlers.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(fs::exists(lock + ".raise"));  // the running copy is asked to come forward
  fenplat::ReleaseSingleInstance();
  EXPECT_FALSE(fs::exists(lock)) << "the lock file is removed with the lock";
  EXPECT_FALSE(fs::exists(lock + ".raise"));
  // Tested after the release, so a bad exit status does not leave the lock held.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
