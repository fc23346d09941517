// The play screen as the town benchmarks see it: a level being played in the rain, no tutorial.
#pragma once

#include "game/player/timedjob.h"

class CBenchPlay : public CPlayQueries {
 public:
  int GetPlaySubState() const override { return kPlaySubPlaying; }
  bool IsRainOrSnowFalling() const override { return true; }
  bool IsTutorialLevel() const override { return false; }
  bool IsTutorialRunning() const override { return false; }
  void SetRedraw() override {}
  void DelayCooldowns(int) override {}
  int GetOpenMenuId() const override { return 0; }
  void FlashTab(int) override {}
};
