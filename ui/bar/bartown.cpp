// The bar's view of the game's plot manager.
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "ui/bar/barenv.h"

namespace {

// Forwards the bar's requests to g_PlotMgr and reads the selected plot anew at each call, keeping
// no state of its own.
class CPlotMgrBarTown : public CBarTown {
 public:
  void Deselect() override { g_PlotMgr.Deselect(); }
  // The town draws its map title with its backdrop.
  void DrawMapTitle() override { g_PlotMgr.DrawMapTitle(); }
  void LockAllPlots() override { g_PlotMgr.LockAllPlots(); }
  void UnlockAllPlots() override { g_PlotMgr.UnlockAllPlots(); }
  void SetTownInputLock(bool bLocked) override { g_PlotMgr.SetInputBlocked(bLocked); }
  // No selection gives -1, since 0 could be a plot's index.
  int GetSelectedPlot() const override {
    const CPlot* p = g_PlotMgr.GetSelectedPlot();
    return p ? p->m_nIndex : -1;
  }
  // The pointer leads into the plot itself, so the caller must not delete it.
  const CHouse* GetSelectedHouse() const override {
    const CPlot* p = g_PlotMgr.GetSelectedPlot();
    return p ? &p->m_House : nullptr;
  }
  int GetSelectedPrimeMark() const override {
    const CPlot* p = g_PlotMgr.GetSelectedPlot();
    return p ? p->m_nPrime : 0;
  }
};

CBarTown* s_pTown = nullptr;

}  // namespace

// A town set by SetBarTown wins; null there brings back the plot manager's one, made at the first
// call.
CBarTown* GetBarTown() {
  static CBarTown* s_pPlots = new CPlotMgrBarTown;
  return s_pTown ? s_pTown : s_pPlots;
}

void SetBarTown(CBarTown* pTown) { s_pTown = pTown; }
