// A play state run the way the main loop runs it, over the built archive and without a display:
// posted commands wait in a queue and are handled between frames, sends are handled at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "data/builtincontent.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/util/gameutil.h"
#include "game/core/savegame.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/play/playhosts.h"
#include "game/play/playstate.h"
#include "game/play/playvalues.h"
#include "game/player/playerres.h"
#include "game/profile/user.h"
#include "game/town/plotmgr.h"
#include "ui/signs/signmgr.h"

class PlayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterBuiltInContent();
    ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  }
  static void TearDownTestSuite() { g_RezMgr.Close(); }

  void SetUp() override {
    Posted().clear();
    Seen().clear();
    SetPlayCommandSink(&PlayTest::Sink);
    g_UserList.Clear();
    g_UserList.EnsureDefaultUser();
    g_bLoadGamePending = false;
    g_nSaveDataLength = 0;
    g_dwFrameMs = 16;
  }
  void TearDown() override {
    if (state_) {
      state_->Term();
      state_.reset();
    }
    SetPlayCommandSink(nullptr);
    g_bLoadGamePending = false;
  }

  // A new game on the level.
  void Start(int nMode, int nTrack, int nLevel) {
    g_nGameMode = nMode;
    g_nCurrentTrack = nTrack;
    g_nStartLevel = nLevel;
    g_bTravel = false;
    state_ = std::make_unique<CPlayState>();
    ASSERT_TRUE(state_->Init(4, 0, 0, 0));
    Drain();
  }

  // Frames as the loop runs them: the clock, the frame, then the queued commands.
  void Frames(int n, uint32_t dwMs = 16) {
    for (int i = 0; i < n; ++i) {
      g_dwFrameMs = dwMs;
      g_dwGameClock += dwMs;
      state_->Update();
      Drain();
    }
  }
  void Drain() {
    for (int guard = 0; guard < 64 && !Posted().empty(); ++guard) {
      auto c = Posted().front();
      Posted().pop_front();
      Seen().push_back(c);
      state_->OnCommand(0, c.first, c.second);
    }
  }
  // Frames until the sub-state is reached; false when the time ran out first.
  bool RunUntilSub(int nSub, uint32_t dwMaxMs, uint32_t dwMs = 16) {
    for (uint32_t t = 0; t < dwMaxMs; t += dwMs) {
      if (state_->GetSub() == nSub) return true;
      Frames(1, dwMs);
    }
    return state_->GetSub() == nSub;
  }
  // The intro sign is answered as the player would, with its button once it rests.
  bool PassIntro() {
    CSignMgr& signs = GetPlaySigns();
    for (int i = 0; i < 1000 && !signs.IsResting(); ++i) Frames(1);
    if (!signs.IsResting() || signs.GetKind() != kSignIntro) return false;
    state_->OnCommand(0, 19501, 0);
    return RunUntilSub(kSubPlay, 20000);
  }
  bool WasPosted(int nCommand, int nParam) const {
    for (auto& c : Seen())
      if (c.first == nCommand && c.second == nParam) return true;
    return false;
  }

  static std::deque<std::pair<int, int>>& Posted() {
    static std::deque<std::pair<int, int>> q;
    return q;
  }
  static std::vector<std::pair<int, int>>& Seen() {
    static std::vector<std::pair<int, int>> v;
    return v;
  }
  static PlayTest*& Current() {
    static PlayTest* p = nullptr;
    return p;
  }
  static void Sink(int nCommand, int nParam, bool bSend) {
    if (bSend && Current() && Current()->state_) {
      Current()->state_->OnCommand(0, nCommand, nParam);
      return;
    }
    Posted().push_back({nCommand, nParam});
  }

  PlayTest() { Current() = this; }
  ~PlayTest() override { Current() = nullptr; }

  std::unique_ptr<CPlayState> state_;
};
