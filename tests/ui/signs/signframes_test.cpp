// The top bar and the level signs as a player sees them over a level's town backdrop, drawn with
// the built-in archive's pictures, fonts, texts and talks on the game clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/rez/rezmgr.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/logics/gamelogics.h"
#include "game/text/gametext.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/fenrand.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddpresent.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/support/golden.h"
#include "ui/signs/signview.h"
#include "ui/talk/person.h"
#include "ui/talk/talkmgr.h"
#include "ui/topbar/topbar.h"

namespace {

class CBarHost : public CTopBarHost {
 public:
  int GetTrack() const override { return 2; }
  int GetLevel() const override { return 5; }
  int64_t GetCareerEarnings() const override { return 1234567; }
  uint32_t GetTimeLeftMs() const override { return nLeftMs; }
  uint32_t GetElapsedMs() const override { return 600000 - nLeftMs; }
  int GetLevelTimeSecs() const override { return 600; }
  int GetExpertTimeSecs() const override { return 300; }
  int GetTownAppeal() const override { return nAppeal; }
  bool IsStarting() const override { return false; }
  TopBarGoal GetGoal(int i) const override { return i >= 0 && i < 4 ? goals[i] : TopBarGoal{}; }
  void GetGoalLine(char* p, size_t n) const override { std::snprintf(p, n, "%s", line.c_str()); }
  void GetTitle(char* p, size_t n) const override { std::snprintf(p, n, "Cobbler's Row"); }
  void AddForwardAnimation(int, int, const char*) override { ++nForwards; }
  uint32_t nLeftMs = 420000;
  int nAppeal = -12;
  int nForwards = 0;
  TopBarGoal goals[4] = {{true, false, 1, true}, {true, false, 2, false}, {true, true, 18, false}, {}};
  std::string line = "# Earn 25,000 coins     # Build 3 cottages";
};

class CSignHost : public ISignHost {
 public:
  void PostCommand(int nCommand, int) override { nPosted = nCommand; }
  void LockBottomBar() override {}
  void UnlockBottomBar() override {}
  void FadeMusic(int, int) override {}
  void PlaySound(const char* pszKey) override { sSounds += std::string(pszKey) + " "; }
  bool IsTalkTestOpen() const override { return false; }
  bool IsEndless() const override { return false; }
  bool IsTutorialLevel() const override { return false; }
  bool IsTrackJustCompleted() const override { return false; }
  bool IsLastLevelOfTrack() const override { return false; }
  bool IsCityComplete() const override { return false; }
  bool IsTrackEndAcknowledged() const override { return false; }
  int GetLevel() const override { return 5; }
  int GetTrack() const override { return 2; }
  bool IsTrackPerfect() const override { return false; }
  bool IsWonInExpertTime() const override { return true; }
  int nPosted = 0;
  std::string sSounds;
};

// Peak resident memory of this process in kB, from the kernel's account.
long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

class SignFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SeedRand(7);
    // The pictures' labels come from the language file's layouts.
    ASSERT_NO_FATAL_FAILURE(rez_.Open({"info\\config.fif", "info\\lang-english.fif"}));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez_.loader, nullptr));
    if (!g_RezMgr.IsOpen()) {
      ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
      opened_ = true;
    }
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(rez_.info, &rez_.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez_.mgr.GetDirByPath("GAME_IMAGES")), 0);
    ASSERT_TRUE(AreGameLogicsRegistered(g_KilnSeam.GetEngine()->GetLogicRegistry()));
    // The level's town under the bars.
    CRezItem* map = rez_.mgr.GetItemByPath("MAPS_IMAGES_BKGNDS_LEVEL05", RezExtToType("PNG"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(g_KilnSeam.LoadPageItem(map, 2));
    g_KilnSeam.GetEngine()->GetDisplay()->RestoreWorkPage();
    ASSERT_TRUE(GetTalkMgr().LoadTalks(2, 5, 1, 1));
    g_Mayor.SetType(1, false);
    g_dwGameClock = 1000;
    g_LogicInput = {};
    SetTopBarHost(&bar_);
  }
  void TearDown() override {
    if (opened_) g_RezMgr.Close();
    SetTopBarHost(nullptr);
    bar.Term();
    g_Mayor.Term();
    g_LogicInput = {};
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    fenplat::UseVirtualClock(false);
  }
  void Frames(int n, CSignMgr* mgr = nullptr, CSignView* view = nullptr) {
    for (int i = 0; i < n; ++i) {
      fenplat::AdvanceVirtualClock(20);
      g_dwFrameMs = 20;
      g_dwGameClock += 20;
      if (mgr) mgr->Update(g_dwGameClock);
      (void)view;
      bar.Update();
      g_KilnSeam.PresentFrame();
    }
  }
  gametest::BuiltInArchive rez_;
  bool opened_ = false;
  CBarHost bar_;
  CTopBar bar;
};

TEST_F(SignFrames, CareerTopBarOverTheTown) {
  bar.Start(CTopBar::kCareer);
  Frames(3);
  EXPECT_FALSE(bar.NeedsRedraw());
  // The goal line's marks placed the two visible goals' boxes on the line, left to right.
  EXPECT_GT(bar.GetCheckX(0), 400);
  EXPECT_GT(bar.GetCheckX(1), bar.GetCheckX(0) + 60);
  EXPECT_EQ(bar.GetCheckX(2), CTopBarGoalHook::kOffScreen);
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "topbar-career", fentest::ImageOfScreen()));
  // A change of appeal is celebrated once.
  bar_.nAppeal = 150;
  Frames(2);
  EXPECT_EQ(bar_.nForwards, 1);
  // Little time left: the bar turns to its critical colour.
  bar_.nLeftMs = 30000;
  Frames(2);
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "topbar-late", fentest::ImageOfScreen()));
}

TEST_F(SignFrames, IntroPassAndRateSigns) {
  CSignHost host;
  CSignMgr mgr(&host);
  CSignView& view = mgr.GetView();
  bar.Start(CTopBar::kCareer);
  ASSERT_TRUE(mgr.ShowSign(kSignIntro, 0, g_dwGameClock));
  Frames(60, &mgr, &view);
  // Half way down its fall.
  EXPECT_LT(mgr.GetSignY(), CSignMgr::kRestY);
  Frames(100, &mgr, &view);
  ASSERT_TRUE(mgr.IsResting());
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "sign-intro", fentest::ImageOfScreen()));
  // A lost display loses the face; restored, the sign paints it again with the same line.
  const fentest::RgbImage shown = fentest::ImageOfScreen();
  CImageFrame* face = g_KilnSeam.GetEngine()->GetImageSets()->GetImage("GAME_SIGNS_MAYORMESSAGE", 99);
  ASSERT_NE(face, nullptr);
  face->GetSurface()->Fill(0);
  g_KilnSeam.PresentFrame();
  EXPECT_NE(fentest::ImageOfScreen().rgb, shown.rgb);
  EXPECT_TRUE(mgr.OnRestore());
  g_KilnSeam.PresentFrame();
  EXPECT_EQ(fentest::ImageOfScreen().rgb, shown.rgb);

  // The pointer over CONTINUE lights it, a click sends its command.
  g_LogicInput.nMouseX = 512;
  g_LogicInput.nMouseY = CSignMgr::kRestY + CSignMgr::kButtonDrop;
  g_LogicInput.bClick = true;
  Frames(1, &mgr, &view);
  g_LogicInput = {};
  EXPECT_EQ(host.nPosted, 19501);
  EXPECT_TRUE(mgr.OnButton(19501));
  Frames(20, &mgr, &view);
  EXPECT_FALSE(mgr.HasSign());

  ASSERT_TRUE(mgr.ShowSign(kSignPass, 0, g_dwGameClock));
  Frames(2, &mgr, &view);
  ASSERT_TRUE(view.StartConfetti(3, false));
  // The pieces wait three and a half seconds or more before they fall from the top.
  Frames(250, &mgr, &view);
  ASSERT_TRUE(mgr.IsResting());
  EXPECT_TRUE(view.IsConfettiShown());
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "sign-pass", fentest::ImageOfScreen()));
  // Stopped, the pieces in the air fade and the ones still waiting go at their first step.
  view.StopConfetti(false);
  Frames(100, &mgr, &view);
  EXPECT_FALSE(view.IsConfettiShown());
  EXPECT_TRUE(mgr.OnButton(19502));
  Frames(20, &mgr, &view);

  ASSERT_TRUE(mgr.ShowSign(kSignRate, 0, g_dwGameClock));
  Frames(160, &mgr, &view);
  ASSERT_TRUE(mgr.IsResting());
  // Three stars under the pointer.
  g_LogicInput.nMouseX = 540;
  g_LogicInput.nMouseY = 467;
  Frames(2, &mgr, &view);
  EXPECT_NE(host.sSounds.find("GAME_STARRATING3"), std::string::npos) << host.sSounds;
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "sign-rate", fentest::ImageOfScreen()));
  std::printf("peak memory with the level's bars and signs up: %ld kB\n", PeakKb());
}

TEST_F(SignFrames, StarBurstsTheMayorsBlinkTheRatingArrowsAndSplash) {
  CSignHost host;
  CSignMgr mgr(&host);
  CSignView& view = mgr.GetView();
  bar.Start(CTopBar::kCareer);
  ASSERT_TRUE(mgr.ShowSign(kSignRate, 0, g_dwGameClock));
  Frames(60, &mgr, &view);
  EXPECT_EQ(CountSpriteGroup(kSignTipArrowGroup), 0);
  Frames(100, &mgr, &view);
  ASSERT_TRUE(mgr.IsResting());
  // An early level points at the stars from both sides once the row has been up two seconds.
  EXPECT_EQ(CountSpriteGroup(kSignTipArrowGroup), 2);
  // The mayor on the sign shuts his eyes now and then.
  CSprite* eyes = FindSpriteInGroupByState(kSignBlinkGroup, 0);
  ASSERT_NE(eyes, nullptr);
  int shut = 0;
  for (int i = 0; i < 250; ++i) {
    Frames(1, &mgr, &view);
    shut += !(eyes->m_dwDrawFlags & kDrawHidden);
  }
  EXPECT_GE(shut, 2);
  EXPECT_LE(shut, 40);

  // A click on the stars splashes where it landed.
  g_LogicInput.nMouseX = 540;
  g_LogicInput.nMouseY = 467;
  g_LogicInput.bClick = true;
  Frames(1, &mgr, &view);
  g_LogicInput.bClick = false;
  EXPECT_EQ(CountSpriteGroup(kSignSplashGroup), 1);
  EXPECT_NE(host.sSounds.find("GAME_STARRATED"), std::string::npos);

  host.sSounds.clear();
  view.LaunchStarBursts(7);
  EXPECT_EQ(host.sSounds, "GAME_STARBURSTLAUNCH ");
  EXPECT_EQ(CountSpriteGroup(kSignStarBurstGroup), 14);
  Frames(35, &mgr, &view);
  EXPECT_TRUE(fentest::MatchesGoldenImage("signframes", "sign-starbursts", fentest::ImageOfScreen()));
  // Every burst is gone once its flight is over.
  Frames(165, &mgr, &view);
  EXPECT_EQ(CountSpriteGroup(kSignStarBurstGroup), 0);
  // Closed at once, the sign takes its rating row and the arrows with it.
  ASSERT_EQ(CountSpriteGroup(kSignTipArrowGroup), 2);
  mgr.CloseNow();
  Frames(2, &mgr, &view);
  EXPECT_EQ(CountSpriteGroup(kSignTipArrowGroup), 0);
  EXPECT_EQ(CountSpriteGroup(kSignRatingGroup), 0);
}

TEST_F(SignFrames, ABalloonRisesDriftingWhileTheConfettiIsOn) {
  CSignHost host;
  CSignMgr mgr(&host);
  CSignView& view = mgr.GetView();
  ASSERT_TRUE(view.StartConfetti(3, false));
  RemoveSpriteGroup(kSignConfettiGroup, true);
  CSprite* p = GetGameSpriteMgr()->AddSpriteByLogicName(kSignConfettiGroup, 500, 900, 8000, "SignBalloonLogic", 0);
  ASSERT_NE(p, nullptr);
  p->SetImageSetFirst("GAME_PARTICLES_BALLOON");
  ASSERT_NE(p->GetImageSet(), nullptr);
  const int key = p->GetKey();
  Frames(1, &mgr, &view);
  const int y0 = p->m_nY;
  EXPECT_GE(y0, 768 + 125);
  EXPECT_LE(y0, 768 + 300);
  int x = p->m_nX, y = y0;
  for (int i = 0; i < 100; ++i) {
    Frames(1, &mgr, &view);
    EXPECT_LE(std::abs(p->m_nX - x), 1);
    EXPECT_LE(p->m_nY, y);
    x = p->m_nX, y = p->m_nY;
  }
  EXPECT_LT(y, y0 - 200);
  EXPECT_NE(x, 500);
  // Off, it fades and goes.
  view.StopConfetti(false);
  Frames(30, &mgr, &view);
  EXPECT_EQ(GetGameSpriteMgr()->FindByKey(key), nullptr);
}

}  // namespace
