// A small greedy player for whole levels: it reads the level's goals from the goal manager and each
// turn does what a player could, through the lots' can/start calls and the resources' purchases
// only. It answers what the town's events bring (damage, fires, outages, offers, letters, illness)
// as a player would. Without the town's own events, Market stands in for their sales at the
// level's own sale timer.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/core/gameglobals.h"
#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/levels/levelmgr.h"
#include "game/player/gamerules.h"
#include "game/player/playerres.h"
#include "game/town/housemodel.h"
#include "game/mail/mailmgr.h"
#include "game/town/plotmgr.h"
#include "screens/mail/maildialog.h"

// The play screen as the goals see it: the level runs and the mayor reveals hidden goals at once.
class SimGoalHost : public CGoalHost {
 public:
  bool IsLevelRunning() const override { return true; }
  int GetTownAppeal() const override { return nTownAppeal; }
  bool IsMayorTalking() const override { return false; }
  bool MayorSay(const char*, int) override { return true; }
  int GetOpenMenuId() const override { return 0; }
  void SetBottomBarRedraw() override {}
  void SetTopBarRedraw() override {}

  int nTownAppeal = 0;  // what the play screen keeps from the plot manager each frame
};

class SimPlayer {
 public:
  // What the goals ask for, summed by kind.
  struct Wants {
    int sell = 0, demolish = 0, workers = 0, farmers = 0;
  };

  explicit SimPlayer(const CLevelMgr& level) : m_Level(level) {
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
    int sell = m_Level.Column(CLevelData::kSellFirst);
    m_dwSaleMs = static_cast<uint32_t>(sell > 0 ? sell : 30) * 1000;
  }

  // One turn of the player, dwLeftMs before the level's time runs out.
  void Turn(uint32_t dwLeftMs) {
    CPlayerRes& res = g_PlayerRes;
    ReadGoals(dwLeftMs);
    if (m_nWanted >= 0) SaveForModel();
    int workersWanted = m_Wants.workers > 4 ? m_Wants.workers : 4;
    // The sick are healed at once: they hold back every job that needs them.
    if (res.m_nSickWorkers > 0 && res.CanHealWorkers(res.m_nSickWorkers)) res.HealWorkers(res.m_nSickWorkers);
    if (res.m_nSickFarmers > 0 && res.CanHealFarmers(res.m_nSickFarmers)) res.HealFarmers(res.m_nSickFarmers);
    if (!m_bHoard) {
      if (res.m_nWorkers < workersWanted) res.HireWorkers(0);
      if (res.m_nFarmers < m_Wants.farmers) res.HireFarmers(0);
      if (res.m_nMaterials < 200) res.BuyMaterials(0);
    }
    for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) PlayLot(*lot);
  }

  // The town's market at the level's sale timer: a town lot is offered, a listed house is bought.
  void Market(uint32_t dwLevelMs) {
    if (dwLevelMs < m_dwNextSale) return;
    m_dwNextSale = dwLevelMs + m_dwSaleMs;
    for (int k = 0; k < CPlotMgr::kMaxPlots; ++k) {
      CPlot* lot = g_PlotMgr.GetPlot(g_PlotMgr.GetSaleOrder(k));
      if (lot && lot->m_House.m_nOwner == kOwnerTown && lot->m_nState == kPlotNormal &&
          lot->m_dwResaleCountdown == 0) {
        lot->SetState(kPlotForSale);
        break;
      }
    }
    if (CPlot* listed = g_PlotMgr.FindLongestForSale()) listed->Sell(listed->m_House.GetValue(0), kOwnerTown);
  }

  uint32_t m_dwNextSale = 0;

 private:
  static bool Unlocked(int nModel) {
    return CGameRules::IsUnlocked(nModel, g_PlotMgr.GetLevel().nLevel, g_nGameMode, g_nCurrentTrack);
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
      if (Unlocked(m) && need <= res.m_nMoney && GetHouseModel(m)->m_nRent > GetHouseModel(best)->m_nRent) best = m;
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
          if (m_nWanted < 0) m_nWanted = g->GetWord(0);
          break;
        case 13:
          if (m_nWanted < 0 || !m_bWantPrime) m_nWanted = g->GetWord(0), m_bWantPrime = true;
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
    if (m_bInspect && m_nWanted < 0 && g_PlotMgr.CountPlayerModel(kModelCarpenter) == 0 && Unlocked(kModelCarpenter))
      m_nWanted = kModelCarpenter;
    // Landscaping needs a stone mason in the town.
    if (m_bAppeal && m_nWanted < 0 && g_PlotMgr.CountPlayerModel(kModelStoneMason) == 0 && Unlocked(kModelStoneMason))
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
    CPlayerRes& res = g_PlayerRes;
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
      if (spare && spare->CanDemolish()) spare->StartDemolish();
      return;
    }
    if (!empty->GetConstructCost(m_nWanted, &w, &m, &s)) return;
    if (res.GetFreeWorkers() < w) res.HireWorkers(0);
    if (res.m_nMaterials < m) res.BuyMaterials(res.m_nMaterials + 1000 < m ? 3 : 0);
  }

  bool WantsUpgrade(const CPlot& lot) const {
    if (m_bHoard || lot.GetCategory() != kCategoryHouse) return false;
    if (m_nUpgradeModel > 0) return lot.m_House.m_nModel == m_nUpgradeModel;
    // With money to spare the rent is raised on every house at once.
    const int nBuildWorkers = m_nWanted >= 0 ? GetHouseModel(m_nWanted)->m_aJobCost[kJobCostConstruct].m_nWorkers : 0;
    const bool bSpare = g_PlayerRes.m_nMoney > 100000 && g_PlayerRes.GetFreeWorkers() > nBuildWorkers;
    return m_nWanted < 0 || m_nUpgradeParts > 0 || m_bAppeal || (m_bRent && (!m_bEmptyLot || bSpare));
  }

  // A letter or a royalty check is opened as the mail dialog would: its money, never below zero.
  static void OpenLetter(CPlot& lot) {
    const bool bRoyalty = lot.m_nState == kPlotRoyaltyCheck;
    const bool bChest = lot.m_nState == kPlotCommunityChest;
    g_PlotMgr.Select(&lot);
    g_PlotMgr.Deselect();
    if (bRoyalty) ++g_LevelCounters.m_nRoyaltyChecks, ++g_GameCounters.m_nRoyaltyChecks;
    CMail letter;
    ChooseMailLetter(letter, bRoyalty, bChest, g_PlotMgr.GetLevel().nLevel, g_MailMgr, nullptr);
    if (letter.m_nMoney > 0) g_PlayerRes.AddMoneyCapped(letter.m_nMoney, true);
    if (letter.m_nMoney < 0) g_PlayerRes.m_nMoney = std::max(0, g_PlayerRes.m_nMoney + letter.m_nMoney);
  }

  void PlayLot(CPlot& lot) {
    CPlayerRes& res = g_PlayerRes;
    // A listed house sells at the first offer.
    if (lot.IsPlayers() && lot.m_nState == kPlotOffer) lot.Sell(lot.m_House.m_nOfferPrice, lot.m_House.m_nOfferOwner);
    if (lot.IsPlayers() && (lot.m_nState == kPlotChanceMail || lot.m_nState == kPlotCommunityChest ||
                            lot.m_nState == kPlotRoyaltyCheck))
      OpenLetter(lot);
    if (lot.IsPlayers() && (lot.m_nState == kPlotForSale || lot.m_nState == kPlotOffer)) return;
    if (lot.CanRepair()) lot.StartRepair();
    if (lot.CanRestore()) lot.StartRestore();
    if (lot.CanHarvest()) lot.StartHarvest();
    if (lot.m_nState == kPlotTaxesDue) lot.PayTaxes();
    if (lot.CanWaterResponse()) lot.StartWaterResponse();
    if (lot.CanUtilityResponse()) lot.StartUtilityResponse();
    if (lot.CanMedicResponse()) lot.StartMedicResponse();
    if (lot.CanCleanPark()) lot.StartCleanPark();
    if (lot.CanAssign()) lot.StartAssign();
    if (m_Demolished < m_Wants.demolish && lot.GetCategory() == kCategoryHouse && lot.CanDemolish() &&
        lot.StartDemolish())
      ++m_Demolished;
    if (m_bInspect && lot.CanInspect()) lot.StartInspect();
    if (m_bAppeal && lot.CanLandscape()) lot.StartLandscape();
    if (m_nWanted >= 0) {
      if ((!m_bWantPrime || lot.m_nPrime) && lot.CanConstruct(m_nWanted)) lot.StartConstruct(m_nWanted);
    } else if (lot.CanConstruct(BestRentModel())) {
      lot.StartConstruct(BestRentModel());
    } else if (lot.CanConstruct(kModelBungalow)) {
      lot.StartConstruct(kModelBungalow);
    }
    int part = lot.m_House.GetNumUpgrades();
    if (WantsUpgrade(lot) && lot.CanUpgradePart(part, 0))
      lot.StartUpgrade(part, 0, GetUpgradeOptionId(lot.m_House.m_nModel, part, 0));
    if (lot.m_nState == kPlotForSale && lot.m_House.m_nOwner == kOwnerTown && lot.CanAffordPlot()) {
      const bool bPrimeWanted = lot.m_nPrime && (m_nPrimeLots > 0 || m_bWantPrime);
      if (!m_bHoard || bPrimeWanted || m_bFull) lot.Buy();
    }
    if (m_Listed < m_Wants.sell && lot.IsPlayers() && !lot.HasJob() && lot.m_nState == kPlotNormal &&
        lot.GetCategory() == kCategoryHouse && res.m_nMoney >= 0 && lot.PutUpForSale())
      ++m_Listed;
  }

  const CLevelMgr& m_Level;
  Wants m_Wants;
  uint32_t m_dwSaleMs = 30000;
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
