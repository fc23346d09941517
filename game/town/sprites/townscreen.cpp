/*
 * Turns a lot's requests into sprites, sounds, map drawing and talk. Animate looks the lot up and
 * routes each kind of animation to its launcher, and most other methods pass their call straight
 * on to the job sounds, g_TownMap, the mayor or the current user. CreateSprites fills the house
 * sprites and the two marker groups at a level start, and RemoveSprites empties them again. The
 * fly-up times are the state that one Animate call leaves for the next.
 */
#include "game/town/sprites/townscreen.h"

#include "engine/sprite/spritemgr.h"
#include "game/core/gameglobals.h"
#include "game/profile/user.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/launchers.h"
#include "game/town/sprites/lotlogics.h"
#include "game/town/sprites/townmap.h"
#include "game/town/sprites/trucks.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "ui/talk/person.h"

namespace {

// On false the two outputs stay unwritten, so a caller must test the result before using them.
bool LotPosition(int nPlot, int* pX, int* pY) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  *pX = lot->m_nX;
  *pY = lot->m_nY;
  return true;
}

}  // namespace

bool CTownScreenHost::CreateSprites() {
  // Clearing first lets this run again for a new level without doubling the markers.
  RemoveSprites();
  CSpriteMgr* mgr = GetGameSpriteMgr();
  if (!mgr || !mgr->AddSpriteByLogicName(kSelectionGroup, 0, 0, 50, "PlotSelectionLogic", 0) ||
      !mgr->AddSpriteByLogicName(kHoverGroup, 0, 0, 45, "PlotHoverLogic", 0))
    return false;
  SetHouseLotLookup(LotPosition);
  bool bAll = true;
  // Init stands left of bAll, so a failed house does not stop the later ones from being set up.
  for (int i = 0; i < g_PlotMgr.GetPlotCount() && i < kLots; ++i) bAll = m_aHouses[i].Init(i) && bAll;
  return bAll;
}

void CTownScreenHost::RemoveSprites() {
  for (CHouseSprites& h : m_aHouses) h.Term();
  RemoveSpriteGroup(kSelectionGroup, false);
  RemoveSpriteGroup(kHoverGroup, false);
}

void CTownScreenHost::Animate(int nPlot, EAnim eAnim) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return;
  switch (eAnim) {
    case kAnimSold: AnimateSold(nPlot); break;
    case kAnimRefusedOffer: AnimateRejectedOffer(nPlot); break;
    case kAnimUpgradeStars: LaunchUpgradeStars(nPlot); break;
    // The talk depends on the option the job holds at this moment, so the job must not be cleared
    // before this call.
    case kAnimFirstUpgradeTalk: SayFirstUpgrade(lot->m_Job.m_nOption); break;
    case kAnimFireworks: LaunchFireworks(nPlot, lot->m_House.m_nModel); break;
    case kAnimPaintGlow: LaunchPaintGlow(nPlot); break;
    case kAnimLandscapeFlowers: LaunchLandscapeFlowers(nPlot); break;
    case kAnimHarvestMoney: AnimateHarvest(nPlot, 1); break;
    case kAnimHarvestMaterials: AnimateHarvest(nPlot, 2); break;
    case kAnimPayout: AnimatePayout(nPlot); break;
    case kAnimShopIncome: AnimateShopIncome(nPlot); break;
    case kAnimSplash: AnimateSplash(nPlot); break;
    case kAnimCompound: AnimateCompound(nPlot); break;
    case kAnimRentCollection: AnimateRentCollection(nPlot); break;
    case kAnimEarningsFlyUp: {
      // The first of a level end's fly-ups plans them all: the later the level, the sooner.
      if (m_dwFlyPlanned != g_dwGameClock) {
        m_dwFlyPlanned = g_dwGameClock;
        const int nLevel = g_PlotMgr.GetLevel().nLevel;
        int nOwned = 0;
        for (int i = 0; i < g_PlotMgr.GetPlotCount(); ++i)
          if (const CPlot* l = g_PlotMgr.GetPlot(i); l && l->IsPlayers()) ++nOwned;
        // Level 8 with four owned lots at clock 10000: start 12000, end 12000 + 1000 + 2000 =
        // 15000.
        m_nFlyStart = static_cast<int>(g_dwGameClock) + (nLevel < 7 ? 3000 : nLevel <= 10 ? 2000 : 1500);
        m_nFlyEnd = m_nFlyStart + 1000 + 500 * nOwned;
      }
      // The times move on only when a fly-up was launched, so a lot without one leaves no gap.
      // After 12000 and 15000 the next gets 12500 and 15325.
      if (LaunchEarningsFlyUp(nPlot, m_nFlyStart, m_nFlyEnd)) {
        m_nFlyStart += 500;
        m_nFlyEnd += 325;
      }
      break;
    }
  }
}

// The :: picks the free function; without it the method would call itself without end.
bool CTownScreenHost::LaunchWorkerTrucks(int nPlot) { return ::LaunchWorkerTrucks(nPlot); }

void CTownScreenHost::PlaySound(const char* pszName) { PlaySoundKey(pszName); }

void CTownScreenHost::FadeJobSound(int nPlot, int nPercent, int nMs) {
  // Without a fade the loop is set at once, and started if it is silent.
  if (nMs <= 0) ::SetJobSoundVolume(nPlot, nPercent);
  else ::FadeJobSound(nPlot, nPercent, nMs);
}

// Just the choice between fading and not fading gets through; the length is dropped.
void CTownScreenHost::StopJobSoundIfLast(int nJob, int nFadeMs) { ::StopJobSoundIfLast(nJob, nFadeMs > 0); }

void CTownScreenHost::StopJobSounds() { StopAllJobSounds(); }

bool CTownScreenHost::DrawPlot(int nPlot) { return g_TownMap.RedrawPlot(nPlot); }

bool CTownScreenHost::RebuildBackdrop() { return g_TownMap.DrawAllTownHouses(); }

bool CTownScreenHost::LoadTownMap(const char* pszMap, const char* pszStyle) { return g_TownMap.Load(pszMap, pszStyle); }

void CTownScreenHost::MayorSay(const char* pszTopic) {
  if (pszTopic) g_Mayor.Say(pszTopic, 500, false);
}

void CTownScreenHost::MarkUpgradeSeen(int nOption) {
  // Ids outside the user's array are ignored, so nothing is written past its ends.
  if (nOption >= 0 && nOption < CUser::kUpgrades) g_CurrentUser.m_aHouseUpgrades[nOption] = true;
}

void CTownScreenHost::MarkConstructSeen(int nModel) {
  if (nModel >= 0 && nModel < CUser::kHouseModels) g_CurrentUser.m_aHouseConstructs[nModel] = true;
}
