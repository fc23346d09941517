/*
 * Makes the short-lived sprites of a lot's events and plays the sounds and talks that go with
 * them. The Animate and Launch functions look up the lot, place sprites through Add and leave the
 * motion to the behaviour named there, passing it values in the logic's words. The job loops are
 * found by job type, not by lot, so lots with the same kind of job share one loop, and a volume
 * set for one is heard for all of them. Two functions return text in a static buffer that their
 * next call overwrites.
 */
#include "game/town/sprites/launchers.h"

#include <cstdio>

#include "engine/libs/DSndMgr/dsndmgr.h"
#include "engine/sound/soundsets.h"
#include "engine/sprite/spritemgr.h"
#include "engine/util/fenutil.h"
#include "game/core/gameglobals.h"
#include "game/player/timedjob.h"
#include "game/profile/options.h"
#include "game/profile/user.h"
#include "game/text/gametext.h"
#include "game/town/housemodel.h"
#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/houselogics.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/sprites/lotlogics.h"
#include "game/town/sprites/particles.h"
#include "game/town/sprites/spritefx.h"
#include "game/town/sprites/trucks.h"
#include "game/util/soundcues.h"
#include "game/util/spritegroups.h"
#include "ui/talk/person.h"

using namespace townfx;

namespace {

struct Box {
  int w = 60, h = 60, off = 20;
};

Box BoxOf(const CPlot& lot) {
  Box b;
  // The box is filled through pointers, so a failed look-up resets it to 60 by 60 with offset 20,
  // whatever was written.
  if (!GetModelBox(lot.m_House.m_nModel, &b.w, &b.h, &b.off)) b = Box();
  return b;
}

CSprite* Add(int nGroup, int x, int y, int nDepth, const char* pszLogic, int nPlot, int nSleep) {
  CSpriteMgr* mgr = GetGameSpriteMgr();
  CSprite* p = mgr ? mgr->AddSpriteByLogicName(nGroup, x, y, nDepth, pszLogic, 0) : nullptr;
  if (!p) return nullptr;
  p->GetLogic()->m_anWords[kHouseWordPlot] = nPlot;
  p->GetLogic()->m_nSleep = nSleep;
  return p;
}

// An icon places itself at its lot.
bool Icon(int nPlot, const char* pszLogic, int nSleep) {
  return g_PlotMgr.GetPlot(nPlot) && Add(kEffectGroup, 0, 0, kEffectDepth, pszLogic, nPlot, nSleep);
}

// A burst of particles over the lot, each one a random pause after the one before.
bool Burst(int nPlot, int nCount, const char* pszLogic, int nGapLow, int nGapHigh, int x0, int x1, int y0, int y1,
           void (*pfnDress)(CSprite*) = nullptr) {
  // Each sprite sleeps for the sum of the gaps drawn before it: with gaps of 50 to 250 ms the
  // first starts at once and the third after 100 to 500 ms.
  int nDelay = 0;
  for (int i = 0; i < nCount; ++i) {
    CSprite* p = Add(kEffectGroup, RandomRange(x0, x1), RandomRange(y0, y1), kEffectDepth, pszLogic, nPlot, nDelay);
    if (!p) return false;
    if (pfnDress) pfnDress(p);
    nDelay += RandomRange(nGapLow, nGapHigh);
  }
  return true;
}

bool GlowOver(const CPlot& lot, const char* pszLogic, int nColour) {
  CSprite* p = Add(kEffectGroup, lot.m_nX, lot.m_nY, 0, pszLogic, lot.m_nIndex, 0);
  if (!p) return false;
  p->GetLogic()->m_anWords[kGlowWordModel] = lot.m_House.m_nModel;
  p->GetLogic()->m_anWords[kGlowWordColour] = nColour;
  return true;
}

bool TutorialRunning() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialRunning();
}

bool OnTutorialLevel() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay && pPlay->IsTutorialLevel();
}

// The models whose first-time talk a career level leaves out, because its own story tells it.
bool TalkLeftOut(int nModel, int nLevel) {
  // Pairs of model and level: model 12 is left out on level 8 but not on level 9.
  static const int kSkip[][2] = {{12, 8}, {20, 12}, {9, 16}, {40, 24}};
  if (nModel == 23) return true;
  for (const auto& s : kSkip)
    if (s[0] == nModel && s[1] == nLevel) return true;
  return false;
}

CDSndBuffer* JobBuffer(int nJob) {
  const char* pszKey = GetJobSound(nJob);
  CSoundEntry* e = pszKey ? g_SoundCache.Load(pszKey, pszKey) : nullptr;
  return e ? e->GetBuffer() : nullptr;
}

CDSndVoice* PlayingVoice(CDSndBuffer* pBuffer) {
  if (!pBuffer) return nullptr;
  // The first playing voice stands for the loop; null means it is silent.
  for (CDSndVoice* v : pBuffer->GetVoices())
    if (v->IsPlaying()) return v;
  return nullptr;
}

}  // namespace

bool AnimateRentCollection(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  return lot && lot->GetCategory() == kCategoryHouse && Icon(nPlot, "PlotCollectRentAniLogic", 0);
}

bool AnimatePayout(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const int m = lot->m_House.m_nModel;
  return (m == kModelBank || m == kModelMarketplace || m == kModelTaxOffice) &&
         Icon(nPlot, "PlotCollectRentAniLogic", 0);
}

bool AnimateShopIncome(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  return lot && lot->GetCategory() == kCategoryShop && Icon(nPlot, "PlotCollectRentAniLogic", 0);
}

// The 700 ms sleep holds the icon back before its first step.
bool AnimateSold(int nPlot) { return Icon(nPlot, "PlotSoldAniLogic", 700); }
bool AnimateRejectedOffer(int nPlot) { return Icon(nPlot, "PlotRejectOfferAniLogic", 700); }
bool AnimateCompound(int nPlot) { return Icon(nPlot, "PlotCompoundAniLogic", 0); }

bool AnimateHarvest(int nPlot, int nKind) {
  if (!g_PlotMgr.GetPlot(nPlot)) return false;
  CSprite* p = Add(kEffectGroup, 0, 0, kEffectDepth, "PlotDoHarvestAniLogic", nPlot, 700);
  if (!p) return false;
  p->GetLogic()->m_anWords[kIconWordKind] = nKind;
  return true;
}

bool AnimateSplash(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  // The offset starts at 0 here, not at the 20 of BoxOf, and only the offset is used.
  int w = 0, h = 0, off = 0;
  GetModelBox(lot->m_House.m_nModel, &w, &h, &off);
  CSprite* p = Add(kEffectGroup, lot->m_nX, lot->m_nY + off, kEffectDepth, "AniAlphaForwardCustomLogic", nPlot, 0);
  if (!p) return false;
  p->SetImageSetFirst("GAME_HOUSES_SPLASH");
  p->SetAnimation("GAME_FORWARD100", false);
  p->GetLogic()->m_anWords[kLwStart] = Now();
  p->GetLogic()->m_anWords[kLwEnd] = Now() + 500;
  return true;
}

bool LaunchFireworks(int nPlot, int nModel) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const Box b = BoxOf(*lot);
  // With the default offset of 20 this is 20 / 2 - 30 = -20, so the fireworks start 20 pixels
  // above the lot's point.
  if (!Add(kEffectGroup, lot->m_nX, lot->m_nY + b.off / 2 - 30, kEffectDepth, "PlotFireworkLogic", nPlot, 500))
    return false;
  PlaySoundKey("GAME_HOUSE_FIREWORKLAUNCH");
  // The talk follows nModel, while the place above follows the model standing on the lot.
  if (const char* pszTalk = FirstTimeHouseTalk(nModel)) g_Mayor.Say(pszTalk, 500, false);
  return true;
}

const char* FirstTimeHouseTalk(int nModel) {
  if (nModel < 0 || nModel >= CUser::kHouseModels) return nullptr;
  const bool bCareer = g_nGameMode == 0;
  // A reference, so the line below writes to the user's record: asking about model 15 in a career
  // marks it seen. For other models the flag is only read here, and a talk stays due until it is
  // set elsewhere.
  bool& bSeen = g_CurrentUser.m_aHouseConstructs[nModel];
  // The Surf Shop has no talk of its own in a career.
  if (bCareer && nModel == 15) bSeen = true;
  if (bSeen || TutorialRunning() || (bCareer && TalkLeftOut(nModel, g_PlotMgr.GetLevel().nLevel))) return nullptr;
  static char szKey[32];
  std::snprintf(szKey, sizeof szKey, "FirstTimeHouse_%i", nModel);
  return szKey;
}

bool LaunchUpgradeStars(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const Box b = BoxOf(*lot);
  const int x = lot->m_nX, y = lot->m_nY + b.off / 2;
  // For the default box at (400, 300), y is 310 and the stars start within x 370 to 430 and y 295
  // to 310. The glow is tried only after the whole burst was made, and a failure skips the sound
  // but leaves the sprites already made.
  if (!Burst(nPlot, OnTutorialLevel() ? 10 : 20, "PlotStarLogic", 50, 250, x - b.w / 2, x + b.w / 2, y - b.h / 4, y) ||
      !GlowOver(*lot, "PlotGlowLogic", 0))
    return false;
  PlaySoundKey("GAME_HOUSE_UPGRADESTARLAUNCH");
  return true;
}

bool LaunchPaintGlow(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const Box b = BoxOf(*lot);
  const int x = lot->m_nX, y = lot->m_nY + b.off / 2;
  // Captures nothing, because Burst takes a plain function pointer. It runs on each sprite right
  // after Add, before the next one is made, and hides it so that a sparkle still asleep isn't
  // seen.
  auto sparkle = [](CSprite* p) {
    p->m_dwDrawFlags |= kDrawHidden;
    p->SetImageSetFirst("GAME_PARTICLES_SPARKLE");
    p->SetAnimation("GAME_FORWARD125", false);
    p->GetLogic()->m_anWords[kLwStart] = 0;
  };
  if (!Burst(nPlot, 12, "AniCycleRemove", 150, 250, x - b.w / 2, x + b.w / 2, y - b.h / 2, y + b.h / 2, sparkle) ||
      !GlowOver(*lot, "PlotPaintGlowLogic", lot->m_House.m_nPaint))
    return false;
  PlaySoundKey("GAME_HOUSE_PAINTGLOWLAUNCH");
  return true;
}

bool LaunchLandscapeFlowers(int nPlot) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot) return false;
  const Box b = BoxOf(*lot);
  const int x = lot->m_nX, y = lot->m_nY + b.off / 2;
  // Narrower than the stars: half the box's width, and from y down by a third of its height. With
  // the default box at (400, 300) that is x 385 to 415 and y 310 to 330.
  if (!Burst(nPlot, 17, "PlotFlowerLogic", 80, 175, x - b.w / 4, x + b.w / 4, y, y + b.h / 3) ||
      !GlowOver(*lot, "PlotLandscapeGlowLogic", 0))
    return false;
  PlaySoundKey("GAME_HOUSE_LANDSCAPEFLOWERLAUNCH");
  return true;
}

bool LaunchEarningsFlyUp(int nPlot, int nStartMs, int nFlyMs) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  const int nLevel = g_PlotMgr.GetLevel().nLevel;
  // The level limit counts on track 2 alone; level 2 of another track can still get its fly-up.
  if (!lot || !lot->IsPlayers() || g_nGameMode == 1 || (g_nCurrentTrack == 2 && nLevel >= 1 && nLevel <= 3))
    return false;
  CSprite* p = Add(kEarningsGroup, lot->m_nX, lot->m_nY, kEarningsDepth, "HouseAddValueToEarningsLogic", nPlot, 0);
  if (!p) return false;
  p->GetLogic()->m_anWords[kFlyWordStart] = nStartMs;
  p->GetLogic()->m_anWords[kFlyWordFly] = nFlyMs;
  return true;
}

bool LaunchTruck(int nPlot) {
  if (!g_PlotMgr.GetPlot(nPlot)) return false;
  CSprite* p = Add(kTruckGroup, 0, 0, 1, "PlotHardhatDriveLogic", nPlot, 0);
  if (!p) return false;
  p->GetLogic()->m_anWords[kTruckWordFirst] = 1;
  return true;
}

bool SayFirstUpgrade(int nOption) {
  if (nOption == 0) return false;
  if (TutorialRunning()) return true;
  // The range check comes before the array is read. True means only that the option isn't 0, not
  // that the mayor spoke: a seen upgrade, a running tutorial or an option above 64 also gives
  // true.
  if (nOption >= 1 && nOption <= 64 && !g_CurrentUser.m_aHouseUpgrades[nOption]) {
    char key[32];
    std::snprintf(key, sizeof key, "FirstUpgrade_%i", nOption);
    g_Mayor.Say(key, 500, false);
  }
  return true;
}

const char* GetJobSound(int nJob) {
  switch (nJob) {
    case kJobRepair: return "GAME_HOUSE_REPAIR";
    case kJobUpgrade:
    case kJobUpgradeFarm: return "GAME_HOUSE_UPGRADE";
    case kJobConstruct: return "GAME_HOUSE_CONSTRUCT";
    case kJobDemolish: return "GAME_HOUSE_DEMOLISH";
    case kJobInspect: return "GAME_HOUSE_INSPECT";
    case kJobPaint: return "GAME_HOUSE_PAINT";
    case kJobLandscape: return "GAME_HOUSE_LANDSCAPE";
    case kJobAssignWorker: return "GAME_HOUSE_ASSIGN";
    case kJobRestore: return "GAME_HOUSE_RESTORE";
    case kJobWaterTruck: return "GAME_HOUSE_WATERRESPONDLOOP";
    case kJobUtilityTruck: return "GAME_HOUSE_UTILITYCORESPONDLOOP";
    case kJobMedic: return "GAME_HOUSE_MEDICRESPONDLOOP";
    case kJobHarvest: return "GAME_HOUSE_HARVESTLOOP";
    default: return nullptr;
  }
}

bool SetJobSoundVolume(int nPlot, int nPercent) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  CDSndBuffer* pBuffer = lot && lot->HasJob() ? JobBuffer(lot->m_Job.m_nType) : nullptr;
  if (!pBuffer) return false;
  // With audio off, a job that has a sound still counts as done, so the caller sees no failure.
  if (g_bDisableAllAudio) return true;
  if (CDSndVoice* v = PlayingVoice(pBuffer)) return v->SetVolumePercent(ScaleEffectsVolume(nPercent));
  // No voice is playing, so the loop begins at the wanted volume rather than being changed
  // afterwards.
  return pBuffer->PlayEx(ScaleEffectsVolume(nPercent), 0, 0, true);
}

bool FadeJobSound(int nPlot, int nPercent, int nMs) {
  const CPlot* lot = g_PlotMgr.GetPlot(nPlot);
  if (!lot || !lot->HasJob()) return false;
  CDSndVoice* v = GetJobSound(lot->m_Job.m_nType) ? PlayingVoice(JobBuffer(lot->m_Job.m_nType)) : nullptr;
  // A negative time becomes 0 before the cast; as an unsigned value, -1 would turn into some 49
  // days.
  if (v) v->FadeTo(ScaleEffectsVolume(nPercent), static_cast<DWORD>(nMs > 0 ? nMs : 0), false);
  // Also true when nothing is playing, so the result says only that the lot has a job.
  return true;
}

void StopJobSound(int nJob, bool bFade) {
  CDSndBuffer* pBuffer = GetJobSound(nJob) ? JobBuffer(nJob) : nullptr;
  if (!pBuffer) return;
  // Each playing voice is ended, not just the first one found, so a second copy of the loop can't
  // go on.
  for (CDSndVoice* v : pBuffer->GetVoices()) {
    if (!v->IsPlaying()) continue;
    if (bFade) v->FadeTo(0, 500, true);
    else v->Stop();
  }
}

void StopJobSoundIfLast(int nJob, bool bFade) {
  // The loop ends only at a count of 0, so the job that is ending must no longer be counted when
  // this is called, or the loop plays on.
  if (g_PlotMgr.CountByJob(nJob) == 0) StopJobSound(nJob, bFade);
}

void StopAllJobSounds() {
  for (int t = 1; t <= kJobTypeLast; ++t) StopJobSound(t, false);
}

const char* GetPlotStateName(int nState) {
  static const struct {
    int nState;
    const char* pszKey;
    const char* pszDefault;
  } kNames[] = {
      {kPlotNormal, "FIS_STATENAME_NORMAL", "Normal"},
      {kPlotDamaged, "FIS_STATENAME_DAMAGED", "Damaged"},
      {kPlotRepairing, "FIS_STATENAME_REPAIRING", "Repairing"},
      {kPlotForSale, "FIS_STATENAME_FORSALE", "For sale"},
      {kPlotUpgrading, "FIS_STATENAME_UPGRADING", "Upgrading"},
      {kPlotDemolishing, "FIS_STATENAME_DEMOLISHING", "Demolishing"},
      {kPlotConstructing, "FIS_STATENAME_CONSTRUCTING", "Constructing"},
      {kPlotOffer, "FIS_STATENAME_OFFERTOBUY", "Offer to buy"},
      {kPlotFlooded, "FIS_STATENAME_SMOKING", "Flooded"},
      {kPlotMedical, "FIS_STATENAME_EMERGENCY", "Medical emergency"},
      {kPlotOutage, "FIS_STATENAME_ROWDY", "Outage"},
      {kPlotHarvestReady, "FIS_STATENAME_HARVESTING", "Harvesting"},
      {kPlotHarvesting, "FIS_STATENAME_HARVESTING", "Harvesting"},
  };
  static char szName[64];
  for (const auto& n : kNames) {
    if (n.nState != nState) continue;
    GetText(n.pszKey, szName, sizeof szName, n.pszDefault);
    return szName;
  }
  // A literal, not the buffer, so an unknown state leaves the last name intact.
  return "";
}
