/*
 * Tests the content builder at three levels: one recipe turned into bytes, a source tree turned
 * into an output tree, and the project's real content packed into an archive. The first two write
 * small inputs into scratch folders, run the builder and read the results back. The last runs the
 * whole chain twice, feeding the builder's output folder to the archive writer, and compares the
 * two archives.
 */
#include "tools/contentbuild/contentbuild.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/engine/rez/rezfixture.h"
#include "tools/rezwriter/rezwriter.h"

namespace {

using reztest::ScratchDir;

// A file that cannot be opened reads as an empty string, so comparing with non-empty text also
// catches a missing output.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The length 4 is needed because the first byte is zero, which would otherwise end the string at
// once. These four bytes are the TrueType version tag; the rest is filler, so the builder can
// accept this only by its header.
const std::string kFace = std::string("\0\1\0\0", 4) + "faceglyphs";

TEST(ContentBuild, RecipesMakeTheirItemsAndBadRecipesFail) {
  ScratchDir fonts;
  fonts.Write("Face.ttf", kFace);
  fonts.Write("NotAFace.ttf", "hello, world");
  CContentBuilder builder(CContentSettings{fonts.Path()});
  struct Case {
    const char* recipe;
    bool ok;
  } cases[] = {
      {"[recipe]\nkind=font\nfile=Face.ttf\n", true},
      {"[recipe]\nKIND=Font\nfile=Face.ttf\n", true},
      {"[recipe]\nkind=font\nfile=NotAFace.ttf\n", false},
      {"[recipe]\nkind=font\nfile=Missing.ttf\n", false},
      {"[recipe]\nkind=font\nfile=../Face.ttf\n", false},
      {"[recipe]\nkind=font\n", false},
      {"[recipe]\nkind=teapot\n", false},
      {"[other]\nkind=font\nfile=Face.ttf\n", false},
      {"", false},
  };
  // A font recipe hands the file through unchanged, so success means output equal to kFace.
  // Failure must leave a message.
  for (const Case& c : cases) {
    std::vector<BYTE> out;
    bool ok = builder.BuildRecipe(c.recipe, out);
    EXPECT_EQ(ok, c.ok) << c.recipe;
    if (ok) {
      EXPECT_EQ(std::string(out.begin(), out.end()), kFace);
    } else {
      EXPECT_FALSE(builder.GetError().empty()) << c.recipe;
    }
  }
}

TEST(ContentBuild, CopiesFilesBuildsRecipesAndRemovesStaleOutputs) {
  ScratchDir fonts, src, out;
  fonts.Write("Face.ttf", kFace);
  src.Write("info/game.fif", "[game]\n");
  src.Write("fonts/face.ttf.recipe", "[recipe]\nkind=font\nfile=Face.ttf\n");
  src.Write(".hidden", "skipped");
  // Planted before the build with no source counterpart, so the build itself has to remove it.
  out.Write("info/old.fif", "stale");
  CContentBuilder builder(CContentSettings{fonts.Path()});
  ASSERT_TRUE(builder.Build(src.Path(), out.Path())) << builder.GetError();
  EXPECT_EQ(ReadText(out.Path() + "/info/game.fif"), "[game]\n");
  EXPECT_EQ(ReadText(out.Path() + "/fonts/face.ttf"), kFace);
  EXPECT_FALSE(std::filesystem::exists(out.Path() + "/info/old.fif"));
  EXPECT_FALSE(std::filesystem::exists(out.Path() + "/fonts/face.ttf.recipe"));
  EXPECT_FALSE(std::filesystem::exists(out.Path() + "/.hidden"));

  // A second build leaves unchanged outputs alone.
  struct stat before, after;
  ASSERT_EQ(stat((out.Path() + "/info/game.fif").c_str(), &before), 0);
  ASSERT_TRUE(builder.Build(src.Path(), out.Path()));
  ASSERT_EQ(stat((out.Path() + "/info/game.fif").c_str(), &after), 0);
  // The same inode shows that the second build did not put a new file in place of the old one.
  EXPECT_EQ(before.st_ino, after.st_ino);

  // The source now has both face.ttf and face.ttf.recipe, which map to the same output name, so
  // the build must refuse instead of choosing one.
  src.Write("fonts/face.ttf", "a copy and a recipe of one item");
  EXPECT_FALSE(builder.Build(src.Path(), out.Path()));
  EXPECT_FALSE(builder.Build(src.Path() + "/missing", out.Path()));
}

TEST(ContentBuild, TheGamesContentBuildsToTheSameBytesEveryTime) {
  ScratchDir a, b;
  std::vector<BYTE> archives[2];
  const ScratchDir* dirs[2] = {&a, &b};
  // Each pass has its own builder, writer and folder, and the archive time is fixed, so a
  // difference can come only from the build. The pass needs the fonts installed in the folder
  // named here.
  for (int i = 0; i < 2; ++i) {
    CContentBuilder builder(CContentSettings{"/usr/share/fonts/truetype/dejavu"});
    ASSERT_TRUE(builder.Build(FEN_SOURCE_DIR "/data/archive", dirs[i]->Path())) << builder.GetError();
    CRezWriter writer;
    writer.SetTime(1767225600);
    std::string err;
    ASSERT_TRUE(writer.AddTree(dirs[i]->Path(), "", &err)) << err;
    archives[i] = writer.Build();
  }
  EXPECT_EQ(archives[0], archives[1]);
  EXPECT_GT(archives[0].size(), 100000u);  // the fonts are in
}

}  // namespace
