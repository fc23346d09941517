// The web link's order of events with a fake opener, browser and dialogs.
#include "game/util/weblink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/profile/options.h"
#include "screens/msgbox/msgbox.h"

namespace {

// The hooks are plain function pointers whose lambdas capture nothing, so the log and the chosen
// results have to be globals.
std::vector<std::string> g_log;
bool g_bOpenWorks = true, g_bBrowserWorks = true;

const CWebLink::Hooks kFake = {
    [](const char* u) {
      g_log.push_back(std::string("open ") + u);
      return g_bOpenWorks;
    },
    [](const char* u) {
      g_log.push_back(std::string("browser ") + u);
      return g_bBrowserWorks;
    },
    [] { g_log.push_back("netcheck"); },
    [] { g_log.push_back("nonet"); },
    [] { g_log.push_back("error"); },
    [] { g_log.push_back("quit"); },
};

class WebLink : public ::testing::Test {
 protected:
  void SetUp() override {
    // The link keeps its state in the class and not in an object, so a link opened by one test
    // would otherwise spare the next its connection check.
    CWebLink::Reset();
    CWebLink::SetHooks(&kFake);
    g_log.clear();
    g_bOpenWorks = g_bBrowserWorks = true;
    g_bAlwaysConnected = false;
  }
  void TearDown() override {
    CWebLink::SetHooks(nullptr);
    CWebLink::Reset();
    g_bAlwaysConnected = false;
  }
  using Log = std::vector<std::string>;
};

TEST_F(WebLink, TheFirstLinkChecksTheConnectionAndLaterOnesDoNot) {
  CWebLink::Open("https://x/y?a=1&b=2", true);
  // Open goes no further than starting the check. The address waits until Launch brings the
  // answer, and kCmdOk then opens it and quits, as the second argument asked.
  EXPECT_EQ(g_log, Log{"netcheck"});
  CWebLink::Launch(kCmdOk);
  EXPECT_EQ(g_log, (Log{"netcheck", "open https://x/y?a=1&b=2", "quit"}));
  g_log.clear();
  CWebLink::Open("https://x/z", false);
  EXPECT_EQ(g_log, Log{"open https://x/z"}) << "no check and no quit once a link went out";
}

TEST_F(WebLink, AlwaysConnectedSkipsTheCheckAndEmptyAddressesDoNothing) {
  CWebLink::Open("", true);
  CWebLink::Open(nullptr, true);
  EXPECT_TRUE(g_log.empty());
  g_bAlwaysConnected = true;
  CWebLink::Open("https://x/", false);
  EXPECT_EQ(g_log, Log{"open https://x/"});
}

TEST_F(WebLink, NoConnectionOffersTheBoxAndItsYesOpensThePage) {
  CWebLink::Open("https://x/", true);
  CWebLink::Launch(kCmdCancel);
  EXPECT_EQ(g_log, (Log{"netcheck", "nonet"}));
  EXPECT_FALSE(CWebLink::WasLaunched());
  // A No leaves the address in place, so the Yes that follows can still open it.
  CWebLink::Relaunch(kCmdNo);
  EXPECT_EQ(g_log.size(), 2u);
  CWebLink::Relaunch(kCmdYes);
  EXPECT_EQ(g_log.back(), "open https://x/");
  EXPECT_TRUE(CWebLink::WasLaunched());
}

TEST_F(WebLink, FallsBackOnTheBrowserThenSaysItFailedAndNeverQuitsAfterAFallback) {
  g_bAlwaysConnected = true;
  g_bOpenWorks = false;
  CWebLink::Open("https://x/", true);
  // Quitting was asked for with true, yet no quit is logged, because the page went out through the
  // fallback and not the first opener.
  EXPECT_EQ(g_log, (Log{"open https://x/", "browser https://x/"}));
  g_log.clear();
  g_bBrowserWorks = false;
  CWebLink::Open("https://x/", true);
  EXPECT_EQ(g_log, (Log{"open https://x/", "browser https://x/", "error"}));
}

}  // namespace
