// Every topic the tutorial asks the mayor or the worker to say has lines in the built-in talks.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
#include "ui/talk/talkmgr.h"

namespace {

// The built-in content is opened once for the whole suite and closed after its last test, so both
// tests read the same resource.
class TutorTalksTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registration comes first so that the content is there when "MAIN" is opened.
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }
};

// One string per level, at index level - 1. The pieces are joined by the language and later split
// at spaces, so each piece but the last needs its trailing space: without it, "TutConstructHouse0"
// and "TutConstructHouseClickLot" would become one unknown key. A key used on several levels is
// repeated because each level's talks are loaded and searched separately.
const char* const kScriptKeys[] = {
    // level 1
    "TutYouOwnHouses TutYouCollectRent TutClickMoney TutMoneyMenu TutMoneyMenuGoals TutConstructHouse0 "
    "TutConstructHouseClickLot TutConstructHouse2 TutConstructHouseClickConstructButton TutConstructHouse4 "
    "TutConstructHouseClickRamblerButton TutConstructHouse6 TutConstructHouse8 TutUpdatedGoals0 TutUpdatedGoals2 "
    "TutUpdatedGoals3 TutSkipTutorial TutDontSellEmptyLot TutOnlyOneMoreRambler",
    // level 2
    "TutReviewGoals0 TutClickMoney TutReviewGoals2 TutBuyHouse0 TutBuyHouse2 TutBuyHouseClickHouse TutBuyHouse4 "
    "TutBuyHouseClickBuyButton TutBuyHouse6 TutUpgradeHouse0 TutUpgradeHouse1 TutUpgradeHouse3 "
    "TutUpgradeHouse_HoverOverUpgrade TutUpgradeHouseClickUpgrade TutUpgradeHouse5 TutUpgradeHouse7 "
    "TutUpdatedGoals0 TutUpdatedGoals2 TutUpdatedGoals3 TutSkipTutorial TutUpgradeReminder TutUpgradeOneMore",
    // level 3
    "TutReviewGoals0 TutClickMoney TutReviewGoals2 TutConstructHouse0 TutConstructHouseClickLot TutConstructHouse2 "
    "TutConstructHouseClickConstructButton TutConstructHouse4 TutConstructHouse_HoverOverRambler "
    "TutConstructHouse6 TutClickMaterialsTab TutConstructHouse8 TutClickMaterialsButton TutConstructHouse10 "
    "TutConstructHouse12 TutConstructHouse14 TutConstructHouse16 TutConstructHouseClickRamblerButton "
    "TutConstructHouse18 TutUpdatedGoals0 TutUpdatedGoals2 TutSellHouse0 TutSellHouseClickHouse TutSellHouse2 "
    "TutSellHouseClickSellButton TutSellHouse4 TutSellHouse6 TutSellHouseClickAcceptlButton TutFinalGoals0 "
    "TutFinalGoals2 TutFinalGoals3 TutSkipTutorial TutMaterialsReminder TutConstructReminder TutSellReminder",
};

// Each row carries its own level number, so levels can be left out and the order is free, unlike
// the script keys, which are found by position.
const struct {
  int nLevel;
  const char* pszKeys;
} kLevelTips[] = {
    {4, "DeadlineMeter DeadlineMeterPerfect UpgradeReminder SecondCottageHelp SecondCottageHelpHaveLot"},
    {5,
     "ExplainHoodHappiness ExplainHoodHappiness2 ExplainHouseAppealIcon ExplainRundownHouses ClickRestoreButton "
     "HouseRestored TryBuyingEmptyLot TryBuyingRundownHouse"},
    {7, "FoodInfestation FoodInfestation2 BuyWorker ClickBuyWorkerButton ConstructCropFarm"},
    {8,
     "ConstructWindmill WindmillIntro FarmerIntro FarmerIntro2 FarmerIntro3 FarmUpgradeRequirements UpgradeFarm1 "
     "UpgradeFarm2 UpgradedFarm"},
    {9, "DemolishHouses DamageIntro"},
    {10, "BuildingConstruction BuildingConstructed"},
    {12, "ExplainStoneWalls ExplainStoneWalls2 StoneMasonConstructed ExplainStoneWalls3 TryStoneWall"},
    {13, "IllnessWorker WorkerHealed DroughtIntro DroughtIntro2"},
    {14, "ExplainWell BuildWell"},
    {16, "QuarryBuilt"},
    {20, "ApothocaryIntro"},
    {23, "HarvestIntro HarvestExplain"},
    {24, "TaxOfficeAvailable TaxOffice"},
    {26, "PremiumLevelsUnlocked BlacksmithIntro"},
    {35, "CarpenterIntro"},
};

// These keys are looked up on level 6, which has no entry in either table above, and on three
// tracks, so they must not depend on one level's own lines.
const char* const kGeneralKeys =
    "Worker_GeneralButtonHelp Worker_GeneralButtonHelp2 TrySelling GoalMetWithDamage GoalMetWithService "
    "GoalMetWithServices GoalMetWithDamageAndServices CellPhoneClickReminder FirstMail FirstMailEndless "
    "FirstInspection HealWorker HealFarmer HowToMultiTask OfferLessButton WhyOfferLessFailed0 WhyOfferLessFailed1 "
    "WhyOfferLessFailed2 WhyLowBallFailed0 WhyLowBallFailed1 WhyLowBallFailed2 FirstRepaint FirstDirtyPark "
    "LandmarkMaintenance FirstHelpWanted FirstRowdyNeighbors FirstMedicalEmergency Intro2 FirstCareerEarnings "
    "DeadlineApproaching GoalMetExceptRent HowToIncreaseRent GoalReminder Earnings_0 Earnings_1 Earnings_2 "
    "Earnings_3 Earnings_4 Earnings_5 Earnings_6 Earnings_7 Earnings_8 Earnings_9 EndlessIntro_FirstDamage "
    "EndlessIntro_PremierLots EndlessIntro_Inspections EndlessIntro_Donations EndlessIntro_Permits "
    "EndlessIntro_CompoundDamage EndlessIntro_CompoundTaxes";

// The function returns void because ASSERT_TRUE leaves by a plain return. If a load fails, only
// this level's keys are skipped, and the caller's loop goes on.
void ExpectTopics(int nTrack, int nLevel, const char* pszKeys) {
  CTalkMgr& mgr = GetTalkMgr();
  ASSERT_TRUE(mgr.LoadTalks(nTrack, nLevel, 1, 1)) << nTrack << " " << nLevel;
  std::istringstream in(pszKeys);
  // The extraction is also the loop condition: it takes one key at a time and ends the loop when
  // the string is used up.
  for (std::string key; in >> key;) {
    const CTalkTopic* t = mgr.FindTopic(key.c_str());
    // The pointer is tested before it is used, so a missing topic and a topic without lines both
    // count as failures and neither crashes. EXPECT lets one run list all missing keys.
    EXPECT_TRUE(t && t->GetFirstLine()) << "track " << nTrack << " level " << nLevel << ": " << key;
  }
}

TEST_F(TutorTalksTest, EveryScriptAndTipTopicHasALine) {
  for (int l = 1; l <= 3; ++l) ExpectTopics(2, l, kScriptKeys[l - 1]);
  for (const auto& t : kLevelTips) ExpectTopics(2, t.nLevel, t.pszKeys);
  for (int nTrack : {2, 5, 7}) ExpectTopics(nTrack, 6, kGeneralKeys);
}

// The reminders repeat as long as the player has not done what they ask.
TEST_F(TutorTalksTest, NagsNeverRunOut) {
  CTalkMgr& mgr = GetTalkMgr();
  // Track 2 and level 3 are loaded because all five reminders below are among that level's script
  // keys.
  ASSERT_TRUE(mgr.LoadTalks(2, 3, 1, 1));
  for (const char* key : {"TutClickMoney", "TutConstructHouseClickLot", "TutClickMaterialsTab",
                          "TutSellHouseClickAcceptlButton", "TutConstructHouse_HoverOverRambler"}) {
    // The talks are not reloaded between the five calls, so a topic that gave out after its last
    // line would be caught here.
    for (int i = 0; i < 5; ++i) EXPECT_NE(mgr.GetNextLine(key), nullptr) << key << " " << i;
  }
}

}  // namespace
