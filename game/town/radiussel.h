// The lot around which neighbour effects are shown, with the lots in its reach: the selected lot
// (mode 1) or the lot a model is about to be placed on (mode 2). Filling it selects nothing in this
// game, so it stays empty unless a saved game restores entries; the house sprites ask it whether a
// lot is in reach and the pulsing circle stands at its centre.
#pragma once

#include <cstdint>

class CPlot;
class CSprite;

class CRadiusSelection {
 public:
  static constexpr int kMaxLots = 24;
  static constexpr int kCircleGroup = 6201;

  bool Reset();
  void Clear();
  bool SelectAround(CPlot* pLot, int nMode);
  bool Contains(const CPlot* pLot) const;
  int GetShownAppeal() const;
  void Update();
  // Mode, model, has-lot, lot index, count and the count indices (-1 for none). Loading maps each
  // index to the town's lot (null outside the lots in use) and refuses a count outside 0..24 or a
  // mode outside 0..2, leaving the record reset.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  int m_nMode = 0;
  CPlot* m_pLot = nullptr;
  CPlot* m_apLots[kMaxLots] = {};
  int m_nCount = 0;
  int m_nModel = 0;
};

extern CRadiusSelection g_RadiusSelection;

// The circle's behaviour between frames: hidden while nothing is selected, pulsing from clear to
// opaque and back at the centre lot while the level is played.
struct CRadiusCircle {
  int nState = 0;  // 0 first call, 5 waiting, 15 pulsing
  int nPhase = 0;  // 1 start rising, 2 rising, 3 start falling, 4 falling
  uint32_t dwStart = 0, dwEnd = 0;
  int nAlpha = 0;
  bool bShown = false;
  int nFrame = 0;  // 1 positive appeal, 2 negative, 0 none
  int x = 0, y = 0;
  void Step(const CRadiusSelection& sel, int nSubState, uint32_t dwNow);
};

int RadiusCircleLogic(CSprite* pSprite);
class CLogicRegistry;
bool RegisterRadiusLogics(CLogicRegistry* pRegistry);
