// What a lot shows and plays around it: the icons that rise over it, the particles and glows of a
// finished job, the splash, the fly-up of its value, the looping sound of its job, the display name
// of its state and the mayor's first-time talks. Each launcher makes its sprites by behaviour name
// and returns false when the sprite list cannot make the first of them.
#pragma once

constexpr int kEarningsGroup = 6002;
constexpr int kEarningsDepth = 1900;

// The rent icon over a rental house, a payout building (Bank, Marketplace, Tax Office) or a shop;
// false for any other building.
bool AnimateRentCollection(int nPlot);
bool AnimatePayout(int nPlot);
bool AnimateShopIncome(int nPlot);
bool AnimateSold(int nPlot);
bool AnimateRejectedOffer(int nPlot);
// Kind 1 money, 2 materials.
bool AnimateHarvest(int nPlot, int nKind);
bool AnimateCompound(int nPlot);
bool AnimateSplash(int nPlot);
bool LaunchFireworks(int nPlot, int nModel);
bool LaunchUpgradeStars(int nPlot);
bool LaunchPaintGlow(int nPlot);
bool LaunchLandscapeFlowers(int nPlot);
// The lot's value flying to the earnings at the level's end: shown from nStartMs, flying from
// nFlyMs (game clock). False in endless mode, on the first three career levels and for a lot the
// player does not own.
bool LaunchEarningsFlyUp(int nPlot, int nStartMs, int nFlyMs);
// One truck that starts the job on arrival, at once and silently.
bool LaunchTruck(int nPlot);

// The mayor's talk after the first construction of a model by the current user, null when none is
// due (seen already, the tutorial runs, or a career level tells of the model itself).
const char* FirstTimeHouseTalk(int nModel);
// The mayor's first upgrade talk of an option; false for option 0.
bool SayFirstUpgrade(int nOption);

// The looping sound of a job type, null for a type without one.
const char* GetJobSound(int nJob);
// The lot's loop at a volume, started when silent; false without a job or without a sound.
bool SetJobSoundVolume(int nPlot, int nPercent);
// A playing loop fades to the volume; false without a job.
bool FadeJobSound(int nPlot, int nPercent, int nMs);
void StopJobSound(int nJob, bool bFade);
void StopJobSoundIfLast(int nJob, bool bFade);
void StopAllJobSounds();

// The localised name of a lot state; empty for a state without one.
const char* GetPlotStateName(int nState);
