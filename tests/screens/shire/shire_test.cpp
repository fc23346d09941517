/*
 * Tests the village screen: its secret key sequence, the way back from it, what gets built for the
 * player's progress, and the hover box beside a place. The village is the global g_Shire, filled
 * by Read from settings text and turned into sprites by Build according to the levels open in
 * g_CurrentUser. The tests follow that order of Read, open levels, Build, and clear the sprites
 * afterwards because the village outlives them. Hover tests then go from FindHover to
 * SetShireHoverTarget to the box sprite's logic.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/util/feninfo.h"
#include "game/core/gamecmds.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/shire/shire.h"
#include "game/play/playhosts.h"
#include "game/town/sprites/houseart.h"
#include "ui/signs/signmgr.h"
#include "screens/shire/shirestate.h"
#include "tests/screens/globe/campaignfixture.h"

namespace {

// The caller keeps the position in nPos and passes it to each call; the return value tells whether
// the key fitted, and bDone whether it was the last. Of the 11 keys the first ten fit without
// completing, and the eleventh completes and puts nPos back to 0, ready for another round.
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
  // The wrong key returns false and drops the position from 4 to 0, so the seven keys left do not
  // complete the sequence.
  EXPECT_FALSE(ShireSequenceKey(nPos, 'Z', &bDone));
  EXPECT_EQ(nPos, 0);
  for (size_t i = 4; i < keys.size(); ++i) ShireSequenceKey(nPos, keys[i], &bDone);
  // bDone became true at the completion above, so this also shows that later keys write false to
  // it.
  EXPECT_FALSE(bDone);
}

// The parameter is checked only for the change of state, where it carries the globe as target.
TEST(ShireReturn, ThePlayButtonLeadsBackWhereTheVillageWasOpenedFrom) {
  LPARAM lp = -1;
  EXPECT_EQ(ShireReturnCommand(true, &lp), kCmdTitleAgain);
  EXPECT_EQ(ShireReturnCommand(false, &lp), kCmdChangeState);
  EXPECT_EQ(lp, kStateGlobe);
}

class ShireTest : public CampaignFixture {};

// Place 0 needs level 1 and place 1 needs level 10, so nine open levels build only the first and
// ten build both. With just level 1 open nothing stands, not even the place of level 1. Place 2
// with x=-1 and place 3 without a model stay empty at every level.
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
  // The text has no UpgradeLevel, so this is the default, far above the levels opened here.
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
    // The comparison reads as (key >= 0) == (built == 1): a place has a house sprite exactly when
    // it counts as built.
    EXPECT_EQ(s.m_aPlots[0].nHouseKey >= 0, c.built[0] == 1) << c.open;
  }
  EXPECT_EQ(ShireBuildLevel(), 10);
  g_CurrentUser.Clear();
  EXPECT_EQ(ShireBuildLevel(), -1);
  s.ClearSprites();
}

TEST_F(ShireTest, TheFirstVisitWaitsForItsSignAndTheWayBackFollowsWhereItCameFrom) {
  AddFrames("SHIRE_BUTTONS_PLAY", 1, 4, 120, 40);
  // The flag is static and tells where the village was opened from; it is set before Init, as it
  // would be by the screen that leads here.
  CShireState::s_bFromTitle = true;
  CShireState s;
  ASSERT_TRUE(s.Init(kStateShire, 0, 0, 0));
  EXPECT_EQ(s.m_nTalkCase, 1);
  s.Update();
  EXPECT_EQ(GetPlaySigns().GetKind(), kSignShireIntro);
  CFenGuiElement* play = s.Gui().FindElement(kCmdShirePlay);
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->Has(FENGUI_DISABLED));
  // The command starts the sign's leaving but does not remove it at once. Up to 100 steps of 50 ms
  // give it 5 s of game time, and the clock moves only because the loop moves it.
  EXPECT_TRUE(s.OnCommand(0, 19513, 0));
  for (int i = 0; i < 100 && GetPlaySigns().HasSign(); ++i) {
    g_dwGameClock += 50;
    s.Update();
  }
  EXPECT_FALSE(GetPlaySigns().HasSign());
  // One more update is run after the sign has gone, and the play button is expected to be usable
  // after it.
  s.Update();
  EXPECT_FALSE(play->Has(FENGUI_DISABLED));
  // The commands posted so far are taken out and dropped, so the next comparison sees only what
  // the play button sends.
  Commands();
  // Opened from the title's mode box: back to the title, once; leaving forgets where from.
  ASSERT_TRUE(s.OnCommand(0, kCmdShirePlay, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdTitleAgain, 0}}));
  s.OnLeave(kStateTitle);
  EXPECT_FALSE(CShireState::s_bFromTitle);
  ASSERT_TRUE(s.OnCommand(0, kCmdShirePlay, 0));
  EXPECT_EQ(Commands(), (std::vector<std::pair<int, LPARAM>>{{kCmdChangeState, kStateGlobe}}));
  // This screen is a local object that the state manager does not own, so the test ends it itself.
  s.Term();
}

}  // namespace

namespace {

// The result is the centre of the box, so half its width, 50, is added sideways: 500 - 55 - 50 =
// 395 on the left, 605 on the right. Above it is 300 - 40 - 20 = 240, below 300 + 60 + 20 = 380.
// An offset of 0 means these default gaps; an offset of 10 below replaces the 60 and gives 330.
TEST(ShireHoverBox, TheBoxStandsOnTheRecordsSideWithTheDefaultGaps) {
  // A 100 x 40 box.
  struct Case {
    // dx and dy are added last, turning 395 into 402. With the unknown direction -1 the offset of
    // 30 is ignored and only dx and dy move the box from the record's point.
    int dir, offset, dx, dy;
    POINT at;
  } cases[] = {
      {1, 0, 0, 0, {500 - 55 - 50, 300}}, {2, 0, 0, 0, {500, 300 - 40 - 20}}, {3, 0, 0, 0, {500 + 55 + 50, 300}},
      {4, 0, 0, 0, {500, 300 + 60 + 20}}, {4, 10, 0, 0, {500, 300 + 10 + 20}}, {1, 0, 7, -3, {395 + 7, 297}},
      {-1, 30, 2, 2, {502, 302}},
  };
  for (const Case& c : cases) {
    CShireHover r;
    r.x = 500;
    r.y = 300;
    r.nHoverDir = c.dir;
    r.nHoverOffset = c.offset;
    r.nHoverOffsetX = c.dx;
    r.nHoverOffsetY = c.dy;
    const POINT pt = ShireHoverBoxPlace(r, 100, 40);
    EXPECT_EQ(pt.x, c.at.x) << c.dir << " " << c.offset;
    EXPECT_EQ(pt.y, c.at.y) << c.dir << " " << c.offset;
  }
}


// Two places and a decoration with pictures: model 3 (with its landscaping and upgrade part) on
// the left, model 8 on the right, flowers between them.
class ShireHoverTest : public CampaignFixture {
 protected:
  void SetUp() override {
    // The base fixture comes first, because the image sets handed to the house art belong to the
    // engine it starts.
    CampaignFixture::SetUp();
    CHouseArt::SetImageManager(Sets());
    g_HouseArt.SetStyle("NORMAL");
    const char* text =
        "[Config]\nLandscapeLevel=3\nUpgradeLevel=4\n"
        "[Plot 0]\nx=100\ny=200\nz=5\nModel=3\nLevel=1\nHoverMsg=T_HOUSE\nHoverDir=3\n"
        "[Plot 1]\nx=300\ny=200\nz=5\nModel=8\nLevel=1\n"
        "[Sprite 1]\nx=135\ny=200\nImage=T_FLOWERS\nFrame=1\nLevel=1\nHoverMsg=T_FLOWERS\n";
    CFenInfo info;
    ASSERT_TRUE(info.Load(text, static_cast<int>(std::strlen(text)), nullptr));
    g_Shire.ClearSprites();
    g_Shire.Read(info);
    // The picture sizes matter, as hovering is decided by what the sprites cover: a house 80 wide
    // at x=100 reaches from 60 to 140, the flowers 20 wide at x=135 from 125 to 145.
    for (int m : {3, 8}) AddFrames(g_HouseArt.GetImageName(m), 1, 1, 80, 60);
    AddFrames(g_HouseArt.GetItemName(3, kHouseLandscape), 1, 2, 80, 60);
    AddFrames(g_HouseArt.GetItemName(3, kHouseUpgradePart), ShireUpgradeFrame(3), ShireUpgradeFrame(3), 80, 60);
    AddFrames("T_FLOWERS", 1, 1, 20, 20);
    AddFrames("SHIRE_BOXES", 0, 1, 200, 80);
    LoadTexts("[string]\nID=T_HOUSE\nval=A house\n[string]\nID=T_FLOWERS\nval=Flowers\n");
  }
  void TearDown() override {
    // The target points at a record inside g_Shire, so it is let go before the village is cleared.
    SetShireHoverTarget(nullptr);
    g_Shire.ClearSprites();
    CampaignFixture::TearDown();
  }
  // Levels are reset before the first nLevels are opened, so a test can call this again with
  // another count; Build then brings the village to the new state.
  static void Open(int nLevels) {
    g_CurrentUser.Clear();
    for (int i = 1; i <= nLevels; ++i) g_CurrentUser.SetLevelStatus(2, i, 1);
    g_Shire.Build();
  }
  // -1 covers both a record without a key and a key whose sprite no longer exists.
  static int Frame(int nKey) {
    CSprite* p = nKey >= 0 ? Sprites()->FindByKey(nKey) : nullptr;
    return p ? p->GetFrameIndex() : -1;
  }
  static CSpriteMgr* Sprites() { return g_KilnSeam.GetEngine()->GetSpriteMgr(); }
};

// The settings put landscaping at level 3 and upgrades at level 4: two open levels show neither,
// three show landscape frame 2, four add the upgrade part, frame 25 for model 3.
TEST_F(ShireHoverTest, LandscapingAndUpgradePartsComeFromTheirOwnLevels) {
  struct Case {
    int open;
    int landscape, upgrade;  // frame shown, -1 none
  } cases[] = {{2, -1, -1}, {3, 2, -1}, {4, 2, ShireUpgradeFrame(3)}};
  for (const Case& c : cases) {
    Open(c.open);
    const CShirePlot& p = g_Shire.m_aPlots[0];
    EXPECT_EQ(Frame(p.nLandscapeKey), c.landscape) << c.open;
    EXPECT_EQ(Frame(p.nUpgradeKey), c.upgrade) << c.open;
    EXPECT_GE(p.nAniKey, 0);
    // Model 8 has no rental upgrades.
    EXPECT_EQ(g_Shire.m_aPlots[1].nUpgradeKey, -1);
  }
  EXPECT_EQ(ShireUpgradeFrame(3), 25);
  EXPECT_EQ(ShireUpgradeFrame(8), 0);
}

TEST_F(ShireHoverTest, PlacesComeBeforeDecorationsAndOnlyRecordsWithATextCount) {
  Open(2);
  EXPECT_EQ(g_Shire.FindHover(100, 200), &g_Shire.m_aPlots[0]);
  // The flowers lie inside the left house: the house wins.
  EXPECT_EQ(g_Shire.FindHover(130, 200), &g_Shire.m_aPlots[0]);
  // x=142 is past the house's right edge at 140 but still within the flowers, which end at 145.
  EXPECT_EQ(g_Shire.FindHover(142, 200), &g_Shire.m_aSprites[1]) << "beside the house, on the flowers";
  EXPECT_EQ(g_Shire.FindHover(300, 200), nullptr) << "a house without a text";
  EXPECT_EQ(g_Shire.FindHover(600, 600), nullptr);
}

TEST_F(ShireHoverTest, TheBoxShowsBesideItsTargetAndHidesWithoutOne) {
  Open(2);
  CSprite* box = Sprites()->AddSpriteByLogicName(6707, 2, 2, 2550, "ShireHoverBarLogic", 0);
  ASSERT_NE(box, nullptr);
  box->m_dwDrawFlags |= kDrawHidden;
  box->CallLogic();
  EXPECT_TRUE(box->m_dwDrawFlags & kDrawHidden);
  SetShireHoverTarget(g_Shire.FindHover(100, 200));
  box->CallLogic();
  EXPECT_FALSE(box->m_dwDrawFlags & kDrawHidden);
  EXPECT_EQ(box->GetFrameIndex(), 1);
  // Place 0 has HoverDir=3, so the box stands on the right: the place's x of 100, the default gap
  // of 55, and 100 for half of the 200 wide box.
  EXPECT_EQ(box->m_nX, 100 + 55 + 100);
  EXPECT_EQ(box->m_nY, 200);
  SetShireHoverTarget(nullptr);
  box->CallLogic();
  EXPECT_TRUE(box->m_dwDrawFlags & kDrawHidden);
  // A text key without a text shows no box.
  g_Shire.m_aPlots[0].sHoverMsg = "T_MISSING";
  SetShireHoverTarget(&g_Shire.m_aPlots[0]);
  box->CallLogic();
  EXPECT_TRUE(box->m_dwDrawFlags & kDrawHidden);
}

}  // namespace
