// A small greedy player for whole levels: it reads the level's goals from the goal manager and each
// turn does what a player could, with the player's own hand only: it clicks a lot, which opens the
// lot's menu on the bottom bar, opens a tab's menu, and presses the buttons the open menu shows
// enabled, whose commands the bar's menus handle. It looks at the town and the stores as the screen
// shows them, and answers what the town's events bring (damage, fires, outages, offers, letters,
// illness).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

#include "game/core/gameglobals.h"
#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/mail/mailmgr.h"
#include "game/player/gamerules.h"
#include "game/player/playerres.h"
#include "game/town/housemodel.h"
#include "game/town/plotmgr.h"
#include "screens/mail/maildialog.h"
#include "tests/game/town/plotfakes.h"
#include "platform/win/winmsg.h"
#include "ui/bar/barenv.h"
#include "ui/bar/bottombar.h"
#include "ui/bar/menus/constructmenus.h"
#include "ui/bar/menus/lotmenu.h"

// The play screen as the goals see it: the level runs and the mayor reveals hidden goals at once.
class SimGoalHost : public CGoalHost {
 public:
  bool IsLevelRunning() const override { return true; }
  int GetTownAppeal() const override { return nTownAppeal; }
  bool IsMayorTalking() const override { return false; }
  bool MayorSay(const char*, int) override { return true; }
  int GetOpenMenuId() const override { return g_BottomBar.GetOpenMenuId(); }
  void SetBottomBarRedraw() override {}
  void SetTopBarRedraw() override {}

  int nTownAppeal = 0;  // what the play screen keeps from the plot manager each frame
};

// The play screen's side of the town: a lot's menu opens on the bar, and the mail a click on a
// letter posts is opened as the mail dialog does.
class SimTownHost : public RecordingHost {
 public:
  void OpenMenu(int nMenu, bool bPost) override { g_BottomBar.OpenMenu(nMenu, bPost); }
  void PostCommand(int nCommand) override { nMail = nCommand; }
  void Animate(int, EAnim) override {}
  void PlaySound(const char*) override {}
  bool DrawPlot(int) override { return true; }
  int nMail = 0;  // the mail command of the last click, 0 when none
};

// The player's hand on the bar. Commands of the bar menus beside the house and farm menus' own.
namespace simcmd {
constexpr int kLotBuy = 3041, kLotSell = 3042;
constexpr int kAccept = 3351, kPayTaxes = 3395, kWater = 3901, kUtility = 3902, kMedic = 3903;
constexpr int kParkClean = 3702, kShopAssign = 3802;
constexpr int kHouseOption = 4220, kFarmPart = 4230;
constexpr int kHireWorkers = 3009, kHealWorkers = 3090, kBuyMaterials = 3013, kHireFarmers = 3080,
              kHealFarmers = 3084;
// Tab menus: workers, materials, farmers.
constexpr int kWorkersTab = 2, kMaterialsTab = 3, kFarmersTab = 35;
}  // namespace simcmd

class SimHand {
 public:
  // pfnRunPosted hands the commands the bar posted to the screen around it; by default the bar's
  // menu switches are taken from the platform's queue.
  explicit SimHand(SimTownHost* pHost = nullptr, std::function<void()> pfnRunPosted = nullptr)
      : m_pHost(pHost), m_pfnRunPosted(std::move(pfnRunPosted)) {}

  // A click on the lot where the town draws it: the lot is selected and its menu opens.
  bool Click(const CPlot& lot) {
    int w = 140, h = 140, off = 0;
    GetModelBox(lot.GetPictureModel(), &w, &h, &off);
    if (m_pHost) m_pHost->nMail = 0;
    // The centre of the lot's picture, or of the icon over it, is nearer to it than to any other lot.
    for (int dy : {off, off - std::max(0, (100 - h) / 2)}) {
      if (g_PlotMgr.FindNearestPlot(lot.m_nX, lot.m_nY + dy) != &lot) continue;
      g_PlotMgr.OnClick(lot.m_nX, lot.m_nY + dy);
      RunPosted();
      ++nClicks;
      // SIM_TRACE=1 writes the player's clicks and presses, with the level clock.
      if (std::getenv("SIM_TRACE"))
        std::printf("%7.2f s click lot %d at %d,%d: menu %d\n", dwTraceClock / 1000.0, lot.m_nIndex,
                    lot.m_nX, lot.m_nY + dy, g_BottomBar.GetOpenMenuId());
      return g_PlotMgr.GetSelectedPlot() == &lot;
    }
    return false;
  }
  // A tab's menu, as a click on the tab opens it.
  void Tab(int nMenu) {
    if (std::getenv("SIM_TRACE")) std::printf("%7.2f s tab menu %d\n", dwTraceClock / 1000.0, nMenu);
    g_BottomBar.OpenMenu(nMenu, false);
    RunPosted();
  }
  static bool Enabled(int nId) {
    CFenGuiMgr* pPage = GetBarEnv() ? GetBarEnv()->GetPlayPage() : nullptr;
    const CFenGuiElement* p = pPage ? pPage->FindElement(nId) : nullptr;
    return p && !p->Has(FENGUI_DISABLED);
  }
  // A press on a button of the open menu; false when the menu shows none or a disabled one.
  bool Press(int nId) {
    if (!Enabled(nId)) return false;
    g_BottomBar.GetHolder().HandleCommand(nId);
    RunPosted();
    ++nPresses;
    if (std::getenv("SIM_TRACE")) std::printf("          press %d: menu %d\n", nId, g_BottomBar.GetOpenMenuId());
    return true;
  }
  // A click on the lot, then the presses in order while each is offered.
  bool Do(const CPlot& lot, std::initializer_list<int> ids) {
    if (!Click(lot)) return false;
    for (int id : ids)
      if (!Press(id)) return false;
    return true;
  }
  // The lot menu's command of the construction page that offers the model, and its button.
  static bool ConstructPath(int nModel, int* pPage, int* pButton) {
    static const struct {
      int nLotCommand, nMenu;
    } kPages[] = {{3045, 10}, {3046, 12}, {3053, 38}, {3050, 21}, {3051, 32}, {3049, 22}, {3052, 33}};
    for (const auto& page : kPages) {
      const CConstructMenuDef* pDef = CBarMenuConstruct::FindDef(page.nMenu);
      for (size_t i = 0; pDef && i < pDef->nModels; ++i)
        if (pDef->pModels[i].nModel == nModel) {
          *pPage = page.nLotCommand;
          *pButton = pDef->pModels[i].nCommand;
          return true;
        }
    }
    return false;
  }
  bool Construct(const CPlot& lot, int nModel) {
    int page = 0, button = 0;
    return ConstructPath(nModel, &page, &button) && Do(lot, {page, button});
  }

  int nClicks = 0, nPresses = 0;
  uint32_t dwTraceClock = 0;  // the level clock, for the trace

 private:
  void RunPosted() {
    if (m_pfnRunPosted)
      m_pfnRunPosted();
    else
      RunQueuedMenuSwitches();
  }
  // The bar's posted menu switches, handed over at once as the play screen hands them; every other
  // message goes back into the queue.
  static void RunQueuedMenuSwitches() {
    std::vector<MSG> others;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_COMMAND && static_cast<int>(msg.wParam) == kCmdOpenBarMenu)
        g_BottomBar.OpenMenu(static_cast<int>(msg.lParam), false);
      else
        others.push_back(msg);
    }
    for (const MSG& m : others) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
  }

  SimTownHost* m_pHost;
  std::function<void()> m_pfnRunPosted;
};

class SimPlayer {
 public:
  // What the goals ask for, summed by kind.
  struct Wants {
    int sell = 0, demolish = 0, workers = 0, farmers = 0;
  };

  SimPlayer(SimHand& hand, SimTownHost* pHost) : m_Hand(hand), m_pHost(pHost) {
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      const CGoalBase* g = g_GoalMgr.GetGoal(i);
      switch (g->GetType()) {
        case 7: m_Wants.sell += g->GetWord(0); break;
        case 20: m_Wants.demolish += g->GetWord(0); break;
        case 19: m_Wants.workers = g->GetWord(0); break;
        case 33: m_Wants.farmers = g->GetWord(0); break;
        default: break;
      }
    }
  }

  // One turn of the player, dwLeftMs before the level's time runs out.
  void Turn(uint32_t dwLeftMs) {
    using namespace simcmd;
    const CPlayerRes& res = g_PlayerRes;
    ReadGoals(dwLeftMs);
    if (m_nWanted >= 0) SaveForModel();
    int workersWanted = m_Wants.workers > 4 ? m_Wants.workers : 4;
    // The sick are healed at once: they hold back every job that needs them.
    if (res.m_nSickWorkers > 0 && res.CanHealWorkers(1)) TabPress(kWorkersTab, kHealWorkers);
    if (res.m_nSickFarmers > 0 && res.CanHealFarmers(1)) TabPress(kFarmersTab, kHealFarmers);
    if (!m_bHoard) {
      if (res.m_nWorkers < workersWanted) TabPress(kWorkersTab, kHireWorkers);
      if (res.m_nFarmers < m_Wants.farmers) TabPress(kFarmersTab, kHireFarmers);
      if (res.m_nMaterials < 200) TabPress(kMaterialsTab, kBuyMaterials);
    }
    for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i) PlayLot(*g_PlotMgr.GetPlot(i));
  }

 private:
  static bool Unlocked(int nModel) {
    return CGameRules::IsUnlocked(nModel, g_PlotMgr.GetLevel().nLevel, g_nGameMode, g_nCurrentTrack);
  }
  // A model some construction page offers with a button.
  static bool Buildable(int nModel) {
    int page = 0, button = 0;
    return Unlocked(nModel) && SimHand::ConstructPath(nModel, &page, &button);
  }

  void TabPress(int nTab, int nButton) {
    m_Hand.Tab(nTab);
    m_Hand.Press(nButton);
  }

  // The rental house with the most rent the player may build now or soon: what it lacks in
  // workers and materials costs no more than the money at hand.
  static int BestRentModel() {
    const CPlayerRes& res = g_PlayerRes;
    int best = kModelBungalow;
    for (int m = kModelBungalow; m <= kModelPalace; ++m) {
      const CJobCost& c = GetHouseModel(m)->m_aJobCost[kJobCostConstruct];
      int64_t need = 50000LL * std::max(0, c.m_nWorkers - res.GetFreeWorkers()) +
                     100LL * std::max(0, c.m_nMaterials - res.m_nMaterials);
      if (Buildable(m) && need <= res.m_nMoney && GetHouseModel(m)->m_nRent > GetHouseModel(best)->m_nRent) best = m;
    }
    return best;
  }

  // The open goals, read into what this turn aims at.
  void ReadGoals(uint32_t dwLeftMs) {
    m_nWanted = -1;
    m_bWantPrime = false;
    m_nPrimeLots = 0;
    m_bInspect = m_bHoard = m_bAppeal = m_bFull = m_bRent = false;
    m_nUpgradeModel = -1;
    m_nUpgradeParts = 0;
    int money = 0;
    m_bEmptyLot = false;
    for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot())
      m_bEmptyLot = m_bEmptyLot || (lot->IsPlayers() && lot->GetCategory() == kCategoryLot);
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoalBase* g = g_GoalMgr.GetGoal(i);
      if (g->Check()) continue;
      switch (g->GetType()) {
        case 1: money = g->GetWord(0); break;
        case 2:
          if (m_nWanted < 0 && Buildable(g->GetWord(0))) m_nWanted = g->GetWord(0);
          break;
        case 13:
          if ((m_nWanted < 0 || !m_bWantPrime) && Buildable(g->GetWord(0))) m_nWanted = g->GetWord(0), m_bWantPrime = true;
          break;
        case 9: m_bRent = true; break;
        case 10: m_nPrimeLots = g->GetWord(0); break;
        case 11: m_bInspect = true; break;
        case 16: m_nUpgradeParts = 3; break;
        case 17: m_bFull = true; break;
        case 22: m_bAppeal = true; break;
        case 101: case 102: case 103: case 104: case 105:
          m_nUpgradeModel = g->GetWord(1);
          m_nUpgradeParts = g->GetType() - 100;
          break;
        default: break;
      }
    }
    // Inspections need a carpenter in the town.
    if (m_bInspect && m_nWanted < 0 && g_PlotMgr.CountPlayerModel(kModelCarpenter) == 0 && Buildable(kModelCarpenter))
      m_nWanted = kModelCarpenter;
    // Landscaping needs a stone mason in the town.
    if (m_bAppeal && m_nWanted < 0 && g_PlotMgr.CountPlayerModel(kModelStoneMason) == 0 && Buildable(kModelStoneMason))
      m_nWanted = kModelStoneMason;
    // A money goal is reached by saving the rent once the rent left in the level will bring it in;
    // until then the money goes into better houses.
    if (money > 0) {
      // The rent comes slower in an unhappy town and faster in a happy one.
      const int appeal = g_PlotMgr.ComputeAppeal();
      int64_t cycles = dwLeftMs / (appeal < 0 ? 30000 : appeal >= 100 ? 7500 : 15000);
      int64_t income = g_PlotMgr.GetCycleIncome();
      // Once the rent left will do, the player keeps saving.
      m_bSaving = m_bSaving || (!m_bAppeal && g_PlayerRes.m_nMoney + cycles * income >= money);
      m_bHoard = m_bSaving;
      if (!m_bHoard) m_bRent = true;
    }
    // Rent is raised by replacing houses with the best one the player may build.
    if (m_nWanted < 0 && m_bRent && !m_bHoard) m_nWanted = BestRentModel();
  }

  // Workers and materials toward building the wanted model, and a lot to build it on.
  void SaveForModel() {
    using namespace simcmd;
    const CPlayerRes& res = g_PlayerRes;
    int w = 0, m = 0, s = 0;
    CPlot* empty = nullptr;
    CPlot* spare = nullptr;
    const int wantRent = GetHouseModel(m_nWanted)->m_nRent;
    for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) {
      if (!lot->IsPlayers() || lot->HasJob()) continue;
      if (m_bWantPrime && !lot->m_nPrime) continue;
      if (lot->GetCategory() == kCategoryLot) {
        empty = lot;
      } else if (lot->GetCategory() == kCategoryHouse && lot->m_House.m_nModel != m_nWanted &&
                 lot->m_nState == kPlotNormal && lot->m_House.m_nModel != m_nUpgradeModel &&
                 (GetModelCategory(m_nWanted) != kCategoryHouse || m_bWantPrime ||
                  GetHouseModel(lot->m_House.m_nModel)->m_nRent < wantRent)) {
        spare = lot;
      }
    }
    if (!empty) {
      if (spare) m_Hand.Do(*spare, {kLotCmdDemolish});
      return;
    }
    if (!empty->GetConstructCost(m_nWanted, &w, &m, &s)) return;
    if (res.GetFreeWorkers() < w) TabPress(kWorkersTab, kHireWorkers);
    if (res.m_nMaterials < m) TabPress(kMaterialsTab, kBuyMaterials + (res.m_nMaterials + 1000 < m ? 3 : 0));
  }

  bool WantsUpgrade(const CPlot& lot) const {
    if (m_bHoard || !lot.IsPlayers() || lot.GetCategory() != kCategoryHouse) return false;
    if (m_nUpgradeModel > 0) return lot.m_House.m_nModel == m_nUpgradeModel;
    // With money to spare the rent is raised on every house at once.
    const int nBuildWorkers = m_nWanted >= 0 ? GetHouseModel(m_nWanted)->m_aJobCost[kJobCostConstruct].m_nWorkers : 0;
    const bool bSpare = g_PlayerRes.m_nMoney > 100000 && g_PlayerRes.GetFreeWorkers() > nBuildWorkers;
    return m_nWanted < 0 || m_nUpgradeParts > 0 || m_bAppeal || (m_bRent && (!m_bEmptyLot || bSpare));
  }

  // A letter or a royalty check that a click opened, as the mail dialog opens it: its money, never
  // below zero.
  void OpenLetter() {
    if (!m_pHost) return;
    const int nMail = m_pHost->nMail;
    m_pHost->nMail = 0;
    const bool bRoyalty = nMail == 45254;
    const bool bChest = nMail == 45264;
    if (!bRoyalty && !bChest && nMail != 45247) return;
    if (bRoyalty) ++g_LevelCounters.m_nRoyaltyChecks, ++g_GameCounters.m_nRoyaltyChecks;
    CMail letter;
    ChooseMailLetter(letter, bRoyalty, bChest, g_PlotMgr.GetLevel().nLevel, g_MailMgr, nullptr);
    if (letter.m_nMoney > 0) g_PlayerRes.AddMoneyCapped(letter.m_nMoney, true);
    if (letter.m_nMoney < 0) g_PlayerRes.m_nMoney = std::max(0, g_PlayerRes.m_nMoney + letter.m_nMoney);
  }

  void PlayLot(CPlot& lot) {
    using namespace simcmd;
    const CPlayerRes& res = g_PlayerRes;
    SimHand& hand = m_Hand;
    const bool bMine = lot.IsPlayers();
    // A listed house sells at the first offer, which its menu shows.
    if (bMine && lot.m_nState == kPlotOffer) hand.Do(lot, {kAccept});
    if (bMine && (lot.m_nState == kPlotChanceMail || lot.m_nState == kPlotCommunityChest ||
                  lot.m_nState == kPlotRoyaltyCheck) &&
        hand.Click(lot))
      OpenLetter();
    if (bMine && (lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer)) return;
    if (lot.CanRepair()) hand.Do(lot, {kLotCmdRepair});
    if (lot.CanRestore()) hand.Do(lot, {kLotCmdRestore});
    if (lot.CanHarvest()) hand.Do(lot, {kLotCmdHarvest});
    if (bMine && lot.m_nState == kPlotTaxesDue) hand.Do(lot, {kPayTaxes});
    if (lot.CanWaterResponse()) hand.Do(lot, {kWater});
    if (lot.CanUtilityResponse()) hand.Do(lot, {kUtility});
    if (lot.CanMedicResponse()) hand.Do(lot, {kMedic});
    if (lot.CanCleanPark()) hand.Do(lot, {kParkClean});
    if (lot.CanAssign()) hand.Do(lot, {kShopAssign});
    if (m_Demolished < m_Wants.demolish && lot.GetCategory() == kCategoryHouse && lot.CanDemolish() &&
        hand.Do(lot, {kLotCmdDemolish}))
      ++m_Demolished;
    if (m_bInspect && lot.CanInspect()) hand.Do(lot, {kLotCmdInspect});
    if (m_bAppeal && lot.CanLandscape()) hand.Do(lot, {kLotCmdLandscape});
    if (m_nWanted >= 0) {
      if ((!m_bWantPrime || lot.m_nPrime) && lot.CanConstruct(m_nWanted)) hand.Construct(lot, m_nWanted);
    } else if (lot.CanConstruct(BestRentModel())) {
      hand.Construct(lot, BestRentModel());
    } else if (lot.CanConstruct(kModelBungalow)) {
      hand.Construct(lot, kModelBungalow);
    }
    // The upgrade page's first option for the next part.
    if (WantsUpgrade(lot) && lot.CanUpgradePart(lot.m_House.GetNumUpgrades(), 0))
      hand.Do(lot, {kLotCmdUpgrade, kHouseOption});
    if (lot.m_nState == kPlotForSale && lot.m_House.m_nOwner == kOwnerTown && lot.CanAffordPlot()) {
      const bool bPrimeWanted = lot.m_nPrime && (m_nPrimeLots > 0 || m_bWantPrime);
      if (!m_bHoard || bPrimeWanted || m_bFull) hand.Do(lot, {lot.GetCategory() == kCategoryLot ? kLotBuy : kLotCmdBuy});
    }
    if (m_Listed < m_Wants.sell && bMine && !lot.HasJob() && lot.m_nState == kPlotNormal &&
        lot.GetCategory() == kCategoryHouse && res.m_nMoney >= 0 && hand.Do(lot, {kLotCmdSell}))
      ++m_Listed;
  }

  SimHand& m_Hand;
  SimTownHost* m_pHost;
  Wants m_Wants;
  int m_Listed = 0;
  int m_Demolished = 0;
  int m_nWanted = -1;       // a model a goal still asks for
  bool m_bWantPrime = false;  // ... on a prime lot
  int m_nPrimeLots = 0;
  int m_nUpgradeModel = -1;  // a model whose upgrades a goal counts
  int m_nUpgradeParts = 0;
  bool m_bInspect = false;
  bool m_bHoard = false;
  bool m_bSaving = false;
  bool m_bAppeal = false;
  bool m_bFull = false;
  bool m_bRent = false;
  bool m_bEmptyLot = false;  // the player has a lot to build on
};
