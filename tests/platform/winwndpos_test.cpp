/*
 * Drives one window on the null backend through a style change, two moves and a hide, reading the
 * state back after each. The steps build on one another: the size set by the first move must
 * survive the second, and the rectangle read after that is the one shifted at the end.
 */
#include <gtest/gtest.h>

#include "platform/sys/fenbackend.h"
#include "platform/win/winmsg.h"
#include "platform/win/winwndpos.h"

namespace {

LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

TEST(WindowPlacement, StylesRectanglesAndVisibility) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::ResetMessageQueue();
  WNDCLASSA wc{};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "PlacementTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, "PlacementTestClass", "p", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr, nullptr,
                           nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  // The call returns the previous style, so the caption bits of WS_OVERLAPPEDWINDOW are expected
  // although the new style is a popup.
  EXPECT_EQ(static_cast<DWORD>(SetWindowLongPtrA(h, GWL_STYLE, WS_POPUP | WS_VISIBLE)) & WS_CAPTION,
            static_cast<DWORD>(WS_CAPTION));
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(h, GWL_STYLE)) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(SetWindowLongPtrA(h, 5, 1), 0);
  ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 640, 480, SWP_SHOWWINDOW));
  RECT rc;
  ASSERT_TRUE(GetWindowRect(h, &rc));
  EXPECT_EQ(rc.right, 640);
  EXPECT_EQ(rc.bottom, 480);
  EXPECT_TRUE(IsWindowVisible(h));
  ASSERT_TRUE(SetWindowPos(h, HWND_NOTOPMOST, 5, 6, 0, 0, SWP_NOSIZE | SWP_HIDEWINDOW));
  GetWindowRect(h, &rc);
  EXPECT_EQ(rc.left, 5);
  // SWP_NOSIZE ignores the 0 x 0 size, so the width stays 640 and the right edge is 5 + 640.
  EXPECT_EQ(rc.right, 645);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(OffsetRect(&rc, -5, 4));
  EXPECT_EQ(rc.left, 0);
  EXPECT_EQ(rc.top, 10);
  EXPECT_FALSE(GetWindowRect(nullptr, &rc));
  EXPECT_FALSE(SetWindowPos(nullptr, HWND_TOP, 0, 0, 1, 1, 0));
  DestroyWindow(h);
  UnregisterClassA("PlacementTestClass", nullptr);
}

}  // namespace
