// The town of the current level: its 24 lots read from the lot and layout files, the order in
// which the town offers its lots, the selected and hovered lot, the mouse on the map, the bottom-bar
// menu of a lot, appeal, the counts and finders the goals, menus and events ask, and the save record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/town/housetown.h"
#include "game/town/plot.h"
#include "game/town/plotcounts.h"
#include "game/town/plothost.h"
#include "game/town/sprites/mapsprite.h"
#include "game/town/townqueries.h"

class CFenInfo;
class CLevelMgr;
class CRezMgr;
class CTownMap;

class CPlotMgr : public CPlotCounts, public CTownQueries {
 public:
  static constexpr int kMaxPlots = 24;
  static constexpr int kMaxDecor = 24;
  static constexpr int kSaveWords =
      1 + kMaxPlots * CPlot::kSaveWords + 1 + kMaxDecor * CMapSprite::kSaveWords + 3 + kMaxPlots + 2;
  static constexpr size_t kSaveSize = kSaveWords * 4;

  CPlotMgr();
  ~CPlotMgr() override;

  // The level's four names; false when one is null or a file cannot be read.
  bool Create(const char* pszStyle, const char* pszMap, const char* pszPlots, const char* pszLayout);
  void Term();
  void Reset();
  // The lot and layout files from their text (the archive loaders read the items and call these).
  bool LoadPlots(const char* pszName);
  bool LoadLayout(const char* pszName);
  bool LoadPlotsText(const char* pText, int nLength);
  bool LoadLayoutText(const char* pText, int nLength);
  // Null position, too little space, or (loading) a lot or decor count past 24, a selected or
  // hovered lot or sale-order entry outside the lots, or a bad lot record: null, and the town is
  // left as it was.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  CPlot* AddPlot(int x, int y, int nPrime);
  bool PlaceBuilding(int nPlot, int nModel, int nOwner, bool bRundown, bool bPrime);
  CPlot* GetFirstPlot();
  CPlot* GetNextPlot();
  CPlot* GetPlot(int nIndex);
  const CPlot* GetPlot(int nIndex) const;
  int GetPlotCount() const { return m_nCount; }
  CPlot* GetSelectedPlot();
  const CPlot* GetSelectedPlot() const;
  CPlot* GetHoveredPlot();
  void Select(CPlot* pLot);
  void Deselect();
  int SetHovered(const CPlot* pLot);
  CPlot* FindNearestPlot(int x, int y);
  bool OnClick(int x, int y);
  void OnMouseMove(int x, int y);
  bool OnRightButton(int, int) { return false; }
  bool ShowPlotMenu(const CPlot* pLot, bool bPost);
  // The bar menu of the lot without opening it; 0 for none.
  static int GetPlotMenuId(const CPlot* pLot);
  void Update();
  bool RebuildBackdrop(bool bWithHouses);
  bool RedrawPlot(const CPlot* pLot);
  void LockAllPlots();
  void UnlockAllPlots();
  void StopJobSounds();
  void RequestBackdropRebuild() { m_bRebuild = true; }
  // In developer mode the next layout comes from the data folder's development copy.
  void RequestDevReload() { m_bDevReload = true; }
  void SetInputBlocked(bool bBlocked) { m_bInputBlocked = bBlocked; }
  bool IsInputBlocked() const { return m_bInputBlocked; }
  int GetSaleOrder(int i) const { return i >= 0 && i < kMaxPlots ? m_anSaleOrder[i] : -1; }
  int GetDecorCount() const { return m_nDecor; }
  const CMapSprite& GetDecor(int i) const { return m_aDecor[i]; }

  int ComputeAppeal();
  int GetNeighbourAppeal(const CPlot* pLot) const;
  int GetNeighbours(const CPlot* pLot, CPlot** apOut, int nRadius);
  bool GetScreenPos(const CPlot* pLot, int* pX, int* pY) const;
  int GetSaleCompetition(const CPlot* pLot) const;
  int GetTaxOfficeBonus(int nAmount) const;
  int GetExpectedIncome(const CPlayerRes* pRes) const;
  int GetCycleIncome(const CPlayerRes* pRes) const override;
  int GetNetWorth(const CPlayerRes* pRes) const;
  int AnimateRentCollections(const CPlayerRes* pRes) override;
  int LaunchEarningsFlyUps();

  // Counts (CPlotCounts, CTownQueries) and finders.
  int CountEmptyLots() const override;
  int CountByStateOwnerCategory(int nState, int nOwner, int nCategory) const;
  int CountByState(int nState) const;
  int CountByStateModel(int nState, int nModel) const;
  int CountByCategory(int nCategory) const;
  int CountNegativeAppeal(bool bPlayerOnly) const override;
  int CountAppealAtLeast(int nModel, int nMinimum) const override;
  int CountAppealBelow(int nMaximum, bool bPlayerOnly) const override;
  int CountPrimePlots() const;
  int CountPlayerPrimePlots() const override;
  int CountTownPrimePlots() const;
  int CountPlayerPrimeModel(int nModel) const override;
  int CountPlayerWithParts(int nParts) const override;
  int CountPlayerModelWithParts(int nModel, int nParts) const;
  int CountPlayerModelUpgraded(int nModel, int nParts) const override;
  int CountPlayerCategoryUpgraded(int nCategory, int nParts) const override;
  int CountPlayerModel(int nModel) const override;
  int CountTownModel(int nModel) const;
  bool OwnsModel(int nModel) const;
  bool HasModel(int nModel) const override;
  bool HasBlacksmith() const { return OwnsModel(kModelBlacksmith); }
  int CountBusyWorkers(int nOwner) const override;
  int CountBusyFarmers(int nOwner) const override;
  int CountByJob(int nJob) const override;
  int CountByJobAndArg(int nJob, int nArgument) const;
  int CountBusyPlots() const override;
  int CountBusyPlotsExceptPayouts() const override;
  CPlot* FindByJob(int nJob);
  int CountTownForSale(int nModel, bool bRundown) const;
  CPlot* FindTownRundownForSale();
  CPlot* FindLongestForSale();
  int CountPlayerLandscapedModel(int nModel) const override;
  int CountPlayerLandscaped(int nCategory) const override;
  int CountPlayerPainted(int nModel, int nColor) const override;
  int CountDonated() const override;
  int CountRundown() const override;
  int CountTownRundown() const;
  int GetCycleIncome() const override;

  // Random pickers; the draws come from the range function (tests script them).
  CPlot* PickRandomByStateOwner(int nState, int nOwner);
  CPlot* PickRandomByStateOwnerCategory(int nState, int nOwner, int nCategory);
  CPlot* PickRandomByStateOwnerModel(int nState, int nOwner, int nModel);
  CPlot* PickRandomByCategories(int nState, int nOwner, const int* pCategories, int nCategories,
                                uint32_t dwMinStateTime, uint32_t dwMinOwnedTime);
  CPlot* PickRandomIdleHouseOrFarm(uint32_t dwMinOwnedTime, uint32_t dwMinStateTime);
  CPlot* PickRandomIdleRental(uint32_t dwMinStateTime);
  CPlot* PickDamageTarget();
  CPlot* PickDamageTargetOrOldest();
  CPlot* PickDamageTargetMinTime(uint32_t dwMinStateTime);
  CPlot* PickHarvestTarget();
  CPlot* PickHarvestTargetOrLargest();
  void SetRandom(int (*pfnRandomRange)(int, int), int (*pfnRand)()) {
    m_pfnRandomRange = pfnRandomRange;
    m_pfnRand = pfnRand;
  }

  // The level's values, filled by the play screen at each level start.
  void SetLevel(const CTownLevel& level) { m_Level = level; }
  static CTownLevel GetTownLevel(const CLevelMgr& level);
  // The level's values and its town from the level record's four names.
  bool CreateForLevel(const CLevelMgr& level);
  const CTownLevel& GetLevel() const { return m_Level; }
  // The resources the goals' income count reads (the player's by default).
  void SetResources(const CPlayerRes* pRes) { m_pRes = pRes; }
  // The archives the files come from (the game's own by default).
  void SetArchives(CRezMgr* pRez) { m_pRez = pRez; }
  // The town's backdrop, set by the screen that shows the town: Term clears it, and its title
  // strip above the bar is drawn again from it (false without one).
  void SetTownMap(CTownMap* pMap) { m_pMap = pMap; }
  bool DrawMapTitle();

  // The town the house records see (set while the manager lives).
  CHouseTown* GetHouseTownSide() { return &m_HouseSide; }

 private:
  class CHouseSide : public CHouseTown {
   public:
    explicit CHouseSide(CPlotMgr& mgr) : m(mgr) {}
    const CHouse* GetPlotHouse(int nPlot) const override;
    int GetPrimeMark(int nPlot) const override;
    int GetPlotState(int nPlot) const override;
    void SetState(int nPlot, int nState) override;
    bool CanUpgradePart(int nPlot, int nPart, int nOption) const override;
    void AnimateCompound(int nPlot) override;
    int GetSelectedPlot() const override { return m.m_nSelected; }
    int CountPlayerModel(int nModel) const override { return m.CountPlayerModel(nModel); }
    unsigned GetTaxesCompoundIntervalSecs() const override { return m.m_Level.dwTaxesCompoundIntervalSecs; }
    unsigned GetParkDirtyFirstTimeSecs() const override { return m.m_Level.dwParkDirtyFirstTimeSecs; }
    unsigned GetParkDirtyIntervalSecs() const override { return m.m_Level.dwParkDirtyIntervalSecs; }
    int GetPlaySubState() const override;
    void SetBottomBarRedraw() override;

   private:
    CPlotMgr& m;
  };

  bool IsOurs(const CPlot* pLot) const;
  CPlot* PickDamage(bool bOrOldest, bool bAtLeast, uint32_t dwMinStateTime);
  CPlot* PickAmong(CPlot** apLots, int n);
  bool LoadItem(const char* pszDir, const char* pszName, CFenInfo& info) const;
  bool ReadPlots(const CFenInfo& info);
  bool ReadLayout(const CFenInfo& info);

  int m_nCount = 0;
  CPlot m_aPlots[kMaxPlots];
  int32_t m_anSaleOrder[kMaxPlots];
  int m_nCursor = 0;
  int m_nSelected = -1;
  int m_nHovered = -1;
  bool m_bRebuild = false;
  bool m_bInputBlocked = false;
  bool m_bDevReload = false;
  int m_nDecor = 0;
  CMapSprite m_aDecor[kMaxDecor];
  CTownLevel m_Level;
  const CPlayerRes* m_pRes = nullptr;
  CRezMgr* m_pRez = nullptr;
  CTownMap* m_pMap = nullptr;
  int (*m_pfnRandomRange)(int, int) = nullptr;
  int (*m_pfnRand)() = nullptr;
  CHouseSide m_HouseSide{*this};
};

extern CPlotMgr g_PlotMgr;
// The appeal a building of the model gives the lots around it (Bank -20 ... Abbey +20).
int GetNeighbourEffect(int nModel);
