// The small town that lives behind the title screen's buttons: up to 24 lots of the title's lot
// file, each with a building of the player or of the town, where the title screen asks for
// constructions, demolitions, landscaping, sales, rent and stars at random moments. Each job
// runs as in the play town at a small scale: a worker truck drives in, the job's picture follows
// its progress, and at the end the lot is drawn again into the backdrop.
#pragma once

#include <cstdint>

#include "game/town/sprites/townmap.h"
#include "platform/win/windef.h"

class CFenInfo;

enum : int {
  kTitleLotNormal = 0,
  kTitleLotForSale = 3,
  kTitleLotDemolishing = 5,
  kTitleLotConstructing = 6,
  kTitleLotLandscaping = 12,
};
enum : int { kTitleJobNone = 0, kTitleJobConstruct = 3, kTitleJobDemolish = 4, kTitleJobLandscape = 8 };

class CTitleHouse {
 public:
  // Lot 0 or more, model 0..44, owner 0 (the town) or 1 (the player); the other fields cleared.
  bool Set(int nLot, int nModel, int nOwner);
  void Clear() { *this = CTitleHouse(); }
  int m_nLot = -1;
  int m_nModel = 0;
  int m_nOwner = 0;
  uint32_t m_nAge = 0;
  int m_nPaint = 0;
  bool m_bLandscaped = false;
};

class CTitleTimer {
 public:
  // Lot 0 or more and a kind of 1 or more; a fast job lasts half as long.
  bool Start(int nLot, int nKind, int nArgument, uint32_t nDuration, int nTrucks, bool bFast);
  void Clear() { *this = CTitleTimer(); }
  bool IsSet() const { return m_nKind > 0; }
  bool IsDone() const { return IsSet() && m_nElapsed >= m_nDuration; }
  // 0..100, rounded to the nearest whole percent.
  int Percent() const;
  int m_nLot = -1;
  int m_nKind = kTitleJobNone;
  int m_nArgument = 0;
  int m_nTrucks = 0;
  uint32_t m_nElapsed = 0;
  uint32_t m_nDuration = 0;
  bool m_bStarted = false;
  bool m_bFast = false;
};

// The keys of the sprites a lot owns (-1 for none).
struct CTitleHouseSprites {
  int nLot = -1;
  int nConstruct = -1, nDemolish = -1, nState = -1, nLandscape = -1, nAni = -1;
};

class CTitlePlot {
 public:
  static constexpr int kMaxPath = 100;

  void Reset();
  bool InUse() const { return m_nIndex >= 0; }
  int GetCategory() const;
  bool IsPlayers() const { return m_House.m_nOwner == 1; }
  bool SetState(int nState);
  // Each refuses while a job is set, for the town's houses and for the wrong kind of lot.
  bool StartConstruct(int nModel);
  bool StartDemolish();
  bool StartLandscape();
  bool Sell();
  bool CollectRent();
  bool ShowStars();
  // The first truck's arrival starts the job.
  void OnTruckArrived();
  // One frame: ages, the for-sale timeout and the job's progress (nSpeed times the delta).
  void Tick(uint32_t nDelta, int nSpeed);
  void FinishJob();
  CHouseLook Look() const;

  int m_nIndex = -1;
  int m_nX = 0, m_nY = 0;
  int m_nState = kTitleLotNormal;
  uint32_t m_nTimeInState = 0;
  CTitleHouse m_House;
  CTitleTimer m_Job;
  CTitleHouseSprites m_Sprites;
  int m_anPath[kMaxPath][2] = {};
  int m_nPathCount = 0;
  int m_nArrived = 0;

 private:
  bool StartJob(int nKind, int nArgument, uint32_t nDuration, int nState);
};

class CTitleTown {
 public:
  static constexpr int kMaxLots = 24;

  // The lot file and layout "TITLE" (with "WITHBUTTONS" appended when asked) and the backdrop
  // in the house style of the title's scenery; false when one is missing, and the title then
  // shows no town.
  bool Init(bool bWithButtons, const char* pszStyle = "Normal");
  void Clear();
  void Update(uint32_t nDelta);
  bool Draw(bool bRedrawHouses);
  bool SetMap(const char* pszMap, const char* pszStyle);
  // Both backdrop pages become the title picture of the style (frame 1 normal, 2 snow, 3 night);
  // also after a screen change or lost surfaces.
  bool CheckBackdrop();
  int GetScreenFrame() const { return m_nScreenFrame; }
  // A random lot in use whose state, owner and model category match; null when none does.
  CTitlePlot* PickPlot(int nState, int nOwner, int nCategory);
  // The same for any building (categories 1..7).
  CTitlePlot* PickBuiltPlot(int nState, int nOwner);
  int CountEmptyLots() const;
  // The readers of the two files, also for tests.
  bool ReadPlots(const CFenInfo& info);
  bool ReadModels(const CFenInfo& info);
  // Restores the lot's area of the backdrop, draws its house and shows the area.
  void RedrawLot(const CTitlePlot& lot);
  // True when a lot other than pExcept runs a job of that kind.
  bool IsJobRunning(int nKind, const CTitlePlot* pExcept) const;

  CTitlePlot* GetPlot(int n) { return n >= 0 && n < m_nCount ? &m_aLots[n] : nullptr; }
  int GetCount() const { return m_nCount; }
  CTownMap& Map() { return m_Map; }
  // Set when a demolition starts; the title logo reads and clears it to shake.
  bool m_bShakeRequest = false;
  // Jobs run this many times as fast (the developer's space bar).
  int m_nSpeed = 1;

 private:
  CTitlePlot* Pick(int nState, int nOwner, int nCategoryLow, int nCategoryHigh);
  CTitlePlot m_aLots[kMaxLots];
  int m_nCount = 0;
  int m_nDecorKeys[kMaxLots] = {};
  int m_nDecor = 0;
  CTownMap m_Map;
  bool m_bMap = false;
  int m_nScreenFrame = 1;
};

extern CTitleTown g_TitleTown;

// The job kind's looping sound, null for none.
const char* TitleJobSound(int nKind);
