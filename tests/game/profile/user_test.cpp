/*
 * Checks player profiles: CUser holds one player's progress, and CUserList keeps up to five of
 * them in the ini file along with the choice of current player. Tests fill the file or the list,
 * call ReadIni, WriteIni or EnsureDefaultUser, and look at g_UserList and g_CurrentUser, the two
 * globals that these calls share. The ini rows have fixed-width digits, so much of the work is at
 * their edges: last index, largest value, damaged text. The final tests tie a profile's GUID to
 * the name of its saved game.
 */
#include "game/profile/user.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"
#include "platform/sys/winprofile.h"
#include "platform/sys/winsys.h"
#include "tests/support/tempdir.h"

namespace {

// Both globals outlive a test, so SetUp empties them. The game mode goes back to 0 because best
// times are refused in mode 1, and the login name is fixed so that a first run gives a known
// profile.
class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fentest::MakeUniqueTempDir("fenuser");
    ASSERT_FALSE(dir_.empty());
    ini_ = (dir_ / "Gablestone5.ini").string();
    std::filesystem::remove(ini_);
    g_UserList.Clear();
    g_CurrentUser = CUser();
    g_nGameMode = 0;
    fenplat::OverrideUserName("alice");
  }
  void TearDown() override {
    fenplat::ResetUserName();
    std::filesystem::remove_all(dir_);
  }
  void WriteFile(const std::string& text) { std::ofstream(ini_, std::ios::binary) << text; }
  std::string ReadFile() {
    std::ifstream f(ini_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::filesystem::path dir_;
  std::string ini_;
};

// DefaultUserGuid names the second section, so Bob becomes current although Ann comes first. Names
// are found without regard to case, GUIDs only by their exact text.
TEST_F(UserTest, DefaultGuidPicksTheCurrentProfile) {
  WriteFile(
      "[Misc]\nNumUsers=2\nDefaultUserGuid=BBB-2\n[User0]\nName=Ann\nGuid=AAA-1\n[User1]\nName=Bob\nScoreName=Bobby\n"
      "Guid=BBB-2\nNumPlays=12\n");
  EXPECT_EQ(g_UserList.ReadIni(ini_.c_str()), 2);
  EXPECT_STREQ(g_CurrentUser.m_szName, "Bob");
  EXPECT_EQ(g_CurrentUser.m_nNumPlays, 12);
  g_UserList.EnsureDefaultUser();  // a current user exists: nothing changes
  EXPECT_STREQ(g_CurrentUser.m_szScoreName, "Bobby");
  EXPECT_EQ(g_UserList.GetCount(), 2);
  EXPECT_EQ(g_UserList.FindByName("ANN"), g_UserList.GetAt(0));
  EXPECT_EQ(g_UserList.FindByGuid("aaa-1"), nullptr);  // GUIDs compare exactly
}

// The count is held between 0 and 5: 9 and 99 give 5, -3 gives 0, and text that is no number gives
// 0.
TEST_F(UserTest, NumUsersIsClampedAndBadValuesReadAsNone) {
  struct Case {
    const char* value;
    int count;
  } cases[] = {{"9", 5}, {"99", 5}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"2", 2}};
  for (const Case& c : cases) {
    WriteFile(std::string("[Misc]\nNumUsers=") + c.value + "\n[User0]\nName=A\n[User1]\nName=B\n");
    EXPECT_EQ(g_UserList.ReadIni(ini_.c_str()), c.count) << c.value;
    // Sections beyond the file's read as empty profiles, never as garbage.
    if (c.count == 5) {
      EXPECT_STREQ(g_UserList.GetAt(4)->m_szName, "");
    }
  }
}

// Sets the last index of the rows, and values as wide as a row has room for, because a wrong width
// or an index off by one shows there first.
TEST_F(UserTest, RowsRoundTripAndNothingValidIsLost) {
  CUser u;
  u.Init("a name longer than seventeen");
  // A name keeps its first 17 characters.
  EXPECT_STREQ(u.m_szName, "a name longer tha");
  u.SetLevelStatus(2, 1, 3);
  // Level 49 is the last one; level 50 is refused.
  u.SetLevelStatus(2, 49, 2);
  u.SetLevelStatus(5, 7, 1);
  ASSERT_TRUE(u.SetBestTime(2, 1, 123456));
  // Two billion has ten digits. Written unclamped into a nine-digit slot, it would push every
  // later time in the row one place along, so the time of level 8 is set as well to show that it
  // stays put.
  ASSERT_TRUE(u.SetBestTime(5, 7, 2000000000));  // beyond what nine digits hold
  ASSERT_TRUE(u.SetBestTime(5, 8, 42));
  u.m_aAllTips[35] = 99;
  u.m_aHouseUpgrades[64] = true;
  u.m_aLevelConstructions[7] = 12345678;
  u.m_aDidFinishedGamePerfect[7] = true;
  // Needs 64 bits in memory and when read back.
  u.m_nCareerEarnings = 999999999999LL;
  u.m_bDisableTips = true;
  ASSERT_TRUE(u.WriteIni("User0", ini_.c_str()));
  CUser back;
  ASSERT_TRUE(back.ReadIni("User0", ini_.c_str()));
  EXPECT_STREQ(back.m_szGuid, u.m_szGuid);
  EXPECT_EQ(back.GetLevelStatus(2, 1), 3);
  EXPECT_EQ(back.GetLevelStatus(2, 49), 2);
  EXPECT_EQ(back.GetLevelStatus(5, 7), 1);
  EXPECT_EQ(back.GetBestTime(2, 1), 123456u);
  EXPECT_EQ(back.GetBestTime(5, 7), CUser::kMaxBestTime);  // clamped, and its neighbour kept
  EXPECT_EQ(back.GetBestTime(5, 8), 42u);
  EXPECT_EQ(back.m_aAllTips[35], 99);
  EXPECT_TRUE(back.m_aHouseUpgrades[64]);
  EXPECT_EQ(back.m_aLevelConstructions[7], 12345678);
  EXPECT_TRUE(back.m_aDidFinishedGamePerfect[7]);
  EXPECT_EQ(back.m_nCareerEarnings, 999999999999LL);
  EXPECT_TRUE(back.m_bDisableTips);
  std::string text = ReadFile();
  EXPECT_NE(text.find("AllLevelBestTimes_Track5="), std::string::npos);
  // Track 6 has no rows of its own in the file.
  EXPECT_EQ(text.find("Track6"), std::string::npos);
}

// Pins the exact text of a section. Changing a width, a key name or the order breaks this test,
// and would also make rows in existing files read differently.
TEST_F(UserTest, SectionTextForms) {
  CUser u;
  u.Init("Ann");
  // Set by hand so that the whole section is predictable.
  std::snprintf(u.m_szGuid, sizeof u.m_szGuid, "1A-2B");
  u.m_nNumPlays = 3;
  u.m_aAllTips[0] = 7;
  u.m_aDidFinishedGame[2] = true;
  u.SetLevelStatus(2, 1, 3);
  u.SetBestTime(2, 1, 65000);
  u.m_aLevelConstructions[0] = 4;
  u.m_nCareerEarnings = 12345678901LL;
  ASSERT_TRUE(u.WriteIni("User0", ini_.c_str()));
  // A track row has 50 levels, counted from 0: one digit each for status, nine each for best time,
  // hence 50 and 450 characters.
  std::string zeros50(50, '0'), times50(450, '0');
  // Level 1 is the second digit, after the one for level 0.
  std::string status2 = "03" + std::string(48, '0');
  // Nine zeros for level 0, then 65000 padded to nine digits for level 1, then 48 more levels of
  // nine digits, which is 432.
  std::string times2 = std::string(9, '0') + "000065000" + std::string(432, '0');
  // Tips take two digits each: 07 and 70 zeros make 72 characters for 36 tips.
  std::string expected = "[User0]\nName=Ann\nScoreName=Ann\nSubmitName=Ann\nGuid=1A-2B\nNumPlays=3\nDisableTips=0\n"
                         "MusicMute=0\nDidSaveGameWarning=0\nGlobeSelectLevel=0\nCareerEarnings=12345678901\n"
                         "LastShireVisit=0\nLastShireGift=0\nAllTips=07" + std::string(70, '0') +
                         "\nDidFinishedGame=00100000\nDidFinishedGamePerfect=00000000\n";
  for (int track : {1, 2, 3, 4, 5, 7}) {
    expected += "AllLevelStatus_Track" + std::to_string(track) + "=" + (track == 2 ? status2 : zeros50) + "\n";
    expected += "AllLevelBestTimes_Track" + std::to_string(track) + "=" + (track == 2 ? times2 : times50) + "\n";
  }
  // The last row has eight digits per entry, so 00000004 and 56 zeros stand for eight entries.
  expected += "AllHouseConstructs=" + std::string(45, '0') + "\nAllHouseUpgrades=" + std::string(65, '0') +
              "\nAllLevelConstructions=00000004" + std::string(56, '0') + "\n";
  // Extra newlines at the end are dropped before comparing; the size check keeps the one that
  // belongs to the expected text.
  std::string text = ReadFile();
  while (!text.empty() && text.back() == '\n' && text.size() > expected.size()) text.pop_back();
  EXPECT_EQ(text, expected);
}

TEST_F(UserTest, LevelQueries) {
  CUser u;
  u.Init("x");
  struct Case {
    int track, level, status;
  } cases[] = {{2, 1, 1}, {2, 2, 0}, {6, 1, 1}, {8, 1, 0}, {2, 50, 0}, {0, 1, 0}, {2, 0, 0}, {-1, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(u.GetLevelStatus(c.track, c.level), c.status) << c.track << "," << c.level;
  EXPECT_FALSE(u.SetLevelStatus(8, 1, 2));
  EXPECT_FALSE(u.RaiseLevelStatus(2, 50, 2));
  EXPECT_TRUE(u.RaiseLevelStatus(2, 3, 2));
  // The result says that the track and level are valid, not that the status changed.
  EXPECT_TRUE(u.RaiseLevelStatus(2, 3, 1));  // lower: kept
  EXPECT_EQ(u.GetLevelStatus(2, 3), 2);
  // Level 3 is open, but the gap at level 2 makes the answer -1; opening level 2 below turns it
  // into 3.
  EXPECT_EQ(u.GetHighestUnlockedLevel(2), -1);  // level 2 locked
  u.SetLevelStatus(2, 2, 1);
  EXPECT_EQ(u.GetHighestUnlockedLevel(2), 3);
  EXPECT_EQ(u.GetFirstOpenLevel(2), 1);
  u.MarkFirstLevelsPerfect(2);
  EXPECT_TRUE(u.IsLevelPerfect(2, 2));
  // No time was set for level 3 in this test, so the 30000 comes from MarkFirstLevelsPerfect.
  EXPECT_EQ(u.GetBestTime(2, 3), 30000u);
  EXPECT_FALSE(u.IsTrackPassed(2));
  // With a counter reporting three levels, the three marked ones make the track perfect; before it
  // was set, the track did not count as passed.
  CUser::SetTrackLevelCounter([](int) { return 3; });
  EXPECT_TRUE(u.IsTrackPerfect(2));
  EXPECT_EQ(u.GetHighestUnlockedLevel(2), 3);
  // The counter is static and shared by all profiles, so leaving it set would carry over into
  // later tests.
  CUser::SetTrackLevelCounter(nullptr);
}

// The first time is accepted because 0 stands for no time yet. After that only a smaller one is
// stored: 5000 again and 6000 are refused, 4000 is taken.
TEST_F(UserTest, BestTimesOnlyImprove) {
  CUser u;
  u.Init("x");
  EXPECT_TRUE(u.SetBestTime(2, 4, 5000));
  EXPECT_FALSE(u.SetBestTime(2, 4, 5000));
  EXPECT_FALSE(u.SetBestTime(2, 4, 6000));
  EXPECT_TRUE(u.SetBestTime(2, 4, 4000));
  EXPECT_FALSE(u.SetBestTime(2, 50, 1));
  EXPECT_FALSE(u.SetBestTime(9, 1, 1));
  g_nGameMode = 1;
  // In game mode 1 the call is refused and the stored time stays 0.
  EXPECT_FALSE(u.SetBestTime(2, 5, 100));
  EXPECT_EQ(u.GetBestTime(2, 5), 0u);
}

TEST_F(UserTest, AddRemoveAndNames) {
  for (const char* name : {"a", "b", "c", "d", "e"}) EXPECT_TRUE(g_UserList.Add(name, false));
  EXPECT_FALSE(g_UserList.Add("f", false));
  EXPECT_FALSE(g_UserList.Add("", false));
  // Copied into a string, because the entry moves to another position when the first one is
  // removed.
  std::string second = g_UserList.GetAt(1)->m_szGuid;
  // The GUID passed in belongs to the entry being removed, so Remove must be done with that text
  // before later entries move down over it.
  EXPECT_TRUE(g_UserList.Remove(g_UserList.GetAt(0)->m_szGuid));
  EXPECT_EQ(g_UserList.GetCount(), 4);
  EXPECT_STREQ(g_UserList.GetAt(0)->m_szName, "b");
  EXPECT_EQ(second, g_UserList.GetAt(0)->m_szGuid);
  EXPECT_STREQ(g_UserList.GetAt(1)->m_szName, "c");
  EXPECT_EQ(g_UserList.GetAt(4), nullptr);
  EXPECT_FALSE(g_UserList.Remove("no such guid"));
  // Passing true also makes the new profile the current one.
  EXPECT_TRUE(g_UserList.Add("   ", true));  // only IsValidName rejects blanks
  EXPECT_STREQ(g_CurrentUser.m_szName, "   ");
  EXPECT_FALSE(CUserList::IsValidName("   "));
  EXPECT_FALSE(CUserList::IsValidName(""));
  EXPECT_TRUE(CUserList::IsValidName(" x "));
}

// Reading an absent file leaves no profile, and EnsureDefaultUser then makes one. A login name
// also becomes the score name; the guest text does not, so that score name stays empty.
TEST_F(UserTest, FirstRunUsesTheLoginNameElseTheGuestText) {
  g_UserList.ReadIni(ini_.c_str());
  g_UserList.EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.m_szName, "alice");
  EXPECT_STREQ(g_CurrentUser.m_szScoreName, "alice");

  // Both have to be emptied again, since EnsureDefaultUser changes nothing while a current user
  // exists.
  g_UserList.Clear();
  g_CurrentUser = CUser();
  fenplat::OverrideUserName(nullptr);
  const char lang[] = "[string]\nID=FIS_USER_GUEST\nval=Visitor\n";
  ResetGameInfo();
  // The size leaves out the terminating zero of the array.
  ASSERT_TRUE(g_GameInfo.Load(lang, sizeof lang - 1, nullptr));
  g_UserList.EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.m_szName, "Visitor");
  EXPECT_STREQ(g_CurrentUser.m_szScoreName, "");
  EXPECT_STREQ(g_UserList.GetAt(0)->m_szScoreName, "");
}

// None matches no GUID, so reading leaves the current user empty. EnsureDefaultUser then picks the
// first profile instead of adding one, and its score name comes out empty although the file has
// Annie.
TEST_F(UserTest, NoMatchingDefaultTakesTheFirstProfile) {
  WriteFile("[Misc]\nNumUsers=1\nDefaultUserGuid=None\n[User0]\nName=Ann\nScoreName=Annie\nGuid=A-1\n");
  g_UserList.ReadIni(ini_.c_str());
  EXPECT_STREQ(g_CurrentUser.m_szName, "");
  g_UserList.EnsureDefaultUser();
  EXPECT_STREQ(g_CurrentUser.m_szName, "Ann");
  EXPECT_STREQ(g_CurrentUser.m_szScoreName, "");
  EXPECT_EQ(g_UserList.GetCount(), 1);
}

// The GUID becomes part of the saved game's file name, so slashes or dots in it could lead out of
// the data folder. ReadIni replaces such a GUID while keeping the profile: all three load, and
// each still gets a file name.
TEST_F(UserTest, AGuidThatIsNotAGuidNeverReachesAPath) {
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir_.c_str());
  WriteFile(
      "garbage line without section\n[Misc]\nNumUsers=3\nDefaultUserGuid=../../evil\n"
      "[User0]\nName=A\nGuid=../../evil\n[User1]\nName=B\nGuid=AB/CD\n[User2]\nName=C\nGuid=12AB-CD\n");
  ASSERT_EQ(g_UserList.ReadIni(ini_.c_str()), 3);
  EXPECT_STREQ(g_CurrentUser.m_szName, "");  // the bad default matches nobody
  for (int i = 0; i < 3; ++i) {
    const CUser* u = g_UserList.GetAt(i);
    char path[512];
    ASSERT_TRUE(u->GetSaveFileName(path, sizeof path, 2)) << i;
    // The folder itself contains slashes, so only the part after it is examined.
    std::string name = std::string(path).substr(std::strlen(g_szDataFolder));
    EXPECT_EQ(name.find('/'), std::string::npos) << path;
    EXPECT_EQ(name.find(".."), std::string::npos) << path;
  }
  char path[512];
  g_UserList.GetAt(2)->GetSaveFileName(path, sizeof path, 5);
  EXPECT_EQ(std::string(path), std::string(g_szDataFolder) + "Gablestone5_Track5_12AB-CD.sav");
  // A GUID placed in the field directly has not passed through ReadIni, so GetSaveFileName must
  // refuse it by itself. It also refuses a buffer too small for the path, as with the 10 bytes
  // below.
  CUser bad;
  std::snprintf(bad.m_szGuid, sizeof bad.m_szGuid, "x/../y");
  EXPECT_FALSE(bad.GetSaveFileName(path, sizeof path, 2));
  EXPECT_FALSE(g_UserList.GetAt(2)->GetSaveFileName(path, 10, 2));
  g_szDataFolder[0] = 0;
}

// WriteIni returns the number of profiles written and must leave the sections of other code in
// place. With a null GUID the default is stored as None.
TEST_F(UserTest, WriteIniListsProfilesAndKeepsOtherSections) {
  WriteFile("[Audio]\nMusicVolume=40\n[Unknown]\nX=1\n");
  g_UserList.Add("Ann", true);
  g_UserList.Add("Bob", false);
  EXPECT_EQ(g_UserList.WriteIni(ini_.c_str(), g_CurrentUser.m_szGuid), 2);
  std::string text = ReadFile();
  EXPECT_NE(text.find("NumUsers=2"), std::string::npos);
  EXPECT_NE(text.find(std::string("DefaultUserGuid=") + g_CurrentUser.m_szGuid), std::string::npos);
  EXPECT_NE(text.find("[Unknown]"), std::string::npos);
  EXPECT_NE(text.find("MusicVolume=40"), std::string::npos);
  g_UserList.WriteIni(ini_.c_str(), nullptr);
  EXPECT_NE(ReadFile().find("DefaultUserGuid=None"), std::string::npos);
  g_UserList.ReadIni(ini_.c_str());
  EXPECT_STREQ(g_UserList.GetAt(1)->m_szName, "Bob");
}

// What the settings file's judge finds lost: the cut and damaged forms of a two-profile file.
TEST_F(UserTest, TheSettingsJudgeFindsLostProfiles) {
  // AllLevelConstructions is the last key the game writes in a section, so finding it shows that
  // the section was not cut short.
  const std::string user0 = "[User0]\nName=Ann\nGuid=AAAA-1111\nAllLevelConstructions=00\n";
  const std::string user1 = "[User1]\nName=Bob\nGuid=BBBB-2222\nAllLevelConstructions=00\n";
  // The cut case drops the last ten characters of the second section, which leaves the key as
  // AllLevelConstru, so it counts as missing. The last two cases fail on the GUID alone: one
  // contains a slash, the other is absent.
  struct Case {
    std::string text;
    bool bWhole;
  } cases[] = {
      {"[Misc]\nNumUsers=2\n" + user0 + user1, true},
      {"[Misc]\nNumUsers=1\n" + user0 + user1, true},  // a profile removed leaves its section
      {"[Audio]\nMusicVolume=4\n", true},               // no profiles yet
      {"[Misc]\nNumUsers=2\n" + user0, false},          // a profile gone
      {"[Misc]\nNumUsers=2\n" + user0 + user1.substr(0, user1.size() - 10), false},  // cut in its last line
      {"[Misc]\nNumUsers=2\n" + user0 + "[User1]\nName=Bob\nGuid=BBBB-2222\n", false},
      {"[Misc]\nNumUsers=2\n" + user0 + "[User1]\nName=Bob\nGuid=BB/B\nAllLevelConstructions=0\n", false},
      {"[Misc]\nNumUsers=2\n" + user0 + "[User1]\nName=Bob\nAllLevelConstructions=0\n", false},
  };
  // A file written before, or by hand, may lack keys the game writes now.
  std::string sWhy;
  // With false as the second argument a section without AllLevelConstructions still passes; with
  // true, the same lack fails the file in the cases below.
  EXPECT_TRUE(CUserList::IsWholeIni("[Misc]\nNumUsers=1\n[User0]\nName=Ann\nGuid=AAAA-1111\n", false, sWhy));
  for (const Case& c : cases) {
    sWhy.clear();
    EXPECT_EQ(CUserList::IsWholeIni(c.text, true, sWhy), c.bWhole) << c.text;
    // A reason is given exactly when the file is judged not whole.
    EXPECT_EQ(sWhy.empty(), c.bWhole) << sWhy;
  }
}

// A byte flipped in a Guid line would orphan the profile's saved game: the GUID of the one saved
// game a character or two away comes back instead of a new one.
TEST_F(UserTest, ADamagedGuidTakesBackItsSavedGame) {
  // ReadIni looks for saved games here, so the folder has to be set before any case is read.
  std::snprintf(g_szDataFolder, sizeof g_szDataFolder, "%s/", dir_.c_str());
  const std::string ann = "3F2504E0-4F89-11D3-9A0C-0305E82C3301", bob = "7A1B2C3D-0000-4000-8000-00000000BEEF";
  std::ofstream(dir_ / ("Gablestone5_Track2_" + ann + ".sav")) << "x";
  std::ofstream(dir_ / ("Gablestone5_Track5_" + bob + ".sav.bak")) << "x";
  // In the third case the literal is split after \x01, since a hex escape would otherwise take the
  // following 1 as one of its digits. The fourth GUID lacks three characters but is still hex
  // digits and hyphens, so it is kept unchanged. In the last case Bob's GUID is one digit away
  // from Ann's, yet he keeps it because Ann holds hers.
  struct Case {
    std::string annGuid, bobGuid;
    std::string annAfter, bobAfter;  // "" for a new GUID
  } cases[] = {
      {ann, bob, ann, bob},
      {"3F2504E0-4F89-11D3-9A0C-0305E82C3302", bob, ann, bob},       // a hex digit changed
      {"3F2504E0-4F89-11D3-9A0C-0305E82C33\x01" "1", bob, ann, bob},  // not a GUID any more
      {"3F2504E0-4F89-11D3-9A0C-0305E82C3", bob, "3F2504E0-4F89-11D3-9A0C-0305E82C3", bob},  // too far
      {"3F2504E0-4F89-11D3-9A0C-0305E82C33\x01", bob, "", bob},       // too far, and no GUID
      // A saved game another profile holds is never taken.
      {ann, "3F2504E0-4F89-11D3-9A0C-0305E82C3302", ann, "3F2504E0-4F89-11D3-9A0C-0305E82C3302"},
  };
  for (const Case& c : cases) {
    WriteFile("[Misc]\nNumUsers=2\n[User0]\nName=Ann\nGuid=" + c.annGuid + "\n[User1]\nName=Bob\nGuid=" + c.bobGuid + "\n");
    // Each read replaces the profiles of the case before.
    ASSERT_EQ(g_UserList.ReadIni(ini_.c_str()), 2);
    for (int i = 0; i < 2; ++i) {
      const std::string got = g_UserList.GetAt(i)->m_szGuid, want = i ? c.bobAfter : c.annAfter;
      // A new GUID cannot be foretold, so it only has to differ from both known ones and be of
      // about full length.
      if (want.empty())
        EXPECT_TRUE(got != ann && got != bob && got.size() > 30) << got;
      else
        EXPECT_EQ(got, want) << c.annGuid << " " << c.bobGuid;
    }
  }
  g_szDataFolder[0] = 0;
}

}  // namespace

