// The game's own engine object (the one the game's features reach through the seam) started on
// the null backends with a virtual clock, for tests of game features that create sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "data/builtincontent.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gamestatics.h"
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

// The game's engine on the null backends over the game's own archive, with its global pictures and
// animations, as the running game has them; the test closes both again.
inline void StartArchiveEngine() {
  fenplat::SetBackend(fenplat::Backend::Null);
  fenplat::UseVirtualClock(true);
  RegisterBuiltInContent();
  ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
  ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                    kKilnWindowed | kKilnNoSound));
  g_KilnSeam.AddDecoders();
  g_KilnSeam.SetupSets(0);
  ASSERT_GT(g_KilnSeam.AddGlobalSets(0, g_RezMgr.GetDirByPath("GAME_IMAGES")), 0);
  ASSERT_GT(g_KilnSeam.AddGlobalSets(2, g_RezMgr.GetDirByPath("GAME_ANIS")), 0);
}
