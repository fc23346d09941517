// What the lots and the town ask of the screen around them: pictures and animations on a lot, sounds,
// the bottom bar, posted commands, the mayor, the tutorial's tips, the profile's seen-flags and the
// goals. The play screen implements it; without one every call does nothing, which is what a town
// run without drawing needs. Tests record the calls.
#pragma once

class CTownHost {
 public:
  virtual ~CTownHost() = default;

  // The one-shot pictures a lot shows.
  enum EAnim {
    kAnimSold,
    kAnimRefusedOffer,
    kAnimUpgradeStars,
    kAnimFirstUpgradeTalk,
    kAnimFireworks,
    kAnimPaintGlow,
    kAnimLandscapeFlowers,
    kAnimHarvestMoney,
    kAnimHarvestMaterials,
    kAnimPayout,
    kAnimShopIncome,
    kAnimSplash,
    kAnimCompound,
    kAnimRentCollection,
    kAnimEarningsFlyUp,
  };
  virtual void Animate(int /*nPlot*/, EAnim /*eAnim*/) {}
  // Sends the worker trucks to the lot; they start its job when they arrive. False when no trucks
  // run (no drawing): the lot then starts the job at once.
  virtual bool LaunchWorkerTrucks(int /*nPlot*/) { return false; }
  virtual void PlaySound(const char* /*pszName*/) {}
  // The looping sound of the lot's job: faded to a volume, or faded out when no other lot runs it.
  virtual void FadeJobSound(int /*nPlot*/, int /*nPercent*/, int /*nMs*/) {}
  virtual void StopJobSoundIfLast(int /*nJob*/, int /*nFadeMs*/) {}
  virtual void StopJobSounds() {}

  // The town backdrop: one lot drawn again, or every house; false without a backdrop.
  virtual bool DrawPlot(int /*nPlot*/) { return false; }
  virtual bool RebuildBackdrop() { return false; }
  // Loads the map picture under the houses; a town without drawing has nothing to load.
  virtual bool LoadTownMap(const char* /*pszMap*/, const char* /*pszStyle*/) { return true; }

  virtual void OpenMenu(int /*nMenu*/, bool /*bPost*/) {}
  virtual void PostCommand(int /*nCommand*/) {}
  virtual void MayorSay(const char* /*pszTopic*/) {}

  virtual bool AllGoalsMetExceptRent() const { return false; }
  // The tips after the first refused high (1) and low (2) offer.
  virtual void SetRefusedOfferTip(int /*nWhich*/) {}
  // The current user's seen-flags and construction counts.
  virtual void MarkUpgradeSeen(int /*nOption*/) {}
  virtual void MarkConstructSeen(int /*nModel*/) {}
  virtual void CountConstruction(int /*nCategory*/) {}
  virtual void SetTownAppeal(int /*nAppeal*/) {}
};

// The level's values the lots read; the play screen fills them at each level start.
struct CTownLevel {
  int nLevel = 1;
  unsigned dwDamageHouseIntervalSecs = 0;
  unsigned dwHarvestIntervalSecs = 0;
  int nHarvestRewardMoney = 150;
  int nHarvestRewardMaterials = 150;
  unsigned dwTaxesCompoundIntervalSecs = 0;
  unsigned dwParkDirtyFirstTimeSecs = 0;
  unsigned dwParkDirtyIntervalSecs = 0;
};

inline CTownHost*& TownHostSlot() {
  static CTownHost* s_pHost = nullptr;
  return s_pHost;
}
inline void SetTownHost(CTownHost* pHost) { TownHostSlot() = pHost; }
// Never null: a host that does nothing stands in for a missing one.
inline CTownHost* GetTownHost() {
  static CTownHost s_Silent;
  return TownHostSlot() ? TownHostSlot() : &s_Silent;
}
