// Loose folders mounted as archives, and archives built into the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/engine/rez/rezfixture.h"
#include "engine/rez/rezmgr.h"
#include "platform/win/winres.h"

namespace {

using reztest::MakeArchive;
using reztest::ScratchDir;
using reztest::Text;

const DWORD kPNG = 0x504E47;

// A folder whose name ends in .svn is left out, with or without text before the dot, while one
// that merely begins with svn is mounted.
TEST(RezMount, NamesAreUpperCasedAndSvnFoldersSkipped) {
  ScratchDir dir;
  dir.Write("Info/Build.fif", "[BUILD]");
  dir.Write("gfx/photos.svn/a.png", "hidden");
  dir.Write("gfx/.svn/b.png", "hidden");
  dir.Write("gfx/svndata/b.png", "shown");
  dir.Write("readme", "plain");
  // Seven characters are more than a four-character type code can hold; the mount must still
  // succeed with such a file in the folder.
  dir.Write("notes.longext", "unreachable");
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open(dir.Path().c_str(), true, false));
  CRezItem* build = mgr.GetItemByFileName("info\\build.fif");
  ASSERT_NE(build, nullptr);
  EXPECT_STREQ(build->GetName(), "BUILD");
  EXPECT_STREQ(build->GetDir()->GetName(), "INFO");
  EXPECT_EQ(Text(build), "[BUILD]");
  EXPECT_EQ(mgr.GetDirByPath("GFX\\PHOTOS.SVN"), nullptr);
  EXPECT_EQ(Text(mgr.GetItemByPath("GFX\\SVNDATA\\B", kPNG)), "shown");
  CRezItem* readme = mgr.GetItemByFileName("README");
  ASSERT_NE(readme, nullptr);
  EXPECT_EQ(readme->GetType(), 0u);
  EXPECT_EQ(Text(readme), "plain");
  // README and its terminator make 7; only this lower bound is required.
  EXPECT_GE(mgr.GetMaxItemName(), 7u);
  EXPECT_TRUE(mgr.Close());
}

// The link up leads from TOP back to the mounted folder and here leads to TOP itself, so a walk
// that followed them without a limit would go TOP\UP\TOP\UP and not end. Open has to return and
// still deliver the real file.
TEST(RezMount, LinksBackUpTheTreeAreNotFollowedForEver) {
  ScratchDir dir;
  dir.Write("top/a.fif", "a");
  ASSERT_EQ(symlink("..", (dir.Path() + "/top/up").c_str()), 0);
  ASSERT_EQ(symlink(".", (dir.Path() + "/top/here").c_str()), 0);
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open(dir.Path().c_str(), true, false));
  EXPECT_EQ(Text(mgr.GetItemByFileName("TOP\\A.FIF")), "a");
}

TEST(RezMount, FilesOpenOnlyWhenRead) {
  ScratchDir dir;
  for (int i = 0; i < 6; ++i) dir.Write("S/F" + std::to_string(i) + ".WAV", "wave" + std::to_string(i));
  CRezMgr mgr;
  ASSERT_TRUE(mgr.Open(dir.Path().c_str(), true, false));
  CRezItem* items[6];
  for (int i = 0; i < 6; ++i) {
    items[i] = mgr.GetItemByFileName(("S\\F" + std::to_string(i) + ".WAV").c_str());
    ASSERT_NE(items[i], nullptr);
    // The dynamic cast proves that each item has a pooled stream, which the static cast below
    // relies on. Mounting six files must not open one of them.
    auto* file = dynamic_cast<CRezPooledStream*>(items[i]->GetStream());
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->IsOpen());
  }
  char buf[8];
  for (int i = 0; i < 6; ++i) EXPECT_EQ(items[i]->Read(buf, 5, 0), 5u);
  int open = 0;
  for (CRezItem* item : items) open += static_cast<CRezPooledStream*>(item->GetStream())->IsOpen();
  EXPECT_EQ(open, 4);
  EXPECT_EQ(std::string(buf, 5), "wave5");
}

TEST(RezMount, LayeredFoldersOverrideOnlyWhenAsked) {
  ScratchDir base, extra;
  std::vector<BYTE> main = MakeArchive({{"GAME\\ICON.PNG", "archive"}, {"GAME\\KEEP.PNG", "kept"}});
  extra.Write("game/icon.png", "folder");
  extra.Write("game/added.png", "added");
  for (bool override : {true, false}) {
    CRezMgr mgr;
    ASSERT_TRUE(mgr.OpenMemory(main.data(), main.size()));
    // The folder's lower-case names must meet the archive's upper-case ones, or the two icons
    // would not be the same entry and the flag would decide nothing.
    ASSERT_TRUE(mgr.OpenAdditional(extra.Path().c_str(), override));
    EXPECT_EQ(Text(mgr.GetItemByFileName("GAME\\ICON.PNG")), override ? "folder" : "archive");
    EXPECT_EQ(Text(mgr.GetItemByFileName("GAME\\ADDED.PNG")), "added");
    EXPECT_EQ(Text(mgr.GetItemByFileName("GAME\\KEEP.PNG")), "kept");
  }
}

TEST(RezResource, BuiltInArchivesOpenByName) {
  std::vector<BYTE> main = MakeArchive({{"INFO\\GAME.FIF", "main"}});
  std::vector<BYTE> extra = MakeArchive({{"INFO\\GAME.FIF", "extra"}});
  ASSERT_TRUE(fenplat::RegisterResource("REZFILE", "TESTMAIN", main.data(), main.size()));
  ASSERT_TRUE(fenplat::RegisterResource("REZFILE", "TESTEXTRA", extra.data(), extra.size()));
  ASSERT_TRUE(fenplat::RegisterResource("OTHER", "TESTTYPED", extra.data(), extra.size()));
  // The pointer is valid but the size is 0, so a registered name alone is not enough for the open
  // to succeed.
  ASSERT_TRUE(fenplat::RegisterResource("REZFILE", "TESTEMPTY", main.data(), 0));
  CRezMgr mgr;
  EXPECT_FALSE(mgr.OpenResource(nullptr, "TESTMISSING"));
  EXPECT_FALSE(mgr.OpenResource(nullptr, nullptr));
  EXPECT_FALSE(mgr.OpenResource(nullptr, "TESTEMPTY"));
  ASSERT_TRUE(mgr.OpenResource(nullptr, "TESTMAIN"));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\GAME.FIF")), "main");
  // TESTTYPED is registered under OTHER and isn't found by the default type. Naming the type finds
  // it, and with override off the main archive's item stays in view.
  EXPECT_FALSE(mgr.OpenAdditionalResource(nullptr, "TESTTYPED", true));
  EXPECT_TRUE(mgr.OpenAdditionalResource(nullptr, "TESTTYPED", false, "OTHER"));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\GAME.FIF")), "main");
  EXPECT_TRUE(mgr.OpenAdditionalResource(nullptr, "TESTEXTRA", true));
  EXPECT_EQ(Text(mgr.GetItemByFileName("INFO\\GAME.FIF")), "extra");
  mgr.Close();
  // Registrations are made outside the manager, so closing it is not what ends them; they are
  // taken out by type and name to keep later tests from finding them.
  for (const char* n : {"TESTMAIN", "TESTEXTRA", "TESTEMPTY"}) fenplat::UnregisterResource("REZFILE", n);
  fenplat::UnregisterResource("OTHER", "TESTTYPED");
}

}  // namespace
