// A small greedy player for whole levels: it reads the level's goals from the goal manager and each
// turn does what a player could, through the lots' can/start calls and the resources' purchases
// only. The town's market (lots offered, the player's listed houses bought) runs at the level's
// own sale timer, as the play screen's events would.
#pragma once

#include <cstdint>

#include "game/core/gameglobals.h"
#include "game/goals/goalenv.h"
#include "game/goals/goalmgr.h"
#include "game/town/housemodel.h"
#include "game/levels/levelmgr.h"
#include "game/player/playerres.h"
#include "game/town/plotmgr.h"

// The play screen as the goals see it: the level runs and the mayor reveals hidden goals at once.
class SimGoalHost : public CGoalHost {
 public:
  bool IsLevelRunning() const override { return true; }
  int GetTownAppeal() const override { return 0; }
  bool IsMayorTalking() const override { return false; }
  bool MayorSay(const char*, int) override { return true; }
  int GetOpenMenuId() const override { return 0; }
  void SetBottomBarRedraw() override {}
  void SetTopBarRedraw() override {}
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

  // One turn of the player at the given time of the level.
  void Turn() {
    CPlayerRes& res = g_PlayerRes;
    m_nWanted = -1;
    m_bInspect = false;
    m_bHoard = false;
    int open = 0;
    for (int i = 0; i < g_GoalMgr.GetCount(); ++i) {
      CGoalBase* g = g_GoalMgr.GetGoal(i);
      if (g->Check()) continue;
      ++open;
      if (g->GetType() == 2 || g->GetType() == 13) m_nWanted = g->GetWord(0);
      if (g->GetType() == 11) m_bInspect = true;
      if (g->GetType() == 1) m_bHoard = true;
    }
    // Inspections need a carpenter in the town.
    if (m_bInspect && m_nWanted < 0 && g_PlotMgr.CountPlayerModel(kModelCarpenter) == 0) m_nWanted = kModelCarpenter;
    // A money goal left on its own is reached by saving the rent.
    m_bHoard = m_bHoard && open == 1;
    if (m_nWanted >= 0) SaveForModel();
    int workersWanted = m_Wants.workers > 4 ? m_Wants.workers : 4;
    if (!m_bHoard) {
      if (res.GetFreeWorkers() < 2 || res.m_nWorkers < workersWanted) res.HireWorkers(0);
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
  // Workers and materials toward building the wanted model, and a lot to build it on.
  void SaveForModel() {
    CPlayerRes& res = g_PlayerRes;
    int w = 0, m = 0, s = 0;
    CPlot* empty = nullptr;
    CPlot* spare = nullptr;
    for (CPlot* lot = g_PlotMgr.GetFirstPlot(); lot; lot = g_PlotMgr.GetNextPlot()) {
      if (!lot->IsPlayers() || lot->HasJob()) continue;
      if (lot->GetCategory() == kCategoryLot) empty = lot;
      else if (lot->GetCategory() == kCategoryHouse && lot->m_House.m_nModel != m_nWanted &&
               lot->m_nState == kPlotNormal)
        spare = lot;
    }
    if (!empty) {
      if (spare && spare->CanDemolish()) spare->StartDemolish();
      return;
    }
    if (!empty->GetConstructCost(m_nWanted, &w, &m, &s)) return;
    if (res.GetFreeWorkers() < w) res.HireWorkers(0);
    if (res.m_nMaterials < m) res.BuyMaterials(0);
  }

  void PlayLot(CPlot& lot) {
    CPlayerRes& res = g_PlayerRes;
    if (lot.IsPlayers() && lot.m_nState == kPlotForSale) return;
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
    if (lot.CanInspect()) lot.StartInspect();
    if (m_nWanted >= 0) {
      if (lot.CanConstruct(m_nWanted)) lot.StartConstruct(m_nWanted);
    } else if (lot.CanConstruct(kModelTownhome))
      lot.StartConstruct(kModelTownhome);
    else if (lot.CanConstruct(kModelBungalow))
      lot.StartConstruct(kModelBungalow);
    int part = lot.m_House.GetNumUpgrades();
    if (m_nWanted < 0 && !m_bInspect && !m_bHoard && lot.GetCategory() == kCategoryHouse &&
        lot.CanUpgradePart(part, 0))
      lot.StartUpgrade(part, 0, GetUpgradeOptionId(lot.m_House.m_nModel, part, 0));
    if (!m_bHoard && lot.m_nState == kPlotForSale && lot.m_House.m_nOwner == kOwnerTown && lot.CanAffordPlot())
      lot.Buy();
    if (m_Listed < m_Wants.sell && lot.IsPlayers() && !lot.HasJob() && lot.m_nState == kPlotNormal &&
        lot.GetCategory() == kCategoryHouse && res.m_nMoney >= 0 && lot.PutUpForSale())
      ++m_Listed;
  }

  const CLevelMgr& m_Level;
  Wants m_Wants;
  uint32_t m_dwSaleMs = 30000;
  int m_Listed = 0;
  int m_Demolished = 0;
  int m_nWanted = -1;  // a model a goal still asks for
  bool m_bInspect = false;
  bool m_bHoard = false;
};
