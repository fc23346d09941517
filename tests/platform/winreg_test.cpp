/*
 * Checks the Win32 registry calls against a registry kept in a single text file. The path given to
 * SetRegistryFile is shared state, so the fixture points it at a fresh temporary folder before
 * each test and clears it afterwards. Tests store values through the fixture's Write and read them
 * back through ReadValue or the raw calls. Some also plant or damage the file on disk between
 * calls, to see what the next read makes of it.
 */
#include "platform/sys/winreg.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sys/atomicfile.h"
#include "tests/support/tempdir.h"

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  // Leaves a path at which no file exists yet, so a test starts with an empty registry and may
  // create the file itself.
  void SetUp() override {
    dir_ = fentest::MakeUniqueTempDir("fenreg");
    ASSERT_FALSE(dir_.empty());
    file_ = (dir_ / "registry.ini").string();
    std::filesystem::remove(file_);
    fenplat::SetRegistryFile(file_.c_str());
  }
  // The path is cleared before the folder goes, so no later registry call refers to a deleted
  // place. One test also calls this by hand, followed by SetUp, to start over.
  void TearDown() override {
    fenplat::SetRegistryFile(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // Creates or opens the key, sets one value, then flushes and closes. The result tells only
  // whether the key opened and the value was accepted; the flush result is not looked at. For
  // strings, size is the text length without the NUL.
  bool Write(const char* key, const char* name, const void* data, DWORD size, DWORD type = REG_SZ) {
    HKEY h = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
      return false;
    bool ok = RegSetValueExA(h, name, 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegFlushKey(h);
    RegCloseKey(h);
    return ok;
  }
  std::filesystem::path dir_;
  std::string file_;
};

TEST_F(RegistryTest, StringRoundTripIsTerminatedAndCaseBlind) {
  // Stored without its NUL, as the game writes strings; the reader still gets a terminated text.
  ASSERT_TRUE(Write("Software\\Fenmoor\\Gablestone5", "Version", "v1.1", 4));
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\FENMOOR\\gablestone5", 0, KEY_READ, &h), ERROR_SUCCESS);
  char buf[16];
  // Filled with a non-zero byte, so a terminator found after the text can only have come from the
  // query.
  std::memset(buf, 'x', sizeof buf);
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(h, "VERSION", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Four stored bytes plus the NUL that the reader adds.
  EXPECT_EQ(size, 5u);
  EXPECT_STREQ(buf, "v1.1");
  // Too small a buffer reports the size it needs.
  size = 3;
  EXPECT_EQ(RegQueryValueExA(h, "Version", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  size = 2;
  EXPECT_EQ(RegQueryValueExA(h, "Missing", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

TEST_F(RegistryTest, MissingKeysAndOtherRoots) {
  HKEY h = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nobody", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  // A failed open leaves the handle null.
  EXPECT_EQ(h, nullptr);
  ASSERT_TRUE(Write("Software\\Fenmoor\\Gablestone5", "A", "1", 1));
  // A parent of a stored key exists; other roots never hold anything and refuse writes.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Fenmoor", 0, KEY_READ, &h), ERROR_SUCCESS);
  RegCloseKey(h);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Fenmoor\\Gablestone5", 0, KEY_READ, &h),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "X", 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_ACCESS_DENIED);
  // A handle value that no open or create call returned is refused with an error.
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x7777))), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, AwkwardTextsSurviveTheFile) {
  // The text holds the characters that structure the file: equals sign, brackets, backslash and
  // line ends. Unescaped, they would split the value or start a new key.
  const char tricky[] = "a=b]\\c\nd\re[f]";
  ASSERT_TRUE(Write("Software\\K", "name=with]odd\\chars", tricky, sizeof tricky - 1));
  ASSERT_TRUE(Write("Software\\K", "Other", "x", 1));
  // Four different bytes, so a swapped or dropped one shows up in the comparison.
  DWORD word = 0x01020304;
  ASSERT_TRUE(Write("Software\\K", "Word", &word, sizeof word, REG_DWORD));
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\K", 0, KEY_READ, &h), ERROR_SUCCESS);
  char buf[64];
  DWORD size = sizeof buf, type = 0;
  ASSERT_EQ(RegQueryValueExA(h, "name=with]odd\\chars", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(buf, tricky);
  DWORD got = 0;
  // Exactly four bytes are enough here, since a number gets no added NUL.
  size = sizeof got;
  ASSERT_EQ(RegQueryValueExA(h, "Word", nullptr, &type, reinterpret_cast<BYTE*>(&got), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(got, word);
  RegCloseKey(h);
}

TEST_F(RegistryTest, ValuesOfTheRootKeyAreReadBack) {
  ASSERT_TRUE(Write("", "Top", "v", 1));
  // An empty path and a lone backslash both name the root, so this value must be found next to the
  // first one.
  ASSERT_TRUE(Write("\\", "Second", "w", 1));
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &h), ERROR_SUCCESS);
  for (const char* name : {"Top", "Second"}) {
    char buf[8];
    DWORD size = sizeof buf;
    EXPECT_EQ(RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS)
        << name;
  }
  RegCloseKey(h);
}

TEST_F(RegistryTest, GarbageFileIsReadAsFarAsItMakesSense) {
  {
    // Written before the first registry call of this test, so the open below is what reads it.
    std::ofstream f(file_, std::ios::binary);
    // A value line is name=type:data under a bracketed key. The value after the unclosed header
    // belongs to no key, "zz" is not hex, and of the two "Good" lines the first one counts.
    f << "junk before any key\n[unclosed\nv=1:lost\n[Software\\G]\nnoequals\nbadtype=1\nhex=4:zz\n"
      << "Good=1:kept\nGood=1:second ignored\n[]\n";
  }
  HKEY h = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\G", 0, KEY_READ, &h), ERROR_SUCCESS);
  char buf[32];
  DWORD size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(h, "Good", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "kept");
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(h, "hex", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(h);
}

// Returns the value as text, or a marker telling a missing key from a missing value. One byte of
// the zeroed buffer is held back, so the text is terminated in any case; a value that needs more
// than 63 bytes comes back as "<no value>".
std::string ReadValue(const char* key, const char* name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &h) != ERROR_SUCCESS) return "<no key>";
  char buf[64] = {};
  DWORD size = sizeof buf - 1;
  const bool ok = RegQueryValueExA(h, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size) == ERROR_SUCCESS;
  RegCloseKey(h);
  return ok ? buf : "<no value>";
}

// Damage gives way to the last good copy, kept aside; a file that cannot be read at all is
// never replaced.
TEST_F(RegistryTest, DamagedFileGivesWayToTheLastGoodCopy) {
  struct Case {
    const char* name;
    std::string damage;
  } cases[] = {
      {"garbage", "no key line in here\nv=1:x\n"},
      {"zeros", std::string(64, '\0')},
      {"too large", "[Software\\G]\nv=1:" + std::string(fenplat::kMaxSettingsFileSize, 'x') + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case in a new folder, so a copy set aside by the previous case cannot help this
    // one.
    TearDown();
    SetUp();
    ASSERT_TRUE(Write("Software\\G", "ChannelID", "77", 2));
    // The second save moves the first aside as the good copy. That copy therefore has ChannelID
    // but not Version, which is how the reads below show that it was used.
    ASSERT_TRUE(Write("Software\\G", "Version", "v1", 2));
    // The temporary stream closes at the end of the statement, so the damage is on disk before the
    // next read.
    std::ofstream(file_, std::ios::binary) << c.damage;
    EXPECT_EQ(ReadValue("Software\\G", "ChannelID"), "77");
    EXPECT_EQ(ReadValue("Software\\G", "Version"), "<no value>");  // one write older
    // The damaged file is kept under another name at its full size.
    EXPECT_EQ(std::filesystem::file_size(file_ + ".damaged"), c.damage.size());
  }
  // A folder where the file should be: nothing is written and the folder stays.
  TearDown();
  SetUp();
  std::filesystem::create_directory(file_);
  EXPECT_FALSE(Write("Software\\G", "ChannelID", "1", 1));
  EXPECT_EQ(ReadValue("Software\\G", "ChannelID"), "<no key>");
  EXPECT_TRUE(std::filesystem::is_directory(file_));
}

TEST_F(RegistryTest, DeferredWritesReachTheFileOnceAndTheFileStaysReadable) {
  // The counter runs on across tests, so only the difference is meaningful.
  const long before = fenplat::testing::AtomicWriteCount();
  {
    // While this object lives, writes are visible to readers but no file appears; the end of the
    // scope saves all four values in one write.
    fenplat::CDeferredWrites batch;
    for (const char* name : {"Version", "VersionMajor", "VersionMinor", "ExePath"})
      ASSERT_TRUE(Write("Software\\G", name, "1", 1));
    EXPECT_EQ(ReadValue("Software\\G", "ExePath"), "1");
    EXPECT_FALSE(std::filesystem::exists(file_));
  }
  EXPECT_EQ(fenplat::testing::AtomicWriteCount(), before + 1);
  EXPECT_EQ(ReadValue("Software\\G", "VersionMajor"), "1");
  // Values may be large, but never so many that the file could not be read back.
  const std::string big(900000, 'b');
  int stored = 0;
  for (int i = 0; i < 8; ++i) {
    const std::string name = "big" + std::to_string(i);
    stored += Write("Software\\G", name.c_str(), big.data(), static_cast<DWORD>(big.size()), REG_BINARY);
  }
  EXPECT_EQ(stored, 2);  // hex text doubles each value
  fenplat::SetRegistryFile(file_.c_str());  // read again from the disk
  // The small value from the batch is still readable after the refused writes.
  EXPECT_EQ(ReadValue("Software\\G", "Version"), "1");
}

TEST_F(RegistryTest, NoFileConfiguredFailsCleanly) {
  // Without a path, creating a key fails, while opening one reports it as simply not found.
  fenplat::SetRegistryFile(nullptr);
  HKEY h = nullptr;
  EXPECT_NE(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\K", 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\K", 0, KEY_READ, &h), ERROR_FILE_NOT_FOUND);
}

}  // namespace
