/*
 * Drives the sign manager on a hand-stepped clock and checks what it asks of its host: posted
 * commands, sounds, music fades and locks of the bottom bar. A typical test shows a sign, steps
 * Update in 10 ms frames through its entrance, presses a button and steps on until the sign has
 * gone. A button either posts at once and leaves the sign up, with OnButton returning false, or
 * starts the exit, with OnButton returning true and a stored command held back until the fade is
 * over. The button-set and topic tests skip the manager and question signs taken straight from
 * MakeSign.
 */
#include "ui/signs/signmgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// Equality is defaulted so that whole vectors can be compared, which checks the order and number
// of commands as well as their values.
struct Posted {
  int nCommand, nParam;
  bool operator==(const Posted&) const = default;
};

// Records what the manager asks for and answers its questions from public members, so a test sets
// the game state simply by assigning them. A posted command only lands in the list; it is not
// routed back to OnButton.
class CFakeHost : public ISignHost {
 public:
  void PostCommand(int nCommand, int nParam) override { posted.push_back({nCommand, nParam}); }
  void LockBottomBar() override { ++nLocks; }
  void UnlockBottomBar() override { ++nUnlocks; }
  void FadeMusic(int nVolume, int nMs) override { fades.push_back({nVolume, nMs}); }
  // The list holds std::string, so the key is copied and later compared by content, not by
  // pointer.
  void PlaySound(const char* pszKey) override { sounds.push_back(pszKey); }
  bool IsTalkTestOpen() const override { return bTalkTest; }
  bool IsEndless() const override { return bEndless; }
  bool IsTutorialLevel() const override { return bTutorial; }
  bool IsTrackJustCompleted() const override { return bTrackDone; }
  bool IsLastLevelOfTrack() const override { return bLastLevel; }
  bool IsCityComplete() const override { return bCity; }
  bool IsTrackEndAcknowledged() const override { return bAcknowledged; }
  int GetLevel() const override { return nLevel; }
  int GetTrack() const override { return nTrack; }
  bool IsTrackPerfect() const override { return bPerfect; }
  int nLevel = 7, nTrack = 2;
  bool bPerfect = false;

  std::vector<Posted> posted;
  std::vector<std::pair<int, int>> fades;
  std::vector<std::string> sounds;
  int nLocks = 0, nUnlocks = 0;
  bool bTalkTest = false, bEndless = false, bTutorial = false, bTrackDone = false, bLastLevel = false,
       bCity = false, bAcknowledged = false;
};

class SignMgr : public ::testing::Test {
 protected:
  // Steps the game clock in frames of 10 ms up to the given time.
  void RunTo(uint32_t nTime) {
    // The last step is cut to land exactly on nTime. A time already reached makes no step at all.
    while (m_nNow < nTime) {
      m_nNow = std::min(m_nNow + 10, nTime);
      m_mgr.Update(m_nNow);
    }
  }
  // Shows a sign and lets it come to rest.
  void ShowResting(int nKind) {
    // A dropped sign without a delay rests after 2500 ms, so 3000 leaves some room. A failed
    // ASSERT returns from this helper only, not from the test that called it.
    ASSERT_TRUE(m_mgr.ShowSign(nKind, 0, m_nNow));
    RunTo(m_nNow + 3000);
    ASSERT_TRUE(m_mgr.IsResting());
  }

  // The host stands before the manager because the manager is built with its address; members are
  // built in this order and destroyed in reverse.
  CFakeHost m_host;
  CSignMgr m_mgr{&m_host};
  // The clock does not begin at zero, so an absolute time in the tests is 1000 more than the time
  // since the first ShowSign.
  uint32_t m_nNow = 1000;
};

TEST_F(SignMgr, ReplayPostsOnlyAfterTheSignHasFaded) {
  // With a delay of 500 the sign may not stir before 1500, yet the bottom bar is locked right
  // away.
  ASSERT_TRUE(m_mgr.ShowSign(kSignFail, 500, m_nNow));
  EXPECT_EQ(m_host.nLocks, 1);
  RunTo(1490);
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kStartY);
  EXPECT_TRUE(m_host.sounds.empty());
  RunTo(1510);
  EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"GAME_SIGNFALL", "GAME_LEVELFAIL"}));
  RunTo(1500 + 2500);
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kRestY);
  EXPECT_EQ(m_mgr.GetButtonY(), CSignMgr::kRestY + 215);

  EXPECT_TRUE(m_mgr.OnButton(19506));
  EXPECT_EQ(m_host.fades, (std::vector<std::pair<int, int>>{{100, 5000}}));
  EXPECT_FALSE(m_mgr.IsActive());
  // The fade is timed from the first Update after the press, hence the extra 10. The press falls
  // at 4000 and the fade starts at 4010, so nothing is posted at 4300, and the command, the unlock
  // and the removal of the sign all come at 4310.
  const uint32_t nPress = m_nNow;
  RunTo(nPress + 10 + 290);
  EXPECT_TRUE(m_host.posted.empty());
  EXPECT_EQ(m_host.nUnlocks, 0);
  RunTo(nPress + 10 + 300);
  EXPECT_EQ(m_host.posted, (std::vector<Posted>{{43034, 1}}));
  EXPECT_EQ(m_host.nUnlocks, 1);
  EXPECT_FALSE(m_mgr.HasSign());
  EXPECT_EQ(m_mgr.GetKind(), 0);
}

TEST_F(SignMgr, TheBoardDropsAfterAPauseDocksOnceAndBouncesToRest) {
  ASSERT_TRUE(m_mgr.ShowSign(kSignFail, 0, m_nNow));
  // Even without a delay the board hangs at its start line for the first 400 ms.
  RunTo(1400);
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kStartY);
  RunTo(2400);
  const int y = m_mgr.GetSignY();
  EXPECT_GT(y, CSignMgr::kStartY + 300);
  EXPECT_LT(y, CSignMgr::kRestY);
  // It meets its resting line a little under 1.1 s into the drop.
  RunTo(2480);
  EXPECT_EQ(std::count(m_host.sounds.begin(), m_host.sounds.end(), "GAME_SIGNDOCK"), 0);
  RunTo(2500);
  EXPECT_EQ(std::count(m_host.sounds.begin(), m_host.sounds.end(), "GAME_SIGNDOCK"), 1);
  // Y grows downwards, so the highest point of the hop is the smallest value seen. The board may
  // touch its resting line but not sink below it.
  int highest = CSignMgr::kRestY;
  while (m_nNow < 3490) {
    RunTo(m_nNow + 10);
    highest = std::min(highest, m_mgr.GetSignY());
    EXPECT_LE(m_mgr.GetSignY(), CSignMgr::kRestY);
  }
  // A small hop, then it settles; the later bounces dock no more.
  EXPECT_LT(highest, CSignMgr::kRestY);
  EXPECT_GT(highest, CSignMgr::kRestY - 20);
  // Rest means the end of the bouncing, 2500 ms after the show, not the first touch about 1000 ms
  // earlier.
  EXPECT_FALSE(m_mgr.IsResting());
  RunTo(3500);
  EXPECT_TRUE(m_mgr.IsResting());
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kRestY);
  EXPECT_EQ(std::count(m_host.sounds.begin(), m_host.sounds.end(), "GAME_SIGNDOCK"), 1);
}

TEST_F(SignMgr, ButtonsThatPostAtOnceLeaveTheSignUp) {
  // Each row gets its own host and manager, so the posted list and the unlock count start empty.
  const struct {
    int nKind, nButton;
    Posted expected;
  } cases[] = {
      {kSignFail, 19507, {40013, 0}},
      {kSignGift, 19509, {42023, 55}},
      {kSignFail, 19512, {43143, 0}},
      {kSignPass, 19503, {45244, 0}},
  };
  for (const auto& c : cases) {
    CFakeHost host;
    CSignMgr mgr(&host);
    ASSERT_TRUE(mgr.ShowSign(c.nKind, 0, 0));
    for (uint32_t t = 10; t <= 4000; t += 10) mgr.Update(t);
    EXPECT_FALSE(mgr.OnButton(c.nButton)) << c.nButton;
    EXPECT_EQ(host.posted, (std::vector<Posted>{c.expected})) << c.nButton;
    // An exit started by mistake would show up here: a fade takes about 300 ms, and these frames
    // cover 1000 ms without an unlock.
    for (uint32_t t = 4010; t <= 5000; t += 10) mgr.Update(t);
    EXPECT_TRUE(mgr.IsActive()) << c.nButton;
    EXPECT_TRUE(mgr.IsResting()) << c.nButton;
    EXPECT_EQ(host.nUnlocks, 0) << c.nButton;
  }
}

TEST_F(SignMgr, StoredCommandsByButtonAndGameState) {
  // A row sets at most one of endless, track done, last level and city complete. Acknowledged
  // comes only along with city complete: it turns 19502 on the pass sign from 45238 to 43142,
  // while 19504 on the gift sign still posts 45238. With the track done, 19511 gives 43142 where
  // 19502 gives 45261.
  const struct {
    int nKind, nButton;
    bool bEndless, bTrackDone, bLastLevel, bCity, bAcknowledged;
    Posted expected;
  } cases[] = {
      {kSignIntro, 19501, false, false, false, false, false, {43034, 10}},
      {kSignPass, 19502, true, false, false, false, false, {45249, 0}},
      {kSignPass, 19502, false, true, false, false, false, {45261, 0}},
      {kSignPass, 19502, false, false, true, false, false, {45261, 0}},
      {kSignPass, 19502, false, false, false, true, false, {45238, 0}},
      {kSignPass, 19502, false, false, false, true, true, {43142, 0}},
      {kSignPass, 19511, false, true, false, false, false, {43142, 0}},
      {kSignPass, 19502, false, false, false, false, false, {43142, 0}},
      {kSignGift, 19504, false, false, false, true, true, {45238, 0}},
      {kSignGift, 19504, false, false, false, false, false, {43142, 0}},
      {kSignRate, 19508, false, false, false, false, false, {45238, 0}},
      {kSignEndCampaign, 19510, false, false, false, false, false, {42023, 3}},
  };
  for (const auto& c : cases) {
    CFakeHost host;
    host.bEndless = c.bEndless, host.bTrackDone = c.bTrackDone, host.bLastLevel = c.bLastLevel;
    host.bCity = c.bCity, host.bAcknowledged = c.bAcknowledged;
    CSignMgr mgr(&host);
    ASSERT_TRUE(mgr.ShowSign(c.nKind, 0, 0));
    for (uint32_t t = 10; t <= 4000; t += 10) mgr.Update(t);
    EXPECT_TRUE(mgr.OnButton(c.nButton)) << c.nButton;
    // The press itself posts nothing; the 500 ms of frames that follow are enough for the 300 ms
    // fade to release the command.
    EXPECT_TRUE(host.posted.empty()) << c.nButton;
    for (uint32_t t = 4010; t <= 4500; t += 10) mgr.Update(t);
    EXPECT_EQ(host.posted, (std::vector<Posted>{c.expected})) << c.nButton << " kind " << c.nKind;
  }
}

TEST_F(SignMgr, ShireIntroContinueLeavesWithoutACommandAndStrayIdsAreRefused) {
  ShowResting(kSignShireIntro);
  // The first two ids lie one below and one above the button ids used in these tests, 19501 to
  // 19513. Refusing an id must leave the sign as it was.
  EXPECT_FALSE(m_mgr.OnButton(19500));
  EXPECT_FALSE(m_mgr.OnButton(19514));
  EXPECT_FALSE(m_mgr.OnButton(19600));
  EXPECT_TRUE(m_mgr.IsActive());
  EXPECT_TRUE(m_mgr.OnButton(19513));
  RunTo(m_nNow + 400);
  // Leaving with nothing stored must still release the bottom bar, or it would stay locked.
  EXPECT_TRUE(m_host.posted.empty());
  EXPECT_EQ(m_host.nUnlocks, 1);
  EXPECT_FALSE(m_mgr.HasSign());
}

TEST_F(SignMgr, PassSignButtonSets) {
  using Ids = std::vector<int>;
  // The ids are compared as a vector, so their order counts too. The last level alone swaps 19502
  // for 19510; with the track done as well, 19502 returns and 19506 goes.
  const struct {
    bool bEndless, bTutorial, bTrackDone, bLastLevel;
    Ids ids;
    int nHeader;
  } cases[] = {
      {true, false, false, false, {19502}, 3},
      {false, true, false, false, {19502}, 11},
      {false, false, true, true, {19510, 19502, 19512}, 3},
      {false, false, false, true, {19506, 19510, 19512}, 3},
      {false, false, false, false, {19506, 19502, 19512}, 3},
  };
  for (const auto& c : cases) {
    CFakeHost host;
    host.bEndless = c.bEndless, host.bTutorial = c.bTutorial, host.bTrackDone = c.bTrackDone;
    host.bLastLevel = c.bLastLevel;
    auto sign = MakeSign(kSignPass, host);
    Ids ids;
    for (const SignButton& b : sign->GetButtons(host)) ids.push_back(b.nId);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(sign->GetHeaderFrame(host), c.nHeader);
  }
  EXPECT_EQ(MakeSign(0, m_host), nullptr);
  EXPECT_EQ(MakeSign(8, m_host), nullptr);
}

TEST_F(SignMgr, TopicsByKindAndGameState) {
  // A perfect track adds Expert and track 7 adds Premium, in that order. The gift writes its level
  // with two digits, so level 3 gives ShireGift03.
  const struct {
    int nKind, nTrack, nLevel;
    bool bEndless, bPerfect;
    const char* pszTopic;
  } cases[] = {
      {kSignIntro, 2, 1, false, false, "Intro"},
      {kSignFail, 2, 1, false, false, "Fail"},
      {kSignPass, 2, 1, false, false, "Pass"},
      {kSignPass, 2, 1, true, false, "PassEndless"},
      {kSignGift, 2, 3, false, false, "ShireGift03"},
      {kSignGift, 2, 12, false, false, "ShireGift12"},
      {kSignRate, 2, 1, false, false, "Rate"},
      {kSignEndCampaign, 2, 45, false, false, "EndCampaign"},
      {kSignEndCampaign, 2, 45, false, true, "EndCampaignExpert"},
      {kSignEndCampaign, 7, 45, false, false, "EndCampaignPremium"},
      {kSignEndCampaign, 7, 45, false, true, "EndCampaignExpertPremium"},
      {kSignShireIntro, 1, 1, false, false, "ShireIntro"},
  };
  for (const auto& c : cases) {
    CFakeHost host;
    host.nTrack = c.nTrack, host.nLevel = c.nLevel, host.bEndless = c.bEndless, host.bPerfect = c.bPerfect;
    auto sign = MakeSign(c.nKind, host);
    host.nLevel = 99;  // the gift keeps the level it was made on
    char topic[64];
    sign->GetTopic(topic, sizeof topic, host);
    EXPECT_STREQ(topic, c.pszTopic);
  }
}

TEST_F(SignMgr, GiftSignFadesInAfterHalfASecondInPlace) {
  ASSERT_TRUE(m_mgr.ShowSign(kSignGift, 0, m_nNow));
  RunTo(1000 + 490);
  // This sign does not drop: it stands on the resting line from the start and is hidden by its
  // transparency, where 255 is invisible and 0 fully shown.
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kRestY);
  EXPECT_EQ(m_mgr.GetTransparency(), 255);
  EXPECT_TRUE(m_host.sounds.empty());
  RunTo(1000 + 500 + 500);
  EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"GAME_SIGNFALLSTART"}));
  // Halfway through the 1000 ms fade: 255 - 255 * 500 / 1000 = 255 - 127 = 128 in whole numbers.
  EXPECT_EQ(m_mgr.GetTransparency(), 128);
  EXPECT_FALSE(m_mgr.IsResting());
  RunTo(1000 + 500 + 1000);
  EXPECT_EQ(m_mgr.GetTransparency(), 0);
  EXPECT_TRUE(m_mgr.IsResting());
}

TEST_F(SignMgr, PassSignConfettiSoundAndMusicDipAtRest) {
  ShowResting(kSignPass);
  // The whole sequence is compared, so the confetti sound has to follow the dock and no sound may
  // repeat during the bounces.
  EXPECT_EQ(m_host.sounds,
            (std::vector<std::string>{"GAME_SIGNFALL", "GAME_LEVELPASS", "GAME_SIGNDOCK", "GAME_SIGNCONFETTIAPPEAR"}));
  EXPECT_EQ(m_host.fades, (std::vector<std::pair<int, int>>{{25, 3000}}));
}

TEST_F(SignMgr, ASignAskedForWhileAnotherIsUpIsRefusedAndWaitsWhileOneLeaves) {
  ShowResting(kSignFail);
  // A sign that has not been answered blocks a new one: the request is dropped rather than queued,
  // and no second lock is taken.
  EXPECT_FALSE(m_mgr.ShowSign(kSignPass, 500, m_nNow));
  EXPECT_EQ(m_mgr.GetQueued(), 0u);
  EXPECT_EQ(m_mgr.GetKind(), kSignFail);
  EXPECT_EQ(m_host.nLocks, 1);
  // Answered and leaving: the next sign waits, so the leaving one's stored command is not lost.
  ASSERT_TRUE(m_mgr.OnButton(19506));
  // This direct call does not move m_nNow, so the run below begins by giving the manager the same
  // time again.
  m_mgr.Update(m_nNow + 10);
  EXPECT_TRUE(m_mgr.ShowSign(kSignRate, 0, m_nNow));
  EXPECT_EQ(m_mgr.GetQueued(), 1u);
  RunTo(m_nNow + 400);
  // The old sign has posted its command and released its lock, and the waiting one has taken a
  // lock of its own, hence two locks against one unlock.
  EXPECT_EQ(m_host.posted, (std::vector<Posted>{{43034, 1}}));
  EXPECT_EQ(m_mgr.GetKind(), kSignRate);
  EXPECT_TRUE(m_mgr.IsActive());
  EXPECT_EQ(m_host.nLocks, 2);
  EXPECT_EQ(m_host.nUnlocks, 1);
  EXPECT_EQ(m_mgr.GetQueued(), 0u);
  EXPECT_FALSE(m_mgr.ShowSign(0, 0, m_nNow));
  EXPECT_FALSE(m_mgr.ShowSign(8, 0, m_nNow));
}

TEST_F(SignMgr, WithTheTalkTestOpenSignsStandAtOnceSilentlyAndButtonsOnlyClear) {
  m_host.bTalkTest = true;
  ASSERT_TRUE(m_mgr.ShowSign(kSignPass, 500, m_nNow));
  // One frame is enough, as both the delay of 500 and the drop are skipped.
  m_mgr.Update(m_nNow + 10);
  EXPECT_TRUE(m_mgr.IsResting());
  EXPECT_EQ(m_mgr.GetSignY(), CSignMgr::kRestY);
  EXPECT_TRUE(m_host.sounds.empty());
  // On a fail sign in normal play 19507 posts 40013 and leaves the sign up; here it takes the sign
  // down and posts nothing.
  EXPECT_TRUE(m_mgr.OnButton(19507));
  EXPECT_FALSE(m_mgr.IsActive());
  EXPECT_TRUE(m_host.posted.empty());
}

TEST_F(SignMgr, IntroSignTakesAPlayScreenClickAsItsButtonOnlyAtRest) {
  ASSERT_TRUE(m_mgr.ShowSign(kSignIntro, 0, m_nNow));
  RunTo(m_nNow + 1000);
  // After 1000 ms the board is still falling, so the click is ignored and not kept for later.
  m_mgr.OnPlayScreenClick();
  EXPECT_TRUE(m_host.posted.empty());
  RunTo(m_nNow + 2000);
  m_mgr.OnPlayScreenClick();
  // The click sends the button's own id through PostCommand. The fake host does not route it back,
  // so no press follows here.
  EXPECT_EQ(m_host.posted, (std::vector<Posted>{{19501, 0}}));
}

TEST_F(SignMgr, CloseNowPostsTheStoredCommandAndUnlocks) {
  ShowResting(kSignRate);
  // No frame is stepped afterwards: the sign has to be gone when the call returns.
  m_mgr.CloseNow();
  EXPECT_FALSE(m_mgr.HasSign());
  EXPECT_EQ(m_host.nUnlocks, 1);
  // With no sign left the call must do nothing; a second unlock would no longer match the single
  // lock.
  m_mgr.CloseNow();
  EXPECT_EQ(m_host.nUnlocks, 1);
}

}  // namespace
