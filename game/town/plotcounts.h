// What the goals, the bars and the play state read of the town: the plot manager's counts and the
// player's resources. The plot manager and the player resources implement these; tests give small
// fakes. Players' lots are those whose house owner is 1, the town's those with owner 0.
#pragma once

class CPlotCounts {
 public:
  virtual ~CPlotCounts() = default;

  // Lots whose building category is 0 (lots under construction included).
  virtual int CountEmptyLots() const = 0;
  // Rental houses with appeal below 0 / below nMaximum (only the player's when bPlayerOnly).
  virtual int CountNegativeAppeal(bool bPlayerOnly) const = 0;
  virtual int CountAppealBelow(int nMaximum, bool bPlayerOnly) const = 0;
  // Rental houses of the model (0 any) with appeal >= nMinimum, any owner.
  virtual int CountAppealAtLeast(int nModel, int nMinimum) const = 0;
  // The player's prime lots (prime mark above 0), all of them or of one model.
  virtual int CountPlayerPrimePlots() const = 0;
  virtual int CountPlayerPrimeModel(int nModel) const = 0;
  // The player's lots with exactly n bought upgrade parts.
  virtual int CountPlayerWithParts(int nParts) const = 0;
  // The player's lots of the model / category with at least n parts.
  virtual int CountPlayerModelUpgraded(int nModel, int nParts) const = 0;
  virtual int CountPlayerCategoryUpgraded(int nCategory, int nParts) const = 0;
  virtual int CountPlayerModel(int nModel) const = 0;
  // Lots running a job of the type.
  virtual int CountByJob(int nJob) const = 0;
  // Lots with any job, and lots with a job other than the income and payout jobs 5 and 9. The end
  // of a level waits for the second to reach 0: income jobs run all the time, so waiting for the
  // first could keep a won level from ever ending.
  virtual int CountBusyPlots() const = 0;
  virtual int CountBusyPlotsExceptPayouts() const = 0;
  // The player's landscaped lots of the model (0 any) / of the category (0 any).
  virtual int CountPlayerLandscapedModel(int nModel) const = 0;
  virtual int CountPlayerLandscaped(int nCategory) const = 0;
  // The player's painted lots of the model (0 any) in the colour (0 any).
  virtual int CountPlayerPainted(int nModel, int nColor) const = 0;
  // Lots of models 7, 18 or 40 whose donation flag is set, any owner.
  virtual int CountDonated() const = 0;
  virtual int CountRundown() const = 0;
  // What the next income cycle of the player's resources collects.
  virtual int GetCycleIncome() const = 0;
};

// The player's resources as the goals see them.
class CPlayerResCounts {
 public:
  virtual ~CPlayerResCounts() = default;
  virtual int GetMoney() const = 0;
  virtual int GetWorkers() const = 0;  // sick ones included
  virtual int GetSickWorkers() const = 0;
  virtual int GetFarmers() const = 0;  // sick ones included
  virtual int GetSickFarmers() const = 0;
};
