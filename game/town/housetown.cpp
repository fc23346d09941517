// The town the house records look their lots up in.
#include "game/town/housetown.h"

namespace {
CHouseTown* g_pHouseTown = nullptr;
}  // namespace

void SetHouseTown(CHouseTown* pTown) { g_pHouseTown = pTown; }
CHouseTown* GetHouseTown() { return g_pHouseTown; }

// A lot outside the live lots counts as no lot at all.
bool IsLivePlot(int nPlot) { return g_pHouseTown && g_pHouseTown->GetPlotHouse(nPlot) != nullptr; }

bool IsPrimePlot(int nPlot) { return IsLivePlot(nPlot) && g_pHouseTown->GetPrimeMark(nPlot) > 0; }
