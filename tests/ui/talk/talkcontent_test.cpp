// The game's own talk files, read through the game's loader from the built-in archive.
#include <gtest/gtest.h>

#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
#include "ui/talk/talkmgr.h"

namespace {

class TalkContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }
};

TEST_F(TalkContentTest, EveryTrackAndPersonLoads) {
  CTalkMgr& mgr = GetTalkMgr();
  const struct {
    int nTrack, nPerson, nFiles;
  } kCases[] = {{2, 1, 4}, {2, 8, 4}, {5, 3, 4}, {7, 5, 4}, {2, 9, 3}, {3, 1, 2}};
  // Level 6 has no talk file of its own.
  for (auto c : kCases) {
    EXPECT_EQ(mgr.LoadTalks(c.nTrack, 6, 1, c.nPerson), c.nFiles > 2) << c.nTrack;
    EXPECT_EQ(mgr.GetFileCount(), c.nFiles) << c.nTrack << " " << c.nPerson;
  }
  ASSERT_TRUE(mgr.LoadTalks(2, 1, 1, 1));
  // The mayor's own rent lines come before the general ones.
  EXPECT_EQ(mgr.FindTopic("EarningsAdd"), mgr.FindTopicIn("Person", "EarningsAdd"));
  for (int i = 0; i < 10; ++i) EXPECT_NE(mgr.GetNextLine("EarningsAdd"), nullptr) << i;
}

// A refused click is explained every time, not only the first time in a level.
TEST_F(TalkContentTest, TheWorkersRefusalsNeverRunOut) {
  CTalkMgr& mgr = GetTalkMgr();
  ASSERT_TRUE(mgr.LoadTalks(2, 1, 1, 1));
  CTalkFile* worker = mgr.FindFile("Worker");
  ASSERT_NE(worker, nullptr);
  ASSERT_GT(worker->GetTopicCount(), 50);
  for (int t = 0; t < worker->GetTopicCount(); ++t) {
    CTalkTopic* topic = worker->GetTopic(t);
    EXPECT_EQ(std::string(topic->GetName()).rfind("Worker_", 0), 0u) << topic->GetName();
    EXPECT_EQ(topic->m_nBubbleKind, 2) << topic->GetName();
    for (int i = 0; i < 3; ++i) EXPECT_NE(mgr.GetNextLine(topic->GetName()), nullptr) << topic->GetName();
  }
}

}  // namespace
