// The game's engine over the built-in archive, without a window, with a level's town as the page
// behind the sprites: what a test needs to draw sprites and bars as the player sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/kiln/kilndisplay.h"
#include "engine/kiln/kilngame.h"
#include "engine/rez/rezmgr.h"
#include "game/core/gameframe.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatics.h"
#include "game/core/kilnseam.h"
#include "game/logics/gamelogics.h"
#include "game/text/gametext.h"
#include "platform/sys/fenbackend.h"
#include "platform/sys/fenrand.h"
#include "tests/game/core/builtinarchive.h"

namespace gametest {

class TownBackdrop {
 public:
  // Fails the test when a step does not work; pszMap is the town picture's archive path.
  void Open(const char* pszMap) {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::SeedRand(7);
    ASSERT_NO_FATAL_FAILURE(rez.Open({"info\\config.fif", "info\\lang-english.fif"}));
    ASSERT_TRUE(g_GameInfo.Load("info\\lang-english.fif", &rez.loader, nullptr));
    if (!g_RezMgr.IsOpen()) {
      ASSERT_TRUE(g_RezMgr.OpenResource(nullptr, "MAIN"));
      m_bOpened = true;
    }
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed | kKilnNoSound));
    ASSERT_TRUE(g_KilnSeam.InitText(rez.info, &rez.loader, nullptr));
    g_KilnSeam.AddDecoders();
    g_KilnSeam.SetupSets(0);
    ASSERT_GT(g_KilnSeam.AddGlobalSets(0, rez.mgr.GetDirByPath("GAME_IMAGES")), 0);
    ASSERT_TRUE(AreGameLogicsRegistered(g_KilnSeam.GetEngine()->GetLogicRegistry()));
    CRezItem* map = rez.mgr.GetItemByPath(pszMap, RezExtToType("PNG"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(g_KilnSeam.LoadPageItem(map, 2));
    g_KilnSeam.GetEngine()->GetDisplay()->RestoreWorkPage();
    g_dwGameClock = 1000;
  }
  void Close() {
    if (m_bOpened) g_RezMgr.Close();
    m_bOpened = false;
    g_KilnSeam.TermEngine();
    g_KilnSeam.RemoveDecoders();
    g_KilnSeam.TermText();
    fenplat::UseVirtualClock(false);
  }

  BuiltInArchive rez;

 private:
  bool m_bOpened = false;
};

}  // namespace gametest
