/*
 * Follows an e-mail address from typing to the server. The field filters characters, the body
 * builder encodes the address into a template, and the dialog stores an accepted address in
 * g_szEmail and posts its answer as a window message. PostEmailAddress then sends the stored
 * address if that answer was a submit and nothing has been posted yet. The dialog tests run on the
 * null backend with plain coloured pictures, and the posting test talks to a server inside the
 * test.
 */
#include "screens/scores/emailcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "engine/net/fenserverpost.h"
#include "game/core/buildsettings.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/profile/options.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "screens/scores/scorename.h"
#include "tests/game/core/testwindow.h"
#include "tests/support/loopserver.h"

namespace {

TEST(EmailField, TypingKeepsTheMarkAtTheEnd) {
  CEmailField f;
  // The mark belongs to what is shown, not to the address: GetShown gives "a_" where GetAddress
  // gives "a".
  f.ShowMark(true);
  EXPECT_FALSE(f.OnChar(8));  // only the mark: nothing to remove
  EXPECT_STREQ(f.GetShown(), "_");
  EXPECT_TRUE(f.OnChar('a'));
  EXPECT_TRUE(f.OnChar('@'));
  EXPECT_FALSE(f.OnChar('\n'));
  EXPECT_FALSE(f.OnChar(0xE9));
  EXPECT_STREQ(f.GetShown(), "a@_");
  EXPECT_TRUE(f.OnChar(8));
  EXPECT_STREQ(f.GetShown(), "a_");
  f.ShowMark(false);
  char address[80];
  f.GetAddress(address, sizeof address);
  EXPECT_STREQ(address, "a");
  // Characters past the limit are dropped, so 100 more leave exactly kMaxLength.
  for (int i = 0; i < 100; ++i) f.OnChar('x');
  f.GetAddress(address, sizeof address);
  EXPECT_EQ(std::strlen(address), CEmailField::kMaxLength);
}

TEST(EmailPost, TheAddressCannotAddFieldsNorTheTemplateReadMore) {
  char body[128];
  // Encoding "+", "&" and "=" as %2B, %26 and %3D keeps "admin=1" inside the email value, while
  // "@" and "." go through as they are.
  ASSERT_TRUE(BuildEmailPostBody("email=%s&game=gst5&source=Fen&version=1.0", "a+b&admin=1@x.org", body, sizeof body));
  EXPECT_STREQ(body, "email=a%2Bb%26admin%3D1@x.org&game=gst5&source=Fen&version=1.0");
  // Only the first "%s" is the address; other directives are plain text.
  ASSERT_TRUE(BuildEmailPostBody("e=%s&n=%n&s=%s%d", "a@b.cd", body, sizeof body));
  EXPECT_STREQ(body, "e=a@b.cd&n=%n&s=%s%d");
  EXPECT_FALSE(BuildEmailPostBody("no address here", "a@b.cd", body, sizeof body));
  // A body that does not fit is refused as a whole; "email=" and this address need far more than
  // 16 bytes.
  EXPECT_FALSE(BuildEmailPostBody("email=%s", "averyveryverylongaddress@example.org", body, 16));
}

class EmailDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("EmailTestClass");
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    sets->CreateEmptyFrame(600, 300, "GAME_MESSAGEBOXES", 7, false)->GetSurface()->Fill(0xF0E0C0);
    // Each button gets four frames under its set name.
    for (const char* set : {"GAME_BUTTONS_DLGSUBMIT", "GAME_BUTTONS_DLGNOTHANKS"})
      for (int i = 1; i <= 4; ++i) sets->CreateEmptyFrame(100, 40, set, i, false)->GetSurface()->Fill(0x305090);
    g_MsgBoxRequest = MsgBoxRequest{};
    g_szEmail[0] = 0;
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
    // The title offers the dialog on its own when the build asks for it; each test opens it itself.
    fenplat::ResetMessageQueue();
    // Cleared after the title has opened, since the title may already have set the flags.
    g_bEmailPosted = g_bDidEmailDlg = false;
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the states go first, while the engine they use
    // still exists.
    g_GameStateMgr.Term();
    g_KilnSeam.TermEngine();
    g_Build.SetDefaults();
    g_szEmail[0] = 0;
    g_bEmailPosted = g_bDidEmailDlg = false;
    g_MsgBoxRequest = MsgBoxRequest{};
    gametest::CloseTestWindow(g_hMainWnd, "EmailTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  // Null if another state is on top, which is how the tests tell that the dialog is closed.
  static CEmailCaptureState* Dialog() { return dynamic_cast<CEmailCaptureState*>(g_GameStateMgr.GetCurrentState()); }
  static void Type(const char* text) {
    // The cast keeps bytes above 127 from turning into negative character codes.
    for (const char* p = text; *p; ++p) Dialog()->OnChar(static_cast<unsigned char>(*p), 0);
  }
  static std::vector<MSG> Posted() { return gametest::TakePostedMessages(); }
};

TEST_F(EmailDialog, SwitchedOffByTheBuildItNeverOpens) {
  g_Build.bDoEmailCapture = false;
  g_bDidEmailDlg = false;  // the title screen below may have made its own offer
  OpenEmailDialogOnce();
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_FALSE(g_bDidEmailDlg);
}

TEST_F(EmailDialog, AShortAddressIsRefusedAndAGoodOneKeptAndPostedOnce) {
  g_Build.bDoEmailCapture = true;
  g_bDidEmailDlg = false;
  OpenEmailDialogOnce();
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_TRUE(g_bDidEmailDlg);
  Type("a@b.c");  // five characters
  Dialog()->OnCommand(0, kCmdEmailSubmit, 0);
  // The refusal leaves the dialog open, empties the field down to its mark and stores nothing.
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_STREQ(Dialog()->GetField().GetShown(), "_");
  EXPECT_STREQ(g_szEmail, "");
  Type("ann@example.org");
  Dialog()->OnCommand(0, kCmdEmailSubmit, 0);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_STREQ(g_szEmail, "ann@example.org");
  bool bAnswered = false;
  // The answer travels in lParam under kCmdEmailAnswer, so whoever receives it can tell submit
  // from no thanks.
  for (const MSG& m : Posted())
    if (LOWORD(m.wParam) == kCmdEmailAnswer) bAnswered = m.lParam == kCmdEmailSubmit;
  EXPECT_TRUE(bAnswered);

  // Declared before the poster, so the server outlives it.
  fentest::LoopServer server;
  CFenServerPost post;
  ASSERT_TRUE(post.Init());
  const std::string host = server.Host();
  // The poster's target comes from the build settings, so pointing them at the local server is
  // enough to catch the request.
  std::snprintf(g_Build.szEmailServer, sizeof g_Build.szEmailServer, "%s", host.c_str());
  g_Build.bRedundantEmailPost = false;
  EXPECT_FALSE(PostEmailAddress(kCmdOk, &post));  // the title screen's start-up request posts nothing
  ASSERT_TRUE(PostEmailAddress(kCmdEmailSubmit, &post));
  EXPECT_TRUE(g_bEmailPosted);
  // The first success set g_bEmailPosted, which turns down the second call.
  EXPECT_FALSE(PostEmailAddress(kCmdEmailSubmit, &post));
  // The request arrives in its own time; wait up to 400 times 5 ms, about two seconds, and stop as
  // soon as it is there.
  for (int i = 0; i < 400 && server.Requests().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].body, "email=ann@example.org&game=gst5&source=Fen&version=1.0");
  EXPECT_EQ(server.Requests()[0].path, "/FenEMailPost/FenEMailPost");
  post.Term();
}

TEST_F(EmailDialog, NoThanksAnswersAndPostsNothing) {
  g_Build.bDoEmailCapture = true;
  OpenEmailDialogOnce();
  ASSERT_NE(Dialog(), nullptr);
  // Escape doesn't close the dialog itself. It posts the no-thanks command, which the test then
  // delivers by hand.
  ASSERT_TRUE(Dialog()->OnKeyDown(VK_ESCAPE, 0));
  std::vector<MSG> posted = Posted();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(LOWORD(posted.back().wParam), kCmdEmailNoThanks);
  Dialog()->OnCommand(0, kCmdEmailNoThanks, 0);
  EXPECT_EQ(Dialog(), nullptr);
  posted = Posted();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(LOWORD(posted.back().wParam), kCmdEmailAnswer);
  // Same answer message as for a submit, with the other command in lParam.
  EXPECT_EQ(posted.back().lParam, kCmdEmailNoThanks);
  CFenServerPost post;
  // The poster needs no Init here, because the call is refused on the answer alone.
  EXPECT_FALSE(PostEmailAddress(kCmdEmailNoThanks, &post));
}

}  // namespace
