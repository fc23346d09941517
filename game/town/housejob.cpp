// A lot's timed job: its start, frame step, progress and save record.
#include "game/town/housejob.h"

#include <algorithm>

#include "game/core/gameglobals.h"
#include "game/town/saveword.h"
#include "game/player/timedjob.h"
#include "game/town/upgradeoption.h"

// Keeps one timed job as a plain record: Start fills a fresh one, Update adds frame time to
// m_dwElapsed, and the progress queries compare that with m_dwDuration. Start leaves the job
// inactive, so no time counts until the caller sets m_bActive. Update answers true again on later
// playing frames once the end is reached, so the caller must clear the record after applying the
// result. Save and Load share one word order and have to change together.
bool CHouseJob::Start(int nPlot, int nType, int nArgument, int nOption, uint32_t dwDurationMs, int nWorkers,
                      bool bFast) {
  if (nPlot < 0 || nType < 1 || nType > kJobTypeLast) return false;
  Reset();
  m_nPlot = nPlot;
  m_nType = nType;
  m_nArgument = nArgument;
  m_nOption = nOption;
  m_nWorkers = nWorkers;
  m_bFast = bFast;
  bool bEmergency = nType == kJobWaterTruck || nType == kJobUtilityTruck || nType == kJobMedic;
  // The shift drops an odd millisecond: a fast job of 7001 ms takes 3500.
  m_dwDuration = bFast && !bEmergency ? dwDurationMs >> 1 : dwDurationMs;
  return true;
}

void CHouseJob::Reset() { *this = CHouseJob(); }

bool CHouseJob::Update() {
  int nSub = PlaySubState();
  if (m_nType == kJobNone || !m_bActive || (nSub != kPlaySubPlaying && nSub != kPlaySubGoalsMet))
    return false;
  // 64 bits keep the sum from wrapping while the fast-forward time and the eight extra frames are
  // added.
  uint64_t nStep = g_dwFrameMs;
  CPlayQueries* pPlay = GetPlayQueries();
  // Paint and garden work go slower in the wet, but never to a standstill.
  if ((m_nType == kJobPaint || m_nType == kJobLandscape) && pPlay && pPlay->IsRainOrSnowFalling())
    nStep = std::max<uint64_t>(nStep / 2, 5);
  if (!IsDone()) {
    nStep += DevFastForwardMs();
    // Once the goals are met the remaining work finishes nine times faster.
    if (nSub == kPlaySubGoalsMet) nStep += 8ull * g_dwFrameMs;
    // A 16 ms frame with the goals met adds 16 + 128 = 144 ms. In the wet a paint job adds 8 + 128
    // = 136, as the extra frames are not halved.
    m_dwElapsed = AddClampedMs(m_dwElapsed, nStep);
  }
  return IsDone();
}

int CHouseJob::GetPercent() const {
  // Tested first, so a duration of 0 gives 100 and is never a divisor.
  if (m_dwElapsed >= m_dwDuration) return 100;
  if (m_dwElapsed == 0) return 0;
  // Rounding can show 100 early: 995 of 1000 ms gives 99.5 + 0.5, so use IsDone to learn whether
  // the job has ended.
  return static_cast<int>(m_dwElapsed * 100.0 / m_dwDuration + 0.5);
}

double CHouseJob::GetProgress() const {
  if (m_dwElapsed >= m_dwDuration) return 100.0;
  if (m_dwElapsed == 0) return 0.0;
  return m_dwElapsed * 100.0 / m_dwDuration;
}

uint8_t* CHouseJob::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  for (uint32_t v :
       {static_cast<uint32_t>(m_nPlot), static_cast<uint32_t>(m_nType), static_cast<uint32_t>(m_nArgument),
        static_cast<uint32_t>(m_nOption), static_cast<uint32_t>(m_nWorkers), m_dwDuration, m_dwElapsed,
        m_bActive ? 1u : 0u, static_cast<uint32_t>(m_nArrivedTrucks), m_bFast ? 1u : 0u}) {
    p = PutSaveWord(p, v);
  }
  return p;
}

const uint8_t* CHouseJob::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  auto word = [p](int i) { return static_cast<int32_t>(GetSaveWord(p + 4 * i)); };
  // Filled apart from this record, so a refused load leaves the current job as it was.
  CHouseJob job;
  job.m_nPlot = word(0);
  job.m_nType = word(1);
  job.m_nArgument = word(2);
  job.m_nOption = word(3);
  job.m_nWorkers = word(4);
  job.m_dwDuration = static_cast<uint32_t>(word(5));
  job.m_dwElapsed = static_cast<uint32_t>(word(6));
  job.m_bActive = word(7) != 0;
  job.m_nArrivedTrucks = word(8);
  job.m_bFast = word(9) != 0;
  if (job.m_nPlot < -1 || job.m_nPlot > kMaxPlot || job.m_nType < kJobNone || job.m_nType > kJobTypeLast ||
      job.m_nOption < 0 || job.m_nOption > CUpgradeOption::kMaxId || job.m_nWorkers < 0 ||
      job.m_nArrivedTrucks < 0)
    return nullptr;
  *this = job;
  return p + kSaveWords * 4;
}
