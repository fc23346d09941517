// The construction family over a town made through the plot manager: each member's layout, the
// locked, gated and taken buttons, the description bodies, refusals, the job started from a
// press and the second house page.
#include <gtest/gtest.h>

#include "game/town/radiussel.h"
#include "tests/ui/bar/menus/menufixture.h"
#include "ui/bar/menus/constructmenus.h"

using namespace menufixture;

namespace {

// Runs the construction menus through the bar itself. A test makes a CMenuWorld, sets level and
// track, selects a lot and opens a menu by its id, then reads back the buttons, the drawn texts
// and the logged speech. Hover followed by Press acts as the player's pointer, while the holder's
// OnCommand sends a command without it. Stores and level come before OpenMenu because the buttons'
// locks are made from them, though a command checks the stores again when it runs. Table cases
// build a new world each time, so nothing carries over from one to the next.
const std::vector<std::string> kKeys = {"FIS_CONSTRUCT_HOUSE_2 %s",     "FIS_CONSTRUCT_HOUSE_4 %s",
                                        "FIS_CONSTRUCT_HOUSE_10 %s",    "FIS_CONSTRUCT_BUILDING_17 %s",
                                        "FIS_CONSTRUCT_BUILDING_18 %s", "FIS_BASE_2 %i",
                                        "FIS_BASE_3 %s",                "FIS_BASE_16",
                                        "FIS_BASE_17 %i"};

// An empty lot of the player's, selected, with plenty to build with.
CPlot* OwnEmptyLot(int nWorkers = 99, int nMaterials = 999999) {
  g_PlayerRes.m_nWorkers = nWorkers;
  g_PlayerRes.m_nMaterials = nMaterials;
  // Money is ample whatever the arguments, so a refusal in these tests comes from workers,
  // materials or a rule about the model.
  g_PlayerRes.m_nMoney = 9999999;
  return CMenuWorld::SelectLot(kModelLot, kOwnerPlayer);
}

// The order of the buttons is kept, so comparing the result checks their sequence as well as their
// places.
std::vector<int> Xs(const std::vector<CButton>& b) {
  std::vector<int> out;
  for (const CButton& x : b) out.push_back(x.x);
  return out;
}

// The result points into the caller's vector and is good only as long as that vector lives. It is
// null when no button has the id.
const CButton* Find(const std::vector<CButton>& b, int nId) {
  for (const CButton& x : b)
    if (x.nId == nId) return &x;
  return nullptr;
}

}  // namespace

TEST(ConstructMenus, LayoutsOfTheMembers) {
  struct Case {
    int nMenu;
    int nTrack;
    bool bTutorial;
    std::vector<int> xs;
  };
  // On menu 10 the tutorial drops only the last button, at 878, and the other six keep their
  // places. Menu 32 has one button more on track 7 than on track 5, and its whole row shifts to
  // make room.
  const Case cases[] = {
      {10, 5, true, {380, 463, 546, 629, 712, 795}},
      {10, 5, false, {380, 463, 546, 629, 712, 795, 878}},
      {12, 5, false, {449, 543, 637, 731, 819}},
      {38, 5, false, {542, 637, 728}},
      {21, 5, true, {459, 548, 637, 726, 815}},
      {32, 7, false, {380, 463, 546, 629, 712, 795, 874}},
      {32, 5, false, {418, 501, 584, 667, 750, 829}},
      {22, 5, false, {469, 553, 637, 721, 805}},
      {33, 5, false, {447, 542, 637, 728}},
  };
  for (const Case& c : cases) {
    CMenuWorld w(kKeys);
    CMenuWorld::SetLevel(3, c.nTrack);
    w.env.bTutorialLevel = c.bTutorial;
    OwnEmptyLot();
    ASSERT_TRUE(g_BottomBar.OpenMenu(c.nMenu, false)) << c.nMenu;
    const std::vector<CButton> b = w.Buttons();
    EXPECT_EQ(Xs(b), c.xs) << c.nMenu << " track " << c.nTrack;
    // Button 3354 closes every row except that of menu 10 on a tutorial level.
    EXPECT_EQ(b.back().nId == 3354, !(c.nMenu == 10 && c.bTutorial)) << c.nMenu;
  }
}

TEST(ConstructMenus, LockedModelsAndTheirRefusals) {
  CMenuWorld w(kKeys);
  CMenuWorld::SetLevel(9, 2);  // the Modern comes at level 15 of the career
  OwnEmptyLot(0, 0);           // nothing can be built: no workers, no materials
  g_BottomBar.OpenMenu(10, false);
  const std::vector<CButton> b = w.Buttons();
  ASSERT_NE(Find(b, 3064), nullptr);
  // Both buttons are disabled, but for different reasons, and the image tells them apart: a model
  // locked by level uses the _LOCKED set, while one that merely lacks workers or materials keeps
  // its usual picture.
  EXPECT_EQ(Find(b, 3064)->sSet, "GAME_BAR_BUTTONS_HOUSE04_LOCKED");
  EXPECT_TRUE(Find(b, 3064)->bDisabled);
  EXPECT_EQ(Find(b, 3061)->sSet, "GAME_BAR_BUTTONS_HOUSE01");
  EXPECT_TRUE(Find(b, 3061)->bDisabled);
  w.Hover(3064);
  w.Press();
  EXPECT_TRUE(w.env.Has("say Worker_CantConstructHouse_Locked"));
  w.Hover(3061);
  EXPECT_TRUE(w.Drew(std::string("FIS_CONSTRUCT_HOUSE_4 ") + GetModelNameById(1)));
  w.Press();
  EXPECT_TRUE(w.env.Has("say Worker_CantConstructHouse"));
}

TEST(ConstructMenus, BodyKeysOfAModel) {
  const CConstructMenuDef& house = *CBarMenuConstruct::FindDef(10);
  const CConstructMenuDef& hotel = *CBarMenuConstruct::FindDef(33);
  struct Case {
    const CConstructMenuDef* pDef;
    bool bCan, bLocked, bNoHotels, bTaken, bShortWorkers, bShortMaterials;
    const char* pszKey;
  };
  // The order of the tests matters. Being able to build wins over any shortage, and a lock, the
  // hotel rule or a taken unique model wins over shortages too. For a house, both short gives 4,
  // workers alone 5, materials alone 6 and neither 7, the same key as a locked one. The building
  // keys are numbered one higher, so materials alone gives 7 and neither 8.
  const Case cases[] = {
      {&house, true, false, false, false, true, true, "FIS_CONSTRUCT_HOUSE_2"},
      {&house, false, true, false, false, true, true, "FIS_CONSTRUCT_HOUSE_7"},
      {&house, false, false, false, false, true, true, "FIS_CONSTRUCT_HOUSE_4"},
      {&house, false, false, false, false, true, false, "FIS_CONSTRUCT_HOUSE_5"},
      {&house, false, false, false, false, false, true, "FIS_CONSTRUCT_HOUSE_6"},
      {&house, false, false, false, false, false, false, "FIS_CONSTRUCT_HOUSE_7"},
      {&hotel, false, false, true, false, true, true, "FIS_CONSTRUCT_BUILDING_18"},
      {&hotel, false, false, false, true, true, true, "FIS_CONSTRUCT_BUILDING_17"},
      {&hotel, false, false, false, false, false, true, "FIS_CONSTRUCT_BUILDING_7"},
      {&hotel, false, false, false, false, false, false, "FIS_CONSTRUCT_BUILDING_8"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(CBarMenuConstruct::GetBodyKey(*c.pDef, c.bCan, c.bLocked, c.bNoHotels, c.bTaken, c.bShortWorkers,
                                               c.bShortMaterials),
                 c.pszKey);
}

TEST(ConstructMenus, StoneMasonWaitsForItsLevel) {
  struct Case {
    int nTrack;
    int nLevel;
    bool bDisabled;
  };
  // Each threshold is tried from both sides: level 12 on track 2 and level 1 on track 5. On track
  // 7 even level 0 is enough.
  for (const Case& c : {Case{2, 11, true}, Case{2, 12, false}, Case{5, 0, true}, Case{5, 1, false},
                        Case{7, 0, false}}) {
    CMenuWorld w(kKeys);
    CMenuWorld::SetLevel(c.nLevel, c.nTrack);
    OwnEmptyLot();
    g_BottomBar.OpenMenu(12, false);
    const std::vector<CButton> b = w.Buttons();
    const CButton* p = Find(b, 3214);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bDisabled, c.bDisabled) << c.nTrack << " " << c.nLevel;
    // On the career the Stone Mason is offered from level 12 too, so there it also shows locked.
    if (c.nTrack != 2) {
      EXPECT_EQ(p->sSet, "GAME_BAR_BUTTONS_STONEMASON");
    }
  }
}

TEST(ConstructMenus, APubBeingBuiltIsTakenEverywhere) {
  CMenuWorld w(kKeys);
  CMenuWorld::SetLevel(3, 5);
  w.env.AddImage("GAME_BAR_ICONS_UNIQUE", 33, 22, 22);
  CPlot* pPub = OwnEmptyLot();
  // The Pub is only begun, not finished, and that must already count as taken.
  ASSERT_TRUE(pPub->StartConstruct(33));
  // The second empty lot becomes the selected one, so the menu opens for it while the first is
  // busy with the Pub.
  CPlot* pOther = CMenuWorld::SelectLot(kModelLot, kOwnerPlayer);
  ASSERT_NE(pOther, nullptr);
  g_BottomBar.OpenMenu(21, false);
  const std::vector<CButton> b = w.Buttons();
  EXPECT_TRUE(Find(b, 3511)->bDisabled);
  EXPECT_EQ(Find(b, 3511)->sSet, "GAME_BAR_BUTTONS_PUB");
  // Only the Pub itself is taken; another model in the same menu can still be built.
  EXPECT_FALSE(Find(b, 3512)->bDisabled);
  w.Hover(3511);
  EXPECT_TRUE(w.Drew("FIS_CONSTRUCT_BUILDING_17 Pub"));
  EXPECT_TRUE(w.Drew("FIS_BASE_16"));
  EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_UNIQUE#33 at 147,83 on GAME_BAR_MENUS_PLATES#1"));
  w.Press();
  EXPECT_TRUE(w.env.Has("say Worker_CantConstructParkUnique"));
  EXPECT_EQ(w.env.Count("arrow"), 0);  // the Pub's lot is busy, not idle
}

TEST(ConstructMenus, HoverSetsAndClearsTheRadiusPreview) {
  CMenuWorld w(kKeys);
  CMenuWorld::SetLevel(3, 5);
  CPlot* pLot = OwnEmptyLot();
  g_BottomBar.OpenMenu(21, false);
  w.Hover(3511);
  EXPECT_EQ(g_RadiusSelection.m_nModel, 33);
  for (int nId : {3514, 3354}) {
    // The preview is filled in by hand before each hover, so each of the two buttons has to clear
    // it by itself rather than find it already empty.
    g_RadiusSelection.m_pLot = pLot;
    g_RadiusSelection.m_nModel = 33;
    w.Hover(nId);
    EXPECT_EQ(g_RadiusSelection.m_pLot, nullptr) << nId;
  }
  // The selection is a global, and resetting it keeps this preview from reaching a later test.
  g_RadiusSelection.Reset();
}

TEST(ConstructMenus, HotelRefusalsByRentalHouses) {
  struct Case {
    int nHouses;
    const char* pszTopic;
  };
  // Four houses are needed, and each count below that has its own line, numbered two above the
  // count: no houses gives 02, three give 05.
  for (const Case& c : {Case{0, "say Worker_CantConstructHotel02"}, Case{1, "say Worker_CantConstructHotel03"},
                        Case{2, "say Worker_CantConstructHotel04"}, Case{3, "say Worker_CantConstructHotel05"}}) {
    CMenuWorld w(kKeys);
    CMenuWorld::SetLevel(3, 5);
    w.env.AddImage("GAME_BAR_ICONS_HOUSES", 3, 22, 22);
    // SelectLot also selects, so the houses come first and the empty lot last; otherwise the menu
    // would open on a house.
    for (int i = 0; i < c.nHouses; ++i) CMenuWorld::SelectLot(1, kOwnerPlayer);
    OwnEmptyLot();
    g_BottomBar.OpenMenu(33, false);
    ASSERT_TRUE(Find(w.Buttons(), 4201)->bDisabled);
    w.Hover(4201);
    EXPECT_TRUE(w.Drew("FIS_BASE_17 4"));
    EXPECT_TRUE(w.env.Has("blit GAME_BAR_ICONS_HOUSES#3 at 147,101 on GAME_BAR_MENUS_PLATES#1"));
    w.Press();
    EXPECT_TRUE(w.env.Has(c.pszTopic)) << c.nHouses;
  }
}

TEST(ConstructMenus, AStartedJobShowsItsProgressAtOnceARefusedOneChangesNothing) {
  CMenuWorld w(kKeys);
  CMenuWorld::SetLevel(3, 5);
  CPlot* pLot = OwnEmptyLot();
  g_BottomBar.OpenMenu(10, false);
  // The materials vanish after the menu has been opened, so the command itself has to notice. It
  // still reports the press as handled, but starts no job and leaves menu 10 open.
  g_PlayerRes.m_nMaterials = 0;
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3062));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 10);
  EXPECT_FALSE(pLot->HasJob());
  g_PlayerRes.m_nMaterials = 999999;
  // The job menu replaces this one inside its own handler: the holder keeps it alive till it returns.
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3062));
  EXPECT_EQ(g_BottomBar.GetOpenMenuId(), 16);
  EXPECT_EQ(pLot->m_Job.m_nType, kJobConstruct);
  // The job's argument is the model to build: 3062 gives model 2, just as 3061 stands for model 1.
  EXPECT_EQ(pLot->m_Job.m_nArgument, 2);
  // The job menu was opened directly and not through a posted command, so nothing may be left
  // waiting in the queue.
  EXPECT_TRUE(w.Posted().empty());
}

TEST(ConstructMenus, SecondHousePageMarksWhatIsShort) {
  CMenuWorld w(kKeys);
  CMenuWorld::SetLevel(3, 5);
  OwnEmptyLot(0, 999999);
  g_BottomBar.OpenMenu(10, false);
  EXPECT_TRUE(g_BottomBar.GetHolder().OnCommand(3356));
  // Turning the page, unlike starting a job, posts the menu switch. Menu 11 is not open until the
  // posted commands have been run.
  w.RunPosted();
  ASSERT_EQ(g_BottomBar.GetOpenMenuId(), 11);
  EXPECT_EQ(Xs(w.Buttons()), (std::vector<int>{428, 498, 568}));
  w.Hover(3065);
  bool bFound = false;
  for (const std::string& s : w.Texts())
    if (s.find("available workers") != std::string::npos) {
      bFound = true;
      EXPECT_NE(s.find("Workers: "), std::string::npos);
      // With no workers but plenty of materials, the mark must stand right after the workers'
      // figure, and the search that starts at the materials must find no second one.
      EXPECT_NE(s.find(" (!)\nMaterials: "), std::string::npos) << s;
      EXPECT_EQ(s.find(" (!)", s.find("Materials: ")), std::string::npos) << s;
    }
  // Without this check the test would pass unnoticed if no drawn text held the requirements, since
  // the loop would then compare nothing.
  EXPECT_TRUE(bFound);
}
