// Timed work of the town: what it reads of the play screen, the frame step shared by the lot jobs
// and the player's purchases, and the timed purchase itself.
#pragma once

#include <cstdint>

// What the player resources and the lot jobs ask of the play screen. The play state answers
// these; tests give a small fake. Without a play screen nothing runs: the sub-state reads as 0.
class CPlayQueries {
 public:
  virtual ~CPlayQueries() = default;

  virtual int GetPlaySubState() const = 0;  // 2 playing, 5 goals met
  virtual bool IsRainOrSnowFalling() const = 0;
  // The level is one of the tutorial levels, and the tutorial is running on it.
  virtual bool IsTutorialLevel() const = 0;
  virtual bool IsTutorialRunning() const = 0;
  virtual void SetRedraw() = 0;
  // Raises the play screen's talk and tip countdowns to at least nMs.
  virtual void DelayCooldowns(int nMs) = 0;
  virtual int GetOpenMenuId() const = 0;  // of the bottom bar; 0 none
  // The tab's white forward animation and flash behaviour.
  virtual void FlashTab(int nTab) = 0;
};

inline CPlayQueries*& PlayQueriesSlot() {
  static CPlayQueries* s_pPlay = nullptr;
  return s_pPlay;
}
inline void SetPlayQueries(CPlayQueries* pPlay) { PlayQueriesSlot() = pPlay; }
inline CPlayQueries* GetPlayQueries() { return PlayQueriesSlot(); }

constexpr int kPlaySubPlaying = 2;
constexpr int kPlaySubGoalsMet = 5;
int PlaySubState();
// The frame time more a job gains while the space bar is held in developer mode (7 frames), else 0.
uint32_t DevFastForwardMs();
// a + b, stopping at the largest value instead of wrapping.
uint32_t AddClampedMs(uint32_t a, uint64_t b);

// A purchase that delivers its amount when its time has run (the income cycle too, with amount 0).
class CTimedJob {
 public:
  static constexpr int kSaveWords = 5;

  bool Start(int32_t nAmount, uint32_t dwDurationMs);
  void Reset();
  // Advances by the frame while playing; whether the job is done.
  bool Update();
  bool IsDone() const { return m_bActive && m_dwElapsed >= m_dwDuration; }
  uint32_t GetRemaining() const { return m_dwElapsed >= m_dwDuration ? 0 : m_dwDuration - m_dwElapsed; }
  double GetProgress() const;
  // The five words active, amount, duration, elapsed, speed; null for a null position, too little
  // space, or (loading) a negative amount or a speed that is not a number from 0 to 1000.
  uint8_t* Save(uint8_t* p, const uint8_t* pEnd) const;
  const uint8_t* Load(const uint8_t* p, const uint8_t* pEnd);

  bool m_bActive = false;
  int32_t m_nAmount = 0;
  uint32_t m_dwElapsed = 0;
  uint32_t m_dwDuration = 0;
  float m_fSpeed = 1.0f;
};
