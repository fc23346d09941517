/*
 * Checks that typed letter codes become WM_COMMAND messages, using a real message queue but a
 * clock that moves only when told to. The fixture feeds keys one at a time, then drains the queue
 * to see which command ids were posted. Timing, stray keys, the table limit and the saved flag are
 * each tested from a fresh fixture.
 */
#include "game/core/debugkeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sys/fenbackend.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"
#include "tests/game/core/testwindow.h"

namespace {

class DebugKeysTest : public ::testing::Test {
 public:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SetVirtualClock(100000);
    fenplat::ResetMessageQueue();
    hWnd_ = gametest::OpenTestWindow("DebugKeysTestClass");
    ASSERT_NE(hWnd_, nullptr);
    keys_.Init(hWnd_);
  }
  void TearDown() override {
    gametest::CloseTestWindow(hWnd_, "DebugKeysTestClass");
    fenplat::ResetMessageQueue();
    fenplat::UseVirtualClock(false);
  }
  // The clock moves before each key, the first included, so gapMs also separates this text from
  // whatever was typed earlier. Characters go in as key codes: 'Z' equals its virtual key, but 'z'
  // (0x7A) is VK_F11.
  void Type(const std::string& text, DWORD gapMs = 100) {
    for (char c : text) {
      fenplat::AdvanceVirtualClock(gapMs);
      keys_.OnKey(static_cast<UINT>(c));
    }
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> ids;
    MSG m;
    // PM_REMOVE empties the queue, so a later call sees only newer commands; other messages are
    // dropped.
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_COMMAND) ids.push_back(m.wParam);
    }
    return ids;
  }
  HWND hWnd_ = nullptr;
  CDebugKeys keys_;
};

TEST_F(DebugKeysTest, SequencesPostTheirCommandOnce) {
  EXPECT_EQ(keys_.GetCount(), 20);
  Type("ZUKQXR");
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{44150}));
  EXPECT_FALSE(keys_.HasDevHelp());
  // Matches only because the previous hit cleared the typed text, as the gap is just 100 ms.
  Type("ZUKGOLDQ");
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{45245}));
  EXPECT_TRUE(keys_.HasDevHelp());
  EXPECT_STREQ(keys_.GetTyped(), "");
}

TEST_F(DebugKeysTest, WhatBreaksASequence) {
  struct Case {
    const char* name;
    void (*type)(DebugKeysTest&);
  } cases[] = {
      {"a 2 s pause", [](DebugKeysTest& t) { t.Type("ZUKG"); t.Type("OLDQ", 2000); }},
      {"a letter before it", [](DebugKeysTest& t) { t.Type("AZUKGOLDQ"); }},
      {"a space inside", [](DebugKeysTest& t) { t.Type("ZUKG"); t.keys_.OnKey(VK_SPACE); t.Type("OLDQ"); }},
      {"an arrow inside", [](DebugKeysTest& t) { t.Type("ZUKGO"); t.keys_.OnKey(VK_LEFT); t.Type("LDQ"); }},
      {"lower case", [](DebugKeysTest& t) { t.Type("zukgoldq"); }},
  };
  for (const Case& c : cases) {
    keys_.Init(hWnd_);
    c.type(*this);
    EXPECT_TRUE(Commands().empty()) << c.name;
    EXPECT_FALSE(keys_.HasDevHelp()) << c.name;
  }
  // A pause before the code starts a fresh text, so the code then matches.
  keys_.Init(hWnd_);
  Type("XYZ");
  // With Type's own 100 ms, the Z arrives 1700 ms after the last letter.
  fenplat::AdvanceVirtualClock(1600);
  Type("ZUKGOLDQ");
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{45245}));
}

TEST_F(DebugKeysTest, TableLimitAndFlagSaveLoad) {
  for (int i = 0; i < 20; ++i) keys_.Add("ZUKEXTRA", 1, 0);
  EXPECT_EQ(keys_.GetCount(), CDebugKeys::kMaxEntries);
  keys_.Add("ZUKWAYTOOLONGCODEWITHMORETHANTHIRTYTWOCHARS", 1, 0);
  EXPECT_EQ(keys_.GetCount(), CDebugKeys::kMaxEntries);
  Type("ZUKNATVONE");
  Commands();
  uint8_t buf[8] = {};
  EXPECT_EQ(keys_.Save(buf), buf + 4);
  EXPECT_EQ(buf[0], 1);
  CDebugKeys other;
  other.Init(hWnd_);
  // Only the third byte is set, so Load must look beyond the first byte that Save fills with 1.
  uint8_t word[4] = {0, 0, 7, 0};
  EXPECT_EQ(other.Load(word), word + 4);
  EXPECT_TRUE(other.HasDevHelp());
  EXPECT_EQ(other.Save(nullptr), nullptr);
  EXPECT_EQ(other.Load(nullptr), nullptr);
}

}  // namespace
