/*
 * Checks a text entry field: typed bytes are appended up to a limit, Backspace removes one, and
 * the display text gains a blinking underscore while the field is active. Time comes from a
 * virtual clock that the fixture sets before each test, so blinking depends on explicit advances
 * and not on real time. Every test calls Start before it uses the field, and the last one feeds it
 * from a window's message queue.
 */
#include "game/text/textentry.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/windows_shim.h"

namespace {

class TextEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(1000);
  }
  CTextEntry e;
};

TEST_F(TextEntryTest, LengthLimitAndBackspace) {
  ASSERT_TRUE(e.Start(0, 10, 20, 3, 250));
  EXPECT_TRUE(e.m_bChanged);
  EXPECT_FALSE(e.m_bCaretShown);
  EXPECT_FALSE(e.m_bActive);
  EXPECT_EQ(e.m_nX, 10);
  EXPECT_FALSE(e.Backspace());  // empty: nothing happens
  // Start leaves the flag raised, so it is cleared first to show that a refused Backspace does not
  // raise it.
  e.m_bChanged = false;
  EXPECT_FALSE(e.Backspace());
  EXPECT_FALSE(e.m_bChanged);
  for (char c : std::string("abc")) EXPECT_TRUE(e.AddChar(c));
  EXPECT_FALSE(e.AddChar('d'));
  EXPECT_STREQ(e.GetText(), "abc");
  EXPECT_TRUE(e.Backspace());
  EXPECT_TRUE(e.AddChar('\0'));  // NUL appends nothing
  EXPECT_STREQ(e.GetText(), "ab");
  EXPECT_TRUE(e.AddChar('\xE9'));  // an 8-bit character is one byte and one backspace
  EXPECT_TRUE(e.Backspace());
  EXPECT_STREQ(e.GetText(), "ab");
}

TEST_F(TextEntryTest, MaximumIsBoundedByTheBuffers) {
  const struct {
    int requested;
    int kept;
  } rows[] = {{62, 62}, {510, 510}, {511, 510}, {100000, 510}, {-5, 0}, {0, 0}};
  // The ceiling is 510: with the caret and the terminating NUL the display text then takes 512
  // bytes. A negative request counts as 0.
  for (const auto& r : rows) {
    e.Start(0, 0, 0, r.requested, 250);
    int n = 0;
    while (n < 2000 && e.AddChar('x')) ++n;
    EXPECT_EQ(n, r.kept) << r.requested;
    e.m_bActive = true;
    e.m_bCaretShown = true;
    std::string shown = e.GetDisplayText();
    EXPECT_EQ(shown.size(), static_cast<size_t>(r.kept) + 1) << r.requested;
    EXPECT_EQ(shown.back(), '_');
  }
}

TEST_F(TextEntryTest, CaretBlinksOnlyInTheActiveField) {
  e.Start(0, 0, 0, 62, 250);
  e.AddChar('a');
  EXPECT_STREQ(e.GetDisplayText(), "a");  // inactive: never a caret
  e.m_bActive = true;
  EXPECT_STREQ(e.GetDisplayText(), "a_");  // typing shows it for a full period
  std::string seen;
  // The update runs before the clock moves, so a sample includes the toggle due at that very time:
  // on at 0, off at 250, on at 500.
  for (int ms = 0; ms <= 1000; ms += 50) {
    e.UpdateCaret();
    if (ms % 250 == 0) seen += e.m_bCaretShown ? '1' : '0';
    fenplat::AdvanceVirtualClock(50);
  }
  EXPECT_EQ(seen, "10101");
  e.m_bActive = false;
  e.m_bCaretShown = true;
  EXPECT_STREQ(e.GetDisplayText(), "a");
}

TEST_F(TextEntryTest, CaretKeepsBlinkingAcrossTheTickCountWrap) {
  fenplat::SetVirtualClock(0xFFFFFF00u);
  e.Start(0, 0, 0, 62, 250);
  e.UpdateCaret();  // due at once
  EXPECT_TRUE(e.m_bCaretShown);
  // The next toggle is due at 0xFFFFFF00 + 250 = 0xFFFFFFFA, but the clock now reads 44. A plain
  // "now >= due" test would leave the caret on.
  fenplat::AdvanceVirtualClock(300);  // past zero
  e.UpdateCaret();
  EXPECT_FALSE(e.m_bCaretShown);
}

// Typed text reaches a field through the window's character messages: characters with a
// Windows-1252 byte come as WM_CHAR, others and broken UTF-8 do not, so the field stays 8-bit.
TEST_F(TextEntryTest, TypedTextThroughTheCharacterMessages) {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::ResetMessageQueue();
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "TextEntryTestClass";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND h = CreateWindowExA(0, wc.lpszClassName, "t", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(h, nullptr);
  // Two literals are split before the b because a hex escape swallows every hex digit that follows
  // it.
  const struct {
    const char* typed;
    const char* text;
  } rows[] = {{"Ann", "Ann"},
              {"Jos\xC3\xA9", "Jos\xE9"},
              {"a\xF0\x9F\x98\x80"
               "b",
               "ab"},
              {"a\xFF\xC3"
               "b",
               "ab"},
              {"abcdefghijklmnop", "abcdefghij"}};
  for (const auto& r : rows) {
    e.Start(0, 0, 0, 10, 250);
    fenplat::InjectText(r.typed);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
      if (m.message == WM_CHAR) e.AddChar(static_cast<char>(m.wParam));
    EXPECT_STREQ(e.GetText(), r.text) << r.typed;
  }
  DestroyWindow(h);
  UnregisterClassA(wc.lpszClassName, nullptr);
  fenplat::ResetMessageQueue();
}

}  // namespace
