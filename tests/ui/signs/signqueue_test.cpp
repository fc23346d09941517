/*
 * Runs the sign manager against a window and its message queue to check when posted commands
 * arrive. A button id is posted to the window, the window procedure hands it to the manager, and
 * the manager's answer travels back through the same queue. The procedure logs each command along
 * with whether it came in during a button's handling, which would betray a direct send. The
 * globals link procedure and test, so g_pMgr has to be set before the first frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/windows_shim.h"
#include "ui/signs/signmgr.h"

namespace {

// nParam is what arrived in lParam; bInsideHandler is true if the command came while OnButton was
// still running.
struct Command {
  int nId, nParam;
  bool bInsideHandler;
  bool operator==(const Command&) const = default;
};

std::vector<Command> g_commands;
CSignMgr* g_pMgr = nullptr;
bool g_bInHandler = false;

// The window routes sign button ids to the manager, as the play screen does.
LRESULT SignWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg != WM_COMMAND) return DefWindowProcA(h, msg, w, l);
  // Logged before the flag is raised, so a command reads true only when it is nested in another
  // one's handling.
  g_commands.push_back({LOWORD(w), static_cast<int>(l), g_bInHandler});
  g_bInHandler = true;
  // The manager's own commands, such as 40013, pass through here as well, so OnButton has to
  // ignore ids that are not buttons.
  if (g_pMgr) g_pMgr->OnButton(LOWORD(w));
  g_bInHandler = false;
  return 0;
}

class CWindowHost : public ISignHost {
 public:
  explicit CWindowHost(HWND h) : m_hWnd(h) {}
  void PostCommand(int nCommand, int nParam) override { PostSignCommand(m_hWnd, nCommand, nParam); }
  void LockBottomBar() override {}
  void UnlockBottomBar() override {}
  void FadeMusic(int, int) override {}
  void PlaySound(const char*) override {}
  bool IsTalkTestOpen() const override { return false; }
  bool IsEndless() const override { return false; }
  bool IsTutorialLevel() const override { return false; }
  bool IsTrackJustCompleted() const override { return false; }
  bool IsLastLevelOfTrack() const override { return false; }
  bool IsCityComplete() const override { return false; }
  bool IsTrackEndAcknowledged() const override { return false; }
  int GetLevel() const override { return 1; }
  int GetTrack() const override { return 2; }
  bool IsTrackPerfect() const override { return false; }

 private:
  HWND m_hWnd;
};

class SignQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    WNDCLASSA wc{};
    wc.lpfnWndProc = SignWndProc;
    wc.lpszClassName = "SignQueueTestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    m_hWnd = CreateWindowExA(0, "SignQueueTestClass", "t", WS_OVERLAPPEDWINDOW, 0, 0, 1030, 796, nullptr, nullptr,
                             nullptr, nullptr);
    ASSERT_NE(m_hWnd, nullptr);
    g_commands.clear();
  }
  void TearDown() override {
    // Cleared first because the manager was a local of the test and is gone by now, while
    // destroying the window can still call the procedure.
    g_pMgr = nullptr;
    if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
    UnregisterClassA("SignQueueTestClass", nullptr);
    fenplat::ResetMessageQueue();
  }
  // One frame: the queue drained, then the game clock stepped.
  void Frame(CSignMgr& mgr, uint32_t nNow) {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    // A command posted by this Update is not dispatched until the next frame's drain.
    mgr.Update(nNow);
  }
  HWND m_hWnd = nullptr;
};

TEST_F(SignQueue, ButtonPostsRunAfterTheHandlerAndStoredOnesAfterTheFade) {
  CWindowHost host(m_hWnd);
  CSignMgr mgr(&host);
  g_pMgr = &mgr;
  ASSERT_TRUE(mgr.ShowSign(kSignFail, 0, 0));
  uint32_t t = 0;
  for (; t <= 3000; t += 10) Frame(mgr, t);

  // QUIT: its command comes back through the queue, never inside the button's handler.
  PostSignCommand(m_hWnd, 19507, 0);
  Frame(mgr, t += 10);
  Frame(mgr, t += 10);
  EXPECT_EQ(g_commands, (std::vector<Command>{{19507, 0, false}, {40013, 0, false}}));
  EXPECT_TRUE(mgr.IsActive());

  // REPLAY: nothing until the sign has faded out.
  g_commands.clear();
  PostSignCommand(m_hWnd, 19506, 0);
  Frame(mgr, t += 10);
  // The fade starts in the press frame's own Update, so these 29 frames end 290 ms into it. The
  // next one posts the command and the one after that dispatches it.
  for (int i = 0; i < 29; ++i) Frame(mgr, t += 10);
  EXPECT_EQ(g_commands, (std::vector<Command>{{19506, 0, false}}));
  for (int i = 0; i < 3; ++i) Frame(mgr, t += 10);
  EXPECT_EQ(g_commands, (std::vector<Command>{{19506, 0, false}, {43034, 1, false}}));
  EXPECT_FALSE(mgr.HasSign());
}

}  // namespace
