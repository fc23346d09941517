// What the tutorial's row tables share: one frame's view of the town, the counters and the talk.
#pragma once

#include <cstdio>
#include <vector>

#include "game/tutorial/tutorenv.h"
#include "game/tutorial/tutormgr.h"

// Lot states, categories and bar-menu numbers the rows name.
enum : int {
  kLotNormal = 0,
  kLotDamaged = 1,
  kLotDamaged2 = 2,
  kLotForSale = 3,
  kLotBuilding = 6,
  kLotOffer = 7,
  kLotTaxes = 8,
  kLotMail = 9,
  kLotHelpWanted = 13,
  kLotDirtyPark = 14,
  kLotMail2 = 17,
  kLotRundown = 18,
  kLotFlooded = 20,
  kLotMedical = 22,
  kLotRowdy = 24,
  kLotDrought2 = 25,
  kLotHarvest = 27,
};
enum : int { kCatEmpty = 0, kCatHouse = 1, kCatFarm = 7 };

class CTutorCtx {
 public:
  // Takes the lots once and keeps them as its own vector, so a sale forced or a lot unlocked
  // during a step does not show in the counts below. A new context has to be built to see the town
  // afresh.
  CTutorCtx(CTutorialMgr& mgr, CTutorEnv& env) : m(mgr), e(env), lots(env.GetLots()) {}

  // Returns a reference, so rows can add to a level counter or assign to it in place. The index is
  // not checked and must stay within 0..kCounters-1.
  int32_t& C(int n) { return m.m_anLevel[n]; }
  int Tip(int n) { return e.GetTip(n); }
  void RaiseTip(int n) { e.SetTip(n, e.GetTip(n) + 1); }
  // Timer counters grow by the frame delta.
  int Grow(int n) { return C(n) += e.GetFrameMs(); }

  bool Talking(int nWho = kSpeakerMayor) { return e.IsTalking(nWho); }
  int Idle(int nWho = kSpeakerMayor) { return e.GetIdleMs(nWho); }
  // The limit is strict: with nMs at 1000 an idle time of exactly 1000 is not enough. Only the
  // mayor is asked about, whoever else may be speaking.
  bool Ready(int nMs) { return !Talking() && Idle() > nMs; }
  bool Say(const char* pszKey, int nDelay = 0, bool bHold = false) {
    return e.Say(kSpeakerMayor, pszKey, nDelay, bHold);
  }
  void Shorten() { e.ShortenTalk(kSpeakerMayor, 0); }
  void Clear() { m.RemoveArrows(); }
  void Mark(int nId, int nDir, int nFlag = 0, int nWait = 0) { m.HighlightBarButton(nId, nDir, nFlag, nWait); }
  void Tab(int nTab, int nFlag = 0, int nWait = 0) { m.PointAtBarTab(nTab, 2, nFlag, nWait); }
  void Arrow(int x, int y, int nDir, int nFlag = 0, int nWait = 0) { m.ShowArrow(x, y, nDir, nFlag, nWait); }

  template <class P>
  int Count(P p) const {
    int n = 0;
    for (const CTutorLot& l : lots) n += p(l) ? 1 : 0;
    return n;
  }
  // A random lot that matches, -1 when none.
  template <class P>
  int Pick(P p) {
    // Gathers the matching indices first so that each match is one entry to draw from. With lots
    // 2, 5 and 9 matching, Random(3) chooses among those three; with no match Random is not called
    // at all.
    std::vector<int> hits;
    for (size_t i = 0; i < lots.size(); ++i)
      if (p(lots[i])) hits.push_back(static_cast<int>(i));
    return hits.empty() ? -1 : hits[static_cast<size_t>(e.Random(static_cast<int>(hits.size())))];
  }
  // Turns the -1 that Pick returns, or any other index outside the town, into nullptr, so callers
  // can test one pointer instead of a range.
  const CTutorLot* Lot(int n) const { return n >= 0 && n < static_cast<int>(lots.size()) ? &lots[n] : nullptr; }
  const CTutorLot* Sel() const { return Lot(e.GetSelectedLot()); }

  int PlayerModel(int nModel) const {
    return Count([&](const CTutorLot& l) { return l.nOwner == 1 && l.nModel == nModel; });
  }
  int TownModel(int nModel) const {
    return Count([&](const CTutorLot& l) { return l.nOwner == 0 && l.nModel == nModel; });
  }
  int WithJob(int nJob) const {
    return Count([&](const CTutorLot& l) { return l.nJob == nJob; });
  }
  int AnyJob() const {
    return Count([](const CTutorLot& l) { return l.nJob != 0; });
  }
  // Counts lots of every owner; use PlayerState where only the player's own lots matter.
  int InState(int nState) const {
    return Count([&](const CTutorLot& l) { return l.nState == nState; });
  }
  int PlayerCatState(int nCat, int nState) const {
    return Count([&](const CTutorLot& l) { return l.nOwner == 1 && l.nCategory == nCat && l.nState == nState; });
  }
  int PlayerState(int nState) const {
    return Count([&](const CTutorLot& l) { return l.nOwner == 1 && l.nState == nState; });
  }
  bool SelPlayersEmpty() const {
    const CTutorLot* s = Sel();
    return s && s->nOwner == 1 && s->nCategory == kCatEmpty;
  }
  // Progress may already be past 10 when the frame looks, hence the comparison with >=. The active
  // flag keeps a job that is assigned but not running from counting.
  bool SelJobAt10() const {
    const CTutorLot* s = Sel();
    return s && s->nJob != 0 && s->bJobActive && s->nProgress >= 10;
  }
  int PickState(int nState, int nOwner) {
    return Pick([&](const CTutorLot& l) { return l.nState == nState && l.nOwner == nOwner; });
  }
  void ArrowAt(int nLot, int nFlag = 0, int nWait = 0) { m.PointAtPlot(nLot, nFlag, nWait); }

  CTutorialMgr& m;
  CTutorEnv& e;
  std::vector<CTutorLot> lots;
};

// A table row: conditions, the talk and what follows it. The key may be made by keyOf.
struct CTipRow {
  const char* pszKey;
  int nWho;
  int nDelay;
  bool bHold;
  bool (*cond)(CTutorCtx&);
  void (*then)(CTutorCtx&);
  void (*keyOf)(CTutorCtx&, char* psz, size_t n);
};

// The first row whose conditions hold and whose talk starts ends the step.
bool RunTipRows(CTutorCtx& c, const CTipRow* pRows, size_t nRows);
