// The town drawn on screen: what the lots ask of the screen (their pictures, icons, particles,
// trucks, job loops, backdrop, the mayor's talks and the user's seen-flags) answered with the
// town's sprites and g_TownMap. The play screen installs it (or a class built on it that adds
// menus and commands) with SetTownHost.
#pragma once

#include "game/town/plothost.h"
#include "game/town/sprites/housesprites.h"

class CTownScreenHost : public CTownHost {
 public:
  void Animate(int nPlot, EAnim eAnim) override;
  bool LaunchWorkerTrucks(int nPlot) override;
  void PlaySound(const char* pszName) override;
  void FadeJobSound(int nPlot, int nPercent, int nMs) override;
  void StopJobSoundIfLast(int nJob, int nFadeMs) override;
  void StopJobSounds() override;
  bool DrawPlot(int nPlot) override;
  bool RebuildBackdrop() override;
  bool LoadTownMap(const char* pszMap, const char* pszStyle) override;
  void MayorSay(const char* pszTopic) override;
  void MarkUpgradeSeen(int nOption) override;
  void MarkConstructSeen(int nModel) override;

  // At a level start, after the town is built: the hover and selection markers and the house
  // sprites of every lot. False when the sprite list cannot make them.
  bool CreateSprites();
  void RemoveSprites();
  CHouseSprites& GetHouseSprites(int nPlot) { return m_aHouses[nPlot >= 0 && nPlot < kLots ? nPlot : 0]; }

 private:
  static constexpr int kLots = 24;
  CHouseSprites m_aHouses[kLots];
  // The fly-ups of one level end follow each other: the clock they were planned at and the times
  // the next one shows and flies.
  unsigned m_dwFlyPlanned = 0xFFFFFFFFu;
  int m_nFlyStart = 0;
  int m_nFlyEnd = 0;
};
