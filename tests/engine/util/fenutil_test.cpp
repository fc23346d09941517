#include "engine/util/fenutil.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "platform/sys/wintime.h"

namespace {

TEST(RandomRange, BoundsAndDegenerateRanges) {
  fenplat::SeedRand(7);
  for (int i = 0; i < 200; i++) {
    EXPECT_EQ(RandomRange(5, 5), 5);
    int n = RandomRange(INT_MIN, INT_MAX);  // the span does not fit an int: no overflow
    EXPECT_TRUE(n == INT_MIN || n == INT_MAX);
    int m = RandomRange(10, -10);  // given the wrong way round
    EXPECT_GE(m, -10);
    EXPECT_LE(m, 10);
    int w = RandomRange(INT_MIN + 1, INT_MAX);  // widest span that is not all ints
    (void)w;
  }
}

TEST(RandomRange, WideRangeReachesItsTop) {
  fenplat::SeedRand(1);
  bool bHigh = false;
  for (int i = 0; i < 200 && !bHigh; i++) bHigh = RandomRange(0, 1000000) > 500000;
  EXPECT_TRUE(bHigh);
}

TEST(RandomRange, SeedRepeatsSequence) {
  std::vector<int> a, b;
  fenplat::SeedRand(1234);
  for (int i = 0; i < 20; i++) a.push_back(RandomRange(0, 99));
  fenplat::SeedRand(1234);
  for (int i = 0; i < 20; i++) b.push_back(RandomRange(0, 99));
  EXPECT_EQ(a, b);
  // The generator's first values for seed 1 are fixed, whatever the machine.
  fenplat::SeedRand(1);
  EXPECT_EQ(fenplat::Rand(), 41);
  EXPECT_EQ(fenplat::Rand(), 18467);
}

TEST(RandomChance, Extremes) {
  for (int i = 0; i < 100; i++) {
    EXPECT_FALSE(RandomChance(0));
    EXPECT_TRUE(RandomChance(100));
  }
}

TEST(RandomPicker, CycleDefaultAndReset) {
  fenplat::SeedRand(99);
  CFenRandomPicker picker;
  ASSERT_TRUE(picker.Init(1, 3));
  std::set<int> seen;
  for (int i = 0; i < 3; i++) seen.insert(picker.Next(-1, false));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(picker.Next(-1, false), -1);
  // With reset a new cycle starts and again hands out every value once.
  seen.clear();
  seen.insert(picker.Next(-1, true));
  seen.insert(picker.Next(-1, false));
  seen.insert(picker.Next(-1, false));
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(picker.Next(-1, false), -1);
}

TEST(RandomPicker, SizeLimitsAndEmptyRanges) {
  CFenRandomPicker picker;
  EXPECT_TRUE(picker.Init(0, 4095));
  std::set<int> seen;
  for (int i = 0; i < 4096; i++) seen.insert(picker.Next(-1, false));
  EXPECT_EQ(seen.size(), 4096u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 4095);

  EXPECT_FALSE(picker.Init(0, 4096));
  EXPECT_EQ(picker.Next(-7, true), -7);  // a refused range leaves the picker empty
  EXPECT_FALSE(picker.Init(5, 4));
  EXPECT_EQ(picker.Next(-7, true), -7);
  EXPECT_FALSE(picker.Init(INT_MIN, INT_MAX));
  EXPECT_TRUE(picker.Init(INT_MAX, INT_MAX));
  EXPECT_EQ(picker.Next(0, false), INT_MAX);
}

TEST(Clock, FileTimeUnits) {
  uint64_t ft = GetSystemFileTime();
  // After 2020-01-01 (13222656000 s since 1601).
  EXPECT_GT(ft, 13222656000ull * 10000000ull);
  uint64_t s = GetTimeSeconds();
  EXPECT_GE(s, ft / 10000000ull);
  EXPECT_LE(s, ft / 10000000ull + 5);
  EXPECT_GE(GetTimeMillis(), ft / 10000ull);
}

TEST(Clock, WaitOnVirtualClockEndsAndSkipsWrap) {
  fenplat::UseVirtualClock(true);
  fenplat::SetVirtualClock(1000);
  WaitMilliseconds(20);
  EXPECT_EQ(timeGetTime(), 1021u);  // "later than" start + 20
  fenplat::SetVirtualClock(UINT32_MAX - 5);
  WaitMilliseconds(20);  // the end lies beyond the 32-bit clock: no wait
  EXPECT_EQ(timeGetTime(), UINT32_MAX - 5);
  fenplat::UseVirtualClock(false);
}

TEST(CompareTrimmed, BlankRuleCaseAndNull) {
  struct Case {
    const char* a;
    const char* b;
    bool bIgnoreCase;
    int nSign;
  };
  const Case cases[] = {
      {"  value\t", "value", false, 0},
      {"Value", "vALUE", true, 0},
      {"Value", "vALUE", false, -1},
      {"caf\xe9", "caf", false, 0},  // bytes from 128 up count as blanks
      {"a b", "a  b", false, 1},     // inner blanks are kept
      {"", "   ", false, 0},
      {"abc", "abd", false, -1},
      {"abc", "ab", false, 1},
      {nullptr, nullptr, false, 0},
      {nullptr, "", false, -1},  // null equals no text, not even an empty one
      {"x", nullptr, true, 1},
  };
  for (const Case& c : cases) {
    int n = CompareTrimmed(c.a, c.b, c.bIgnoreCase);
    int nSign = (n > 0) - (n < 0);
    EXPECT_EQ(nSign, c.nSign) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
  }
  std::string sLong(3000, 'x');
  EXPECT_EQ(CompareTrimmed(("  " + sLong + " ").c_str(), sLong.c_str(), false), 0);
}

TEST(CopyTrimmed, CutsAndTerminates) {
  char sz[8];
  CopyTrimmed("  hello  ", 9, sz, sizeof(sz));
  EXPECT_STREQ(sz, "hello");
  CopyTrimmed(" abcdefghij", 11, sz, sizeof(sz));
  EXPECT_STREQ(sz, "abcdefg");
  CopyTrimmed("  hello  ", 4, sz, sizeof(sz));  // only the first four bytes count
  EXPECT_STREQ(sz, "he");
  sz[0] = 'z';
  CopyTrimmed("hello", 5, sz, 1);
  EXPECT_STREQ(sz, "");
  CopyTrimmed(nullptr, 5, sz, sizeof(sz));
  EXPECT_STREQ(sz, "");
}

TEST(WildcardMatch, Table) {
  struct Case {
    const char* pattern;
    const char* text;
    bool bMatch;
  };
  const Case cases[] = {
      {"*.fif", "game.fif", true},  {"?ame*", "game", true},     {"Game", "game", false},
      {"*", "", true},              {"?", "", false},            {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},   {"*.fif", "game.fifx", false}, {"**a", "bba", true},
      {"*ab", "aab", true},         {"", "", true},              {"", "a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.bMatch) << c.pattern << " " << c.text;
  EXPECT_FALSE(WildcardMatch(nullptr, "a"));
  std::string sText(2000, 'a');
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*b", sText.c_str()));  // stays fast without a match
}

TEST(NextToken, ReadsAndConsumes) {
  const char* psz = "  alpha beta\tgamma";
  int nPos = 0;
  char buf[16];
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "alpha");
  EXPECT_EQ(nPos, 8);  // the blank that ended the token is consumed
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "beta");
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "gamma");
  // At the end pos stays on the terminator however often it is called.
  int nEnd = nPos;
  EXPECT_FALSE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_FALSE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_EQ(nPos, nEnd);
  EXPECT_EQ(psz[nPos], 0);
}

TEST(NextToken, BufferLimitAndHighBytes) {
  char buf[4];
  int nPos = 0;
  // The buffer ends the token: the byte after the three kept is read and lost.
  ASSERT_TRUE(NextToken("abcdef", nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(nPos, 4);
  ASSERT_TRUE(NextToken("abcdef", nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "ef");
  // A byte from 128 up ends a token, and right after blanks gives an empty token.
  const char* psz = "ab\xe9" "cd \xe9x";
  nPos = 0;
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "ab");
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "cd");
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "");
  ASSERT_TRUE(NextToken(psz, nPos, buf, sizeof(buf)));
  EXPECT_STREQ(buf, "x");
  // Refusals.
  nPos = -1;
  EXPECT_FALSE(NextToken("a", nPos, buf, sizeof(buf)));
  nPos = 0;
  EXPECT_FALSE(NextToken("a", nPos, buf, 1));
  EXPECT_FALSE(NextToken(nullptr, nPos, buf, sizeof(buf)));
}

TEST(NextToken, IntsAndRgb) {
  int nPos = 0;
  const char* psz = " 12 -7 junk 99999999999";
  EXPECT_EQ(NextTokenInt(psz, nPos), 12);
  EXPECT_EQ(NextTokenInt(psz, nPos), -7);
  EXPECT_EQ(NextTokenInt(psz, nPos), 0);
  EXPECT_EQ(NextTokenInt(psz, nPos), INT_MAX);
  EXPECT_EQ(NextTokenInt(psz, nPos), 0);  // none left
  nPos = 0;
  EXPECT_EQ(NextTokenRgb("255 128 0", nPos), 0x0080FFu);
  nPos = 0;
  EXPECT_EQ(NextTokenRgb("256 -1", nPos), 0x00FF00u);  // cut to 8 bits; a missing one is 0
}

TEST(MapRangeLinear, Table) {
  struct Case {
    int x0, x1, y0, y1, x, y;
  };
  const Case cases[] = {
      {0, 100, 0, 255, 50, 127},   {0, 100, 255, 0, 50, 128}, {0, 100, 0, 255, -5, 0},
      {0, 100, 0, 255, 100, 255},  {0, 100, 0, 255, 200, 255}, {10, 10, 3, 9, 10, 3},
      {100, 0, 1, 2, 50, 1},  // reversed x range: x <= x0 already gives y0
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX, 0, 0},  // wide ranges do not overflow
  };
  for (const Case& c : cases) EXPECT_EQ(MapRangeLinear(c.x0, c.x1, c.y0, c.y1, c.x), c.y) << c.x0 << " " << c.x;
}

TEST(WindowsVersionCode, Table) {
  struct Case {
    DWORD major, minor, platform;
    BYTE product;
    int code;
  };
  const Case cases[] = {
      {3, 51, VER_PLATFORM_WIN32_NT, 0, 1000},
      {4, 0, VER_PLATFORM_WIN32s, 0, 1000},
      {4, 0, VER_PLATFORM_WIN32_WINDOWS, 0, 1200},
      {4, 10, VER_PLATFORM_WIN32_WINDOWS, 0, 1300},
      {4, 90, VER_PLATFORM_WIN32_WINDOWS, 0, 1300},
      {4, 0, VER_PLATFORM_WIN32_NT, 0, 1500},
      {4, 0, 7, 0, 1650},
      {5, 0, VER_PLATFORM_WIN32_NT, 0, 1600},
      {5, 1, VER_PLATFORM_WIN32_NT, 0, 1700},
      {5, 2, VER_PLATFORM_WIN32_NT, 0, 1710},
      {5, 3, VER_PLATFORM_WIN32_NT, 0, 1790},
      {6, 0, VER_PLATFORM_WIN32_NT, VER_NT_WORKSTATION, 1800},
      {6, 0, VER_PLATFORM_WIN32_NT, VER_NT_SERVER, 1810},
      {6, 1, VER_PLATFORM_WIN32_NT, VER_NT_WORKSTATION, 1830},
      {6, 1, VER_PLATFORM_WIN32_NT, VER_NT_SERVER, 1820},
      {6, 2, VER_PLATFORM_WIN32_NT, VER_NT_WORKSTATION, INT_MAX},
      {10, 0, VER_PLATFORM_WIN32_NT, VER_NT_WORKSTATION, INT_MAX},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOEXA info{};
    info.dwMajorVersion = c.major;
    info.dwMinorVersion = c.minor;
    info.dwPlatformId = c.platform;
    info.wProductType = c.product;
    EXPECT_EQ(GetWindowsVersionCodeFor(info), c.code) << c.major << "." << c.minor;
  }
  // The stand-in reports an NT workstation, so the NT paths are taken.
  EXPECT_EQ(GetWindowsVersionCode(), 1830);
}

}  // namespace
