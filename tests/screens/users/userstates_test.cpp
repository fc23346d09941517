// The profile flow's rules: names typed into the name dialog, the list's double click, and a
// damaged list in the settings file.
#include "screens/users/userstates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/profile/user.h"
#include "platform/sys/winsys.h"
#include "platform/win/winkeys.h"
#include "tests/support/tempdir.h"

namespace {

// The profile list and the current user are globals, so each test empties both. The fixed user
// name makes the default profile "alice" on any machine.
class UserFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    g_UserList.Clear();
    g_CurrentUser = CUser();
    fenplat::OverrideUserName("alice");
  }
  void TearDown() override { fenplat::ResetUserName(); }
};

TEST_F(UserFlow, NamesAddSwitchOrAreRefusedUpToFiveProfiles) {
  // On an empty list this makes a profile from the user's name, so the counts in the table start
  // from 1.
  g_UserList.EnsureDefaultUser();
  ASSERT_STREQ(g_CurrentUser.m_szName, "alice");
  struct Case {
    const char* name;
    int result;
    int count;
    const char* current;
  };
  // The rows run in order on one list and build on each other: Flo is refused only because Bob,
  // Cy, Di and Ed have already brought the count to five.
  const Case cases[] = {
      {"Bob", kUserNameDone, 2, "Bob"},
      {"   ", kCmdCancel, 2, "Bob"},       // only blanks: reported as cancel
      {"", kCmdCancel, 2, "Bob"},
      {"ALICE", kUserNameDone, 2, "alice"},  // another case switches to the profile
      {"Cy", kUserNameDone, 3, "Cy"},
      {"Di", kUserNameDone, 4, "Di"},
      {"Ed", kUserNameDone, 5, "Ed"},
      {"Flo", kUserListFull, 5, "Ed"},  // a sixth is refused, not reported as made
      {"bob", kUserNameDone, 5, "Bob"},  // a full list still switches
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AcceptUserName(c.name), c.result) << c.name;
    EXPECT_EQ(g_UserList.GetCount(), c.count) << c.name;
    // The stored spelling wins over the typed one: "ALICE" makes "alice" current, and "bob" makes
    // "Bob" current.
    EXPECT_STREQ(g_CurrentUser.m_szName, c.current) << c.name;
  }
}

TEST_F(UserFlow, SwitchingKeepsWhatTheLeftProfileDid) {
  g_UserList.EnsureDefaultUser();
  ASSERT_EQ(AcceptUserName("Bob"), kUserNameDone);
  g_CurrentUser.SetLevelStatus(2, 1, 3);  // Bob plays a level
  ASSERT_EQ(AcceptUserName("alice"), kUserNameDone);
  // Alice never played this level, so 1 shows that Bob's 3 did not leak into her profile.
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 1), 1);
  ASSERT_EQ(AcceptUserName("Bob"), kUserNameDone);
  // The level was set on g_CurrentUser only. Switching away must save it to the list, or Bob would
  // come back without it.
  EXPECT_EQ(g_CurrentUser.GetLevelStatus(2, 1), 3);
}

TEST_F(UserFlow, ADamagedListFallsBackToItsFirstProfileAndKeepsTheOthers) {
  fentest::ScopedTempDir dir("fenusers");
  ASSERT_TRUE(dir.Ok());
  const std::string ini = dir.File("Gablestone5.ini");
  // The default names nobody, and the count claims more profiles than the file holds.
  std::ofstream(ini) << "[Misc]\nNumUsers=3\nDefaultUserGuid={GONE}\n[User0]\nName=Ann\nGuid=AAA-1\n"
                        "[User1]\nName=Bob\nGuid=BBB-2\n";
  // The result is the count the file claims, 3, although only two profiles have a section.
  EXPECT_EQ(g_UserList.ReadIni(ini.c_str()), 3);
  EXPECT_STREQ(g_CurrentUser.m_szName, "");
  // With a loaded list this picks the first profile and does not make a new one from the user's
  // name.
  g_UserList.EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.m_szName, "Ann");
  EXPECT_NE(g_UserList.FindByName("Bob"), nullptr);
  EXPECT_EQ(AcceptUserName("Bob"), kUserNameDone);
  // The id from the file shows that the stored Bob was chosen, not a new profile of the same name.
  EXPECT_STREQ(g_CurrentUser.m_szGuid, "BBB-2");
}

TEST(RowClicks, ASecondClickWithin350MsAccepts) {
  struct Case {
    DWORD first, second;
    int row2;
    bool accepts;
  };
  // From 1000 to 1349 is 349 ms and accepts; 1350 makes it 350 and does not. The second row of the
  // table shows that the two clicks need not hit the same row.
  const Case cases[] = {{1000, 1349, 0, true}, {1000, 1349, 3, true}, {1000, 1350, 0, false}, {1000, 5000, 1, false}};
  for (const Case& c : cases) {
    CRowClicks clicks;
    EXPECT_FALSE(clicks.Click(0, c.first)) << "the first click of a dialog never accepts";
    EXPECT_EQ(clicks.Click(c.row2, c.second), c.accepts) << c.second;
  }
  CRowClicks clicks;
  // A stored time of 0 must not pass for an earlier click, since 0 - 0 would lie within the limit.
  EXPECT_FALSE(clicks.Click(0, 0)) << "a first click at tick 0 is no double click";
}

TEST(UserNameEntry, TakesPrintableCharactersUpTo17AndBackspace) {
  CUserNameState state;
  // The entry is started by hand with the dialog's own length limit, so no dialog has to be
  // opened.
  state.Entry().Start(0, 269, 202, CUserNameState::kMaxName, 250);
  for (WPARAM c : {WPARAM{'A'}, WPARAM{'\n'}, WPARAM{'\t'}, WPARAM{'d'}, WPARAM{127}, WPARAM{200}, WPARAM{'a'}, WPARAM{' '}})
    state.OnChar(c, 0);
  EXPECT_STREQ(state.Entry().GetText(), "Ada ") << "control and non-ASCII characters never reach the name";
  // Four characters are in already; 30 more would make 34, but the text stops at 17.
  for (int i = 0; i < 30; ++i) state.OnChar('x', 0);
  EXPECT_EQ(std::string(state.Entry().GetText()).size(), 17u);
  // Backspace takes effect as a key press and removes one character.
  state.OnKeyDown(VK_BACK, 0);
  EXPECT_EQ(std::string(state.Entry().GetText()).size(), 16u);
}

}  // namespace
