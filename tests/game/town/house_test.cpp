/*
 * Exercises the rules of a single house record: value, rent and taxes, upgrades, random damage,
 * parks that turn dirty, image names and the saved form. A house reaches its surroundings through
 * the CHouseTown interface, so the fixture installs a FakeTown that answers from plain fields and
 * records requests; a test sets those fields, calls the house and then looks at both sides. Money
 * figures are built in steps, prime lot first, then appeal, then rounding down, and the expected
 * numbers depend on that order.
 */
#include "game/town/house.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/text/gametext.h"
#include "game/town/housetown.h"

namespace {

// Four lots; lot 1 is prime. Records what the houses ask the town to do.
class FakeTown : public CHouseTown {
 public:
  CHouse houses[4];
  int prime[4] = {0, 1, 0, 0};
  int state[4] = {};
  int selected = -1;
  int stoneMasons = 0;
  unsigned taxInterval = 10, parkFirst = 60, parkInterval = 30;
  int subState = CHouse::kSubStatePlaying;
  std::vector<int> compounds;
  int redraws = 0;
  std::vector<std::vector<int>> upgradeAsks;
  std::vector<std::vector<int>> upgradeAllowed;  // (part, option) pairs the lot allows

  const CHouse* GetPlotHouse(int n) const override { return n >= 0 && n < 4 ? &houses[n] : nullptr; }
  // Indexes without a check, unlike GetPlotHouse, so the code that asks has to rule out a lot
  // outside 0 to 3 first.
  int GetPrimeMark(int n) const override { return prime[n]; }
  int GetPlotState(int n) const override { return state[n]; }
  void SetState(int n, int s) override { state[n] = s; }
  bool CanUpgradePart(int n, int part, int option) const override {
    // The interface method is const but the question has to be logged; the cast is valid because
    // the fixture's town is not a const object.
    const_cast<FakeTown*>(this)->upgradeAsks.push_back({n, part, option});
    for (const auto& a : upgradeAllowed) {
      if (a[0] == part && a[1] == option) return true;
    }
    return false;
  }
  void AnimateCompound(int n) override { compounds.push_back(n); }
  int GetSelectedPlot() const override { return selected; }
  int CountPlayerModel(int model) const override { return model == kModelStoneMason ? stoneMasons : 0; }
  unsigned GetTaxesCompoundIntervalSecs() const override { return taxInterval; }
  unsigned GetParkDirtyFirstTimeSecs() const override { return parkFirst; }
  unsigned GetParkDirtyIntervalSecs() const override { return parkInterval; }
  int GetPlaySubState() const override { return subState; }
  void SetBottomBarRedraw() override { ++redraws; }
};

class HouseTest : public ::testing::Test {
 protected:
  void SetUp() override { SetHouseTown(&town); }
  // The installed pointer leads to a member of this fixture, so it must be taken back before the
  // fixture is destroyed.
  void TearDown() override { SetHouseTown(nullptr); }
  // The house on lot n of the town.
  CHouse& House(int n, int model, int owner = kOwnerPlayer) {
    // Setup starts the record afresh, so a second call for the same lot wipes the first house, and
    // older references to that lot show the new one.
    EXPECT_TRUE(town.houses[n].Setup(n, model, owner));
    return town.houses[n];
  }
  static void Buy(CHouse& h, int part, int option = 1) {
    // Set clears m_bDone when it accepts an option, so the flag has to be raised afterwards.
    h.m_aParts[part].Set(option);
    h.m_aParts[part].m_bDone = true;
  }
  FakeTown town;
};

TEST_F(HouseTest, PrimeBungalowWorkedFigures) {
  CHouse& h = House(1, kModelBungalow);
  h.m_nAppeal = 10;
  // The model's 50,000 becomes 60,000 on the prime lot and 66,000 with appeal 10. The two offers
  // are 85% and 70% of that.
  EXPECT_EQ(h.GetValue(0), 66000);
  EXPECT_EQ(h.GetOfferHigh(), 56100);
  EXPECT_EQ(h.GetOfferLow(), 46200);
  // 10% of 66,000 is 6,600, cut to a multiple of 500. Each compound adds five points, so five of
  // them make 35%: 23,100, cut to 23,000.
  EXPECT_EQ(h.GetTaxes(), 6500);
  h.m_nTaxCompounds = 5;
  EXPECT_EQ(h.GetTaxes(), 23000);
  // 750 becomes 900 on the prime lot and 990 with the appeal, then drops to a multiple of 25.
  EXPECT_EQ(h.GetRent(0), 975);
  EXPECT_EQ(GetBuildPrice(1, kModelBungalow), 60000);
  EXPECT_EQ(GetBuildPrice(0, kModelBungalow), 50000);
  EXPECT_EQ(GetBuildPrice(9, kModelBungalow), 50000);  // no such lot: not prime
  EXPECT_EQ(GetModelRent(1, kModelBungalow, 10), 975);
  EXPECT_EQ(GetModelRent(-1, kModelBungalow, 200), 1450);  // 750 at 195%, down to 25s
}

TEST_F(HouseTest, AppealCountsOnlyForRentals) {
  struct {
    int model, appeal, value;
  } const kCases[] = {
      {kModelBungalow, 120, 97500},                              // counts as 95: 50,000 at 195%
      {kModelBungalow, -200, 2500},                              // counts as -95: 5%
      {kModelBungalow, 0, 50000},      {kModelInn, 10, 181500},  // hotels are rentable
      {kModelCropFarm, -10, 45000},                              // and farms
      {kModelBank, 50, 1500000},                                 // business
      {kModelCoffeeShop, 50, 1000000},                           // shop
      {kModelPlayPark, 50, 125000},                              // park
      {kModelWindmill, -50, 1500000},                            // service building
  };
  for (const auto& c : kCases) {
    CHouse& h = House(0, c.model);
    h.m_nAppeal = c.appeal;
    EXPECT_EQ(h.GetValue(0), c.value) << c.model << " at " << c.appeal;
  }
  CHouse& h = House(0, kModelBungalow);
  h.m_nAppeal = 90;
  // 90 + 10 and 90 + 50 both end at the limit of 95, so both give 97,500.
  EXPECT_EQ(h.GetValue(10), h.GetValue(50));  // the added appeal is clamped with the house's
}

TEST_F(HouseTest, FullPercentTakesNoStep) {
  CHouse& h = House(0, kModelTownhome);
  Buy(h, 0);
  EXPECT_EQ(h.GetValue(0), 150700);  // not cut to a multiple of 50
  EXPECT_EQ(h.GetRent(0), 3600);
  EXPECT_EQ(h.GetBaseAppeal(), 1);
  Buy(h, 1);
  Buy(h, 2);
  // Parts raise the base appeal but leave m_nAppeal at 0, so the taxes below still start from the
  // unscaled value.
  EXPECT_EQ(h.GetBaseAppeal(), 6);
  EXPECT_EQ(h.GetTaxes(), 15000);  // 10% of 153,500 down to 500s
}

TEST_F(HouseTest, RundownHalvesValueAndStopsRent) {
  CHouse& h = House(0, kModelFarmhouse);
  h.m_bRundown = true;
  Buy(h, 0);
  EXPECT_EQ(h.GetValue(0), 40000);  // 80,000 at 50%
  EXPECT_EQ(h.GetRent(0), 0);
  EXPECT_EQ(h.GetRentWithPart(1, 0), 300);  // the part's rent still counts
  // 40,000 for the rundown house plus the full 7,000 of the part; halving the sum would give
  // 43,500.
  EXPECT_EQ(h.GetValueWithPart(1), 47000);  // the part's value is not halved
}

TEST_F(HouseTest, PreviewsWithOnePartMore) {
  CHouse& h = House(1, kModelBungalow);  // prime
  h.m_nAppeal = 10;
  EXPECT_EQ(h.GetValueWithPart(0), 66000 + 3950);  // 3,000 → 3,600 → 3,960, down to 50s
  EXPECT_EQ(h.GetRentWithPart(0, 0), 975 + 100);   // 100 → 100 (prime, 100s) → 110, down to 25s
  Buy(h, 0);
  // A preview that cannot apply, because the part is bought, its number is out of range or the
  // house is full, falls back to the present figure.
  EXPECT_EQ(h.GetValueWithPart(0), h.GetValue(0));  // bought already
  EXPECT_EQ(h.GetValueWithPart(5), h.GetValue(0));
  EXPECT_EQ(h.GetRentWithPart(-1, 0), h.GetRent(0));
  Buy(h, 1);
  Buy(h, 2);
  EXPECT_EQ(h.GetValueWithPart(3), h.GetValue(0));  // fully upgraded
  CHouse& inn = House(0, kModelInn);
  EXPECT_EQ(inn.GetRent(0), 0);  // only rental houses rent
  EXPECT_EQ(inn.GetRentWithPart(0, 0), 0);
}

TEST_F(HouseTest, UpgradeLimitsOfHousesAndFarms) {
  CHouse& farm = House(0, kModelCropFarm);
  for (int i = 0; i < 3; ++i) Buy(farm, i, 55 + i);
  // Without landscaping a farm counts as full at three parts, yet CanUpgrade still answers true,
  // so the two must not be swapped. Landscaping raises the limit to five.
  EXPECT_TRUE(farm.IsFullyUpgraded());  // not landscaped
  EXPECT_TRUE(farm.CanUpgrade());
  EXPECT_EQ(farm.GetNextFarmPart(), 3);
  farm.m_bLandscaped = true;
  EXPECT_FALSE(farm.IsFullyUpgraded());
  Buy(farm, 3, 58);
  Buy(farm, 4, 59);
  EXPECT_TRUE(farm.IsFullyUpgraded());
  EXPECT_FALSE(farm.CanUpgrade());
  EXPECT_EQ(farm.GetNextFarmPart(), 5);
  EXPECT_EQ(farm.GetNumUpgrades(), 5);

  CHouse& house = House(1, kModelMansion);
  EXPECT_EQ(house.GetNextFarmPart(), 0);
  for (int i = 0; i < 3; ++i) Buy(house, i);
  EXPECT_FALSE(house.CanUpgrade());
  EXPECT_TRUE(house.IsFullyUpgraded());
  EXPECT_FALSE(House(2, kModelBank).CanUpgrade());
}

TEST_F(HouseTest, FirstUpgradeOptionAsksTheLot) {
  CHouse& house = House(2, kModelModern);
  town.upgradeAllowed = {{1, 2}};
  EXPECT_EQ(house.GetFirstUpgradeOption(1), 2);
  // The options of the part are put to the lot in rising order: 0, 1 and then the allowed 2. If
  // none is allowed the result is -1.
  EXPECT_EQ(town.upgradeAsks, (std::vector<std::vector<int>>{{2, 1, 0}, {2, 1, 1}, {2, 1, 2}}));
  EXPECT_EQ(house.GetFirstUpgradeOption(0), -1);

  CHouse& farm = House(3, kModelLivestockFarm);
  Buy(farm, 0, 60);
  town.upgradeAllowed = {{0, 0}, {2, 0}};
  // On a farm the search runs over the slots and returns a slot number, while a house gets back an
  // option of the part it named.
  EXPECT_EQ(farm.GetFirstUpgradeOption(0), 2);  // slot 0 is bought, slot 1 not allowed
  // The lot still allows the pair {0, 0}, so this refusal comes from the model.
  EXPECT_EQ(House(0, kModelInn).GetFirstUpgradeOption(0), -1);
}

TEST_F(HouseTest, SetupRefusesAndResetEmpties) {
  CHouse h;
  EXPECT_EQ(h.m_nPlot, -1);
  ASSERT_TRUE(h.Setup(3, kModelPalace, kOwnerTown));
  h.m_nDamage = kDamagePest;
  Buy(h, 1);
  // Each triple has one value out of range: lot -1, model 45 or -1, owner 2 or -1. A refused Setup
  // must leave the old record whole, so its checks have to precede the reset.
  for (auto bad : {std::vector<int>{-1, 1, 0}, {0, 45, 0}, {0, -1, 0}, {0, 1, 2}, {0, 1, -1}}) {
    EXPECT_FALSE(h.Setup(bad[0], bad[1], bad[2]));
  }
  EXPECT_EQ(h.m_nModel, kModelPalace);
  EXPECT_EQ(h.m_nDamage, kDamagePest);
  ASSERT_TRUE(h.Setup(2, kModelInn, kOwnerPlayer));
  EXPECT_EQ(h.m_nDamage, kDamageNone);
  EXPECT_EQ(h.GetNumUpgrades(), 0);
  EXPECT_EQ(h.m_aParts[1].m_nType, 0);
  h.Reset();
  EXPECT_EQ(h.m_nPlot, -1);
  EXPECT_EQ(h.m_nModel, 0);
  EXPECT_EQ(h.m_nOwner, 0);
}

TEST_F(HouseTest, OwnerChangeRestartsTaxesAndOwnedTime) {
  CHouse& h = House(0, kModelBungalow, kOwnerTown);
  h.m_nTaxCompounds = 3;
  h.m_bSpare = h.m_bInspected = h.m_bPermit = true;
  // AddOwnedTime adds the length of the current frame, so two frames of 40 ms make 80.
  g_dwFrameMs = 40;
  h.AddOwnedTime();
  h.AddOwnedTime();
  EXPECT_EQ(h.m_dwOwnedTime, 80u);
  h.SetOwner(kOwnerTown);  // same owner: kept
  EXPECT_EQ(h.m_nTaxCompounds, 3);
  h.SetOwner(7);
  EXPECT_EQ(h.m_nOwner, kOwnerTown);
  // Only a real change of owner restarts taxes and time; it also drops m_bSpare and m_bInspected
  // but keeps m_bPermit.
  h.SetOwner(kOwnerPlayer);
  EXPECT_EQ(h.m_nOwner, kOwnerPlayer);
  EXPECT_EQ(h.m_nTaxCompounds, 0);
  EXPECT_EQ(h.m_dwOwnedTime, 0u);
  EXPECT_FALSE(h.m_bSpare);
  EXPECT_FALSE(h.m_bInspected);
  EXPECT_TRUE(h.m_bPermit);
  g_dwFrameMs = 0;
}

// Draws from a script, one value per call.
std::deque<int> g_draws;
// Stands in for the random source and checks that the scripted value lies in the range asked for.
// An exhausted script fails the test but yields lo, so the caller still gets a valid number.
int ScriptedRange(int lo, int hi) {
  EXPECT_FALSE(g_draws.empty());
  int v = g_draws.empty() ? lo : g_draws.front();
  if (!g_draws.empty()) g_draws.pop_front();
  EXPECT_GE(v, lo);
  EXPECT_LE(v, hi);
  return v;
}

TEST_F(HouseTest, DamageAvoidsThePreviousCategory) {
  // In the first row the previous category is 2, so the draws 2 and 2 are discarded, 3 is taken,
  // and the final 1 is the severity. The limit of six category draws keeps the search from running
  // on when the same category keeps coming.
  struct {
    int prev;
    std::deque<int> draws;  // categories, then the severity
    int damage, severity;
  } const kCases[] = {
      {2, {2, 2, 3, 1}, 3, 1},
      {0, {2, 0}, 2, 0},
      {4, {4, 4, 4, 4, 4, 4, 1}, 4, 1},  // the sixth draw stands
      {1, {1, 1, 1, 1, 1, 2, 0}, 2, 0},
  };
  for (const auto& c : kCases) {
    CHouse& h = House(0, kModelTownhome);
    h.m_nPrevDamage = c.prev;
    g_draws = c.draws;
    EXPECT_TRUE(h.PickDamage(ScriptedRange));
    EXPECT_TRUE(g_draws.empty());
    EXPECT_EQ(h.m_nDamage, c.damage);
    EXPECT_EQ(h.m_nPrevDamage, c.damage);
    EXPECT_EQ(h.m_nSeverity, c.severity);
  }
  // A damaged house and an inn must be refused before any draw: with the script empty, a draw
  // would fail the test.
  g_draws.clear();
  CHouse& damaged = House(0, kModelTownhome);
  damaged.m_nDamage = kDamagePlumbing;
  EXPECT_FALSE(damaged.PickDamage(ScriptedRange));
  EXPECT_FALSE(House(1, kModelInn).PickDamage(ScriptedRange));
  EXPECT_EQ(town.houses[1].m_nDamage, kDamageNone);
}

TEST_F(HouseTest, TaxesCompoundByWholeIntervals) {
  CHouse& h = House(1, kModelBungalow);
  town.selected = 1;
  // The argument is in milliseconds and the interval in seconds: at 10 s, 9,999 ms holds no whole
  // interval and 25,000 ms holds two. Gaining both in one call animates and redraws once.
  h.UpdateTaxes(9999);
  EXPECT_EQ(h.m_nTaxCompounds, 0);
  EXPECT_TRUE(town.compounds.empty());
  h.UpdateTaxes(25000);
  EXPECT_EQ(h.m_nTaxCompounds, 2);
  EXPECT_EQ(town.compounds, std::vector<int>{1});
  EXPECT_EQ(town.redraws, 1);
  h.UpdateTaxes(29999);  // no change: nothing shown
  EXPECT_EQ(town.compounds.size(), 1u);
  // One call spanning seven intervals stops at the top rate.
  h.m_nTaxCompounds = 4;
  h.UpdateTaxes(70000);
  EXPECT_EQ(h.m_nTaxCompounds, 5);
  EXPECT_EQ(h.GetTaxes(), 21000);  // 35% of 60,000
  EXPECT_EQ(town.redraws, 2);
  h.UpdateTaxes(1000000);
  EXPECT_EQ(h.m_nTaxCompounds, 5);
  EXPECT_EQ(town.compounds.size(), 2u);

  // A level without an interval never compounds.
  town.taxInterval = 0;
  CHouse& other = House(2, kModelBungalow);
  other.UpdateTaxes(0xFFFFFFFFu);
  EXPECT_EQ(other.m_nTaxCompounds, 0);

  // A house whose lot is not live counts without animation or redraw.
  town.taxInterval = 10;
  CHouse loose;
  // FakeTown has no lot 7 and returns null for it, so even being selected brings no redraw.
  ASSERT_TRUE(loose.Setup(7, kModelBungalow, kOwnerPlayer));
  town.selected = 7;
  loose.UpdateTaxes(10000);
  EXPECT_EQ(loose.m_nTaxCompounds, 1);
  EXPECT_EQ(town.compounds.size(), 2u);
  EXPECT_EQ(town.redraws, 2);
}

TEST_F(HouseTest, ParkTurnsDirtyPastTheThreshold) {
  CHouse& park = House(2, kModelZenPark);
  // While m_nDirtyCount is 0 the 60 s of parkFirst apply, afterwards the 30 s of parkInterval. The
  // time has to be exceeded, not just reached.
  park.UpdatePark(2, 60000);  // equal: not yet
  EXPECT_EQ(town.state[2], 0);
  park.UpdatePark(2, 60001);
  EXPECT_EQ(town.state[2], CHouse::kPlotStateDirtyPark);
  EXPECT_EQ(park.m_nDirtyCount, 1);
  EXPECT_EQ(town.redraws, 0);
  // Later the shorter interval counts; the selected lot redraws the bar.
  town.state[2] = 0;
  town.selected = 2;
  park.UpdatePark(2, 30001);
  EXPECT_EQ(park.m_nDirtyCount, 2);
  EXPECT_EQ(town.redraws, 1);

  // Each row breaks one condition while the time is at its maximum, so that condition alone holds
  // the park back.
  struct {
    const char* what;
    int plot, state, subState, masons, model;
  } const kIdle[] = {
      {"another lot", 3, 0, 2, 0, kModelZenPark}, {"lot busy", 2, 5, 2, 0, kModelZenPark},
      {"not playing", 2, 0, 5, 0, kModelZenPark}, {"stone mason", 2, 0, 2, 1, kModelZenPark},
      {"not a park", 2, 0, 2, 0, kModelBungalow},
  };
  for (const auto& c : kIdle) {
    CHouse& h = House(2, c.model);
    House(3, kModelZenPark);
    town.state[2] = c.state;
    town.subState = c.subState;
    town.stoneMasons = c.masons;
    h.UpdatePark(c.plot, 0xFFFFFFFFu);
    EXPECT_EQ(town.state[2], c.state) << c.what;
    EXPECT_EQ(h.m_nDirtyCount, 0) << c.what;
  }
}

TEST_F(HouseTest, BarImageNames) {
  // Three bought parts select an upgrade image whose frame is the option bought, with a separate
  // set for houses of the town. With two parts the townhome shows its plain image at frame 1, and
  // the inn stays at frame 0 even with three.
  struct {
    int model, owner, parts, option;
    const char* name;
    int frame;
  } const kCases[] = {
      {kModelTownhome, kOwnerTown, 3, 25, "GAME_BAR_HOUSES_MODELS_HOUSE3_UPGRADES_NONE", 25},
      {kModelTownhome, kOwnerPlayer, 3, 25, "GAME_BAR_HOUSES_MODELS_HOUSE3_UPGRADES", 25},
      {kModelTownhome, kOwnerPlayer, 2, 25, "GAME_BAR_HOUSES_MODELS_HOUSE3", 1},
      {kModelInn, kOwnerTown, 3, 1, "GAME_BAR_HOUSES_MODELS_HOUSE37", 0},
      {kModelLot, kOwnerTown, 0, 0, "GAME_BAR_HOUSES_MODELS_HOUSE0", 0},
  };
  for (const auto& c : kCases) {
    CHouse& h = House(0, c.model, c.owner);
    for (int i = 0; i < c.parts; ++i) Buy(h, i, c.option);
    char name[64];
    int frame = -1;
    EXPECT_TRUE(h.GetBarImageName(name, sizeof name, &frame));
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(frame, c.frame);
  }
  // The name is cut to 7 characters and the NUL, yet the call succeeds; a null frame pointer is
  // accepted.
  char tiny[8];
  EXPECT_TRUE(House(0, kModelPalace).GetBarImageName(tiny, sizeof tiny, nullptr));
  EXPECT_STREQ(tiny, "GAME_BA");
}

TEST(HouseRecord, SaveRoundTrip) {
  CHouse h;
  ASSERT_TRUE(h.Setup(5, kModelGrandHotel, kOwnerPlayer));
  const int kInts[] = {5, kModelGrandHotel, 1, 3, 1, 2, 120000, 0, 4242, 2, 4};
  h.m_nDamage = 3;
  h.m_nSeverity = 1;
  h.m_nPrevDamage = 2;
  h.m_nOfferPrice = 120000;
  h.m_dwOwnedTime = 4242;
  h.m_nDamageLevel = 2;
  h.m_nTaxCompounds = 4;
  h.m_bInspected = h.m_bDonated = h.m_bLightningRod = h.m_bRundown = true;
  h.m_nAppeal = -40;
  h.m_nLotAppeal = 12;
  h.m_nPaint = 8;
  h.m_nDirtyCount = 3;
  h.m_nSpare2 = 9000;
  h.m_nShopWorkers = 2;
  h.m_aParts[0].Set(7);
  h.m_aParts[0].m_bDone = true;
  h.m_aParts[4].Set(65);

  uint8_t buf[CHouse::kSaveSize + 4];
  // The filler shows that Save writes nothing past the record: the byte right after it must still
  // be 0xAB.
  std::memset(buf, 0xAB, sizeof buf);
  uint8_t* end = h.Save(buf, buf + sizeof buf);
  ASSERT_EQ(end, buf + CHouse::kSaveSize);
  EXPECT_EQ(end[0], 0xAB);
  auto word = [&buf](int i) {
    return static_cast<int32_t>(buf[i * 4] | buf[i * 4 + 1] << 8 | buf[i * 4 + 2] << 16 |
                                buf[i * 4 + 3] << 24);
  };
  for (int i = 0; i < 11; ++i) EXPECT_EQ(word(i), kInts[i]) << "word " << i;
  // Words 24 to 33 are the five upgrade slots, each an option id followed by its bought flag: 7, 1
  // for slot 0 and 65, 0 for slot 4.
  const int kRest[] = {0, 1, 0, 1, -40, 12, 8, 0, 1, 3, 9000, 2, 1, 7, 1, 0, 0, 0, 0, 0, 0, 65, 0};
  for (int i = 0; i < 23; ++i) EXPECT_EQ(word(11 + i), kRest[i]) << "word " << 11 + i;

  // Any non-zero flag word reads back as true.
  buf[11 * 4] = 7;
  // Sets only the top byte of word 13, so a loader that looked at the low byte alone would read
  // false.
  buf[13 * 4 + 3] = 0x80;
  buf[27 * 4] = 2;  // slot 1 bought
  CHouse back;
  ASSERT_EQ(back.Load(buf, buf + CHouse::kSaveSize), buf + CHouse::kSaveSize);
  EXPECT_TRUE(back.m_bSpare);
  EXPECT_TRUE(back.m_bPermit);
  EXPECT_TRUE(back.m_aParts[1].m_bDone);
  // Loaded flags are saved as 1, not as the odd values planted above, so they are cleared on both
  // sides before the bytes are compared.
  back.m_bSpare = back.m_bPermit = back.m_aParts[1].m_bDone = false;
  uint8_t again[CHouse::kSaveSize];
  ASSERT_NE(back.Save(again, again + sizeof again), nullptr);
  buf[11 * 4] = 0;
  buf[13 * 4 + 3] = 0;
  buf[27 * 4] = 0;
  EXPECT_EQ(std::memcmp(buf, again, sizeof again), 0);

  EXPECT_EQ(h.Save(nullptr, buf + sizeof buf), nullptr);
  // One byte too few is refused: Save and Load return null unless the entire record fits.
  EXPECT_EQ(h.Save(buf, buf + CHouse::kSaveSize - 1), nullptr);
  EXPECT_EQ(back.Load(nullptr, buf), nullptr);
  EXPECT_EQ(back.Load(buf, buf + 10), nullptr);
}

TEST(HouseRecord, UpgradeOptionAcceptsIdsOneTo65) {
  CUpgradeOption o;
  for (int bad : {0, 66, -1}) EXPECT_FALSE(o.Set(bad));
  EXPECT_EQ(o.m_nType, 0);
  o.m_bDone = true;
  EXPECT_TRUE(o.Set(65));
  EXPECT_EQ(o.m_nType, 65);
  EXPECT_FALSE(o.m_bDone);
  EXPECT_FALSE(o.Set(66));
  EXPECT_EQ(o.m_nType, 65);
}

TEST(HouseNames, DamageSeverityAndColour) {
  // The names come from the global g_GameInfo, which is reset at both ends so that texts do not
  // pass between tests.
  ResetGameInfo();
  EXPECT_STREQ(GetDamageCategoryName(kDamageStructural), "structural");  // default without texts
  EXPECT_STREQ(GetDamageCategoryName(0), "");
  EXPECT_STREQ(GetDamageCategoryName(5), "");
  EXPECT_STREQ(GetDamageSeverityName(0), "minor");
  EXPECT_STREQ(GetDamageSeverityName(1), "major");
  EXPECT_STREQ(GetDamageSeverityName(2), "");
  const char text[] =
      "[string]\nID=FIS_DAMAGE_CATEGORY_PEST\nval=termites\n"
      "[string]\nID=FIS_COLOR_BROWN\nval=brown\n[string]\nID=FIS_COLOR_BLUE\nval=blue\n";
  ASSERT_TRUE(g_GameInfo.Load(text, sizeof text - 1, nullptr));
  EXPECT_STREQ(GetDamageCategoryName(kDamagePest), "termites");
  const char* first = GetColorName(1);
  EXPECT_STREQ(first, "brown");
  EXPECT_STREQ(GetColorName(8), "blue");
  EXPECT_STREQ(first, "blue");  // one shared buffer
  EXPECT_STREQ(GetColorName(0), "");
  EXPECT_STREQ(GetColorName(9), "");
  ResetGameInfo();
}

TEST(HouseRecord, UnknownModelIsWorthNothing) {
  CHouse h;
  // Setup refuses model 45, so the field is written directly; the getters have to check the model
  // themselves before they look it up.
  h.m_nModel = 45;
  h.m_nAppeal = 30;
  EXPECT_EQ(h.GetValue(0), 0);
  EXPECT_EQ(h.GetRent(0), 0);
  EXPECT_EQ(h.GetTaxes(), 0);
  EXPECT_EQ(h.GetBaseAppeal(), 0);
  EXPECT_EQ(h.GetValueWithPart(0), 0);
  EXPECT_EQ(h.GetCategory(), 0);
  EXPECT_STREQ(h.GetModelName(), "");
  EXPECT_FALSE(h.PickDamage());
}

}  // namespace
