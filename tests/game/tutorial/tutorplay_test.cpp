// The tutorial of level 1 inside a running play state: the mayor's first lines, the reminder to
// click the money tab, the skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/play/playhooks.h"
#include "game/town/housejob.h"
#include "game/town/plotmgr.h"
#include "game/tutorial/tutorenv.h"
#include "game/tutorial/tutormgr.h"
#include "tests/game/play/playfixture.h"
#include "ui/talk/person.h"

namespace {

std::vector<std::string>& Said() {
  static std::vector<std::string> v;
  return v;
}

bool RecordBubble(const char*, const RECT&, const CFontStyle&, const char*) { return true; }

class TutorPlayTest : public PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    InstallTutorialHook();
    CPerson::SetBubbleDrawer(RecordBubble);
    Said().clear();
  }
  void TearDown() override {
    PlayTest::TearDown();
    SetPlayTutorial(nullptr);
    CPerson::SetBubbleDrawer(nullptr);
  }
  // Frames until the mayor starts the topic; each line he says is noted. A held line is clicked
  // away after two seconds, as a reading player would.
  bool UntilSaid(const std::string& key, int nMaxFrames = 3000) {
    for (int i = 0; i < nMaxFrames; ++i) {
      Frames(1);
      if (g_Mayor.m_bTalking && g_Mayor.IsHeld() && g_Mayor.GetTalkTime() > 2000) g_Mayor.ShortenTalk();
      if (g_Mayor.m_bTalking && (Said().empty() || Said().back() != g_Mayor.m_szTopicKey))
        Said().push_back(g_Mayor.m_szTopicKey);
      if (!Said().empty() && Said().back() == key) return true;
    }
    return false;
  }
};

TEST_F(TutorPlayTest, LevelOneStartsWithTheMayorAndWaitsForTheMoneyTab) {
  Start(0, 2, 1);
  ASSERT_TRUE(PassIntro());
  EXPECT_TRUE(g_TutorialMgr.m_bActive);
  ASSERT_TRUE(UntilSaid("Intro2"));
  ASSERT_TRUE(UntilSaid("TutYouOwnHouses"));
  ASSERT_TRUE(UntilSaid("TutYouCollectRent"));
  // The player does nothing: the mayor reminds, and the script stays.
  ASSERT_TRUE(UntilSaid("TutClickMoney", 6000));
  EXPECT_EQ(g_TutorialMgr.m_anLevel[5], 1);
  // Still waiting a while later: the script never moves on by time.
  Said().push_back("");
  ASSERT_TRUE(UntilSaid("TutClickMoney", 6000));
  EXPECT_EQ(g_TutorialMgr.m_anLevel[5], 1);
  // The skip ends the script on the next frame and the mayor says so once.
  g_TutorialMgr.SkipTutorial();
  Frames(1);
  EXPECT_FALSE(g_TutorialMgr.m_bActive);
  ASSERT_TRUE(UntilSaid("TutSkipTutorial"));
  Frames(600);
  int n = 0;
  for (const std::string& s : Said()) n += s == "TutSkipTutorial";
  EXPECT_EQ(n, 1);
}

// The lots as the tutorial reads them from the running town: a job's progress in percent, so the
// "ten percent done" steps wait for a tenth of the job.
TEST_F(TutorPlayTest, TheTutorialReadsAJobsProgressInPercent) {
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  CPlot* lot = g_PlotMgr.GetPlot(0);
  ASSERT_NE(lot, nullptr);
  lot->m_Job.m_nType = kJobConstruct;
  lot->m_Job.m_bActive = true;
  lot->m_Job.m_dwDuration = 10000;
  const struct {
    uint32_t elapsed;
    int percent;
  } cases[] = {{10, 0}, {999, 9}, {1000, 10}, {5050, 50}, {10000, 100}};
  for (const auto& c : cases) {
    lot->m_Job.m_dwElapsed = c.elapsed;
    EXPECT_EQ(CTutorEnv().GetLots()[0].nProgress, c.percent) << c.elapsed;
  }
}

}  // namespace
