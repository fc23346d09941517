// The few scripted tips of the later career levels: rows tried in order, the first that fires
// ends the frame. Counters raised by a row make it fire once per level.
#include <iterator>

#include "game/tutorial/tutorrows.h"

namespace {

using Row = bool (*)(CTutorCtx&);

// The wait handed to the context's Ready; LevelTips sets it before it runs any row.
int g_nReadyMs = 2200;
bool Ready(CTutorCtx& c) { return c.Ready(g_nReadyMs); }
int Elapsed(CTutorCtx& c) { return c.e.GetElapsedMs(); }
bool Menu(CTutorCtx& c, int n) { return c.e.GetOpenMenu() == n; }
int Tab(CTutorCtx& c) { return c.e.GetCurrentTab(); }
// Counts the player's houses in any state, so damaged or rundown ones are included.
int Houses(CTutorCtx& c) {
  return c.Count([](const CTutorLot& l) { return l.nOwner == 1 && l.nCategory == kCatHouse; });
}
// Says the key and raises the counter; false when the talk did not start.
bool SayRaise(CTutorCtx& c, int nCounter, const char* pszKey, int nDelay = 0, bool bHold = false) {
  // The counter moves only once the talk has started, so a refused talk is tried again on a later
  // frame. This call has effects, so rows put it last in their conditions, after the plain tests.
  if (!c.Say(pszKey, nDelay, bHold)) return false;
  ++c.C(nCounter);
  return true;
}
// Returns true so that a row which marks a control without talking can still end the frame.
bool Raise(CTutorCtx& c, int nCounter) {
  ++c.C(nCounter);
  return true;
}
// Includes the null test, so a row may use the selected lot's fields once this has passed.
bool SelPlayers(CTutorCtx& c) { return c.Sel() && c.Sel()->nOwner == 1; }
bool ModelMet(CTutorCtx& c, int nCounter, int nModel, const char* pszKey, int nDelay) {
  return c.C(nCounter) == 0 && c.PlayerModel(nModel) > 0 && SayRaise(c, nCounter, pszKey, nDelay);
}

// A counter serves as the step number of a lesson. Here 51 goes from 0 to 1 with the first
// deadline talk and to 2 with the second, after which neither row matches.
const Row kLevel4[] = {
    [](CTutorCtx& c) {
      if (c.C(51) != 0 || Elapsed(c) <= 2000 || !Ready(c) || !SayRaise(c, 51, "DeadlineMeter")) return false;
      c.Arrow(85, 38, 8);
      return true;
    },
    [](CTutorCtx& c) {
      if (c.C(51) != 1 || Elapsed(c) <= 60000 || !Ready(c) || !SayRaise(c, 51, "DeadlineMeterPerfect")) return false;
      c.Arrow(94, 38, 8);
      return true;
    },
    [](CTutorCtx& c) {
      // A silent hint: after 20 seconds with nothing constructed and no job running, it marks the
      // control and raises the counter itself, as there is no talk to do it.
      if (c.C(74) != 0 || Elapsed(c) <= 20000 || c.AnyJob() || c.e.GetCount(kCountConstructed) != 0 ||
          !c.SelPlayersEmpty())
        return false;
      c.Mark(3045, 3, 1, 500);
      return Raise(c, 74);
    },
    [](CTutorCtx& c) {
      // Waits past 125 seconds and for three houses, and drops out for good once the count of
      // upgrades leaves zero.
      if (c.C(56) != 0 || Elapsed(c) <= 125000 || c.e.GetCount(kCountGameUpgrades) != 0 || c.AnyJob() ||
          Houses(c) < 3 || !Ready(c) || !SayRaise(c, 56, "UpgradeReminder"))
        return false;
      c.m.PointAtPlotsByModel(1, 1, false, 1, 0);
      c.m.PointAtPlotsByModel(2, 1, false, 1, 0);
      return true;
    },
    [](CTutorCtx& c) {
      if (c.C(90) != 0 || !Ready(c) || Elapsed(c) <= 60000 || c.PlayerModel(1) < 2 || c.PlayerModel(2) > 1 ||
          c.AnyJob())
        return false;
      // The text depends on whether the player already owns a lot of model 0; both texts share
      // counter 90, so just one of them is heard.
      const char* pszKey = c.PlayerModel(0) > 0 ? "SecondCottageHelpHaveLot" : "SecondCottageHelp";
      if (!SayRaise(c, 90, pszKey, 500)) return false;
      c.m.PointAtPlotsByModelAndState(0, kLotNormal, 1, false, 1, 500);
      return true;
    },
};

// Counter 88 runs through three rows here: the appeal icon takes it to 1, the rundown houses to 2
// and the restore button to 3. Changing one row's value breaks the chain for those after it.
const Row kLevel5[] = {
    [](CTutorCtx& c) {
      if (c.C(93) == 0 && Ready(c) && SayRaise(c, 93, "ExplainHoodHappiness", 500)) {
        c.Arrow(180, 44, 8, 0, 500);
        return true;
      }
      // Reached also when the first talk was refused; the counter is then still 0 and the row
      // gives way to the next.
      return c.C(93) == 1 && Ready(c) && SayRaise(c, 93, "ExplainHoodHappiness2");
    },
    [](CTutorCtx& c) {
      if (c.C(88) != 0 || !Ready(c)) return false;
      int n = c.Pick([](const CTutorLot& l) { return l.nOwner == 1 && l.nCategory == 1 && l.nState == kLotRundown; });
      // Category 2 is searched only when no rundown lot of category 1 was found.
      if (n < 0) n = c.Pick([](const CTutorLot& l) { return l.nOwner == 1 && l.nCategory == 2 && l.nState == kLotRundown; });
      if (n < 0 || !SayRaise(c, 88, "ExplainHouseAppealIcon", 700)) return false;
      c.Arrow(c.lots[n].nX - 70, c.lots[n].nY + 70, 9, 0, 700);
      return true;
    },
    [](CTutorCtx& c) {
      if (c.C(88) != 1 || !Ready(c) || !SayRaise(c, 88, "ExplainRundownHouses", 1000)) return false;
      c.m.PointAtPlotsByState(kLotRundown, 1, false, 1, 500);
      return true;
    },
    [](CTutorCtx& c) {
      const CTutorLot* s = c.Sel();
      // The null test on the selection comes before its fields are read, and the talk is tried
      // only when the lot is the player's, rundown and without a job.
      if (c.C(88) != 2 || !Ready(c) || c.e.GetCount(kCountRestores) != 0 || !s || s->nOwner != 1 || !s->bRundown ||
          s->nJob != 0 || !SayRaise(c, 88, "ClickRestoreButton", 1000))
        return false;
      c.Mark(3036, 2, 1, 500);
      return true;
    },
    [](CTutorCtx& c) {
      // Matches while the restore count is exactly 1, so a second restore before the talk starts
      // closes this tip.
      return c.C(89) == 0 && Ready(c) && c.e.GetCount(kCountRestores) == 1 && SayRaise(c, 89, "HouseRestored", 1000);
    },
    [](CTutorCtx& c) {
      auto townEmpty = [](const CTutorLot& l) { return l.nOwner == 0 && l.nModel == 0 && l.nState == kLotForSale; };
      if (c.C(66) != 0 || !Ready(c) || c.Count(townEmpty) == 0 || !SayRaise(c, 66, "TryBuyingEmptyLot", 1000))
        return false;
      c.m.PointAtPlotsByModelAndState(0, kLotForSale, 0, false, 1, 500);
      return true;
    },
    [](CTutorCtx& c) {
      if (c.C(91) != 0 || !Ready(c) || c.e.GetTownAppeal() >= 5) return false;
      const int n = c.Pick([](const CTutorLot& l) { return l.nOwner == 0 && l.nState == kLotForSale && l.bRundown; });
      // A negative index means no lot matched; testing it first keeps the talk from starting with
      // nothing to point at.
      if (n < 0 || !SayRaise(c, 91, "TryBuyingRundownHouse", 2000)) return false;
      c.ArrowAt(n, 1, 500);
      return true;
    },
};

const Row kLevel7[] = {
    // The flood is forced every frame until it strikes one of the player's houses: the lesson is
    // about a flooded house, and the event may strike a farm first.
    [](CTutorCtx& c) {
      // This row returns false in each case, so the rows after it still get their turn in the same
      // frame. Its result is the counter: 1 tells the next row that a house is flooded.
      if (c.C(97) != 0 || Elapsed(c) < 15000) return false;
      if (c.PlayerCatState(kCatHouse, kLotFlooded) > 0) {
        c.C(97) = 1;
        return false;
      }
      c.e.Force(kForceSmoke, 0);
      // Looked at again straight after the force, so a strike that shows at once lets the next row
      // speak in this same frame.
      if (c.PlayerCatState(kCatHouse, kLotFlooded) > 0) c.C(97) = 1;
      return false;
    },
    [](CTutorCtx& c) {
      // Counter 97 goes from 1 to 4: the first talk points at the flooded lots, the second
      // explains, and the last step waits for menu 30 and marks three controls without a talk.
      if (c.C(97) == 1 && SayRaise(c, 97, "FoodInfestation", 1000)) {
        c.m.PointAtPlotsByState(kLotFlooded, 1, false, 1, 0);
        return true;
      }
      if (c.C(97) == 2) return SayRaise(c, 97, "FoodInfestation2", 1000);
      if (c.C(97) == 3 && Menu(c, 30)) {
        for (int id : {3901, 3902, 3903}) c.Mark(id, 2, 1, 500);
        return Raise(c, 97);
      }
      return false;
    },
    [](CTutorCtx& c) {
      if (c.C(62) == 0 && Elapsed(c) >= 30000 && c.e.GetWorkers() == 3 && Tab(c) != 2 && Ready(c) &&
          SayRaise(c, 62, "BuyWorker")) {
        c.m.PointAtBarTab(2, 2, 1, 500);
        return true;
      }
      // The second step needs the tab that the first pointed at to be open and the workers still
      // at 3. It does not wait for Ready, so it can answer the player's click at once.
      if (c.C(62) == 1 && c.e.GetWorkers() == 3 && Tab(c) == 2 && SayRaise(c, 62, "ClickBuyWorkerButton")) {
        c.Mark(3009, 3, 1, 500);
        return true;
      }
      return false;
    },
    [](CTutorCtx& c) {
      // Counter 90 meant another tip on level 4. Numbers can be shared between levels because a
      // single level's rows run at a time, but within one level two unrelated tips must not use
      // the same one.
      if (c.C(90) != 0 || !Ready(c) || c.e.GetWorkers() < 4 || c.PlayerModel(42) > 0 || Tab(c) != 6 ||
          !SayRaise(c, 90, "ConstructCropFarm"))
        return false;
      c.Mark(3053, 3, 1, 1000);
      return true;
    },
    [](CTutorCtx& c) {
      // Has its own counter, so the mark in menu 38 does not depend on the talk above having been
      // heard.
      if (c.C(91) != 0 || !Menu(c, 38) || c.e.GetWorkers() < 4 || c.PlayerModel(42) > 0) return false;
      c.Mark(4210, 3, 1, 500);
      return Raise(c, 91);
    },
};

int FarmsWithParts(CTutorCtx& c, int nParts) {
  // Matches the exact number of bought parts: a farm with two parts is not counted when asked for
  // one.
  return c.Count([&](const CTutorLot& l) { return l.nOwner == 1 && l.nModel == 42 && l.nParts == nParts; });
}

const Row kLevel8[] = {
    [](CTutorCtx& c) {
      if (c.C(90) != 0 || !Ready(c) || c.e.GetWorkers() < 4 || c.PlayerModel(12) > 0 || Tab(c) != 6 ||
          !SayRaise(c, 90, "ConstructWindmill", 750))
        return false;
      c.Mark(3051, 3, 1, 1000);
      return true;
    },
    [](CTutorCtx& c) {
      if (c.C(91) != 0 || !Menu(c, 32) || c.e.GetWorkers() < 4 || c.PlayerModel(12) > 0) return false;
      c.Mark(4101, 3, 1, 500);
      return Raise(c, 91);
    },
    [](CTutorCtx& c) { return ModelMet(c, 73, 12, "WindmillIntro", 1250); },
    [](CTutorCtx& c) {
      // Counter 62 takes three steps: point at tab 5 while it is closed, mark the control once it
      // is open, then a closing talk that follows as soon as it can start.
      if (c.C(62) == 0 && Tab(c) != 5 && c.PlayerModel(42) == 1 && c.e.GetFarmers() < 2 && Ready(c) &&
          SayRaise(c, 62, "FarmerIntro", 1000)) {
        c.m.PointAtBarTab(5, 2, 1, 1500);
        return true;
      }
      if (c.C(62) == 1 && Tab(c) == 5 && SayRaise(c, 62, "FarmerIntro2")) {
        c.Mark(3080, 3, 1, 500);
        return true;
      }
      return c.C(62) == 2 && SayRaise(c, 62, "FarmerIntro3");
    },
    [](CTutorCtx& c) {
      if (c.C(93) != 0 || FarmsWithParts(c, 0) != 1 || !Ready(c) || !Menu(c, 39) ||
          !(c.e.GetMaterials() < 150 || c.e.GetFreeFarmers() < 2) || !SayRaise(c, 93, "FarmUpgradeRequirements", 750))
        return false;
      c.Mark(3027, 3);
      return true;
    },
    [](CTutorCtx& c) {
      // Both steps below share this gate, so the lesson pauses unless exactly one farm has no
      // parts.
      if (FarmsWithParts(c, 0) != 1 || !Ready(c)) return false;
      if (c.C(94) == 0 && Menu(c, 39) && (c.e.GetMaterials() >= 150 || c.e.GetFreeFarmers() >= 2) &&
          SayRaise(c, 94, "UpgradeFarm1", 750)) {
        c.Mark(3027, 3);
        return true;
      }
      if (c.C(94) == 1 && Menu(c, 41) && SayRaise(c, 94, "UpgradeFarm2", 750)) {
        for (int id : {4230, 4231, 4232}) c.Mark(id, 2);
        return true;
      }
      return false;
    },
    [](CTutorCtx& c) {
      // The farm's first bought part moves it from the count of 0 parts to that of 1, which sets
      // this talk off.
      return c.C(95) == 0 && FarmsWithParts(c, 1) == 1 && Ready(c) && SayRaise(c, 95, "UpgradedFarm", 1250);
    },
};

const Row kLevel9[] = {
    [](CTutorCtx& c) {
      if (c.C(67) != 0 || c.e.GetCount(kCountDemolished) != 0 || Elapsed(c) <= 30000 || c.AnyJob() ||
          !SayRaise(c, 67, "DemolishHouses"))
        return false;
      // With menu 13 already open the talk stands alone and no lots are pointed at.
      if (!Menu(c, 13)) {
        c.m.PointAtPlotsByState(kLotRundown, 1, false, 1, 500);
        // Rundown lots less those of owner 0. With 5 rundown and 3 of them owner 0's, 2 remain and
        // the fallback below is skipped; with 1 left, lots of models 1 and 2 in normal state are
        // pointed at too.
        const int nRundown = c.Count([](const CTutorLot& l) { return l.bRundown; }) -
                             c.Count([](const CTutorLot& l) { return l.bRundown && l.nOwner == 0; });
        if (nRundown < 2) {
          c.m.PointAtPlotsByModelAndState(1, kLotNormal, 1, false, 1, 500);
          c.m.PointAtPlotsByModelAndState(2, kLotNormal, 1, false, 1, 500);
        }
      }
      return true;
    },
    [](CTutorCtx& c) {
      const CTutorLot* s = c.Sel();
      // SelPlayers comes before the reads of s, so they are not reached with nothing selected.
      if (c.C(67) != 1 || !Menu(c, 13) || !SelPlayers(c) || (s->nModel != 1 && s->nModel != 2)) return false;
      c.Mark(3029, 3, 1);
      return Raise(c, 67);
    },
    [](CTutorCtx& c) {
      // Makes sure some lot gets damaged for the lesson below, and returns false throughout so it
      // does not hold up other rows. Damage that came by itself sets the counter and nothing is
      // forced.
      if (c.C(75) != 0) return false;
      if (c.InState(kLotDamaged) > 0) {
        c.C(75) = 1;
        return false;
      }
      // Grow stands last, so counter 88 runs as a timer only in frames where the other tests hold.
      // It must pass 10000 before the damage is forced.
      if (c.e.GetCount(kCountRepairs) == 0 && Houses(c) >= 2 && Elapsed(c) > 45000 &&
          c.PlayerCatState(kCatHouse, 1) + c.PlayerCatState(kCatHouse, 2) == 0 && c.Grow(88) > 10000) {
        c.e.Force(kForceDamageOn, 3000);
        ++c.C(75);
      }
      return false;
    },
    [](CTutorCtx& c) {
      if (c.C(53) == 0) {
        // The condition must hold without a break: counter 82 is the timer and is set back to 0
        // when it lapses. After 1500 and a lapse, the count starts over and must pass 2000 again.
        const bool bHold = c.PlayerCatState(kCatHouse, 1) > 0 && c.PlayerCatState(kCatHouse, 2) == 0;
        if (!bHold) {
          c.C(82) = 0;
          return false;
        }
        if (c.Grow(82) <= 2000 || !Ready(c) || !SayRaise(c, 53, "DamageIntro")) return false;
        c.m.PointAtPlotsByState(kLotDamaged, 1, false, 1, 0);
        return true;
      }
      const CTutorLot* s = c.Sel();
      if (c.C(53) != 1 || !SelPlayers(c) || s->nState != kLotDamaged || !Menu(c, 13)) return false;
      c.Mark(3028, 3, 1);
      return Raise(c, 53);
    },
};

const Row kLevel10[] = {
    [](CTutorCtx& c) {
      // Needs menu 9 open and no lot of model 8 yet; the row after this one speaks once such a lot
      // exists.
      if (c.C(74) != 0 || !Ready(c) || c.PlayerModel(8) > 0 || !Menu(c, 9) ||
          !SayRaise(c, 74, "BuildingConstruction", 500))
        return false;
      c.Mark(3046, 3, 1, 500);
      return true;
    },
    [](CTutorCtx& c) { return ModelMet(c, 73, 8, "BuildingConstructed", 0); },
};

const Row kLevel12[] = {
    [](CTutorCtx& c) {
      // Counter 93 walks from 0 to 3: a talk that points at the player's empty lots, a talk once
      // menu 9 is open, then a silent mark in menu 12.
      if (c.C(93) == 0 && Ready(c) && SayRaise(c, 93, "ExplainStoneWalls", 500)) {
        c.m.PointAtPlotsByModelAndState(0, kLotNormal, 1, false, 1, 1000);
        return true;
      }
      if (c.C(93) == 1 && Menu(c, 9) && SayRaise(c, 93, "ExplainStoneWalls2")) {
        c.Mark(3046, 3);
        return true;
      }
      if (c.C(93) == 2 && Menu(c, 12)) {
        c.Mark(3214, 3, 1, 250);
        return Raise(c, 93);
      }
      return false;
    },
    [](CTutorCtx& c) { return ModelMet(c, 94, 20, "StoneMasonConstructed", 1500); },
    [](CTutorCtx& c) {
      // Houses and farms both count, and a single landscaped one is enough.
      const int n = c.Count([](const CTutorLot& l) {
        return l.nOwner == 1 && l.bLandscaped && (l.nCategory == kCatHouse || l.nCategory == kCatFarm);
      });
      return c.C(90) == 0 && n > 0 && SayRaise(c, 90, "ExplainStoneWalls3", 1500);
    },
    [](CTutorCtx& c) {
      const CTutorLot* s = c.Sel();
      // The lot's fields are read after SelPlayers has ruled out a missing selection. The talk
      // needs a sound house without landscaping, so the marked control is not offered for a lot
      // that is damaged or rundown.
      if (c.C(87) != 0 || !Ready(c) || c.PlayerModel(20) == 0 || !SelPlayers(c) || s->nCategory != kCatHouse ||
          s->nDamage != 0 || s->bRundown || s->bLandscaped || !Menu(c, 13) || !SayRaise(c, 87, "TryStoneWall", 250))
        return false;
      c.Mark(3035, 3, 1, 250);
      return true;
    },
};

// Counts the player's houses and farms in the given state; lots of other categories are left out.
int Rowdy(CTutorCtx& c, int nState) {
  return c.Count([&](const CTutorLot& l) {
    return l.nOwner == 1 && (l.nCategory == kCatHouse || l.nCategory == kCatFarm) && l.nState == nState;
  });
}

const Row kLevel13[] = {
    [](CTutorCtx& c) {
      if (c.C(93) == 0 && Ready(c) && Elapsed(c) > 10000 && SayRaise(c, 93, "IllnessWorker", 1000)) {
        // The illness is forced after the talk has started, so a refused talk leaves the workers
        // as they are.
        c.e.Force(kMakeWorkerIll, 0);
        c.m.PointAtBarTab(2, 2, 1, 1500);
        return true;
      }
      if (c.C(93) == 1 && Menu(c, 2)) {
        c.Mark(3090, 2, 1, 500);
        return Raise(c, 93);
      }
      return false;
    },
    [](CTutorCtx& c) {
      // First notes that someone is sick, then waits for the number to return to 0. Without this
      // step the zero at the level's start would pass for a cure.
      if (c.C(94) == 0 && c.e.GetSickWorkers() > 0) {
        c.C(94) = 1;
        return false;
      }
      return c.C(94) == 1 && Ready(c) && c.e.GetSickWorkers() == 0 && SayRaise(c, 94, "WorkerHealed", 1000);
    },
    [](CTutorCtx& c) {
      // Counter 97 is the state of this lesson. From 120 seconds on, state 0 forces the event each
      // frame until a lot shows it, 1 gives the first talk, 2 waits, 3 gives the closing talk and
      // 4 falls to the default, which is the end.
      switch (c.C(97)) {
        case 0:
          if (Elapsed(c) < 120000) return false;
          if (Rowdy(c, kLotRowdy) == 0) {
            c.e.Force(kForceRowdy, 0);
          } else {
            c.C(97) = 1;
          }
          return false;
        case 1:
          if (!SayRaise(c, 97, "DroughtIntro", 1000, true)) return false;
          c.m.PointAtPlotsByState(kLotRowdy, 1, false, 1, 500);
          return true;
        case 2:
          // Both states must be empty before the closing talk, so a lot that has moved from the
          // first to the second still holds it back.
          if (Rowdy(c, kLotRowdy) + Rowdy(c, kLotDrought2) == 0) c.C(97) = 3;
          return false;
        case 3:
          return SayRaise(c, 97, "DroughtIntro2", 1000, true);
        default:
          return false;
      }
    },
};

const Row kLevel14[] = {
    [](CTutorCtx& c) {
      // While the counter is 0 this line alone decides, so the well talk below cannot come before
      // the explanation, even if model 31 is already owned.
      if (c.C(73) == 0) return Elapsed(c) > 7000 && SayRaise(c, 73, "ExplainWell");
      return c.C(73) == 1 && c.PlayerModel(31) > 0 && SayRaise(c, 73, "BuildWell", 1000);
    },
};

const Row kLevel16[] = {
    [](CTutorCtx& c) { return ModelMet(c, 73, 9, "QuarryBuilt", 1000); },
};

const Row kLevel20[] = {
    [](CTutorCtx& c) {
      // Forces illness on each frame from 15 seconds on until a worker or farmer is sick, then the
      // counter stops it. Returning false leaves the frame free for the next row.
      if (c.C(97) != 0 || Elapsed(c) < 15000) return false;
      if (c.e.GetSickWorkers() + c.e.GetSickFarmers() > 0) {
        c.C(97) = 1;
      } else {
        c.e.Force(kForceIllness, 0);
      }
      return false;
    },
    [](CTutorCtx& c) { return ModelMet(c, 73, 32, "ApothocaryIntro", 0); },
};

const Row kLevel23[] = {
    [](CTutorCtx& c) {
      if (c.C(97) != 0) return false;
      const int n = c.Pick([](const CTutorLot& l) {
        return l.nOwner == 1 && l.nCategory == kCatFarm && l.nState == kLotNormal;
      });
      // The index is tested before it is used. Talking is ruled out here because the harvest is
      // forced before the talk is asked for, unlike in rows where the talk comes first.
      if (n < 0 || c.lots[n].dwStateTime <= 10000 || c.Talking()) return false;
      c.e.Force(kForceHarvest, 0);
      if (!SayRaise(c, 97, "HarvestIntro", 1000, true)) return false;
      c.m.PointAtPlotsByState(kLotHarvest, 1, false, 1, 1500);
      return true;
    },
    [](CTutorCtx& c) {
      // Has its own counter and waits for a counted harvest, so it does not need the introduction
      // to have been heard.
      return c.C(93) == 0 && c.e.GetCount(kCountHarvests) > 0 && SayRaise(c, 93, "HarvestExplain", 500, true);
    },
};

const Row kLevel24[] = {
    [](CTutorCtx& c) {
      if (c.C(73) == 0 && Menu(c, 9) && SayRaise(c, 73, "TaxOfficeAvailable", 500)) {
        c.Mark(3046, 3, 1, 500);
        return true;
      }
      return c.C(73) == 1 && c.PlayerModel(40) > 0 && SayRaise(c, 73, "TaxOffice", 500);
    },
};

const Row kLevel26[] = {
    [](CTutorCtx& c) {
      // Kept under a tip number and not a level counter, so it calls Say and RaiseTip itself where
      // other rows use SayRaise. The tip is raised only after the talk has started.
      if (!c.e.IsPremium() || c.Tip(33) != 0 || !Ready(c) || Elapsed(c) <= 7000 ||
          !c.Say("PremiumLevelsUnlocked", 0, true))
        return false;
      c.RaiseTip(33);
      return true;
    },
    [](CTutorCtx& c) { return ModelMet(c, 73, 41, "BlacksmithIntro", 1000); },
};

const Row kLevel35[] = {
    [](CTutorCtx& c) { return ModelMet(c, 73, 44, "CarpenterIntro", 500); },
};

// The row arrays differ in length, so each entry carries its size next to the pointer.
struct CLevelRows {
  int nLevel;
  const Row* pRows;
  size_t nRows;
};
// Pastes the number into both the level and the array's name, so an entry cannot pair a level with
// another level's rows.
#define LEVEL(n) \
  { n, kLevel##n, std::size(kLevel##n) }
// A new level needs its array above and an entry here; without the entry its rows are not run.
const CLevelRows kLevels[] = {LEVEL(4),  LEVEL(5),  LEVEL(7),  LEVEL(8),  LEVEL(9),  LEVEL(10), LEVEL(12), LEVEL(13),
                              LEVEL(14), LEVEL(16), LEVEL(20), LEVEL(23), LEVEL(24), LEVEL(26), LEVEL(35)};
#undef LEVEL

}  // namespace

// Finds the script's rows and tries them in order, so an earlier row has priority when several
// could fire. True means a row ended the frame; false covers both a level without rows and one
// where none fired.
bool CTutorialMgr::LevelTips() {
  for (const CLevelRows& l : kLevels) {
    if (l.nLevel != m_nScript) continue;
    CTutorCtx c(*this, *GetTutorEnv());
    // Must be set before the loop, since the rows read it through Ready. Level 4 waits longer than
    // the others.
    g_nReadyMs = m_nScript == 4 ? 3500 : 2200;
    for (size_t i = 0; i < l.nRows; ++i)
      if (l.pRows[i](c)) return true;
    return false;
  }
  return false;
}
