/*
 * Checks the streams that sit beneath archive items: a stdio file, a pool that limits open files,
 * and a block of memory. A read takes a base and a position that are added together, then a size
 * and a buffer. A read that would run past the end gives 0 bytes and isn't cut short. An unopened
 * manager serves as the owner, which a stdio stream asks whether to retry a failed file call.
 */
#include "engine/rez/rezstream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/rez/rezfixture.h"
#include "engine/rez/rezmgr.h"

namespace {

using reztest::ScratchDir;

TEST(RezStdioStream, ConsecutiveReadsSeekOnceAndAFailedReadForgetsThePosition) {
  ScratchDir dir;
  std::string path = dir.Write("a.bin", std::string(300, 'x'));
  CRezMgr mgr;
  CRezStdioStream s(&mgr);
  ASSERT_TRUE(s.Open(path.c_str(), true, false));
  EXPECT_EQ(s.GetLength(), 300u);
  char buf[200];
  EXPECT_EQ(s.Read(0, 0, 100, buf), 100u);
  EXPECT_EQ(s.Read(100, 0, 100, buf), 100u);
  EXPECT_EQ(s.GetSeekCount(), 1u);
  EXPECT_EQ(s.GetFilePos(), 200);

  EXPECT_EQ(s.Read(0, 250, 100, buf), 0u);  // runs past the end
  EXPECT_EQ(s.GetFilePos(), -1);
  unsigned seeks = s.GetSeekCount();
  // Byte 200 is where the file stood before the failed read, yet a new seek is needed because the
  // position was forgotten.
  EXPECT_EQ(s.Read(0, 200, 50, buf), 50u);
  EXPECT_EQ(s.GetSeekCount(), seeks + 1);

  EXPECT_EQ(s.Read(0, 0, 0, buf), 0u);
  EXPECT_TRUE(s.Check());
  EXPECT_TRUE(s.Close());
  EXPECT_FALSE(s.Close());
  EXPECT_FALSE(s.Check());
}

TEST(RezStdioStream, ModesFollowTheFlags) {
  ScratchDir dir;
  std::string path = dir.Write("a.bin", "abc");
  CRezMgr mgr;
  CRezStdioStream s(&mgr);
  EXPECT_FALSE(s.Open(path.c_str(), true, true));  // create needs write access
  EXPECT_FALSE(s.Open((dir.Path() + "/missing").c_str(), true, false));
  ASSERT_TRUE(s.Open(path.c_str(), true, false));
  EXPECT_EQ(s.Write(0, 0, 1, "z"), 0u);  // read-only
}

// A manager that retries a failed file call a fixed number of times.
struct RetryingMgr : CRezMgr {
  int left = 2;
  int asked = 0;
  // The old value of left is compared, so 2 and 1 give true and 0 gives false: three questions for
  // one failing Open.
  bool ShouldRetry() override {
    ++asked;
    return left-- > 0;
  }
};

TEST(RezStdioStream, AFailedCallIsRetriedWhileTheOwnerAsks) {
  ScratchDir dir;
  RetryingMgr mgr;
  CRezStdioStream s(&mgr);
  EXPECT_FALSE(s.Open((dir.Path() + "/missing").c_str(), true, false));
  EXPECT_EQ(mgr.asked, 3);
}

TEST(RezStreamPool, ReadingFiveFilesLeavesFourOpenAndClosesTheFirst) {
  ScratchDir dir;
  CRezMgr mgr;
  CRezStreamPool pool(&mgr, CRezMgr::kOpenFileLimit);
  ASSERT_TRUE(pool.Open(nullptr, true, false));
  std::vector<CRezPooledStream*> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(pool.AddFile(dir.Write("f" + std::to_string(i), "data" + std::to_string(i))));
  }
  // Adding files only registers them; a file is opened by its first read.
  EXPECT_EQ(pool.GetOpenCount(), 0);
  char buf[5] = {};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(files[i]->Read(0, 0, 5, buf), 5u);
    EXPECT_EQ(std::string(buf, 5), "data" + std::to_string(i));
  }
  EXPECT_EQ(pool.GetOpenCount(), 4);
  EXPECT_FALSE(files[0]->IsOpen());
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(files[i]->IsOpen()) << i;

  // Reading the closed one again reopens it and closes the oldest of the others.
  ASSERT_EQ(files[0]->Read(0, 1, 3, buf), 3u);
  EXPECT_EQ(std::string(buf, 3), "ata");
  EXPECT_FALSE(files[1]->IsOpen());
  EXPECT_EQ(files[0]->Read(0, 3, 5, buf), 0u);  // past the end

  EXPECT_TRUE(pool.Close());
  EXPECT_EQ(pool.GetOpenCount(), 0);
}

TEST(RezMemStream, RefusesReadsBeyondItsBlock) {
  const char block[] = "0123456789";
  CRezMgr mgr;
  CRezMemStream s(&mgr);
  char buf[16] = {};
  EXPECT_FALSE(s.Check());
  EXPECT_EQ(s.Read(0, 0, 1, buf), 0u);
  ASSERT_TRUE(s.SetBlock(block, 10));
  // 2 + 3 + 5 = 10 ends exactly at the block's end and is allowed; 6 + 0 + 5 = 11 below is refused
  // whole.
  EXPECT_EQ(s.Read(2, 3, 5, buf), 5u);
  EXPECT_EQ(std::string(buf, 5), "56789");
  EXPECT_EQ(s.Read(6, 0, 5, buf), 0u);
  EXPECT_EQ(s.Read(0xFFFFFFFFu, 0xFFFFFFFFu, 1, buf), 0u);
  EXPECT_EQ(s.Read(0, 0, 0, buf), 0u);
  EXPECT_EQ(s.Write(0, 0, 1, "x"), 0u);
  EXPECT_TRUE(s.Close());
  EXPECT_FALSE(s.Check());
}

}  // namespace
