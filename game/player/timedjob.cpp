// The frame step of timed work and the timed purchase.
#include "game/player/timedjob.h"

#include <cmath>
#include <cstring>

#include "game/core/gameglobals.h"
#include "game/town/saveword.h"
#include "platform/win/winkeys.h"

int PlaySubState() {
  CPlayQueries* pPlay = GetPlayQueries();
  return pPlay ? pPlay->GetPlaySubState() : 0;
}

uint32_t DevFastForwardMs() {
  // The top bit of the result says that the key is down now, so only that bit is tested.
  if (!g_bDevMode || (GetAsyncKeyState(VK_SPACE) & 0x8000) == 0) return 0;
  return 7u * g_dwFrameMs;
}

uint32_t AddClampedMs(uint32_t a, uint64_t b) {
  uint64_t n = static_cast<uint64_t>(a) + b;
  return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
}

bool CTimedJob::Start(int32_t nAmount, uint32_t dwDurationMs) {
  // Reset puts the speed back to 1 as well, so a different speed has to be set after Start.
  Reset();
  m_nAmount = nAmount;
  m_dwDuration = dwDurationMs;
  m_bActive = true;
  return true;
}

void CTimedJob::Reset() { *this = CTimedJob(); }

bool CTimedJob::Update() {
  if (!m_bActive || PlaySubState() != kPlaySubPlaying) return false;
  // A finished job gains no more time but reports true on each playing frame until Reset or a new
  // Start.
  if (!IsDone()) {
    // The speed is kept within 0..1000, so the product fits.
    auto nStep = static_cast<uint64_t>(std::floor(static_cast<double>(m_fSpeed) * g_dwFrameMs));
    // At speed 1 and a 16 ms frame the job gains 16 ms, or 16 + 112 = 128 ms with the
    // fast-forward.
    m_dwElapsed = AddClampedMs(m_dwElapsed, nStep + DevFastForwardMs());
  }
  return IsDone();
}

double CTimedJob::GetProgress() const {
  // This also catches a duration of 0, so the division below never has a zero divisor.
  if (m_dwElapsed >= m_dwDuration) return 100.0;
  if (m_dwElapsed > 0) return m_dwElapsed * 100.0 / m_dwDuration;
  return 0.0;
}

uint8_t* CTimedJob::Save(uint8_t* p, const uint8_t* pEnd) const {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  uint32_t dwSpeed;
  memcpy(&dwSpeed, &m_fSpeed, sizeof dwSpeed);
  p = PutSaveWord(p, m_bActive ? 1u : 0u);
  p = PutSaveWord(p, static_cast<uint32_t>(m_nAmount));
  p = PutSaveWord(p, m_dwDuration);
  p = PutSaveWord(p, m_dwElapsed);
  return PutSaveWord(p, dwSpeed);
}

const uint8_t* CTimedJob::Load(const uint8_t* p, const uint8_t* pEnd) {
  if (!p || !pEnd || pEnd - p < kSaveWords * 4) return nullptr;
  // The words go into a local job first, so refused data leaves this one unchanged.
  CTimedJob job;
  job.m_bActive = GetSaveWord(p) != 0;
  job.m_nAmount = static_cast<int32_t>(GetSaveWord(p + 4));
  job.m_dwDuration = GetSaveWord(p + 8);
  job.m_dwElapsed = GetSaveWord(p + 12);
  uint32_t dwSpeed = GetSaveWord(p + 16);
  memcpy(&job.m_fSpeed, &dwSpeed, sizeof dwSpeed);
  // A NaN fails both comparisons, and the negation then refuses it; testing for below 0 or above
  // 1000 would let it through.
  if (job.m_nAmount < 0 || !(job.m_fSpeed >= 0.0f && job.m_fSpeed <= 1000.0f)) return nullptr;
  *this = job;
  return p + kSaveWords * 4;
}
