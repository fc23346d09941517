/*
 * Checks how a person on the bottom bar says a line: the body comes into view, the bubble fades
 * in, stays and fades out, and the body leaves after an idle time. Talks come from an in-memory
 * text through a replaced reader, and bubble drawing is recorded instead of done. The two people,
 * the game clock and the frame length are globals, so SetUp puts them in a known state and RunTo
 * moves the clock before stepping both people. The last tests cover the saved record, whole and
 * damaged.
 */
#include "ui/talk/person.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/util/drawutil.h"

namespace {

// Topics are chosen to differ in one respect each: length and mood, chaining, font colour and
// size, or bubble kind. The tests look them up by section name.
const char kTalks[] =
    "[Hello]\ntext1=Hi there!\n"
    "[Long]\nMood=happy\ntext1=This line is long enough to stay up for quite a while, friend.\n"
    "[Three]\nChain=true\ntext1=One.\ntext2=Two.\ntext3=Three.\n"
    "[Red]\nFontColor=red\nBubbleSize=large\ntext1=Careful!\nFontAdj1=-40\n"
    "[Globe]\nFontColor=red\nBubbleSize=glober\ntext1=Far away.\n"
    "[Hard]\nBubbleSize=worker\ntext1=On it, boss.\nLoop=true\n";

// Accepts three paths and gives the same talks for each; other paths fail as a missing file would.
// The length leaves out the terminator of the array.
bool ReadTalks(CFenInfo& info, const char* pszPath, bool) {
  if (strcmp(pszPath, "Talks\\General.fif") && strcmp(pszPath, "Talks\\Worker.fif") &&
      strcmp(pszPath, "Talks\\Tracks\\Track2\\Glober.fif"))
    return false;
  return info.Load(kTalks, sizeof kTalks - 1, nullptr);
}

struct DrawCall {
  std::string sSet, sText;
  RECT rc;
  CFontStyle style;
};
std::vector<DrawCall> g_draws;

bool RecordBubble(const char* pszSet, const RECT& rc, const CFontStyle& style, const char* pszText) {
  g_draws.push_back({pszSet, pszText, rc, style});
  return true;
}

// SetUp is also called from within some tests to start a table row afresh, so it has to work on
// people who are still talking.
class PersonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reader must be in place before LoadTalks, which reads through it.
    CTalkMgr::SetReader(ReadTalks);
    ASSERT_TRUE(GetTalkMgr().LoadTalks(2, 1, 1, 1));
    CPerson::SetBubbleDrawer(RecordBubble);
    CPerson::SetClickFlag(&m_bClick);
    g_draws.clear();
    g_dwGameClock = 100000;
    g_dwFrameMs = kFrame;
    // The people are global and keep their state between tests, so both are ended before they get
    // a type again.
    g_Mayor.Term();
    g_Worker.Term();
    ASSERT_TRUE(g_Mayor.SetType(1, false));
    ASSERT_TRUE(g_Worker.SetType(CPerson::kTypeWorker, false));
  }
  void TearDown() override {
    CTalkMgr::SetReader(nullptr);
    CPerson::SetBubbleDrawer(nullptr);
    CPerson::SetClickFlag(nullptr);
    g_Mayor.Term();
    g_Worker.Term();
  }

  // Update comes first so that the body, blink and bubble steps work on the line's state for this
  // frame.
  static void Frame(CPerson& p) {
    p.Update();
    p.StepBody();
    p.StepBlink();
    p.StepBubble();
  }
  // Advances the game clock frame by frame to the time, stepping both people.
  void RunTo(DWORD t) {
    // The signed difference keeps the comparison right when the clock wraps: from 0xFFFFFFFC to a
    // target of 6 it is -10, so the loop goes on. Whole frames are stepped, so a time off the 10
    // ms grid is overrun by less than a frame.
    while (static_cast<int32_t>(g_dwGameClock - t) < 0) {
      g_dwGameClock += kFrame;
      Frame(g_Mayor);
      Frame(g_Worker);
      // A click lasts one frame; both people have had the chance to see it by now.
      m_bClick = false;
    }
  }
  void Run(int ms) { RunTo(g_dwGameClock + ms); }

  static constexpr DWORD kFrame = 10;
  bool m_bClick = false;
};

TEST_F(PersonTest, ALineComesInFadesInShowsAndFadesOut) {
  const DWORD t0 = g_dwGameClock;
  ASSERT_TRUE(g_Mayor.Say("Hello", 0, false));
  // The 400 ms lead gives the body time to come into view, and the 5000 ms of showing are counted
  // from its end.
  EXPECT_EQ(g_Mayor.m_dwStartTime, t0 + 400);
  EXPECT_EQ(g_Mayor.m_dwEndTime, t0 + 400 + 5000);
  // The bubble is drawn once, already in Say, although it stays hidden until the start time.
  ASSERT_EQ(g_draws.size(), 1u);
  EXPECT_EQ(g_draws[0].sText, "Hi there!");
  EXPECT_FALSE(g_Mayor.Say("Long", 0, false));  // one line at a time
  EXPECT_STREQ(g_Mayor.m_Line.m_szText, "Hi there!");

  Run(10);
  EXPECT_TRUE(g_Mayor.m_bShown);
  EXPECT_EQ(g_Mayor.GetBody().nState, CPerson::kStatePresent);
  RunTo(t0 + 390);
  EXPECT_TRUE(g_Mayor.GetBubble().bHidden);
  RunTo(t0 + 520);
  EXPECT_FALSE(g_Mayor.GetBubble().bHidden);
  EXPECT_TRUE(g_Mayor.GetBubble().bTranslucent);
  // The fade-in takes 250 ms from the start time. At t0 + 520 it is 120 ms old: 255 * 120 / 250 =
  // 122, leaving 133.
  EXPECT_EQ(g_Mayor.GetBubble().nTransparency, 255 - 255 * 120 / 250);
  RunTo(t0 + 650);
  EXPECT_FALSE(g_Mayor.GetBubble().bTranslucent);
  EXPECT_EQ(g_Mayor.GetBubble().nState, CPerson::kStatePresent);
  RunTo(t0 + 5400 - 310);
  EXPECT_EQ(g_Mayor.GetBubble().nState, CPerson::kStatePresent);
  // The fade-out begins 300 ms before the end time and runs 100 ms past it, which is why the line
  // is still talking at t0 + 5400.
  RunTo(t0 + 5400 - 300);
  EXPECT_EQ(g_Mayor.GetBubble().nState, CPerson::kStateFadeOut);
  RunTo(t0 + 5400);
  EXPECT_TRUE(g_Mayor.m_bTalking);  // the line waits for its bubble to be gone
  RunTo(t0 + 5400 + 110);
  EXPECT_TRUE(g_Mayor.GetBubble().bHidden);
  EXPECT_FALSE(g_Mayor.m_bTalking);
  EXPECT_EQ(g_Mayor.m_nLinesSaid, 1);
}

// Only a line that is not held and has shown for two seconds gives way to a click. The held rows
// keep their end time even after nine seconds.
TEST_F(PersonTest, ClicksShortenTheMayorsLineOnlyAfterTwoSeconds) {
  const struct {
    int nClickAt;
    bool bHold;
    bool bShortened;
  } kCases[] = {{1500, false, false}, {2500, false, true}, {2500, true, false}, {9000, true, false}};
  for (auto c : kCases) {
    SetUp();
    ASSERT_TRUE(g_Mayor.Say("Long", 0, c.bHold));
    const DWORD dwEnd = g_Mayor.m_dwEndTime;
    RunTo(g_Mayor.m_dwStartTime + c.nClickAt);
    m_bClick = true;
    // The click is noticed in the next frame, so the new end time is measured from that frame's
    // clock, not from the present one.
    const DWORD dwClick = g_dwGameClock + kFrame;
    Run(kFrame);
    if (c.bShortened) {
      EXPECT_LE(g_Mayor.m_dwEndTime, dwClick + 250) << c.nClickAt;
    } else {
      EXPECT_EQ(g_Mayor.m_dwEndTime, dwEnd) << c.nClickAt << " hold " << c.bHold;
    }
  }
}

TEST_F(PersonTest, HeldLinesStayUntilShortenedOrStopped) {
  ASSERT_TRUE(g_Mayor.Say("Hello", 0, true));
  Run(60000);
  EXPECT_TRUE(g_Mayor.m_bTalking);
  g_Mayor.ShortenTalkBy(1000);
  // The argument is the time the line may still run, not the amount cut off: the end becomes now +
  // 1000 + 250. With 5000 that would lie later than the present end, so it changes nothing.
  EXPECT_EQ(g_Mayor.m_dwEndTime, g_dwGameClock + 1250);
  g_Mayor.ShortenTalkBy(5000);  // never lengthens
  EXPECT_EQ(g_Mayor.m_dwEndTime, g_dwGameClock + 1250);
  Run(2000);
  EXPECT_FALSE(g_Mayor.m_bTalking);
  ASSERT_TRUE(g_Mayor.Say("Long", 0, true));
  g_Mayor.StopTalk();
  Run(300);
  EXPECT_TRUE(g_Mayor.GetBubble().bHidden);
}

// A chained line follows 250 ms after the bubble of the one before has gone; the 400 ms lead is
// only needed when the body has to come into view again.
TEST_F(PersonTest, ChainedLinesFollowOneAnother) {
  ASSERT_TRUE(g_Mayor.Say("Three", 0, false));
  std::vector<std::string> said = {g_Mayor.m_Line.m_szText};
  std::vector<DWORD> gaps;
  DWORD dwEnd = g_Mayor.m_dwEndTime;
  // The limit of 3000 frames is 30 s, so a chain that stalls cannot hang the test. Up to four
  // lines are let in, so that a chain starting over would be caught. A new line is recognised by
  // its text, which works because the three texts differ.
  for (int i = 0; i < 3000 && said.size() < 4; ++i) {
    Run(kFrame);
    if (g_Mayor.m_bTalking && said.back() != g_Mayor.m_Line.m_szText) {
      said.push_back(g_Mayor.m_Line.m_szText);
      gaps.push_back(g_Mayor.m_dwStartTime - dwEnd);
      dwEnd = g_Mayor.m_dwEndTime;
    }
    // Between chained lines the body stays in view, so both conditions together mean that the
    // chain is over.
    if (!g_Mayor.m_bTalking && !g_Mayor.m_bShown) break;
  }
  EXPECT_EQ(said, (std::vector<std::string>{"One.", "Two.", "Three."}));
  for (DWORD gap : gaps) {
    // The gap is unsigned: a line starting before the previous end would wrap to a huge value and
    // fail the upper bound. One frame is allowed because changes happen only on frame steps.
    EXPECT_GE(gap, 100u + 250u);  // the fade-out runs 100 ms past the end time
    EXPECT_LE(gap, 100u + 250u + kFrame);
  }
  EXPECT_FALSE(g_Mayor.m_bShown);

  // With the body gone, the next line has it come back first.
  ASSERT_TRUE(g_Mayor.Say("Hello", 0, false));
  EXPECT_EQ(g_Mayor.m_dwStartTime, g_dwGameClock + 400);
}

TEST_F(PersonTest, PeopleLeaveAfterTheirIdleTime) {
  const struct {
    int nType;
    bool bPinned;
    int nLeaveMs;  // after the line ended; 0 = never
  } kCases[] = {{CPerson::kTypeWorker, false, 300}, {1, false, 1000}, {5, false, 1000}, {1, true, 0}};
  for (auto c : kCases) {
    CPerson& p = c.nType == CPerson::kTypeWorker ? g_Worker : g_Mayor;
    ASSERT_TRUE(p.SetType(c.nType, false));
    p.m_bPinned = c.bPinned;
    ASSERT_TRUE(p.Say("Hard", 0, false));
    while (p.m_bTalking) Run(kFrame);
    const DWORD dwEnded = g_dwGameClock;
    // Looks 20 ms before the leave time and, after 40 ms more, 20 ms past it. A pinned person is
    // watched for 5000 ms instead.
    Run(c.nLeaveMs ? c.nLeaveMs - 20 : 5000);
    EXPECT_TRUE(p.m_bShown) << c.nType;
    if (c.nLeaveMs) {
      Run(40);
      EXPECT_FALSE(p.m_bShown) << c.nType << " after " << g_dwGameClock - dwEnded;
      Run(300);
      EXPECT_EQ(p.GetBody().nState, CPerson::kStateAway);
    }
  }
}

TEST_F(PersonTest, MoodFollowsTheLine) {
  ASSERT_TRUE(g_Mayor.Say("Long", 0, false));
  Run(300);
  // The line's mood is taken on when the line starts at 400 ms, not when Say is called, so 300 ms
  // is too early and 500 ms is late enough.
  EXPECT_EQ(g_Mayor.m_nMood, 0);
  Run(200);
  EXPECT_EQ(g_Mayor.m_nMood, 2);
  // 4 is accepted while 5 and -1 are refused. A refused mood or type leaves the present one in
  // place.
  EXPECT_FALSE(g_Mayor.SetMood(5));
  EXPECT_FALSE(g_Mayor.SetMood(-1));
  EXPECT_TRUE(g_Mayor.SetMood(4));
  EXPECT_EQ(g_Mayor.m_nTimeInMood, 0);
  EXPECT_FALSE(g_Mayor.SetType(12, false));
  EXPECT_FALSE(g_Mayor.SetType(0, false));
  EXPECT_EQ(g_Mayor.m_nType, 1);
  EXPECT_FALSE(g_Mayor.Say("NoSuchTopic", 0, false));
}

TEST_F(PersonTest, BubbleStyleByKind) {
  // The second size is where the talk's own adjustment shows: the large bubble starts from 850 and
  // FontAdj1=-40 makes it 810, while the first size stays 900. The Globe talk asks for red too,
  // but the global bubble keeps the colour of talks that name none.
  const struct {
    const char* key;
    CPerson* person;
    const char* set;
    RECT rc;
    int nHeight;
    DWORD dwColor;
    int nShadow;
  } kCases[] = {
      {"Hello", &g_Mayor, "GAME_BAR_OPP_BUBBLES_SMALL", {12, 4, 245, 90}, 900, 0x0A1A30, 128},
      {"Red", &g_Mayor, "GAME_BAR_OPP_BUBBLES_LARGE", {17, 5, 396, 147}, 850 - 40, 0x0A05C8, 128},
      {"Hard", &g_Worker, "GAME_BAR_OPP_BUBBLES_WORKER", {12, 9, 346, 89}, 900, 0x0A1A30, 128},
      {"Globe", &g_Mayor, "GAME_BAR_OPP_BUBBLES_GLOBAL", {16, 6, 425, 86}, 900, 0x0A1A30, 228},
  };
  for (auto c : kCases) {
    SetUp();
    ASSERT_TRUE(c.person->Say(c.key, 0, false));
    ASSERT_EQ(g_draws.size(), 1u);
    const DrawCall& d = g_draws[0];
    EXPECT_EQ(d.sSet, c.set);
    EXPECT_EQ(d.rc.left, c.rc.left);
    EXPECT_EQ(d.rc.bottom, c.rc.bottom);
    EXPECT_EQ(d.style.m_sFace, "Comic");
    EXPECT_EQ(d.style.m_nSize, 900);
    EXPECT_EQ(d.style.m_nSize2, c.nHeight) << c.key;
    EXPECT_EQ(d.style.m_dwColor, c.dwColor) << c.key;
    EXPECT_EQ(d.style.m_nEffectOpacity, c.nShadow);
    EXPECT_EQ(d.style.m_dwFlags, 2048u);
  }
}

TEST_F(PersonTest, SavedRecordBringsTheLineBack) {
  ASSERT_TRUE(g_Worker.Say("Hard", 0, false));
  Run(1000);
  // Eight spare bytes show that Save returns the end of the record and not the end of the buffer.
  uint8_t rec[CPerson::kRecordSize + 8];
  ASSERT_EQ(g_Worker.Save(rec, rec + sizeof rec), rec + CPerson::kRecordSize);
  // One byte too few must give null instead of a partial record; Load is held to the same rule
  // below.
  EXPECT_EQ(g_Worker.Save(rec, rec + CPerson::kRecordSize - 1), nullptr);
  const CPerson before = g_Worker;
  g_Worker.Term();
  g_draws.clear();
  ASSERT_EQ(g_Worker.Load(rec, rec + CPerson::kRecordSize), rec + CPerson::kRecordSize);
  EXPECT_STREQ(g_Worker.m_Line.m_szText, "On it, boss.");
  EXPECT_STREQ(g_Worker.m_szTopicKey, "Hard");
  EXPECT_EQ(g_Worker.m_nBubbleKind, 2);
  EXPECT_EQ(g_Worker.m_dwEndTime, before.m_dwEndTime);
  EXPECT_TRUE(g_Worker.m_bTalking && g_Worker.m_bShown);
  // The record brings back the text but no drawn bubble, so Load has to draw it anew.
  ASSERT_EQ(g_draws.size(), 1u);  // drawn again
  EXPECT_EQ(g_draws[0].sText, "On it, boss.");
  Run(kFrame * 4);
  EXPECT_FALSE(g_Worker.GetBubble().bHidden);
  EXPECT_EQ(CPerson::GetBubblePosition(g_Worker.m_nBubbleKind).x, 705);
  EXPECT_EQ(g_Worker.Load(rec, rec + CPerson::kRecordSize - 1), nullptr);
}

// Writes the low byte first, one byte at a time, so it works at odd offsets: 0x01020304 becomes 04
// 03 02 01.
void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(PersonTest, DamagedRecordsAreClampedAndTerminated) {
  uint8_t rec[CPerson::kRecordSize];
  // Fields not overwritten below read as 0x41414141, and both strings run on without an end.
  memset(rec, 'A', sizeof rec);  // no terminator anywhere
  PutWord(rec + 0, 99);            // type
  PutWord(rec + 4, 7);             // mood
  PutWord(rec + 20, 0);            // not talking
  PutWord(rec + 32, 0xFFFFFFFF);   // line mood
  PutWord(rec + 101, 9);           // bubble kind
  PutWord(rec + 105, 3);           // font colour
  ASSERT_EQ(g_Mayor.Load(rec, rec + sizeof rec), rec + sizeof rec);
  // Numbers out of range fall back to 0. The strings keep as much as fits before a terminator: 64
  // characters of the key and 511 of the text.
  EXPECT_EQ(g_Mayor.m_nType, 0);
  EXPECT_EQ(g_Mayor.m_nMood, 0);
  EXPECT_EQ(g_Mayor.m_nLineMood, 0);
  EXPECT_EQ(g_Mayor.m_nBubbleKind, 0);
  EXPECT_EQ(g_Mayor.m_nFontColor, 0);
  EXPECT_EQ(strlen(g_Mayor.m_szTopicKey), 64u);
  EXPECT_EQ(strlen(g_Mayor.m_Line.m_szText), 511u);
  EXPECT_EQ(g_Mayor.m_dwHideTime, 0u);
  // The fields after the key sit at odd offsets: read there, not at aligned ones.
  PutWord(rec + 0, CPerson::kTypeAgent);
  PutWord(rec + 117, 0x01020304);
  PutWord(rec + 639, static_cast<uint32_t>(-25));
  ASSERT_NE(g_Mayor.Load(rec, rec + sizeof rec), nullptr);
  EXPECT_EQ(g_Mayor.m_dwAppearTime, 0x01020304u);
  EXPECT_EQ(g_Mayor.m_Line.m_nFontAdj, -25);
  EXPECT_EQ(g_Mayor.m_nBubbleKind, 3);  // the agent always speaks in the global bubble
}

}  // namespace
