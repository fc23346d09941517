/*
 * Runs the game manager through start-up and shutdown inside a throwaway folder tree, with a
 * headless window and a display engine whose answers are scripted. The fixture builds that setting
 * before a test and undoes it afterwards, because the manager works through process-wide globals,
 * an environment variable and installed hooks. A test typically writes a settings file or loose
 * .fif files, calls Init, looks at the globals, and then calls Term. Settings are checked after
 * Term, since shutdown is what saves them. Where a second run is needed, a new manager is made
 * once the first has been ended.
 */
#include "game/core/gamemgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/builtincontent.h"
#include "platform/sys/atomicfile.h"
#include "platform/sys/fenbackend.h"
#include "engine/util/fenlog.h"
#include "engine/app/fenwnd.h"
#include "game/core/buildsettings.h"
#include "game/core/engineseam.h"
#include "game/core/gameglobals.h"
#include "game/core/gamecmds.h"
#include "game/core/gameframe.h"
#include "game/core/gamestatemgr.h"
#include "game/scores/highscore.h"
#include "screens/msgbox/msgbox.h"
#include "game/core/startup.h"
#include "game/text/gametext.h"
#include "game/util/gameutil.h"
#include "game/profile/options.h"
#include "game/util/soundcues.h"
#include "tests/game/core/testwindow.h"
#include "game/profile/user.h"
#include "platform/win/winmsg.h"
#include "platform/ui/winmsgbox.h"
#include "platform/win/winres.h"
#include "platform/sys/winsys.h"
#include "platform/sys/wintime.h"
#include "platform/win/winwnd.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// A window object over a real (headless) window.
class TestWnd : public CFenWnd {
 public:
  explicit TestWnd(HWND h) { m_hWnd = h; }
  // The handle is borrowed from the fixture, which closes the window itself, so it is cleared
  // before the base destructor can see it.
  ~TestWnd() override { m_hWnd = nullptr; }
};

// The engine's part of the start-up, scripted: each display start answers from the list.
struct FakeEngine : CGameEngineSeam {
  std::vector<bool> answers;
  std::vector<std::pair<int, DWORD>> starts;  // depth, flags
  bool InitEngine(HWND h, int w, int hgt, int depth, DWORD flags) override {
    // The attempt is recorded before it is answered, so refused starts show up in the list too.
    starts.push_back({depth, flags});
    // The push above makes size() - 1 the index of this call. With answers {false, true} the first
    // call gets false and the second true; a third would be past the end and fall back to entry 0,
    // false. An empty list accepts every call.
    bool ok = answers.empty() ? true : answers[starts.size() - 1 < answers.size() ? starts.size() - 1 : 0];
    // A scripted yes still goes through the base class, so the real result can turn it into a
    // failure, while a scripted no never reaches the base.
    return ok && CGameEngineSeam::InitEngine(h, w, hgt, depth, flags);
  }
};

// One message box as the hook saw it, with the texts copied so that they outlast the hook call.
struct Box {
  std::string text, caption;
  UINT type;
};

class GameMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    fenplat::SetVirtualScreenSize(1920, 1080);
    // This name becomes the default profile's name, which is why tests without saved users expect
    // "tester".
    fenplat::OverrideUserName("tester");
    // Options that keep their value as the default between starts in one process.
    g_bFullScreen32Bit = true;
    g_bDisableLowMemDS = g_bDisableFreqControl = g_bForceAudioDS = false;
    g_bDisableOptiBlits = g_bDisableQuickSwitch = false;
    RegisterBuiltInContent();
    root_ = fentest::MakeUniqueTempDir("fenmgr");
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ / "prog");
    fs::create_directories(root_ / "xdg");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // getenv returns null for an unset variable, and a std::string must not be built from null, so
    // unset is remembered as empty.
    oldXdg_ = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    CGameMgr::OverrideProgramFolder((root_ / "prog").c_str());
    // The folder is made before Init so that a test can put a settings file there first.
    data_ = root_ / "xdg" / "Fenmoor" / "Gablestone5";
    fs::create_directories(data_);
    SetEngineSeam(&engine_);
    // answer_ is read when a box appears, not when the hook is installed, so a test can change its
    // reply between two starts. The hook holds this fixture's pointer and has to be removed in
    // TearDown.
    fenplat::SetMessageBoxHook([this](const char* t, const char* c, UINT type) {
      boxes_.push_back({t, c, type});
      return answer_;
    });
    hWnd_ = gametest::OpenTestWindow("GameMgrTestClass");
    ASSERT_NE(hWnd_, nullptr);
    wnd_ = std::make_unique<TestWnd>(hWnd_);
  }
  void TearDown() override {
    // Shutdown comes first because it writes files and may still need the window, the engine and
    // the folders. Tests that have already called Term rely on a second call doing nothing.
    mgr_.Term();
    wnd_.reset();
    gametest::CloseTestWindow(hWnd_, "GameMgrTestClass");
    fenplat::SetMessageBoxHook(nullptr);
    SetEngineSeam(nullptr);
    CGameMgr::OverrideProgramFolder(nullptr);
    fenplat::ResetUserName();
    setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
    fenplat::ResetMessageQueue();
    fs::remove_all(root_);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before Init
  // reads it. Opening truncates, so each call replaces the whole file, including anything an
  // earlier shutdown saved.
  void Ini(const std::string& text) { std::ofstream(data_ / "Gablestone5.ini", std::ios::binary) << text; }
  // A file that can't be opened reads as an empty string, so a search in it fails instead of
  // stopping the test.
  std::string Read(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string Log() { return Read(data_ / "test_game.log"); }
  // Messages are removed as they are read, so a call whose result is dropped serves to empty the
  // queue.
  std::vector<UINT> Posted() {
    std::vector<UINT> ids;
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) ids.push_back(m.message);
    return ids;
  }
  fs::path root_, data_;
  std::string oldXdg_;
  FakeEngine engine_;
  std::vector<Box> boxes_;
  int answer_ = IDOK;
  HWND hWnd_ = nullptr;
  std::unique_ptr<TestWnd> wnd_;
  CGameMgr mgr_;
};

// Each line in turn must follow the one before somewhere later in the log.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines) {
  size_t pos = 0;
  for (const std::string& line : lines) {
    size_t at = log.find(line, pos);
    // An assertion here ends only this helper; the calling test is marked as failed but carries
    // on.
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << line;
    // The search resumes behind the match, so a line listed twice must also occur twice in the
    // log.
    pos = at + line.size();
  }
}

TEST_F(GameMgrTest, StartUpAndShutdownLogEveryStepInOrder) {
  Ini("[Internal]\nEnableLogging=1\n");
  ASSERT_TRUE(mgr_.Init(wnd_.get(), "game.exe"));
  EXPECT_TRUE(g_bInitDone);
  EXPECT_EQ(g_GameStateMgr.GetCurrentState()->GetId(), kStateLogo);
  EXPECT_EQ(g_GameStateMgr.GetPreviousId(), kStateLoading);
  mgr_.Term();
  std::string log = Log();
  // The flags value 5248 is 0x1480, the same number the display tests expect for a first
  // full-screen attempt.
  ExpectInOrder(log, {
      "Logging intitialized (with flushing)\n", "Application ", " started\n", "CGameMgr::Init() - Enter\n",
      "Initializing RezMgr by opening the main rez file...\n", "Added MAIN rez file\n",
      "Attempting to add optional EDITION rez file...\n", "EDITION rez file not found\n",
      "Attempting to add optional PARTNER rez file...\n", "PARTNER rez file not found\n",
      "Attempting to add optional LOCALIZE rez file...\n", "Attempting to add optional EXTRA rez file...\n",
      "EXTRA rez file not found\n", "Initializing FreeType library...\n", "Loading fif files...\n",
      "loaded info\\language.fif\n", "loaded info\\lang-english.fif\n", "CFenInfo::DumpToLog start\n",
      "CFenInfo::DumpToLog end\n", "Loading build parameter overrides...\n", "Looking for a custom channel id...\n",
      "Custom channel id not found\n", "Loading build parameter overrides from the registry...\n",
      "Version string is v1.1.fen...\n", "Version string with time stamp is v1.1.fen (", "Channel ID is empty\n",
      "Initializing FenText...\n", "translation table low = 0 high = 0 file = \n",
      "Performing version adjustments...\n", "Initializing network communications...\n",
      "Loading option settings...\n", "Checking memory for audio down-sample. Available memory is: ",
      "g_bConvertSounds44to22 = false\n", "g_bConvertSoundsTo8Bit = ", "g_bDisableFreqControl = false\n",
      "Initializing and loading the user manager...\n", "Checking for valid window mode settings...\n",
      "Initializing Kiln with Flags value = 5248\n", "StartFullScreen = true\n",
      "Kiln has been successfully initialized.\n", "Adding OggVorbis sound decoder...\n", "Adding Fim decoder...\n",
      "Adding logics...\n", "Setting up house data...\n", "Initializing the State manager...\n",
      "Loading global images...\n", "Loading global sounds...\n", "Loading global animations...\n",
      "Initializing message box draw statics...\n",
      "WARNING - Unable to set the primary buffer format for the sounds!\n", "Initializing the music loader...\n",
      "Initializing the house image manager...\n", "Setting starting state (1)...\n", "CGameMgr::Init() - Exit\n",
      "CGameMgr::Term() - Enter\n", "Terminating the state manager...\n", "Saving options...\n", "Saving users...\n",
      "Terminating the User manager...\n", "Terminating the HighScores manager...\n",
      "Terminating the music loader...\n", "Terminating HouseImageMgr...\n", "Terminating Kiln...\n",
      "Closing RezMgr...\n", "Terminating FenText...\n", "Terminating the FreeType library...\n",
      "Terminating the leaderboards...\n", "Terminating the network communications...\n",
      "Terminating the base class...\n", "Terminating the log system - END\n"});
  // Comparing with false reverses the test: the line has to be in the log.
  EXPECT_EQ(log.find("CFenInfo::Load line = [BUILD]") == std::string::npos, false);

  // Term runs once: a second call leaves the log and the settings as they are.
  std::string ini = Read(data_ / "Gablestone5.ini");
  mgr_.Term();
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(Read(data_ / "Gablestone5.ini"), ini);
  // The settings file held only the logging switch, so this counts as the first run and one user
  // is created under the overridden name.
  EXPECT_NE(ini.find("NumRuns=1\n"), std::string::npos);
  EXPECT_NE(ini.find("NumUsers=1\n"), std::string::npos);
  EXPECT_NE(ini.find("Name=tester\n"), std::string::npos);
}

TEST_F(GameMgrTest, LoggingOffWritesNoLog) {
  Ini("[Internal]\nEnableLogging=0\n");
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  mgr_.Term();
  EXPECT_FALSE(fs::exists(data_ / "test_game.log"));
  EXPECT_FALSE(g_Log.IsOpen());
}

TEST_F(GameMgrTest, NoArchiveAtAllShowsTheBoxAndKeepsTheSettings) {
  // With the embedded main archive gone and no archive file in the program folder, Init has
  // nothing to open.
  fenplat::UnregisterResource("REZFILE", "MAIN");
  const std::string ini = "[Misc]\nNumUsers=1\nDefaultUserGuid=A-1\n[User0]\nName=Keep\nGuid=A-1\n[Levels]\nMaxLevel0=7\n";
  Ini(ini);
  EXPECT_FALSE(mgr_.Init(wnd_.get(), ""));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "ERROR - Can't load main data file. Please re-install the game.");
  EXPECT_EQ(boxes_[0].caption, "Gablestone 5 - The Lantern Years");
  EXPECT_EQ(boxes_[0].type, MB_OK | MB_ICONSTOP);
  mgr_.Term();
  // The file must stay identical byte for byte. If shutdown saved after a failed start, it would
  // replace the player's profile and levels with values that were never loaded.
  EXPECT_EQ(Read(data_ / "Gablestone5.ini"), ini);
  RegisterBuiltInContent();
}

TEST_F(GameMgrTest, AnArchiveFileBesideTheProgramIsReadFirstAndLooseInfoFilesWin) {
  // A folder named like the main archive is mounted in its place.
  fs::create_directories(root_ / "prog" / "GABLESTONE5.rez" / "INFO");
  // These names are in capitals while the start-up log shows them in lower case, so the title
  // check also depends on a lookup that ignores case.
  std::ofstream(root_ / "prog" / "GABLESTONE5.rez" / "INFO" / "LANGUAGE.FIF") << "[language]\ndefault=english\n";
  std::ofstream(root_ / "prog" / "GABLESTONE5.rez" / "INFO" / "LANG-ENGLISH.FIF")
      << "[string]\nID=GAME_TITLE\nval=From the folder\n";
  std::ofstream(root_ / "prog" / "game.fif") << "[locale]\nregion=europe\n";
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  char title[64];
  GetText("GAME_TITLE", title, sizeof title, "");
  EXPECT_STREQ(title, "From the folder");
  EXPECT_STREQ(g_Build.szRegion, "europe");
  // The archives' game.fif was not read at all: its [servers] hosts are missing too.
  EXPECT_STREQ(g_Build.szHighScoreServer, "scores.fenmoor.invalid");
}

TEST_F(GameMgrTest, LanguageComesFromTheFirstSourceThatLoads) {
  // A [[name]] line opens the part that stands in for that file. Only the English table's part may
  // be used, so the string X under [[other]] must stay unknown. The four backslashes here put two
  // into the file.
  std::ofstream(root_ / "prog" / "meta-english.fif")
      << "[[info\\\\lang-english.fif]]\n[string]\nID=GAME_TITLE\nval=Meta title\n[[other]]\n[string]\nID=X\nval=no\n";
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  char text[64];
  GetText("GAME_TITLE", text, sizeof text, "");
  EXPECT_STREQ(text, "Meta title");
  EXPECT_EQ(GetText("X", text, sizeof text, ""), 0);
  EXPECT_TRUE(g_LanguageMeta.bActive);
  EXPECT_TRUE(g_LanguageMeta.bLoose);
  // Only the meta file counted: the archive's English table was not read after it.
  EXPECT_EQ(GetText("ERROR_CANTINITKILN", text, sizeof text, ""), 0);
  mgr_.Term();

  // A language name that would leave the folder is refused.
  fs::remove(root_ / "prog" / "meta-english.fif");
  // The meta file had to go first, or it would supply the texts again. The refused name falls back
  // to English, and this time the archive's table is read, so the error text that was missing
  // above is found.
  std::ofstream(root_ / "prog" / "language.fif") << "[language]\ndefault=../../etc/x\n";
  CGameMgr other;
  ASSERT_TRUE(other.Init(wnd_.get(), ""));
  EXPECT_STREQ(g_szLanguage, "english");
  EXPECT_TRUE(g_bEnglish);
  EXPECT_GT(GetText("ERROR_CANTINITKILN", text, sizeof text, ""), 0);
  other.Term();
}

// A full-screen start at 32 bits is tried again at 16 bits, and then at 16 bits with bit 0x200
// added, the bit that FullScreen=0 also sets. A start that begins with FullScreen=0 or at 16 bits
// gets one attempt only.
TEST_F(GameMgrTest, DisplayStartRetries) {
  // The starts column lists colour depth and flags for each expected attempt. In the last row the
  // two options together exchange bit 0x400 for 0x800, turning 0x1480 into 0x1880.
  struct Case {
    const char* ini;
    std::vector<bool> answers;
    std::vector<std::pair<int, DWORD>> starts;
    bool ok;
  } cases[] = {
      {"", {false, false, true}, {{32, 0x1480}, {16, 0x1480}, {16, 0x1680}}, true},
      {"", {false, true}, {{32, 0x1480}, {16, 0x1480}}, true},
      {"", {false, false, false}, {{32, 0x1480}, {16, 0x1480}, {16, 0x1680}}, false},
      {"[Display]\nFullScreen=0\n", {false}, {{32, 0x1680}}, false},
      {"[Display]\nFullScreen32Bit=0\n", {false}, {{16, 0x1480}}, false},
      {"[Display]\nDisableSysMemToVid=1\n[Internal]\nPreLoadAllImages=1\n", {true}, {{32, 0x1880}}, true},
  };
  for (const Case& c : cases) {
    Ini(c.ini);
    // Assigning in place empties the list of starts while keeping the object's address, which the
    // engine seam still points to.
    engine_ = FakeEngine();
    engine_.answers = c.answers;
    // Repeated from SetUp because the cases share one test, and the value left by one start is the
    // default of the next.
    g_bFullScreen32Bit = true;
    boxes_.clear();
    CGameMgr mgr;
    EXPECT_EQ(mgr.Init(wnd_.get(), ""), c.ok) << c.ini;
    EXPECT_EQ(engine_.starts, c.starts) << c.ini;
    if (!c.ok) {
      // Even after three refused attempts there is one box, not one for each attempt.
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_EQ(boxes_[0].caption, "Gablestone: The Lantern Years");
      EXPECT_EQ(boxes_[0].type, MB_OK | MB_ICONSTOP);
      EXPECT_NE(boxes_[0].text.find("could not start its display"), std::string::npos);
    }
    mgr.Term();
  }
}

TEST_F(GameMgrTest, ASmallDesktopAsksBeforePlayingInAWindow) {
  fenplat::SetVirtualScreenSize(1024, 768);
  Ini("[Display]\nFullScreen=0\n");
  answer_ = IDNO;
  // Empties the queue, so a WM_CLOSE found later must have been posted during Init.
  Posted();
  EXPECT_FALSE(mgr_.Init(wnd_.get(), ""));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].text.find("too small"), std::string::npos);
  EXPECT_EQ(boxes_[0].type, MB_YESNO | MB_ICONQUESTION);
  // The question comes before any display start, so answering no leaves the engine untouched.
  EXPECT_TRUE(engine_.starts.empty());
  std::vector<UINT> posted = Posted();
  EXPECT_NE(std::find(posted.begin(), posted.end(), static_cast<UINT>(WM_CLOSE)), posted.end());
  mgr_.Term();

  answer_ = IDYES;
  boxes_.clear();
  CGameMgr yes;
  EXPECT_TRUE(yes.Init(wnd_.get(), ""));
  // Yes means full screen: the flags are 0x1480 without the 0x200 of a windowed start, and the
  // choice is saved as FullScreen=1.
  EXPECT_EQ(engine_.starts.back(), (std::pair<int, DWORD>{32, 0x1480}));
  yes.Term();
  EXPECT_NE(Read(data_ / "Gablestone5.ini").find("FullScreen=1\n"), std::string::npos);
}

// The code may stand anywhere in the command line and may have more characters behind it, as the
// second row shows, but its letter case must match. A null command line is accepted as having no
// code.
TEST_F(GameMgrTest, DeveloperModeNeedsTheExactCode) {
  struct Case {
    const char* cmd;
    bool dev;
  } cases[] = {{"-JVNRESR:567", true}, {"x -a -JVNRESR:5678", true}, {"-jvnresr:567", false}, {"", false},
               {nullptr, false}};
  for (const Case& c : cases) {
    CGameMgr mgr;
    ASSERT_TRUE(mgr.Init(wnd_.get(), c.cmd));
    // The flag is global and the second row leaves it true, so the third row passes only if it is
    // cleared between runs.
    EXPECT_EQ(g_bDevMode, c.dev) << (c.cmd ? c.cmd : "(null)");
    mgr.Term();
  }
}

TEST_F(GameMgrTest, ProfilesAcrossRunsAndBuildLabels) {
  Ini("[Misc]\nNumUsers=2\nDefaultUserGuid=B-2\nVersionSuffix=abc\n[User0]\nName=Ann\nGuid=A-1\n"
      "[User1]\nName=Bob\nGuid=B-2\n");
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  // The saved label differs, but this build's label is "fen": the profiles stay.
  EXPECT_EQ(g_UserList.GetCount(), 2);
  // DefaultUserGuid picks the current user, here the second record and not the first.
  EXPECT_STREQ(g_CurrentUser.m_szName, "Bob");
  g_CurrentUser.m_nNumPlays = 9;
  mgr_.Term();
  std::string ini = Read(data_ / "Gablestone5.ini");
  EXPECT_NE(ini.find("VersionSuffix=fen\n"), std::string::npos);
  EXPECT_NE(ini.find("NumPlays=9\n"), std::string::npos);  // the current user went back into its record

  // Another build label with a different saved one drops the profiles.
  std::ofstream(root_ / "prog" / "build.fif") << "[BUILD]\nVERSION_SUFFIX=xyz\n";
  // The settings are written afresh because the shutdown above saved the label as "fen". Now "abc"
  // meets a build labelled "xyz", so Ann is dropped and a single new user takes her place.
  Ini("[Misc]\nNumUsers=1\nDefaultUserGuid=A-1\nVersionSuffix=abc\n[User0]\nName=Ann\nGuid=A-1\n");
  CGameMgr other;
  ASSERT_TRUE(other.Init(wnd_.get(), ""));
  EXPECT_EQ(g_UserList.GetCount(), 1);
  EXPECT_STREQ(g_CurrentUser.m_szName, "tester");
  EXPECT_STREQ(g_szVersion, "v1.1.xyz");
  other.Term();
}

TEST_F(GameMgrTest, LoadingTheOptionsPicksThePlayMusic) {
  std::set<int> picked;
  for (int i = 0; i < 40; ++i) {
    // Zero lies outside the valid range 1 to 5, so a load that picked nothing would fail the lower
    // bound below.
    SetMusicNumber(0);
    mgr_.LoadOptions();
    picked.insert(GetMusicNumber());
  }
  // Forty loads must give at least two different numbers. If the five were equally likely, all
  // forty would agree about once in 5^39 runs.
  EXPECT_GT(picked.size(), 1u);
  // The set is sorted, so its first and last elements are the lowest and highest picks.
  EXPECT_GE(*picked.begin(), 1);
  EXPECT_LE(*picked.rbegin(), 5);
}

TEST_F(GameMgrTest, AMissingDataFolderFallsBackToTheProgramFolder) {
  fs::remove_all(root_ / "xdg");
  // A plain file in the folder's place makes creating anything beneath it fail, whatever rights
  // the test runs with.
  std::ofstream(root_ / "xdg") << "a file where the folder should be";
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  EXPECT_EQ(std::string(g_szDataFolder), (root_ / "prog").string() + "/");
  mgr_.Term();
  EXPECT_TRUE(fs::exists(root_ / "prog" / "Gablestone5.ini"));
}

// Shutdown writes the settings file and the registry file once each.
TEST_F(GameMgrTest, ShutdownWritesEachFileOnceAndDamageKeepsTheProfiles) {
  Ini("[Misc]\nNumUsers=1\nDefaultUserGuid={A-1}\n[User0]\nName=Ann\nGuid={A-1}\n");
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  // The counter keeps running, so it is read after Init to leave out writes made during start-up.
  const long before = fenplat::testing::AtomicWriteCount();
  mgr_.Term();
  EXPECT_EQ(fenplat::testing::AtomicWriteCount(), before + 2);
  EXPECT_TRUE(fs::exists(data_ / "Gablestone5.ini.bak"));

  // A damaged settings file: the last good copy still has the player's id, so the saved games
  // named after it are found again; the damaged file stays for the player to look at.
  const std::string garbage(512, '\0');
  Ini(garbage);
  CGameMgr again;
  ASSERT_TRUE(again.Init(wnd_.get(), ""));
  // Without the backup this would be a new profile named "tester" with another id.
  EXPECT_STREQ(g_CurrentUser.m_szGuid, "{A-1}");
  EXPECT_STREQ(g_CurrentUser.m_szName, "Ann");
  again.Term();
  EXPECT_EQ(Read(data_ / "Gablestone5.ini.damaged"), garbage);
}

TEST_F(GameMgrTest, ADataPathSubNameTooLongForThePathFallsBackToTheDefault) {
  const std::string name(kMaxDataPathSubName, 'n');
  std::snprintf(g_szDataPathSubName, sizeof g_szDataPathSubName, "%s", name.c_str());
  // SetUp's folder is removed, so the one found afterwards must have been made by the start
  // itself.
  fs::remove_all(root_ / "xdg" / "Fenmoor");
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  EXPECT_EQ(std::string(g_szDataFolder), data_.string() + "/");
  EXPECT_STREQ(g_szDataPathSubName, kDefaultDataPathSubName);
  mgr_.Term();
  EXPECT_TRUE(fs::exists(data_ / "Gablestone5.ini"));
  // Nothing else was made under the data root.
  int folders = 0;
  // Each entry with another name adds one, because the comparison counts as 1 when true.
  for (const auto& e : fs::directory_iterator(root_ / "xdg")) folders += e.path().filename() != "Fenmoor";
  EXPECT_EQ(folders, 0);
}

TEST_F(GameMgrTest, ChannelIdFromTheBuildThenTheRegistry) {
  std::ofstream(root_ / "prog" / "build.fif") << "[BUILD]\nVERSION_SUFFIX=plw\nCHANNEL_ID=from-build\n";
  ASSERT_TRUE(mgr_.Init(wnd_.get(), ""));
  EXPECT_STREQ(g_szChannelId, "from-build");  // the portal's value is missing
  mgr_.Term();
  // The registry's ChannelID under the product key still applies.
  ASSERT_TRUE(RegWriteString("ChannelID", "Software\\Fenmoor\\Gablestone5", "reg-42"));
  CGameMgr again;
  ASSERT_TRUE(again.Init(wnd_.get(), ""));
  // build.fif is still in place, so this shows that the registry's value replaces the build's.
  EXPECT_STREQ(g_szChannelId, "reg-42");
  again.Term();
}

}  // namespace

TEST_F(GameMgrTest, ResettingTheRecordsClearsTheLocalTablesOnlyOnYes) {
  // Init is not called in this test, so the score tables have to be set up by hand.
  InitLocalScoreTables();
  ASSERT_TRUE(g_aHighScores[0].AddEntry("Ann", 61000, 3, 0, 250, "{G}", "{I}", 0, 0, 0, false, 0, 0));
  // The command says only which question was answered; the answer itself is read from this global.
  // Both answers count as handled, but only yes empties the table.
  g_nLastMessageBoxAnswer = kCmdNo;
  EXPECT_TRUE(mgr_.OnCommand(0, kCmdMessageBoxAnswer, kReplyResetRecords));
  EXPECT_EQ(g_aHighScores[0].GetCount(), 1);
  g_nLastMessageBoxAnswer = kCmdYes;
  EXPECT_TRUE(mgr_.OnCommand(0, kCmdMessageBoxAnswer, kReplyResetRecords));
  EXPECT_EQ(g_aHighScores[0].GetCount(), 0);
}
