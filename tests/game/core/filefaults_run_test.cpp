// The real program run headless over a data folder whose files are damaged the ways a player's
// files get damaged: the settings cut in half or with a byte flipped, saved games damaged, a file
// too large for the disk to take, read-only files, folders in the place of files, an archive
// without the game's content, files of interrupted writes, and start options the game cannot
// follow. Each run checks what the player keeps (the profiles, their GUIDs, their saved games) and
// what they are told.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/programrun.h"
#include "tests/support/tempdir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The value of the first "Key=" line after the section header, or "".
std::string IniValue(const std::string& text, const std::string& section, const std::string& key) {
  const size_t at = text.find("[" + section + "]");
  if (at == std::string::npos) return {};
  const size_t end = text.find("\n[", at + 1);
  const size_t k = text.find("\n" + key + "=", at);
  if (k == std::string::npos || (end != std::string::npos && k > end)) return {};
  const size_t v = k + key.size() + 2;
  return text.substr(v, text.find('\n', v) - v);
}

class FileFaultRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Ok());
    data_ = dir_.Path() / "xdg" / "Fenmoor" / "Gablestone5";
    fs::create_directories(data_);
    binary_ = FEN_BINARY_DIR "/gablestone5";
  }

  // Runs the program with the script; its exit code (-1 when it did not end by itself). stderr
  // is kept in err_. A file size limit above 0 applies to every file the program writes.
  int Run(int nFrames, const std::string& sScript, std::vector<std::string> start = {}, long nFileLimit = 0) {
    const fs::path script = dir_.Path() / "input.txt";
    WriteAll(script, sScript);
    std::vector<std::string> args = {binary_, "--headless", "--frames", std::to_string(nFrames), "--input",
                                     script.string()};
    if (!frames_.empty()) args.insert(args.end(), {"--dump-frames", frames_, "--dump-every", "1000000"});
    args.insert(args.end(), start.begin(), start.end());
    return Exec(args, nFileLimit);
  }
  int Exec(std::vector<std::string> args, long nFileLimit = 0) {
    std::vector<char*> argv = fentest::CStrings(args);
    std::vector<std::string> env = fentest::ProgramEnvironment(dir_.Path() / "xdg");
    std::vector<char*> envp = fentest::CStrings(env);
    const fs::path errFile = dir_.Path() / "stderr.txt";
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      if (nFileLimit > 0) {
        const rlimit lim = {static_cast<rlim_t>(nFileLimit), static_cast<rlim_t>(nFileLimit)};
        setrlimit(RLIMIT_FSIZE, &lim);
      }
      execve(argv[0], argv.data(), envp.data());
      _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    err_ = ReadAll(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path Ini() const { return data_ / "Gablestone5.ini"; }
  std::string Guid(int nUser) { return IniValue(ReadAll(Ini()), "User" + std::to_string(nUser), "Guid"); }
  fs::path Save(const std::string& guid, int nTrack = 2) const {
    return data_ / ("Gablestone5_Track" + std::to_string(nTrack) + "_" + guid + ".sav");
  }
  // The log of the last run (logging is on in every settings file made here).
  std::string Log() { return ReadAll(data_ / "gablestone5.log"); }
  bool Loaded() { return Log().find("CPlayState - loaded: ") != std::string::npos; }

  // A profile Ann with a game saved in the middle of career level 4, then a second profile Bob
  // with a saved game of his own, as a second start writes them: the settings file whole with
  // both, and its last good copy.
  void TwoProfilesWithSavedGames() {
    WriteAll(Ini(), "[Internal]\nEnableLogging=1\n");
    ASSERT_EQ(Run(600, "250 command 19501 0\n300 command 45245 0\n500 command 43040 0\n", {"-level", "4"}), 0) << err_;
    ann_ = Guid(0);
    ASSERT_TRUE(fs::exists(Save(ann_))) << ann_;
    std::string text = ReadAll(Ini());
    const size_t user0 = text.find("[User0]");
    ASSERT_NE(user0, std::string::npos);
    const size_t end = text.find("\n[", user0 + 1);
    std::string bob = text.substr(user0, end == std::string::npos ? std::string::npos : end + 1 - user0);
    bob_ = "7A1B2C3D-0000-4000-8000-00000000BEEF";
    bob = std::regex_replace(bob, std::regex("\\[User0\\]"), "[User1]");
    bob = std::regex_replace(bob, std::regex("\nName=[^\n]*"), "\nName=Bob");
    bob = std::regex_replace(bob, std::regex("\nGuid=[^\n]*"), "\nGuid=" + bob_);
    text = std::regex_replace(text, std::regex("\nNumUsers=1"), "\nNumUsers=2");
    if (text.back() != '\n') text += '\n';
    WriteAll(Ini(), text + "\n" + bob);
    fs::copy_file(Save(ann_), Save(bob_));
    ASSERT_EQ(Run(5, ""), 0) << err_;
    ASSERT_EQ(Guid(1), bob_);
    ASSERT_NE(ReadAll(Ini()).find("Name=Bob"), std::string::npos);
    ASSERT_NE(ReadAll(fs::path(Ini().string() + ".bak")).find("Name=Bob"), std::string::npos);
  }

  // The profiles and the saved games came through: both names and GUIDs are in the settings, both
  // saved games are there, and Ann's continues.
  void ExpectProfilesAndGamesKept(const std::string& sWhen) {
    const std::string text = ReadAll(Ini());
    EXPECT_EQ(Guid(0), ann_) << sWhen;
    EXPECT_EQ(Guid(1), bob_) << sWhen;
    EXPECT_EQ(IniValue(text, "User1", "Name"), "Bob") << sWhen;
    EXPECT_EQ(IniValue(text, "Misc", "NumUsers"), "2") << sWhen;
    EXPECT_TRUE(fs::exists(Save(ann_))) << sWhen;
    EXPECT_TRUE(fs::exists(Save(bob_))) << sWhen;
    ASSERT_EQ(Run(60, "5 command 43042 0\n"), 0) << sWhen;
    EXPECT_TRUE(Loaded()) << sWhen << "\n" << err_;
  }

  fentest::ScopedTempDir dir_{"filefaults"};
  fs::path data_;
  std::string binary_, frames_, err_, ann_, bob_;
};

TEST_F(FileFaultRun, ASettingsFileCutInHalfGivesWayToItsLastGoodCopy) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  const std::string whole = ReadAll(Ini());
  ASSERT_EQ(whole.rfind("; whole file of ", 0), 0u);
  for (size_t cut : {whole.size() / 2, whole.size() - 3}) {
    WriteAll(Ini(), whole.substr(0, cut));
    ASSERT_EQ(Run(5, ""), 0);
    EXPECT_NE(err_.find("Gablestone5.ini is cut short"), std::string::npos) << err_;
    EXPECT_NE(err_.find("using its last good copy"), std::string::npos) << err_;
    EXPECT_EQ(ReadAll(fs::path(Ini().string() + ".damaged")), whole.substr(0, cut));
    fs::remove(Ini().string() + ".damaged");
    // A second start finds everything still there, and the good copy was never replaced by the cut.
    ExpectProfilesAndGamesKept("cut at " + std::to_string(cut));
    EXPECT_NE(ReadAll(fs::path(Ini().string() + ".bak")).find("Name=Bob"), std::string::npos);
  }
}

TEST_F(FileFaultRun, AByteFlippedInAGuidLineKeepsTheProfilesSavedGame) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  const std::string whole = ReadAll(Ini());
  const size_t at = whole.find("Guid=" + ann_) + 5 + 3;
  for (char flip : {'0', 'z', '\x7f'}) {
    std::string bad = whole;
    bad[at] = bad[at] == flip ? '1' : flip;
    WriteAll(Ini(), bad);
    ASSERT_EQ(Run(5, ""), 0);
    ExpectProfilesAndGamesKept(std::string("flipped to ") + flip);
  }
}

TEST_F(FileFaultRun, ADamagedSavedGameFallsBackToThePreviousSaveAndIsKept) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  // A second save of Ann's game: the first becomes the last good copy.
  ASSERT_EQ(Run(300, "5 command 43042 0\n100 command 43040 0\n"), 0);
  const fs::path save = Save(ann_), backup = save.string() + ".bak";
  ASSERT_TRUE(fs::exists(backup));
  const std::string good = ReadAll(save);
  std::string bad = good;
  for (size_t i = 1000; i < 1100; ++i) bad[i] = 'Q';
  WriteAll(save, bad);
  ASSERT_EQ(Run(60, "5 command 43042 0\n"), 0);
  EXPECT_TRUE(Loaded()) << err_;
  EXPECT_NE(err_.find("Your saved game was damaged, so the game saved before it was loaded instead."),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find(save.filename().string() + " is damaged; it is kept as " + save.filename().string() + ".damaged"),
            std::string::npos)
      << err_;
  EXPECT_EQ(ReadAll(save.string() + ".damaged"), bad);
  // Neither the file nor its copy loads: both are kept, and the player is told.
  WriteAll(save, bad);
  WriteAll(backup, bad);
  fs::remove(save.string() + ".damaged");
  ASSERT_EQ(Run(60, "5 command 43042 0\n"), 0);
  EXPECT_FALSE(Loaded());
  EXPECT_EQ(Count(err_, "Sorry, your saved game could not be loaded."), 1) << err_;
  EXPECT_EQ(ReadAll(save.string() + ".damaged"), bad);
  EXPECT_EQ(ReadAll(backup.string() + ".damaged"), bad);
}

TEST_F(FileFaultRun, AnArchiveWithoutTheGamesContentNeverCostsTheSavedGame) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  // The program from a folder of its own, beside an empty folder and a small archive of that name.
  const fs::path program = dir_.Path() / "program";
  fs::create_directories(program / "GABLESTONE5.rez" / "info");
  WriteAll(program / "GABLESTONE5.rez" / "info" / "build.fif", "[BUILD]\nVERSION_SUFFIX=fen\n");
  std::error_code ec;
  fs::create_hard_link(binary_, program / "gablestone5", ec);
  if (ec) fs::copy_file(binary_, program / "gablestone5", ec);
  ASSERT_FALSE(ec) << ec.message();
  binary_ = (program / "gablestone5").string();
  ASSERT_EQ(Run(60, "5 command 43042 0\n"), 0);
  EXPECT_NE(err_.find("GABLESTONE5.rez lacks the game's content: using the built-in one beneath it"),
            std::string::npos)
      << err_;
  EXPECT_TRUE(Loaded()) << err_;
  EXPECT_TRUE(fs::exists(Save(ann_)));
}

TEST_F(FileFaultRun, AFullDiskIsToldOnceWithTheReasonAndTheFolder) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  const std::string before = ReadAll(Save(ann_));
  // Files larger than 100000 bytes cannot be written: the saved game (210000) fails, the
  // settings do not. Save and Quit fails, then the save at exit.
  ASSERT_EQ(Run(400, "5 command 43042 0\n100 command 43040 0\n", {}, 100000), 0);
  EXPECT_EQ(Count(err_, "Sorry, your game could not be saved."), 1) << err_;
  EXPECT_EQ(Count(err_, "could not be written: File too large. Folder: " + data_.string() + "/"), 1) << err_;
  EXPECT_EQ(ReadAll(Save(ann_)), before);
  for (const auto& e : fs::directory_iterator(data_))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  // The settings too: the player is told at exit, when no box can open any more.
  ASSERT_EQ(Run(5, "", {}, 200), 0);
  EXPECT_EQ(Count(err_, "Your progress could not be saved. The game tries again at every save."), 1) << err_;
  EXPECT_NE(err_.find("Gablestone5.ini could not be written: File too large."), std::string::npos) << err_;
  ExpectProfilesAndGamesKept("after the full disk");
}

TEST_F(FileFaultRun, ReadOnlyFilesAndFoldersInTheirPlaceAreRespectedAndTold) {
  ASSERT_NO_FATAL_FAILURE(TwoProfilesWithSavedGames());
  const std::string ini = ReadAll(Ini()), save = ReadAll(Save(ann_));
  ASSERT_EQ(chmod(Ini().c_str(), 0444), 0);
  ASSERT_EQ(chmod(Save(ann_).c_str(), 0444), 0);
  ASSERT_EQ(Run(300, "5 command 43042 0\n100 command 43040 0\n"), 0);
  EXPECT_NE(err_.find("Gablestone5_Track2_" + ann_ + ".sav is read-only (or its folder is), so it is left as it is."),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("Gablestone5.ini is read-only"), std::string::npos) << err_;
  EXPECT_EQ(ReadAll(Ini()), ini);
  EXPECT_EQ(ReadAll(Save(ann_)), save);
  struct stat st {};
  ASSERT_EQ(stat(Ini().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  ASSERT_EQ(stat(Save(ann_).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  chmod(Ini().c_str(), 0644);
  chmod(Save(ann_).c_str(), 0644);

  // Folders where the settings and the registry file belong.
  for (const char* name : {"Gablestone5.ini", "registry.ini"}) {
    const fs::path file = data_ / name, kept = data_ / (std::string(name) + ".kept");
    const bool bThere = fs::exists(file);
    if (bThere) fs::rename(file, kept);
    fs::create_directories(file);
    ASSERT_EQ(Run(5, ""), 0) << name;
    EXPECT_NE(err_.find(std::string(name) + " is a folder, not a file. Folder: " + data_.string() + "/"),
              std::string::npos)
        << name << ": " << err_;
    EXPECT_TRUE(fs::is_directory(file));
    fs::remove(file);
    if (bThere) fs::rename(kept, file);
  }
  ExpectProfilesAndGamesKept("after the folders");
}

TEST_F(FileFaultRun, FilesOfInterruptedWritesAreRemovedAtStart) {
  WriteAll(Ini(), "[Internal]\nEnableLogging=1\n");
  const std::vector<std::string> stale = {"Gablestone5_Track2_AB12.sav.tmp999999999.0", "Gablestone5.ini.tmp999999999.4",
                                          "registry.ini.bak.tmp999999999.1"};
  for (const auto& n : stale) WriteAll(data_ / n, "partial");
  const std::string live = "Gablestone5.ini.tmp" + std::to_string(getpid()) + ".0";
  WriteAll(data_ / live, "a write under way");
  ASSERT_EQ(Run(5, ""), 0);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(data_ / n)) << n;
  EXPECT_TRUE(fs::exists(data_ / live));
  EXPECT_NE(err_.find("3 file(s) of interrupted writes removed"), std::string::npos) << err_;
}

TEST_F(FileFaultRun, StartOptionsTheGameCannotFollowEndWithAMessage) {
  fs::create_directories(dir_.Path() / "folder");
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-level", "99999"}, "-level needs a level of track 2, 1 to 45, not \"99999\""},
      {{"-level", "-1"}, "-level needs a level of track 2"},
      {{"-level", "abc"}, "-level needs a level of track 2, 1 to 45, not \"abc\""},
      {{"-level"}, "-level needs a level of track 2"},
      {{"-level", "4", "-track", "9"}, "-track needs 2 (the career), 5 (the endless game) or 7"},
      {{"-track"}, "-track needs 2"},
      {{"-level", "9", "-track", "5"}, "-level needs a level of track 5, 1 to 8"},
      {{"--bogus"}, "unknown option --bogus"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {binary_, "--headless", "--frames", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(Exec(args), 2) << c.args[0];
    EXPECT_NE(err_.find("gablestone5: " + c.message), std::string::npos) << err_;
  }
  EXPECT_EQ(Exec({binary_, "--headless", "--frames", "5", "--input", (dir_.Path() / "folder").string()}), 2);
  EXPECT_NE(err_.find("is a folder, not a file"), std::string::npos) << err_;
  // The good forms still start.
  EXPECT_EQ(Exec({binary_, "--headless", "--frames", "5", "-level", "8", "-track", "5"}), 0) << err_;
}

}  // namespace
