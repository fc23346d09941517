// What the pass and rate signs celebrate with: the confetti's colours and the row of rating stars.
#pragma once

#include <cstddef>
#include <vector>

enum ConfettiColour {
  kConfettiRed = 1,
  kConfettiGreen = 2,
  kConfettiBlue = 3,
  kConfettiYellow = 4,
  kConfettiOrange = 6,
  kConfettiWhite = 7,
  kConfettiBlack = 8,
};

// The colours a city's confetti is drawn from; returns how many were written (at most 7).
size_t GetConfettiPalette(int nCityId, int* pColours, size_t nMax);
// The colour word of the confetti's image set, or null for a value with no picture.
const char* GetConfettiColourName(int nColour);

class IRatingSounds {
 public:
  virtual ~IRatingSounds() = default;
  virtual void PlayStarRating(int nStars) = 0;
  virtual void PlayStarRated() = 0;
  virtual void AddSplash(int nX, int nY) = 0;
};

// The row of four stars on the rate sign: the stars follow the pointer and a click settles them.
class CRatingRow {
 public:
  // The row's picture at rest, left and right edges (narrowed to the stars inside).
  CRatingRow(int nLeft, int nTop, int nRight, int nBottom, IRatingSounds* pSounds);
  void Step(int nMouseX, int nMouseY, bool bClick, bool bSignResting);
  int GetFrame() const { return m_nFrame; }
  bool IsRated() const { return m_bRated; }

 private:
  bool Inside(int x, int y) const { return x >= m_nLeft && x < m_nRight && y >= m_nTop && y < m_nBottom; }
  int m_nLeft, m_nTop, m_nRight, m_nBottom;
  IRatingSounds* m_pSounds;
  int m_nFrame = 0;
  bool m_bRated = false;
};

// One star burst's flight: from (x0, y0) to (x1, y1) on screen, between two game-clock times.
struct StarBurstShot {
  int x0, y0, x1, y1;
  int nArc;
  int nStart, nEnd;
  int nPicture;  // 1 or 2
};
// n pairs of bursts crossing from the lower corners, the first leaving 250 ms after nNow and
// each pair a little later than the one before.
std::vector<StarBurstShot> PlanStarBursts(int n, int nNow);

// A rising balloon's sideways wander: a step drifts one pixel now and then, and once it has
// drifted it keeps that direction and drifts more often.
struct BalloonDrift {
  int nDir = 0;  // 0 until the first drift, then -1 or 1
  int Step();
};

// The blinking eyes of the mayor on a sign: open for a while, then shut for a moment.
struct SignBlink {
  static constexpr int kOpenMin = 2000, kOpenMax = 4000, kShutMin = 85, kShutMax = 135;
  int nWakeAt = 0;
  int nOpenAt = 0;
  bool bStarted = false;
  // True while the eyes are shut.
  bool Step(int nNow);
};
