// The meters of the bar's menus, bar pictures clipped on their right at the progress of what they
// measure (a timed purchase or a lot's job), and the white flash over a tab.
#pragma once

class CLogicRegistry;
class CSprite;
class CTimedJob;

// What a purchase meter measures, in its owner word (0: nothing bound).
enum EMeterPurchase : int {
  kMeterNone = 0,
  kMeterIncome = 1,
  kMeterHireWorkers = 2,
  kMeterHealWorkers = 3,
  kMeterMaterials = 4,
  kMeterHireFarmers = 5,
  kMeterHealFarmers = 6,
};
const CTimedJob* GetMeterPurchase(int nOwner);
// A job meter's owner word is 1 + the lot's index.
constexpr int JobMeterOwner(int nPlot) { return nPlot + 1; }

// The right edge of the clip: the picture shows from its left edge up to p percent of its width.
int GetMeterClipRight(int nSpriteX, int nHotX, int nWidth, double dProgress);

// State 15 once started; the first call clears the parameter word of a job meter.
constexpr int kMeterRunning = 15;

int BarMenuResGetMeterLogic(CSprite* pSprite);
int BarMenuJobMeterLogic(CSprite* pSprite);
int BarMenuBankJobMeterLogic(CSprite* pSprite);
int BarMenuTabFlashLogic(CSprite* pSprite);

bool RegisterBarMenuLogics(CLogicRegistry* pRegistry);
