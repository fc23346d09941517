// What the options dialog applies on OK and puts back on Cancel.
#include "screens/options/optionsstate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The actions in kFake capture nothing, so they record into this shared list. A test that reads it
// clears it just before the call it checks.
std::vector<std::string> g_calls;

void Live(const char* what, int n) { g_calls.push_back(std::string(what) + " " + std::to_string(n)); }
const COptionsActions kFake = {
    [](int n) { Live("effects", n); },
    [](int n) { Live("music", n); },
    [](int e, int m) { g_calls.push_back("volumes " + std::to_string(e) + " " + std::to_string(m)); },
    [] { g_calls.push_back("toggle"); },
};

TEST(Options, OpeningLimitsStoredVolumes) {
  COptionsChoices c;
  // The limits are applied on opening: -5 becomes 0 and 250 becomes 100. The value kept for Cancel
  // is limited too, so 250 is not remembered anywhere checked here.
  c.Open(-5, 250, true);
  EXPECT_EQ(c.nEffects, 0);
  EXPECT_EQ(c.nMusic, 100);
  EXPECT_EQ(c.nMusicAtOpen, 100);
  EXPECT_TRUE(c.bFullScreenAtOpen);
}

TEST(Options, OkAppliesOnlyWhatChanged) {
  struct Case {
    int effects, music;
    bool full;
    std::vector<std::string> calls;
  };
  // Both volumes go out as one pair even if one of them moved, and the toggle follows the volumes.
  // An unchanged dialog makes no calls.
  const Case cases[] = {
      {80, 40, false, {}},
      {80, 41, false, {"volumes 80 41"}},
      {79, 40, true, {"volumes 79 40", "toggle"}},
      {80, 40, true, {"toggle"}},
  };
  for (const Case& k : cases) {
    COptionsChoices c;
    c.Open(80, 40, false);
    c.nEffects = k.effects, c.nMusic = k.music, c.bFullScreen = k.full;
    g_calls.clear();
    ApplyOptions(c, kFake);
    EXPECT_EQ(g_calls, k.calls);
  }
}

TEST(Options, CancelAfterADragPutsBothVolumesBack) {
  COptionsChoices c;
  c.Open(70, 130, false);
  c.nEffects = 10, c.nMusic = 5, c.bFullScreen = true;
  g_calls.clear();
  RestoreOptions(c, kFake);
  // The stored 130 comes back as 100, its limited value. The changed full-screen choice causes no
  // toggle, since it was never applied.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"effects 70", "music 100"}));
}

}  // namespace
