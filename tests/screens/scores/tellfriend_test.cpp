/*
 * Tests the tell-a-friend feature, first its text helpers and then the working box that talks to
 * the service. The helpers validate a record, build the request bodies and read the replies. The
 * box runs in two requests, a check whose reply names a host and then the tell request itself,
 * here against a loopback server. The box reads its input from the global g_TellFriend and its
 * server from the build settings, so both must be filled before it is pushed.
 */
#include "screens/scores/tellfriend.h"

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
#include "engine/util/fencrypt.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/profile/options.h"
#include "game/text/gametext.h"
#include "platform/sys/fenbackend.h"
#include "screens/scores/scorename.h"
#include "tests/game/core/testwindow.h"
#include "tests/support/looppost.h"
#include "tests/support/loopserver.h"

namespace {

// Friends left out become empty strings, and snprintf cuts a value that is too long for its field
// instead of writing past it.
CTellFriendRecord Record(const char* name, const char* email, const char* f1, const char* f2 = "",
                         const char* f3 = "", const char* f4 = "") {
  CTellFriendRecord r;
  std::snprintf(r.szName, sizeof r.szName, "%s", name);
  std::snprintf(r.szEmail, sizeof r.szEmail, "%s", email);
  const char* f[] = {f1, f2, f3, f4};
  for (int i = 0; i < 4; ++i) std::snprintf(r.aszFriends[i], sizeof r.aszFriends[i], "%s", f[i]);
  return r;
}

// One friend with an "@" is enough, in whichever of the four slots it stands; the sender needs
// both a name and an address with an "@".
TEST(TellFriend, Validation) {
  EXPECT_TRUE(IsTellFriendValid(Record("Ann", "ann@x.org", "", "", "bo@y.org")));
  EXPECT_FALSE(IsTellFriendValid(Record("Ann", "ann@x.org", "bo", "cy")));  // no "@" in any friend
  EXPECT_FALSE(IsTellFriendValid(Record("", "ann@x.org", "bo@y.org")));
  EXPECT_FALSE(IsTellFriendValid(Record("Ann", "ann.x.org", "bo@y.org")));
}

TEST(TellFriend, BodiesNameOnlyTheFilledFriendsAndEncodeEveryValue) {
  std::snprintf(g_szAppGuid, sizeof g_szAppGuid, "%s", "{G-1}");
  char body[4096];
  // The empty second friend is skipped but the third keeps its number, giving toemail1 and
  // toemail3. The third value contains "&" and "=", which become %26 and %3D, so it stays one
  // value and does not start a toemail4 field of its own. "@" is left as it is.
  ASSERT_TRUE(BuildTellBody(Record("Ann & Co", "ann@x.org", "bo@y.org", "", "cy+1@z.org&toemail4=evil@w.org"), body,
                            sizeof body));
  const std::string b = body;
  // rfind with position 0 can match only at the very start, so this is a prefix test; the text
  // after "version=" is left open.
  EXPECT_EQ(b.rfind("action=tellfriend&game=gst5&name=Ann%20%26%20Co&fromemail=ann@x.org&toemail1=bo@y.org&"
                    "toemail3=cy%2B1@z.org%26toemail4%3Devil@w.org&version=",
                    0),
            0u)
      << b;
  EXPECT_EQ(b.find("toemail2"), std::string::npos);
  EXPECT_NE(b.find("&installguid=%7BG-1%7D&"), std::string::npos) << b;
  ASSERT_TRUE(BuildTellCheckBody(body, sizeof body));
  EXPECT_EQ(std::string(body).rfind("action=check&version=", 0), 0u);
}

// A host is accepted when it equals the service's host or ends in it behind a dot, as "eu.tell..."
// does. "eviltell..." has the same ending without the dot and is refused, as are a path or a user
// part around the right name. A retval other than ok refuses the reply whatever host it names.
TEST(TellFriend, TheCheckReplyMustNameTheServicesOwnHost) {
  char host[256];
  const struct {
    const char* reply;
    bool ok;
  } cases[] = {
      {"retval=ok&check=ok&servers=tell.fenmoor.invalid", true},
      {"retval=ok&check=ok&servers=eu.tell.fenmoor.invalid", true},
      {"retval=ok&check=ok", false},           // no host
      {"retval=ok&check=ok&servers=", false},  // still none
      {"retval=ok&check=ok&servers=collector.example", false},
      {"retval=ok&check=ok&servers=eviltell.fenmoor.invalid", false},
      {"retval=ok&check=ok&servers=tell.fenmoor.invalid/x?y", false},
      {"retval=ok&check=ok&servers=user@tell.fenmoor.invalid", false},
      {"retval=no&check=ok&servers=tell.fenmoor.invalid", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadTellHost(c.reply, "tell.fenmoor.invalid", host, sizeof host), c.ok) << c.reply;
  // A missing told_num counts as 0, and a reply that is not ok gives 0 even if it carries a
  // number.
  EXPECT_EQ(ReadToldCount("retval=ok&told_num=4"), 4);
  EXPECT_EQ(ReadToldCount("retval=ok"), 0);
  EXPECT_EQ(ReadToldCount("retval=no&told_num=4"), 0);
}

// The entries run from 0 to 5; true steps backwards, so 0 leads to 5, and false steps forwards, so
// 5 leads to 0.
TEST(TellFriend, TabWrapsBothWays) {
  EXPECT_EQ(NextTellEntry(5, false), 0);
  EXPECT_EQ(NextTellEntry(0, true), 5);
  EXPECT_EQ(NextTellEntry(2, false), 3);
}


class TellFriendRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("TellTestClass");
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    // Plain filled frames take the place of the box and button pictures, so these tests need no
    // resource archive.
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    sets->CreateEmptyFrame(600, 300, "GAME_WORKING", 1, false)->GetSurface()->Fill(0xF0E0C0);
    for (int i = 1; i <= 4; ++i)
      sets->CreateEmptyFrame(100, 40, "GAME_BUTTONS_CANCEL", i, false)->GetSurface()->Fill(0x305090);
    ASSERT_TRUE(post_.Init());
    // The post is shared by the class, not held by one box, so it must be set before a box is
    // pushed and taken back before post_ ends.
    CWorkingTellAFriendState::SetPost(&post_);
    host_ = server_.Host();
    // The build names the loopback server as the service.
    const std::string build = "[BUILD]\nTELL_FRIEND_SERVER=" + host_ + "\n";
    ASSERT_TRUE(g_GameInfo.Load(build.c_str(), static_cast<int>(build.size()), nullptr));
    g_TellFriend = Record("Ann", "ann@x.org", "bo@y.org");
    g_MsgBoxRequest = MsgBoxRequest{};
    // The title lies under the box. When the box ends the title is current again, and Box() then
    // returns null.
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  }
  void TearDown() override {
    g_GameStateMgr.Term();
    CWorkingTellAFriendState::SetPost(nullptr);
    post_.Term();
    ResetGameInfo();
    g_KilnSeam.TermEngine();
    g_MsgBoxRequest = MsgBoxRequest{};
    gametest::CloseTestWindow(g_hMainWnd, "TellTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  // Null means another state is current. Callers ask again for each step rather than keep the
  // pointer, because an Update can end the box.
  static CWorkingTellAFriendState* Box() {
    return dynamic_cast<CWorkingTellAFriendState*>(g_GameStateMgr.GetCurrentState());
  }
  // Updates until the box has gone.
  static void Run() {
    // The pauses are real time, which the loopback exchange needs. After 600 rounds, 3 s or a
    // little more, the loop gives up, so a box that hangs fails the caller's check instead of
    // blocking the run.
    for (int i = 0; i < 600 && Box(); ++i) {
      Box()->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  fentest::LoopServer server_;
  std::string host_;
  fentest::LoopPost post_;
};

TEST_F(TellFriendRun, CheckThenTellToTheNamedHost) {
  // The same reply answers both requests. It names the loopback server as host, so the tell
  // request comes back to where it can be inspected.
  server_.SetReply("retval=ok&check=ok&servers=" + host_);
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateWorkingTellAFriend, 0, 0, 0));
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->GetState(), 1);
  Run();
  EXPECT_EQ(Box(), nullptr);
  // The count must be an ASSERT, since the lines below index both requests.
  ASSERT_EQ(server_.Requests().size(), 2u);
  char check[2048];
  // The check body travels encoded and has to be decoded before it can be compared, while the tell
  // body below is compared as plain form text.
  ASSERT_TRUE(FenDecodeRequest(server_.Requests()[0].body.c_str(), check, sizeof check, 0));
  EXPECT_EQ(std::string(check).rfind("action=check&version=", 0), 0u) << check;
  EXPECT_EQ(server_.Requests()[1].path, "/FenTellAFriendServer/FenTellAFriendServer");
  EXPECT_EQ(server_.Requests()[1].body.rfind("action=tellfriend&game=gst5&name=Ann&fromemail=ann@x.org&toemail1=", 0),
            0u);
  EXPECT_FALSE(g_TellFriend.bCancelled);
}

// The reply is ok but has no servers field, so there is no host to tell: one request is made, the
// box closes and the told count stays 0.
TEST_F(TellFriendRun, ACheckWithoutAHostEndsWithoutTelling) {
  server_.SetReply("retval=ok&check=ok");
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateWorkingTellAFriend, 0, 0, 0));
  Run();
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(g_TellFriend.nTold, 0);
}

// With no answer from the server the box stays in state 1. Cancel only marks the record and moves
// the box to state 2; the box is still current then, and the next Update closes it.
TEST_F(TellFriendRun, CancelMidRequestEndsTheBox) {
  server_.SetMode(fentest::LoopServer::Mode::Silent);
  ASSERT_TRUE(g_GameStateMgr.PushState(kStateWorkingTellAFriend, 0, 0, 0));
  ASSERT_NE(Box(), nullptr);
  Box()->Update();
  EXPECT_EQ(Box()->GetState(), 1);
  Box()->OnCommand(0, kCmdCancel, 0);
  EXPECT_EQ(Box()->GetState(), 2);
  EXPECT_TRUE(g_TellFriend.bCancelled);
  Box()->Update();
  EXPECT_EQ(Box(), nullptr);
}

}  // namespace
