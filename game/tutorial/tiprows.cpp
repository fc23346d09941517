// The tips of every track, of the career and of endless mode, as tables of rows.
#include <cstdio>
#include <iterator>

#include "game/tutorial/tutorrows.h"

// Walks the table from the top and stops at the first row whose condition holds and whose talk
// starts, so one call starts at most one line and the order of rows is their priority. Rows below
// the one that spoke are not evaluated in that call. Conditions may have side effects: they pick
// lots, run timers and move counters.
bool RunTipRows(CTutorCtx& c, const CTipRow* pRows, size_t nRows) {
  for (size_t i = 0; i < nRows; ++i) {
    const CTipRow& r = pRows[i];
    if (!r.cond(c)) continue;
    char szKey[64];
    // The key is copied so that keyOf can replace it. It goes through "%s", so a "%i" inside a key
    // stays literal text until keyOf writes the number.
    snprintf(szKey, sizeof szKey, "%s", r.pszKey);
    if (r.keyOf) r.keyOf(c, szKey, sizeof szKey);
    // A talk that does not start keeps the row for the next frame; later rows wait too only
    // when the row says so, which none does.
    if (!c.e.Say(r.nWho, szKey, r.nDelay, r.bHold)) continue;
    // Runs only once the talk has started, so counters raised here mean "said". It also runs after
    // keyOf, which therefore sees the counters as they were before the raise.
    if (r.then) r.then(c);
    return true;
  }
  return false;
}

namespace {

constexpr int kReadyMs = 2200;

bool Ready(CTutorCtx& c) { return c.Ready(kReadyMs); }
bool MenuM(CTutorCtx& c) {
  const int m = c.e.GetOpenMenu();
  return m == 2 || m == 3 || m == 10 || m == 12 || m == 13 || m == 35;
}
bool Tutorial(CTutorCtx& c) { return c.e.IsTutorialLevel(c.m.m_nScript); }
// A level without goals does not count as finished; without the first test, 0 >= 0 would make it
// so.
bool AllGoals(CTutorCtx& c) { return c.e.CountGoals() > 0 && c.e.CountGoalsComplete() >= c.e.CountGoals(); }
int HousesDamaged(CTutorCtx& c) { return c.PlayerCatState(kCatHouse, 1) + c.PlayerCatState(kCatHouse, 2); }
int HousesServices(CTutorCtx& c) {
  return c.PlayerCatState(kCatHouse, kLotFlooded) + c.PlayerCatState(kCatHouse, kLotRowdy) +
         c.PlayerCatState(kCatHouse, kLotMedical);
}
void PointServices(CTutorCtx& c) {
  for (int s : {kLotFlooded, kLotRowdy, kLotMedical}) c.m.PointAtPlotsByState(s, 1, false, 1, 0);
}
// Holds a tip back on track 2 until m_nScript reaches 4. Other tracks pass at once.
bool FromLevel4(CTutorCtx& c) { return c.e.GetTrack() != 2 || c.m.m_nScript >= 4; }

// The lot a row picked in its conditions, for its arrow.
int g_nPicked = -1;
// Each call overwrites g_nPicked, with a negative value when no lot fits. That works because
// RunTipRows runs a row's "then" before it evaluates another condition, so ArrowPicked still sees
// the lot of its own row.
bool PickPlayer(CTutorCtx& c, int nState) {
  g_nPicked = c.PickState(nState, 1);
  return g_nPicked >= 0;
}
void ArrowPicked(CTutorCtx& c, int nWait) { c.ArrowAt(g_nPicked, 1, nWait); }

// Shared test of the two worker hints. nTip is the value that tip counter 9 must have, so the
// second hint cannot come before the first: count 0 after 120000 ms of level time, count 1 after
// 240000 ms.
bool Worker1(CTutorCtx& c, int nTip, int nElapsed) {
  return c.Tip(9) == nTip && c.AnyJob() == 0 && !c.Talking() && c.Idle() > 3500 && MenuM(c) &&
         c.e.GetElapsedMs() > nElapsed && !Tutorial(c);
}

const CTipRow kGeneral[] = {
    {"Worker_GeneralButtonHelp", kSpeakerWorker, 1000, false, [](CTutorCtx& c) { return Worker1(c, 0, 120000); },
     [](CTutorCtx& c) { c.RaiseTip(9); }, nullptr},
    {"Worker_GeneralButtonHelp2", kSpeakerWorker, 1000, false,
     [](CTutorCtx& c) { return Worker1(c, 1, 240000) && c.e.GetLinesSaid(kSpeakerWorker) <= 1; },
     [](CTutorCtx& c) { c.RaiseTip(9); }, nullptr},
    {"TrySelling", 0, 500, false,
     [](CTutorCtx& c) {
       return c.Tip(18) == 0 && Ready(c) && c.PlayerCatState(kCatHouse, 0) > 0 && c.WithJob(3) == 0 &&
              c.e.GetMaterials() < 150 && c.e.GetMoney() < 10000;
     },
     [](CTutorCtx& c) { c.RaiseTip(18); }, nullptr},
    {"GoalMetWithDamage", 0, 1000, true,
     [](CTutorCtx& c) {
       // The three GoalMet rows exclude each other: damage without service calls, service calls
       // without damage, or both. Each has its own counter (3, 59 and 60), so saying one does not
       // use up the others.
       return c.C(3) == 0 && Ready(c) && AllGoals(c) && HousesDamaged(c) > 0 && HousesServices(c) == 0;
     },
     [](CTutorCtx& c) {
       c.m.PointAtPlotsByState(kLotDamaged, 1, false, 0, 0);
       ++c.C(3);
       // Drops the command given before the tip, so that the next row reacts to a repair ordered
       // after it.
       c.e.ForgetLastCommand();
     },
     nullptr},
    // Not a talk: once the player repairs after the damage tip, its arrows and line go.
    {"", 0, 0, false,
     [](CTutorCtx& c) {
       // Counter 3 goes from 0 (unsaid) to 1 (said) to 2 (cleaned up). Moving it to 2 makes the
       // cleanup happen once.
       if (c.C(3) == 1 && c.e.GetLastCommand() == 3028) {
         c.Clear();
         c.e.StopTalk(kSpeakerMayor);
         c.C(3) = 2;
       }
       // Always false, so RunTipRows never passes this row's empty key to Say and goes on to the
       // rows below.
       return false;
     },
     nullptr, nullptr},
    {"GoalMetWithService", 0, 1000, true,
     [](CTutorCtx& c) {
       return c.C(59) == 0 && Ready(c) && AllGoals(c) && HousesDamaged(c) == 0 && HousesServices(c) > 0;
     },
     [](CTutorCtx& c) {
       PointServices(c);
       ++c.C(59);
       c.e.ForgetLastCommand();
     },
     [](CTutorCtx& c, char* psz, size_t n) {
       // Replaces the key with the plural one when the three service states together count more
       // than one house.
       if (HousesServices(c) > 1) snprintf(psz, n, "GoalMetWithServices");
     }},
    {"GoalMetWithDamageAndServices", 0, 1000, true,
     [](CTutorCtx& c) {
       return c.C(60) == 0 && Ready(c) && AllGoals(c) && HousesDamaged(c) > 0 && HousesServices(c) > 0;
     },
     [](CTutorCtx& c) {
       c.m.PointAtPlotsByState(kLotDamaged, 1, false, 1, 0);
       PointServices(c);
       ++c.C(60);
       c.e.ForgetLastCommand();
     },
     nullptr},
    {"CellPhoneClickReminder", 0, 0, false,
     [](CTutorCtx& c) {
       // The cheap tests come first and leave before the lots are searched.
       if (c.m.m_anPlay[2] != 0 || c.m.m_bActive || !Ready(c)) return false;
       const int n = c.Pick([](const CTutorLot& l) {
         return l.nOwner == 1 && l.nState == kLotOffer && l.dwStateTime > 15000;
       });
       // No reminder when the lot found is the one the player has already selected.
       return n >= 0 && n != c.e.GetSelectedLot();
     },
     [](CTutorCtx& c) { ++c.m.m_anPlay[2]; }, nullptr},
    {"FirstMail", 0, 500, false,
     [](CTutorCtx& c) {
       // The second pick runs only if the first found nothing, so g_nPicked holds whichever kind
       // of mail was found and the arrow goes to that lot.
       return c.Tip(1) == 0 && (PickPlayer(c, kLotMail) || PickPlayer(c, kLotMail2)) && Ready(c);
     },
     [](CTutorCtx& c) {
       c.RaiseTip(1);
       ArrowPicked(c, 500);
     },
     [](CTutorCtx& c, char* psz, size_t n) {
       if (c.e.GetTrack() == 5) snprintf(psz, n, "FirstMailEndless");
     }},
    {"FirstInspection", 0, 500, false,
     [](CTutorCtx& c) { return c.Tip(19) == 0 && c.e.GetCount(kCountHouseChecks) > 0; },
     [](CTutorCtx& c) { c.RaiseTip(19); }, nullptr},
    {"HealWorker", 0, 500, false, [](CTutorCtx& c) { return c.Tip(29) == 0 && c.e.GetSickWorkers() > 0; },
     [](CTutorCtx& c) {
       c.Tab(2, 1);
       c.RaiseTip(29);
     },
     nullptr},
    {"HealFarmer", 0, 500, false, [](CTutorCtx& c) { return c.Tip(30) == 0 && c.e.GetSickFarmers() > 0; },
     [](CTutorCtx& c) {
       c.Tab(5, 1);
       c.RaiseTip(30);
     },
     nullptr},
    {"HowToMultiTask", 0, 500, false,
     [](CTutorCtx& c) {
       // Wants exactly one job running and more than ten seconds of idling, from m_nScript 4 on.
       return c.Tip(7) == 0 && c.m.m_nScript >= 4 && c.Idle() > 10000 && !c.m.m_bActive && c.AnyJob() == 1;
     },
     [](CTutorCtx& c) { c.RaiseTip(7); }, nullptr},
    {"OfferLessButton", 0, 500, false,
     [](CTutorCtx& c) {
       // Sel() can give null, so the pointer is tested before its fields are read. The money must
       // cover nOfferHigh before the tip is shown.
       const CTutorLot* s = c.Sel();
       return c.Tip(21) == 0 && FromLevel4(c) && Ready(c) && !c.m.m_bActive && s &&
              (s->nState == kLotForSale || s->nState == kLotOffer) && s->nOwner == 0 &&
              c.e.GetMoney() >= s->nOfferHigh;
     },
     [](CTutorCtx& c) {
       // Empty lots use a different pair of buttons (3047 and 3048) from other lots (3032 and
       // 3033), so the marks must follow the category of the selected lot.
       const bool bEmpty = c.Sel() && c.Sel()->nCategory == kCatEmpty;
       c.Mark(bEmpty ? 3047 : 3032, 2, 1);
       c.Mark(bEmpty ? 3048 : 3033, 2, 1);
       c.RaiseTip(21);
     },
     nullptr},
    {"WhyOfferLessFailed%i", 0, 1750, false,
     [](CTutorCtx& c) { return c.Tip(31) < 3 && c.m.m_bOfferLessRefused && Ready(c); },
     [](CTutorCtx& c) { c.RaiseTip(31); },
     [](CTutorCtx& c, char* psz, size_t n) { snprintf(psz, n, "WhyOfferLessFailed%i", c.Tip(31)); }},
    {"WhyLowBallFailed%i", 0, 1750, false,
     [](CTutorCtx& c) { return c.Tip(32) < 3 && c.m.m_bLowBallRefused && Ready(c); },
     [](CTutorCtx& c) { c.RaiseTip(32); },
     [](CTutorCtx& c, char* psz, size_t n) { snprintf(psz, n, "WhyLowBallFailed%i", c.Tip(32)); }},
    {"FirstRepaint", 0, 1000, false,
     [](CTutorCtx& c) {
       // Counts lots with an active job 7 instead of picking one, which is why this row sets no
       // arrow.
       return c.Tip(23) == 0 && c.Count([](const CTutorLot& l) { return l.nJob == 7 && l.bJobActive; }) > 0 &&
              Ready(c);
     },
     [](CTutorCtx& c) { c.RaiseTip(23); }, nullptr},
    {"FirstDirtyPark", 0, 1000, false,
     [](CTutorCtx& c) { return c.Tip(24) == 0 && PickPlayer(c, kLotDirtyPark) && Ready(c); },
     [](CTutorCtx& c) {
       ArrowPicked(c, 1000);
       c.RaiseTip(24);
     },
     nullptr},
    {"LandmarkMaintenance", 0, 500, false,
     [](CTutorCtx& c) { return c.Tip(24) == 1 && c.e.GetOpenMenu() == 27; },
     [](CTutorCtx& c) {
       // Second stage of tip counter 24. FirstDirtyPark needs it at 0 and raises it, this row
       // needs it at 1 and raises it again, so the two come in that order.
       c.Mark(3702, 2, 1, 500);
       c.RaiseTip(24);
     },
     nullptr},
    {"FirstHelpWanted", 0, 1000, false,
     [](CTutorCtx& c) { return c.Tip(25) == 0 && PickPlayer(c, kLotHelpWanted) && Ready(c); },
     [](CTutorCtx& c) {
       ArrowPicked(c, 1000);
       c.RaiseTip(25);
     },
     nullptr},
    {"FirstRowdyNeighbors", 0, 1000, false,
     [](CTutorCtx& c) { return c.Tip(27) == 0 && PickPlayer(c, kLotRowdy) && Ready(c); },
     [](CTutorCtx& c) {
       ArrowPicked(c, 1000);
       c.RaiseTip(27);
     },
     nullptr},
    {"FirstMedicalEmergency", 0, 1000, false,
     [](CTutorCtx& c) { return c.Tip(28) == 0 && PickPlayer(c, kLotMedical) && Ready(c); },
     [](CTutorCtx& c) {
       ArrowPicked(c, 1000);
       c.RaiseTip(28);
     },
     nullptr},
};

// Ascending thresholds, indexed by tip counter 10. The last entry is never announced: it serves as
// the upper bound for the one before it.
const int64_t kEarnings[] = {500000LL,    1000000LL,    2000000LL,     5000000LL,     10000000LL,    25000000LL,
                             50000000LL,  100000000LL,  1000000000LL, 10000000000LL, 900000000000LL};

const CTipRow kCareer[] = {
    // Not held: nothing after this line shortens it, and a held line would keep every later
    // line of the level waiting for half an hour.
    {"Intro2", 0, 1500, false, [](CTutorCtx& c) { return c.C(2) == 0 && Ready(c); },
     [](CTutorCtx& c) { c.C(2) = 1; }, nullptr},
    {"FirstCareerEarnings", 0, 0, false,
     [](CTutorCtx& c) {
       // Tip counter 8 closes the row once it has been said.
       return c.Tip(8) == 0 && FromLevel4(c) && c.Idle() > 5000 && c.e.GetCareerEarnings() > 5000 && Ready(c);
     },
     [](CTutorCtx& c) {
       c.Arrow(319, 38, 8, 1, 500);
       c.RaiseTip(8);
     },
     nullptr},
    {"DeadlineApproaching", 0, 0, false,
     [](CTutorCtx& c) { return c.C(24) == 0 && c.e.GetTimeLeftMs() < 120000 && !Tutorial(c) && Ready(c); },
     [](CTutorCtx& c) { c.C(24) = 1; }, nullptr},
    {"GoalMetExceptRent", 0, 0, false,
     [](CTutorCtx& c) {
       // Everything here must stay true without a break, Ready included: a single frame in which
       // it fails sets counter 81 back to 0 and the 3500 starts again.
       const bool bHold = c.C(50) == 0 && !Tutorial(c) && Ready(c) && HousesDamaged(c) == 0 &&
                          c.e.HasRentGoalOthersComplete();
       if (!bHold) {
         c.C(81) = 0;
         return false;
       }
       return c.Grow(81) > 3500;
     },
     [](CTutorCtx& c) { ++c.C(50); }, nullptr},
    {"HowToIncreaseRent", 0, 0, false,
     [](CTutorCtx& c) {
       // Counter 50 is raised by the GoalMetExceptRent row, so this advice comes after that line.
       // It also waits until no lot of the player has a job.
       return c.Tip(5) == 0 && Ready(c) && c.C(50) >= 1 && c.e.GetTrack() == 2 &&
              c.Count([](const CTutorLot& l) { return l.nOwner == 1 && l.nJob != 0; }) == 0;
     },
     [](CTutorCtx& c) { c.RaiseTip(5); }, nullptr},
    {"GoalReminder", 0, 0, false,
     [](CTutorCtx& c) {
       // Reminds when more than one goal is open or none is done. With three goals and one done,
       // two are open and the reminder comes; with two done, one is open and it does not.
       const int nOpen = c.e.CountGoals() - c.e.CountGoalsComplete();
       return c.C(54) == 0 && !Tutorial(c) && c.m.m_nScript <= 10 && c.e.GetTrack() == 2 &&
              c.e.GetCurrentTab() != 1 && c.m.GetTimeLeftPercent() <= 50 &&
              (nOpen > 1 || c.e.CountGoalsComplete() == 0);
     },
     [](CTutorCtx& c) {
       c.Tab(1, 1);
       ++c.C(54);
     },
     nullptr},
    {"Earnings_%i", 0, 0, false,
     [](CTutorCtx& c) {
       // Tip counter 10 is the index of the next milestone. With the counter at 0 and earnings of
       // 1200000, the second milestone is already passed, so the counter moves to 1 without a
       // talk. The next call finds 1200000 between 1000000 and 2000000 and says "Earnings_1",
       // after which the counter becomes 2.
       const int i = c.Tip(10);
       // The limit of 9 keeps the read of kEarnings[i + 1] below inside the table of eleven
       // entries.
       if (i < 0 || i > 9 || !Ready(c) || c.Idle() <= 5000 || !FromLevel4(c)) return false;
       const int64_t e = c.e.GetCareerEarnings();
       if (e <= kEarnings[i]) return false;
       // Earnings that passed two milestones at once skip the smaller one without a word.
       if (e >= kEarnings[i + 1]) {
         c.e.SetTip(10, i + 1);
         return false;
       }
       return true;
     },
     [](CTutorCtx& c) { c.e.SetTip(10, c.Tip(10) + 1); },
     [](CTutorCtx& c, char* psz, size_t n) { snprintf(psz, n, "Earnings_%i", c.Tip(10)); }},
};

// Stricter than Ready: it asks for 6000 instead of 2200, and not within the first ten seconds of
// the level.
bool EndlessReady(CTutorCtx& c) { return c.Ready(6000) && c.e.GetElapsedMs() > 10000; }
// The rows below compare this with an upper limit, so a player who has got further is no longer
// shown the introductions.
int High(CTutorCtx& c) { return c.e.GetHighestUnlocked(5); }

const CTipRow kEndless[] = {
    {"EndlessIntro_FirstDamage", 0, 0, false,
     [](CTutorCtx& c) {
       // Same pattern as counter 81, with one difference: EndlessReady is tested apart from the
       // hold, so counter 82 keeps growing while the mayor is not ready and the line can come as
       // soon as he is.
       const bool bHold = High(c) <= 5 && c.Tip(15) == 0 && c.PlayerCatState(kCatHouse, 1) > 0 &&
                          c.PlayerCatState(kCatHouse, 2) == 0;
       if (!bHold) {
         c.C(82) = 0;
         return false;
       }
       return c.Grow(82) > 2000 && EndlessReady(c);
     },
     // Nothing marks it said: while the damage tip stays unseen (the pop-up tip marks it) and the
     // house stays damaged, the mayor comes back to it whenever he is ready.
     [](CTutorCtx& c) { c.m.PointAtPlotsByState(kLotDamaged, 1, false, 1, 0); },
     nullptr},
    {"EndlessIntro_PremierLots", 0, 0, false,
     [](CTutorCtx& c) {
       return EndlessReady(c) && c.m.m_nScript >= 999 && High(c) <= 16 && c.Tip(13) == 0 && c.e.CountPrimeLots() > 0;
     },
     [](CTutorCtx& c) { c.RaiseTip(13); }, nullptr},
    {"EndlessIntro_Inspections", 0, 0, false,
     [](CTutorCtx& c) { return EndlessReady(c) && c.m.m_nScript >= 1 && High(c) <= 12 && c.Tip(11) == 0; },
     [](CTutorCtx& c) { c.RaiseTip(11); }, nullptr},
    {"EndlessIntro_Donations", 0, 0, false,
     [](CTutorCtx& c) { return EndlessReady(c) && c.m.m_nScript >= 999 && High(c) <= 15 && c.Tip(12) == 0; },
     [](CTutorCtx& c) { c.RaiseTip(12); }, nullptr},
    {"EndlessIntro_Permits", 0, 0, false,
     [](CTutorCtx& c) { return EndlessReady(c) && c.m.m_nScript >= 999 && High(c) <= 22 && c.Tip(14) == 0; },
     [](CTutorCtx& c) { c.RaiseTip(14); }, nullptr},
    {"EndlessIntro_CompoundDamage", 0, 0, false,
     [](CTutorCtx& c) {
       // Needs tip counter 15 above 0, the very counter that must be 0 for
       // EndlessIntro_FirstDamage, so the two rows can never both apply.
       return c.Tip(15) > 0 && c.PlayerCatState(kCatHouse, 1) > 0 && EndlessReady(c) && c.m.m_nScript >= 999 &&
              High(c) <= 16 && c.Tip(16) == 0;
     },
     [](CTutorCtx& c) { c.RaiseTip(16); }, nullptr},
    {"EndlessIntro_CompoundTaxes", 0, 0, false,
     [](CTutorCtx& c) {
       // Built like the row above, with tip counter 2 as the condition that must come first and
       // houses in the tax state instead of damaged ones.
       return c.Tip(2) > 0 && c.PlayerCatState(kCatHouse, kLotTaxes) > 0 && EndlessReady(c) &&
              c.m.m_nScript >= 999 && High(c) <= 16 && c.Tip(17) == 0;
     },
     [](CTutorCtx& c) { c.RaiseTip(17); }, nullptr},
};

}  // namespace

// Valid for 0..10, the whole table. Any other index gives 0 instead of reading outside it.
int64_t GetEarningsThreshold(int n) { return n >= 0 && n <= 10 ? kEarnings[n] : 0; }

// The context is built anew for each call, so whatever a row must remember between frames has to
// live in the manager, the environment or a global such as g_nPicked, not in the context itself.
// The environment must exist, as its pointer is dereferenced unchecked.
bool RunGeneralTips(CTutorialMgr& mgr) {
  CTutorCtx c(mgr, *GetTutorEnv());
  return RunTipRows(c, kGeneral, std::size(kGeneral));
}

bool RunCareerTips(CTutorialMgr& mgr) {
  CTutorCtx c(mgr, *GetTutorEnv());
  return RunTipRows(c, kCareer, std::size(kCareer));
}

bool RunEndlessTips(CTutorialMgr& mgr) {
  CTutorCtx c(mgr, *GetTutorEnv());
  return RunTipRows(c, kEndless, std::size(kEndless));
}
