/*
 * Checks how times are turned into sentences and clock notation from the loaded language texts,
 * including short buffers, unsuitable formats and missing entries.
 */
#include "ui/signs/signtext.h"

#include <gtest/gtest.h>

#include <string>

#include "game/text/gametext.h"

namespace {

class SignText : public ::testing::Test {
 protected:
  void LoadTexts(const std::string& s) {
    // g_GameInfo is global, so texts left by an earlier load are cleared first.
    ResetGameInfo();
    ASSERT_TRUE(g_GameInfo.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
  }
  void TearDown() override { ResetGameInfo(); }
};

const char kWords[] =
    "[string]\nID=FIS_HOUR\nval=%i hour\n[string]\nID=FIS_HOURS\nval=%i hours\n"
    "[string]\nID=FIS_MINUTE\nval=%i minute\n[string]\nID=FIS_MINUTES\nval=%i minutes\n"
    "[string]\nID=FIS_SECOND\nval=%i second\n[string]\nID=FIS_SECONDS\nval=%i seconds\n"
    "[string]\nID=FIS_AND\nval=and\n[string]\nID=FIS_ENDLESS_LEVEL_TIME\nval=You kept it up for %s\n";

TEST_F(SignText, TimeInWords) {
  LoadTexts(kWords);
  // Hours are left out when zero, but minutes and seconds are named even then. The singular text
  // is used for exactly 1, so 0 takes the plural.
  const struct {
    uint32_t nMs;
    const char* pszWords;
  } cases[] = {
      {0, "0 minutes and 0 seconds"},
      {61000, "1 minute and 1 second"},
      {3600000 + 120000 + 5000, "1 hour, 2 minutes and 5 seconds"},
      {2 * 3600000 + 59000, "2 hours, 0 minutes and 59 seconds"},
  };
  for (const auto& c : cases) {
    char buf[256];
    FormatTimeInWords(buf, sizeof buf, c.nMs);
    EXPECT_STREQ(buf, c.pszWords);
  }
  // Twelve bytes hold 11 characters and the terminator, so the sentence is cut but still ends
  // properly.
  char small[12];
  FormatTimeInWords(small, sizeof small, 61000);
  EXPECT_STREQ(small, "1 minute an");
}

TEST_F(SignText, EndlessPassTextJoinsTheLineAndTheSentence) {
  LoadTexts(kWords);
  char buf[512];
  ComposeEndlessPassText(buf, sizeof buf, "What a run!", 61000);
  EXPECT_STREQ(buf, "What a run!\n\nYou kept it up for 1 minute and 1 second.");
}

TEST_F(SignText, LanguageFormatsThatDoNotFitTheirArgumentsAreNotFilled) {
  // Passing a number to %s or %n would make printf treat it as an address. Such a text is copied
  // as it stands, and one wrong specifier leaves the whole completion line unfilled.
  LoadTexts(
      "[string]\nID=FIS_MINUTES\nval=%s minutes\n[string]\nID=FIS_SECONDS\nval=%n seconds\n"
      "[string]\nID=FIS_AND\nval=and\n"
      "[string]\nID=FIS_COMPLETION_TIME_REMAINING_FORMAT\nval=took %i left %s\n");
  char buf[256];
  FormatTimeInWords(buf, sizeof buf, 0);
  EXPECT_STREQ(buf, "%s minutes and %n seconds");
  FormatCompletionLine(buf, sizeof buf, 65000, 1000);
  EXPECT_STREQ(buf, "took %i left %s");
}

TEST_F(SignText, CompletionLineFallsBackToItsOwnWording) {
  LoadTexts("[string]\nID=OTHER\nval=x\n");
  char buf[256];
  // 3723 s is 1 h, 2 min and 3 s; 180 s has no hour part and shows as 03:00.
  FormatCompletionLine(buf, sizeof buf, 3723000, 180000);
  EXPECT_STREQ(buf, "completion time: 1:02:03 (remaining: 03:00)");
}

}  // namespace
