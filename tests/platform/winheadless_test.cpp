/*
 * Covers running without a real window: input scripts and command-line options are parsed, a
 * driver feeds scripted events to the message queue frame by frame, and a lock file keeps a second
 * instance out. The cursor functions are checked as well. The tests that create windows select the
 * Null backend first and reset the message queue at both ends, because the queue outlives a test.
 */
#include "platform/win/winheadless.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/win/windows_shim.h"
#include "platform/win/wininstance.h"
#include "tests/support/tempdir.h"

namespace {

TEST(InputScript, ParsesEveryKindInFrameOrder) {
  const char* text =
      "# a comment line\n"
      "\n"
      "12 key down VK_RETURN   # trailing comment\n"
      "5 mouse click 512 384 right\n"
      "5 mouse move 0 65535\n"
      "30 key press f5\n"
      "40 char space\n"
      "41 char \xC3\xA9\n"
      "42 text hello world \r\n"
      "43 command 40002 7\n"
      "44 focus out\n"
      "45 answer IDYES\n"
      "50 close\n";
  std::vector<fenplat::ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(fenplat::ParseInputScript(text, &ev, &err)) << err;
  // Comment and blank lines give no event.
  ASSERT_EQ(ev.size(), 11u);
  EXPECT_EQ(ev[0].nFrame, 5);  // sorted, and stable within a frame
  EXPECT_EQ(ev[0].kind, fenplat::ScriptEvent::MouseButton);
  // A click is one event with bPress set, whereas key down sets bDown.
  EXPECT_TRUE(ev[0].bPress);
  EXPECT_EQ(ev[0].nButton, 1);
  EXPECT_EQ(ev[1].kind, fenplat::ScriptEvent::MouseMove);
  // The largest coordinate accepted; the error table below refuses 70000.
  EXPECT_EQ(ev[1].y, 65535);
  EXPECT_EQ(ev[2].vk, static_cast<UINT>(VK_RETURN));
  EXPECT_TRUE(ev[2].bDown);
  EXPECT_EQ(ev[3].vk, static_cast<UINT>(VK_F5));
  // Written as a word, since blanks separate the parts of a line.
  EXPECT_EQ(ev[4].sText, " ");
  // One character may take several bytes of UTF-8, here two.
  EXPECT_EQ(ev[5].sText, "\xC3\xA9");
  // Inner blanks are kept, while the trailing blank and the carriage return are cut off.
  EXPECT_EQ(ev[6].sText, "hello world");
  EXPECT_EQ(ev[7].nValue, 40002);
  EXPECT_EQ(ev[7].lParam, 7);
  // Focus out is stored as 0.
  EXPECT_EQ(ev[8].nValue, 0);
  EXPECT_EQ(ev[9].nValue, IDYES);
  EXPECT_EQ(ev[10].kind, fenplat::ScriptEvent::Close);
}

TEST(InputScript, ErrorsNameTheLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"x key down A", "line 1: frame number expected"},
      {"-1 close", "line 1: frame number expected"},
      {"1 close\n\n3", "line 3: event expected"},
      {"1 key down NOPE", "line 1: unknown key"},
      {"1 key hold A", "line 1: key down, up or press"},
      {"1 mouse down 10", "line 1: mouse down X Y"},
      {"1 mouse move 10 70000", "line 1: mouse move X Y"},
      {"1 mouse up 1 2 thumb", "line 1: button left, right or middle"},
      {"1 char ab", "line 1: char takes one character"},
      {"1 text   ", "line 1: text needs some text"},
      {"1 command 70000", "line 1: command ID"},
      {"1 answer MAYBE", "line 1: answer IDOK"},
      {"1 close now", "line 1: close takes nothing"},
      {"1 jump", "line 1: unknown event"},
  };
  for (const Row& r : rows) {
    std::vector<fenplat::ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(fenplat::ParseInputScript(r.text, &ev, &err)) << r.text;
    EXPECT_EQ(err.rfind(r.error, 0), 0u) << r.text << " gave " << err;
  }
}

TEST(HeadlessArgs, OptionsAndStartString) {
  struct Row {
    std::vector<const char*> argv;
    bool ok;
    int frames;
    std::string cmd;
    std::string login = "";
  };
  // The parser takes its own options out and joins the rest with blanks, dropping the program
  // name: "-adv --headless --frames 2 --dump-every 5 x" leaves "-adv x". A headless run must have
  // a frame count above 0, written as a whole number, so "12x" is refused.
  const Row rows[] = {
      {{"g", "--headless", "--frames", "300"}, true, 300, ""},
      {{"g", "-adv", "--headless", "--frames", "2", "--dump-every", "5", "x"}, true, 2, "-adv x"},
      {{"g", "play", "-ADV"}, true, 0, "play -ADV"},
      {{"g", "--headless"}, false, 0, ""},
      {{"g", "--headless", "--frames"}, false, 0, ""},
      {{"g", "--headless", "--frames", "0"}, false, 0, ""},
      {{"g", "--headless", "--frames", "12x"}, false, 0, ""},
      {{"g", "--frames", "3"}, false, 0, ""},
      // A real window takes a script and a frame log; dumping frames stays headless.
      {{"g", "--input", "s.txt", "--frames", "5", "-level", "2"}, true, 5, "-level 2"},
      {{"g", "--frame-log", "f.txt"}, true, 0, ""},
      {{"g", "--input", "s.txt", "--dump-frames", "out"}, false, 0, ""},
      // A fixed login name is for headless runs only, and must name someone.
      {{"g", "--headless", "--frames", "9", "--login", "tester", "-level", "1"}, true, 9, "-level 1", "tester"},
      {{"g", "--headless", "--frames", "9", "--login", ""}, false, 0, ""},
      {{"g", "--headless", "--frames", "9", "--login"}, false, 0, ""},
      {{"g", "--input", "s.txt", "--login", "tester"}, false, 0, ""},
  };
  for (const Row& r : rows) {
    fenplat::HeadlessOptions opt;
    std::string cmd, err;
    bool ok = fenplat::ParseHeadlessArgs(static_cast<int>(r.argv.size()), r.argv.data(), &opt, &cmd, &err);
    EXPECT_EQ(ok, r.ok) << r.argv.size() << " " << err;
    // After a refusal the outputs mean nothing and are not compared.
    if (!ok) continue;
    EXPECT_EQ(opt.nFrames, r.frames);
    EXPECT_EQ(cmd, r.cmd);
    EXPECT_EQ(opt.sLogin, r.login);
  }
}

// Leaves everything to the default handling. The tests take messages off the queue themselves and
// do not dispatch them.
LRESULT CountProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST(HeadlessDriver, EventsArriveBeforeTheirFrameAndTheLastFrameCloses) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::ResetMessageQueue();
  WNDCLASSA wc{};
  wc.lpfnWndProc = CountProc;
  wc.lpszClassName = "DriverTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "DriverTestClass", "d", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  fentest::ScopedTempDir tmp("headless_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string path = tmp.File("driver_script.txt");
  FILE* f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("2 key down A\n2 command 42\n3 answer IDNO\n", f);
  // Closed before Start, so that the whole script is on disk when it is read.
  std::fclose(f);
  fenplat::HeadlessOptions opt;
  opt.bHeadless = true;
  opt.nFrames = 3;
  opt.sInputScript = path;
  fenplat::CHeadlessDriver driver;
  std::string err;
  ASSERT_TRUE(driver.Start(opt, &err)) << err;

  std::vector<std::string> order;
  MSG m;
  // The limit of 20 rounds makes a driver that does not finish fail the comparison below rather
  // than hang the test.
  for (int idle = 0; idle < 20 && !driver.IsFinished(); ++idle) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) order.push_back("msg " + std::to_string(m.message));
    // False means that no frame is due yet; going round again empties the queue first.
    if (!driver.BeforeFrame()) continue;
    // GetFramesRun counts finished frames, so the one now running is one higher.
    order.push_back("frame " + std::to_string(driver.GetFramesRun() + 1));
    driver.AfterFrame();
  }
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) order.push_back("msg " + std::to_string(m.message));
  // 256 is WM_KEYDOWN, 273 WM_COMMAND and 16 WM_CLOSE. The events of frame 2 arrive between frames
  // 1 and 2, the answer for frame 3 posts no message, and the close follows the last frame.
  EXPECT_EQ(order, (std::vector<std::string>{"frame 1", "msg 256", "msg 273", "frame 2", "frame 3", "msg 16"}));
  // A scripted answer serves a single box. The next one falls back to its last button, which for
  // MB_YESNO is No as well.
  EXPECT_EQ(MessageBoxA(h, "Sure?", "t", MB_YESNO), IDNO);   // scripted
  EXPECT_EQ(MessageBoxA(h, "Sure?", "t", MB_YESNO), IDNO);   // unscripted: the last button
  EXPECT_EQ(MessageBoxA(h, "Note", "t", MB_OK), IDOK);
  // The hook is global and would go on answering boxes after this test.
  fenplat::SetMessageBoxHook(nullptr);
  DestroyWindow(h);
  UnregisterClassA("DriverTestClass", nullptr);
  fenplat::ResetMessageQueue();
}

TEST(SingleInstance, SecondHolderIsToldAndTheFirstIsRaised) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::UseVirtualClock(true);
  fenplat::ResetMessageQueue();
  std::string lock = fenplat::GetInstanceLockPath("TestClass", "A title: x/y");
  ASSERT_FALSE(lock.empty());
  // The blanks, the colon and the slash of the title each become an underscore, so the title
  // cannot add a folder to the path.
  EXPECT_NE(lock.find("TestClass-A_title__x_y.lock"), std::string::npos);
  // A request left by an earlier run would satisfy the check for a new one below.
  std::remove((lock + ".raise").c_str());

  // Another process is simulated by a lock on a descriptor of our own.
  int fd = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // flock belongs to the open file description, so this lock conflicts with a second open of the
  // file even within one process.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(fenplat::AcquireSingleInstance("TestClass", "A title: x/y"), fenplat::InstanceResult::Other);
  // The instance that is turned away leaves this file as its request to the holder.
  EXPECT_TRUE(std::filesystem::exists(lock + ".raise"));
  // Closing the only descriptor gives up the lock, so the next attempt succeeds.
  close(fd);

  EXPECT_EQ(fenplat::AcquireSingleInstance("TestClass", "A title: x/y"), fenplat::InstanceResult::First);
  EXPECT_FALSE(std::filesystem::exists(lock + ".raise"));  // a stale request is dropped

  WNDCLASSA wc{};
  wc.lpfnWndProc = CountProc;
  wc.lpszClassName = "InstanceTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "InstanceTestClass", "i", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           nullptr, nullptr);
  // Minimized, as the request should lead to a restore.
  ShowWindow(h, SW_MINIMIZE);
  FILE* f = std::fopen((lock + ".raise").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // A second passes on the virtual clock without waiting. The next peek then turns the request
  // file into a restore command and removes it, so one request raises the window once.
  fenplat::AdvanceVirtualClock(1000);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_SYSCOMMAND));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(SC_RESTORE));
  EXPECT_FALSE(std::filesystem::exists(lock + ".raise"));
  DestroyWindow(h);
  UnregisterClassA("InstanceTestClass", nullptr);
  fenplat::ReleaseSingleInstance();
  EXPECT_FALSE(std::filesystem::exists(lock)) << "the lock file is removed with the lock";
  fenplat::ResetMessageQueue();
}

TEST(SingleInstance, TheLockLiesInTheFolderItIsGiven) {
  const std::string folder = ::testing::TempDir() + "instance-folder";
  std::filesystem::create_directories(folder);
  // A trailing slash on the folder is not doubled, and the call below reaches the same file
  // without one.
  EXPECT_EQ(fenplat::GetInstanceLockPath("C", "T", (folder + "/").c_str()), folder + "/C-T.lock");
  ASSERT_EQ(fenplat::AcquireSingleInstance("C", "T", folder.c_str()), fenplat::InstanceResult::First);
  EXPECT_TRUE(std::filesystem::exists(folder + "/C-T.lock"));
  fenplat::ReleaseSingleInstance();
  EXPECT_FALSE(std::filesystem::exists(folder + "/C-T.lock"));
  std::filesystem::remove_all(folder);
}

TEST(Cursor, DisplayCountAndSystemCursors) {
  fenplat::SetBackend(fenplat::Backend::Null);
  // ShowCursor returns the new count, so the values below hold only when counting starts from 0.
  fenplat::ResetCursorState();
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_WAIT), LoadCursorA(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursorA(nullptr, "GABLESTONE5"), nullptr);
  HCURSOR a = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(a);
  // SetCursor returns the cursor that was set before.
  EXPECT_EQ(SetCursor(LoadCursorA(nullptr, IDC_WAIT)), a);
  fenplat::ResetCursorState();
}

}  // namespace
