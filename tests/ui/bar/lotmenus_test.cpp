// The offer, tax, respond, farm and building menus over a real town: buttons by state, model,
// mode, track and level, the refused-click lines, the plate's texts, and that each start either
// pays in full or changes nothing.
#include <gtest/gtest.h>

#include "engine/kiln/kilngame.h"
#include "engine/kiln/ressets.h"
#include "engine/sprite/spritemgr.h"
#include "game/core/kilnseam.h"
#include "game/util/spritegroups.h"
#include "platform/sys/fenbackend.h"
#include "tests/ui/bar/lotmenufakes.h"
#include "ui/numbers/spritenum.h"
#include "ui/bar/menus/buildingmenus.h"
#include "ui/bar/menus/farmmenu.h"
#include "ui/bar/menus/offermenus.h"
#include "ui/bar/menus/taxmenus.h"

using namespace lotfakes;

namespace {

// Each test places and selects a lot, puts it in a state, sets the player's money, then drives a
// menu object directly with Open, Hover, OnCommand and OnClickRefused instead of going through the
// bar. What the menu did is read back from the fake environment's buttons and log, from the
// recording host's menu list, and from the lot and player globals. Level, track and lot state have
// to be in place before Open, which lays out the buttons. Hover empties the log before it draws,
// so a text check after it sees that one drawing. The amount picker needs real sprites and has its
// own fixture at the end.
class LotMenus : public LotMenuTest {};

}  // namespace

// ---- offer and amount picker ----

TEST_F(LotMenus, OfferKeysByCategoryAndHover) {
  // A text's value is its own key, so a drawn string names the key the menu chose, followed by the
  // arguments it filled in. The FORMAT key has no placeholder and therefore appears unchanged as
  // the buyer's name inside the offer texts.
  Texts({"FIS_OFFER_1 %s %s", "FIS_OFFER_2 %s %s", "FIS_OFFER_3 %s", "FIS_OFFER_5 %s %s", "FIS_OFFER_6 %s",
         "FIS_OFFER_8 %s %s", "FIS_OFFER_9 %s", "FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY"});
  CPlot& lot = Lot(kModelLot);
  lot.m_House.m_nOfferPrice = 30000;
  lot.SetState(kPlotOffer);
  Hoverable<CBarMenuOffer> menu;
  ASSERT_TRUE(menu.Open(18));
  EXPECT_EQ(Buttons({3351, 3352}), "3351@592 3352@680");
  // Id 0 means that no button is hovered, and the plate then shows the offer itself rather than
  // the description of a button.
  Hover(menu, 0);
  EXPECT_TRUE(DrewText("FIS_OFFER_2 FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY $30,000"));
  Hover(menu, 3351);
  EXPECT_TRUE(DrewText("FIS_OFFER_5 FIS_FORMAT_OFFER_OWNER_PRIVATE_PARTY $30,000"));
  EXPECT_TRUE(DrewText("FIS_OFFER_6 $30,000"));
  // Another buyer has no name of its own.
  lot.m_House.m_nOfferOwner = 1;
  Hover(menu, 3352);
  // The two blanks are deliberate: the empty name is filled in between the blank after the key and
  // the blank before the price.
  EXPECT_TRUE(DrewText("FIS_OFFER_8  $30,000"));
  EXPECT_TRUE(DrewText("FIS_OFFER_9 $30,000"));
}

TEST_F(LotMenus, AcceptSellsAtTheStoredPrice) {
  CPlot& lot = Lot(kModelBungalow);
  lot.m_House.m_nOfferPrice = 41234;
  lot.SetState(kPlotOffer);
  // Starting from 100 rather than 0 shows that the price is added to the money: 100 + 41234 =
  // 41334.
  g_PlayerRes.m_nMoney = 100;
  CBarMenuOffer menu;
  ASSERT_TRUE(menu.Open(18));
  EXPECT_TRUE(menu.OnCommand(3351));
  EXPECT_EQ(g_PlayerRes.m_nMoney, 100 + 41234);
  EXPECT_EQ(lot.m_House.m_nOwner, kOwnerTown);
  EXPECT_EQ(host.menus.size(), 1u);
  // An id this menu does not handle gives false, whereas a handled command gives true.
  EXPECT_FALSE(menu.OnCommand(3353));
}

TEST_F(LotMenus, AmountPickerSteps) {
  struct Step {
    int nValue, nStep;
  };
  // The pairs sit on both sides of each threshold: 99999 still steps by 1000 and 100000 already by
  // 2500, 249999 by 2500 and 250000 by 5000, 499999 by 5000 and 500000 by 10000.
  for (const Step& s : {Step{99999, 1000}, Step{100000, 2500}, Step{249999, 2500}, Step{250000, 5000},
                        Step{499999, 5000}, Step{500000, 10000}})
    EXPECT_EQ(CBarMenuBuyHouse::GetOfferStep(s.nValue), s.nStep) << s.nValue;
  struct Press {
    int nAmount, nStep, nMoney;
    bool bIncrease;
    int nAfter;
  };
  // A press that would leave the range changes nothing; it does not clamp. 1500 - 1000 = 500 is
  // less than one step, so 1500 stays. 49000 + 1000 may equal the money of 50000, but 49500 + 1000
  // = 50500 exceeds it, so 49500 stays. 8995000 + 10000 passes the ceiling of 9000000, which
  // 8990000 + 10000 just reaches.
  const Press presses[] = {
      {1500, 1000, 50000, false, 1500},        {2000, 1000, 50000, false, 1000}, {1000, 1000, 50000, false, 1000},
      {49000, 1000, 50000, true, 50000},       {49500, 1000, 50000, true, 49500},
      {8995000, 10000, 20000000, true, 8995000}, {8990000, 10000, 20000000, true, 9000000},
  };
  for (const Press& p : presses)
    EXPECT_EQ(CBarMenuBuyHouse::StepOffer(p.nAmount, p.nStep, p.nMoney, p.bIncrease), p.nAfter) << p.nAmount;
}

// ---- taxes and responses ----

TEST_F(LotMenus, TaxesPayableWithExactlyTheirAmount) {
  Texts({"FIS_TAX_3 %s", "FIS_TAX_2 %s", "FIS_BASE_1 %s"});
  CPlot& lot = Lot(kModelBungalow);
  lot.SetState(kPlotTaxesDue);
  g_PlayerRes.m_nMoney = 4999;  // the taxes are a tenth of the value
  Hoverable<CBarMenuTax> menu;
  ASSERT_TRUE(menu.Open(19));
  EXPECT_EQ(Buttons({3395}), "!3395@625");
  Hover(menu, 0);
  EXPECT_TRUE(DrewText("FIS_TAX_2 $5,000"));
  // The command counts as handled even though 4999 is one short of 5000. The return value does not
  // tell whether the taxes were paid, so the state and the host's empty menu list are checked.
  EXPECT_TRUE(menu.OnCommand(3395));
  EXPECT_EQ(lot.m_nState, kPlotTaxesDue);
  EXPECT_TRUE(host.menus.empty());
  g_PlayerRes.m_nMoney = 5000;
  // Opening the menu again makes the button anew, and with 5000 in hand it is no longer locked.
  ASSERT_TRUE(menu.Open(19));
  EXPECT_EQ(Buttons({3395}), "3395@625");
  env.AddImage("GAME_BAR_ICONS_MONEY", 2);
  Hover(menu, 3395);
  EXPECT_TRUE(DrewText("FIS_TAX_3 $5,000"));
  EXPECT_TRUE(env.Has("blit GAME_BAR_ICONS_MONEY#2 at 147,65 on GAME_BAR_MENUS_PLATES#1"));
  EXPECT_TRUE(menu.OnCommand(3395));
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  EXPECT_EQ(lot.m_nState, kPlotNormal);
  EXPECT_EQ(host.menus.size(), 1u);
}

TEST_F(LotMenus, FarmOutageShowsFarmValueCostAndUtilityButton) {
  Texts({"FIS_GENERAL_FARM_VALUE", "FIS_BASE_1 %s", "FIS_RESPOND_WELL_CANT"});
  CPlot& lot = Lot(kModelCropFarm);
  lot.SetState(kPlotOutage);
  Hoverable<CBarMenuRespond> menu;
  ASSERT_TRUE(menu.Open(30));
  // All three respond ids are asked for, but an outage gives just the utility button, locked for
  // want of money.
  EXPECT_EQ(Buttons({3901, 3902, 3903}), "!3902@625");
  Hover(menu, 0);
  const std::vector<std::string> drawn = Drawn();
  ASSERT_GE(drawn.size(), 3u);
  // The farm's value is not fixed here, so only the start of the text is compared; rfind with
  // position 0 is a prefix test.
  EXPECT_EQ(drawn[1].rfind("FIS_GENERAL_FARM_VALUE $", 0), 0u);
  EXPECT_EQ(drawn[2], "FIS_BASE_1 $10,000");
  EXPECT_TRUE(DrewText("FIS_RESPOND_WELL_CANT"));
  // Refused: the worker says why, on tutorial levels too, and the lot's menu shows again.
  env.bTutorialLevel = env.bTutorialActive = true;
  EXPECT_TRUE(menu.OnClickRefused(3902));
  EXPECT_EQ(Said(), std::vector<std::string>{"Worker_CantRespondUtility"});
  EXPECT_TRUE(menu.OnCommand(3902));
  EXPECT_EQ(lot.m_nState, kPlotOutage);
  EXPECT_EQ(host.menus.size(), 1u);
  // The menu is not opened again after the money changes. The press succeeds all the same, so the
  // command goes by the money at that moment and not by the lock drawn at Open. Exactly 10000 is
  // enough and leaves 0.
  g_PlayerRes.m_nMoney = 10000;
  EXPECT_TRUE(menu.OnCommand(3902));
  EXPECT_EQ(g_PlayerRes.m_nMoney, 0);
  EXPECT_EQ(lot.m_Job.m_nType, kJobUtilityTruck);
}

TEST_F(LotMenus, RespondMenuOfALotThatLeftItsEmergency) {
  CPlot& lot = Lot(kModelBungalow);
  lot.SetState(kPlotFlooded);
  Hoverable<CBarMenuRespond> menu;
  ASSERT_TRUE(menu.Open(30));
  EXPECT_EQ(Buttons({3901, 3902, 3903}), "!3901@625");
  // The emergency ends while its menu is still open. The plate then has to draw nothing, and a
  // rebuild has to succeed with no buttons at all.
  lot.SetState(kPlotNormal);
  Hover(menu, 0);
  EXPECT_TRUE(Drawn().empty());
  ASSERT_TRUE(menu.Rebuild());
  EXPECT_EQ(Buttons({3901, 3902, 3903}), "");
}

// ---- farm ----

TEST_F(LotMenus, FarmRowByGates) {
  struct Case {
    int nTrack, nLevel;
    bool bRundown;
    const char* pszRow;
  };
  // On track 2, 3035 appears between levels 11 and 12, and 3037 is there by level 23. Neighbours
  // stand 84 apart and 3029 follows the last one by 124, as in 657 + 124 = 781. Each added button
  // moves the row's start left by 42: 615, 573, 531. A rundown farm offers 3036 in place of 3027.
  const Case cases[] = {
      {2, 12, false, "3027@573 !3035@657 3029@781"},
      {2, 23, false, "3027@531 !3035@615 !3037@699 3029@823"},
      {2, 11, false, "3027@615 3029@739"},
      {5, 1, true, "3036@489 3029@613"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh town, so no lot of an earlier case remains. The track and level must
    // be set after this call, because SetUp puts the level back to 40.
    SetUp();
    Rich();
    g_nCurrentTrack = c.nTrack;
    SetLevel(c.nLevel);
    Lot(kModelCropFarm, kOwnerPlayer, c.bRundown);
    CBarMenuFarm menu;
    ASSERT_TRUE(menu.Open(39));
    EXPECT_EQ(Buttons({3027, 3029, 3035, 3036, 3037}), c.pszRow) << c.nTrack << " " << c.nLevel;
    TearDown();
  }
}

TEST_F(LotMenus, FarmHarvestAndUpgradeDescriptions) {
  Texts({"FIS_FARM_3", "FIS_FARM_72", "FIS_FARM_74", "FIS_HARVEST_MATERIALS %i", "FIS_BASE_19 %i"});
  CPlot& lot = Lot(kModelCropFarm);
  Hoverable<CBarMenuFarm> menu;
  ASSERT_TRUE(menu.Open(39));
  Hover(menu, 3037);
  // The whole list is compared, so with no harvest ready the plate may show the farm's name and
  // this one line and nothing more.
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"FARM (CROP)", "FIS_FARM_72"}));
  EXPECT_TRUE(menu.OnClickRefused(3037));
  EXPECT_EQ(Said(), std::vector<std::string>{"Worker_CantHarvestFarmNoHarvest"});
  Rich();
  lot.SetState(kPlotHarvestReady);
  Hover(menu, 3037);
  EXPECT_TRUE(DrewText("FIS_HARVEST_MATERIALS 200"));
  EXPECT_TRUE(DrewText("FIS_FARM_74"));
  // A farm past its last part shows the summary on Upgrade.
  for (CUpgradeOption& part : lot.m_House.m_aParts) part.m_bDone = true;
  Hover(menu, 3027);
  EXPECT_TRUE(DrewText("FIS_FARM_3"));
  env.log.clear();
  // Damage changes the reason given for refusing Upgrade. The two refusals are logged in the order
  // of the ids, which is why the spoken lines can be compared as a list.
  lot.m_House.m_nDamage = kDamagePest;
  for (int id : {3027, 3029}) menu.OnClickRefused(id);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Worker_CantPerformActionBecauseFarmIsDamaged", "Worker_CantDemolishFarm"}));
}

// ---- buildings, parks, services and shops ----

TEST_F(LotMenus, DonationOfferedByModeTrackAndLevel) {
  struct Case {
    int nMode, nTrack, nLevel, nModel;
    const char* pszRow;
  };
  // A lone 3362 stands at 625, and when 3363 joins it the two stand 40 to either side, at 585 and
  // 665. The bank on track 2 shows the pair at level 999 but not at 40, while on track 5 level 1
  // is enough. The workshop in that same mode, track and level does not get it, so the model
  // counts too.
  const Case cases[] = {
      {0, 2, 40, kModelBank, "3362@625"},
      {0, 2, 999, kModelBank, "3362@585 3363@665"},
      {0, 5, 1, kModelBank, "3362@585 3363@665"},
      {0, 7, 3, kModelTaxOffice, "3362@625"},
      {1, 5, 40, kModelMarketplace, "3362@625"},
      {1, 5, 999, kModelMarketplace, "3362@585 3363@665"},
      {0, 5, 1, kModelWorkshop, "3362@625"},
  };
  for (const Case& c : cases) {
    SetUp();
    Rich();
    g_nGameMode = c.nMode;
    g_nCurrentTrack = c.nTrack;
    SetLevel(c.nLevel);
    Lot(c.nModel);
    CBarMenuBuilding menu;
    ASSERT_TRUE(menu.Open(15));
    EXPECT_EQ(Buttons({3362, 3363}), c.pszRow) << c.nMode << " " << c.nTrack << " " << c.nLevel;
    TearDown();
  }
}

TEST_F(LotMenus, DonationIsRecordedOnlyWhenPaid) {
  // On track 5 the level of 40 from SetUp is enough for the bank to offer 3363.
  g_nCurrentTrack = 5;
  CPlot& lot = Lot(kModelBank);
  g_PlayerRes.m_nMoney = 74999;
  CBarMenuBuilding menu;
  ASSERT_TRUE(menu.Open(15));
  EXPECT_EQ(Buttons({3362, 3363}), "!3362@585 !3363@665");
  // Both presses are handled, yet with 74999 neither can be paid. The flags, the money and the
  // host's menu list must all be untouched.
  for (int id : {3363, 3366}) EXPECT_TRUE(menu.OnCommand(id));
  EXPECT_FALSE(lot.m_House.m_bDonated);
  EXPECT_FALSE(lot.m_House.m_bLightningRod);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 74999);
  EXPECT_TRUE(host.menus.empty());
  // The two purchases cost 175000 together, so 180000 leaves 5000, and the same 175000 must show
  // up in the level's count of money spent.
  g_PlayerRes.m_nMoney = 180000;
  EXPECT_TRUE(menu.OnCommand(3363));
  EXPECT_TRUE(menu.OnCommand(3366));
  EXPECT_TRUE(lot.m_House.m_bDonated);
  EXPECT_TRUE(lot.m_House.m_bLightningRod);
  EXPECT_EQ(g_PlayerRes.m_nMoney, 5000);
  EXPECT_EQ(g_LevelCounters.m_nMoneySpent, 175000);
  EXPECT_TRUE(g_BottomBar.GetHolder().m_bRefresh);
  ASSERT_TRUE(menu.Open(15));
  EXPECT_EQ(Buttons({3362, 3363}), "!3362@625");
  // This command clears the donated flag again.
  EXPECT_TRUE(menu.OnCommand(3365));
  EXPECT_FALSE(lot.m_House.m_bDonated);
  env.log.clear();
  for (int id : {3362, 3363}) menu.OnClickRefused(id);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Worker_CantDemolishBuilding", "Worker_CantHireBankAdvisor"}));
}

TEST_F(LotMenus, BankMeterHidesBehindDescriptionsAndLeavesWithTheMenu) {
  Lot(kModelBank);
  Hoverable<CBarMenuBuilding> menu;
  ASSERT_TRUE(menu.Open(15));
  EXPECT_EQ(env.Count("sprite BarMenuBankJobMeterLogic 40005 at 245,742"), 1);
  EXPECT_EQ(env.Count("sprite DoNothing 40006 at 246,742"), 1);
  EXPECT_TRUE(menu.IsJobMeterShown());
  // The meter and a button's description take turns: hovering a button hides the meter, and
  // hovering nothing brings it back.
  Hover(menu, 3362);
  EXPECT_FALSE(menu.IsJobMeterShown());
  Hover(menu, 0);
  EXPECT_TRUE(menu.IsJobMeterShown());
  // With the log emptied here, the two removals counted next can only come from Close, one for
  // each sprite that Open added. The later count of zero then shows that the park menu adds none.
  env.log.clear();
  menu.Close();
  EXPECT_EQ(env.Count("remove "), 2);
  CBarMenuPark park;
  Lot(kModelPlayPark);
  ASSERT_TRUE(park.Open(27));
  EXPECT_EQ(env.Count("sprite "), 0);
}

TEST_F(LotMenus, ParkServiceAndShopRows) {
  Texts({"FIS_SHOP_23", "FIS_SHOP_1"});
  CPlot& park = Lot(kModelPlayPark);
  Rich();
  park.SetState(kPlotParkDirty);
  CBarMenuPark parkMenu;
  ASSERT_TRUE(parkMenu.Open(27));
  EXPECT_EQ(Buttons({3701, 3702}), "3702@583 3701@667");
  EXPECT_TRUE(parkMenu.OnCommand(3702));
  EXPECT_EQ(park.m_Job.m_nType, kJobCleanPark);
  // The press above started a cleaning job. It is cleared and the state set back so that the next
  // Open sees an ordinary park, whose single button returns to 625.
  park.m_Job.Clear();
  park.SetState(kPlotNormal);
  ASSERT_TRUE(parkMenu.Open(27));
  EXPECT_EQ(Buttons({3701, 3702}), "3701@625");

  // Lot also selects what it places, so the service menu opens on the well and no longer on the
  // park.
  Lot(kModelWell);
  CBarMenuService service;
  ASSERT_TRUE(service.Open(29));
  EXPECT_EQ(Buttons({4001}), "4001@625");

  CPlot& shop = Lot(kModelFlorist);
  shop.SetState(kPlotHelpWanted);
  Hoverable<CBarMenuShop> shopMenu;
  ASSERT_TRUE(shopMenu.Open(28));
  EXPECT_EQ(Buttons({3801, 3802}), "3802@583 3801@667");
  Hover(shopMenu, 0);
  EXPECT_TRUE(DrewText("FIS_SHOP_23"));
  // A shop that wants help shows its text in place of the job meter, even with nothing hovered.
  EXPECT_FALSE(shopMenu.IsJobMeterShown());
  for (int id : {3801, 3802}) shopMenu.OnClickRefused(id);
  EXPECT_EQ(Said(), (std::vector<std::string>{"Worker_CantDemolishShop", "Worker_CantAssignWorkerToShop"}));
}

// The amount picker over the game's own sprite list, which its number display needs.
class AmountPicker : public LotMenuTest {
 protected:
  void SetUp() override {
    LotMenuTest::SetUp();
    fenplat::SetBackend(fenplat::Backend::Null);
    fenplat::UseVirtualClock(true);
    // The window handle is a made-up number, which will do because the null backend was chosen
    // first. A failed ASSERT in SetUp makes gtest skip the test body.
    ASSERT_TRUE(g_KilnSeam.InitEngine(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1000)), 1024, 768, 32,
                                      kKilnWindowed | kKilnNoSound));
    CResourceSets* pSets = g_KilnSeam.GetEngine()->GetImageSets();
    for (int i = 0; i <= 13; ++i) ASSERT_NE(pSets->CreateEmptyFrame(16, 24, "GAME_BAR_NUMBERS_OFFER", i, true), nullptr);
  }
  void TearDown() override {
    // The engine ends before the base fixture takes down the bar and town, the reverse of the
    // order in SetUp. The virtual clock is switched back so that later tests do not inherit it.
    g_KilnSeam.TermEngine();
    fenplat::UseVirtualClock(false);
    LotMenuTest::TearDown();
  }
};

TEST_F(AmountPicker, RefreshesKeepOneDisplayAndPressesStepWithinBounds) {
  Lot(kModelBungalow, kOwnerTown);
  g_PlayerRes.m_nMoney = 3000;
  CBarMenuBuyHouse menu;
  ASSERT_TRUE(menu.Open(17));
  ASSERT_TRUE(menu.Refresh());
  ASSERT_TRUE(menu.Refresh());
  CSpriteMgr* pMgr = GetGameSpriteMgr();
  // Sprites that a refresh replaced are only marked at first. They must be deleted before
  // counting, or the old displays could be counted along with the current one.
  pMgr->DeleteMarked();
  EXPECT_EQ(CountSpriteGroup(40007), 1);
  // The amount starts at the smaller of money and value; the house's value gives steps of 1000.
  EXPECT_TRUE(menu.OnCommand(3370));
  // From 3000, three presses in steps of 1000 give 2000, 1000 and again 1000, since the last would
  // reach 0, which is less than one step.
  EXPECT_TRUE(menu.OnCommand(3371));
  EXPECT_TRUE(menu.OnCommand(3371));
  EXPECT_TRUE(menu.OnCommand(3371));
  CSprite* pShown = nullptr;
  for (CSprite* p = pMgr->GetHead(); p; p = p->m_pNext)
    if (p->GetId() == 40007) pShown = p;
  ASSERT_NE(pShown, nullptr);
  // The cast relies on id 40007 belonging to the number display. Reading the value from the sprite
  // checks what the player sees, not just the amount the menu holds.
  EXPECT_EQ(static_cast<CSpriteNum*>(pShown)->GetValue(), 1000);
  menu.Close();
  pMgr->DeleteMarked();
  EXPECT_EQ(CountSpriteGroup(40007), 0);
}
