/*
 * Checks how texts are looked up by key, cut to a buffer and formatted, and how a language's own
 * block is laid over an info file. The lookup tests share g_GameInfo, so each of them first calls
 * LoadTexts to replace what it holds. The last test instead sets up g_RezMgr and g_LanguageMeta,
 * and puts both back before it ends.
 */
#include "game/text/gametext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The texts live in the shared game info, emptied first so that no other test's texts count.
void LoadTexts() {
  ResetGameInfo();
  const char text[] =
      "[string]\nID= FIS_HARVEST_MONEY \nval=Harvest money\n"
      "[string]\nID=FIS_HARVEST_MONEY\nval=second copy\n"
      "[string]\nID=TXT_SIX\nval=abcdef\n"
      "[string]\nID=TXT_NOVAL\n"
      "[string]\nID=TXT_TWO_NUMBERS\nval=Level %i of %i\n"
      "[string]\nID=TXT_BAD_FORMAT\nval=%s earned %n coins\n"
      "[string]\nID=TXT_LONG_FORMAT\nval=%s%s%s%s%s%s%s%s\n"
      "[locale]\nregion=europe\n[locale]\nregion=second\n";
  // The size leaves out the literal's closing zero, which is not part of the text.
  ASSERT_TRUE(g_GameInfo.Load(text, sizeof text - 1, nullptr));
}

TEST(GameText, LookupDefaultsAndCuts) {
  LoadTexts();
  char buf[64];
  EXPECT_EQ(GetText("missing_key", buf, sizeof buf, "abc"), 3);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(GetText("missing_key", buf, sizeof buf, nullptr), 0);
  EXPECT_STREQ(buf, "");
  // Case and outer spaces are ignored both in the key asked for and in the ID as written. The
  // result is the length stored, 13 for "Harvest money".
  EXPECT_EQ(GetText("  fis_harvest_money ", buf, sizeof buf, nullptr), 13);
  EXPECT_STREQ(buf, "Harvest money");  // the first instance wins
  // Four bytes hold three characters and the terminator, and the result is the cut length 3, not
  // the full 6.
  EXPECT_EQ(GetText("TXT_SIX", buf, 4, nullptr), 3);
  EXPECT_STREQ(buf, "abc");
  // An ID without a val counts as missing, so the default is used.
  EXPECT_EQ(GetText("TXT_NOVAL", buf, sizeof buf, "dflt"), 4);
  // A null key gives 0 and still copies the default, so 0 does not mean that the buffer is empty.
  EXPECT_EQ(GetText(nullptr, buf, sizeof buf, "dflt"), 0);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(GetText("TXT_SIX", nullptr, 4, nullptr), 0);
  EXPECT_EQ(GetText("TXT_SIX", buf, 0, nullptr), 0);

  char small[4];
  EXPECT_EQ(CopyText(small, sizeof small, "TXT_SIX"), small);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(CopyText(small, sizeof small, nullptr), nullptr);

  // Type and key match in any case, and the first of the two locale sections wins.
  EXPECT_STREQ(GetInfoText(buf, sizeof buf, "LOCALE", "Region", "northamerica"), "europe");
  EXPECT_STREQ(GetInfoText(buf, sizeof buf, "locale", "missing", "northamerica"), "northamerica");
  EXPECT_EQ(GetInfoText(nullptr, 4, "locale", "region", ""), nullptr);
}

TEST(GameText, FormatTextChecksTheLanguageText) {
  LoadTexts();
  char buf[64];
  EXPECT_EQ(FormatText(buf, "TXT_TWO_NUMBERS", 3, 45), 13);
  EXPECT_STREQ(buf, "Level 3 of 45");
  EXPECT_EQ(FormatText(buf, "missing_key", 3), 0);
  EXPECT_STREQ(buf, "");
  // A text with a conversion the caller does not pass is shown as it stands.
  FormatText(buf, "TXT_BAD_FORMAT", "Ann");
  // %s has its argument but %n has none. In printf %n writes through a pointer, so the text must
  // not reach the formatter with it.
  EXPECT_STREQ(buf, "%s earned %n coins");
  // The number of arguments is right here but the first is a string where %i wants a number, so
  // types are checked too.
  FormatText(buf, "TXT_TWO_NUMBERS", "three", 4);
  EXPECT_STREQ(buf, "Level %i of %i");
  // The result is bounded by the caller's buffer.
  char small[10];
  const char* word = "0123456789";
  // Eight words of ten characters would make 80; the call passes no size, and the array's own ten
  // bytes limit the result to nine.
  FormatText(small, "TXT_LONG_FORMAT", word, word, word, word, word, word, word, word);
  EXPECT_STREQ(small, "012345678");
}

}  // namespace

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "tests/support/tempdir.h"

namespace {

TEST(GameText, LocalisedBlockWinsOverTheFile) {
  auto root = fentest::MakeUniqueTempDir("fenlocal");
  ASSERT_FALSE(root.empty());
  // Upper case on disk, while the load below asks for "levels\\l1.fif": the lookup has to bridge
  // both the case and the backslash.
  std::filesystem::create_directories(root / "LEVELS");
  std::ofstream(root / "LEVELS" / "L1.FIF") << "[level]\nname=Plain name\ntime=300\n";
  // The heading carries a doubled backslash in the file itself. The second block must not leak in,
  // or its name "no" could turn up.
  std::ofstream(root / "meta-german.fif") << "[[levels\\\\l1.fif]]\n[level]\nname=Lokaler Name\n[[other]]\n[level]\nname=no\n";
  ASSERT_TRUE(g_RezMgr.Open(root.c_str()));
  g_LanguageMeta = CLanguageMeta();
  g_LanguageMeta.bActive = true;
  g_LanguageMeta.bLoose = true;
  std::snprintf(g_LanguageMeta.szMetaFile, sizeof g_LanguageMeta.szMetaFile, "%s",
                (root / "meta-german.fif").c_str());
  CFenInfo info;
  ASSERT_TRUE(LoadInfoFile(info, "levels\\l1.fif"));
  EXPECT_STREQ(info.GetStringWhere("level", nullptr, nullptr, "name", "", true), "Lokaler Name");
  // The file's own instance follows the localised one.
  CFenInfoSection* second = info.FindType("level")->GetFirstInstance()->GetNext();
  // Both sections are loaded, the localised one first, so a key it lacks, such as time, is still
  // found in the file's own.
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(second->GetString("time", ""), "300");
  CFenInfo plain;
  // With the language switched off again the same file gives its plain name, and later tests do
  // not inherit the setting.
  g_LanguageMeta = CLanguageMeta();
  ASSERT_TRUE(LoadInfoFileAs(plain, "levels\\l1.fif", (root / "LEVELS" / "L1.FIF").c_str()));
  EXPECT_STREQ(plain.GetStringWhere("level", nullptr, nullptr, "name", "", true), "Plain name");
  EXPECT_FALSE(LoadInfoFile(plain, nullptr));
  g_RezMgr.Close();
  std::filesystem::remove_all(root);
}

}  // namespace
