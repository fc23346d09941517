/*
 * Checks the message queue of the Win32 shim: what injected input, posted messages and window
 * calls turn into, and in which order they come out. Tests inject through fenplat and pull the
 * messages with PeekMessageA, often through Drain, which removes them without dispatching.
 * Messages that do reach the window, by sending or dispatching, are recorded in g_seen before the
 * default procedure acts on them. Injected keys change two key states, one at once and one as the
 * messages are removed, so the order of injecting and draining matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win/windows_shim.h"

namespace {

struct Seen {
  UINT msg;
  WPARAM w;
  LPARAM l;
};
std::vector<Seen> g_seen;

// Records before passing the message on, so a message that the default procedure sends in turn
// stands after its cause: WM_CLOSE, then WM_DESTROY.
LRESULT RecordProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  g_seen.push_back({msg, w, l});
  return DefWindowProcA(h, msg, w, l);
}

// A headless main window whose procedure records what it is sent.
class QueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordProc;
    wc.lpszClassName = "QueueTestClass";
    wc.style = CS_DBLCLKS;
    ASSERT_NE(RegisterClassA(&wc), 0);
    hWnd = CreateWindowExA(0, "QueueTestClass", "t", WS_OVERLAPPEDWINDOW, 0, 0, 1030, 796, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
    // Drops what creating the window sent, so index 0 is the first message of the test itself.
    g_seen.clear();
  }
  void TearDown() override {
    if (IsWindow(hWnd)) DestroyWindow(hWnd);
    UnregisterClassA("QueueTestClass", nullptr);
    fenplat::ResetMessageQueue();
  }
  // Removes everything waiting, returning the ids in order.
  std::vector<UINT> Drain(bool bTranslate = false) {
    std::vector<UINT> ids;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      ids.push_back(m.message);
      if (bTranslate) TranslateMessage(&m);
      if (m.message == WM_QUIT) break;
    }
    return ids;
  }
  HWND hWnd = nullptr;
};

// Windows itself takes posted messages ahead of input; here both come out in the order of their
// arrival.
TEST_F(QueueTest, InputAndPostedMessagesKeepTheirOrder) {
  fenplat::InjectKey(VK_RETURN, true);
  PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(40002, 0), 0);
  fenplat::InjectMouseButton(0, true, 10, 20);
  PostMessageA(hWnd, WM_USER, 1, 2);
  fenplat::InjectKey(VK_RETURN, false);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_COMMAND, WM_LBUTTONDOWN, WM_USER, WM_KEYUP}));
}

TEST_F(QueueTest, PeekWithoutRemovalAndFilteredRemoval) {
  fenplat::InjectMouseButton(0, true, 1, 1);
  fenplat::InjectKey('A', true);
  fenplat::InjectMouseButton(0, false, 1, 1);
  fenplat::InjectMouseButton(0, true, 2, 2);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 4u);
  // Removing presses only takes them from wherever they wait and leaves the rest in order.
  int n = 0;
  while (n < 64 && PeekMessageA(&m, hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE)) ++n;
  // These are the presses at (1, 1) and (2, 2); the bound of 64 above keeps a removal that removes
  // nothing from looping forever.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_KEYDOWN, WM_LBUTTONUP}));
}

TEST_F(QueueTest, QuitComesAfterWaitingMessagesAndSurvivesFilteredRemoval) {
  PostMessageA(hWnd, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  // Nothing matches the filter: the call returns false, and neither the waiting message nor the
  // quit is lost.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, KeyMessageBits) {
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, bool>> keys;  // all injected; the last one is checked
    UINT msg;
    WPARAM vk;
    // The scan code is in bits 16 to 23, then bit 24 stands for extended keys, 29 for Alt held, 30
    // for already down and 31 for release. 0xC01E0001 is a release (bits 30 and 31) of scan code
    // 0x1E with count 1. Releasing Alt itself has bit 29 clear, since Alt is up by then.
    DWORD lParam;
  };
  const Case cases[] = {
      {"press", {{'A', true}}, WM_KEYDOWN, 'A', 0x001E0001},
      {"auto-repeat", {{'A', true}, {'A', true}}, WM_KEYDOWN, 'A', 0x401E0001},
      {"release", {{'A', true}, {'A', false}}, WM_KEYUP, 'A', 0xC01E0001},
      {"extended arrow", {{VK_LEFT, true}}, WM_KEYDOWN, VK_LEFT, 0x014B0001},
      {"sided shift is generic", {{VK_RSHIFT, true}}, WM_KEYDOWN, VK_SHIFT, 0x00360001},
      {"alt makes system keys", {{VK_LMENU, true}, {VK_RETURN, true}}, WM_SYSKEYDOWN, VK_RETURN, 0x201C0001},
      {"alt release", {{VK_LMENU, true}, {VK_LMENU, false}}, WM_SYSKEYUP, VK_MENU, 0xC0380001},
      {"ctrl+alt is not a system key", {{VK_LCONTROL, true}, {VK_LMENU, true}, {'E', true}}, WM_KEYDOWN, 'E',
       0x00120001},
      {"F10", {{VK_F10, true}}, WM_SYSKEYDOWN, VK_F10, 0x00440001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases leave keys held, so the reset must put them up again: a held key sets bit 30 in
    // its next press, and a held Ctrl or Alt can change the kind of message.
    fenplat::ResetMessageQueue();
    for (auto [vk, down] : c.keys) fenplat::InjectKey(vk, down);
    MSG m{}, last{};
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) last = m;
    EXPECT_EQ(last.message, c.msg);
    EXPECT_EQ(last.wParam, c.vk);
    EXPECT_EQ(static_cast<DWORD>(last.lParam), c.lParam);
  }
}

TEST_F(QueueTest, AsyncStateFollowsInputSyncStateFollowsRemoval) {
  fenplat::InjectKey(VK_LSHIFT, true);
  EXPECT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetAsyncKeyState(VK_LSHIFT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_RSHIFT) & 0x8000);
  // The press still waits in the queue, so the state that goes by removed messages shows the key
  // up.
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
  Drain();
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_LSHIFT) & 0x8000);
  fenplat::InjectKey(VK_LSHIFT, false);
  EXPECT_FALSE(GetAsyncKeyState(VK_SHIFT) & 0x8000);
  EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
  Drain();
  EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(QueueTest, MouseMessagesCarryKeyFlagsAndCoalesceMoves) {
  fenplat::InjectKey(VK_LCONTROL, true);
  fenplat::InjectMouseMove(5, 5);
  fenplat::InjectMouseMove(6, 7);
  // 65535 is the largest x that the low word of lParam holds; it must come back whole and not as
  // -1.
  fenplat::InjectMouseButton(1, true, 65535, 3);
  fenplat::InjectMouseButton(1, false, 65535, 3);
  fenplat::InjectMouseButton(0, true, 8, 9, true);
  std::vector<MSG> msgs;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) msgs.push_back(m);
  ASSERT_EQ(msgs.size(), 5u);
  EXPECT_EQ(msgs[1].message, static_cast<UINT>(WM_MOUSEMOVE));  // only the last of the two moves
  EXPECT_EQ(msgs[1].lParam, MAKELPARAM(6, 7));
  EXPECT_EQ(msgs[1].wParam, static_cast<WPARAM>(MK_CONTROL));
  EXPECT_EQ(msgs[2].message, static_cast<UINT>(WM_RBUTTONDOWN));
  // The flags show the state after the event: MK_RBUTTON is set in the press and gone in the
  // release.
  EXPECT_EQ(msgs[2].wParam, static_cast<WPARAM>(MK_CONTROL | MK_RBUTTON));
  EXPECT_EQ(LOWORD(msgs[2].lParam), 65535);
  EXPECT_EQ(msgs[3].wParam, static_cast<WPARAM>(MK_CONTROL));
  EXPECT_EQ(msgs[4].message, static_cast<UINT>(WM_LBUTTONDBLCLK));  // the class asked for double clicks
}

TEST_F(QueueTest, TranslateMessagePutsTheCharacterNext) {
  struct Case {
    UINT vk;
    bool bCtrl;
    int ch;  // -1: none
  };
  // Ctrl turns 'C' into control code 3. Plain 'C' gives no character here, as printable text
  // arrives through InjectText instead.
  const Case cases[] = {{VK_RETURN, false, 13}, {VK_BACK, false, 8}, {VK_ESCAPE, false, 27},
                        {VK_TAB, false, 9},     {'C', true, 3},      {'C', false, -1},
                        {VK_F1, false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    fenplat::ResetMessageQueue();
    if (c.bCtrl) fenplat::InjectKey(VK_LCONTROL, true);
    fenplat::InjectKey(c.vk, true);
    PostMessageA(hWnd, WM_USER, 0, 0);
    std::vector<UINT> ids;
    std::vector<WPARAM> ws;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      ids.push_back(m.message);
      ws.push_back(m.wParam);
      TranslateMessage(&m);
    }
    // The Ctrl press takes index 0. The character stands ahead of WM_USER, though that was posted
    // before TranslateMessage ran: with Ctrl+C the ids are key down, key down, WM_CHAR, WM_USER.
    size_t base = c.bCtrl ? 1 : 0;
    if (c.ch < 0) {
      EXPECT_EQ(ids.size(), base + 2);
    } else {
      ASSERT_EQ(ids.size(), base + 3);
      EXPECT_EQ(ids[base + 1], static_cast<UINT>(WM_CHAR));
      EXPECT_EQ(ws[base + 1], static_cast<WPARAM>(c.ch));
      EXPECT_EQ(ids[base + 2], static_cast<UINT>(WM_USER));
    }
  }
}

TEST_F(QueueTest, TextBecomesCharactersInWindows1252OrUnicode) {
  // There is one message for each UTF-8 sequence: C3 A9 is 0xE9 and E2 82 AC is 0x80 in
  // Windows-1252, both WM_CHAR. What that code page lacks comes as WM_UNICHAR with the full code
  // point, so the last one is not split into surrogates. The lone byte FF is invalid and becomes
  // 0xFFFD.
  fenplat::InjectText("a\xC3\xA9\xE2\x82\xAC\xE2\x98\x83\xFF\xF0\x9F\x98\x80");
  std::vector<std::pair<UINT, WPARAM>> got;
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) got.push_back({m.message, m.wParam});
  std::vector<std::pair<UINT, WPARAM>> want = {{WM_CHAR, 'a'},          {WM_CHAR, 0xE9},
                                               {WM_CHAR, 0x80},         {WM_UNICHAR, 0x2603},
                                               {WM_UNICHAR, 0xFFFD},    {WM_UNICHAR, 0x1F600}};
  EXPECT_EQ(got, want);
}

TEST_F(QueueTest, CompositionMessagesAndStrings) {
  fenplat::InjectComposition("\xE3\x81\x8B", 1);
  fenplat::InjectComposition("\xE6\xBC\xA2", 1);
  HIMC hImc = ImmGetContext(hWnd);
  ASSERT_NE(hImc, nullptr);
  char16_t buf[8] = {};
  // The length is in bytes, not characters: one UTF-16 unit gives 2, and the result string of two
  // units below gives 4.
  EXPECT_EQ(ImmGetCompositionStringW(hImc, GCS_COMPSTR, buf, sizeof(buf)), 2);
  EXPECT_EQ(buf[0], u'\u6F22');
  EXPECT_EQ(ImmGetCompositionStringW(hImc, GCS_CURSORPOS, nullptr, 0), 1);
  fenplat::InjectText("\xE6\xBC\xA2\xE5\xAD\x97");
  EXPECT_EQ(ImmGetCompositionStringW(hImc, GCS_RESULTSTR, nullptr, 0), 4);

  // Nobody handles the composition: the default procedure turns the result into characters.
  std::vector<UINT> ids;
  MSG m;
  // Dispatches, unlike Drain, because the default procedure must run to turn the result into
  // WM_IME_CHAR and then WM_UNICHAR.
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    ids.push_back(m.message);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(ids, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                    WM_IME_COMPOSITION, WM_IME_CHAR, WM_UNICHAR, WM_IME_CHAR, WM_UNICHAR,
                                    WM_IME_ENDCOMPOSITION}));
  EXPECT_EQ(ImmAssociateContext(hWnd, nullptr), hImc);
  EXPECT_EQ(ImmGetContext(hWnd), nullptr);
}

TEST_F(QueueTest, CloseDestroysAndDropsTheWindowsMessages) {
  // Still waiting when the window goes, so it must vanish with it; WM_CLOSE is sent, not posted,
  // and overtakes it.
  PostMessageA(hWnd, WM_USER, 0, 0);
  SendMessageA(hWnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hWnd));
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, static_cast<UINT>(WM_CLOSE));
  EXPECT_EQ(g_seen[1].msg, static_cast<UINT>(WM_DESTROY));
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 0u);
}

TEST_F(QueueTest, SystemCloseCommandsReachWmClose) {
  fenplat::InjectKey(VK_LMENU, true);
  // With Alt held, F4 is a system key, and the window closes once the default procedure gets it.
  // The loop below tests IsWindow first because the window goes away inside it.
  fenplat::InjectKey(VK_F4, true);
  MSG m;
  while (IsWindow(hWnd) && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_FALSE(IsWindow(hWnd));
  bool bClose = false;
  for (auto& s : g_seen) bClose |= s.msg == WM_CLOSE;
  EXPECT_TRUE(bClose);
}

TEST_F(QueueTest, ShowWindowActivatesOnceAndMinimiseRestore) {
  ShowWindow(hWnd, SW_SHOWNORMAL);
  ShowWindow(hWnd, SW_SHOW);
  int nActivate = 0;
  for (auto& s : g_seen) nActivate += s.msg == WM_ACTIVATEAPP && s.w == TRUE;
  EXPECT_EQ(nActivate, 1);
  SendMessageA(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(IsIconic(hWnd));
  SendMessageA(hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(IsIconic(hWnd));
  // Focus changes give WM_ACTIVATEAPP only when the state changes.
  fenplat::InjectActivate(false);
  fenplat::InjectActivate(false);
  fenplat::InjectActivate(true);
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATEAPP}));
}

TEST_F(QueueTest, ClientSizeIsTheOuterSizeLessTheReportedFrame) {
  RECT rc{};
  ASSERT_TRUE(GetClientRect(hWnd, &rc));
  EXPECT_EQ(rc.right, 1030 - 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(rc.bottom, 796 - GetSystemMetrics(SM_CYCAPTION) - 2 * GetSystemMetrics(SM_CYFIXEDFRAME));
}

}  // namespace

namespace {

TEST_F(QueueTest, PostsFromOtherThreadsAllArriveInTheirOwnOrder) {
  // Each thread marks its posts with its own wParam and counts them in lParam, so a gap or a swap
  // within one thread shows.
  std::thread a([&] {
    for (int i = 0; i < 500; ++i) PostMessageA(hWnd, WM_USER, 1, i);
  });
  std::thread b([&] {
    for (int i = 0; i < 500; ++i) PostMessageA(hWnd, WM_USER, 2, i);
  });
  for (int i = 0; i < 200; ++i) fenplat::InjectMouseMove(i, i);
  // Both threads must have ended before the loop, or an empty queue would not mean that all posts
  // have arrived.
  a.join();
  b.join();
  LPARAM next[3] = {0, 0, 0};
  MSG m;
  int n = 0;
  while (PeekMessageA(&m, nullptr, WM_USER, WM_USER, PM_REMOVE)) {
    ASSERT_EQ(m.lParam, next[m.wParam]++);
    ++n;
  }
  EXPECT_EQ(n, 1000);
}

}  // namespace
