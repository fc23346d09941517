// The small dialogs' tables and the connection check's timing.
#include "screens/menus/smalldialogs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/fencheckinet.h"

namespace {

TEST(HowToPlay, PagesMapToTheirFramesAndEndlessHasOneLess) {
  EXPECT_EQ(HowToPlayPageCount(0), 21);
  EXPECT_EQ(HowToPlayPageCount(1), 20);
  // The index is the page number. Pages 1 to 21 have frames, not in numerical order (page 9 shows
  // frame 21), and the pages just outside, 0 and 22, give 0.
  const int expected[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 21, 16, 17, 15, 9, 10, 11, 18, 12, 13, 20, 14, 22, 0};
  for (int page = 0; page <= 22; ++page) EXPECT_EQ(HowToPlayFrame(page), expected[page]) << page;
}

// Writes the row as "command@x " for each button, so that count, order and positions are compared
// in one string. The row is centred on 512 and has room for three.
std::string Row(int nMode, bool bSave, int nTrack, int nHighest) {
  CModeButton b[3];
  const int n = ModeButtonRow(nMode, bSave, nTrack, nHighest, 512, b);
  std::string s;
  for (int i = 0; i < n; ++i) s += std::to_string(b[i].nCommand) + "@" + std::to_string(b[i].x) + " ";
  return s;
}

TEST(ModeBox, ButtonsAndSpacingFollowTheSaveTheTrackAndTheUnlockedLevels) {
  struct Case {
    int mode;
    bool save;
    int track, highest;
    const char* row;
  };
  // 24105 joins once the highest level reaches 4. Spacing depends on mode and count: here two
  // buttons stand 150 apart and three 135, in the other mode 144 and 125.
  const Case cases[] = {
      {0, false, 2, 3, "24102@512 "},  // only select level, centred
      {0, true, 2, 3, "24100@437 24102@587 "},
      {0, false, 2, 4, "24105@437 24102@587 "},
      {0, true, 2, 9, "24100@377 24105@512 24102@647 "},
      {0, true, 7, 9, "24100@437 24102@587 "},  // the home village is the career track's
      {1, false, 5, 1, "24103@439 24104@583 "},
      {1, true, 5, 1, "24100@383 24103@508 24104@633 "},
  };
  for (const Case& c : cases) EXPECT_EQ(Row(c.mode, c.save, c.track, c.highest), c.row) << c.mode << c.save << c.highest;
}

TEST(NetCheck, EscapeCountsOnlyAfter750MsAndAnUnfinishedCheckIsNotConnected) {
  const int kChecking = CFenCheckINetConn::kChecking, kYes = CFenCheckINetConn::kConnected,
            kNo = CFenCheckINetConn::kNotConnected;
  struct Case {
    int elapsed, status;
    bool esc;
    int result;
  };
  // A result of 0 means keep waiting, and even a finished check waits until 750 ms. After that a
  // connection wins over Escape.
  const Case cases[] = {
      {100, kYes, false, 0},   {749, kChecking, true, 0}, {750, kYes, false, kCmdOk},
      {800, kNo, false, kCmdCancel}, {800, kChecking, false, 0}, {800, kChecking, true, kCmdCancel},
      {900, kYes, true, kCmdOk},
  };
  for (const Case& c : cases) EXPECT_EQ(NetCheckStep(c.elapsed, c.status, c.esc), c.result) << c.elapsed;
}

}  // namespace
