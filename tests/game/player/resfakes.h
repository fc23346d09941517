// Small stand-ins for the play screen and the town, recording what the town's timed work asks.
#pragma once

#include <map>
#include <vector>

#include "game/player/timedjob.h"
#include "game/town/townqueries.h"

namespace resfakes {

// A test sets the public fields to choose the answers, then reads redraws, flashedTabs and delays
// to see what was asked. Construction hands the object to SetPlayQueries, so it has to stay alive
// while code under test still queries it.
class FakePlay : public CPlayQueries {
 public:
  int sub = kPlaySubPlaying;
  bool wet = false, tutorialLevel = false, tutorialRunning = false;
  int openMenu = 0, redraws = 0;
  std::vector<int> flashedTabs, delays;

  FakePlay() { SetPlayQueries(this); }
  // Passes null whichever object was handed over last, so keep one alive at a time.
  ~FakePlay() override { SetPlayQueries(nullptr); }
  int GetPlaySubState() const override { return sub; }
  bool IsRainOrSnowFalling() const override { return wet; }
  bool IsTutorialLevel() const override { return tutorialLevel; }
  bool IsTutorialRunning() const override { return tutorialRunning; }
  void SetRedraw() override { ++redraws; }
  void DelayCooldowns(int ms) override { delays.push_back(ms); }
  int GetOpenMenuId() const override { return openMenu; }
  void FlashTab(int tab) override { flashedTabs.push_back(tab); }
};

class FakeTown : public CTownQueries {
 public:
  std::map<int, int> models;  // model id -> player's lots of it
  int busyWorkers = 0, busyFarmers = 0, rentals = 0, income = 0, rentAnimations = 0;

  FakeTown() { SetTownQueries(this); }
  ~FakeTown() override { SetTownQueries(nullptr); }
  // Busy counts belong to owner 1 alone: with busyWorkers = 3, a query for owner 2 still gets 0.
  int CountBusyWorkers(int owner) const override { return owner == 1 ? busyWorkers : 0; }
  int CountBusyFarmers(int owner) const override { return owner == 1 ? busyFarmers : 0; }
  bool HasModel(int model) const override { return CountPlayerModel(model) > 0; }
  int CountPlayerModel(int model) const override {
    auto it = models.find(model);
    return it == models.end() ? 0 : it->second;
  }
  // Answers with rentals for exactly category 1 and parts 0, so a caller that passes other
  // arguments sees 0.
  int CountPlayerCategoryUpgraded(int category, int parts) const override {
    return category == 1 && parts == 0 ? rentals : 0;
  }
  int GetCycleIncome(const CPlayerRes* res) const override { return res ? income : 0; }
  // Returns the running call count: 1 for the first call, 2 for the second.
  int AnimateRentCollections(const CPlayerRes*) override { return ++rentAnimations; }
};

}  // namespace resfakes
