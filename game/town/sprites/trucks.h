// The worker trucks: launched when a lot's job starts, they drive the lot's path from the depot
// and the first to arrive makes the job begin.
#pragma once

#include <memory>

#include "platform/win/windef.h"

class CFenKeyPath;
class CPlot;
class CSprite;

constexpr int kTruckGroup = 5306;
// Behaviour words of a truck besides the lot's index (the house sprites' word).
constexpr int kTruckWordFirst = 21;
constexpr int kTruckWordTrail = 22;
// Speeds in pixels per millisecond.
constexpr float kTruckSpeed = 0.35f;
constexpr float kTruckSpeedFast = 0.40f;
constexpr float kTruckSpeedBlacksmith = 0.45f;

// The truck's path over the points (times in game-clock milliseconds from nNowMs); null without
// points. A fast job's truck speeds up over its first five legs.
std::unique_ptr<CFenKeyPath> BuildTruckPath(int nNowMs, const int* pX, const int* pY, int nPoints, bool bFast,
                                            bool bBlacksmith);

struct CTruckPlan {
  int nTrucks = 0;
  int nGapMs = 0;
  const char* pszSound = nullptr;
  // When truck i sets off, after the launch.
  int DelayMs(int i) const { return 250 + i * nGapMs; }
};
// Response jobs send one truck; other jobs one per worker.
CTruckPlan PlanWorkerTrucks(int nJob, int nWorkers);

// Sends the trucks of the lot's job; false without a job or a sprite list.
bool LaunchWorkerTrucks(int nPlot);
// The first truck's arrival: the job becomes active; false without a job.
bool OnTruckArrived(CPlot& lot);

int PlotHardhatDriveLogic(CSprite* p);
// A copy of the truck where it stands that fades out over 125 ms, inside the clip rectangle.
void AddTruckTrail(CSprite* pTruck, int nNow, const RECT& rcClip);
