// What the player resources ask of the town: the plot manager answers these; tests give a small
// fake. The player's lots are those whose house owner is 1. Without a town every count is 0 and
// nothing is owned.
#pragma once

class CPlayerRes;

class CTownQueries {
 public:
  virtual ~CTownQueries() = default;

  // Sum of the job workers of the owner's lots whose job is not a farm job (16, 17) / is one.
  virtual int CountBusyWorkers(int nOwner) const = 0;
  virtual int CountBusyFarmers(int nOwner) const = 0;
  // The player owns a lot of the model whose job is neither construction (3) nor demolition (4).
  virtual bool HasModel(int nModel) const = 0;
  // The player's lots of the model, any job.
  virtual int CountPlayerModel(int nModel) const = 0;
  // The player's lots of the category with at least nParts bought upgrade parts.
  virtual int CountPlayerCategoryUpgraded(int nCategory, int nParts) const = 0;
  // What one income cycle pays; 0 for null resources.
  virtual int GetCycleIncome(const CPlayerRes* pRes) const = 0;
  // Plays the collect-rent animation over every player's rental house in state 0; their number.
  virtual int AnimateRentCollections(const CPlayerRes* pRes) = 0;
};

// The town the player resources read (null: none). The plot manager sets it while it lives.
inline CTownQueries*& TownQueriesSlot() {
  static CTownQueries* s_pTown = nullptr;
  return s_pTown;
}
inline void SetTownQueries(CTownQueries* pTown) { TownQueriesSlot() = pTown; }
inline CTownQueries* GetTownQueries() { return TownQueriesSlot(); }
