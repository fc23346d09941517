/*
 * Checks that the previous and next buttons are on just when a neighbouring page lies within
 * first..last; a single page, 3 of 3..3, turns both off.
 */
#include "screens/guide/guidestate.h"

#include <gtest/gtest.h>

namespace {

TEST(Guide, PageButtonsWorkOnlyTowardsPagesThatExist) {
  struct Case {
    int page, first, last;
    bool previous, next;
  };
  const Case cases[] = {{1, 1, 4, false, true}, {2, 1, 4, true, true}, {4, 1, 4, true, false}, {3, 3, 3, false, false}};
  for (const Case& c : cases) {
    const CGuideButtons b = GuideButtonsFor(c.page, c.first, c.last);
    EXPECT_EQ(b.bPrevious, c.previous) << c.page;
    EXPECT_EQ(b.bNext, c.next) << c.page;
  }
}

}  // namespace
