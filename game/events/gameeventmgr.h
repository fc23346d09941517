// The town's random events during play: damage to the player's houses, town buildings put up for
// sale, private offers for the player's buildings, mail, rowdy and smoking houses, illness and
// harvests. Ten countdown timers schedule them; developer keys and the tutorial force single ones.
#pragma once

#include <cstddef>
#include <cstdint>

class CPlot;
class CPlotMgr;
class CPlayerRes;
class CMailMgr;
class CLevelMgr;

struct CGameEventTimer {
  uint32_t m_dwLastFired = 0;  // game clock of the last firing, 0 = never
  uint32_t m_dwCountdown = 0;  // ms until the next attempt
};

struct CSellEventTimer : CGameEventTimer {
  static constexpr int kOrderSize = 24;
  int32_t m_nCursor = 0;
  int32_t m_aOrder[kOrderSize] = {};
};

// The level's values the events read, taken from the level record at each level start.
struct CEventLevel {
  int nMode = 0;  // 0 career, 1 endless
  int nTrack = 2;
  int nLevel = 1;
  int nSeed = 0;
  uint32_t dwSellFirstSecs = 0;
  uint32_t dwDamageFirstSecs = 0;
  uint32_t dwDamageIntervalSecs = 0;
  uint32_t dwRowdyFirstSecs = 0;
  uint32_t dwRowdyIntervalSecs = 0;
  uint32_t dwSmokeFirstSecs = 0;
  uint32_t dwSmokeIntervalSecs = 0;
  uint32_t dwIllnessFirstSecs = 0;
  uint32_t dwHarvestFirstSecs = 0;
  uint32_t dwHarvestIntervalSecs = 0;

  static CEventLevel FromLevel(const CLevelMgr& level);
};

// What the events ask of the play screen beyond the sub-state and tutorial flag (CPlayQueries).
// The play state answers; without a host the level clock reads 0 and the goals are never met.
class CGameEventHost {
 public:
  virtual ~CGameEventHost() = default;
  virtual uint32_t GetLevelElapsed() const = 0;  // the level's play time in ms
  virtual bool AllGoalsComplete() const = 0;
  virtual bool IsRainActive() const = 0;
};

class CGameEventMgr {
 public:
  static constexpr int kSaveWords = 45;
  static constexpr size_t kSaveSize = kSaveWords * 4;

  // Timer indexes, also the save order.
  enum { kDamage, kSale, kOffer, kSpareA, kMail, kRowdy, kSmoke, kSpareB, kIllness, kHarvest, kTimers };

  // At every level start: timers from the level's values, the sale order from its seed. The
  // first form reads the level manager.
  bool Reset();
  bool Reset(const CEventLevel& level);
  bool Update();
  void DelayAll(uint32_t dwMs);
  void DelaySome(uint32_t dwMs);
  // 45 little-endian words; null for a null position or too little space. A loaded cursor or
  // order entry outside the town is taken as "none" when used.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int GetPrivatePartyOffer(const CPlot* pPlot) const;

  bool ForceDamage();
  bool ForceDamageOn(uint32_t dwMinMs);
  bool ForceSale();
  bool ForceOffer();
  bool ForceRowdy();
  bool ForceSmoke();
  bool ForceIllness();
  bool MakeWorkerIll();
  bool ForceHarvest();

  // The world the events act on (the game's own objects by default).
  void SetWorld(CPlotMgr* pPlots, CPlayerRes* pRes, CMailMgr* pMail);
  void SetHost(CGameEventHost* pHost) { m_pHost = pHost; }
  // The draws of the illness event (the shared generator by default).
  void SetRandom(int (*pfnRandomRange)(int, int)) { m_pfnRandomRange = pfnRandomRange; }

  const CGameEventTimer& GetTimer(int i) const;
  CGameEventTimer& GetTimer(int i);
  const CSellEventTimer& GetSaleTimer() const { return m_sale; }
  const CEventLevel& GetLevel() const { return m_Level; }

 private:
  bool IsGateOpen(int nTimer) const;
  bool TryEvent(int nTimer);
  uint32_t FiredCountdown(int nTimer) const;
  uint32_t RetryCountdown(int nTimer) const;
  uint32_t Elapsed() const;
  bool GoalsComplete() const;
  bool IsTutorial() const;
  bool Owns(int nModel) const;

  bool TryDamage();
  bool DamagePlot(CPlot* pLot);
  bool TrySale();
  bool TryOffer(bool bTimed);
  void PullMailForward();
  bool TryMail();
  bool TryRowdyOrSmoke(int nState, uint32_t dwFirstSecs, uint32_t dwIntervalSecs, int nProtector);
  bool TryIllness();
  bool MakeIll(int nMaxCount);
  void AnnounceIllness(int nTab);
  bool TryHarvest();
  bool MarkPlot(CPlot* pLot, int nState, int nMenu);

  int NextCandidateIndex();
  CPlot* NextSaleCandidate(uint32_t dwMinStateMs);
  bool PassesSaleRule(const CPlot* pLot, uint32_t dwMinStateMs) const;

  CGameEventTimer m_damage;
  CSellEventTimer m_sale;
  CGameEventTimer m_offer;
  CGameEventTimer m_spareA;
  CGameEventTimer m_mail;
  CGameEventTimer m_rowdy;
  CGameEventTimer m_smoke;
  CGameEventTimer m_spareB;
  CGameEventTimer m_illness;
  CGameEventTimer m_harvest;
  int m_nOrderCount = 0;  // the town's lots when the order was made

  CEventLevel m_Level;
  CPlotMgr* m_pPlots = nullptr;
  CPlayerRes* m_pRes = nullptr;
  CMailMgr* m_pMail = nullptr;
  CGameEventHost* m_pHost = nullptr;
  int (*m_pfnRandomRange)(int, int) = nullptr;
};

extern CGameEventMgr g_GameEventMgr;

// The bidder's name of a private offer; false for a null buffer or another owner than 0.
bool FormatPrivatePartyOwner(char* pszBuffer, size_t nSize, int nOwner);

// The sale order of a seed: n distinct values 0..n-1 (n at most 24) drawn from a generator of its
// own, so the other random draws of the run do not repeat with each level.
void MakeSaleOrder(int nSeed, int n, int32_t* pOrder);
