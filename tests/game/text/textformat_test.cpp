/*
 * Checks a printf-like formatter that compares the conversions in a format with its arguments and
 * falls back to the raw text when they disagree, and helpers that write numbers, money and times
 * for display. Results go into a buffer supplied by the caller. Money output depends on the global
 * g_NumberFormat, so a test that changes it has to put it back.
 */
#include "game/text/textformat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

TEST(CheckedFormat, MatchingConversionsFormat) {
  char buf[128];
  EXPECT_EQ(FormatCheckedArgs(buf, sizeof buf, "Level %i of %i", 3, 45), 13);
  EXPECT_STREQ(buf, "Level 3 of 45");
  FormatCheckedArgs(buf, sizeof buf, "%s has %02i:%02i %%", "Ann", 5, 7);
  EXPECT_STREQ(buf, "Ann has 05:07 %");
  FormatCheckedArgs(buf, sizeof buf, "%I64i|%lld", int64_t{9000000000}, int64_t{-1});
  EXPECT_STREQ(buf, "9000000000|-1");
  // A translation may leave a value out.
  FormatCheckedArgs(buf, sizeof buf, "no numbers here", 1, 2);
  EXPECT_STREQ(buf, "no numbers here");
}

TEST(CheckedFormat, WrongOrStrayConversionsShowTheTextUnformatted) {
  struct Case {
    const char* format;
  } cases[] = {
      {"%s lost"},        // a text where the caller passes a number
      {"%i %i %i"},       // more conversions than arguments
      {"%n"},             // writes memory
      {"%*i"},            // width taken from the arguments
      {"%1$i"},           // numbered arguments
      {"%I64i"},          // 64-bit where a 32-bit value comes
      {"%i%"},            // a stray percent at the end
      {"%99999i"},        // absurd width
  };
  // The arguments are two ints, 7 and 8, in each case; a format that does not fit them comes out
  // exactly as written.
  for (const Case& c : cases) {
    char buf[64];
    FormatCheckedArgs(buf, sizeof buf, c.format, 7, 8);
    EXPECT_STREQ(buf, c.format) << c.format;
  }
}

TEST(CheckedFormat, OutputIsBoundedAndTerminated) {
  char buf[8];
  int n = FormatCheckedArgs(buf, sizeof buf, "%s and more", "a long name");
  // The result is the length stored, 7 characters beside the NUL in 8 bytes, where snprintf would
  // report the full 20.
  EXPECT_EQ(n, 7);
  EXPECT_STREQ(buf, "a long ");
  n = FormatCheckedArgs(buf, sizeof buf, "%i", 7, 8, "x");
  EXPECT_STREQ(buf, "7");
  n = FormatCheckedArgs(buf, sizeof buf, "%s wrong but long text");
  EXPECT_EQ(std::string(buf), "%s wron");
}

TEST(NumberFormat, Thousands) {
  // Negative values get no separators: -5000 stays as it is, although 1000 becomes 1,000.
  struct Case {
    int64_t value;
    const char* sep;
    const char* text;
  } cases[] = {
      {999, nullptr, "999"},        {1000, nullptr, "1,000"},       {1234567, nullptr, "1,234,567"},
      {-5000, nullptr, "-5000"},    {INT_MAX, nullptr, "2,147,483,647"},
      {1234567, "\xC2\xA0", "1\xC2\xA0" "234\xC2\xA0" "567"},  // a two-byte separator stays whole
      {9000000000LL, ".", "9.000.000.000"},
  };
  for (const Case& c : cases) {
    char buf[256];
    // 9,000,000,000 does not fit in 32 bits and goes through the 64-bit function only; for the
    // other values both functions must agree.
    if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
      ASSERT_TRUE(FormatThousands(buf, static_cast<int32_t>(c.value), c.sep));
      EXPECT_STREQ(buf, c.text);
    }
    ASSERT_TRUE(FormatThousands64(buf, c.value, c.sep));
    EXPECT_STREQ(buf, c.text);
  }
  EXPECT_FALSE(FormatThousands(nullptr, 1, nullptr));
}

TEST(NumberFormat, MoneyBothSides) {
  CNumberFormat saved = g_NumberFormat;
  char buf[256];
  FormatMoney(buf, 1500);
  EXPECT_STREQ(buf, "$1,500");
  FormatMoney(buf, -250);
  EXPECT_STREQ(buf, "$-250");
  g_NumberFormat.bCurrencyAtEnd = true;
  snprintf(g_NumberFormat.szCurrencySymbol, sizeof g_NumberFormat.szCurrencySymbol, "%s", "EUR");
  snprintf(g_NumberFormat.szThousandsSeparator, sizeof g_NumberFormat.szThousandsSeparator, "%s", ".");
  FormatMoney(buf, 1500);
  EXPECT_STREQ(buf, "1.500EUR");
  g_NumberFormat = saved;
}

TEST(NumberFormat, TimesAndSplits) {
  // Part seconds are dropped, so 59999 gives 00:59, and hours appear only once there is one.
  // UINT32_MAX is 4,294,967 s, or 1193 h 2 min 47 s, which needs unsigned arithmetic.
  struct Case {
    uint32_t ms;
    const char* text;
  } cases[] = {{59999, "00:59"}, {3600000, "1:00:00"}, {3723000, "1:02:03"}, {0, "00:00"}, {61000, "01:01"},
               {UINT32_MAX, "1193:02:47"}};
  for (const Case& c : cases) {
    char buf[32];
    ASSERT_TRUE(FormatTime(buf, c.ms));
    EXPECT_STREQ(buf, c.text) << c.ms;
  }
  int h = -1, m = -1, s = -1;
  SplitMilliseconds(3723000, &h, &m, &s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 10203);
  SplitMinutes(3723000, &m, &s);
  // With no hour output the minutes run past 59: 3723 s is 62 min 3 s.
  EXPECT_EQ(m * 100 + s, 6203);
  // Division truncates toward zero, so both parts carry the sign: -75 = -1 * 60 - 15.
  SplitSeconds(-75, &m, &s);
  EXPECT_EQ(m, -1);
  EXPECT_EQ(s, -15);
  SplitMilliseconds(1, nullptr, nullptr, nullptr);
}

}  // namespace
