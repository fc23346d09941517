/*
 * Exercises the archive manager from opening to lookup, layering and the refusal of damaged input.
 * Archives are built in memory with the writer, some are then altered at known offsets, and the
 * result is opened from memory or from a scratch file. Items mostly carry text that tells them
 * apart, so reading one back shows which entry a lookup or merge chose. A failed main open must
 * leave the manager without a root and able to open a good archive next.
 */
#include "engine/rez/rezmgr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/rez/rezfixture.h"

namespace {

using reztest::Bytes;
using reztest::MakeArchive;
using reztest::PutU32;
using reztest::ScratchDir;
using reztest::Text;

const DWORD kPNG = 0x504E47;
const DWORD kFIF = 0x464946;

TEST(RezTypeCodes, PackTheExtensionFirstCharacterHighest) {
  // Earlier characters end up in higher bytes, so "PNG" gives 0x50, 0x4E, 0x47 and "X" gives its
  // own value alone. Four characters are the most a code can hold: "JPEG" fills it and "TOOLONG"
  // gives 0, the same code as no extension.
  struct Case {
    const char* ext;
    DWORD code;
  } cases[] = {{"PNG", 0x504E47}, {"OGG", 0x4F4747}, {"ANI", 0x414E49},    {"WAV", 0x574156},
               {"FIF", 0x464946}, {"TTF", 0x545446}, {"JPEG", 0x4A504547}, {"X", 'X'},
               {"", 0},           {nullptr, 0},      {"TOOLONG", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RezExtToType(c.ext), c.code) << (c.ext ? c.ext : "null");
    // A code of 0 can't be turned back into "TOOLONG" or null, so the round trip is left to codes
    // that hold characters. The buffer needs room for four characters and a terminator.
    if (c.code) {
      char buf[5];
      EXPECT_STREQ(RezTypeToExt(c.code, buf), c.ext);
    }
  }
  char buf[5] = "zzz";
  EXPECT_STREQ(RezTypeToExt(0, buf), "");
}

// One archive with items at several depths, opened afresh for each test. archive is declared
// before mgr and so is destroyed after it, which keeps the bytes in place for the manager's whole
// life.
class RezPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    long1022 = "L\\" + std::string(1020, 'N');
    long1023 = "L\\" + std::string(1021, 'M');
    CRezWriter w;
    for (const char* p :
         {"GAME\\IMAGES\\ICON.PNG", "A\\B\\PHOTO.PNG", "X\\1.PNG", "INFO\\BUILD.FIF", "TOP.FIF"}) {
      // The content is the item's own path, so the text read back names the entry that was found.
      ASSERT_TRUE(w.AddItem(p, Bytes(p)));
    }
    ASSERT_TRUE(w.AddItem(long1022 + ".PNG", Bytes("long")));
    ASSERT_TRUE(w.AddItem(long1023 + ".PNG", Bytes("longer")));
    archive = w.Build();
    ASSERT_TRUE(mgr.OpenMemory(archive.data(), archive.size()));
  }
  std::vector<BYTE> archive;
  std::string long1022, long1023;
  CRezMgr mgr;
};

TEST_F(RezPaths, DirectoriesAreFoundByAnySeparator) {
  CRezDir* images = mgr.GetRootDir()->FindSubDir("GAME")->FindSubDir("IMAGES");
  ASSERT_NE(images, nullptr);
  // One leading separator is skipped, and repeated ones inside or one at the end do no harm, but
  // two in front find nothing. An empty path or a lone separator gives null, not the root
  // directory.
  struct Case {
    const char* path;
    bool found;
  } cases[] = {{"GAME_IMAGES", true},
               {"GAME\\IMAGES", true},
               {"GAME/IMAGES", true},
               {"game:images", true},
               {"\\GAME\\IMAGES", true},
               {"GAME__\\IMAGES/", true},
               {"\\\\GAME\\IMAGES", false},
               {"GAME_IMAGE", false},
               {"", false},
               {"\\", false}};
  for (const Case& c : cases) EXPECT_EQ(mgr.GetDirByPath(c.path), c.found ? images : nullptr) << c.path;
  EXPECT_EQ(mgr.GetDirByPath("X"), mgr.GetRootDir()->FindSubDir("x"));
  EXPECT_NE(mgr.GetDirByPath("X"), nullptr);
}

TEST_F(RezPaths, ItemsAreFoundByPathAndType) {
  struct Case {
    const char* path;
    DWORD type;
    const char* content;  // null: not found
  } cases[] = {
      {"GAME_IMAGES_ICON", kPNG, "GAME\\IMAGES\\ICON.PNG"},
      {"\\game\\images\\icon", kPNG, "GAME\\IMAGES\\ICON.PNG"},
      {"GAME_IMAGES_ICON", kFIF, nullptr},
      {"GAME_NOPE_ICON", kPNG, nullptr},
      {"X\\1", kPNG, "X\\1.PNG"},
      {"x/1", kPNG, "X\\1.PNG"},
      {"TOP", kFIF, "TOP.FIF"},
      {"\\TOP", kFIF, "TOP.FIF"},
      {"GAME\\", kPNG, nullptr},
  };
  for (const Case& c : cases) {
    CRezItem* item = mgr.GetItemByPath(c.path, c.type);
    if (c.content) {
      EXPECT_EQ(Text(item), c.content) << c.path;
    } else {
      EXPECT_EQ(item, nullptr) << c.path;
    }
  }
}

TEST_F(RezPaths, FileNamesCarryTheirType) {
  // Here the type comes from the extension after the dot; a path without one, or with one that
  // doesn't match the stored type, finds nothing.
  struct Case {
    const char* path;
    const char* content;
  } cases[] = {
      {"a\\b\\photo.png", "A\\B\\PHOTO.PNG"}, {"INFO/BUILD.FIF", "INFO\\BUILD.FIF"},
      {"info\\build.fif", "INFO\\BUILD.FIF"}, {"INFO\\BUILD", nullptr},
      {"INFO\\BUILD.FIFXX", nullptr},         {"INFO\\BUILD.PNG", nullptr},
  };
  for (const Case& c : cases) {
    CRezItem* item = mgr.GetItemByFileName(c.path);
    if (c.content) {
      EXPECT_EQ(Text(item), c.content) << c.path;
    } else {
      EXPECT_EQ(item, nullptr) << c.path;
    }
  }
  CRezItem* photo = mgr.GetItemByFileName("A/B/PHOTO.PNG");
  ASSERT_NE(photo, nullptr);
  EXPECT_STREQ(photo->GetName(), "PHOTO");
  EXPECT_EQ(photo->GetType(), kPNG);
}

TEST_F(RezPaths, ItemPathsOf1023CharactersFindNothing) {
  ASSERT_EQ(long1022.size(), 1022u);
  EXPECT_EQ(Text(mgr.GetItemByPath(long1022.c_str(), kPNG)), "long");
  ASSERT_EQ(long1023.size(), 1023u);
  EXPECT_EQ(mgr.GetItemByPath(long1023.c_str(), kPNG), nullptr);
  CRezDir* l = mgr.GetDirByPath("L");
  ASSERT_NE(l, nullptr);
  // The same item is found by name in its directory, so the length limit belongs to the path
  // lookup and not to the stored archive.
  EXPECT_NE(l->FindItem(std::string(1021, 'M').c_str(), kPNG), nullptr);
}

TEST_F(RezPaths, ItemDataIsLoadedOnceAndReadByPosition) {
  CRezItem* item = mgr.GetItemByPath("INFO\\BUILD", kFIF);
  ASSERT_NE(item, nullptr);
  char buf[32] = {};
  // The content is INFO\BUILD.FIF, 14 bytes. Four bytes from position 5 are BUIL, which leaves the
  // position at 9; the next read passes no position, goes on from there and gets the remaining
  // five.
  EXPECT_EQ(item->Read(buf, 4, 5), 4u);
  EXPECT_EQ(std::string(buf, 4), "BUIL");
  EXPECT_EQ(item->Read(buf, 100), 5u);  // cut to what is left
  EXPECT_EQ(std::string(buf, 5), "D.FIF");
  EXPECT_EQ(item->Read(buf, 1), 0u);
  EXPECT_EQ(item->Read(buf, 1, 1000), 0u);  // a position past the end reads nothing
  EXPECT_EQ(item->Read(buf, 1, -5), 0u);
  BYTE* data = item->Load();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(item->Load(), data);
  EXPECT_EQ(item->Read(buf, 4, 0), 4u);
  EXPECT_EQ(std::string(buf, 4), "INFO");
  EXPECT_TRUE(item->Unload());
  EXPECT_FALSE(item->IsLoaded());
}

TEST(RezMgr, ExampleArchiveOpensAndKeepsItsHeader) {
  CRezWriter w;
  w.SetTime(1234567);
  w.SetUserTitle("Town data");
  ASSERT_TRUE(w.AddItem("INFO\\BUILD.FIF", std::vector<BYTE>(448, 'b')));
  std::vector<BYTE> a = w.Build();
  // The 168 bytes before the data and the 448 bytes of data end at 616, where INFO's block begins;
  // the root block at 686 takes 21 more and ends the archive at 707.
  ASSERT_EQ(a.size(), 707u);
  CRezMgr mgr;
  // The manager refuses both write access and creation, whatever the path.
  EXPECT_FALSE(mgr.Open("unused", false, false));
  EXPECT_FALSE(mgr.Open("unused", true, true));
  ASSERT_TRUE(mgr.OpenMemory(a.data(), a.size()));
  EXPECT_TRUE(mgr.IsOpen());
  EXPECT_EQ(mgr.GetRootOffset(), 686u);
  EXPECT_EQ(mgr.GetRootSize(), 21u);
  EXPECT_EQ(mgr.GetNextWriteOffset(), 616u);
  // Both maxima count the terminator: INFO is 4 + 1 and BUILD is 5 + 1.
  EXPECT_EQ(mgr.GetMaxDirName(), 5u);
  EXPECT_EQ(mgr.GetMaxItemName(), 6u);
  EXPECT_EQ(mgr.GetFlags(), 1);
  EXPECT_STREQ(mgr.GetUserTitle(), "Town data");
  CRezItem* item = mgr.GetItemByFileName("INFO\\BUILD.FIF");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetSize(), 448u);
  EXPECT_EQ(item->GetDataOffset(), 168u);
  EXPECT_EQ(item->GetTime(), 1234567u);
  EXPECT_TRUE(mgr.Close());
  EXPECT_FALSE(mgr.IsOpen());
  EXPECT_EQ(mgr.GetRootDir(), nullptr);
  EXPECT_EQ(mgr.GetItemByFileName("INFO\\BUILD.FIF"), nullptr);
}

TEST(RezMgr, LayeredArchivesMergeDirectoriesAndOverrideOnlyWhenAsked) {
  std::vector<BYTE> first = MakeArchive({{"GAME\\ICON.PNG", "first"}, {"ONLY\\X.FIF", "x"}});
  std::vector<BYTE> second = MakeArchive({{"GAME\\ICON.PNG", "second"}, {"GAME\\NEW.PNG", "new"}});
  for (bool override : {true, false}) {
    CRezMgr mgr;
    EXPECT_FALSE(mgr.OpenAdditionalMemory(second.data(), second.size(), override));  // nothing open yet
    ASSERT_TRUE(mgr.OpenMemory(first.data(), first.size()));
    ASSERT_TRUE(mgr.OpenAdditionalMemory(second.data(), second.size(), override));
    EXPECT_EQ(Text(mgr.GetItemByFileName("GAME\\ICON.PNG")), override ? "second" : "first");
    EXPECT_EQ(Text(mgr.GetItemByFileName("GAME\\NEW.PNG")), "new");
    EXPECT_EQ(Text(mgr.GetItemByFileName("ONLY\\X.FIF")), "x");
    EXPECT_EQ(mgr.GetFlags(), 0);
  }
}

// Each edit spoils one spot near the start of an archive. The main open must reject it, while the
// same bytes are still expected to merge as an additional archive, because the directory data is
// intact.
TEST(RezMgr, BannerAndVersionAreCheckedOnlyForTheMainArchive) {
  std::vector<BYTE> good = MakeArchive({{"A.FIF", "a"}});
  std::vector<BYTE> b = MakeArchive({{"B.FIF", "b"}});
  std::function<void(std::vector<BYTE>&)> breaks[] = {
      [](std::vector<BYTE>& a) { a[126] = 0x1B; }, [](std::vector<BYTE>& a) { PutU32(a, 127, 2); },
      [](std::vector<BYTE>& a) { a[0] = 'x'; }, [](std::vector<BYTE>& a) { a[63] = 'x'; }};
  for (auto& brk : breaks) {
    std::vector<BYTE> bad = b;
    brk(bad);
    CRezMgr mgr;
    EXPECT_FALSE(mgr.OpenMemory(bad.data(), bad.size()));
    ASSERT_TRUE(mgr.OpenMemory(good.data(), good.size()));  // a later open may still succeed
    EXPECT_TRUE(mgr.OpenAdditionalMemory(bad.data(), bad.size(), true));
    EXPECT_EQ(Text(mgr.GetItemByFileName("B.FIF")), "b");
  }
}

TEST(RezMgr, ArchiveFilesAreReadFromDisk) {
  ScratchDir dir;
  std::string main = dir.WriteBytes("main.rez", MakeArchive({{"INFO\\GAME.FIF", "[game]"}}));
  std::string extra = dir.WriteBytes("extra.rez", MakeArchive({{"INFO\\GAME.FIF", "[extra]"}}));
  CRezMgr mgr;
  EXPECT_FALSE(mgr.Open((dir.Path() + "/missing.rez").c_str(), true, false));
  ASSERT_TRUE(mgr.Open(main.c_str(), true, false));
  EXPECT_STREQ(mgr.GetPath(), main.c_str());
  EXPECT_FALSE(mgr.OpenAdditional((dir.Path() + "/missing.rez").c_str(), true));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\GAME.FIF")), "[game]");
  ASSERT_TRUE(mgr.OpenAdditional(extra.c_str(), true));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\GAME.FIF")), "[extra]");
}

TEST(RezMgr, IterationFollowsTableOrder) {
  // Items of one type: bucket = name length mod 19, the last added first within a bucket.
  std::vector<BYTE> a = MakeArchive(
      {{"D\\BB.PNG", ""}, {"D\\A.PNG", ""}, {"D\\C.PNG", ""}, {"D\\S1.FIF", ""}, {"D\\SUB\\X.PNG", ""}});
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(a.data(), a.size()));
  CRezDir* d = mgr.GetDirByPath("D");
  ASSERT_NE(d, nullptr);
  std::vector<std::string> types;
  for (CRezType* t = d->GetFirstType(); t; t = d->GetNextType(t)) {
    char ext[5];
    types.push_back(RezTypeToExt(t->GetType(), ext));
  }
  // Buckets of 9: FIF 0x464946 mod 9 = 6 comes before PNG 0x504E47 mod 9 = 7.
  EXPECT_EQ(types, (std::vector<std::string>{"FIF", "PNG"}));
  std::vector<std::string> names;
  CRezType* png = d->FindType(kPNG);
  for (CRezItem* i = d->GetFirstItem(png); i; i = d->GetNextItem(i)) names.push_back(i->GetName());
  // The writer stores A, BB, C in that order, so C is inserted after A.
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "BB"}));
  CRezDir* sub = d->GetFirstSubDir();
  ASSERT_NE(sub, nullptr);
  EXPECT_STREQ(sub->GetName(), "SUB");
  EXPECT_EQ(sub->GetParent(), d);
  EXPECT_EQ(d->GetNextSubDir(sub), nullptr);
}

// ---- damaged archives ----

// The example archive: INFO\BUILD.FIF of 448 bytes; INFO's block at 616, the root block at 686.
std::vector<BYTE> Example() {
  CRezWriter w;
  EXPECT_TRUE(w.AddItem("INFO\\BUILD.FIF", std::vector<BYTE>(448, 'b')));
  return w.Build();
}

TEST(RezMgr, DamagedArchivesFailCleanly) {
  // Offsets into the example: the root block's offset is stored at 131 and its size at 135. The
  // root block has one entry, with the offset of INFO's block at 690, its size at 694 and the name
  // in bytes 702 to 706. For the item, the data offset is at 620, the size at 624, the key count
  // at 640, and the name ends with the zero at 649. A root offset of 0xFFFFFFF0 plus 21 wraps to 5
  // in 32 bits, which would look like a place inside the archive.
  struct Case {
    const char* what;
    std::function<void(std::vector<BYTE>&)> damage;
  } cases[] = {
      {"shorter than its header", [](std::vector<BYTE>& a) { a.resize(100); }},
      {"header only", [](std::vector<BYTE>& a) { a.resize(168); }},
      {"root block cut", [](std::vector<BYTE>& a) { a.resize(700); }},
      {"root offset past the end", [](std::vector<BYTE>& a) { PutU32(a, 131, 5000); }},
      {"root offset near 4 GB", [](std::vector<BYTE>& a) { PutU32(a, 131, 0xFFFFFFF0u); }},
      {"root size past the end", [](std::vector<BYTE>& a) { PutU32(a, 135, 0x7FFFFFFF); }},
      {"root size cuts an entry", [](std::vector<BYTE>& a) { PutU32(a, 135, 20); }},
      {"root size leaves a stub", [](std::vector<BYTE>& a) { PutU32(a, 135, 19); }},
      {"directory names itself", [](std::vector<BYTE>& a) { PutU32(a, 690, 686), PutU32(a, 694, 21); }},
      {"sub-directory block past the end", [](std::vector<BYTE>& a) { PutU32(a, 690, 0xFFFFFF00u); }},
      {"sub-directory block too large", [](std::vector<BYTE>& a) { PutU32(a, 694, 0x7FFFFFFF); }},
      {"directory name unterminated", [](std::vector<BYTE>& a) { a[706] = 'X'; }},
      {"item name unterminated", [](std::vector<BYTE>& a) { std::memset(&a[649], 'X', 2); }},
      {"item description unterminated", [](std::vector<BYTE>& a) { a[650] = 'X'; }},
      {"item data past the end", [](std::vector<BYTE>& a) { PutU32(a, 620, 700); }},
      {"item size past the end", [](std::vector<BYTE>& a) { PutU32(a, 624, 0xFFFFFFFFu); }},
      {"key count past the block", [](std::vector<BYTE>& a) { PutU32(a, 640, 0x40000000); }},
  };
  std::vector<BYTE> good = MakeArchive({{"GOOD.FIF", "ok"}});
  ScratchDir dir;
  for (const Case& c : cases) {
    std::vector<BYTE> bad = Example();
    c.damage(bad);
    CRezMgr mgr;
    EXPECT_FALSE(mgr.OpenMemory(bad.data(), bad.size())) << c.what;
    EXPECT_EQ(mgr.GetRootDir(), nullptr) << c.what;
    std::string path = dir.WriteBytes("bad.rez", bad);
    EXPECT_FALSE(mgr.Open(path.c_str(), true, false)) << c.what;

    // The manager has failed twice by now and must still take a good archive; the merge of the
    // damaged one must then fail without losing GOOD.FIF.
    ASSERT_TRUE(mgr.OpenMemory(good.data(), good.size())) << c.what;
    EXPECT_FALSE(mgr.OpenAdditionalMemory(bad.data(), bad.size(), true)) << c.what;
    EXPECT_EQ(Text(mgr.GetItemByFileName("GOOD.FIF")), "ok") << c.what;
    CRezItem* item = mgr.GetItemByFileName("INFO\\BUILD.FIF");
    if (item) item->Load();  // whatever was merged reads inside the archive
  }
}

TEST(RezMgr, DirectoriesNestOnlySoDeep) {
  for (int depth : {100, 200}) {
    std::string path;
    for (int i = 0; i < depth; ++i) path += "D\\";
    CRezWriter w;
    ASSERT_TRUE(w.AddItem(path + "X.FIF", Bytes("deep")));
    std::vector<BYTE> a = w.Build();
    CRezMgr mgr;
    // The expected result comes from kMaxTreeDepth, so the test follows the constant when it
    // changes. It sees both outcomes only while the limit lies from 100 to 199.
    EXPECT_EQ(mgr.OpenMemory(a.data(), a.size()), depth <= CRezMgr::kMaxTreeDepth) << depth;
  }
}

TEST(RezMgr, RepeatedEntriesInOneArchiveKeepTheFirst) {
  // Two entries of INFO\A.FIF in one block: the writer never makes this, so patch a copy in.
  std::vector<BYTE> a = MakeArchive({{"INFO\\A.FIF", "one"}, {"INFO\\B.FIF", "two"}});
  // Rename B to A: both entries now name A.FIF; the first ("one") stays.
  for (size_t i = 0; i + 2 < a.size(); ++i) {
    // B followed by two zeros is the name, its terminator and the empty description. A and B have
    // the same length, so no offset or size in the archive has to change.
    if (a[i] == 'B' && a[i + 1] == 0 && a[i + 2] == 0) a[i] = 'A';
  }
  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(a.data(), a.size()));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\A.FIF")), "one");
}

}  // namespace
