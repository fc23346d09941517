/*
 * Checks the table of sprite behaviours and then the behaviours themselves, on real sprites in a
 * test engine. Registration comes first in nearly every test, because a sprite can be added by
 * behaviour name only once that name is in the registry. A test then sets words in the sprite's
 * logic, moves the global game clock, calls the logic and reads back position, transparency, state
 * and the remove flag. Time passes only when a test changes the clock, so the expected values can
 * be worked out exactly. Input, the clock and the play queries are global and are reset around
 * each test.
 */
#include "game/logics/gamelogics.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "engine/kiln/kilngame.h"
#include "engine/sprite/fenpath.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/core/kilnseam.h"
#include "game/player/timedjob.h"
#include "platform/sys/fenbackend.h"
#include "platform/win/winmsg.h"
#include "tests/game/player/resfakes.h"
#include "tests/support/seamengine.h"

namespace {

class GameLogicsTest : public SeamEngineTest {
 protected:
  // The base class makes the engine, so it goes first. The clock starts at 10000, and the times in
  // the tests below count from there.
  void SetUp() override {
    SeamEngineTest::SetUp();
    g_dwGameClock = 10000;
    g_LogicInput = {};
  }
  // The reverse order: the globals and the play queries are let go before the base class takes the
  // engine down.
  void TearDown() override {
    g_KilnSeam.TermEngine();
    g_dwGameClock = 0;
    g_LogicInput = {};
    SetPlayQueries(nullptr);
    SeamEngineTest::TearDown();
  }
  CLogicRegistry* Reg() { return engine_->GetLogicRegistry(); }
  // Gives null for a name that is not registered, so RegisterGameLogics has to run before it.
  CSprite* Add(const char* logic) {
    return engine_->GetSpriteMgr()->AddSpriteByLogicName(3, 100, 100, 10, logic, 0);
  }
  // Repeated calls all see the same clock value, as nothing here moves it.
  static void Run(CSprite* p, int nTimes = 1) {
    for (int i = 0; i < nTimes; ++i) p->CallLogic();
  }
  // Returns a reference, so a test can preset a word before the first call as well as read it
  // afterwards.
  static int& W(CSprite* p, int i) { return p->GetLogic()->m_anWords[i]; }
};

// The count and the first and last names are fixed, so adding, dropping or reordering entries at
// the ends means changing this test too. A name listed twice fails at the set insert.
TEST_F(GameLogicsTest, EveryListedNameRegistersOnceAndAliasesShareTheirCallback) {
  size_t n = 0;
  const CGameLogicName* names = GetGameLogicNames(&n);
  ASSERT_EQ(n, 138u);
  std::set<std::string> seen;
  for (size_t i = 0; i < n; ++i) EXPECT_TRUE(seen.insert(names[i].pszName).second) << names[i].pszName;
  EXPECT_STREQ(names[0].pszName, "AniCycle");
  EXPECT_STREQ(names[n - 1].pszName, "EffectSnowFlakeLogic");

  ASSERT_TRUE(RegisterGameLogics(engine_));
  EXPECT_TRUE(AreGameLogicsRegistered(Reg()));
  for (size_t i = 0; i < n; ++i) {
    const CSpriteLogic* l = Reg()->Lookup(names[i].pszName);
    // A pending name must be absent from the registry, not present with an empty behaviour.
    if (names[i].eSource == kLogicPending) {
      EXPECT_EQ(l, nullptr) << names[i].pszName;
    } else {
      ASSERT_NE(l, nullptr) << names[i].pszName;
    }
  }
  const KilnLogicProc nothing = Reg()->Lookup("DoNothing")->GetCallback();
  for (const char* alias : {"HouseAppealRingLogic", "GlobeLevelData", "TitleHousePriceLogic", "GoalMiniLogic"})
    EXPECT_EQ(Reg()->Lookup(alias)->GetCallback(), nothing) << alias;
  const CSpriteLogic* flower = Reg()->Lookup("PlotFlowerLogic");
  const CSpriteLogic* titleFlower = Reg()->Lookup("TitlePlotFlowerLogic");
  ASSERT_NE(flower, nullptr);
  ASSERT_NE(titleFlower, nullptr);
  EXPECT_EQ(flower->GetCallback(), titleFlower->GetCallback());
  // The owners' behaviours are their own.
  EXPECT_NE(Reg()->Lookup("LogoBallLogic")->GetCallback(), nothing);
  EXPECT_NE(Reg()->Lookup("GameOverSignLogic")->GetCallback(), nothing);
}

// Names whose behaviour belongs to a feature still to come. The test fails on a name that turns
// pending without being listed here, and on a listed name once it has its behaviour, so the list
// only shrinks.
const std::set<std::string> kStillPending = {};
// Names that stand still on purpose: their sprites are drawn and moved by their owners.
const std::set<std::string> kStillByDesign = {
    "DoNothing", "HouseAppealRingLogic", "GlobeButtonGlowLogic", "GlobeLevelData", "TitleHousePriceLogic",
    "TitleHouseAppealLogic", "TitleHousePaintLogic", "TitlePlotPaintGlowLogic", "GoalMiniLogic", "ShirePlotLogic",
};

// Sorts the table with the two lists above. Each name is either listed as pending or has a
// callback, and the names that share the callback of DoNothing must equal kStillByDesign exactly,
// so a name too many fails as well as one too few.
TEST_F(GameLogicsTest, EveryNameHasItsOwnBehaviourSaveThePendingOnes) {
  size_t n = 0;
  const CGameLogicName* names = GetGameLogicNames(&n);
  ASSERT_TRUE(RegisterGameLogics(engine_));
  const std::set<std::string>& pending = kStillPending;
  const KilnLogicProc nothing = Reg()->Lookup("DoNothing")->GetCallback();
  std::set<std::string> stillSeen;
  for (size_t i = 0; i < n; ++i) {
    const std::string name = names[i].pszName;
    const CSpriteLogic* l = Reg()->Lookup(name.c_str());
    if (pending.count(name)) {
      EXPECT_EQ(names[i].eSource, kLogicPending) << name << " has its behaviour now: take it off kStillPending";
      continue;
    }
    EXPECT_NE(names[i].eSource, kLogicPending) << name << " is pending but not listed in kStillPending";
    if (!l) continue;
    EXPECT_NE(l->GetCallback(), nullptr) << name;
    if (l->GetCallback() == nothing) stillSeen.insert(name);
  }
  EXPECT_EQ(stillSeen, kStillByDesign);
}

TEST_F(GameLogicsTest, SecondRegistrationNullEngineAndUnknownNamesFailCleanly) {
  EXPECT_FALSE(RegisterGameLogics(nullptr));
  ASSERT_TRUE(RegisterGameLogics(engine_));
  const size_t count = Reg()->GetCount();
  const KilnLogicProc before = Reg()->Lookup("AlphaTrailLogic")->GetCallback();
  // A repeated registration is refused as a whole: neither the number of entries nor an existing
  // callback may change.
  EXPECT_FALSE(RegisterGameLogics(engine_));
  EXPECT_EQ(Reg()->GetCount(), count);
  EXPECT_EQ(Reg()->Lookup("AlphaTrailLogic")->GetCallback(), before);
  EXPECT_EQ(Reg()->Lookup("NoSuchLogic"), nullptr);
  EXPECT_EQ(Add("NoSuchLogic"), nullptr);
}

// A window is kept only when both ends are set. If either is 0, both are replaced, counting from
// the clock at the first call: a start of 0 with an end of 12400 becomes 10000 to 10250, and a
// start of 11000 with no end becomes 10000 to 10750.
TEST_F(GameLogicsTest, PresetWindowsAreKeptAndMissingOnesFilled) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  struct Row {
    const char* logic;
    int start, end;  // preset (0 = none)
    int wantStart, wantEnd;
  } rows[] = {
      {"AlphaTrailLogic", 12000, 12400, 12000, 12400},
      {"AlphaTrailLogic", 0, 12400, 10000, 10250},
      {"TileFadeInLogic", 11000, 13000, 11000, 13000},
      {"TileFadeInLogic", 11000, 0, 10000, 10750},
  };
  for (const Row& r : rows) {
    CSprite* p = Add(r.logic);
    ASSERT_NE(p, nullptr);
    W(p, kLwStart) = r.start;
    W(p, kLwEnd) = r.end;
    Run(p);
    EXPECT_EQ(W(p, kLwStart), r.wantStart) << r.logic;
    EXPECT_EQ(W(p, kLwEnd), r.wantEnd) << r.logic;
  }
}

TEST_F(GameLogicsTest, TrailFadesOutAndGoesAtTheEndOfItsWindow) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  CSprite* p = Add("AlphaTrailLogic");
  Run(p);
  // Halfway through the 250 ms window, so half of 255 is left, cut down to 127. At 10250, the end
  // itself, the sprite is already marked for removal.
  g_dwGameClock = 10125;
  Run(p);
  EXPECT_EQ(p->m_bTransparency, 127);
  EXPECT_TRUE(p->m_dwDrawFlags & kDrawTranslucent);
  EXPECT_FALSE(p->HasFlags(kSprRemove));
  g_dwGameClock = 10250;
  Run(p);
  EXPECT_TRUE(p->HasFlags(kSprRemove));
}

TEST_F(GameLogicsTest, DirectFlightEndsExactlyOnItsTargetAndPostsOnlyARealCommand) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  for (int command : {0, 4321}) {
    MSG msg;
    // Empties the queue, so a message left from before cannot be taken for this flight's command.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    CSprite* p = Add("DirectFlyingObjectLogic");
    W(p, kLwStart) = 10000;
    W(p, kLwEnd) = 10300;
    W(p, kLwFromX) = 0;
    W(p, kLwToX) = 301;
    W(p, kLwFromY) = 50;
    W(p, kLwToY) = 7;
    W(p, kLwCommand) = command;
    W(p, kLwCommandParam) = 9;
    // Set back on each pass, because the pass before leaves the clock at 10333.
    g_dwGameClock = 10000;
    Run(p);
    g_dwGameClock = 10150;
    Run(p);
    // Half of the way from 0 to 301 is 150.5, cut down to 150.
    EXPECT_EQ(p->m_nX, 150);
    // This is 33 ms past the end. The position must stop at the target and not run on beyond it,
    // however late the last frame comes.
    g_dwGameClock = 10333;
    Run(p);
    EXPECT_EQ(p->m_nX, 301);
    EXPECT_EQ(p->m_nY, 7);
    EXPECT_TRUE(p->HasFlags(kSprRemove));
    bool posted = false;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_COMMAND && msg.wParam == 4321 && msg.lParam == 9) posted = true;
    }
    // The first pass has command 0 and must post nothing; the second must deliver 4321 with its
    // parameter 9.
    EXPECT_EQ(posted, command > 0);
  }
}

TEST_F(GameLogicsTest, PathFlightBelowTheFrameGoesWithoutItsCommand) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  CSprite* p = Add("FlyingObjectLogic");
  auto path = std::make_unique<CFenKeyPath>();
  // The path's 10.0 is the clock's 10000 ms in seconds. The logic first runs at 10500, and the
  // sprite is already halfway along the one-second leg from 700 to 900, at 800.
  ASSERT_TRUE(path->Init(10.0, 0.0, false, 4));
  ASSERT_TRUE(path->AddPoint(0.0, 100, 700));
  ASSERT_TRUE(path->AddPoint(1.0, 100, 900));
  // The sprite's logic owns the path from here on, and the local pointer is empty.
  p->GetLogic()->HoldInSlot(0, std::move(path));
  W(p, kLwCommand) = 4321;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }
  g_dwGameClock = 10500;
  Run(p);
  EXPECT_EQ(p->m_nY, 800);
  EXPECT_FALSE(p->HasFlags(kSprRemove));
  // 700 + 200 * 0.7 puts the sprite at 840, below the frame, so it goes before its path is
  // finished.
  g_dwGameClock = 10700;
  Run(p);
  EXPECT_GT(p->m_nY, kFlightBottom);
  EXPECT_TRUE(p->HasFlags(kSprRemove));
  // The command was set to 4321 above, so an empty queue shows that leaving the frame drops it.
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(GameLogicsTest, PopupHintIgnoresInputForASecondButLeavesWhenPlayStops) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  resfakes::FakePlay play;
  CSprite* p = Add("PopupHintLogic");
  Run(p);  // starts its fade in
  EXPECT_EQ(p->GetLogic()->m_nState, kLsFadeIn);
  g_dwGameClock = 10750;
  Run(p);
  ASSERT_EQ(p->GetLogic()->m_nState, kStateIdle);
  g_LogicInput.bClick = true;
  // The hint became idle at 10750, so its deaf second lasts until 11750. The click held here, 750
  // ms in, is ignored, and the same click is taken at exactly 11750.
  g_dwGameClock = 11500;
  Run(p);
  EXPECT_EQ(p->GetLogic()->m_nState, kStateIdle);  // within its first second
  g_dwGameClock = 11750;
  Run(p);
  EXPECT_EQ(p->GetLogic()->m_nState, kLsFadeOut);

  g_LogicInput = {};
  CSprite* q = Add("PopupHintLogic");
  Run(q);
  g_dwGameClock += 750;
  Run(q);
  ASSERT_EQ(q->GetLogic()->m_nState, kStateIdle);
  // No input is set and the hint has only just become idle, so the change in the play state alone
  // must start the fade out, even within the first second.
  play.sub = 9;
  Run(q);
  EXPECT_EQ(q->GetLogic()->m_nState, kLsFadeOut);
  // The fade out takes at most 350 ms, after which the sprite is marked for removal.
  g_dwGameClock += 350;
  Run(q);
  EXPECT_TRUE(q->HasFlags(kSprRemove));
}

// Keys and right clicks dismiss the tip's hint, not the party hint, which only a click takes away.
TEST_F(GameLogicsTest, OnlyTheTipsHintLeavesOnAKey) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  resfakes::FakePlay play;
  CSprite* party = Add("PopupPartyHintLogic");
  Run(party);
  g_dwGameClock += 225;
  Run(party);
  ASSERT_EQ(party->GetLogic()->m_nState, kStateIdle);
  // Both are set at once, so one check covers the key and the right click.
  g_LogicInput.bKey = g_LogicInput.bRightClick = true;
  Run(party);
  EXPECT_EQ(party->GetLogic()->m_nState, kStateIdle);
  g_LogicInput = {};
  g_LogicInput.bClick = true;
  Run(party);
  EXPECT_EQ(party->GetLogic()->m_nState, kLsFadeOut);

  g_LogicInput = {};
  CSprite* hint = Add("PopupHintLogic");
  Run(hint);
  g_dwGameClock += 750;
  Run(hint);
  ASSERT_EQ(hint->GetLogic()->m_nState, kStateIdle);
  // Passes the second in which this hint ignores input; without it the key would have no effect.
  g_dwGameClock += 1000;
  g_LogicInput.bKey = true;
  Run(hint);
  EXPECT_EQ(hint->GetLogic()->m_nState, kLsFadeOut);
}

TEST_F(GameLogicsTest, AlphaCyclePulsesOverFifteenHundredMilliseconds) {
  ASSERT_TRUE(RegisterGameLogics(engine_));
  CSprite* p = Add("AlphaCycle");
  // The first call starts the cycle at 10000, and the times below are measured from it.
  Run(p);
  // Alpha climbs to 255 in 750 ms and falls back to 0 in the next 750. At 10375 and at 11125 it is
  // halfway, about 127.5, and at 11876 it is halfway up again in the second cycle. The tolerance
  // of 1 covers the rounding.
  const struct {
    int t;
    int alpha;
  } steps[] = {{10375, 127}, {10750, 255}, {10751, 254}, {11125, 128}, {11500, 0}, {11501, 0}, {11876, 127}};
  for (const auto& s : steps) {
    g_dwGameClock = static_cast<DWORD>(s.t);
    Run(p);
    EXPECT_NEAR(p->m_bTransparency, s.alpha, 1) << s.t;
  }
}

}  // namespace
