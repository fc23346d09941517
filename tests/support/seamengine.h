// The game's own engine object (the one the game's features reach through the seam) started on
// the null backends with a virtual clock, for tests of game features that create sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kiln/kilngame.h"
#include "game/core/kilnseam.h"
#include "platform/sys/fenbackend.h"

class SeamEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed | kKilnNoSound));
    engine_ = g_KilnSeam.GetEngine();
  }
  void TearDown() override {
    g_KilnSeam.TermEngine();
    fenplat::UseVirtualClock(false);
  }
  CKilnGame* engine_ = nullptr;
};
