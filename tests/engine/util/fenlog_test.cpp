/*
 * Checks that a log prints only while open and that two threads sharing one log do not mix their
 * lines.
 */
#include "engine/util/fenlog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include "tests/support/tempdir.h"

TEST(CLog, OpenTwiceRefusedAndClosedPrintFails) {
  CLog log;
  EXPECT_FALSE(log.Print("x\n"));
  ASSERT_TRUE(log.Open(nullptr, false, true));
  // The refused second Open must leave the first one working, which the next Print shows.
  EXPECT_FALSE(log.Open("/nonexistent", true, false));
  EXPECT_TRUE(log.Print("value %d\n", 7));
  EXPECT_STREQ(log.GetLineBuffer(), "value 7\n");
  log.Close();
  EXPECT_FALSE(log.Print("x\n"));
}

TEST(CLog, ThreadsWriteWholeLines) {
  fentest::ScopedTempDir tmp("fenlog_test");
  ASSERT_TRUE(tmp.Ok());
  const std::string path = tmp.File("threads.log");
  CLog log;
  ASSERT_TRUE(log.Open(path.c_str(), true, false));
  // Each thread writes 50 lines of 200 equal letters, so an interleaved write would show as a
  // wrong length or mixed letters.
  auto writer = [&](char c) {
    std::string line(200, c);
    for (int i = 0; i < 50; ++i) log.Print("%s\n", line.c_str());
  };
  std::thread a(writer, 'a'), b(writer, 'b');
  a.join();
  b.join();
  log.Close();
  std::ifstream in(path);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ASSERT_EQ(line.size(), 200u);
    EXPECT_EQ(line.find_first_not_of(line[0]), std::string::npos);
    ++n;
  }
  EXPECT_EQ(n, 100);
}
