// Behaviours of the house sprites over a lot (the aspects of the house sprite set).
#pragma once

#include <cstdint>

class CSprite;
class CSpriteNum;
class CTownMap;

constexpr int kPriceGroup = 5510;
constexpr int kJobBarGroup = 5503;
constexpr int kAppealNumberGroup = 5516;

// What the house behaviours read of the running level; the play state keeps it current.
struct CHouseLevelClock {
  // The level's play time: state icons appear silently in its first second. Until the play state
  // keeps it, the icons always sound.
  uint32_t dwElapsedMs = 0xFFFFFFFFu;
  bool bEnding = false;  // the play state is going: number displays go with their groups
};
extern CHouseLevelClock g_HouseLevelClock;

// The display of the key, null when it is gone or going.
CSpriteNum* FindNumberDisplay(int nKey);

// The asking price of a lot for sale (gold on a prime lot, blue for the player's house, red for
// the town's) or the price offered for it, as a number display above the house.
int HousePriceLogic(CSprite* p);

constexpr int kExplosionGroup = 5509;
// The word in which the blast notes that the old building has left the backdrop.
constexpr int kExploWordRedrawn = 26;
// The blast when a demolition begins: the old building leaves the backdrop 300 ms in. A restored
// game whose demolition is past 10 % has had its blast already.
int HouseDemolishExploLogic(CSprite* p);

// Job meters and the pictures of work in progress.
int HouseJobLogic(CSprite* p);
int HouseJobBarLogic(CSprite* p);
int HouseUpgradeLogic(CSprite* p);
int HouseUpgradePartLogic(CSprite* p);
int HousePaintLogic(CSprite* p);
int HouseWorkersLogic(CSprite* p);
int HouseConstructLogic(CSprite* p);
int HouseRestoreLogic(CSprite* p);
int HouseLandscapeLogic(CSprite* p);
int HouseDemolishLogic(CSprite* p);
// The model's demolition frame at the job's percent (the bungalow's pictures for a model without
// its own): rubble ends on frame 7 and shows the bungalow's dust cloud as frame 4; false when
// there is no picture.
bool SetDemolitionFrame(CSprite* p, CTownMap& map, int nModel, int nCategory, int nPercent);

// Icons and the building's own motion.
int HouseStateLogic(CSprite* p);
int HousePrimeLogic(CSprite* p);
int HouseInspectedLogic(CSprite* p);
int HouseDonateLogic(CSprite* p);
int HouseLightningLogic(CSprite* p);
int HousePermitLogic(CSprite* p);
int HouseAppealLogic(CSprite* p);
int HouseTouchLogic(CSprite* p);
int HouseAniLogic(CSprite* p);
int HouseSmokeLogic(CSprite* p);
int HouseHarvestLogic(CSprite* p);

// The lot's value flying to the earnings at a won level's end; its launcher sets when it shows and
// when it flies (game clock).
constexpr int kFlyWordStart = 26;
constexpr int kFlyWordFly = 27;
constexpr int kFlyTargetX = 324;
constexpr int kFlyTargetY = 23;
int HouseAddValueToEarningsLogic(CSprite* p);
