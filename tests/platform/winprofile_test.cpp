#include "platform/sys/winprofile.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sys/atomicfile.h"
#include "tests/support/tempdir.h"

namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_tmp.Ok());
    UseFolder(m_tmp.Path().string());
  }
  // Points the test at a folder of its own, for each case of a table.
  void UseFolder(const std::string& dir) {
    std::filesystem::create_directories(dir);
    m_dir = dir;
    m_file = m_dir + "/Gablestone5.ini";
  }
  void WriteRaw(const std::string& text) {
    ASSERT_TRUE(fenplat::WriteFileAtomic(m_file.c_str(), text.data(), text.size()));
  }
  std::string ReadRaw() {
    std::string s;
    fenplat::ReadWholeFile(m_file.c_str(), s);
    return s;
  }
  std::string Get(const char* app, const char* key, const char* def = "<def>", DWORD size = 256) {
    std::string buf(size, '\x7f');
    const DWORD n = GetPrivateProfileStringA(app, key, def, buf.data(), size, m_file.c_str());
    EXPECT_EQ(buf[n], '\0');
    return buf.substr(0, n);
  }
  int GetInt(const char* app, const char* key, int def = -777) {
    return static_cast<int>(GetPrivateProfileIntA(app, key, def, m_file.c_str()));
  }
  BOOL Put(const char* app, const char* key, const char* value) {
    return WritePrivateProfileStringA(app, key, value, m_file.c_str());
  }
  int CountFiles() {
    int n = 0;
    DIR* d = opendir(m_dir.c_str());
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
    return n;
  }

  fentest::ScopedTempDir m_tmp{"winprofile_test"};
  std::string m_dir, m_file;
};

const char kSample[] =
    "; written by hand\r\n"
    "[Misc]\r\n"
    "NumUsers = 3 \r\n"
    "Name=\"quoted value\"\r\n"
    "Empty=\r\n"
    "Neg=-12\r\n"
    "Plus=+7\r\n"
    "Hex=0x1F\r\n"
    "Junk=12abc\r\n"
    "Abc=abc\r\n"
    "Spaces=  a b  \r\n"
    "garbage line without equals\r\n"
    "\xff\xfe\x01 binary=junk\r\n"
    "[misc]\r\n"
    "NumUsers=99\r\n"
    "[Broken\r\n"
    "=novalue\r\n"
    "[Scores]\r\n"
    "casual_1=abc=def\r\n";

TEST_F(ProfileTest, ReadSemantics) {
  WriteRaw(kSample);
  struct Case {
    const char *app, *key, *text;
    int number;
  } cases[] = {
      {"Misc", "NumUsers", "3", 3},         // trimmed
      {"MISC", "numusers", "3", 3},         // case-insensitive; the first section wins
      {"Misc", "Name", "quoted value", 0},  // one pair of quotes dropped
      {"Misc", "Empty", "", -777},          // an empty value reads as the default number
      {"Misc", "Neg", "-12", -12},
      {"Misc", "Plus", "+7", 7},
      {"Misc", "Hex", "0x1F", 31},
      {"Misc", "Junk", "12abc", 12},  // digits up to the first other character
      {"Misc", "Abc", "abc", 0},      // no digits at all
      {"Misc", "Spaces", "a b", 0},
      {"Misc", "Missing", "<def>", -777},
      {"Nowhere", "NumUsers", "<def>", -777},
      {"Scores", "casual_1", "abc=def", 0},  // the value runs from the first "="
      {"Broken", "", "<def>", -777},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Get(c.app, c.key), c.text) << c.app << "/" << c.key;
    EXPECT_EQ(GetInt(c.app, c.key), c.number) << c.app << "/" << c.key;
  }
  // Defaults lose trailing blanks; a null default is empty; values are cut to size - 1.
  EXPECT_EQ(Get("Misc", "Missing", "def  "), "def");
  EXPECT_EQ(Get("Misc", "Missing", nullptr), "");
  EXPECT_EQ(Get("Misc", "Name", "", 6), "quote");
  char one[1] = {'x'};
  EXPECT_EQ(GetPrivateProfileStringA("Misc", "Name", "", one, 1, m_file.c_str()), 0u);
  EXPECT_EQ(one[0], '\0');
  EXPECT_EQ(GetPrivateProfileStringA("Misc", "Name", "", one, 0, m_file.c_str()), 0u);
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Get("Misc", "NumUsers", "5"), "5");
  EXPECT_EQ(GetInt("Misc", "NumUsers", 42), 42);
  EXPECT_EQ(CountFiles(), 0);
}

TEST_F(ProfileTest, ListsSectionAndKeyNames) {
  WriteRaw("[A]\nk1=1\nK2=2\n[B]\n[C]\nx=y\n");
  std::string buf(64, 'x');
  DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "", buf.data(), 64, m_file.c_str());
  EXPECT_EQ(std::string(buf.data(), n + 1), std::string("A\0B\0C\0", 7));
  n = GetPrivateProfileStringA("a", nullptr, "", buf.data(), 64, m_file.c_str());
  EXPECT_EQ(std::string(buf.data(), n + 1), std::string("k1\0K2\0", 7));
  // Cut lists end in two zeros and report size - 2.
  n = GetPrivateProfileStringA("A", nullptr, "", buf.data(), 5, m_file.c_str());
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(buf.data(), 5), std::string("k1\0\0\0", 5));
  // The first name and its zero fill all but the last place: the next one is cut to nothing.
  WriteRaw("[Users]\n[Scores]\n");
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buf.data(), 7, m_file.c_str());
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::string(buf.data(), 7), std::string("Users\0\0", 7));
}

TEST_F(ProfileTest, WritesInPlaceKeepingEverythingElse) {
  WriteRaw(kSample);
  ASSERT_TRUE(Put("misc", "NUMUSERS", "4"));        // replaced where it stands, old key spelling kept
  ASSERT_TRUE(Put("Scores", "casual_2", "zz"));     // appended to its section
  ASSERT_TRUE(Put("Net", "AlwaysConnected", "0"));  // new section at the end
  ASSERT_TRUE(Put("Misc", "Neg", nullptr));         // key deleted
  ASSERT_TRUE(Put("Broken", nullptr, nullptr));     // absent section: nothing to do
  ASSERT_TRUE(Put("misc", "Absent", nullptr));
  const std::string expected =
      "; written by hand\n"
      "[Misc]\n"
      "NumUsers=4\n"
      "Name=\"quoted value\"\n"
      "Empty=\n"
      "Plus=+7\n"
      "Hex=0x1F\n"
      "Junk=12abc\n"
      "Abc=abc\n"
      "Spaces=  a b  \n"
      "garbage line without equals\n"
      "\xff\xfe\x01 binary=junk\n"
      "[misc]\n"
      "NumUsers=99\n"
      "[Broken\n"
      "=novalue\n"
      "[Scores]\n"
      "casual_1=abc=def\n"
      "casual_2=zz\n"
      "\n"
      "[Net]\n"
      "AlwaysConnected=0\n";
  EXPECT_EQ(ReadRaw(), expected);
  EXPECT_EQ(GetInt("Misc", "NumUsers"), 4);

  // Deleting a section removes its lines up to the next header only.
  ASSERT_TRUE(Put("MISC", nullptr, nullptr));
  EXPECT_EQ(Get("Misc", "Name"), "<def>");
  EXPECT_EQ(GetInt("Misc", "NumUsers"), 99);  // the duplicate is now the first
  EXPECT_EQ(Get("Scores", "casual_2"), "zz");
}

TEST_F(ProfileTest, CreatesFileAndKeepsBlankSeparators) {
  ASSERT_TRUE(Put("Levels", "LastLevel0", "20"));
  ASSERT_TRUE(Put("Info", "Game", "x"));
  ASSERT_TRUE(Put("Levels", "MaxLevel0", "21"));
  EXPECT_EQ(ReadRaw(), "[Levels]\nLastLevel0=20\nMaxLevel0=21\n\n[Info]\nGame=x\n");
}

TEST_F(ProfileTest, NamesWithBlanksAroundThemAreFoundAgain) {
  ASSERT_TRUE(Put("Net\t", " Host ", "a"));
  ASSERT_TRUE(Put(" Net", "Host", "b"));  // the same section and key
  EXPECT_EQ(Get("Net\t", " Host "), "b");
  EXPECT_EQ(Get("net", "host"), "b");
  EXPECT_EQ(ReadRaw(), "[Net]\nHost=b\n");
}

TEST_F(ProfileTest, RefusesTextsThatBreakTheFile) {
  WriteRaw("[A]\nk=1\n");
  struct Case {
    const char *app, *key, *value;
  } cases[] = {
      {"A", "k", "1\n[Evil]\nx=y"},
      {"A", "k", "1\r2"},
      {"A", "k=x", "1"},
      {"A", "[k", "1"},
      {"A", ";k", "1"},
      {"A]", "k", "1"},
      {"A\nB", "k", "1"},
      {"", "k", "1"},
      {"A", "", "1"},
      {nullptr, "k", "1"},
  };
  for (const auto& c : cases) EXPECT_FALSE(Put(c.app, c.key, c.value)) << (c.key ? c.key : "null");
  EXPECT_EQ(ReadRaw(), "[A]\nk=1\n");
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", nullptr));
  EXPECT_TRUE(Put(nullptr, nullptr, nullptr));  // a flush request
}

TEST_F(ProfileTest, HugeValuesAndLines) {
  const std::string big(0xC0000, 'q');
  ASSERT_TRUE(Put("Scores", "casual_1", big.c_str()));
  EXPECT_EQ(Get("Scores", "casual_1", "", 0xC0001), big);
  EXPECT_EQ(Get("Scores", "casual_1", "", 0xC0000), big.substr(0, 0xBFFFF));
  EXPECT_EQ(GetInt("Scores", "casual_1"), 0);
  // A huge garbage line before the section does not disturb reading or writing.
  WriteRaw(std::string(3 << 20, '\x01') + "\n[S]\nk=v\n");
  EXPECT_EQ(Get("S", "k"), "v");
  ASSERT_TRUE(Put("S", "k", "w"));
  EXPECT_EQ(Get("S", "k"), "w");
  EXPECT_EQ(ReadRaw().size(), (3u << 20) + 9);
}

TEST_F(ProfileTest, FailedWriteLeavesOldFile) {
  WriteRaw("[A]\nk=old\n");
  fenplat::testing::FailNextAtomicWriteAfter(3);
  EXPECT_FALSE(Put("A", "k", "new"));
  EXPECT_EQ(ReadRaw(), "[A]\nk=old\n");
  EXPECT_EQ(CountFiles(), 1);  // no temporary file left behind
  // A path that exists but is no file is never replaced.
  const std::string sub = m_dir + "/dir.ini";
  ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
  EXPECT_FALSE(WritePrivateProfileStringA("A", "k", "1", sub.c_str()));
  struct stat st;
  ASSERT_EQ(stat(sub.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

// Damage that would lose the player's ids: the last good copy comes back, the damaged file is
// kept aside, and the copy's own file holds what it held.
TEST_F(ProfileTest, DamagedFileGivesWayToTheLastGoodCopy) {
  std::string tooLarge = "[Misc]\nAppGuid=other\n";
  tooLarge += "[Pad]\npad=" + std::string(fenplat::kMaxSettingsFileSize, 'p') + "\n";
  struct Case {
    const char* name;
    std::string damage;
    bool bKeptAside;
  } cases[] = {
      {"garbage", "\x89PNG\r\n\x1a not a settings file at all\n", true},
      {"zero-filled", std::string(300, '\0'), true},
      {"section with zeros", std::string("[Misc]\nAppGuid=\0\0\0", 19), true},
      {"too large", tooLarge, true},
      {"empty", "", false},
      {"blank", "\r\n  \n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseFolder(m_tmp.File(std::to_string(&c - cases)));
    ASSERT_TRUE(Put("Misc", "AppGuid", "{A-1}"));
    ASSERT_TRUE(Put("Misc", "NumRuns", "3"));  // keeps the file with the id as the good copy
    const std::string good = ReadRaw();
    WriteRaw(c.damage);
    EXPECT_EQ(Get("Misc", "AppGuid"), "{A-1}");
    EXPECT_EQ(Get("Misc", "NumRuns"), "<def>");  // the copy is one write older
    std::string aside;
    EXPECT_EQ(fenplat::ReadWholeFile((m_file + ".damaged").c_str(), aside), c.bKeptAside);
    if (c.bKeptAside) {
      EXPECT_EQ(aside, c.damage);
    }
    EXPECT_EQ(ReadRaw(), "[Misc]\nAppGuid={A-1}\n");
    ASSERT_TRUE(Put("Misc", "NumRuns", "4"));
    EXPECT_EQ(GetInt("Misc", "NumRuns"), 4);
  }
}

TEST_F(ProfileTest, DamageWithoutACopyStartsAfreshAndKeepsEveryDamagedFile) {
  for (int i = 1; i <= 3; ++i) {
    WriteRaw("garbage " + std::to_string(i));
    EXPECT_EQ(Get("Misc", "AppGuid"), "<def>");
    ASSERT_TRUE(Put("Misc", "AppGuid", "{B-2}"));
    EXPECT_EQ(ReadRaw(), "[Misc]\nAppGuid={B-2}\n");
  }
  std::string s;
  ASSERT_TRUE(fenplat::ReadWholeFile((m_file + ".damaged").c_str(), s));
  EXPECT_EQ(s, "garbage 1");
  ASSERT_TRUE(fenplat::ReadWholeFile((m_file + ".damaged3").c_str(), s));
  EXPECT_EQ(s, "garbage 3");
  // A file emptied on purpose stays empty: no older copy comes back over it.
  ASSERT_TRUE(WritePrivateProfileStringA("Misc", nullptr, nullptr, m_file.c_str()));
  EXPECT_EQ(ReadRaw(), "");
  EXPECT_FALSE(fenplat::ReadWholeFile((m_file + ".bak").c_str(), s));
}

TEST_F(ProfileTest, ChangesOnTheDiskAreSeenWithoutReparsingOnEveryRead) {
  WriteRaw("[S]\nk=1\n");
  EXPECT_EQ(Get("S", "k"), "1");
  // Another writer changes the bytes in place: same file, same size, likely the same time.
  FILE* f = fopen(m_file.c_str(), "r+b");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fseek(f, 6, SEEK_SET), 0);
  ASSERT_EQ(fputc('2', f), '2');
  ASSERT_EQ(fclose(f), 0);
  EXPECT_EQ(Get("S", "k"), "2");
  WriteRaw("[S]\nk=3\n");
  EXPECT_EQ(GetInt("S", "k"), 3);
  unlink(m_file.c_str());
  EXPECT_EQ(Get("S", "k"), "<def>");
}

TEST_F(ProfileTest, DeferredWritesReachTheFileOnce) {
  WriteRaw("[A]\nk=old\n");
  const long before = fenplat::testing::AtomicWriteCount();
  {
    fenplat::CDeferredWrites outer;
    {
      fenplat::CDeferredWrites inner;
      for (int i = 0; i < 50; ++i) ASSERT_TRUE(Put("B", ("k" + std::to_string(i)).c_str(), "v"));
    }
    ASSERT_TRUE(Put("A", "k", "new"));
    EXPECT_EQ(Get("A", "k"), "new");  // readers see the change at once
    EXPECT_EQ(ReadRaw(), "[A]\nk=old\n");
    EXPECT_EQ(fenplat::testing::AtomicWriteCount(), before);
  }
  EXPECT_EQ(fenplat::testing::AtomicWriteCount(), before + 1);
  EXPECT_EQ(ReadRaw().find("[A]\nk=new\n"), 0u);
  EXPECT_NE(ReadRaw().find("k49=v\n"), std::string::npos);
  // All null writes what waits for the file now.
  {
    fenplat::CDeferredWrites batch;
    ASSERT_TRUE(Put("A", "k", "flushed"));
    ASSERT_TRUE(WritePrivateProfileStringA(nullptr, nullptr, nullptr, m_file.c_str()));
    EXPECT_EQ(ReadRaw().find("[A]\nk=flushed\n"), 0u);
  }
  EXPECT_EQ(fenplat::testing::AtomicWriteCount(), before + 2);
}

TEST_F(ProfileTest, AFileTooLargeToReadBackIsNotWritten) {
  const std::string big(fenplat::kMaxSettingsFileSize / 2, 'x');
  ASSERT_TRUE(Put("S", "a", big.c_str()));
  EXPECT_FALSE(Put("S", "b", big.c_str()));
  EXPECT_EQ(Get("S", "b"), "<def>");
  EXPECT_EQ(ReadRaw().size(), big.size() + 7);
}

// A reader racing the writer sees the whole old or the whole new file, never a mix or nothing.
TEST_F(ProfileTest, ConcurrentReaderSeesOldOrNew) {
  const std::string a(200000, 'a'), b(200000, 'b');
  const std::string fileA = "[S]\nk=" + a + "\n", fileB = "[S]\nk=" + b + "\n";
  ASSERT_TRUE(Put("S", "k", a.c_str()));
  std::atomic<bool> done{false};
  std::atomic<int> bad{0}, reads{0};
  std::thread reader([&] {
    std::string s;
    while (!done) {
      if (!fenplat::ReadWholeFile(m_file.c_str(), s) || (s != fileA && s != fileB)) ++bad;
      ++reads;
    }
  });
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(Put("S", "k", (i % 2 ? a : b).c_str()));
  done = true;
  reader.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GT(reads, 0);
}

}  // namespace

namespace {

// The program's own settings file: a file cut short gives way to its last good copy, or serves as
// it is when there is none but never becomes that copy; files without the check line still load.
class CheckedProfileTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    fenplat::SetCheckedProfile(m_file.c_str(), nullptr);
  }
  void TearDown() override { fenplat::SetCheckedProfile(nullptr, nullptr); }
  std::string Bak() {
    std::string s;
    fenplat::ReadWholeFile((m_file + ".bak").c_str(), s);
    return s;
  }
};

TEST_F(CheckedProfileTest, ACutFileIsFoundAndNeverReplacesTheGoodCopy) {
  ASSERT_TRUE(Put("A", "k", "1"));
  ASSERT_TRUE(Put("B", "k", "2"));
  EXPECT_EQ(ReadRaw(), "; whole file of 6 lines\n[A]\nk=1\n\n[B]\nk=2\n");
  ASSERT_TRUE(Put("B", "j", "3"));  // the two-section file becomes the good copy
  const std::string whole = ReadRaw();
  ASSERT_EQ(Bak(), "; whole file of 6 lines\n[A]\nk=1\n\n[B]\nk=2\n");
  for (size_t cut : {whole.size() - 1, whole.size() - 4, whole.size() / 2}) {
    UseFolder(m_tmp.Path().string() + "/cut" + std::to_string(cut));
    fenplat::SetCheckedProfile(m_file.c_str(), nullptr);
    WriteRaw(whole.substr(0, cut));
    ASSERT_TRUE(fenplat::WriteFileAtomic((m_file + ".bak").c_str(), whole.data(), whole.size()));
    EXPECT_EQ(Get("B", "j"), "3") << cut;
    EXPECT_EQ(ReadRaw(), whole) << cut;
    std::string aside;
    EXPECT_TRUE(fenplat::ReadWholeFile((m_file + ".damaged").c_str(), aside));
    EXPECT_EQ(aside, whole.substr(0, cut));
  }
  // No copy: what is left stays and serves, is written whole again, and only then becomes the copy.
  UseFolder(m_tmp.Path().string() + "/nocopy");
  fenplat::SetCheckedProfile(m_file.c_str(), nullptr);
  WriteRaw(whole.substr(0, whole.size() - 4));
  EXPECT_EQ(Get("A", "k"), "1");
  EXPECT_EQ(ReadRaw(), whole.substr(0, whole.size() - 4));
  ASSERT_TRUE(Put("A", "k", "5"));
  EXPECT_EQ(Bak(), "");
  ASSERT_TRUE(Put("A", "k", "6"));
  EXPECT_EQ(Bak().find("; whole file of"), 0u);
  // A file written before the check line existed is taken as it is, and gets one at its next write.
  UseFolder(m_tmp.Path().string() + "/old");
  fenplat::SetCheckedProfile(m_file.c_str(), nullptr);
  WriteRaw("[A]\nk=1");
  EXPECT_EQ(Get("A", "k"), "1");
  ASSERT_TRUE(Put("A", "k", "2"));
  EXPECT_EQ(ReadRaw(), "; whole file of 3 lines\n[A]\nk=2\n");
}

// The judge the program installs: a file it finds incomplete is treated as cut.
bool NeedsKeyZ(const std::string& text, bool, std::string& sWhy) {
  if (text.find("z=") != std::string::npos) return true;
  sWhy = "without z";
  return false;
}

TEST_F(CheckedProfileTest, TheProgramsJudgeSendsAFileToItsGoodCopy) {
  fenplat::SetCheckedProfile(m_file.c_str(), NeedsKeyZ);
  WriteRaw("[A]\nk=1\nz=1\n");
  ASSERT_TRUE(Put("A", "k", "2"));
  WriteRaw("; whole file of 3 lines\n[A]\nk=3\n");
  EXPECT_EQ(Get("A", "k"), "1");
}

using fenplat::FileFault;

void DrainFaults() {
  for (FileFault f; fenplat::TakeFileFault(f);) {
  }
}

TEST_F(ProfileTest, AReadOnlyFileOrAFolderIsNeverReplacedAndTheFaultIsNoted) {
  DrainFaults();
  WriteRaw("[A]\nk=1\n");
  ASSERT_EQ(chmod(m_file.c_str(), 0444), 0);
  EXPECT_FALSE(Put("A", "k", "2"));
  struct stat st {};
  ASSERT_EQ(stat(m_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(ReadRaw(), "[A]\nk=1\n");
  FileFault f;
  ASSERT_TRUE(fenplat::TakeFileFault(f));
  EXPECT_EQ(f.sPath, m_file);
  EXPECT_EQ(f.nErr, EACCES);
  EXPECT_TRUE(f.bWrite);
  // A private file stays private after a write.
  ASSERT_EQ(chmod(m_file.c_str(), 0600), 0);
  ASSERT_TRUE(Put("A", "k", "3"));
  ASSERT_EQ(stat(m_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A folder in the file's place: nothing is read or written, and it is said.
  UseFolder(m_tmp.Path().string() + "/dir");
  std::filesystem::create_directories(m_file);
  EXPECT_EQ(Get("A", "k"), "<def>");
  EXPECT_FALSE(Put("A", "k", "1"));
  EXPECT_TRUE(std::filesystem::is_directory(m_file));
  ASSERT_TRUE(fenplat::TakeFileFault(f));
  EXPECT_EQ(f.nErr, EISDIR);
  EXPECT_FALSE(f.bWrite);
  DrainFaults();
}

TEST_F(ProfileTest, AFailedWriteKeepsTheFileAndNotesWhy) {
  DrainFaults();
  WriteRaw("[A]\nk=1\n");
  fenplat::testing::FailNextAtomicWriteAfter(3);
  EXPECT_FALSE(Put("A", "k", "2"));
  EXPECT_EQ(ReadRaw(), "[A]\nk=1\n");
  FileFault f;
  ASSERT_TRUE(fenplat::TakeFileFault(f));
  EXPECT_EQ(f.nErr, ENOSPC);
  EXPECT_EQ(CountFiles(), 1);  // no temporary file left
  EXPECT_TRUE(Put("A", "k", "2"));  // the next write tries again
  EXPECT_FALSE(fenplat::TakeFileFault(f));
}

TEST_F(ProfileTest, StaleTemporaryFilesOfEndedWritersAreRemoved) {
  // A process that has ended: a child that exited and was reaped.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(waitpid(gone, &status, 0), gone);
  const std::string dead = std::to_string(gone), live = std::to_string(getppid()), mine = std::to_string(getpid());
  const std::vector<std::string> stale = {"Gablestone5_Track2_X.sav.tmp" + dead + ".0", "Gablestone5.ini.tmp" + dead + ".12",
                                          "Gablestone5.ini.bak.tmp" + dead + ".3"};
  const std::vector<std::string> kept = {"Gablestone5.ini.tmp" + live + ".1", "a.sav.tmp" + mine + ".2",
                                         "a.sav.tmp" + dead + ".x", "notes.tmp" + dead, "Gablestone5.ini"};
  for (const auto& n : stale) WriteRaw(""), std::filesystem::rename(m_file, m_dir + "/" + n);
  for (const auto& n : kept) WriteRaw("[k]\n"), std::filesystem::rename(m_file, m_dir + "/" + n);
  EXPECT_EQ(fenplat::RemoveStaleTempFiles(m_dir.c_str()), 3);
  for (const auto& n : stale) EXPECT_FALSE(std::filesystem::exists(m_dir + "/" + n)) << n;
  for (const auto& n : kept) EXPECT_TRUE(std::filesystem::exists(m_dir + "/" + n)) << n;
}

}  // namespace
