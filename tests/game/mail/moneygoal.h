// Trigger goals for the mail tests: a money goal, and a fake town whose money the goals read while
// it lives (the goal surroundings are put back after).
#pragma once

#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "tests/game/goals/goalfakes.h"

namespace mailtest {

// A goal met once the player holds the amount.
inline CGoalBase* MoneyGoal(int nAmount) {
  const int type = GoalTypeFromKeyword("MONEY");
  CGoalBase* goal = CGoalMgr::CreateGoal(type);
  if (goal && !CGoalMgr::SetGoalData(goal, type, nAmount, 0, 0, 0)) {
    delete goal;
    goal = nullptr;
  }
  return goal;
}

struct GoalWorld {
  CFakeTown town;
  CFakeHost host;
  CGoalEnv old = g_GoalEnv;
  GoalWorld() {
    g_GoalEnv.pRes = &town;
    g_GoalEnv.pPlots = &town;
    g_GoalEnv.pHost = &host;
  }
  ~GoalWorld() { g_GoalEnv = old; }
};

}  // namespace mailtest
