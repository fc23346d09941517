#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/util/feninfo.h"
#include "game/core/gamecmds.h"
#include "game/shire/shire.h"
#include "screens/shire/shirestate.h"
#include "tests/screens/globe/campaignfixture.h"

namespace {

TEST(ShireKeys, TheSequenceCompletesOnceAndAWrongKeyStartsItOver) {
  int nPos = 0;
  bool bDone = false;
  const std::string keys = kShireSheepKeys;
  ASSERT_EQ(keys.size(), 11u);
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    EXPECT_TRUE(ShireSequenceKey(nPos, keys[i], &bDone));
    EXPECT_FALSE(bDone);
  }
  EXPECT_TRUE(ShireSequenceKey(nPos, keys.back(), &bDone));
  EXPECT_TRUE(bDone);
  EXPECT_EQ(nPos, 0);
  // Broken off after four keys: the rest alone does not complete it.
  for (int i = 0; i < 4; ++i) ShireSequenceKey(nPos, keys[i], &bDone);
  EXPECT_FALSE(ShireSequenceKey(nPos, 'Z', &bDone));
  EXPECT_EQ(nPos, 0);
  for (size_t i = 4; i < keys.size(); ++i) ShireSequenceKey(nPos, keys[i], &bDone);
  EXPECT_FALSE(bDone);
}

TEST(ShireReturn, ThePlayButtonLeadsBackWhereTheVillageWasOpenedFrom) {
  LPARAM lp = -1;
  EXPECT_EQ(ShireReturnCommand(true, &lp), kCmdTitleAgain);
  EXPECT_EQ(ShireReturnCommand(false, &lp), kCmdChangeState);
  EXPECT_EQ(lp, kStateGlobe);
}

class ShireTest : public CampaignFixture {};

TEST_F(ShireTest, TheVillageGrowsWithTheHighestUnlockedLevel) {
  const char* text =
      "[Config]\nLandscapeLevel=20\n"
      "[Plot 0]\nx=100\ny=200\nz=5\nModel=3\nLevel=1\n"
      "[Plot 1]\nx=300\ny=200\nz=5\nModel=4\nLevel=10\n"
      "[Plot 2]\nx=-1\ny=200\nModel=4\nLevel=1\n"
      "[Plot 3]\nx=500\ny=200\nLevel=1\n";
  CFenInfo info;
  ASSERT_TRUE(info.Load(text, static_cast<int>(std::strlen(text)), nullptr));
  CShire& s = g_Shire;
  s.ClearSprites();
  s.Read(info);
  EXPECT_EQ(s.m_nLandscapeLevel, 20);
  EXPECT_EQ(s.m_nUpgradeLevel, 999);
  struct Case {
    int open;  // levels 1..open are open
    int built[4];
  } cases[] = {{1, {0, 0, 0, 0}}, {9, {1, 0, 0, 0}}, {10, {1, 1, 0, 0}}};
  for (const Case& c : cases) {
    g_CurrentUser.Clear();
    for (int i = 1; i <= c.open; ++i) g_CurrentUser.SetLevelStatus(2, i, 1);
    s.ClearSprites();
    s.Build();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.m_aPlots[i].nShown, c.built[i]) << c.open << " place " << i;
    EXPECT_EQ(s.m_aPlots[0].nHouseKey >= 0, c.built[0] == 1) << c.open;
  }
  EXPECT_EQ(ShireBuildLevel(), 10);
  g_CurrentUser.Clear();
  EXPECT_EQ(ShireBuildLevel(), -1);
  s.ClearSprites();
}

}  // namespace
