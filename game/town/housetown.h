// What a house record asks of the town around it: its lot (prime mark, state, the upgrade rule,
// the compounding animation), the plot manager (the selected lot, the player's buildings), the
// level record's timings, the play state's sub-state and the bottom bar's redraw flag. The plot
// manager implements it; tests give a small fake. Without a town every lot counts as no lot.
#pragma once

class CHouse;

class CHouseTown {
 public:
  virtual ~CHouseTown() = default;

  // The house of a live lot; null for an index outside the live lots.
  virtual const CHouse* GetPlotHouse(int nPlot) const = 0;
  // The lot's prime mark (prime when above 0), its state and the state change.
  virtual int GetPrimeMark(int nPlot) const = 0;
  virtual int GetPlotState(int nPlot) const = 0;
  virtual void SetState(int nPlot, int nState) = 0;
  // Whether the lot allows the option of a part (houses) or the part (farms, option 0).
  virtual bool CanUpgradePart(int nPlot, int nPart, int nOption) const = 0;
  virtual void AnimateCompound(int nPlot) = 0;

  virtual int GetSelectedPlot() const = 0;  // -1 for none
  virtual int CountPlayerModel(int nModel) const = 0;

  virtual unsigned GetTaxesCompoundIntervalSecs() const = 0;
  virtual unsigned GetParkDirtyFirstTimeSecs() const = 0;
  virtual unsigned GetParkDirtyIntervalSecs() const = 0;

  virtual int GetPlaySubState() const = 0;  // 2 while playing
  virtual void SetBottomBarRedraw() = 0;
};

// The town the houses live in (null: none, so no lot is live).
void SetHouseTown(CHouseTown* pTown);
CHouseTown* GetHouseTown();
// Whether the index names a live lot of the town, and whether that lot is prime.
bool IsLivePlot(int nPlot);
bool IsPrimePlot(int nPlot);
