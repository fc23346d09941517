// Behaviours of the house sprites over a lot (the aspects of the house sprite set).
#pragma once

class CSprite;

constexpr int kPriceGroup = 5510;

// The asking price of a lot for sale (gold on a prime lot, blue for the player's house, red for
// the town's) or the price offered for it, as a number display above the house.
int HousePriceLogic(CSprite* p);

constexpr int kExplosionGroup = 5509;
// The blast when a demolition begins: the old building leaves the backdrop 300 ms in. A restored
// game whose demolition is past 10 % has had its blast already.
int HouseDemolishExploLogic(CSprite* p);
