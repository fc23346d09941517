// Every level of the three tracks played from the built archive, headless, by a greedy player whose
// only hand is the bottom bar: it clicks lots, opens tabs and presses the buttons the real menus
// show enabled. The town's own event manager runs at the level's timers (damage, sales, offers,
// mail, fires, outages, illness, harvests), and the player answers it. Each level's goals must be
// met before its time runs out; the money and the time left at the win are reported per level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/events/gameeventmgr.h"
#include "game/levels/levelmgr.h"
#include "game/mail/mailmgr.h"
#include "game/play/playvalues.h"
#include "platform/sys/fenrand.h"
#include "game/core/gamestatics.h"
#include "tests/game/town/plotfakes.h"
#include "tests/game/town/simplayer.h"
#include "tests/ui/bar/barfakes.h"
#include "ui/bar/barmenuholder.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kTurnMs = 496;  // a player's turn every 31 frames
constexpr uint32_t kEndlessMs = 3 * 3600 * 1000;

// What the town's events read of the play screen.
class SimEventHost : public CGameEventHost {
 public:
  uint32_t GetLevelElapsed() const override { return dwElapsed; }
  bool AllGoalsComplete() const override { return g_GoalMgr.GetCount() > 0 && g_GoalMgr.AllComplete(); }
  bool IsRainActive() const override { return bRain; }

  uint32_t dwElapsed = 0;
  bool bRain = false;
};

// The play screen as the town sees it: what the lots' rules hold back reaches the events.
class SimPlay : public resfakes::FakePlay {
 public:
  void DelayCooldowns(int ms) override {
    g_GameEventMgr.DelayAll(static_cast<uint32_t>(ms > 0 ? ms : 0));
  }
};

class SimLevels : public TownTest {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }
  void TearDown() override {
    g_BottomBar.Term();
    CBarMenuHolder::SetMenuMaker(nullptr);
    SetBarTown(nullptr);
    SetBarEnv(nullptr);
    fenplat::ResetMessageQueue();
    g_GameEventMgr.SetHost(nullptr);
    g_GameEventMgr.SetWorld(nullptr, nullptr, nullptr);
    g_MailMgr.Term();
    g_GoalMgr.Clear();
    g_GoalEnv = CGoalEnv();
    TownTest::TearDown();
  }

  // What is left at the win.
  struct Margin {
    uint32_t dwWonMs = 0;  // the level time when the goals were met, 0 when its time ran out
    uint32_t dwLeftMs = 0;
    int nMoney = 0;
  };

  // Plays the level with the town's own events.
  Margin Play(CLevelMgr& level, int mode, int track, int n) {
    Margin margin;
    g_nGameMode = mode;
    g_nCurrentTrack = track;
    g_dwFrameMs = kFrameMs;
    // Each level draws the same whatever was played before it.
    fenplat::SeedRand(static_cast<unsigned>(1000 * track + n));
    std::srand(static_cast<unsigned>(1000 * track + n));
    level.SetLevel(n, mode, track);
    g_PlayerRes.Reset();
    g_LevelCounters.Reset();
    EXPECT_TRUE(g_PlotMgr.CreateForLevel(level));
    // What the level start hands the player.
    // SIM_MONEY=N plays the level with N in place of the level file's start money (to weigh a
    // level's balance).
    const char* pszMoney = std::getenv("SIM_MONEY");
    g_PlayerRes.AddMoneyCapped(pszMoney ? std::atoi(pszMoney) : level.GetField(CLevelInfo::kPlayerStartMoney), false);
    g_PlayerRes.AddWorkersCapped(level.GetField(CLevelInfo::kPlayerStartWorkers));
    g_PlayerRes.AddCapped999999(level.GetField(CLevelInfo::kPlayerStartMaterials));
    g_PlayerRes.AddFarmersCapped(level.GetField(CLevelInfo::kPlayerStartFarmers));
    g_GoalEnv = CGoalEnv();
    g_GoalEnv.pPlots = &g_PlotMgr;
    g_GoalEnv.pRes = GetPlayerResCounts();
    g_GoalEnv.pLevel = &level;
    g_GoalEnv.pHost = &goalHost;
    g_GoalMgr.Clear();
    for (int i = 0; i < CGoalMgr::kMaxGoals; ++i) {
      int t = 0, d1 = 0, d2 = 0, d3 = 0, d4 = 0;
      if (level.GetGoal(i, &t, &d1, &d2, &d3, &d4) && t > 0) {
        EXPECT_TRUE(g_GoalMgr.AddGoal(t, d1, d2, d3, d4));
      }
    }
    EXPECT_GT(g_GoalMgr.GetCount(), 0);
    // The bar of the play screen with its real menus; the town's menus open on it.
    const bool bTutorial = IsTutorialLevelOf(mode, track, n);
    fenplat::ResetMessageQueue();
    barEnv.bTutorialLevel = bTutorial;
    SetBarEnv(&barEnv);
    SetBarTown(nullptr);
    CBarMenuHolder::SetMenuMaker(nullptr);
    g_BottomBar.Term();
    g_BottomBar.Init(1, 1);
    SetTownHost(&townHost);
    SimHand hand(&townHost);
    SimPlayer player(hand, &townHost);
    // The play screen's weather: the rainy career level and the snowy towns slow the jobs.
    events.bRain = mode == 0 && n == 11;
    simPlay.wet = (events.bRain || std::string(level.GetData().Text(CLevelData::kHouseStyle)) == "Snow");
    // A tutorial level without its script running: the rent comes by the clock, and the script's
    // sales are stood in below.
    simPlay.tutorialLevel = bTutorial;
    simPlay.tutorialRunning = false;
    int fired[CGameEventMgr::kTimers] = {};
    EXPECT_TRUE(g_MailMgr.LoadMode(mode));
    g_GameEventMgr.SetWorld(&g_PlotMgr, &g_PlayerRes, &g_MailMgr);
    g_GameEventMgr.SetHost(&events);
    g_GameEventMgr.Reset(CEventLevel::FromLevel(level));
    // An endless town is never lost by its clock: it gets three hours.
    const uint32_t limit = mode == 1 ? kEndlessMs : static_cast<uint32_t>(level.GetField(CLevelInfo::kLevelTimeSecs)) * 1000;
    for (uint32_t t = 0; t < limit; t += kFrameMs) {
      g_dwGameClock += kFrameMs;
      if (t % kTurnMs == 0) {
        barEnv.log.clear();
        // The tutorial's script puts a town house up for sale whenever none is.
        if (bTutorial && t % 6000 < kTurnMs && g_PlotMgr.CountByState(kPlotForSale) == 0)
          g_GameEventMgr.ForceSale();
        hand.dwTraceClock = t;
        player.Turn(limit - t);
      }
      // The play screen's frame: the town appeal sets the income speed.
      goalHost.nTownAppeal = g_PlotMgr.ComputeAppeal();
      g_PlayerRes.SetIncomeSpeed(goalHost.nTownAppeal < 0 ? 0.5f : goalHost.nTownAppeal >= 100 ? 2.0f : 1.0f);
      g_PlayerRes.Update();
      g_PlotMgr.Update();
      events.dwElapsed = t + kFrameMs;
      g_GameEventMgr.Update();
      for (int i = 0; i < CGameEventMgr::kTimers; ++i)
        fired[i] += g_GameEventMgr.GetTimer(i).m_dwLastFired == g_dwGameClock ? 1 : 0;
      g_GoalMgr.Update();
      if (g_GoalMgr.AllComplete()) {
        margin.dwWonMs = t + kFrameMs;
        margin.dwLeftMs = limit - margin.dwWonMs;
        margin.nMoney = g_PlayerRes.m_nMoney;
        EXPECT_GT(hand.nPresses, 0);
        return margin;
      }
      if (g_PlayerRes.m_nMoney < 0) {
        ADD_FAILURE() << "money below zero";
        return margin;
      }
    }
    // SIM_DEBUG=1 describes the town of a level that was not won.
    if (std::getenv("SIM_DEBUG")) {
      int owned = 0, lots = 0, prime = 0;
      std::string models;
      for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) {
        ++lots;
        prime += lot->m_nPrime ? 1 : 0;
        if (lot->IsPlayers()) {
          ++owned;
          models += " " + std::to_string(lot->m_House.m_nModel) + (lot->m_nPrime ? "p" : "") + "/" +
                    std::to_string(lot->m_House.GetNumUpgrades()) + ":" + std::to_string(lot->m_House.GetRent(0)) + "s" +
                    std::to_string(lot->m_nState);
        } else {
          models += " t" + std::to_string(lot->m_House.m_nModel) + (lot->m_nPrime ? "p" : "") + "s" + std::to_string(lot->m_nState);
        }
      }
      std::printf("   limit %u s, events", limit / 1000);
      for (int f : fired) std::printf(" %d", f);
      std::printf("\n");
      std::printf("   appeal %d workers %d/%d materials %d money %d income %d owned %d/%d prime %d:%s\n", goalHost.nTownAppeal, g_PlayerRes.GetFreeWorkers(), g_PlayerRes.m_nWorkers, g_PlayerRes.m_nMaterials, g_PlayerRes.m_nMoney,
                  g_PlotMgr.GetCycleIncome(), owned, lots, prime, models.c_str());
    }
    return margin;
  }

  // Every level of the three tracks, each with what was left at its win; the levels not won are
  // named.
  void PlayAll() {
    const struct { int mode, track; } tracks[] = {{0, 2}, {1, 5}, {0, 7}};
    int won = 0, played = 0;
    for (auto tr : tracks) {
      CLevelMgr level;
      int levels = level.GetNumLevels(tr.track);
      ASSERT_GT(levels, 0);
      std::printf("track %d: level, won at, time left, money left, goals\n", tr.track);
      for (int n = 1; n <= levels; ++n) {
        // SIM_LEVEL=T:N plays that level of track T alone.
        int onlyTrack = 0, onlyLevel = 0;
        if (const char* psz = std::getenv("SIM_LEVEL"); psz && std::sscanf(psz, "%d:%d", &onlyTrack, &onlyLevel) == 2 &&
            (onlyTrack != tr.track || onlyLevel != n))
          continue;
        ++played;
        const Margin m = Play(level, tr.mode, tr.track, n);
        if (m.dwWonMs)
          std::printf("track %d level %2d: %4u s %4u s left %9d left%s\n", tr.track, n, m.dwWonMs / 1000,
                      m.dwLeftMs / 1000, m.nMoney, GoalList().c_str());
        else
          std::printf("track %d level %2d: not won%s\n", tr.track, n, GoalList().c_str());
        EXPECT_NE(m.dwWonMs, 0u) << "track " << tr.track << " level " << n << GoalList();
        won += m.dwWonMs ? 1 : 0;
      }
    }
    std::printf("won %d of %d levels\n", won, played);
  }

  static std::string GoalList() {
    std::string s;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      const CGoalBase* g = g_GoalMgr.GetGoal(i);
      s += " " + std::to_string(g->GetType()) + (g->IsComplete() ? "+" : "-") + "(" +
           std::to_string(g->GetWord(0)) + "," + std::to_string(g->GetWord(1)) + ")";
    }
    return s;
  }

  SimGoalHost goalHost;
  SimTownHost townHost;
  barfakes::CFakeBarEnv barEnv;
  SimEventHost events;
  SimPlay simPlay;  // made after the town's own, so it answers
};

TEST_F(SimLevels, EveryLevelIsWonInTimeThroughTheMenus) { PlayAll(); }

}  // namespace
