/*
 * Reads items out of a small archive built in memory, through the loader alone and through the
 * info and character map classes that use it. The fixture opens the archive in a manager, and the
 * loader looks names up there, exact or with wildcards. One LoadFile call can return data, size
 * and full name, and what the caller passes in decides whether the loader allocates, fills a given
 * buffer or only reports. Memory the loader allocated belongs to the caller after success.
 */
#include "engine/rez/rezfileloader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/util/fencharmap.h"
#include "engine/util/feninfo.h"
#include "tests/engine/rez/rezfixture.h"
#include "engine/rez/rezmgr.h"

namespace {

using reztest::MakeArchive;

class RezLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order of the items matters: it decides which of several matches a wildcard finds first.
    archive = MakeArchive(
        {{"INFO\\A.FIF", "[a]\nk=1\n"},
         {"INFO\\BB.FIF", "[bb]\n"},
         {"INFO\\C.FIF", "[c]\nname=Cee\n"},
         {"INFO\\NOTE.TXT", "note"},
         {"INFO\\EMPTY.FIF", ""},
         {"INFO\\META.FIF", "[[english]]\n[string]\nID=X\nval=Hi\n[[german]]\n[string]\nID=X\nval=Hallo\n"},
         {"MAP\\CHARS.TXT", "0x0041, 0x00C4\n"},
         {"BIG\\DATA.BIN", std::string(100, 'd')}});
    ASSERT_TRUE(mgr.OpenMemory(archive.data(), archive.size()));
  }
  // Declared before the manager, which is opened on these bytes, and the loader, which points to
  // the manager, so that they are destroyed in reverse order.
  std::vector<BYTE> archive;
  CRezMgr mgr;
  CFenRezFileLoader loader{&mgr};
};

// The returned name keeps the folder as the caller spelled it, then a "/" and the item's stored
// name, so "info/?B.fif" gives "info/BB.FIF". Matching ignores case.
TEST_F(RezLoader, WildcardsMatchTheFirstItemInTableOrder) {
  struct Case {
    const char* name;
    const char* fullName;  // null: fails
  } cases[] = {
      // A and C share bucket 1 of the FIF items, C added last; BB is in bucket 2.
      {"INFO/*.FIF", "INFO/C.FIF"},
      {"info/?B.fif", "info/BB.FIF"},
      {"INFO\\N*", "INFO/NOTE.TXT"},
      {"INFO:*.TXT", "INFO/NOTE.TXT"},
      {"*.FIF", nullptr},  // no folder part
      {"INFO/", nullptr},  // no wildcard and no item
      {"NOPE/*.FIF", nullptr},
      {"INFO/*.PNG", nullptr},
      {"INFO_*.FIF", nullptr},  // "_" does not cut a wildcard name
  };
  for (const Case& c : cases) {
    // Reset for each case, so a failed lookup leaves null, which free accepts.
    char* full = nullptr;
    int fullSize = 0;
    int size = 0;
    bool ok = loader.LoadFile(c.name, nullptr, &size, &full, &fullSize);
    EXPECT_EQ(ok, c.fullName != nullptr) << c.name;
    if (ok && c.fullName) {
      EXPECT_STREQ(full, c.fullName) << c.name;
      // The size counts the terminator: "INFO/C.FIF" has 10 characters and gives 11.
      EXPECT_EQ(fullSize, static_cast<int>(strlen(c.fullName) + 1));
    }
    free(full);
  }
}

// A null data pointer asks the loader to allocate. Size is read as well as written: -1 asks for
// the whole item, 10 for its first ten bytes.
TEST_F(RezLoader, ReadsTheWholeItemOrWhatTheCallerAsks) {
  void* data = nullptr;
  int size = -1;
  ASSERT_TRUE(loader.LoadFile("BIG\\DATA.BIN", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 100);
  CFenRezFileLoader::FreeData(data);

  data = nullptr;
  size = 10;
  ASSERT_TRUE(loader.LoadFile("BIG\\DATA.BIN", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 10);
  EXPECT_EQ(std::string(static_cast<char*>(data), 10), std::string(10, 'd'));
  CFenRezFileLoader::FreeData(data);

  char buf[8];
  void* mine = buf;
  // With the caller's own buffer, size goes in as its capacity, 8, and comes back as the 4 bytes
  // read.
  size = 8;
  ASSERT_TRUE(loader.LoadFile("INFO\\NOTE.TXT", &mine, &size, nullptr, nullptr));
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::string(buf, 4), "note");

  // Without a place for data the call just reports the item's size.
  size = -1;
  EXPECT_TRUE(loader.LoadFile("INFO\\NOTE.TXT", nullptr, &size, nullptr, nullptr));
  EXPECT_EQ(size, 4);

  data = nullptr;
  size = -1;
  EXPECT_TRUE(loader.LoadFile("INFO\\EMPTY.FIF", &data, &size, nullptr, nullptr));
  EXPECT_EQ(size, 0);
  // An empty item is a success with nothing allocated, so callers cannot take null data for a
  // failure.
  EXPECT_EQ(data, nullptr);

  EXPECT_FALSE(loader.LoadFile(nullptr, &data, &size, nullptr, nullptr));
  EXPECT_FALSE(loader.LoadFile("INFO\\MISSING.FIF", &data, &size, nullptr, nullptr));
  EXPECT_FALSE(CFenRezFileLoader().LoadFile("INFO\\NOTE.TXT", nullptr, nullptr, nullptr, nullptr));
}

TEST_F(RezLoader, AFailureFreesTheNameItAllocated) {
  char* full = nullptr;
  int fullSize = 0;
  char buf[8];
  void* mine = buf;
  // A caller's buffer without a size cannot be filled.
  EXPECT_FALSE(loader.LoadFile("INFO\\NOTE.TXT", &mine, nullptr, &full, &fullSize));
  EXPECT_EQ(full, nullptr);
  EXPECT_EQ(fullSize, 0);
  int whole = -1;  // nor can one of unknown size
  EXPECT_FALSE(loader.LoadFile("INFO\\NOTE.TXT", &mine, &whole, nullptr, nullptr));

  char name[6];
  char* pName = name;
  int nameSize = sizeof(name);
  EXPECT_TRUE(loader.LoadFile("INFO\\NOTE.TXT", nullptr, nullptr, &pName, &nameSize));
  // Six bytes hold five characters and the terminator. An exact name keeps the caller's backslash.
  EXPECT_STREQ(name, "INFO\\");  // cut to the caller's buffer
}

TEST_F(RezLoader, InfoFilesAndCharacterMapsReadThroughIt) {
  CFenInfo info;
  ASSERT_TRUE(info.Load("info\\c.fif", &loader, nullptr));
  EXPECT_STREQ(info.GetStringWhere("c", nullptr, nullptr, "name", "", true), "Cee");
  // The loader itself succeeds on this empty item; it is the info class that rejects it.
  EXPECT_FALSE(info.Load("info\\empty.fif", &loader, nullptr));
  EXPECT_FALSE(info.Load("info\\missing.fif", &loader, nullptr));
  // With a third argument, the first names a [[german]] block inside that file, so ID X gives
  // "Hallo" and not the english "Hi".
  ASSERT_TRUE(info.Load("german", &loader, "info\\meta.fif"));
  EXPECT_STREQ(info.GetStringWhere("string", "ID", "X", "val", "", true), "Hallo");

  CCharMap map;
  EXPECT_FALSE(map.Load(&loader, "MAP\\MISSING.TXT"));
  ASSERT_TRUE(map.Load(&loader, "MAP\\CHARS.TXT"));
  EXPECT_EQ(map.Map(0x41), 0xC4);
}

}  // namespace
