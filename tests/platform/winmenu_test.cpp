/*
 * Drives the menus and accelerators of the Win32 shim without a real window and checks which
 * WM_COMMAND messages come out. The fixture builds a menu from a resource table, gives it to a
 * window on the Null backend and clicks at fixed pixel positions, so the tests depend on the
 * heights of strip and rows. Menu picks are read back from the message queue, while accelerator
 * commands reach the window procedure directly. The last test paints the same menu into a memory
 * surface and checks its pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/win/windows_shim.h"

namespace {

LRESULT PlainProc(HWND h, UINT msg, WPARAM w, LPARAM l) { return DefWindowProcA(h, msg, w, l); }

// The flat table is a tree read in order: MF_POPUP opens a level whose rows follow it, and MF_END
// marks the last row of a level. "&View" carries both because it is the last popup of the strip,
// yet its own rows still follow. The strip therefore has two items.
const FENMENUITEM kMenu[] = {
    {MF_POPUP, 0, "&File"},
    {MF_STRING, 101, "&Open\tCtrl+O"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 102, "&Quit"},
    {MF_POPUP | MF_END, 0, "&View"},
    {MF_STRING | MF_GRAYED, 103, "&Zoom"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING | MF_END, 104, "&Info\tF1"},
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::ResetMessageQueue();
    fenplat::RegisterMenuResource("MENUTEST", kMenu, static_cast<int>(std::size(kMenu)));
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "MenuTestClass";
    ASSERT_NE(RegisterClassA(&wc), 0);
    hMenu = LoadMenuA(nullptr, "MENUTEST");
    ASSERT_NE(hMenu, nullptr);
    // The outer height includes the menu strip, so the client area stays 1024 by 768: 1030 less 6
    // for the borders, and 796 less 28 for caption and borders.
    hWnd = CreateWindowExA(0, "MenuTestClass", "m", WS_OVERLAPPEDWINDOW, 0, 0, 1030,
                           796 + GetSystemMetrics(SM_CYMENU), nullptr, hMenu, nullptr, nullptr);
    ASSERT_NE(hWnd, nullptr);
  }
  void TearDown() override {
    DestroyWindow(hWnd);
    UnregisterClassA("MenuTestClass", nullptr);
  }
  // Empties the whole queue and keeps just the command ids, so a second call sees nothing of what
  // the first one took.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> ids;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_COMMAND) ids.push_back(m.wParam);
    return ids;
  }
  void Click(int x, int y) {
    fenplat::MenuMouseButton(hWnd, x, y, true);
    fenplat::MenuMouseButton(hWnd, x, y, false);
  }
  HMENU hMenu = nullptr;
  HWND hWnd = nullptr;
};

TEST_F(MenuTest, ResourceBuildsTwoPopupsAndTheClientStaysTheFrame) {
  EXPECT_EQ(GetMenuItemCount(hMenu), 2);
  EXPECT_EQ(GetMenu(hWnd), hMenu);
  EXPECT_EQ(fenplat::GetMenuStripHeight(), GetSystemMetrics(SM_CYMENU));
  RECT rc{};
  GetClientRect(hWnd, &rc);
  EXPECT_EQ(rc.right, 1024);
  EXPECT_EQ(rc.bottom, 768);
}

TEST_F(MenuTest, ItemsPostTheirCommandIds) {
  // "File" is the first strip item; its popup rows are 20 pixels from the strip's bottom on.
  Click(10, 5);
  EXPECT_TRUE(fenplat::IsMenuOpen());
  Click(20, 20 + 2 + 20 + 8 + 5);  // Quit, after Open and the separator
  EXPECT_FALSE(fenplat::IsMenuOpen());
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(102, 0)}));
}

TEST_F(MenuTest, SeparatorsOutsideClicksAndEscapeDoNothing) {
  Click(10, 5);
  Click(20, 20 + 2 + 20 + 3);  // separator: stays open, no command
  EXPECT_TRUE(fenplat::IsMenuOpen());
  EXPECT_TRUE(fenplat::MenuMouseButton(hWnd, 900, 600, true));  // outside: closes, swallowed
  EXPECT_FALSE(fenplat::IsMenuOpen());
  // The release of the closing click is not swallowed, so the caller can see a release without its
  // press.
  EXPECT_FALSE(fenplat::MenuMouseButton(hWnd, 900, 600, false));  // frame input again
  Click(10, 5);
  EXPECT_TRUE(fenplat::MenuKey(VK_ESCAPE));
  EXPECT_FALSE(fenplat::IsMenuOpen());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, MovingAlongTheStripSwitchesPopups) {
  Click(10, 5);
  fenplat::MenuMouseMove(80, 5);  // over "View"
  Click(90, 20 + 2 + 5);            // Zoom is grayed: nothing, the popup stays
  EXPECT_TRUE(fenplat::IsMenuOpen());
  Click(90, 20 + 2 + 20 + 8 + 5);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(104, 0)}));
}

TEST(Accelerators, ExactModifiersAndSystemKeys) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::ResetMessageQueue();
  static const ACCEL kTable[] = {{FVIRTKEY | FCONTROL, 'A', 40007}, {FVIRTKEY, VK_F5, 42059},
                                 {FVIRTKEY | FALT, VK_RETURN, 40009}};
  fenplat::RegisterAcceleratorResource("ACCELTEST", kTable, 3);
  HACCEL h = LoadAcceleratorsA(nullptr, "ACCELTEST");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(LoadAcceleratorsA(nullptr, "MISSING"), nullptr);

  // Static, because the window procedure is a lambda without captures and could not reach an
  // ordinary local of the test.
  static std::vector<WPARAM> s_cmds;
  WNDCLASSA wc{};
  wc.lpfnWndProc = [](HWND hw, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) s_cmds.push_back(w);
    return DefWindowProcA(hw, m, w, l);
  };
  wc.lpszClassName = "AccelTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hWnd = CreateWindowExA(0, "AccelTestClass", "a", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  struct Case {
    const char* what;
    std::vector<UINT> mods;
    UINT key;
    WPARAM cmd;  // 0: not translated
  };
  // The high word 1 marks a command from an accelerator; the menu picks above carry 0.
  const Case cases[] = {
      {"ctrl+a", {VK_LCONTROL}, 'A', MAKEWPARAM(40007, 1)},
      {"a alone", {}, 'A', 0},
      {"ctrl+shift+a", {VK_LCONTROL, VK_LSHIFT}, 'A', 0},
      {"right ctrl+a", {VK_RCONTROL}, 'A', MAKEWPARAM(40007, 1)},
      {"f5", {}, VK_F5, MAKEWPARAM(42059, 1)},
      {"alt+enter", {VK_LMENU}, VK_RETURN, MAKEWPARAM(40009, 1)},
      {"enter", {}, VK_RETURN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This must also let go of the keys: the cases inject presses without releases, and a Ctrl
    // left down by "ctrl+a" would make "a alone" translate.
    fenplat::ResetMessageQueue();
    s_cmds.clear();
    for (UINT m : c.mods) fenplat::InjectKey(m, true);
    fenplat::InjectKey(c.key, true);
    MSG m;
    int nTranslated = 0;
    // Taking the modifier messages off the queue first updates the key state that the accelerator
    // match goes by; they are not offered for translation themselves.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.wParam == c.key) nTranslated += TranslateAcceleratorA(hWnd, h, &m);
    EXPECT_EQ(nTranslated, c.cmd ? 1 : 0);
    EXPECT_EQ(s_cmds, c.cmd ? std::vector<WPARAM>{c.cmd} : std::vector<WPARAM>{});
  }
  DestroyAcceleratorTable(h);
  DestroyWindow(hWnd);
  UnregisterClassA("AccelTestClass", nullptr);
  fenplat::ResetMessageQueue();
}

}  // namespace

namespace {

// For 32-bit surfaces. The pitch is in bytes and may exceed the visible width, so it is divided by
// 4 to step whole rows of pixels.
Uint32 PixelAt(SDL_Surface* s, int x, int y) {
  return static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
}

// Drawing needs no video: a software renderer on a memory surface stands in for the window.
TEST_F(MenuTest, StripAndOpenPopupAreDrawn) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1024, 788, 32, SDL_PIXELFORMAT_XRGB8888);
  ASSERT_NE(s, nullptr);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  ASSERT_NE(r, nullptr);
  SDL_SetRenderDrawColor(r, 1, 2, 3, 255);
  SDL_RenderClear(r);
  const Uint32 frame = SDL_MapRGB(s->format, 1, 2, 3);
  const Uint32 strip = SDL_MapRGB(s->format, 236, 233, 216);

  fenplat::DrawMenuStrip(r, 1024);
  // SDL may hold drawing commands back; presenting carries them out before the pixels are read.
  SDL_RenderPresent(r);
  EXPECT_EQ(PixelAt(s, 1000, 2), strip);
  EXPECT_EQ(PixelAt(s, 20, 40), frame);  // no popup yet
  int nInk = 0;
  for (int x = 4; x < 68; ++x)
    for (int y = 0; y < 20; ++y) nInk += (PixelAt(s, x, y) & 0xFF) < 100;  // dark on the light strip
  EXPECT_GT(nInk, 20);  // the label "File"
  Uint8 cr, cg, cb, ca;
  SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
  EXPECT_EQ(cr, 1);  // the caller's draw colour is left as it was

  Click(10, 5);
  // The surface is not cleared again, so the pixel at (20, 40) keeps the frame colour unless the
  // popup covers it.
  fenplat::DrawMenuStrip(r, 1024);
  SDL_RenderPresent(r);
  EXPECT_EQ(PixelAt(s, 6, 2), SDL_MapRGB(s->format, 49, 106, 197));  // the open item
  EXPECT_NE(PixelAt(s, 20, 40), frame);                                // the popup over the frame
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(s);
}

}  // namespace
