// The sprites drawn over one lot besides its backdrop picture: one sprite per aspect (job meter,
// state icon, price, paint, smoke ...), each run by a named house behaviour. The record only
// keeps their keys; the engine's sprite list owns the sprites.
#pragma once

#include <cstdint>

enum EHouseAspect {
  kAspectJob,
  kAspectState,
  kAspectUpgrade,
  kAspectUpgradePart,
  kAspectWorkers,
  kAspectConstruct,
  kAspectDemolish,
  kAspectPrice,
  kAspectPrime,
  kAspectInspected,
  kAspectDonate,
  kAspectAppeal,
  kAspectAppealRing,
  kAspectPaint,
  kAspectLandscape,
  kAspectTouch,
  kAspectLightning,
  kAspectAni,
  kAspectRestore,
  kAspectSmoke,
  kHouseAspects
};

struct CHouseAspectInfo {
  int nGroup;
  int nDepth;
  const char* pszLogic;
};
const CHouseAspectInfo& GetHouseAspect(int nAspect);

// The behaviour word that names the lot a house sprite belongs to.
constexpr int kHouseWordPlot = 20;
// The smoke rises from the foot of the house.
constexpr int kSmokeDropY = 55;

// Where the lots are: the town answers with a lot's map position, false for an index it has no
// lot for.
using HouseLotPositionFn = bool (*)(int nPlot, int* pX, int* pY);
void SetHouseLotLookup(HouseLotPositionFn pfn);

// An aspect without a sprite. Not 0: the engine's keys start at 0, so the run's first sprite has it.
constexpr int kNoSpriteKey = -1;

class CHouseSprites {
 public:
  CHouseSprites() { Reset(); }
  bool Init(int nPlot);
  void Term();
  void Reset();
  bool CreateAll();
  void RemoveAll();
  bool Add(int nAspect);
  void Remove(int nAspect);
  bool HasPlot() const;
  int GetPlotIndex() const { return m_nPlot; }
  int GetKey(int nAspect) const { return nAspect >= 0 && nAspect < kHouseAspects ? m_anKeys[nAspect] : kNoSpriteKey; }
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

 private:
  int32_t m_nPlot = -1;
  int32_t m_anKeys[kHouseAspects];
};
