// A town for the lot tests: the plot manager with recording stand-ins for the screen around it,
// and helpers that place lots and run frames.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/goals/goalbase.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"
#include "tests/game/player/resfakes.h"

// Notes each call the town makes to the screen, in call order, so tests can check effects that
// leave no trace in the lot. The lists grow for the whole test; one that loops over cases has to
// clear them itself.
class RecordingHost : public CTownHost {
 public:
  std::vector<std::string> sounds;
  std::vector<std::pair<int, EAnim>> anims;
  std::vector<std::pair<int, bool>> menus;
  std::vector<int> commands, drawn, tips;
  bool goalsMetExceptRent = false;
  // The starting value lets a test tell an appeal that was never reported from a reported 0.
  int appeal = -999;

  void Animate(int plot, EAnim anim) override { anims.emplace_back(plot, anim); }
  void PlaySound(const char* name) override { sounds.emplace_back(name); }
  bool DrawPlot(int plot) override {
    drawn.push_back(plot);
    return true;
  }
  void OpenMenu(int menu, bool post) override { menus.emplace_back(menu, post); }
  void PostCommand(int command) override { commands.push_back(command); }
  bool AllGoalsMetExceptRent() const override { return goalsMetExceptRent; }
  void SetRefusedOfferTip(int which) override { tips.push_back(which); }
  void SetTownAppeal(int n) override { appeal = n; }
  // Searches the whole list, since a frame may animate several lots in no order that a test should
  // rely on.
  bool Animated(int plot, EAnim anim) const {
    for (const auto& a : anims) {
      if (a.first == plot && a.second == anim) return true;
    }
    return false;
  }
};

// Connects the global manager, resources and counters to the recording host and puts them in a
// known state before each test. All of them outlive a test, so a new global that the town reads
// should be set here too.
class TownTest : public ::testing::Test {
 protected:
  resfakes::FakePlay play;
  RecordingHost host;

  void SetUp() override {
    g_PlotMgr.Reset();
    g_PlotMgr.SetResources(&g_PlayerRes);
    SetTownHost(&host);
    SetHouseTown(g_PlotMgr.GetHouseTownSide());
    SetTownQueries(&g_PlotMgr);
    g_PlayerRes.Reset();
    g_LevelCounters.Reset();
    g_GameCounters.Reset();
    // Frame length in ms; the tests' clock sums assume 10.
    g_dwFrameMs = 10;
    g_nGameMode = 0;
    g_nCurrentTrack = 2;
    CTownLevel level;
    level.nLevel = 40;
    level.dwDamageHouseIntervalSecs = 60;
    level.dwHarvestIntervalSecs = 50;
    // Harvest tests expect multiples of these two rewards.
    level.nHarvestRewardMoney = 150;
    level.nHarvestRewardMaterials = 200;
    g_PlotMgr.SetLevel(level);
  }
  void TearDown() override {
    g_PlotMgr.Reset();
    // The host is a member of the fixture, so the global pointer must be dropped before it is
    // destroyed.
    SetTownHost(nullptr);
  }
  void SetLevelNumber(int n) {
    // Changes a copy, so the intervals and rewards from SetUp stay in force.
    CTownLevel level = g_PlotMgr.GetLevel();
    level.nLevel = n;
    g_PlotMgr.SetLevel(level);
  }
  // A lot at its own place in a row, with the model and owner.
  CPlot& Lot(int model, int owner = kOwnerPlayer) {
    int n = g_PlotMgr.GetPlotCount();
    // Eight lots to a row: lot 0 lands at (60, 120), lot 7 at (900, 120) and lot 8 at (60, 270),
    // so no two share a place.
    CPlot* p = g_PlotMgr.AddPlot(60 + 120 * (n % 8), 120 + 150 * (n / 8), 0);
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(g_PlotMgr.PlaceBuilding(p->m_nIndex, model, owner, false, false));
    return *p;
  }
  // Sets all four resources, so Rich(0) still gives 50 workers, 10000 materials and 50 farmers.
  void Rich(int money = 1000000, int workers = 50, int materials = 10000, int farmers = 50) {
    g_PlayerRes.m_nMoney = money;
    g_PlayerRes.m_nWorkers = workers;
    g_PlayerRes.m_nMaterials = materials;
    g_PlayerRes.m_nFarmers = farmers;
  }
  // Frames until the lot's job is over (at most the given time).
  void RunJob(CPlot& lot, uint32_t maxMs = 200000) {
    // Payout and shop income jobs restart themselves, so waiting for them to end would use up the
    // whole time limit. Each pass updates the entire town, and other lots' jobs and clocks advance
    // as well.
    for (uint32_t t = 0;
         t < maxMs && lot.HasJob() && lot.m_Job.m_nType != kJobPayout && lot.m_Job.m_nType != kJobShopIncome;
         t += g_dwFrameMs)
      g_PlotMgr.Update();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) g_PlotMgr.Update();
  }
};
