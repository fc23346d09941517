/*
 * Tests the message box from the call that opens it to the answer it leaves behind. A Show call
 * fills the global g_MsgBoxRequest and makes the box the current state over a suspended one. A
 * button's command then closes the box, stores the chosen id and posts one reply command carrying
 * the id the caller gave. Keys only post the button's command, so the box stays until that command
 * reaches it. The last tests go through the game manager, which opens boxes itself and offers
 * commands to the open box first.
 */
#include "screens/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/kiln/imageframe.h"
#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/libs/DDrawMgr/dirsurf.h"
#include "game/core/kilnseam.h"
#include "game/text/textdraw.h"
#include "platform/sys/fenbackend.h"
#include "tests/engine/ddraw/ddtestutil.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamemgr.h"
#include "game/core/gamestatemgr.h"
#include "game/core/savegame.h"
#include "tests/game/core/testwindow.h"
#include "game/profile/user.h"
#include "platform/win/winkeys.h"
#include "platform/win/winmsg.h"
#include "platform/sys/winstrings.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"
#include "tests/support/tempdir.h"

namespace {

// Each test starts on the play screen with an empty request, no earlier answer and English texts.
// These are globals, so a test that leaves a box open depends on TearDown to clear them.
class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("MsgBoxTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    // A box draws over the display: its frame and the four buttons the tests press, each face a
    // colour of its own (normal, pressed, disabled, hovered).
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    CResourceSets* sets = g_KilnSeam.GetEngine()->GetImageSets();
    SolidFrame(sets, "GAME_MESSAGEBOXES", 1, 600, 300, kSheet);
    for (const char* set : {"GAME_BUTTONS_OK", "GAME_BUTTONS_CANCEL", "GAME_BUTTONS_YES", "GAME_BUTTONS_NO"})
      for (int i = 1; i <= 4; ++i) SolidFrame(sets, set, i, 100, 40, kFaces[i - 1]);
    // The creator has to be registered before the first Show, since the state manager makes the
    // box through it.
    InstallMessageBoxState();
    g_MsgBoxRequest = MsgBoxRequest{};
    g_nLastMessageBoxAnswer = 0;
    g_bEnglish = true;
    ASSERT_TRUE(g_GameStateMgr.ChangeState(kStatePlay, 0, 0, 0));
  }
  void TearDown() override {
    // An open box still holds drawings of the engine's display, so the states end before the
    // engine does.
    g_GameStateMgr.Term();
    g_KilnSeam.TermEngine();
    CGameStateMgr::SetCreator(kStateMessageBox, nullptr);
    g_MsgBoxRequest = MsgBoxRequest{};
    g_bEnglish = true;
    gametest::CloseTestWindow(g_hMainWnd, "MsgBoxTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
  }
  static constexpr DWORD kSheet = 0xF6E8C8;
  // Indexed by frame number minus one. All the colours differ, also from the sheet, so one pixel
  // is enough to tell which face was drawn there.
  static constexpr DWORD kFaces[4] = {0x3050A0, 0xA03030, 0x808080, 0x30A050};
  // The check for null leaves only this helper, not the SetUp that called it.
  static void SolidFrame(CResourceSets* sets, const char* set, int index, int w, int h, DWORD colour) {
    CImageFrame* f = sets->CreateEmptyFrame(w, h, set, index, false);
    ASSERT_NE(f, nullptr);
    f->GetSurface()->Fill(colour);
  }
  static CDirSurf* BackPage() { return g_KilnSeam.GetEngine()->GetDisplay()->GetBackPage()->GetSurface(); }
  std::vector<MSG> Posted() { return gametest::TakePostedMessages(); }
  // The header is passed as an image set name, so the rule about capital letters does not touch
  // it. A button id of 0 leaves that place empty.
  static void Show(int nReply, int b1, int b2 = 0, int b3 = 0, int b4 = 0) {
    CMessageBoxState::ShowMessageBoxText(nReply, "GAME_MESSAGEBOXHEADERS_DEFAULT", "Body", b1, b2, b3, b4,
                                         true, 16, true, 1);
  }
  // Null when no box is current, which is how the tests see that one has closed or was never
  // opened.
  static CMessageBoxState* Box() { return dynamic_cast<CMessageBoxState*>(g_GameStateMgr.GetCurrentState()); }
};

TEST_F(MsgBoxTest, EveryButtonOfTheTableClosesTheBoxAndPostsTheReplyId) {
  struct Case {
    int id;
    const char* set;
  } cases[] = {
      {42032, "GAME_BUTTONS_OK"},        {42033, "GAME_BUTTONS_CANCEL"},
      {42036, "GAME_BUTTONS_YES"},       {42037, "GAME_BUTTONS_NO"},
      {42034, "GAME_BUTTONS_NEXT"},      {42035, "GAME_BUTTONS_BACK"},
      {42101, "GAME_BUTTONS_MOREGAMES"}, {42102, "GAME_BUTTONS_DLGNOTHANKS"},
      {42103, "GAME_BUTTONS_DLGSUBMIT"}, {42031, "GAME_BUTTONS_ONLINESUPPORT"},
      {42120, "GAME_BUTTONS_SEND"},      {42121, "GAME_BUTTONS_CONTINUEGAME"},
      {42122, "GAME_BUTTONS_NEWGAME"},
  };
  // Every box gets a new reply id, starting with 5001, so an answer left from the box before
  // cannot pass for this one.
  int reply = 5000;
  for (const Case& c : cases) {
    // Row 0 of the table means no button, so a known id has to give a row above it. The request
    // stores rows, not command ids.
    const int row = MsgBoxButtonRow(c.id);
    ASSERT_GT(row, 0) << c.id;
    EXPECT_STREQ(kMsgBoxButtons[row].pszImageSet, c.set);
    Show(++reply, c.id);
    ASSERT_NE(Box(), nullptr) << c.id;
    EXPECT_EQ(g_MsgBoxRequest.nButton[0], row);
    EXPECT_TRUE(Box()->OnCommand(0, c.id, 0));
    // The box is gone as soon as OnCommand returns; only the reply goes through the queue.
    EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);
    EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
    auto posted = Posted();
    ASSERT_EQ(posted.size(), 1u) << c.id;
    EXPECT_EQ(LOWORD(posted[0].wParam), kCmdMessageBoxAnswer);
    // The reply tells the caller which question was answered. Which button was chosen has to be
    // read from nAnswer or g_nLastMessageBoxAnswer.
    EXPECT_EQ(posted[0].lParam, reply);
    EXPECT_EQ(g_MsgBoxRequest.nAnswer, c.id);
    EXPECT_EQ(g_nLastMessageBoxAnswer, c.id);
  }
  for (int id : {0, -1, 42038, 42045, 40001}) EXPECT_EQ(MsgBoxButtonRow(id), 0) << id;
}

TEST_F(MsgBoxTest, NoBoxOpensWithoutADisplay) {
  // TearDown ends the engine once more after this, so TermEngine is called twice in this test.
  g_KilnSeam.TermEngine();
  Show(12, kCmdYes, kCmdNo);
  EXPECT_EQ(Box(), nullptr);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);
  EXPECT_EQ(g_GameStateMgr.GetSuspendedState(), nullptr);
  EXPECT_EQ(g_MsgBoxRequest.nReplyId, 0);  // nothing is left for the next box
  EXPECT_EQ(g_pMessageBoxDraw, nullptr);
  // A refused box sends no reply, so a caller that waits for one would wait for good.
  EXPECT_TRUE(Posted().empty());
}

// The buttons are part of the box's own layer: they fade in and out with it, a hovered face shows
// on the screen at the next update, and a kept box carries its buttons into the cross-fade.
TEST_F(MsgBoxTest, ButtonsAreDrawnOnTheBoxLayer) {
  Show(1, kCmdOk);
  ASSERT_NE(Box(), nullptr);
  CDirSurf* layer = g_apMessageBoxStatics[0];
  ASSERT_NE(layer, nullptr);
  // The sheet is 600 x 300, so 300 across is its middle, where a single button is centred, and the
  // button row lies 55 px above the bottom edge.
  const int x = Box()->GetBoxLeft() + 300, y = Box()->GetBoxTop() + 300 - 55;
  EXPECT_EQ(GetPx(layer, x, y), kFaces[0]);
  EXPECT_EQ(GetPx(BackPage(), x, y), kFaces[0]);
  EXPECT_EQ(GetPx(BackPage(), Box()->GetBoxLeft() + 5, Box()->GetBoxTop() + 5), kSheet);
  // Moving the mouse only notes the hover; the face is redrawn by the update that follows.
  Box()->OnMouseMove(0, x, y);
  Box()->Update();
  EXPECT_EQ(GetPx(layer, x, y), kFaces[3]);
  EXPECT_EQ(GetPx(BackPage(), x, y), kFaces[3]);
  // The kept copy is in the second slot and has the hovered face, so it is made from the layer as
  // it looks now.
  CMessageBoxState::KeepBackdrop();
  ASSERT_NE(g_apMessageBoxStatics[1], nullptr);
  EXPECT_EQ(GetPx(g_apMessageBoxStatics[1], x, y), kFaces[3]);
  Box()->OnCommand(0, kCmdOk, 0);
  // Closing removes the drawing hook, or later frames would draw a box that no longer exists.
  EXPECT_EQ(g_pMessageBoxDraw, nullptr);
}

// With four buttons the outer ones stand 16 px from the box's edges, half outside the frame.
TEST_F(MsgBoxTest, ButtonsPastTheFrameShowAndHover) {
  Show(1, kCmdOk, kCmdCancel, kCmdYes, kCmdNo);
  ASSERT_NE(Box(), nullptr);
  // A 100 px button centred 16 px inside the left edge reaches 34 px beyond it, so 20 px to the
  // left of the box is still on the first button.
  const int x = Box()->GetBoxLeft() - 20, y = Box()->GetBoxTop() + 300 - 55;
  EXPECT_EQ(GetPx(BackPage(), x, y), kFaces[0]);
  Box()->OnMouseMove(0, x, y);
  Box()->Update();
  EXPECT_EQ(GetPx(BackPage(), x, y), kFaces[3]);
  Box()->OnCommand(0, kCmdNo, 0);
}

TEST_F(MsgBoxTest, OtherCommandsPassAndTheAnswerOutlivesTheBox) {
  Show(1, kCmdYes, kCmdNo);
  ASSERT_NE(Box(), nullptr);
  // A command that is not one of the table's buttons is returned unhandled and leaves the box
  // open.
  EXPECT_FALSE(Box()->OnCommand(0, 40001, 0));
  EXPECT_FALSE(Box()->OnCommand(0, 42045, 1));
  ASSERT_NE(Box(), nullptr);
  EXPECT_TRUE(Box()->OnCommand(0, kCmdNo, 0));
  // Closing clears the request to its defaults, all but the answer.
  EXPECT_EQ(g_MsgBoxRequest.nReplyId, 0);
  // The default for the first button is row 1 and not 0, while the other places default to empty.
  EXPECT_EQ(g_MsgBoxRequest.nButton[0], 1);
  EXPECT_EQ(g_MsgBoxRequest.nButton[1], 0);
  EXPECT_EQ(g_MsgBoxRequest.szBody[0], 0);
  EXPECT_EQ(g_MsgBoxRequest.nHeaderSize, 20);
  EXPECT_EQ(g_MsgBoxRequest.nOffsetY, 0);
  Show(2, kCmdOk);
  ASSERT_NE(Box(), nullptr);
  // Opening a new box does not reset the answer; it stays until the next button is chosen, so it
  // must be read only after a reply has come in.
  EXPECT_EQ(g_MsgBoxRequest.nAnswer, kCmdNo);
}

TEST_F(MsgBoxTest, KeysAnswerOnlyWithTheMatchingButton) {
  // Escape picks Cancel when there is one and OK when OK stands alone. Letters work only if their
  // button is shown: Y does nothing in an OK/Cancel box.
  struct Case {
    const char* name;
    int b1, b2;
    WPARAM key;
    int posted;  // 0: nothing
  } cases[] = {
      {"esc in an OK box", kCmdOk, 0, VK_ESCAPE, kCmdOk},
      {"enter in an OK box", kCmdOk, 0, VK_RETURN, kCmdOk},
      {"N in an OK box", kCmdOk, 0, 'N', 0},
      {"esc in OK/Cancel", kCmdOk, kCmdCancel, VK_ESCAPE, kCmdCancel},
      {"Y in OK/Cancel", kCmdOk, kCmdCancel, 'Y', 0},
      {"Y in Yes/No", kCmdYes, kCmdNo, 'Y', kCmdYes},
      {"N in Yes/No", kCmdYes, kCmdNo, 'N', kCmdNo},
      {"space in Yes/No", kCmdYes, kCmdNo, VK_SPACE, kCmdYes},
      {"other key", kCmdYes, kCmdNo, 'A', 0},
  };
  for (const Case& c : cases) {
    Show(321, c.b1, c.b2);
    ASSERT_NE(Box(), nullptr) << c.name;
    Box()->OnKeyDown(c.key, 0);
    auto posted = Posted();
    if (c.posted == 0) {
      EXPECT_TRUE(posted.empty()) << c.name;
    } else {
      ASSERT_EQ(posted.size(), 1u) << c.name;
      // The key posts the button's own id with the reply id as lParam, and not the answer command,
      // which comes when the box closes.
      EXPECT_EQ(LOWORD(posted[0].wParam), c.posted) << c.name;
      EXPECT_EQ(posted[0].lParam, 321) << c.name;
    }
    // The key has not closed the box, so its first button does. The reply is then taken from the
    // queue so that the next case starts empty.
    Box()->OnCommand(0, c.b1, 0);
    Posted();
  }
}

TEST_F(MsgBoxTest, AShowWhileADialogIsUpDoesNothing) {
  Show(1, kCmdOk);
  CMessageBoxState* first = Box();
  ASSERT_NE(first, nullptr);
  // Anything that opening the first box may have posted is cleared, so the last check sees only
  // what the refused calls did.
  Posted();
  Show(2, kCmdYes, kCmdNo);
  CMessageBoxState::ShowMessageBox(3, "X", "ERROR_LOADGAME", kCmdYes, 0, 0, 0, false, 16, true, 1);
  CMessageBoxState::ShowMessageBoxRes(4, "X", 1, kCmdYes, 0, 0, 0, false, 16, true, 1);
  ShowGameMessageBoxKey("ERROR_LOADGAME", true, 5);
  ShowGameYesNoBoxKeys("GAME_TITLE", "ERROR_LOADGAME", true, 6);
  // The same pointer shows that the box was not replaced, and the request still has the first
  // caller's texts, button and reply id.
  EXPECT_EQ(Box(), first);
  EXPECT_EQ(g_MsgBoxRequest.nReplyId, 1);
  EXPECT_STREQ(g_MsgBoxRequest.szBody, "Body");
  EXPECT_EQ(g_MsgBoxRequest.nButton[0], MsgBoxButtonRow(kCmdOk));
  EXPECT_TRUE(Posted().empty());
}

TEST_F(MsgBoxTest, HeaderCaseBodyLimitsAndOffsetOverPlay) {
  struct Case {
    bool english, image;
    const char* expected;
  } cases[] = {{true, false, "HELLO THERE"}, {false, false, "Hello there"}, {true, true, "Hello there"}};
  // Only a text header in English is put in capitals. An image header is a set name and has to
  // stay as given to be found.
  for (const Case& c : cases) {
    g_bEnglish = c.english;
    CMessageBoxState::ShowMessageBoxText(9, "Hello there", "b", kCmdOk, 0, 0, 0, c.image, 16, true, 1);
    ASSERT_NE(Box(), nullptr);
    EXPECT_STREQ(g_MsgBoxRequest.szHeader, c.expected);
    EXPECT_EQ(g_MsgBoxRequest.nOffsetY, -30);  // over the play screen
    Box()->OnCommand(0, kCmdOk, 0);
  }
  g_bEnglish = true;
  // Long texts are cut to what the record keeps.
  const std::string longHeader(400, 'h'), longBody(5000, 'b');
  CMessageBoxState::ShowMessageBoxText(9, longHeader.c_str(), longBody.c_str(), kCmdOk, 0, 0, 0, true, 16,
                                       true, 1);
  // 400 characters are cut to 255 and 5000 to 3023; the box opens all the same.
  EXPECT_EQ(std::strlen(g_MsgBoxRequest.szHeader), 255u);
  EXPECT_EQ(std::strlen(g_MsgBoxRequest.szBody), 3023u);
  Box()->OnCommand(0, kCmdOk, 0);
  // Over another screen the box stays centred.
  ASSERT_TRUE(g_GameStateMgr.ChangeState(kStateTitle, 0, 0, 0));
  Show(9, kCmdOk);
  EXPECT_EQ(g_MsgBoxRequest.nOffsetY, 0);
}

TEST_F(MsgBoxTest, TheStringTableGivesTheBodyOfAResourceBox) {
  // Static, so the entries outlive every use of the table; it is uninstalled at the end so that
  // other tests do not find it.
  static const fenplat::StringResource kTable[] = {{700, "From the table"}};
  fenplat::SetStringTable(kTable, 1);
  CMessageBoxState::ShowMessageBoxRes(1, "H", 700, kCmdOk, 0, 0, 0, false, 16, true, 1);
  EXPECT_STREQ(g_MsgBoxRequest.szBody, "From the table");
  Box()->OnCommand(0, kCmdOk, 0);
  CMessageBoxState::ShowMessageBoxRes(1, "H", 701, kCmdOk, 0, 0, 0, false, 16, true, 1);
  // An id that is not in the table gives an empty body, but the box still opens and has to be
  // closed.
  EXPECT_STREQ(g_MsgBoxRequest.szBody, "");
  Box()->OnCommand(0, kCmdOk, 0);
  fenplat::SetStringTable(nullptr, 0);
}

TEST_F(MsgBoxTest, InGameBoxesPickHeaderAndButtons) {
  // The functions without captures convert to plain pointers, so calls with different signatures
  // fit one table. A header key that is not found gives an empty text header, while the call
  // without a header argument uses the default image.
  struct Case {
    const char* name;
    void (*show)();
    bool image;
    const char* header;
    int b1, b2;
  } cases[] = {
      {"key", [] { ShowGameMessageBoxKey("NO_SUCH_KEY", false, 77); }, true, "GAME_MESSAGEBOXHEADERS_DEFAULT",
       kCmdOk, 0},
      {"keys", [] { ShowGameMessageBoxKeys("NO_SUCH_HEADER", "NO_SUCH_KEY", true, 77); }, false, "", kCmdOk,
       0},
      {"image", [] { ShowGameMessageBoxImage("GAME_MESSAGEBOXHEADERS_HIGHSCORES", "X", true, 77); }, true,
       "GAME_MESSAGEBOXHEADERS_HIGHSCORES", kCmdOk, 0},
      {"yes/no text", [] { ShowGameYesNoBoxText("SET", "Sure?", true, 77); }, true, "SET", kCmdYes, kCmdNo},
      {"yes/no keys", [] { ShowGameYesNoBoxKeys("NO_SUCH_HEADER", "X", true, 77); }, false, "", kCmdYes,
       kCmdNo},
      {"yes/no", [] { ShowGameYesNoBox("SET", "X", true, 77); }, true, "SET", kCmdYes, kCmdNo},
  };
  for (const Case& c : cases) {
    c.show();
    ASSERT_NE(Box(), nullptr) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.bHeaderIsImage, c.image) << c.name;
    EXPECT_STREQ(g_MsgBoxRequest.szHeader, c.header) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.nButton[0], MsgBoxButtonRow(c.b1)) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.nButton[1], MsgBoxButtonRow(c.b2)) << c.name;
    // The size is 16 whether the flag passed was true or false.
    EXPECT_EQ(g_MsgBoxRequest.nBodySize, 16);
    EXPECT_EQ(g_MsgBoxRequest.nReplyId, 77);
    Box()->OnCommand(0, c.b1, 0);
    Posted();
  }
  // "Sure?" is the given text, not a key.
  ShowGameYesNoBoxText("SET", "Sure?", true, 1);
  EXPECT_STREQ(g_MsgBoxRequest.szBody, "Sure?");
}

TEST_F(MsgBoxTest, ButtonsSpreadAlongTheBoxByTheirCount) {
  // The box runs from 200 to 800. Two buttons stand with a 10 px gap about the middle, so 120 wide
  // ones are 130 apart. With three, the outer ones stay 30 px inside the edges: 200 + 30 + 60 =
  // 290 and 800 - 30 - 95 = 675. With four, the outer centres are 16 px inside and the inner ones
  // divide the rest evenly, rounded to 405 and 595.
  struct Case {
    int count, w1, w3;
    std::vector<int> xs;
  } cases[] = {
      {1, 120, 120, {500}},           {2, 120, 120, {435, 565}},
      {2, 151, 120, {420, 581}},  // odd widths: integer halves
      {3, 120, 190, {290, 500, 675}}, {4, 120, 120, {216, 405, 595, 784}},
  };
  for (const Case& c : cases) {
    int xs[4] = {};
    CMessageBoxState::ButtonCentres(c.count, 200, 600, c.w1, c.w3, xs);
    // Only the first count entries are compared; the rest of the array is not part of the result.
    EXPECT_EQ(std::vector<int>(xs, xs + c.count), c.xs) << c.count;
  }
}

// The game manager's frames while a box is up, and the commands that open one.
TEST_F(MsgBoxTest, DialogTimeIsNotCountedOnTheGameClock) {
  CGameMgr mgr;
  mgr.SetTargetFps(0);
  // The manager's timing starts afresh here, before the clock is given its known value.
  mgr.ResetTiming();
  g_dwGameClock = 5000;
  g_bClockFrozen = false;
  for (int i = 0; i < 5; ++i) {
    Sleep(20);
    mgr.OnIdle();
  }
  // Taken right before the box opens; this is the value the clock has to return to.
  const DWORD open = g_dwGameClock;
  EXPECT_GT(open, 5000u);
  Show(1, kCmdOk);
  ASSERT_NE(Box(), nullptr);
  for (int i = 0; i < 50; ++i) {
    Sleep(20);
    mgr.OnIdle();
  }
  // The clock does run on while the box is up, by about 50 frames of 20 ms. Closing the box sets
  // it back, so the time is taken away at the end and not held still meanwhile.
  EXPECT_GT(g_dwGameClock, open);
  EXPECT_TRUE(mgr.OnCommand(0, kCmdOk, 0));
  EXPECT_EQ(g_dwGameClock, open);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStatePlay);
}

TEST_F(MsgBoxTest, GameManagerCommandsOpenTheirBoxes) {
  CGameMgr mgr;
  // Most of these only inform and share one reply id. The reset question has a reply of its own,
  // so that its Yes can be told apart from a plain OK.
  struct Case {
    const char* name;
    int cmd;
    LPARAM lParam;
    int reply;
    const char* header;
    int b1, b2;
  } cases[] = {
      {"failed load", 43090, 0, 42064, "GAME_MESSAGEBOXHEADERS_DEFAULT", kCmdOk, 0},
      {"no window", 42077, 0, 42064, "GAME_MESSAGEBOXHEADERS_BRAMBLEBUNS", kCmdOk, 0},
      {"string", 42063, 5, 42064, "GAME_MESSAGEBOXHEADERS_DEFAULT", kCmdOk, 0},
      {"string 2", 42210, 5, 42064, "GAME_MESSAGEBOXHEADERS_DEFAULT", kCmdOk, 0},
      {"reset records", 42054, 42162, 42165, "GAME_MESSAGEBOXHEADERS_HIGHSCORES", kCmdYes, kCmdNo},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(mgr.OnCommand(0, c.cmd, c.lParam)) << c.name;
    ASSERT_NE(Box(), nullptr) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.nReplyId, c.reply) << c.name;
    EXPECT_STREQ(g_MsgBoxRequest.szHeader, c.header) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.nButton[0], MsgBoxButtonRow(c.b1)) << c.name;
    EXPECT_EQ(g_MsgBoxRequest.nButton[1], MsgBoxButtonRow(c.b2)) << c.name;
    // The box takes its own answer before the game manager sees it.
    EXPECT_TRUE(mgr.OnCommand(0, c.b1, 0)) << c.name;
    EXPECT_EQ(Box(), nullptr) << c.name;
    Posted();
  }
  // Only the reset question's own lParam opens it.
  EXPECT_TRUE(mgr.OnCommand(0, 42054, 1));
  EXPECT_EQ(Box(), nullptr);
}

TEST_F(MsgBoxTest, AFailedLoadInEndlessModeShowsTheBox) {
  CGameMgr mgr;
  g_UserList.Clear();
  fentest::ScopedTempDir data("msgbox_test");
  ASSERT_TRUE(data.Ok());
  // The folder is used as a prefix for file names, hence the slash at its end.
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", data.Path().c_str());
  // The user is new and the folder is empty, so there is no save to load and the command must end
  // in the box.
  ASSERT_TRUE(g_UserList.Add("NoSaveHere", true));
  g_nGameMode = 1;
  EXPECT_TRUE(mgr.OnCommand(0, 43042, 0));
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(g_MsgBoxRequest.nReplyId, 42064);
  // The mode and the user list are not reset by TearDown, so the test does it. The box itself is
  // left open for TearDown to end.
  g_nGameMode = 0;
  g_UserList.Clear();
}

}  // namespace
