// The scan of the sources for content keys: literals with their call and argument, comments and
// includes skipped, and the declared key ranges expanded or refused.
#include "tests/support/sourcekeys.h"

#include <gtest/gtest.h>

namespace {

using fentest::ScanSource;

// Runs a small source through the scan and compares its literals in order. The include and both
// comments hold quoted text that must not turn up, nor may the character literals.
TEST(SourceKeys, LiteralsKnowTheirCallAndArgument) {
  const auto keys = ScanSource(
      "#include \"game/x.h\"\n"
      "void f() {\n"
      "  GetText(\"A_KEY\", buf, sizeof buf, \"Default\");\n"
      "  p->SetImageSet(b ? \"SET_ONE\" : \"SET_TWO\", Pick(1, \"INNER\"));\n"
      "  // SetImageSet(\"IN_A_COMMENT\")\n"
      "  /* PlaySoundKey(\"IN_A_BLOCK\") */ PlaySoundKey(\"GAME_\" \"JOINED\");\n"
      "  const char* t[] = {\"TABLE_A\", \"TABLE_B\"};\n"
      "  Show(g::Key(\"ESC\\\\APED\\\"\"), 'x', ',');\n"
      "}\n");
  // Lines count from 1 at the include, so GetText is on 3. "Default" has argument 3 because three
  // commas precede it, and INNER belongs to Pick, the innermost open call.
  struct Want {
    const char* pszText;
    const char* pszCall;
    int nArg, nLine;
  } want[] = {
      {"A_KEY", "GetText", 0, 3},         {"Default", "GetText", 3, 3},      {"SET_ONE", "SetImageSet", 0, 4},
      {"SET_TWO", "SetImageSet", 0, 4},   {"INNER", "Pick", 1, 4},           {"GAME_JOINED", "PlaySoundKey", 0, 6},
      {"TABLE_A", "", 0, 7},              {"TABLE_B", "", 1, 7},             {"ESC\\APED\"", "Key", 0, 8},
  };
  // Ends the test on a mismatch, since the loop indexes keys.literals by the length of want.
  ASSERT_EQ(keys.literals.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(want[i].pszText);
    EXPECT_EQ(keys.literals[i].sText, want[i].pszText);
    EXPECT_EQ(keys.literals[i].sCall, want[i].pszCall);
    EXPECT_EQ(keys.literals[i].nArg, want[i].nArg);
    EXPECT_EQ(keys.literals[i].nLine, want[i].nLine);
  }
}

TEST(SourceKeys, DeclaredRanges) {
  const auto keys = ScanSource(
      "// content-keys: sound \"GAME_STAR%i\" 0..2\n"
      "x = 1; /* content-keys: image \"MAPS_%s_HOUSE%02i\" NORMAL,SNOW 9..10 */\n"
      "// content-keys: text \"PLAIN_KEY\"\n");
  ASSERT_EQ(keys.ranges.size(), 3u);
  EXPECT_EQ(keys.ranges[0].sKind, "sound");
  EXPECT_EQ(keys.ranges[0].keys, (std::vector<std::string>{"GAME_STAR0", "GAME_STAR1", "GAME_STAR2"}));
  // This declaration sits in a block comment after code, on the second line of the input.
  EXPECT_EQ(keys.ranges[1].nLine, 2);
  // The width in %02i pads 9 to 09 and leaves 10 as it is.
  EXPECT_EQ(keys.ranges[1].keys, (std::vector<std::string>{"MAPS_NORMAL_HOUSE09", "MAPS_NORMAL_HOUSE10",
                                                           "MAPS_SNOW_HOUSE09", "MAPS_SNOW_HOUSE10"}));
  EXPECT_EQ(keys.ranges[2].keys, (std::vector<std::string>{"PLAIN_KEY"}));
  for (const auto& r : keys.ranges) EXPECT_EQ(r.sError, "") << r.sPattern;
}

// A refused declaration must still give one range. "5..2" runs backwards, "A,B" and "1-2" have no
// "..", and the lone comma holds only empty words. No case ends in a newline, so the scan must
// also cope with a comment that runs to the end of the text.
TEST(SourceKeys, UnreadableRangesSayWhy) {
  struct Case {
    const char* pszLine;
    const char* pszError;
  } cases[] = {
      {"// content-keys: sound GAME_X%i 1..2", "expected"},
      {"// content-keys: sound \"GAME_X%i\"", "no values for %i"},
      {"// content-keys: sound \"GAME_X%i\" 1..2 3..4", "more value lists"},
      {"// content-keys: sound \"GAME_X%i\" 5..2", "no range"},
      {"// content-keys: sound \"GAME_X%i\" A,B", "no range"},
      {"// content-keys: sound \"GAME_X%i\" 1-2", "no range"},
      {"// content-keys: image \"GAME_%s\" ,", "no words"},
  };
  for (const Case& c : cases) {
    const auto keys = ScanSource(c.pszLine);
    ASSERT_EQ(keys.ranges.size(), 1u) << c.pszLine;
    // Compares only a part of the message, so the rest of its wording may change.
    EXPECT_NE(keys.ranges[0].sError.find(c.pszError), std::string::npos) << c.pszLine << ": " << keys.ranges[0].sError;
  }
}

}  // namespace
