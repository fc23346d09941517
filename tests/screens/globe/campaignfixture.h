// An engine on the null backends with empty frames for the campaign screens' image sets, the
// posted commands collected, and a fresh profile.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "game/core/gameglobals.h"
#include "game/core/gamestatemgr.h"
#include "game/core/kilnseam.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "platform/sys/fenbackend.h"
#include "tests/game/core/testwindow.h"

// Base for the campaign screen tests. A derived SetUp has to call this one first, because
// AddFrames needs the running engine. Profile, track, mode and developer flag are globals and are
// set again for each test.
class CampaignFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    fenplat::ResetMessageQueue();
    g_hMainWnd = gametest::OpenTestWindow("CampaignTestClass");
    ASSERT_NE(g_hMainWnd, nullptr);
    ASSERT_TRUE(g_KilnSeam.InitEngine(g_hMainWnd, 1024, 768, 32, kKilnWindowed | kKilnNoSound));
    g_KilnSeam.SetupSets(100);
    g_CurrentUser.Clear();
    g_nCurrentTrack = 2;
    g_nGameMode = 0;
    g_bDevMode = false;
  }
  // The states end while the engine they use is still there, and the engine ends before its window
  // is closed.
  void TearDown() override {
    g_GameStateMgr.Term();
    g_KilnSeam.TermEngine();
    gametest::CloseTestWindow(g_hMainWnd, "CampaignTestClass");
    g_hMainWnd = nullptr;
    fenplat::ResetMessageQueue();
    fenplat::UseVirtualClock(false);
    g_CurrentUser.Clear();
    g_bDevMode = false;
    ResetGameInfo();
  }
  static CResourceSets* Sets() { return g_KilnSeam.GetEngine()->GetImageSets(); }
  // Both nFirst and nLast are included, so 1 to 4 makes four frames.
  static void AddFrames(const char* pszSet, int nFirst, int nLast, int w, int h) {
    for (int i = nFirst; i <= nLast; ++i) ASSERT_NE(Sets()->CreateEmptyFrame(w, h, pszSet, i, false), nullptr);
  }
  static void LoadTexts(const std::string& s) {
    ASSERT_TRUE(g_GameInfo.Load(s.c_str(), static_cast<int>(s.size()), nullptr));
  }
  // Takes the posted messages out of the queue and returns only the commands, as pairs of id and
  // lParam. Other messages are dropped. Calling it without using the result clears the queue.
  static std::vector<std::pair<int, LPARAM>> Commands() {
    std::vector<std::pair<int, LPARAM>> v;
    for (const MSG& m : gametest::TakePostedMessages())
      if (m.message == WM_COMMAND) v.emplace_back(LOWORD(m.wParam), m.lParam);
    return v;
  }
};
