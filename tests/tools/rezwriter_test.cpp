/*
 * Tests the archive writer against a hand-built byte layout and against the engine's own reader.
 * The first test compares one small archive with an expected image, the second checks which item
 * names are accepted, and the third packs a folder tree twice and opens the result with the
 * reader. Times are set by hand wherever bytes are compared, because they are stored in the
 * archive.
 */
#include "tools/rezwriter/rezwriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/engine/rez/rezfixture.h"
#include "engine/rez/rezmgr.h"

namespace {

using reztest::PutU32;
using reztest::ScratchDir;
using reztest::U32;

// The archive of a single 448-byte info file INFO\BUILD.FIF, laid out field by field.
std::vector<BYTE> ExpectedExample(const std::vector<BYTE>& data, DWORD time) {
  // The parts add up to 707 bytes: 168 of header, 448 of data up to 616, 70 for INFO's block up to
  // 686, and 21 for the root block. The offsets below depend on these sums.
  std::vector<BYTE> a(707, 0);
  a[0] = 13, a[1] = 10, a[62] = 13, a[63] = 10, a[124] = 13, a[125] = 10, a[126] = 0x1A;
  memset(&a[64], ' ', 60);
  PutU32(a, 127, 1);
  // Offset and size of the root block, where a reader starts its walk down the tree.
  PutU32(a, 131, 686);
  PutU32(a, 135, 21);
  PutU32(a, 139, time);
  PutU32(a, 143, 616);
  PutU32(a, 147, time);
  PutU32(a, 151, 0);
  PutU32(a, 155, 5);
  PutU32(a, 159, 6);
  PutU32(a, 163, 0);
  a[167] = 1;
  memcpy(&a[168], data.data(), 448);
  // INFO's block: one item entry of 35 bytes, then 35 unused bytes.
  PutU32(a, 616, 0);
  PutU32(a, 620, 168);
  PutU32(a, 624, 448);
  PutU32(a, 628, time);
  PutU32(a, 632, 10000000);
  PutU32(a, 636, 0x464946);
  PutU32(a, 640, 0);
  // Seven bytes are the five letters, the written zero and the literal's own terminator. With the
  // 28 bytes of numbers before them they make the 35-byte entry.
  memcpy(&a[644], "BUILD\0", 7);  // the name and an empty description
  // The root block: one sub-directory entry of 21 bytes.
  PutU32(a, 686, 1);
  PutU32(a, 690, 616);
  PutU32(a, 694, 35);
  PutU32(a, 698, time);
  // Five bytes include the terminator; with 16 bytes of numbers the entry is 21 long.
  memcpy(&a[702], "INFO", 5);
  return a;
}

TEST(RezWriter, WritesTheExampleArchiveByteForByte) {
  std::vector<BYTE> data(448);
  // The pattern is 20 characters long, so the modulo repeats it without ever reaching the
  // terminating zero.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>("[BUILD]\r\nKEY=VALUE\r\n"[i % 20]);
  CRezWriter w;
  w.SetTime(0x5F000000);
  // Given in lower case, yet the expected archive holds INFO and BUILD: the writer turns names
  // into upper case.
  ASSERT_TRUE(w.AddItem("info\\build.fif", data));
  std::vector<BYTE> got = w.Build();
  std::vector<BYTE> want = ExpectedExample(data, 0x5F000000);
  ASSERT_EQ(got.size(), want.size());
  // The banner text at 2..61 is free; everything else must match.
  for (size_t i = 2; i < 62; ++i) {
    EXPECT_GE(got[i], 0x20) << i;
    EXPECT_LT(got[i], 0x7F) << i;
    got[i] = want[i];
  }
  EXPECT_EQ(got, want);
}

TEST(RezWriter, RefusesNamesTheReaderCannotFind) {
  CRezWriter w;
  EXPECT_TRUE(w.AddItem("A/B.PNG", {}));
  EXPECT_FALSE(w.AddItem("a\\b.png", {}));  // the same item again
  EXPECT_FALSE(w.AddItem("A/.PNG", {}));
  EXPECT_FALSE(w.AddItem("A/B.TOOLONG", {}));
  EXPECT_FALSE(w.AddItem("//", {}));
  // Accepted beside A/B.PNG, because the type is part of an item's identity.
  EXPECT_TRUE(w.AddItem("A/B", {}));  // no extension: type 0
}

TEST(RezWriter, PacksAFolderTreeRepeatablyAndTheReaderAgrees) {
  ScratchDir src, out;
  src.Write("info/game.fif", "[game]\n");
  src.Write("info/Build.FIF", "[BUILD]\n");
  src.Write("game/images/icon/ICON_1.png", "png1");
  src.Write("game/images/icon/ICON_2.png", "png2");
  src.Write("game/empty/.keep", "");
  src.Write("game/x.svn/hidden.png", "no");
  src.Write("fonts/face.ttf", std::string(5000, 'f'));
  auto pack = [&](const std::string& name) {
    CRezWriter w;
    // A fixed time keeps the two packings comparable.
    w.SetTime(42);
    std::string err;
    EXPECT_TRUE(w.AddTree(src.Path(), "", &err)) << err;
    std::string path = out.Path() + "/" + name;
    EXPECT_TRUE(w.WriteFile(path, &err)) << err;
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<BYTE> a = pack("a.rez"), b = pack("b.rez");
  EXPECT_EQ(a, b);
  // No temporary file may remain beside the finished archive.
  EXPECT_FALSE(std::filesystem::exists(out.Path() + "/a.rez.tmp"));

  CRezMgr mgr;
  ASSERT_TRUE(mgr.OpenMemory(a.data(), a.size()));
  struct Case {
    const char* file;
    size_t size;
  } cases[] = {{"INFO\\GAME.FIF", 7}, {"INFO\\BUILD.FIF", 8}, {"FONTS\\FACE.TTF", 5000}};
  for (const Case& c : cases) {
    CRezItem* item = mgr.GetItemByFileName(c.file);
    ASSERT_NE(item, nullptr) << c.file;
    EXPECT_EQ(item->GetSize(), c.size) << c.file;
    EXPECT_NE(item->Load(), nullptr) << c.file;
  }
  // A folder with nothing but a dot file still becomes a directory, while one whose name ends in
  // .svn is left out.
  EXPECT_NE(mgr.GetDirByPath("GAME\\EMPTY"), nullptr);
  EXPECT_EQ(mgr.GetDirByPath("GAME\\X.SVN"), nullptr);
  // The reader also takes underscores as path separators.
  CRezDir* icon = mgr.GetDirByPath("GAME_IMAGES_ICON");
  ASSERT_NE(icon, nullptr);
  int frames = 0;
  // The type number is the extension's letters with the first in the highest byte: P, N, G give
  // 0x50, 0x4E, 0x47.
  for (CRezItem* i = icon->GetFirstItem(icon->FindType(0x504E47)); i; i = icon->GetNextItem(i)) ++frames;
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(U32(a, 143), mgr.GetNextWriteOffset());
}

}  // namespace
