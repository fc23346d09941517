// What the player sees of the mail and the weather, drawn with the game's own content.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/logics/gamelogics.h"
#include "game/text/gametext.h"
#include "game/weather/weather.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/fenrand.h"
#include "platform/sys/wintime.h"
#include "platform/video/ddpresent.h"
#include "screens/mail/maildialog.h"
#include "tests/game/core/builtinarchive.h"
#include "tests/game/core/testwindow.h"
#include "tests/support/golden.h"

namespace {

// Shared by both functions below and set to 1 in SetUp, so a test's pictures do not depend on
// which tests ran before it.
uint32_t g_seed = 1;
// A fixed sequence, so the drops and flakes fall the same way on every run.
int Lcg(int lo, int hi) {
  // The unsigned arithmetic wraps at 32 bits, which is well defined and part of the sequence.
  g_seed = g_seed * 1103515245u + 12345u;
  // The lowest bits of such a generator repeat quickly, so eight are dropped. Both limits are
  // included and hi must not be below lo. From seed 1 the state becomes 1103527590, shifted
  // 4310654, and Lcg(0, 99) returns 54.
  return lo + static_cast<int>((g_seed >> 8) % static_cast<uint32_t>(hi - lo + 1));
}
// True for n of the 100 possible draws, so 0 never hits and 100 always does. Each call also moves
// the shared sequence on by one.
bool LcgChance(int n) { return Lcg(0, 99) < n; }

// Builds the display from the built-in archive and compares what is on the screen with stored
// pictures. Every input to a picture is pinned: seed, game clock, background colour and number of
// frames. Changing one of them, or the order of random draws, changes the pictures too.
class MailFramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("MailFramesTestClass");
    // A fatal failure inside Open would only leave Open itself; the wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(rez_.Open({}));
    // Fonts and texts in one table, as the game has them (the buttons' labels come from it too).
    ASSERT_TRUE(g_GameInfo.Load("info\\config.fif", &rez_.loader, nullptr));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez_.loader, nullptr));
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(g_GameInfo, &rez_.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    // A result of 0 would mean that no image sets came in, and every picture after it would be
    // wrong.
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez_.mgr.GetDirByPath("GAME_IMAGES")), 0);
    CDisplay* display = g_KilnSeam.GetEngine()->GetDisplay();
    display->GetBackPage()->GetSurface()->Fill(0x3C8A46);
    display->RestoreWorkPage();
    g_seed = 1;
    SetWeatherRandom(Lcg, LcgChance);
    g_dwGameClock = 10000;
    // Must agree with the 20 ms by which Frames moves the clocks.
    g_dwFrameMs = 20;
    g_MailMgr.Term();
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    // The weather is given back its own random source, so later tests do not draw from this
    // sequence.
    SetWeatherRandom(nullptr, nullptr);
    g_MailMgr.Term();
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    ResetGameInfo();
    gametest::CloseTestWindow(g_hMainWnd, "MailFramesTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
    fenplat::UseVirtualClock(false);
  }
  // Frames of 20 ms: the game clock moves; the dialog, while up, draws the frame itself.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Both clocks move before anything is drawn. PresentFrame is called only without a dialog,
      // since a second drawing in the same frame would be one too many.
      fenplat::AdvanceVirtualClock(20);
      g_dwGameClock += 20;
      if (CMailDialogState* dialog = Dialog()) {
        dialog->Update();
      } else {
        g_KilnSeam.PresentFrame();
      }
      // Posted commands are thrown away here and do not go back to the dialog, so a test that
      // needs one calls OnCommand itself.
      gametest::TakePostedMessages();
    }
  }
  static fentest::RgbImage Screen() {
    ddstub::PixelView view;
    fentest::RgbImage img;
    // The checks do not stop the function, because gtest's fatal ones cannot be used where a value
    // is returned.
    EXPECT_TRUE(ddstub::GetPrimaryView(&view));
    EXPECT_TRUE(fentest::ImageOfView(view, &img));
    return img;
  }
  static CMailDialogState* Dialog() { return dynamic_cast<CMailDialogState*>(g_GameStateMgr.GetCurrentState()); }
  gametest::BuiltInArchive rez_;
};

TEST_F(MailFramesTest, RainAndSnowOverTheTown) {
  StartRain();
  StartSnow();
  // 40 frames are 800 ms of falling drops and flakes.
  Frames(40);
  EXPECT_TRUE(fentest::MatchesGoldenImage("mailframes", "rain-and-snow", Screen()));
}

TEST_F(MailFramesTest, AChanceLetterOpensOverTheTown) {
  g_MailMgr.Add("You found my dog Biscuit asleep in one of your gardens and walked him home. Please take this reward. "
                "Gratefully, young Tom Hartley",
                500, 0, 99, 0, true);
  StartRain();
  Frames(5);
  ASSERT_TRUE(OpenChanceMail(180, 520));
  // 160 ms after opening, the letter is still growing; the 80 frames further on bring it to 1760
  // ms, when the button is up.
  Frames(8);
  EXPECT_EQ(g_MailDialog.nPhase, kMailPhaseZoom);
  EXPECT_TRUE(fentest::MatchesGoldenImage("mailframes", "chance-zooming", Screen()));
  Frames(80);
  ASSERT_EQ(g_MailDialog.nPhase, kMailPhaseButton);
  EXPECT_TRUE(fentest::MatchesGoldenImage("mailframes", "chance-letter", Screen()));
}

TEST_F(MailFramesTest, AFreeLetterIsWrittenInRed) {
  // Counts pixels of one ink inside a rectangle of the letter, three bytes to a pixel. Red needs a
  // strong first byte and two weak ones, dark ink needs all three below 60, so no pixel counts as
  // both.
  auto inkOnLetter = [](const fentest::RgbImage& img, bool red) {
    int n = 0;
    for (int y = 213; y < 370; ++y)
      for (int x = 262; x < 720; ++x) {  // left of the badge
        const uint8_t* p = &img.rgb[(static_cast<size_t>(y) * img.nWidth + x) * 3];
        if (red ? (p[0] > 150 && p[1] < 60 && p[2] < 60) : (p[0] < 60 && p[1] < 60 && p[2] < 60)) ++n;
      }
    return n;
  };
  g_MailMgr.Add("Thank you for the new roof! No money inside, only our good wishes.", 0, 0, 99, 0, true);
  g_MailMgr.Add("Here is your share of the fair's takings.", 800, 0, 99, 0, false);
  ASSERT_TRUE(OpenChanceMail(300, 400));
  Frames(90);
  const fentest::RgbImage free = Screen();
  EXPECT_GT(inkOnLetter(free, true), 50);
  EXPECT_EQ(inkOnLetter(free, false), 0);
  // Paging starts at the head of the list, which is the free letter again, so the second command
  // is the one that reaches the paid letter. It crosses from one kind of mail to the other.
  Dialog()->OnCommand(0, kCmdMailNextLetter, 0);
  Dialog()->OnCommand(0, kCmdMailNextLetter, 0);
  // The new letter reaches the screen only when a frame is drawn.
  Frames(1);
  const fentest::RgbImage paid = Screen();
  EXPECT_EQ(inkOnLetter(paid, true), 0);
  EXPECT_GT(inkOnLetter(paid, false), 50);
}

TEST_F(MailFramesTest, ARoyaltyCheckShowsItsAmount) {
  // The amount is drawn at random when the check opens, so the seed has to be set before that for
  // the picture to match.
  fenplat::SeedRand(5);
  ASSERT_TRUE(OpenRoyaltyCheckMail(700, 400));
  Frames(90);
  ASSERT_EQ(g_MailDialog.nPhase, kMailPhaseButton);
  EXPECT_TRUE(fentest::MatchesGoldenImage("mailframes", "royalty-check", Screen()));
}

}  // namespace
