/*
 * Puts an in-memory map of paths and texts in place of the talk file reader, so each test decides
 * which files exist and what they hold. LoadTalks parses them into topics, and look-ups and line
 * requests then run on the one manager that GetTalkMgr returns. That manager outlives a test, so
 * tests that use its contents load or clear first, and change the map before loading. Later tests
 * save the talk state to a byte record, damage it at fixed offsets and load it back, or ask a user
 * record about gifts announced by a topic.
 */
#include "ui/talk/talkmgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/util/feninfo.h"
#include "game/core/gameglobals.h"
#include "game/profile/user.h"

namespace {

// The talk files of a test, by the path the library asks for.
std::map<std::string, std::string>& Files() {
  static std::map<std::string, std::string> files;
  return files;
}

// A path without an entry fails like a missing file, so a test takes a file away by erasing its
// entry.
bool ReadFromMemory(CFenInfo& info, const char* pszPath, bool) {
  auto it = Files().find(pszPath);
  return it != Files().end() && info.Load(it->second.data(), static_cast<int>(it->second.size()), nullptr);
}

constexpr const char* kGeneral = "Talks\\General.fif";
constexpr const char* kWorker = "Talks\\Worker.fif";
// The keys must equal the paths the library builds, letter for letter. These two fit only track 2
// and level 3, which is why the loads below ask for those.
constexpr const char* kGlober = "Talks\\Tracks\\Track2\\Glober.fif";
constexpr const char* kLevel = "Talks\\Tracks\\Track2\\Levels\\Level3.fif";

class TalkMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is static and would otherwise keep the texts of the test before.
    Files().clear();
    // The record test depends on this text: Intro must stay the first section with three lines,
    // and there must be six sections, or its wrong counts of 2 lines and 5 topics would no longer
    // be wrong in the intended way.
    Files()[kGeneral] =
        "[Intro]\ntext1=G one\ntext2=G two\ntext3=G three\n"
        "[Looper]\nLoop=true\ntext1=L0\ntext2=L1\ntext3=L2\n"
        "[Gappy]\ntext1=a\ntext2=b\ntext4=d\n"
        "[OnlyMood]\ntext1=general answer\n"
        "[Styled]\nMood=Concerned\nBubbleSize=LARGE\nFontColor=Red\nChain=true\ntext1=x\nFontAdj1=-50\n"
        "[Odd]\nMood=grumpy\nBubbleSize=huge\nFontColor=blue\ntext1=y\n";
    Files()[kWorker] = "[Worker_Cant]\ntext1=No can do.\n";
    Files()[kGlober] = "[GlobeHello]\nBubbleSize=glober\ntext1=Hello world.\n";
    Files()[kLevel] = "[Intro]\ntext1=L one\ntext2=L two\n[OnlyMood]\nMood=happy\n";
    CTalkMgr::SetReader(ReadFromMemory);
  }
  void TearDown() override { CTalkMgr::SetReader(nullptr); }

  // Turns a null line into "(null)", so that running out can stand in a list of expected strings.
  static std::string Next(CTalkMgr& m, const char* key) {
    const CTalkLine* line = m.GetNextLine(key);
    return line ? line->m_szText : "(null)";
  }

  CTalkMgr& mgr = GetTalkMgr();
};

TEST_F(TalkMgrTest, LevelLinesComeFirstThenGeneralThenNothing) {
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  EXPECT_EQ(mgr.GetFileCount(), 4);  // no hood or person file
  std::vector<std::string> said;
  // Six requests use up two level lines and three general ones and then get null. The lower-case
  // key also shows that the look-up ignores case.
  for (int i = 0; i < 6; ++i) said.push_back(Next(mgr, "intro"));
  EXPECT_EQ(said, (std::vector<std::string>{"L one", "L two", "G one", "G two", "G three", "(null)"}));
  // The used-up level topic is still the one found.
  CTalkTopic* topic = mgr.FindTopic("Intro");
  ASSERT_NE(topic, nullptr);
  EXPECT_EQ(topic, mgr.FindTopicIn("Level", "Intro"));
  // The topic itself is spent; moving on to the next file is the work of GetNextLine, not of
  // FindTopic or NextLine.
  EXPECT_EQ(topic->NextLine(), nullptr);
  // A fresh load starts every topic over.
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  EXPECT_EQ(Next(mgr, "Intro"), "L one");
}

TEST_F(TalkMgrTest, TopicParsing) {
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  std::vector<std::string> loop;
  // Seven requests on three lines go round twice and start a third time at L0.
  for (int i = 0; i < 7; ++i) loop.push_back(Next(mgr, "Looper"));
  EXPECT_EQ(loop, (std::vector<std::string>{"L0", "L1", "L2", "L0", "L1", "L2", "L0"}));

  // Reading stops at the first missing number: without text3, text4 is never reached.
  EXPECT_EQ(mgr.FindTopic("Gappy")->GetLineCount(), 2);
  // A section without a first line is no topic: the look-up falls through to General.
  EXPECT_EQ(mgr.FindTopic("OnlyMood"), mgr.FindTopicIn("General", "OnlyMood"));

  const CTalkTopic* styled = mgr.FindTopic("Styled");
  EXPECT_EQ(styled->m_nMood, 3);
  EXPECT_EQ(styled->m_nBubbleKind, 1);
  EXPECT_EQ(styled->m_nFontColor, 1);
  EXPECT_TRUE(styled->m_bChain);
  EXPECT_FALSE(styled->m_bLoop);
  // FontAdj1 carries a line number, so it belongs to the first line and not to the whole topic.
  EXPECT_EQ(styled->GetFirstLine()->m_nFontAdj, -50);
  const CTalkTopic* odd = mgr.FindTopic("Odd");
  // Unknown words for mood, size and colour give 0 and do not cost the topic.
  EXPECT_EQ(odd->m_nMood, 0);
  EXPECT_EQ(odd->m_nBubbleKind, 0);
  EXPECT_EQ(odd->m_nFontColor, 0);
  EXPECT_EQ(mgr.FindTopic("GlobeHello")->m_nBubbleKind, 3);
  EXPECT_EQ(mgr.FindTopic("Nobody"), nullptr);
  EXPECT_EQ(mgr.FindTopic(nullptr), nullptr);
  EXPECT_EQ(mgr.GetNextLine(nullptr), nullptr);
}

TEST_F(TalkMgrTest, LongTextsAndNamesAreCutAndCapacitiesHold) {
  // Name and text are both longer than their buffers and are cut to 63 and 511 characters, leaving
  // room for the closing null.
  std::string text = "[" + std::string(80, 'K') + "]\ntext1=" + std::string(700, 'w') + "\n";
  std::string many = "[Many]\n";
  for (int i = 1; i <= 25; ++i) many += "text" + std::to_string(i) + "=l" + std::to_string(i) + "\n";
  // With the long-named section and Many this makes 272 topics. The surplus is dropped from the
  // end and the load still succeeds, so Many, the second section, is still found.
  for (int i = 0; i < 270; ++i) many += "[T" + std::to_string(i) + "]\ntext1=t\n";
  Files()[kGeneral] = text + many;
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  CTalkFile* general = mgr.FindFile("general");
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(general->GetTopicCount(), CTalkFile::kMaxTopics);
  const CTalkTopic* first = general->GetTopic(0);
  EXPECT_EQ(strlen(first->GetName()), 63u);
  EXPECT_EQ(strlen(first->GetFirstLine()->m_szText), 511u);
  EXPECT_EQ(mgr.FindTopic("Many")->GetLineCount(), CTalkTopic::kMaxLines);
}

TEST_F(TalkMgrTest, NeededFilesStopTheLoad) {
  Files().erase(kWorker);
  EXPECT_FALSE(mgr.LoadTalks(2, 3, 1, 1));
  // The count shows where the load stopped: General is read first, then Worker, then Glober. Files
  // read before the failure stay loaded.
  EXPECT_EQ(mgr.GetFileCount(), 1);
  EXPECT_NE(mgr.FindFile("General"), nullptr);
  // Brings the Worker text back; without it the second load would stop at Worker again and not
  // reach Glober.
  SetUp();
  Files().erase(kGlober);
  EXPECT_FALSE(mgr.LoadTalks(2, 3, 1, 1));
  EXPECT_EQ(mgr.GetFileCount(), 2);
}

TEST_F(TalkMgrTest, AddFileRefusesBeyondTenFiles) {
  // Files from an earlier test would take up places. The same name and path may be added
  // repeatedly, so one text fills the list.
  mgr.Clear();
  for (int i = 0; i < CTalkMgr::kMaxFiles; ++i) EXPECT_TRUE(mgr.AddFile("General", kGeneral));
  EXPECT_FALSE(mgr.AddFile("General", kGeneral));
  EXPECT_FALSE(mgr.AddFile(nullptr, kGeneral));
  EXPECT_EQ(mgr.GetFileCount(), CTalkMgr::kMaxFiles);
}

TEST_F(TalkMgrTest, DisplayTimeGrowsWithLength) {
  const struct {
    int nLength, nMs;
  } kCases[] = {{0, 5000}, {31, 5000}, {32, 5000}, {80, 10000}, {128, 15000}, {129, 15000}, {200, 15000},
                {300, 15000}, {511, 15000}};
  // The times fit a straight rise from 5000 ms at 32 characters to 15000 at 128, level on both
  // sides: 80 is halfway and gives 10000.
  for (auto c : kCases) {
    // Zeroing the line provides the closing null behind the characters that memset writes.
    CTalkLine line{};
    memset(line.m_szText, 'a', c.nLength);
    EXPECT_EQ(CTalkMgr::GetDisplayTime(&line), c.nMs) << c.nLength;
  }
  EXPECT_EQ(CTalkMgr::GetDisplayTime(nullptr), 5000);
}

// Reads by index and so uses up no line, unlike NextLine.
std::vector<std::string> Order(CTalkTopic* t) {
  std::vector<std::string> v;
  for (int i = 0; i < t->GetLineCount(); ++i) v.push_back(t->GetLine(i)->m_szText);
  return v;
}

TEST_F(TalkMgrTest, ShuffledOrderComesBackAfterSaveAndLoad) {
  std::string shuffled = "[Mixed]\nRandomize=true\n";
  for (int i = 1; i <= 12; ++i) shuffled += "text" + std::to_string(i) + "=m" + std::to_string(i) + "\n";
  shuffled += "[Single]\nRandomize=true\ntext1=alone\n";
  Files()[kLevel] = shuffled;
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  CTalkTopic* mixed = mgr.FindTopic("Mixed");
  EXPECT_GE(mixed->m_nSeed, 1000);
  EXPECT_LE(mixed->m_nSeed, 9999);
  EXPECT_EQ(mgr.FindTopic("Single")->GetFirstLine()->m_szText, std::string("alone"));
  // Two lines are said before saving, so the record has to bring back the place in the topic as
  // well as the order.
  mixed->NextLine();
  mixed->NextLine();
  const std::vector<std::string> before = Order(mixed);
  const std::string third = mixed->GetLine(2)->m_szText;

  std::vector<uint8_t> buf(1 << 16);
  uint8_t* end = mgr.Save(buf.data(), buf.data() + buf.size());
  ASSERT_NE(end, nullptr);
  // The fresh load starts the topics over, so a match afterwards comes from the record.
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  ASSERT_EQ(mgr.Load(buf.data(), end), end);
  // Looked up again because the reload built the topics anew.
  mixed = mgr.FindTopic("Mixed");
  EXPECT_EQ(Order(mixed), before);
  EXPECT_EQ(Next(mgr, "Mixed"), third);

  // The same seed gives the same order; another seed another one.
  CTalkTopic* t = mgr.FindTopicIn("Level", "Mixed");
  t->Shuffle(1234);
  const auto a = Order(t);
  // Seed 0 puts the lines back in file order. Repeating 1234 from there gives the same result as
  // before, so the outcome depends on the seed and not on the order at the time.
  t->Shuffle(0);
  EXPECT_EQ(Order(t)[0], "m1");
  t->Shuffle(1234);
  EXPECT_EQ(Order(t), a);
  t->Shuffle(4321);
  EXPECT_NE(Order(t), a);
}

// Offsets into the record of the test's files: General first.
constexpr size_t kFirstTopic = 4 + 64 + 4;

TEST_F(TalkMgrTest, LoadRefusesRecordsThatDoNotFitTheLoadedFiles) {
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  std::vector<uint8_t> good(1 << 16);
  const uint8_t* end = mgr.Save(good.data(), good.data() + good.size());
  ASSERT_NE(end, nullptr);
  const size_t n = end - good.data();
  // Writes four bytes, lowest first. For the name case that is 'X' and three nulls, which turns
  // "General" into "X".
  auto put = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  const struct {
    const char* what;
    size_t at;
    uint32_t value;
  } kCases[] = {
      {"file count above capacity", 0, 11},
      {"file count other than loaded", 0, 3},
      {"topic count above capacity", 4 + 64, 261},
      {"topic count other than loaded", 4 + 64, 5},
      {"line count above capacity", kFirstTopic, 21},
      {"line count other than loaded", kFirstTopic, 2},
      {"file name other than loaded", 4, 'X'},
  };
  for (auto c : kCases) {
    // Each case damages a new copy and meets freshly loaded files, so one refusal cannot influence
    // the next.
    std::vector<uint8_t> bad(good.begin(), good.begin() + n);
    put(bad, c.at, c.value);
    ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
    EXPECT_EQ(mgr.Load(bad.data(), bad.data() + bad.size()), nullptr) << c.what;
  }
  // Cut short anywhere: refused.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{40}, n - 1}) {
    EXPECT_EQ(mgr.Load(good.data(), good.data() + cut), nullptr) << cut;
  }
  EXPECT_EQ(mgr.Load(nullptr, good.data()), nullptr);
  EXPECT_EQ(mgr.Save(good.data(), good.data() + 10), nullptr);

  // A current line beyond the lines and odd kinds are clamped, not trusted.
  std::vector<uint8_t> odd(good.begin(), good.begin() + n);
  // Intro has three lines, so 999 becomes 3, one past the last, which means used up.
  put(odd, kFirstTopic + 4, 999);
  put(odd, kFirstTopic + 16, 77);
  ASSERT_EQ(mgr.Load(odd.data(), odd.data() + n), odd.data() + n);
  CTalkTopic* intro = mgr.FindTopicIn("General", "Intro");
  EXPECT_EQ(intro->m_nCurrentLine, 3);
  EXPECT_EQ(intro->NextLine(), nullptr);
  EXPECT_EQ(intro->m_nBubbleKind, 0);
}

TEST_F(TalkMgrTest, ShireGiftIsDueOnlyOnTheCareerTrackWithItsTopic) {
  Files()[kGlober] = "[ShireGift03]\ntext1=A gift awaits in the village!\n";
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  const int nTrack = g_nCurrentTrack;
  // A gift is due on track 2 if its number is above the last one given and its topic exists. Gift
  // 4 fails only because there is no ShireGift04.
  const struct {
    int nTrack, nGift, nLastGift;
    bool bDue;
  } kCases[] = {{2, 3, 0, true}, {2, 3, 2, true}, {2, 3, 3, false}, {2, 3, 5, false},
                {2, 4, 0, false}, {5, 3, 0, false}, {7, 3, 0, false}};
  for (auto c : kCases) {
    CUser user;
    user.m_nLastShireGift = c.nLastGift;
    g_nCurrentTrack = c.nTrack;
    EXPECT_EQ(user.IsShireGiftDue(c.nGift), c.bDue) << c.nTrack << " " << c.nGift << " " << c.nLastGift;
  }
  // The track is a global that other tests read, so the value from before goes back.
  g_nCurrentTrack = nTrack;
}

}  // namespace
