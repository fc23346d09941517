/*
 * Drives the talk test menu by command number and checks what it plays, which buttons it places
 * and when it closes. The menu reaches the game through a host set on its class, so a recording
 * host takes that place and supplies a talk file parsed from text. Commands go in through
 * OnCommand, and their effects are read back from the host's lists and counters. Those records
 * pile up until cleared, so the tests either clear them or expect running totals.
 */
#include "ui/bar/menus/talktestmenu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/fengui.h"
#include "engine/util/feninfo.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"

namespace {

// Sign topics at both ends and in the middle; "Two" has two lines.
const char kFixture[] =
    "[Intro]\ntext1=sign\n"
    "[One]\ntext1=one\n"
    "[Two]\ntext1=two a\ntext2=two b\n"
    "[pass]\ntext1=sign\n"
    "[Many]\ntext1=m0\ntext2=m1\ntext3=m2\ntext4=m3\ntext5=m4\ntext6=m5\ntext7=m6\ntext8=m7\ntext9=m8\ntext10=m9\n"
    "text11=m10\ntext12=m11\n"
    "[LevelPerfect]\ntext1=sign\n";

struct FakeHost : CTalkTestHost {
  std::unique_ptr<CTalkFile> file = std::make_unique<CTalkFile>();
  bool bHasFile = true;
  std::vector<std::string> played;
  int nBadClicks = 0;
  std::vector<int> signs;
  std::vector<std::pair<int, int>> buttons;  // id, y
  bool bLastOfCity = false;
  std::string sTopicText;

  explicit FakeHost(const char* pszText) {
    CFenInfo info;
    // The fatal ASSERT macros return from the function, which a constructor doesn't allow, so a
    // failed parse is only reported here and the set-up goes on.
    EXPECT_TRUE(info.Load(pszText, static_cast<int>(strlen(pszText)), nullptr));
    file->Reset();
    file->AddTopics(info);
  }
  CTalkFile* GetFile(const char*) override { return bHasFile ? file.get() : nullptr; }
  void PlayLine(CPerson*, const CTalkTopic*, const CTalkLine* pLine) override { played.push_back(pLine->m_szText); }
  void BadClick() override { ++nBadClicks; }
  void ShowSign(int nKind) override { signs.push_back(nKind); }
  void ReloadTalks() override {}
  int GetLevel() override { return 4; }
  bool IsLastOfCity() override { return bLastOfCity; }
  bool AddButton(CFenGuiMgr*, int nId, int, int y, const char*) override {
    buttons.push_back({nId, y});
    return true;
  }
  bool AddPanel(int, int) override { return true; }
  void RemovePanel() override {}
  void DrawTitle(const char*, const char* pszTopic) override { sTopicText = pszTopic; }
};

class TalkTestMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { CTalkTestMenu::SetHost(&host); }
  // The menu closes while its host is still installed; only then is the class's pointer cleared,
  // before the host it points to is destroyed.
  void TearDown() override {
    menu.Close();
    CTalkTestMenu::SetHost(nullptr);
  }
  std::string Last() const { return host.played.empty() ? "" : host.played.back(); }

  FakeHost host{kFixture};
  CFenGuiMgr page;
  CTalkTestMenu menu;
};

TEST_F(TalkTestMenuTest, BrowsingSkipsSignTopicsAndClampsAtTheEnds) {
  ASSERT_TRUE(menu.Open(&page, 1, 138, 250));
  ASSERT_TRUE(menu.OnCommand(8804));  // the general bubbles, from the first line
  EXPECT_EQ(Last(), "one");
  // Each row goes on from where the last one ended. Fifteen lines can be browsed: "one" at 0, "two
  // a" and "two b", then m0 to m11 at 3 to 14. Ten ahead of 0 is m7 at 10; ten more would be 20,
  // so it stops at 14.
  const struct {
    int nCommand;
    const char* pszLine;
    int nBadClicks;
  } kSteps[] = {
      {8811, "one", 1},   // before the first: the first again, a bad click
      {8810, "two a", 1},
      {8810, "two b", 1},
      {8810, "m0", 1},    // "pass" is skipped whatever its case
      {8813, "one", 1},   // back to the first line: clamped, no bad click after a step
      {8812, "m7", 1},    // ten lines ahead
      {8812, "m11", 1},
      {8812, "m11", 2},   // already at the end
      {8810, "m11", 3},
      {8808, "one", 3},
      {8809, "m11", 3},
  };
  for (const auto& s : kSteps) {
    ASSERT_TRUE(menu.OnCommand(s.nCommand));
    EXPECT_EQ(Last(), s.pszLine) << s.nCommand;
    EXPECT_EQ(host.nBadClicks, s.nBadClicks) << s.nCommand;
  }
  // Both numbers count from zero and sign topics keep their place: Many is the fifth topic, m11
  // its twelfth line.
  EXPECT_EQ(host.sTopicText, "Topic 4:\nMany\nItem Index: 11");
  EXPECT_FALSE(menu.OnCommand(8802));
  EXPECT_FALSE(menu.OnCommand(8819));
  EXPECT_TRUE(menu.OnCommand(8801));
  EXPECT_FALSE(menu.m_bOpen);
  EXPECT_EQ(menu.m_pPage, nullptr);
}

TEST_F(TalkTestMenuTest, AFileOfOnlySignTopicsOrNoFileCannotBeBrowsed) {
  FakeHost signs("[Intro]\ntext1=a\n[Gift]\ntext1=b\n[RATE]\ntext1=c\n");
  CTalkTestMenu::SetHost(&signs);
  ASSERT_TRUE(menu.Open(&page, 3, 138, 250));
  for (int c : {8808, 8809, 8810, 8811, 8812, 8813}) EXPECT_TRUE(menu.OnCommand(c));
  EXPECT_TRUE(signs.played.empty());
  EXPECT_EQ(signs.nBadClicks, 6);
  signs.bHasFile = false;
  EXPECT_TRUE(menu.OnCommand(8808));
  EXPECT_EQ(signs.nBadClicks, 7);
  // The local host is destroyed before TearDown runs, so the menu must let go of it here.
  menu.Close();
  CTalkTestMenu::SetHost(&host);
}

TEST_F(TalkTestMenuTest, SignPageButtonsDependOnTheCityEnd) {
  for (bool bLast : {false, true}) {
    host.buttons.clear();
    host.bLastOfCity = bLast;
    ASSERT_TRUE(menu.Open(&page, 1, 138, 250));
    host.buttons.clear();
    ASSERT_TRUE(menu.OnCommand(8803));
    std::vector<std::pair<int, int>> expect = {{8814, 190}, {8815, 228}, {8816, 266}};
    if (bLast) expect.insert(expect.end(), {{8817, 304}, {8818, 342}});
    // Buttons stand 38 apart and 8801 takes the next place: 190 + 3 * 38 = 304, or 190 + 5 * 38 =
    // 380.
    expect.push_back({8801, bLast ? 380 : 304});
    EXPECT_EQ(host.buttons, expect) << bLast;
  }
  host.signs.clear();
  for (int c = 8814; c <= 8818; ++c) menu.OnCommand(c);
  EXPECT_EQ(host.signs, (std::vector<int>{1, 3, 2, 4, 5}));
  // The loop left the menu open; a failed Open must still leave it closed.
  EXPECT_FALSE(menu.Open(nullptr, 1, 0, 0));
  EXPECT_FALSE(menu.m_bOpen);
  ASSERT_TRUE(menu.Open(&page, 1, 0, 0));
  EXPECT_FALSE(menu.SetPage(7));
  EXPECT_FALSE(menu.AddButton(8800, 0, 0, "X"));
}

}  // namespace
