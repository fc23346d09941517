/*
 * Runs the startup options dialog and the go-to-level dialog without a display, with a hook
 * playing the user. The hook receives the dialog window, clicks, types or closes, and the test
 * then checks the return value, the ini file, the globals or the posted messages. Each test works
 * on its own ini file in a fresh temporary folder. The hooks, the level link and the message queue
 * are process-wide, so they are reset between tests.
 */
#include "screens/dialogs/windialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/util/iniutil.h"
#include "game/core/startup.h"
#include "platform/win/windows_shim.h"
#include "platform/sys/winprofile.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

// Ties a check box to its ini section and key and, through a member pointer, to the option field
// loaded from that key, so one loop can check the control, the file and the struct.
struct Box {
  int id;
  const char* section;
  const char* key;
  int CStartupOptions::*value;
};
// Every check box and the key it edits; "Disable 32-bit color" is checked while the key is 0.
const Box kBoxes[] = {
    {1010, "Display", "FullScreen32Bit", &CStartupOptions::nFullScreen32Bit},
    {1006, "Display", "DisableOptiBlits", &CStartupOptions::nDisableOptiBlits},
    {1016, "Display", "DisableQuickSwitch", &CStartupOptions::nDisableQuickSwitch},
    {1009, "Audio", "DisableAllAudio", &CStartupOptions::nDisableAllAudio},
    {1011, "Audio", "DisableLowMemDS", &CStartupOptions::nDisableLowMemDS},
    {1013, "Audio", "DisableFreqControl", &CStartupOptions::nDisableFreqControl},
    {1012, "Audio", "ForceAudioDS", &CStartupOptions::nForceAudioDS},
    {1015, "Internal", "EnableSleep", &CStartupOptions::nEnableSleep},
    {1008, "Internal", "EnableLogging", &CStartupOptions::nEnableLogging},
};

class WinDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::ResetMessageQueue();
    RegisterDialogTemplates();
    dir = fentest::MakeUniqueTempDir("windialogs_test");
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir);
    ini = (dir / "Gablestone5.ini").string();
  }
  // Hooks set by the tests often capture locals by reference, so they must be gone before another
  // dialog can call them. The folder is removed last, with the ini file in it.
  void TearDown() override {
    fenplat::SetDialogHook(nullptr);
    fenplat::SetLaunchHook(nullptr);
    SetGotoLevelLink(CGotoLevelLink());
    fenplat::ResetMessageQueue();
    fs::remove_all(dir);
  }
  // Installs act as the user and runs the dialog to its end. The result is 1 when the options were
  // accepted and 2 when the dialog ended in another way. The folder is passed with a trailing
  // slash, which the folder button test expects to see again.
  int Run(std::function<void(HWND)> act) {
    fenplat::SetDialogHook([act](HWND h, const char*) { act(h); });
    return RunStartupOptionsDialog(ini.c_str(), (dir.string() + "/").c_str());
  }
  CStartupOptions Load() {
    CStartupOptions o;
    LoadStartupOptions(o, ini.c_str());
    return o;
  }
  // Binary mode keeps line endings as stored, so two texts compare equal only if the file bytes
  // are the same.
  std::string FileText() {
    std::ifstream f(ini, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  fs::path dir;
  std::string ini;
};

TEST_F(WinDialogsTest, EveryCheckBoxEditsItsKey) {
  for (const Box& b : kBoxes) {
    // Without a file every option starts from its default. If the file stayed, the box changed in
    // the last pass would fail the check on the other boxes below.
    fs::remove(ini);
    const CStartupOptions defaults;
    bool bShownChecked = true;
    EXPECT_EQ(Run([&](HWND h) {
                bShownChecked = IsDlgButtonChecked(h, b.id) == BST_CHECKED;
                fenplat::DialogClick(h, b.id);
                fenplat::DialogClick(h, IDOK);
              }),
              1);
    // Box 1010 is inverted: it starts unchecked while its option is on, and the click that checks
    // it writes 0. The other boxes show their default directly, so a default of 0 is unchecked and
    // becomes 1.
    EXPECT_EQ(bShownChecked, b.id == 1010 ? false : defaults.*b.value != 0) << b.key;
    CStartupOptions o = Load();
    EXPECT_EQ(o.*b.value, defaults.*b.value ? 0 : 1) << b.key;
    for (const Box& other : kBoxes) {
      if (&other == &b) continue;
      // Accepting the dialog may write more than one key, so the other options are checked for
      // still having their defaults.
      EXPECT_EQ(o.*other.value, defaults.*other.value) << b.key << " changed " << other.key;
    }
    EXPECT_EQ(o.nFullScreen, 1);
    EXPECT_EQ(ReadIniInt(b.section, b.key, -1, ini.c_str()), defaults.*b.value ? 0 : 1);
  }
}

// Stores 5 under each key to show that nonzero counts as on and is written back as 1. For the
// inverted box 1010 the 5 means unchecked, which is also written as 1.
TEST_F(WinDialogsTest, ValuesInTheFileShowAsChecksAndComeBackAsZeroOrOne) {
  for (const Box& b : kBoxes) WritePrivateProfileStringA(b.section, b.key, "5", ini.c_str());
  WritePrivateProfileStringA("Display", "FullScreen", "0", ini.c_str());
  EXPECT_EQ(Run([&](HWND h) {
              EXPECT_EQ(IsDlgButtonChecked(h, 1002), BST_UNCHECKED);
              EXPECT_EQ(IsDlgButtonChecked(h, 1004), BST_CHECKED);
              for (const Box& b : kBoxes)
                EXPECT_EQ(IsDlgButtonChecked(h, b.id), b.id == 1010 ? BST_UNCHECKED : BST_CHECKED) << b.key;
              // Return accepts the dialog like the OK button, so the result is 1 here too.
              fenplat::DialogKey(h, VK_RETURN);
            }),
            1);
  for (const Box& b : kBoxes) EXPECT_EQ(ReadIniInt(b.section, b.key, -1, ini.c_str()), 1) << b.key;
  EXPECT_EQ(ReadIniInt("Display", "FullScreen", -1, ini.c_str()), 0);
}

TEST_F(WinDialogsTest, FullScreenRadios) {
  const struct {
    int nStored;
    int nAction;  // a radio to click, 0 to clear both
    // With both radios cleared the stored value is kept: the row {1, 0, 1} leaves 1 in the file
    // and {0, 0, 0} leaves 0. A clicked radio decides the value whatever was stored.
    int nWritten;
  } rows[] = {{1, 1004, 0}, {0, 1002, 1}, {1, 0, 1}, {0, 0, 0}, {1, 1002, 1}};
  for (const auto& r : rows) {
    WriteIniInt("Display", "FullScreen", r.nStored, ini.c_str());
    Run([&](HWND h) {
      if (r.nAction)
        fenplat::DialogClick(h, r.nAction);
      else
        CheckRadioButton(h, 1002, 1004, 0);
      fenplat::DialogClick(h, IDOK);
    });
    EXPECT_EQ(ReadIniInt("Display", "FullScreen", -1, ini.c_str()), r.nWritten)
        << r.nStored << " " << r.nAction;
  }
}

TEST_F(WinDialogsTest, CancelAndClosingChangeNothing) {
  // The value 7 would turn into 1 if the dialog saved, so the text comparison catches a save even
  // where the on or off meaning would stay the same.
  WritePrivateProfileStringA("Audio", "DisableAllAudio", "7", ini.c_str());
  const std::string before = FileText();
  // The last way does nothing at all: when the hook returns with the dialog still open, the run
  // also ends as a cancel.
  const std::function<void(HWND)> ways[] = {
      [](HWND h) { fenplat::DialogClick(h, IDCANCEL); },
      [](HWND h) { fenplat::DialogKey(h, VK_ESCAPE); },
      [](HWND h) { fenplat::DialogClose(h); },
      [](HWND) {},
  };
  for (const auto& way : ways) {
    // Two controls are changed before leaving, so there are edits to lose. The same file serves
    // all four ways because none of them may alter it.
    EXPECT_EQ(Run([&](HWND h) {
                fenplat::DialogClick(h, 1004);
                fenplat::DialogClick(h, 1008);
                way(h);
              }),
              2);
    EXPECT_EQ(FileText(), before);
  }
}

TEST_F(WinDialogsTest, FolderButtonOpensTheDataFolderAsOneArgument) {
  std::vector<std::vector<std::string>> launched;
  // The argument array ends with a null pointer. It is copied into strings here, so the test does
  // not depend on how long the caller keeps it.
  fenplat::SetLaunchHook([&](const char* const* argv) {
    std::vector<std::string> v;
    for (; *argv; ++argv) v.push_back(*argv);
    launched.push_back(v);
    return true;
  });
  EXPECT_EQ(Run([](HWND h) {
              // The folder button does not end the dialog, so it is still open after the click,
              // and the result of 2 comes from the hook returning without a choice.
              fenplat::DialogClick(h, 1014);
              EXPECT_TRUE(fenplat::IsDialogOpen(h));
            }),
            2);
  ASSERT_EQ(launched.size(), 1u);
  // The folder has to arrive as a single argument after the program name, not as part of a command
  // line that would be split at spaces.
  EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", dir.string() + "/"}));
  // A folder that is not an absolute path is never handed to the opener.
  fenplat::SetDialogHook([](HWND h, const char*) { fenplat::DialogClick(h, 1014); });
  // The path -x is relative and would also read as an option to the opener. The count staying at 1
  // shows that the click launched nothing.
  RunStartupOptionsDialog(ini.c_str(), "-x");
  EXPECT_EQ(launched.size(), 1u);
}

TEST_F(WinDialogsTest, StartupDialogShowsTheCaptionsAndLabels) {
  Run([](HWND h) {
    const struct {
      int id;
      const char* text;
    } rows[] = {{1002, "Full Screen"},
                {1004, "Windowed mode"},
                {1010, "Disable 32-bit color"},
                {1015, "Enable Sleep instead of Snooze"},
                {1, "&Play Game"},
                {1014, "Folder..."}};
    for (const auto& r : rows) {
      char buf[64];
      GetDlgItemText(h, r.id, buf, sizeof buf);
      EXPECT_STREQ(buf, r.text);
    }
  });
}

// Mode 1 caps the level at 8 and mode 0 at the number of levels, and the result is at least 1 even
// with no levels. Text is read up to the first character that is not a digit, so "12x" gives 12,
// and text without a number gives 1. A number too large for an int ends at the cap instead of
// wrapping.
TEST(GotoLevel, ClampTable) {
  const struct {
    const char* text;
    int mode;
    int levels;
    int level;
  } rows[] = {
      {"0", 0, 20, 1},    {"99", 1, 20, 8},
      {"7", 1, 20, 7},    {"25", 0, 20, 20},
      {"20", 0, 20, 20},  {"", 0, 20, 1},
      {"abc", 0, 20, 1},  {"-3", 1, 20, 1},
      {"12x", 0, 20, 12}, {"99999999999999999999999", 0, 20, 20},
      {"5", 0, 0, 1},
  };
  for (const auto& r : rows) EXPECT_EQ(ClampGotoLevel(r.text, r.mode, r.levels), r.level) << r.text;
}

// These two stand outside the test so that the link's lambdas, which capture nothing, can reach
// them.
int g_nLevel = 0;
int g_nSetLevel = 0;

// The level is clamped by the mode chosen in the dialog, not by the mode before it: "99" becomes 8
// after switching to mode 1, and 12, the track's level count, after switching to mode 0.
TEST_F(WinDialogsTest, GotoLevelChangesModeAndLevelAndRestarts) {
  CGotoLevelLink link;
  link.pfnGetLevel = [] { return g_nLevel; };
  link.pfnSetLevel = [](int n) { g_nSetLevel = n; };
  link.pfnTrackLevels = [](int) { return 12; };
  SetGotoLevelLink(link);
  const struct {
    int mode;
    int radio;  // clicked, 0 none
    const char* typed;
    int result_mode;
    int result_level;
  } rows[] = {{0, 1017, "99", 1, 8}, {1, 1016, "99", 0, 12}, {1, 0, "0", 1, 1}, {0, 0, "5", 0, 5}};
  for (const auto& r : rows) {
    // Emptied for each row, so the message taken below must come from this row's dialog.
    fenplat::ResetMessageQueue();
    g_nGameMode = r.mode;
    g_nLevel = 3;
    g_nSetLevel = 0;
    fenplat::SetDialogHook([&](HWND h, const char* name) {
      EXPECT_STREQ(name, "GOTO_LEVEL");
      char buf[32];
      // Control ids are per dialog: 1015 is the level field here but a check box in the startup
      // options, and 1016 is a radio here.
      GetDlgItemText(h, 1015, buf, sizeof buf);
      EXPECT_STREQ(buf, "3");
      EXPECT_EQ(IsDlgButtonChecked(h, r.mode == 0 ? 1016 : 1017), BST_CHECKED);
      if (r.radio) fenplat::DialogClick(h, r.radio);
      // The typed text replaces the 3 already in the field. Appending would make "35" of the last
      // row, which would be clamped to 12 instead of giving 5.
      fenplat::DialogType(h, 1015, r.typed, true);
      fenplat::DialogKey(h, VK_RETURN);
    });
    EXPECT_TRUE(ShowGotoLevelDialog());
    EXPECT_EQ(g_nGameMode, r.result_mode) << r.typed;
    EXPECT_EQ(g_nSetLevel, r.result_level) << r.typed;
    MSG m{};
    // The dialog does not restart the game itself but posts a command for the message loop, so the
    // test takes it from the queue.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(LOWORD(m.wParam), 43034);
    EXPECT_EQ(m.lParam, 1);
  }
  // Cancel leaves everything as it was and restarts nothing.
  fenplat::ResetMessageQueue();
  g_nGameMode = 0;
  g_nSetLevel = 0;
  fenplat::SetDialogHook([](HWND h, const char*) {
    // Both the mode and the level are edited first, so the unchanged globals below prove that
    // edits are applied only on acceptance.
    fenplat::DialogClick(h, 1017);
    fenplat::DialogType(h, 1015, "6", true);
    fenplat::DialogClose(h);
  });
  EXPECT_FALSE(ShowGotoLevelDialog());
  EXPECT_EQ(g_nGameMode, 0);
  EXPECT_EQ(g_nSetLevel, 0);
  EXPECT_EQ(fenplat::GetQueuedMessageCount(), 0u);
}

// Cancelling the options is a normal way out: WinMain returns 0, no main window has been made and
// the startup failed flag stays clear.
TEST_F(WinDialogsTest, AdvancedOptionsCancelEndsWinMainBeforeTheWindow) {
  int shown = 0;
  fenplat::SetDialogHook([&](HWND h, const char* name) {
    EXPECT_STREQ(name, "STARTUP_OPTIONS");
    ++shown;
    fenplat::DialogClick(h, IDCANCEL);
  });
  // WinMain takes a writable command line, so this is an array and not a string literal.
  char cmd[] = "-adv";
  EXPECT_EQ(WinMain(reinterpret_cast<HINSTANCE>(GetModuleHandleA(nullptr)), nullptr, cmd, SW_SHOWNORMAL), 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(fenplat::GetMainWindow(), nullptr);
  EXPECT_FALSE(g_bStartupFailed);
}

}  // namespace
