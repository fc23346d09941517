// What the house behaviours share: the lot of a sprite, the jobs it runs and the model it shows.
#pragma once

#include "game/town/plot.h"
#include "game/town/plotmgr.h"
#include "game/town/sprites/housesprites.h"
#include "game/town/sprites/spritefx.h"

class CImageSet;

namespace townfx {

enum {
  kHouseWaiting = 5,
  kHouseFadeIn = 12041,
  kHouseFadingIn = 12042,
  kHouseFadeOut = 12049,
  kHouseFadingOut = 12050,
};

inline CPlot* LotOf(CSprite* p) { return g_PlotMgr.GetPlot(Word(p, kHouseWordPlot)); }
inline bool IsJobActive(const CPlot& lot) { return lot.HasJob() && lot.m_Job.m_bActive; }
inline bool IsActiveJob(const CPlot& lot, int nType) { return lot.m_Job.m_nType == nType && lot.m_Job.m_bActive; }
inline bool IsPayoutCycle(int nJob) { return nJob == kJobPayout || nJob == kJobShopIncome; }
inline bool IsEmergencyJob(int nJob) { return nJob >= kJobWaterTruck && nJob <= kJobMedic; }
// The model a lot's overlays show: the one being built, none while the house comes down.
int ShownModel(const CPlot& lot);
// The frame of a run of pictures for the job's progress: the last at 95 %.
int ProgressFrame(const CImageSet* pSet, int nPercent);

// The fades every house behaviour uses: a fade-in window and then state 15; a fade-out window and
// then hidden in the waiting state. True while the fade runs (the state has been handled).
bool StepFades(CSprite* p, int nWaitState);
// Both start their fade at once (the sprite shows its first step).
void StartFadeIn(CSprite* p, int nMs);
void StartFadeOut(CSprite* p, int nMs);
// The first call of an overlay: hidden, cut to the play area, waiting.
void FirstWaitHidden(CSprite* p);

}  // namespace townfx
