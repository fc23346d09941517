/*
 * Checks the shared helpers against small tables of inputs and expected results, from scaling and
 * timers to text checks, digit strings, web addresses and file lookup. The tests call free
 * functions directly and need no fixture. They do share process-wide state, such as the frame
 * time, the game clock, the program folder, the launch hook and the registry file, so a test that
 * sets one of these puts it back before it ends.
 */
#include "game/util/gameutil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "platform/sys/winreg.h"
#include "platform/sys/winsys.h"
#include "tests/support/tempdir.h"

namespace {

// The offset from the start value is cut toward zero before it is added. Half of 255 is 127.5, so
// going up from 0 gives 127, while going down from 255 gives 255 - 127 = 128.
TEST(GameUtil, LerpRoundsAndClamps) {
  EXPECT_EQ(Lerp(0, 1000, 0, 255, 500), 127);
  EXPECT_EQ(Lerp(0, 1000, 255, 0, 500), 128);
  EXPECT_EQ(Lerp(0, 1000, 10, 20, -5), 10);
  EXPECT_EQ(Lerp(0, 1000, 10, 20, 2000), 20);
  // An input range of zero width leaves nothing to divide by: a value below it gives the start of
  // the output range, a value above it the end.
  EXPECT_EQ(Lerp(5, 5, 10, 20, 4), 10);
  EXPECT_EQ(Lerp(5, 5, 10, 20, 6), 20);
  EXPECT_EQ(Lerp(0, 2000000000, 0, 2000000000, 1000000000), 1000000000);  // no overflow
  EXPECT_EQ(LerpU(0, 1000, 255, 0, 500), 128u);
  EXPECT_EQ(Lerp64(0, 1000, 0, 255, 500), 127);
  EXPECT_FLOAT_EQ(LerpF(0, 1000, 0, 255, 500), 127.5f);
}

TEST(GameUtil, ScalePercentAndCountDown) {
  // 85 percent of 1234 is 1048.9, brought down to a multiple of 50 that is 1000. At 100 percent
  // the value comes back unrounded, and with a step of 0 there is just the cut toward zero, from
  // -1048.9 to -1048.
  EXPECT_EQ(ScalePercent(1234, 85, 50), 1000);
  EXPECT_EQ(ScalePercent(1234, 100, 50), 1234);
  EXPECT_EQ(ScalePercent(-1234, 85, 0), -1048);
  g_dwFrameMs = 30;
  // A call takes one frame time off. 30 - 30 reaches zero, so it reports true and reloads 500; the
  // next call leaves 500 - 30 = 470 and reports false.
  DWORD timer = 30;
  EXPECT_TRUE(CountDown(timer, 500));
  EXPECT_EQ(timer, 500u);
  EXPECT_FALSE(CountDown(timer, 500));
  EXPECT_EQ(timer, 470u);
  g_dwFrameMs = 0;
}

TEST(GameUtil, ClickBlockIsOnTheGameClock) {
  g_dwGameClock = 10000;
  EXPECT_EQ(SetClickBlockTime(250), 10250u);
  EXPECT_EQ(g_dwTownClickBlockUntil, 10250u);
  g_dwGameClock = 0;
}

TEST(GameUtil, ParseVersionText) {
  struct Case {
    const char* text;
    bool ok;
    int major, minor;
  } cases[] = {{"v1.1", true, 1, 1}, {"1.2", true, 1, 2}, {"v10.25", true, 10, 25}, {"12.3", true, 12, 3},
               {"v1", false, 0, 0},  {"1.", false, 0, 0}, {"v.1", false, 0, 0},    {"abc", false, 0, 0}};
  for (const Case& c : cases) {
    // The outputs are compared only on success, so nothing here fixes what a failed parse leaves
    // in them.
    int major = -1, minor = -1;
    EXPECT_EQ(ParseVersionText(c.text, &major, &minor), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(major, c.major) << c.text;
      EXPECT_EQ(minor, c.minor) << c.text;
    }
  }
  int a, b;
  EXPECT_FALSE(ParseVersionText(nullptr, &a, &b));
}

TEST(GameUtil, ValidEmail) {
  // At least two characters must follow the dot after the @, so b.cd passes and b.c does not.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"a@b.cd", true}, {"a@b.c", false}, {"ab@cdef", false}, {"a b@c.de", false},
               {"a,b@c.de", false}, {"", false}, {"joe@example.org", true}};
  for (const Case& c : cases) EXPECT_EQ(IsValidEmail(c.text), c.ok) << c.text;
  EXPECT_FALSE(IsValidEmail(nullptr));
}

TEST(GameUtil, GuidTexts) {
  // Fields are written as hex without leading zeros: 0x0000ABCD gives ABCD and 0x0001 gives 1. The
  // last argument of FormatGuidText leaves out the braces.
  GUID g{0x0000ABCD, 0x0001, 0xF00D, {0, 1, 0x10, 0xFF, 2, 3, 4, 5}};
  char buf[48];
  ASSERT_TRUE(FormatGuidText(g, buf, sizeof buf, false));
  EXPECT_STREQ(buf, "{ABCD-1-F00D-0-1-10-FF-2-3-4-5}");
  ASSERT_TRUE(FormatGuidText(g, buf, sizeof buf, true));
  EXPECT_STREQ(buf, "ABCD-1-F00D-0-1-10-FF-2-3-4-5");
  EXPECT_FALSE(FormatGuidText(g, buf, 8, true));
  char a[48], b[48];
  ASSERT_TRUE(MakeGuidText(a, sizeof a, true));
  ASSERT_TRUE(MakeGuidText(b, sizeof b, true));
  EXPECT_STRNE(a, b);
  EXPECT_TRUE(IsGuidText(a));
  // The check looks at the characters, the length and matching braces, not at the full shape of a
  // GUID, so short texts pass while pieces of a path do not.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"{ABCD-1-F00D}", true}, {"abcd-12", true}, {"", false}, {"{}", false},
               {"../../etc/passwd", false}, {"AB/CD", false}, {"AB CD", false}, {"{ABCD", false},
               {"ABCD\\x", false}};
  for (const Case& c : cases) EXPECT_EQ(IsGuidText(c.text), c.ok) << c.text;
  EXPECT_FALSE(IsGuidText(std::string(80, 'A').c_str()));
}

TEST(GameUtil, DigitAndFlagCodecs) {
  int values[50];
  std::memset(values, 0x55, sizeof values);
  DecodeDigits(std::string(100, '0').c_str(), values, 50, 2);
  for (int v : values) EXPECT_EQ(v, 0);
  // Three characters are given for five flags. The two left over must be cleared, which is why
  // they start as true.
  bool flags[5] = {false, true, true, true, true};
  DecodeFlags("101", flags, 5);
  EXPECT_TRUE(flags[0] && !flags[1] && flags[2] && !flags[3] && !flags[4]);

  // A value that does not fit its width is clamped, so the later values keep their places.
  int row[3] = {12, 1000000000, 7};
  char text[64];
  ASSERT_TRUE(EncodeDigits(text, sizeof text, row, 3, 9));
  EXPECT_STREQ(text, "000000012999999999000000007");
  int back[3];
  DecodeDigits(text, back, 3, 9);
  EXPECT_EQ(back[0], 12);
  EXPECT_EQ(back[1], 999999999);
  EXPECT_EQ(back[2], 7);
  // A negative value is written as 0, so it cannot push a minus sign into the fixed-width row.
  int neg[2] = {-4, 5};
  ASSERT_TRUE(EncodeDigits(text, sizeof text, neg, 2, 1));
  EXPECT_STREQ(text, "05");
  EXPECT_FALSE(EncodeDigits(text, 3, neg, 2, 2));  // does not fit the buffer
  // Garbage in a row reads as the digits before it.
  DecodeDigits("1x34", back, 2, 2);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], 34);

  bool set[3] = {true, false, true};
  ASSERT_TRUE(EncodeFlags(text, sizeof text, set, 3));
  EXPECT_STREQ(text, "101");
}

TEST(GameUtil, OpenUrlAcceptsOnlyWebAddressesAndNeverAShell) {
  std::vector<std::vector<std::string>> calls;
  // The strings are copied because the record is read after the launching function has returned.
  // The argument list ends with a null pointer.
  fenplat::SetLaunchHook([&](const char* const* argv) {
    std::vector<std::string> call;
    for (const char* const* p = argv; *p; ++p) call.push_back(*p);
    calls.push_back(call);
    return true;
  });
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://example.org/page?a=1&b=2", true},
               {"HTTP://example.org", true},
               {"http://", false},
               {"file:///etc/passwd", false},
               {"javascript:alert(1)", false},
               {"https://x.org/a b", false},
               {"https://x.org/\n--flag", false},
               {"-https://x.org", false},
               {"", false}};
  for (bool (*pfnOpen)(const char*) : {OpenUrl, RunBrowserCommand}) {
    for (const Case& c : cases) {
      calls.clear();
      EXPECT_EQ(pfnOpen(c.url), c.ok) << c.url;
      if (c.ok) {
        ASSERT_EQ(calls.size(), 1u);
        // The address travels as one argument of its own, so its & reaches the command unsplit and
        // no shell reads it.
        EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", c.url}));
      } else {
        EXPECT_TRUE(calls.empty()) << c.url;
      }
    }
    EXPECT_FALSE(pfnOpen(("https://x.org/" + std::string(250, 'a')).c_str()));
    EXPECT_FALSE(pfnOpen(nullptr));
  }
  // The hook refers to the local vector, so it must be gone before the test returns.
  fenplat::SetLaunchHook(nullptr);
}

TEST(GameUtil, RegistryStringsAndFiles) {
  auto dir = fentest::MakeUniqueTempDir("fenutil");
  ASSERT_FALSE(dir.empty());
  fenplat::SetRegistryFile((dir / "registry.ini").c_str());
  ASSERT_TRUE(RegWriteString("ChannelID", "Software\\Fenmoor\\Gablestone5", "abc123"));
  ASSERT_TRUE(RegWriteInt("VersionMajor", "Software\\Fenmoor\\Gablestone5", -7));
  char buf[4];
  EXPECT_TRUE(RegReadString("ChannelID", "Software\\Fenmoor\\Gablestone5", buf, sizeof buf));
  EXPECT_STREQ(buf, "abc");  // cut to the buffer
  char num[16];
  EXPECT_TRUE(RegReadString("VersionMajor", "Software\\Fenmoor\\Gablestone5", num, sizeof num));
  EXPECT_STREQ(num, "-7");
  EXPECT_FALSE(RegReadString("Nothing", "Software\\Fenmoor\\Gablestone5", num, sizeof num));
  EXPECT_FALSE(RegReadString("ChannelID", "Software\\Else", num, sizeof num));
  EXPECT_FALSE(RegWriteString(nullptr, "Software\\X", "v"));
  fenplat::SetRegistryFile(nullptr);

  std::snprintf(g_szProgramFolder, sizeof g_szProgramFolder, "%s/", dir.c_str());
  // The file on disk ends in .JPG while the expected path ends in .jpg: the result carries the
  // spelling that was tried, not the one on disk.
  std::ofstream(dir / "plogof.JPG") << "x";
  std::ofstream(dir / "plogof.jp2") << "x";
  char path[MAX_PATH];
  ASSERT_TRUE(FindImagePath("plogof", path, sizeof path));
  EXPECT_EQ(std::string(path), (dir / "plogof.jpg").string());  // .jpg before .jp2; case-blind lookup
  EXPECT_FALSE(FindImagePath("plogot", path, sizeof path));
  EXPECT_STREQ(path, "");
  EXPECT_FALSE(FindImagePath("plogof", path, 8));
  EXPECT_FALSE(FileExists(dir.c_str()));  // a folder is not a file
  g_szProgramFolder[0] = 0;
  std::filesystem::remove_all(dir);
}

}  // namespace
