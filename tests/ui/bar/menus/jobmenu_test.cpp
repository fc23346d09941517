// The job-in-progress menu: its meter and texts by job type, the values a job brings, the hand
// back to the lot's menu once the job ends, and the restore rows computed without touching the
// house.
#include <gtest/gtest.h>

#include "game/core/gameglobals.h"
#include "tests/ui/bar/menus/menufixture.h"
#include "ui/bar/menus/jobmenu.h"

using namespace menufixture;

namespace {

// A key listed with " %s" becomes a text with a slot, since KeyTexts cuts the ID at the space and
// keeps the whole entry as the value. FIS_JOB_IN_PROGRESS_3 filled with a name is therefore drawn
// as the key, a space and the name.
const std::vector<std::string> kKeys = {"FIS_JOB_IN_PROGRESS_3 %s", "FIS_JOB_IN_PROGRESS_16",
                                        "FIS_JOB_IN_PROGRESS_22", "FIS_GENERAL_RENTAL_INCOME",
                                        "FIS_GENERAL_HOUSE_VALUE", "FIS_GENERAL_RESTORED_INCOME",
                                        "FIS_GENERAL_RESTORED_VALUE"};

// Needs a live CMenuWorld, whose constructor empties the plot manager first. The job is started
// directly on the selected lot, without going through a menu or paying for it. Returns null when
// the lot could not be made.
CPlot* LotWithJob(int nModel, int nJob, int nArgument) {
  CPlot* p = CMenuWorld::SelectLot(nModel, kOwnerPlayer);
  if (p) p->m_Job.Start(p->m_nIndex, nJob, nArgument, 0, 10000, 1, false);
  return p;
}

}  // namespace

TEST(JobMenu, ConstructionMeterCaptionAndTitleNameTheModelBeingBuilt) {
  CMenuWorld w(kKeys);
  const bool bEnglish = g_bEnglish;
  g_bEnglish = true;  // titles upper-case their names in English
  CPlot* pLot = LotWithJob(kModelLot, kJobConstruct, 3);
  ASSERT_NE(pLot, nullptr);
  ASSERT_TRUE(g_BottomBar.OpenMenu(16, false));
  EXPECT_TRUE(w.env.Has("sprite BarMenuJobMeterLogic 40005 at 635,715"));
  EXPECT_EQ(w.env.Count("meter "), 1);
  bool bBound = false;
  // The log writes the owner as the lot's index plus one, so a lot of index 0 appears as owner 1.
  for (const std::string& s : w.env.log)
    bBound |= s.find("GAME_BAR_METERS_CONSTRUCTING owner " + std::to_string(pLot->m_nIndex + 1)) != std::string::npos;
  EXPECT_TRUE(bBound);
  char szName[64];
  std::snprintf(szName, sizeof szName, "%s", GetModelNameById(3));
  // The name is upper-cased in a local copy, leaving the model table alone. The cast to unsigned
  // char matters because toupper is undefined for negative char values.
  for (char* p = szName; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  EXPECT_TRUE(w.Drew(std::string("FIS_JOB_IN_PROGRESS_3 ") + szName));
  EXPECT_TRUE(w.Drew("FIS_JOB_IN_PROGRESS_16"));
  g_bEnglish = bEnglish;
}

TEST(JobMenu, AFinishedJobHandsTheBarToTheLotsMenuWithoutInput) {
  CMenuWorld w(kKeys);
  CPlot* pLot = LotWithJob(kModelLot, kJobConstruct, 1);
  g_BottomBar.OpenMenu(16, false);
  g_BottomBar.Update();
  EXPECT_TRUE(w.Posted().empty());
  pLot->m_Job.Reset();
  // The second update shows that the menu posts its return once and does not repeat it while the
  // command waits in the queue. Menu 9 is the lot's menu.
  g_BottomBar.Update();
  g_BottomBar.Update();
  const auto posted = w.Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], std::make_pair(kCmdOpenBarMenu, LPARAM{9}));
}

TEST(JobMenu, ValueRowsByJob) {
  struct Case {
    int nModel;
    int nJob;
    int nArgument;
    std::vector<std::string> keys;
  };
  // The keys are listed in row order, so a swapped income and value fails too. An empty list means
  // the job brings no value rows, as with harvest and payout.
  const Case cases[] = {
      {1, kJobRepair, 0, {"FIS_GENERAL_RENTAL_INCOME", "FIS_GENERAL_HOUSE_VALUE"}},
      {8, kJobDemolish, 0, {"FIS_GENERAL_BUILDING_VALUE"}},
      {1, kJobUpgrade, 0, {"FIS_GENERAL_UPGRADED_INCOME", "FIS_GENERAL_UPGRADED_VALUE"}},
      {42, kJobUpgradeFarm, 1, {"FIS_GENERAL_UPGRADED_VALUE"}},
      {kModelLot, kJobConstruct, 9, {"FIS_GENERAL_BUILDING_VALUE"}},
      {1, kJobPaint, 0, {"FIS_GENERAL_PAINTED_INCOME", "FIS_GENERAL_PAINTED_VALUE"}},
      {33, kJobCleanPark, 0, {"FIS_GENERAL_PARK_VALUE"}},
      {27, kJobAssignWorker, 0, {"FIS_GENERAL_SHOP_VALUE"}},
      {1, kJobMedic, 0, {"FIS_GENERAL_RENTAL_INCOME", "FIS_GENERAL_HOUSE_VALUE"}},
      {42, kJobHarvest, 0, {}},
      {8, kJobPayout, 0, {}},
  };
  for (const Case& c : cases) {
    // A new world for each case empties the town, so the lot and job of the case before cannot
    // leak in. No texts are loaded because the rows carry keys, not drawn text.
    CMenuWorld w;
    CPlot* pLot = LotWithJob(c.nModel, c.nJob, c.nArgument);
    ASSERT_NE(pLot, nullptr) << c.nModel;
    CBarMenuJobInProgress::CValueRow rows[2];
    // The return value says how many of the two rows were filled; entries past it must not be
    // read.
    const int n = CBarMenuJobInProgress::GetValueRows(*pLot, rows);
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i) keys.push_back(rows[i].pszKey);
    EXPECT_EQ(keys, c.keys) << c.nJob;
  }
}

TEST(JobMenu, ResponseAndRestoreRowsCarryTheirAppealWithoutTouchingTheHouse) {
  CMenuWorld w(kKeys);
  CPlot* pLot = LotWithJob(1, kJobRestore, 0);
  pLot->m_House.m_bRundown = true;
  // A copy of the house with the flag cleared gives the expected restored amounts while the lot's
  // own house stays rundown.
  CHouse fresh = pLot->m_House;
  fresh.m_bRundown = false;
  CBarMenuJobInProgress::CValueRow rows[2];
  ASSERT_EQ(CBarMenuJobInProgress::GetValueRows(*pLot, rows), 2);
  EXPECT_EQ(rows[0].nAmount, fresh.GetRent(10));
  EXPECT_EQ(rows[1].nAmount, fresh.GetValue(10));
  EXPECT_TRUE(pLot->m_House.m_bRundown);  // the lot stays rundown until the job is done
  pLot->m_House.m_bRundown = false;
  CBarMenuJobInProgress::GetValueRows(*pLot, rows);
  EXPECT_FALSE(pLot->m_House.m_bRundown);  // and a lot that was not stays so
  // Only the job's type is changed, so the same lot, no longer rundown, serves the remaining
  // checks. The utility truck's rent is computed with 10, the water truck's value with 5.
  pLot->m_Job.m_nType = kJobUtilityTruck;
  CBarMenuJobInProgress::GetValueRows(*pLot, rows);
  EXPECT_EQ(rows[0].nAmount, pLot->m_House.GetRent(10));
  pLot->m_Job.m_nType = kJobWaterTruck;
  CBarMenuJobInProgress::GetValueRows(*pLot, rows);
  EXPECT_EQ(rows[1].nAmount, pLot->m_House.GetValue(5));
}

TEST(JobMenu, AJobOutsideTheTableDrawsOnlyTheBackground) {
  CMenuWorld w(kKeys);
  LotWithJob(8, kJobPayout, 0);
  ASSERT_TRUE(g_BottomBar.OpenMenu(16, false));
  EXPECT_TRUE(w.Texts().empty());
  EXPECT_EQ(w.env.Count("meter "), 1);
  // Bound to the lot with no picture of its own.
  bool bBare = false;
  // The picture's name comes just before "owner" in a meter line, so an empty name leaves two
  // spaces in a row. That double space is what tells this meter from one with a picture.
  for (const std::string& l : w.env.log) bBare |= l.rfind("meter ", 0) == 0 && l.find("  owner 1") != std::string::npos;
  EXPECT_TRUE(bBare);
}

// The new world has no lots and so no selection. The refused opening must also leave the bar with
// no menu, reported as id 0.
TEST(JobMenu, NoSelectedLotNoMenu) {
  CMenuWorld w(kKeys);
  EXPECT_FALSE(g_BottomBar.OpenMenu(16, false));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 0);
}
