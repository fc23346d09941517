/*
 * Drives a CFenApp from creation to its last message on the null platform backend, with a virtual
 * clock and an injected message queue. TestApp supplies a window and a game object that write the
 * calls they get into one shared log, so a test compares the order of calls as a list of strings.
 * Settings in g_cfg make creation fail or make a handler take a command. The fixture clears log,
 * settings and queue before each test, and afterwards destroys the app and checks that no window
 * or game object is left.
 */
#include "engine/app/fenapp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/fengame.h"
#include "engine/app/fenwnd.h"

namespace {

std::vector<std::string> g_log;
// Live objects, counted up in the constructors and down in the destructors. TearDown expects zero,
// so a leaked object shows as a positive count and a second delete may show as a negative one.
int g_nWnds = 0, g_nGames = 0;
HINSTANCE const kInst = reinterpret_cast<HINSTANCE>(0x400000);

// The handlers read this at each call, so a test can change takes after Create and the running
// window and game follow it.
struct Config {
  bool bGameInit = true;
  bool bNoGame = false;
  const char* takes = "";  // which of app, wnd, game take commands ("awg")
};
Config g_cfg;

class TestGame : public CFenGame {
 public:
  TestGame() { ++g_nGames; }
  ~TestGame() override { --g_nGames; }
  // The base Init runs first, so with bGameInit false the failure comes from an object whose base
  // part is already set up.
  bool Init(CFenWnd* pWnd, const char* psz) override { return CFenGame::Init(pWnd, psz) && g_cfg.bGameInit; }
  bool Frame() override {
    ++nFrames;
    return true;
  }
  bool OnCommand(int, int nId, LPARAM) override {
    g_log.push_back("game " + std::to_string(nId));
    return std::string(g_cfg.takes).find('g') != std::string::npos;
  }
  bool OnKeyDown(WPARAM w, LPARAM) override {
    g_log.push_back("key " + std::to_string(w));
    return true;
  }
  bool OnChar(WPARAM w, LPARAM) override {
    g_log.push_back("char " + std::to_string(w));
    return true;
  }
  int nFrames = 0;
};

class TestWnd : public CFenWnd {
 public:
  TestWnd() { ++g_nWnds; }
  ~TestWnd() override {
    // Must happen in this destructor: once ~CFenWnd runs, virtual calls no longer reach the
    // overrides here, and "destroy" could not be logged.
    Destroy();
    --g_nWnds;
  }
  bool OnCommand(int, int nId, LPARAM) override {
    g_log.push_back("wnd " + std::to_string(nId));
    return std::string(g_cfg.takes).find('w') != std::string::npos;
  }
  bool OnDestroy() override {
    g_log.push_back("destroy");
    return CFenWnd::OnDestroy();
  }
  bool OnLButtonDown(WPARAM, int x, int y) override {
    g_log.push_back("lbutton " + std::to_string(x) + " " + std::to_string(y));
    return true;
  }
};

class TestApp : public CFenApp {
 public:
  ~TestApp() override { Destroy(); }
  CFenWnd* NewWindow() override { return new TestWnd; }
  CFenGame* NewGame() override { return g_cfg.bNoGame ? nullptr : new TestGame; }
  bool OnCommand(int, int nId, LPARAM) override {
    g_log.push_back("app " + std::to_string(nId));
    return std::string(g_cfg.takes).find('a') != std::string::npos;
  }
  // The cast holds because NewGame makes nothing but TestGame; a null m_pGame stays null.
  TestGame* Game() { return static_cast<TestGame*>(m_pGame); }
};

const ACCEL kAccel[] = {{FVIRTKEY | FCONTROL, 'A', 40007}, {FVIRTKEY | FALT, VK_RETURN, 40009}};
// The MF_END on the popup ends the top level, and the one on the Exit item ends the popup's own
// list.
const FENMENUITEM kMenu[] = {{MF_POPUP | MF_END, 0, "&Game"}, {MF_STRING | MF_END, 40002, "E&xit"}};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    fenplat::RegisterAcceleratorResource("APPTEST", kAccel, 2);
    fenplat::RegisterMenuResource("APPTEST", kMenu, 2);
    g_cfg = Config{};
    g_log.clear();
  }
  void TearDown() override {
    // The member app outlives TearDown, so it has to be emptied here, before the counts are
    // checked.
    app.Destroy();
    UnregisterClassA("APPTESTClass", nullptr);
    fenplat::ResetMessageQueue();
    EXPECT_EQ(g_nWnds, 0);
    EXPECT_EQ(g_nGames, 0);
  }
  bool Create(DWORD flags = 0x115) { return app.Create(kInst, "Title", "APPTEST", "start", flags, 1030, 816); }
  TestApp app;
};

TEST_F(AppTest, StartupRecordRefusals) {
  StartupRecord rec{};
  rec.hInstance = kInst;
  std::snprintf(rec.szBaseName, sizeof(rec.szBaseName), "APPTEST");
  // 787 and 789 lie on either side of one value, so neither a lower nor an upper bound alone would
  // refuse both.
  for (DWORD size : {787u, 789u, 0u}) {
    rec.dwSize = size;
    EXPECT_FALSE(app.Init(&rec, nullptr, nullptr)) << size;
  }
  // With the size now right, the next refusal comes from the window class without a name.
  rec.dwSize = kStartupRecordSize;
  WNDCLASSA noName{};
  EXPECT_FALSE(app.Init(&rec, &noName, nullptr));
  EXPECT_FALSE(app.Create(nullptr, "t", "APPTEST", "", 0x115, 10, 10));
  // Nothing was registered by the refusals.
  WNDCLASSA wc{};
  wc.lpfnWndProc = CFenWnd::FenWndProc;
  wc.lpszClassName = "APPTESTClass";
  // RegisterClassA returns 0 for a name that is already registered, so a nonzero result proves the
  // name was still free.
  EXPECT_NE(RegisterClassA(&wc), 0);
}

TEST_F(AppTest, DefaultsNamesAndCreationRecord) {
  // The empty title falls back to the base name, which is why the window is found as "APPTEST".
  ASSERT_TRUE(app.Create(kInst, "", "APPTEST", "start", 0x115, 1030, 816));
  EXPECT_STREQ(app.GetStartupRecord().szClassName, "APPTESTClass");
  EXPECT_STREQ(app.GetStartupRecord().szTitle, "APPTEST");
  HWND h = app.GetWindow()->GetHandle();
  EXPECT_EQ(FindWindowA("APPTESTClass", "APPTEST"), h);
  const CREATESTRUCTA& cs = app.GetCreateStruct();
  EXPECT_EQ(static_cast<DWORD>(cs.style), WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME);
  // Centred on a 1920 by 1080 screen: 960 - 515 = 445 across and 540 - 408 = 132 down.
  EXPECT_EQ(cs.x, 1920 / 2 - 1030 / 2);
  EXPECT_EQ(cs.y, 1080 / 2 - 816 / 2);
  EXPECT_NE(cs.hMenu, nullptr);
  EXPECT_EQ(app.GetWndClass().style, static_cast<UINT>(CS_OWNDC));
  EXPECT_NE(app.GetAccelerators(), nullptr);
  EXPECT_TRUE(app.IsActive());  // showing the window activated it
}

TEST_F(AppTest, CreationRecordByFlags) {
  struct Row {
    DWORD flags;
    DWORD style;
    DWORD exStyle;
    bool bMenu;
    bool bScreenSized;
  };
  // The first row differs from the default 0x115 only by 0x020, and that bit alone takes the menu
  // away. With no flags at all the window is a topmost popup as large as the screen.
  const Row rows[] = {
      {0x135, WS_OVERLAPPEDWINDOW & ~WS_THICKFRAME, WS_EX_APPWINDOW, false, false},
      {0x003, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_APPWINDOW, true, false},
      {0x041, WS_POPUP | WS_BORDER, 0, true, false},
      {0x000, WS_POPUP | WS_SYSMENU, WS_EX_TOPMOST | WS_EX_APPWINDOW, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.flags);
    ASSERT_TRUE(Create(r.flags));
    const CREATESTRUCTA& cs = app.GetCreateStruct();
    EXPECT_EQ(static_cast<DWORD>(cs.style), r.style);
    EXPECT_EQ(cs.dwExStyle, r.exStyle);
    EXPECT_EQ(cs.hMenu != nullptr, r.bMenu);
    EXPECT_EQ(cs.cx, r.bScreenSized ? 1920 : 1030);
    // Rows with 0x004 are centred instead, which the test before this one checks.
    if (!(r.flags & 0x004)) {
      EXPECT_EQ(cs.x, r.bScreenSized ? 0 : CW_USEDEFAULT);
    }
    app.Destroy();
    UnregisterClassA("APPTESTClass", nullptr);
  }
}

TEST_F(AppTest, FailuresReleaseWhatWasMade) {
  g_cfg.bNoGame = true;
  EXPECT_FALSE(Create());
  EXPECT_EQ(app.GetGame(), nullptr);
  // Without a game object the window may stay until Destroy, so it is counted only after this
  // call. When the game's Init fails, below, Create itself has to remove everything.
  app.Destroy();
  EXPECT_EQ(g_nWnds, 0);
  UnregisterClassA("APPTESTClass", nullptr);

  g_cfg = Config{};
  g_cfg.bGameInit = false;
  EXPECT_FALSE(Create());
  EXPECT_EQ(app.GetWindow(), nullptr);
  EXPECT_EQ(app.GetGame(), nullptr);
  EXPECT_EQ(g_nWnds, 0);
  EXPECT_EQ(g_nGames, 0);
  EXPECT_EQ(FindWindowA("APPTESTClass", nullptr), nullptr);  // the window itself went too
}

TEST_F(AppTest, OnlyOneWindowObjectAtATime) {
  ASSERT_TRUE(Create());
  TestWnd second;
  EXPECT_FALSE(second.Create(&app.GetCreateStruct(), &app, SW_HIDE));
  CFenWnd* pFirst = app.GetWindow();
  // Read before Clear, because the first window still exists after it and is destroyed through
  // this handle at the end.
  HWND hFirst = pFirst->GetHandle();
  pFirst->Clear();
  EXPECT_TRUE(second.Create(&app.GetCreateStruct(), &app, SW_HIDE));
  second.Destroy();
  DestroyWindow(hFirst);
}

TEST_F(AppTest, CommandRoutingStopsAtTheFirstTaker) {
  struct Row {
    const char* takes;
    std::vector<std::string> log;
  };
  // A handler logs the command even if it does not take it. In the row "wg" the window's answer
  // keeps the command from the game, although the game would take it too.
  const Row rows[] = {
      {"a", {"app 42"}},
      {"wg", {"app 42", "wnd 42"}},
      {"g", {"app 42", "wnd 42", "game 42"}},
      {"", {"app 42", "wnd 42", "game 42"}},
  };
  ASSERT_TRUE(Create());
  for (const Row& r : rows) {
    SCOPED_TRACE(r.takes);
    g_cfg.takes = r.takes;
    g_log.clear();
    SendMessageA(app.GetWindow()->GetHandle(), WM_COMMAND, MAKEWPARAM(42, 0), 0);
    EXPECT_EQ(g_log, r.log);
  }
}

TEST_F(AppTest, AcceleratorKeysBecomeCommandsNotKeys) {
  ASSERT_TRUE(Create());
  g_cfg.takes = "g";
  fenplat::InjectKey(VK_LCONTROL, true);
  fenplat::InjectKey('A', true);
  fenplat::InjectKey('A', false);
  fenplat::InjectKey(VK_LCONTROL, false);
  fenplat::InjectKey('B', true);
  PostMessageA(app.GetWindow()->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(app.Run(), 1);
  // The left Control key arrives as the general code 17. Ctrl+A then gives command 40007 and no
  // "key 65", while B, pressed after Control is released, stays an ordinary key. The app and the
  // window log the command as well because only the game takes it.
  EXPECT_EQ(g_log, (std::vector<std::string>{"key 17", "app 40007", "wnd 40007", "game 40007", "key 66", "destroy"}));
}

TEST_F(AppTest, QuitTwiceKeepsTheFirstValues) {
  ASSERT_TRUE(Create());
  app.Quit(1, 2);
  app.Quit(3, 4);
  EXPECT_EQ(app.GetExitValueA(), 1);
  EXPECT_EQ(app.GetExitValueB(), 2);
  EXPECT_FALSE(app.IsRunning());
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 1u);  // one WM_CLOSE
  EXPECT_EQ(app.Run(), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy"}));
}

TEST_F(AppTest, CloseDestroysOnceAndQuitThenPostsNothing) {
  ASSERT_TRUE(Create());
  CFenWnd* pWnd = app.GetWindow();
  EXPECT_TRUE(pWnd->OnClose());
  // The second close still reports success, but the log below shows a single "destroy".
  EXPECT_TRUE(pWnd->OnClose());
  EXPECT_EQ(g_log, (std::vector<std::string>{"destroy"}));
  app.Quit(0, 0);
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 0u);
}

TEST_F(AppTest, ClosedBySystemNoFrameBeforeQuit) {
  ASSERT_TRUE(Create());
  app.OnIdle();
  EXPECT_EQ(app.Game()->nFrames, 1);
  // SendMessageA returns only after the close is handled, so the game object is already gone on
  // the next line.
  SendMessageA(app.GetWindow()->GetHandle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(app.GetGame(), nullptr);
  EXPECT_FALSE(app.IsRunning());
  app.OnIdle();  // would run a frame on the deleted game object
  MSG m;
  // PM_NOREMOVE leaves WM_QUIT in the queue, where Run still needs it to end.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(app.Run(), 1);
}

TEST_F(AppTest, MouseCoordinatesAreUnsigned) {
  ASSERT_TRUE(Create());
  // Read as a signed 16-bit number, 65535 would be -1, so this value tells the two readings apart.
  SendMessageA(app.GetWindow()->GetHandle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(65535, 7));
  EXPECT_EQ(g_log, (std::vector<std::string>{"lbutton 65535 7"}));
}

TEST_F(AppTest, InactiveAppRunsNoFrames) {
  ASSERT_TRUE(Create());
  // The app is active after Create, so it is this message that stops the frame.
  SendMessageA(app.GetWindow()->GetHandle(), WM_ACTIVATEAPP, FALSE, 0);
  app.OnIdle();
  EXPECT_EQ(app.Game()->nFrames, 0);
  SendMessageA(app.GetWindow()->GetHandle(), WM_ACTIVATEAPP, TRUE, 0);
  app.OnIdle();
  EXPECT_EQ(app.Game()->nFrames, 1);
}

}  // namespace

namespace {

TEST_F(AppTest, DiscardMessagesDropsAtMostTheCountOfOneKind) {
  ASSERT_TRUE(Create());
  CFenWnd* pWnd = app.GetWindow();
  for (int i = 0; i < 5; ++i) fenplat::InjectMouseButton(0, true, i, i);
  fenplat::InjectKey('K', true);
  // Five clicks and one key make six messages; dropping three leaves two clicks and the key. The
  // second call asks for 64 but finds two, and must leave the key alone.
  pWnd->DiscardMessages(WM_LBUTTONDOWN, 3);
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 3u);
  pWnd->DiscardMessages(WM_LBUTTONDOWN, 64);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
  // No WM_CHAR follows the key, since nothing here calls TranslateMessage.
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

}  // namespace
