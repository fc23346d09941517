// The scripts of the three tutorial levels: chains of stages, each stage a level counter that
// counts its steps, and the rows that run after a script has ended.
#include <iterator>

#include "game/tutorial/tutorrows.h"

namespace {

// How long the mayor must have been quiet before a script line or an ordinary nag may start.
// CTutorCtx::Ready compares strictly, so 1000 ms exactly still waits.
constexpr int kScriptReadyMs = 1000;

// One step of a stage. A step with a condition waits for the player and may nag; a step with a
// talk waits until the mayor is ready and the talk starts. Then it acts and the stage goes on.
struct CStep {
  // Runs on each frame the step is current, before its condition or custom function, including the
  // frame that finishes it. Steps use it to reapply a gate while they wait.
  void (*every)(CTutorCtx&) = nullptr;
  bool (*cond)(CTutorCtx&) = nullptr;
  const char* pszSay = nullptr;
  int nDelay = 0;
  bool bHold = false;
  // Runs once, after the condition has held and the talk, if there is one, has started; the step
  // number goes up right after it.
  void (*act)(CTutorCtx&) = nullptr;
  // Called only when the nag line really started, so the arrows come up together with the words.
  void (*nagPoint)(CTutorCtx&) = nullptr;
  const char* pszNag = nullptr;
  bool bNagWhenQuiet = false;  // nags as soon as the mayor is not talking
  // A step of its own kind: the next step number, or -1 to stay.
  int (*custom)(CTutorCtx&, int nStep) = nullptr;
  // Meant for the last step of a stage. On an earlier one RunStep would still report false, and
  // the next stage would run a step while this one is unfinished.
  bool bSameFrame = false;  // the next stage runs in the same frame
};

struct CStage {
  // Index into m_anLevel of the counter that holds this stage's current step. The stage is
  // runnable while that value lies in 0..nSteps-1 and is passed over otherwise.
  int nCounter;
  const CStep* pSteps;
  int nSteps;
};

bool Ready(CTutorCtx& c) { return c.Ready(kScriptReadyMs); }

// What many steps share.
bool Menu(CTutorCtx& c, int n) { return c.e.GetOpenMenu() == n; }
bool Menu1(CTutorCtx& c) { return Menu(c, 1); }
bool Menu10(CTutorCtx& c) { return Menu(c, 10); }
bool SelPlayersEmpty(CTutorCtx& c) { return c.SelPlayersEmpty(); }
bool SelBuilding(CTutorCtx& c) { return c.Sel() && c.Sel()->nState == kLotBuilding; }
bool SelJob10(CTutorCtx& c) { return c.SelJobAt10(); }
bool HasModel1(CTutorCtx& c) { return c.PlayerModel(1) > 0; }
void PointTab1(CTutorCtx& c) { c.Tab(1); }
void PointTab3(CTutorCtx& c) { c.Tab(3); }
void Mark3045(CTutorCtx& c) { c.Mark(3045, 3); }
void Mark3061(CTutorCtx& c) { c.Mark(3061, 3); }
void Mark3024(CTutorCtx& c) { c.Mark(3024, 3); }
void Mark3027(CTutorCtx& c) { c.Mark(3027, 3); }
void Mark3025(CTutorCtx& c) { c.Mark(3025, 3); }
void Mark3013(CTutorCtx& c) { c.Mark(3013, 3); }
void Mark3351(CTutorCtx& c) { c.Mark(3351, 3); }
void MarkOptions(CTutorCtx& c) {
  for (int id : {4220, 4221, 4222}) c.Mark(id, 3);
}
void EmptyLots(CTutorCtx& c) { c.m.PointAtPlotsByModel(0, 1, false, 0, 0); }
// Same arrows as EmptyLots on the player's lots with model 0, but with the unlock flag set, for
// steps where the lots were locked before.
void EmptyLotsUnlock(CTutorCtx& c) { c.m.PointAtPlotsByModel(0, 1, true, 0, 0); }
void ShortenClear(CTutorCtx& c) {
  c.Shorten();
  c.Clear();
}
void ShortenClearLock(CTutorCtx& c) {
  ShortenClear(c);
  c.e.LockTabs();
}
void GateHouseButtons(CTutorCtx& c) { c.e.Gate(kGateHouseButtons); }
void ShortenGateHouseButtons(CTutorCtx& c) {
  c.e.Gate(kGateHouseButtons);
  c.Shorten();
}
// The order matters: the tabs are first released as a whole, then restricted again with
// LockTabsBut(0), and only then is the button marked.
void UnlockButMark3045(CTutorCtx& c) {
  c.e.UnlockTabs();
  c.e.LockTabsBut(0);
  Mark3045(c);
}
void UnlockButMark3061(CTutorCtx& c) {
  c.e.UnlockTabs();
  c.e.LockTabsBut(0);
  Mark3061(c);
}
// Opens the town for picking a building lot. LockAllLots has to come before EmptyLotsUnlock,
// otherwise it would lock the very lots the player is asked to click.
void ConstructHouse0(CTutorCtx& c, bool bLockAll) {
  c.e.SetTownInputLock(false);
  if (bLockAll) c.e.LockAllLots();
  EmptyLotsUnlock(c);
}
// The counterpart of ConstructHouse0: once the lot is picked, town input and lots are closed again
// so that the selection stays put while the lot's buttons are explained.
void SelectedLotStep(CTutorCtx& c) {
  c.Shorten();
  c.e.SetTownInputLock(true);
  c.e.LockAllLots();
  c.e.Gate(kGateLotButtonsOn);
}
// Tests only the idle time. RunStep still demands Ready before the line that goes with it, so this
// makes the pause longer than the usual 1000 ms.
bool Idle1500(CTutorCtx& c) { return c.Idle() > 1500; }
void MoneyMenuDone(CTutorCtx& c) {
  ShortenClear(c);
  c.e.LockTabsBut(0);
  c.e.LockTabs();
}
void UpdatedGoals0(CTutorCtx& c) {
  c.e.FreeTab(1);
  PointTab1(c);
}
// Flag 1 keeps the arrow until a click on the play screen, so it is not tied to the mayor's talk
// as the flag 0 arrows are.
void EndLotPicked(CTutorCtx& c) {
  ShortenClear(c);
  c.Mark(3045, 3, 1);
}
// Income starts here, once the player has opened menu 1. Level 1 does not use this step and starts
// its income in the stage on counter 5.
void ReviewGoals1(CTutorCtx& c) {
  c.e.LockTabsBut(0);
  c.e.StartIncome();
  ShortenClear(c);
}

// Steps shared by more than one level.
constexpr CStep kUpdatedGoals0 = {nullptr, nullptr, "TutUpdatedGoals0", 0, false, UpdatedGoals0};
// Has no talk of its own. It waits for menu 1 and, until then, repeats the nag and its arrow
// whenever the mayor is ready; if the menu is open already, it passes at once.
constexpr CStep kUpdatedGoals1 = {nullptr, Menu1, nullptr, 0, false, MoneyMenuDone, PointTab1, "TutClickMoney"};
// Nags as soon as the mayor falls silent, without the 1000 ms pause, because the script cannot go
// on without a selected lot.
constexpr CStep kClickLot = {nullptr, SelPlayersEmpty, nullptr, 0, false, SelectedLotStep,
                             EmptyLots, "TutConstructHouseClickLot", true};
constexpr CStep kConstruct2 = {nullptr, nullptr, "TutConstructHouse2", 0, true, [](CTutorCtx& c) {
                                 c.e.Gate(kGateFreeConstructHouse);
                                 UnlockButMark3045(c);
                               }};
constexpr CStep kConstructMenu = {nullptr, Menu10, nullptr, 0, false, ShortenClearLock,
                                  Mark3045, "TutConstructHouseClickConstructButton"};
// Waits for the selected lot to enter the building state rather than for the click itself, so the
// step passes only when construction has really begun.
constexpr CStep kClickRambler = {nullptr, SelBuilding, nullptr, 0, false, ShortenClearLock,
                                 Mark3061, "TutConstructHouseClickRamblerButton"};
// All tabs are freed before LockTabsBut(1) narrows them to the one the arrow points at, which
// clears whatever lock state was there before.
constexpr CStep kReviewGoals0 = {nullptr, nullptr, "TutReviewGoals0", 0, true, [](CTutorCtx& c) {
                                   c.e.FreeAllTabs();
                                   c.e.LockTabsBut(1);
                                   PointTab1(c);
                                 }};
constexpr CStep kReviewGoals1 = {nullptr, Menu1, nullptr, 0, false, ReviewGoals1, PointTab1, "TutClickMoney"};

const CStep kL1Stage4[] = {
    {nullptr, nullptr, "TutYouOwnHouses", 0, false,
     [](CTutorCtx& c) { c.m.PointAtPlotsByState(kLotNormal, 1, false, 0, 0); }},
};
// The first step opens only the tab it points at; the second waits for its menu, then starts the
// income and locks the tabs again.
const CStep kL1Stage5[] = {
    {nullptr, nullptr, "TutYouCollectRent", 0, true,
     [](CTutorCtx& c) {
       PointTab1(c);
       c.e.UnlockTabs();
       c.e.LockTabsBut(1);
     }},
    {nullptr, Menu1, nullptr, 0, false,
     [](CTutorCtx& c) {
       c.e.StartIncome();
       ShortenClearLock(c);
     },
     PointTab1, "TutClickMoney"},
};
const CStep kL1Stage6[] = {
    {nullptr, nullptr, "TutMoneyMenu", 0, false, [](CTutorCtx& c) { c.Arrow(453, 665, 1); }},
    {nullptr, nullptr, "TutMoneyMenuGoals", 0, false, [](CTutorCtx& c) { c.Arrow(665, 665, 1); }},
};
// The house is followed through its own state: lot selected, menu 10 open, lot building, job at
// progress 10, and finally a player lot with model 1. The last step reapplies the house button
// gate on every frame until its line starts.
const CStep kL1Stage8[] = {
    {nullptr, Idle1500, "TutConstructHouse0", 0, true, [](CTutorCtx& c) { ConstructHouse0(c, false); }},
    kClickLot,
    kConstruct2,
    kConstructMenu,
    {nullptr, nullptr, "TutConstructHouse4", 0, true, UnlockButMark3061},
    kClickRambler,
    {nullptr, SelJob10, "TutConstructHouse6", 0, false, nullptr},
    {nullptr, HasModel1, nullptr, 0, false, ShortenGateHouseButtons},
    {GateHouseButtons, nullptr, "TutConstructHouse8", 0, false, [](CTutorCtx& c) { c.Arrow(332, 677, 4); }},
};
// Hands the controls back: the bottom bar is unlocked before the player picks the next lot. That
// selection is the last step, so the script stays active until a lot is chosen.
const CStep kL1Stage26[] = {
    kUpdatedGoals0,
    kUpdatedGoals1,
    {nullptr, nullptr, "TutUpdatedGoals2", 0, false, [](CTutorCtx& c) { c.Arrow(780, 682, 4); }},
    {nullptr, nullptr, "TutUpdatedGoals3", 0, true,
     [](CTutorCtx& c) {
       c.e.UnlockBottomBar();
       EmptyLots(c);
     }},
    {nullptr, SelPlayersEmpty, nullptr, 0, false, EndLotPicked},
};

// Carries the lot from a step's condition to its act. The condition picks again on each frame it
// is tried, and RunStep calls act in the same frame, so act sees the lot that was just approved.
int g_nPickedLot = -1;
bool TownHouseForSale(const CTutorLot& l) { return l.nOwner == 0 && l.nModel == 1 && l.nState == kLotForSale; }

// The hover timers of the upgrade options: the player is given time to read them.
int UpgradeHover(CTutorCtx& c, int nStep) {
  c.e.Gate(kGateUpgradeOptions);
  const int h = c.e.GetHoverId();
  c.Grow(h >= 4220 && h <= 4222 ? 32 : 33);
  if (c.C(32) >= 3000) {
    ShortenClear(c);
    c.e.Gate(kGateFreeHouseUpgrade);
    c.e.Gate(kGateFreeUpgradeOptions);
    return nStep + 1;
  }
  // Counter 33 is cleared only when the reminder has started. If Say refuses, it stays at 20000 or
  // more and the next frame tries again.
  if (c.C(33) >= 20000) {
    ShortenClear(c);
    if (c.Say("TutUpgradeHouse_HoverOverUpgrade", 0, true)) {
      c.C(33) = 0;
      Mark3027(c);
    }
  }
  return -1;
}

// The house offered must exist before it can be shown, so the sale is forced in the second step
// and looked for in the third. The purchase is recognised by no lot being for sale any more.
const CStep kL2Stage22[] = {
    {nullptr, nullptr, "TutBuyHouse0", 0, true, nullptr},
    {nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, false,
     [](CTutorCtx& c, int nStep) {
       // Goes on when the mayor is ready, or cuts in once his talk time has passed 5000, so that a
       // held line cannot keep the sale waiting.
       if (!Ready(c) && !(c.Talking() && c.e.GetTalkTimeMs(kSpeakerMayor) > 5000)) return -1;
       c.e.Force(kForceSale, 0);
       c.e.ShortenTalk(kSpeakerMayor, 1100);
       return nStep + 1;
     }},
    {nullptr,
     [](CTutorCtx& c) {
       // Ready is tested first so that no random lot is drawn while the line could not start
       // anyway. The lot must also have a state time above 500 before the mayor mentions it.
       if (!Ready(c)) return false;
       g_nPickedLot = c.Pick(TownHouseForSale);
       const CTutorLot* l = c.Lot(g_nPickedLot);
       return l && (l->nState == kLotForSale || l->nState == kLotOffer) && l->dwStateTime > 500;
     },
     "TutBuyHouse2", 500, true,
     [](CTutorCtx& c) {
       // The arrow waits 1000 ms. Only the picked lot is unlocked, so the general unlocking of
       // town input leaves just this one newly opened.
       c.ArrowAt(g_nPickedLot, 0, 1000);
       c.e.SetTownInputLock(false);
       c.e.UnlockLot(g_nPickedLot);
     }},
    {nullptr,
     [](CTutorCtx& c) {
       // An offer can arrive between the arrow and the click, so a lot that has moved from for
       // sale to offer is accepted too.
       const CTutorLot* s = c.Sel();
       return s && s->nModel == 1 && (s->nState == kLotForSale || s->nState == kLotOffer);
     },
     nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.e.SetTownInputLock(true);
       c.e.Gate(kGateHouseBuy);
     },
     [](CTutorCtx& c) { c.ArrowAt(c.Pick(TownHouseForSale)); }, "TutBuyHouseClickHouse"},
    {nullptr, nullptr, "TutBuyHouse4", 0, true,
     [](CTutorCtx& c) {
       Mark3024(c);
       c.e.Gate(kGateHouseBuyOnly);
     }},
    {nullptr, [](CTutorCtx& c) { return c.InState(kLotForSale) == 0; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.e.Gate(kGateHouseButtons);
     },
     Mark3024, "TutBuyHouseClickBuyButton"},
    {GateHouseButtons, nullptr, "TutBuyHouse6", 1000, false, [](CTutorCtx& c) { c.Arrow(332, 677, 4); }},
};
// Leads from the button to the menu, to reading the options, to a running job 2 and its end. The
// job is watched twice: its count must rise above 0 before the later step can take 0 as finished.
const CStep kL2Stage20[] = {
    {nullptr, nullptr, "TutUpgradeHouse0", 0, false, nullptr},
    {nullptr, nullptr, "TutUpgradeHouse1", 0, false,
     [](CTutorCtx& c) {
       c.e.Gate(kGateHouseUpgradeOnly);
       Mark3027(c);
     }},
    // The menu step: only once the upgrade menu is open are the options pointed at.
    {nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, false,
     [](CTutorCtx& c, int nStep) {
       // While menu 42 is closed the earlier line is repeated whenever the mayor is ready.
       // Returning -1 keeps the step, so closing the menu before the options are explained simply
       // leads back here.
       if (!Menu(c, 42)) {
         if (Ready(c) && c.Say("TutUpgradeHouse1")) Mark3027(c);
         return -1;
       }
       c.e.Gate(kGateUpgradeOptions);
       if (!Ready(c) || !c.Say("TutUpgradeHouse3", 1)) return -1;
       MarkOptions(c);
       return nStep + 1;
     }},
    {nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, false, UpgradeHover},
    {nullptr, [](CTutorCtx&) { return true; }, nullptr, 0, false, nullptr},
    {nullptr, [](CTutorCtx& c) { return c.WithJob(2) > 0; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       // Reached when a lot has job 2, which shows that an upgrade was really ordered and not just
       // looked at.
       ShortenClear(c);
       c.e.Gate(kGateHouseUpgrade);
     },
     [](CTutorCtx& c) {
       Mark3027(c);
       MarkOptions(c);
     },
     "TutUpgradeHouseClickUpgrade", true},
    {nullptr, SelJob10, "TutUpgradeHouse5", 0, true, nullptr},
    {nullptr, [](CTutorCtx& c) { return c.WithJob(2) == 0; }, nullptr, 0, false,
     [](CTutorCtx& c) { c.Shorten(); }},
    {GateHouseButtons, nullptr, "TutUpgradeHouse7", 0, false, [](CTutorCtx& c) { c.Arrow(342, 677, 4); }},
};
const CStep kL2Stage31[] = {
    kReviewGoals0,
    kReviewGoals1,
    {nullptr, nullptr, "TutReviewGoals2", 0, false, [](CTutorCtx& c) { c.Arrow(750, 685, 4); }},
};
const CStep kL2Stage26[] = {
    kUpdatedGoals0,
    kUpdatedGoals1,
    {nullptr, nullptr, "TutUpdatedGoals2", 0, false, [](CTutorCtx& c) { c.Arrow(785, 691, 4); }},
    {nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, false,
     [](CTutorCtx& c, int nStep) {
       // Written as a custom step because the sale has to be forced before the line is tried, and
       // must not be forced again on frames where Say refuses.
       if (!Ready(c)) return -1;
       // The sale is forced once; the line may wait for the mayor.
       if (c.C(47) == 0) {
         c.e.Force(kForceSale, 0);
         c.C(47) = 1;
       }
       if (!c.Say("TutUpdatedGoals3", 1500, true)) return -1;
       c.e.UnlockBottomBar();
       c.m.PointAtPlotsByState(kLotForSale, 0, false, 0, 1000);
       return nStep + 1;
     }},
    {nullptr,
     [](CTutorCtx& c) {
       // Here the owner is checked as well, so that selecting a house the player already owns does
       // not count as picking the one to buy.
       const CTutorLot* s = c.Sel();
       return s && s->nOwner == 0 && s->nModel == 1 && (s->nState == kLotForSale || s->nState == kLotOffer);
     },
     nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.Mark(3024, 3, 1);
     }},
};

// Needs both more than 1999 ms over button 3061 and more than 6000 ms in the step. A player who
// hovers from the first frame has 2000 after two seconds but still waits until counter 46 passes
// 6000.
int RamblerHover(CTutorCtx& c, int nStep) {
  c.Grow(c.e.GetHoverId() == 3061 ? 32 : 33);
  c.Grow(46);
  if (c.C(32) > 1999 && c.C(46) > 6000) {
    ShortenClear(c);
    return nStep + 1;
  }
  if (c.C(33) > 19999) {
    ShortenClear(c);
    if (c.Say("TutConstructHouse_HoverOverRambler", 0, true)) {
      // Counter 46 restarts with the reminder, which gives the new line its own 6000 ms. Counter
      // 32 is kept, so hovering done earlier still counts.
      c.C(33) = c.C(46) = 0;
      Mark3061(c);
    }
  }
  return -1;
}

const CStep kL3Stage31[] = {
    kReviewGoals0,
    kReviewGoals1,
    {nullptr, nullptr, "TutReviewGoals2", 0, false, [](CTutorCtx& c) { c.Arrow(855, 700, 4); }},
};
// Builds two houses' worth of steps around buying materials: the first order starts the lesson,
// the purchase must begin and then end, and the lot is picked again before construction. The final
// step has no talk and lets the next stage run in the same frame.
const CStep kL3Stage8[] = {
    {nullptr, Idle1500, "TutConstructHouse0", 0, true, [](CTutorCtx& c) { ConstructHouse0(c, true); }},
    kClickLot,
    kConstruct2,
    kConstructMenu,
    {nullptr, nullptr, "TutConstructHouse4", 0, true,
     [](CTutorCtx& c) {
       // The gate is set before the button is marked, and the hover step that follows gives the
       // player time to read about it.
       c.e.Gate(kGateFirstHouseModel);
       Mark3061(c);
     }},
    {nullptr, nullptr, nullptr, 0, false, nullptr, nullptr, nullptr, false, RamblerHover},
    {nullptr, nullptr, "TutConstructHouse6", 0, true,
     [](CTutorCtx& c) {
       // The same free-then-restrict order as in the goals steps, this time leaving tab 3 for the
       // materials.
       c.e.FreeAllTabs();
       c.e.LockTabsBut(3);
       PointTab3(c);
     }},
    {nullptr, [](CTutorCtx& c) { return c.e.GetCurrentTab() == 3; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       c.Shorten();
       c.e.ClearBarTutorialFlag();
       c.Clear();
       c.e.Gate(kGateMaterialsAll);
     },
     PointTab3, "TutClickMaterialsTab"},
    {[](CTutorCtx& c) { c.e.Gate(kGateMaterialsFirstOnly); }, nullptr, "TutConstructHouse8", 0, true, Mark3013},
    {nullptr, [](CTutorCtx& c) { return c.e.IsBuyingMaterials(); }, nullptr, 0, false,
     [](CTutorCtx& c) {
       // Reached once a materials purchase is under way. A later step waits for the same test to
       // turn false, so the two together bracket the delivery.
       c.Shorten();
       c.e.LockTabsBut(0);
       c.Clear();
     },
     Mark3013, "TutClickMaterialsButton"},
    {nullptr, nullptr, "TutConstructHouse10", 0, true, nullptr},
    {nullptr, [](CTutorCtx& c) { return !c.e.IsBuyingMaterials(); }, nullptr, 0, false,
     [](CTutorCtx& c) { c.Shorten(); }},
    {[](CTutorCtx& c) { c.e.Gate(kGateMaterialsAll); }, nullptr, "TutConstructHouse12", 0, true,
     [](CTutorCtx& c) { ConstructHouse0(c, true); }},
    {nullptr, [](CTutorCtx& c) { return c.Sel() != nullptr; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       // Any selection is enough here, unlike in kClickLot, since the step before locked all lots
       // and unlocked only the player's empty ones.
       ShortenClear(c);
       c.e.SetTownInputLock(true);
       c.e.LockAllLots();
       c.e.Gate(kGateLotConstructHouse);
     },
     EmptyLotsUnlock, "TutConstructHouseClickLot", true},
    {[](CTutorCtx& c) { c.e.Gate(kGateLotConstructHouse); }, nullptr, "TutConstructHouse14", 0, true,
     [](CTutorCtx& c) {
       c.e.Gate(kGateLotFreeConstructHouse);
       UnlockButMark3045(c);
     }},
    kConstructMenu,
    {nullptr, nullptr, "TutConstructHouse16", 0, true, UnlockButMark3061},
    kClickRambler,
    {nullptr, SelJob10, "TutConstructHouse18", 0, false, nullptr},
    {nullptr, HasModel1, nullptr, 0, false, ShortenGateHouseButtons},
    {nullptr, nullptr, nullptr, 0, false, GateHouseButtons, nullptr, nullptr, false, nullptr, true},
};
const CStep kL3Stage26[] = {
    kUpdatedGoals0,
    kUpdatedGoals1,
    {nullptr, nullptr, "TutUpdatedGoals2", 0, false, [](CTutorCtx& c) { c.Arrow(910, 691, 4); }},
};
// Leaves out houses that are for sale, damaged or otherwise busy, because only a lot in the normal
// state can be used to teach selling.
bool PlayerRamblerIdle(const CTutorLot& l) { return l.nOwner == 1 && l.nModel == 1 && l.nState == kLotNormal; }
void ArrowPlayerRambler(CTutorCtx& c) { c.ArrowAt(c.Pick(PlayerRamblerIdle)); }
// Follows one sale by lot states: one lot for sale, then at least one offer, then no offer left.
// The counts cover the whole town, so other sales or offers would move these steps too.
const CStep kL3Stage21[] = {
    {nullptr, nullptr, "TutSellHouse0", 0, true,
     [](CTutorCtx& c) {
       c.e.SetTownInputLock(false);
       const int n = c.Pick(PlayerRamblerIdle);
       c.ArrowAt(n);
       // Pick gives -1 when no house qualifies, so the unlock is guarded.
       if (n >= 0) c.e.UnlockLot(n);
     }},
    {nullptr, [](CTutorCtx& c) { return c.Sel() && c.Sel()->nModel == 1; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.e.SetTownInputLock(true);
       c.e.Gate(kGateHouseSellOnly);
     },
     ArrowPlayerRambler, "TutSellHouseClickHouse"},
    {nullptr, nullptr, "TutSellHouse2", 0, true,
     [](CTutorCtx& c) {
       c.e.Gate(kGateFreeHouseSell);
       Mark3025(c);
     }},
    {nullptr, [](CTutorCtx& c) { return c.InState(kLotForSale) == 1; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.e.Gate(kGateUnlistDemolish);
     },
     Mark3025, "TutSellHouseClickSellButton"},
    {nullptr, nullptr, "TutSellHouse4", 0, true, nullptr},
    {nullptr, [](CTutorCtx& c) { return c.InState(kLotOffer) > 0; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       c.Shorten();
       c.e.Gate(kGateOfferReject);
     }},
    {[](CTutorCtx& c) { c.e.Gate(kGateOfferReject); }, nullptr, "TutSellHouse6", 1000, true, Mark3351},
    {nullptr, [](CTutorCtx& c) { return c.InState(kLotOffer) == 0; }, nullptr, 0, false,
     [](CTutorCtx& c) {
       ShortenClear(c);
       c.e.Gate(kGateHouseButtons);
     },
     Mark3351, "TutSellHouseClickAcceptlButton"},
};
// Closes level 3 the way the stage on counter 26 closes levels 1 and 2: the bar is unlocked and
// the script ends with the choice of an empty lot.
const CStep kL3Stage36[] = {
    {nullptr, nullptr, "TutFinalGoals0", 0, false, UpdatedGoals0},
    kUpdatedGoals1,
    {nullptr, nullptr, "TutFinalGoals2", 0, false, [](CTutorCtx& c) { c.e.FreeTab(1); }},
    {nullptr, nullptr, "TutFinalGoals3", 0, true,
     [](CTutorCtx& c) {
       c.e.UnlockBottomBar();
       EmptyLots(c);
     }},
    {nullptr, SelPlayersEmpty, nullptr, 0, false, EndLotPicked},
};

// std::size takes the length from the array itself, so steps can be added to a table without
// touching a count. It needs the array, not a pointer to its first step.
#define STAGE(counter, steps) \
  { counter, steps, static_cast<int>(std::size(steps)) }
const CStage kLevel1[] = {STAGE(4, kL1Stage4), STAGE(5, kL1Stage5), STAGE(6, kL1Stage6), STAGE(8, kL1Stage8),
                          STAGE(26, kL1Stage26)};
// Stages run in the order of this array, not by counter number: 31, 22, 20, then 26. The last
// entry also matters to EndScript, which raises that stage's counter.
const CStage kLevel2[] = {STAGE(31, kL2Stage31), STAGE(22, kL2Stage22), STAGE(20, kL2Stage20),
                          STAGE(26, kL2Stage26)};
const CStage kLevel3[] = {STAGE(31, kL3Stage31), STAGE(8, kL3Stage8), STAGE(26, kL3Stage26),
                          STAGE(21, kL3Stage21), STAGE(36, kL3Stage36)};
#undef STAGE

struct CScript {
  const CStage* pStages;
  int nStages;
  // Rows tried in order once the script is no longer active; the first that returns true ends the
  // step.
  bool (*const* pTail)(CTutorCtx&);
  int nTail;
  int nSkipDelay;
};

// Nags and talks wait for the mayor; a talk that does not start keeps the step.
bool RunStep(CTutorCtx& c, const CStage& stage) {
  // A reference, so the assignments below move the stage on. The index into pSteps is not checked
  // here; RunLevelScript calls only with a value inside 0..nSteps-1.
  int32_t& nStep = c.C(stage.nCounter);
  const CStep& s = stage.pSteps[nStep];
  if (s.every) s.every(c);
  if (s.custom) {
    const int n = s.custom(c, nStep);
    // Both outcomes return true, so a custom step uses up the frame whether it stays or moves on.
    if (n < 0) return true;
    nStep = n;
    return true;
  }
  if (s.cond && !s.cond(c)) {
    const bool bNag = s.bNagWhenQuiet ? !c.Talking() : Ready(c);
    // The order of the tests matters: Say is called only when a nag is due, and the arrows are
    // placed only if it succeeded.
    if (s.pszNag && bNag && c.Say(s.pszNag, 0, true) && s.nagPoint) s.nagPoint(c);
    return true;
  }
  if (s.pszSay && (!Ready(c) || !c.Say(s.pszSay, s.nDelay, s.bHold))) return true;
  if (s.act) s.act(c);
  ++nStep;
  // True ends the frame's work; false lets RunLevelScript continue with the next stage at once.
  return !s.bSameFrame;
}

// Runs on the frame after the last step, or straight after a skip. Clearing m_bActive makes later
// calls go to the tail rows, so it is not repeated.
void EndScript(CTutorCtx& c, const CScript& script) {
  c.m.m_bActive = false;
  c.e.UnlockBottomBar();
  // After a skip the mayor stays pinned, because SaySkip still has a line for him and releases him
  // once it has started.
  if (c.C(29) == 0) c.e.SetPinned(kSpeakerMayor, false);
  c.e.HideSkipTutorialButton();
  // Moves the last stage beyond its end: level 1's final stage has five steps, so its counter goes
  // from 5 to 6, or from 99 to 100 after a skip.
  ++c.C(script.pStages[script.nStages - 1].nCounter);
  ++c.C(28);
  // Remembers the number sold when the script of level 3 ends. The sell reminder compares against
  // it to see whether the player has sold anything since.
  if (c.m.m_nScript == 3) c.C(43) = c.e.GetCount(kCountSold);
}

// Counter 29 is 0 without a skip, 1 when one was asked for and 2 once the line has started. It
// changes only after Say succeeds, so a refused line is tried again.
bool SaySkip(CTutorCtx& c, int nDelay) {
  if (c.C(29) != 1 || !Ready(c) || !c.Say("TutSkipTutorial", nDelay)) return false;
  c.e.SetPinned(kSpeakerMayor, false);
  // A skip jumps over the stages of level 2 that would have forced a sale, so it is made up for
  // here.
  if (c.m.m_nScript == 2) c.e.Force(kForceSale, 0);
  c.C(29) = 2;
  return true;
}

bool TailSkip750(CTutorCtx& c) { return SaySkip(c, 750); }
bool TailSkip1000(CTutorCtx& c) { return SaySkip(c, 1000); }

bool (*const kTail1[])(CTutorCtx&) = {
    TailSkip750,
    [](CTutorCtx& c) {
      // Spoken once, guarded by counter 27. The count runs last, after the cheaper tests, and
      // looks at lots with model 0 that are for sale.
      if (c.C(27) != 0 || !Ready(c) || c.Count([](const CTutorLot& l) {
            return l.nModel == 0 && l.nState == kLotForSale;
          }) == 0)
        return false;
      if (!c.Say("TutDontSellEmptyLot", 1500)) return false;
      ++c.C(27);
      return true;
    },
    [](CTutorCtx& c) {
      // Wants exactly one such house and no lot with job 3. Time is added only after the line has
      // started, and counter 30 keeps the 300 from being given twice.
      if (c.C(30) != 0 || c.PlayerModel(1) != 1 || c.WithJob(3) != 0 || !Ready(c)) return false;
      if (!c.Say("TutOnlyOneMoreRambler", 1500)) return false;
      c.e.AddTimeLeft(300);
      ++c.C(30);
      return true;
    },
};

// The timer grows only on frames where all conditions hold, and it is not reset when they fail, so
// interrupted stretches add up. With nAfter at 7000 a total of 7000 still waits; anything above it
// tries the line.
bool UpgradeReminder(CTutorCtx& c, int nCounter, int nTimer, int nUpgrades, int nAfter, const char* pszKey) {
  if (c.C(nCounter) != 0 || c.PlayerModel(1) != 3 || c.e.GetCount(kCountUpgrades) != nUpgrades ||
      c.WithJob(2) != 0)
    return false;
  if (c.Grow(nTimer) <= nAfter) return false;
  // Said whether or not the mayor is ready; he still has to be quiet to start it.
  if (!c.Say(pszKey)) return false;
  ++c.C(nCounter);
  return true;
}

bool (*const kTail2[])(CTutorCtx&) = {
    TailSkip1000,
    [](CTutorCtx& c) {
      // Forces one sale after more than 6000 ms with a model 1 house in the town's hands. It
      // returns false even then, since nothing was said, and the reminders below still get their
      // turn.
      if (c.C(34) != 0 || c.TownModel(1) == 0) return false;
      if (c.Grow(81) > 6000) {
        c.e.Force(kForceSale, 0);
        ++c.C(34);
      }
      return false;
    },
    [](CTutorCtx& c) { return UpgradeReminder(c, 40, 83, 0, 15000, "TutUpgradeReminder"); },
    [](CTutorCtx& c) {
      // The second reminder has its own counter and timer, 41 and 84, and wants exactly one
      // upgrade made where the first wants none.
      if (!UpgradeReminder(c, 41, 84, 1, 7000, "TutUpgradeOneMore")) return false;
      Mark3027(c);
      return true;
    },
};

bool (*const kTail3[])(CTutorCtx&) = {
    TailSkip750,
    [](CTutorCtx& c) {
      if (c.C(42) != 0 || !Ready(c)) return false;
      // Two timers in a row: 85 grows on every ready frame, while 86 starts only after 85 has
      // passed 3500 with menu 10 open and materials below 75. Putting Grow(85) later in the test
      // would stop it from counting.
      if (c.Grow(85) <= 3500 || !Menu10(c) || c.e.GetMaterials() >= 75) return false;
      if (c.Grow(86) <= 1000 || !c.Say("TutMaterialsReminder")) return false;
      c.Tab(3, 1);
      ++c.C(42);
      return true;
    },
    [](CTutorCtx& c) {
      // Stays silent while an empty lot is selected, since the player is then already on the way
      // to building.
      const CTutorLot* s = c.Sel();
      if (c.C(45) != 0 || !Ready(c) || c.e.GetCount(kCountConstructed) > 1 || c.e.GetMaterials() <= 100 ||
          (s && s->nCategory == kCatEmpty))
        return false;
      if (c.Grow(87) <= 10000 || !c.Say("TutConstructReminder")) return false;
      c.m.PointAtPlotsByModel(0, 1, false, 1, 0);
      ++c.C(45);
      return true;
    },
    // The sell reminder runs on the materials reminder's timer (86).
    [](CTutorCtx& c) {
      if (c.C(44) != 0 || !Ready(c) || c.e.GetCount(kCountConstructed) <= 1 ||
          c.e.GetCount(kCountSold) != c.C(43) || c.PlayerCatState(kCatHouse, kLotForSale) != 0)
        return false;
      // Time left on timer 86 counts here. If the materials reminder came at 1016, a further 984
      // ms brings it to 2000, and the next frame speaks.
      if (c.Grow(86) <= 2000 || !c.Say("TutSellReminder")) return false;
      ++c.C(44);
      return true;
    },
    [](CTutorCtx& c) {
      const CTutorLot* s = c.Sel();
      // Counter 44 goes from 0 to 1 when the reminder is spoken and to 2 when the button is
      // marked, so the mark appears once, and only after the reminder.
      if (c.C(44) != 1 || !s || s->nOwner != 1 || s->nState != kLotNormal || !Menu(c, 13)) return false;
      c.Mark(3025, 3, 1);
      c.C(44) = 2;
      return true;
    },
};

// Indexed by level minus one, and therefore valid for levels 1 to 3 only.
const CScript kScripts[3] = {
    {kLevel1, static_cast<int>(std::size(kLevel1)), kTail1, static_cast<int>(std::size(kTail1)), 750},
    {kLevel2, static_cast<int>(std::size(kLevel2)), kTail2, static_cast<int>(std::size(kTail2)), 1000},
    {kLevel3, static_cast<int>(std::size(kLevel3)), kTail3, static_cast<int>(std::size(kTail3)), 750},
};

// Before the stages of level 1: once the mayor's welcome is up, the skip button blinks.
void Level1Prelude(CTutorCtx& c) {
  if (c.C(25) != 0 || c.C(2) <= 0 || c.e.GetTalkTimeMs(kSpeakerMayor) <= 1500) return;
  // If the button cannot be blinked yet, counter 25 stays 0 and the next frame tries again; the
  // arrow is not shown without the blinking.
  if (!c.e.BlinkButton(45251, 9500, 300)) return;
  c.Arrow(173, 91, 7, 0, 3000);
  c.C(25) = 1;
}

bool RunLevelScript(CTutorialMgr& mgr, int nLevel) {
  // Builds the context anew on each call, which gives the step a current list of lots. The
  // environment is dereferenced without a test, so it must be set before any script runs.
  CTutorCtx c(mgr, *GetTutorEnv());
  const CScript& script = kScripts[nLevel - 1];
  if (!mgr.m_bActive) {
    for (int i = 0; i < script.nTail; ++i)
      if (script.pTail[i](c)) return true;
    return false;
  }
  if (nLevel == 1) Level1Prelude(c);
  // Counter 28 at 1 means the level was skipped while the script was active, and control falls
  // straight through to EndScript.
  if (c.C(28) != 1) {
    for (int i = 0; i < script.nStages; ++i) {
      const CStage& stage = script.pStages[i];
      // Finished stages are passed over, so the first unfinished one gets the frame. On level 1
      // counter 4 reaches 1, its stage has one step, and the next frame starts on counter 5.
      if (c.C(stage.nCounter) < 0 || c.C(stage.nCounter) >= stage.nSteps) continue;
      if (RunStep(c, stage)) return true;
    }
  }
  EndScript(c, script);
  return true;
}

}  // namespace

bool CTutorialMgr::Level1Script() { return RunLevelScript(*this, 1); }
bool CTutorialMgr::Level2Script() { return RunLevelScript(*this, 2); }
bool CTutorialMgr::Level3Script() { return RunLevelScript(*this, 3); }

// Only prepares the end and leaves m_bActive alone. The next call of the level's script sees
// counter 28 at 1 and runs EndScript, after which SaySkip can speak.
void CTutorialMgr::SkipLevel(int nLevel) {
  if (nLevel < 1 || nLevel > 3) return;
  const CScript& script = kScripts[nLevel - 1];
  // Past the last step of every stage, so no stage runs again.
  for (int i = 0; i < script.nStages; ++i) m_anLevel[script.pStages[i].nCounter] = 99;
  GetTutorEnv()->StopTalk(kSpeakerMayor);
  m_anLevel[29] = 1;
  // EndScript raises this to 2, whereas a script played to its end leaves it at 1.
  m_anLevel[28] = 1;
}
