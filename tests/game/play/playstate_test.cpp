/*
 * Drives CPlayState frame by frame and checks the sub-state it reaches, the sign it shows and the
 * level status it leaves with the user. The PlayRules tests need no running level and check
 * sub-state numbers and small lookups. The others begin with Start, given mode, track and level,
 * pass the intro sign where there is one, and let time go by with Frames or RunUntilSub. A state
 * has to be ended with Term and released before the next Start in the same test.
 */
#include "game/play/playstate.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "game/core/kilnseam.h"
#include "game/levels/levelmgr.h"
#include "game/profile/user.h"
#include "ui/signs/signmgr.h"
#include "game/play/playvalues.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/play/playfixture.h"
#include "tests/game/town/simplayer.h"

namespace {

// A refused number returns false and gives sub-state 0, not the number asked for. An accepted one
// is also mirrored in g_nPlaySub, which must agree with GetSub.
TEST(PlayRules, SubStatesOutsideTheTableGiveIdle) {
  CPlayState s;
  for (int n : {3, 4, 15, 98, -1}) {
    EXPECT_FALSE(s.SetSub(n)) << n;
    EXPECT_EQ(s.GetSub(), 0) << n;
  }
  EXPECT_TRUE(s.SetSub(kSubPlay));
  EXPECT_EQ(s.GetSub(), kSubPlay);
  EXPECT_EQ(g_nPlaySub, kSubPlay);
}

TEST(PlayRules, AppealTalkDelayAndMapCover) {
  const struct { int appeal; float speed; } speeds[] = {{-1, 0.5f}, {0, 1.0f}, {99, 1.0f}, {100, 2.0f}};
  // Comparing floats for equality is exact here, because 0.5, 1 and 2 have exact binary forms.
  for (auto c : speeds) EXPECT_EQ(CPlayState::IncomeSpeedOfAppeal(c.appeal), c.speed) << c.appeal;
  // The talk's end plus 500 ms, clamped to 500..5000.
  EXPECT_EQ(CPlayState::TalkDelay(1000, 1000), 500u);
  // The first argument is the talk's end, the second the present: 2000 - 1000 + 500 = 1500.
  EXPECT_EQ(CPlayState::TalkDelay(2000, 1000), 1500u);
  // 9000 - 1000 + 500 would be 8500, so the upper limit of 5000 applies.
  EXPECT_EQ(CPlayState::TalkDelay(9000, 1000), 5000u);
  // The talk ended 500 ms ago. Plain unsigned subtraction would wrap to a huge number and give
  // 5000 instead of the minimum.
  EXPECT_EQ(CPlayState::TalkDelay(500, 1000), 500u);
  // Track 7 gives 69 plus the level in both modes, such as 72 for level 3. Track 5 has covers of
  // its own up to level 8, and its level 9 falls back to the plain level number, as track 2 does.
  const struct { int mode, track, level, cover; } covers[] = {
      {1, 5, 1, 33}, {1, 5, 8, 45}, {1, 5, 9, 9}, {0, 7, 1, 70}, {0, 7, 10, 79}, {0, 2, 12, 12}, {1, 7, 3, 72}};
  for (auto c : covers) EXPECT_EQ(CPlayState::MapCoverNumber(c.mode, c.track, c.level), c.cover) << c.level;
}

TEST_F(PlayTest, ACareerLevelRunsFromTheIntroSignToThePassSign) {
  Start(0, 2, 4);
  EXPECT_EQ(state_->GetSub(), kSubIntro);
  EXPECT_EQ(GetPlaySigns().GetKind(), kSignIntro);
  EXPECT_GT(g_dwLevelRemaining, 0u);
  ASSERT_TRUE(PassIntro());
  ASSERT_GT(g_GoalMgr.GetCount(), 0);
  // The level clock runs only while the level is played.
  const DWORD dwLeft = g_dwLevelRemaining;
  Frames(10);
  EXPECT_EQ(g_dwLevelRemaining, dwLeft - 160);
  EXPECT_EQ(g_dwLevelElapsed, 160u);

  SimPlayer player(g_LevelMgr);
  player.m_dwNextSale = static_cast<uint32_t>(g_LevelMgr.Column(CLevelData::kSellFirst)) * 1000;
  // A turn is 31 frames of 16 ms, 496 ms in all. The limit of 4000 turns, about 33 minutes of
  // play, ends the loop if the goals are never met.
  for (int turn = 0; turn < 4000 && state_->GetSub() == kSubPlay; ++turn) {
    player.Market(g_dwLevelElapsed);
    player.Turn(g_dwLevelRemaining);
    Frames(31);
  }
  ASSERT_TRUE(RunUntilSub(kSubWon, 60000)) << "sub-state " << state_->GetSub();
  EXPECT_TRUE(g_bLevelEnding);
  // Changes of sub-state travel as posted command 42021 with the new sub-state as its parameter.
  EXPECT_TRUE(WasPosted(42021, kSubGoalsMet));
  EXPECT_TRUE(WasPosted(42021, kSubCelebrate));
  // The pass sign comes after its half second.
  Frames(60);
  EXPECT_EQ(GetPlaySigns().GetKind(), kSignPass);
  // Status 2 is a pass and 3 a perfect one, so either will do here; the next level moves to 1.
  EXPECT_GE(g_CurrentUser.GetLevelStatus(2, 4), 2);
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 5), 1);
  EXPECT_EQ(g_LevelCounters.m_nEarnings, 0);
}

TEST_F(PlayTest, TheCareerDeadlineGivesTheFailSignAndEndlessIsNeverLost) {
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  const uint32_t dwLimit = g_dwLevelRemaining;
  // Steps of 100 ms get through the whole limit quickly, with five seconds to spare for the change
  // to the lost sub-state.
  ASSERT_TRUE(RunUntilSub(kSubLost, dwLimit + 5000, 100));
  EXPECT_EQ(g_dwLevelRemaining, 0u);
  EXPECT_TRUE(g_bLevelEnding);
  Frames(40);
  EXPECT_EQ(GetPlaySigns().GetKind(), kSignFail);
  EXPECT_LT(g_CurrentUser.GetLevelStatus(2, 4), 2);
  state_->Term();
  state_.reset();

  Start(1, 5, 1);
  ASSERT_TRUE(RunUntilSub(kSubPlay, 5000));
  // One millisecond is left, then ten seconds pass: the clock must stop at 0 without wrapping, and
  // endless play goes on.
  g_dwLevelRemaining = 1;
  Frames(100, 100);
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  EXPECT_EQ(g_dwLevelRemaining, 0u);
}

TEST_F(PlayTest, MetGoalsWaitForTheDamagedRentalHouse) {
  Start(0, 2, 4);
  ASSERT_TRUE(PassIntro());
  CPlot* rental = nullptr;
  for (CPlot* p = g_PlotMgr.GetFirstPlot(); p && !rental; p = g_PlotMgr.GetNextPlot())
    if (p->IsPlayers() && p->GetCategory() == kCategoryHouse) rental = p;
  ASSERT_NE(rental, nullptr);
  rental->m_nState = kPlotDamaged;
  // This counts the goals as met without playing for them, so the damaged house is all that can
  // hold the level back.
  g_GoalMgr.m_bForceComplete = true;
  Frames(20);
  EXPECT_EQ(state_->GetSub(), kSubPlay);
  // The pending sub-state is checked too, since a change could already be waiting while GetSub
  // still gives play.
  EXPECT_EQ(state_->GetPendingSub(), 0);
  rental->m_nState = kPlotNormal;
  Frames(1);
  EXPECT_EQ(state_->GetPendingSub(), kSubGoalsMet);
}

// The premium track's ten levels: its last level won with the other nine passed completes the
// track; the end-campaign sign acknowledges that once, and only the perfect end is left to come.
TEST_F(PlayTest, AFinishedTrackIsAcknowledgedByItsEndSignAndLaterPassesGoOn) {
  CUser::SetTrackLevelCounter(GetNumLevelsOfTrack);
  // The guard takes the global level counter back even when an ASSERT leaves the test early.
  struct Restore {
    ~Restore() { CUser::SetTrackLevelCounter(nullptr); }
  } restore;
  for (int l = 1; l <= 9; ++l) g_CurrentUser.SetLevelStatus(7, l, 2);
  const auto ids = [] {
    std::vector<int> v;
    for (const SignButton& b : GetPlaySigns().GetButtons()) v.push_back(b.nId);
    return v;
  };
  const auto winLastLevel = [&] {
    Start(0, 7, 10);
    ASSERT_TRUE(PassIntro());
    state_->OnCommand(0, 44204, 0);
    // The pass sign must have come to rest before its buttons are read or pressed; the count of
    // 1000 frames keeps the wait finite.
    for (int i = 0; i < 1000 && !(GetPlaySigns().GetKind() == kSignPass && GetPlaySigns().IsResting()); ++i) Frames(1);
    ASSERT_EQ(GetPlaySigns().GetKind(), kSignPass);
  };
  const auto endCampaign = [&] {
    // 19502 is the Continue button, the one missing from the lists of later passes.
    state_->OnCommand(0, 19502, 0);
    for (int i = 0; i < 1000 && GetPlaySigns().GetKind() != kSignEndCampaign; ++i) Frames(1);
    ASSERT_EQ(GetPlaySigns().GetKind(), kSignEndCampaign);
    Frames(1);
  };
  const auto leave = [&] {
    state_->Term();
    state_.reset();
  };

  winLastLevel();
  EXPECT_EQ(ids(), (std::vector<int>{19510, 19502, 19512}));
  endCampaign();
  EXPECT_TRUE(g_CurrentUser.m_aDidFinishedGame[7]);
  EXPECT_FALSE(g_CurrentUser.m_aDidFinishedGamePerfect[7]);
  EXPECT_TRUE(g_bCampaignEnded);
  leave();

  // A later pass of the last level: no Continue, no end-campaign sign again.
  winLastLevel();
  EXPECT_EQ(ids(), (std::vector<int>{19506, 19510, 19512}));
  EXPECT_FALSE(g_bCampaignEnded);
  leave();

  // Every level perfect: the perfect end is still to be acknowledged, once.
  for (int l = 1; l <= 10; ++l) g_CurrentUser.SetLevelStatus(7, l, 3);
  // Status 3 on all ten levels opens the perfect end, so Continue comes back although the ordinary
  // end was acknowledged before.
  winLastLevel();
  EXPECT_EQ(ids(), (std::vector<int>{19510, 19502, 19512}));
  endCampaign();
  EXPECT_TRUE(g_CurrentUser.m_aDidFinishedGamePerfect[7]);
  leave();
  winLastLevel();
  EXPECT_EQ(ids(), (std::vector<int>{19506, 19510, 19512}));
}

TEST(PlayRules, TheOverlayNamesTheDepthByItsPixelLayout) {
  // Only the 16 bit rows differ by layout flag, and with neither flag set the name shows question
  // marks.
  const struct {
    int depth;
    bool b565, b555;
    const char* name;
  } cases[] = {{32, false, false, "32 bit"},     {24, false, false, "24 bit"},     {16, true, false, "16 bit 565"},
               {16, false, true, "16 bit 555"}, {16, false, false, "16 bit ???"}, {8, false, false, "Unknown Depth"}};
  for (const auto& c : cases) EXPECT_STREQ(CPlayState::DepthName(c.depth, c.b565, c.b555), c.name) << c.depth;
}

// The signs' pictures come from the packed folders: the goal picture of the level on every start,
// the city's gift picture only when a saved game is restored; each set keeps just the current one.
TEST_F(PlayTest, SignPicturesAreFoundInThePackedFolders) {
  // The null backend is chosen before the engine starts, so the window handle below only has to be
  // non-null and no window is needed.
  fenplat::SetBackend(fenplat::Backend::Null);
  ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                    kKilnWindowed | kKilnNoSound));
  struct Term {
    ~Term() { g_KilnSeam.TermEngine(); }
  } term;
  CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
  const struct { int track, level, city; bool restored; } cases[] = {{2, 5, 2, false}, {7, 10, 11, true}};
  for (auto c : cases) {
    ASSERT_TRUE(g_LevelMgr.SetLevel(c.level, 0, c.track));
    // The gift set is removed before each round, so a picture found afterwards was loaded in this
    // round.
    sets->RemoveByName("GAME_IMAGES_SIGNS_GIFTS");
    CPlayState::LoadSignPictures(c.restored);
    CImageSet* goals = sets->Find("GAME_IMAGES_SIGNS_GOALS");
    ASSERT_NE(goals, nullptr) << c.track;
    // On the second round a count of 1 shows that the first level's goal picture was replaced, not
    // added to. The frame is filed under its level number.
    EXPECT_EQ(goals->CountFrames(), 1) << c.track;
    ASSERT_NE(goals->GetFrame(c.level), nullptr) << c.track;
    EXPECT_EQ(goals->GetFrame(c.level)->GetWidth(), 240);
    EXPECT_EQ(sets->GetImage("GAME_IMAGES_SIGNS_GIFTS", c.city) != nullptr, c.restored) << c.track;
  }
}

}  // namespace
